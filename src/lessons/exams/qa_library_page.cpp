/*
 * Shows and edits a library of question entries kept in one table: the list on the left picks a
 * record, and the editors show its request, questions and passage. The free functions above the
 * page work on the table and on names without touching the screen; the page calls them and then
 * brings its own state into line. CurrentIndex is the record on screen, 0 for an entry not yet
 * stored, and CurrentRequest is the record whose request it uses. Whatever replaces the entry on
 * screen first goes through settleChanges. FUpdating marks loading, so that change events are not
 * taken for the user's edits.
 */
#include "lessons/exams/qa_library_page.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/multi_line_edit.h"
#include "database/list/table_list.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "editor/memo_tool.h"
#include "lessons/common/page_controls.h"
#include "lessons/exams/editor_spelling.h"
#include "lessons/exams/qa_editors.h"
#include "lessons/exams/qa_import_frame.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/switch.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <QBrush>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <optional>

namespace lumora::lessons {

using ui::TAlignLayout;

using database::TODFFile;
using database::TODFObj;

// Counts up the digits at the end of a name and keeps the text before them and the width of the
// number: "Q099" gives "Q100" and "Q99" gives "Q100" as well, by growing one digit. A name that
// does not end in a digit gives an empty string, which callers take as "no next name".
QString QANextName(const QString& lastName)
{
    qsizetype start = lastName.size();
    // The scan stops at index 1, so the first character stays outside the run until the all-digits
    // case below takes it in. The test against 128 is needed because isDigit also accepts digits
    // of other scripts, which the comparison with '9' and the step to the next character code do
    // not handle.
    while (start > 1 && lastName.at(start - 1).isDigit() && lastName.at(start - 1).unicode() < 128)
        --start;
    if (start == lastName.size())
        return {};
    // A name made only of digits is one number: "99999999" goes on to "100000000", not to
    // "9" followed by "10000000".
    if (start == 1 && lastName.at(0).isDigit() && lastName.at(0).unicode() < 128)
        start = 0;
    const QStringView run = QStringView(lastName).mid(start);
    // The run is counted up as decimal text, so no length of digits overflows.
    QString next = run.toString();
    // Trailing nines turn to zeros until a digit that can take the carry is found. For "199" the
    // two nines become "00", i stops at the 1, and the result is "200"; for "99" i runs to -1 and
    // a leading 1 is put in front.
    qsizetype i = next.size() - 1;
    while (i >= 0 && next.at(i) == u'9')
        next[i--] = u'0';
    if (i < 0)
        next.prepend(u'1');
    else
        next[i] = QChar(next.at(i).unicode() + 1);
    return lastName.left(start) + next;
}

// Returns the first fault found, or an empty string for an entry fit to store. The order matters
// to SaveEntry, which compares the returned text with the name and request messages to choose the
// editor that gets the focus. A draft with no questions passes, since the loop has nothing to
// test.
QString CheckQAEntry(const TQAEntryDraft& draft)
{
    if (draft.Name.trimmed().isEmpty())
        return kQALibNoName;
    if (!draft.HasRequest)
        return kQALibNoRequest;
    for (const TQAQuestion& q : draft.Questions) {
        if (q.Question.trimmed().isEmpty())
            return kQALibEmptyQuestion;
        for (const QString& a : q.Answers)
            if (a.trimmed().isEmpty())
                return kQALibEmptyAnswer;
        // Correct counts from 1, so with four answers 1 to 4 pass and 0 means none was marked. A
        // question without answers fails here too, because no number lies between 1 and 0.
        if (q.Correct < 1 || q.Correct > q.Answers.size())
            return kQALibNoCorrect;
    }
    return {};
}

// Decides whether an entry stores a request or names the record of another. The first value is the
// record to refer to, 0 for none, and the second says whether to store what is on screen. Entry 5
// using record 2, unedited, gives {2, false}; once the request is edited it gives {0, true}. When
// entry 5 holds its own request, storing it again also changes what the entries that refer to
// record 5 show.
TQARequestChoice QASaveRequest(std::uint32_t currentIndex, std::uint32_t currentRequest, bool reuse,
                               bool requestEdited)
{
    // An entry showing its own request stores it again (it may have been edited), and a
    // shared request edited on screen becomes the entry's own: what the learner typed is kept.
    if (!reuse || currentRequest == 0 || currentRequest == currentIndex || requestEdited)
        return {0, true};
    return {std::int32_t(currentRequest), false};
}

namespace {

// The gate for the functions here that write to the table: it gives the open file, or null when
// the table is missing, closed, in an error state, read-only, archived or not laid out as a
// library. Callers need a single null test before they change records.
TODFFile* writableLibrary(TODFObj* table)
{
    TODFFile* t = table && table->Active() ? table->ODF() : nullptr;
    return t && t->odfState == 0 && !t->ReadOnly() && !t->Archived() && IsQALibraryTable(t) ? t : nullptr;
}

} // namespace

// Deletes a record without losing a request that others refer to, then renumbers the references.
// With record 3 deleted from five while 4 and 5 use its request, 4 takes a copy, 5 is pointed at
// 4, and after the compaction these are records 3 and 4, with the reference lowered from 4 to 3.
// False means a step failed. The caller must shift any record numbers it holds itself.
bool DeleteQALibraryEntry(TODFObj* table, std::uint32_t recNo)
{
    TODFFile* t = writableLibrary(table);
    if (!t || recNo == 0 || recNo > t->Reccount())
        return false;
    // The count before the deletion is kept because the renumbering at the end needs the old upper
    // limit of valid record numbers.
    const std::uint32_t count = t->Reccount();
    std::vector<std::uint32_t> users;
    // QARequestRecord gives the record that really holds the request, so entries are gathered by
    // where their request is found rather than by comparing the raw field.
    for (std::uint32_t r = 1; r <= count; ++r)
        if (r != recNo && QARequestRecord(table, r) == recNo)
            users.push_back(r);
    if (!users.empty()) {
        // The first entry that used the request takes a copy of it and the others point at
        // that one, before the record that held it goes.
        std::optional<TQALibraryEntry> holder = ReadQALibraryEntry(table, users.front());
        if (!holder)
            return false;
        // Clearing the reference makes the first user the holder of its own request. The bytes are
        // read from recNo while that record still exists.
        holder->ReqIdx = 0;
        holder->Request = ReadQARequest(table, recNo);
        if (WriteQALibraryEntry(table, *holder, users.front()) != users.front())
            return false;
        for (std::size_t i = 1; i < users.size(); ++i) {
            t->Go(users[i]);
            t->setFl(kQAReqIdxField, std::int32_t(users.front()));
        }
        // The moved references are flushed before the deletion, so the record goes only after no
        // other entry depends on it.
        if (!t->Flush())
            return false;
    }
    t->Go(recNo);
    t->SetDeleted(true);
    // Compact is what removes the marked record and closes the gap. If it or the flush before it
    // fails, the mark is taken back and the entry stays in the library; the references moved above
    // remain valid, since their new holder has its own copy.
    if (!t->Flush() || t->Compact() != 0) {
        t->Go(recNo);
        t->SetDeleted(false);
        t->Flush();
        return false;
    }
    // The records after the deleted one moved down by one; so do the numbers naming them.
    for (std::uint32_t r = 1; r <= t->Reccount(); ++r) {
        t->Go(r);
        // References at or below recNo still name the same record. Only those above it, up to the
        // old count, drop by one; 0 and numbers outside that range are left as they are.
        const std::int32_t k = t->fl(kQAReqIdxField);
        if (k > std::int32_t(recNo) && k <= std::int32_t(count))
            t->setFl(kQAReqIdxField, k - 1);
    }
    return t->Flush();
}

// Turns pasted text into entries that share one request and returns how many were appended, 0 on
// failure. The request is either that of an existing record or the bytes passed in, which the
// first new entry then stores. The fault is filled in when the text or the request is at fault; a
// table that cannot be written returns 0 and leaves it untouched.
std::size_t ImportQALibraryText(TODFObj* table, QStringView text, std::uint32_t currentRequest,
                                const QByteArray& request, QString& lastName, TImportFault* fault)
{
    TODFFile* t = writableLibrary(table);
    if (!t)
        return 0;
    QStringList contents;
    if (!ImportTextToContents(text, contents, fault))
        return 0;
    // The record that holds the request, should the one named share another's.
    currentRequest = currentRequest != 0 ? QARequestRecord(table, currentRequest) : 0;
    if (currentRequest == 0 && request.isEmpty()) {
        // An entry without a request could never pass the entry check: ask for one first.
        if (fault)
            *fault = {-1, kQALibNoRequest};
        return 0;
    }
    // Without an existing request, the first entry appended becomes the holder, and its record
    // number has to be known beforehand. In a library of 10 records it will be 11, so the second
    // and later entries refer to 11. Nothing else may be appended between this line and
    // AppendQALibraryEntries.
    const std::int32_t shared = currentRequest != 0 ? std::int32_t(currentRequest) : std::int32_t(t->Reccount() + 1);
    std::vector<TQALibraryEntry> entries;
    QString name = lastName;
    for (const QString& content : contents) {
        // Names go on from the last one used: after "Q007" come "Q008" and "Q009". A last name
        // without a number at its end cannot be counted up, so the series starts again from the
        // one following kQAFirstLastName.
        QString next = QANextName(name);
        name = next.isEmpty() ? QANextName(kQAFirstLastName) : next;
        TQALibraryEntry e;
        e.Name = name;
        e.Content = content;
        if (currentRequest == 0 && entries.empty())
            e.Request = request;
        else
            e.ReqIdx = shared;
        entries.push_back(std::move(e));
    }
    // The append may stop part way, so lastName moves to the last entry really stored and not to
    // the last one prepared. The next import or new entry then leaves no gap in the names.
    const std::size_t done = AppendQALibraryEntries(table, entries);
    if (done > 0)
        lastName = entries[done - 1].Name;
    return done;
}

// ---- the page ----



namespace {

constexpr float kLeftWidth = 220;
constexpr float kFileBarHeight = 48;
constexpr float kButtonsWidth = 140;
constexpr float kRequestHeight = 96;
constexpr float kGap = 8;
constexpr float kMoreHeight = 40;
constexpr int kNameLength = 8;
constexpr float kRowButtonSize = 28;
constexpr float kListScrollbarRoom = 8;
constexpr float kScrollBarWidth = 6;
// The pictures are drawn at two pixels a unit; the paper's corners are 24 pixels.
constexpr float kPictureScale = 2;
constexpr int kPaperInset = 24;
const QColor kProgressColour(0x1F, 0x4B, 0x7A);

// A button showing only its picture.
base::TDexButton* makeGlyphButton(ui::TComponent* owner, ui::TControl* parent, std::function<void()> click)
{
    base::TDexButton* button = MakeButton(owner, parent, QString(), PageFont(12), 4, std::move(click));
    button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
    button->SetSize(kRowButtonSize, kRowButtonSize);
    return button;
}

void showError(const QString& message)
{
    services::AppMessageDialog(message, services::TMsgDlgType::mtError, services::mbOK);
}

} // namespace

// Builds the controls and connects their events. FUpdating is not raised here, so a change event
// during the setup would count as an edit; the setModified(false) at the end clears that and
// leaves Save disabled.
TLMQALibraryFrm::TLMQALibraryFrm(ui::TComponent* owner) : services::TLMChildFrm(owner)
{
    Title = kQALibraryTitle;
    const base::TCanvasFont font = PageFont(12);
    // Data is made without an owner, so the page itself deletes it in the destructor.
    Data = new database::TODFObj(nullptr);

    // The page's dark labels and editors stand on light paper, whatever the main form shows.
    MakePanel(this, this, TAlignLayout::Contents, 0xFFF4F1EAu)->SetHitTest(false);

    panLeft = MakeLayout(this, this, TAlignLayout::Left);
    panLeft->SetWidth(kLeftWidth);
    lbList = MakeLabel(this, panLeft, PageFont(12, true), std::nullopt, false, QStringLiteral("List"));
    lbList->SetAlign(TAlignLayout::Top);
    lbList->SetHeight(28);
    cmdAddNew = MakeButton(this, panLeft, QStringLiteral("Add New"), font, 4, [this] { StartNewEntry(); });
    cmdAddNew->SetAlign(TAlignLayout::Top);
    cmdAddNew->SetHeight(32);
    List = new database::TODFList(this);
    List->SetParent(panLeft);
    List->SetAlign(TAlignLayout::Client);
    List->SetItemHeight(32);
    List->SetFieldname(kQANameField);
    // A row picked by the user loads its entry, while one set by refreshList under FUpdating does
    // not. When ShowEntry refuses, because the user cancelled or the record could not be read, the
    // list is put back on the entry still in the editors.
    List->OnPosChange = [this](database::TODFList*, std::uint32_t pos) {
        if (!FUpdating && !ShowEntry(pos))
            refreshList(CurrentIndex);
        placeDeleteButton();
    };
    // The delete button is a child of the list but belongs to a row, so it has to be placed again
    // when the rows scroll or the list changes size.
    List->OnOriginChanged = [this](ui::TObject*) { placeDeleteButton(); };
    List->OnResize = [this](ui::TObject*) { placeDeleteButton(); };
    cmdDelete = makeGlyphButton(this, List, [this] { cmdDeleteClick(); });
    cmdDelete->SetHint(QStringLiteral("Xóa bài tập này"));
    cmdDelete->SetVisible(false);

    ltMain = MakeLayout(this, this, TAlignLayout::Client);
    panFile = MakeLayout(this, ltMain, TAlignLayout::Top);
    panFile->SetHeight(kFileBarHeight);
    cmdOpen = MakeButton(this, panFile, QStringLiteral("Open"), font, 4, [this] { cmdOpenClick(); });
    cmdOpen->SetAlign(TAlignLayout::Left);
    cmdOpen->SetWidth(88);
    cmdNew = MakeButton(this, panFile, QStringLiteral("New"), font, 4, [this] { cmdNewClick(); });
    cmdNew->SetAlign(TAlignLayout::Left);
    cmdNew->SetWidth(88);
    lbFilename = MakeLabel(this, panFile, font, std::nullopt, false, QStringLiteral("Filename:"));
    lbFilename->SetAlign(TAlignLayout::Client);
    lbHelp = MakeLabel(this, ltMain, PageFont(14), std::nullopt, true, kQALibraryHelp);
    lbHelp->SetAlign(TAlignLayout::Center);
    lbHelp->SetSize(480, 60);

    ltContent = MakeLayout(this, ltMain, TAlignLayout::Client);
    ltQAs = MakeLayout(this, ltContent, TAlignLayout::None);
    ltButtons = MakeLayout(this, ltQAs, TAlignLayout::Left);
    ltButtons->SetWidth(kButtonsWidth);
    edName = new controls::TMultilineDibEdit(this);
    edName->SetParent(ltButtons);
    edName->SetAlign(TAlignLayout::Top);
    edName->SetHeight(32);
    edName->SetMaxLength(kNameLength);
    edName->OnChange = [this](ui::TObject*) { changed(); };
    auto* lbReuse = MakeLabel(this, ltButtons, font, std::nullopt, true, QStringLiteral("Reuse the request"));
    lbReuse->SetAlign(TAlignLayout::Top);
    lbReuse->SetHeight(28);
    swReuseReq = new ui::TSwitch(this);
    swReuseReq->SetParent(ltButtons);
    swReuseReq->SetAlign(TAlignLayout::Top);
    swReuseReq->SetHeight(28);
    cmdSave = MakeButton(this, ltButtons, QStringLiteral("Save"), font, 4, [this] { cmdSaveClick(); });
    cmdSave->SetAlign(TAlignLayout::Top);
    cmdSave->SetHeight(36);
    cmdImportText = MakeButton(this, ltButtons, QStringLiteral("Import"), font, 4, [this] { cmdImportTextClick(); });
    cmdImportText->SetAlign(TAlignLayout::Top);
    cmdImportText->SetHeight(36);

    ltEdit = MakeLayout(this, ltQAs, TAlignLayout::Client);
    auto* ltRequestHeader = MakeLayout(this, ltEdit, TAlignLayout::Top);
    ltRequestHeader->SetHeight(kRowButtonSize + 4);
    cmdReqFormat = makeGlyphButton(this, ltRequestHeader, [this] { cmdReqFormatClick(); });
    cmdReqFormat->SetAlign(TAlignLayout::Right);
    cmdReqFormat->SetMargins(ui::TBounds(0, 2, 0, 2));
    cmdReqFormat->SetHint(QStringLiteral("Định dạng lời yêu cầu"));
    auto* lbRequest = MakeLabel(this, ltRequestHeader, font, std::nullopt, false, QStringLiteral("~B  Request:~b"));
    lbRequest->SetAlign(TAlignLayout::Client);
    docRequest = new editor::TFormatEditor(this);
    docRequest->SetParent(ltEdit);
    docRequest->SetAlign(TAlignLayout::Top);
    docRequest->SetHeight(kRequestHeight);
    docRequest->SetOptions({editor::TEditorOption::eoAutoStrokeQuote, editor::TEditorOption::eoExpert,
                            editor::TEditorOption::eoObjectClick, editor::TEditorOption::eoWithHotspot});
    // FRequestEdited must record the user's typing alone. If loading a document set it,
    // QASaveRequest would store a private copy for an entry that merely refers to a shared
    // request.
    docRequest->OnChanged = [this](ui::TObject*) {
        if (!FUpdating)
            FRequestEdited = true;
        changed();
    };
    docRequest->OnBreakChar = [this](ui::TControl*, QChar, std::uint32_t index) {
        CheckWordAtBreak(docRequest, FSearch, index);
    };
    lbSpelling = MakeLabel(this, ltEdit, font, std::nullopt, false);
    lbSpelling->SetAlign(TAlignLayout::Bottom);
    lbSpelling->SetHeight(24);
    Container = MakeLayout(this, ltEdit, TAlignLayout::Client);
    Container->SetClipChildren(true);
    Container->SetHitTest(true);
    Container->OnResize = [this](ui::TObject*) { arrangeQuestions(); };
    // ScrollContainer takes a distance that is positive towards the end of the questions, so the
    // sign of the wheel is turned round.
    Container->OnMouseWheel = [this](ui::TObject*, ui::TShiftState, int delta, bool& handled) {
        ScrollContainer(-float(delta));
        handled = true;
    };
    sbQuestions = new ui::TSmallScrollBar(this);
    sbQuestions->SetParent(Container);
    sbQuestions->SetOrientation(ui::TOrientation::Vertical);
    sbQuestions->SetMin(0);
    sbQuestions->SetVisible(false);
    // The bar reports a position and ScrollContainer wants a distance, hence the subtraction.
    // FArranging stops the way back: arrangeQuestions sets the bar's value itself and would
    // otherwise be called again from inside its own work.
    sbQuestions->OnChange = [this](ui::TObject*) {
        if (!FArranging)
            ScrollContainer(sbQuestions->Value() - FScrollY);
    };
    ltMore = MakeLayout(this, Container, TAlignLayout::None);
    cmdAddQuestion = MakeButton(this, ltMore, QStringLiteral("Add question"), font, 4, [this] { cmdAddQuestionClick(); });
    cmdAddQuestion->SetAlign(TAlignLayout::Center);
    cmdAddQuestion->SetSize(160, 32);
    ltQAs->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) { paintPaper(canvas, ltQAs->LocalRect()); };

