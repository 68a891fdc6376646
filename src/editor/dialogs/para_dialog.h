#pragma once
// TParaDialog: the modal paragraph-format dialog. It edits one TParaFormat on six pages
// (indents and alignment, paragraph and line spacing, shading, tab stops, borders, bullet)
// beside a schematic page preview that follows every change. It never touches a document:
// OK calls OnEvent with the dialog as sender and the handler reads ParaFormat, Alignment and
// Prealignment; CANCEL closes without calling it.
//
// Units: indents, the bullet indent and tab positions are inches; ptBefore and ptAfter
// whole points; ptLineSpacing the kind in the low 16 bits and its value in the high 16 bits
// (points for "at least" and "exact"; for "multiple" see LineSpacingValue). Border edge
// style bytes keep the line style in the low 4 bits and the box (0x10) or shadow (0x20) flag
// in the high ones. Colours are TColor (red in the low byte).
//
// The bullet list holds the glyph table's bullet records (equation/symbols.h), each row's
// Data its record number; without a table one row of the built-in glyph stands in.
//
// Main thread only. Nothing throws.

#include "base/draw/canvas_painter.h"
#include "editor/model/records.h"
#include "platform/ui/form.h"

#include <QPainterPath>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::ui {
class TLabel;
}
namespace lumora::base {
class TDexButton;
class TDibCanvas;
}
namespace lumora::controls {
class TAdvSpinBox;
class TColorSwatch;
class TColorTable;
class TDFCheckbox;
class TFxLabel;
class TQRTComboColorBox;
class TQRTListControl;
}

namespace lumora::editor {

// ---- value conversions ----

// The stored line spacing of a kind (lsSingle .. lsMultiple) and the value its box shows.
// Points are rounded to whole numbers. A multiple m is stored as round(m x 10) when that is
// above 10 and as round(m) otherwise, so that reading (below 11 a whole multiple, from 11 on
// tenths) gives the multiple back: 1 stays 1, 1.5 is 15, 2 is 20.
std::uint32_t LineSpacingValue(std::uint16_t kind, double shown);
// The value the box shows for a stored line spacing: points for the point kinds, the
// multiple for lsMultiple, the high word for the rest.
double LineSpacingShown(std::uint32_t stored);

// The bullet row to select for a bullet, given each row's glyph number: the row holding
// blChar, row 0 when no row holds it, -1 without a bullet or without rows.
int BulletRowOf(const std::vector<int>& rowGlyphs, const TBullet& bullet);

// The format a new dialog starts with: no indents, no border, white shading, no bullet
// (face "Symbol", glyph 183, hanging, 0.3 inch), 51 default tab stops from 0 every 0.5 inch.
TParaFormat NewDialogParaFormat();

// The edge picked in the border preview at a local point (1 left, 2 top, 3 right, 4 bottom,
// 0 none) for a preview of the given size: its rectangle inset by 20 is the bordered area
// and a press within 16 of an edge line, between its ends, picks it (a later edge wins).
int BorderEdgeAt(QSizeF size, QPointF p);

class TParaDialog;

// The page preview (185 x 241): paints the dialog's format at 24 pixels an inch.
class TParaPreview : public ui::TControl {
public:
    explicit TParaPreview(TParaDialog* dialog, ui::TComponent* owner);
    // Draws onto a canvas in the preview's own units.
    void PaintPreview(base::TCanvas& canvas) const;
    void Paint(QPainter& canvas) override;

private:
    TParaDialog* FDialog;
};

// The border page's edge preview: the paragraph border around ten rows of text, and two
// arrows beside the picked edge.
class TBorderPreview : public ui::TControl {
public:
    explicit TBorderPreview(TParaDialog* dialog, ui::TComponent* owner);
    void PaintPreview(base::TCanvas& canvas) const;
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

private:
    TParaDialog* FDialog;
};

class TParaDialog : public ui::TForm {
public:
    enum TPage { pgIndents, pgSpacing, pgShading, pgTabs, pgBorders, pgBullet, kPageCount };

    explicit TParaDialog(ui::TComponent* owner = nullptr);
    ~TParaDialog() override;

    std::uint8_t Prealignment() const { return FPrevAlign; }
    void SetPrealignment(std::uint8_t align) { FPrevAlign = align; }
    // 0 left, 1 centre, 2 right, 3 justify: the pressed alignment button (0 when none is);
    // writing presses the matching button and ignores other values.
    std::uint8_t Alignment() const;
    void SetAlignment(std::uint8_t align);
    const TParaFormat& ParaFormat() const { return FPara; }
    // Fills every page from the format.
    void SetParaFormat(const TParaFormat& para);
    ui::TNotifyEvent OnEvent;

    // Shows one page and hides the other five (as its page button does).
    void ShowPage(TPage page);
    TPage CurrentPage() const { return FPage; }
    // The border edge picked in the edge preview (0 none, 1 left, 2 top, 3 right, 4 bottom).
    int BorderSelecting() const { return FBorderSelecting; }
    void PickBorderEdge(int edge);
    // The bullet outlines, one per bullet row (device pixels of the list, at the origin).
    const std::vector<QPainterPath>& BulletGlyphs() const { return FBullets; }

