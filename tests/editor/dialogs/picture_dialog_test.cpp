/*
 * Checks the picture dialog by driving its controls and reading back what it shows and hands to
 * its caller. Pictures are drawn in memory and encoded as PNG, then either wrapped in a
 * TObjectItem or written to a temporary folder for loading and dropping. Some tests build a
 * TPicturesFrm and click on it directly; others open it with ShowPictureDialog inside RunDialog,
 * whose second argument is the script that works the open dialog. The open-file chooser is
 * replaced by a lambda held outside the dialog, so a test that sets one clears it after the click.
 */
#include "editor/dialogs/picture_dialog.h"

#include "base/imagelist/controls/dex_button.h"
#include "editor/model/public_resources.h"
#include "controls/df_checkbox.h"
#include "controls/fx_label.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "platform/ui/magnifier.h"
#include "support/test_output.h"
#include "dialog_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QFile>
#include <QTemporaryDir>

using namespace lumora::editor;
using namespace lumora::editor::test;
namespace ui = lumora::ui;

namespace {

// Draws an opaque gradient, red rising with x and green with y. Integer division rounds down, so
// the last column of a 40 wide picture gets 39 * 255 / 40 = 248 and not 255. An empty size runs
// neither loop, so it never divides by zero.
QImage testPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 0x80));
    return image;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes straight into the array it points to, so the array is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The temporary folder is deleted with its contents when this goes out of scope, so a returned
// path is good only while the Files object lives. Tests therefore declare it before the dialog.
struct Files {
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // The file is closed by its destructor as the function returns, so the bytes are written
        // out before the caller opens the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

// Builds the stored object that a modify dialog starts from. The four margins all differ, so one
// filled into or read from the wrong box would show. A linked object carries no picture bytes,
// only its text, which is why the dialog has no image to show for it.
TObjectItem pictureObject(const QImage& image, bool linked)
{
    TObjectInfo info;
    info.oiStyle = osPicture;
    info.oiIDText = "sunset";
    info.oiLink = linked;
    info.oiFloated = true;
    info.oiLayout = 1;
    info.oiWrapText = true;
    info.oiMargins = TObjectMargins{4, 5, 6, 7};
    info.oiScale = 2;
    info.oiAutoDark = true;
    return TObjectItem(nullptr, info, linked ? QByteArray() : pngBytes(image));
}

} // namespace

TEST(PictureDialog, ScaleConversions)
{
    // A picture draws with scale 1 or 2 only (0 and anything above 2 become 1), so the box
    // shows what it will draw with and never stores a 3.
    const std::pair<int, int> ofInfo[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {255, 1}};
    for (auto [stored, shown] : ofInfo)
        EXPECT_EQ(PictureScaleOfInfo(std::uint8_t(stored)), shown) << stored;
    // The box rounds to the nearest scale and holds the result between 1 and 2. A 3 is treated
    // differently on the two ways: read from a record it becomes 1, taken from the box it becomes
    // 2.
    const std::pair<double, int> ofBox[] = {{1, 1}, {1.4, 1}, {1.6, 2}, {2, 2}, {3, 2}, {0, 1}};
    for (auto [box, stored] : ofBox)
        EXPECT_EQ(PictureScaleOfBox(box), stored) << box;
    TPicturesFrm dialog;
    EXPECT_EQ(dialog.edScale->Max(), 2);
    dialog.edScale->SetValue(3);
    EXPECT_EQ(dialog.edScale->Value(), 2);
}

TEST(PictureDialog, SizeTextAndPreviewPlacement)
{
    EXPECT_EQ(PictureSizeText(QImage()), QStringLiteral("(Empty)"));
    EXPECT_EQ(PictureSizeText(testPicture(40, 30)), QStringLiteral("40 x 30 pixels"));
    const QRectF r(0, 0, 200, 100);
    // The picture is shrunk by one factor for both sides and never enlarged, then centred. For 400
    // x 100 the factor is 200 / 400 = 0.5, giving 200 x 50 with (100 - 50) / 2 = 25 left above it.
    const std::pair<QSize, QRectF> cases[] = {
        {QSize(40, 20), QRectF(80, 40, 40, 20)},     // smaller both ways: own size, centred
        {QSize(400, 100), QRectF(0, 25, 200, 50)},   // wider: fitted
        {QSize(100, 200), QRectF(75, 0, 50, 100)},   // taller: fitted
        {QSize(200, 50), QRectF(0, 25, 200, 50)},    // as wide as the preview: fitted (1:1)
    };
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(PicturePreviewRect(size, r), expected) << size.width() << "x" << size.height();
}

