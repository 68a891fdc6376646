// Dialogue sound blocks: the input is read as a block as the sound set receives it from a
// dialogue file or a table memo. A block that is accepted must lie inside the input, and its
// track and every line must be inside the sizes it declares.
#include "fuzz_support.h"

#include "lessons/speaking/dialogue_file.h"

using namespace lumora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const auto block = lessons::ReadDialogSoundBlock(bytes);
    if (!block)
        return 0;
    if (lessons::DialogSoundBlockSize(block->Header) > size)
        lumora::fuzz::Fail("a block larger than its bytes was accepted");
    if (std::uint64_t(block->Track.size()) != block->Header.dshSoundSize
        || block->Items.size() != block->Header.dshItemCount)
        lumora::fuzz::Fail("the track or the lines differ from the header");
    if (!block->Track.isEmpty()
        && (block->Track.data() < bytes.data() || block->Track.data() + block->Track.size() > bytes.data() + size))
        lumora::fuzz::Fail("the track lies outside the block");
    for (const lessons::TDialogSoundInfo& line : block->Items)
        (void)line.Title();
    return 0;
}
