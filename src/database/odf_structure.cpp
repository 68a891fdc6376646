/*
 * Turns the raw bytes of a table record into typed values, texts, numbers and variants, and back,
 * driven by a list of field descriptors. The structure owns its items; the items only borrow the
 * record buffer, which they all share, so it must outlive their use. Fields are added first, then
 * UpdatePosition lays them out, then SetBuffer attaches a record; until then getters give zero or
 * empty values and setters change nothing. The typed accessors find their bytes through at(),
 * which does the bounds check, and the conversions choose an accessor by the field's type.
 */
#include "database/odf_structure.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "database/odf_helpers.h"

#include <cmath>
#include <cstring>

namespace lumora::database {

using namespace lumora::base;

// ---- TStructItem ----

std::unique_ptr<TStructItem> TStructItem::Read(const std::uint8_t* descriptor18)
{
    return std::make_unique<TStructItem>(TODFField::parse(descriptor18));
}

// A null record also sets the size to 0, which detaches the item. The pointer is kept, not copied,
// so setters change the caller's buffer directly.
void TStructItem::SetBuffer(std::uint8_t* record, int recordSize)
{
    m_record = record;
    m_recordSize = record ? recordSize : 0;
}

std::uint8_t* TStructItem::at(int width) const
{
    if (!m_record || width < 0)
        return nullptr;
    // The sum is made in 64 bits, so a large position from a descriptor cannot wrap round and pass
    // the check. In a 10-byte record a field at position 7 can be reached with width 2 (ends at 9)
    // but not with width 4 (ends at 11).
    const qint64 pos = m_field.ofPosition;
    if (pos + width > m_recordSize)
        return nullptr;
    return m_record + pos;
}

std::uint8_t TStructItem::fb() const
{
    const auto* p = at(1);
    return p ? *p : 0;
}
void TStructItem::setFb(std::uint8_t v)
{
    if (auto* p = at(1))
        *p = v;
}
std::uint16_t TStructItem::fw() const
{
    const auto* p = at(2);
    return p ? readU16(p) : 0;
}
void TStructItem::setFw(std::uint16_t v)
{
    if (auto* p = at(2))
        writeU16(p, v);
}
std::int16_t TStructItem::fi() const
{
    const auto* p = at(2);
    return p ? readI16(p) : 0;
}
void TStructItem::setFi(std::int16_t v)
{
    if (auto* p = at(2))
        writeI16(p, v);
}
std::int32_t TStructItem::fl() const
{
    const auto* p = at(4);
    return p ? readI32(p) : 0;
}
void TStructItem::setFl(std::int32_t v)
{
    if (auto* p = at(4))
        writeI32(p, v);
}
double TStructItem::fr() const
{
    const auto* p = at(6);
    return p ? Real48ToDouble(p) : 0.0;
}
// The false result covers a missing buffer or too little room as well as a value the 6-byte form
// cannot hold.
bool TStructItem::setFr(double v)
{
    auto* p = at(6);
    if (!p)
        return false;
    return DoubleToReal48(v, p);
}
double TStructItem::fe() const
{
    const auto* p = at(8);
    return p ? readF64(p) : 0.0;
}
void TStructItem::setFe(double v)
{
    if (auto* p = at(8))
        writeF64(p, v);
}
TODFDate TStructItem::fd() const
{
    const auto* p = at(4);
    return p ? TODFDate::load(p) : TODFDate{};
}
void TStructItem::setFd(const TODFDate& d)
{
    if (auto* p = at(4))
        d.store(p);
}
TMemoField TStructItem::fm() const
{
    const auto* p = at(kMemoRefSize);
    return p ? TMemoField::load(p) : TMemoField{};
}
void TStructItem::setFm(const TMemoField& m)
{
    if (auto* p = at(kMemoRefSize))
        m.store(p);
}

// Unlike the numeric accessors, text is clipped at the end of the record instead of being refused:
// a 20-byte field at position 95 of a 100-byte record is read as 5 bytes.
QByteArray TStructItem::fs() const
{
    const int room = m_record ? int(std::max<qint64>(0, m_recordSize - qint64(m_field.ofPosition))) : 0;
    const int len = std::min<int>(m_field.ofLength, room);
    const auto* p = len > 0 ? at(len) : nullptr;
    if (!p)
        return {};
    // A text that fills the field has no terminator, so the search is limited to len and the full
    // length is used when no zero is found.
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(p, 0, size_t(len)));
    return QByteArray(reinterpret_cast<const char*>(p), nul ? int(nul - p) : len);
}

