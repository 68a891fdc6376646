#pragma once
// The word rules of the dictionaries: the sort key of the dictionary index and its two
// comparers, the normalisation of typed words, and the 23 numbered English suffix rules that
// turn an inflected word into a candidate root.
//
// Keys. The head words are stored as 8-bit text in the stored code page (bytes 145-153 are
// the WinAnsi quotes and dashes). The index key of a head word is FoldAccents(word) + TAB +
// word, compared byte by byte with only a..z folded to A..Z: a table's index is built over
// DictIndexKey() with an ASCII case-insensitive index, and the seeks compare through
// DictCompare(), so building and seeking agree. Two words equal ignoring ASCII case compare
// 0 without building keys; that short-cut agrees with the key order because both sides of a
// key fold the same letters.
//
// Pure functions: safe from any thread. Nothing here throws.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lumora::dictionaries {

// Number of suffix rules tried by the searches, in order 1..kRootRuleCount.
constexpr int kRootRuleCount = 23;
// Words longer than this are refused by the suffix rules (they are sought exactly only).
constexpr int kMaxRootWordLength = 255;

// ---- index collation ----

// The folded form of 8-bit stored text: "-" to a space, the listed accented letters to their
// base letter, the ten punctuation characters dropped, everything else as it is.
QByteArray FoldAccents(QByteArrayView text);
// The same over text: the characters outside the stored code page stay as they are.
QString FoldAccents(QStringView text);
// FoldAccents(word) + TAB + word: what the dictionary index is sorted by.
QByteArray DictIndexKey(QByteArrayView word);
// The index comparer: negative, 0 or positive as st1 sorts before, with or after st2.
int DictCompare(QByteArrayView st1, QByteArrayView st2);
// The nearest-seek comparer: at most len characters of both folded texts, ignoring a..z case.
int DictNearCompare(QByteArrayView st1, QByteArrayView st2, int len);

// ---- normalisation of typed words ----

// Lower-cased, trimmed, cut at the first character that cannot be in a head word, with runs
// of spaces made one, a trailing "'s" or "'" removed.
QString ReduceWord(QStringView text);
// Keeps the leading characters that may belong to a word (control characters become
// spaces) and stops at the first other one. Applied before ReduceWord by the searches.
QString FilterWordChars(QStringView text);
// What the searches seek for typed text: lower case, FilterWordChars, ReduceWord.
QString NormaliseSearchWord(QStringView text);

// ---- suffix rules ----

// Applies rule style (1..23) to word: true and word changed when the rule applies, false and
// word unchanged otherwise (and for a style outside 1..23). An empty word gives true for every
// rule. A rule never reaches before the start of the word and never empties a non-empty word;
// a word longer than kMaxRootWordLength is refused.
bool RootWord(QString& word, int style);
// Some rule turns word exactly into root (root trimmed; case-sensitive).
bool IsRootWordOf(const QString& word, const QString& root);

} // namespace lumora::dictionaries
