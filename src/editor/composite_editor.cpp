/*
 * Builds an editor control from a document view, a ruler, find and replace bars, a toolbar on one
 * of the four edges and tool panels that slide out beside it. A click goes from a button to
 * ButtonClick, which picks a handler by the button's parent; the handler then reads the number
 * stored in the button and calls the document. State comes back the other way: the document
 * reports it to UpdateState, which sets the buttons and the ruler. FOpening tells an opening panel
 * from a closing one, and the animations, the toggling and OpenPanel depend on it. The constructor
 * must make the document, then the toolbar and panels, before it applies colours and alignment,
 * since those setters reach into all of them.
 */
#include "editor/composite_editor.h"

#include "base/draw/canvas_painter.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/input/popup_manager.h"
#include "controls/colour_combo_box.h"
#include "controls/combo_box.h"
#include "controls/list_model.h"
#include "editor/customize_frame.h"
#include "editor/document_facades.h"
#include "editor/find_bars.h"
#include "editor/quick_pickers.h"
#include "editor/ruler.h"
#include "controls/custom_popup.h"
#include "controls/single_line_edit.h"
#include "editor/format_editor.h"
#include "editor/model/border_drawing.h"
#include "editor/model/public_resources.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"
#include "platform/os/os.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

// A 44-unit button with a margin of 2 on either side: 2 + 44 + 2 = 48.
constexpr float kToolbarThickness = 48;
constexpr float kButtonSize = 44;
// The same as the button size, so neighbouring buttons touch without a gap.
constexpr float kButtonStep = 44;
constexpr float kPanelRadius = 6;
// The tool panels are the toolbar's colour made darker by this much HLS luminance.
constexpr int kPanelLuminanceDelta = -35;

// Width and height go to the panel itself; startX is read when its row of buttons is laid out.
struct TPanelSize {
    float width;
    float height;
    float startX; // x of the first button
};
// Indexed by TEditorToolPanel, so the rows must keep the order of that enum. A width follows from
// the buttons: six of them from x = 2 end at 2 + 6 * 44 = 266, and a margin of 2 gives 268. The
// Border panel is taller because its style and colour boxes form a second row.
constexpr std::array<TPanelSize, kEditorToolPanels> kPanelSizes = {{
    {180, 48, 2},  // File
    {268, 48, 2},  // Edit
    {345, 48, 76}, // Font (its colour box comes first)
    {180, 48, 2},  // Alignment
    {268, 94, 2},  // Border
    {268, 48, 2},  // Objects
    {268, 48, 2},  // Modify object
}};

// Main toolbar commands.
enum : int {
    // These numbers are stored in a button's TagFloat and read back by MainCommand. They start at
    // 1, so a button left at 0 matches no command.
    kCmdFile = 1, kCmdEdit, kCmdFont, kCmdPara, kCmdAlignment, kCmdBullet, kCmdShading, kCmdBorders,
    kCmdModifyFormat, kCmdObjects, kCmdCustomize
};

// Alignments 0 to 3 give frames 24 to 27, the same glyphs that the buttons of the alignment panel
// show.
constexpr int kGlyphAlignmentLeft = 24; // + the alignment
// UpdateState switches cmdBorders between these two frames. They are also the glyphs of the box
// and no-border buttons in the Border panel.
constexpr int kGlyphBorderOn = 32;
constexpr int kGlyphBorderOff = 33;

// Qt's filter from a "Name (*.ext)|*.ext" pair: the part before the bar.
QString QtFilter(const QString& filter) { return filter.section(u'|', 0, 0); }

} // namespace

// ---------------------------------------------------------------- the tool button

TEditorToolButton::TEditorToolButton(ui::TComponent* owner, const TFormatEditorForm* editor)
    : base::TDexButton(owner), FEditor(editor)
{
    SetSize(kButtonSize, kButtonSize);
}

// UpdateState calls this for each state report, so an unchanged frame returns early and costs no
// repaint.
void TEditorToolButton::SetGlyphFrame(int frame)
{
    if (frame == FGlyphFrame)
        return;
    FGlyphFrame = frame;
    Repaint();
}

// Paints in layers: the hot background, then the box of a pressed toggle, then the glyph. Colours
// are asked from the editor at paint time, so a colour change needs no more than a repaint.
void TEditorToolButton::Paint(QPainter& canvas)
{
    const QRectF r(0, 0, Width(), Height());
    // A button counts as a toggle if it latches by itself or belongs to a group. Toggles show
    // their state with a filled box, while plain buttons show a press by moving the glyph.
    const bool toggle = StaysPressed() || !GroupName().isEmpty();
    const bool held = IsTouchedDown();
    const bool hot = IsMouseOver() || held;
    const QColor hotColor = QColor::fromRgba(FEditor->ButtonHotColor());
    if (hot)
        canvas.fillRect(r, hotColor);
    float shift = 0;
    if (toggle) {
        // While the mouse holds a toggle down the box is left out and only the hot background
        // shows; the box appears on release if the button is then pressed.
        if (IsPressed() && !held) {
            canvas.save();
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(QColor::fromRgba(FEditor->ButtonSelColor()));
            canvas.drawRoundedRect(r.adjusted(2, 2, -2, -2), 4, 4);
            canvas.restore();
        }
    } else if (held) {
        // The shift applies to both x and y, so the glyph moves diagonally by one unit, or by two
        // for buttons that set ShiftTwo.
        shift = ShiftTwo ? 2 : 1;
    }
    // Without a glyph image the backgrounds drawn above still stand, so the button reacts to the
    // mouse but shows no picture.
    const base::TDEXImage& tools = PublicResources().dexTools;
    if (tools.IsEmpty())
        return;
    // The glyph is drawn at the screen's density into a bitmap of the button.
    const float s = os::ScreenScale();
    // The bitmap is sized in device pixels: at a scale of 1.5 a 44-unit button gets a bitmap of 66
    // by 66.
    const int w = base::RoundToInt(Width() * s);
    const int h = base::RoundToInt(Height() * s);
    if (w <= 0 || h <= 0)
        return;
    QImage face = base::MakeBitmap(w, h);
    {
        // The inner block ends this canvas before the bitmap is drawn onto the button below.
        base::TPainterCanvas c(&face, base::TCanvasQuality::HighQuality);
        // AbsoluteEnabled rather than the button's own flag decides the opacity; a disabled glyph
        // is drawn at 40 percent.
        tools.Draw(&c, shift, shift, FGlyphFrame, AbsoluteEnabled() ? 1.0f : 0.4f, s);
    }
    // Drawing into the logical rectangle brings the bitmap back to button size, so 66 pixels land
    // on 44 units with their detail kept for a dense screen.
    canvas.drawImage(r, face);
}

// ---------------------------------------------------------------- construction

