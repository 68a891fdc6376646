/*
 * Parses tagged text into multiple-choice questions, checks them and turns them into content text.
 * splitLines cuts the text into spans, and the parser, the range lookup, the formatter and the tag
 * finder all work on its lines, so a fault's line number leads ImportLineRange to the same line as
 * long as both get the same text. The parser walks the spans once with a single item that it
 * fills, checks, hands to the handler and reuses. Nothing is kept between calls.
 */
#include "lessons/exams/qa_import.h"

#include "lessons/exams/qa_formats.h"

#include <algorithm>

namespace lumora::lessons {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A line of the text: where it starts and how long it is, without its line end.
struct TLineSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
};

// The lines of a text: CR LF, LF and CR each end one. A text that ends with a line end has
// no empty line after it.
QList<TLineSpan> splitLines(QStringView text)
{
    QList<TLineSpan> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append({start, i - start});
        // CR LF counts as one line end: "a\r\nb" gives the spans (0, 1) and (3, 1). Without the
        // skip each pair would add an empty line and shift the later line numbers.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append({start, n - start});
    return lines;
}

QString withoutBlanks(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (!c.isSpace())
            out.append(c);
    return out;
}

// The editor reads "~" as the start of its markup; a tilde in pasted text is the learner's.
QString withoutMarkup(const QString& question)
{
    QString s = question;
    s.replace(u'~', QChar(0x223C));
    return s;
}

} // namespace

TImportLine ClassifyImportLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed[0] != u'[')
        return {trimmed.toString(), ilkPlain};
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return {trimmed.toString(), ilkPlain};
    if (close == trimmed.size() - 1)
        return {QString(), ilkPlain};
    // Only the bracket part loses its blanks: "[ X ] two words" gives the tag "[X]" and the text
    // "two words". An unknown tag goes back into the text in this squeezed form, so "[ a b ] c"
    // becomes "[ab] c".
    const QString tag = withoutBlanks(trimmed.first(close + 1));
    const QStringView rest = trimmed.sliced(close + 1);
    int kind = ilkPlain;
    if (tag == u"[Q]")
        kind = ilkQuestion;
    else if (tag == u"[]")
        kind = ilkAnswer;
    else if (tag == u"[X]")
        kind = ilkCorrectAnswer;
    if (kind != ilkPlain)
        return {rest.trimmed().toString(), kind};
    return {(tag + rest.toString()).trimmed(), ilkPlain};
}

int AnswerKeyNumber(QStringView line)
{
    const QString s = withoutBlanks(line);
    // Only the first character after ">" decides: "> B" and ">b) because" both give 2, ">12" gives
    // 1 and ">0" gives 0. The size check comes first because s[1] is read below.
    if (s.size() < 2 || s[0] != u'>')
        return 0;
    const char16_t c = s[1].unicode();
    if (c >= u'1' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'H')
        return c - u'A' + 1;
    if (c >= u'a' && c <= u'h')
        return c - u'a' + 1;
    return 0;
}

int TQATextItem::CorrectAnswer() const
{
    for (qsizetype i = 0; i < Answers.size(); ++i)
        if (Answers[i].Data == 1)
            return int(i + 1);
    return 0;
}

bool TQATextItem::IsValid(QString& message) const
{
    message.clear();
    // With too few answers the other checks are skipped, and the question's own text goes before
    // the message.
    if (Answers.size() < kMinImportAnswers) {
        message = Question + kCrLf + kImportTooFewAnswers;
        return false;
    }
    QStringList problems;
    if (CorrectAnswer() == 0)
        problems << kImportNoCorrectAnswer;
    if (Question.trimmed().isEmpty())
        problems << kImportNoQuestion;
    message = problems.join(kCrLf);
    return problems.isEmpty();
}

QString QATextItemToContent(const TQATextItem& item)
{
    TQAQuestion question{withoutMarkup(item.Question), item.CorrectAnswer(), {}};
    // The stored number is a position in item.Answers, so the answers are copied in the same order
    // with none left out; otherwise it would point at another answer.
    question.Answers.reserve(item.Answers.size());
    for (const TQAImportAnswer& a : item.Answers)
        question.Answers << a.Text;
    return QAQuestionToContent(question, false);
}

TImportLineRange ImportLineRange(QStringView text, int line)
{
    const QList<TLineSpan> lines = splitLines(text);
    if (line < 0 || line >= lines.size())
        return {};
    return {int(lines[line].Start), int(lines[line].Length)};
}

