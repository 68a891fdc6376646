/*
 * Opens, creates and edits table files: a header, field descriptors and fixed-size records, with
 * memo data in a companion .odm file. One record at a time lives in odfBuffer, which the field
 * accessors read and change; Go and Flush save it through writeBack when it differs from
 * odfTempBuffer. Appended records gather in FAppended and reach the file as a batch, the records
 * before the header that counts them. A visible position passes through the filter, then the
 * indexer, to become the physical number in CurrentRecord. The value 0 in odfState marks a usable
 * table, and moves, field access and writes do nothing in other states. Opened tables also enter a
 * shared slot list, through which ResolveFieldRef finds them.
 */
#include "database/odf_file.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "database/odf_helpers.h"
#include "database/odf_memo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cmath>
#include <cstring>


namespace lumora::database {

using namespace lumora::base;

// ---- registry ----

namespace {
// Index i holds the table with slot number i + 1, and null marks a free slot. The pointers own
// nothing: the table's destructor takes its own entry out.
std::array<TODFFile*, kRegistrySlots> g_slots{};
} // namespace

// The first pass finds a table that is already listed, so registering twice gives the same number.
// The second takes the lowest free slot. 0 means all slots are taken; the table still works but
// cannot be found by reference, and its alias reads "A0".
int RegisterOpenTable(TODFFile* table)
{
    for (int i = 0; i < kRegistrySlots; ++i) {
        if (g_slots[size_t(i)] == table)
            return i + 1;
    }
    for (int i = 0; i < kRegistrySlots; ++i) {
        if (!g_slots[size_t(i)]) {
            g_slots[size_t(i)] = table;
            return i + 1;
        }
    }
    return 0;
}

// Other tables keep their numbers because nothing is shifted. A table that was never listed
// changes nothing, which the destructor relies on after a failed open.
void UnregisterOpenTable(TODFFile* table)
{
    for (auto& s : g_slots)
        if (s == table)
            s = nullptr;
}

// Slot 0 gives null rather than an error, so ResolveFieldRef can pass 0 for "nothing found".
TODFFile* OpenTableInSlot(int slot)
{
    if (slot < 1 || slot > kRegistrySlots)
        return nullptr;
    return g_slots[size_t(slot - 1)];
}

namespace {
// Only a to z are folded, so other letters must match exactly and the result does not depend on
// the locale.
bool asciiEqualsIgnoreCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 'a' && x <= 'z')
            x = char16_t(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Empty text is not a number: this keeps the bare prefix "A" a table name instead of a slot
// without digits.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

// The table argument goes in and out: a prefix that names an open table replaces it, otherwise the
// caller's table stays and the field is looked up there. "A2.NAME" gives slot 2 and field "NAME";
// "NAME" alone uses the caller's table. The result is -1 when there is no table or it has no
// structure.
int ResolveFieldRef(const QString& ref, TODFFile*& table)
{
    const int dot = ref.indexOf(QLatin1Char('.'));
    // A dot in first place has no prefix before it, so ".NAME" keeps the caller's table and still
    // looks up "NAME".
    if (dot >= 1) {
        const QStringView prefix = QStringView(ref).left(dot);
        int slot = 0;
        // A slot only as "A" and digits, or digits alone: "LESSON2" is a table name.
        QStringView digits;
        if (allDigits(prefix))
            digits = prefix;
        else if ((prefix.at(0) == QLatin1Char('A') || prefix.at(0) == QLatin1Char('a')) && allDigits(prefix.mid(1)))
            digits = prefix.mid(1);
        // At most three digits keep toInt far from overflow. A longer number such as "2024", or
        // one outside 1..kRegistrySlots, leaves slot at 0, and the prefix is then tried as a table
        // name below.
        if (!digits.isEmpty() && digits.size() <= 3) {
            const int n = digits.toInt();
            slot = (n >= 1 && n <= kRegistrySlots) ? n : 0;
        }
        // The loop ends at the first match, so of two open tables with the same name the one in
        // the lower slot is taken.
        for (int i = 1; i <= kRegistrySlots && slot == 0; ++i) {
            TODFFile* t = OpenTableInSlot(i);
            if (t && asciiEqualsIgnoreCase(t->ODFName(), prefix))
                slot = i;
        }
        if (TODFFile* t = OpenTableInSlot(slot))
            table = t;
    }
    const QString fieldPart = dot >= 0 ? ref.mid(dot + 1) : ref;
    if (!table || !table->odfStructure)
        return -1;
    return table->odfStructure->IndexOfName(fieldPart);
}

// ---- opening and closing ----

TODFFile::TODFFile(const QString& aFile, std::uint16_t aMode) { openExisting(aFile, aMode, 0, false); }

// Opens a table that lies inside a larger file, starting at atPosition. It is read-only whatever
// the file allows, and its memo path is still derived from the name of the outer file.
TODFFile::TODFFile(InFile, const QString& aFile, qint64 atPosition)
{
    openExisting(aFile, kOdfReadOnly, atPosition, true);
}

// Both paths are made absolute, so a later change of the working directory does not matter. Only
// the last suffix is replaced: "/d/book.dat" gives "/d/book.odm", and "/d/book" gets ".odm" added.
void TODFFile::setPaths(const QString& aFile)
{
    odfFileName = QFileInfo(aFile).absoluteFilePath();
    const QFileInfo fi(odfFileName);
    const QString suffix = fi.suffix();
    odfMemoFile = suffix.isEmpty() ? odfFileName + QStringLiteral(".odm")
                                   : odfFileName.left(odfFileName.size() - suffix.size()) + QStringLiteral("odm");
}

// The structure keeps working on the memory of odfBuffer, so after this call the vector must not
// be resized or replaced: records are read into it in place, and copies go from it to
// odfTempBuffer, not back.
void TODFFile::allocBuffers()
{
    odfBuffer.assign(odfHeader.hdfRecSize, 0);
    odfTempBuffer.assign(odfHeader.hdfRecSize, 0);
    if (odfStructure)
        odfStructure->SetBuffer(odfBuffer.data(), int(odfBuffer.size()));
}

namespace {
// Whether the file starts with a current header of archive style (a peek without a lock).
bool isArchiveFile(const QString& path)
{
    // A file that cannot be opened or is shorter than 16 bytes counts as no archive; openExisting
    // then opens it in the ordinary way and reports the error itself.
    TOdfFileStream peek;
    std::uint8_t b[16];
    if (!peek.open(path, TOdfFileStream::Mode::ReadOnly) || !peek.readExact(0, b, sizeof b))
        return false;
    return readU32(b) == kOdfVersion3 && readU16(b + 8) == kHeaderSize && readU16(b + 14) == 1;
}
} // namespace

// The state stays -1 until the header, the descriptors and the record layout have passed their
// checks, and FLastError holds the reason for a refusal. The stream moves into odfHandle only
// after the header is recognized, so an earlier return simply closes it.
void TODFFile::openExisting(const QString& aFile, std::uint16_t aMode, qint64 atPosition, bool inFile)
{
    FArchived = false;
    FIndexFieldType = -1;
    setPaths(aFile);
    odfState = -1;
    FEmbedStart = inFile ? atPosition : 0;

    auto stream = std::make_unique<TOdfFileStream>();
    // An archive is read-only whatever the mode asked for: it takes a reader's lock, so a
    // shipped (read-only) archive opens and two opens of one archive never refuse each other.
    const bool writable = !inFile && (aMode & 2) != 0 && !isArchiveFile(odfFileName);
    // A writer takes the file alone, while readers share it. Bit 2 of the mode asks for writing,
    // and a table inside another file never gets it.
    if (atPosition < 0
        || !stream->open(odfFileName, writable ? TOdfFileStream::Mode::ReadWrite : TOdfFileStream::Mode::ReadOnly,
                         writable ? TOdfFileStream::Lock::Exclusive : TOdfFileStream::Lock::Shared)) {
        FLastError = stream->errorString();
        return;
    }
    const qint64 fileSize = stream->size();
    QByteArray head(kHeaderSize, '\0');
    const qint64 got = stream->readAt(atPosition, head.data(), kHeaderSize);
    // Four bytes are the least that is looked at. A longer but still incomplete head is cut to
    // what was read, so RecognizeHeader sees bytes of the file and not the zero padding.
    if (got < 4) {
        FLastError = QStringLiteral("not a table file");
        return;
    }
    head.resize(got);
    auto rec = RecognizeHeader(head);
    if (!rec) {
        FLastError = QStringLiteral("not a table file");
        return;
    }
    odfRecognized = *rec;
    odfHeader = rec->header;
    // headerBytes goes by this number when it writes the header back: 3 uses the current layout, 2
    // keeps the older one.
    odfVersion = rec->form == TOdfHeaderForm::Current ? 3 : 2;
    odfMode = inFile ? kOdfReadOnly : aMode;
    odfHandle = std::move(stream);

    // The header must describe a layout this file can hold.
    const qint64 structSize = odfHeader.hdStructSize;
    // Puts the object back into the closed state. The structure goes before the buffers because
    // its fields point into odfBuffer.
    const auto refuse = [&](const char* why) {
        FLastError = QString::fromLatin1(why);
        odfHandle.reset();
        odfStructure.reset();
        odfBuffer.clear();
        odfTempBuffer.clear();
        odfState = -1;
    };
    if (odfHeader.hdfOffset < structSize)
        return refuse("damaged table header: field table before the header's end");
    if (odfHeader.hdfRecSize < 1)
        return refuse("damaged table header: record size 0");
    // The number of fields is not stored but follows from the space between the header and the
    // first record; the division drops an incomplete descriptor at the end.
    const int count = int((odfHeader.hdfOffset - structSize) / kFieldDescSize);
    const qint64 descAt = atPosition + structSize;
    if (descAt + qint64(count) * kFieldDescSize > fileSize)
        return refuse("damaged table: the field table passes the end of the file");
    // The offset in the header counts from the start of the table. Adding atPosition turns it into
    // a place in the outer file, which is what the stream's reads need.
    FDataOffset = qint64(odfHeader.hdfOffset) + atPosition;

    odfStructure = std::make_unique<TODFStructure>();
    if (!readDescriptors(descAt, count))
        return refuse("damaged table: a field lies outside the record");
    allocBuffers();

    // The flag follows the descriptors, whatever the header of the file says.
    odfHeader.hdfHasMemo = odfStructure->HasMemo() ? 0xFF : 0;
    if (!inFile && rec->form == TOdfHeaderForm::Current && odfHeader.hdfStyle == 1) {
        // An archive: the descriptors are read like a table's; the archive module reads the
        // rest of the file.
        FArchived = true;
        odfMode = kOdfReadOnly;
        if (!openArchive())
            return refuse("damaged archive");
        odfState = 0;
        const int slot = RegisterOpenTable(this);
        odfAlias = QStringLiteral("A%1").arg(slot);
        return;
    }

    // State -2 means the memo file is missing. The table is still registered and its first record
    // read, but Reccount gives 0, Go does not move, and accessors that go through openField return
    // empty values.
    odfState = 0;
    if (odfStructure->HasMemo() && !QFileInfo::exists(odfMemoFile))
        odfState = -2;

    // A count the file cannot hold (a cut-off file) shrinks to the whole records present:
    // a record cut short is never presented, its missing bytes would read as zeros.
    const qint64 avail = std::max<qint64>(0, fileSize - FDataOffset);
    // With records of 100 bytes, 4250 bytes of data and a header that counts 50, the table shows
    // 42 records; the 50 bytes left over are ignored.
    const qint64 present = avail / odfHeader.hdfRecSize;
    if (qint64(odfHeader.hdfRecNum) > present)
        odfHeader.hdfRecNum = std::uint32_t(present);

    FUseFilter = true;
    idxRemoveBlank = false;
    CurrentRecord = odfHeader.hdfRecNum != 0 ? 1 : 0;
    readRecord();
    // readRecord skips this copy for a read-only table, so the two buffers are made equal here
    // once for both kinds.
    odfTempBuffer = odfBuffer;
    FPosition = CurrentRecord;
    const int slot = RegisterOpenTable(this);
    odfAlias = QStringLiteral("A%1").arg(slot);
}

// Reads the descriptors in one go and checks each before it joins the structure. A short read also
// gives false, so the caller reports it with the same message as a bad field.
bool TODFFile::readDescriptors(qint64 at, int count)
{
    if (count == 0)
        return true;
    QByteArray bytes(qsizetype(count) * kFieldDescSize, '\0');
    if (!odfHandle->readExact(at, bytes.data(), bytes.size()))
        return false;
    for (int i = 0; i < count; ++i) {
        auto item = TStructItem::Read(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + i * kFieldDescSize);
        const TODFField& f = item->Field();
        // Byte 0 of a record is the deletion mark, so fields start at 1 or later. The end is
        // checked so that field access stays inside odfBuffer: in a record of 20 bytes a field at
        // 12 with length 8 fits, with length 9 it does not.
        if (f.ofPosition < 1 || qint64(f.ofPosition) + f.ofLength > odfHeader.hdfRecSize)
            return false;
        odfStructure->AddItem(std::move(item));
    }
    return true;
}

// Creates a new table and replaces a file of that name. The layout is checked before the file is
// opened, so a structure that does not fit leaves an existing file alone. The object takes the
// structure over; null stands for one without fields.
TODFFile::TODFFile(const QString& aFile, std::unique_ptr<TODFStructure> structure)
{
    odfState = -1;
    FArchived = false;
    FIndexFieldType = -1;
    odfStructure = std::move(structure);
    if (!odfStructure)
        odfStructure = std::make_unique<TODFStructure>();
    setPaths(aFile);
    const int count = odfStructure->Count();
    const int recSize = odfStructure->RecordSize();
    // The record size and the offset of the first record are 16-bit values in the header, so each
    // may be at most 0xFFFF. The sum is done in 64 bits so that many fields cannot wrap it.
    bool layoutOk = recSize <= 0xFFFF && kHeaderSize + kFieldDescSize * qint64(count) <= 0xFFFF;
    for (int i = 0; i < count && layoutOk; ++i) {
        const TODFField& f = odfStructure->Fields(i)->Field();
        layoutOk = f.ofType <= kLastFieldType && f.ofPosition >= 1 && qint64(f.ofPosition) + f.ofLength <= recSize;
    }
    if (!layoutOk) {
        FLastError = QStringLiteral("the fields do not fit a table record");
        return;
    }
    odfHeader = TODFHeader{};
    odfHeader.hdfRecSize = std::uint16_t(recSize);
    odfHeader.hdfOffset = std::uint16_t(kHeaderSize + kFieldDescSize * count);
    odfHeader.hdfHasMemo = odfStructure->HasMemo() ? 0xFF : 0;
    odfVersion = 3;
    odfRecognized = TOdfRecognized{};
    FDataOffset = odfHeader.hdfOffset;
    allocBuffers();

    auto stream = std::make_unique<TOdfFileStream>();
    if (!stream->open(odfFileName, TOdfFileStream::Mode::CreateReplace, TOdfFileStream::Lock::Exclusive)) {
        FLastError = stream->errorString();
        return;
    }
    // The empty table reaches the disk before the handle is kept. If that fails, odfHandle stays
    // null and the state -1, so later calls do nothing.
    QByteArray bytes = odfHeader.serialize() + odfStructure->Write();
    if (!stream->writeAt(0, bytes.constData(), bytes.size()) || !stream->sync()) {
        FLastError = QStringLiteral("write failed: ") + stream->errorString();
        FWriteFailed = true;
        return;
    }
    odfHandle = std::move(stream);
    odfMode = kOdfReadWrite;
    odfState = 0;
    // Without its memo file the new table gets the same state -2 as an existing one opened without
    // it.
    if (odfStructure->HasMemo() && !CreateMemoFile(odfMemoFile)) {
        FLastError = QStringLiteral("the memo file cannot be created");
        odfState = -2;
    }
    CurrentRecord = 0;
    FPosition = 0;
    FUseFilter = true;
    const int slot = RegisterOpenTable(this);
    odfAlias = QStringLiteral("A%1").arg(slot);
}

// Saves the changed record and the header, which also carries deletion counts that so far exist
// only in memory. The results are not reported from here, so a caller that has to know about a
// failure calls Flush first.
TODFFile::~TODFFile()
{
    if (odfHandle && !ReadOnly() && odfState == 0) {
        writeBack();
        writeHeader();
        odfHandle->sync();
    }
    odfHandle.reset();
    odfIndexer.reset();
    odfFilter.reset();
    FFindingFormula.reset();
    FArchiveData.reset();
    UnregisterOpenTable(this);
}

// ---- record buffer ----

bool TODFFile::writeFailed(const QString& what)
{
    FWriteFailed = true;
    FLastError = QStringLiteral("write failed: ") + what;
    return false;
}

// Fills odfBuffer in place for CurrentRecord. Unsaved changes are overwritten, so a caller that
// wants to keep them calls writeBack first. Record 0, or one past the count, gives a buffer of
// zeros.
void TODFFile::readRecord()
{
    if (odfBuffer.empty())
        return;
    if (FArchived) {
        readArchiveRecord(CurrentRecord);
        odfTempBuffer = odfBuffer;
        return;
    }
    if (CurrentRecord == 0 || CurrentRecord > odfHeader.hdfRecNum || !odfHandle) {
        std::fill(odfBuffer.begin(), odfBuffer.end(), 0);
    } else {
        const qint64 got = odfHandle->readAt(RecordOffset(CurrentRecord), odfBuffer.data(), qint64(odfBuffer.size()));
        // Bytes the file does not hold read as zeros, never as the previous record.
        const size_t kept = got < 0 ? 0 : size_t(got);
        std::fill(odfBuffer.begin() + qsizetype(kept), odfBuffer.end(), 0);
    }
    // The copy only tells writeBack what changed; a read-only table never writes back, and a
    // scan over it should not pay a second copy of every record.
    if (!ReadOnly())
        odfTempBuffer = odfBuffer;
}

// A waiting batch goes first and takes the current record along if that belongs to it; the
// comparison below then finds nothing left to write. Having nothing to save counts as success,
// also for a read-only table.
bool TODFFile::writeBack()
{
    if (!FAppended.empty() && !writeAppended(true))
        return false;
    if (ReadOnly() || odfState != 0 || CurrentRecord == 0 || CurrentRecord > odfHeader.hdfRecNum || !odfHandle)
        return true;
    if (odfBuffer == odfTempBuffer)
        return true;
    // Some systems let an open file be deleted; writes would then succeed and be lost, so the
    // file's presence is checked before each write of table data.
    if (!odfHandle->stillPresent())
        return writeFailed(QStringLiteral("the table file was removed"));
    if (!odfHandle->writeAt(RecordOffset(CurrentRecord), odfBuffer.data(), qint64(odfBuffer.size())))
        return writeFailed(odfHandle->errorString());
    odfTempBuffer = odfBuffer;
    return true;
}

// Writes the whole batch and empties it. With withCurrent the buffer is first copied to its place:
// in a batch that starts at record 11 with records of 40 bytes, record 13 goes to offset 80. A
// failure gives the batch up, so it is not tried again later.
bool TODFFile::writeAppended(bool withCurrent)
{
    const std::size_t recSize = odfHeader.hdfRecSize;
    const bool staged = withCurrent && CurrentRecord >= FAppendFrom && CurrentRecord <= odfHeader.hdfRecNum;
    if (staged)
        std::memcpy(FAppended.data() + std::size_t(CurrentRecord - FAppendFrom) * recSize, odfBuffer.data(), recSize);
    // The records first, then the header that counts them: a write torn by a crash lies past
    // the counted records, where nothing reads it.
    if (!odfHandle->stillPresent()) {
        dropAppended();
        return writeFailed(QStringLiteral("the table file was removed"));
    }
    if (!odfHandle->writeAt(RecordOffset(FAppendFrom), FAppended.data(), qint64(FAppended.size()))) {
        const QString why = odfHandle->errorString();
        dropAppended();
        return writeFailed(why);
    }
    if (!writeHeader()) {
        dropAppended();
        return false;
    }
    FAppended.clear();
    FAppendFrom = 0;
    // If the current record lies outside the batch, its changes are still unsaved. odfTempBuffer
    // must then stay as it is, so that writeBack goes on to notice and write them.
    if (staged)
        odfTempBuffer = odfBuffer;
    return true;
}

void TODFFile::dropAppended()
{
    // The table goes back to the records the file holds; the deletion marks of the records
    // given up no longer count.
    const std::size_t recSize = odfHeader.hdfRecSize;
    // The current record's deletion mark may so far exist only in odfBuffer. It is copied into the
    // batch so that the loop below takes it off the count as well.
    if (CurrentRecord >= FAppendFrom && CurrentRecord <= odfHeader.hdfRecNum)
        FAppended[std::size_t(CurrentRecord - FAppendFrom) * recSize] = odfBuffer[0];
    for (std::size_t at = 0; at < FAppended.size(); at += recSize)
        if (FAppended[at] != 0 && odfHeader.hdfDeleteds > 0)
            odfHeader.hdfDeleteds -= 1;
    // A batch that started at record 11 leaves 10 records. The position becomes 0 because the
    // current record may be one of those given up.
    odfHeader.hdfRecNum = FAppendFrom - 1;
    FAppended.clear();
    FAppendFrom = 0;
    CurrentRecord = 0;
    FPosition = 0;
    std::fill(odfBuffer.begin(), odfBuffer.end(), 0);
    odfTempBuffer = odfBuffer;
    updateIndexLimit();
}

// Builds the first n bytes as they would be with the batch written, but without writing: the
// file's bytes, the batch over them, and a header with the present counts on top. Changes still in
// odfBuffer are not part of it, so call Flush first if they matter.
QByteArray TODFFile::fileBytes(qint64 n) const
{
    QByteArray out(n, '\0');
    const qint64 got = odfHandle->readAt(0, out.data(), n);
    out.resize(std::max<qint64>(got, 0));
    if (FAppended.empty())
        return out;
    const qint64 from = RecordOffset(FAppendFrom);
    const qint64 end = std::min<qint64>(n, from + qint64(FAppended.size()));
    if (end > out.size())
        out.resize(end, '\0');
    if (end > from)
        std::memcpy(out.data() + from, FAppended.data(), std::size_t(end - from));
    const QByteArray head = headerBytes(odfHeader);
    std::memcpy(out.data(), head.constData(), std::size_t(std::min<qint64>(head.size(), out.size())));
    return out;
}

// Nothing to write counts as success. Only writable tables get past the first test, and for these
// FEmbedStart is 0.
bool TODFFile::writeHeader()
{
    if (ReadOnly() || !odfHandle)
        return true;
    const QByteArray bytes = headerBytes(odfHeader);
    if (!odfHandle->stillPresent())
        return writeFailed(QStringLiteral("the table file was removed"));
    if (!odfHandle->writeAt(FEmbedStart, bytes.constData(), bytes.size()))
        return writeFailed(odfHandle->errorString());
    return true;
}

// An older file keeps its own header form, in which only the two counters are renewed. The header
// is a parameter because InsertBlank needs the bytes of one that the table has not yet taken over.
QByteArray TODFFile::headerBytes(const TODFHeader& h) const
{
    return odfVersion == 3 ? h.serialize() : OldHeaderBytes(odfRecognized, h.hdfRecNum, h.hdfDeleteds);
}

// Canonical paths see through links and different spellings, but Qt returns an empty one for a
// file that does not exist. They are compared only when both files exist; otherwise the absolute
// paths decide.
bool TODFFile::isOwnFile(const QString& path) const
{
    const QFileInfo target(path);
    for (const QString& own : {odfFileName, odfMemoFile}) {
        const QFileInfo fi(own);
        if (target.exists() && fi.exists() ? target.canonicalFilePath() == fi.canonicalFilePath()
                                           : target.absoluteFilePath() == fi.absoluteFilePath())
            return true;
    }
    return false;
}

// Has to follow every change of hdfRecNum, so that the indexer works with the same number of
// records as the table.
void TODFFile::updateIndexLimit()
{
    if (odfIndexer)
        odfIndexer->SetRecordLimit(odfHeader.hdfRecNum);
}

// ---- positions ----

std::uint32_t TODFFile::Reccount() const
{
    // Counts the positions a caller can go to, not the records in the file. With 100 records, 90
    // in the index and 12 in an active filter the result is 12, since the filter is the outermost
    // order.
    if (odfState != 0)
        return 0;
    if (FUseFilter && odfFilter)
        return odfFilter->Header().ftiQuantity;
    if (odfIndexer)
        return odfIndexer->Count();
    return odfHeader.hdfRecNum;
}

// The filter lists index positions and the index lists records, so the filter must be asked first.
// If filter entry 2 is 5 and index entry 5 is 17, position 2 means record 17. The result 0 stands
// for no record.
std::uint32_t TODFFile::MapPosition(std::uint32_t pos) const
{
    if (FUseFilter && odfFilter) {
        pos = odfFilter->RecordAt(pos);
        if (pos == 0)
            return 0;
    }
    if (odfIndexer)
        return odfIndexer->RecordAt(pos);
    return pos <= odfHeader.hdfRecNum ? pos : 0;
}

// Does the filter step alone and, unlike MapPosition, also when FUseFilter is off. With an indexer
// the result is therefore an index position, not a record number.
std::uint32_t TODFFile::RecnoWithouFilter(std::uint32_t idx) const
{
    return odfFilter ? odfFilter->RecordAt(idx) : idx;
}

// A position outside 1..Reccount leaves everything as it was. The current record is saved before
// the buffer is reused; a failure there does not stop the move and shows only in LastError.
void TODFFile::Go(std::uint32_t num)
{
    if (odfState != 0 || num == 0 || num > Reccount())
        return;
    writeBack();
    FPosition = num;
    CurrentRecord = MapPosition(num);
    readRecord();
    if (CurrentRecord != 0 && odfRelation.pArea)
        followRelation();
}

// Drops the changes in the buffer instead of saving them, and does not follow the relation as Go
// does.
void TODFFile::GoWithoutUpdate(std::uint32_t num)
{
    if (odfState != 0 || num == 0 || num > Reccount())
        return;
    // The gathered appended records go to the file as they are: the current one's changes
    // are dropped, as a move without update drops them.
    if (!FAppended.empty())
        writeAppended(false);
    FPosition = num;
    CurrentRecord = MapPosition(num);
    readRecord();
}

// Goes to the first position of a new order. It has no range check, so that an order without a
// first record ends on record 0 with a zeroed buffer instead of keeping the old record. Callers
// save the buffer beforehand.
void TODFFile::goAfterOrder()
{
    FPosition = 1;
    CurrentRecord = MapPosition(1);
    readRecord();
}

// For a read-only table the result only says whether it is open.
bool TODFFile::Flush()
{
    if (odfState != 0 || ReadOnly() || !odfHandle)
        return odfState == 0 && odfHandle != nullptr;
    bool ok = writeBack();
    // writeHeader stands first in the expression so that it also runs after a failed writeBack;
    // the header then holds the count the table went back to.
    ok = writeHeader() && ok;
    if (!odfHandle->sync())
        ok = writeFailed(odfHandle->errorString());
    return ok;
}

// Adds a zeroed record at the end and makes it current. Only the first record of a batch is
// written at once; the others wait in FAppended until writeBack or a move sends them, and until
// then the header in the file keeps the old count.
bool TODFFile::AppendBlank()
{
    if (ReadOnly() || odfState != 0 || FArchived || !odfHandle)
        return false;
    const std::size_t recSize = odfHeader.hdfRecSize;
    // The fast path needs the current record to be the last of the batch, as its bytes go to the
    // tail of FAppended. When the batch has no room for one more, writeBack below sends it and a
    // new one starts.
    if (!FAppended.empty() && CurrentRecord == odfHeader.hdfRecNum && FAppended.size() + recSize <= kAppendBatchBytes) {
        // One more record of the batch: the current one takes its place in it.
        std::memcpy(FAppended.data() + (FAppended.size() - recSize), odfBuffer.data(), recSize);
    } else if (!writeBack()) {
        return false;
    }
    // The count has 32 bits; one more would wrap it to 0.
    if (odfHeader.hdfRecNum == 0xFFFFFFFFu)
        return false;
    if (FAppended.empty()) {
        // A new batch. Its first record is written at once (as a zero record at the place of
        // the next one, whatever the file holds behind the last), so that a full disk or a
        // removed file shows here, as with every append.
        if (!odfHandle->stillPresent())
            return writeFailed(QStringLiteral("the table file was removed"));
        // Reserving the full size now spares copies while the batch grows. A record may be larger
        // than the batch limit, hence the maximum.
        FAppended.reserve(std::max(kAppendBatchBytes, recSize));
        FAppended.assign(recSize, 0);
        if (!odfHandle->writeAt(RecordOffset(odfHeader.hdfRecNum + 1), FAppended.data(), qint64(recSize))) {
            FAppended.clear();
            return writeFailed(odfHandle->errorString());
        }
        FAppendFrom = odfHeader.hdfRecNum + 1;
    } else {
        FAppended.resize(FAppended.size() + recSize, 0);
    }
    odfHeader.hdfRecNum += 1;
    std::fill(odfBuffer.begin(), odfBuffer.end(), 0);
    odfTempBuffer = odfBuffer;
    CurrentRecord = odfHeader.hdfRecNum;
    FPosition = odfHeader.hdfRecNum;
    updateIndexLimit();
    return true;
}

// Puts a blank record before the current one. With record 3 of 5 current, records 1 and 2 stay, 3
// becomes the blank, and the old 3 to 5 become 4 to 6. CurrentRecord does not change and so names
// the new record.
bool TODFFile::InsertBlank()
{
    if (ReadOnly() || odfState != 0 || FArchived || !odfHandle)
        return false;
    if (CurrentRecord == 0 || CurrentRecord > odfHeader.hdfRecNum)
        return AppendBlank(); // no current record: the new one goes to the end
    // The copy below reads from the file, so the waiting batch and the changed record must be
    // there first.
    if (!writeBack())
        return false;
    if (odfHeader.hdfRecNum == 0xFFFFFFFFu)
        return false;
    if (!odfHandle->stillPresent())
        return writeFailed(QStringLiteral("the table file was removed"));
    // Moving the records in place would leave a torn table if the program stopped half way;
    // the table with the gap is written whole under a temporary name and renamed over the
    // old one, so the file always holds either the old records or the new ones.
    TODFHeader next = odfHeader;
    // The new count lives in a copy, so after a failure odfHeader still fits the old file.
    next.hdfRecNum += 1;
    const qint64 gapAt = RecordOffset(CurrentRecord);
    const qint64 end = RecordOffset(odfHeader.hdfRecNum + 1);
    auto fresh = std::make_unique<TOdfFileStream>();
    if (!fresh->openUniqueBeside(odfFileName))
        return writeFailed(fresh->errorString());
    bool ok = true;
    std::vector<char> block(64 * 1024);
    // Copies in blocks of up to 64 KiB. The shared ok flag turns later calls into nothing once a
    // step has failed.
    auto copy = [&](qint64 from, qint64 to, qint64 at) {
        for (qint64 pos = from; ok && pos < to;) {
            const qint64 n = std::min<qint64>(qint64(block.size()), to - pos);
            const qint64 got = odfHandle->readAt(pos, block.data(), n);
            if (got < 0) {
                ok = false;
                break;
            }
            std::fill(block.begin() + got, block.begin() + n, 0); // short file: zeros
            ok = fresh->writeAt(at + (pos - from), block.data(), n);
            pos += n;
        }
    };
    // This part takes the old header and the descriptors along with the records before the gap;
    // the header is then overwritten with the new count.
    copy(0, gapAt, 0);
    if (ok) {
        const std::vector<char> zeros(odfHeader.hdfRecSize, 0);
        ok = fresh->writeAt(gapAt, zeros.data(), qint64(zeros.size()));
    }
    copy(gapAt, end, gapAt + odfHeader.hdfRecSize);
    if (ok) {
        const QByteArray head = headerBytes(next);
        ok = fresh->writeAt(0, head.constData(), head.size());
    }
    if (!ok || !fresh->commitOver(odfFileName)) {
        const QString why = fresh->errorString();
        fresh->discard();
        return writeFailed(why);
    }
    // From here the name belongs to the new file, so reads and writes must go through its stream.
    odfHandle = std::move(fresh);
    odfHeader = next;
    // Records from this number on have moved up by one, and the index has to name them by their
    // new numbers.
    if (odfIndexer)
        odfIndexer->RenumberFrom(CurrentRecord);
    updateIndexLimit();
    std::fill(odfBuffer.begin(), odfBuffer.end(), 0);
    odfTempBuffer = odfBuffer;
    return true;
}

bool TODFFile::Deleted() const
{
    if (odfState != 0 || FArchived || odfBuffer.empty())
        return false;
    return odfBuffer[0] != 0;
}

// Changes only the buffer and the count in memory; writeBack saves the mark, and the count follows
// with the next header. Setting the value it already has returns early, so no record is counted
// twice.
void TODFFile::SetDeleted(bool value)
{
    // Without a record in the buffer there is no mark to set, and so nothing to count.
    if (odfState != 0 || ReadOnly() || odfBuffer.empty() || CurrentRecord == 0 || CurrentRecord > odfHeader.hdfRecNum)
        return;
    if ((odfBuffer[0] != 0) == value)
        return;
    odfBuffer[0] = value ? 1 : 0;
    if (value) {
        // Both limits keep the count within 0..hdfRecNum even if the one read from the file did
        // not match the marks.
        if (odfHeader.hdfDeleteds < odfHeader.hdfRecNum)
            odfHeader.hdfDeleteds += 1;
    } else if (odfHeader.hdfDeleteds > 0) {
        odfHeader.hdfDeleteds -= 1;
    }
}

// The record stays in the file with its mark set, while its memos are freed and its index entry is
// taken out. The memos go first because DeleteMemo works on the current record. A failed step
// makes the result false but does not stop the rest.
bool TODFFile::Remove()
{
    if (ReadOnly() || odfState != 0 || FArchived)
        return false;
    if (CurrentRecord == 0 || CurrentRecord > odfHeader.hdfRecNum)
        return false; // no record to remove
    bool ok = true;
    for (int i = 0; i < FieldCount(); ++i) {
        TStructItem* f = odfStructure->Fields(i);
        if (f->FieldType() == ftMemo)
            ok = DeleteMemo(f->Fieldname()) && ok;
    }
    SetDeleted(true);
    if (odfIndexer) {
        // The index position of the current record (the filter lists index positions).
        const std::uint32_t at = (FUseFilter && odfFilter) ? odfFilter->RecordAt(FPosition) : FPosition;
        if (at != 0)
            odfIndexer->RemoveAt(at);
    }
    ok = writeBack() && ok;
    Go(1);
    return ok;
}

// ---- fields ----

QString TODFFile::ODFName() const
{
    // The name ends at the first dot: "my.table.dat" gives "my". References split at their first
    // dot too, so the name before it can match.
    const QString name = QFileInfo(odfFileName).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool TODFFile::Indexing() const
{
    // An archive has no odfIndexer; it counts as indexed when it has a key order. The details of
    // that order are not needed here.
    if (FArchived) {
        QString f;
        bool cs = false, adv = false;
        return archiveKeyOrder(f, cs, adv);
    }
    return odfIndexer != nullptr;
}

// Counts the waiting batch as if it were already written. A size beyond 32 bits is reported as
// 0xFFFFFFFF, a failed query as 0.
std::uint32_t TODFFile::FileSize() const
{
    if (!odfHandle)
        return 0;
    qint64 s = odfHandle->size();
    if (s >= 0 && !FAppended.empty())
        s = std::max(s, RecordOffset(odfHeader.hdfRecNum + 1));
    return s < 0 ? 0 : std::uint32_t(std::min<qint64>(s, 0xFFFFFFFFll));
}

TStructItem* TODFFile::GetStructOfName(const QString& aName) const
{
    return odfStructure ? odfStructure->GetStructOfName(aName) : nullptr;
}

TStructItem* TODFFile::Fields(int index) const { return odfStructure ? odfStructure->Fields(index) : nullptr; }

QString TODFFile::FieldNames(int index) const
{
    const TStructItem* f = Fields(index);
    return f ? f->Fieldname() : QString();
}

bool TODFFile::FieldEnabled(const QString& aName) const
{
    const TStructItem* f = GetStructOfName(aName);
    return f && f->UsedField();
}

void TODFFile::SetFieldEnabled(const QString& aName, bool enabled)
{
    if (TStructItem* f = GetStructOfName(aName))
        f->SetUsedField(enabled);
}

// The common gate of the accessors: in any state but 0 each field counts as missing, so getters
// give empty values and setters do nothing.
TStructItem* TODFFile::openField(const QString& aName) const
{
    return odfState == 0 ? GetStructOfName(aName) : nullptr;
}

// Defines a getter and setter pair for one simple type. A missing field reads as T{} and is
// silently skipped on writing. Setters change only the record buffer; the file follows at the next
// writeBack, and for a read-only table never.
#define LUMORA_DB_ACCESSOR(T, get, set)                                                            \
    T TODFFile::get(const QString& n) const                                                        \
    {                                                                                              \
        const TStructItem* f = openField(n);                                                       \
        return f ? f->get() : T{};                                                                 \
    }                                                                                              \
    void TODFFile::set(const QString& n, T v)                                                      \
    {                                                                                              \
        if (TStructItem* f = openField(n))                                                         \
            f->set(v);                                                                             \
    }

LUMORA_DB_ACCESSOR(std::uint8_t, fc, setFc)
LUMORA_DB_ACCESSOR(std::uint8_t, fb, setFb)
LUMORA_DB_ACCESSOR(std::uint16_t, fw, setFw)
LUMORA_DB_ACCESSOR(std::int16_t, fi, setFi)
LUMORA_DB_ACCESSOR(std::int32_t, fl, setFl)
LUMORA_DB_ACCESSOR(double, fe, setFe)
LUMORA_DB_ACCESSOR(bool, flog, setFlog)
#undef LUMORA_DB_ACCESSOR

double TODFFile::fr(const QString& n) const
{
    const TStructItem* f = openField(n);
    return f ? f->fr() : 0.0;
}
// Unlike the other setters it reports failure. Only an overflow sets FLastError; a missing field
// just gives false.
bool TODFFile::setFr(const QString& n, double v)
{
    TStructItem* f = openField(n);
    if (!f)
        return false;
    if (!f->setFr(v)) {
        FLastError = QStringLiteral("floating point overflow");
        return false;
    }
    return true;
}
TODFDate TODFFile::fd(const QString& n) const
{
    const TStructItem* f = openField(n);
    return f ? f->fd() : TODFDate{};
}
void TODFFile::setFd(const QString& n, const TODFDate& v)
{
    if (TStructItem* f = openField(n))
        f->setFd(v);
}
TMemoField TODFFile::fm(const QString& n) const
{
    const TStructItem* f = openField(n);
    return f ? f->fm() : TMemoField{};
}
// Replaces only the reference in the record. The old chain in the memo file is not freed here;
// SaveToMemo and DeleteMemo do that.
void TODFFile::setFm(const QString& n, const TMemoField& v)
{
    if (TStructItem* f = openField(n))
        f->setFm(v);
}
QByteArray TODFFile::fs(const QString& n) const
{
    const TStructItem* f = openField(n);
    return f ? f->fs() : QByteArray();
}
void TODFFile::setFs(const QString& n, QByteArrayView v)
{
    if (TStructItem* f = openField(n))
        f->setFs(v);
}
QString TODFFile::fu(const QString& n) const
{
    const TStructItem* f = openField(n);
    return f ? f->fu() : QString();
}
void TODFFile::setFu(const QString& n, QStringView v)
{
    if (TStructItem* f = openField(n))
        f->setFu(v);
}

// Looks the field up without openField, so it also works in state -2, where the typed getters
// return nothing.
QString TODFFile::StringValue(const QString& n) const
{
    const TStructItem* f = GetStructOfName(n);
    return f && f->HasBuffer() ? f->GetStringValue() : QString();
}

void TODFFile::SetStringValue(const QString& n, const QString& v)
{
    if (TStructItem* f = openField(n))
        f->SetStringValue(v);
}

// A missing field or an invalid value becomes the number 0, so callers get a valid QVariant in
// each case.
QVariant TODFFile::Value(const QString& n) const
{
    const TStructItem* f = openField(n);
    if (!f)
        return QVariant::fromValue<uchar>(0);
    const QVariant v = f->Value();
    return v.isValid() ? v : QVariant::fromValue<uchar>(0);
}

void TODFFile::SetValue(const QString& n, const QVariant& v)
{
    if (TStructItem* f = openField(n))
        f->SetValue(v);
}

// ---- buffers ----

QByteArray TODFFile::GetMetaData() const
{
    if (!odfHandle)
        return {};
    // Covers the header, the descriptors and the first record, counted from byte 0 of the file.
    // For a table inside another file this includes what lies before it.
    return fileBytes(FDataOffset + odfHeader.hdfRecSize);
}

QByteArray TODFFile::GetWholeFile() const
{
    if (!odfHandle)
        return {};
    const qint64 size = odfHandle->size();
    if (size < 0)
        return {};
    // The batch may reach past the present end of the file, so the larger of the two sizes is
    // taken.
    return fileBytes(FAppended.empty() ? size : std::max(size, RecordOffset(odfHeader.hdfRecNum + 1)));
}

// ---- memos ----

TStructItem* TODFFile::memoField(const QString& aName) const
{
    // A field of another type counts as missing, so its bytes are never taken for a memo
    // reference.
    TStructItem* f = openField(aName);
    return f && f->FieldType() == ftMemo ? f : nullptr;
}

// Returns 0 when the memo is stored and -1 otherwise, with FLastError set for a failed open or
// write. It saves the whole current record, not just this field.
int TODFFile::SaveToMemo(const QString& aName, QByteArrayView data, std::uint16_t aType)
{
    TStructItem* f = memoField(aName);
    if (!f || ReadOnly() || FArchived)
        return -1;
    TOdfFileStream memo;
    if (!memo.open(odfMemoFile, TOdfFileStream::Mode::ReadWrite)) {
        FLastError = QStringLiteral("the memo file cannot be opened");
        return -1;
    }
    const TMemoField old = f->fm();
    // Style 0 or position 0 means that the field holds no memo, so there is no old chain to free.
    const bool replacing = old.mfStyle != 0 && old.mfPosition != 0;
    std::uint32_t footprint = 0;
    // The new chain first; then the record points at it; the old chain is freed last, so the
    // file never refers to freed blocks. When an old chain is to be freed, each step reaches
    // the disk before the next (a new memo needs no such care: nothing refers to it yet).
    const std::uint32_t pos = WriteMemo(memo, data, footprint);
    if (pos == 0 || (replacing && !memo.sync())) {
        writeFailed(memo.errorString().isEmpty() ? QStringLiteral("the memo file is damaged") : memo.errorString());
        return -1;
    }
    // Only the low byte of the type is kept as the style: 0x0107 is stored as 7.
    f->setFm(TMemoField{std::uint8_t(aType & 0xFF), 0, pos, footprint});
    if (!writeBack() || (replacing && !odfHandle->sync())) {
        // If the record was written but not synced, the old reference now differs from
        // odfTempBuffer, so the next writeBack puts it back in the file. The new chain is freed
        // because nothing is to refer to it.
        f->setFm(old);
        DeleteMemoChain(memo, pos);
        // A failed writeBack has already noted its reason; only a failed sync still needs one.
        if (!FWriteFailed)
            writeFailed(odfHandle->errorString());
        return -1;
    }
    if (replacing)
        DeleteMemoChain(memo, old.mfPosition);
    return 0;
}

// A missing field, an empty memo and damaged data all give std::nullopt; FLastError is set for
// damage or a memo file that does not open, not for the first two.
std::optional<QByteArray> TODFFile::ReadFromMemo(const QString& aName)
{
    const TStructItem* f = memoField(aName);
    if (!f)
        return std::nullopt;
    const TMemoField m = f->fm();
    if (!m.holdsMemo())
        return std::nullopt;
    if (FArchived)
        return readArchiveMemo(m);
    TOdfFileStream memo;
    if (!memo.open(odfMemoFile, TOdfFileStream::Mode::ReadOnly)) {
        FLastError = QStringLiteral("the memo file cannot be opened");
        return std::nullopt;
    }
    auto data = ReadMemo(memo, m.mfPosition, m.mfSize);
    if (!data)
        FLastError = QStringLiteral("damaged memo");
    return data;
}

// Returns the number of bytes copied, or -1 when copying fails. 0 means there was nothing to copy,
// or that the memo file did not open, which FLastError then tells.
qint64 TODFFile::ReadMemoToStream(QIODevice* aStream, const QString& aName)
{
    const TStructItem* f = memoField(aName);
    if (!aStream || !f)
        return 0;
    const TMemoField m = f->fm();
    if (m.mfStyle == 0 || m.mfPosition == 0)
        return 0;
    if (FArchived) {
        const QByteArray data = readArchiveMemo(m);
        return aStream->write(data) == data.size() ? data.size() : -1;
    }
    TOdfFileStream memo;
    if (!memo.open(odfMemoFile, TOdfFileStream::Mode::ReadOnly)) {
        FLastError = QStringLiteral("the memo file cannot be opened");
        return 0;
    }
    const qint64 n = CopyMemoToStream(memo, *aStream, m.mfPosition, m.mfSize);
    if (n < 0)
        FLastError = QStringLiteral("damaged memo");
    return n;
}

qint64 TODFFile::ReadMemoToFile(const QString& aFile, const QString& aName)
{
    // Tested before the output is opened, because opening cuts an existing file to nothing. A
    // wrong field name thus leaves that file alone, while an empty memo leaves an empty file.
    if (!memoField(aName))
        return 0;
    QFile out(aFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    const qint64 n = ReadMemoToStream(&out, aName);
    out.close();
    return n;
}

// Clearing a field that holds no memo also succeeds, provided the memo file opens.
bool TODFFile::DeleteMemo(const QString& aName)
{
    TStructItem* f = memoField(aName);
    if (!f || ReadOnly() || FArchived)
        return false;
    TOdfFileStream memo;
    if (!memo.open(odfMemoFile, TOdfFileStream::Mode::ReadWrite)) {
        FLastError = QStringLiteral("the memo file cannot be opened");
        return false;
    }
    const TMemoField old = f->fm();
    const bool freeing = old.mfStyle != 0 && old.mfPosition != 0;
    f->setFm(TMemoField{});
    // The record lets go of the chain (on the disk) before the chain is freed.
    if (!writeBack() || (freeing && !odfHandle->sync())) {
        // As in SaveToMemo, the restored reference makes the buffer differ again, so a later
        // writeBack can save it.
        f->setFm(old);
        if (!FWriteFailed)
            writeFailed(odfHandle->errorString());
        return false;
    }
    // The record no longer refers to the chain, so damage found while freeing it is noted but does
    // not make the call fail.
    if (freeing && !DeleteMemoChain(memo, old.mfPosition))
        FLastError = QStringLiteral("damaged memo");
    return true;
}

// Tells whether the data lies in one run, so that it can be read straight from the place
// MemoPositionInFile gives. For an archive the answer is true without a look at the file.
bool TODFFile::IsMemoContiguous(const QString& aName)
{
    const TStructItem* f = memoField(aName);
    if (!f)
        return false;
    const TMemoField m = f->fm();
    if (!m.holdsMemo())
        return false;
    if (FArchived)
        return true;
    TOdfFileStream memo;
    if (!memo.open(odfMemoFile, TOdfFileStream::Mode::ReadOnly))
        return false;
    return MemoIsContiguous(memo, m.mfPosition, m.mfSize);
}

// Gives only the start of the data, or -1 when there is no memo; whether the rest follows directly
// is for IsMemoContiguous to say. In an archive the stored position is used as it stands.
qint64 TODFFile::MemoPositionInFile(const QString& aName)
{
    const TStructItem* f = memoField(aName);
    if (!f)
        return -1;
    const TMemoField m = f->fm();
    if (!m.holdsMemo())
        return -1;
    if (FArchived)
        return m.mfPosition;
    // The position is computed from the reference alone; opening the file only makes sure that it
    // can be read.
    TOdfFileStream memo;
    if (!memo.open(odfMemoFile, TOdfFileStream::Mode::ReadOnly))
        return -1;
    return MemoDataPosition(m.mfPosition);
}

// Clearing also resets FWriteFailed, which SaveToMemo and DeleteMemo consult to see whether a
// reason has already been noted.
QString TODFFile::LastError(bool clearErrorAfterRead)
{
    const QString e = FLastError;
    if (clearErrorAfterRead) {
        FLastError.clear();
        FWriteFailed = false;
    }
    return e;
}

// ---- filter ----

void TODFFile::SetFilterTo(const QString& pathname)
{
    // The old filter goes before the new one is opened, so an empty path, or a filter file that
    // does not open, leaves the table unfiltered. The record is saved first because goAfterOrder
    // reads another one into the buffer.
    if (odfState != 0)
        return;
    writeBack();
    odfFilter.reset();
    if (!pathname.isEmpty()) {
        auto f = TODFFilter::Open(pathname);
        if (f->FState() == 0)
            odfFilter = std::move(f);
    }
    goAfterOrder();
}

// The table takes the filter over, and null removes the present one. Its entries are read as index
// positions, so it has to fit the index in use. In any state but 0 the filter passed in is
// discarded.
void TODFFile::SetFilterTo(std::unique_ptr<TODFFilter> filter)
{
    if (odfState != 0)
        return;
    writeBack();
    odfFilter = std::move(filter);
    goAfterOrder();
}

} // namespace lumora::database
