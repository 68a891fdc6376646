/*
 * Leads the learner through practising one role of a dialog: choosing the role, trying the
 * microphone, speaking the lines, then listening again or starting over. Clicks on the buttons
 * call into the attached TDialogSounds, and its events come back through the handlers set in
 * Attach to change the text, the speaker, the meter and the buttons. The steps are layouts that
 * are shown and hidden, so the visible set is the view's state, and each step has to reset what an
 * earlier one hid. The free functions ahead of the classes turn dialog and script data into
 * captions and safe text ranges, and connect a script's mouse events to word look-up and speech.
 */
#include "lessons/speaking/role_play_view.h"

#include "lessons/common/page_controls.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/page_parts.h"
#include "services/shell_routines.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "platform/ui/switch.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;
using ui::TObject;

namespace {

// Interface pictures are stored at two pixels a unit.
constexpr float kPictureScale = 2;
constexpr int kRoleButtons = 3;

const QString kFontFamily = QStringLiteral("MyriadProCond");

controls::TFxLabel* makeLabel(ui::TComponent* owner, ui::TControl* parent, float size, base::TColor color,
                              const QString& text)
{
    return MakeLabel(owner, parent, PageFont(size, false, kFontFamily), color, true, text);
}

base::TDexButton* makeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text,
                             std::function<void()> click)
{
    base::TDexButton* button = MakeButton(owner, parent, text, PageFont(16, true, kFontFamily), 6, std::move(click));
    button->SetFill(true);
    button->SetOutline(false);
    button->Colors().SetBackColor(0x7A5C1E);
    button->Colors().SetHighlightColor(0x5A4416);
    button->Colors().SetTextNormal(0xFFFFFF);
    button->Colors().SetTextHot(0xFFFFFF);
    button->SetCursor(ui::TCursor::HandPoint);
    return button;
}

} // namespace

// Fills the buttons in the dialog's own order and stops at the number of buttons, so a dialog with
// five roles offers its first three. The role number comes from the dialog's data and need not
// equal the button's index plus one.
std::vector<TRoleButtonSlot> RoleButtonSlots(const TDialogSounds& dialog)
{
    std::vector<TRoleButtonSlot> buttons;
    for (int i = 0; i < std::min(dialog.RoleCount(), kRoleButtons); ++i)
        buttons.push_back({i, dialog.GetRoleData(i), dialog.GetRoles(i)});
    return buttons;
}

QString SpeakerCaption(const TDialogSounds& dialog, int id)
{
    // Tested before the search, because the learner's own role is in the dialog's list too and
    // would otherwise appear under its name.
    if (id == dialog.SelectedCharacter())
        return QStringLiteral("~BYou");
    // An id that matches no role gives a single blank, the same text the speaker label starts
    // with.
    const int index = dialog.IndexOfRole(id);
    return index < 0 ? QStringLiteral(" ") : QStringLiteral("~B") + dialog.GetRoles(index);
}

bool ScriptRangeInside(editor::TDocumentView& doc, int start, int len)
{
    // The sum is made in 64 bits: a start of 2147483000 with a length of 1000 would overflow an
    // int and could pass as a small number. A range may end exactly at the end of the text, so 90
    // + 10 fits a text of 100, while an empty range is refused.
    return start >= 0 && len > 0 && std::int64_t(start) + len <= std::int64_t(doc.TextLength());
}

QString ScriptRangeText(editor::TDocumentView& doc, int start, int len)
{
    // A range that reaches outside the text is refused whole, not cut to fit, and gives an empty
    // string.
    return ScriptRangeInside(doc, start, len) ? doc.GetText(start, len) : QString();
}

void LookUpScriptSelection(editor::TDocumentView& doc)
{
    // A selection of exactly kLookUpMaxLength characters is still looked up; a longer one, or
    // none, is ignored without a message.
    const QString text = doc.SelText();
    if (text.isEmpty() || text.size() > kLookUpMaxLength)
        return;
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->SearchEDic(text, 0, true, true, true);
}

void SpeakScriptWordAt(editor::TDocumentView& doc, QPointF point)
{
    if (dictionaries::TDictManager* dictionary = dictionaries::DictManager())
        dictionary->ClickSpeakWord(doc, point, true);
}

