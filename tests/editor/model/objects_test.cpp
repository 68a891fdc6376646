// The object list: ids, stacking, fitting, wrap bands, placing and copying with a text range.
#include "model_fixture.h"

#include "editor/model/objects.h"

#include "base/canvas/dib_canvas.h"
#include "base/draw/canvas_recording.h"
#include "base/image/dib_object.h"

#include "../../base/image/dex_fixtures.h"
#include "support/test_output.h"
#include "editor/model/public_resources.h"
#include "base/image/resource_file.h"
#include "platform/core/folders.h"

#include <QTemporaryDir>

namespace lumora::editor::test {
namespace {

// The record carries no kind data and keeps its default id. The owning document is a parameter
// because some tests build objects for a second document or for a host with its own click handler.
std::unique_ptr<TObjectItem> object(TEditorInfo* info, std::uint16_t style, int w, int h, bool floated = false)
{
    TObjectInfo r;
    r.oiStyle = style;
    r.oiWidth = std::uint16_t(w);
    r.oiHeight = std::uint16_t(h);
    r.oiFloated = floated;
    return std::make_unique<TObjectItem>(info, r, QByteArray());
}

class ObjectsTest : public ModelTest {
protected:
    TEditorObjects& objects() { return *info->eiObjects; }
    // Pushes straight into List, past AddNewObject, so the test picks the id itself and may even
    // repeat one. The returned pointer stays good while the list grows, since the list holds
    // owners of heap objects, but it dangles once the list is cleared.
    TObjectItem* add(std::uint8_t id, bool floated = false)
    {
        auto o = object(info.get(), osPicture, 40, 30, floated);
        o->Info.oiID = id;
        objects().List.push_back(std::move(o));
        return objects().List.back().get();
    }
    // The ids in list order, which is also the stacking order: a later entry lies above an earlier
    // one.
    std::vector<int> order()
    {
        std::vector<int> ids;
        for (const auto& o : objects().List)
            ids.push_back(o->Id());
        return ids;
    }
};

TEST_F(ObjectsTest, IdsAreTheSmallestFree)
{
    add(1), add(2), add(4);
    // 1, 2 and 4 are taken, so the gap at 3 is filled before 5 is used.
    EXPECT_EQ(objects().GetNewId(), 3);
    objects().Clear();
    // Ids are one byte and 0 stands for none, which leaves 1 to 255. The counter is an int because
    // a byte counter would wrap from 255 to 0 and the loop would not end.
    for (int i = 1; i <= 255; ++i)
        add(std::uint8_t(i));
    EXPECT_EQ(objects().GetNewId(), 0);
    // With no id left the new object is refused and the list stays at 255 entries.
    EXPECT_FALSE(objects().AddNewObject(object(info.get(), osPicture, 1, 1)));
    EXPECT_EQ(objects().Count(), 255);
}

TEST_F(ObjectsTest, StackingTable)
{
    // Each row starts from the order 1, 2, 3. MoveUp swaps an object with the entry before it and
    // MoveDown with the one after, while BringToFront moves it to the end of the list and
    // SendToBack to the start. MoveUp and SendToBack therefore move an object in the same
    // direction through the list. A move past either end changes nothing.
    struct Case {
        const char* op;
        int id;
        std::vector<int> after;
    } cases[] = {
        {"up", 2, {2, 1, 3}},     {"up", 1, {1, 2, 3}},   {"down", 2, {1, 3, 2}}, {"down", 3, {1, 2, 3}},
        {"front", 1, {2, 3, 1}},  {"back", 3, {3, 1, 2}}, {"back", 1, {1, 2, 3}}, {"front", 9, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        objects().Clear();
        add(1), add(2), add(3);
        // No object has id 9, so that row passes on whatever Find answers for an unknown id, and
        // the order must stay as it was.
        TObjectItem* o = objects().Find(std::uint8_t(c.id));
        // Copied into a std::string so that the comparisons below look at the characters and not
        // at the pointers.
        const std::string op = c.op;
        if (op == "up")
            objects().MoveUp(o);
        else if (op == "down")
            objects().MoveDown(o);
        else if (op == "front")
            objects().BringToFront(o);
        else
            objects().SendToBack(o);
        EXPECT_EQ(order(), c.after) << c.op << " " << c.id;
    }
}

TEST_F(ObjectsTest, FitTable)
{
    // The tighter side sets the factor and the other side follows the proportion. For 400 x 300 in
    // a room 300 wide, the inline reserve leaves 300 - 5 = 295, and 295 * 3 / 4 = 221.25 is stored
    // as 221. Height has no reserve: the vertical line in a room 200 high becomes exactly 200.
    struct Case {
        int naturalW, naturalH;
        bool floated;
        int roomW, roomH;
        int w, h;
    } cases[] = {
        {400, 300, false, 1000, 1000, 400, 300}, // fits
        {400, 300, false, 300, 1000, 295, 221},  // inline reserve 5
        {400, 300, true, 300, 1000, 295, 221},   // margins 2 pt + 2 pt = 5.33 px
        {400, 300, true, 50, 1000, 47, 35},      // both margins down to 1 pt
        {400, 300, false, 40, 1000, 35, 26},
        {400, 300, false, 0, 1000, 400, 300},    // no room: nothing fitted
        {400, 300, false, -100, -16, 400, 300},  // negative room: nothing fitted, no wrap-around
        {0, 300, false, 100, 200, 0, 200},       // a vertical line keeps its width
        {400, 0, false, 100, 200, 95, 0},        // a horizontal line keeps its height
        {400, 300, false, 6, 1000, 1, 1},        // never below 1
    };
    for (const Case& c : cases) {
        // A fresh object for each row, because Fit writes its result into the record and the next
        // row needs the natural size again.
        auto o = object(info.get(), osPicture, c.naturalW, c.naturalH, c.floated);
        o->Fit(c.roomW, c.roomH);
        EXPECT_EQ(o->Info.oiWidth, c.w) << c.naturalW << "x" << c.naturalH << " in " << c.roomW;
        EXPECT_EQ(o->Info.oiHeight, c.h) << c.naturalW << "x" << c.naturalH << " in " << c.roomW;
    }
    // The room of 10 x 10 has no say here: the width stays that of the icon, whatever size the
    // record was made with.
    auto sound = object(info.get(), osSound, 32, 32);
    sound->Fit(10, 10);
    EXPECT_EQ(sound->Info.oiWidth, TObjectItem::SoundIconSize()); // a sound is its icon's size
}

TEST_F(ObjectsTest, SizesFollowScaleAndMargins)
{
    // Floated, so that its margins count in Width; DataWidth is the size without them.
    auto o = object(info.get(), osCaption, 40, 30, true);
    EXPECT_EQ(o->DataWidth(), 40);
    EXPECT_EQ(o->Width(), 40 + 3 + 3); // 2 pt = 2.67 px, rounded to 3 on each side
    // The scale divides the stored size: 40 / 2 = 20 and 30 / 2 = 15. The record itself keeps 40 x
    // 30.
    o->Info.oiScale = 2;
    EXPECT_EQ(o->DataWidth(), 20);
    EXPECT_EQ(o->DataHeight(), 15);
    // A record may hold a width of 0, as a fitted vertical line does, yet DataWidth still answers
    // 5.
    o->Info.oiWidth = 0;
    EXPECT_EQ(o->DataWidth(), 5);
}

TEST_F(ObjectsTest, WrapBandsAndLayoutPlacing)
{
    // Floated, with its anchor and position set by hand, so the band is known without running a
    // layout.
    TObjectItem* o = add(1, true);
    o->Info.oiAnchorAt = 10;
    o->Info.oiPosition = 100; // height 30 + 3 + 3
    // The band runs from 100 up to but not including 136. A line of height 20 at 80 ends at 100
    // and only touches it, while one of height 21 overlaps by a pixel. A height of 0 is measured
    // as some default: from 90 it reaches past 100 and from 84 it does not, so that default is
    // more than 10 and at most 16.
    struct Case {
        int y, h;
        bool wraps;
    } cases[] = {{80, 20, false}, {80, 21, true}, {135, 10, true}, {136, 10, false}, {90, 0, true}, {84, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(o->IsWrappedAt(c.y, c.h), c.wraps) << c.y << "+" << c.h;
    // An object whose position is invalid wraps nothing, even at the place it held before, until a
    // layout pass places it again.
    objects().InvalidPositionObjects();
    EXPECT_FALSE(o->IsWrappedAt(100, 10));
    EXPECT_EQ(objects().GetWrapObjectAt(100, 10), nullptr);
    // The object is anchored at character 10. A second argument of 7 does not reach that anchor
    // and 8 does, which pins the boundary. On success the third argument becomes the object's
    // position, and the position counts as valid again.
    EXPECT_FALSE(objects().UpdateFloatedPositionAt(0, 7, 40));
    EXPECT_TRUE(objects().UpdateFloatedPositionAt(0, 8, 40));
    EXPECT_EQ(o->Info.oiPosition, 40);
    EXPECT_EQ(objects().GetWrapObjectAt(50, 10), o);
    // The lowest edge of the objects: position 40 plus the height of 36 with margins.
    EXPECT_EQ(objects().GetObjsHeight(), 76);
}

TEST_F(ObjectsTest, SetFloatedAtClampsToTheBounds)
{
    TObjectItem* o = add(1, true);
    const int right = EdgeRight(info->eiBoundRect);
    // The rows run in order on one object, and each builds on the state the last one left. The
    // second repeats the first and so reports no move; the last changes y alone and still reports
    // one. The left margin is kept in points, so x = 96 px becomes 96 * 72 / 96 = 72. At the
    // right, x is held back by the object's width of 40 so that the whole object stays inside.
    struct Case {
        int x, y;
        double left;
        bool moved;
    } cases[] = {{-20, 10, 0, true}, {-20, 10, 0, false}, {right + 50, 10, (right - 40) * 72.0 / 96.0, true},
                 {96, 10, 72, true}, {96, 30, 72, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(objects().SetFloatedAt(o, c.x, c.y), c.moved) << c.x;
        EXPECT_DOUBLE_EQ(o->Info.oiMargins.omLeft, c.left) << c.x;
        EXPECT_EQ(o->Info.oiPosition, c.y);
    }
}

TEST_F(ObjectsTest, AddFromCopiesExactlyTheRange)
{
    // The source document holds objects 1 and 2; this one already has an object 1.
    TEditorInfo other(nullptr, QRectF(0, 0, 600, 800), &engine);
    // Both source objects are made for the other document, and AddFrom has to give this document
    // objects of its own.
    auto a = object(&other, osCaption, 10, 10);
    a->Info.oiID = 1;
    // The run of 'A' marks source object 1, so its copy can be recognised under a new id.
    a->KindData = QByteArray(kCaptionInfoSize, 'A');
    other.eiObjects->List.push_back(std::move(a));
    auto b = object(&other, osCaption, 10, 10);
    b->Info.oiID = 2;
    other.eiObjects->List.push_back(std::move(b));
    // Id 1 is taken here, so the copies of source objects 1 and 2 must get ids 2 and 3.
    add(1);
    // x, placeholder 1, placeholder 2, placeholder 9 (missing in the source), placeholder 2
    // just past the range.
    setRaw(QStringLiteral("x") + QChar(1) + QChar(1) + QChar(1) + QChar(1), QByteArray("\0\1\2\x09\2\0\0", 7));
    // The range covers characters 1 to 3. Each placeholder's byte is rewritten from the source id
    // to the id of the copy: 1 becomes 2, and 2 becomes 3. The byte that has just become 2 must
    // not be taken for source id 2 and moved on to 3.
    objects().AddFrom(*other.eiObjects, 1, 3);
    EXPECT_EQ(objects().Count(), 3);
    EXPECT_EQ(buf().FormatBuffer()[1], 2);
    EXPECT_EQ(buf().FormatBuffer()[2], 3);
    // The source has no object 9, so its placeholder turns into a plain space with format byte 0
    // and does not point at nothing.
    EXPECT_EQ(buf().TextBuffer()[3], u' ');
    EXPECT_EQ(buf().FormatBuffer()[3], 0);
    EXPECT_EQ(buf().FormatBuffer()[4], 2); // outside the range: untouched
    // Id 2 now belongs to the copy of source object 1, and its data came along.
    EXPECT_EQ(objects().Find(2)->KindData, QByteArray(kCaptionInfoSize, 'A'));
    // IndexOf answers a place in the list for an id, or -1 for an id that is not there.
    EXPECT_EQ(objects().IndexOf(3), 2);
    EXPECT_EQ(objects().IndexOf(7), -1);
    // The argument is an id: in a list of three entries there is no index 3.
    objects().DeleteObject(3);
    EXPECT_EQ(objects().Count(), 2);
}

TEST_F(ObjectsTest, MouseGoesToTheTopmostDrawnObject)
{
    TObjectItem* a = add(1, true);
    TObjectItem* b = add(2, true);
    TObjectItem* hit = nullptr;
    EXPECT_FALSE(objects().MouseDown(10, 10, hit)); // nothing drawn yet
    // Without a canvas nothing is painted, but the call still records where the object stands, and
    // the hit tests rely on that.
    a->DrawObject(nullptr, 0, 0, false);
    b->DrawObject(nullptr, 20, 0, false);
    // Hits count within 5 px around the drawn rectangle. Object 1 covers 0 to 40, so -5 hits and
    // -6 misses; object 2 covers 20 to 60, so 64 hits and 65 misses. At x = 30 both match and
    // object 2 wins because it comes later in the list.
    struct Case {
        int x, y;
        int id; // 0: none
    } cases[] = {{10, 10, 1}, {30, 10, 2}, {-5, -5, 1}, {-6, 10, 0}, {64, 10, 2}, {65, 10, 0}, {30, 34, 2}, {30, 35, 0}};
    for (const Case& c : cases) {
        TObjectItem* at = objects().ObjectAt(c.x, c.y);
        EXPECT_EQ(at ? at->Id() : 0, c.id) << c.x << "," << c.y;
        // On a miss MouseDown also sets hit back to null, so no object from an earlier row is left
        // in it.
        EXPECT_EQ(objects().MouseDown(c.x, c.y, hit), c.id != 0);
        EXPECT_EQ(hit ? hit->Id() : 0, c.id);
    }
    // A double click needs the object's own rectangle.
    EXPECT_EQ(objects().DblClick(-2, 5), nullptr);
    // This point lies in both rectangles, and the later object wins here too.
    EXPECT_EQ(objects().DblClick(25, 5), b);
    // Forgetting the drawn positions makes the objects unreachable for the mouse until they are
    // drawn again.
    objects().ZeroObjPos();
    EXPECT_EQ(objects().ObjectAt(10, 10), nullptr);
}

TEST_F(ObjectsTest, PrintPassSkipsObjectsCrossingTheBottomWhenWholeOnly)
{
    info->eiScale = 1;
    TObjectItem* inside = add(1, true);
    inside->Info.oiPosition = 100;
    TObjectItem* crossing = add(2, true);
    // It starts 10 px above the bottom edge and, being 36 px high with margins, runs over it.
    crossing->Info.oiPosition = EdgeBottom(info->eiBoundRect) - 10;
    add(3, false); // inline objects are drawn by the lines
    base::TRecordingCanvas canvas(nullptr, QSize(600, 800));
    // The third argument asks for whole objects only. The last two are an origin that the object
    // keeps but that does not shift the drawing: the box still lands at 3, 103, which is the 3 px
    // margin added to 0 and 100.
    objects().PrintFloatedObjectAt(&canvas, 0, true, 7, 9);
    EXPECT_TRUE(inside->FDrawn);
    EXPECT_FALSE(crossing->FDrawn);
    EXPECT_EQ(inside->TheX, 3);
    EXPECT_EQ(inside->TheY, 103);
    EXPECT_EQ(inside->FOriginX, 7);
    ASSERT_EQ(canvas.Ops.size(), 1u); // the picture without image: a dark-red box
    EXPECT_EQ(canvas.Ops[0].Kind, base::TCanvasOpKind::FillRect);
    EXPECT_EQ(canvas.Ops[0].Dst, QRectF(3, 103, 40, 30));
    objects().ZeroObjPos();
    // The same pass with whole-only switched off: the object that crosses the bottom is now drawn.
    objects().PrintFloatedObjectAt(&canvas, 0, false, 0, 0);
    EXPECT_TRUE(crossing->FDrawn);
}

TEST_F(ObjectsTest, DrawingRunsBetweenTheCornersItsDirectionNames)
{
    info->eiScale = 1;
    // Data of a drawing as laid here: the kind in byte 0, the signed extents from bytes 1 and 5,
    // and the thickness in 16 bits from byte 9. The numbers are not aligned, so they are written
    // byte by byte.
    QByteArray d(kDrawingInfoSize, '\0');
    d[0] = 0; // a line
    put32(d, 1, std::uint32_t(-40));
    put32(d, 5, std::uint32_t(-30));
    put16(d, 9, 2);
    auto o = object(info.get(), osDrawing, 40, 30, true);
    o->KindData = d;
    base::TRecordingCanvas canvas(nullptr, QSize(600, 800));
    o->DrawObject(&canvas, 10, 20, false);
    ASSERT_EQ(canvas.Ops.size(), 1u);
    EXPECT_EQ(canvas.Ops[0].Kind, base::TCanvasOpKind::Line);
    // Negative extents start the line at the opposite corner: it runs from (10 + 40, 20 + 30) back
    // to (10, 20), not from the top left.
    EXPECT_EQ(canvas.Ops[0].P1, QPointF(50, 50));
    EXPECT_EQ(canvas.Ops[0].P2, QPointF(10, 20));
    EXPECT_EQ(canvas.Ops[0].Stroke.Thickness, 2.0f);
}

TEST_F(ObjectsTest, PlacingAtAnchorsMarksOnlyOrdinaryCharacters)
{
    setRaw(QStringLiteral("ab\r\nc"), QByteArray("\0\0\0\0\0\0\0", 7));
    // Positions 2 and 3 hold the line break and 5 is the terminator. The anchor at 1 sits on the
    // letter b and sets the top bit of its format byte. An anchor of 99 lies past the text, so the
    // byte checked for it is the terminator's, which must stay 0.
    struct Case {
        std::uint32_t anchor;
        int at;
        std::uint8_t byte;
    } cases[] = {{1, 1, 0x80}, {2, 2, 0}, {3, 3, 0}, {5, 5, 0}, {99, 5, 0}};
    for (const Case& c : cases) {
        objects().Clear();
        TObjectItem* o = add(1, true);
        o->Info.oiAnchorAt = c.anchor;
        // Only an unplaced object shows that the call does the placing. It must end up placed in
        // every row, also where no character could be marked.
        o->FPositionInvalid = true;
        objects().UpdateFloatedPosition();
        EXPECT_EQ(buf().FormatBuffer()[c.at], c.byte) << c.anchor;
        EXPECT_FALSE(o->FPositionInvalid);
        // Wipes the mark, since the text and its format bytes are shared by all rows.
        buf().FormatBuffer()[c.at] = 0;
    }
}

} // namespace
} // namespace lumora::editor::test

#include "equation/equation.h"
#include "equation/equation_kinds.h"

namespace lumora::editor::test {
namespace {

// An equation of one simple expression.
void addExpression(equation::TEquation& row, const QString& expression)
{
    // The row takes over ownership of the expression.
    auto x = std::make_unique<equation::TEQSimpleExpression>();
    x->SetExpression(expression);
    row.Add(std::move(x));
}

base::TCanvasFont dejaVu(float size)
{
    base::TCanvasFont font;
    font.Family = QStringLiteral("DejaVu Sans");
    font.Size = size;
    return font;
}

TEST_F(ObjectsTest, AnEquationObjectIsReadLaidOutAndDrawnFromItsBlock)
{
    info->eiScale = 1;
    equation::TEquation row;
    addExpression(row, QStringLiteral("x+1"));
    const base::TCanvasFont font = dejaVu(16);
    const QByteArray block = row.SaveToBuffer(font);
    ASSERT_FALSE(block.isEmpty());

    // The record is laid out by hand: style at 0, id at 2, data size at 136, everything else zero.
    // Width and height are therefore 0, and the sizes checked below can only come from laying the
    // equation out.
    QByteArray stored(kObjectInfoSize, '\0');
    put16(stored, 0, osEquation);
    stored[2] = 1;
    put32(stored, 136, std::uint32_t(block.size()));
    stored += block;
    qint64 pos = 0;
    auto o = TObjectItem::Read(info.get(), stored, pos);
    ASSERT_TRUE(o);
    // Read moves the position past the record and its data, so that the next object of a section
    // starts there.
    EXPECT_EQ(pos, stored.size());
    ASSERT_TRUE(o->FEquation);
    EXPECT_GT(o->Info.oiWidth, 10);
    EXPECT_GT(o->Info.oiHeight, 5);
    EXPECT_EQ(o->Info.oiSize, std::uint32_t(block.size()));
    // Written back: the record carries the laid-out sizes and the block as it was.
    const QByteArray again = o->Stored();
    EXPECT_EQ(again.mid(kObjectInfoSize), block);
    qint64 pos2 = 0;
    auto o2 = TObjectItem::Read(info.get(), again, pos2);
    ASSERT_TRUE(o2);
    EXPECT_EQ(o2->Stored(), again);

    base::TRecordingCanvas canvas(nullptr, QSize(200, 100));
    // The equation reaches the canvas as one finished bitmap and not as separate glyphs.
    o->DrawObject(&canvas, 10, 40, false);
    ASSERT_EQ(canvas.Ops.size(), 1u);
    EXPECT_EQ(canvas.Ops[0].Kind, base::TCanvasOpKind::Bitmap);
    EXPECT_GT(canvas.Ops[0].ImageSize.width(), 10);
}

} // namespace
} // namespace lumora::editor::test

namespace lumora::editor::test {
namespace {

TEST_F(ObjectsTest, ATextBoxFillsFramesAndWritesItsTextInside)
{
    info->eiScale = 1;
    // The character format comes first in the data and the fill colour follows at 84.
    QByteArray attrs(kTextInfoSize, '\0');
    format("Arial", 12).WriteTo(attrs.data());
    put32(attrs, 84, 0x00FFFF); // yellow, red in the low byte
    attrs[88] = 1;
    put16(attrs, 89, 1);
    auto o = object(info.get(), osTextBox, 200, 60, true);
    o->KindData = attrs;
    o->Text = QStringLiteral("Xin chào");
    QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // This recording canvas has an image behind it, unlike the ones that get a null pointer.
    base::TRecordingCanvas canvas(&image, image.size());
    o->DrawObject(&canvas, 20, 20, false);
    ASSERT_GE(canvas.Ops.size(), 2u);
    EXPECT_EQ(canvas.Ops[0].Kind, base::TCanvasOpKind::FillRect);
    EXPECT_EQ(canvas.Ops[0].Fill.Color, base::ColorToAlpha(0x00FFFF));
    // The fill is drawn under a clip, which keeps what is drawn inside the box.
    EXPECT_TRUE(canvas.Ops[0].Clipped);
    // Text may be recorded as any of three operations. The test asks that some text is drawn, not
    // which way it is done.
    bool text = false;
    for (const auto& op : canvas.Ops)
        text = text || op.Kind == base::TCanvasOpKind::Text || op.Kind == base::TCanvasOpKind::TextInRect
            || op.Kind == base::TCanvasOpKind::Bitmap;
    EXPECT_TRUE(text);
}

// The record (its oiSize set to the data's) followed by the data, as a section holds them.
QByteArray storedObject(TObjectInfo r, const QByteArray& data)
{
    // The record is a copy, so the caller's own keeps its size field.
    r.oiSize = std::uint32_t(data.size());
    QByteArray out(kObjectInfoSize, '\0');
    r.WriteTo(out.data());
    return out + data;
}

QByteArray pictureRecord(const QByteArray& data)
{
    TObjectInfo r;
    r.oiStyle = osPicture;
    r.oiID = 1;
    r.oiWidth = 7; // not the picture's size: the write puts the pixel size back
    r.oiHeight = 9;
    r.oiBelowHeight = 4; // a picture has nothing below its baseline: written as 0
    return storedObject(r, data);
}

TEST_F(ObjectsTest, PicturesDecodeOnDemandAndOlderFormsAreWrittenAsCurrentRecords)
{
    const QByteArray dib = fx::dib24(2, 2, fx::oldPixels());
    const QByteArray alpha = fx::dib8(2, 2, fx::oldAlpha());
    base::TDibObject current;
    current.AssignBitmap(fx::pattern(3, 2, true));
    // Encoded once and kept, because a picture already stored in the current form must be written
    // back byte for byte.
    const QByteArray currentDex = current.EncodeDex(100);
    struct Case {
        const char* name;
        QByteArray data;
        int width, height; // 0: no picture
        bool old;
        bool keptAsRead;
    };
    // A PNG stream does not count as an old format, yet it too is turned into a current record
    // when written. The damaged record is an old one cut to 40 bytes: it decodes to nothing, so it
    // is not reported as old, and its bytes are kept as they are.
    const Case cases[] = {
        {"version 1", fx::recordOld(0x00010000, dib, alpha), 2, 2, true, false},
        {"version 2", fx::recordOld(0x00020000, dib, alpha), 2, 2, true, false},
        {"png stream", fx::encoded(fx::pattern(4, 3, false), "png"), 4, 3, false, false},
        {"current record", currentDex, 3, 2, false, true},
        {"no picture", QByteArray("not a picture at all"), 0, 0, false, true},
        {"damaged record", fx::recordOld(0x00010000, dib, alpha).left(40), 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray block = pictureRecord(c.data);
        qint64 pos = 0;
        auto o = TObjectItem::Read(info.get(), block, pos);
        ASSERT_TRUE(o);
        EXPECT_EQ(pos, block.size());
        EXPECT_EQ(o->KindData, c.data); // decoding does not touch the stored bytes
        // The size checks below come after this call, because decoding is what replaces the
        // record's 7 x 9 with the pixel size.
        EXPECT_EQ(o->Picture().width(), c.width);
        EXPECT_EQ(o->Picture().height(), c.height);
        EXPECT_EQ(o->IsOldFormat(), c.old);
        // A decoded picture takes its pixel size; bytes that decode to nothing keep the record's.
        EXPECT_EQ(o->Info.oiWidth, c.width ? c.width : 7);
        EXPECT_EQ(o->Info.oiHeight, c.height ? c.height : 9);
        EXPECT_EQ(o->FOriginWidth, o->Info.oiWidth);
        EXPECT_EQ(o->FOriginHeight, o->Info.oiHeight);
        objects().List.clear();
        objects().List.push_back(std::move(o));
        EXPECT_EQ(objects().HasOldImageFormat(), c.old);
        // The object was moved into the list, so o is empty from here on and the remaining checks
        // use this reference.
        TObjectItem& item = *objects().List.back();

        const QByteArray written = item.Stored();
        // DataSize has to match what is really written, also where writing converts the picture
        // and the length changes.
        EXPECT_EQ(item.DataSize(), std::uint32_t(written.size()));
        const TObjectInfo r = TObjectInfo::ReadFrom(written.constData());
        EXPECT_EQ(r.oiSize, std::uint32_t(written.size() - kObjectInfoSize));
        EXPECT_EQ(r.oiBelowHeight, 0);
        if (c.keptAsRead) {
            EXPECT_EQ(written.mid(kObjectInfoSize), c.data);
        }
        // Without pixels there is nothing to compare further; the record must simply have kept its
        // width of 7.
        if (c.width == 0) {
            EXPECT_EQ(r.oiWidth, 7);
            continue;
        }
        EXPECT_EQ(r.oiWidth, c.width);
        EXPECT_EQ(r.oiHeight, c.height);
        // What was written is a current record with the same pixels, and stays as it is.
        qint64 pos2 = 0;
        auto again = TObjectItem::Read(info.get(), written, pos2);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->IsOldFormat());
        // Both sides are brought to one pixel format, because QImage compares images of different
        // formats as unequal.
        EXPECT_EQ(again->Picture().convertToFormat(QImage::Format_ARGB32),
                  item.Picture().convertToFormat(QImage::Format_ARGB32));
        // Writing settles after one round: a record written from a written record is identical.
        EXPECT_EQ(again->Stored(), written);
    }
    objects().List.clear();
}

TEST_F(ObjectsTest, PreviewPassDrawsWholeObjectsScaledAndPutsTheirSizesBack)
{
    info->eiScale = 1;
    TObjectItem* inside = add(1, true);
    inside->Info.oiPosition = 100;
    TObjectItem* crossingTop = add(2, true);
    crossingTop->Info.oiPosition = 40; // starts above the top given below
    TObjectItem* crossingBottom = add(3, true);
    // Seen from a top of 50 it starts 10 px above the bottom edge, since 40 - 50 = -10, and its
    // height of 36 carries it over that edge.
    crossingBottom->Info.oiPosition = EdgeBottom(info->eiBoundRect) + 40;
    add(4, false);
    base::TRecordingCanvas canvas(nullptr, QSize(600, 800));
    // Draws the floated objects that fit wholly between the top at 50 and the bottom, scaled by
    // one half. The object at 40 begins above that top, and the inline object is left to its line.
    objects().PreviewFloatedObjectAt(&canvas, 50, 0.5);
    EXPECT_TRUE(inside->FDrawn);
    EXPECT_FALSE(crossingTop->FDrawn);
    EXPECT_FALSE(crossingBottom->FDrawn);
    ASSERT_EQ(canvas.Ops.size(), 1u);
    // x = 3, y = 100 - 50 + 3 (top margin) = 53, size 40 x 30: all halved, halves to even.
    EXPECT_EQ(canvas.Ops[0].Dst, QRectF(2, 26, 20, 15));
    // The record must hold the full size again after the pass; otherwise the next layout would
    // work with 20 x 15.
    EXPECT_EQ(inside->Info.oiWidth, 40);
    EXPECT_EQ(inside->Info.oiHeight, 30);
}

TEST_F(ObjectsTest, DarkModeInvertsOnlyPicturesMarkedForIt)
{
    info->eiScale = 1;
    QImage source(40, 30, QImage::Format_ARGB32);
    source.fill(qRgb(200, 50, 10));
    for (int x = 0; x < 40; ++x)
        source.setPixel(x, 0, qRgb(255, 255, 255)); // a white top row turns black
    const QByteArray png = fx::encoded(source, "png");
    TObjectItem* marked = add(1, true);
    // Both objects get the same bytes, so any difference in the result comes from the flag on the
    // first one.
    marked->KindData = png;
    marked->Info.oiAutoDark = true;
    TObjectItem* plain = add(2, true);
    plain->KindData = png;
    QImage out(120, 50, QImage::Format_ARGB32_Premultiplied);
    for (bool dark : {false, true}) {
        // Gray is none of the expected colours, so a picture that was not drawn fails the checks.
        out.fill(Qt::gray);
        objects().SetDarkMode(dark);
        base::TDibCanvas canvas(&out, base::TCanvasQuality::SystemDefault);
        ASSERT_TRUE(canvas.BeginScene());
        marked->DrawObject(canvas.Canvas(), 10, 10, false);
        plain->DrawObject(canvas.Canvas(), 70, 10, false);
        // The scene has to be ended before pixels of the image are read.
        canvas.EndScene();
        const QRgb m = out.pixel(30, 25), p = out.pixel(90, 25);
        // Inverting takes each channel from 255: 200, 50, 10 becomes 55, 205, 245. The sampled
        // point is pixel (20, 15) of the picture, below its white top row.
        EXPECT_EQ(m, dark ? qRgb(55, 205, 245) : qRgb(200, 50, 10)) << dark;
        EXPECT_EQ(p, qRgb(200, 50, 10)) << dark;
        EXPECT_EQ(out.pixel(30, 10), dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << dark;
        lumora::test::SaveTestOutput(out, dark ? "editor_objects_picture_dark" : "editor_objects_picture_light");
    }
    // Back in light mode the marked picture is drawn as read again.
    objects().SetDarkMode(false);
    // The image still holds the dark drawing from the last pass, so the original colour can only
    // come from this new one.
    base::TDibCanvas canvas(&out, base::TCanvasQuality::SystemDefault);
    ASSERT_TRUE(canvas.BeginScene());
    marked->DrawObject(canvas.Canvas(), 10, 10, false);
    canvas.EndScene();
    EXPECT_EQ(out.pixel(30, 25), qRgb(200, 50, 10));
}

// A document that counts the clicks its objects pass on to the host.
class ClickCountingInfo : public TEditorInfo {
public:
    using TEditorInfo::TEditorInfo;
    int Clicks = 0;
    void ObjectClick(void*, int, int) override { ++Clicks; }
};

TEST_F(ObjectsTest, SoundClicksPlayOrGoToTheHostAndResetStops)
{
    ClickCountingInfo host(nullptr, QRectF(0, 0, 600, 800), &engine);
    struct Case {
        bool hasData, enabled, openBefore;
        bool openAfter;
        int hostClicks;
    };
    // The data decides who handles an accepted click. With data the object plays, and a second
    // click does not stop it; without data the click toggles the open state and goes to the host.
    const Case cases[] = {
        {true, true, false, true, 0},   // with data: plays, the host hears nothing
        {true, true, true, true, 0},    // a playing sound clicked keeps playing
        {false, true, false, true, 1},  // without data: toggles and the host gets the click
        {false, true, true, false, 1},
        {true, false, false, false, 0}, // clicks not accepted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasData << c.enabled << c.openBefore);
        host.Clicks = 0;
        auto o = object(&host, osSound, 10, 10);
        // The 10 x 10 asked for is replaced by the icon size as soon as the object is made.
        EXPECT_EQ(o->Info.oiWidth, TObjectItem::SoundIconSize());
        if (c.hasData)
            o->KindData = QByteArray("RIFF....WAVE", 12);
        o->EnableActive = c.enabled;
        o->IsOpen = c.openBefore;
        // The action field mirrors IsOpen, and both must change together, as the checks after the
        // click show.
        o->Info.oiAction = c.openBefore ? 1 : 0;
        // Any value but 0 will do: an accepted click has to set the time back to the start, also
        // for a sound that was already playing.
        o->CurrentTime = 2;
        o->OnClick(1, 1);
        EXPECT_EQ(o->IsOpen, c.openAfter);
        EXPECT_EQ(o->Info.oiAction, c.openAfter ? 1 : 0);
        EXPECT_EQ(host.Clicks, c.hostClicks);
        if (c.enabled) {
            EXPECT_EQ(o->CurrentTime, 0);
        }
        // Reset closes the object in every row, also where the clicks were not accepted.
        o->Reset();
        EXPECT_FALSE(o->IsOpen);
        EXPECT_EQ(o->Info.oiAction, 0);
    }
}

TEST_F(ObjectsTest, SoundIconComesFromTheInterfacePackAndTicksWhilePlaying)
{
    // The shared images are read from the program data's interface pack on first use.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    base::TDibObject sheet;
    // Two frames of 10 x 10 side by side: the left one in blue for an idle sound, the right one in
    // green for a playing one.
    QImage frames(20, 10, QImage::Format_ARGB32_Premultiplied);
    frames.fill(qRgb(30, 110, 170));
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            frames.setPixel(x, y, qRgb(46, 158, 79));
    sheet.AssignBitmap(frames);
    ASSERT_TRUE(sheet.CreateFrames(2, true));
    base::TResourcePackWriter writer;
    // Entries are numbered from 1 in the order they are added, so fillers take the numbers before
    // the speaker's. For the reader to find the sheet, AddPicture must return exactly
    // kEntrySpeaker.
    for (int i = 1; i < kEntrySpeaker; ++i)
        writer.AddData(QStringLiteral("free"), QByteArrayView());
    ASSERT_EQ(writer.AddPicture(sheet, 100), kEntrySpeaker);
    ASSERT_TRUE(writer.SaveToFile(dir.filePath(QString::fromLatin1(base::kInterfacePackName))));
    // The program data folder is put back afterwards: later tests read the real pack.
    const QByteArray programData = qgetenv(lumora::os::kProgramDataVariable);
    qputenv(lumora::os::kProgramDataVariable, dir.path().toLocal8Bit());
    // This call must come while the variable points at the temporary folder, because the images
    // are loaded on first use and kept.
    const TFEPublicResources& shared = PublicResources();
    // An empty value is treated as a variable that was not set, and is removed again.
    if (programData.isEmpty())
        qunsetenv(lumora::os::kProgramDataVariable);
    else
        qputenv(lumora::os::kProgramDataVariable, programData);
    ASSERT_FALSE(shared.dexSpeaker.IsEmpty());

    auto o = object(info.get(), osSound, 0, 0);
    o->KindData = QByteArray("RIFF....WAVE", 12);
    QImage out(100, 60, QImage::Format_ARGB32_Premultiplied);
    const int side = TObjectItem::SoundIconSize();
    for (bool playing : {false, true}) {
        out.fill(Qt::white);
        o->IsOpen = playing;
        base::TDibCanvas canvas(&out, base::TCanvasQuality::SystemDefault);
        ASSERT_TRUE(canvas.BeginScene());
        o->DrawObject(canvas.Canvas(), 10, 50, false); // inline: the icon rises from the baseline
        canvas.EndScene();
        // The bottom of the icon lies 4 px below the baseline at 50, so its top is at 50 - side +
        // 4. The row two pixels above that must still be white.
        const int top = 50 - side + 4;
        EXPECT_EQ(out.pixel(10 + side / 2, top + side / 2), playing ? qRgb(46, 158, 79) : qRgb(30, 110, 170));
        EXPECT_EQ(out.pixel(10 + side / 2, top - 2), qRgb(255, 255, 255));
        lumora::test::SaveTestOutput(out, playing ? "editor_objects_sound_playing" : "editor_objects_sound_idle");
    }
    // Every third tick while playing draws the icon again; an idle sound never does.
    base::TRecordingCanvas rec(nullptr, QSize(100, 60));
    // The last pass above left the sound playing, so six ticks draw it twice.
    for (int tick = 0; tick < 6; ++tick)
        o->Action(&rec);
    EXPECT_EQ(rec.Ops.size(), 2u);
    // Once stopped, six more ticks add nothing and the count stays at 2.
    o->Reset();
    for (int tick = 0; tick < 6; ++tick)
        o->Action(&rec);
    EXPECT_EQ(rec.Ops.size(), 2u);
}

TEST_F(ObjectsTest, ACaptionIsItsGlyphCutToItsInkInItsColour)
{
    // The character takes the first two bytes, its format follows at 2, and the background colour
    // sits at 86.
    QByteArray c(kCaptionInfoSize, '\0');
    put16(c, 0, u'Ắ'); // marks above and below the letter: the rows are cut to the ink
    TCharFormat f;
    f.SetFaceName(QStringLiteral("DejaVu Sans"));
    f.ftHeight = 36;
    f.ftAttr = 1;
    f.ftColor = 0x0000C0; // red in the low byte
    f.WriteTo(c.data() + 2);
    put32(c, 86, 0x80FFFF); // a light yellow background
    // The record leaves its size unset, because reading a caption takes the size from the glyph.
    TObjectInfo r;
    r.oiStyle = osCaption;
    r.oiFloated = true;
    const QByteArray block = storedObject(r, c);
    // The glyph image is made in device pixels, while the record holds sizes without the scale. At
    // scale 2 the image is about twice as large and the record's size is the image's divided by 2.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        info->eiScale = scale;
        qint64 pos = 0;
        auto o = TObjectItem::Read(info.get(), block, pos);
        ASSERT_TRUE(o);
        const QImage& g = o->FCaptionGlyph;
        ASSERT_FALSE(g.isNull());
        EXPECT_EQ(o->Info.oiWidth, std::lround(g.width() / scale));
        EXPECT_EQ(o->Info.oiHeight, std::lround(g.height() / scale));
        EXPECT_EQ(o->FOriginHeight, o->Info.oiHeight);
        // Tells whether a row has any pixel that is not fully transparent. Ink in both the first
        // and the last row means no empty rows are left around the glyph.
        auto inked = [&](int y) {
            for (int x = 0; x < g.width(); ++x)
                if (qAlpha(g.pixel(x, y)) != 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(inked(0));
        EXPECT_TRUE(inked(g.height() - 1));
        // A bold 48-pixel letter with a mark on each side is taller than the font's em.
        EXPECT_GT(g.height(), int(40 * scale));
        // Looks for one fully covered pixel, since the smoothed edges of the letter hold blended
        // colours.
        bool opaqueRed = false;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                opaqueRed = opaqueRed || g.pixel(x, y) == qRgb(0xC0, 0, 0);
        EXPECT_TRUE(opaqueRed);

        QImage out(int(120 * scale), int(120 * scale), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        base::TDibCanvas canvas(&out, base::TCanvasQuality::SystemDefault);
        ASSERT_TRUE(canvas.BeginScene());
        // Positions are given without the scale: drawing at 20, 20 with scale 2 begins at pixel
        // 40, 40, which is why the sample point below is multiplied too.
        o->DrawObject(canvas.Canvas(), 20, 20, false);
        canvas.EndScene();
        const QRgb corner = out.pixel(int(22 * scale), int(22 * scale)); // background or ink
        // With red in the low byte, 0x80FFFF is red 255, green 255, blue 128. A stroke may cover
        // the sampled point, so the ink colour is accepted as well.
        EXPECT_TRUE(corner == qRgb(255, 255, 128) || corner == qRgb(0xC0, 0, 0)) << std::hex << corner;
        lumora::test::SaveTestOutput(out, scale == 1.0 ? "editor_objects_caption" : "editor_objects_caption_x2");
    }
}

// An equation object as a section stores it, with its font inside the block and its size left for
// the layout to fill in.
QByteArray equationRecord(const QString& expression, float size)
{
    equation::TEquation row;
    addExpression(row, expression);
    const QByteArray block = row.SaveToBuffer(dejaVu(size));
    TObjectInfo r;
    r.oiStyle = osEquation;
    r.oiID = 1;
    return storedObject(r, block);
}

TEST_F(ObjectsTest, AReadEquationOffersItsFontAndResetTakesTheEditedEquation)
{
    info->eiScale = 1;
    const QByteArray stored = equationRecord(QStringLiteral("x+1"), 16);
    qint64 pos = 0;
    // Read without a hook, this gives the width in the stored font, against which the later widths
    // are measured.
    auto plain = TObjectItem::Read(info.get(), stored, pos);
    ASSERT_TRUE(plain && plain->FEquation);
    const int plainWidth = plain->Info.oiWidth;

    // The hook sees the stored font and makes it larger and bold; the object is laid out
    // and written in that font.
    QString seenFace;
    int seenHeight = 0;
    void* seenSender = nullptr;
    // The hook may change the format in place before layout. The sender is the object being read,
    // and the font item is null because this font belongs to no entry of the font table.
    info->eiFonts->FOnCreateFont = [&](void* sender, TCharFormat* f, TFontItem* item) {
        seenSender = sender;
        seenFace = f->FaceName();
        seenHeight = f->ftHeight;
        EXPECT_EQ(item, nullptr);
        f->ftHeight = 32;
        f->ftAttr = 1;
    };
    pos = 0;
    auto offered = TObjectItem::Read(info.get(), stored, pos);
    // The hook refers to local variables and must not outlive them. With it gone, the size of 32
    // found on the next read can only come from the written bytes.
    info->eiFonts->FOnCreateFont = nullptr;
    ASSERT_TRUE(offered && offered->FEquation);
    EXPECT_EQ(seenSender, offered.get());
    EXPECT_EQ(seenFace, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(seenHeight, 16);
    // The height doubles from 16 to 32, so the width must grow well past one and a half times.
    EXPECT_GT(offered->Info.oiWidth, plainWidth * 3 / 2);
    EXPECT_EQ(offered->EquationFont()->Size, 32.0f);
    EXPECT_TRUE(offered->EquationFont()->Style & base::fsBold);
    const QByteArray written = offered->Stored();
    EXPECT_EQ(TObjectInfo::ReadFrom(written.constData()).oiSize, std::uint32_t(written.size() - kObjectInfoSize));
    pos = 0;
    auto again = TObjectItem::Read(info.get(), written, pos);
    ASSERT_TRUE(again && again->FEquation);
    EXPECT_EQ(again->EquationFont()->Size, 32.0f);

    // Reset with the edited equation: a copy, laid out in the given font, bitmap dropped.
    base::TRecordingCanvas canvas(nullptr, QSize(400, 100));
    // Drawing creates the cached bitmap, so the reset below has something to drop.
    plain->DrawObject(&canvas, 0, 40, false);
    ASSERT_TRUE(plain->EquationRendered());
    equation::TEquation edited;
    addExpression(edited, QStringLiteral("x+1+y+2"));
    const base::TCanvasFont font = dejaVu(16);
    plain->ResetEquation(&edited, font);
    ASSERT_TRUE(plain->FEquation);
    EXPECT_FALSE(plain->EquationRendered());
    EXPECT_GT(plain->Info.oiWidth, plainWidth);
    EXPECT_EQ(plain->FOriginWidth, plain->Info.oiWidth);
    // The edited equation is still intact here, because the object took a copy and the caller
    // keeps its own.
    EXPECT_EQ(plain->Equation()->ExportText(), edited.ExportText());
    // The size field in memory already matches what a write would produce.
    EXPECT_EQ(plain->Info.oiSize, TObjectInfo::ReadFrom(plain->Stored().constData()).oiSize);
    const std::uint16_t width = plain->Info.oiWidth;
    plain->ResetEquation(nullptr, font); // nothing handed back: nothing changes
    EXPECT_EQ(plain->Info.oiWidth, width);
    // Brings the bitmap back, so that InvalidateEquation is seen to drop it.
    plain->DrawObject(&canvas, 0, 40, false);
    plain->InvalidateEquation();
    EXPECT_FALSE(plain->EquationRendered());
}


TEST_F(ObjectsTest, ShowContentReachesPicturesOfKindsOneAndFiveAndEveryObjectAdded)
{
    TObjectItem* kind1 = add(1);
    TObjectItem* kind5 = add(2);
    // The style is changed on the finished object, since add makes every object an ordinary
    // picture.
    kind5->Info.oiStyle = osPictureOld;
    TObjectItem* kind10 = add(3);
    kind10->Info.oiStyle = osPictureAlt;
    auto drawing = object(info.get(), osDrawing, 40, 30);
    drawing->Info.oiID = 4;
    objects().List.push_back(std::move(drawing));
    EXPECT_TRUE(objects().ShowContent());

    // Setting the list's flag passes it on to existing pictures of two kinds. The third picture
    // kind and the drawing keep what they had.
    objects().SetShowContent(false);
    EXPECT_FALSE(objects().ShowContent());
    EXPECT_FALSE(kind1->ShowContent);
    EXPECT_FALSE(kind5->ShowContent);
    EXPECT_TRUE(kind10->ShowContent); // kind 10 keeps its own
    EXPECT_TRUE(objects().Find(4)->ShowContent);
    // A hidden picture fits as a 10 x 10 box; one that shows its content keeps its size.
    objects().FitObjects();
    EXPECT_EQ(kind1->DataWidth(), 10);
    EXPECT_EQ(kind1->DataHeight(), 10);
    EXPECT_EQ(kind10->DataWidth(), 40);

    // Every way in gives the new object the list's flag.
    ASSERT_TRUE(objects().AddNewObject(object(info.get(), osPictureAlt, 5, 5)));
    EXPECT_FALSE(objects().List.back()->ShowContent);
    TObjectInfo linked;
    linked.oiStyle = osPicture;
    objects().NewObjectFromText(linked.GetTextData());
    EXPECT_FALSE(objects().List.back()->ShowContent);
    bool complete = false;
    // The bytes are no picture, but the record is whole, so the load is complete and still adds an
    // object.
    const QByteArray section = pictureRecord(QByteArray("xyz"));
    objects().LoadFrom(section, 0, 1, complete);
    ASSERT_TRUE(complete);
    EXPECT_FALSE(objects().List.back()->ShowContent);
    objects().SetShowContent(true);
    EXPECT_TRUE(kind1->ShowContent);
    EXPECT_TRUE(objects().List.back()->ShowContent);
}

TEST_F(ObjectsTest, InsertImageFromBufferAppendsTheRecordsPictureUnderANewId)
{
    QImage source(6, 4, QImage::Format_ARGB32);
    source.fill(qRgb(20, 140, 60));
    const QByteArray png = fx::encoded(source, "png");
    add(1);
    add(2);
    // Switched off beforehand, to show that an inserted picture takes over the flag as well.
    objects().SetShowContent(false);
    // Bytes after the record's own data are ignored. The returned pointer belongs to the list, not
    // to the caller.
    TObjectItem* o = objects().InsertImageFromBuffer(pictureRecord(png) + QByteArray("trailing bytes"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o, objects().List.back().get());
    EXPECT_EQ(o->Id(), 3); // the record said 1, which is taken
    EXPECT_EQ(o->EditorInfo, info.get());
    EXPECT_FALSE(o->ShowContent);
    EXPECT_EQ(o->Picture().size(), QSize(6, 4));
    EXPECT_EQ(objects().Count(), 3);

    struct Refused {
        const char* name;
        QByteArray block;
    };
    TObjectInfo drawing;
    drawing.oiStyle = osDrawing;
    // Each block fails for a different reason. The one cut by a byte has a whole record whose size
    // field promises more data than follows; the drawing is well formed but of the wrong style.
    const Refused refused[] = {
        {"empty", QByteArray()},
        {"shorter than a record", pictureRecord(png).left(kObjectInfoSize - 1)},
        {"data cut short", pictureRecord(png).chopped(1)},
        {"not a picture", storedObject(drawing, QByteArray(kDrawingInfoSize, '\0'))},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(objects().InsertImageFromBuffer(r.block), nullptr);
        // A refusal leaves no half-made object in the list.
        EXPECT_EQ(objects().Count(), 3);
    }
    // No free id: nothing is read or added.
    for (int i = 4; i <= 255; ++i)
        add(std::uint8_t(i));
    EXPECT_EQ(objects().InsertImageFromBuffer(pictureRecord(png)), nullptr);
    EXPECT_EQ(objects().Count(), 255);
    objects().List.clear();
}

} // namespace
} // namespace lumora::editor::test
