#pragma once
// The text of a phrase lesson: the 8-bit "Content" memo of a lesson record, one entry of the
// page per line. A line is read as a run of optional prefixes, in this order:
//   "#" digits "#"   a number label drawn at the entry's left, with a rule above the entry;
//   "@" digits "@"   a speaker button playing that sound record;
//   the two characters "\" "n" anywhere in the rest stand for a line break;
//   "|" at the start of the rest: the text takes the full width of the paper.
// A "#" or "@" without its closing mark, or with anything but digits between the marks, is no
// prefix but part of the text, so a line such as "#1 tip" or "@home" shows as written.
//
// Decoding (PhraseContentText): the memo is read through the stored 8-bit code page, so the
// WinAnsi quotes come out as their characters; byte 133 (the WinAnsi ellipsis) becomes the
// horizontal ellipsis too, and "&#N#" escapes become the characters above the code page (the
// Vietnamese explanations are stored so). Lines end at LF, CR LF or CR; a NUL ends the text.
//
// Pure logic, any thread.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumora::lessons {

struct TPhraseLine {
    // 0 for no label / no button; a sound number as written (its range is the player's to check).
    bool HasNumber = false;
    int Number = 0;
    bool HasSound = false;
    int Sound = 0;
    bool FullWidth = false;
    // The rest of the line with its "\n" pairs turned into line breaks.
    QString Text;
    bool operator==(const TPhraseLine&) const = default;
};

QString PhraseContentText(QByteArrayView memo);
QStringList SplitPhraseContent(const QString& text);
TPhraseLine ParsePhraseLine(const QString& line);

// The row of the lesson list to open for a stored index: the stored row itself when it is a
// lesson (enabled[row]); otherwise the next lesson after it, and the first lesson of the list
// when none follows (a stored row below 0 or past the end looks from the top). -1 when the
// list holds no lesson. A heading row cannot be chosen, so a stored index on one would
// otherwise open nothing at all.
int PhraseLessonRow(const std::vector<bool>& enabled, int stored);

} // namespace lumora::lessons
