// The memory-block form of equations (the font record and the row), as a document's
// embedded equation object hands it over.
#include "equation_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::equation::TEquation row;
    lumora::base::TCanvasFont font;
    if (row.LoadFromBuffer({data, size}, &font))
        lumora::fuzz::ExerciseEquation(row);
    return 0;
}
