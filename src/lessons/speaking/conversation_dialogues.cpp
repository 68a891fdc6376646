/*
 * Fills the dialogues page from two tables: the chapter table names the dialogues, and the
 * dialogue table holds their documents and sounds. LoadDialogs builds the buttons, and
 * ChooseDialog and loadDialog then fill the page for one of them. After that the sound set's
 * callbacks drive the highlight, the lit speaker and the Play and Stop buttons. The steps share
 * one dialogue table object, which each opens through openDialogs and closes when done. The sound
 * set is lent to the practice page, so takeBackSound has to run before this page follows it again.
 * When the dialogue table does not open, a download view takes the page's place, and the end of a
 * download loads the remembered chapter again.
 */
#include "lessons/speaking/conversation_dialogues.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/download_job.h"
#include "lessons/common/pack_entry.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/plain_name.h"
#include "lessons/speaking/conversation_practice.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/key_sentences_page.h"
#include "lessons/speaking/page_parts.h"
#include "lessons/speaking/role_play_view.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/busy_indicator.h"
#include "editor/memo_tool.h"
#include "editor/document_view.h"
#include "editor/model/hyperlinks.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <QFile>
#include <QPainter>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;
using ui::TObject;

namespace {

// Stored pixels per layout unit. Images, glyphs and the paper share it, so a picture 88 pixels
// wide shows 44 units wide.
constexpr float kPictureScale = 2;
constexpr float kPaperWidth = 368;
constexpr float kButtonSize = 44;
constexpr float kButtonPitch = 50;
// Used twice, as the top margin of layoutWDYT and as the amount layoutDocsResize takes off the
// available height. The two must stay equal or the split is computed for the wrong height.
constexpr float kWDYTTopMargin = 50;
// Opacity of a character who is not speaking; lineStarted raises the speaker to 1.
constexpr float kIdleOpacity = 0.3f;
constexpr std::uint32_t kScriptHighlight = 16752896;

editor::TDocumentView* makeDoc(ui::TComponent* owner, ui::TControl* parent, TAlignLayout align)
{
    auto* doc = new editor::TDocumentView(owner);
    doc->SetParent(parent);
    doc->SetAlign(align);
    doc->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    // The handler is stored in the view it captures, so the raw pointer does not outlive its
    // target.
    doc->OnRecolor = [doc](TObject*) { ScaleViewFormats(*doc); };
    return doc;
}

base::TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text,
                             std::function<void()> click)
{
    base::TDexButton* button =
        MakeButton(owner, parent, text, PageFont(20, false, QStringLiteral("MyriadProCond")), 0, std::move(click));
    button->Colors().SetTextNormal(0x5C3A1E);
    button->SetCursor(ui::TCursor::HandPoint);
    return button;
}

controls::TFxLabel* makeLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text)
{
    auto* label = MakePageLabel(owner, parent, 15, false, 0x5C3A1E, text);
    label->SetTextAlign(controls::TTextAlign::Center);
    return label;
}

base::TDexPicture* makePicture(ui::TComponent* owner, ui::TControl* parent, base::TDEXImage* images)
{
    base::TDexPicture* picture = MakePicture(owner, parent, images);
    picture->SetStretch(true);
    return picture;
}

// The result is never null: a picture that gives no DEX data yields an empty object. The pixels
// are copied because the bitmap they are read into ends with this function.
std::unique_ptr<base::TDibObject> loadDib(const base::TQRTResourceFile* pack, int entry)
{
    base::TDEXBitmap bitmap;
    bitmap.LoadFromResource(pack, entry);
    auto dib = std::make_unique<base::TDibObject>(true);
    if (bitmap.DEX())
        dib->CopyFrom(*bitmap.DEX());
    return dib;
}

} // namespace

// Commas become line breaks first, so one split handles both separators; the inner split then
// catches a bare LF. With 8 records, "3, 5" followed by a line "x" and a line "9" gives 3 and 5:
// "x" is no number and 9 is out of range. Empty pieces fail toInt and drop out. Order and
// duplicates are kept, so a number listed twice gives two buttons.
std::vector<int> ChapterDialogRecords(const QString& text, int recordCount)
{
    std::vector<int> records;
    QString lines = text;
    lines.replace(u',', QStringLiteral("\r\n"));
    for (const QString& line : lines.split(QStringLiteral("\r\n"))) {
        for (const QString& part : line.split(u'\n')) {
            bool ok = false;
            const int n = part.trimmed().toInt(&ok);
            if (ok && n >= 1 && n <= recordCount)
                records.push_back(n);
        }
    }
    return records;
}

