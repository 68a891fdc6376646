#pragma once
// The stored bytes of table files: the current 126-byte header, the two older 28-byte
// header forms (read, and written back in their own form), the 18-byte field descriptors,
// the 10-byte memo reference, the 4-byte date and the 6-byte real. All little-endian,
// always through the byte helpers.

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace lumora::database {

// ---- field types ----
enum TODFFieldType : std::uint8_t {
    ftString = 0,   // 8-bit text, 1..255 bytes
    ftChar = 1,
    ftByte = 2,
    ftWord = 3,
    ftSmallInt = 4,
    ftLongInt = 5,
    ftReal48 = 6,
    ftBoolean = 7,
    ftDate = 8,
    ftMemo = 9,
    ftDouble = 10,
    ftWideString = 11, // UTF-16, zero-terminated
};
constexpr std::uint8_t kLastFieldType = 11;

constexpr std::uint32_t kOdfVersion3 = 0x00030000u;
constexpr std::uint32_t kOdfDatabaseVersion = 0x00010000u;
constexpr int kHeaderSize = 126;
constexpr int kOldHeaderSize = 28;
constexpr int kFieldDescSize = 18;
constexpr int kDescriptionSize = 101;
constexpr int kMemoRefSize = 10;

// Signatures of the two older header forms, kept byte-exact: stored files carry them.
inline constexpr char kOldSignatureQX[] = "QX Database File";
inline constexpr char kOldSignatureKD[] = "Kelvando DBF";

struct TODFHeader {
    std::uint32_t hdVersion = kOdfVersion3;
    std::uint32_t hdDatabaseVersion = kOdfDatabaseVersion;
    std::uint16_t hdStructSize = kHeaderSize;
    std::uint32_t hdfDeleteds = 0;
    std::uint16_t hdfStyle = 0; // 0 table, 1 archive
    std::uint32_t hdfRecNum = 0;
    std::uint16_t hdfOffset = 0;
    std::uint16_t hdfRecSize = 0;
    std::uint8_t hdfHasMemo = 0;
    std::array<char, kDescriptionSize> hdfDescription{};

    QByteArray serialize() const; // 126 bytes
    static TODFHeader parse(const std::uint8_t* p); // p holds 126 bytes
};

// Which header form a file starts with.
enum class TOdfHeaderForm { Current, OldQX, OldKD };

struct TOdfRecognized {
    TODFHeader header;          // the header, in the current layout for every form
    TOdfHeaderForm form = TOdfHeaderForm::Current;
    std::array<std::uint8_t, kOldHeaderSize> oldHeader{}; // the 28 bytes as read (old forms)
    int headerSize = kHeaderSize; // bytes the header takes in the file (126 or 28)
};

// Recognises the header in `bytes` (the first bytes of the table, at least 4; up to 126).
// std::nullopt for an unknown generation, a current header whose hdStructSize is not 126,
// or too few bytes for the form found.
std::optional<TOdfRecognized> RecognizeHeader(QByteArrayView bytes);

// The old header of a version-2 table with the record and deleted counts stored back.
QByteArray OldHeaderBytes(const TOdfRecognized& r, std::uint32_t recNum, std::uint32_t deleteds);

struct TODFField {
    std::array<char, 11> ofName{};
    std::uint8_t ofType = 0;
    std::uint32_t ofPosition = 0;
    std::uint8_t ofLength = 0;
    std::uint8_t ofDecimal = 0;

    QByteArray serialize() const; // 18 bytes
    static TODFField parse(const std::uint8_t* p); // p holds 18 bytes
    QString name() const; // at most 10 characters, byte = character code
};

struct TMemoField {
    std::uint8_t mfStyle = 0;
    std::uint8_t mfReserved = 0;
    std::uint32_t mfPosition = 0;
    std::uint32_t mfSize = 0;

    bool holdsMemo() const { return mfPosition != 0 && mfSize != 0; }
    void store(std::uint8_t* p) const; // 10 bytes
    static TMemoField load(const std::uint8_t* p);
    friend bool operator==(const TMemoField&, const TMemoField&) = default;
};

// Memo kinds.
enum TMemoKind : std::uint8_t {
    mkNone = 0, mkText = 1, mkFmtText = 2, mkBitmap = 3, mkData = 4, mkJpeg = 5, mkUserData = 6,
    mkUnicode = 7, mkWave = 8, mkDex = 9, mkCFText = 10, mkCUText = 11, mkPng = 12, mkMp3 = 13,
    mkUtf8 = 16, mkCUtf8 = 17,
};
// "(Text)", "(JPEG)" ... ; "(Unknown)" for an undefined kind.
QString MemoKindText(std::uint8_t kind);

struct TODFDate {
    std::uint16_t Year = 0;
    std::uint8_t Month = 0;
    std::uint8_t Day = 0;

    bool isEmpty() const { return Year == 0 && Month == 0 && Day == 0; }
    void store(std::uint8_t* p) const; // 4 bytes
    static TODFDate load(const std::uint8_t* p);
    friend bool operator==(const TODFDate&, const TODFDate&) = default;
};

// ---- stored UTF-16 text ----
// The little-endian UTF-16 units at bytes (at most `units` of them), ending before the first
// 0 unit: copied to out (room for `units`), their count returned.
qsizetype ReadUtf16Units(const void* bytes, qsizetype units, char16_t* out);
// The same text as a QString.
QString ReadUtf16Text(const void* bytes, qsizetype units);
// text as little-endian UTF-16 followed by a 0 unit: the bytes of a Unicode memo.
QByteArray Utf16TextBytes(QStringView text);

// ---- the 6-byte real ----
double Real48ToDouble(const std::uint8_t* p);
// Rounds to the 39-bit fraction (a remainder of one half or more rounds up). Magnitudes below
// 2^-128 store as 0. false (and p untouched) for a magnitude beyond the format (about 1.7e38
// and above), infinity or NaN: the overflow error.
bool DoubleToReal48(double v, std::uint8_t* p);

} // namespace lumora::database

Q_DECLARE_METATYPE(lumora::database::TMemoField)
Q_DECLARE_METATYPE(lumora::database::TODFDate)
