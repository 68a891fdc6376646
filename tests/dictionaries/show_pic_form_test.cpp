// The word picture form rendered: picture, word bar, speaker; the zoom keeps the layer within
// once and twice the picture.

#include "dictionaries/module/show_pic_form.h"

#include "base/imagelist/controls/dex_button.h"
#include "editor/document_view.h"
#include "editor/model/objects.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace lumora::dictionaries {
namespace {

// Draws a small picture in known colours, shows it in the word picture form and checks the form's
// size, single pixels, the speaker and the zoom. The picture reaches the form once as an image and
// once as an object of a document, and both ways must give the same form.
QImage catPicture()
{
    QImage img(100, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xFF, 0xF4, 0xE0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xE0, 0x90, 0x40));
    p.drawEllipse(QRectF(25, 25, 50, 45));
    p.drawPolygon(QPolygonF({QPointF(30, 35), QPointF(35, 12), QPointF(48, 28)}));
    p.drawPolygon(QPolygonF({QPointF(70, 35), QPointF(65, 12), QPointF(52, 28)}));
    return img;
}

TEST(DictPictureForm, RenderedWithWordAndSpeaker)
{
    TShowPicFrm form;
    form.SetPicture(catPicture());
    form.SetWord(u"cat"_qs, 42);
    // The form comes out wider than the picture, 150 against 100, while its height is the
    // picture's plus the word bar.
    EXPECT_EQ(form.Width(), 150);
    EXPECT_EQ(form.Height(), 80 + TShowPicFrm::kWordBarHeight);
    EXPECT_TRUE(form.SoundButton()->Visible());
    std::int64_t spoken = 0;
    form.OnSpeak = [&](std::int64_t n) { spoken = n; };
    // Called with the button as sender, as a click does; the number given to SetWord must arrive
    // at OnSpeak.
    form.SoundButton()->OnClick(form.SoundButton());
    EXPECT_EQ(spoken, 42);
    const QImage shown = form.PaintToImage();
    lumora::test::SaveTestOutput(shown, QStringLiteral("show_picture_form"));
    // Centred, the picture starts at (150 - 100) / 2 = 25, so column 75 of the form is column 50
    // of the picture, the middle of the ellipse.
    EXPECT_EQ(shown.pixelColor(75, 50), QColor(0xE0, 0x90, 0x40)); // the picture, centred

    form.ZoomBegin(100);
    form.ZoomMove(150);
    form.ZoomEnd();
    // The scale is the new distance over the first one, 150 / 100 = 1.5, and the layer grows from
    // 100 to 150.
    EXPECT_FLOAT_EQ(form.Zoom().Scale(), 1.5f);
    EXPECT_EQ(form.PictureLayer()->Width(), 150);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("show_picture_form_zoomed"));

    form.SetPicture(QImage());
    form.SetWord(u"silent"_qs, 0);
    EXPECT_FALSE(form.SoundButton()->Visible());
    EXPECT_EQ(form.Height(), TShowPicFrm::kWordBarHeight);
    // A first distance of 0 gives no ratio to scale by, so the zoom must stay at 1 however far the
    // move goes.
    form.ZoomBegin(0);
    form.ZoomMove(500);
    form.ZoomEnd();
    EXPECT_EQ(form.Zoom().Scale(), 1);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("show_picture_form_empty"));
}

TEST(DictPictureForm, FromADocumentsPictureObject)
{
    ui::TForm host;
    editor::TDocumentView view(&host);
    view.SetParent(&host);
    view.AppendText(u"cat "_qs, 0);
    view.AppendImageFromBitmap(catPicture());
    ASSERT_EQ(view.ObjectCount(), 1);
    TShowPicFrm form;
    form.SetPicture(*view.GetObjectHandle(0));
    EXPECT_EQ(form.Width(), 150);
    EXPECT_EQ(form.Height(), 80 + TShowPicFrm::kWordBarHeight);
    EXPECT_EQ(form.PaintToImage().pixelColor(75, 50), QColor(0xE0, 0x90, 0x40));
}

} // namespace
} // namespace lumora::dictionaries
