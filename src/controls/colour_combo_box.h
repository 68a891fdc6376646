#pragma once
// TQRTComboColorBox: the colour box that forms carry. It shows its colour over a
// checkerboard (so a transparent colour shows as such) and drops the colour selector frame
// in a pop-up; the selector's new-colour swatch opens the colour dialog.
//
// Every assignment of Color raises OnChange, a changed colour once more through the
// selector (which reports the change back). A colour chosen while the pop-up was open is
// added to the shared recent colours when it closes; a colour confirmed in the dialog at
// once. Main thread only.

#include "controls/colour_selector.h"
#include "controls/custom_popup.h"

#include <QVariant>

namespace lumora::controls {

class TQRTComboColorBox : public ui::TControl {
public:
    explicit TQRTComboColorBox(ui::TComponent* owner = nullptr);

    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor color);
    bool UseAlpha() const { return FUseAlpha; }
    void SetUseAlpha(bool value);
    // false: the box paints its own Fill, Stroke and radii instead of the key face.
    bool UseStyle() const { return FUseStyle; }
    void SetUseStyle(bool value);
    TAlphaColor Fill() const { return FFill; }
    void SetFill(TAlphaColor color);
    TAlphaColor Stroke() const { return FStroke; }
    void SetStroke(TAlphaColor color);
    float XRadius() const { return FXRadius; }
    float YRadius() const { return FYRadius; }
    // Changes below 0.0001 are ignored.
    void SetRadius(float x, float y);

    // Opens the pop-up, or closes it when open.
    void DropDown();
    bool IsDroppedDown() const { return FPopup->IsOpen(); }

    // The colour as a value; SetData takes a colour (as unsigned), or a text: a colour
    // name, or "#"/"$" followed by six (opaque) or eight (AARRGGBB) hexadecimal digits.
    // A text that is no colour leaves the colour as it is.
    QVariant GetData() const { return QVariant::fromValue(FColor); }
    void SetData(const QVariant& value);

    TColorSelectorFrm* ColorPanel() const { return FColorPanel; }
    TCustomPopup* Popup() const { return FPopup; }

    void Paint(QPainter& canvas) override;
    void Click() override;

    ui::TNotifyEvent OnChange;

protected:
    virtual void ColorPanelChanged();

private:
    void MoreColors();
    void Changed();

    TAlphaColor FColor = 0xFF000000u;
    bool FUseAlpha = true;
    bool FUseStyle = true;
    TAlphaColor FFill = 0xFFFFFFFFu;
    TAlphaColor FStroke = 0xFF000000u;
    float FXRadius = 0;
    float FYRadius = 0;
    bool FHasChange = false;
    bool FSettingPanel = false;
    TCustomPopup* FPopup = nullptr;
    TColorSelectorFrm* FColorPanel = nullptr;
};

// Text to alpha colour: colour names of the platform, "#"/"$" with 6 or 8 hex digits.
bool TextToAlphaColor(const QString& text, TAlphaColor& color);

} // namespace lumora::controls
