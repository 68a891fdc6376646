// The object list: ids, stacking, fitting, wrap bands, placing and copying with a text range.
#include "model_fixture.h"

#include "editor/model/objects.h"

#include "base/draw/canvas_recording.h"

namespace lumora::editor::test {
namespace {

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
    TObjectItem* add(std::uint8_t id, bool floated = false)
    {
        auto o = object(info.get(), osPicture, 40, 30, floated);
        o->Info.oiID = id;
        objects().List.push_back(std::move(o));
        return objects().List.back().get();
    }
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
    EXPECT_EQ(objects().GetNewId(), 3);
    objects().Clear();
    for (int i = 1; i <= 255; ++i)
        add(std::uint8_t(i));
    EXPECT_EQ(objects().GetNewId(), 0);
    EXPECT_FALSE(objects().AddNewObject(object(info.get(), osPicture, 1, 1)));
    EXPECT_EQ(objects().Count(), 255);
}

TEST_F(ObjectsTest, StackingTable)
{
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
        TObjectItem* o = objects().Find(std::uint8_t(c.id));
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
        auto o = object(info.get(), osPicture, c.naturalW, c.naturalH, c.floated);
        o->Fit(c.roomW, c.roomH);
        EXPECT_EQ(o->Info.oiWidth, c.w) << c.naturalW << "x" << c.naturalH << " in " << c.roomW;
        EXPECT_EQ(o->Info.oiHeight, c.h) << c.naturalW << "x" << c.naturalH << " in " << c.roomW;
    }
    auto sound = object(info.get(), osSound, 32, 32);
    sound->Fit(10, 10);
    EXPECT_EQ(sound->Info.oiWidth, 32);
}

TEST_F(ObjectsTest, SizesFollowScaleAndMargins)
{
    auto o = object(info.get(), osCaption, 40, 30, true);
    EXPECT_EQ(o->DataWidth(), 40);
    EXPECT_EQ(o->Width(), 40 + 3 + 3); // 2 pt = 2.67 px, rounded to 3 on each side
    o->Info.oiScale = 2;
    EXPECT_EQ(o->DataWidth(), 20);
    EXPECT_EQ(o->DataHeight(), 15);
    o->Info.oiWidth = 0;
    EXPECT_EQ(o->DataWidth(), 5);
}

