// Showing, closing, modal forms and painting without a window.
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/rectangle.h"
#include "platform/core/timer.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

namespace lumora::ui {
namespace {

TEST(Form, CloseAsksOnCloseQueryThenOnClose)
{
    TForm form;
    form.SetCaption(QStringLiteral("Lumora"));
    EXPECT_EQ(form.Host()->windowTitle(), QStringLiteral("Lumora"));
    form.Show();
    EXPECT_TRUE(form.IsShown());
    bool allow = false;
    int queries = 0, closes = 0, hides = 0;
    // The answer is read from allow at each call, so one handler serves for both the refused and
    // the accepted close.
    form.OnCloseQuery = [&](TObject*, bool& canClose) {
        ++queries;
        canClose = allow;
    };
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    form.OnHide = [&](TObject*) { ++hides; };
    EXPECT_FALSE(form.Close());
    EXPECT_TRUE(form.IsShown());
    // A refused query stops the close before OnClose is reached, so closes stays at 0 while
    // queries is already 1.
    EXPECT_EQ(closes, 0);
    allow = true;
    EXPECT_TRUE(form.Close());
    EXPECT_FALSE(form.IsShown());
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closes, 1);
    // Hiding is part of the accepted close: the refused attempt must not have raised OnHide.
    EXPECT_EQ(hides, 1);

    // The window's own close button takes the same way; None keeps the window.
    form.Show();
    // The query handler from above is still set and allow is still true, so the outcome depends on
    // the action alone.
    form.OnClose = [&](TObject*, TCloseAction& action) { action = TCloseAction::None; };
    form.Host()->close();
    EXPECT_TRUE(form.IsShown());
    // With no handler the default action applies, and for this form it ends with the window no
    // longer shown.
    form.OnClose = nullptr;
    form.Host()->close();
    EXPECT_FALSE(form.IsShown());
}

TEST(Form, MainFormIsAWeakReference)
{
    // The main form is shared by the whole process, so a test that sets one must leave none
    // behind, or this check fails.
    EXPECT_EQ(TForm::MainForm(), nullptr);
    {
        // The inner scope destroys the form while the reference to it is still set, and it must
        // then read as null rather than dangle.
        TForm form;
        TForm::SetMainForm(&form);
        EXPECT_EQ(TForm::MainForm(), &form);
    }
    EXPECT_EQ(TForm::MainForm(), nullptr);
}

// Closing the last shown form ends the application's event loop, as the program's main
// form does.
TEST(Form, ClosingTheLastFormEndsTheEventLoop)
{
    TForm form;
    form.Show();
    // The close has to come from inside the running loop, hence a timer. With the host as context,
    // the call is dropped if the host is destroyed first.
    QTimer::singleShot(30, form.Host(), [&] { form.Host()->close(); });
    QTimer safety; // ends the loop if closing does not; gone with the test
    safety.setSingleShot(true);
    // The code 7 differs from the 0 of a normal end, so a loop that closing did not stop shows up
    // as a failed comparison instead of a hang.
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    safety.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form.IsShown());
}

TEST(Form, CloseWithFreeReleasesTheForm)
{
    // The form is on the heap because the Free action deletes it. The test deletes nothing itself
    // and watches the weak reference instead.
    auto* form = new TForm;
    TWeakRef<TForm> ref(form);
    form->Show();
    auto* button = new TRectangle(form);
    button->SetParent(form);
    button->SetBounds(0, 0, 50, 50);
    // The close is asked for from a click on a control that the form owns, so freeing the form at
    // once would destroy the button and its running handler.
    button->OnClick = [form](TObject*) { form->Close(); };
    form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::Free; };
    test::ClickAt(*form, QPointF(10, 10));
    EXPECT_TRUE(ref); // not under the click handler
    // Release through OnClose needs the event loop to run. A direct Free from a click, as in the
    // next test, is done by the time the click returns.
    EXPECT_TRUE(test::WaitUntil([&] { return !ref; }));
}

