// The unit player's frame: the course's pictures from its pack, the buttons at their places
// with their anchors, the layout's width between the standard width and 1.3 times it, the
// sides in the six tile modes, and what a course file or pack may hold out of range.
#include "lessons/listening/item_frame.h"
#include "lessons/listening/course_fixtures.h"

#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/track_bar.h"
#include "support/test_output.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace lumora::lessons {
namespace {

using base::TDexButton;
using base::TDibObject;
using base::TRect;

// A solid picture with a darker frame, so that every copy shows in the rendered sides.
QImage solid(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(colour);
    if (w > 2 && h > 2) {
        QPainter p(&img);
        p.setPen(colour.darker(160));
        p.drawRect(0, 0, w - 1, h - 1);
    }
    return img;
}

int addPicture(base::TResourcePackWriter& pack, const QImage& img, const TRect& insets = {}, int frames = 0)
{
    TDibObject dib;
    dib.AssignBitmap(img);
    if (frames > 0)
        dib.CreateFrames(frames, true);
    return pack.AddPicture(dib, 100, insets);
}

// The course of the tests: a 400 x 300 background and 20 x 40 side pictures, 8-wide edge
// and 4-wide shadow pictures, and buttons of four 32 x 32 frames (16 x 16 at glyph scale 2).
struct Course {
    QTemporaryDir dir;
    TListeningItemInfo info;
    base::TResourcePackWriter pack;
    std::vector<TListeningLevelItem> levels;

