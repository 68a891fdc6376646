// The general list with 10,000 items laid out in two visible columns (600 x 450, columns
// 292 wide with a gap of 8, ten 44-unit rows a column), beside a QListView over a
// QStringListModel set up the same way, in the list's font (top-to-bottom flow with
// wrapping, so that its items also stand in columns that scroll sideways; no uniform sizes).
// Two cases each: laying all items out (the view without a grid, so that it measures each
// item as the list does), and scrolling one page (two columns of ten items) further and
// painting it (the view with cells of the list's size). Neither side keeps a picture of a
// page it has not painted yet, so each page's items are drawn once on both sides.
#include "controls/list_model.h"

#include "peer_font.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

namespace {

using namespace lumora;
using namespace lumora::controls;

constexpr int kItems = 10000;
constexpr int kW = 600, kH = 450, kColumn = 292, kGap = 8, kRow = 44;
// Pages scrolled before going back to the first (the list's caches are then dropped, as a
// new layout does, outside the timing).
constexpr int kPages = 40;

QStringList Words()
{
    QStringList words;
    words.reserve(kItems);
    for (int i = 0; i < kItems; ++i) words << QStringLiteral("word %1 - nghĩa %2").arg(i).arg(i % 97);
    return words;
}

// `plain`: rows of text only, as the view's items are (no number column, no separator
// lines, no column lines).
std::unique_ptr<TQRTListModel> MakeList(bool plain)
{
    auto m = std::make_unique<TQRTListModel>(QRectF(0, 0, kW, kH));
    m->SetEnableUpdate(false);
    if (plain) {
        m->SetShowNumber(false);
        m->SetShowLines(false);
        m->SetColumnLines(false);
        m->SetIndent(4);
    }
    for (const QString& w : Words()) m->AddItem(w, true);
    m->SetColumnWidth(kColumn);
    m->SetColumnSpacing(kGap);
    m->SetEnableUpdate(true);
    return m;
}

// The face and size the list draws its items in, so that the view measures and draws the
// same text in the same font.
QFont ListFont() { return lumora::bench::PeerFont(TQRTListModel(QRectF(0, 0, kW, kH)).Font()); }

struct Peer {
    QStringListModel model{Words()};
    QListView view;
    // `paged`: cells of the list's size (292 + 8 by 44), so that a page shows the same 20
    // items in two columns; otherwise no grid, so that the layout measures every item.
    explicit Peer(bool paged)
    {
        view.setFont(ListFont());
        view.setModel(&model);
        view.setFlow(QListView::TopToBottom);
        view.setWrapping(true);
        view.setResizeMode(QListView::Fixed);
        view.setUniformItemSizes(false);
        view.setSpacing(0);
        if (paged) view.setGridSize(QSize(kColumn + kGap, kRow));
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(kW, kH);
        view.doItemsLayout();
    }
};

void BM_ListLayout(benchmark::State& state)
{
    auto m = MakeList(false);
    for (auto _ : state) m->UpdateControl();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ListLayout)->Unit(benchmark::kMillisecond);

void BM_ListViewLayoutPeer(benchmark::State& state)
{
    Peer p(false);
    for (auto _ : state) p.view.doItemsLayout();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ListViewLayoutPeer)->Unit(benchmark::kMillisecond);

void BM_ListPagePaint(benchmark::State& state)
{
    auto m = MakeList(state.range(0) != 0);
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    int page = 0;
    for (auto _ : state) {
        if (++page > kPages) {
            state.PauseTiming();
            page = 1;
            m->ClearCaches();
            state.ResumeTiming();
        }
        m->SetOrgX(float(page * kW));
        target.fill(Qt::white);
        QPainter p(&target);
        m->PaintContent(p, QPointF(0, 0), 1, 1);
    }
}
// Argument 1: text rows only (the view's work); 0: with the number column and the lines.
BENCHMARK(BM_ListPagePaint)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ListViewPagePaintPeer(benchmark::State& state)
{
    Peer p(true);
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = p.view.horizontalScrollBar();
    int page = 0;
    for (auto _ : state) {
        if (++page > kPages) page = 1;
        bar->setValue(page * kW);
        target.fill(Qt::white);
        p.view.viewport()->render(&target);
    }
}
BENCHMARK(BM_ListViewPagePaintPeer)->Unit(benchmark::kMicrosecond);

} // namespace