void TStructItem::setFs(QByteArrayView bytes)
{
    const int room = m_record ? int(std::max<qint64>(0, m_recordSize - qint64(m_field.ofPosition))) : 0;
    const int len = std::min<int>(m_field.ofLength, room);
    auto* p = len > 0 ? at(len) : nullptr;
    if (!p)
        return;
    // Input after its first zero byte is dropped, since fs() would stop there anyway.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    const int n = int(std::min<qsizetype>(bytes.size(), len));
    if (n > 0)
        std::memcpy(p, bytes.data(), size_t(n));
    // Only one zero is written: "AB" in a 5-byte field sets three bytes and leaves the last two as
    // they were. Empty input writes just the terminator, which makes the field read as empty.
    if (n < len)
        p[n] = 0;
}

QString TStructItem::fu() const
{
    const int room = m_record ? int(std::max<qint64>(0, m_recordSize - qint64(m_field.ofPosition))) : 0;
    // Lengths are in bytes, so they are halved to get units; an odd last byte is left out.
    const int units = std::min<int>(m_field.ofLength, room) / 2;
    const auto* p = units > 0 ? at(units * 2) : nullptr;
    return p ? ReadUtf16Text(p, units) : QString();
}

void TStructItem::setFu(QStringView text)
{
    const int room = m_record ? int(std::max<qint64>(0, m_recordSize - qint64(m_field.ofPosition))) : 0;
    const int units = std::min<int>(m_field.ofLength, room) / 2; // room for units incl. the zero
    auto* p = units > 0 ? at(units * 2) : nullptr;
    if (!p)
        return;
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text = text.first(nul);
    // One unit is held back for the zero, so a 20-byte field takes 9 units of text and a 2-byte
    // field takes only the terminator.
    const int n = int(std::min<qsizetype>(text.size(), units - 1));
    for (int i = 0; i < n; ++i)
        writeU16(p + 2 * i, text.at(i).unicode());
    writeU16(p + 2 * n, 0);
}

namespace {
QString fixedText(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}
} // namespace

QString FloatToGeneralText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero compares equal to 0.0 too, so it gives "0" without a sign.
    if (v == 0.0)
        return QStringLiteral("0");
    // 15 significant digits: d.dddddddddddddde[+-]xx
    const QString e = QString::number(v, 'e', 14);
    // The text is split into sign, bare digits and decimal exponent, and the point is then placed
    // by hand. Rounding to 15 digits has happened by now, so the exponent is that of the rounded
    // value: 999999999999999.9 arrives as 1.00000000000000e+15 and ends as "1E15".
    const int ePos = e.indexOf(QLatin1Char('e'));
    const bool negative = e.startsWith(QLatin1Char('-'));
    QString digits = e.left(ePos);
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    // At least one digit is kept, because the branches below need a leading digit.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out;
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            // 0.00012 has digits "12" and exponent -4, so three zeros go between the point and the
            // digits.
            out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
        } else if (digits.size() <= exponent + 1) {
            // A whole number gets back the zeros stripped above: 1500 has digits "15" and exponent
            // 3, so two zeros are added.
            out = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        } else {
            // 12.5 has digits "125" and exponent 1, so the point goes after two digits.
            out = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
        }
    } else {
        out = digits.left(1);
        if (digits.size() > 1)
            out += QLatin1Char('.') + digits.mid(1);
        // The exponent is written as a plain integer, with no plus sign and no padding, unlike the
        // form Qt produced.
        out += QLatin1Char('E') + QString::number(exponent);
    }
    return negative ? QLatin1Char('-') + out : out;
}

// Text bytes are shown here as Latin-1, one character per byte, while GetStringValue decodes them
// with DecodeAnsi. Reals are rounded to the field's own decimals: 3.14159 with ofDecimal 2 shows
// as 3.14.
QString TStructItem::GetDataStr() const
{
    switch (m_field.ofType) {
    case ftString: return QString::fromLatin1(fs());
    case ftChar: return QString(QChar(char16_t(fb())));
    case ftByte: return QString::number(fb());
    case ftWord: return QString::number(fw());
    case ftSmallInt: return QString::number(fi());
    case ftLongInt: return QString::number(fl());
    case ftReal48: return fixedText(fr(), m_field.ofDecimal);
    case ftDouble: return fixedText(fe(), m_field.ofDecimal);
    case ftBoolean: return flog() ? QStringLiteral("True") : QStringLiteral("False");
    case ftDate: return ODFDateToText(fd());
    case ftMemo: {
        const TMemoField m = fm();
        // A memo of size 0 is shown as having none, whatever style its reference still carries.
        return m.mfSize == 0 ? MemoKindText(mkNone) : MemoKindText(m.mfStyle);
    }
    case ftWideString: return fu();
    default: return {};
    }
}

