/*
 * Plays one listening unit: it builds the pages and side panels, opens a unit, turns its parts and
 * tasks into buttons, and runs the exercise and sound of the chosen task. Control runs from
 * SetUnit through SelectPart and SelectTask to showTask, which prepares the sound first and then
 * lets showPage put one holder in front; checking, answering and redoing act on that holder, kept
 * in FCurrentHolder. Clicked texts from the pages pass through ParseLisContentCommand and either
 * play a stretch of the track or open the extra panel. The sound's callbacks share FForceStop,
 * FBarMoved and Player->TextID with the button handlers, so the order in which these are set
 * around Stop and Play matters.
 */
#include "lessons/listening/unit_player.h"

#include "lessons/common/doc_formats.h"
#include "lessons/listening/unit_file.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "editor/document_view.h"
#include "editor/editor_events.h"
#include "editor/memo_tool.h"
#include "exercises/complex_control.h"
#include "exercises/exercise_holder.h"
#include "exercises/sentence_list.h"
#include "platform/core/keys.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "platform/ui/track_bar.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::lessons {

using base::TDexButton;
using exercises::TExerciseHolder;

namespace {

// Entries of the interface pack.
constexpr int kEntryExerCheck = 45;
constexpr int kEntryExerQA = 46;
constexpr int kEntryExerConnect = 47;
constexpr int kEntryWrong = 48;
constexpr int kEntryAddToVoc = 368;
constexpr int kEntryVocCaption = 369;

// Control records of the course settings read by the player only.
constexpr int kRecordCloseExtra = 10;
// Index into FGUIInfo.liPictures. The record gives the position of the first part button and the
// picture from which makePartButtons counts on for the later parts.
constexpr int kRecordFirstPart = 17;
// makeTaskButtons reads just the picture index of this record; the positions of the task buttons
// are worked out in arrangeTaskButtons.
constexpr int kRecordFirstTask = 18;

constexpr float kTaskSpacing = 4;
constexpr float kTaskScrollStep = 44;
constexpr float kTitleBarHeight = 32;
constexpr float kResultHeight = 36;
constexpr float kFillToolsWidth = 136;
constexpr float kFillingGap = 6;
constexpr float kFillingWidth = 72;
constexpr float kFillingHeight = 30;

const QString kAddQuestion =
    QStringLiteral("Bạn thực sự muốn đưa các từ hiện thời vào danh sách học từ vựng?");
const QString kAddedMessage = QStringLiteral("Các từ đã được đưa vào danh sách học từ vựng!");

// A decimal integer of digits only (no sign, no blanks), within int's range.
bool decimal(const QString& text, std::int64_t& value)
{
    // Nine digits give at most 999999999, which is below the largest 32-bit int (2147483647), so
    // callers may narrow the value to int. The length test runs before the conversion, so
    // toLongLong cannot overflow either. On false, value is left as the caller set it.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    value = text.toLongLong();
    return true;
}

base::TPanelStroke noStroke()
{
    base::TPanelStroke stroke;
    stroke.Kind = base::TPanelBrushKind::None;
    return stroke;
}

base::TAdvPanel* makePanel(ui::TComponent* owner, ui::TControl* parent, base::TAlphaColor colour)
{
    auto* panel = new base::TAdvPanel(owner);
    panel->SetParent(parent);
    base::TPanelFill fill;
    fill.Color = colour;
    panel->SetFill(fill);
    panel->SetStroke(noStroke());
    return panel;
}

controls::TFxLabel* makeLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text, float size)
{
    // Hit testing is switched off so that the pointer reaches the panel under the label instead of
    // stopping at the text.
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    base::TCanvasFont font;
    font.Size = size;
    label->SetFont(font);
    label->SetWordWrap(false);
    label->SetHitTest(false);
    label->SetText(text);
    return label;
}

TDexButton* makeCloseButton(ui::TComponent* owner, ui::TControl* parent, std::function<void()> click)
{
    // The sign is the button's face until a picture replaces it: PicturesLoaded clears the text of
    // the extra panel's button once a glyph is loaded.
    auto* button = new TDexButton(owner);
    button->SetParent(parent);
    button->SetCursor(ui::TCursor::HandPoint);
    button->SetText(QStringLiteral("×"));
    button->SetSize(28, 28);
    button->OnClick = [click = std::move(click)](ui::TObject*) { click(); };
    return button;
}

void setupHolder(TExerciseHolder* holder, bool scaled)
{
    // The scaled form serves the main exercise and the dictation; the script and the extra panel
    // are set up unscaled, which is why showExtra works out its own scale for the panel size.
    base::TCanvasFont font;
    font.Family = QStringLiteral("Charter");
    font.Size = 14;
    holder->SetFont(font);
    holder->UseDibFont = true;
    holder->SetScrollbarSize(10);
    holder->AutoScale = scaled;
    holder->EnableStretch = scaled;
}

// A slide of the control along x (horizontal) or y, 0.2 s, from where the control stands.
ui::TFloatAnimation* makeSlide(ui::TControl* control, bool horizontal, ui::TInterpolationType curve,
                               ui::TAnimationType type)
{
    // Setter and Getter work on one coordinate and read the other from the control at each step,
    // so a change of the other coordinate during the slide is kept. Starting from the current
    // value lets a slide be turned round halfway without a jump.
    auto* slide = new ui::TFloatAnimation(control);
    slide->SetDuration(0.2f);
    slide->SetInterpolation(curve);
    slide->SetAnimationType(type);
    slide->SetStartFromCurrent(true);
    if (horizontal) {
        slide->Setter = [control](float v) { control->SetPosition(v, float(control->Position().y())); };
        slide->Getter = [control] { return float(control->Position().x()); };
    } else {
        slide->Setter = [control](float v) { control->SetPosition(float(control->Position().x()), v); };
        slide->Getter = [control] { return float(control->Position().y()); };
    }
    return slide;
}

// Stops a slide where it is without what it was to do at its end.
void halt(ui::TFloatAnimation* slide)
{
    // The callback is dropped before the stop, so that stopping cannot run it. Without this order,
    // reopening a panel that is still closing could hide it again.
    slide->OnFinish = nullptr;
    slide->StopAtCurrent();
}

void slideTo(ui::TFloatAnimation* slide, float to, ui::TNotifyEvent finished = {})
{
    // Halting first also discards the callback of an earlier run of the same slide. A caller that
    // passes no callback therefore ends with none, not with the one left from last time.
    halt(slide);
    slide->SetStopValue(to);
    slide->OnFinish = std::move(finished);
    slide->Start();
}

