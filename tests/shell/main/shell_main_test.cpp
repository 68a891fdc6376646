/*
 * Drives the main window inside the test process, from the splash start through task switching,
 * side menu, layout and settings to the start screen and the references panel. Most tests build a
 * MainFixture, which sets the form up on the program data and can swap the module frames for
 * FakeFrame objects that record what the form tells them. Delays and animations are stepped by
 * hand: a test calls the tick handler or Advance, then runs the deferred deletes, so that a
 * replaced frame is gone before it is counted. Environment variables, the server host, the font
 * probe, AutoSpeakEnabled and the keyboard hooks belong to the whole process, so a test that
 * changes one has to put it back for those after it. Tests that need a dictionary table made by
 * the build skip when it is absent.
 */
#include "shell/main/main_form.h"
#include "shell/forms/settings_frame.h"
#include "services/download_manager.h"
#include "shell/main/splash.h"
#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/ev_dic_frm.h"
#include "dictionaries/module/reference_frm.h"
#include "dictionaries/module/show_pic_form.h"
#include "dictionaries/module/sub_dict_form.h"
#include "dictionaries/reference_views/chemical_frm.h"
#include "dictionaries/reference_views/irr_verbs_frm.h"
#include "dictionaries/reference_views/measures_frm.h"
#include "base/image/dib_object.h"
#include "database/list/table_list.h"
#include "dictionaries/lookup_views/ee_view.h"
#include "dictionaries/lookup_views/ve_view.h"
#include "dictionaries/word_notes/affix_view.h"
#include "dictionaries/word_notes/everyday_view.h"
#include "dictionaries/word_notes/thesaurus_view.h"
#include "dictionaries/word_notes/usage_view.h"
#include "editor/document_view.h"
#include "shell/main/start_frame.h"
#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/data_module.h"
#include "services/message_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/input/popup_manager.h"
#include "controls/fx_label.h"
#include "editor/document_view.h"
#include "controls/keyboard_service.h"
#include "controls/onscreen_keyboard.h"
#include "controls/df_checkbox.h"
#include "controls/keyboard_target.h"
#include "controls/list_control.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/core/messages.h"
#include "platform/ui/rectangle.h"
#include "platform/core/timer.h"

#include "../../dictionaries/sound_pack.h"
#include "services/sound_fixture.h"
#include "support/loopback_http.h"
#include "support/event_loop.h"
#include "support/test_output.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

using namespace lumora::shell;
using namespace lumora::services;
using namespace lumora::ui;

namespace {

// Builds the path from the current home folder at each call and creates nothing, so a test can use
// it to ask whether the program has made its folder yet.
QString lumoraFolder()
{
    return lumora::os::homeFolder() + QStringLiteral("/Lumora");
}

// A module frame whose answers a test sets and whose life it can watch.
class FakeFrame : public TLMChildFrm {
public:
    // alive points at the fixture's counter, raised here and lowered in the destructor, so a test
    // can tell a frame that was freed from one that is merely hidden.
    FakeFrame(TComponent* owner, int id, int* alive) : TLMChildFrm(owner), alive_(alive)
    {
        // The id goes into the title so that a test can see which kind of frame is up. The form
        // shows titles in capitals, which is why the switching test looks for "FAKE " and not
        // "Fake ".
        Title = QStringLiteral("Fake %1").arg(id);
        ++*alive_;
    }
    ~FakeFrame() override { --*alive_; }
    // Keeps the whole sequence of notices instead of the last value, so that a test can check
    // their order and number, for instance {false, true}.
    void ActiveChanged(bool onOff) override { active.push_back(onOff); }
    std::vector<bool> active;
    bool QueryClose() override
    {
        // Counted before the answer is given, so that a test can also show that the form did not
        // ask at all, as when the current task is chosen again.
        ++queried;
        return mayClose;
    }
    // The answer QueryClose gives. A test sets it to false to play a module that does not want to
    // be left.
    bool mayClose = true;
    int queried = 0;
    // Records the bounds and leaves needScrollHeight as it came. The form has to hand it in as
    // zero, and that is checked at every notice, not just in the keyboard test.
    bool KeyboardShown(const QRectF& vkBounds, float& needScrollHeight) override
    {
        keyboardShown.push_back(vkBounds);
        EXPECT_EQ(needScrollHeight, 0);
        return false;
    }
    void KeyboardHidden() override { ++keyboardHidden; }
    std::vector<QRectF> keyboardShown;
    int keyboardHidden = 0;

private:
    // Borrowed, not owned: one counter serves all the fake frames that a fixture makes.
    int* alive_;
};

// The least text control the keyboard's focus handler answers to.
class FakeTextControl : public TControl, public lumora::controls::IKeyboardInputTarget {
public:
    // Marked focusable so that the form can give it the focus. The other overrides return empty or
    // default answers and SendKey drops its input, since the test looks at the keyboard appearing
    // and not at typing.
    explicit FakeTextControl(TComponent* owner) : TControl(owner) { SetCanFocus(true); }
    QString TargetText() const override { return {}; }
    int TargetCaret() const override { return 0; }
    int TargetSelStart() const override { return 0; }
    int TargetSelLength() const override { return 0; }
    QString TargetFilterChars() const override { return {}; }
    int TargetMaxLength() const override { return 0; }
    lumora::controls::TVirtualKeyboardType TargetKeyboardType() const override { return {}; }
    lumora::controls::TReturnKeyType TargetReturnKeyType() const override { return {}; }
    bool TargetReadOnly() const override { return false; }
    void SendKey(std::uint16_t, QChar, TShiftState) override {}
};

// A main form set up on the shipped program data, with fake frames for every module.
struct MainFixture {
    // Declared before form, so it is built first and destroyed last, and the data object exists
    // for the whole life of the form.
    TLMDataObj dm;
    TLumMainFrm form;
    int alive = 0;
    // With fakes the module frames come from FrameFactory, without them the real modules open. The
    // factory has to be in place before Setup, because Setup already opens the start task.
    MainFixture(bool fakes = true)
    {
        if (fakes)
            form.FrameFactory = [this](int id, int) -> TLMChildFrm* {
                // The start screen stays the real one even among fakes, since tests read its
                // buttons, tips and arrangement.
                if (id == kTaskStart)
                    return new TLMStartFrm(&form);
                // A null answer plays a task that has no frame: the switch still counts, but the
                // content area stays empty. The history test relies on this for id 1.
                if (id == kTaskMovies || id == 1 || id == 11 || id == 13)
                    return nullptr;
                return new FakeFrame(&form, id, &alive);
            };
        // 1366 lies above 1320, the width from which the references panel docks, so a fixture
        // begins at a size where the panel has its place beside the content.
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
    }
    // A switch as the learner makes it: the choice, then the timer's tick.
    void switchTo(int id, bool record = true)
    {
        // ViewTask also puts the task being left into the history, while TaskSelected only asks
        // for the switch. Tests that do not look at the history can pass false.
        record ? form.ViewTask(id) : form.TaskSelected(id);
        // The timer runs only when the switch was accepted. After a refusal by QueryClose it is
        // off, and a tick given by hand would then carry out a switch that the form had turned
        // down.
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        // Replaced frames are freed through the event loop, so the pending deletions must run
        // before a test compares alive.
        lumora::test::RunDeferredDeletes();
    }
    // Drags the title with the left button from fromX to toX. The events follow one another at
    // once, so the gesture is always quick and only direction and length vary: 300 to 100 goes
    // back one task, while 300 to 260 and 100 to 300 do not.
    void swipeTitle(float fromX, float toX)
    {
        auto* title = form.lbTaskTitle;
        title->OnMouseDown(title, TMouseButton::Left, 0, fromX, 10);
        // One step at the midpoint, 200 for a drag from 300 to 100, so that the title sees a
        // movement on the way and not just a jump to the end.
        title->OnMouseMove(title, ssLeft, (fromX + toX) / 2, 10);
        title->OnMouseMove(title, ssLeft, toX, 10);
        title->OnMouseUp(title, TMouseButton::Left, 0, toX, 10);
        // Going back uses the same delayed switch as a menu choice. When the gesture was not taken
        // as a swipe, or the history is empty, there may be no tick to give.
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        lumora::test::RunDeferredDeletes();
    }
};

} // namespace

// Walks one complete start by hand: the timer handler is called directly instead of waiting 500
// ms, and the last lines release what the start created. The home folder must not hold a Lumora
// folder beforehand, or the test stops before the first tick.
TEST(Startup, SplashRunsTheStepsOnceAndHandsOverToTheShownMainForm)
{
    std::vector<QString> captions;
    TLumMainFrm* shown = nullptr;
    // Deliberately a bare pointer: the splash frees itself by deferred deletion once the main form
    // is up, so a smart pointer here would delete it a second time.
    auto* splash = new TLMSplashFrm();
    EXPECT_EQ(splash->ClientWidth(), 692);
    EXPECT_EQ(splash->ClientHeight(), 400);
    EXPECT_EQ(splash->Caption(), QStringLiteral("Lumora XT"));
    EXPECT_TRUE(splash->StartupTimer->Enabled());
    EXPECT_EQ(splash->StartupTimer->Interval(), 500);
    // Both hooks must be set before the tick, because the start-up steps run to their end inside
    // the first call of StartupTimerTimer.
    splash->OnCaption = [&](const QString& c) { captions.push_back(c); };
    splash->OnMainFormShown = [&](TLumMainFrm* f) { shown = f; };
    splash->Show();
    lumora::test::SaveTestOutput(splash->PaintToImage(), QStringLiteral("splash"));
    // A fresh home: nothing of ours exists before the first tick.
    ASSERT_FALSE(QFileInfo::exists(lumoraFolder()));

    splash->StartupTimerTimer(splash);
    splash->StartupTimerTimer(splash); // a second tick starts nothing
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, SplashMainForm());
    EXPECT_EQ(TForm::MainForm(), shown);
    EXPECT_TRUE(shown->IsShown());
    EXPECT_EQ(shown->WindowState(), TWindowState::Maximized);
    EXPECT_EQ(shown->CurrentTaskID(), kTaskStart);
    EXPECT_NE(shown->Starter(), nullptr);
    // The start screen is itself the current child frame. The cast brings both pointers to the
    // same type for the comparison.
    EXPECT_EQ(static_cast<TLMChildFrm*>(shown->Starter()), shown->ChildWin());
    EXPECT_TRUE(shown->Starter()->Visible());
    EXPECT_EQ(shown->lbTaskTitle->Text(), QStringLiteral("START"));
    // The comparison covers order and number as well as wording, so a step run again by the second
    // tick would show up as an extra caption.
    const std::vector<QString> expected = {
        QStringLiteral("Loading sound manager . . ."), QStringLiteral("Loading dictionary manager . . ."),
        QStringLiteral("Loading resources . . ."),     QStringLiteral("Creating menu . . ."),
        QStringLiteral("Creating the default dictionary . . ."), QStringLiteral("Loading startup . . ."),
        QStringLiteral("Loading . . ."),
    };
    EXPECT_EQ(captions, expected);

    EXPECT_TRUE(QFileInfo(lumoraFolder()).isDir());
    EXPECT_TRUE(QFileInfo(lumoraFolder() + QStringLiteral("/Data")).isDir());
    // Nothing changed a value, so no configuration file was written.
    EXPECT_FALSE(QFileInfo::exists(lumoraFolder() + QStringLiteral("/Data/LUMORAXT.ini")));
    // The shipped program data is whole: no warning is showing.
    EXPECT_TRUE(shown->MessageBox() == nullptr || !shown->MessageBox()->Visible());

    ASSERT_NE(SystemFontService(), nullptr);
    EXPECT_EQ(SystemFontService()->GetDefaultFontFamilyName(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(SystemFontService()->GetDefaultFontSize(), 12.0f);
    // The font service keeps the name that was asked for, whereas the application font carries the
    // family which that name maps to on this platform.
    EXPECT_EQ(QApplication::font().family(), lumora::os::mapFontFamily(QStringLiteral("Segoe UI")));

    // The splash released itself; the main form and the data module outlive it.
    lumora::test::RunDeferredDeletes();
    EXPECT_EQ(TForm::MainForm(), shown);
    // The window has to agree to close before the started objects are freed. Afterwards both
    // global accessors must be null, so that the next test can make its own data object and form.
    ASSERT_TRUE(shown->Close());
    FreeStartedForms();
    EXPECT_EQ(LMDataObj(), nullptr);
    EXPECT_EQ(LumMainFrm(), nullptr);
}

// A machine whose fonts cannot draw the program's letters is told so once the window
// stands, with the package to install; the program still starts.
TEST(Startup, FontsThatCannotDrawTheLettersAreToldWithThePackage)
{
    // Collects the families the probe is asked about, which later shows that the start itself made
    // a check and did not just reuse the direct call below.
    QStringList asked;
    // Takes the place of the real look at the machine's fonts for the whole process, so it has to
    // be removed again before the default answer is tested and before other tests run.
    SetFontCoverageProbe([&](const QString& family, const QString& sample) {
        asked << family;
        lumora::os::TFontCoverage found;
        found.family = lumora::os::mapFontFamily(family);
        found.resolvedFamily = QStringLiteral("Symbols Only");
        // Cuts two characters out of the program's own sample, beginning at Ă. That makes "Ăă" the
        // missing letters, and the message must quote exactly these.
        found.missing = sample.mid(sample.indexOf(u'Ă'), 2);
        return found;
    });
    const QString problem = DefaultFontProblem();
    // The message names the mapped family, here DejaVu Sans for Segoe UI, next to the family the
    // machine would use in its place, since the mapped one is what has to be installed.
    EXPECT_TRUE(problem.contains(QStringLiteral("phông \"DejaVu Sans\" (máy đang dùng \"Symbols Only\" thay thế)")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("\"Ăă\"")));
    EXPECT_TRUE(problem.contains(QStringLiteral("sudo apt-get install fonts-dejavu-core")));

    TLumMainFrm* shown = nullptr;
    auto* splash = new TLMSplashFrm();
    splash->OnMainFormShown = [&](TLumMainFrm* f) { shown = f; };
    splash->Show();
    splash->StartupTimerTimer(splash);
    ASSERT_NE(shown, nullptr);
    // The start asks by the name Segoe UI. The mapping happens inside the probe, as in the
    // function above.
    EXPECT_EQ(asked.last(), QStringLiteral("Segoe UI"));
    ASSERT_NE(shown->MessageBox(), nullptr);
    EXPECT_TRUE(shown->MessageBox()->Visible());
    // The warning is spread over two labels, so their texts are joined before the search and the
    // test does not depend on which one holds the package name.
    const QString text = shown->MessageBox()->lbMessage()->Text() + shown->MessageBox()->lbSubMessage()->Text();
    EXPECT_TRUE(text.contains(QStringLiteral("fonts-dejavu-core"))) << text.toStdString();
    EXPECT_EQ(shown->CurrentTaskID(), kTaskStart);
    lumora::test::SaveTestOutput(shown->PaintToImage(), QStringLiteral("main_form_font_warning"));
    lumora::test::RunDeferredDeletes();
    // An empty function brings the real probe back, so the next check is about the fonts of the
    // machine that runs the test.
    SetFontCoverageProbe({});
    // The machine's own fonts draw every letter: nothing to say.
    EXPECT_EQ(DefaultFontProblem(), QString());
    ASSERT_TRUE(shown->Close());
    FreeStartedForms();
}

// Points the program-data variable at a folder that holds one unreadable interface pack and
// nothing else, and expects a warning together with a usable window. The form and the data object
// live in an inner scope, so they are gone before the variable is set back.
TEST(Startup, DamagedInterfacePackAndMissingTipsShowTheMessageAndStart)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    {
        // The block ends the life of pack, which flushes and closes the file before the form opens
        // it.
        QFile pack(data.path() + QStringLiteral("/LMGUI.rsf"));
        ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
        pack.write("not an interface pack at all");
    }
    // The variable belongs to the process. Its old value is kept so that the tests that follow
    // find their program data again.
    const QByteArray before = qgetenv(lumora::os::kProgramDataVariable);
    qputenv(lumora::os::kProgramDataVariable, data.path().toLocal8Bit());
    {
        TLMDataObj dm;
        TLumMainFrm form;
        form.SetClientSize(1366, 768);
        // Set by the callback that Setup calls at its end. Being true straight after the call
        // shows that set-up ran through in spite of the damage.
        bool done = false;
        form.Setup(nullptr, [&](TObject*) { done = true; });
        EXPECT_TRUE(done);
        ASSERT_NE(form.MessageBox(), nullptr);
        EXPECT_TRUE(form.MessageBox()->Visible());
        const QString text = form.MessageBox()->lbMessage()->Text() + form.MessageBox()->lbSubMessage()->Text();
        EXPECT_TRUE(text.contains(QStringLiteral("LMGUI.rsf"))) << text.toStdString();
        EXPECT_EQ(form.CurrentTaskID(), kTaskStart);
        EXPECT_NE(form.Starter(), nullptr);
        // The window still draws.
        EXPECT_FALSE(form.PaintToImage().isNull());
    }
    qputenv(lumora::os::kProgramDataVariable, before);
}

