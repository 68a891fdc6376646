// One cell of a 1000 x 5 data table (a number column and four text columns) read through the
// prepared formula GETTABLEDATA(T,3,$r), the row walking through the table, beside a QHash
// keyed by (row, column) holding the same cell texts.

#include "scene/core/scene.h"
#include "scene/core/variable_list.h"
#include "scene/objects/data_table_object.h"
#include "scene/script/formula.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <memory>

namespace {

using namespace lumora::scene;

constexpr int kRows = 1000;
constexpr int kColumns = 5;

QString CellText(int row, int column) { return QStringLiteral("cell %1 of row %2").arg(column).arg(row); }

void BM_GetTableData(benchmark::State& state)
{
    RegisterDataTableFunctions();
    TDGScene scene;
    auto owned = std::make_unique<TDGObjDataTable>();
    TDGObjDataTable& table = *owned;
    table.FName = QStringLiteral("T");
    table.SetTable(u"\\1=0:N\\2=1:A\\3=1:B\\4=1:C\\5=1:D");
    for (int r = 1; r <= kRows; ++r) {
        table.AddNewRow();
        table.SetData(1, r, {}, r);
        for (int c = 2; c <= kColumns; ++c)
            table.SetData(c, r, CellText(r, c), 0);
    }
    scene.AddObject(std::move(owned));
    auto formula = TFormula::Parse(u"GETTABLEDATA(T,3,$r)");
    formula->Prepare(scene);
    TVariableList vars;
    TVariableItem* row = vars.AddVar(QStringLiteral("$r"), vkNumber, QString(), 0, 0);
    const TFormulaContext context{&scene, nullptr, &vars, nullptr};
    int r = 0;
    for (auto _ : state) {
        r = r % kRows + 1;
        row->Value = r;
        TFormulaValue value;
        formula->GetValue(context, value);
        benchmark::DoNotOptimize(value.Text);
    }
}
BENCHMARK(BM_GetTableData);

void BM_QHashCell(benchmark::State& state)
{
    QHash<quint64, QString> cells;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 2; c <= kColumns; ++c)
            cells.insert(quint64(r) << 32 | quint64(c), CellText(r, c));
    int r = 0;
    for (auto _ : state) {
        r = r % kRows + 1;
        benchmark::DoNotOptimize(r);
        QString value = cells.value(quint64(r) << 32 | 3u);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_QHashCell);

} // namespace
