#pragma once
// TFrame: a reusable part of a form built in code (a module's screen, say): a container
// control of 320 x 240 that owns the components created with it as owner. Like TLayout it
// paints nothing of its own and is not hit by the mouse itself.
//
// A frame freed from inside one of its own event handlers must be freed with Free() or
// Release(), which wait until the handler returned.

#include "platform/ui/control.h"

namespace lumora::ui {

class TFrame : public TControl {
public:
    explicit TFrame(TComponent* owner = nullptr) : TControl(owner)
    {
        SetHitTest(false);
        SetSize(320, 240);
    }
};

} // namespace lumora::ui
