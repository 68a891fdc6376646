/*
 * Stores memos of varying length in one stream as adjacent blocks, each with its own small header,
 * and links the blocks of a split memo into a chain. Every write depends on one test of the file
 * header: when the bytes in use plus the header equal the recorded file size there is no free
 * space, so new blocks are appended; otherwise the blocks are searched for room. Reading and
 * copying share one chain walker that takes a first offset and a footprint and trusts neither.
 * Writing and deleting load the file header, change a local copy and store it last, so calls on
 * the same file must not interleave.
 */
#include "database/odf_memo.h"

#include "base/core/bytes.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace lumora::database {

using namespace lumora::base;

namespace {

constexpr char kMemoIdent[] = "Lumora memo data 1.0";
// Offsets and sizes are stored as 32-bit values, so the file may not grow past what they can
// address. Sums are compared with this limit in 64 bits, where they cannot wrap.
constexpr qint64 kMaxFile = 0xFFFFFFFFll;

// Reads and checks the block header at p: inside the file, a whole block of at least a
// header, in-use bytes that fit the block.
bool readItem(TOdfStream& s, qint64 fileSize, std::uint32_t p, TMemoItem& it)
{
    // This also refuses offset 0, which stands for "no block" in links and results.
    if (p < std::uint32_t(kMemoHeaderSize) || qint64(p) + kMemoBlockHeaderSize > fileSize)
        return false;
    std::uint8_t b[kMemoBlockHeaderSize];
    if (!s.readExact(p, b, kMemoBlockHeaderSize))
        return false;
    it.miSpaceSize = readU32(b);
    it.miSize = readU32(b + 4);
    it.miNext = readU32(b + 8);
    // The lower bound matters to findFreeBlock, which steps by miSpaceSize: a block of size 0
    // would keep it on the same spot forever.
    if (it.miSpaceSize < std::uint32_t(kMemoBlockHeaderSize) || qint64(p) + it.miSpaceSize > fileSize)
        return false;
    // After this miSize is 0 or lies between 12 and miSpaceSize, so callers can subtract it from
    // miSpaceSize without unsigned wraparound.
    if (it.miSize != 0 && (it.miSize < std::uint32_t(kMemoBlockHeaderSize) || it.miSize > it.miSpaceSize))
        return false;
    return true;
}

QByteArray itemBytes(const TMemoItem& it)
{
    QByteArray b(kMemoBlockHeaderSize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(b.data());
    writeU32(p, it.miSpaceSize);
    writeU32(p + 4, it.miSize);
    writeU32(p + 8, it.miNext);
    return b;
}

bool writeItem(TOdfStream& s, std::uint32_t p, const TMemoItem& it)
{
    const QByteArray b = itemBytes(it);
    return s.writeAt(p, b.constData(), b.size());
}

// The first block with room for a header and at least one data byte, 0 when none (or when
// the block sequence is damaged before one is found).
std::uint32_t findFreeBlock(TOdfStream& s, qint64 fileSize, TMemoItem& found)
{
    // Blocks lie back to back from the end of the file header, so adding miSpaceSize gives the
    // next one, whichever memo it belongs to. The miNext links play no part here.
    qint64 p = kMemoHeaderSize;
    while (p + kMemoBlockHeaderSize <= fileSize) {
        TMemoItem it;
        if (!readItem(s, fileSize, std::uint32_t(p), it))
            return 0;
        // Room can be a whole freed block or the unused tail of a block in use. With 42 bytes of
        // space and 22 in use, 20 are left, enough for a header and 8 data bytes; a tail of
        // exactly 12 is passed over because it could carry no data.
        if (it.miSpaceSize - it.miSize > std::uint32_t(kMemoBlockHeaderSize)) {
            found = it;
            return std::uint32_t(p);
        }
        p += it.miSpaceSize;
    }
    return 0;
}

// Walks a chain from position, handing each block's data range to `take`. false on damage.
template <typename F>
bool walkChain(TOdfStream& s, std::uint32_t position, std::uint32_t size, F&& take)
{
    const qint64 fileSize = s.size();
    // A footprint larger than the whole file cannot be true, and refusing it here also limits how
    // much a caller may be made to buffer.
    if (fileSize < kMemoHeaderSize || qint64(size) > fileSize)
        return false;
    // Most memos are one block: the set that catches a looping chain is only needed (and
    // only made) from the second block on.
    QSet<std::uint32_t> visited;
    std::uint32_t remaining = size;
    std::uint32_t p = position;
    for (bool first = true;; first = false) {
        if (!first) {
            // The first block is never put in the set, so a link back to it is caught by comparing
            // with position.
            if (p == position || visited.contains(p))
                return false; // the chain loops
            visited.insert(p);
        }
        TMemoItem it;
        if (!readItem(s, fileSize, p, it))
            return false;
        std::uint32_t used = it.miSize;
        if (used == 0)
            used = it.miSpaceSize; // a freed block reads as its whole space
        if (used == std::uint32_t(kMemoBlockHeaderSize))
            return remaining == used; // an empty memo is one bare block
        if (used > remaining)
            return false; // the chain holds more than the footprint says
        if (!take(qint64(p) + kMemoBlockHeaderSize, qint64(used) - kMemoBlockHeaderSize))
            return false;
        // The footprint counts headers too. A 100-byte memo split into blocks of 40 and 84 has
        // footprint 124, and remaining goes 124, 84, 0 while take receives 28 and then 72 bytes.
        remaining -= used;
        if (remaining == 0)
            return true;
        if (it.miNext == 0)
            return false; // the footprint says more than the chain holds
        p = it.miNext;
    }
}

} // namespace

std::optional<TMemoFileHeader> ReadMemoHeader(TOdfStream& stream)
{
    std::uint8_t b[kMemoHeaderSize];
    if (stream.size() < kMemoHeaderSize || !stream.readExact(0, b, kMemoHeaderSize))
        return std::nullopt;
    TMemoFileHeader h;
    std::memcpy(h.hmfCode, b, sizeof h.hmfCode);
    // The fields are moved one by one because the stored offsets 46, 50 and 54 are not multiples
    // of 4, so the struct in memory is normally padded and does not match the 58 stored bytes.
    h.hmfDataSize = readU32(b + 46);
    h.hmfFileSize = readU32(b + 50);
    h.hmfNumItem = readU32(b + 54);
    return h;
}

bool WriteMemoHeader(TOdfStream& stream, const TMemoFileHeader& h)
{
    std::uint8_t b[kMemoHeaderSize];
    std::memcpy(b, h.hmfCode, sizeof h.hmfCode);
    writeU32(b + 46, h.hmfDataSize);
    writeU32(b + 50, h.hmfFileSize);
    writeU32(b + 54, h.hmfNumItem);
    return stream.writeAt(0, b, kMemoHeaderSize);
}

bool CreateMemoFile(const QString& path)
{
    TOdfFileStream f;
    if (!f.open(path, TOdfFileStream::Mode::CreateReplace))
        return false;
    TMemoFileHeader h;
    // Copies the 20 characters and their terminator; the rest of the 46 bytes stays zero from the
    // initializer. The default sizes, 0 in use and 58 in the file, make the new file start in the
    // append state.
    std::memcpy(h.hmfCode, kMemoIdent, sizeof kMemoIdent);
    return WriteMemoHeader(f, h) && f.sync();
}

std::uint32_t WriteMemo(TOdfStream& stream, QByteArrayView data, std::uint32_t& size)
{
    auto header = ReadMemoHeader(stream);
    if (!header)
        return 0;
    const std::uint32_t oldDataSize = header->hmfDataSize;
    qint64 fileSize = stream.size();
    // The first test keeps the length plus a block header within 32 bits, so the narrowing below
    // loses nothing. The second counts the memo as if it all went to the end, even when free
    // blocks could take it.
    if (data.size() > kMaxFile - kMemoBlockHeaderSize || fileSize + data.size() + kMemoBlockHeaderSize > kMaxFile)
        return 0;
    std::uint32_t remaining = std::uint32_t(data.size());
    std::uint32_t first = 0;

    // Example: a 30-byte memo in a new file takes 42 bytes, giving 42 in use and file size 100.
    // Deleting it leaves 0 in use but still 100, and 100 is not 58, so the next write looks for
    // free space. Once 42 bytes are in use again, appending resumes.
    if (qint64(header->hmfFileSize) == qint64(header->hmfDataSize) + kMemoHeaderSize) {
        // Nothing was ever freed: one block at the end.
        const std::uint32_t p = std::uint32_t(fileSize);
        const std::uint32_t need = remaining + kMemoBlockHeaderSize;
        QByteArray block = itemBytes(TMemoItem{need, need, 0});
        block.append(data.data(), data.size());
        if (!stream.writeAt(p, block.constData(), block.size()))
            return 0;
        header->hmfDataSize += need;
        header->hmfNumItem += 1;
        first = p;
    } else {
        std::uint32_t prev = 0;
        qint64 dataAt = 0;
        do {
            fileSize = stream.size();
            // Each pass stores at least one byte of a non-empty memo, since a found block has more
            // than 12 bytes of room. Empty data still makes one pass and gets a bare header.
            const std::uint32_t need = remaining + kMemoBlockHeaderSize;
            TMemoItem it;
            std::uint32_t p = findFreeBlock(stream, fileSize, it);
            if (p == 0) {
                if (fileSize + need > kMaxFile)
                    return 0;
                p = std::uint32_t(fileSize);
                // With miSize 0 the appended block goes through the same steps as a freed one. It
                // has room for everything left, so this pass is the last.
                it = TMemoItem{need, 0, 0};
            }
            const std::uint32_t space = it.miSpaceSize - it.miSize;
            const std::uint32_t take = std::min(need, space);
            std::uint32_t q = p;
            TMemoItem fresh{it.miSpaceSize, take, 0};
            // A block in use is split at the end of its used part. With 42 bytes of space and 22
            // in use at offset 58, the new block starts at 80 with 20 bytes of space, and the old
            // one shrinks to 22 but keeps its link.
            if (it.miSize != 0) {
                q = p + it.miSize;
                fresh.miSpaceSize = space;
            }
            // The new block (in free space) first, then the shrunk block that gives it room,
            // then the link from the memo's previous block.
            QByteArray block = itemBytes(fresh);
            block.append(data.data() + dataAt, take - kMemoBlockHeaderSize);
            if (!stream.writeAt(q, block.constData(), block.size()))
                return 0;
            if (it.miSize != 0 && !writeItem(stream, p, TMemoItem{it.miSize, it.miSize, it.miNext}))
                return 0;
            if (prev != 0) {
                std::uint8_t link[4];
                writeU32(link, q);
                // Only the miNext field, 8 bytes into the previous block, is rewritten; it was
                // written as 0 because this offset was not known yet.
                if (!stream.writeAt(qint64(prev) + 8, link, 4))
                    return 0;
            } else {
                first = q;
            }
            remaining -= take - kMemoBlockHeaderSize;
            dataAt += take - kMemoBlockHeaderSize;
            header->hmfDataSize += take;
            prev = q;
        } while (remaining > 0);
        header->hmfNumItem += 1;
    }
    header->hmfFileSize = std::uint32_t(std::min<qint64>(stream.size(), kMaxFile));
    if (!WriteMemoHeader(stream, *header))
        return 0;
    // The growth of the in-use total is the footprint, with 12 bytes for each block used. On
    // failure size is left as the caller passed it.
    size = header->hmfDataSize - oldDataSize;
    return first;
}

bool WriteMemos(TOdfStream& stream, const std::vector<QByteArrayView>& data, std::vector<std::uint32_t>& positions,
                std::vector<std::uint32_t>& footprints)
{
    positions.assign(data.size(), 0);
    footprints.assign(data.size(), 0);
    auto header = ReadMemoHeader(stream);
    if (!header)
        return false;
    const qint64 fileSize = stream.size();
    if (qint64(header->hmfFileSize) != qint64(header->hmfDataSize) + kMemoHeaderSize || fileSize < kMemoHeaderSize) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Empty entries are skipped and keep 0 and 0, so a 0 from WriteMemo here means
            // failure. WriteMemo loads and stores the file header itself, so the copy read above
            // must not be written back on this path.
            if (!data[i].isEmpty() && (positions[i] = WriteMemo(stream, data[i], footprints[i])) == 0)
                return false;
        }
        return true;
    }
    // Nothing was ever freed: every block goes at the end, one after another.
    QByteArray blocks;
    qint64 at = fileSize;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i].isEmpty())
            continue;
        const qint64 need = data[i].size() + kMemoBlockHeaderSize;
        // Nothing has been written yet, so the file is unchanged on this return, but the output
        // vectors may already hold values for earlier entries. Use them only after a true result.
        if (at + need > kMaxFile)
            return false;
        positions[i] = std::uint32_t(at);
        footprints[i] = std::uint32_t(need);
        blocks.append(itemBytes(TMemoItem{std::uint32_t(need), std::uint32_t(need), 0}));
        blocks.append(data[i].data(), data[i].size());
        header->hmfDataSize += std::uint32_t(need);
        header->hmfNumItem += 1;
        at += need;
    }
    if (blocks.isEmpty())
        return true;
    if (!stream.writeAt(fileSize, blocks.constData(), blocks.size()))
        return false;
    header->hmfFileSize = std::uint32_t(at);
    return WriteMemoHeader(stream, *header);
}

