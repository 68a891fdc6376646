// Path text reading and writing beside a plain split-and-toDouble reader and QString::number
// formatting; string list sorting and searching beside std::sort / std::lower_bound with
// the same QCollator.
#include "base/core/string_list.h"
#include "base/path/vector_path.h"

#include <benchmark/benchmark.h>

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <random>

using namespace lumora::base;

namespace {

// An outline of 40 points: one move, 26 cubic curves and 13 lines, closed.
QString outlineText()
{
    TPathDataEx p;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(0, 500);
    std::vector<TPathPoint> pts;
    pts.push_back({TPathPointKind::MoveTo, {d(rng), d(rng)}});
    for (int i = 0; i < 39; ++i) {
        if (i % 3 == 2) {
            pts.push_back({TPathPointKind::LineTo, {d(rng), d(rng)}});
        } else {
            for (int k = 0; k < 3; ++k)
                pts.push_back({TPathPointKind::CurveTo, {d(rng), d(rng)}});
        }
    }
    pts.push_back({TPathPointKind::Close, pts.front().Point});
    p.PathFrom(pts);
    return p.Data();
}

void BM_PathTextRead(benchmark::State& state)
{
    const QString text = outlineText();
    for (auto _ : state) {
        TPathDataEx p;
        benchmark::DoNotOptimize(p.SetData(text));
    }
}
BENCHMARK(BM_PathTextRead);

// Peer: split at blanks and commas and convert every number with QStringView::toDouble.
void BM_PeerSplitToDouble(benchmark::State& state)
{
    const QString text = outlineText();
    for (auto _ : state) {
        std::vector<float> values;
        for (QStringView group : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
            if (group.front().isLetter())
                group = group.mid(1);
            for (QStringView v : group.split(u','))
                if (!v.isEmpty())
                    values.push_back(float(v.toDouble()));
        }
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_PeerSplitToDouble);

void BM_PathTextWrite(benchmark::State& state)
{
    TPathDataEx p;
    p.SetData(outlineText());
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Data());
}
BENCHMARK(BM_PathTextWrite);

// Peer: the same numbers through QString::number(v, 'g', 15) and concatenation.
void BM_PeerNumberFormat(benchmark::State& state)
{
    TPathDataEx p;
    p.SetData(outlineText());
    for (auto _ : state) {
        QString out;
        for (const TPathPointEx& pt : p.points()) {
            for (TPointF q : {pt.CtrPoint1, pt.CtrPoint2, pt.Point}) {
                out += QString::number(double(q.X), 'g', 15);
                out += u',';
                out += QString::number(double(q.Y), 'g', 15);
                out += u' ';
            }
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PeerNumberFormat);

QStringList words(int n)
{
    std::mt19937 rng(11);
    const QString letters = QStringLiteral("abcdeghiklmnopqrstuvxyăâđêôơưáàảãạ");
    QStringList out;
    for (int i = 0; i < n; ++i) {
        QString w;
        for (int k = 3 + int(rng() % 7); k > 0; --k)
            w += letters[int(rng() % letters.size())];
        if (rng() % 4 == 0)
            w[0] = w[0].toUpper();
        out << w;
    }
    return out;
}

void BM_StringListSort(benchmark::State& state)
{
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    const QStringList in = words(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TDataStringList l;
        for (const QString& w : in)
            l.Add(w);
        state.ResumeTiming();
        l.Sort();
    }
}
BENCHMARK(BM_StringListSort)->Arg(20000);

void BM_PeerStdSortCollator(benchmark::State& state)
{
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    const QStringList in = words(int(state.range(0)));
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        state.PauseTiming();
        QStringList l = in;
        state.ResumeTiming();
        std::sort(l.begin(), l.end(), [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    }
}
BENCHMARK(BM_PeerStdSortCollator)->Arg(20000);

void BM_StringListFind(benchmark::State& state)
{
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    const QStringList in = words(20000);
    TDataStringList l;
    for (const QString& w : in)
        l.Add(w);
    l.Sort();
    int i = 0;
    for (auto _ : state) {
        int index = 0;
        benchmark::DoNotOptimize(l.Find(in[i++ % in.size()], index));
    }
}
BENCHMARK(BM_StringListFind);

void BM_PeerLowerBoundCollator(benchmark::State& state)
{
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    const QStringList in = words(20000);
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList sorted = in;
    std::sort(sorted.begin(), sorted.end(), [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    int i = 0;
    for (auto _ : state) {
        const QString& s = in[i++ % in.size()];
        auto it = std::lower_bound(sorted.begin(), sorted.end(), s,
                                   [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_PeerLowerBoundCollator);

} // namespace
