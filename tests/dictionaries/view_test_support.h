#pragma once
// What the view tests share: letting queued calls run, and typing into a form's edit.
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

namespace lumora::dictionaries::test {

// Lets queued calls run until the condition holds or 10 s pass.
template <class F> bool SpinUntil(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Lets queued calls run for a while.
inline void SpinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Focuses the control, types the text as key presses and presses Enter.
inline void TypeAndEnter(ui::TForm& form, ui::TControl* edit, const QString& text)
{
    edit->SetFocus();
    for (const QChar c : text) form.HandleKeyDown(0, c, {});
    form.HandleKeyDown(ui::vkReturn, QChar(0), {});
}

} // namespace lumora::dictionaries::test
