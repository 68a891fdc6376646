/*
 * Checks the texts behind two reference lists, irregular verbs and chemical elements. Verb rows
 * are built as marked-up text, and the look-up, letter index and letter seek all work on those
 * finished rows. Element lines are split at commas into name, symbol and number.
 */
#include "dictionaries/core/reference_texts.h"

#include <gtest/gtest.h>

namespace lumora::dictionaries {
namespace {

TEST(ReferenceTexts, VerbRowMarkup)
{
    // Tabs part the three cells. A closing star leaves the bold text for a coloured run of its
    // own, a bracketed second form is set outside the bold, and an empty past form still keeps its
    // cell, as "cost" shows.
    const struct {
        const char *word, *past, *pp, *row;
    } cases[] = {
        {"be", "was (were)", "been", "~Bbe~b\t~Bwas ~b~CBCB450(were)~B~C000000~b\t~Bbeen"},
        {"abide (abode)", "abode", "abode", "~Babide ~b~-(abode)~0~B~b\t~Babode~b\t~Babode"},
        {"learn", "learnt*", "learnt*", "~Blearn~b\t~Blearnt~CFF6B00*~C000000~b\t~Blearnt~CFF6B00*~C000000"},
        {"cost", "", "cost", "~Bcost~b\t~B~b\t~Bcost"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IrregularVerbRow(c.word, c.past, c.pp), QString::fromUtf8(c.row)) << c.word;
    // The look-up takes the first cell without its markup but keeps a bracketed form; "Be" comes
    // back in lower case.
    EXPECT_EQ(VerbLookupText(IrregularVerbRow("abide (abode)", "abode", "abode")), "abide (abode)");
    EXPECT_EQ(VerbLookupText(IrregularVerbRow("Be", "was", "been")), "be");
}

TEST(ReferenceTexts, LetterIndexAndSeek)
{
    QStringList rows;
    for (const char* v : {"arise", "awake", "be", "bear", "(a)bide", "cast", "begin", "do", "draw"})
        rows << IrregularVerbRow(v, "x", "y");
    // Each letter is listed once, and "(a)bide" adds no entry for its bracket.
    EXPECT_EQ(VerbLetterIndex(rows), (QStringList{"A", "B", "C", "D"}));
    // Case is ignored. No verb begins with e, so the seek stops at the last row, 8; '0' sorts
    // before the letters and gives row 0.
    const struct {
        char letter;
        int row;
    } seeks[] = {{'a', 0}, {'B', 2}, {'c', 5}, {'d', 7}, {'e', 8}, {'0', 0}};
    for (const auto& s : seeks)
        EXPECT_EQ(SeekVerbLetter(rows, QChar(s.letter)), s.row) << s.letter;
    EXPECT_EQ(SeekVerbLetter({}, QChar('a')), -1);
}

TEST(ReferenceTexts, ElementRows)
{
    // The space after a comma is optional, missing parts are empty, and a fourth part is dropped.
    const struct {
        const char *line, *name, *symbol, *number, *lookup;
    } cases[] = {
        {"Hydrogen, H, 1", "Hydrogen", "H", "1", "Hydrogen"},
        {"Hydrogen,H,1", "Hydrogen", "H", "1", "Hydrogen"},
        {"Hydrogen, H", "Hydrogen", "H", "", "Hydrogen"},
        {"Hydrogen", "Hydrogen", "", "", "Hydrogen"},
        {"Hydrogen, H, 1, x", "Hydrogen", "H", "1", "Hydrogen"},
        {"Helium, He,", "Helium", "He", "", "Helium"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const TElementRow r = SplitElementRow(c.line);
        EXPECT_EQ(r.Name, c.name) << c.line;
        EXPECT_EQ(r.Symbol, c.symbol) << c.line;
        EXPECT_EQ(r.Number, c.number) << c.line;
        EXPECT_EQ(ElementLookupText(c.line), c.lookup) << c.line;
    }
}

} // namespace
} // namespace lumora::dictionaries
