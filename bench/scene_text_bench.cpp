// A script's line of text measured and turned into an image, as scripts that build pictures
// of texts every frame do: DATextWidth of a 40-character line and CreateDibFromText of it
// through a label with a system font, beside QFontMetricsF::horizontalAdvance of the line and
// of the padded line, and QPainter::drawText of the padded line into a new transparent QImage
// of that size, with its alpha plane (the scene's image keeps one for hit tests by pixel).
// Both sides run warm with the same caching: the scene keeps its canvas (with
// its font and the widths it measured), the peer keeps its font, its metrics and a width
// cache; both make a new image and a new painter every time. The program checks before
// timing that both sides make images of the same size.

#include "base/canvas/dib_canvas.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace lumora;
using namespace lumora::scene;

const QString kLine = QStringLiteral("Hello, how are you today? I'm fine, too");
constexpr base::TColor kColor = 0x804020;

TTextFontSettings BenchFont() { return {QStringLiteral("DejaVu Sans"), 14, false, false, false, 0}; }

class TBenchLabel : public TDGObjBase, public TFontSourceKind {
public:
    TBenchLabel() { FStyle = 30; }
    TFontSourceKind* AsFontSource() override { return this; }
    bool IsFontObject() const override { return false; }
    base::TDibFont* Font() override { return nullptr; }
    TTextFontSettings SystemFont() const override { return BenchFont(); }
};

struct TOurs {
    TDGScene scene;
    TBenchLabel* label = nullptr;
    TOurs()
    {
        auto object = std::make_unique<TBenchLabel>();
        label = object.get();
        scene.AddObject(std::move(object));
    }
    std::unique_ptr<base::TDibObject> Run(int& width)
    {
        width = scene.DATextWidth(label, kLine);
        return scene.CreateDibFromText(label, kLine, kColor);
    }
};

struct TPeer {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    QHash<QString, qreal> widths;
    TPeer()
    {
        // The font the scene's canvas makes of the same settings.
        base::TDibCanvas canvas;
        canvas.SetScaleFactor(1);
        canvas.SetFont({BenchFont().Name, float(BenchFont().Size), 0});
        font = canvas.SystemFont();
        metrics = std::make_unique<QFontMetricsF>(font);
    }
    qreal Width(const QString& text)
    {
        const auto it = widths.constFind(text);
        if (it != widths.constEnd())
            return *it;
        return *widths.insert(text, metrics->horizontalAdvance(text));
    }
    struct TImage {
        QImage image;
        QImage alpha;
    };
    TImage Run(int& width)
    {
        width = int(std::lround(Width(kLine)));
        const QString padded = QLatin1Char(' ') + kLine + QLatin1Char(' ');
        QImage image(int(std::lround(Width(padded))), int(std::lround(metrics->height())),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x40, 0x80));
        painter.drawText(QPointF(0, metrics->ascent()), padded);
        painter.end();
        // The scene's image keeps its alpha plane for hit tests by pixel.
        QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        return {std::move(image), std::move(alpha)};
    }
};

void CheckSameSize()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    TOurs ours;
    TPeer peer;
    int a = 0, b = 0;
    const auto image = ours.Run(a);
    const QImage other = peer.Run(b).image;
    if (!image || a != b || image->Width() != other.width() || image->Height() != other.height()) {
        std::fprintf(stderr, "the two sides measure differently (%d x %d against %d x %d)\n",
                     image ? image->Width() : -1, image ? image->Height() : -1, other.width(), other.height());
        std::exit(1);
    }
}

void BM_SceneTextImage(benchmark::State& state)
{
    CheckSameSize();
    TOurs ours;
    int width = 0;
    for (auto _ : state) {
        auto image = ours.Run(width);
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_SceneTextImage)->Unit(benchmark::kMicrosecond);

void BM_QPainterTextImage(benchmark::State& state)
{
    CheckSameSize();
    TPeer peer;
    int width = 0;
    for (auto _ : state) {
        TPeer::TImage image = peer.Run(width);
        benchmark::DoNotOptimize(image.alpha.constBits());
    }
}
BENCHMARK(BM_QPainterTextImage)->Unit(benchmark::kMicrosecond);

} // namespace
