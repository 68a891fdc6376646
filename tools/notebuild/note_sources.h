#pragma once
// The readable sources of the word-note tables (thesaurus, usage notes, prefixes, suffixes)
// and the documents made from them, for the note builder (main.cpp) and its test.
//
// Note sources (content/word_notes/*.txt), UTF-8:
//   ## comment
//   @ head[, other head ...]     starts a note; the other heads share the first one's text
//   text line                    a Vietnamese paragraph; "[English]" marks English words
//   > English = Vietnamese       an example with its translation (the "= ..." part optional)
// Every note must hold at least one line, and a head may be given only once in a file.
//
// Documents use one set of formats, so the views can recolour them alike:
//   character 1 the head (bold), 2 English examples (italic), 3 labels (bold), 4 English
//   words inside the text, 5 the Vietnamese text; paragraph 1 the head, 2 text, 3 labels,
//   4 examples.
//
// Nothing here throws: a reader reports a bad source through its error text (file and line
// named) and the caller stops.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumora::tools {

struct TNoteLine {
    bool Example = false;
    QString Text;        // Vietnamese text, or the English part of an example
    QString Translation; // of an example
};

struct TWordNote {
    QStringList Heads;
    std::vector<TNoteLine> Lines;
    QString Where;
};

std::vector<TWordNote> ReadNotes(const QString& path, QString& error);

// Head words are 8-bit text fields of this many bytes.
constexpr int kNoteHeadBytes = 60;
// Whether a head is stored as it stands in such a field (the 8-bit code page holds it).
bool FitsHeadField(const QString& head);

// One WordNet lemma's thesaurus entry: per part of speech the synonym groups (one a sense,
// without the lemma itself) and the antonyms.
struct TThesaurusPart {
    QString Kind; // "noun", "verb", "adjective", "adverb"
    std::vector<QStringList> Synonyms;
    QStringList Antonyms;
};
struct TThesaurusEntry {
    QString Word;
    std::vector<TThesaurusPart> Parts;
};
// The entries of single-word lemmas (letters, "-" and "'") that have a synonym or an antonym,
// sorted by their 8-bit bytes.
std::vector<TThesaurusEntry> ReadThesaurus(const QString& wordnetDir, QString& error);

// The tagged text of documents (in the formats above). The Vietnamese text takes textFormat:
// 0 in the word notes, whose pages show them through the dictionary template (where 5 is a
// kind heading of the entries), 5 in the grammar summaries (their card's template).
QString NoteTaggedText(const QString& title, const TWordNote& note, int textFormat);
QString ThesaurusTaggedText(const TThesaurusEntry& entry);

// The document data block of a tagged text in the note formats; empty when it does not make
// a well-formed document.
QByteArray NoteDocument(const QString& tagged);

// The phrase lessons of the basic conversations (content/speaking/phrases.txt), UTF-8:
//   ## comment
//   == Title                    a group heading of the lesson list
//   * Title                     a phrase lesson
//   > text                      a note across the full width of the paper
//   + English | Vietnamese      a numbered phrase with a speaker button
//   (empty line)                a gap; gaps at the start or end of a lesson are dropped
// A row's Content is the page's phrase text (one entry a line, CR LF between): a note is
// "|" + text, a phrase "#n#@s@~B" + English + "~B\n~I" + Vietnamese + "~I" with n its number
// in the lesson and s its sound, the phrases of the whole file counted from 1 in order.
// Sentences holds the English of sound s at index s - 1. Lessons are numbered from 1 in the
// order written ("Level"); headings have Level 0.
struct TPhraseLessonRow {
    QString Title;
    int Level = 0;
    QString Content;
};
struct TPhraseLessons {
    std::vector<TPhraseLessonRow> Rows;
    QStringList Sentences;
};
// Sounds the lessons may use: the records of Phrases.oda below the everyday phrases'.
constexpr int kMaxLessonSounds = 227;
TPhraseLessons ReadPhraseLessons(const QString& path, QString& error);

} // namespace lumora::tools
