#pragma once
// TLayout: an invisible container that only places its children (no painting, and by
// default not hit by the mouse itself).

#include "platform/ui/control.h"

namespace lumora::ui {

class TLayout : public TControl {
public:
    explicit TLayout(TComponent* owner = nullptr) : TControl(owner) { SetHitTest(false); }
};

} // namespace lumora::ui
