/*
 * Draws a touch keyboard that slides up from the bottom of the active form and types into whatever
 * control has the focus. The constructor builds the keys of all pages and stores them by name;
 * layout passes then place them, and ShowKind picks the page and starts the slide. A typing click
 * becomes text in TypingKeyClicked, may open a row of further letters in ProcessKey, and leaves
 * through SendKey, which talks to the focused edit or falls back to the form's key handling.
 * FHidingAnimation tells a slide-out from a slide-in, and FToneFamily holds the letters a pop-up
 * choice may replace.
 */
#include "controls/onscreen_keyboard.h"

#include "base/core/general_types.h"
#include "controls/keyboard_service.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "platform/os/os.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {

// Tags of the keys that type without using their caption. AddKey picks the key's look by them and
// TypingKeyClicked the character, whose code equals the tag. The moving keys use Tag for 0 to 3
// instead, which stays clear of these values.
constexpr int kTagSpace = 32;
constexpr int kTagEnter = 13;
constexpr int kTagBack = 8;
const QColor kSwitchTextColor = QColor::fromRgba(0xFF00A7FDu);

// What an Enter key's picture shows, by image index.
QString EnterLabel(int index)
{
    switch (index) {
    case 1: return QStringLiteral("Done");
    case 2: return QStringLiteral("Search");
    case 3: return QStringLiteral("Next");
    case 4: return QStringLiteral("Send");
    default: return QString(QChar(0x21B5)); // return arrow
    }
}

QString IconGlyph(TKeyIcon icon)
{
    switch (icon) {
    case TKeyIcon::Shift: return QString(QChar(0x21E7));
    case TKeyIcon::Backspace: return QString(QChar(0x232B));
    case TKeyIcon::Home: return QString(QChar(0x21E4));
    case TKeyIcon::End: return QString(QChar(0x21E5));
    case TKeyIcon::Left: return QString(QChar(0x2190));
    case TKeyIcon::Right: return QString(QChar(0x2192));
    case TKeyIcon::HideExtension: return QString(QChar(0x2715));
    default: return QString();
    }
}

} // namespace

// ---- TKeyboardKey ----

TKeyboardKey::TKeyboardKey(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(44, 44);
    // A key must not take the focus, because what it types goes to the control that holds the
    // focus.
    SetCanFocus(false);
    FRepeatTimer = new ui::TTimer(this);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->OnTimer = [this](ui::TObject*) { RepeatTick(); };
}

void TKeyboardKey::SetCaption(const QString& caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    Repaint();
}

void TKeyboardKey::SetIcon(TKeyIcon icon)
{
    FIcon = icon;
    Repaint();
}

void TKeyboardKey::SetImageIndex(int index)
{
    FImageIndex = index;
    Repaint();
}

void TKeyboardKey::SetDown(bool down)
{
    if (down == FDown)
        return;
    FDown = down;
    Repaint();
}

void TKeyboardKey::Paint(QPainter& canvas)
{
    const QRectF r = LocalRect();
    const bool lit = Pressed() || FDown;
    canvas.setRenderHint(QPainter::Antialiasing, true);
    if (!FFlat || lit) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(lit ? QColor(0xFF, 0xFF, 0xFF, 0x60) : QColor(0x2B, 0x36, 0x40));
        canvas.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    QString text = FCaption;
    float size = FFontSize;
    if (Tag == kTagEnter) {
        text = EnterLabel(FImageIndex);
        size = FImageIndex == 0 ? 20 : 13;
    } else if (FIcon != TKeyIcon::None) {
        text = IconGlyph(FIcon);
        size = 18;
    }
    QFont font = canvas.font();
    font.setPointSizeF(size);
    canvas.setFont(font);
    canvas.setPen(FTextColor);
    canvas.drawText(r, Qt::AlignCenter, text);
}

void TKeyboardKey::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    if (FRepeat && button == ui::TMouseButton::Left) {
        // The first repeat waits 400 ms so that a normal tap types once; RepeatTick then shortens
        // the interval to 80 ms. A key held for 600 ms repeats at about 400, 480 and 560 ms.
        FRepeatTimer->SetInterval(400);
        FRepeatTimer->SetEnabled(true);
    }
    Repaint();
}

void TKeyboardKey::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    FRepeatTimer->SetEnabled(false);
    ui::TControl::MouseUp(button, shift, x, y);
    Repaint();
}

void TKeyboardKey::RepeatTick()
{
    if (!Pressed()) {
        FRepeatTimer->SetEnabled(false);
        return;
    }
    FRepeatTimer->SetInterval(80);
    // OnClick is called directly and not through Click, so a repeat never toggles a latching key.
    if (OnClick)
        OnClick(this);
}

void TKeyboardKey::Click()
{
    // The state flips before the base Click, so that the click handler reads the new one:
    // ApplyShift takes the letters' case from IsDown.
    if (FStaysPressed)
        SetDown(!FDown);
    ui::TControl::Click();
}

