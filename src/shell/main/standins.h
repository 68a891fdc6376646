#pragma once
// Stand-ins for the parts of the window whose subsystems are not built yet: a module frame
// that says in one Vietnamese line that its module is not available in this version. It keeps
// the window whole and is replaced by its module later.
//
// Main thread only.

#include "services/module_frame.h"

#include <QString>

namespace lumora::controls {
class TFxLabel;
}

namespace lumora::shell {

// The frame of a task whose module is not part of this version: it shows
// services::UnavailableModuleText().
class TLMUnavailableFrm : public services::TLMChildFrm {
public:
    TLMUnavailableFrm(lumora::ui::TComponent* owner, const QString& title);
    lumora::controls::TFxLabel* lbMessage = nullptr;
};

} // namespace lumora::shell
