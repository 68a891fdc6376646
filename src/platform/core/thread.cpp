#include "platform/core/thread.h"

#include "platform/core/component.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace lumora::ui {

bool IsMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Synchronize(std::function<void()> fn)
{
    if (!fn)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (IsMainThread()) {
        TDispatchGuard guard;
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [&fn] {
            TDispatchGuard guard;
            fn();
        },
        Qt::BlockingQueuedConnection);
}

void Queue(std::function<void()> fn)
{
    if (!fn)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [fn = std::move(fn)] {
            TDispatchGuard guard;
            fn();
        },
        Qt::QueuedConnection);
}

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace lumora::ui
