/*
 * Builds and drives the dialogue practice page: a script with its sound, a board of up to three
 * characters, and a role play in which the learner speaks one part. Below the board one of three
 * areas shows at a time: the script text, the role chooser or the practice. The sound set `Dialog`
 * does the playing, recording and normalising and reports back through callbacks that update the
 * controls. Loading fills the script before the line links are added, since the links need both
 * script and sounds. `FForceStop` and the visible area together decide whether the end of a
 * playback may start another round.
 */
#include "lessons/speaking/speak_practice.h"

#include "lessons/common/doc_formats.h"
#include "lessons/common/page_controls.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/dialogue_file.h"
#include "lessons/speaking/role_play_view.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/image_view.h"
#include "database/odf_file.h"
#include "database/pictures/dex_memo.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/records.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "platform/ui/switch.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include <QPainter>

#include <algorithm>

namespace lumora::lessons {

using base::TDexButton;
using ui::TAlignLayout;

namespace {

// Interface pack entries besides the role play's (role_play_view.h).
constexpr int kEntryBack = 36;
constexpr int kEntryPractice = kEntryStartPractice;
constexpr int kEntryPlay = 137;
constexpr int kEntryStop = 138;
constexpr int kEntryStopSmall = kEntryStopReplay;
constexpr int kEntryScriptTemplate = 325;
constexpr int kEntryRepeat = 358;
constexpr int kEntryRepeatSignal = 359;

// The pack's pictures are drawn at two pixels a point.
constexpr float kPictureScale = 2;
// The speech bubble's corners and edges, in pixels of its picture.
constexpr int kCalloutInsetPixels = 40;
// Opacity of a character who is not speaking, and of the names on the board while the role play is
// open.
constexpr float kDimmed = 0.3f;

// Sizes in points. The board's characters stand in columns of kCharWidth + 10, so their left edges
// are 16, 166 and 316; makeTop and Resize both rely on that step.
constexpr float kTitleHeight = 44;
constexpr float kBoardHeight = 230;
constexpr float kCharWidth = 140;
constexpr float kCharHeight = 160;
constexpr float kPersonWidth = 150;
constexpr float kPersonHeight = 176;

// Field names LoadFromDatabase reads from a dialogue table; a dialogue that comes as a stream does
// not use them.
const QString kTitleField = QStringLiteral("Title");
const QString kDialogField = QStringLiteral("Dialog");
const QString kIllusField = QStringLiteral("Illus");
const QString kSoundsField = QStringLiteral("Sounds");
const QString kCharsField = QStringLiteral("Chars");

const QString kSoundNormalText = QStringLiteral(
    "Bạn hãy chuẩn bị micro để thu tiếng và chọn một nhân vật trong bài đàm thoại để tiến hành thực tập bài đàm "
    "thoại này.");
const QString kNoRecordText = QStringLiteral(
    "Hệ thống của bạn không hỗ trợ thu tiếng, bạn không sử dụng chức năng thực tập đàm thoại được.");
const QString kStartingNote1 =
    QStringLiteral("Hãy chuẩn bị sẵn sàng micro rồi bấm ~BStart Practicing~b để bắt đầu thực tập.");
const QString kStartingNote2 =
    QStringLiteral("Bật micro, nói thử và quan sát thanh tín hiệu để kiểm tra xem có thu tiếng được chưa.");

TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text, std::function<void()> click)
{
    return MakeButton(owner, parent, text, PageFont(13, true), 6, std::move(click));
}

controls::TFxLabel* makeLabel(ui::TComponent* owner, ui::TControl* parent, float size, base::TColor colour,
                              bool wrap = false)
{
    return MakeLabel(owner, parent, PageFont(size), colour, wrap);
}

// Several pictures can show one shared image, each with its own frame, so loading a new sheet into
// that image changes what they draw without touching the pictures.
base::TDexPicture* makePicture(ui::TComponent* owner, ui::TControl* parent, base::TDEXImage* image, int frame)
{
    base::TDexPicture* picture = MakePicture(owner, parent, image);
    picture->SetFrameIndex(frame);
    picture->SetCenter(true);
    return picture;
}

QString bold(const QString& text)
{
    return QStringLiteral("~B") + text + QStringLiteral("~B");
}

} // namespace

// ---------------------------------------------------------------- creation

TLMSpeakPracticeFrm::TLMSpeakPracticeFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    // The size is set before the controls exist, so Resize has to cope with a page that is only
    // partly built.
    SetSize(kPageWidth, kPageHeight);
    Dialog = new TDialogSounds(this);
    // This one sheet serves the board, the faces on the role buttons and the speaker in the
    // practice, so a dialogue's characters are loaded once for the three places.
    dexChars = new base::TDEXImage(this);
    dexChars->SetScale(kPictureScale);
    dexRecState = new base::TDEXImage(this);
    dexRecState->SetScale(kPictureScale);
    dexRepeat = new base::TDEXImage(this);
    dexRepeat->SetScale(kPictureScale);
    NotifyRepeat = new services::TBassSoundPlayer(this);
    // The short signal between two rounds; its end, not the dialogue's, starts the next round.
    NotifyRepeat->OnStop = [this](ui::TObject*) { RepeatSignalEnded(); };

    makeTop();
    makeText();
    makeChooser();
    makePerform();
    // Runs after the four builders because it puts pictures on their buttons, the template into
    // Doc and the bitmaps into the meter.
    loadImages();
    connectDialog();

    // One answer settles three things: without a recorder the practice button is disabled and the
    // red note takes the place of the usual one. Reading and listening stay available.
    FNoRecordingDevice = !Dialog->RecordingAvailable();
    cmdPractice->SetEnabled(!FNoRecordingDevice);
    lbSoundNormal->SetVisible(!FNoRecordingDevice);
    lbNoRecord->SetVisible(FNoRecordingDevice);
    picCurrentChar->SetFlipX(true);
    cmdStop->SetEnabled(false);
    showCharacters();
    showArea(TArea::Text);
}

