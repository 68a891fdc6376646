// Resource packs: the file is opened as the interface opens its pack, then every entry is
// read as a picture (drawn, nine patches with its cap insets) and as data (bytes and stream).
#include "fuzz_support.h"

#include "base/image/resource_file.h"

#include <QPainter>

using namespace lumora::base;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = QStringLiteral("pack.rsf");
    if (!lumora::fuzz::WriteScratch(name, QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QString path = lumora::fuzz::ScratchPath(name);
    (void)TQRTResourceFile::IsValidResourceFile(path);
    TQRTResourceFile pack(path);
    QImage target(32, 32, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter p(&target);
    for (int id = 0; id <= pack.Count() + 1; ++id) {
        (void)pack.GetResources(id);
        if (std::unique_ptr<TDibObject> dib = pack.GetDibObject(id)) {
            dib->Draw(p, QPointF(0, 0), 1.0f, 1.0f);
            dib->Draw9Patches(p, QRectF(0, 0, 30, 20), 1.0f, 1.0f);
            for (int f = 0; f < dib->FrameCount() && f < 8; ++f)
                dib->DrawFrame(p, QPointF(1, 1), f, 1.0f, 1.0f);
        }
        QString entryName;
        qint64 dataSize = 0;
        (void)pack.GetResourceData(id, &entryName, &dataSize);
        if (QIODevice* s = pack.GetResourceDataStream(id)) {
            char buf[256];
            while (s->read(buf, sizeof buf) > 0) {
            }
        }
    }
    return 0;
}
