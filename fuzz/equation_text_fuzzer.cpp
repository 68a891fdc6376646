// The text form of equations (UTF-8 input), read from the start and from inside a longer
// string, as canvas text hands over what stands between "~E" and "~e".
#include "equation_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    lumora::equation::TEquation row;
    int index = 0;
    if (row.ImportFrom(text, index))
        lumora::fuzz::ExerciseEquation(row);
    const QString inside = QStringLiteral("x ") + text;
    int from = 2;
    lumora::equation::TEquation again;
    (void)again.ImportFrom(inside, from);
    return 0;
}
