// A form with nested aligned, margined, rotated and scaled controls: what it paints and
// where clicks land.
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "support/test_output.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace lumora::ui {
namespace {

// A 300 x 200 form shared by the first four tests. The click handlers capture this, so a Scene
// must stay at the address where it was built and must not be copied or moved.
struct Scene {
    TForm form;
    TRectangle* header;
    TLayout* body;
    TRectangle* rotated;
    TRectangle* scaled;
    TRectangle* scaledChild;
    TRectangle* under;
    TRectangle* overlay;
    TLabel* status;
    // Set by whichever click handler ran last; null means that no handler has run since the last
    // reset.
    TControl* lastClicked = nullptr;

    // The stroke is transparent so that pixels sampled close to an edge show the fill alone. The
    // name serves the failure message of the click test.
    TRectangle* rect(TControl* parent, const char* name, QColor fill)
    {
        auto* r = new TRectangle(&form);
        r->SetName(QString::fromLatin1(name));
        r->SetFill(fill);
        r->SetStroke(Qt::transparent);
        r->SetParent(parent);
        r->OnClick = [this](TObject* s) { lastClicked = static_cast<TControl*>(s); };
        return r;
    }

    // Header and status take their strips first and the body gets what is left. The header uses 40
    // plus a margin of 5 above and below, so 50; the status uses 20; the body is 200 - 50 - 20 =
    // 130 high and starts at y 50. Add that 50 to the body coordinates noted below to get form
    // coordinates.
    Scene()
    {
        form.SetClientSize(300, 200);
        form.OnClick = [this](TObject* s) { lastClicked = static_cast<TControl*>(s); };
        header = rect(&form, "header", Qt::blue);
        header->SetHeight(40);
        header->SetMargins(TBounds(5));
        header->SetAlign(TAlignLayout::Top);

        // The label gets no OnClick handler, and a click on it is expected to reach the form
        // behind.
        status = new TLabel(&form);
        status->SetParent(&form);
        status->SetHeight(20);
        status->SetAlign(TAlignLayout::Bottom);
        status->SetText(QStringLiteral("Trạng thái"));

        body = new TLayout(&form);
        body->SetParent(&form);
        body->SetAlign(TAlignLayout::Client);
        // The padding does not shift the children below, which are placed by SetBounds: the scaled
        // square is expected at form x 130, not 140.
        body->SetPadding(TBounds(10));

        // 100 x 20 at (20, 60) turned a quarter about its centre (70, 70): x 60..80, y 20..120.
        rotated = rect(body, "rotated", Qt::green);
        rotated->SetBounds(20, 60, 100, 20);
        rotated->SetRotationAngle(90);

        // 40 x 40 at (150, 20) doubled about its centre (170, 40): x 130..210, y 0..80.
        scaled = rect(body, "scaled", Qt::red);
        scaled->SetBounds(150, 20, 40, 40);
        scaled->SetScale(2);
        scaledChild = rect(scaled, "scaledChild", Qt::yellow);
        scaledChild->SetBounds(0, 0, 10, 10); // body x 130..150, y 0..20

        under = rect(body, "under", Qt::magenta);
        under->SetBounds(220, 20, 60, 60);
        // Created after under and with the same bounds, so it paints on top. With hit testing off,
        // clicks pass to under, while the half opacity lets both colours show in the blend.
        overlay = rect(body, "overlay", Qt::cyan);
        overlay->SetBounds(220, 20, 60, 60);
        overlay->SetHitTest(false);
        overlay->SetOpacity(0.5f);
    }
};

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Compares each channel by itself, alpha included, and the tolerance is inclusive. The slack
// absorbs rounding from premultiplied storage and blending.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

TEST(ControlTree, AlignmentPlacesTheNestedControls)
{
    Scene s;
    EXPECT_EQ(s.header->BoundsRect(), QRectF(5, 5, 290, 40));
    EXPECT_EQ(s.status->BoundsRect(), QRectF(0, 180, 300, 20));
    EXPECT_EQ(s.body->BoundsRect(), QRectF(0, 50, 300, 130));
    // AbsoluteRect gives the box around the transformed control, here body y 20..120 moved down by
    // 50. toRect rounds away the floating-point residue of the rotation.
    EXPECT_EQ(s.rotated->AbsoluteRect().toRect(), QRect(60, 70, 20, 100));
    EXPECT_EQ(s.scaled->AbsoluteRect().toRect(), QRect(130, 50, 80, 80));
    EXPECT_EQ(s.scaledChild->AbsoluteRect().toRect(), QRect(130, 50, 20, 20));
}

TEST(ControlTree, PaintsWithTransformsAndOpacity)
{
    Scene s;
    const QImage image = s.form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("control_tree"));
    ASSERT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // Pixels are given in form coordinates, so points inside the body carry its offset of 50.
    EXPECT_TRUE(near(pixel(image, 150, 25), Qt::blue));
    EXPECT_TRUE(near(pixel(image, 2, 2), Qt::white)); // the header's margin
    // The rotated bar stands upright; where it lay before turning is background.
    EXPECT_TRUE(near(pixel(image, 70, 160), Qt::green));
    // Near the upper end of the turned bar, which spans form y 70..170. Unturned it would span
    // only y 110..130, so this point and the one before prove the turn.
    EXPECT_TRUE(near(pixel(image, 70, 75), Qt::green));
    EXPECT_TRUE(near(pixel(image, 100, 120), Qt::white));
    EXPECT_TRUE(near(pixel(image, 30, 120), Qt::white));
    // The scaled square covers twice its size; its child is scaled with it.
    EXPECT_TRUE(near(pixel(image, 205, 125), Qt::red));
    EXPECT_TRUE(near(pixel(image, 135, 55), Qt::yellow));
    // Unscaled, the child would end at x 140 and y 60, so yellow here shows that it inherits its
    // parent's scale. The next point lies just past the doubled child and shows the parent again.
    EXPECT_TRUE(near(pixel(image, 148, 68), Qt::yellow));
    EXPECT_TRUE(near(pixel(image, 155, 75), Qt::red));
    // Half-transparent cyan over magenta.
    const QColor blend = pixel(image, 250, 100);
    // Half of cyan (0, 255, 255) over magenta (255, 0, 255) gives 127.5 in red and green, while
    // blue is full in both layers and stays at exactly 255.
    EXPECT_NEAR(blend.red(), 128, 3);
    EXPECT_NEAR(blend.green(), 128, 3);
    EXPECT_EQ(blend.blue(), 255);
}

