// WAV reading against files laid out by hand, writing, in-place rewriting, normalisation
// peaks, TWave round trips, and the fixed-seed corruption run.
#include "services/wave_sound.h"

#include "sound_fixture.h"

#include "support/byte_mutator.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace lumora::services;
using namespace lumora::services::testing;

namespace {

// Joins byte pairs low byte first, the reverse of pcm: FE FF gives 0xFFFE, which is -2. The casts
// to std::uint8_t keep a low byte of 0x80 or more from sign-extending over the high byte. An odd
// last byte is dropped.
std::vector<std::int16_t> samplesOf(const QByteArray& bytes)
{
    std::vector<std::int16_t> v;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        v.push_back(std::int16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
    return v;
}

// Lays out one RIFF chunk: id, size, body. The size counts the body alone, even when a pad byte
// follows, so "abc" states 3 and takes 11 bytes unpadded or 12 padded. An odd body with pad false
// puts the next chunk at an odd offset, which the reader fixtures rely on.
QByteArray chunk(const char* id, const QByteArray& body, bool pad)
{
    // Exactly four characters are taken, so the blank that ends "fmt " is part of the id.
    QByteArray b(id, 4);
    put32(b, std::uint32_t(body.size()));
    b.append(body);
    if (pad && body.size() % 2 == 1)
        b.append('\0');
    return b;
}

// Builds the 16-byte PCM format record without its chunk header. For 22050 Hz, mono, 16 bits it
// holds 44100 bytes per second and a block size of 2.
QByteArray pcmRecord(int rate, int chans, int bits)
{
    QByteArray f;
    put16(f, 1);
    put16(f, std::uint16_t(chans));
    put32(f, std::uint32_t(rate));
    put32(f, std::uint32_t(rate * chans * bits / 8));
    put16(f, std::uint16_t(chans * bits / 8));
    put16(f, std::uint16_t(bits));
    return f;
}

// The stated size covers "WAVE" and the chunks but not the eight bytes before them, hence the 4: a
// lone 24-byte format chunk gives 28.
QByteArray riff(const QByteArray& chunks)
{
    QByteArray b("RIFF");
    put32(b, std::uint32_t(chunks.size() + 4));
    b.append("WAVE");
    b.append(chunks);
    return b;
}

QByteArray pcm(const std::vector<std::int16_t>& v)
{
    QByteArray b;
    for (std::int16_t s : v)
        put16(b, std::uint16_t(s));
    return b;
}

// Normalises the samples of a hand-built recording in place and returns them.
std::vector<std::int16_t> normalised(const std::vector<std::int16_t>& in)
{
    // The buffer works directly on this array, so what Normalize writes is read back from it
    // below. makeWav puts the samples at offset 44.
    QByteArray bytes = makeWav(22050, 1, in);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TWaveStream w(&buf);
    EXPECT_TRUE(w.Open(false));
    EXPECT_TRUE(w.Normalize());
    EXPECT_EQ(buf.size(), 44 + qint64(in.size()) * 2) << "normalising never grows the file";
    return samplesOf(bytes.mid(44));
}

} // namespace

TEST(WaveSound, NormalisationPeaks)
{
    struct Case {
        const char* name;
        std::vector<std::int16_t> in, out;
    };
    // The expected values fit s * (1 + |s| / peak * (32536 / peak - 1)), rounded, so louder
    // samples are raised more than quiet ones. With peak 16268 the full gain is 2, yet 8134 gets
    // 1.5 and becomes 12201, and 100 becomes 100.6, so 101. The peak is the largest magnitude of
    // either sign: -12000 sets it in the second case, and 10000 becomes 24261. Silence has no peak
    // to divide by and must stay zero.
    const std::vector<Case> cases = {
        {"peak 16268", {16268, -16268, 8134, 100}, {32536, -32536, 12201, 101}},
        {"peak from the minimum", {10000, -12000, 0}, {24261, -32536, 0}},
        {"all zero", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"full scale is brought down", {-32768, 32767, 1}, {-32536, 32535, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normalised(c.in), c.out);
    }
}

TEST(WaveSound, NormaliseLeavesOtherThan16BitAlone)
{
    QByteArray bytes = makeWav(8000, 1, {10, 20, 30, 40}, 8);
    // Keeps the whole file, header included, so a refused Normalize is shown to have changed no
    // byte.
    const QByteArray before = bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TWaveStream w(&buf);
    ASSERT_TRUE(w.Open(false));
    EXPECT_FALSE(w.Normalize());
    EXPECT_EQ(bytes, before);
}

TEST(WaveSound, ReaderFixtures)
{
    const std::vector<std::int16_t> s = {1, -2, 3, -4, 5};
    const QByteArray data = pcm(s);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
        std::int64_t dataSize;
        std::int64_t dataPosition;
    };
    QByteArray lying = makeWav(22050, 1, s);
    // Bytes 40 to 43 are the data size in makeWav's layout. They now state 0x7FFFFFF0, though ten
    // bytes follow.
    lying[40] = char(0xF0);
    lying[41] = char(0xFF);
    lying[42] = char(0xFF);
    lying[43] = char(0x7F);
    QByteArray hugeFmt = riff(chunk("fmt ", pcmRecord(22050, 1, 16), false));
    // The format chunk's size field is at 16, after the 12-byte RIFF header and the four-byte id.
    hugeFmt[16] = char(0xF0);
    hugeFmt[17] = hugeFmt[18] = hugeFmt[19] = char(0xFF);
    // Offsets add up from the parts: 12 for the RIFF header, 24 for the format chunk, 11 for the
    // unpadded LIST and 8 for the data chunk's own header make 55, and a pad byte makes 56. A file
    // cut at 49 keeps five data bytes, half a sample included. A missing data chunk still opens,
    // with size 0, while a missing or short format does not.
    const std::vector<Case> cases = {
        {"recording layout", makeWav(22050, 1, s), true, 10, 44},
        {"odd chunk, no pad byte", riff(chunk("fmt ", pcmRecord(22050, 1, 16), false) + chunk("LIST", "abc", false) + chunk("data", data, false)), true, 10, 55},
        // 66 data bytes: the size's low byte is "B", so "ata" + "B" one byte on also reads as an id.
        {"odd chunk, no pad byte, printable data size", riff(chunk("fmt ", pcmRecord(22050, 1, 16), false) + chunk("LIST", "abc", false) + chunk("data", data.repeated(7).left(66), false)), true, 66, 55},
        {"odd chunk, standard pad byte", riff(chunk("fmt ", pcmRecord(22050, 1, 16), false) + chunk("LIST", "abc", true) + chunk("data", data, false)), true, 10, 56},
        {"no data chunk", riff(chunk("fmt ", pcmRecord(22050, 1, 16), false)), true, 0, 0},
        {"data size beyond the file", lying, true, 10, 44},
        {"cut inside the data", makeWav(22050, 1, s).left(49), true, 5, 44},
        {"format chunk too short", riff(chunk("fmt ", QByteArray(8, '\1'), false) + chunk("data", data, false)), false, 0, 0},
        {"format size 0xFFFFFFF0", hugeFmt, false, 0, 0},
        {"not RIFF", QByteArray("RIFX") + makeWav(22050, 1, s).mid(4), false, 0, 0},
        {"no format", riff(chunk("data", data, false)), false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadWrite);
        TWaveStream w(&buf);
        EXPECT_EQ(w.Open(false), c.opens);
        if (!c.opens) {
            EXPECT_EQ(w.ErrorMessage(), "Wave is invalid");
            continue;
        }
        EXPECT_EQ(w.DataSize(), c.dataSize);
        if (c.dataSize > 0) {
            EXPECT_EQ(w.DataPosition(), c.dataPosition);
            QByteArray got(128, '\0');
            // The request exceeds the largest fixture's 66 data bytes, so the returned count shows
            // that reading stops at the end of the data.
            EXPECT_EQ(w.Read(got.data(), 128), c.dataSize);
            EXPECT_EQ(got.left(int(c.dataSize)), c.bytes.mid(int(c.dataPosition), int(c.dataSize)));
        }
        EXPECT_EQ(w.Format().nSamplesPerSec, 22050u);
    }
}

TEST(WaveSound, ErrorsOfTheStreamItself)
{
    QByteArray bytes = makeWav(22050, 1, {1, 2, 3});
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TWaveStream w(&buf);
    char b[4];
    // Reading before Open returns 0 and sets the message rather than failing harder.
    EXPECT_EQ(w.Read(b, 4), 0);
    EXPECT_EQ(w.ErrorMessage(), "Stream not opend");
    ASSERT_TRUE(w.Open(false));
    EXPECT_FALSE(w.Open(false));
    EXPECT_EQ(w.ErrorMessage(), "Stream has already been opened");

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TWaveStream none(&out);
    // Opening for writing needs a format first, and none was set with SetPCMFormat.
    EXPECT_FALSE(none.Open(true));
    EXPECT_EQ(none.ErrorMessage(), "Format is invalid");
}

TEST(WaveSound, WrittenWavesHaveTheTwentyByteFormatAndTrueSizes)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    int written = 0;
    {
        TWaveStream w(&out);
        w.SetPCMFormat(22050, 16, 1);
        // Counts the bytes reported to the callback; the total of 6 below shows that header bytes
        // are not reported.
        w.OnWriteWave = [&](const void*, std::uint32_t n) { written += int(n); };
        ASSERT_TRUE(w.Open(true));
        const QByteArray d = pcm({100, -100, 200});
        EXPECT_EQ(w.Write(d.constData(), d.size()), 6);
        EXPECT_EQ(w.DataSize(), 6);
    } // closing completes the headers
    // Must be read after the block, since the sizes are completed when the stream is destroyed.
    // The headers take 12 + 8 + 20 + 8 = 48 bytes, so three samples give 54, and the RIFF size is
    // 54 - 8 = 46.
    const QByteArray b = out.data();
    ASSERT_EQ(b.size(), 54);
    EXPECT_EQ(written, 6);
    EXPECT_EQ(b.left(4), "RIFF");
    EXPECT_EQ(readLE32(b, 4), 46u);
    EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(readLE32(b, 16), 20u);
    EXPECT_EQ(readLE32(b, 24), 22050u);
    EXPECT_EQ(readLE32(b, 28), 44100u);
    EXPECT_EQ(b.mid(40, 4), "data");
    EXPECT_EQ(readLE32(b, 44), 6u);
    EXPECT_EQ(samplesOf(b.mid(48)), (std::vector<std::int16_t>{100, -100, 200}));
}

