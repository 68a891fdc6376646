/*
 * Lets the user edit a copy of a paragraph format on six pages beside a live preview.
 * SetParaFormat copies the format into FPara and fills the controls while FEnableUpdate is false;
 * after that the control handlers write the user's changes straight into FPara. Handlers that set
 * other controls hold a TQuiet, so one change does not set off a chain of further handlers. The
 * constructor has to build the whole control tree before it fills it, because filling and
 * repainting reach into several pages at once. "OK" hands the dialog to OnEvent, whose receiver
 * reads the result from it, while "CANCEL" just closes.
 */
#include "editor/dialogs/para_dialog.h"

#include "base/core/general_types.h"
#include "base/canvas/dib_canvas.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/colour_dialog.h"
#include "controls/colour_table.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/spin_box.h"
#include "database/odf_file.h"
#include "editor/model/border_drawing.h"
#include "editor/model/public_resources.h"
#include "editor/model/tab_stops.h"
#include "equation/symbols.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

using base::RoundToInt;

// One hook for the whole program, shared by ShowParaDialog and SetParaDialogShownHook. As a local
// static it is constructed on first use, so it does not depend on the initialization order of
// other globals.
std::function<void(TParaDialog*)>& ShownHook()
{
    static std::function<void(TParaDialog*)> hook;
    return hook;
}

// The three bytes are equal, so this reads as the same grey whether red is the low or the high
// byte.
constexpr base::TColor kText = 0xF5F5F5;

// The parent goes in twice: to the constructor, and to SetParent, which makes x and y relative to
// it. Hit testing is off so that the text takes no mouse clicks. The pointer matters just to
// callers that show, hide or reword the label later.
ui::TLabel* label(ui::TControl* parent, const QString& text, float x, float y, float w)
{
    auto* l = new ui::TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 24);
    l->SetText(text);
    l->SetFontColor(QColor(0xF5, 0xF5, 0xF5));
    l->SetHitTest(false);
    return l;
}

// A section caption in the markup form ("~B" bold).
void section(ui::TControl* parent, const QString& text, float x, float y, float w)
{
    auto* l = new controls::TFxLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 24);
    l->SetFontColor(kText);
    l->SetText(text);
    l->SetHitTest(false);
}

// These colours have red in the low byte, unlike the QColor values in spin(), which are written as
// alpha, red, green, blue. The background 0x5B4D43 here and the fill 0xFF434D5B there are
// therefore the same colour, as are the outline 0x73645A and the stroke 0xFF5A6473. Change them in
// pairs.
base::TDexButton* button(ui::TControl* parent, const QString& text, float x, float y, float w, float h = 32)
{
    auto* b = new base::TDexButton(parent);
    b->SetParent(parent);
    b->SetBounds(x, y, w, h);
    b->SetText(text);
    b->SetFill(true);
    b->Colors().SetBackColor(0x5B4D43);
    b->Colors().SetOutlineColor(0x73645A);
    b->Colors().SetTextNormal(kText);
    return b;
}

// A button that stays down and shares a group name with its neighbours, for choices where one
// excludes the others: the page tabs, the special indent and the alignment.
base::TDexButton* groupButton(ui::TControl* parent, const QString& text, const QString& group, float x, float y, float w)
{
    base::TDexButton* b = button(parent, text, x, y, w);
    b->SetGroupName(group);
    b->SetStaysPressed(true);
    return b;
}

// Stays down like a group button but has no group, so the handlers must keep related toggles
// consistent themselves. The border page relies on this, where several edges can be down together.
base::TDexButton* toggle(ui::TControl* parent, const QString& text, float x, float y, float w)
{
    base::TDexButton* b = button(parent, text, x, y, w);
    b->SetStaysPressed(true);
    return b;
}

// Sets up the box without a handler; the caller assigns OnChange where it needs one. With decimals
// the box shows two digits, otherwise it takes whole numbers.
controls::TAdvSpinBox* spin(ui::TControl* parent, float x, float y, double min, double max, double step, bool decimals)
{
    auto* s = new controls::TAdvSpinBox(parent);
    s->SetParent(parent);
    s->SetBounds(x, y, 130, 30);
    s->SetFill(QColor::fromRgba(0xFF434D5Bu));
    s->SetStroke(QColor::fromRgba(0xFF5A6473u));
    s->SetValueType(decimals ? controls::TSpinValueType::Float : controls::TSpinValueType::Integer);
    s->SetDecimalDigits(decimals ? 2 : 0);
    s->SetMin(min);
    s->SetMax(max);
    s->Increment = step;
    return s;
}

// With an empty group the box switches on its own, as "Hanging" does; with a name it is one choice
// of several, as with the tab styles and leaders. The picture is passed by address and belongs to
// the shared resources, not to the box.
controls::TDFCheckbox* check(ui::TControl* parent, const QString& text, const QString& group, float x, float y, float w)
{
    auto* c = new controls::TDFCheckbox(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, 26);
    c->SetImages(&PublicResources().dexSwitch);
    c->SetText(text);
    c->SetFontColor(kText);
    if (!group.isEmpty())
        c->SetGroupName(group);
    return c;
}

controls::TQRTListControl* list(ui::TControl* parent, float x, float y, float w, float h)
{
    auto* l = new controls::TQRTListControl(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, h);
    l->SetFill(QColor::fromRgba(0x1E000000u));
    l->Model().SetShowNumber(false);
    l->Model().TextColor = kText;
    return l;
}

// Alpha is off because the paragraph record holds plain colours. The box itself still works with
// an alpha byte, hence the opaque black start value and the ColorToAlpha and AlphaToColor calls
// around its use.
controls::TQRTComboColorBox* colourBox(ui::TControl* parent, float x, float y)
{
    auto* c = new controls::TQRTComboColorBox(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, 90, 30);
    c->SetUseAlpha(false);
    c->SetColor(0xFF000000u);
    return c;
}

// Replaces a list's rows (text, data) and lays them out once.
void setRows(controls::TQRTListControl* l, const std::vector<std::pair<QString, int>>& rows)
{
    // This is the list's own update switch, not the dialog's FEnableUpdate. It must be turned on
    // again after the last row, or the new rows would not be laid out.
    l->SetEnableUpdate(false);
    l->Clear();
    for (const auto& [text, data] : rows)
        if (controls::TQRTListItem* item = l->AddItemData(text, data))
            item->TextColor = kText;
    l->SetEnableUpdate(true);
}

// A box's value set from code: the value handlers stay quiet meanwhile.
class TQuiet {
public:
    // Remembers the previous state instead of assuming true, so a guard taken while the dialog is
    // already quiet leaves it quiet when it ends. The destructor restores the flag on early
    // returns too.
    explicit TQuiet(bool& enable) : FEnable(enable), FOld(enable) { FEnable = false; }
    ~TQuiet() { FEnable = FOld; }
    // A copy would restore the flag a second time, possibly after another guard had changed it.
    TQuiet(const TQuiet&) = delete;
    TQuiet& operator=(const TQuiet&) = delete;

private:
    // A reference to the dialog's own flag, so a guard must not outlive the dialog. All uses are
    // locals inside its methods.
    bool& FEnable;
    bool FOld;
};

// The position of a name is the stored value: the row index of a line spacing is used directly as
// its kind. Reordering or inserting a name changes the meaning of saved paragraphs.
const char* const kLineSpacingItems[] = {"Single", "1.5 line", "Double", "At least...", "Exact...", "Multiple"};
// The index is stored as tbAlign, and in the next table as tbLeader. Both tables need at least as
// many names as TabStyles and TabLeadings have boxes, since the loops run over the boxes.
const char* const kTabStyleItems[] = {"Left", "Center", "Right", "Number", "Bar"};
const char* const kTabLeadingItems[] = {"None", "...................", "----------", "__________"};
// Indexed by TPage, so the order must follow the pg constants, and there must be a name for every
// page up to kPageCount.
const char* const kPageNames[] = {"INDENTS", "SPACING", "SHADING", "TABS", "BORDERS", "BULLET"};

