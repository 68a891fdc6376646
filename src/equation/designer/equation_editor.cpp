/*
 * Builds the editor's panels and controls, fills its palettes from fixed tables of cell actions
 * and hands the finished equation back through a closing callback. A cell click looks its index up
 * in the table of the palette on show and passes that action to the designer, and the same action,
 * run on a throwaway model, draws the cell's picture. Family, size, bold and zoom meet in
 * ApplyFont, which sets one font on the designer. The designer's font size is the spin box size
 * times FZoom, so code that crosses between the two must multiply or divide. Save and CloseEditor
 * both end in Finish, which answers at most once.
 */
#include "equation/designer/equation_editor.h"

#include "controls/platform_extensions.h"

#include <QPainter>

#include <cmath>

namespace lumora::equation {

namespace {

using Cells = std::vector<TEQCellAction>;

// Kind 10 carries the symbol's code in P1. Codes are cut to one byte, so they must stay within 0
// to 255.
TEQCellAction Sym(int code) { return {10, std::uint8_t(code), 0, 0}; }
// Takes ints so the tables can pass plain numbers and loop counters; each is narrowed to a byte.
TEQCellAction Act(int kind, int p1 = 0, int p2 = 0, int p3 = 0)
{
    return {std::uint8_t(kind), std::uint8_t(p1), std::uint8_t(p2), std::uint8_t(p3)};
}

// Filled by position instead of appended: cells 5 to 7 and 10 to 12 are never assigned, keep Kind
// 0 and hold their places as cells that insert nothing.
Cells MakeTexts()
{
    Cells c(24);
    c[0] = Act(1);
    c[1] = Act(39, 2);
    c[2] = Act(39, 1);
    c[3] = Act(39, 3);
    c[4] = Act(43);
    c[8] = Act(47, 0);
    c[9] = Act(47, 1);
    // Cells 13 to 16 get kind 38 with P1 running from 1 to 4.
    for (int i = 0; i < 4; ++i)
        c[std::size_t(13 + i)] = Act(38, 1 + i);
    c[17] = Act(8);
    c[18] = Act(9);
    c[19] = Act(38, 1, 1);
    c[20] = Act(38, 2, 1);
    c[21] = Act(39, 1, 1);
    c[22] = Act(44, 0);
    c[23] = Act(44, 1);
    return c;
}

// Gives 44 cells: 26 codes from 97 to 122, twelve listed codes and kind 37 with P1 from 3 to 8.
// The kind 37 values 0 to 2 are in MakeSigns.
Cells MakeSymbols()
{
    Cells c;
    for (int i = 0; i < 26; ++i)
        c.push_back(Sym(97 + i));
    for (int code : {70, 71, 81, 86, 84, 88, 89, 35, 39, 38, 165, 176})
        c.push_back(Sym(code));
    for (int s = 3; s <= 8; ++s)
        c.push_back(Act(37, s));
    return c;
}

// Gives 23 cells. The order of the pushes is the order on screen, which is why the kind 37 cells
// sit between symbol codes and are not grouped.
Cells MakeSigns()
{
    Cells c;
    for (int code : {43, 45, 180, 42, 47, 58, 60, 163, 61, 185, 187, 62, 179, 186, 64, 126, 37, 137})
        c.push_back(Sym(code));
    c.push_back(Act(37, 0));
    c.push_back(Act(37, 1));
    c.push_back(Sym(177));
    c.push_back(Act(37, 2));
    c.push_back(Sym(184));
    return c;
}

// The four on/off combinations of two parameters: neither, first, second, both. MakeFractions and
// MakeBrackets walk it in this order, so reordering it moves cells in both palettes.
const int kLimitPairs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

Cells MakeFractions()
{
    Cells c = {Act(2), Act(17), Act(3, 0), Act(3, 1), Act(4, 0), Act(4, 1)};
    for (int levels : {2, 3})
        for (const auto& pair : kLimitPairs)
            c.push_back(Act(32, levels, pair[0], pair[1]));
    // The pushes above make 6 + 2 * 4 = 14 cells; growing to 19 appends five default actions,
    // whose Kind is 0.
    c.resize(19); // cells 14 to 18 of the strip insert nothing
    return c;
}

// Gives 17 cells: each of the four kinds once with both parameters 0 and once with both 1, then
// nine of kind 35. In the triples the last number goes 0, 1, 2, and under each the first two run
// through (1,0), (0,1), (1,1).
Cells MakeSums()
{
    Cells c;
    for (int kind : {5, 6, 23, 7}) {
        c.push_back(Act(kind, 0, 0));
        c.push_back(Act(kind, 1, 1));
    }
    const int minMax[9][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}};
    for (const auto& m : minMax)
        c.push_back(Act(35, m[0], m[1], m[2]));
    return c;
}

// Gives 28 cells. Kind 12 comes in two runs told apart by P3: the first four are written out
// because the leading one has P3 0 and the others 1, while the next four all have P3 2 and can use
// the pair table.
Cells MakeBrackets()
{
    Cells c;
    for (int style : {1, 2, 3})
        for (const auto& pair : kLimitPairs)
            c.push_back(Act(11, style, pair[0], pair[1]));
    c.push_back(Act(12, 0, 0, 0));
    c.push_back(Act(12, 1, 0, 1));
    c.push_back(Act(12, 0, 1, 1));
    c.push_back(Act(12, 1, 1, 1));
    for (const auto& pair : kLimitPairs)
        c.push_back(Act(12, pair[0], pair[1], 2));
    c.push_back(Act(27, 1, 1));
    c.push_back(Act(11, 6));
    c.push_back(Act(36, 0));
    c.push_back(Act(36, 1));
    c.push_back(Act(36, 2, 1));
    c.push_back(Act(36, 3, 1));
    c.push_back(Act(11, 4));
    c.push_back(Act(11, 5));
    return c;
}

Cells MakeSymbolList(std::initializer_list<int> codes)
{
    Cells c;
    for (int code : codes)
        c.push_back(Sym(code));
    return c;
}

Cells MakeSpecialChars()
{
    Cells c = MakeSymbolList({68, 209, 208, 94});
    for (int s = 0; s <= 4; ++s)
        c.push_back(Act(25, s));
    return c;
}

// One table serves two kinds: the first 12 pairs go to kind 24 and the last 8 to kind 45. The
// split at 12 must move if pairs are added to the first group.
Cells MakeSpecialArrows()
{
    const int pairs[20][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3},
                              {2, 3}, {3, 3}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}};
    Cells c;
    for (int i = 0; i < 20; ++i)
        c.push_back(Act(i < 12 ? 24 : 45, pairs[i][0], pairs[i][1]));
    return c;
}

