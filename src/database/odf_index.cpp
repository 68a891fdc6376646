#include "database/odf_index.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/core/save_file.h"
#include "database/odf_stream.h"
#include "database/vietnamese.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lumora::database {

namespace {

constexpr qsizetype kMaxText8 = 255;  // characters of an 8-bit key that are compared
constexpr qsizetype kMaxWide = 256;   // units of a UTF-16 key that are compared

// A view up to its first NUL, then cut to at most max units.
QByteArrayView text8(QByteArrayView v, qsizetype max = -1)
{
    const qsizetype nul = v.indexOf('\0');
    if (nul >= 0)
        v = v.first(nul);
    if (max >= 0 && v.size() > max)
        v = v.first(max);
    return v;
}

QStringView wideText(QStringView v, qsizetype max = -1)
{
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0)
        v = v.first(nul);
    if (max >= 0 && v.size() > max)
        v = v.first(max);
    return v;
}

// A view cut to at most max units. The comparisons below stop at a NUL themselves, so the
// search paths need not look for one.
template <class View>
View cut(View v, qsizetype max)
{
    return v.size() > max ? v.first(max) : v;
}

// ASCII letters to upper case, every other unit as it is.
template <class Unit>
Unit foldAscii(Unit c)
{
    return (c >= 'a' && c <= 'z') ? Unit(c - 32) : c;
}

// Unit-by-unit comparison of two texts that end at their view's end or first NUL; the
// terminator counts as 0, so a text sorts before every longer text it begins. At most n
// units are compared when n >= 0.
template <bool Fold, class Unit>
int compareUnits(const Unit* pa, qsizetype na, const Unit* pb, qsizetype nb, qsizetype n)
{
    for (qsizetype i = 0; n < 0 || i < n; ++i) {
        Unit x = i < na ? pa[i] : 0;
        Unit y = i < nb ? pb[i] : 0;
        if constexpr (Fold) {
            x = foldAscii(x);
            y = foldAscii(y);
        }
        if (x != y)
            return int(x) - int(y);
        if (x == 0)
            return 0;
    }
    return 0;
}

template <bool Fold>
int compare8(QByteArrayView a, QByteArrayView b, qsizetype n = -1)
{
    return compareUnits<Fold>(reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                              reinterpret_cast<const unsigned char*>(b.data()), b.size(), n);
}

template <bool Fold>
int compare16(QStringView a, QStringView b, qsizetype n = -1)
{
    return compareUnits<Fold>(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                              reinterpret_cast<const char16_t*>(b.utf16()), b.size(), n);
}

// Sort keys of every building record in one block of bytes, each text unit stored
// big-endian so that comparing the bytes (memcmp) orders the keys as their units would,
// with a shorter key before every longer key it begins. Sorting small fixed items that
// point into the block keeps a 300k-record build to a few allocations.
class KeyArena {
public:
    explicit KeyArena(std::size_t records) { m_items.reserve(records); m_bytes.reserve(records * 16); }

    void begin(std::uint32_t position) { m_items.push_back({0, m_bytes.size(), 0, position}); }
    void byte(unsigned char b) { m_bytes.push_back(char(b)); }
    void unit(char16_t u)
    {
        m_bytes.push_back(char(u >> 8));
        m_bytes.push_back(char(u & 0xFF));
    }
    void end()
    {
        Item& it = m_items.back();
        it.length = std::uint32_t(m_bytes.size() - it.offset);
        // The first 8 bytes as a number decide most comparisons without touching the block.
        std::uint64_t prefix = 0;
        for (std::uint32_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < it.length ? static_cast<unsigned char>(m_bytes[it.offset + i]) : 0u);
        it.prefix = prefix;
    }

