/*
 * Drives the settings frame by clicking its controls and checks the results in the frame, in the
 * data folder and in the configuration file. The fixture wires a data module, the dictionary
 * packs, a loopback content server and a fake shell to the frame. Messages and questions arrive in
 * shell.shown, and a test answers a question by calling shell.proc. Downloads run on after the
 * click returns, so tests wait with SpinUntil before they look at the outcome. HOME, the server
 * host, the main form pointer and several settings are shared by the whole process, so they have
 * to be put back after use.
 */
#include "shell/forms/settings_frame.h"
#include "services/common_routines.h"
#include "services/configuration.h"
#include "services/data_module.h"
#include "services/dict_packs.h"
#include "services/download_manager.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/keyboard_service.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include "services/fake_shell.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::shell;
using namespace lumora::services;
using lumora::test::SpinUntil;
using lumora::test::TStaticHttpServer;

namespace {

// Two unreadable files would both give the marker and compare equal, so a test comparing a
// download with its source must first assert that the source exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The served folder as a path on disk, so that tests can compare a download with its source
// without going through HTTP.
const QString kServerBase = QStringLiteral(LUMORA_SERVER_DIR "/QRTApps/LumoraXT/");

// The settings frame over a fresh home, its Data folder empty, with the content-server
// folder the tools laid out served on the loopback and the host setting pointing at it.
class SettingsFrameTest : public ::testing::Test {
protected:
    // The old HOME is read in the initializer list, before the body replaces it. The order in the
    // body matters too: HOME is redirected before the data module is built, the packs need the
    // module's DataAlias, the host setting needs the server's port, and the frame needs the packs.
    SettingsFrameTest() : savedHome(qgetenv("HOME"))
    {
        qputenv("HOME", home.path().toLocal8Bit());
        data = std::make_unique<TLMDataObj>();
        // The callback reads freeBytes at each call, so a test can change the free space after the
        // frame has been built.
        data->FreeSpace = [this](const QString&) { return freeBytes; };
        packs = std::make_unique<TDictPacks>(data->DataAlias);
        SetLumMainFrm(&shell);
        http = std::make_unique<TStaticHttpServer>(QStringLiteral(LUMORA_SERVER_DIR));
        SetServerHost(QStringLiteral("127.0.0.1:%1").arg(http->Port()));
        frame = std::make_unique<TSettingsFrm>(nullptr, packs.get());
        frame->Downloader()->SetRetryDelayMs(30);
    }
    // Takes things down in the reverse order of use: the frame holds a plain pointer to the packs,
    // and the packs were built on the data module's alias. The main form pointer is cleared here
    // because the shell it points to is a member and dies right after this body.
    ~SettingsFrameTest() override
    {
        frame.reset();
        SetLumMainFrm(nullptr);
        SetServerHost(QString());
        packs.reset();
        data.reset();
        qputenv("HOME", savedHome);
    }

    QString dataFile(const QString& name) const { return data->DataAlias->GetFullPath(name); }
    // Waits until the downloader is hidden and the buttons work again, with row 1 standing for all
    // rows. The same state can hold just after a click, before the downloader has appeared, so
    // callers first wait for it to become visible.
    bool downloadEnded()
    {
        return SpinUntil([this] { return !frame->Downloader()->Visible() && frame->cmdDownload(1)->Enabled(); });
    }

