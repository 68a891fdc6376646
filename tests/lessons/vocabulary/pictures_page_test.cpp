// The vocabulary-by-pictures page: its word lines and grid arithmetic as tables, the tiles of
// the shipped catalogue, a subject opened with its hot words and list, packs downloaded from
// a loopback server (a whole one, an error page, a cut one), removal of the open subject while
// its word plays, and the page freed during a download or a sound.

#include "lessons/vocabulary/pictures_page.h"

#include "lessons/common/module_config.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/download_manager.h"
#include "services/fake_shell.h"
#include "services/sound_player.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "exercises/tracker.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "support/event_loop.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace lumora;
using lumora::lessons::FormatWordLine;
using lumora::lessons::SubjectTilePositions;
using lumora::lessons::TLMVocPicturesFrm;
using lumora::lessons::TSubjPicIcon;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

TEST(PicturesWordLine, BracketedMarksAreGreyAndBracketsItalic)
{
    struct Case {
        const char* meaning;
        const char* line;
    };
    // In "(v)(adj) x" only "(v)" gets ~C682680 and the return to ~C202020, while "(adj)" is just
    // italic. A lone "(" has no closing bracket, so it is italic without a colour. In "a)b(" the
    // closing bracket comes before the opening one, which makes no pair either: each bracket gets
    // its italic mark and no colour appears. An empty meaning still gives the word and its colon.
    const Case cases[] = {
        {"(n) cái bàn", "~Mdesk~m: ~C682680~I(n)~i~C202020 cái bàn"},
        {"(v)(adj) x", "~Mdesk~m: ~C682680~I(v)~i~C202020~I(adj)~i x"},
        {"no brackets", "~Mdesk~m: no brackets"},
        {"(", "~Mdesk~m: ~I("},
        {"a)b(", "~Mdesk~m: a)~ib~I("},
        {"", "~Mdesk~m: "},
    };
    // The meanings hold Vietnamese letters, so both literals are read as UTF-8. The meaning is
    // streamed into the failure message to tell which row of the table failed.
    for (const Case& c : cases)
        EXPECT_EQ(FormatWordLine(QStringLiteral("desk"), QString::fromUtf8(c.meaning)), QString::fromUtf8(c.line))
            << c.meaning;
}

TEST(PicturesGrid, ColumnsFitTheWidthAndRowsAreCentred)
{
    // 705 wide: five columns, 32.5 from the left, the sixth tile starts the second row.
    const auto wide = SubjectTilePositions(6, 705);
    // The size is asserted before any tile is indexed, because a shorter result would be read past
    // its end. Five columns of 128 take 640 of the 705, and half of the remaining 65 is the 32.5
    // on the left.
    ASSERT_EQ(wide.size(), 6u);
    EXPECT_EQ(wide[0], QPointF(32.5, 8));
    EXPECT_EQ(wide[4], QPointF(32.5 + 4 * 128, 8));
    // The row pitch is 177, so the second row starts at 8 + 177 = 185.
    EXPECT_EQ(wide[5], QPointF(32.5, 185));
    // Narrower than one cell: no column fits, each tile has a row of its own.
    const auto narrow = SubjectTilePositions(3, 135);
    ASSERT_EQ(narrow.size(), 3u);
    // With no column taking up width, the centring leaves half of all 135, so each tile stands at
    // x = 67.5 and only y moves on: 8, 185, 362.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(narrow[i], QPointF(67.5, 8 + 177 * double(i)));
    // A huge width keeps every tile on the first row.
    const auto huge = SubjectTilePositions(6, 1000000);
    EXPECT_EQ(huge[5].y(), 8);
    EXPECT_LT(huge[0].x(), huge[5].x());
    // No subjects must give an empty list and not one empty row.
    EXPECT_TRUE(SubjectTilePositions(0, 705).empty());
}

