// The beginner lessons' builder run on small sources: what it refuses (with the file and line
// named, and no lesson table written), and what it makes of two lessons: lesson n at record n,
// the word lines in the form the vocabulary lesson parses with the pictures numbered as the
// dictionary numbers them, sentence links whose data numbers are the recordings' records (a
// sentence met again keeps its first number) and the recordings pack as the server offers it.

#ifdef LUMORA_ABCBUILD

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "services/zip_unpack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace lumora;

// SetUp writes these lines as source/formats.txt for both tests, so their runs differ only in the
// lesson text.
const QString kFormats = QStringLiteral("#font Arial|14|b|000000\n#font Arial|12|-|1565C0\n#font Arial|11|i|5F6B7A\n"
                                        "#font Arial|12|b|B23A16\n#font Arial|12|-|1A1A1A\n#font Arial|12|b|2E7D32\n"
                                        "#para 4|0\n#para 0|6\n#para 12|6\n#para 2|6\n#para 4|4\n");

// code stays -1 when the builder timed out or crashed, which matches neither the 0 nor the 1 the
// tests expect. messages holds its standard error.
struct ToolRun {
    int code = -1;
    QString messages;
};

// Each test gets its own temporary folder, which holds the sources, the speech cache and
// everything the builder writes.
class AbcBuild : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(QStringLiteral("source/formats.txt"), kFormats);
        // The picture files are empty, as the tests check only their names and numbers. In name
        // order apple is 1 and cat is 2.
        write(QStringLiteral("pictures/apple.svg"), QString());
        write(QStringLiteral("pictures/cat.svg"), QString());
    }

    // Replaces a file of the same name, which lets the refusal cases reuse one lesson file. It
    // must return void because ASSERT_TRUE leaves the function with a plain return; that ends this
    // function, not the calling test.
    void write(const QString& name, const QString& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    ToolRun run()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A leak report at exit would change the exit code that the tests compare.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        const auto at = [this](const char* name) { return dir.filePath(QLatin1String(name)); };
        p.start(QStringLiteral(LUMORA_ABCBUILD),
                {QStringLiteral("--source"), at("source"), QStringLiteral("--pictures"), at("pictures"),
                 QStringLiteral("--work"), at("work"), QStringLiteral("--out"), at("out"), QStringLiteral("--pack"),
                 at("pack"), QStringLiteral("--zip"), at("server/ABCSents.zip"), QStringLiteral("--menu"),
                 at("out/Interface/abcmenu.trk"), QStringLiteral("--cache"), at("speech")});
        // Also false when the program could not be started. The default ToolRun is returned then,
        // and a builder still running is killed as p is destroyed.
        if (!p.waitForFinished(120000))
            return {};
        // exitCode() means something only after a normal exit, so a crash is turned into -1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir dir;
};

// Covers the cases the second test traces: a sentence repeated within the content and one repeated
// in the notes, and word lines with a picture, without spaces around the kind, and without a kind.
const QString kLesson1 = QStringLiteral("@lesson 1\n@title The verb ~Mto be~N\n@content\n@head Động từ\n"
                                        "[[I *am* a student.]]\n@vi Tôi là học sinh.\n[[You are here.]]\n"
                                        "[[I *am* a student.]]\n@words\ncat: (n) con mèo \\cat\n"
                                        "apple:(n)quả táo\nhere: ở đây\n@notes\n@note Ghi chú.\n[[You are here.]]\n");
// Its only sentence is new to the course, and it has neither words nor notes.
const QString kLesson2 = QStringLiteral("@lesson 2\n@title Plurals\n@content\n[[Two *cats*.]]\n");