    // ---- handlers ----
    void edLeftChange();
    void edRightChange();
    void cmdSpecialClick(int kind); // 0 none, 1 first line, 2 hanging
    void edSpecAtChange();
    void cmdAlignClick(std::uint8_t align);
    void edBeforeChange();
    void edAfterChange();
    void listLineSpacingChange();
    void edLineAtChange();
    void tableShadingClick();
    void cmdMoreColorsClick();
    void listTabsChange();
    void cmdTabSetClick();
    void cmdTabClearClick();
    void cmdTabClearAllClick();
    void cmdBorderNoneClick();
    void cmdBorderBoxClick(std::uint8_t flag); // kBorderBox or kBorderShadow
    void opEdgeClick(int edge);                // 1 left, 2 top, 3 right, 4 bottom
    void listBdStylesChange();
    void cbBorderColorChange();
    void edBdDistanceChange();
    void listBulletsChange();
    void edBulletSizeChange();
    void cbBulletColorChange();
    void edBulletIndentChange();
    void switchHangingChange();
    void cmdBulletRemoveClick();
    void cmdOKClick();
    void cmdCancelClick();

    // ---- controls (named as the pages name them) ----
    std::array<base::TDexButton*, kPageCount> PageButtons{};
    std::array<ui::TControl*, kPageCount> Pages{};
    TParaPreview* Preview = nullptr;
    base::TDexButton* cmdOK = nullptr;
    base::TDexButton* cmdCancel = nullptr;
    // indents
    controls::TAdvSpinBox* edLeft = nullptr;
    controls::TAdvSpinBox* edRight = nullptr;
    base::TDexButton* cmdNone = nullptr;
    base::TDexButton* cmdFirstLine = nullptr;
    base::TDexButton* cmdHanging = nullptr;
    ui::TLabel* lbSpecAt = nullptr;
    controls::TAdvSpinBox* edSpecAt = nullptr;
    ui::TLabel* lbSpecUnit = nullptr;
    base::TDexButton* cmdLeft = nullptr;
    base::TDexButton* cmdCenter = nullptr;
    base::TDexButton* cmdRight = nullptr;
    base::TDexButton* cmdJustify = nullptr;
    // spacing
    controls::TAdvSpinBox* edBefore = nullptr;
    controls::TAdvSpinBox* edAfter = nullptr;
    controls::TQRTListControl* listLineSpacing = nullptr;
    ui::TLabel* lbLineAt = nullptr;
    controls::TAdvSpinBox* edLineAt = nullptr;
    ui::TLabel* lbLineUnit = nullptr;
    // shading
    controls::TColorTable* tableShading = nullptr;
    controls::TColorSwatch* Shading = nullptr;
    base::TDexButton* cmdMoreColors = nullptr;
    // tabs
    controls::TAdvSpinBox* edTabPos = nullptr;
    std::array<controls::TDFCheckbox*, 5> TabStyles{};   // Left, Center, Right, Number, Bar
    std::array<controls::TDFCheckbox*, 4> TabLeadings{}; // None, dots, dashes, underline
    base::TDexButton* cmdTabSet = nullptr;
    base::TDexButton* cmdTabClear = nullptr;
    controls::TQRTListControl* listTabs = nullptr;
    base::TDexButton* cmdTabClearAll = nullptr;
    // borders
    base::TDexButton* cmdBorderNone = nullptr;
    base::TDexButton* cmdBorderBox = nullptr;
    base::TDexButton* cmdBorderShadow = nullptr;
    controls::TQRTListControl* listBdStyles = nullptr;
    controls::TQRTComboColorBox* cbBorderColor = nullptr;
    controls::TAdvSpinBox* edBdDistance = nullptr;
    TBorderPreview* bdPreview = nullptr;
    base::TDexButton* opTop = nullptr;
    base::TDexButton* opBottom = nullptr;
    base::TDexButton* opLeft = nullptr;
    base::TDexButton* opRight = nullptr;
    // bullet
    controls::TQRTListControl* listBullets = nullptr;
    controls::TAdvSpinBox* edBulletSize = nullptr;
    controls::TQRTComboColorBox* cbBulletColor = nullptr;
    controls::TAdvSpinBox* edBulletIndent = nullptr;
    controls::TDFCheckbox* switchHanging = nullptr;
    base::TDexButton* cmdBulletRemove = nullptr;

private:
    friend class TParaPreview;
    friend class TBorderPreview;

    void buildComponents();
    void buildIndentsPage(ui::TControl* page);
    void buildSpacingPage(ui::TControl* page);
    void buildShadingPage(ui::TControl* page);
    void buildTabsPage(ui::TControl* page);
    void buildBordersPage(ui::TControl* page);
    void buildBulletPage(ui::TControl* page);
    void fillBulletList();
    void drawBulletRow(base::TDibCanvas& canvas, int index, bool selected);
    void fillTabList();
    void fillBorderPage();
    void fillBulletPage();
    void showSpecial(bool visible);
    void showLineAt(std::uint16_t kind);
    void setLineAtRange(std::uint16_t kind);
    void applySpecialNone();
    void applyBulletIndentRule();
    base::TDexButton* edgeToggle(int edge) const;
    int selectedBorderStyle() const;
    void edgesChanged();
    void repaintPreviews();

    TParaFormat FPara;
    bool FEnableUpdate = false;
    std::uint8_t FPrevAlign = 0;
    std::uint8_t FBorderSelecting = 0;
    std::vector<QPainterPath> FBullets;
    std::vector<int> FBulletGlyphs; // the glyph number of each bullet row
    base::TStrokeBrush FStroke;
    TPage FPage = pgIndents;
};

// Opens the dialog on Para with the paragraph's current alignment Align, OnApply as its
// OnEvent, runs it modally and frees it. The caller learns the outcome only through OnApply.
void ShowParaDialog(TParaFormat& Para, std::uint8_t& Align, ui::TNotifyEvent& OnApply);

// The hook a test or a screen may set to see the dialog before it runs modally (empty: none).
void SetParaDialogShownHook(std::function<void(TParaDialog*)> hook);

} // namespace lumora::editor
