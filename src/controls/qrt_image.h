#pragma once
// TQRTImage: holds one picture, taken from a file, a stream, a table memo field or a block
// of memory (a DEX record or any picture the decoder reads), and draws it stretched into a
// rectangle. For the dark colour scheme it draws an inverted copy instead, made on first use
// and dropped whenever the picture changes, so dark mode never shows an earlier picture.
//
// Error model: nothing throws. Undecodable data leaves an empty picture, a missing file the
// old one. Main thread only (the picture view and the document model own holders).

#include "base/draw/canvas_painter.h"
#include "database/table_component.h"

#include <QIODevice>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

namespace lumora::controls {

class TQRTImage {
public:
    TQRTImage() = default;
    TQRTImage(const TQRTImage&) = delete;
    TQRTImage& operator=(const TQRTImage&) = delete;

    const QImage& Image() const { return FImage; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool IsOldFormat() const { return FOldFormat; }
    bool DarkMode() const { return FDarkMode; }
    void SetDarkMode(bool on) { FDarkMode = on; }
    // The inverted copy, when it has been made.
    const QImage& InvertedImage() const { return FInvertImage; }

    std::function<void(TQRTImage* sender)> OnChanged;

    // A block of memory: a DEX record when it is at least 25 bytes long, starts with the
    // DEX identifier and holds 24 at offset 22; any other picture through the decoder. A
    // block of size 0 empties the holder without raising the change.
    void SetImageData(const void* p, qint64 size);
    // Backslashes become the platform's separators; a missing file changes nothing.
    void LoadImageFromFile(const QString& fileName);
    // Record recno of an active table component, memo field `field`. An inactive table or
    // an empty field leaves the holder empty without raising the change.
    void LoadFromMemo(database::TODFObj* odf, const QString& field, std::uint32_t recno);
    // dataSize bytes from the stream's position; 0 empties without raising the change.
    void LoadFromStream(QIODevice* stream, qint64 dataSize);
    // The picture (or in dark mode its inverted copy) stretched into rt, smooth.
    void Draw(base::TCanvas& canvas, const QRectF& rt, float opacity);
    void Clear();
    bool Empty() const { return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0; }
    void SetImage(const QImage& value);
    // A new picture of the thumbnail size with the picture drawn into it (inverted in
    // dark mode).
    QImage CreateThumbnail(int w, int h);
    // A resized copy of the picture, never inverted.
    QImage CreateThumbnailImage(int w, int h) const;

    // The size a picture of `picture` gets in a box, never enlarged.
    static QSize ThumbnailSize(QSize box, QSize picture);
    // The dark-mode copy of a premultiplied picture: colours inverted, alpha kept.
    static QImage Inverted(const QImage& image);

private:
    void FreeBitmaps();
    void Changed();

    QImage FImage;
    QImage FInvertImage;
    bool FOldFormat = false;
    bool FDarkMode = false;
};

} // namespace lumora::controls