std::uint32_t ReplaceMemo(TOdfStream& stream, std::uint32_t position, QByteArrayView data, std::uint32_t& size)
{
    // The old chain is still in use during the write, so its blocks cannot be reused for the new
    // data and a failed write leaves the old memo readable. The result tells only whether the new
    // memo was written.
    const std::uint32_t p = WriteMemo(stream, data, size);
    if (p != 0 && position != 0)
        DeleteMemoChain(stream, position);
    return p;
}

std::optional<QByteArray> ReadMemo(TOdfStream& stream, std::uint32_t position, std::uint32_t size)
{
    QByteArray out;
    const bool ok = walkChain(stream, position, size, [&](qint64 at, qint64 n) {
        const qsizetype old = out.size();
        out.resize(old + n);
        return stream.readExact(at, out.data() + old, n);
    });
    if (!ok)
        return std::nullopt;
    return out;
}

qint64 CopyMemoToStream(TOdfStream& stream, QIODevice& dst, std::uint32_t position, std::uint32_t size)
{
    qint64 total = 0;
    QByteArray buf;
    const bool ok = walkChain(stream, position, size, [&](qint64 at, qint64 n) {
        buf.resize(n);
        // Blocks are passed on as they are reached, so dst may already hold part of the memo when
        // the result is -1.
        if (!stream.readExact(at, buf.data(), n) || dst.write(buf.constData(), n) != n)
            return false;
        total += n;
        return true;
    });
    return ok ? total : -1;
}