// ---- TQRTKeyboardControl ----

TQRTKeyboardControl::TQRTKeyboardControl(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetCanFocus(false);
    FScale = os::InterfaceScale();

    FLayoutScale = new ui::TRectangle(this);
    FLayoutScale->SetParent(this);
    FLayoutScale->SetAlign(ui::TAlignLayout::Client);
    FLayoutScale->SetStroke(Qt::transparent);
    FLayoutScale->SetFill(QColor::fromRgba(DefaultKeyboardColor));
    // Everything inside this rectangle is placed in unscaled units, so the layout code divides the
    // keyboard's width by FScale, and the outer height is multiplied by it. At a scale of 2 a
    // keyboard 800 wide has 400 units for its keys.
    FLayoutScale->SetScale(FScale);

    FLayoutTop = new ui::TLayout(this);
    FLayoutTop->SetParent(FLayoutScale);
    FLayoutTop->SetAlign(ui::TAlignLayout::MostTop);

    auto line = [this](ui::TControl* parent, float height) {
        auto* l = new ui::TRectangle(this);
        l->SetParent(parent);
        l->SetAlign(ui::TAlignLayout::MostTop);
        l->SetHeight(height);
        l->SetFill(Qt::white);
        l->SetStroke(Qt::transparent);
        l->SetOpacity(0.4f);
        l->SetHitTest(false);
        return l;
    };
    line(FLayoutTop, 1);

    FControls = new ui::TLayout(this);
    FControls->SetParent(FLayoutTop);
    FControls->SetAlign(ui::TAlignLayout::Right);
    FExtended = new ui::TLayout(this);
    FExtended->SetParent(FLayoutTop);
    FExtended->SetBounds(0, 0, 400, 52);
    FExtended->SetVisible(false);

    line(FLayoutScale, 2);

    auto page = [this](bool visible) {
        auto* p = new ui::TLayout(this);
        p->SetParent(FLayoutScale);
        p->SetAlign(ui::TAlignLayout::Client);
        p->SetVisible(visible);
        return p;
    };
    FAlphabet = page(true);
    FNumerics = page(false);
    FSymbols = page(false);
    FSmallNums = page(false);
    FPhone = new ui::TLayout(this);
    FPhone->SetParent(FLayoutScale);
    FPhone->SetAlign(ui::TAlignLayout::HorzCenter);
    FPhone->SetSize(321, 194);
    FPhone->SetVisible(false);

    FTimer = new ui::TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(1000);
    FTimer->OnTimer = [this](ui::TObject*) {
        // At each tick the keyboard's width is compared with the form's, and a difference after
        // rounding fits the keyboard to the form again. During a slide-out IsVisible is false, so
        // the animation is left alone.
        ui::TForm* form = ActiveForm();
        if (IsVisible() && form && std::lround(Width()) != std::lround(form->ClientWidth()))
            FitToActiveForm();
    };

    FAnimation = new ui::TFloatAnimation(this);
    FAnimation->SetDuration(0.2f);
    FAnimation->SetStartFromCurrent(true);
    FAnimation->Setter = [this](float y) { SetPosition(float(Position().x()), y); };
    FAnimation->Getter = [this] { return float(Position().y()); };
    FAnimation->OnFinish = [this](ui::TObject*) {
        // Only a finished slide-out hides the keyboard and takes it off the form; a slide-in ends
        // here too and must leave it in place.
        if (FHidingAnimation) {
            SetVisible(false);
            SetParent(nullptr);
        }
    };

    BuildKeys();
    SetVisible(false);
    SizeButtons(400);
}

TQRTKeyboardControl::~TQRTKeyboardControl()
{
    // Set first, because VirtualKeyboardFreed is handed this object and ShowKind and HideKeyboard
    // must do nothing from here on.
    FDestroying = true;
    VirtualKeyboardFreed(this);
    // The animation is a component of this object and is still alive after this body, so callbacks
    // that capture this are removed.
    FAnimation->Setter = nullptr;
    FAnimation->OnFinish = nullptr;
    // Empty lists make LayoutRows and LayoutTopRow return at once, so a resize raised while the
    // children are destroyed touches no key that is gone.
    FABCRow1.clear();
    FABCRow2.clear();
    FABCRow3.clear();
    FABCRow4.clear();
    FExtButtons.clear();
}

ui::TForm* TQRTKeyboardControl::ActiveForm()
{
    if (ui::TForm* form = ui::TForm::ActiveForm())
        return form;
    return ui::TForm::MainForm();
}

