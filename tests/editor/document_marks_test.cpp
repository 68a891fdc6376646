// Marked text ranges, their stored form, and the translucent overlay.

#include "editor/document_marks.h"
#include "editor/document_selection.h"

#include "base/draw/canvas_recording.h"

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace lumora::editor;

namespace {

using Range = std::pair<std::uint32_t, std::uint32_t>;

std::vector<Range> ranges(const TDocumentMarks& m)
{
    std::vector<Range> out;
    for (int i = 0; i < m.Count(); ++i)
        out.emplace_back(m.Items(i)->Info.miStart, m.Items(i)->Info.miEnd);
    return out;
}

// Little-endian bytes laid out by hand from the stored form.
QByteArray le16(std::uint16_t v)
{
    const char b[] = {char(v & 0xFF), char(v >> 8)};
    return QByteArray(b, 2);
}
QByteArray le32(std::uint32_t v)
{
    const char b[] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    return QByteArray(b, 4);
}

} // namespace

TEST(DocumentMarks, SetMarkAtOrdersAndReplacesWhatItTouches)
{
    TDocumentMarks m;
    int changed = 0;
    m.OnChanged = [&](TDocumentMarks* sender) {
        EXPECT_EQ(sender, &m);
        ++changed;
    };
    m.SetMarkAt(10, 5);
    EXPECT_EQ(ranges(m), (std::vector<Range>{{5, 10}}));
    // Over part of the mark: the old one goes.
    m.SetMarkAt(8, 14);
    EXPECT_EQ(ranges(m), (std::vector<Range>{{8, 14}}));
    // Strictly inside: neither end of the old mark lies in the new range, so both stay.
    m.SetMarkAt(10, 12);
    EXPECT_EQ(ranges(m), (std::vector<Range>{{8, 14}, {10, 12}}));
    EXPECT_EQ(changed, 3);

    // The first mark in list order holding the index; the end index is inside.
    EXPECT_EQ(m.MarkAt(14), m.Items(0));
    EXPECT_EQ(m.MarkAt(11), m.Items(0));
    EXPECT_EQ(m.MarkAt(7), nullptr);
    EXPECT_EQ(m.Items(2), nullptr);
    EXPECT_EQ(m.Items(-1), nullptr);

    // RemoveAt and Clear fire nothing; Delete does.
    m.RemoveAt(12, 12);
    EXPECT_EQ(ranges(m), (std::vector<Range>{{8, 14}}));
    EXPECT_EQ(changed, 3);
    m.Delete(m.Items(0));
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(changed, 4);
    m.Delete(nullptr);
    EXPECT_EQ(changed, 4);
    m.SetMarkAt(1, 2);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(changed, 5);
}

TEST(DocumentMarks, MarksFollowInsertionsAndDeletions)
{
    struct Row {
        Range mark;
        std::int64_t idx, delta;
        bool kept;
        Range after;
    } const rows[] = {
        {{5, 10}, 3, 2, true, {7, 12}},
        {{5, 10}, 3, -2, true, {3, 8}},
        {{5, 10}, 5, 3, true, {5, 13}},      // insertion at the start: the start stays
        {{5, 10}, 11, 3, true, {5, 10}},     // after the end: nothing moves
        {{5, 10}, 10, 1, true, {5, 11}},     // at the end: the end moves
        // A deletion over the start keeps the characters that survive, never wraps.
        {{2, 9}, 1, -3, true, {1, 6}},
        {{0, 4}, 0, -2, true, {0, 2}},
        {{5, 10}, 4, -7, false, {}},         // every character deleted
        {{5, 10}, 7, -2, true, {5, 8}},      // inside
        {{5, 10}, 9, -5, true, {5, 8}},      // over the end
        // A mark of one character survives edits elsewhere and goes only with its character.
        {{4, 4}, 8, 3, true, {4, 4}},
        {{4, 4}, 0, -1, true, {3, 3}},
        {{4, 4}, 4, -1, false, {}},
        {{0, 0}, 0, -1, false, {}},
        // Indexes stay within 32 bits.
        {{0xFFFFFFF0u, 0xFFFFFFFFu}, 0, 100, true, {0xFFFFFFFFu, 0xFFFFFFFFu}},
    };
    for (const Row& r : rows) {
        TDocumentMarks m;
        m.SetMarkAt(r.mark.first, r.mark.second);
        int changed = 0;
        m.OnChanged = [&](TDocumentMarks*) { ++changed; };
        m.UpdateAt(r.idx, r.delta);
        SCOPED_TRACE(testing::Message() << r.mark.first << ".." << r.mark.second << " at " << r.idx << " by "
                                        << r.delta);
        EXPECT_EQ(changed, 0);
        ASSERT_EQ(m.Count(), r.kept ? 1 : 0);
        if (r.kept) {
            EXPECT_EQ(ranges(m)[0], r.after);
        }
    }
}

TEST(DocumentMarks, StoredFormReadsHandLaidBytesAndWritesThemBack)
{
    // Two bytes of a host's own in front; three marks, the second stored unordered.
    QByteArray block = QByteArray("\xAA\xBB", 2) + le16(3) + le32(5) + le32(10) + le32(40) + le32(30)
        + le32(0) + le32(0xFFFFFFFFu);
    ASSERT_EQ(block.size(), 2 + 26);

    TDocumentMarks m;
    m.SetMarkAt(100, 101); // LoadFrom appends to what is there
    int changed = 0;
    m.OnChanged = [&](TDocumentMarks*) { ++changed; };
    ASSERT_TRUE(m.LoadFrom(block, 2));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ranges(m), (std::vector<Range>{{100, 101}, {5, 10}, {40, 30}, {0, 0xFFFFFFFFu}}));

    m.Delete(m.Items(0));
    EXPECT_EQ(m.DataSize(), 26u);
    QByteArray out("\xAA\xBB", 2);
    ASSERT_TRUE(m.SaveTo(out, 2));
    EXPECT_EQ(out, block);

    // Writing over the middle of a larger block leaves the rest alone.
    QByteArray big(40, 'x');
    ASSERT_TRUE(m.SaveTo(big, 4));
    EXPECT_EQ(big.size(), 40);
    EXPECT_EQ(big.mid(4, 26), block.mid(2));
    EXPECT_EQ(big.left(4), QByteArray(4, 'x'));
    EXPECT_EQ(big.mid(30), QByteArray(10, 'x'));
}

