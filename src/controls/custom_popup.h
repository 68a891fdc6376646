#pragma once
// TCustomPopup: the pop-up the drop-down controls open their lists in. It opens inside the
// form of its placement target, as that form's topmost control, below the target (above it
// when there is no room below), kept inside the form; so it always draws with the same
// canvas and quality as the form it belongs to. Its children are the pop-up's content.
//
// Main thread only.

#include "platform/ui/control.h"

namespace lumora::controls {

class TCustomPopup : public ui::TControl {
public:
    explicit TCustomPopup(ui::TComponent* owner = nullptr);
    ~TCustomPopup() override;

    ui::TControl* PlacementTarget() const { return FTarget.Get(); }
    void SetPlacementTarget(ui::TControl* target) { FTarget = target; }
    bool IsOpen() const { return FOpen; }
    // Opens below the target in the target's form; nothing without a target on a form.
    void Popup();
    void ClosePopup();

    ui::TNotifyEvent OnPopup;
    ui::TNotifyEvent OnClosePopup;

    void Paint(QPainter& canvas) override;

private:
    ui::TWeakRef<ui::TControl> FTarget;
    bool FOpen = false;
};

} // namespace lumora::controls
