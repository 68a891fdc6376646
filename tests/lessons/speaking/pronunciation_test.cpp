/*
 * Exercises the pronunciation module from its text parsing and tile places up to the whole frame
 * on a form. The frame tests write real unit files as table archives and then drive the frame by
 * hand: a unit is opened, the Waiting timer is fired, and the worker it would start is held by the
 * fixture until runWorker lets it go. Playback is moved by step, which advances the audio clock
 * and ticks the players, so positions and pauses need no real waiting. Messages land in the fake
 * shell, which keeps both the shown texts and the callback that takes the answer.
 */
#include "lessons/speaking/pronunciation_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/speaking/pronunciation_item.h"
#include "lessons/speaking/pronunciation_piece.h"

#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/sound_fixture.h"
#include "services/sound_player.h"
#include "support/event_loop.h"
#include "support/exercise_solving.h"
#include "support/loopback_http.h"
#include "support/test_output.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "services/common_routines.h"
#include "platform/ui/layout.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "exercises/exercise_holder.h"
#include "exercises/exercise_record.h"
#include "exercises/sentence_list.h"
#include "exercises/tracker.h"
#include "platform/audio/audio.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace lumora::lessons {
namespace {

using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

// ---- the hot texts ----

TEST(PronHotText, PiecesNeedAColonTwoTimesAndAnEndAfterTheStart)
{
    // The times follow the last colon, so "a:b:300-900" is a piece from 300 to 900. A start of 0
    // is accepted, but the end must be greater than the start: 100-100 and 2500-1200 are both
    // refused. "units" counts in lower case only, with the blanks around it ignored, and an
    // eleven-digit time is refused.
    const struct {
        const char* text;
        TPronHotKind kind;
        std::int64_t start;
        std::int64_t end;
    } cases[] = {
        {"ship:1200-2500", TPronHotKind::Piece, 1200, 2500},
        {"  sheep : 0 - 640 ", TPronHotKind::Piece, 0, 640},
        {"a:b:300-900", TPronHotKind::Piece, 300, 900},
        {"units", TPronHotKind::ShowList, 0, 0},
        {" units ", TPronHotKind::ShowList, 0, 0},
        {"Units", TPronHotKind::None, 0, 0},
        {"a:", TPronHotKind::None, 0, 0},
        {"a:x-y", TPronHotKind::None, 0, 0},
        {"a:2500-1200", TPronHotKind::None, 0, 0},
        {":0-0", TPronHotKind::None, 0, 0},
        {"a:100-100", TPronHotKind::None, 0, 0},
        {"a:-5-100", TPronHotKind::None, 0, 0},
        {"a:1000-", TPronHotKind::None, 0, 0},
        {"a:1-99999999999", TPronHotKind::None, 0, 0},
        {"ship", TPronHotKind::None, 0, 0},
        {"", TPronHotKind::None, 0, 0},
    };
    // Start and End are compared for pieces only; what a refused text leaves in them is not part
    // of the contract.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TPronHotText hot = ParsePronHotText(QString::fromUtf8(c.text));
        EXPECT_EQ(hot.Kind, c.kind);
        if (c.kind == TPronHotKind::Piece) {
            EXPECT_EQ(hot.Start, c.start);
            EXPECT_EQ(hot.End, c.end);
        }
    }
}

// Unit numbers run from 1 to 999 because the file name has three digits: 7 is padded to 007, while
// 0 and 1000 give an empty name.
TEST(PronTiles, NamesAndPlacesFollowTheUnitNumber)
{
    EXPECT_EQ(PronUnitFileName(7), QStringLiteral("Pron007.oda"));
    EXPECT_EQ(PronUnitFileName(123), QStringLiteral("Pron123.oda"));
    EXPECT_TRUE(PronUnitFileName(0).isEmpty());
    EXPECT_TRUE(PronUnitFileName(1000).isEmpty());
    // 800 wide: three columns of 258, centred.
    const std::vector<QPointF> places = PronTilePositions(4, 800);
    // A fatal check, since the lines below index into the vector.
    ASSERT_EQ(places.size(), 4u);
    // Three columns take 3 * 258 = 774 of the 800, and half of the remaining 26 is the left margin
    // of 13. The fourth tile wraps to the second row, 88 further down.
    EXPECT_EQ(places[0], QPointF(13, 8));
    EXPECT_EQ(places[2], QPointF(13 + 2 * 258, 8));
    EXPECT_EQ(places[3], QPointF(13, 8 + 88));
    // Narrower than a tile: one column from the left edge.
    EXPECT_EQ(PronTilePositions(2, 200)[1], QPointF(0, 96));
}

