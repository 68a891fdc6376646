#pragma once
// Driving the editor's dialogs in tests: clicks and typing through the form's own event
// routing, running a dialog's show routine with actions done once it is modal, and the
// character formats the format dialogs' tests open on.
#include "editor/dialogs/font_dialog.h"
#include "editor/dialogs/object_dialog.h"
#include "platform/ui/form.h"
#include "platform/core/keys.h"

#include <QTimer>

#include <functional>

namespace lumora::editor::test {

inline void Click(ui::TForm& form, ui::TControl* control)
{
    const QPointF p = control->AbsoluteRect().center();
    form.HandleMouseMove(0, p);
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
}

// Focuses control with a click, goes to the end of its text, then types text one
// character at a time.
inline void Type(ui::TForm& form, ui::TControl* control, const QString& text)
{
    Click(form, control);
    form.HandleKeyDown(ui::vkEnd, QChar(), 0);
    for (const QChar c : text)
        form.HandleKeyDown(0, c, 0);
}

// Runs show() (a Show...Dialog call) with act done on the dialog once it runs modally.
template <class Dialog>
ui::TModalResult RunDialog(const std::function<ui::TModalResult()>& show, const std::function<void(Dialog&)>& act)
{
    SetObjectDialogShownHook([act](ui::TForm* form) {
        QTimer::singleShot(0, [form, act] { act(*static_cast<Dialog*>(form)); });
    });
    const ui::TModalResult result = show();
    SetObjectDialogShownHook({});
    return result;
}

// face at height points in color, every other field as a plain format has it.
inline TCharFormat Face(const char* face, int height, std::uint32_t color = 0)
{
    TCharFormat f = PlainCharFormat(QString::fromLatin1(face));
    f.ftHeight = std::int16_t(height);
    f.ftColor = color;
    return f;
}

} // namespace lumora::editor::test
