/*
 * Reads pictures out of memo fields and stores them back, going through the memo text helpers to
 * reach the record. Failures come back as null, an empty image or false.
 */
#include "database/pictures/memo_pictures.h"

#include "database/memo_text.h"

#include "base/image/image_codec.h"

namespace lumora::database {

std::unique_ptr<base::TDibObject> ReadMemoDibObject(TODFObj* obj, std::uint32_t pos,
                                                    const QString& field)
{
    const std::optional<QByteArray> d = ReadMemoData(obj, pos, field);
    if (!d) return nullptr;
    auto dib = std::make_unique<base::TDibObject>();
    // A failed decode destroys the new object here, so callers never receive a half-filled one.
    if (!dib->LoadFromBuffer(QByteArrayView(*d))) return nullptr;
    return dib;
}

QImage ReadMemoBitmap(TODFObj* obj, std::uint32_t pos, const QString& field)
{
    const std::optional<QByteArray> d = ReadMemoData(obj, pos, field);
    if (!d) return {};
    return base::DecodePicture(*d);
}

bool SaveBitmapToMemo(TODFObj* obj, std::uint32_t pos, const QString& field, const QImage& bitmap,
                      int quality)
{
    if (!obj || obj->OpenMode() != TODFOpenMode::omReadWrite) return false;
    // This moves the table to pos, and SaveToMemo below takes no position, so the order matters.
    TODFFile* t = MemoTableAt(obj, pos);
    if (!t || bitmap.isNull()) return false;
    const QByteArray jpeg = base::BitmapToJpegStream(bitmap, quality);
    if (jpeg.isEmpty()) return false;
    // SaveToMemo reports success as 0.
    return t->SaveToMemo(field, jpeg, mkJpeg) == 0;
}

} // namespace lumora::database
