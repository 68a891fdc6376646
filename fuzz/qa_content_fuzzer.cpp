// Q&A content texts and the library tables that hold them. Input: the content text as
// UTF-16 bytes, then a library's table and memo files, parted by the part separator. The text
// is read; written back in the writer's form it must read as the same questions. The library
// is checked and every entry read (with the request it uses) as the library page reads it,
// and each entry's count must be the one its content holds.
#include "fuzz_support.h"

#include "database/odf_file.h"
#include "database/table_component.h"
#include "lessons/exams/qa_formats.h"

using namespace lumora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QByteArray> parts = lumora::fuzz::SplitParts(data, size, 3);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(parts[0].constData()),
                                            parts[0].size() / 2);
    const std::vector<lessons::TQAQuestion> questions = lessons::ParseQAContent(text);
    if (int(questions.size()) != lessons::CountQAContent(text))
        lumora::fuzz::Fail("the count differs from the questions read");
    if (lessons::ParseQAContent(lessons::MakeQAContent(questions)) != questions)
        lumora::fuzz::Fail("written questions do not read back");

    if (!lumora::fuzz::WriteScratch(QStringLiteral("q.odf"), parts[1])
        || !lumora::fuzz::WriteScratch(QStringLiteral("q.odm"), parts[2]))
        return 0;
    database::TODFObj table;
    if (!lessons::OpenQALibrary(table, lumora::fuzz::ScratchPath(QStringLiteral("q.odf")), true))
        return 0;
    const std::uint32_t records = std::min<std::uint32_t>(table.ODF()->Reccount(), 64);
    for (std::uint32_t r = 1; r <= records; ++r) {
        const std::optional<lessons::TQALibraryEntry> e = lessons::ReadQALibraryEntry(&table, r);
        if (e && e->QACount != std::min(lessons::CountQAContent(e->Content), 65535))
            lumora::fuzz::Fail("an entry's count is not its content's");
        (void)lessons::ReadQARequest(&table, r);
    }
    return 0;
}