TEST(DocumentMarks, EmptyListsAndShortBlocks)
{
    TDocumentMarks m;
    EXPECT_EQ(m.DataSize(), 0u);
    // An empty list writes nothing, so a block of DataSize bytes is never overrun.
    QByteArray out;
    EXPECT_TRUE(m.SaveTo(out, 0));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(m.SaveTo(out, -1));

    // A stored count of 0 is a valid, empty list.
    EXPECT_TRUE(m.LoadFrom(le16(0), 0));
    EXPECT_EQ(m.Count(), 0);

    // Counts the bytes do not hold append nothing.
    const QByteArray shortBlocks[] = {
        QByteArray(),
        QByteArray("\x01", 1),
        le16(1) + le32(5),
        le16(2) + le32(5) + le32(6) + le32(7),
        le16(0xFFFF) + le32(1) + le32(2),
    };
    for (const QByteArray& b : shortBlocks) {
        EXPECT_FALSE(m.LoadFrom(b, 0)) << b.toHex().toStdString();
        EXPECT_EQ(m.Count(), 0);
    }
    EXPECT_FALSE(m.LoadFrom(le16(0), 3));
    EXPECT_FALSE(m.LoadFrom(le16(0), -1));
    EXPECT_EQ(m.Count(), 0);
}

TEST(DocumentMarks, TheCountFieldNeverWraps)
{
    // 70,000 marks, loaded as two stored lists (LoadFrom appends).
    TDocumentMarks m;
    for (int part : {40000, 30000}) {
        QByteArray b = le16(std::uint16_t(part));
        for (int i = 0; i < part; ++i)
            b += le32(std::uint32_t(i)) + le32(std::uint32_t(i));
        ASSERT_TRUE(m.LoadFrom(b, 0));
    }
    EXPECT_EQ(m.Count(), 70000);
    EXPECT_EQ(m.DataSize(), 2u + 8u * 65535u);
    QByteArray out;
    ASSERT_TRUE(m.SaveTo(out, 0));
    ASSERT_EQ(out.size(), qsizetype(m.DataSize()));
    TDocumentMarks back;
    ASSERT_TRUE(back.LoadFrom(out, 0));
    EXPECT_EQ(back.Count(), 65535);
}

TEST(DocumentMarks, DamagedBlocksNeverReadPastTheirBytes)
{
    TDocumentMarks m;
    m.SetMarkAt(1, 4);
    m.SetMarkAt(9, 20);
    m.SetMarkAt(30, 31);
    QByteArray original;
    ASSERT_TRUE(m.SaveTo(original, 0));
    lumora::test::runCorruption(original, 3000, [](const QByteArray& bytes) {
        TDocumentMarks back;
        const bool ok = back.LoadFrom(bytes, 0);
        if (!ok) {
            EXPECT_EQ(back.Count(), 0);
            return;
        }
        // A list that loads is the count it claims, and writes back to its own bytes.
        ASSERT_GE(bytes.size(), 2);
        const int n = (std::uint8_t(bytes[0]) | (std::uint8_t(bytes[1]) << 8));
        EXPECT_EQ(back.Count(), n);
        QByteArray again;
        ASSERT_TRUE(back.SaveTo(again, 0));
        if (n > 0) {
            EXPECT_EQ(again, bytes.left(2 + 8 * n));
        }
    });
}

TEST(DocumentSelection, DefaultsPointsAndDrawing)
{
    TDocumentSelection s;
    EXPECT_FLOAT_EQ(s.Opacity(), 0.3f);
    EXPECT_EQ(s.Color(), 0xFF0050A0u);
    EXPECT_EQ(s.GetSelStartPoint(), QPointF(0, 0));
    EXPECT_EQ(s.GetSelEndPoint(), QPointF(0, 0));

    s.SetOrigin(QPointF(5, 7));
    s.AddRect(QRectF(QPointF(10, 20), QPointF(30, 40)));
    s.AddRect(QRectF(QPointF(0, 40), QPointF(50, 60)));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.GetSelStartPoint(), QPointF(15, 27));
    EXPECT_EQ(s.GetSelEndPoint(), QPointF(55, 67));

    s.SetColor(0xFF112233u);
    s.SetOpacity(0.5f);
    lumora::base::TRecordingCanvas canvas(nullptr, QSize(100, 100));
    s.Draw(canvas);
    const auto fills = canvas.OfKind(lumora::base::TCanvasOpKind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].Dst, QRectF(QPointF(15, 27), QPointF(35, 47)));
    EXPECT_EQ(fills[1].Dst, QRectF(QPointF(5, 47), QPointF(55, 67)));
    for (const auto& f : fills) {
        EXPECT_EQ(f.Fill.Color, 0xFF112233u);
        EXPECT_FLOAT_EQ(f.Opacity, 0.5f);
    }
    EXPECT_EQ(canvas.Fill.Color, 0xFF112233u);

    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Origin(), QPointF(0, 0));
}
