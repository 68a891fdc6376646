#include "services/configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora::services;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// (file before, name, value, file after); a null "before" means no file.
TEST(Configuration, WriteTable)
{
    struct Case {
        const char* before;
        const char* name;
        const char* value;
        QByteArray after;
    };
    const Case cases[] = {
        {nullptr, "RecentTip", "3", "RecentTip=3\n"},
        {nullptr, "RecentTip", "", "RecentTip=\n"},
        {"AutoSpeak=1\n", "RecentTip", "4", "AutoSpeak=1\nRecentTip=4\n"},
        {"AutoSpeak=1\nRecentTip=3\n", "RecentTip", "5", "AutoSpeak=1\nRecentTip=5\n"},
        // An empty value removes the present line.
        {"AutoSpeak=1\nRecentTip=3\nZ=9\n", "RecentTip", "", "AutoSpeak=1\nZ=9\n"},
        // First match wins, in any letter case; the name is written as the caller spells it.
        {"AutoSpeak=1\nautospeak=0\n", "AUTOSPEAK", "0", "AUTOSPEAK=0\nautospeak=0\n"},
        // The text before "=" is not trimmed: "RecentTip " is another name.
        {"RecentTip = 3\n", "RecentTip", "7", "RecentTip = 3\nRecentTip=7\n"},
        // Lines without "=" stay and never match.
        {"# note\nRecentTip\n", "RecentTip", "1", "# note\nRecentTip\nRecentTip=1\n"},
        // CR LF and lone CR endings are read as line ends; written lines end with LF.
        {"A=1\r\nB=2\r\nC=3\r\n", "B", "x", "A=1\nB=x\nC=3\n"},
        {"A=1\rB=2", "C", "3", "A=1\nB=2\nC=3\n"},
        // A value holding "=" is one value.
        {"", "Url", "a=b", "Url=a=b\n"},
        // Vietnamese text round-trips as UTF-8.
        {"", "Ten", "Tiếng Việt", QByteArray("Ten=Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t\n")},
        // A byte-order mark is kept.
        {"\xEF\xBB\xBF" "A=1\n", "B", "2", QByteArray("\xEF\xBB\xBF" "A=1\nB=2\n")},
    };
    QTemporaryDir dir;
    int row = 0;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("c%1.ini").arg(row++));
        if (c.before)
            writeAll(file, QByteArray(c.before));
        QString error;
        EXPECT_TRUE(WriteConfigString(file, QString::fromUtf8(c.name), QString::fromUtf8(c.value), &error))
            << row << " " << error.toStdString();
        EXPECT_EQ(readAll(file), c.after) << "row " << row;
    }
}

TEST(Configuration, ReadTable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LUMORAXT.ini"));
    writeAll(file, "AutoSpeak=1\r\nautospeak=0\r\nBlank=   \r\nSeven=7 \r\nRecentTip = 3\r\n"
                   "Word=\t hello \t\r\nNotNumber=12a\r\nBig=99999999999\r\nNeg=-4\r\nnoequals\r\n");
    struct Case {
        const char* name;
        const char* def;
        const char* expected;
    };
    const Case strings[] = {
        {"AutoSpeak", "d", "1"}, {"autospeak", "d", "1"}, {"Blank", "d", "d"}, {"Seven", "d", "7"},
        {"RecentTip", "d", "d"}, {"Word", "d", "hello"}, {"Missing", "d", "d"}, {"noequals", "d", "d"},
    };
    for (const Case& c : strings)
        EXPECT_EQ(ReadConfigString(file, QString::fromLatin1(c.name), QString::fromLatin1(c.def)).toStdString(),
                  c.expected) << c.name;
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("Seven"), 0), 7);
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("NotNumber"), -1), -1);
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("Big"), -1), -1);
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("Neg"), 0), -4);
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("Blank"), 5), 5);
    // No file, or a folder of that name: every value is its default.
    EXPECT_EQ(ReadConfigInt(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("A"), 3), 3);
    EXPECT_EQ(ReadConfigInt(dir.path(), QStringLiteral("A"), 3), 3);
}

TEST(Configuration, EmptyWriteReadsAsDefault)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(WriteConfigInt(file, QStringLiteral("RecentTip"), 12));
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("RecentTip"), 0), 12);
    ASSERT_TRUE(WriteConfigString(file, QStringLiteral("RecentTip"), QString()));
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("RecentTip"), 42), 42);
    ASSERT_TRUE(WriteConfigString(file, QStringLiteral("Other"), QString()));
    EXPECT_EQ(readAll(file), QByteArray("Other=\n"));
    EXPECT_EQ(ReadConfigString(file, QStringLiteral("Other"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST(Configuration, Utf16FileKeepsItsEncoding)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("u.ini"));
    QByteArray before("\xFF\xFE", 2);
    for (char c : QByteArray("A=1\n")) {
        before.append(c);
        before.append('\0');
    }
    writeAll(file, before);
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("A"), 0), 1);
    ASSERT_TRUE(WriteConfigInt(file, QStringLiteral("B"), 2));
    const QByteArray after = readAll(file);
    ASSERT_TRUE(after.startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("B"), 0), 2);
    EXPECT_EQ(ReadConfigInt(file, QStringLiteral("A"), 0), 1);
}