    // The record numbers in key order (ties by record number, so a build is reproducible).
    std::vector<std::uint32_t> sorted()
    {
        const char* base = m_bytes.data();
        std::sort(m_items.begin(), m_items.end(), [base](const Item& x, const Item& y) {
            if (x.prefix != y.prefix)
                return x.prefix < y.prefix;
            const std::uint32_t n = std::min(x.length, y.length);
            const int c = n ? std::memcmp(base + x.offset, base + y.offset, n) : 0;
            if (c != 0)
                return c < 0;
            if (x.length != y.length)
                return x.length < y.length;
            return x.position < y.position;
        });
        std::vector<std::uint32_t> out;
        out.reserve(m_items.size());
        for (const Item& i : m_items)
            out.push_back(i.position);
        return out;
    }

private:
    struct Item {
        std::uint64_t prefix;
        std::size_t offset;
        std::uint32_t length;
        std::uint32_t position;
    };
    std::vector<char> m_bytes;
    std::vector<Item> m_items;
};

// Sorts the record numbers by their precomputed sort keys (ties by record number, so a
// build is reproducible), and returns them in order.
template <class Key, class Less>
std::vector<std::uint32_t> sortPositions(std::vector<std::pair<Key, std::uint32_t>>& keyed, Less less)
{
    std::sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
        if (less(x.first, y.first))
            return true;
        if (less(y.first, x.first))
            return false;
        return x.second < y.second;
    });
    std::vector<std::uint32_t> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed)
        out.push_back(k.second);
    return out;
}

} // namespace

TIndexKind IndexKindForField(int fieldType, bool advanced)
{
    if ((fieldType >= 2 && fieldType <= 7) || fieldType == 10)
        return TIndexKind::Number;
    if (fieldType == 8)
        return TIndexKind::Date;
    if (fieldType == 11)
        return advanced ? TIndexKind::WideAdvanced : TIndexKind::Wide;
    return advanced ? TIndexKind::Text8Advanced : TIndexKind::Text8;
}

// ---- TODFIndex ----

// The entries of an opened index file, read a block at a time as positions are asked for.
struct TODFIndex::TFileEntries {
    static constexpr std::uint32_t kBlock = 1024; // entries of one read (4 KB)

    TOdfFileStream file;
    std::int64_t at = 0; // byte of entry 0
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks;

    // Block b of an index of count entries, read now; bytes the file no longer holds read
    // as 0 ("no record").
    const std::uint32_t* read(std::uint32_t b, std::uint32_t count)
    {
        const std::uint32_t first = b * kBlock;
        const std::uint32_t n = std::min(kBlock, count - first);
        auto block = std::make_unique<std::uint32_t[]>(kBlock);
        char raw[4 * kBlock];
        const qint64 got = file.readAt(at + 4 * qint64(first), raw, 4 * qint64(n));
        const std::uint32_t whole = got < 0 ? 0 : std::uint32_t(got / 4);
        for (std::uint32_t i = 0; i < whole; ++i)
            block[i] = base::readU32(raw + 4 * i);
        blocks[b] = std::move(block); // the rest stays 0
        return blocks[b].get();
    }
};

TODFIndex::TODFIndex() = default;
TODFIndex::~TODFIndex() = default;

std::uint32_t TODFIndex::fileEntry(std::uint32_t i) const
{
    const std::uint32_t b = i / TFileEntries::kBlock;
    const std::uint32_t* block = m_file->blocks[b].get();
    if (!block)
        block = m_file->read(b, m_fileCount);
    return block[i % TFileEntries::kBlock];
}

void TODFIndex::takeEntries()
{
    if (!m_file)
        return;
    std::vector<std::uint32_t> all(m_fileCount);
    for (std::uint32_t i = 0; i < m_fileCount; ++i)
        all[i] = fileEntry(i);
    m_file.reset();
    m_fileCount = 0;
    m_entries = std::move(all);
}

void TODFIndex::reset()
{
    m_info = TIndexInfo{};
    m_offset = 0;
    idxIndex = 0;
    m_entries.clear();
    m_file.reset();
    m_fileCount = 0;
    m_path.clear();
    m_writable = false;
    m_open = false;
    MemoryIndex = false;
}

