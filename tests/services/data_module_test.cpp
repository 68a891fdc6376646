/*
 * Runs the shared data object TLMDataObj against throwaway folders and a recording main form. The
 * environment is redirected first, then the object is created, which makes its folders and paths,
 * and then Setup loads the interface pack and the tips. GetTip afterwards hands out tips and
 * stores the last one shown in the ini file, which is how one test run can steer the next Setup.
 * The last test leaves the program data variable alone and checks the files the build made.
 */
#include "services/data_module.h"
#include "services/configuration.h"

#include "base/core/path_alias.h"
#include "base/font/font_manager.h"
#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "platform/core/folders.h"

#include "fake_shell.h"
#include "support/test_output.h"

#include <QPainter>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace lumora::services;
using namespace lumora::database;

namespace {

// Points the program data folder (and so AppAlias) elsewhere for one test.
class ProgramDataScope {
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    explicit ProgramDataScope(const QString& folder) : m_saved(qgetenv(lumora::os::kProgramDataVariable))
    {
        qputenv(lumora::os::kProgramDataVariable, folder.toLocal8Bit());
    }
    ~ProgramDataScope() { qputenv(lumora::os::kProgramDataVariable, m_saved); }

private:
    QByteArray m_saved;
};

// Gives the test a HOME of its own, so folder creation starts from nothing.
class HomeScope {
public:
    explicit HomeScope(const QString& folder) : m_saved(qgetenv("HOME")) { qputenv("HOME", folder.toLocal8Bit()); }
    ~HomeScope() { qputenv("HOME", m_saved); }

private:
    QByteArray m_saved;
};

// A tips archive "Tips.oda" in folder whose record i holds the text "Tip i".
void writeTips(const QString& folder, int count)
{
    // The archive is made in two steps: a plain table is filled and closed, then opened again and
    // packed into Tips.oda. ASSERT_* returns from the enclosing function without a value, so this
    // helper has to return void.
    const QString table = folder + QStringLiteral("/tips.odf");
    {
        auto structure = std::make_unique<TODFStructure>();
        ASSERT_TRUE(structure->Add(ftMemo, QStringLiteral("Content")));
        // Called after the last Add and before the structure moves into the table, which owns it
        // from then on.
        structure->UpdatePosition();
        TODFFile t(table, std::move(structure));
        ASSERT_EQ(t.odfState, 0);
        // Records count from 1, so the text "Tip 3" sits in record 3 and a test can tell from the
        // text which record was read.
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(t.AppendBlank());
            ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), Utf16TextBytes(QStringLiteral("Tip %1").arg(i)), mkUnicode),
                      0);
        }
        // The flush is checked while the table is still open. The end of the block then destroys
        // this object before the same file is opened again below.
        ASSERT_TRUE(t.Flush());
    }
    TODFFile t(table, kOdfReadWrite);
    ASSERT_EQ(t.odfState, 0);
    ASSERT_TRUE(t.CreateArchive(folder + QStringLiteral("/Tips.oda")));
}

// A data module over its own HOME and program data folder; the main form is a recorder.
struct Fixture {
    // The order of the members matters. The folders come before the scopes that take their paths,
    // and since members are destroyed in reverse, the variables are restored before the folders
    // are deleted. A data object declared after the fixture is destroyed before it, while the main
    // form is still set.
    QTemporaryDir home;
    QTemporaryDir programData;
    HomeScope homeScope{home.path()};
    ProgramDataScope dataScope{programData.path()};
    FakeShell shell;
    Fixture() { SetLumMainFrm(&shell); }
    ~Fixture() { SetLumMainFrm(nullptr); }
};

} // namespace

