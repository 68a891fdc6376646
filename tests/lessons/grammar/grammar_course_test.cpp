// The grammar course's navigation over small hand-made course tables: unit look-up by number,
// links, article index codes, the back history with a table that fails to open on the way, the
// translations switch, the contents menu's records and the unit kept in the configuration.

#include "lessons/grammar/grammar_course.h"
#include "lessons/grammar/unit_codes.h"

#include "lessons/common/module_config.h"
#include "lessons/grammar/grammar_fixtures.h"
#include "services/configuration.h"
#include "services/data_module.h"
#include "services/fake_shell.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::lessons;
using lessons::test::FakeScreen;

namespace {

// The text the shell is expected to show each time a table fails to open.
const QString kCannotOpen = QStringLiteral("Không mở được file cơ sở dữ liệu!");

class GrammarCourse : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        alias.SetPath(dir.path());
        // Record 1 is a group heading without a unit; unit 2 has two records, the first counts.
        test::makeUnitTable(dir.path(), {{0, "Heading"},
                                         {3, "Modal verbs"},
                                         {1, "The ~Mpresent~N"},
                                         {2, "Articles"},
                                         {2, "Articles again"}});
        // Record 1 is the main menu and the groups follow it, so main item n leads to record n +
        // 1.
        test::makeTextTable(dir.filePath(QString::fromLatin1(kGrammarMenuTable)), "Name", "Menu",
                            {{QStringLiteral("main"), "m"},
                             {QStringLiteral("group 1"), "g1"},
                             {QStringLiteral("group 2"), "g2"}});
    }
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    QString unitTable() const { return dir.filePath(QString::fromLatin1(kGrammarTable)); }
    // What the screen showed last: unit, record, article object.
    std::tuple<int, std::uint32_t, QString> lastShown() const
    {
        const TGrammarUnitShown& u = screen.shown.back();
        return {u.Num, u.Record, u.ArticleId};
    }

    QTemporaryDir dir;
    base::TPathAlias alias;
    services::FakeShell shell;
    FakeScreen screen;
    // Takes the addresses of the alias and the screen, so it is declared after them and destroyed
    // before them.
    TGrammarCourse course{&alias, &screen};
};

TEST_F(GrammarCourse, AUnitIsItsFirstRecordWithThatNumberAndUnknownNumbersChangeNothing)
{
    ASSERT_TRUE(course.LoadUnitNum(2, kNoArticle, true));
    // Records 4 and 5 both have the number 2; the look-up by number stops at the first.
    EXPECT_EQ(lastShown(), std::make_tuple(2, 4u, QString()));
    EXPECT_EQ(course.CurrentUnit(), 2);
    EXPECT_EQ(course.UnitRecord(), 4u);
    EXPECT_EQ(course.UnitTitle(), QStringLiteral("Articles"));
    EXPECT_EQ(screen.shown.back().DocumentField, QStringLiteral("Content"));

    // Article 2 is the third letter, "C", in the object's name.
    ASSERT_TRUE(course.LoadUnitNum(1, 2, true));
    EXPECT_EQ(lastShown(), std::make_tuple(1, 3u, QStringLiteral("C")));
    // The title is stored as "The ~Mpresent~N"; both of its marks come out as ~B behind the
    // coloured unit number.
    EXPECT_EQ(screen.shown.back().TitleMarkup, QStringLiteral("~C286400~BUnit 1: ~b~CA93000The ~Bpresent~B"));

    // The unit number is stored in one byte. Cut to a byte, 256 would become 0 and match the group
    // heading in record 1, so the range has to be checked before the comparison. A plain 0 is
    // refused too, although record 1 carries it.
    for (const int num : {9, 0, -1, 256}) {
        EXPECT_FALSE(course.LoadUnitNum(num, kNoArticle, true)) << num;
        // Naming a record past the end, 99 of 5, must fail in the same way.
        EXPECT_FALSE(course.LoadUnit(num, 99, kNoArticle, true)) << num;
    }
    EXPECT_EQ(screen.shown.size(), 2u);
    EXPECT_EQ(course.CurrentUnit(), 1);
    EXPECT_EQ(course.UnitRecord(), 3u);
    // Only the move from unit 2 to unit 1 is kept: the first load had no place to leave, and the
    // refused ones add nothing.
    EXPECT_EQ(course.History().Count(), 1);
    EXPECT_TRUE(shell.shown.empty());
}

