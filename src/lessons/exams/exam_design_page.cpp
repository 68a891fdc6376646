/*
 * Builds a Q&A exam out of library entries. OpenLibrary shows a table in the left list; Add,
 * Random and Sequence copy its records into FItems through addRecord, which also adds a row to
 * ItemList. refreshView then joins the entries' texts for QAExercises and gives each entry the
 * index of its first question. FItems and ItemList must keep the same order, because a row's index
 * is what finds its entry. Saving and loading carry FItems, with the title, time and request, to
 * and from a design file.
 */
#include "lessons/exams/exam_design_page.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/random_source.h"
#include "lessons/exams/exam_draw.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "database/list/table_list.h"
#include "database/table_component.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "editor/memo_tool.h"
#include "exercises/qa_exercise.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace lumora::lessons {

using services::AppMessageDialog;
using services::TMsgDlgType;
using ui::TAlignLayout;

namespace {

constexpr base::TAlphaColor kBackColor = 0xFFD9CDB8;
constexpr base::TColor kTextColor = 0x3A2A1A;
constexpr float kLeftWidth = 240;
constexpr float kRowHeight = 36;
constexpr float kMinMainWidth = 600;
constexpr float kMaxMainWidth = 850;
constexpr float kDeleteSize = 24;
constexpr float kLevelsHeight = 44;
constexpr float kChoicesHeight = 48;
constexpr float kButtonGap = 4;
// Interface pictures are stored at two pixels a unit.
constexpr float kPictureScale = 2;
// The paper's corners: 24 units at 2 pixels a unit.
constexpr int kPaperInsetPixels = 48;

void showError(const QString& message)
{
    AppMessageDialog(message, TMsgDlgType::mtError, services::mbOK);
}

// Asks the question and runs yes when the learner agrees.
void confirm(const QString& question, std::function<void()> yes)
{
    // The callback takes yes over by move, so it stays valid even if the answer arrives after
    // confirm has returned.
    services::AppMessageDialogProc(question, TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                   [yes = std::move(yes)](services::TModalResult result) {
                                       if (result == services::mrYes)
                                           yes();
                                   });
}

QString qtDialogFile(TQADesignFileKind kind)
{
    QFileDialog dialog;
    if (kind == TQADesignFileKind::Library) {
        dialog.setNameFilter(QStringLiteral("Q&A Library Files (*.odf)"));
        dialog.setDefaultSuffix(QStringLiteral("odf"));
    } else {
        dialog.setNameFilter(QStringLiteral("Lumora Q&A Files (*.qaf)"));
        dialog.setDefaultSuffix(QStringLiteral("qaf"));
    }
    const bool save = kind == TQADesignFileKind::SaveDesign;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only SaveDesign may name a file that doesn't exist yet; the other two kinds must pick an
    // existing one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A cancelled dialog gives an empty path, which the callers take as "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

controls::TAdvSpinBox* makeSpin(ui::TComponent* owner, ui::TControl* parent, int min, int max, int value)
{
    auto* spin = new controls::TAdvSpinBox(owner);
    spin->SetParent(parent);
    spin->SetAlign(TAlignLayout::Left);
    spin->SetWidth(96);
    spin->SetMargins(ui::TBounds(0, 4, 12, 4));
    spin->SetMin(min);
    spin->SetMax(max);
    spin->SetValue(value);
    return spin;
}

} // namespace

TLMQADesignFrm::TLMQADesignFrm(ui::TComponent* owner) : services::TLMChildFrm(owner)
{
    Title = kQADesignTitle;
    odfQA = std::make_unique<database::TODFObj>();
    const base::TCanvasFont font = PageFont(12);

    // The space right of the left panel; the main area lies over it.
    auto* background = new ui::TRectangle(this);
    background->SetParent(this);
    background->SetAlign(TAlignLayout::Client);
    background->SetFill(QColor::fromRgba(kBackColor));
    background->SetStroke(Qt::transparent);
    background->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& rect) {
        if (FFill.isNull())
            return;
        QBrush tile(FFill);
        // The brush is shrunk to half size to match the stored scale: a picture 200 pixels wide
        // repeats every 100 units.
        tile.setTransform(QTransform::fromScale(1.0 / kPictureScale, 1.0 / kPictureScale));
        canvas.fillRect(rect, tile);
    };

