// Sentence time ranges as a listening screen reads them: from a memo block and from a stream;
// whatever loads is looked up, optimised and written again, and the written bytes read back
// to the same list.
#include "fuzz_support.h"

#include "exercises/sentence_list.h"

#include <QBuffer>

#include <cstdlib>

using namespace lumora::controls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TSentenceList list;
    if (list.LoadFromMemory(bytes)) {
        if (list.Size() > qint64(size) && list.Count() > 0)
            std::abort();
        (void)list.ItemInTime(1000);
        (void)list.WaveOfText(10);
        const QByteArray again = list.SaveToMemory();
        TSentenceList back;
        if (!again.isEmpty() && (!back.LoadFromMemory(again) || back.Count() != list.Count()))
            std::abort();
        list.Optimize();
    }
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    TSentenceList fromStream;
    if (fromStream.LoadFromStream(&buf) != list.LoadFromMemory(bytes))
        std::abort();
    return 0;
}
