#include "platform/core/timer.h"

#include <QTimer>

#include <algorithm>

namespace lumora::ui {

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>())
{
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
    Update();
}

TTimer::~TTimer()
{
    BeforeDestruction();
    timer_->stop();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(int milliseconds)
{
    milliseconds = std::max(0, milliseconds);
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    Update();
}

void TTimer::Update()
{
    // Changing the interval or re-enabling starts a new full interval.
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

void TTimer::Tick()
{
    if (!enabled_ || IsDestroying())
        return;
    TDispatchGuard guard;
    if (OnTimer)
        OnTimer(this);
}

} // namespace lumora::ui
