#pragma once
// The learner's completion texts: the table "Completions.odf" with its memo file
// "Completions.odm" in the User folder, fields "ID" (type 3, the record number of the exercise
// in the program's "CNSComs.oda") and "Content" (type 9: what the learner wrote into the
// exercise's blanks, one blank per line, CR LF between, as a UTF-16 memo of kind 7). One
// record per exercise ever written, found as the first live record with that "ID"; an emptied
// exercise keeps its record, with no memo, so the table never shrinks.
//
// This is the learner's own writing, so nothing here loses it:
// - a "Completions.odf" that is not such a table (other fields, no memo file, damaged) is
//   renamed aside ("Completions.odf.bad" and "Completions.odm.bad", numbered when taken)
//   before a new one is made, and the learner is told once; a table another program holds
//   open is left alone (the store is then unusable: nothing is saved, nothing touched);
// - reading never changes the file: a memo that does not read (damaged, a kind that holds no
//   text) only shows as empty, and stays as it is;
// - every save reports whether it reached the file, and a crash at any point leaves the old
//   text or the new one: a new text's memo is written first, where nothing refers to it, and
//   a record already in the file is changed by replacing the file whole (a record written in
//   place could be torn halfway). A replaced or emptied text's memo chain stays in the memo
//   file unreferenced, as the word lists leave theirs.
//
// Main thread only. Nothing throws.

#include "database/table_component.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::lessons {

inline const QString kCompletionsFile = QStringLiteral("Completions.odf");
inline const QString kCompletionIdField = QStringLiteral("ID");
inline const QString kCompletionContentField = QStringLiteral("Content");

// A text made only of spaces, CR and LF (or nothing) holds nothing the learner wrote.
bool CompletionTextEmpty(const QString& text);

class TCompletionStore {
public:
    enum class TState { NotPrepared, Ready, Unusable };
    enum class TSaveResult { Saved, NotOpened, NotWritten };

    TCompletionStore();
    ~TCompletionStore();
    TCompletionStore(const TCompletionStore&) = delete;
    TCompletionStore& operator=(const TCompletionStore&) = delete;

    // Finds the learner table, or makes it (the User folder too) when it is missing or is no
    // completion table, the old one set aside first. Done once; later calls answer at once.
    // True when the store can be used.
    bool Prepare();
    TState State() const { return FState; }
    // The table's full path; empty without a data module.
    QString FilePath() const;

    // The saved text of exercise recno; empty when there is none, it counts as empty or it
    // does not read.
    QString Find(std::uint16_t recno);
    // Stores text as exercise recno's (a text that counts as empty frees a saved one). Only
    // what differs from the saved text is written.
    TSaveResult Save(std::uint16_t recno, const QString& text);

private:
    // The learner table open for reading and writing, or null.
    database::TODFFile* open();
    void close();
    // The first live record holding recno, 0 for none (the table open).
    std::uint32_t recordOf(database::TODFFile* t, std::uint16_t recno) const;

    TState FState = TState::NotPrepared;
    std::unique_ptr<database::TODFObj> odfUser;
};

} // namespace lumora::lessons
