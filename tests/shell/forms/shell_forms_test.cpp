/*
 * Exercises the about box, the web address check, the media player's picture fitting and the movie
 * form, each built directly in the test. Clicks are sent to the form as mouse events at a
 * control's centre, so the form has to find the target from the point. Callbacks that only count
 * or collect calls show what the user's action set off. Timers are never waited for: the movie
 * form's tick is called by hand. Application version and configuration values are shared by the
 * whole process or kept on disk, so tests that set them also reset them.
 */
#include "shell/forms/about_box.h"
#include "shell/forms/movie_form.h"
#include "services/configuration.h"
#include "services/data_module.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "platform/ui/media/media_player.h"
#include "platform/core/timer.h"

#include "support/test_output.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lumora::shell;
using namespace lumora::services;
using namespace lumora::ui;

namespace {

// The centre of a control in its form's coordinates.
QPointF centreOf(const TControl* c)
{
    QPointF p(c->Width() / 2, c->Height() / 2);
    // The sum stops at the control without a parent, so the form's own position is left out. A 40
    // by 10 label at (10, 20) in a panel at (100, 50) gives (20, 5) + (10, 20) + (100, 50) = (130,
    // 75).
    for (const TControl* at = c; at && at->Parent(); at = at->Parent())
        p += at->Position();
    return p;
}

void click(TForm& form, const TControl* c)
{
    const QPointF p = centreOf(c);
    form.HandleMouseDown(TMouseButton::Left, 0, p);
    form.HandleMouseUp(TMouseButton::Left, 0, p);
}

} // namespace

TEST(AboutBox, ShowsTitleVersionAndContactsAndRendersAsPng)
{
    TLMDataObj dm;
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2"));
    TLMAboutFrm about;
    // The version is cleared as soon as the box is built, so the label checked below must have
    // taken its text during construction, and no later test sees 3.2.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(about.Caption(), QStringLiteral("About"));
    EXPECT_EQ(about.ClientWidth(), 466);
    EXPECT_EQ(about.ClientHeight(), 481);
    EXPECT_EQ(about.lbVersion->Text(), QStringLiteral("~BVERSION 3.2"));
    EXPECT_EQ(about.Label1->Text(), QStringLiteral("~BContacts"));
    EXPECT_FALSE(about.dexTitle->IsEmpty());
    EXPECT_EQ(about.WebsiteURL(), QString::fromLatin1(kDefaultPublisherSite));

    const QImage image = about.PaintToImage();
    ASSERT_FALSE(image.isNull());
    // The title picture is drawn (the sun is not the ground colour), the ground below it is.
    EXPECT_NE(image.pixel(233, 60), QColor::fromRgba(0xFF061B2A).rgb());
    EXPECT_EQ(image.pixel(4, 400), QColor::fromRgba(0xFF061B2A).rgb());
    lumora::test::SaveTestOutput(image, QStringLiteral("about_box"));
}

// The box stands centred over the window that opened it (with no window manager to place
// it), and in the middle of the screen when there is none.
TEST(AboutBox, StandsCentredOverItsOwner)
{
    lumora::ui::TForm owner;
    owner.SetClientSize(1366, 768);
    owner.Show();
    // Moving the owner off the origin makes its position count in the expected centre, not just
    // its size.
    owner.Host()->move(40, 30);
    TLMAboutFrm about(&owner);
    // Centres of rectangles with an even side fall between two pixels.
    auto offCentre = [](const QWidget* w, const QRect& area) {
        // QRect::center() rounds to whole pixels, and the Manhattan length adds both axes, so the
        // limit of 1 allows one pixel in total, not one each way.
        return (w->frameGeometry().center() - area.center()).manhattanLength();
    };
    EXPECT_LE(offCentre(about.Host(), owner.Host()->frameGeometry()), 1);
    TLMAboutFrm alone;
    EXPECT_LE(offCentre(alone.Host(), QGuiApplication::primaryScreen()->availableGeometry()), 1);
}

TEST(AboutBox, VersionFallsBackToTheBuiltOne)
{
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_FALSE(GetAppVersion().isEmpty());
    TLMAboutFrm about;
    EXPECT_EQ(about.lbVersion->Text(), QStringLiteral("~BVERSION ") + GetAppVersion());
}

