#include "shell/main/standins.h"

namespace lumora::shell {

TLMUnavailableFrm::TLMUnavailableFrm(lumora::ui::TComponent* owner, const QString& title) : services::TLMChildFrm(owner)
{
    Title = title;
    lbMessage = services::NewUnavailableLabel(this, this);
}

TListeningManager& ListeningManager()
{
    static TListeningManager manager;
    return manager;
}

} // namespace lumora::shell
