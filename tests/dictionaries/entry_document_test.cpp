// Entry documents in views: each memo kind an entry field can hold, the phonetic glyphs of the
// pronunciation format (and no other), the word a tap speaks by its format, and the word-list
// icons of the interface pack.

#include "dictionaries/module/entry_document.h"
#include "dictionaries/module/dict_manager.h"

#include "entry_views.h"
#include "core/fake_dict_table.h"

#include "base/image/resource_file.h"
#include "base/imagelist/dex_image.h"
#include "base/canvas/dib_canvas.h"
#include "database/odf_format.h"
#include "editor/document_view.h"
#include "editor/model/font_engine.h"
#include "editor/model/well_formed.h"
#include "platform/core/folders.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <memory>

namespace lumora::dictionaries {
namespace {

using editor::TDocumentLoad;
using editor::TDocumentView;

class EntryDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor::SetWellFormedHandler([](const QString& broken) { ADD_FAILURE() << "not well formed: " << broken.toStdString(); });
        form = std::make_unique<ui::TForm>();
        form->SetSize(400, 200);
        view = new TDocumentView(form.get(), &engine);
        view->SetParent(form.get());
        view->SetBounds(0, 0, 400, 200);
        view->SetScaleFactor(1);
        test::GiveEntryTables(*view, 16, 1);
    }
    void TearDown() override
    {
        form.reset();
        editor::SetWellFormedHandler(nullptr);
    }
    QString text() const { return view->GetText(0, view->GetTextLength()); }
    // Runs of (text, format) as one paragraph.
    void load(const std::vector<std::pair<QString, std::uint8_t>>& runs)
    {
        view->SetEnableUpdate(false);
        view->Clear();
        for (const auto& [t, f] : runs)
            view->AppendText(t, f);
        view->SetEnableUpdate(true);
        // Taps land on lines that were shown: the view hit-tests only the lines it painted.
        form->PaintToImage();
    }
    // A view point over character index (found through the view's own hit test).
    QPointF pointOver(std::int64_t index)
    {
        for (int y = 2; y < 200; y += 3)
            for (int x = 1; x < 400; ++x)
                if (view->CharIndexAt(QPointF(x, y)) == index)
                    return QPointF(x, y);
        ADD_FAILURE() << "no point over " << index;
        return {};
    }

    editor::TFixedMetricsFontEngine engine;
    std::unique_ptr<ui::TForm> form;
    TDocumentView* view = nullptr; // owned by the form
};

