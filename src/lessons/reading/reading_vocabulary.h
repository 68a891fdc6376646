#pragma once
// The reading vocabulary of a book: the words with short meanings the learner collects while
// reading, one text per record of the book table, in a file beside the book (the book's path
// with the extension ".erv").
//
// Layout, little-endian:
//   header, 12 bytes:
//       0  2  header size, 12
//       2  4  signature 0x4C4D5256 (the bytes "VRML" in file order)
//       6  4  total size: the size of the whole file
//      10  2  item count
//   then each item:
//       0  4  text size in bytes: 2 * (characters + 1), 0 for an empty text
//       4  n  the text as UTF-16 units, the last a NUL unit
// Item n belongs to record n of the book. A new file starts with one empty item per record
// (record 0 stands for the cover), and a text for a record beyond the items appends empty
// items up to it, so the last chapter (its number is the record count) is stored as well.
//
// The file is the learner's own work. The reader trusts no size: a file whose header is not
// this one, whose total size is not its length, or whose items do not fill it exactly reads
// as no items at all, never as part of a list. The writer writes under a temporary name in
// the book's folder and renames it over the old file only once everything is written; a file
// of that name that exists but does not read is renamed aside ("<name>.bad", numbered when
// taken) rather than replaced, and one that cannot be opened is left alone and the save
// fails. A failed save says so (LastError) and leaves the previous file as it was.
//
// Main thread only (the book table); the byte-level routines are pure. Nothing throws.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::base {
class ByteReader;
class ByteWriter;
} // namespace lumora::base
namespace lumora::database {
class TODFObj;
}

namespace lumora::lessons {

inline constexpr int kReadingVocHeaderSize = 12;
inline constexpr std::uint32_t kReadingVocSignature = 0x4C4D5256;
// The item count field is 16 bits wide.
inline constexpr int kReadingVocMaxItems = 65535;
inline const QString kReadingVocSuffix = QStringLiteral(".erv");

inline const QString kReadingVocSaveFailed = QStringLiteral("Không lưu được danh sách từ của chương này vào file %1!");
inline const QString kReadingVocUnreadable =
    QStringLiteral("Không đọc được file %1, nên danh sách từ của chương này chưa được lưu. Vui lòng thử lại!");
inline const QString kReadingVocTooManyItems =
    QStringLiteral("Sách có quá nhiều chương: không lưu được danh sách từ của chương %1!");

class TLMReadingVocItem {
public:
    TLMReadingVocItem() = default;
    explicit TLMReadingVocItem(QString words) : FWords(std::move(words)) {}

    // The item's size in the file: 4 for an empty text, else 2 * characters + 6.
    qint64 GetDataSize() const;
    // Reads one item; false (the item unchanged) when the bytes do not hold what its size
    // says. The text ends at the first NUL unit, or takes every whole unit when none is NUL.
    bool ReadFromStream(base::ByteReader& r);
    void WriteToStream(base::ByteWriter& w) const;

    QString FWords;
};

using TLMReadingVocItems = std::vector<std::unique_ptr<TLMReadingVocItem>>;

// The items of a whole file's bytes, appended to items; false (items unchanged) when the
// bytes are no reading vocabulary or do not hold exactly what they declare.
bool ParseReadingVocabulary(QByteArrayView bytes, TLMReadingVocItems& items);
// 12 plus the sizes of the items.
qint64 ComputeReadingVocSize(const TLMReadingVocItems& items);
// The file's bytes; none when the list has more items than the count field can say.
std::optional<QByteArray> ReadingVocabularyBytes(const TLMReadingVocItems& items);
// The header size field is 12 and the signature matches (the first 12 bytes of a file).
bool CheckReadingVocHeader(QByteArrayView header);

// The vocabulary file of a book table: its path with the extension changed to ".erv"; empty
// when the component has no file name.
QString ReadingVocabularyPath(const database::TODFObj* book);

class TLMReadingVocabulary {
public:
    // The book is not owned; null gives a vocabulary that never reads nor writes a file.
    explicit TLMReadingVocabulary(database::TODFObj* book) : FBook(book) {}

    // The text of item index (reading the file first while the list is empty); empty when
    // there is no such item.
    QString LoadWordOfChapter(int index);
    // Stores the text of item index, making the file when the book has none (nothing is
    // written when there is none and the text is empty). False, with the reason in
    // LastError, when the words could not be stored.
    bool SaveWordsForChapter(int index, const QString& words);
    // Removes item index (the later ones move down) and writes the file.
    bool DeleteWordOfChapter(int index);
    // Appends an empty item to a file that has items and writes it.
    bool AddNewChapter();

    int Count() const { return int(FList.size()); }
    const QString& LastError() const { return FLastError; }

private:
    enum class TFileState { Missing, Loaded, Damaged, Unreadable };

    TFileState LoadFromBook();
    bool SaveToBook();
    void CreateEmptyItems();
    TFileState LoadReadingVocFile(const QString& path);
    bool SaveReadingVocFile(const QString& path);

    TLMReadingVocItems FList;
    database::TODFObj* FBook = nullptr;
    // The file read last did not hold a vocabulary: it goes aside before a new one is written.
    bool FSetAside = false;
    QString FLastError;
};

// The words of one chapter, read through a fresh vocabulary of the book.
QString LoadReadingWords(database::TODFObj* book, int index);
// Stores the words of one chapter through a fresh vocabulary of the book; false, with the
// message to show in error when given, when they could not be stored.
bool SaveReadingWords(database::TODFObj* book, int index, const QString& words, QString* error = nullptr);

} // namespace lumora::lessons
