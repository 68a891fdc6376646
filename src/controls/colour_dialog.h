#pragma once
// TColorEditor: the modal colour dialog. A standard page with the colour table and a
// custom page with the hue and saturation picker, the lightness bar and a level choice;
// beside them number boxes for hue, saturation, lightness, red, green, blue and alpha, an
// opacity track bar, the old and the new colour and a hexadecimal value box; OK and CANCEL.
//
// The value box shows eight digits AARRGGBB while opacity is offered, else six digits in
// blue-green-red order (the stored colour form, red in the low byte). Only a complete value
// (eight or six digits) is taken: a box being typed into or emptied changes nothing else.
// Number boxes are limited to 0..255.
//
// ShowColorEditor runs the dialog modally and calls the handler only when OK is pressed,
// before the dialog closes, with the dialog as sender. Main thread only.

#include "controls/colour_selector.h"
#include "platform/ui/form.h"

#include <array>

namespace lumora::controls {

class TCustomDibEdit;
class TKeyboardKey;

class TColorEditor : public ui::TForm {
public:
    explicit TColorEditor(ui::TComponent* owner = nullptr);

    TAlphaColor SelColor() const { return FColor; }
    // Sets the old colour too.
    void SetSelColor(TAlphaColor color);
    // Without alpha, red in the low byte; writing makes it opaque, sets the opacity to 1
    // and shows the page that holds it.
    base::TColor SelRGBColor() const { return base::AlphaToColor(FColor); }
    void SetSelRGBColor(base::TColor color);
    void SetUseAlpha(bool value);
    void SetLevel(int level);
    void SetColorHLS(int h, int l, int s);
    void SetLightness(float y);

    ui::TNotifyEvent OnEvent;

    // ---- Parts, for tests ----
    enum TEditorBox { edHue, edSat, edLum, edRed, edGreen, edBlue, edAlpha, kBoxCount };
    TCustomDibEdit* Box(TEditorBox box) const { return FBoxes[box]; }
    int BoxValue(TEditorBox box) const;
    TCustomDibEdit* ValueBox() const { return FValue; }
    TColorSwatch* OldColor() const { return FOld; }
    TColorSwatch* NewColor() const { return FNew; }
    TQRTAlphaTrackBar* AlphaTrackBar() const { return FAlpha; }
    TColorPages* Pages() const { return FPages; }
    TColorTable* Table() const { return FTable; }
    THueSatPicker* Picker() const { return FPicker; }
    TLightnessBar* Bar() const { return FBar; }
    TKeyboardKey* OkButton() const { return FOk; }
    TKeyboardKey* CancelButton() const { return FCancel; }
    TKeyboardKey* LevelButton(int index) const { return FLevels[index]; }

private:
    void SetColor(TAlphaColor color);
    void UpdateEditor();
    void UpdateValueText();
    void ValueChanged();
    void HlsBoxChanged();
    void RgbBoxChanged();
    void AlphaBoxChanged();
    void SetBox(TEditorBox box, int value);
    TAlphaColor WithTrackAlpha(TAlphaColor opaque) const;
    TCustomDibEdit* AddBox(ui::TControl* parent, TEditorBox box, const QString& label, float x, float y);

    TAlphaColor FColor = 0xFF000000u;
    int FSize = 1;
    bool NoUpdateValue = false;
    bool NoUpdateColor = false;
    bool FUpdatingValues = false;
    TColorPages* FPages = nullptr;
    TColorTable* FTable = nullptr;
    THueSatPicker* FPicker = nullptr;
    TLightnessBar* FBar = nullptr;
    TBarIndicator* FIndicator = nullptr;
    std::array<TCustomDibEdit*, kBoxCount> FBoxes{};
    ui::TControl* FAlphaLabel = nullptr;
    TQRTAlphaTrackBar* FAlpha = nullptr;
    ui::TLayout* FCurrent = nullptr;
    TColorSwatch* FOld = nullptr;
    TColorSwatch* FNew = nullptr;
    TCustomDibEdit* FValue = nullptr;
    std::array<TKeyboardKey*, 5> FLevels{};
    TKeyboardKey* FOk = nullptr;
    TKeyboardKey* FCancel = nullptr;
};

// Shows the dialog for a start colour; handler runs on OK. Returns the modal result.
ui::TModalResult ShowColorEditor(TAlphaColor color, const ui::TNotifyEvent& handler, bool useAlpha);

// The hook a test or a screen may set to see the dialog before it runs modally (null: none).
void SetColorEditorShownHook(std::function<void(TColorEditor*)> hook);

} // namespace lumora::controls