// The page on a form, with a data module whose program data are the built catalogue and
// interface pack and whose Data folder starts without subject packs.
class PicturesPage : public ::testing::Test {
protected:
    // The fixture runs this before each test. The order matters: the built folder has to be read
    // from AppAlias before SetPath turns that alias to the temporary folder, since both the server
    // path and the copies come from it.
    void SetUp() override
    {
        // The fake shell is registered before the data module and the page exist, so messages and
        // questions raised by either end up in the shell member.
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
        // A configuration left by an earlier run could name a remembered subject, and Setup would
        // then open it where a test expects the bare grid.
        QFile::remove(dm->ConfigFilename);
        const QString programData = dm->AppAlias->Folder();
        server = QDir(programData + QStringLiteral("/../server/QRTApps/LumoraXT/PicSubjects")).absolutePath();
        // The copy results are not checked on purpose of the skip: when the build made no
        // catalogue, SubjVocs.oda is absent from the temporary folder and built() reports it.
        // Working on copies also lets a test replace the catalogue without touching the built one.
        for (const char* f : {"LMGUI.rsf", "SubjVocs.oda"})
            QFile::copy(QDir(programData).filePath(QString::fromLatin1(f)), app.filePath(QString::fromLatin1(f)));
        dm->AppAlias->SetPath(app.path());
        data = dm->DataAlias->Folder();
        QDir().mkpath(data);
        // A pack left in Data by an interrupted run would turn a tile from download to open, and
        // would make install() fail, as QFile::copy does not overwrite.
        for (const QString& name : packNames)
            QFile::remove(QDir(data).filePath(name));
        form.SetClientSize(1100, 760);
    }
    void TearDown() override
    {
        // The page goes first, while the form, the data module and the shell it works with still
        // exist. Deleting a null pointer is harmless, so tests that free the page themselves only
        // have to reset the pointer.
        delete page;
        page = nullptr;
        for (const QString& name : packNames)
            QFile::remove(QDir(data).filePath(name));
        // This waits until the page is gone, so that whatever the page stored up to its end goes
        // too, and comes before dm.reset() because the name is read from the data module.
        QFile::remove(dm->ConfigFilename);
        dm.reset();
        services::SetLumMainFrm(nullptr);
        services::SetServerHost(QString());
    }
    // Looks at the temporary copy made by SetUp, so it must be asked before a test puts its own
    // catalogue there.
    bool built() const { return QFile::exists(app.filePath(QStringLiteral("SubjVocs.oda"))); }
    // Copies a pack from the server folder into Data as if it had been downloaded earlier. A
    // failed ASSERT here leaves only this helper: the test is marked as failed but goes on. The
    // tests call it before makePage(), so the tiles find the pack when they are set up.
    void install(const char* pack)
    {
        ASSERT_TRUE(QFile::copy(QDir(server).filePath(QString::fromLatin1(pack)), QDir(data).filePath(QString::fromLatin1(pack))));
    }
    void makePage()
    {
        page = new TLMVocPicturesFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        // The real check is replaced by one that answers yes at once, inside the call, so
        // DownloadClick has its answer before it returns and no test depends on a network.
        page->InternetCheck = [](std::function<void(bool)> done) { done(true); };
        // A short retry delay keeps the tests with failing downloads well inside their 20-second
        // waits.
        page->FDownloader->SetRetryDelayMs(10);
        // Setup comes last because it already opens a remembered subject; a test that wants one
        // must write the configuration before calling makePage().
        page->Setup();
    }
    // Opening has two steps: OpenClick only starts the Waiting timer, and the timer's handler
    // loads the subject. The handler is called by hand, so the subject is open on return without
    // running the event loop.
    void open(int n)
    {
        page->OpenClick(page->Icon(n));
        ASSERT_TRUE(page->Waiting->Enabled());
        page->WaitingTimer();
    }
    void save(const char* name) { lumora::test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }

    // The first six stand in catalogue order, so "Food.oda" is tile 3 and "Transport.oda" tile 6.
    // Hand.oda belongs to no tile; it is listed last so that SetUp and TearDown clear it and
    // mid(0, 6) leaves it out.
    const QStringList packNames{QStringLiteral("House.oda"), QStringLiteral("Body.oda"), QStringLiteral("Food.oda"),
                                QStringLiteral("Animals.oda"), QStringLiteral("Classroom.oda"),
                                QStringLiteral("Transport.oda"), QStringLiteral("Hand.oda")};
    // Stands in for the main form: shown collects the messages, and proc keeps the callback of a
    // question so that a test can give the answer itself.
    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
    QTemporaryDir app;
    QString server;
    QString data;
    ui::TForm form;
    // A raw pointer that TearDown deletes. A test that deletes the page must set this to null at
    // once, or the page would be deleted twice.
    TLMVocPicturesFrm* page = nullptr;
};

