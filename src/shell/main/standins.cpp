#include "shell/main/standins.h"

#include "controls/fx_label.h"

namespace lumora::shell {

using lumora::controls::TFxLabel;
using lumora::controls::TTextAlign;

QString UnavailableModuleText()
{
    return QStringLiteral("Phần này chưa có trong phiên bản này.");
}

TLMUnavailableFrm::TLMUnavailableFrm(lumora::ui::TComponent* owner, const QString& title) : TLMChildFrm(owner)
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
    lbMessage->SetText(UnavailableModuleText());
}

TLMReferenceFrm::TLMReferenceFrm(lumora::ui::TComponent* owner) : TFrame(owner)
{
    lbTitle = new TFxLabel(this);
    lbTitle->SetParent(this);
    lbTitle->SetAlign(lumora::ui::TAlignLayout::Top);
    lbTitle->SetHeight(44);
    lumora::base::TCanvasFont font;
    font.Size = 16;
    font.Style = lumora::base::fsBold;
    lbTitle->SetFont(font);
    lbTitle->SetFontColor(0x5F4830);
    lbTitle->SetTextAlign(TTextAlign::Center);
    lbTitle->SetVertTextAlign(TTextAlign::Center);
    lbTitle->SetText(QStringLiteral("Từ điển Anh - Việt"));

    lbMessage = new TFxLabel(this);
    lbMessage->SetParent(this);
    lbMessage->SetAlign(lumora::ui::TAlignLayout::Client);
    lbMessage->SetMargins(lumora::ui::TBounds(16, 8, 16, 8));
    lumora::base::TCanvasFont text;
    text.Size = 14;
    lbMessage->SetFont(text);
    lbMessage->SetFontColor(0x404040);
    lbMessage->SetWordWrap(true);
    lbMessage->SetTextAlign(TTextAlign::Center);
    lbMessage->SetText(QStringLiteral("Từ điển chưa có trong phiên bản này."));
}

TListeningManager& ListeningManager()
{
    static TListeningManager manager;
    return manager;
}

} // namespace lumora::shell
