#pragma once
// TEquationEditor: the editor in which the user builds or changes an equation of a rich
// document: a row of eleven palette buttons at the top, each showing a palette of cells
// that insert equation elements; a tool bar with the font family, size, bold, symbol colour
// and text colour; the designer control (equation_designer.h) in the middle; a bottom bar
// with the zoom track bar, the zoom label and CLOSE.
//
// Modality: the editor is a layer on its host's control tree (normally the document's form),
// filling it and taking every click and key while it is open. There is no nested event
// loop: timers, animations and repaints of the window behind it go on, and the answer
// arrives through the close handler (OnClosed), after which the editor frees itself.
//
// The size, the colours and the font list are the program's spin box, colour boxes and
// general list (in a pop-up under the family box); the zoom is eq_track_bar.h.
// Cell pictures are drawn from the elements the cells insert, with the equation engine.
//
// Nothing here throws. Main thread only.

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/custom_popup.h"
#include "controls/list_control.h"
#include "controls/spin_box.h"
#include "equation/designer/eq_track_bar.h"
#include "equation/designer/equation_designer.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <memory>
#include <vector>

namespace lumora::equation {

class TEquationEditor;

// What one palette cell inserts: AddItem(Kind, P1, P2, P3, 0); Kind 0 inserts nothing.
struct TEQCellAction {
    std::uint8_t Kind = 0, P1 = 0, P2 = 0, P3 = 0;
};

enum class TEQPalette { Texts, Symbols, Signs, Fractions, Sums, Brackets, Polys, Sets, SpecialChars, Arrows, SpecialArrows };
inline constexpr int kPaletteCount = 11;
// The cells of a palette, in order (every cell of its picture strip, those without an
// action included).
const std::vector<TEQCellAction>& PaletteCells(TEQPalette palette);

// The part of the document's current character format the editor starts from.
struct TEQCharFormat {
    QByteArray ftFaceName; // 8-bit, read up to the first NUL and at most 50 characters
    std::int32_t ftHeight = 0;
    std::uint8_t ftAttr = 0; // bit 0 bold, bit 1 italic
};

// The editor's answer: OK with a new copy of the equation (the caller's) and the font with
// the unzoomed size; Cancel with no equation (nothing is to be saved).
using TEquationEditorClosed =
    std::function<void(TEquationEditor* sender, ui::TModalResult result, std::unique_ptr<TEquation> equation,
                       const base::TCanvasFont& font)>;

// A palette cell: highlighted while hovered or pressed, its picture centred (one unit right
// and down while pressed).
class TEQPaletteCell : public ui::TControl {
public:
    explicit TEQPaletteCell(ui::TComponent* owner = nullptr) : TControl(owner) { SetSize(44, 44); }
    QImage Picture;
    QColor Highlight;
    void Paint(QPainter& canvas) override;
};

class TEquationEditor : public ui::TControl {
public:
    // Made on `host` (normally the document's form), filling it. `defaultFont` is the
    // family, size and style the designer starts with.
    TEquationEditor(ui::TControl* host, const base::TCanvasFont& defaultFont);
    ~TEquationEditor() override;

    TEquationDesigner* Designer() const { return FEQ; }
    // A new row that is a copy of the designer's equation (the caller owns it).
    std::unique_ptr<TEquation> GetEquation() const;
    void SetEquation(const TEquation* eq);
    const base::TCanvasFont& Font() const { return FEQ->Font(); }
    // The designer takes the font and the font controls show it.
    void SetFont(const base::TCanvasFont& font);
    bool UseDibFont() const { return FEQ->UseDibFont(); }
    void SetUseDibFont(bool on) { FEQ->SetUseDibFont(on); }
    void Refresh() { FEQ->Refresh(); }
    float Zoom() const { return FZoom; }
    ui::TModalResult ModalResult() const { return FModalResult; }

    // Shows one palette (the button of a palette shown is disabled).
    void ShowPalette(TEQPalette palette);
    TEQPalette ShownPalette() const { return FShown; }

