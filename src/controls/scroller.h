#pragma once
// TScroller: a self-painting scroll area. The owner gives the size of its data in lines and
// columns (SetDataInfo) and paints the content in OnPaintContent, with the painter shifted
// by the scroll origin so that it draws in data units; the scroller keeps two thin bars, a
// border, panning with the pointer, swipe inertia and wheel scrolling.
//
// The origin counts lines (vertically, LineHeight units each) and columns (horizontally,
// ColumnWidth units each). A range is the largest origin of its axis: SetDataInfo makes it
// the data size less the lines (columns) one page shows, so the last page ends on the last
// line. The bars are indicators: their value is the origin + 1, and the owner moves the
// origin through HScrollTo, VScrollTo or the origin setters.
//
// Inertia advances by the 40 ms steps that actually passed on the clock, so a late timer
// tick changes nothing the user sees. Main thread only.

#include "base/core/general_types.h"
#include "platform/ui/control.h"
#include "platform/core/timer.h"

#include <cstdint>
#include <functional>

namespace lumora::base {
class TGestureRecognizer;
}

namespace lumora::controls {

// A thin display-only bar: Max, Value (1..Max) and its thumb.
class TScrollerBar : public ui::TControl {
public:
    TScrollerBar(ui::TComponent* owner, bool vertical);
    bool Vertical() const { return vertical_; }
    float Max() const { return max_; }
    void SetMax(float max);
    float Value() const { return value_; }
    void SetValue(float value);
    base::TAlphaColor Color = 0x7F808080u;
    void Paint(QPainter& canvas) override;

private:
    bool vertical_;
    float max_ = 0;
    float value_ = 0;
};

// Scroll actions of HScrollTo and VScrollTo.
enum TScrollAction : int { saNone = 0, saPageBack = 2, saPageForward = 3, saPosition = 5 };

class TScroller : public ui::TControl {
public:
    using TScrollEvent = std::function<void(ui::TObject* sender, int action, int pos)>;
    using TContentPaintEvent = std::function<void(ui::TObject* sender, QPainter& canvas)>;
    // Milliseconds on a monotonic clock.
    using Clock = std::function<std::int64_t()>;
    static constexpr int kSwipeInterval = 40;

    explicit TScroller(ui::TComponent* owner = nullptr);
    ~TScroller() override;

    int BorderSize() const { return FBorderSize; }
    void SetBorderSize(int value); // negative becomes 0
    base::TAlphaColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(base::TAlphaColor value);
    base::TAlphaColor HighlightColor = 0;
    int ScrollSize() const { return FScrollSize; }
    void SetScrollSize(int value); // below 10 becomes 10
    int LineHeight() const { return FLineHeight; }
    void SetLineHeight(int value); // below 1 becomes 1
    int ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(int value); // below 1 becomes 1: pages and ranges divide by it
    int LeftSide() const { return FLeftSide; }
    void SetLeftSide(int value);
    bool EnablePanning = false;
    bool KeysNeeded = false;
    int WheelSize = 8;

    void SetDataInfo(int width, int height);
    int VScrollRange() const;
    void SetVScrollRange(int value);
    int HScrollRange() const;
    void SetHScrollRange(int value);
    int VScrollPos() const;
    void SetVScrollPos(int value);
    int HScrollPos() const;
    void SetHScrollPos(int value);
    QRectF ClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    float OriginX() const { return FOriginX; }
    void SetOriginX(float value);
    float OriginY() const { return FOriginY; }
    void SetOriginY(float value);
    QPoint OriginPoint() const;
    bool Swiping() const { return FSwiping; }
    TScrollerBar* VScroll() const { return FVScroll; }
    TScrollerBar* HScroll() const { return FHScroll; }

    virtual void HScrollTo(int action, int pos);
    virtual void VScrollTo(int action, int pos);
    virtual void ResetScroll();
    virtual void LayoutScrollBars();

    // Starts inertia as a release with this velocity (units per second) would.
    void StartSwipeX(double velocity);
    void StartSwipeY(double velocity);
    void StopSwiping();
    // The timer's handler: runs the inertia steps due by the clock.
    void SwipeTick();

    // Tests drive time and gestures; the defaults are the program's.
    void SetClock(Clock clock);
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer);
    ui::TTimer* SwipeTimer() const { return FTimer; }

    ui::TNotifyEvent OnPan;
    TScrollEvent OnVScroll;
    TScrollEvent OnHScroll;
    TContentPaintEvent OnPaintContent;
    ui::TNotifyEvent OnOriginChanged;

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void Resize() override;

private:
    bool CanPan() const;
    void SetBarsOpacity(float opacity);
    void SetRange(TScrollerBar* bar, int value);
    void ScrollTo(bool vertical, int action, int pos);
    void MoveOrigin(bool vertical, float value);
    void ResizeHandling();
    void SwipeStep();
    base::TGestureRecognizer& Recognizer() const;
    std::int64_t Now() const;

    int FBorderSize = 1;
    base::TAlphaColor FBorderColor = 0xFF000000u;
    int FScrollSize = 16;
    float FOriginX = 0, FOriginY = 0;
    int FDataWidth = 0, FDataHeight = 0;
    int FLineHeight = 1;
    int FColumnWidth = 1;
    int FLeftSide = 0;
    float Fx0 = 0, Fy0 = 0;
    float Fx = 0, Fy = 0;
    bool FLeftDown = false;
    bool FPanning = false;
    double FSwipeDistance = 0;
    int FSwipeDirection = 0;
    int FSwipeOrientation = 0;
    bool FSwiping = false;
    std::int64_t FSwipeClock = 0;
    ui::TCursor FDefCursor = ui::TCursor::Default;
    ui::TTimer* FTimer = nullptr;
    TScrollerBar* FVScroll = nullptr;
    TScrollerBar* FHScroll = nullptr;
    Clock FClock;
    base::TGestureRecognizer* FRecognizer = nullptr;
    bool FInResize = false;
};

} // namespace lumora::controls