QString TStructItem::GetStringValue() const
{
    switch (m_field.ofType) {
    case ftString: return DecodeAnsi(fs());
    case ftChar:
    case ftByte:
    case ftWord:
    case ftSmallInt:
    case ftLongInt: return GetDataStr();
    case ftReal48: return FloatToGeneralText(fr());
    case ftDouble: return FloatToGeneralText(fe());
    case ftBoolean: return flog() ? QStringLiteral("True") : QStringLiteral("False");
    case ftDate: return {};
    case ftMemo: return QStringLiteral("Memo Data");
    case ftWideString: return fu();
    default: return {};
    }
}

// Texts, dates and memos fall to the default, so a 0 does not tell whether the field holds a
// number.
double TStructItem::GetDataValue() const
{
    switch (m_field.ofType) {
    case ftChar:
    case ftByte: return fb();
    case ftWord: return fw();
    case ftSmallInt: return fi();
    case ftLongInt: return fl();
    case ftReal48: return fr();
    case ftDouble: return fe();
    case ftBoolean: return flog() ? 1.0 : 0.0;
    default: return 0.0;
    }
}

void TStructItem::SetStringValue(QStringView value)
{
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value = value.first(nul);
    // 255 is the longest text an 8-bit ofLength can describe; setFs then cuts to the real field
    // length. Fields of other types are left unchanged.
    if (m_field.ofType == ftString)
        setFs(EncodeAnsi(value.left(255)));
    else if (m_field.ofType == ftWideString)
        setFu(value);
}

void TStructItem::SetDataString(QStringView value)
{
    // Only the first character counts for a character field, and an empty string stores a zero
    // byte.
    if (m_field.ofType == ftChar)
        setFb(value.isEmpty() ? 0 : CharToAnsiByte(value.at(0)));
    else
        SetStringValue(value);
}

// The variant's type follows the field's type, not its content, so a field without a buffer still
// gives a typed zero or an empty text.
QVariant TStructItem::Value() const
{
    switch (m_field.ofType) {
    case ftChar:
    case ftByte: return QVariant::fromValue<uchar>(fb());
    case ftWord: return QVariant::fromValue<ushort>(fw());
    case ftSmallInt: return QVariant::fromValue<short>(fi());
    case ftLongInt: return QVariant::fromValue<int>(fl());
    case ftReal48: return QVariant::fromValue<double>(fr());
    case ftDouble: return QVariant::fromValue<double>(fe());
    case ftBoolean: return QVariant::fromValue<bool>(flog());
    case ftDate: return QVariant::fromValue<uchar>(0);
    case ftString: return QVariant::fromValue<QString>(DecodeAnsi(fs()));
    case ftWideString: return QVariant::fromValue<QString>(fu());
    case ftMemo: return QVariant::fromValue(fm());
    default: return {};
    }
}

// A false result leaves the record unchanged. Dates are not accepted and end in the default; setFd
// writes them.
bool TStructItem::SetValue(const QVariant& v)
{
    bool ok = true;
    switch (m_field.ofType) {
    case ftChar:
    case ftByte:
    case ftWord:
    case ftSmallInt:
    case ftLongInt: {
        qlonglong n = 0;
        const int id = v.metaType().id();
        if (id == QMetaType::Double || id == QMetaType::Float) {
            // Qt would round halves away from zero; a real becomes an integer halves to even.
            const double r = std::nearbyint(v.toDouble());
            // The bound lies just under the 64-bit limit of about 9.22e18; converting a larger
            // real, an infinity or a NaN to an integer would be undefined. With the default
            // rounding mode 2.5 has become 2 and 3.5 has become 4.
            if (!std::isfinite(r) || std::fabs(r) > 9.0e18)
                return false;
            n = qlonglong(r);
        } else {
            n = v.toLongLong(&ok);
            if (!ok)
                return false;
        }
        // Only the low bits that fit the field are kept: 70000 put in a word field is stored as
        // 4464. The signed 16-bit type can share setFw because the two bytes are the same: -1 is
        // written as 65535 and fi() reads it back as -1.
        if (m_field.ofType == ftLongInt)
            setFl(std::int32_t(std::uint32_t(n)));
        else if (m_field.ofType == ftWord || m_field.ofType == ftSmallInt)
            setFw(std::uint16_t(n));
        else
            setFb(std::uint8_t(n));
        return true;
    }
    case ftReal48:
    case ftDouble: {
        const double d = v.toDouble(&ok);
        if (!ok)
            return false;
        if (m_field.ofType == ftReal48)
            return setFr(d);
        setFe(d);
        return true;
    }
    case ftBoolean: setFlog(v.toBool()); return true;
    case ftString:
        // Byte arrays must be tested first: they also convert to QString, and would then be
        // re-encoded instead of stored byte for byte.
        if (v.metaType() == QMetaType::fromType<QByteArray>())
            setFs(v.toByteArray());
        else if (v.canConvert<QString>())
            SetStringValue(v.toString());
        else
            return false;
        return true;
    case ftWideString:
        if (!v.canConvert<QString>())
            return false;
        setFu(v.toString());
        return true;
    case ftMemo:
        if (!v.canConvert<TMemoField>())
            return false;
        setFm(v.value<TMemoField>());
        return true;
    default: return false;
    }
}