QRectF rectOf(const base::TRect& r)
{
    // In a QRectF right() is x plus width, unlike the integer QRect, whose right() is one less.
    // The margin sums in arrangeTaskButtons count on this.
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

// ---------------------------------------------------------------- texts

TLisContentCommand ParseLisContentCommand(const QString& text)
{
    // Recognises two forms. "^^ 12" gives Extra 12, and "Part A: intro: 1200-3400" gives the range
    // 1200 to 3400, the label being ignored. Text that fits neither comes back as the default
    // command, which callers tell apart by Kind.
    const QString t = text.trimmed();
    TLisContentCommand command;
    if (t.size() < 2)
        return command;
    const QStringView head = QStringView(t).left(2);
    if (head == u">>" || head == u"||")
        return command;
    if (head == u"^^") {
        std::int64_t n = 0;
        command.Kind = TLisCommandKind::Extra;
        // A number that cannot be read still gives an Extra command, with record 0; showExtra
        // ignores records of 0 or less, so "^^abc" does nothing.
        command.Extra = decimal(t.mid(2).trimmed(), n) ? int(n) : 0;
        return command;
    }
    // The label may hold a colon of its own; the times never do.
    const qsizetype colon = t.lastIndexOf(u':');
    if (colon < 0)
        return command;
    // The dash is searched for after the colon, so a dash inside the label, as in "Warm-up:
    // 0-900", does not split the text in the wrong place.
    const qsizetype dash = t.indexOf(u'-', colon + 1);
    if (dash < 0)
        return command;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Both parts must be plain digits once trimmed. A signed or fractional time such as "1.5-3"
    // makes the whole text no command, rather than a range with one half guessed.
    if (!decimal(t.mid(colon + 1, dash - colon - 1).trimmed(), start) || !decimal(t.mid(dash + 1).trimmed(), end))
        return command;
    command.Kind = TLisCommandKind::Range;
    command.Start = start;
    command.End = end;
    return command;
}

int LisResultOf(float mark)
{
    // A mark with hint penalties can fall below 0, and a result is shown out of 100.
    const double m = std::isnan(mark) ? 0.0 : std::clamp(double(mark), 0.0, 1.0);
    // Examples of the halves: a mark of 0.125 is 12.5 and shows as 12, while 0.375 is 37.5 and
    // shows as 38.
    return int(std::nearbyint(m * 100.0)); // the default rounding takes halves to even
}

QString LisVocabularyRow(const QString& line)
{
    // Worked example: "cat:meo (n)" becomes "~Mcat:~M meo ~I(n)~i". A line without a colon has no
    // closing ~M, so its highlight runs over the whole row.
    QString row = line;
    // Only the colon after the word ends the highlight: a colon of the meaning ("10:30") is
    // the meaning's own and is stored as it stands.
    if (const qsizetype colon = row.indexOf(u':'); colon >= 0)
        row.insert(colon + 1, QStringLiteral("~M "));
    row.replace(u'(', QStringLiteral("~I("));
    row.replace(u')', QStringLiteral(")~i"));
    return QStringLiteral("~M") + row;
}

TLisVocabularyWord LisVocabularyWordOf(const QString& plainRow)
{
    // The reverse of LisVocabularyRow once the markup is removed. The first colon splits the row,
    // so "time: 10:30" gives the word "time" and the meaning "10:30"; the trims also take off the
    // blank that was put in after the colon. A row without a colon is all word and has an empty
    // meaning.
    const qsizetype colon = plainRow.indexOf(u':');
    if (colon < 0)
        return {plainRow.trimmed(), QString()};
    return {plainRow.left(colon).trimmed(), plainRow.mid(colon + 1).trimmed()};
}

// ---------------------------------------------------------------- the player

TLMLisUnitFrm::TLMLisUnitFrm(ui::TComponent* owner) : TLMLisInterface(owner)
{
    // The build order matters: makeFilling hands the Filler the exercise pictures that makeContent
    // creates. The handlers below are attached after the controls they reach have been built.
    SetCanFocus(true);
    makeContent();
    makeFilling();
    makePanels();
    Player = new services::TBassSoundPlayer(this);
    Speaker = new services::TBassSoundPlayer(this);
    Player->OnPlay = [this](ui::TObject*) { playerStarted(); };
    Player->OnStop = [this](ui::TObject*) { playerStopped(); };
    Player->OnPosition = [this](ui::TObject*, std::int64_t ms) { playerPosition(ms); };
    MediaBar->OnChange = [this](ui::TObject*) { mediaBarChanged(); };

    cmdBack->OnClick = [this](ui::TObject*) { BackClick(); };
    cmdDone->OnClick = [this](ui::TObject*) { DoneClick(); };
    cmdKey->OnClick = [this](ui::TObject*) { KeyClick(); };
    cmdRedo->OnClick = [this](ui::TObject*) { RedoClick(); };
    cmdPlay->OnClick = [this](ui::TObject*) { PlayClick(); };
    cmdStop->OnClick = [this](ui::TObject*) { StopClick(); };
    cmdMain->OnClick = [this](ui::TObject*) { ShowMainPage(); };
    cmdScript->OnClick = [this](ui::TObject*) { ShowScriptPage(); };
    cmdFilling->OnClick = [this](ui::TObject*) { ShowFillingPage(); };
    cmdVoc->OnClick = [this](ui::TObject*) { ShowVocabulary(); };
    cmdHelp->OnClick = [this](ui::TObject*) { ShowTranslation(); };
    cmdPrevTask->OnClick = [this](ui::TObject*) { scrollTasks(-kTaskScrollStep); };
    cmdNextTask->OnClick = [this](ui::TObject*) { scrollTasks(kTaskScrollStep); };
    // Shift with the wheel is left unhandled for others to use. The sign is turned round so that a
    // positive delta moves the strip back towards its first button; scrollTasks stops it at the
    // ends.
    const ui::TMouseWheelEvent wheel = [this](ui::TObject*, ui::TShiftState shift, int delta, bool& handled) {
        if (shift & ui::ssShift)
            return;
        scrollTasks(float(-delta));
        handled = true;
    };
    for (ui::TControl* c : {static_cast<ui::TControl*>(boxTasks), static_cast<ui::TControl*>(cmdPrevTask),
                            static_cast<ui::TControl*>(cmdNextTask)})
        c->OnMouseWheel = wheel;

    // Without a data module or a pack the images stay empty and construction goes on. The main
    // exercise and the dictation were given the same picture objects, so loading each once here
    // serves both.
    if (services::TLMDataObj* dm = services::LMDataObj())
        if (const auto pack = dm->OpenResourceFile()) {
            const std::pair<base::TDEXImage*, int> images[] = {{dexVocCaption, kEntryVocCaption},
                                                               {dexExerCheck, kEntryExerCheck},
                                                               {dexExerQA, kEntryExerQA},
                                                               {dexExerConnect, kEntryExerConnect},
                                                               {dexWrong, kEntryWrong}};
            for (const auto& [image, entry] : images)
                image->DEXBitmap()->LoadFromResource(pack.get(), entry);
            cmdAddToVoc->Glyph()->LoadFromResource(pack.get(), kEntryAddToVoc);
        }
    // A pack without the button's picture still leaves the learner a button to press.
    if (cmdAddToVoc->Glyph()->Empty())
        cmdAddToVoc->SetText(QStringLiteral("Đưa vào danh sách từ vựng"));
    // The controls stay hidden until a unit is opened. showTask, showPage and prepareSound then
    // show those that the current task can use.
    for (TDexButton* b : {cmdMain, cmdScript, cmdFilling, cmdVoc, cmdHelp, cmdDone, cmdKey, cmdRedo, cmdPlay,
                          cmdStop, cmdAutoRepeat, cmdHighlight, cmdPrevTask, cmdNextTask})
        b->SetVisible(false);
    MediaBar->SetVisible(false);
}

TLMLisUnitFrm::~TLMLisUnitFrm()
{
    // The players report into this frame: they are quietened before anything they reach goes.
    Player->OnPlay = nullptr;
    Player->OnStop = nullptr;
    Player->OnPosition = nullptr;
    for (ui::TFloatAnimation* slide : {aniResult, aniFillResult, aniExtra, FloatAnimation1, FloatAnimation2})
        halt(slide);
    // The handlers are gone and the slides are halted by now, so closing the sounds and freeing
    // the buttons cannot call back into a half-destroyed frame.
    CloseUnit();
}

void TLMLisUnitFrm::makeContent()
{
    Content = new TExerciseHolder(this);
    Content->SetParent(layoutMain);
    setupHolder(Content, true);
    dexExerCheck = new base::TDEXImage(this);
    dexExerQA = new base::TDEXImage(this);
    dexExerConnect = new base::TDEXImage(this);
    dexWrong = new base::TDEXImage(this);
    Content->BitmapCheck = dexExerCheck;
    Content->BitmapQA = dexExerQA;
    Content->BitmapConnect = dexExerConnect;
    Content->BitmapWrong = dexWrong;
    // Both holders report through holderChanged, which compares the holder passed to it with
    // FCurrentHolder; the pointer is what tells the main exercise from the dictation.
    Content->OnChanged = [this](ui::TObject*) { holderChanged(Content); };
    Content->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { ContentCommand(id); };
    // A picture button and a clicked text carry the same command syntax, so both go to
    // ContentCommand.
    Content->OnPicMatchButton = [this](ui::TObject*, const QString& text) { ContentCommand(text); };

    panResult = makePanel(this, Content, 0xFFC62828u);
    panResult->SetVisible(false);
    lbResult = makeLabel(this, panResult, QStringLiteral("~BResult: 100/100"), 16);
    lbResult->SetAlign(ui::TAlignLayout::Client);
    lbResult->SetTextAlign(controls::TTextAlign::Center);
    lbResult->SetFontColor(0xFFFFFF);
    // The bar is a child of the main exercise and slides along y; showResult sets its starting
    // place before each run.
    aniResult = makeSlide(panResult, false, ui::TInterpolationType::Bounce, ui::TAnimationType::InOut);

    SubContent = new ui::TLayout(this);
    SubContent->SetParent(layoutMain);
    SubContent->SetVisible(false);
    panScriptTitle = makePanel(this, SubContent, 0xFF1F4E79u);
    panScriptTitle->SetAlign(ui::TAlignLayout::Top);
    panScriptTitle->SetHeight(kTitleBarHeight);
    lbScriptTitle = makeLabel(this, panScriptTitle, QStringLiteral("~BAUDIO SCRIPT~b"), 14);
    lbScriptTitle->SetAlign(ui::TAlignLayout::Client);
    lbScriptTitle->SetFontColor(0xFFFFFF);
    SubHolder = new TExerciseHolder(this);
    SubHolder->SetParent(SubContent);
    SubHolder->SetAlign(ui::TAlignLayout::Client);
    setupHolder(SubHolder, false);
    SubHolder->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { ContentCommand(id); };

    // The strip clips its children because a long row of task buttons is scrolled by moving the
    // buttons themselves: those outside its bounds must not show over the page.
    boxTasks = new ui::TLayout(this);
    boxTasks->SetParent(layoutMain);
    boxTasks->SetClipChildren(true);
    boxTasks->SetVisible(false);
}

void TLMLisUnitFrm::makeFilling()
{
    Filling = new ui::TLayout(this);
    Filling->SetParent(layoutMain);
    Filling->SetVisible(false);
    panFillTitle = makePanel(this, Filling, 0xFF1F4E79u);
    panFillTitle->SetAlign(ui::TAlignLayout::Top);
    panFillTitle->SetHeight(kTitleBarHeight);
    lbFillTitle = makeLabel(this, panFillTitle, QStringLiteral("~I~B DICTATION"), 14);
    lbFillTitle->SetAlign(ui::TAlignLayout::Client);
    lbFillTitle->SetFontColor(0xFFFFFF);

    // The tool bar down the page's left: the sentence numbers, the result at its foot.
    panFillTools = makePanel(this, Filling, 0xFFE8F0F8u);
    panFillTools->SetAlign(ui::TAlignLayout::Left);
    panFillTools->SetWidth(kFillToolsWidth);
    panFillTools->SetClipChildren(true);
    SentList = new controls::TQRTListControl(this);
    SentList->SetParent(panFillTools);
    SentList->SetAlign(ui::TAlignLayout::Client);
    base::TCanvasFont listFont;
    listFont.Family = QStringLiteral("Merriweather");
    listFont.Size = 14;
    SentList->SetFont(listFont);
    // The rows are numbered by their own text, which loadFilling writes as index plus one, so the
    // list's own numbering is switched off. A row's index is also the index of its sentence in
    // FFillSents.
    SentList->Model().SetShowNumber(false);
    SentList->OnMouseClicked = [this](ui::TObject*, float, float, ui::TShiftState) { PlaySentence(SentList->ItemIndex()); };
    panFillResult = makePanel(this, panFillTools, 0xFFC62828u);
    panFillResult->SetVisible(false);
    lbFillResult = makeLabel(this, panFillResult, QStringLiteral("~BResult: 100/100"), 13);
    lbFillResult->SetAlign(ui::TAlignLayout::Client);
    lbFillResult->SetTextAlign(controls::TTextAlign::Center);
    lbFillResult->SetFontColor(0xFFFFFF);
    aniFillResult = makeSlide(panFillResult, false, ui::TInterpolationType::Bounce, ui::TAnimationType::InOut);

    Filler = new TExerciseHolder(this);
    Filler->SetParent(Filling);
    Filler->SetAlign(ui::TAlignLayout::Client);
    setupHolder(Filler, true);
    // Shared with the main exercise and created in makeContent, which therefore has to run before
    // this.
    Filler->BitmapCheck = dexExerCheck;
    Filler->BitmapQA = dexExerQA;
    Filler->BitmapConnect = dexExerConnect;
    Filler->BitmapWrong = dexWrong;
    Filler->OnChanged = [this](ui::TObject*) { holderChanged(Filler); };
    Filler->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { ContentCommand(id); };

    // The course gives the button no picture: it carries the page's caption instead.
    cmdFilling->SetFill(true);
    cmdFilling->SetOutline(true);
    cmdFilling->SetXRadius(6);
    // The picture buttons beside it are wider than their pictures; over their spare width
    // the caption button, which is drawn there, takes the pointer.
    cmdFilling->BringToFront();
}

void TLMLisUnitFrm::makePanels()
{
    dexVocCaption = new base::TDEXImage(this);
    // The vocabulary, extra and translation panels are children of the frame itself, not of
    // layoutMain. They float over the pages, and their positions are worked out from the frame's
    // own Width and Height.
    panVocs = makePanel(this, this, 0xFFFFFFFFu);
    panVocs->SetVisible(false);
    panVocs->SetWidth(360);
    auto* caption = makePanel(this, panVocs, 0xFFFFFFFFu);
    caption->SetAlign(ui::TAlignLayout::Top);
    caption->SetHeight(kTitleBarHeight);
    cmdCloseVoc = makeCloseButton(this, caption, [this] { CloseVocabulary(); });
    cmdCloseVoc->SetAlign(ui::TAlignLayout::Right);
    auto* DexPicture1 = new base::TDexPicture(this);
    DexPicture1->SetParent(caption);
    DexPicture1->SetAlign(ui::TAlignLayout::Left);
    DexPicture1->SetWidth(280);
    DexPicture1->SetHitTest(false);
    DexPicture1->SetPicture(dexVocCaption);
    cmdAddToVoc = new TDexButton(this);
    cmdAddToVoc->SetParent(panVocs);
    cmdAddToVoc->SetAlign(ui::TAlignLayout::Bottom);
    cmdAddToVoc->SetHeight(40);
    cmdAddToVoc->SetCursor(ui::TCursor::HandPoint);
    cmdAddToVoc->OnClick = [this](ui::TObject*) { AddToVocabulary(); };
    VocList = new controls::TQRTListControl(this);
    VocList->SetParent(panVocs);
    VocList->SetAlign(ui::TAlignLayout::Client);
    base::TCanvasFont listFont;
    listFont.Family = QStringLiteral("Merriweather");
    listFont.Size = 14;
    VocList->SetFont(listFont);
    VocList->Model().UseFormatText = true;
    // One slide opens the panel and the other closes it, and both drive the same x. Whoever starts
    // one must halt the other first, or the two would pull the panel in different directions.
    FloatAnimation1 = makeSlide(panVocs, true, ui::TInterpolationType::Quartic, ui::TAnimationType::In);
    FloatAnimation2 = makeSlide(panVocs, true, ui::TInterpolationType::Quartic, ui::TAnimationType::In);

    panExtra = makePanel(this, this, 0xFFFFFFFFu);
    panExtra->SetVisible(false);
    panExtraTop = makePanel(this, panExtra, 0xFF2E7D32u);
    panExtraTop->SetAlign(ui::TAlignLayout::Top);
    panExtraTop->SetHeight(kTitleBarHeight);
    cmdCloseExtra = makeCloseButton(this, panExtraTop, [this] { CloseExtra(); });
    cmdCloseExtra->SetAlign(ui::TAlignLayout::Right);
    ExtraContent = new TExerciseHolder(this);
    ExtraContent->SetParent(panExtra);
    ExtraContent->SetAlign(ui::TAlignLayout::Client);
    setupHolder(ExtraContent, false);
    ExtraContent->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { ContentCommand(id); };
    aniExtra = makeSlide(panExtra, true, ui::TInterpolationType::Quartic, ui::TAnimationType::In);

    // The panel has no fill and covers the whole frame while shown, so a click beside the box
    // closes the translation.
    panTrans = makePanel(this, this, 0x00000000u);
    panTrans->SetVisible(false);
    panTrans->OnClick = [this](ui::TObject*) { HideTranslation(); };
    auto* box = makePanel(this, panTrans, 0xFF263238u);
    box->SetAlign(ui::TAlignLayout::Center);
    box->SetSize(600, 440);
    auto* title = makePanel(this, box, 0x00000000u);
    title->SetAlign(ui::TAlignLayout::Top);
    title->SetHeight(kTitleBarHeight);
    auto* caption2 = makeLabel(this, title, QStringLiteral("~BTRANSLATION"), 14);
    caption2->SetAlign(ui::TAlignLayout::Client);
    caption2->SetFontColor(0xFFFFFF);
    cmdTransClose = makeCloseButton(this, title, [this] { HideTranslation(); });
    cmdTransClose->SetAlign(ui::TAlignLayout::Right);
    // The documents are written dark on light: a light page inside the dark panel.
    auto* page = makePanel(this, box, 0xFFFFFFFFu);
    page->SetAlign(ui::TAlignLayout::Client);
    page->SetMargins(ui::TBounds{4, 0, 4, 4});
    docTrans = new editor::TDocumentView(this);
    docTrans->SetParent(page);
    docTrans->SetAlign(ui::TAlignLayout::Client);
    // Lets the fonts named in a document be replaced by SubstituteDocFont, which gets the face
    // name, height and em size by reference to adjust.
    docTrans->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) {
        services::SubstituteDocFont(f.ftFaceName, f.ftHeight, f.ftEmSize);
    };
    docTrans->OnRecolor = [this](ui::TObject*) { ScaleViewFormats(*docTrans); };
}

