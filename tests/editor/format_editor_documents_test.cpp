// The editing control's document files: saving atomically, loading (with the plain-text
// question), templates, appending documents and the stream the memo routines store.
#include "base/core/bytes.h"
#include "editor/memo_tool.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "document_state.h"
#include "format_editor_fixture.h"
#include "support/file_size_limit.h"
#include "support/test_output.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace lumora::editor::test {
namespace {

// Takes documents through files, buffers and streams and compares the control before and after. A
// saved file must equal the block GetData builds, and a load must give back the state that stateOf
// captured. Refused loads must leave the shown document as it was, and failed saves must leave it
// marked as modified. The files live in a temporary folder that belongs to the running test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so comparing it with a real block fails
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT needs a function returning void, and a failure leaves just this helper: the calling test
// runs on. The same holds for writeLesson below.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QImage picture()
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    QPainter p(&image);
    p.fillRect(4, 4, 8, 8, QColor(250, 200, 0));
    return image;
}

// Adds a folder for the test's files and a ready-made lesson to the plain control fixture.
class DocumentFilesTest : public FormatEditorTest {
protected:
    // A Vietnamese and English lesson: a bold, a red and an italic word, a link over an
    // English word, a picture and a two-item bullet list.
    void writeLesson()
    {
        ed->SetContentFromText(QStringLiteral(
            "~BLesson 1~B: Chào buổi sáng\r\n"
            "Good morning ~CFF0000nghĩa là~C000000 ~Ichào buổi sáng~I.\r\n"
            "Từ mới:\r\n"
            "morning: buổi sáng\r\n"
            "teacher: giáo viên\r\n"));
        TParaFormat bullet = TAbstractFormatEditor::DefaultParaFormat();
        bullet.ptBullet.blPresent = 1;
        bullet.ptBullet.blChar = 183;
        bullet.ptBullet.SetFaceName(QStringLiteral("Symbol"));
        bullet.ptBullet.blIndent = 0.25;
        bullet.ptBullet.blHanging = 1;
        bullet.ptIndent.inLeft = 0.25;
        // The returned index is the value stored in the format bytes of the two item lines below.
        const int b = ed->AddParaFormat(&bullet);
        ASSERT_GT(b, 0);
        // The two word lines are the bullet items: their breaks carry the format.
        const QString text = ed->PlainText();
        // The format buffer has one byte for each UTF-16 character, so a position found in the
        // plain text indexes it directly. The CR's byte takes the paragraph format's number; the
        // LF's byte is left alone.
        for (const char* word : {"morning:", "teacher:"}) {
            const qsizetype at = text.indexOf(QLatin1String(word));
            ASSERT_GE(at, 0);
            const qsizetype cr = text.indexOf(u'\r', at);
            info().FormatBuffer()[cr] = std::uint8_t(b);
        }
        info().eiLinks->SetHyperLinkAt(15, 26, QStringLiteral("https://example.org/morning"), 0, QString());
        // The picture goes in at the caret. Moving it to the end first makes the placeholder the
        // last character and leaves the positions used above unshifted.
        info().eiIndex = info().TextLength();
        ed->AppendImageFromBitmap(picture());
        // The format bytes and the link were written straight into the engine's tables, so the
        // layout has to be redone here.
        ed->Refresh();
    }

