#pragma once
// A scene with an image table the test fills, object records laid out byte by byte, and a
// drawing context whose canvas records the picture draws, for the tests of the moving picture
// kinds. Frames are driven by calling the object's Action the wanted number of times.

#include "base/core/bytes.h"
#include "base/draw/canvas_recording.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

namespace lumora::scene::test {

inline constexpr std::uint32_t kStageVersion = 0x00090000;

// Left half red, right half blue, a transparent top row: the halves tell which part was drawn.
inline std::shared_ptr<base::TDibObject> HalvesImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y == 0 ? 0u : x < width / 2 ? 0xFFDC2828u : 0xFF2828DCu);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

class TImageStage : public TDGScene {
public:
    std::vector<std::shared_ptr<base::TDibObject>> Images;

    base::TDibObject* ImageOfID(int id) override
    {
        return id >= 0 && id < int(Images.size()) ? Images[std::size_t(id)].get() : nullptr;
    }
    int AddImage(std::shared_ptr<base::TDibObject> image)
    {
        Images.push_back(std::move(image));
        return int(Images.size()) - 1;
    }
    std::unique_ptr<TDGObjBase> Read(const QByteArray& bytes)
    {
        base::ByteReader reader(bytes);
        return ReadAnObject(reader, kStageVersion);
    }
};

// An object record: image id 0, the kind, no macros, then the property text with its 16-bit
// size (text + NUL) and the NUL.
inline QByteArray KindRecord(int kind, const QByteArray& text)
{
    QByteArray out("\x00\x00", 2);
    out.append(char(kind));
    out.append("\x00\x00", 2);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

struct TDrawRecorder {
    explicit TDrawRecorder(int width = 200, int height = 100)
        : context(width, height)
    {
        auto owned = std::make_unique<base::TRecordingCanvas>(context.Bitmap());
        canvas = owned.get();
        context.AttachCanvas(std::move(owned));
    }
    std::vector<const base::TCanvasOp*> Bitmaps() const
    {
        std::vector<const base::TCanvasOp*> out;
        for (const base::TCanvasOp& op : canvas->Ops)
            if (op.Kind == base::TCanvasOpKind::Bitmap)
                out.push_back(&op);
        return out;
    }
    base::TDGDibContext context;
    base::TRecordingCanvas* canvas = nullptr;
};

} // namespace lumora::scene::test
