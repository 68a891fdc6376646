#pragma once
// The import of multiple-choice questions from text that the learner pasted from elsewhere.
//
// A line of the import text may begin with one tag in square brackets:
//   "[Q]"  kind 1: the line starts a question, its text is the question's first line;
//   "[]"   kind 2: the line is an answer;
//   "[X]"  kind 3: the line is the correct answer;
//   none, or any other bracketed text: kind 0, a plain line.
// Blanks inside the brackets do not count ("[ X ]" is the correct-answer tag); the letters are
// compared with their case, so "[x]" and "[q]" are plain lines. A tag with nothing after it is
// a plain, empty line.
//
// An answer key line names the correct answer of the current question by its position: with
// its blanks removed it starts with ">" and then "1".."9", or "A".."H" / "a".."h" (1..8).
// It counts only when the question already has that many answers; otherwise it is read like
// any other line.
//
// Parsing runs line by line (lines end at CR LF, LF or CR; blank lines are skipped). Plain
// lines before the first answer form the question (joined with CR LF); plain lines after the
// answers have begun are dropped; a "[Q]" line starts the next question, and while the question
// is still being collected it replaces the question text. Each question is checked when it is
// complete (IsValid) and handed to the caller's handler in order. The first faulty question,
// the last one included, stops the parse with false and names its line, so the learner can
// mend it and import again: nothing of it or of the questions after it has been handed on.
//
// Writing a question as Q&A content text (QATextItemToContent): the format has no escape and
// one answer per line, so a "\" inside the question or an answer becomes "/", a line break
// inside an answer becomes a space, and a "~" that the learner typed becomes "∼" (U+223C),
// which looks the same but is not the editor's markup. Only the first correct answer is
// stored: the content text holds one number.
//
// The automatic formatter (AutoFormatImportLines) turns untagged text into tagged lines:
// numbered lines ("1. ...") become questions and "a." .. "d." lines answers; without either,
// the lines are tagged by position (a question, then n answers, and so on). It never marks a
// correct answer. A text that already carries tags is only trimmed line by line with its blank
// lines removed.
//
// Pure logic: any thread; nothing here throws and nothing shows a message (the import frame
// shows the messages this code returns).

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace lumora::lessons {

// The line kinds of the import text.
enum TImportLineKind : int {
    ilkPlain = 0,
    ilkQuestion = 1,
    ilkAnswer = 2,
    ilkCorrectAnswer = 3,
};

struct TImportLine {
    QString Text;  // the line without its tag, trimmed
    int Kind = ilkPlain;
    bool operator==(const TImportLine&) const = default;
};

TImportLine ClassifyImportLine(QStringView line);
// The answer position an answer key line names, 0 when the line is none.
int AnswerKeyNumber(QStringView line);

// The messages of the checks, as the learner sees them.
inline const QString kImportNoQuestion = QStringLiteral("Không có câu hỏi.");
inline const QString kImportNoCorrectAnswer =
    QStringLiteral("Không có đáp án đúng được chọn. Dùng ký hiệu [X] để quy định.");
inline const QString kImportTooFewAnswers =
    QStringLiteral("Có quá ít đáp án. Mỗi câu hỏi cần tối thiểu 3 đáp án.");
inline const QString kImportEmptyText = QStringLiteral("Nội dung rỗng.");

// The fewest answers a question may have.
inline constexpr int kMinImportAnswers = 3;

struct TQAImportAnswer {
    QString Text;
    int Data = 0;  // 1 for a correct answer, 0 otherwise
    bool operator==(const TQAImportAnswer&) const = default;
};

// One question being collected.
class TQATextItem {
public:
    QString Question;  // several lines joined with CR LF
    QList<TQAImportAnswer> Answers;

    void ClearAnswers() { Answers.clear(); }
    // The position (from 1) of the first correct answer, 0 when none is marked.
    int CorrectAnswer() const;
    // True when the question can be stored; otherwise message holds what the learner is told
    // (several checks may fail: their messages are joined with CR LF).
    bool IsValid(QString& message) const;
};

// The question as Q&A content text: question "\" number "\" answers joined with CR LF "\".
QString QATextItemToContent(const TQATextItem& item);

// Where a line of the text (counted from 0) starts and how long it is without its line end:
// the selection that shows the learner a faulty line (start -1 when the text has no such line).
struct TImportLineRange {
    int Start = -1;
    int Length = 0;
    bool operator==(const TImportLineRange&) const = default;
};
TImportLineRange ImportLineRange(QStringView text, int line);

// Where and why a parse stopped.
struct TImportFault {
    int Line = -1;      // the line (from 0) to show the learner
    QString Message;
};

// Called once for every complete, valid question, in order; the item is reused afterwards.
using TQAQuestionHandler = std::function<void(const TQATextItem& item)>;

// Parses the text; true when every question was valid and handed on. On false, fault (when
// given) tells the line and the message; the questions before the faulty one were handed on.
bool ParseImportText(QStringView text, const TQAQuestionHandler& handler, TImportFault* fault = nullptr);

// All questions of the text as content texts, in order (empty with false on a fault).
bool ImportTextToContents(QStringView text, QStringList& contents, TImportFault* fault = nullptr);

// The automatic formatter's result, one line a list element; answersPerQuestion is clamped to
// 3..6 (the spin box's range).
QStringList AutoFormatImportLines(QStringView text, int answersPerQuestion);

// The tags at the line starts of a formatted text, as (start, length) ranges of its
// characters: from a "[" at the start of a line up to and including the next "]" of the same
// line. The import frame shows them in the tag format.
struct TTagSpan {
    int Start = 0;
    int Length = 0;
    bool operator==(const TTagSpan&) const = default;
};
QList<TTagSpan> ImportTagSpans(QStringView text);

} // namespace lumora::lessons
