#pragma once
// Stand-ins for the parts of the window whose subsystems are not built yet: a module frame
// that says in one Vietnamese line that its module is not available in this version and the
// listening-course manager with no course installed. Each keeps the window whole and is
// replaced by its module later.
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

// Installed listening courses: none in this version.
struct TLMListeningInfo {
    QString lisName;
    QString lisFolder;
    QString lisCommand;
};

class TListeningManager {
public:
    int GetCount() const { return 0; }
    QString GetListeningNames(int) const { return {}; }
    const TLMListeningInfo* GetListenings(int) const { return nullptr; }
};

TListeningManager& ListeningManager();

} // namespace lumora::shell