// Replaces the document's click, long press and mouse down handlers. lookUp is a filter: when it
// returns false the click looks nothing up, and without it each click does. speakAt replaces the
// default speech; whatever either function captures must stay valid as long as the document can
// raise these events.
void ConnectScriptWords(editor::TDocumentView& doc, std::function<bool(editor::TDocumentView&)> lookUp,
                        std::function<void(QPointF)> speakAt)
{
    editor::TDocumentView* view = &doc;
    // Filled in before the handlers below copy it, so both of them can call it without testing it.
    if (!speakAt)
        speakAt = [view](QPointF point) { SpeakScriptWordAt(*view, point); };
    doc.OnTextClick = [view, lookUp = std::move(lookUp)](TObject*) {
        if (!lookUp || lookUp(*view))
            LookUpScriptSelection(*view);
    };
    // The long press brings no coordinates of its own, so the place is taken from the view's last
    // press.
    doc.OnLongPressed = [view, speakAt](TObject*) { speakAt(view->LastPressedPos()); };
    doc.OnMouseDown = [speakAt](TObject*, ui::TMouseButton button, ui::TShiftState shift, float x, float y) {
        // Ctrl or Command makes a press of any button speak the word, which serves a mouse with
        // one button.
        if (button == ui::TMouseButton::Right || (shift & (ui::ssCtrl | ui::ssCommand)) != 0)
            speakAt(QPointF(x, y));
    };
}

// ---------------------------------------------------------------- the role button

TRoleButton::TRoleButton(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(120, 128);
    SetCursor(ui::TCursor::HandPoint);
    Picture = new base::TDexPicture(this);
    Picture->SetParent(this);
    // The picture must not take the mouse, or a press on the face would miss the button around it.
    Picture->SetHitTest(false);
    Label = makeLabel(this, this, 15, 0x3C2A0A, QString());
    Label->SetAlign(TAlignLayout::Bottom);
    Label->SetHeight(22);
    Label->SetTextAlign(controls::TTextAlign::Center);
    placePicture();
}

void TRoleButton::SetChars(base::TDEXImage* chars)
{
    // The picture's size comes from the new set, so it has to be placed again.
    Picture->SetPicture(chars);
    placePicture();
}

void TRoleButton::SetRole(int roleNumber, const QString& name)
{
    // Tag holds the role number counted from 1; placePicture derives the face from it, so it is
    // set first.
    Tag = roleNumber;
    Label->SetText(name);
    placePicture();
}

QString TRoleButton::Text() const
{
    return Label->Text();
}

// Centres the face across the button and moves it 2 right and down while pressed. On a button 120
// wide, a face 80 wide stands at x 20, y 5, and at 22, 7 when pressed. Has to run after a change
// of Tag, picture set or pressed state, as it reads all three.
void TRoleButton::placePicture()
{
    base::TDEXImage* chars = Picture->Picture();
    const float w = chars ? float(chars->Width()) : 0;
    const float h = chars ? float(chars->Height()) : 0;
    const float shift = Pressed() ? 2 : 0;
    // Role 3 uses frame 2. A Tag of 0 would give -1, so the index is held at 0 and the visibility
    // test below hides the picture.
    Picture->SetFrameIndex(std::max(0, int(Tag) - 1));
    Picture->SetBounds((Width() - w) / 2 + shift, 5 + shift, w, h);
    // A role number beyond the pictures draws no face rather than another role's.
    Picture->SetVisible(chars && Tag >= 1 && Tag <= chars->Count());
}

void TRoleButton::Paint(QPainter& canvas)
{
    // At rest the button has no background; only the face and the name show.
    if (!Pressed() && !IsMouseOver())
        return;
    QPainterPath path;
    path.addRoundedRect(LocalRect(), 6, 6);
    canvas.fillPath(path, Pressed() ? HighlightColor : BackColor);
}

void TRoleButton::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // The base class takes the press first, because placePicture and Paint then read Pressed().
    ui::TControl::MouseDown(button, shift, x, y);
    placePicture();
    Repaint();
}

