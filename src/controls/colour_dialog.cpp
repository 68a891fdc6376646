/*
 * Builds and runs a modal colour editor in which one value, FColor, is shown by several controls
 * at once. An input handler computes a new FColor, and UpdateEditor or a narrower update then
 * writes it to the other controls. Those writes can raise change events of their own, so
 * FUpdatingValues silences the number boxes, while NoUpdateColor and NoUpdateValue keep the
 * hexadecimal text and the colour from driving each other in a circle. ShowColorEditor sets up a
 * dialog, runs it and hands the result to the caller's handler when OK is pressed.
 */
#include "controls/colour_dialog.h"

#include "controls/onscreen_keyboard.h"
#include "controls/single_line_edit.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <algorithm>
#include <cmath>

namespace lumora::controls {

namespace {


// The function-local static is constructed on first use, so the hook can be set at any point of
// program start.
std::function<void(TColorEditor*)>& ShownHook()
{
    static std::function<void(TColorEditor*)> hook;
    return hook;
}

ui::TLabel* AddLabel(ui::TControl* parent, ui::TComponent* owner, const QString& text, float x, float y, float w)
{
    auto* label = new ui::TLabel(owner);
    label->SetParent(parent);
    label->SetBounds(x, y, w, 22);
    label->SetText(text);
    label->SetFontColor(QColor(0xF5, 0xF5, 0xF5));
    return label;
}

TKeyboardKey* AddButton(ui::TControl* parent, ui::TComponent* owner, const QString& caption, float x, float y, float w,
                        float h)
{
    auto* button = new TKeyboardKey(owner);
    button->SetParent(parent);
    button->SetBounds(x, y, w, h);
    button->SetCaption(caption);
    button->SetFontSize(12);
    return button;
}

// The digits of a complete value text as a number; false for anything else.
bool ParseHex(const QString& text, int digits, std::uint32_t& value)
{
    // The length test comes first so that a half-typed value such as "FF80" is not applied when
    // eight digits are expected.
    if (text.size() != digits)
        return false;
    bool ok = false;
    value = text.toUInt(&ok, 16);
    return ok;
}

} // namespace

// An empty function switches the hook off, since ShowColorEditor tests it before the call.
void SetColorEditorShownHook(std::function<void(TColorEditor*)> hook) { ShownHook() = std::move(hook); }

TColorEditor::TColorEditor(ui::TComponent* owner) : ui::TForm(owner)
{
    // The boxes get their first texts while the dialog is being built: no handler runs.
    FUpdatingValues = true;
    SetClientSize(540, 540);
    SetCaption(QStringLiteral("Select color"));
    SetFill(QColor::fromRgba(0xFF3F3F3Fu));

    auto* title = new ui::TRectangle(this);
    title->SetParent(this);
    title->SetAlign(ui::TAlignLayout::Top);
    title->SetHeight(36);
    title->SetFill(QColor::fromRgba(0x70000000u));
    title->SetStroke(Qt::transparent);
    auto* caption = new ui::TLabel(this);
    caption->SetParent(title);
    caption->SetAlign(ui::TAlignLayout::Client);
    caption->SetText(QStringLiteral("SELECT COLOR"));
    ui::TFontSpec bold;
    bold.Size = 15;
    bold.Style = ui::fsBold;
    caption->SetFont(bold);
    caption->SetFontColor(Qt::white);
    caption->SetTextAlign(ui::TTextAlign::Center);

    auto* body = new ui::TLayout(this);
    body->SetParent(this);
    body->SetAlign(ui::TAlignLayout::Client);

    FPages = new TColorPages(this);
    FPages->SetParent(body);
    FPages->SetBounds(8, 9, 364, 425);
    FPages->SetWheelHandled(false);
    ui::TLayout* standard = FPages->AddPage();
    ui::TLayout* custom = FPages->AddPage();

    FTable = new TColorTable(this);
    FTable->SetParent(standard);
    FTable->SetCellSize(22);
    FTable->SetPosition(3, 2);
    FTable->OnClick = [this](ui::TObject*) { SetColor(FTable->SelColor()); };

    FPicker = new THueSatPicker(this);
    FPicker->SetParent(custom);
    FPicker->SetPosition(24, 12);
    FPicker->OnPick = [this](int h, int l, int s) { SetColorHLS(h, l, s); };
    FBar = new TLightnessBar(this);
    FBar->SetParent(custom);
    FBar->SetPosition(286, 12);
    // SetLightness expects a position, not a lightness, and converts it back with LightnessAt. A
    // picked lightness of 200 is therefore passed as 55.
    FBar->OnPick = [this](int l) { SetLightness(float(255 - l)); };
    FIndicator = new TBarIndicator(this);
    FIndicator->SetParent(custom);
    FIndicator->SetPosition(327, 12);

    auto* group = new ui::TRectangle(this);
    group->SetParent(custom);
    group->SetBounds(24, 290, 298, 60);
    group->SetFill(Qt::transparent);
    group->SetStroke(QColor::fromRgba(0xFF626262u));
    group->SetRadius(3, 3);
    AddLabel(group, this, QStringLiteral("Level:"), 8, 19, 50);
    const int levels[] = {1, 2, 4, 8, 16};
    for (int i = 0; i < 5; ++i) {
        TKeyboardKey* option = AddButton(group, this, QString::number(levels[i]), 64 + i * 46, 12, 40, 36);
        option->Tag = levels[i];
        option->SetDown(i == 0);
        // The five keys act as one group: a click presses its own key and releases the other four.
        // The level is read from Tag, so the loop index need not equal the level; index 3 stands
        // for level 8.
        option->OnClick = [this, i](ui::TObject*) {
            for (int j = 0; j < 5; ++j)
                FLevels[j]->SetDown(j == i);
            SetLevel(int(FLevels[i]->Tag));
        };
        FLevels[i] = option;
    }

    // The number boxes and the opacity, right of the pages.
    const char* names[] = {"Hue:", "Sat:", "Lum:", "Red:", "Green:", "Blue:"};
    // The index doubles as the TEditorBox value, so the names must stay in the order of that
    // enumeration. Rows are 34 apart with 12 more before the second group: Hue is at 12, Red at
    // 126 and Blue at 194.
    for (int i = 0; i < 6; ++i)
        AddBox(body, TEditorBox(i), QString::fromLatin1(names[i]), 384, 12 + i * 34 + (i >= 3 ? 12 : 0));
    AddBox(body, edAlpha, QStringLiteral("Alpha:"), 384, 242);
    // The first three boxes describe the colour as hue, saturation and lightness, the next three
    // as red, green and blue. Each group has one handler that reads all three of its boxes.
    for (int i = 0; i < 3; ++i)
        FBoxes[i]->OnChange = [this](ui::TObject*) { HlsBoxChanged(); };
    for (int i = 3; i < 6; ++i)
        FBoxes[i]->OnChange = [this](ui::TObject*) { RgbBoxChanged(); };
    FBoxes[edAlpha]->OnChange = [this](ui::TObject*) { AlphaBoxChanged(); };
    // FAlpha and FNew do not exist yet, so AlphaBoxChanged must not get past its FUpdatingValues
    // test here.
    FBoxes[edAlpha]->SetText(QStringLiteral("255"));

    FAlpha = new TQRTAlphaTrackBar(this);
    FAlpha->SetParent(body);
    FAlpha->SetBounds(384, 278, 148, 19);
    // Only the alpha box, the value text and the new swatch are refreshed, because opacity does
    // not affect the hue or the channel boxes.
    FAlpha->OnChange = [this](ui::TObject*) {
        FColor = WithTrackAlpha(FColor);
        FUpdatingValues = true;
        SetBox(edAlpha, int(FColor >> 24));
        FUpdatingValues = false;
        UpdateValueText();
        FNew->SetColor(FColor);
    };

    FCurrent = new ui::TLayout(this);
    FCurrent->SetParent(body);
    FCurrent->SetBounds(384, 306, 148, 140);
    AddLabel(FCurrent, this, QStringLiteral("Old"), 0, 0, 66);
    AddLabel(FCurrent, this, QStringLiteral("New"), 74, 0, 66);
    FOld = new TColorSwatch(this);
    FOld->SetParent(FCurrent);
    FOld->SetBounds(0, 22, 66, 66);
    FNew = new TColorSwatch(this);
    FNew->SetParent(FCurrent);
    FNew->SetBounds(74, 22, 66, 66);
    AddLabel(FCurrent, this, QStringLiteral("Value:"), 0, 100, 46);
    FValue = new TDibEdit(this);
    FValue->SetParent(FCurrent);
    FValue->SetBounds(48, 96, 96, 30);
    FValue->SetFilterChar(QStringLiteral("0123456789ABCDEFabcdef"));
    FValue->SetMaxLength(8);
    FValue->SetFill(QColor::fromRgba(0xFF2C2C2Cu));
    FValue->SetStroke(QColor::fromRgba(0xFF777777u));
    FValue->SetRadius(6, 6);
    FValue->SetTextColor(base::RGB(255, 255, 255));
    FValue->OnChange = [this](ui::TObject*) { ValueChanged(); };

    auto* bottom = new ui::TRectangle(this);
    bottom->SetParent(this);
    bottom->SetAlign(ui::TAlignLayout::Bottom);
    bottom->SetHeight(57);
    bottom->SetFill(QColor::fromRgba(0x70000000u));
    bottom->SetStroke(Qt::transparent);
    // The two buttons start at 346 and 443. Being 89 wide, they leave a gap of 8 between them and
    // 8 at the right edge of the 540 wide form.
    FOk = AddButton(bottom, this, QStringLiteral("OK"), 540 - 2 * 97, 7, 89, 44);
    FCancel = AddButton(bottom, this, QStringLiteral("CANCEL"), 540 - 97, 7, 89, 44);
    FOk->OnClick = [this](ui::TObject*) {
        // The handler runs before the modal result is set, so it can read SelColor from a dialog
        // that is still open. Cancel sets its result without calling it.
        if (OnEvent)
            OnEvent(this);
        SetModalResult(ui::mrOk);
    };
    FCancel->OnClick = [this](ui::TObject*) { SetModalResult(ui::mrCancel); };

    FOld->SetColor(0xFF000000u);
    FNew->SetColor(FColor);
    FUpdatingValues = false;
    // Called directly because SetColor returns at once when given the colour already held, which
    // would leave the boxes unfilled.
    UpdateEditor();
}

TCustomDibEdit* TColorEditor::AddBox(ui::TControl* parent, TEditorBox box, const QString& label, float x, float y)
{
    ui::TLabel* l = AddLabel(parent, this, label, x, y + 4, 52);
    auto* edit = new TDibEdit(this);
    edit->SetParent(parent);
    edit->SetBounds(x + 56, y, 64, 28);
    edit->SetFilterChar(QStringLiteral("0123456789"));
    edit->SetMaxLength(3);
    edit->SetKeyboardType(TVirtualKeyboardType::NumberPad);
    edit->SetFill(QColor::fromRgba(0xFF2C2C2Cu));
    edit->SetStroke(QColor::fromRgba(0xFF777777u));
    edit->SetTextColor(base::RGB(255, 255, 255));
    FBoxes[box] = edit;
    // The label is kept so that SetUseAlpha can hide it together with its box.
    if (box == edAlpha)
        FAlphaLabel = l;
    return edit;
}

int TColorEditor::BoxValue(TEditorBox box) const
{
    // Three digits allow up to 999, which counts as 255 here. An empty box gives 0, because toInt
    // returns 0 for text that is no number.
    return std::clamp(FBoxes[box]->Text().toInt(), 0, 255);
}

void TColorEditor::SetBox(TEditorBox box, int value)
{
    FBoxes[box]->SetText(QString::number(std::clamp(value, 0, 255)));
}

TAlphaColor TColorEditor::WithTrackAlpha(TAlphaColor opaque) const
{
    return WithOpacity(opaque, FAlpha->Value());
}

// Sets the swatch for the old colour as well, unlike SetColor, which the pickers use to change
// just the new one.
void TColorEditor::SetSelColor(TAlphaColor color)
{
    FOld->SetColor(color);
    SetColor(color);
}

void TColorEditor::SetSelRGBColor(base::TColor rgb)
{
    const TAlphaColor color = base::ColorToAlpha(rgb);
    FOld->SetColor(color);
    SetColor(color);
    FAlpha->SetValue(1);
    // A colour found in the table opens the standard page with its cell selected; any other opens
    // the custom page.
    const int cell = FTable->SearchColor(color);
    if (cell >= 0) {
        FPages->SetActivePage(TColorSelectorFrm::kStandardPage);
        FTable->SetColorIndex(cell);
    } else {
        FPages->SetActivePage(TColorSelectorFrm::kCustomPage);
    }
}

void TColorEditor::SetUseAlpha(bool value)
{
    FAlphaLabel->SetVisible(value);
    FBoxes[edAlpha]->SetVisible(value);
    FAlpha->SetVisible(value);
    // Without the alpha row the block with the swatches moves up into its place, from 306 to the
    // alpha box's 242. The value text is rewritten last because its length depends on whether
    // FAlpha is visible.
    FCurrent->SetPosition(float(FCurrent->Position().x()),
                          value ? 306.0f : float(FBoxes[edAlpha]->Position().y()));
    UpdateValueText();
}

void TColorEditor::SetColor(TAlphaColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    UpdateEditor();
}

// Derives every control from FColor, so callers assign FColor first. With 0x80FF4000 the boxes
// show red 255, green 64, blue 0 and alpha 128, and the track bar stands at about 0.502.
void TColorEditor::UpdateEditor()
{
    FUpdatingValues = true;
    int h, l, s;
    base::RGBToHLS(base::AlphaToColor(FColor), h, l, s);
    SetBox(edHue, h);
    SetBox(edSat, s);
    SetBox(edLum, l);
    FBar->SetHueSat(h, s);
    FNew->SetColor(FColor);
    SetBox(edRed, int((FColor >> 16) & 0xFF));
    SetBox(edGreen, int((FColor >> 8) & 0xFF));
    SetBox(edBlue, int(FColor & 0xFF));
    SetBox(edAlpha, int(FColor >> 24));
    // Comes after the number boxes on purpose: the track bar's own handler ends by clearing
    // FUpdatingValues, and a box written later could not rely on that flag.
    FAlpha->SetValue(float(FColor >> 24) / 255.0f);
    FIndicator->PointAt(*FBar, l);
    FPicker->PlaceMarker(BoxValue(edHue), BoxValue(edSat));
    UpdateValueText();
    FUpdatingValues = false;
}

void TColorEditor::UpdateValueText()
{
    // Set while ValueChanged applies typed text, so the text is not rewritten under the user's
    // cursor.
    if (NoUpdateValue)
        return;
    NoUpdateColor = true;
    // Zeros pad the text to full length, which ValueChanged requires to read it back: 0x00FF8000
    // is shown as "00FF8000", not "FF8000".
    if (FAlpha->Visible())
        FValue->SetText(QStringLiteral("%1").arg(FColor, 8, 16, QChar(u'0')).toUpper());
    else
        FValue->SetText(QStringLiteral("%1").arg(base::AlphaToColor(FColor), 6, 16, QChar(u'0')).toUpper());
    NoUpdateColor = false;
}

void TColorEditor::ValueChanged()
{
    if (NoUpdateColor)
        return;
    NoUpdateValue = true;
    std::uint32_t value = 0;
    if (FAlpha->Visible()) {
        if (ParseHex(FValue->Text(), 8, value))
            SetSelColor(value);
    } else if (ParseHex(FValue->Text(), 6, value)) {
        // The six digits are taken as a TColor, the same form UpdateValueText writes, so a shown
        // value reads back as the same colour.
        SetSelRGBColor(value);
    }
    NoUpdateValue = false;
}

void TColorEditor::HlsBoxChanged()
{
    if (FUpdatingValues)
        return;
    FColor = WithTrackAlpha(HslToAlphaColor255(BoxValue(edHue), BoxValue(edSat), BoxValue(edLum)));
    UpdateEditor();
}

void TColorEditor::RgbBoxChanged()
{
    if (FUpdatingValues)
        return;
    FColor = WithTrackAlpha(base::MakeAlphaColor(BoxValue(edRed), BoxValue(edGreen), BoxValue(edBlue), 255));
    UpdateEditor();
}

void TColorEditor::AlphaBoxChanged()
{
    if (FUpdatingValues)
        return;
    // Takes the opacity from the box instead of the track bar, which UpdateEditor then moves to
    // match. Typing 128 turns 0xFF336699 into 0x80336699.
    FColor = (FColor & 0x00FFFFFFu) | (TAlphaColor(BoxValue(edAlpha)) << 24);
    UpdateEditor();
}

void TColorEditor::SetColorHLS(int h, int l, int s)
{
    h = std::clamp(h, 0, 255);
    l = std::clamp(l, 0, 255);
    s = std::clamp(s, 0, 255);
    // The arguments change order here: this method takes hue, lightness, saturation, as the picker
    // reports them, but the conversion wants lightness last.
    SetColor(WithTrackAlpha(HslToAlphaColor255(h, s, l)));
}

// Does not go through UpdateEditor, which would recompute hue and saturation from the colour. At
// lightness 0 the colour is black and holds neither, so keeping both boxes untouched lets the user
// move the bar to an end and back without losing the hue.
void TColorEditor::SetLightness(float y)
{
    const int l = FBar->LightnessAt(y);
    FColor = WithTrackAlpha(HslToAlphaColor255(BoxValue(edHue), BoxValue(edSat), l));
    FUpdatingValues = true;
    SetBox(edRed, int((FColor >> 16) & 0xFF));
    SetBox(edGreen, int((FColor >> 8) & 0xFF));
    SetBox(edBlue, int(FColor & 0xFF));
    SetBox(edLum, l);
    FUpdatingValues = false;
    FIndicator->PointAt(*FBar, l);
    FNew->SetColor(FColor);
    UpdateValueText();
}

void TColorEditor::SetLevel(int level)
{
    // A level below 1 is ignored, as is the one already set, so picker and bar are updated only on
    // a real change.
    if (level == FSize || level < 1)
        return;
    FSize = level;
    FPicker->SetLevel(level);
    FBar->SetLevel(level);
}

// The dialog lives on the stack and is gone on return, so the handler has to copy what it needs
// during its call. The hook sees the dialog after its colour and alpha mode are set and before the
// modal loop starts.
ui::TModalResult ShowColorEditor(TAlphaColor color, const ui::TNotifyEvent& handler, bool useAlpha)
{
    TColorEditor dialog;
    dialog.OnEvent = handler;
    dialog.SetUseAlpha(useAlpha);
    dialog.SetSelColor(color);
    if (ShownHook())
        ShownHook()(&dialog);
    return dialog.ShowModal();
}

} // namespace lumora::controls
