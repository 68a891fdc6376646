// The scene viewer on an offscreen form, with synthetic events and the frame timer ticked by
// hand: the key table, slots held by an edge press or a key and released when their release
// can no longer come, navigation buttons (their slots, their visibility after a load, and
// buttons outliving the viewer), touch mode, the keyboard shift, snapshots, and the
// Greetings test scene playing in the viewer, written frame by frame.

#include "scene/viewer/viewer.h"

#include "base/core/path_alias.h"
#include "base/draw/dib_context.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/core/keys.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "scene/core/kind_registry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"
#include "scene/core/support/recording_script_host.h"
#include "scene/core/support/stub_kinds.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace lumora;
using namespace lumora::scene;
using namespace lumora::scene::test;

namespace {

// A viewer filling a form, its player's main scene 640 x 400 with a down and an up macro for
// every key slot ("3down", "3up"); Step ticks the frame timer once and answers the key
// macros that frame ran.
struct ViewerOnForm {
    // Declared before the form, so it is destroyed after it: members go in reverse order, and the
    // handlers registered on it capture this fixture.
    RecordingScriptHost host;
    ui::TForm form;
    // Built with the form as its constructor argument and not deleted by the destructor here. A
    // test may delete it early and set it to null.
    TDGViewer* viewer = nullptr;
    // Texts of the key macros that ran since the last Step began, in the order they ran.
    QStringList runs;
    QStringList reachedForm; // keys the viewer did not consume

    // Pass false for tests that bring their own scene or count its macros; the main scene then has
    // no key macros at all. The viewer sits at the form's origin with the same size as the scene's
    // view, so a point such as (300, 200) means the same in form, viewer and scene. The form's
    // strip below y = 400 stays free for buttons.
    explicit ViewerOnForm(bool withKeyMacros = true)
    {
        // The registry is shared by all fixtures, so it is emptied before the picture stub goes in
        // and again in the destructor.
        Kinds().clear();
        Kinds().add(kPictureKind, PictureStubKind());
        form.SetBounds(0, 0, 800, 500);
        ui::TForm::SetMainForm(&form);
        // A key counts as not consumed if its code or its character is still set when the form
        // gets it. Only key downs are recorded.
        form.OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& keyChar, ui::TShiftState) {
            if (key || !keyChar.isNull())
                reachedForm << QString::number(key);
        };
        viewer = new TDGViewer(&form);
        viewer->SetParent(&form);
        viewer->SetBounds(0, 0, 640, 400);
        viewer->CreatePlayer();
        TDGScene& scene = viewer->Player()->MainScene();
        scene.SetViewTo(640, 400);
        if (withKeyMacros)
            for (int slot = 1; slot <= 10; ++slot)
                for (bool down : {true, false}) {
                    // The same text is the macro's source and the name its handler is registered
                    // under, so the scene and the host must be given the identical string.
                    const QString text = QString::number(slot) + (down ? QStringLiteral("down") : QStringLiteral("up"));
                    scene.SetKeyMacro(slot, down, std::make_unique<TMacroList>(text));
                    // Captures the fixture's address, so a fixture must not be copied or moved.
                    host.On(text, [this, text](TDGScene&, TDGObjBase*) {
                        runs << text;
                        return RunResult::Completed;
                    });
                }
        viewer->CheckResize();
    }
    // The body runs before the members are destroyed, so the main form is cleared while the form
    // still exists and no pointer to a dead form is left behind.
    ~ViewerOnForm()
    {
        ui::TForm::SetMainForm(nullptr);
        Kinds().clear();
    }
    void Play()
    {
        // The key tests send their events to the form, and the focus given here is what the focus
        // loss cases later take away.
        viewer->Play();
        viewer->SetFocus();
    }
    QString Step()
    {
        // Drops whatever ran between two steps, so the result describes one tick only.
        runs.clear();
        // One tick of the frame timer, as the timer delivers it.
        ui::TTimer* timer = viewer->Player()->Timer();
        ui::TDispatchGuard guard;
        // A disabled timer or a missing handler gives an empty result, the same as a frame in
        // which no key macro ran.
        if (timer->Enabled() && timer->OnTimer)
            timer->OnTimer(timer);
        // Two slots held at once come out in running order, for example "1down,3down".
        return runs.join(QLatin1Char(','));
    }
    // Press and Release take form coordinates and enter through the form, so the same calls reach
    // the viewer or a button beside it.
    void Press(QPointF at) { form.HandleMouseDown(ui::TMouseButton::Left, 0, at); }
    void Release(QPointF at) { form.HandleMouseUp(ui::TMouseButton::Left, 0, at); }
    // The button is created on the form and parented to it, not to the viewer, which lets it live
    // on after the viewer is deleted.
    base::TDexButton* AddButton(TDGViewer::TNavButton which)
    {
        auto* b = new base::TDexButton(&form);
        b->SetParent(&form);
        // Buttons are 50 wide and 60 apart, so they never overlap: value 0 starts at x = 10, value
        // 8 at x = 490. All lie below the viewer's bottom edge at 400.
        b->SetBounds(float(10 + 60 * int(which)), 420, 50, 50);
        viewer->SetNavButton(which, b);
        return b;
    }
    // The local middle converted to form coordinates, ready for Press and Release.
    static QPointF Centre(const ui::TControl* c) { return c->LocalToAbsolute(QPointF(c->Width() / 2, c->Height() / 2)); }
};