bool ParseImportText(QStringView text, const TQAQuestionHandler& handler, TImportFault* fault)
{
    const QList<TLineSpan> lines = splitLines(text);
    TQATextItem item;
    QString question;
    // The line to show when the question proves faulty: its "[Q]" line, or its first plain line
    // when it has no tag.
    int questionLine = -1;
    // While this is false, item.Answers is empty: it turns true just before the first answer is
    // added, and a question tag resets it and clears the list.
    bool answersBegun = false;
    QString message;

    const auto fail = [&](int line, const QString& why) {
        if (fault) {
            fault->Line = line;
            fault->Message = why;
        }
        return false;
    };
    const auto handOn = [&]() -> bool {
        if (!item.IsValid(message))
            return false;
        if (handler)
            handler(item);
        return true;
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView raw = text.sliced(lines[i].Start, lines[i].Length);
        if (raw.trimmed().isEmpty())
            continue;
        const int key = AnswerKeyNumber(raw);
        // The size test ties the key to the current question: after three answers ">B" marks the
        // second, while ">D", or any key before the first answer, is read on as an ordinary line.
        if (key >= 1 && key <= item.Answers.size()) {
            item.Answers[key - 1].Data = 1;
            continue;
        }
        TImportLine l = ClassifyImportLine(raw);
        // A question tag on a line of its own starts the next question, whose text follows
        // on the next lines; read as an empty plain line it would be dropped after the
        // answers, and the next question's answers would join the one before.
        if (l.Kind == ilkPlain && l.Text.isEmpty() && withoutBlanks(raw) == u"[Q]")
            l.Kind = ilkQuestion;
        switch (l.Kind) {
        case ilkPlain:
            if (!answersBegun && !l.Text.isEmpty()) {
                if (questionLine < 0)
                    questionLine = int(i);
                if (!question.isEmpty())
                    question += kCrLf;
                question += l.Text;
            }
            break;
        case ilkQuestion:
            // The finished question is checked before its state is overwritten, since fail still
            // needs its questionLine.
            if (answersBegun && !handOn())
                return fail(questionLine, message);
            question = l.Text;
            questionLine = int(i);
            answersBegun = false;
            item.ClearAnswers();
            break;
        default:
            if (!answersBegun) {
                item.Question = question;
                if (question.isEmpty())
                    return fail(int(i), kImportNoQuestion);
                answersBegun = true;
            }
            item.Answers.append({l.Text, l.Kind == ilkCorrectAnswer ? 1 : 0});
            break;
        }
    }
    if (!answersBegun) {
        // Text without any answer: a question collected so far is a question with no answers.
        if (question.isEmpty())
            return true;
        // item.Answers is empty here, so handOn fails with the message about too few answers.
        item.Question = question;
    }
    if (!handOn())
        return fail(questionLine >= 0 ? questionLine : int(lines.size()) - 1, message);
    return true;
}

bool ImportTextToContents(QStringView text, QStringList& contents, TImportFault* fault)
{
    QStringList out;
    const bool ok = ParseImportText(text, [&](const TQATextItem& item) { out << QATextItemToContent(item); }, fault);
    contents = ok ? out : QStringList();
    return ok;
}

QStringList AutoFormatImportLines(QStringView text, int answersPerQuestion)
{
    const int n = std::clamp(answersPerQuestion, 3, 6);
    QStringList lines;
    bool tagged = false;
    for (const TLineSpan& span : splitLines(text)) {
        const QString line = text.sliced(span.Start, span.Length).trimmed().toString();
        // One tagged line is enough to turn off the guessing below. A bare "[]" is too short to
        // count as one.
        if (line.size() >= 3 && (line.startsWith(u"[]") || line.startsWith(u"[Q") || line.startsWith(u"[X")))
            tagged = true;
        if (!line.isEmpty())
            lines << line;
    }
    if (tagged)
        return lines;

    bool changed = false;
    for (QString& line : lines) {
        const qsizetype dot = line.indexOf(u'.');
        // dot > 0 asks for at least one digit, because all_of is true for an empty range and would
        // take ".x" for a numbered line. "12. Why?" becomes "[Q]Why?" and "b. cat" becomes "[]
        // cat"; other lines stay as they are.
        if (dot > 0
            && std::all_of(line.cbegin(), line.cbegin() + dot, [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            line = QStringLiteral("[Q]") + line.sliced(dot + 1).trimmed();
            changed = true;
        } else if (line.size() >= 2 && line[0] >= u'a' && line[0] <= u'd' && line[1] == u'.') {
            line = QStringLiteral("[]") + line.sliced(2);
            changed = true;
        }
    }
    if (changed)
        return lines;
    // With n = 4 a group has five lines: indexes 0, 5 and 10 get "[Q]" and the lines between them
    // "[]". Blank lines are already gone and do not shift the count.
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].prepend(i % (n + 1) == 0 ? QStringLiteral("[Q]") : QStringLiteral("[]"));
    return lines;
}

QList<TTagSpan> ImportTagSpans(QStringView text)
{
    QList<TTagSpan> spans;
    for (const TLineSpan& line : splitLines(text)) {
        if (line.Length == 0 || text[line.Start] != u'[')
            continue;
        const qsizetype close = text.sliced(line.Start, line.Length).indexOf(u']');
        // indexOf gives -1 for a line without "]". The spans come out in text order and never
        // overlap, which loadTaggedLines needs to copy the text from front to back.
        if (close > 0)
            spans.append({int(line.Start), int(close + 1)});
    }
    return spans;
}

} // namespace lumora::lessons