// Makes a key owned by the keyboard and files it under its name, which must be unique because a
// second key of the same name would take over the entry. Enter keys are also collected so that
// SetReturnKeyType reaches them all.
TKeyboardKey* TQRTKeyboardControl::AddKey(ui::TControl* parent, const QString& name, const QString& caption, int tag)
{
    auto* key = new TKeyboardKey(this);
    key->SetParent(parent);
    key->SetCaption(caption);
    key->Tag = tag;
    key->SetRepeat(true);
    if (tag == kTagSpace) {
        key->SetCaption(QStringLiteral("Space"));
        key->SetFontSize(14);
    } else if (tag == kTagEnter) {
        key->SetCaption(QString());
        key->SetImageIndex(0);
        key->SetRepeat(false);
        FEnterKeys.push_back(key);
    } else if (tag == kTagBack) {
        key->SetCaption(QString());
        key->SetIcon(TKeyIcon::Backspace);
    }
    // A key without tag and caption gets no typing handler; its creator assigns one. Page switches
    // have a caption and overwrite the handler set here.
    if (tag != 0 || !caption.isEmpty())
        key->OnClick = [this](ui::TObject* sender) { TypingKeyClicked(sender); };
    FKeys[name] = key;
    return key;
}

// Collects the keys named prefix, row, column in column order; "keyNum_", row 1, columns 0 to 9
// gives keyNum_10 to keyNum_19. Names that do not exist are left out, so the result may be shorter
// than the range.
std::vector<TKeyboardKey*> TQRTKeyboardControl::Named(const QString& prefix, int row, int first, int last) const
{
    std::vector<TKeyboardKey*> keys;
    for (int col = first; col <= last; ++col)
        if (TKeyboardKey* k = Key(QStringLiteral("%1%2%3").arg(prefix).arg(row).arg(col)))
            keys.push_back(k);
    return keys;
}

// Null for an unknown name. The layout code uses the result unchecked, so the names there must
// match those given in BuildKeys.
TKeyboardKey* TQRTKeyboardControl::Key(const QString& name) const
{
    const auto it = FKeys.find(name);
    return it == FKeys.end() ? nullptr : it->second;
}