    QTemporaryDir home;
    QByteArray savedHome;
    std::int64_t freeBytes = std::int64_t(1) << 40;
    FakeShell shell;
    std::unique_ptr<TLMDataObj> data;
    std::unique_ptr<TDictPacks> packs;
    std::unique_ptr<TStaticHttpServer> http;
    // Declared before the frame and used only by the tests that paint. They detach the frame again
    // at their end, as the unique_ptr below remains its owner.
    lumora::ui::TForm form;
    std::unique_ptr<TSettingsFrm> frame;
};

TEST_F(SettingsFrameTest, DownloadsASoundPackFromTheContentServerAndDeletesIt)
{
    ASSERT_NE(http->Port(), 0);
    ASSERT_TRUE(QFile::exists(kServerBase + QStringLiteral("DicSounds/EDS02.oda")));
    EXPECT_EQ(frame->ButtonStyle(2), QString::fromLatin1(kStyleOrganize));

    frame->cmdDownload(2)->Click();
    ASSERT_TRUE(SpinUntil([this] { return frame->Downloader()->Visible(); }));
    EXPECT_FALSE(frame->Row(2)->Visible());
    // While one pack is loading, the buttons of the other rows are locked as well.
    EXPECT_FALSE(frame->cmdDownload(5)->Enabled());
    // The downloader takes the place of the hidden row, so both must have the same y.
    EXPECT_FLOAT_EQ(frame->Downloader()->Position().y(), frame->Row(2)->Position().y());
    EXPECT_EQ(frame->Downloader()->lbFilename()->Text(), QStringLiteral("Downloading Part 2"));
    ASSERT_TRUE(downloadEnded());

    EXPECT_TRUE(frame->Downloader()->Success());
    EXPECT_EQ(readAll(dataFile(QStringLiteral("EDS02.oda"))), readAll(kServerBase + QStringLiteral("DicSounds/EDS02.oda")));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("EDS02.download"))));
    EXPECT_TRUE(packs->SoundAvailable(2));
    EXPECT_TRUE(frame->Row(2)->Visible());
    EXPECT_EQ(frame->ButtonStyle(2), QString::fromLatin1(kStyleTrash));
    EXPECT_EQ(frame->lbPart(2)->FontColor(), QColor::fromRgba(0xFF69FF84));
    // The neighbouring row must not change: only the finished pack turns into one that can be
    // deleted.
    EXPECT_EQ(frame->ButtonStyle(3), QString::fromLatin1(kStyleOrganize));

    // Pressing it again asks; No leaves the pack, Yes removes it.
    frame->cmdDownload(2)->Click();
    // With the pack present, the click only asks. Nothing is removed until shell.proc is called
    // with the answer.
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_EQ(shell.shown.back(), QString::fromUtf8(kSoundDeleteConfirm));
    shell.proc(lumora::ui::mrNo);
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("EDS02.oda"))));
    frame->cmdDownload(2)->Click();
    shell.proc(lumora::ui::mrYes);
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("EDS02.oda"))));
    EXPECT_FALSE(packs->SoundAvailable(2));
    EXPECT_EQ(frame->ButtonStyle(2), QString::fromLatin1(kStyleOrganize));
    EXPECT_EQ(frame->lbPart(2)->FontColor(), QColor(Qt::white));
}

TEST_F(SettingsFrameTest, DownloadsThePicturePack)
{
    EXPECT_EQ(frame->lbPicDownloaded()->Text(), QStringLiteral("CHƯA TẢI"));
    frame->cmdPicDownload()->Click();
    ASSERT_TRUE(SpinUntil([this] { return frame->Downloader()->Visible(); }));
    EXPECT_FALSE(frame->ltPicInfo()->Visible());
    ASSERT_TRUE(downloadEnded());
    EXPECT_TRUE(frame->ltPicInfo()->Visible());
    EXPECT_TRUE(packs->PicturesAvailable());
    EXPECT_EQ(frame->lbPicDownloaded()->Text(), QStringLiteral("ĐÃ TẢI"));
    // Index 0 is the button of the picture pack; the sound packs are counted from 1.
    EXPECT_EQ(frame->ButtonStyle(0), QString::fromLatin1(kStyleTrash));
}

TEST_F(SettingsFrameTest, NothingStartsWithoutSpaceOrConnection)
{
    // Ten bytes are too few for the pack. This refusal comes within the click itself, so the
    // message is checked without waiting.
    freeBytes = 10;
    frame->cmdDownload(1)->Click();
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_TRUE(shell.shown.back().startsWith(u'i')); // the data module's own message
    EXPECT_FALSE(frame->Downloader()->Visible());

    freeBytes = std::int64_t(1) << 40;
    // Listening on port 0 lets the system pick a free port. Once the socket is closed, nothing is
    // expected to listen there, so the connection is refused quickly instead of running into a
    // timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    SetServerHost(QStringLiteral("127.0.0.1:%1").arg(port));
    frame->cmdDownload(1)->Click();
    // The connection is tested after the click returns, hence the wait. The count is 2 because the
    // message about free space is still in the list.
    ASSERT_TRUE(SpinUntil([this] { return shell.shown.size() == 2; }));
    EXPECT_EQ(shell.shown.back(), QString::fromUtf8(kNoInternet));
    EXPECT_FALSE(frame->Downloader()->Visible());
    EXPECT_TRUE(frame->cmdDownload(1)->Enabled());
}

