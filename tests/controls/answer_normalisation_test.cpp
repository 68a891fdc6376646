// Answer comparison as one table of (answer, expected, same or not), and the normal form
// and contraction steps it is built from.

#include "controls/answer_normalisation.h"

#include <gtest/gtest.h>

using namespace lumora::controls;

TEST(AnswerNormalisation, SameAnswerTable)
{
    struct Case {
        const char16_t* answer;
        const char16_t* expected;
        bool same;
    };
    const Case cases[] = {
        {u"I'm fine.", u"i am fine", true},
        {u"I\u2019m fine", u"I am fine", true},                 // curly apostrophe
        {u"\u201CHello,\u201D   world!", u"hello world", true}, // curly quotes, doubled spaces
        {u"It's John's book", u"it is john is book", true},     // the possessive expands too
        {u"I'll go", u"I shall go", false},                     // "i'll" is always "i will"
        {u"I'll go", u"I will go", true},
        {u"We'll see", u"we shall see", false},
        {u"cannot", u"can't", true},
        {u"cannot", u"can not", true},
        {u"They've gone; haven't they?", u"they have gone have not they", true},
        {u"Let's go", u"let is go", true},                      // caught by "'s"
        {u".", u"?", true},                                     // both normalise to nothing
        {u"", u"", false},                                      // an empty key never matches
        {u"yes", u"", false},
        {u"", u"yes", false},
        {u"Caf\u00E9", u"CAF\u00C9", false},                    // only ASCII letters fold
        {u"CAFE", u"cafe", true},
        {u"don't", u"do not", false},                           // not in the table
        {u"a-b", u"ab", false},                                 // the hyphen stays
        {u"\tgo", u"go", true},                                 // blanks at the ends go
        {u"go\ttoday", u"go today", false},                     // inner tabs stay
        {u"(She's) [here]", u"she is here", true},
        {u"Ti\u1EBFng Anh", u"ti\u1EBFng anh", true},          // Vietnamese letters pass unchanged
        {u"Ti\u1EBFng Anh", u"TI\u1EBEng Anh", false},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.answer), e = QString::fromUtf16(c.expected);
        EXPECT_EQ(SameAnswer(a, e), c.same) << a.toStdString() << " / " << e.toStdString();
        EXPECT_EQ(SameAnswer(e, a), c.same) << "symmetric: " << a.toStdString();
    }
}

TEST(AnswerNormalisation, NormalFormAndSteps)
{
    EXPECT_EQ(NormalizeAnswer(u"  Hello,   world!  "_qs), u"Hello world"_qs);
    EXPECT_EQ(NormalizeAnswer(u"End ."_qs), u"End"_qs); // the space the full stop leaves goes too
    EXPECT_EQ(NormalizeAnswer(u"\u2018quoted\u2019"_qs), u"'quoted'"_qs);
    EXPECT_EQ(NormalizeAnswer(u"?!"_qs), QString());
    // One step expands one contraction, the first row that occurs (not the first in the text).
    EXPECT_EQ(ExpandContraction(u"it's what i'm"_qs), u"it's what i am"_qs);
    EXPECT_EQ(ExpandContraction(u"nothing here"_qs), u"nothing here"_qs);
    EXPECT_EQ(ExpandContractions(u"you're sure it's john's"_qs), u"you are sure it is john is"_qs);
    EXPECT_EQ(ExpandContractions(u"cannotcannot"_qs), u"can notcan not"_qs);
}