TFormatEditorForm::TFormatEditorForm(ui::TComponent* owner, IFontEngine* engine) : ui::TControl(owner)
{
    // Only the field is set here, because the document does not exist yet; it receives the options
    // further down.
    FOptions = TEditorOptions{TEditorOption::eoWithHotspot, TEditorOption::eoExpert, TEditorOption::eoObjectClick,
                              TEditorOption::eoAutoStrokeQuote};
    SetSize(400, 490);

    toolbarMain = new base::TAdvPanel(this);
    toolbarMain->SetName(QStringLiteral("toolbarMain"));
    toolbarMain->SetParent(this);
    toolbarMain->SetAlign(ui::TAlignLayout::Right);
    toolbarMain->SetWidth(kToolbarThickness);
    toolbarMain->SetStroke({base::TPanelBrushKind::None, 0, 0});

    // The client layout takes what the toolbar leaves free, so moving the toolbar to another edge
    // needs no change to anything inside this layout.
    FMainLayout = new ui::TLayout(this);
    FMainLayout->SetParent(this);
    FMainLayout->SetAlign(ui::TAlignLayout::Client);
    // Both bars sit above the document layout rather than inside it, so they are placed over the
    // ruler as well as the text. They stay hidden until ShowFinder picks one.
    FFinder = new TFindFrm(this);
    FFinder->SetParent(FMainLayout);
    FFinder->SetAlign(ui::TAlignLayout::Top);
    FFinder->SetVisible(false);
    FReplacer = new TReplaceFrm(this);
    FReplacer->SetParent(FMainLayout);
    FReplacer->SetAlign(ui::TAlignLayout::Top);
    FReplacer->SetVisible(false);
    FDocLayout = new ui::TLayout(this);
    FDocLayout->SetParent(FMainLayout);
    FDocLayout->SetAlign(ui::TAlignLayout::Client);

    FRuler = new TRuler(this);
    FRuler->SetName(QStringLiteral("Ruler"));
    FRuler->SetParent(FDocLayout);
    FRuler->SetAlign(ui::TAlignLayout::Top);
    FRuler->SetHeight(40);
    // The handler looks up FDocument when it fires, not when it is assigned, so it can be set
    // before the document is made a few lines below.
    FRuler->OnIndentChange = [this](ui::TObject*) { FDocument->ApplyIndent(FRuler->Indent()); };
    FRuler->OnTabChange = [this](ui::TObject*) { FDocument->ApplyTab(FRuler->Tabs()); };

    FDocument = new TFormatEditor(this, engine);
    FDocument->SetName(QStringLiteral("Document"));
    FDocument->SetParent(FDocLayout);
    FDocument->SetAlign(ui::TAlignLayout::Client);
    // The property setters write both a field and the document. At this point the fields hold
    // their starting values, so they are copied over by hand once.
    FDocument->SetDocumentType(FDocumentType);
    FDocument->SetOptions(FOptions);
    FDocument->SetHighlightStyle(FHighlightStyle);
    FDocument->SetHighlightColor(FHighlightColor);
    FDocument->SetMarkType(FMarkType);
    FDocument->SetMarkColor(FMarkColor);
    FDocument->OnUpdateState = [this](ui::TControl*, const TEditorState* state) {
        if (state)
            UpdateState(*state);
    };
    // A press in the text slides away any open panel, so a panel does not stay over the text being
    // edited.
    FDocument->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
        CloseAllPanels();
    };
    // The key map's save combination does what the File panel's Save button does.
    FDocument->OnFileSave = [this](ui::TObject*) {
        // Saving is left to the host: if OnSave is not set, the key combination does nothing.
        if (OnSave)
            OnSave(this);
    };
    // And its new-document combination does what the File panel's New does: the host may
    // keep unsaved changes, and learns that the document has no file any more.
    FDocument->OnFileNew = [this](ui::TObject*) { NewFile(); };
    // The bars work on the document, so they can be connected only after it has been made.
    FFinder->SetDocument(FDocument);
    FReplacer->SetDocument(FDocument);
    // Touches both the document's margins and the ruler, which is why it waits until the two
    // exist.
    SetLeftMargin(FLeftMargin);

    // SetToolbarColor below paints the colour boxes and panels that these two calls create, so it
    // must follow them.
    BuildToolbar();
    BuildPanels();
    SetToolbarColor(FToolColor);
    toolbarMain->BringToFront();
    // Until here Resize left the toolbar and panels alone and the colour boxes did not write to
    // the document. From now on both behave normally.
    FBuilding = false;
    UpdateDocTypeButtons();
    // Comes last because it hands the slide animations their setters and getters and places the
    // panels by the buttons, whose visibility the call above has just settled.
    SetToolbarAlign(FAlignStyle);
}

TFormatEditorForm::~TFormatEditorForm() = default;

// Every tool button is made here, whether it sits on the toolbar or a panel. The form owns it,
// while the parent decides which handler gets its clicks.
TEditorToolButton* TFormatEditorForm::MakeButton(ui::TControl* parent, const QString& name, int glyph,
                                                 double command)
{
    auto* b = new TEditorToolButton(this, this);
    b->SetName(name);
    b->SetParent(parent);
    // Tag keeps the first glyph plus one and does not follow later glyph changes. FileCommand
    // tells its buttons apart by it: cmdNew has glyph 8 and so Tag 9.
    b->Tag = glyph + 1;
    // The command number counts only within one parent; the same number means something else on
    // another panel.
    b->TagFloat = command;
    b->SetGlyphFrame(glyph);
    b->OnClick = [this, b](ui::TObject*) { ButtonClick(b); };
    // The list serves the colour setters, which repaint each button, and the lookup by name in
    // Button.
    FButtons.push_back(b);
    return b;
}

void TFormatEditorForm::BuildToolbar()
{
    ui::TControl* bar = toolbarMain;
    cmdFile = MakeButton(bar, QStringLiteral("cmdFile"), 0, kCmdFile);
    cmdEdit = MakeButton(bar, QStringLiteral("cmdEdit"), 1, kCmdEdit);
    cmdFont = MakeButton(bar, QStringLiteral("cmdFont"), 2, kCmdFont);
    cmdPara = MakeButton(bar, QStringLiteral("cmdPara"), 3, kCmdPara);
    cmdAlignment = MakeButton(bar, QStringLiteral("cmdAlignment"), kGlyphAlignmentLeft, kCmdAlignment);
    cmdAlignment->ShiftTwo = true;
    cmdBullet = MakeButton(bar, QStringLiteral("cmdBullet"), 4, kCmdBullet);
    // Latching lets MainCommand read the wanted bullet state from IsPressed.
    cmdBullet->SetStaysPressed(true);
    cbShading = new controls::TQRTComboColorBox(this);
    cbShading->SetName(QStringLiteral("cbShading"));
    cbShading->SetParent(bar);
    cbShading->SetSize(kButtonSize, kButtonSize);
    cbShading->SetUseAlpha(false);
    cbShading->SetStroke(0);
    // Set before OnChange is assigned and while FBuilding holds, so the starting colour is not
    // applied to the document as shading.
    cbShading->SetColor(0xFFFFFFFFu); // a paragraph's shading starts white
    cbShading->TagFloat = kCmdShading;
    // The colour box is not a TEditorToolButton and does not pass through ButtonClick, so it has
    // to close the open panels itself.
    cbShading->OnClick = [this](ui::TObject*) { CloseAllPanels(); };
    cbShading->OnChange = [this](ui::TObject*) {
        if (!FBuilding)
            FDocument->ApplyShading(base::AlphaToColor(cbShading->Color()));
    };
    // Starts with the no-border glyph; UpdateState replaces it once a matching border is found at
    // the caret.
    cmdBorders = MakeButton(bar, QStringLiteral("cmdBorders"), kGlyphBorderOff, kCmdBorders);
    cmdBorders->ShiftTwo = true;
    cmdModifyFormat = MakeButton(bar, QStringLiteral("cmdModifyFormat"), 5, kCmdModifyFormat);
    cmdObjects = MakeButton(bar, QStringLiteral("cmdObjects"), 6, kCmdObjects);
}

