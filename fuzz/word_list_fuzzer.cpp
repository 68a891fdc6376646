// Word lists: a list's table and memo files. Input: the table and memo bytes, parted by the
// part separator. The list is checked and read as the word-list page reads it (every row, and
// the rows of one day without meanings); when it opens for writing, a word is appended, one
// modified (word and meaning) and one deleted, as the page does, and the list is read again:
// a modify that succeeded must read back as written.
#include "fuzz_support.h"

#include "database/table_component.h"
#include "lessons/vocabulary/word_lists.h"

using namespace lumora;

namespace {

std::unique_ptr<database::TODFObj> openList(const QString& path, database::TODFOpenMode mode)
{
    auto obj = std::make_unique<database::TODFObj>();
    obj->SetFilename(path);
    obj->SetOpenMode(mode);
    obj->SetActive(true);
    return obj;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QByteArray> parts = lumora::fuzz::SplitParts(data, size, 2);
    if (!lumora::fuzz::WriteScratch(QStringLiteral("w.odf"), parts[0])
        || !lumora::fuzz::WriteScratch(QStringLiteral("w.odm"), parts[1]))
        return 0;
    const QString path = lumora::fuzz::ScratchPath(QStringLiteral("w.odf"));
    const bool valid = lessons::CheckVocabularyFile(path);
    {
        auto list = openList(path, database::TODFOpenMode::omRead);
        (void)lessons::ReadVocabulary(list.get());
        (void)lessons::ReadVocabulary(list.get(), [](const database::TODFDate& d) { return d.Month == 3; }, false);
    }
    if (!valid)
        return 0;
    auto list = openList(path, database::TODFOpenMode::omReadWrite);
    const std::int32_t row = lessons::AppendVocabulary(list.get(), QDate(2026, 3, 5), QStringLiteral("fuzz word"),
                                                       QStringLiteral("từ thử"));
    if (row == 0)
        return 0;
    const bool modified = lessons::ModifyVocabulary(list.get(), row, QStringLiteral("fuzzed"), QStringLiteral("đã thử"));
    if (row > 1)
        (void)lessons::ModifyVocabulary(list.get(), 1, QStringLiteral("first"), QString());
    if (row > 2)
        (void)lessons::DeleteVocabulary(list.get(), 2);
    const std::vector<lessons::TVocEntry> rows = lessons::ReadVocabulary(list.get());
    if (!modified || !list->Active())
        return 0;
    const int wordLength = list->ODF()->GetStructOfName(lessons::kVocWordField)->FieldLength();
    const lessons::TVocText stored = lessons::FitVocabularyText(QStringLiteral("fuzzed"), QStringLiteral("đã thử"), wordLength);
    if (rows.empty() || rows.back().Row != row || rows.back().Meaning != stored.Meaning
        || (wordLength > 0 && rows.back().Word != stored.Word))
        lumora::fuzz::Fail("the modified row does not read back");
    return 0;
}