    panLeft = new ui::TRectangle(this);
    panLeft->SetParent(this);
    panLeft->SetAlign(TAlignLayout::Left);
    panLeft->SetWidth(kLeftWidth);
    panLeft->SetFill(QColor(0xF4, 0xEF, 0xE6));
    panLeft->SetStroke(Qt::transparent);
    panLevels = MakeLayout(this, panLeft, TAlignLayout::Top);
    panLevels->SetHeight(kLevelsHeight);
    // The helper captures the constructor's locals by reference, so it can be used only while the
    // constructor runs. The click handlers it stores capture just this, and so can be called
    // later.
    auto levelButton = [&](const QString& text, const QString& hint, std::function<void()> click) {
        base::TDexButton* b = MakeButton(this, panLevels, text, font, 6, std::move(click));
        b->SetAlign(TAlignLayout::Left);
        // 240 / 4 - 4 gives 56 units; with the left margin of 4 each button takes 60, and four of
        // them fill the panel.
        b->SetWidth(kLeftWidth / 4 - kButtonGap);
        b->SetMargins(ui::TBounds(kButtonGap, kButtonGap, 0, kButtonGap));
        b->SetHint(hint);
        return b;
    };
    const QString bankHint = QStringLiteral("Thư viện trắc nghiệm trình độ %1");
    cmdA = levelButton(QStringLiteral("A"), bankHint.arg(u'A'), [this] { cmdLevelClick(0); });
    cmdB = levelButton(QStringLiteral("B"), bankHint.arg(u'B'), [this] { cmdLevelClick(1); });
    cmdC = levelButton(QStringLiteral("C"), bankHint.arg(u'C'), [this] { cmdLevelClick(2); });
    cmdLib = levelButton(QStringLiteral("..."), QStringLiteral("Mở một thư viện trắc nghiệm của bạn"),
                         [this] { cmdLibClick(); });

    Layout6 = MakeLayout(this, panLeft, TAlignLayout::Bottom);
    Layout6->SetHeight(kChoicesHeight);
    auto bottomButton = [&](const QString& text, const QString& hint, std::function<void()> click) {
        base::TDexButton* b = MakeButton(this, Layout6, text, font, 6, std::move(click));
        b->SetAlign(TAlignLayout::Left);
        // 240 / 3 - 8 gives 72 units; with 4 on both sides each button takes 80, and three of them
        // fill the panel.
        b->SetWidth(kLeftWidth / 3 - 2 * kButtonGap);
        b->SetMargins(ui::TBounds(kButtonGap, kButtonGap, kButtonGap, kButtonGap));
        b->SetHint(hint);
        return b;
    };
    cmdAdd = bottomButton(QStringLiteral("Add"), QStringLiteral("Đưa các câu đang chọn vào đề thi"),
                          [this] { cmdAddClick(); });
    cmdRandom = bottomButton(QStringLiteral("Random"), QStringLiteral("Lấy ngẫu nhiên các câu vào đề thi"),
                             [this] { cmdRandomClick(); });
    cmdSequence = bottomButton(QStringLiteral("Sequence"), QStringLiteral("Lấy lần lượt các câu từ câu đang chọn"),
                               [this] { cmdSequenceClick(); });

    List = new database::TODFList(this);
    List->SetParent(panLeft);
    List->SetAlign(TAlignLayout::Client);
    List->SetFieldname(kQANameField);
    // Several rows can be selected at once; cmdAddClick then adds the records from SelStart to
    // SelEnd.
    List->SetMutilSelect(true);
    List->SetFont(PageFont(14, false, QStringLiteral("Arial")));
    List->SetODF(odfQA.get());
    List->OnDblClick = [this](ui::TObject*) { cmdAddClick(); };