// A program-data folder for one test: every entry of the shipped one linked in, but `name`
// as the test lays it out (or missing).
class DamagedProgramData {
public:
    // Links the other entries instead of copying them, so the folder is quick to make and the
    // named file alone differs. damage receives the complete original bytes and returns what to
    // write; an empty function leaves the file out.
    DamagedProgramData(const QString& name, const std::function<QByteArray(const QByteArray&)>& damage)
        : m_saved(qgetenv(lumora::os::kProgramDataVariable))
    {
        // Asks for the folder while the variable still has its old value. After the qputenv below
        // the same call would lead to the new folder itself.
        const QDir shipped(lumora::os::programDataFolder());
        for (const QString& entry : shipped.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != name) {
                EXPECT_TRUE(QFile::link(shipped.filePath(entry), m_dir.filePath(entry))) << entry.toStdString();
            }
        if (damage) {
            QFile original(shipped.filePath(name));
            EXPECT_TRUE(original.open(QIODevice::ReadOnly)) << name.toStdString();
            QFile out(m_dir.filePath(name));
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(damage(original.readAll()));
        }
        // Done last, when the folder is complete, because from here on whoever asks for the
        // program data is sent to it.
        qputenv(lumora::os::kProgramDataVariable, m_dir.path().toLocal8Bit());
    }
    // The body runs before the members are destroyed, so the variable no longer names the
    // temporary folder when that folder is removed.
    ~DamagedProgramData() { qputenv(lumora::os::kProgramDataVariable, m_saved); }

private:
    QTemporaryDir m_dir;
    // Filled in the initializer list, before the constructor's body changes the variable.
    QByteArray m_saved;
};

TEST(Startup, DamagedOrMissingDictionaryTablesAreNamedInTheWarning)
{
    namespace dict = lumora::dictionaries;
    // Keeps the first two thirds, for example 6000 bytes of 9000, so the table begins as it should
    // and breaks off later.
    const auto cutShort = [](const QByteArray& b) { return b.left(b.size() * 2 / 3); };
    // Puts one repeated letter in place of the content: 4096 of them for a larger file, while a
    // shorter one keeps its length.
    const auto junk = [](const QByteArray& b) { return QByteArray(b.size() > 4096 ? 4096 : b.size(), 'j'); };
    const auto empty = [](const QByteArray&) { return QByteArray(); };
    struct Case {
        const char* label;
        QString table;
        std::function<QByteArray(const QByteArray&)> damage; // none: the file is missing
    };
    // The table to damage is paired with the way to damage it. A null function is what makes
    // DamagedProgramData leave the file out altogether.
    const Case cases[] = {
        {"EVDic cut short", dict::kEVDicFileName, cutShort}, {"EVDic junk", dict::kEVDicFileName, junk},
        {"EVDic empty", dict::kEVDicFileName, empty},        {"EVDic missing", dict::kEVDicFileName, nullptr},
        {"EEDic cut short", dict::kEEDicFileName, cutShort},
    };
    for (const Case& c : cases) {
        // Declared ahead of the data object and the form, so it is destroyed after them and the
        // folder still stands while they shut down.
        DamagedProgramData data(c.table, c.damage);
        TLMDataObj dm;
        TLumMainFrm form;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
        ASSERT_NE(form.MessageBox(), nullptr) << c.label;
        EXPECT_TRUE(form.MessageBox()->Visible()) << c.label;
        const QString text = form.MessageBox()->lbMessage()->Text() + form.MessageBox()->lbSubMessage()->Text();
        // Searched for with its quotation marks, so that the name is not found merely as a part of
        // some longer name.
        EXPECT_TRUE(text.contains(u'"' + c.table + u'"')) << c.label << ": " << text.toStdString();
        // Only the damaged table is named, and the manager tells its views which one it is.
        const QString other = c.table == dict::kEVDicFileName ? dict::kEEDicFileName : dict::kEVDicFileName;
        EXPECT_FALSE(text.contains(other)) << c.label;
        const dict::TDictManager& manager = form.References()->Manager();
        // Chooses which of the manager's two problem texts must be filled; the other must be
        // empty, so that one bad table does not put the second dictionary out of use.
        const bool ev = c.table == dict::kEVDicFileName;
        EXPECT_FALSE((ev ? manager.EVDicProblem() : manager.EEDicProblem()).isEmpty()) << c.label;
        EXPECT_TRUE((ev ? manager.EEDicProblem() : manager.EVDicProblem()).isEmpty()) << c.label;
        // The program goes on to its start screen.
        EXPECT_EQ(form.CurrentTaskID(), kTaskStart) << c.label;
        // True for the first case alone: c is a reference into the array, and its address then
        // equals that of the array's first element. One picture is enough, as the cases differ
        // only in the text.
        if (&c == cases)
            lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("main_form_damaged_dictionary_1366x768"));
    }
}

// With no pack of the learner's own, pack 1 must be found in the program data, and pressing the
// speaker must use it without a download or a message.
TEST(WordSounds, AFreshInstallSpeaksFromThePackShippedWithTheProgram)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    f.form.FormResize();
    const dict::TDictManager& manager = f.form.References()->Manager();
    ASSERT_TRUE(manager.GetSoundAvailable(1));
    EXPECT_EQ(manager.PackFolder(1), lumora::os::programDataFolder() + QStringLiteral("/Data"));
    // The learner looks a word up and presses the speaker.
    f.form.SearchEDic(QStringLiteral("school"), 0, false, false, true);
    auto* view = dynamic_cast<dict::TLMEVDicFrm*>(f.form.References()->View(dict::rkEVDic));
    ASSERT_NE(view, nullptr);
    // Needed for the comparison below to mean something: after the click LastWordSpoken has to be
    // exactly this positive number.
    ASSERT_GT(view->SoundPos(), 0);
    view->cmdSound()->Click();
    EXPECT_EQ(manager.LastWordSpoken(), view->SoundPos());
    EXPECT_FALSE(manager.SoundDownloading());
    EXPECT_TRUE(f.form.MessageBox() == nullptr || !f.form.MessageBox()->Visible());
}

// The content server of the set-up notes: the host comes from the configuration file, the
// internet check reaches it on the loopback, and both kinds of download go through it.
TEST(ContentServer, TheConfiguredHostServesAWordSoundAndASoundPack)
{
    namespace dict = lumora::dictionaries;
    using lumora::services::testing::makeWav;
    using lumora::services::testing::tone;
    // Two separate roots: one plays the learner's home, the other is the folder the loopback
    // server hands out. A file that turns up under home can therefore only have come through a
    // download.
    QTemporaryDir home, server;
    ASSERT_TRUE(home.isValid() && server.isValid());
    const QString base = server.path() + QStringLiteral("/QRTApps/LumoraXT/DicSounds/");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("130")));
    std::vector<std::int16_t> samples;
    tone(samples, 8000, 0.05, 8000);
    // The same bytes serve as the single word sound and as the one entry of the pack, so one
    // generated sound covers both ways of downloading.
    const QByteArray wav = makeWav(8000, 1, samples);
    {
        // SpeakWord(130000) below must ask for this very path: folder 130, then the number padded
        // to eight digits.
        QFile sound(base + QStringLiteral("130/00130000.mp3"));
        ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
        sound.write(wav);
    }
    ASSERT_TRUE(lumora::test::WriteSoundPack(base + QStringLiteral("EDS02.oda"), {wav}));
    lumora::test::TStaticHttpServer http(server.path());
    ASSERT_NE(http.Port(), 0);
    // The port is known only when the server is running, so the host setting is put together from
    // it afterwards and written to the configuration file below.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(http.Port());

    // The learner's folder and the host setting go back whatever the outcome.
    struct TRestore {
        // Read when the object is made, which is why restore has to stand before HOME is changed.
        // Its destructor also runs when an ASSERT leaves the test early.
        QByteArray home = qgetenv("HOME");
        ~TRestore()
        {
            SetServerHost(QString());
            qputenv("HOME", home);
        }
    } restore;
    qputenv("HOME", home.path().toLocal8Bit());
    const QString data = home.path() + QStringLiteral("/Lumora/Data");
    // The folder and the setting must both be there before the form is built, because the host is
    // read from this file during start-up.
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(WriteConfigString(data + QStringLiteral("/LUMORAXT.ini"), QStringLiteral("ServerHost"), host));
    {
        // Ends the form's life before restore and the temporary folders go, so that it can still
        // reach its files while it shuts down.
        MainFixture f(false);
        // Reports 2 to the power of 40 bytes as free, so that the download does not depend on how
        // full the disk of the test machine is.
        f.dm.FreeSpace = [](const QString&) { return std::int64_t(1) << 40; };
        f.form.FormResize();
        EXPECT_EQ(ServerHost(), host);
        const dict::TDictManager& manager = f.form.References()->Manager();

        // A sound beyond the packs comes from the server, one word at a time.
        f.form.References()->Manager().SpeakWord(130000, false, true);
        // The answer comes through the event loop, so the loop has to turn until the word's number
        // is reported; reading it straight after the call would be too early.
        ASSERT_TRUE(lumora::test::SpinUntil([&] { return manager.LastWordSpoken() == 130000; }));
        EXPECT_TRUE(f.form.MessageBox() == nullptr || !f.form.MessageBox()->Visible());

        // The settings screen downloads a pack into the learner's Data folder; the dictionary
        // speaks from it at once.
        f.form.cmdSettings->Click();
        TSettingsFrm* settings = f.form.Settings();
        ASSERT_NE(settings, nullptr);
        settings->ShowPart(1);
        // Pack 2 must be absent at first, otherwise its presence later would say nothing about the
        // download.
        ASSERT_FALSE(manager.GetSoundAvailable(2));
        settings->cmdDownload(2)->Click();
        // Two waits are needed, because the time before the download and the time after it look
        // alike: the downloader has to appear first, and only then may its disappearance count as
        // the end.
        ASSERT_TRUE(lumora::test::SpinUntil([&] { return settings->Downloader()->Visible(); }));
        ASSERT_TRUE(lumora::test::SpinUntil(
            [&] { return !settings->Downloader()->Visible() && settings->cmdDownload(1)->Enabled(); }));
        EXPECT_TRUE(settings->Downloader()->Success());
        EXPECT_TRUE(QFileInfo(data + QStringLiteral("/EDS02.oda")).isFile());
        EXPECT_TRUE(manager.GetSoundAvailable(2));
        EXPECT_EQ(QDir(manager.PackFolder(2)).absolutePath(), QDir(data).absolutePath());
        // No waiting here, unlike with the server: 25001 is served by the pack just downloaded, so
        // the number is already set when the call returns and no download is under way.
        f.form.References()->Manager().SpeakWord(25001, true, true);
        EXPECT_EQ(manager.LastWordSpoken(), 25001);
        EXPECT_FALSE(manager.SoundDownloading());
        lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_pack_downloaded_1366x768"));
    }
}

