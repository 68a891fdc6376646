// Documents loaded from and stored into table memo fields, compressed blocks and streams.

#include "editor/memo_tool.h"

#include "editor/document_view.h"

#include "fake_document_control.h"

#include "base/core/general_types.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "platform/ui/form.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora::editor;
using namespace lumora::database;
using lumora::base::CompressBuffer;
using lumora::editor::test::TFakeDocumentControl;

namespace {

const QString kField = QStringLiteral("DOC");

// A table of three records with a document memo field, made by the test.
struct DocumentTable {
    QTemporaryDir dir;
    QString path;
    TODFObj obj;

    explicit DocumentTable(TODFOpenMode mode = TODFOpenMode::omReadWrite)
    {
        path = dir.filePath("LESSON.odf");
        {
            auto st = std::make_unique<TODFStructure>();
            EXPECT_TRUE(st->Add(ftString, "NAME", 20));
            EXPECT_TRUE(st->Add(ftMemo, kField));
            st->UpdatePosition();
            TODFFile t(path, std::move(st));
            EXPECT_EQ(t.odfState, 0);
            for (int r = 0; r < 3; ++r)
                EXPECT_TRUE(t.AppendBlank());
            EXPECT_TRUE(t.Flush());
        }
        reopen(TODFOpenMode::omReadWrite);
        if (mode != TODFOpenMode::omReadWrite)
            reopen(mode);
    }
    void reopen(TODFOpenMode mode)
    {
        obj.SetActive(false);
        obj.SetOpenMode(mode);
        obj.SetFilename(path);
        obj.SetActive(true);
        EXPECT_TRUE(obj.Active());
    }
    TODFFile& t() { return *obj.ODF(); }
    void store(std::uint32_t rec, const QByteArray& bytes, std::uint8_t kind)
    {
        t().Go(rec);
        ASSERT_EQ(t().SaveToMemo(kField, bytes, kind), 0);
    }
    TMemoField memo(std::uint32_t rec)
    {
        t().Go(rec);
        return t().fm(kField);
    }
};

// The data block of a small mixed Vietnamese/English document.
QByteArray lessonBlock(const QString& tagged)
{
    TFakeDocumentControl c;
    c.setDocument(tagged);
    return c.block();
}

const QString kLesson = QStringLiteral("<f0>Bài 1: Greetings<p0:0>Hello = Xin chào<e0:0>");
const QString kOther = QStringLiteral("<f0>Bài 2: Numbers<p0:0>one, two, three = một, hai, ba<e0:0>");

} // namespace

