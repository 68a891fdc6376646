// Measuring within a laid-out line: (line, x) -> characters left of x, and position -> x,
// on fixed metrics (letters 8 px, spaces 4 px at 12 points).

#include "editor/model/editor_lines.h"
#include "editor/model/line_formatter.h"
#include "editor/model/line_measure.h"
#include "editor/model/tab_stops.h"

#include "model_fixture.h"

namespace lumora::editor::test {
namespace {

class MeasureTest : public TwelvePointTest {
protected:
    // Lays the text out and loads line i into the current line; its paragraph item.
    TParagraphItem* load(const QString& text, std::uint8_t align, int boundWidth, int line)
    {
        QByteArray bytes(text.size() + 2, 0);
        bytes[text.size() + 1] = char(align);
        setRaw(text, bytes);
        info->eiBoundRect = EdgesRect(0, 0, boundWidth, 800);
        CalculateLines(info.get());
        return info->eiLines->GetLineInfoEx(line, 0);
    }
    const char16_t* at(std::uint32_t i) { return info->TextBuffer() + i; }
    const std::uint8_t* fmt(std::uint32_t i) { return info->FormatBuffer() + i; }
};

TEST_F(MeasureTest, IndexAndXOfALeftLine)
{
    TParagraphItem* p = load(QStringLiteral("ab cd"), 0, 600, 0);
    // Start x 5; a 13, b 21, space 25, c 33, d 41.
    const struct {
        int count;
        double x;
    } xs[] = {{0, 5}, {1, 13}, {2, 21}, {3, 25}, {5, 41}, {9, 41}};
    for (const auto& c : xs)
        EXPECT_DOUBLE_EQ(MeasureTextWidth(at(0), fmt(0), c.count, p, info.get()), c.x) << c.count;
    const struct {
        double x;
        int count;
    } counts[] = {{0, 0}, {5, 0}, {12, 0}, {13.5, 1}, {20, 1}, {22, 2}, {26, 3}, {40, 4}, {500, 5}};
    for (const auto& c : counts)
        EXPECT_EQ(CharIndexAtX(at(0), fmt(0), c.x, p, info.get()), c.count) << c.x;
}

TEST_F(MeasureTest, AlignedAndJustifiedLines)
{
    // Right aligned in room 5 .. 95: "ab" starts at 95 - 16.
    TParagraphItem* p = load(QStringLiteral("ab"), 2, 100, 0);
    EXPECT_DOUBLE_EQ(MeasureTextWidth(at(0), fmt(0), 0, p, info.get()), 79);
    EXPECT_EQ(CharIndexAtX(at(0), fmt(0), 88, p, info.get()), 1);
    // Justified: the first line "aa bb cc " in room 5 .. 70 (width 60) spreads 5 px over its
    // two inner spaces, so "cc" ends at the right edge less the trailing space.
    p = load(QStringLiteral("aa bb cc dd"), 3, 75, 0);
    ASSERT_GE(info->eiLines->Count(), 2);
    const double end = MeasureTextWidth(at(0), fmt(0), 8, p, info.get());
    EXPECT_NEAR(end, 70 - 4, 0.01);
    EXPECT_EQ(CharIndexAtX(at(0), fmt(0), end + 1, p, info.get()), 8);
    EXPECT_EQ(CharIndexAtX(at(0), fmt(0), end - 1, p, info.get()), 7);
    // The stretch is off again afterwards.
    EXPECT_DOUBLE_EQ(JustificationExtraPerSpace(), 0);
}

TEST_F(MeasureTest, TabsMeasureToTheirStops)
{
    TParaFormat f = TParagraphItem::DefaultFormat();
    ResetTabStops(f.ptTabs);
    AddTabStop(f.ptTabs, 2, 0, 1.0); // right stop at 101
    info->eiParas->List[0]->SetFormat(f);
    TParagraphItem* p = load(QStringLiteral("a\tbc"), 0, 600, 0);
    // After the right tab the run "bc" ends at the stop.
    EXPECT_DOUBLE_EQ(MeasureTextWidth(at(0), fmt(0), 2, p, info.get()), 101 - 16);
    EXPECT_DOUBLE_EQ(MeasureTextWidth(at(0), fmt(0), 4, p, info.get()), 101);
}

} // namespace
} // namespace lumora::editor::test

#include "editor/model/objects.h"

namespace lumora::editor::test {
namespace {

TEST_F(MeasureTest, InlineObjectsAreFoundByTheirWholeId)
{
    // An object id at or above 128 names its own object, not id - 128.
    TObjectInfo r;
    r.oiID = 200;
    r.oiWidth = 30;
    r.oiHeight = 10;
    info->eiObjects->List.push_back(std::make_unique<TObjectItem>(info.get(), r, QByteArray()));
    const int w = info->eiObjects->List[0]->Width();
    setRaw(QStringLiteral("a\x01" "b"), QByteArray("\0\xC8\0\0\0", 5));
    info->eiBoundRect = EdgesRect(0, 0, 600, 800);
    CalculateLines(info.get(), false);
    TParagraphItem* p = info->eiLines->GetLineInfoEx(0, 0);
    EXPECT_EQ(info->eiCurrentLine.tmWidth, 16 + w);
    EXPECT_DOUBLE_EQ(MeasureTextWidth(at(0), fmt(0), 2, p, info.get()), 5 + 8 + w);
    EXPECT_EQ(CharIndexAtX(at(0), fmt(0), 5 + 8 + w + 1, p, info.get()), 2);
    // A placeholder without its object takes no room.
    info->eiObjects->Clear();
    CalculateLines(info.get(), false);
    info->eiLines->GetLineInfoEx(0, 0);
    EXPECT_EQ(info->eiCurrentLine.tmWidth, 16);
}

} // namespace
} // namespace lumora::editor::test