QString DialogButtonCaption(const QString& code)
{
    return code.size() >= 3 ? QString(code.at(2)) : QString();
}

// Counts a full pitch for each button, including the gap after the last one. For a width of 328
// and 3 buttons the row starts at (328 - 150) / 2 = 89, and the buttons stand at 89, 139 and 189.
float FirstDialogButtonX(float selectorWidth, int count)
{
    return (selectorWidth - kButtonPitch * float(count)) / 2;
}

// The 36 is the height of the heading picture above the "What do you think?" document. With avail
// 400, explanation 250 and heading 36, h is 286. If the other document needs 100, then 286 + 100 +
// 36 = 422 exceeds 400 and h is cut to 200; if it needs 50, the sum is 372 and h stays 286. An
// explanation that takes no more than half is never cut.
float ExplainAreaHeight(float avail, float explainHeight, float headingHeight, float wdytHeight)
{
    float h = explainHeight + headingHeight;
    if (h > avail / 2 && h + wdytHeight + 36 > avail)
        h = avail / 2;
    return h;
}

// The callbacks hold a plain pointer to the frame, so they may be called only while the frame
// lives.
TConvDialogsPage MakeConvDialogsPage(ui::TComponent* owner)
{
    auto* dialogs = new TLMConvDialogFrm(owner);
    TConvDialogsPage page;
    page.Frame = dialogs;
    page.LoadChapter = [dialogs](database::TODFObj* chapters, int chapter) { dialogs->LoadDialogs(chapters, chapter); };
    page.HideDialog = [dialogs] { dialogs->HideDialog(); };
    // The practice page belongs to the dialogues page, whose sound set and script it uses.
    page.CreatePracticer = [dialogs](ui::TComponent*) {
        TLMConvPracticeFrm* practice = dialogs->CreatePracticer();
        TConvPracticePage shown;
        shown.Frame = practice;
        shown.PreparePractice = [practice](const QString& dialog) { practice->PreparePractice(dialog); };
        shown.ClosePractice = [practice](bool notify) { practice->ClosePractice(notify); };
        return shown;
    };
    page.DialogName = [dialogs] { return dialogs->DialogName; };
    // Adapts a callback without arguments to the notify event, whose sender is dropped.
    page.SetOnPractice = [dialogs](std::function<void()> onPractice) {
        dialogs->OnPractice = [onPractice = std::move(onPractice)](TObject*) { onPractice(); };
    };
    return page;
}