TEST(MemoTool, MemoKindsDecideHowAFieldIsRead)
{
    const QByteArray block = lessonBlock(kLesson);
    ASSERT_GT(block.size(), 23);
    const QString lessonText = [&] {
        TFakeDocumentControl c;
        c.setDocument(kLesson);
        return c.text();
    }();

    struct Row {
        const char* what;
        QByteArray bytes; // empty: the field stays empty
        std::uint8_t kind;
        TDocumentLoad result;
        bool shows; // the lesson is shown afterwards (else the control is empty)
    } const rows[] = {
        {"kind 2, as it stands", block, kMemoDocumentRaw, TDocumentLoad::Loaded, true},
        {"kind 4, compressed", CompressBuffer(block), kMemoDocumentZip, TDocumentLoad::Loaded, true},
        {"kind 10, compressed", CompressBuffer(block), kMemoDocument, TDocumentLoad::Loaded, true},
        // A kind-2 field is never inflated, even when its bytes are a zlib stream.
        {"kind 2 holding a zlib stream", CompressBuffer(block), kMemoDocumentRaw, TDocumentLoad::Damaged, false},
        {"kind 7 (text)", QByteArray("H\0i\0\0\0", 6), mkUnicode, TDocumentLoad::Cleared, false},
        {"kind 5 (picture)", QByteArray("\xFF\xD8\xFF", 3), mkJpeg, TDocumentLoad::Cleared, false},
        {"an empty field", QByteArray(), kMemoDocument, TDocumentLoad::Cleared, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DocumentTable one;
        if (!r.bytes.isEmpty())
            one.store(2, r.bytes, r.kind);
        // The previous record's document is on screen before each load.
        TFakeDocumentControl view;
        view.setDocument(kOther);
        EXPECT_EQ(LoadDocumentFromMemo(&one.obj, 2, &view, kField), r.result);
        EXPECT_EQ(view.text(), r.shows ? lessonText : QString());
        EXPECT_EQ(view.setDataCalls, r.result == TDocumentLoad::Loaded ? 1 : 0);
        if (r.result == TDocumentLoad::Loaded) {
            EXPECT_EQ(view.lastBlock, block);
        }
        EXPECT_EQ(DocumentLoadMessage(r.result),
                  r.result == TDocumentLoad::Damaged ? QStringLiteral("File format is invalid!") : QString());
    }
}

TEST(MemoTool, RecordNumbersAndInactiveTables)
{
    DocumentTable db;
    db.store(1, CompressBuffer(lessonBlock(kLesson)), kMemoDocument);
    db.store(3, CompressBuffer(lessonBlock(kOther)), kMemoDocument);
    TFakeDocumentControl view;

    // Record 0 loads from the record the table is on.
    db.t().Go(3);
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 0, &view, kField), TDocumentLoad::Loaded);
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("Bài 2")));
    EXPECT_EQ(db.t().RecNo(), 3u);
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 1, &view, kField), TDocumentLoad::Loaded);
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("Bài 1")));
    EXPECT_EQ(db.t().RecNo(), 1u);
    // A record without a document clears the view: the previous entry must not remain.
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 2, &view, kField), TDocumentLoad::Cleared);
    EXPECT_EQ(view.text(), QString());
    // A field that is no memo field holds no document.
    view.setDocument(kLesson);
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 1, &view, QStringLiteral("NAME")), TDocumentLoad::Cleared);
    EXPECT_EQ(view.text(), QString());

    // An inactive table leaves the control as it is.
    view.setDocument(kLesson);
    const int clears = view.clearCalls;
    db.obj.SetActive(false);
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 1, &view, kField), TDocumentLoad::Untouched);
    EXPECT_EQ(LoadDocumentFromMemo(nullptr, 1, &view, kField), TDocumentLoad::Untouched);
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("Bài 1")));
    EXPECT_EQ(view.clearCalls, clears);
    EXPECT_FALSE(SaveDocumentToMemo(&db.obj, 1, &view, kField));
}

TEST(MemoTool, DamagedDocumentsClearTheViewWithTheMessage)
{
    const QByteArray block = lessonBlock(kLesson);
    const QByteArray compressed = CompressBuffer(block);
    QByteArray flipped = compressed;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5A);
    // Far more than any document: a small memo must not expand past the cap.
    const QByteArray bomb = CompressBuffer(QByteArray(kMaxDocumentBytes + 4096, 'a'));
    ASSERT_LT(bomb.size(), 200 * 1024);

    struct Row {
        const char* what;
        QByteArray bytes;
        std::uint8_t kind;
    } const rows[] = {
        {"not a zlib stream", QByteArray("this is not compressed at all"), kMemoDocument},
        {"cut short", compressed.left(compressed.size() - 6), kMemoDocument},
        {"a flipped byte", flipped, kMemoDocumentZip},
        {"expanding past the cap", bomb, kMemoDocument},
        {"inflating to no data block", CompressBuffer(QByteArray("hello, world: no document here")), kMemoDocument},
        {"a raw block too short for a header", block.left(20), kMemoDocumentRaw},
        {"a raw block of an unknown identifier", QByteArray(40, '\x7F'), kMemoDocumentRaw},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DocumentTable db;
        db.store(1, r.bytes, r.kind);
        TFakeDocumentControl view;
        view.setDocument(kOther);
        const TDocumentLoad result = LoadDocumentFromMemo(&db.obj, 1, &view, kField);
        EXPECT_EQ(result, TDocumentLoad::Damaged);
        EXPECT_EQ(DocumentLoadMessage(result), QStringLiteral("File format is invalid!"));
        EXPECT_EQ(view.text(), QString());
        EXPECT_EQ(view.setDataCalls, 0);
        EXPECT_EQ(view.clearCalls, 1);

        // The same bytes as a compressed block and from a stream.
        if (r.kind != kMemoDocumentRaw) {
            view.setDocument(kOther);
            EXPECT_EQ(LoadDocumentFromBuffer(r.bytes, &view), TDocumentLoad::Damaged);
            EXPECT_EQ(view.text(), QString());
            QBuffer stream;
            stream.setData(r.bytes);
            ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
            view.setDocument(kOther);
            EXPECT_EQ(LoadDocumentFromStream(&stream, r.bytes.size(), &view), TDocumentLoad::Damaged);
            EXPECT_EQ(view.text(), QString());
        }
    }
}

