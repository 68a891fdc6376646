#pragma once
// The word-form examples game without its screen: finding the form of a word in a sentence
// (the four stem rules), tidying the sentence, reading an entry's examples, and drawing a
// turn (the answer's record with one example, and up to five other words) from the
// English-Vietnamese table.
//
// An entry's examples are the paragraphs of paragraph format 1 of its document: the English
// sentence is made of the characters of character format 3, the translation of those of
// format 0, each in text order with every colon left out, then trimmed. Entries stored as
// UTF-16 text (the dictionary builder's form) mark an example as a line "  English = Việt".
//
// A record is usable when its "Attributes" has the example bit set and the secondary bit
// clear and its head word has at least 3 characters. Drawing walks the records in a random
// order (lessons/common/random_source.h), so it ends when no record fits. The other words of
// a turn differ, ignoring case, from the answer and from each other: homonym records and case
// variants never give two boxes that the answer check would both accept.
//
// Main thread only (the dictionary table moves). Nothing here throws.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::editor {
class TDocumentView;
}
namespace lumora::dictionaries {
class TDictTable;
}

namespace lumora::lessons {

class TLessonRandom;

// The "Attributes" bit of an entry with examples, and the bit of a secondary record.
inline constexpr std::int64_t kAttrHasExamples = 0x80000000LL;
inline constexpr std::int64_t kAttrExampleSecondary = 0x20000000LL;
inline constexpr std::uint8_t kExampleParaFormat = 1;
inline constexpr std::uint8_t kExampleEnglishFormat = 3;
inline constexpr std::uint8_t kExampleTranslationFormat = 0;
// A sentence needs this many spaces to be worth a turn.
inline constexpr int kExampleMinSpaces = 6;
inline constexpr int kExampleChoices = 6;
inline const QString kExampleBlank = QStringLiteral("_____");

// The stem of rule 1..4 for the lower-cased word; another rule gives `previous`.
QString MakeExampleStem(const QString& word, int rule, const QString& previous);
// The sentence with the word's form replaced by "_____"; empty when no form is found.
QString BlankWordInExample(const QString& word, const QString& sentence);
// "." after a text that does not end with ".", "!" or "?"; a text of 3 or more characters
// gets its first character in upper case.
QString TidyExampleText(const QString& text);

struct TExampleText {
    QString Sentence;
    QString Translation;
};
// The example paragraphs of the document in the view, in text order.
std::vector<TExampleText> DocumentExamples(editor::TDocumentView& doc);
// The example lines of an entry stored as text.
std::vector<TExampleText> TextEntryExamples(const QString& text);
// The examples of the table's current record ("Meanings"), through doc for a document.
std::vector<TExampleText> EntryExamples(dictionaries::TDictTable& table, editor::TDocumentView& doc);

bool ExampleRecordUsable(dictionaries::TDictTable& table, int rec);

struct TExampleTurn {
    int Record = 0;          // the answer's record
    QString Word;            // the answer
    QString Example;         // the tidied sentence
    QString Blanked;         // the sentence with the blank
    QString Meaning;         // the tidied translation
    QStringList Choices;     // the answer first, then the other words (1 to 6 in all)
    std::vector<int> Records;
};

// The example of the current record `rec` for a turn; false when it has none that works.
using TExampleReader = std::function<std::vector<TExampleText>(dictionaries::TDictTable& table)>;
bool PickExample(dictionaries::TDictTable& table, int rec, const TExampleReader& read, TLessonRandom& random,
                 TExampleTurn& turn);
// A whole turn; false when no usable record yields an example.
bool DrawExampleTurn(dictionaries::TDictTable& table, const TExampleReader& read, TLessonRandom& random,
                     TExampleTurn& turn);
// The six boxes' words in a random order.
QStringList DealExampleChoices(const QStringList& choices, TLessonRandom& random);
// A box's word (without "~B") is the answer, ignoring letter case.
bool IsExampleAnswer(const QString& boxText, const QString& answer);

} // namespace lumora::lessons