void TODFIndex::startCreated(const QString& AField, const QString& AName, bool caseSensitive,
                             bool advanced)
{
    reset();
    m_info.idxVersion = kIndexVersion3;
    const QByteArray name = base::EncodeAnsi(AField).left(10);
    std::memcpy(m_info.idxFieldName, name.constData(), std::size_t(name.size()));
    m_info.idxCaseSensitive = caseSensitive ? 1 : 0;
    m_info.idxAdvanced = advanced ? 1 : 0;
    m_offset = kIndexHeaderSize;
    m_path = AName;
}

// Takes the sorted entries of a new index and writes the whole file; on failure the index is
// left empty.
bool TODFIndex::finishCreated(std::vector<std::uint32_t> entries)
{
    m_entries = std::move(entries);
    if (!writeAll()) {
        reset();
        return false;
    }
    m_writable = true;
    m_open = true;
    return true;
}

void TODFIndex::writeHeaderInto(QByteArray& out) const
{
    char h[kIndexHeaderSize] = {};
    base::writeU32(h, kIndexVersion3);
    std::memcpy(h + 4, m_info.idxFieldName, 11);
    h[14] = 0;
    base::writeU32(h + 15, std::uint32_t(m_entries.size()));
    h[19] = char(m_info.idxCaseSensitive);
    h[20] = char(m_info.idxAdvanced);
    h[21] = 0;
    h[22] = 0;
    out.append(h, qsizetype(kIndexHeaderSize));
}

bool TODFIndex::writeAll()
{
    QByteArray bytes;
    bytes.reserve(qsizetype(kIndexHeaderSize + 4 * m_entries.size()));
    writeHeaderInto(bytes);
    const qsizetype at = bytes.size();
    bytes.resize(at + qsizetype(4 * m_entries.size()));
    char* p = bytes.data() + at;
    for (std::uint32_t e : m_entries) {
        base::writeU32(p, e);
        p += 4;
    }
    QSaveFile f(m_path);
    if (!f.open(base::kSaveFileMode))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

// Rewrites the header and the entries from firstEntry (from 0) to the end, and cuts the file
// to its new length: the cost of moving the entries behind a gap, as with any inserted or
// removed entry.
bool TODFIndex::writeFrom(std::uint32_t firstEntry)
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return writeAll(); // gone: write it whole again
    // A file cut short behind our back would keep a hole before the rewritten part.
    if (f.size() < qint64(kIndexHeaderSize) + 4 * qint64(firstEntry)) {
        f.close();
        return writeAll();
    }
    QByteArray header;
    writeHeaderInto(header);
    if (f.write(header) != header.size())
        return false;
    QByteArray tail(qsizetype(4 * (m_entries.size() - firstEntry)), Qt::Uninitialized);
    char* p = tail.data();
    for (std::size_t i = firstEntry; i < m_entries.size(); ++i) {
        base::writeU32(p, m_entries[i]);
        p += 4;
    }
    const qint64 at = qint64(kIndexHeaderSize) + 4 * qint64(firstEntry);
    if (!f.seek(at) || f.write(tail) != tail.size())
        return false;
    return f.resize(at + tail.size()) && f.flush();
}

bool TODFIndex::Create(const QString& AField, const QString& AName, std::vector<TIdxRec> recs,
                       TIndexKind RecType, bool CaseSensitive)
{
    const bool advanced = RecType == TIndexKind::Text8Advanced;
    const bool fold = advanced || !CaseSensitive;
    KeyArena arena(recs.size());
    for (TIdxRec& r : recs) {
        arena.begin(r.Position);
        for (char c : text8(r.Contents, kMaxText8))
            arena.byte(fold ? foldAscii(static_cast<unsigned char>(c)) : static_cast<unsigned char>(c));
        arena.end();
        r.Contents = QByteArray();
    }
    recs.clear();
    startCreated(AField, AName, CaseSensitive, advanced);
    return finishCreated(arena.sorted());
}