// Visits sixteen ids and then walks all the way back. Two ids without a frame, 17 and 1, stand
// before the last two, so the test also covers entering an empty content area and leaving it for a
// framed task.
TEST(TaskSwitching, EveryTaskIdOpensItsFrameAndTheHistoryGoesBack)
{
    MainFixture f;
    // Kept until the end, to show that the start screen was hidden all the while and comes back as
    // the same object.
    TLMStartFrm* start = f.form.Starter();
    ASSERT_NE(start, nullptr);
    struct Case {
        int id;
        bool frame;
    };
    const Case cases[] = {{2, true},  {3, true},  {4, true},  {5, true},  {6, true},  {8, true},
                          {9, true},  {10, true}, {12, true}, {14, true}, {15, true}, {16, true},
                          {17, false}, {1, false}, {7, true},  {7000, true}};
    std::vector<int> visited;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Taken before the switch, because a task without a frame must leave the title of the
        // previous one standing.
        const QString before = f.form.lbTaskTitle->Text();
        f.switchTo(c.id);
        EXPECT_EQ(f.form.CurrentTaskID(), c.id);
        EXPECT_FALSE(start->Visible());
        if (c.frame) {
            ASSERT_NE(f.form.ChildWin(), nullptr);
            EXPECT_EQ(f.form.ChildWin()->Parent(), f.form.layoutContent);
            EXPECT_TRUE(f.form.lbTaskTitle->Text().startsWith(QStringLiteral("FAKE ")));
            EXPECT_EQ(f.alive, 1); // the frame before it was freed
        } else {
            // No frame: the content stays empty and the previous title stays.
            EXPECT_EQ(f.alive, 0);
            EXPECT_EQ(f.form.lbTaskTitle->Text(), before);
        }
        visited.push_back(c.id);
    }
    // The start task never enters the history; every later task does, in order.
    std::vector<std::int32_t> expected(visited.begin(), visited.end() - 1);
    // The history holds the tasks that were left: sixteen visits make fifteen entries, beginning
    // with 2 and ending with 7, while 7000 is still the current task and not among them.
    EXPECT_EQ(f.form.History(), expected);

    // Back through the history by fast right-to-left swipes on the title.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
        // Each swipe takes the last entry off and does not add the task it leaves; otherwise the
        // history could not be empty after the loop.
        f.swipeTitle(300, 100);
        EXPECT_EQ(f.form.CurrentTaskID(), *it);
    }
    EXPECT_TRUE(f.form.History().empty());
    f.swipeTitle(300, 100); // nothing left to go back to
    EXPECT_EQ(f.form.CurrentTaskID(), 2);

    // The title picture goes to the start screen, which is shown again, not made anew.
    f.form.picCaptionClick(nullptr);
    // The click only asks for the switch. The tick carries it out, and the deletes after it free
    // the last fake frame.
    f.form.WaitingTimer(nullptr);
    lumora::test::RunDeferredDeletes();
    EXPECT_EQ(f.form.CurrentTaskID(), kTaskStart);
    EXPECT_EQ(f.form.Starter(), start);
    EXPECT_TRUE(start->Visible());
    // The start screen is not a FakeFrame, so zero means that no module frame is left over.
    EXPECT_EQ(f.alive, 0);
}

// Two switches leave task 2 in the history, so a gesture wrongly taken for a swipe would show as a
// change from 3 to 2. The last swipe proves that going back was possible all along.
TEST(TaskSwitching, SlowOrLeftToRightSwipesDoNotGoBack)
{
    MainFixture f;
    f.switchTo(2);
    f.switchTo(3);
    f.swipeTitle(100, 300); // left to right
    EXPECT_EQ(f.form.CurrentTaskID(), 3);
    f.swipeTitle(300, 260); // too short to be a swipe
    EXPECT_EQ(f.form.CurrentTaskID(), 3);
    f.swipeTitle(300, 100);
    EXPECT_EQ(f.form.CurrentTaskID(), 2);
}

// A frame that refuses must stop both ways of leaving it, the switch and the closing of the
// window, and must be usable again afterwards.
TEST(TaskSwitching, QueryCloseRefusesTheSwitchAndTheWindowClose)
{
    MainFixture f;
    f.switchTo(2);
    auto* frame = dynamic_cast<FakeFrame*>(f.form.ChildWin());
    ASSERT_NE(frame, nullptr);
    frame->mayClose = false;
    // Disabled on purpose, so that the check after the refused switch can tell whether the form
    // enabled the frame again.
    frame->SetEnabled(false);
    f.switchTo(3);
    EXPECT_EQ(f.form.CurrentTaskID(), 2);
    EXPECT_EQ(f.form.ChildWin(), frame);
    EXPECT_TRUE(frame->Enabled());
    // The refusal must leave the delay timer off as well, or the switch would still take place at
    // the next tick.
    EXPECT_FALSE(f.form.Waiting()->Enabled());
    EXPECT_FALSE(f.form.CloseQuery());
    // The same task only enables the frame again; it does not ask it.
    const int asked = frame->queried;
    frame->SetEnabled(false);
    f.form.TaskSelected(2);
    EXPECT_TRUE(frame->Enabled());
    EXPECT_EQ(frame->queried, asked);
    frame->mayClose = true;
    // The window's own closing asks the same frame, so changing the frame's answer is enough to
    // let the window go.
    EXPECT_TRUE(f.form.CloseQuery());
}

TEST(TaskSwitching, ActivationDimsTheTitleAndTellsTheFrame)
{
    MainFixture f;
    f.switchTo(2);
    auto* frame = dynamic_cast<FakeFrame*>(f.form.ChildWin());
    ASSERT_NE(frame, nullptr);
    // Goes out and back in, so that both opacities are seen and the frame must have received one
    // notice for each change, in that order.
    f.form.ApplicationActiveChanged(false);
    EXPECT_FALSE(f.form.Active());
    EXPECT_FLOAT_EQ(f.form.lbTaskTitle->Opacity(), 0.3f);
    EXPECT_FLOAT_EQ(f.form.picCaption->Opacity(), 0.3f);
    f.form.ApplicationActiveChanged(true);
    EXPECT_FLOAT_EQ(f.form.lbTaskTitle->Opacity(), 1.0f);
    EXPECT_EQ(frame->active, (std::vector<bool>{false, true}));
}

TEST(TaskSwitching, FirstSwitchWaits100MsLaterOnes30AndAFrameMaySwitchFromItsOwnHandler)
{
    MainFixture f;
    EXPECT_EQ(f.form.Waiting()->Interval(), 100);
    // Asking only shows the loading label and starts the delay. The content is filled in
    // WaitingTimer, which also shortens the interval from 100 to 30 ms for the switches after the
    // first.
    f.form.TaskSelected(2);
    EXPECT_TRUE(f.form.Waiting()->Enabled());
    EXPECT_TRUE(f.form.lbLoading->Visible());
    f.form.WaitingTimer(nullptr);
    EXPECT_FALSE(f.form.lbLoading->Visible());
    EXPECT_EQ(f.form.Waiting()->Interval(), 30);

    // A frame asks for another task from its own click handler: it is hidden at once and
    // freed only when the event loop runs again.
    TLMChildFrm* frame = f.form.ChildWin();
    // The frame is still inside its own click handler when the form lets go of it. Deleting it at
    // once would destroy the object underneath its running call, so alive must still be 1 when the
    // handler returns.
    frame->OnClick = [&](TObject*) { f.form.TaskSelected(3); };
    frame->OnClick(frame);
    EXPECT_EQ(f.alive, 1);
    EXPECT_FALSE(frame->Visible());
    lumora::test::RunDeferredDeletes();
    // Zero and not one: the old frame is gone, and the one for task 3 is made only at the next
    // timer tick, which this test does not give.
    EXPECT_EQ(f.alive, 0);
}

TEST(TaskSwitching, TasksWithoutAModuleOpenNothing)
{
    MainFixture f(false);
    // Every task of this version has its module (the *_task_test.cpp files open each one).
    // Listening with no course installed, and the movies, open nothing in its place.
    f.switchTo(kTaskCrossword, false);
    // A real frame comes first, so that the null checks below show the content being emptied and
    // not merely never filled.
    ASSERT_NE(f.form.ChildWin(), nullptr);
    for (int id : {7, 7001, 17}) {
        f.switchTo(id, false);
        EXPECT_EQ(f.form.ChildWin(), nullptr);
        EXPECT_EQ(f.form.CurrentTaskID(), id);
    }
    int abouts = 0;
    // About is answered by a callback and is not a task of its own: the counter rises by one, and
    // the current id stays at 17, the last task switched to.
    f.form.OnShowAbout = [&] { ++abouts; };
    f.form.TaskSelected(kTaskAbout);
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(f.form.CurrentTaskID(), 17);
}

TEST(TaskMenu, ListsEveryTaskUnderItsHeaderAndChoosingRecordsHistory)
{
    MainFixture f;
    const auto& menu = f.form.TaskMenu();
    ASSERT_EQ(menu.size(), 24u); // 9 headers, start, 13 tasks, the listening placeholder
    int headers = 0;
    for (const TTaskMenuItem& m : menu) {
        if (m.Header) {
            ++headers;
            EXPECT_FALSE(m.Enabled);
            EXPECT_EQ(m.Icon, 0);
        }
    }
    EXPECT_EQ(headers, 9);
    EXPECT_EQ(menu[0].Caption, QStringLiteral("~BStart~b"));
    EXPECT_EQ(menu[0].Icon, 16);
    EXPECT_EQ(menu[7].Caption, QStringLiteral("(no Listenings installed)"));
    // The placeholder carries data 7 but is disabled. It also stands at index 7, and the end of
    // the test tries to choose it there and must be turned down.
    EXPECT_FALSE(menu[7].Enabled);
    EXPECT_EQ(menu[7].Data, 7);
    EXPECT_EQ(menu.back().Data, kTaskMovies);

    // Item heights: at least 36; a header keeps what it measured.
    EXPECT_EQ(TLumMainFrm::MeasureMenuItem(menu[2], 20), 36);
    // A height above the minimum is taken over without its fraction: 40.4 gives 40, while the 20
    // before it was raised to 36.
    EXPECT_EQ(TLumMainFrm::MeasureMenuItem(menu[2], 40.4f), 40);
    EXPECT_EQ(TLumMainFrm::MeasureMenuItem(menu[1], 20), 20);

    // A choice: vocabulary, then grammar, from the menu.
    auto choose = [&](int data) {
        f.form.ShowMenu();
        EXPECT_TRUE(f.form.MenuShown());
        // Looks the row up by its task id and not by position, so the calls below read as task
        // numbers. Headers are passed over in case one carries the same number.
        for (int i = 0; i < int(menu.size()); ++i)
            if (!menu[std::size_t(i)].Header && menu[std::size_t(i)].Data == data) {
                f.form.ChooseMenuItem(i);
                break;
            }
        EXPECT_FALSE(f.form.MenuShown());
        // Choosing closes the menu and starts the delay. The tick and the deletions complete the
        // switch before the next choice.
        f.form.WaitingTimer(nullptr);
        lumora::test::RunDeferredDeletes();
    };
    choose(2);
    choose(3);
    EXPECT_EQ(f.form.CurrentTaskID(), 3);
    // Two choices make one entry: leaving the start screen adds nothing, leaving task 2 for task 3
    // adds 2.
    EXPECT_EQ(f.form.History(), std::vector<std::int32_t>{2});
    // Choosing the current task still records it.
    choose(3);
    EXPECT_EQ(f.form.History(), (std::vector<std::int32_t>{2, 3}));
    // A low window scrolls the menu so its last entry can be reached, and no further.
    f.form.ShowMenu();
    // A point over the open menu; the form decides by this position which control gets the wheel.
    const QPointF wheelAt(100, 300);
    // Sixty notches are far more than the list needs, so it runs into its end. The checks then
    // hold the bottom of the last row between the list's height less 20 and that height plus 1.
    for (int i = 0; i < 60; ++i)
        f.form.HandleMouseWheel(0, -120, wheelAt);
    lumora::controls::TQRTListControl* list = f.form.toolList;
    ASSERT_EQ(list->Count(), int(menu.size()));
    const QRectF last = list->GetItemRect(list->Count() - 1);
    EXPECT_LE(last.bottom(), list->Height() + 1);
    EXPECT_GT(last.bottom(), list->Height() - 20);
    for (int i = 0; i < 60; ++i)
        f.form.HandleMouseWheel(0, 120, wheelAt);
    // The same at the other end: after the notches back, the first row must begin at or just below
    // the top edge, no more than 10 down.
    const float firstTop = float(list->GetItemRect(0).top());
    EXPECT_GE(firstTop, 0);
    EXPECT_LT(firstTop, 10);
    f.form.HideMenu();
    // The disabled placeholder and the headers cannot be chosen.
    f.form.ShowMenu();
    f.form.ChooseMenuItem(7);
    f.form.ChooseMenuItem(1);
    // The menu still being open is the sign that both choices were ignored, since an accepted
    // choice closes it.
    EXPECT_TRUE(f.form.MenuShown());
    f.form.HideMenu();
    EXPECT_EQ(f.form.CurrentTaskID(), 3);
}

