// The sentences an audio book times: where each begins and ends in a chapter's text.

#include "../../tools/bookbuild/sentences.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using lumora::tools::books::SentenceSpans;

// Cuts the text by the spans, so the cases can be written as plain sentences and still check the
// positions. For "  One.   Two." the spans have to be start 2, length 4 and start 9, length 4.
QStringList said(const QString& text)
{
    QStringList out;
    for (const auto& s : SentenceSpans(text))
        out.append(text.mid(s.start, s.length));
    return out;
}

TEST(BookSentences, EachSentenceEndsAtItsMarkOrItsParagraph)
{
    // The character U+0001, which holds an object's place in the text. It ends a sentence without
    // belonging to either side.
    const QChar object(1);
    // Several cases come in pairs that differ in one thing. After a closing quote, "Then" with a
    // capital starts a new sentence, while "she" in small letters continues the old one. A full
    // stop ends "came." but not "3.5", nor "Mr." before a name.
    const struct {
        const char* name;
        QString text;
        QStringList sentences;
    } cases[] = {
        {"two plain sentences", u"Lan wakes up. She smiles!"_qs, {u"Lan wakes up."_qs, u"She smiles!"_qs}},
        {"a heading without a mark", u"Chapter 1\r\nIt rains."_qs, {u"Chapter 1"_qs, u"It rains."_qs}},
        {"closing quotes stay with their sentence", u"\"Go!\" Then he went."_qs, {u"\"Go!\""_qs, u"Then he went."_qs}},
        {"a quote the text goes on after in small letters", u"\"How much is it?\" she asks. Ten."_qs,
         {u"\"How much is it?\" she asks."_qs, u"Ten."_qs}},
        {"curly quotes", u"\u201CYes.\u201D No."_qs, {u"\u201CYes.\u201D"_qs, u"No."_qs}},
        {"a decimal number", u"It costs 3.5 dollars. Good."_qs, {u"It costs 3.5 dollars."_qs, u"Good."_qs}},
        {"a title before a name", u"Mr. Nam came. Dr. Ha left."_qs, {u"Mr. Nam came."_qs, u"Dr. Ha left."_qs}},
        {"a run of marks and an ellipsis", u"Wait... Really?! Yes\u2026 Go."_qs,
         {u"Wait..."_qs, u"Really?!"_qs, u"Yes\u2026"_qs, u"Go."_qs}},
        {"blanks around and between", u"  One.   Two.  \r\n   "_qs, {u"One."_qs, u"Two."_qs}},
        {"an object placeholder breaks", u"Hello"_qs + object + u"World."_qs, {u"Hello"_qs, u"World."_qs}},
        {"no letters is no sentence", u"... \" \r\n!"_qs, {}},
        {"empty", QString(), {}},
        {"no mark at the end of the text", u"It is late. The end"_qs, {u"It is late."_qs, u"The end"_qs}},
    };
    // The case's name is in the message because the loop goes on after a failure.
    for (const auto& c : cases)
        EXPECT_EQ(said(c.text), c.sentences) << c.name;
}

} // namespace