TEST(Configuration, LineBreaksAndBadNamesAreRefusedAndWriteNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    writeAll(file, "AutoSpeak=0\n");
    const std::pair<const char*, const char*> refused[] = {
        {"RecentTip", "3\nAutoSpeak=1"}, {"RecentTip", "3\r"}, {"Recent\nTip", "1"},
        {"A=B", "1"}, {"", "1"},
    };
    for (const auto& [name, value] : refused) {
        QString error;
        EXPECT_FALSE(WriteConfigString(file, QString::fromLatin1(name), QString::fromLatin1(value), &error)) << name;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readAll(file), QByteArray("AutoSpeak=0\n"));
}

TEST(Configuration, WriteIntoAMissingFolderIsReported)
{
    QTemporaryDir dir;
    QString error;
    const QString file = dir.filePath(QStringLiteral("none/LUMORAXT.ini"));
    EXPECT_FALSE(WriteConfigInt(file, QStringLiteral("A"), 1, &error));
    EXPECT_TRUE(error.contains(file));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(Configuration, FailedWriteReportsAndKeepsTheOldFileWhole)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/LUMORAXT.ini");
    writeAll(file, "AutoSpeak=1\nRecentTip=3\n");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    QString error;
    EXPECT_FALSE(WriteConfigInt(file, QStringLiteral("RecentTip"), 4, &error));
    EXPECT_TRUE(error.contains(file));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(readAll(file), QByteArray("AutoSpeak=1\nRecentTip=3\n"));
}

// A disk that fills up during the save (here: a file-size limit, which binds the superuser
// too): the failure is reported and the old file stays whole.
TEST(Configuration, WriteThatRunsOutOfSpaceKeepsTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LUMORAXT.ini"));
    const QByteArray before("AutoSpeak=1\nRecentTip=3\n");
    writeAll(file, before);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = rlim_t(before.size() + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = WriteConfigString(file, QStringLiteral("ServerHost"), QStringLiteral("hoc.example.org"), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_EQ(readAll(file), before);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("LUMORAXT.ini")});
}

// Damaged files (cut, grown, flipped bytes, stray byte-order marks): reading never fails
// hard, and writing one value keeps what every other name read before.
TEST(Configuration, MutatedFilesReadAndKeepTheirOtherValuesOnAWrite)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LUMORAXT.ini"));
    const QByteArray original("AutoSpeak=1\nRecentTip=12\r\nServerHost=hoc.example.org\nTen=Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t\n"
                              "no equals here\nVolume=80\n");
    const QString names[] = {QStringLiteral("AutoSpeak"), QStringLiteral("RecentTip"), QStringLiteral("ServerHost"),
                             QStringLiteral("Ten"), QStringLiteral("Volume")};
    const int rounds = lumora::test::runCorruption(original, 1500, [&](const QByteArray& bytes) {
        writeAll(file, bytes);
        std::vector<QString> before;
        for (const QString& n : names)
            before.push_back(ReadConfigString(file, n, QStringLiteral("<none>")));
        (void)ReadConfigInt(file, QStringLiteral("RecentTip"), -1);
        ASSERT_TRUE(WriteConfigInt(file, QStringLiteral("ZetaValue"), 5));
        EXPECT_EQ(ReadConfigInt(file, QStringLiteral("ZetaValue"), 0), 5);
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(ReadConfigString(file, names[i], QStringLiteral("<none>")), before[i]) << names[i].toStdString();
    });
    EXPECT_EQ(rounds, 1500);
}
// Text the encoder cannot write back as it was read (a lone surrogate in UTF-16, a UTF-32
// code above U+10FFFF) reads as U+FFFD, before and after a rewrite alike.
TEST(Configuration, BrokenTextReadsTheSameAfterARewrite)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    const QByteArray files[] = {
        QByteArray::fromHex("fffe00003d000000695470000000"),   // UTF-32LE: "=" and 0x705469
        QByteArray::fromHex("fffe41003d0000dc0a00"),           // UTF-16LE: "A=" and a lone low surrogate
        QByteArray::fromHex("fffe41003d003dd8"),               // UTF-16LE: "A=" and a lone high one at the end
    };
    for (const QByteArray& bytes : files) {
        writeAll(file, bytes);
        const QString empty = ReadConfigString(file, QString(), QStringLiteral("<none>"));
        const QString a = ReadConfigString(file, QStringLiteral("A"), QStringLiteral("<none>"));
        for (const QString& v : {empty, a})
            EXPECT_FALSE(std::any_of(v.begin(), v.end(), [](QChar c) { return c.isSurrogate(); }));
        ASSERT_TRUE(WriteConfigInt(file, QStringLiteral("B"), 7));
        EXPECT_EQ(ReadConfigString(file, QString(), QStringLiteral("<none>")), empty) << bytes.toHex().constData();
        EXPECT_EQ(ReadConfigString(file, QStringLiteral("A"), QStringLiteral("<none>")), a) << bytes.toHex().constData();
    }
}