// Follows the conditions for OK as they build up: there must be a picture, a linked picture also
// needs a description, and the description must be one that can be stored.
TEST(PictureDialog, OkFollowsLinkDescriptionAndPicture)
{
    Files files;
    const QString png = files.write(QStringLiteral("p.png"), pngBytes(testPicture(40, 30)));
    TPicturesFrm d;
    // Permission to link is not enough by itself: the link box stays disabled until there is a
    // picture, and so does the floating box.
    d.SetAllowLink(true);
    EXPECT_FALSE(d.OkButton()->Enabled());
    EXPECT_FALSE(d.cbLink->Enabled());
    EXPECT_FALSE(d.Layout.Floating->Enabled());
    EXPECT_EQ(d.lbSize->Text(), QStringLiteral("(Empty)"));

    SetOpenFileChooser([&](ui::TForm*, const QString& filter) {
        EXPECT_EQ(QtFileFilter(filter), QStringLiteral("All supported images (*.png *.jpg *.bmp)"));
        return png;
    });
    Click(d, d.cmdGet);
    // The lambda holds references to this test's locals, so it is removed before a later click on
    // any dialog could call it.
    SetOpenFileChooser({});
    EXPECT_EQ(d.Picture().size(), QSize(40, 30));
    EXPECT_EQ(d.lbSize->Text(), QStringLiteral("40 x 30 pixels"));
    EXPECT_TRUE(d.OkButton()->Enabled());
    EXPECT_TRUE(d.cbLink->Enabled());
    EXPECT_TRUE(d.Layout.Floating->Enabled());
    EXPECT_EQ(d.cbLink->Images(), &PublicResources().dexSwitch);

    // Linked with no description: no, even with a picture; a description enables it.
    Click(d, d.cbLink);
    EXPECT_TRUE(d.cbLink->IsChecked());
    EXPECT_FALSE(d.OkButton()->Enabled());
    // Type sends its text to the edit as a user would, adding to what is there, whereas SetText
    // below replaces the whole text. OK has to follow both ways of changing it.
    Type(d, d.edDescription, QStringLiteral("map"));
    EXPECT_TRUE(d.OkButton()->Enabled());
    // A description the record cannot keep as it stands is refused, with a message.
    EXPECT_TRUE(d.lbDescription->Text().isEmpty());
    Type(d, d.edDescription, QStringLiteral(" đường"));
    EXPECT_FALSE(d.OkButton()->Enabled());
    EXPECT_FALSE(d.lbDescription->Text().isEmpty());
    lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("picture_dialog_refused_description"));
    d.edDescription->SetText(QStringLiteral("map"));
    EXPECT_TRUE(d.OkButton()->Enabled());
    lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("picture_dialog_loaded"));
}

TEST(PictureDialog, UnreadableFilesChangeNothingAndDropsNeedAPictureType)
{
    Files files;
    const QString png = files.write(QStringLiteral("p.png"), pngBytes(testPicture(20, 10)));
    // The name claims a PNG but the content is plain text, so a check that went by the extension
    // alone would wrongly accept it.
    const QString text = files.write(QStringLiteral("notes.png"), QByteArray("not a picture\r\n"));
    // A PNG starts with an 8 byte signature and a 25 byte header chunk, 33 bytes together. Cut at
    // 30, the file can still be recognised as a PNG but not decoded.
    const QString cut = files.write(QStringLiteral("cut.png"), pngBytes(testPicture(20, 10)).left(30));
    TPicturesFrm d;
    EXPECT_FALSE(TPicturesFrm::AcceptsDroppedFiles({}));
    EXPECT_FALSE(TPicturesFrm::AcceptsDroppedFiles({text}));
    // The order matters: with the picture first the list is accepted, while the same two files
    // with the text first are refused by DropFiles.
    EXPECT_TRUE(TPicturesFrm::AcceptsDroppedFiles({png, text}));
    EXPECT_FALSE(d.DropFiles({text, png}));
    EXPECT_TRUE(d.Picture().isNull());
    EXPECT_TRUE(d.DropFiles({png}));
    EXPECT_EQ(d.Picture().size(), QSize(20, 10));
    // The three files fail in turn on the same dialog, each after the 20 x 10 picture was loaded.
    // The held picture must survive every failure, and OK stays enabled because of it. The size
    // label then carries the error in place of the size.
    for (const QString& bad : {text, cut, files.dir.filePath(QStringLiteral("missing.png"))}) {
        EXPECT_FALSE(d.LoadPicture(bad)) << bad.toStdString();
        EXPECT_EQ(d.Picture().size(), QSize(20, 10));
        EXPECT_TRUE(d.OkButton()->Enabled());
        EXPECT_TRUE(d.lbSize->Text().startsWith(QStringLiteral("Cannot read"))) << d.lbSize->Text().toStdString();
    }
}

