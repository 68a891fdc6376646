// RIFF WAVE data, read as the speaking screens read a recording: opened over a stream, its
// format and every sample read, seeks, rewritten in place and normalised; then loaded whole
// into a wave held in memory and written out again, and the written wave read back.
#include "fuzz_support.h"

#include "services/wave_sound.h"

#include <QBuffer>

#include <cstdlib>

using namespace lumora::services;

namespace {

void readThrough(TWaveStream& w)
{
    (void)w.Format();
    char block[4096];
    while (w.Read(block, sizeof block) > 0) {
    }
    for (std::int64_t at : {std::int64_t{-5}, std::int64_t{0}, std::int64_t{3}, w.DataSize() / 2, w.DataSize() + 9}) {
        w.Seek(at, 0);
        (void)w.Read(block, 7);
        w.Seek(-at, 2);
        w.Seek(at, 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadWrite);
        TWaveStream w(&buf);
        if (w.Open(false)) {
            readThrough(w);
            // Rewriting in place never grows the file beyond the bytes it had.
            w.Seek(0, 0);
            const char two[2] = {1, 2};
            w.Write(two, 2);
            w.Normalize();
            if (bytes.size() != qsizetype(size))
                std::abort();
        }
    }
    {
        QBuffer buf;
        buf.setData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        buf.open(QIODevice::ReadOnly);
        TWave wave;
        if (wave.LoadFromStream(&buf)) {
            QBuffer out;
            out.open(QIODevice::ReadWrite);
            if (wave.SaveToStream(&out)) {
                out.seek(0);
                TWave again;
                // What the writer wrote must read back with the same samples.
                if (!again.LoadFromStream(&out) || again.Data() != wave.Data())
                    std::abort();
            }
        }
    }
    return 0;
}