TLMConvDialogFrm::TLMConvDialogFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetHitTest(true);
    // Serves two purposes: it is the context of the internet check, and as the Qt parent of
    // odfDialogs it deletes that table object when the page goes.
    FCheckContext = std::make_unique<QObject>();
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    dexChars = new base::TDEXImage(this);
    dexWDYT = new base::TDEXImage(this);
    dexNotes = new base::TDEXImage(this);
    dexButtons = new base::TDEXImage(this);
    odfDialogs = new database::TODFObj();
    odfDialogs->setParent(FCheckContext.get());
    odfDialogs->SetFilename(QLatin1String(kConvDialogTable));

    docRequest = makeDoc(this, this, TAlignLayout::Top);
    docRequest->SetOpacity(0.85f);
    docRequest->SetHeight(40);
    // Replaces the font handler makeDoc has just set, so the request has its own fixed face,
    // height and colour instead of the substituted document font.
    docRequest->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        f.ftFaceName = QStringLiteral("Arial");
        f.ftHeight = 14;
        f.ftColor = 0x93571D;
    };

    layoutContent = MakeLayout(this, this, TAlignLayout::Client);
    layoutPaper = MakeLayout(this, layoutContent, TAlignLayout::Left);
    layoutPaper->SetWidth(kPaperWidth);
    layoutPaper->SetPadding(ui::TBounds(20, 8, 20, 24));
    layoutPaper->OnPainting = [this](TObject*, QPainter& canvas, const QRectF&) { paintPaper(canvas); };
    layoutSelector = MakeLayout(this, layoutPaper, TAlignLayout::Top);
    layoutSelector->SetHeight(176);
    for (int i = 0; i < 3; ++i) {
        CharPic[i] = makePicture(this, layoutSelector, dexChars);
        CharPic[i]->SetBounds(46 + 100.0f * float(i) - 20, 68, 100, 100);
        CharPic[i]->SetOpacity(kIdleOpacity);
    }
    // The third speaker stands at the right and faces the others.
    CharPic[2]->SetFlipX(true);
    layoutButtons = MakeLayout(this, layoutPaper, TAlignLayout::Bottom);
    layoutButtons->SetHeight(52);
    cmdPlay = makeButton(this, layoutButtons, QString(), [this] { cmdPlayClick(); });
    cmdPlay->SetBounds(0, 4, 44, 44);
    cmdStop = makeButton(this, layoutButtons, QString(), [this] { cmdStopClick(); });
    cmdStop->SetBounds(48, 4, 44, 44);
    cmdStop->SetEnabled(false);
    cmdPractice = makeButton(this, layoutButtons, QStringLiteral(" Practice this dialogue"), [this] { cmdPracticeClick(); });
    cmdPractice->SetBounds(104, 4, 220, 44);
    docDialog = makeDoc(this, layoutPaper, TAlignLayout::Client);
    docDialog->SetHighlightStyle(editor::htBar);
    docDialog->SetHighlightColor(kScriptHighlight);
    // A link's data is the line number from 1; docDialogHyperLink turns it into an index.
    docDialog->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info)
            docDialogHyperLink(info->ikData);
    };
    ConnectScriptWords(*docDialog);

    layoutDocs = MakeLayout(this, layoutContent, TAlignLayout::Client);
    layoutDocs->SetMargins(ui::TBounds(16, 0, 0, 0));
    layoutDocs->OnResize = [this](TObject*) { layoutDocsResize(); };
    layoutExplain = MakeLayout(this, layoutDocs, TAlignLayout::Bottom);
    picNotes = makePicture(this, layoutExplain, dexNotes);
    picNotes->SetAlign(TAlignLayout::Top);
    picNotes->SetHeight(36);
    docExplain = makeDoc(this, layoutExplain, TAlignLayout::Client);
    layoutWDYT = MakeLayout(this, layoutDocs, TAlignLayout::Client);
    layoutWDYT->SetMargins(ui::TBounds(0, kWDYTTopMargin, 0, 0));
    picWDYT = makePicture(this, layoutWDYT, dexWDYT);
    picWDYT->SetAlign(TAlignLayout::Top);
    picWDYT->SetHeight(36);
    docWDYT = makeDoc(this, layoutWDYT, TAlignLayout::Client);

    ltDownload = MakeLayout(this, this, TAlignLayout::Client);
    ltDownload->SetVisible(false);
    lbNeedDownload = makeLabel(this, ltDownload, kConvNeedDownload);
    cmdDownload = makeButton(this, ltDownload, QStringLiteral("DOWNLOAD"), [this] { cmdDownloadClick(); });
    cmdDownload->SetFill(true);
    cmdDownload->SetXRadius(6);
    cmdDownload->SetYRadius(6);
    cmdDownload->Colors().SetBackColor(0x7A5C1E);
    cmdDownload->Colors().SetTextNormal(0xFFFFFF);
    cmdDownload->Colors().SetTextHot(0xFFFFFF);
    ltDownloading = MakeLayout(this, ltDownload, TAlignLayout::None);
    ltDownloading->SetVisible(false);
    aniDownload = new editor::TAniIndicator(this);
    aniDownload->SetParent(ltDownloading);
    aniDownload->SetBounds(0, 0, 32, 32);
    lbDownloading = makeLabel(this, ltDownloading, kConvDownloading);
    pbDownload = new ui::TRectangle(this);
    pbDownload->SetParent(ltDownloading);
    pbDownload->SetFill(QColor(0xE0, 0xD6, 0xC0));
    pbDownload->SetStroke(Qt::transparent);
    pbDownloadBar = new ui::TRectangle(this);
    pbDownloadBar->SetParent(pbDownload);
    pbDownloadBar->SetFill(QColor(0x1E, 0x5C, 0x7A));
    pbDownloadBar->SetStroke(Qt::transparent);

    SampleDialog = new TDialogSounds(this);
    // Called here as well as after a practice, so the OnPlay and OnStop handlers are defined in
    // one place.
    takeBackSound();
    SampleDialog->OnNotify = [this](TObject*, const TDialogSoundInfo& info) { lineStarted(info); };
    // Practising needs recording, so without it the button is not offered.
    cmdPractice->SetVisible(SampleDialog->RecordingAvailable());

    if (services::TLMDataObj* dm = services::LMDataObj()) {
        const auto pack = dm->OpenResourceFile();
        FPaperTop = loadDib(pack.get(), kEntryPaperTop);
        FPaperMiddle = loadDib(pack.get(), kEntryPaperMiddle);
        FPaperBottom = loadDib(pack.get(), kEntryPaperBottom);
        // The pictures were given these image objects earlier in the constructor; loading fills
        // the same objects in place.
        const std::pair<base::TDEXImage*, int> images[] = {
            {dexChars, kEntryConvChars}, {dexWDYT, kEntryWDYT}, {dexNotes, kEntryNotes}, {dexButtons, kEntryDialogButton}};
        for (const auto& [image, entry] : images) {
            image->DEXBitmap()->LoadFromResource(pack.get(), entry);
            image->SetScale(kPictureScale);
        }
        const std::pair<base::TDexButton*, int> glyphs[] = {
            {cmdPractice, kEntryStartPractice}, {cmdPlay, kEntryConvPlay}, {cmdStop, kEntryConvStop}};
        for (const auto& [button, entry] : glyphs) {
            button->Glyph()->LoadFromResource(pack.get(), entry);
            button->SetGlyphScale(kPictureScale);
        }
        // The templates are loaded through a reference to the pack, so they need the null check
        // that the pointer calls above do not make.
        if (pack) {
            docDialog->LoadTemplateFromResource(*pack, kEntryScriptTemplate);
            docWDYT->LoadTemplateFromResource(*pack, kEntryScriptTemplate);
        }
    }
    // Without a data module the three paper parts are still null here. Empty objects take their
    // place because paintPaper dereferences them and tests only IsEmpty.
    for (auto* dib : {&FPaperTop, &FPaperMiddle, &FPaperBottom})
        if (!*dib)
            *dib = std::make_unique<base::TDibObject>(true);
    OnResize = [this](TObject*) { arrange(); };
    // Chooses between the content and the download view before the first layout.
    checkData();
    arrange();
}