TEST(TaskMenu, TheListShowsTheEntriesAndATapOpensItsTask)
{
    MainFixture f;
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    f.form.ShowMenu();
    lumora::controls::TQRTListControl* list = f.form.toolList;
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(list->Width(), TLumMainFrm::kMenuWidth);
    const auto& menu = f.form.TaskMenu();
    ASSERT_EQ(list->Count(), int(menu.size()));
    // Row and menu entry share one index, so a list that left out or added a row would open the
    // wrong task when tapped.
    for (int i = 0; i < list->Count(); ++i) {
        SCOPED_TRACE(i);
        const lumora::controls::TQRTListItem* p = list->GetListItem(i);
        const TTaskMenuItem& m = menu[std::size_t(i)];
        EXPECT_EQ(p->Content, m.Caption);
        EXPECT_EQ(p->Data, m.Data);
        EXPECT_EQ(p->Number, m.Icon);
        EXPECT_EQ(p->Enabled, m.Enabled);
        // Measured heights: items at least 36 (and the row's 4 more), headers their text.
        if (m.Header) {
            EXPECT_EQ(p->Indent, 0);
            EXPECT_EQ(p->TextColor, list->Model().NumberColor());
            EXPECT_LT(p->Height, 40);
        } else {
            // The indent of 50 is the column that holds the icon. The icon test measures against
            // the same 50, so the two numbers must change together.
            EXPECT_EQ(p->Indent, 50);
            EXPECT_GE(p->Height, 40);
        }
    }
    // A tap on a header changes nothing; a tap on "Vocabulary Study" opens it.
    auto tap = [&](int index) {
        // A tap is a press and a release in the middle of the row, read from GetItemRect at that
        // moment so that the list's scroll position is allowed for.
        const QRectF r = list->GetItemRect(index);
        list->MouseDown(TMouseButton::Left, 0, float(r.center().x()), float(r.center().y()));
        list->MouseUp(TMouseButton::Left, 0, float(r.center().x()), float(r.center().y()));
    };
    // Index 4 is a header and index 5 the first entry beneath it. The menu staying open after the
    // first tap shows that the tap was ignored.
    tap(4);
    EXPECT_TRUE(f.form.MenuShown());
    tap(5);
    EXPECT_FALSE(f.form.MenuShown());
    EXPECT_FALSE(list->Visible());
    f.form.WaitingTimer(nullptr);
    lumora::test::RunDeferredDeletes();
    EXPECT_EQ(f.form.CurrentTaskID(), kTaskVocabulary);
    // Opening again starts with nothing selected.
    f.form.ShowMenu();
    EXPECT_EQ(list->ItemIndex(), -1);
    f.form.HideMenu();
}

// Every entry of the open menu has the rows its caption takes at the drawer's width, so
// nothing is cut off: long captions wrap onto a second line inside their row.
TEST(TaskMenu, EveryCaptionFitsItsRow)
{
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.ShowMenu();
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_menu_rows_1366x768"));
    auto& model = f.form.toolList->Model();
    // Guards against a list that is empty or only partly filled, with which the loop would pass
    // after checking little or nothing.
    ASSERT_GT(model.Count(), 20);
    for (int i = 0; i < model.Count(); ++i) {
        const lumora::controls::TQRTListItem* p = model.GetListItem(i);
        SCOPED_TRACE(p->Content.toStdString());
        // The caption has the row's width less its indent to wrap in. The 16 is just a starting
        // height, because dtoCalculate asks for the measured height of the text.
        QRectF r(p->Indent, 0, model.ItemWidth() - p->Indent, 16);
        const float drawn = model.DibCanvas().DrawFormatText(
            r, p->Content, {lumora::base::dtoLeft, lumora::base::dtoWordBreak, lumora::base::dtoCalculate});
        // Checked in two steps: the wrapped text must fit the height the row has noted for its
        // text, and that height must fit the row itself.
        EXPECT_LE(drawn, float(p->TextHeight));
        EXPECT_LE(p->TextHeight, p->Height);
    }
}

// The shipped pack gives every task of the menu its icon left of the caption, and the caption
// bar its title pictures in place of the stand-in words.
TEST(TaskMenu, EveryTaskRowShowsItsIcon)
{
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    f.form.ShowMenu();

    const lumora::base::TDEXImage* icons = f.form.dexToolIcons;
    ASSERT_FALSE(icons->IsEmpty());
    EXPECT_EQ(icons->Count(), 17);
    // Icon numbers count from 1, with 0 for a row that has none, so the highest number may equal
    // the count but not go past it.
    for (const TTaskMenuItem& m : f.form.TaskMenu())
        EXPECT_LE(m.Icon, icons->Count());
    lumora::controls::TQRTListControl* list = f.form.toolList;
    const auto& model = list->Model();
    const int iconWidth = icons->Width();
    // Icon and margin together must fit into the 50 units of indent, or the icon would begin
    // outside the row.
    EXPECT_LE(iconWidth, 50 - model.IconMargin);
    // Every task row in view has a drawn icon column: far from one flat fill.
    std::set<int> seen;
    // Examines the rows visible in one painted window and notes them in seen. Rows that are cut
    // off are passed over, so the pictures before and after scrolling must together cover every
    // task row.
    auto checkRowsInView = [&](const QImage& image) {
        for (int i = 0; i < list->Count(); ++i) {
            const lumora::controls::TQRTListItem* p = list->GetListItem(i);
            if (p->Number <= 0)
                continue;
            SCOPED_TRACE(p->Content.toStdString());
            const QRectF row = list->GetItemRect(i);
            // The icon's left edge is worked back from the caption: left of the row plus the
            // indent, less the margin, less the icon's width.
            const QRectF cell(row.left() + p->Indent - model.IconMargin - iconWidth, row.top(), iconWidth,
                              row.height());
            const QRect area = list->AbsoluteMatrix().mapRect(cell).toAlignedRect().intersected(image.rect());
            // The height test finds rows cut by the edge of the picture, the other one rows
            // scrolled partly above the list, where the pixels would belong to whatever lies
            // there.
            if (area.height() < row.height() || area.top() < list->AbsoluteRect().top())
                continue;
            // The corner of the cell is taken for the background colour. More than an eighth of
            // the cell has to differ from it, so a 40 x 40 cell would need over 200 such pixels.
            const QRgb background = image.pixel(area.left(), area.top());
            int differing = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    differing += image.pixel(x, y) != background;
            EXPECT_GT(differing, area.width() * area.height() / 8);
            seen.insert(i);
        }
    };
    const QImage image = f.form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("main_form_menu_icons_1366x768"));
    checkRowsInView(image);
    // The rest of the menu, scrolled to its end.
    for (int i = 0; i < 60; ++i)
        f.form.HandleMouseWheel(0, -120, QPointF(100, 300));
    const QImage end = f.form.PaintToImage();
    lumora::test::SaveTestOutput(end, QStringLiteral("main_form_menu_icons_end_1366x768"));
    checkRowsInView(end);
    int tasks = 0;
    // Adds one for each row with an icon number, the same condition by which checkRowsInView picks
    // its rows, so that the two totals can be compared.
    for (int i = 0; i < list->Count(); ++i)
        tasks += list->GetListItem(i)->Number > 0;
    EXPECT_EQ(int(seen.size()), tasks);

    for (lumora::base::TDexPicture* picture : {f.form.picCaption, f.form.picDicTitle}) {
        ASSERT_NE(picture->Picture(), nullptr);
        EXPECT_FALSE(picture->Picture()->IsEmpty());
        for (lumora::ui::TControl* c : picture->Controls())
            EXPECT_FALSE(c->Visible());
    }
}

TEST(TaskMenu, TitlePictureClickOnTheStartScreenDoesNothing)
{
    MainFixture f;
    // The start task is already the current one, so the click must not start a delay.
    f.form.picCaptionClick(nullptr);
    EXPECT_FALSE(f.form.Waiting()->Enabled());
    f.form.TaskSelected(2);
    f.form.picCaptionClick(nullptr); // while the switch is under way
    // The click falls between the request and the timer's tick. Task 2 is already the current id
    // at that time, and the click must not replace it with the start task.
    EXPECT_EQ(f.form.CurrentTaskID(), 2);
}

TEST(Layout, ReferencesPanelDocksFromWidth1320)
{
    MainFixture f;
    struct Case {
        float width;
        bool hiding;
        float panelX;
        float panelWidth;
        float contentWidth;
        bool showRef;
    };
    // The cases sit on both sides of each limit. Docked, the panel begins at the window's width
    // less its own, 1320 - 258 = 1062, and the content gets those 1062. Below 1320, or when
    // hidden, it stands just beyond the right edge and the content keeps the full width. From 1501
    // on the panel is 300 wide, so it begins at 1201.
    const Case cases[] = {
        {1000, false, 1000, 258, 1000, true}, {1319, false, 1319, 258, 1319, true},
        {1320, false, 1062, 258, 1062, false}, {1400, false, 1142, 258, 1142, false},
        {1500, false, 1242, 258, 1242, false}, {1501, false, 1201, 300, 1201, false},
        {1600, false, 1300, 300, 1300, false}, {1600, true, 1600, 300, 1600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Set ahead of the resize, so that the layout made by FormResize reflects this case's flag
        // as well as its width.
        f.form.ShowReferences(!c.hiding);
        f.form.SetClientSize(c.width, 768);
        f.form.FormResize();
        EXPECT_EQ(f.form.panRef->Position().x(), c.panelX);
        EXPECT_EQ(f.form.panRef->Width(), c.panelWidth);
        EXPECT_EQ(f.form.layoutContent->Width(), c.contentWidth);
        EXPECT_EQ(f.form.cmdShowRef->Visible(), c.showRef);
        // The two buttons exclude each other: the toggle shows where the panel is out of view,
        // full screen where it is docked.
        EXPECT_EQ(f.form.cmdFullscreen->Visible(), !c.showRef);
        EXPECT_EQ(f.form.ChildWin()->Width(), c.contentWidth);
        // Depends on the width alone, so it stays true in the last case, where the panel could
        // dock but is hidden.
        EXPECT_EQ(f.form.CanShowReference(), c.width >= 1320);
    }
    // Undoes the last case, which left the panel hidden; the narrow steps below begin with it
    // wanted.
    f.form.ShowReferences(true);

    // Too small a window is raised to 800 x 600.
    f.form.SetClientSize(700, 500);
    f.form.FormResize();
    EXPECT_EQ(f.form.ClientWidth(), 800);
    EXPECT_EQ(f.form.ClientHeight(), 600);

    // Narrow: the panel slides in over the content and out again.
    f.form.cmdShowRefClick(nullptr);
    // Takes the slide to its end in one call, so that the final position can be read without
    // waiting for the animation.
    f.form.aniRef->Advance(1);
    EXPECT_EQ(f.form.panRef->Position().x(), 800 - 258);
    EXPECT_TRUE(f.form.panReferences->Visible());
    f.form.cmdShowRefClick(nullptr);
    f.form.aniRef->Advance(1);
    EXPECT_EQ(f.form.panRef->Position().x(), 800);
    // Sliding the panel out of a narrow window is not the same as hiding it: the flag must still
    // be false, so that the panel can dock when the window is widened again.
    EXPECT_FALSE(f.form.RefHiding());
}

TEST(Settings, TheSettingsButtonOpensTheFrameOverTheReferencesAndBackReturns)
{
    MainFixture f;
    // The settings frame does not exist until the first opening. From then on the same object is
    // used again, as the second opening shows.
    EXPECT_EQ(f.form.Settings(), nullptr);
    EXPECT_FALSE(f.form.ltSettings->Visible());
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    ASSERT_TRUE(f.form.panReferences->Visible());
    f.form.cmdSettings->Click();
    TSettingsFrm* settings = f.form.Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Parent(), f.form.ltSettings);
    EXPECT_TRUE(f.form.ltSettings->Visible());
    EXPECT_FALSE(f.form.panReferences->Visible());
    // The panel's layout keeps the tab away while the settings are open.
    f.form.FormResize();
    EXPECT_FALSE(f.form.panReferences->Visible());
    settings->cmdBack()->Click();
    EXPECT_FALSE(f.form.ltSettings->Visible());
    EXPECT_TRUE(f.form.panReferences->Visible());
    // A second opening reuses the frame.
    f.form.cmdSettings->Click();
    EXPECT_EQ(f.form.Settings(), settings);
    settings->cmdBack()->Click();

    // Narrow window, panel out of view: ShowSettings slides it in and opens the page asked.
    f.form.SetClientSize(1000, 768);
    f.form.FormResize();
    // Makes sure of the starting point: at 1000 the panel stands beyond the right edge, so
    // ShowSettings has to slide it in by itself.
    ASSERT_GE(f.form.panRef->Position().x(), f.form.layoutMain->Width());
    f.form.ShowSettings(1);
    f.form.aniRef->Advance(1);
    EXPECT_EQ(f.form.panRef->Position().x(), 1000 - 258);
    EXPECT_TRUE(f.form.ltSettings->Visible());
    EXPECT_FALSE(f.form.panReferences->Visible());
    // The pointer from the first opening is still valid, because closing the settings hides the
    // frame and does not delete it.
    EXPECT_EQ(settings->ActivePart(), 1);
    // Sliding it out and in again does not bring the tab over the open settings.
    f.form.cmdShowRefClick(nullptr);
    f.form.aniRef->Advance(1);
    f.form.cmdShowRefClick(nullptr);
    f.form.aniRef->Advance(1);
    EXPECT_FALSE(f.form.panReferences->Visible());
}