    // The components, for the form's own handlers and for tests.
    base::TDexButton* SaveButton() const { return cmdSave; }
    base::TDexButton* CloseButton() const { return cmdClose; }
    base::TDexButton* PaletteButton(TEQPalette p) const { return FMainButtons[std::size_t(p)]; }
    const std::vector<TEQPaletteCell*>& Cells() const { return FToolButtons; }
    base::TAdvPanel* ToolsPanel() const { return panTools; }
    controls::TAdvSpinBox* FontSize() const { return edFontSize; }
    base::TDexButton* BoldButton() const { return cmdBold; }
    controls::TQRTComboColorBox* SymbolColorBox() const { return colorSymbol; }
    controls::TQRTComboColorBox* TextColorBox() const { return colorTexts; }
    TEQTrackBar* ZoomBar() const { return tbZoom; }
    ui::TLabel* ZoomLabel() const { return lbZoom; }
    ui::TLabel* FontLabel() const { return lbFont; }
    controls::TQRTListControl* FontList() const { return ListFonts; }
    controls::TCustomPopup* FontsPopup() const { return popupFonts; }
    ui::TControl* FontFamilyBox() const { return panFontFamily; }

    // Saves (OK) or closes without saving (Cancel): the close handler runs, then the editor
    // frees itself from the event loop.
    void Save();
    void CloseEditor();

    TEquationEditorClosed OnClosed;
    // Raised with the editor when the user saves, before OnClosed.
    ui::TNotifyEvent OnEvent;

    void Resize() override;

private:
    void BuildComponents();
    void FillFontControls();
    void ApplyFont();
    void LayoutCells();
    void CellClicked(int index);
    void ZoomChanged();
    void ToggleFontList();
    void Finish(ui::TModalResult result);

    base::TAdvPanel* panTop = nullptr;
    base::TDexButton* DexButton2 = nullptr;
    base::TDexButton* cmdSave = nullptr;
    base::TAdvPanel* panBottom = nullptr;
    base::TDexButton* cmdClose = nullptr;
    ui::TControl* Layout1 = nullptr;
    ui::TLabel* Label4 = nullptr;
    TEQTrackBar* tbZoom = nullptr;
    ui::TLabel* lbZoom = nullptr;
    base::TAdvPanel* panEditor = nullptr;
    base::TAdvPanel* panTools = nullptr;
    base::TAdvPanel* AdvPanel1 = nullptr;
    ui::TLabel* Label1 = nullptr;
    ui::TRectangle* panFontFamily = nullptr;
    ui::TLabel* lbFont = nullptr;
    controls::TAdvSpinBox* edFontSize = nullptr;
    base::TDexButton* cmdBold = nullptr;
    ui::TLabel* DexPicture1 = nullptr;
    ui::TLabel* DexPicture2 = nullptr;
    controls::TQRTComboColorBox* colorSymbol = nullptr;
    controls::TQRTComboColorBox* colorTexts = nullptr;
    controls::TCustomPopup* popupFonts = nullptr;
    controls::TQRTListControl* ListFonts = nullptr;

    TEquationDesigner* FEQ = nullptr;
    QColor FHighlightColor;
    std::array<base::TDexButton*, kPaletteCount> FMainButtons{};
    std::vector<TEQPaletteCell*> FToolButtons;
    bool FEnableUpdate = true;
    float FZoom = 1;
    TEQPalette FShown = TEQPalette::Texts;
    ui::TModalResult FModalResult = ui::mrNone;
    ui::TWeakRef<ui::TControl> FFocusBefore;
};

// Opens the editor on `host` for an equation object's equation and stored font (both null
// for a new equation), starting from the document's character format (which becomes the
// default for the rest of the run). The editor takes the focus; onClosed receives the answer.
TEquationEditor* ShowEquationEditor(ui::TControl* host, const TEquation* equation, const base::TCanvasFont* equationFont,
                                    ui::TNotifyEvent onEvent, const TEQCharFormat& format,
                                    TEquationEditorClosed onClosed);

// The default font the next editor starts with.
base::TCanvasFont EquationEditorDefaultFont();

// The picture of a cell: the element it inserts, drawn centred in 40 x 40 units at the given
// scale; a null image for a cell without an action.
QImage CellPicture(const TEQCellAction& action, float scale);

} // namespace lumora::equation
