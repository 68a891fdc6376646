#pragma once
// TTimer: calls OnTimer every Interval milliseconds on the main thread while Enabled.
// Ticks are dispatches (component.h). A timer whose handler runs long skips the ticks it
// missed rather than queueing them; motion driven by a timer should advance by the time
// that really passed (QElapsedTimer), not by counting ticks.

#include "platform/core/component.h"

#include <memory>

class QTimer;

namespace lumora::ui {

class TTimer : public TComponent {
public:
    // Enabled, 1000 ms. Create on the main thread.
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Milliseconds between ticks; 0 stops the timer.
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);

    TNotifyEvent OnTimer;

private:
    void Update();
    void Tick();

    std::unique_ptr<QTimer> timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};

} // namespace lumora::ui
