#pragma once
// TDictSearch: the look-ups of the dictionary data module over one dictionary table (the
// table the views search, TDictManager's FDicDatabase): exact search with the suffix rules
// as fall-back and the number of the rule that found the word, homonym and root references,
// the known-word test and the record that speaks a word.
//
// Every record number that comes from outside (a view's history, a list selection, a "Root"
// reference) is checked against 1..RecCount before the table moves: outside that range the
// answer is 0 and nothing moves. Reference walks are bounded, so damaged data (a record that
// refers to itself, two records naming each other) ends the look-up instead of hanging it.
//
// Results: -1 when the table is closed or the word normalises to nothing, 0 when nothing is
// found, else a record number; the table is left on the record answered. Main thread only;
// nothing here throws.

#include "dictionaries/core/dict_table.h"

#include <QString>

namespace lumora::dictionaries {

// How many "Root" references a meanings look-up follows before it gives up.
constexpr int kMaxRootReferences = 8;

class TDictSearch {
public:
    explicit TDictSearch(TDictTable* table = nullptr) : m_table(table) {}
    TDictTable* Table() const { return m_table; }
    void SetTable(TDictTable* table) { m_table = table; }

    // The record of the word or of its first reduced form found; style (when given) gets 0
    // for the word itself, else the number of the rule whose reduced form was found (0 too
    // when nothing was found).
    int DoSearchDic(const QString& word, int* style = nullptr);
    int SearchWord(const QString& word) { return DoSearchDic(word, nullptr); }
    // The record a reference "word" or "word[n]" names: homonym n of the word, else the first
    // record of the word; 0 when the word is not in the table.
    int FindRoot(const QString& root);
    // The record that holds the meanings for record idx, following "Root" references.
    int FindWordAt(int idx);
    // The head word of record idx (the table moves there); empty outside 1..RecCount.
    QString GetWordAt(int idx);
    // The word is known: an entry, a reduced form of one, capitalised or with a digit, or two
    // known halves around a "-".
    bool WordExist(const QString& word);
    // The record whose sound speaks the word (below), 0 when none, -1 closed or empty word.
    int FindWordForSound(const QString& word);

private:
    bool open() const { return m_table && m_table->Active(); }
    bool wordKnown(const QString& w);
    bool wordInTable(const QString& w);
    // The last record of the run of head words equal (ignoring case) to the one at first.
    int runEnd(int first, const QString& word);

    TDictTable* m_table = nullptr;
};

// Parses a reference "word" or "word[n]": the trimmed word before "[", n the decimal number
// up to "]" in 1..255, else 0.
void ParseRootReference(const QString& reference, QString& word, int& homonym);

} // namespace lumora::dictionaries