constexpr float kFormWidth = 580, kFormHeight = 504;
// The page area ends at 210 + 360 = 570 across, 10 short of the form's edge, and at 96 + 350 = 446
// down, 10 above the OK and CANCEL buttons, which start at 504 - 48 = 456.
constexpr float kPageLeft = 210, kPageTop = 96, kPageWidth = 360, kPageHeight = 350;

} // namespace

// ---- value conversions ----

std::uint32_t LineSpacingValue(std::uint16_t kind, double shown)
{
    // NaN, infinity and negative input become 0 before rounding. For a multiple the lower bound
    // further down then turns that 0 into 1.
    if (!std::isfinite(shown) || shown < 0)
        shown = 0;
    int v = RoundToInt(shown);
    if (kind == lsMultiple) {
        // Ten times the multiple only when it cannot be read as a whole multiple: below 11
        // the stored number is the multiple itself.
        const int tenths = RoundToInt(shown * 10);
        // 1.5 gives 15 tenths and is stored as 15; 2 gives 20 and is stored as 20. For 1 the
        // tenths are 10, which is not above 10, so the plain 1 is stored; a 10 would be read back
        // as ten times.
        v = tenths > 10 ? tenths : std::max(v, 1);
    }
    // The kind takes the low 16 bits and the value the high 16. Clamping before the shift keeps an
    // oversized value from losing its upper bits.
    return std::uint32_t(kind) | (std::uint32_t(std::clamp(v, 0, 0xFFFF)) << 16);
}

// Reverse of LineSpacingValue. For a multiple, 3 is shown as 3, 15 as 1.5 and 20 as 2. Stored 2
// and stored 20 both show as 2, so a value read from elsewhere may come back in the other form
// once the user edits it, with the same meaning.
double LineSpacingShown(std::uint32_t stored)
{
    const std::uint16_t kind = std::uint16_t(stored & 0xFFFF);
    const std::uint32_t value = stored >> 16;
    if (kind == lsMultiple)
        return value < 11 ? double(value) : value / 10.0;
    return double(value);
}

// Returns -1, no selection, when there is no bullet or no row, but row 0 when the bullet's glyph
// is not in the list. With rows for glyphs 2, 5 and 9, a bullet with blChar 5 gives row 1 and one
// with blChar 183 gives row 0.
int BulletRowOf(const std::vector<int>& rowGlyphs, const TBullet& bullet)
{
    if (!bullet.blPresent || rowGlyphs.empty())
        return -1;
    // Rows hold glyph-table record numbers, and records that are no bullet leave no row:
    // the row is found by its number, not by counting.
    const auto it = std::find(rowGlyphs.begin(), rowGlyphs.end(), int(bullet.blChar));
    return it == rowGlyphs.end() ? 0 : int(it - rowGlyphs.begin());
}

// The starting format of a dialog that has not been given one. The bullet is absent, yet its other
// fields are filled, because choosing a glyph later sets just blChar and blPresent and takes size,
// colour, hanging and indent from here. The tab entries lie half an inch apart: entry 3 is at 1.5.
TParaFormat NewDialogParaFormat()
{
    TParaFormat f;
    f.ptShading = 0xFFFFFF;
    f.ptBullet.blPresent = 0;
    f.ptBullet.SetFaceName(QStringLiteral("Symbol"));
    f.ptBullet.blChar = 183;
    f.ptBullet.blSize = 0;
    f.ptBullet.blColor = 0;
    f.ptBullet.blHanging = 1;
    f.ptBullet.blIndent = 0.3;
    for (std::size_t i = 0; i < f.ptTabs.size(); ++i)
        f.ptTabs[i] = TTab{0.5 * double(i), 0, 0, 1};
    return f;
}

// Returns the edge under a point of the border preview: 1 left, 2 top, 3 right, 4 bottom, 0 for
// none. The box is inset by 20 on each side, and a point counts up to 16 away from a line, inside
// or outside, as long as it lies within that line's length.
int BorderEdgeAt(QSizeF size, QPointF p)
{
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(20, 20, -20, -20);
    constexpr double d = 16;
    const bool withinY = p.y() >= r.top() && p.y() <= r.bottom();
    const bool withinX = p.x() >= r.left() && p.x() <= r.right();
    // Later tests overwrite earlier ones, which settles the corners. In a 200 x 150 preview the
    // box runs from 20 to 180 and from 20 to 130: the point (25, 60) is the left edge, (25, 25)
    // matches left and then top and gives 2, and (175, 125) matches right and then bottom and
    // gives 4.
    int edge = 0;
    if (withinY && std::abs(p.x() - r.left()) <= d)
        edge = 1;
    if (withinX && std::abs(p.y() - r.top()) <= d)
        edge = 2;
    if (withinY && std::abs(p.x() - r.right()) <= d)
        edge = 3;
    if (withinX && std::abs(p.y() - r.bottom()) <= d)
        edge = 4;
    return edge;
}

// ---- construction ----

TParaDialog::TParaDialog(ui::TComponent* owner) : ui::TForm(owner), FPara(NewDialogParaFormat())
{
    // The order from here on matters: SetParaFormat and ShowPage use the control pointers that
    // buildComponents assigns, so neither may move above it.
    FStroke.Color = 0xFF000000u;
    SetClientSize(kFormWidth, kFormHeight);
    SetCaption(QStringLiteral("Paragraph format"));
    SetFill(QColor::fromRgba(0xFF485364u));
    buildComponents();
    SetParaFormat(FPara);
    ShowPage(pgIndents);
}

TParaDialog::~TParaDialog() = default;

// Creates the title bar, the tabs with their empty pages, the preview, the contents of the pages
// and the closing buttons. It must run exactly once, since a second call would add another set of
// controls over the first.
void TParaDialog::buildComponents()
{
    auto* caption = new ui::TRectangle(this);
    caption->SetParent(this);
    caption->SetBounds(0, 0, kFormWidth, 40);
    caption->SetFill(QColor::fromRgba(0x70000000u));
    caption->SetStrokeThickness(0);
    auto* title = new controls::TFxLabel(caption);
    title->SetParent(caption);
    title->SetAlign(ui::TAlignLayout::Client);
    title->SetTextAlign(controls::TTextAlign::Center);
    title->SetFontColor(0xFFFFFF);
    title->SetText(QStringLiteral("~BPARAGRAPH FORMAT~b"));

    // The tabs share the form's width less 10 on either side. With six pages a tab gets 560 / 6,
    // about 93.3, of which the button uses 4 less as the gap to the next one.
    const float tabWidth = (kFormWidth - 20) / float(kPageCount);
    for (int i = 0; i < kPageCount; ++i) {
        base::TDexButton* b = groupButton(this, QString::fromLatin1(kPageNames[i]), QStringLiteral("grTabs"),
                                          10 + i * tabWidth, 48, tabWidth - 4);
        // The page number is captured by value because the handler runs long after the loop
        // variable is gone.
        b->OnClick = [this, i](ui::TObject*) { ShowPage(TPage(i)); };
        PageButtons[std::size_t(i)] = b;
        // The pages lie on top of one another in the same rectangle, and ShowPage decides which
        // one is visible.
        auto* page = new ui::TControl(this);
        page->SetParent(this);
        page->SetBounds(kPageLeft, kPageTop, kPageWidth, kPageHeight);
        page->SetHitTest(false);
        Pages[std::size_t(i)] = page;
    }

    section(this, QStringLiteral("~BPreview"), 10, kPageTop - 4, 185);
    Preview = new TParaPreview(this, this);
    Preview->SetParent(this);
    Preview->SetBounds(10, kPageTop + 22, 185, 241);

    // Each builder fills the page container made in the loop above, and its coordinates are
    // relative to that page.
    buildIndentsPage(Pages[pgIndents]);
    buildSpacingPage(Pages[pgSpacing]);
    buildShadingPage(Pages[pgShading]);
    buildTabsPage(Pages[pgTabs]);
    buildBordersPage(Pages[pgBorders]);
    buildBulletPage(Pages[pgBullet]);

    cmdOK = button(this, QStringLiteral("OK"), kFormWidth - 240, kFormHeight - 48, 110, 36);
    cmdOK->OnClick = [this](ui::TObject*) { cmdOKClick(); };
    cmdCancel = button(this, QStringLiteral("CANCEL"), kFormWidth - 120, kFormHeight - 48, 110, 36);
    cmdCancel->OnClick = [this](ui::TObject*) { cmdCancelClick(); };
}