// Captions of the palette buttons, which show what their palettes hold.
const char16_t* const kPaletteCaptions[kPaletteCount] = {
    u"Ab", u"\u03B1\u03B2", u"\u00B1", u"\u00BD", u"\u2211", u"( )", u"P(x)", u"\u2208", u"\u221E", u"\u2192", u"\u21C4",
};

// The default font of the next editor: the last character format given, for the run.
base::TCanvasFont& DefaultFont()
{
    // Built on the first call and returned by reference, so what ShowEquationEditor writes into it
    // lasts for later editors.
    static base::TCanvasFont font{QStringLiteral("Times New Roman"), 14, 0};
    return font;
}

// The size is a height and counts only for Top and Bottom panels; the Client panel passes 0 and it
// is ignored. The parent is also the owner.
base::TAdvPanel* Panel(ui::TControl* parent, ui::TAlignLayout align, float size, base::TAlphaColor fill)
{
    auto* p = new base::TAdvPanel(parent);
    p->SetParent(parent);
    p->SetAlign(align);
    if (align == ui::TAlignLayout::Top || align == ui::TAlignLayout::Bottom)
        p->SetHeight(size);
    base::TPanelFill f;
    f.Color = fill;
    p->SetFill(f);
    base::TPanelStroke s;
    s.Kind = base::TPanelBrushKind::None;
    p->SetStroke(s);
    return p;
}

