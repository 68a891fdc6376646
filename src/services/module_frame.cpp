/*
 * Gives hosted module frames their starting geometry and neutral hooks: a subclass that overrides
 * nothing can be closed at once, asks for no scrolling and leaves the handled flag of a shortcut
 * as it came.
 */
#include "services/module_frame.h"

namespace lumora::services {

QString UnavailableModuleText()
{
    return QStringLiteral("Phần này chưa có trong phiên bản này.");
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

// Only the value is kept and nothing is laid out again.
void TLMChildFrm::SetOrientation(TScreenOrientation value)
{
    FOrientation = value;
}

void TLMChildFrm::ActiveChanged(bool) {}

} // namespace lumora::services
