#pragma once
// TODFFile: one open table. It reads and writes the table file (header, field descriptors,
// fixed-size records), keeps one current record in a buffer that is written back only when
// it changed and the table moves, appends, inserts, filters, indexes, is flushed or closed,
// and reaches memo data in the companion memo file. Positions (from 1) go through the
// active filter, then the active index, to record numbers.
//
// Error model: nothing throws. Opening reports through odfState (0 open, -1 not opened or
// refused, -2 open but the memo file is missing). Operations report by their results;
// a write that failed also sets WriteFailed() and LastError(), and the table stays usable
// (records already in the file stay readable).
//
// Appending: the records of a run of appends (AppendBlank and field changes, nothing else in
// between) are gathered in memory, up to kAppendBatchBytes, and written with the header in
// one go when the batch is full and before anything else reads or changes the table (a move,
// a flush, a memo, an index, closing...): these are the safe points. The header never counts
// a record the file does not hold whole, so a crash leaves the table as at its last safe
// point: every record written there, none of the gathered ones. A batch whose write fails is
// given up whole (the failure reported; the table keeps the records the file holds).
//
// Files: read-write opens hold an exclusive advisory lock on the table file (a second writer
// fails to open); read-only opens take a shared one when they can. Within this program the
// opens of one file share that lock, so a table may be open for reading and for writing at
// once here (never by two writers). Archives always open for reading. Flush and close sync.

#include "database/odf_filter.h"
#include "database/odf_format.h"
#include "database/odf_index.h"
#include "database/odf_stream.h"
#include "database/odf_structure.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace lumora::database {

class TODFFile;
class TODFFormula;
class TODFArchiveData;

using TODFProcessingViewProc = std::function<void(int currentPos, int maxPosition)>;

// An owned object of a type that another module defines; that module sets the deleter.
template <class T>
using TForeignPtr = std::unique_ptr<T, void (*)(T*)>;

struct TODFRelation {
    TODFFile* pArea = nullptr;      // the related table
    TStructItem* pField = nullptr;  // the field of this table that a relating table looks up
    TStructItem* pRelate = nullptr; // this table's field whose value is looked up in pArea
};

constexpr std::uint16_t kOdfReadOnly = 0;
constexpr std::uint16_t kOdfReadWrite = 2;

// The most bytes of appended records gathered before they are written (at least one record).
constexpr std::size_t kAppendBatchBytes = 64 * 1024;

enum TIndexOption : unsigned { idxo_CaseSensitive = 1, idxo_Advanced = 2 };
using TIndexOptions = unsigned;

constexpr int kRegistrySlots = 40;

class TODFFile {
public:
    // Create: opens an existing table (or archive). aMode 0 read only, 2 read and write.
    TODFFile(const QString& aFile, std::uint16_t aMode);
    // OpenInFile: a table embedded at byte atPosition of a larger file, read only.
    struct InFile {};
    TODFFile(InFile, const QString& aFile, qint64 atPosition);
    // CreateNew: a new, empty table from a structure whose positions are set (UpdatePosition);
    // its memo file too when it has memo fields.
    TODFFile(const QString& aFile, std::unique_ptr<TODFStructure> structure);
    ~TODFFile();
    TODFFile(const TODFFile&) = delete;
    TODFFile& operator=(const TODFFile&) = delete;

    // ---- state and properties ----
    int odfState = -1;
    bool idxRemoveBlank = false;
    std::unique_ptr<TODFStructure> odfStructure;

    const TODFHeader& Header() const { return odfHeader; }
    QString AliasName() const { return odfAlias; }
    QString ODFName() const;
    // The table file's stream; gathered appended records are not in it before a safe point.
    TOdfFileStream* ODFStream() const { return odfHandle.get(); }
    const QString& FileName() const { return odfFileName; }
    const QString& MemoFileName() const { return odfMemoFile; }
    bool Deleted() const;
    void SetDeleted(bool value);
    int FieldCount() const { return odfStructure ? odfStructure->Count() : 0; }
    std::uint32_t Position() const { return FPosition; }
    std::uint32_t RecNo() const { return odfState == 0 ? FPosition : 0; }
    void SetRecNo(std::uint32_t n) { Go(n); }
    std::uint32_t Reccount() const;
    std::uint32_t CurrentRecordNumber() const { return CurrentRecord; }
    bool Indexing() const;
    bool UseFilter() const { return FUseFilter; }
    void SetUseFilter(bool v) { FUseFilter = v; }
    std::uint32_t FileSize() const;
    bool ReadOnly() const { return (odfMode & 2) == 0; }
    std::uint32_t Version() const { return odfHeader.hdDatabaseVersion; }
    void SetVersion(std::uint32_t v) { odfHeader.hdDatabaseVersion = v; }
    bool Archived() const { return FArchived; }
    int odfVersionNumber() const { return odfVersion; }

