#include "shell/main/standins.h"

#include "controls/fx_label.h"

namespace lumora::shell {

using lumora::controls::TFxLabel;
using lumora::controls::TTextAlign;

TLMUnavailableFrm::TLMUnavailableFrm(lumora::ui::TComponent* owner, const QString& title) : services::TLMChildFrm(owner)
{
    Title = title;
    lbMessage = new TFxLabel(this);
    lbMessage->SetParent(this);
    lbMessage->SetAlign(lumora::ui::TAlignLayout::Client);
    lumora::base::TCanvasFont font;
    font.Size = 18;
    lbMessage->SetFont(font);
    lbMessage->SetFontColor(0xFFFFFF);
    lbMessage->SetTextAlign(TTextAlign::Center);
    lbMessage->SetVertTextAlign(TTextAlign::Center);
    lbMessage->SetText(services::UnavailableModuleText());
}

TListeningManager& ListeningManager()
{
    static TListeningManager manager;
    return manager;
}

} // namespace lumora::shell