void TRoleButton::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // As with the press, the base class goes first, so that the face is placed by the state after
    // the release.
    ui::TControl::MouseUp(button, shift, x, y);
    placePicture();
    Repaint();
}

void TRoleButton::DoMouseEnter()
{
    ui::TControl::DoMouseEnter();
    Repaint();
}

void TRoleButton::DoMouseLeave()
{
    ui::TControl::DoMouseLeave();
    Repaint();
}

// ---------------------------------------------------------------- the meter and the bubble

TLevelMeter::TLevelMeter(ui::TComponent* owner) : ui::TControl(owner)
{
    SetHitTest(false);
}

void TLevelMeter::SetImages(QImage empty, QImage full)
{
    FEmpty = std::move(empty);
    FFull = std::move(full);
    Repaint();
}

QSizeF TLevelMeter::MeterSize() const
{
    // Half the pixel size, as the pictures hold two pixels a unit: 48 x 240 pixels give 24 x 120.
    // Without a picture a fixed size is returned, so arrange has something to work with before
    // LoadImages.
    return FEmpty.isNull() ? QSizeF(24, 120) : QSizeF(FEmpty.width() / 2.0, FEmpty.height() / 2.0);
}

// Draws the empty meter, then lays the lower part of the full one over it. With both pictures 240
// pixels high and a level of 0.25, rows is 60: the source starts at pixel row 180 and lands at y
// 90, 30 units high, ending at the meter's bottom.
void TLevelMeter::Paint(QPainter& canvas)
{
    if (FEmpty.isNull())
        return;
    const QRectF emptyRect(0, 0, FEmpty.width() / 2.0, FEmpty.height() / 2.0);
    canvas.drawImage(emptyRect, FEmpty);
    if (FFull.isNull() || !PeakLevel)
        return;
    // A level above 1 would ask for more rows than the picture has, and one below 0 for a negative
    // height.
    const float level = std::clamp(PeakLevel(), 0.0f, 1.0f);
    const int rows = int(float(FFull.height()) * level);
    // A level too low to fill one pixel row leaves the empty meter alone.
    if (rows <= 0)
        return;
    const QRectF src(0, FFull.height() - rows, FFull.width(), rows);
    const QRectF dst(0, emptyRect.bottom() - rows / 2.0, FFull.width() / 2.0, rows / 2.0);
    canvas.drawImage(dst, FFull, src);
}

TSpeechBubble::TSpeechBubble(ui::TComponent* owner)
    : ui::TControl(owner), FPicture(std::make_unique<base::TDibObject>(true))
{
    SetHitTest(false);
}

TSpeechBubble::~TSpeechBubble() = default;

void TSpeechBubble::Paint(QPainter& canvas)
{
    // Until LoadImages has supplied a picture the bubble draws nothing, while the labels placed in
    // it still show.
    if (!FPicture->IsEmpty())
        FPicture->Draw9Patches(canvas, LocalRect(), InsetScale, 1);
}

// ---------------------------------------------------------------- the view