TEST(Form, AFormFreedFromItsOwnClickIsFreedAfterTheClick)
{
    auto* form = new TForm;
    TWeakRef<TForm> ref(form);
    form->Show();
    auto* button = new TRectangle(form);
    button->SetParent(form);
    button->SetBounds(0, 0, 50, 50);
    bool usable = false;
    button->OnClick = [&](TObject* s) {
        form->Free();
        // Both the form and the link from the button to it must still hold after Free, since the
        // rest of a handler may use them.
        usable = ref && static_cast<TControl*>(s)->ParentForm() == form;
    };
    test::ClickAt(*form, QPointF(10, 10));
    EXPECT_TRUE(usable);
    EXPECT_FALSE(ref); // freed when the host's event returned; its widget goes later
    // Runs the loop so that the deferred deletion of the widget happens within this test and not
    // during a later one.
    test::RunFor(20);
}

TEST(Form, ShowModalReturnsTheModalResult)
{
    TForm dialog;
    // ShowModal blocks this function, so whatever happens during the session has to come from a
    // timer ticking in its nested loop. The same timer serves all three sessions below.
    auto* timer = new TTimer(&dialog);
    timer->SetInterval(20);
    timer->OnTimer = [&](TObject*) { dialog.SetModalResult(mrOk); };
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(dialog.IsModal());

    // A refusing OnCloseQuery keeps it open and resets the result.
    int tries = 0;
    // The counter refuses the first attempt and allows the second, so two ticks are needed to end
    // the session.
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++tries >= 2; };
    timer->OnTimer = [&](TObject*) {
        dialog.SetModalResult(mrYes);
        // An accepted result may already have ended the session within SetModalResult, and then
        // there is nothing more to check.
        if (dialog.IsModal()) {
            // The query runs inside SetModalResult. On the first tick tries becomes 1, the close
            // is refused and the result is mrNone again; on the second tries is 2 and mrYes stays.
            EXPECT_EQ(dialog.ModalResult(), tries >= 2 ? mrYes : mrNone);
        }
    };
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_EQ(tries, 2);

    // Closed without a result: mrCancel.
    dialog.OnCloseQuery = nullptr;
    timer->OnTimer = [&](TObject*) { dialog.Close(); };
    // The mrYes of the session before must not carry over: each session starts without a result,
    // and a plain close turns that into mrCancel.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(Form, FreesInsideAModalSessionStartedFromAClickHappenThere)
{
    TForm form;
    form.SetClientSize(100, 100);
    auto* button = new TRectangle(&form);
    button->SetParent(&form);
    button->SetBounds(0, 0, 50, 50);
    auto* doomed = new TControl(&form);
    doomed->SetParent(&form);
    doomed->SetBounds(60, 60, 10, 10);
    TWeakRef<TControl> doomedRef(doomed);
    TWeakRef<TControl> buttonRef(button);
    bool freedDuringModal = false;
    bool buttonKeptDuringModal = false;
    button->OnClick = [&](TObject*) {
        // This handler is stored in the button, so freeing the button while it runs would destroy
        // the lambda and its captures.
        button->Free(); // deferred until this click returns, modal session or not
        TForm dialog;
        auto* timer = new TTimer(&dialog);
        timer->SetInterval(10);
        int ticks = 0;
        timer->OnTimer = [&](TObject*) {
            // Two ticks are needed because a free asked for in a tick takes effect when that tick
            // returns, so the second tick is the first that can see it.
            if (++ticks == 1) {
                doomed->Free(); // a dispatch of the modal session: freed when the tick returns
            } else {
                freedDuringModal = !doomedRef;
                buttonKeptDuringModal = bool(buttonRef);
                dialog.SetModalResult(mrOk);
            }
        };
        EXPECT_EQ(dialog.ShowModal(), mrOk);
        // The end of the modal session must not release the button either, as the outer click is
        // still running.
        EXPECT_TRUE(buttonRef);
    };
    test::ClickAt(form, QPointF(10, 10));
    EXPECT_TRUE(freedDuringModal);
    EXPECT_TRUE(buttonKeptDuringModal);
    EXPECT_FALSE(buttonRef);
}