    ltMain = new ui::TRectangle(this);
    ltMain->SetParent(this);
    ltMain->SetFill(QColor(0xFF, 0xFD, 0xF7));
    ltMain->SetStroke(QColor(0xC8, 0xBE, 0xB0));
    ltMain->SetRadius(8, 8);
    ltMain->SetPadding(ui::TBounds(16, 12, 16, 12));
    // Draws nothing until loadImages has set FPaper; without a paper picture the plain fill and
    // border set above are what shows.
    ltMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FPaper)
            FPaper->Draw9Patches(canvas, ltMain->LocalRect(), kPictureScale, 1);
    };

    edTitle = new controls::TDibEdit(this);
    edTitle->SetParent(ltMain);
    edTitle->SetAlign(TAlignLayout::Top);
    edTitle->SetHeight(40);
    edTitle->SetFont(PageFont(18, false, QStringLiteral("Cambria")));
    edTitle->SetPromptText(QStringLiteral("<Text>"));
    edTitle->SetMaxLength(kQAMaxTitleLength);
    // A centred edit keeps what fits its width, which is none before the page has a size.
    edTitle->SetText(kQADesignDefaultTitle);
    edTitle->SetAlignment(controls::TTextAlign::Center);

    ui::TLayout* rowCount = MakeLayout(this, ltMain, TAlignLayout::Top);
    rowCount->SetHeight(kRowHeight);
    auto rowLabel = [&](const QString& text, float width) {
        controls::TFxLabel* l = MakeLabel(this, rowCount, font, kTextColor, false, text);
        l->SetAlign(TAlignLayout::Left);
        l->SetWidth(width);
        return l;
    };
    rowLabel(QStringLiteral("Total sentences:"), 124);
    // The target for Random and Sequence: 10 to 100, starting at 100. TargetCount reads it at the
    // moment of use, so a change here affects the next choice and not the entries already chosen.
    edCount = makeSpin(this, rowCount, 10, 100, 100);
    rowLabel(QStringLiteral("Time:"), 44);
    edTime = makeSpin(this, rowCount, 0, 100, 60);
    rowLabel(QStringLiteral("minutes"), 70);

    controls::TFxLabel* lbReq = MakeLabel(this, ltMain, font, kTextColor, false, QStringLiteral("Request:"));
    lbReq->SetAlign(TAlignLayout::Top);
    lbReq->SetHeight(24);
    docReq = new editor::TFormatEditor(this);
    docReq->SetParent(ltMain);
    docReq->SetAlign(TAlignLayout::Top);
    docReq->SetHeight(90);
    docReq->SetOptions({editor::TEditorOption::eoWithHotspot, editor::TEditorOption::eoAutoStrokeQuote});
    editor::TCharFormat reqFont = editor::TDocumentCharacters::DefaultFormat();
    reqFont.SetFaceName(QStringLiteral("Utopia"));
    reqFont.ftHeight = 14;
    editor::TFormatEditor::SetStyleOf(reqFont, 1, true);
    docReq->SetTypingFormat(reqFont);

    ui::TLayout* bottom = MakeLayout(this, ltMain, TAlignLayout::Bottom);
    bottom->SetHeight(kRowHeight);
    auto mainButton = [&](const QString& text, std::function<void()> click) {
        base::TDexButton* b = MakeButton(this, bottom, text, font, 6, std::move(click));
        b->SetAlign(TAlignLayout::Left);
        b->SetWidth(100);
        b->SetMargins(ui::TBounds(0, 2, 8, 2));
        return b;
    };
    cmdLoad = mainButton(QStringLiteral("  Load"), [this] { cmdLoadClick(); });
    cmdSave = mainButton(QStringLiteral("  Save"), [this] { cmdSaveClick(); });
    cmdClearAll = mainButton(QStringLiteral(" Clear All"), [this] { cmdClearAllClick(); });

    ui::TLayout* body = MakeLayout(this, ltMain, TAlignLayout::Client);
    ui::TLayout* selected = MakeLayout(this, body, TAlignLayout::Left);
    selected->SetWidth(180);
    controls::TFxLabel* lbSelected = MakeLabel(this, selected, font, kTextColor, false, QStringLiteral("Selecteds"));
    lbSelected->SetAlign(TAlignLayout::Top);
    lbSelected->SetHeight(24);
    ItemList = new controls::TQRTListControl(this);
    ItemList->SetParent(selected);
    ItemList->SetAlign(TAlignLayout::Client);
    ItemList->SetFont(font);
    // The number column holds the row's icon (a passage or none), no numbers.
    ItemList->Model().SetShowNumber(true);
    ItemList->Model().AutoNumbering = false;
    ItemList->Model().SetIndent(30);
    ItemList->SetOnChanged([this](ui::TObject*) { ItemListChange(); });
    // The delete button is placed in the list's own coordinates, so it has to be moved again
    // whenever the list's origin changes.
    ItemList->OnOriginChanged = [this](ui::TObject*) { placeDelete(); };
    cmdDelete = MakeButton(this, ItemList, QStringLiteral("×"), font, 4, [this] { cmdDeleteClick(); });
    cmdDelete->SetSize(kDeleteSize, kDeleteSize);
    cmdDelete->SetVisible(false);

    QAExercises = new exercises::TQAExerciseControl(this);
    QAExercises->SetParent(body);
    QAExercises->SetAlign(TAlignLayout::Client);
    QAExercises->SetFont(PageFont(14, false, QStringLiteral("Merriweather")));
    QAExercises->SetAutoColumns(true);
    QAExercises->SetIndent(89);
    QAExercises->SetNumberWidth(50);
    // Shares the client area with the help text below: the help shows first, and refreshView swaps
    // the two on the first choice or load.
    QAExercises->SetVisible(false);
    lbHelp = MakeLabel(this, body, font, kTextColor, true, kQADesignHelp);
    lbHelp->SetAlign(TAlignLayout::Client);
    lbHelp->SetTextAlign(controls::TTextAlign::Center);
    lbHelp->SetVertTextAlign(controls::TTextAlign::Center);

    dexChecks = new base::TDEXImage(this);
    dexIcons = new base::TDEXImage(this);
    // Comes after all the controls exist, because it sets pictures on the buttons, the lists and
    // the exercise view without testing them for null. Opening the first bank comes last, as it
    // needs List and the level buttons.
    loadImages();
    cmdLevelClick(0);
}

