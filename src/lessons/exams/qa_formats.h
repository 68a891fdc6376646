#pragma once
// The stored forms of the question-and-answer side: the Q&A content text, the Q&A library
// table and the exam design file (".qaf").
//
// Q&A content text. One string holds any number of multiple-choice questions; each has three
// fields, each closed by a backslash: the question (text with the "~" markup), the number of
// the correct answer from 1 (0: none marked), and the answers, one a line. Questions follow
// one another with CR LF between them. The writer's form of one question is
//   question "\" number "\" CR LF answer1 CR LF answer2 ... CR LF answerN "\"
// and the import writes the same without the CR LF at the start of the answers field; the
// reader takes both. Reading scans from the start, each backslash closing the current field,
// the fields cycling question, number, answers; text after the last backslash is ignored. CR
// and LF at both ends of the question and of the answers field are trimmed, a number field
// that is no decimal number reads as 0, the answers are the lines of the answers field. A
// question is yielded once its number field is closed (a text that ends there yields it with
// no answers). The format has no escape, so the writer never lets a backslash into a field
// (it becomes "/") nor a line break into an answer (it becomes a blank): either would shift
// the fields or split an answer and make the stored number name the wrong one.
//
// Q&A library. A table of the table engine with exactly the six fields
//   "Name" (type 0, 11 bytes), "ReqIdx" (type 5), "Request" (memo), "Content" (memo),
//   "Passage" (memo), "QACount" (type 3)
// in that order. "Request" and "Passage" hold compressed document blocks (memo kind 10, an
// empty memo for none); "Content" the content text as UTF-16 (memo kind 7). "ReqIdx" 0: the
// entry's own "Request" is its request; k > 0: record k's "Request" is (its own is not
// written). The learner's libraries live in "QAs" under the user data's base folder; the
// program data holds the read-only archive banks "QA_A.oda", "QA_B.oda" and "QA_C.oda".
//
// Exam design (".qaf"), little-endian:
//   header, 183 bytes (TQADesignHeader):
//       0  4  identifier 0x0EAD2008           4  2  header size, 183
//       6 162 title, 81 UTF-16 units ended by a NUL (units after it written 0)
//     168  2  time in minutes               170  2  item count
//     172  1  1 when any item has a passage 173  2  request block size, 0 for none
//     175  8  no meaning in the file (written 0, ignored)
//   the request block (a compressed document block) when its size is not 0, then each item:
//       0 12  name, NUL-terminated 8-bit text of at most 11 characters
//      12  4  content size in bytes, (characters + 1) * 2
//      16  4  passage size in bytes, 0 for none
//      20  2  question count
//     then the content as UTF-16 units with one NUL unit, then the passage bytes.
//
// Designs and libraries are the learner's own work. The design reader trusts no size: the
// request block and every item's content and passage must lie inside the file, and a file
// that does not hold what its header and items declare reads as no design at all (nothing is
// appended, the caller's header stays as it was). The writer writes under a temporary name
// in the target's folder and renames it over the target only once everything is written and
// flushed, so a failed save leaves the previous design as it was; an existing file of that
// name that is no design is first renamed aside ("<name>.bad", numbered when taken). A
// request block larger than the 16-bit size field can say is refused rather than cut.
// Question counts stored beside a content text (an item's count, a library's "QACount") are
// written, but readers count the questions of the content itself: every runner's totals and
// indexes then agree with the questions actually shown, whatever wrote the file.
//
// Main thread only (tables and document controls); the content text and byte-level routines
// are pure and serve any thread. Nothing throws.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::base {
class ByteReader;
}
namespace lumora::database {
class TODFFile;
class TODFObj;
class TODFStructure;
} // namespace lumora::database
namespace lumora::editor {
class TAbstractFormatEditor;
enum class TDocumentLoad;
} // namespace lumora::editor

