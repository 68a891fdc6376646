#pragma once
// Small character files for the tests: gestures described by a table, written through the
// gesture and frame writers (versions 1 and 2) or laid out field by field (version 3, whose
// shared framed picture has no writer). Each frame's picture is a solid square of its own
// colour, so a rendered frame tells which frame is on screen.

#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "scene/objects/character_file.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::scene::test {

inline constexpr int kCharFrameSide = 8;

struct FrameDef {
    std::uint32_t during = 1;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    QRgb colour = qRgb(200, 40, 40);
};

struct GestureDef {
    QString name;
    std::uint8_t style = 0;
    bool enableReturn = false;
    QString prev;
    QString next;
    std::vector<FrameDef> frames;
    std::uint32_t trailing = 0;
};

inline std::unique_ptr<base::TDibObject> SolidPicture(int width, int height, QRgb colour)
{
    QImage bits(width, height, QImage::Format_ARGB32_Premultiplied);
    bits.fill(colour);
    auto dib = std::make_unique<base::TDibObject>(true);
    dib->AssignBitmap(bits);
    dib->CreateAlphaBuffer();
    return dib;
}

// A version 3 gesture's shared picture: the frames' squares side by side, one frame each.
inline QByteArray SharedPictureRecord(const std::vector<FrameDef>& frames)
{
    const int n = int(frames.size());
    QImage strip(kCharFrameSide * (n ? n : 1), kCharFrameSide, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    for (int i = 0; i < n; ++i)
        for (int y = 0; y < kCharFrameSide; ++y)
            for (int x = 0; x < kCharFrameSide; ++x)
                strip.setPixel(i * kCharFrameSide + x, y, frames[std::size_t(i)].colour);
    base::TDibObject dib(true);
    dib.AssignBitmap(strip);
    dib.CreateAlphaBuffer();
    if (n > 0)
        dib.CreateFrames(n, true);
    return dib.EncodeDex(100);
}

inline QByteArray GestureRecord(std::uint32_t version, const GestureDef& def)
{
    QByteArray out;
    base::ByteWriter w(out);
    if (version < kCharFileVersion3) {
        TGesture gesture;
        gesture.FStyle = def.style;
        gesture.FPrevGes = def.prev;
        gesture.FNextGes = def.next;
        for (const FrameDef& f : def.frames) {
            auto frame = std::make_unique<TFrameObj>();
            frame->FDuring = f.during;
            frame->FDx = f.dx;
            frame->FDy = f.dy;
            frame->SetOwnImage(SolidPicture(kCharFrameSide, kCharFrameSide, f.colour));
            gesture.FFrames.push_back(std::move(frame));
        }
        gesture.Write(w);
    } else {
        w.u8(def.style);
        WriteNameField(w, def.prev);
        WriteNameField(w, def.next);
        w.bytes(SharedPictureRecord(def.frames));
        w.u16(std::uint16_t(def.frames.size()));
        for (const FrameDef& f : def.frames) {
            w.u32(f.during);
            w.i32(f.dx);
            w.i32(f.dy);
        }
    }
    w.u32(def.trailing);
    w.zeros(def.trailing);
    return out;
}

// A whole file: header, directory, then the records in table order.
inline QByteArray CharacterFile(std::uint32_t version, const std::vector<GestureDef>& gestures)
{
    std::vector<QByteArray> records;
    for (const GestureDef& g : gestures)
        records.push_back(GestureRecord(version, g));
    std::uint32_t address = kCharFileHeaderSize + kGestureInfoSize * std::uint32_t(gestures.size());
    QByteArray directory;
    base::ByteWriter d(directory);
    for (std::size_t i = 0; i < gestures.size(); ++i) {
        TGestureItem item;
        item.giName = gestures[i].name;
        item.giAddress = address;
        item.giEnableReturn = gestures[i].enableReturn;
        item.SaveToStream(d);
        address += std::uint32_t(records[i].size());
    }
    TCharFileHeader header;
    std::memcpy(header.cfhIdentifier, kCharFileIdentifier, sizeof kCharFileIdentifier);
    header.cfhVersion = version;
    header.cfhFilesize = address;
    header.Width = kCharFrameSide;
    header.Height = kCharFrameSide;
    header.cfhGesCount = std::uint16_t(gestures.size());
    QByteArray out;
    base::ByteWriter w(out);
    header.Write(w);
    w.bytes(directory);
    for (const QByteArray& r : records)
        w.bytes(r);
    return out;
}

// The size field at offset 36 set to the bytes' length (after a test cut or grew them).
inline void FixFileSize(QByteArray& bytes)
{
    if (bytes.size() >= 40)
        base::writeU32(bytes.data() + 36, std::uint32_t(bytes.size()));
}

} // namespace lumora::scene::test
