// The advanced conversations' dialogues page over a small chapter table and dialogue table made
// here: the chapter's dialogue buttons, the characters, the explanation's share of the height,
// line links, where the dialogue table is found and its pack downloaded from a loopback server;
// and the role practice over the page's sound set, with a capture device fed from WAV blocks.
#include "lessons/speaking/conversation_dialogues.h"

#include "lessons/speaking/conversation_frame.h"
#include "lessons/speaking/conversation_practice.h"
#include "lessons/speaking/dialog_sounds.h"
#include "lessons/speaking/key_sentences_page.h"
#include "lessons/speaking/role_play_view.h"

#include "dialogue_fixtures.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/hyperlinks.h"
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/switch.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "services/recorder.h"
#include "services/sound_player.h"
#include "services/zip_fixture.h"

#include "support/loopback_http.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lumora;
using namespace lumora::lessons;
using namespace lumora::lessons::testing;
using lumora::test::SpinUntil;
using lumora::test::TScriptedHttpServer;
using TRequest = TScriptedHttpServer::TRequest;

namespace {

// One spoken line of a test script. The role is the speaker's number in the sound set; name and
// text are UTF-8 and get converted with fromUtf8 before a length is counted.
struct SpokenLine {
    int role;
    const char* name;
    const char* text;
};

// One record of the dialogue table. A row may leave explain out, and makeDialogTable then writes
// no Explain memo for it, which is how the page without an explanation is reached.
struct DialogueRow {
    const char* code;
    std::vector<SpokenLine> lines;
    const char* explain = "";
};

// Role 1 opens and the roles alternate. Tests count on that: Linh's picture lights first, her turn
// opens the practice, and link 3 is her second line.
const std::vector<SpokenLine> kTable{
    {1, "Linh", "Good evening. A table for two, please."},
    {2, "Waiter", "Certainly. This way, please."},
    {1, "Linh", "Could we see the menu?"},
    {2, "Waiter", "Here you are. Today's special is grilled fish."},
};
// The speaking order is 1, 3, 2, so a role's number differs from its place in the list. That tells
// a page that goes by role number from one that goes by position.
const std::vector<SpokenLine> kThreeRoles{
    {1, "Linh", "Hi, Minh. This is my friend Tom."},
    {3, "Minh", "Nice to meet you, Tom."},
    {2, "Tom", "Nice to meet you too."},
};

// Both scriptDocument and handLines search this same text for their offsets, so the stored
// document and the sound ranges agree as long as the "name: text " form is changed here alone.
QString scriptText(const std::vector<SpokenLine>& lines)
{
    QString text;
    for (const SpokenLine& l : lines)
        text += QString::fromUtf8(l.name) + QStringLiteral(": ") + QString::fromUtf8(l.text) + u' ';
    return text;
}

// The script as a stored document: the lines one after another, each with a link whose data
// is its line number from 1.
QByteArray scriptDocument(const std::vector<SpokenLine>& lines)
{
    editor::TDocumentView view;
    view.SetSize(400, 300);
    const QString text = scriptText(lines);
    // The text goes in before the links, whose ranges are positions in it.
    view.AppendText(text, 0);
    // The search starts behind the last caption found. Without that, the third line of kTable
    // would find the first "Linh:" again and both links would lie on the same words.
    qsizetype from = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString name = QString::fromUtf8(lines[i].name);
        const qsizetype at = text.indexOf(name + u':', from);
        // The link covers the name and its colon. Its data counts from 1, because
        // docDialogHyperLink takes values below 1 as no line.
        view.AddHyperLink(at, at + name.size() + 1, QStringLiteral("line"), std::int16_t(i + 1));
        from = at + 1;
    }
    return editor::CompressEditorDocument(&view);
}

QByteArray plainDocument(const QString& text)
{
    editor::TDocumentView view;
    view.SetSize(400, 300);
    view.AppendText(text, 0);
    return editor::CompressEditorDocument(&view);
}

// Lines of 800 ms each; their caption and text ranges point into scriptText.
std::vector<HandLine> handLines(const std::vector<SpokenLine>& lines)
{
    // Offsets count QString characters, not UTF-8 bytes, and have to fit the 16-bit fields below.
    // For the first line of kTable the caption starts at 0 with length 5 ("Linh:"), and the text
    // starts at 6, behind the blank.
    const QString text = scriptText(lines);
    std::vector<HandLine> out;
    qsizetype from = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString name = QString::fromUtf8(lines[i].name);
        const qsizetype at = text.indexOf(name + u':', from);
        HandLine h;
        h.id = std::uint16_t(lines[i].role);
        h.title = lines[i].name;
        h.titleStart = std::uint16_t(at);
        h.titleLen = std::uint16_t(name.size() + 1);
        h.textStart = std::uint16_t(at + name.size() + 2);
        h.textLen = std::uint16_t(QString::fromUtf8(lines[i].text).size());
        h.start = std::uint32_t(800 * i);
        h.end = std::uint32_t(800 * (i + 1));
        out.push_back(h);
        from = at + 1;
    }
    return out;
}