void TQRTKeyboardControl::BuildKeys()
{
    // Top row: the editing keys, the pop-up keys and the key that closes the pop-up.
    const struct { const char* name; TKeyIcon icon; } moving[] = {
        {"keyHome", TKeyIcon::Home}, {"keyEnd", TKeyIcon::End}, {"keyLeft", TKeyIcon::Left}, {"keyRight", TKeyIcon::Right}};
    for (int i = 0; i < 4; ++i) {
        TKeyboardKey* k = AddKey(FControls, QString::fromLatin1(moving[i].name), QString());
        // The tag is set after AddKey, so it is not read as a typing tag. It is the index into the
        // codes of MovingKeyClicked: the order of moving[] and of that table must agree.
        k->Tag = i;
        k->SetIcon(moving[i].icon);
        k->SetFlat(true);
        k->OnClick = [this](ui::TObject* sender) { MovingKeyClicked(sender); };
    }
    AddKey(FControls, QStringLiteral("keyBack"), QString(), kTagBack)->SetFlat(true);
    for (int i = 1; i <= 7; ++i) {
        TKeyboardKey* k = AddKey(FExtended, QStringLiteral("keyExtend%1").arg(i), QString());
        k->SetRepeat(false);
        k->SetFontSize(18);
        k->OnClick = [this](ui::TObject* sender) { ExtentKeyClicked(sender); };
        FExtButtons.push_back(k);
    }
    FHideExtend = AddKey(FLayoutTop, QStringLiteral("keyHideExtend"), QString());
    FHideExtend->SetIcon(TKeyIcon::HideExtension);
    FHideExtend->SetRepeat(false);
    FHideExtend->SetFlat(true);
    FHideExtend->SetVisible(false);
    FHideExtend->OnClick = [this](ui::TObject*) { HideExtension(); };

    auto switchKey = [this](ui::TControl* parent, const char* name, const char* caption, ui::TLayout* target) {
        TKeyboardKey* k = AddKey(parent, QString::fromLatin1(name), QString::fromLatin1(caption));
        k->SetRepeat(false);
        k->SetFontSize(14);
        k->SetTextColor(kSwitchTextColor);
        k->OnClick = [this, target](ui::TObject*) { ShowPage(target); };
        return k;
    };

    // Letters.
    const QString row1 = QStringLiteral("qwertyuiop"), row2 = QStringLiteral("asdfghjkl"), row3 = QStringLiteral("zxcvbnm");
    for (QChar c : row1)
        FABCRow1.push_back(AddKey(FAlphabet, QStringLiteral("key") + c.toUpper(), c));
    for (QChar c : row2)
        FABCRow2.push_back(AddKey(FAlphabet, QStringLiteral("key") + c.toUpper(), c));
    FShift = AddKey(FAlphabet, QStringLiteral("keyShift"), QString());
    FShift->SetIcon(TKeyIcon::Shift);
    FShift->SetRepeat(false);
    FShift->SetStaysPressed(true);
    FShift->OnClick = [this](ui::TObject*) { ApplyShift(); };
    FABCRow3.push_back(FShift);
    for (QChar c : row3)
        FABCRow3.push_back(AddKey(FAlphabet, QStringLiteral("key") + c.toUpper(), c));
    FABCRow3.push_back(AddKey(FAlphabet, QStringLiteral("keyABCComma"), QStringLiteral(",")));
    FABCRow3.push_back(AddKey(FAlphabet, QStringLiteral("keyABCDot"), QStringLiteral(".")));
    FABCRow4 = {switchKey(FAlphabet, "keyShowNumbers", "123", FNumerics),
                switchKey(FAlphabet, "keyShowSymbols", "#+-", FSymbols),
                AddKey(FAlphabet, QStringLiteral("keyABCSpace"), QString(), kTagSpace),
                AddKey(FAlphabet, QStringLiteral("keyABCQuote"), QStringLiteral("'")),
                AddKey(FAlphabet, QStringLiteral("keyABCExc"), QStringLiteral("!")),
                AddKey(FAlphabet, QStringLiteral("keyABCQuestion"), QStringLiteral("?")),
                AddKey(FAlphabet, QStringLiteral("keyABCEnter"), QString(), kTagEnter)};

    // A page of three rows of named keys from caption lists.
    auto pageRows = [this](ui::TLayout* page, const QString& prefix, const std::vector<QStringList>& rows) {
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[r].size()); ++c)
                AddKey(page, QStringLiteral("%1%2%3").arg(prefix).arg(r + 1).arg(c), rows[r][c]);
    };
    auto chars = [](const QString& s) {
        QStringList l;
        for (QChar c : s)
            l << QString(c);
        return l;
    };
    pageRows(FNumerics, QStringLiteral("keyNum_"),
             {chars(QStringLiteral("1234567890")), chars(QString::fromUtf8("@#°&*()'\"")), chars(QStringLiteral("_%-+=/;:,."))});
    switchKey(FNumerics, "keyShowABC", "ABC", FAlphabet);
    switchKey(FNumerics, "keyNumShowSymbols", "#+-", FSymbols);
    AddKey(FNumerics, QStringLiteral("keyNumSpace"), QString(), kTagSpace);
    AddKey(FNumerics, QStringLiteral("keyNumSlash"), QStringLiteral("\\"));
    AddKey(FNumerics, QStringLiteral("keyNumExc"), QStringLiteral("!"));
    AddKey(FNumerics, QStringLiteral("keyNumQuestion"), QStringLiteral("?"));
    AddKey(FNumerics, QStringLiteral("keyNumEnter"), QString(), kTagEnter);

    pageRows(FSymbols, QStringLiteral("keySym_"),
             {chars(QStringLiteral("1234567890")), chars(QString::fromUtf8("$¥€£^[]{}")),
              chars(QString::fromUtf8("_§|~…×÷`,."))});
    switchKey(FSymbols, "keySymShowABC", "ABC", FAlphabet);
    switchKey(FSymbols, "keySymShowNumbers", "123", FNumerics);
    AddKey(FSymbols, QStringLiteral("keySymSpace"), QString(), kTagSpace);
    AddKey(FSymbols, QStringLiteral("keySymSlash"), QStringLiteral("/"));
    AddKey(FSymbols, QStringLiteral("keySymExc"), QStringLiteral("!"));
    AddKey(FSymbols, QStringLiteral("keySymQuestion"), QStringLiteral("?"));
    AddKey(FSymbols, QStringLiteral("keySymEnter"), QString(), kTagEnter);

    pageRows(FSmallNums, QStringLiteral("keySN_"), {chars(QStringLiteral("1234567890")), chars(QStringLiteral("_+-*/=,."))});
    // The second row has eight characters, columns 0 to 7. This name puts Backspace in column 8,
    // where the layout's Named call for columns 0 to 8 picks it up as the ninth key. The top row
    // with its own Backspace is hidden for this page.
    AddKey(FSmallNums, QStringLiteral("keySN_28"), QString(), kTagBack);
    AddKey(FSmallNums, QStringLiteral("keySN_30"), QStringLiteral("("));
    AddKey(FSmallNums, QStringLiteral("keySN_31"), QStringLiteral(")"));
    AddKey(FSmallNums, QStringLiteral("keySNSpace"), QString(), kTagSpace);
    AddKey(FSmallNums, QStringLiteral("keySN_33"), QStringLiteral(";"));
    AddKey(FSmallNums, QStringLiteral("keySN_34"), QStringLiteral(":"));
    AddKey(FSmallNums, QStringLiteral("keySNQuestion"), QStringLiteral("?"));
    AddKey(FSmallNums, QStringLiteral("keySNEnter"), QString(), kTagEnter);

    const char* phone[] = {"1", "2", "3", "*", "4", "5", "6", "#", "7", "8", "9"};
    for (int i = 0; i < 11; ++i)
        AddKey(FPhone, QStringLiteral("keyPhone%1").arg(i), QString::fromLatin1(phone[i]));
    AddKey(FPhone, QStringLiteral("keyPhoneBack"), QString(), kTagBack);
    AddKey(FPhone, QStringLiteral("keyPhone0"), QStringLiteral("0"));
    AddKey(FPhone, QStringLiteral("keyPhoneSpace"), QString(), kTagSpace);
    TKeyboardKey* phoneEnter = AddKey(FPhone, QStringLiteral("keyPhoneEnter"), QString(), kTagEnter);
    phoneEnter->SetRepeat(true);
    LayoutPhone();

    FAlphabet->OnResize = [this](ui::TObject*) {
        LayoutRows(FAlphabet, {FABCRow1, FABCRow2, FABCRow3}, FABCRow4);
    };
    FNumerics->OnResize = [this](ui::TObject*) {
        LayoutRows(FNumerics, {Named("keyNum_", 1, 0, 9), Named("keyNum_", 2, 0, 8), Named("keyNum_", 3, 0, 9)},
                   {Key("keyShowABC"), Key("keyNumShowSymbols"), Key("keyNumSpace"), Key("keyNumSlash"),
                    Key("keyNumExc"), Key("keyNumQuestion"), Key("keyNumEnter")});
    };
    FSymbols->OnResize = [this](ui::TObject*) {
        LayoutRows(FSymbols, {Named("keySym_", 1, 0, 9), Named("keySym_", 2, 0, 8), Named("keySym_", 3, 0, 9)},
                   {Key("keySymShowABC"), Key("keySymShowNumbers"), Key("keySymSpace"), Key("keySymSlash"),
                    Key("keySymExc"), Key("keySymQuestion"), Key("keySymEnter")});
    };
    FSmallNums->OnResize = [this](ui::TObject*) {
        LayoutRows(FSmallNums, {Named("keySN_", 1, 0, 9), Named("keySN_", 2, 0, 8)},
                   {Key("keySN_30"), Key("keySN_31"), Key("keySNSpace"), Key("keySN_33"), Key("keySN_34"),
                    Key("keySNQuestion"), Key("keySNEnter")});
    };
}