TLMSpeakPracticeFrm::~TLMSpeakPracticeFrm()
{
    // Cleared first, because RepeatSignalEnded reads Dialog, which is null by the end of this
    // destructor, while the player itself is still there.
    NotifyRepeat->OnStop = nullptr;
    // The set stops its players and its recorder and deletes the recordings; nothing it does
    // on the way reaches the page's controls any more.
    Dialog->OnStop = nullptr;
    Dialog->OnPlay = nullptr;
    Dialog->OnNotify = nullptr;
    Dialog->OnShowText = nullptr;
    Dialog->OnUpdateText = nullptr;
    Dialog->OnSilentWarning = nullptr;
    Dialog->OnShowRecording = nullptr;
    Dialog->OnCharacterEvent = nullptr;
    Dialog->OnPeakChanged = nullptr;
    Dialog->OnFinished = nullptr;
    Dialog->OnNormalize = nullptr;
    // Deleted here, while the page's controls still exist, instead of being left to go with the
    // other components the page owns.
    delete Dialog;
    Dialog = nullptr;
}

void TLMSpeakPracticeFrm::makeTop()
{
    panTitle = MakePanel(this, this, TAlignLayout::Top, 0xFFF4F1EAu);
    panTitle->SetHeight(kTitleHeight);
    cmdShowList = makeButton(this, panTitle, QString(), [this] {
        // The page does not know its host: the button only reports the wish to see the list, and
        // does nothing when no handler is set.
        if (OnShowList)
            OnShowList(this);
    });
    cmdShowList->SetBounds(4, 4, 40, 36);
    lbTitle = makeLabel(this, panTitle, 16, 0x4E1F1F);
    lbTitle->SetAlign(TAlignLayout::Client);
    lbTitle->SetMargins(ui::TBounds(52, 0, 8, 0));
    lbTitle->SetVertTextAlign(controls::TTextAlign::Center);

    panDark = MakePanel(this, this, TAlignLayout::Top, 0xFF2B3A4Au);
    panDark->SetHeight(kBoardHeight);
    // Addresses of the member pointers, so that the loop below can fill the fields themselves.
    // Place k shows frame k of the shared sheet.
    base::TDexPicture** chars[] = {&Char1, &Char2, &Char3};
    controls::TFxLabel** names[] = {&lbChar1, &lbChar2, &lbChar3};
    for (int k = 0; k < 3; ++k) {
        *chars[k] = makePicture(this, panDark, dexChars, k);
        (*chars[k])->SetBounds(16 + k * (kCharWidth + 10), 12, kCharWidth, kCharHeight);
        *names[k] = makeLabel(this, panDark, 14, 0xFFFFFF);
        (*names[k])->SetBounds(16 + k * (kCharWidth + 10), 178, kCharWidth, 28);
        (*names[k])->SetTextAlign(controls::TTextAlign::Center);
    }
    // A starting place only; Resize moves the picture, the two buttons and the Repeat box to fit
    // the width.
    panPic = MakePanel(this, panDark, TAlignLayout::None, 0xFFFFFFFFu);
    panPic->SetBounds(480, 12, 360, 206);
    Picture = new controls::TQRTImageViewControl(this);
    Picture->SetParent(panPic);
    Picture->SetAlign(TAlignLayout::Client);
    Picture->SetMargins(ui::TBounds(4));
    Picture->SetScaleMode(controls::TQRTImageViewScaleMode::imageViewFillScale);
    Picture->SetHitTest(false);
    cmdPlay = makeButton(this, panDark, QString(), [this] { cmdPlayClick(); });
    cmdPlay->SetBounds(862, 20, 56, 56);
    cmdStop = makeButton(this, panDark, QString(), [this] { cmdStopClick(); });
    cmdStop->SetBounds(924, 20, 56, 56);
    // On the dark board a disabled button has to look it.
    for (TDexButton* b : {cmdPlay, cmdStop})
        b->SetDisabledOpacity(0.35f);
    ckRepeat = new controls::TDFCheckbox(this);
    ckRepeat->SetParent(panDark);
    ckRepeat->SetBounds(862, 100, 120, 30);
    ckRepeat->SetText(QStringLiteral("Repeat"));
    ckRepeat->SetFontColor(0xFFFFFF);
}

void TLMSpeakPracticeFrm::Resize()
{
    ui::TFrame::Resize();
    // cmdPlay is made in makeTop and lbNoRecord is the last control made there or in makeText that
    // this method moves, so once both exist the others it touches exist too.
    if (!cmdPlay || !lbNoRecord)
        return; // still being built
    const float w = Width();
    // The play and stop buttons keep to the right edge: 138 points hold two 56-point buttons, the
    // 6 between them and a margin of 20.
    const float buttons = w - 138;
    cmdPlay->SetBounds(buttons, 20, 56, 56);
    cmdStop->SetBounds(buttons + 62, 20, 56, 56);
    ckRepeat->SetBounds(buttons, 100, 120, 30);
    // The picture takes what is left between the third character and the buttons, at least 160 and
    // at most 360 points. At a width of 980 the buttons start at 842 and the picture runs from 470
    // to min(820, 830), so it is 350 wide.
    const float picLeft = 16 + 3 * (kCharWidth + 10) + 4;
    const float picRight = std::min(buttons - 22, picLeft + 360);
    panPic->SetBounds(picLeft, 12, std::max(160.f, picRight - picLeft), 206);
    // The notes start at 316, right of the practice button, and keep 16 points free at the right:
    // 648 points at a width of 980, and never under 200.
    const float noteWidth = std::max(200.f, w - 316 - 16);
    lbSoundNormal->SetWidth(noteWidth);
    lbNoRecord->SetWidth(noteWidth);
}