    // ---- navigation and records ----
    // Moves to position num (1..Reccount), writing a changed record back first.
    void Go(std::uint32_t num);
    void GoWithoutUpdate(std::uint32_t num);
    // Writes the changed record and the header back and syncs; false when a write failed.
    bool Flush();
    bool AppendBlank();
    bool InsertBlank();
    bool Remove();

    // ---- fields ----
    TStructItem* GetStructOfName(const QString& aName) const;
    bool FieldExists(const QString& aName) const { return GetStructOfName(aName) != nullptr; }
    TStructItem* Fields(int index) const;
    QString FieldNames(int index) const;
    bool FieldEnabled(const QString& aName) const;
    void SetFieldEnabled(const QString& aName, bool enabled);

    // Typed accessors by field name: reads give 0 / empty and writes do nothing for a missing
    // field or while odfState is not 0.
    std::uint8_t fc(const QString& n) const;
    void setFc(const QString& n, std::uint8_t v);
    std::uint8_t fb(const QString& n) const;
    void setFb(const QString& n, std::uint8_t v);
    std::uint16_t fw(const QString& n) const;
    void setFw(const QString& n, std::uint16_t v);
    std::int16_t fi(const QString& n) const;
    void setFi(const QString& n, std::int16_t v);
    std::int32_t fl(const QString& n) const;
    void setFl(const QString& n, std::int32_t v);
    double fr(const QString& n) const;
    bool setFr(const QString& n, double v); // false: overflow of the 6-byte real
    double fe(const QString& n) const;
    void setFe(const QString& n, double v);
    bool flog(const QString& n) const;
    void setFlog(const QString& n, bool v);
    TODFDate fd(const QString& n) const;
    void setFd(const QString& n, const TODFDate& v);
    TMemoField fm(const QString& n) const;
    void setFm(const QString& n, const TMemoField& v);
    QByteArray fs(const QString& n) const;
    void setFs(const QString& n, QByteArrayView v);
    QString fu(const QString& n) const;
    void setFu(const QString& n, QStringView v);
    // The field as a string (works on the structure alone, also with odfState -2).
    QString StringValue(const QString& n) const;
    void SetStringValue(const QString& n, const QString& v);
    // The variant value; a variant holding the byte 0 when closed or missing.
    QVariant Value(const QString& n) const;
    void SetValue(const QString& n, const QVariant& v);

    // ---- buffers ----
    // The header, the descriptors and the hdfRecSize bytes after them; empty without a stream.
    QByteArray GetMetaData() const;
    // The record buffer itself.
    std::span<std::uint8_t> GetRowBuffer() { return {odfBuffer.data(), odfBuffer.size()}; }
    QByteArray GetWholeFile() const;

    // ---- memos ----
    void SetMemoFile(const QString& path) { odfMemoFile = path; }
    // Stores data as the memo of field aName with kind aType: 0, or -1. The record is written
    // back at once (so the file never points at a freed chain); the old chain is freed last.
    int SaveToMemo(const QString& aName, QByteArrayView data, std::uint16_t aType);
    // The memo's data, std::nullopt when there is none, it cannot be read or it is damaged.
    std::optional<QByteArray> ReadFromMemo(const QString& aName);
    qint64 ReadMemoToStream(QIODevice* aStream, const QString& aName);
    qint64 ReadMemoToFile(const QString& aFile, const QString& aName);
    bool DeleteMemo(const QString& aName);
    bool MemoExists() const { return odfStructure && odfStructure->HasMemo(); }
    bool IsMemoContiguous(const QString& aName);
    qint64 MemoPositionInFile(const QString& aName);

