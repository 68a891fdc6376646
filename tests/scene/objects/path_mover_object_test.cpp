#include "scene/objects/path_mover_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/support/kind_record.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::ReadRecord;

// Points at x = 0, 10, 20, ... on the line y = 5 * index.
QByteArray PathLine(int points)
{
    QByteArray text = "Path:";
    for (int i = 0; i < points; ++i)
        text += QByteArray::number(i * 10) + ".00:" + QByteArray::number(i * 5) + ".00:" + QByteArray::number(i)
                + ".00,";
    return text + '\r';
}

class PathMoverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    PathMoverTest()
    {
        QImage square(8, 8, QImage::Format_ARGB32_Premultiplied);
        square.fill(qRgb(0xDC, 0x28, 0x28));
        image->AssignBitmap(square);
    }

    // A picture of the scene, 8 x 8, showing a red square.
    TDGObjDraw* Picture(const char* name, float x = 100, float y = 100)
    {
        auto p = std::make_unique<TDGObjDraw>();
        p->FName = QString::fromLatin1(name);
        p->Fx = x;
        p->Fy = y;
        p->FWidth = 8;
        p->FHeight = 8;
        p->FDib = image.get();
        p->UpdateLocalRect();
        TDGObjDraw* raw = p.get();
        stage.scene.AddObject(std::move(p));
        return raw;
    }
    // The mover "M" of the scene from a hand-laid record.
    TDGObjPathMover* Mover(const QByteArray& lines, const char* name = "M")
    {
        std::unique_ptr<TDGObjBase> object = ReadRecord(stage.scene, KindRecord(42, "Name:" + QByteArray(name) + '\r' + lines));
        auto* mover = dynamic_cast<TDGObjPathMover*>(object.get());
        EXPECT_NE(mover, nullptr);
        stage.scene.AddObject(std::move(object));
        return mover;
    }
    void Play()
    {
        stage.scene.BeforePlay();
        stage.scene.SetPlaying(true);
    }
    void Frame() { stage.scene.DoAction(&context); }
    // An empty scene that is not playing, so that objects are added at once.
    void Reset()
    {
        stage.scene.Empty();
        stage.scene.SetPlaying(false);
    }

    test::ScriptStage stage{[](const QString& line) { return line.section(QStringLiteral(": "), 1); }};
    std::shared_ptr<base::TDibObject> image = std::make_shared<base::TDibObject>(true);
    base::TDGDibContext context{160, 120};
};

TEST_F(PathMoverTest, ReadsTheHandLaidRecord)
{
    const QByteArray bytes = KindRecord(42, "Name:M\rReturn:1\rSpeed:3\rEnableRotate:1\r"
                                            "Path:0.00:0.00:0.00,10.00:5.00:45.00,\rSourcePath:1,2;3\rStep:0\r"
                                            "Turbulent:1\rFreq:1\rAmplify:x\r"
                                            "Source:P,1,2,1,2\rSource:Q,0,0,0\rSource:R,a,300,1,1,9\r");
    std::unique_ptr<TDGObjBase> object = ReadRecord(stage.scene, bytes);
    auto* m = dynamic_cast<TDGObjPathMover*>(object.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FStyle, 42);
    EXPECT_EQ(m->FID, -1);
    EXPECT_TRUE(m->FReturn);
    EXPECT_EQ(m->FSpeed, 3);
    EXPECT_TRUE(m->FEnableRotate);
    ASSERT_EQ(m->PointCount(), 2);
    EXPECT_EQ(m->FPath.Items()[1], TPathItem(10, 5, 45));
    EXPECT_EQ(m->FOriginCurveData, QStringLiteral("1,2;3"));
    EXPECT_EQ(m->FStep, 0); // stored as written
    EXPECT_TRUE(m->FTurbulent);
    EXPECT_EQ(m->FFreq, 2.0F);
    EXPECT_EQ(m->FAmplifier, 2.0F);
    EXPECT_EQ(m->macroUserName, QStringLiteral("OnMoveObject"));
    // A source of four parts is ignored; parts that are no byte are kept within one.
    ASSERT_EQ(m->Sources().size(), 2u);
    EXPECT_EQ(m->Sources()[0]->ToString(), QStringLiteral("P,1,2,1,2"));
    EXPECT_EQ(m->Sources()[1]->ToString(), QStringLiteral("R,0,255,1,1"));
    test::ExpectTruncationsRefused(stage.scene, bytes);

    QByteArray written;
    ASSERT_TRUE(m->Write(written));
    std::unique_ptr<TDGObjBase> back = ReadRecord(stage.scene, written);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), m->GetPropsText());
    EXPECT_TRUE(m->GetPropsText().contains(QStringLiteral("Freq:2.00\rAmplify:2.00\rSource:P,1,2,1,2\r")));
}

