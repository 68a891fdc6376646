/*
 * Reads and writes a compact, read-only form of a table and also compacts ordinary tables. An
 * archive holds the table header, the field descriptors, an archive header, a table of 32-bit
 * offsets and then records of varying length. TODFArchiveData checks that layout once and
 * afterwards expands single records into the table's fixed-size buffer; memo data stays in the
 * file until MemoData copies it. CreateArchive goes the other way through PackArchiveRecord, whose
 * field order and encoding must match ReadRecord. Both writers fill a temporary file and rename it
 * when complete.
 */
#include "database/archive.h"

#include "database/odf_file.h"
#include "database/odf_memo.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"

#include <cstring>

namespace lumora::database {

using namespace lumora::base;

// ---- archive header ----

QByteArray TODAHeader::serialize() const
{
    // The fields are packed without padding, so each one is placed by hand: 1 + 16 + 1 + 1 bytes
    // put the first 32-bit number at 19. The offsets here and in parse must change together.
    QByteArray out(kArchiveHeaderSize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    writeU8(p + 0, hdaIndexed);
    std::memcpy(p + 1, hdaIndexFieldname.data(), 16);
    writeU8(p + 17, hdaIndexCaseSensitive);
    writeU8(p + 18, hdaIndexAdvanced);
    writeU32(p + 19, hdaAddressTableOfset);
    writeU32(p + 23, hdaDataOfset);
    writeU32(p + 27, hdaVersion);
    writeU32(p + 31, hdaReserved1);
    writeU32(p + 35, hdaReserved2);
    writeU32(p + 39, hdaReserved3);
    return out;
}

// Does no bounds check of its own; the caller must have kArchiveHeaderSize readable bytes at p, as
// init makes sure.
TODAHeader TODAHeader::parse(const std::uint8_t* p)
{
    TODAHeader h;
    h.hdaIndexed = readU8(p + 0);
    std::memcpy(h.hdaIndexFieldname.data(), p + 1, 16);
    h.hdaIndexCaseSensitive = readU8(p + 17);
    h.hdaIndexAdvanced = readU8(p + 18);
    h.hdaAddressTableOfset = readU32(p + 19);
    h.hdaDataOfset = readU32(p + 23);
    h.hdaVersion = readU32(p + 27);
    h.hdaReserved1 = readU32(p + 31);
    h.hdaReserved2 = readU32(p + 35);
    h.hdaReserved3 = readU32(p + 39);
    return h;
}

QString TODAHeader::indexFieldName() const
{
    // The limit is 15 for the 16-byte name, the same as CreateArchive uses when it stores it.
    return AnsiBufToStr(hdaIndexFieldname.data(), 15);
}

// ---- reading ----

TODFArchiveData::~TODFArchiveData()
{
    // Only a mapping is released here. When m_bytes holds the data, m_data points into it and the
    // array frees itself.
    if (m_data && m_file.isOpen() && m_bytes.isEmpty())
        m_file.unmap(const_cast<std::uint8_t*>(m_data));
}

// Maps the whole file, or reads it into memory where mapping fails. The mapped form keeps m_file
// open for the object's life; the other closes it and refuses a short read. A null result means
// that the file could not be opened or read, is empty, or failed the checks in init.
std::unique_ptr<TODFArchiveData> TODFArchiveData::Open(const QString& path,
                                                       const TODFHeader& header,
                                                       std::vector<TODFField> fields)
{
    std::unique_ptr<TODFArchiveData> a(new TODFArchiveData);
    a->m_file.setFileName(path);
    if (!a->m_file.open(QIODevice::ReadOnly)) return nullptr;
    a->m_size = a->m_file.size();
    if (a->m_size <= 0) return nullptr;
    if (uchar* p = a->m_file.map(0, a->m_size)) {
        a->m_data = p;
    } else {
        a->m_bytes = a->m_file.readAll();
        a->m_file.close();
        if (a->m_bytes.size() != a->m_size) return nullptr;
        a->m_data = reinterpret_cast<const std::uint8_t*>(a->m_bytes.constData());
    }
    if (!a->init(header, std::move(fields))) return nullptr;
    return a;
}

std::unique_ptr<TODFArchiveData> TODFArchiveData::FromBytes(QByteArray bytes,
                                                            const TODFHeader& header,
                                                            std::vector<TODFField> fields)
{
    std::unique_ptr<TODFArchiveData> a(new TODFArchiveData);
    if (bytes.isEmpty()) return nullptr;
    a->m_bytes = std::move(bytes);
    // The pointer is taken after the move because it must point into the member. Changing m_bytes
    // later would leave it dangling.
    a->m_data = reinterpret_cast<const std::uint8_t*>(a->m_bytes.constData());
    a->m_size = a->m_bytes.size();
    if (!a->init(header, std::move(fields))) return nullptr;
    return a;
}

// Checks everything that ReadRecord and MemoData later rely on. Each range is tested before the
// bytes in it are read, and the sums are made in 64 bits so that large 32-bit values cannot wrap.
bool TODFArchiveData::init(const TODFHeader& header, std::vector<TODFField> fields)
{
    const qint64 hdaAt = header.hdfOffset;
    if (hdaAt < kHeaderSize || hdaAt + kArchiveHeaderSize > m_size) return false;
    m_hda = TODAHeader::parse(m_data + hdaAt);
    if (m_hda.hdaVersion != 1 && m_hda.hdaVersion != 2) return false;
    m_recNum = header.hdfRecNum;
    m_recordSize = header.hdfRecSize;
    // The offset table must lie inside the file: its size alone rules out a record count
    // that the file cannot hold, before anything is allocated or read.
    const qint64 table = m_hda.hdaAddressTableOfset;
    if (table < hdaAt + kArchiveHeaderSize) return false;
    // Each record takes one 4-byte entry: a table at 200 for 1000 records needs a file of at least
    // 4200 bytes.
    if (table + 4 * qint64(m_recNum) > m_size) return false;
    for (const TODFField& f : fields) {
        if (f.ofType > kLastFieldType) return false;
        // Byte 0 of a record is the deletion mark, so fields start at 1. A field that ends inside
        // the record lets ReadRecord copy into the buffer without testing each one again.
        if (f.ofPosition < 1 || qint64(f.ofPosition) + f.ofLength > m_recordSize) return false;
        if (f.ofType == ftMemo && f.ofLength < kMemoRefSize) return false;
    }
    m_fields = std::move(fields);
    return true;
}

bool TODFArchiveData::ReadRecord(std::uint32_t recNo, std::uint8_t* buffer, int bufferSize) const
{
    // Clearing first means that a refused record reads as zeros, and that short strings and fields
    // the archive does not hold need no padding.
    if (bufferSize > 0) std::memset(buffer, 0, size_t(bufferSize));
    if (recNo == 0 || recNo > m_recNum || bufferSize < m_recordSize) return false;
    // Record numbers start at 1, so record 3 has its entry 8 bytes into the table.
    const qint64 entry = qint64(m_hda.hdaAddressTableOfset) + 4 * qint64(recNo - 1);
    const std::uint32_t at = readU32(m_data + entry);
    if (at >= m_size) return false;
    ByteReader r(m_data + at, size_t(m_size - at));
    // Values follow one another without names or positions, so each field has to be consumed in
    // full for the next one to be found.
    for (const TODFField& f : m_fields) {
        std::uint8_t* dst = buffer + f.ofPosition;
        switch (f.ofType) {
        case ftString:
        case ftWideString: {
            std::uint16_t n = 0;
            if (!r.u16(n)) break;
            // The stored count is in characters: a wide string of 5 takes 10 bytes.
            const size_t bytes = f.ofType == ftString ? n : size_t(n) * 2;
            QByteArrayView v;
            if (!r.bytes(bytes, v)) break;
            // A value longer than its field is cut, but the reader has already passed all its
            // bytes and stays in step.
            std::memcpy(dst, v.data(), std::min<size_t>(bytes, f.ofLength));
            break;
        }
        case ftMemo: {
            // A memo is a size, a style byte and the data. The buffer gets only a reference with
            // the data's absolute place in the file, and the data itself is skipped. A size of 0
            // has neither style nor data after it.
            std::uint32_t s = 0;
            if (!r.u32(s)) break;
            TMemoField m;
            m.mfSize = s;
            if (s != 0) {
                if (m_hda.hdaVersion >= 2 && s < 12) {
                    r.seek(r.size() + 1); // damaged: a size below its own block header
                    break;
                }
                if (!r.u8(m.mfStyle)) break;
                // The reference holds a 32-bit position, so data starting beyond that limit makes
                // the whole record fail.
                if (qint64(at) + qint64(r.pos()) > qint64(UINT32_MAX)) {
                    r.seek(r.size() + 1);
                    break;
                }
                m.mfPosition = std::uint32_t(at + r.pos());
                // From version 2 on the stored size counts 12 bytes more than the data: 112 means
                // 100 bytes to skip.
                if (!r.skip(m_hda.hdaVersion >= 2 ? s - 12 : s)) break;
            }
            m.store(dst);
            break;
        }
        default: {
            QByteArrayView v;
            if (!r.bytes(f.ofLength, v)) break;
            std::memcpy(dst, v.data(), f.ofLength);
            break;
        }
        }
        // The breaks above leave only the switch, so a failed read ends up here. The half-filled
        // buffer is wiped, and the caller gets either a whole record or zeros.
        if (!r.ok()) {
            std::memset(buffer, 0, size_t(bufferSize));
            return false;
        }
    }
    return true;
}

// Gives the number of data bytes behind a reference, with the same 12 taken off as in ReadRecord.
// A version 2 size below 12 counts as no data instead of wrapping round.
std::uint32_t TODFArchiveData::MemoDataCount(const TMemoField& m) const
{
    if (!m.holdsMemo()) return 0;
    if (m_hda.hdaVersion >= 2) return m.mfSize >= 12 ? m.mfSize - 12 : 0;
    return m.mfSize;
}

QByteArray TODFArchiveData::MemoData(const TMemoField& m) const
{
    if (!m.holdsMemo()) return {};
    const qint64 n = MemoDataCount(m);
    // The reference comes from the caller, so its range is checked against the file again before
    // the copy. The result owns its bytes and outlives the archive.
    if (qint64(m.mfPosition) + n > m_size) return {};
    return QByteArray(reinterpret_cast<const char*>(m_data + m.mfPosition), qsizetype(n));
}

// ---- writing ----

bool PackArchiveRecord(const std::vector<TODFField>& fields, const std::uint8_t* record,
                       int recordSize, const TArchiveMemoReader& memoData, QByteArray& out)
{
    // Fields are written in the order of the vector, and the reader needs its descriptors in that
    // same order. After a false return, out may hold part of a record.
    ByteWriter w(out);
    for (size_t i = 0; i < fields.size(); ++i) {
        const TODFField& f = fields[i];
        if (f.ofPosition < 1 || qint64(f.ofPosition) + f.ofLength > recordSize) return false;
        const std::uint8_t* src = record + f.ofPosition;
        switch (f.ofType) {
        case ftString: {
            size_t n = 0;
            while (n < f.ofLength && src[n] != 0) ++n;
            w.u16(std::uint16_t(n));
            w.bytes(QByteArrayView(reinterpret_cast<const char*>(src), qsizetype(n)));
            break;
        }
        case ftWideString: {
            size_t n = 0;
            while ((n + 1) * 2 <= f.ofLength && (src[2 * n] != 0 || src[2 * n + 1] != 0)) ++n;
            w.u16(std::uint16_t(n));
            w.bytes(QByteArrayView(reinterpret_cast<const char*>(src), qsizetype(2 * n)));
            break;
        }
        case ftMemo: {
            const TMemoField m = TMemoField::load(src);
            QByteArray data;
            if (!m.holdsMemo() || !memoData) {
                // A lone size of 0 stands for no memo, which ReadRecord turns back into an empty
                // reference.
                w.u32(0);
                break;
            }
            if (!memoData(int(i), m, data)) return false;
            if (qint64(data.size()) + 12 > qint64(UINT32_MAX)) return false;
            // The 12 is added to match the reader: 100 bytes of data are stored with the size 112,
            // followed by the style byte and the data.
            w.u32(std::uint32_t(data.size() + 12));
            w.u8(m.mfStyle);
            w.bytes(data);
            break;
        }
        default:
            w.bytes(QByteArrayView(reinterpret_cast<const char*>(src), f.ofLength));
            break;
        }
    }
    return true;
}

// ======================================================================================
// The table's side: opening archives, packing tables into archives, compaction.

namespace {

void deleteArchiveData(TODFArchiveData* a) { delete a; }

// The descriptors keep their original positions even when some fields are left out. The record
// size therefore stays the same, and a left-out field reads back as zeros.
std::vector<TODFField> fieldDescriptors(const TODFStructure& s, bool enabledOnly)
{
    std::vector<TODFField> out;
    for (int i = 0; i < s.Count(); ++i)
        if (!enabledOnly || s.Fields(i)->UsedField()) out.push_back(s.Fields(i)->Field());
    return out;
}

} // namespace

bool TODFFile::openArchive()
{
    // The table has read the header and the field descriptors (every field inside the
    // record), made its zeroed buffers and marked itself archived and read-only; the
    // archive data reads the rest of the file. On false the table refuses the file.
    std::unique_ptr<TODFArchiveData> data =
        TODFArchiveData::Open(odfFileName, odfHeader, fieldDescriptors(*odfStructure, false));
    if (!data) return false;
    // The table takes over ownership, and the stored function deletes the object.
    FArchiveData = TForeignPtr<TODFArchiveData>(data.release(), &deleteArchiveData);
    odfFilter.reset();
    odfIndexer.reset();
    odfRelation = TODFRelation{};
    FUseFilter = true;
    idxRemoveBlank = false;
    CurrentRecord = 0;
    FPosition = 0;
    // A table with records starts on the first one, already loaded; an empty one stays at position
    // 0.
    if (odfHeader.hdfRecNum != 0) {
        CurrentRecord = 1;
        FPosition = 1;
        readArchiveRecord(1);
    }
    // Stays -1 when the archive has no key or names a field that the structure does not have.
    FIndexFieldType = -1;
    const TODAHeader& hda = FArchiveData->Header();
    if (hda.hdaIndexed == 1) {
        if (const TStructItem* key = odfStructure->GetStructOfName(hda.indexFieldName()))
            FIndexFieldType = key->FieldType();
    }
    return true;
}

void TODFFile::readArchiveRecord(std::uint32_t recno)
{
    if (!FArchiveData) {
        std::fill(odfBuffer.begin(), odfBuffer.end(), 0);
        return;
    }
    // The result is not needed: ReadRecord clears the buffer on failure, so the previous record's
    // values do not remain.
    FArchiveData->ReadRecord(recno, odfBuffer.data(), int(odfBuffer.size()));
}

QByteArray TODFFile::readArchiveMemo(const TMemoField& memo)
{
    return FArchiveData ? FArchiveData->MemoData(memo) : QByteArray();
}

// The three outputs are set only when the result is true.
bool TODFFile::archiveKeyOrder(QString& field, bool& caseSensitive, bool& advanced) const
{
    if (!FArchived || !FArchiveData || FArchiveData->Header().hdaIndexed != 1) return false;
    const TODAHeader& h = FArchiveData->Header();
    field = h.indexFieldName();
    caseSensitive = h.hdaIndexCaseSensitive != 0;
    advanced = h.hdaIndexAdvanced != 0;
    return true;
}

bool TODFFile::CreateArchive(const QString& aName, TODFProcessingViewProc viewProcessing)
{
    if (FArchived || odfState != 0 || !odfStructure || aName.isEmpty()) return false;
    if (isOwnFile(aName)) return false;
    writeBack();

    // The archive holds exactly the positions the table shows (through filter and index);
    // a position that maps to no record is left out.
    const std::uint32_t positions = Reccount();
    // Holds positions and not record numbers, because Go takes a position when the records are
    // packed below.
    std::vector<std::uint32_t> shown;
    shown.reserve(positions);
    for (std::uint32_t p = 1; p <= positions; ++p)
        if (MapPosition(p) != 0) shown.push_back(p);

    const std::vector<TODFField> fields = fieldDescriptors(*odfStructure, true);
    // Starts from a copy of the table's header, so the record size carries over unchanged. The
    // count, the offset and the memo flag are set anew for what is really packed.
    TODFHeader header = odfHeader;
    header.hdVersion = kOdfVersion3;
    header.hdStructSize = kHeaderSize;
    header.hdfStyle = 1;
    header.hdfRecNum = std::uint32_t(shown.size());
    header.hdfOffset = std::uint16_t(kHeaderSize + kFieldDescSize * int(fields.size()));
    header.hdfHasMemo = 0;
    for (const TODFField& f : fields)
        if (f.ofType == ftMemo) header.hdfHasMemo = 0xFF;

    TODAHeader hda;
    // An active index is recorded by its field and its two options, since the records are stored
    // in the order it shows; archiveKeyOrder gives these back.
    if (odfIndexer) {
        hda.hdaIndexed = 1;
        StrToAnsiBuf(odfIndexer->FieldName(), hda.hdaIndexFieldname.data(), 15);
        hda.hdaIndexCaseSensitive = odfIndexer->CaseSensitive() ? 1 : 0;
        hda.hdaIndexAdvanced = odfIndexer->Advanced() ? 1 : 0;
    }
    hda.hdaAddressTableOfset = std::uint32_t(header.hdfOffset) + kArchiveHeaderSize;
    // Worked out in 64 bits, because the offsets are stored in 32 and a larger start must be
    // refused, not cut.
    const qint64 dataAt = qint64(hda.hdaAddressTableOfset) + 4 * qint64(shown.size());
    if (dataAt > qint64(UINT32_MAX)) return false;
    hda.hdaDataOfset = std::uint32_t(dataAt);
    hda.hdaVersion = kArchiveVersion;

    // The memo file is opened once for the whole archive.
    TOdfFileStream memo;
    const bool haveMemo = header.hdfHasMemo != 0 && memo.open(odfMemoFile, TOdfFileStream::Mode::ReadOnly);
    const auto memoReader = [&](int, const TMemoField& ref, QByteArray& data) {
        // A memo file that cannot be opened fails the archive only when a record really holds a
        // memo.
        if (!haveMemo) return false;
        std::optional<QByteArray> m = ReadMemo(memo, ref.mfPosition, ref.mfSize);
        if (!m) return false;
        data = std::move(*m);
        return true;
    };

    // Written under a temporary name and renamed over aName once complete, so a failure
    // never leaves a partial archive behind.
    TOdfFileStream out;
    if (!out.openUniqueBeside(aName)) return false;
    const auto write = [&]() {
        QByteArray head = header.serialize();
        for (const TODFField& f : fields) head += f.serialize();
        head += hda.serialize();
        if (!out.writeAt(0, head.constData(), head.size())) return false;
        // The records follow the offset table, which is written once their places are known.
        QByteArray offsets(qsizetype(4 * shown.size()), '\0');
        QByteArray record;
        qint64 at = dataAt;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (at > qint64(UINT32_MAX)) return false;
            // The place is known before packing, as it is the sum of the sizes so far: with data
            // at 1000 and a first record of 60 bytes, the second starts at 1060.
            writeU32(offsets.data() + 4 * i, std::uint32_t(at));
            Go(shown[i]);
            record.clear();
            if (!PackArchiveRecord(fields, odfBuffer.data(), int(odfBuffer.size()), memoReader, record))
                return false;
            if (!out.writeAt(at, record.constData(), record.size())) return false;
            at += record.size();
            if (viewProcessing) viewProcessing(int(i + 1), int(shown.size()));
        }
        // Fills the gap left between the headers and the first record.
        return out.writeAt(hda.hdaAddressTableOfset, offsets.constData(), offsets.size());
    };
    if (!write() || !out.commitOver(aName)) {
        // Either failure drops the temporary file, and whatever stood under aName is still there.
        out.discard();
        return false;
    }
    return true;
}

// Copies the records that are not deleted into a new file and puts it in the table's place.
// Returns 0 when done, -1 when odfState is not 0, -2 when reading or writing fails, -3 for a
// read-only or archived table and -5 when nothing is marked deleted.
int TODFFile::Compact(TODFProcessingViewProc viewProcessing)
{
    if (odfState != 0) return -1;
    if (ReadOnly() || FArchived) return -3;
    if (odfHeader.hdfDeleteds == 0) return -5;
    writeBack();
    for (int i = 0; i < odfStructure->Count(); ++i) odfStructure->Fields(i)->SetUsedField(true);

    const int recSize = odfHeader.hdfRecSize;
    const std::uint32_t total = odfHeader.hdfRecNum;
    TODFHeader header = odfHeader;
    header.hdVersion = kOdfVersion3;
    header.hdStructSize = kHeaderSize;
    header.hdfDeleteds = 0;
    header.hdfOffset = std::uint16_t(kHeaderSize + kFieldDescSize * odfStructure->Count());

    // The compacted copy is written under a unique temporary name in the table's folder,
    // synced, and renamed over the table only when complete: until then the table is intact.
    // It stays open and locked through the rename and becomes the table's stream, so no
    // other program can take the new file before the table has it.
    auto out = std::make_unique<TOdfFileStream>();
    if (!out->openUniqueBeside(odfFileName)) return -2;
    qint64 end = 0;
    // The end moves forward only after a successful write, so it is always where the next record
    // goes.
    const auto append = [&](const void* bytes, qint64 n) {
        if (!out->writeAt(end, bytes, n)) return false;
        end += n;
        return true;
    };
    const auto fail = [&]() {
        out->discard();
        return -2;
    };
    QByteArray head = header.serialize();
    head += odfStructure->Write();
    if (!append(head.constData(), head.size())) return fail();

    std::vector<TMemoField> freed; // memos of deleted records, freed once the copy is in place
    std::vector<std::uint8_t> rec(static_cast<size_t>(recSize));
    std::uint32_t kept = 0;
    for (std::uint32_t n = 1; n <= total; ++n) {
        // Cleared for each record, so bytes that a read does not reach are not left over from the
        // record before.
        std::fill(rec.begin(), rec.end(), 0);
        if (odfHandle->readAt(RecordOffset(n), rec.data(), recSize) < 0) return fail();
        // A first byte other than 0 marks a deleted record. Its memo references are collected but
        // not freed yet: if the copy fails, the old table stays in use and its records still point
        // at those blocks.
        if (rec[0] != 0) {
            for (int i = 0; i < odfStructure->Count(); ++i) {
                const TODFField& f = odfStructure->Fields(i)->Field();
                if (f.ofType != ftMemo || qint64(f.ofPosition) + kMemoRefSize > recSize) continue;
                const TMemoField m = TMemoField::load(rec.data() + f.ofPosition);
                if (m.mfStyle != 0 && m.mfPosition != 0) freed.push_back(m);
            }
        } else {
            if (!append(rec.data(), recSize)) return fail();
            ++kept;
        }
        if (viewProcessing) viewProcessing(int(n), int(total));
    }
    // The header went out first with the old count. It is now written again with the number kept,
    // 7 of 10 when 3 were deleted; its length is the same, so no record moves.
    header.hdfRecNum = kept;
    head = header.serialize();
    if (!out->writeAt(0, head.constData(), head.size()) || !out->commitOver(odfFileName)) return fail();

    // The table file is now the compacted one: free the deleted records' memo blocks.
    if (!freed.empty()) {
        TOdfFileStream memo;
        // The compaction already stands at this point, so a memo file that cannot be opened does
        // not turn the result into a failure.
        if (memo.open(odfMemoFile, TOdfFileStream::Mode::ReadWrite)) {
            for (const TMemoField& m : freed) DeleteMemoChain(memo, m.mfPosition);
            memo.sync();
        }
    }

    // Record numbers changed, so the active index and filter no longer describe the table
    // and are dropped.
    odfIndexer.reset();
    odfFilter.reset();
    // The table's own state changes only after the rename. Up to there every failure leaves the
    // stream and the header matching the old file.
    odfHandle = std::move(out);
    odfHeader = header;
    odfVersion = 3;
    odfRecognized.form = TOdfHeaderForm::Current;
    odfRecognized.headerSize = kHeaderSize;
    FDataOffset = header.hdfOffset;
    // The old position and buffers belong to the old numbering, so they are cleared before Go
    // loads the first record.
    CurrentRecord = 0;
    FPosition = 0;
    std::fill(odfBuffer.begin(), odfBuffer.end(), 0);
    std::fill(odfTempBuffer.begin(), odfTempBuffer.end(), 0);
    odfState = 0;
    Go(1);
    return 0;
}

} // namespace lumora::database
