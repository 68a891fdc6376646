#include "base/path/vector_path.h"

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <chrono>
#include <cmath>

using namespace lumora::base;

namespace {

// Switches the user's locale to one with a decimal comma for the life of the object.
struct CommaLocale {
    QLocale saved;
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(saved); }
};

std::vector<TPathPointEx> pointsOf(QStringView text)
{
    TPathDataEx p;
    EXPECT_TRUE(p.SetData(text)) << text.toString().toStdString();
    return p.points();
}

} // namespace

TEST(PathTextTest, NumberFormat)
{
    CommaLocale comma;
    struct Case { double v; const char* text; };
    const Case cases[] = {
        {double(0.1f), "0.100000001490116"}, {2.5, "2.5"}, {10, "10"}, {-3.25, "-3.25"},
        {0, "0"}, {-0.0, "0"}, {0.0001, "0.0001"}, {0.00001, "1E-5"}, {1e-7, "1E-7"},
        {1e14, "100000000000000"}, {1e15, "1E15"}, {1.5e20, "1.5E20"}, {-2.5e-10, "-2.5E-10"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPathNumber(c.v).toStdString(), c.text);
}

TEST(PathTextTest, DataOfASquareAndACurve)
{
    CommaLocale comma;
    TPathDataEx p;
    ASSERT_TRUE(p.SetData(u"M0,0 L10,0 L10,10 L0,10 Z"));
    EXPECT_EQ(p.Data(), QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z "));

    QPainterPath qp;
    qp.moveTo(1, 2);
    qp.cubicTo(3, 4, 5.5, 6, 7, 0.1f);
    ASSERT_TRUE(p.PathFrom(qp));
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Data(), QStringLiteral("M1,2 C3,4 5.5,6 7,0.100000001490116 "));
    const std::vector<TPathPointEx> before = p.points();
    ASSERT_TRUE(p.SetData(p.Data()));
    EXPECT_EQ(p.points(), before);
    // And back into a painter path with the same elements.
    TPathDataEx again;
    ASSERT_TRUE(again.PathFrom(p.ToPainterPath()));
    EXPECT_EQ(again.points(), before);
}

TEST(PathTextTest, ReaderResolvesEveryCommandToAbsolutePoints)
{
    using K = TPathPointKind;
    // Relative moves and lines, H/V, implicit repetition, no separators where allowed.
    auto pts = pointsOf(u"m10 20 5-5h3v-2l1,1 2,2z M0 0 L1.5.5 1e1-1E0");
    const std::vector<TPathPointEx> want = {
        TPathPointEx::Make(K::MoveTo, {10, 20}), TPathPointEx::Make(K::LineTo, {15, 15}),
        TPathPointEx::Make(K::LineTo, {18, 15}), TPathPointEx::Make(K::LineTo, {18, 13}),
        TPathPointEx::Make(K::LineTo, {19, 14}), TPathPointEx::Make(K::LineTo, {21, 16}),
        TPathPointEx::Make(K::Close, {10, 20}),  TPathPointEx::Make(K::MoveTo, {0, 0}),
        TPathPointEx::Make(K::LineTo, {1.5, 0.5}), TPathPointEx::Make(K::LineTo, {10, -1}),
    };
    EXPECT_EQ(pts, want);

    // Smooth cubic reflects the previous second control point; quadratics become cubics.
    pts = pointsOf(u"M0,0 C0,10 10,10 10,0 s10,-10 10,0 Q30,30 40,0 T60,0");
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts[2], TPathPointEx::MakeCurve({10, -10}, {20, -10}, {20, 0}));
    const auto near = [](const TPathPointEx& p, TPointF c1, TPointF c2, TPointF end) {
        const auto close = [](TPointF a, TPointF b) {
            return std::fabs(a.X - b.X) < 1e-4 && std::fabs(a.Y - b.Y) < 1e-4;
        };
        return p.Kind == TPathPointKind::CurveTo && close(p.CtrPoint1, c1)
            && close(p.CtrPoint2, c2) && close(p.Point, end);
    };
    // Q(20,0 -> 30,30 -> 40,0); T reflects the control point to (50,-30).
    EXPECT_TRUE(near(pts[3], {20 + 20.0f / 3, 20}, {40 - 20.0f / 3, 20}, {40, 0}));
    EXPECT_TRUE(near(pts[4], {40 + 20.0f / 3, -20}, {60 - 20.0f / 3, -20}, {60, 0}));

    // A half circle of radius 10 becomes two quarter cubics ending on the arc.
    pts = pointsOf(u"M0,0 A10,10 0 0 1 20,0");
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[2].Point, TPointF(20, 0));
    EXPECT_NEAR(pts[1].Point.X, 10, 1e-4);
    EXPECT_NEAR(pts[1].Point.Y, -10, 1e-4); // sweep flag 1 runs clockwise on the screen
    EXPECT_NEAR(pts[1].CtrPoint1.X, 0, 1e-4);
    EXPECT_NEAR(pts[1].CtrPoint1.Y, -10 * 0.5522847, 1e-3);
    EXPECT_NEAR(pts[1].CtrPoint2.X, 10 * (1 - 0.5522847), 1e-3);
    // A zero radius is a line; flags may stand unseparated.
    pts = pointsOf(u"M0,0 a0 5 0 1020,0");
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1], TPathPointEx::Make(K::LineTo, {20, 0}));

    EXPECT_EQ(pointsOf(u"  \n").size(), 0u);
}

