#pragma once
// What the sticker and sticker-board tests share: a paper picture of three styles made in
// the test (200 x 160 pixel frames, plain colours with a dark pin spot), a board picture,
// word lists without a dictionary (so without sounds), and a gesture recogniser on a clock
// the test moves.

#include "base/image/dib_object.h"
#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "lessons/vocabulary/voc_word.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::test {

// A sheet of equal frames of frameW x frameH pixels, each filled with its colour (and a spot
// at its point when one is given), as an image list of that many frames at 2 pixels a unit,
// as the page loads the interface pictures.
inline std::unique_ptr<base::TDEXImage> MakeFramesImage(int frameW, int frameH, const std::vector<QColor>& fills,
                                                        const std::vector<QPointF>& spots = {})
{
    QImage sheet(frameW * int(fills.size()), frameH, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        QPainter p(&sheet);
        for (std::size_t i = 0; i < fills.size(); ++i) {
            const QRectF frame(double(i) * frameW, 0, frameW, frameH);
            p.fillRect(frame.adjusted(4, 4, -4, -4), fills[i]);
            if (i < spots.size()) {
                p.setBrush(QColor(90, 90, 90));
                p.setPen(Qt::NoPen);
                p.drawEllipse(frame.topLeft() + spots[i], 9, 9);
            }
        }
    }
    auto dib = std::make_unique<base::TDibObject>();
    dib->AssignBitmap(sheet);
    auto image = std::make_unique<base::TDEXImage>();
    image->DEXBitmap()->SetDEX(std::move(dib));
    image->SetCount(int(fills.size()));
    image->SetScale(2);
    return image;
}

// The three paper styles with their pins (paper pixels: twice the sticker's pins).
inline std::unique_ptr<base::TDEXImage> MakePapers()
{
    return MakeFramesImage(200, 160, {QColor(255, 240, 140), QColor(170, 210, 255), QColor(255, 190, 210)},
                           {QPointF(174, 62), QPointF(150, 22), QPointF(136, 20)});
}

struct TWordList {
    std::vector<std::unique_ptr<lessons::TLMVocWord>> words;
    void Add(const QString& word, const QString& meaning)
    {
        words.push_back(std::make_unique<lessons::TLMVocWord>(word, meaning, int(words.size()) + 1));
    }
    // "word1".."wordN" with meanings "nghĩa 1".."nghĩa N".
    void AddNumbered(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int k = int(words.size()) + 1;
            Add(QStringLiteral("word%1").arg(k), QStringLiteral("nghĩa %1").arg(k));
        }
    }
    std::vector<lessons::TLMVocWord*> Pointers() const
    {
        std::vector<lessons::TLMVocWord*> out;
        for (const auto& w : words)
            out.push_back(w.get());
        return out;
    }
};

// A recogniser whose milliseconds the test sets.
struct TManualGestures {
    std::uint32_t now = 10000;
    base::TGestureRecognizer recognizer{nullptr, [this] { return now; }};
};

} // namespace lumora::test