TEST(SceneViewer, KeyTable)
{
    struct Case {
        std::uint16_t key;
        char character;
        const char* down;  // the key macros of the frame after the key down
        const char* up;    // ... after the key up
        bool consumed;
    };
    // Three groups: keys with a slot, keys swallowed without running any macro (the letter, Back,
    // Tab, the hardware back key), and the volume keys, which must pass through to the form. Space
    // is listed twice because it may arrive with a key code or as a character alone.
    const Case cases[] = {
        {ui::vkLeft, 0, "1down", "1up", true},      {39, 0, "2down", "2up", true},
        {38, 0, "3down", "3up", true},              {40, 0, "4down", "4up", true},
        {ui::vkSpace, ' ', "5down", "5up", true},   {0, ' ', "5down", "5up", true},
        {ui::vkReturn, 0, "6down", "6up", true},    {ui::vkEscape, 0, "7down", "7up", true},
        {ui::vkControl, 0, "8down", "8up", true},   {ui::vkShift, 0, "9down", "9up", true},
        {ui::vkMenu, 0, "10down", "10up", true},    {65, 'a', "", "", true},
        {ui::vkBack, 0, "", "", true},              {ui::vkTab, 0, "", "", true},
        {kVolumeDownKey, 0, "", "", false},         {kVolumeUpKey, 0, "", "", false},
        {kHardwareBackKey, 0, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " char " << int(c.character));
        // A new fixture for each case, so a slot held or a key recorded by one case cannot show up
        // in the next.
        ViewerOnForm f;
        f.Play();
        // Zero in the table becomes a null QChar, which the form's handler tells apart from a real
        // character.
        const QChar ch = c.character ? QChar(QLatin1Char(c.character)) : QChar();
        f.form.HandleKeyDown(c.key, ch, 0);
        EXPECT_EQ(f.Step(), QLatin1StringView(c.down));
        EXPECT_EQ(f.reachedForm.isEmpty(), c.consumed);
        f.form.HandleKeyUp(c.key, ch, 0);
        EXPECT_EQ(f.Step(), QLatin1StringView(c.up));
        // The slot lookup must be nonzero exactly for the keys that run a macro. The
        // character-only space is the exception: it runs "5down", yet its key code is 0, which has
        // no slot.
        EXPECT_EQ(SceneKeySlot(c.key) != 0, c.down[0] != 0 && c.key != 0);
    }
}

