/*
 * Implements an on-screen keyboard and its keys. A key draws its face once into a cached picture,
 * and turns a press into OnKeyClick, repeated by a timer while it is held. The keyboard stacks
 * four containers of keys, shows one of them at a time, and places the keys by a unit derived from
 * its own width; typed text leaves through OnKey. One animation slides it both in and out, with
 * FHidingAnimation telling the directions apart, so a running slide is stopped before the next is
 * set up. Handlers may free or hide controls during a press, which is why the mouse methods check
 * again after each call out.
 */
#include "scene/viewer/keyboard.h"

#include "base/draw/canvas_painter.h"
#include "base/imagelist/dex_image.h"
#include "controls/onscreen_keyboard.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "scene/core/engine_resources.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace lumora::scene {

namespace {

// Milliseconds. The first tick, at 500, just switches the interval to 100, so the first repeated
// click comes about 600 ms after the press.
constexpr int kFirstRepeatMs = 500;
constexpr int kRepeatMs = 100;

// The form the keyboard works on: the active window, else the program's main form.
ui::TForm* ActiveForm()
{
    return controls::TQRTKeyboardControl::ActiveForm();
}

QSizeF ScreenSize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return QSizeF();
}

// The key unit of a keyboard `width` wide. A narrow keyboard (a form being minimised, a small
// host) would give a unit of 0 or less, and with it keys of negative width at negative places.
int KeyUnit(float width, int divisor)
{
    // A width of 1024 with divisor 13 gives 1004 / 13 = 77, less 1 for the gap: 76. At width 20
    // the sum is -1 and the result is 1.
    return std::max(1, (static_cast<int>(width) - 20) / divisor - 1);
}

ui::TFontSpec FontOfSize(float size)
{
    ui::TFontSpec font;
    font.Size = size;
    return font;
}

base::TDEXImage* EngineImage(TEngineImage which)
{
    return &GetKivraResource().Image(which);
}

} // namespace

// ---- TKeyButton ----

TKeyButton::TKeyButton(ui::TComponent* owner) : ui::TControl(owner)
{
    FFont.Size = 18;
    // Without capture the key hears the pointer leave while the button is down, and DoMouseLeave
    // ends the hold. Refusing focus leaves it with the control being typed into.
    SetAutoCapture(false);
    SetCanFocus(false);
    MakePicture();
}

TKeyButton::~TKeyButton() = default;

void TKeyButton::SetPressedState(bool pressed)
{
    if (pressed == FPressedState)
        return;
    FPressedState = pressed;
    // The pressed state changes just the opacity used in Paint, so the cached picture stays valid.
    Repaint();
}

void TKeyButton::SetImage(base::TDEXImage* image)
{
    // Null is allowed and brings the text back, since MakePicture prefers an image over text.
    FImage = image;
    MakePicture();
}

void TKeyButton::SetText(const QString& text)
{
    if (text == FText)
        return;
    // The text is more than a caption: KeyHandler sends it as typed input unless the key code says
    // otherwise.
    FText = text;
    MakePicture();
}

void TKeyButton::SetAlpha(float alpha)
{
    if (alpha == FAlpha)
        return;
    FAlpha = alpha;
    MakePicture();
}

void TKeyButton::SetTextColor(base::TAlphaColor color)
{
    if (color == FTextColor)
        return;
    FTextColor = color;
    MakePicture();
}

void TKeyButton::SetFont(const ui::TFontSpec& font)
{
    FFont = font;
    MakePicture();
}

int TKeyButton::WidthOf(int unit) const
{
    // A wide key also covers the 2 pixel gap it spans. With unit 76, scale 2 gives 154, the same
    // as two keys of 76 and their gap; scale 1.5 gives 116.
    if (WidthScale > 1)
        return static_cast<int>(std::nearbyint(WidthScale * static_cast<float>(unit))) + 2;
    return unit;
}