void TFormatEditorForm::BuildPanels()
{
    for (int i = 0; i < kEditorToolPanels; ++i) {
        // The panels are children of the form, not of the toolbar. That lets them lie over the
        // document and slide in from beyond the form's edge.
        auto* p = new base::TAdvPanel(this);
        p->SetParent(this);
        p->SetSize(kPanelSizes[std::size_t(i)].width, kPanelSizes[std::size_t(i)].height);
        p->SetRadius(kPanelRadius, kPanelRadius);
        p->SetStroke({base::TPanelBrushKind::None, 0, 0});
        p->SetVisible(false);
        FPanels[std::size_t(i)] = p;
        auto* a = new ui::TFloatAnimation(p);
        a->SetInterpolation(ui::TInterpolationType::Exponential);
        a->SetAnimationType(ui::TAnimationType::Out);
        // Runs at the end of a slide in either direction. Only a panel that was closing is hidden;
        // one that has opened must stay visible.
        a->OnFinish = [this, i](ui::TObject*) {
            if (!FOpening[std::size_t(i)])
                FPanels[std::size_t(i)]->SetVisible(false);
        };
        FAnimations[std::size_t(i)] = a;
    }
    // Listed in the order of TEditorToolPanel, like kPanelSizes; a new panel needs an entry at the
    // same index in both.
    const char* names[] = {"toolFile", "toolEdit", "toolFont", "toolAligns", "toolBorder", "toolObjects",
                           "toolModifyObj"};
    for (int i = 0; i < kEditorToolPanels; ++i)
        FPanels[std::size_t(i)]->SetName(QString::fromLatin1(names[i]));

    // Buttons sit at y = 2 from the panel's start x in 44-pixel steps, left to right.
    auto row = [this](TEditorToolPanel panel, std::initializer_list<std::tuple<const char*, int, int>> buttons,
                      float y = 2) {
        // The lambda returns the buttons in the order they were listed, so callers can pick them
        // by index, as with edit[4] for paste.
        base::TAdvPanel* p = FPanels[std::size_t(panel)];
        float x = kPanelSizes[std::size_t(panel)].startX;
        std::vector<TEditorToolButton*> made;
        for (const auto& [name, glyph, command] : buttons) {
            TEditorToolButton* b = MakeButton(p, QString::fromLatin1(name), glyph, command);
            b->SetPosition(x, y);
            x += kButtonStep;
            made.push_back(b);
        }
        return made;
    };
    // These buttons carry command 0 because FileCommand goes by Tag instead: glyphs 8 to 11 become
    // 9 to 12. Changing a glyph here means changing its case there.
    row(TEditorToolPanel::File, {{"cmdNew", 8, 0}, {"cmdOpen", 9, 0}, {"cmdSave", 10, 0}, {"cmdSaveAs", 11, 0}});
    // The command numbers run down from left to right, so a button's number is not its position in
    // the row.
    auto edit = row(TEditorToolPanel::Edit, {{"cmdReplace", 17, 6},
                                             {"cmdFind", 16, 5},
                                             {"cmdSelectAll", 15, 4},
                                             {"cmdClear", 14, 3},
                                             {"cmdPaste", 13, 2},
                                             {"cmdCopy", 12, 1}});
    // Paste and copy are kept as members because UpdateState enables and disables them.
    cmdPaste = edit[4];
    cmdCopy = edit[5];

    base::TAdvPanel* font = FPanels[std::size_t(TEditorToolPanel::Font)];
    cbFontColor = new controls::TQRTComboColorBox(this);
    cbFontColor->SetName(QStringLiteral("cbFontColor"));
    cbFontColor->SetParent(font);
    // Ends at x = 68, which is why the buttons of this panel start at 76 instead of 2.
    cbFontColor->SetBounds(6, 8, 62, 32);
    cbFontColor->TagFloat = 7;
    cbFontColor->OnChange = [this](ui::TObject*) {
        if (!FBuilding)
            FDocument->ApplyFontColor(base::AlphaToColor(cbFontColor->Color()));
    };
    auto styles = row(TEditorToolPanel::Font, {{"cmdSubscript", 23, 6},
                                               {"cmdSuperscript", 22, 5},
                                               {"cmdUnderline", 21, 4},
                                               {"cmdItalic", 20, 3},
                                               {"cmdBold", 19, 2},
                                               {"cmdFontFormat", 18, 1}});
    cmdSubscript = styles[0];
    cmdSuperscript = styles[1];
    cmdUnderline = styles[2];
    cmdItalic = styles[3];
    cmdBold = styles[4];
    // Stops before the sixth button: cmdFontFormat opens a dialog and has no state to hold.
    for (int i = 0; i < 5; ++i)
        styles[std::size_t(i)]->SetStaysPressed(true);

    auto aligns = row(TEditorToolPanel::Aligns,
                      {{"cmdJustify", 27, 4}, {"cmdRight", 26, 3}, {"cmdCenter", 25, 2}, {"cmdLeft", 24, 1}});
    for (TEditorToolButton* b : aligns) {
        b->SetGroupName(QStringLiteral("grAlignment"));
        // Indexed by alignment, not by position: left has command 1 and goes to slot 0, justify
        // has command 4 and goes to slot 3. UpdateState relies on this order.
        FAlignButtons[std::size_t(b->TagFloat) - 1] = b;
    }

    auto sides = row(TEditorToolPanel::Border, {{"cmdBdNone", 33, 6},
                                                {"cmdBox", 32, 5},
                                                {"cmdBdRight", 31, 4},
                                                {"cmdBdLeft", 30, 3},
                                                {"cmdBdBottom", 29, 2},
                                                {"cmdBdTop", 28, 1}});
    // Reordered to top, bottom, left, right, the order in which UpdateState lists the paragraph's
    // edges. The two arrays must stay in step.
    FBorderSides = {sides[5], sides[4], sides[3], sides[2]};
    // Box and no border are left out: they act once per click and hold no state.
    for (TEditorToolButton* b : FBorderSides)
        b->SetStaysPressed(true);
    base::TAdvPanel* border = FPanels[std::size_t(TEditorToolPanel::Border)];
    cbBdStyles = new controls::TDFComboBox(this);
    cbBdStyles->SetName(QStringLiteral("cbBdStyles"));
    cbBdStyles->SetParent(border);
    // The second row: the buttons above end at y = 46, and both boxes fit between 57 and the
    // panel's height of 94.
    cbBdStyles->SetBounds(75, 57, 85, 28);
    QStringList samples;
    // The texts are empty because the draw handler below uses only the index of an item.
    for (int i = 0; i < 10; ++i)
        samples << QString();
    cbBdStyles->SetItems(samples);
    // The ten line styles are drawn as samples, on the face and in the list alike.
    cbBdStyles->SetOnDrawItem([](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem& item,
                                 bool) {
        if (base::TCanvas* c = canvas.Canvas())
            DrawBorderSample(c, index, QRectF(4, item.y, canvas.Width() - 8, item.Height), canvas.ScaleFactor());
    });
    // The document's style number is the index plus one, so this selects style 1.
    cbBdStyles->SetItemIndex(0);
    // Has no change handler, and neither has the style box: both are read when a side is clicked
    // and when UpdateState compares borders.
    cbBdColor = new controls::TQRTComboColorBox(this);
    cbBdColor->SetName(QStringLiteral("cbBdColor"));
    cbBdColor->SetParent(border);
    cbBdColor->SetBounds(175, 57, 85, 30);
    cbBdColor->SetFill(0xFFFFFFFFu);
    cbBdColor->SetRadius(3, 3);
    cbBdColor->SetUseAlpha(false);

    // These numbers are positions in the kKinds table of ObjectsCommand, not the object kinds
    // themselves.
    row(TEditorToolPanel::Objects, {{"cmdEquation", 39, 6},
                                    {"cmdCaption", 34, 5},
                                    {"cmdTextbox", 35, 4},
                                    {"cmdDrawing", 36, 3},
                                    {"cmdSound", 37, 2},
                                    {"cmdImage", 38, 1}});
    row(TEditorToolPanel::ModifyObj, {{"cmdDelete", 45, 6},
                                      {"cmdDown", 44, 5},
                                      {"cmdUp", 41, 4},
                                      {"cmdToBack", 43, 3},
                                      {"cmdToFront", 42, 2},
                                      {"cmdModifyObj", 40, 1}});
}

