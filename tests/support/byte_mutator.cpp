/*
 * Makes damaged copies of a byte image and feeds them to a reader. Each call copies the untouched
 * original, draws one of six kinds of damage, notes its name and applies it, so damage never piles
 * up from call to call. What carries over is the generator's state: a result depends on the seed
 * and on how many calls came before it.
 */
#include "support/byte_mutator.h"

#include <array>
#include <limits>

namespace lumora::test {

namespace {

// Writes the low bytes of value, lowest first, and drops those past the end: width 4 at offset 254
// of 256 bytes changes two. An empty array is left alone.
void putWord(QByteArray& bytes, qsizetype at, std::uint32_t value, int width)
{
    for (int i = 0; i < width && at + i < bytes.size(); ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

ByteMutator::ByteMutator(QByteArray original, std::uint32_t seed)
    : m_original(std::move(original)), m_rng(seed)
{
}

QByteArray ByteMutator::next()
{
    QByteArray out = m_original;
    const qsizetype size = out.size();
    // Draws from 0 to n - 1. The early return matters for an empty original, since the
    // distribution needs its upper bound to be no less than its lower.
    auto below = [this](qsizetype n) -> qsizetype {
        if (n <= 0)
            return 0;
        return qsizetype(std::uniform_int_distribution<qint64>(0, n - 1)(m_rng));
    };

    switch (std::uniform_int_distribution<int>(0, 5)(m_rng)) {
    case 0: // truncate anywhere, the empty file included
        m_lastKind = "truncate";
        // With size + 1 the full length can be drawn too, which leaves the copy unchanged.
        out.truncate(below(size + 1));
        break;
    case 1: { // extend with junk
        m_lastKind = "extend";
        const qsizetype extra = 1 + below(64);
        for (qsizetype i = 0; i < extra; ++i)
            out.append(char(m_rng() & 0xFF));
        break;
    }
    case 2: { // flip a few bits
        m_lastKind = "flip";
        if (size == 0)
            break;
        const int flips = 1 + int(below(8));
        // Flips may hit the same bit twice and cancel out, so the count is an upper limit.
        for (int i = 0; i < flips; ++i) {
            const qsizetype at = below(size);
            out[at] = char(out[at] ^ (1 << (m_rng() % 8)));
        }
        break;
    }
    case 3: { // overwrite a 32-bit word with an extreme value
        m_lastKind = "extreme32";
        static constexpr std::array<std::uint32_t, 8> extremes = {
            0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x00010000u, 0x7FFFu};
        putWord(out, below(size), extremes[m_rng() % extremes.size()], 4);
        break;
    }
    case 4: { // overwrite a 16-bit word with an extreme value
        m_lastKind = "extreme16";
        static constexpr std::array<std::uint32_t, 5> extremes = {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu};
        putWord(out, below(size), extremes[m_rng() % extremes.size()], 2);
        break;
    }
    default: { // overwrite a run of bytes with one value
        m_lastKind = "smear";
        if (size == 0)
            break;
        const qsizetype at = below(size);
        const qsizetype len = 1 + below(16);
        const char value = (m_rng() & 1) ? char(0xFF) : char(0);
        // The run is cut at the end: from offset 250 of 256, a length of 16 fills six bytes.
        for (qsizetype i = at; i < at + len && i < size; ++i)
            out[i] = value;
        break;
    }
    }
    return out;
}

int runCorruption(const QByteArray& original, int rounds,
                  const std::function<void(const QByteArray&)>& reader, std::uint32_t seed)
{
    // One mutator serves all rounds; a new one per round would repeat the first mutation.
    ByteMutator mutator(original, seed);
    int ran = 0;
    for (int i = 0; i < rounds; ++i) {
        reader(mutator.next());
        ++ran;
    }
    return ran;
}

} // namespace lumora::test
