// The formula language's data-table functions: thin calls of the data table's operations.
// Each counts its arguments first (too few: 0, nothing evaluated), then evaluates them from
// the left and stops with 0 at the first that has the wrong kind: the table must be an
// object, a column a number (its 1-based position) or a text (its name), rows and indexes
// numbers. Whole numbers are rounded, halves to even; NaN and the infinities give 0.
#include "scene/objects/data_table_object.h"

#include "scene/core/value_text.h"
#include "scene/script/formula.h"

#include <algorithm>
#include <limits>

namespace lumora::scene {

namespace {

int Zero(TFormulaValue& value)
{
    value.Number = 0;
    return fkNumber;
}

int Number(TFormulaValue& value, double number)
{
    value.Number = number;
    return fkNumber;
}

TDGObjDataTable* TableArgument(const TToken& call, const TFormulaContext& context)
{
    TFormulaValue v;
    if (EvaluateArgument(call, 0, context, v) != fkObject)
        return nullptr;
    return dynamic_cast<TDGObjDataTable*>(v.Object.Get());
}

// A row, index or column position; false for a value that is not a finite number. Whole
// numbers beyond the 32-bit range are kept at its ends, which name no row.
bool WholeArgument(const TToken& call, int index, const TFormulaContext& context, int& result)
{
    TFormulaValue v;
    std::int64_t n = 0;
    if (EvaluateArgument(call, index, context, v) != fkNumber || !ScriptRound(v.Number, n))
        return false;
    result = static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

// A column by position or by name.
struct TColumnArgument {
    bool byName = false;
    int position = 0;
    QString name;
};

bool ColumnArgument(const TToken& call, int index, const TFormulaContext& context, TColumnArgument& column)
{
    TFormulaValue v;
    const int kind = EvaluateArgument(call, index, context, v);
    if (kind == fkText) {
        column.byName = true;
        column.name = std::move(v.Text);
        return true;
    }
    std::int64_t n = 0;
    if (kind != fkNumber || !ScriptRound(v.Number, n))
        return false;
    column.position = static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

int fnGetTableData(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 3)
        return Zero(value);
    TDGObjDataTable* table = TableArgument(call, context);
    TColumnArgument column;
    int row = 0;
    if (!table || !ColumnArgument(call, 1, context, column) || !WholeArgument(call, 2, context, row))
        return Zero(value);
    const int kind = column.byName ? table->GetData(column.name, row, value.Number, value.Text)
                                   : table->GetData(column.position, row, value.Number, value.Text);
    return kind == kValueNumber ? fkNumber : kind == kValueText ? fkText : fkNone;
}

int fnSetTableData(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 4)
        return Zero(value);
    TDGObjDataTable* table = TableArgument(call, context);
    TColumnArgument column;
    int row = 0;
    if (!table || !ColumnArgument(call, 1, context, column) || !WholeArgument(call, 2, context, row))
        return Zero(value);
    TFormulaValue v;
    const int kind = EvaluateArgument(call, 3, context, v);
    const QString text = kind == fkText ? v.Text : QString();
    const double number = kind == fkNumber ? v.Number : 0;
    return Number(value, column.byName ? table->SetData(column.name, row, text, number)
                                       : table->SetData(column.position, row, text, number));
}

int fnNewRow(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 1)
        return Zero(value);
    TDGObjDataTable* table = TableArgument(call, context);
    return table ? Number(value, table->AddNewRow()) : Zero(value);
}

// The index-taking row functions: TABLEDATAINSERTROW and TABLEDATADELETEROW.
template <int (TDGObjDataTable::*Operation)(int)>
int fnRowAt(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 2)
        return Zero(value);
    TDGObjDataTable* table = TableArgument(call, context);
    int index = 0;
    if (!WholeArgument(call, 1, context, index) || !table)
        return Zero(value);
    return Number(value, (table->*Operation)(index));
}

int fnClear(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 1)
        return Zero(value);
    if (TDGObjDataTable* table = TableArgument(call, context))
        table->ClearData();
    return Zero(value);
}

int fnIndexOf(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    if (ArgumentCount(call) < 3)
        return Zero(value);
    TDGObjDataTable* table = TableArgument(call, context);
    TColumnArgument column;
    if (!ColumnArgument(call, 1, context, column) || !table)
        return Zero(value);
    TFormulaValue v;
    const int kind = EvaluateArgument(call, 2, context, v);
    // A number is compared in the form a number cell is written in: 7 finds "7.00".
    const QString text = kind == fkNumber ? DGFloatToStr(v.Number) : kind == fkText ? v.Text : QString();
    return Number(value, column.byName ? table->IndexOf(column.name, text) : table->IndexOf(column.position - 1, text));
}

} // namespace

void RegisterDataTableFunctions()
{
    const struct {
        const char16_t* name;
        TFormulaFunction fn;
    } functions[] = {
        {u"GETTABLEDATA", fnGetTableData},
        {u"SETTABLEDATA", fnSetTableData},
        {u"TABLEDATANEWROW", fnNewRow},
        {u"TABLEDATAINSERTROW", fnRowAt<&TDGObjDataTable::InsertNewRowAt>},
        {u"TABLEDATADELETEROW", fnRowAt<&TDGObjDataTable::DeleteRow>},
        {u"TABLEDATACLEAR", fnClear},
        {u"INDEXOF", fnIndexOf},
    };
    for (const auto& f : functions)
        RegisterFormulaFunction(f.name, f.fn);
}

} // namespace lumora::scene
