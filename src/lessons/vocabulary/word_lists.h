#pragma once
// The learner's word lists: one table per list in the User folder, "<name>.odf" with its memo
// file "<name>.odm", fields "Date" (type 8), "Word" (type 0, 40 bytes) and "Meaning" (type 9,
// the meaning as a UTF-16 memo of kind 7). Rows stay in the order they were appended and are
// known by their row number; a deleted word keeps its row, marked deleted, and every reader
// skips it. One list is the working list, named by the configuration key
// "VocabularyFilename"; the page shows it, other screens append the words they collect to it.
//
// Nothing the learner stored is replaced silently: a file of a list's name that is not a word
// list is renamed aside ("<name>.odf.bad" and "<name>.odm.bad", numbered when taken) before a
// new list is made, and the learner is told once; a list another program holds open for
// writing is never touched (opening it fails with the usual message). Every saving step
// (append, modify, delete) reaches the file whole or not at all: after a crash the list reads
// as before the step or after it.
//
// List names are compared ignoring the case of a-z, on any disk: "User" finds the list
// "user", so the learner never sees two lists that differ in case only.
//
// Main thread only. Nothing throws.

#include "lessons/common/file_aside.h"

#include "database/odf_format.h"
#include "database/table_component.h"
#include "services/shell_routines.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::lessons {

inline const QString kDefaultVocabulary = QStringLiteral("user");
using services::kCannotOpenDatabase;

inline const QString kVocDateField = QStringLiteral("Date");
inline const QString kVocWordField = QStringLiteral("Word");
inline const QString kVocMeaningField = QStringLiteral("Meaning");
// Bytes (and so characters) of the "Word" field of a new list.
inline constexpr int kVocWordLength = 40;

// What the word-list page keeps between two visits in one run (never on disk).
struct TVocUserMemory {
    double Day = 0;          // the remembered day (a date-time, whole days), 0 for none
    bool Month = false;      // the remembered month mode
    QString BoardText;       // the sticker board's lines, CR LF between
};
TVocUserMemory& VocUserMemory();

// The configuration's "VocabularyFilename", "user" when missing or when it is not a name a
// list may have (see VocabularyNameProblem).
// The full path of a file in the User folder; empty without a data module.
QString VocabularyFilePath(const QString& fileName);
QString GetVocabularyFilename();
// The two steps of a crash-safe change of a record in a learner table (a record written in
// place could be torn by a crash halfway, leaving a reference half old and half new):
// WriteLooseMemo writes data as a new memo chain of that kind that nothing refers to yet and
// gives its reference (none when it could not be written and synced); ReplaceTableRecord
// writes the table file whole with `record` in place of record number recNo, under a
// temporary name beside it that then replaces it, and reopens the component on it (the
// component's table object is then a new one). The file is held for this program from the
// rename to the reopening, so no other writer slips in. A replaced memo's chain is left
// where it is, unreferenced: see ModifyVocabulary.
std::optional<database::TMemoField> WriteLooseMemo(const QString& memoFile, QByteArrayView data, std::uint8_t kind);
bool ReplaceTableRecord(database::TODFObj* table, std::uint32_t recNo, const std::vector<std::uint8_t>& record);
// The full path of AName + ".odf" in the User folder (an empty AName is "user"; an existing
// list of that name in another a-z case is taken). When the file is missing, or exists but
// is no word list (and nobody else holds it), a new empty list is made first, the old file
// set aside. Empty when AName may not name a list or there is no data module.
QString PrepareVocFile(const QString& AName);
// Makes the empty list AFileName (a name ending in ".odf") in the User folder, making the
// folder when missing; a file of that name is replaced (callers set an old one aside first).
// False when it could not be made.
bool CreateVocabularyFile(const QString& AFileName);
// The file at APath opens read-only as a table and has "Date" of type 8, "Word" of type 0
// and "Meaning" of type 9, lying inside the record without overlapping one another (their
// lengths and order and further fields are not looked at).
bool CheckVocabularyFile(const QString& APath);
// The working list open read-write, or null after the ERROR message (OK button) through the
// main form. On success the page's remembered state is cleared.
std::unique_ptr<database::TODFObj> PrepareAddVocabulary();

// The name check for a list name typed by the learner: empty when acceptable, else the
// Vietnamese message to show. A name is a plain file name (not blank, no "/" "\" ":" or
// control characters, not starting with ".", at most 100 characters) and not the name of
// another table the modules keep in the User folder.
QString VocabularyNameProblem(const QString& AName);
// The existing list whose name equals AName ignoring a-z case (AName itself when it exists
// as typed), else AName itself.
QString FindVocabularyName(const QString& AName);
// The valid lists of the User folder in the order the folder listing gives them, names
// without ".odf".
QStringList ListVocabularyFiles();

// What a word list stores for a word and its meaning. A word longer than the field (of
// fieldLength characters) is cut at its last blank before the field's end (or at the end);
// the whole text then goes in front of the meaning, so nothing is lost. Characters the
// 8-bit field cannot hold read back as "?". Screens show this, so they show what is stored.
struct TVocText {
    QString Word;
    QString Meaning;
};
TVocText FitVocabularyText(const QString& word, const QString& meaning, int fieldLength = kVocWordLength);

// Appends one word (trimmed, fitted as FitVocabularyText) under the given day (today for an
// invalid one) with its meaning, and flushes: what every appending screen and the page's
// own adding use. Returns the new row number, 0 on failure.
std::int32_t AppendVocabulary(database::TODFObj* table, const QDate& day, const QString& word, const QString& meaning);
// Stores a new word and meaning in row `row` (its day stays), the file replaced whole so
// that a crash leaves the old row or the new one. The table component is reopened on the
// new file. False when nothing was changed.
bool ModifyVocabulary(database::TODFObj* table, std::int32_t row, const QString& word, const QString& meaning);
// Marks row `row` deleted and flushes. False when nothing was changed.
bool DeleteVocabulary(database::TODFObj* table, std::int32_t row);

// One live row of a list.
struct TVocEntry {
    std::int32_t Row = 0;
    database::TODFDate Date;
    QString Word;
    QString Meaning;
};
// The rows not marked deleted, in row order; with `wanted`, only those whose date it
// accepts. Meanings are read only when withMeanings.
std::vector<TVocEntry> ReadVocabulary(database::TODFObj* table,
                                      const std::function<bool(const database::TODFDate&)>& wanted = {},
                                      bool withMeanings = true);

} // namespace lumora::lessons