TEST(WaveSound, ReadModeRewritesInPlaceAndSeeksAreClamped)
{
    QByteArray bytes = makeWav(22050, 1, {1, 2, 3, 4});
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TWaveStream w(&buf);
    ASSERT_TRUE(w.Open(false));
    EXPECT_EQ(w.Seek(-5, 0), 0);
    EXPECT_EQ(w.Seek(100, 0), 8);
    // Origin 2 counts from the end of the data: 8 - 2 = 6. That leaves room for one sample, so the
    // write below stores 2 of its 6 bytes.
    EXPECT_EQ(w.Seek(-2, 2), 6);
    const QByteArray d = pcm({9, 9, 9});
    EXPECT_EQ(w.Write(d.constData(), d.size()), 2) << "nothing goes past the data chunk";
    EXPECT_EQ(bytes.size(), 52);
    EXPECT_EQ(samplesOf(bytes.mid(44)), (std::vector<std::int16_t>{1, 2, 3, 9}));
}

TEST(WaveSound, WaveRoundTripThroughAFile)
{
    QTemporaryDir dir;
    TWave wave;
    wave.SetPCMFormat(16000, 16, 2);
    wave.Data() = pcm({1, 2, 3, 4, -5, -6});
    ASSERT_TRUE(wave.SaveToFile(dir.filePath("a.wav")));
    TWave back;
    ASSERT_TRUE(back.LoadFromFile(dir.filePath("a.wav")));
    EXPECT_EQ(back.Data(), wave.Data());
    EXPECT_EQ(back.FormatBytes(), wave.FormatBytes());
    EXPECT_EQ(back.Format().nChannels, 2);
    TWave copy;
    copy.Assign(&back);
    EXPECT_EQ(copy.Size(), 12u);
    // Assigning null empties the wave, and an empty wave refuses to be saved.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Size(), 0u);
    EXPECT_FALSE(copy.SaveToFile(dir.filePath("empty.wav")));
    // A failed load also drops the samples held before it.
    EXPECT_FALSE(back.LoadFromFile(dir.filePath("none.wav")));
    EXPECT_EQ(back.Size(), 0u);

    TWaveFileStream fs(dir.filePath("a.wav"), QIODevice::ReadOnly);
    ASSERT_TRUE(fs.FileOpened());
    ASSERT_TRUE(fs.Open(false));
    EXPECT_EQ(fs.DataSize(), 12);
}