TEST_F(PicturesPage, TheCatalogueGivesOneTileASubjectAndTheGridShowsWithoutAnOpenSubject)
{
    // GTEST_SKIP leaves the test body at once, but TearDown still runs, so it has to cope with a
    // page that was never made.
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    // Only the third subject is on the device, which is why tile 3 differs from tile 1 in the
    // button checks below.
    install("Food.oda");
    makePage();
    ASSERT_EQ(page->Icons().size(), 6u);
    EXPECT_EQ(page->Icon(1)->Name(), QStringLiteral("subjicon_001"));
    EXPECT_EQ(page->Icon(6)->Name(), QStringLiteral("subjicon_006"));
    EXPECT_EQ(page->Icon(1)->SubjectTitle(), QStringLiteral("The House"));
    EXPECT_EQ(page->Icon(1)->SubjectFilename(), QStringLiteral("House.oda"));
    // Icon() and SubjectIndex() both count from 1, which leaves 0 free to mean that no subject is
    // open.
    EXPECT_EQ(page->Icon(6)->SubjectIndex(), 6);
    // Not on the device: only the download button; on it: open and remove.
    EXPECT_TRUE(page->Icon(1)->cmdDownload->Visible());
    EXPECT_FALSE(page->Icon(1)->cmdOpen->Visible());
    EXPECT_FALSE(page->Icon(1)->cmdRemove->Visible());
    EXPECT_FALSE(page->Icon(3)->cmdDownload->Visible());
    EXPECT_TRUE(page->Icon(3)->cmdOpen->Visible());
    EXPECT_TRUE(page->Icon(3)->cmdRemove->Visible());
    EXPECT_EQ(page->CurrentIndex, 0);
    EXPECT_TRUE(page->panList->Visible());
    // The way back from the grid leads to the open subject, so without one the button has nowhere
    // to go and stays hidden.
    EXPECT_FALSE(page->cmdListBack->Visible());
    EXPECT_EQ(page->panList->Width(), page->Width());
    EXPECT_FALSE(page->Icon(1)->Selected());
    save("vocabulary_pictures_grid");
}

TEST_F(PicturesPage, AnOpenSubjectShowsItsPictureAndWordsAndAHotObjectSpeaksItsWord)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    install("House.oda");
    makePage();
    open(1);
    EXPECT_FALSE(page->panLoading->Visible());
    EXPECT_TRUE(page->cmdShowList->Enabled());
    ASSERT_EQ(page->CurrentIndex, 1);
    EXPECT_TRUE(page->Icon(1)->Selected());
    EXPECT_FALSE(page->Icon(2)->Selected());
    EXPECT_TRUE(page->layoutMain->Visible());
    EXPECT_FALSE(page->panList->Visible());
    ASSERT_GE(page->WordList().size(), 12);
    EXPECT_EQ(page->listWords->Count(), page->WordList().size());
    EXPECT_GE(page->Content->Tracker().ItemCount(), 12);
    // The first row of the list is record 2 of the pack, as record 1 holds the picture and has no
    // row.
    EXPECT_EQ(page->WordList()[0], QStringLiteral("~Mchimney~m: ~C682680~I(n)~i~C202020 ống khói"));

    // The search ignores case and returns a record number. Rows are numbered from 0 and words from
    // record 2, so the row is record - 2; the assertion keeps that index from going negative.
    const int door = page->FindWordRecord(QStringLiteral("DOOR"));
    ASSERT_GE(door, 2);
    // Raised through the control's own event, which also proves that Setup connected it to the
    // page. The later checks call ContentHottrack directly.
    page->Content->OnHottrack(page->Content, QRect(), QStringLiteral("door"));
    EXPECT_EQ(page->lbPreview->Text(), page->WordList()[door - 2]);
    EXPECT_TRUE(page->Player->MediaPlaying());
    EXPECT_EQ(page->LastWord(), QStringLiteral("door"));
    save("vocabulary_pictures_house");
    // A word without a record plays nothing and leaves the preview.
    page->Player->Stop();
    page->ContentHottrack(QStringLiteral("kitchen"));
    EXPECT_EQ(page->lbPreview->Text(), page->WordList()[door - 2]);
    EXPECT_FALSE(page->Player->MediaPlaying());
    // A row of the list plays its record.
    page->listWordsClick(0);
    // Row 0 leads to record 2, hence "chimney" as the last word.
    EXPECT_TRUE(page->Player->MediaPlaying());
    EXPECT_EQ(page->LastWord(), QStringLiteral("chimney"));
    // A row far past the end has to be ignored. Nothing is compared afterwards; the call just has
    // to return without reading outside the list.
    page->listWordsClick(999);

    // Opening the open subject again only hides the grid.
    page->ShowSubjectList();
    EXPECT_TRUE(page->cmdListBack->Visible());
    page->OpenClick(page->Icon(1));
    EXPECT_FALSE(page->panList->Visible());
    // The timer stays off, which shows that the subject is not loaded a second time.
    EXPECT_FALSE(page->Waiting->Enabled());
    EXPECT_TRUE(page->layoutMain->Visible());

    // The subject and the scroll position are remembered for the next page.
    page->Content->SetOrigin(QPointF(0, 40));
    // The origin is read back from the control and not assumed to be (0, 40), so the comparison
    // with the next page holds even if the control adjusts what it is given.
    const QPointF origin = page->Content->Origin();
    delete page;
    page = nullptr;
    EXPECT_EQ(lessons::ReadModuleInt(QString::fromLatin1(lessons::kKeyVocabularyPictures), 0), 1);
    // Setup alone has to bring the subject back: there is no click and no timer step here.
    makePage();
    EXPECT_EQ(page->CurrentIndex, 1);
    EXPECT_EQ(page->Content->Origin(), origin);
    EXPECT_FALSE(page->panList->Visible());
}