// ---- fixtures ----

QByteArray toneWav(double seconds)
{
    // The same rate goes to the tone and to the WAV header, so that the length in seconds holds
    // and the millisecond ranges of the units fall inside the sound.
    std::vector<std::int16_t> v;
    services::testing::tone(v, 22050, seconds, 8000);
    return services::testing::makeWav(22050, 1, v);
}

QByteArray pngBytes(QColor colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before the image is saved into it; it writes straight
    // into the byte array that is returned.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The unit page: a picture with a hot region per text.
QByteArray unitPage(const QStringList& texts)
{
    // The 768 by 186 size matters to the layout test, which expects the page to keep this ratio
    // when the column is widened.
    QImage image(768, 186, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xFF, 0xF8, 0xE1));
    exercises::TTrackerModel tracker(QRectF(0, 0, image.width(), image.height()));
    // Regions are 110 wide at steps of 120, so they never overlap: three texts start at 10, 130
    // and 250. Six fit into the width of 768; a seventh would end at 840, outside the picture.
    for (int i = 0; i < texts.size(); ++i)
        tracker.AddItem(QRect(10 + i * 120, 40, 110, 100), texts[i]);
    tracker.SetImage(image);
    return tracker.GetDataBuffer(100);
}

// A tracker exercise whose rows are sentences of the exercise sound.
QByteArray sentenceExercise(const QStringList& texts)
{
    exercises::TExerciseRecord record;
    record.Kind = 8;
    // The picture grows with the rows: three texts give a height of 140, and the last row ends at
    // 10 + 2 * 40 + 36 = 126. Rows are 36 high at steps of 40, which leaves a gap of 4 between
    // them.
    QImage image(700, 40 * int(texts.size()) + 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    exercises::TTrackerModel tracker(QRectF(0, 0, image.width(), image.height()));
    for (int i = 0; i < texts.size(); ++i)
        tracker.AddItem(QRect(10, 10 + 40 * i, 680, 36), texts[i]);
    tracker.SetImage(image);
    record.Data = tracker.GetDataBuffer(100);
    return exercises::StoreExerciseRecord(record);
}

// Replaces the sentence exercise where a test needs something that can be solved and marked. It
// has no sentence rows, so it is of no use for the playback tests.
QByteArray fillInExercise()
{
    exercises::TExerciseRecord record;
    record.Kind = 1;
    record.Data = exercises::ExerciseTextBlock(QStringLiteral("~1.~The #ship# left the port."));
    return exercises::StoreExerciseRecord(record);
}

// The memo fields of a unit's single record. A member left empty is not written by writeUnitFile,
// which is how a test makes a unit without a page or an exercise.
struct UnitMemos {
    QByteArray MainSound;
    QByteArray Sound;
    QByteArray Unit;
    QByteArray Exercise;
};

// A unit file as the content server hands it: a table archive of one record.
void writeUnitFile(const QString& work, const QString& path, const UnitMemos& m)
{
    // The table is first built in the work folder and only then packed into the archive at the
    // target path, so the Data folder receives nothing but the finished file.
    auto st = std::make_unique<database::TODFStructure>();
    for (const char* f : {"MainSound", "Sound", "Unit", "Exercise"})
        st->Add(database::ftMemo, QString::fromLatin1(f), 10);
    st->UpdatePosition();
    const QString table = QDir(work).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".odf"));
    // One test may write the same unit several times; a table left from the earlier call must not
    // supply a second record.
    QFile::remove(table);
    database::TODFFile t(table, std::move(st));
    // A fatal check in a helper leaves only the helper, which must return void for it; the calling
    // test runs on with the failure recorded.
    ASSERT_EQ(t.odfState, 0);
    ASSERT_TRUE(t.AppendBlank());
    const std::pair<const char*, const QByteArray*> memos[] = {
        {"MainSound", &m.MainSound}, {"Sound", &m.Sound}, {"Unit", &m.Unit}, {"Exercise", &m.Exercise}};
    // The field names here must match those added to the structure above.
    for (const auto& [field, data] : memos) {
        if (!data->isEmpty()) {
            ASSERT_EQ(t.SaveToMemo(QString::fromLatin1(field), *data, database::mkData), 0);
        }
    }
    // The record and its memos are flushed to the table before the archive is made from it.
    ASSERT_TRUE(t.Flush());
    QFile::remove(path);
    ASSERT_TRUE(t.CreateArchive(path));
}

