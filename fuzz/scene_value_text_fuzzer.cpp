// The readers of scene property values: the input (UTF-8) is read as every value form an
// object kind reads from its property text, as a property name and as a variable name. What
// a reader gives must write back to a text that reads as the same value.
#include "fuzz_support.h"

#include "scene/core/property_names.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"

#include <cmath>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The length is passed, so a NUL byte stays inside the text; bytes that are not valid UTF-8
    // become replacement characters.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    (void)DGStrToBool(text);
    // The fallback 7.25 is finite and exact in binary, so input that falls back still gives the
    // checks below a fraction.
    const double value = DGStrToFloatDef(text, 7.25);
    if (!std::isfinite(value))
        lumora::fuzz::Fail("a float reader gave a value that is not finite");
    const QString written = DGFloatToStr(value);
    // Texts are compared, not doubles: the first write may round, but what it wrote must then stay
    // the same.
    if (written.contains(u',') || DGFloatToStr(DGStrToFloat(written)) != written)
        lumora::fuzz::Fail("a written float does not read back to itself");

    const std::int32_t whole = DGStrToIntDef(text, 0);
    // The fallback is 1 here and 0 above, so a refused "0" shows up as 1 instead of passing
    // unnoticed.
    if (DGStrToIntDef(QString::number(whole), 1) != whole)
        lumora::fuzz::Fail("a written integer does not read back to itself");

    const lumora::base::TRect rect = DGStrToRect(text);
    if (DGStrToRect(DGRectToStr(rect)) != rect)
        lumora::fuzz::Fail("a written rectangle does not read back to itself");
    const QRectF rectF = DGStrToRectF(text);
    const QString rectText = DGRectFToStr(rectF);
    if (DGRectFToStr(DGStrToRectF(rectText)) != rectText)
        lumora::fuzz::Fail("a written float rectangle does not read back to itself");

    QStringList items;
    DGStrToList(text, items);
    QStringList again;
    DGStrToList(DGListToStr(items), again);
    if (again != items)
        lumora::fuzz::Fail("a written list does not read back to itself");

    (void)DGHexToInt(text);
    const lumora::base::TColor colour = DGStrToColor(text);
    // 0x00FFFFFF passes the shift test, 0x01000000 does not.
    if ((colour >> 24) != 0 || DGStrToColor(DGColorToStr(colour)) != colour)
        lumora::fuzz::Fail("a colour has a high byte or does not read back to itself");

    // Gives 0 to 11, so a first byte of 31 asks for 7 digits; empty input has no byte to read.
    const int digits = size > 0 ? data[0] % 12 : 0;
    (void)DGFloatStrToDot(text, digits);
    (void)DGFloatStrToLocal(text, digits);
    (void)DGMD5String(text);

    const int code = FindPropertyCode(text);
    // Code 0 has no name to look up; 1 to kPropertyCount must each come back from their own name.
    if (code < 0 || code > kPropertyCount || (code > 0 && FindPropertyCode(PropertyName(code)) != code))
        lumora::fuzz::Fail("a property name gave a code outside the table");

    TVariableList list;
    list.AddVar(QStringLiteral("$Score"), vkNumber, {}, 0, 1);
    // Input "$Score" repeats the name added above with another kind; the lookup below then only
    // needs to find some entry.
    list.AddVar(text, vkText, text, 0, 0);
    if (!text.isEmpty() && text.startsWith(u'$') && list.GetVar(text) == nullptr)
        lumora::fuzz::Fail("a variable is not found by its own name");
    return 0;
}