// ---------------------------------------------------------------- properties

void TFormatEditorForm::SetEnableDocTasks(bool on)
{
    FEnableDocTask = on;
    cmdFile->SetVisible(on);
    // Hidden at once instead of slid away, since the button it belongs to has just disappeared.
    if (!on)
        FPanels[std::size_t(TEditorToolPanel::File)]->SetVisible(false);
    // Hiding or showing the first button moves all later ones, so the toolbar is laid out first
    // and the panels then follow their buttons.
    LayoutToolbar();
    PlacePanels();
}

void TFormatEditorForm::SetDocumentType(TEditorDocumentType type)
{
    FDocumentType = type;
    FDocument->SetDocumentType(type);
    UpdateDocTypeButtons();
}

void TFormatEditorForm::UpdateDocTypeButtons()
{
    // With dtUseTemplate the direct formatting buttons go away. Font and paragraph stay, but
    // MainCommand then opens a list of ready formats for them.
    const bool full = FDocumentType != TEditorDocumentType::dtUseTemplate;
    for (ui::TControl* c : {static_cast<ui::TControl*>(cmdBullet), static_cast<ui::TControl*>(cbShading),
                            static_cast<ui::TControl*>(cmdBorders), static_cast<ui::TControl*>(cmdModifyFormat)})
        c->SetVisible(full);
    LayoutToolbar();
    PlacePanels();
}

void TFormatEditorForm::SetOptions(TEditorOptions options)
{
    FOptions = options;
    FDocument->SetOptions(options);
}

void TFormatEditorForm::SetLeftMargin(int margin)
{
    FLeftMargin = margin;
    // Only the left margin is replaced; the other three are read and written back unchanged.
    ui::TBounds m = FDocument->Margins();
    m.Left = float(margin);
    FDocument->SetMargins(m);
    // The ruler gets the same value as the document, so that its scale keeps matching the left
    // edge of the text.
    FRuler->SetLeftSpacing(margin);
}

void TFormatEditorForm::SetMarkType(TEditorMarkType type)
{
    FMarkType = type;
    FDocument->SetMarkType(type);
}

void TFormatEditorForm::SetMarkColor(base::TColor colour)
{
    FMarkColor = colour;
    FDocument->SetMarkColor(std::uint32_t(colour));
}

void TFormatEditorForm::SetHighlightColor(base::TColor colour)
{
    FHighlightColor = colour;
    FDocument->SetHighlightColor(std::uint32_t(colour));
}

void TFormatEditorForm::SetHighlightStyle(TEditorHighlightType style)
{
    FHighlightStyle = style;
    FDocument->SetHighlightStyle(style);
}

void TFormatEditorForm::SetUseDibFont(bool on)
{
    // Only the engine's flag: the document's fonts are not made again.
    FUseDibFont = on;
    FDocument->EditorInfo()->eiUseDibFont = on;
}

// The panels get a darker shade worked out from the toolbar colour, while the shading box takes
// the colour itself and the border colour box uses it for its frame.
void TFormatEditorForm::SetToolbarColor(base::TAlphaColor colour)
{
    FToolColor = colour;
    toolbarMain->SetFill({base::TPanelBrushKind::Solid, colour, {}});
    cbShading->SetFill(colour);
    cbBdColor->SetStroke(colour);
    const base::TAlphaColor panel = base::ChangeColorLuminance(colour, kPanelLuminanceDelta);
    for (base::TAdvPanel* p : FPanels)
        p->SetFill({base::TPanelBrushKind::Solid, panel, {}});
}

void TFormatEditorForm::SetButtonHotColor(base::TAlphaColor colour)
{
    FHighColor = colour;
    for (TEditorToolButton* b : FButtons)
        b->Repaint();
}

void TFormatEditorForm::SetButtonSelColor(base::TAlphaColor colour)
{
    FSelectedColor = colour;
    for (TEditorToolButton* b : FButtons)
        b->Repaint();
}

