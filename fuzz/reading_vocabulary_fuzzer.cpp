// Reading vocabularies (".erv"). Input: the file's bytes. Read from the bytes and through a
// book's vocabulary from a file alike; what reads is whole (as many items as its header
// says) and written again reads back as the same texts; a chapter's words saved over the
// file read back, and a file that did not read is kept aside, not replaced.
#include "fuzz_support.h"

#include "lessons/reading/reading_vocabulary.h"

#include "database/table_component.h"

#include <QFile>

using namespace lumora;

namespace {

std::vector<QString> texts(const lessons::TLMReadingVocItems& items)
{
    std::vector<QString> out;
    for (const auto& i : items)
        out.push_back(i->FWords);
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    lessons::TLMReadingVocItems items;
    const bool read = lessons::ParseReadingVocabulary(bytes, items);
    if (read && (bytes.size() < 12 || items.size() != (std::uint8_t(bytes[10]) | std::size_t(std::uint8_t(bytes[11])) << 8)))
        lumora::fuzz::Fail("a vocabulary read disagrees with its item count");
    if (!read && !items.empty())
        lumora::fuzz::Fail("a refused vocabulary left items");
    if (read) {
        const std::optional<QByteArray> again = lessons::ReadingVocabularyBytes(items);
        lessons::TLMReadingVocItems back;
        if (!again || !lessons::ParseReadingVocabulary(*again, back) || texts(back) != texts(items))
            lumora::fuzz::Fail("a vocabulary read does not read back when written");
    }

    const QString path = lumora::fuzz::ScratchPath(QStringLiteral("b.erv"));
    QFile::remove(path + QStringLiteral(".bad"));
    if (!lumora::fuzz::WriteScratch(QStringLiteral("b.erv"), bytes))
        return 0;
    database::TODFObj book;
    book.SetFilename(lumora::fuzz::ScratchPath(QStringLiteral("b.oda")));
    const std::size_t probe = std::min<std::size_t>(items.size(), 8);
    for (std::size_t i = 0; i <= probe; ++i) {
        const QString expected = i < items.size() ? items[i]->FWords : QString();
        if (lessons::LoadReadingWords(&book, int(i)) != expected)
            lumora::fuzz::Fail("the file and its bytes read differently");
    }
    if (!lessons::SaveReadingWords(&book, 1, QStringLiteral("w")))
        lumora::fuzz::Fail("a chapter's words could not be saved");
    if (lessons::LoadReadingWords(&book, 1) != QStringLiteral("w"))
        lumora::fuzz::Fail("saved words do not read back");
    if (!read && fileBytes(path + QStringLiteral(".bad")) != bytes)
        lumora::fuzz::Fail("a file that did not read was not kept aside");
    return 0;
}
