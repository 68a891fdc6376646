// The built-in books as the build lays them out on the content server: a list that names every
// book there and only those, each book a table the reading module accepts as the kind the list
// says, with its covers, its introduction and every chapter's document readable, and in an
// audio book every sentence inside its chapter's sound as the player measures it and inside
// its chapter's text.

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/font_engine.h"
#include "exercises/sentence_list.h"
#include "lessons/reading/book_files.h"
#include "platform/ui/form.h"
#include "services/sound_player.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <set>

namespace {

using namespace lumora;

// The books lie beside the program data folder, not in it. An empty result means the variable is
// not set, which the macro below turns into a skip.
QString booksFolder()
{
    const QString data = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    return data.isEmpty() ? QString() : QDir(data + QStringLiteral("/../server/QRTApps/LumoraXT/Books")).absolutePath();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test itself. It also declares the folder variable, so it goes before anything that
// uses the folder.
#define BOOKS_OR_SKIP(dir)                                                      \
    const QString dir = booksFolder();                                          \
    if (dir.isEmpty() || !QFileInfo::exists(dir + QStringLiteral("/Books.list"))) \
        GTEST_SKIP() << "the build has not made the books"

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failure in
// whatever check uses the content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A list that does not parse gives no items, and a loop over them would then check nothing. The
// expectation here makes the test fail in that case.
std::vector<lessons::TBookListItem> listedBooks(const QString& dir)
{
    const auto items = lessons::ParseServerBookList(readAll(dir + QStringLiteral("/Books.list")));
    EXPECT_TRUE(items);
    return items ? *items : std::vector<lessons::TBookListItem>{};
}

// The document text of a chapter's memo (paragraphs end in CR LF), null when it does not read.
std::optional<QString> documentText(const QByteArray& memo)
{
    const auto block = base::DecompressBuffer(memo);
    if (!block)
        return std::nullopt;
    // Declared before the editor info, which is given its address, so that it is destroyed after
    // it.
    editor::TFixedMetricsFontEngine engine;
    editor::TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    if (!editor::LoadData(info, *block))
        return std::nullopt;
    return info.eiBuffers->Text();
}

// A chapter as the reader's document view shows it, saved for a person to read.
void saveChapter(database::TODFObj& book, std::uint32_t record, const QString& name)
{
    ui::TForm form;
    form.SetSize(460, 700);
    auto* view = new editor::TDocumentView(&form);
    view->SetParent(&form);
    view->SetBounds(0, 0, 460, 700);
    // A failed assertion leaves only this helper. The calling test is marked as failed but goes
    // on.
    ASSERT_EQ(editor::LoadDocumentFromMemo(&book, record, view, QStringLiteral("Contents")), editor::TDocumentLoad::Loaded);
    view->Refresh();
    test::SaveTestOutput(form.PaintToImage(), name);
}

TEST(BookContent, TheListNamesEveryServedBookWithItsFilesAndKind)
{
    BOOKS_OR_SKIP(dir);
    const QByteArray raw = readAll(dir + QStringLiteral("/Books.list"));
    // 8-bit lines ending in CR LF, four fields each.
    ASSERT_TRUE(raw.endsWith("\r\n"));
    // Both counts must equal the number of CR LF pairs, so no CR or LF may stand alone. "a\r\nb\n"
    // has one pair but two LFs and fails.
    EXPECT_EQ(raw.count("\r\n"), raw.count('\n'));
    EXPECT_EQ(raw.count("\r\n"), raw.count('\r'));
    // The last CR LF is cut off first; otherwise the split would end in an empty piece with no
    // backslash, which would fail. The other pieces keep their CR, which does not disturb the
    // count.
    for (const QByteArray& line : raw.chopped(2).split('\n'))
        EXPECT_EQ(line.count('\\'), 3) << line.constData();
    const auto items = listedBooks(dir);
    // The King James book and the graded readers.
    ASSERT_GE(items.size(), 5u);
    // Codes are kept in lower case, so two that differ only in case count as listed twice. The
    // lookups at the end of the test must use lower case too.
    std::set<QString> codes;
    int audio = 0;
    // Every cover side by side, for a person to look at.
    QImage sheet(410 * int(items.size()) + 10, 570, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    // Declared after the image, so that an assertion leaving the test early destroys the painter
    // before the image it draws on.
    QPainter painter(&sheet);
    for (const auto& item : items) {
        // The distance from the first item is the index: the third cover is drawn at 10 + 410 * 2
        // = 830. A cover that does not load draws nothing here and is reported by the size check
        // further down.
        painter.drawImage(QPointF(10 + 410 * double(&item - items.data()), 5),
                          QImage::fromData(readAll(dir + QLatin1Char('/') + item.Code + QStringLiteral(".jpg")), "JPG"));
        SCOPED_TRACE(item.Code.toStdString());
        ASSERT_TRUE(item.CanFetch());
        EXPECT_TRUE(codes.insert(item.Code.toLower()).second) << "listed twice";
        EXPECT_FALSE(item.Title.isEmpty());
        EXPECT_FALSE(item.SizeText.isEmpty());
        audio += item.Audio;
        EXPECT_EQ(lessons::CheckBookFile(item.Code + QStringLiteral(".oda"), dir),
                  item.Audio ? lessons::kAudioBook : lessons::kNormalBook);
        // Only the widths are fixed, 400 for the cover and 100 for the thumbnail; the heights are
        // free.
        for (const auto& [suffix, width] : {std::pair{".jpg", 400}, std::pair{"_tb.jpg", 100}}) {
            QImage cover;
            ASSERT_TRUE(cover.loadFromData(readAll(dir + QLatin1Char('/') + item.Code + QLatin1String(suffix)), "JPG"))
                << suffix;
            EXPECT_EQ(cover.width(), width) << suffix;
        }
        // The introduction as the preview shows it: an uncompressed document data block.
        editor::TFixedMetricsFontEngine engine;
        editor::TEditorInfo intro(nullptr, QRectF(0, 0, 600, 800), &engine);
        // The file's bytes go to the loader as they are, while a chapter's memo is decompressed
        // first in documentText.
        EXPECT_TRUE(editor::LoadData(intro, readAll(dir + QLatin1Char('/') + item.Code + QStringLiteral(".pfd"))));
        EXPECT_GT(intro.TextLength(), 40u);
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    test::SaveTestOutput(sheet, QStringLiteral("book_covers"));
    EXPECT_GE(audio, 1);
    // The build leaves the King James book out only where its reader program is missing.
    if (!QStandardPaths::findExecutable(QStringLiteral("bible")).isEmpty()) {
        EXPECT_TRUE(codes.count(QStringLiteral("kjvjonah")));
    }
    // Every book the server holds is on the list.
    for (const QString& file : QDir(dir).entryList({QStringLiteral("*.oda")}, QDir::Files))
        EXPECT_TRUE(codes.count(QFileInfo(file).completeBaseName().toLower())) << file.toStdString();
}

TEST(BookContent, EveryBookHasItsCoverIntroductionAndReadableChapters)
{
    BOOKS_OR_SKIP(dir);
    for (const auto& item : listedBooks(dir)) {
        SCOPED_TRACE(item.Code.toStdString());
        database::TODFFile t(dir + QLatin1Char('/') + item.Code + QStringLiteral(".oda"), database::kOdfReadOnly);
        ASSERT_EQ(t.odfState, 0);
        ASSERT_GE(t.Reccount(), 4u) << "a cover and at least three chapters";
        t.Go(1);
        // Record 1 stands for the book, so its title must be the one on the list; the chapters
        // start at record 2.
        EXPECT_EQ(t.fu(QStringLiteral("Title")), item.Title);
        const auto cover = t.ReadFromMemo(QStringLiteral("Contents"));
        ASSERT_TRUE(cover);
        EXPECT_TRUE(QImage::fromData(*cover, "JPG").width() > 0);
        const auto intro = lessons::ReadBookIntroduction(t);
        ASSERT_TRUE(intro);
        // This asks only that the introduction reads as a document. An empty text would pass here,
        // unlike the chapters, which need more than 100 characters.
        EXPECT_TRUE(documentText(*intro));
        for (std::uint32_t r = 2; r <= t.Reccount(); ++r) {
            t.Go(r);
            SCOPED_TRACE(r);
            // Chapters are numbered from 1 without gaps, in record order: record 2 has Code 1,
            // record 3 has Code 2.
            EXPECT_EQ(t.fb(QStringLiteral("Code")), r - 1);
            EXPECT_EQ(t.fb(QStringLiteral("Level")), 0);
            EXPECT_FALSE(t.fu(QStringLiteral("Title")).trimmed().isEmpty());
            const auto memo = t.ReadFromMemo(QStringLiteral("Contents"));
            ASSERT_TRUE(memo);
            const auto text = documentText(*memo);
            ASSERT_TRUE(text);
            EXPECT_GT(text->size(), 100);
        }
    }
    database::TODFObj jonah;
    jonah.SetFilename(dir + QStringLiteral("/KJVJonah.oda"));
    jonah.SetActive(true);
    // This book can be absent from the build, so a table that does not open only means that no
    // picture is saved.
    if (jonah.Active())
        saveChapter(jonah, 2, QStringLiteral("book_kjv_jonah_chapter1"));
}

TEST(BookContent, AudioSentencesLieInsideTheirSoundAndTheirChaptersText)
{
    BOOKS_OR_SKIP(dir);
    // Counted so that the test fails, and does not pass unchecked, when the list has no audio
    // book.
    int books = 0;
    // Matches a letter of any script, so a span of only digits, marks or blanks is not taken for a
    // sentence.
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    for (const auto& item : listedBooks(dir)) {
        if (!item.Audio)
            continue;
        ++books;
        SCOPED_TRACE(item.Code.toStdString());
        database::TODFObj book;
        book.SetFilename(dir + QLatin1Char('/') + item.Code + QStringLiteral(".oda"));
        book.SetActive(true);
        ASSERT_TRUE(book.Active());
        // The table inside the book object, not a second opening of the file; the player needs the
        // object and the field reads need the table.
        database::TODFFile& t = *book.ODF();
        for (std::uint32_t r = 2; r <= t.Reccount(); ++r) {
            SCOPED_TRACE(r);
            services::TBassSoundPlayer player;
            ASSERT_TRUE(player.LoadFromODAMemo(&book, r, QStringLiteral("Sound")));
            const std::uint32_t length = player.Length();
            ASSERT_GT(length, 0u);
            // The reads of Sents and Contents below take no record number and use the current
            // record. The player was given its record directly, so the table has to be moved here.
            t.Go(r);
            controls::TSentenceList list;
            ASSERT_TRUE(list.LoadFromODFMemo(t, QStringLiteral("Sents")));
            const auto text = documentText(*t.ReadFromMemo(QStringLiteral("Contents")));
            ASSERT_TRUE(text);
            ASSERT_GT(list.Count(), 2);
            for (int i = 0; i < list.Count(); ++i) {
                const controls::TWaveSentence* s = list.Items(i);
                EXPECT_LT(s->WaveStart, s->WaveEnd) << "sentence " << i;
                EXPECT_LE(s->WaveEnd, length) << "sentence " << i;
                // Stops the test before the text is cut, since mid would quietly shorten a span
                // that runs past the end.
                ASSERT_LE(int(s->TextStart) + s->TextLen, text->size()) << "sentence " << i;
                const QString said = text->mid(s->TextStart, s->TextLen);
                // The span must begin and end on the sentence itself, with no blanks at either
                // side.
                EXPECT_EQ(said.trimmed(), said) << "sentence " << i;
                // Paragraphs end in CR LF, so a CR inside would mean a sentence that runs over
                // into the next paragraph.
                EXPECT_FALSE(said.contains(u'\r')) << "sentence " << i;
                EXPECT_TRUE(said.contains(letter)) << "sentence " << i;
                if (i > 0) {
                    // Neighbours may touch but not overlap, in the sound and in the text alike: an
                    // end of 1500 followed by a start of 1500 passes.
                    EXPECT_LE(list.Items(i - 1)->WaveEnd, s->WaveStart) << "sentence " << i;
                    EXPECT_LE(list.Items(i - 1)->TextStart + list.Items(i - 1)->TextLen, s->TextStart) << "sentence " << i;
                }
            }
        }
        if (books == 1)
            saveChapter(book, 2, QStringLiteral("book_audio_chapter1"));
    }
    EXPECT_GE(books, 1);
}

} // namespace