TEST(MemoTool, BlocksAndStreams)
{
    const QByteArray one = CompressBuffer(lessonBlock(kLesson));
    const QByteArray two = CompressBuffer(lessonBlock(kOther));
    TFakeDocumentControl view;

    EXPECT_EQ(LoadDocumentFromBuffer(one, &view), TDocumentLoad::Loaded);
    EXPECT_EQ(view.lastBlock, lessonBlock(kLesson));
    EXPECT_EQ(LoadDocumentFromBuffer(QByteArrayView(), &view), TDocumentLoad::Cleared);
    EXPECT_EQ(view.text(), QString());

    // Two documents one after the other: each load moves the stream on by its count.
    QBuffer stream;
    stream.setData(one + two);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    EXPECT_EQ(LoadDocumentFromStream(&stream, one.size(), &view), TDocumentLoad::Loaded);
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("Bài 1")));
    EXPECT_EQ(stream.pos(), one.size());
    EXPECT_EQ(LoadDocumentFromStream(&stream, two.size(), &view), TDocumentLoad::Loaded);
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("Bài 2")));
    // A count the stream does not hold (it ends first) is damage, never a partial document.
    stream.seek(0);
    EXPECT_EQ(LoadDocumentFromStream(&stream, one.size() + two.size() + 100, &view), TDocumentLoad::Damaged);
    EXPECT_EQ(view.text(), QString());
    EXPECT_EQ(LoadDocumentFromStream(&stream, 0, &view), TDocumentLoad::Cleared);
    EXPECT_EQ(LoadDocumentFromStream(nullptr, 10, &view), TDocumentLoad::Cleared);

    // The compressed form of a document, and nothing for an empty one.
    view.setDocument(kLesson);
    const QByteArray made = CompressEditorDocument(&view);
    // The stream form: the block's sections without the spare bytes GetData adds.
    const QByteArray inflated = lumora::base::DecompressBuffer(made).value_or(QByteArray());
    EXPECT_GT(inflated.size(), 23);
    EXPECT_TRUE(view.block().startsWith(inflated));
    TFakeDocumentControl again;
    EXPECT_EQ(LoadDocumentFromBuffer(made, &again), TDocumentLoad::Loaded);
    EXPECT_EQ(again.text(), view.text());
    TFakeDocumentControl empty;
    EXPECT_TRUE(CompressEditorDocument(&empty).isEmpty());
    EXPECT_TRUE(CompressEditorDocument(nullptr).isEmpty());
}