TRolePlayView::TRolePlayView(ui::TComponent* owner) : ui::TLayout(owner)
{
    dexRecState = new base::TDEXImage(this);

    layoutChooser = MakePageLayout(this, this, false);
    layoutChooser->SetAlign(TAlignLayout::Client);
    lbChoose = makeLabel(this, layoutChooser, 20, 0x3C2A0A, QStringLiteral("Choose a role to practice:"));
    lbChoose->SetTextAlign(controls::TTextAlign::Center);
    for (int i = 0; i < kRoleButtons; ++i) {
        Person[i] = new TRoleButton(this);
        Person[i]->SetParent(layoutChooser);
        // Number and caption are placeholders until ShowChooser fills in the dialog's own roles.
        Person[i]->Tag = i + 1;
        Person[i]->Label->SetText(QStringLiteral("Person %1").arg(i + 1));
        TRoleButton* button = Person[i];
        // Captures the button and not its number, so a click uses the role SetRole gave it last.
        Person[i]->OnClick = [this, button](TObject*) { ChooseRole(button); };
    }
    lbShowText = makeLabel(this, layoutChooser, 16, 0x3C2A0A, QStringLiteral("~BShow text?~b"));
    lbShowText->SetTextAlign(controls::TTextAlign::Trailing);
    ckShowText = new ui::TSwitch(this);
    ckShowText->SetParent(layoutChooser);
    ckShowText->SetIsChecked(true);

    layoutPerform = MakePageLayout(this, this, false);
    layoutPerform->SetAlign(TAlignLayout::Client);
    layoutStarting = MakePageLayout(this, layoutPerform, true);
    cmdStartPractice = makeButton(this, layoutStarting, QStringLiteral("   START PRACTICING"), [this] { StartPractice(); });
    lbHint1 = makeLabel(this, layoutStarting, 16, 0x3C2A0A,
                        QStringLiteral("Hãy chuẩn bị sẵn sàng micro rồi bấm ~BStart Practicing~b để bắt đầu thực tập."));
    lbHint2 = makeLabel(this, layoutStarting, 16, 0x3C2A0A,
                        QStringLiteral("Bật micro, nói thử và quan sát thanh tín hiệu để kiểm tra xem có thu tiếng được chưa."));
    for (controls::TFxLabel* hint : {lbHint1, lbHint2})
        hint->SetTextAlign(controls::TTextAlign::Center);

    layoutRecording = MakePageLayout(this, layoutPerform, false);
    panCallout = new TSpeechBubble(this);
    panCallout->SetParent(layoutRecording);
    lbText = makeLabel(this, panCallout, 20, 0x202020, QString());
    lbText->SetAlign(TAlignLayout::Client);
    lbText->SetMargins(ui::TBounds(24, 16, 24, 24));
    lbText->SetVertTextAlign(controls::TTextAlign::Center);
    // Shares the bubble's area with lbText, so the two are shown by turns; silentWarning swaps
    // them.
    lbSilent = makeLabel(this, panCallout, 18, 0x0000FF, kSilentWarning);
    lbSilent->SetAlign(TAlignLayout::Client);
    lbSilent->SetTextAlign(controls::TTextAlign::Center);
    lbSilent->SetVertTextAlign(controls::TTextAlign::Center);
    lbSilent->SetVisible(false);
    picState = new base::TDexPicture(this);
    picState->SetParent(layoutRecording);
    picState->SetPicture(dexRecState);
    picState->SetStretch(true);
    picCurrentChar = new base::TDexPicture(this);
    picCurrentChar->SetParent(layoutRecording);
    picCurrentChar->SetStretch(true);
    picCurrentChar->SetVisible(false);
    lbCurrentChar = makeLabel(this, layoutRecording, 18, 0x3C2A0A, QStringLiteral(" "));
    lbCurrentChar->SetTextAlign(controls::TTextAlign::Center);
    cmdStopPractice = makeButton(this, layoutRecording, QString(), [this] { StopPracticeClick(); });
    cmdStopPractice->SetCircleShape(true);

    layoutReplay = MakePageLayout(this, layoutPerform, false);
    cmdReplay = makeButton(this, layoutReplay, QStringLiteral("RE-LISTEN"), [this] { ReplayClick(); });
    cmdStopReplay = makeButton(this, layoutReplay, QStringLiteral("          STOP"), [this] { StopReplayClick(); });
    cmdRedo = makeButton(this, layoutReplay, QStringLiteral("PRACTICE AGAIN"), [this] { RedoClick(); });

    panMeter = new TLevelMeter(this);
    // Belongs to layoutPerform and not to one of its steps, so the same meter serves the
    // microphone test and the recording. It also vanishes with layoutPerform, whatever its own
    // visibility.
    panMeter->SetParent(layoutPerform);
    panMeter->SetVisible(false);
    // Looks at FDialog at each painting, so the meter follows a later Attach and reads 0 while no
    // dialog is attached.
    panMeter->PeakLevel = [this] { return FDialog ? FDialog->PeakLevel() : 0.0f; };

    OnResize = [this](TObject*) { arrange(); };
    arrange();
}

TRolePlayView::~TRolePlayView() = default;