TEST_F(SettingsFrameTest, SwitchesAndPages)
{
    // These are process-wide variables that another test may have changed, so the test sets its
    // own starting values.
    AutoSpeakEnabled = false;
    DefaultDictionary = 0;
    frame->swAutoSpeak()->Click();
    EXPECT_TRUE(AutoSpeakEnabled);
    // The default passed is the opposite of the expected value, here 0 for 1 and further down 1
    // for 0, so a key that was never written fails the check.
    EXPECT_EQ(ReadConfigInt(data->ConfigFilename, QStringLiteral("AutoSpeak"), 0), 1);
    frame->opEEDic()->Click();
    EXPECT_EQ(DefaultDictionary, 1);
    frame->opEVDic()->Click();
    EXPECT_EQ(DefaultDictionary, 0);
    frame->swAutoSpeak()->Click();
    EXPECT_EQ(ReadConfigInt(data->ConfigFilename, QStringLiteral("AutoSpeak"), 1), 0);
    // A desktop without touch tracking offers "Always show keyboard" only.
    EXPECT_TRUE(frame->ltKeyboard()->Visible());
    EXPECT_TRUE(frame->swShowKeyboard()->Visible());
    EXPECT_FALSE(frame->swDisableKeyboard()->Visible());
    // The switches are the keyboard service's own: a click changes what the service decides.
    lumora::controls::SetAlwaysShowVirtualKeyboard(false);
    EXPECT_FALSE(lumora::controls::VirtualKeyboardWanted());
    frame->swShowKeyboard()->Click();
    EXPECT_TRUE(lumora::controls::AlwaysShowVirtualKeyboard());
    EXPECT_TRUE(lumora::controls::VirtualKeyboardWanted());
    frame->swShowKeyboard()->Click();
    EXPECT_FALSE(lumora::controls::AlwaysShowVirtualKeyboard());
    // Click works on this switch although it is hidden, so its effect can be tested here too. The
    // setting outlives the frame and is therefore switched back below.
    frame->swDisableKeyboard()->Click();
    EXPECT_TRUE(lumora::controls::DisableVirtualKeyboard());
    lumora::controls::SetDisableVirtualKeyboard(false);

    int back = 0;
    frame->OnGoBack = [&](lumora::ui::TObject*) { ++back; };
    frame->cmdBack()->Click();
    EXPECT_EQ(back, 1);
    // Three tabs share the bar less 8 pixels, each edge overlapping the next by one.
    const float w = (256 - 8) / 3.f;
    // With these numbers a tab is 248 / 3 = 82.67 wide, and each next tab starts 81.67 further
    // right.
    EXPECT_FLOAT_EQ(frame->Tab(0)->Width(), w);
    EXPECT_FLOAT_EQ(float(frame->Tab(1)->Position().x()), float(frame->Tab(0)->Position().x()) + w - 1);
    EXPECT_FLOAT_EQ(float(frame->Tab(2)->Position().x()), float(frame->Tab(1)->Position().x()) + w - 1);

    EXPECT_EQ(frame->ActivePart(), 0);
    frame->ShowPart(2);
    EXPECT_TRUE(frame->Page(2)->Visible());
    EXPECT_FALSE(frame->Page(0)->Visible());
    // A page number out of range is ignored and the current page stays.
    frame->ShowPart(9);
    EXPECT_EQ(frame->ActivePart(), 2);
    frame->Tab(1)->Click();
    EXPECT_TRUE(frame->Page(1)->Visible());
    // Tab(3) can be asked for but is not shown: the visible tabs are 0 to 2.
    EXPECT_FALSE(frame->Tab(3)->Visible());
    // The loop only compares the labels with SizeLabel itself; the literal after it pins one real
    // text.
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(frame->lbSize(n)->Text(), TSettingsFrm::SizeLabel(n));
    EXPECT_EQ(frame->lbSize(3)->Text(), QStringLiteral("69.5MB"));
}