void TLMSpeakPracticeFrm::makeText()
{
    layoutText = MakeLayout(this, this, TAlignLayout::Client);
    auto* bar = MakePanel(this, layoutText, TAlignLayout::Bottom, 0xFFF4F1EAu);
    bar->SetHeight(96);
    cmdPractice = makeButton(this, bar, QStringLiteral("  PRACTICE THIS DIALOGUE"), [this] { cmdPracticeClick(); });
    cmdPractice->SetBounds(16, 26, 280, 44);
    // This note and lbNoRecord lie on the same rectangle, so exactly one of them may be visible;
    // the constructor chooses which.
    lbSoundNormal = makeLabel(this, bar, 13, 0x303030, true);
    lbSoundNormal->SetBounds(316, 12, 660, 72);
    lbSoundNormal->SetVertTextAlign(controls::TTextAlign::Center);
    lbSoundNormal->SetText(kSoundNormalText);
    lbNoRecord = makeLabel(this, bar, 13, 0x1C1CB0, true);
    lbNoRecord->SetBounds(316, 12, 660, 72);
    lbNoRecord->SetVertTextAlign(controls::TTextAlign::Center);
    lbNoRecord->SetText(kNoRecordText);

    // The script lies on white paper whatever the host shows behind the page.
    auto* paper = MakePanel(this, layoutText, TAlignLayout::Client, 0xFFFFFFFFu);
    Doc = new editor::TDocumentView(this);
    Doc->SetParent(paper);
    Doc->SetAlign(TAlignLayout::Client);
    Doc->SetMargins(ui::TBounds(16, 8, 16, 8));
    Doc->SetDocumentType(editor::TEditorDocumentType::dtUseTemplate);
    Doc->SetHighlightStyle(editor::htBar);
    Doc->SetSpacing(20);
    Doc->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    Doc->OnRecolor = [this](ui::TObject*) { ScaleViewFormats(*Doc); };
    // The link's data is the line number addLineLinks stored, counted from 1; the info is checked
    // because the pointer may be null.
    Doc->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info)
            DocHyperLink(info->ikData);
    };
    ConnectScriptWords(*Doc, {}, [this](QPointF point) { SpeakWordAt(point); });
}

void TLMSpeakPracticeFrm::makeChooser()
{
    layoutChooser = MakeLayout(this, this, TAlignLayout::Client);
    cmdBack1 = makeButton(this, layoutChooser, QString(), [this] { cmdBack1Click(); });
    cmdBack1->SetBounds(12, 12, 36, 36);
    auto* caption = makeLabel(this, layoutChooser, 16, 0x4E1F1F);
    caption->SetBounds(60, 12, 600, 36);
    caption->SetVertTextAlign(controls::TTextAlign::Center);
    caption->SetText(bold(QStringLiteral("Choose a role to practice:")));
    // As on the board, the loop fills the member fields through their addresses.
    TDexButton** persons[] = {&Person1, &Person2, &Person3};
    controls::TFxLabel** names[] = {&lbPerson1, &lbPerson2, &lbPerson3};
    for (int k = 0; k < 3; ++k) {
        // The role number, copied into the click handler: button k stands for role k + 1, the
        // number PersonClick hands to the sound set.
        const int t = k + 1;
        TDexButton* b = makeButton(this, layoutChooser, QString(), [this, t] { PersonClick(t); });
        b->Tag = t;
        b->SetBounds(200 + k * (kPersonWidth + 50), 64, kPersonWidth, kPersonHeight);
        b->Colors().SetBackColor(0xF2E7DA);
        b->Colors().SetHighlightColor(0xD9C2A6);
        b->SetFill(false);
        // The character stands centred a little below the button's top edge.
        base::TDexPicture* face = makePicture(this, b, dexChars, k);
        face->SetBounds(0, 5, kPersonWidth, kCharHeight);
        *persons[k] = b;
        *names[k] = makeLabel(this, layoutChooser, 14, 0x303030);
        (*names[k])->SetBounds(200 + k * (kPersonWidth + 50), 64 + kPersonHeight + 4, kPersonWidth, 28);
        (*names[k])->SetTextAlign(controls::TTextAlign::Center);
    }
    auto* showText = makeLabel(this, layoutChooser, 14, 0x303030);
    showText->SetBounds(200, 300, 120, 30);
    showText->SetVertTextAlign(controls::TTextAlign::Center);
    showText->SetText(QStringLiteral("Show text?"));
    // On at the start. The switch sits in the chooser, so the learner sets it before a role play;
    // it is read when the practice starts and again as each line is shown.
    ckShowText = new ui::TSwitch(this);
    ckShowText->SetParent(layoutChooser);
    ckShowText->SetBounds(324, 303, 48, 24);
    ckShowText->SetIsChecked(true);
}