ui::TLabel* Label(ui::TControl* parent, const QString& text, float x, float y, float w, float h, float size = 12.1f)
{
    auto* l = new ui::TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, h);
    l->SetText(text);
    ui::TFontSpec f;
    f.Family = QStringLiteral("Arial");
    f.Size = size;
    l->SetFont(f);
    return l;
}

base::TDexButton* Button(ui::TControl* parent, const QString& text, float x, float y, float w, float h)
{
    auto* b = new base::TDexButton(parent);
    b->SetParent(parent);
    b->SetBounds(x, y, w, h);
    b->SetText(text);
    return b;
}

// A colour box of the tool bar: 60 x 30, black.
controls::TQRTComboColorBox* ColorBox(ui::TControl* parent, float x, float y)
{
    auto* box = new controls::TQRTComboColorBox(parent);
    box->SetParent(parent);
    box->SetBounds(x, y, 60, 30);
    box->SetColor(0xFF000000u);
    return box;
}

} // namespace

// The tables are built once, on the first call, so the returned reference stays good for the run.
// The initialisers must follow the order of TEQPalette, since the enum value is the index. Polys
// is twelve cells with Kind 0.
const std::vector<TEQCellAction>& PaletteCells(TEQPalette palette)
{
    static const std::array<Cells, kPaletteCount> all = {
        MakeTexts(),
        MakeSymbols(),
        MakeSigns(),
        MakeFractions(),
        MakeSums(),
        MakeBrackets(),
        Cells(12),
        MakeSymbolList({199, 200, 204, 203, 206, 207, 205, 202, 217, 218, 34, 36, 201, 198}),
        MakeSpecialChars(),
        MakeSymbolList({174, 172, 222, 220, 219, 171, 173, 175, 221, 223}),
        MakeSpecialArrows(),
    };
    return all[std::size_t(palette)];
}

// Lays the element out twice: once at a provisional base point to learn its size, then at the
// point that centres it. An action the model refuses gives a null image, like an empty cell.
QImage CellPicture(const TEQCellAction& action, float scale)
{
    if (action.Kind == 0)
        return {};
    TEquationModel m;
    if (!m.AddItem(action.Kind, action.P1, action.P2, action.P3))
        return {};
    // Empty texts show a small box, so a cell shows where the user will type.
    std::function<void(TEquation*)> mark = [&mark](TEquation* row) {
        // Goes down through the nested rows as well, so an empty text inside a fraction or bracket
        // is marked too. It must run before the layout, because the box changes the measured size.
        for (int i = 0; i < row->Count(); ++i) {
            TEquationItem* e = row->Items(i);
            if (e->ItemStyle() == 1 && e->Expression().trimmed().isEmpty())
                e->SetExprText(QStringLiteral("\u25AB"));
            for (int k = 0; k < e->Count(); ++k)
                mark(e->Items(k));
        }
    };
    mark(m.Equation());
    base::TDibCanvas c(base::TCanvasQuality::HighQuality);
    c.SetScaleFactor(scale);
    // The canvas is 40 units times the scale in pixels: 80 x 80 at scale 2.
    c.SetCanvasSize(int(std::lround(40 * scale)), int(std::lround(40 * scale)));
    c.SetFont(base::TCanvasFont{QStringLiteral("DejaVu Serif"), 9, 0});
    m.SetBasePoint(QPointF(0, 20));
    m.Invalidate(&c);
    TEquation* row = m.Equation();
    const double w = row->Width();
    const double above = row->AboveHeight();
    const double below = row->BelowHeight();
    // The base point's y is the row's base line, so the height above it is added to the top
    // margin. A row 20 wide with 12 above and 8 below goes to x = (40 - 20) / 2 = 10 and y = (40 -
    // 20) / 2 + 12 = 22.
    m.SetBasePoint(QPointF((40 - w) / 2, (40 - (above + below)) / 2 + above));
    m.Invalidate(&c);
    // The background stays transparent so that the highlight painted by the cell shows behind the
    // element.
    c.Bitmap()->fill(Qt::transparent);
    if (c.BeginScene()) {
        m.Draw(&c);
        c.EndScene();
    }
    // The canvas dies with this function, so the caller gets an image with pixels of its own.
    return c.Bitmap()->copy();
}

