/*
 * Builds a module frame whose content is one label saying the module is unavailable.
 */
#include "shell/main/standins.h"

namespace lumora::shell {

TLMUnavailableFrm::TLMUnavailableFrm(lumora::ui::TComponent* owner, const QString& title) : services::TLMChildFrm(owner)
{
    Title = title;
    lbMessage = services::NewUnavailableLabel(this, this);
}

} // namespace lumora::shell
