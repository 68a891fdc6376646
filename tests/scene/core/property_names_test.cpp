#include "scene/core/property_names.h"

#include "base/core/string_list.h"

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

TEST(PropertyNames, FindsNamesWithoutCaseAndNothingElse)
{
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
    EXPECT_EQ(FindPropertyCode(u"\u0130nfo"), 0); // dotted capital I
    EXPECT_EQ(FindPropertyCode(u"\u212Aerning"), 0); // Kelvin sign before "erning"
}

TEST(PropertyNames, EveryCodeNamesItselfAndTheTableIsCaseDistinct)
{
    for (int code = 1; code <= kPropertyCount; ++code) {
        const QString name = PropertyName(code);
        ASSERT_FALSE(name.isEmpty()) << code;
        EXPECT_EQ(FindPropertyCode(name), code) << name.toStdString();
        EXPECT_EQ(FindPropertyCode(name.toUpper()), code) << name.toStdString();
    }
    EXPECT_TRUE(PropertyName(0).isEmpty());
    EXPECT_TRUE(PropertyName(kPropertyCount + 1).isEmpty());
    EXPECT_TRUE(PropertyName(-1).isEmpty());
}

TEST(PropertyNames, AddPropertyNameListsNameAndCode)
{
    base::TDataStringList list;
    AddPropertyName(list, 92);
    AddPropertyName(list, 437);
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
