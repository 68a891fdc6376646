// The content server's list of exams: the input decoded as the exam options page decodes it
// and parsed into exams. Every exam keeps a title and a zip name without "\", the zip name
// stays one plain name below its folder, and there are never more exams than lines.
#include "fuzz_support.h"

#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/exams/exam_options.h"

using namespace lumora::lessons;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto text = DecodeUtf16Text(bytes);
    if (!text)
        return 0;
    const std::vector<TQAServerExam> exams = ParseQAServerList(*text);
    if (exams.size() > std::size_t(ListLines(*text).size()))
        lumora::fuzz::Fail("more exams than lines");
    for (const TQAServerExam& exam : exams) {
        if (exam.Title.contains(u'\\'))
            lumora::fuzz::Fail("a title holds a backslash");
        if (!IsPlainName(exam.Zip) || JoinPlainName(QStringLiteral("/f"), exam.Zip).count(u'/') != 2)
            lumora::fuzz::Fail("a zip name is no plain name");
        if (PercentEncodedName(exam.Zip).contains(u'/'))
            lumora::fuzz::Fail("an encoded zip name holds a folder level");
    }
    return 0;
}