// The unit list: one record per unit with its tile picture.
void writeUnitList(const QString& work, const QString& path, int units)
{
    // The number of records decides the number of tiles: four units give five tiles, because the
    // frame puts the instructions tile in front.
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftMemo, QStringLiteral("Thumbnail"), 10);
    st->UpdatePosition();
    database::TODFFile t(QDir(work).filePath(QStringLiteral("Pronuncs.odf")), std::move(st));
    ASSERT_EQ(t.odfState, 0);
    for (int i = 1; i <= units; ++i) {
        ASSERT_TRUE(t.AppendBlank());
        // Hues are 60 degrees apart to tell the tiles apart in the saved pictures. A hue must stay
        // below 360, so this serves up to five units.
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Thumbnail"), pngBytes(QColor::fromHsv(i * 60, 160, 220), 500, 160),
                               database::mkPng),
                  0);
    }
    ASSERT_TRUE(t.Flush());
    ASSERT_TRUE(t.CreateArchive(path));
}

// The ranges fit the sounds: the hot pieces end at 3900 in the 4 second main sound, played by
// Player1, and the sentences end at 5000 in the 8 second sound, played by Player2. Each sentence
// lasts 1000 ms and starts 2000 ms after the one before, which the playback test counts on.
UnitMemos fullUnit()
{
    return {toneWav(4.0), toneWav(8.0),
            unitPage({QStringLiteral("ship:1200-2500"), QStringLiteral("sheep:2600-3900"), QStringLiteral("units")}),
            sentenceExercise({QStringLiteral("1:0-1000"), QStringLiteral("2:2000-3000"), QStringLiteral("3:4000-5000")})};
}

// The module on a form, with a data module whose program data are the test's own list (and
// the built interface pack when there is one) and whose Data folder starts empty.
class PronFrame : public ::testing::Test {
protected:
    // The order matters: the shell is set before the data module exists, and the program data
    // folder is read before its alias is pointed at the temporary one.
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        dm = std::make_unique<services::TLMDataObj>();
        // A unit stored by an earlier run would otherwise open by itself as soon as the list is
        // built.
        QFile::remove(dm->ConfigFilename);
        const QString programData = dm->AppAlias->Folder();
        QDir().mkpath(app.path());
        // The result is not checked, because the interface pack may be absent. The tests that need
        // its picture or sounds assert that themselves.
        QFile::copy(QDir(programData).filePath(QStringLiteral("LMGUI.rsf")), app.filePath(QStringLiteral("LMGUI.rsf")));
        dm->AppAlias->SetPath(app.path());
        writeUnitList(work.path(), app.filePath(QStringLiteral("Pronuncs.oda")), 4);
        data = dm->DataAlias->Folder();
        QDir().mkpath(data);
        // Only files named Pron* are removed, so anything else in the data folder stays as it is.
        for (const QString& f : QDir(data).entryList({QStringLiteral("Pron*")}, QDir::Files))
            QFile::remove(QDir(data).filePath(f));
        form.SetClientSize(1100, 700);
    }
    void TearDown() override
    {
        // The form owns the frame but outlives this method, so the frame is deleted here while the
        // data module still exists. A test that has deleted it must have set the pointer to null,
        // which makes this a no-op.
        delete frame;
        frame = nullptr;
        QFile::remove(dm->ConfigFilename);
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }
    // Makes the frame with its worker held back; BuildList runs at once.
    void makeFrame()
    {
        frame = new TLMPronunciationFrm(&form);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        // Replaced before BuildList, which may already arm the opening of the stored unit. The
        // work is queued instead of run, so a test can look at the frame in its loading state or
        // free it.
        frame->StartWorker = [this](std::function<void()> work) { held.push_back(std::move(work)); };
        frame->BuildList();
    }
    // The held worker runs (on a thread of its own, as it would) and hands back.
    void runWorker()
    {
        ASSERT_FALSE(held.empty());
        // The oldest work is moved out of the queue before it runs, so each call runs exactly one.
        std::function<void()> work = std::move(held.front());
        held.erase(held.begin());
        std::thread t(std::move(work));
        t.join();
        // After the join the work is done, but its result still has to reach the frame through the
        // event loop. The condition never holds, so this gives the loop its full 50 ms.
        lumora::test::WaitUntil([] { return false; }, 50);
    }
    // The whole way of a load: OpenUnit arms the Waiting timer, its tick queues the work, and
    // runWorker runs it and delivers the result.
    void openLoaded(int n)
    {
        frame->OpenUnit(n);
        frame->WaitingTimer();
        runWorker();
    }
    QString unitPath(int n) const { return QDir(data).filePath(PronUnitFileName(n)); }
    // One 100 ms step of the sound clock with the players' position ticks.
    void step(int times = 1)
    {
        // The clock moves first and the playing players are ticked after it, so each one sees the
        // new position. Eleven steps are 1100 ms, just enough to pass the end of a 1000 ms
        // sentence.
        for (int i = 0; i < times; ++i) {
            audio::AdvanceClock(100);
            for (services::TBassSoundPlayer* p : {frame->Player1, frame->Player2, frame->soundSuccess, frame->soundWrong})
                if (p->MediaPlaying())
                    p->PlayTimerTick();
        }
    }
    void save(const char* name) { lumora::test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }

    services::FakeShell shell;
    std::unique_ptr<services::TLMDataObj> dm;
    QTemporaryDir app;
    QTemporaryDir work;
    QString data;
    ui::TForm form;
    // Owned by the form; null before makeFrame and after a test has deleted it.
    TLMPronunciationFrm* frame = nullptr;
    // Work the frame wanted to start, oldest first. What a test leaves here is dropped without
    // running.
    std::vector<std::function<void()>> held;
};