TEST_F(GrammarCourse, BackReturnsToEachPlaceLeftAndAFailedOpenOnTheWayChangesNothing)
{
    ASSERT_TRUE(course.LoadUnitNum(1, kNoArticle, true));
    EXPECT_FALSE(course.CanGoBack());
    // Stands for the reader's scrolling. Leaving the unit stores this line with it, and GoBack is
    // expected to bring it back.
    screen.top = 7;
    ASSERT_TRUE(course.FollowLink(QStringLiteral("2b")));
    EXPECT_EQ(lastShown(), std::make_tuple(2, 4u, QStringLiteral("B")));
    screen.top = 11;
    ASSERT_TRUE(course.FollowLink(QStringLiteral("3")));
    EXPECT_EQ(lastShown(), std::make_tuple(3, 2u, QString()));
    ASSERT_EQ(course.History().Count(), 2);

    // The unit table cannot be opened for a while: each attempt says so and nothing moves.
    ASSERT_TRUE(QFile::rename(unitTable(), unitTable() + QStringLiteral(".away")));
    // Differs from both stored lines, so an attempt that scrolled or recorded the place would be
    // noticed.
    screen.top = 4;
    EXPECT_FALSE(course.FollowLink(QStringLiteral("1")));
    EXPECT_FALSE(course.GoBack());
    EXPECT_FALSE(course.OpenMenuUnit(QStringLiteral("3")));
    EXPECT_EQ(shell.shown, std::vector<QString>(3, kCannotOpen));
    EXPECT_EQ(screen.shown.size(), 3u);
    EXPECT_EQ(screen.top, 4);
    EXPECT_EQ(course.CurrentUnit(), 3);
    EXPECT_EQ(course.UnitRecord(), 2u);
    // The failed GoBack must not use up its history entry, or the place would be lost once the
    // table opens again.
    EXPECT_EQ(course.History().Count(), 2);
    ASSERT_TRUE(QFile::rename(unitTable() + QStringLiteral(".away"), unitTable()));

    const struct {
        int unit;
        int top;
        bool canGoBack;
    } steps[] = {{2, 11, true}, {1, 7, false}};
    for (const auto& s : steps) {
        ASSERT_TRUE(course.GoBack());
        // The article name is empty even for unit 2, which was first opened at "B": going back
        // restores the scroll line, not the article.
        EXPECT_EQ(lastShown(), std::make_tuple(s.unit, s.unit == 2 ? 4u : 3u, QString()));
        // The fake screen sets its line to 0 when a unit is shown, so the stored line has to be
        // set after showing.
        EXPECT_EQ(screen.top, s.top);
        EXPECT_EQ(course.CanGoBack(), s.canGoBack);
    }
    EXPECT_FALSE(course.GoBack());
    // Three units opened and two returned to; the refused GoBack shows nothing.
    EXPECT_EQ(screen.shown.size(), 5u);
}

TEST_F(GrammarCourse, LinksAndCodesThatNameNoUnitOpenNothing)
{
    ASSERT_TRUE(course.LoadUnitNum(1, kNoArticle, true));
    // No number, a letter alone, a sign that is no letter, zero, a unit the table lacks, and two
    // letters after the number.
    for (const char* link : {"", "b", "12-", "0", "9", "2bb"})
        EXPECT_FALSE(course.FollowLink(QString::fromLatin1(link))) << link;
    // 0 is the code of an article entry that names no unit; "9" is a well-formed code whose unit
    // is not in the table.
    EXPECT_FALSE(course.OpenUnitCode(0));
    EXPECT_FALSE(course.OpenUnitCode(ParseUnitCode(QStringLiteral("9"))));
    EXPECT_EQ(screen.shown.size(), 1u);

    ASSERT_TRUE(course.OpenUnitCode(ParseUnitCode(QStringLiteral("3C"))));
    EXPECT_EQ(lastShown(), std::make_tuple(3, 2u, QStringLiteral("C")));
    ASSERT_TRUE(course.FollowLink(QStringLiteral("2B")));
    EXPECT_EQ(lastShown(), std::make_tuple(2, 4u, QStringLiteral("B")));
    // Unit 1 to 3 and 3 to 2 are kept; the refused links before them left no trace.
    EXPECT_EQ(course.History().Count(), 2);
}