TEST(Settings, KeyboardSwitchesReachTheKeyboardService)
{
    MainFixture f;
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    f.form.ShowSettings(0);
    TSettingsFrm* settings = f.form.Settings();
    ASSERT_NE(settings, nullptr);
    // Auto speak: the start read it from the configuration; the frame shows and changes it.
    EXPECT_FALSE(AutoSpeakEnabled);
    EXPECT_FALSE(settings->swAutoSpeak()->IsChecked());
    // Each switch is clicked twice: once to see the value go on, once more so that the
    // process-wide setting is off again for the tests that follow.
    settings->swAutoSpeak()->Click();
    EXPECT_TRUE(AutoSpeakEnabled);
    settings->swAutoSpeak()->Click();
    EXPECT_FALSE(AutoSpeakEnabled);
    // The flag outlives the forms of earlier tests, so it is brought to a known value before the
    // click that must turn it on.
    lumora::controls::SetAlwaysShowVirtualKeyboard(false);
    settings->swShowKeyboard()->Click();
    EXPECT_TRUE(lumora::controls::AlwaysShowVirtualKeyboard());
    settings->swShowKeyboard()->Click();
    EXPECT_FALSE(lumora::controls::AlwaysShowVirtualKeyboard());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_settings_1366x768"));
}

TEST(Settings, AutoSpeakChosenInTheSettingsIsReadAtTheNextStart)
{
    {
        // The end of this scope stands for closing the program. What the next form knows must have
        // been stored by then.
        MainFixture f;
        f.form.ShowSettings(0);
        ASSERT_NE(f.form.Settings(), nullptr);
        f.form.Settings()->swAutoSpeak()->SetIsChecked(true);
        EXPECT_TRUE(AutoSpeakEnabled);
    }
    // Cleared by hand, so that the true found after the second start can only have come from the
    // stored configuration.
    AutoSpeakEnabled = false;
    {
        MainFixture f;
        EXPECT_TRUE(AutoSpeakEnabled);
        f.form.ShowSettings(0);
        EXPECT_TRUE(f.form.Settings()->swAutoSpeak()->IsChecked());
        // Switched off through the frame and not just in the variable, so that the stored value is
        // off as well and later tests start from the default.
        f.form.Settings()->swAutoSpeak()->SetIsChecked(false);
    }
    AutoSpeakEnabled = false;
}

TEST(Keyboard, StartInstallsTheHandlerAndKeyboardNoticesReachFrameAndPopups)
{
    // Turned on before the form exists, so that finding it off afterwards shows that the form's
    // set-up did it.
    lumora::controls::EnableVietKeys(true);
    MainFixture f;
    EXPECT_FALSE(lumora::controls::VietKeysEnabled());
    // The pop-up manager is shared by the whole process, so set-up has to point it at a layer of
    // this form.
    EXPECT_EQ(lumora::base::PopupManager().Parent(), f.form.scaleLayout);
    f.switchTo(kTaskVocabulary);
    auto* frame = dynamic_cast<FakeFrame*>(f.form.ChildWin());
    ASSERT_NE(frame, nullptr);

    std::vector<std::pair<bool, QRect>> messages;
    auto& bus = TMessageManager::DefaultManager();
    // The handler writes into a local vector by reference, so the subscription must be cancelled
    // before the test returns, which is what the last line is for.
    const TSubscriptionId id = bus.SubscribeToMessage<lumora::base::TQRTKeyboardMessage>(
        [&](TObject*, const lumora::base::TQRTKeyboardMessage& m) { messages.push_back({m.Showing, m.VKBounds}); });
    const QRect keys(0, 500, 1366, 268);
    f.form.OnVirtualKeyboardShown(nullptr, true, keys);
    f.form.OnVirtualKeyboardHidden(nullptr, false, keys);
    // One shown and one hidden notice go in, and each must arrive once at the frame and once on
    // the bus. The frame gets the bounds as QRectF, the message keeps the QRect.
    ASSERT_EQ(frame->keyboardShown.size(), 1u);
    EXPECT_EQ(frame->keyboardShown[0], QRectF(keys));
    EXPECT_EQ(frame->keyboardHidden, 1);
    EXPECT_EQ(messages, (std::vector<std::pair<bool, QRect>>{{true, keys}, {false, keys}}));

    // The installed focus handler: a text control taking the focus brings the keyboard,
    // whose notice comes back through the form to the frame.
    lumora::controls::SetAlwaysShowVirtualKeyboard(true);
    // Registered as the main form for this part only. It is cleared again at the end, before the
    // fixture destroys the form.
    TForm::SetMainForm(&f.form);
    auto* edit = new FakeTextControl(frame);
    edit->SetParent(frame);
    edit->SetBounds(20, 40, 300, 36);
    f.form.SetFocused(edit);
    EXPECT_TRUE(lumora::controls::VirtualKeyboardVisible());
    // At least one notice more than the one sent by hand above. How many the keyboard sends while
    // it slides in is left open, and the same goes for the three messages.
    EXPECT_GE(frame->keyboardShown.size(), 2u);
    EXPECT_GE(messages.size(), 3u);
    f.form.SetFocused(nullptr);
    // Stops the slide, so that no animation is still running when the form goes. The pointer is
    // tested because there need not be a keyboard control.
    if (auto* kb = lumora::controls::VirtualKeyboardControl()) {
        kb->HideKeyboard();
        kb->SlideAnimation()->Stop();
    }
    lumora::controls::SetAlwaysShowVirtualKeyboard(false);
    TForm::SetMainForm(nullptr);
    // An empty function takes out the focus handler that set-up installed; otherwise it would go
    // on reacting to focus changes in later tests.
    TForm::SetFocusChangedHandler({});
    bus.Unsubscribe(id);
}

TEST(StartScreen, ButtonsOpenTheirModulesAndTheArrangementFollowsTheShape)
{
    MainFixture f;
    TLMStartFrm* start = f.form.Starter();
    ASSERT_EQ(start->TaskButtons().size(), 12u);
    for (const auto& b : start->TaskButtons()) {
        SCOPED_TRACE(b.TaskID);
        // Every button is pressed from the start screen, so the test returns there first. In the
        // first round it is already the current task and the timer stays off, hence the condition.
        f.form.TaskSelected(kTaskStart);
        if (f.form.Waiting()->Enabled())
            f.form.WaitingTimer(nullptr);
        lumora::test::RunDeferredDeletes();
        b.Button->OnClick(b.Button);
        f.form.WaitingTimer(nullptr);
        EXPECT_EQ(f.form.CurrentTaskID(), b.TaskID);
    }
    // Sizes the frame directly, without going through the form, to reach both arrangements: 0 for
    // the wide shape and 1 for the tall one.
    start->SetSize(1108, 728);
    EXPECT_EQ(start->ArrangeOrient(), 0);
    EXPECT_EQ(start->panInstructions->Width(), 250);
    EXPECT_EQ(start->panInstructions->Height(), 608);
    EXPECT_EQ(start->panGrammar->Position().x(), 274);
    start->SetSize(768, 1000);
    EXPECT_EQ(start->ArrangeOrient(), 1);
    EXPECT_EQ(start->FListenings->ArrangeOrient, 1);
    EXPECT_EQ(start->panListenings->Width(), 700);
    // Worked out from the tall arrangement's numbers: 34 + 700 - 240 = 494, where 700 is the width
    // checked in the line above.
    EXPECT_EQ(start->panGrammar->Position().x(), 34 + 700 - 240);
    // The wide board is wider than the frame: the wheel scrolls it sideways, within its ends.
    start->SetSize(1108, 728);
    bool handled = false;
    // Thirty notches are more than enough to run the board to its end, where its right edge meets
    // the container's. The board is the wider of the two, so its position there is negative.
    for (int i = 0; i < 30; ++i)
        start->panBackground->OnMouseWheel(start->panBackground, 0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(start->Board->Position().x(), start->Container->Width() - start->Board->Width());
    EXPECT_EQ(start->Board->Position().y(), 0);
    for (int i = 0; i < 30; ++i)
        start->panBackground->OnMouseWheel(start->panBackground, 0, 120, handled);
    EXPECT_EQ(start->Board->Position().x(), 0);
    // No course installed and offline: the box says so.
    EXPECT_FALSE(start->FListenings->lbLisServerError->Text().isEmpty());
}

TEST(StartScreen, TheInstructionsAreADocumentInAView)
{
    MainFixture f;
    TLMStartFrm* start = f.form.Starter();
    lumora::editor::TDocumentView* doc = start->docInstructions;
    ASSERT_NE(doc, nullptr);
    // The build's document from content/documents/start_instructions.txt.
    EXPECT_TRUE(doc->GetText(0, 40).startsWith(QStringLiteral("Chào mừng bạn đến với Lumora!")));
    EXPECT_GT(doc->TextLength(), 500u);
    EXPECT_TRUE(doc->GetText(0, std::int64_t(doc->TextLength())).contains(QStringLiteral("Vocabulary Study")));
    EXPECT_FLOAT_EQ(doc->Opacity(), 0.8f);
    // A longer text than the panel shows: the view scrolls it, with its own scroll bar.
    start->SetSize(1108, 728);
    // The text must be longer than the view is high, or the wheel step below would have nothing to
    // scroll.
    EXPECT_GT(doc->MaxVScroll(), 0);
    bool handled = false;
    doc->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    // One notch moves the text by 16 units from the top.
    EXPECT_EQ(doc->Viewport().y(), 16);
}

TEST(StartScreen, QuickTipsShowOnceAfterElevenTicks)
{
    MainFixture f;
    TLMStartFrm* start = f.form.Starter();
    EXPECT_TRUE(start->timeQuickTips->Enabled());
    for (int i = 0; i < 10; ++i)
        start->QuickTipsTick();
    EXPECT_FALSE(start->QuickTips->Visible());
    start->QuickTipsTick();
    EXPECT_TRUE(start->QuickTips->Visible());
    EXPECT_TRUE(start->HasShowedQuickTips());
    EXPECT_FALSE(start->timeQuickTips->Enabled());
    EXPECT_FALSE(start->lbTips->Text().isEmpty());
    // Showing a tip is the first change of a value: now the configuration file is written.
    EXPECT_TRUE(QFileInfo::exists(f.dm.ConfigFilename));
    // The fallback of -1 keeps a missing entry from being taken for a tip number.
    EXPECT_EQ(ReadConfigInt(f.dm.ConfigFilename, QStringLiteral("RecentTip"), -1), f.dm.RecentTip());
    start->HideQuickTips();
    EXPECT_FALSE(start->QuickTips->Visible());
    EXPECT_TRUE(start->cmdQuickTips->Visible());
    // Shown once a run: coming back to the start screen does not start the count again.
    start->Reshow(false);
    start->Reshow(true);
    // The timer must stay off even though the screen was hidden and shown again, because the tip
    // has already been shown in this run.
    EXPECT_FALSE(start->timeQuickTips->Enabled());
}

// The shipped pack gives every module button its icon beside the caption, the about button
// its picture, the board its tile and three panels their decorations.
TEST(StartScreen, ButtonsAndPanelsShowTheirPictures)
{
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    TLMStartFrm* start = f.form.Starter();
    for (const auto& b : start->TaskButtons()) {
        SCOPED_TRACE(b.TaskID);
        ASSERT_NE(b.Button->Image(), nullptr);
        EXPECT_FALSE(b.Button->Image()->IsEmpty());
        EXPECT_EQ(b.Button->GlyphWidth(), 40);
        EXPECT_FALSE(b.Button->Text().isEmpty());
    }
    ASSERT_NE(start->cmdAbout->Image(), nullptr);
    EXPECT_EQ(start->cmdAbout->GlyphWidth(), 64);
    EXPECT_TRUE(start->cmdAbout->Text().isEmpty());
    EXPECT_FALSE(start->BackgroundTile().isNull());
    for (const QImage* deco : {&start->DecoVoc(), &start->DecoRead(), &start->DecoQA()})
        EXPECT_EQ(deco->size(), QSize(480, 240));
    EXPECT_FALSE(start->picWrite->Bitmap().isNull());
    const QImage image = f.form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("start_screen_pictures_1366x768"));
    // The far end of the board: writing, test and tools panels.
    bool handled = false;
    for (int i = 0; i < 30; ++i)
        start->panBackground->OnMouseWheel(start->panBackground, 0, -120, handled);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("start_screen_pictures_end_1366x768"));
    // The icon is drawn: the first button's face is not one flat fill left of its caption.
    const QImage face = start->TaskButtons()[0].Button->StateImage(0);
    ASSERT_FALSE(face.isNull());
    // A point 4 in from the top right corner gives the plain colour of the face. The left quarter,
    // where the icon sits, is then searched for pixels of another colour.
    const QRgb fill = face.pixel(face.width() - 4, 4);
    int differing = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width() / 4; ++x)
            differing += face.pixel(x, y) != fill;
    EXPECT_GT(differing, 100);
}