TEST_F(PronFrame, WithNoUnitFilesOnlyTheInstructionsTileIsReadyAndShowsThePicture)
{
    makeFrame();
    ASSERT_EQ(frame->Items().size(), 5u);
    EXPECT_EQ(frame->Items()[0]->Name(), QStringLiteral("unititem_00"));
    EXPECT_EQ(frame->Items()[3]->Name(), QStringLiteral("unititem_03"));
    for (TPronuncItem* tile : frame->Items()) {
        // Readiness comes from the unit file in the data folder, which starts empty; the
        // instructions tile needs none. Being ready does not give that tile a delete button.
        EXPECT_EQ(tile->IsReady(), tile->ItemIndex() == 0) << tile->ItemIndex();
        EXPECT_FALSE(tile->cmdDelete->Visible());
    }
    EXPECT_TRUE(frame->panList->Visible());
    EXPECT_FALSE(frame->cmdListBack->Visible());
    save("pronunciation_list");

    // The instructions count as unit 0, unlike -1, which stands for nothing open.
    frame->TileTapped(frame->Items()[0]);
    EXPECT_FALSE(frame->panList->Visible());
    EXPECT_TRUE(frame->panInstructions->Visible());
    EXPECT_FALSE(frame->panContent->Visible());
    EXPECT_EQ(frame->CurrentUnit(), 0);
    save("pronunciation_instructions");
    // The title band gives way to the picture in a short panel, down to nothing.
    const float picture = frame->picContent->Height();
    ASSERT_GT(picture, 0) << "the interface pack has no instructions picture";
    for (const int height : {1000, 700, 400}) {
        SCOPED_TRACE(height);
        form.SetClientSize(1100, height);
        // The band gets what the picture leaves, between 0 and 186. With a picture 400 high, a
        // panel of 744 leaves 300 and gives 186, one of 544 leaves 100 and gives 100, and one of
        // 400 gives 0.
        const float rest = frame->panInstructions->Height() - 44 - picture;
        EXPECT_FLOAT_EQ(frame->panInstructsTitle->Height(), std::clamp(rest, 0.0f, 186.0f));
    }
    save("pronunciation_instructions_short");
}