    panImport = MakeLayout(this, ltQAs, TAlignLayout::Contents);
    panImport->SetVisible(false);
    panImport->SetHitTest(true);
    panImport->SetPadding(ui::TBounds(16, 12, 16, 12));
    // The white fill comes first because this panel lies over the entry's controls, which would
    // show through wherever the paper picture is missing or transparent.
    panImport->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        canvas.fillRect(panImport->LocalRect(), Qt::white);
        paintPaper(canvas, panImport->LocalRect());
    };
    auto* lbPaste = MakeLabel(this, panImport, font, std::nullopt, false, QStringLiteral("~BPaste or edit text here:"));
    lbPaste->SetAlign(TAlignLayout::Top);
    lbPaste->SetHeight(24);
    auto* lbPasteHelp = MakeLabel(this, panImport, PageFont(11), std::nullopt, true,
                                  QStringLiteral("(Mỗi câu hỏi hay trả lời ngăn cách nhau bằng ngắt đoạn (Enter))"));
    lbPasteHelp->SetAlign(TAlignLayout::Top);
    lbPasteHelp->SetHeight(36);
    auto* ltImportButtons = MakeLayout(this, panImport, TAlignLayout::Bottom);
    ltImportButtons->SetHeight(40);
    cmdStartImport = MakeButton(this, ltImportButtons, QStringLiteral("Import"), font, 4, [this] { cmdStartImportClick(); });
    cmdStartImport->SetAlign(TAlignLayout::Right);
    cmdStartImport->SetWidth(96);
    cmdCancelImport = MakeButton(this, ltImportButtons, QStringLiteral("Cancel"), font, 4, [this] { panImport->SetVisible(false); });
    cmdCancelImport->SetAlign(TAlignLayout::Right);
    cmdCancelImport->SetWidth(96);
    edImport = new controls::TMultilineDibEdit(this);
    edImport->SetParent(panImport);
    edImport->SetAlign(TAlignLayout::Client);

    panPassage = MakeLayout(this, ltContent, TAlignLayout::None);
    auto* lbPassage = MakeLabel(this, panPassage, PageFont(12, true), std::nullopt, false, QStringLiteral("Passage"));
    lbPassage->SetAlign(TAlignLayout::Top);
    lbPassage->SetHeight(24);
    docPassage = new editor::TFormatEditorForm(this);
    docPassage->SetParent(panPassage);
    docPassage->SetAlign(TAlignLayout::Client);
    docPassage->SetEnableDocTasks(false);
    // The handler uses FPassageSpelling, which is made a few lines further down. Code that changes
    // the passage document must therefore stay after that point, as setEditorFaces does.
    docPassage->Document()->OnChanged = [this](ui::TObject*) {
        // Typing while the check runs sends it over the text again.
        FPassageSpelling->TextChanged();
        changed();
    };
    docPassage->Document()->OnBreakChar = [this](ui::TControl*, QChar, std::uint32_t index) {
        CheckWordAtBreak(docPassage->Document(), FSearch, index);
    };
    FPassageSpelling = std::make_unique<TEditorSpellingRun>(this, docPassage->Document());
    // A total of 0 gives an empty bar instead of a division by zero, and clamping keeps the
    // painted part between 0 and 1.
    FPassageSpelling->OnProgress = [this](int done, int total) {
        FSpellingPart = total > 0 ? float(std::clamp(done, 0, total)) / float(total) : 0;
        ProgressBar1->Repaint();
    };
    FPassageSpelling->OnEnd = [this] {
        ltSpelling->SetVisible(false);
        cmdCheckSpelling->SetVisible(true);
    };
    auto* ltPassageBar = MakeLayout(this, panPassage, TAlignLayout::Bottom);
    ltPassageBar->SetHeight(44);
    ltPassageBar->SetPadding(ui::TBounds(0, 6, 0, 6));
    cmdCheckSpelling = MakeButton(this, ltPassageBar, QStringLiteral("Check spelling"), font, 4,
                                  [this] { cmdCheckSpellingClick(); });
    cmdCheckSpelling->SetAlign(TAlignLayout::Left);
    cmdCheckSpelling->SetWidth(140);
    ltSpelling = MakeLayout(this, ltPassageBar, TAlignLayout::Left);
    ltSpelling->SetWidth(260);
    ltSpelling->SetVisible(false);
    auto* lbChecking = MakeLabel(this, ltSpelling, font, std::nullopt, false, QStringLiteral("Checking spelling..."));
    lbChecking->SetAlign(TAlignLayout::Top);
    lbChecking->SetHeight(20);
    ProgressBar1 = MakeLayout(this, ltSpelling, TAlignLayout::Top);
    ProgressBar1->SetHeight(10);
    ProgressBar1->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        PaintProgressBar(canvas, ProgressBar1->LocalRect(), FSpellingPart, kProgressColour);
    };

    // The import frame takes the same place as ltQAs, and the two are shown in turn: whatever
    // hides one shows the other. A successful import and ShowEntry switch back just as Cancel
    // does.
    FImporter = new TQAImportFrm(this);
    FImporter->SetParent(ltContent);
    FImporter->SetVisible(false);
    FImporter->OnImport = [this](TQAImportFrm* sender) { return ImportQuestions(sender); };
    FImporter->OnCancel = [this](ui::TObject*) {
        FImporter->SetVisible(false);
        ltQAs->SetVisible(true);
    };

    ltMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) { paintBackground(canvas); };
    loadPictures();
    setEditorFaces(true, true);

    showContent(false);
    setModified(false);
}

