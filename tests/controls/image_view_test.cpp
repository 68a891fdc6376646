// The picture view (where each scale mode puts the picture, automatic size, loading and the
// dark-mode copy on its rendered face) and the zoom viewer (scale limits, wheel zoom, drags
// that pan and stop at the picture's edges).

#include "controls/image_view.h"

#include "picture_fixtures.h"

#include "platform/ui/form.h"
#include "support/test_output.h"

#include <QTemporaryDir>
#include <QThread>

using namespace lumora;
using namespace lumora::controls;
using namespace lumora::controlstest;

namespace {

using Mode = TQRTImageViewScaleMode;

// A picture in two halves (left red, right blue) so that placement shows on the face.
QImage Halves(int w, int h)
{
    QImage img = Solid(w, h, Qt::red);
    QPainter p(&img);
    p.fillRect(QRect(w / 2, 0, w - w / 2, h), Qt::blue);
    return img;
}

struct ViewForm {
    ui::TForm form;
    TQRTImageViewControl* view = new TQRTImageViewControl(&form);
    ViewForm(float w = 300, float h = 300)
    {
        form.SetClientSize(int(w) + 20, int(h) + 20);
        form.SetFill(Qt::white);
        view->SetParent(&form);
        view->SetBounds(10, 10, w, h);
    }
    QColor At(float x, float y)
    {
        const QImage img = form.PaintToImage();
        return QColor::fromRgba(img.pixel(int(10 + x), int(10 + y)));
    }
};

} // namespace

TEST(ImageView, ImageRectOfEveryMode)
{
    struct Case {
        QSize picture;
        QSizeF control;
        Mode mode;
        QRectF expected;
    };
    const Case cases[] = {
        {{600, 400}, {300, 300}, Mode::imageViewFitScale, {0, 50, 300, 200}},
        {{600, 400}, {300, 300}, Mode::imageViewFillScale, {0, 50, 300, 200}},
        {{600, 400}, {300, 300}, Mode::imageViewFitTop, {0, 0, 300, 200}},
        {{600, 400}, {300, 300}, Mode::imageViewFitLeft, {0, 0, 450, 300}},
        {{600, 400}, {300, 300}, Mode::imageViewNoScale, {-150, -50, 600, 400}},
        {{100, 50}, {300, 300}, Mode::imageViewFitScale, {100, 125, 100, 50}},
        {{100, 50}, {300, 300}, Mode::imageViewFillScale, {0, 75, 300, 150}},
        {{100, 50}, {300, 300}, Mode::imageViewFitTop, {100, 0, 100, 50}},
        {{100, 50}, {300, 300}, Mode::imageViewFitLeft, {0, 125, 100, 50}},
        // Taller than the control only: the height is limited, the width follows (rounded).
        {{100, 400}, {300, 300}, Mode::imageViewFitScale, {112.5, 0, 75, 300}},
        {{100, 400}, {300, 300}, Mode::imageViewFitLeft, {0, 0, 75, 300}},
        {{100, 400}, {300, 300}, Mode::imageViewFitTop, {100, 0, 100, 400}},
        // Wider and taller, the width limit still leaves it too high: the height decides.
        {{400, 1000}, {300, 300}, Mode::imageViewFitScale, {90, 0, 120, 300}},
    };
    for (const Case& c : cases) {
        TQRTImageViewControl v;
        v.SetSize(float(c.control.width()), float(c.control.height()));
        EXPECT_EQ(v.ImageRect(), QRectF(0, 0, 0, 0)); // no picture
        v.SetScaleMode(c.mode);
        v.SetFromBitmap(Solid(c.picture.width(), c.picture.height(), Qt::red));
        EXPECT_EQ(v.ImageRect(), c.expected) << c.picture.width() << "x" << c.picture.height() << " mode " << int(c.mode);
    }
}