TEST_F(PronFrame, TheStoredUnitOpensAtStartOnlyWhenItsFileIsThere)
{
    // For 9 and -4 the file of the nearest unit, 3 or 1, is written on purpose: a stored number
    // out of range must show the list, not be moved to a unit that exists.
    const struct {
        int stored;
        bool file;
        bool opens;
    } cases[] = {{3, true, true}, {3, false, false}, {9, true, false}, {-4, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.file)
            writeUnitFile(work.path(), unitPath(std::clamp(c.stored, 1, 3)), fullUnit());
        ASSERT_TRUE(WriteModuleInt(QString::fromLatin1(kKeyPronunciations), c.stored));
        makeFrame();
        // Building the list only arms the Waiting timer; no load has begun and no work has been
        // queued yet.
        EXPECT_EQ(frame->Loading() || !held.empty(), false);
        EXPECT_EQ(frame->Waiting->Enabled(), c.opens);
        if (c.opens) {
            frame->WaitingTimer();
            runWorker();
            EXPECT_EQ(frame->lbCurrentUnit->Text(), QStringLiteral("~BUNIT 3~b"));
            EXPECT_TRUE(frame->panContent->Visible());
            EXPECT_TRUE(frame->panMain->Enabled());
            EXPECT_FALSE(frame->panList->Visible());
            save("pronunciation_unit");
        } else {
            EXPECT_TRUE(frame->panList->Visible());
        }
        // Each case needs a fresh frame, since the stored unit is looked at while the list is
        // built. The unit files go too, or the case without a file would find the one of the case
        // before.
        delete frame;
        frame = nullptr;
        held.clear();
        QFile::remove(unitPath(3));
        QFile::remove(unitPath(1));
    }
}

TEST_F(PronFrame, AHotPiecePlaysItsRangeAndATapOnThePlayingPieceChangesNothing)
{
    writeUnitFile(work.path(), unitPath(1), fullUnit());
    makeFrame();
    openLoaded(1);
    ASSERT_TRUE(frame->Player1->Ready());
    frame->UnitHotText(QStringLiteral("ship:1200-2500"));
    EXPECT_TRUE(frame->Player1->MediaPlaying());
    EXPECT_EQ(frame->Player1->StartPos(), 1200);
    EXPECT_EQ(frame->Player1->EndPos(), 2500);
    // After 300 ms the position has left the start of the piece, so a restart by the second tap
    // would show as a different position.
    step(3);
    const std::int64_t at = frame->Player1->Position();
    frame->UnitHotText(QStringLiteral("ship:1200-2500"));
    EXPECT_EQ(frame->Player1->Position(), at);
    // A reversed piece plays nothing else; "units" shows the list.
    frame->UnitHotText(QStringLiteral("ship:2500-1200"));
    EXPECT_EQ(frame->Player1->StartPos(), 1200);
    // The button back to the unit shows here because a unit is open behind the list.
    frame->UnitHotText(QStringLiteral("units"));
    EXPECT_TRUE(frame->panList->Visible());
    EXPECT_TRUE(frame->cmdListBack->Visible());
}

TEST_F(PronFrame, SentencesPlayWithTwoSecondPausesAndPlayComesBackAfterTheLast)
{
    writeUnitFile(work.path(), unitPath(1), fullUnit());
    makeFrame();
    openLoaded(1);
    ASSERT_TRUE(frame->Sentences());
    ASSERT_EQ(frame->Sentences()->Count(), 3);
    frame->cmdPlayClick();
    EXPECT_FALSE(frame->cmdPlay->Enabled());
    EXPECT_TRUE(frame->cmdStop->Enabled());
    // The sentences start at 0, 2000 and 4000. The pause timer is fired by hand; after the third
    // sentence its tick finds no next one and ends the playback, which the checks after the loop
    // confirm.
    for (int sentence = 0; sentence < 3; ++sentence) {
        SCOPED_TRACE(sentence);
        EXPECT_EQ(frame->CurSentIndex(), sentence);
        EXPECT_TRUE(frame->Player2->MediaPlaying());
        EXPECT_EQ(frame->Player2->StartPos(), sentence * 2000);
        step(11);
        // The sentence has ended: silence until the pause timer fires.
        EXPECT_FALSE(frame->Player2->MediaPlaying());
        EXPECT_TRUE(frame->timePause->Enabled());
        EXPECT_EQ(frame->timePause->Interval(), 2000);
        frame->timePauseTimer();
    }
    EXPECT_FALSE(frame->AutoPlaying());
    EXPECT_TRUE(frame->cmdPlay->Enabled());
    EXPECT_FALSE(frame->cmdStop->Enabled());
    EXPECT_FALSE(frame->Player2->MediaPlaying());
}