TLMQALibraryFrm::~TLMQALibraryFrm()
{
    // The check holds the passage editor, which goes with the components.
    FPassageSpelling.reset();
    delete Data;
}

// Loads the page's pictures from the resource file. The image lists are made even when no file can
// be opened, so addQuestion has objects to hand to its controls; they are then simply empty.
// Button glyphs, background and paper are skipped in that case.
void TLMQALibraryFrm::loadPictures()
{
    const auto pack = services::LMDataObj() ? services::LMDataObj()->OpenResourceFile() : nullptr;
    const auto image = [&](int id) {
        auto* list = new base::TDEXImage(this);
        if (pack)
            list->DEXBitmap()->LoadFromResource(pack.get(), id);
        list->SetScale(kPictureScale);
        return list;
    };
    dexChecks = image(kQALibChecksImage);
    dexBold = image(kQALibBoldImage);
    dexItalic = image(kQALibItalicImage);
    dexUnderline = image(kQALibUnderlineImage);
    dexDelete = image(kQALibDeleteImage);
    dexImport = image(kQALibImportImage);
    dexAdd = image(kQALibAddImage);
    cmdAddQuestion->SetImage(dexAdd);
    if (!pack)
        return;
    const std::array<std::pair<base::TDexButton*, int>, 6> glyphs = {
        std::pair{cmdNew, kQALibNewImage},         std::pair{cmdOpen, kQALibOpenImage},
        std::pair{cmdSave, kQALibSaveImage},       std::pair{cmdImportText, kQALibImportTextImage},
        std::pair{cmdDelete, kQALibDeleteEntryImage}, std::pair{cmdReqFormat, kQALibReqFormatImage}};
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphScale(kPictureScale);
    }
    // An empty picture is turned into null, so the paint methods need to test the pointer alone.
    const auto picture = [&](int id) {
        std::unique_ptr<base::TDibObject> dib = pack->GetDibObject(id);
        if (dib && dib->IsEmpty())
            dib.reset();
        return dib;
    };
    FBackground = picture(kQALibBackgroundImage);
    FPaper = picture(kQALibPaperImage);
    if (FPaper)
        FPaper->DefaultCapInsets(kPaperInset);
}