TEST_F(PicturesPage, EveryShippedSubjectHasTwelveWordsEachWithItsRegionsMeaningAndSound)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    // The byte array from toLatin1() is a temporary that lives until the end of the full
    // statement, so the pointer stays valid while install() runs.
    for (const QString& name : packNames.mid(0, 6))
        install(name.toLatin1().constData());
    makePage();
    ASSERT_GE(page->Icons().size(), 6u);
    for (int n = 1; n <= int(page->Icons().size()); ++n) {
        SCOPED_TRACE(page->Icon(n)->SubjectFilename().toStdString());
        // Calls the loader directly, without the tile click and the timer that open() goes
        // through.
        ASSERT_TRUE(page->OpenSubject(n));
        const exercises::TTrackerModel& picture = page->Content->Tracker();
        ASSERT_GE(page->WordList().size(), 12);
        database::TODFFile* pack = page->odfContent->ODF();
        ASSERT_NE(pack, nullptr);
        // Starts at record 2 to pass over the picture record. Each word is checked for a region on
        // the picture, a meaning, and a sound that loads and is longer than 100.
        for (std::uint32_t r = 2; r <= pack->Reccount(); ++r) {
            pack->Go(r);
            const QString word = pack->StringValue(QStringLiteral("Word"));
            // Tracker() is held as a const reference while the lookup is called on a non-const
            // model, hence the cast; nothing is changed through it.
            EXPECT_NE(const_cast<exercises::TTrackerModel&>(picture).FindItemName(word), nullptr) << word.toStdString();
            EXPECT_FALSE(pack->StringValue(QStringLiteral("Meanings")).isEmpty()) << word.toStdString();
            EXPECT_TRUE(page->Player->LoadFromODAMemo(page->odfContent, r, QStringLiteral("Data"))) << word.toStdString();
            EXPECT_GT(page->Player->Length(), 100u) << word.toStdString();
        }
        // Every region names a word of the list.
        for (int i = 0; i < picture.ItemCount(); ++i)
            EXPECT_GE(page->FindWordRecord(const_cast<exercises::TTrackerModel&>(picture).GetItem(i)->Text), 2);
        // The grid must be out of the way before painting, so that the saved image shows the
        // subject.
        page->HideSubjectList();
        lumora::test::SaveTestOutput(form.PaintToImage(),
                                     QStringLiteral("vocabulary_pictures_subject_%1").arg(n));
    }
}