TLMQADesignFrm::~TLMQADesignFrm()
{
    // The list draws from the table: it lets go of it before the table goes.
    List->SetODF(nullptr);
}

void TLMQADesignFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    // Without a data module or a resource pack the page stays usable with the colours and captions
    // the constructor gave it.
    if (!pack)
        return;
    FFill = pack->GetBitmap(kEntryQADesignBack);
    FPaper = pack->GetDibObject(kEntryQADesignPaper);
    // An empty paper is dropped, so that a non-null FPaper means there is something to draw, both
    // here and in the paint handler.
    if (FPaper && FPaper->IsEmpty())
        FPaper.reset();
    if (FPaper) {
        FPaper->DefaultCapInsets(kPaperInsetPixels);
        // The plain fill and border give way to the paper, which would otherwise be drawn together
        // with them.
        ltMain->SetFill(Qt::transparent);
        ltMain->SetStroke(Qt::transparent);
    }
    const std::pair<base::TDEXImage*, int> images[] = {{dexChecks, kEntryQADesignChecks},
                                                       {dexIcons, kEntryQADesignIcons}};
    for (const auto& [image, entry] : images) {
        image->DEXBitmap()->LoadFromResource(pack.get(), entry);
        image->SetScale(kPictureScale);
    }
    // Set only when the picture was loaded, so an empty image never replaces what the control uses
    // by itself.
    if (!dexChecks->IsEmpty())
        QAExercises->SetCheckBitmap(dexChecks);
    ItemList->Model().SetIcons(dexIcons);

    // A face of its own: the picture is the whole button (its caption kept when the pack
    // lacks the picture).
    const std::pair<base::TDexButton*, int> faces[] = {
        {cmdA, kEntryQADesignBankA},         {cmdB, kEntryQADesignBankA + 1},       {cmdC, kEntryQADesignBankA + 2},
        {cmdLib, kEntryQADesignLibrary},     {cmdAdd, kEntryQADesignAdd},           {cmdRandom, kEntryQADesignRandom},
        {cmdSequence, kEntryQADesignSequence}};
    for (const auto& [button, entry] : faces) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        if (button->Glyph()->Empty())
            continue;
        button->SetText(QString());
        button->SetFill(false);
        button->SetOutline(false);
        button->SetGlyphScale(kPictureScale);
        button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
        button->SetWidth(button->GlyphWidth());
    }
    // A glyph left of the caption.
    const std::pair<base::TDexButton*, int> glyphs[] = {
        {cmdLoad, kEntryQADesignLoad}, {cmdSave, kEntryQADesignSave}, {cmdClearAll, kEntryQADesignClearAll}};
    // These buttons keep their captions whether or not the glyph loads, so an empty glyph needs no
    // special case here.
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphScale(kPictureScale);
    }
    cmdDelete->Glyph()->LoadFromResource(pack.get(), kEntryQADesignDelete);
    if (!cmdDelete->Glyph()->Empty()) {
        cmdDelete->SetText(QString());
        cmdDelete->SetFill(false);
        cmdDelete->SetOutline(false);
        cmdDelete->SetGlyphScale(kPictureScale);
    }
}

