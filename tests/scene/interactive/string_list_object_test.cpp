/*
 * Checks the string list object through its direct methods, its script properties, the scene's
 * list commands and its saved record. Most tests fill a list with three known items, apply one
 * change, and compare the whole content as a line of text/data pairs together with the selected
 * index. The selection is state of its own: some operations move or drop it, and others leave it
 * even where it points at no item. Items live only in memory, so records and copies carry the
 * separator but not the content.
 */
#include "scene/interactive/string_list_object.h"

#include "base/core/string_list.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/support/kind_record.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::ReadRecord;

// The items as "text/data" pairs, for comparing against a table.
std::string Items(const TDGStringList& list)
{
    // Three filled items give "a|1 b|2 c|3". An empty item text still shows its bar and data, as
    // in "|0", and an empty list gives an empty string.
    std::string out;
    for (int i = 0; i < list.ItemCount(); ++i) {
        if (i)
            out += ' ';
        out += list.GetItemText(i).toStdString() + '|' + std::to_string(int(list.GetItemData(i)));
    }
    return out;
}

// Reads a property the way a script does and expects it to be a text. The check does not stop the
// test, so a wrong kind is reported and the text is returned as it stands.
QString TextOf(const TDGStringList& list, int code)
{
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    EXPECT_EQ(list.GetValue(code, number, text, object), kValueText);
    return text;
}

double NumberOf(const TDGStringList& list, int code)
{
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    EXPECT_EQ(list.GetValue(code, number, text, object), kValueNumber);
    return number;
}

// Sets a property by its text alone, with the number left at 0 and no object.
void SetText(TDGStringList& list, int code, const char* text)
{
    list.SetValue(code, 0, QString::fromUtf8(text), nullptr);
}

class StringListTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test: reading records and looking up the copy factory
    // both depend on the kinds being registered.
    static void SetUpTestSuite()
    {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
    }

    // A list of the three items a, b, c (data 1, 2, 3), the last one selected.
    static void FillThree(TDGStringList& list)
    {
        list.AppendItem(QStringLiteral("a"), 1);
        list.AppendItem(QStringLiteral("b"), 2);
        list.AppendItem(QStringLiteral("c"), 3);
    }

    TDGScene scene;
};

TEST_F(StringListTest, ExpressionSplitsIntoTokensWithTheirKinds)
{
    struct Case {
        const char* expression;
        const char* items;
    };
    // The data tells the token's kind: 0 for brackets and the equals sign, 1 for operators, 2 for
    // whole numbers, 3 for a fraction such as 1/2, and 4 for the rest. Between such signs digits
    // gather into one number, listed before the other characters, so "x2" gives 2 then x, and
    // "3.5" gives 35 then the point. Spaces are dropped.
    const Case cases[] = {
        {"2x+10", "2|2 x|4 +|1 10|2"},
        {"x2=y", "2|2 x|4 =|0 y|4"},
        {"3.5", "35|2 .|4"},
        {"(1/2+x)=3", "(|0 1/2|3 +|1 x|4 )|0 =|0 3|2"},
        {"2+ab", "2|2 +|1 ab|4"},
        {"4 * 3 : 2 - 1", "4|2 *|1 3|2 :|1 2|2 -|1 1|2"},
        {"", ""},
        {"((", "(|0 (|0"},
    };
    for (const Case& c : cases) {
        TDGStringList list;
        // Filled beforehand to show that an expression replaces the old items, even when it is
        // empty.
        FillThree(list);
        SetText(list, pcExpression, c.expression);
        EXPECT_EQ(Items(list), c.items) << c.expression;
        // The last token ends up selected; for the empty expression the count is 0 and the index
        // therefore -1.
        EXPECT_EQ(list.SelIndex(), list.ItemCount() - 1) << c.expression;
    }
}