bool DeleteMemoChain(TOdfStream& stream, std::uint32_t position)
{
    auto header = ReadMemoHeader(stream);
    if (!header)
        return false;
    const qint64 fileSize = stream.size();
    QSet<std::uint32_t> visited;
    std::uint32_t p = position;
    bool first = true;
    bool ok = true;
    while (p != 0) {
        TMemoItem it;
        if (visited.contains(p) || !readItem(stream, fileSize, p, it)) {
            // Blocks freed before the damage was met stay freed, and the header is still updated
            // for them, although the result is false.
            ok = false;
            break;
        }
        visited.insert(p);
        if (it.miSize == 0) {
            if (first)
                return true; // already freed: nothing to count twice
            ok = false;
            break;
        }
        // Only the in-use total shrinks; hmfFileSize stays, and that difference sends later writes
        // to the free-space search. The clamp keeps a total that is too low from wrapping below
        // zero.
        header->hmfDataSize -= std::min(header->hmfDataSize, it.miSize);
        if (!writeItem(stream, p, TMemoItem{it.miSpaceSize, 0, it.miNext}))
            return false;
        first = false;
        p = it.miNext;
    }
    // Position 0 or an unreadable first block ends here, before any change to the file.
    if (first)
        return false;
    if (header->hmfNumItem > 0)
        header->hmfNumItem -= 1;
    return WriteMemoHeader(stream, *header) && ok;
}

bool MemoIsContiguous(TOdfStream& stream, std::uint32_t position, std::uint32_t size)
{
    TMemoItem it;
    if (!readItem(stream, stream.size(), position, it))
        return false;
    // miSize includes the block header, so size must be the footprint: 42 for a 30-byte memo. A
    // freed block has miSize 0 and fails for any real footprint.
    return it.miSize >= size && it.miNext == 0;
}

} // namespace lumora::database
