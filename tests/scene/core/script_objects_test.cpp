/*
 * Checks how TDGObjectManager hands out number handles for files, folder searches, arrays and data
 * buffers, and what its calls return for wrong handles, paths and sizes. The fixture builds a
 * temporary folder tree, passes three of its folders as roots and collects the manager's log
 * lines, while a fourth folder, outside, belongs to no root. Tests prepare files directly on disk,
 * act through the manager, then compare its results with the raw bytes. One table of handles
 * serves the four kinds, so a handle's number says nothing about its kind.
 */
#include "scene/core/script_objects.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::scene {
namespace {

class ScriptObjectsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a half-built
    // tree.
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        for (const char* sub : {"user", "scene", "data", "outside"})
            ASSERT_TRUE(QDir(Root.path()).mkpath(QString::fromLatin1(sub)));
        Roots = {Path("data"), Path("scene"), Path("user")};
    }
    QString Path(const QString& rel) const { return Root.path() + QLatin1Char('/') + rel; }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // A file that can't be opened gives the same empty array as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TDGObjectManager Make()
    {
        // The callback holds the fixture's address, so a manager must not outlive the fixture; the
        // tests keep theirs as locals.
        return TDGObjectManager(Roots, [this](const QString& line) { Log.push_back(line); });
    }

    QTemporaryDir Root;
    ScriptPathRoots Roots;
    std::vector<QString> Log;
};

TEST_F(ScriptObjectsTest, HandlesCountUpAndAreNotReusedWhileHeld)
{
    TDGObjectManager m = Make();
    EXPECT_EQ(m.NewByteArray(1), 1);
    EXPECT_EQ(m.NewByteArray(1), 2);
    EXPECT_EQ(m.NewByteArray(1), 3);
    EXPECT_EQ(m.NewByteArray(1), 4);
    EXPECT_TRUE(m.FreeArray(2));
    EXPECT_EQ(m.NewByteArray(1), 5);  // count 4, and 4 is taken
    // The handle given after the release was 5, not 2, so the stale 2 still names nothing.
    EXPECT_FALSE(m.FreeArray(2));
    m.Clear();
    // Clear gives up the held handles too, so numbering starts at 1 again.
    EXPECT_EQ(m.NewIntArray(1), 1);
}

TEST_F(ScriptObjectsTest, AHandleOfAnotherKindActsLikeAnUnknownOne)
{
    Write(Path("scene/a.txt"), "abc");
    TDGObjectManager m = Make();
    const int array = m.NewIntArray(3);
    const int file = m.OpenFile(Path("scene/a.txt"), false);
    const int search = m.FileFindFirst(Path("scene/*"));
    const int data = m.AddDataFromBuffer(QByteArray("xy"));
    // One check for four handles: 1, 2, 3 and 4 multiply to 24, while a single failed call's 0
    // would make the product 0.
    ASSERT_GT(array * file * search * data, 0);
    // 99 was never handed out; each loop expects the other kinds' handles to give the same answers
    // as it does.
    for (int other : {array, search, data, 99}) {
        EXPECT_FALSE(m.CloseFile(other));
        EXPECT_TRUE(m.IsEndOfFile(other));
        EXPECT_EQ(m.FileReadLn(other), QString());
        EXPECT_EQ(m.FileSize(other), 0);
    }
    for (int other : {file, search, data, 99}) {
        EXPECT_EQ(m.GetArrayLength(other), -1);
        EXPECT_FALSE(m.SetArrayValue(other, 0, 1));
        EXPECT_FALSE(m.FreeArray(other));
    }
    for (int other : {file, array, data, 99}) {
        EXPECT_FALSE(m.FileFindNext(other));
        EXPECT_FALSE(m.FileFindClose(other));
        EXPECT_EQ(m.FileFindGetName(other), QString());
    }
    for (int other : {file, array, search, 99}) {
        EXPECT_EQ(m.GetData(other), nullptr);
        EXPECT_FALSE(m.FreeData(other));
    }
    // The refused close and free calls removed nothing, and the refused FileFindNext calls left
    // the search on its first entry.
    EXPECT_EQ(m.Count(), 4);
    EXPECT_EQ(m.FileFindGetName(search), QStringLiteral("a.txt"));
    EXPECT_EQ(m.GetData(data)->Bytes(), QByteArray("xy"));
    EXPECT_EQ(m.AddDataFromBuffer(QByteArray()), 0);
}

