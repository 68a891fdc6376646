#pragma once
// TAnimateButton: a button drawn as one picture of an image list that it steps through on
// a timer: one frame range while at rest (StateNormal) and another while pressed
// (StatePressed), each with its own interval and loop style. The dictionary and vocabulary
// screens use it as a small finding button and as a waiting indicator, started and stopped
// from code.
//
// Loop styles: Return goes back and forth between the two ends (an end frame is not shown
// twice), Cycle runs from the first frame to the last and starts again, Once runs to the
// last frame, stops there and raises OnAnimationEnd.
//
// Timing: each timer tick advances by as many frames as the time really elapsed since the
// last shown frame allows (at least one), so late ticks change nothing the user sees;
// Step() is one frame, for tests and for the tick.
//
// Main thread only. Nothing throws.

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/dex_image.h"
#include "platform/ui/control.h"
#include "platform/core/timer.h"

#include <cstdint>
#include <functional>

namespace lumora::controls {

enum class TAnimateButtonSpriteStyle { abssReturn, abssCycle, abssOnce };

struct TAnimateButtonAnimateInfo {
    std::uint16_t startFrame = 0;
    std::uint16_t endFrame = 0;
    std::uint16_t interval = 30;
    TAnimateButtonSpriteStyle loopStyle = TAnimateButtonSpriteStyle::abssReturn;
};

class TAnimateButton : public ui::TControl {
public:
    // Monotonic milliseconds; a null clock uses the program's steady clock.
    using Clock = std::function<std::int64_t()>;

    explicit TAnimateButton(ui::TComponent* AOwner = nullptr, Clock clock = {});

    TAnimateButtonAnimateInfo StateNormal;
    TAnimateButtonAnimateInfo StatePressed;

    // Not owned; a freed list is forgotten. With a picture of some size the button takes
    // that size.
    base::TDEXImage* Image() const { return FImage.Get(); }
    void SetImage(base::TDEXImage* image);
    int FrameIndex() const { return FCurrentFrame; }
    // Kept within the pictures; nothing without pictures.
    void SetFrameIndex(int v);

    void Animate(int AFrom, int ATo, int AInterval, TAnimateButtonSpriteStyle AStyle);
    void StartAnimation();
    void StopAnimation();
    bool Animating() const { return FTimer->Enabled(); }
    ui::TTimer* Timer() const { return FTimer; }
    // One animation step.
    void Step();
    // The timer's tick: the steps the elapsed time allows.
    void Tick();

    ui::TNotifyEvent OnAnimationEnd;

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

private:
    int pictureCount() const;
    void animateWith(const TAnimateButtonAnimateInfo& info);
    std::int64_t now() const;

    ui::TWeakRef<base::TDEXImage> FImage;
    TAnimateButtonSpriteStyle FSpriteStyle = TAnimateButtonSpriteStyle::abssCycle;
    ui::TTimer* FTimer = nullptr;
    int FFrameFrom = 0, FFrameTo = 0;
    int FCurrentFrame = 0;
    int FIncreasement = 1;
    bool FLeftDown = false;
    Clock FClock;
    std::int64_t FLastStep = 0; // when the shown frame was last advanced
    base::TDibCanvas FCanvas;
};

} // namespace lumora::controls