TEST(DataModule, CreationMakesTheBaseAndDataFoldersUnderHome)
{
    Fixture f;
    TLMDataObj dm;
    // The constructor also publishes the object as the global one.
    EXPECT_EQ(LMDataObj(), &dm);
    const QString base = f.home.path() + QStringLiteral("/Lumora");
    EXPECT_TRUE(QFileInfo(base).isDir());
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/Data")).isDir());
    // The other user folders are their modules' to make.
    for (const char* other : {"Books", "User", "Dialogs", "Listenings"})
        EXPECT_FALSE(QFileInfo(base + u'/' + QLatin1String(other)).exists()) << other;
    EXPECT_EQ(dm.ConfigFilename, base + QStringLiteral("/Data/LUMORAXT.ini"));
    // Listenings and Books were just found missing, so asking an alias for a path does not need
    // its folder to exist.
    EXPECT_EQ(dm.ListeningAlias->GetFullPath(QStringLiteral("c.oda")), base + QStringLiteral("/Listenings/c.oda"));
    EXPECT_EQ(dm.BookAlias->GetFullPath(QStringLiteral("b")), base + QStringLiteral("/Books/b"));
    EXPECT_EQ(dm.AppAlias->GetFullPath(QStringLiteral("Tips.oda")), f.programData.path() + QStringLiteral("/Tips.oda"));
    EXPECT_FALSE(dm.ChromiumReady);
    // Every shared table goes through the program data folder and opens read-only.
    for (TODFObj* t : {dm.odfVEDic, dm.odfSynAnts, dm.odfUsage, dm.odfPrefix, dm.odfSuffix, dm.odfHelp,
                       dm.odfInstructions, dm.odfKeywords, dm.odfPhrases, dm.odfTips}) {
        EXPECT_EQ(t->Alias(), dm.AppAlias) << t->Filename().toStdString();
        EXPECT_EQ(t->OpenMode(), TODFOpenMode::omRead);
        // Construction only sets the tables up; none is open until somebody activates it.
        EXPECT_FALSE(t->Active());
    }
}

TEST(DataModule, AnExistingFolderIsKeptAsItIs)
{
    Fixture f;
    const QString data = f.home.path() + QStringLiteral("/Lumora/Data");
    ASSERT_TRUE(QDir().mkpath(data));
    // The ini file is written before the data object exists, so the value can be read back only if
    // the constructor leaves a present folder and its files alone.
    ASSERT_TRUE(WriteConfigInt(data + QStringLiteral("/LUMORAXT.ini"), QStringLiteral("RecentTip"), 4));
    TLMDataObj dm;
    EXPECT_EQ(ReadConfigInt(dm.ConfigFilename, QStringLiteral("RecentTip"), 0), 4);
}