void TEQPaletteCell::Paint(QPainter& canvas)
{
    const bool down = Pressed();
    if (IsMouseOver() || down)
        canvas.fillRect(LocalRect(), Highlight);
    // A cell without an action has no picture but has already been highlighted above like the
    // others.
    if (Picture.isNull())
        return;
    const QSizeF size(40, 40);
    QRectF r(QPointF((Width() - size.width()) / 2, (Height() - size.height()) / 2), size);
    if (down)
        r.translate(1, 1);
    canvas.drawImage(r, Picture);
}

// ---- the form -----------------------------------------------------------------------------

TEquationEditor::TEquationEditor(ui::TControl* host, const base::TCanvasFont& defaultFont) : TControl(host)
{
    SetParent(host);
    SetAlign(ui::TAlignLayout::Client);
    // Clicks on the editor's empty parts must not reach what lies behind it.
    SetHitTest(true);
    // Must be read before the designer takes the focus at the end of this constructor; Finish
    // gives the focus back to this control.
    if (ui::TForm* form = host ? host->ParentForm() : nullptr)
        FFocusBefore = form->Focused();
    if (host)
        SetSize(host->Width(), host->Height());
    BuildComponents();

    // The font list: the installed families, sorted.
    FEnableUpdate = false;
    QStringList families;
    controls::PlatformExtensions().GetSystemFonts(families);
    families.sort(Qt::CaseInsensitive);
    ListFonts->SetEnableUpdate(false);
    // The desktop shows no scroll bars by itself: rows as high as their text, not the
    // touch height.
    ListFonts->Model().SetMinimumHeight(0);
    for (const QString& family : families)
        ListFonts->AddItem(family, false);
    ListFonts->SetEnableUpdate(true);
    FEnableUpdate = true;

    FEQ = new TEquationDesigner(panEditor);
    FEQ->SetParent(panEditor);
    FEQ->SetAlign(ui::TAlignLayout::Client);
    // A press in the equation closes whatever chooser hangs open over it.
    FEQ->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
        colorSymbol->Popup()->ClosePopup();
        colorTexts->Popup()->ClosePopup();
        popupFonts->ClosePopup();
    };
    base::TCanvasFont f = defaultFont;
    // Only the bold and italic bits of the default style reach the designer.
    f.Style = defaultFont.Style & (base::fsBold | base::fsItalic);
    FEQ->SetFont(f);
    FEQ->Refresh();
    // Reads the family, size and style back from the designer, so it has to follow SetFont.
    FillFontControls();
    ShowPalette(TEQPalette::Texts);
    BringToFront();
    FEQ->SetFocus();
}

TEquationEditor::~TEquationEditor()
{
    // An editor destroyed before Finish has run gives no answer; the handlers are dropped, not
    // called.
    OnClosed = nullptr;
    OnEvent = nullptr;
}

