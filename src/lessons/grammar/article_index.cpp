/*
 * Builds the index as one flat vector of rows in which a heading and its entries are told apart by
 * level alone. Fill reads the headings from the table; OpenArticle and CloseArticle then insert
 * and erase entry rows in place, and Choose picks between them from the row's level. Row indexes
 * after a heading shift whenever it opens or closes, so an index is good only until the next
 * change.
 */
#include "lessons/grammar/article_index.h"

#include "lessons/grammar/grammar_course.h"
#include "lessons/grammar/unit_codes.h"

#include "database/memo_text.h"

#include <QRegularExpression>

namespace lumora::lessons {

namespace {

const QString kArticleField = QStringLiteral("Article");
const QString kItemsField = QStringLiteral("Items");

enum : int { kClosedHeading = 1, kOpenHeading = 2, kEntry = 3, kLastEntry = 4 };

bool isEntry(const TArticleRow& row)
{
    return row.Level == kEntry || row.Level == kLastEntry;
}

// The lines of a text as a list of lines has them: a line break at the end starts no line.
QStringList linesOf(const QString& text)
{
    // The two-character break stands first so that it matches as one; otherwise "a\r\nb" would
    // give an empty line between a and b.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(kBreak);
    // Drops one empty line at most, and turns an empty text, which splits into one empty string,
    // into no lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TArticleIndex::TArticleIndex(database::TODFObj* table, int indent) : FTable(table), FIndent(indent) {}

bool TArticleIndex::Fill()
{
    // An empty table leaves no rows, so the next call reads it again.
    if (!FRows.empty())
        return true;
    FTable->SetActive(true);
    database::TODFFile* t = FTable->ODF();
    if (!t) {
        ReportGrammarTableError();
        return false;
    }
    const std::uint32_t count = t->Reccount();
    FRows.reserve(count);
    for (std::uint32_t r = 1; r <= count; ++r) {
        t->Go(r);
        // The record number is kept because the row's position stops matching it once an earlier
        // article opens.
        FRows.push_back({QStringLiteral("~B") + t->StringValue(kArticleField) + QStringLiteral("~b"), r, FIndent,
                         kClosedHeading});
    }
    FTable->SetActive(false);
    return true;
}

int TArticleIndex::OpenArticle(int i)
{
    if (!isRow(i) || FRows[std::size_t(i)].Level != kClosedHeading)
        return -1;
    FTable->SetActive(true);
    if (!FTable->Active()) {
        ReportGrammarTableError();
        return -1;
    }
    // A heading's record comes from the table it was read from, but the table may have
    // changed since: a record it no longer has reads as no entries.
    const QStringList lines = linesOf(database::ReadMemoAnsiString(FTable, FRows[std::size_t(i)].Data, kItemsField));
    FTable->SetActive(false);
    std::vector<TArticleRow> entries;
    entries.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        // The first bar divides the line: "a|b|c" shows "a" and passes "b|c" to the parser.
        const qsizetype bar = line.indexOf(u'|');
        TArticleRow row;
        row.Text = bar < 0 ? line : line.left(bar);
        row.Data = bar < 0 ? 0 : ParseUnitCode(line.mid(bar + 1));
        row.Indent = FIndent + kArticleEntryIndent;
        row.Level = kEntry;
        entries.push_back(std::move(row));
    }
    if (!entries.empty())
        entries.back().Level = kLastEntry;
    FRows.insert(FRows.begin() + i + 1, entries.begin(), entries.end());
    // Indexed afresh because the insert may have moved the rows. A heading without entries opens
    // too, with 0 returned, so -1 alone means no change.
    FRows[std::size_t(i)].Level = kOpenHeading;
    return int(entries.size());
}

int TArticleIndex::CloseArticle(int i)
{
    if (!isRow(i) || FRows[std::size_t(i)].Level != kOpenHeading)
        return -1;
    auto first = FRows.begin() + i + 1;
    auto last = first;
    // Stops at the next heading, open or closed, so other articles keep their entries.
    while (last != FRows.end() && isEntry(*last))
        ++last;
    const int removed = int(last - first);
    FRows.erase(first, last);
    FRows[std::size_t(i)].Level = kClosedHeading;
    return removed;
}

TArticleChoice TArticleIndex::Choose(int i)
{
    if (!isRow(i))
        return TArticleChoice::None;
    // This reference must not be used after OpenArticle or CloseArticle, which change the vector.
    const TArticleRow& row = FRows[std::size_t(i)];
    switch (row.Level) {
    case kClosedHeading:
        return OpenArticle(i) >= 0 ? TArticleChoice::Opened : TArticleChoice::None;
    case kOpenHeading:
        return CloseArticle(i) >= 0 ? TArticleChoice::Closed : TArticleChoice::None;
    default:
        return row.Data != 0 ? TArticleChoice::OpenUnit : TArticleChoice::None;
    }
}

} // namespace lumora::lessons
