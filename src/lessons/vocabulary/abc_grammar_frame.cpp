/*
 * Shows one grammar lesson at a time, with a menu to choose another, recorded sentences and a
 * frame for the lesson's words. LoadLesson opens the lesson table only while it reads a record,
 * whereas the sentence table stays open between taps once it has been opened. That open table and
 * the player may both hold the pack's file, so closePack runs before the file is replaced or
 * removed. FDownload is set only while a download runs and, with the presence of the pack, decides
 * which sound button shows. Work that ends later, such as the internet check and the confirmation
 * dialog, is tied to FLife, which ends with the frame.
 */
#include "lessons/vocabulary/abc_grammar_frame.h"

#include "lessons/vocabulary/abc_vocabulary_frame.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/download_job.h"
#include "lessons/common/module_config.h"
#include "lessons/common/pack_entry.h"
#include "lessons/common/page_controls.h"
#include "lessons/common/sliding_list.h"
#include "lessons/common/word_clicks.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/busy_indicator.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/records.h"
#include "exercises/tracker.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

const QString kTitleField = QStringLiteral("Title");
const QString kLessonField = QStringLiteral("Lesson");
const QString kContentField = QStringLiteral("Content");
const QString kVocListField = QStringLiteral("VocList");
const QString kSoundField = QStringLiteral("Sound");
constexpr float kBarHeight = 48;
constexpr float kTitleHeight = 44;
// The list stands beside the lesson when the frame is this much wider than the list.
constexpr float kDockedContentWidth = 1024;

// Names the table without opening it. The alias may be null when there is no data module; opens()
// then refuses the table.
std::unique_ptr<database::TODFObj> newTable(base::TPathAlias* alias, const char* name)
{
    auto table = std::make_unique<database::TODFObj>();
    table->SetAlias(alias);
    table->SetFilename(QString::fromLatin1(name));
    return table;
}

// Leaves the table active on success, so the caller decides when to close it. Activation is
// checked afterwards, as a missing file shows only there.
bool opens(database::TODFObj* table)
{
    if (!table->Alias())
        return false;
    table->SetActive(true);
    return table->Active() && table->ODF();
}

// Upper case for the visible text only: "~b" must stay the end of bold, and colour digits
// are no text.
QString upperVisible(const QString& markup)
{
    QString out;
    out.reserve(markup.size());
    for (qsizetype i = 0; i < markup.size();) {
        if (markup[i] == u'~' && i + 1 < markup.size()) {
            // A colour mark is "~C" and six digits, 8 characters copied unchanged; any other mark
            // is 2. In "~CA93000to" the first 8 are kept and "to" becomes "TO". A mark cut short
            // by the end of the text is copied as far as it goes, and a lone "~" at the end counts
            // as text.
            const qsizetype n = (markup[i + 1] == u'C' || markup[i + 1] == u'c') ? 8 : 2;
            out += markup.mid(i, n);
            i += n;
            continue;
        }
        out += markup[i].toUpper();
        ++i;
    }
    return out;
}

base::TDexButton* barButton(ui::TComponent* owner, ui::TControl* parent, const QString& text, float x, float w,
                            std::function<void()> click)
{
    base::TDexButton* b = MakeButton(owner, parent, text, PageFont(13, true), 4, std::move(click));
    b->SetBounds(x, 6, w, 36);
    return b;
}

} // namespace

QString ABCLessonTitle(int lesson, const QString& title)
{
    QString t = title;
    // The bold marks must go before the next two lines make new ones, or those would be removed
    // too. Lesson 3 with the title "~MTo be" gives "~C0076B8~BLESSON 3:~b ~CA93000~BTO BE".
    t.remove(QStringLiteral("~B"), Qt::CaseInsensitive);
    t.replace(QStringLiteral("~M"), QStringLiteral("~B"), Qt::CaseInsensitive);
    t.replace(QStringLiteral("~N"), QStringLiteral("~B"), Qt::CaseInsensitive);
    return upperVisible(QStringLiteral("~C0076B8~BLesson ") + QString::number(lesson) + QStringLiteral(":~b ~CA93000") + t);
}