// Runs while FEQ is still null. The zoom bar, spin box and colour boxes therefore get their
// starting values before their OnChange handlers, which lead to FEQ, are attached. Keep that order
// when adding controls.
void TEquationEditor::BuildComponents()
{
    panTop = Panel(this, ui::TAlignLayout::Top, 50, 0xFF719CB7u);
    DexButton2 = Button(panTop, QStringLiteral("\u2211"), 3, 3, 44, 44);
    cmdSave = Button(panTop, QStringLiteral("\u2713"), 47, 3, 44, 44);
    cmdSave->OnClick = [this](ui::TObject*) { Save(); };
    for (int i = 0; i < kPaletteCount; ++i) {
        base::TDexButton* b = Button(panTop, QString::fromUtf16(kPaletteCaptions[i]), 100 + 44.0f * float(i), 6, 44, 44);
        // A copy for each button: the lambda outlives the loop and cannot refer to i.
        const auto palette = TEQPalette(i);
        b->OnClick = [this, palette](ui::TObject*) { ShowPalette(palette); };
        FMainButtons[std::size_t(i)] = b;
    }
    auto* line = new ui::TRectangle(panTop);
    line->SetParent(panTop);
    line->SetAlign(ui::TAlignLayout::Bottom);
    line->SetHeight(1);
    line->SetFill(QColor::fromRgba(0x53000000u));
    line->SetStrokeThickness(0);
    FHighlightColor = QColor::fromRgba(0xFFD0E0EAu);

    panBottom = Panel(this, ui::TAlignLayout::Bottom, 46, 0x9E000000u);
    cmdClose = Button(panBottom, QStringLiteral("CLOSE"), 8, 3, 73, 40);
    base::TCanvasFont closeFont = cmdClose->Font();
    closeFont.Size = 14;
    cmdClose->SetFont(closeFont);
    cmdClose->Colors().SetTextNormal(0xF5F5F5);
    cmdClose->OnClick = [this](ui::TObject*) { CloseEditor(); };
    Layout1 = new ui::TControl(panBottom);
    Layout1->SetParent(panBottom);
    Layout1->SetAlign(ui::TAlignLayout::Right);
    Layout1->SetWidth(258);
    Label4 = Label(Layout1, QStringLiteral("Zoom:"), 4, 12, 50, 22);
    Label4->SetFontColor(Qt::white);
    tbZoom = new TEQTrackBar(Layout1);
    tbZoom->SetParent(Layout1);
    tbZoom->SetBounds(56, 11, 140, 24);
    tbZoom->SetRange(1, 5);
    tbZoom->SetValue(1);
    tbZoom->OnChange = [this](ui::TObject*) { ZoomChanged(); };
    lbZoom = Label(Layout1, QStringLiteral("100%"), 200, 12, 54, 22);
    lbZoom->SetFontColor(Qt::white);

    panEditor = Panel(this, ui::TAlignLayout::Client, 0, 0xFFFFFFFFu);
    panTools = Panel(panEditor, ui::TAlignLayout::Top, 50, 0xFFE9E9E9u);
    AdvPanel1 = Panel(panEditor, ui::TAlignLayout::Top, 44, 0xFFB3B3B3u);
    Label1 = Label(AdvPanel1, QStringLiteral("Font:"), 8, 11, 44, 22);
    panFontFamily = new ui::TRectangle(AdvPanel1);
    panFontFamily->SetParent(AdvPanel1);
    panFontFamily->SetBounds(52, 7, 163, 30);
    panFontFamily->SetFill(Qt::white);
    panFontFamily->SetStroke(QColor(0x80, 0x80, 0x80));
    panFontFamily->OnClick = [this](ui::TObject*) { ToggleFontList(); };
    lbFont = Label(panFontFamily, QString(), 6, 4, 151, 22);
    // Lets a click on the family name fall through to the box beneath, whose OnClick opens the
    // list.
    lbFont->SetHitTest(false);
    edFontSize = new controls::TAdvSpinBox(AdvPanel1);
    edFontSize->SetParent(AdvPanel1);
    edFontSize->SetBounds(222, 6, 90, 30);
    edFontSize->SetMin(12);
    edFontSize->SetMax(64);
    edFontSize->SetValue(12);
    edFontSize->OnChange = [this](ui::TObject*) { ApplyFont(); };
    cmdBold = Button(AdvPanel1, QStringLiteral("B"), 320, 8, 28, 28);
    // Makes the button a toggle, so ApplyFont can read its pressed state as the bold setting.
    cmdBold->SetStaysPressed(true);
    cmdBold->OnClick = [this](ui::TObject*) { ApplyFont(); };
    DexPicture1 = Label(AdvPanel1, QStringLiteral("\u2211"), 360, 11, 20, 22);
    colorSymbol = ColorBox(AdvPanel1, 382, 7);
    colorSymbol->OnChange = [this](ui::TObject*) {
        FEQ->SetSymbolColor(base::AlphaToColor(colorSymbol->Color()));
    };
    DexPicture2 = Label(AdvPanel1, QStringLiteral("T"), 452, 11, 20, 22);
    colorTexts = ColorBox(AdvPanel1, 474, 7);
    colorTexts->OnChange = [this](ui::TObject*) {
        FEQ->SetTextColor(base::AlphaToColor(colorTexts->Color()));
    };

    // The font list drops under the family box, over everything else.
    popupFonts = new controls::TCustomPopup(this);
    popupFonts->SetSize(284, 233);
    popupFonts->SetPlacementTarget(panFontFamily);
    ListFonts = new controls::TQRTListControl(popupFonts);
    ListFonts->SetParent(popupFonts);
    ListFonts->SetAlign(ui::TAlignLayout::Client);
    ListFonts->Model().SetShowLines(false);
    ListFonts->Model().SetShowNumber(false);
    ListFonts->Model().SetIndent(4);
    // A click that leaves no row selected keeps the list open and the font unchanged.
    ListFonts->OnMouseClicked = [this](ui::TObject*, float, float, ui::TShiftState) {
        if (ListFonts->ItemIndex() < 0)
            return;
        popupFonts->ClosePopup();
        ApplyFont();
    };
}

