#pragma once
// What every fuzz target shares: an application on the offscreen platform (drawing and
// fonts need one), a private scratch folder for readers that take file names, and the
// split of one input into the several files of a multi-file format.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumora::fuzz {

// Starts the application and the scratch folder once; every target's first call.
void Init();

// The scratch folder (created by Init, removed at exit) and a file in it.
QString ScratchPath(const QString& name);
bool WriteScratch(const QString& name, QByteArrayView bytes);

// Inputs of several files hold them one after another, parted by this line, so that seeds
// stay readable and a mutation mostly changes one file.
inline constexpr char kPartSeparator[] = "\n#LUMORA-PART#\n";

// The first `count` parts (missing ones empty).
std::vector<QByteArray> SplitParts(const std::uint8_t* data, std::size_t size, int count);
QByteArray JoinParts(const std::vector<QByteArray>& parts);

// A broken promise of the code under test: says which and aborts, so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace lumora::fuzz