// At 1366 x 768 and on a tall screen every module button's description shows its whole text
// inside its panel, above the next button.
TEST(StartScreen, DescriptionsShowTheirWholeText)
{
    MainFixture f(false);
    // A wide and a tall shape, because the start screen arranges its panels differently for each
    // and the descriptions get different room.
    for (const QSize size : {QSize(1366, 768), QSize(768, 1366)}) {
        SCOPED_TRACE(size.width());
        f.form.SetClientSize(size.width(), size.height());
        f.form.FormResize();
        lumora::test::SaveTestOutput(f.form.PaintToImage(),
                                     QStringLiteral("start_screen_%1x%2").arg(size.width()).arg(size.height()));
        TLMStartFrm* start = f.form.Starter();
        const auto& buttons = start->TaskButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& b = buttons[i];
            SCOPED_TRACE(b.Description->Text().toStdString());
            // The text's measured height must not exceed the label's, or its last lines would be
            // cut off.
            EXPECT_LE(float(b.Description->GetTextSize().height()), b.Description->Height());
            EXPECT_GE(b.Description->Position().y(), b.Button->Position().y() + b.Button->Height());
            EXPECT_LE(b.Description->Position().y() + b.Description->Height(), b.Button->Parent()->Height());
            // A description can only run into the next button when both stand on the same panel.
            // The last button of a panel has none below it, and the check against the panel's
            // height covers that case.
            if (i + 1 < buttons.size() && buttons[i + 1].Button->Parent() == b.Button->Parent()) {
                EXPECT_LE(b.Description->Position().y() + b.Description->Height(), buttons[i + 1].Button->Position().y());
            }
        }
    }
}

// Every tip fits its panel at 1366 x 768: the text is measured, not guessed, the title keeps
// its own line above the body, and the panel stands inside the start screen.
TEST(StartScreen, QuickTipsFitTheirPanelWithTheTitleOnItsOwnLine)
{
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    TLMStartFrm* start = f.form.Starter();
    start->ShowQuickTips();
    // Finishes the opening animation, so that the rectangles compared below are the final ones.
    start->aniShowTip->Advance(1);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_quick_tips_1366x768"));
    QStringList seen;
    // Steps through the tips until one comes round again. The 40 only ends the loop in case none
    // ever repeats.
    for (int i = 0; i < 40 && !seen.contains(start->lbTips->Text()); ++i) {
        const QString shown = start->lbTips->Text();
        seen << shown;
        QString tip = shown;
        // With the carriage returns gone, the title is simply the part before the first line feed.
        tip.remove(u'\r');
        SCOPED_TRACE(tip.toStdString());
        ASSERT_TRUE(tip.contains(u'\n'));
        const float height = float(start->lbTips->GetTextSize().height());
        EXPECT_LE(height, start->lbTips->Height());
        // The title alone is one line; the whole tip takes at least one line more.
        lumora::controls::TFxLabel title(nullptr);
        // Font, wrapping and width are copied from the tip's own label, because measured heights
        // can be compared only when they agree in all three.
        title.SetFont(start->lbTips->Font());
        title.SetWordWrap(true);
        title.SetWidth(start->lbTips->Width());
        title.SetText(tip.section(u'\n', 0, 0));
        const float titleHeight = float(title.GetTextSize().height());
        title.SetText(tip.section(u'\n', 1));
        // Title and body measured separately must not come to more than the whole, with one unit
        // allowed for rounding. If the title shared a line with the body, the whole would be about
        // a line shorter.
        EXPECT_GE(height, titleHeight + float(title.GetTextSize().height()) - 1);
        const QRectF label = start->lbTips->AbsoluteRect();
        const QRectF panel = start->panTip->AbsoluteRect();
        // The text keeps 40 units clear at the top of the panel and 44 at the bottom. Absolute
        // rectangles are used because label and panel have positions in different parents.
        EXPECT_GE(label.top(), panel.top() + 40);
        EXPECT_LE(label.bottom(), panel.bottom() - 44);
        EXPECT_TRUE(start->AbsoluteRect().contains(panel));
        start->cmdTipNext->OnClick(start->cmdTipNext);
    }
    // Fewer than three would mean that the loop met a repeat almost at once, for instance because
    // the next button did nothing.
    EXPECT_GE(seen.size(), 3);
}

TEST(Screenshot, MainFormWithTheStartScreen)
{
    MainFixture f(false);
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        f.form.SetClientSize(size.width(), size.height());
        f.form.FormResize();
        // False at both sizes, as 1366 and 1920 are above the docking width; the condition follows
        // the same limit as the layout test.
        EXPECT_EQ(f.form.cmdShowRef->Visible(), size.width() < 1320);
        const QImage image = f.form.PaintToImage();
        ASSERT_EQ(image.size(), size);
        // The caption bar's colour shows at its left end.
        EXPECT_EQ(QColor(image.pixel(2, 38)).rgb(), QColor::fromRgba(0xFF195B80).rgb());
        lumora::test::SaveTestOutput(image, QStringLiteral("main_form_start_%1x%2").arg(size.width()).arg(size.height()));
    }
    // The side menu open over the start screen, and a module's stand-in.
    f.form.SetClientSize(1366, 768);
    f.form.ShowMenu();
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_menu_1366x768"));
    // 3 is a row of the menu here and not a task id. The check after the tick ties that row to
    // kTaskGrammar.
    f.form.ChooseMenuItem(3);
    f.form.WaitingTimer(nullptr);
    EXPECT_EQ(f.form.CurrentTaskID(), kTaskGrammar);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_unavailable_1366x768"));
}

TEST(Screenshot, MainFormWithTheReferencesPanelShowingRun)
{
    MainFixture f(false);
    ASSERT_NE(f.form.References(), nullptr);
    // The panel starts on the English-Vietnamese view.
    EXPECT_EQ(f.form.References()->CurrentRef(), lumora::dictionaries::rkEVDic);
    auto* ev = dynamic_cast<lumora::dictionaries::TLMEVDicFrm*>(f.form.References()->View(0));
    ASSERT_NE(ev, nullptr);
    // The table is made by the build and may be absent. The panel and its first view have been
    // checked by then, and only the look-up is skipped.
    if (!f.form.References()->Manager().EVDic()->Active())
        GTEST_SKIP() << "the build has not made the English-Vietnamese table";
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    // A module's look-up of an inflected form brings the panel up on the head word.
    f.form.SearchEDic(QStringLiteral("running"), 0, false, false, true);
    f.form.aniRef->Advance(1);
    EXPECT_TRUE(f.form.panReferences->Visible());
    // "running" has no entry of its own to show: the look-up goes back to the root, and the view
    // reports the head word it actually displays.
    EXPECT_EQ(ev->EWordDisplaying(), QStringLiteral("run"));
    EXPECT_TRUE(ev->docEDic()->GetText(0, ev->docEDic()->GetTextLength()).contains(QStringLiteral("chạy")));
    const QImage image = f.form.PaintToImage();
    ASSERT_EQ(image.size(), QSize(1366, 768));
    lumora::test::SaveTestOutput(image, QStringLiteral("main_form_references_run_1366x768"));
}

TEST(ReferencesPanel, EveryButtonShowsItsView)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    dict::TLMReferenceFrm* panel = f.form.References();
    ASSERT_NE(panel, nullptr);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    // ShowReference counts the pages from 1, while View and CurrentRef use the kind itself,
    // counting from 0. Hence the + 1 in each of these calls.
    panel->ShowReference(dict::rkEEDic + 1);
    // The cast fails both when the page has not been made and when it is of another kind, so one
    // check covers the two.
    EXPECT_NE(dynamic_cast<dict::TLMEEDicFrm*>(panel->View(dict::rkEEDic)), nullptr);
    ASSERT_NE(panel->LookupView(dict::rkEEDic), nullptr);
    if (panel->Manager().EEDic()->Active()) {
        EXPECT_TRUE(panel->LookupView(dict::rkEEDic)->LookUp(QStringLiteral("house"), 0));
        EXPECT_EQ(panel->LookupView(dict::rkEEDic)->HeadWord(), QStringLiteral("house"));
    }
    panel->ShowReference(dict::rkVEDic + 1);
    EXPECT_NE(dynamic_cast<dict::TLMVEDicFrm*>(panel->View(dict::rkVEDic)), nullptr);
    panel->ShowReference(dict::rkThesaurus + 1);
    EXPECT_NE(dynamic_cast<dict::TLMThesaurusFrm*>(panel->View(dict::rkThesaurus)), nullptr);
    panel->ShowReference(dict::rkUsages + 1);
    EXPECT_NE(dynamic_cast<dict::TLMUsageFrm*>(panel->View(dict::rkUsages)), nullptr);
    panel->ShowReference(dict::rkPrefixes + 1);
    EXPECT_NE(dynamic_cast<dict::TLMPrefixFrm*>(panel->View(dict::rkPrefixes)), nullptr);
    panel->ShowReference(dict::rkSuffixes + 1);
    EXPECT_NE(dynamic_cast<dict::TLMSuffixFrm*>(panel->View(dict::rkSuffixes)), nullptr);
    panel->ShowReference(dict::rkEveryday + 1);
    EXPECT_NE(dynamic_cast<dict::TLMEverydayFrm*>(panel->View(dict::rkEveryday)), nullptr);
    EXPECT_EQ(panel->CurrentRef(), dict::rkEveryday);
    // Only the chosen page shows.
    EXPECT_FALSE(panel->View(dict::rkThesaurus)->Visible());
    EXPECT_TRUE(panel->View(dict::rkEveryday)->Visible());
}

TEST(ReferencesPanel, TheCaptionTabLeavesTheButtonsAtTheRightEndFree)
{
    MainFixture f(false);
    // Docked (1366): the full-screen button; slid in over the content (1280): the toggle and
    // the second full-screen button.
    for (const int width : {1366, 1280}) {
        SCOPED_TRACE(width);
        f.form.SetClientSize(width, 768);
        f.form.FormResize();
        // At 1280 the panel is not docked and has to be slid in before its tab can be measured. At
        // 1366 the toggle is hidden and nothing needs doing.
        if (f.form.cmdShowRef->Visible()) {
            f.form.cmdShowRefClick(nullptr);
            f.form.aniRef->Advance(1);
        }
        ASSERT_TRUE(f.form.panReferences->Visible());
        const float tabRight = f.form.panReferences->Position().x() + f.form.panReferences->Width();
        // The casts give the buttons one common type, without which the list could not hold them
        // together. Only the buttons visible at this width are compared.
        for (TControl* button : {static_cast<TControl*>(f.form.cmdShowRef), static_cast<TControl*>(f.form.cmdFullscreen),
                                 static_cast<TControl*>(f.form.cmdFullscreen2)})
            if (button->Visible()) {
                EXPECT_LE(tabRight, button->Position().x());
            }
        // The tab's own buttons stay inside it, right of its title.
        EXPECT_GE(f.form.cmdTables->Position().x(), f.form.picDicTitle->Position().x() + f.form.picDicTitle->Width());
        // The position of a tab button counts from the tab's own left edge, so it is compared with
        // the tab's width and not with its right edge in the window.
        EXPECT_LE(f.form.cmdSettings->Position().x() + f.form.cmdSettings->Width(), f.form.panReferences->Width());
        lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_caption_tab_%1x768").arg(width));
    }
    // The toggle still slides the panel out.
    f.form.cmdShowRefClick(nullptr);
    f.form.aniRef->Advance(1);
    // The loop's last width is still in force, so out of view means exactly 1280.
    EXPECT_EQ(f.form.panRef->Position().x(), 1280);
}

TEST(ReferencesPanel, TheTablesButtonOpensTheMenuAndEachTable)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    f.form.cmdTables->OnClick(f.form.cmdTables);
    EXPECT_EQ(f.form.MessageBox(), nullptr); // no stand-in message
    ASSERT_TRUE(f.form.ltPopups->Visible());
    ASSERT_TRUE(f.form.menuTables->Visible());
    ASSERT_EQ(f.form.menuTables->Count(), 3);
    EXPECT_EQ(f.form.menuTables->GetItem(0), QStringLiteral("Irregular Verbs"));
    // The menu hangs under the button, right edges level.
    const QPointF button = f.form.cmdTables->LocalToAbsolute(QPointF(0, 0));
    // Left edge plus width must agree for menu and button, so the menu may be wider than the
    // button as long as it grows to the left.
    EXPECT_FLOAT_EQ(f.form.menuTables->Position().x() + f.form.menuTables->Width(), button.x() + f.form.cmdTables->Width());
    EXPECT_FLOAT_EQ(f.form.menuTables->Position().y(), button.y() + f.form.cmdTables->Height());
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_tables_menu_1366x768"));

    const QString names[3] = {QStringLiteral("verbs"), QStringLiteral("measures"), QStringLiteral("elements")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The menu is opened afresh in each round, because choosing a table closes it.
        f.form.cmdTables->OnClick(f.form.cmdTables);
        f.form.ShowTable(i);
        EXPECT_FALSE(f.form.menuTables->Visible());
        ASSERT_TRUE(f.form.ltPopups->Visible());
        // A frame may not have been made before its table is first shown, so the others can still
        // be null in the early rounds; the inner loop passes over those.
        TControl* frames[3] = {f.form.IrrVerbs(), f.form.Measures(), f.form.Chemicals()};
        ASSERT_NE(frames[i], nullptr);
        for (int j = 0; j < 3; ++j)
            if (frames[j]) {
                EXPECT_EQ(frames[j]->Visible(), i == j);
            }
        const QPointF at = frames[i]->LocalToAbsolute(QPointF(0, 0));
        // The verbs table ends at the window's right edge, the other two at the left edge of the
        // references panel, so that the panel stays in view beside them.
        const float right = i == 0 ? 1366 : float(f.form.panRef->LocalToAbsolute(QPointF(0, 0)).x());
        EXPECT_FLOAT_EQ(at.x() + frames[i]->Width(), right);
        lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_table_%1_1366x768").arg(names[i]));
    }
    // The built-in tables fill the three views.
    EXPECT_GT(f.form.IrrVerbs()->VerbList()->Count(), 0);
    EXPECT_GT(f.form.Measures()->List()->Count(), 0);
    EXPECT_GT(f.form.Chemicals()->List()->Count(), 0);
    // A click outside closes them.
    f.form.ltPopups->OnClick(f.form.ltPopups);
    EXPECT_FALSE(f.form.ltPopups->Visible());
}