    // The folder and what was saved in it are deleted when the fixture is destroyed.
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(DocumentFilesTest, ALessonSavedAndLoadedBackIsUnchanged)
{
    writeLesson();
    ASSERT_EQ(info().eiObjects->Count(), 1);
    ASSERT_EQ(info().eiLinks->Count(), 1);
    // Plain, bold, red and italic make four. These checks make sure the comparison below covers an
    // object, a link and real formats, not empty tables.
    ASSERT_GE(info().eiFonts->Count(), 4);
    const TDocumentState before = stateOf(info());
    EXPECT_TRUE(ed->IsModified());
    ASSERT_TRUE(ed->SaveDocument(path("lesson.lfd"))) << ed->SaveError().toStdString();
    EXPECT_FALSE(ed->IsModified());
    // The file is the document's block.
    EXPECT_EQ(readAll(path("lesson.lfd")), GetData(info()));

    auto* other = new TFormatEditor(form.get(), &engine);
    other->SetParent(form.get());
    other->SetBounds(0, 0, 316, 200);
    // Different content goes in first, so anything the load fails to replace shows up in the state
    // comparison.
    other->SetContentFromText(QStringLiteral("old text"));
    ASSERT_TRUE(other->LoadDocument(path("lesson.lfd")));
    EXPECT_EQ(stateOf(*other->EditorInfo()), before);
    EXPECT_FALSE(other->IsModified());
    EXPECT_EQ(other->CaretIndex(), 0u);
    EXPECT_GT(other->EditorInfo()->eiLines->Count(), 5);
    // Widened for the picture: the first control covers x 0 to 316 and the second 320 to 636.
    form->SetSize(640, 220);
    other->SetBounds(320, 0, 316, 200);
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("editor_document_saved_and_reopened"));
}

TEST_F(DocumentFilesTest, ASaveThatFailsHalfWayLeavesTheOldFileByteForByte)
{
    writeLesson();
    const QString file = path("lesson.lfd");
    ASSERT_TRUE(ed->SaveDocument(file));
    // The document now differs from the file on disk, so even a partly written new version would
    // be noticed there.
    ed->InsertTextAtCaret(QStringLiteral(" thêm một câu nữa"));
    const QByteArray newBlock = GetData(info());
    ASSERT_GT(newBlock.size(), 200);
    // The disk fills up half-way through the new file.
    lumora::test::ExpectFullDiskKeepsTheOldFile(file, rlim_t(newBlock.size() / 2), [&] { return ed->SaveDocument(file); });
    EXPECT_FALSE(ed->SaveError().isEmpty());
    // A failed save must not clear the flag, or the learner's last sentence would count as stored.
    EXPECT_TRUE(ed->IsModified());
    // With room again the same save goes through.
    EXPECT_TRUE(ed->SaveDocument(file));
    EXPECT_EQ(readAll(file), newBlock);
}

TEST_F(DocumentFilesTest, AHandLaidDocumentFileLoadsOverTheShownTables)
{
    // A 0x702 file: the header, no tables, the tagged text in UTF-8 with its NUL, no objects,
    // no links.
    const QByteArray tagged = QStringLiteral("<f0>xin chào<p0:0>bạn<e0:0>").toUtf8() + '\0';
    // Counted in characters: 8 + 2 + 3.
    const std::uint32_t textLength = 13; // "xin chào", CR LF, "bạn"
    QByteArray file(kFileHeaderSize, '\0');
    // The fields are packed without padding, with 32-bit values at offsets 2, 6, 14 and 18, so
    // they are written one by one at byte offsets.
    base::writeU16(file.data() + 0, kDataBlockNoTables);
    // The size of the text as UTF-16 with its NUL: 2 * 13 + 2 = 28 bytes.
    base::writeU32(file.data() + 2, 2 * textLength + 2); // fehTextSize
    // Counted in UTF-8 bytes: the tags take 16, "xin chào" 9, "bạn" 5 and the NUL 1, which makes
    // 31.
    base::writeU32(file.data() + 6, std::uint32_t(tagged.size())); // fehFormatSize
    base::writeU16(file.data() + 10, 0);                 // no character formats
    base::writeU16(file.data() + 12, 0);                 // no paragraph formats
    // With no tables in between, the text starts right after the header.
    base::writeU32(file.data() + 14, kFileHeaderSize);   // fehTextOffs
    base::writeU32(file.data() + 18, 0);                 // no objects
    file[22] = 0;                                        // no links
    file += tagged;
    writeFile(path("hand.lfd"), file);

    // The bold run gives the shown document a font table of its own. The file brings none, so that
    // table must survive the load.
    ed->SetContentFromText(QStringLiteral("~Bcũ~B"));
    const QByteArray fonts = stateOf(info()).fonts;
    ASSERT_TRUE(ed->LoadDocument(path("hand.lfd")));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("xin chào\r\nbạn"));
    EXPECT_EQ(stateOf(info()).fonts, fonts);
    // The same bytes with the text cut off in its middle are refused whole.
    writeFile(path("cut.lfd"), file.left(file.size() - 8));
    // The header still announces 31 bytes of text, but 23 are left.
    EXPECT_FALSE(ed->LoadDocument(path("cut.lfd")));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("xin chào\r\nbạn"));
}

