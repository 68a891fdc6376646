// The content table the build makes with the table builder: opened as the program opens it.

#include "database/memo_text.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace lumora::database;

// Walks the table in stored order and demands strictly rising BASE values; previous starts empty,
// so an empty first BASE fails too.
TEST(ArchiveContent, IrregularVerbs)
{
    const QString dir = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    const QString path = QDir(dir).filePath("Tables/irregular_verbs.oda");
    // An unset variable is tested on its own because QDir of an empty path means the current
    // directory, where a stray Tables folder could be picked up.
    if (dir.isEmpty() || !QFile::exists(path)) GTEST_SKIP() << "program data not built: " << path.toStdString();
    TODFObj obj;
    obj.SetFilename(path);
    obj.SetActive(true);
    ASSERT_TRUE(obj.Active());
    TODFFile* t = obj.ODF();
    EXPECT_TRUE(t->Archived());
    EXPECT_EQ(t->IndexFieldname(), "BASE");
    ASSERT_GE(t->Reccount(), 50u);
    QString previous;
    for (std::uint32_t p = 1; p <= t->Reccount(); ++p) {
        t->Go(p);
        const QString base = t->StringValue("BASE");
        EXPECT_LT(previous, base) << "stored in BASE order";
        previous = base;
        EXPECT_FALSE(t->StringValue("PAST").isEmpty());
        EXPECT_FALSE(t->StringValue("VIET").isEmpty());
    }
    const std::uint32_t go = t->ISeek("GO");
    // ISeek returns 0 for no match and a position from 1 otherwise, so 0 must not reach Go.
    ASSERT_NE(go, 0u);
    t->Go(go);
    EXPECT_EQ(t->StringValue("PAST"), "went");
    EXPECT_EQ(t->StringValue("PARTICIPLE"), "gone");
    EXPECT_EQ(t->StringValue("VIET"), QString::fromUtf8("đi"));
    EXPECT_EQ(ReadMemoText(&obj, go, "EXAMPLE"), "We went to the beach last summer.");
    // The filter expression and the key search must agree on the same position.
    EXPECT_EQ(t->Find("PAST=\"taught\""), t->ISeek("teach"));
}