TEST_F(EntryDocumentTest, FieldsOfEveryKind)
{
    // A document memo made from a view holding a known text.
    load({{u"con gấu"_qs, 1}});
    const QByteArray zipped = editor::CompressEditorDocument(view);
    const std::optional<QByteArray> raw = base::DecompressBuffer(zipped);
    ASSERT_TRUE(raw);

    struct Case {
        const char* name;
        std::uint8_t kind;
        QByteArray bytes;
        TDocumentLoad result;
        QString text;
    };
    const Case cases[] = {
        {"document, kind 10", editor::kMemoDocument, zipped, TDocumentLoad::Loaded, u"con gấu"_qs},
        {"document, kind 4", editor::kMemoDocumentZip, zipped, TDocumentLoad::Loaded, u"con gấu"_qs},
        {"document, kind 2", editor::kMemoDocumentRaw, *raw, TDocumentLoad::Loaded, u"con gấu"_qs},
        {"UTF-16 text, lines as paragraphs", kMemoUnicodeText, database::Utf16TextBytes(u"danh từ\n- con mèo"_qs),
         TDocumentLoad::Loaded, u"danh từ\r\n- con mèo"_qs},
        {"damaged document", editor::kMemoDocument, QByteArray("\x78\x9c\x01\x02", 4), TDocumentLoad::Damaged, QString()},
        {"another kind", std::uint8_t(database::mkJpeg), QByteArray("\xFF\xD8", 2), TDocumentLoad::Cleared, QString()},
        {"no memo", 0, QByteArray(), TDocumentLoad::Cleared, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeRecord r(u"cat"_qs);
        if (c.kind)
            r.Memos[kFieldMeanings] = {c.kind, c.bytes};
        else
            r.Meanings = false;
        test::FakeDictTable table({r});
        ASSERT_TRUE(table.Go(1));
        load({{u"previous entry"_qs, 0}});
        EXPECT_EQ(LoadEntryField(table, kFieldMeanings, *view), c.result);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(editor::CheckWellFormed(*view->Engine()), QString());
    }
}

TEST_F(EntryDocumentTest, PhoneticGlyphsOnlyInThePronunciationFormat)
{
    // "bơ:d" in the older glyphs, the same letters in a meaning's format, "SIN" in both.
    load({{u"bird "_qs, 5}, {u"/bơ:d/ SIN"_qs, kPronunciationFormat}, {u" ơ SIN"_qs, 1}});
    ConvertOldPhonetics(*view);
    EXPECT_EQ(text(), u"bird /bǝ:d/ ʃɪŋ ơ SIN"_qs);
    ChangeOldPronunciations(*view);
    EXPECT_EQ(text(), u"bird /bơ:d/ SIN ơ SIN"_qs);
    // Another format asked for explicitly.
    ConvertOldPhonetics(*view, 1);
    EXPECT_EQ(text(), u"bird /bơ:d/ SIN ǝ ʃɪŋ"_qs);
}

TEST_F(EntryDocumentTest, TapToSpeakByFormat)
{
    test::FakeRecord bear(u"bear"_qs), cat(u"cat"_qs), run(u"run"_qs), noun(u"noun"_qs);
    bear.SoundPos = 7;
    run.SoundPos = 9;
    noun.SoundPos = 4;
    test::FakeDictTable table({bear, cat, run, noun});
    TDictSearch search(&table);
    // 0 "bears" meaning (1), 6 "cat" meaning, 10 "running" example (3), 18 "noun" heading (5),
    // 23 "run" idiom (15)
    load({{u"bears cat "_qs, 1}, {u"running "_qs, 3}, {u"noun "_qs, 5}, {u"run"_qs, 15}});
    struct Case {
        std::int64_t at;
        bool anyone;
        bool normal;
        std::int64_t sound;
    };
    const Case cases[] = {
        {1, false, false, 7},   // an inflected form finds its head word's sound
        {7, false, false, 0},   // a word without sound
        {12, false, false, 9},  // example format
        {19, false, false, 0},  // heading format: only when anyone
        {19, true, false, 4},
        {24, false, false, 9},  // idiom format
    };
    for (const Case& c : cases) {
        const QPointF p = pointOver(c.at);
        EXPECT_EQ(SoundOfWordAt(search, *view, p, c.anyone), c.sound) << c.at;
    }
    // The normal set adds format 4.
    load({{u"bear"_qs, 4}});
    EXPECT_EQ(SoundOfWordAt(search, *view, pointOver(1), false), 0);
    EXPECT_EQ(SoundOfWordAt(search, *view, pointOver(1), false, kSpeakFormatsNormal), 7);
    // The caret form: the word at the caret, nothing while a selection exists.
    load({{u"bear cat"_qs, 1}});
    view->SetCaretIndex(2);
    EXPECT_EQ(SoundOfWordAtCaret(search, *view, false), 7);
    view->SetSelect(0, 3);
    EXPECT_EQ(SoundOfWordAtCaret(search, *view, false), 0);
    // A closed table, a point off the text.
    test::FakeDictTable closed({bear}, false);
    TDictSearch closedSearch(&closed);
    EXPECT_EQ(SoundOfWordAt(closedSearch, *view, pointOver(1), true), 0);
    EXPECT_EQ(SoundOfWordAt(search, *view, QPointF(390, 190), true), 0);
}

TEST(DictIcons, WordListIconsFromTheInterfacePack)
{
    const QString pack = os::programDataFolder() + u'/' + QLatin1String(base::kInterfacePackName);
    if (!QFileInfo::exists(pack))
        GTEST_SKIP() << "the build has not made " << pack.toStdString();
    base::TQRTResourceFile file(pack);
    TDictManager m;
    m.ReloadResources(&file);
    base::TDEXImage* icons = m.dexDic();
    ASSERT_FALSE(icons->IsEmpty());
    EXPECT_EQ(icons->Count(), TDictManager::kDicIconCount);
    EXPECT_FLOAT_EQ(icons->FrameWidth(), 16);
    EXPECT_FLOAT_EQ(icons->FrameHeight(), 16);
    // Light rows above, the selected (dark) row below, each icon at twice its size.
    QImage sheet(6 * 36 + 4, 2 * 36 + 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        p.fillRect(QRect(0, 38, sheet.width(), 36), QColor(0x1E, 0x4F, 0x78));
    }
    {
        base::TDibCanvas canvas(&sheet, base::TCanvasQuality::SystemDefault);
        ASSERT_TRUE(canvas.BeginScene());
        for (int i = 0; i < TDictManager::kDicIconCount; ++i)
            icons->DrawInRect(canvas.Canvas(), QRectF(4 + (i % 6) * 36, 4 + (i / 6) * 36, 32, 32), 100, i, 1, 1);
        canvas.EndScene();
    }
    const QImage& shown = sheet;
    lumora::test::SaveTestOutput(shown, QStringLiteral("dictionary_word_list_icons"));
    EXPECT_NE(shown.pixelColor(4 + 16, 4 + 10), QColor(Qt::white)); // the entry page is drawn

    m.ReleaseResources();
    EXPECT_TRUE(m.dexDic()->IsEmpty());
    m.ReloadResources(&file);
    EXPECT_FALSE(m.dexDic()->IsEmpty());
}

// The pictures the dictionary views take from the interface pack: each entry holds a picture
// of the frames its view steps through, drawn side by side into one sheet.
TEST(DictIcons, ViewPicturesFromTheInterfacePack)
{
    const QString pack = os::programDataFolder() + u'/' + QLatin1String(base::kInterfacePackName);
    if (!QFileInfo::exists(pack))
        GTEST_SKIP() << "the build has not made " << pack.toStdString();
    base::TQRTResourceFile file(pack);
    struct Case {
        int entry;
        int frames;
        const char* what;
    };
    const Case cases[] = {{4, 1, "English-Vietnamese button"}, {5, 1, "English-English button"},
                          {6, 1, "Vietnamese-English button"}, {7, 1, "thesaurus button"},
                          {8, 1, "usages button"},             {9, 1, "prefixes button"},
                          {10, 1, "suffixes button"},          {11, 1, "hints button"},
                          {370, 1, "derivatives button"},      {371, 1, "idioms button"},
                          {372, 1, "examples switch"},         {373, 1, "idioms switch"},
                          {374, 1, "picture search button"},   {375, 1, "word kinds button"},
                          {23, 8, "busy indicator"},           {134, 4, "listen button"},
                          {336, 4, "next button"},             {337, 4, "look-up button"}};
    QImage sheet(8 * 52 + 4, int(std::size(cases)) * 52 + 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x2C, 0x3E, 0x50)); // the panel's button band
    base::TDibCanvas canvas(&sheet, base::TCanvasQuality::SystemDefault);
    ASSERT_TRUE(canvas.BeginScene());
    int row = 0;
    for (const Case& c : cases) {
        base::TDEXImage image;
        image.DEXBitmap()->LoadFromResource(&file, c.entry);
        ASSERT_FALSE(image.IsEmpty()) << c.entry << " " << c.what;
        image.SetScale(2);
        EXPECT_EQ(std::max(image.DEXBitmap()->FrameCount(), 1), c.frames) << c.what;
        EXPECT_EQ(image.DEXBitmap()->FrameWidth(), 48) << c.what; // 24 units at scale 2
        EXPECT_EQ(image.DEXBitmap()->FrameHeight(), 48) << c.what;
        image.SetCount(c.frames);
        for (int f = 0; f < c.frames; ++f)
            image.DrawInRect(canvas.Canvas(), QRectF(4 + f * 52, 4 + row * 52, 48, 48), 100, f, 1, 1);
        ++row;
    }
    canvas.EndScene();
    lumora::test::SaveTestOutput(sheet, QStringLiteral("dictionary_view_pictures"));
}

} // namespace
} // namespace lumora::dictionaries