int TLMQADesignFrm::TargetCount() const
{
    return int(edCount->Value());
}

QString TLMQADesignFrm::chooseFile(TQADesignFileKind kind)
{
    // A FileChooser set by the host takes the place of the dialog. Both follow the same contract:
    // an empty path means nothing was chosen.
    return FileChooser ? FileChooser(kind) : qtDialogFile(kind);
}

TLessonRandom& TLMQADesignFrm::random()
{
    // A source set in FRandom takes the place of the shared one, which lets a host control the
    // numbers RandomChoice draws with.
    return FRandom ? *FRandom : LessonRandom();
}

// ---------------------------------------------------------------- the library

bool TLMQADesignFrm::OpenLibrary(const QString& path)
{
    // Archive banks open read-only whatever is asked; the page never writes a library.
    if (!OpenQALibrary(*odfQA, path, true)) {
        showError(services::kCannotOpenDatabase);
        // Refreshed on failure too, so the list follows the state the table was left in instead of
        // keeping its earlier rows on screen.
        List->Refresh();
        return false;
    }
    List->Refresh();
    // Records are numbered from 1, so this selects the first one. SequentialChoice starts from
    // this selection until the learner picks another row.
    List->SetSelIndex(1);
    return true;
}

// The button of the open bank is disabled, since clicking it would only open the same bank again.
// A level of -1, used for the learner's own library, matches none and leaves all three enabled.
void TLMQADesignFrm::setLevelButtons(int level)
{
    cmdA->SetEnabled(level != 0);
    cmdB->SetEnabled(level != 1);
    cmdC->SetEnabled(level != 2);
}

void TLMQADesignFrm::cmdLevelClick(int level)
{
    static const QString* const banks[] = {&kQABankA, &kQABankB, &kQABankC};
    if (level < 0 || level > 2)
        return;
    services::TLMDataObj* dm = services::LMDataObj();
    // Without a data module the folder is empty, and the bank's name is then looked for relative
    // to the current directory.
    const QString folder = dm ? dm->AppAlias->Folder() : QString();
    // The buttons change only after a successful open, so a bank that failed can be clicked again.
    if (OpenLibrary(QDir(folder).filePath(*banks[level])))
        setLevelButtons(level);
}

void TLMQADesignFrm::cmdLibClick()
{
    const QString path = chooseFile(TQADesignFileKind::Library);
    if (path.isEmpty())
        return;
    // The file is checked before the open library is let go, so a wrong pick keeps it.
    database::TODFObj probe;
    probe.SetFilename(path);
    probe.SetActive(true);
    // Whether the file could be opened is read back from Active after the attempt to activate it.
    if (!probe.Active()) {
        showError(services::kCannotOpenDatabase);
        return;
    }
    const bool isLibrary = IsQALibraryTable(probe.ODF());
    // The answer is taken while the probe is open, and the probe is closed before OpenLibrary
    // opens the same file through odfQA.
    probe.SetActive(false);
    if (!isLibrary) {
        showError(kQADesignNotLibrary.arg(QFileInfo(path).fileName()));
        return;
    }
    if (OpenLibrary(path))
        setLevelButtons(-1);
}