TLMABCGramFrm::TLMABCGramFrm(ui::TComponent* AOwner) : TLMChildFrm(AOwner)
{
    Title = QStringLiteral("Grammar for Beginners");
    // Hidden until the first lesson is loaded and laid out, so the half-built frame is never seen.
    SetVisible(false);
    services::TLMDataObj* dm = services::LMDataObj();
    // The two tables live under different aliases: the lessons under the application's, the
    // downloaded sentences under the data one.
    FLessonsTable = newTable(dm ? dm->AppAlias : nullptr, kABCLessonTable);
    FSentsTable = newTable(dm ? dm->DataAlias : nullptr, kABCSentenceTable);
    odfLessons = FLessonsTable.get();
    odfSents = FSentsTable.get();
    Player = new services::TBassSoundPlayer(this);
    FCheckContext = std::make_unique<QObject>();
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };

    // The lesson menu.
    panList = MakePanel(this, this, TAlignLayout::None, 0xFFF4F1EAu);
    panList->SetWidth(kListWidth);
    panList->SetClipChildren(true);
    base::TCanvasFont captionFont = PageFont(18);
    captionFont.Family = QStringLiteral("MyriadProCond");
    controls::TFxLabel* caption = MakeLabel(this, panList, captionFont, std::nullopt, false, QStringLiteral("~BCHỌN BÀI HỌC~b"));
    caption->SetAlign(TAlignLayout::Top);
    caption->SetHeight(kTitleHeight);
    caption->SetTextAlign(controls::TTextAlign::Center);
    caption->SetVertTextAlign(controls::TTextAlign::Center);
    dexDeco = new base::TDEXImage(this);
    picDeco = MakePicture(this, panList, dexDeco);
    picDeco->SetAlign(TAlignLayout::Bottom);
    // Takes no room until loadImages knows the picture's height; without the interface pack it
    // stays 0.
    picDeco->SetHeight(0);
    Units = new exercises::TTrackerControl(this);
    Units->SetParent(panList);
    Units->SetAlign(TAlignLayout::Client);
    Units->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { UnitsHottrack(id); };

    // The lesson.
    panMain = MakePanel(this, this, TAlignLayout::None, 0xFFFFFFFFu);
    panMain->SetClipChildren(true);
    // Inside the page the background draws, clear of its soft edge.
    panMain->SetPadding(ui::TBounds(12, 6, 12, 6));
    panMain->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        // Null until loadImages has run, and for good when the pack or its entry is absent; the
        // panel then shows its plain fill.
        if (FBkObj)
            FBkObj->Draw9Patches(canvas, panMain->LocalRect(), 0.5f, 1);
    };
    auto* titleBar = new ui::TLayout(this);
    titleBar->SetParent(panMain);
    titleBar->SetAlign(TAlignLayout::Top);
    titleBar->SetHeight(kTitleHeight);
    cmdShowList = MakeButton(this, titleBar, QString(), PageFont(13, true), 4, [this] { cmdShowListClick(); });
    cmdShowList->SetBounds(4, 4, 40, 36);
    lbLesTitle = MakeLabel(this, titleBar, captionFont, std::nullopt, false);
    lbLesTitle->SetAlign(TAlignLayout::Client);
    lbLesTitle->SetVertTextAlign(controls::TTextAlign::Center);
    auto* bar = new ui::TLayout(this);
    bar->SetParent(panMain);
    bar->SetAlign(TAlignLayout::Bottom);
    bar->SetHeight(kBarHeight);
    cmdVoc = barButton(this, bar, QStringLiteral(" VOCABULARY"), 8, 150, [this] { cmdVocClick(); });
    // The download button, the remove button and the progress layout share the place at 166. At
    // most one of them may be visible, which updateSoundButtons and startDownload see to.
    cmdDownload = barButton(this, bar, QStringLiteral("DOWNLOAD SOUNDS"), 166, 180, [this] { cmdDownloadClick(); });
    cmdDownload->SetVisible(false);
    cmdRemoveSounds = barButton(this, bar, QStringLiteral("REMOVE SOUNDS"), 166, 180, [this] { cmdRemoveSoundsClick(); });
    cmdRemoveSounds->SetVisible(false);
    ltDownload = new ui::TLayout(this);
    ltDownload->SetParent(bar);
    ltDownload->SetBounds(166, 0, 300, kBarHeight);
    ltDownload->SetVisible(false);
    aniDownload = new editor::TAniIndicator(this);
    aniDownload->SetParent(ltDownload);
    aniDownload->SetBounds(8, 8, 32, 32);
    MakeLabel(this, ltDownload, PageFont(13), std::nullopt, false, QStringLiteral("Downloading . . ."))
        ->SetBounds(48, 4, 160, 20);
    pbDownload = new ui::TLayout(this);
    pbDownload->SetParent(ltDownload);
    pbDownload->SetBounds(48, 28, 200, 8);
    pbDownload->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF& r) {
        PaintProgressBar(canvas, r, FProgress, QColor(0x00, 0x76, 0xB8));
    };
    Doc = MakeLessonDocView(this, panMain);
    Doc->OnTextClick = [this](ui::TObject*) { DocTextClick(); };
    Doc->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info)
            DocHyperLink(info->ikData);
    };
    // Set only after Doc exists, because panMainResize uses it without a test.
    panMain->OnResize = [this](ui::TObject*) { panMainResize(); };

    panLoading = MakeLoadingLayout(this, this);
    Waiting = new ui::TTimer(this);
    // Off until cmdVocClick starts it; the 100 ms give the loading layout time to be painted
    // before the words' frame is built.
    Waiting->SetEnabled(false);
    Waiting->SetInterval(100);
    Waiting->OnTimer = [this](ui::TObject*) { WaitingTimer(); };

    FList = new TSlidingList(this, panList);
    FList->SetMainPanel(panMain);
    FList->SetShowButton(cmdShowList);

    loadImages();
    // FrameResize needs FList, so the handler is set after the list is made, and one call by hand
    // gives the first layout.
    OnResize = [this](ui::TObject*) { FrameResize(); };
    FrameResize();

    const int stored = ReadModuleInt(kABCGrammarKey, 0);
    // A missing setting reads as 0 and becomes lesson 1; a stored 75 becomes 60.
    LoadLesson(std::clamp(stored, 1, kABCLessonCount));
    SetVisible(true);
    updateSoundButtons();
}