void TParaDialog::buildIndentsPage(ui::TControl* page)
{
    label(page, QStringLiteral("Left:"), 0, 6, 70);
    // The box admits negative numbers, but edLeftChange turns them into 0. The wide range lets the
    // handler do the correction and put the result back into the box.
    edLeft = spin(page, 80, 2, -10, 5, 0.1, true);
    edLeft->OnChange = [this](ui::TObject*) { edLeftChange(); };
    label(page, QStringLiteral("inches"), 220, 6, 80);
    label(page, QStringLiteral("Right:"), 0, 42, 70);
    edRight = spin(page, 80, 38, 0, 5, 0.1, true);
    edRight->OnChange = [this](ui::TObject*) { edRightChange(); };
    label(page, QStringLiteral("inches"), 220, 42, 80);

    section(page, QStringLiteral(" ~B Special"), 0, 84, kPageWidth);
    cmdNone = groupButton(page, QStringLiteral("(none)"), QStringLiteral("grSpecial"), 0, 112, 110);
    cmdFirstLine = groupButton(page, QStringLiteral("First line"), QStringLiteral("grSpecial"), 116, 112, 110);
    cmdHanging = groupButton(page, QStringLiteral("Hanging"), QStringLiteral("grSpecial"), 232, 112, 110);
    // The numbers are the kinds cmdSpecialClick expects: 0 none, 1 first line, 2 hanging.
    cmdNone->OnClick = [this](ui::TObject*) { cmdSpecialClick(0); };
    cmdFirstLine->OnClick = [this](ui::TObject*) { cmdSpecialClick(1); };
    cmdHanging->OnClick = [this](ui::TObject*) { cmdSpecialClick(2); };
    lbSpecAt = label(page, QStringLiteral("At:"), 0, 158, 70);
    edSpecAt = spin(page, 80, 154, -10, 5, 0.1, true);
    edSpecAt->OnChange = [this](ui::TObject*) { edSpecAtChange(); };
    lbSpecUnit = label(page, QStringLiteral("inches"), 220, 158, 80);

    section(page, QStringLiteral("  ~BAlignment"), 0, 200, kPageWidth);
    // The table pairs the member that receives the button with its caption. The loop index is
    // handed to cmdAlignClick and stored as ptAlign, so the order must match the button arrays in
    // Alignment and SetAlignment.
    const std::pair<base::TDexButton**, const char*> aligns[] = {
        {&cmdLeft, "Left"}, {&cmdCenter, "Center"}, {&cmdRight, "Right"}, {&cmdJustify, "Justify"}};
    for (std::uint8_t i = 0; i < 4; ++i) {
        base::TDexButton* b = groupButton(page, QString::fromLatin1(aligns[i].second), QStringLiteral("grAlign"),
                                          float(i) * 88, 228, 84);
        b->OnClick = [this, i](ui::TObject*) { cmdAlignClick(i); };
        *aligns[i].first = b;
    }
}

void TParaDialog::buildSpacingPage(ui::TControl* page)
{
    section(page, QStringLiteral("  ~BParagraph spacing"), 0, 2, kPageWidth);
    label(page, QStringLiteral("Before:"), 0, 34, 70);
    edBefore = spin(page, 80, 30, 0, 36, 6, false);
    edBefore->OnChange = [this](ui::TObject*) { edBeforeChange(); };
    label(page, QStringLiteral("points"), 220, 34, 80);
    label(page, QStringLiteral("After:"), 0, 70, 70);
    edAfter = spin(page, 80, 66, 0, 36, 6, false);
    edAfter->OnChange = [this](ui::TObject*) { edAfterChange(); };
    label(page, QStringLiteral("points"), 220, 70, 80);

    section(page, QStringLiteral("  ~BLine spacing"), 0, 110, kPageWidth);
    listLineSpacing = list(page, 0, 138, 160, 180);
    // Six rows as high as their text: the list needs no scrolling.
    listLineSpacing->Model().SetMinimumHeight(0);
    std::vector<std::pair<QString, int>> kinds;
    // The data number equals the row index, and listLineSpacingChange uses that index as the
    // spacing kind.
    for (int i = 0; i < 6; ++i)
        kinds.emplace_back(QString::fromLatin1(kLineSpacingItems[i]), i);
    setRows(listLineSpacing, kinds);
    // Connected after the rows are in place, so filling the list cannot run the handler, which
    // uses edLineAt before it is created below.
    listLineSpacing->SetOnChanged([this](ui::TObject*) { listLineSpacingChange(); });
    lbLineAt = label(page, QStringLiteral("At:"), 176, 138, 180);
    // The range given here is provisional: setLineAtRange replaces it whenever a format is loaded
    // or another kind is chosen.
    edLineAt = spin(page, 176, 164, 0, 36, 1, false);
    edLineAt->OnChange = [this](ui::TObject*) { edLineAtChange(); };
    lbLineUnit = label(page, QStringLiteral("points"), 176, 198, 120);
}

void TParaDialog::buildShadingPage(ui::TControl* page)
{
    tableShading = new controls::TColorTable(page);
    tableShading->SetParent(page);
    tableShading->SetPosition(0, 2);
    tableShading->OnClick = [this](ui::TObject*) { tableShadingClick(); };
    label(page, QStringLiteral("Shading:"), 276, 2, 80);
    Shading = new controls::TColorSwatch(page);
    Shading->SetParent(page);
    Shading->SetBounds(276, 30, 76, 60);
    cmdMoreColors = button(page, QStringLiteral("MORE COLORS"), 0, 276, 160, 34);
    cmdMoreColors->OnClick = [this](ui::TObject*) { cmdMoreColorsClick(); };
}

void TParaDialog::buildTabsPage(ui::TControl* page)
{
    label(page, QStringLiteral("Position:"), 0, 6, 76);
    // Has no OnChange on purpose of use: the position, style and leader are just input for "Set"
    // and "Clear" and change nothing in FPara while they are edited.
    edTabPos = spin(page, 80, 2, 0, 10, 0.1, true);
    label(page, QStringLiteral("inch"), 220, 6, 60);
    label(page, QStringLiteral("Style:"), 0, 40, 100);
    for (std::size_t i = 0; i < TabStyles.size(); ++i)
        TabStyles[i] = check(page, QString::fromLatin1(kTabStyleItems[i]), QStringLiteral("grTabStyle"), 0,
                             64 + 28 * float(i), 120);
    label(page, QStringLiteral("Leading"), 130, 40, 100);
    for (std::size_t i = 0; i < TabLeadings.size(); ++i)
        TabLeadings[i] = check(page, QString::fromLatin1(kTabLeadingItems[i]), QStringLiteral("grTabLeading"), 130,
                               64 + 28 * float(i), 140);
    // One box of each group starts checked, so a first "Set" without further choices makes a left
    // tab with no leader.
    TabStyles[0]->SetIsChecked(true);
    TabLeadings[0]->SetIsChecked(true);
    cmdTabSet = button(page, QStringLiteral("Set"), 0, 212, 80);
    cmdTabSet->OnClick = [this](ui::TObject*) { cmdTabSetClick(); };
    cmdTabClear = button(page, QStringLiteral("Clear"), 86, 212, 80);
    cmdTabClear->OnClick = [this](ui::TObject*) { cmdTabClearClick(); };
    cmdTabClearAll = button(page, QStringLiteral("Clear all"), 172, 212, 96);
    cmdTabClearAll->OnClick = [this](ui::TObject*) { cmdTabClearAllClick(); };
    label(page, QStringLiteral("Tabs:"), 280, 40, 76);
    listTabs = list(page, 280, 64, 80, 180);
    listTabs->Model().SetMinimumHeight(0);
    listTabs->SetOnChanged([this](ui::TObject*) { listTabsChange(); });
}

