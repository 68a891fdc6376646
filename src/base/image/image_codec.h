#pragma once
// Decoding of picture streams from outside data (JPEG, PNG, BMP and headerless device-
// independent bitmaps) into premultiplied ARGB, with limits: a picture whose pixels need
// far more memory than its stream could plausibly expand to is refused before decoding;
// and the JPEG and PNG encoders with the sizes of their streams.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace lumora::base {

// The largest picture decoded, in bytes of ARGB pixels.
inline constexpr qint64 kMaxDecodedBytes = 256ll * 1024 * 1024;

// Whether a picture of width x height ARGB pixels may be made from streamSize stored bytes:
// no more than kMaxDecodedBytes, and above 16 MiB no more than deflate or JPEG could expand
// that many bytes to. Sizes that are not positive are refused.
bool DecodedSizeAllowed(qint64 width, qint64 height, qint64 streamSize);

// Any format the image plugins read; a null image on failure. Every result is
// Format_ARGB32_Premultiplied.
QImage DecodePicture(QByteArrayView bytes);
// A file through the same decoder.
QImage DecodePictureFile(const QString& fileName);
// A device-independent bitmap without its 14-byte file header (information header,
// colour table, rows). The file header put in front carries the rows' real offset.
QImage DecodeDib(QByteArrayView dib);
// The format every picture is held in (converted in place when the image is not shared).
QImage ToPremultiplied(QImage image);

// ---- encoding (never throws; 0 / empty on a null picture or a coder failure) ----

// quality is clamped to 1..100.
QByteArray BitmapToJpegStream(const QImage& bitmap, int quality);
QByteArray BitmapToPngStream(const QImage& bitmap);
qint64 GetJpegSize(const QImage& bitmap, int quality);
qint64 GetPngSize(const QImage& bitmap);

} // namespace lumora::base
