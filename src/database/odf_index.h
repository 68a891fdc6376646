#pragma once
// Index files: the record numbers of a table listed in the order of one field's values.
//
// Stored layout (little-endian):
//   version 3: 0 u32 version 0x00030000 | 4 char[11] field name (NUL-terminated, <= 10)
//              | 15 u32 count | 19 u8 case-sensitive | 20 u8 advanced | 21, 22 u8 reserved
//              | 23 count x u32 record numbers (from 1), ascending key order
//   version 2 (read only): 0 char[11] field name | 11 u32 count | 15 entries; taken as
//              case-sensitive and not advanced.
// An index may also be embedded in another file: the same layout at a given byte position.
//
// An index opened from a file (Open, OpenSub, Load) reads its header and checks the count
// against the file's size at once, and its entries only when a position is asked for: a
// block of 1024 entries at a time, each block read once and kept, so opening costs the same
// for ten entries and for ten million and a seek reads the few blocks its probes fall in.
// The file stays open for those reads; a file cut short after opening reads as entries 0.
// An index built with Create, or from bytes in memory, holds its entries in memory. An index
// built with Create writes every change through to its file; one read with Load keeps its
// changes in memory only (it reads its remaining entries at the first change, and the changes
// are lost when it is freed); one opened with Open or OpenSub refuses changes (its
// MemoryIndex flag is true, whatever the name suggests).
//
// Threads: one thread at a time, also through its const operations (they fill the block
// cache).
//
// Error model: nothing here throws. Opening reports false and leaves an index without
// entries when the file is missing, too short for its header, not version 3 yet starting
// with a NUL where a version-2 field name would stand (another version number), or holds a
// count its bytes cannot hold. Entries that are 0 or above the record limit map to record 0
// ("no record").

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::database {

// The comparison that ordered the entries, chosen from the field type and the options.
enum class TIndexKind : std::uint8_t {
    Text8 = 0,          // 8-bit text (and any type not listed): ordinal or ASCII-case-insensitive
    Number = 1,         // byte, word, integers, reals, boolean (true sorts first)
    Date = 2,           // calendar order, the empty date lowest
    Text8Advanced = 3,  // 8-bit text, always ASCII-case-insensitive
    Wide = 4,           // UTF-16 text, ASCII-case-insensitive
    WideAdvanced = 5,   // UTF-16 text in Vietnamese order (VietStrComp / VietStrIComp)
};

// Kind for a field type of the table format: 2-7 and 10 give Number, 8 Date, 11 Wide or
// WideAdvanced, every other type Text8 or Text8Advanced.
TIndexKind IndexKindForField(int fieldType, bool advanced);

inline constexpr std::uint32_t kIndexVersion3 = 0x00030000u;
inline constexpr std::uint32_t kIndexVersion2 = 0x00020000u;
inline constexpr std::size_t kIndexHeaderSize = 23;   // TIndexInfo
inline constexpr std::size_t kIndexHeaderV2Size = 15; // TIndexInfoV2

// The version-3 header record (a version-2 header is read into the same fields).
struct TIndexInfo {
    std::uint32_t idxVersion = kIndexVersion3;
    char idxFieldName[11] = {};
    std::uint32_t idxCount = 0;
    std::uint8_t idxCaseSensitive = 0;
    std::uint8_t idxAdvanced = 0;
    std::uint8_t idxReserved1 = 0;
    std::uint8_t idxReserved2 = 0;
};

// Building records: one per indexed record, handed to Create. The table fills them (and its
// OnStringIndex / OnWideStringIndex / OnNumberIndex events may change them) before building.
struct TIdxRec {            // kinds 0 and 3
    std::uint32_t Position = 0;
    QByteArray Contents;    // 8-bit text, at most 255 characters are compared
};
struct TIdxWideRec {        // kinds 4 and 5
    std::uint32_t Position = 0;
    QString Contents;       // UTF-16 text, at most 256 units are compared
};
struct TIdxRecNum {         // kind 1
    std::uint32_t Position = 0;
    double Value = 0;       // boolean: true as 0, false as 1
};
struct TIdxRecDate {        // kind 2
    std::uint32_t Position = 0;
    std::uint16_t Year = 0; // all zero for no date, which sorts first
    std::uint8_t Month = 0;
    std::uint8_t Day = 0;
};

class TODFIndex {
public:
    TODFIndex();
    virtual ~TODFIndex();
    TODFIndex(const TODFIndex&) = delete;
    TODFIndex& operator=(const TODFIndex&) = delete;

    // Sorts the building records by the kind's order, writes the index file AName (header and
    // the sorted record numbers) and keeps it as the index's writable file. False when the
    // file cannot be written (the index is then empty). Equal keys stand in no defined order.
    bool Create(const QString& AField, const QString& AName, std::vector<TIdxRec> recs,
                TIndexKind RecType, bool CaseSensitive);
    bool Create(const QString& AField, const QString& AName, std::vector<TIdxWideRec> recs,
                TIndexKind RecType, bool CaseSensitive);
    bool Create(const QString& AField, const QString& AName, std::vector<TIdxRecNum> recs,
                bool CaseSensitive);
    bool Create(const QString& AField, const QString& AName, std::vector<TIdxRecDate> recs,
                bool CaseSensitive);

    bool Open(const QString& AName);                            // read-only (MemoryIndex true)
    bool OpenSub(const QString& AName, std::int64_t AtPosition); // embedded at AtPosition
    bool Load(const QString& AName);                            // in memory, changes not saved
    // The same as Load from bytes already in memory (an index inside a bigger buffer).
    bool LoadFromBytes(QByteArrayView bytes, std::int64_t AtPosition = 0);

    // Record number of entry Pos (from 1); 0 when Pos is 0, above the count, or the stored
    // number is 0 or above the record limit.
    std::uint32_t RecordAt(std::uint32_t Pos) const
    {
        if (Pos == 0 || Pos > Count())
            return 0;
        const std::uint32_t r = entry(Pos - 1);
        return r <= m_recordLimit ? r : 0;
    }
    // Advances the current entry by Num, stopping at the last, and returns its record
    // number; 0 for an empty index.
    virtual std::uint32_t Skip(std::uint32_t Num);

    // Entry changes; false (and nothing changed) when MemoryIndex is true, the position is
    // outside 1..count+1 (InsertAt) or 1..count (RemoveAt), or the file cannot be written.
    bool InsertAt(std::uint32_t APosition, std::uint32_t ARecNo);
    bool RemoveAt(std::uint32_t APosition);
    // A record was inserted before record ARecNo: every entry >= ARecNo grows by one.
    // Applies to every index (an opened one in memory only).
    void RenumberFrom(std::uint32_t ARecNo);
    // The position (from 1) of the first entry holding ARecNo, 0 when none.
    std::uint32_t PositionOf(std::uint32_t ARecNo) const;

    QString FieldName() const;   // header field name, read as 8-bit characters
    bool CaseSensitive() const { return m_info.idxCaseSensitive != 0; }
    bool Advanced() const { return m_info.idxAdvanced != 0; }
    std::uint32_t Count() const { return m_file ? m_fileCount : std::uint32_t(m_entries.size()); }
    const TIndexInfo& Info() const { return m_info; }
    std::int64_t Offset() const { return m_offset; }  // byte position of the first entry
    bool IsOpen() const { return m_open; }

    // Entries above this record number map to 0 (the table sets its record count).
    void SetRecordLimit(std::uint32_t limit) { m_recordLimit = limit; }

    bool MemoryIndex = false;

    // The comparisons of the key kinds (NUL-terminated texts; a view ends at its end or at
    // its first NUL). Negative, 0 or positive.
    static int StrCompEx(QByteArrayView a, QByteArrayView b);   // kind 0, case-sensitive
    static int StrICompEx(QByteArrayView a, QByteArrayView b);  // kind 0, ignoring ASCII case
    static int ExStrComp(QByteArrayView a, QByteArrayView b);   // kind 3 (same as StrICompEx)
    static int idxVietStrComp(QStringView a, QStringView b);    // kind 5, case-sensitive
    static int idxVietStrIComp(QStringView a, QStringView b);   // kind 5, case-insensitive
    static int WideNearComp(QStringView a, QStringView b, int n); // first n units, ASCII case

private:
    struct TFileEntries; // the open file and the blocks read from it

    // Entry i (from 0, below Count()) as stored.
    std::uint32_t entry(std::uint32_t i) const { return m_file ? fileEntry(i) : m_entries[i]; }
    std::uint32_t fileEntry(std::uint32_t i) const;
    // Reads every entry not read yet into m_entries and lets the file go: before a change.
    void takeEntries();
    bool openImpl(const QString& AName, std::int64_t AtPosition, bool keepReadOnly);
    bool parse(QByteArrayView bytes, std::int64_t start);
    bool writeAll();
    bool writeFrom(std::uint32_t firstEntry);
    void writeHeaderInto(QByteArray& out) const;
    void reset();
    void startCreated(const QString& AField, const QString& AName, bool caseSensitive, bool advanced);
    bool finishCreated(std::vector<std::uint32_t> entries);

    TIndexInfo m_info;
    std::int64_t m_offset = 0;
    std::uint32_t idxIndex = 0;
    std::vector<std::uint32_t> m_entries;    // the entries, while no file is read on demand
    std::unique_ptr<TFileEntries> m_file;     // the entries still in the file, when so
    std::uint32_t m_fileCount = 0;
    QString m_path;          // file written through (indexes built with Create)
    bool m_writable = false; // changes go to m_path
    bool m_open = false;
    std::uint32_t m_recordLimit = 0xFFFFFFFFu;
};

// ---- searching over the positions of an indexed table ----
//
// The table supplies compareAt(pos): the comparison of the entry's text at position pos
// (from 1) with the sought text (negative when the entry sorts before it). The searches
// probe as the table engine always has: middle = (low + high) / 2 over 1..count.

struct TSeekResult {
    bool Found = false;
    // With a match the first of the equal entries; without one the last position probed
    // (next to where the sought key would stand), 0 when count is 0.
    std::uint32_t Position = 0;
};

// How a search that met an equal entry reaches the first of the equal run before it.
// Halve: a second binary search between the last entry known to be below the key and the one
// met, in a few probes however long the run; sound only when every entry comparing equal lies
// side by side in the index's order, which holds when the comparison agrees with the order
// the index was built in. Walk: one position back at a time while the entry still compares
// equal, for comparisons that do not agree with the order (a case-blind test over a
// case-sensitive order, a test that passes over punctuation, an event's own comparison):
// there a match can sit past entries that do not match, and halving would land on one.
enum class TStepBack { Halve, Walk };

// The plain binary search: with a match, the first equal entry the probes met (no step back;
// for keys that are unique or where any equal entry will do).
TSeekResult IndexSeekAny(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt);
// Exact search: with a match, steps back to the first entry that compares equal (with the
// same comparison, so a case-sensitive search never lands on a case variant).
TSeekResult IndexSeekExact(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt,
                           TStepBack stepBack = TStepBack::Halve);
// Near search (compareAt compares only the sought text's length): with a match, the first
// entry whose beginning matches, among those the step back can reach.
TSeekResult IndexSeekNear(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt,
                          TStepBack stepBack);
// Where a new key belongs: the position (1..count+1) before the first entry greater than it.
std::uint32_t IndexInsertPosition(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt);

// The comparisons an index search applies to entry texts, fixed from the index's flags and
// the sought text (the Vietnamese key of the sought text is made once).
class TIndexMatcher {
public:
    // 8-bit search: ordinal on a case-sensitive index, else ignoring ASCII case. An advanced
    // 8-bit index was always sorted ignoring case, so it is always searched so.
    static TIndexMatcher ForText8(QByteArray sought, bool caseSensitive, bool advanced = false);
    // UTF-16 search: on an advanced index Vietnamese key order (case-sensitive or not); on a
    // plain one ignoring ASCII case, the order such an index is always built in.
    static TIndexMatcher ForWide(QString sought, bool caseSensitive, bool advanced);
    // The matcher for the flags of an index (field type 11 gives the UTF-16 form).
    static TIndexMatcher ForIndex(const TODFIndex& index, bool wideField, const QString& sought);

    int Exact(QByteArrayView entry) const;   // 8-bit entries
    int Exact(QStringView entry) const;      // UTF-16 entries
    int Near(QByteArrayView entry) const;    // first n characters, ignoring ASCII case
    int Near(QStringView entry) const;
    // The step back that fits Near over this index: halving where the index's order ignores
    // case as Near does, walking where the order tells case variants apart (there "Apple",
    // "Zoo", "apple" is the order, and entries beginning with "a" do not lie together).
    TStepBack NearStepBack() const;
    // The order the index was built in, ties between case variants included: the comparison
    // for placing a new key (IndexInsertPosition) so the index stays sorted.
    int Order(QByteArrayView entry) const;
    int Order(QStringView entry) const;
    bool IsEmpty() const;

private:
    QByteArray m_text8;
    QString m_wide;
    QString m_key;   // Vietnamese key of m_wide (advanced)
    bool m_caseSensitive = true;
    bool m_advanced = false;
    bool m_isWide = false;
};

} // namespace lumora::database
