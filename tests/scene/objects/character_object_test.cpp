/*
 * Tests an animated figure in a scene: its record and property text, file loading, script
 * properties, poses, idling and walking, falling, guides, hot regions, copies, and the move
 * arithmetic by itself. The fixture writes a small figure file to a temporary folder and points
 * the scene's path roots there, so figures load by the relative name figure.chr. Tests of
 * behaviour over time set the figure's fields and then step it by hand, one Action call a tick.
 * ResolveMove is tested without a scene, on plain rectangles.
 */
#include "scene/objects/character_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_objects.h"
#include "scene/objects/character_movement.h"
#include "scene/objects/group_object.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/support/character_fixture.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

namespace lumora::scene {
namespace {

using test::FrameDef;
using test::GestureDef;

constexpr std::uint32_t kVersion = 0x00090000;
const QRgb kRed = qRgb(220, 40, 40);

// Rest in grey, a wave of three colours, a walk to the right 4 units a frame.
QByteArray FigureFile()
{
    // Style 0 ends after its frames and style 2 repeats. PoseAndForcePlay needs Wave to end; the
    // walk tests need GoRight to go on, since one frame moves only 4 units. The gestures differ in
    // colour, so a drawn pixel tells which one is shown.
    return test::CharacterFile(kCharFileVersion1,
                               {{"RestPose", 2, false, "", "", {{1, 0, 0, qRgb(90, 90, 90)}}, 0},
                                {"Wave", 0, false, "", "", {{1, 0, 0, kRed}, {1, 0, 0, qRgb(40, 220, 40)}}, 0},
                                {"GoRight", 2, false, "", "", {{1, 4, 0, qRgb(200, 120, 0)}}, 0},
                                {"GoLeft", 2, false, "", "", {{1, -4, 0, qRgb(0, 120, 200)}}, 0},
                                {"Speaking", 2, false, "", "", {{1, 0, 0, qRgb(250, 250, 0)}}, 0}});
}

// The object record: image id 0, the kind byte, no macros, the property text with its 16-bit
// size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    QByteArray out("\x00\x00" "\x1d" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    // Low byte first, and the NUL counts: a text of 299 characters has size 300, written as 0x2C
    // 0x01.
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

class CharacterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile file(QDir(folder.path()).filePath("figure.chr"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FigureFile());
        file.close();
        ScriptPathRoots roots;
        roots.SceneFolder = folder.path();
        roots.UserBase = folder.path();
        scene.SetPathRoots(roots);
        scene.ScenePath = folder.path() + QLatin1Char('/');
        SeedScriptRandom(7);
    }

    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return scene.ReadAnObject(reader, kVersion);
    }
    // A character of the scene (owned by it) at (x, y) playing the figure.
    TDGObjCharacter* Figure(float x = 0, float y = 0)
    {
        // The parent scene is set before LoadCharacter because the relative path is resolved
        // through that scene's roots. The returned pointer stays valid until the object is deleted
        // and the scene's queue is freed.
        auto c = std::make_unique<TDGObjCharacter>();
        c->SetParentScene(&scene);
        c->Fx = x;
        c->Fy = y;
        c->FPath = QStringLiteral("figure.chr");
        EXPECT_TRUE(c->LoadCharacter());
        TDGObjCharacter* raw = c.get();
        scene.AddObject(std::move(c));
        return raw;
    }
    TDGObjDraw* Solid(QRectF rect, bool collide = true)
    {
        auto p = std::make_unique<TDGObjDraw>();
        p->SetParentScene(&scene);
        p->Fx = float(rect.x());
        p->Fy = float(rect.y());
        p->FWidth = int(rect.width());
        p->FHeight = int(rect.height());
        p->FCollide = collide;
        TDGObjDraw* raw = p.get();
        scene.AddObject(std::move(p));
        return raw;
    }

    // Members are destroyed in reverse order, so the scene and its loaded figures go before the
    // folder that holds their file. Swapping the two would remove the folder first.
    QTemporaryDir folder;
    TDGScene scene;
};

