/*
 * Checks a picture with clickable text regions at three levels: the stored bytes, the model that
 * reads and draws them, and the control that shows them in a form. The helpers write blocks field
 * by field, so the reader is tested against a layout that the model's own writer did not produce.
 * Those bytes enter through SetDataBuffer, and the tests then look at the items, the scale and the
 * scroll position, or at pixels drawn between BeginScene and EndScene. The last tests put the
 * control under a parent or let an exercise holder create it from a stored record.
 */
#include "exercises/tracker.h"

#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "base/path/clipper_path.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <limits>

#include <QPainter>
#include <QtEndian>

#include <random>

namespace lumora::exercises {
namespace {

// A QImage made from a size has undefined pixels, so the fill has to come before the lines. Grey
// lines lie on rows 0, 40, 80 and so on; a test that compares single pixels has to sample other
// rows. With opaque false the space between the lines has alpha 0.
QImage Picture(int w, int h, bool opaque = true)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? QColor(250, 250, 240) : QColor(Qt::transparent));
    QPainter p(&image);
    for (int y = 0; y < h; y += 40)
        p.fillRect(0, y, w, 1, QColor(120, 120, 120));
    return image;
}

// The same image has to encode to the same bytes each time: ExtremeRegionSidesAreHeld encodes its
// picture again just to learn where the records start.
QByteArray Dex(const QImage& image)
{
    base::TDibObject dib;
    dib.AssignBitmap(image);
    QByteArray out;
    dib.SaveDexToBuffer(out, 100);
    return out;
}