    std::uint32_t RecnoWithouFilter(std::uint32_t idx) const;
    QString LastError(bool clearErrorAfterRead = false);
    void SetLastError(const QString& text) { FLastError = text; }
    bool WriteFailed() const { return FWriteFailed; }

    // ---- index (the active key order) ----
    // Builds the index file aName over field and makes it active: 0, or -1.
    int IndexOn(const QString& field, const QString& aName, TIndexOptions options = 0);
    // Makes an index file active; its entries are read from the file as positions need them.
    // inMemory: the index takes changes (kept in memory, never written); otherwise it
    // refuses them.
    bool SetIndex(const QString& aName, bool inMemory);
    bool SetInFileIndex(const QString& aName, qint64 atPosition);
    void RemoveIndex();
    TODFIndex* Index() const { return odfIndexer.get(); }
    QString IndexFieldname() const;
    int GetIndexFieldType() const;
    // Exact and near searches through the active index (or an archive's key order): the
    // string form goes to the 8-bit form for an 8-bit key field and to the UTF-16 form for a
    // UTF-16 one. Seek: the first equal position, 0 (table at its last position) when none.
    // SeekNear: the first position whose beginning matches, else the last position probed;
    // -1 when it cannot run.
    int Seek(const QString& text);
    int SeekAnsi(QByteArrayView text);
    int SeekWide(QStringView text);
    int SeekNear(const QString& text);
    int SeekNearAnsi(QByteArrayView text);
    int SeekNearWide(QStringView text);

    // ---- filter ----
    void SetFilterTo(const QString& pathname);
    void SetFilterTo(std::unique_ptr<TODFFilter> filter);
    TODFFilter* Filter() const { return odfFilter.get(); }

    // ---- events ----
    std::function<void(TODFFile*, const QString& fieldName, TIdxRec&)> OnStringIndex;
    std::function<void(TODFFile*, const QString& fieldName, TIdxWideRec&)> OnWideStringIndex;
    std::function<void(TODFFile*, const QString& fieldName, TIdxRecNum&)> OnNumberIndex;
    std::function<void(TODFFile*, QByteArrayView st1, QByteArrayView st2, int& result)> OnStrComp;
    std::function<void(TODFFile*, QByteArrayView st1, QByteArrayView st2, int len, int& result)> OnStrNearComp;
    std::function<void(TODFFile*, std::uint32_t position)> OnProgress;

    // ---- searches, relations, bulk copies (defined in search.cpp / relation.cpp) ----
    std::uint32_t ISeek(const QByteArray& aSt);
    std::int32_t ISeekNear(const QByteArray& aSt);
    std::uint32_t Seek(double aValue);
    std::uint32_t SeekDate(double dateTime);
    std::int32_t UpdateStrIndex(const QString& aSt);
    std::uint32_t Find(const QString& aFor);
    std::uint32_t FindNext();
    int Replace(const QString& aField, const QString& aRep, const QString& aCriteria);
    bool CopyStructureTo(const QString& aName);
    void AppendFrom(TODFFile* aODF, TODFProcessingViewProc viewProcessing = {});
    void CopyTo(const QString& aFile, TODFProcessingViewProc viewProcessing = {});
    bool SetRelation(TODFFile* odf, const QString& aName);
    // ---- archives and compaction (defined in archive.cpp) ----
    bool CreateArchive(const QString& aName, TODFProcessingViewProc viewProcessing = {});
    int Compact(TODFProcessingViewProc viewProcessing = {});