void TLMLisUnitFrm::PicturesLoaded(base::TQRTResourceFile& pack)
{
    VocList->Model().SpecialMColor = FGUIInfo.liVocabularyColor;
    // Index 0 means that the course gives no picture: the button then keeps the sign that
    // makeCloseButton wrote on it.
    const int close = FGUIInfo.liPictures[std::size_t(kRecordCloseExtra)].PictureIndex;
    if (close != 0) {
        cmdCloseExtra->Glyph()->LoadFromResource(&pack, close);
        cmdCloseExtra->SetGlyphCount(4);
        cmdCloseExtra->SetGlyphScale(FPicScale);
        cmdCloseExtra->SetText(QString());
    }
}

void TLMLisUnitFrm::ArrangeContent()
{
    // At the layout's standard size here; both pages keep their margins as the layout widens.
    const QRectF content = rectOf(FGUIInfo.liContent);
    Content->SetBounds(float(content.x()), float(content.y()), float(content.width()), float(content.height()));
    // With content style 1 the script takes the place of the main exercise; otherwise it gets a
    // region of its own. The dictation uses the main exercise's region in both cases, and showPage
    // keeps one of the three visible.
    const QRectF sub = FGUIInfo.liContentStyle == 1 ? content : rectOf(FGUIInfo.liSubContent);
    SubContent->SetBounds(float(sub.x()), float(sub.y()), float(sub.width()), float(sub.height()));
    Filling->SetBounds(float(content.x()), float(content.y()), float(content.width()), float(content.height()));
    for (ui::TControl* c : {static_cast<ui::TControl*>(Content), static_cast<ui::TControl*>(SubContent),
                            static_cast<ui::TControl*>(Filling)})
        c->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
    Content->SetVisible(true);
    SubContent->SetVisible(false);
    Filling->SetVisible(false);
    panScriptTitle->SetFill(base::TPanelFill{base::TPanelBrushKind::Solid, base::ColorToAlpha(FGUIInfo.liScriptColor), {}});
    lbScriptTitle->SetText(QStringLiteral("~B ") + FGUIInfo.liScriptButtonHint.toUpper());
    panFillTitle->SetFill(base::TPanelFill{base::TPanelBrushKind::Solid, base::ColorToAlpha(FGUIInfo.liScriptColor), {}});
    lbFillTitle->SetText(QStringLiteral("~I~B ") + FGUIInfo.liDictationButtonHint);
    // A course without a caption still names the button.
    const QString caption = FGUIInfo.liDictationButtonHint.trimmed().isEmpty() ? QStringLiteral("Dictation")
                                                                                 : FGUIInfo.liDictationButtonHint;
    cmdFilling->SetText(caption);
    cmdFilling->SetHint(caption);
    // It stands just before the position bar, centred on it: the sound controls end there.
    const QRectF bar = rectOf(FGUIInfo.liMediaBar);
    // With the bar starting at x 300 and centred at y 500, the button is placed at x 300 - 6 - 72
    // = 222 and y 500 - 15 = 485.
    cmdFilling->SetBounds(float(bar.left()) - kFillingGap - kFillingWidth,
                          float(bar.center().y()) - kFillingHeight / 2, kFillingWidth, kFillingHeight);
    // It follows the bar's anchors except the right one, which together with the left would
    // stretch the button as the layout widens.
    cmdFilling->SetAnchors(MediaBar->Anchors() & ~ui::akRight);
    // An upright strip gets its bounds here and then follows the layout by its anchors. A
    // horizontal row has bounds that depend on the buttons in it, so arrangeTaskButtons sets them.
    if (FGUIInfo.liSubButtonOrient == 1) {
        const QRectF strip = rectOf(FGUIInfo.liTaskButtonRegion);
        boxTasks->SetBounds(float(strip.x()), float(strip.y()), float(strip.width()), float(strip.height()));
        boxTasks->SetAnchors(ui::akTop | ui::akRight | ui::akBottom);
    }
    panExtraTop->SetFill(base::TPanelFill{base::TPanelBrushKind::Solid, base::ColorToAlpha(FGUIInfo.liControlColor), {}});
}