void TParaDialog::buildBordersPage(ui::TControl* page)
{
    // Three separate toggles, not a group, because none of them need be down: when edges are set
    // one by one without the box or shadow flag, all three are up.
    cmdBorderNone = toggle(page, QStringLiteral("None"), 0, 2, 84);
    cmdBorderBox = toggle(page, QStringLiteral("Box"), 90, 2, 84);
    cmdBorderShadow = toggle(page, QStringLiteral("Shadow"), 180, 2, 84);
    cmdBorderNone->OnClick = [this](ui::TObject*) { cmdBorderNoneClick(); };
    cmdBorderBox->OnClick = [this](ui::TObject*) { cmdBorderBoxClick(kBorderBox); };
    cmdBorderShadow->OnClick = [this](ui::TObject*) { cmdBorderBoxClick(kBorderShadow); };

    label(page, QStringLiteral("Border style:"), 0, 40, 140);
    listBdStyles = list(page, 0, 64, 140, 244);
    listBdStyles->Model().SetMinimumHeight(24);
    std::vector<std::pair<QString, int>> styles;
    // The row data and the style numbers run from 1 to 10 while row indexes start at 0;
    // selectedBorderStyle adds the 1 back. The rows have no text because the handler below draws a
    // line sample in each.
    for (int i = 1; i <= 10; ++i)
        styles.emplace_back(QString(), i);
    setRows(listBdStyles, styles);
    listBdStyles->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem& item,
                                       bool selected) {
        const float s = canvas.ScaleFactor();
        // The list canvas works in list units from its origin; the platform canvas under it
        // in pixels of the row's own bitmap.
        const QRectF row(0, 0, listBdStyles->Model().ItemWidth(), item.Height);
        // The highlight is painted before the sample, which would otherwise be covered by it.
        if (selected)
            canvas.FillRect(row.translated(item.x, item.y), listBdStyles->Model().HighlightBarColor, 1);
        if (base::TCanvas* c = canvas.Canvas()) {
            c->Stroke.Color = 0xFFFFFFFFu;
            c->Fill.Color = 0xFFFFFFFFu;
            DrawBorderSample(c, index, row.adjusted(8, 4, -8, -4), s);
        }
    });
    listBdStyles->SetOnChanged([this](ui::TObject*) { listBdStylesChange(); });

    label(page, QStringLiteral("Color:"), 152, 40, 60);
    cbBorderColor = colourBox(page, 212, 36);
    cbBorderColor->OnChange = [this](ui::TObject*) { cbBorderColorChange(); };
    label(page, QStringLiteral("Distance from text:"), 152, 72, 200);
    edBdDistance = spin(page, 152, 96, 0, 36, 1, false);
    edBdDistance->OnChange = [this](ui::TObject*) { edBdDistanceChange(); };

    bdPreview = new TBorderPreview(this, page);
    bdPreview->SetParent(page);
    bdPreview->SetBounds(152, 132, 200, 150);
    // The buttons appear as Top, Bottom, Left, Right, but edges are numbered left, top, right,
    // bottom from 1. For that reason the click handlers are assigned one by one below and not with
    // the loop index.
    const std::pair<base::TDexButton**, const char*> edges[] = {
        {&opTop, "Top"}, {&opBottom, "Bottom"}, {&opLeft, "Left"}, {&opRight, "Right"}};
    for (std::size_t i = 0; i < 4; ++i)
        *edges[i].first = toggle(page, QString::fromLatin1(edges[i].second), 152 + 51 * float(i), 288, 47);
    opLeft->OnClick = [this](ui::TObject*) { opEdgeClick(1); };
    opTop->OnClick = [this](ui::TObject*) { opEdgeClick(2); };
    opRight->OnClick = [this](ui::TObject*) { opEdgeClick(3); };
    opBottom->OnClick = [this](ui::TObject*) { opEdgeClick(4); };
}

void TParaDialog::buildBulletPage(ui::TControl* page)
{
    label(page, QStringLiteral("Choose bullet"), 0, 2, 140);
    listBullets = list(page, 0, 28, 120, 300);
    listBullets->Model().SetMinimumHeight(36);
    listBullets->SetOnDrawItem([this](ui::TObject*, base::TDibCanvas& canvas, int index, controls::TQRTListItem&,
                                      bool selected) { drawBulletRow(canvas, index, selected); });
    listBullets->SetOnChanged([this](ui::TObject*) { listBulletsChange(); });

    section(page, QStringLiteral("  ~BBullet"), 132, 2, 220);
    label(page, QStringLiteral("Point size:"), 132, 32, 90);
    edBulletSize = spin(page, 222, 28, 8, 72, 1, false);
    edBulletSize->OnChange = [this](ui::TObject*) { edBulletSizeChange(); };
    label(page, QStringLiteral("Color:"), 132, 68, 90);
    cbBulletColor = colourBox(page, 222, 64);
    cbBulletColor->OnChange = [this](ui::TObject*) { cbBulletColorChange(); };
    section(page, QStringLiteral("  ~BIndent"), 132, 108, 220);
    label(page, QStringLiteral("Indent:"), 132, 138, 90);
    edBulletIndent = spin(page, 188, 134, 0, 5, 0.1, true);
    edBulletIndent->OnChange = [this](ui::TObject*) { edBulletIndentChange(); };
    label(page, QStringLiteral("inch"), 322, 138, 40);
    // No group name, as this is an independent switch.
    switchHanging = check(page, QStringLiteral("Hanging"), QString(), 132, 174, 150);
    switchHanging->OnChanged = [this](ui::TObject*) { switchHangingChange(); };
    cmdBulletRemove = button(page, QStringLiteral("Remove"), 132, 214, 110);
    cmdBulletRemove->OnClick = [this](ui::TObject*) { cmdBulletRemoveClick(); };
    fillBulletList();
}

