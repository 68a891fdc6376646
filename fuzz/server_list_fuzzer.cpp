// The content server's list texts: the input decoded in each of the three server forms and
// as a local copy; every decoded text is parted into lines and fields (each field checked as
// a name would be before it becomes a path), written as a local copy and read back, which
// must give the text up to its first NUL.
#include "fuzz_support.h"

#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"

using namespace lumora::lessons;

namespace {

void parts(const QString& text)
{
    for (const QString& line : ListLines(text)) {
        if (line.contains(u'\n'))
            lumora::fuzz::Fail("a line holds a line feed");
        for (const QString& field : ListFields(line))
            if (IsPlainName(field) && JoinPlainName(QStringLiteral("/f"), field).count(u'/') != 2)
                lumora::fuzz::Fail("a plain name added a folder level");
    }
}

void roundTrip(const QString& text)
{
    const QString path = lumora::fuzz::ScratchPath(QStringLiteral("copy.list"));
    if (!WriteListCopy(path, text))
        lumora::fuzz::Fail("the copy was not written");
    const auto back = ReadListCopy(path);
    const qsizetype nul = text.indexOf(QChar(0));
    if (!back || *back != (nul < 0 ? text : text.left(nul)))
        lumora::fuzz::Fail("the copy did not read back as written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto& text : {DecodeMarkedText(bytes), DecodeUtf16Text(bytes), DecodeAnsiText(bytes), DecodeListCopy(bytes)}) {
        if (!text)
            continue;
        if (text->size() > bytes.size())
            lumora::fuzz::Fail("more characters than bytes");
        parts(*text);
    }
    if (const auto ansi = DecodeAnsiText(bytes); ansi && ansi->contains(QChar(0)))
        lumora::fuzz::Fail("8-bit text went past its NUL");
    if (const auto utf16 = DecodeUtf16Text(bytes); utf16 && utf16->contains(QChar(0)))
        lumora::fuzz::Fail("UTF-16 text went past its NUL");
    if (const auto text = DecodeMarkedText(bytes))
        roundTrip(*text);
    return 0;
}