TEST(ImageView, AutoSizeFollowsThePictureInTheFitModes)
{
    TQRTImageViewControl v;
    v.SetSize(300, 300);
    v.SetAutoSize(true);
    int changes = 0;
    v.OnChanged = [&](ui::TObject*) { ++changes; };
    v.SetScaleMode(Mode::imageViewFitTop);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(v.Height(), 300); // no picture yet: nothing to adapt to
    v.SetFromBitmap(Solid(600, 400, Qt::red));
    EXPECT_EQ(v.Height(), 200);
    EXPECT_EQ(v.Width(), 300);
    EXPECT_EQ(changes, 2);
    v.SetScaleMode(Mode::imageViewFitLeft);
    EXPECT_EQ(v.Width(), 300); // 200 high: the picture is shrunk to 300 x 200
    v.SetFromBitmap(Solid(100, 400, Qt::red));
    EXPECT_EQ(v.Width(), 50);
    v.SetScaleMode(Mode::imageViewFitLeft); // unchanged mode: nothing
    EXPECT_EQ(changes, 4);
    v.SetScaleMode(Mode::imageViewFitScale);
    v.SetFromBitmap(Solid(10, 10, Qt::red));
    EXPECT_EQ(v.Width(), 50); // other modes leave the size alone
    // Clearing repaints but raises nothing.
    v.Clear();
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(v.ImageRect(), QRectF(0, 0, 0, 0));
}

TEST(ImageView, LoadsFromEveryKindOfSource)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("word.png");
    ASSERT_TRUE(Halves(40, 20).save(file));
    const QString table = dir.filePath("words.odf");
    MakePictureTable(table, {{"cat", DexRecord(Solid(12, 6, Qt::green))}, {"dog", {}}});
    database::TODFObj obj;
    obj.SetFilename(table);
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());

    TQRTImageViewControl v;
    v.SetSize(100, 100);
    int changes = 0;
    v.OnChanged = [&](ui::TObject*) { ++changes; };
    v.LoadImageFromFile(QString(file).replace('/', '\\')); // backslashes are separators too
    EXPECT_EQ(v.Image().Width(), 40);
    v.LoadFromMemo(&obj, "Picture", 1);
    EXPECT_EQ(v.Image().Width(), 12);
    v.LoadFromMemo(&obj, "Picture", 2); // no picture in the record
    EXPECT_TRUE(v.Image().Empty());
    const QByteArray png = Png(Solid(7, 3, Qt::blue));
    QBuffer stream;
    stream.setData(png);
    stream.open(QIODevice::ReadOnly);
    v.LoadFromStream(&stream, png.size());
    EXPECT_EQ(v.Image().Height(), 3);
    const QByteArray dex = DexRecord(Solid(5, 5, Qt::red));
    v.SetImageData(dex.constData(), dex.size());
    EXPECT_EQ(v.Image().Width(), 5);
    v.LoadImageFromFile(dir.filePath("missing.png")); // keeps the picture
    EXPECT_EQ(v.Image().Width(), 5);
    EXPECT_EQ(changes, 6);
}

TEST(ImageView, RenderedFacePlacesThePictureAndInvertsInDarkMode)
{
    ViewForm f(300, 200);
    f.view->SetScaleMode(Mode::imageViewFitScale);
    f.view->SetFromBitmap(Halves(100, 50)); // natural size, centred: (100, 75)
    EXPECT_EQ(f.At(120, 100), QColor(Qt::red));
    EXPECT_EQ(f.At(180, 100), QColor(Qt::blue));
    EXPECT_EQ(f.At(50, 100), QColor(Qt::white)); // the form shows around it
    f.view->SetScaleMode(Mode::imageViewFillScale); // 300 x 150 at (0, 25)
    EXPECT_EQ(f.At(10, 100), QColor(Qt::red));
    EXPECT_EQ(f.At(290, 30), QColor(Qt::blue));
    lumora::test::SaveTestOutput(f.form.PaintToImage(), "image_view");
    // Dark mode: the same face in the complement colours, drawn from the inverted copy.
    f.view->Image().SetDarkMode(true);
    EXPECT_EQ(f.At(10, 100), QColor(Qt::cyan));
    EXPECT_EQ(f.At(290, 30), QColor(Qt::yellow));
    lumora::test::SaveTestOutput(f.form.PaintToImage(), "image_view_dark");
    // The face is the control's own bitmap at its pixel size.
    ASSERT_NE(f.view->DibCanvas().Bitmap(), nullptr);
    EXPECT_EQ(f.view->DibCanvas().Bitmap()->size(), QSize(300, 200));
}

