#pragma once
// What the view tests share: letting queued calls run, and typing into a form's edit.
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/event_loop.h"

#include <QString>

#include <functional>

namespace lumora::dictionaries::test {

// Lets queued calls run until the condition holds or 10 s pass.
inline bool SpinUntil(const std::function<bool()>& done) { return lumora::test::WaitUntil(done, 10000); }

// Lets queued calls run for a while.
inline void SpinFor(int ms) { lumora::test::RunFor(ms); }

// Focuses the control, types the text as key presses and presses Enter.
inline void TypeAndEnter(ui::TForm& form, ui::TControl* edit, const QString& text)
{
    edit->SetFocus();
    for (const QChar c : text) form.HandleKeyDown(0, c, {});
    form.HandleKeyDown(ui::vkReturn, QChar(0), {});
}

} // namespace lumora::dictionaries::test
