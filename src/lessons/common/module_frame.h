#pragma once
// TLMPageHost: what the study modules that show one page at a time share. A module frame
// makes one host over itself and asks it for page switches; the host owns the parts of the
// switch:
//   - mainContent, the layout the page is shown in (the frame aligns it, for example to fill
//     what its tool column leaves), with the fade-in aniAppear on its opacity (0 to 1, after
//     a delay of 1.0 s, in 0.2 s);
//   - panLoading, the "Loading . . ." panel centred over the frame;
//   - Waiting, a one-shot 100 ms timer whose tag carries the index of the page to make.
//
// A switch (BeginSwitch) dims the content to 0.2, frees the page shown, shows the loading
// panel and starts the timer, so the panel and the dimmed content are drawn before the new
// page is built. The tick (WaitingTimer) makes the page through CreatePage, parents it to
// mainContent filling it, shows it disabled, hands it to SetupPage once and starts the
// fade-in; the fade-in's end enables it, so a page takes no input while it appears. A switch
// during the fade-in frees that page and stops the fade-in first; its end then enables
// nothing. At most one page is alive at any time.
//
// Pages are freed with Free(), so a switch asked for from inside a handler of the old page
// frees it after the handler returned. The host never owns the pages: their owner is whoever
// CreatePage gives them to (the module frame), so they go with it; the host only keeps a weak
// reference. The layout and the panel belong to frame as well (frame owns them), the timer
// to the host.
//
// Main thread only.

#include "platform/core/component.h"

#include <functional>

namespace lumora::ui {
class TControl;
class TFloatAnimation;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::lessons {

// The "Loading . . ." panel of a module frame: centred over frame, hidden, the label (given
// through label when asked for) white on blue with a white border. The frame owns both.
base::TAdvPanel* MakeLoadingPanel(ui::TControl* frame, controls::TFxLabel** label = nullptr);

class TLMPageHost : public ui::TComponent {
public:
    static constexpr int kWaitingInterval = 100;
    static constexpr float kAppearDelay = 1.0f;
    static constexpr float kAppearDuration = 0.2f;
    static constexpr float kDimmedOpacity = 0.2f;

    // Makes mainContent, its fade-in, the loading panel (hidden) and the timer (off), the
    // layout and the panel as children of frame, the panel in front.
    TLMPageHost(ui::TComponent* owner, ui::TControl* frame);

    ui::TLayout* mainContent = nullptr;
    ui::TFloatAnimation* aniAppear = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    controls::TFxLabel* lbLoading = nullptr;
    ui::TTimer* Waiting = nullptr;

    // Makes the page of an index (its owner is the caller's choice); null makes no page.
    std::function<ui::TControl*(int index)> CreatePage;
    // Runs once on each new page after it is parented and before it fades in.
    std::function<void(ui::TControl* page)> SetupPage;

    // The page shown (null before the first tick, between a switch and its tick, and after
    // the page was freed from elsewhere) and the index it was made for (-1 before the first).
    ui::TControl* CurrentPage() const;
    int CurrentIndex() const { return FCurrentIndex; }
    // The index waiting for the timer, -1 when none is.
    int PendingIndex() const;

    void BeginSwitch(int index);
    // The timer's tick (the timer calls it; tests may too); nothing when no switch waits.
    void WaitingTimer(ui::TObject* sender);
    void aniAppearFinish(ui::TObject* sender);

private:
    void FreeCurrentPage();

    ui::TWeakRef<ui::TControl> FCurrentPage;
    int FCurrentIndex = -1;
};

} // namespace lumora::lessons
