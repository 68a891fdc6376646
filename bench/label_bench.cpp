// A frame of labels whose texts change every frame, as score, timer and question-number
// labels do: each label takes its new text (which renders its text image again) and the
// frame places every image on a 640 x 400 surface. 10 and 100 labels of 120 x 30 with a
// wrapped, centred, 14-point bold text; in the synthetic bitmap font of the font tests and in
// DejaVu Sans (rendered at twice the size and reduced, as the label does for platform fonts).
// The peer lays out the same texts with QTextLayout in the same width, draws each into a new
// transparent QImage of the label's size with QPainter at 1x, and places it on the frame.

#include "base/draw/dib_context.h"
#include "base/font/dib_font.h"
#include "font/font_fixtures.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene.h"
#include "scene/objects/label_object.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kWidth = 120;
constexpr int kHeight = 30;

QString TextOf(int label, int frame)
{
    return QStringLiteral("Câu %1: %2 điểm").arg(label + 1).arg(frame % 1000);
}

// The bitmap-font object of the scene: the synthetic font, loaded once.
class TBenchFontObject : public TDGObjBase, public TFontSourceKind {
public:
    TBenchFontObject()
    {
        FStyle = 40;
        FName = QStringLiteral("Font");
        FFont.LoadFromBuffer(fonttest::SyntheticFont().file());
    }
    TFontSourceKind* AsFontSource() override { return this; }
    bool IsFontObject() const override { return true; }
    base::TDibFont* Font() override { return &FFont; }

private:
    base::TDibFont FFont;
};

struct TOurs {
    TDGScene scene;
    std::vector<std::unique_ptr<TDGObjLabel>> labels;
    base::TDGDibContext context{640, 400};
    int frame = 0;

    TOurs(int count, bool bitmapFont)
    {
        scene.AddObject(std::make_unique<TBenchFontObject>());
        for (int i = 0; i < count; ++i) {
            auto label = std::make_unique<TDGObjLabel>();
            label->SetParentScene(&scene);
            label->FFontName = bitmapFont ? QStringLiteral("Font") : QStringLiteral("DejaVu Sans");
            label->FUseDibFont = bitmapFont;
            label->FFontColor = label->FCurrentColor = 0x00204080;
            label->Fx = float((i % 5) * 125);
            label->Fy = float((i / 5) % 13 * 30);
            label->SetSize(kWidth, kHeight);
            label->FTextID = TextOf(i, 0);
            label->BeforePlay();
            labels.push_back(std::move(label));
        }
    }
    void Frame()
    {
        ++frame;
        for (std::size_t i = 0; i < labels.size(); ++i)
            labels[i]->SetTextID(TextOf(int(i), frame));
        context.BeginScene();
        context.Clear();
        for (const auto& label : labels)
            label->Draw(context);
        context.EndScene();
    }
};

struct TPeer {
    QFont font{QStringLiteral("DejaVu Sans")};
    QImage surface{640, 400, QImage::Format_ARGB32_Premultiplied};
    int count;
    int frame = 0;

    explicit TPeer(int n) : count(n)
    {
        font.setPixelSize(14 * 96 / 72);
        font.setBold(true);
    }
    void Frame()
    {
        ++frame;
        surface.fill(Qt::transparent);
        QPainter framePainter(&surface);
        for (int i = 0; i < count; ++i) {
            QTextLayout layout(TextOf(i, frame), font);
            QTextOption option(Qt::AlignHCenter);
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal y = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(kWidth - 2);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout.endLayout();
            QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setPen(QColor(0x80, 0x40, 0x20));
            layout.draw(&painter, QPointF(1, 1));
            painter.end();
            framePainter.drawImage(QPointF((i % 5) * 125, (i / 5) % 13 * 30), image);
        }
    }
};

void BM_LabelsBitmapFont(benchmark::State& state)
{
    TOurs ours(int(state.range(0)), true);
    for (auto _ : state)
        ours.Frame();
}
BENCHMARK(BM_LabelsBitmapFont)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LabelsPlatformFont(benchmark::State& state)
{
    TOurs ours(int(state.range(0)), false);
    for (auto _ : state)
        ours.Frame();
}
BENCHMARK(BM_LabelsPlatformFont)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_QTextLayoutLabels(benchmark::State& state)
{
    TPeer peer(int(state.range(0)));
    for (auto _ : state)
        peer.Frame();
}
BENCHMARK(BM_QTextLayoutLabels)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