std::unique_ptr<TEquation> TEquationEditor::GetEquation() const
{
    // Through the block form, which keeps every field of every kind.
    auto eq = std::make_unique<TEquation>();
    const QByteArray block = FEQ->Equation()->SaveToBuffer(FEQ->Font());
    // The span only points into block, so block has to stay a named local until the load is done.
    eq->LoadFromBuffer({reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size())}, nullptr);
    return eq;
}

void TEquationEditor::SetEquation(const TEquation* eq) { FEQ->SetEquation(eq); }

// The size given is taken as the designer's zoomed size: 28 at zoom 2 appears as 14 in the spin
// box.
void TEquationEditor::SetFont(const base::TCanvasFont& font)
{
    FEQ->SetFont(font);
    FillFontControls();
}

// Copies the designer's font into the controls. FEnableUpdate is off meanwhile, because setting
// the spin box can raise its OnChange, and ApplyFont would then push a half-filled set of controls
// back into the designer.
void TEquationEditor::FillFontControls()
{
    FEnableUpdate = false;
    const base::TCanvasFont& f = FEQ->Font();
    ListFonts->SetItemIndex(ListFonts->IndexOf(f.Family));
    // Taken from the font and not from the list, so a family that is not installed is still named.
    lbFont->SetText(f.Family);
    // A document size outside the spin's usual range widens it, so saving never changes a
    // size the user did not touch.
    const float size = f.Size / FZoom;
    // Size 9 gives a range of 9 to 64, size 72 gives 12 to 72, and size 20 puts the usual 12 to 64
    // back. The range is set before the value so that the value lies within it.
    edFontSize->SetMin(std::min(12.0f, size));
    edFontSize->SetMax(std::max(64.0f, size));
    edFontSize->SetValue(size);
    cmdBold->SetIsPressed((f.Style & base::fsBold) != 0);
    FEnableUpdate = true;
}

