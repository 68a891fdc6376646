// The keyboard file reader: the input is a keyboard file, read from memory and from a file.
// A refused file must leave the map as it was; an accepted one must hold exactly the bytes
// it gave (an expert byte as set or not) over the defaults, and every combination it binds
// must run without harm.
#include "fuzz_support.h"

#include "editor/editor_keyboard.h"


using namespace lumora::editor;

using lumora::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    TEditorKeyboard defaults(nullptr);
    const QByteArray before = defaults.SaveToBytes();

    TEditorKeyboard keys(nullptr);
    const bool loaded = keys.LoadFromBytes(input);
    const QByteArray after = keys.SaveToBytes();
    if (after.size() != kKeyboardFileSize)
        Fail("the written file is not 507 bytes");
    if (!loaded) {
        if (after != before)
            Fail("a refused file changed the map");
    } else {
        if (size <= std::size_t(kKeyboardHeaderSize))
            Fail("a file of the header alone was taken");
        for (int i = 0; i < kKeyboardFileSize; ++i) {
            const char want = qsizetype(i) < input.size() ? input[i] : before[i];
            const bool expert = i >= kKeyboardHeaderSize && (i - kKeyboardHeaderSize) % 5 == 4;
            if (expert ? (after[i] != 0) != (want != 0) || (after[i] != 0 && after[i] != 1) : after[i] != want)
                Fail("an accepted file does not write back to its bytes");
        }
        for (const TEditorKeyItem& k : keys.Keys)
            if (k.keyShortcut != 0 && !keys.ExecuteShortCut(k.keyShortcut))
                Fail("a bound combination runs nothing");
    }

    // The same through a file: the same answer and the same map.
    const QString name = QStringLiteral("keys.kbd");
    if (!lumora::fuzz::WriteScratch(name, input))
        return 0;
    TEditorKeyboard fromFile(nullptr);
    int messages = 0;
    fromFile.OnMessage = [&messages](const QString&) { ++messages; };
    if (fromFile.LoadFromFile(lumora::fuzz::ScratchPath(name)) != loaded || fromFile.Keys != keys.Keys)
        Fail("the file and the memory readers disagree");
    if (messages != (loaded ? 0 : 1))
        Fail("a refused file did not say so once");
    return 0;
}