void TLMLisUnitFrm::SetPath(const QString& folder)
{
    // File names are appended directly to the path, as showExtra does with its table, so a
    // separator must end it. An empty folder stays empty, because a lone slash would turn those
    // names into paths from the root.
    FPathname = folder;
    if (!FPathname.isEmpty() && !FPathname.endsWith(u'/'))
        FPathname += u'/';
}

// ---------------------------------------------------------------- opening and closing

void TLMLisUnitFrm::SetUnit(int level, const QString& fileName)
{
    // Opening a unit also selects its first task: both branches below end in makeTaskButtons,
    // which calls SelectTask for the first button. The sounds are closed and the sentence state
    // cleared before the old unit is replaced.
    FCurrentLevel = level;
    FFilename = fileName;
    FDibBookname.reset();
    // The level comes from the learner's configuration or the unit table: only a level the
    // course has gets its picture.
    if (FLevels && FLevels->size() > 1 && level >= 1 && std::size_t(level) <= FLevels->size()) {
        // Levels count from 1 and the table from 0, so level 3 reads entry 2. A course with a
        // single level gets no level picture.
        base::TQRTResourceFile pack(ResourcePath());
        FDibBookname = pack.GetDibObject((*FLevels)[std::size_t(level - 1)].lvPicture);
    }
    if (Player)
        Player->Close();
    Speaker->Close();
    // FCurrSent points into the list that FSents owns, so it has to be cleared whenever that list
    // goes.
    FSents.reset();
    FCurrSent = nullptr;
    FUnitItem = std::make_unique<TListeningUnitItem>();
    FUnitItem->OpenUnit(fileName);
    FDibUnit = FUnitItem->TitlePic();
    freePartButtons();
    freeTaskButtons();
    // A unit without parts offers its tasks directly, also in a course of part buttons:
    // otherwise none of its tasks could be reached.
    if (FGUIInfo.liButtonStyle != 0 && FUnitItem->PartCount() > 0) {
        makePartButtons();
    } else {
        std::vector<int> all;
        for (int t = 0; t < FUnitItem->TaskCount(); ++t)
            all.push_back(t);
        makeTaskButtons(all);
    }
    if (!FUnitItem->Vocabulary().trimmed().isEmpty()) {
        fillVocabulary();
        cmdVoc->SetVisible(true);
    } else {
        cmdVoc->SetVisible(false);
    }
    Repaint();
}

void TLMLisUnitFrm::CloseUnit()
{
    // The sounds are closed first, while the holder and the unit that a stop callback may reach
    // are still there. The destructor calls this as well, so it has to work when no unit is open.
    Player->Close();
    Speaker->Close();
    FFilename.clear();
    FDibBookname.reset();
    FDibPartName.reset();
    // Cleared before the unit item that supplied the picture is destroyed.
    FDibUnit = nullptr;
    FUnitItem.reset();
    FSents.reset();
    FCurrSent = nullptr;
    FFillSents.reset();
    FFillerLoaded = false;
    FCurrentHolder = nullptr;
    freePartButtons();
    freeTaskButtons();
}

void TLMLisUnitFrm::BackClick()
{
    CloseUnit();
    if (FOnReturn)
        FOnReturn(this);
}

// ---------------------------------------------------------------- parts and tasks

void TLMLisUnitFrm::freePartButtons()
{
    // The current button is one of those deleted here. If its pointer were kept, the next
    // SelectPart would enable a deleted button.
    for (TDexButton* b : PartButtonList)
        delete b;
    PartButtonList.clear();
    FCurrentPartButton = nullptr;
}

void TLMLisUnitFrm::freeTaskButtons()
{
    for (TDexButton* b : TaskButtonList)
        delete b;
    TaskButtonList.clear();
    FCurrentTaskButton = nullptr;
}

void TLMLisUnitFrm::makePartButtons()
{
    freePartButtons();
    const TListeningControlInfo& first = FGUIInfo.liPictures[std::size_t(kRecordFirstPart)];
    float x = float(first.Position.X);
    float y = float(first.Position.Y);
    base::TQRTResourceFile pack(ResourcePath());
    for (int s = 0; s < FUnitItem->PartCount(); ++s) {
        const TListeningPartItem* part = FUnitItem->GetParts(s);
        auto* button = new TDexButton(this);
        button->SetParent(layoutMain);
        button->SetName(QStringLiteral("PartBut_%1").arg(s + 1));
        button->SetCursor(ui::TCursor::HandPoint);
        button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
        // Parts count from 1 in the unit: with a first picture of 100, part index 3 gets picture
        // 102.
        button->Glyph()->LoadFromResource(&pack, first.PictureIndex + part->FPartIndex - 1);
        button->SetGlyphCount(4);
        button->SetGlyphScale(FPicScale);
        button->Tag = s;
        button->SetHint(part->FName);
        button->SetCanFocus(false);
        button->SetPosition(x, y);
        button->OnClick = [this, s](ui::TObject*) { SelectPart(s); };
        PartButtonList.push_back(button);
        // Each button is placed from the size of the one before it: down the page with a gap of 1,
        // or along the row with a gap of 2.
        if (FGUIInfo.liMainButtonOrient != 0)
            y += button->Height() + 1;
        else
            x += button->Width() + 2;
    }
    if (PartButtonList.empty())
        return;
    // Shows the first part at once, which builds the task buttons that the next test counts.
    SelectPart(0);
    if (TaskButtonList.size() == 1)
        PartButtonList.front()->SetVisible(false);
}