TLMABCGramFrm::~TLMABCGramFrm()
{
    // The download job goes with the frame as its child: it cancels and drops its end.
    FLife.reset();
    // The player is a child component and is destroyed after this class's own members, the
    // sentence table among them. Closing it here ends playback while the table still exists.
    Player->Close();
    // Stays 0 when no lesson could be loaded; the stored number is then left as it was.
    if (FCurrentRecord > 0)
        WriteModuleInt(kABCGrammarKey, FCurrentRecord);
}

void TLMABCGramFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    BeginUpdate();
    // The frame keeps this object for painting, unlike the pack, which is closed when this method
    // returns.
    FBkObj = pack->GetDibObject(kEntryABCGramBackground);
    if (FBkObj)
        FBkObj->DefaultCapInsets(32);
    Units->LoadFromResource(*pack, kEntryABCGramMenu);
    dexDeco->DEXBitmap()->LoadFromResource(pack.get(), kEntryABCGramDeco);
    dexDeco->SetScale(2);
    // Read after the scale is set, since the height depends on it.
    picDeco->SetHeight(float(dexDeco->Height()));
    cmdShowList->Glyph()->LoadFromResource(pack.get(), kEntryABCGramShowList);
    cmdShowList->SetGlyphScale(2);
    cmdVoc->Glyph()->LoadFromResource(pack.get(), kEntryABCGramVocabulary);
    cmdVoc->SetGlyphScale(2);
    Doc->LoadTemplateFromResource(*pack, 320);
    EndUpdate();
}

