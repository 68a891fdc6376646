/*
 * Keeps the learner's texts in a table of exercise numbers and memos, which is active only during
 * a call. Find and Save both get the table from open, look the number up with recordOf and end
 * with close, so a table pointer is good only between those two. Prepare checks or makes the files
 * once and records the outcome in FState. Unusable lasts as long as the object, while Ready falls
 * back to NotPrepared when the table has disappeared.
 */
#include "lessons/speaking/completion_store.h"

#include "lessons/vocabulary/word_lists.h"

#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_structure.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <span>
#include <vector>

namespace lumora::lessons {

using database::TODFFile;

namespace {

// Two bytes, the width of the std::uint16_t numbers that Find and Save take.
constexpr int kIdLength = 2;

// Cuts four characters without checking them, so the path must end in ".odf".
QString memoPathOf(const QString& tablePath)
{
    return tablePath.left(tablePath.size() - QStringLiteral(".odf").size()) + QStringLiteral(".odm");
}

// QFileInfo::exists follows links and is false for one whose target is gone. The second test
// counts such a link as present too, so the name is not taken for free.
bool present(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Both files must exist and both fields must have the right type; further fields do no harm. The
// table is opened read-only and closed on return, before Prepare renames anything.
bool isCompletionTable(const QString& path)
{
    if (!QFileInfo::exists(path) || !QFileInfo::exists(memoPathOf(path)))
        return false;
    const TODFFile t(path, database::kOdfReadOnly);
    return t.odfState == 0 && services::HasFieldOfType(&t, kCompletionIdField, database::ftWord)
           && services::HasFieldOfType(&t, kCompletionContentField, database::ftMemo);
}

bool createTable(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    auto structure = std::make_unique<database::TODFStructure>();
    structure->Add(database::ftWord, kCompletionIdField, kIdLength);
    structure->Add(database::ftMemo, kCompletionContentField, database::kMemoRefSize);
    structure->UpdatePosition();
    TODFFile t(path, std::move(structure));
    return t.odfState == 0 && t.Flush();
}

} // namespace

// Blanks left unfilled may still give spaces and line breaks, so " \r\n" counts as empty, as does
// a text of no characters. A tab counts as content.
bool CompletionTextEmpty(const QString& text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

TCompletionStore::TCompletionStore() = default;

TCompletionStore::~TCompletionStore() = default;

QString TCompletionStore::FilePath() const
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->UserAlias ? dm->UserAlias->GetFullPath(kCompletionsFile) : QString();
}

bool TCompletionStore::Prepare()
{
    if (FState != TState::NotPrepared)
        return FState == TState::Ready;
    const QString path = FilePath();
    // Set before the work, so that each early return leaves the store unusable and later calls
    // neither try again nor repeat the warning.
    FState = TState::Unusable;
    if (path.isEmpty())
        return false;
    if (!isCompletionTable(path)) {
        // One of the two files alone is enough to need setting aside. With neither there, a new
        // table is made without a message.
        if (present(path) || present(memoPathOf(path))) {
            // The learner's texts may be in there: kept under another name, never written over.
            const QString aside = SetTableAside(path);
            if (aside.isEmpty())
                return false;
            services::AppMessageDialog(
                QStringLiteral("File lưu bài làm \"%1\" bị hỏng hoặc không đúng dạng nên không dùng được. File cũ đã "
                               "được đổi tên thành \"%2\" để giữ lại, và một file mới đã được tạo.")
                    .arg(kCompletionsFile, QFileInfo(aside).fileName()),
                services::TMsgDlgType::mtWarning, services::mbOK);
        }
        if (!createTable(path))
            return false;
    }
    odfUser = std::make_unique<database::TODFObj>();
    odfUser->SetFilename(path);
    odfUser->SetOpenMode(database::TODFOpenMode::omReadWrite);
    FState = TState::Ready;
    return true;
}

TODFFile* TCompletionStore::open()
{
    // A table removed while the page is open is made again rather than written nowhere.
    if (FState == TState::Ready && !present(FilePath()))
        FState = TState::NotPrepared;
    if (!Prepare())
        return nullptr;
    // The fields are checked again because the file may have changed since Prepare. A failure here
    // leaves the state Ready, so the next call tries afresh.
    odfUser->SetActive(true);
    TODFFile* t = odfUser->ODF();
    if (!t || t->odfState != 0 || t->ReadOnly()
        || !services::HasFieldOfType(t, kCompletionIdField, database::ftWord)
        || !services::HasFieldOfType(t, kCompletionContentField, database::ftMemo)) {
        odfUser->SetActive(false);
        return nullptr;
    }
    return t;
}

void TCompletionStore::close()
{
    if (odfUser)
        odfUser->SetActive(false);
}

// Gives the first live record with this number, or 0, and leaves the table standing on it. Deleted
// records are skipped, among them those Save marks when their text could not be written.
std::uint32_t TCompletionStore::recordOf(TODFFile* t, std::uint16_t recno) const
{
    const std::uint32_t count = t->Reccount();
    for (std::uint32_t i = 1; i <= count; ++i) {
        t->Go(i);
        if (!t->Deleted() && t->fw(kCompletionIdField) == recno)
            return i;
    }
    return 0;
}

QString TCompletionStore::Find(std::uint16_t recno)
{
    TODFFile* t = open();
    if (!t)
        return {};
    const std::uint32_t rec = recordOf(t, recno);
    // Any text kind reads (a compressed one too); what does not read shows as empty and is
    // left where it is: only the learner emptying the exercise frees it.
    const QString text = rec ? database::ReadMemoText(odfUser.get(), rec, kCompletionContentField) : QString();
    close();
    return CompletionTextEmpty(text) ? QString() : text;
}

TCompletionStore::TSaveResult TCompletionStore::Save(std::uint16_t recno, const QString& text)
{
    TODFFile* t = open();
    if (!t)
        return TSaveResult::NotOpened;
    const std::uint32_t rec = recordOf(t, recno);
    const QString stored = rec ? database::ReadMemoText(odfUser.get(), rec, kCompletionContentField) : QString();
    const QString saved = CompletionTextEmpty(stored) ? QString() : stored;
    const bool empty = CompletionTextEmpty(text);
    bool written = true;
    // An unreadable memo gives an empty stored text, so empty blanks leave it alone. A stored "
    // \r\n" is not empty in itself, so saving empty blanks goes on to the last branch and clears
    // it. Without a record, an empty text always stops here, so no record is added for one.
    if (text == saved || (empty && stored.isEmpty())) {
        // Nothing to store; a memo that did not read is left as it is.
    } else if (!rec) {
        // A new record reaches the file whole, with its text, or not at all.
        written = t->AppendBlank();
        if (written) {
            t->setFw(kCompletionIdField, recno);
            written = t->SaveToMemo(kCompletionContentField, database::Utf16TextBytes(text), database::mkUnicode) == 0;
            if (!written)
                t->SetDeleted(true);
            // Flush stands first so that it runs even when the memo failed; the other way round,
            // && would skip it and the deletion mark would not be flushed.
            written = t->Flush() && written;
        }
    } else {
        // A record already in the file is replaced with the file, never written in place, so
        // that a crash leaves the old reference or the new one whole.
        std::optional<database::TMemoField> memo = database::TMemoField{};
        // An emptied exercise keeps the default reference, which points to no text. Otherwise the
        // new memo is written before any record refers to it, and a failure leaves the old
        // reference in place.
        if (!empty)
            memo = WriteLooseMemo(t->MemoFileName(), database::Utf16TextBytes(text), database::mkUnicode);
        written = memo && t->Flush();
        if (written) {
            t->Go(rec);
            const std::span<std::uint8_t> current = t->GetRowBuffer();
            // A copy, so that the table's own row buffer stays unchanged. Only the memo reference
            // is set in it, and the number keeps its bytes.
            std::vector<std::uint8_t> record(current.begin(), current.end());
            database::TStructItem ref(t->GetStructOfName(kCompletionContentField)->Field());
            ref.SetBuffer(record.data(), int(record.size()));
            ref.setFm(*memo);
            // The table is replaced through odfUser, so t is not used after this.
            written = ReplaceTableRecord(odfUser.get(), rec, record);
        }
    }
    close();
    return written ? TSaveResult::Saved : TSaveResult::NotWritten;
}

} // namespace lumora::lessons
