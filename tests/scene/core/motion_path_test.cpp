/*
 * Pins down how motion paths are built, stored and walked. The first tests create straight and
 * sine paths and compare the points and angles read back by index. The next ones fill a point list
 * from text or from integer pairs and check limits, damaged input and index handling. The last
 * group gives a walker a fake target that records the calls it receives: the path is filled before
 * the walk starts, steps move the target point by point, and the step taken on the last point ends
 * the walk and empties the path.
 */
#include "scene/core/motion_path.h"

#include "base/core/bytes.h"
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace lumora::scene {
namespace {

std::vector<QPointF> PointsOf(const TDGPathObject& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.Count(); ++i)
        points.push_back(path.GetPoint(i));
    return points;
}

TEST(PathLine, AxisLinesPointByPoint)
{
    // The step is the distance between neighbouring points: 10 units with step 5 give 0, 5 and 10.
    // Angles grow from +x towards +y, so a line towards smaller y has 270, not -90.
    const struct {
        float x1, y1, x2, y2;
        int step;
        std::vector<QPointF> points;
        float angle;
    } cases[] = {
        {0, 0, 4, 0, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0},
        {0, 0, 10, 0, 5, {{0, 0}, {5, 0}, {10, 0}}, 0},
        {10, 0, 7, 0, 1, {{10, 0}, {9, 0}, {8, 0}, {7, 0}}, 180},
        {2, 0, 2, 3, 1, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, 90},
        {2, 0, 2, -2, 1, {{2, 0}, {2, -1}, {2, -2}}, 270},
        {3, 3, 3, 3, 1, {{3, 3}}, 0},
        // A step below 1 is 1.
        {0, 0, 2, 0, 0, {{0, 0}, {1, 0}, {2, 0}}, 0},
        {0, 0, 2, 0, -3, {{0, 0}, {1, 0}, {2, 0}}, 0},
    };
    for (const auto& c : cases) {
        TDGPathObject path;
        // Set beforehand so that the check after the loop proves CreateLinear switches rotation
        // off.
        path.EnableRotating = true;
        path.CreateLinear(c.x1, c.y1, c.x2, c.y2, c.step);
        EXPECT_EQ(PointsOf(path), c.points) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " / " << c.step;
        for (int i = 0; i < path.Count(); ++i)
            EXPECT_EQ(path.GetAngle(i), c.angle);
        EXPECT_FALSE(path.EnableRotating);
    }
}

TEST(PathLine, EveryOctantFromBothEnds)
{
    const QPoint ends[] = {{7, 3}, {3, 7}, {-3, 7}, {-7, 3}, {-7, -3}, {-3, -7}, {3, -7}, {7, -3}, {5, 5}, {-6, -6}};
    for (const QPoint e : ends) {
        for (const bool swapped : {false, true}) {
            const QPointF a = swapped ? QPointF(e) + QPointF(20, 30) : QPointF(20, 30);
            const QPointF b = swapped ? QPointF(20, 30) : QPointF(e) + QPointF(20, 30);
            TDGPathObject path;
            path.CreateLinear(float(a.x()), float(a.y()), float(b.x()), float(b.y()), 1);
            const std::vector<QPointF> p = PointsOf(path);
            // One point per unit of the longer axis, plus the starting point: (7, 3) gives max(7,
            // 3) + 1 = 8.
            ASSERT_EQ(int(p.size()), std::max(std::abs(e.x()), std::abs(e.y())) + 1) << e.x() << "," << e.y();
            EXPECT_EQ(p.front(), a);
            EXPECT_EQ(p.back(), b);
            for (std::size_t i = 1; i < p.size(); ++i) {
                EXPECT_LE(std::fabs(p[i].x() - p[i - 1].x()), 1.0);
                EXPECT_LE(std::fabs(p[i].y() - p[i - 1].y()), 1.0);
            }
            // atan2 answers from -180 to 180, while the path counts from 0 up to 360. From (27,
            // 33) to (20, 30) it gives about -156.8, which becomes 203.2.
            double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / M_PI;
            if (angle < 0)
                angle += 360;
            EXPECT_NEAR(path.GetAngle(0), angle, 1e-4);
        }
    }
}

TEST(PathLine, HugeAndNonFiniteLinesAreBounded)
{
    TDGPathObject path;
    // A point per unit would need a billion points. The path must stay within kMaxPathPoints, yet
    // use more than half of it and keep both ends exact.
    path.CreateLinear(0, 0, 1e9f, 0, 1);
    EXPECT_LE(path.Count(), kMaxPathPoints);
    EXPECT_GT(path.Count(), kMaxPathPoints / 2);
    EXPECT_EQ(path.GetPoint(0), QPointF(0, 0));
    EXPECT_EQ(path.GetPoint(path.Count() - 1), QPointF(1e9, 0));
    // Reversed and diagonal, the far end still last.
    path.CreateLinear(1e7f, 3e6f, 0, 0, 1);
    EXPECT_LE(path.Count(), kMaxPathPoints);
    EXPECT_EQ(path.GetPoint(0), QPointF(1e7, 3e6));
    EXPECT_EQ(path.GetPoint(path.Count() - 1), QPointF(0, 0));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The path still holds the previous line here, so a count of 0 shows that a refused line also
    // drops the old points.
    path.CreateLinear(nan, 0, 10, 0, 1);
    EXPECT_EQ(path.Count(), 0);
    path.CreateLinear(0, 0, 10, inf, 1);
    EXPECT_EQ(path.Count(), 0);
    path.CreateSineLine(1, 0, 0, inf, 0, 5, 2);
    EXPECT_EQ(path.Count(), 0);
    // Ends as far apart as floats go.
    const float big = std::numeric_limits<float>::max();
    // The distance between these ends is twice the largest float and overflows in float
    // arithmetic, although both ends are finite. Such a line is bounded, not refused like the
    // infinite ends above.
    path.CreateSineLine(1, -big, 0, big, 0, 5, 2);
    EXPECT_LE(path.Count(), kMaxPathPoints);
    EXPECT_EQ(path.GetPoint(path.Count() - 1), QPointF(big, 0));
    path.CreateLinear(-big, -big, big, big, 1);
    EXPECT_LE(path.Count(), kMaxPathPoints);
}

TEST(PathSine, WavesAcrossTheLineAndEndsOnItsEnd)
{
    TDGPathObject straight, wave;
    straight.CreateLinear(0, 0, 10, 0, 1);
    for (const float period : {2.0f, 0.0f}) { // amplitude 0, or a period of 0: no wave
        wave.CreateSineLine(1, 0, 0, 10, 0, period == 0 ? 5.0f : 0.0f, period);
        ASSERT_EQ(wave.Count(), straight.Count());
        for (int i = 0; i < wave.Count(); ++i) {
            EXPECT_NEAR(wave.GetPoint(i).x(), straight.GetPoint(i).x(), 1e-4) << i;
            EXPECT_NEAR(wave.GetPoint(i).y(), straight.GetPoint(i).y(), 1e-4) << i;
            EXPECT_EQ(wave.GetAngle(i), 0);
        }
    }
    // Along +x the wave is across it, in y.
    wave.CreateSineLine(1, 0, 0, 10, 0, 3, 2);
    EXPECT_NEAR(wave.GetPoint(3).x(), 3, 1e-4);
    // The offset is amplitude * sin(distance / period) in radians: 3 * sin(3 / 2) is about 2.99.
    // One full wave is thus 2 * pi * period long, about 12.6 here.
    EXPECT_NEAR(wave.GetPoint(3).y(), 3 * std::sin(1.5), 1e-4);
    // At distance 10 the wave itself would stand at 3 * sin(5), about -2.88, but the last point is
    // the exact end of the line.
    EXPECT_EQ(wave.GetPoint(wave.Count() - 1), QPointF(10, 0));
    // Every second distance, and the end point in place of the last one made.
    wave.CreateSineLine(2, 0, 0, 0, 5, 0, 1);
    EXPECT_EQ(PointsOf(wave), (std::vector<QPointF>{{0, 0}, {0, 2}, {0, 5}}));
    wave.CreateSineLine(0, 0, 0, 0, 2, 0, 1); // step 0 is 1
    EXPECT_EQ(wave.Count(), 3);
    // Without length there is no direction to put the wave across, so a single point without any
    // offset is left.
    wave.CreateSineLine(1, 5, 5, 5, 5, 3, 2);
    EXPECT_EQ(PointsOf(wave), (std::vector<QPointF>{{5, 5}}));
    wave.CreateSineLine(1, 0, 0, 1e9f, 0, 3, 2);
    EXPECT_LE(wave.Count(), kMaxPathPoints);
    EXPECT_EQ(wave.GetPoint(wave.Count() - 1), QPointF(1e9, 0));
}

TEST(PathText, ReadsAndWritesPoints)
{
    TPathItemList list;
    const QString stored = QStringLiteral("10.00:20.00:0.00,15.00:20.00:-45.50,");
    list.SetItemsFromText(stored);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(*list.GetItem(1), TPathItem(15, 20, -45.5f));
    EXPECT_EQ(list.ToText(), stored);

    // Commas part the points and colons the fields; a missing or unreadable field is 0. In
    // "1,5:2:0," the piece "1" has no colon and is dropped, and "5:2:0" is read as a point.
    // Numbers beyond the float range are held at its ends, so 3e110 becomes the largest float
    // instead of infinity.
    const struct {
        const char* text;
        std::vector<TPathItem> points;
    } cases[] = {
        {"10:20", {{10, 0, 0}}},                         // one ":" gives X only
        {"1,5:2:0,", {{5, 2, 0}}},                       // a decimal comma splits the point
        {"  1:2:3 ,\r\n,,4:5:6", {{1, 2, 3}, {4, 5, 6}}}, // blanks and empty pieces
        {"7,x:y:z,8:9:1e1", {{0, 0, 0}, {8, 9, 10}}},    // a piece without ":" gives nothing
        {"3e110:04:-1e39,", {{std::numeric_limits<float>::max(), 4, -std::numeric_limits<float>::max()}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        list.SetItemsFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(list.Items(), c.points) << c.text;
    }
}

TEST(PathText, OldIntegerPairsStayInsideTheirBytes)
{
    // Three pairs, little-endian 32-bit: (1, 2), (-3, 400), (65536, -1).
    const std::int32_t values[] = {1, 2, -3, 400, 65536, -1};
    QByteArray bytes(sizeof values, '\0');
    for (int i = 0; i < 6; ++i)
        base::writeI32(bytes.data() + 4 * i, values[i]);
    // The count is the index of the last pair, one less than the number of pairs: 2 asks for three
    // and -1 for none. The bytes set the other limit, so 10 still gives the 3 pairs held in 24
    // bytes.
    const struct {
        int count;
        int points;
    } cases[] = {{2, 3}, {1, 2}, {0, 1}, {10, 3}, {-1, 0}, {std::numeric_limits<int>::max(), 3}};
    TPathItemList list;
    for (const auto& c : cases) {
        list.SetItemsFromOldBuffer(bytes, c.count);
        EXPECT_EQ(list.Count(), c.points) << c.count;
    }
    list.SetItemsFromOldBuffer(bytes, 2);
    EXPECT_EQ(list.Items(), (std::vector<TPathItem>{{1, 2, 0}, {-3, 400, 0}, {65536, -1, 0}}));
    // The count is capped at 1024 (1025 pairs) even when the bytes hold more.
    list.SetItemsFromOldBuffer(QByteArray(8 * 2000, '\0'), 5000);
    EXPECT_EQ(list.Count(), TPathItemList::kMaxOldPoints);
    list.SetItemsFromOldBuffer(bytes.left(7), 0); // not even one whole pair
    EXPECT_EQ(list.Count(), 0);
}

TEST(PathText, DamagedTextsAndPairBuffersStayBounded)
{
    const QByteArray stored("10.00:20.00:0.00,15.00:20.00:-45.50,");
    lumora::test::runCorruption(stored, 3000, [](const QByteArray& bytes) {
        TPathItemList list;
        list.SetItemsFromText(QString::fromLatin1(bytes));
        for (const TPathItem& p : list.Items())
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Angle));
        TPathItemList again;
        again.SetItemsFromText(list.ToText());
        // The texts are compared, not the points, because writing rounds to two decimals. A value
        // of 1.234 is written as 1.23, and from then on reading and writing must change nothing.
        ASSERT_EQ(again.ToText(), list.ToText());
    });
    QByteArray pairs(8 * 4, '\0');
    for (int i = 0; i < 8; ++i)
        base::writeI32(pairs.data() + 4 * i, i * 1000 - 3000);
    lumora::test::runCorruption(pairs, 3000, [](const QByteArray& bytes) {
        TPathItemList list;
        // The first data byte doubles as the count, read as signed to reach negative values too.
        // In the undamaged buffer it is the low byte of -3000, which is 72: 73 pairs are asked for
        // and only 4 are there.
        const int count = bytes.isEmpty() ? 0 : static_cast<signed char>(bytes[0]);
        list.SetItemsFromOldBuffer(bytes, count);
        ASSERT_LE(qsizetype(list.Count()) * 8, bytes.size());
    });
}

TEST(PathText, IndexOperationsIgnoreIndexesOutside)
{
    TPathItemList list;
    list.SetItemsFromText(u"0:0:0,1:1:0,2:2:0,3:3:0,");
    EXPECT_EQ(list.GetItem(4), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_FALSE(list.ExtractItem(9).has_value());
    EXPECT_EQ(list.ExtractItem(0), TPathItem(0, 0, 0));
    list.Insert(3, TPathItem(9, 9, 9)); // at the end
    list.Insert(5, TPathItem(8, 8, 8)); // beyond: ignored
    list.DeleteItem(7);
    list.SetPoint(-1, 5, 5);
    list.SetPoint(0, 5, 6);
    EXPECT_EQ(list.ToText(), QStringLiteral("5.00:6.00:0.00,2.00:2.00:0.00,3.00:3.00:0.00,9.00:9.00:9.00,"));
    list.DeleteFrom(2);
    EXPECT_EQ(list.Count(), 2);
    // The argument is half the side: the square runs from 3 - 2 to 3 + 2 and from 4 - 2 to 4 + 2.
    EXPECT_EQ(TPathItem(3, 4, 0).BoundRectSize(2), QRectF(1, 2, 4, 4));
}

// ---- the walk ----

// The object that walks: records how it was moved.
struct TFakeWalker : TPathTarget {
    QPointF position;
    QPointF offset;
    float angle = 0;
    // SetPosition and StorePosition write the same field, so the position alone would not show
    // which route a move took; the separate counters do.
    int placements = 0, stores = 0, changes = 0, focusNotes = 0, rects = 0;
    std::vector<std::tuple<bool, float, float>> moveEvents;

    QPointF Position() const override { return position; }
    void SetPosition(QPointF p) override
    {
        position = p;
        ++placements;
    }
    void StorePosition(QPointF p) override
    {
        position = p;
        ++stores;
    }
    void PositionChanged(QPointF, QPointF) override { ++changes; }
    void SetAngle(float degrees) override { angle = degrees; }
    void NotifyFocusedMoved() override { ++focusNotes; }
    void DoMoveEvent(bool endPath, float dx, float dy) override { moveEvents.emplace_back(endPath, dx, dy); }
    void UpdateLocalRect() override { ++rects; }
    QPointF ViewOffset() const override { return offset; }
};

TEST(PathWalk, NPointsTakeNMinusOneFramesAndOneEndEvent)
{
    TFakeWalker object;
    object.offset = {100, 10};
    TPathWalker walk(object);
    walk.Path().CreateLinear(0, 0, 0, 4, 1); // 5 points, angle 90
    // Has to follow CreateLinear, which switches it off.
    walk.Path().EnableRotating = true;
    walk.StartPathMoving();
    EXPECT_TRUE(walk.Moving());
    // Starting already puts the object on the first point, with the view offset added: (0, 0)
    // becomes (100, 10).
    EXPECT_EQ(object.position, QPointF(100, 10));
    EXPECT_EQ(object.placements, 1);
    int frames = 0;
    while (walk.Moving() && frames < 100) {
        walk.PathMovingStep();
        ++frames;
    }
    EXPECT_EQ(frames, 5); // four steps to the last point, then the end on it
    EXPECT_EQ(object.position, QPointF(100, 14));
    EXPECT_EQ(object.angle, 90);
    EXPECT_EQ(object.placements, 1); // steps store the position, no move events
    EXPECT_EQ(object.changes, 0);
    EXPECT_EQ(object.moveEvents, (std::vector<std::tuple<bool, float, float>>{{true, 0.0f, 0.0f}}));
    EXPECT_EQ(walk.Path().Count(), 0);
    EXPECT_EQ(object.rects, 5);
}

TEST(PathWalk, SetPathIndexClampsAndAnEmptyPathMovesNothing)
{
    TFakeWalker object;
    TPathWalker walk(object);
    walk.Path().CreateLinear(0, 0, 3, 0, 1);
    // Indexes are held to 0..3, so 9 goes to the last point and -4 to the first. The repeated 9
    // leaves the object where it is and adds no change notice, which is why the count stays at 2.
    const struct {
        int index;
        QPointF position;
        int changes;
    } cases[] = {{2, {2, 0}, 1}, {9, {3, 0}, 2}, {9, {3, 0}, 2}, {-4, {0, 0}, 3}};
    for (const auto& c : cases) {
        walk.SetPathIndex(c.index);
        EXPECT_EQ(object.position, c.position) << c.index;
        EXPECT_EQ(object.changes, c.changes) << c.index;
    }

    // After a finished walk the path is empty: a jump does not send the object to (0, 0).
    object.position = {50, 50};
    walk.Path().Clear();
    // Leaves an index that points at nothing, as an empty path has no point 3; the jump must look
    // at the path before using it.
    walk.Path().SetIndex(3);
    walk.SetPathIndex(3);
    EXPECT_EQ(object.position, QPointF(50, 50));
    EXPECT_EQ(object.changes, 3);

    // PathMoving switched on without a path: the next frame ends the walk where the object
    // stands, with the end event a waiting script needs.
    walk.SetMovingValue(true);
    EXPECT_TRUE(walk.Moving());
    walk.PathMovingStep();
    EXPECT_FALSE(walk.Moving());
    EXPECT_EQ(object.position, QPointF(50, 50));
    EXPECT_EQ(object.stores, 3);
    EXPECT_EQ(object.moveEvents.size(), 1u);
}

TEST(PathWalk, PathFromAMoverAndThePathMovingValue)
{
    TFakeWalker object;
    object.position = {50, 60};
    object.offset = {100, 0};
    TPathWalker walk(object);
    TPathItemList mover;
    mover.SetItemsFromText(u"0:0:10,10:0:20,");
    // Mover points are relative to where the object stands, and the view offset is taken out: 50 -
    // 100 + 0 = -50 and 50 - 100 + 10 = -40. A walk adds the offset again, so the object sets out
    // from its own place.
    walk.PathFrom(mover, true);
    EXPECT_FALSE(walk.Moving());
    EXPECT_TRUE(walk.Path().EnableRotating);
    EXPECT_EQ(PointsOf(walk.Path()), (std::vector<QPointF>{{-50, 60}, {-40, 60}}));
    EXPECT_EQ(walk.Path().GetAngle(1), 20);
    TPathItemList copy;
    walk.Path().CopyToPathMover(copy);
    EXPECT_EQ(copy.Count(), 2);

    walk.SetMovingValue(true);
    walk.Path().SetIndex(7);
    walk.SetMovingValue(true); // the value it has: the index comes back into the path
    EXPECT_EQ(walk.Path().Index(), 1);
    walk.SetMovingValue(false); // off: the path is dropped
    EXPECT_EQ(walk.Path().Count(), 0);
    // The path is empty now, so setting an angle, starting and asking for the current point must
    // all cope without a point.
    walk.Path().SetAngle(5);
    walk.StartPathMoving(); // nothing to walk
    EXPECT_FALSE(walk.Moving());
    EXPECT_EQ(walk.Path().CurrentPoint(), QPointF());
}

} // namespace
} // namespace lumora::scene