TEST_F(ObjectsTest, WrapBandsAndLayoutPlacing)
{
    TObjectItem* o = add(1, true);
    o->Info.oiAnchorAt = 10;
    o->Info.oiPosition = 100; // height 30 + 3 + 3
    struct Case {
        int y, h;
        bool wraps;
    } cases[] = {{80, 20, false}, {80, 21, true}, {135, 10, true}, {136, 10, false}, {90, 0, true}, {84, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(o->IsWrappedAt(c.y, c.h), c.wraps) << c.y << "+" << c.h;
    objects().InvalidPositionObjects();
    EXPECT_FALSE(o->IsWrappedAt(100, 10));
    EXPECT_EQ(objects().GetWrapObjectAt(100, 10), nullptr);
    EXPECT_FALSE(objects().UpdateFloatedPositionAt(0, 7, 40));
    EXPECT_TRUE(objects().UpdateFloatedPositionAt(0, 8, 40));
    EXPECT_EQ(o->Info.oiPosition, 40);
    EXPECT_EQ(objects().GetWrapObjectAt(50, 10), o);
    EXPECT_EQ(objects().GetObjsHeight(), 76);
}

TEST_F(ObjectsTest, SetFloatedAtClampsToTheBounds)
{
    TObjectItem* o = add(1, true);
    const int right = EdgeRight(info->eiBoundRect);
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
    auto a = object(&other, osCaption, 10, 10);
    a->Info.oiID = 1;
    a->KindData = QByteArray(kCaptionInfoSize, 'A');
    other.eiObjects->List.push_back(std::move(a));
    auto b = object(&other, osCaption, 10, 10);
    b->Info.oiID = 2;
    other.eiObjects->List.push_back(std::move(b));
    add(1);
    // x, placeholder 1, placeholder 2, placeholder 9 (missing in the source), placeholder 2
    // just past the range.
    setRaw(QStringLiteral("x") + QChar(1) + QChar(1) + QChar(1) + QChar(1), QByteArray("\0\1\2\x09\2\0\0", 7));
    objects().AddFrom(*other.eiObjects, 1, 3);
    EXPECT_EQ(objects().Count(), 3);
    EXPECT_EQ(buf().FormatBuffer()[1], 2);
    EXPECT_EQ(buf().FormatBuffer()[2], 3);
    EXPECT_EQ(buf().TextBuffer()[3], u' ');
    EXPECT_EQ(buf().FormatBuffer()[3], 0);
    EXPECT_EQ(buf().FormatBuffer()[4], 2); // outside the range: untouched
    EXPECT_EQ(objects().Find(2)->KindData, QByteArray(kCaptionInfoSize, 'A'));
    EXPECT_EQ(objects().IndexOf(3), 2);
    EXPECT_EQ(objects().IndexOf(7), -1);
    objects().DeleteObject(3);
    EXPECT_EQ(objects().Count(), 2);
}

TEST_F(ObjectsTest, MouseGoesToTheTopmostDrawnObject)
{
    TObjectItem* a = add(1, true);
    TObjectItem* b = add(2, true);
    TObjectItem* hit = nullptr;
    EXPECT_FALSE(objects().MouseDown(10, 10, hit)); // nothing drawn yet
    a->DrawObject(nullptr, 0, 0, false);
    b->DrawObject(nullptr, 20, 0, false);
    struct Case {
        int x, y;
        int id; // 0: none
    } cases[] = {{10, 10, 1}, {30, 10, 2}, {-5, -5, 1}, {-6, 10, 0}, {64, 10, 2}, {65, 10, 0}, {30, 34, 2}, {30, 35, 0}};
    for (const Case& c : cases) {
        TObjectItem* at = objects().ObjectAt(c.x, c.y);
        EXPECT_EQ(at ? at->Id() : 0, c.id) << c.x << "," << c.y;
        EXPECT_EQ(objects().MouseDown(c.x, c.y, hit), c.id != 0);
        EXPECT_EQ(hit ? hit->Id() : 0, c.id);
    }
    // A double click needs the object's own rectangle.
    EXPECT_EQ(objects().DblClick(-2, 5), nullptr);
    EXPECT_EQ(objects().DblClick(25, 5), b);
    objects().ZeroObjPos();
    EXPECT_EQ(objects().ObjectAt(10, 10), nullptr);
}

TEST_F(ObjectsTest, PrintPassSkipsObjectsCrossingTheBottomWhenWholeOnly)
{
    info->eiScale = 1;
    TObjectItem* inside = add(1, true);
    inside->Info.oiPosition = 100;
    TObjectItem* crossing = add(2, true);
    crossing->Info.oiPosition = EdgeBottom(info->eiBoundRect) - 10;
    add(3, false); // inline objects are drawn by the lines
    base::TRecordingCanvas canvas(nullptr, QSize(600, 800));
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
    objects().PrintFloatedObjectAt(&canvas, 0, false, 0, 0);
    EXPECT_TRUE(crossing->FDrawn);
}

TEST_F(ObjectsTest, DrawingRunsBetweenTheCornersItsDirectionNames)
{
    info->eiScale = 1;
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
    EXPECT_EQ(canvas.Ops[0].P1, QPointF(50, 50));
    EXPECT_EQ(canvas.Ops[0].P2, QPointF(10, 20));
    EXPECT_EQ(canvas.Ops[0].Stroke.Thickness, 2.0f);
}

TEST_F(ObjectsTest, PlacingAtAnchorsMarksOnlyOrdinaryCharacters)
{
    setRaw(QStringLiteral("ab\r\nc"), QByteArray("\0\0\0\0\0\0\0", 7));
    struct Case {
        std::uint32_t anchor;
        int at;
        std::uint8_t byte;
    } cases[] = {{1, 1, 0x80}, {2, 2, 0}, {3, 3, 0}, {5, 5, 0}, {99, 5, 0}};
    for (const Case& c : cases) {
        objects().Clear();
        TObjectItem* o = add(1, true);
        o->Info.oiAnchorAt = c.anchor;
        o->FPositionInvalid = true;
        objects().UpdateFloatedPosition();
        EXPECT_EQ(buf().FormatBuffer()[c.at], c.byte) << c.anchor;
        EXPECT_FALSE(o->FPositionInvalid);
        buf().FormatBuffer()[c.at] = 0;
    }
}

} // namespace
} // namespace lumora::editor::test

#include "equation/equation.h"
#include "equation/equation_kinds.h"

namespace lumora::editor::test {
namespace {

TEST_F(ObjectsTest, AnEquationObjectIsReadLaidOutAndDrawnFromItsBlock)
{
    info->eiScale = 1;
    equation::TEquation row;
    auto x = std::make_unique<equation::TEQSimpleExpression>();
    x->SetExpression(QStringLiteral("x+1"));
    row.Add(std::move(x));
    base::TCanvasFont font;
    font.Family = QStringLiteral("DejaVu Sans");
    font.Size = 16;
    const QByteArray block = row.SaveToBuffer(font);
    ASSERT_FALSE(block.isEmpty());

    QByteArray stored(kObjectInfoSize, '\0');
    put16(stored, 0, osEquation);
    stored[2] = 1;
    put32(stored, 136, std::uint32_t(block.size()));
    stored += block;
    qint64 pos = 0;
    auto o = TObjectItem::Read(info.get(), stored, pos);
    ASSERT_TRUE(o);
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
    base::TRecordingCanvas canvas(&image, image.size());
    o->DrawObject(&canvas, 20, 20, false);
    ASSERT_GE(canvas.Ops.size(), 2u);
    EXPECT_EQ(canvas.Ops[0].Kind, base::TCanvasOpKind::FillRect);
    EXPECT_EQ(canvas.Ops[0].Fill.Color, base::ColorToAlpha(0x00FFFF));
    EXPECT_TRUE(canvas.Ops[0].Clipped);
    bool text = false;
    for (const auto& op : canvas.Ops)
        text = text || op.Kind == base::TCanvasOpKind::Text || op.Kind == base::TCanvasOpKind::TextInRect
            || op.Kind == base::TCanvasOpKind::Bitmap;
    EXPECT_TRUE(text);
}

} // namespace
} // namespace lumora::editor::test
