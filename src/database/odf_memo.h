#pragma once
// Memo files: a 58-byte header and chains of blocks holding the data of memo fields.
//   header: 0 char[46] identification | 46 u32 hmfDataSize (footprints in use)
//           | 50 u32 hmfFileSize | 54 u32 hmfNumItem (memos in use)
//   block:  0 u32 miSpaceSize (whole block) | 4 u32 miSize (in use, header included; 0 free)
//           | 8 u32 miNext (next block of the memo, 0 last) | data
// A memo's footprint is the sum of miSize over its chain (data + 12 per block).
//
// Every block is checked before use: it lies inside the file, its sizes are consistent and
// a chain never visits a block twice; anything else is damage and the routine fails
// without following it. Writes never touch a block in use by another memo, and a block is
// linked into the file's block sequence only after its own header is written.

#include "database/odf_stream.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumora::database {

constexpr int kMemoHeaderSize = 58;
constexpr int kMemoBlockHeaderSize = 12;

struct TMemoFileHeader {
    char hmfCode[46] = {};
    std::uint32_t hmfDataSize = 0;
    std::uint32_t hmfFileSize = kMemoHeaderSize;
    std::uint32_t hmfNumItem = 0;
};

struct TMemoItem {
    std::uint32_t miSpaceSize = 0;
    std::uint32_t miSize = 0;
    std::uint32_t miNext = 0;
};

std::optional<TMemoFileHeader> ReadMemoHeader(TOdfStream& stream);
bool WriteMemoHeader(TOdfStream& stream, const TMemoFileHeader& header);

// Creates (replacing) a memo file holding only its header.
bool CreateMemoFile(const QString& path);
// Writes a new memo; size in: ignored (the data's length counts), out: the footprint.
// Result the first block's offset, 0 on failure (nothing else in the file is changed then
// except free space, which may hold the unlinked blocks).
std::uint32_t WriteMemo(TOdfStream& stream, QByteArrayView data, std::uint32_t& size);
// Writes several new memos, in order: positions and footprints receive one value each (0 and 0
// for an empty data). In a file where nothing was ever freed the blocks go to the end in one
// write and the header follows once; otherwise each memo is written by WriteMemo. false on
// failure: no memo in use is changed, but blocks already written may stay unreferenced.
bool WriteMemos(TOdfStream& stream, const std::vector<QByteArrayView>& data, std::vector<std::uint32_t>& positions,
                std::vector<std::uint32_t>& footprints);
// Writes the new memo first, then frees the old chain.
std::uint32_t ReplaceMemo(TOdfStream& stream, std::uint32_t position, QByteArrayView data,
                          std::uint32_t& size);
// The data of the chain at position with footprint size; std::nullopt when the chain is
// damaged (outside the file, looping, sizes that do not add up).
std::optional<QByteArray> ReadMemo(TOdfStream& stream, std::uint32_t position, std::uint32_t size);
// Copies the chain's data to dst; the bytes copied, -1 on damage or a failed write.
qint64 CopyMemoToStream(TOdfStream& stream, QIODevice& dst, std::uint32_t position, std::uint32_t size);
// Frees the chain (its blocks become free space); false on damage or a failed write.
bool DeleteMemoChain(TOdfStream& stream, std::uint32_t position);
inline std::uint32_t MemoDataPosition(std::uint32_t position) { return position + kMemoBlockHeaderSize; }
// True when the whole memo lies in its first block.
bool MemoIsContiguous(TOdfStream& stream, std::uint32_t position, std::uint32_t size);

} // namespace lumora::database