void TQRTKeyboardControl::LayoutPhone()
{
    const float xs[] = {1, 81, 161, 241}, ys[] = {4, 52, 100, 148};
    // Index i runs along a grid of four columns: key 7 (#) gets column 3, row 1, at 241, 52, and
    // key 10 (the digit 9) column 2, row 2, at 161, 100. Backspace takes the twelfth place.
    for (int i = 0; i < 11; ++i)
        Key(QStringLiteral("keyPhone%1").arg(i))->SetBounds(xs[i % 4], ys[i / 4], 75, 44);
    Key("keyPhoneBack")->SetBounds(xs[3], ys[2], 74, 44);
    Key("keyPhone0")->SetBounds(xs[0], ys[3], 75, 44);
    Key("keyPhoneSpace")->SetBounds(81, ys[3], 156, 44);
    Key("keyPhoneEnter")->SetBounds(xs[3], ys[3], 75, 44);
}

// Places the rows of a page and its bottom row in unscaled units. bottom must hold seven keys in a
// fixed order, since they are found by position: 0 and 1 at the left, 2 the space key, 3 to 5 the
// characters, 6 Enter. A row has room for ten keys.
void TQRTKeyboardControl::LayoutRows(ui::TLayout* page, const std::vector<std::vector<TKeyboardKey*>>& rows,
                                     const std::vector<TKeyboardKey*>& bottom)
{
    (void)page;
    if (FABCRow1.empty())
        return;
    const float u = Width() / FScale;
    // Ten keys share the width less a margin of 4 on both sides, and each share includes a gap.
    // With u = 400, w0 is 39.2, the gap 2 and the key 37.2, so the tenth key ends at 394; the
    // wider gap of 4 starts at u = 488.
    const float w0 = (u - 8) / 10;
    const float g = w0 >= 48 ? 4 : 2;
    const float w = w0 - g;
    const float h = float(FButtonHeight);
    const float step = h + float(FVSpace);
    for (int r = 0; r < int(rows.size()); ++r) {
        // The second row is indented by half a key, to 22.6 at u = 400, as its nine keys fill less
        // than the full width.
        float x = r == 1 ? w / 2 + 4 : 4;
        for (TKeyboardKey* k : rows[r]) {
            k->SetBounds(x, 4 + r * step, w, h);
            x += w + g;
        }
    }
    // Bottom row: two switch keys at the left, Enter (1.5 keys) at the right, three keys
    // left of it, and the space key filling what is left between.
    const float y = 4 + float(rows.size()) * step;
    bottom[0]->SetBounds(4, y, w, h);
    bottom[1]->SetBounds(4 + w + g, y, w, h);
    // Enter ends where the tenth key of a full row does: at u = 400 it starts at 338.2 and is 55.8
    // wide, which gives 394. The three keys then start at 299, 259.8 and 220.6, and the space key
    // runs from 82.4 for 136.2 units.
    const float enterX = u - 4 - (1.5f * w + g);
    bottom[6]->SetBounds(enterX, y, 1.5f * w, h);
    float x = enterX;
    for (int i = 5; i >= 3; --i) {
        x -= w + g;
        bottom[i]->SetBounds(x, y, w, h);
    }
    const float spaceX = 4 + w + g + w + g;
    bottom[2]->SetBounds(spaceX, y, std::max(0.0f, x - g - spaceX), h);
    LayoutTopRow(g, w);
}

