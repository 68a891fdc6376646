// The texts that name a place of the grammar course: link texts, article index codes, article
// object identifiers and the unit title line.

#include "lessons/grammar/unit_codes.h"

#include "base/core/general_types.h"

#include <gtest/gtest.h>

using namespace lumora::lessons;
using lumora::base::MakeLong;

namespace {

constexpr std::optional<TUnitPlace> kNothing = std::nullopt;

TEST(UnitCodes, LinkTextsNameAUnitAndAnArticleOfEitherCaseOrNothing)
{
    const struct {
        const char* text;
        std::optional<TUnitPlace> place;
    } cases[] = {
        {"12b", TUnitPlace{12, 1}},  {"12B", TUnitPlace{12, 1}}, {"12", TUnitPlace{12, kNoArticle}},
        {"7a", TUnitPlace{7, 0}},    {"255z", TUnitPlace{255, 25}},
        {"b", kNothing},             // a lone letter leaves no number
        {"", kNothing},              {"12-", kNothing}, // only a..z name an article
        {"0", kNothing},             {"-1", kNothing},  {"999", kNothing}, {"256", kNothing},
        {"12bb", kNothing},          {"x12", kNothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLinkText(QString::fromUtf8(c.text)), c.place) << c.text;
}

TEST(UnitCodes, ArticleIndexCodesHoldTheUnitAndACapitalLetterOrNothing)
{
    const struct {
        const char* text;
        std::uint32_t code;
        std::optional<TUnitPlace> place;
    } cases[] = {
        {"23", MakeLong(23, 32), TUnitPlace{23, kNoArticle}},
        {"23C", MakeLong(23, 'C'), TUnitPlace{23, 2}},
        {" 12B ", MakeLong(12, 'B'), TUnitPlace{12, 1}},
        {"1Z", MakeLong(1, 'Z'), TUnitPlace{1, 25}},
        {"23c", 0, kNothing}, // a lower-case letter makes the text no number
        {"70000", 0, kNothing},
        {"-3", 0, kNothing},
        {"0", 0, kNothing},
        {"C", 0, kNothing},
        {"", 0, kNothing},
        {"|", 0, kNothing},
    };
    for (const auto& c : cases) {
        const std::uint32_t code = ParseUnitCode(QString::fromUtf8(c.text));
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(PlaceOfUnitCode(code), c.place) << c.text;
    }
    // Codes of other origins: a letter code at or below a space is no article, anything else
    // outside "A".."Z" or a unit outside 1..255 names nothing.
    EXPECT_EQ(PlaceOfUnitCode(MakeLong(23, 0)), (TUnitPlace{23, kNoArticle}));
    EXPECT_EQ(PlaceOfUnitCode(MakeLong(23, 'c')), kNothing);
    EXPECT_EQ(PlaceOfUnitCode(MakeLong(300, 'A')), kNothing);
}

TEST(UnitCodes, ArticleObjectsAreNamedByOneCapitalLetter)
{
    EXPECT_EQ(ArticleObjectText(kNoArticle), QString());
    EXPECT_EQ(ArticleObjectText(0), QStringLiteral("A"));
    EXPECT_EQ(ArticleObjectText(2), QStringLiteral("C"));
    EXPECT_EQ(ArticleObjectText(25), QStringLiteral("Z"));
    EXPECT_EQ(ArticleObjectText(26), QString());
}

TEST(UnitCodes, TheTitleLineTurnsHighlightMarksOfEitherCaseIntoBold)
{
    EXPECT_EQ(UnitTitleMarkup(12, QStringLiteral("The ~Mpresent~N ~mperfect~n")),
              QStringLiteral("~C286400~BUnit 12: ~b~CA93000The ~Bpresent~B ~Bperfect~B"));
    EXPECT_EQ(UnitTitleMarkup(3, QString()), QStringLiteral("~C286400~BUnit 3: ~b~CA93000"));
}

} // namespace
