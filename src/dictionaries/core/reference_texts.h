#pragma once
// Text rules of the reference tables (irregular verbs, chemical elements): how a verb record
// becomes one "~" markup row of three columns, the letter index over those rows and the seek of
// a letter, and how an element line splits into its three columns. Pure functions; safe from
// any thread.

#include <QString>
#include <QStringList>

namespace lumora::dictionaries {

// "Word", "Past", "PP" as one row: each column starts bold; in the verb column a "(...)" note is
// a plain superscript, in the past columns it is drawn in 0xBCB450; "*" is orange.
QString IrregularVerbRow(const QString& word, const QString& past, const QString& participle);

// Each row's first letter (its third character, upper case) once, in table order, whenever it
// is above every letter taken so far; rows whose third character is no letter are passed over.
QStringList VerbLetterIndex(const QStringList& rows);

// The row to scroll to for a letter: the first whose verb starts with it (case-insensitive),
// else the first that comes after it, else the last row; -1 without rows. The markup prefix is
// not compared, so every letter does not land on the first row.
int SeekVerbLetter(const QStringList& rows, QChar letter);

// The verb column of a row without markup, lower case: the look-up text of a double click.
QString VerbLookupText(const QString& row);

struct TElementRow {
    QString Name;
    QString Symbol;
    QString Number;
};

// "Hydrogen, H, 1": each part starts after its comma and one following blank; missing parts are
// empty, so short or damaged lines never read beyond the line.
TElementRow SplitElementRow(const QString& line);
// The English name looked up on a click: the text before the first comma, the whole line without one.
QString ElementLookupText(const QString& line);

} // namespace lumora::dictionaries