void TQRTKeyboardControl::LayoutTopRow(float gap, float keyWidth)
{
    if (FExtButtons.empty())
        return;
    const float h = float(FButtonHeight);
    for (int i = 0; i < int(FExtButtons.size()); ++i)
        FExtButtons[i]->SetBounds(4 + i * (keyWidth + gap), float(FVSpace), keyWidth, h);
    FExtended->SetBounds(0, 0, 4 + 7 * (keyWidth + gap), FLayoutTop->Height());
    FControls->SetWidth(5 * (keyWidth + gap) + 4);
    const char* names[] = {"keyHome", "keyEnd", "keyLeft", "keyRight", "keyBack"};
    for (int i = 0; i < 5; ++i)
        Key(QString::fromLatin1(names[i]))->SetBounds(i * (keyWidth + gap), float(FVSpace), keyWidth, h);
    FHideExtend->SetBounds(Width() / FScale - 4 - keyWidth, float(FVSpace), keyWidth, h);
}

// A form under 400 high gets flatter keys and smaller gaps. The top row's height follows: 2 x 4 +
// 44 = 52, or 2 x 2 + 40 = 44 on a low form.
void TQRTKeyboardControl::SizeButtons(int formHeight)
{
    if (formHeight >= 400) {
        FButtonHeight = 44;
        FVSpace = 4;
    } else {
        FButtonHeight = 40;
        FVSpace = 2;
    }
    FLayoutTop->SetHeight(float(2 * FVSpace + FButtonHeight));
}

// Height in unscaled units; callers multiply by FScale. With keys of 44 and gaps of 4, the letters
// take 4 x 48 + 52 + 8 = 252 and the number pad, shown without the top row, 3 x 48 + 8 = 152. The
// phone page is fixed: 194 for its layout and 2 for the separator line.
float TQRTKeyboardControl::KeyboardHeight() const
{
    const float row = float(FButtonHeight + FVSpace);
    if (FCurrentType == kNumberPad)
        return 3 * row + 8;
    if (FCurrentType == kPhonePad)
        return 196;
    return 4 * row + FLayoutTop->Height() + 8;
}

// During a slide-out the control is still Visible but counts as hidden, so ShowKind brings it back
// instead of only notifying.
bool TQRTKeyboardControl::IsVisible() const
{
    return Visible() && !FHidingAnimation;
}

void TQRTKeyboardControl::VisibleChanged()
{
    ui::TFrame::VisibleChanged();
    FTimer->SetEnabled(Visible());
}

// Moves the keyboard to the active form, sets up the page for kind and slides it in. If that kind
// is already shown, the form is only told again and nothing moves.
void TQRTKeyboardControl::ShowKind(int kind)
{
    if (FDestroying)
        return;
    if (IsVisible() && FCurrentType == kind) {
        NotifyActiveForm(true);
        return;
    }
    FAnimation->StopAtCurrent();
    ui::TForm* form = ActiveForm();
    SetParent(form);
    if (!form)
        return;
    FCurrentType = kind;
    const int w = static_cast<int>(std::lround(form->ClientWidth()));
    const int h = static_cast<int>(std::lround(form->ClientHeight()));
    if (kind == kLetters)
        SizeButtons(h);
    const float kh = std::nearbyint(KeyboardHeight() * FScale);
    // Starts with its top at the form's bottom edge, out of view. With a form height of 600, scale
    // 1 and letters, the slide goes from 600 to 600 - 252 = 348.
    SetBounds(0, float(h), float(w), kh);
    FAlphabet->SetVisible(kind == kLetters);
    FLayoutTop->SetVisible(kind == kLetters);
    FNumerics->SetVisible(false);
    FSymbols->SetVisible(false);
    FSmallNums->SetVisible(kind == kNumberPad);
    FPhone->SetVisible(kind == kPhonePad);
    HideExtension();
    SetVisible(true);
    BringToFront();
    // Cleared before the start; otherwise OnFinish would take this slide-in for a slide-out and
    // hide the keyboard.
    FHidingAnimation = false;
    FAnimation->SetStopValue(float(h) - kh);
    FAnimation->Start();
    NotifyActiveForm(true);
}

void TQRTKeyboardControl::HideKeyboard()
{
    if (FDestroying)
        return;
    if (Visible()) {
        // Stopping a slide-in must not count as the end of a slide-out.
        FHidingAnimation = false;
        FAnimation->StopAtCurrent();
        FHidingAnimation = true;
        FAnimation->SetStopValue(float(Position().y()) + Height());
        FAnimation->Start();
    }
    FHidingAnimation = true;
    NotifyActiveForm(false);
}