bool TODFIndex::Create(const QString& AField, const QString& AName, std::vector<TIdxWideRec> recs,
                       TIndexKind RecType, bool CaseSensitive)
{
    const bool advanced = RecType == TIndexKind::WideAdvanced;
    KeyArena arena(recs.size());
    for (TIdxWideRec& r : recs) {
        const QStringView text = wideText(r.Contents, kMaxWide);
        arena.begin(r.Position);
        if (!advanced) {
            // Plain UTF-16 keys are always ordered ignoring ASCII case.
            for (QChar c : text)
                arena.unit(foldAscii(c.unicode()));
        } else {
            const QString key = VietStrToKey(text);
            if (!CaseSensitive) {
                // VietStrIComp: the keys ignoring ASCII case, then the keys themselves. The
                // two joined by a 0 unit order the same way, since no key holds a 0 unit.
                for (QChar c : key)
                    arena.unit(foldAscii(c.unicode()));
                arena.unit(0);
            }
            // VietStrComp is the ordinal order of the keys.
            for (QChar c : key)
                arena.unit(c.unicode());
        }
        arena.end();
        r.Contents = QString();
    }
    recs.clear();
    startCreated(AField, AName, CaseSensitive, advanced);
    return finishCreated(arena.sorted());
}

bool TODFIndex::Create(const QString& AField, const QString& AName, std::vector<TIdxRecNum> recs,
                       bool CaseSensitive)
{
    // NaN (a damaged real) sorts last, so the order stays a strict weak order.
    std::vector<std::pair<double, std::uint32_t>> keyed;
    keyed.reserve(recs.size());
    for (const TIdxRecNum& r : recs)
        keyed.emplace_back(r.Value, r.Position);
    recs.clear();
    startCreated(AField, AName, CaseSensitive, false);
    return finishCreated(sortPositions(keyed, [](double a, double b) {
        const bool na = std::isnan(a), nb = std::isnan(b);
        if (na || nb)
            return !na && nb;
        return a < b;
    }));
}

bool TODFIndex::Create(const QString& AField, const QString& AName, std::vector<TIdxRecDate> recs,
                       bool CaseSensitive)
{
    // Year, month and day as one number that sorts like the dates; the empty date is lowest
    // and an impossible date simply takes its place by its numbers.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;
    keyed.reserve(recs.size());
    for (const TIdxRecDate& r : recs)
        keyed.emplace_back((std::uint32_t(r.Year) << 16) | (std::uint32_t(r.Month) << 8) | r.Day, r.Position);
    recs.clear();
    startCreated(AField, AName, CaseSensitive, false);
    return finishCreated(sortPositions(keyed, [](std::uint32_t a, std::uint32_t b) { return a < b; }));
}

// Reads the header at AtPosition of the file and checks that the entries fit the bytes
// behind it; the entries are read when positions are asked for.
bool TODFIndex::openImpl(const QString& AName, std::int64_t AtPosition, bool readOnly)
{
    reset();
    auto file = std::make_unique<TFileEntries>();
    if (AtPosition < 0 || !file->file.open(AName, TOdfFileStream::Mode::ReadOnly))
        return false;
    const qint64 total = file->file.size();
    if (total < 0 || AtPosition > total)
        return false;
    char head[kIndexHeaderSize];
    const qint64 got = file->file.readAt(AtPosition, head, qint64(std::min<std::int64_t>(kIndexHeaderSize, total - AtPosition)));
    if (got < 0 || !parse(QByteArrayView(head, qsizetype(got)), AtPosition)) {
        reset();
        return false;
    }
    const std::uint32_t count = m_info.idxCount;
    // The count must fit the bytes behind the header (checked before any allocation).
    if (qint64(count) * 4 > total - m_offset) {
        reset();
        return false;
    }
    file->at = m_offset;
    file->blocks.resize((std::size_t(count) + TFileEntries::kBlock - 1) / TFileEntries::kBlock);
    m_file = std::move(file);
    m_fileCount = count;
    m_open = true;
    MemoryIndex = readOnly;
    return true;
}

