/*
 * Keeps one word list per chapter record in a binary file beside the book, and turns that file
 * into items and back. Saving, deleting and adding each reload the file, change the item list in
 * memory and write the whole file again, so the list on disk is the one that counts. Loading
 * reports a missing, unreadable, damaged or loaded file, and that state decides whether a later
 * save may go ahead and whether the old file is first moved aside. Parsing and writing share one
 * layout: a header with the total size and item count, then the items in record order.
 */
#include "lessons/reading/reading_vocabulary.h"

#include "lessons/common/file_aside.h"

#include "base/core/bytes.h"
#include "base/core/save_file.h"
#include "database/odf_file.h"
#include "database/table_component.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace lumora::lessons {

namespace {

constexpr std::uint16_t kHeaderSizeField = kReadingVocHeaderSize;
constexpr int kEmptyItemSize = 4;

} // namespace

// ---- items ----

qint64 TLMReadingVocItem::GetDataSize() const
{
    // The 6 extra bytes are the 4-byte size field and the 2-byte closing zero: "cat" takes 2 * 3 +
    // 6 = 12. An empty item is its size field alone.
    return FWords.isEmpty() ? kEmptyItemSize : 2 * qint64(FWords.size()) + 6;
}

bool TLMReadingVocItem::ReadFromStream(base::ByteReader& r)
{
    std::uint32_t size = 0;
    if (!r.u32(size))
        return false;
    // The size is checked against the bytes left before anything is taken for it.
    QByteArrayView text;
    if (!r.bytes(size, text))
        return false;
    // The size counts bytes, so an odd last byte is dropped. A size of 0 gives no units and an
    // empty text.
    const qsizetype units = text.size() / 2;
    QString words(units, Qt::Uninitialized);
    qsizetype length = 0;
    // The text ends at the first zero unit, but the reader has already moved past the whole item,
    // so anything after the zero is skipped and the next item still starts in the right place.
    for (; length < units; ++length) {
        const char16_t unit = base::readU16(text.data() + 2 * length);
        if (unit == 0)
            break;
        words[length] = QChar(unit);
    }
    words.truncate(length);
    FWords = std::move(words);
    return true;
}

void TLMReadingVocItem::WriteToStream(base::ByteWriter& w) const
{
    if (FWords.isEmpty()) {
        w.u32(0);
        return;
    }
    // The stored size leaves out its own 4 bytes: 8 for "cat", which is 6 bytes of text and 2 of
    // closing zero.
    w.u32(std::uint32_t(GetDataSize() - 4));
    for (QChar c : FWords)
        w.u16(c.unicode());
    w.u16(0);
}

// ---- the file's bytes ----

bool CheckReadingVocHeader(QByteArrayView header)
{
    base::ByteReader r(header);
    std::uint16_t size = 0;
    std::uint32_t signature = 0;
    return r.u16(size) && r.u32(signature) && size == kHeaderSizeField && signature == kReadingVocSignature;
}

// Appends to items only after the whole file has parsed, so a failure leaves them untouched. The
// list is not cleared here; LoadFromBook does that beforehand.
bool ParseReadingVocabulary(QByteArrayView bytes, TLMReadingVocItems& items)
{
    if (bytes.size() < kReadingVocHeaderSize || !CheckReadingVocHeader(bytes))
        return false;
    base::ByteReader r(bytes);
    std::uint32_t total = 0;
    std::uint16_t count = 0;
    // Skips the 6 bytes of size and signature checked above. The stored total must equal the real
    // length, which catches a file that was cut short or has grown.
    if (!r.skip(6) || !r.u32(total) || !r.u16(count) || qint64(total) != bytes.size())
        return false;
    // Every item needs at least its size field: a count the bytes cannot hold is damage,
    // found before anything is made for it.
    if (std::size_t(count) * kEmptyItemSize > r.remaining())
        return false;
    TLMReadingVocItems read;
    read.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TLMReadingVocItem>();
        if (!item->ReadFromStream(r))
            return false;
        read.push_back(std::move(item));
    }
    // Bytes the items do not account for mean the count or a size was damaged.
    if (!r.atEnd())
        return false;
    for (auto& item : read)
        items.push_back(std::move(item));
    return true;
}

qint64 ComputeReadingVocSize(const TLMReadingVocItems& items)
{
    qint64 size = kReadingVocHeaderSize;
    for (const auto& item : items)
        size += item->GetDataSize();
    return size;
}