void TKeyButton::MakePicture()
{
    const int w = static_cast<int>(std::nearbyint(Width()));
    const int h = static_cast<int>(std::nearbyint(Height()));
    // A key of no size has no picture (and draws nothing).
    FCached = base::MakeBitmap(w, h);
    // Requested before the null check, so that a key which has just lost its size is redrawn too.
    Repaint();
    if (FCached.isNull())
        return;
    base::TPainterCanvas canvas(&FCached, base::TCanvasQuality::HighQuality);
    if (!canvas.BeginScene())
        return;
    // The inset of 2 on each side leaves a key of width 4 or less without a face, hence the size
    // test before filling.
    const QRectF face = QRectF(0, 0, w, h).adjusted(2, 2, -2, -2);
    if (FFill && face.width() > 0 && face.height() > 0) {
        QPainterPath path;
        path.addRoundedRect(face, 4, 4);
        canvas.Fill.Color = FColor;
        // The fill is stronger than Alpha alone: 0.25 is drawn at 0.65 and 0.08 at 0.48.
        canvas.FillPath(path, std::clamp(FAlpha + 0.4f, 0.0f, 1.0f));
    }
    if (const base::TDEXImage* image = FImage.Get())
        image->Draw(&canvas, (w - image->Width()) / 2.0f, (h - image->Height()) / 2.0f, 0, 1, 1);
    else if (!FText.isEmpty())
        canvas.FillTextInRect(QRectF(0, 0, w, h), FText, FFont.Font(), FTextColor, 1,
                              Qt::AlignCenter | Qt::TextSingleLine);
    canvas.EndScene();
}

void TKeyButton::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    if (FCached.isNull())
        return;
    // The tree has applied the control's own opacity already.
    canvas.setOpacity(canvas.opacity() * (FPressedState ? 1.0 : FHeld ? 0.8 : 0.6));
    // The picture has whole-pixel size while the control may not, so it is stretched to the exact
    // bounds.
    canvas.drawImage(LocalRect(), FCached);
}

void TKeyButton::SendKeyClick()
{
    // A key with OnClick leaves its action to that event. Layout and hide keys have both handlers
    // set, and without this test one press would act twice.
    if (OnKeyClick && !OnClick)
        OnKeyClick(this);
}

bool TKeyButton::Repeats() const
{
    // A stay-pressed key is left out because its second click belongs to the release; repeating
    // would run its handler over and over while it is down.
    return !FStayPressed && OnKeyClick && !OnClick;
}

void TKeyButton::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // What a handler frees waits until this press is over; `self` catches a plain delete.
    ui::TDispatchGuard dispatch;
    const ui::TWeakRef<TKeyButton> self(this);
    ui::TControl::MouseDown(button, shift, x, y);
    // A second press during a hold is ignored, so the timer and the first click are not started
    // again.
    if (!self || button != ui::TMouseButton::Left || FHeld)
        return;
    FHeld = true;
    // Set before the click, because the handler reads it: ShiftHandler finds true here and false
    // when Release clicks again.
    if (FStayPressed)
        FPressedState = true;
    Repaint();
    // Receivers of this message may free the key or end its hold, so both are tested again before
    // the click.
    ui::TMessageManager::DefaultManager().SendMessage(this, TQRTKeyButtonMessage());
    if (!self || !FHeld)
        return;
    SendKeyClick();
    // The click may have hidden the keyboard, which let go of the key: then nothing repeats.
    if (!self || !FHeld || !Repeats())
        return;
    // Made on the first repeating press and owned by the key, then reused for later holds.
    if (!FRepeatTimer) {
        FRepeatTimer = new ui::TTimer(this);
        FRepeatTimer->OnTimer = [this](ui::TObject*) { RepeatTick(); };
    }
    // The previous hold may have left the flag true and the interval at 100, so both go back to
    // their starting values.
    FRepeatStarted = false;
    FRepeatTimer->SetInterval(kFirstRepeatMs);
    FRepeatTimer->SetEnabled(true);
}

