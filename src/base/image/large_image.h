#pragma once
// A picture cut into tiles (columns or rows), with the tiled encoding: source size, tile
// count, then per tile a DEX record and its region in the whole picture.

#include "base/core/bytes.h"
#include "base/core/general_types.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include <vector>

namespace lumora::base {

class TDibObject;

struct TLargeImageItem {
    QImage Image;
    TRect Region; // where the tile lies in the whole picture

    int Width() const { return Image.isNull() ? 0 : Image.width(); }
    int Height() const { return Image.isNull() ? 0 : Image.height(); }
    void Draw(QPainter& canvas, double x, double y, double scaleX, double scaleY, float opacity) const;
};

class TLargeImage {
public:
    // maxDimension <= 0: no limit (a picture becomes one tile).
    explicit TLargeImage(int maxDimension);

    int MaxDimension() const { return m_max; }
    int Width() const { return m_sourceWidth; }
    int Height() const { return m_sourceHeight; }
    void SetSourceSize(int width, int height);
    int SubImageCount() const { return static_cast<int>(m_items.size()); }
    const TLargeImageItem& Item(int i) const { return m_items[std::size_t(i)]; }
    bool IsEmpty() const { return m_items.empty(); }
    void Clear();

    void SplitFromDib(const TDibObject& dib);
    void SplitFromBitmap(const QImage& bitmap);
    // A tile of the pixels of rt (cut at the bitmap's edges).
    void AddBitmap(const QImage& bitmap, const TRect& rt);
    bool AddBitmapFromFile(const QString& fileName, bool vertical);
    void LoadBitmapFromSequence(const QStringList& files, bool vertical);
    void UpdateItemPositions(bool vertical);

    void Draw(QPainter& canvas, const QRectF& sRt, const QRectF& dRt, float opacity) const;

    // Encoding. Savers append and return the bytes written (0 on failure).
    qint64 SaveToBuffer(QByteArray& out, int quality = 100) const;
    qint64 SaveToStream(QIODevice* stream, int quality = 100) const;
    // Returns the bytes consumed; 0 (tiles cleared, reader unmoved) for a damaged encoding.
    qint64 LoadFromBuffer(ByteReader& in);
    qint64 LoadFromStream(QIODevice* stream);
    qint64 GetImageSize(int quality = 100) const;
    qint64 ImageSize() const { return GetImageSize(100); }

private:
    void layout(bool vertical, bool computeSource);

    std::vector<TLargeImageItem> m_items;
    int m_max = 0;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
};

} // namespace lumora::base
