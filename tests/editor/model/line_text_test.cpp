// The shared text routines: tab stops, tab and space counts, the whole-word search.

#include "editor/model/line_text.h"

#include "editor/model/editor_paras.h"
#include "editor/model/tab_stops.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>

namespace lumora::editor::test {
namespace {

TEST(LineText, CjkRange)
{
    EXPECT_FALSE(IsCJKChar(0x2FFF));
    EXPECT_TRUE(IsCJKChar(0x3000));
    EXPECT_TRUE(IsCJKChar(0xFA2D));
    EXPECT_FALSE(IsCJKChar(0xFA2E));
    EXPECT_FALSE(IsCJKChar(u'\u1EA1')); // Vietnamese letters are not CJK
}

TEST(LineText, TabStops)
{
    TTabStops tabs = TParagraphItem::DefaultFormat().ptTabs;
    ResetTabStops(tabs);
    AddTabStop(tabs, 2, 0, 1.0); // a right stop at 96 px, before the default ones
    const struct {
        double x;
        int entry, stopX;
    } cases[] = {
        {0, 0, 96},
        {95.4, 0, 96},
    };
    for (const auto& c : cases) {
        int entry = -1;
        EXPECT_EQ(TabStopX(tabs, c.x, &entry), c.stopX) << c.x;
        EXPECT_EQ(entry, c.entry) << c.x;
        EXPECT_EQ(FindTabStop(tabs, c.x), c.entry) << c.x;
    }
    // Beyond the last stop the fallback entry 50 is found; the tab still moves forward, to
    // the next half inch.
    const double far = 100000;
    EXPECT_EQ(FindTabStop(tabs, far), 50);
    EXPECT_EQ(TabStopX(tabs, far), (int(far) / 48 + 1) * 48);
    // Stops stored out of order (a later one left of x) never move the text back.
    TTabStops odd{};
    for (int i = 0; i < kTabCount; ++i)
        odd[std::size_t(i)].tbPosition = 0.25;
    odd[3].tbPosition = 5.0;
    EXPECT_EQ(TabStopX(odd, 200), 480);
    EXPECT_EQ(TabStopX(odd, 500), 528);
    // A non-finite stored position counts as 0.
    odd[3].tbPosition = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(TabStopX(odd, 30), 48);
    EXPECT_EQ(TabStopX(odd, std::numeric_limits<double>::infinity()), 24); // x counts as 0
}

TEST(LineText, TabAndSpaceCounts)
{
    const struct {
        const char16_t* text;
        int lastTab, innerSpaces;
    } cases[] = {
        {u"", -1, 0},          {u" ", -1, 0},          {u"a b", -1, 1},  {u"a b c   ", -1, 2},
        {u"\ta b", 0, 1},      {u"a\tb\tc ", 3, 0},    {u"  ab", -1, 2}, {u"Xin chào bạn ", -1, 2},
    };
    for (const auto& c : cases) {
        const QString s = QString::fromUtf16(c.text);
        const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
        EXPECT_EQ(LastTabIndex(p, int(s.size())), c.lastTab) << s.toStdString();
        EXPECT_EQ(CountInnerSpaces(p, int(s.size())), c.innerSpaces) << s.toStdString();
    }
}

TEST(LineText, FindWholeWord)
{
    const struct {
        const char16_t* text;
        const char16_t* pattern;
        bool whole;
        int at;
    } cases[] = {
        {u"the cat", u"cat", false, 4},
        {u"the cat", u"cat", true, 4},  // ends at the text's end
        {u"cat", u"cat", true, 0},      // the whole text
        {u"concat cat", u"cat", true, 7},
        {u"concat", u"cat", true, -1},
        {u"concat", u"cat", false, 3},
        {u"cats", u"cat", true, -1},
        {u"ca", u"cat", false, -1},     // the pattern runs past the end
        {u"abc", u"", false, -1},       // an empty pattern finds nothing
        {u"abc", u"", true, -1},
        {u"tiếng việt, việc", u"việc", true, 12},
        {u"việtnam việt", u"việt", true, 8},
        {u"(bạn)", u"bạn", true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindWholeWord(QStringView(c.text), QStringView(c.pattern), c.whole), c.at)
            << QString::fromUtf16(c.text).toStdString() << " / " << QString::fromUtf16(c.pattern).toStdString();
    }
    // The text ends at its U+0000.
    const char16_t withNul[] = {u'a', u'b', 0, u'c', u'd'};
    EXPECT_EQ(FindWholeWord(QStringView(withNul, 5), u"cd", false), -1);
    EXPECT_EQ(FindWholeWord(QStringView(withNul, 5), u"ab", true), 0);
}

} // namespace
} // namespace lumora::editor::test