    Course()
    {
        set(lcrBackground, addPicture(pack, solid(400, 300, QColor(0xF4, 0xEE, 0xD8)), TRect{20, 20, 20, 20}));
        set(lcrLeft, addPicture(pack, solid(20, 40, QColor(0x5B, 0x8D, 0xB8))));
        set(lcrRight, addPicture(pack, solid(20, 40, QColor(0x7F, 0xB0, 0x69))));
        set(lcrExLeft, addPicture(pack, solid(8, 40, QColor(0x33, 0x33, 0x66))));
        set(lcrExRight, addPicture(pack, solid(8, 40, QColor(0x33, 0x66, 0x33))));
        set(lcrLeftShadow, addPicture(pack, solid(4, 40, QColor(0, 0, 0, 90))));
        set(lcrRightShadow, addPicture(pack, solid(4, 40, QColor(0, 0, 0, 90))));
        const int button = addPicture(pack, solid(128, 32, QColor(0xE5, 0x73, 0x3B)), {}, 4);
        for (int r : {lcrBack, lcrDone, lcrKey, lcrRedo, lcrPlay, lcrStop, lcrVoc, lcrScript, lcrMain, lcrHelp,
                      lcrAutoRepeat, lcrHighlight, lcrPrevTask, lcrNextTask})
            set(r, button);
        info.liRegion1 = 10;
        info.liRegion3 = 10;
    }
    void set(int record, int picture, int x = 0, int y = 0)
    {
        info.liPictures[std::size_t(record)] = TListeningControlInfo{std::uint16_t(picture), base::TPoint{x, y}};
    }
    void place(int record, int x, int y) { info.liPictures[std::size_t(record)].Position = base::TPoint{x, y}; }
    QString folder()
    {
        EXPECT_TRUE(pack.SaveToFile(dir.filePath(QString::fromLatin1(kListeningResourceFile))));
        return dir.path();
    }
};

// The frame with its three extension points recorded, and the level picture settable.
class TestFrame : public TLMLisInterface {
public:
    using TLMLisInterface::TLMLisInterface;
    std::vector<std::string> Calls;
    void SetBookPicture(const QImage& img)
    {
        FDibBookname = std::make_unique<TDibObject>();
        FDibBookname->AssignBitmap(img);
    }

protected:
    void LoadMorePictures(base::TQRTResourceFile& pack) override
    {
        EXPECT_TRUE(pack.IsValid());
        Calls.push_back(cmdBack->Glyph()->Empty() ? "more pictures" : "more pictures after the buttons");
    }
    void PicturesLoaded(base::TQRTResourceFile& pack) override
    {
        EXPECT_TRUE(pack.IsValid());
        Calls.push_back(cmdBack->Glyph()->Empty() ? "loaded before the buttons" : "loaded");
    }
    void ArrangeContent() override
    {
        // The layout is still at its design size here.
        Calls.push_back(layoutMain->Width() == 400 ? "arrange" : "arrange at the wrong size");
    }
};

struct Screen {
    ui::TForm form;
    TestFrame* frame;
    explicit Screen(float w, float h)
    {
        form.SetClientSize(w, h);
        frame = new TestFrame(&form);
        frame->SetParent(&form);
        frame->SetBounds(0, 0, w, h);
    }
};

TEST(LisInterface, ButtonsTakeTheirPlacesAndFollowTheEdgeTheirHalfOfTheLayoutNamesOnAResize)
{
    Course c;
    c.info.liContentStyle = 1;
    c.info.liRegion1 = 50;
    c.info.liSubButtonOrient = 0;
    c.info.liTaskButtonRegion = TRect{40, 30, 240, 60};
    c.info.liMediaBar = TRect{30, 270, 230, 280};
    c.place(lcrBack, 10, 10);
    c.place(lcrDone, 200, 10);   // on the half: keeps its left anchor
    c.place(lcrPlay, 250, 260);  // right of the half: follows the right edge
    c.place(lcrScript, 20, 20);  // above liRegion1: follows the top
    c.place(lcrMain, 300, 200);  // below liRegion1 and right: follows the bottom right
    c.place(lcrHelp, 201, 120);
    Screen s(400, 300);
    s.frame->SetInfo(c.folder(), c.info, &c.levels);
    EXPECT_TRUE(s.frame->Ready());
    EXPECT_EQ(s.frame->Calls, (std::vector<std::string>{"more pictures", "loaded", "arrange"}));
    EXPECT_EQ(s.frame->StandardSize(), QSizeF(400, 300));
    EXPECT_TRUE(s.frame->Pathname().endsWith(u'/'));
    EXPECT_EQ(s.frame->cmdNextTask->Width(), 16);
    EXPECT_TRUE(s.frame->cmdMain->Visible());
    EXPECT_FALSE(s.frame->cmdFilling->Visible());
    EXPECT_TRUE(s.frame->cmdAutoRepeat->StaysPressed());
    EXPECT_TRUE(s.frame->cmdHighlight->StaysPressed());
    EXPECT_EQ(s.frame->MediaBar->BoundsRect(), QRectF(30, 270, 200, 10));

    // 80 wider (within 1.3 x 400) and 200 higher.
    s.form.SetClientSize(480, 500);
    s.frame->SetBounds(0, 0, 480, 500);
    EXPECT_EQ(s.frame->layoutMain->BoundsRect(), QRectF(0, 0, 480, 500));
    struct Case {
        const char* name;
        TDexButton* button;
        ui::TAnchors anchors;
        QPointF at;
    } const cases[] = {
        {"back", s.frame->cmdBack, ui::akLeft | ui::akTop, {10, 10}},
        {"done", s.frame->cmdDone, ui::akLeft | ui::akTop, {200, 10}},
        {"play", s.frame->cmdPlay, ui::akRight | ui::akTop, {330, 260}},
        {"script", s.frame->cmdScript, ui::akLeft | ui::akTop, {20, 20}},
        {"main", s.frame->cmdMain, ui::akRight | ui::akBottom, {380, 400}},
        {"help", s.frame->cmdHelp, ui::akRight | ui::akTop, {281, 120}},
        {"previous task", s.frame->cmdPrevTask, ui::akLeft | ui::akTop, {40, 30}},
        // A horizontal strip: the next button at the strip's right end, right of the half.
        {"next task", s.frame->cmdNextTask, ui::akRight | ui::akTop, {240 - 16 + 80, 30}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.button->Anchors(), k.anchors);
        EXPECT_EQ(k.button->Position(), k.at);
    }
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("listening_item_frame_buttons"));
}

TEST(LisInterface, TheNextTaskButtonOfAVerticalStripStandsAtItsBottomLeftAndNoMainButtonWithoutContentStyleOne)
{
    Course c;
    c.info.liSubButtonOrient = 1;
    c.info.liContentStyle = 2;
    c.info.liTaskButtonRegion = TRect{300, 40, 340, 280};
    Screen s(400, 300);
    s.frame->SetInfo(c.folder(), c.info, &c.levels);
    EXPECT_EQ(s.frame->cmdNextTask->Position(), QPointF(300, 280 - 16));
    EXPECT_EQ(s.frame->cmdPrevTask->Position(), QPointF(300, 40));
    EXPECT_FALSE(s.frame->cmdMain->Visible());
}