void TLMQALibraryFrm::paintBackground(QPainter& canvas)
{
    // Below the file bar only: the bar and the list stand on the page's plain colour.
    const QRectF area(0, panFile->Height(), ltMain->Width(), std::max(0.0f, ltMain->Height() - panFile->Height()));
    if (!FBackground || area.isEmpty())
        return;
    QBrush texture(FBackground->Image());
    // The brush is halved because the picture holds two pixels to a unit, and moved so that the
    // pattern starts under the file bar. The shift is applied before the scale and so is given in
    // picture pixels: a bar 48 units high needs 96, which the scale brings back to 48.
    texture.setTransform(QTransform::fromScale(1 / kPictureScale, 1 / kPictureScale)
                             .translate(0, area.top() * kPictureScale));
    canvas.fillRect(area, texture);
}

void TLMQALibraryFrm::paintPaper(QPainter& canvas, const QRectF& r) const
{
    if (FPaper)
        FPaper->Draw9Patches(canvas, r, 1, 1);
}

// Sets the typing face of the editors asked for. ShowEntry asks for it only where the loaded
// document is empty, so stored text is shown with the formats it was saved with.
void TLMQALibraryFrm::setEditorFaces(bool request, bool passage)
{
    // Only the face (and the request's slant) changes: size and colour stay the editors' own.
    if (passage) {
        editor::TCharFormat f = docPassage->Document()->TypingFormat();
        f.SetFaceName(QStringLiteral("Merriweather"));
        docPassage->Document()->SetTypingFormat(f);
    }
    if (request) {
        editor::TCharFormat f = docRequest->TypingFormat();
        f.SetFaceName(QStringLiteral("Segoe UI"));
        editor::TFormatEditor::SetStyleOf(f, 1, true);
        docRequest->SetTypingFormat(f);
    }
}

