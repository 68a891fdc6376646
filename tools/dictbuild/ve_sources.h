#pragma once
// The Vietnamese-English table, made by turning the English-Vietnamese meanings round: every
// Vietnamese meaning (a word or a short phrase of the English-Vietnamese sources) becomes a
// head word whose entry lists the English words that carry it, with their kind and the whole
// meaning line they stand in.
//
// A meaning is cut at "," into its terms; text in brackets is an explanation, not a term, and
// is dropped; a term of more than kMaxVeSyllables syllables is an explanation too. The entry's
// text ("Content") is the tagged text of the view's template: format 1 the Vietnamese head
// word, format 2 an English word, format 3 its kind, format 0 the rest; one paragraph each.
//
// Nothing here throws.

#include "dict_sources.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lumora::tools {

constexpr int kMaxVeSyllables = 4;
// The VE table's head words are UTF-16 text fields of this many characters.
constexpr int kMaxVeHeadChars = 60;

struct TVeSense {
    QString English;  // the English head word
    QString Kind;     // its Vietnamese kind heading ("danh từ", ...)
    QString Meaning;  // the meaning line the term came from
};

struct TVeEntry {
    QString Word;                 // the Vietnamese head word
    std::vector<TVeSense> Senses; // in English dictionary order, each English word once a kind
    QString Content;              // the entry's tagged text
};

// The terms of one meaning line.
QStringList VeTerms(const QString& meaning);
// The entries in VESortKey order (the order of the table's records).
std::vector<TVeEntry> BuildVeEntries(const std::vector<TEvSourceEntry>& sources);
// The tagged text of an entry (escapes "<" and ">").
QString VeContent(const TVeEntry& entry);

} // namespace lumora::tools