// The one way from the font controls and the zoom to the designer. It builds the font anew from
// the controls' present state, so it does not matter which of them changed.
void TEquationEditor::ApplyFont()
{
    if (!FEnableUpdate)
        return;
    base::TCanvasFont f;
    const int i = ListFonts->ItemIndex();
    // With no list row selected the designer's present family is kept, so changing the size does
    // not replace a family missing from the list.
    f.Family = i >= 0 ? ListFonts->GetItem(i) : FEQ->Font().Family;
    // Always multiplied from the unzoomed spin value, so zooms do not pile up: 14 gives 28 at zoom
    // 2 and then 42 at zoom 3.
    f.Size = float(edFontSize->Value()) * FZoom;
    // Bold follows the button; style bits other than bold and italic are carried over from the
    // designer's font.
    f.Style = (FEQ->Font().Style & ~(base::fsBold | base::fsItalic)) | (cmdBold->IsPressed() ? base::fsBold : 0);
    FEQ->SetFont(f);
    lbFont->SetText(f.Family);
}

void TEquationEditor::ToggleFontList()
{
    if (popupFonts->IsOpen())
        popupFonts->ClosePopup();
    else
        popupFonts->Popup();
}

void TEquationEditor::ZoomChanged()
{
    const float z = tbZoom->Value();
    if (z == FZoom)
        return;
    // Stored before ApplyFont, which multiplies by it.
    FZoom = z;
    ApplyFont();
    // Rounded, not cut off, so a product just below a whole percent still shows that percent.
    lbZoom->SetText(QString::number(int(std::nearbyint(FZoom * 100))) + QLatin1Char('%'));
}

void TEquationEditor::ShowPalette(TEQPalette palette)
{
    // CellClicked looks indexes up in the palette named here, so this must change together with
    // the cells built below.
    FShown = palette;
    for (int i = 0; i < kPaletteCount; ++i)
        FMainButtons[std::size_t(i)]->SetEnabled(i != int(palette));
    panTools->BeginUpdate();
    for (TEQPaletteCell* c : FToolButtons)
        c->Free();
    // The pointers are dead after Free; clearing them keeps LayoutCells from touching freed cells.
    FToolButtons.clear();
    const std::vector<TEQCellAction>& cells = PaletteCells(palette);
    // Cells with Kind 0 get a control too, so a cell's position in FToolButtons equals its index
    // in the table.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto* cell = new TEQPaletteCell(panTools);
        cell->SetParent(panTools);
        cell->Tag = std::intptr_t(i);
        cell->Highlight = FHighlightColor;
        // Drawn at scale 2 and painted into 40 x 40 units, which leaves spare pixels for dense
        // screens.
        cell->Picture = CellPicture(cells[i], 2);
        cell->OnClick = [this, i](ui::TObject*) { CellClicked(int(i)); };
        FToolButtons.push_back(cell);
    }
    LayoutCells();
    panTools->EndUpdate();
}

// Wraps the 44-unit cells into rows and fits the panel's height to them. In a panel 1000 wide,
// cell 22 would end at 8 + 22 * 44 + 44 = 1020, so it starts a second row; the 44 cells of Symbols
// then fill two rows and the height becomes 44 + 45 = 89.
void TEquationEditor::LayoutCells()
{
    float x = 8, y = 0;
    for (TEQPaletteCell* c : FToolButtons) {
        if (x + c->Width() > panTools->Width()) {
            x = 8;
            y += 44;
        }
        c->SetPosition(x, y);
        x += 44;
    }
    panTools->SetHeight(y + 45);
}

// Takes an index into the palette on show; one out of range, or a cell with Kind 0, does nothing.
void TEquationEditor::CellClicked(int index)
{
    const std::vector<TEQCellAction>& cells = PaletteCells(FShown);
    if (index < 0 || index >= int(cells.size()) || cells[std::size_t(index)].Kind == 0)
        return;
    const TEQCellAction& a = cells[std::size_t(index)];
    FEQ->AddItem(a.Kind, a.P1, a.P2, a.P3, 0);
}

