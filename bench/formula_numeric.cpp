// A parsed numeric formula over three number fields, evaluated record after record, beside
// muparser evaluating the same expression over the same values.

#include "database/formula.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <vector>

using namespace lumora::database;

namespace {

constexpr int kRecords = 100000;

// Three equally long columns, one entry per record. All numbers come from one fixed seed, so every
// run measures the same data.
struct Values {
    std::vector<double> a, b, c;
    Values()
    {
        std::uint32_t s = 7;
        // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. The
        // shift drops the low bits, which repeat with a short period, and the remainder and
        // division leave a value from 0 to 9999/7, mostly with a fraction. From s = 7 the step
        // gives 3429651764, the shift 13397077, the remainder 7077, and so the first number is
        // 1011.0.
        auto next = [&] { s = s * 1103515245u + 12345u; return double((s >> 8) % 10000) / 7.0; };
        for (int i = 0; i < kRecords; ++i) {
            // The three columns draw in turn from one sequence, so changing the order of these
            // calls changes the data of all of them.
            a.push_back(next());
            b.push_back(next());
            c.push_back(next());
        }
    }
};
const Values& values()
{
    // Built on the first call and shared from then on, so both evaluators read the very same
    // numbers.
    static const Values v;
    return v;
}

// Three number fields A, B, C over the values above.
class NumberTable : public IFormulaTable {
public:
    int ResolveField(const QString& ref, IFormulaTable*&) override
    {
        // The numbers returned here are the ones column() takes; -1 stands for a name that is none
        // of the three fields.
        if (ref.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) return 0;
        if (ref.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) return 1;
        if (ref.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) return 2;
        return -1;
    }
    void FieldValue(int index, std::uint8_t& type, double& value, QString&) override
    {
        type = fvNumber;
        // Record numbers start at 1 and vector indexes at 0, so record 1 reads element 0. The
        // position must be from 1 to kRecords, as nothing here checks it.
        value = column(index)[m_pos - 1];
    }
    bool ReadNumbers(const int* indexes, int count, double* out) override
    {
        // Fills out in the order of indexes, all from the current record; out must have room for
        // count numbers.
        for (int i = 0; i < count; ++i) out[i] = column(indexes[i])[m_pos - 1];
        return true;
    }
    std::uint32_t Reccount() override { return kRecords; }
    std::uint32_t RecNo() override { return m_pos; }
    void Go(std::uint32_t p) override { m_pos = p; }

private:
    const std::vector<double>& column(int index) const
    {
        // Any index other than 0 and 1 selects c, so the -1 of ResolveField must not get here.
        return index == 0 ? m_values.a : index == 1 ? m_values.b : m_values.c;
    }

    // A reference to the shared data, so making a table copies no column.
    const Values& m_values = values();
    std::uint32_t m_pos = 1;
};

// One string for both parsers. With A = 14, B = 7 and C = 8 it gives (98 - 8) / 2 + 21 = 66.
const char* const kExpression = "((A*B)-C)/2+B*3";

void BM_FormulaNumeric(benchmark::State& state)
{
    NumberTable table;
    // Parsed before the loop, so the timing covers evaluation and not parsing.
    auto f = ParseFormula(&table, QString::fromLatin1(kExpression));
    for (auto _ : state) {
        double sum = 0;
        for (std::uint32_t r = 1; r <= kRecords; ++r) {
            // Moves the table before the evaluation, since field reads take their row from this
            // position.
            table.Go(r);
            double v = 0;
            f->GetNumber(v);
            sum += v;
        }
        // Makes the sum count as used, so that the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(sum);
    }
    // Counts records rather than passes: 10 iterations report 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FormulaNumeric)->Unit(benchmark::kMillisecond);

void BM_MuparserNumeric(benchmark::State& state)
{
    const Values& v = values();
    double a = 0, b = 0, c = 0;
    mu::Parser p;
    // The parser keeps the address, not the value, so a, b and c must outlive it and an assignment
    // to them is seen by the next Eval.
    p.DefineVar("A", &a);
    p.DefineVar("B", &b);
    p.DefineVar("C", &c);
    p.SetExpr(kExpression);
    for (auto _ : state) {
        double sum = 0;
        for (int r = 0; r < kRecords; ++r) {
            a = v.a[size_t(r)];
            b = v.b[size_t(r)];
            c = v.c[size_t(r)];
            // The first Eval turns the expression into bytecode, which later calls run again with
            // the current a, b and c.
            sum += p.Eval();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MuparserNumeric)->Unit(benchmark::kMillisecond);

// Both must agree, or the comparison means nothing.
[[maybe_unused]] const bool kAgree = [] {
    NumberTable table;
    auto f = ParseFormula(&table, QString::fromLatin1(kExpression));
    double a = 0, b = 0, c = 0;
    mu::Parser p;
    p.DefineVar("A", &a);
    p.DefineVar("B", &b);
    p.DefineVar("C", &c);
    p.SetExpr(kExpression);
    // Compares the first 100 records only, which keeps the check short. The lambda runs as the
    // initialiser of a namespace-scope constant, not inside a timed loop.
    for (std::uint32_t r = 1; r <= 100; ++r) {
        table.Go(r);
        double v = 0;
        QString st;
        f->GetValue(v, st);
        // The same row as table.Go(r), shifted to an index from 0; without the shift the two sides
        // would compute from different records.
        a = values().a[r - 1];
        b = values().b[r - 1];
        c = values().c[r - 1];
        // The tolerance is absolute. Results can reach about 1,024,489, where neighbouring doubles
        // lie about 1.2e-10 apart, so it leaves room for only a few roundings to differ between
        // the two evaluators.
        if (std::abs(v - p.Eval()) > 1e-9) std::abort();
    }
    return true;
}();

} // namespace