// Moves the toolbar to an edge and adapts the panels to it: their rounded corners, the axis they
// slide along and their place beside the buttons. Any open panel is closed without a slide.
void TFormatEditorForm::SetToolbarAlign(TEditorToolbarAlign align)
{
    FAlignStyle = align;
    // Only the thickness is set; the alignment stretches the toolbar along its edge.
    switch (align) {
    case TEditorToolbarAlign::etaRight:
        toolbarMain->SetAlign(ui::TAlignLayout::Right);
        toolbarMain->SetWidth(kToolbarThickness);
        break;
    case TEditorToolbarAlign::etaLeft:
        toolbarMain->SetAlign(ui::TAlignLayout::Left);
        toolbarMain->SetWidth(kToolbarThickness);
        break;
    case TEditorToolbarAlign::etaBottom:
        toolbarMain->SetAlign(ui::TAlignLayout::Bottom);
        toolbarMain->SetHeight(kToolbarThickness);
        break;
    case TEditorToolbarAlign::etaTop:
        toolbarMain->SetAlign(ui::TAlignLayout::Top);
        toolbarMain->SetHeight(kToolbarThickness);
        break;
    }
    // The corners that face away from the toolbar are rounded.
    base::TCorners corners = base::ckAllCorners;
    switch (align) {
    case TEditorToolbarAlign::etaRight: corners = base::ckTopLeft | base::ckBottomLeft; break;
    case TEditorToolbarAlign::etaBottom: corners = base::ckTopLeft | base::ckTopRight; break;
    case TEditorToolbarAlign::etaTop: corners = base::ckBottomLeft | base::ckBottomRight; break;
    case TEditorToolbarAlign::etaLeft: corners = base::ckTopRight | base::ckBottomRight; break;
    }
    for (int i = 0; i < kEditorToolPanels; ++i) {
        base::TAdvPanel* p = FPanels[std::size_t(i)];
        p->SetCorners(corners);
        ui::TFloatAnimation* a = FAnimations[std::size_t(i)];
        // Beside a vertical toolbar a panel slides in x, otherwise in y. The other coordinate is
        // read afresh at each step, so PlacePanels can change it without disturbing the slide.
        a->Setter = Vertical() ? std::function<void(float)>([p](float v) { p->SetPosition(v, float(p->Position().y())); })
                               : std::function<void(float)>([p](float v) { p->SetPosition(float(p->Position().x()), v); });
        a->Getter = Vertical() ? std::function<float()>([p] { return float(p->Position().x()); })
                               : std::function<float()>([p] { return float(p->Position().y()); });
    }
    // The order matters: PlacePanels reads the button positions that LayoutToolbar has just set,
    // and a slide still running would head for the old edge.
    LayoutToolbar();
    HidePanelsNow();
    PlacePanels();
}

void TFormatEditorForm::SetShowRuler(bool on)
{
    FShowRuler = on;
    FRuler->SetVisible(on);
}

// This and the setters below pass the host's handler straight to the document; the form keeps no
// copy to read back.
void TFormatEditorForm::SetOnChanged(ui::TNotifyEvent e) { FDocument->OnChanged = std::move(e); }
void TFormatEditorForm::SetOnFormatChanged(ui::TNotifyEvent e) { FDocument->OnFormatChanged = std::move(e); }
void TFormatEditorForm::SetOnHyperLink(TEditorHyperLinkEvent e) { FDocument->OnHyperLink = std::move(e); }
void TFormatEditorForm::SetOnCommentClick(TEditorCommentEvent e) { FDocument->OnCommentClick = std::move(e); }
void TFormatEditorForm::SetOnBreakChar(TEditorBreakCharEvent e) { FDocument->OnBreakChar = std::move(e); }
void TFormatEditorForm::SetOnTextClick(ui::TNotifyEvent e) { FDocument->OnTextClick = std::move(e); }

// ---------------------------------------------------------------- toolbar and panels

bool TFormatEditorForm::Vertical() const
{
    return FAlignStyle == TEditorToolbarAlign::etaRight || FAlignStyle == TEditorToolbarAlign::etaLeft;
}

// Packs the visible controls along the toolbar at 2, 46, 90 and so on. Hidden ones are skipped and
// leave no gap.
void TFormatEditorForm::LayoutToolbar()
{
    float at = 2;
    for (ui::TControl* c : toolbarMain->Controls()) {
        if (!c->Visible())
            continue;
        if (Vertical())
            c->SetBounds(2, at, kButtonSize, kButtonSize);
        else
            c->SetBounds(at, 2, kButtonSize, kButtonSize);
        at += kButtonStep;
    }
}

// Names the toolbar control a panel lines up with. Both object panels belong to cmdObjects, since
// the selection decides which of them opens.
ui::TControl* TFormatEditorForm::PanelButton(TEditorToolPanel panel) const
{
    switch (panel) {
    case TEditorToolPanel::File: return cmdFile;
    case TEditorToolPanel::Edit: return cmdEdit;
    case TEditorToolPanel::Font: return cmdFont;
    case TEditorToolPanel::Aligns: return cmdAlignment;
    case TEditorToolPanel::Border: return cmdBorders;
    case TEditorToolPanel::Objects:
    case TEditorToolPanel::ModifyObj: return cmdObjects;
    }
    return nullptr;
}

void TFormatEditorForm::PlacePanels()
{
    for (int i = 0; i < kEditorToolPanels; ++i) {
        base::TAdvPanel* p = FPanels[std::size_t(i)];
        const ui::TControl* b = PanelButton(TEditorToolPanel(i));
        // Button positions are relative to the toolbar and panels are placed in the form, so the
        // two offsets are added. With the toolbar at (352, 0) and a button at (2, 46), the panel
        // gets y = 46.
        const QPointF at = toolbarMain->Position() + b->Position();
        // Only the coordinate along the toolbar is set here; the one across it belongs to the
        // slide animation.
        if (Vertical())
            p->SetPosition(float(p->Position().x()), float(at.y()));
        else
            p->SetPosition(float(at.x()), float(p->Position().y()));
    }
}

void TFormatEditorForm::HidePanelsNow()
{
    for (int i = 0; i < kEditorToolPanels; ++i) {
        // Cleared before the animation is stopped, so a finish handler that runs on stopping sees
        // a closing panel.
        FOpening[std::size_t(i)] = false;
        if (FAnimations[std::size_t(i)]->Running())
            FAnimations[std::size_t(i)]->StopAtCurrent();
        FPanels[std::size_t(i)]->SetVisible(false);
    }
}

base::TAdvPanel* TFormatEditorForm::OpenPanel() const
{
    // A panel that is sliding out is still visible but has FOpening cleared, so it does not count
    // as open.
    for (int i = 0; i < kEditorToolPanels; ++i)
        if (FPanels[std::size_t(i)]->Visible() && FOpening[std::size_t(i)])
            return FPanels[std::size_t(i)];
    return nullptr;
}

// Returns null for an unknown name. The colour and style boxes are not in FButtons and cannot be
// found this way.
TEditorToolButton* TFormatEditorForm::Button(const QString& name) const
{
    for (TEditorToolButton* b : FButtons)
        if (b->Name() == name)
            return b;
    return nullptr;
}