// ---------------------------------------------------------------- choosing entries

bool TLMQADesignFrm::addRecord(std::uint32_t recNo)
{
    // A record that can't be read returns false and leaves both FItems and ItemList as they were.
    // There is no test for duplicates: adding a record twice gives two entries.
    const std::optional<TQALibraryEntry> entry = ReadQALibraryEntry(odfQA.get(), recNo);
    if (!entry)
        return false;
    // The item keeps its own name, text and counts, so entries chosen earlier stay when another
    // library is opened, and one design can mix several libraries.
    auto item = std::make_unique<TQADesignItem>();
    item->FName = entry->Name;
    item->FContent = entry->Content;
    item->FPassage = entry->Passage;
    item->FQACount = entry->QACount;
    addRow(*item);
    FItems.push_back(std::move(item));
    return true;
}

void TLMQADesignFrm::addRow(const TQADesignItem& item)
{
    controls::TQRTListItem* row = ItemList->AddItem(item.FName, true);
    // Number is what the list shows as the row's icon, since automatic numbering is off; Data
    // keeps the same value.
    if (row)
        row->Number = row->Data = item.HasPassage() ? kQADesignIconPassage : kQADesignIconQuestions;
}

void TLMQADesignFrm::showRequest(std::uint32_t recNo)
{
    // A request already in the editor is kept. The first entry that brings one fills it in, and
    // later entries never replace that or the learner's own text.
    if (docReq->TextLength() > 0)
        return;
    const std::optional<TQALibraryEntry> entry = ReadQALibraryEntry(odfQA.get(), recNo);
    if (!entry)
        return;
    // The request read with the entry comes first; only when it is empty is ReadQARequest asked
    // for the same record, and if that gives nothing too the editor stays empty.
    const QByteArray block = entry->Request.isEmpty() ? ReadQARequest(odfQA.get(), recNo) : entry->Request;
    if (!block.isEmpty())
        editor::LoadDocumentFromBuffer(block, docReq);
}

void TLMQADesignFrm::cmdAddClick()
{
    if (!odfQA->Active())
        return;
    // Zero stands for "nothing was added", which can't clash with a record, as those are numbered
    // from 1.
    std::uint32_t last = 0;
    // With records 3 to 5 selected, all three are tried in order, and last ends as the highest one
    // that could be read: if 5 fails, the request is taken from 4. A single selection goes through
    // SelIndex instead.
    if (List->SelCount() > 1) {
        for (std::uint32_t r = List->SelStart(); r <= List->SelEnd(); ++r)
            if (addRecord(r))
                last = r;
    } else if (addRecord(List->SelIndex())) {
        last = List->SelIndex();
    }
    if (last)
        showRequest(last);
    refreshView();
}

void TLMQADesignFrm::cmdRandomClick()
{
    // The number in the question is read now, while RandomChoice reads the target again once the
    // learner has agreed.
    confirm(kQADesignConfirmRandom.arg(TargetCount()), [this] { RandomChoice(); });
}

void TLMQADesignFrm::cmdSequenceClick()
{
    confirm(kQADesignConfirmSequence.arg(TargetCount()), [this] { SequentialChoice(); });
}

void TLMQADesignFrm::RandomChoice()
{
    // The earlier choice goes before the library is tested, so a closed library leaves an empty
    // design, not the old one.
    clearItems();
    if (!odfQA->Active()) {
        showError(services::kCannotOpenDatabase);
        refreshView();
        return;
    }
    const int n = int(odfQA->ODF()->Reccount());
    // The target is capped at the number of records: 100 asked of a library with 40 records is
    // drawn as 40.
    const int target = std::min(TargetCount(), n);
    // One slot more than there are records, so that record r has its count at counts[r] and slot 0
    // stays unused. A record that can't be read keeps a count of 0.
    std::vector<int> counts(std::size_t(n) + 1, 0);
    for (int r = 1; r <= n; ++r)
        if (const auto entry = ReadQALibraryEntry(odfQA.get(), std::uint32_t(r)))
            counts[std::size_t(r)] = entry->QACount;
    const std::vector<int> taken = DrawExamRecords(counts, target, TExamDrawKind::WholeEntries, random());
    for (int r : taken)
        addRecord(std::uint32_t(r));
    // The request is offered from the first record drawn, whereas cmdAddClick takes the last one
    // added.
    if (!taken.empty())
        showRequest(std::uint32_t(taken.front()));
    refreshView();
}