TEST_F(PicturesPage, ARememberedSubjectPastTheCatalogueOpensTheLastOne)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    install("Transport.oda");
    // Written before makePage() because Setup reads it. The number 99 is brought down to the last
    // of the six tiles, so Transport.oda is the pack that has to be present.
    lessons::WriteModuleInt(QString::fromLatin1(lessons::kKeyVocabularyPictures), 99);
    makePage();
    EXPECT_EQ(page->CurrentIndex, 6);
    EXPECT_TRUE(page->Icon(6)->Selected());
    save("vocabulary_pictures_transport");
}

TEST_F(PicturesPage, RemovingTheOpenSubjectStopsItsSoundAndClearsThePage)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    install("Animals.oda");
    makePage();
    open(4);
    ASSERT_EQ(page->CurrentIndex, 4);
    // The word has to be playing when the subject is removed, so that the removal meets a pack and
    // a player in use.
    page->ContentHottrack(QStringLiteral("cow"));
    ASSERT_TRUE(page->Player->MediaPlaying());
    page->ShowSubjectList();
    // The click only asks. Nothing is removed until the shell's callback receives mrYes.
    page->RemoveClick(page->Icon(4));
    ASSERT_TRUE(shell.proc);
    EXPECT_EQ(shell.shown.back(), QStringLiteral("Bạn thật sự muốn xóa chủ đề này: ~BANIMALS~b?"));
    // No leaves the subject as it was.
    auto proc = shell.proc;
    proc(ui::mrNo);
    EXPECT_TRUE(QFile::exists(QDir(data).filePath(QStringLiteral("Animals.oda"))));
    EXPECT_EQ(page->CurrentIndex, 4);
    proc(ui::mrYes);
    // Stopping is not enough: the player must also let go of the loaded sound, and the pack must
    // be closed, so that nothing still refers to the removed file.
    EXPECT_FALSE(page->Player->Ready());
    EXPECT_FALSE(page->Player->MediaPlaying());
    EXPECT_FALSE(page->odfContent->Active());
    EXPECT_EQ(page->CurrentIndex, 0);
    EXPECT_FALSE(page->cmdListBack->Visible());
    EXPECT_TRUE(page->WordList().isEmpty());
    EXPECT_EQ(page->listWords->Count(), 0);
    EXPECT_EQ(page->Content->Tracker().ItemCount(), 0);
    EXPECT_FALSE(page->Icon(4)->Selected());
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("Animals.oda"))));
    // The tile goes back to its download state, which makes the subject available again.
    EXPECT_TRUE(page->Icon(4)->cmdDownload->Visible());
    EXPECT_FALSE(page->Icon(4)->cmdOpen->Visible());
    // The word of the removed subject plays nothing.
    page->PlayWordSound(QStringLiteral("cow"));
    EXPECT_FALSE(page->Player->MediaPlaying());
}

// A pack laid by hand: record 1 is the picture with the regions "sun" and "cup", and its
// own "Word" says "sun" too; record 2 is the word "cup".
void writeHandPack(const QString& work, const QString& target, bool picture)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftWideString, QStringLiteral("Word"), 41);
    st->Add(database::ftWideString, QStringLiteral("Meanings"), 121);
    st->Add(database::ftMemo, QStringLiteral("Data"), 10);
    // Called after the last Add and before the structure is handed over; std::move leaves st
    // empty, so no field can be added later.
    st->UpdatePosition();
    database::TODFFile t(QDir(work).filePath(QStringLiteral("Hand.odf")), std::move(st));
    ASSERT_EQ(t.odfState, 0);
    exercises::TTrackerModel tracker(QRectF(0, 0, 200, 100));
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    tracker.SetImage(image);
    // The two regions split the 200 by 100 picture into a left and a right half without overlap.
    tracker.AddItem(QRect(0, 0, 100, 100), QStringLiteral("sun"));
    tracker.AddItem(QRect(100, 0, 100, 100), QStringLiteral("cup"));
    ASSERT_TRUE(t.AppendBlank());
    t.SetStringValue(QStringLiteral("Word"), QStringLiteral("sun"));
    // With picture false the memo holds plain bytes in place of the tracker's data. The pack
    // itself still opens, so a failure comes from reading the picture and not from the file.
    ASSERT_EQ(t.SaveToMemo(QStringLiteral("Data"), picture ? tracker.GetDataBuffer() : QByteArray("not a picture"),
                           database::mkData),
              0);
    // Record 2 gets a word and a meaning but no Data memo, so "cup" has a line and no sound.
    ASSERT_TRUE(t.AppendBlank());
    t.SetStringValue(QStringLiteral("Word"), QStringLiteral("cup"));
    t.SetStringValue(QStringLiteral("Meanings"), QStringLiteral("(n) cái tách"));
    // Flush has to come before CreateArchive, so that the records are written before the archive
    // is made.
    ASSERT_TRUE(t.Flush());
    QFile::remove(target);
    ASSERT_TRUE(t.CreateArchive(target));
}

