// DEX picture records (with their alpha planes and frame tables), read from a buffer and
// from a stream, then used as a screen uses a sprite: drawn whole, each frame drawn and
// cloned, hit-tested, drawn as nine patches, scaled and cut into tiles.
#include "fuzz_support.h"

#include "base/image/dib_object.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>

using namespace lumora::base;

namespace {

void use(TDibObject& dib)
{
    QImage target(48, 48, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter p(&target);
    dib.Draw(p, QPointF(1, 2), 1.0f, 1.0f);
    dib.Draw(p, QPointF(0, 0), 2.5f, 0.5f);
    // Every frame is drawn and hit-tested; the first few are also cloned (each clone is a
    // whole frame, which may be large).
    const int frames = std::min(dib.FrameCount(), 64);
    for (int i = -1; i <= frames; ++i) {
        dib.DrawFrame(p, QPointF(3, 3), i, 1.0f, 1.0f);
        dib.DrawFrame(p, QPointF(-5, 7), i, 0.75f, 0.3f);
        QPointF out;
        for (double d : {-1.0, 1.0}) {
            dib.PosInFrame(QPointF(1, 1), i, 3, d < 0, d, -d, out);
            dib.PosInFrame(QPointF(-3e9, 3e9), i, 1, false, d, d, out);
        }
        if (i < 8) {
            std::unique_ptr<TDibObject> clone = dib.CloneFrame(i);
            if (clone)
                clone->Draw(p, QPointF(0, 0), 1.0f, 1.0f);
        }
    }
    dib.CapInsets = TRect{2, 2, 2, 2};
    dib.Draw9Patches(p, QRectF(0, 0, 40, 30), 1.0f, 1.0f);
    p.end();
    (void)dib.AlphaAt(1, 1);
    (void)dib.CreateScale(9, 7);
    (void)dib.CreateThumbnail(12, 10);
    dib.RequireForLargeImage(16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        TDibObject dib(true);
        if (dib.LoadFromBuffer(QByteArrayView(bytes)))
            use(dib);
    }
    {
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        TDibObject dib(false);
        if (dib.LoadFromStream(&buf))
            use(dib);
    }
    return 0;
}
