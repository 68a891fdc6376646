// The import of questions from pasted text: every question handed on has a text, at least
// three answers and a correct one among them, and its content text has exactly the three
// backslashes that close its fields with no line break inside an answer; a fault names a line
// of the text; the formatter's lines hold no line break and the parse of its result ends.
#include "fuzz_support.h"

#include "lessons/exams/qa_import.h"

using namespace lumora::lessons;

namespace {

void parseChecked(const QString& text)
{
    TImportFault fault;
    const bool ok = ParseImportText(
        text,
        [](const TQATextItem& item) {
            const int correct = item.CorrectAnswer();
            if (item.Question.isEmpty() || item.Answers.size() < kMinImportAnswers || correct < 1 ||
                correct > item.Answers.size())
                lumora::fuzz::Fail("an invalid question was handed on");
            const QString content = QATextItemToContent(item);
            if (content.count(u'\\') != 3 || !content.endsWith(u'\\'))
                lumora::fuzz::Fail("a field of the content text is not closed once");
            const QString answers = content.section(u'\\', 2, 2);
            if (answers.split(QStringLiteral("\r\n")).size() != item.Answers.size())
                lumora::fuzz::Fail("an answer holds a line break");
        },
        &fault);
    if (!ok && ImportLineRange(text, fault.Line).Start < 0)
        lumora::fuzz::Fail("a fault names no line of the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    parseChecked(text);
    const int answers = size ? 3 + data[0] % 4 : 4;
    const QStringList lines = AutoFormatImportLines(text, answers);
    for (const QString& line : lines)
        if (line.isEmpty() || line.contains(u'\r') || line.contains(u'\n'))
            lumora::fuzz::Fail("a formatted line is empty or holds a line break");
    const QString formatted = lines.join(QStringLiteral("\r\n"));
    for (const TTagSpan& tag : ImportTagSpans(formatted))
        if (tag.Start < 0 || tag.Length < 2 || tag.Start + tag.Length > formatted.size() ||
            formatted.mid(tag.Start, tag.Length).contains(u'\n'))
            lumora::fuzz::Fail("a tag span leaves its line");
    parseChecked(formatted);
    return 0;
}
