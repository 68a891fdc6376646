// Downloaded dialogue files: the input is read as a dialogue file from memory and from a file
// stream, as the practice page reads it, and its sound section as a dialogue sound block. The
// sections handed back must fit in the input and match from both readers.
#include "fuzz_support.h"

#include "lessons/speaking/dialogue_file.h"

#include <QFile>

using namespace lumora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    lessons::TSpeakingDialogFile file;
    const lessons::TSpeakReadResult result = lessons::ReadSpeakingDialog(bytes, file);
    if (result == lessons::TSpeakReadResult::Ok) {
        const std::uint64_t sections = std::uint64_t(file.Script.size()) + std::uint64_t(file.Sound.size())
            + std::uint64_t(file.Picture.size()) + std::uint64_t(file.CharPics.size());
        if (lessons::kSpeakHeaderSize + sections > size)
            lumora::fuzz::Fail("sections larger than the file were handed back");
        (void)lessons::ReadDialogSoundBlock(file.Sound);
    }
    if (!lumora::fuzz::WriteScratch(QStringLiteral("d.dlg"), bytes))
        return 0;
    QFile stream(lumora::fuzz::ScratchPath(QStringLiteral("d.dlg")));
    if (!stream.open(QIODevice::ReadOnly))
        return 0;
    lessons::TSpeakingDialogFile fromStream;
    if (lessons::ReadSpeakingDialog(&stream, fromStream) != result)
        lumora::fuzz::Fail("the stream reader and the memory reader disagree");
    if (result == lessons::TSpeakReadResult::Ok
        && (fromStream.Script != file.Script || fromStream.Sound != file.Sound || fromStream.Picture != file.Picture
            || fromStream.CharPics != file.CharPics || fromStream.Title != file.Title))
        lumora::fuzz::Fail("the stream reader handed back other sections");
    return 0;
}
