// The shipped dictionaries' entries (skipped when the build has not made them) are documents
// without format tables of their own: shown through the dictionary template, as the views show
// them, their parts stand in the formats the views look for by number.

#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/entry_document.h"
#include "dictionaries/module/entry_panes.h"

#include "database/table_component.h"
#include "editor/document_view.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace lumora::dictionaries {
namespace {

// Opens a shipped table, loads the entry "look" into document views and checks which text stands
// in which format number. Each test skips when TShippedTable has no table. Otherwise it first
// seeks the word, since the fields are loaded from the record the table stands on, then gives the
// views their template, and only then loads the fields. textOfFormat turns a loaded view into one
// string that the checks can compare. In TShippedTable the odf is declared before the table built
// over its address, so the table is destroyed first.
struct TShippedTable {
    database::TODFObj odf;
    std::unique_ptr<TODFDictTable> table;
    explicit TShippedTable(const QString& name)
    {
        const QString path = qEnvironmentVariable("LUMORA_PROGRAM_DATA") + u'/' + name;
        if (!QFileInfo::exists(path))
            return;
        odf.SetFilename(path);
        odf.SetActive(true);
        if (odf.Active())
            table = std::make_unique<TODFDictTable>(&odf);
    }
};

// The characters of one format, runs joined by "|".
QString textOfFormat(editor::TDocumentView& view, std::uint8_t format)
{
    QString out, run;
    const QString text = view.GetText(0, view.GetTextLength());
    const std::uint8_t* f = view.GetFormatBuffer();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The top bit of the format byte is masked off, so 0x85 and 0x05 both count as format 5.
        // Line ends never belong to a run, whatever their format.
        const bool in = text[i] != u'\r' && text[i] != u'\n' && (f[i] & 0x7F) == format;
        if (in)
            run += text[i];
        // A run ends at the first character outside it or at the end of the text: "ab", a line end
        // and "cd", all in the asked format, give "ab|cd".
        if ((!in || i + 1 == text.size()) && !run.isEmpty()) {
            out += (out.isEmpty() ? QString() : QStringLiteral("|")) + run;
            run.clear();
        }
    }
    return out;
}

TEST(ShippedEntries, EnglishVietnameseEntriesShowTheirPartsInTheirFormats)
{
    TShippedTable ev(QStringLiteral("EVDic.oda"));
    if (!ev.table)
        GTEST_SKIP() << "the build has not made EVDic.oda";
    const QByteArray entryTemplate = PackTemplate(kEntryTemplateEntry);
    ASSERT_FALSE(entryTemplate.isEmpty());
    editor::TDocumentView doc(nullptr), header(nullptr);
    ASSERT_GT(ev.table->Seek(QStringLiteral("look")), 0);
    EXPECT_EQ(ev.table->MemoKind(kFieldMeanings), editor::kMemoDocument);
    for (editor::TDocumentView* v : {&doc, &header})
        UseEntryTemplate(*v, entryTemplate);
    ASSERT_EQ(LoadEntryField(*ev.table, kFieldMeanings, doc), editor::TDocumentLoad::Loaded);
    ASSERT_EQ(LoadEntryField(*ev.table, kFieldHeader, header), editor::TDocumentLoad::Loaded);
    const QString kinds = textOfFormat(doc, 5);
    EXPECT_TRUE(kinds.contains(QStringLiteral("động từ"))) << kinds.toStdString();
    EXPECT_FALSE(kinds.contains(QStringLiteral("Thành ngữ"))) << "the idiom heading is no kind";
    EXPECT_TRUE(textOfFormat(doc, 15).contains(QStringLiteral("look after")));
    EXPECT_FALSE(textOfFormat(doc, 3).isEmpty());
    // Compared whole, not by contains: the head word must be the only text of format 1 in the
    // header.
    EXPECT_EQ(textOfFormat(header, 1), QStringLiteral("look"));
    EXPECT_FALSE(textOfFormat(header, kPronunciationFormat).isEmpty());
    EXPECT_FALSE(textOfFormat(header, kPronunciationFormat).contains(u'/')) << "the slashes are marks";

    // An example's halves: the English in format 3, the mark " = ", the Vietnamese in format 0.
    EXPECT_TRUE(textOfFormat(doc, 2).contains(QStringLiteral(" = ")));
    EXPECT_FALSE(textOfFormat(doc, 3).contains(QStringLiteral(" = ")));
}

TEST(ShippedEntries, EnglishEnglishEntriesMarkTheirKindsAndIdioms)
{
    TShippedTable ee(QStringLiteral("EEDic.oda"));
    if (!ee.table)
        GTEST_SKIP() << "the build has not made EEDic.oda";
    // This dictionary has a template of its own, in which the idioms are looked for in format 14,
    // not 15 as above.
    const QByteArray entryTemplate = PackTemplate(kEEEntryTemplateEntry);
    ASSERT_FALSE(entryTemplate.isEmpty());
    editor::TDocumentView doc(nullptr);
    ASSERT_GT(ee.table->Seek(QStringLiteral("look")), 0);
    UseEntryTemplate(doc, entryTemplate);
    ASSERT_EQ(LoadEntryField(*ee.table, kFieldMeanings, doc), editor::TDocumentLoad::Loaded);
    // Ten characters are taken though "noun|verb" has nine, so the check also fails when a further
    // kind or stray text follows.
    EXPECT_EQ(textOfFormat(doc, 5).left(10), QStringLiteral("noun|verb"));
    EXPECT_TRUE(textOfFormat(doc, 14).contains(QStringLiteral("look after")));
}

} // namespace
} // namespace lumora::dictionaries