// Fills m_info and m_offset from the header bytes read at `start` (the bytes may run short;
// the entries are not read here).
bool TODFIndex::parse(QByteArrayView bytes, std::int64_t start)
{
    m_info = TIndexInfo{};
    if (bytes.size() < 4)
        return false;
    const char* p = bytes.data();
    const std::uint32_t version = base::readU32(p);
    if (version == kIndexVersion3) {
        if (bytes.size() < qsizetype(kIndexHeaderSize))
            return false;
        m_info.idxVersion = version;
        std::memcpy(m_info.idxFieldName, p + 4, 11);
        m_info.idxCount = base::readU32(p + 15);
        m_info.idxCaseSensitive = base::readU8(p + 19) ? 1 : 0;
        m_info.idxAdvanced = base::readU8(p + 20) ? 1 : 0;
        m_info.idxReserved1 = base::readU8(p + 21);
        m_info.idxReserved2 = base::readU8(p + 22);
        m_offset = start + std::int64_t(kIndexHeaderSize);
        return true;
    }
    // A version-2 header begins with the field name, which is never empty: first bytes
    // holding a NUL there are another version number (or no index at all).
    if (static_cast<unsigned char>(p[0]) == 0)
        return false;
    if (bytes.size() < qsizetype(kIndexHeaderV2Size))
        return false;
    m_info.idxVersion = kIndexVersion2;
    std::memcpy(m_info.idxFieldName, p, 11);
    m_info.idxCount = base::readU32(p + 11);
    m_info.idxCaseSensitive = 1;
    m_info.idxAdvanced = 0;
    m_offset = start + std::int64_t(kIndexHeaderV2Size);
    return true;
}

bool TODFIndex::Open(const QString& AName) { return openImpl(AName, 0, true); }

bool TODFIndex::OpenSub(const QString& AName, std::int64_t AtPosition)
{
    return openImpl(AName, AtPosition, true);
}

bool TODFIndex::Load(const QString& AName) { return openImpl(AName, 0, false); }

bool TODFIndex::LoadFromBytes(QByteArrayView bytes, std::int64_t AtPosition)
{
    reset();
    if (AtPosition < 0 || AtPosition > bytes.size())
        return false;
    const QByteArrayView rest = bytes.sliced(qsizetype(AtPosition));
    if (!parse(rest.first(std::min<qsizetype>(rest.size(), qsizetype(kIndexHeaderSize))), AtPosition)) {
        reset();
        return false;
    }
    const std::uint32_t count = m_info.idxCount;
    if (qint64(count) * 4 > qint64(bytes.size()) - m_offset) {
        reset();
        return false;
    }
    m_entries.resize(count);
    const char* p = bytes.data() + m_offset;
    for (std::uint32_t i = 0; i < count; ++i)
        m_entries[i] = base::readU32(p + 4 * qsizetype(i));
    m_open = true;
    return true;
}

std::uint32_t TODFIndex::Skip(std::uint32_t Num)
{
    if (Count() == 0)
        return 0;
    const std::uint64_t last = Count() - 1;
    idxIndex = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(idxIndex) + Num, last));
    return RecordAt(idxIndex + 1);
}

bool TODFIndex::InsertAt(std::uint32_t APosition, std::uint32_t ARecNo)
{
    if (MemoryIndex || !m_open || APosition == 0 || APosition > std::uint64_t(Count()) + 1
        || Count() >= 0xFFFFFFFFu)
        return false;
    takeEntries();
    m_entries.insert(m_entries.begin() + (APosition - 1), ARecNo);
    m_info.idxCount = Count();
    if (m_writable && !writeFrom(APosition - 1)) {
        m_entries.erase(m_entries.begin() + (APosition - 1));
        m_info.idxCount = Count();
        return false;
    }
    return true;
}

