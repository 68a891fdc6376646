/*
 * Keeps an ordered list of sentences, each tying a stretch of sound to a stretch of text, finds
 * them by either position and stores them as a header with fixed-size records. The list owns its
 * sentences, so a pointer from a lookup lasts until that sentence is removed or the list is
 * cleared or reloaded. Position lookups scan from the front, so list order decides between
 * overlapping sentences. Stream, file and memo loading all end in LoadFromMemory for the parse.
 */
#include "exercises/sentence_list.h"

#include "database/odf_file.h"

#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace lumora::controls {

namespace {

constexpr qint64 kHeaderSize = 8;
constexpr qint64 kRecordSize = TWaveSentence::GetSize();
// Records are read in chunks so a lying count on a stream without a known size can never
// allocate more than the stream actually delivers.
constexpr qint64 kChunk = 64 * 1024;

// The end of the text range must fit 16 bits, not just its two parts: 65000 + 535 passes, 65000 +
// 536 does not. One failing sentence stops the whole save.
bool Storable(const TWaveSentence& s)
{
    return int(s.TextStart) + int(s.TextLen) <= 0xFFFF;
}

} // namespace

// Fields lie at offsets 0, 4, 8, 10 and 12, little-endian on any machine. ReadMem uses the same
// offsets, so the two must change together.
void TWaveSentence::WriteMem(std::uint8_t* record) const
{
    qToLittleEndian<std::uint32_t>(WaveStart, record);
    qToLittleEndian<std::uint32_t>(WaveEnd, record + 4);
    qToLittleEndian<std::uint16_t>(TextStart, record + 8);
    qToLittleEndian<std::uint16_t>(TextLen, record + 10);
    record[12] = Used ? 1 : 0;
}

TWaveSentence TWaveSentence::ReadMem(const std::uint8_t* record)
{
    TWaveSentence s;
    s.WaveStart = qFromLittleEndian<std::uint32_t>(record);
    s.WaveEnd = qFromLittleEndian<std::uint32_t>(record + 4);
    s.TextStart = qFromLittleEndian<std::uint16_t>(record + 8);
    s.TextLen = qFromLittleEndian<std::uint16_t>(record + 10);
    s.Used = record[12] != 0;
    return s;
}

bool TWaveSentence::Write(QIODevice* stream) const
{
    std::uint8_t rec[kRecordSize];
    WriteMem(rec);
    return stream && stream->write(reinterpret_cast<const char*>(rec), kRecordSize) == kRecordSize;
}

std::optional<TWaveSentence> TWaveSentence::Read(QIODevice* stream)
{
    char rec[kRecordSize];
    if (!stream || stream->read(rec, kRecordSize) != kRecordSize)
        return std::nullopt;
    return ReadMem(reinterpret_cast<const std::uint8_t*>(rec));
}

TWaveSentence* TSentenceList::Add(std::unique_ptr<TWaveSentence> sentence)
{
    if (!sentence)
        return nullptr;
    FItems.push_back(std::move(sentence));
    return FItems.back().get();
}

TWaveSentence* TSentenceList::Add(const TWaveSentence& sentence)
{
    return Add(std::make_unique<TWaveSentence>(sentence));
}

TWaveSentence* TSentenceList::Items(int index) const
{
    return index >= 0 && index < Count() ? FItems[std::size_t(index)].get() : nullptr;
}

// Compares addresses, so a copy with equal values is not found. DeleteItem ignores the -1, which
// makes RemoveItem do nothing for a stranger or null.
int TSentenceList::IndexOf(const TWaveSentence* sentence) const
{
    if (!sentence)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)].get() == sentence)
            return i;
    return -1;
}