// Places the keyboard at its resting position straight away, without a slide. The key size follows
// the form's height first, because the keyboard's height is computed from it.
void TQRTKeyboardControl::FitToActiveForm()
{
    ui::TForm* form = ActiveForm();
    if (!Visible() || !form)
        return;
    SetParent(form);
    const int w = static_cast<int>(std::lround(form->ClientWidth()));
    const int h = static_cast<int>(std::lround(form->ClientHeight()));
    SizeButtons(h);
    const float kh = std::nearbyint(KeyboardHeight() * FScale);
    SetBounds(0, float(h) - kh, float(w), kh);
}

// Where the keyboard rests on screen, computed from the form's bottom edge and not from the
// current position: the shown event is raised as the slide starts and already carries the final
// rectangle.
QRect TQRTKeyboardControl::GetScreenBounds() const
{
    ui::TForm* form = ActiveForm();
    if (!form)
        return QRect();
    const QPointF top = form->ClientToScreen(QPointF(0, form->ClientHeight() - Height()));
    return QRectF(top, QSizeF(Width(), Height())).toRect();
}

void TQRTKeyboardControl::NotifyActiveForm(bool shown)
{
    ui::TForm* form = ActiveForm();
    if (!form)
        return;
    const QRect bounds = GetScreenBounds();
    const ui::TVirtualKeyboardEvent& event = shown ? form->OnVirtualKeyboardShown : form->OnVirtualKeyboardHidden;
    if (event)
        event(this, shown, bounds);
}

void TQRTKeyboardControl::SetABCType(bool email)
{
    Key("keyABCQuote")->SetCaption(email ? QStringLiteral("@") : QStringLiteral("'"));
}

void TQRTKeyboardControl::SetReturnKeyType(TReturnKeyType type)
{
    int index = 0;
    switch (type) {
    case TReturnKeyType::Done: index = 1; break;
    case TReturnKeyType::Go:
    case TReturnKeyType::Next: index = 3; break;
    case TReturnKeyType::Search: index = 2; break;
    case TReturnKeyType::Send: index = 4; break;
    default: index = 0; break;
    }
    for (TKeyboardKey* k : FEnterKeys)
        k->SetImageIndex(index);
}

void TQRTKeyboardControl::SetColor(QColor color)
{
    FLayoutScale->SetFill(color);
}

QColor TQRTKeyboardControl::Color() const
{
    return FLayoutScale->Fill();
}

QString TQRTKeyboardControl::VisiblePage() const
{
    if (FAlphabet->Visible())
        return QStringLiteral("ltAlphabet");
    if (FNumerics->Visible())
        return QStringLiteral("ltNumerics");
    if (FSymbols->Visible())
        return QStringLiteral("ltSymbols");
    if (FSmallNums->Visible())
        return QStringLiteral("ltSmallNums");
    if (FPhone->Visible())
        return QStringLiteral("ltPhone");
    return QString();
}

void TQRTKeyboardControl::ShowPage(ui::TLayout* page)
{
    for (ui::TLayout* p : {FAlphabet, FNumerics, FSymbols})
        p->SetVisible(p == page);
    HideExtension();
}

void TQRTKeyboardControl::ShowExtension(int count)
{
    for (int i = 0; i < int(FExtButtons.size()); ++i)
        FExtButtons[i]->SetVisible(i < count);
    FExtended->SetVisible(true);
    FHideExtend->SetVisible(true);
    FControls->SetVisible(false);
}

// Also forgets the replaceable letters, so a caller that opens a new row must set FToneFamily
// after this call.
void TQRTKeyboardControl::HideExtension()
{
    FExtended->SetVisible(false);
    FHideExtend->SetVisible(false);
    FControls->SetVisible(true);
    FToneFamily.clear();
}

void TQRTKeyboardControl::ApplyShift()
{
    const bool upper = FShift->IsDown();
    for (const auto* row : {&FABCRow1, &FABCRow2, &FABCRow3})
        for (TKeyboardKey* k : *row)
            if (k != FShift)
                k->SetCaption(upper ? k->Caption().toUpper() : k->Caption().toLower());
}

// Fills no more keys than the pop-up has; further letters of the row are not shown. The row is
// added to FToneFamily rather than replacing it, so after a second row a letter from the first can
// still be replaced.
void TQRTKeyboardControl::ShowToneRow(const QStringList& row)
{
    const int n = std::min<int>(int(row.size()), int(FExtButtons.size()));
    for (int i = 0; i < n; ++i)
        FExtButtons[i]->SetCaption(row[i]);
    ShowExtension(n);
    FToneFamily += row.join(QString());
}

