// Tiled pictures (the large-picture encoding), read from a buffer and from a stream, then
// drawn through several source and destination rectangles and laid out again.
#include "fuzz_support.h"

#include "base/image/large_image.h"

#include <QBuffer>
#include <QPainter>

using namespace lumora::base;

namespace {

void use(TLargeImage& tiles)
{
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter p(&target);
    tiles.Draw(p, QRectF(0, 0, tiles.Width(), tiles.Height()), QRectF(0, 0, 40, 40), 1.0f);
    tiles.Draw(p, QRectF(3, 5, 17, 9), QRectF(-2, 1, 30, 12), 0.5f);
    tiles.Draw(p, QRectF(0, 0, 0, 0), QRectF(0, 0, 10, 10), 1.0f);
    p.end();
    for (int i = 0; i < tiles.SubImageCount(); ++i)
        (void)tiles.Item(i).Width();
    tiles.UpdateItemPositions(true);
    tiles.UpdateItemPositions(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        TLargeImage tiles(64);
        ByteReader r{QByteArrayView(bytes)};
        if (tiles.LoadFromBuffer(r) > 0)
            use(tiles);
    }
    {
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        TLargeImage tiles(0);
        if (tiles.LoadFromStream(&buf) > 0)
            use(tiles);
    }
    return 0;
}
