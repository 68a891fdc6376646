// Writes that fail (no space left, a read-only file system, the file removed under us)
// report failure through results and WriteFailed(), and records already in the file stay
// readable. A full disk is simulated by the file streams' write budget and, where this
// machine lets a test mount one, by a tiny tmpfs.

#include "database/odf_file.h"
#include "database/odf_memo.h"
#include "table_fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace lumora::database;
using namespace lumora::database::test;

namespace {

std::unique_ptr<TODFStructure> wordStructure()
{
    auto st = std::make_unique<TODFStructure>();
    st->Add(ftString, QStringLiteral("WORD"), 30);
    st->Add(ftMemo, QStringLiteral("NOTE"));
    st->UpdatePosition();
    return st;
}

class WriteFailure : public ::testing::Test {
protected:
    void TearDown() override { TOdfFileStream::setWriteBudgetForTesting(-1); }

    // A table with `n` words, each with a memo "memo i".
    QString makeWords(const QString& folder, int n)
    {
        const QString p = folder + QStringLiteral("/words.odf");
        TODFFile t(p, wordStructure());
        EXPECT_EQ(t.odfState, 0);
        for (int i = 1; i <= n; ++i) {
            EXPECT_TRUE(t.AppendBlank());
            t.setFs(QStringLiteral("WORD"), QByteArray("word") + QByteArray::number(i));
            EXPECT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), QByteArray("memo ") + QByteArray::number(i), mkText), 0);
        }
        return p;
    }

    void expectWords(const QString& p, int n)
    {
        TODFFile t(p, kOdfReadOnly);
        ASSERT_EQ(t.odfState, 0);
        ASSERT_EQ(t.Reccount(), std::uint32_t(n));
        for (int i = 1; i <= n; ++i) {
            t.Go(std::uint32_t(i));
            EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("word%1").arg(i));
            auto memo = t.ReadFromMemo(QStringLiteral("NOTE"));
            ASSERT_TRUE(memo.has_value()) << i;
            EXPECT_EQ(*memo, QByteArray("memo ") + QByteArray::number(i));
        }
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(WriteFailure, ReadOnlyTableRefusesEveryWrite)
{
    const QString p = makeWords(dir.path(), 2);
    const QByteArray before = readFile(p);
    {
        TODFFile t(p, kOdfReadOnly);
        EXPECT_TRUE(t.ReadOnly());
        t.setFs(QStringLiteral("WORD"), "changed");
        t.Go(2);
        EXPECT_FALSE(t.AppendBlank());
        EXPECT_FALSE(t.InsertBlank());
        EXPECT_FALSE(t.Remove());
        EXPECT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), "x", mkText), -1);
        EXPECT_FALSE(t.DeleteMemo(QStringLiteral("NOTE")));
    }
    EXPECT_EQ(readFile(p), before);
}

TEST_F(WriteFailure, FullDiskFailsAppendsAndMemosWithoutLosingRecords)
{
    const QString p = makeWords(dir.path(), 3);
    {
        TODFFile t(p, kOdfReadWrite);
        TOdfFileStream::setWriteBudgetForTesting(0);
        EXPECT_FALSE(t.AppendBlank());
        EXPECT_TRUE(t.WriteFailed());
        EXPECT_TRUE(t.LastError(true).startsWith(QStringLiteral("write failed")));
        EXPECT_EQ(t.Reccount(), 3u);

        // A new memo that cannot be written leaves the old one in place.
        t.Go(2);
        EXPECT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), QByteArray(4000, 'n'), mkText), -1);
        EXPECT_TRUE(t.WriteFailed());
        EXPECT_EQ(*t.ReadFromMemo(QStringLiteral("NOTE")), QByteArray("memo 2"));

        // Room for the new memo but not for the record pointing at it: the new chain is
        // let go and the record keeps the old memo.
        TOdfFileStream::setWriteBudgetForTesting(4000 + 12 + 58 + 10);
        EXPECT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), QByteArray(4000, 'n'), mkText), -1);
        TOdfFileStream::setWriteBudgetForTesting(-1);
        EXPECT_EQ(*t.ReadFromMemo(QStringLiteral("NOTE")), QByteArray("memo 2"));

        // An edit whose write-back fails is reported, and Flush says so too.
        t.setFs(QStringLiteral("WORD"), "lost");
        TOdfFileStream::setWriteBudgetForTesting(0);
        EXPECT_FALSE(t.Flush());
        EXPECT_TRUE(t.WriteFailed());
        t.setFs(QStringLiteral("WORD"), "word2");
        TOdfFileStream::setWriteBudgetForTesting(-1);
        EXPECT_TRUE(t.Flush());

        // A move whose write-back fails still moves (an edit kept in the buffer would land
        // on whatever record the caller edits next); the failure is reported and the record
        // keeps what the file held.
        t.LastError(true);
        t.setFs(QStringLiteral("WORD"), "unsaved");
        TOdfFileStream::setWriteBudgetForTesting(0);
        t.Go(3);
        TOdfFileStream::setWriteBudgetForTesting(-1);
        EXPECT_TRUE(t.WriteFailed());
        EXPECT_EQ(t.RecNo(), 3u);
        t.Go(2);
        EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("word2"));
    }
    // (The chain that could not be freed on the full disk is lost space, never lost data.)
    expectWords(p, 3);
}

