/*
 * Translates between stored bytes and the structs of the table engine, field by field at fixed
 * offsets, so struct padding plays no part. RecognizeHeader decides which header form a file
 * starts with and maps the older forms into TODFHeader, keeping their raw bytes so that
 * OldHeaderBytes can later patch the counts into them. The parse, load and store routines check
 * neither lengths nor values; their callers must supply enough bytes. The rest converts memo
 * references, dates, UTF-16 text and six-byte reals.
 */
#include "database/odf_format.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"

#include <cmath>
#include <cstring>

namespace lumora::database {

using namespace lumora::base;

QByteArray TODFHeader::serialize() const
{
    // The description begins at 25 and takes 101 bytes, which fills the 126 exactly. The offsets
    // here and in parse must change together.
    QByteArray out(kHeaderSize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    writeU32(p + 0, hdVersion);
    writeU32(p + 4, hdDatabaseVersion);
    writeU16(p + 8, hdStructSize);
    writeU32(p + 10, hdfDeleteds);
    writeU16(p + 14, hdfStyle);
    writeU32(p + 16, hdfRecNum);
    writeU16(p + 20, hdfOffset);
    writeU16(p + 22, hdfRecSize);
    writeU8(p + 24, hdfHasMemo);
    std::memcpy(p + 25, hdfDescription.data(), kDescriptionSize);
    return out;
}

TODFHeader TODFHeader::parse(const std::uint8_t* p)
{
    TODFHeader h;
    h.hdVersion = readU32(p + 0);
    h.hdDatabaseVersion = readU32(p + 4);
    h.hdStructSize = readU16(p + 8);
    h.hdfDeleteds = readU32(p + 10);
    h.hdfStyle = readU16(p + 14);
    h.hdfRecNum = readU32(p + 16);
    h.hdfOffset = readU16(p + 20);
    h.hdfRecSize = readU16(p + 22);
    h.hdfHasMemo = readU8(p + 24);
    std::memcpy(h.hdfDescription.data(), p + 25, kDescriptionSize);
    return h;
}

std::optional<TOdfRecognized> RecognizeHeader(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    TOdfRecognized r;
    if (readU32(p) == kOdfVersion3) {
        if (bytes.size() < kHeaderSize)
            return std::nullopt;
        r.header = TODFHeader::parse(p);
        if (r.header.hdStructSize != kHeaderSize)
            return std::nullopt;
        r.form = TOdfHeaderForm::Current;
        r.headerSize = kHeaderSize;
        return r;
    }
    if (bytes.size() < kOldHeaderSize)
        return std::nullopt;
    // The signature text: up to its NUL, never beyond the 28 bytes.
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(p, 0, kOldHeaderSize));
    // Without a NUL, all 28 bytes count as the signature.
    const qsizetype sigLen = nul ? nul - p : kOldHeaderSize;
    const QByteArrayView sig(bytes.data(), sigLen);
    // The whole text must match, so a known signature followed by further characters is refused.
    if (sig == QByteArrayView(kOldSignatureQX))
        r.form = TOdfHeaderForm::OldQX;
    else if (sig == QByteArrayView(kOldSignatureKD))
        r.form = TOdfHeaderForm::OldKD;
    else
        return std::nullopt;
    std::memcpy(r.oldHeader.data(), p, kOldHeaderSize);
    TODFHeader& h = r.header;
    // Old forms get the current version number as well, so only r.form tells them apart reliably.
    h.hdVersion = kOdfVersion3;
    h.hdDatabaseVersion = kOdfDatabaseVersion;
    h.hdStructSize = kOldHeaderSize;
    // "Kelvando DBF" and its NUL end at byte 12, which leaves 13 to 18 free for these two fields.
    // "QX Database File" runs through byte 15 with its NUL at 16, so the same offsets would read
    // signature letters; for that form both fields stay 0.
    if (r.form == TOdfHeaderForm::OldKD) {
        h.hdfDeleteds = readU32(p + 13);
        h.hdfStyle = readU16(p + 17);
    }
    h.hdfRecNum = readU32(p + 19);
    h.hdfOffset = readU16(p + 23);
    h.hdfRecSize = readU16(p + 25);
    h.hdfHasMemo = readU8(p + 27);
    r.headerSize = kOldHeaderSize;
    return r;
}

QByteArray OldHeaderBytes(const TOdfRecognized& r, std::uint32_t recNum, std::uint32_t deleteds)
{
    // Starting from the bytes as read keeps everything except the counts unchanged.
    QByteArray out(reinterpret_cast<const char*>(r.oldHeader.data()), kOldHeaderSize);
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    writeU32(p + 19, recNum);
    // In the other old form this write would destroy the end of the signature, so its deleted
    // count is not stored.
    if (r.form == TOdfHeaderForm::OldKD)
        writeU32(p + 13, deleteds);
    return out;
}

QByteArray TODFField::serialize() const
{
    QByteArray out(kFieldDescSize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    std::memcpy(p, ofName.data(), ofName.size());
    writeU8(p + 11, ofType);
    writeU32(p + 12, ofPosition);
    writeU8(p + 16, ofLength);
    writeU8(p + 17, ofDecimal);
    return out;
}

TODFField TODFField::parse(const std::uint8_t* p)
{
    TODFField f;
    std::memcpy(f.ofName.data(), p, f.ofName.size());
    f.ofType = readU8(p + 11);
    f.ofPosition = readU32(p + 12);
    f.ofLength = readU8(p + 16);
    f.ofDecimal = readU8(p + 17);
    return f;
}

QString TODFField::name() const
{
    // The eleventh byte of ofName is stored and loaded but is not part of the name.
    return AnsiBufToStr(ofName.data(), 10);
}

void TMemoField::store(std::uint8_t* p) const
{
    // The reserved byte is carried along too, so load followed by store gives back the same ten
    // bytes.
    writeU8(p, mfStyle);
    writeU8(p + 1, mfReserved);
    writeU32(p + 2, mfPosition);
    writeU32(p + 6, mfSize);
}

TMemoField TMemoField::load(const std::uint8_t* p)
{
    TMemoField m;
    m.mfStyle = readU8(p);
    m.mfReserved = readU8(p + 1);
    m.mfPosition = readU32(p + 2);
    m.mfSize = readU32(p + 6);
    return m;
}

QString MemoKindText(std::uint8_t kind)
{
    // 14 and 15 lie between defined kinds but have no text of their own, so they end in the
    // default.
    switch (kind) {
    case mkNone: return QStringLiteral("(None)");
    case mkText: return QStringLiteral("(Text)");
    case mkFmtText: return QStringLiteral("(FMT Text)");
    case mkBitmap: return QStringLiteral("(Bitmap)");
    case mkData: return QStringLiteral("(Data)");
    case mkJpeg: return QStringLiteral("(JPEG)");
    case mkUserData: return QStringLiteral("(User data)");
    case mkUnicode: return QStringLiteral("(Unicode)");
    case mkWave: return QStringLiteral("(Wave)");
    case mkDex: return QStringLiteral("(DEX)");
    case mkCFText: return QStringLiteral("(CF Text)");
    case mkCUText: return QStringLiteral("(CU Text)");
    case mkPng: return QStringLiteral("(PNG)");
    case mkMp3: return QStringLiteral("(MP3)");
    case mkUtf8: return QStringLiteral("(Utf8)");
    case mkCUtf8: return QStringLiteral("(CUtf8)");
    default: return QStringLiteral("(Unknown)");
    }
}

void TODFDate::store(std::uint8_t* p) const
{
    // 2024-03-05 is stored as E8 07 03 05.
    writeU16(p, Year);
    writeU8(p + 2, Month);
    writeU8(p + 3, Day);
}

TODFDate TODFDate::load(const std::uint8_t* p)
{
    return TODFDate{readU16(p), readU8(p + 2), readU8(p + 3)};
}

// ---- stored UTF-16 text ----

qsizetype ReadUtf16Units(const void* bytes, qsizetype units, char16_t* out)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    qsizetype n = 0;
    for (; n < units; ++n) {
        const std::uint16_t u = readU16(p + 2 * n);
        if (u == 0)
            break;
        out[n] = char16_t(u);
    }
    // No terminator is written to out; the caller must use the count.
    return n;
}

QString ReadUtf16Text(const void* bytes, qsizetype units)
{
    if (units <= 0)
        return {};
    // The buffer starts uninitialised, and truncate cuts it to the units really copied, so none of
    // the unset ones remain.
    QString s(units, Qt::Uninitialized);
    s.truncate(ReadUtf16Units(bytes, units, reinterpret_cast<char16_t*>(s.data())));
    return s;
}

QByteArray Utf16TextBytes(QStringView text)
{
    // The two extra bytes stay 0 and form the terminator: "Ab" gives 41 00 62 00 00 00. A 0 unit
    // inside text is written as well, and ReadUtf16Text would end there.
    QByteArray out(2 * text.size() + 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        writeU16(out.data() + 2 * i, text[i].unicode());
    return out;
}

// ---- 6-byte real ----

double Real48ToDouble(const std::uint8_t* p)
{
    // Byte 0 is the exponent plus 129, bytes 1 to 5 hold the 39-bit fraction, and the top bit of
    // byte 5 is the sign. 82 00 00 00 00 A0 has exponent 1 and fraction 0.25, so it reads as -2.5.
    const int e = p[0];
    // Exponent 0 means zero, whatever the other bytes hold.
    if (e == 0)
        return 0.0;
    const std::uint64_t f = std::uint64_t(readU32(p + 1)) | (std::uint64_t(p[5] & 0x7F) << 32);
    const double mant = 1.0 + std::ldexp(double(f), -39); // exact: 40 significant bits
    const double v = std::ldexp(mant, e - 129);
    return (p[5] & 0x80) ? -v : v;
}

bool DoubleToReal48(double v, std::uint8_t* p)
{
    if (!std::isfinite(v))
        return false;
    // Zero has no leading 1 bit, so the fraction computed below would be negative. The sign of
    // -0.0 is dropped.
    if (v == 0.0) {
        std::memset(p, 0, 6);
        return true;
    }
    const bool negative = std::signbit(v);
    int ex = 0;
    const double m = std::frexp(std::fabs(v), &ex); // |v| = m * 2^ex, m in [0.5, 1)
    // For 10.0, frexp gives 0.625 and 4, so biased is 132 and the fraction 0.25; the bytes are 84
    // 00 00 00 00 20.
    int biased = ex - 1 + 129;                      // |v| = (2m) * 2^(ex-1)
    const double frac = std::ldexp(2.0 * m - 1.0, 39); // the fraction in units of 2^-39
    double whole = std::floor(frac);
    if (frac - whole >= 0.5)
        whole += 1.0;
    std::uint64_t f = std::uint64_t(whole);
    // Just below 2.0, such as 2 - 2^-45, the fraction rounds up to 2^39, which no longer fits in
    // 39 bits. It becomes 0 with the exponent one higher, which is exactly 2.0.
    if (f >= (std::uint64_t(1) << 39)) { // the carry raised the exponent
        f = 0;
        ++biased;
    }
    // Tested after the carry, which can lift 255 to 256, and before the first write to p, so a
    // refused value leaves p as it was.
    if (biased > 255)
        return false;
    // A stored exponent of 0 would read back as zero anyway, so the smallest magnitude kept is
    // 2^-128, with biased 1.
    if (biased <= 0) {
        std::memset(p, 0, 6);
        return true;
    }
    p[0] = std::uint8_t(biased);
    writeU32(p + 1, std::uint32_t(f & 0xFFFFFFFFu));
    p[5] = std::uint8_t((f >> 32) & 0x7F) | (negative ? 0x80 : 0);
    return true;
}

} // namespace lumora::database
