// The common errors' stored 8-bit texts: the word index of the table's last record and an
// entry's key words. The first byte lays out which list rows are entries; every search row
// then names an entry row, with a word that holds no ":" nor a line break, and no key word is
// empty or holds a comma.
#include "fuzz_support.h"

#include "lessons/writing/writing_errors.h"

#include "base/core/general_types.h"

using namespace lumora::lessons;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<bool> entries;
    for (int bit = 0; bit < 8; ++bit)
        entries.push_back(((data[0] >> bit) & 1) != 0);
    const QString text = lumora::base::DecodeAnsi(QByteArrayView(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    for (const TErrorSearchRow& row : ErrorSearchRows(text, entries)) {
        if (row.Record < 1 || row.Record > int(entries.size()) || !entries[std::size_t(row.Record - 1)])
            lumora::fuzz::Fail("a search row names no entry");
        if (row.Word.contains(u':') || row.Word.contains(u'\n') || row.Word.contains(u'\r'))
            lumora::fuzz::Fail("a search word holds more than its line's word");
    }
    for (const QString& word : ErrorKeyWords(text))
        if (word.isEmpty() || word.contains(u','))
            lumora::fuzz::Fail("a key word is empty or holds a comma");
    return 0;
}
