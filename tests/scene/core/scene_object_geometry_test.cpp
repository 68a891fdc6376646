#include "scene/core/scene_object.h"

#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace lumora::scene {
namespace {

// A kind that turns and scales: its transform is set by the test, and the properties its
// parent sets on it are kept as given.
class TTurningStub : public TDGObjBase {
public:
    QPointF Centre{0.5, 0.5};
    QPointF Scale{1, 1};
    float Angle = 0;
    std::map<int, double> Set;

    QPointF GetCenterPos() const override { return Centre; }
    QPointF GetScale() const override { return Scale; }
    float GetAngle() const override { return Angle; }
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override
    {
        Set[code] = number;
        TDGObjBase::SetValue(code, number, text, object);
    }
};

TTurningStub& Add(TDGScene& scene, const char* name, float x, float y, int w, int h, const char* parent = nullptr)
{
    auto object = std::make_unique<TTurningStub>();
    auto& ref = *object;
    ref.FName = QString::fromLatin1(name);
    scene.AddObject(std::move(object));
    ref.SetPosition(x, y);
    ref.SetSize(w, h);
    if (parent)
        ref.SetParentName(QString::fromLatin1(parent));
    return ref;
}

void ExpectNear(QPointF actual, QPointF expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// A parent of 100 x 50 at (100, 100), pivot in its middle (150, 125), with a child that
// follows its transform and one that takes its angle and scale as properties.
struct Family {
    TDGScene scene;
    TTurningStub& parent = Add(scene, "Parent", 100, 100, 100, 50);
    TTurningStub& own = Add(scene, "Own", 200, 125, 20, 20, "Parent");
    TTurningStub& plain = Add(scene, "Plain", 120, 110, 40, 20, "Parent");
    Family() { own.FOwnTransform = true; }
};

TEST(SceneObjectGeometry, ChildrenFollowTurnedAndScaledParentAndComeBack)
{
    Family f;
    f.parent.UpdateParentDistance();
    ExpectNear(f.own.FParentDistance, QPointF(100, 25));
    ExpectNear(f.plain.FParentDistance, QPointF(20, 10));

    f.parent.Angle = 30;
    f.parent.Scale = QPointF(2, 2);
    f.parent.TransformChildren();
    // The own child's pivot (60, 10) from the parent's pivot, doubled and turned by 30
    // degrees: (120 cos 30 - 20 sin 30, 120 sin 30 + 20 cos 30); its corner 10 back.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    ExpectNear(QPointF(f.own.Fx, f.own.Fy), QPointF(150 + 120 * c - 20 * s - 10, 125 + 120 * s + 20 * c - 10));
    EXPECT_EQ(f.plain.Set[pcAngle], 30);
    EXPECT_EQ(f.plain.Set[pcScaleX], 2);
    EXPECT_EQ(f.plain.Set[pcScaleY], 2);
    EXPECT_EQ(f.plain.Fx, 120); // a plain child turns itself about its centre

    // Measured again under the transform, the distance is the one it started from.
    f.own.FParentDistance = QPointF();
    f.parent.UpdateParentDistance();
    ExpectNear(f.own.FParentDistance, QPointF(100, 25));
}

TEST(SceneObjectGeometry, MirroredParentGivesItsChildBackWhereItStood)
{
    Family f;
    f.parent.SetFlipX(-1);
    f.parent.Angle = 45;
    f.parent.UpdateParentDistance();
    f.parent.TransformChildren();
    ExpectNear(QPointF(f.own.Fx, f.own.Fy), QPointF(200, 125));
}

TEST(SceneObjectGeometry, ChildCentresAreTheParentsPivot)
{
    Family f;
    TTurningStub& line = Add(f.scene, "Line", 130, 100, 0, 40, "Parent");
    f.parent.UpdateChildCenters();
    EXPECT_DOUBLE_EQ(f.plain.Set[pcCenterX], 0.75); // (150 - 120) / 40
    EXPECT_DOUBLE_EQ(f.plain.Set[pcCenterY], 0.75); // (125 - 110) / 20
    // An axis of size 0 keeps its middle; the other axis is measured.
    EXPECT_DOUBLE_EQ(line.Set[pcCenterX], 0.5);
    EXPECT_DOUBLE_EQ(line.Set[pcCenterY], 0.625);
    for (const auto& [code, value] : line.Set)
        EXPECT_TRUE(std::isfinite(value)) << code;
    // The own-transform child is measured instead of re-centred.
    EXPECT_EQ(f.own.Set.count(pcCenterX), 0u);
    ExpectNear(f.own.FParentDistance, QPointF(100, 25));
}

TEST(SceneObjectGeometry, FlattenedParentKeepsDistancesAndNoValueIsNaN)
{
    Family f;
    f.parent.UpdateParentDistance();
    f.parent.Scale = QPointF(0, 2);
    f.own.SetPosition(300, 300);
    f.parent.UpdateParentDistance(); // nothing can be measured through a scale of 0
    ExpectNear(f.own.FParentDistance, QPointF(100, 25));

    // Flattened onto the parent's pivot column: the child's pivot lands at x 150.
    f.parent.TransformChildren();
    ExpectNear(QPointF(f.own.Fx, f.own.Fy), QPointF(140, 125 + 2 * 10 - 10));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    f.parent.Scale = QPointF(nan, std::numeric_limits<double>::infinity());
    f.parent.Angle = nan;
    f.parent.Centre = QPointF(nan, nan);
    f.parent.UpdateParentDistance();
    f.parent.TransformChildren();
    f.parent.UpdateChildCenters();
    EXPECT_TRUE(std::isfinite(f.own.Fx) && std::isfinite(f.own.Fy));
    EXPECT_TRUE(std::isfinite(f.own.FParentDistance.x()) && std::isfinite(f.own.FParentDistance.y()));
    EXPECT_TRUE(std::isfinite(f.plain.Set[pcCenterX]));
    EXPECT_TRUE(std::isfinite(f.plain.Set[pcCenterY]));
}

TEST(SceneObjectGeometry, ChildDeletedByAnEarlierChildsSetterIsSkipped)
{
    Family f;
    // Turning the first of these children deletes the second, as a macro of its setter could.
    struct Deleting : TTurningStub {
        TDGObjBase* victim = nullptr;
        void SetValue(int code, double n, const QString& t, TDGObjBase* o) override
        {
            if (victim && FParent)
                FParent->DeleteObject(victim);
            TTurningStub::SetValue(code, n, t, o);
        }
    };
    auto deleting = std::make_unique<Deleting>();
    deleting->FName = QStringLiteral("First");
    Deleting& first = *deleting;
    f.scene.AddObject(std::move(deleting));
    first.SetParentName(QStringLiteral("Parent"));
    TTurningStub& second = Add(f.scene, "Second", 0, 0, 10, 10, "Parent");
    first.victim = &second;
    f.parent.TransformChildren();
    EXPECT_FALSE(first.Set.empty());
    EXPECT_TRUE(second.Set.empty());
}

TEST(SceneObjectGeometry, RectanglesOfTheBase)
{
    TDGScene scene;
    TTurningStub& o = Add(scene, "O", 10.5f, 20, 30, 40);
    EXPECT_EQ(o.ObjRect(), QRectF(10.5, 20, 30, 40));
    EXPECT_EQ(o.BoundsRect(), QRectF(0, 0, 30, 40));
    EXPECT_EQ(o.LocalRect(), o.ObjRect());
    const ObjectFrame frame = o.Frame();
    EXPECT_EQ(frame.ObjRect(), o.ObjRect());
    EXPECT_EQ(frame.FlipX, 1);
    TDGObjBase base;
    EXPECT_EQ(base.GetCenterPos(), QPointF(0.5, 0.5));
    EXPECT_EQ(base.GetScale(), QPointF(1, 1));
    EXPECT_EQ(base.GetAngle(), 0);
}

// ---- drawing ----

struct Drawing {
    base::TDibObject image;
    base::TDGDibContext context{200, 100};
    base::TRecordingCanvas* canvas = nullptr;
    TDGObjBase object;

    Drawing()
    {
        QImage pixels(64, 32, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::red);
        image.AssignBitmap(pixels);
        auto recording = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        canvas = recording.get();
        context.AttachCanvas(std::move(recording));
        object.SetExternalDib(&image);
        object.SetPosition(40, 30);
    }
};

TEST(SceneObjectGeometry, DrawHandsOriginSizeFlipsAndOpacityToTheContext)
{
    Drawing d;
    d.object.SetSize(20, 10);
    d.object.SetOriginX(8);
    d.object.SetOriginY(4);
    d.object.SetFlipX(-1);
    d.object.SetTrans(40);
    d.object.Draw(d.context);
    const auto bitmaps = d.canvas->OfKind(base::TCanvasOpKind::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    const base::TCanvasOp& op = bitmaps[0];
    EXPECT_EQ(op.Src, QRectF(8, 4, 20, 10));
    EXPECT_EQ(op.DeviceRect(), QRectF(40, 30, 20, 10));
    // Mirrored about the object's middle: the image's left edge lands on the right.
    EXPECT_EQ(op.Matrix.map(QPointF(0, 0)), QPointF(60, 30));
    EXPECT_FLOAT_EQ(op.Opacity, 0.4f);
}

TEST(SceneObjectGeometry, NothingIsDrawnWithoutSizeOrImage)
{
    struct Case {
        const char* name;
        int width, height;
        bool image, empty;
    };
    for (const Case& c : {Case{"no width", 0, 10, true, false}, Case{"no height", 10, 0, true, false},
                          Case{"no image", 10, 10, false, false}, Case{"empty image", 10, 10, true, true}}) {
        Drawing d;
        if (c.empty)
            d.image.Clear();
        if (!c.image)
            d.object.SetExternalDib(nullptr);
        d.object.SetSize(c.width, c.height);
        d.object.Draw(d.context);
        EXPECT_TRUE(d.canvas->OfKind(base::TCanvasOpKind::Bitmap).empty()) << c.name;
    }
}

TEST(SceneObjectGeometry, MirroredImageIsDrawnMirrored)
{
    // Left half red, right half blue; mirrored in x the object shows blue on its left.
    QImage pixels(20, 10, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            pixels.setPixel(x, y, qRgb(0, 0, 255));
    base::TDibObject image;
    image.AssignBitmap(pixels);
    QImage target(40, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    auto context = base::TDGDibContext::CreateFrom(&target);
    TDGObjBase object;
    object.SetExternalDib(&image);
    object.SetPosition(10, 5);
    object.SetFlipX(-1);
    context->BeginScene();
    object.Draw(*context);
    context->EndScene();
    test::SaveTestOutput(target, QStringLiteral("scene_object_mirrored"));
    EXPECT_EQ(QColor(target.pixel(12, 10)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(target.pixel(27, 10)), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(target.pixel(5, 10)), 0);
}

} // namespace
} // namespace lumora::scene