TEST(PictureDialog, FilesDroppedOnTheWindowReachThePreviewAsACopy)
{
    Files files;
    const QString png = files.write(QStringLiteral("drop.png"), pngBytes(testPicture(12, 9)));
    const QString text = files.write(QStringLiteral("drop.txt"), QByteArray("hello"));
    TPicturesFrm d;
    // As the platform delivers a drop: the drag enters the window; only an accepted drag is
    // dropped. True when the drop was taken.
    auto drop = [&](const QString& file, QPointF at) {
        // Drag and drop events keep only a pointer to the mime data, so it has to outlive both of
        // them.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d.Host(), &enter);
        if (!enter.isAccepted())
            return false;
        // The source offers copy and move, and the dialog must settle on copy: a drop reported as
        // a move would allow the source to delete its own file.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent e(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d.Host(), &e);
        return e.isAccepted();
    };
    // The centres go to the host widget unchanged, so the test relies on AbsoluteRect giving
    // positions in that widget's coordinates.
    const QPointF onPreview = d.Preview->AbsoluteRect().center();
    const QPointF elsewhere = d.OkButton()->AbsoluteRect().center();
    // Each refusal has a single cause, first the wrong kind of file over the preview, then a good
    // picture away from it. Neither may leave a picture behind.
    EXPECT_FALSE(drop(text, onPreview));
    EXPECT_FALSE(drop(png, elsewhere));
    EXPECT_TRUE(d.Picture().isNull());
    EXPECT_TRUE(drop(png, onPreview));
    EXPECT_EQ(d.Picture().size(), QSize(12, 9));
}

TEST(PictureDialog, FloatingShowsItsOptionsAndWrapTheMargins)
{
    TPicturesFrm d;
    const TObjectInfo start = [] {
        TObjectInfo i;
        i.oiFloated = true;
        return i;
    }();
    d.SetInfo(start);
    // Without a picture the floating box is disabled, so it is enabled by hand here for the clicks
    // to take effect.
    d.Layout.Floating->SetEnabled(true);
    EXPECT_TRUE(d.Layout.FloatingGroup->Visible());
    EXPECT_TRUE(d.Layout.Margins.Section->Visible());
    Click(d, d.Layout.Floating);
    EXPECT_FALSE(d.Layout.FloatingGroup->Visible());
    EXPECT_FALSE(d.Layout.Margins.Section->Visible());
    // Floating again brings the margins back at once, because hiding them did not change the wrap
    // setting. The margins need both boxes checked, the group only the floating one.
    Click(d, d.Layout.Floating);
    EXPECT_TRUE(d.Layout.Margins.Section->Visible());
    Click(d, d.Layout.WrapText);
    EXPECT_TRUE(d.Layout.FloatingGroup->Visible());
    EXPECT_FALSE(d.Layout.Margins.Section->Visible());
}