void TLMSpeakPracticeFrm::makePerform()
{
    // The practice area has steps: layoutStarting for trying the microphone, then layoutRecording
    // for the role play, to which layoutReplay is added at the bottom when it has finished.
    // PersonClick puts the area back to the first step.
    layoutPerform = MakeLayout(this, this, TAlignLayout::Client);
    cmdBack2 = makeButton(this, layoutPerform, QString(), [this] { cmdBack2Click(); });
    cmdBack2->SetBounds(12, 12, 36, 36);
    // A child of the whole practice area and not of one step, because it shows the level both
    // while the microphone is tried and while a line is recorded.
    panMeter = new TLevelMeter(this);
    panMeter->SetParent(layoutPerform);
    panMeter->SetBounds(930, 40, 40, 200);
    // The meter asks for its level through this function; OnPeakChanged only has it repainted.
    panMeter->PeakLevel = [this] { return MeterValue(); };

    layoutStarting = MakeLayout(this, layoutPerform, TAlignLayout::Client);
    cmdStartPractice =
        makeButton(this, layoutStarting, QStringLiteral("  START PRACTICING"), [this] { cmdStartPracticeClick(); });
    cmdStartPractice->SetBounds(360, 60, 260, 48);
    auto* note1 = makeLabel(this, layoutStarting, 14, 0x303030, true);
    note1->SetBounds(160, 130, 660, 48);
    note1->SetTextAlign(controls::TTextAlign::Center);
    note1->SetText(kStartingNote1);
    auto* note2 = makeLabel(this, layoutStarting, 13, 0x5F6B7A, true);
    note2->SetBounds(160, 180, 660, 48);
    note2->SetTextAlign(controls::TTextAlign::Center);
    note2->SetText(kStartingNote2);

    layoutReplay = MakeLayout(this, layoutPerform, TAlignLayout::Bottom);
    layoutReplay->SetHeight(76);
    cmdReplay = makeButton(this, layoutReplay, QStringLiteral("RE-LISTEN"), [this] { cmdReplayClick(); });
    cmdReplay->SetBounds(220, 14, 170, 44);
    cmdStopReplay = makeButton(this, layoutReplay, QStringLiteral("      STOP"), [this] { cmdStopReplayClick(); });
    cmdStopReplay->SetBounds(405, 14, 170, 44);
    cmdRedo = makeButton(this, layoutReplay, QStringLiteral("PRACTICE AGAIN"), [this] { cmdRedoClick(); });
    cmdRedo->SetBounds(590, 14, 190, 44);

    layoutRecording = MakeLayout(this, layoutPerform, TAlignLayout::Client);
    picCurrentChar = makePicture(this, layoutRecording, dexChars, 0);
    picCurrentChar->SetBounds(60, 40, kCharWidth, kCharHeight);
    lbCurrentChar = makeLabel(this, layoutRecording, 15, 0x4E1F1F);
    lbCurrentChar->SetBounds(60, 204, kCharWidth, 28);
    lbCurrentChar->SetTextAlign(controls::TTextAlign::Center);
    panCallout = new TSpeechBubble(this);
    panCallout->SetParent(layoutRecording);
    panCallout->SetBounds(220, 40, 600, 160);
    panCallout->SetPadding(ui::TBounds(60, 20, 32, 20));
    // The corner insets are given in picture pixels, so at two pixels a point the 40 pixels become
    // 20 points on the page.
    panCallout->InsetScale = 1 / kPictureScale;
    lbText = makeLabel(this, panCallout, 17, 0x1A1A1A, true);
    lbText->SetAlign(TAlignLayout::Client);
    lbText->SetVertTextAlign(controls::TTextAlign::Center);
    picState = makePicture(this, layoutRecording, dexRecState, 0);
    picState->SetBounds(840, 90, 60, 60);
    lbSilent = makeLabel(this, layoutRecording, 15, 0x1C1CB0);
    lbSilent->SetBounds(220, 204, 600, 28);
    lbSilent->SetTextAlign(controls::TTextAlign::Center);
    lbSilent->SetText(QStringLiteral("(I don't hear anything from you!)"));
    lbSilent->SetVisible(false);
    // Starts at the same top edge as the silence warning, below the bubble, so the two share one
    // strip of the page.
    ltNormalize = MakeLayout(this, layoutRecording, TAlignLayout::None);
    ltNormalize->SetBounds(220, 204, 600, 36);
    auto* normalizing = makeLabel(this, ltNormalize, 13, 0x303030);
    normalizing->SetBounds(0, 0, 160, 36);
    normalizing->SetVertTextAlign(controls::TTextAlign::Center);
    normalizing->SetText(QStringLiteral("Normalizing . . ."));
    pbNormalize = new ui::TRectangle(this);
    pbNormalize->SetParent(ltNormalize);
    pbNormalize->SetBounds(170, 12, 420, 12);
    pbNormalize->SetFill(QColor(0xDD, 0xDD, 0xDD));
    pbNormalize->SetStroke(QColor(0, 0, 0, 0));
    // A child of the bar, with no width at first; setNormalizeProgress widens it as a share of the
    // bar's own width.
    pbNormalizeFill = new ui::TRectangle(this);
    pbNormalizeFill->SetParent(pbNormalize);
    pbNormalizeFill->SetBounds(0, 0, 0, 12);
    pbNormalizeFill->SetFill(QColor(0x2E, 0x7D, 0x32));
    pbNormalizeFill->SetStroke(QColor(0, 0, 0, 0));
    ltNormalize->SetVisible(false);
    cmdStopPractice = makeButton(this, layoutRecording, QStringLiteral("  STOP PRACTICING"), [this] {
        cmdStopPracticeClick();
    });
    cmdStopPractice->SetBounds(405, 260, 200, 44);
}

void TLMSpeakPracticeFrm::loadImages()
{
    // Without the data object or its pack the page still works, only without pictures, script
    // template and repeat signal. dialogStop therefore has a way on for a signal that is not
    // ready.
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    const auto pack = dm->OpenResourceFile();
    if (!pack)
        return;
    const std::pair<TDexButton*, int> glyphs[] = {
        {cmdPlay, kEntryPlay},           {cmdStop, kEntryStop},         {cmdPractice, kEntryPractice},
        {cmdStartPractice, kEntryPractice}, {cmdBack1, kEntryBack},     {cmdBack2, kEntryBack},
        {cmdShowList, kEntryBack},       {cmdReplay, kEntryReplay},     {cmdStopReplay, kEntryStopSmall},
        {cmdStopPractice, kEntryStopSmall}, {cmdRedo, kEntryRedo}};
    for (const auto& [button, entry] : glyphs) {
        // An entry the pack lacks leaves the button without its picture.
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphScale(kPictureScale);
    }
    dexRecState->DEXBitmap()->LoadFromResource(pack.get(), kEntryRecState);
    dexRepeat->DEXBitmap()->LoadFromResource(pack.get(), kEntryRepeat);
    ckRepeat->SetImages(dexRepeat);
    // The picture is copied into the bubble, which then does not depend on the object held only
    // for this block.
    if (const auto callout = pack->GetDibObject(kEntryCallout)) {
        panCallout->Picture().CopyFrom(*callout);
        panCallout->Picture().DefaultCapInsets(kCalloutInsetPixels);
    }
    panMeter->SetImages(pack->GetBitmap(kEntryMeterEmpty), pack->GetBitmap(kEntryMeterColor));
    Doc->LoadTemplateFromResource(*pack, kEntryScriptTemplate);
    NotifyRepeat->LoadFromResource(pack.get(), kEntryRepeatSignal);
}