TEST_F(CharacterTest, ReadsTheHandLaidRecordAndItsFile)
{
    // The backslash in the path becomes a slash, and the file is found although the folder has no
    // sub directory. In a region's macro the 0x1b byte stands for a line break, because a carriage
    // return would end the property line.
    const QByteArray text("Name:C\rPath:sub\\figure.chr\rIdleInterval:0\rRightBound:-5\r"
                          "Region:1,2,6,7\tLog(1)\x1bLog(2)\r");
    std::unique_ptr<TDGObjBase> object = Read(Record(text));
    ASSERT_NE(object, nullptr);
    auto* c = dynamic_cast<TDGObjCharacter*>(object.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FStyle, kCharacterKindCode);
    EXPECT_EQ(c->FPath, QStringLiteral("sub/figure.chr")); // looked up beside the scene
    ASSERT_NE(c->DibChar(), nullptr);
    EXPECT_TRUE(c->DibChar()->Active());
    EXPECT_EQ(c->FWidth, test::kCharFrameSide);
    EXPECT_EQ(c->FIdleInterval, 0); // stored as written
    EXPECT_EQ(c->FRightBound, -5);
    ASSERT_EQ(c->HotRegionCount(), 1);
    EXPECT_EQ(c->GetHotRegion(0)->hriMacro, QStringLiteral("Log(1)\r\nLog(2)"));
    // The region's edges 1, 2, 6, 7 become left, top, width and height: 6 - 1 = 5 and 7 - 2 = 5.
    EXPECT_EQ(c->FCollideRegion, (std::array<std::int32_t, 4>{1, 2, 5, 5}));
}

TEST_F(CharacterTest, DefaultsAndPropertyTextRoundTrip)
{
    TDGObjCharacter fresh;
    const QString text = fresh.GetPropsText();
    for (const char* line : {"\rBoundary:640\r", "\rIdleInterval:40\r", "\rLeftBound:20\r", "\rRightBound:440\r",
                             "\rRepeatTime:3\r", "\rGuideInterval:800\r", "\rGoLeft:GoLeft\r", "\rGoRight:GoRight\r",
                             "\rSpeaking:Speaking\r", "\rPose:RestPose\r", "\rScaleX:1.00\r", "\rIdelList:\r"})
        EXPECT_TRUE(text.contains(QLatin1StringView(line))) << line;

    TDGObjCharacter* c = Figure();
    c->FIdleList = {QStringLiteral("Wave"), QStringLiteral("Sit")};
    c->FGuides = QStringLiteral("3,7");
    c->FAngle = 12.5f;
    c->FMarginTop = -3;
    c->FHotRegions.push_back({base::TRect{0, 0, 4, 4}, QStringLiteral("a\r\nb")});
    QByteArray bytes;
    ASSERT_TRUE(c->Write(bytes));
    std::unique_ptr<TDGObjBase> back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPropsText(), c->GetPropsText());
}

TEST_F(CharacterTest, DamagedRecordsAreRefused)
{
    const QByteArray good = Record("Path:figure.chr\rRegion:1,2\r");
    // The cuts fall inside the image id, after the kind byte, within the text size, one byte into
    // the text, and just before the closing NUL.
    for (int cut : {1, 3, 6, 8, int(good.size()) - 1})
        EXPECT_EQ(Read(good.left(cut)), nullptr) << cut;
    // Garbled values read as their defaults; nothing is refused or crashes.
    std::unique_ptr<TDGObjBase> odd = Read(Record("Angle:x\rScaleX:NAN\rRegion:\t\t\rRegion:\rGravity:99999\r"));
    auto* c = dynamic_cast<TDGObjCharacter*>(odd.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FAngle, 0);
    EXPECT_EQ(c->FScaleX, 1);
    EXPECT_EQ(c->HotRegionCount(), 2);
    // Too large a number is limited to the top of the 16-bit range and does not wrap round; 99999
    // would otherwise become -31073.
    EXPECT_EQ(c->FGravity, 32767);
    EXPECT_EQ(c->DibChar(), nullptr); // no path
}

