/*
 * Reads and writes the memo fields of a table's records as text, addressed by record position and
 * field name. Reads go through ReadMemoData, which uses MemoTableAt to check the position and move
 * the table there, then fetches the bytes; the callers differ in how they decode them. Failure and
 * an empty memo both come back as an empty string. The table stays on the record visited, so a
 * caller that depends on its current position must restore it.
 */
#include "database/memo_text.h"

#include "base/core/general_types.h"

namespace lumora::database {

namespace {

// UTF-16 (little-endian) text up to its first 0 character; an odd last byte is dropped.
QString utf16Text(QByteArrayView bytes)
{
    return ReadUtf16Text(bytes.data(), bytes.size() / 2);
}

QString utf8Text(QByteArrayView bytes)
{
    // The bytes 'a' 'b' 0 'c' give "ab"; without a zero the whole buffer is decoded.
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.first(zero));
}

std::optional<QByteArray> inflated(const QByteArray& data)
{
    return base::DecompressBuffer(data);
}

} // namespace

TODFFile* MemoTableAt(TODFObj* obj, std::uint32_t pos)
{
    if (!obj || !obj->Active()) return nullptr;
    TODFFile* t = obj->ODF();
    // Positions count from 1, so 0 is refused like one past the end, and the table does not move.
    if (!t || pos < 1 || pos > t->Reccount()) return nullptr;
    t->Go(pos);
    return t;
}

std::optional<QByteArray> ReadMemoData(TODFObj* obj, std::uint32_t pos, const QString& field,
                                       std::uint8_t* kind)
{
    TODFFile* t = MemoTableAt(obj, pos);
    if (!t) return std::nullopt;
    const TStructItem* item = t->GetStructOfName(field);
    if (!item || item->FieldType() != ftMemo) return std::nullopt;
    // Set before the data is read, so it can be filled in even when the result is nullopt.
    if (kind) *kind = t->fm(field).mfStyle;
    std::optional<QByteArray> data = t->ReadFromMemo(field);
    if (!data || data->isEmpty()) return std::nullopt;
    return data;
}

bool WriteMemoString(TODFObj* obj, std::uint32_t pos, const QString& field, const QString& text)
{
    TODFFile* t = MemoTableAt(obj, pos);
    // Empty text is refused and leaves the stored memo as it was, though the table has already
    // moved.
    if (!t || text.isEmpty()) return false;
    return t->SaveToMemo(field, Utf16TextBytes(text), mkUnicode) == 0;
}

QString ReadMemoString(TODFObj* obj, std::uint32_t pos, const QString& field)
{
    const std::optional<QByteArray> d = ReadMemoData(obj, pos, field);
    return d ? utf16Text(*d) : QString();
}

QString ReadMemoText(TODFObj* obj, std::uint32_t pos, const QString& field)
{
    std::uint8_t kind = 0;
    const std::optional<QByteArray> d = ReadMemoData(obj, pos, field, &kind);
    if (!d) return {};
    // Any other kind is taken as compressed UTF-16; if it does not decompress, the result is
    // empty.
    if (kind == mkUnicode) return utf16Text(*d);
    const std::optional<QByteArray> plain = inflated(*d);
    return plain ? utf16Text(*plain) : QString();
}

QString ReadMemoAnsiString(TODFObj* obj, std::uint32_t pos, const QString& field)
{
    const std::optional<QByteArray> d = ReadMemoData(obj, pos, field);
    if (!d) return {};
    const qsizetype zero = d->indexOf('\0');
    return QString::fromLatin1(zero < 0 ? *d : d->left(zero));
}

QString ReadMemoUTF8Plain(TODFObj* obj, std::uint32_t pos, const QString& field)
{
    const std::optional<QByteArray> d = ReadMemoData(obj, pos, field);
    return d ? utf8Text(*d) : QString();
}

QString ReadMemoUTF8Text(TODFObj* obj, std::uint32_t pos, const QString& field)
{
    std::uint8_t kind = 0;
    const std::optional<QByteArray> d = ReadMemoData(obj, pos, field, &kind);
    if (!d) return {};
    if (kind == mkUtf8) return utf8Text(*d);
    const std::optional<QByteArray> plain = inflated(*d);
    return plain ? utf8Text(*plain) : QString();
}

} // namespace lumora::database