bool TLMABCGramFrm::QueryClose()
{
    // The learner is leaving: the download stops without a message about it.
    FLeaving = true;
    if (FDownload)
        FDownload->Cancel();
    return true;
}

void TLMABCGramFrm::ActiveChanged(bool OnOff)
{
    if (FVocForm)
        FVocForm->ActiveChanged(OnOff);
}

// ---------------------------------------------------------------- lessons

void TLMABCGramFrm::LoadLesson(int record)
{
    // On failure the lesson shown, and the numbers kept for it, stay as they are.
    if (!opens(odfLessons))
        return;
    database::TODFFile& t = *odfLessons->ODF();
    // A lesson the table does not hold opens nothing (rather than the record it stands on).
    if (record < 1 || std::uint32_t(record) > t.Reccount()) {
        odfLessons->SetActive(false);
        return;
    }
    t.Go(std::uint32_t(record));
    FUnitTitle = t.StringValue(kTitleField);
    // The lesson number comes from the record and is kept apart from the record number: the title
    // and the words' frame use the lesson, the stored setting uses the record.
    const int lesson = t.Value(kLessonField).toInt();
    lbLesTitle->SetText(ABCLessonTitle(lesson, FUnitTitle));
    editor::LoadDocumentFromMemo(odfLessons, std::uint32_t(record), Doc, kContentField);
    // A lesson with an empty word list has no words to open, so its button is hidden. This must be
    // read before the table closes, as t refers to the open file.
    cmdVoc->SetVisible(t.fm(kVocListField).mfSize != 0);
    odfLessons->SetActive(false);
    FCurrentUnit = lesson;
    FCurrentRecord = record;
}

void TLMABCGramFrm::UnitsHottrack(const QString& id)
{
    bool ok = false;
    // Identifiers that are not positive numbers are ignored: " 12 " loads record 12, "a" and "0"
    // do nothing. The upper limit is left to LoadLesson.
    const int n = id.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return;
    FList->SlideAway();
    LoadLesson(n);
}

// ---------------------------------------------------------------- layout

void TLMABCGramFrm::FrameResize()
{
    const float W = Width();
    panList->SetHeight(Height());
    // With the list 300 wide, a frame of 1325 docks it and one of 1324 lets it float.
    FList->Arrange(W - panList->Width() > kDockedContentWidth);
    // A floating list needs its show button, which covers 4 to 44 of the title bar, so the title
    // starts at 48. A pinned list leaves the title at 4.
    lbLesTitle->SetMargins(ui::TBounds(FList->Pinned() ? 4 : 48, 0, 0, 0));
    // Runs after Arrange, which may have changed the list's visibility; the words' frame must keep
    // it hidden on every resize.
    if (FVocForm) {
        // The lesson's words cover the frame: the list comes back when they close.
        panList->SetVisible(false);
        FVocForm->SetBounds(0, 0, W, Height());
    }
}

void TLMABCGramFrm::cmdShowListClick()
{
    FList->SlideIn();
}

void TLMABCGramFrm::panMainResize()
{
    const float W = panMain->Width();
    BeginUpdate();
    // Fixed columns need a panel at least 1000 wide in landscape. At 1200 the half is 600, capped
    // to 500, and half the document's spacing is added. Narrower or upright panels get 0, no fixed
    // width, and side margins of 16.
    if (W / 2 >= 500 && Orientation() == services::TScreenOrientation::Landscape) {
        Doc->SetMargins(ui::TBounds(0, 0, 0, 0));
        Doc->SetFixColumnWidth(int(std::lround(std::min(W / 2, 500.0f))) + Doc->Spacing() / 2);
    } else {
        Doc->SetFixColumnWidth(0);
        Doc->SetMargins(ui::TBounds(16, 0, 16, 0));
    }
    EndUpdate();
}