void TKeyButton::RepeatTick()
{
    ui::TDispatchGuard dispatch;
    // A key taken out of its form hears of no release or leave any more (the form forgets it
    // without a word): its hold ends here.
    if (!FHeld || !ParentForm() || !AbsoluteVisible()) {
        // CancelHold returns at once if the hold is already over, so the timer is switched off
        // separately below.
        CancelHold();
        FRepeatTimer->SetEnabled(false);
        return;
    }
    if (!FRepeatStarted) {
        FRepeatStarted = true;
        FRepeatTimer->SetInterval(kRepeatMs);
        return;
    }
    // With the pointer elsewhere the tick sends nothing, but the timer keeps running while the
    // hold lasts.
    if (IsMouseOver())
        SendKeyClick();
}

// Ends a hold. An ordinary key sends nothing here, as its click went out on the press; a
// stay-pressed key pops up and, if asked, clicks a second time. That click comes last, after the
// state is settled, because its handler may call back into the key.
void TKeyButton::Release(bool stayPressedClick)
{
    // Cleared first, so a handler that cancels holds again finds nothing left to release.
    FHeld = false;
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    Repaint();
    if (FStayPressed && FPressedState) {
        SetPressedState(false);
        if (stayPressedClick)
            SendKeyClick();
    }
}

// Ends a hold whose mouse release will not arrive. For the Shift key this still sends the second
// click, which puts the letters back to lower case.
void TKeyButton::CancelHold()
{
    if (!FHeld)
        return;
    ui::TDispatchGuard dispatch;
    Release(true);
}

void TKeyButton::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TDispatchGuard dispatch;
    const ui::TWeakRef<TKeyButton> self(this);
    // The release handler may free the key, so the base class is called just if it still exists.
    if (button == ui::TMouseButton::Left && FHeld)
        Release(true);
    if (self)
        ui::TControl::MouseUp(button, shift, x, y);
}

void TKeyButton::DoMouseLeave()
{
    ui::TDispatchGuard dispatch;
    const ui::TWeakRef<TKeyButton> self(this);
    // Sliding off a held key counts as letting go of it, Shift included.
    if (FHeld)
        Release(true);
    if (self)
        ui::TControl::DoMouseLeave();
}

void TKeyButton::Resize()
{
    // Without a new picture, Paint would stretch the old one to the new bounds.
    MakePicture();
    ui::TControl::Resize();
}

// ---- TKeyboardControl ----