// Builds one ready-to-draw path for each bullet glyph, with its record number in FBulletGlyphs at
// the same index. The two vectors must grow together, since a row index is used for both. If
// records 2 and 5 of a table are bullets, FBulletGlyphs is {2, 5} and row 1 stands for record 5.
void TParaDialog::fillBulletList()
{
    FBullets.clear();
    FBulletGlyphs.clear();
    // The paths are scaled here once, at the list's present canvas scale, which is why
    // drawBulletRow does not scale them again.
    const double s = listBullets->CanvasScale();
    // The built-in glyph at the size the table's glyphs get (s x 32 / 200 design units).
    const float defaultSize = float(s * 32 * 72 / 96);
    // A null table is not an error; the list then falls through to the single built-in glyph
    // below.
    if (std::unique_ptr<database::TODFFile> table = equation::OpenSymbolTable()) {
        // Records are numbered from 1, so the loop includes Reccount itself.
        for (std::uint32_t r = 1; r <= table->Reccount(); ++r) {
            table->Go(r);
            if (!table->flog(QStringLiteral("Bullet")))
                continue;
            // A record without a memo gives empty text, which leads to the built-in glyph further
            // down.
            QByteArray text = table->ReadFromMemo(QStringLiteral("Data")).value_or(QByteArray());
            // The text ends at the first zero byte; whatever follows it in the memo must not reach
            // the path parser.
            const qsizetype zero = text.indexOf('\0');
            if (zero >= 0)
                text.truncate(zero);
            // A bullet record whose path is missing or unreadable still gets a row, drawn with the
            // built-in glyph, so that its number can be chosen and found again. At scale 1 a
            // readable path is multiplied by 32 / 200 = 0.16, which makes 200 design units 32
            // pixels.
            std::optional<equation::TPathData> points = base::ParsePathText(QString::fromLatin1(text));
            if (!points || points->empty())
                points = equation::CreateDefaultSymbolPath(defaultSize);
            else
                equation::ScalePath(*points, s * 32 / 200, s * 32 / 200);
            QPainterPath path = equation::ToPainterPath(*points);
            // Moves the top left corner of the outline to the origin. drawBulletRow centres by
            // width and height alone and would be off by the glyph's own offset otherwise.
            path.translate(-path.boundingRect().topLeft());
            FBullets.push_back(path);
            FBulletGlyphs.push_back(int(r));
        }
    }
    // Also reached when a table opened but held no bullet record, so the list has at least one
    // row.
    if (FBullets.empty()) {
        // No glyph table: the built-in glyph alone.
        QPainterPath path = equation::ToPainterPath(equation::CreateDefaultSymbolPath(defaultSize));
        path.translate(-path.boundingRect().topLeft());
        FBullets.push_back(path);
        FBulletGlyphs.push_back(1);
    }
    std::vector<std::pair<QString, int>> rows;
    for (int glyph : FBulletGlyphs)
        rows.emplace_back(QString(), glyph);
    setRows(listBullets, rows);
}

// Works in two coordinate systems: the row background goes through the list canvas in list units
// at the item's place, and the glyph through the platform canvas in pixels, from the row's own
// origin.
void TParaDialog::drawBulletRow(base::TDibCanvas& canvas, int index, bool selected)
{
    controls::TQRTListModel& model = listBullets->Model();
    const controls::TQRTListItem* item = listBullets->GetListItem(index);
    if (!item)
        return;
    const QRectF row(0, 0, model.ItemWidth(), item->Height);
    const QRectF listRow = row.translated(item->x, item->y);
    // Selection takes precedence over the striping, which lays black at 20 percent over the even
    // rows.
    if (selected)
        canvas.FillRect(listRow, model.HighlightBarColor, 1);
    else if (index % 2 == 0)
        canvas.FillRect(listRow, 0, 0.2f);
    base::TCanvas* c = canvas.Canvas();
    // The index is checked against FBullets as well, because the rows and the vector are separate
    // and the list may ask for a row that has no path.
    if (!c || index < 0 || std::size_t(index) >= FBullets.size())
        return;
    const float s = canvas.ScaleFactor();
    const QPainterPath& glyph = FBullets[std::size_t(index)];
    const QRectF b = glyph.boundingRect();
    c->Fill.Color = 0xFFFFFFFFu;
    // The row is scaled to pixels and the glyph already is. For a row 120 wide at scale 2 and a
    // glyph 40 pixels wide, the offset is (240 - 40) / 2 = 100.
    c->FillPath(glyph.translated((row.width() * s - b.width()) / 2, (row.height() * s - b.height()) / 2), 1);
}

// ---- properties ----

std::uint8_t TParaDialog::Alignment() const
{
    // The same order as in SetAlignment and on the page; the index is the result. With no button
    // down the answer is 0, left.
    const base::TDexButton* buttons[] = {cmdLeft, cmdCenter, cmdRight, cmdJustify};
    for (std::uint8_t i = 0; i < 4; ++i)
        if (buttons[i]->IsPressed())
            return i;
    return 0;
}

// Values of 4 and above are ignored and leave the pressed button as it is. The method itself does
// not touch ptAlign, which cmdAlignClick stores.
void TParaDialog::SetAlignment(std::uint8_t align)
{
    base::TDexButton* buttons[] = {cmdLeft, cmdCenter, cmdRight, cmdJustify};
    if (align < 4)
        buttons[align]->SetIsPressed(true);
}

// Makes one page visible and hides the others. The tab is pressed here as well because the
// constructor switches pages without a click.
void TParaDialog::ShowPage(TPage page)
{
    FPage = page;
    for (int i = 0; i < kPageCount; ++i)
        Pages[std::size_t(i)]->SetVisible(i == page);
    PageButtons[std::size_t(page)]->SetIsPressed(true);
}

void TParaDialog::SetParaFormat(const TParaFormat& para)
{
    // Copied first, since the fill methods below read FPara and not the argument. The constructor
    // passes FPara itself, which makes this a harmless self-assignment.
    FPara = para;
    // The flag is set directly, not through a TQuiet, and ends as true whatever it was before.
    // Without it each SetValue would run its handler, which could correct or round the values just
    // loaded.
    FEnableUpdate = false;
    const TIndent& in = FPara.ptIndent;
    edLeft->SetValue(in.inLeft);
    edRight->SetValue(in.inRight);
    // The sign of inFirst holds the kind: 0 is none, above 0 a first line indent, below 0 a
    // hanging one. An inFirst of -0.25 presses "Hanging" and shows 0.25 in the box.
    base::TDexButton* special = in.inFirst == 0 ? cmdNone : in.inFirst > 0 ? cmdFirstLine : cmdHanging;
    special->SetIsPressed(true);
    showSpecial(in.inFirst != 0);
    edSpecAt->SetValue(std::abs(in.inFirst));

    edBefore->SetValue(FPara.ptBefore);
    edAfter->SetValue(FPara.ptAfter);
    Shading->SetColor(base::ColorToAlpha(FPara.ptShading));

    const std::uint16_t kind = std::uint16_t(FPara.ptLineSpacing & 0xFFFF);
    // A kind outside the known ones selects no row, and showLineAt hides the value box for it.
    // FPara keeps the stored number until the user picks a row.
    listLineSpacing->SetItemIndex(kind <= lsMultiple ? kind : -1);
    showLineAt(kind);
    // The stored value is shown in the range of its own kind.
    setLineAtRange(kind);
    edLineAt->SetValue(LineSpacingShown(FPara.ptLineSpacing));

    fillTabList();
    fillBorderPage();
    fillBulletPage();
    repaintPreviews();
    FEnableUpdate = true;
}

// ---- indents ----

void TParaDialog::showSpecial(bool visible)
{
    lbSpecAt->SetVisible(visible);
    edSpecAt->SetVisible(visible);
    lbSpecUnit->SetVisible(visible);
}

void TParaDialog::edLeftChange()
{
    if (!FEnableUpdate)
        return;
    // The corrections below call SetValue on the same box, which would enter this handler again
    // without the guard.
    TQuiet quiet(FEnableUpdate);
    TIndent& in = FPara.ptIndent;
    double v = edLeft->Value();
    if (v != in.inLeft) {
        if (v < 0) {
            v = 0;
            edLeft->SetValue(0);
        }
        // With a first line of -0.5, typing 0.2 first stores 0.2; as that is less than 0.5, the
        // left indent and the box are then raised to 0.5.
        in.inLeft = v;
        // A hanging first line cannot start left of the page edge.
        if (in.inFirst < 0 && in.inLeft < -in.inFirst) {
            in.inLeft = -in.inFirst;
            edLeft->SetValue(in.inLeft);
        }
    }
    repaintPreviews();
}

void TParaDialog::edRightChange()
{
    if (!FEnableUpdate)
        return;
    TQuiet quiet(FEnableUpdate);
    const double v = edRight->Value();
    // A negative value is refused and the box goes back to the last stored one, unlike the left
    // indent, which goes to 0.
    if (v >= 0)
        FPara.ptIndent.inRight = v;
    else
        edRight->SetValue(FPara.ptIndent.inRight);
    repaintPreviews();
}