// A home folder where the settings cannot be written: the learner is told once, clearly,
// and the choice still holds for this run.
TEST_F(SettingsFrameTest, SettingsThatCannotBeWrittenAreToldOnce)
{
    // The notice is given once per process, so an earlier failure would otherwise silence the one
    // expected here.
    ResetSettingFailureNotice();
    QFile blocker(home.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // The path needs "blocked" to be a folder. As it is a plain file, the write fails whatever
    // rights the user has, which would not be certain with a read-only folder.
    data->ConfigFilename = home.filePath(QStringLiteral("blocked/Lumora.ini"));
    AutoSpeakEnabled = false;
    // Three clicks go from false to true, false and true again. The odd count leaves a changed
    // value to check, and three failed writes must still give a single message.
    frame->swAutoSpeak()->Click();
    frame->swAutoSpeak()->Click();
    frame->swAutoSpeak()->Click();
    EXPECT_TRUE(AutoSpeakEnabled);
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_TRUE(shell.shown[0].contains(QStringLiteral("Không ghi được tệp cấu hình")));
    EXPECT_TRUE(shell.shown[0].contains(QStringLiteral("sẽ không được giữ lại")));
    // Both are put back for the tests that follow in the same process.
    ResetSettingFailureNotice();
    AutoSpeakEnabled = false;
}

// Every choice of the dictionary page draws its box, and the box shows its state: the
// picture at the box's place changes when the choice is clicked.
TEST_F(SettingsFrameTest, EveryChoiceShowsItsBoxAndState)
{
    form.SetClientSize(256, 636);
    frame->SetParent(&form);
    frame->ShowPart(0);
    for (lumora::controls::TDFCheckbox* box : {frame->opEVDic(), frame->opEEDic(), frame->swAutoSpeak(),
                                                frame->swShowKeyboard()}) {
        ASSERT_NE(box->Images(), nullptr) << box->Text().toStdString();
        ASSERT_FALSE(box->Images()->IsEmpty()) << box->Text().toStdString();
        // Limits the comparison to the strip that holds the picture: from the control's left edge,
        // as wide as its images plus 8 pixels, and cut to the control's own height. With images 20
        // wide and a control at x = 10, that is x 10 to 37. The caption beyond it cannot make the
        // test pass.
        const QRect place = box->AbsoluteRect().toAlignedRect().intersected(
            QRect(QPoint(0, 0), QSize(int(box->Images()->Width()) + 8, 636)).translated(int(box->AbsoluteRect().x()), 0));
        const QImage before = form.PaintToImage().copy(place);
        box->Click();
        const QImage after = form.PaintToImage().copy(place);
        EXPECT_NE(before, after) << box->Text().toStdString();
        // The background blue shows around the box only: the box itself is drawn.
        int other = 0;
        // Takes the top left pixel as the background and counts the pixels that differ from it.
        // This catches a strip that changes on a click but shows a plain area with no box in it.
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                other += before.pixel(x, y) != before.pixel(0, 0);
        EXPECT_GT(other, 40) << box->Text().toStdString();
    }
    frame->SetParent(nullptr);
}

TEST_F(SettingsFrameTest, RendersItsPagesAsPng)
{
    form.SetClientSize(256, 636);
    frame->SetParent(&form);
    // The names follow the page numbers 0 to 2, so the order here must match that of the pages.
    const char* names[] = {"settings_dictionary", "settings_sounds", "settings_pictures"};
    for (int page = 0; page < 3; ++page) {
        frame->ShowPart(page);
        const QImage image = form.PaintToImage();
        // The width is the only thing asserted about a picture; the saved images are not compared
        // with a reference.
        EXPECT_EQ(image.width(), 256);
        lumora::test::SaveTestOutput(image, QString::fromLatin1(names[page]));
    }
    frame->SetParent(nullptr);
}

} // namespace