TKeyboardControl::TKeyboardControl(ui::TComponent* owner) : ui::TControl(owner)
{
    SetVisible(false);
    SetCanFocus(false);
    SetClipChildren(false);
    SetOpacity(1);

    FLine = new ui::TRectangle(this);
    FLine->SetParent(this);
    FLine->SetAlign(ui::TAlignLayout::Top);
    FLine->SetHeight(2);
    FLine->SetSides(ui::sdTop);
    FLine->SetFill(Qt::transparent);
    FLine->SetStroke(Qt::white);
    FLine->SetStrokeThickness(2);
    // The line is decoration and must not take mouse events from what lies under it.
    FLine->SetHitTest(false);

    FloatAnimation1 = new ui::TFloatAnimation(this);
    FloatAnimation1->SetDuration(0.2f);
    FloatAnimation1->Setter = [this](float y) {
        SetPosition(float(Position().x()), y);
        // Sliding out uncovers part of the form at each step, so the form is repainted as a whole.
        if (FHidingAnimation)
            if (ui::TForm* form = ActiveForm())
                form->Repaint();
    };
    FloatAnimation1->Getter = [this] { return float(Position().y()); };
    FloatAnimation1->OnFinish = [this](ui::TObject*) { SlideFinished(); };

    SetParent(ActiveForm());
    const QSizeF screen = ScreenSize();
    // Three rows, the two gaps of 2, 8 above and 14 below. With a button size of 40 the rows start
    // at 8, 50 and 92 and the height is 146.
    const int height = 3 * FButtonSize + 26;
    SetBounds(0, float(screen.height() - height), float(std::nearbyint(screen.width())), float(height));

    FABCButton = AddLayoutKey(QStringLiteral("#+-"), kLayoutSymbols, 8);
    FNumButton = AddLayoutKey(QStringLiteral("123"), kLayoutNumbers, FButtonSize + 10);
    FSymButton = AddLayoutKey(QStringLiteral("ABC"), kLayoutLetters, 2 * FButtonSize + 12);

    FAlphabet = new ui::TLayout(this);
    FNumberics = new ui::TLayout(this);
    FSymbols = new ui::TLayout(this);
    // Created last, because Resize takes this pointer as the sign that the layout keys and the
    // other containers exist.
    FSmallNum = new ui::TLayout(this);
    for (ui::TControl* container : {FAlphabet, FNumberics, FSymbols, FSmallNum})
        container->SetParent(this);

    // Letters.
    int col = 0;
    for (QChar c : QStringLiteral("qwertyuiop"))
        AddKey(FAlphabet, 1, col++, c);
    // Column 10, double width. With unit 76 it runs from 780 to 934, and Enter, shifted by half a
    // unit in the row below, runs from 818 to 934, so the right edges line up.
    BuildBackKey(FAlphabet, col, 2);
    col = 0;
    for (QChar c : QStringLiteral("asdfghjkl'"))
        AddKey(FAlphabet, 2, col++, c);
    FRetAlphaKey = BuildReturnKey(FAlphabet, col);
    FShiftKey = AddKey(FAlphabet, 3, 0, QString());
    FShiftKey->SetImage(EngineImage(TEngineImage::Shift));
    FShiftKey->SetStayPressed(true);
    // Replaces the KeyHandler that AddKey installed; this key changes the letters instead of
    // typing.
    FShiftKey->OnKeyClick = [this](ui::TObject* sender) { ShiftHandler(sender); };
    col = 1;
    for (QChar c : QStringLiteral("zxcvbnm,.?"))
        AddKey(FAlphabet, 3, col++, c);
    FAlphaSpace = AddKey(FAlphabet, 3, col, QStringLiteral("SPACE"));
    FAlphaSpace->SetFont(FontOfSize(12));

    FRetNumberKey = BuildLayout(FNumberics, QStringLiteral("1234567890"), QStringLiteral("-/:;()$&@*"),
                                QStringLiteral(".,?!'\"+=<>`"), &FHideNumberKey);
    FRetSymbolKey = BuildLayout(FSymbols, QStringLiteral("[]()#%^*+="), QStringLiteral("-_\\|~<>€£¥"),
                                QStringLiteral(".,?!'\"°¹²³«"), &FHideSymbolKey);
    FRetSmallNumKey = BuildLayout(FSmallNum, QStringLiteral("1234567890=#"), QStringLiteral(".,:+-*/?%()"),
                                  QString(), nullptr);
    // Needs both hide keys, so it has to follow the two BuildLayout calls that fill them in.
    ApplyHideKeys();

    // Until the first resize the numbers, symbols and layout keys use a unit of twelfths.
    const int unit12 = KeyUnit(std::nearbyint(Width()), 12);
    const int unit13 = KeyUnit(std::nearbyint(Width()), 13);
    PlaceLayouts(unit12, unit13);

    ShowLayouts(false);
    BringToFront();
}

TKeyboardControl::~TKeyboardControl()
{
    FDestroying = true;
    FloatAnimation1->Setter = nullptr;
    FloatAnimation1->OnFinish = nullptr;
    // The keys go down with the keyboard: none of them may call back into it meanwhile.
    for (TKeyButton* key : AllKeys()) {
        key->OnKeyClick = nullptr;
        key->OnClick = nullptr;
    }
    OnKey = nullptr;
    OnShiftChanged = nullptr;
}