TEST_F(PicturesPage, TheRegionOfThePictureRecordShowsNoLineAndADamagedPictureSaysSo)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    QTemporaryDir work;
    writeHandPack(work.path(), QDir(data).filePath(QStringLiteral("Hand.oda")), true);
    makePage();
    // Loaded by file name, since no tile of the catalogue stands for Hand.oda.
    ASSERT_TRUE(page->LoadSubjectFile(QStringLiteral("Hand.oda")));
    ASSERT_EQ(page->WordList().size(), 1);
    // The search must pass over record 1, although its Word is "sun". If it returned 1, the row
    // would be 1 - 2 = -1, outside the list.
    EXPECT_EQ(page->FindWordRecord(QStringLiteral("sun")), 0);
    page->ContentHottrack(QStringLiteral("sun"));
    EXPECT_TRUE(page->lbPreview->Text().isEmpty());
    EXPECT_TRUE(page->LastWord().isEmpty());
    page->ContentHottrack(QStringLiteral("cup"));
    EXPECT_EQ(page->lbPreview->Text(), QStringLiteral("~Mcup~m: ~C682680~I(n)~i~C202020 cái tách"));

    // A pack whose picture does not read: the message, and the grid again.
    writeHandPack(work.path(), QDir(data).filePath(QStringLiteral("House.oda")), false);
    page->OpenSubject(1);
    EXPECT_EQ(page->CurrentIndex, 0);
    ASSERT_FALSE(shell.shown.empty());
    EXPECT_EQ(shell.shown.back(), lessons::kPicsBadFile);
    EXPECT_TRUE(page->panList->Visible());
    EXPECT_FALSE(page->layoutMain->Visible());
    // A missing pack does nothing.
    shell.shown.clear();
    EXPECT_FALSE(page->OpenSubject(2));
    EXPECT_TRUE(shell.shown.empty());
}

