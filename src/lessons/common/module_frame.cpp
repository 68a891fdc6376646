/*
 * Switches a module frame from one page to the next in two steps joined by a timer. The first step
 * drops the old page and leaves the wanted index in the timer's tag; the tick builds the new page
 * from that index and starts the fade-in. The timer's enabled state is what marks a switch as
 * waiting, and the end of the fade-in gives the page its input. CreatePage and SetupPage must be
 * set before the tick to have a part in it.
 */
#include "lessons/common/module_frame.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"

namespace lumora::lessons {

using ui::TAlignLayout;

base::TAdvPanel* MakeLoadingPanel(ui::TControl* frame, controls::TFxLabel** label)
{
    auto* panel = new base::TAdvPanel(frame);
    panel->SetParent(frame);
    panel->SetSize(220, 56);
    panel->SetAlign(TAlignLayout::Center);
    base::TPanelFill fill;
    fill.Color = 0xFF3093B2u;
    panel->SetFill(fill);
    base::TPanelStroke stroke;
    stroke.Color = 0xFFFFFFFFu;
    stroke.Thickness = 2;
    panel->SetStroke(stroke);
    panel->SetVisible(false);
    auto* text = new controls::TFxLabel(panel);
    text->SetParent(panel);
    text->SetAlign(TAlignLayout::Client);
    // The text covers the whole panel, so without this it would take the mouse hits itself.
    text->SetHitTest(false);
    base::TCanvasFont font;
    font.Size = 16;
    font.Style = base::fsBold;
    text->SetFont(font);
    text->SetFontColor(0xFFFFFF);
    text->SetTextAlign(controls::TTextAlign::Center);
    text->SetVertTextAlign(controls::TTextAlign::Center);
    text->SetText(QStringLiteral("Loading . . ."));
    if (label)
        *label = text;
    return panel;
}

TLMPageHost::TLMPageHost(ui::TComponent* owner, ui::TControl* frame) : TComponent(owner)
{
    mainContent = new ui::TLayout(frame);
    mainContent->SetParent(frame);
    mainContent->SetAlign(TAlignLayout::Client);

    aniAppear = new ui::TFloatAnimation(mainContent);
    aniAppear->SetStartValue(0);
    aniAppear->SetStopValue(1);
    aniAppear->SetDelay(kAppearDelay);
    aniAppear->SetDuration(kAppearDuration);
    aniAppear->Setter = [this](float v) { mainContent->SetOpacity(v); };
    aniAppear->Getter = [this] { return mainContent->Opacity(); };
    aniAppear->OnFinish = [this](ui::TObject* sender) { aniAppearFinish(sender); };

    panLoading = MakeLoadingPanel(frame, &lbLoading);

    Waiting = new ui::TTimer(this);
    Waiting->SetEnabled(false);
    Waiting->SetInterval(kWaitingInterval);
    Waiting->OnTimer = [this](ui::TObject* sender) { WaitingTimer(sender); };
}

ui::TControl* TLMPageHost::CurrentPage() const
{
    return FCurrentPage.Get();
}

int TLMPageHost::PendingIndex() const
{
    // The tag keeps its index after the tick, so only an enabled timer makes it a pending one.
    return Waiting->Enabled() ? int(Waiting->Tag) : -1;
}

void TLMPageHost::FreeCurrentPage()
{
    ui::TControl* page = FCurrentPage.Get();
    FCurrentPage.Reset();
    // Forgotten before the fade-in is stopped, so its end enables nothing; hidden at once in
    // case the free waits for a running handler.
    aniAppear->StopAtCurrent();
    // Null on the first switch, or when the page was already freed elsewhere.
    if (page) {
        page->SetVisible(false);
        page->Free();
    }
}

void TLMPageHost::BeginSwitch(int index)
{
    FreeCurrentPage();
    mainContent->SetOpacity(kDimmedOpacity);
    panLoading->SetVisible(true);
    panLoading->BringToFront();
    // A further switch before the tick overwrites the index, so only the last page asked for is
    // built.
    Waiting->Tag = index;
    Waiting->SetEnabled(true);
}

void TLMPageHost::WaitingTimer(ui::TObject*)
{
    // A late tick after the switch was made (or one with no switch asked for) makes nothing:
    // one page for each switch.
    if (!Waiting->Enabled())
        return;
    // Turned off before the page is made, so the timer fires once for each switch and
    // PendingIndex() is already -1 inside CreatePage.
    Waiting->SetEnabled(false);
    const int index = int(Waiting->Tag);
    ui::TControl* page = CreatePage ? CreatePage(index) : nullptr;
    if (page) {
        FCurrentPage = page;
        // Set before the page is parented: otherwise it would show at the dimmed 0.2 during the
        // fade-in's delay.
        mainContent->SetOpacity(0);
        page->SetParent(mainContent);
        page->SetAlign(TAlignLayout::Client);
        page->SetVisible(true);
        page->SetEnabled(false);
        if (SetupPage)
            SetupPage(page);
        aniAppear->Start();
    } else {
        // Without a page no fade-in runs, so the dimming is undone here.
        mainContent->SetOpacity(1);
    }
    panLoading->SetVisible(false);
    // Set last, and even when no page was made: CreatePage and SetupPage still see the previous
    // index in CurrentIndex().
    FCurrentIndex = index;
}

void TLMPageHost::aniAppearFinish(ui::TObject*)
{
    // The weak reference is empty when the page went away during the fade-in; there is then
    // nothing to enable.
    if (ui::TControl* page = FCurrentPage.Get())
        page->SetEnabled(true);
}

} // namespace lumora::lessons
