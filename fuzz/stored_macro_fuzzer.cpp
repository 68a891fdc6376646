// The reader of stored macros: the input is one stored macro from its size on (the event
// code is the caller's). What it reads is bound to a small scene and decoded; the decoded
// text compiles, and settles after one round to a text that compiles and reads back as itself.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "scene/core/procedures.h"
#include "scene/core/scene.h"
#include "scene/script/macro_compiler.h"

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    lumora::base::ByteReader in(data, size);
    std::unique_ptr<TMacroItemList> list;
    if (!ReadMacroList(in, list)) {
        if (list)
            lumora::fuzz::Fail("a refused record gave a macro");
        return 0;
    }
    if (in.pos() > size)
        lumora::fuzz::Fail("the reader went past its bytes");
    if (!list)
        return 0;

    TDGScene scene;
    scene.Debugging = size % 2 == 0;
    auto procedure = std::make_unique<TProcedureInfo>();
    procedure->piName = QStringLiteral("Move");
    scene.ProcList().Add(std::move(procedure));
    BindMacroList(scene, nullptr, list.get());
    for (int i = 0; i < list->Count(); ++i) {
        const int end = list->GetItem(i)->BlockEnd;
        if (end != -1 && (end <= i || end >= list->Count()))
            lumora::fuzz::Fail("a block ends outside the list");
    }

    // A decoded macro compiles again. Its text is the same unless the source leaned on
    // forms the decoder writes differently (control characters at the end of a target, a
    // parameter whose blanks hid ":="), and one more round changes nothing.
    std::unique_ptr<TMacroItemList> again = CompileMacroText(list->Decode(0), false);
    if (!again)
        lumora::fuzz::Fail("a decoded macro does not compile");
    const QString text = again->Decode(0);
    std::unique_ptr<TMacroItemList> third = CompileMacroText(text, false);
    if (!third || third->Decode(0) != text)
        lumora::fuzz::Fail("a decoded macro does not compile to the same text");

    QByteArray stored;
    if (WriteMacroList(stored, 1, *again)) {
        lumora::base::ByteReader back(QByteArrayView(stored).sliced(1));
        std::unique_ptr<TMacroItemList> read;
        if (!ReadMacroList(back, read) || !read || read->Decode(0) != text)
            lumora::fuzz::Fail("a written macro does not read back to the same text");
    }
    return 0;
}
