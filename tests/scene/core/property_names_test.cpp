/*
 * Checks the table that links property names with numeric codes, in both directions.
 * FindPropertyCode turns a name into its code and answers 0 when there is none; PropertyName goes
 * the other way and answers an empty string outside 1..kPropertyCount. One test walks that whole
 * range, so each name must lead back to its own code, and AddPropertyName must skip codes without
 * a name.
 */
#include "scene/core/property_names.h"

#include "base/core/string_list.h"

#include <QSet>

#include <gtest/gtest.h>

#include <iterator>

namespace lumora::scene {
namespace {

TEST(PropertyNames, FindsNamesWithoutCaseAndNothingElse)
{
    // The whole name has to match: a space is not trimmed, the @ is part of the name, and neither
    // a shorter nor a longer text finds LineWidth.
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"Info", 1},           {"XPos", 5},          {"xpos", 5},    {"XPOS", 5},
        {" XPos", 0},          {"XPos ", 0},         {"@Value1", 78}, {"@value1", 78},
        {"Value1", 0},         {"@Object", 85},      {"LineWidth", 437}, {"linewidth", 437},
        {"", 0},               {"@", 0},             {"LineWidth2", 0}, {"Line", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPropertyCode(QString::fromLatin1(c.name)), c.code) << c.name;
}

TEST(PropertyNames, OnlyAsciiLettersFold)
{
    // A non-ASCII letter that folds to an ASCII one under Unicode rules must not match.
    EXPECT_EQ(FindPropertyCode(u"\u0130nfo"), 0);    // dotted capital I
    EXPECT_EQ(FindPropertyCode(u"\u212Aerning"), 0); // Kelvin sign before "erning"
    EXPECT_EQ(FindPropertyCode(u"\uFF38pos"), 0);    // full-width X
    EXPECT_EQ(FindPropertyCode(u"T\u1EA1g"), 0);     // a Vietnamese letter
    // The explicit length of 5 keeps the zero character in the view; built from the literal alone,
    // the view would end before it and match XPos.
    EXPECT_EQ(FindPropertyCode(QStringView(u"XPos\0", 5)), 0);
}

TEST(PropertyNames, SceneValuesStandAtTheirCodes)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"@Value1", pcAtValue1},       {"@Value2", 79},        {"@Value3", 80},         {"@EventValue1", 81},
        {"@Object", 85},               {"@EventValue2", 89},   {"@Hour", 126},          {"@Minute", 127},
        {"@Second", 128},              {"@Milisecond", 129},   {"@EventString", 148},   {"@ODFField", 149},
        {"@DataPath", 156},            {"@PositionX", 159},    {"@PositionY", 160},     {"@CharPath", 162},
        {"@ScenePath", 163},           {"@CurrentX", 166},     {"@CurrentY", 167},      {"@Result", 178},
        {"@ThisIsSubScene", 182},      {"@ViewWidth", 186},    {"@ViewHeight", 187},    {"@EnableSizeX", 188},
        {"@EnableSizeY", 189},         {"@DecimalChar", 222},  {"@BoundLeft", 386},     {"@BoundTop", 387},
        {"@BoundRight", 388},          {"@BoundBottom", 389},  {"@IsPhone", 392},       {"@Testing", 399},
        {"@SceneWidth", 412},          {"@SceneHeight", pcAtSceneHeight},
    };
    int sceneValues = 0;
    // Counting the @ names over the whole table catches one that has no row here, which the loop
    // below could not notice.
    for (int code = 1; code <= kPropertyCount; ++code)
        sceneValues += PropertyName(code).startsWith(u'@');
    EXPECT_EQ(sceneValues, int(std::size(cases)));
    for (const auto& c : cases) {
        EXPECT_EQ(FindPropertyCode(QString::fromLatin1(c.name)), c.code) << c.name;
        EXPECT_EQ(PropertyName(c.code), QString::fromLatin1(c.name));
    }
    // Literal numbers show a shift that moves constants and table together, which comparing one
    // with the other would miss.
    EXPECT_EQ(pcXPos, 5);
    EXPECT_EQ(pcFontName, 92);
    EXPECT_EQ(pcShadowOffset, 418);
    EXPECT_EQ(pcLineWidth, 437);
}

TEST(PropertyNames, EveryCodeNamesItselfAndTheTableIsCaseDistinct)
{
    for (int code = 1; code <= kPropertyCount; ++code) {
        const QString name = PropertyName(code);
        ASSERT_FALSE(name.isEmpty()) << code;
        EXPECT_EQ(FindPropertyCode(name), code) << name.toStdString();
        EXPECT_EQ(FindPropertyCode(name.toUpper()), code) << name.toStdString();
    }
    QSet<QString> folded;
    for (int code = 1; code <= kPropertyCount; ++code)
        folded.insert(PropertyName(code).toLower());
    // The set drops repeats, so two names that differ only in case would make it smaller; a lookup
    // without case could reach just one of them.
    EXPECT_EQ(folded.size(), kPropertyCount);
    EXPECT_TRUE(PropertyName(0).isEmpty());
    EXPECT_TRUE(PropertyName(kPropertyCount + 1).isEmpty());
    EXPECT_TRUE(PropertyName(-1).isEmpty());
}

TEST(PropertyNames, AddPropertyNameListsNameAndCode)
{
    base::TDataStringList list;
    AddPropertyName(list, 92);
    AddPropertyName(list, 437);
    // Codes 0 and 438 have no name, so they add no row instead of an empty one.
    AddPropertyName(list, 0);
    AddPropertyName(list, 438);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0), u"FontName");
    EXPECT_EQ(list.GetData(0), 92);
    EXPECT_EQ(list.GetItems(1), u"LineWidth");
    EXPECT_EQ(list.GetData(1), 437);
}

} // namespace
} // namespace lumora::scene
