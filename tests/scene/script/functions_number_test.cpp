/*
 * Runs the numeric script functions as formulas inside a small scene and compares what comes out
 * with tables of expected results. The fixture registers the functions and places three named
 * boxes of 10 by 10, which the geometry calls refer to by name. A formula text goes through
 * parsing, preparation against the scene and evaluation, and the test reads a copied result. The
 * drawing tests at the end parse and evaluate without that path or use it after fixing the random
 * seed, so that their draws repeat from run to run.
 */
#include "scene/script/functions_number.h"

#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/script/interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace lumora::scene {
namespace {

// Copy of what one evaluation gave, so a test can still look at it when the formula and its
// TFormulaValue are gone.
struct Result {
    int kind = -1;
    double number = 0;
    QString text;
};

// googletest builds a new fixture for each test, so a view size or a picture set in one test does
// not reach the next.
struct NumberFunctions : ::testing::Test {
    TDGScene scene;
    TDGObjBase* a = nullptr;
    TDGObjBase* b = nullptr;
    TDGObjBase* c = nullptr;

    NumberFunctions()
    {
        // Runs again for each test in the same process, so registering the same functions twice
        // has to be harmless.
        RegisterNumberFunctions();
        a = Add("A", 0, 0);
        b = Add("B", 10, 0);  // touches A along its right edge
        c = Add("C", 5, 5);   // overlaps A
    }

    TDGObjBase* Add(const char* name, float x, float y)
    {
        auto object = std::make_unique<TDGObjBase>();
        // Taken before the move below, which leaves the unique_ptr empty. The scene then holds the
        // object, and the plain pointer is good only as long as it does.
        TDGObjBase* o = object.get();
        o->FName = QString::fromLatin1(name);
        o->Fx = x;
        o->Fy = y;
        o->FWidth = 10;
        o->FHeight = 10;
        scene.AddObject(std::move(object));
        return o;
    }

