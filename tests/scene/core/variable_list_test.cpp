/*
 * Checks the variable list through its public calls: adding items, finding them by name or index,
 * setting values, and searching up to three lists in turn. The list owns its items and hands back
 * raw pointers, so the tests compare addresses to tell which item a lookup found, and read the
 * item's fields to see whether a setter changed it. Each test builds its own lists and shares no
 * state with the others.
 */
#include "scene/core/variable_list.h"

#include <gtest/gtest.h>

namespace lumora::scene {
namespace {

TEST(VariableList, LooksUpByNameWithoutAsciiCaseAndWithTheDollar)
{
    TVariableList list;
    TVariableItem* score = list.AddVar("$Score", vkNumber, {}, 0, 3);
    TVariableItem* first = list.AddVar("$Twice", vkText, "first", 0, 0);
    // Both items with this name are kept, so the count below is 5, and a lookup in any case finds
    // the earlier one.
    list.AddVar("$TWICE", vkText, "second", 0, 0);
    TVariableItem* bare = list.AddVar("plain", vkNumber, {}, 0, 1); // stored as given
    TVariableItem* viet = list.AddVar(QString::fromUtf8("$điểm"), vkNumber, {}, 0, 9);
    // A name without a dollar is searched for with one: "SCORE" finds "$Score", but "plain" looks
    // for "$plain" and misses the item stored without it.
    const struct {
        QString name;
        TVariableItem* found;
    } cases[] = {
        {"$Score", score}, {"$score", score},  {"SCORE", score}, {"score", score},
        {"$Twice", first}, {"twice", first},   {"$Scor", nullptr}, {"$Score ", nullptr},
        {"plain", nullptr}, {"$plain", nullptr}, {"", nullptr},   {"$", nullptr},
        {QString::fromUtf8("$điểm"), viet}, {QString::fromUtf8("$ĐIỂM"), nullptr}, // only ASCII folds
        {"$$Score", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.GetVar(c.name), c.found) << c.name.toStdString();
    EXPECT_EQ(bare->Name, u"plain");
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.GetItem(0), score);
    EXPECT_EQ(list.GetItem(5), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    list.FreeAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetVar(u"$Score"), nullptr);
}

TEST(VariableList, NewVariablesAreEmptyAndAddIgnoresNothing)
{
    TVariableList list;
    // Null gives null back and adds no entry, so the count at the end is 1.
    EXPECT_EQ(list.Add(nullptr), nullptr);
    TVariableItem* item = list.Add(std::make_unique<TVariableItem>());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Name.isEmpty());
    EXPECT_EQ(item->VarType, vkNone);
    EXPECT_EQ(item->Value, 0);
    EXPECT_TRUE(item->StValue.isEmpty());
    EXPECT_EQ(item->ObjValue, 0u);
    EXPECT_EQ(list.Count(), 1);
}

TEST(VariableList, SettingTakesOnlyTheKindTheVariableHolds)
{
    TVariableList list;
    TVariableItem* n = list.AddVar("$N", vkNumber, {}, 0, 1);
    TVariableItem* t = list.AddVar("$T", vkText, "a", 0, 0);
    TVariableItem* o = list.AddVar("$O", vkObject, {}, 12, 12);
    TVariableItem* unknown = list.AddVar("$U", vkNone, {}, 0, 0);
    // A setter returns false and leaves the item as it was when the kind differs or the name is
    // missing. An item of kind vkNone takes neither a number nor a text.
    EXPECT_TRUE(list.SetNumber(u"n", 2.5));
    EXPECT_TRUE(list.SetText(u"t", "b"));
    EXPECT_FALSE(list.SetText(u"$N", "x"));
    EXPECT_FALSE(list.SetNumber(u"$T", 7));
    EXPECT_FALSE(list.SetNumber(u"$O", 7));
    EXPECT_FALSE(list.SetNumber(u"$U", 7));
    EXPECT_FALSE(list.SetText(u"$U", "x"));
    EXPECT_FALSE(list.SetNumber(u"$Missing", 7));
    EXPECT_EQ(n->Value, 2.5);
    EXPECT_TRUE(n->StValue.isEmpty());
    EXPECT_EQ(t->StValue, u"b");
    EXPECT_EQ(t->Value, 0);
    EXPECT_EQ(o->Value, 12);
    EXPECT_EQ(o->ObjValue, 12u);
    EXPECT_EQ(unknown->Value, 0);
    EXPECT_TRUE(unknown->StValue.isEmpty());
}

TEST(VariableList, FindVariableSearchesLocalThenGlobalThenApplication)
{
    TVariableList local, global, application;
    TVariableItem* localA = local.AddVar("$A", vkNumber, {}, 0, 1);
    TVariableItem* globalA = global.AddVar("$a", vkNumber, {}, 0, 2);
    TVariableItem* globalB = global.AddVar("$B", vkNumber, {}, 0, 3);
    TVariableItem* appB = application.AddVar("$B", vkNumber, {}, 0, 4);
    TVariableItem* appC = application.AddVar("$C", vkText, "c", 0, 0);
    // A null list is skipped and the search goes on with the next: "$A" without a local list gives
    // the global item, not null.
    const struct {
        const char* name;
        const TVariableList* local;
        TVariableItem* found;
    } cases[] = {
        {"$A", &local, localA},  {"a", &local, localA},   {"$A", nullptr, globalA}, {"B", &local, globalB},
        {"$c", &local, appC},    {"$D", &local, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindVariable(QString::fromLatin1(c.name), c.local, &global, &application), c.found) << c.name;
    EXPECT_EQ(FindVariable(u"$B", nullptr, nullptr, &application), appB);
    EXPECT_EQ(FindVariable(u"$B", nullptr, nullptr, nullptr), nullptr);
}

} // namespace
} // namespace lumora::scene
