/*
 * Draws a ruler and lets the mouse edit the indents and tab stops held in FIndent and FTabs. Three
 * child handles stand for the indents: HandleTrack previews a drag, HandleDrop stores it and
 * reports through OnIndentChange. Tab marks are painted rather than being controls, so the ruler's
 * own mouse methods find, move, add and remove them and report through OnTabChange. MouseDown
 * picks the stop in FSelTab, MouseMove needs it, and MouseUp ends the gesture and clears it. The
 * setters redraw from new values without raising either event.
 */
#include "editor/ruler.h"

#include "base/core/general_types.h"
#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "controls/selection_control.h"
#include "editor/dialogs/canvas_face.h"
#include "editor/model/public_resources.h"
#include "editor/model/tab_stops.h"
#include "platform/os/os.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

constexpr float kIndicatorWidth = 48;
// Stops closer than this to a neighbour would be hard to tell apart and to grab.
constexpr double kTabGap = 0.2;
// Sizes the markers take when the interface pack lacks their pictures.
constexpr float kHandleWidth = 11, kHandleHeight = 8, kTabMarkWidth = 9;

// Stops at 0.5, 1.0, 1.5 inches and so on; index 3 gives 2.0.
TTabStops initialTabs()
{
    TTabStops t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = TTab{0.5 * double(i + 1), 0, 0, 1};
    return t;
}

controls::TSelectionControl* makeHandle(TRuler* ruler, int frame)
{
    auto* h = new controls::TSelectionControl(ruler);
    h->SetParent(ruler);
    h->SetCanResize(false);
    h->Constraint = controls::TSelectionControl::TSelectionConstrain::Horizontal;
    h->UseCustomBounds = true;
    h->SetPicture(&PublicResources().dexIndents);
    h->SetFrameIndex(frame);
    if (h->Width() <= 0 || h->Height() <= 0)
        h->SetSize(kHandleWidth, kHandleHeight);
    return h;
}

} // namespace

TRuler::TRuler(ui::TComponent* owner) : ui::TControl(owner), FTabs(initialTabs())
{
    SetSize(100, 40);
    SetHitTest(true);
    // A stop dragged off the ruler still gets its release (which removes it).
    SetAutoCapture(true);
    FStroke.Color = 0xFF000000u;
    FStroke.Thickness = 1;

    FLeftControl = makeHandle(this, 0);
    FFirstControl = makeHandle(this, 1);
    FRightControl = makeHandle(this, 2);
    const std::pair<controls::TSelectionControl*, THandle> handles[] = {
        {FLeftControl, THandle::Left}, {FFirstControl, THandle::First}, {FRightControl, THandle::Right}};
    for (const auto& handle : handles) {
        const THandle which = handle.second;
        handle.first->OnTrack = [this, which](ui::TObject*) { HandleTrack(which); };
        handle.first->OnChange = [this, which](ui::TObject*) { HandleDrop(which); };
    }

    FIndicator = new ui::TRectangle(this);
    FIndicator->SetParent(this);
    FIndicator->SetBounds(0, 6, kIndicatorWidth, 28);
    FIndicator->SetFill(QColor::fromRgba(0xFF606060u));
    FIndicator->SetStrokeThickness(0);
    FIndicator->SetRadius(3, 3);
    FIndicator->SetHitTest(false);
    FIndicator->SetVisible(false);
    FCurrent = new ui::TLabel(FIndicator);
    FCurrent->SetParent(FIndicator);
    FCurrent->SetAlign(ui::TAlignLayout::Client);
    FCurrent->SetFont(ui::TFontSpec{os::mapFontFamily(QStringLiteral("Arial")), 13, ui::fsBold});
    FCurrent->SetFontColor(QColor::fromRgba(0xFFF5F5F5u));
    FCurrent->SetTextAlign(ui::TTextAlign::Center);
    FCurrent->SetHitTest(false);
    FCurrent->SetText(QStringLiteral("10.00\""));
    Redraw();
}

TRuler::~TRuler() = default;

base::TGestureRecognizer& TRuler::Gesture() const
{
    return FGesture ? *FGesture : base::SharedGestureRecognizer();
}

void TRuler::SetIndent(const TIndent& indent)
{
    if (indent == FIndent)
        return;
    FIndent = indent;
    Redraw();
}

