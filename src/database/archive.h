#pragma once
// Archives (".oda"): read-only, self-contained copies of a table. The file holds a current
// header with hdfStyle 1, the descriptors of the copied fields, the 43-byte archive header,
// a table of record offsets and then the records in a variable-length form with the memo
// data inline:
//
//   archive header (at hdfOffset), little-endian:
//     0 u8 hdaIndexed | 1 char[16] hdaIndexFieldname | 17 u8 hdaIndexCaseSensitive
//     | 18 u8 hdaIndexAdvanced | 19 u32 hdaAddressTableOfset | 23 u32 hdaDataOfset
//     | 27 u32 hdaVersion (2; 1 is read) | 31, 35, 39 u32 reserved
//   record: the fields in order; 8-bit text u16 length + bytes; UTF-16 text u16 units + 2n
//     bytes; memo u32 S (0: none; else data + 12 in version 2, the data alone in version 1),
//     u8 kind, data; every other field its ofLength bytes.
//
// The table file opens archives (TODFFile); this module holds the archive's bytes (mapped,
// not read whole), unpacks records into the fixed record buffer, reads inline memo data, and
// writes archives. Every offset, length and count read from the file is checked against the
// file first: a damaged archive gives failure results, never a read outside the file.

#include "database/odf_format.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::database {

constexpr int kArchiveHeaderSize = 43;
constexpr std::uint32_t kArchiveVersion = 2;

struct TODAHeader {
    std::uint8_t hdaIndexed = 0;
    std::array<char, 16> hdaIndexFieldname{};
    std::uint8_t hdaIndexCaseSensitive = 0;
    std::uint8_t hdaIndexAdvanced = 0;
    std::uint32_t hdaAddressTableOfset = 0;
    std::uint32_t hdaDataOfset = 0;
    std::uint32_t hdaVersion = kArchiveVersion;
    std::uint32_t hdaReserved1 = 0;
    std::uint32_t hdaReserved2 = 0;
    std::uint32_t hdaReserved3 = 0;

    QByteArray serialize() const;                  // 43 bytes
    static TODAHeader parse(const std::uint8_t* p); // p holds 43 bytes
    QString indexFieldName() const;                // at most 15 characters
};

// An opened archive's bytes and layout.
class TODFArchiveData {
public:
    ~TODFArchiveData();

    // Opens the archive at `path` whose header and field descriptors the table has read.
    // `fields` are the descriptors in order; `recordSize` is hdfRecSize. nullptr when the
    // archive header or the offset table does not fit the file, or its version is unknown.
    static std::unique_ptr<TODFArchiveData> Open(const QString& path, const TODFHeader& header,
                                                 std::vector<TODFField> fields);
    // The same over bytes in memory (tests, archives embedded in other data).
    static std::unique_ptr<TODFArchiveData> FromBytes(QByteArray bytes, const TODFHeader& header,
                                                      std::vector<TODFField> fields);

    const TODAHeader& Header() const { return m_hda; }
    std::uint32_t RecordCount() const { return m_recNum; }

    // Unpacks record recNo (from 1) into `buffer` (hdfRecSize bytes, zeroed first). A memo
    // field gets mfStyle = the kind, mfPosition = the offset of its data, mfSize = S. false
    // (the buffer stays zeroed) for a record number outside the archive or a damaged record.
    bool ReadRecord(std::uint32_t recNo, std::uint8_t* buffer, int bufferSize) const;

    // The data bytes of a memo field of an unpacked record; empty when it holds none or the
    // data would lie outside the file.
    QByteArray MemoData(const TMemoField& m) const;
    // Number of data bytes of such a memo (S - 12, or S in version 1), 0 when none.
    std::uint32_t MemoDataCount(const TMemoField& m) const;

    qint64 FileSize() const { return m_size; }

private:
    TODFArchiveData() = default;
    bool init(const TODFHeader& header, std::vector<TODFField> fields);

    QFile m_file;
    QByteArray m_bytes;               // used when the file is not mapped
    const std::uint8_t* m_data = nullptr;
    qint64 m_size = 0;
    TODAHeader m_hda;
    std::uint32_t m_recNum = 0;
    int m_recordSize = 0;
    std::vector<TODFField> m_fields;
};

// Packs one record of the fixed layout (`record`, recordSize bytes) into the archive form,
// appending it to `out`. `memoData` gives the data of a memo field (field index, reference)
// or nullopt-equivalent empty with ok=false when it cannot be read.
using TArchiveMemoReader = std::function<bool(int field, const TMemoField& ref, QByteArray& data)>;
bool PackArchiveRecord(const std::vector<TODFField>& fields, const std::uint8_t* record,
                       int recordSize, const TArchiveMemoReader& memoData, QByteArray& out);

} // namespace lumora::database
