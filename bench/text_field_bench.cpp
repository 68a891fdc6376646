// A learner typing a long answer: 255 characters, one key at a time, into a wrapped text field
// of 300 x 200 in a system font. After every key the field lays its lines out again, places the
// caret and draws its text image (at twice the size, reduced). The peer does the same work per
// key with Qt: the text so far laid out by a QTextLayout at the field's width, drawn at twice
// the size into an image and reduced into the field's image. One iteration is the 255 keys.

#include "base/canvas/dib_canvas.h"
#include "scene/core/scene.h"
#include "scene/objects/text_field_object.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kWidth = 300;
constexpr int kHeight = 200;

QString Typed()
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and then ti\u1ebfng Vi\u1ec7t. ");
    return sentence.repeated(10).left(kTextFieldMaxTyped);
}

void BM_TextFieldTyping(benchmark::State& state)
{
    TDGScene scene;
    auto owned = std::make_unique<TDGObjTextfield>();
    TDGObjTextfield* field = owned.get();
    field->FFontName = QStringLiteral("DejaVu Sans");
    field->FSize = 12;
    field->FBold = false;
    scene.AddObject(std::move(owned));
    field->SetSize(kWidth, kHeight);
    field->SizeChanged();
    scene.SetFocus(field);
    field->SetFocus();
    const QString typed = Typed();
    for (auto _ : state) {
        field->SetText(QString());
        for (QChar c : typed)
            field->KeyPress(c);
        benchmark::DoNotOptimize(field->FBuffer.size());
    }
    if (field->FBuffer.size() < 100)
        state.SkipWithError("the field kept too little of the text");
    state.SetItemsProcessed(state.iterations() * typed.size());
}
BENCHMARK(BM_TextFieldTyping)->Unit(benchmark::kMillisecond);

void BM_QTextLayoutTyping(benchmark::State& state)
{
    base::TDibCanvas canvas;
    canvas.SetScaleFactor(2);
    canvas.SetFont({QStringLiteral("DejaVu Sans"), 12, 0});
    const QFont font = canvas.SystemFont();
    const QString typed = Typed();
    QImage surface(kWidth * 2, kHeight * 2, QImage::Format_ARGB32_Premultiplied);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QString text;
        for (QChar c : typed) {
            text += c;
            QTextLayout layout(text, font);
            layout.beginLayout();
            qreal y = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth((kWidth - 6) * 2);
                line.setPosition(QPointF(6, y));
                y += line.height();
            }
            layout.endLayout();
            surface.fill(Qt::white);
            {
                QPainter painter(&surface);
                layout.draw(&painter, QPointF(0, 0));
            }
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(0, 0, kWidth, kHeight), surface);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * typed.size());
}
BENCHMARK(BM_QTextLayoutTyping)->Unit(benchmark::kMillisecond);

} // namespace