// ---- TODFStructure ----

bool TODFStructure::Add(std::uint8_t aType, const QString& aName, int aLen, int aDec)
{
    // The new field has neither a laid-out position nor a buffer, so UpdatePosition and SetBuffer
    // must run again before it is used.
    TODFField f;
    switch (aType) {
    case ftString:
        if (aLen < 1 || aLen > 255)
            return false;
        f.ofLength = std::uint8_t(aLen);
        break;
    case ftChar:
    case ftByte:
    case ftBoolean: f.ofLength = 1; break;
    case ftWord:
    case ftSmallInt: f.ofLength = 2; break;
    case ftLongInt:
    case ftDate: f.ofLength = 4; break;
    case ftReal48: f.ofLength = 6; break;
    case ftMemo: f.ofLength = kMemoRefSize; break;
    case ftDouble: f.ofLength = 8; break;
    case ftWideString:
        // The length is stored in bytes in 8 bits: 127 units make 254, while 128 would make 256
        // and wrap to 0.
        if (aLen < 1 || aLen > 127)
            return false;
        f.ofLength = std::uint8_t(2 * aLen);
        break;
    default: return false;
    }
    f.ofType = aType;
    f.ofDecimal = (aType == ftReal48 || aType == ftDouble) ? std::uint8_t(aDec) : 0;
    StrToAnsiBuf(aName, f.ofName.data(), 10);
    m_items.push_back(std::make_unique<TStructItem>(f));
    return true;
}

// A null item is ignored, which lets the loops over the list dereference entries unchecked.
void TODFStructure::AddItem(std::unique_ptr<TStructItem> item)
{
    if (item)
        m_items.push_back(std::move(item));
}

void TODFStructure::UpdatePosition()
{
    // Byte 0 of the record lies before the first field. Lengths 4, 20 and 2 give positions 1, 5
    // and 25, and RecordSize() gives 27. Run this again after a field's length changes, as nothing
    // else here moves the later fields.
    std::uint32_t pos = 1;
    for (auto& it : m_items) {
        it->FieldInfo().ofPosition = pos;
        pos += it->Field().ofLength;
    }
}

// Reaches only the items present now; a field added later has no buffer until the next call.
void TODFStructure::SetBuffer(std::uint8_t* record, int recordSize)
{
    for (auto& it : m_items)
        it->SetBuffer(record, recordSize);
}

QByteArray TODFStructure::Write() const
{
    QByteArray out;
    for (const auto& it : m_items)
        out += it->Write();
    return out;
}

// Case is folded for a to z only, so other letters must match exactly. With duplicate names the
// first field wins, and -1 means none matched.
int TODFStructure::IndexOfName(QStringView name) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QString n = m_items[i]->Fieldname();
        if (n.size() != name.size())
            continue;
        bool same = true;
        for (qsizetype k = 0; k < n.size() && same; ++k) {
            char16_t a = n.at(k).unicode(), b = name.at(k).unicode();
            if (a >= 'a' && a <= 'z')
                a = char16_t(a - 32);
            if (b >= 'a' && b <= 'z')
                b = char16_t(b - 32);
            same = a == b;
        }
        if (same)
            return int(i);
    }
    return -1;
}

// The pointer still belongs to the structure. It stays valid when more fields are added, because
// the list holds owning pointers and the items themselves do not move.
TStructItem* TODFStructure::GetStructOfName(QStringView name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
}

// Compares addresses, not names or contents, so a copy of an item is not found.
int TODFStructure::IndexOf(const TStructItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return int(i);
    return -1;
}

TStructItem* TODFStructure::Fields(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}

// Summed from the lengths, not from the positions, so it is right even before UpdatePosition has
// run.
int TODFStructure::RecordSize() const
{
    int size = 1;
    for (const auto& it : m_items)
        size += it->Field().ofLength;
    return size;
}

// Looks at the field types only; a table whose memos are all empty still counts.
bool TODFStructure::HasMemo() const
{
    for (const auto& it : m_items)
        if (it->FieldType() == ftMemo)
            return true;
    return false;
}

} // namespace lumora::database