TLMConvDialogFrm::~TLMConvDialogFrm()
{
    // The practice page holds the set and the script: it goes before them.
    delete FPracticer.Get();
    FPracticer = nullptr;
    FMainData = nullptr;
    // The set's players report into this page: they stop before the controls go.
    if (SampleDialog) {
        SampleDialog->OnNotify = nullptr;
        SampleDialog->OnPlay = nullptr;
        SampleDialog->OnStop = nullptr;
        SampleDialog->Stop();
    }
}

// On true the table is left open and the caller has to close it. A file in the Data folder that
// exists but does not open does not end the search: the copy in the program data is tried next.
// Closing first matters because the alias may change between calls.
bool TLMConvDialogFrm::openDialogs()
{
    odfDialogs->SetActive(false);
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return false;
    // The download unpacks into the Data folder; a copy shipped with the program data serves
    // when none has been downloaded.
    for (base::TPathAlias* alias : {dm->DataAlias, dm->AppAlias}) {
        if (!alias || !QFile::exists(JoinPlainName(alias->Folder(), QLatin1String(kConvDialogTable))))
            continue;
        odfDialogs->SetAlias(alias);
        odfDialogs->SetActive(true);
        if (odfDialogs->Active())
            return true;
    }
    return false;
}

// Opens the table only to learn whether it can be opened, then closes it again. The request and
// the content show together; the download view shows exactly when they do not.
bool TLMConvDialogFrm::checkData()
{
    FDataAvailable = openDialogs();
    odfDialogs->SetActive(false);
    layoutContent->SetVisible(FDataAvailable);
    ltDownload->SetVisible(!FDataAvailable);
    docRequest->SetVisible(FDataAvailable);
    return FDataAvailable;
}