void TLMSpeakPracticeFrm::connectDialog()
{
    // Each handler captures the page, and the destructor clears each by name before deleting the
    // set. A callback added here has to be cleared there too, or it could run while the page is
    // going away.
    Dialog->OnPlay = [this](ui::TObject*) { dialogPlay(); };
    Dialog->OnNotify = [this](ui::TObject*, const TDialogSoundInfo& info) {
        dialogNotify(info.dsiID, info.dsiTitleStart, info.dsiTitleLen);
    };
    Dialog->OnStop = [this](ui::TObject*) { dialogStop(); };
    Dialog->OnCharacterEvent = [this](ui::TObject*, int id) { showSpeaker(id); };
    // A null item empties the bubble. Otherwise the switch decides: the line's own words, aligned
    // left, or the centred placeholder, so that the learner has to speak from memory.
    Dialog->OnShowText = [this](ui::TObject*, TDialogSoundItem* item) {
        if (!item)
            showLineText(QString(), true);
        else if (ckShowText->IsChecked())
            showLineText(LineText(*item), true);
        else
            showLineText(kHiddenLineText, false);
    };
    Dialog->OnUpdateText = [this](ui::TObject*, int start, int len) {
        showLineText(ScriptRangeText(*Doc, start, len), true);
    };
    // Frame 1 of the state picture stands for recording and frame 0 for not recording; the meter
    // is visible only while a line is being recorded.
    Dialog->OnShowRecording = [this](ui::TObject*, bool show) {
        picState->SetFrameIndex(show ? 1 : 0);
        panMeter->SetVisible(show);
    };
    Dialog->OnPeakChanged = [this](ui::TObject*) { panMeter->Repaint(); };
    // The warning takes the place of the line's text, and the text returns when it is withdrawn.
    // The state picture and the stop button do not return with it; cmdStartPracticeClick shows
    // them for the next start.
    Dialog->OnSilentWarning = [this](ui::TObject*, bool show) {
        lbSilent->SetVisible(show);
        lbText->SetVisible(!show);
        if (show) {
            picState->SetVisible(false);
            cmdStopPractice->SetVisible(false);
        }
    };
    // Called repeatedly with the progress and once more at the end. The buttons are updated each
    // time, since they follow Normalizing() and not the arguments.
    Dialog->OnNormalize = [this](ui::TObject*, int pos, int max, bool finished) {
        if (finished) {
            ltNormalize->SetVisible(false);
        } else {
            picState->SetVisible(false);
            ltNormalize->SetVisible(true);
            setNormalizeProgress(float(pos), float(max));
        }
        updatePracticeButtons();
    };
    // The finished role play is played back at once. The buttons are first set as if nothing
    // played, and cmdReplayClick turns them round only if the playback starts, so a recording that
    // cannot be played leaves RE-LISTEN enabled.
    Dialog->OnFinished = [this](ui::TObject*) {
        picState->SetVisible(false);
        panMeter->SetVisible(false);
        layoutReplay->SetVisible(true);
        cmdReplay->SetEnabled(true);
        cmdStopReplay->SetEnabled(false);
        cmdStopPractice->SetVisible(false);
        updatePracticeButtons();
        cmdReplayClick();
    };
}

// ---------------------------------------------------------------- loading

void TLMSpeakPracticeFrm::stopPlaying()
{
    // Set before the two stops, because their end handlers, dialogStop and RepeatSignalEnded, read
    // it to tell a stop on demand from a natural end. Set afterwards, a stop with Repeat ticked
    // could begin a new round. cmdPlayClick clears it.
    FForceStop = true;
    NotifyRepeat->Stop();
    Dialog->Stop();
}

bool TLMSpeakPracticeFrm::LoadDataFromStream(QIODevice* stream)
{
    // Playback and practice end before the stream is read, so even a file that is refused leaves
    // the page silent and on the text area, with the former dialogue still shown.
    stopPlaying();
    ClosePractice();
    TSpeakingDialogFile file;
    // A file that is no dialogue, or declares more than it holds, changes nothing shown.
    if (ReadSpeakingDialog(stream, file) != TSpeakReadResult::Ok)
        return false;
    // The stored title keeps its spelling; only the label shows it in capitals.
    FTitle = file.Title;
    lbTitle->SetText(bold(file.Title.toUpper()));
    // A section the file does not have clears what the dialogue before left there.
    if (file.Script.isEmpty() || editor::LoadDocumentFromBuffer(file.Script, Doc) != editor::TDocumentLoad::Loaded)
        Doc->Clear();
    if (file.Sound.isEmpty() || !Dialog->LoadFromMemory(file.Sound))
        Dialog->Clear();
    // Comes after both the script and the sounds: the lines come from the sound set and their
    // ranges are checked against the text just loaded. With the sounds cleared there are no lines
    // and so no links.
    addLineLinks();
    if (file.Picture.isEmpty())
        clearPictures();
    else
        Picture->SetImageData(file.Picture.constData(), file.Picture.size());
    if (file.CharPics.isEmpty() || !dexChars->DEXBitmap()->LoadFromBuffer(file.CharPics))
        dexChars->DEXBitmap()->Clear();
    // Needs the new sounds for the roles and the new sheet for the frames, so it follows both.
    showCharacters();
    Picture->Repaint();
    return true;
}

