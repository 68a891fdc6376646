#pragma once
// What the tests of the visual kinds share: a scene whose image table the test fills, and
// object records laid out byte by byte.

#include "base/image/dib_object.h"
#include "scene/core/scene.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

namespace lumora::scene::effects_test {

inline constexpr std::uint32_t kVersion = 0x00090000;

// Entry i of the table is Images[i].
class TImageScene : public TDGScene {
public:
    std::vector<std::shared_ptr<base::TDibObject>> Images;

    base::TDibObject* ImageOfID(int id) override
    {
        return id >= 0 && id < int(Images.size()) ? Images[std::size_t(id)].get() : nullptr;
    }
    int AddImage(const QImage& image)
    {
        auto dib = std::make_shared<base::TDibObject>(true);
        dib->AssignBitmap(image);
        Images.push_back(std::move(dib));
        return int(Images.size()) - 1;
    }
};

// An object record: image id, kind, no macros, then the property text with its 16-bit size
// (text + NUL) and the NUL.
inline QByteArray Record(int imageId, int kind, const QByteArray& text)
{
    QByteArray out;
    out.append(char(imageId & 0xFF));
    out.append(char((imageId >> 8) & 0xFF));
    out.append(char(kind));
    out.append("\x00\x00", 2);
    const int size = int(text.size()) + 1;
    out.append(char(size & 0xFF));
    out.append(char(size >> 8));
    out.append(text);
    out.append('\0');
    return out;
}

} // namespace lumora::scene::effects_test
