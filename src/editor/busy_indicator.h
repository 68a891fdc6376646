#pragma once
// TAniIndicator: the small spinning wheel a control shows while it is busy (the editing
// control while a document loads). Twelve spokes, the leading one darkest, turned one step
// on each tick of its timer while Enabled; hidden it costs nothing.
//
// Main thread only.
#include "platform/ui/control.h"

namespace lumora::ui {
class TTimer;
}

namespace lumora::editor {

class TAniIndicator : public ui::TControl {
public:
    static constexpr int kSpokes = 12;
    static constexpr int kStepMs = 80;

    explicit TAniIndicator(ui::TComponent* owner = nullptr);

    // Turning (the timer runs) while enabled and visible.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on);
    // The leading spoke, 0 .. kSpokes - 1.
    int Step() const { return FStep; }
    void StepOnce();

    void Paint(QPainter& canvas) override;

private:
    ui::TTimer* FTimer = nullptr; // owned through the component tree
    bool FEnabled = false;
    int FStep = 0;
};

} // namespace lumora::editor
