/*
 * Writes one record to a new table and reopens the file read-only to compare it; with no explicit
 * flush, the edits must reach the file by the time the first table object is destroyed.
 */
#include "database/odf_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::database;

TEST(TableSmoke, CreateAppendReopen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.odf"));
    {
        auto st = std::make_unique<TODFStructure>();
        ASSERT_TRUE(st->Add(ftString, QStringLiteral("WORD"), 20));
        ASSERT_TRUE(st->Add(ftLongInt, QStringLiteral("COUNT")));
        st->UpdatePosition();
        TODFFile t(path, std::move(st));
        ASSERT_EQ(t.odfState, 0);
        ASSERT_TRUE(t.AppendBlank());
        t.setFs(QStringLiteral("WORD"), "cat");
        t.setFl(QStringLiteral("COUNT"), 7);
    }
    TODFFile t(path, kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    EXPECT_EQ(t.Reccount(), 1u);
    // The field was added as WORD, so name lookup ignores case.
    EXPECT_EQ(t.StringValue(QStringLiteral("word")), QStringLiteral("cat"));
    EXPECT_EQ(t.fl(QStringLiteral("COUNT")), 7);
}
