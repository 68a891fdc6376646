#pragma once
// The books of the reading module: the book table in the Books folder, the check that tells a
// usable book from any other table, and the server's book list.
//
// A book is one table: record 1 the cover ("Title" the book's title, "Contents" the cover JPEG,
// "Words" the introduction document), records 2 to the last its chapters ("Code" the place in
// the chapter list, "Title", "Contents" the chapter's document, optional "Level" the depth,
// and for audio books "Sound" and "Sents", the chapter's sound and sentence timings). Field
// names are found without regard to the case of A to Z.
//
// The Books folder (the data module's BookAlias) holds, for a book named n (its file name
// without extension; a server book is named by its code):
//   n + ".oda"            the book as a read-only archive table (the download writes it);
//   n + ".odf" / ".odm"   a book as a plain table with its memo file (never written here);
//   n + ".erv"            the learner's word lists of the book's chapters;
//   code + "_tb.jpg"      the cached cover thumbnail of a server book;
//   "Books.list"          the last book list fetched from the server (UTF-16LE copy);
//   "book.download"       a book while it downloads.
//
// The server's list "Books/Books.list" is 8-bit text (server_list.h's DecodeAnsiText); a line
// ends at CR LF, LF or a lone CR; blank lines are skipped; every other line is one book:
// "title\kind\code\size text", more fields ignored. Kind "A" (exactly) is an audio book. The
// code comes from the server and becomes file names here and part of the server paths, so it
// is taken only when it is a plain name (plain_name.h); a line with fewer than four fields, or
// whose code is not plain, still gives a shelf item but one that can fetch nothing (no
// download, thumbnail or preview).
//
// Any thread for the pure functions; CheckBookFile without a folder reads the data module and
// is for the main thread. Nothing here throws.

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumora::database {
class TODFFile;
}

namespace lumora::lessons {

// ---- the Books folder's files ----
inline constexpr const char* kBookTableExt = ".oda";
inline constexpr const char* kBookPlainTableExt = ".odf";
inline constexpr const char* kBookMemoExt = ".odm";
inline constexpr const char* kBookVocabularyExt = ".erv";
inline constexpr const char* kBookThumbnailSuffix = "_tb.jpg";
inline constexpr const char* kBookListCopyName = "Books.list";
inline constexpr const char* kBookDownloadName = "book.download";

// ---- the server's files (below ServerBaseURL) ----
inline constexpr const char* kBookServerFolder = "Books/";
inline constexpr const char* kBookListPath = "Books/Books.list";
inline constexpr const char* kBookCoverExt = ".jpg";
inline constexpr const char* kBookIntroExt = ".pfd";

// The interface pack's picture of a book that has no cover of its own.
inline constexpr int kEntryDefaultCover = 186;

// ---- the book table's fields and their types ----
inline constexpr const char* kBookFieldCode = "Code";
inline constexpr const char* kBookFieldTitle = "Title";
inline constexpr const char* kBookFieldContents = "Contents";
inline constexpr const char* kBookFieldWords = "Words";
inline constexpr const char* kBookFieldSound = "Sound";
inline constexpr const char* kBookFieldSents = "Sents";
inline constexpr const char* kBookFieldLevel = "Level";
inline constexpr std::uint8_t kBookTypeByte = 2;
inline constexpr std::uint8_t kBookTypeAnsiText = 0;
inline constexpr std::uint8_t kBookTypeText = 11;
inline constexpr std::uint8_t kBookTypeMemo = 9;
// Each chapter level indents the chapter's row by this much more.
inline constexpr float kBookLevelIndent = 24;

// CheckBookFile's answers.
inline constexpr int kNotABook = -1;
inline constexpr int kNormalBook = 0;
inline constexpr int kAudioBook = 1;

// True when the open table has a field of that name (any case of A to Z) and that type.
bool FieldHasType(const database::TODFFile& table, const QString& name, std::uint8_t fieldType);

// Whether the file is a usable book: kNotABook, kNormalBook or kAudioBook. Only the name part
// of fileName counts: the book is looked for in booksFolder (symbolic links followed). A
// table other than ".oda" (in any case) needs its ".odm" memo file beside it. The table is
// opened read-only and closed again; nothing is reported.
int CheckBookFile(const QString& fileName, const QString& booksFolder);
// The same in the data module's Books folder (kNotABook without a data module).
int CheckBookFile(const QString& fileName);

// Whether the file at path, whatever its name, is a usable book table stored as an archive
// (a book while it downloads).
int CheckBookArchive(const QString& path);

// The book's name (the file name without its extension) of a path or file name.
QString BookNameOf(const QString& fileName);
// A file of the Books folder for a book name or code: name + suffix, empty when the name is
// not a plain name (so nothing from a list or the configuration reaches outside the folder).
QString BookFileName(const QString& name, const char* suffix);
// A server path below ServerBaseURL: "Books/" + the percent-encoded code + suffix; empty when
// the code is not plain.
QString BookServerPath(const QString& code, const char* suffix);

// Where a book keeps its introduction: the "Words" memo of record 1 when it is not empty,
// else the "Contents" of record 2 when that record's title in capitals is "INTRODUCTION" or
// begins with "ABOUT", else nowhere (Record 0).
struct TBookIntroductionPlace {
    std::uint32_t Record = 0;
    QString Field;
};
// Whether a chapter title names an introduction (the rule above).
bool IsIntroductionTitle(const QString& title);
// The place in an open book table; the current record afterwards is unspecified.
TBookIntroductionPlace FindBookIntroduction(database::TODFFile& table);
// The introduction document's memo data, std::nullopt when the book has none.
std::optional<QByteArray> ReadBookIntroduction(database::TODFFile& table);

// One line of the server's book list.
struct TBookListItem {
    QString Title;
    bool Audio = false;
    // A plain name (trimmed) or empty: empty for a line of fewer than four fields or a code
    // that is not plain.
    QString Code;
    QString SizeText;
    // Whether the item's files may be fetched and stored (it has a plain code).
    bool CanFetch() const { return !Code.isEmpty(); }
};

// The books of a decoded list text, in line order.
std::vector<TBookListItem> ParseBookList(const QString& text);
// The books of the server's bytes (8-bit, up to the first NUL); std::nullopt when the bytes
// are refused (too large).
std::optional<std::vector<TBookListItem>> ParseServerBookList(QByteArrayView bytes);

// The local copy "Books.list" in booksFolder: the list's text as UTF-16LE with a closing NUL
// unit, written atomically (a failed save leaves the old copy and says why in *error).
bool WriteBookListCopy(const QString& booksFolder, const QString& text, QString* error = nullptr);
// The copy's text, std::nullopt when it is missing, unreadable or too large.
std::optional<QString> ReadBookListCopy(const QString& booksFolder);

} // namespace lumora::lessons