// Removes the special indent and the bullet together. It sets controls without a guard of its own,
// so the caller must hold a TQuiet, as cmdSpecialClick and edSpecAtChange do.
void TParaDialog::applySpecialNone()
{
    cmdNone->SetIsPressed(true);
    showSpecial(false);
    FPara.ptIndent.inFirst = 0;
    FPara.ptBullet.blPresent = 0;
    cmdBulletRemove->SetEnabled(false);
    listBullets->SetItemIndex(-1);
}

// Runs for the three buttons and also from applyBulletIndentRule, so it presses the button itself
// and does not rely on a click having done so.
void TParaDialog::cmdSpecialClick(int kind)
{
    TQuiet quiet(FEnableUpdate);
    TIndent& in = FPara.ptIndent;
    switch (kind) {
    case 0:
        applySpecialNone();
        break;
    case 1:
        cmdFirstLine->SetIsPressed(true);
        showSpecial(true);
        edSpecAt->SetValue(0.3);
        in.inFirst = 0.3;
        // The bullet must stop being a hanging one here, otherwise the next bullet change would
        // make applyBulletIndentRule press "Hanging" again and undo this choice.
        FPara.ptBullet.blHanging = 0;
        switchHanging->SetIsChecked(false);
        break;
    default:
        cmdHanging->SetIsPressed(true);
        showSpecial(true);
        edSpecAt->SetValue(0.3);
        // The previous left indent is replaced, not added to: the text starts at 0.3 and the first
        // line at 0.3 - 0.3 = 0.
        in.inLeft = 0.3;
        edLeft->SetValue(0.3);
        in.inFirst = -0.3;
        break;
    }
    repaintPreviews();
}

void TParaDialog::edSpecAtChange()
{
    if (!FEnableUpdate)
        return;
    TQuiet quiet(FEnableUpdate);
    const double v = edSpecAt->Value();
    TIndent& in = FPara.ptIndent;
    // An amount of zero is the same as no special indent, so the page switches to "(none)", which
    // hides this box and drops the bullet.
    if (v == 0) {
        applySpecialNone();
    } else if (cmdFirstLine->IsPressed()) {
        in.inFirst = v;
    } else if (cmdHanging->IsPressed()) {
        // The box shows the amount and the record takes it as negative. With a left indent of 0.3,
        // entering 0.5 stores -0.5 and raises the left indent to 0.5, so the first line does not
        // start before 0; a larger left indent stays.
        in.inFirst = -v;
        in.inLeft = std::max(in.inLeft, v);
    }
    edLeft->SetValue(in.inLeft);
    repaintPreviews();
}

void TParaDialog::cmdAlignClick(std::uint8_t align)
{
    FPara.ptAlign = align;
    repaintPreviews();
}

// ---- spacing ----

void TParaDialog::edBeforeChange()
{
    if (!FEnableUpdate)
        return;
    // Clamped before the cast, since a value outside 16 bits would wrap around to an unrelated
    // one.
    FPara.ptBefore = std::uint16_t(std::clamp(RoundToInt(edBefore->Value()), 0, 0xFFFF));
    repaintPreviews();
}

void TParaDialog::edAfterChange()
{
    if (!FEnableUpdate)
        return;
    FPara.ptAfter = std::uint16_t(std::clamp(RoundToInt(edAfter->Value()), 0, 0xFFFF));
    repaintPreviews();
}

void TParaDialog::showLineAt(std::uint16_t kind)
{
    // Relies on the order of the kinds: the three that carry a value follow lsDouble and end with
    // lsMultiple. A new kind has to be placed with that in mind.
    const bool shown = kind > lsDouble && kind <= lsMultiple;
    lbLineAt->SetVisible(shown);
    edLineAt->SetVisible(shown);
    lbLineUnit->SetVisible(shown);
    lbLineUnit->SetText(kind == lsMultiple ? QStringLiteral("times") : QStringLiteral("points"));
    if (kind == lsAtLeast)
        lbLineAt->SetText(QStringLiteral("At least:"));
    else if (kind == lsExactly)
        lbLineAt->SetText(QStringLiteral("Exact:"));
    else if (kind == lsMultiple)
        lbLineAt->SetText(QStringLiteral("Multiply by:"));
}

// Call this before setting the value, so that the box judges the number by the limits of its new
// kind and not of the previous one.
void TParaDialog::setLineAtRange(std::uint16_t kind)
{
    if (kind == lsAtLeast || kind == lsExactly) {
        edLineAt->SetValueType(controls::TSpinValueType::Integer);
        edLineAt->SetMin(6);
        edLineAt->SetMax(72);
        edLineAt->Increment = 1;
    } else if (kind == lsMultiple) {
        edLineAt->SetValueType(controls::TSpinValueType::Float);
        // One decimal matches the storage, which keeps multiples in tenths; a second digit would
        // be lost in LineSpacingValue.
        edLineAt->SetDecimalDigits(1);
        edLineAt->SetMin(1);
        edLineAt->SetMax(10);
        edLineAt->Increment = 0.5;
    } else {
        edLineAt->SetValueType(controls::TSpinValueType::Integer);
        edLineAt->SetMin(0);
        edLineAt->SetMax(36);
        edLineAt->Increment = 1;
    }
}

void TParaDialog::listLineSpacingChange()
{
    if (!FEnableUpdate)
        return;
    const int i = listLineSpacing->ItemIndex();
    if (i < 0)
        return;
    const std::uint16_t kind = std::uint16_t(i);
    {
        // Keeps edLineAtChange from storing a half-finished state while range, value and labels
        // change. The block ends before the result is stored, once, below.
        TQuiet quiet(FEnableUpdate);
        setLineAtRange(kind);
        // A new kind starts with its own default: 12 points, 2 times, or 0 where no value applies.
        // Choosing "Multiple" thus stores 20 in the high half, read back as 2.
        edLineAt->SetValue(kind == lsAtLeast || kind == lsExactly ? 12 : kind == lsMultiple ? 2 : 0);
        showLineAt(kind);
    }
    // The value is read back from the box, so what is stored is what the box accepted.
    FPara.ptLineSpacing = LineSpacingValue(kind, edLineAt->Value());
    repaintPreviews();
}

void TParaDialog::edLineAtChange()
{
    if (!FEnableUpdate)
        return;
    const int i = listLineSpacing->ItemIndex();
    // Without a selected row there is no kind to combine the value with, and the stored spacing
    // stays as it is.
    if (i >= 0)
        FPara.ptLineSpacing = LineSpacingValue(std::uint16_t(i), edLineAt->Value());
    repaintPreviews();
}

// ---- shading ----

void TParaDialog::tableShadingClick()
{
    const controls::TAlphaColor c = tableShading->SelColor();
    // The swatch takes the colour with its alpha byte; the record takes the plain colour.
    Shading->SetColor(c);
    FPara.ptShading = base::AlphaToColor(c);
    repaintPreviews();
}

void TParaDialog::cmdMoreColorsClick()
{
    // The callback stores the editor's choice in both forms. It holds a pointer to this dialog, so
    // it must not run once the dialog is gone, and the cast relies on the sender being the colour
    // editor.
    controls::ShowColorEditor(
        Shading->Color(),
        [this](ui::TObject* sender) {
            const auto* editor = static_cast<controls::TColorEditor*>(sender);
            FPara.ptShading = editor->SelRGBColor();
            Shading->SetColor(editor->SelColor());
            repaintPreviews();
        },
        false);
}

// ---- tabs ----