// Slides one panel in from beyond the form's edge or back out. The start and stop values are for x
// beside a vertical toolbar and for y along a horizontal one.
void TFormatEditorForm::StartPanelAnimation(TEditorToolPanel panel, bool opening)
{
    const std::size_t i = std::size_t(panel);
    base::TAdvPanel* p = FPanels[i];
    ui::TFloatAnimation* a = FAnimations[i];
    const float w = Width();
    const float h = Height();
    float start = 0;
    float stop = 0;
    if (opening) {
        switch (FAlignStyle) {
        case TEditorToolbarAlign::etaRight:
            // With a form 400 wide, the 48-unit toolbar and the 268-unit Edit panel, the slide
            // runs from 400 to 400 - 48 - 268 = 84.
            start = w;
            stop = w - toolbarMain->Width() - p->Width();
            break;
        case TEditorToolbarAlign::etaLeft:
            // The Edit panel starts at -268, just outside the left edge, and stops at 48, where
            // the toolbar ends.
            start = -p->Width();
            stop = toolbarMain->Width();
            break;
        case TEditorToolbarAlign::etaBottom:
            start = h;
            stop = float(toolbarMain->Position().y()) - p->Height();
            break;
        case TEditorToolbarAlign::etaTop:
            start = -p->Height();
            stop = toolbarMain->Height();
            break;
        }
        // Along a horizontal toolbar a panel never passes the editor's right edge.
        if (!Vertical() && p->Position().x() + p->Width() > w)
            p->SetPosition(w - p->Width(), float(p->Position().y()));
    } else {
        // Closing starts from where the panel is now, so one that is closed halfway through
        // opening turns back without a jump.
        start = Vertical() ? float(p->Position().x()) : float(p->Position().y());
        switch (FAlignStyle) {
        case TEditorToolbarAlign::etaRight: stop = w; break;
        case TEditorToolbarAlign::etaBottom: stop = h; break;
        case TEditorToolbarAlign::etaTop: stop = -p->Height(); break;
        case TEditorToolbarAlign::etaLeft: stop = -p->Width(); break;
        }
    }
    FOpening[i] = opening;
    if (a->Running())
        a->StopAtCurrent();
    FOpening[i] = opening; // StopAtCurrent's finish handler must not hide an opening panel
    a->SetStartValue(start);
    a->SetStopValue(stop);
    if (opening) {
        // The panel is put at its start before it becomes visible; otherwise it could show for a
        // moment where its last slide ended.
        a->Setter(start);
        p->SetVisible(true);
        p->BringToFront();
    }
    a->Start();
}

// A panel that is already sliding out is skipped, so its slide is not started again.
void TFormatEditorForm::CloseAllPanels()
{
    for (int i = 0; i < kEditorToolPanels; ++i)
        if (FPanels[std::size_t(i)]->Visible() && FOpening[std::size_t(i)])
            StartPanelAnimation(TEditorToolPanel(i), false);
}

void TFormatEditorForm::TogglePanel(TEditorToolPanel panel)
{
    // Must be read before CloseAllPanels. A panel that is still sliding out is visible too, so a
    // click during that time does not open it again.
    const bool wasOpen = FPanels[std::size_t(panel)]->Visible();
    CloseAllPanels();
    if (wasOpen)
        return; // the click closed it
    StartPanelAnimation(panel, true);
}

void TFormatEditorForm::Resize()
{
    ui::TControl::Resize();
    if (FBuilding)
        return;
    // The stop positions were worked out from the old size, so open panels are dropped instead of
    // moved. The buttons are then laid out before the panels are placed by them.
    HidePanelsNow();
    LayoutToolbar();
    PlacePanels();
}

// ---------------------------------------------------------------- state

void TFormatEditorForm::UpdateState(const TEditorState& state)
{
    const TCharFormat& f = state.stateCharFormat;
    // Bit 0 of ftAttr is bold and bit 1 is italic, so a value of 3 presses both buttons.
    cmdBold->SetIsPressed((f.ftAttr & 1) != 0);
    cmdItalic->SetIsPressed((f.ftAttr & 2) != 0);
    cmdUnderline->SetIsPressed(f.ftUnderline != 0);
    // The sign of ftScript decides: above zero is superscript, below zero is subscript, and at
    // zero both buttons are released.
    cmdSuperscript->SetIsPressed(f.ftScript > 0);
    cmdSubscript->SetIsPressed(f.ftScript < 0);

    // The value is used as an index into the four alignment buttons, so anything outside 0 to 3 is
    // pulled to the nearest end; 5 would become 3.
    const int align = std::clamp(int(state.stateAlignment), 0, 3);
    FAlignButtons[std::size_t(align)]->SetIsPressed(true);
    FCurrentAlignment = align;
    // The toolbar button shows the current alignment: for alignment 2 the frame is 24 + 2 = 26.
    cmdAlignment->SetGlyphFrame(kGlyphAlignmentLeft + FCurrentAlignment);

    const TParaFormat& p = state.stateParaFormat;
    cmdBullet->SetIsPressed(p.ptBullet.blPresent);

    // Borders are compared with the style and colour now chosen in the Border panel, so a side
    // button shows whether that side has this very line, not whether it has any border.
    const int style = cbBdStyles->ItemIndex() + 1;
    const base::TColor colour = base::AlphaToColor(cbBdColor->Color());
    const TBorderEdge* edges[4] = {&p.ptBorder.btTop, &p.ptBorder.btBottom, &p.ptBorder.btLeft, &p.ptBorder.btRight};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const TBorderEdge& e = *edges[i];
        // A style also matches with bit 0x10 set: chosen style 3 accepts 3 and 19. The colour must
        // be equal as well.
        const bool on = (e.beStyle == style || e.beStyle == (style | 0x10)) && base::TColor(e.beColor) == colour;
        FBorderSides[std::size_t(i)]->SetIsPressed(on);
        any = any || on;
    }
    FCurrentBoderStyle = any ? 1 : 0;
    cmdBorders->SetGlyphFrame(any ? kGlyphBorderOn : kGlyphBorderOff);

    FRuler->SetIndent(p.ptIndent);
    FRuler->SetTabs(p.ptTabs);

    cmdCopy->SetEnabled(state.stateSelecting);
    cmdPaste->SetEnabled(state.statePastable);
    // The host is told last, when the toolbar and the ruler already show the new state.
    if (OnUpdateState)
        OnUpdateState(this, &state);
}

// ---------------------------------------------------------------- commands

