/*
 * Wraps the creation of labels, buttons, layouts and timers, fixing the shared settings and taking
 * the varying ones as arguments; no state is kept between calls.
 */
#include "lessons/speaking/page_parts.h"

#include "lessons/common/page_controls.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"

namespace lumora::lessons {

controls::TFxLabel* MakePageLabel(ui::TComponent* owner, ui::TControl* parent, float size, bool bold,
                                  base::TColor color, const QString& text)
{
    return MakeLabel(owner, parent, PageFont(size, bold), color, true, text);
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
    // Alignment None leaves position and size to the caller, which has to set both.
    ui::TLayout* layout = MakeLayout(owner, parent, ui::TAlignLayout::None);
    layout->SetVisible(visible);
    return layout;
}

ui::TTimer* MakePageTimer(ui::TComponent* owner, int ms, std::function<void()> tick)
{
    auto* timer = new ui::TTimer(owner);
    // Disabled before the interval is set, so the timer cannot tick until the caller enables it.
    // tick must not be empty: calling an empty std::function throws std::bad_function_call.
    timer->SetEnabled(false);
    timer->SetInterval(ms);
    timer->OnTimer = [tick = std::move(tick)](ui::TObject*) { tick(); };
    return timer;
}

} // namespace lumora::lessons
