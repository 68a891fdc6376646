#include "base/path/bezier.h"
#include "base/draw/canvas_recording.h"

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>

using namespace lumora::base;

namespace {

std::vector<TPoint> walk(int x1, int y1, int x2, int y2) { return LineWalk(x1, y1, x2, y2); }

// A straight two-node curve from (0, 0) to (20, 0) (handles on the nodes).
TBezierManager straightLine()
{
    TBezierManager m;
    m.Add({0, 0}, {0, 0}, {0, 0}, 0);
    m.Add({20, 0}, {20, 0}, {20, 0}, 0);
    return m;
}

} // namespace

TEST(PathBezierTest, CubicEvaluator)
{
    TCurvA c;
    const T3DPix pts[4] = {{0, 0, 0}, {0, 10, 1}, {10, 10, 2}, {10, 0, 3}};
    for (int i = 0; i < 4; ++i)
        c.G.Def(i, pts[i]);
    c.CalcCoef();
    EXPECT_FLOAT_EQ(c.CalcX(0), 0);
    EXPECT_FLOAT_EQ(c.CalcY(0.5f), 7.5f);
    EXPECT_FLOAT_EQ(c.CalcX(0.5f), 5);
    EXPECT_FLOAT_EQ(c.CalcX(1), 10);
    EXPECT_FLOAT_EQ(c.CalcZ(0.5f), 1.5f);
}

