// A character file, read as the character player reads one: the header, the directory and
// every gesture record; then played (every gesture started, queued, played back, stepped,
// drawn and hit-tested). First byte even: the rest of the input is the whole file. Odd: a
// small valid file (version 1 or 3 by the second byte) is built and the rest of the input
// overwrites it at offsets read from the input, so damage lands inside real records; its
// size field is set to the result's length when the third byte is odd.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/objects/character_file.h"
#include "scene/objects/character_player.h"

#include <QImage>

#include <cstring>

using namespace lumora::scene;
using lumora::base::ByteWriter;

namespace {

QByteArray Picture(int frames)
{
    QImage bits(4 * frames, 4, QImage::Format_ARGB32_Premultiplied);
    bits.fill(0xFF884422u);
    bits.setPixel(0, 0, 0u);
    lumora::base::TDibObject dib(true);
    dib.AssignBitmap(bits);
    dib.CreateAlphaBuffer();
    if (frames > 1)
        dib.CreateFrames(frames, true);
    return dib.EncodeDex(100);
}

// RestPose (repeating, two frames) and Wave (back and forth, previous RestPose, next Wave).
QByteArray ValidFile(bool version3)
{
    const char* names[] = {"RestPose", "Wave"};
    QByteArray records[2];
    for (int g = 0; g < 2; ++g) {
        ByteWriter w(records[g]);
        w.u8(std::uint8_t(g + 1));
        WriteNameField(w, g ? QStringLiteral("RestPose") : QString());
        WriteNameField(w, g ? QStringLiteral("Wave") : QString());
        if (version3)
            w.bytes(Picture(2));
        w.u16(2);
        for (int f = 0; f < 2; ++f) {
            w.u32(std::uint32_t(f + 1));
            w.i32(3 - f);
            w.i32(-1);
            if (!version3)
                w.bytes(Picture(1));
        }
        w.u32(3);
        w.zeros(3);
    }
    TCharFileHeader header;
    std::memcpy(header.cfhIdentifier, kCharFileIdentifier, sizeof kCharFileIdentifier);
    header.cfhVersion = version3 ? kCharFileVersion3 : kCharFileVersion1;
    header.Width = header.Height = 4;
    header.cfhGesCount = 2;
    std::uint32_t at = kCharFileHeaderSize + 2 * kGestureInfoSize;
    header.cfhFilesize = at + std::uint32_t(records[0].size() + records[1].size());
    QByteArray out;
    ByteWriter w(out);
    header.Write(w);
    for (int g = 0; g < 2; ++g) {
        TGestureItem item;
        item.giName = QString::fromLatin1(names[g]);
        item.giAddress = at;
        item.giEnableReturn = g == 1;
        item.SaveToStream(w);
        at += std::uint32_t(records[g].size());
    }
    w.bytes(records[0]);
    w.bytes(records[1]);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 3)
        return 0;
    QByteArray file;
    if (data[0] % 2 == 0) {
        file = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    } else {
        file = ValidFile(data[1] % 2);
        // Pairs of (16-bit offset, byte); a final odd byte cuts the file at that fraction.
        std::size_t i = 3;
        for (; i + 3 <= size; i += 3)
            file[qsizetype((data[i] | (data[i + 1] << 8)) % file.size())] = char(data[i + 2]);
        if (i < size)
            file.truncate(file.size() * qsizetype(data[i]) / 256 + 1);
        if (data[2] % 2 && file.size() >= 40)
            lumora::base::writeU32(file.data() + 36, std::uint32_t(file.size()));
    }

    TCharacterFile reader;
    if (reader.OpenBytes(file)) {
        if (reader.Header().cfhFilesize != std::uint32_t(file.size()))
            lumora::fuzz::Fail("a file of another size was accepted");
        for (int i = 0; i < int(reader.Gestures().size()); ++i) {
            (void)reader.GestureStyle(i);
            if (auto gesture = reader.LoadGesture(i))
                for (const auto& frame : gesture->FFrames)
                    (void)frame->AlphaAt(1, 1);
        }
    }

    TDibCharacter player;
    player.LoadFromBytes(file);
    player.SetBoundary(1000);
    int handled = 0;
    player.SetOnNotify([&](TDibCharacter& c, int code) {
        if (code == kCharNotifyEnded && ++handled < 4)
            c.Play(c.GetGestureName(handled % (c.GestureCount() + 1)), handled % 2);
    });
    lumora::base::TDGDibContext context(16, 16);
    for (int g = 0; g <= player.GestureCount() && g < 8; ++g) {
        player.Play(player.GetGestureName(g), g % 2);
        for (int step = 0; step < 12; ++step) {
            player.DoAction();
            context.BeginScene();
            player.DrawOn(context);
            player.DrawExOn(context, 0, 0, 0, 0, 4, 4, -1, 1, 50);
            context.EndScene();
            (void)player.AlphaAt(1, 1);
        }
        player.Return();
        player.CreatePermanetGestures(player.GetGestureName(g));
    }
    return 0;
}
