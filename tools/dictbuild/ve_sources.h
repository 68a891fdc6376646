#pragma once
// The Vietnamese-English table, made by turning the English-Vietnamese meanings round: every
// Vietnamese meaning (a word or a short phrase of the English-Vietnamese sources) becomes a
// head word whose entry lists the English words that carry it, with their kind and the whole
// meaning line they stand in.
//
// A meaning is cut at "," into its terms; text in brackets is an explanation, not a term, and
// is dropped; a term of more than kMaxVeSyllables syllables is an explanation too. The entry's
// text ("Content") is the tagged text of the view's template, one paragraph each: format 2 the
// Vietnamese head word, format 1 an English word, format 4 its kind, format 5 its meaning line.
// The view opens a selection in formats 0, 1 and 3 in the mini dictionary as English, so only
// the English words take one of those; every Vietnamese part keeps out of them.
//
// An entry lists its English words so that the first and commonest meanings lead. Each English
// word of a term is ranked by
// - where the term stands in the English entry: the first meanings of its kinds before the
//   later meanings;
// - within that, by how common the English word is (log2 of 1 + the sum of WordNet's sense
//   counts, read from cntlist.rev) less what makes the term a looser rendering: 1 for each
//   kind before its own, 1 for each term before it in its meaning line, 1/2 for each other
//   rendering the line gives, and 2 when the head word is only part of the term (the first
//   term of a first meaning lends its English word to the head words it begins with, after a
//   classifier such as "ngôi" or "sự": "người đàn ông" lists "man" under "người", "ngôi nhà"
//   "house" under "nhà"; at most kMaxVePartSenses such words an entry, the best ranked);
// - then English dictionary order.
//
// Nothing here throws.

#include "dict_sources.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumora::tools {

constexpr int kMaxVeSyllables = 4;
// The most English words an entry takes from longer terms that hold its head word.
constexpr int kMaxVePartSenses = 8;
// The VE table's head words are UTF-16 text fields of this many characters.
constexpr int kMaxVeHeadChars = 60;

struct TVeSense {
    QString English;  // the English head word
    QString Kind;     // its Vietnamese kind heading ("danh từ", ...)
    QString Meaning;  // the meaning line the term came from
};

struct TVeEntry {
    QString Word;                 // the Vietnamese head word
    std::vector<TVeSense> Senses; // best ranked first, each English word once a kind
    QString Content;              // the entry's tagged text
};

// The terms of one meaning line.
QStringList VeTerms(const QString& meaning);
// How common English words are: lower-case lemma (spaces, not "_") -> the sum of its sense
// counts in a WordNet cntlist.rev ("lemma%sense-key sense-number count" lines). A line that
// does not read so is skipped; an unreadable file fails with the error set.
QHash<QString, int> ReadWordCounts(const QString& path, QString& error);
// The count of an English head word, under its American spelling when WordNet has only that
// ("favourite", "colour", "centre", "realise"); 0 when unknown.
int WordCount(const QHash<QString, int>& counts, const QString& word);
// The entries in VESortKey order (the order of the table's records).
std::vector<TVeEntry> BuildVeEntries(const std::vector<TEvSourceEntry>& sources, const QHash<QString, int>& counts = {});
// The tagged text of an entry (escapes "<" and ">").
QString VeContent(const TVeEntry& entry);

} // namespace lumora::tools
