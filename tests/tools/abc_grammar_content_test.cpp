// The grammar course for beginners as the build ships it: the lesson table holds lesson n at
// record n with a title, a lesson document that loads and a word list whose every line the
// vocabulary lesson turns into a word and its meaning (with a picture of that word when one is
// named), and the recordings pack the content server offers unpacks to the one table whose
// records every sentence link of the lessons names, each with its spoken sentence.

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "platform/audio/decoder.h"
#include "platform/ui/form.h"
#include "services/zip_unpack.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>

namespace {

using namespace lumora;
using database::TODFFile;

QString programData()
{
    return qEnvironmentVariable("LUMORA_PROGRAM_DATA");
}

#define LESSONS_OR_SKIP(path)                                                                  \
    const QString path = programData().isEmpty() ? QString() : programData() + QStringLiteral("/ABCGrams.oda"); \
    if (path.isEmpty() || !QFileInfo::exists(path))                                            \
        GTEST_SKIP() << "the build has not made ABCGrams.oda"

struct Document {
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info{nullptr, QRectF(0, 0, 600, 800), &engine};
};

// The document memo of the current record, read as the lesson page reads it; null when it
// does not load.
std::unique_ptr<Document> loadDocument(TODFFile& t, const char* field)
{
    const auto memo = t.ReadFromMemo(QLatin1String(field));
    if (!memo)
        return nullptr;
    const QByteArray block = base::DecompressBuffer(*memo).value_or(QByteArray());
    auto d = std::make_unique<Document>();
    if (block.isEmpty() || !editor::LoadData(d->info, block) || d->info.TextLength() == 0)
        return nullptr;
    return d;
}

// The document as the lesson page's view loads it, saved for a person to read.
bool showDocument(TODFFile& t, const char* field, const QString& name)
{
    const QByteArray memo = t.ReadFromMemo(QLatin1String(field)).value_or(QByteArray());
    ui::TForm form;
    form.SetSize(560, 900);
    auto* view = new editor::TDocumentView(&form);
    view->SetParent(&form);
    view->SetBounds(0, 0, 560, 900);
    if (editor::LoadDocumentFromBuffer(memo, view) != editor::TDocumentLoad::Loaded)
        return false;
    view->Refresh();
    if (!name.isEmpty())
        lumora::test::SaveTestOutput(form.PaintToImage(), name);
    return true;
}

// One word line read in the vocabulary lesson's order: picture, word, kind, meaning.
struct WordLine {
    QString word, kind, meaning;
    int picture = 0;
};

WordLine parseLine(QString rest)
{
    WordLine w;
    if (const qsizetype bs = rest.indexOf(u'\\'); bs >= 0) {
        w.picture = rest.mid(bs + 1).toInt();
        rest = rest.left(bs);
    }
    if (const qsizetype colon = rest.indexOf(u':'); colon >= 0) {
        w.word = rest.left(colon).trimmed();
        rest = rest.mid(colon + 1).trimmed();
    }
    if (const qsizetype close = rest.indexOf(u')'); close >= 0) {
        w.kind = rest.left(close + 1).trimmed();
        rest = rest.mid(close + 2).trimmed();
    }
    w.meaning = rest;
    return w;
}

// The dictionary's picture words by record number, when the build made the picture pack.
std::map<std::uint32_t, QString> pictureWords()
{
    std::map<std::uint32_t, QString> out;
    const QString path = programData() + QStringLiteral("/Data/Illustrations.oda");
    if (!QFileInfo::exists(path))
        return out;
    TODFFile t(path, database::kOdfReadOnly);
    if (t.odfState != 0)
        return out;
    for (std::uint32_t n = 1; n <= t.Reccount(); ++n) {
        t.Go(n);
        out[n] = t.StringValue(QStringLiteral("Word"));
    }
    return out;
}

// Lesson record -> the data numbers of the sentence links of its two documents.
std::map<std::uint32_t, std::vector<int>> sentenceLinks(TODFFile& lessons)
{
    std::map<std::uint32_t, std::vector<int>> out;
    for (std::uint32_t r = 1; r <= lessons.Reccount(); ++r) {
        lessons.Go(r);
        for (const char* field : {"Content", "Vocabulary"})
            if (const auto d = loadDocument(lessons, field))
                for (const auto& l : d->info.eiLinks->List)
                    out[r].push_back(l->Info.ikData);
    }
    return out;
}

TEST(AbcGrammarContent, EveryLessonHasItsNumberTitleDocumentAndWordList)
{
    LESSONS_OR_SKIP(path);
    TODFFile t(path, database::kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    ASSERT_GE(t.Reccount(), 20u);
    ASSERT_LE(t.Reccount(), 60u) << "the lesson number is clamped to 60 on opening";
    const auto pictures = pictureWords();
    int pictured = 0;
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        SCOPED_TRACE(testing::Message() << "lesson record " << r);
        t.Go(r);
        EXPECT_EQ(t.fb(QStringLiteral("Lesson")), r) << "lesson n is record n";
        const QString title = t.StringValue(QStringLiteral("Title"));
        EXPECT_FALSE(title.trimmed().isEmpty());
        EXPECT_EQ(title.count(QLatin1String("~M"), Qt::CaseInsensitive), title.count(QLatin1String("~N"), Qt::CaseInsensitive))
            << title.toStdString();
        EXPECT_NE(loadDocument(t, "Content"), nullptr) << "the lesson document loads";
        EXPECT_NE(loadDocument(t, "Vocabulary"), nullptr) << "the notes on the words load";
        const bool saved = r == 1 || r == t.Reccount();
        EXPECT_TRUE(showDocument(t, "Content", saved ? QStringLiteral("abc_lesson_%1").arg(r) : QString()));
        EXPECT_TRUE(showDocument(t, "Vocabulary", saved ? QStringLiteral("abc_lesson_%1_notes").arg(r) : QString()));

        // The list is UTF-16 text with a closing 0 unit, as a plain Unicode memo holds it.
        const QByteArray memo = t.ReadFromMemo(QStringLiteral("VocList")).value_or(QByteArray());
        ASSERT_GE(memo.size(), 4);
        ASSERT_EQ(memo.size() % 2, 0);
        EXPECT_EQ(memo.right(2), QByteArray(2, '\0'));
        const QString text = database::ReadUtf16Text(memo.constData(), memo.size() / 2);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        EXPECT_GE(lines.size(), 10);
        EXPECT_LE(lines.size(), 20);
        std::set<QString> words;
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            const WordLine w = parseLine(line);
            EXPECT_FALSE(w.word.isEmpty());
            EXPECT_FALSE(w.meaning.isEmpty());
            EXPECT_TRUE(w.kind.isEmpty() || (w.kind.startsWith(u'(') && w.kind.endsWith(u')')));
            EXPECT_FALSE(w.meaning.startsWith(u' ') || w.meaning.contains(u'\\'));
            EXPECT_TRUE(words.insert(w.word.toLower()).second) << "a word twice in one list";
            EXPECT_GE(w.picture, 0);
            if (w.picture > 0) {
                ++pictured;
                if (!pictures.empty()) {
                    ASSERT_EQ(pictures.count(std::uint32_t(w.picture)), 1u) << "no dictionary picture " << w.picture;
                    EXPECT_EQ(pictures.at(std::uint32_t(w.picture)).compare(w.word, Qt::CaseInsensitive), 0)
                        << "picture " << w.picture << " shows " << pictures.at(std::uint32_t(w.picture)).toStdString();
                }
            }
        }
    }
    EXPECT_GT(pictured, 0) << "some cards show a picture";
}