// "CNSDlgs.oda" as the program ships it: a table archive made from a work table.
void makeDialogTable(const QString& archive, const QString& workFolder, const std::vector<DialogueRow>& rows)
{
    // The structure is complete, positions included, before the table file takes ownership of it.
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftString, QStringLiteral("Code"), 10);
    for (const char* memo : {"Dialog", "WDYT", "Explain", "Sounds"})
        st->Add(database::ftMemo, QString::fromLatin1(memo), 10);
    st->UpdatePosition();
    const QString work = QDir(workFolder).filePath(QStringLiteral("dialogs.odf"));
    // The work table has a fixed name in the caller's folder, and a test may build more than one
    // archive there, so the one from an earlier call is removed first.
    QFile::remove(work);
    database::TODFFile t(work, std::move(st));
    // An ASSERT here leaves only this helper and the calling test runs on, so a failed build also
    // shows up in the checks that follow it. The macro is also why the helper returns void.
    ASSERT_EQ(t.odfState, 0);
    for (const DialogueRow& row : rows) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Code"), QString::fromLatin1(row.code));
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Dialog"), scriptDocument(row.lines), editor::kMemoDocument), 0);
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("WDYT"), plainDocument(QStringLiteral("Bạn nghĩ gì về cách Linh gọi món?")),
                               editor::kMemoDocument),
                  0);
        // Tests the first character, so a row without an explanation keeps its Explain memo
        // unwritten.
        if (*row.explain) {
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("Explain"), plainDocument(QString::fromUtf8(row.explain)),
                                   editor::kMemoDocument),
                      0);
        }
        // The sound is as long as the last line's end, 3200 ms for the four lines of kTable, so no
        // range in the set points past the WAV data.
        const int ms = 800 * int(row.lines.size());
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Sounds"), handBlock(silentWav(ms), handLines(row.lines)), database::mkData), 0);
    }
    // The rows are flushed before the archive is made from the table.
    ASSERT_TRUE(t.Flush());
    QFile::remove(archive);
    // The archive's folder may not exist yet: SetUp does not create Data, and shipDialogs relies
    // on this call for it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).path()));
    ASSERT_TRUE(t.CreateArchive(archive));
}

// The module's chapter table: one chapter a "Dialogs" text.
void makeChapterTable(const QString& path, const std::vector<const char*>& dialogs)
{
    // The "Dialogs" text lists record numbers of the dialogue table, not dialogue codes.
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftString, QStringLiteral("Chapter"), 60);
    st->Add(database::ftString, QStringLiteral("Dialogs"), 60);
    st->Add(database::ftMemo, QStringLiteral("DlgQuest"), 10);
    st->UpdatePosition();
    database::TODFFile t(path, std::move(st));
    ASSERT_EQ(t.odfState, 0);
    // The order of the texts matters: the first becomes record 1, and loadChapter(n) goes to
    // record n.
    for (const char* d : dialogs) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("Chapter"), QStringLiteral("At a restaurant"));
        t.SetStringValue(QStringLiteral("Dialogs"), QString::fromLatin1(d));
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("DlgQuest"),
                               plainDocument(QStringLiteral("Nghe các đoạn hội thoại rồi trả lời câu hỏi.")),
                               editor::kMemoDocument),
                  0);
    }
    ASSERT_TRUE(t.Flush());
}

// Chapters name these rows by record number, 1 to 3. The button caption is the third character of
// the code, so the rows give "1", "2" and no caption. Only the first row has an explanation, and
// only the second has three roles.
const std::vector<DialogueRow> kRows{
    {"011", kTable, "Khi gọi món, người Anh thường nói \"Could I have ...?\" thay vì \"I want ...\"."},
    {"012", kThreeRoles},
    {"AB", kTable},
};

// Gives an empty array when the file can't be opened, so a caller that needs the content has to
// check for that itself.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each take is fed from `wav`; the test pumps the newest device.
struct FedMicrophone {
    // Twenty seconds of silence, far longer than the 800 ms lines a test records over.
    QByteArray wav = silentWav(20000);
    // Not owned: the device goes to whoever called the factory, so this pointer holds good only
    // while that owner keeps it.
    audio::TWaveCaptureDevice* last = nullptr;
    FedMicrophone()
    {
        // The capture side is released before the factory is exchanged, here and in the
        // destructor, so a device from one factory is not carried over to the next.
        audio::RecordFree();
        audio::SetCaptureDeviceFactory([this] {
            auto device = std::make_unique<audio::TWaveCaptureDevice>(wav, 1000);
            last = device.get();
            return device;
        });
    }
    // The factory captures this object, so it has to be taken out before the object goes.
    ~FedMicrophone()
    {
        audio::RecordFree();
        audio::SetCaptureDeviceFactory(nullptr);
    }
};

// Fixture with one temporary folder for the chapter table and the Data folder. Members are
// destroyed in reverse order, so the form frees its page while the data module, the chapters and
// the folder still exist; keep the form declared behind them.
class ConvDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        // The Data folder is <base>/Data.
        dm.DataAlias->SetPath(dir.path());
        // A fixed large figure, so the free space on the test machine has no say in a download.
        dm.FreeSpace = [](const QString&) { return std::int64_t(1) << 40; };
        // Chapter 1 lists the whole dialogue table. Chapter 2 mixes one good number with a number
        // past the table's end, a gap and a letter.
        makeChapterTable(dir.filePath(QStringLiteral("Convers.odf")), {"1,2,3", "2, 9,,x", "3"});
        chapters.SetFilename(dir.filePath(QStringLiteral("Convers.odf")));
        form.SetClientSize(1000, 640);
    }
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    // The page has settled on content or download panel by the time this returns, so a test that
    // wants the dialogue table found puts it in place first.
    void makePage()
    {
        page = new TLMConvDialogFrm(&form);
        page->SetParent(&form);
        page->SetBounds(0, 0, 1000, 640);
        // Answers yes at once, so a download click goes straight on to the loopback server
        // whatever the machine's network is.
        page->InternetCheck = [](std::function<void(bool)> done) { done(true); };
        page->StallTimeoutMs = 2000;
    }
    // The chapter table is open only while the page reads its record. Whatever the page needs
    // later, such as the chapter's dialogues once a pack has arrived, it has to have kept from
    // this call.
    void loadChapter(int n)
    {
        chapters.SetActive(true);
        ASSERT_TRUE(chapters.Active());
        chapters.ODF()->Go(std::uint32_t(n));
        page->LoadDialogs(&chapters, n);
        chapters.SetActive(false);
    }
    void shipDialogs() { makeDialogTable(dir.filePath(QStringLiteral("Data/CNSDlgs.oda")), dir.path(), kRows); }
    // Moves the driven clock on 100 ms at a time until the set stops (or ms have passed).
    void runClock(int ms)
    {
        TDialogSounds* d = page->SampleDialog;
        for (int t = 0; t < ms && d->Playing(); t += 100) {
            audio::AdvanceClock(100);
            // The clock alone does not tell a player that time has passed, so its timer tick is
            // called by hand. Both players are served because the sound may run in either one.
            for (services::TBassSoundPlayer* p : {d->TrackPlayer(), d->StreamPlayer()})
                if (p->MediaPlaying())
                    p->PlayTimerTick();
        }
    }
    // The picture is for looking at; nothing compares it, so a change in drawing fails no test.
    void save(const QString& name) { lumora::test::SaveTestOutput(form.PaintToImage(), name); }

    QTemporaryDir dir;
    services::FakeShell shell;
    services::TLMDataObj dm;
    database::TODFObj chapters;
    ui::TForm form;
    TLMConvDialogFrm* page = nullptr; // owned by the form
};

} // namespace