TEST(ControlTree, ClicksReachTheControlUnderThePixel)
{
    Scene s;
    struct Case {
        QPointF at;
        TControl* expected;
    };
    const Case cases[] = {
        {{150, 25}, s.header},
        {{2, 2}, &s.form},          // margin: nothing but the form
        {{70, 160}, s.rotated},     // inside the turned bar, outside its unturned place
        {{100, 120}, &s.form},      // inside the unturned place only
        {{205, 125}, s.scaled},     // inside the doubled area only
        {{140, 60}, s.scaledChild}, // the child, scaled with its parent
        {{250, 100}, s.under},      // through the control that is not hit-tested
        {{150, 190}, &s.form},      // the label is not hit-tested either
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a click which reaches no handler cannot pass on the
        // result of the case before.
        s.lastClicked = nullptr;
        test::ClickAt(s.form, c.at);
        EXPECT_EQ(s.lastClicked, c.expected) << "at " << c.at.x() << "," << c.at.y() << " got "
                                             << (s.lastClicked ? s.lastClicked->Name().toStdString() : "nothing");
        // The direct lookup must agree with the route of a real click. Where no child is hit it
        // returns the form itself, not null.
        EXPECT_EQ(s.form.ObjectAtPoint(c.at), c.expected == &s.form ? static_cast<TControl*>(&s.form) : c.expected);
    }
}

TEST(ControlTree, MouseCoordinatesAreLocalThroughTheInverseTransform)
{
    Scene s;
    // Starts outside the bar, so the checks fail if the handler never runs.
    QPointF got(-1, -1);
    s.rotated->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, float x, float y) { got = QPointF(x, y); };
    // Form (70, 165) is body (70, 115): 45 below the centre of the bar. Turned a quarter
    // clockwise, the bar's own x axis points down, so that is 45 right of its centre: (95, 10).
    test::SendMouse(s.form, QEvent::MouseButtonPress, QPointF(70, 165), Qt::LeftButton, Qt::LeftButton);
    EXPECT_NEAR(got.x(), 95, 1e-3);
    EXPECT_NEAR(got.y(), 10, 1e-3);
    // Pairs with the press above, so the form does not go on with a button held down.
    test::SendMouse(s.form, QEvent::MouseButtonRelease, QPointF(70, 165));
    // Form (140, 60) is body (140, 10), which is (10, 10) from the corner of the doubled square at
    // body (130, 0). Divided by the scale of 2 that is (5, 5), and the line after the checks maps
    // it back.
    QPointF local = s.scaledChild->AbsoluteToLocal(QPointF(140, 60));
    EXPECT_NEAR(local.x(), 5, 1e-3);
    EXPECT_NEAR(local.y(), 5, 1e-3);
    EXPECT_EQ(s.scaledChild->LocalToAbsolute(QPointF(5, 5)), QPointF(140, 60));
}