TEST(MemoTool, StoringAnswersWhetherItStored)
{
    DocumentTable db;
    TFakeDocumentControl editor;
    editor.setDocument(kLesson);

    // Round trip through kind 10.
    ASSERT_TRUE(SaveDocumentToMemo(&db.obj, 2, &editor, kField));
    EXPECT_EQ(db.memo(2).mfStyle, kMemoDocument);
    TFakeDocumentControl view;
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 2, &view, kField), TDocumentLoad::Loaded);
    EXPECT_EQ(view.block(), editor.block());
    EXPECT_EQ(view.text(), editor.text());

    // Record 0 stores into the record the table is on.
    TFakeDocumentControl other;
    other.setDocument(kOther);
    db.t().Go(3);
    ASSERT_TRUE(SaveDocumentToMemo(&db.obj, 0, &other, kField));
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 3, &view, kField), TDocumentLoad::Loaded);
    EXPECT_EQ(view.text(), other.text());

    // A record number beyond the records stores nothing anywhere (the table would stay on
    // its current record and another question would be overwritten).
    const TMemoField before[] = {db.memo(1), db.memo(2), db.memo(3)};
    db.t().Go(2);
    EXPECT_FALSE(SaveDocumentToMemo(&db.obj, 4, &other, kField));
    EXPECT_FALSE(SaveDocumentToMemo(&db.obj, 1, &other, QStringLiteral("NAME")));
    EXPECT_EQ(db.memo(1), before[0]);
    EXPECT_EQ(db.memo(2), before[1]);
    EXPECT_EQ(db.memo(3), before[2]);

    // A document emptied by the user empties the field, which then loads as a cleared view.
    TFakeDocumentControl emptied;
    ASSERT_TRUE(SaveDocumentToMemo(&db.obj, 2, &emptied, kField));
    EXPECT_EQ(db.memo(2).mfSize, 0u);
    view.setDocument(kLesson);
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 2, &view, kField), TDocumentLoad::Cleared);
    EXPECT_EQ(view.text(), QString());

    // A read-only table answers false and keeps its field.
    db.reopen(TODFOpenMode::omRead);
    const TMemoField kept = db.memo(3);
    EXPECT_FALSE(SaveDocumentToMemo(&db.obj, 3, &editor, kField));
    EXPECT_FALSE(SaveDocumentToMemo(&db.obj, 3, &emptied, kField));
    EXPECT_EQ(db.memo(3), kept);
    EXPECT_EQ(LoadDocumentFromMemo(&db.obj, 3, &view, kField), TDocumentLoad::Loaded);
    EXPECT_EQ(view.text(), other.text());
}

TEST(MemoTool, ADocumentViewShowsTheRecordsDocumentAndIsClearedByADamagedOne)
{
    DocumentTable db;
    db.store(1, CompressBuffer(lessonBlock(kLesson)), kMemoDocument);
    QByteArray damaged = CompressBuffer(lessonBlock(kOther));
    damaged.chop(8);
    db.store(2, damaged, kMemoDocument);

    TFixedMetricsFontEngine engine;
    engine.BitmapFaces = {QStringLiteral("*")};
    lumora::ui::TForm form;
    form.SetClientSize(320, 120);
    auto* view = new TDocumentView(&form, &engine);
    view->SetParent(&form);
    view->SetBounds(0, 0, 320, 120);

    ASSERT_EQ(LoadDocumentFromMemo(&db.obj, 1, view, kField), TDocumentLoad::Loaded);
    EXPECT_TRUE(view->GetText(0, 7).startsWith(QStringLiteral("Bài 1")));
    const auto inked = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 0;
        return n;
    };
    const QImage shown = form.PaintToImage();
    EXPECT_GT(inked(shown), 50);

    // The next record's memo is cut short: the view is emptied, not left on the last entry.
    const TDocumentLoad result = LoadDocumentFromMemo(&db.obj, 2, view, kField);
    EXPECT_EQ(result, TDocumentLoad::Damaged);
    EXPECT_EQ(DocumentLoadMessage(result), QStringLiteral("File format is invalid!"));
    EXPECT_EQ(view->TextLength(), 0u);
    EXPECT_EQ(inked(form.PaintToImage()), 0);
}