void TRuler::SetTabs(const TTabStops& tabs)
{
    if (tabs == FTabs)
        return;
    FTabs = tabs;
    Redraw();
}

// The stored space is the argument plus 5, and the comparison uses that stored form: 20 is kept as
// 25, and passing 20 again does nothing.
void TRuler::SetLeftSpacing(int v)
{
    if (v + 5 == FLeftSpace)
        return;
    FLeftSpace = v + 5;
    Redraw();
}

void TRuler::Redraw()
{
    PlaceHandles();
    SetHandleBounds();
    Repaint();
}

void TRuler::Resize()
{
    ui::TControl::Resize();
    // The constructor sets a size before the handles exist, and Redraw would reach for them.
    if (FLeftControl)
        Redraw();
}

// ---- drawing ----

void TRuler::DrawScale(base::TCanvas& c) const
{
    const double w = Width(), h = Height();
    c.Fill.Color = 0xFFF1F1F1u;
    c.FillRect(QRectF(0, 0, w, h), 1);
    c.Fill.Color = 0xFFE8E8E8u;
    c.FillRect(QRectF(0, 0, FLeftSpace, h), 1);
    c.FillRect(QRectF(w - kRightMargin, 0, kRightMargin, h), 1);

    c.Stroke = FStroke;
    c.DrawLine(QPointF(FLeftSpace + 0.5, 0), QPointF(FLeftSpace + 0.5, h), 0.4f);
    c.DrawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5), 0.4f);

    // Ticks every tenth of an inch (every half centimetre), the half inches longer.
    const double step = FUnit == 0 ? kPitch * 0.1 : kPitch * 0.19685;
    // Each position is rounded from the full product rather than summed, so rounding errors do not
    // pile up; the half unit centres a one-unit line on a pixel.
    for (int i = 1;; ++i) {
        const double x = FLeftSpace + base::RoundToInt(step * i) + 0.5;
        if (x > w)
            break;
        // In inches, ticks 5, 10, 15 and so on are 12 high and the rest 6; in centimetres all are
        // 12.
        const double len = FUnit != 0 || i % 5 == 0 ? 12 : 6;
        c.DrawLine(QPointF(x, h), QPointF(x, h - len), 0.3f);
    }

    QFont font(os::mapFontFamily(QStringLiteral("Arial")));
    font.setPointSizeF(10);
    const double unit = FUnit == 0 ? kPitch : kPitch * 0.3937;
    for (int n = 1;; ++n) {
        const double x = FLeftSpace + unit * n;
        if (x > w)
            break;
        c.FillTextInRect(QRectF(x - 20, 10, 40, 16), QString::number(n), font, base::ColorToAlpha(0x797777), 1,
                         Qt::AlignHCenter | Qt::AlignTop);
    }
}

float TRuler::TabMarkWidth() const
{
    const float w = float(PublicResources().dexTabs.Width());
    return w > 0 ? w : kTabMarkWidth;
}

void TRuler::PaintRuler(base::TCanvas& c) const
{
    DrawScale(c);
    if (!FUseTabs)
        return;
    // Stops flagged tbDefault get no mark here and are passed over by TabAt, so they cannot be
    // grabbed.
    const float w = TabMarkWidth();
    for (const TTab& t : FTabs)
        if (!t.tbDefault)
            PublicResources().dexTabs.Draw(&c, float(PositionX(t.tbPosition)) - w / 2, 0, t.tbAlign);
}

void TRuler::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    PaintCanvasFace(canvas, LocalRect(), [this](base::TCanvas& c) { PaintRuler(c); });
}

// ---- handles ----

void TRuler::PlaceHandles()
{
    if (!FShowIndent)
        return;
    const float lw = FLeftControl->Width(), fw = FFirstControl->Width(), rw = FRightControl->Width();
    const float bottom = Height() - FLeftControl->Height() - 1;
    FLeftControl->SetPosition(float(PositionX(FIndent.inLeft)) - lw / 2, bottom);
    // The first-line indent counts from the left one: inLeft 1.0 with inFirst -0.5 puts this
    // handle at 0.5.
    FFirstControl->SetPosition(float(PositionX(FIndent.inLeft + FIndent.inFirst)) - fw / 2, 1);
    FRightControl->SetPosition(float(Width() - kRightMargin - kPitch * FIndent.inRight) - rw / 2,
                               Height() - FRightControl->Height() - 1);
}

