// Exam designs (".qaf"). Input: the file's bytes. The design is read from the bytes and from
// a file (with the header check the exam options use); a design read must agree with its
// header, and written again it must read back as the same items.
#include "fuzz_support.h"

#include "lessons/exams/qa_formats.h"

using namespace lumora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    lessons::TQADesignItems items;
    lessons::TQADesignHeader header;
    const bool read = lessons::ParseExamDesign(bytes, items, header);
    if (lumora::fuzz::WriteScratch(QStringLiteral("d.qaf"), bytes)) {
        const QString path = lumora::fuzz::ScratchPath(QStringLiteral("d.qaf"));
        lessons::TQADesignItems fromFile;
        lessons::TQADesignHeader h;
        if (lessons::ReadExamDesignFile(fromFile, h, path) != read)
            lumora::fuzz::Fail("the file and its bytes read differently");
        if (read && lessons::CheckExamDesignHeader(path) < 0)
            lumora::fuzz::Fail("a readable design fails the header check");
    }
    if (!read)
        return 0;
    if (items.size() != header.qatCount || header.qatRequest.size() != header.qaRequestSize)
        lumora::fuzz::Fail("the design disagrees with its header");
    const std::optional<QByteArray> again = lessons::ExamDesignBytes(items, header);
    if (!again)
        lumora::fuzz::Fail("a design read cannot be written");
    lessons::TQADesignItems back;
    lessons::TQADesignHeader h;
    if (!lessons::ParseExamDesign(*again, back, h) || back.size() != items.size())
        lumora::fuzz::Fail("a written design does not read back");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (back[i]->FContent != items[i]->FContent || back[i]->FPassage != items[i]->FPassage
            || back[i]->FQACount != items[i]->FQACount)
            lumora::fuzz::Fail("an item does not read back");
    }
    return 0;
}