TKeyButton* TKeyboardControl::AddKey(ui::TControl* container, int row, int col, const QString& caption)
{
    auto* key = new TKeyButton(this);
    key->SetParent(container);
    // Rows count from 1 and columns from 0; PlaceKeys relies on both.
    key->RowID = static_cast<std::uint16_t>(row);
    key->ColID = static_cast<std::uint16_t>(col);
    key->SetText(caption);
    // Code 0 means the key types its own text. The code is taken from the caption once, so later
    // caption changes leave it alone.
    key->SetKeyCode(caption == QLatin1String("Enter")   ? kKeyCodeEnter
                    : caption == QLatin1String("SPACE") ? kKeyCodeSpace
                                                        : 0);
    key->SetAlpha(0.25f);
    key->OnKeyClick = [this](ui::TObject* sender) { KeyHandler(sender); };
    return key;
}

TKeyButton* TKeyboardControl::AddLayoutKey(const QString& caption, int layout, int y)
{
    auto* key = new TKeyButton(this);
    key->SetParent(this);
    key->Tag = layout;
    key->SetText(caption);
    key->SetFont(FontOfSize(12));
    key->SetTextColor(0xFFFFFFFFu);
    key->SetAlpha(0.08f);
    key->SetBounds(4, float(y), key->Width(), float(FButtonSize));
    key->OnKeyClick = [this](ui::TObject* sender) { KeyHandler(sender); };
    // Setting OnClick silences OnKeyClick, so a caption such as 123 is not typed.
    key->OnClick = [this](ui::TObject* sender) { LayoutClick(sender); };
    return key;
}

TKeyButton* TKeyboardControl::BuildBackKey(ui::TControl* container, int col, float scale)
{
    // The text is the backspace character, which KeyHandler sends like any other; the image hides
    // it from view.
    TKeyButton* key = AddKey(container, 1, col, QString(QChar(8)));
    key->SetImage(EngineImage(TEngineImage::Back));
    key->SetAlpha(0.08f);
    key->WidthScale = scale;
    return key;
}

TKeyButton* TKeyboardControl::BuildReturnKey(ui::TControl* container, int col)
{
    TKeyButton* key = AddKey(container, 2, col, QStringLiteral("Enter"));
    key->SetAlpha(0.08f);
    key->WidthScale = 1.5f;
    return key;
}

TKeyButton* TKeyboardControl::BuildLayout(ui::TControl* container, const QString& row1, const QString& row2,
                                          const QString& row3, TKeyButton** hideKey)
{
    // An empty third row marks the small number pad, whose first row already has twelve keys, so
    // its Back key is a single unit wide.
    const bool smallNumbers = row3.isEmpty();
    int col = 0;
    for (QChar c : row1)
        AddKey(container, 1, col++, c);
    BuildBackKey(container, col, smallNumbers ? 1 : 2);
    col = 0;
    for (QChar c : row2)
        AddKey(container, 2, col++, c);
    TKeyButton* ret = BuildReturnKey(container, col);
    // The third row is built just for a caller that wants a hide key. Its eleven characters put
    // that key in column 11, under the right half of Back.
    if (hideKey) {
        col = 0;
        for (QChar c : row3)
            AddKey(container, 3, col++, c);
        *hideKey = AddKey(container, 3, col, QString());
    }
    return ret;
}

void TKeyboardControl::ApplyHideKeys()
{
    const std::pair<TKeyButton*, QString> keys[] = {{FHideNumberKey, QStringLiteral("~")},
                                                    {FHideSymbolKey, QStringLiteral("»")}};
    for (const auto& [key, caption] : keys) {
        // With code 0, KeyHandler sends the caption whenever the key acts as a character.
        key->SetKeyCode(0);
        if (FShowHideButton) {
            key->SetText(QString());
            key->SetImage(EngineImage(TEngineImage::HideKeyboard));
            key->SetFont(FontOfSize(12));
            key->SetAlpha(0.08f);
            key->OnClick = [this](ui::TObject*) { HideKeyboard(); };
        } else {
            // The image has to go, or MakePicture would draw it instead of the caption.
            key->SetImage(nullptr);
            key->SetFont(FontOfSize(14));
            key->SetAlpha(0.25f);
            key->SetText(caption);
            // Going through OnClick means this character does not repeat while held, unlike its
            // neighbours.
            key->OnClick = [this](ui::TObject* sender) { KeyHandler(sender); };
        }
    }
}