void TRolePlayView::LoadImages(const base::TQRTResourceFile* pack)
{
    const std::pair<base::TDexButton*, int> glyphs[] = {{cmdStartPractice, kEntryStartPractice},
                                                        {cmdReplay, kEntryReplay},
                                                        {cmdStopReplay, kEntryStopReplay},
                                                        {cmdStopPractice, kEntryStopReplay},
                                                        {cmdRedo, kEntryRedo}};
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack, entry);
        button->SetGlyphScale(kPictureScale);
    }
    dexRecState->DEXBitmap()->LoadFromResource(pack, kEntryRecState);
    dexRecState->SetScale(kPictureScale);
    const auto picture = [pack](int entry) {
        base::TDEXBitmap bitmap;
        bitmap.LoadFromResource(pack, entry);
        // An entry that yields no picture becomes a null image, which the meter takes as having
        // none.
        return bitmap.DEX() ? bitmap.DEX()->Image() : QImage();
    };
    panMeter->SetImages(picture(kEntryMeterEmpty), picture(kEntryMeterColor));
    base::TDEXBitmap callout;
    callout.LoadFromResource(pack, kEntryCallout);
    if (callout.DEX()) {
        panCallout->Picture().CopyFrom(*callout.DEX());
        panCallout->Picture().DefaultCapInsets(24);
    }
    // The meter's size follows from its pictures, so the places worked out in the constructor are
    // out of date here.
    arrange();
}

void TRolePlayView::SetChars(base::TDEXImage* chars)
{
    // The chooser and the speaker's picture use one set, in which the face of role n is frame n -
    // 1.
    for (TRoleButton* button : Person)
        button->SetChars(chars);
    picCurrentChar->SetPicture(chars);
}

void TRolePlayView::Attach(TDialogSounds* dialog, editor::TDocumentView* script)
{
    // Both pointers are kept without taking ownership. A null dialog is allowed: the methods that
    // use FDialog test it first. The handlers below capture this view, so the dialog must not
    // raise them once the view is gone.
    FDialog = dialog;
    FScript = script;
    if (!FDialog)
        return;
    // The replay buttons follow the sound's real start and stop, so they also change back when a
    // recording plays to its end.
    FDialog->OnPlay = [this](TObject*) { replayButtons(true); };
    FDialog->OnStop = [this](TObject*) { replayButtons(false); };
    FDialog->OnPeakChanged = [this](TObject*) { panMeter->Repaint(); };
    FDialog->OnSilentWarning = [this](TObject*, bool show) { silentWarning(show); };
    FDialog->OnShowRecording = [this](TObject*, bool recording) { showRecording(recording); };
    FDialog->OnCharacterEvent = [this](TObject*, int id) { showCharacter(id); };
    FDialog->OnShowText = [this](TObject*, TDialogSoundItem* item) { showLine(item); };
    FDialog->OnUpdateText = [this](TObject*, int start, int len) { showRange(start, len); };
    FDialog->OnFinished = [this](TObject*) { finished(); };
}

void TRolePlayView::ShowChooser()
{
    // All buttons are hidden first, so a dialog with two roles does not keep a third button from
    // the dialog before it.
    for (TRoleButton* button : Person)
        button->SetVisible(false);
    if (FDialog)
        for (const TRoleButtonSlot& slot : RoleButtonSlots(*FDialog)) {
            Person[slot.Button]->SetRole(slot.RoleNumber, slot.Name);
            Person[slot.Button]->SetVisible(true);
        }
    layoutPerform->SetVisible(false);
    layoutChooser->SetVisible(true);
    layoutReplay->SetVisible(false);
    panMeter->SetVisible(false);
    // Comes last because the row is centred by the number of buttons visible now.
    arrange();
}

void TRolePlayView::Stop()
{
    if (FDialog) {
        // Ends both the microphone test and the practice, since either may be running, and then
        // hides both pages. ShowChooser brings the view back.
        FDialog->StopTesting();
        FDialog->StopPractice();
    }
    layoutChooser->SetVisible(false);
    layoutPerform->SetVisible(false);
}