// Turning and scaling about another RotationCenter than the centre: what is hit, and where.
TEST(ControlTree, TransformsAboutAChosenRotationCenter)
{
    TForm form;
    form.SetClientSize(300, 300);
    auto* bar = new TControl(&form);
    bar->SetParent(&form);
    bar->SetBounds(100, 100, 100, 20);
    // The centre is a fraction of the control's size, not a pixel position: (0, 0) is the top-left
    // corner and (1, 1), used for the box, the bottom-right one.
    bar->SetRotationCenter(QPointF(0, 0));
    bar->SetRotationAngle(90); // about its top-left corner: x 80..100, y 100..200
    auto* box = new TControl(&form);
    box->SetParent(&form);
    box->SetBounds(210, 10, 20, 20);
    box->SetRotationCenter(QPointF(1, 1));
    box->SetScale(2); // about its bottom-right corner: x 190..230, y -10..30

    // local is the point in the coordinates of the control that is hit; for the form it equals at.
    // For the box, (195, 5) is (5, 15) from the scaled corner (190, -10), and half of that is
    // (2.5, 7.5).
    struct Case {
        QPointF at;
        TControl* expected;
        QPointF local;
    };
    const Case cases[] = {
        {{90, 150}, bar, {50, 10}},
        {{150, 110}, &form, {150, 110}}, // where the bar lay before turning
        {{195, 5}, box, {2.5, 7.5}},
        {{225, 25}, box, {17.5, 17.5}},
        {{235, 25}, &form, {235, 25}},
    };
    for (const Case& c : cases) {
        TControl* hit = form.ObjectAtPoint(c.at);
        EXPECT_EQ(hit, c.expected) << c.at.x() << "," << c.at.y();
        // The mapping is checked only on the expected control, so a wrong or null hit is reported
        // once and never dereferenced.
        if (hit == c.expected) {
            const QPointF local = hit->AbsoluteToLocal(c.at);
            EXPECT_NEAR(local.x(), c.local.x(), 1e-3);
            EXPECT_NEAR(local.y(), c.local.y(), 1e-3);
        }
    }
}

TEST(ControlTree, ClipChildrenCutsPaintAndHits)
{
    TForm form;
    form.SetClientSize(100, 100);
    auto* box = new TRectangle(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 40, 40);
    // The box paints nothing itself, so any red in the image comes from inner.
    box->SetFill(Qt::transparent);
    box->SetStroke(Qt::transparent);
    auto* inner = new TRectangle(&form);
    inner->SetParent(box);
    inner->SetBounds(20, 20, 60, 60); // reaches form (30..90)
    inner->SetFill(Qt::red);
    inner->SetStroke(Qt::transparent);
    QImage image = form.PaintToImage();
    // Without clipping, a child is painted and hit beyond its parent: the box ends at form 50, and
    // this point is at 80.
    EXPECT_TRUE(near(image.pixelColor(80, 80), Qt::red));
    EXPECT_EQ(form.ObjectAtPoint(QPointF(80, 80)), inner);
    // From here on inner counts only where it overlaps the box, form 30..50. So (80, 80) falls to
    // the form while (40, 40) still belongs to inner, in the picture and in the hit test alike.
    box->SetClipChildren(true);
    image = form.PaintToImage();
    EXPECT_TRUE(near(image.pixelColor(80, 80), Qt::white));
    EXPECT_TRUE(near(image.pixelColor(40, 40), Qt::red));
    EXPECT_EQ(form.ObjectAtPoint(QPointF(80, 80)), &form);
    EXPECT_EQ(form.ObjectAtPoint(QPointF(40, 40)), inner);
}

TEST(ControlTree, HiddenAndZeroScaleControlsNeitherPaintNorHit)
{
    TForm form;
    form.SetClientSize(100, 100);
    auto* r = new TRectangle(&form);
    r->SetParent(&form);
    r->SetBounds(0, 0, 100, 100);
    r->SetFill(Qt::red);
    r->SetVisible(false);
    EXPECT_TRUE(near(form.PaintToImage().pixelColor(50, 50), Qt::white));
    EXPECT_EQ(form.ObjectAtPoint(QPointF(50, 50)), &form);
    // Shown again before the scale is set, so that the checks below depend on the scale alone. A
    // scale of 0 has no inverse, so no form point can be mapped into the control and it has to
    // count as a miss.
    r->SetVisible(true);
    r->SetScale(0);
    EXPECT_EQ(form.ObjectAtPoint(QPointF(50, 50)), &form);
    EXPECT_TRUE(near(form.PaintToImage().pixelColor(50, 50), Qt::white));
}

TEST(ControlTree, OpacityMultipliesDownTheTree)
{
    TForm form;
    form.SetClientSize(50, 50);
    // With a transparent form and a transparent outer, the alpha of the image comes from inner
    // alone. It is 0.5 * 0.5 * 255 = 63.75, hence the 64 expected below.
    form.SetFill(Qt::transparent);
    auto* outer = new TRectangle(&form);
    outer->SetParent(&form);
    outer->SetBounds(0, 0, 50, 50);
    outer->SetFill(Qt::transparent);
    outer->SetStroke(Qt::transparent);
    outer->SetOpacity(0.5f);
    auto* inner = new TRectangle(&form);
    inner->SetParent(outer);
    inner->SetBounds(0, 0, 50, 50);
    inner->SetFill(Qt::black);
    inner->SetStroke(Qt::transparent);
    inner->SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(inner->AbsoluteOpacity(), 0.25f);
    EXPECT_NEAR(form.PaintToImage().pixelColor(25, 25).alpha(), 64, 2);
}

} // namespace
} // namespace lumora::ui