std::vector<TKeyButton*> TKeyboardControl::KeysOf(const ui::TControl* container)
{
    std::vector<TKeyButton*> keys;
    if (!container)
        return keys;
    // Direct children only: asked about the keyboard itself, this gives the three layout keys and
    // not those inside the containers.
    for (ui::TControl* child : container->Controls())
        if (auto* key = dynamic_cast<TKeyButton*>(child))
            keys.push_back(key);
    return keys;
}

std::vector<TKeyButton*> TKeyboardControl::AllKeys() const
{
    std::vector<TKeyButton*> keys = KeysOf(this);
    for (const ui::TControl* container : {FAlphabet, FNumberics, FSymbols, FSmallNum}) {
        const std::vector<TKeyButton*> more = KeysOf(container);
        keys.insert(keys.end(), more.begin(), more.end());
    }
    return keys;
}

std::vector<TKeyButton*> TKeyboardControl::ReturnKeys() const
{
    return {FRetAlphaKey, FRetNumberKey, FRetSymbolKey, FRetSmallNumKey};
}

void TKeyboardControl::PlaceKeys(ui::TControl* container, int unit)
{
    for (TKeyButton* key : KeysOf(container)) {
        // With unit 76 and button size 40, row 2 column 1 lands at x = 78 + 38 = 116 and y = 42 +
        // 8 = 50.
        int x = (unit + 2) * key->ColID;
        if (key->RowID == 2 || key->RowID == 4)
            x += unit / 2;
        const int y = (FButtonSize + 2) * (key->RowID - 1) + 8;
        key->SetBounds(float(x), float(y), float(key->WidthOf(unit)), float(FButtonSize));
    }
}

void TKeyboardControl::PlaceLayouts(int unit, int lettersUnit)
{
    const float w = Width();
    const float h = Height();
    for (TKeyButton* key : {FABCButton, FNumButton, FSymButton})
        key->SetSize(float(unit), float(FButtonSize));
    // A layout key starts at 4 and is one unit wide, so starting the container at unit + 8 leaves
    // a gap of 4. The small number pad has no such keys beside it and starts at 8.
    FAlphabet->SetBounds(float(lettersUnit + 8), 0, w - float(lettersUnit) - 8, h);
    FNumberics->SetBounds(float(unit + 8), 0, w - float(unit) - 8, h);
    FSymbols->SetBounds(float(unit + 8), 0, w - float(unit) - 8, h);
    FSmallNum->SetBounds(8, 0, w - 8, h);
    PlaceKeys(FAlphabet, lettersUnit);
    PlaceKeys(FNumberics, unit);
    PlaceKeys(FSymbols, unit);
    PlaceKeys(FSmallNum, lettersUnit);
}

void TKeyboardControl::Resize()
{
    // The constructor sets the first bounds before the keys exist.
    if (FSmallNum) {
        const int unit = KeyUnit(Width(), 13);
        PlaceLayouts(unit, unit);
    }
    ui::TControl::Resize();
}

void TKeyboardControl::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    // fromRgba keeps the alpha of FColor, which a QColor built from the bare value would drop.
    canvas.fillRect(LocalRect(), QColor::fromRgba(FColor));
}

void TKeyboardControl::SetButtonSize(int size)
{
    // Clamped before the comparison, so a negative size on a keyboard already at 0 changes
    // nothing.
    size = std::max(0, size);
    if (size == FButtonSize)
        return;
    FButtonSize = size;
    RealignKeyboard();
}

