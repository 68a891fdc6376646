// A list box object of 500 word items (English words with their Vietnamese meanings), 320 x
// 480 in a scene, refreshed: the list laid out again (every row measured, the row caches
// dropped) and the visible rows drawn into the object's content image. Beside it a QListView
// over a QStringListModel of the same texts, in the list's font, 320 x 480 with uniform item
// sizes and cells of the list's row height (its fast set-up), laid out again and its viewport
// rendered into an image of the same size. Both show text rows only (no numbers, separating
// lines or selection), top of the list, and neither keeps a row picture across a refresh.
#include "controls/list_model.h"
#include "scene/core/scene.h"
#include "scene/interactive/interactive_kinds.h"
#include "scene/interactive/list_box_object.h"
#include "scene/objects/object_kinds.h"

#include "peer_font.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QListView>
#include <QStringListModel>

#include <memory>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kItems = 500;
constexpr int kW = 320, kH = 480, kRow = 44;

QStringList Words()
{
    static const char* const kPairs[] = {
        "apple - quả táo", "book - quyển sách", "school - trường học", "teacher - giáo viên",
        "student - học sinh", "family - gia đình", "mother - mẹ", "father - bố", "brother - anh trai",
        "sister - chị gái", "friend - bạn bè", "house - ngôi nhà", "kitchen - nhà bếp",
        "breakfast - bữa sáng", "lunch - bữa trưa", "dinner - bữa tối", "water - nước", "rice - cơm",
        "noodles - mì", "fish - cá", "chicken - gà", "market - chợ", "street - đường phố",
        "bicycle - xe đạp", "motorbike - xe máy", "bus - xe buýt", "train - tàu hỏa",
        "airport - sân bay", "hospital - bệnh viện", "doctor - bác sĩ", "weather - thời tiết",
        "rain - mưa", "sunny - nắng", "cold - lạnh", "hot - nóng", "happy - vui vẻ", "tired - mệt",
        "beautiful - đẹp", "difficult - khó", "easy - dễ", "to learn - học", "to read - đọc",
        "to write - viết", "to listen - nghe", "to speak - nói", "to go - đi", "to come - đến",
        "to eat - ăn", "to drink - uống", "to sleep - ngủ",
    };
    QStringList words;
    words.reserve(kItems);
    const int n = int(std::size(kPairs));
    for (int i = 0; i < kItems; ++i)
        words << QString::fromUtf8(kPairs[i % n]) + QStringLiteral(" (%1)").arg(i / n + 1);
    return words;
}

struct Ours {
    Ours()
    {
        RegisterSceneObjectKinds();
        RegisterSceneInteractiveKinds();
        auto made = std::make_unique<TDGObjListBox>();
        made->FWidth = kW;
        made->FHeight = kH;
        made->SizeChanged();
        list = made.get();
        list->SetParentScene(&scene);
        scene.AddObject(std::move(made));
        controls::TQRTListModel& m = *list->ListModel();
        m.SetShowNumber(false);
        m.SetShowLines(false);
        m.SetIndent(4);
        m.SetMinimumHeight(kRow);
        list->SetDataText(Words().join(QStringLiteral("\r\n")));
        Refresh();
    }
    void Refresh()
    {
        list->ListModel()->UpdateControl();
        list->RefreshContent();
    }
    TDGScene scene;
    TDGObjListBox* list = nullptr;
};

struct Peer {
    Peer()
    {
        view.setFont(lumora::bench::PeerFont(controls::TQRTListModel(QRectF(0, 0, kW, kH)).Font()));
        view.setModel(&model);
        view.setUniformItemSizes(true);
        view.setGridSize(QSize(kW, kRow));
        view.setSpacing(0);
        view.setResizeMode(QListView::Fixed);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(kW, kH);
        Refresh();
    }
    void Refresh()
    {
        view.doItemsLayout();
        image.fill(Qt::transparent);
        view.viewport()->render(&image);
    }
    QStringListModel model{Words()};
    QListView view;
    QImage image{kW, kH, QImage::Format_ARGB32_Premultiplied};
};

void BM_ListBoxRefresh(benchmark::State& state)
{
    Ours ours;
    if (ours.list->Count() != kItems || !ours.list->ContentDib()) {
        state.SkipWithError("the list box did not take its items");
        return;
    }
    for (auto _ : state) {
        ours.Refresh();
        benchmark::DoNotOptimize(ours.list->ContentDib()->Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ListBoxRefresh)->Unit(benchmark::kMicrosecond);

// The layout alone (every row measured), to split the refresh's cost.
void BM_ListBoxLayoutOnly(benchmark::State& state)
{
    Ours ours;
    for (auto _ : state)
        ours.list->ListModel()->UpdateControl();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ListBoxLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_ListViewRefreshPeer(benchmark::State& state)
{
    Peer peer;
    for (auto _ : state) {
        peer.Refresh();
        benchmark::DoNotOptimize(peer.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ListViewRefreshPeer)->Unit(benchmark::kMicrosecond);

} // namespace