void TRolePlayView::ChooseRole(TRoleButton* button)
{
    if (!FDialog || !button)
        return;
    layoutChooser->SetVisible(false);
    layoutPerform->SetVisible(true);
    // The steps are set one by one because layoutPerform still has the state of the last round,
    // perhaps with the recording and replay steps showing.
    layoutStarting->SetVisible(true);
    layoutRecording->SetVisible(false);
    layoutReplay->SetVisible(false);
    // The role is handed over before the microphone test starts, and the meter is shown for that
    // test.
    FDialog->PreparePracticingWith(button->RoleNumber());
    FDialog->TestRecorder();
    panMeter->SetVisible(true);
    if (OnChosen)
        OnChosen(button->Text());
}

void TRolePlayView::StartPractice()
{
    if (!FDialog)
        return;
    // The microphone test has to end before practice begins, as both use the recorder.
    FDialog->StopTesting();
    layoutStarting->SetVisible(false);
    layoutRecording->SetVisible(true);
    // Clears the last round's line and sets the alignment for the coming one: leading for real
    // text, centred for the hidden-line notice.
    setText(QString(), ckShowText->IsChecked());
    // Undoes what silentWarning and finished hid in an earlier round.
    lbText->SetVisible(true);
    lbSilent->SetVisible(false);
    picState->SetVisible(true);
    picState->SetFrameIndex(0);
    cmdStopPractice->SetVisible(true);
    // Comes last, since the dialog's events set the same controls and a reset after the start
    // could wipe out the first line.
    FDialog->StartPracticing();
}

void TRolePlayView::StopPracticeClick()
{
    if (FDialog)
        FDialog->StopPractice();
    backToChooser();
}

void TRolePlayView::ReplayClick()
{
    // The buttons change only when playback was started; otherwise RE-LISTEN stays enabled for
    // another try.
    if (FDialog && FDialog->PlayRecording())
        replayButtons(true);
}

void TRolePlayView::StopReplayClick()
{
    // The buttons are not touched here; the dialog's OnStop handler changes them.
    if (FDialog)
        FDialog->Stop();
}

void TRolePlayView::RedoClick()
{
    // The page changes and OnBackToChooser runs before the dialog is told to begin again.
    backToChooser();
    if (FDialog)
        FDialog->RePractice();
}

// Only swaps the pages and tells the owner. The role buttons keep their names and numbers, and the
// steps inside layoutPerform stay as they were until ChooseRole resets them.
void TRolePlayView::backToChooser()
{
    layoutPerform->SetVisible(false);
    layoutChooser->SetVisible(true);
    if (OnBackToChooser)
        OnBackToChooser();
}

void TRolePlayView::setText(const QString& text, bool leading)
{
    lbText->SetTextAlign(leading ? controls::TTextAlign::Leading : controls::TTextAlign::Center);
    lbText->SetText(text);
}

void TRolePlayView::showLine(TDialogSoundItem* item)
{
    // No item means no current line: the text is cleared and the alignment left alone.
    if (!item) {
        lbText->SetText(QString());
        return;
    }
    // The switch is read for each line. With it off, or without a script, the learner sees the
    // hidden-line notice and not the words.
    if (ckShowText->IsChecked() && FScript)
        setText(ScriptRangeText(*FScript, item->FInfo.dsiTextStart, item->FInfo.dsiTextLen), true);
    else
        setText(kHiddenLineText, false);
}

void TRolePlayView::showRange(int start, int len)
{
    // Does not ask the switch, unlike showLine: a range the dialog sends here is shown in any
    // case. Without a script, or for a range outside it, the bubble is emptied.
    setText(FScript ? ScriptRangeText(*FScript, start, len) : QString(), true);
}

// Ids count from 1, so id 2 shows frame 1, and 0 or less means no speaker's picture. An id beyond
// the set hides the picture, but the caption is still set, so the speaker can be named without a
// face.
void TRolePlayView::showCharacter(int id)
{
    if (id <= 0) {
        picCurrentChar->SetVisible(false);
    } else {
        picCurrentChar->SetFrameIndex(id - 1);
        base::TDEXImage* chars = picCurrentChar->Picture();
        picCurrentChar->SetVisible(chars && id <= chars->Count());
    }
    lbCurrentChar->SetText(FDialog ? SpeakerCaption(*FDialog, id) : QStringLiteral(" "));
}

