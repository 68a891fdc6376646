#pragma once
// The readable sources of the dictionaries and the records made from them, for the dictionary
// builder (main.cpp) and its test.
//
// - English-Vietnamese: the *.txt files of content/dictionary_ev (format in its README).
// - English-English: the WordNet database files (index.* and data.* for the lemmas, parts of
//   speech, glosses with their examples and derivationally related forms; *.exc for irregular
//   forms, which become references to their base form).
//
// An entry's meanings are first laid out as plain lines: a kind heading stands alone on its
// line, meanings begin with "- ", examples with "  " (two spaces) and idioms stand under the
// heading "Thành ngữ" (English-Vietnamese) or "idioms" (English-English). The table stores them,
// and the header and footer, as documents in the tagged source form (document_source.h) made
// from those lines, whose character formats the views look for by number (below).
//
// Nothing here throws: a reader reports a bad source through its error text (file and line
// named) and the caller stops.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace lumora::tools {

// Head words and references are 8-bit text fields of this many bytes.
constexpr int kMaxHeadBytes = 80;
// The attribute bit of a record whose sound is not the preferred one.
constexpr std::int32_t kAttrSoundNotPreferred = 0x20000000;
// The attribute bit of an entry with example sentences (the examples game draws from them).
constexpr std::int32_t kAttrHasExamples = std::int32_t(0x80000000u);

// One record of a dictionary table.
struct TDictEntry {
    QString Word;
    int Ord = 0;
    QString Meanings, Header, Footer, Sames;
    QString Root;
    std::int32_t SoundPos = 0;
    std::int32_t Attributes = 0;
    std::int32_t Picture = 0;
};

struct TEvSection {
    QString Kind;            // the Vietnamese heading
    QStringList Meanings;
    QStringList Examples;    // "English = Vietnamese"
};

struct TEvSourceEntry {
    QString Word;
    int Ord = 0;
    QString Root;            // a reference: the entry has no meanings of its own
    std::vector<TEvSection> Sections;
    QStringList Idioms;      // "phrase = meaning"
    QStringList Sames;
    QString Note, Picture;
    std::int32_t Attributes = 0;
    bool NoSound = false;
    QString Where;           // "file:line" for messages
};

// The accent-folded sort key of a head word (the dictionary index collation).
QString FoldAccents(const QString& s);
// The dictionary index order: 0 when the words are equal ignoring a..z case; otherwise the
// FoldAccents(word) + TAB + word keys compared ignoring a..z case.
int DictCompare(const QString& a, const QString& b);
// Sorts records into index order: by DictCompare, then homonym number, then the word's own
// code order (so case variants keep one fixed order).
void SortDictionary(std::vector<TDictEntry>& entries);

std::vector<TEvSourceEntry> ReadEvSources(const QString& dir, QString& error);
// The distinct head words that get a sound, sorted; word n (from 1) is sound number n.
QStringList SoundWords(const std::vector<TEvSourceEntry>& entries);
// The records of the English-Vietnamese table. ipa[n - 1] is espeak-ng's IPA of sound word n,
// shown in the header in the learners' notation (LearnerPronunciation, dict_phonetics.h);
// pictures are the picture names in number order. Fails on a reference to nothing, a reference
// to another reference, a homonym given twice or an unknown picture.
std::vector<TDictEntry> BuildEvEntries(const std::vector<TEvSourceEntry>& entries, const QStringList& soundWords,
                                       const QStringList& ipa, const QStringList& pictures, QString& error);

std::vector<TDictEntry> ReadWordNet(const QString& dir, QString& error);

// The languages of the entry documents: they differ in the idiom format and in what an
// example line holds (an English-Vietnamese example is "English = Vietnamese").
enum class TEntryLanguage { EnglishVietnamese, EnglishEnglish };

// Character formats of the entry documents, as the dictionary template declares them (the
// table stores the documents without formats of their own; the views show them through it).
inline constexpr int kEntryHeadWordFormat = 1;     // the head word in the header
inline constexpr int kEntryMarkFormat = 2;         // the indent and the " = " between
inline constexpr int kEntryExampleFormat = 3;      // an English example sentence
inline constexpr int kEntryKindFormat = 5;         // a kind heading
inline constexpr int kEntryLabelFormat = 6;        // the idiom heading
inline constexpr int kEntryNoteFormat = 7;         // the footer's note
inline constexpr int kEntryPronunciationFormat = 11;
inline constexpr int kEntryEEIdiomFormat = 14;
inline constexpr int kEntryEVIdiomFormat = 15;
// Paragraph formats: an example (the examples game finds them by it) and a heading.
inline constexpr int kEntryExamplePara = 1;
inline constexpr int kEntryHeadingPara = 3;

// The tagged lines of plain meanings (the layout above), of a header ("word" or "word /pron/")
// and of a footer's note; empty for an empty text.
QStringList MeaningsDocumentLines(const QString& plain, TEntryLanguage language);
QStringList HeaderDocumentLines(const QString& word, const QString& header);
QStringList FooterDocumentLines(const QString& note);

} // namespace lumora::tools
