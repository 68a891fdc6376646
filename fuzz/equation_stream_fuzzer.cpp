// The stream form of equations: the input is read as a row, once from bytes and once through
// a device, as an equation file's body and a stream holder read it.
#include "equation_fuzz.h"
#include "fuzz_support.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::equation::TEquation row;
    if (row.ReadStreamBytes({data, size}))
        lumora::fuzz::ExerciseEquation(row);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    lumora::equation::TEquation viaDevice;
    (void)viaDevice.Read(device);
    return 0;
}