namespace lumora::lessons {

// ---- the Q&A content text ----

// One question of a content text.
struct TQAQuestion {
    QString Question;      // the question with its "~" markup
    int Correct = 0;       // the correct answer from 1; 0 (or a number beyond the answers): none
    QStringList Answers;
    bool operator==(const TQAQuestion&) const = default;
};

// The questions of a content text, in order.
std::vector<TQAQuestion> ParseQAContent(QStringView text);
// How many questions ParseQAContent yields for the text (without building them).
int CountQAContent(QStringView text);

// A question text or answer made fit for its field: every "\" becomes "/" (the format has no
// escape); in an answer CR, LF and CR LF each become one blank as well (an answer is one line).
// A question keeps its inner line breaks (the reader trims only its ends).
QString QAQuestionFieldText(QStringView text);
QString QAAnswerFieldText(QStringView text);
// True when writing the question changes some text of it (the entry check tells the learner).
bool QAQuestionNeedsFitting(const TQAQuestion& question);

// One question in the writer's form (answers field starting with CR LF), its texts fitted.
// withLeadingBreak false gives the import's form.
QString QAQuestionToContent(const TQAQuestion& question, bool withLeadingBreak = true);
// The questions in the writer's form with CR LF between them.
QString MakeQAContent(const std::vector<TQAQuestion>& questions);

// ---- the Q&A library table ----

inline const QString kQANameField = QStringLiteral("Name");
inline const QString kQAReqIdxField = QStringLiteral("ReqIdx");
inline const QString kQARequestField = QStringLiteral("Request");
inline const QString kQAContentField = QStringLiteral("Content");
inline const QString kQAPassageField = QStringLiteral("Passage");
inline const QString kQACountField = QStringLiteral("QACount");
// Bytes (and so characters) of the "Name" field, also the longest item name of a design.
inline constexpr int kQANameLength = 11;
// The folder of the learner's libraries under the user data's base folder.
inline const QString kQAFolderName = QStringLiteral("QAs");
// The banks in the program data, levels A, B and C.
inline const QString kQABankA = QStringLiteral("QA_A.oda");
inline const QString kQABankB = QStringLiteral("QA_B.oda");
inline const QString kQABankC = QStringLiteral("QA_C.oda");
// Shown when a file chosen or given as an exam design does not open as one.
inline const QString kQANotDesignFile = QStringLiteral("File %1 không phải là file đề thi trắc nghiệm!");

// The six fields in their order, the record layout computed.
std::unique_ptr<database::TODFStructure> QALibraryStructure();
// The folder "QAs" of the learner's libraries (made when missing and `make`); empty without
// a data module or when it cannot be made.
QString QALibraryFolder(bool make = false);
// Makes a new, empty library at path (a ".odf" with its memo file). An existing file of
// that name is renamed aside first (never deleted); asideName receives its new name. False
// when the old file could not be moved or the new one not made.
bool CreateQALibraryTable(const QString& path, QString* asideName = nullptr);
// True when the file opens as a table (a library or an archive bank) and has the six fields
// with their types.
bool CheckQALibraryFile(const QString& path);
// The same for an open table.
bool IsQALibraryTable(const database::TODFFile* table);
// Opens the component on the library at path (read-write unless readOnly; archives are
// always read-only). False, the component closed, when it does not open or is no library.
bool OpenQALibrary(database::TODFObj& table, const QString& path, bool readOnly = false);

// One library entry as stored.
struct TQALibraryEntry {
    QString Name;
    std::int32_t ReqIdx = 0;
    QByteArray Request;      // the entry's own compressed request document, empty for none
    QString Content;         // the content text
    QByteArray Passage;      // the compressed passage document, empty for none
    std::uint16_t QACount = 0;       // the questions of Content (as counted from it)
    std::uint16_t StoredQACount = 0; // what the record's "QACount" says (reading only)
};

// Record recNo (1..Reccount); nullopt for another number, a closed table or no library.
std::optional<TQALibraryEntry> ReadQALibraryEntry(database::TODFObj* table, std::uint32_t recNo);
// The record whose "Request" serves record recNo: recNo itself when its "ReqIdx" is 0 or
// names no record of the table, else that record; 0 for a record number outside the table.
std::uint32_t QARequestRecord(database::TODFObj* table, std::uint32_t recNo);
// The compressed request document that serves record recNo (following "ReqIdx").
QByteArray ReadQARequest(database::TODFObj* table, std::uint32_t recNo);
// Writes the entry into record recNo (1..Reccount) of an open, writable library, or appends
// it for recNo 0, and flushes: "Name" (cut to 11 characters), "ReqIdx", "Request" (only when
// ReqIdx is 0), "Content" with its texts as given, "Passage" (an empty block stores an empty
// memo) and "QACount" counted from the content. The record number written, 0 on failure.
std::uint32_t WriteQALibraryEntry(database::TODFObj* table, const TQALibraryEntry& entry, std::uint32_t recNo = 0);
// Appends the entries in order, as WriteQALibraryEntry does, and flushes once at the end (an
// import of many questions). A crash part-way keeps the entries appended before it and every
// older entry whole. The number of entries appended; it stops at the first that fails.
std::size_t AppendQALibraryEntries(database::TODFObj* table, const std::vector<TQALibraryEntry>& entries);

// ---- the exam design file ----

inline constexpr std::uint32_t kQADesignIdentifier = 0x0EAD2008;
inline constexpr int kQADesignHeaderSize = 183;
inline constexpr int kQADesignItemInfoSize = 22;
inline constexpr int kQATitleUnits = 81;
// The longest title a design keeps (the 81st unit is the NUL).
inline constexpr int kQAMaxTitleLength = kQATitleUnits - 1;
// The largest request block the 16-bit size field can give.
inline constexpr int kQAMaxRequestSize = 0xFFFF;
inline const QString kQADesignSuffix = QStringLiteral(".qaf");
// Shown when a design's request is too large to be saved.
inline const QString kQARequestTooLarge =
    QStringLiteral("Lời yêu cầu của đề thi quá dài nên không thể lưu. Vui lòng rút ngắn lời yêu cầu!");

// The header of a design in memory. The request block is held here in place of the stored
// handle; qaRequestSize is its size.
struct TQADesignHeader {
    std::uint32_t qatIdentifier = kQADesignIdentifier;
    std::uint16_t qatStructSize = kQADesignHeaderSize;
    char16_t qatTitle[kQATitleUnits] = {};
    std::uint16_t qatTime = 0;
    std::uint16_t qatCount = 0;
    std::uint8_t qaHasPassages = 0;
    std::uint16_t qaRequestSize = 0;
    QByteArray qatRequest;   // the request block, empty for none

