#pragma once
// The library work of the Q&A library page (task 9): the name a new entry is given, deleting
// an entry without losing the request of any other, storing a request when an entry is
// saved, and turning a pasted text of many questions into entries.
//
// Requests are shared: an entry whose "ReqIdx" is k > 0 shows the request stored in record
// k. Every operation here keeps each entry showing the request it showed before: a deleted
// entry's request is copied to the entries that used it, and the numbers that point past it
// follow the records as they move down. A request the learner edited is stored, never
// dropped for a shared one, and an imported entry always has a request to show.
//
// Main thread only (tables). Nothing throws.

#include "lessons/exams/qa_formats.h"
#include "lessons/exams/qa_import.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::database {
class TODFObj;
}

namespace lumora::lessons {

// Messages of the page, as the learner sees them.
inline const QString kQALibNoName = QStringLiteral("Bạn cần nhập tên để tiện tham khảo!");
inline const QString kQALibNoRequest = QStringLiteral("Xin vui lòng nhập lời yêu cầu!");
inline const QString kQALibEmptyQuestion = QStringLiteral("Bạn không thể để câu hỏi trống!");
inline const QString kQALibEmptyAnswer = QStringLiteral("Bạn không thể để đáp án trống!");
inline const QString kQALibNoCorrect = QStringLiteral("Hãy xác định đáp án nào là đáp án đúng!");
inline const QString kQALibNotOpened = QStringLiteral("Không mở được file cơ sở dữ liệu!");
inline const QString kQALibInvalidFile = QStringLiteral("File không hợp lệ. Vui lòng chọn file khác!");
inline const QString kQALibReadOnly = QStringLiteral("Bạn không có quyền sửa đổi file này!");
inline const QString kQALibAskSave =
    QStringLiteral("Bạn đã nhập nội dung cho câu trắc nghiệm. Bạn có muốn lưu không?");
inline const QString kQALibAskDelete = QStringLiteral("Bạn thật sự muốn xóa bài tập đang chọn?");
// The name from which a new library's first entry is numbered.
inline const QString kQAFirstLastName = QStringLiteral("00000000");

// The name after lastName: the run of decimal digits at its end (never its first character)
// plus one, written with at least as many digits. Empty when there is no such run, so the
// entry check asks the learner for a name instead of inventing one.
QString QANextName(const QString& lastName);

// What the checks of an entry say: empty when the entry may be saved.
struct TQAEntryDraft {
    QString Name;
    bool HasRequest = false;              // a request is shared or the request editor holds text
    std::vector<TQAQuestion> Questions;   // the question editors' contents, in order
};
QString CheckQAEntry(const TQAEntryDraft& draft);

// How an entry's request is stored on saving. The page reuses currentRequest when the switch
// is on; an entry never points at itself, and a request edited on screen is stored as the
// entry's own instead of being dropped for the shared one.
struct TQARequestChoice {
    std::int32_t ReqIdx = 0;    // written to "ReqIdx"
    bool StoreOwn = true;       // the request editor's document goes to "Request"
    bool operator==(const TQARequestChoice&) const = default;
};
TQARequestChoice QASaveRequest(std::uint32_t currentIndex, std::uint32_t currentRequest, bool reuse,
                               bool requestEdited);

// Deletes record recNo of an open, writable library and compacts the table. Entries that
// showed the deleted entry's request keep it (the first of them stores a copy, the others
// point at that one) and every "ReqIdx" past recNo follows its record down. False, the
// library as it was apart from those copies, when the table is not writable, recNo is no
// record or the compaction failed.
bool DeleteQALibraryEntry(database::TODFObj* table, std::uint32_t recNo);

// Appends one entry per question of the import text, each named after lastName (which
// follows the names given). They share the request of record currentRequest, or, when that
// is 0, the request document given, stored with the first entry. The number of entries
// appended; 0 with fault set when the text has a faulty question or no request is at hand
// (kQALibNoRequest), nothing appended then.
std::size_t ImportQALibraryText(database::TODFObj* table, QStringView text, std::uint32_t currentRequest,
                                const QByteArray& request, QString& lastName, TImportFault* fault = nullptr);

} // namespace lumora::lessons