bool TLMSpeakPracticeFrm::LoadFromDatabase(database::TODFObj* table, int n)
{
    // Records count from 1: in a table of 12, both 0 and 13 are refused. The test comes before
    // anything is stopped, so a bad number leaves the page as it was, playback included.
    database::TODFFile* odf = table ? table->ODF() : nullptr;
    if (!odf || n < 1 || std::uint32_t(n) > odf->Reccount())
        return false;
    stopPlaying();
    ClosePractice();
    if (editor::LoadDocumentFromMemo(table, std::uint32_t(n), Doc, kDialogField) != editor::TDocumentLoad::Loaded)
        Doc->Clear();
    // StringValue and ReadFromMemo take no record number but read the current record, so record n
    // is selected here and again after the picture has been loaded.
    odf->Go(std::uint32_t(n));
    const QString title = odf->StringValue(kTitleField);
    // Gives "Dialogue 3: ..." for record 3. The title is filled in last, so a percent sign in it
    // cannot be taken for a place marker.
    FTitle = QStringLiteral("Dialogue %1: %2").arg(n).arg(title);
    lbTitle->SetText(bold(FTitle));
    Picture->LoadFromMemo(table, kIllusField, std::uint32_t(n));
    Picture->Repaint();
    odf->Go(std::uint32_t(n));
    const std::optional<QByteArray> sounds = odf->ReadFromMemo(kSoundsField);
    if (!sounds || sounds->isEmpty() || !Dialog->LoadFromMemory(*sounds))
        Dialog->Clear();
    addLineLinks();
    database::LoadFromMemo(*dexChars->DEXBitmap(), odf, std::uint32_t(n), kCharsField);
    showCharacters();
    return true;
}

bool TLMSpeakPracticeFrm::rangeInScript(int start, int len) const
{
    // Ranges come from the sound block, not from the script: only one wholly inside the text
    // may reach it.
    return ScriptRangeInside(*Doc, start, len);
}

void TLMSpeakPracticeFrm::addLineLinks()
{
    // Makes each line's title a link that plays the line. A title at 10 of length 5 gives a link
    // from 10 to 14, the end being its last character. The data is the line number from 1, because
    // DocHyperLink ignores anything lower; it is held at 32767, the most 16 bits can carry, so
    // lines past that would share the number.
    for (int i = 0; i < Dialog->Count(); ++i) {
        const TDialogSoundInfo& info = Dialog->GetItems(i)->FInfo;
        if (rangeInScript(info.dsiTitleStart, info.dsiTitleLen))
            Doc->AddHyperLink(info.dsiTitleStart, info.dsiTitleStart + info.dsiTitleLen - 1, QString(),
                              std::int16_t(std::min(i + 1, 32767)));
    }
    Doc->Repaint();
}

bool TLMSpeakPracticeFrm::LineHasLink(int i) const
{
    // Applies the same test as addLineLinks instead of asking the document, so the two have to
    // change together. An index without an item answers false.
    const TDialogSoundItem* item = Dialog->GetItems(i);
    return item && rangeInScript(item->FInfo.dsiTitleStart, item->FInfo.dsiTitleLen);
}

QString TLMSpeakPracticeFrm::LineText(const TDialogSoundItem& item) const
{
    // A line has two ranges in the script: this one holds the words to speak, while the title
    // range carries the link and the highlight.
    return ScriptRangeText(*Doc, item.FInfo.dsiTextStart, item.FInfo.dsiTextLen);
}

QString TLMSpeakPracticeFrm::RoleNameOf(int id) const
{
    // Turns the role's number into its position in the set first; the two differ when the roles do
    // not first speak in the order of their numbers.
    return Dialog->GetRoles(Dialog->IndexOfRole(id));
}

void TLMSpeakPracticeFrm::clearPictures()
{
    Picture->Clear();
    Picture->Repaint();
}

void TLMSpeakPracticeFrm::showCharacters()
{
    // Place k of the board and role button k stand for role number k, whose picture is frame
    // k - 1; its name is looked up by that number, whatever order the roles first speak in.
    setCharOpacity(kDimmed);
    // A sheet without a frame table is a row of equal frames, one a role.
    if (!dexChars->IsEmpty() && !dexChars->HasFrameTable())
        dexChars->SetCount(std::max(1, Dialog->RoleCount()));
    base::TDexPicture* chars[] = {Char1, Char2, Char3};
    controls::TFxLabel* names[] = {lbChar1, lbChar2, lbChar3};
    TDexButton* persons[] = {Person1, Person2, Person3};
    controls::TFxLabel* personNames[] = {lbPerson1, lbPerson2, lbPerson3};
    for (int k = 0; k < 3; ++k) {
        const int id = k + 1;
        // A role the dialogue lacks hides its four controls and empties its names. With roles 1
        // and 2 only, the third place on the board and the third button disappear, so that role
        // cannot be chosen.
        const bool present = Dialog->IndexOfRole(id) >= 0;
        const QString name = present ? bold(RoleNameOf(id)) : QString();
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{chars[k], names[k], persons[k], personNames[k]})
            c->SetVisible(present);
        names[k]->SetText(name);
        personNames[k]->SetText(name);
        chars[k]->SetFrameIndex(k);
        chars[k]->Repaint();
    }
}

void TLMSpeakPracticeFrm::setCharOpacity(float opacity)
{
    // Dims or lights the three together; dialogNotify sets them one by one when somebody speaks.
    for (base::TDexPicture* c : {Char1, Char2, Char3})
        c->SetOpacity(opacity);
}

