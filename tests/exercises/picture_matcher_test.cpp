/*
 * Builds picture matcher blocks byte by byte, loads them into a model and checks what it reads,
 * writes back and refuses. The small builders feed HandBlock, whose bytes each test starts from.
 * The damage cases patch fixed offsets in those bytes, so a change to the header layout has to be
 * followed in both places. Dragging goes through the model's own pointer methods, without a
 * control.
 */
#include "exercises/picture_matcher.h"

#include "base/image/dib_object.h"
#include "support/byte_mutator.h"
#include "render_model.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::exercises;

namespace {

// Shifts put the low byte first whatever the machine's own order: 0x0102 gives 02 01. le32 writes
// its low half first in the same way.
QByteArray le16(std::uint16_t v) { return QByteArray() + char(v & 0xFF) + char(v >> 8); }
QByteArray le32(std::uint32_t v) { return le16(std::uint16_t(v)) + le16(std::uint16_t(v >> 16)); }
// n code units take 2n + 2 bytes with the terminator, the length that Region and Button write
// ahead of the text: 12 for "apple".
QByteArray utf16z(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b += le16(c.unicode());
    return b + le16(0);
}

// l, t, r and b are edges, not a size: the apple region runs from x 20 to 100 and y 20 to 50.
QByteArray Region(int l, int t, int r, int b, const QString& text)
{
    return QByteArray(1, char(TExerComplexItemType::diSpace)) + le32(std::uint32_t(l)) + le32(std::uint32_t(t))
        + le32(std::uint32_t(r)) + le32(std::uint32_t(b)) + le32(0) + le16(std::uint16_t(text.size() * 2 + 2))
        + utf16z(text);
}

// The length comes first, but the text follows only after two zero fields and the position. The
// colours flag has to agree with the signature given to HandBlock, since the tests put these three
// values in RTQPM blocks only.
QByteArray Button(int x, int y, const QString& text, bool colours)
{
    QByteArray b = le16(std::uint16_t(text.size() * 2 + 2)) + le32(0) + le16(0) + le32(std::uint32_t(x))
        + le32(std::uint32_t(y)) + utf16z(text);
    if (colours)
        b += le32(0x000000) + le32(0x30A0F0) + le32(0xFFFFFF);
    return b;
}

// Laid out by hand: a 240x160 picture as one DEX record, targets "apple" and "book", two
// text buttons at the bottom.
QByteArray HandBlock(const char* signature, bool colours)
{
    QImage img(240, 160, QImage::Format_ARGB32);
    img.fill(QColor(0xFA, 0xF6, 0xEC));
    base::TDibObject dib;
    dib.AssignBitmap(img);
    QByteArray picture;
    dib.SaveDexToBuffer(picture, 100);
    const QByteArray body = picture + Region(20, 20, 100, 50, QStringLiteral("apple"))
        + Region(140, 20, 220, 50, QStringLiteral("book")) + Button(20, 120, QStringLiteral("book"), colours)
        + Button(130, 120, QStringLiteral("apple"), colours);
    // The header takes 22 bytes: 5 of signature, a zero, two 32-bit sizes and four 16-bit values.
    // The first size covers header and body together, so the body must be built before it. The
    // zero is added as a char, because a string literal would end at it and add nothing.
    QByteArray b = QByteArray(signature, 5) + '\0' + le32(std::uint32_t(22 + body.size()))
        + le32(std::uint32_t(picture.size())) + le16(2) + le16(2) + le16(0) + le16(1);
    return b + body;
}

// The press is 5 inside the button and the move keeps that offset, so the button's corner reaches
// the given point before any snapping. A failed ASSERT leaves only this helper; the calling test
// goes on.
void Drag(TExerPicMatchModel& m, TExerPicMatchButton* b, QPoint to)
{
    const QPoint from = b->Pos + QPoint(5, 5);
    ASSERT_TRUE(m.PressAt(float(from.x()), float(from.y())));
    m.MoveTo(float(to.x() + 5), float(to.y() + 5));
    m.ReleaseAt(float(to.x() + 5), float(to.y() + 5));
}

} // namespace