    // The title up to its NUL.
    QString Title() const;
    // Stores at most kQAMaxTitleLength characters of title and the NUL, the rest 0.
    void SetTitle(QStringView title);
    // Holds the block as the request and sets qaRequestSize (false, nothing changed, when it
    // is larger than kQAMaxRequestSize).
    bool SetRequest(const QByteArray& block);
};

// One entry of an exam design.
class TQADesignItem {
public:
    TQADesignItem() = default;

    QString FName;
    QString FContent;
    QByteArray FPassage;        // the passage block as the library's "Passage" memo holds it
    std::uint16_t FQACount = 0; // the questions of FContent
    std::int32_t QAIndex = 0;   // the place of the first question among the design's; not stored

    std::uint32_t FPassageSize() const { return std::uint32_t(FPassage.size()); }
    bool HasPassage() const { return !FPassage.isEmpty(); }

    // Appends the item (record, content, passage) to the bytes.
    void Write(QByteArray& out) const;
    // Appends the item to a stream; false when the stream took less.
    bool Write(QIODevice* stream) const;
    // Reads one item from the reader's position: false (the item unchanged) when the record,
    // the content or the passage is not all there. FQACount is counted from the content.
    bool Read(base::ByteReader& in);
    // Drops the passage; then, when the table is open, takes the raw bytes of the named memo
    // field of its current record as the passage.
    void ReadPassageFrom(database::TODFObj* table, const QString& fieldName);
    // Loads the passage into a document control (an empty passage clears it).
    editor::TDocumentLoad SetPassageToDocument(editor::TAbstractFormatEditor* editor) const;
};

using TQADesignItems = std::vector<std::unique_ptr<TQADesignItem>>;

// The file's bytes for the items and header: sets qatIdentifier, qatStructSize, qatCount
// and qaHasPassages (and qaRequestSize from the block). nullopt when the request block or an
// item cannot be stored (a request over kQAMaxRequestSize, more than 65535 items, a content
// or passage over 4 GB).
std::optional<QByteArray> ExamDesignBytes(const TQADesignItems& items, TQADesignHeader& header);
// Reads a design from its bytes into header and appends the items; false (nothing changed)
// when the bytes are no design or do not hold what they declare.
bool ParseExamDesign(QByteArrayView bytes, TQADesignItems& items, TQADesignHeader& header);

// Writes the design to fileName as described above; false when nothing was saved (the old
// file, if any, then stays as it was).
bool WriteExamDesignFile(const TQADesignItems& items, TQADesignHeader& header, const QString& fileName);
// Reads the design at fileName (ParseExamDesign over the whole file).
bool ReadExamDesignFile(TQADesignItems& items, TQADesignHeader& header, const QString& fileName);
// -1 when the file cannot be opened, is shorter than a header or has a wrong identifier or
// header size; otherwise 1 when the header says it has passages, else 0.
int CheckExamDesignHeader(const QString& fileName);

} // namespace lumora::lessons