void TLMSpeakPracticeFrm::setNameOpacity(float opacity)
{
    for (controls::TFxLabel* l : {lbChar1, lbChar2, lbChar3})
        l->SetOpacity(opacity);
}

// ---------------------------------------------------------------- areas

TLMSpeakPracticeFrm::TArea TLMSpeakPracticeFrm::Area() const
{
    // The area is read from the layouts' visibility and kept nowhere else, so showArea takes
    // effect at once for handlers that ask during a stop.
    if (layoutChooser->Visible())
        return TArea::Chooser;
    if (layoutPerform->Visible())
        return TArea::Practice;
    return TArea::Text;
}

void TLMSpeakPracticeFrm::showArea(TArea area)
{
    // Exactly one area is visible afterwards. Showing a layout by other means would break what
    // Area() answers.
    layoutText->SetVisible(area == TArea::Text);
    layoutChooser->SetVisible(area == TArea::Chooser);
    layoutPerform->SetVisible(area == TArea::Practice);
}

void TLMSpeakPracticeFrm::ClosePractice()
{
    // The stops come before the text area is shown: dialogStop and RepeatSignalEnded ignore an end
    // outside that area, whereas with the text already visible the end of the practice could be
    // taken for the end of the script and start a repeat.
    Dialog->StopTesting();
    if (Dialog->Practicing() || Dialog->Normalizing())
        Dialog->StopPractice();
    if (Dialog->RecordingPlaying()) {
        FForceStop = true;
        Dialog->Stop();
    }
    showArea(TArea::Text);
    // The practice had both board buttons disabled. Stop is enabled only if the script is still
    // playing, as it can be when the page is closed without a role play.
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(Dialog->Playing());
    setNameOpacity(1);
    Doc->SetHighlight(0, 0, false);
}

// ---------------------------------------------------------------- playing

void TLMSpeakPracticeFrm::cmdPlayClick()
{
    // Allows the natural end of this playback to repeat. Rounds started by RepeatSignalEnded pass
    // through here as well.
    FForceStop = false;
    Dialog->Play();
}

void TLMSpeakPracticeFrm::cmdStopClick()
{
    stopPlaying();
}

void TLMSpeakPracticeFrm::dialogPlay()
{
    // Playback that begins in the practice area must not touch the script's buttons, which stay
    // disabled there.
    if (Area() != TArea::Text)
        return;
    cmdPlay->SetEnabled(false);
    cmdStop->SetEnabled(true);
}

void TLMSpeakPracticeFrm::dialogNotify(int id, int titleStart, int titleLen)
{
    // A range outside the text leaves the highlight where it was, but the speaker is still lit.
    // The end given here is one past the title: 15 for a title at 10 of length 5.
    if (rangeInScript(titleStart, titleLen))
        Doc->SetHighlight(titleStart, titleStart + titleLen, true);
    // Lights only the speaking role: for id 2 the second character is full and the others are
    // dimmed. An id outside 1 to 3 dims the three.
    base::TDexPicture* chars[] = {Char1, Char2, Char3};
    for (int k = 0; k < 3; ++k)
        chars[k]->SetOpacity(id == k + 1 ? 1.0f : kDimmed);
}

void TLMSpeakPracticeFrm::dialogStop()
{
    // The end of the recording's playback only resets the practice controls and never leads to a
    // repeat. This relies on RecordingPlaying() still being true while OnStop runs.
    if (Dialog->RecordingPlaying()) {
        showLineText(QString(), true);
        lbCurrentChar->SetText(QStringLiteral(" "));
        picCurrentChar->SetVisible(false);
        cmdReplay->SetEnabled(true);
        cmdStopReplay->SetEnabled(false);
        return;
    }
    // The practice stops the dialogue on its way in; only the script's own playback ends here.
    if (Area() != TArea::Text)
        return;
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    Doc->SetHighlight(0, 0, false);
    setCharOpacity(kDimmed);
    // With Repeat ticked a natural end goes on: the signal plays, its end calls RepeatSignalEnded,
    // and that starts the dialogue again. Without a ready signal the same step is taken directly.
    if (FForceStop || !ckRepeat->IsChecked())
        return;
    if (NotifyRepeat->Ready())
        NotifyRepeat->Play();
    else
        RepeatSignalEnded();
}

void TLMSpeakPracticeFrm::RepeatSignalEnded()
{
    // The conditions are tested again because the learner can act while the signal sounds: untick
    // Repeat, open the chooser or start a playback. A signal cut short by stopPlaying also arrives
    // here and is held back by FForceStop.
    if (FForceStop || !ckRepeat->IsChecked() || Area() != TArea::Text || Dialog->Playing())
        return;
    cmdPlayClick();
}

void TLMSpeakPracticeFrm::DocHyperLink(int d)
{
    if (d < 1)
        return;
    // Besides ending the current playback this leaves FForceStop set, so a single line played from
    // its link is not repeated when it ends, even with Repeat ticked.
    stopPlaying();
    // The link's number counts from 1 and the items from 0, so link 1 plays item 0.
    Dialog->PlayItemOfIndex(d - 1);
    // Both buttons follow what really happened, so an item that did not start playing leaves Play
    // enabled.
    cmdPlay->SetEnabled(!Dialog->Playing());
    cmdStop->SetEnabled(Dialog->Playing());
}

// ---------------------------------------------------------------- words

void TLMSpeakPracticeFrm::DocTextClick()
{
    LookUpScriptSelection(*Doc);
}

void TLMSpeakPracticeFrm::SpeakWordAt(QPointF point)
{
    // The practice speaks with the English-Vietnamese dictionary, whichever one was in use.
    if (dictionaries::TDictManager* dictionary = dictionaries::DictManager())
        dictionary->SetDicDatabase(dictionary->EVDic());
    SpeakScriptWordAt(*Doc, point);
}

// ---------------------------------------------------------------- the role play