TEST_F(PicturesPage, ADownloadIsKeptOnlyWhenItArrivesWholeAndOpensAsAPack)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    QFile good(QDir(server).filePath(QStringLiteral("House.oda")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray pack = good.readAll();
    TScriptedHttpServer http;
    // The server's port is known only at run time, so the host is set here, before the page starts
    // a download.
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(http.Port()));
    const QByteArray root("/QRTApps/LumoraXT/PicSubjects/");
    http.On(root + "House.oda", TScriptedHttpServer::BodyHandler(pack, TScriptedHttpServer::TBodyAnswer::Whole));
    const QByteArray errorPage("<html><body>Service unavailable</body></html>");
    http.On(root + "Body.oda", TScriptedHttpServer::BodyHandler(errorPage, TScriptedHttpServer::TBodyAnswer::Whole));
    // The same valid pack is cut short, so only the incomplete transfer can be the reason for
    // refusing it.
    http.On(root + "Food.oda", TScriptedHttpServer::BodyHandler(pack, TScriptedHttpServer::TBodyAnswer::Cut));
    makePage();

    page->DownloadClick(page->Icon(1));
    EXPECT_TRUE(page->panDownload->Visible());
    EXPECT_FALSE(page->panList->Visible());
    // The list button is locked for the length of the download and released again on success,
    // failure and cancel.
    EXPECT_FALSE(page->cmdShowList->Enabled());
    EXPECT_EQ(page->DownloadSubjIndex(), 1);
    save("vocabulary_pictures_downloading");
    // WaitUntil keeps the event loop running, which the transfer needs; the 20 seconds are only an
    // upper limit.
    ASSERT_TRUE(lumora::test::WaitUntil([this] { return !page->panDownload->Visible(); }, 20000));
    EXPECT_TRUE(page->cmdShowList->Enabled());
    EXPECT_TRUE(QFile::exists(QDir(data).filePath(QStringLiteral("House.oda"))));
    // A finished download opens its subject by itself, without a click on the tile.
    EXPECT_EQ(page->CurrentIndex, 1);
    EXPECT_TRUE(page->Icon(1)->cmdOpen->Visible());
    EXPECT_FALSE(page->Icon(1)->cmdDownload->Visible());

    // Tile 2 gets a complete answer that is no pack, tile 3 a pack that breaks off. Both have to
    // end the same way: no file, no partial "*.download" file, the grid and the failure message.
    for (int n : {2, 3}) {
        shell.shown.clear();
        page->DownloadClick(page->Icon(n));
        ASSERT_TRUE(lumora::test::WaitUntil([this] { return !page->panDownload->Visible(); }, 20000)) << n;
        EXPECT_FALSE(QFile::exists(QDir(data).filePath(page->Icon(n)->SubjectFilename()))) << n;
        EXPECT_EQ(QDir(data).entryList({QStringLiteral("*.download")}, QDir::Files), QStringList()) << n;
        EXPECT_TRUE(page->Icon(n)->cmdDownload->Visible()) << n;
        EXPECT_TRUE(page->panList->Visible()) << n;
        ASSERT_FALSE(shell.shown.empty()) << n;
        EXPECT_EQ(shell.shown.back(), lessons::kPicsDownloadFailed) << n;
        // The open subject stays what it was.
        EXPECT_EQ(page->CurrentIndex, 1) << n;
    }
}

TEST_F(PicturesPage, ACatalogueNameThatIsNoPlainNameNeverBecomesAPathOrAnAddress)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    // A catalogue whose one subject names a file outside the Data folder, which exists.
    QTemporaryDir work;
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftMemo, QStringLiteral("Icon"), 10);
    st->Add(database::ftString, QStringLiteral("Filename"), 41);
    st->Add(database::ftWideString, QStringLiteral("Title"), 61);
    st->UpdatePosition();
    {
        // The inner scope closes the table as soon as the archive is written, before the page
        // opens the new catalogue.
        database::TODFFile t(work.filePath(QStringLiteral("SubjVocs.odf")), std::move(st));
        ASSERT_EQ(t.odfState, 0);
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Filename"), QStringLiteral("../Outside"));
        t.SetStringValue(QStringLiteral("Title"), QStringLiteral("Outside"));
        ASSERT_TRUE(t.Flush());
        QFile::remove(app.filePath(QStringLiteral("SubjVocs.oda")));
        ASSERT_TRUE(t.CreateArchive(app.filePath(QStringLiteral("SubjVocs.oda"))));
    }
    // The file really exists, so a tile that used the name as a path would show the open button in
    // place of the download button.
    const QString outside = QDir(data).absoluteFilePath(QStringLiteral("../Outside.oda"));
    writeHandPack(work.path(), outside, true);
    TScriptedHttpServer http;
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(http.Port()));
    makePage();
    ASSERT_EQ(page->Icons().size(), 1u);
    EXPECT_TRUE(page->Icon(1)->cmdDownload->Visible());
    EXPECT_FALSE(page->OpenSubject(1));
    EXPECT_EQ(page->CurrentIndex, 0);
    page->DownloadClick(page->Icon(1));
    // The name is refused before the download panel appears, with the same message as a failed
    // transfer.
    EXPECT_FALSE(page->panDownload->Visible());
    ASSERT_FALSE(shell.shown.empty());
    EXPECT_EQ(shell.shown.back(), lessons::kPicsDownloadFailed);
    // The condition is never true, so this simply runs the event loop for 50 ms. A request sent by
    // mistake would have time to reach the server's log.
    lumora::test::WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(http.Log().isEmpty());
    // The page may ask or may refuse at once. If it asks, Yes is answered, and the outside file
    // has to survive in both cases.
    page->RemoveClick(page->Icon(1));
    if (shell.proc)
        shell.proc(ui::mrYes);
    EXPECT_TRUE(QFile::exists(outside));
    // This file lies outside Data and is not in packNames, so TearDown would not remove it.
    QFile::remove(outside);
}