TEST_F(PronFrame, DeletingTheShownUnitDuringAPauseEndsThePlayback)
{
    writeUnitFile(work.path(), unitPath(2), fullUnit());
    makeFrame();
    openLoaded(2);
    frame->cmdPlayClick();
    // Playing past the end of the first sentence brings the playback into its pause, where only
    // the timer is left to carry it on.
    step(11);
    ASSERT_TRUE(frame->timePause->Enabled());
    frame->Item(2)->cmdDelete->OnClick(frame->Item(2)->cmdDelete);
    ASSERT_TRUE(shell.proc);
    EXPECT_EQ(shell.shown.back(), kPronConfirmDelete);
    // The click only asks; the file is removed when the kept callback receives the answer.
    shell.proc(ui::mrYes);
    EXPECT_FALSE(QFile::exists(unitPath(2)));
    EXPECT_FALSE(frame->Item(2)->IsReady());
    EXPECT_FALSE(frame->timePause->Enabled());
    EXPECT_FALSE(frame->AutoPlaying());
    EXPECT_EQ(frame->Sentences(), nullptr);
    // A tick that comes late, after the sentences are gone, must start nothing.
    frame->timePauseTimer();
    EXPECT_FALSE(frame->Player2->MediaPlaying());
    EXPECT_EQ(frame->UnitContent->Tracker().ItemCount(), 0);
    EXPECT_EQ(frame->CurrentUnit(), -1);
}

TEST_F(PronFrame, TheFrameFreedBeforeTheWorkerHandsBackIsNotCalled)
{
    writeUnitFile(work.path(), unitPath(1), fullUnit());
    makeFrame();
    frame->OpenUnit(1);
    frame->WaitingTimer();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_FALSE(frame->panMain->Enabled());
    // A running load does not keep the page from closing, which is why the frame can go before its
    // worker ends.
    EXPECT_TRUE(frame->QueryClose());
    delete frame;
    frame = nullptr;
    // The work runs with its frame already freed. Reaching the end without a crash is the result;
    // there is no state left to compare.
    runWorker();
    SUCCEED();
}

