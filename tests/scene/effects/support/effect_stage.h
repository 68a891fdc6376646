#pragma once
// A scene whose image table holds one picture (entry 0) for the turning, scaling and shearing
// kinds' tests, the 20 x 10 fixture picture itself, and hand-laid object records.

#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"
#include "scene/effects/effect_kinds.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace lumora::scene::test {

inline constexpr std::uint32_t kEffectsVersion = 0x00090000;

// 20 x 10: column 0 transparent, columns 1..9 red, columns 10..19 blue.
inline std::shared_ptr<base::TDibObject> FixturePicture()
{
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, x == 0 ? 0u : x < 10 ? 0xFFDC2828u : 0xFF2828DCu);
    auto dib = std::make_shared<base::TDibObject>(true);
    dib->AssignBitmap(image);
    return dib;
}

class TEffectScene : public TDGScene {
public:
    std::shared_ptr<base::TDibObject> Picture = FixturePicture();
    base::TDibObject* ImageOfID(int id) override { return id == 0 ? Picture.get() : nullptr; }
};

// An object record laid out byte by byte: image id 0, the kind byte, no macros, then the
// property text with its 16-bit size (text + NUL) and the NUL.
inline QByteArray EffectRecord(int kind, const QByteArray& text)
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

inline std::unique_ptr<TDGObjBase> ReadEffect(TDGScene& scene, const QByteArray& bytes)
{
    base::ByteReader reader(bytes);
    return scene.ReadAnObject(reader, kEffectsVersion);
}

// A kind standing on scene at (x, y) with the fixture's size and picture.
template <class Kind>
std::unique_ptr<Kind> StandingEffect(TEffectScene& scene, float x = 0, float y = 0)
{
    auto object = std::make_unique<Kind>();
    object->SetParentScene(&scene);
    object->FID = 0;
    object->FDib = scene.Picture.get();
    object->FWidth = 20;
    object->FHeight = 10;
    object->Fx = x;
    object->Fy = y;
    object->UpdateLocalRect();
    return object;
}

// Every truncation of a good record is refused; garbled copies read or are refused, and what
// they read plays a tick and answers a hit test without a sanitizer report.
inline void ExpectCorruptRecordsHandled(TEffectScene& scene, const QByteArray& bytes, unsigned seed)
{
    for (int size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(ReadEffect(scene, bytes.left(size)), nullptr) << size;
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
        QByteArray garbled = bytes;
        for (int i = 0; i < 4; ++i)
            garbled[int(random() % garbled.size())] = char(random());
        if (std::unique_ptr<TDGObjBase> read = ReadEffect(scene, garbled)) {
            read->SetParentScene(&scene);
            read->BeforePlay();
            read->Action();
            (void)read->PtInObject(5, 5);
        }
    }
}

} // namespace lumora::scene::test
