#pragma once
// TArticleIndex: the rows of the grammar course's alphabetical article index, as the find
// view's list shows them. "GramSeek.oda" holds one record an article: "Article" (its name)
// and "Items" (8-bit text, one entry a line: the entry text, "|" and a unit code, see
// unit_codes.h).
//
//   level  row                                 text                    data          indent
//   1      article heading, closed             "~B" + name + "~b"      its record    Indent
//   2      article heading, open               the same                the same      Indent
//   3      entry of an open article            the entry text          unit code     Indent + 20
//   4      the last entry of an open article   the entry text          unit code     Indent + 20
//
// An entry line without "|", or with a code that names no unit, has the data 0 and opens
// nothing. Opening an article inserts its entries right after its heading; closing removes
// exactly those rows (the rows of levels 3 and 4 that follow it).
//
// The table is opened for each use and closed again; when it does not open the error
// message is shown and the rows stay as they were. Main thread only; nothing throws.

#include "database/table_component.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lumora::lessons {

struct TArticleRow {
    QString Text;
    std::uint32_t Data = 0;
    int Indent = 0;
    int Level = 1;
    bool operator==(const TArticleRow&) const = default;
};

inline constexpr int kArticleEntryIndent = 20;

// What choosing a row did.
enum class TArticleChoice {
    None,     // no such row, or an entry that opens nothing
    Opened,   // a heading was opened
    Closed,   // a heading was closed
    OpenUnit, // an entry names a unit: its code is the row's data
};

class TArticleIndex {
public:
    // The table is not owned; indent is the list's indent.
    TArticleIndex(database::TODFObj* table, int indent);

    const std::vector<TArticleRow>& Rows() const { return FRows; }
    bool Empty() const { return FRows.empty(); }

    // The headings of every record in order, once: a filled index stays as it is. False when
    // the table does not open.
    bool Fill();
    // The heading at index i (level 1) opened; the number of entry rows inserted after it, -1
    // when nothing changed.
    int OpenArticle(int i);
    // The heading at index i (level 2) closed; the number of rows removed, -1 when nothing
    // changed.
    int CloseArticle(int i);
    // A heading opens or closes; an entry with a unit code answers OpenUnit.
    TArticleChoice Choose(int i);

private:
    bool isRow(int i) const { return i >= 0 && i < int(FRows.size()); }

    database::TODFObj* FTable;
    int FIndent;
    std::vector<TArticleRow> FRows;
};

} // namespace lumora::lessons