// Opens the pop-up row that belongs to the typed letter, or closes an open one, then sends the
// character. Backspace and return go out as virtual keys, everything else as key code 0 with the
// character.
void TQRTKeyboardControl::ProcessKey(const QString& text)
{
    const QStringList row = VietKeysEnabled() ? FirstToneRow(text) : QStringList();
    if (row.isEmpty()) {
        HideExtension();
    } else {
        HideExtension();
        FToneFamily = text;
        ShowToneRow(row);
    }
    const QChar c = text.isEmpty() ? QChar(0) : text[0];
    const std::uint16_t k = c == QChar(8) ? ui::vkBack : c == QChar(13) ? ui::vkReturn : 0;
    SendKey(k, c, false);
}

void TQRTKeyboardControl::TypingKeyClicked(ui::TObject* sender)
{
    auto* key = dynamic_cast<TKeyboardKey*>(sender);
    if (!key)
        return;
    QString text;
    if (key->Tag == kTagSpace)
        text = QStringLiteral(" ");
    else if (key->Tag == kTagEnter)
        text = QString(QChar(13));
    else if (key->Tag == kTagBack)
        text = QString(QChar(8));
    else
        text = key->Caption().left(1);
    if (text.isEmpty())
        return;
    ProcessKey(text);
    // Shift works for one key: after a key is typed on the letters page it is released and the
    // captions return to lower case. On other pages it stays latched.
    if (FAlphabet->Visible() && FShift->IsDown()) {
        FShift->SetDown(false);
        ApplyShift();
    }
}

void TQRTKeyboardControl::MovingKeyClicked(ui::TObject* sender)
{
    auto* key = dynamic_cast<TKeyboardKey*>(sender);
    ui::TForm* form = ActiveForm();
    if (!key || !form || !form->Focused())
        return;
    const std::uint16_t codes[] = {ui::vkHome, ui::vkEnd, ui::vkLeft, ui::vkRight};
    if (key->Tag < 0 || key->Tag > 3)
        return;
    const std::uint16_t code = codes[key->Tag];
    if (auto* target = dynamic_cast<IKeyboardInputTarget*>(form->Focused()))
        target->SendKey(code, QChar(0), 0);
    else
        form->HandleKeyDown(code, QChar(0), 0);
}

void TQRTKeyboardControl::ExtentKeyClicked(ui::TObject* sender)
{
    auto* key = dynamic_cast<TKeyboardKey*>(sender);
    if (!key || key->Caption().isEmpty())
        return;
    const QChar c = key->Caption()[0];
    // Replace only a letter of the open row: after the caret moved or a selection was
    // made, the choice is typed in and nothing unrelated is lost.
    bool replace = true;
    // Without a readable target the choice always replaces. Otherwise the letter before the caret
    // decides: text "xya" with the caret at 3 looks at the a, which is in the family if a opened
    // the row. The caret range is checked first, as it indexes the text.
    ui::TForm* form = ActiveForm();
    if (auto* target = form ? dynamic_cast<IKeyboardInputTarget*>(form->Focused()) : nullptr) {
        const int caret = target->TargetCaret();
        const QString text = target->TargetText();
        replace = target->TargetSelLength() == 0 && caret > 0 && caret <= text.size() &&
                  FToneFamily.contains(text[caret - 1]);
    }
    SendKey(0, c, replace);
    // A chosen letter may have a further row of its own. It is opened without HideExtension, so
    // the family keeps growing and the next choice can replace this one.
    const QStringList second = SecondToneRow(c);
    if (!second.isEmpty())
        ShowToneRow(second);
}

// Delivers one key to the focused control; with no form or focus it is dropped. Return and
// Backspace are handled ahead of the target's filter, which applies to characters only. With
// replace set, a Backspace goes out before the character.
void TQRTKeyboardControl::SendKey(std::uint16_t key, QChar keyChar, bool replace)
{
    ui::TForm* form = ActiveForm();
    ui::TControl* focused = form ? form->Focused() : nullptr;
    if (!focused)
        return;
    auto* target = dynamic_cast<IKeyboardInputTarget*>(focused);
    if (key == ui::vkReturn) {
        if (target)
            target->SendKey(ui::vkReturn, QChar(13), 0);
        else
            form->HandleKeyDown(ui::vkReturn, QChar(13), 0);
        return;
    }
    if (target) {
        if (key == ui::vkBack || keyChar == QChar(8)) {
            target->SendKey(ui::vkBack, QChar(0), 0);
            return;
        }
        // A character the edit would refuse must not cost the letter it replaces.
        const QString filter = target->TargetFilterChars();
        if (target->TargetReadOnly() || (!filter.isEmpty() && !filter.contains(keyChar)))
            return;
        if (replace)
            target->SendKey(ui::vkBack, QChar(0), 0);
        target->SendKey(0, keyChar, 0);
        return;
    }
    // A control that is no IKeyboardInputTarget cannot be asked for a filter or read-only state,
    // so the Backspace is sent without that check.
    if (replace)
        form->HandleKeyDown(ui::vkBack, QChar(0), 0);
    form->HandleKeyDown(key, keyChar, 0);
}

} // namespace lumora::controls