// Each row of the tables menu shows its own picture in the icon column left of its caption.
TEST(ReferencesPanel, TheTablesMenuRowsShowTheirIcons)
{
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    f.form.cmdTables->OnClick(f.form.cmdTables);
    const lumora::base::TDEXImage* icons = f.form.dexTables;
    ASSERT_FALSE(icons->IsEmpty());
    ASSERT_EQ(icons->Count(), 3);
    lumora::controls::TQRTListControl* menu = f.form.menuTables;
    const auto& model = menu->Model();
    const int iconWidth = icons->Width();
    ASSERT_GT(iconWidth, 0);
    const QImage image = f.form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("main_form_tables_menu_icons_1366x768"));

    QList<QImage> cells;
    for (int i = 0; i < menu->Count(); ++i) {
        SCOPED_TRACE(menu->GetItem(i).toStdString());
        const lumora::controls::TQRTListItem* item = menu->GetListItem(i);
        const QRectF row = menu->GetItemRect(i);
        // The whole icon lies left of the caption, inside the row.
        const float left = row.left() + item->Indent - model.IconMargin - iconWidth;
        ASSERT_GE(left, row.left());
        ASSERT_LE(icons->Height(), row.height());
        const QRectF local(left, row.top(), iconWidth, row.height());
        const QRect cell = menu->AbsoluteMatrix().mapRect(local).toAlignedRect();
        // Copying an area that reaches beyond the picture would fill the rest with blank pixels
        // and falsify the count, so the cell has to lie wholly inside.
        ASSERT_TRUE(image.rect().contains(cell));
        const QImage part = image.copy(cell);
        // The cell's corner gives the ground colour, and the same eighth of the area as in the
        // side menu's icon test has to differ from it.
        const QRgb ground = part.pixel(0, 0);
        int differing = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                differing += part.pixel(x, y) != ground;
        EXPECT_GT(differing, part.width() * part.height() / 8);
        // Kept for the comparison after the loop, where QImage compares the pixels. An icon drawn
        // three times over would pass the count above but fail there.
        cells.append(part);
    }
    // Three tables, three different pictures.
    ASSERT_EQ(cells.size(), 3);
    EXPECT_NE(cells[0], cells[1]);
    EXPECT_NE(cells[1], cells[2]);
    EXPECT_NE(cells[0], cells[2]);
}

TEST(ReferencesPanel, AWordPictureOpensThePictureForm)
{
    MainFixture f(false);
    lumora::base::TDibObject picture;
    picture.SetSize(100, 80);
    f.form.ShowIllustration(0, &picture, QStringLiteral("apple"), 12);
    EXPECT_EQ(f.form.MessageBox(), nullptr);
    ASSERT_NE(f.form.ShowPic(), nullptr);
    EXPECT_TRUE(f.form.ShowPic()->IsShown());
    EXPECT_TRUE(f.form.ShowPic()->SoundButton()->Visible());
    EXPECT_EQ(f.form.ShowPic()->Width(), 150);
    lumora::test::SaveTestOutput(f.form.ShowPic()->PaintToImage(), QStringLiteral("main_form_word_picture"));
    // A message over the window hides it.
    f.form.ShowMessage(QStringLiteral("x"));
    EXPECT_FALSE(f.form.ShowPic()->IsShown());
}

TEST(ReferencesPanel, TheMiniDictionaryOpensBesideThePanel)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    auto* ev = dynamic_cast<dict::TLMEVDicFrm*>(f.form.References()->View(0));
    ASSERT_NE(ev, nullptr);
    // The main form supplies this callback. Were it empty, the view would not be connected to the
    // mini dictionary, and calling it would throw.
    ASSERT_TRUE(ev->OnSubLookUp);
    // An idiom tapped in the entry opens the pop-up.
    ev->OnSubLookUp(QStringLiteral("house"));
    dict::TSubDictFrm* pop = f.form.DictManager()->SubDict();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->Visible());
    EXPECT_EQ(pop->Parent(), f.form.layoutMain);
    // The pop-up's right edge touches the panel's left edge, and the line below puts its middle at
    // half the panel's height.
    EXPECT_FLOAT_EQ(pop->Position().x() + pop->Width(), f.form.panRef->Position().x());
    EXPECT_FLOAT_EQ(pop->Position().y() + pop->Height() / 2, f.form.panRef->Height() / 2);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_mini_dictionary_1366x768"));
    // Dragged away, it stays where the learner put it for the next word; a resize closes it.
    pop->SetPosition(100, 100);
    // The second word is looked up with the pop-up already open, so the form must not put it back
    // to its first place.
    ev->OnSubLookUp(QStringLiteral("run"));
    EXPECT_EQ(pop->Position(), QPointF(100, 100));
    f.form.SetClientSize(1400, 768);
    f.form.FormResize();
    EXPECT_FALSE(pop->Visible());
}

TEST(ReferencesPanel, TheTypingPauseAfterALookUpDoesNotMoveTheWordList)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    auto* ev = dynamic_cast<dict::TLMEVDicFrm*>(f.form.References()->View(0));
    ASSERT_NE(ev, nullptr);
    if (!f.form.References()->Manager().EVDic()->Active())
        GTEST_SKIP() << "the build has not made the English-Vietnamese table";
    // Typed, then Enter at once: the entry of the root shows and stays highlighted after the
    // pause that the typing started runs out.
    ev->edEVWord()->SetText(QStringLiteral("happier"));
    // Setting the text starts the edit's typing pause, and Go comes before it has run out. What is
    // left of the pause must not search again for "happier" and move the list off "happy".
    ev->cmdEDicGoClick();
    EXPECT_EQ(ev->EWordDisplaying(), QStringLiteral("happy"));
    // Four ticks given by hand let the pause run out without waiting for it.
    for (int i = 0; i < 4; ++i)
        ev->edEVWord()->TimerTick();
    EXPECT_EQ(int(ev->EVList()->SelIndex()), ev->CurrentEVWord());

    f.form.References()->ShowReference(dict::rkEEDic + 1);
    auto* ee = dynamic_cast<dict::TLMEEDicFrm*>(f.form.References()->View(dict::rkEEDic));
    ASSERT_NE(ee, nullptr);
    // A plain return and not a skip, because the first half of the test has already made its
    // checks.
    if (!f.form.References()->Manager().EEDic()->Active())
        return;
    ee->Edit()->SetText(QStringLiteral("happier"));
    ASSERT_TRUE(ee->SearchEDic(ee->Edit()->Text(), 0));
    // Noted straight after the search. The test asks only that the ticks leave the row alone,
    // whichever row it is.
    const int shown = ee->WordList()->ItemIndex();
    for (int i = 0; i < 4; ++i)
        ee->Edit()->TimerTick();
    EXPECT_EQ(ee->WordList()->ItemIndex(), shown);
}

TEST(ReferencesPanel, TheVietnameseEnglishViewSaysWhenAWordIsNotFound)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    f.form.References()->ShowReference(dict::rkVEDic + 1);
    auto* ve = dynamic_cast<dict::TLMVEDicFrm*>(f.form.References()->View(dict::rkVEDic));
    ASSERT_NE(ve, nullptr);
    if (ve->Words().Count() == 0)
        GTEST_SKIP() << "the build has not made the Vietnamese-English table";
    // The entry must be showing beforehand, so that its disappearance below is the work of the
    // failed search.
    ASSERT_TRUE(ve->Document()->Visible());
    ve->Edit()->SetText(QStringLiteral("xyzzyq"));
    ve->Go();
    EXPECT_TRUE(ve->NotFoundPage()->Visible());
    EXPECT_FALSE(ve->Document()->Visible());
    // The ~B is a format mark in front of the word. Text returns the raw string, so the mark is
    // part of what is compared.
    EXPECT_EQ(ve->NotFoundWord()->Text(), QStringLiteral("~Bxyzzyq"));
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_ve_not_found_1366x768"));
    // A word of the list shows its entry again.
    ve->WordList()->SetItemIndex(1);
    // Setting the index from code is not a click, so the handler is called by hand, as a click on
    // the row would do.
    ve->ListClick();
    EXPECT_FALSE(ve->NotFoundPage()->Visible());
    EXPECT_TRUE(ve->Document()->Visible());
}

TEST(ReferencesPanel, TheVietnameseEnglishResultsFitTheNarrowPanel)
{
    namespace dict = lumora::dictionaries;
    struct Case {
        int width, height;
        QString query;
        bool whole; // the caption names the whole query
    };
    const QString longest = QStringLiteral("nhà cửa nhà cửa nhà cửa n"); // the longest searched
    // Pins the length, so that a change to the literal cannot quietly turn this into a different
    // case.
    ASSERT_EQ(longest.size(), 25);
    // Short and longest queries are tried on the smaller and the larger window. whole is false
    // where the caption has to shorten the query, which happens at both widths for the 25
    // characters.
    const Case cases[] = {{1366, 768, QStringLiteral("nhà"), true},
                          {1366, 768, QStringLiteral("xyzzyq"), true},
                          {1366, 768, longest, false},
                          {1920, 1080, QStringLiteral("nhà"), true},
                          {1920, 1080, longest, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(c.width).arg(c.height).arg(c.query).toStdString());
        // A new form for each case, so that no results or running search of the case before are
        // left over.
        MainFixture f(false);
        f.form.SetClientSize(c.width, c.height);
        f.form.FormResize();
        f.form.References()->ShowReference(dict::rkVEDic + 1);
        auto* ve = dynamic_cast<dict::TLMVEDicFrm*>(f.form.References()->View(dict::rkVEDic));
        ASSERT_NE(ve, nullptr);
        if (ve->Words().Count() == 0)
            GTEST_SKIP() << "the build has not made the Vietnamese-English table";
        ve->Edit()->SetText(c.query);
        ve->Go();
        ASSERT_TRUE(ve->SearchPanel()->Visible());
        const auto* caption = ve->FindLabel();
        const QString text = caption->Text();
        const QString whole = QStringLiteral("~BWords contain \"") + c.query + QStringLiteral("\":");
        if (c.whole) {
            EXPECT_EQ(text, whole);
        } else {
            // chopped(3) takes off the ellipsis, the quotation mark and the colon. What is left
            // must be the beginning of the full caption, so the query is cut at its end and not
            // altered.
            EXPECT_TRUE(text.endsWith(QStringLiteral("\u2026\":")) && whole.startsWith(text.chopped(3)))
                << text.toStdString();
        }
        // One line inside the label, with the busy button beside it and without.
        for (bool finding : {true, false}) {
            // The matches and the end of the search arrive as queued calls.
            for (int spins = 0; !finding && ve->Finding() && spins < 100000; ++spins)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // The first pass comes before any events are processed, so the search still counts as
            // running and the busy button must show. The second pass has waited for the end, with
            // 100000 rounds as its limit.
            EXPECT_EQ(ve->FindingButton()->Visible(), finding);
            const QSizeF size = ve->FindLabel()->GetTextSize();
            EXPECT_LE(size.width(), caption->Width()) << finding;
            EXPECT_LE(size.height(), caption->Height()) << finding;
        }
        // The word list shows a few rows, the results as many once they come; nothing
        // overlaps and everything lies inside the view.
        auto* list = ve->WordList();
        auto* results = ve->FindList();
        ASSERT_GT(list->Count(), 0);
        // Three times the height of the first row is the least the list may have, however little
        // room the results leave it.
        EXPECT_GE(list->Height(), 3 * list->GetItemRect(0).height());
        ASSERT_GE(list->ItemIndex(), 0);
        const QRectF selected = list->GetItemRect(list->ItemIndex());
        // The selected row must be wholly in view, cut off neither at the top nor at the bottom.
        EXPECT_TRUE(selected.top() >= 0 && selected.bottom() <= list->Height()) << selected.top();
        if (results->Count() > 0) {
            EXPECT_GE(results->Height(), 3 * results->GetItemRect(0).height());
        }
        const QRectF view = ve->AbsoluteRect();
        // Absolute rectangles, so that controls with different parents can be compared. The last
        // part is whichever of the two pages is showing, since only one of them takes up room.
        const std::pair<const char*, QRectF> parts[] = {{"edit", ve->Edit()->AbsoluteRect()},
                                                         {"list", list->AbsoluteRect()},
                                                         {"caption", caption->AbsoluteRect()},
                                                         {"results", results->AbsoluteRect()},
                                                         {"entry", ve->NotFoundPage()->Visible()
                                                                       ? ve->NotFoundPage()->AbsoluteRect()
                                                                       : ve->Document()->AbsoluteRect()}};
        for (size_t i = 0; i < std::size(parts); ++i) {
            EXPECT_TRUE(view.contains(parts[i].second)) << parts[i].first;
            // Starting at i + 1 compares each pair once: five parts make ten pairs.
            for (size_t j = i + 1; j < std::size(parts); ++j) {
                const QRectF both = parts[i].second.intersected(parts[j].second);
                // An empty intersection also lets parts through that merely touch along an edge.
                EXPECT_TRUE(both.isEmpty()) << parts[i].first << " and " << parts[j].first;
            }
        }
        // &c - cases is the index of the case, 0 to 4, and keeps the pictures of different queries
        // at the same size apart.
        lumora::test::SaveTestOutput(
            f.form.PaintToImage(),
            QStringLiteral("main_form_ve_results_%1x%2_%3").arg(c.width).arg(c.height).arg(&c - cases));
    }
}