TEST_F(ScriptObjectsTest, FilesOnlyWhereThePathPolicyAllows)
{
    Write(Path("scene/s.txt"), "s");
    Write(Path("data/d.txt"), "d");
    Write(Path("outside/o.txt"), "o");
    // The link lies under the writable root but leads outside, so a check of the path's text alone
    // would let it through.
    QFile::link(Path("outside/o.txt"), Path("user/link.txt"));
    struct Case {
        QString name;
        bool readWrite;
        bool create;
        bool allowed;
    };
    // Only the user root takes writes; scene and data open for reading only. A path that starts in
    // user but climbs out with ".." is refused as well.
    const Case cases[] = {
        {Path("user/new.txt"), true, true, true},
        {Path("scene/s.txt"), false, false, true},
        {Path("scene/s.txt"), true, false, false},
        {Path("scene/n.txt"), true, true, false},
        {Path("data/d.txt"), false, false, true},
        {Path("data/d.txt"), true, false, false},
        {Path("user/../../x"), true, true, false},
        {QStringLiteral("../../x"), false, false, false},
        {Path("outside/o.txt"), false, false, false},
        {Path("user/link.txt"), false, false, false},
        {Path("user/link.txt"), true, true, false},
    };
    for (const Case& c : cases) {
        TDGObjectManager m = Make();
        // The log is shared by the managers of all cases, and a refusal must add exactly one line,
        // with the name as the caller gave it.
        Log.clear();
        const int h = c.create ? m.CreateFile(c.name) : m.OpenFile(c.name, c.readWrite);
        EXPECT_EQ(h != 0, c.allowed) << c.name.toStdString();
        if (!c.allowed) {
            EXPECT_EQ(Log, std::vector<QString>{QStringLiteral("File access refused: ") + c.name});
        }
    }
    // Creating through the link would have emptied this file, so its content proves the refusal
    // came before the open.
    EXPECT_EQ(Read(Path("outside/o.txt")), QByteArray("o"));
    TDGObjectManager m = Make();
    EXPECT_EQ(m.FileFindFirst(QStringLiteral("/etc/*")), 0);
    EXPECT_EQ(m.FileFindFirst(Path("outside/*")), 0);
}

TEST_F(ScriptObjectsTest, LinesWrittenReadBackWithPositionsAfterTheEndConsumed)
{
    TDGObjectManager m = Make();
    const int h = m.CreateFile(Path("user/lines.txt"));
    ASSERT_GT(h, 0);
    EXPECT_TRUE(m.FileWriteLn(h, QStringLiteral("hello")));
    EXPECT_TRUE(m.FileWriteLn(h, QStringLiteral("caf\u00e9 \u01b0")));
    EXPECT_EQ(Read(Path("user/lines.txt")), QByteArray("hello\r\ncaf\xe9 ?\r\n"));
    m.FileSetPosition(h, 0);
    EXPECT_EQ(m.FileReadLn(h), QStringLiteral("hello"));
    // Five letters plus the two bytes of the line end make 7; the next line adds 6 + 2, giving 15.
    EXPECT_EQ(m.FilePosition(h), 7);
    EXPECT_EQ(m.FileReadLn(h), QStringLiteral("caf\u00e9 ?"));
    EXPECT_EQ(m.FilePosition(h), 15);
    EXPECT_TRUE(m.IsEndOfFile(h));

    // The leading three-byte mark makes the text read as UTF-8 and is skipped, yet counts in
    // positions: 3 + 3 + 1 = 7. The second line has four bytes and a lone \r, giving 12.
    Write(Path("user/mixed.txt"), "\xEF\xBB\xBFone\nt\xC6\xB0o\rthree\r\nlast");
    const int r = m.OpenFile(Path("user/mixed.txt"), false);
    const std::pair<QString, double> expected[] = {
        {QStringLiteral("one"), 7}, {QStringLiteral("t\u01b0o"), 12}, {QStringLiteral("three"), 19},
        {QStringLiteral("last"), 23}};
    for (const auto& [line, pos] : expected) {
        EXPECT_EQ(m.FileReadLn(r), line);
        EXPECT_EQ(m.FilePosition(r), pos);
    }
    EXPECT_TRUE(m.IsEndOfFile(r));
}

TEST_F(ScriptObjectsTest, ValuesWriteTheirLowBytesAndReadBackLittleEndian)
{
    TDGObjectManager m = Make();
    const int h = m.CreateFile(Path("user/values.bin"));
    // The values probe the cut to low bytes: -1 sets every bit, 2147483648 has only zeros in its
    // low 16 bits, and NAN is written as 0.
    const double values[] = {-1, 65535, 2147483648.0, NAN};
    for (int code = 1; code <= 4; ++code)
        for (double v : values)
            EXPECT_TRUE(m.FileWriteValue(h, code, v));
    EXPECT_FALSE(m.FileWriteValue(h, 5, 1));
    const QByteArray bytes = Read(Path("user/values.bin"));
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFF\x00\x00", 4));
    // Codes 1 to 4 take 1, 2, 2 and 4 bytes, so four values of each make 36; the refused code 5
    // wrote nothing.
    EXPECT_EQ(bytes.size(), 4 * (1 + 2 + 2 + 4));
    m.FileSetPosition(h, 0);
    // One row per code: 1 reads unsigned, 2 signed, 3 unsigned and 4 signed, so the bytes FF FF
    // give -1 under code 2 but 65535 under code 3.
    const double read[4][4] = {{255, 255, 0, 0}, {-1, -1, 0, 0}, {65535, 65535, 0, 0}, {-1, 65535, -2147483648.0, 0}};
    for (int code = 1; code <= 4; ++code)
        for (double want : read[code - 1])
            EXPECT_EQ(m.FileReadValue(h, code), want) << code;
    // Past the end the missing bytes read as 0.
    EXPECT_EQ(m.FileReadValue(h, 4), 0);
    EXPECT_EQ(m.FileSetPosition(h, -5), 0);
}