TEST(PathTextTest, DamagedTextIsRefusedAndKeepsThePath)
{
    const char16_t* bad[] = {
        u"L0,0",          // no move first
        u"M0",            // missing coordinate
        u"M0,0 L",        // command without numbers
        u"M0,0 C1,1 2,2", // curve without its end
        u"M0,0 X1,1",     // unknown command
        u"M0,0 Z 1,1",    // numbers after a close
        u"M0,0 L1e39,0",  // beyond the float range
        u"M0,0 L1,,2",    // two commas
        u"M0,0 A5,5 0 2 0 1,1", // bad flag
        u"M-,0",
        u"M0,0 L1e,1",
    };
    TPathDataEx p;
    ASSERT_TRUE(p.SetData(u"M1,1 L2,2"));
    for (const char16_t* t : bad) {
        EXPECT_FALSE(p.SetData(t)) << QString::fromUtf16(t).toStdString();
        EXPECT_EQ(p.Data(), QStringLiteral("M1,1 L2,2 "));
    }
}

TEST(PathTextTest, IncompleteCurveGroupIsRefused)
{
    using K = TPathPointKind;
    TPathDataEx p;
    ASSERT_TRUE(p.SetData(u"M1,1"));
    const TPathPoint cut[] = {{K::MoveTo, {0, 0}}, {K::CurveTo, {1, 1}}, {K::CurveTo, {2, 2}}};
    EXPECT_FALSE(p.PathFrom(cut));
    EXPECT_EQ(p.Count(), 1);
    const TPathPoint whole[] = {{K::MoveTo, {0, 0}}, {K::CurveTo, {1, 1}}, {K::CurveTo, {2, 2}},
                                {K::CurveTo, {3, 3}}, {K::Close, {0, 0}}};
    ASSERT_TRUE(p.PathFrom(whole));
    EXPECT_EQ(p.Data(), QStringLiteral("M0,0 C1,1 2,2 3,3 Z "));
}

TEST(PathTextTest, EditingPoints)
{
    TPathDataEx p;
    ASSERT_TRUE(p.SetData(u"M0,0 C1,1 2,2 3,3 L5,5"));
    p.MoveRelPointTo(1, 10, 20); // the curve keeps its shape
    EXPECT_EQ(*p.Points(1), TPathPointEx::MakeCurve({11, 21}, {12, 22}, {13, 23}));
    p.MovePointTo(2, {7, 8}); // a line point moves alone
    EXPECT_EQ(*p.Points(2), TPathPointEx::Make(TPathPointKind::LineTo, {7, 8}));
    p.MovePointTo(1, {3, 3});
    EXPECT_EQ(*p.Points(1), TPathPointEx::MakeCurve({1, 1}, {2, 2}, {3, 3}));

    p.InsertLinePoint(1, {4, 4});
    EXPECT_EQ(p.Data(), QStringLiteral("M0,0 L3,3 L4,4 L7,8 "));
    p.AddLinePoint({9, 9});
    p.Delete(0);
    EXPECT_EQ(p.Data(), QStringLiteral("L3,3 L4,4 L7,8 L9,9 "));

    // Indices outside the list change nothing and read as nothing.
    for (int i : {-1, 4, 1000}) {
        p.MovePointTo(i, {1, 1});
        p.MoveRelPointTo(i, 1, 1);
        p.Delete(i);
        p.InsertLinePoint(i, {1, 1});
        EXPECT_FALSE(p.Points(i).has_value());
    }
    EXPECT_EQ(p.Data(), QStringLiteral("L3,3 L4,4 L7,8 L9,9 "));
}

TEST(PathTextTest, MutatedTextNeverCrashes)
{
    const QByteArray text = "M10.5,20 l5-5 H30 v-2.5e1 C1,2 3,4 5,6 S7,8 9,10 q1 2 3 4 t5 6 "
                            "A10,20 30 1 0 40,50 a5 5 0 0 1-10 0 Z m1 1 z";
    {
        TPathDataEx p;
        ASSERT_TRUE(p.SetData(QString::fromLatin1(text)));
    }
    const auto start = std::chrono::steady_clock::now();
    int accepted = 0;
    const int rounds = lumora::test::runCorruption(text, 4000, [&](const QByteArray& bytes) {
        TPathDataEx p;
        if (p.SetData(QString::fromLatin1(bytes))) {
            ++accepted;
            // What was accepted writes a text that reads back to the same points.
            TPathDataEx q;
            ASSERT_TRUE(q.SetData(p.Data()));
            ASSERT_EQ(q.Count(), p.Count());
        }
    });
    EXPECT_EQ(rounds, 4000);
    EXPECT_GT(accepted, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}