TEST(Form, AModalFormFreedWhileModalEndsItsLoop)
{
    auto* dialog = new TForm;
    auto* timer = new TTimer(dialog);
    timer->SetInterval(10);
    // The timer belongs to the dialog, so this frees the timer along with the form whose loop is
    // calling it.
    timer->OnTimer = [dialog](TObject*) { dialog->Free(); };
    // No result was set, so the interrupted session reports mrCancel. The dialog is gone
    // afterwards and must not be deleted here.
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST(Form, PaintsIntoAnImageWithoutAWindow)
{
    TForm form;
    form.SetClientSize(64, 32);
    form.SetFill(QColor(10, 20, 30));
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetAlign(TAlignLayout::Client);
    label->SetText(QStringLiteral("Học"));
    label->SetFontColor(Qt::white);
    EXPECT_FALSE(form.IsShown());
    const QImage image = form.PaintToImage();
    ASSERT_EQ(image.size(), QSize(64, 32));
    // The bottom right corner lies clear of the short text, so it shows the plain fill of the
    // form.
    EXPECT_EQ(image.pixelColor(63, 31), QColor(10, 20, 30));
    // Some pixels of the text are drawn.
    int light = 0;
    // The background has a red value of 10 and the text 255, so 128 parts them and also counts the
    // brighter half of smoothed edges. Asking for a few pixels keeps the test independent of the
    // font.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            light += image.pixelColor(x, y).red() > 128;
    EXPECT_GT(light, 5);
    EXPECT_FALSE(form.IsShown());
}

TEST(Form, WindowStatesAndResize)
{
    TForm form;
    int resizes = 0;
    form.OnResize = [&](TObject*) { ++resizes; };
    form.Host()->resize(300, 200);
    form.Show();
    // The size reaches the form through the host's resize event, which may come some time after
    // Show.
    EXPECT_TRUE(test::WaitUntil([&] { return form.Width() == 300; }));
    EXPECT_EQ(form.Height(), 200);
    // A window system may send several resize events while showing a window, so the exact number
    // is not fixed.
    EXPECT_GE(resizes, 1);
    form.SetWindowState(TWindowState::Maximized);
    // The state is a set of flags that can hold several at once, so one flag is tested with a
    // mask.
    EXPECT_TRUE(form.Host()->windowState() & Qt::WindowMaximized);
    form.SetFullScreen(true);
    EXPECT_TRUE(form.FullScreen());
    EXPECT_TRUE(form.Host()->windowState() & Qt::WindowFullScreen);
    form.SetFullScreen(false);
    form.SetWindowState(TWindowState::Normal);
    EXPECT_FALSE(form.Host()->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    form.Hide();
}

// Counts its paints.
class CountingRect : public TRectangle {
public:
    using TRectangle::TRectangle;
    void Paint(QPainter& canvas) override
    {
        ++paints;
        TRectangle::Paint(canvas);
    }
    int paints = 0;
};

TEST(Form, ARepaintPaintsOnlyWhatMeetsTheChangedArea)
{
    TForm form;
    form.SetClientSize(400, 300);
    auto* near = new CountingRect(&form);
    near->SetParent(&form);
    near->SetBounds(10, 10, 50, 50);
    auto* far = new CountingRect(&form);
    far->SetParent(&form);
    far->SetBounds(300, 200, 50, 50);
    form.Show();
    ASSERT_TRUE(test::WaitUntil([&] { return near->paints > 0 && far->paints > 0; }));
    // Lets repaints still waiting from Show run out, so that the counters start from a quiet
    // window.
    test::RunFor(30);
    near->paints = far->paints = 0;
    near->SetFill(Qt::red);
    ASSERT_TRUE(test::WaitUntil([&] { return near->paints > 0; }));
    // A late repaint of far would come after the wait has ended, so the loop runs on before its
    // count is checked.
    test::RunFor(30);
    EXPECT_EQ(far->paints, 0);
    // Moving a control repaints where it was and where it goes.
    near->paints = 0;
    // The new place, 20 to 70 both ways, overlaps near, which covers 10 to 60. So near has to
    // paint again although it did not change itself.
    far->SetPosition(20, 20);
    ASSERT_TRUE(test::WaitUntil([&] { return near->paints > 0 && far->paints > 0; }));
    form.Hide();
}

TEST(Form, RepaintAndInvalidateUpdateTheShownWindow)
{
    TForm form;
    form.SetClientSize(100, 100);
    auto* r = new TRectangle(&form);
    r->SetParent(&form);
    r->SetBounds(10, 10, 20, 20);
    form.Show();
    test::RunFor(20);
    r->SetFill(Qt::red); // repaints its area
    r->InvalidateRect(QRectF(0, 0, 5, 5));
    r->SetRotationAngle(45);
    test::RunFor(20);
    // (20, 20) is the middle of the rectangle, which a turn of 45 degrees about that point leaves
    // covered.
    EXPECT_EQ(form.PaintToImage().pixelColor(20, 20), QColor(Qt::red));
    form.Hide();
}

} // namespace
} // namespace lumora::ui