// Goes through a small array with an explicit byte order, so the block comes out the same on a
// host of either endianness.
void P16(QByteArray& b, std::uint16_t v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void P32(QByteArray& b, std::uint32_t v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
// Writes 16 bytes. Negative sides keep their two's complement pattern, so -1 is stored as FF FF FF
// FF.
void Region(QByteArray& b, int l, int t, int r, int bottom)
{
    for (int v : {l, t, r, bottom})
        P32(b, std::uint32_t(v));
}

// A current block laid out from the header table: untiled DEX picture, format-1 items.
QByteArray HandBlock(const QImage& image, const std::vector<std::pair<QRect, QString>>& items, int scale = 1,
                     bool horizontal = false)
{
    const QByteArray picture = Dex(image);
    QByteArray records;
    for (const auto& [r, text] : items) {
        // QRect::right() is left + width - 1, while the block stores the side just past the item,
        // hence the + 1. QRect(10, 10, 100, 40) is stored as 10, 10, 110, 50.
        Region(records, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        // The length counts bytes and includes the two-byte terminator: "went" gives 4 * 2 + 2 =
        // 10. An empty text gives 0 and gets no terminator, so its record ends right after the
        // length.
        P16(records, std::uint16_t(text.isEmpty() ? 0 : text.size() * 2 + 2));
        for (QChar c : text)
            P16(records, c.unicode());
        if (!text.isEmpty())
            P16(records, 0);
    }
    QByteArray b;
    // The header takes 4 * 4 + 1 + 5 * 2 = 27 bytes. The total is at offset 4, the picture size at
    // 8, the direction byte at 16, the item count at 17, the item format at 19 and the scale at
    // 25. Tests patch fields by these offsets, so a change in order or width here has to be
    // carried over to them.
    P32(b, 0x00EDCFEC);
    P32(b, std::uint32_t(27 + picture.size() + records.size()));
    P32(b, std::uint32_t(picture.size()));
    P32(b, 0);
    b.append(char(horizontal ? 1 : 0));
    P16(b, std::uint16_t(items.size()));
    P16(b, 1);
    P16(b, 0);
    P16(b, 0);
    P16(b, std::uint16_t(scale));
    return b + picture + records;
}

// A damaged record's sides near the 32-bit limits are held, so the item's box in edit mode is
// worked out without overflowing.
TEST(Tracker, ExtremeRegionSidesAreHeld)
{
    const QImage picture = Picture(40, 40);
    QByteArray block = HandBlock(picture, {{QRect(0, 0, 10, 10), "went"}});
    QByteArray sides;
    // The sides are patched into a finished block instead of being passed as a QRect, because
    // HandBlock adds 1 to right and bottom and that would overflow at the largest int.
    Region(sides, std::numeric_limits<std::int32_t>::min(), -1111638595, 1086176700,
           std::numeric_limits<std::int32_t>::max());
    // The first record begins straight after the 27-byte header and the picture. Sixteen bytes
    // replace sixteen, so the sizes in the header stay true.
    block.replace(27 + Dex(picture).size(), 16, sides);
    TTrackerModel m(QRectF(0, 0, 300, 200));
    ASSERT_TRUE(m.SetDataBuffer(block));
    ASSERT_EQ(m.ItemCount(), 1);
    const QRect r = m.GetItem(0)->Region;
    // Each side is held within 2^24 either way. The stored right side 1086176700 becomes 16777216,
    // and since it is exclusive, QRect::right() reports one less, 16777215.
    EXPECT_EQ(r.left(), -(1 << 24));
    EXPECT_EQ(r.top(), -(1 << 24));
    EXPECT_EQ(r.right(), (1 << 24) - 1);
    EXPECT_EQ(r.bottom(), (1 << 24) - 1);
    m.SetEditMode(true);
    EXPECT_TRUE(m.GetItem(0)->DrawRegion.isValid());
}

TEST(Tracker, HandLaidBlocksRead)
{
    TTrackerModel m(QRectF(0, 0, 300, 200));
    // 200 characters need 402 bytes, which does not fit in one byte: a reader that took just the
    // low byte of the length would see 146.
    const QString longText(200, u'a');
    ASSERT_TRUE(m.SetDataBuffer(HandBlock(Picture(400, 900), {{QRect(10, 10, 100, 40), "went"},
                                                              {QRect(50, 30, 100, 40), longText},
                                                              {QRect(0, 0, 5, 5), ""}},
                                          2)));
    ASSERT_EQ(m.ItemCount(), 3);
    EXPECT_EQ(m.GetItem(0)->Region, QRect(10, 10, 100, 40));
    EXPECT_EQ(m.GetItem(1)->Text, longText) << "402-byte length field";
    EXPECT_TRUE(m.GetItem(2)->Text.isEmpty());
    // The data size is the picture's size divided by the scale: 400 x 900 at scale 2 gives 200 x
    // 450.
    EXPECT_EQ(m.BitmapScale(), 2);
    EXPECT_EQ(m.DataWidth(), 200);
    EXPECT_EQ(m.DataHeight(), 450);

    // Round trip through our writer; the stored total is the buffer's size.
    const QByteArray written = m.GetDataBuffer();
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(written.data() + 4), std::uint32_t(written.size()));
    TTrackerModel back(QRectF(0, 0, 300, 200));
    ASSERT_TRUE(back.SetDataBuffer(written));
    ASSERT_EQ(back.ItemCount(), 3);
    EXPECT_EQ(back.GetItem(1)->Text, longText);
    EXPECT_EQ(back.DataHeight(), 450);

    // The older block: 14-byte header, a DEX picture, 37-byte items cut at 20 characters.
    QByteArray old;
    // Four signature bytes, eight zero bytes and a two-byte item count make up the 14. The picture
    // follows with no size field before it, so the reader has to find its end from the DEX data
    // itself.
    P32(old, 0x00EDBEDB);
    old.append(8, '\0');
    P16(old, 1);
    old += Dex(Picture(120, 80));
    Region(old, 1, 2, 30, 40);
    // Takes the letters a to u, then the last one is overwritten. The expected text ends at t, so
    // an X in the result would mean that the 21st byte was read as text.
    QByteArray text("abcdefghijklmnopqrstuvwxyz", 21);
    text[20] = 'X'; // no NUL within 21: at most 20 read
    old += text;
    TTrackerModel o(QRectF(0, 0, 300, 200));
    ASSERT_TRUE(o.SetDataBuffer(old));
    ASSERT_EQ(o.ItemCount(), 1);
    EXPECT_EQ(o.GetItem(0)->Text, "abcdefghijklmnopqrst");
    EXPECT_EQ(o.BitmapScale(), 1);

    // A model that was given nothing writes an empty buffer, not a header with zero items.
    TTrackerModel empty(QRectF(0, 0, 300, 200));
    EXPECT_TRUE(empty.GetDataBuffer().isEmpty());
    EXPECT_EQ(empty.DataWidth(), 0);
}

TEST(Tracker, DamagedBlocksLeaveTheModelEmpty)
{
    // Each record here is 16 + 2 + 4 = 22 bytes: the sides, the length, one character and the
    // terminator.
    const QByteArray good = HandBlock(Picture(64, 64), {{QRect(0, 0, 10, 10), "a"}, {QRect(5, 5, 10, 10), "b"}});
    // Patches a copy, so each case differs from the good block in one field and the cases do not
    // affect each other.
    const auto with = [&](int at, std::uint32_t v, int bytes) {
        QByteArray b = good;
        if (bytes == 2)
            qToLittleEndian(std::uint16_t(v), b.data() + at);
        else
            qToLittleEndian(v, b.data() + at);
        return b;
    };
    // The odd text length is patched at size - 6, because the block ends with the length, the
    // letter b and the terminator, two bytes each. The total is made one byte too large, the
    // smallest lie that field can tell.
    const struct {
        const char* name;
        QByteArray block;
    } cases[] = {
        {"unknown signature", with(0, 0x12345678, 4)},
        {"total beyond", with(4, std::uint32_t(good.size() + 1), 4)},
        {"picture beyond", with(8, 0x7FFFFFFF, 4)},
        {"background beyond", with(12, 1000000, 4)},
        {"item count lies", with(17, 60000, 2)},
        {"item format 2", with(19, 2, 2)},
        {"odd text length", with(good.size() - 6, 3, 2)},
        {"cut short", good.left(good.size() - 3)},
        {"header only", good.left(20)},
    };
    for (const auto& c : cases) {
        TTrackerModel m(QRectF(0, 0, 100, 100));
        // The item put in beforehand shows that a refused block also clears what the model already
        // held.
        m.AddItem(QRect(0, 0, 1, 1), "before");
        EXPECT_FALSE(m.SetDataBuffer(c.block)) << c.name;
        EXPECT_EQ(m.ItemCount(), 0) << c.name;
        EXPECT_FALSE(m.HasPicture()) << c.name;
    }
    // The fixed seed gives the same 300 damaged blocks on each run, so a failure can be repeated.
    std::mt19937 rng(120);
    for (int round = 0; round < 300; ++round) {
        QByteArray b = good;
        // Overwrites one to six bytes; the same position may come up twice.
        for (int i = 0, n = 1 + int(rng() % 6); i < n; ++i)
            b[int(rng() % unsigned(b.size()))] = char(rng());
        TTrackerModel m(QRectF(0, 0, 100, 100));
        // The result is not checked, since a changed pixel or letter can leave the block readable.
        // The round passes if reading and then drawing whatever was accepted comes through without
        // a crash.
        m.SetDataBuffer(b);
        m.DibCanvas().BeginScene();
        m.DrawControl(m.DibCanvas());
        m.DibCanvas().EndScene();
    }
}

TEST(Tracker, HitTestingScrollingAndSelText)
{
    TTrackerModel m(QRectF(0, 0, 300, 200));
    m.SetImage(Picture(300, 1000));
    m.AddItem(QRect(10, 10, 100, 50), "first");
    m.AddItem(QRect(50, 30, 100, 50), "second");
    m.AddItem(QRect(10, 700, 80, 30), "Apple");
    m.AddItem(QRect(10, 800, 80, 30), "apple");
    // The first two items overlap. The point 60, 40 lies in both, and the one added first wins.
    // The right side is exclusive: the first item covers x from 10 to 109, so 109 hits and 110
    // misses, and the second item does not start until y 30.
    const struct {
        float x, y;
        const char* text;
    } hits[] = {{60, 40, "first"}, {120, 70, "second"}, {109, 20, "first"}, {110, 20, ""}, {20, 60, ""}};
    for (const auto& h : hits) {
        TTrackerItem* item = m.FindItemAt(h.x, h.y);
        EXPECT_EQ(item ? item->Text : QString(), QString(h.text)) << h.x << "," << h.y;
    }
    // The furthest scroll position is the picture's height less the view's, 1000 - 200 = 800.
    // Requests beyond either end are held there.
    EXPECT_EQ(m.MaxOrigin(), 800);
    m.ChangeOrigin(5000);
    EXPECT_EQ(m.Org(), 800);
    m.ChangeOrigin(-5000);
    EXPECT_EQ(m.Org(), 0);
    // The text is matched without regard to case, so both "Apple" and "apple" qualify.
    m.SetSelText("APPLE");
    ASSERT_TRUE(m.SelItem());
    EXPECT_EQ(m.SelItem()->Text, "apple") << "the later one becomes hot";
    // Together the two bounds put the origin between 630 and 700, where the 200-unit view shows
    // both matching items, from 700 to 730 and from 800 to 830.
    EXPECT_LE(m.Org(), 700);
    EXPECT_GE(m.Org() + 200, 830);
    // Zero and negative scales end up as 1, which keeps the division by the scale defined.
    m.SetBitmapScale(0);
    EXPECT_EQ(m.BitmapScale(), 1);
    m.SetBitmapScale(-2);
    EXPECT_EQ(m.BitmapScale(), 1);
}

TEST(Tracker, HotHighlightUnitesItemsOfOneText)
{
    base::TClipperPath path;
    path.AddRectangle(QRectF(0, 0, 10, 10));
    path.AddRectangle(QRectF(10, 0, 10, 10)); // touching
    path.AddRectangle(QRectF(25, 0, 5, 5));
    // The first two rectangles share the edge x = 10 and merge, the third stands apart, so two
    // outlines remain. The point 10, 5 tested below lies on the shared edge.
    const std::optional<QPainterPath> united = path.GetPath(base::TClipperPath::TPathClipType::pctUnion, 0);
    ASSERT_TRUE(united);
    EXPECT_EQ(united->toSubpathPolygons().size(), 2u) << "touching rectangles are one outline";
    EXPECT_TRUE(united->contains(QPointF(10, 5)));

    for (TTrackerRegionType type : {TTrackerRegionType::hrFrame, TTrackerRegionType::hrBar, TTrackerRegionType::hrFill}) {
        TTrackerModel m(QRectF(0, 0, 200, 100));
        m.PrepareContext();
        m.SetImage(Picture(200, 100, false)); // a bar under the picture shows through it
        m.AddItem(QRect(10, 10, 50, 30), "go");
        m.AddItem(QRect(60, 10, 50, 30), "go"); // touches the first
        m.AddItem(QRect(130, 10, 50, 30), "Go"); // another case: not lit
        m.AddItem(QRect(20, 60, 1, 1), "go");   // a one-unit item of the same text is lit too
        m.ShowHotRegion = true;
        m.HotType = type;
        // Selecting one item lights the others whose text is exactly equal. Unlike the search in
        // SetSelText, this comparison respects case, so "Go" stays dark.
        m.SetSelItem(m.GetItem(0));
        base::TDibCanvas& c = m.DibCanvas();
        ASSERT_TRUE(c.BeginScene());
        m.DrawControl(c);
        c.EndScene();
        const QImage image = *c.Bitmap();
        lumora::test::SaveTestOutput(image, QString("tracker_hot_%1").arg(int(type)));
        // The first item covers x from 10 to 59 and the second starts at 60. The sampled rows 25,
        // 50 and 95 avoid the picture's grey lines.
        const QColor seam = image.pixelColor(60, 25);   // where the two items meet
        const QColor other = image.pixelColor(150, 25); // the "Go" item
        const QColor plain = image.pixelColor(195, 95);
        EXPECT_EQ(other, plain) << int(type);
        // Row 50 is below both items, which end at row 39. For a frame the seam has to look like
        // that untouched spot; for the two filled styles it has to differ from the background.
        if (type == TTrackerRegionType::hrFrame)
            EXPECT_EQ(seam, image.pixelColor(60, 50)) << "no frame line between touching items";
        else
            EXPECT_NE(seam, plain) << int(type) << " the seam is filled, no hole";
    }
}

TEST(Tracker, PointerTapsAndAutoScale)
{
    ui::TForm form;
    form.SetClientSize(300, 400);
    auto* control = new TTrackerControl(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, 300, 400);
    ASSERT_TRUE(control->SetDataBuffer(
        HandBlock(Picture(400, 1200), {{QRect(0, 0, 200, 100), "go"}, {QRect(0, 100, 200, 100), "went"}})));
    std::vector<QString> hot;
    control->OnHottrack = [&](ui::TObject*, const QRect&, const QString& id) { hot.push_back(id); };
    // The point 50, 150 falls in the lower item. A press and its release together report one hot
    // item.
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 50, 150);
    control->MouseUp(ui::TMouseButton::Left, 0, 50, 150);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0], "went");
    EXPECT_EQ(control->Tracker().SelItem(), nullptr) << "cleared after every release";

    control->MouseDownHottrack = true;
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, 50, 50);
    control->MouseUp(ui::TMouseButton::Left, 0, 50, 50);
    ASSERT_EQ(hot.size(), 2u) << "once, on the press";
    EXPECT_EQ(hot[1], "go");

    // The scale is the control's width over the picture's 400: 300 gives 0.75. A width of 800
    // would give 2, but without stretching the scale stops at 1.
    const struct {
        float width;
        bool stretch;
        float scale;
    } scales[] = {{300, false, 0.75f}, {800, false, 1.0f}, {800, true, 2.0f}};
    control->AutoScale = true;
    for (const auto& s : scales) {
        control->EnableStretch = s.stretch;
        control->SetBounds(0, 0, s.width, 400);
        control->UpdateModelRegion();
        EXPECT_NEAR(control->ViewScale(), s.scale, 1e-4) << s.width;
    }
    control->Tracker().Clear();
    control->UpdateModelRegion();
    EXPECT_EQ(control->ViewScale(), 1.0f) << "no picture: nothing to divide by";
}

