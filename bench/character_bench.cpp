// Starting a gesture of 30 frames of 96 x 96 from a character file held in memory: the
// player finds the entry, reads the gesture record and decodes its pictures (30 PNG frame
// pictures in version 1, one PNG strip with a frame table in version 3), then lets go of
// the gesture it replaces. Each round starts the gesture and goes back to the rest gesture,
// which is kept and costs nothing to start. The floor it is set beside is QImageReader
// decoding the same PNG data from memory: the 30 frames, or the one strip.

#include "base/core/bytes.h"
#include "base/image/dib_object.h"
#include "scene/objects/character_file.h"
#include "scene/objects/character_player.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace lumora;
using namespace lumora::scene;

constexpr int kFrames = 30;
constexpr int kSide = 96;

QImage Frame(int i)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(QColor::fromHsv((i * 11) % 360, 180, 230));
    p.drawEllipse(QRectF(10 + i % 7, 8, kSide - 24, kSide - 20));
    p.drawLine(QPointF(kSide / 2, 10), QPointF(10 + i * 2, kSide - 4));
    return image;
}

QImage Strip()
{
    QImage strip(kSide * kFrames, kSide, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < kFrames; ++i)
        p.drawImage(i * kSide, 0, Frame(i));
    return strip;
}

QByteArray Png(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return out;
}

QByteArray Dex(const QImage& image, int frames)
{
    base::TDibObject dib(true);
    dib.AssignBitmap(image);
    if (frames > 1)
        dib.CreateFrames(frames, true);
    return dib.EncodeDex(100);
}

// RestPose (one frame) and Walk (30 frames).
QByteArray CharacterBytes(bool version3)
{
    QByteArray records[2];
    for (int g = 0; g < 2; ++g) {
        const int frames = g ? kFrames : 1;
        base::ByteWriter w(records[g]);
        w.u8(2);
        WriteNameField(w, QString());
        WriteNameField(w, QString());
        if (version3)
            w.bytes(g ? Dex(Strip(), kFrames) : Dex(Frame(0), 1));
        w.u16(std::uint16_t(frames));
        for (int f = 0; f < frames; ++f) {
            w.u32(1);
            w.i32(2);
            w.i32(0);
            if (!version3)
                w.bytes(Dex(Frame(f), 1));
        }
        w.u32(0);
    }
    TCharFileHeader header;
    std::memcpy(header.cfhIdentifier, kCharFileIdentifier, sizeof kCharFileIdentifier);
    header.cfhVersion = version3 ? kCharFileVersion3 : kCharFileVersion1;
    header.Width = header.Height = kSide;
    header.cfhGesCount = 2;
    std::uint32_t at = kCharFileHeaderSize + 2 * kGestureInfoSize;
    header.cfhFilesize = at + std::uint32_t(records[0].size() + records[1].size());
    QByteArray out;
    base::ByteWriter w(out);
    header.Write(w);
    const char* names[] = {"RestPose", "Walk"};
    for (int g = 0; g < 2; ++g) {
        TGestureItem item;
        item.giName = QString::fromLatin1(names[g]);
        item.giAddress = at;
        item.SaveToStream(w);
        at += std::uint32_t(records[g].size());
    }
    w.bytes(records[0]);
    w.bytes(records[1]);
    return out;
}

void StartGesture(benchmark::State& state, bool version3)
{
    TDibCharacter character;
    character.LoadFromBytes(CharacterBytes(version3));
    character.ForcePlay("Walk");
    if (!character.Playing() || character.CurrentGesture()->FrameCount() != kFrames) {
        state.SkipWithError("the gesture did not start");
        return;
    }
    for (auto _ : state) {
        character.ForcePlay("Walk");
        benchmark::DoNotOptimize(character.CurrentGesture());
        character.ForcePlay("RestPose");
    }
}

void Decode(benchmark::State& state, const std::vector<QByteArray>& pngs)
{
    for (auto _ : state) {
        for (const QByteArray& png : pngs) {
            QBuffer buffer;
            buffer.setData(png);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            QImage image = reader.read();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

void BM_StartGestureV1(benchmark::State& state) { StartGesture(state, false); }
void BM_StartGestureV3(benchmark::State& state) { StartGesture(state, true); }

void BM_QImageReaderFrames(benchmark::State& state)
{
    std::vector<QByteArray> pngs;
    for (int i = 0; i < kFrames; ++i)
        pngs.push_back(Png(Frame(i)));
    Decode(state, pngs);
}

void BM_QImageReaderStrip(benchmark::State& state) { Decode(state, {Png(Strip())}); }

BENCHMARK(BM_StartGestureV1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QImageReaderFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartGestureV3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QImageReaderStrip)->Unit(benchmark::kMicrosecond);

} // namespace