void TKeyboardControl::RealignKeyboard()
{
    // The same row positions that PlaceKeys computes; the two must change together or the layout
    // keys drift from the rows beside them.
    const int ys[] = {8, FButtonSize + 10, 2 * FButtonSize + 12};
    TKeyButton* layoutKeys[] = {FABCButton, FNumButton, FSymButton};
    for (int i = 0; i < 3; ++i)
        layoutKeys[i]->SetBounds(float(layoutKeys[i]->Position().x()), float(ys[i]), layoutKeys[i]->Width(),
                                 float(FButtonSize));
    // The keys' rows follow ButtonSize even when the keyboard keeps its size.
    const int unit = KeyUnit(Width(), 13);
    PlaceLayouts(unit, unit);
    // A hidden keyboard is not moved, since SlideIn sets parent and bounds when it next appears.
    if (!Visible())
        return;
    ui::TForm* form = ActiveForm();
    SetParent(form);
    if (!form) {
        // Off any form, the keys would not hear the release of a press in progress.
        CancelHolds();
        return;
    }
    const float h = std::nearbyint(Height());
    SetBounds(0, form->ClientHeight() - h, form->ClientWidth(), h);
}

void TKeyboardControl::KeyHandler(ui::TObject* sender)
{
    auto* key = dynamic_cast<TKeyButton*>(sender);
    if (FDestroying || !key)
        return;
    QString text = key->Text();
    if (key->KeyCode() == kKeyCodeSpace)
        text = QStringLiteral(" ");
    else if (key->KeyCode() == kKeyCodeEnter)
        text = QStringLiteral("\r");
    // A key with no text, such as a hide key showing its image, types nothing.
    if (!text.isEmpty() && OnKey)
        OnKey(this, text);
}

void TKeyboardControl::ShiftHandler(ui::TObject*)
{
    if (FDestroying)
        return;
    // Runs on both press and release of Shift; the state read here tells which of the two it is.
    const bool down = FShiftKey->PressedState();
    for (TKeyButton* key : KeysOf(FAlphabet)) {
        // These captions are words, not input, and changing case would turn Enter into ENTER.
        if (key->KeyCode() == kKeyCodeEnter || key->KeyCode() == kKeyCodeSpace)
            continue;
        const QString& text = key->Text();
        // The apostrophe has no upper case, so it is swapped with the double quote by hand.
        if (down)
            key->SetText(text == QLatin1String("'") ? QStringLiteral("\"") : text.toUpper());
        else
            key->SetText(text == QLatin1String("\"") ? QStringLiteral("'") : text.toLower());
    }
    // Updated before the event, so a listener sees the new state along with the new captions.
    FIsShift = down;
    if (OnShiftChanged)
        OnShiftChanged(this);
}

void TKeyboardControl::LayoutClick(ui::TObject* sender)
{
    const auto* key = dynamic_cast<const TKeyButton*>(sender);
    if (FDestroying || !key)
        return;
    // The small number pad needs no mention, as the layout keys are hidden while it shows.
    FAlphabet->SetVisible(key->Tag == kLayoutLetters);
    FNumberics->SetVisible(key->Tag == kLayoutNumbers);
    FSymbols->SetVisible(key->Tag == kLayoutSymbols);
}

void TKeyboardControl::SetReturnKeyType(int kind)
{
    QString caption;
    switch (kind) {
    case 1: caption = QStringLiteral("Done"); break;
    case 2: caption = QStringLiteral("Go"); break;
    case 3: caption = QStringLiteral("Next"); break;
    case 4: caption = QStringLiteral("Search"); break;
    case 5: caption = QStringLiteral("Send"); break;
    default: caption = QStringLiteral("Enter"); break;
    }
    // The code stays 13: every caption sends a carriage return.
    for (TKeyButton* key : ReturnKeys())
        key->SetText(caption);
}

void TKeyboardControl::SetShowHideButton(bool show)
{
    if (show == FShowHideButton)
        return;
    FShowHideButton = show;
    ApplyHideKeys();
}

void TKeyboardControl::SetBigKeyboard(bool big)
{
    if (big == FBigKeyboard)
        return;
    FBigKeyboard = big;
    FAlphaSpace->SetText(big ? QStringLiteral("!") : QStringLiteral("SPACE"));
    FAlphaSpace->SetFont(FontOfSize(big ? 14 : 12));
    // The code must follow the caption: with the space code left in place, the key marked ! would
    // type a space.
    FAlphaSpace->SetKeyCode(big ? 0 : kKeyCodeSpace);
    FAlphaSpace->SetAlpha(big ? 0.25f : 0.08f);
}