TEST_F(StringListTest, DataTextSplitsAtTheSeparatorAndKeepsTheSelection)
{
    struct Case {
        const char* separator;
        const char* text;
        const char* items;
    };
    // With an empty separator the text splits at line breaks, \r\n and \n alike. A break at the
    // very end adds no item, but a blank line in the middle becomes an empty one. A separator may
    // be longer than one character. New items get data 0.
    const Case cases[] = {
        {"|", "red|green|blue", "red|0 green|0 blue|0"},
        {"", "red\r\ngreen\nblue\r\n", "red|0 green|0 blue|0"},
        {"", "one\r\n\r\ntwo", "one|0 |0 two|0"},
        {"--", "x--y", "x|0 y|0"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        TDGStringList list;
        FillThree(list);
        // Moves the selection off the last item, so that the index 1 found later is the one set
        // here. It survives even the empty text, where no item 1 exists.
        list.SetValue(pcItemIndex, 1, {}, nullptr);
        SetText(list, pcSepChar, c.separator);
        SetText(list, pcDataText, c.text);
        EXPECT_EQ(Items(list), c.items) << c.text;
        EXPECT_EQ(NumberOf(list, pcItemIndex), 1) << c.text;
    }
    // Reading DataText and setting it back with no separator gives the same items.
    TDGStringList list;
    // The data 1, 2, 3 does not travel with the text, so the second list holds the same texts with
    // data 0.
    FillThree(list);
    const QString text = TextOf(list, pcDataText);
    TDGStringList again;
    again.SetValue(pcDataText, 0, text, nullptr);
    EXPECT_EQ(Items(again), "a|0 b|0 c|0");
    EXPECT_EQ(NumberOf(again, pcCount), 3);
}

TEST_F(StringListTest, ListOperationsKeepIndexesInRange)
{
    struct Case {
        const char* name;
        void (*apply)(TDGStringList&);
        const char* items;
        int selected;
    };
    // An insert position is clamped to the list, -3 to 0 and 99 to 3, and the new item becomes
    // selected. Deleting an item clears the selection even though the selected one, c, remains. A
    // delete outside 0 to 2 changes neither the items nor the selection.
    const Case cases[] = {
        {"add selects the new item", [](TDGStringList& l) { l.AppendItem(QStringLiteral("d"), 4); },
         "a|1 b|2 c|3 d|4", 3},
        {"insert before the first", [](TDGStringList& l) { EXPECT_EQ(l.InsertItem(QStringLiteral("i"), 9, -3), 0); },
         "i|9 a|1 b|2 c|3", 0},
        {"insert inside", [](TDGStringList& l) { EXPECT_EQ(l.InsertItem(QStringLiteral("i"), 9, 2), 2); },
         "a|1 b|2 i|9 c|3", 2},
        {"insert past the end", [](TDGStringList& l) { EXPECT_EQ(l.InsertItem(QStringLiteral("i"), 9, 99), 3); },
         "a|1 b|2 c|3 i|9", 3},
        {"delete", [](TDGStringList& l) { l.DeleteItem(1); }, "a|1 c|3", -1},
        {"delete below", [](TDGStringList& l) { l.DeleteItem(-1); }, "a|1 b|2 c|3", 2},
        {"delete past", [](TDGStringList& l) { l.DeleteItem(3); }, "a|1 b|2 c|3", 2},
        {"clear", [](TDGStringList& l) { l.Clear(); }, "", -1},
    };
    for (const Case& c : cases) {
        TDGStringList list;
        FillThree(list);
        c.apply(list);
        EXPECT_EQ(Items(list), c.items) << c.name;
        EXPECT_EQ(list.SelIndex(), c.selected) << c.name;
    }
}

TEST_F(StringListTest, SelectedTextReadsAndWritesOnlyInsideTheItems)
{
    struct Case {
        double index;
        int stored;
        const char* read;
        const char* items;
    };
    // The index is rounded, 1.6 to 2, but not held to the item count: 10 and -1 are stored as
    // given, and 1e12 stops at the largest int. Outside the items the text reads empty and writing
    // it is ignored.
    const Case cases[] = {
        {1, 1, "b", "a|1 new|2 c|3"},
        {1.6, 2, "c", "a|1 b|2 new|3"},
        {10, 10, "", "a|1 b|2 c|3"},
        {-1, -1, "", "a|1 b|2 c|3"},
        {1e12, 2147483647, "", "a|1 b|2 c|3"},
    };
    for (const Case& c : cases) {
        TDGStringList list;
        FillThree(list);
        list.SetValue(pcItemIndex, c.index, {}, nullptr);
        EXPECT_EQ(NumberOf(list, pcItemIndex), c.stored) << c.index;
        EXPECT_EQ(TextOf(list, pcText), QString::fromUtf8(c.read)) << c.index;
        // Written after the read check, since it changes the selected item. Only the text is
        // replaced; the item keeps its data, as in "new|2".
        SetText(list, pcText, "new");
        EXPECT_EQ(Items(list), c.items) << c.index;
    }
}

TEST_F(StringListTest, SceneListCommandsAndItemFunctionsReachTheItems)
{
    TDGStringList list;
    // The list is passed by pointer and was never added to the scene, so these calls work on a
    // free-standing object.
    scene.executeAddItem(&list, QStringLiteral("w"), 4);
    scene.executeAddItem(&list, QStringLiteral("v"), -7);
    EXPECT_EQ(scene.GetItemText(&list, 1), QStringLiteral("v"));
    EXPECT_EQ(scene.GetItemData(&list, 1), -7);
    // Index 2 is one past the end and -1 lies before the start: reading there gives an empty text
    // or 0.
    EXPECT_EQ(scene.GetItemText(&list, 2), QString());
    EXPECT_EQ(scene.GetItemData(&list, -1), 0);
    scene.executeDeleteItem(&list, 0);
    EXPECT_EQ(Items(list), "v|-7");
    scene.executeClear(&list);
    EXPECT_EQ(list.ItemCount(), 0);
}

TEST_F(StringListTest, HandLaidRecordReadsAndWritesTheSeparator)
{
    // Carries just a name and a separator, so the other values checked below are what reading
    // leaves in place without a property for them.
    const QByteArray record = KindRecord(kStringListKindCode, QByteArray("Name:L\rSepChar:;\r"));
    std::unique_ptr<TDGObjBase> object = ReadRecord(scene, record);
    auto* list = dynamic_cast<TDGStringList*>(object.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FName, QStringLiteral("L"));
    EXPECT_EQ(list->FSepChar, QStringLiteral(";"));
    EXPECT_EQ(list->FID, -1);
    EXPECT_EQ(list->FStyle, kStringListKindCode);
    EXPECT_EQ(list->ItemCount(), 0);
    // The separator must be the last property in the text.
    EXPECT_TRUE(list->GetPropsText().endsWith(QStringLiteral("SepChar:;\r")));

    // The written record carries the separator and no items.
    list->AppendItem(QStringLiteral("kept out"), 1);
    QByteArray written;
    ASSERT_TRUE(list->Write(written));
    std::unique_ptr<TDGObjBase> second = ReadRecord(scene, written);
    auto* again = dynamic_cast<TDGStringList*>(second.get());
    ASSERT_NE(again, nullptr);
    // Equal property texts show that the separator survived the round trip, and the count below
    // shows that the item added before writing did not.
    EXPECT_EQ(again->GetPropsText(), list->GetPropsText());
    EXPECT_EQ(again->ItemCount(), 0);

    test::ExpectTruncationsRefused(scene, record);
}

TEST_F(StringListTest, GarbledRecordsNeverCrash)
{
    const QByteArray record = KindRecord(kStringListKindCode, QByteArray("Name:L\rSepChar:|\r"));
    // A fixed seed makes the damage the same on each run, so a failing round can be repeated.
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = record;
        // Up to three bytes change per round, since a position can be drawn twice or a byte
        // replaced by itself. The length stays the same, and either outcome of the read is
        // accepted.
        for (int n = 0; n < 3; ++n)
            bytes[int(random() % unsigned(bytes.size()))] = char(random() & 0xFF);
        (void)ReadRecord(scene, bytes);
    }
}