TEST_F(PicturesPage, WithoutInternetADownloadSaysSoAndTheGridStays)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    makePage();
    // Replaced after Setup, which works because the page consults the function when the button is
    // clicked.
    page->InternetCheck = [](std::function<void(bool)> done) { done(false); };
    page->DownloadClick(page->Icon(2));
    ASSERT_FALSE(shell.shown.empty());
    EXPECT_EQ(shell.shown.back(), QStringLiteral("i") + lessons::kPicsNoInternet);
    EXPECT_TRUE(page->panList->Visible());
    EXPECT_FALSE(page->panDownload->Visible());
}

TEST_F(PicturesPage, ACancelledDownloadReturnsToTheGridWithoutAnError)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    // Declared before the server, so it is destroyed after it: the handler keeps the address of
    // this vector. A QPointer becomes null when its socket is deleted.
    std::vector<QPointer<QTcpSocket>> held;
    TScriptedHttpServer http;
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(http.Port()));
    http.On("/QRTApps/LumoraXT/PicSubjects/Body.oda",
            TScriptedHttpServer::BodyHandler(QByteArray(5000, 'x'), TScriptedHttpServer::TBodyAnswer::Held, &held));
    makePage();
    page->DownloadClick(page->Icon(2));
    // Waits until the request has reached the server and its socket is held, so that the cancel
    // meets a transfer that is truly under way.
    ASSERT_TRUE(lumora::test::WaitUntil([&held] { return !held.empty(); }, 20000));
    ASSERT_TRUE(page->FDownloader->cmdCancel()->Visible());
    page->FDownloader->cmdCancel()->OnClick(page->FDownloader->cmdCancel());
    ASSERT_TRUE(lumora::test::WaitUntil([this] { return !page->panDownload->Visible(); }, 20000));
    // This is where a cancel differs from a failure: the panel closes and the partial file goes,
    // but no message is shown.
    EXPECT_TRUE(shell.shown.empty());
    EXPECT_TRUE(page->panList->Visible());
    EXPECT_TRUE(page->cmdShowList->Enabled());
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("Body.oda"))));
    EXPECT_EQ(QDir(data).entryList({QStringLiteral("*.download")}, QDir::Files), QStringList());
    EXPECT_TRUE(page->Icon(2)->cmdDownload->Visible());
}

TEST_F(PicturesPage, ThePageCanBeFreedDuringADownloadOrASound)
{
    if (!built())
        GTEST_SKIP() << "the build has not made the picture subjects";
    std::vector<QPointer<QTcpSocket>> held;
    TScriptedHttpServer http;
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(http.Port()));
    http.On("/QRTApps/LumoraXT/PicSubjects/Body.oda",
            TScriptedHttpServer::BodyHandler(QByteArray(5000, 'x'), TScriptedHttpServer::TBodyAnswer::Held, &held));
    makePage();
    page->DownloadClick(page->Icon(2));
    ASSERT_TRUE(page->panDownload->Visible());
    ASSERT_TRUE(lumora::test::WaitUntil([&held] { return !held.empty(); }, 20000));
    // The transfer is still open here, as the server holds its answer. The page must end it and
    // remove the partial file while being freed.
    delete page;
    page = nullptr;
    // Gives late network events 50 ms to arrive. A callback still bound to the freed page would
    // run here.
    lumora::test::WaitUntil([] { return false; }, 50);
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("Body.oda"))));
    EXPECT_EQ(QDir(data).entryList({QStringLiteral("*.download")}, QDir::Files), QStringList());

    install("Classroom.oda");
    // A second page on the same form, which also shows that the first one left nothing behind that
    // hinders a new one.
    makePage();
    open(5);
    page->ContentHottrack(QStringLiteral("clock"));
    ASSERT_TRUE(page->Player->MediaPlaying());
    delete page;
    page = nullptr;
    lumora::test::WaitUntil([] { return false; }, 50);
    // Freeing the page in the middle of a sound must not lose the remembered subject, number 5.
    EXPECT_EQ(lessons::ReadModuleInt(QString::fromLatin1(lessons::kKeyVocabularyPictures), 0), 5);
}

} // namespace
