#include "lessons/speaking/page_parts.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"

namespace lumora::lessons {

controls::TFxLabel* MakePageLabel(ui::TComponent* owner, ui::TControl* parent, float size, bool bold,
                                  base::TColor color, const QString& text)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    base::TCanvasFont font;
    font.Size = size;
    if (bold)
        font.Style = base::fsBold;
    label->SetFont(font);
    label->SetFontColor(color);
    label->SetWordWrap(true);
    label->SetHitTest(false);
    label->SetText(text);
    return label;
}

base::TDexButton* MakePageButton(ui::TComponent* owner, ui::TControl* parent, const QString& text)
{
    auto* button = new base::TDexButton(owner);
    button->SetParent(parent);
    button->SetText(text);
    button->SetOutline(false);
    button->SetFill(true);
    button->SetXRadius(6);
    button->SetYRadius(6);
    button->Colors().SetBackColor(0x2D6A4F);
    button->Colors().SetTextNormal(0xFFFFFF);
    button->Colors().SetTextHot(0xFFFFFF);
    return button;
}

ui::TLayout* MakePageLayout(ui::TComponent* owner, ui::TControl* parent, bool visible)
{
    auto* layout = new ui::TLayout(owner);
    layout->SetParent(parent);
    layout->SetVisible(visible);
    return layout;
}

ui::TTimer* MakePageTimer(ui::TComponent* owner, int ms, std::function<void()> tick)
{
    auto* timer = new ui::TTimer(owner);
    timer->SetEnabled(false);
    timer->SetInterval(ms);
    timer->OnTimer = [tick = std::move(tick)](ui::TObject*) { tick(); };
    return timer;
}

} // namespace lumora::lessons