TEST(PictureMatcher, ReadsEveryVersionAndWritesVersion3)
{
    for (const char* sig : {"HJVPM", "QRTPM", "RTQPM"}) {
        SCOPED_TRACE(sig);
        const bool v3 = QByteArray(sig) == "RTQPM";
        TExerPicMatchModel m(QRectF(0, 0, 240, 160));
        ASSERT_TRUE(m.SetPicMatchBuffer(HandBlock(sig, v3)));
        EXPECT_EQ(m.OldVersion(), !v3);
        ASSERT_EQ(m.ButtonCount(), 2);
        EXPECT_EQ(m.ItemCount(), 2);
        EXPECT_EQ(m.TargetCount(), 2);
        EXPECT_EQ(m.GetButton(0)->Text, QStringLiteral("book"));
        EXPECT_EQ(m.GetButton(0)->OrgPos, QPoint(20, 120));
        // Blocks with the two older signatures carry no colours, so their buttons get a default.
        // Writing stores it, and the reread model must show the same colour.
        EXPECT_EQ(m.GetButton(0)->Color, v3 ? 0x30A0F0u : 0x6CCBu);
        const QByteArray again = m.GetPicMatchBuffer();
        ASSERT_EQ(again.left(5), QByteArray("RTQPM"));
        TExerPicMatchModel back(QRectF(0, 0, 240, 160));
        ASSERT_TRUE(back.SetPicMatchBuffer(again));
        EXPECT_FALSE(back.OldVersion());
        EXPECT_EQ(back.GetButton(1)->Text, QStringLiteral("apple"));
        EXPECT_EQ(back.GetButton(1)->Color, m.GetButton(1)->Color);
    }
    // Buttons added with AddButton are stored without their pictures.
    TExerPicMatchModel m(QRectF(0, 0, 240, 160));
    ASSERT_TRUE(m.SetPicMatchBuffer(HandBlock("RTQPM", true)));
    QImage pic(20, 20, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    m.AddButton(pic, 5, 5, QStringLiteral("x"));
    TExerPicMatchModel back(QRectF(0, 0, 240, 160));
    ASSERT_TRUE(back.SetPicMatchBuffer(m.GetPicMatchBuffer()));
    EXPECT_TRUE(back.GetButton(2)->Picture.isNull());
}

TEST(PictureMatcher, DamagedBlocksAndCorruption)
{
    const QByteArray good = HandBlock("RTQPM", true);
    // In turn: one byte short of the header, an unknown signature, the last byte gone, a header
    // count of 3 while the body is unchanged, and a total size far beyond the data. A refused
    // block must leave the model empty, not half filled.
    const QByteArray cases[] = {good.left(21), QByteArray(good).replace(0, 5, "RTQPX"), good.chopped(1),
                                QByteArray(good).replace(16, 2, le16(3)), QByteArray(good).replace(6, 4, le32(0xFFFFFFF0u))};
    for (const QByteArray& c : cases) {
        TExerPicMatchModel m(QRectF(0, 0, 240, 160));
        EXPECT_FALSE(m.SetPicMatchBuffer(c));
        EXPECT_EQ(m.ButtonCount(), 0);
        EXPECT_EQ(m.ItemCount(), 0);
    }
    const int n = test::runCorruption(good, 2000, [](const QByteArray& bytes) {
        TExerPicMatchModel m(QRectF(0, 0, 240, 160));
        // A mutated block may still be accepted; writing and scoring must then cope with whatever
        // was read.
        if (m.SetPicMatchBuffer(bytes)) {
            (void)m.GetPicMatchBuffer();
            (void)m.Done();
        } else {
            EXPECT_EQ(m.ButtonCount(), 0);
        }
    });
    EXPECT_EQ(n, 2000);
}

TEST(PictureMatcher, DraggingScoringAnswerAndRedo)
{
    TExerPicMatchModel m(QRectF(0, 0, 240, 160));
    ASSERT_TRUE(m.SetPicMatchBuffer(HandBlock("RTQPM", true)));
    int attached = 0;
    QStringList clicks;
    m.OnAttached = [&](TExerPicMatchModel*) { ++attached; };
    m.OnClick = [&](TExerPicMatchModel*, const QString& t) { clicks << t; };
    TExerPicMatchButton* book = m.GetButton(0);
    TExerPicMatchButton* apple = m.GetButton(1);
    // Over both targets, more over "apple": it snaps there.
    Drag(m, book, QPoint(70, 25));
    EXPECT_EQ(book->BelongTo, m.GetItem(0));
    EXPECT_EQ(book->Pos, QPoint(20, 20));
    EXPECT_EQ(attached, 1);
    RenderModel(m, "picture_matcher_doing");
    // A second button on the occupied target sends the first back to its start.
    Drag(m, apple, QPoint(25, 22));
    EXPECT_EQ(apple->BelongTo, m.GetItem(0));
    EXPECT_EQ(book->BelongTo, nullptr);
    EXPECT_EQ(book->Pos, book->OrgPos);
    EXPECT_EQ(clicks.size(), 2);
    Drag(m, book, QPoint(20, 22)); // onto "apple" again: wrong, and apple goes home
    EXPECT_NEAR(m.Done(), 0.0f, 1e-6);
    EXPECT_TRUE(book->Wrong);
    EXPECT_FALSE(apple->Wrong) << "a detached button is not marked";
    RenderModel(m, "picture_matcher_done");
    m.ReDo();
    Drag(m, apple, QPoint(25, 22));
    Drag(m, book, QPoint(145, 22));
    EXPECT_NEAR(m.Done(), 1.0f, 1e-6);
    m.Answer();
    EXPECT_EQ(book->BelongTo, m.GetItem(1));
    EXPECT_EQ(apple->Pos, QPoint(20, 20));
    RenderModel(m, "picture_matcher_answered");
    const QPoint at = book->Pos;
    // Drag asserts that PressAt returns true, so after Answer the press is still accepted and only
    // the movement is blocked.
    Drag(m, book, QPoint(0, 0));
    EXPECT_EQ(book->Pos, at) << "buttons move only while doing";
}