void TEquationEditor::Resize()
{
    TControl::Resize();
    // The constructor sizes the editor before BuildComponents makes panTools, so a resize may
    // arrive with nothing to lay out.
    if (panTools && !FToolButtons.empty())
        LayoutCells();
}

void TEquationEditor::Save()
{
    base::TCanvasFont f = FEQ->Font();
    // Puts the unzoomed size back into the designer before OnEvent and Finish read its font: with
    // 14 in the spin box at zoom 2, the designer goes from 28 to 14.
    f.Size = float(edFontSize->Value());
    FEQ->SetFont(f);
    if (OnEvent)
        OnEvent(this);
    Finish(ui::mrOk);
}

// Skips the size step of Save, so the font passed to OnClosed on Cancel can still include the
// zoom.
void TEquationEditor::CloseEditor() { Finish(ui::mrCancel); }

void TEquationEditor::Finish(ui::TModalResult result)
{
    if (FModalResult != ui::mrNone)
        return; // already closing
    // Set before the focus change and the handler run, so a call to Save or CloseEditor from
    // either of them is stopped by the test above and cannot answer twice.
    FModalResult = result;
    SetVisible(false);
    // The weak reference gives null if that control has gone in the meantime, and then the focus
    // is left alone. Restoring it before the handler lets the handler move the focus elsewhere.
    if (ui::TControl* before = FFocusBefore.Get())
        before->SetFocus();
    if (OnClosed) {
        // Moved to a local so the callable stays alive while it runs, even if it assigns OnClosed
        // again.
        auto handler = std::move(OnClosed);
        OnClosed = nullptr;
        // The equation is copied only for OK; the handler receives ownership of the copy, or null
        // on Cancel.
        handler(this, result, result == ui::mrOk ? GetEquation() : nullptr, FEQ->Font());
    }
    // Finish is usually reached from the click of a button inside this editor, so the editor
    // cannot be deleted on the spot. The handler must not delete the sender either, as it is still
    // used here.
    Release();
}

// ---- opening ------------------------------------------------------------------------------

base::TCanvasFont EquationEditorDefaultFont() { return DefaultFont(); }

TEquationEditor* ShowEquationEditor(ui::TControl* host, const TEquation* equation, const base::TCanvasFont* equationFont,
                                    ui::TNotifyEvent onEvent, const TEQCharFormat& format,
                                    TEquationEditorClosed onClosed)
{
    // The face name is 8-bit text: each byte the character of its code, up to a NUL.
    QString face;
    // The cast to an unsigned byte matters above 127: byte 0xE9 becomes character U+00E9, where a
    // signed char would be extended to 0xFFE9.
    for (int i = 0; i < format.ftFaceName.size() && i < 50 && format.ftFaceName[i] != '\0'; ++i)
        face += QChar(std::uint8_t(format.ftFaceName[i]));
    // A reference to the shared default, so the changes below also apply to later editors.
    base::TCanvasFont& def = DefaultFont();
    // A format without a face or a height keeps the last default for that part.
    if (!face.isEmpty())
        def.Family = face;
    if (format.ftHeight > 0)
        def.Size = float(format.ftHeight);
    // Unlike face and height, the style is replaced each time: ftAttr 3 gives bold italic, and 0
    // clears both.
    def.Style = ((format.ftAttr & 1) ? base::fsBold : 0) | ((format.ftAttr & 2) ? base::fsItalic : 0);

    auto* editor = new TEquationEditor(host, def);
    editor->OnEvent = std::move(onEvent);
    editor->OnClosed = std::move(onClosed);
    // Without an equation a font passed in is ignored. With one, its stored font replaces the
    // default in this editor only, and DefaultFont stays as set above.
    if (equation) {
        editor->SetEquation(equation);
        if (equationFont)
            editor->SetFont(*equationFont);
    }
    // The editor frees itself after closing, so the caller must neither delete this pointer nor
    // use it once onClosed has run.
    return editor;
}

} // namespace lumora::equation