TEST_F(CharacterTest, PathsOutsideThePolicyGiveNoPlayer)
{
    QTemporaryDir elsewhere;
    QFile file(QDir(elsewhere.path()).filePath("other.chr"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FigureFile());
    file.close();
    TDGObjCharacter* c = Figure();
    // The file is valid and the scene's character path names its folder, so the path roots, which
    // still point to the fixture's folder, must be the reason for the refusal. The old player is
    // dropped too, and without one the point inside the frame is not solid.
    scene.CharacterPath = elsewhere.path();
    c->SetValue(pcPath, 0, file.fileName(), nullptr);
    EXPECT_EQ(c->DibChar(), nullptr);
    EXPECT_FALSE(c->IsSolidAt(2, 2));
    c->SetValue(pcPath, 0, QStringLiteral("figure.chr"), nullptr);
    EXPECT_NE(c->DibChar(), nullptr);
}

TEST_F(CharacterTest, ScriptCodesKeepTheirLimits)
{
    TDGObjCharacter* c = Figure();
    struct Case {
        int code;
        double in;
        double out;
    };
    // Intervals have a lower limit of 1, the scale runs from 0.01 to 5 and opacity stops at 100. A
    // flip is reduced to its sign, with 0 counting as 1. NaN gives 0 for gravity, and a bound of
    // 1e9 ends at the 16-bit maximum.
    const Case cases[] = {
        {pcIdleInterval, 0, 1}, {pcGuideInterval, -4, 1}, {pcRepeatTime, 2.5, 2}, {pcScaleX, 9, 5},
        {pcScaleX, 0, 0.01f},   {pcFlipX, 0, 1},           {pcFlipX, -0.6, -1},     {pcFlipY, 0, 1},
        {pcOpacity, 250, 100},  {pcGravity, std::nan(""), 0}, {pcLeftBound, 1e9, 32767},
    };
    for (const Case& k : cases) {
        c->SetValue(k.code, k.in, {}, nullptr);
        double n = -99;
        QString t;
        TDGObjBase* o = nullptr;
        c->GetValue(k.code, n, t, o);
        // Flip and opacity are checked in the fields. For the other codes n starts at -99, so a
        // code that GetValue leaves unanswered fails the comparison.
        if (k.code == pcFlipX || k.code == pcFlipY)
            n = k.code == pcFlipX ? c->FFlipX : c->FFlipY;
        if (k.code == pcOpacity)
            n = c->FTrans;
        EXPECT_FLOAT_EQ(n, k.out) << k.code << " " << k.in;
    }
    EXPECT_EQ(c->DibChar()->FlipX(), c->FFlipX);
}

TEST_F(CharacterTest, PoseAndForcePlay)
{
    TDGObjCharacter* c = Figure();
    c->BeforePlay();
    c->SetValue(pcPose, 0, QStringLiteral("Wave"), nullptr);
    EXPECT_EQ(c->DibChar()->CurrentCommand(), QStringLiteral("Wave"));
    c->SetValue(pcForcePlay, 0, {}, nullptr);
    c->SetValue(pcPose, 0, QStringLiteral("Speaking"), nullptr);
    double n = 0;
    QString t;
    TDGObjBase* o = nullptr;
    c->GetValue(pcForcePlay, n, t, o);
    EXPECT_EQ(n, 1);
    c->GetValue(pcPose, n, t, o);
    EXPECT_EQ(t, QStringLiteral("Speaking"));

    // A gesture that has ended starts again under the same name.
    c->SetValue(pcPose, 0, QStringLiteral("Wave"), nullptr);
    // The two one-step frames of Wave end within 6 ticks; the limit keeps the loop finite if they
    // did not. FPose still says Wave afterwards, so a check that skipped a pose equal to FPose
    // would block the restart below.
    for (int i = 0; i < 6 && c->DibChar()->Playing(); ++i)
        c->Action();
    ASSERT_FALSE(c->DibChar()->Playing());
    EXPECT_EQ(c->FPose, QStringLiteral("Wave"));
    c->SetValue(pcPose, 0, QStringLiteral("Wave"), nullptr);
    EXPECT_EQ(c->DibChar()->CurrentCommand(), QStringLiteral("Wave"));
}

TEST_F(CharacterTest, GuidesKeepTheirLowBits)
{
    TDGObjCharacter* c = Figure();
    c->FGuides = QStringLiteral("3,7,300");
    c->BeforePlay();
    ASSERT_EQ(c->GuideMax(), 3);
    EXPECT_EQ(c->GuideAt(0), 3);
    EXPECT_EQ(c->GuideAt(1), 7);
    // A guide is kept in 8 bits: 300 - 256 = 44.
    EXPECT_EQ(c->GuideAt(2), 44);
    c->FGuides = QStringLiteral("5,");
    c->BeforePlay();
    EXPECT_EQ(c->GuideMax(), 1);
}

TEST_F(CharacterTest, IdleAndWalksUnderASeededClock)
{
    // Over 1000 ticks the figure idles and walks; it walks only between its bounds.
    TDGObjCharacter* c = Figure(100, 0);
    c->FIdleList = {QStringLiteral("Wave")};
    c->FEnableIdle = true;
    c->FEnableGoing = true;
    // Writing the field directly goes round the lower limit of 1 that SetValue applies, so idling
    // must also cope with a stored 0.
    c->FIdleInterval = 0;
    c->FLeftBound = 40;
    c->FRightBound = 200;
    c->BeforePlay();
    int walks = 0, waves = 0;
    for (int tick = 0; tick < 1000; ++tick) {
        c->Action();
        const QString now = c->DibChar()->CurrentCommand();
        walks += now.startsWith(QStringLiteral("Go"));
        waves += now == QStringLiteral("Wave");
        // A walk may run over a bound by one frame's move of 4 units, so x must stay within 36 to
        // 204.
        ASSERT_GE(c->Fx, 40 - 4) << tick;
        ASSERT_LE(c->Fx, 200 + 4) << tick;
    }
    EXPECT_GT(walks, 0);
    EXPECT_GT(waves, 0);
}

TEST_F(CharacterTest, WalkBoundsOfZeroAndBelowStayPut)
{
    // A right bound of 1 or less leaves no walk distance: the boundary is the figure's x.
    for (int right : {0, -5, 1}) {
        TDGObjCharacter* c = Figure(100, 0);
        c->FLeftBound = 0;
        c->FRightBound = std::int16_t(right);
        c->BeforePlay();
        bool walked = false;
        // TryWalk may decline a call, so it is repeated until it starts a walk; the limit of 1000
        // keeps a figure that never walks from hanging the test.
        for (int i = 0; i < 1000 && !walked; ++i)
            walked = c->TryWalk();
        ASSERT_TRUE(walked) << right;
        EXPECT_EQ(c->DibChar()->Boundary(), 100) << right;
        EXPECT_EQ(c->DibChar()->CurrentCommand(), QStringLiteral("GoLeft")) << right;
    }
}

TEST_F(CharacterTest, GravityOntoAPicture)
{
    // A figure 10 units above a platform falls 4, 4, then 2 and stands there.
    Solid(QRectF(0, 18, 40, 10));
    TDGObjCharacter* c = Figure(0, 0);
    c->FCollide = true;
    c->FGravity = 4;
    c->BeforePlay();
    // The frame is 8 high and the platform's top is at 18, so the figure stands at y = 10. The
    // third step would reach 12 and is cut to 10, and that contact is what first sets OnGround.
    const float expected[] = {4, 8, 10, 10, 10};
    const bool ground[] = {false, false, true, true, true};
    for (int i = 0; i < 5; ++i) {
        c->Action();
        EXPECT_FLOAT_EQ(c->Fy, expected[i]) << i;
        EXPECT_EQ(c->OnGround(), ground[i]) << i;
    }
}

TEST_F(CharacterTest, WithoutCollideTheFigureWalksThroughAndDoesNotFall)
{
    Solid(QRectF(10, 0, 20, 40));
    TDGObjCharacter* c = Figure(0, 0);
    c->FGravity = 4;
    c->BeforePlay();
    c->SetValue(pcPose, 0, QStringLiteral("GoRight"), nullptr);
    for (int i = 0; i < 5; ++i)
        c->Action();
    // Each tick moves 4, so x passes 10 within 5 ticks; were the wall solid to the figure, it
    // would stop at 10 - 8 = 2.
    EXPECT_GT(c->Fx, 10);
    EXPECT_EQ(c->Fy, 0);
}

TEST_F(CharacterTest, HiddenOrOtherLevelPicturesDoNotHold)
{
    for (int variant = 0; variant < 3; ++variant) {
        TDGObjDraw* p = Solid(QRectF(0, 18, 40, 10));
        if (variant == 0)
            p->FEnabled = false;
        if (variant == 1)
            p->FCollide = false;
        if (variant == 2)
            p->FLevel = 2;
        TDGObjCharacter* c = Figure(0, 0);
        c->FLevel = 1;
        c->FCollide = true;
        c->FGravity = 4;
        for (int i = 0; i < 5; ++i)
            c->Action();
        // Five ticks of 4 make 20, past the resting height of 10 that a holding platform would
        // give.
        EXPECT_FLOAT_EQ(c->Fy, 20) << variant;
        scene.DeleteThis(p);
        scene.DeleteThis(c);
        scene.FreeQueuedObjects();
    }
}

TEST_F(CharacterTest, PicturesInsideAVisibleGroupHold)
{
    for (bool groupVisible : {true, false}) {
        auto group = std::make_unique<TDGObjGroup>();
        group->SetParentScene(&scene);
        // The picture itself is set up the same way in both rounds; hiding only the group must be
        // enough to let the figure fall through to 20.
        group->FEnabled = groupVisible;
        std::unique_ptr<TDGObjBase> floor = std::make_unique<TDGObjDraw>();
        floor->SetParentScene(&scene);
        floor->Fy = 18;
        floor->FWidth = 40;
        floor->FHeight = 10;
        floor->FCollide = true;
        ASSERT_TRUE(group->AddObject(floor));
        TDGObjGroup* g = group.get();
        scene.AddObject(std::move(group));
        TDGObjCharacter* c = Figure(0, 0);
        c->FCollide = true;
        c->FGravity = 4;
        for (int i = 0; i < 5; ++i)
            c->Action();
        EXPECT_FLOAT_EQ(c->Fy, groupVisible ? 10 : 20) << groupVisible;
        scene.DeleteThis(g);
        scene.DeleteThis(c);
        scene.FreeQueuedObjects();
    }
}

TEST_F(CharacterTest, RendersItsFrame)
{
    TDGObjCharacter* c = Figure(4, 6);
    c->BeforePlay();
    c->SetValue(pcPose, 0, QStringLiteral("Wave"), nullptr);
    base::TDGDibContext context(24, 24);
    context.Bitmap()->fill(Qt::white);
    context.BeginScene();
    c->Draw(context);
    context.EndScene();
    const QImage& image = *context.Bitmap();
    lumora::test::SaveTestOutput(image, QStringLiteral("character_object_wave"));
    // The figure at (4, 6) with its 8 x 8 frame covers x 4 to 11 and y 6 to 13, so (6, 8) is
    // inside and (1, 1) is not. No Action has run, so Wave still shows its first, red frame.
    EXPECT_EQ(image.pixel(6, 8), kRed);
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_TRUE(c->PtInObject(6, 8));
    EXPECT_FALSE(c->PtInObject(20, 20));
}

TEST_F(CharacterTest, GuidesSpeakAndPauseIdle)
{
    scene.AddSound(QByteArray("a"));
    scene.AddSound(QByteArray("b"));
    TDGObjCharacter* c = Figure();
    c->FGuides = QStringLiteral("1,0");
    c->FEnableGuide = true;
    c->FEnableIdle = true;
    c->FIdleList = {QStringLiteral("Wave")};
    c->SetValue(pcGuideInterval, 2, {}, nullptr);
    c->BeforePlay();
    c->Action();
    EXPECT_FALSE(c->IsSpeaking());
    c->Action();
    ASSERT_TRUE(c->IsSpeaking());
    EXPECT_EQ(c->FPose, QStringLiteral("Speaking"));
    const std::int16_t idleCount = c->FTimeCount;
    for (int i = 0; i < 10; ++i)
        c->Action();
    EXPECT_EQ(c->FTimeCount, idleCount); // idle waits while the guide speaks
    EXPECT_EQ(c->DibChar()->CurrentCommand(), QStringLiteral("Speaking"));
    // Ticks alone do not end the speaking, as the ten above show; it lasts until the sound's end
    // is reported, which also brings back the rest pose.
    c->DoSoundEnd(0);
    EXPECT_FALSE(c->IsSpeaking());
    EXPECT_EQ(c->FPose, QStringLiteral("RestPose"));
    // A guide whose entry is not in the sound table is refused: the pose stays.
    c->FGuides = QStringLiteral("9");
    c->BeforePlay();
    c->Action();
    c->Action();
    EXPECT_FALSE(c->IsSpeaking());
}

TEST_F(CharacterTest, ACopyHasNoRegionsAndNothingPreloaded)
{
    TDGObjCharacter* c = Figure(3, 4);
    c->FHotRegions.push_back({base::TRect{0, 0, 4, 4}, QStringLiteral("Log 1")});
    c->FEnableHotRegions = true;
    c->FPermanentGestures = QStringLiteral("Wave");
    c->FGravity = 6;
    std::unique_ptr<TDGObjBase> copy = scene.CreateNewFrom(c);
    auto* d = dynamic_cast<TDGObjCharacter*>(copy.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->HotRegionCount(), 0);
    EXPECT_FALSE(d->FEnableHotRegions);
    EXPECT_TRUE(d->FPermanentGestures.isEmpty());
    EXPECT_EQ(d->FGravity, 6);
    EXPECT_NE(d->DibChar(), nullptr);
}

TEST(CharacterScriptTest, HotRegionsRunTheirMacroAndMayBuryTheFigure)
{
    RegisterSceneObjectKinds();
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath("figure.chr"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FigureFile());
    file.close();
    test::ScriptStage stage;
    ScriptPathRoots roots;
    roots.SceneFolder = folder.path();
    stage.scene.SetPathRoots(roots);
    stage.scene.ScenePath = folder.path() + QLatin1Char('/');
    auto owned = std::make_unique<TDGObjCharacter>();
    TDGObjCharacter* c = owned.get();
    c->SetParentScene(&stage.scene);
    c->FName = QStringLiteral("C");
    c->FPath = QStringLiteral("figure.chr");
    ASSERT_TRUE(c->LoadCharacter());
    // The first region reaches past the 8 x 8 frame, where nothing is drawn.
    c->FHotRegions.push_back({base::TRect{4, 4, 20, 20}, QStringLiteral("Log \"first\"")});
    c->FHotRegions.push_back({base::TRect{0, 0, 8, 8}, QStringLiteral("Log \"second\"\r\nBury THIS")});
    c->FEnableHotRegions = true;
    stage.scene.AddObject(std::move(owned));
    c->BeforePlay();
    TDGObjBase::TGestureInfo gesture;
    EXPECT_FALSE(c->MouseDown(gesture, 12, 12)); // transparent: no region answers
    EXPECT_TRUE(stage.log.isEmpty());
    // Taken before the clicks because Bury THIS leaves c pointing at a freed object once the queue
    // is run; the reference then answers null, so it can be checked where c cannot.
    const ObjRef ref = c->Ref();
    // (5, 5) lies in both regions and only the first in the list runs, so the log has one entry.
    EXPECT_TRUE(c->MouseDown(gesture, 5, 5));
    ASSERT_EQ(stage.log.size(), 1);
    EXPECT_TRUE(stage.log[0].contains(QStringLiteral("first"))) << qPrintable(stage.log[0]);
    // (2, 2) lies only in the second region. Its macro buries the figure while MouseDown is still
    // running on it, so the object must live on until FreeQueuedObjects.
    EXPECT_TRUE(c->MouseDown(gesture, 2, 2));
    EXPECT_TRUE(stage.log.value(1).contains(QStringLiteral("second")));
    stage.scene.FreeQueuedObjects();
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(CharacterScriptTest, CharDrawAnswersZeroWithoutACharacterOrContext)
{
    RegisterSceneObjectKinds();
    test::ScriptStage stage;
    auto c = std::make_unique<TDGObjCharacter>();
    c->FName = QStringLiteral("C");
    c->SetParentScene(&stage.scene);
    stage.scene.AddObject(std::move(c));
    struct Case {
        const char* formula;
        double result;
    };
    // The scene is not drawing (no drawing context), or the arguments are wrong.
    const Case cases[] = {{"CHARDRAW(C, 0, 0, 0, 0, 8, 8, 1, 1, 100)", 0}, {"CHARDRAW(C, 0, 0)", 0},
                          {"CHARDRAW(1, 0, 0, 0, 0, 8, 8, 1, 1, 100)", 0}};
    // The failures must still evaluate to a number, 0: a full call with no drawing context, one
    // with too few arguments, and one with a number where the object belongs.
    for (const Case& k : cases) {
        std::unique_ptr<TFormula> formula = ParseExpressionText(QString::fromLatin1(k.formula));
        formula->Prepare(stage.scene);
        TFormulaValue value;
        EXPECT_EQ(EvaluateFormula(&stage.scene, nullptr, nullptr, *formula, value), fkNumber) << k.formula;
        EXPECT_EQ(value.Number, k.result) << k.formula;
    }
}

// ---- the move as pure logic ----

TEST(CharacterMoveTest, ResolvesAgainstSolids)
{
    struct Case {
        const char* what;
        std::vector<QRectF> solids;
        QPointF box;
        double dx, dy;
        bool gravity;
        QPointF result;
        bool onGround;
    };
    const QSizeF size(8, 8);
    // The blocked axis is cut at the solid's edge: from x = 10 a move of 6 would reach 16, but the
    // wall at 20 leaves 20 - 8 = 12. The other axis is not affected, so on the ground the box
    // moves 6 to the side while its fall of 4 is cut to 0. Edges that only touch do not count as
    // overlap.
    const Case cases[] = {
        {"free fall", {}, {0, 0}, 0, 4, true, {0, 4}, false},
        {"fall cut short", {{0, 18, 40, 10}}, {0, 8}, 0, 4, true, {0, 10}, true},
        {"standing on a platform", {{0, 18, 40, 10}}, {0, 10}, 0, 4, true, {0, 10}, true},
        {"walking into a wall", {{20, 0, 10, 40}}, {10, 5}, 6, 0, true, {12, 5}, false},
        {"walking left into a wall", {{0, 0, 10, 40}}, {12, 5}, -6, 0, true, {10, 5}, false},
        {"touching edges only", {{8, 0, 10, 8}}, {0, 0}, 0, 0, false, {0, 0}, false},
        {"walking on the ground", {{0, 18, 40, 10}}, {0, 10}, 6, 4, true, {6, 10}, true},
    };
    for (const Case& c : cases) {
        const TResolvedMove move = ResolveMove(c.solids, c.box, size, c.dx, c.dy, c.gravity);
        EXPECT_EQ(move.TopLeft, c.result) << c.what;
        EXPECT_EQ(move.OnGround, c.onGround) << c.what;
    }
}

TEST(CharacterMoveTest, NonFiniteAndHugeMovesEndBounded)
{
    const std::vector<QRectF> inside{{0, 0, 100, 100}, {-1e30, -1e30, 2e30, 2e30}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A move that is not finite leaves the box where it is, even though it starts inside both
    // rectangles.
    for (double d : {nan, inf, -inf}) {
        const TResolvedMove move = ResolveMove(inside, {10, 10}, {8, 8}, d, d, true);
        EXPECT_EQ(move.TopLeft, QPointF(10, 10));
    }
    // A fall deep into a very tall rectangle slides back up a box height at a time: the
    // slide-out ends after its capped number of moves instead of running for ages.
    const std::vector<QRectF> tall{{-10, 0, 30, 1e13}};
    // The box lands at y = 1e12 - 8 and would need about 1.25e11 slides of 8 units to get out. The
    // bound below allows kMaxSlideMoves + 1 slides for each of kMaxResolvePasses passes.
    const TResolvedMove deep = ResolveMove(tall, {0, -8}, {8, 8}, 0, 1e12, true);
    EXPECT_TRUE(std::isfinite(deep.TopLeft.y()));
    EXPECT_GE(deep.TopLeft.y(), 1e12 - 8 - 8.0 * (kMaxSlideMoves + 1) * kMaxResolvePasses);
    // A box in a huge rectangle far from 0, where small moves are lost in rounding.
    const TResolvedMove huge = ResolveMove(inside, {1e20, 1e20}, {1e5, 1e5}, 3, 32767, true);
    // Near 1e20 neighbouring doubles are 16384 apart, so adding 3 changes nothing. A loop that
    // waited for such a step to make progress would not end, so the test asks only that the call
    // returns with finite values.
    EXPECT_TRUE(std::isfinite(huge.TopLeft.x()) && std::isfinite(huge.TopLeft.y()));
}

} // namespace
} // namespace lumora::scene