void TFormatEditorForm::ButtonClick(TEditorToolButton* button)
{
    if (!button)
        return;
    // The parent has to be checked first because the panels reuse command numbers: 6 is replace,
    // subscript, no border, equation or delete depending on the panel.
    ui::TControl* parent = button->Parent();
    if (parent == toolbarMain)
        MainCommand(button);
    else if (parent == FPanels[std::size_t(TEditorToolPanel::File)])
        FileCommand(button);
    else if (parent == FPanels[std::size_t(TEditorToolPanel::Edit)])
        EditCommand(button);
    else if (parent == FPanels[std::size_t(TEditorToolPanel::Font)])
        FontCommand(button);
    else if (parent == FPanels[std::size_t(TEditorToolPanel::Aligns)])
        AlignCommand(button);
    else if (parent == FPanels[std::size_t(TEditorToolPanel::Border)])
        BorderCommand(button);
    else if (parent == FPanels[std::size_t(TEditorToolPanel::Objects)])
        ObjectsCommand(button);
    else if (parent == FPanels[std::size_t(TEditorToolPanel::ModifyObj)])
        ModifyObjCommand(button);
}

void TFormatEditorForm::MainCommand(TEditorToolButton* button)
{
    const bool useTemplate = FDocumentType == TEditorDocumentType::dtUseTemplate;
    switch (int(button->TagFloat)) {
    case kCmdFile: TogglePanel(TEditorToolPanel::File); break;
    case kCmdEdit:
        // Asked again from the selection itself just before the panel opens, in addition to what
        // UpdateState last reported.
        cmdCopy->SetEnabled(FDocument->Characters().SelLength() != 0);
        TogglePanel(TEditorToolPanel::Edit);
        break;
    case kCmdFont:
        // A document that uses a template offers its ready formats in a pop-up; otherwise the
        // panel with the single font styles opens.
        if (useTemplate) {
            CloseAllPanels();
            ShowQuickPicker(false);
        } else {
            TogglePanel(TEditorToolPanel::Font);
        }
        break;
    case kCmdPara:
        CloseAllPanels();
        if (useTemplate)
            ShowQuickPicker(true);
        else
            FDocument->FormatPara();
        break;
    case kCmdAlignment: TogglePanel(TEditorToolPanel::Aligns); break;
    case kCmdBullet: FDocument->ApplyBulletFast(button->IsPressed()); break;
    case kCmdBorders: TogglePanel(TEditorToolPanel::Border); break;
    case kCmdModifyFormat: FDocument->ModifyFormat(); break;
    case kCmdObjects:
        // A selected object brings up the panel for changing it, and without one the panel for
        // inserting a new object opens.
        TogglePanel(FDocument->SelectedObject() ? TEditorToolPanel::ModifyObj : TEditorToolPanel::Objects);
        break;
    case kCmdCustomize: ShowCustomizeFrame(FDocument->Keyboard(), this); break;
    default: break;
    }
}

void TFormatEditorForm::FileCommand(TEditorToolButton* button)
{
    CloseAllPanels();
    // Goes by Tag, the glyph plus one, so 9 to 12 are new, open, save and save as.
    switch (int(button->Tag)) {
    case 9: NewFile(); break;
    case 10: OpenFile(); break;
    case 11:
        // Save without a host handler does nothing, whereas save as falls back to the form's own
        // file dialog.
        if (OnSave)
            OnSave(this);
        break;
    case 12:
        if (OnSaveAs)
            OnSaveAs(this);
        else
            SaveFileAs();
        break;
    default: break;
    }
}

void TFormatEditorForm::EditCommand(TEditorToolButton* button)
{
    CloseAllPanels();
    switch (int(button->TagFloat)) {
    case 6: ShowFinder(true); break;
    case 5: ShowFinder(false); break;
    case 4: FDocument->SelectAll(); break;
    case 3: FDocument->DeleteBlock(); break;
    case 2: FDocument->EditPaste(); break;
    case 1: FDocument->EditCopy(); break;
    default: break;
    }
}

// The style toggles leave the panel open, so several can be set in a row; only the font dialog
// closes it first. The command numbers differ from the style codes passed on: bold is command 2
// but style 0.
void TFormatEditorForm::FontCommand(TEditorToolButton* button)
{
    switch (int(button->TagFloat)) {
    case 6:
        FDocument->ToggleStyle(6);
        // Subscript and superscript exclude each other but may both be off, so each one releases
        // the other by hand when it is pressed.
        if (button->IsPressed())
            cmdSuperscript->SetIsPressed(false);
        break;
    case 5:
        FDocument->ToggleStyle(5);
        if (button->IsPressed())
            cmdSubscript->SetIsPressed(false);
        break;
    case 4: FDocument->ToggleStyle(2); break;
    case 3: FDocument->ToggleStyle(1); break;
    case 2: FDocument->ToggleStyle(0); break;
    case 1:
        CloseAllPanels();
        FDocument->FormatFont();
        break;
    default: break;
    }
}

void TFormatEditorForm::AlignCommand(TEditorToolButton* button)
{
    CloseAllPanels();
    // Commands count from 1 and alignments from 0, so left becomes 0 and justify becomes 3.
    FDocument->SetAlignment(int(button->TagFloat) - 1);
}

void TFormatEditorForm::BorderCommand(TEditorToolButton* button)
{
    // Top, bottom, left, right, box and none are the editor's sides 3, 4, 1, 2, 5 and 0.
    static constexpr int kSides[] = {0, 3, 4, 1, 2, 5, 0};
    // Indexes kSides, whose slot 0 is only padding: command 4, right, gives side 2, and command 5,
    // box, gives side 5.
    const int command = int(button->TagFloat);
    if (command < 1 || command > 6)
        return;
    const int side = kSides[command];
    const bool whole = command >= 5;
    // A side button that has just been released sends style 0, which stands for no line. Box and
    // no border do not latch, so they send the chosen style whatever their pressed state.
    const int style = (whole || button->IsPressed()) ? cbBdStyles->ItemIndex() + 1 : 0;
    FDocument->ModifyBorder(side, style, base::AlphaToColor(cbBdColor->Color()));
}

void TFormatEditorForm::ObjectsCommand(TEditorToolButton* button)
{
    // Image, sound, drawing, text box, caption and equation objects.
    static constexpr int kKinds[] = {0, 2, 4, 8, 10, 7, 12};
    CloseAllPanels();
    const int command = int(button->TagFloat);
    // Slot 0 of the table is padding, so only 1 to 6 are accepted; the caption button, command 5,
    // inserts kind 7.
    if (command >= 1 && command <= 6)
        FDocument->InsertObjectOf(kKinds[command]);
}