void TLMConvDialogFrm::LoadDialogs(database::TODFObj* chapters, int n)
{
    // The chapter and its table are remembered before anything can fail. When the dialogue table
    // is missing, downloadEnded uses them to load this chapter later.
    FCurrentChapter = n;
    FMainData = chapters;
    if (!chapters || !chapters->Active() || !openDialogs())
        return;
    editor::LoadDocumentFromMemo(chapters, 0, docRequest, QStringLiteral("DlgQuest"));
    // The height follows the loaded text, with 8 units to spare, so this has to come after the
    // load.
    docRequest->SetHeight(float(docRequest->DocumentHeight()) + 8);

    freeButtons();
    database::TODFFile* table = odfDialogs->ODF();
    // The text comes from the chapter table's current record, which is why the caller must already
    // have moved it to chapter n. The upper limit is the dialogue table's count, since the numbers
    // point there.
    const std::vector<int> records =
        ChapterDialogRecords(chapters->ODF()->StringValue(QStringLiteral("Dialogs")), int(table->Reccount()));
    float x = FirstDialogButtonX(layoutSelector->Width(), int(records.size()));
    for (int record : records) {
        table->Go(std::uint32_t(record));
        auto* button = new base::TDexButton(this);
        button->SetParent(layoutSelector);
        // The picture is the button's face, the caption drawn over it.
        button->SetGlyph(dexButtons->DEXBitmap());
        button->SetGlyphScale(kPictureScale);
        button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
        button->SetUseDibFont(true);
        button->SetBounds(x, 12, kButtonSize, kButtonSize);
        button->SetText(DialogButtonCaption(table->StringValue(QStringLiteral("Code"))));
        base::TCanvasFont font;
        font.Family = QStringLiteral("Seravek");
        font.Size = 14;
        button->SetFont(font);
        button->Colors().SetTextNormal(0xAA5C00);
        button->Colors().SetTextHot(0xFFFFFF);
        button->Colors().SetTextPressed(0xFFFFFF);
        button->Colors().SetTextDisabled(0xFFFFFF);
        // The tag carries the record number to ChooseDialog, so the table need not stay open
        // behind the buttons.
        button->Tag = record;
        button->SetCursor(ui::TCursor::HandPoint);
        button->OnClick = [this, button](TObject*) { ChooseDialog(button); };
        DialogButtons.push_back(button);
        x += kButtonPitch;
    }
    // The pointer in table is finished with here; loadDialog opens the table again for itself.
    odfDialogs->SetActive(false);
    if (!DialogButtons.empty())
        ChooseDialog(DialogButtons.front());
}

void TLMConvDialogFrm::freeButtons()
{
    // Released rather than deleted: a button may be inside its own click.
    for (base::TDexButton* button : DialogButtons) {
        // A released button may exist a little longer, so it is hidden at once and does not show
        // among the new ones.
        button->SetVisible(false);
        button->Release();
    }
    DialogButtons.clear();
}

void TLMConvDialogFrm::ChooseDialog(base::TDexButton* button)
{
    if (!button)
        return;
    // The chosen button is disabled and the others enabled: this marks the choice and keeps a
    // second click from loading the same dialogue again.
    for (base::TDexButton* b : DialogButtons)
        b->SetEnabled(b != button);
    DialogName = button->Text();
    loadDialog(int(button->Tag));
}

