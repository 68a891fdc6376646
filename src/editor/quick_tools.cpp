/*
 * Lays out two faces of tool squares in one frame, with one face visible at a time, and turns a
 * click into a task number for the owner. The constructor builds both faces from tag tables and
 * starts with the normal one. A square's Tag then drives the rest: painting takes it as the glyph
 * index, clicking as the task. ShowNormal and ShowSelected swap the faces and fit the frame to the
 * new one, while SetToolPosition moves only the selected face's callout.
 */
#include "editor/quick_tools.h"

#include "base/core/general_types.h"
#include "base/draw/canvas_painter.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/dex_image.h"
#include "editor/model/public_resources.h"
#include "platform/ui/callout_panel.h"
#include "platform/ui/layout.h"
#include "platform/os/os.h"


namespace lumora::editor {

namespace {

// Five squares across take 220: from x 16 they end at 236 of the normal face's 239, from 3 at 223
// of the other's 227.
constexpr float kSquare = 44;
constexpr float kCalloutWidth = 23;
constexpr float kCalloutLength = 11;
constexpr std::array<int, 10> kNormalTags = {13, 15, 2, 3, 5, 14, 24, 25, 26, 27};
constexpr std::array<int, 10> kSelectedTags = {12, 13, 2, 3, 5, 14, 24, 25, 26, 27};
constexpr int kClearTag = 14;

} // namespace

TFEQuickToolFrm::TFEQuickToolFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
    SetSize(240, 108);
    auto callout = [this](float w, float h, ui::TCalloutPosition side) {
        auto* panel = new ui::TCalloutPanel(this);
        panel->SetParent(this);
        panel->SetBounds(0, 0, w, h);
        panel->SetCalloutPosition(side);
        panel->SetCalloutWidth(kCalloutWidth);
        panel->SetCalloutLength(kCalloutLength);
        // The colours are set from this callback, so a style applied again gets them again.
        panel->OnApplyStyleLookup = [this](ui::TObject* s) { ToolNormalApplyStyleLookup(s); };
        return panel;
    };
    ToolNormal = callout(239, 96, ui::TCalloutPosition::Left);
    ToolNormal->SetPadding(ui::TBounds(kCalloutLength, 0, 0, 0));
    ToolSelected = callout(227, 109, ui::TCalloutPosition::Bottom);
    ToolSelected->SetPadding(ui::TBounds(0, 0, 0, kCalloutLength));
    ToolSelected->SetVisible(false);
    Layout1 = new ui::TLayout(this);
    Layout1->SetParent(ToolSelected);
    Layout1->SetAlign(ui::TAlignLayout::Client);

    // Index 7 on the normal face is column 2 of the second row: x is 16 + 2 * 44 = 104, y is 47
    // and the tag is 25.
    auto squares = [this](ui::TControl* parent, float left, const std::array<int, 10>& tags,
                          std::array<base::TAdvPanel*, 10>& out) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            auto* square = new base::TAdvPanel(this);
            square->SetParent(parent);
            square->SetBounds(left + float(i % 5) * kSquare, i < 5 ? 3 : 47, kSquare, kSquare);
            square->Tag = tags[i];
            square->OnPaint = [this](ui::TObject* s, QPainter& c, const QRectF& r) { Rectangle1Paint(s, c, r); };
            square->OnClick = [this](ui::TObject* s) { Rectangle1Click(s); };
            out[i] = square;
        }
    };
    // The normal face's squares are placed on the panel itself, from its left edge (the
    // callout's length lies inside the first 16 units).
    squares(ToolNormal, 16, kNormalTags, NormalSquares);
    squares(Layout1, 3, kSelectedTags, SelectedSquares);
}

void TFEQuickToolFrm::ShowNormal()
{
    ToolSelected->SetVisible(false);
    ToolNormal->SetVisible(true);
    SetSize(ToolNormal->Width(), ToolNormal->Height());
}

void TFEQuickToolFrm::ShowSelected()
{
    ToolNormal->SetVisible(false);
    ToolSelected->SetVisible(true);
    SetSize(ToolSelected->Width(), ToolSelected->Height());
}

void TFEQuickToolFrm::SetToolPosition(bool top)
{
    // With the callout on top the squares' layout starts 11 lower, so the first row's y of 3
    // becomes 14 on the panel.
    ToolSelected->SetCalloutPosition(top ? ui::TCalloutPosition::Top : ui::TCalloutPosition::Bottom);
    // The squares stay in the body: the padding follows the callout to its edge.
    ToolSelected->SetPadding(top ? ui::TBounds(0, kCalloutLength, 0, 0) : ui::TBounds(0, 0, 0, kCalloutLength));
}

bool TFEQuickToolFrm::SelectedShown() const { return ToolSelected->Visible(); }

// A list given to SetTools is borrowed and read again at each paint, so it must outlive its use
// here; null goes back to the shared one.
const base::TDEXImage* TFEQuickToolFrm::Tools() const { return FTools ? FTools : &PublicResources().dexTools; }

void TFEQuickToolFrm::ToolNormalApplyStyleLookup(ui::TObject* sender)
{
    if (auto* panel = dynamic_cast<ui::TCalloutPanel*>(sender)) {
        panel->SetFill(QColor::fromRgba(0xFF485364u));
        panel->SetStroke(Qt::transparent);
    }
}

void TFEQuickToolFrm::Rectangle1Paint(ui::TObject* sender, QPainter& canvas, const QRectF& rect)
{
    const auto* square = dynamic_cast<ui::TControl*>(sender);
    const base::TDEXImage* tools = Tools();
    if (!square || !tools || tools->IsEmpty())
        return;
    // The glyph is drawn at the screen's density into a bitmap of the square.
    const float s = os::ScreenScale();
    const int w = base::RoundToInt(rect.width() * s);
    const int h = base::RoundToInt(rect.height() * s);
    if (w <= 0 || h <= 0)
        return;
    QImage face = base::MakeBitmap(w, h);
    {
        // The inner block ends the canvas before face is drawn, so no painter is still open on the
        // image.
        base::TPainterCanvas c(&face, base::TCanvasQuality::HighQuality);
        tools->Draw(&c, 0, 0, int(square->Tag), 1, s);
    }
    canvas.drawImage(rect, face);
}

void TFEQuickToolFrm::Rectangle1Click(ui::TObject* sender)
{
    const auto* square = dynamic_cast<ui::TControl*>(sender);
    if (!square || !FOnTask)
        return;
    int task = int(square->Tag);
    // Both faces have a square with tag 14; the visible face alone decides between 14 and 144.
    if (task == kClearTag && ToolNormal->Visible())
        task = kQuickTaskClearDocument;
    FOnTask(this, task);
}

} // namespace lumora::editor