// Returns nothing when the item count or the total would not fit the header, as both are narrowed
// to 16 and 32 bits below.
std::optional<QByteArray> ReadingVocabularyBytes(const TLMReadingVocItems& items)
{
    const qint64 size = ComputeReadingVocSize(items);
    if (items.size() > std::size_t(kReadingVocMaxItems) || size > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    QByteArray out;
    out.reserve(size);
    base::ByteWriter w(out);
    w.u16(kHeaderSizeField);
    w.u32(kReadingVocSignature);
    w.u32(std::uint32_t(size));
    w.u16(std::uint16_t(items.size()));
    for (const auto& item : items)
        item->WriteToStream(w);
    return out;
}

QString ReadingVocabularyPath(const database::TODFObj* book)
{
    if (!book || book->Filename().isEmpty())
        return {};
    const QFileInfo fi(book->FullPath(book->Filename()));
    // Only the last extension is replaced: a book "a.b.odf" gives "a.b" plus the suffix, in the
    // book's own folder.
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + kReadingVocSuffix;
}

// ---- the vocabulary of a book ----

QString TLMReadingVocabulary::LoadWordOfChapter(int index)
{
    // A list that is already loaded is used again; an empty one is read from the file at every
    // call.
    if (FList.empty())
        LoadFromBook();
    return index >= 0 && std::size_t(index) < FList.size() ? FList[index]->FWords : QString();
}

bool TLMReadingVocabulary::SaveWordsForChapter(int index, const QString& words)
{
    FLastError.clear();
    // An existing file that cannot be read stops the save, since writing now would replace its
    // words with an empty list. Missing and damaged files go on with an empty list.
    if (LoadFromBook() == TFileState::Unreadable)
        return false;
    if (FList.empty()) {
        // Clearing words that were never stored makes no file.
        if (words.isEmpty())
            return true;
        CreateEmptyItems();
    }
    // The reader numbers chapters by their record, and the last record's number is the
    // record count: a file of one item per record has no item for it until one is added.
    if (index >= 0 && !words.isEmpty()) {
        if (index >= kReadingVocMaxItems) {
            FLastError = kReadingVocTooManyItems.arg(index);
            return false;
        }
        // With 5 items, saving for index 5 adds one item, so the list holds 6. Empty words never
        // lengthen the list.
        while (FList.size() <= std::size_t(index))
            FList.push_back(std::make_unique<TLMReadingVocItem>());
    }
    if (index >= 0 && std::size_t(index) < FList.size())
        FList[index]->FWords = words;
    return SaveToBook();
}

bool TLMReadingVocabulary::DeleteWordOfChapter(int index)
{
    FLastError.clear();
    if (LoadFromBook() == TFileState::Unreadable)
        return false;
    if (index < 0 || std::size_t(index) >= FList.size())
        return true;
    // Later items move down by one, so they stay in step with the records once the chapter's
    // record is gone. An index without an item counts as success and writes nothing.
    FList.erase(FList.begin() + index);
    return SaveToBook();
}

bool TLMReadingVocabulary::AddNewChapter()
{
    FLastError.clear();
    if (LoadFromBook() == TFileState::Unreadable)
        return false;
    // With no stored words there is nothing to keep in step; the first save creates the items.
    if (FList.empty())
        return true;
    if (FList.size() >= std::size_t(kReadingVocMaxItems)) {
        FLastError = kReadingVocTooManyItems.arg(FList.size());
        return false;
    }
    FList.push_back(std::make_unique<TLMReadingVocItem>());
    return SaveToBook();
}

TLMReadingVocabulary::TFileState TLMReadingVocabulary::LoadFromBook()
{
    FList.clear();
    FSetAside = false;
    const QString path = ReadingVocabularyPath(FBook);
    if (path.isEmpty())
        return TFileState::Missing;
    const TFileState state = LoadReadingVocFile(path);
    // Remembered for the next save, which must move the damaged file aside before it takes the
    // name.
    FSetAside = state == TFileState::Damaged;
    if (state == TFileState::Unreadable)
        FLastError = kReadingVocUnreadable.arg(QFileInfo(path).fileName());
    return state;
}

bool TLMReadingVocabulary::SaveToBook()
{
    const QString path = ReadingVocabularyPath(FBook);
    if (path.isEmpty() || !SaveReadingVocFile(path)) {
        // A more exact message set by SaveReadingVocFile is kept. This works because the callers
        // clear FLastError first.
        if (FLastError.isEmpty())
            FLastError = kReadingVocSaveFailed.arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

void TLMReadingVocabulary::CreateEmptyItems()
{
    // Without an open table no items are made here, and SaveWordsForChapter grows the list only as
    // far as its index.
    const database::TODFFile* table = FBook && FBook->Active() ? FBook->ODF() : nullptr;
    if (!table)
        return;
    const std::size_t records = std::min<std::size_t>(table->Reccount(), kReadingVocMaxItems);
    while (FList.size() < records)
        FList.push_back(std::make_unique<TLMReadingVocItem>());
}

TLMReadingVocabulary::TFileState TLMReadingVocabulary::LoadReadingVocFile(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return TFileState::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return TFileState::Unreadable;
    // The total size field cannot describe a larger file: no need to read it to know.
    if (f.size() > qint64(std::numeric_limits<std::uint32_t>::max()))
        return TFileState::Damaged;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return TFileState::Unreadable;
    return ParseReadingVocabulary(bytes, FList) ? TFileState::Loaded : TFileState::Damaged;
}

bool TLMReadingVocabulary::SaveReadingVocFile(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadingVocabularyBytes(FList);
    if (!bytes) {
        FLastError = kReadingVocTooManyItems.arg(FList.size());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the old words in place. The old file is therefore moved aside only once all
    // bytes are written.
    QSaveFile out(path);
    if (!out.open(base::kSaveFileMode))
        return false;
    if (out.write(*bytes) != bytes->size()) {
        out.cancelWriting();
        return false;
    }
    // The file that did not read is the learner's too: it goes aside, not away.
    if (FSetAside && QFileInfo::exists(path) && SetFileAside(path).isEmpty()) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return false;
    FSetAside = false;
    return true;
}

// ---- unit routines ----

QString LoadReadingWords(database::TODFObj* book, int index)
{
    // Each call reads the file afresh. A missing, unreadable or damaged file gives an empty
    // string, just like a chapter without words.
    TLMReadingVocabulary vocabulary(book);
    return vocabulary.LoadWordOfChapter(index);
}

bool SaveReadingWords(database::TODFObj* book, int index, const QString& words, QString* error)
{
    TLMReadingVocabulary vocabulary(book);
    const bool saved = vocabulary.SaveWordsForChapter(index, words);
    // On success this sets the caller's error to an empty string.
    if (error)
        *error = vocabulary.LastError();
    return saved;
}

} // namespace lumora::lessons