TEST(ConvDialogParts, ChapterNumbersCaptionsAndTheExplanationShare)
{
    struct NumbersCase {
        const char* text;
        std::vector<int> records;
    };
    // The table is taken to have 8 records and valid numbers run from 1 to 8 inclusive. So "4,,99"
    // keeps 4, drops the gap and drops 99, while " 1 , 8 " keeps both despite the blanks. Line
    // ends separate numbers just as commas do.
    for (const NumbersCase& c : {NumbersCase{"4,5,6", {4, 5, 6}}, NumbersCase{"4,,99", {4}}, NumbersCase{"2\r\n3\n", {2, 3}},
                                 NumbersCase{" 1 , 8 ", {1, 8}}, NumbersCase{"0,-1,a,9", {}}, NumbersCase{"", {}}})
        EXPECT_EQ(ChapterDialogRecords(QString::fromLatin1(c.text), 8), c.records) << c.text;

    EXPECT_EQ(DialogButtonCaption(QStringLiteral("011")), QStringLiteral("1"));
    EXPECT_EQ(DialogButtonCaption(QStringLiteral("R2B")), QStringLiteral("B"));
    // The caption is the third character, so a shorter code has none; it is not an error.
    EXPECT_EQ(DialogButtonCaption(QStringLiteral("AB")), QString());
    EXPECT_EQ(DialogButtonCaption(QString()), QString());
    // Each button takes a step of 50, the last one's gap included: (328 - 3 * 50) / 2 = 89.
    EXPECT_FLOAT_EQ(FirstDialogButtonX(328, 3), 89);

    struct ShareCase {
        float avail, explain, heading, wdyt, height;
    };
    // The explanation takes its text plus the heading when the rest fits below: 100 + 36 = 136.
    // With 336 + 100 = 436 over 400 it gets half, 200. In the last case 186 + 300 is also too
    // much, but 186 is under half, so it stays 186.
    for (const ShareCase& c : {ShareCase{400, 100, 36, 100, 136},   // both fit
                               ShareCase{400, 300, 36, 20, 336},    // the explanation alone is long, the rest still fits
                               ShareCase{400, 300, 36, 100, 200},   // both would not fit: half
                               ShareCase{400, 150, 36, 300, 186}})  // short enough: its own height
        EXPECT_FLOAT_EQ(ExplainAreaHeight(c.avail, c.explain, c.heading, c.wdyt), c.height) << c.explain << " " << c.wdyt;
}