void TLMLisUnitFrm::SelectPart(int index)
{
    // The current part is marked by a disabled button, so it cannot be pressed again and reload
    // its tasks. The one before is enabled first.
    if (index < 0 || std::size_t(index) >= PartButtonList.size())
        return;
    if (FCurrentPartButton)
        FCurrentPartButton->SetEnabled(true);
    FCurrentPartButton = PartButtonList[std::size_t(index)];
    FCurrentPartButton->SetEnabled(false);
    const TListeningPartItem* part = FUnitItem->GetParts(index);
    // The part lists its tasks by their numbers within the whole unit, and these numbers become
    // the button tags that SelectTask looks for.
    std::vector<int> tasks;
    for (int i = 0; i < part->TaskCount(); ++i)
        tasks.push_back(part->GetTasks(i));
    makeTaskButtons(tasks);
}

void TLMLisUnitFrm::makeTaskButtons(const std::vector<int>& tasks)
{
    // Rebuilds the strip inside one update, then selects the first task after EndUpdate. With a
    // single task the strip stays hidden, but the task is still selected; with none, nothing is
    // selected and the page is left as it was.
    BeginUpdate();
    freeTaskButtons();
    // This int does not hide the namespace in base:: below, because the name before :: is looked
    // up among namespaces, types and templates only.
    const int base = FGUIInfo.liPictures[std::size_t(kRecordFirstTask)].PictureIndex;
    base::TQRTResourceFile pack(ResourcePath());
    for (const int t : tasks) {
        // A part's task numbers come from the unit file: only the unit's own tasks get a button.
        const TListeningTaskItem* task = FUnitItem->GetTasks(t);
        if (!task)
            continue;
        auto* button = new TDexButton(this);
        button->SetParent(boxTasks);
        button->SetName(QStringLiteral("TaskBut_%1").arg(t + 1));
        button->SetCursor(ui::TCursor::HandPoint);
        button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
        // Button numbers 0 and 1 both give the first picture: with a base of 200, 0 and 1 give 200
        // and 3 gives 202.
        button->Glyph()->LoadFromResource(&pack, task->Button() == 0 ? base : base + task->Button() - 1);
        button->SetGlyphCount(4);
        button->SetGlyphScale(FPicScale);
        button->Tag = t;
        button->SetHint(task->TaskName());
        button->SetCanFocus(true);
        button->OnClick = [this, t](ui::TObject*) { SelectTask(t); };
        TaskButtonList.push_back(button);
    }
    arrangeTaskButtons();
    boxTasks->SetVisible(TaskButtonList.size() > 1);
    EndUpdate();
    if (!TaskButtonList.empty())
        SelectTask(int(TaskButtonList.front()->Tag));
}

void TLMLisUnitFrm::arrangeTaskButtons()
{
    if (TaskButtonList.empty())
        return;
    // Laying out always starts unscrolled, since the buttons are placed from 0 again. After a
    // resize the strip is therefore back at its first button.
    FTaskScroll = 0;
    if (FGUIInfo.liSubButtonOrient != 0) {
        float y = 0;
        for (TDexButton* b : TaskButtonList) {
            b->SetPosition(0, y);
            y += b->Height() + kTaskSpacing;
        }
        cmdPrevTask->SetVisible(false);
        cmdNextTask->SetVisible(false);
        return;
    }
    float x = 0;
    float length = 0;
    for (TDexButton* b : TaskButtonList) {
        b->SetPosition(x, 2);
        x += b->Width() + kTaskSpacing;
        length += b->Width() + kTaskSpacing;
    }
    const QRectF region = rectOf(FGUIInfo.liTaskButtonRegion);
    // Example: a region from 100 to 700 in a standard width of 800 leaves a right margin of 100.
    // In a layout 1000 wide the room is 1000 - (100 + 100) = 800, so the margins stay fixed and
    // the room takes up all the growth.
    const float margin = float(FStandardSize.width() - region.right());
    const float room = layoutMain->Width() - (float(region.left()) + margin);
    const float height = float(region.height()) + 4;
    // A row that is too long gives up room at both ends for the scroll buttons, and the strip lies
    // between them.
    if (length > room) {
        cmdPrevTask->SetVisible(true);
        cmdNextTask->SetVisible(true);
        boxTasks->SetBounds(float(region.left()) + cmdPrevTask->Width(), float(region.top()) - 2,
                            room - cmdPrevTask->Width() - cmdNextTask->Width(), height);
    } else {
        cmdPrevTask->SetVisible(false);
        cmdNextTask->SetVisible(false);
        // A row that fits is set against the right margin. With the layout 1000 wide, a margin of
        // 100 and a length of 520, the strip starts at 378, is 522 wide and ends at 900.
        boxTasks->SetBounds(layoutMain->Width() - margin - length - 2, float(region.top()) - 2, length + 2, height);
    }
}

void TLMLisUnitFrm::scrollTasks(float delta)
{
    if (TaskButtonList.empty())
        return;
    const bool vertical = FGUIInfo.liSubButtonOrient != 0;
    const TDexButton* last = TaskButtonList.back();
    const float extent = vertical ? float(last->Position().y()) - FTaskScroll + last->Height()
                                  : float(last->Position().x()) - FTaskScroll + last->Width();
    const float visible = vertical ? boxTasks->Height() : boxTasks->Width();
    // The inner max keeps the upper limit from falling below 0 when everything fits; std::clamp is
    // undefined if its upper limit is under its lower one.
    const float scroll = std::clamp(FTaskScroll + delta, 0.0f, std::max(0.0f, extent - visible));
    // The buttons move by what is left of delta after the clamp, so that their positions and
    // FTaskScroll change by the same amount.
    const float step = scroll - FTaskScroll;
    FTaskScroll = scroll;
    for (TDexButton* b : TaskButtonList) {
        if (vertical)
            b->SetPosition(float(b->Position().x()), float(b->Position().y()) - step);
        else
            b->SetPosition(float(b->Position().x()) - step, float(b->Position().y()));
    }
}

void TLMLisUnitFrm::scrollToTask(const TDexButton* button)
{
    // An upright strip is scrolled by the button's distance from the top. A row aims to bring the
    // button's left edge to the middle: a button at 500 in a strip 600 wide asks for 200.
    // scrollTasks cuts off what goes past the ends.
    const bool vertical = FGUIInfo.liSubButtonOrient != 0;
    if (vertical)
        scrollTasks(float(button->Position().y()));
    else
        scrollTasks(float(button->Position().x()) - boxTasks->Width() / 2);
}

void TLMLisUnitFrm::SelectTask(int taskNumber)
{
    // Looked up by tag, not by place in the list: a part may hold tasks 4 and 7, whose buttons
    // stand at places 0 and 1. A number without a button is ignored and the current task stays.
    const auto found = std::find_if(TaskButtonList.begin(), TaskButtonList.end(),
                                    [taskNumber](const TDexButton* b) { return b->Tag == taskNumber; });
    if (found == TaskButtonList.end())
        return;
    if (FCurrentTaskButton)
        FCurrentTaskButton->SetEnabled(true);
    FCurrentTaskButton = *found;
    FCurrentTaskButton->SetEnabled(false);
    showTask(taskNumber);
    scrollToTask(FCurrentTaskButton);
}

