#pragma once
// Fixed-seed corruption of a valid file image, for the corruption test every reader of a
// stored format gets: truncate, extend, flip bits, overwrite 16- and 32-bit words (at any
// offset) with the extreme values that break unchecked counts, sizes and offsets, and
// overwrite runs of bytes with 0 or 0xFF.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <random>

namespace lumora::test {

class ByteMutator {
public:
    explicit ByteMutator(QByteArray original, std::uint32_t seed = 20261231);

    // The next mutated copy of the original. Every call starts from the original again.
    QByteArray next();

    // What the last call to next() did, for failure messages.
    const char* lastKind() const { return m_lastKind; }

private:
    QByteArray m_original;
    std::mt19937 m_rng;
    const char* m_lastKind = "";
};

// Feeds `rounds` mutations of `original` to `reader`. The reader must return (it may
// fail), never crash: ASan/UBSan make a bad read fatal. Returns how many mutations it ran.
int runCorruption(const QByteArray& original, int rounds,
                  const std::function<void(const QByteArray&)>& reader,
                  std::uint32_t seed = 20261231);

} // namespace lumora::test
