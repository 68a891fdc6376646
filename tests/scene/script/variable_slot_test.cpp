// Statements and formula tokens keep the variable they found; these cases change the lists
// between two evaluations and check that the kept variable is never read or written stale.

#include "scene/core/scene.h"
#include "scene/core/variable_list.h"
#include "scene/script/formula.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"

#include <gtest/gtest.h>

#include <new>

namespace lumora::scene {
namespace {

class VariableSlotTest : public ::testing::Test {
protected:
    TDGScene scene;
    QStringList log;

    VariableSlotTest()
    {
        scene.OnLog = [this](TDGScene&, const QString& line) { log << line; };
    }

    std::unique_ptr<TFormula> Prepared(QStringView text)
    {
        auto formula = TFormula::Parse(text);
        formula->Prepare(scene);
        return formula;
    }

    // A variable is kept from its second read on, so each value is read twice: both reads
    // must agree.
    double Number(const TFormula& formula, TVariableList& locals)
    {
        const double once = Once(formula, locals);
        const double again = Once(formula, locals);
        EXPECT_EQ(once, again);
        return again;
    }

    double Once(const TFormula& formula, TVariableList& locals)
    {
        TFormulaContext context;
        context.Scene = &scene;
        context.Vars = &locals;
        TFormulaValue value;
        formula.GetValue(context, value);
        return value.Number;
    }
};

TEST_F(VariableSlotTest, LocalDeclaredAfterTheFirstReadHidesTheGlobal)
{
    scene.GlobalVarList().AddVar("$x", vkNumber, {}, 0, 1);
    TVariableList locals;
    const auto formula = Prepared(u"$x + 0");
    EXPECT_EQ(Number(*formula, locals), 1);
    locals.AddVar("$x", vkNumber, {}, 0, 2);
    EXPECT_EQ(Number(*formula, locals), 2);
}

TEST_F(VariableSlotTest, AnotherRunsLocalListAtTheSameAddressIsReadAnew)
{
    const auto formula = Prepared(u"$x + 0");
    // The second run's list is made where the first one was.
    alignas(TVariableList) unsigned char storage[sizeof(TVariableList)];
    auto* locals = new (storage) TVariableList;
    locals->AddVar("$x", vkNumber, {}, 0, 3);
    EXPECT_EQ(Number(*formula, *locals), 3);
    locals->~TVariableList();
    locals = new (storage) TVariableList;
    locals->AddVar("$x", vkNumber, {}, 0, 7);
    EXPECT_EQ(Number(*formula, *locals), 7);
    locals->~TVariableList();
}

TEST_F(VariableSlotTest, RemovedGlobalIsNotFoundAndItsSuccessorIsRead)
{
    scene.GlobalVarList().AddVar("$g", vkNumber, {}, 0, 20);
    TVariableList locals;
    const auto formula = Prepared(u"$g + 0");
    EXPECT_EQ(Number(*formula, locals), 20);
    scene.GlobalVarList().FreeAll();
    EXPECT_EQ(Number(*formula, locals), 0);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("Variable not found: $g"))) << log[0].toStdString();
    scene.GlobalVarList().AddVar("$G", vkNumber, {}, 0, 5);
    EXPECT_EQ(Number(*formula, locals), 5);
}

TEST_F(VariableSlotTest, AssignmentWritesTheVariableThatExistsNow)
{
    scene.GlobalVarList().AddVar("$g", vkNumber, {}, 0, 1);
    auto list = CompileMacroText(u"$g := $g + 1", false);
    BindMacroList(scene, nullptr, list.get());
    const TRunLimits limits;
    TVariableList first;
    ExecuteCustom(scene, nullptr, *list, first, limits);
    ExecuteCustom(scene, nullptr, *list, first, limits);
    EXPECT_EQ(scene.GlobalVarList().GetVar(u"$g")->Value, 3);

    // The global goes; the same run's list then gets its own local from the value read (none:
    // 0), never the freed global.
    scene.GlobalVarList().FreeAll();
    ExecuteCustom(scene, nullptr, *list, first, limits);
    ASSERT_NE(first.GetVar(u"$g"), nullptr);
    EXPECT_EQ(first.GetVar(u"$g")->Value, 1);
    ExecuteCustom(scene, nullptr, *list, first, limits);
    ExecuteCustom(scene, nullptr, *list, first, limits);
    EXPECT_EQ(first.GetVar(u"$g")->Value, 3);

    scene.GlobalVarList().AddVar("$g", vkNumber, {}, 0, 10);
    TVariableList fresh;
    ExecuteCustom(scene, nullptr, *list, fresh, limits);
    EXPECT_EQ(scene.GlobalVarList().GetVar(u"$g")->Value, 11);
    EXPECT_EQ(fresh.Count(), 0);
}

TEST(VariableSlot, KeepsAVariableOnlyForTheNameItWasFoundBy)
{
    TVariableList list;
    TVariableItem* a = list.AddVar("$a", vkNumber, {}, 0, 0);
    TVariableItem* b = list.AddVar("$b", vkNumber, {}, 0, 0);
    TVariableSlot slot;
    const QString lower = QStringLiteral("$a");
    EXPECT_EQ(FindVariable(lower, &list, nullptr, nullptr, slot), a);
    EXPECT_EQ(FindVariable(lower, &list, nullptr, nullptr, slot), a);
    EXPECT_EQ(FindVariable(QStringLiteral("$A"), &list, nullptr, nullptr, slot), a);
    EXPECT_EQ(FindVariable(QStringLiteral("$b"), &list, nullptr, nullptr, slot), b);
    EXPECT_EQ(FindVariable(QStringLiteral("$c"), &list, nullptr, nullptr, slot), nullptr);
    // A variable renamed in place no longer answers to its old name.
    QString name = QStringLiteral("$b");
    EXPECT_EQ(FindVariable(name, &list, nullptr, nullptr, slot), b);
    EXPECT_EQ(FindVariable(name, &list, nullptr, nullptr, slot), b);
    b->Name[1] = u'z';
    EXPECT_EQ(FindVariable(name, &list, nullptr, nullptr, slot), nullptr);
}

} // namespace
} // namespace lumora::scene