void TKeyboardControl::ShowLayouts(bool numbersOnly)
{
    FAlphabet->SetVisible(!numbersOnly);
    FNumberics->SetVisible(false);
    FSymbols->SetVisible(false);
    FSmallNum->SetVisible(numbersOnly);
    for (TKeyButton* key : {FABCButton, FNumButton, FSymButton})
        key->SetVisible(!numbersOnly);
}

void TKeyboardControl::StopSlide()
{
    // Stopping a slide-out early is not its end: the keyboard stays.
    FHidingAnimation = false;
    // Should the stop raise OnFinish, SlideFinished finds the flag already cleared and does not
    // hide the keyboard.
    FloatAnimation1->StopAtCurrent();
}

void TKeyboardControl::SlideIn(bool numbersOnly)
{
    // A keyboard sliding out counts as hidden: asking for it again brings it back.
    if (FDestroying || (Visible() && !FHidingAnimation))
        return;
    FCurrentHeight = numbersOnly ? NumberKeyboardHeight() : KeyboardHeight();
    ui::TForm* form = ActiveForm();
    SetParent(form);
    if (!form)
        return;
    // Must come before SetBounds, or a slide still running would overwrite the new position.
    StopSlide();
    const float top = form->ClientHeight();
    SetBounds(0, top, form->ClientWidth(), float(FCurrentHeight));
    ShowLayouts(numbersOnly);
    SetVisible(true);
    BringToFront();
    // On a form 768 high with a keyboard of 146, the slide runs from 768, just below the edge, up
    // to 622.
    FloatAnimation1->SetStartValue(top);
    FloatAnimation1->SetStopValue(top - float(FCurrentHeight));
    FloatAnimation1->Start();
}

void TKeyboardControl::ShowNormalKeyboard()
{
    SlideIn(false);
}

void TKeyboardControl::ShowNumbersKeyboard()
{
    SlideIn(true);
}

void TKeyboardControl::ShowNormalKeyboardInForm()
{
    if (FDestroying)
        return;
    // Parent and bounds are left as they are: this shows the keyboard in place, without a slide.
    StopSlide();
    ShowLayouts(false);
    SetVisible(true);
}

void TKeyboardControl::ShowNumbersKeyboardInForm()
{
    if (FDestroying)
        return;
    StopSlide();
    ShowLayouts(true);
    SetVisible(true);
}

void TKeyboardControl::HideKeyboard()
{
    if (FDestroying || !Visible() || FHidingAnimation)
        return;
    ui::TDispatchGuard dispatch;
    const ui::TWeakRef<TKeyboardControl> self(this);
    // A key held now would never see its release: the keyboard is going away under it.
    CancelHolds();
    // Releasing a held Shift runs outside handlers, which may have freed or hidden the keyboard
    // already.
    if (!self || !Visible() || FHidingAnimation)
        return;
    StopSlide();
    // Set after StopSlide, which clears it; without it SlideFinished would leave the keyboard
    // visible below the form.
    FHidingAnimation = true;
    // Starts from the present position, so a slide in that is interrupted halfway turns back from
    // where it is.
    const float y = float(Position().y());
    FloatAnimation1->SetStartValue(y);
    FloatAnimation1->SetStopValue(y + Height());
    FloatAnimation1->Start();
}

void TKeyboardControl::SlideFinished()
{
    // The end of a slide in needs no work; hiding waits until here so the keyboard stays drawn on
    // its way out.
    if (!FHidingAnimation)
        return;
    FHidingAnimation = false;
    SetVisible(false);
    SetParent(nullptr);
}

void TKeyboardControl::CancelHolds()
{
    ui::TDispatchGuard dispatch;
    // The list holds plain pointers, and the guard above keeps keys freed by a handler in
    // existence until the loop is done.
    for (TKeyButton* key : AllKeys())
        key->CancelHold();
}

} // namespace lumora::scene