void TLMSpeakPracticeFrm::cmdPracticeClick()
{
    // The chooser is shown first, so that the stop of the dialogue (or of its repeat signal)
    // cannot be taken for the end of a round that repeat starts again.
    showArea(TArea::Chooser);
    NotifyRepeat->Stop();
    Dialog->Stop();
    Dialog->StopTesting();
    // The board stays visible above the chooser and the practice, so its buttons are disabled to
    // keep the script from playing into the role play. cmdBack1Click and ClosePractice enable Play
    // again.
    cmdPlay->SetEnabled(false);
    cmdStop->SetEnabled(false);
    setCharOpacity(kDimmed);
    setNameOpacity(kDimmed);
}

void TLMSpeakPracticeFrm::PersonClick(int t)
{
    // Begins the practice of role t at its first step, hiding what an earlier round left. The role
    // is settled first, then the recorder runs as a test so that the learner can watch the meter.
    showArea(TArea::Practice);
    layoutStarting->SetVisible(true);
    layoutRecording->SetVisible(false);
    layoutReplay->SetVisible(false);
    Dialog->PreparePracticingWith(t);
    Dialog->TestRecorder();
    // Has to be shown explicitly, since the end of an earlier round or of a recorded line hides
    // it.
    panMeter->SetVisible(true);
}

void TLMSpeakPracticeFrm::cmdBack1Click()
{
    // Stop stays disabled because opening the chooser already stopped the dialogue and its signal.
    showArea(TArea::Text);
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    setNameOpacity(1);
}

void TLMSpeakPracticeFrm::cmdStartPracticeClick()
{
    // The microphone test ends before the practice starts recording for itself.
    Dialog->StopTesting();
    layoutStarting->SetVisible(false);
    layoutRecording->SetVisible(true);
    lbText->SetTextAlign(ckShowText->IsChecked() ? controls::TTextAlign::Leading : controls::TTextAlign::Center);
    // The silence warning, the normalising or the end of an earlier round may have hidden these.
    // They are set before StartPracticing, so that what its callbacks change afterwards is not
    // undone here.
    picState->SetVisible(true);
    cmdStopPractice->SetVisible(true);
    ltNormalize->SetVisible(false);
    Dialog->StartPracticing();
    updatePracticeButtons();
}

void TLMSpeakPracticeFrm::showSpeaker(int id)
{
    // Role numbers start at 1 and frames at 0, so role 2 shows frame 1; zero or less means that
    // nobody speaks.
    if (id <= 0) {
        picCurrentChar->SetVisible(false);
    } else {
        picCurrentChar->SetFrameIndex(id - 1);
        picCurrentChar->SetFlipX(true);
        picCurrentChar->SetVisible(true);
    }
    // The learner's own role is called "You". The other roles get their names, for the three
    // numbers the board has places for, and anything else a blank.
    if (id > 0 && id == Dialog->SelectedCharacter())
        lbCurrentChar->SetText(QStringLiteral("~BYou"));
    else if (id >= 1 && id <= 3)
        lbCurrentChar->SetText(bold(RoleNameOf(id)));
    else
        lbCurrentChar->SetText(QStringLiteral(" "));
}

void TLMSpeakPracticeFrm::showLineText(const QString& text, bool left)
{
    lbText->SetTextAlign(left ? controls::TTextAlign::Leading : controls::TTextAlign::Center);
    lbText->SetText(text);
}

void TLMSpeakPracticeFrm::setNormalizeProgress(float pos, float max)
{
    FNormalizeMax = max;
    FNormalizeValue = pos;
    // At 30 of 120 the part is 0.25, which fills 105 of the bar's 420 points. A maximum of zero
    // counts as complete, which avoids the division, and a position past the end cannot draw
    // beyond the bar.
    const float part = max > 0 ? std::clamp(pos / max, 0.0f, 1.0f) : 1.0f;
    pbNormalizeFill->SetWidth(pbNormalize->Width() * part);
}

void TLMSpeakPracticeFrm::updatePracticeButtons()
{
    // Nothing that would change the recordings under the normalising may be pressed meanwhile.
    const bool busy = Dialog->Normalizing();
    cmdStopPractice->SetEnabled(!busy);
    cmdRedo->SetEnabled(!busy);
}

void TLMSpeakPracticeFrm::cmdReplayClick()
{
    // The buttons change only when a recording really plays; dialogStop turns them back at its
    // end.
    if (Dialog->PlayRecording()) {
        cmdReplay->SetEnabled(false);
        cmdStopReplay->SetEnabled(true);
    }
}

void TLMSpeakPracticeFrm::cmdStopReplayClick()
{
    // Needs no FForceStop: while a recording plays, dialogStop resets the buttons and returns
    // before it looks at Repeat.
    Dialog->Stop();
}

void TLMSpeakPracticeFrm::cmdRedoClick()
{
    // Holds the rule of updatePracticeButtons here too, so it does not depend on the button being
    // disabled.
    if (Dialog->Normalizing())
        return;
    // Starting again leads back to the chooser, where another role or another setting of the text
    // switch can be picked.
    showArea(TArea::Chooser);
    Dialog->RePractice();
}

void TLMSpeakPracticeFrm::cmdStopPracticeClick()
{
    if (Dialog->Normalizing())
        return;
    // Leaves for the chooser, not the script, and the stop runs while the practice area is still
    // shown, so dialogStop does not take it for the end of the script.
    Dialog->StopPractice();
    showArea(TArea::Chooser);
}

void TLMSpeakPracticeFrm::cmdBack2Click()
{
    // Unlike the stop button, this leaves the whole role play and returns to the script.
    ClosePractice();
}

float TLMSpeakPracticeFrm::MeterValue() const
{
    // The meter is given a level from 0 to 1 whatever peak the recorder reports.
    return std::clamp(Dialog->PeakLevel(), 0.0f, 1.0f);
}

} // namespace lumora::lessons