// ltQAs, panPassage and FImporter have no automatic alignment, so their bounds are worked out here
// from the size of ltContent.
void TLMQALibraryFrm::Resize()
{
    services::TLMChildFrm::Resize();
    const float cw = ltContent->Width();
    const float ch = ltContent->Height();
    // With 1200 units the entry gets (1200 - 132) / 2 + 100 = 634 and the passage 1200 - 634 - 40
    // = 526. With 800 the formula gives 434, which is raised to 500; with 1400 it gives 734, which
    // is cut to 640.
    const float w = std::clamp((cw - 132) / 2 + 100, 500.0f, 640.0f);
    ltQAs->SetBounds(0, 0, w, std::max(0.0f, ch - 32));
    const float pw = cw - w - 40 > 300 ? cw - w - 40 : 400;
    panPassage->SetBounds(w + kGap, 0, pw, ltQAs->Height());
    FImporter->SetBounds(0, 0, w, ltQAs->Height());
    arrangeQuestions();
}

void TLMQALibraryFrm::showContent(bool libraryOpen)
{
    ltContent->SetVisible(libraryOpen);
    panLeft->SetVisible(libraryOpen);
    lbHelp->SetVisible(!libraryOpen);
}

// The common end of the editors' change events. Methods that alter the entry on purpose, such as
// removing a question, call setModified directly.
void TLMQALibraryFrm::changed()
{
    if (!FUpdating)
        setModified(true);
}

void TLMQALibraryFrm::setModified(bool on)
{
    IsModified = on;
    cmdSave->SetEnabled(on);
}

