#include "scene/interactive/moving_button_object.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/script/interpreter.h"
#include "scene/script/support/script_stage.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>

namespace lumora::scene {
namespace {

constexpr std::uint32_t kVersion = 0x00090000;

// Two 10 x 10 frames side by side, red then green.
std::shared_ptr<base::TDibObject> StripImage()
{
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, x < 10 ? 0xFFDC2828u : 0xFF28DC28u);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

// An object record laid out byte by byte: image id -1, kind 27, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
QByteArray Record(const QByteArray& text)
{
    QByteArray out("\xFF\xFF" "\x1B" "\x00\x00", 5);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

class MovingButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
    }

    TDGScene& scene() { return stage.scene; }

    TDGObjButtonEx* Add(float x, float y, const QString& props = {})
    {
        auto b = std::make_unique<TDGObjButtonEx>();
        b->FName = QStringLiteral("B");
        b->SetParentScene(&scene());
        b->FID = 0;
        b->SetFrames(2);
        b->SetImage(image.get());
        b->Fx = x;
        b->Fy = y;
        for (const QString& line : props.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
            const int colon = int(line.indexOf(QLatin1Char(':')));
            b->SetPropText(line.left(colon), line.mid(colon + 1));
        }
        b->UpdateLocalRect();
        TDGObjButtonEx* raw = b.get();
        scene().AddObject(std::move(b));
        return raw;
    }
    void On(TDGObjBase& object, int event, const QString& text)
    {
        auto macro = std::make_unique<TMacroList>(text);
        ASSERT_NE(macro->Compiled(), nullptr) << qPrintable(text);
        object.SetMacro(event, macro);
        object.BindMacros();
    }
    void Play()
    {
        scene().BeforePlay();
        scene().SetPlaying(true);
        stage.log.clear();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            scene().DoAction(context.get());
    }
    QString Log() const { return stage.log.join(QLatin1Char(' ')); }

    test::ScriptStage stage{[](const QString& line) {
        QString value = line.mid(line.indexOf(QLatin1StringView(": ")) + 2);
        value.remove(QLatin1Char('"'));
        return value;
    }};
    std::shared_ptr<base::TDibObject> image = StripImage();
    QImage surface{240, 40, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<base::TDGDibContext> context = base::TDGDibContext::CreateFrom(&surface);
};

TEST_F(MovingButtonTest, ReadsTheHandLaidRecordAndWritesItBack)
{
    const QByteArray text("Name:B\rFrames:2\rDX:2.5\rDY:x\rRegion:0,0,200,100\rFlip:1\rEnableFlipY:0\r"
                          "AutoMove:1\rStep:0\rTurbulent:1\rFreq:1\rAmplify:q\r");
    const QByteArray bytes = Record(text);
    base::ByteReader reader(bytes);
    std::unique_ptr<TDGObjBase> object = scene().ReadAnObject(reader, kVersion);
    ASSERT_NE(object, nullptr);
    auto* b = dynamic_cast<TDGObjButtonEx*>(object.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FStyle, kMovingButtonKindCode);
    EXPECT_EQ(b->FDx, 2.5f);
    EXPECT_EQ(b->FDy, 0.0f);
    EXPECT_EQ(b->FRegion, QRectF(QPointF(0, 0), QPointF(200, 100)));
    EXPECT_TRUE(b->FFlip);
    EXPECT_TRUE(b->FEnableFlipX);
    EXPECT_FALSE(b->FEnableFlipY);
    EXPECT_TRUE(b->FAutoMove);
    EXPECT_EQ(b->FStep, 0); // kept as written; a path walks it as 1
    EXPECT_TRUE(b->FTurbulent);
    EXPECT_EQ(b->FFreq, 2.0f);
    EXPECT_EQ(b->FAmplifier, 2.0f);

    QByteArray written;
    ASSERT_TRUE(b->Write(written));
    base::ByteReader again(written);
    std::unique_ptr<TDGObjBase> second = scene().ReadAnObject(again, kVersion);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPropsText(), b->GetPropsText());

    std::unique_ptr<TDGObjBase> copy = Kinds().find(kMovingButtonKindCode)->copyFactory(*b);
    EXPECT_EQ(copy->FStyle, kMovingButtonKindCode);
    const auto* copied = dynamic_cast<const TDGObjButtonEx*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->FRegion, b->FRegion);
    EXPECT_EQ(copied->FDx, 2.5f);

    // A velocity beyond the float range stays a number.
    b->SetPropText(QStringLiteral("DX"), QStringLiteral("1e300"));
    EXPECT_TRUE(std::isfinite(b->FDx));
}

TEST_F(MovingButtonTest, RefusesTruncatedAndGarbledRecords)
{
    const QByteArray whole = Record("Name:B\rDX:2\rStep:4\r");
    for (int n = 3; n < whole.size(); ++n) {
        const QByteArray part = whole.left(n);
        base::ByteReader reader(part);
        EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr) << n;
    }
    QByteArray oversized = whole;
    oversized[5] = char(0xFF); // text size beyond the bytes
    base::ByteReader reader(oversized);
    EXPECT_EQ(scene().ReadAnObject(reader, kVersion), nullptr);
}