TEST(DataModule, MissingProgramDataIsNamedInOneWarningAndSetupGoesOn)
{
    Fixture f;
    TLMDataObj dm;
    dm.Setup();
    ASSERT_EQ(dm.Problems().size(), 2);
    EXPECT_TRUE(dm.Problems()[0].contains(QStringLiteral("LMGUI.rsf")));
    EXPECT_TRUE(dm.Problems()[1].contains(QStringLiteral("Tips.oda")));
    // Two problems but one message: Setup gathers them and shows them together, so the user is not
    // met by a row of dialogs.
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_TRUE(f.shell.shown[0].contains(QStringLiteral("LMGUI.rsf")));
    EXPECT_TRUE(f.shell.shown[0].contains(QStringLiteral("Tips.oda")));
    // After a failed load the image object still exists and is merely empty, so callers can use
    // the pointer.
    EXPECT_TRUE(dm.dexSearch->IsEmpty());
    EXPECT_EQ(dm.GetTip(), QString());
    // No tip shown: nothing is stored.
    EXPECT_FALSE(QFileInfo::exists(dm.ConfigFilename));

    // A damaged pack is told apart from a missing one.
    QFile bad(f.programData.filePath(QStringLiteral("LMGUI.rsf")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file is present and readable, but 64 equal bytes are no valid pack.
    bad.write(QByteArray(64, 'x'));
    bad.close();
    f.shell.shown.clear();
    dm.Setup();
    ASSERT_FALSE(dm.Problems().isEmpty());
    // Setup can run again on the same object. Entry 0 then has to describe the pack as it is now,
    // damaged, and not as the first run found it.
    EXPECT_TRUE(dm.Problems()[0].contains(QStringLiteral("hỏng")));
}

// Five tips with RecentTip 3: the cycle offers 1, 2, 4, 5 in some order, 5 last; the next
// cycle leaves out the tip just shown.
TEST(DataModule, TipsCycleWithoutRepeatsAndEndWithTheHighest)
{
    Fixture f;
    writeTips(f.programData.path(), 5);
    TLMDataObj dm;
    ASSERT_TRUE(WriteConfigInt(dm.ConfigFilename, QStringLiteral("RecentTip"), 3));
    // The order of the draw depends on the seed, but the rules checked here have to hold for each
    // one.
    for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
        dm.Randomize(seed);
        // The round before left another number in the file. Without this reset the new list would
        // leave out that tip instead of tip 3.
        ASSERT_TRUE(WriteConfigInt(dm.ConfigFilename, QStringLiteral("RecentTip"), 3));
        dm.Setup();
        EXPECT_EQ(dm.QuickTips(), (std::vector<int>{1, 2, 4, 5}));
        std::set<QString> seen;
        QString last;
        for (int i = 0; i < 4; ++i) {
            last = dm.GetTip();
            seen.insert(last);
            // The number is stored with each tip shown, not at exit, so a restart at any point
            // knows the last one.
            EXPECT_EQ(ReadConfigInt(dm.ConfigFilename, QStringLiteral("RecentTip"), 0), dm.RecentTip());
        }
        // Four calls giving four different texts show that nothing is repeated within a cycle.
        EXPECT_EQ(seen, (std::set<QString>{QStringLiteral("Tip 1"), QStringLiteral("Tip 2"), QStringLiteral("Tip 4"),
                                           QStringLiteral("Tip 5")}));
        EXPECT_EQ(last, QStringLiteral("Tip 5"));
        // The fifth call finds the list used up and fills it again with 1 to 5 except the tip just
        // shown: 1, 2, 3, 4. Tip 3, left out of the first cycle, is back. One of the four is
        // handed out at once, so three remain.
        const QString next = dm.GetTip();
        EXPECT_FALSE(next.isEmpty());
        EXPECT_NE(next, QStringLiteral("Tip 5"));
        EXPECT_EQ(dm.QuickTips().size(), 3u);
    }
}

TEST(DataModule, TablesWithoutACandidateGiveNoTip)
{
    struct Case {
        int records;
        int recent;
    };
    // The first case has no records at all; in the second the only tip is the one shown last, so
    // leaving it out empties the list.
    for (const Case c : {Case{0, 0}, Case{1, 1}}) {
        Fixture f;
        writeTips(f.programData.path(), c.records);
        TLMDataObj dm;
        ASSERT_TRUE(WriteConfigInt(dm.ConfigFilename, QStringLiteral("RecentTip"), c.recent));
        dm.Setup();
        EXPECT_TRUE(dm.QuickTips().empty());
        EXPECT_EQ(dm.GetTip(), QString());
        // The default of -1 differs from both stored numbers, so a lost or rewritten line would be
        // noticed.
        EXPECT_EQ(ReadConfigInt(dm.ConfigFilename, QStringLiteral("RecentTip"), -1), c.recent);
    }
}

TEST(DataModule, AvailableSpaceNeedsTwiceTheSize)
{
    Fixture f;
    TLMDataObj dm;
    QString asked;
    std::int64_t free = 0;
    // Replaces the disk query, so each case can choose the free bytes exactly; the path is kept to
    // check which volume was asked.
    dm.FreeSpace = [&](const QString& path) {
        asked = path;
        return free;
    };
    // Twice 59 MiB is 123,731,968 bytes.
    struct Case {
        float mb;
        std::int64_t free;
        bool ok;
    };
    // The need is mb * 1,048,576 * 2, and having exactly that much is enough: 0.5 needs 1,048,576
    // bytes and fails with one less. The 123,731,967 row also guards the precision, since as a
    // float that number rounds up to 123,731,968 and would pass. For 1e30 the need is beyond the
    // 64-bit range, so even the largest free value has to be refused.
    const Case cases[] = {
        {59, 123731968, true}, {59, 123731967, false}, {0, 0, true}, {0.5f, 1048576, true},
        {0.5f, 1048575, false}, {1e30f, std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const Case& c : cases) {
        f.shell.shown.clear();
        free = c.free;
        EXPECT_EQ(dm.CheckAvailableSpaces(c.mb), c.ok) << c.mb << " " << c.free;
        // A refusal shows one message; enough space shows none.
        EXPECT_EQ(f.shell.shown.size(), c.ok ? 0u : 1u);
    }
    EXPECT_EQ(asked, dm.DataAlias->Folder());
    // The last case is a refusal, so its message is still in the recorder. The leading "i" is the
    // recorder's mark for AppShowMessage.
    ASSERT_FALSE(f.shell.shown.empty());
    EXPECT_TRUE(f.shell.shown[0].startsWith(QStringLiteral("iĐĩa còn quá ít chỗ trống.")));
}

TEST(DataModule, RemoveMarkupTable)
{
    // A tilde or a backslash is dropped together with the character after it, so "~B" and the two
    // characters "\n" vanish. A tilde at the very end goes alone. In "~~x" the second tilde counts
    // as the character after the first, which leaves "x".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("~BWord~b"), QStringLiteral("Word")},
        {QStringLiteral("a\\nb"), QStringLiteral("ab")},
        {QString(), QString()},
        {QStringLiteral("end~"), QStringLiteral("end")},
        {QStringLiteral("~~x"), QStringLiteral("x")},
        {QStringLiteral("Tiếng ~IViệt~i"), QStringLiteral("Tiếng Việt")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RemoveMarkup(in), out) << in.toStdString();
}

TEST(DataModule, HasFieldOfTypeReadsTheStoredType)
{
    QTemporaryDir dir;
    auto structure = std::make_unique<TODFStructure>();
    ASSERT_TRUE(structure->Add(ftMemo, QStringLiteral("Content")));
    ASSERT_TRUE(structure->Add(ftLongInt, QStringLiteral("Number")));
    structure->UpdatePosition();
    TODFFile t(dir.filePath(QStringLiteral("t.odf")), std::move(structure));
    ASSERT_EQ(t.odfState, 0);
    EXPECT_TRUE(HasFieldOfType(&t, QStringLiteral("Content"), ftMemo));
    EXPECT_TRUE(HasFieldOfType(&t, QStringLiteral("Number"), ftLongInt));
    EXPECT_FALSE(HasFieldOfType(&t, QStringLiteral("Number"), ftMemo));
    // A missing field must not match any type asked for, not even 0 or 255, values that a failed
    // lookup could give back.
    for (std::uint8_t type : {std::uint8_t(0), std::uint8_t(ftMemo), std::uint8_t(255)})
        EXPECT_FALSE(HasFieldOfType(&t, QStringLiteral("Missing"), type));
    EXPECT_FALSE(HasFieldOfType(nullptr, QStringLiteral("Content"), ftMemo));
}

// The StartUp folder the build made (CTest points the program data there): every entry a
// shell form loads is present and decodes, and the tips are real Vietnamese texts.
TEST(StartUpData, BuiltFilesOpenWithTheProgramsReaders)
{
    // No ProgramDataScope here: the folder is the one the environment names. HOME is still
    // redirected, so the data object makes its folders in a temporary place.
    const QString startUp = lumora::os::programDataFolder();
    ASSERT_TRUE(QFileInfo(startUp + QStringLiteral("/LMGUI.rsf")).isFile()) << startUp.toStdString();
    QTemporaryDir home;
    HomeScope homeScope(home.path());
    FakeShell shell;
    SetLumMainFrm(&shell);
    TLMDataObj dm;
    dm.Setup();
    EXPECT_TRUE(dm.Problems().isEmpty()) << dm.Problems().join(u'\n').toStdString();
    EXPECT_TRUE(shell.shown.empty());
    // The shipped bitmap-font packages are registered.
    QStringList families;
    lumora::base::CurrentFontManager()->GetFontList(families);
    EXPECT_FALSE(families.isEmpty());

    // Entry, logical frame size (the pictures are stored at two pixels a unit), frames.
    struct Entry {
        int id;
        int width, height;
        int frames;
    };
    // A frame count of 0 stands for a single picture and is treated as 1 below.
    const Entry entries[] = {
        {13, 24, 24, 0}, {14, 24, 24, 0}, {15, 24, 24, 0}, {16, 24, 24, 0},
        {332, 44, 24, 2}, {339, 467, 214, 0}, {364, 44, 44, 0},
        // The grammar course's screen.
        {24, 32, 32, 4}, {29, 96, 96, 0}, {30, 280, 120, 0}, {31, 24, 24, 4}, {32, 24, 24, 4},
        {33, 32, 32, 4}, {35, 32, 32, 4}, {36, 36, 36, 4}, {37, 120, 36, 0}, {38, 100, 56, 0},
        {39, 60, 56, 2}, {40, 44, 36, 5}, {41, 24, 24, 4}, {42, 24, 24, 4}, {43, 24, 24, 4},
        {44, 24, 24, 4}, {45, 20, 20, 4}, {46, 16, 16, 3}, {48, 20, 20, 0}, {49, 64, 64, 0},
        {50, 12, 12, 3}, {51, 32, 32, 4},
        // The start screen's listening box.
        {376, 32, 32, 0},
    };
    // The pack is kept in a smart pointer for the whole loop, while the loader gets only the raw
    // pointer.
    const auto pack = dm.OpenResourceFile();
    ASSERT_TRUE(pack->IsValid());
    // A sheet of every entry, for a person to look at.
    QImage sheetOfAll(1000, 1500, QImage::Format_ARGB32_Premultiplied);
    sheetOfAll.fill(QColor(0xE8, 0xEC, 0xF0));
    QPainter painter(&sheetOfAll);
    int x = 8;
    int y = 8;
    int rowHeight = 0;
    for (const Entry& e : entries) {
        lumora::base::TDEXImage image;
        image.SetScale(2);
        image.DEXBitmap()->LoadFromResource(pack.get(), e.id);
        ASSERT_FALSE(image.IsEmpty()) << e.id;
        const QImage sheet = image.CreateNewBitmap();
        ASSERT_FALSE(sheet.isNull()) << e.id;
        const int frames = std::max(1, e.frames);
        // Frames lie side by side in one row. Entry 332 is 44 by 24 with 2 frames, so its sheet is
        // 44 * 2 * 2 = 176 pixels wide and 24 * 2 = 48 high.
        EXPECT_EQ(sheet.width(), e.width * 2 * frames) << e.id;
        EXPECT_EQ(sheet.height(), e.height * 2) << e.id;
        // Drawn, not a blank or a single colour.
        std::set<QRgb> colours;
        // Every third pixel in both directions is enough to count colours. These x and y hide the
        // outer pair, which holds the drawing position on the large sheet.
        for (int y = 0; y < sheet.height(); y += 3)
            for (int x = 0; x < sheet.width(); x += 3)
                colours.insert(sheet.pixel(x, y));
        EXPECT_GT(colours.size(), 3u) << e.id;
        // Rows of pictures left to right, a new row when one does not fit.
        if (x > 8 && x + sheet.width() > sheetOfAll.width() - 8) {
            x = 8;
            y += rowHeight + 16;
            rowHeight = 0;
        }
        painter.drawImage(QPointF(x, y), sheet);
        x += sheet.width() + 16;
        // A row is as high as its tallest picture, so the next row starts below all of them.
        rowHeight = std::max(rowHeight, sheet.height());
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    lumora::test::SaveTestOutput(sheetOfAll, QStringLiteral("interface_pack_entries"));
    EXPECT_EQ(dm.dexSwitch->DEXBitmap()->FrameCount(), 2);

    ASSERT_GE(dm.QuickTips().size(), 10u);
    // The records are read directly here, so the table is opened by hand; it is closed again
    // before GetTip is called.
    dm.odfTips->SetActive(true);
    ASSERT_TRUE(dm.odfTips->Active());
    EXPECT_TRUE(dm.odfTips->ODF()->Archived());
    EXPECT_TRUE(HasFieldOfType(dm.odfTips->ODF(), QStringLiteral("Content"), ftMemo));
    const int count = int(dm.odfTips->ODF()->Reccount());
    for (int i = 1; i <= count; ++i) {
        const QString tip = ReadMemoString(dm.odfTips, std::uint32_t(i), QStringLiteral("Content"));
        // Markup is removed first, so the length counts only text the reader sees.
        EXPECT_GT(RemoveMarkup(tip).size(), 40) << i;
        // Vietnamese: letters beyond Latin-1 (ư, ơ, ạ, ...).
        EXPECT_TRUE(std::any_of(tip.begin(), tip.end(), [](QChar c) { return c.unicode() > 0xFF; })) << i;
    }
    dm.odfTips->SetActive(false);
    EXPECT_FALSE(dm.GetTip().isEmpty());
    // There is no Fixture in this test, so the pointer to the local shell is cleared by hand.
    SetLumMainFrm(nullptr);
}