    // ---- used by the archive, search and relation modules ----
    // Byte offset of record recNo (from 1) in the table stream.
    qint64 RecordOffset(std::uint32_t recNo) const { return FDataOffset + qint64(recNo - 1) * odfHeader.hdfRecSize; }
    // The record number of position pos through filter and index; 0 for none.
    std::uint32_t MapPosition(std::uint32_t pos) const;

private:
    void openExisting(const QString& aFile, std::uint16_t aMode, qint64 atPosition, bool inFile);
    void setPaths(const QString& aFile);
    void allocBuffers();
    bool readDescriptors(qint64 at, int count);
    void readRecord();           // CurrentRecord into odfBuffer (zeros where the file ends)
    bool writeBack();            // the gathered appended records, the current record when changed
    // A safe point of appending: the gathered records (with the current one as it stands in
    // the buffer when withCurrent) and then the header. On failure the batch is given up.
    bool writeAppended(bool withCurrent);
    void dropAppended();
    // The first n bytes of the table as the next safe point leaves them.
    QByteArray fileBytes(qint64 n) const;
    bool writeHeader();
    QByteArray headerBytes(const TODFHeader& h) const; // h in the form the file was read in
    bool writeFailed(const QString& what);
    void goAfterOrder();         // position 1 after a filter or index change
    TStructItem* memoField(const QString& aName) const;
    TStructItem* openField(const QString& aName) const; // the field while odfState is 0
    void updateIndexLimit();
    // True when path names this table's file or its memo file (through links too).
    bool isOwnFile(const QString& path) const;
    // The stored bytes of field key in the record at position pos, read straight from the
    // file into buf (room for 255 bytes) without moving the table: the probes of a search.
    // The count read, 0 for a position without a record.
    qsizetype readFieldAt(std::uint32_t pos, const TStructItem& key, char* buf) const;
    // The order the text searches go by: the active index's, else an indexed archive's, with
    // its key field (null when the table has no field of that name).
    struct TKeyOrder {
        bool present = false;
        bool caseSensitive = true;
        bool advanced = false;
        const TStructItem* key = nullptr;
    };
    TKeyOrder activeKeyOrder() const;

    // hooks of the relation and archive modules
    void followRelation();
    bool openArchive();
    void readArchiveRecord(std::uint32_t recno);
    QByteArray readArchiveMemo(const TMemoField& memo);
    // The key order an archive was stored in: true when it is indexed, with its key field
    // name and flags.
    bool archiveKeyOrder(QString& field, bool& caseSensitive, bool& advanced) const;

    bool FArchived = false;
    int odfVersion = 3;
    TODFHeader odfHeader;
    TOdfRecognized odfRecognized; // the old header as read, for version 2
    std::uint16_t odfMode = 0;
    QString odfFileName;
    QString odfMemoFile;
    std::unique_ptr<TOdfFileStream> odfHandle;
    std::vector<std::uint8_t> odfBuffer;
    std::vector<std::uint8_t> odfTempBuffer;
    // Appended records not yet written: records FAppendFrom..hdfRecNum, the current one the
    // last (its changes still in odfBuffer); empty when none are waiting.
    std::vector<std::uint8_t> FAppended;
    std::uint32_t FAppendFrom = 0;
    QString FLastError;
    bool FWriteFailed = false;
    std::unique_ptr<TODFFilter> odfFilter;
    std::unique_ptr<TODFIndex> odfIndexer;
    TODFRelation odfRelation;
    QString odfAlias = QStringLiteral("A0");
    int FIndexFieldType = -1;
    qint64 FDataOffset = 0;
    qint64 FEmbedStart = 0; // byte of the header (OpenInFile), else 0
    std::uint32_t CurrentRecord = 0;
    std::uint32_t FPosition = 0;
    bool FUseFilter = true;
    TForeignPtr<TODFFormula> FFindingFormula{nullptr, nullptr};
    std::uint32_t FFindingAt = 0;
    TForeignPtr<TODFArchiveData> FArchiveData{nullptr, nullptr};
};

// ---- the open-table registry (40 slots, aliases "A1".."A40") ----
int RegisterOpenTable(TODFFile* table);   // the slot 1..40, or 0 when all are taken
void UnregisterOpenTable(TODFFile* table);
TODFFile* OpenTableInSlot(int slot);      // nullptr for an empty slot or one outside 1..40

// A formula's field reference: "A3.NAME" (slot 3), "LESSON2.NAME" (the open table whose
// ODFName is LESSON2, compared ignoring ASCII case) or a bare "NAME" (the current table).
// A prefix is a slot only as "A" followed by digits, or all digits. table may be replaced
// by the table the prefix names. Result the field's index in that table, -1 when absent.
int ResolveFieldRef(const QString& ref, TODFFile*& table);

// Copies the value of src's field of the same name into dst's field dstIndex (memo data
// through the memo files); nothing when src has no such field or the pair does not convert.
void CopyFieldValue(TODFFile& dst, int dstIndex, TODFFile& src);

} // namespace lumora::database