void TLMLisUnitFrm::showTask(int task)
{
    // The frame is disabled while the task is swapped, so that no press reaches pages that are
    // half loaded; the last line enables it again. The task index is set first because the task
    // calls on FUnitItem below act on the current task.
    FUnitItem->SetCurrentTaskIndex(task);
    SetEnabled(false);
    hideResult();
    Content->SetVisible(false);
    SubContent->SetVisible(false);
    Filling->SetVisible(false);
    cmdFilling->SetVisible(false);
    // The dictation of the task before is gone; this task's is loaded when its page is shown.
    hideFillResult();
    Filler->Clear();
    SentList->Clear();
    FFillSents.reset();
    FFillerLoaded = false;
    // Set before the stop so that playerStopped does not take it for the natural end of the track
    // and start an automatic repeat. PlayClick and playRange clear it again.
    FForceStop = true;
    Player->Stop();
    // Has to come before ShowMainPage: showPage copies the sentences for highlighting only when
    // FUseMedia, which is decided here, is true.
    prepareSound();
    QByteArray content = FUnitItem->taskGetContent();
    if (!content.isEmpty()) {
        Content->AddExerciseEx(content, QString());
        bool script = false;
        if (FUnitItem->taskHasSubContent()) {
            QByteArray sub = FUnitItem->taskGetSubContent();
            // The script counts as present only if its exercise really loads, so a damaged script
            // leaves no button that leads to an empty page.
            script = !sub.isEmpty() && SubHolder->AddExerciseEx(sub, QString()) != nullptr;
        }
        const bool dictation = FUnitItem->taskHasDictation();
        // The dictation page needs the way back to the main page even without a script.
        cmdMain->SetVisible(script || dictation);
        // The visibility of these buttons is also read as state: loadFilling takes a visible
        // script button to mean that the task has a script, and ShowFillingPage does nothing while
        // the dictation button is hidden.
        cmdScript->SetVisible(script);
        cmdMain->SetEnabled(false);
        cmdScript->SetEnabled(true);
        cmdFilling->SetVisible(dictation);
        cmdFilling->SetEnabled(true);
        const QByteArray explain = FUnitItem->taskGetExplain();
        if (!explain.isEmpty() && editor::LoadDocumentFromBuffer(explain, docTrans) == editor::TDocumentLoad::Damaged) {
            // Units written from a table store the document as the table gives it back, not
            // compressed: read as it stands.
            docTrans->Clear();
            docTrans->SetData(explain);
        }
        cmdHelp->SetVisible(!explain.isEmpty());
        FDibPartName = FUnitItem->taskGetNamePicture();
        layoutMain->Repaint();
        // The speaker holds the spoken name of the task before; it is closed even if this task has
        // none, so the old name cannot go on playing.
        Speaker->Close();
        if (FUnitItem->taskHasNameSound() && FUnitItem->taskLoadNameSoundTo(*Speaker))
            Speaker->Play();
        ShowMainPage();
    }
    SetEnabled(true);
}

void TLMLisUnitFrm::prepareSound()
{
    // Marks the change of the bar as the program's own. Without it mediaBarChanged would take the
    // reset for a drag by the learner and seek in the track.
    FBarMoved = true;
    MediaBar->SetValue(0);
    FBarMoved = false;
    if (!FUnitItem->taskHasSound() || !FUnitItem->taskLoadSoundTo(*Player)) {
        // With no sound, or one that cannot be loaded, the player is closed so that the track of
        // the task before cannot be heard under this one.
        Player->Close();
        FUseMedia = false;
        for (ui::TControl* c : {static_cast<ui::TControl*>(cmdPlay), static_cast<ui::TControl*>(cmdStop),
                                static_cast<ui::TControl*>(cmdAutoRepeat), static_cast<ui::TControl*>(cmdHighlight),
                                static_cast<ui::TControl*>(MediaBar)})
            c->SetVisible(false);
        return;
    }
    // A task may have sound without the playing controls. FUseMedia is then false and the bar
    // stays hidden, but the track is loaded, so ranges clicked in the text can still play.
    FUseMedia = FUnitItem->taskUseMedia();
    for (ui::TControl* c : {static_cast<ui::TControl*>(cmdPlay), static_cast<ui::TControl*>(cmdStop),
                            static_cast<ui::TControl*>(cmdAutoRepeat), static_cast<ui::TControl*>(MediaBar)})
        c->SetVisible(FUseMedia);
    cmdHighlight->SetVisible(FUseMedia && FGUIInfo.liEnableHighlight != 0);
    MediaBar->SetMax(float(Player->Length()));
    if (FUseMedia) {
        cmdStop->SetEnabled(false);
        cmdPlay->SetEnabled(true);
    }
}

// ---------------------------------------------------------------- pages and checking

void TLMLisUnitFrm::showPage(TExerciseHolder* holder)
{
    // The sentence list of the page being left is dropped first. If the new page has no sentences
    // or the task no media controls, FSents stays null and playerPosition highlights nothing.
    FSents.reset();
    SubContent->SetVisible(holder == SubHolder);
    Filling->SetVisible(holder == Filler);
    Content->SetVisible(holder == Content);
    // Focus is given after the visibility is set, since a page must be shown before it can take
    // the keys.
    ui::TControl* shown = holder->Exercise();
    if (shown && shown->CanFocus())
        shown->SetFocus();
    if (FUseMedia)
        if (const controls::TSentenceList* list = holder->GetSentences()) {
            // The sentences are copied, so highlighting works from a list that the frame owns and
            // not from the holder's.
            FSents = std::make_unique<controls::TSentenceList>();
            for (int i = 0; i < list->Count(); ++i)
                FSents->Add(*list->Items(i));
        }
    cmdMain->SetEnabled(holder != Content);
    cmdScript->SetEnabled(holder != SubHolder);
    cmdFilling->SetEnabled(holder != Filler);
    FCurrSent = nullptr;
    // Set before updateButtons, which asks this holder what may be pressed.
    FCurrentHolder = holder;
    const bool buttons = holder->ButtonsNeeded();
    for (TDexButton* b : {cmdDone, cmdKey, cmdRedo})
        b->SetVisible(buttons);
    if (buttons)
        updateButtons();
}

void TLMLisUnitFrm::ShowMainPage()
{
    showPage(Content);
}

void TLMLisUnitFrm::ShowScriptPage()
{
    // Guards the keyboard and button paths alike: without a loaded script the page on show stays.
    if (SubHolder->Exercise())
        showPage(SubHolder);
}

void TLMLisUnitFrm::ShowFillingPage()
{
    if (!FUnitItem || !cmdFilling->Visible())
        return;
    // The dictation is loaded when its page is first asked for, so choosing a task does not pay
    // for an exercise that may not be opened.
    loadFilling();
    showPage(Filler);
}

void TLMLisUnitFrm::loadFilling()
{
    if (FFillerLoaded)
        return;
    // Set before the loading, so that a dictation that cannot be read is not tried again at every
    // visit. showTask clears it for the next task.
    FFillerLoaded = true;
    Filler->Clear();
    SentList->Clear();
    FFillSents = std::make_unique<controls::TSentenceList>();
    QByteArray block = FUnitItem->taskGetDictation();
    if (block.isEmpty() || !Filler->AddExerciseEx(block, QString()) || !Filler->Exercise())
        return; // nothing to fill, so no sentences to listen for either
    // The learner types in the gaps: the page's keys are taken there before the gap's edit.
    if (auto* complex = dynamic_cast<exercises::TExerciseCustomComplex*>(Filler->Exercise()))
        complex->OnFieldKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState shift) {
            // Zeroing the key and the character tells the edit that the press is used up;
            // otherwise a numpad digit would both play a sentence and be typed into the gap.
            if (fillingKey(key, shift)) {
                key = 0;
                ch = QChar();
            }
        };
    // The sentences come from the page that shows them to the learner: the script when the
    // task has one.
    TExerciseHolder* source = cmdScript->Visible() && SubHolder->Exercise() ? SubHolder : Content;
    if (const controls::TSentenceList* list = source->GetSentences())
        for (int i = 0; i < list->Count(); ++i)
            FFillSents->Add(*list->Items(i));
    // Updates are held back while the rows are added, and the rows are added in the order of
    // FFillSents so that both share one index. An empty list selects nothing (-1).
    SentList->SetEnableUpdate(false);
    for (int i = 0; i < FFillSents->Count(); ++i)
        SentList->AddItem(QString::number(i + 1), false);
    SentList->SetEnableUpdate(true);
    SentList->SetItemIndex(FFillSents->Count() > 0 ? 0 : -1);
}

void TLMLisUnitFrm::PlaySentence(int index)
{
    // Numbers outside the list are ignored, so stepping back from the first sentence or on from
    // the last does nothing.
    if (!FFillSents || index < 0 || index >= FFillSents->Count())
        return;
    SentList->SetItemIndex(index);
    const QString& text = FFillSents->Items(index)->Content;
    const TLisContentCommand command = ParseLisContentCommand(text);
    if (command.Kind != TLisCommandKind::Range)
        return;
    // A number pressed again plays its sentence again from the start.
    FForceStop = true;
    Player->Stop();
    playRange(text, command.Start, command.End);
}

void TLMLisUnitFrm::updateButtons()
{
    // Called after a page change and after the buttons that alter the exercise; changes made in
    // the exercise itself arrive through holderChanged.
    if (!FCurrentHolder)
        return;
    cmdDone->SetEnabled(FCurrentHolder->CanDone());
    cmdKey->SetEnabled(!FCurrentHolder->Doing());
}

