// The content server's book list and its local copy: the input read as the server's 8-bit
// list and as a local copy. Every book that may fetch has a plain code whose Books-folder
// names and server paths stay one segment; no field holds a line end or a "\"; there are
// never more books than lines; the list written as a copy reads back to the same books. The
// input is also checked as a book table, which must never be taken for a book it cannot be.
#include "fuzz_support.h"

#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/reading/book_files.h"

#include <QFileInfo>

using namespace lumora::lessons;

namespace {

bool lineSafe(const QString& field)
{
    return !field.contains(u'\r') && !field.contains(u'\n') && !field.contains(u'\\') && !field.contains(QChar(0));
}

void checkItems(const QString& text, const std::vector<TBookListItem>& items)
{
    if (qsizetype(items.size()) > text.count(u'\r') + text.count(u'\n') + 1)
        lumora::fuzz::Fail("more books than lines");
    for (const TBookListItem& item : items) {
        if (!lineSafe(item.Title) || !lineSafe(item.Code) || !lineSafe(item.SizeText))
            lumora::fuzz::Fail("a field holds a line end, a backslash or a NUL");
        if (!item.CanFetch())
            continue;
        if (!IsPlainName(item.Code) || item.Code != item.Code.trimmed())
            lumora::fuzz::Fail("a book that fetches without a plain code");
        for (const char* suffix : {kBookTableExt, kBookThumbnailSuffix, kBookVocabularyExt}) {
            const QString name = BookFileName(item.Code, suffix);
            if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
                lumora::fuzz::Fail("a book file name outside the Books folder");
        }
        for (const char* suffix : {kBookTableExt, kBookCoverExt, kBookIntroExt, kBookThumbnailSuffix})
            if (BookServerPath(item.Code, suffix).count(u'/') != 1)
                lumora::fuzz::Fail("a server path outside the books' folder");
    }
}

void roundTrip(const QString& text, const std::vector<TBookListItem>& items)
{
    const QString folder = QFileInfo(lumora::fuzz::ScratchPath(QStringLiteral("x"))).path();
    if (!WriteBookListCopy(folder, text))
        lumora::fuzz::Fail("the copy was not written");
    const auto back = ReadBookListCopy(folder);
    if (!back)
        lumora::fuzz::Fail("the copy did not read");
    const auto again = ParseBookList(*back);
    if (again.size() != items.size())
        lumora::fuzz::Fail("the copy gave another number of books");
    for (size_t i = 0; i < items.size(); ++i)
        if (again[i].Title != items[i].Title || again[i].Audio != items[i].Audio || again[i].Code != items[i].Code
            || again[i].SizeText != items[i].SizeText)
            lumora::fuzz::Fail("the copy gave another book");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto text = DecodeAnsiText(bytes)) {
        const auto items = ParseServerBookList(bytes);
        if (!items)
            lumora::fuzz::Fail("a decoded list was refused");
        checkItems(*text, *items);
        roundTrip(*text, *items);
    }
    if (const auto copy = DecodeListCopy(bytes))
        checkItems(*copy, ParseBookList(*copy));

    if (!lumora::fuzz::WriteScratch(QStringLiteral("Fuzz.oda"), bytes))
        return 0;
    const QString folder = QFileInfo(lumora::fuzz::ScratchPath(QStringLiteral("Fuzz.oda"))).path();
    const int kind = CheckBookFile(QStringLiteral("Fuzz.oda"), folder);
    if (kind < kNotABook || kind > kAudioBook)
        lumora::fuzz::Fail("a book check outside its three answers");
    if (kind != kNotABook && size < 126)
        lumora::fuzz::Fail("a book shorter than a table header");
    return 0;
}