// A drift bounces off the region's right edge, mirroring the picture when asked.
TEST_F(MovingButtonTest, DriftBouncesOffTheRegion)
{
    TDGObjButtonEx* b = Add(184, 10, QStringLiteral("DX:2\rRegion:0,0,200,100\rFlip:1\r"));
    On(*b, ecCollide, QStringLiteral("Log \"hit\""));
    Play();
    QStringList xs;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        xs << QString::number(b->Fx) + QLatin1Char(b->FFlipX < 0 ? 'm' : ' ');
    }
    // 186, 188, then 190 reaches 200 with its right edge: back to 188, mirrored, then on back.
    EXPECT_EQ(xs.join(QLatin1Char(',')), QStringLiteral("186 ,188 ,188m,186m,184m"));
    EXPECT_EQ(Log(), QStringLiteral("hit"));
    EXPECT_EQ(b->FDx, -2.0f);
    surface.fill(0xFF203040u);
    context->BeginScene();
    b->Draw(*context);
    context->EndScene();
    lumora::test::SaveTestOutput(surface, QStringLiteral("moving_button_drift"));
    EXPECT_EQ(surface.pixel(189, 15), 0xFFDC2828u); // the first frame, where the button stands

    // Stopping clears both velocities; starting again does not bring them back.
    b->SetValue(pcMoving, 0, {}, nullptr);
    b->SetValue(pcMoving, 1, {}, nullptr);
    EXPECT_EQ(b->FDx, 0.0f);
    double moving = 1;
    QString text;
    TDGObjBase* object = nullptr;
    b->FDx = 3;
    b->FActive = false;
    b->GetValue(pcMoving, moving, text, object);
    EXPECT_EQ(moving, 0);
}

// "MoveTo" arrives and reports the end of its path once, whatever step was stored.
TEST_F(MovingButtonTest, MoveToArrivesWithAnyStoredStep)
{
    for (const char* step : {"3", "0", "-4", "x"}) {
        TDGObjButtonEx* b = Add(10, 10, QStringLiteral("Step:") + QLatin1StringView(step));
        On(*b, ecMove, QStringLiteral("Log $EndPath"));
        Play();
        b->MoveTo(40, 10);
        Frames(60);
        EXPECT_EQ(b->Fx, 40.0f) << step;
        EXPECT_EQ(Log().count(QStringLiteral("1.00")), 1) << step << " " << qPrintable(Log());
        scene().SetPlaying(false);
        scene().DeleteObject(b);
    }
}

// A wander in a region without size stays put and never reports the end of a path.
TEST_F(MovingButtonTest, AWanderInARegionWithoutSizeStaysBounded)
{
    SeedScriptRandom(7);
    TDGObjButtonEx* b = Add(50, 20, QStringLiteral("AutoMove:1\rRegion:50,20,50,20\rStep:0\r"));
    On(*b, ecMove, QStringLiteral("Log $EndPath"));
    Play();
    Frames(100);
    EXPECT_EQ(QPointF(b->Fx, b->Fy), QPointF(50, 20));
    EXPECT_FALSE(Log().contains(QStringLiteral("1.00"))) << qPrintable(Log());
    EXPECT_TRUE(b->IsMoving());
}

// A wandering button that bounces on a scrolled scene picks its next target inside its region.
TEST_F(MovingButtonTest, ABounceOnAScrolledSceneTargetsTheRegion)
{
    SeedScriptRandom(11);
    scene().SetScrollPos(QPointF(300, 0));
    const QRectF region(QPointF(300, 0), QPointF(500, 100));
    TDGObjButtonEx* b = Add(480, 40, QStringLiteral("AutoMove:1\rRegion:300,0,500,100\r"));
    Play();
    for (int edges : {1, 4, 2, 8}) {
        ASSERT_TRUE(b->IsMoving());
        b->CollideAction(nullptr, edges);
        const TDGPathObject& path = b->FPathObj;
        ASSERT_GT(path.Count(), 0) << edges;
        const QPointF target = path.GetPoint(path.Count() - 1) + scene().ScrollPos();
        EXPECT_TRUE(region.adjusted(-1, -1, 1, 1).contains(target)) << edges << " " << target.x() << "," << target.y();
    }
}

// Each new path with AutoRotate first turns the button in five frames, standing still.
TEST_F(MovingButtonTest, AutoRotateTurnsBeforeMoving)
{
    TDGObjButtonEx* b = Add(10, 10, QStringLiteral("AutoRotate:1\rStep:1\r"));
    Play();
    b->MoveTo(10, 40); // straight down
    QStringList seen;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        seen << QStringLiteral("%1@%2").arg(b->FAngle).arg(b->Fy);
    }
    // LineAngle reads straight down as 180 degrees.
    EXPECT_EQ(seen.join(QLatin1Char(' ')), QStringLiteral("36@10 72@10 108@10 144@10 180@10 180@11 180@12"));
}

// A pressed button stands still while its animation runs on; a scene shift carries the region.
TEST_F(MovingButtonTest, PressedStandsStillAndShiftsCarryTheRegion)
{
    TDGObjButtonEx* b = Add(20, 10, QStringLiteral("DX:2\rRegion:0,0,200,100\r"));
    Play();
    b->FMousePressed = true;
    Frames(3);
    EXPECT_EQ(b->Fx, 20.0f);
    b->FMousePressed = false;
    Frames(1);
    EXPECT_EQ(b->Fx, 22.0f);

    b->ChangePosition(30, 5);
    EXPECT_EQ(b->FRegion, QRectF(QPointF(30, 5), QPointF(230, 105)));
    b->FLocked = true;
    b->ChangePosition(30, 5);
    EXPECT_EQ(b->FRegion, QRectF(QPointF(30, 5), QPointF(230, 105)));
}

} // namespace
} // namespace lumora::scene
