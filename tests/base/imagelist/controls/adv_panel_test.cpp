// Panels: tiled bitmap fills, strokes thicker than the panel, sides left out, the paint
// handler in place of the default painting, and the drawing canvas of the canvas panel.

#include "base/imagelist/controls/adv_panel.h"

#include "base/draw/canvas_recording.h"
#include "draw/canvas_fixtures.h"
#include "platform/ui/form.h"
#include "support/test_output.h"
#include "platform/os/os.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::base;
using lumora::canvastest::ExpectRectNear;

namespace {

// Only the top left quarter has colour b. In a 40 x 40 tile that is x and y from 0 to 19, so a
// single pixel tells where a tile begins.
QImage Tile(int w, int h, QColor a, QColor b)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(a);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, w / 2, h / 2), b);
    return img;
}

} // namespace

TEST(AdvPanel, BitmapFillTilesFromTheOriginAndIsClipped)
{
    TAdvPanel panel;
    panel.SetSize(100, 50);
    // Without a stroke the fill covers the whole panel, which is why the tiles start at (0, 0) and
    // the clip is the full 100 x 50.
    panel.SetStroke({TPanelBrushKind::None});
    panel.SetFill({TPanelBrushKind::Bitmap, 0, Tile(40, 40, Qt::yellow, Qt::darkGreen)});
    TRecordingCanvas rec(nullptr, QSize(100, 50));
    panel.DoDefaultPaint(rec);
    const auto tiles = rec.OfKind(TCanvasOpKind::Bitmap);
    // Round(100 / 40) = 2 and Round(50 / 40) = 1 (halves to even): columns 0..2, rows 0..1.
    ASSERT_EQ(tiles.size(), 6u);
    std::vector<QPointF> at;
    for (const auto& t : tiles) {
        at.push_back(t.Dst.topLeft());
        EXPECT_EQ(t.Dst.size(), QSizeF(40, 40));
        EXPECT_TRUE(t.Clipped);
        EXPECT_EQ(t.Clip.boundingRect(), QRectF(0, 0, 100, 50));
    }
    // Tiles are drawn row by row. The last column spans 80 to 120 and the last row 40 to 80, so
    // both run past the panel and rely on the clip.
    EXPECT_EQ(at, (std::vector<QPointF>{{0, 0}, {40, 0}, {80, 0}, {0, 40}, {40, 40}, {80, 40}}));
    EXPECT_FALSE(rec.HasClip()); // restored
}

// The thickness is limited to the shorter side, here 20 instead of 30. Half of that is taken off
// each edge, so the line runs from y = 10 to y = 50 at x = 10.
TEST(AdvPanel, AStrokeThickerThanThePanelDrawsAlongItsCentreLine)
{
    TAdvPanel panel;
    panel.SetSize(20, 60);
    panel.SetStroke({TPanelBrushKind::Solid, 0xFF000080u, 30});
    TRecordingCanvas rec(nullptr, QSize(20, 60));
    panel.DoDefaultPaint(rec);
    EXPECT_TRUE(rec.OfKind(TCanvasOpKind::FillPath).empty()); // no fill
    const auto strokes = rec.OfKind(TCanvasOpKind::Path);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_FLOAT_EQ(strokes[0].Stroke.Thickness, 20);
    const QRectF line = strokes[0].PathValue.boundingRect();
    EXPECT_NEAR(line.left(), 10, 1e-6);
    // Taking 10 off both sides of a 20 wide panel leaves no width, and the path then gets 0.01
    // instead of 0.
    EXPECT_NEAR(line.width(), 0.01, 1e-6);
    EXPECT_NEAR(line.top(), 10, 1e-6);
    EXPECT_NEAR(line.bottom(), 50, 1e-6);
    EXPECT_FLOAT_EQ(panel.Stroke().Thickness, 30); // untouched by painting
}