// ---------------------------------------------------------------- sentences and words

void TLMABCGramFrm::DocHyperLink(int n)
{
    // Link data of zero or less is no record number. The check also keeps a negative value from
    // turning into a huge one in the unsigned cast below.
    if (n <= 0)
        return;
    if (opens(odfSents)) {
        // Stops the sentence still playing, so a number without a recording leaves silence and not
        // the old sound.
        Player->Stop();
        // A number that is no record of the pack plays nothing.
        if (Player->LoadFromODAMemo(odfSents, std::uint32_t(n), kSoundField))
            Player->Play();
        // The table stays open for the next tap; closePack is what closes it.
        return;
    }
    if (!FHasRemindSound) {
        // Set before the dialog is shown, so another tap cannot bring up a second reminder.
        FHasRemindSound = true;
        services::AppMessageDialog(kABCRemindSounds, services::TMsgDlgType::mtWarning, services::mbOK);
    }
}

void TLMABCGramFrm::DocTextClick()
{
    // A tap selects the word with the space after it.
    const QString text = LookUpText(*Doc);
    if (text.isEmpty() || text.size() > kABCLookUpLength)
        return;
    // The lowest attribute bit marks bold, and text without it is not looked up. The format is
    // that of the current selection, so it must be read while the tap's selection stands.
    if ((Doc->GetFontFormat(Doc->SelFormatID()).ftAttr & 1) == 0)
        return;
    LookUpWord(text);
}

// ---------------------------------------------------------------- the vocabulary

void TLMABCGramFrm::cmdVocClick()
{
    // Only hides the lesson and starts the timer; WaitingTimer builds the words' frame on its
    // tick.
    panList->SetVisible(false);
    panMain->SetVisible(false);
    panLoading->SetVisible(true);
    Waiting->SetEnabled(true);
}

void TLMABCGramFrm::WaitingTimer()
{
    // Switched off at once to make it a single shot. The test below keeps a further tick from
    // making a second frame over the first.
    Waiting->SetEnabled(false);
    if (FVocForm)
        return;
    FVocForm = new TLMABCVocFrm(this);
    FVocForm->SetParent(this);
    FVocForm->SetBounds(0, 0, Width(), Height());
    // The words' frame works on the same two table objects, which this frame owns and must keep
    // alive as long as it. It gets the lesson number, not the record number.
    FVocForm->SetupWith(odfLessons, odfSents, FCurrentUnit);
    FVocForm->FOnClose = [this](ui::TObject*) { closeVocabulary(); };
    panLoading->SetVisible(false);
}

void TLMABCGramFrm::closeVocabulary()
{
    // The lesson's back button is still inside its click: the frame goes from the event loop.
    if (FVocForm) {
        FVocForm->SetVisible(false);
        FVocForm->Release();
    }
    // Cleared before FrameResize, which would otherwise still lay out the closing frame and keep
    // the list hidden.
    FVocForm = nullptr;
    FrameResize();
    panMain->SetVisible(true);
    // The main frame may be absent, so it is tested before the references panel is asked for.
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(true);
}

// ---------------------------------------------------------------- the sentence pack

void TLMABCGramFrm::updateSoundButtons()
{
    // The test for the pack really opens it, and it stays open afterwards. Code that touches the
    // file must therefore call closePack first, even if nothing has been played.
    const bool there = opens(odfSents);
    cmdRemoveSounds->SetVisible(there && !FDownload);
    cmdDownload->SetVisible(!there && !FDownload);
}

void TLMABCGramFrm::closePack()
{
    // The recording playing may be read from the pack's file where it lies.
    Player->Close();
    odfSents->SetActive(false);
}