bool TODFIndex::RemoveAt(std::uint32_t APosition)
{
    if (MemoryIndex || !m_open || APosition == 0 || APosition > Count())
        return false;
    takeEntries();
    const std::uint32_t old = m_entries[APosition - 1];
    m_entries.erase(m_entries.begin() + (APosition - 1));
    m_info.idxCount = Count();
    if (m_writable && !writeFrom(APosition - 1)) {
        m_entries.insert(m_entries.begin() + (APosition - 1), old);
        m_info.idxCount = Count();
        return false;
    }
    if (idxIndex >= m_entries.size())
        idxIndex = m_entries.empty() ? 0 : Count() - 1;
    return true;
}

void TODFIndex::RenumberFrom(std::uint32_t ARecNo)
{
    takeEntries();
    bool changed = false;
    for (std::uint32_t& e : m_entries)
        if (e >= ARecNo && e != 0 && e < 0xFFFFFFFFu) {
            ++e;
            changed = true;
        }
    if (changed && m_writable)
        writeFrom(0);
}

std::uint32_t TODFIndex::PositionOf(std::uint32_t ARecNo) const
{
    if (ARecNo == 0)
        return 0;
    for (std::uint32_t i = 0; i < Count(); ++i)
        if (entry(i) == ARecNo)
            return i + 1;
    return 0;
}

QString TODFIndex::FieldName() const
{
    return QString::fromLatin1(text8(QByteArrayView(m_info.idxFieldName, 11)));
}

int TODFIndex::StrCompEx(QByteArrayView a, QByteArrayView b) { return compare8<false>(a, b); }
int TODFIndex::StrICompEx(QByteArrayView a, QByteArrayView b) { return compare8<true>(a, b); }
int TODFIndex::ExStrComp(QByteArrayView a, QByteArrayView b) { return compare8<true>(a, b); }
int TODFIndex::idxVietStrComp(QStringView a, QStringView b) { return VietStrComp(a, b); }
int TODFIndex::idxVietStrIComp(QStringView a, QStringView b) { return VietStrIComp(a, b); }

int TODFIndex::WideNearComp(QStringView a, QStringView b, int n)
{
    return n <= 0 ? 0 : compare16<true>(a, b, n);
}

// ---- searches ----