// With the top side missing, the fill reaches beyond the panel's upper edge: the top moves from 1
// to 1 - 3 = -2 while the bottom stays at 39, which makes the height 41.
TEST(AdvPanel, SidesLeftOutPushTheFillOutwards)
{
    TAdvPanel panel;
    panel.SetSize(100, 40);
    panel.SetStroke({TPanelBrushKind::Solid, 0xFF000000u, 2});
    panel.SetSides(skLeft | skBottom | skRight);
    TRecordingCanvas rec(nullptr, QSize(100, 40));
    panel.DoDefaultPaint(rec);
    const auto fills = rec.OfKind(TCanvasOpKind::FillPath);
    ASSERT_EQ(fills.size(), 1u);
    // R = (1, 1)-(99, 39); off = R.left + 2 = 3 above it.
    ExpectRectNear(fills[0].PathValue.boundingRect(), QRectF(1, -2, 98, 41));
    // One line for each side that is kept, rather than a single closed path.
    EXPECT_EQ(rec.OfKind(TCanvasOpKind::Line).size(), 3u);
}

TEST(AdvPanel, OnAFormWithHandlerAndCanvas)
{
    ui::TForm form;
    form.SetClientSize(340, 120);
    form.SetFill(QColor(250, 250, 250));

    auto* tiled = new TAdvPanel(&form);
    tiled->SetParent(&form);
    tiled->SetBounds(10, 10, 100, 50);
    tiled->SetStroke({TPanelBrushKind::None});
    tiled->SetFill({TPanelBrushKind::Bitmap, 0, Tile(40, 40, QColor(255, 230, 150), QColor(40, 120, 60))});

    auto* rounded = new TAdvPanel(&form);
    rounded->SetParent(&form);
    rounded->SetBounds(120, 10, 100, 50);
    rounded->SetFill({TPanelBrushKind::Solid, 0xFF3060C0u, {}});
    rounded->SetStroke({TPanelBrushKind::Solid, 0xFF102040u, 3});
    rounded->SetRadius(12, 12);

    auto* handled = new TAdvPanel(&form);
    handled->SetParent(&form);
    handled->SetBounds(230, 10, 100, 50);
    // The empty handler takes the place of the default painting, so the form's own colour must
    // show through where this panel lies.
    handled->OnPaint = [](ui::TObject*, QPainter&, const QRectF&) {};

    auto* dib = new TDibPanel(&form);
    dib->SetParent(&form);
    dib->SetBounds(10, 70, 200, 40);
    dib->SetFill({TPanelBrushKind::Solid, 0xFFFFFFFFu, {}});
    // The canvas is measured in device pixels, so its size is the panel's size times the screen
    // scale.
    ASSERT_EQ(dib->DibCanvas().CanvasWidth(), RoundToInt(200 * os::ScreenScale()));
    // The drawing is done once between BeginScene and EndScene, before the form is painted, and
    // the panel must still show it in PaintToImage.
    ASSERT_TRUE(dib->DibCanvas().BeginScene());
    dib->DibCanvas().Clear();
    dib->DibCanvas().FillRect(QRectF(150, 10, 40, 20), 0x0000FF, 1);
    dib->DibCanvas().EndScene();

    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, "adv_panel");
    EXPECT_EQ(image.pixelColor(10 + 5, 10 + 5), QColor(40, 120, 60));   // tile (0, 0)
    // Panel point (85, 45) is (5, 5) within the tile that starts at (80, 40), so it falls in the
    // dark quarter.
    EXPECT_EQ(image.pixelColor(10 + 85, 10 + 45), QColor(40, 120, 60)); // tile (2, 1), clipped
    // Panel point (65, 5) is 25 pixels into the tile that starts at x = 40, past its dark half.
    EXPECT_EQ(image.pixelColor(10 + 65, 10 + 5), QColor(255, 230, 150));
    EXPECT_EQ(image.pixelColor(170, 35), QColor(0x30, 0x60, 0xC0));
    EXPECT_EQ(image.pixelColor(121, 11), QColor(250, 250, 250)); // outside the rounded corner
    EXPECT_EQ(image.pixelColor(280, 35), QColor(250, 250, 250)); // the handler drew nothing
    // Panel point (170, 20) lies inside the rectangle drawn from (150, 10) to (190, 30). The
    // colour 0x0000FF comes out red because red is the low byte.
    EXPECT_EQ(image.pixelColor(10 + 170, 70 + 20), QColor(255, 0, 0)); // the canvas over the shape
    // Clear left the canvas transparent here, so the panel's white fill stays visible.
    EXPECT_EQ(image.pixelColor(10 + 50, 70 + 20), QColor(Qt::white));
    dib->SetSize(100, 30);
    // Resizing the panel must resize its canvas too, again in device pixels.
    EXPECT_EQ(dib->DibCanvas().CanvasHeight(), RoundToInt(30 * os::ScreenScale()));
}