void TLMQADesignFrm::SequentialChoice()
{
    clearItems();
    if (!odfQA->Active()) {
        refreshView();
        return;
    }
    const std::uint32_t n = odfQA->ODF()->Reccount();
    const std::uint32_t start = List->SelIndex();
    const int target = TargetCount();
    int total = 0;
    std::uint32_t r = start;
    // Entries are added whole, so the total may pass the target: 4 and then 7 questions give 11
    // for a target of 10. With 10 records of 5 questions, start 8 and target 20, records 8 to 10
    // give 15, and five steps past the end bring the total to 20. The limit of n steps ends the
    // loop even if the records add no questions.
    for (std::uint32_t step = 0; step < n && total < target; ++step, ++r) {
        if (r < 1 || r > n) {
            ++total; // past the last record: nothing added, the step still counts
            continue;
        }
        if (addRecord(r))
            total += FItems.back()->FQACount;
    }
    showRequest(start);
    refreshView();
}

// ---------------------------------------------------------------- the chosen entries

void TLMQADesignFrm::clearItems()
{
    FItems.clear();
    ItemList->Clear();
    // Hidden directly, as there is no row left for the button to stand on.
    cmdDelete->SetVisible(false);
}

void TLMQADesignFrm::cmdDeleteClick()
{
    const int i = ItemList->ItemIndex();
    // With no row chosen the index is negative, and the click does nothing.
    if (i < 0 || i >= int(FItems.size()))
        return;
    // The same index leaves both lists, so the later rows still match their entries. Their QAIndex
    // values are out of date until refreshView, called below, works them out again.
    FItems.erase(FItems.begin() + i);
    ItemList->DeleteItem(i);
    placeDelete();
    refreshView();
}

void TLMQADesignFrm::cmdClearAllClick()
{
    // Only the chosen entries and the questions on show are cleared; the title, the time and the
    // request stay as they are.
    clearItems();
    QAExercises->QAModel().Clear();
    QAExercises->Repaint();
}

void TLMQADesignFrm::refreshView()
{
    lbHelp->SetVisible(false);
    QAExercises->SetVisible(true);
    ItemList->Model().UpdateControl();
    QString text;
    int index = 0;
    // QAIndex is the sum of the counts before an entry: counts of 5, 3 and 4 give 0, 5 and 8. It
    // must be worked out again after each change to FItems, or choosing a row would scroll to
    // another entry's questions.
    for (const auto& item : FItems) {
        // The line break keeps the next entry's text on a line of its own. As it is added even
        // after an empty content, text is empty only when FItems is.
        text += item->FContent + QStringLiteral("\r\n");
        item->QAIndex = index;
        index += item->FQACount;
    }
    // An emptied design shows no questions of entries that are gone.
    if (text.isEmpty())
        QAExercises->QAModel().Clear();
    else
        QAExercises->SetDataText(text);
    QAExercises->Answer();
}

void TLMQADesignFrm::placeDelete()
{
    const int i = ItemList->ItemIndex();
    if (i < 0 || i >= ItemList->Count()) {
        cmdDelete->SetVisible(false);
        return;
    }
    const QRectF r = ItemList->GetItemRect(i);
    // A row that is partly in view counts as visible: one from -10 to 20 still shows the button,
    // while one that ends at 0 doesn't.
    const bool visible = r.bottom() > 0 && r.top() < ItemList->Height();
    cmdDelete->SetVisible(visible);
    // Puts the button 4 units from the right edge and centres it on the row's height. In a list
    // 180 wide, a row 30 high at 60 gets its button at x 180 - 24 - 4 = 152 and y 60 + 3 = 63.
    if (visible)
        cmdDelete->SetPosition(QPointF(ItemList->Width() - kDeleteSize - 4, r.top() + (r.height() - kDeleteSize) / 2));
}

