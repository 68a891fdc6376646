// Archives (".oda"): opened as the program opens its glyph table and lesson archives, then
// every record and field read, inline memo data included, and searched through the key order.
#include "fuzz_support.h"
#include "table_common.h"

using namespace lumora::database;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!lumora::fuzz::WriteScratch(QStringLiteral("a.oda"),
                                    QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    TODFFile t(lumora::fuzz::ScratchPath(QStringLiteral("a.oda")), kOdfReadOnly);
    lumora::fuzz::ReadEverything(t);
    return 0;
}
