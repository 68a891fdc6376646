// The platform extensions: font families, text metrics and the guarded opening.

#include "controls/platform_extensions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

TEST(PlatformExtensions, FontFamiliesAreAppended)
{
    QStringList list{QStringLiteral("already there")};
    PlatformExtensions().GetSystemFonts(list);
    // Stops the test if no family was added: once would then be 0 and the doubling check below
    // would pass with nothing appended.
    ASSERT_GT(list.size(), 1);
    EXPECT_EQ(list.first(), QStringLiteral("already there"));
    // Leaves out the entry put in beforehand. With 40 families the list holds 41, once is 40, and
    // the second call must bring it to 81.
    const qsizetype once = list.size() - 1;
    PlatformExtensions().GetSystemFonts(list);
    EXPECT_EQ(list.size(), 1 + 2 * once); // twice: each family twice
    EXPECT_TRUE(list.contains(QStringLiteral("DejaVu Sans")));
    QStringList fixed{QStringLiteral("x")};
    // Unlike GetSystemFonts, this call must leave the list exactly as it was passed in.
    PlatformExtensions().GetFixFonts(fixed);
    EXPECT_EQ(fixed, QStringList{QStringLiteral("x")});
}

TEST(PlatformExtensions, TextMetrics)
{
    TTextMetrics m;
    base::TCanvasFont font;
    font.Family = QStringLiteral("DejaVu Sans");
    font.Size = 12;
    PlatformExtensions().GetTextMetrics(QStringLiteral("Xin chào"), font, m);
    EXPECT_EQ(m.TextRect.topLeft(), QPointF(0, 0));
    EXPECT_GT(m.TextRect.width(), 20);
    EXPECT_GT(m.Ascent, m.CapHeight);
    EXPECT_GT(m.CapHeight, m.XHeight);
    EXPECT_GT(m.Descent, 0);
    TTextMetrics bold;
    // Family, size and text stay the same, so only the bold style can account for the greater
    // width.
    font.Style = base::fsBold;
    PlatformExtensions().GetTextMetrics(QStringLiteral("Xin chào"), font, bold);
    EXPECT_GT(bold.TextRect.width(), m.TextRect.width());
    // An empty text leaves the values alone.
    TTextMetrics untouched;
    // A marker value that shows whether the call wrote to the struct.
    untouched.Ascent = 99;
    PlatformExtensions().GetTextMetrics(QString(), font, untouched);
    EXPECT_EQ(untouched.Ascent, 99);
}

TEST(PlatformExtensions, OpeningIsGuarded)
{
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath(QStringLiteral("note.txt"));
    QFile f(file);
    // The file must really exist, so that the refusal below cannot come from a missing path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // A file outside the program's folders, another scheme, a folder: refused.
    EXPECT_EQ(PlatformExtensions().ShellOpen(file), os::OpenResult::Refused);
    EXPECT_EQ(PlatformExtensions().ShellOpen(QStringLiteral("ftp://example.org/x")), os::OpenResult::Refused);
    EXPECT_EQ(PlatformExtensions().ShellOpen(elsewhere.path()), os::OpenResult::Refused);
}

} // namespace