TEST_F(ConvDialogs, AChapterShowsItsDialoguesAsCentredButtonsAndTheFirstIsChosen)
{
    shipDialogs();
    makePage();
    ASSERT_TRUE(page->DataAvailable());
    loadChapter(1);
    ASSERT_EQ(page->DialogButtonCount(), 3);
    // Taken from the selector's real width, so the check holds whatever width the layout gives it.
    const float first = FirstDialogButtonX(page->layoutSelector->Width(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(page->DialogButton(i)->Position().x(), first + 50.0f * float(i));
        EXPECT_FLOAT_EQ(page->DialogButton(i)->Width(), 44);
    }
    // The chosen dialogue's button is the disabled one, so it can't be pressed again while the
    // others can.
    EXPECT_FALSE(page->DialogButton(0)->Enabled());
    EXPECT_TRUE(page->DialogButton(1)->Enabled());
    EXPECT_EQ(page->DialogName, QStringLiteral("1"));
    EXPECT_EQ(page->DialogButton(2)->Text(), QString()) << "a code of two characters has no third";
    EXPECT_EQ(page->SampleDialog->Count(), 4);
    save(QStringLiteral("conv_dialogs_chapter"));

    // Numbers outside the table and gaps give no button (not one made from the record before).
    loadChapter(2);
    // Of "2, 9,,x" only 2 is left, as the table has three records.
    ASSERT_EQ(page->DialogButtonCount(), 1);
    EXPECT_EQ(page->DialogButton(0)->Tag, 2);
    // Three roles show that record 2 itself was loaded, not just that a button was made for it.
    EXPECT_EQ(page->SampleDialog->RoleCount(), 3);
}

TEST_F(ConvDialogs, TwoRolesShowTwoPicturesTheSecondAtTheRightFacingLeft)
{
    shipDialogs();
    makePage();
    loadChapter(1);
    // Two speakers use the outer places and leave the middle one hidden; the middle picture comes
    // in with a third role.
    EXPECT_TRUE(page->CharPic[0]->Visible());
    EXPECT_FALSE(page->CharPic[1]->Visible());
    EXPECT_TRUE(page->CharPic[2]->Visible());
    // The frame is the role number less one: Linh, role 1, has frame 0 and the waiter, role 2, has
    // frame 1.
    EXPECT_EQ(page->CharPic[0]->FrameIndex(), 0);
    EXPECT_EQ(page->CharPic[2]->FrameIndex(), 1);
    EXPECT_TRUE(page->CharPic[2]->FlipX());
    EXPECT_GT(page->CharPic[2]->Position().x(), page->CharPic[0]->Position().x());
    // While nobody speaks the pictures are dimmed to 0.3; the speaker's goes to 1 during a line.
    for (base::TDexPicture* p : page->CharPic)
        EXPECT_FLOAT_EQ(p->Opacity(), 0.3f);

    // With an explanation its heading and text show; without one only the heading strip stays.
    EXPECT_TRUE(page->docExplain->Visible());
    // In this dialogue role 3 speaks second, so the middle picture gets frame 2. Filling the
    // places by role number would give frame 1 here.
    page->ChooseDialog(page->DialogButton(1));
    EXPECT_TRUE(page->CharPic[1]->Visible());
    EXPECT_EQ(page->CharPic[1]->FrameIndex(), 2) << "Minh is role 3";
    EXPECT_FALSE(page->docExplain->Visible());
    EXPECT_FLOAT_EQ(page->layoutExplain->Height(), page->picNotes->Height() + 16);
    save(QStringLiteral("conv_dialogs_three_roles"));
}

TEST_F(ConvDialogs, ALineLinkWhilePlayingStopsTheDialogueAndPlaysThatLineAlone)
{
    shipDialogs();
    makePage();
    loadChapter(1);
    TDialogSounds* d = page->SampleDialog;
    page->cmdPlayClick();
    ASSERT_TRUE(d->Playing());
    EXPECT_FALSE(page->cmdPlay->Enabled());
    EXPECT_EQ(page->CharPic[0]->Opacity(), 1.0f) << "Linh speaks first";
    // 300 ms is inside the first line, which ends at 800, so the link below arrives in
    // mid-sentence.
    audio::AdvanceClock(300);
    page->docDialogHyperLink(3);
    EXPECT_TRUE(d->Playing());
    // Link data counts from 1 and items from 0, so link 3 is item 2.
    EXPECT_EQ(d->CurrentItem(), d->GetItems(2));
    EXPECT_FALSE(page->cmdPlay->Enabled());
    EXPECT_TRUE(page->cmdStop->Enabled());
    // The line lasts 800 ms, so the loop ends because the set has stopped and not because its 3000
    // ms ran out.
    runClock(3000);
    EXPECT_FALSE(d->Playing());
    EXPECT_TRUE(page->cmdPlay->Enabled());
    EXPECT_FALSE(page->cmdStop->Enabled());
    for (base::TDexPicture* p : page->CharPic)
        EXPECT_FLOAT_EQ(p->Opacity(), 0.3f);
    page->docDialogHyperLink(0);
    EXPECT_FALSE(d->Playing()) << "data below 1 is no line";
}

TEST_F(ConvDialogs, TheDialogueTableIsFoundInTheDataFolderOrElseInTheProgramData)
{
    // Which of the two folders holds the archive, and whether the page should find it.
    struct Where {
        bool data, program, found;
    };
    const QString programFolder = dir.filePath(QStringLiteral("StartUp"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString oldProgram = dm.AppAlias->Path();
    dm.AppAlias->SetPath(programFolder);
    ASSERT_EQ(dm.AppAlias->Folder(), programFolder + u'/');
    for (const Where& w : {Where{true, false, true}, Where{false, true, true}, Where{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << w.data << w.program);
        // Both places are cleared at the start of a round. Otherwise the table from the round
        // before would still be found, and the last round, with neither file, could not show the
        // download panel.
        QFile::remove(dir.filePath(QStringLiteral("Data/CNSDlgs.oda")));
        QFile::remove(programFolder + QStringLiteral("/CNSDlgs.oda"));
        if (w.data)
            shipDialogs();
        if (w.program)
            makeDialogTable(programFolder + QStringLiteral("/CNSDlgs.oda"), dir.path(), kRows);
        makePage();
        EXPECT_EQ(page->DataAvailable(), w.found);
        EXPECT_EQ(page->layoutContent->Visible(), w.found);
        EXPECT_EQ(page->ltDownload->Visible(), !w.found);
        // Choosing a chapter without a dialogue table is allowed and simply gives no buttons.
        loadChapter(1);
        EXPECT_EQ(page->DialogButtonCount(), w.found ? 3 : 0);
        if (!w.found)
            save(QStringLiteral("conv_dialogs_download"));
        // The next round needs a page that searches the folders afresh, so this one is freed now
        // instead of with the form.
        delete page;
        page = nullptr;
    }
    dm.AppAlias->SetPath(oldProgram);
}

// Adds a scripted server on the loopback address. The constructor sets the host before SetUp and
// makePage run, and the destructor clears it while the server member still exists.
class ConvDialogsDownload : public ConvDialogs {
protected:
    ConvDialogsDownload() { services::SetServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port())); }
    ~ConvDialogsDownload() override { services::SetServerHost(QString()); }
    void serve(int status, const QByteArray& body)
    {
        // The handler runs later, from the event loop, so it holds copies of the status and body.
        server.On("/QRTApps/LumoraXT/CNSDlgs.zip", [=](const TRequest& r, QTcpSocket* s) {
            s->write(TScriptedHttpServer::Answer(r, status, body, body.size()));
            return true;
        });
    }
    // True means the download has ended, not that it succeeded. Callers tell the outcome from the
    // data folder, the messages shown and DataAvailable. The wait runs the event loop, which the
    // page and the server share.
    bool download()
    {
        page->cmdDownloadClick();
        return SpinUntil([&] { return !page->Downloading(); });
    }
    // The full list of files, so that a leftover archive or part file is noticed as well as a
    // missing table.
    QStringList dataFiles() const { return QDir(dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files); }
    TScriptedHttpServer server;
};

TEST_F(ConvDialogsDownload, TheDownloadedPackBecomesTheTableAndTheChosenChapterLoads)
{
    // SetUp leaves the Data folder out, and no shipDialogs call makes it here.
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    makePage();
    loadChapter(1);
    ASSERT_FALSE(page->DataAvailable());
    EXPECT_EQ(page->DialogButtonCount(), 0);

    // The pack's first entry, whatever it is called, lands as the dialogue table.
    const QString built = dir.filePath(QStringLiteral("built.oda"));
    // Built outside the Data folder, so the page can't find it before the download.
    makeDialogTable(built, dir.path(), kRows);
    const QString zip = dir.filePath(QStringLiteral("pack.zip"));
    // The entry has a name other than the table's, so the file found in Data at the end can't have
    // got its name from the pack.
    ASSERT_TRUE(lumora::test::WriteZip(zip, {{QStringLiteral("Completions.odf"), readAll(built)}}));
    serve(200, readAll(zip));
    int changed = 0;
    // The count has to end at exactly one: a second notice would be as wrong as none.
    page->OnDataChanged = [&](ui::TObject*) { ++changed; };
    ASSERT_TRUE(download());
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(shell.shown.empty());
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("CNSDlgs.oda")}) << "no entry name, no archive, no part file";
    EXPECT_TRUE(page->DataAvailable());
    EXPECT_TRUE(page->layoutContent->Visible());
    EXPECT_EQ(page->DialogButtonCount(), 3) << "the chapter chosen while the pack was missing";
    save(QStringLiteral("conv_dialogs_downloaded"));
}

