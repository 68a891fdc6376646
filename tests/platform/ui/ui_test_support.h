#pragma once
// Helpers of the control-tree tests: driving the event loop with a deadline and sending
// Qt input events to a form's host widget.

#include "platform/ui/form.h"
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lumora::ui::test {

// Driving the event loop (support/event_loop.h).
using lumora::test::RunFor;
using lumora::test::WaitUntil;

inline void SendMouse(TForm& form, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, pos, form.Host()->mapToGlobal(pos), button, buttons, mods);
    QCoreApplication::sendEvent(form.Host(), &e);
}

// Press and release of the left button at `pos` (form coordinates).
inline void ClickAt(TForm& form, QPointF pos)
{
    SendMouse(form, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

} // namespace lumora::ui::test