TEST(PictureDialog, ModifyingAnEmbeddedPictureStoresTheControls)
{
    // The dialog gets a pointer to this object and hands the same pointer back to the handler, so
    // the object has to live until RunDialog returns.
    TObjectItem object = pictureObject(testPicture(60, 50), false);
    int calls = 0;
    TObjectInfo got;
    QImage image;
    TObjectItem* sender = nullptr;
    const auto result = RunDialog<TPicturesFrm>(
        [&] {
            return ShowPictureDialog(
                &object,
                [&](TObjectItem* s, TObjectInfo* info, const QImage& bitmap) {
                    ++calls;
                    sender = s;
                    // The handler gets a pointer to the record, so the test copies it here and
                    // examines the copy after the dialog has ended.
                    got = *info;
                    image = bitmap;
                },
                false);
        },
        [](TPicturesFrm& d) {
            EXPECT_FALSE(d.cbLink->Visible());
            EXPECT_FALSE(d.cbLink->Enabled());
            EXPECT_TRUE(d.OkButton()->Enabled());
            EXPECT_EQ(d.lbSize->Text(), QStringLiteral("60 x 50 pixels"));
            EXPECT_EQ(d.edDescription->Text(), QStringLiteral("sunset"));
            // Layout 1 is shown as the right button pressed. Clicking the left one below stores 0.
            EXPECT_TRUE(d.Layout.AlignRight->IsPressed());
            EXPECT_EQ(d.edScale->Value(), 2);
            EXPECT_TRUE(d.cbAutoDark->IsChecked());
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("picture_dialog_modify"));
            Click(d, d.Layout.AlignLeft);
            Click(d, d.cbAutoDark);
            Click(d, d.edScale->MinusButton());
            // A half value shows that margins keep their fraction. 9.5 is exact in binary, so it
            // can be compared without a tolerance.
            d.Layout.Margins.Top->SetValue(9.5);
            Type(d, d.edDescription, QStringLiteral(" sky"));
            Click(d, d.OkButton());
        });
    EXPECT_EQ(result, ui::mrOk);
    // Stops here when the handler did not run exactly once, since the copied record would then say
    // nothing about the dialog.
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(sender, &object);
    EXPECT_EQ(got.oiIDText, QByteArray("sunset sky"));
    EXPECT_EQ(got.oiLayout, 0);
    EXPECT_EQ(got.oiScale, 1);
    EXPECT_FALSE(got.oiAutoDark);
    EXPECT_TRUE(got.oiFloated);
    EXPECT_EQ(got.oiMargins.omTop, 9.5);
    EXPECT_EQ(got.oiMargins.omBottom, 7);
    EXPECT_EQ(got.oiData, 0);
    // The picture was not touched in the dialog, yet the handler still gets it at full size.
    EXPECT_EQ(image.size(), QSize(60, 50));
}

TEST(PictureDialog, CancelCallsNothingAndLongDescriptionsAreCut)
{
    int calls = 0;
    auto handler = [&](TObjectItem*, TObjectInfo*, const QImage&) { ++calls; };
    EXPECT_EQ(RunDialog<TPicturesFrm>([&] { return ShowPictureDialog(nullptr, handler, true); },
                                      [](TPicturesFrm& d) { Click(d, d.CancelButton()); }),
              ui::mrCancel);
    EXPECT_EQ(calls, 0);

    TObjectItem object = pictureObject(testPicture(8, 8), true);
    TObjectInfo got;
    RunDialog<TPicturesFrm>(
        [&] {
            return ShowPictureDialog(&object, [&](TObjectItem*, TObjectInfo* info, const QImage&) { got = *info; },
                                     true);
        },
        [](TPicturesFrm& d) {
            // A linked picture shows no image but keeps its name: OK at once.
            EXPECT_TRUE(d.Picture().isNull());
            EXPECT_TRUE(d.cbLink->IsChecked());
            EXPECT_TRUE(d.OkButton()->Enabled());
            d.edDescription->SetText(QString(200, QLatin1Char('x')));
            Click(d, d.OkButton());
        });
    // A description of 200 characters is cut to 128 and stored. The sound dialog refuses an
    // overlong file name instead, as a shortened path would name another file.
    EXPECT_EQ(got.oiIDText.size(), 128);
    EXPECT_TRUE(got.oiLink);
}

TEST(PictureDialog, LoupeFollowsThePressedPointerInsideThePreview)
{
    TPicturesFrm d;
    // An empty list loads nothing, so the loupe is tested over a preview without a picture.
    d.DropFiles({});
    const QRectF r = d.Preview->AbsoluteRect();
    const QPointF p = r.topLeft() + QPointF(150, 200);
    // Moving with no button down must not bring up the loupe; only the press below does.
    d.HandleMouseMove(0, p);
    EXPECT_FALSE(d.Loupe()->Visible());
    d.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    ASSERT_TRUE(d.Loupe()->Visible());
    EXPECT_EQ(d.Loupe()->LoupeScale(), 2);
    // Centred over the pointer, lower edge 10 below it.
    EXPECT_EQ(d.Loupe()->Position(), QPointF(150 - 60, 200 + 10 - 120));
    EXPECT_EQ(d.Loupe()->ZoomRegion().center(), QPointF(150, 200));
    // Leaving the preview with the button held only hides the loupe. The press goes on, so coming
    // back shows it again without a second click, and the release ends it.
    d.HandleMouseMove(ui::ssLeft, r.topLeft() + QPointF(-5, 20));
    EXPECT_FALSE(d.Loupe()->Visible());
    d.HandleMouseMove(ui::ssLeft, r.topLeft() + QPointF(50, 60));
    EXPECT_TRUE(d.Loupe()->Visible());
    d.HandleMouseUp(ui::TMouseButton::Left, 0, r.topLeft() + QPointF(50, 60));
    EXPECT_FALSE(d.Loupe()->Visible());
}
