#pragma once
// The look-up logic of the English-English view (TLMEEDicFrm): the word search with its
// homonym walk, the pass over records a search skips, the phrase search over the idioms of the
// candidate entries, the root of an entry without meanings, the word's English-Vietnamese
// sound, the kinds and idioms of an entry's meanings, and the list row's text and icons.
//
// Every operation names the table it works on: the English-English table for entries, the
// English-Vietnamese table for sounds only. A look-up elsewhere (another view, the mini
// dictionary) can therefore never hand this view a record number of the other table.
//
// The homonym walk and the pass over flagged records never leave the run of records of the
// found head word nor the table: a homonym the run lacks keeps the record found, and a run
// whose records are all flagged gives its last record. The phrase search is entered only for
// a text of two or more words, its word look-ups never fall back to it, and its candidates
// are read into a document the caller keeps out of sight, so a phrase that is not found
// changes nothing on screen. The format-run walks go on after the end of each run, so they end.
//
// Main thread only (the tables' current records move). Nothing here throws.

#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::dictionaries {

// Character formats of the meanings documents.
constexpr std::uint8_t kFormatKindHeading = 5;
constexpr std::uint8_t kFormatIdiom = 14;

// What the look-up reads of an entry's meanings document (the document view gives it).
class TEntryText {
public:
    virtual ~TEntryText() = default;
    virtual int TextLength() const = 0;
    // The next run of format from start: its position and text, -1 when none.
    virtual int FindFormat(int start, std::uint8_t format, QString& text) = 0;
    // The next place of text in format (-1 any) from start, -1 when none.
    virtual int Find(int start, const QString& text, int format) = 0;
};

// An item of the kinds or idioms pop-up: its text and where it stands in the meanings.
struct TEntryMark {
    QString Text;
    int Pos = 0;
    bool operator==(const TEntryMark&) const = default;
};

// The word kinds: every run of format 5 of two characters or more, in text order.
std::vector<TEntryMark> EntryKinds(TEntryText& doc);
// The idioms: every run of format 14 without its trailing blanks, ":", ";", "," and "(",
// sorted by text.
std::vector<TEntryMark> EntryIdioms(TEntryText& doc);

// The section heading a search lands on: "verb" for the rules of -ing and -ed (5 to 11),
// "adjective" for those of -er and -est (13 to 20), else empty (the entry opens at its top).
QString SectionHeadingOfRule(int rule);

// The list row of a record: the head word, then " ¹", " ²", " ³" for homonyms 1 to 3 and
// " (n)" for a higher n.
QString EERowText(const QString& word, int ord);
// The row's leading icon: 1 without meanings; else 4 for attribute bits 8 and 15, 3 for bit
// 8, 2 for bit 15, 0 for neither; 6 more on the selected row.
int EELeadingIcon(bool hasMeanings, std::int64_t attributes, bool selected);
// The row's trailing icon: -1 without a sound, else 11 selected and 5 otherwise.
int EETrailingIcon(std::int64_t soundPos, bool selected);
// The configuration value of the entry shown, as a record of a table of count records:
// values below 1 give the first record, values above the count the last; 0 on an empty table.
int ClampStoredRecord(std::int64_t value, int count);

struct TEEFound {
    int Record = 0; // above 0 found, 0 not found, -1 the table is not open
    int Rule = 0;   // the suffix rule whose reduced form was found (0: the word itself)
};

class TEELookup {
public:
    TEELookup(TDictTable* ee, TDictTable* ev) : m_ee(ee), m_ev(ev), m_search(ee) {}

    TDictTable* Table() const { return m_ee; }
    // The word's record (homonym ord when above 0 and the found record is not `shown`), with
    // "Root" references followed to the record that has meanings.
    TEEFound SearchWordEntry(const QString& word, int ord, int shown);
    // From rec, the first record of its run not flagged 0x20000000 (the last when all are).
    int SkipPassedOver(int rec);
    // The record whose documents an entry shows: rec itself, or for a record without
    // meanings but with a "Root", the root's record; 0 when that names nothing.
    int EntryOf(int rec);
    // The English-Vietnamese sound number of the word: the first record of its run there
    // with a sound; 0 when none or the word is not there.
    std::int64_t FindWordSound(const QString& word);

    // Loads the entry of a record into the caller's hidden document and gives it, or null.
    using TCandidateLoader = std::function<TEntryText*(int entryRecord)>;
    struct TPhraseHit {
        int Record = 0; // the entry holding the phrase as an idiom, 0 when none
        int Pos = -1;   // where the phrase stands in its meanings
        QString Phrase; // the phrase as found (its words by their head words)
    };
    // For each word of the text in turn, the entry of that word is read and the phrase, with
    // the word replaced by the entry's head word, sought among its idioms; the first hit wins.
    TPhraseHit SearchPhrase(const QString& text, const TCandidateLoader& load);

private:
    bool sameWord(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) == 0; }

    TDictTable* m_ee;
    TDictTable* m_ev;
    TDictSearch m_search;
};

} // namespace lumora::dictionaries