// A tracker laid out inside a hidden panel (as a page that is not in front) draws at its own
// size once the panel is shown: its surface follows the control, not the idle size it was
// cleared to while it could not be seen.
TEST(Tracker, ShownWithItsHiddenParentItDrawsAtItsOwnSize)
{
    ui::TForm form;
    form.SetClientSize(600, 400);
    auto* page = new ui::TLayout(&form);
    page->SetParent(&form);
    page->SetBounds(0, 0, 600, 400);
    auto* control = new TTrackerControl(&form);
    control->SetParent(page);
    control->SetBounds(0, 0, 300, 200);
    ASSERT_TRUE(control->SetDataBuffer(HandBlock(Picture(300, 200), {{QRect(0, 0, 200, 100), "go"}})));
    // Hiding comes before the resize, so the new bounds and the refresh both reach a control that
    // cannot be seen. Showing the page is then the one event left that can bring the surface to
    // 520 x 360.
    page->SetVisible(false);
    control->SetBounds(0, 0, 520, 360);
    control->RefreshContent();
    page->SetVisible(true);
    const QImage* surface = control->Tracker().DibCanvas().Bitmap();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->size(), QSize(520, 360));
}

TEST(Tracker, HolderCreatesKind8WithItsStyleWord)
{
    ui::TForm form;
    auto* holder = new TExerciseHolder(&form);
    holder->SetParent(&form);
    TExerciseRecord r;
    r.Kind = 8;
    // The low 24 bits come back as the highlight colour. With bits 30 and 31 both set, the
    // highlight is on and drawn as a bar.
    r.Style = (1u << 30) | (1u << 31) | 0x00FF00u;
    r.Data = HandBlock(Picture(640, 800), {{QRect(0, 0, 100, 40), "go"}});
    QByteArray stored = StoreExerciseRecord(r);
    ASSERT_TRUE(holder->AddExerciseEx(stored, {}));
    auto* tracker = dynamic_cast<TTrackerControl*>(holder->Exercise());
    ASSERT_TRUE(tracker);
    EXPECT_TRUE(tracker->Tracker().ShowHotRegion);
    EXPECT_EQ(tracker->Tracker().HotType, TTrackerRegionType::hrBar);
    EXPECT_EQ(tracker->Tracker().HotColor, 0x00FF00u);
    EXPECT_EQ(tracker->Tracker().ItemCount(), 1);
    EXPECT_FALSE(holder->CanDone()) << "a tracker has nothing to check";
    // The sentence goes through to the tracker and matches without regard to case; SelText gives
    // the item's own spelling, not the one asked for.
    holder->SetCurrentSentence("GO");
    ASSERT_TRUE(tracker->Tracker().SelItem());
    EXPECT_EQ(tracker->Tracker().SelText(), "go");
    holder->SetEnableTracking(false);
    EXPECT_FALSE(tracker->Tracker().EnableTracking);
}

} // namespace
} // namespace lumora::exercises