TEST(AboutBox, SiteLineOpensTheSiteAndOkCloses)
{
    TLMDataObj dm;
    ASSERT_TRUE(WriteConfigString(dm.ConfigFilename, QString::fromLatin1(kPublisherSiteKey),
                                  QStringLiteral("https://hoc.example.org/lumora")));
    TLMAboutFrm about;
    std::vector<QString> opened;
    // Taking the address here and returning true keeps the click inside the test.
    about.OnOpenURL = [&](const QString& url) {
        opened.push_back(url);
        return true;
    };
    int closed = 0;
    about.FOnClosed = [&](TObject*) { ++closed; };
    click(about, about.lbWebsite);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("https://hoc.example.org/lumora"));
    EXPECT_TRUE(about.lbWebsite->Text().contains(QStringLiteral("hoc.example.org")));
    // Following the link must leave the box open with no modal result; only the OK click below
    // sets one.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(about.ModalResult(), mrNone);
    click(about, about.cmdOK);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(about.ModalResult(), mrOk);
    // The key is written again because the configuration file outlives this test.
    ASSERT_TRUE(WriteConfigString(dm.ConfigFilename, QString::fromLatin1(kPublisherSiteKey), QString()));
}

TEST(AboutBox, OpenURLTakesWebAddressesOnly)
{
    for (const char* refused : {"file:///bin/sh", "javascript:alert(1)", "/usr/bin/xterm", "ftp://a.invalid/x", ""})
        EXPECT_FALSE(OpenURL(QString::fromLatin1(refused))) << refused;
}

TEST(MediaPlayer, PictureIsFittedWithItsProportions)
{
    TMediaPlayerControl player;
    player.SetSize(640, 480);
    EXPECT_TRUE(player.FrameRect().isNull());
    struct Case {
        QSize frame;
        QRectF rect;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 320 by 120 the scales
    // are 2 and 4, so the picture is 640 by 240 with (480 - 240) / 2 = 120 above it. For 100 by
    // 200 they are 6.4 and 2.4, giving 240 by 480 with 200 at the left.
    const Case cases[] = {
        {QSize(320, 120), QRectF(0, 120, 640, 240)},
        {QSize(100, 200), QRectF(200, 0, 240, 480)},
        {QSize(64, 48), QRectF(0, 0, 640, 480)},
    };
    for (const Case& c : cases) {
        QImage frame(c.frame, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::red);
        // One player takes all three frames, so the rectangle has to follow each new frame size.
        player.PresentFrame(frame);
        EXPECT_EQ(player.FrameRect(), c.rect) << c.frame.width() << "x" << c.frame.height();
    }
    EXPECT_FALSE(player.Playing());
}

TEST(MovieForm, BarShowsOnAMoveAndHidesWhenItsTimerEnds)
{
    TLMDataObj dm;
    TFullMovieFrm movie;
    EXPECT_EQ(movie.Caption(), QStringLiteral("Movie"));
    EXPECT_EQ(movie.Timer1->Interval(), kMovieBarHideMs);
    EXPECT_FALSE(movie.Timer1->Enabled());
    EXPECT_GT(movie.cmdClose->GlyphWidth(), 0);
    // Hidden first, so that the bar seen below can only come from the mouse move.
    movie.panBottom->SetVisible(false);

    movie.HandleMouseMove(0, QPointF(320, 100));
    EXPECT_TRUE(movie.panBottom->Visible());
    EXPECT_TRUE(movie.Timer1->Enabled());
    // The bar is above the picture.
    EXPECT_EQ(movie.panBottom->Parent()->Controls().back(), movie.panBottom);

    QImage frame(320, 180, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(0x2E, 0x7D, 0x32));
    movie.Viewer->PresentFrame(frame);
    lumora::test::SaveTestOutput(movie.PaintToImage(), QStringLiteral("movie_form_bar"));

    // Its tick (3000 ms after the move that showed the bar) hides it and stops.
    movie.Timer1->OnTimer(movie.Timer1);
    EXPECT_FALSE(movie.panBottom->Visible());
    EXPECT_FALSE(movie.Timer1->Enabled());
}

TEST(MovieForm, ClosingHidesForReuseAndTellsTheHost)
{
    TFullMovieFrm movie;
    int closed = 0, viewerClicks = 0;
    movie.FOnClose = [&](TObject*) { ++closed; };
    movie.FOnViewerClick = [&](TObject*) { ++viewerClicks; };
    click(movie, movie.Viewer);
    EXPECT_EQ(viewerClicks, 1);
    // Shown first, so that the hidden state checked at the end is the result of closing.
    movie.Show();
    movie.cmdCloseClick(nullptr);
    EXPECT_EQ(closed, 1);
    // The form can still be asked after closing, since closing hides it and does not destroy it.
    EXPECT_FALSE(movie.IsShown());
}