TEST(WaveSound, WaveInMemoryAsAStreamAndInAComponent)
{
    TWave wave;
    wave.SetPCMFormat(22050, 16, 1);
    wave.Data() = pcm({10, 20, 30});
    TWaveObjectStream ws(&wave);
    EXPECT_EQ(ws.Size(), 6);
    EXPECT_EQ(ws.Format().nSamplesPerSec, 22050u);
    EXPECT_EQ(ws.FormatSize(), 20u);
    char got[8] = {};
    EXPECT_EQ(ws.Seek(2, 0), 2);
    EXPECT_EQ(ws.Read(got, 8), 4) << "reading stops at the end of the samples";
    EXPECT_EQ(samplesOf(QByteArray(got, 4)), (std::vector<std::int16_t>{20, 30}));
    // A write past the end grows the wave first; seeks stay inside it.
    const QByteArray more = pcm({-1, -2});
    // Position 4 is the last sample, so the four bytes written next replace 30 with -1 and append
    // -2, growing the wave from 6 to 8 bytes.
    EXPECT_EQ(ws.Seek(-2, 2), 4);
    EXPECT_EQ(ws.Write(more.constData(), more.size()), 4);
    EXPECT_EQ(samplesOf(wave.Data()), (std::vector<std::int16_t>{10, 20, -1, -2}));
    // Origin 1 counts from the current position, already 8 after the write, so the seek is held at
    // the end.
    EXPECT_EQ(ws.Seek(100, 1), 8);
    EXPECT_EQ(ws.Seek(-100, 0), 0);

    TDXWave holder;
    holder.SetWave(wave);
    wave.Data().clear();
    EXPECT_EQ(holder.Wave().Size(), 8u) << "assigning copies the wave";
    EXPECT_EQ(holder.Wave().FormatBytes().size(), 20);
}