// Opens the table, copies the dialogue's documents and sounds into the page's controls and closes
// the table on every path after a successful open.
void TLMConvDialogFrm::loadDialog(int record)
{
    if (!openDialogs()) {
        services::AppMessageDialog(services::kCannotOpenDatabase, services::TMsgDlgType::mtError, services::mbOK);
        return;
    }
    database::TODFFile* table = odfDialogs->ODF();
    // The table has been reopened since the buttons were made and may now be another copy with
    // fewer records, so the number is checked again before Go.
    if (record < 1 || std::uint32_t(record) > table->Reccount()) {
        odfDialogs->SetActive(false);
        return;
    }
    table->Go(std::uint32_t(record));
    editor::LoadDocumentFromMemo(odfDialogs, std::uint32_t(record), docDialog, QStringLiteral("Dialog"));
    editor::LoadDocumentFromMemo(odfDialogs, std::uint32_t(record), docWDYT, QStringLiteral("WDYT"));
    // An explanation counts only when its memo loaded and holds text. The flag decides in
    // layoutDocsResize how the right side is divided, so it must be set before that call.
    FHasExplain = editor::LoadDocumentFromMemo(odfDialogs, std::uint32_t(record), docExplain,
                                               QStringLiteral("Explain")) == editor::TDocumentLoad::Loaded
                  && docExplain->TextLength() > 0;
    if (!FHasExplain)
        docExplain->Clear();

    // Playback of the previous dialogue ends before its sounds are replaced.
    SampleDialog->Stop();
    const std::optional<QByteArray> sounds = table->ReadFromMemo(QStringLiteral("Sounds"));
    // A missing or unreadable sound block clears the set, so the previous dialogue's lines cannot
    // play under the new script. The count then leaves Play disabled.
    if (!sounds || !SampleDialog->LoadFromMemory(*sounds))
        SampleDialog->Clear();
    // Each picture shows the frame of a role's number; a line of no role (number 0) has no
    // face to show.
    const int roles = SampleDialog->RoleCount();
    // Role numbers start at 1 and frames at 0, so role number 3 shows frame 2. Number 0, or a role
    // the dialogue does not have, gives -1: the index is held at 0 and the picture is hidden.
    const auto show = [this, roles](base::TDexPicture* picture, int role) {
        const int frame = role < roles ? SampleDialog->GetRoleData(role) - 1 : -1;
        picture->SetFrameIndex(std::max(0, frame));
        picture->SetVisible(frame >= 0);
    };
    show(CharPic[0], 0);
    // Two speakers take the outer places, where the flipped third picture faces the first. With a
    // single role the call for role 1 finds none and hides that picture too.
    if (roles < 3) {
        CharPic[1]->SetVisible(false);
        show(CharPic[2], 1);
    } else {
        show(CharPic[1], 1);
        show(CharPic[2], 2);
    }
    for (base::TDexPicture* picture : CharPic)
        picture->SetOpacity(kIdleOpacity);
    odfDialogs->SetActive(false);
    cmdPlay->SetEnabled(SampleDialog->Count() > 0);
    cmdStop->SetEnabled(false);
    // The division depends on the heights of both documents just loaded, and no resize event need
    // follow a load.
    layoutDocsResize();
}

void TLMConvDialogFrm::layoutDocsResize()
{
    const float avail = layoutDocs->Height() - kWDYTTopMargin;
    if (FHasExplain) {
        layoutExplain->SetHeight(ExplainAreaHeight(avail, float(docExplain->DocumentHeight()), picNotes->Height(),
                                                   float(docWDYT->DocumentHeight())));
        picNotes->SetVisible(true);
        docExplain->SetVisible(true);
    } else {
        picNotes->SetVisible(false);
        docExplain->SetVisible(false);
        // Without an explanation the area keeps an empty strip of 36 + 16 = 52 units under the
        // other document.
        layoutExplain->SetHeight(picNotes->Height() + 16);
    }
}

// The handlers are taken back before Stop, so a stop reported by the set reaches this page's
// buttons and not the practice page.
void TLMConvDialogFrm::HideDialog()
{
    takeBackSound();
    SampleDialog->Stop();
    SetVisible(false);
}

// Each call makes a new page, and FPracticer refers to the latest one. The page borrows the
// characters, script and sound set, which is why the destructor deletes it first.
TLMConvPracticeFrm* TLMConvDialogFrm::CreatePracticer()
{
    auto* practice = new TLMConvPracticeFrm(this);
    practice->SetChars(dexChars);
    practice->Document = docDialog;
    practice->Dialog = SampleDialog;
    // Closing the practice returns the set's handlers as well as the view; otherwise Play and Stop
    // here would no longer follow the sound.
    practice->FOnClosed = [this](TObject*) {
        SetVisible(true);
        takeBackSound();
    };
    FPracticer = practice;
    return practice;
}

// OnPlay and OnStop hold one handler each, so setting them here displaces whatever the practice
// page put there. OnNotify is not touched.
void TLMConvDialogFrm::takeBackSound()
{
    SampleDialog->OnPlay = [this](TObject*) { soundPlaying(); };
    SampleDialog->OnStop = [this](TObject*) { soundStopped(); };
}

void TLMConvDialogFrm::soundPlaying()
{
    cmdPlay->SetEnabled(false);
    cmdStop->SetEnabled(true);
}

// Returns the page to rest: the buttons, the script highlight and the lit speaker are reset
// together.
void TLMConvDialogFrm::soundStopped()
{
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    docDialog->SetHighlight(0, 0, false);
    for (base::TDexPicture* picture : CharPic)
        picture->SetOpacity(kIdleOpacity);
}

