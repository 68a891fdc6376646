// The equation file ("WPQEquation" header, font record, row): the input is written to a
// scratch file and opened by name.
#include "equation_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = QStringLiteral("input.eqn");
    if (!lumora::fuzz::WriteScratch(name, QByteArrayView(data, qsizetype(size))))
        return 0;
    lumora::equation::TEquation row;
    lumora::base::TCanvasFont font;
    if (row.LoadFromFile(lumora::fuzz::ScratchPath(name), &font))
        lumora::fuzz::ExerciseEquation(row);
    return 0;
}
