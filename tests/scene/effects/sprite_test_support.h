#pragma once
// Fixtures of the sprite kinds' tests: a scene with an image table the test holds, striped
// images with transparent corners, and object records laid out by hand.

#include "base/image/dib_object.h"
#include "scene/core/scene.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <memory>
#include <vector>

namespace lumora::scene::test {

// A strip of cells, each cell a solid colour of its own (cell i: hue 60 x i), with the top
// left quarter of every cell transparent.
inline std::shared_ptr<base::TDibObject> StripImage(int cells, int cellWidth, int height, int frames = 0)
{
    QImage image(cells * cellWidth, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int cell = x / cellWidth;
            const bool hole = x % cellWidth < cellWidth / 2 && y < height / 2;
            image.setPixel(x, y, hole ? 0u : QColor::fromHsv((cell * 60) % 360, 200, 220).rgba());
        }
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    if (frames > 0)
        dib->CreateFrames(frames, true);
    return dib;
}

// A scene whose image table the test holds.
class TImageScene : public TDGScene {
public:
    std::vector<std::shared_ptr<base::TDibObject>> Images;
    base::TDibObject* ImageOfID(int id) override
    {
        return id >= 0 && id < int(Images.size()) ? Images[std::size_t(id)].get() : nullptr;
    }
};

// An object record laid out byte by byte: image id 0, the kind, no macros, then the property
// text with its 16-bit size (text + NUL) and the NUL.
inline QByteArray SpriteRecord(int kind, const QByteArray& text)
{
    QByteArray out("\x00\x00" "\x00" "\x00\x00", 5);
    out[2] = char(kind);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

} // namespace lumora::scene::test
