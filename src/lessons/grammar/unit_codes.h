#pragma once
// The texts that name a place of the grammar course: a unit and, inside it, an article.
//
// Units are numbered 1 to 255 (the unit tables hold the number in a byte). The articles of a
// unit's document are marked by embedded objects whose identifier text is one capital letter,
// "A" for the first; an article index is 0 for "A", 1 for "B", and -1 means the top of the unit.
//
//   link text      a unit number and optionally one letter of either case: "7", "7b", "7B"
//   unit code      in the article index: the number and optionally one capital letter: "12",
//                  "12B"; held in 32 bits as MakeLong(number, letter code), the letter code
//                  being 32 (a space) when there is none
//   menu item      the identifier text of a contents menu item: a decimal number
//
// Every text here is data from the course tables or a document: anything that does not name
// a unit 1..255 and an article "A".."Z" names nothing. Nothing throws.

#include <QString>

#include <cstdint>
#include <optional>

namespace lumora::lessons {

inline constexpr int kFirstGrammarUnit = 1;
inline constexpr int kLastGrammarUnit = 255;
// -1: the top of the unit; 0..kArticleCount - 1: the articles "A".."Z".
inline constexpr int kNoArticle = -1;
inline constexpr int kArticleCount = 26;

struct TUnitPlace {
    int Unit = 0;
    int Article = kNoArticle;
    bool operator==(const TUnitPlace&) const = default;
};

// A link of a unit document. The text is taken in lower case; a last letter "a".."z" names
// the article and is removed, any other last character stays part of the number. Nothing
// when the text is empty, only a letter, or not a unit number 1..255.
std::optional<TUnitPlace> ParseLinkText(const QString& text);

// An article index entry's unit code (surrounding blanks ignored). 0 when the text is no unit
// number 1..255 (a lower-case last letter makes it no number), so such an entry opens nothing.
std::uint32_t ParseUnitCode(const QString& text);
// The place a code names: the unit from the low word, the article from the high word (a
// letter code of 32 or less is no article). Nothing for a code that ParseUnitCode never gives.
std::optional<TUnitPlace> PlaceOfUnitCode(std::uint32_t code);

// The identifier text of an article's embedded object ("A" for 0); empty for kNoArticle and
// for any index outside the 26 letters.
QString ArticleObjectText(int article);

// A contents menu item's identifier read as a decimal number; 0 when it is no number.
int MenuItemNumber(const QString& id);

// The title line above a unit's document: the unit number bold in one colour, then the title
// in another with its highlight marks ("~M", "~N", either case) turned into bold.
QString UnitTitleMarkup(int unit, const QString& title);

} // namespace lumora::lessons