void TRuler::SetHandleBounds()
{
    const double w = Width(), h = Height();
    const double rw = FRightControl->Width();
    // A narrow ruler cannot keep the whole gap: the range then shrinks to the handle itself
    // rather than turning inside out.
    auto range = [h](double left, double right, double handle) {
        // With left 20, right 15 and a handle 11 wide the range becomes 20 to 31, which leaves the
        // handle no room to move.
        return QRectF(QPointF(left, 0), QPointF(std::max(right, left + handle), h));
    };
    // The left and first-line handles must stop kMinimumGap short of the right handle's left edge,
    // so this limit depends on inRight and is worked out afresh after a drop.
    const double leftLimit = (w - kRightMargin - kPitch * FIndent.inRight - rw / 2) - kMinimumGap;
    FLeftControl->CustomBounds = range(FLeftSpace - FLeftControl->Width() / 2, leftLimit, FLeftControl->Width());
    FFirstControl->CustomBounds = range(FLeftSpace - FFirstControl->Width() / 2, leftLimit, FFirstControl->Width());
    // The right handle may come no nearer to the left indent than the gap, but the range still
    // includes its place for an inRight of 0.
    const double rightFrom = PositionX(FIndent.inLeft) + kMinimumGap;
    FRightControl->CustomBounds = range(std::min(rightFrom, w - kRightMargin - rw / 2), w - kRightMargin + rw / 2, rw);
}

// Turns positions back into inches, undoing PlaceHandles: left and right are read at the handle's
// centre, the first line as the distance between two left edges, which holds while those handles
// are equally wide.
double TRuler::HandleValue(THandle handle) const
{
    switch (handle) {
    case THandle::Left:
        return (FLeftControl->Position().x() + FLeftControl->Width() / 2 - FLeftSpace) / kPitch;
    case THandle::First:
        return (FFirstControl->Position().x() - FLeftControl->Position().x()) / kPitch;
    case THandle::Right:
    default:
        return (Width() - kRightMargin - (FRightControl->Position().x() + FRightControl->Width() / 2)) / kPitch;
    }
}

void TRuler::ShowIndicator(double value, float x)
{
    FCurrent->SetText(QString::asprintf("%.2f\"", value));
    // Beside the marker, on the side with room: left of it unless it is near the left end.
    const float left = x > 50 ? x - kIndicatorWidth : x + FLeftControl->Width();
    // With a marker at x 100 the read-out starts at 52; at 30, with a handle 11 wide, it starts at
    // 41.
    FIndicator->SetPosition(left, 6);
    FIndicator->SetVisible(true);
    FIndicator->BringToFront();
}

void TRuler::HandleTrack(THandle handle)
{
    // FIndent stays untouched during the drag, so the offset added below is the one from before it
    // and repeated tracking does not accumulate.
    const double v = HandleValue(handle);
    controls::TSelectionControl* moved = handle == THandle::Left ? FLeftControl
        : handle == THandle::First                               ? FFirstControl
                                                                 : FRightControl;
    if (handle == THandle::Left)
        // The first line keeps its offset from the left indent.
        FFirstControl->SetPosition(float(PositionX(v + FIndent.inFirst)) - FFirstControl->Width() / 2,
                                   FFirstControl->Position().y());
    ShowIndicator(v, moved->Position().x());
}

void TRuler::HandleDrop(THandle handle)
{
    // Stored in single precision, as the handles' positions are.
    const double v = double(float(HandleValue(handle)));
    switch (handle) {
    case THandle::Left: FIndent.inLeft = v; break;
    case THandle::First: FIndent.inFirst = v; break;
    case THandle::Right: FIndent.inRight = v; break;
    }
    FIndicator->SetVisible(false);
    // Dropping the left or first-line handle places the handles again from the stored values; the
    // limits follow, since they depend on the indents just changed. The event comes last so that
    // its handler sees the finished state.
    if (handle != THandle::Right)
        PlaceHandles();
    SetHandleBounds();
    Repaint();
    if (OnIndentChange)
        OnIndentChange(this);
}

