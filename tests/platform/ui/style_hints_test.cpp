// The style's answers handed to the layers below the control tree.
#include "platform/ui/style_hints.h"

#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

namespace lumora::ui {
namespace {

TEST(StartValues, ScrollBarsShowThemselvesAsTheStyleSays)
{
    // The style's transient scroll bars; the test's style has none. The test main hands the
    // answer over as the program's main does.
    const bool transient = QApplication::style()->styleHint(QStyle::SH_ScrollBar_Transient) != 0;
    EXPECT_EQ(os::ScrollBarsAutoShowing(), transient);
    EXPECT_FALSE(os::ScrollBarsAutoShowing());
    // Handing over again restores the style's answer whatever was set meanwhile.
    os::SetScrollBarsAutoShowing(!transient);
    ApplyStyleHints();
    EXPECT_EQ(os::ScrollBarsAutoShowing(), transient);
}

} // namespace
} // namespace lumora::ui
