// The mutator itself: each kind of damage does what its name says, from the same seed the
// same sequence, and nothing breaks on an empty original.
#include "support/byte_mutator.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>

namespace {

// As 73 is odd, the 256 steps modulo 256 give every byte value exactly once, starting 11, 84, 157.
QByteArray sample()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char((i * 73 + 11) & 0xFF));
    return bytes;
}

// Counts over the common length only, so callers compare sizes first. The cast to eight bits keeps
// a negative XOR result from being sign-extended: 0xFF against 0 must count 8 bits, not 32.
int differingBits(const QByteArray& a, const QByteArray& b)
{
    int bits = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        bits += std::popcount(unsigned(std::uint8_t(a[i] ^ b[i])));
    return bits;
}

int differingBytes(const QByteArray& a, const QByteArray& b)
{
    int n = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i];
    return n;
}

} // namespace

TEST(ByteMutator, EachKindDamagesAsNamed)
{
    const QByteArray original = sample();
    lumora::test::ByteMutator mutator(original);
    std::map<std::string, int> seen;
    // With six equally likely kinds, 3000 rounds give about 500 of each, enough for the final
    // check that all were seen.
    for (int round = 0; round < 3000; ++round) {
        const QByteArray out = mutator.next();
        const std::string kind = mutator.lastKind();
        ++seen[kind];
        SCOPED_TRACE(kind + " in round " + std::to_string(round));
        if (kind == "truncate") {
            ASSERT_LE(out.size(), original.size());
            EXPECT_EQ(out, original.left(out.size()));
        } else if (kind == "extend") {
            ASSERT_GT(out.size(), original.size());
            ASSERT_LE(out.size(), original.size() + 64);
            EXPECT_EQ(out.left(original.size()), original);
        } else {
            ASSERT_EQ(out.size(), original.size());
            if (kind == "flip") {
                // Up to eight single-bit flips, nothing else.
                EXPECT_LE(differingBits(out, original), 8);
            } else if (kind == "extreme32") {
                // Only an upper limit holds: a written byte may equal the old one, and a word near
                // the end is cut short.
                EXPECT_LE(differingBytes(out, original), 4);
            } else if (kind == "extreme16") {
                EXPECT_LE(differingBytes(out, original), 2);
            } else {
                ASSERT_EQ(kind, "smear");
                EXPECT_LE(differingBytes(out, original), 16);
                for (qsizetype i = 0; i < out.size(); ++i) {
                    // Bytes outside the run keep their sample values, so only changed bytes must
                    // be 0 or 0xFF.
                    if (out[i] != original[i]) {
                        EXPECT_TRUE(out[i] == char(0) || out[i] == char(0xFF));
                    }
                }
            }
        }
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(ByteMutator, SameSeedSameSequenceAndEmptyOriginal)
{
    lumora::test::ByteMutator a(sample()), b(sample()), other(sample(), 7);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const QByteArray x = a.next();
        EXPECT_EQ(x, b.next());
        // Two seeds may agree in a single round, for example when both leave the sample unchanged,
        // so one difference in 200 rounds is enough.
        differs = differs || x != other.next();
    }
    EXPECT_TRUE(differs);

    int calls = 0;
    EXPECT_EQ(lumora::test::runCorruption(QByteArray(), 500, [&](const QByteArray& bytes) {
                  ++calls;
                  // Only the extending kind can grow an empty original, by 1 to 64 bytes; the
                  // other five return it still empty.
                  EXPECT_LE(bytes.size(), 64);
              }),
              500);
    EXPECT_EQ(calls, 500);
}