namespace {

// A program-data folder that links every file of the build's own but the given dictionary
// tables, which stand in one damaged form (absent when bytes is null).
struct DamagedTableData {
    QTemporaryDir dir;
    // Read in the member's initializer, before the constructor's body changes the variable.
    QByteArray before = qgetenv(lumora::os::kProgramDataVariable);
    // Differs from DamagedProgramData in that it treats several tables at once and hands the
    // function just the first 4096 bytes of each, so that large tables need not be read whole.
    DamagedTableData(const QStringList& tables, const std::function<QByteArray(const QByteArray& real)>& bytes)
    {
        const QDir real(lumora::os::programDataFolder());
        for (const QFileInfo& entry : real.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (!tables.contains(entry.fileName())) {
                QFile::link(entry.absoluteFilePath(), dir.filePath(entry.fileName()));
                continue;
            }
            if (!bytes)
                continue;
            QFile in(entry.absoluteFilePath());
            QFile out(dir.filePath(entry.fileName()));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(bytes(in.read(4096)));
        }
        qputenv(lumora::os::kProgramDataVariable, dir.path().toLocal8Bit());
    }
    // Puts the variable back while dir still exists; the folder is removed after this body has
    // run.
    ~DamagedTableData() { qputenv(lumora::os::kProgramDataVariable, before); }
};

} // namespace

TEST(ReferencesPanel, ADictionaryWhoseTableDidNotOpenSaysSoInsteadOfNotFound)
{
    namespace dict = lumora::dictionaries;
    // The order has to match rkEVDic, rkEEDic and rkVEDic, because the name expected on each page
    // is looked up below as tables[kind].
    const QStringList tables = {dict::kEVDicFileName, dict::kEEDicFileName, QStringLiteral("VEDic.oda")};
    for (const QString& t : tables)
        if (!QFileInfo::exists(QDir(lumora::os::programDataFolder()).filePath(t)))
            GTEST_SKIP() << "the build has not made " << t.toStdString();
    struct Damage {
        const char* name;
        std::function<QByteArray(const QByteArray& real)> bytes; // null: the file is missing
    };
    const Damage damages[] = {
        {"missing", {}},
        {"cut_short", [](const QByteArray& real) { return real.left(40); }},
        {"junk", [](const QByteArray&) { return QByteArray(4096, '\x5A'); }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        DamagedTableData data(tables, d.bytes);
        MainFixture f(false);
        f.form.SetClientSize(1366, 768);
        f.form.FormResize();
        dict::TLMReferenceFrm* panel = f.form.References();
        // A look-up from a module, with either dictionary preferred, and Go in the
        // Vietnamese-English view: the pages say why, no "not found" shows.
        panel->ShowReference(dict::rkVEDic + 1);
        panel->ShowReference(dict::rkEEDic + 1);
        // Showing the pages above makes their frames, so the casts must find all three. A null one
        // stops the test before it is used.
        auto* ve = dynamic_cast<dict::TLMVEDicFrm*>(panel->View(dict::rkVEDic));
        auto* ev = dynamic_cast<dict::TLMEVDicFrm*>(panel->View(dict::rkEVDic));
        auto* ee = dynamic_cast<dict::TLMEEDicFrm*>(panel->View(dict::rkEEDic));
        ASSERT_TRUE(ve && ev && ee);
        for (int preferred : {0, 1}) {
            // Captured by value, so the function keeps this round's number however late the panel
            // asks for it.
            panel->PreferredDictionary = [preferred] { return preferred; };
            panel->SearchEDic(QStringLiteral("happy"), 0, false, false, true);
            EXPECT_FALSE(preferred ? ee->NotFoundShown() : ev->ltNotFound()->Visible()) << preferred;
        }
        ve->Edit()->SetText(QStringLiteral("nhà"));
        ve->Go();
        EXPECT_FALSE(ve->NotFoundPage()->Visible());
        const std::pair<int, dict::TTableMissingPage*> pages[] = {{dict::rkEVDic, ev->TableMissingPage()},
                                                                   {dict::rkEEDic, ee->TableMissingPage()},
                                                                   {dict::rkVEDic, ve->TableMissingPage()}};
        for (const auto& [kind, page] : pages) {
            panel->ShowReference(kind + 1);
            EXPECT_TRUE(page->Visible()) << kind;
            const QString text = page->Message()->Text();
            EXPECT_TRUE(text.contains(u'"' + tables[kind] + u'"')) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("cài đặt lại"))) << text.toStdString();
            // Converted to std::string because comparing two char pointers would compare addresses
            // and not the words.
            if (std::string(d.name) == "junk")
                lumora::test::SaveTestOutput(f.form.PaintToImage(),
                                             QStringLiteral("main_form_table_missing_%1_1366x768").arg(kind));
        }
    }
    // The build's own tables open: no such page.
    MainFixture f(false);
    // By now each damaged folder has put the variable back, so this form, built after the loop,
    // reads the build's own tables and serves as the counter-check.
    f.form.References()->ShowReference(dict::rkVEDic + 1);
    auto* ve = dynamic_cast<dict::TLMVEDicFrm*>(f.form.References()->View(dict::rkVEDic));
    auto* ev = dynamic_cast<dict::TLMEVDicFrm*>(f.form.References()->View(dict::rkEVDic));
    ASSERT_TRUE(ve && ev);
    EXPECT_FALSE(ve->TableMissingPage()->Visible());
    EXPECT_FALSE(ev->TableMissingPage()->Visible());
}

namespace {

// A form point over character index of a painted document view, found with the view's own
// hit test; none when no painted point hits it.
std::optional<QPointF> FormPointOfIndex(lumora::editor::TDocumentView* view, std::int64_t index)
{
    // Tries points from the top left in steps of 3 down and 2 across and takes the first that hits
    // the character. The point returned lies one unit further right and is in form coordinates,
    // ready for the mouse handlers.
    for (float y = 2; y < view->Height(); y += 3)
        for (float x = 1; x < view->Width(); x += 2)
            if (view->CharIndexAt(QPointF(x, y)) == index)
                return view->LocalToAbsolute(QPointF(x + 1, y));
    // Callers must test for this: a character that is scrolled out of view has no painted point to
    // click.
    return std::nullopt;
}

// A double click as the window delivers it: a click, then the press that Qt reports as a
// double click.
void DoubleClickAt(TForm& form, QPointF p)
{
    form.HandleMouseDown(TMouseButton::Left, ssLeft, p);
    form.HandleMouseUp(TMouseButton::Left, 0, p);
    // The last argument marks this press as a double click. Up to here the window has seen an
    // ordinary click, as it would from a real mouse.
    form.HandleMouseDown(TMouseButton::Left, ssLeft, p, true);
    form.HandleMouseUp(TMouseButton::Left, 0, p);
}

} // namespace

TEST(ReferencesPanel, DoubleClickingAnEnglishWordOfAnEntryOpensItInTheMiniDictionary)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    dict::TLMReferenceFrm* panel = f.form.References();
    if (!panel->Manager().EVDic()->Active())
        GTEST_SKIP() << "the build has not made the English-Vietnamese table";
    auto* ev = dynamic_cast<dict::TLMEVDicFrm*>(panel->View(dict::rkEVDic));
    ASSERT_NE(ev, nullptr);
    // The example "Tell me about your family. = Hãy kể cho tôi về gia đình bạn."
    ASSERT_TRUE(ev->SearchEDic(QStringLiteral("about")));
    f.form.PaintToImage(); // hit tests look at painted lines
    lumora::editor::TDocumentView* doc = ev->docEDic();
    // The view's clock is driven: a double click within 500 ms of another is ignored.
    std::int64_t now = 100000;
    // The clock reads now by reference, so adding 1000 to it further down is enough to put the
    // second double click beyond the 500 ms.
    doc->SetClock([&now] { return now; });
    const QString text = doc->GetText(0, doc->GetTextLength());
    // Offsets in the text serve as the view's character indexes. The clicks aim one or two
    // characters further on, so that they land inside the word and not on its edge.
    const qsizetype vietnamese = text.indexOf(QStringLiteral("đình"));
    const qsizetype english = text.indexOf(QStringLiteral("family"));
    ASSERT_TRUE(vietnamese > 0 && english > 0) << text.toStdString();

    // The Vietnamese half is selected and nothing more.
    const std::optional<QPointF> onVietnamese = FormPointOfIndex(doc, vietnamese + 1);
    ASSERT_TRUE(onVietnamese.has_value());
    DoubleClickAt(f.form, *onVietnamese);
    EXPECT_EQ(doc->GetText(doc->SelStart(), doc->SelLength()), QStringLiteral("đình"));
    // The pop-up may not have been made yet, so both a null pointer and a hidden form pass as "not
    // opened".
    dict::TSubDictFrm* pop = panel->Manager().SubDict();
    EXPECT_TRUE(!pop || !pop->Visible());

    now += 1000;
    const std::optional<QPointF> onEnglish = FormPointOfIndex(doc, english + 2);
    ASSERT_TRUE(onEnglish.has_value());
    DoubleClickAt(f.form, *onEnglish);
    EXPECT_EQ(doc->GetText(doc->SelStart(), doc->SelLength()), QStringLiteral("family"));
    // Fetched again, because the look-up may have made the pop-up only now and the earlier pointer
    // can still be null.
    pop = panel->Manager().SubDict();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->Visible());
    EXPECT_EQ(pop->EWordDisplaying(), QStringLiteral("family"));
    EXPECT_EQ(ev->EWordDisplaying(), QStringLiteral("about")); // the entry stays under the pop-up
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_ev_double_click_1366x768"));
}

TEST(ReferencesPanel, DoubleClickingAnEnglishWordOfAVietnameseEnglishEntryOpensItInTheMiniDictionary)
{
    namespace dict = lumora::dictionaries;
    MainFixture f(false);
    f.form.SetClientSize(1366, 768);
    f.form.FormResize();
    dict::TLMReferenceFrm* panel = f.form.References();
    panel->ShowReference(dict::rkVEDic + 1);
    auto* ve = dynamic_cast<dict::TLMVEDicFrm*>(panel->View(dict::rkVEDic));
    ASSERT_NE(ve, nullptr);
    if (ve->Words().Count() == 0 || !panel->Manager().EVDic()->Active())
        GTEST_SKIP() << "the build has not made the dictionary tables";
    // Seek counts from 1 and the list from 0, hence the - 1 below. A result that is not positive
    // stops the test, as there would be no row to select.
    const int nha = ve->Words().Seek(QStringLiteral("nhà"));
    ASSERT_GT(nha, 0);
    ve->WordList()->SetItemIndex(nha - 1);
    ve->ListClick();
    f.form.PaintToImage(); // hit tests look at painted lines
    lumora::editor::TDocumentView* doc = ve->Document();
    std::int64_t now = 100000;
    doc->SetClock([&now] { return now; });
    const QString text = doc->GetText(0, doc->GetTextLength());
    // "home" as the English word of a sense: at the start of its paragraph, before its kind.
    const qsizetype english = text.indexOf(QStringLiteral("\nhome (")) + 1;
    // indexOf gives -1 when it finds nothing, and the + 1 turns that into 0, so a value above 0
    // proves that the word was found.
    ASSERT_GT(english, 0) << text.toStdString();
    // The + 1 steps past the bracket, and the + 2 in the next line past the colon and the blank,
    // so both end on the first character of the word.
    const qsizetype kind = text.indexOf(QStringLiteral("("), english) + 1;
    const qsizetype meaning = text.indexOf(QStringLiteral(": "), english) + 2;

    // The Vietnamese parts (the head word, a kind, a meaning line) are selected and nothing more.
    for (const qsizetype at : {qsizetype(0), kind, meaning}) {
        SCOPED_TRACE(at);
        // Aims at the second character, well inside the word; for the head word, which begins at
        // 0, that is index 1.
        const std::optional<QPointF> point = FormPointOfIndex(doc, at + 1);
        ASSERT_TRUE(point.has_value());
        // The time moves on in every round, since the view would ignore a double click that
        // follows another within 500 ms and the check would then pass without testing anything.
        now += 1000;
        DoubleClickAt(f.form, *point);
        ASSERT_GT(doc->SelLength(), 0);
        const dict::TSubDictFrm* pop = panel->Manager().SubDict();
        EXPECT_TRUE(!pop || !pop->Visible()) << doc->GetText(doc->SelStart(), doc->SelLength()).toStdString();
    }

    now += 1000;
    const std::optional<QPointF> onEnglish = FormPointOfIndex(doc, english + 1);
    ASSERT_TRUE(onEnglish.has_value());
    DoubleClickAt(f.form, *onEnglish);
    EXPECT_EQ(doc->GetText(doc->SelStart(), doc->SelLength()), QStringLiteral("home"));
    dict::TSubDictFrm* pop = panel->Manager().SubDict();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->Visible());
    EXPECT_EQ(pop->EWordDisplaying(), QStringLiteral("home"));
    EXPECT_EQ(ve->WordLabel()->Text(), QStringLiteral("~Bnhà")); // the entry stays under the pop-up
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_ve_double_click_1366x768"));
}