TEST(WaveSound, MutatedWavesGiveFailureOrValidValues)
{
    const QByteArray good = riff(chunk("fmt ", pcmRecord(22050, 1, 16), false) + chunk("LIST", "abc", true)
                                 + chunk("data", pcm({100, -200, 3000, -4000, 5, 6}), false));
    // A damaged file may be refused, which ends just that run. If it opens, the data range must
    // lie inside the file, the format must stay within 1024 bytes and the stated data must be
    // readable in full.
    const int runs = lumora::test::runCorruption(good, 3000, [](const QByteArray& bytes) {
        QByteArray copy = bytes;
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadWrite);
        TWaveStream w(&buf);
        if (!w.Open(false))
            return;
        ASSERT_GE(w.DataSize(), 0);
        ASSERT_LE(w.DataPosition() + w.DataSize(), copy.size());
        ASSERT_LE(w.FormatSize(), 1024u);
        QByteArray all(int(w.DataSize()), '\0');
        ASSERT_EQ(w.Read(all.data(), all.size()), w.DataSize());
        const qint64 before = copy.size();
        // The result is ignored because the damage may have changed the sample width; either way
        // the file must keep its size.
        w.Normalize();
        ASSERT_EQ(copy.size(), before);
    });
    EXPECT_EQ(runs, 3000);
}

TEST(Wave, ASaveThatRunsOutOfSpaceKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    TWave wave;
    wave.SetPCMFormat(16000, 16, 1);
    wave.Data() = pcm({1, 2, 3});
    // Puts a complete small file in place, the one that must survive the failing save.
    ASSERT_TRUE(wave.SaveToFile(path));
    // Smaller than Qt's write buffer, so a buffered save would only fail while committing.
    wave.Data() = QByteArray(2000, char(7));
    lumora::test::ExpectFullDiskKeepsTheOldFile(path, 500, [&] { return wave.SaveToFile(path); });
}