void TLMConvDialogFrm::lineStarted(const TDialogSoundInfo& info)
{
    // The range is tested against the loaded script first because it comes from the sound data.
    // The highlight takes start and end, not length: start 120 with length 30 gives 120 to 150.
    // The start is widened to 64 bits so that the sum does not wrap.
    if (info.dsiTitleLen != 0 && ScriptRangeInside(*docDialog, info.dsiTitleStart, info.dsiTitleLen))
        docDialog->SetHighlight(info.dsiTitleStart, std::int64_t(info.dsiTitleStart) + info.dsiTitleLen, true);
    // Undoes the shift made in loadDialog: speaker 3 matches the picture on frame 2. The
    // visibility test is needed because a hidden picture may sit on frame 0 and would otherwise
    // match speaker 1.
    for (base::TDexPicture* picture : CharPic)
        picture->SetOpacity(picture->Visible() && int(info.dsiID) == picture->FrameIndex() + 1 ? 1.0f : kIdleOpacity);
}

// Sets no button itself; soundPlaying does that when the set reports that it plays.
void TLMConvDialogFrm::cmdPlayClick()
{
    SampleDialog->Play();
}

void TLMConvDialogFrm::cmdStopClick()
{
    SampleDialog->Stop();
}

void TLMConvDialogFrm::docDialogHyperLink(int data)
{
    if (data < 1)
        return;
    // Whatever is playing stops first, so the chosen line does not sound over it.
    SampleDialog->Stop();
    SampleDialog->PlayItemOfIndex(data - 1);
    // The buttons are set from the actual state, so a line that does not start leaves Play enabled
    // and Stop disabled.
    cmdPlay->SetEnabled(!SampleDialog->Playing());
    cmdStop->SetEnabled(SampleDialog->Playing());
}

void TLMConvDialogFrm::cmdPracticeClick()
{
    // The set is silent before the practice page takes it over.
    SampleDialog->Stop();
    if (OnPractice)
        OnPractice(this);
}

// ---------------------------------------------------------------- the pack

void TLMConvDialogFrm::cmdDownloadClick()
{
    // FChecking covers the time in which the internet check has not answered, FDownload the time
    // after a job has started. Both are needed to keep repeated clicks from starting two
    // downloads.
    if (FDownload || FChecking)
        return;
    services::TLMDataObj* dm = services::LMDataObj();
    if (dm && !dm->CheckAvailableSpaces(7))
        return;
    CheckInternetThen(InternetCheck, FChecking, FLife, kConvNoInternet, [this] { startDownload(); });
}

void TLMConvDialogFrm::startDownload()
{
    // The check may answer later than the click, so the data module and the running job are looked
    // at again here.
    services::TLMDataObj* dm = services::LMDataObj();
    if (FDownload || !dm)
        return;
    const QString folder = dm->DataAlias->Folder();
    TDownloadJob* job = StartPageDownload(
        this, StallTimeoutMs, services::ServerURL(QLatin1String(kConvDialogPack)), folder,
        QLatin1String(kConvDialogPack), kConvCannotCreate,
        [this](float part) {
            // The reported part is held to 0..1 so the bar stays inside its track: 0.25 of a 400
            // unit track is 100 units.
            pbDownloadBar->SetBounds(0, 0, pbDownload->Width() * std::clamp(part, 0.0f, 1.0f), pbDownload->Height());
        },
        [this](bool success) { downloadEnded(success); },
        [folder, freeSpace = dm->FreeSpace](TDownloadJob& pack) {
            // The archive counts as downloaded only when its first entry has become the dialogue
            // table and opens as one; the entry's own name is never used.
            pack.PackCheck = [folder, freeSpace](const QString& zip) {
                // An empty problem text means the table opens.
                const auto opens = [](const QString& file) { return services::ProgramTableProblem(file).isEmpty(); };
                return ExtractCheckedFirstEntry(zip, folder, QLatin1String(kConvDialogTable), opens, freeSpace).Success;
            };
        });
    // Without a job the view has not changed yet, so the download button is still there for
    // another try.
    if (!job)
        return;
    FDownload = job;
    cmdDownload->SetVisible(false);
    pbDownloadBar->SetBounds(0, 0, 0, pbDownload->Height());
    ltDownloading->SetVisible(true);
    aniDownload->SetEnabled(true);
}