TEST(AbcGrammarContent, RecordingsPackUnpacksToTheSentencesEveryLinkNames)
{
    LESSONS_OR_SKIP(path);
    const QString zip = QDir(programData() + QStringLiteral("/../server/QRTApps/LumoraXT")).absoluteFilePath(
        QStringLiteral("ABCSents.zip"));
    ASSERT_TRUE(QFileInfo::exists(zip)) << "the content server offers the recordings pack";
    QTemporaryDir temp;
    // The lesson page keeps the pack's first entry; it is the one entry, the table itself.
    const services::TUnpackResult r =
        services::UnpackZip(zip, temp.path(), false, [](const QString&) { return std::int64_t(1) << 40; });
    ASSERT_TRUE(r.Success) << r.Error.toStdString();
    ASSERT_EQ(r.Written, QStringList{temp.filePath(QStringLiteral("ABCSents.oda"))});

    TODFFile sents(r.Written.front(), database::kOdfReadOnly);
    ASSERT_EQ(sents.odfState, 0);
    TODFFile lessons(path, database::kOdfReadOnly);
    ASSERT_EQ(lessons.odfState, 0);
    std::set<int> linked;
    for (const auto& [record, numbers] : sentenceLinks(lessons)) {
        EXPECT_GE(numbers.size(), 4u) << "lesson record " << record << " has few example sentences";
        for (int n : numbers) {
            EXPECT_GE(n, 1) << "lesson record " << record;
            EXPECT_LE(n, int(sents.Reccount())) << "lesson record " << record;
            linked.insert(n);
        }
    }
    ASSERT_FALSE(linked.empty());
    EXPECT_EQ(linked.size(), sents.Reccount()) << "every recording is heard from some lesson";
    for (int n : linked) {
        if (n < 1 || n > int(sents.Reccount()))
            continue;
        SCOPED_TRACE(testing::Message() << "sentence " << n);
        sents.Go(std::uint32_t(n));
        const QByteArray mp3 = sents.ReadFromMemo(QStringLiteral("Sound")).value_or(QByteArray());
        ASSERT_FALSE(mp3.isEmpty());
        // A spoken sentence lasts between a short word and a long breath.
        int error = 0;
        const auto d = audio::TDecoder::OpenMemory(mp3.constData(), std::uint64_t(mp3.size()), &error);
        ASSERT_NE(d, nullptr) << "error " << error;
        ASSERT_GT(d->Rate(), 0);
        const double seconds = double(d->Frames()) / d->Rate();
        EXPECT_GT(seconds, 0.4);
        EXPECT_LT(seconds, 12.0);
    }
}

} // namespace