void TParaDialog::fillTabList()
{
    // Positions are written with the user's own decimal sign, for example 1,50 or 1.50. The texts
    // are for display; selecting a row reads the position from FPara, not from the text.
    const QLocale locale = QLocale::system();
    std::vector<std::pair<QString, int>> rows;
    // Set stops lead the array, so row i is entry i.
    for (std::size_t i = 0; i < FPara.ptTabs.size() && !FPara.ptTabs[i].tbDefault; ++i)
        rows.emplace_back(locale.toString(FPara.ptTabs[i].tbPosition, 'f', 2), int(i));
    setRows(listTabs, rows);
}

// Loads the chosen stop into the input controls. Nothing is stored, but "Clear" depends on the
// position this puts into the box.
void TParaDialog::listTabsChange()
{
    const int i = listTabs->ItemIndex();
    if (i < 0 || std::size_t(i) >= FPara.ptTabs.size())
        return;
    const TTab& t = FPara.ptTabs[std::size_t(i)];
    {
        TQuiet quiet(FEnableUpdate);
        edTabPos->SetValue(t.tbPosition);
    }
    // A style or leader beyond the available boxes leaves the present choice standing instead of
    // indexing past the array.
    if (t.tbAlign < TabStyles.size())
        TabStyles[t.tbAlign]->SetIsChecked(true);
    if (t.tbLeader < TabLeadings.size())
        TabLeadings[t.tbLeader]->SetIsChecked(true);
}

namespace {
template <std::size_t N>
std::uint8_t checkedIndex(const std::array<controls::TDFCheckbox*, N>& boxes)
{
    for (std::size_t i = 0; i < N; ++i)
        if (boxes[i]->IsChecked())
            return std::uint8_t(i);
    // With no box checked the first choice applies: left, or no leader.
    return 0;
}
} // namespace

void TParaDialog::cmdTabSetClick()
{
    const double pos = edTabPos->Value();
    // A stop at 0 is not accepted, which also makes a second "Set" right after the first do
    // nothing, as the box is emptied to 0.
    if (pos > 0) {
        AddTabStop(FPara.ptTabs, checkedIndex(TabStyles), checkedIndex(TabLeadings), pos);
        fillTabList();
        TQuiet quiet(FEnableUpdate);
        edTabPos->SetValue(0);
    }
    edTabPos->Edit()->SetFocus();
}

void TParaDialog::cmdTabClearClick()
{
    if (listTabs->ItemIndex() >= 0) {
        // The stop is found by the position in the box, which listTabsChange took from the
        // selected row. The selection itself merely decides whether anything is deleted.
        DeleteTabStop(FPara.ptTabs, edTabPos->Value());
        fillTabList();
    }
    edTabPos->Edit()->SetFocus();
}

void TParaDialog::cmdTabClearAllClick()
{
    ResetTabStops(FPara.ptTabs);
    fillTabList();
    edTabPos->Edit()->SetFocus();
}

// ---- borders ----

base::TDexButton* TParaDialog::edgeToggle(int edge) const
{
    // Edges count from 1 here, while ptBorder.Edge counts from 0, hence the + 1 and - 1 at the
    // calls. A number outside 1 to 3 gives the bottom button.
    switch (edge) {
    case 1: return opLeft;
    case 2: return opTop;
    case 3: return opRight;
    default: return opBottom;
    }
}

// Row 0 is style 1. With no row selected the index is -1 and the result 0, which means no line.
int TParaDialog::selectedBorderStyle() const { return listBdStyles->ItemIndex() + 1; }

// In beStyle the low four bits are the line style and the box and shadow flags lie above them. An
// edge counts as present when its low bits are not 0, whatever its flags say.
void TParaDialog::fillBorderPage()
{
    const TBorder& b = FPara.ptBorder;
    bool shadow = false, box = false;
    const TBorderEdge* first = nullptr;
    for (int i = 0; i < 4; ++i) {
        const TBorderEdge& e = b.Edge(i);
        shadow = shadow || (e.beStyle & kBorderShadow);
        box = box || (e.beStyle & kBorderBox);
        const bool styled = (e.beStyle & 0x0F) != 0;
        edgeToggle(i + 1)->SetIsPressed(styled);
        if (styled && !first)
            first = &e;
    }
    cmdBorderShadow->SetIsPressed(shadow);
    // Shadow wins when both flags occur among the edges, so the two buttons are not down together.
    cmdBorderBox->SetIsPressed(!shadow && box);
    cmdBorderNone->SetIsPressed(!first);
    // The page has one set of style, colour and distance controls, and the first styled edge in
    // the order left, top, right, bottom supplies them. With no styled edge they keep what they
    // showed.
    if (first) {
        cbBorderColor->SetColor(base::ColorToAlpha(first->beColor));
        listBdStyles->SetItemIndex((first->beStyle & 0x0F) - 1);
        edBdDistance->SetValue(first->beSpace);
    }
    // Drops the picked edge, which may have belonged to the previous format, so the controls do
    // not write into an edge until the user picks one.
    PickBorderEdge(0);
}

void TParaDialog::edgesChanged()
{
    // "None" is down exactly when the four edge buttons are up.
    const bool any = opLeft->IsPressed() || opTop->IsPressed() || opRight->IsPressed() || opBottom->IsPressed();
    cmdBorderNone->SetIsPressed(!any);
    repaintPreviews();
}

void TParaDialog::opEdgeClick(int edge)
{
    TBorderEdge& e = FPara.ptBorder.Edge(edge - 1);
    if (edgeToggle(edge)->IsPressed()) {
        // With no style row selected the style would be 0, and the pressed edge would have no
        // line; style 1 is taken instead.
        const int style = std::max(selectedBorderStyle(), 1);
        // Replaces the line style and keeps the box or shadow flag in the upper bits. Releasing
        // the button, below, clears both.
        e.beStyle = std::uint8_t((e.beStyle & 0xF0) | style);
        e.beColor = base::AlphaToColor(cbBorderColor->Color());
        e.beSpace = edBdDistance->Value();
    } else {
        e.beStyle = 0;
    }
    edgesChanged();
}

void TParaDialog::cmdBorderNoneClick()
{
    // A click on a toggle that is already down releases it, so it is pressed again: "None" cannot
    // be switched off by clicking it.
    cmdBorderNone->SetIsPressed(true);
    for (base::TDexButton* b : {opLeft, opTop, opRight, opBottom, cmdBorderBox, cmdBorderShadow})
        b->SetIsPressed(false);
    for (int i = 0; i < 4; ++i)
        FPara.ptBorder.Edge(i).beStyle = 0;
    repaintPreviews();
}

// Handles both "Box" and "Shadow", with flag telling which. Pressing gives the four edges the flag
// and the current style, colour and distance; releasing takes the flag away and leaves the lines.
void TParaDialog::cmdBorderBoxClick(std::uint8_t flag)
{
    base::TDexButton* self = flag == kBorderBox ? cmdBorderBox : cmdBorderShadow;
    base::TDexButton* other = flag == kBorderBox ? cmdBorderShadow : cmdBorderBox;
    TBorder& b = FPara.ptBorder;
    if (self->IsPressed()) {
        other->SetIsPressed(false);
        // Makes sure there is a style from 1 up to apply, and shows it in the list. The guard
        // keeps this from also changing a picked edge through listBdStylesChange.
        if (listBdStyles->ItemIndex() < 0) {
            TQuiet quiet(FEnableUpdate);
            listBdStyles->SetItemIndex(0);
        }
        const int style = selectedBorderStyle();
        // The two-line styles 9 and 10 mirror each other: the right and bottom edges take the
        // other one so that the thick line stays on the same side of the box.
        const int leftTop = style;
        const int rightBottom = style == 9 ? 10 : style == 10 ? 9 : style;
        const std::uint32_t colour = base::AlphaToColor(cbBorderColor->Color());
        for (int i = 0; i < 4; ++i) {
            TBorderEdge& e = b.Edge(i);
            // Edges 0 and 1 are left and top, 2 and 3 right and bottom. With style 9 the first two
            // get 9 and the others 10.
            e.beStyle = std::uint8_t(flag | (i < 2 ? leftTop : rightBottom));
            e.beColor = colour;
            e.beSpace = edBdDistance->Value();
        }
    } else {
        for (int i = 0; i < 4; ++i)
            b.Edge(i).beStyle &= 0x0F;
    }
    for (base::TDexButton* t : {opLeft, opTop, opRight, opBottom})
        t->SetIsPressed(true);
    cmdBorderNone->SetIsPressed(false);
    repaintPreviews();
}

