// The equation file ("WPQEquation" header, font record, row): the input is written to a
// scratch file and opened by name. An input whose first byte is even is the body alone (font
// record and row) behind a true header, so that mutations reach the body without first
// having to find the signature and the recorded size; an odd first byte gives the whole file.
#include "equation_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    QByteArray bytes;
    if (data[0] % 2 == 0) {
        bytes = QByteArray("WPQEquation", 12);
        const std::uint32_t total = std::uint32_t(lumora::equation::kEquationFileHeaderSize + size - 1);
        const std::uint8_t fields[14] = {0, 0, 2, 0, 1, 0,
                                         std::uint8_t(total), std::uint8_t(total >> 8), std::uint8_t(total >> 16),
                                         std::uint8_t(total >> 24), 0, 0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(fields), 14);
        bytes.append(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    } else {
        bytes = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    }
    const QString name = QStringLiteral("input.eqn");
    if (!lumora::fuzz::WriteScratch(name, bytes))
        return 0;
    lumora::equation::TEquation row;
    lumora::base::TCanvasFont font;
    if (row.LoadFromFile(lumora::fuzz::ScratchPath(name), &font))
        lumora::fuzz::ExerciseEquation(row);
    return 0;
}