    // The scene goes in twice, to Prepare and through the context, since names such as A and C
    // mean something only within it. Nothing is caught here: a formula that ends in a ScriptError
    // fails the test.
    Result Evaluate(QStringView text)
    {
        auto formula = ParseExpressionText(text);
        formula->Prepare(scene);
        TFormulaContext context;
        context.Scene = &scene;
        TFormulaValue v;
        Result r;
        r.kind = formula->GetValue(context, v);
        r.number = v.Number;
        r.text = v.Text;
        return r;
    }
};

// NaN is unequal to itself, so cases that expect it need a check of their own in the loop below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(NumberFunctions, CallsGiveTheirValueOrFallback)
{
    // ROUND takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4. RGB keeps the low byte
    // of each part with red lowest: 1 + 2*256 + 3*65536 is 0x030201, 256 becomes 0 and -1 becomes
    // 255. HLS(170,128,0) is 128 in all three bytes, 8421504. ARCCOS(-0.5) is expected as the
    // usual arc cosine less pi. PTINRECT rounds first and leaves the right edge out: 9.6 becomes
    // 10 and is outside. ANGLEOFLINE gives 90 towards growing x and 180 towards growing y.
    const struct {
        const char16_t* call;
        int kind;
        double number;
    } cases[] = {
        {u"INT(-2.7)", fkNumber, -2},
        {u"INT(10^300)", fkNumber, 1e300},
        {u"ROUND(2.5)", fkNumber, 2},
        {u"ROUND(3.5)", fkNumber, 4},
        {u"ROUND(-2.5)", fkNumber, -2},
        {u"ROUND(SQRT(-1))", fkNumber, kNaN},
        {u"ROUND(\"7\")", fkNumber, 0},
        {u"SIN(0)", fkNumber, 0},
        {u"COS(0)", fkNumber, 1},
        {u"TAN(0)", fkNumber, 0},
        {u"COTAN(0)", fkNumber, 0},
        {u"ABS(-3)", fkNumber, 3},
        {u"PI()", fkNumber, 3.141592653589793},
        {u"PI(1)+1", fkNumber, 4.141592653589793},
        {u"ARCTAN(1)*4", fkNumber, 3.141592653589793},
        {u"ARCSIN(0.5)", fkNumber, 0.5235987755982989},
        {u"ARCCOS(0.5)", fkNumber, 1.0471975511965979},
        {u"ARCCOS(-0.5)", fkNumber, -1.0471975511965979},
        {u"SQR(-3)", fkNumber, 9},
        {u"SQRT(16)", fkNumber, 4},
        {u"SQRT(-1)", fkNumber, kNaN},
        {u"LN(1)", fkNumber, 0},
        {u"LN(0)", fkNumber, -std::numeric_limits<double>::infinity()},
        {u"RADIAN(180)", fkNumber, 3.141592653589793},
        {u"SIN(1,2)", fkNumber, std::sin(1)},
        {u"RGB(255,0,0)", fkNumber, 255},
        {u"RGB(0,0,255)", fkNumber, 16711680},
        {u"RGB(1,2,3)", fkNumber, 0x030201},
        {u"RGB(256,0,0)", fkNumber, 0},
        {u"RGB(-1,0,0)", fkNumber, 255},
        {u"RGB(1,2)", fkNumber, 0},
        {u"RGB(1,2,3,4)", fkNumber, 0},
        {u"RGB(SQRT(-1),0,0)", fkNumber, 0},
        {u"RGB(10^300,0,0)", fkNumber, 0},
        {u"HLS(0,128,0)", fkNumber, 0},
        {u"HLS(170,128,0)", fkNumber, 8421504},
        {u"HLS(0,128,255)", fkNumber, 255},
        {u"HLS(1,2)", fkNumber, 0},
        {u"HLS(SQRT(-1),128,0)", fkNumber, 0},
        {u"NOT(0)", fkLogical, 1},
        {u"NOT(3)", fkLogical, 0},
        {u"NOT(1>2)", fkLogical, 1},
        {u"NOT(\"a\")", fkNone, 0},
        {u"RND(1,1)", fkNumber, 1},
        {u"RND(1,\"a\")", fkNumber, 0},
        {u"RND(1)", fkNumber, 0},
        {u"RND(SQRT(-1),2)", fkNumber, 0},
        {u"INTERSECT(A,C)", fkNumber, 1},
        {u"INTERSECT(A,B)", fkNumber, 0},
        {u"INTERSECT(A,A)", fkNumber, 1},
        {u"INTERSECT(A)", fkNumber, 0},
        {u"INTERSECT(A,1)", fkNumber, 0},
        {u"INTERSECT(A,Missing)", fkNumber, 0},
        {u"PTINRECT(10,10,0,0,10,20)", fkLogical, 0},
        {u"PTINRECT(0,0,0,0,10,10)", fkLogical, 1},
        {u"PTINRECT(9.6,0,0,0,10,10)", fkLogical, 0},
        {u"PTINRECT(0,0,0,0,10)", fkLogical, 0},
        {u"PTINRECT(0,0,0,0,10,\"10\")", fkLogical, 0},
        {u"PTINRECT(0,0,0,0,10,10^300)", fkLogical, 0},
        {u"ANGLEOFLINE(0,0,0,0)", fkNumber, 0},
        {u"ANGLEOFLINE(0,0,10,0)", fkNumber, 90},
        {u"ANGLEOFLINE(0,0,0,10)", fkNumber, 180},
        {u"ANGLEOFLINE(0,0,0)", fkNumber, 0},
        {u"ANGLEOFLINE(0,0,SQRT(-1),1)", fkNumber, 0},
        {u"LINELENGTH(0,0,3,4)", fkNumber, 5},
        {u"LINELENGTH(0,0,3)", fkNumber, 0},
        {u"LINELENGTH(0,0,3,10^300)", fkNumber, 0},
        {u"HEXTODEC(\"FF\")", fkNumber, 255},
        {u"HEXTODEC(\"ff\")", fkNumber, 47 * 16 + 47}, // a letter counts its code minus 55
        {u"HEXTODEC(255)", fkNumber, 0},
        {u"ALPHAAT(A,1,1)", fkNumber, 0}, // no picture
        {u"ALPHAAT(1,1,1)", fkNumber, 0},
        {u"ALPHAAT(A,1)", fkNumber, 0},
    };
    for (const auto& c : cases) {
        const Result r = Evaluate(c.call);
        const std::string call = QString::fromUtf16(c.call).toStdString();
        EXPECT_EQ(r.kind, c.kind) << call;
        // EXPECT_DOUBLE_EQ fails for NaN against NaN. It does accept the infinity of LN(0), and it
        // allows the last-digit differences of the trigonometric results.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(r.number)) << call;
        else
            EXPECT_DOUBLE_EQ(r.number, c.number) << call;
    }
}

TEST_F(NumberFunctions, EndPointOfARay)
{
    // Matters to the call with three arguments, which takes the view as its bounds: from (50,50)
    // at 90 degrees the ray ends at X=200, where the bounds 0,0,100,100 would stop it at X=100.
    scene.SetViewTo(200, 100);
    // The answer is one text of two named lines, the form that ReadNamedNumber takes apart. A NaN
    // angle leaves the point where it is; a NaN or huge coordinate, a text in place of a number or
    // too few arguments give an empty text.
    const struct {
        const char16_t* call;
        const char* text;
    } cases[] = {
        {u"ENDLINEPOINTOFANGLE(90,50,50,0,0,100,100)", "X=100\r\nY=50"},
        {u"ENDLINEPOINTOFANGLE(180,50,50,0,0,100,100)", "X=50\r\nY=100"},
        {u"ENDLINEPOINTOFANGLE(90,50,50)", "X=200\r\nY=50"},           // the view
        {u"ENDLINEPOINTOFANGLE(90,500,50,0,0,100,100)", "X=500\r\nY=50"}, // outside: unchanged
        {u"ENDLINEPOINTOFANGLE(SQRT(-1),50,50,0,0,100,100)", "X=50\r\nY=50"},
        {u"ENDLINEPOINTOFANGLE(90,10^300,50,0,0,100,100)", ""},
        {u"ENDLINEPOINTOFANGLE(90,50)", ""},
        {u"ENDLINEPOINTOFANGLE(90,50,\"50\")", ""},
        {u"ENDLINEPOINTOFANGLE(90,50,50,0,0,100,SQRT(-1))", ""},
    };
    for (const auto& c : cases) {
        const Result r = Evaluate(c.call);
        // The kind has to be text for the refused calls too; only their content is empty.
        EXPECT_EQ(r.kind, fkText) << QString::fromUtf16(c.call).toStdString();
        EXPECT_EQ(r.text.toStdString(), c.text) << QString::fromUtf16(c.call).toStdString();
    }
    // A huge angle is brought into a turn instead of being stepped down.
    EXPECT_EQ(Evaluate(u"ENDLINEPOINTOFANGLE(10^300,50,50,0,0,100,100)").kind, fkText);
}

TEST_F(NumberFunctions, AlphaOfThePictureAtAScenePoint)
{
    // Two pixels are visible, alpha 200 at column 0, row 0 and alpha 255 at column 3, row 1, so a
    // hit shows which pixel was read.
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(0, 0, 0, 200));
    image.setPixel(3, 1, qRgba(0, 0, 0, 255));
    base::TDibObject dib(true);
    dib.AssignBitmap(image);
    c->FDib = &dib;
    // Sized like the picture, so that one scene unit is one pixel. With C at (5,5) the scene point
    // (8,6) is pixel (3,1), alpha 255.
    c->FWidth = 4;
    c->FHeight = 2;
    // Points are rounded: (5.4,4.6) reads as (5,5). Flipped, the columns run backwards, so x = 8
    // reads column 0 instead of 3 and finds 200. Points beside the picture give 0.
    const struct {
        const char16_t* call;
        double alpha;
        int flipX;
    } cases[] = {
        {u"ALPHAAT(C,5,5)", 200, 1}, {u"ALPHAAT(C,5.4,4.6)", 200, 1}, {u"ALPHAAT(C,8,6)", 255, 1},
        {u"ALPHAAT(C,6,5)", 0, 1},   {u"ALPHAAT(C,9,5)", 0, 1},       {u"ALPHAAT(C,4,5)", 0, 1},
        {u"ALPHAAT(C,8,5)", 200, -1}, {u"ALPHAAT(C,\"5\",5)", 0, 1},
    };
    for (const auto& t : cases) {
        c->FFlipX = std::int16_t(t.flipX);
        EXPECT_EQ(Evaluate(t.call).number, t.alpha) << QString::fromUtf16(t.call).toStdString();
    }
    // The scene belongs to the fixture and outlives the local dib, so the object must let go of it
    // before this function returns.
    c->FDib = nullptr;
}