// Makes an edge, 1 to 4, the target of the style, colour and distance controls; 0 means no target.
// Values outside are clamped, so Edge is not asked for an index beyond 3.
void TParaDialog::PickBorderEdge(int edge)
{
    FBorderSelecting = std::uint8_t(std::clamp(edge, 0, 4));
    if (FBorderSelecting != 0) {
        const TBorderEdge& e = FPara.ptBorder.Edge(FBorderSelecting - 1);
        if ((e.beStyle & 0x0F) != 0) {
            // FBorderSelecting is already set here, so without the guard selecting the row would
            // make listBdStylesChange store the bare row number over the edge's style and lose its
            // box or shadow flag.
            TQuiet quiet(FEnableUpdate);
            listBdStyles->SetItemIndex((e.beStyle & 0x0F) - 1);
            edBdDistance->SetValue(e.beSpace);
            cbBorderColor->SetColor(base::ColorToAlpha(e.beColor));
        }
    }
    bdPreview->Repaint();
}

void TParaDialog::listBdStylesChange()
{
    // With no edge picked, the style, colour and distance controls write nothing; they then hold
    // the values the next click on an edge, "Box" or "Shadow" will use.
    if (!FEnableUpdate || FBorderSelecting == 0 || listBdStyles->ItemIndex() < 0)
        return;
    TBorderEdge& e = FPara.ptBorder.Edge(FBorderSelecting - 1);
    e.beStyle = std::uint8_t(selectedBorderStyle());
    edgeToggle(FBorderSelecting)->SetIsPressed(true);
    edgesChanged();
}

void TParaDialog::cbBorderColorChange()
{
    if (!FEnableUpdate || FBorderSelecting == 0)
        return;
    FPara.ptBorder.Edge(FBorderSelecting - 1).beColor = base::AlphaToColor(cbBorderColor->Color());
    repaintPreviews();
}

void TParaDialog::edBdDistanceChange()
{
    if (!FEnableUpdate || FBorderSelecting == 0)
        return;
    FPara.ptBorder.Edge(FBorderSelecting - 1).beSpace = edBdDistance->Value();
    repaintPreviews();
}

// ---- bullet ----

void TParaDialog::fillBulletPage()
{
    const TBullet& b = FPara.ptBullet;
    // A stored size of 0 is shown as 10, since the box starts at 8. The record keeps its 0 until
    // the user changes the box.
    edBulletSize->SetValue(b.blSize == 0 ? 10 : b.blSize);
    cbBulletColor->SetColor(base::ColorToAlpha(b.blColor));
    edBulletIndent->SetValue(b.blIndent);
    switchHanging->SetIsChecked(b.blHanging != 0);
    cmdBulletRemove->SetEnabled(b.blPresent != 0);
    listBullets->SetItemIndex(BulletRowOf(FBulletGlyphs, b));
}

// Brings the paragraph's indents in line with the bullet after a bullet field has changed, so
// callers store the new field first. Without a bullet the indents are left alone.
void TParaDialog::applyBulletIndentRule()
{
    TBullet& b = FPara.ptBullet;
    if (!b.blPresent)
        return;
    TIndent& in = FPara.ptIndent;
    // Skipped when "Hanging" is already down, because cmdSpecialClick would reset the user's
    // amount to 0.3. For a bullet indent of 0.5 the click sets the left indent to 0.3 and the
    // check below raises it to 0.5; in the other order 0.3 would remain.
    if (b.blHanging && !cmdHanging->IsPressed())
        cmdSpecialClick(2);
    // After the hanging indent so that the text never starts left of the bullet's indent.
    if (in.inLeft < b.blIndent)
        in.inLeft = b.blIndent;
    TQuiet quiet(FEnableUpdate);
    edLeft->SetValue(in.inLeft);
}

void TParaDialog::listBulletsChange()
{
    if (!FEnableUpdate)
        return;
    const int i = listBullets->ItemIndex();
    if (i < 0 || std::size_t(i) >= FBulletGlyphs.size())
        return;
    // The glyph's record number is stored, not the row, which is what BulletRowOf looks up when
    // the format is loaded again.
    FPara.ptBullet.blChar = std::uint8_t(std::clamp(FBulletGlyphs[std::size_t(i)], 0, 255));
    FPara.ptBullet.blPresent = 1;
    cmdBulletRemove->SetEnabled(true);
    applyBulletIndentRule();
    repaintPreviews();
}

void TParaDialog::edBulletSizeChange()
{
    if (!FEnableUpdate)
        return;
    FPara.ptBullet.blSize = std::int16_t(RoundToInt(edBulletSize->Value()));
    repaintPreviews();
}

void TParaDialog::cbBulletColorChange()
{
    if (!FEnableUpdate)
        return;
    FPara.ptBullet.blColor = base::AlphaToColor(cbBulletColor->Color());
    repaintPreviews();
}

void TParaDialog::edBulletIndentChange()
{
    if (!FEnableUpdate)
        return;
    FPara.ptBullet.blIndent = edBulletIndent->Value();
    applyBulletIndentRule();
    repaintPreviews();
}

void TParaDialog::switchHangingChange()
{
    if (!FEnableUpdate)
        return;
    // Switching this off does not undo a hanging indent already made; it just stops the bullet
    // from asking for one.
    FPara.ptBullet.blHanging = switchHanging->IsChecked() ? 1 : 0;
    applyBulletIndentRule();
    repaintPreviews();
}

void TParaDialog::cmdBulletRemoveClick()
{
    // Clears the presence flag alone. Glyph, size, colour and the paragraph's indents stay, so a
    // bullet chosen again gets its former look.
    FPara.ptBullet.blPresent = 0;
    cmdBulletRemove->SetEnabled(false);
    repaintPreviews();
}

// ---- closing ----

void TParaDialog::cmdOKClick()
{
    // The handler runs before the modal result is set, while the dialog and its controls still
    // hold the user's choices. An empty handler is allowed.
    if (OnEvent)
        OnEvent(this);
    SetModalResult(ui::mrOk);
}

// Nothing has to be undone: the edits were made in FPara, the dialog's own copy.
void TParaDialog::cmdCancelClick() { SetModalResult(ui::mrCancel); }

void TParaDialog::repaintPreviews()
{
    // Both previews must exist by the time a handler or SetParaFormat gets here, although one of
    // them sits on the border page.
    Preview->Repaint();
    bdPreview->Repaint();
}

// Runs the dialog from start to finish on the stack. Para is copied in and not written back by
// this function; the changes leave through OnApply, which receives the dialog as its sender when
// "OK" is pressed.
void ShowParaDialog(TParaFormat& Para, std::uint8_t& Align, ui::TNotifyEvent& OnApply)
{
    TParaDialog dialog;
    dialog.OnEvent = OnApply;
    dialog.SetParaFormat(Para);
    dialog.SetPrealignment(Align);
    // SetParaFormat does not press an alignment button, so the alignment is set separately.
    dialog.SetAlignment(Align);
    // Called with the dialog filled but not yet modal, the last point at which a caller can reach
    // it before ShowModal takes over.
    if (ShownHook())
        ShownHook()(&dialog);
    dialog.ShowModal();
}

// Replaces the previous hook; an empty function turns it off.
void SetParaDialogShownHook(std::function<void(TParaDialog*)> hook) { ShownHook() = std::move(hook); }

} // namespace lumora::editor