// A slot held down by an edge press or a key is released once, by its release or by losing
// the way to it: focus loss, window deactivation, hiding.
TEST(SceneViewer, HeldSlotsAreReleasedWhenTheirReleaseCannotCome)
{
    // Well inside the left navigation zone, so holding it means holding slot 1, the same slot as
    // the left key.
    const QPointF edge(20, 200);
    struct Case {
        const char* name;
        std::function<void(ViewerOnForm&)> hold;
        std::function<void(ViewerOnForm&)> lose;
    };
    auto edgePress = [edge](ViewerOnForm& f) { f.Press(edge); };
    auto keyDown = [](ViewerOnForm& f) { f.form.HandleKeyDown(ui::vkLeft, QChar(), 0); };
    auto focusLoss = [](ViewerOnForm& f) { f.form.SetFocused(nullptr); };
    // sendEvent delivers synchronously, so the viewer has already reacted when the next Step runs.
    auto deactivate = [](ViewerOnForm& f) {
        QEvent event(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(f.form.Host(), &event);
    };
    auto hide = [](ViewerOnForm& f) { f.viewer->SetVisible(false); };
    // In the case whose release went elsewhere, the viewer gets no mouse up. A later move with an
    // empty shift state, at a point outside both edge zones, has to end the hold instead.
    const Case cases[] = {
        {"edge press, mouse up", edgePress, [edge](ViewerOnForm& f) { f.Release(edge); }},
        {"edge press, focus loss", edgePress, focusLoss},
        {"edge press, window deactivated", edgePress, deactivate},
        {"edge press, viewer hidden", edgePress, hide},
        {"edge press, its release went elsewhere", edgePress,
         [](ViewerOnForm& f) { f.form.HandleMouseMove(0, QPointF(300, 200)); }},
        {"key, key up", keyDown, [](ViewerOnForm& f) { f.form.HandleKeyUp(ui::vkLeft, QChar(), 0); }},
        {"key, focus loss", keyDown, focusLoss},
        {"key, window deactivated", keyDown, deactivate},
        {"key, viewer hidden", keyDown, hide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerOnForm f;
        // Without this an edge press would hold no slot and the edge cases would have nothing to
        // release.
        f.viewer->AutoNavigate = true;
        f.Play();
        c.hold(f);
        EXPECT_EQ(f.Step(), QStringLiteral("1down"));
        // The down macro runs again on each frame while the slot is held; the up macro runs on one
        // frame only and the frame after it is empty.
        EXPECT_EQ(f.Step(), QStringLiteral("1down")) << "held over frames";
        c.lose(f);
        EXPECT_EQ(f.Step(), QStringLiteral("1up"));
        EXPECT_EQ(f.Step(), QString());
        EXPECT_FALSE(f.viewer->SlotHeld(1));
        EXPECT_EQ(f.viewer->Navigating(), 0);
    }
}

TEST(SceneViewer, EdgePressesNavigateOnlyWithAutoNavigate)
{
    struct Case {
        float x;
        bool autoNavigate;
        const char* runs;
    };
    // Pins the zone limits for a width of 640. The left zone includes 87 but not 88, and the right
    // one includes 553 but not 552, so they mirror each other (640 - 88 = 552). With the option
    // off, points deep inside either zone do nothing.
    const Case cases[] = {
        {87, true, "1down"}, {88, true, ""}, {552, true, ""}, {553, true, "2down"},
        {20, false, ""},     {620, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << (c.autoNavigate ? " auto" : ""));
        ViewerOnForm f;
        f.viewer->AutoNavigate = c.autoNavigate;
        f.Play();
        f.Press(QPointF(c.x, 200));
        EXPECT_EQ(f.Step(), QLatin1StringView(c.runs));
        f.Release(QPointF(c.x, 200));
    }
}

// In touch mode the scene hears touches and no mouse; a sixth finger is not heard.
TEST(SceneViewer, TouchModeKeepsMouseEventsFromTheScene)
{
    struct Case {
        bool multiTouch;
        int mousePresses;
        int fingers;
        int heard;   // the scene's pointer-down macro runs
        // Automatic capture is expected to be the opposite of touch mode.
        bool autoCapture;
    };
    // Each input is heard in its own mode only: a mouse press counts with touch mode off and two
    // fingers then count for nothing, while with it on the mouse is ignored. Five fingers give
    // five runs, and six still give five.
    const Case cases[] = {
        {false, 1, 0, 1, true},
        {false, 0, 2, 0, true},
        {true, 1, 0, 0, false},
        {true, 0, 1, 1, false},
        {true, 0, 5, 5, false},
        {true, 0, 6, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiTouch << " " << c.mousePresses << " " << c.fingers);
        ViewerOnForm f;
        int heard = 0;
        f.viewer->Player()->MainScene().SetSceneMacro(smOnMouseDown, std::make_unique<TMacroList>(QStringLiteral("down")));
        f.host.On(QStringLiteral("down"), [&heard](TDGScene&, TDGObjBase*) {
            ++heard;
            return RunResult::Completed;
        });
        f.viewer->AutoNavigate = true;
        f.Play();
        f.viewer->SetMultiTouchEnabled(c.multiTouch);
        EXPECT_EQ(f.viewer->AutoCapture(), c.autoCapture);
        for (int i = 0; i < c.mousePresses; ++i) {
            // Midway between the edge zones, so with AutoNavigate on the press still goes to the
            // scene and not to navigation.
            f.Press(QPointF(300, 200));
            f.Release(QPointF(300, 200));
        }
        std::vector<QPointF> fingers;
        // Six fingers land at x = 100, 170, 240, 310, 380 and 450, all between the edge zones, so
        // the sixth is not lost to navigation.
        for (int i = 0; i < c.fingers; ++i)
            fingers.emplace_back(100 + 70 * i, 200);
        if (c.fingers)
            f.viewer->HandleMultiTouch(fingers, ui::TTouchAction::Down);
        // There is no Step before this check: the pointer-down macro has to run within the event
        // itself, not on the next frame.
        EXPECT_EQ(heard, c.heard);
    }
}

// A scene object that needs keys asks for the host's keyboard (numbers for a number field);
// the focus leaving such objects hides it.
TEST(SceneViewer, FocusedObjectsChooseTheCustomKeyboard)
{
    // Lets each object choose its keyboard type; whether it wants a keyboard at all is set through
    // FKeysNeeded.
    struct TField : TPictureStub {
        bool numbers = false;
        bool NumberKeyboardNeeded() const override { return numbers; }
    };
    ViewerOnForm f;
    TDGScene& scene = f.viewer->Player()->MainScene();
    auto text = std::make_unique<TField>();
    auto number = std::make_unique<TField>();
    auto plain = std::make_unique<TField>();
    text->FKeysNeeded = true;
    number->FKeysNeeded = true;
    number->numbers = true;
    // Raw pointers are taken before the unique_ptrs are moved into the scene, since the locals are
    // null afterwards.
    TDGObjBase* objects[] = {text.get(), number.get(), plain.get()};
    scene.AddObject(std::move(text));
    scene.AddObject(std::move(number));
    scene.AddObject(std::move(plain));
    QStringList asked;
    f.viewer->UseCustomKeyboard = true;
    f.viewer->OnCustomKeyboardShow = [&asked](TDGViewer&, bool isNumber) { asked << (isNumber ? "numbers" : "letters"); };
    f.viewer->OnCustomKeyboardHide = [&asked](ui::TObject*) { asked << QStringLiteral("hide"); };
    f.Play();
    for (TDGObjBase* o : objects)
        scene.SetFocusObject(o);
    // Focus goes text, number, plain, none, giving letters, numbers, hide, hide. Going from the
    // plain object to none hides a second time, so a host's hide handler has to accept repeated
    // calls.
    scene.SetFocusObject(nullptr);
    EXPECT_EQ(asked.join(QLatin1Char(',')), QStringLiteral("letters,numbers,hide,hide"));
}

TEST(SceneViewer, NavigationButtonsHoldTheirSlots)
{
    struct Case {
        TDGViewer::TNavButton button;
        const char* down;
        const char* up;
    };
    // A jump button holds two slots at once, a side and up. Both go down in one frame and both
    // come up in one frame, lower slot first.
    const Case cases[] = {
        {TDGViewer::nbSpace, "5down", "5up"},          {TDGViewer::nbLeft, "1down", "1up"},
        {TDGViewer::nbRight, "2down", "2up"},          {TDGViewer::nbUp, "3down", "3up"},
        {TDGViewer::nbDown, "4down", "4up"},           {TDGViewer::nbCtrl, "8down", "8up"},
        {TDGViewer::nbShift, "9down", "9up"},          {TDGViewer::nbJumpLeft, "1down,3down", "1up,3up"},
        {TDGViewer::nbJumpRight, "2down,3down", "2up,3up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        ViewerOnForm f;
        base::TDexButton* b = f.AddButton(c.button);
        f.Play();
        f.Press(ViewerOnForm::Centre(b));
        EXPECT_EQ(f.Step(), QLatin1StringView(c.down));
        f.Release(ViewerOnForm::Centre(b));
        EXPECT_EQ(f.Step(), QLatin1StringView(c.up));
    }
}

// Buttons are not the viewer's: after Close or the viewer's end a click on them reaches
// nothing.
TEST(SceneViewer, ButtonsOutlivingTheViewerReachNothing)
{
    // The first pass closes the viewer before deleting it; the second deletes it while the
    // remaining buttons are still attached.
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed" : "freed");
        ViewerOnForm f;
        std::vector<base::TDexButton*> buttons;
        for (int i = 0; i < TDGViewer::nbCount; ++i)
            buttons.push_back(f.AddButton(TDGViewer::TNavButton(i)));
        f.Play();
        if (closeFirst) {
            // Close must clear the handlers on the buttons, because the form keeps them and they
            // can still be clicked.
            f.viewer->Close();
            for (base::TDexButton* b : buttons)
                EXPECT_FALSE(b->OnMouseDown || b->OnMouseUp);
        }
        auto* replaced = buttons[0];
        // After Close this button is already unhooked, so the check below mainly matters in the
        // pass without Close, where the viewer is still attached to it.
        f.viewer->SetNavButton(TDGViewer::nbSpace, nullptr);
        EXPECT_FALSE(replaced->OnMouseDown || replaced->OnMouseUp) << "a button taken out is unhooked";
        // Setting the pointer to null afterwards keeps the fixture from holding a dangling one.
        // The clicks that follow have no expectation of their own; they pass if nothing touches
        // the deleted viewer.
        delete f.viewer;
        f.viewer = nullptr;
        for (base::TDexButton* b : buttons) {
            f.Press(ViewerOnForm::Centre(b));
            f.Release(ViewerOnForm::Centre(b));
        }
    }
}

TEST(SceneViewer, ButtonsFollowTheKeyMacrosOfTheLoadedScene)
{
    struct Case {
        const char* macros;   // slot and d (down) or u (up)
        const char* visible;  // space left right up down ctrl shift jumpLeft jumpRight
    };
    // A single-slot button shows if its slot has a macro in either direction. A jump button needs
    // its side and slot 3 to have macros in the same direction: "1d 3u" shows left and up but no
    // jump, while "1u 3u 2d" shows jumpLeft through the two up macros and not jumpRight, whose
    // slots differ.
    const Case cases[] = {
        {"", "---------"},
        {"1d 2d 3d", "-XXX---XX"},
        {"1d 3u", "-X-X-----"},
        {"1u 3u 2d", "-XXX---X-"},
        {"5d 4u 8d 9u", "X---XXX--"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macros);
        // No macros in the fixture's own scene, so the visible buttons can come only from the
        // loaded file.
        ViewerOnForm f(false);
        std::vector<base::TDexButton*> buttons;
        for (int i = 0; i < TDGViewer::nbCount; ++i)
            buttons.push_back(f.AddButton(TDGViewer::TNavButton(i)));
        const QString file = dir.filePath(QStringLiteral("keys.gmf"));
        {
            // A separate scene serves only to write the file, and it is gone before the viewer
            // loads it. Each case overwrites the same file.
            TDGScene scene;
            scene.SetViewTo(64, 64);
            // "4u" splits into slot 4 and the up direction. Skipping empty parts makes the empty
            // case a scene without key macros.
            for (const QString& m : QString::fromLatin1(c.macros).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                scene.SetKeyMacro(m.left(m.size() - 1).toInt(), m.endsWith(QLatin1Char('d')),
                                  std::make_unique<TMacroList>(m));
            ASSERT_TRUE(scene.SaveToFile(file));
        }
        ASSERT_TRUE(f.viewer->LoadFromFile(file));
        // One character per button in enum order, so a mismatch shows at once which button is
        // wrong.
        QString got;
        for (base::TDexButton* b : buttons)
            got += b->Visible() ? QLatin1Char('X') : QLatin1Char('-');
        EXPECT_EQ(got, QLatin1StringView(c.visible));
    }
}

TEST(SceneViewer, AutoPlayOpensTheStartScene)
{
    QTemporaryDir dir;
    {
        TDGScene scene;
        scene.SetViewTo(64, 64);
        ASSERT_TRUE(scene.SaveToFile(dir.filePath(QStringLiteral("start.gmf"))));
    }
    // Declared outside the loop because the viewers receive its address; it outlives each of them.
    base::TPathAlias alias;
    alias.SetPath(dir.path());
    for (bool autoPlay : {false, true}) {
        ViewerOnForm f(false);
        f.viewer->SetAlias(&alias);
        f.viewer->StartSceneName = QStringLiteral("start.gmf");
        f.viewer->AutoPlay = autoPlay;
        // Called by hand after the properties are set, since this viewer was not loaded from a
        // form file.
        f.viewer->Loaded();
        EXPECT_EQ(f.viewer->Playing(), autoPlay);
        // The width tells which scene is open: 64 is the saved start scene, 640 the fixture's own.
        // Without AutoPlay the start scene must not even be opened.
        EXPECT_EQ(f.viewer->ViewWidth(), autoPlay ? 64 : 640);
    }
}

TEST(SceneViewer, LoadAndOpenFailWithoutAFile)
{
    ViewerOnForm f;
    EXPECT_FALSE(f.viewer->LoadFromFile(QStringLiteral("/nonexistent/none.gmf")));
    // No start scene name has been set, so there is nothing to open.
    EXPECT_FALSE(f.viewer->OpenFile());
    // A viewer without CreatePlayer. Queries must return neutral values, and Play and Resume must
    // simply return.
    TDGViewer bare;
    EXPECT_EQ(bare.Player(), nullptr);
    EXPECT_FALSE(bare.Playing());
    EXPECT_EQ(bare.ViewWidth(), 0);
    EXPECT_EQ(bare.SetAppDataEx(1, 2), 0);
    bare.Play();
    bare.Resume();
    EXPECT_EQ(bare.Snapshot(QStringLiteral("x")), QString());
}

TEST(SceneViewer, SnapshotNames)
{
    const QDateTime at(QDate(2027, 1, 2), QTime(3, 4, 5, 6));
    struct Case {
        const char* name;
        const char* file;
    };
    // Only the part after the last slash or backslash is kept, so a name cannot lead out of the
    // folder. Only the last extension is dropped ("evil.name.bmp" leaves "evil.name"), and an
    // empty name leaves just the time stamp. The milliseconds are padded to three digits: 6
    // becomes 006.
    const Case cases[] = {
        {"Shot", "/p/Shot20270102030405006.jpg"},
        {"lesson/page.png", "/p/page20270102030405006.jpg"},
        {"..\\..\\evil.name.bmp", "/p/evil.name20270102030405006.jpg"},
        {"../../../etc/x", "/p/x20270102030405006.jpg"},
        {"", "/p/20270102030405006.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapshotFileName(QStringLiteral("/p"), QString::fromLatin1(c.name), at), QLatin1StringView(c.file)) << c.name;
}

TEST(SceneViewer, SnapshotWritesAJpegIntoThePicturesFolder)
{
    QTemporaryDir home;
    // Both variables belong to the whole process, so they are saved here and put back at the end
    // for the tests that follow.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    // It could name a config folder outside the temporary home, whose settings might place the
    // Pictures folder elsewhere.
    qunsetenv("XDG_CONFIG_HOME");
    {
        // The inner scope destroys the viewer before the environment is restored.
        ViewerOnForm f;
        f.Play();
        f.Step();
        // A fixed clock makes the expected file name exact.
        f.viewer->SetSnapshotClock([] { return QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5, 6)); });
        const QString file = f.viewer->Snapshot(QStringLiteral("../Card.png"));
        EXPECT_EQ(file, home.path() + QStringLiteral("/Pictures/Card20270102030405006.jpg"));
        QImage written(file);
        EXPECT_EQ(written.size(), QSize(640, 400));
        EXPECT_EQ(QDir(home.path() + QStringLiteral("/Pictures")).entryList(QDir::Files).size(), 1)
            << "no temporary file is left";
    }
    qputenv("HOME", oldHome);
    // An unset variable also reads as empty, so it is left unset here and not recreated with an
    // empty value.
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(SceneViewer, KeyboardShiftMovesTheFocusedObjectAboveTheKeyboard)
{
    ViewerOnForm f;
    TDGScene& scene = f.viewer->Player()->MainScene();
    auto card = std::make_unique<TPictureStub>();
    TPictureStub* raw = card.get();
    raw->Fx = 100;
    raw->Fy = 300;
    raw->FWidth = 100;
    raw->FHeight = 60;
    // Called after the position and size fields are written directly, and before the scene takes
    // the object.
    raw->UpdateLocalRect();
    scene.AddObject(std::move(card));
    f.Play();
    struct Case {
        QRect keyboard;
        double shift;
    };
    // The shift is the keyboard's top minus the object's bottom, and never above 0: 340 - 360 =
    // -20, 250 - 360 = -110, while 380 lies below 360 and gives 0.
    const Case cases[] = {
        {QRect(0, 340, 640, 200), -20}, // covers the lower 20 of the object (300..360)
        {QRect(0, 250, 640, 200), -110},
        {QRect(0, 380, 640, 200), 0},   // below it
    };
    scene.SetFocusObject(raw);
    for (const Case& c : cases) {
        // The cases run without hiding the keyboard in between, so each shift must be worked out
        // from the object's own place and not added to the previous one.
        f.viewer->KeyboardShown(c.keyboard);
        EXPECT_DOUBLE_EQ(f.viewer->VKScroll().height(), c.shift) << c.keyboard.top();
    }
    // The last case left the shift at 0, so a covering keyboard is shown again; otherwise hiding
    // it would prove nothing.
    f.viewer->KeyboardShown(cases[0].keyboard);
    f.viewer->KeyboardHidden();
    EXPECT_EQ(f.viewer->VKScroll().height(), 0);
}

#ifdef LUMORA_TEST_SCENES
// The Greetings test scene in the viewer: the fade-in from white, then a click on the first
// card, which hands its Vietnamese meaning to the host and dims it. The scene's macros run
// through the recording host, standing in for the script language.
TEST(SceneViewer, GreetingsScenePlaysInTheViewer)
{
    const QString file = QStringLiteral(LUMORA_TEST_SCENES "/Greetings.gmf");
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    ViewerOnForm f(false);
    f.form.SetBounds(0, 0, 800, 600);
    f.viewer->SetBounds(0, 0, 800, 600);
    ASSERT_TRUE(f.viewer->LoadFromFile(file));
    TDGScene& scene = f.viewer->Player()->MainScene();
    ASSERT_NE(scene.SceneMacro(smOnInit), nullptr);
    // The handler is registered under the source text found in the file, so this comes after the
    // load, and before Play so that it is in place when the scene starts.
    f.host.On(scene.SceneMacro(smOnInit)->Source(), [](TDGScene& s, TDGObjBase*) {
        s.FadeIn(5, 0xFFFFFF);
        return RunResult::Completed;
    });
    QStringList said;
    f.viewer->OnStringEvent = [&said](TDGScene&, TDGObjBase*, int, const QString& text) { said << text; };
    TDGObjBase* hello = scene.GetObject(1);
    ASSERT_NE(hello, nullptr);
    ASSERT_NE(hello->Macro(ecClick), nullptr);
    // Does by hand what the card's click macro is expected to do: pass the sender's text to the
    // host, then set its opacity.
    f.host.On(hello->Macro(ecClick)->Source(), [](TDGScene& s, TDGObjBase* sender) {
        // The handler may be unset, and calling an empty one would fail.
        if (s.OnStringEvent)
            s.OnStringEvent(s, sender, 1, sender->FTextID);
        sender->SetValue(pcOpacity, 75, QString(), nullptr);
        return RunResult::Completed;
    });
    f.viewer->CheckResize();
    f.Play();
    QImage first, faded;
    for (int frame = 0; frame < 24; ++frame) {
        f.Step();
        // Saves frames 0, 6, 12, 18 and 23. The last assignment leaves frame 23 in the faded
        // image, which is compared with frame 0.
        if (frame % 6 == 0 || frame == 23) {
            const QImage shot = f.form.PaintToImage();
            lumora::test::SaveTestOutput(shot, QStringLiteral("scene_viewer_greetings_fade_%1").arg(frame, 2, 10, QLatin1Char('0')));
            if (frame == 0)
                first = shot;
            faded = shot;
        }
    }
    // The fade starts near white and ends on the scene.
    EXPECT_NE(first.pixel(400, 100), faded.pixel(400, 100));
    // The point (155, 375) must lie on the first card, since the checks below depend on its click
    // macro running.
    const QPointF card(45 + 110, 300 + 75);
    f.Press(card);
    f.Release(card);
    f.Step();
    f.Step();
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("scene_viewer_greetings_clicked"));
    EXPECT_EQ(said, QStringList{QStringLiteral("Xin chào")});
    // The opacity value set by the click handler ends up in this field.
    EXPECT_EQ(hello->FTrans, 75);
}
#endif // LUMORA_TEST_SCENES

} // namespace