// The ends of RND's range come half as often as the numbers between them.
TEST_F(NumberFunctions, RndDrawsEndsHalfAsOften)
{
    // A fixed seed makes the counts below the same in each run.
    SeedScriptRandom(7);
    // Parsed once and evaluated many times: each evaluation has to draw anew. The arguments are
    // constants, so neither Prepare nor a scene is needed.
    auto formula = ParseExpressionText(u"RND(1,3)");
    std::map<double, int> counts;
    for (int i = 0; i < 30000; ++i) {
        TFormulaValue v;
        EXPECT_EQ(formula->GetValue({}, v), fkNumber);
        ++counts[v.Number];
    }
    // More than three keys would mean a draw outside the range or one that is not whole. Checked
    // first because counts[1] would add a missing key.
    ASSERT_EQ(counts.size(), 3u);
    // As if an even draw from 1 to 3 were rounded: 1 to 1.5 is a quarter of the range, 1.5 to 2.5
    // half, 2.5 to 3 a quarter. Of 30000 draws that makes 7500, 15000 and 7500.
    EXPECT_NEAR(counts[1], 7500, 400);
    EXPECT_NEAR(counts[2], 15000, 400);
    EXPECT_NEAR(counts[3], 7500, 400);
}

// Distinct numbers padded to the width of the upper end; drawing stops when none is left.
TEST_F(NumberFunctions, RndNumbersAreDistinctAndEnd)
{
    SeedScriptRandom(11);
    // excluded is -1 where the call names no number to leave out, as the ranges start at 1. A high
    // below low turns the range check off; the 13-digit numbers need that because they do not fit
    // an int. Ends in the wrong order are swapped, so 5,1 draws from 1 to 5, and a request for
    // 200000 numbers stops at 100000.
    const struct {
        const char16_t* call;
        int count;
        int width;
        int low, high, excluded;
    } cases[] = {
        {u"RNDNUMBERS(1,10,10)", 10, 2, 1, 10, -1},
        {u"RNDNUMBERS(1,10,3)", 3, 2, 1, 10, -1},
        {u"RNDNUMBERS(1,3,5)", 3, 1, 1, 3, -1},
        {u"RNDNUMBERS(1,3,2,2)", 2, 1, 1, 3, 2},
        {u"RNDNUMBERS(1,3,5,2)", 2, 1, 1, 3, 2},
        {u"RNDNUMBERS(1,1,1,1)", 0, 1, 1, 1, 1},
        {u"RNDNUMBERS(5,1,9)", 5, 1, 1, 5, -1},
        {u"RNDNUMBERS(1,10,0)", 0, 2, 1, 10, -1},
        {u"RNDNUMBERS(1,10^12,200000)", 100000, 13, 1, 0, -1},
        {u"RNDNUMBERS(1,10)", 0, 0, 0, 0, -1},
        {u"RNDNUMBERS(1,\"10\",3)", 0, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        const std::string call = QString::fromUtf16(c.call).toStdString();
        const Result r = Evaluate(c.call);
        EXPECT_EQ(r.kind, fkText) << call;
        // Must hold before the last piece is dropped below, or a real number would be lost.
        ASSERT_TRUE(r.text.isEmpty() || r.text.endsWith(u',')) << call;
        // Each number is followed by a comma, so the last piece is empty. An empty text also
        // splits into one empty piece, which leaves a count of 0 after the removal.
        QStringList numbers = r.text.split(u',');
        numbers.removeLast();
        ASSERT_EQ(numbers.size(), c.count) << call;
        // Compares the padded texts; as the width is checked as well, two different texts are two
        // different numbers.
        QSet<QString> seen;
        for (const QString& n : numbers) {
            EXPECT_EQ(n.size(), c.width) << call;
            EXPECT_FALSE(seen.contains(n)) << call;
            seen.insert(n);
            if (c.high >= c.low) {
                EXPECT_GE(n.toInt(), c.low) << call;
                EXPECT_LE(n.toInt(), c.high) << call;
            }
            EXPECT_NE(n.toInt(), c.excluded) << call;
        }
    }
}

} // namespace
} // namespace lumora::scene
