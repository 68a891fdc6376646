// Hyperlinks and comments: ranges shifting with edits, setting and finding, stored and text
// forms against hand-laid bytes, and hostile link sections.

#include "model_fixture.h"

namespace lumora::editor::test {
namespace {

TEST_F(ModelTest, LinkRangesShiftWithEdits)
{
    struct Row { std::int64_t at; std::int64_t delta; int start; int end; bool kept; };
    const Row rows[] = {
        {3, 2, 7, 11, true},   {5, 2, 5, 11, true},  {7, 2, 5, 11, true}, {9, 2, 5, 11, true},
        {10, 2, 5, 9, true},   {5, -5, 0, 0, false}, {4, -5, 4, 4, true}, {8, -2, 5, 7, true},
        {3, -3, 3, 6, true},   {0, -2, 3, 7, true},  {12, -3, 5, 9, true},
    };
    for (const Row& r : rows) {
        THyperLinks l(nullptr);
        l.SetHyperLinkAt(5, 9, QStringLiteral("x"), 0, QString());
        l.UpdateAt(r.at, r.delta);
        ASSERT_EQ(l.Count(), r.kept ? 1 : 0) << r.at << " " << r.delta;
        if (r.kept) {
            EXPECT_EQ(l.GetItems(0)->Info.ikStart, r.start) << r.at << " " << r.delta;
            EXPECT_EQ(l.GetItems(0)->Info.ikEnd, r.end) << r.at << " " << r.delta;
        }
    }
    // A one-character link survives edits elsewhere.
    THyperLinks one(nullptr);
    one.SetHyperLinkAt(4, 4, QStringLiteral("x"), 0, QString());
    one.UpdateAt(0, 1);
    one.UpdateAt(10, -2);
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one.GetItems(0)->Info.ikStart, 5);

    // Through the buffer: deleting text moves the link as the table says.
    setRaw(QStringLiteral("0123456789abc"));
    links().SetHyperLinkAt(5, 9, QStringLiteral("go"), 1, QString());
    buf().DeleteChar(4, 5);
    EXPECT_EQ(links().GetItems(0)->Info.ikStart, 4);
    EXPECT_EQ(links().GetItems(0)->Info.ikEnd, 4);
    const char16_t two[] = {u'x', u'y'};
    buf().InsertChar(two, 0, 2, 0);
    EXPECT_EQ(links().GetItems(0)->Info.ikStart, 6);
}

TEST_F(ModelTest, SettingRemovingAndFindingLinks)
{
    THyperLinks l(nullptr);
    l.SetHyperLinkAt(5, 9, QStringLiteral("old"), 0, QString());
    // A link set inside another replaces it, as one that overlaps an end does.
    l.SetHyperLinkAt(6, 8, QStringLiteral("new"), 0, QString());
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.HyperLinkAt(7)->Info.LinkText(), QStringLiteral("new"));
    EXPECT_EQ(l.HyperLinkAt(5), nullptr);
    l.SetHyperLinkAt(8, 12, QStringLiteral("over the end"), 0, QString());
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.HyperLinkAt(6), nullptr);
    EXPECT_EQ(l.HyperLinkAt(4), nullptr);
    EXPECT_EQ(l.GetItems(2), nullptr);
    l.SetHyperLinkAt(20, 22, QString(), 0, QString());
    l.RemoveAt(0, 30);
    EXPECT_EQ(l.Count(), 0);
    // Link text is cut at 255 characters.
    TLinkItem longText(0, 1, QString(300, u'a'), 0);
    EXPECT_EQ(longText.Info.LinkText().size(), 255);
}