void TFormatEditorForm::ModifyObjCommand(TEditorToolButton* button)
{
    CloseAllPanels();
    switch (int(button->TagFloat)) {
    case 6: FDocument->DeleteSelectedObject(); break;
    case 5: FDocument->MoveObjDown(FDocument->SelectedObject()); break;
    case 4: FDocument->MoveObjUp(FDocument->SelectedObject()); break;
    case 3: FDocument->SendObjToBack(FDocument->SelectedObject()); break;
    case 2: FDocument->BringObjTofront(FDocument->SelectedObject()); break;
    case 1: FDocument->ModifySelectedObject(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- bars and pickers

void TFormatEditorForm::ShowFinder(bool replace)
{
    // The other bar is hidden first, so the two are not shown together. The focus comes last, when
    // the text field is visible.
    TFindBarBase* shown = replace ? static_cast<TFindBarBase*>(FReplacer) : FFinder;
    TFindBarBase* hidden = replace ? static_cast<TFindBarBase*>(FFinder) : FReplacer;
    hidden->SetVisible(false);
    shown->SetVisible(true);
    shown->edText->SetFocus();
}

void TFormatEditorForm::ShowQuickPicker(bool paragraphs)
{
    // A reference to the member pointer, so the assignment below fills FParaPopup or FFontPopup
    // itself and later calls reuse that pop-up.
    controls::TCustomPopup*& popup = paragraphs ? FParaPopup : FFontPopup;
    // Null on the first call, since the picker is made together with its pop-up; the block below
    // then sets both this pointer and the member.
    TFastFormatFrm* picker = paragraphs ? static_cast<TFastFormatFrm*>(FParaPreview) : FFontPreview;
    if (!popup) {
        popup = new controls::TCustomPopup(this);
        popup->SetPadding(ui::TBounds(0));
        if (paragraphs)
            picker = FParaPreview = new TFastParaFrm(popup);
        else
            picker = FFontPreview = new TFastFontFrm(popup);
        picker->SetParent(popup);
        picker->SetAlign(ui::TAlignLayout::Client);
        picker->SetColor(FToolColor);
        // Assigned after the picker has been made, because the lambda copies the pointer; captured
        // earlier it would still be null.
        picker->FOnApply = [this, paragraphs, picker](ui::TObject*) {
            controls::TCustomPopup* p = paragraphs ? FParaPopup : FFontPopup;
            p->ClosePopup();
            const int index = picker->ItemIndex();
            // A negative index means that no row is chosen; the pop-up is closed all the same and
            // the document stays as it is.
            if (index < 0)
                return;
            if (paragraphs)
                FDocument->ApplyParaFast(index);
            else
                FDocument->ApplyFontFast(index);
        };
    }
    // The rows follow the document's tables as they are now (a list kept from an earlier
    // opening could name formats the tables no longer hold).
    picker->UpdateFromDoc(FDocument);
    ui::TControl* target = paragraphs ? cmdPara : cmdFont;
    // As tall as the whole form, whichever edge the toolbar is on.
    popup->SetSize(380, Height());
    popup->SetPlacementTarget(target);
    popup->Popup();
    // Beside the button, on the side away from the toolbar (the pop-up lies on the form).
    const QRectF t = target->AbsoluteRect();
    const QRectF me = AbsoluteRect();
    const double w = popup->Width();
    const double h = popup->Height();
    QPointF pos;
    // Beside a vertical toolbar the pop-up lines up with the top of the form, and along a
    // horizontal one with the left edge of the button.
    switch (FAlignStyle) {
    case TEditorToolbarAlign::etaRight: pos = QPointF(t.left() - w, me.top()); break;
    case TEditorToolbarAlign::etaLeft: pos = QPointF(t.right(), me.top()); break;
    case TEditorToolbarAlign::etaBottom: pos = QPointF(t.left(), t.top() - h); break;
    case TEditorToolbarAlign::etaTop: pos = QPointF(t.left(), t.bottom()); break;
    }
    popup->SetPosition(pos);
}

// ---------------------------------------------------------------- files

QString TFormatEditorForm::ChooseFile(const TEditorFileRequest& request) const
{
    // A host that sets FileChooser replaces the dialog completely and receives the request with
    // its filter still in the two-part form.
    if (FileChooser)
        return FileChooser(request);
    QFileDialog dialog(nullptr, request.title, QString(), QtFilter(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening requires one that does.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // An empty result means that the user cancelled, and callers test for it before they touch the
    // document.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

namespace {
const QString kDocumentFilter = QStringLiteral("Document files (*.etf)|*.etf");
const QString kTemplateFilter = QStringLiteral("Template files (*.itf)|*.itf");
}

QString CannotOpenMessage(const QString& fileName)
{
    return QStringLiteral("Cannot open the document \"%1\".").arg(fileName);
}

void TFormatEditorForm::NewFile()
{
    // Without a query handler the document is replaced at once; with one, a false answer leaves
    // everything as it was.
    if (OnReplaceQuery && !OnReplaceQuery())
        return;
    FDocument->NewDocument();
    // The empty name tells the host that the document no longer belongs to a file.
    if (OnDocumentFile)
        OnDocumentFile(QString());
}

void TFormatEditorForm::OpenFile()
{
    const bool templ = FDocumentType == TEditorDocumentType::dtTemplate;
    // A template brings only its formats; a document replaces the text.
    if (!templ && OnReplaceQuery && !OnReplaceQuery())
        return;
    // The query above runs before this dialog, so a user who wants to keep the text is not asked
    // to pick a file first.
    const QString name = templ ? ChooseFile({false, QStringLiteral("Load Template"), kTemplateFilter, QStringLiteral("itf")})
                               : ChooseFile({false, QStringLiteral("Load Document"), kDocumentFilter, QStringLiteral("etf")});
    if (name.isEmpty())
        return;
    // Loading formats does not give the document a new file, so OnDocumentFile is not called on
    // this path.
    if (templ) {
        FDocument->LoadTemplate(name);
        return;
    }
    // Returning here also skips OnDocumentFile, so the host goes on with the name it had. The
    // message shows only the file name, without its folder.
    if (!FDocument->LoadDocument(name)) {
        // The document stays as it was; the user hears that the chosen file was not opened.
        if (FDocument->OnMessage)
            FDocument->OnMessage(CannotOpenMessage(QFileInfo(name).fileName()), false);
        return;
    }
    if (OnDocumentFile)
        OnDocumentFile(name);
}

void TFormatEditorForm::SaveFileAs()
{
    const bool templ = FDocumentType == TEditorDocumentType::dtTemplate;
    const QString name = templ ? ChooseFile({true, QStringLiteral("Save Template"), kTemplateFilter, QStringLiteral("itf")})
                               : ChooseFile({true, QStringLiteral("Save Document"), kDocumentFilter, QStringLiteral("etf")});
    // The result needs no check here because SaveDocument reports a failure itself.
    if (!name.isEmpty())
        SaveDocument(name);
}

// Returns whether the file was written, so a caller can act on it; the message is shown only if
// the document has a message handler.
bool TFormatEditorForm::SaveDocument(const QString& fileName)
{
    if (FDocument->SaveDocument(fileName))
        return true;
    // A failed save leaves the old file as it was; the learner must hear of it, or the
    // document would seem safe.
    if (FDocument->OnMessage)
        FDocument->OnMessage(QStringLiteral("The document could not be saved: %1").arg(FDocument->SaveError()), false);
    return false;
}

} // namespace lumora::editor