// ---- tab stops ----

int TRuler::TabAt(float x) const
{
    // Only x counts and both edges belong to the mark; where marks overlap, the lower index wins.
    const float w = TabMarkWidth();
    for (std::size_t i = 0; i < FTabs.size(); ++i) {
        if (FTabs[i].tbDefault)
            continue;
        const double left = PositionX(FTabs[i].tbPosition) - w / 2;
        if (left <= x && x <= left + w)
            return int(i);
    }
    return -1;
}

void TRuler::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    // Kept until the release, where it stops the second click of a double click from adding a
    // stop.
    FDoubleClicked = (shift & ui::ssDouble) != 0;
    if (FDoubleClicked) {
        const int i = TabAt(x);
        if (i >= 0) {
            TTab& t = FTabs[std::size_t(i)];
            t.tbAlign = std::uint8_t((t.tbAlign + 1) % 5);
            Repaint();
            if (OnTabChange)
                OnTabChange(this);
        }
        return;
    }
    Gesture().MouseDown(x, y);
    FSelTab = TabAt(x);
    if (FSelTab >= 0) {
        const float left = float(PositionX(FTabs[std::size_t(FSelTab)].tbPosition)) - TabMarkWidth() / 2;
        // Where in the mark it was gripped, so that it does not jump under the pointer on the
        // first move.
        FDeltaTab = x - left;
        ShowIndicator(FTabs[std::size_t(FSelTab)].tbPosition, left);
    }
}

void TRuler::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (shift & ui::ssLeft)
        Gesture().MouseMove(x, y);
    if (FSelTab < 0)
        return;
    const std::size_t i = std::size_t(FSelTab);
    // Pointer less grip is the mark's left edge, and half a width more its centre: x 120, mark
    // width 9, grip 3 and left space 25 give 96.5 units, then divided by kPitch.
    double f = (x + TabMarkWidth() / 2 - FLeftSpace - FDeltaTab) / kPitch;
    f = std::max(f, FIndent.inLeft);
    f = std::min(f, (Width() - kRightMargin - FLeftSpace) / double(kPitch));
    // Between stops at 1.0 and 2.0 only values strictly between 1.2 and 1.8 are taken; otherwise
    // the stop keeps its last accepted place. A pointer that jumps to 2.5 is refused too, so the
    // stop cannot change places with that neighbour.
    const bool nextClear = i + 1 >= FTabs.size() || FTabs[i + 1].tbDefault || FTabs[i + 1].tbPosition - f > kTabGap;
    const bool prevClear = i == 0 || f - FTabs[i - 1].tbPosition > kTabGap;
    if (nextClear && prevClear)
        FTabs[i].tbPosition = f;
    Repaint();
    const float left = float(PositionX(FTabs[i].tbPosition)) - TabMarkWidth() / 2;
    ShowIndicator(FTabs[i].tbPosition, left);
}

void TRuler::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    if (!FDoubleClicked) {
        base::TGestureRecognizer& g = Gesture();
        g.MouseUp(x, y);
        const double at = (x - FLeftSpace) / double(kPitch);
        // A stop left of position 0 (on the margin band) would lie outside the page.
        if (g.JustTapped() && TabAt(x) < 0 && at > 0) {
            AddTabStop(FTabs, 0, 0, at);
            Repaint();
            if (OnTabChange)
                OnTabChange(this);
        }
    }
    if (FSelTab >= 0) {
        const TTab& t = FTabs[std::size_t(FSelTab)];
        const double left = PositionX(t.tbPosition) - TabMarkWidth() / 2;
        // The release must fall on the mark where it now stands, sideways as well: if a limit or a
        // neighbour held the mark back while the pointer went on past its edge, the stop is
        // removed too.
        const bool onMark = x >= left && x <= left + TabMarkWidth() && y >= 0 && y <= Height();
        // Dragged off the ruler: the stop goes.
        if (!onMark)
            DeleteTabStop(FTabs, t.tbPosition);
        Repaint();
        // Raised for a plain click on a mark too, so handlers must accept unchanged stops.
        if (OnTabChange)
            OnTabChange(this);
    }
    FSelTab = -1;
    FDoubleClicked = false;
    FIndicator->SetVisible(false);
}

} // namespace lumora::editor