TEST_F(ConvDialogsDownload, AnErrorPageOrAnArchiveOfNoTableIsNotTaken)
{
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    makePage();
    loadChapter(1);
    const QString zip = dir.filePath(QStringLiteral("pack.zip"));
    // A sound archive whose entry even has the right name, but whose content is no table. Neither
    // the name nor a successful unpacking may be enough for the page to accept it.
    ASSERT_TRUE(lumora::test::WriteZip(zip, {{QStringLiteral("CNSDlgs.oda"), QByteArray("<html>Not here</html>")}}));
    // Both answers come with status 200, so the refusal has to rest on the content. The first
    // fails as an archive, the second as a table. The second round also shows that the same page
    // can try again after a failure.
    for (const QByteArray& body : {QByteArray("<html><body>Maintenance</body></html>"), readAll(zip)}) {
        // Cleared for each round, since the check below expects exactly one message.
        shell.shown.clear();
        serve(200, body);
        ASSERT_TRUE(download());
        EXPECT_EQ(shell.shown, std::vector<QString>{kConvDownloadFailed});
        EXPECT_TRUE(dataFiles().isEmpty()) << dataFiles().join(u' ').toStdString();
        EXPECT_FALSE(page->DataAvailable());
        EXPECT_TRUE(page->ltDownload->Visible());
        EXPECT_TRUE(page->cmdDownload->Visible());
    }
}

TEST_F(ConvDialogsDownload, ThePageFreedDuringADownloadHearsNothingMore)
{
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    makePage();
    server.On("/QRTApps/LumoraXT/CNSDlgs.zip", [](const TRequest& r, QTcpSocket* s) {
        // Two bytes are sent against a stated length of 100000, so the download can't be complete
        // when the page is deleted.
        s->write(TScriptedHttpServer::Answer(r, 200, "PK", 100000));
        return r.Method == "HEAD";
    });
    page->cmdDownloadClick();
    ASSERT_TRUE(page->Downloading());
    // Waits until the server has seen a request, so the page is freed with the transfer really
    // under way.
    ASSERT_TRUE(SpinUntil([&] { return !server.Log().isEmpty(); }));
    delete page;
    page = nullptr;
    // Delivers what was still queued when the page went; a callback that reached for the freed
    // page would run here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dataFiles().isEmpty());
    EXPECT_TRUE(shell.shown.empty());
}

