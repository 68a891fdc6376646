/*
 * Tests the lessons' settings: keys are built from course names, and values go through the
 * configuration file of the current data module. A read that finds no usable value gives the
 * caller's default, and a write that cannot be done returns false.
 */
#include "lessons/common/module_config.h"

#include "services/configuration.h"
#include "services/data_module.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lumora::lessons;

TEST(ModuleConfig, CourseKeysNeedANameThatCanBeAKey)
{
    // The space at the end is trimmed before the suffix is added, so both spellings of the name
    // share one key.
    EXPECT_EQ(CourseLevelKey(QStringLiteral("Easy English ")), QStringLiteral("Easy English Level"));
    EXPECT_EQ(CourseUnitKey(QStringLiteral("Easy English")), QStringLiteral("Easy English Unit"));
    for (const QString& bad : {QStringLiteral("a=b"), QStringLiteral("a\nb"), QStringLiteral(""), QStringLiteral("a/b")}) {
        EXPECT_EQ(CourseLevelKey(bad), QString()) << bad.toStdString();
        EXPECT_EQ(CourseUnitKey(bad), QString()) << bad.toStdString();
    }
}

TEST(ModuleConfig, WithoutADataModuleReadsGiveTheDefaultAndWritesFail)
{
    // A precondition: this test means something only while no data module exists in the process.
    ASSERT_EQ(lumora::services::LMDataObj(), nullptr);
    EXPECT_EQ(ReadModuleInt(QString::fromLatin1(kKeyGrammar), 1), 1);
    EXPECT_EQ(ReadModuleString(QString::fromLatin1(kKeyReadBook), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_FALSE(WriteModuleInt(QString::fromLatin1(kKeyGrammar), 5));
}

TEST(ModuleConfig, ValuesGoThroughTheDataModulesFileAndRangesAreKept)
{
    lumora::services::TLMDataObj dm;
    // Removes values that an earlier run may have left, so the reads below see just what this test
    // writes.
    QFile::remove(dm.ConfigFilename);
    const QString level = CourseLevelKey(QStringLiteral("Course A"));
    ASSERT_TRUE(WriteModuleInt(level, 3));
    ASSERT_TRUE(WriteModuleString(QString::fromLatin1(kKeySpeakingDialog), QStringLiteral("d1.lms")));
    // Reads the file directly under the literal key, which shows that the value reached the disk
    // under that name.
    EXPECT_EQ(lumora::services::ReadConfigInt(dm.ConfigFilename, QStringLiteral("Course A Level"), 0), 3);
    EXPECT_EQ(ReadModuleString(QString::fromLatin1(kKeySpeakingDialog), QString()), QStringLiteral("d1.lms"));
    // A refused course name gives an empty key: nothing is read or written under it.
    EXPECT_FALSE(WriteModuleInt(CourseLevelKey(QStringLiteral("x=1")), 9));
    EXPECT_EQ(ReadModuleInt(CourseLevelKey(QStringLiteral("x=1")), 1), 1);

    // Both ends of the range are valid. A value outside it gives the default, not the nearest
    // bound: 152 reads as 1, not 151.
    struct {
        int Stored;
        int Expected;
    } const cases[] = {{1, 1}, {151, 151}, {75, 75}, {0, 1}, {152, 1}, {-4, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteModuleInt(QString::fromLatin1(kKeyGrammar), c.Stored));
        EXPECT_EQ(ReadModuleIntInRange(QString::fromLatin1(kKeyGrammar), 1, 1, 151), c.Expected) << c.Stored;
    }
    // Text that is no number reads as the default too.
    ASSERT_TRUE(WriteModuleString(QString::fromLatin1(kKeyGrammar), QStringLiteral("7x")));
    // 7 would lie within the range, so getting 1 shows that the leading digit of "7x" was not
    // taken as the number.
    EXPECT_EQ(ReadModuleIntInRange(QString::fromLatin1(kKeyGrammar), 1, 1, 151), 1);
}
