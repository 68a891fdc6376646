#pragma once
// What the format dialogs' tests share: a click through a form and character formats.
#include "editor/dialogs/font_dialog.h"

#include "platform/ui/form.h"

namespace lumora::editor::test {

// A left click at the middle of c, delivered by the form as the platform would.
inline void Click(ui::TForm& form, ui::TControl* c)
{
    const QPointF p = c->AbsoluteRect().center();
    form.HandleMouseMove(0, p);
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    form.HandleMouseUp(ui::TMouseButton::Left, 0, p);
}

inline TCharFormat Face(const char* face, int height, std::uint32_t color = 0)
{
    TCharFormat f = PlainCharFormat(QString::fromLatin1(face));
    f.ftHeight = std::int16_t(height);
    f.ftColor = color;
    return f;
}

} // namespace lumora::editor::test