TEST_F(ConvDialogsDownload, TheBuiltPackOfTheContentServerDownloadsAndEveryDialogueReads)
{
    const QByteArray pack =
        readAll(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server/QRTApps/LumoraXT/CNSDlgs.zip"));
    // readAll gives nothing when the file is absent or the variable is unset, so the test stops
    // here instead of serving an empty pack.
    ASSERT_FALSE(pack.isEmpty()) << "the content server tree is built with the program data";
    serve(200, pack);
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    // Chapters 1 to 4 check two dialogues apiece, and chapter 5 puts the eight on one page so that
    // the loop below can go through them.
    makeChapterTable(dir.filePath(QStringLiteral("Convers.odf")), {"1,2", "3,4", "5,6", "7,8", "1,2,3,4,5,6,7,8"});
    makePage();
    ASSERT_TRUE(download());
    ASSERT_TRUE(page->DataAvailable()) << (shell.shown.empty() ? QString() : shell.shown.front()).toStdString();
    for (int chapter = 1; chapter <= 4; ++chapter) {
        loadChapter(chapter);
        EXPECT_EQ(page->DialogButtonCount(), 2);
        // Captions start again at 1 in each chapter, as they come from the dialogue's code and not
        // from its record number.
        EXPECT_EQ(page->DialogButton(0)->Text(), QStringLiteral("1"));
        EXPECT_EQ(page->DialogButton(1)->Text(), QStringLiteral("2"));
    }
    loadChapter(5);
    ASSERT_EQ(page->DialogButtonCount(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        page->ChooseDialog(page->DialogButton(i));
        TDialogSounds* d = page->SampleDialog;
        ASSERT_GE(d->Count(), 8);
        EXPECT_TRUE(d->RoleCount() == 2 || d->RoleCount() == 3);
        // The index is checked before it is used to read the name in the next check.
        ASSERT_GE(d->IndexOfRole(1), 0);
        EXPECT_EQ(d->GetRoles(d->IndexOfRole(1)), QStringLiteral("Linh")) << "Linh is role 1, the first picture";
        EXPECT_GT(page->docWDYT->TextLength(), 20u);
        EXPECT_TRUE(page->docExplain->Visible());
        // Carries the end of the line before. Lines may leave a pause between them but may not
        // overlap or go backwards.
        std::uint32_t end = 0;
        for (int k = 0; k < d->Count(); ++k) {
            const TDialogSoundInfo& info = d->GetItems(k)->FInfo;
            // The caption range reads as the speaker and links to its line; the text follows.
            EXPECT_EQ(ScriptRangeText(*page->docDialog, info.dsiTitleStart, int(d->GetItems(k)->Title().size())),
                      d->GetItems(k)->Title());
            EXPECT_FALSE(ScriptRangeText(*page->docDialog, info.dsiTextStart, info.dsiTextLen).isEmpty());
            const editor::TLinkItem* link = page->docDialog->Engine()->Links()->HyperLinkAt(info.dsiTitleStart);
            ASSERT_NE(link, nullptr) << k;
            // Items count from 0 and link data from 1, so the caption of item k has to lead to
            // line k + 1.
            EXPECT_EQ(link->Info.ikData, k + 1);
            EXPECT_GE(info.dsiSoundStart, end);
            EXPECT_GT(info.dsiSoundEnd, info.dsiSoundStart);
            end = info.dsiSoundEnd;
        }
    }
    // The hotel: the receptionist (role 2) speaks first, then Linh (1), then Minh (3).
    EXPECT_EQ(page->CharPic[0]->FrameIndex(), 1);
    EXPECT_EQ(page->CharPic[1]->FrameIndex(), 0);
    EXPECT_EQ(page->CharPic[2]->FrameIndex(), 2);
    for (base::TDexPicture* p : page->CharPic)
        EXPECT_TRUE(p->Visible());
    save(QStringLiteral("conv_dialogs_built_content"));
}

// ---------------------------------------------------------------- the role practice

class ConvPractice : public ConvDialogs {
protected:
    void SetUp() override
    {
        // The base fixture comes first: it sets the folder and the shell that the page made below
        // works with.
        ConvDialogs::SetUp();
        shipDialogs();
        makePage();
        loadChapter(1);
        ASSERT_TRUE(page->SampleDialog->RecordingAvailable());
        // Set to an hour so that this timer does not fire during a test; the steps then come only
        // from what the test itself does.
        page->SampleDialog->NormalizeTimer()->SetInterval(3600 * 1000);
        // Plays the module's part: it makes the practice page on the first request, uses it again
        // afterwards, hides the dialogues page and shows the practice in its place.
        page->OnPractice = [this](ui::TObject*) {
            if (!practice) {
                practice = page->CreatePracticer();
                practice->SetParent(&form);
            }
            page->SetVisible(false);
            practice->SetBounds(0, 0, 1000, 640);
            practice->SetVisible(true);
            practice->PreparePractice(page->DialogName);
        };
    }
    // The microphone is a member of this class and so is destroyed before the form in the base
    // class. Left to the form, the page would outlive the microphone that its recorder draws on.
    void TearDown() override
    {
        // The set and its recorder go before the microphone does.
        delete page;
        page = nullptr;
        ConvDialogs::TearDown();
    }
    TRolePlayView& view() { return *practice->View; }
    // Looks at the takes on disk, so tests can see a file appear with a recording and disappear
    // when the practice is dropped.
    QStringList recordings() const
    {
        return QDir(page->SampleDialog->RecordingFolder()).entryList({QStringLiteral("COMDLGSND*.wav")}, QDir::Files);
    }
    // The learner is Linh, who speaks first: the practice starts with a recording.
    void startAsLinh()
    {
        page->cmdPracticeClick();
        ASSERT_NE(practice, nullptr);
        view().ChooseRole(view().Person[0]);
        view().StartPractice();
        ASSERT_TRUE(page->SampleDialog->Practicing());
        ASSERT_TRUE(page->SampleDialog->Recorder()->Recording());
        // Hands a few blocks to the recorder by hand. The pointer is tested because it stays null
        // if no device was asked for.
        for (int i = 0; i < 5 && mic.last; ++i)
            mic.last->Pump();
    }

    FedMicrophone mic;
    TLMConvPracticeFrm* practice = nullptr;
};

TEST_F(ConvPractice, RoleButtonsFollowTheRoleNumbersAndOnlyTheFirstThreeAreOffered)
{
    page->cmdPracticeClick();
    ASSERT_NE(practice, nullptr);
    EXPECT_FALSE(page->Visible());
    EXPECT_TRUE(view().layoutChooser->Visible());
    EXPECT_TRUE(view().Person[0]->Visible());
    EXPECT_TRUE(view().Person[1]->Visible());
    // The dialogue has two roles, so the third button has nobody to offer.
    EXPECT_FALSE(view().Person[2]->Visible());
    EXPECT_EQ(view().Person[1]->Text(), QStringLiteral("Waiter"));
    save(QStringLiteral("conv_practice_chooser"));

    // Roles listed as 2, 1, 4, 3: three buttons tagged by role number in role-list order; the
    // names follow the numbers, whatever the order.
    TDialogSounds set;
    // Each line gives role, name, start and length of the caption, start and length of the text,
    // and its time range. Four lines of 800 ms fill the 3200 ms of sound.
    ASSERT_TRUE(set.LoadFromMemory(handBlock(silentWav(3200), {{2, "Tom", 0, 3, 4, 2, 0, 800},
                                                               {1, "Lan", 7, 3, 11, 2, 800, 1600},
                                                               {4, "Ann", 14, 3, 18, 2, 1600, 2400},
                                                               {3, "Kim", 21, 3, 25, 2, 2400, 3200}})));
    const std::vector<TRoleButtonSlot> slotsOfSet = RoleButtonSlots(set);
    // Four roles but three slots: Kim, last in the role list, gets no button, though her caption
    // is still found by number below.
    ASSERT_EQ(slotsOfSet.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slotsOfSet[std::size_t(i)].Button, i);
    EXPECT_EQ(slotsOfSet[0].RoleNumber, 2);
    EXPECT_EQ(slotsOfSet[1].RoleNumber, 1);
    EXPECT_EQ(slotsOfSet[2].RoleNumber, 4);
    EXPECT_EQ(slotsOfSet[0].Name, QStringLiteral("Tom"));
    EXPECT_EQ(SpeakerCaption(set, 1), QStringLiteral("~BLan"));
    EXPECT_EQ(SpeakerCaption(set, 2), QStringLiteral("~BTom"));
    EXPECT_EQ(SpeakerCaption(set, 3), QStringLiteral("~BKim"));
    // A role that is not in the set gives a single blank, not an empty text.
    EXPECT_EQ(SpeakerCaption(set, 7), QStringLiteral(" "));
    // From here on role 1 is the learner, and its caption says "You" in place of the name.
    set.PreparePracticingWith(1);
    EXPECT_EQ(SpeakerCaption(set, 1), QStringLiteral("~BYou"));
}

TEST_F(ConvPractice, WithShowTextOffTheLearnersLineIsEightBulletsCentred)
{
    // Both rounds run on one practice page. The stop at the end of a round brings the chooser
    // back, which the next round starts from.
    for (const bool showText : {true, false}) {
        SCOPED_TRACE(showText);
        page->cmdPracticeClick();
        // Set before the practice starts, because the first line shown is already the learner's
        // own.
        view().ckShowText->SetIsChecked(showText);
        view().ChooseRole(view().Person[0]);
        EXPECT_TRUE(practice->lbChosen->Visible());
        view().StartPractice();
        ASSERT_TRUE(page->SampleDialog->Recorder()->Recording());
        EXPECT_EQ(view().lbText->Text(), showText ? QStringLiteral("Good evening. A table for two, please.") : kHiddenLineText);
        EXPECT_EQ(view().lbText->TextAlign(), showText ? controls::TTextAlign::Leading : controls::TTextAlign::Center);
        EXPECT_EQ(view().lbCurrentChar->Text(), QStringLiteral("~BYou"));
        save(showText ? QStringLiteral("conv_practice_recording") : QStringLiteral("conv_practice_bullets"));
        view().StopPracticeClick();
    }
}

TEST_F(ConvPractice, ARangeOutsideTheScriptShowsNoText)
{
    page->cmdPracticeClick();
    const int length = int(page->docDialog->TextLength());
    EXPECT_EQ(ScriptRangeText(*page->docDialog, 0, 4), QStringLiteral("Linh"));
    // A range that starts inside the script but runs past its end gives nothing; it is not cut to
    // the two characters that exist.
    EXPECT_EQ(ScriptRangeText(*page->docDialog, length - 2, 10), QString());
    EXPECT_EQ(ScriptRangeText(*page->docDialog, 60000, 5), QString());
    EXPECT_EQ(ScriptRangeText(*page->docDialog, 0, 0), QString());
    // Calls the set's text handler directly with a range that begins right at the script's end, to
    // see that the practice page passes on the same rule.
    page->SampleDialog->OnUpdateText(nullptr, length, 20);
    EXPECT_EQ(view().lbText->Text(), QString());
}

TEST_F(ConvPractice, StoppingInTheMiddleDiscardsTheRecordingsAndReturnsToTheChooser)
{
    startAsLinh();
    // The take's file exists as soon as recording has begun, so the empty folder further down
    // shows a deletion and not a file that was never written.
    EXPECT_EQ(recordings().size(), 1);
    view().StopPracticeClick();
    EXPECT_FALSE(page->SampleDialog->Practicing());
    EXPECT_FALSE(page->SampleDialog->Recorder()->Recording());
    EXPECT_TRUE(recordings().isEmpty());
    EXPECT_TRUE(view().layoutChooser->Visible());
    EXPECT_FALSE(view().layoutPerform->Visible());
    EXPECT_FALSE(practice->lbChosen->Visible());
}

TEST_F(ConvPractice, APageSwitchWhileRecordingStopsItAllAndGivesTheSoundBack)
{
    startAsLinh();
    // The module switches to another page: the dialogues page takes its sound back and hides,
    // the practice closes without notice.
    int closed = 0;
    // Counts the notices, which must stay at zero: the module has already chosen another page, and
    // a notice would be a call to come back to this one.
    practice->FOnClosed = [&](ui::TObject*) { ++closed; };
    page->HideDialog();
    practice->ClosePractice(false);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(practice->Visible());
    EXPECT_FALSE(page->Visible());
    EXPECT_FALSE(page->SampleDialog->Practicing());
    EXPECT_FALSE(page->SampleDialog->Recorder()->Recording());
    EXPECT_TRUE(recordings().isEmpty());

    // Back on the dialogues page, its buttons follow its sound again.
    page->SetVisible(true);
    // Play and Stop follow the set's state through its handlers, so their change shows that the
    // handlers lead to this page again and no longer to the practice.
    page->cmdPlayClick();
    EXPECT_FALSE(page->cmdPlay->Enabled());
    EXPECT_TRUE(page->cmdStop->Enabled());
    page->cmdStopClick();
    EXPECT_TRUE(page->cmdPlay->Enabled());
}

TEST_F(ConvPractice, TheBackButtonClosesWithNoticeAndTheDialoguesPageReturns)
{
    page->cmdPracticeClick();
    // Choosing a role already opens the microphone for a test, so leaving from the chooser has a
    // recorder to stop too.
    view().ChooseRole(view().Person[1]);
    EXPECT_EQ(page->SampleDialog->SelectedCharacter(), 2);
    practice->cmdBackClick();
    EXPECT_FALSE(practice->Visible());
    // The fixture only ever hides the page when practice begins, so its return comes from the
    // closing notice that CreatePracticer's page carries.
    EXPECT_TRUE(page->Visible());
    EXPECT_FALSE(page->SampleDialog->Recorder()->Recording()) << "the microphone test ends";
    page->cmdPlayClick();
    EXPECT_FALSE(page->cmdPlay->Enabled());
    page->cmdStopClick();

    // The page is made once and used again.
    TLMConvPracticeFrm* first = practice;
    page->cmdPracticeClick();
    EXPECT_EQ(practice, first);
    EXPECT_TRUE(view().layoutChooser->Visible());
}

// ---------------------------------------------------------------- in the module

// The module over the program's own chapters, its dialogue pack from the content server's
// tree: the dialogues page of chapter 1 once the pack has come, and a page switch during a
// recording that ends the practice.
TEST_F(ConvDialogsDownload, InTheModuleTheChaptersDialoguesComeWithThePackAndAPageSwitchEndsThePractice)
{
    // Declared before the module, so it is destroyed after it and after the recorder inside.
    FedMicrophone mic;
    const QByteArray pack =
        readAll(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/../server/QRTApps/LumoraXT/CNSDlgs.zip"));
    ASSERT_FALSE(pack.isEmpty());
    serve(200, pack);
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    // The chapters here are the program's own, so the small chapter table from SetUp plays no
    // part.
    dm.AppAlias->SetPath(qEnvironmentVariable("LUMORA_PROGRAM_DATA"));
    // Removed before and after the test, so that no stored setting decides the opening chapter or
    // stays behind for another run.
    QFile::remove(dm.ConfigFilename);
    // The factory and the page choice are shared by modules, not held by one, so they are set
    // before the module is made. Starting on the intro page makes the click below a real page
    // change.
    TLMConversationFrm::DialogsPageFactory() = MakeConvDialogsPage;
    TLMConversationFrm::PageChoice() = TLMConversationFrm::kIntroPage;
    {
        TLMConversationFrm module(nullptr);
        module.SetParent(&form);
        module.SetBounds(0, 0, 1000, 640);
        ASSERT_EQ(module.Chapter(), 1);
        module.cmdDialogsClick();
        auto* dialogs = dynamic_cast<TLMConvDialogFrm*>(module.Dialogs().Frame);
        ASSERT_NE(dialogs, nullptr);
        EXPECT_TRUE(dialogs->Visible());
        EXPECT_TRUE(dialogs->ltDownload->Visible());
        // Borrowed so that download() works on the module's page. The module owns it, so the
        // pointer is cleared before the module goes.
        page = dialogs;
        // This page was not made by makePage, so its internet check has to be replaced here.
        page->InternetCheck = [](std::function<void(bool)> done) { done(true); };
        ASSERT_TRUE(download());
        ASSERT_EQ(dialogs->DialogButtonCount(), 2) << "chapter 1's dialogues, chosen before the pack came";
        EXPECT_EQ(dialogs->DialogName, QStringLiteral("1"));
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conv_module_dialogues"));

        dialogs->cmdPracticeClick();
        auto* practice = dynamic_cast<TLMConvPracticeFrm*>(module.Practice().Frame);
        ASSERT_NE(practice, nullptr);
        EXPECT_TRUE(practice->Visible());
        EXPECT_FALSE(dialogs->Visible());
        TRolePlayView& view = *practice->View;
        TRoleButton* linh = nullptr;
        // Buttons stand in role-list order and the waiter speaks first here, so Linh is looked up
        // by her role number instead of taken as the first button.
        for (TRoleButton* b : view.Person)
            if (b->Visible() && b->RoleNumber() == 1)
                linh = b;
        ASSERT_NE(linh, nullptr);
        view.ChooseRole(linh);
        view.StartPractice();
        // Linh answers the waiter: the waiter's line plays first, then her turn is recorded.
        TDialogSounds* d = dialogs->SampleDialog;
        // Moves the driven clock in steps of 100 ms until her turn comes. The limit of 20000 ms
        // keeps a practice that never reaches the recording from looping forever; the check after
        // the loop then fails.
        for (int t = 0; t < 20000 && !d->Recorder()->Recording(); t += 100) {
            audio::AdvanceClock(100);
            if (d->TrackPlayer()->MediaPlaying())
                d->TrackPlayer()->PlayTimerTick();
        }
        ASSERT_TRUE(d->Recorder()->Recording());
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("conv_module_practice"));

        // One click has to end the practice, stop the recorder and hide both pages, though the
        // practice was the page on view.
        module.cmdIntroClick();
        EXPECT_FALSE(practice->Visible());
        EXPECT_FALSE(dialogs->Visible());
        EXPECT_FALSE(d->Practicing());
        EXPECT_FALSE(d->Recorder()->Recording());
        page = nullptr;
    }
    QFile::remove(dm.ConfigFilename);
}