void TSentenceList::DeleteItem(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TSentenceList::RemoveItem(const TWaveSentence* sentence)
{
    DeleteItem(IndexOf(sentence));
}

TWaveSentence* TSentenceList::ItemInTime(std::uint32_t position) const
{
    for (const auto& s : FItems)
        if (s->InTime(position))
            return s.get();
    return nullptr;
}

// Rounds down to a multiple of 100 and wants a start exactly there: 1234 finds a sentence starting
// at 1200, but not one starting at 1210.
TWaveSentence* TSentenceList::ItemAtTime(std::uint32_t position) const
{
    const std::uint32_t at = position - position % 100;
    for (const auto& s : FItems)
        if (s->WaveStart == at)
            return s.get();
    return nullptr;
}

// Both ends count: start 10 with length 5 covers 10 to 15. If the next sentence starts at 15,
// position 15 still goes to the earlier one in the list.
TWaveSentence* TSentenceList::ItemAtText(int position) const
{
    for (const auto& s : FItems)
        if (s->TextStart <= position && position <= int(s->TextStart) + int(s->TextLen))
            return s.get();
    return nullptr;
}

// A position between two neighbours goes to the later one: if one ends at 15 and the next starts
// at 20, 16 to 19 give the next. This relies on the list being in text order; before the first
// sentence or after the last the result is null.
TWaveSentence* TSentenceList::WaveOfText(int position) const
{
    if (TWaveSentence* s = ItemAtText(position))
        return s;
    for (std::size_t i = 0; i + 1 < FItems.size(); ++i) {
        const TWaveSentence& cur = *FItems[i];
        TWaveSentence* next = FItems[i + 1].get();
        if (position > int(cur.TextStart) + int(cur.TextLen) && position < int(next->TextStart))
            return next;
    }
    return nullptr;
}

// Drops a sentence whose range holds another's: of 0-1000, 0-400 and 400-1000 the first goes.
// Walking from the back, an erase shifts only entries already visited. Markers stay, since no
// non-empty range fits inside one.
void TSentenceList::Optimize()
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TWaveSentence& outer = *FItems[std::size_t(i)];
        bool encloses = false;
        for (int j = 0; j < Count() && !encloses; ++j) {
            if (j == i)
                continue;
            const TWaveSentence& inner = *FItems[std::size_t(j)];
            // A marker (empty range) is never heard, so it cannot stand for the outer one.
            if (inner.WaveStart >= inner.WaveEnd)
                continue;
            if (inner.WaveStart >= outer.WaveStart && inner.WaveEnd <= outer.WaveEnd) {
                // Of two equal ranges only the later one goes: the earlier one, reached
                // later in this walk, finds no later twin left.
                const bool equal = inner.WaveStart == outer.WaveStart && inner.WaveEnd == outer.WaveEnd;
                // With equal ranges at places 1 and 3, place 3 meets j = 1 and goes; place 1 then
                // has no twin.
                encloses = !equal || j < i;
            }
        }
        if (encloses)
            FItems.erase(FItems.begin() + i);
    }
}

// An empty array means failure, which SaveToStream relies on; an empty list still has its header.
// Size() must cover the header and one record per item, since the loop writes through a bare
// pointer.
QByteArray TSentenceList::SaveToMemory() const
{
    for (const auto& s : FItems)
        if (!Storable(*s))
            return {};
    QByteArray out(qsizetype(Size()), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    qToLittleEndian<std::int32_t>(Signature, p);
    qToLittleEndian<std::int32_t>(std::int32_t(FItems.size()), p + 4);
    p += kHeaderSize;
    for (const auto& s : FItems) {
        s->WriteMem(p);
        p += kRecordSize;
    }
    return out;
}

bool TSentenceList::SaveToStream(QIODevice* stream) const
{
    const QByteArray bytes = SaveToMemory();
    return stream && !bytes.isEmpty() && stream->write(bytes) == bytes.size();
}

bool TSentenceList::SaveToFile(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
    // keeps the old file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!SaveToStream(&file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TSentenceList::LoadFromMemory(const char* data, qint64 size)
{
    Clear();
    if (!data || size < kHeaderSize)
        return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(data);
    if (qFromLittleEndian<std::int32_t>(p) != Signature)
        return false;
    const std::int32_t count = qFromLittleEndian<std::int32_t>(p + 4);
    if (count <= 0)
        return true;
    // Worked out in 64 bits, so a huge count cannot wrap and pass. Bytes after the last record are
    // ignored.
    if (kHeaderSize + kRecordSize * qint64(count) > size)
        return false;
    FItems.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i)
        Add(TWaveSentence::ReadMem(p + kHeaderSize + kRecordSize * i));
    return true;
}

bool TSentenceList::LoadFromStream(QIODevice* stream)
{
    Clear();
    if (!stream || !stream->isReadable())
        return false;
    QByteArray bytes = stream->read(kHeaderSize);
    if (bytes.size() != kHeaderSize)
        return false;
    const auto* h = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (qFromLittleEndian<std::int32_t>(h) != Signature)
        return false;
    const std::int32_t count = qFromLittleEndian<std::int32_t>(h + 4);
    if (count <= 0)
        return true;
    const qint64 need = kRecordSize * qint64(count);
    if (!stream->isSequential() && stream->size() - stream->pos() < need)
        return false;
    while (bytes.size() - kHeaderSize < need) {
        // Asks for no more than is still needed, so the stream ends up just behind the last
        // record. If reads are filled, 100000 bytes come as 65536 and then 34464.
        const QByteArray part = stream->read(std::min(kChunk, need - (bytes.size() - kHeaderSize)));
        // No bytes means the end or an error; without this exit the loop would never finish.
        if (part.isEmpty())
            return false;
        bytes += part;
    }
    return LoadFromMemory(bytes);
}

bool TSentenceList::LoadFromFile(const QString& fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromStream(&file);
}

// A missing memo and an empty one both give false, with the list already cleared.
bool TSentenceList::LoadFromODFMemo(database::TODFFile& table, const QString& fieldName)
{
    Clear();
    const std::optional<QByteArray> memo = table.ReadFromMemo(fieldName);
    if (!memo || memo->isEmpty())
        return false;
    return LoadFromMemory(*memo);
}

} // namespace lumora::controls
