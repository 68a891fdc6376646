#include "platform/ui/style_hints.h"

#include "platform/os/os.h"

#include <QApplication>
#include <QStyle>

namespace lumora::ui {

void ApplyStyleHints()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Scroll bars that show themselves only while scrolling are the style's transient ones.
    os::SetScrollBarsAutoShowing(QApplication::style()->styleHint(QStyle::SH_ScrollBar_Transient) != 0);
}

} // namespace lumora::ui