// The binary search of the table engine: middle = (low + high) / 2 over 1..count; a negative
// comparison moves low up, any other moves high down; stops on 0 or when low passes high.
namespace {
// Halving search for any equal entry; `low` ends as a position before which every entry
// compares below the key.
TSeekResult seekAny(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt, std::int64_t& low)
{
    TSeekResult r;
    low = 1;
    std::int64_t high = count;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        r.Position = std::uint32_t(middle);
        const int c = compareAt(r.Position);
        if (c == 0) {
            r.Found = true;
            return r;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return r;
}
} // namespace

TSeekResult IndexSeekAny(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt)
{
    std::int64_t low = 1;
    return seekAny(count, compareAt, low);
}

TSeekResult IndexSeekExact(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt,
                           TStepBack stepBack)
{
    std::int64_t below = 1;
    TSeekResult r = seekAny(count, compareAt, below);
    if (r.Found && stepBack == TStepBack::Walk) {
        while (r.Position > 1 && compareAt(r.Position - 1) == 0)
            --r.Position;
        return r;
    }
    // A unique key costs one probe more; the first of a run of equal entries is found by
    // halving between the last entry known to be below the key and the one found, so that a
    // key shared by thousands of records (a common meaning) is not walked back one probe at
    // a time.
    if (!r.Found || r.Position <= below || compareAt(r.Position - 1) != 0)
        return r;
    std::uint32_t low = std::uint32_t(below), high = r.Position - 1;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (compareAt(middle) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    r.Position = low;
    return r;
}

TSeekResult IndexSeekNear(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt,
                          TStepBack stepBack)
{
    return IndexSeekExact(count, compareAt, stepBack);
}

std::uint32_t IndexInsertPosition(std::uint32_t count, const std::function<int(std::uint32_t)>& compareAt)
{
    // The first position whose entry is greater than the key: after every smaller or equal
    // entry, before every greater one.
    std::uint32_t low = 1, high = count + 1;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (compareAt(middle) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// ---- TIndexMatcher ----

TIndexMatcher TIndexMatcher::ForText8(QByteArray sought, bool caseSensitive, bool advanced)
{
    TIndexMatcher m;
    m.m_text8 = text8(sought, kMaxText8).toByteArray();
    m.m_caseSensitive = caseSensitive && !advanced;
    m.m_advanced = advanced;
    m.m_isWide = false;
    return m;
}

TIndexMatcher TIndexMatcher::ForWide(QString sought, bool caseSensitive, bool advanced)
{
    TIndexMatcher m;
    m.m_wide = wideText(sought).toString();
    m.m_caseSensitive = caseSensitive;
    m.m_advanced = advanced;
    m.m_isWide = true;
    if (advanced)
        m.m_key = VietStrToKey(m.m_wide);
    return m;
}

TIndexMatcher TIndexMatcher::ForIndex(const TODFIndex& index, bool wideField, const QString& sought)
{
    if (wideField)
        return ForWide(sought, index.CaseSensitive(), index.Advanced());
    return ForText8(base::EncodeAnsi(sought), index.CaseSensitive(), index.Advanced());
}

bool TIndexMatcher::IsEmpty() const { return m_isWide ? m_wide.isEmpty() : m_text8.isEmpty(); }

int TIndexMatcher::Exact(QByteArrayView entry) const
{
    entry = cut(entry, kMaxText8);
    if (m_isWide)
        return Exact(QStringView(QString::fromLatin1(entry)));
    return m_caseSensitive ? compare8<false>(entry, m_text8) : compare8<true>(entry, m_text8);
}

int TIndexMatcher::Exact(QStringView entry) const
{
    entry = cut(entry, kMaxText8);
    if (!m_isWide)
        return Exact(QByteArrayView(base::EncodeAnsi(entry)));
    if (m_advanced)
        return m_caseSensitive ? VietKeyComp(entry, m_key) : VietKeyIComp(entry, m_key);
    // A plain UTF-16 index is always ordered ignoring ASCII case; searching it with any other
    // order could miss keys that are there.
    return compare16<true>(entry, m_wide);
}

int TIndexMatcher::Order(QByteArrayView entry) const
{
    if (m_isWide)
        return Order(QStringView(QString::fromLatin1(cut(entry, kMaxText8))));
    return Exact(entry);
}

int TIndexMatcher::Order(QStringView entry) const
{
    if (!m_isWide)
        return Exact(QByteArrayView(base::EncodeAnsi(cut(entry, kMaxText8))));
    if (m_advanced && !m_caseSensitive)
        return VietStrIComp(cut(entry, kMaxWide), m_wide);
    return Exact(entry);
}

int TIndexMatcher::Near(QByteArrayView entry) const
{
    if (m_isWide)
        return Near(QStringView(QString::fromLatin1(cut(entry, kMaxText8))));
    return compare8<true>(cut(entry, kMaxText8), m_text8, m_text8.size());
}

TStepBack TIndexMatcher::NearStepBack() const
{
    // A plain UTF-16 index is ordered ignoring ASCII case whatever its flag says; an advanced
    // 8-bit one too (m_caseSensitive is already false for it). Ignoring case, the Vietnamese
    // order compares the folded keys that Near compares.
    const bool orderIgnoresCase = !m_caseSensitive || (m_isWide && !m_advanced);
    return orderIgnoresCase ? TStepBack::Halve : TStepBack::Walk;
}

int TIndexMatcher::Near(QStringView entry) const
{
    if (!m_isWide)
        return Near(QByteArrayView(base::EncodeAnsi(cut(entry, kMaxText8))));
    if (m_advanced) {
        const QString key = VietStrToKey(cut(entry, kMaxWide));
        return compare16<true>(key, m_key, m_key.size());
    }
    return compare16<true>(entry, m_wide, m_wide.size());
}

} // namespace lumora::database