void TRolePlayView::showRecording(bool recording)
{
    // Frame 1 stands for recording and frame 0 for not recording; the meter is shown only while
    // there is a voice to measure.
    picState->SetFrameIndex(recording ? 1 : 0);
    panMeter->SetVisible(recording);
}

void TRolePlayView::silentWarning(bool show)
{
    lbSilent->SetVisible(show);
    lbText->SetVisible(!show);
    // Withdrawing the warning brings back only the text; the state picture and the stop button are
    // shown again by StartPractice.
    if (show) {
        picState->SetVisible(false);
        cmdStopPractice->SetVisible(false);
    }
}

void TRolePlayView::finished()
{
    picState->SetVisible(false);
    panMeter->SetVisible(false);
    cmdStopPractice->SetVisible(false);
    // layoutRecording stays visible, so the last line remains readable above the replay buttons
    // along the bottom.
    layoutReplay->SetVisible(true);
    replayButtons(false);
}

void TRolePlayView::replayButtons(bool playing)
{
    // Exactly one of the two is enabled at a time.
    cmdReplay->SetEnabled(!playing);
    cmdStopReplay->SetEnabled(playing);
}

// Places everything from the view's present size and the visibility of the role buttons, so it
// runs on a resize, after the pictures load and after ShowChooser. Differences that could go
// negative in a narrow view are held at 0.
void TRolePlayView::arrange()
{
    const float w = Width(), h = Height();
    lbChoose->SetBounds(0, 24, w, 32);
    // The role buttons shown stand centred in a row.
    const int shown = int(std::count_if(std::begin(Person), std::end(Person), [](TRoleButton* b) { return b->Visible(); }));
    // A button takes 120 plus a gap of 24, and the 24 added back drops the gap after the last one.
    // Three buttons in a width of 600 start at (600 - 432 + 24) / 2 = 96 and end at 504, leaving
    // 96 on either side.
    float x = (w - float(std::max(1, shown)) * 144 + 24) / 2;
    for (TRoleButton* button : Person) {
        button->SetBounds(x, 76, 120, 128);
        // A hidden button does not move x on, so the next visible one takes its place and the row
        // has no hole.
        if (button->Visible())
            x += 144;
    }
    lbShowText->SetBounds(w / 2 - 150, 228, 140, 26);
    ckShowText->SetBounds(w / 2 + 10, 229, 44, 24);

    layoutStarting->SetBounds(0, 0, w, h);
    cmdStartPractice->SetBounds((w - 260) / 2, 40, 260, 48);
    lbHint1->SetBounds(40, 104, std::max(0.0f, w - 80), 48);
    lbHint2->SetBounds(40, 156, std::max(0.0f, w - 80), 48);

    layoutRecording->SetBounds(0, 0, w, h);
    picCurrentChar->SetBounds(24, 24, 100, 100);
    lbCurrentChar->SetBounds(4, 128, 140, 26);
    // Starts at 150, right of the speaker's picture and name, and the 174 taken off the width
    // leaves 24 free at the right edge.
    panCallout->SetBounds(150, 16, std::max(0.0f, w - 174), 150);
    picState->SetBounds(24, 176, 48, 48);
    cmdStopPractice->SetBounds(84, 176, 48, 48);

    // A strip 72 high along the bottom; in a view lower than that it starts at the top.
    layoutReplay->SetBounds(0, std::max(0.0f, h - 72), w, 72);
    const float buttonsWidth = 3 * 170 + 2 * 16;
    // Three buttons of 170 with two gaps of 16 make 542, so in a width of 600 the row starts at
    // 29; the step of 186 is one button and one gap.
    float bx = (w - buttonsWidth) / 2;
    for (base::TDexButton* button : {cmdReplay, cmdStopReplay, cmdRedo}) {
        button->SetBounds(bx, 12, 170, 44);
        bx += 186;
    }
    // The meter at half the picture's pixel size, inside the right edge.
    const QSizeF meter = panMeter->MeterSize();
    panMeter->SetBounds(std::max(0.0f, w - float(meter.width()) - 16), 176, float(meter.width()), float(meter.height()));
}

} // namespace lumora::lessons
