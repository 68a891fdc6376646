// The mark list reader: the input is a stored mark list at offset 0. A list that loads must
// hold the count its bytes claim and write back to exactly those bytes; a refused one must
// append nothing.
#include "fuzz_support.h"

#include "editor/document_marks.h"


using namespace lumora::editor;

using lumora::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView block(reinterpret_cast<const char*>(data), qsizetype(size));
    TDocumentMarks marks;
    if (!marks.LoadFrom(block, 0)) {
        if (marks.Count() != 0)
            Fail("a refused mark list appended marks");
        return 0;
    }
    const int n = data[0] | (data[1] << 8);
    if (marks.Count() != n)
        Fail("a loaded mark list does not hold its stored count");
    QByteArray written;
    if (!marks.SaveTo(written, 0) || written != block.first(qsizetype(marks.DataSize())))
        Fail("a loaded mark list does not write back to its bytes");
    return 0;
}