TEST_F(GrammarCourse, HidingTranslationsReloadsTheSameRecordAndBackLeadsToTheSameUnit)
{
    course.SetHideTranslations(true); // nothing shown yet: nothing to reload
    EXPECT_TRUE(screen.shown.empty());
    ASSERT_TRUE(course.OpenMenuUnit(QStringLiteral("5")));
    // Menu items name records, not unit numbers, so "5" opens the second record of unit 2.
    EXPECT_EQ(lastShown(), std::make_tuple(2, 5u, QString()));
    EXPECT_EQ(screen.shown.back().DocumentField, QStringLiteral("Brief"));
    screen.top = 9;
    course.SetHideTranslations(false);
    // The reload keeps to record 5. Looking the unit up by its number would jump to record 4.
    EXPECT_EQ(lastShown(), std::make_tuple(2, 5u, QString()));
    EXPECT_EQ(screen.shown.back().DocumentField, QStringLiteral("Content"));
    ASSERT_TRUE(course.GoBack());
    // The reload stored the place it left as a unit number and a line, so going back finds unit 2
    // by its number and lands on record 4, not 5.
    EXPECT_EQ(lastShown(), std::make_tuple(2, 4u, QString()));
    EXPECT_EQ(screen.top, 9);
}

TEST_F(GrammarCourse, MenuIdentifiersAreRecordsOnlyWhenTheTableHasThem)
{
    // Before the menu table is open there is no menu at all.
    EXPECT_EQ(course.MainMenuRecord(), 0u);
    EXPECT_EQ(course.SubmenuRecord(QStringLiteral("1")), 0u);
    course.Start();
    EXPECT_EQ(course.MainMenuRecord(), 1u);
    const struct {
        const char* id;
        std::uint32_t submenu;
    } mainItems[] = {{"1", 2}, {"2", 3}, {"3", 0}, {"0", 0}, {"-1", 0}, {"x", 0}, {"", 0}, {"2147483647", 0}};
    for (const auto& c : mainItems)
        EXPECT_EQ(course.SubmenuRecord(QString::fromLatin1(c.id)), c.submenu) << c.id;

    // Submenu items name records of the unit table; a record without a unit opens nothing.
    const struct {
        const char* id;
        int unit; // 0: nothing opens
    } unitItems[] = {{"3", 1}, {"2", 3}, {"1", 0}, {"6", 0}, {"99", 0}, {"0", 0}, {"abc", 0}};
    for (const auto& c : unitItems) {
        // Counted afresh for each item, because Start and the items before may have shown units
        // already.
        const std::size_t before = screen.shown.size();
        EXPECT_EQ(course.OpenMenuUnit(QString::fromLatin1(c.id)), c.unit != 0) << c.id;
        if (c.unit != 0)
            EXPECT_EQ(std::get<0>(lastShown()), c.unit) << c.id;
        else
            EXPECT_EQ(screen.shown.size(), before) << c.id;
    }
    EXPECT_TRUE(shell.shown.empty());
}

TEST_F(GrammarCourse, TheKeptUnitIsBroughtIntoTheCourseAndWrittenBackWhenAUnitWasShown)
{
    services::TLMDataObj dm;
    // Without a configuration file the kept unit falls back to 1.
    QFile::remove(dm.ConfigFilename);
    const QString key = QString::fromLatin1(kKeyGrammar);
    EXPECT_EQ(ReadKeptGrammarUnit(), 1);
    const struct {
        const char* stored;
        int unit;
    } cases[] = {{"0", 1}, {"-4", 1}, {"7x", 1}, {"1", 1}, {"75", 75}, {"151", 151}, {"152", 151}, {"9999", 151}};
    // The value is held between 1 and 151, and text that is no whole number gives 1. Whether the
    // unit table has the unit is not looked at here: 75 is returned although this table lacks it.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteModuleString(key, QString::fromLatin1(c.stored)));
        EXPECT_EQ(ReadKeptGrammarUnit(), c.unit) << c.stored;
    }

    ASSERT_TRUE(WriteModuleInt(key, 3));
    // Writing now would replace the stored 3 although the reader has not been anywhere yet.
    course.KeepUnit(); // nothing shown yet: the entry stays
    EXPECT_EQ(ReadModuleInt(key, 0), 3);
    course.Start();
    // Start opens the kept unit at its article "A".
    EXPECT_EQ(lastShown(), std::make_tuple(3, 2u, QStringLiteral("A")));
    ASSERT_TRUE(course.FollowLink(QStringLiteral("2")));
    course.KeepUnit();
    EXPECT_EQ(ReadModuleInt(key, 0), 2);
}

} // namespace
