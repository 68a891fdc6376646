// The lexicon's word lines (a group's "Words" memo, UTF-16 text) and its codes: every line
// parses to a word and a meaning without the picture part, a picture number never below 0,
// and rows whose word part (the text before the row's line break) is the word; a code names
// one of the fourteen categories or none.
#include "fuzz_support.h"

#include "lessons/vocabulary/lexicon_page.h"

using namespace lumora::lessons;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const TLexWordLine word = ParseLexWordLine(line);
        if (word.Picture < 0)
            lumora::fuzz::Fail("a negative picture number");
        if (word.Word.contains(u'\\') || word.Meaning.contains(u'\\') || word.Word.contains(u':'))
            lumora::fuzz::Fail("the picture part or the colon stayed in the word or the meaning");
        if (word.Word != word.Word.trimmed() || word.Meaning != word.Meaning.trimmed())
            lumora::fuzz::Fail("an untrimmed word or meaning");
        const QString row = LexWordRowText(word);
        if (!row.startsWith(QStringLiteral("~M") + word.Word + QStringLiteral("~m") + kLexRowBreak) &&
            !word.Word.contains(kLexRowBreak))
            lumora::fuzz::Fail("a row that does not start with its word");
        const int category = LexCategoryOfCode(line);
        if (category < 0 || category > kLexCategoryCount)
            lumora::fuzz::Fail("a code outside the categories");
        (void)LexGroupRowText(line, word.Meaning);
        (void)LexSelectionRowText(row);
    }
    return 0;
}