void TLMQADesignFrm::ItemListChange()
{
    placeDelete();
    const int i = ItemList->ItemIndex();
    // Tested against FItems and not the list's own count, because the list can be ahead for a
    // moment: addRecord adds the row before the item, and clearItems and cmdDeleteClick drop the
    // item before the row.
    if (i < 0 || i >= int(FItems.size()))
        return;
    const TQADesignItem& item = *FItems[std::size_t(i)];
    QAExercises->QAModel().ScrollToQuestion(item.QAIndex);
    // The range includes its last question: an entry that starts at 5 and has 3 questions selects
    // 5 to 7.
    QAExercises->QAModel().SetSelectRange(item.QAIndex, item.QAIndex + int(item.FQACount) - 1);
}

// ---------------------------------------------------------------- files

void TLMQADesignFrm::cmdSaveClick()
{
    // An empty design is turned away before a file name is asked for. SaveDesign doesn't repeat
    // this test, so a direct caller has to make it.
    if (FItems.empty()) {
        AppMessageDialog(kQADesignEmpty, TMsgDlgType::mtWarning, services::mbOK);
        return;
    }
    const QString path = chooseFile(TQADesignFileKind::SaveDesign);
    if (!path.isEmpty())
        SaveDesign(path);
}

bool TLMQADesignFrm::SaveDesign(const QString& fileName)
{
    TQADesignHeader header;
    header.SetTitle(edTitle->Text());
    header.qatTime = std::uint16_t(edTime->Value());
    // The request is compressed and its size settled before any writing, so one that is too large
    // leaves the target file untouched. An empty editor skips the step, and the header then
    // carries no request.
    if (docReq->TextLength() > 0 && !header.SetRequest(editor::CompressEditorDocument(docReq))) {
        showError(kQARequestTooLarge);
        return false;
    }
    if (!WriteExamDesignFile(FItems, header, fileName)) {
        showError(kQADesignNotSaved);
        return false;
    }
    return true;
}

void TLMQADesignFrm::cmdLoadClick()
{
    const QString path = chooseFile(TQADesignFileKind::OpenDesign);
    if (!path.isEmpty())
        LoadDesign(path);
}

bool TLMQADesignFrm::LoadDesign(const QString& fileName)
{
    // Read aside first: a file that is no design leaves the learner's design on the page.
    TQADesignItems items;
    TQADesignHeader header;
    if (!ReadExamDesignFile(items, header, fileName)) {
        showError(kQANotDesignFile.arg(QFileInfo(fileName).fileName()));
        return false;
    }
    // Comes after the read has succeeded but before the items are moved in, since it empties
    // FItems.
    cmdClearAllClick();
    FItems = std::move(items);
    edTitle->SetText(header.Title());
    edTime->SetValue(header.qatTime);
    // Here the file decides, unlike in showRequest: a design without a request clears whatever the
    // editor held.
    if (header.qatRequest.isEmpty())
        docReq->Clear();
    else
        editor::LoadDocumentFromBuffer(header.qatRequest, docReq);
    // Rows are added in the order of FItems, which keeps row and item indexes equal; refreshView
    // then sets each QAIndex.
    for (const auto& item : FItems)
        addRow(*item);
    refreshView();
    return true;
}

// ---------------------------------------------------------------- layout

void TLMQADesignFrm::Resize()
{
    services::TLMChildFrm::Resize();
    const float left = panLeft->Width();
    const float space = Width() - left;
    // The main area takes the space right of the panel less 32 units, held between 600 and 850. A
    // page 1240 wide leaves 1000, so the area is 850 wide and centred at x 240 + 75 = 315. A page
    // 800 wide leaves 560, so the area keeps its 600, starts at x 256 and runs past the right
    // edge.
    const float t = std::clamp(space - 32, kMinMainWidth, kMaxMainWidth);
    const float x = space > t ? left + (space - t) / 2 : left + 16;
    // The height is held at zero or more, as a page lower than 32 units would otherwise give a
    // negative one.
    ltMain->SetBounds(x, 16, t, std::max(0.0f, Height() - 32));
}

} // namespace lumora::lessons