TEST(ImageViewer, ScaleLimitsStayOrdered)
{
    TQRTImageViewer v;
    EXPECT_EQ(v.MinScale(), 1);
    EXPECT_EQ(v.MaxScale(), 4);
    v.SetMinScale(20);
    EXPECT_EQ(v.MinScale(), 4);
    v.SetMinScale(1);
    v.SetMaxScale(0.5f);
    EXPECT_EQ(v.MaxScale(), 1);
    v.SetMinScale(0.001f);
    EXPECT_FLOAT_EQ(v.MinScale(), 0.01f);
    v.SetMaxScale(50);
    EXPECT_EQ(v.MaxScale(), 10);
}

TEST(ImageViewer, WheelZoomsWithinTheLimitsAndDragsPanToTheEdges)
{
    ui::TForm form;
    form.SetClientSize(220, 170);
    form.SetFill(Qt::white);
    auto* v = new TQRTImageViewer(&form);
    v->SetParent(&form);
    v->SetBounds(10, 10, 200, 150);
    v->SetBitmap(Halves(200, 150));
    const QPointF centre(110, 85);
    for (int i = 0; i < 40; ++i)
        form.HandleMouseWheel(0, 120, centre);
    EXPECT_EQ(v->BitmapScale(), 4); // zoomed in as far as allowed
    // Zoomed about the centre: the view shows the middle of the picture.
    EXPECT_NEAR(v->ViewportPosition().x(), 300, 1);
    EXPECT_NEAR(v->ViewportPosition().y(), 225, 1);
    // A drag far to the right pans towards the left edge and comes to rest there.
    form.HandleMouseMove(0, centre);
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, centre);
    form.HandleMouseMove(ui::ssLeft, centre + QPointF(150, 0));
    EXPECT_NEAR(v->ViewportPosition().x(), 150, 1);
    form.HandleMouseMove(ui::ssLeft, centre + QPointF(600, -1000));
    form.HandleMouseUp(ui::TMouseButton::Left, 0, centre + QPointF(600, -1000));
    // Pulled past two edges, it springs back to them.
    for (int i = 0; i < 500 && v->Moving(); ++i)
        v->Step(0.016);
    EXPECT_EQ(v->ViewportPosition().x(), 0);
    EXPECT_EQ(v->ViewportPosition().y(), 600 - 150); // the bottom edge: 4 x 150 high
    const QImage zoomed = form.PaintToImage();
    EXPECT_EQ(QColor::fromRgba(zoomed.pixel(20, 20)), QColor(Qt::red));
    lumora::test::SaveTestOutput(zoomed, "image_viewer");
    for (int i = 0; i < 40; ++i)
        form.HandleMouseWheel(0, -120, centre);
    EXPECT_EQ(v->BitmapScale(), 1); // zoomed out only to MinScale
    EXPECT_EQ(v->ViewportPosition(), QPointF(0, 0));
    // Dragging with touch tracking off pans nothing.
    v->SetTouchTracking(false);
    v->SetBitmapScale(2);
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, centre);
    form.HandleMouseMove(ui::ssLeft, centre - QPointF(50, 50));
    form.HandleMouseUp(ui::TMouseButton::Left, 0, centre - QPointF(50, 50));
    EXPECT_EQ(v->ViewportPosition(), QPointF(0, 0));
}

