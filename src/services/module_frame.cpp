#include "services/module_frame.h"

#include "controls/fx_label.h"

namespace lumora::services {

QString UnavailableModuleText()
{
    return QStringLiteral("Phần này chưa có trong phiên bản này.");
}

lumora::controls::TFxLabel* NewUnavailableLabel(lumora::ui::TComponent* owner, lumora::ui::TControl* parent)
{
    auto* label = new lumora::controls::TFxLabel(owner);
    label->SetParent(parent);
    label->SetAlign(lumora::ui::TAlignLayout::Client);
    lumora::base::TCanvasFont font;
    font.Size = 18;
    label->SetFont(font);
    label->SetFontColor(0xFFFFFF);
    label->SetTextAlign(lumora::controls::TTextAlign::Center);
    label->SetVertTextAlign(lumora::controls::TTextAlign::Center);
    label->SetText(UnavailableModuleText());
    return label;
}

TLMChildFrm::TLMChildFrm(lumora::ui::TComponent* owner) : TFrame(owner)
{
    SetSize(768, 600);
    SetClipChildren(true);
    FOrientation = TScreenOrientation::Landscape;
    SetAlign(lumora::ui::TAlignLayout::Client);
}

void TLMChildFrm::FontChanged(std::int32_t) {}

void TLMChildFrm::GetTips(QStringList&) {}

bool TLMChildFrm::QueryClose()
{
    return true;
}

void TLMChildFrm::ShortcutKey(std::uint16_t, lumora::ui::TShiftState, bool&) {}

bool TLMChildFrm::KeyboardShown(const QRectF&, float& needScrollHeight)
{
    needScrollHeight = 0;
    return false;
}

void TLMChildFrm::KeyboardHidden() {}

void TLMChildFrm::SetOrientation(TScreenOrientation value)
{
    FOrientation = value;
}

void TLMChildFrm::ActiveChanged(bool) {}

} // namespace lumora::services