TEST(LisInterface, TheLayoutIsAsWideAsTheFrameBetweenTheStandardWidthAnd13TimesIt)
{
    struct Case {
        float frame, standard, layout;
    } const cases[] = {{2000, 1000, 1300}, {800, 1000, 1000}, {1100, 1000, 1100}, {1000, 1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_FLOAT_EQ(LisLayoutWidth(c.frame, c.standard), c.layout);
    }
    // In the frame: centred, over the frame's height, on every resize.
    Course c;
    Screen s(1000, 300);
    s.frame->SetInfo(c.folder(), c.info, &c.levels);
    EXPECT_EQ(s.frame->layoutMain->BoundsRect(), QRectF(240, 0, 520, 300));
    s.frame->SetBounds(0, 0, 300, 350);
    EXPECT_EQ(s.frame->layoutMain->BoundsRect(), QRectF(-50, 0, 400, 350));

    // A level picture right of half the standard width keeps its distance from the right.
    struct Point {
        int x;
        float standard, layout, drawn;
    } const points[] = {{900, 1000, 1200, 1100}, {500, 1000, 1200, 500}, {501, 1000, 1300, 801}, {40, 1000, 1300, 40}};
    for (const Point& p : points) {
        SCOPED_TRACE(p.x);
        EXPECT_FLOAT_EQ(LisRightKeepingX(p.x, p.standard, p.layout), p.drawn);
    }
}

// Sides of 300 x 600 either side of a layout from 300 to 700, pictures of 20 x 40, 8-wide
// edges and 4-wide shadows, bands of 10.
constexpr QRectF kLeft(0, 0, 300, 600);
constexpr QRectF kRight(700, 0, 300, 600);
const TLisSidePictures kPictures{QSize(20, 40), QSize(20, 40), QSize(8, 40), QSize(8, 40), QSize(4, 40), QSize(4, 40)};

TEST(LisInterface, EachTileModeFillsBothSides)
{
    using P = TLisSidePicture;
    using F = TLisSideFill;
    const QRectF whole(0, 0, 20, 40);
    struct Case {
        int mode;
        std::size_t count;
        TLisSideDraw first, last;
    } const cases[] = {
        {0, 2, {P::Left, F::NinePatch, whole, kLeft}, {P::Right, F::NinePatch, whole, kRight}},
        // 15 rows a side, stretched to the side's width.
        {1, 30, {P::Left, F::Stretch, whole, {0, 0, 300, 40}}, {P::Right, F::Stretch, whole, {700, 560, 300, 40}}},
        // 15 columns a side of top, bottom and middle bands; the middle stretched over 580.
        {2, 90, {P::Left, F::Stretch, {0, 0, 20, 10}, {280, 0, 20, 10}},
         {P::Right, F::Stretch, {0, 10, 20, 20}, {980, 10, 20, 580}}},
        // Grids of 15 rows: on the left 16 columns from x = 281 down to -19, on the right 15
        // from 700.
        {3, 2, {P::Left, F::Tile, whole, {-19, 0, 16 * 20, 600}}, {P::Right, F::Tile, whole, {700, 0, 15 * 20, 600}}},
        {4, 4, {P::ExLeft, F::NinePatch, {0, 0, 8, 40}, {293, 0, 8, 600}}, {P::Right, F::NinePatch, whole, {708, 0, 292, 600}}},
        // A side's edge, a grid over the rest and a shadow strip on the rest's inner edge.
        {5, 6, {P::ExLeft, F::NinePatch, {0, 0, 8, 40}, {293, 0, 8, 600}},
         {P::RightShadow, F::Tile, {0, 0, 4, 40}, {708, 0, 4, 600}}},
        {6, 0, {}, {}},
        {65535, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto draws = PlanLisSides(c.mode, kLeft, kRight, kPictures, 10, 10);
        ASSERT_EQ(draws.size(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(draws.front(), c.first);
        EXPECT_EQ(draws.back(), c.last);
    }
    // Mode 5 on the left: the rest ends at 292, its grid's last column starts at -7, the
    // shadow's right edge lies on the rest's.
    const auto five = PlanLisSides(5, kLeft, kRight, kPictures, 10, 10);
    EXPECT_EQ(five[1], (TLisSideDraw{P::Left, F::Tile, whole, {-7, 0, 15 * 20, 600}}));
    EXPECT_EQ(five[2], (TLisSideDraw{P::LeftShadow, F::Tile, {0, 0, 4, 40}, {289, 0, 4, 600}}));
    // A side not a whole number of copies high: the last row is cut by the side.
    EXPECT_EQ(PlanLisSides(3, QRectF(0, 0, 20, 50), QRectF(), kPictures, 0, 0).front().Dst, QRectF(1 - 20, 0, 40, 80));
}

TEST(LisInterface, MissingEdgesNarrowSidesAndBandsTallerThanTheSideDrawWhatTheyCan)
{
    using P = TLisSidePicture;
    using F = TLisSideFill;
    // Without edge pictures modes 4 and 5 lay each side as one nine-patch.
    TLisSidePictures noEdges = kPictures;
    noEdges.ExLeft = noEdges.ExRight = QSize();
    for (int mode : {4, 5}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(PlanLisSides(mode, kLeft, kRight, noEdges, 10, 10),
                  (std::vector<TLisSideDraw>{{P::Left, F::NinePatch, {0, 0, 20, 40}, kLeft}, {P::Right, F::NinePatch, {0, 0, 20, 40}, kRight}}));
    }
    // Bands of 10 and 10 on a side 15 high: the two end bands only.
    const auto low = PlanLisSides(2, QRectF(0, 0, 20, 15), QRectF(), kPictures, 10, 10);
    EXPECT_EQ(low, (std::vector<TLisSideDraw>{{P::Left, F::Stretch, {0, 0, 20, 10}, {0, 0, 20, 10}},
                                              {P::Left, F::Stretch, {0, 30, 20, 10}, {0, 5, 20, 10}}}));
    // Bands from the file taller than the picture take what the picture has.
    const auto tall = PlanLisSides(2, QRectF(0, 0, 20, 600), QRectF(), kPictures, 60000, 60000);
    EXPECT_EQ(tall, (std::vector<TLisSideDraw>{{P::Left, F::Stretch, {0, 0, 20, 40}, {0, 0, 20, 40}}}));
    // A layout wider than the frame leaves sides of negative width: nothing is drawn.
    for (int mode = 0; mode <= 5; ++mode)
        EXPECT_TRUE(PlanLisSides(mode, QRectF(QPointF(0, 0), QPointF(-100, 600)), QRectF(QPointF(899, 0), QPointF(800, 600)),
                                 kPictures, 10, 10).empty());
}

TEST(LisInterface, PicturesWithoutASizeAreNeverTiled)
{
    // Each loop would step by 0 for ever; a picture of no width or no height is skipped.
    for (QSize zero : {QSize(0, 0), QSize(0, 40), QSize(20, 0)}) {
        const TLisSidePictures pictures{zero, zero, zero, zero, zero, zero};
        for (int mode = 0; mode <= 5; ++mode) {
            SCOPED_TRACE(mode);
            EXPECT_TRUE(PlanLisSides(mode, kLeft, kRight, pictures, 10, 10).empty());
        }
    }
    // Mode 5 with good edges but shadows of no size: edges and grids only.
    TLisSidePictures noShadow = kPictures;
    noShadow.LeftShadow = noShadow.RightShadow = QSize(4, 0);
    EXPECT_EQ(PlanLisSides(5, kLeft, kRight, noShadow, 10, 10).size(), 4u);
}

TEST(LisInterface, NinePatchInsetsAreBroughtInsideThePicture)
{
    struct Case {
        TRect in;
        int w, h;
        TRect out;
    } const cases[] = {
        {{0, 10, 0, 10}, 20, 40, {0, 10, 0, 10}},
        {{0, 60000, 0, 60000}, 20, 40, {0, 40, 0, 0}},
        {{0, 30, 0, 30}, 20, 40, {0, 30, 0, 10}},
        {{300, 0, 300, 0}, 400, 300, {300, 0, 100, 0}},
        {{-5, -5, -5, -5}, 20, 40, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.Top);
        EXPECT_EQ(FitNinePatchInsets(c.in, c.w, c.h), c.out);
    }
}

TEST(LisInterface, OutOfRangeValuesFromTheCourseFileAndPackStayInsideThePictures)
{
    // Bands of 60000 rows from the file's own bytes, an unknown tile mode.
    test::CourseBytes bytes(0);
    const int i = bytes.info();
    bytes.u16(i + 626, 60000).u16(i + 630, 60000).u16(i + 792, 9);
    const auto course = ParseListeningCourse(bytes.b);
    ASSERT_TRUE(course.has_value());
    Course c;
    TListeningItemInfo info = course->ItemInfo;
    info.liPictures = c.info.liPictures;
    // The background's own insets wider than the picture.
    c.set(lcrBackground, addPicture(c.pack, solid(400, 300, Qt::white), TRect{300, 0, 300, 0}));
    info.liPictures[lcrBackground] = c.info.liPictures[lcrBackground];
    Screen s(1000, 300);
    s.frame->SetInfo(c.folder(), info, &c.levels);
    EXPECT_EQ(s.frame->Picture(lcrLeft)->CapInsets, (TRect{0, 40, 0, 0}));
    EXPECT_EQ(s.frame->Picture(lcrExRight)->CapInsets, (TRect{0, 40, 0, 0}));
    EXPECT_EQ(s.frame->Picture(lcrBackground)->CapInsets, (TRect{300, 0, 100, 0}));
    EXPECT_TRUE(s.frame->SideDraws().empty()); // mode 9 leaves the sides unpainted
    lumora::test::SaveTestOutput(s.form.PaintToImage(), QStringLiteral("listening_item_frame_mode_9"));
}

TEST(LisInterface, ABackgroundOrSidePictureThatDecodesToNothingIsNone)
{
    Course c;
    const int junk = c.pack.AddPictureRecord(QByteArray("not a picture"));
    ASSERT_NE(junk, 0);
    c.set(lcrBackground, junk);
    c.set(lcrLeft, junk);
    c.info.liTileMode = 3;
    const QString folder = c.folder();
    // The pack hands out an object for the entry, one without a size.
    const auto dib = base::TQRTResourceFile(folder + "/" + kListeningResourceFile).GetDibObject(junk);
    ASSERT_TRUE(dib);
    EXPECT_TRUE(dib->IsEmpty());
    Screen s(1000, 300);
    s.frame->SetInfo(folder, c.info, &c.levels);
    EXPECT_TRUE(s.frame->Ready());
    EXPECT_EQ(s.frame->Picture(lcrBackground), nullptr);
    EXPECT_EQ(s.frame->Picture(lcrLeft), nullptr);
    EXPECT_TRUE(s.frame->StandardSize().isEmpty()); // no layout: nothing divides by it
    EXPECT_TRUE(s.frame->SideDraws().empty());
    s.form.PaintToImage();
}

TEST(LisInterface, EachTileModeRendered)
{
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        Course c;
        c.info.liTileMode = std::uint16_t(mode);
        c.info.liBookPos = base::TPoint{300, 40};
        c.place(lcrBack, 10, 10);
        c.place(lcrPlay, 250, 260);
        c.place(lcrStop, 270, 260);
        c.info.liMediaBar = TRect{30, 262, 230, 278};
        Screen s(1000, 400);
        s.frame->SetInfo(c.folder(), c.info, &c.levels);
        s.frame->SetBookPicture(solid(120, 40, QColor(0x99, 0x33, 0x66)));
        EXPECT_FALSE(s.frame->SideDraws().empty());
        const QImage shot = s.form.PaintToImage();
        // The sides are painted in the side pictures' colours, not left as the form's.
        const QRgb left = shot.pixel(120, 200);
        EXPECT_NE(qRed(left), qBlue(left));
        if (mode == 3) {
            // The grid's copies start one pixel inside the layout's left edge (240): their
            // framed left columns lie at 221, 201, ...
            const QColor fill(0x5B, 0x8D, 0xB8);
            for (int x : {201, 221})
                EXPECT_EQ(shot.pixel(x, 20), fill.darker(160).rgb()) << x;
            EXPECT_EQ(shot.pixel(222, 20), fill.rgb());
        }
        lumora::test::SaveTestOutput(shot, QStringLiteral("listening_item_frame_mode_%1").arg(mode));
    }
}

} // namespace
} // namespace lumora::lessons