TEST_F(WriteFailure, InsertOnAFullDiskMovesNoRecord)
{
    const QString p = makeWords(dir.path(), 3);
    {
        TODFFile t(p, kOdfReadWrite);
        t.Go(1);
        TOdfFileStream::setWriteBudgetForTesting(10); // less than one record
        EXPECT_FALSE(t.InsertBlank());
        EXPECT_TRUE(t.WriteFailed());
        TOdfFileStream::setWriteBudgetForTesting(-1);
        EXPECT_EQ(t.Reccount(), 3u);
    }
    expectWords(p, 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

TEST_F(WriteFailure, TableRemovedUnderUsIsReported)
{
    const QString p = makeWords(dir.path(), 2);
    TODFFile t(p, kOdfReadWrite);
    t.setFs(QStringLiteral("WORD"), "edited");
    ASSERT_TRUE(QFile::remove(p));
    t.Go(2);
    EXPECT_TRUE(t.WriteFailed());
    EXPECT_TRUE(t.LastError().contains(QStringLiteral("removed")));
    EXPECT_FALSE(t.Flush());
    EXPECT_FALSE(t.AppendBlank());
    EXPECT_EQ(t.SaveToMemo(QStringLiteral("NOTE"), "x", mkText), -1);
    // What the table has read stays readable.
    EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("word2"));
}

namespace {
// A tmpfs of `kb` kilobytes mounted for one test; skipped where mounting is not allowed.
class TinyFs {
public:
    explicit TinyFs(int kb)
    {
        const QByteArray opts = "size=" + QByteArray::number(kb) + "k";
        m_ok = dir.isValid()
            && ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, opts.constData()) == 0;
    }
    ~TinyFs()
    {
        if (m_ok)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    bool m_ok = false;
};
} // namespace

TEST_F(WriteFailure, RealFullFileSystem)
{
    TinyFs fs(64);
    if (!fs.ok())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const QString p = makeWords(fs.path(), 3);
    int withMemo = 3;
    {
        TODFFile t(p, kOdfReadWrite);
        // Records with 8 KB memos until the file system is full.
        bool failed = false;
        for (int i = 4; i < 100 && !failed; ++i) {
            if (!t.AppendBlank()) {
                failed = true;
                break;
            }
            t.setFs(QStringLiteral("WORD"), QByteArray("word") + QByteArray::number(i));
            if (t.SaveToMemo(QStringLiteral("NOTE"), QByteArray(8192, char(i)), mkData) != 0) {
                failed = true;
                EXPECT_TRUE(t.WriteFailed());
                EXPECT_FALSE(t.fm(QStringLiteral("NOTE")).holdsMemo());
                break;
            }
            withMemo = i;
        }
        EXPECT_TRUE(failed);
    }
    TODFFile t(p, kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    ASSERT_GE(t.Reccount(), std::uint32_t(withMemo));
    for (int i = 1; i <= withMemo; ++i) {
        t.Go(std::uint32_t(i));
        EXPECT_EQ(t.StringValue(QStringLiteral("WORD")), QStringLiteral("word%1").arg(i));
        auto memo = t.ReadFromMemo(QStringLiteral("NOTE"));
        ASSERT_TRUE(memo.has_value()) << i;
        EXPECT_EQ(*memo, i <= 3 ? QByteArray("memo ") + QByteArray::number(i) : QByteArray(8192, char(i)));
    }
}