// Returns mrNone when there is nothing to save, which settleChanges treats as leave to go on.
// AskSave, when set, answers in place of the message box.
ui::TModalResult TLMQALibraryFrm::askToSave()
{
    if (!IsModified)
        return ui::mrNone;
    if (AskSave)
        return AskSave(kQALibAskSave);
    const auto answer = QMessageBox::question(nullptr, Title, kQALibAskSave,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    return answer == QMessageBox::Yes ? ui::mrYes : answer == QMessageBox::No ? ui::mrNo : ui::mrCancel;
}

// True means the caller may replace the entry on screen: nothing was changed, the changes were
// saved, or the user gave them up. A cancelled question or a failed save gives false. After "No"
// the page still counts as modified, so callers clear that once the entry is replaced. Call it
// before raising FUpdating, because saving runs refreshList, which lowers that flag.
bool TLMQALibraryFrm::settleChanges()
{
    const ui::TModalResult answer = askToSave();
    if (answer == ui::mrYes)
        return SaveEntry();
    return answer != ui::mrCancel;
}

bool TLMQALibraryFrm::QueryClose()
{
    return settleChanges();
}

void TLMQALibraryFrm::freeQuestions()
{
    // Released editors live until the next turn of the event loop: hidden, they never show
    // under the ones that replace them.
    for (TQAGUIQuesControl* q : FQuestions) {
        q->SetVisible(false);
        q->Release();
    }
    FQuestions.clear();
}

// Appends an empty question control and connects it to the page. It does not mark the entry
// modified, since loading uses it too; cmdAddQuestionClick does that for the user. While FUpdating
// is on the layout is left to the caller, which arranges once after the last question.
TQAGUIQuesControl* TLMQALibraryFrm::addQuestion()
{
    auto* q = new TQAGUIQuesControl(this);
    q->SetParent(Container);
    q->SetImages(dexChecks, dexDelete, dexBold, dexItalic, dexUnderline, dexImport);
    q->SetQuesIndex(int(FQuestions.size()) + 1);
    q->SetSpellingSearch(FSearch);
    q->SetWidth(std::max(0.0f, Container->Width() - 16));
    q->FOnChanged = [this](ui::TObject*) { changed(); };
    q->FOnContentResize = [this](ui::TObject*) {
        if (!FUpdating)
            arrangeQuestions();
        if (FKeyboardVisible)
            keepFocusAboveKeyboard();
    };
    // The control is looked up by its pointer because its place in the vector shifts when an
    // earlier question goes. The last remaining question cannot be removed, in line with the
    // SetCanRemove test in arrangeQuestions.
    q->FOnRemove = [this, q](ui::TObject*) {
        const auto it = std::find(FQuestions.begin(), FQuestions.end(), q);
        if (it == FQuestions.end() || FQuestions.size() < 2)
            return;
        FQuestions.erase(it);
        q->SetVisible(false);
        q->Release();
        arrangeQuestions();
        setModified(true);
    };
    q->FOnImport = [this, q](ui::TObject*) {
        const auto it = std::find(FQuestions.begin(), FQuestions.end(), q);
        if (it != FQuestions.end())
            OpenQuickImport(int(it - FQuestions.begin()));
    };
    q->FOnSpelling = [this](ui::TObject*, const QString& message) { lbSpelling->SetText(message); };
    FQuestions.push_back(q);
    if (!FUpdating)
        arrangeQuestions();
    return q;
}

// The full height of the scrolled content: two questions of 100 units give 2 * (100 + 8) + 40 =
// 256, where the 40 is the row with the button for adding a question.
float TLMQALibraryFrm::questionsHeight() const
{
    float h = 0;
    for (const TQAGUIQuesControl* q : FQuestions)
        h += q->Height() + kGap;
    return h + kMoreHeight;
}

float TLMQALibraryFrm::ContainerScrollMax() const
{
    // While the keyboard is up, the part of the box it covers is room to scroll into, so the
    // last question can rise above it.
    float room = 0;
    if (FKeyboardVisible)
        room = std::max(0.0f, float(Container->AbsoluteRect().bottom() - FVKRect.top()));
    // With content of 256, a box of 300 and 150 of it under the keyboard, the limit is 256 + 150 -
    // 300 = 106. Without the keyboard the same content fits and the limit is 0.
    return std::max(0.0f, questionsHeight() + room - Container->Height());
}

// Scrolls by a distance, not to a position. At either end the clamped value does not change and
// the layout is skipped.
void TLMQALibraryFrm::ScrollContainer(float dy)
{
    const float y = std::clamp(FScrollY + dy, 0.0f, ContainerScrollMax());
    if (y == FScrollY)
        return;
    FScrollY = y;
    arrangeQuestions();
}

// Places the questions, the row below them and the scroll bar from FScrollY and the present
// heights. It has to run after anything that changes a height, the number of questions, the box or
// the keyboard.
void TLMQALibraryFrm::arrangeQuestions()
{
    // The offset is clamped first because the content may have become shorter since the last
    // layout, for instance after a question was removed; the old offset could then leave the box
    // empty.
    FScrollY = std::clamp(FScrollY, 0.0f, ContainerScrollMax());
    const float w = std::max(0.0f, Container->Width() - 16);
    float y = -FScrollY;
    for (TQAGUIQuesControl* q : FQuestions) {
        q->SetBounds(8, y, w, q->Height());
        q->SetCanRemove(FQuestions.size() >= 2);
        y += q->Height() + kGap;
    }
    ltMore->SetBounds(8, y, w, kMoreHeight);
    // The bar stands in the right margin of the box and follows the scroll.
    const float max = ContainerScrollMax();
    FArranging = true;
    sbQuestions->SetBounds(std::max(0.0f, Container->Width() - kScrollBarWidth - 1), 0, kScrollBarWidth,
                           Container->Height());
    sbQuestions->SetMax(max);
    sbQuestions->SetViewportSize(Container->Height());
    sbQuestions->SetValue(FScrollY);
    sbQuestions->SetVisible(max > 0);
    sbQuestions->BringToFront();
    FArranging = false;
}

void TLMQALibraryFrm::keepFocusAboveKeyboard()
{
    // Document editors keep their own caret above the keyboard; other controls in the
    // question box are brought up by scrolling the box.
    ui::TForm* form = ParentForm();
    ui::TControl* focused = form ? form->Focused() : nullptr;
    if (!focused || !focused->IsChildOf(Container) || dynamic_cast<editor::TFormatEditor*>(focused))
        return;
    // The part of the control hidden by the keyboard: a lower edge at 620 with the keyboard's top
    // at 500 scrolls the box by 120. A negative value means it is already in view.
    const float below = float(focused->AbsoluteRect().bottom() - FVKRect.top());
    if (below > 0)
        ScrollContainer(below);
}

// The rectangle and the flag are set before the scrolling, because ContainerScrollMax adds the
// covered part of the box only when it knows about the keyboard. The box scrolls itself, so no
// further height is asked for.
bool TLMQALibraryFrm::KeyboardShown(const QRectF& vkBounds, float& needScrollHeight)
{
    needScrollHeight = 0;
    FVKRect = vkBounds;
    FKeyboardVisible = true;
    keepFocusAboveKeyboard();
    return true;
}

// Without the keyboard the extra room is gone, and the clamp in arrangeQuestions brings an offset
// that used it back into range.
void TLMQALibraryFrm::KeyboardHidden()
{
    FKeyboardVisible = false;
    arrangeQuestions();
}

// Keeps the delete button on the selected row and hides it when there is no selection or when the
// row is not wholly in view. In a row of 32 units the 28-unit button stands 2 units from the top,
// and 8 units are left free at its right for the list's scroll bar.
void TLMQALibraryFrm::placeDeleteButton()
{
    const std::uint32_t row = List->SelIndex();
    const QRectF r = row != 0 ? List->ItemRect(row) : QRectF();
    const bool shown = row != 0 && row <= List->RowCount() && r.top() >= 0 && r.bottom() <= List->Height();
    cmdDelete->SetVisible(shown);
    if (shown)
        cmdDelete->SetBounds(float(r.right()) - kRowButtonSize - kListScrollbarRoom,
                             float(r.top() + (r.height() - kRowButtonSize) / 2), kRowButtonSize, kRowButtonSize);
}

void TLMQALibraryFrm::cmdReqFormatClick()
{
    docRequest->SetFocus();
    docRequest->ShowQuickTool();
}

void TLMQALibraryFrm::cmdCheckSpellingClick()
{
    // A second run is not started over one in progress, and without a dictionary search there is
    // nothing to run.
    if (SpellingRunning() || !QASpellingSearch(FSearch))
        return;
    // The button gives way to the progress bar before Start, so that OnEnd, which swaps them back,
    // has the last word even if the run were to end at once.
    cmdCheckSpelling->SetVisible(false);
    ltSpelling->SetVisible(true);
    FPassageSpelling->Start(FSearch);
}

bool TLMQALibraryFrm::SpellingStep()
{
    return FPassageSpelling->Step();
}

bool TLMQALibraryFrm::SpellingRunning() const
{
    return FPassageSpelling->Running();
}

// The search is kept for questions added later, which receive it in addQuestion, and handed on to
// those already on the page.
void TLMQALibraryFrm::SetSpellingSearch(dictionaries::TDictSearch* search)
{
    FSearch = search;
    for (TQAGUIQuesControl* q : FQuestions)
        q->SetSpellingSearch(search);
}

// Adds the questions of a stored content after those already present, so freeQuestions has to come
// first. ShowEntry calls it under FUpdating and arranges the page afterwards.
void TLMQALibraryFrm::loadContent(const QString& content)
{
    for (const TQAQuestion& question : ParseQAContent(content)) {
        TQAGUIQuesControl* q = addQuestion();
        q->SetDataText(question.Question, question.Answers.join(QStringLiteral("\r\n")), question.Correct);
        q->Rearrange();
    }
}

// Attaches the list to the table again after records were added, changed or removed, and selects a
// row; 0 selects none here. FUpdating keeps the new selection from loading an entry through
// OnPosChange. The flag is lowered at the end whatever it was before, so do not call this from
// inside another section that holds it.
void TLMQALibraryFrm::refreshList(std::uint32_t current)
{
    FUpdating = true;
    List->SetODF(nullptr);
    List->SetODF(Data);
    List->Refresh();
    if (current != 0)
        List->SetSelIndex(current);
    FUpdating = false;
    placeDeleteButton();
}

// Loads record r into the editors. The old entry is settled and the new one read before anything
// on screen changes, so a false return leaves the editors with what they held. Asking for the
// record already shown does nothing, so code that needs a reload under the same number must set
// CurrentIndex to 0 first.
bool TLMQALibraryFrm::ShowEntry(std::uint32_t r)
{
    if (r == CurrentIndex)
        return true;
    if (!settleChanges())
        return false;
    const std::optional<TQALibraryEntry> entry = ReadQALibraryEntry(Data, r);
    if (!entry)
        return false;
    FUpdating = true;
    freeQuestions();
    edName->SetText(entry->Name);
    // The record holding the request differs from r when the entry shares one. CurrentRequest then
    // names that holder, and otherwise the entry itself, which QASaveRequest reads as a request of
    // its own.
    const std::uint32_t k = QARequestRecord(Data, r);
    if (k != r) {
        CurrentRequest = k;
        swReuseReq->SetIsChecked(true);
    } else {
        CurrentRequest = r;
    }
    editor::LoadDocumentFromBuffer(ReadQARequest(Data, r), docRequest);
    editor::LoadDocumentFromBuffer(entry->Passage, docPassage->Document());
    loadContent(entry->Content);
    setEditorFaces(docRequest->PlainText().isEmpty(), docPassage->Document()->PlainText().isEmpty());
    CurrentIndex = r;
    FRequestEdited = false;
    panImport->SetVisible(false);
    lbSpelling->SetText(QString());
    FImporter->SetVisible(false);
    ltQAs->SetVisible(true);
    FUpdating = false;
    FScrollY = 0;
    arrangeQuestions();
    setModified(false);
    placeDeleteButton();
    return true;
}

// Checks the entry, writes it and moves the page's state to the record written. On false the entry
// stays on screen and still counts as modified, so the user can correct it and save again.
bool TLMQALibraryFrm::SaveEntry()
{
    // With reuse switched off the link to another record is dropped here, so the check below asks
    // for a request on screen and QASaveRequest has it stored with this entry.
    if (!swReuseReq->IsChecked())
        CurrentRequest = 0;
    TQAEntryDraft draft;
    draft.Name = edName->Text();
    draft.HasRequest = CurrentRequest != 0 || !docRequest->PlainText().trimmed().isEmpty();
    std::vector<TQAQuestion> questions;
    for (TQAGUIQuesControl* q : FQuestions) {
        const TQAGUIQuesControl::TQAQuestionData d = q->GetData();
        questions.push_back({d.Question, d.Correct, d.Answers});
    }
    draft.Questions = questions;
    const QString fault = CheckQAEntry(draft);
    if (!fault.isEmpty()) {
        showError(fault);
        if (fault == kQALibNoName)
            edName->SetFocus();
        else if (fault == kQALibNoRequest)
            docRequest->SetFocus();
        return false;
    }
    const TQARequestChoice choice = QASaveRequest(CurrentIndex, CurrentRequest, swReuseReq->IsChecked(), FRequestEdited);
    TQALibraryEntry entry;
    entry.Name = edName->Text().trimmed();
    entry.ReqIdx = choice.ReqIdx;
    // Spelling marks are the screen's, never stored.
    for (editor::TFormatEditor* doc : {docRequest, docPassage->Document()}) {
        doc->Characters().ClearMarks();
        doc->RefreshContent();
    }
    if (choice.StoreOwn)
        entry.Request = editor::CompressEditorDocument(docRequest);
    entry.Content = MakeQAContent(questions);
    // An emptied passage editor stores an empty passage: the learner removed it.
    entry.Passage = editor::CompressEditorDocument(docPassage->Document());
    // CurrentIndex chooses the target: 0 adds a record, another number overwrites that one. The
    // number returned is the record written, and 0 means failure.
    const std::uint32_t written = WriteQALibraryEntry(Data, entry, CurrentIndex);
    if (written == 0) {
        showError(kQALibNotOpened);
        return false;
    }
    // Only new entries move the numbering on. Saving "Q003" again in a library that has reached
    // "Q020" leaves "Q021" as the next name proposed.
    if (CurrentIndex == 0)
        LastName = entry.Name;
    CurrentIndex = written;
    // The request just stored becomes the current one and reuse is switched on, so the next new
    // entry refers to this record instead of storing the same request again.
    if (choice.StoreOwn) {
        CurrentRequest = written;
        swReuseReq->SetIsChecked(true);
    }
    FRequestEdited = false;
    refreshList(CurrentIndex);
    setModified(false);
    return true;
}

void TLMQALibraryFrm::cmdSaveClick()
{
    if (SaveEntry())
        StartNewEntry();
}

// Opens an unsaved entry with one blank question, an empty passage and the next name. The request
// editor and CurrentRequest are left alone, so a series of entries can go on under the same
// request. The name is empty when LastName does not end in a number, and CheckQAEntry will then
// ask for one.
bool TLMQALibraryFrm::StartNewEntry()
{
    if (!settleChanges())
        return false;
    FUpdating = true;
    freeQuestions();
    addQuestion()->NewQuestion();
    const QString next = QANextName(LastName);
    edName->SetText(next);
    docPassage->Document()->Clear();
    setEditorFaces(false, true);
    CurrentIndex = 0;
    FUpdating = false;
    FScrollY = 0;
    arrangeQuestions();
    setModified(false);
    return true;
}

void TLMQALibraryFrm::cmdAddQuestionClick()
{
    addQuestion()->NewQuestion();
    // addQuestion has already laid the box out, but NewQuestion fills the control after that, so
    // the layout is done again with its final height.
    arrangeQuestions();
    setModified(true);
}

void TLMQALibraryFrm::cmdDeleteClick()
{
    // The button stands on the list's current row: that is the entry deleted, which is the
    // one in the editors unless a new entry is being written.
    const std::uint32_t r = List->SelIndex();
    if (r == 0 || !Data->Active() || r > Data->ODF()->Reccount())
        return;
    services::AppMessageDialogProc(kQALibAskDelete, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, r](ui::TModalResult result) {
                                       // The answer arrives in a callback, possibly after the list
                                       // has moved. The deletion is dropped unless the row asked
                                       // about is still the selected one.
                                       if (result != ui::mrYes || r != List->SelIndex())
                                           return;
                                       if (!DeleteQALibraryEntry(Data, r)) {
                                           showError(kQALibNotOpened);
                                           return;
                                       }
                                       // The page's record numbers follow the table's as the
                                       // records after r move down; a request that lived in r
                                       // is still on screen and is stored again from there.
                                       if (CurrentRequest == r)
                                           CurrentRequest = 0;
                                       else if (CurrentRequest > r)
                                           --CurrentRequest;
                                       const std::uint32_t count = Data->ODF()->Reccount();
                                       if (CurrentIndex == 0) {
                                           // The new entry being written stays as it is.
                                           refreshList(std::min(r, count));
                                           return;
                                       }
                                       // The record that moves up takes the deleted one's number:
                                       // after deleting 3 of 5, the former 4 is now 3. With
                                       // CurrentIndex still at 3, ShowEntry would take it as
                                       // already on screen and leave the deleted entry there.
                                       CurrentIndex = 0;
                                       // Edits to the deleted entry have nowhere to go; without
                                       // this, ShowEntry or StartNewEntry would ask to save them.
                                       setModified(false);
                                       refreshList(0);
                                       if (r <= count)
                                           ShowEntry(r);
                                       else
                                           StartNewEntry();
                                   });
}