TEST_F(PronFrame, AUnitFileThatIsNoTableIsReportedAndTheListStays)
{
    {
        QFile f(unitPath(1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Not found</body></html>");
    }
    makeFrame();
    // The tile judges by the presence of the file alone; that it is no table comes out only when
    // it is opened.
    ASSERT_TRUE(frame->Item(1)->IsReady());
    openLoaded(1);
    ASSERT_FALSE(shell.shown.empty());
    EXPECT_EQ(shell.shown.back(), kPronCannotOpen);
    EXPECT_TRUE(frame->panList->Visible());
    EXPECT_TRUE(frame->panMain->Enabled());
    EXPECT_EQ(frame->CurrentUnit(), -1);
}

TEST_F(PronFrame, AUnitOfSoundsOnlyOpensWithAnEmptyPageAndNoExercise)
{
    writeUnitFile(work.path(), unitPath(1), fullUnit());
    makeFrame();
    openLoaded(1);
    // The first unit fills the page, so that the empty page of the second shows that the old
    // content was cleared and not merely never set.
    ASSERT_GT(frame->UnitContent->Tracker().ItemCount(), 0);
    UnitMemos memos = fullUnit();
    memos.Unit.clear();
    memos.Exercise.clear();
    writeUnitFile(work.path(), unitPath(2), memos);
    openLoaded(2);
    EXPECT_EQ(frame->CurrentUnit(), 2);
    EXPECT_EQ(frame->UnitContent->Tracker().ItemCount(), 0);
    EXPECT_FALSE(frame->Exercise->Visible());
    EXPECT_FALSE(frame->ltDone->Visible());
    EXPECT_EQ(frame->Sentences(), nullptr);
    EXPECT_TRUE(frame->Player1->Ready());
    // Play has nothing to go through.
    frame->cmdPlayClick();
    EXPECT_FALSE(frame->AutoPlaying());
    EXPECT_TRUE(frame->cmdPlay->Enabled());
}

TEST_F(PronFrame, ADownloadIsKeptOnlyWhenItOpensAsATable)
{
    writeUnitFile(work.path(), work.filePath(QStringLiteral("good.oda")), fullUnit());
    QFile good(work.filePath(QStringLiteral("good.oda")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray unitBytes = good.readAll();
    const QByteArray page("<html><body>Maintenance</body></html>");
    TScriptedHttpServer server;
    services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    // The body is captured by value, because the handler answers long after this call has
    // returned.
    const auto serve = [&server](const char* path, const QByteArray& body) {
        server.On(QByteArray("/QRTApps/LumoraXT/Pronunciations/") + path, [body](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, 200, body, body.size()));
            return true;
        });
    };
    serve("Pron001.oda", page);
    serve("Pron002.oda", unitBytes);
    makeFrame();
    frame->InternetCheck = [](std::function<void(bool)> done) { done(true); };

    frame->TileTapped(frame->Item(1));
    EXPECT_TRUE(frame->panDownload->Visible());
    EXPECT_TRUE(lumora::test::WaitUntil([this] { return !frame->panDownload->Visible(); }, 20000));
    // The page came with status 200 and its full length, so only the attempt to open it as a table
    // can turn it down.
    EXPECT_FALSE(QFile::exists(unitPath(1)));
    EXPECT_FALSE(frame->Item(1)->IsReady());
    EXPECT_TRUE(frame->panList->Visible());
    ASSERT_FALSE(shell.shown.empty());

    frame->TileTapped(frame->Item(2));
    EXPECT_TRUE(lumora::test::WaitUntil([this] { return !frame->panDownload->Visible(); }, 20000));
    EXPECT_TRUE(frame->Item(2)->IsReady());
    // No held work is run in this test: the unit counts as current before its content has been
    // loaded.
    EXPECT_EQ(frame->CurrentUnit(), 2);
    services::SetServerHost(QString());
}

TEST_F(PronFrame, WithoutInternetADownloadSaysSoAndTheListStays)
{
    makeFrame();
    frame->InternetCheck = [](std::function<void(bool)> done) { done(false); };
    frame->TileTapped(frame->Item(3));
    // The whole list is compared, so a second message would fail too.
    EXPECT_EQ(shell.shown, std::vector<QString>{kPronNoInternet});
    EXPECT_TRUE(frame->panList->Visible());
    EXPECT_FALSE(frame->panDownload->Visible());
}

TEST_F(PronFrame, DonePlaysTheSuccessSoundOnlyForAPerfectMark)
{
    UnitMemos memos = fullUnit();
    memos.Exercise = fillInExercise();
    writeUnitFile(work.path(), unitPath(1), memos);
    makeFrame();
    openLoaded(1);
    ASSERT_TRUE(frame->Exercise->Exercise());
    ASSERT_TRUE(frame->soundSuccess->Ready()) << "the interface pack has no success sound";
    EXPECT_TRUE(frame->ltDone->Visible());
    ASSERT_TRUE(lumora::test::SolveByHand(frame->Exercise->Exercise()));
    frame->cmdDoneClick();
    EXPECT_TRUE(frame->soundSuccess->MediaPlaying());
    EXPECT_FALSE(frame->soundWrong->MediaPlaying());
    EXPECT_FALSE(frame->ltDone->Visible());
    // Stopped first, so that the last check can tell whether the second Done started it again.
    frame->soundSuccess->Stop();
    frame->Exercise->Redo();
    frame->cmdDoneClick();
    EXPECT_TRUE(frame->soundWrong->MediaPlaying());
    EXPECT_FALSE(frame->soundSuccess->MediaPlaying());
}

TEST_F(PronFrame, TheColumnIsKeptBetween768And1024Wide)
{
    writeUnitFile(work.path(), unitPath(1), fullUnit());
    makeFrame();
    openLoaded(1);
    const struct {
        int width;
        float column;
        float page;
    } cases[] = {{700, 768, 186}, {1200, 1024, 248}, {900, 900, 900.0f / 768 * 186}};
    // The page keeps the ratio of its picture: 1024 / 768 * 186 = 248. The column stays centred
    // even when it is wider than the form: at 700 it starts at (700 - 768) / 2 = -34, at 1200 at
    // 88.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        form.SetClientSize(c.width, 700);
        EXPECT_FLOAT_EQ(frame->panContent->Width(), c.column);
        EXPECT_NEAR(frame->UnitContent->Height(), c.page, 0.01);
        EXPECT_FLOAT_EQ(frame->panContent->Position().x(), (float(c.width) - c.column) / 2);
        EXPECT_FLOAT_EQ(frame->panSplit2->Position().x(), frame->panContent->Position().x() + c.column);
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("pronunciation_layout_%1").arg(c.width));
    }
}

} // namespace
} // namespace lumora::lessons
