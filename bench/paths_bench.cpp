// Path text reading and writing beside the standard library's number conversions
// (std::from_chars, std::to_chars) over the same text; string list sorting and searching beside the same QCollator
// (std::sort over its sort keys, std::lower_bound with its comparison).
#include "base/core/string_list.h"
#include "base/path/vector_path.h"

#include <benchmark/benchmark.h>

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <random>
#include <string>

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

// Peer: the standard library's reader over the same text: one Latin-1 copy of it, then
// every number read with std::from_chars, blanks, commas and letters passed over.
void BM_PeerSplitToDouble(benchmark::State& state)
{
    const QString text = outlineText();
    std::vector<float> values;
    for (auto _ : state) {
        values.clear();
        const QByteArray latin = text.toLatin1();
        const char* p = latin.constData();
        const char* const end = p + latin.size();
        while (p < end) {
            float v = 0;
            const auto r = std::from_chars(p, end, v);
            if (r.ec == std::errc()) {
                values.push_back(v);
                p = r.ptr;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
    if (values.size() != 184)
        state.SkipWithError("the peer did not read the 92 points");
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

// Peer: the same text (the same letters and points: one point a move or line, three a
// curve, none a close), every number through std::to_chars (15 significant digits) into one
// buffer, made a QString once.
void BM_PeerNumberFormat(benchmark::State& state)
{
    TPathDataEx p;
    p.SetData(outlineText());
    std::string out;
    for (auto _ : state) {
        out.clear();
        const auto number = [&out](double v) {
            char buf[32];
            out.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr);
        };
        const auto point = [&](TPointF q) {
            number(q.X);
            out += ',';
            number(q.Y);
        };
        for (const TPathPointEx& pt : p.points()) {
            switch (pt.Kind) {
            case TPathPointKind::MoveTo:
                out += 'M';
                point(pt.Point);
                break;
            case TPathPointKind::LineTo:
                out += 'L';
                point(pt.Point);
                break;
            case TPathPointKind::CurveTo:
                out += 'C';
                point(pt.CtrPoint1);
                out += ' ';
                point(pt.CtrPoint2);
                out += ' ';
                point(pt.Point);
                break;
            case TPathPointKind::Close:
                out += 'Z';
                break;
            }
            out += ' ';
        }
        QString text = QString::fromLatin1(out.data(), qsizetype(out.size()));
        benchmark::DoNotOptimize(text);
    }
    if (QString::fromLatin1(out.data(), qsizetype(out.size())) != p.Data())
        state.SkipWithError("the peer wrote another text");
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
        // The collator's fast form for sorting many strings: a sort key made once per string,
        // the keys compared as bytes, the strings put in the keys' order.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(std::size_t(l.size()));
        for (const QString& w : l)
            keys.push_back(c.sortKey(w));
        std::vector<int> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; });
        QStringList sorted;
        sorted.reserve(l.size());
        for (int i : order)
            sorted.append(std::move(l[i]));
        benchmark::DoNotOptimize(sorted.constData());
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
