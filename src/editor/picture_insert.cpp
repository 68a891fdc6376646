/*
 * Encodes an image as PNG, adds it to the document as a picture object and puts a placeholder
 * character for it at the caret. The object comes first because the placeholder's format byte is
 * its id. The caret moves only when both steps succeed.
 */
#include "editor/picture_insert.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/objects.h"

#include <QBuffer>

#include <algorithm>
#include <memory>

namespace lumora::editor {

QByteArray EncodePictureBytes(const QImage& bitmap)
{
    QByteArray bytes;
    if (bitmap.isNull())
        return bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!bitmap.save(&out, "PNG"))
        return {};
    return bytes;
}

bool InsertPictureAtCaret(TEditorInfo& info, const QImage& bitmap, bool fit)
{
    const QByteArray bytes = EncodePictureBytes(bitmap);
    if (bytes.isEmpty())
        return false;
    TObjectInfo rec;
    rec.oiStyle = osPicture;
    rec.oiLink = false;
    rec.oiFloated = false;
    rec.oiLayout = 0;
    rec.oiData = 0;
    rec.oiWrapText = true;
    rec.oiMargins = TObjectMargins{0.1, 0.1, 0.1, 0.1};
    // Kept within the 16-bit fields: a width of 70000 is stored as 65535.
    rec.oiWidth = std::uint16_t(std::clamp(bitmap.width(), 1, 65535));
    rec.oiHeight = std::uint16_t(std::clamp(bitmap.height(), 1, 65535));
    rec.oiSize = std::uint32_t(bytes.size());
    auto item = std::make_unique<TObjectItem>(&info, rec, bytes);
    // The item is moved away below, so this pointer is kept to reach its id afterwards.
    TObjectItem* added = item.get();
    // With every id taken the picture is dropped: a placeholder must always name an object.
    if (!info.eiObjects->AddNewObject(std::move(item)))
        return false;
    if (fit)
        info.eiObjects->FitObjects();
    const char16_t placeholder = 1;
    const std::uint32_t at = std::min(info.eiIndex, info.TextLength());
    if (!info.eiBuffers->InsertChar(&placeholder, added->Id(), 1, at)) {
        // Without its placeholder the object would stay behind with nothing in the text naming it.
        info.eiObjects->DeleteObject(added->Id());
        return false;
    }
    info.eiIndex = at + 1;
    return true;
}

} // namespace lumora::editor