TEST_F(ScriptObjectsTest, TextFieldsArePaddedCutAndBounded)
{
    TDGObjectManager m = Make();
    const int h = m.CreateFile(Path("user/text.bin"));
    EXPECT_TRUE(m.FileWriteText(h, QStringLiteral("abcdef"), 3));
    EXPECT_TRUE(m.FileWriteText(h, QStringLiteral("xy"), 4));
    EXPECT_FALSE(m.FileWriteText(h, QStringLiteral("x"), -1));
    EXPECT_FALSE(m.FileWriteText(h, QStringLiteral("x"), 1e9));
    // "abcdef" is cut to three bytes and "xy" filled with zeros to four. The explicit 7 keeps
    // those zeros in the expected array.
    EXPECT_EQ(Read(Path("user/text.bin")), QByteArray("abcxy\0\0", 7));
    m.FileSetPosition(h, 0);
    // Unlike a write, a read of excessive length is cut to what the file holds. The zeros are
    // consumed but don't show in the text.
    EXPECT_EQ(m.FileReadText(h, 1e9), QStringLiteral("abcxy"));
    EXPECT_TRUE(m.IsEndOfFile(h));
    m.FileSetPosition(h, 0);
    EXPECT_EQ(m.FileReadUnicodeText(h, 1e9), QStringView(u"\u6261\u7863y").toString());
}

TEST_F(ScriptObjectsTest, ArraysAreBoundedZeroFilledAndChecked)
{
    TDGObjectManager m = Make();
    // Zero, negative, oversized and NAN counts yield handle 0 instead of an array.
    for (double count : {0.0, -1.0, 1073741824.0, 16.0 * 1024 * 1024 + 1, double(NAN)})
        EXPECT_EQ(m.NewIntArray(count), 0) << count;
    const int ints = m.NewIntArray(5);
    const int bytes = m.NewByteArray(5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.GetArrayValue(ints, i), 0);
    // 258 is 0x102, and a byte element keeps only the low byte, 2.
    EXPECT_TRUE(m.SetArrayValue(bytes, 0, 258));
    EXPECT_EQ(m.GetArrayValue(bytes, 0), 2);
    EXPECT_TRUE(m.SetArrayValue(ints, 4, -7));
    EXPECT_EQ(m.GetArrayValue(ints, 4), -7);
    EXPECT_FALSE(m.SetArrayValue(ints, 5, 1));
    EXPECT_FALSE(m.SetArrayValue(ints, -1, 1));
    // An index out of range reads as 0, just like an untouched element; only a failed
    // SetArrayValue or the length tells them apart.
    EXPECT_EQ(m.GetArrayValue(ints, 5), 0);
    EXPECT_EQ(m.GetArrayValue(ints, -1), 0);
    EXPECT_EQ(m.GetArrayLength(ints), 5);
}

TEST_F(ScriptObjectsTest, SearchesListAFolderAndSurviveCloseFile)
{
    Write(Path("scene/a.txt"), "1");
    Write(Path("scene/b.txt"), "22");
    Write(Path("scene/c"), "333");
    ASSERT_TRUE(QDir(Path("scene")).mkdir(QStringLiteral("sub")));
    TDGObjectManager m = Make();
    const int h = m.FileFindFirst(Path("scene/*.*"));
    ASSERT_GT(h, 0);
    EXPECT_FALSE(m.CloseFile(h));
    QStringList names;
    std::vector<double> sizes;
    // FileFindFirst already stands on the first entry, so the body must read before it advances.
    do {
        names << m.FileFindGetName(h);
        sizes.push_back(m.FileFindGetInfo(h, 1));
    } while (m.FileFindNext(h));
    // "*.*" also matches names without a dot, and folders; entries come in name order, without "."
    // and "..".
    EXPECT_EQ(names, (QStringList{"a.txt", "b.txt", "c", "sub"}));
    EXPECT_EQ(sizes, (std::vector<double>{1, 2, 3, 0}));
    // The FileFindNext that ended the loop left the search on its last entry, so these calls still
    // describe sub.
    EXPECT_EQ(m.FileFindGetInfo(h, 3), 0x10);
    EXPECT_GT(m.FileFindGetInfo(h, 2), 40000);  // a date-time number of this century
    EXPECT_EQ(m.FileFindGetInfo(h, 9), 0);
    EXPECT_EQ(m.FileFindGetName(h), QStringLiteral("sub"));
    EXPECT_TRUE(m.FileFindClose(h));
    // A pattern without a match gives 0, the same answer as a refused folder.
    EXPECT_EQ(m.FileFindFirst(Path("scene/*.none")), 0);
}

}  // namespace
}  // namespace lumora::scene