TEST_F(ModelTest, StoredAndTextFormsOfLinks)
{
    TLinkItem link(3, 7, QStringLiteral("go"), 2);
    QByteArray hand(268, '\0');
    put32(hand, 0, 3);
    put32(hand, 4, 7);
    put16(hand, 8, 2);
    putText(hand, 12, "go");
    EXPECT_EQ(link.Stored(), hand);
    EXPECT_EQ(link.GetSize(), 268);

    auto comment = TLinkItem::CreateAsComment(1, 2, 5, QStringLiteral("0123456789"));
    EXPECT_EQ(comment->Info.ikTextSize, 22);
    EXPECT_EQ(comment->GetSize(), 290);
    QByteArray handComment(290, '\0');
    put32(handComment, 0, 1);
    put32(handComment, 4, 2);
    put16(handComment, 8, 5);
    put16(handComment, 10, 22);
    for (int i = 0; i < 10; ++i)
        put16(handComment, 268 + 2 * i, std::uint16_t(u'0' + i));
    EXPECT_EQ(comment->Stored(), handComment);

    // A section with both, read back from the hand-laid bytes.
    QByteArray section(2, '\0');
    put16(section, 0, 2);
    section += hand + handComment;
    setRaw(QString(20, u'x'));
    EXPECT_EQ(links().LoadFrom(section, 0), 2 + 558);
    ASSERT_EQ(links().Count(), 2);
    EXPECT_EQ(links().GetItems(1)->FText, QStringLiteral("0123456789"));
    EXPECT_EQ(links().DataSize(), 2u + 558u);
    EXPECT_EQ(links().SaveToBytes(), section);

    EXPECT_EQ(link.GetTextData(), QStringLiteral("3\r\n7\r\n2\r\ngo"));
    auto back = TLinkItem::CreateFromText(link.GetTextData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Info, link.Info);
    links().Clear();
    links().NewLinkFromText(QStringLiteral("1\r\n2"));
    EXPECT_EQ(links().Count(), 0); // fewer than four lines: no link

    // A comment too long for its 16-bit size is cut when set.
    auto huge = TLinkItem::CreateAsComment(0, 1, 0, QString(40000, u'c'));
    EXPECT_EQ(huge->FText.size(), 32766);
    EXPECT_EQ(huge->Info.ikTextSize, 2 * 32766 + 2);
}

TEST_F(ModelTest, HostileLinkSections)
{
    setRaw(QString(8, u'x'));
    TLinkItem a(1, 2, QStringLiteral("a"), 0);
    auto sectionOf = [](std::uint16_t count, const QByteArray& body) {
        QByteArray s(2, '\0');
        put16(s, 0, count);
        return s + body;
    };
    // Count 3 with bytes for 2.
    EXPECT_EQ(links().LoadFrom(sectionOf(3, a.Stored() + a.Stored()), 0), -1);
    EXPECT_EQ(links().Count(), 0);
    // A text size running past the block.
    QByteArray big = a.Stored();
    put16(big, 10, 65535);
    EXPECT_EQ(links().LoadFrom(sectionOf(1, big), 0), -1);
    // Ranges: negative start clamped, reversed and outside dropped, end clamped.
    TLinkItem neg(-5, 2, QStringLiteral("n"), 0), rev(6, 4, QStringLiteral("r"), 0), out(10, 12, QStringLiteral("o"), 0),
        tail(6, 100, QStringLiteral("t"), 0);
    ASSERT_GT(links().LoadFrom(sectionOf(4, neg.Stored() + rev.Stored() + out.Stored() + tail.Stored()), 0), 0);
    ASSERT_EQ(links().Count(), 2);
    EXPECT_EQ(links().GetItems(0)->Info.ikStart, 0);
    EXPECT_EQ(links().GetItems(1)->Info.ikEnd, 7);
    // An empty text holds no link, not even one that starts before it.
    setRaw(QString());
    links().Clear();
    TLinkItem wide(-100, 50, QStringLiteral("w"), 0);
    EXPECT_GT(links().LoadFrom(sectionOf(1, wide.Stored()), 0), 0);
    EXPECT_EQ(links().Count(), 0);
    setRaw(QString(8, u'x'));
    // An odd comment size rounds down.
    QByteArray odd = a.Stored() + QByteArray("h\0i\0\0", 5);
    put16(odd, 10, 5);
    links().Clear();
    ASSERT_GT(links().LoadFrom(sectionOf(1, odd), 0), 0);
    EXPECT_EQ(links().GetItems(0)->FText, QStringLiteral("hi"));
}

} // namespace
} // namespace lumora::editor::test