TEST(ImageViewer, GlidesSlowDownAndEdgesStopOrSpringBack)
{
    struct Case {
        bool bouncing;
        QPointF velocity;
        QPointF rest;      // where the view comes to rest
        bool passesEdge;   // goes beyond the edge on the way
    };
    // A 400 x 300 picture at scale 1 in a 200 x 150 view: positions 0..200 x 0..150.
    const Case cases[] = {
        {true, {100, 0}, {100 + 25, 50}, false},  // a slow glide ends inside: 100 / friction 4
        {false, {4000, -4000}, {200, 0}, false},  // stops at the edges
        {true, {4000, -4000}, {200, 0}, true},    // overshoots and springs back
    };
    for (const Case& c : cases) {
        TQRTImageViewer v;
        v.SetSize(200, 150);
        v.SetBitmap(Halves(400, 300));
        v.SetBouncing(c.bouncing);
        // Start from (100, 50) by a drag.
        v.MouseDown(ui::TMouseButton::Left, ui::ssLeft, 150, 100);
        v.MouseMove(ui::ssLeft, 50, 50);
        v.MouseUp(ui::TMouseButton::Left, 0, 50, 50);
        v.StopMotion();
        ASSERT_EQ(v.ViewportPosition(), QPointF(100, 50));
        v.Fling(c.velocity);
        bool passed = false;
        int steps = 0;
        for (; v.Moving() && steps < 1000; ++steps) {
            v.Step(0.016);
            const QPointF p = v.ViewportPosition();
            passed = passed || p.x() > 200 || p.y() < 0;
            if (!c.bouncing) {
                EXPECT_LE(p.x(), 200);
                EXPECT_GE(p.y(), 0);
            }
        }
        EXPECT_FALSE(v.Moving()) << "comes to rest";
        EXPECT_LT(steps, 400);
        EXPECT_NEAR(v.ViewportPosition().x(), c.rest.x(), 2);
        EXPECT_NEAR(v.ViewportPosition().y(), c.rest.y(), 2);
        EXPECT_EQ(passed, c.passesEdge);
    }
}

TEST(ImageViewer, ADragPastTheEdgePullsHalfAsFarAndSpringsBack)
{
    ui::TForm form;
    form.SetClientSize(220, 170);
    auto* v = new TQRTImageViewer(&form);
    v->SetParent(&form);
    v->SetBounds(10, 10, 200, 150);
    v->SetBitmap(Halves(400, 300));
    const QPointF at(110, 85);
    form.HandleMouseMove(0, at);
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at);
    form.HandleMouseMove(ui::ssLeft, at + QPointF(40, 0)); // towards the left edge: past it
    EXPECT_EQ(v->ViewportPosition(), QPointF(-20, 0));
    QThread::msleep(320); // a slow release: no glide, only the way back
    form.HandleMouseUp(ui::TMouseButton::Left, 0, at + QPointF(40, 0));
    EXPECT_TRUE(v->Moving());
    lumora::test::SaveTestOutput(form.PaintToImage(), "image_viewer_pulled");
    for (int i = 0; i < 200 && v->Moving(); ++i)
        v->Step(0.016);
    EXPECT_FALSE(v->Moving());
    EXPECT_EQ(v->ViewportPosition(), QPointF(0, 0));
    // A fast drag leaves the picture gliding on after the release.
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at);
    QThread::msleep(20);
    form.HandleMouseMove(ui::ssLeft, at - QPointF(100, 0));
    form.HandleMouseUp(ui::TMouseButton::Left, 0, at - QPointF(100, 0));
    EXPECT_TRUE(v->Moving());
    v->Step(0.05);
    EXPECT_GT(v->ViewportPosition().x(), 100);
    // A press catches it.
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at);
    EXPECT_FALSE(v->Moving());
    form.HandleMouseUp(ui::TMouseButton::Left, 0, at);
}