TEST_F(StringListTest, CopyKeepsTheSeparatorButNoItems)
{
    TDGStringList list;
    FillThree(list);
    list.FSepChar = QStringLiteral("|");
    // Set so that the inactive copy checked below means something.
    list.FActive = true;
    const KindInfo* info = Kinds().find(kStringListKindCode);
    ASSERT_NE(info, nullptr);
    // Goes through the registered factory rather than CopyFrom, so the registration of this kind
    // is tested along with the copy.
    std::unique_ptr<TDGObjBase> copy = info->copyFactory(list);
    auto* copied = dynamic_cast<TDGStringList*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ItemCount(), 0);
    EXPECT_EQ(copied->SelIndex(), -1);
    EXPECT_EQ(copied->FSepChar, QStringLiteral("|"));
    EXPECT_FALSE(copied->FActive);
    EXPECT_EQ(copied->FStyle, kStringListKindCode);
}

TEST_F(StringListTest, PropertyListAddsTheKindsCodesInOrder)
{
    TDGStringList list;
    base::TDataStringList mine;
    base::TDataStringList base;
    list.GetPropsToList(mine);
    // The qualified call skips the override and gives the inherited names alone. Their count is
    // the place where this kind's own names must start in the full list.
    list.TDGObjBase::GetPropsToList(base);
    const int codes[] = {pcItemIndex, pcText, pcDataText, pcExpression, pcSepChar, pcCount};
    // Fatal on a mismatch, because the loop below reads six entries past the inherited ones by
    // index.
    ASSERT_EQ(mine.Count(), base.Count() + 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mine.GetItems(base.Count() + i), PropertyName(codes[i])) << i;
}

} // namespace
} // namespace lumora::scene