TEST_F(AbcBuild, BadSourcesAreRefusedNamingTheirLine)
{
    // message is a fragment to find in the builder's standard error. Lines count from 1 and
    // include the @ lines: in the first case "cat con mèo" is the sixth line, hence 01.txt:6.
    const struct {
        const char* name;
        QString text, message;
    } cases[] = {
        {"a word line without a colon", u"@lesson 1\n@title T\n@content\nText.\n@words\ncat con mèo\n"_qs, u"01.txt:6"_qs},
        {"a word without a meaning", u"@lesson 1\n@title T\n@content\nText.\n@words\ncat: (n)\n"_qs, u"01.txt:6"_qs},
        {"a meaning with a bracket but no kind", u"@lesson 1\n@title T\n@content\nText.\n@words\ncat: mèo)\n"_qs,
         u"01.txt:6"_qs},
        {"a picture the dictionary lacks", u"@lesson 1\n@title T\n@content\nText.\n@words\ndog: (n) chó \\dog\n"_qs,
         u"01.txt:6: no dictionary picture dog"_qs},
        {"a title that is not 8-bit", u"@lesson 1\n@title Động từ\n@content\nText.\n"_qs, u"01.txt:2"_qs},
        {"a lesson past the course's end", u"@lesson 61\n@title T\n@content\nText.\n"_qs, u"01.txt:1"_qs},
        {"a sentence with an odd star", u"@lesson 1\n@title T\n@content\n[[I *am a student.]]\n"_qs, u"01.txt:4"_qs},
        {"no lesson document", u"@lesson 1\n@title T\n@words\ncat: (n) mèo\n"_qs, u"01.txt: @lesson"_qs},
        {"a gap in the lessons", u"@lesson 2\n@title T\n@content\nText.\n"_qs, u"without a gap"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwriting the same file keeps one lesson in the source folder, so a case never sees
        // the text of the one before.
        write(QStringLiteral("source/lessons/01.txt"), c.text);
        const ToolRun r = run();
        EXPECT_EQ(r.code, 1) << r.messages.toStdString();
        EXPECT_TRUE(r.messages.contains(c.message)) << r.messages.toStdString();
        // The out folder is shared by the cases, so a table written by one would fail the later
        // ones too.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/ABCGrams.oda"))));
    }
}

// The data numbers of the links of a document memo, in order; empty when it does not load.
std::vector<int> linkData(database::TODFFile& t, const char* field)
{
    std::vector<int> out;
    const auto memo = t.ReadFromMemo(QLatin1String(field));
    if (!memo)
        return out;
    // Declared before info, which is given its address, so that it is destroyed after it.
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    // A memo that does not decompress reaches LoadData as an empty block. The empty result matches
    // none of the lists the test expects.
    if (!editor::LoadData(info, base::DecompressBuffer(*memo).value_or(QByteArray())))
        return out;
    for (const auto& l : info.eiLinks->List)
        out.push_back(l->Info.ikData);
    return out;
}

TEST_F(AbcBuild, LessonsWordsAndSentenceLinksAreLaidOutAsTheCourseReadsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty())
        GTEST_SKIP() << "espeak-ng or lame is not installed";
    write(QStringLiteral("source/lessons/01.txt"), kLesson1);
    write(QStringLiteral("source/lessons/02.txt"), kLesson2);
    const ToolRun r = run();
    ASSERT_EQ(r.code, 0) << r.messages.toStdString();

    database::TODFFile t(dir.filePath(QStringLiteral("out/ABCGrams.oda")), database::kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    ASSERT_EQ(t.Reccount(), 2u);
    t.Go(1);
    EXPECT_EQ(t.fb(QStringLiteral("Lesson")), 1);
    EXPECT_EQ(t.StringValue(QStringLiteral("Title")), QStringLiteral("The verb ~Mto be~N"));
    // In reading order: the student sentence is 1, "You are here." is 2, and the student sentence
    // again is 1.
    EXPECT_EQ(linkData(t, "Content"), (std::vector<int>{1, 2, 1}));
    // Numbers run over the whole course, not per memo: the sentence in the notes keeps the 2 it
    // got in the content.
    EXPECT_EQ(linkData(t, "Vocabulary"), std::vector<int>{2});
    // One line a word, normalised to one space after the kind; pictures by name order.
    const QByteArray list = t.ReadFromMemo(QStringLiteral("VocList")).value_or(QByteArray());
    // The size is halved because the function takes UTF-16 units, not bytes. The lines keep the
    // source order; "\cat" became "\2" and lost the space before it, and "apple:(n)quả táo" gained
    // its spaces.
    EXPECT_EQ(database::ReadUtf16Text(list.constData(), list.size() / 2),
              QStringLiteral("cat: (n) con mèo\\2\r\napple: (n) quả táo\r\nhere: ở đây"));
    t.Go(2);
    EXPECT_EQ(t.fb(QStringLiteral("Lesson")), 2);
    // Lesson 1 used 1 and 2, so the first new sentence here is 3.
    EXPECT_EQ(linkData(t, "Content"), std::vector<int>{3});
    EXPECT_FALSE(t.ReadFromMemo(QStringLiteral("VocList")).has_value()) << "a lesson without words has no list";
    EXPECT_FALSE(t.ReadFromMemo(QStringLiteral("Vocabulary")).has_value());

    QTemporaryDir unpacked;
    // The shift is done in 64 bits, since 1 << 40 does not fit a 32-bit int.
    const services::TUnpackResult u = services::UnpackZip(dir.filePath(QStringLiteral("server/ABCSents.zip")),
                                                          unpacked.path(), false,
                                                          [](const QString&) { return std::int64_t(1) << 40; });
    ASSERT_TRUE(u.Success) << u.Error.toStdString();
    // Comparing the whole list also rules out a second file in the pack.
    ASSERT_EQ(u.Written, QStringList{unpacked.filePath(QStringLiteral("ABCSents.oda"))});
    database::TODFFile sents(u.Written.front(), database::kOdfReadOnly);
    ASSERT_EQ(sents.odfState, 0);
    // The two lessons hold five links but only three different sentences, and each is recorded
    // once.
    ASSERT_EQ(sents.Reccount(), 3u);
    for (std::uint32_t n = 1; n <= 3; ++n) {
        sents.Go(n);
        // A missing memo counts as 0 bytes and so fails here as well.
        EXPECT_GT(sents.ReadFromMemo(QStringLiteral("Sound")).value_or(QByteArray()).size(), 1000) << n;
    }
    // size() is 0 for a file that does not exist, so this checks that the menu was written at all.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("out/Interface/abcmenu.trk"))).size() > 0);
}

} // namespace

#endif