void TLMABCGramFrm::cmdDownloadClick()
{
    // A further click is ignored while a check or a download is under way.
    if (FDownload || FChecking)
        return;
    services::TLMDataObj* dm = services::LMDataObj();
    // Asks for 8 MB before the server is contacted at all.
    if (!dm || !dm->CheckAvailableSpaces(kPackMB))
        return;
    CheckInternetThen(InternetCheck, FChecking, FLife, kABCNoInternet, [this] { startDownload(); });
}

void TLMABCGramFrm::startDownload()
{
    // Tested again because the answer to the internet check arrives later than the click.
    if (FDownload || !services::LMDataObj())
        return;
    TDownloadJob* job = StartPageDownload(
        this, StallTimeoutMs, services::ServerURL(QLatin1String(kABCSentencePack)), dataFolder(),
        QLatin1String(kABCSentencePack), kABCCannotCreate,
        [this](float part) {
            FProgress = part;
            pbDownload->Repaint();
        },
        [this](bool success) { downloadEnded(success); });
    // No job means that no download began, so the buttons go back to matching the pack on disk.
    if (!job) {
        updateSoundButtons();
        return;
    }
    FDownload = job;
    FProgress = 0;
    cmdDownload->SetVisible(false);
    cmdRemoveSounds->SetVisible(false);
    ltDownload->SetVisible(true);
    aniDownload->SetEnabled(true);
}

void TLMABCGramFrm::downloadEnded(bool success)
{
    // This runs from the job's own end callback, so the job is released and not deleted on the
    // spot. The pointer is cleared before updateSoundButtons, which shows neither button while it
    // is set.
    if (FDownload)
        FDownload->Release();
    FDownload = nullptr;
    aniDownload->SetEnabled(false);
    ltDownload->SetVisible(false);
    const QString zip = QDir(dataFolder()).filePath(QLatin1String(kABCSentencePack));
    // A failed download is never unpacked. The zip is removed in either case, so no copy stays
    // behind beside the table.
    const bool unpacked = success && unpackPack(zip);
    QFile::remove(zip);
    updateSoundButtons();
    if (!unpacked && !FLeaving)
        services::AppMessageDialog(kABCDownloadFailed, services::TMsgDlgType::mtError, services::mbOK);
}

bool TLMABCGramFrm::unpackPack(const QString& zipFile)
{
    // The new table takes the path of the old one, so closePack is passed along to let go of the
    // old file before it is replaced. The caller learns only whether it worked, not the reason for
    // a failure.
    return ExtractTableFirstEntry(zipFile, dataFolder(), QLatin1String(kABCSentenceTable), [this] { closePack(); },
                                  services::LMDataObj()->FreeSpace)
        .Success;
}

QString TLMABCGramFrm::dataFolder() const
{
    // Taken from the table's own path, so the zip and the unpacked table land in the folder from
    // which odfSents is opened. The file itself need not exist yet.
    return QFileInfo(odfSents->FullPath(QLatin1String(kABCSentenceTable))).absolutePath();
}

void TLMABCGramFrm::cmdRemoveSoundsClick()
{
    // The answer may come after the frame is gone. The callback holds only a weak pointer, which
    // does not prolong FLife, and must test it before it uses any member.
    std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(kABCConfirmRemove, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, life](ui::TModalResult r) {
                                       if (life.expired())
                                           return;
                                       if (r == ui::mrYes) {
                                           const QString file = odfSents->FullPath(QLatin1String(kABCSentenceTable));
                                           // The player and the table let go of the file first,
                                           // since some platforms refuse to remove a file that is
                                           // open.
                                           closePack();
                                           QFile::remove(file);
                                       }
                                       // Runs after a No as well. After a Yes it looks for the
                                       // pack again, so if the file could not be removed, the
                                       // remove button stays.
                                       updateSoundButtons();
                                   });
}

} // namespace lumora::lessons