TEST_F(PathMoverTest, PropertyCodes)
{
    TDGObjPathMover* m = Mover(PathLine(5));
    m->Fx = 77;
    struct Case {
        int code;
        double value;
        int getCode;
        double expected;
    };
    const Case cases[] = {
        {pcStep, 0, pcStep, 1},
        {pcStep, 80, pcStep, 50},
        {pcFrequency, 1, pcFrequency, 2},
        {pcAmplify, 0.1, pcAmplify, 0.5},
        {pcSpeed, 2.5, pcSpeed, 2},
        {pcItemIndex, 2, pcXPos, 20},
        {pcXPos, 25, pcXPos, 25},     // edits the current point
        {pcAngle, 30, pcAngle, 30},
        {pcItemIndex, 4, pcXPos, 25}, // the last point counts as none: the mover's X
        {pcAngle, 60, pcAngle, 0},
        {pcItemIndex, 99, pcYPos, 0},
        {pcCount, 9, pcCount, 5},
        {pcReturn, 1, pcReturn, 1},
        {pcTurbulence, 2, pcTurbulence, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
        m->SetValue(c.code, c.value, {}, nullptr);
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        m->GetValue(c.getCode, number, text, object);
        EXPECT_FLOAT_EQ(number, c.expected);
    }
    EXPECT_EQ(m->FPath.Items()[2], TPathItem(25, 10, 30));
    EXPECT_EQ(m->FPath.Items()[4], TPathItem(40, 20, 4));
}

// Five points: without Return the objects go round from the second point, with Return they
// turn back at each end, using the end point twice.
TEST_F(PathMoverTest, VisitingOrders)
{
    struct Case {
        bool turnBack;
        std::vector<int> visits;
    };
    const Case cases[] = {
        {false, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3}},
        {true, {1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnBack);
        Reset();
        TDGObjDraw* p = Picture("P");
        Mover(PathLine(5) + (c.turnBack ? "Return:1\r" : "") + "Source:P,0,0,0,0\r");
        Play();
        std::vector<int> visits;
        for (std::size_t i = 0; i < c.visits.size(); ++i) {
            Frame();
            visits.push_back(int(p->Fx) / 10);
            EXPECT_EQ(p->Fy, float(visits.back() * 5));
        }
        EXPECT_EQ(visits, c.visits);
    }
}

TEST_F(PathMoverTest, ObjectsStepEverySpeedFrames)
{
    TDGObjDraw* p = Picture("P");
    TDGObjPathMover* m = Mover(PathLine(50) + "Speed:3\rSource:P,0,0,0,0\r");
    Play();
    std::string moves;
    float last = p->Fx;
    for (int i = 0; i < 9; ++i) {
        Frame();
        moves += p->Fx != last ? 'x' : '.';
        last = p->Fx;
    }
    EXPECT_EQ(moves, "..x..x..x");
    // The running count ends first.
    m->SetValue(pcSpeed, 0, {}, nullptr);
    moves.clear();
    for (int i = 0; i < 6; ++i) {
        Frame();
        moves += p->Fx != last ? 'x' : '.';
        last = p->Fx;
    }
    EXPECT_EQ(moves, "..xxxx");
}

// Relative placement: the first point stands for where the object was; aligned placement puts
// the object's centre (1) or far edge (2) on the point; by X the path gives the Y under it.
TEST_F(PathMoverTest, PlacementStyles)
{
    TDGObjDraw* relative = Picture("R", 100, 50);
    TDGObjDraw* centred = Picture("C");
    TDGObjDraw* byX = Picture("X", 21, 0);
    Mover(PathLine(5) + "Source:R,1,0,0,0\rSource:C,0,0,1,2\rSource:X,0,1,0,1\r");
    Play();
    Frame();
    EXPECT_EQ(relative->Fx, 110);
    EXPECT_EQ(relative->Fy, 55);
    EXPECT_EQ(centred->Fx, 10 - 4);
    EXPECT_EQ(centred->Fy, 5 - 8);
    EXPECT_EQ(byX->Fx, 21);     // X kept
    EXPECT_EQ(byX->Fy, 10 - 4); // the point at x = 20, less half the height
}

// A step that finds no point leaves the object where it is; its user event still runs.
TEST_F(PathMoverTest, StepsWithoutAPointDoNotMove)
{
    struct Case {
        const char* what;
        int points;
        std::function<void(TDGObjPathMover&)> set;
    };
    const std::vector<Case> cases = {
        {"one point", 1, [](TDGObjPathMover&) {}},
        {"no point", 0, [](TDGObjPathMover&) {}},
        {"index 99", 5, [](TDGObjPathMover& m) { m.SetValue(pcItemIndex, 99, {}, nullptr); }},
        {"index -1", 5, [](TDGObjPathMover& m) { m.SetValue(pcItemIndex, -1, {}, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        TDGObjDraw* p = Picture("P");
        TDGObjPathMover* m = Mover(PathLine(c.points) + "Source:P,0,0,0,0\r");
        auto macro = std::make_unique<TMacroList>(QStringLiteral("Log $ItemIndex"));
        m->SetMacro(ecUser, macro);
        Play();
        c.set(*m);
        stage.log.clear();
        Frame();
        EXPECT_EQ(p->Fx, 100);
        EXPECT_EQ(p->Fy, 100);
        EXPECT_EQ(stage.log.size(), 1);
    }
}

TEST_F(PathMoverTest, TheUserEventNamesTheObjectAndItsNextPoint)
{
    Picture("P");
    TDGObjPathMover* m = Mover(PathLine(5) + "Source:P,0,0,0,0\r");
    auto macro = std::make_unique<TMacroList>(QStringLiteral("Log $ItemIndex\r\nLog $Object.XPos"));
    m->SetMacro(ecUser, macro);
    Play();
    Frame();
    Frame();
    EXPECT_EQ(stage.log.join(QLatin1Char(' ')).toStdString(), "2.00 10.00 3.00 20.00");
}

TEST_F(PathMoverTest, AnObjectIsDrivenByTheFirstMoverOnly)
{
    TDGObjDraw* p = Picture("P");
    Mover(PathLine(5) + "Source:P,0,0,0,0\r", "First");
    TDGObjPathMover* second = Mover("Path:0.00:90.00:0.00,3.00:90.00:0.00,\rSource:P,0,0,0,0\r", "Second");
    Play();
    EXPECT_TRUE(second->Infos().empty());
    Frame();
    EXPECT_EQ(p->Fx, 10);
}

// The mover takes its deletion handlers back when it goes first; deleting an object empties
// the sources and the others keep moving.
TEST_F(PathMoverTest, DrivenObjectsOutliveOrLeaveTheMover)
{
    TDGObjDraw* p = Picture("P");
    TDGObjDraw* q = Picture("Q");
    {
        TDGObjPathMover loose;
        loose.SetParentScene(&stage.scene);
        loose.SetPropText(QStringLiteral("Source"), QStringLiteral("P,0,0,0,0"));
        loose.SetupObjects();
        ASSERT_EQ(loose.Infos().size(), 1u);
        EXPECT_TRUE(bool(p->FOnDeleted));
    }
    EXPECT_FALSE(bool(p->FOnDeleted));
    TDGObjPathMover* m = Mover(PathLine(5) + "Source:P,0,0,0,0\rSource:Q,0,0,0,0\r");
    Play();
    ASSERT_EQ(m->Infos().size(), 2u);
    stage.scene.DeleteThis(p);
    stage.scene.FreeQueuedObjects();
    EXPECT_TRUE(m->Sources().empty());
    Frame();
    EXPECT_EQ(q->Fx, 10);
}

TEST_F(PathMoverTest, LookUpsByCoordinateCompareNumbers)
{
    TDGObjPathMover m;
    m.FPath.SetItemsFromText(u"-20:0:0,5:0:0,9999:0:0,10000:0:0,20000:0:0,");
    m.BuildSortX();
    struct Case {
        float x;
        int point;
    };
    for (const Case& c : {Case{-30, -1}, Case{-20, 0}, Case{-5, 0}, Case{6, 1}, Case{9000, 1}, Case{9999.4F, 2},
                          Case{10000, 3}, Case{15000, 3}, Case{25000, 4}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(m.FindPointByX(c.x), c.point);
    }
}

TEST_F(PathMoverTest, PathToAddsSegmentsFromTheMoversPosition)
{
    TDGObjPathMover m;
    m.SetValue(pcStep, 5, {}, nullptr);
    m.PathTo(20, 0);
    const int first = m.PointCount();
    ASSERT_GT(first, 1);
    m.PathTo(0, 20);
    ASSERT_GT(m.PointCount(), first);
    EXPECT_EQ(m.FPath.Items()[0].X, 0);
    EXPECT_EQ(m.FPath.Items()[std::size_t(first)].X, 0);
    EXPECT_EQ(m.FPath.Items()[std::size_t(first)].Y, 0);
    EXPECT_EQ(m.FPath.Items().back().Y, 20);
    EXPECT_NE(m.FPath.Items()[0].Angle, m.FPath.Items().back().Angle);
    // A step stored as 0 still makes points.
    TDGObjPathMover zero;
    zero.SetPropText(QStringLiteral("Step"), QStringLiteral("0"));
    zero.PathTo(10, 10);
    EXPECT_GT(zero.PointCount(), 1);
    // Segments drawn in a loop stop at the path's limit.
    TDGObjPathMover loop;
    loop.SetValue(pcStep, 1, {}, nullptr);
    for (int i = 0; i < 150; ++i)
        loop.PathTo(1000, 0);
    EXPECT_EQ(loop.PointCount(), kMaxPathPoints);
    EXPECT_TRUE(m.Clear());
    EXPECT_EQ(m.PointCount(), 0);
    EXPECT_EQ(m.FCurrent, -1);
}

TEST_F(PathMoverTest, RendersAPictureSteppedAlongThePath)
{
    TDGObjDraw* p = Picture("P");
    Mover("Path:10.00:100.00:0.00,30.00:80.00:0.00,50.00:60.00:0.00,70.00:40.00:0.00,90.00:20.00:0.00,"
          "110.00:10.00:0.00,\rSource:P,0,0,0,0\r");
    Play();
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    for (int i = 0; i < 5; ++i) {
        Frame();
        p->Draw(context);
    }
    context.EndScene();
    const QImage& frame = *context.Bitmap();
    lumora::test::SaveTestOutput(frame, QStringLiteral("path_mover_steps"));
    EXPECT_EQ(frame.pixel(30 + 4, 80 + 4), qRgb(0xDC, 0x28, 0x28));
    EXPECT_EQ(frame.pixel(110 + 4, 10 + 4), qRgb(0xDC, 0x28, 0x28));
    EXPECT_EQ(frame.pixel(10 + 4, 100 + 4), qRgb(255, 255, 255)); // the first point is only a reference
}

} // namespace
} // namespace lumora::scene
