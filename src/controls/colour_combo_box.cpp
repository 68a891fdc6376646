/*
 * Implements a colour box that keeps its own colour and lends it to a selector panel in a pop-up
 * or to a modal dialog. A pick in the panel comes back through ColorPanelChanged, a confirmed
 * dialog colour through the handler in MoreColors, and both end in Changed. FSettingPanel marks
 * the moments when the box itself writes to the panel, so that the echo is not taken for a pick.
 * FHasChange remembers whether the colour is to join the recent ones when the pop-up closes.
 */
#include "controls/colour_combo_box.h"

#include "controls/colour_dialog.h"

#include <QPainter>

#include <cmath>

namespace lumora::controls {

// Writes to color only on success, so a caller may keep its old value there when the text is
// rejected.
bool TextToAlphaColor(const QString& text, TAlphaColor& color)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'#') || t.startsWith(u'$')) {
        const QString digits = t.mid(1);
        bool ok = false;
        const std::uint32_t v = digits.toUInt(&ok, 16);
        // The length is tested as well because "#FFF" parses as a number but has neither 6 nor 8
        // digits. "#336699" becomes 0xFF336699, while "#80336699" is taken as it stands.
        if (!ok || (digits.size() != 6 && digits.size() != 8))
            return false;
        color = digits.size() == 6 ? (0xFF000000u | v) : v;
        return true;
    }
    if (!QColor::isValidColorName(t))
        return false;
    color = QColor::fromString(t).rgba();
    return true;
}

TQRTComboColorBox::TQRTComboColorBox(ui::TComponent* owner) : ui::TControl(owner)
{
    SetSize(60, 22);
    SetCanFocus(true);
    SetAutoCapture(true);
    FPopup = new TCustomPopup(this);
    FPopup->SetPadding(ui::TBounds(5));
    FColorPanel = new TColorSelectorFrm(this);
    FColorPanel->SetParent(FPopup);
    FColorPanel->SetPosition(5, 5);
    // The panel sits 5 units in from the left and top; adding 10 leaves the same margin at the
    // right and bottom.
    FPopup->SetSize(FColorPanel->Width() + 10, FColorPanel->Height() + 10);
    FPopup->SetVisible(false);
    FColorPanel->OnChanged = [this](ui::TObject*) {
        if (!FSettingPanel)
            ColorPanelChanged();
    };
    FColorPanel->OnMoreColors = [this](ui::TObject*) { MoreColors(); };
    FPopup->OnClosePopup = [this](ui::TObject*) {
        if (FHasChange)
            TColorSelectorFrm::AddSelectedColor(FColor);
        FHasChange = false;
    };
}

void TQRTComboColorBox::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TQRTComboColorBox::SetColor(TAlphaColor color)
{
    // Has to be read before the panel gets the new colour, since afterwards the two would be
    // equal.
    const bool differs = color != FColorPanel->Color();
    FSettingPanel = true;
    FColorPanel->SetColor(color);
    FSettingPanel = false;
    FColor = color;
    Repaint();
    // The selector reports a changed colour back, as a pick in it would.
    if (differs)
        ColorPanelChanged();
    Changed();
}

void TQRTComboColorBox::ColorPanelChanged()
{
    FColor = FColorPanel->Color();
    Repaint();
    FHasChange = true;
    Changed();
}

void TQRTComboColorBox::SetUseAlpha(bool value)
{
    FUseAlpha = value;
    FColorPanel->SetUseAlpha(value);
}

void TQRTComboColorBox::SetUseStyle(bool value)
{
    if (value == FUseStyle)
        return;
    FUseStyle = value;
    Repaint();
}

void TQRTComboColorBox::SetFill(TAlphaColor color)
{
    FFill = color;
    if (!IsUpdating())
        Repaint();
}

void TQRTComboColorBox::SetStroke(TAlphaColor color)
{
    FStroke = color;
    if (!IsUpdating())
        Repaint();
}

void TQRTComboColorBox::SetRadius(float x, float y)
{
    if (std::fabs(x - FXRadius) < 0.0001f && std::fabs(y - FYRadius) < 0.0001f)
        return;
    FXRadius = x;
    FYRadius = y;
    Repaint();
}

void TQRTComboColorBox::SetData(const QVariant& value)
{
    // An unsigned value is the colour itself. Other types go through their text, so a signed 255
    // is read as "255", which names no colour and is ignored.
    if (value.typeId() == QMetaType::UInt) {
        SetColor(value.toUInt());
        return;
    }
    TAlphaColor color = 0;
    if (TextToAlphaColor(value.toString(), color))
        SetColor(color);
}

void TQRTComboColorBox::DropDown()
{
    if (FPopup->IsOpen()) {
        FPopup->ClosePopup();
        return;
    }
    // SetColor may have set the flag while the pop-up was closed; clearing it keeps such a colour
    // out of the recent ones.
    FHasChange = false;
    FColorPanel->UpdatePreviousColors();
    FSettingPanel = true;
    // The panel can be behind FColor, because a colour confirmed in the dialog is stored in the
    // box without being passed to the panel.
    FColorPanel->SetColor(FColor);
    FSettingPanel = false;
    FPopup->SetPlacementTarget(this);
    FPopup->Popup();
}

void TQRTComboColorBox::Click()
{
    ui::TControl::Click();
    DropDown();
}

void TQRTComboColorBox::MoreColors()
{
    FPopup->ClosePopup();
    ShowColorEditor(
        FColor,
        [this](ui::TObject* sender) {
            auto* dialog = dynamic_cast<TColorEditor*>(sender);
            if (!dialog)
                return;
            FColor = dialog->SelColor();
            TColorSelectorFrm::AddSelectedColor(FColor);
            Repaint();
            FHasChange = true;
            Changed();
        },
        FUseAlpha);
}

void TQRTComboColorBox::Paint(QPainter& canvas)
{
    const QRectF r = LocalRect();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    if (FUseStyle) {
        canvas.setPen(QPen(QColor(0x77, 0x77, 0x77), 1));
        canvas.setBrush(QColor(0xF0, 0xF0, 0xF0));
        canvas.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    } else {
        canvas.setPen(QPen(QColor::fromRgba(FStroke), 1));
        canvas.setBrush(QColor::fromRgba(FFill));
        canvas.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), FXRadius, FYRadius);
    }
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // For a box of 60 by 22 the swatch runs from (5, 5) to (56, 18). Its whole coordinates suit
    // the outline, which is drawn without antialiasing.
    const QRectF swatch = r.adjusted(4.5, 4.5, -4.5, -4.5).translated(0.5, 0.5);
    PaintCheckeredColor(canvas, swatch, FColor, 5, r.topLeft());
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(swatch);
}

} // namespace lumora::controls
