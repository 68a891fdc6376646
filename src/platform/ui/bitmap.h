#pragma once
// Bitmaps are QImage in Format_ARGB32_Premultiplied (BGRA bytes in memory on this
// little-endian machine) at 96 dots per inch. PNG and JPEG load and save through Qt's
// codecs; other formats Qt reads load too.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumora::ui {

using TBitmap = QImage;

enum class TBitmapCodec { Png, Jpeg };

// A transparent bitmap; a null image when the size is not positive or too big to allocate.
QImage NewBitmap(int width, int height);
// `image` converted to the bitmap format (a null image stays null).
QImage ToBitmap(const QImage& image);
// Null image when the file or bytes cannot be decoded.
QImage LoadBitmap(const QString& path);
QImage LoadBitmapFromData(const QByteArray& data);
// The format comes from the extension (".png", ".jpg"/".jpeg"); quality 0..100, -1 the
// codec's default. False when the file cannot be written or the image is null.
bool SaveBitmap(const QImage& image, const QString& path, int quality = -1);
// Empty when the image is null.
QByteArray EncodeBitmap(const QImage& image, TBitmapCodec codec, int quality = -1);

} // namespace lumora::ui
