#pragma once
// Driving the event loop from a test: until a condition holds (with a deadline), or for a
// while. QtCore only: queued calls, timers and hand-overs from worker threads run inside.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace lumora::test {

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop for `ms` milliseconds.
inline void RunFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Frees the objects whose deletion was deferred to the event loop (frames the main form let
// go of), then runs what their going queued.
inline void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace lumora::test