// Asks for a path, through FileChooser when it is set and with the file dialog otherwise. An empty
// string means that the user cancelled, and both callers then do nothing.
QString TLMQALibraryFrm::chooseFile(bool save, const QString& start) const
{
    editor::TEditorFileRequest request;
    request.save = save;
    request.title = save ? QString() : QStringLiteral("Select a Q&A Library File");
    request.filter = kQALibraryFilter;
    request.defaultSuffix = QStringLiteral("odf");
    if (FileChooser)
        return FileChooser(request);
    QFileDialog dialog(nullptr, request.title, start, QStringLiteral("Q&A Database Files (*.odf)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TLMQALibraryFrm::cmdOpenClick()
{
    const QString start = Data->Active() ? Data->Filename() : QALibraryFolder();
    const QString path = chooseFile(false, start);
    if (!path.isEmpty())
        OpenLibrary(path);
}

void TLMQALibraryFrm::cmdNewClick()
{
    const QString path = chooseFile(true, QALibraryFolder(true));
    if (!path.isEmpty())
        CreateQALibraryFile(path);
}

// Tries the file through a table object of its own, so the library in Data stays open and in use
// if the new one turns out unfit. The file is opened for reading and closed again before the
// message is shown or OpenLibrary opens it for the page.
bool TLMQALibraryFrm::checkLibrary(const QString& path)
{
    database::TODFObj probe;
    probe.SetFilename(path);
    probe.SetOpenMode(database::TODFOpenMode::omRead);
    probe.SetActive(true);
    QString fault;
    if (!probe.Active() || !probe.ODF() || probe.ODF()->odfState != 0)
        fault = kQALibNotOpened;
    else if (!IsQALibraryTable(probe.ODF()))
        fault = kQALibInvalidFile;
    else if (probe.ODF()->Archived())
        fault = kQALibReadOnly;
    probe.SetActive(false);
    if (!fault.isEmpty())
        showError(fault);
    return fault.isEmpty();
}

bool TLMQALibraryFrm::OpenLibrary(const QString& path)
{
    // The entry on screen belongs to the library open now: it is settled before another opens.
    if (!settleChanges() || !checkLibrary(path))
        return false;
    // The list lets go of the table before Data is opened on another file, and FUpdating keeps
    // that change from reaching ShowEntry.
    FUpdating = true;
    List->SetODF(nullptr);
    FUpdating = false;
    if (!OpenQALibrary(*Data, path)) {
        showError(kQALibNotOpened);
        showContent(false);
        return false;
    }
    // Record numbers of the old library mean nothing in the new one. If CurrentIndex were still 1,
    // ShowEntry(1) would return at once and leave the old library's entry on screen.
    CurrentIndex = 0;
    CurrentRequest = 0;
    setModified(false);
    lbFilename->SetText(QFileInfo(path).fileName());
    // Numbering goes on from the name in the last record. A library with entries opens on the
    // first, and an empty one goes straight to a new entry.
    const std::uint32_t count = Data->ODF()->Reccount();
    const std::optional<TQALibraryEntry> last = count ? ReadQALibraryEntry(Data, count) : std::nullopt;
    LastName = last ? last->Name : kQAFirstLastName;
    showContent(true);
    refreshList(count ? 1 : 0);
    if (count)
        return ShowEntry(1);
    return StartNewEntry();
}

bool TLMQALibraryFrm::CreateQALibraryFile(const QString& path)
{
    if (!settleChanges())
        return false;
    QString aside;
    if (!CreateQALibraryTable(path, &aside)) {
        showError(kQALibNotOpened);
        return false;
    }
    return OpenLibrary(path);
}

void TLMQALibraryFrm::cmdImportTextClick()
{
    ltQAs->SetVisible(false);
    FImporter->SetVisible(true);
    FImporter->BringToFront();
    FImporter->docContent->SetFocus();
}

bool TLMQALibraryFrm::ImportQuestions(TQAImportFrm* sender)
{
    // The entry on screen is settled first: the import shows its last entry afterwards.
    if (!settleChanges())
        return false;
    // The request on screen is packed only when no record holds it yet. Otherwise the import
    // refers to CurrentRequest and the bytes stay empty.
    const QByteArray request = CurrentRequest == 0 ? editor::CompressEditorDocument(docRequest) : QByteArray();
    TImportFault fault;
    const std::size_t added = ImportQALibraryText(Data, sender->ImportText(), CurrentRequest, request, LastName, &fault);
    if (added == 0) {
        // An empty message means the text itself was not at fault, so the failure is reported as
        // one of the table.
        showError(fault.Message.isEmpty() ? kQALibNotOpened : fault.Message);
        return false;
    }
    FImporter->SetVisible(false);
    ltQAs->SetVisible(true);
    const std::uint32_t count = Data->ODF()->Reccount();
    // Edits the user chose not to save are dropped here; ShowEntry would otherwise ask about them
    // a second time.
    setModified(false);
    CurrentIndex = 0;
    refreshList(count);
    ShowEntry(count);
    return true;
}

// The question's position travels in the Tag of the start button, as the panel is shared by the
// questions of the entry.
void TLMQALibraryFrm::OpenQuickImport(int index)
{
    cmdStartImport->Tag = index;
    panImport->SetVisible(true);
    panImport->BringToFront();
    edImport->SetFocus();
}

void TLMQALibraryFrm::cmdStartImportClick()
{
    const QString text = edImport->Text();
    if (text.trimmed().isEmpty())
        return;
    const int index = int(cmdStartImport->Tag);
    // The position is checked again because the questions may have changed while the panel was
    // open. Blank text leaves the panel open, and after the import the box is emptied for the next
    // use; Cancel only hides the panel and keeps the text.
    if (index >= 0 && index < int(FQuestions.size())) {
        FQuestions[std::size_t(index)]->ImportFromText(text);
        setModified(true);
    }
    edImport->SetText(QString());
    panImport->SetVisible(false);
}

} // namespace lumora::lessons