// Runs after success and failure alike. The controls are reset first, then the archive is removed,
// and the data is checked last.
void TLMConvDialogFrm::downloadEnded(bool success)
{
    // The job is still inside its own end: it goes from the event loop.
    if (FDownload)
        FDownload->Release();
    FDownload = nullptr;
    aniDownload->SetEnabled(false);
    ltDownloading->SetVisible(false);
    cmdDownload->SetVisible(true);
    // The archive has given up its table; it is not kept.
    if (services::TLMDataObj* dm = services::LMDataObj())
        QFile::remove(JoinPlainName(dm->DataAlias->Folder(), QLatin1String(kConvDialogPack)));
    if (!success)
        services::AppMessageDialog(kConvDownloadFailed, services::TMsgDlgType::mtError, services::mbOK);
    // Checked even after a failure, since an earlier or shipped table may open. FMainData turns
    // null by itself if the chapter table has been deleted, and chapter 0 means that none was
    // chosen yet.
    if (checkData() && FMainData && FCurrentChapter > 0) {
        database::TODFObj* chapters = FMainData;
        // The chapter table may have been closed during the download. It is opened for the reload
        // and put back to the state it was found in.
        const bool wasOpen = chapters->Active();
        chapters->SetActive(true);
        if (chapters->Active() && std::uint32_t(FCurrentChapter) <= chapters->ODF()->Reccount()) {
            // LoadDialogs reads the current record and does not move to n itself, so the move
            // comes first.
            chapters->ODF()->Go(std::uint32_t(FCurrentChapter));
            LoadDialogs(chapters, FCurrentChapter);
        }
        if (!wasOpen)
            chapters->SetActive(false);
    }
    // Sent whether or not the download succeeded; a listener learns the result from DataAvailable.
    if (OnDataChanged)
        OnDataChanged(this);
}

// ---------------------------------------------------------------- layout and paper

void TLMConvDialogFrm::arrange()
{
    // The download view is placed by hand around the centre. In a page of 800 by 600 the label is
    // at (160, 210), the button at (310, 270) and the progress group at (160, 330). Inside that
    // group of 480 units, 224 centres the 32 unit indicator and 40 the 400 unit bar. The max calls
    // keep positions from going negative on a small page.
    const float w = Width(), h = Height();
    lbNeedDownload->SetBounds(std::max(0.0f, (w - 480) / 2), std::max(0.0f, h / 2 - 90), 480, 48);
    cmdDownload->SetBounds((w - 180) / 2, std::max(0.0f, h / 2 - 30), 180, 44);
    ltDownloading->SetBounds(std::max(0.0f, (w - 480) / 2), std::max(0.0f, h / 2 + 30), 480, 90);
    aniDownload->SetBounds(224, 0, 32, 32);
    lbDownloading->SetBounds(0, 36, 480, 24);
    pbDownload->SetBounds(40, 66, 400, 8);
    layoutDocsResize();
}

// Draws the top once, repeats the middle downwards and sets the bottom against the lower edge.
// With h 590 and parts 100, 60 and 80 high, end is 510: copies start at 100, 160 and so on to 460,
// and the last has 50 units left, so 100 pixel rows are taken from the image.
void TLMConvDialogFrm::paintPaper(QPainter& canvas)
{
    // The pictures are stored at two pixels a unit.
    const auto size = [](const base::TDibObject& dib) {
        return QSizeF(dib.Width() / kPictureScale, dib.Height() / kPictureScale);
    };
    const float h = layoutPaper->Height();
    const QSizeF top = size(*FPaperTop), middle = size(*FPaperMiddle), bottom = size(*FPaperBottom);
    if (!FPaperTop->IsEmpty())
        canvas.drawImage(QRectF(QPointF(0, 0), top), FPaperTop->Image());
    const double end = h - bottom.height();
    // The height test is what lets the loop end, since y grows by that height. On a sheet too
    // short for a middle part, end is not beyond the top and the loop draws nothing.
    if (!FPaperMiddle->IsEmpty() && middle.height() > 0)
        for (double y = top.height(); y < end; y += middle.height()) {
            // The last copy is cut to what is left.
            const double rows = std::min(middle.height(), end - y);
            const QRectF src(0, 0, FPaperMiddle->Width(), rows * kPictureScale);
            canvas.drawImage(QRectF(0, y, middle.width(), rows), FPaperMiddle->Image(), src);
        }
    if (!FPaperBottom->IsEmpty())
        canvas.drawImage(QRectF(QPointF(0, end), bottom), FPaperBottom->Image());
}

} // namespace lumora::lessons