void TLMLisUnitFrm::holderChanged(TExerciseHolder* holder)
{
    // The main exercise drives the buttons as it always has; the dictation only while shown.
    if (holder != Content && holder != FCurrentHolder)
        return;
    cmdDone->SetEnabled(holder->CanDone());
    cmdKey->SetEnabled(holder->CanAnswer());
}

void TLMLisUnitFrm::DoneClick()
{
    if (!FCurrentHolder)
        return;
    // The dictation page may be shown without an exercise when its loading failed, and then there
    // is nothing to mark.
    if (FCurrentHolder == Filler && !Filler->Exercise())
        return;
    // Done gives the mark as a fraction, which LisResultOf turns into 0 to 100. Each page has its
    // own bar, so the result of the main exercise does not appear over the dictation.
    const int result = LisResultOf(FCurrentHolder->Done());
    // A check of the script holder shows no result.
    if (FCurrentHolder == Filler)
        showResult(panFillResult, lbFillResult, aniFillResult, result);
    else if (FCurrentHolder == Content)
        showResult(panResult, lbResult, aniResult, result);
    updateButtons();
}

void TLMLisUnitFrm::showResult(base::TAdvPanel* bar, controls::TFxLabel* label, ui::TFloatAnimation* slide, int result)
{
    label->SetText(QStringLiteral("~BResult: %1/100").arg(result));
    // It rises from just below the bottom edge of what holds it to rest along that edge.
    const ui::TControl* host = bar->Parent();
    // Placed before the slide starts, because the slide begins from where the bar stands. In a
    // host 600 high it starts at 600, out of sight, and comes to rest at 564.
    bar->SetBounds(0, host->Height(), host->Width(), kResultHeight);
    bar->SetVisible(true);
    bar->BringToFront();
    slideTo(slide, host->Height() - kResultHeight);
}

void TLMLisUnitFrm::placeResult(base::TAdvPanel* bar)
{
    // Where the result bar comes to rest: along the bottom edge of what holds it.
    const ui::TControl* host = bar->Parent();
    bar->SetBounds(0, host->Height() - kResultHeight, host->Width(), kResultHeight);
}

void TLMLisUnitFrm::hideResult()
{
    // The slide is halted as well, since it would otherwise go on moving a hidden bar.
    halt(aniResult);
    panResult->SetVisible(false);
}

void TLMLisUnitFrm::hideFillResult()
{
    halt(aniFillResult);
    panFillResult->SetVisible(false);
}

void TLMLisUnitFrm::KeyClick()
{
    if (!FCurrentHolder)
        return;
    // Showing the answers makes the result of an earlier check out of date, so the bars are taken
    // away afterwards.
    FCurrentHolder->Answer();
    updateButtons();
    hideResult();
    if (FCurrentHolder == Filler)
        hideFillResult();
}

void TLMLisUnitFrm::RedoClick()
{
    if (!FCurrentHolder)
        return;
    FCurrentHolder->Redo();
    updateButtons();
    hideResult();
    if (FCurrentHolder == Filler)
        hideFillResult();
}

bool TLMLisUnitFrm::KeyboardShown(const QRect& keyboard)
{
    // The result tells the caller whether a page took the keyboard's area into account; before any
    // page has been shown it is false.
    if (!FCurrentHolder)
        return false;
    FCurrentHolder->KeyboardShown(keyboard);
    return true;
}

void TLMLisUnitFrm::KeyboardHidden()
{
    if (FCurrentHolder)
        FCurrentHolder->KeyboardHidden();
}

// ---------------------------------------------------------------- the sound

void TLMLisUnitFrm::PlayClick()
{
    FForceStop = false;
    // Clears the limits that playRange may have left, so that the button plays the track and not
    // the last sentence clicked.
    Player->SetStartPos(0);
    Player->SetEndPos(0);
    Player->Play();
    // Tracking in the page is off while the whole track plays; playerStopped turns it on again.
    if (FCurrentHolder)
        FCurrentHolder->SetEnableTracking(false);
}

void TLMLisUnitFrm::StopClick()
{
    // Set around the stop so that an automatic repeat does not start the track again, then cleared
    // so that the next natural end can repeat.
    FForceStop = true;
    Player->Stop();
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    FForceStop = false;
}

void TLMLisUnitFrm::playerStarted()
{
    // The position at the start is kept, not 0, because a range or a moved bar begins inside the
    // track. playerStopped compares the two values to see how much was heard.
    FHeardFrom = Player->Position();
    FHeardTo = FHeardFrom;
    if (FUseMedia) {
        cmdPlay->SetEnabled(false);
        cmdStop->SetEnabled(true);
    }
}

void TLMLisUnitFrm::playerStopped()
{
    // A range of the track that ends by itself is not repeated.
    const bool range = !Player->TextID.isEmpty();
    Player->TextID.clear();
    FCurrSent = nullptr;
    if (FCurrentHolder) {
        FCurrentHolder->SetCurrentSentence(QString());
        FCurrentHolder->SetEnableTracking(true);
    }
    if (!FUseMedia)
        return;
    // A sound that stops before it was heard for a while (one the decoder gave up on, or one
    // of no length) would be started again at once for ever.
    const bool heard = FHeardTo - FHeardFrom >= kLisMinRepeatedMs;
    // All four must hold for a repeat: nobody asked for the stop, the whole track was playing,
    // some of it was heard, and the repeat button is down.
    if (!FForceStop && !range && heard && cmdAutoRepeat->IsPressed()) {
        Player->SetPosition(0);
        Player->Play();
        if (FCurrentHolder)
            FCurrentHolder->SetEnableTracking(false);
        return;
    }
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    FForceStop = false;
}

void TLMLisUnitFrm::playerPosition(std::int64_t position)
{
    // Keeps the furthest position reported, so a later, smaller report does not shorten the
    // stretch counted as heard.
    FHeardTo = std::max(FHeardTo, position);
    // The flag stands round the change so that the bar can follow the sound without
    // mediaBarChanged seeking back to the position just reported.
    FBarMoved = true;
    MediaBar->SetValue(float(position));
    FBarMoved = false;
    // The test for a negative position has to come before the cast below, which would turn -1 into
    // a huge unsigned time.
    if (!FSents || !cmdHighlight->IsPressed() || position < 0)
        return;
    const controls::TWaveSentence* sentence = FSents->ItemInTime(std::uint32_t(position));
    // The page is told only when the sentence changes, not at every report. In a pause between
    // sentences ItemInTime may give none, and the last highlight then stays until the next
    // sentence begins.
    if (sentence && sentence != FCurrSent) {
        FCurrSent = sentence;
        if (FCurrentHolder)
            FCurrentHolder->SetCurrentSentence(sentence->Content);
    }
}

void TLMLisUnitFrm::mediaBarChanged()
{
    // Seeks only for a move by the learner; the bar counts in the same units as the player's
    // position, as its maximum is the player's length.
    if (!FBarMoved)
        Player->SetPosition(std::llround(double(MediaBar->Value())));
    FBarMoved = false;
}

void TLMLisUnitFrm::ContentCommand(const QString& text)
{
    const TLisContentCommand command = ParseLisContentCommand(text);
    switch (command.Kind) {
    case TLisCommandKind::None:
        return;
    case TLisCommandKind::Extra:
        showExtra(command.Extra);
        return;
    case TLisCommandKind::Range:
        // Pressing the text that is playing stops it. TextID is emptied when a sound stops, so the
        // same text pressed after its end plays again.
        if (text == Player->TextID) {
            FForceStop = true;
            Player->Stop();
            Player->TextID.clear();
            return;
        }
        playRange(text, command.Start, command.End);
        return;
    }
}

void TLMLisUnitFrm::playRange(const QString& text, std::int64_t start, std::int64_t end)
{
    // The spoken task name is silenced so that the two sounds do not overlap.
    Speaker->Stop();
    if (Player->Playing() && Player->StartPos() == start && Player->EndPos() == end)
        return;
    // The order is essential. The stop must be marked as forced to prevent a repeat, and TextID
    // must be set after it, because playerStopped empties it; set earlier, the text would be lost
    // and the range would count as the whole track.
    FForceStop = true;
    Player->Stop();
    Player->TextID = text;
    Player->SetStartPos(start);
    Player->SetEndPos(end);
    FForceStop = false;
    Player->Play();
}

// ---------------------------------------------------------------- the extra panel

