// Copying one field's value between tables by the pair of field types.

#include "database/odf_file.h"

#include "base/core/general_types.h"

#include <cmath>

namespace lumora::database {

using namespace lumora::base;

namespace {

// Character, boolean and date types are left out: a character source has its own case in
// CopyFieldValue, and booleans and dates copy only to their own type.
bool isNumeric(int t)
{
    return t == ftByte || t == ftWord || t == ftSmallInt || t == ftLongInt || t == ftReal48 || t == ftDouble;
}

// A number into a numeric field: integers rounded to the nearest (halves to even) and cut to
// the field's width; reals as they are (a 6-byte real that would overflow is left unchanged).
void setNumber(TStructItem& d, double v)
{
    switch (d.FieldType()) {
    case ftReal48: d.setFr(v); return;
    case ftDouble: d.setFe(v); return;
    default: break;
    }
    double r = std::nearbyint(v);
    // NaN and infinity become 0 here, because fmod would turn an infinity into NaN and casting NaN
    // to an integer is undefined.
    if (!std::isfinite(r))
        r = 0;
    // Reducing modulo 2^32 and lifting negatives keeps the cast below in range, so narrower fields
    // take the low bits: 300 in a byte field stores 44, and -1 becomes 4294967295, which reads
    // back as -1 from a long integer field.
    double m = std::fmod(r, 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    const auto bits = std::uint32_t(m);
    switch (d.FieldType()) {
    case ftByte: d.setFb(std::uint8_t(bits)); break;
    case ftWord: d.setFw(std::uint16_t(bits)); break;
    case ftSmallInt: d.setFi(std::int16_t(std::uint16_t(bits))); break;
    case ftLongInt: d.setFl(std::int32_t(bits)); break;
    default: break;
    }
}

} // namespace

void CopyFieldValue(TODFFile& dst, int dstIndex, TODFFile& src)
{
    TStructItem* d = dst.Fields(dstIndex);
    if (!d || dst.odfState != 0 || src.odfState != 0)
        return;
    // The source field is found by name, so the two tables may order their fields differently.
    TStructItem* s = src.GetStructOfName(d->Fieldname());
    if (!s)
        return;
    const int st = s->FieldType(), dt = d->FieldType();
    switch (st) {
    case ftString: {
        const QByteArray text = s->fs();
        // A number field gets the code of the first byte, not the parsed text: "12" stores 49, the
        // code of "1", and an empty string stores 0.
        const int first = text.isEmpty() ? 0 : std::uint8_t(text.at(0));
        if (dt == ftString)
            d->setFs(text);
        else if (dt == ftWideString)
            d->setFu(QString::fromLatin1(text).left(255));
        else if (dt == ftChar)
            d->setFb(std::uint8_t(first));
        else if (isNumeric(dt))
            setNumber(*d, first);
        return;
    }
    case ftChar:
        if (dt == ftChar)
            d->setFb(s->fb());
        else if (isNumeric(dt))
            setNumber(*d, s->fb());
        return;
    case ftBoolean:
        if (dt == ftBoolean)
            d->setFlog(s->flog());
        return;
    case ftDate:
        if (dt == ftDate)
            d->setFd(s->fd());
        return;
    case ftMemo:
        if (dt == ftMemo) {
            const TMemoField m = s->fm();
            if (!m.holdsMemo())
                return;
            // Memo data passes through both memo files, and SaveToMemo writes dst's record back at
            // once, unlike the other cases, which go through the field setters. An unreadable memo
            // leaves dst's field as it was.
            if (auto data = src.ReadFromMemo(s->Fieldname()))
                dst.SaveToMemo(d->Fieldname(), *data, m.mfStyle);
        }
        return;
    case ftWideString: {
        const QString text = s->fu();
        const int first = text.isEmpty() ? 0 : text.at(0).unicode();
        if (dt == ftWideString)
            d->setFu(text);
        else if (dt == ftString)
            d->setFs(EncodeAnsi(QStringView(text).left(255)));
        else if (dt == ftChar)
            d->setFb(std::uint8_t(first & 0xFF));
        else if (isNumeric(dt))
            setNumber(*d, first);
        return;
    }
    default:
        // Only numeric pairs convert here; a number is not formatted into a string field.
        if (isNumeric(st) && isNumeric(dt))
            setNumber(*d, s->GetDataValue());
        return;
    }
}

} // namespace lumora::database
