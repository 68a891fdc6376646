#pragma once
// The chunk walk that stands between a RIFF WAVE source and libsndfile.
//
// libsndfile parses every chunk of a WAVE file, metadata included, and some damaged chunks
// (a LIST, PEAK or similar whose sizes step backwards) make its parser loop for good inside
// sf_open_virtual. Playing needs none of that metadata, so a WAVE source is first walked here
// with a bounded reader of our own, and libsndfile is handed a rebuilt view instead of the
// bytes as they stand: the "RIFF" header, the format chunk, the fact chunk when there is one,
// and the data chunk, whose samples are read from the source where they lie.
//
// Layout walked ("RIFX" the same with big-endian sizes): "RIFF", u32 size (not trusted),
// "WAVE", then chunks of a 4-character id, a u32 size and that many bytes, padded to an even
// length. What the walk accepts, as real writers leave files:
//   - any chunks before "data" (LIST, fact, JUNK, ...), each inside the file;
//   - an odd-sized chunk with its pad byte, or without it (the next id then starts at once);
//   - a data chunk whose size overstates the file (an unfinished or streaming writer): the
//     samples run to the end of the source; size 0 with a RIFF size of 8 likewise;
//   - anything after the data chunk, which libsndfile then never sees.
// Refused: no "fmt " chunk (of at least 16 bytes) before "data", no data chunk, a chunk before
// the data that runs past the end of the source or has an id that is not four printable
// characters, more chunks before the data than any writer leaves.
//
// Pure function of the bytes read; safe from any thread.

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace lumora::audio {

// Reads up to n bytes of the source at offset into dest; the count read (0 at the end).
using TSourceRead = std::function<std::int64_t(std::uint64_t offset, void* dest, std::int64_t n)>;

struct TWaveView {
    QByteArray Header;          // the rebuilt header, ending with the data chunk's id and size
    std::uint64_t DataOffset = 0; // where the samples start in the source
    std::uint64_t DataLength = 0; // sample bytes present in the source
};

enum class TWaveCheck {
    NotWave, // not a RIFF/RIFX WAVE source: handed to libsndfile as it stands
    Wave,    // view filled: libsndfile reads the view
    Refused, // a WAVE source whose chunks do not add up
};

TWaveCheck CheckWaveChunks(const TSourceRead& read, std::uint64_t size, TWaveView& view);

} // namespace lumora::audio