void TLMLisUnitFrm::showExtra(int record)
{
    if (record <= 0)
        return;
    // The record last loaded stays in ExtraContent, so opening it again skips the table and goes
    // straight to the slide.
    if (record != FCurrentExtraIndex) {
        database::TODFFile table(FPathname + QStringLiteral("Extra.oda"), database::kOdfReadOnly);
        // The number comes from a course file: only a record the table has is read.
        if (table.odfState != 0 || std::uint32_t(record) > table.Reccount())
            return;
        table.Go(std::uint32_t(record));
        std::optional<QByteArray> memo = table.ReadFromMemo(QStringLiteral("Content"));
        if (!memo || memo->isEmpty())
            return;
        ExtraContent->Clear();
        // No record counts as loaded until the new one has been read in full; a failure below
        // leaves 0, and the next request tries again instead of showing an empty panel.
        FCurrentExtraIndex = 0;
        // Kinds that lay their text out to the room they are given measure themselves by the
        // holder's width: they are given the main exercise's room first.
        panExtra->SetSize(std::min(Content->Width(), Width()) + 4, Height());
        if (!ExtraContent->AddExerciseEx(*memo, QString()) || !ExtraContent->Exercise())
            return;
        FCurrentExtraIndex = record;
        const float standard = float(FStandardSize.width());
        // How far the layout has grown from its standard width: 1500 over 1000 gives 1.5, so an
        // exercise 400 wide needs 600, and the panel becomes 604 with its border. A standard width
        // of 0 would divide by zero and counts as scale 1.
        const float scale = standard > 0 ? layoutMain->Width() / standard : 1.0f;
        const float w = std::min(ExtraContent->ExerciseWidth() * scale, Width()) + 4;
        // The holder shows the exercise's request above it.
        const float exercise = ExtraContent->ExerciseHeight() * scale + ExtraContent->RequestHeight();
        // The title bar is taken off the room first and added back after. In a frame 800 high, an
        // exercise needing 490 gives 490 + 4 + 32 = 526, and one needing 900 is cut to 768.
        const float h = std::min(exercise, Height() - kTitleBarHeight) + 4 + kTitleBarHeight;
        panExtra->SetSize(w, h);
    }
    if (FCurrentExtraIndex == 0)
        return;
    // In from beyond the frame's right edge, at its bottom, until the right edges meet.
    if (!panExtra->Visible())
        panExtra->SetPosition(Width(), Height() - panExtra->Height());
    panExtra->SetVisible(true);
    panExtra->BringToFront();
    slideTo(aniExtra, Width() - panExtra->Width());
}

void TLMLisUnitFrm::CloseExtra()
{
    // The panel is hidden at the end of the slide, not at once, so that it can be seen leaving.
    // Its exercise stays loaded for the next opening.
    slideTo(aniExtra, Width(), [this](ui::TObject*) { panExtra->SetVisible(false); });
}

// ---------------------------------------------------------------- the vocabulary panel

void TLMLisUnitFrm::fillVocabulary()
{
    VocList->SetEnableUpdate(false);
    VocList->Clear();
    // The pair "\r\n" stands first in the pattern so that it counts as one break; the list may use
    // any of the three line endings. Blank lines get no row.
    const QStringList lines = FUnitItem->Vocabulary().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            VocList->AddItem(LisVocabularyRow(line), false);
    VocList->SetEnableUpdate(true);
    VocList->SetItemIndex(-1);
}

void TLMLisUnitFrm::ShowVocabulary()
{
    // The button stays away while the panel is open and comes back when the closing slide ends.
    // Halting that slide here keeps its callback from hiding the panel just opened.
    cmdVoc->SetVisible(false);
    halt(FloatAnimation2);
    panVocs->SetBounds(-panVocs->Width(), 40, panVocs->Width(), Height() - 80);
    panVocs->SetVisible(true);
    panVocs->BringToFront();
    slideTo(FloatAnimation1, 32);
}

void TLMLisUnitFrm::CloseVocabulary()
{
    halt(FloatAnimation1);
    slideTo(FloatAnimation2, -panVocs->Width(), [this](ui::TObject*) {
        panVocs->SetVisible(false);
        cmdVoc->SetVisible(true);
    });
}

void TLMLisUnitFrm::AddToVocabulary()
{
    // The answer may come after this frame has been destroyed. The weak pointer expires with
    // FLife, so the callback tests it before touching anything through this.
    const std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(kAddQuestion, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, life](services::TModalResult result) {
                                       if (!life.expired() && result == services::mrYes)
                                           addVocabulary();
                                   });
}

void TLMLisUnitFrm::addVocabulary()
{
    const std::unique_ptr<database::TODFObj> list = PrepareAddVocabulary();
    // Without a list to write to, nothing is added and the message of success is not shown.
    if (!list)
        return;
    for (int i = 0; i < VocList->Count(); ++i) {
        // The words are taken back from the rows on show, so the markup added by LisVocabularyRow
        // has to be removed before the row is split.
        const TLisVocabularyWord word = LisVocabularyWordOf(services::RemoveMarkup(VocList->GetItem(i)));
        AppendVocabulary(list.get(), QDate::currentDate(), word.Word, word.Meaning);
    }
    // The list is made inactive before the message is shown, so that it does not stay open while
    // the learner reads.
    list->SetActive(false);
    services::AppShowMessage(kAddedMessage);
}

// ---------------------------------------------------------------- translation, keys, size

void TLMLisUnitFrm::ShowTranslation()
{
    // Sized to the frame at each opening, as Resize hides the panel instead of following the new
    // size.
    panTrans->SetBounds(0, 0, Width(), Height());
    panTrans->SetVisible(true);
    panTrans->BringToFront();
}

void TLMLisUnitFrm::HideTranslation()
{
    panTrans->SetVisible(false);
}

void TLMLisUnitFrm::Resize()
{
    TLMLisInterface::Resize();
    // Nothing can be arranged until makeContent has created the strip.
    if (!boxTasks)
        return;
    arrangeTaskButtons();
    // A bar at rest is moved to the new bottom edge; one that is still sliding is left to its
    // animation.
    if (panResult->Visible() && !aniResult->Running())
        placeResult(panResult);
    if (panFillResult->Visible() && !aniFillResult->Running())
        placeResult(panFillResult);
    // The end callback is dropped with the halt, so the panel is hidden directly on the next line.
    halt(aniExtra);
    panExtra->SetVisible(false);
    panTrans->SetVisible(false);
    if (panVocs->Visible())
        panVocs->SetHeight(Height() - 100);
}

bool TLMLisUnitFrm::fillingKey(std::uint16_t key, ui::TShiftState shift)
{
    // Answers whether the key belongs to the dictation page; the callers clear the key themselves.
    // It is called both from the gaps' edit and from KeyDown, so the keys work wherever the focus
    // is on that page.
    if (FCurrentHolder != Filler || !Filling->Visible())
        return false;
    const int at = SentList->ItemIndex();
    if (key == ui::vkSpace && (shift & (ui::ssCtrl | ui::ssCommand)))
        PlaySentence(at);
    else if (key == ui::vkNumpad0 + 5)
        PlaySentence(at);
    else if (key == ui::vkNumpad0 + 4)
        PlaySentence(at - 1);
    else if (key == ui::vkNumpad0 + 6)
        PlaySentence(at + 1);
    else
        return false;
    // Also true when PlaySentence had nothing to play, as with 4 on the first sentence, so the
    // digit does not end up in the gap.
    return true;
}

void TLMLisUnitFrm::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    if (fillingKey(key, shift)) {
        key = 0;
        keyChar = QChar();
        return;
    }
    // The shortcuts below need Ctrl or Command; plain keys go to the base class, so typing a
    // letter in an exercise does not switch pages.
    if (!(shift & (ui::ssCtrl | ui::ssCommand))) {
        TLMLisInterface::KeyDown(key, keyChar, shift);
        return;
    }
    bool handled = true;
    switch (key) {
    case ui::vkEscape:
        if (FUseMedia && cmdStop->Enabled())
            StopClick();
        break;
    case u'A':
        // The visibility and enabled tests give the shortcut the same limits as the button. The
        // key counts as handled even when the page cannot be shown.
        if (cmdMain->Visible() && cmdMain->Enabled())
            ShowMainPage();
        break;
    case u'S':
        if (cmdScript->Visible() && cmdScript->Enabled())
            ShowScriptPage();
        break;
    case u'H':
        cmdHighlight->SetIsPressed(!cmdHighlight->IsPressed());
        break;
    case u'R':
        cmdAutoRepeat->SetIsPressed(!cmdAutoRepeat->IsPressed());
        break;
    case u'P':
        // One key starts and stops: whichever of the two buttons is enabled tells whether the
        // track is playing.
        if (FUseMedia) {
            if (cmdPlay->Enabled())
                PlayClick();
            else if (cmdStop->Enabled())
                StopClick();
        }
        break;
    default:
        handled = false;
    }
    if (handled) {
        key = 0;
        keyChar = QChar();
        return;
    }
    TLMLisInterface::KeyDown(key, keyChar, shift);
}

} // namespace lumora::lessons