TEST(PathBezierTest, LineWalk)
{
    using V = std::vector<TPoint>;
    EXPECT_EQ(walk(3, 3, 3, 3), (V{{3, 3}}));
    EXPECT_EQ(walk(0, 0, 3, 0), (V{{0, 0}, {1, 0}, {2, 0}}));    // stops before the end
    EXPECT_EQ(walk(0, 0, 0, -2), (V{{0, 0}, {0, -1}}));
    EXPECT_EQ(walk(0, 0, 3, 3), (V{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(walk(0, 0, 4, 1), (V{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}));
    // Run from the lower end, reported in the given direction: the same pixels reversed.
    EXPECT_EQ(walk(4, 1, 0, 0), (V{{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(walk(0, 0, 1, -3), (V{{0, 0}, {0, -1}, {1, -2}, {1, -3}}));
    // Every walk ends on its end point.
    for (int dx = -6; dx <= 6; ++dx)
        for (int dy = -6; dy <= 6; ++dy) {
            if (dx == 0 || dy == 0)
                continue;
            const V w = walk(0, 0, dx, dy);
            ASSERT_EQ(w.front(), (TPoint{0, 0}));
            ASSERT_EQ(w.back(), (TPoint{dx, dy})) << dx << "," << dy;
            ASSERT_EQ(w.size(), size_t(std::max(std::abs(dx), std::abs(dy)) + 1));
        }
}

TEST(PathBezierTest, PixelsOfTheCurveAndBounds)
{
    TBezierManager m = straightLine();
    std::vector<TPoint> px;
    m.DrawDDA([&](int x, int y) { px.push_back({x, y}); });
    // Ten pieces of two pixels: every pixel once, the last piece's end not reported.
    ASSERT_EQ(px.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(px[size_t(i)], (TPoint{i, 0}));
    EXPECT_EQ(m.GetBoundRect(), (TRect{0, 0, 19, 0}));
    EXPECT_EQ(TBezierManager().GetBoundRect(), TRect{});

    int idx = -1;
    EXPECT_TRUE(m.PtOnBezierCurves(10, 2, idx));
    EXPECT_EQ(idx, 0);
    EXPECT_FALSE(m.PtOnBezierCurves(10, 3, idx));
}

TEST(PathBezierTest, NodeText)
{
    QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TTriplePoint n({1, 2.5f}, {3, 4}, {5, 6}, 1);
    EXPECT_EQ(n.ToText(), QStringLiteral("1.00,2.50,3.00,4.00,5.00,6.00,1"));
    QLocale::setDefault(saved);

    struct Case { const char* text; TTriplePoint node; };
    const Case cases[] = {
        {"1.00,2.50,3.00,4.00,5.00,6.00,1", n},
        {"1,x,3", TTriplePoint({1, 0}, {3, 0}, {0, 0}, 0)},     // bad field 0, missing fields 0
        {"nan,inf,1e30,-2,,7,2", TTriplePoint({0, 0}, {0, -2}, {0, 7}, 2)},
        {"", TTriplePoint()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTriplePoint::CreateFromText(QString::fromLatin1(c.text)), c.node) << c.text;

    TBezierManager m;
    m.CreateEllipse(0, 0, 100, 50, false);
    TBezierManager copy;
    copy.FromText(QStringLiteral(";;") + m.ToText() + QStringLiteral(";"));
    ASSERT_EQ(copy.Count(), 5);
    EXPECT_EQ(copy.ToText(), m.ToText());
}

TEST(PathBezierTest, EllipseNodes)
{
    TBezierManager m;
    m.CreateEllipse(0, 0, 100, 50, false);
    ASSERT_EQ(m.Count(), 5);
    EXPECT_EQ(m.Nodes()[0].pt0, TPointF(-50, 0));
    EXPECT_EQ(m.Nodes()[4], m.Nodes()[0]);
    EXPECT_EQ(m.Nodes()[1].pt0, TPointF(0, 25));
    EXPECT_FLOAT_EQ(m.Nodes()[0].pt1.Y, 0.5522847498f * 25);
    EXPECT_FLOAT_EQ(m.Nodes()[0].pt2.Y, -0.5522847498f * 25);
    m.CreateEllipse(0, 0, 10, 10, true);
    EXPECT_EQ(m.Count(), 10);
    // Near the ellipse: bounds of its pixels.
    m.CreateEllipse(0, 0, 100, 50, false);
    const TRect r = m.GetBoundRect();
    EXPECT_NEAR(r.Left, -50, 1);
    EXPECT_NEAR(r.Right, 50, 1);
    EXPECT_NEAR(r.Top, -25, 1);
    EXPECT_NEAR(r.Bottom, 25, 1);
}

TEST(PathBezierTest, EditTaskAddsNodesAndDragsHandles)
{
    TBezierManager m;
    int changes = 0;
    m.OnSelChanged = [&](TBezierManager*) { ++changes; };
    m.SetTask(TBezierManager::EditNodes);
    // A press on empty ground appends a symmetric node and drags its outgoing handle.
    EXPECT_EQ(m.MouseDown(10, 10, {}), 1);
    EXPECT_EQ(m.SelIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(m.MouseMove(20, 15, {}), 5);
    EXPECT_EQ(m.Nodes()[0].pt1, TPointF(20, 15));
    EXPECT_EQ(m.Nodes()[0].pt2, TPointF(0, 5));
    EXPECT_EQ(m.MouseUp(20, 15, {}), 1);
    EXPECT_EQ(m.MouseMove(30, 30, {}), 0); // no drag

    // A second node; then a press on the first node selects it and drags it with its handles.
    m.MouseDown(100, 10, {});
    m.MouseUp(100, 10, {});
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.MouseDown(12, 8, {}), 1); // within the 4-pixel half side
    EXPECT_EQ(m.SelIndex(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.MouseMove(11, 11, {}), 5);
    EXPECT_EQ(m.Nodes()[0].pt0, TPointF(11, 11));
    EXPECT_EQ(m.Nodes()[0].pt1, TPointF(21, 16));
    m.MouseUp(11, 11, {});
    // The hit square holds its left and top edges only.
    EXPECT_EQ(m.MouseDown(15, 11, {}), 1);
    EXPECT_EQ(m.Count(), 3);

    // Style 2: the other handle keeps its length and points away from the moved one.
    TBezierManager s;
    s.AddNode(TTriplePoint({0, 0}, {0, -10}, {0, 5}, 2));
    s.SetTask(TBezierManager::EditNodes);
    s.SetSelIndex(0);
    ASSERT_EQ(s.MouseDown(10, 0, {}), 1); // misses the node: hits nothing of it...
    EXPECT_EQ(s.Count(), 2);              // ... so a node was added
    s.MouseUp(10, 0, {});
    s.SetSelIndex(0);
    ASSERT_EQ(s.MouseDown(0, -10, {}), 1); // the outgoing handle
    EXPECT_EQ(s.SelControl(), 1);
    s.MouseMove(-20, 0, {});
    EXPECT_NEAR(s.Nodes()[0].pt2.X, 5, 1e-4);
    EXPECT_NEAR(s.Nodes()[0].pt2.Y, 0, 1e-4);
}

TEST(PathBezierTest, MoveInsertAndRotateTasks)
{
    TBezierManager m = straightLine();
    m.SetTask(TBezierManager::MoveCurve);
    // A press near the curve (no selection) moves the whole curve.
    EXPECT_EQ(m.MouseDown(10, 1, {}), 0);
    EXPECT_EQ(m.MouseMove(15, 6, {}), 2);
    EXPECT_EQ(m.Nodes()[0].pt0, TPointF(5, 5));
    EXPECT_EQ(m.Nodes()[1].pt2, TPointF(25, 5));
    EXPECT_EQ(m.MouseUp(15, 6, {}), 2);
    // A press on a node selects and drags it; Shift on the selected node drags pt1.
    EXPECT_EQ(m.MouseDown(25, 5, {}), 5);
    EXPECT_EQ(m.SelIndex(), 1);
    m.MouseUp(25, 5, {});
    EXPECT_EQ(m.MouseDown(25, 5, Qt::ShiftModifier), 5);
    EXPECT_EQ(m.SelControl(), 1);
    m.MouseUp(25, 5, {});
    EXPECT_EQ(m.SelControl(), -1);
    // A press away from everything clears the selection.
    EXPECT_EQ(m.MouseDown(200, 200, {}), 0);
    EXPECT_EQ(m.SelIndex(), -1);
    m.MouseUp(200, 200, {});

    m.SetTask(TBezierManager::InsertNode);
    EXPECT_EQ(m.MouseDown(15, 5, {}), 0);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.SelIndex(), 1);
    EXPECT_EQ(m.Task(), TBezierManager::MoveCurve);
    EXPECT_EQ(m.Nodes()[1].pt0, TPointF(15, 5));
    EXPECT_EQ(m.Nodes()[1].pt1, TPointF(25, 15));
    EXPECT_EQ(m.Nodes()[1].pt2, TPointF(5, -5));
    m.MouseUp(15, 5, {});

    TBezierManager r = straightLine(); // bounds (0,0)-(19,0), centre (9.5, 0)
    r.Rotate(90);
    EXPECT_NEAR(r.Nodes()[0].pt0.X, 9.5, 1e-4);
    EXPECT_NEAR(r.Nodes()[0].pt0.Y, -9.5, 1e-4);
    EXPECT_NEAR(r.Nodes()[1].pt0.Y, 10.5, 1e-4);

    TBezierManager d; // bounds (0,0)-(20,0), centre (10, 0)
    d.Add({0, 0}, {0, 0}, {0, 0}, 0);
    d.Add({21, 0}, {21, 0}, {21, 0}, 0);
    d.SetTask(TBezierManager::RotateCurve);
    EXPECT_EQ(d.MouseDown(10, -10, {}), 4); // straight above the centre (bearing 0)
    EXPECT_EQ(d.MouseMove(30, 0, {}), 4);  // straight right of it (bearing 90)
    EXPECT_NEAR(d.CurrentAngle(), 90, 1e-9);
    EXPECT_NEAR(d.Nodes()[1].pt0.X, 10, 1e-4);
    EXPECT_NEAR(d.Nodes()[1].pt0.Y, 11, 1e-4);
    EXPECT_EQ(d.MouseMove(10, -10, {}), 4); // and back: restored from the snapshot
    EXPECT_NEAR(d.Nodes()[1].pt0.X, 21, 1e-4);
    EXPECT_NEAR(d.Nodes()[1].pt0.Y, 0, 1e-4);
}

TEST(PathBezierTest, NodeEditsAndDrawing)
{
    TBezierManager m = straightLine();
    m.SetSelIndex(1);
    m.SmoothPointSelected(); // handles on the node: spread away from the previous node
    EXPECT_EQ(m.Nodes()[1].pt1, TPointF(30, 10));
    EXPECT_EQ(m.Nodes()[1].pt2, TPointF(10, -10));
    m.SetSelStyle(2);
    EXPECT_EQ(m.SelStyle(), 2);
    m.HardPointSelected();
    EXPECT_EQ(m.Nodes()[1].pt1, TPointF(20, 0));
    m.DeleteSelecting();
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.SelIndex(), -1);
    EXPECT_EQ(m.FirstPoint(), TPointF(0, 0));

    TBezierManager e;
    e.CreateEllipse(50, 50, 60, 40, false);
    e.SetOrigin({10, 0});
    e.SetSelIndex(1);
    QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    e.SetTask(TBezierManager::EditNodes);
    {
        TPainterCanvas canvas(&img);
        e.Draw(canvas);
    }
    // The curve passes left of the right node at (80 + 10, 50); the selected bottom node
    // at (50 + 10, 70) is red.
    EXPECT_EQ(qRed(img.pixel(88, 44)), 0);
    EXPECT_EQ(img.pixel(60, 70), 0xFFFF0000u);
}

TEST(PathBezierTest, DrawingOperations)
{
    TBezierManager e;
    e.CreateEllipse(50, 50, 60, 40, false);
    e.SetOrigin({10, 5});
    e.SetScale(2);
    e.SetLineColor(0xFF00FF00u);
    TRecordingCanvas idle(nullptr, QSize(300, 300));
    e.Draw(idle);
    // Four segments of eleven pieces each (the first of zero length), nothing else.
    const auto lines = idle.OfKind(TCanvasOpKind::Line);
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(idle.Ops.size(), 44u);
    EXPECT_EQ(lines[0].Stroke, (TStrokeBrush{0xFF00FF00u, 6, TStrokeDash::Solid}));
    EXPECT_EQ(lines[0].P1, QPointF(20 * 2 + 10, 50 * 2 + 5));
    EXPECT_EQ(lines[0].P1, lines[0].P2);
    EXPECT_EQ(lines[10].P2, QPointF(50 * 2 + 10, 70 * 2 + 5));

    e.SetTask(TBezierManager::EditNodes);
    e.SetSelIndex(2);
    TRecordingCanvas editing(nullptr, QSize(300, 300));
    editing.Stroke.Color = 0xFF123456u;
    e.Draw(editing);
    // Handles first (dotted polyline, two white squares), then the five node circles with
    // the selected one red; the canvas's own stroke comes back.
    const auto paths = editing.OfKind(TCanvasOpKind::Path);
    ASSERT_EQ(paths.size(), 6u);
    EXPECT_EQ(paths[0].Stroke.Dash, TStrokeDash::Dot);
    EXPECT_EQ(paths[0].Stroke.Color, 0xFF000080u);
    EXPECT_EQ(editing.OfKind(TCanvasOpKind::Rect).size(), 2u);
    const auto fills = editing.OfKind(TCanvasOpKind::FillPath);
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[2].Fill.Color, 0xFFFF0000u);
    EXPECT_EQ(fills[1].Fill.Color, 0xFFFFFFFFu);
    // Diameter 8 less the stroke (the scale), centred on the node in screen pixels.
    EXPECT_EQ(fills[2].PathValue.boundingRect(), QRectF(80 * 2 + 10 - 3, 50 * 2 + 5 - 3, 6, 6));
    EXPECT_EQ(paths[3].Stroke, (TStrokeBrush{0xFF000000u, 2, TStrokeDash::Solid}));
    EXPECT_EQ(editing.Stroke.Color, 0xFF123456u);

    e.SetTask(TBezierManager::RotateCurve);
    TRecordingCanvas rotating(nullptr, QSize(300, 300));
    e.Draw(rotating);
    const auto rpaths = rotating.OfKind(TCanvasOpKind::Path);
    ASSERT_FALSE(rpaths.empty());
    EXPECT_EQ(rpaths.back().Stroke, (TStrokeBrush{0xFF000000u, 1, TStrokeDash::DashDot}));
    const TRect r = e.GetBoundRect();
    EXPECT_EQ(rpaths.back().PathValue.boundingRect(),
              QRectF(QPointF(r.Left * 2 + 10, r.Top * 2 + 5), QPointF(r.Right * 2 + 10, r.Bottom * 2 + 5)));

    // One node: drawn only while a task is set.
    TBezierManager one;
    one.Add({1, 1}, {1, 1}, {1, 1}, 0);
    TRecordingCanvas none(nullptr, QSize(10, 10));
    one.Draw(none);
    EXPECT_TRUE(none.Ops.empty());
    one.SetTask(TBezierManager::EditNodes);
    one.Draw(none);
    EXPECT_EQ(none.OfKind(TCanvasOpKind::FillPath).size(), 1u);
}

TEST(PathBezierTest, MutatedNodeTextNeverCrashes)
{
    TBezierManager m;
    m.CreateEllipse(10, 20, 300, 200, false);
    const QByteArray text = m.ToText().toLatin1();
    lumora::test::runCorruption(text, 3000, [](const QByteArray& bytes) {
        TBezierManager r;
        r.FromText(QString::fromLatin1(bytes));
        r.SetSmoothing(4);
        const TRect b = r.GetBoundRect();
        ASSERT_LE(b.Left, b.Right);
    });
}