TEST_F(DocumentFilesTest, SavesThatCannotStartChangeNothing)
{
    ed->SetContentFromText(QStringLiteral("xin chào"));
    EXPECT_FALSE(ed->SaveDocument(path("no/such/folder/a.lfd")));
    EXPECT_FALSE(ed->SaveError().isEmpty());
    EXPECT_TRUE(ed->IsModified());
    EXPECT_FALSE(ed->SaveDocument(dir.path())); // a folder is no file
    // The failed save must not have put a file in the folder's place.
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(DocumentFilesTest, LoadingFilesThatAreNoDocuments)
{
    ed->SetContentFromText(QStringLiteral("giữ nguyên"));
    const TDocumentState kept = stateOf(info());
    QStringList asked;
    bool answer = false;
    ed->OnMessage = [&](const QString& message, bool question) {
        asked << message + (question ? QStringLiteral("?") : QStringLiteral("!"));
        return answer;
    };
    // UTF-16 text: "Xin chào\r\nbạn" read as text only when the learner says Yes.
    const QString words = QStringLiteral("Xin chào các bạn\r\nhọc sinh");
    // Raw UTF-16 in the machine's byte order, two bytes a character, with neither a byte order
    // mark nor a closing NUL.
    QByteArray utf16(reinterpret_cast<const char*>(words.utf16()), words.size() * 2);
    writeFile(path("words.txt"), utf16);
    writeFile(path("short.lfd"), QByteArray(23, '\x01'));
    QByteArray damaged = GetData(info()).left(40); // a valid identifier, cut off
    writeFile(path("damaged.lfd"), damaged);

    const QString question = QStringLiteral("Invalid file format.\r\nDo you want to load it as a text file??");
    // The order of the rows matters: the one load that succeeds comes last, because it replaces
    // the document the earlier rows compare with. A missing or too short file fails without a
    // message. The damaged one just gives a notice, so answering Yes does not get it loaded.
    struct Case {
        const char* file;
        bool yes;
        bool loaded;
        QStringList asked;
    } cases[] = {
        {"missing.lfd", true, false, {}},
        {"short.lfd", true, false, {}},
        {"words.txt", false, false, {question}},
        {"damaged.lfd", true, false, {QStringLiteral("File format is invalid!!")}},
        {"words.txt", true, true, {question}},
    };
    for (const Case& c : cases) {
        asked.clear();
        answer = c.yes;
        EXPECT_EQ(ed->LoadDocument(path(c.file)), c.loaded) << c.file;
        EXPECT_EQ(asked, c.asked) << c.file;
        if (!c.loaded) {
            EXPECT_EQ(stateOf(info()), kept) << c.file;
        }
    }
    EXPECT_EQ(ed->PlainText(), words);
    // Text read from a plain file comes in with a single font and no objects.
    EXPECT_EQ(info().eiFonts->Count(), 1);
    EXPECT_EQ(info().eiObjects->Count(), 0);
}

TEST_F(DocumentFilesTest, TemplatesReplaceOnlyTheFormatTables)
{
    writeLesson();
    ASSERT_TRUE(ed->SaveDocument(path("template.lfd")));
    const TDocumentState lesson = stateOf(info());

    ed->SetContentFromText(QStringLiteral("một văn bản khác"));
    const QString text = ed->PlainText();
    EXPECT_EQ(ed->LoadTemplate(path("missing.lfd")), 0);
    EXPECT_EQ(ed->LoadTemplateFromBuffer(QByteArray("not a template at all, just text")), 0);
    // Shows two things: the refused templates brought nothing in, and the lesson's fonts were not
    // already there, so the match after the real template means something.
    EXPECT_NE(stateOf(info()).fonts, lesson.fonts);
    EXPECT_EQ(ed->LoadTemplate(path("template.lfd")), 1);
    EXPECT_EQ(stateOf(info()).fonts, lesson.fonts);
    EXPECT_EQ(stateOf(info()).paras, lesson.paras);
    EXPECT_EQ(ed->PlainText(), text);
}

TEST_F(DocumentFilesTest, AddDataBringsTheObjectsOfTheAppendedText)
{
    // The other document ends in a picture: its placeholder is the last appended character.
    auto* source = new TFormatEditor(form.get(), &engine);
    source->SetContentFromText(QStringLiteral("hình: "));
    source->EditorInfo()->eiIndex = source->EditorInfo()->TextLength();
    source->AppendImageFromBitmap(picture());
    const TEditorInfo& s = *source->EditorInfo();
    const QString text(reinterpret_cast<const QChar*>(s.TextBuffer()), qsizetype(s.TextLength()));
    // One format byte a character, plus the two after the text that hold the last paragraph's
    // word.
    const QByteArray bytes(reinterpret_cast<const char*>(s.FormatBuffer()), qsizetype(s.TextLength()) + 2);

    ed->SetContentFromText(QStringLiteral("đầu"));
    // Cleared so that the check at the end sees the flag AddData itself sets.
    ed->SetIsModified(false);
    ed->AddData(text, bytes, *s.eiObjects);
    // Two breaks separate the old text from the new, and \x01 is the picture's placeholder.
    EXPECT_EQ(ed->PlainText(), QStringLiteral("đầu\r\n\r\nhình: \x01"));
    ASSERT_EQ(info().eiObjects->Count(), 1);
    const std::uint32_t last = info().TextLength() - 1;
    // For a placeholder the format byte holds an object's id instead of a font. It has to match
    // the id in this document's own list, or the picture could not be found.
    EXPECT_EQ(info().FormatBuffer()[last], info().eiObjects->GetObject(0)->Id());
    EXPECT_TRUE(ed->IsModified());
}

TEST_F(DocumentFilesTest, TheStoredStreamIsTheBlockAndFailuresAreReported)
{
    ed->SetContentFromText(QStringLiteral("~BWord~B: từ"));
    QByteArray bytes;
    QBuffer out(&bytes);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Three bytes already in the stream: saving must go on from the current position and return
    // the count of its own bytes alone.
    out.write("pre");
    const std::uint32_t n = ed->SaveDataToStream(&out);
    EXPECT_EQ(qsizetype(n), bytes.size() - 3);
    EXPECT_GT(n, std::uint32_t(kFileHeaderSize));
    // A stream that takes no bytes.
    QBuffer closed;
    // The buffer was never opened, so writing to it fails and the count is 0, the same as for no
    // stream at all.
    EXPECT_EQ(ed->SaveDataToStream(&closed), 0u);
    EXPECT_EQ(ed->SaveDataToStream(nullptr), 0u);
    // The memo routines store it compressed; read back it is the same document.
    const QByteArray memo = CompressEditorDocument(ed);
    ASSERT_FALSE(memo.isEmpty());
    const TDocumentState before = stateOf(info());
    // Emptied first, so the state compared below can come from the memo bytes alone.
    ed->Clear();
    EXPECT_EQ(LoadDocumentFromBuffer(memo, ed), TDocumentLoad::Loaded);
    EXPECT_EQ(stateOf(info()), before);
}

TEST_F(DocumentFilesTest, FormatTextReplacesTheDocument)
{
    ed->SetContentFromText(QStringLiteral("cũ"));
    ed->SetFormatText(QStringLiteral("mới<p0:0>dòng hai<e0:0>"));
    EXPECT_EQ(ed->PlainText(), QStringLiteral("mới\r\ndòng hai"));
    // The text is given back with its opening font tag, <f0>, which the input left out. Just the
    // start is compared, so more may follow the last tag.
    EXPECT_TRUE(ed->FormatText().startsWith(QStringLiteral("<f0>mới<p0:0>dòng hai<e0:0>"))) << ed->FormatText().toStdString();
}

} // namespace
} // namespace lumora::editor::test
