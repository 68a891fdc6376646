/*
 * Keeps the learner's words in tables with a memo file beside them: it finds, checks and creates
 * the files, and appends, changes, deletes and reads rows. A name is validated, matched to an
 * existing file and checked for its fields before the table is opened and handed to the row
 * functions. Appending and deleting work through the open table and flush it. Modifying writes a
 * memo first and then swaps the whole table file, which also replaces the table object. Reading a
 * plain table takes the raw bytes of the file, so a change must be flushed before it shows there.
 */
#include "lessons/vocabulary/word_lists.h"

#include "lessons/common/module_config.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "database/odf_file.h"
#include "database/odf_memo.h"
#include "database/odf_stream.h"
#include "database/odf_structure.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>

namespace lumora::lessons {

using database::TODFFile;
using database::TODFObj;
using database::TOdfFileStream;

namespace {

const QString kListSuffix = QStringLiteral(".odf");
const QString kMemoSuffix = QStringLiteral(".odm");
// Tables the modules keep in the User folder beside the word lists.
const QStringList kReservedNames = {QStringLiteral("Completions")};
constexpr int kMaxNameLength = 100;
// Goes between a cut word's whole text and the meaning it was given.
const QString kWholeWordSeparator = QStringLiteral(" — ");

// An empty result stands for a missing data module or alias; callers test for it before they touch
// the disk.
QString userFolder()
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->UserAlias ? dm->UserAlias->Folder() : QString();
}

// Swaps the last four characters without looking at them, so the path must end in the list suffix:
// "user.odf" has 8 characters, the first 4 are kept, and the result is "user.odm".
QString memoPathOf(const QString& tablePath)
{
    return tablePath.left(tablePath.size() - kListSuffix.size()) + kMemoSuffix;
}

// The file names of the folder ending in ".odf" (exactly so: a list is opened by its name
// and that suffix), in the order the folder listing gives them.
QStringList listFiles(const QString& folder)
{
    // QDir takes an empty path as the program's current directory, so without this test unrelated
    // files there would be listed.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList({QStringLiteral("*") + kListSuffix}, QDir::Files | QDir::CaseSensitive,
                                  QDir::Unsorted);
}

QString utf16Text(const QByteArray& bytes)
{
    // The length passed is in UTF-16 units, not bytes. An odd last byte is dropped: 7 bytes give 3
    // units.
    return database::ReadUtf16Text(bytes.constData(), bytes.size() / 2);
}

// The bytes of a file, read at once; false when it cannot be read.
bool readWhole(const QString& path, QByteArray& bytes)
{
    TOdfFileStream f;
    if (!f.open(path, TOdfFileStream::Mode::ReadOnly, TOdfFileStream::Lock::Shared))
        return false;
    const qint64 size = f.size();
    if (size < 0)
        return false;
    bytes.resize(size);
    const qint64 got = f.readAt(0, bytes.data(), size);
    // A short read keeps what arrived and still counts as success: 600 of 1000 bytes leave 600 in
    // the array. A negative count, the error case, leaves it empty and the function returns false.
    bytes.resize(std::max<qint64>(got, 0));
    return got >= 0;
}

// The table's field of that name when it has that type.
database::TStructItem* typedField(const TODFFile* t, const QString& name, std::uint8_t type)
{
    database::TStructItem* f = t->GetStructOfName(name);
    return f && f->FieldType() == type ? f : nullptr;
}

// The open, writable list behind a component: null otherwise.
TODFFile* writableList(TODFObj* table)
{
    // The row functions that write start here, so a component that is null, closed, in an error
    // state, read-only or archived is turned away in one place.
    if (!table || !table->Active())
        return nullptr;
    TODFFile* t = table->ODF();
    if (!t || t->odfState != 0 || t->ReadOnly() || t->Archived())
        return nullptr;
    // Callers use these two fields without a null check, relying on this test. The date field is
    // not required here; AppendVocabulary checks for it separately.
    if (!typedField(t, kVocWordField, database::ftString) || !typedField(t, kVocMeaningField, database::ftMemo))
        return nullptr;
    return t;
}

bool holdsRow(const TODFFile* t, std::int32_t row)
{
    // Row numbers start at 1 and the last one is included: with 5 records, 1 and 5 pass while 0
    // and 6 fail. Rows marked deleted are still counted, so this does not tell whether a row is
    // live.
    return row >= 1 && std::uint32_t(row) <= t->Reccount();
}

database::TODFDate storedDay(const QDate& day)
{
    const QDate d = day.isValid() ? day : QDate::currentDate();
    return {std::uint16_t(d.year()), std::uint8_t(d.month()), std::uint8_t(d.day())};
}

} // namespace

// Patches one record in a copy of the file's bytes and lets that copy take the file's place, so
// the original is not written to. The table must be open, since its object is used unchecked. Any
// TODFFile pointer, field pointer or row buffer the caller took from the component is invalid once
// it has been reopened.
bool ReplaceTableRecord(TODFObj* table, std::uint32_t recNo, const std::vector<std::uint8_t>& record)
{
    TODFFile* t = table->ODF();
    const QString path = t->FileName();
    QByteArray bytes = t->GetWholeFile();
    const qint64 at = t->RecordOffset(recNo);
    // The record has to lie wholly inside the bytes just read, otherwise the memcpy below would
    // write past the end of the array.
    if (at < 0 || at + qint64(record.size()) > bytes.size())
        return false;
    std::memcpy(bytes.data() + at, record.data(), record.size());
    TOdfFileStream copy;
    if (!copy.openUniqueBeside(path))
        return false;
    if (!copy.writeAt(0, bytes.constData(), bytes.size()) || !copy.commitOver(path)) {
        copy.discard();
        return false;
    }
    // The second handle is opened before the copy's own handle is closed, and it lives until the
    // function returns, so it spans the closing and reopening of the component.
    TOdfFileStream keep;
    keep.open(path, TOdfFileStream::Mode::ReadOnly, TOdfFileStream::Lock::Shared);
    copy.close();
    table->SetActive(false);
    table->SetActive(true);
    return table->Active();
}

std::optional<database::TMemoField> WriteLooseMemo(const QString& memoFile, QByteArrayView data, std::uint8_t kind)
{
    TOdfFileStream memo;
    if (!memo.open(memoFile, TOdfFileStream::Mode::ReadWrite))
        return std::nullopt;
    std::uint32_t footprint = 0;
    const std::uint32_t pos = database::WriteMemo(memo, data, footprint);
    // Position 0 means that no memo was written. The sync comes before the reference is returned,
    // so that a table record is not made to point at memo data that has yet to reach the disk.
    if (pos == 0 || !memo.sync())
        return std::nullopt;
    return database::TMemoField{kind, 0, pos, footprint};
}

QString VocabularyFilePath(const QString& fileName)
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->UserAlias ? dm->UserAlias->GetFullPath(fileName) : QString();
}

TVocUserMemory& VocUserMemory()
{
    static TVocUserMemory memory;
    return memory;
}

QString GetVocabularyFilename()
{
    const QString name = ReadModuleString(QString::fromLatin1(kKeyVocabularyFilename), kDefaultVocabulary);
    // The configured value passes the same check as a typed name, because it becomes part of a
    // file path. A value such as "../x" contains a slash and gives "user" instead.
    return VocabularyNameProblem(name).isEmpty() ? name : kDefaultVocabulary;
}

// The first rule broken decides the message. The length is taken from the text as typed, blanks
// included: 100 characters pass and 101 do not. Reserved names are compared ignoring a-z case, so
// "completions" is refused like "Completions".
QString VocabularyNameProblem(const QString& AName)
{
    if (AName.trimmed().isEmpty())
        return QStringLiteral("Tên file không được để trống.");
    if (AName.size() > kMaxNameLength)
        return QStringLiteral("Tên file không được dài quá %1 ký tự.").arg(kMaxNameLength);
    for (const QChar c : AName) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return QStringLiteral("Tên file không được chứa các ký tự / \\ : hay ký tự điều khiển.");
    }
    if (AName.startsWith(u'.'))
        return QStringLiteral("Tên file không được bắt đầu bằng dấu chấm.");
    for (const QString& reserved : kReservedNames) {
        if (base::SameTextAZ(AName, reserved))
            return QStringLiteral("Tên \"%1\" là tên một file khác của chương trình, vui lòng chọn tên khác.").arg(AName);
    }
    return {};
}

QString FindVocabularyName(const QString& AName)
{
    const QString folder = userFolder();
    // The name as typed is tried first, so on a disk that tells case apart "User" wins over "user"
    // when both exist. The folder is searched only after that.
    if (folder.isEmpty() || QFileInfo::exists(VocabularyFilePath(AName + kListSuffix)))
        return AName;
    for (const QString& file : listFiles(folder)) {
        const QString name = file.left(file.size() - kListSuffix.size());
        if (base::SameTextAZ(name, AName))
            return name;
    }
    return AName;
}

QStringList ListVocabularyFiles()
{
    const QString folder = userFolder();
    QStringList names;
    for (const QString& file : listFiles(folder)) {
        // Other tables may share the folder, so each candidate is opened and checked. The cost of
        // a call therefore grows with the number of files there.
        if (CheckVocabularyFile(QDir(folder).filePath(file)))
            names.append(file.left(file.size() - kListSuffix.size()));
    }
    return names;
}

bool CheckVocabularyFile(const QString& APath)
{
    if (APath.isEmpty())
        return false;
    const TODFFile t(APath, database::kOdfReadOnly);
    // These tests must stay ahead of the code below, which dereferences the result of
    // GetStructOfName for the three fields without a null check.
    if (t.odfState != 0 || !services::HasFieldOfType(&t, kVocDateField, database::ftDate)
        || !services::HasFieldOfType(&t, kVocWordField, database::ftString)
        || !services::HasFieldOfType(&t, kVocMeaningField, database::ftMemo))
        return false;
    // The three fields lie inside the record and apart (a damaged descriptor could lay the
    // meaning's reference over the word, and every save would then spoil the word).
    struct Span {
        std::uint32_t from, to;
    };
    // A span includes its start and excludes its end: a date at position 1 with width 4 covers 1
    // to 5.
    const auto span = [&](const QString& name, std::uint32_t width) {
        const std::uint32_t at = t.GetStructOfName(name)->Field().ofPosition;
        return Span{at, at + width};
    };
    // A word field of length 0 is treated as one byte wide, so it still takes part in the overlap
    // test.
    const std::uint32_t wordLength = std::max<std::uint32_t>(1, t.GetStructOfName(kVocWordField)->FieldLength());
    const Span spans[] = {span(kVocDateField, 4), span(kVocWordField, wordLength),
                          span(kVocMeaningField, database::kMemoRefSize)};
    for (std::size_t i = 0; i < 3; ++i) {
        // Byte 0 of a record holds the deleted mark, so no field may start before byte 1.
        if (spans[i].from < 1 || spans[i].to > t.Header().hdfRecSize)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            // Spans that merely touch are accepted. With the date at 1 to 5, a word starting at 5
            // passes, while one starting at 4 overlaps it and the file is refused.
            if (spans[i].from < spans[j].to && spans[j].from < spans[i].to)
                return false;
        }
    }
    return true;
}

bool CreateVocabularyFile(const QString& AFileName)
{
    const QString folder = userFolder();
    const QString path = VocabularyFilePath(AFileName);
    if (folder.isEmpty() || path.isEmpty() || !AFileName.endsWith(kListSuffix))
        return false;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    auto structure = std::make_unique<database::TODFStructure>();
    structure->Add(database::ftDate, kVocDateField, 4);
    structure->Add(database::ftString, kVocWordField, kVocWordLength);
    structure->Add(database::ftMemo, kVocMeaningField, 10);
    structure->UpdatePosition();
    // The inner block destroys the table object before the function returns, so the caller does
    // not open the new file while this object still exists.
    bool made = false;
    {
        TODFFile t(path, std::move(structure));
        made = t.odfState == 0 && t.Flush();
    }
    return made;
}

QString PrepareVocFile(const QString& AName)
{
    const QString asked = AName.isEmpty() ? kDefaultVocabulary : AName;
    if (!VocabularyNameProblem(asked).isEmpty() || userFolder().isEmpty())
        return {};
    const QString name = FindVocabularyName(asked);
    const QString path = VocabularyFilePath(name + kListSuffix);
    if (CheckVocabularyFile(path))
        return path;
    const QString memo = memoPathOf(path);
    // A memo file left without its table also counts as something to keep, as a new list would
    // otherwise use that same memo name. The link test is needed because exists() follows a link
    // and reports false when its target is missing.
    if (QFileInfo::exists(path) || QFileInfo::exists(memo) || QFileInfo(path).isSymLink()) {
        const QString aside = SetTableAside(path);
        if (aside.isEmpty())
            return path; // held by someone or not movable: left as it is, opening it fails
        services::AppMessageDialog(
            QStringLiteral("File của danh sách từ \"%1\" bị hỏng nên không dùng được. File cũ đã được đổi tên thành "
                           "\"%2\" để giữ lại, và một danh sách mới đã được tạo.")
                .arg(name, QFileInfo(aside).fileName()),
            services::TMsgDlgType::mtWarning, services::mbOK);
    }
    // The result is not examined here: if the list could not be made, the caller learns it when
    // opening the returned path, as PrepareAddVocabulary does.
    CreateVocabularyFile(name + kListSuffix);
    return path;
}

std::unique_ptr<TODFObj> PrepareAddVocabulary()
{
    auto table = std::make_unique<TODFObj>();
    services::TLMDataObj* dm = services::LMDataObj();
    const QString path = dm ? PrepareVocFile(GetVocabularyFilename()) : QString();
    if (!path.isEmpty()) {
        table->SetAlias(dm->UserAlias);
        table->SetFilename(QFileInfo(path).fileName());
        table->SetOpenMode(database::TODFOpenMode::omReadWrite);
        table->SetActive(true);
    }
    // Every failure ends in this one test. Without a data module or a usable name the table was
    // simply not opened, so it is refused here like one that failed to open, and the same message
    // follows.
    if (writableList(table.get())) {
        VocUserMemory() = TVocUserMemory{};
        return table;
    }
    services::AppMessageDialog(kCannotOpenDatabase, services::TMsgDlgType::mtError, services::mbOK);
    return nullptr;
}

TVocText FitVocabularyText(const QString& word, const QString& meaning, int fieldLength)
{
    // Text after a null character is dropped first, both from the word and from the copy that may
    // go into the meaning.
    QString whole = word;
    const qsizetype nul = whole.indexOf(QChar(0));
    if (nul >= 0)
        whole.truncate(nul);
    // Encoding and decoding again gives the text as the 8-bit field will return it, so the length
    // is measured on the stored form.
    const QString stored = base::DecodeAnsi(base::EncodeAnsi(whole));
    const int length = std::max(fieldLength, 1);
    if (stored.size() <= length)
        return {stored, meaning};
    // One character more than the field holds is searched, so a word that ends exactly at the
    // limit is kept whole. With length 10, "take care of it" gives "take care o", the blank is at
    // 9 and "take care" is stored. With length 9 the blank at 9 is still found and the result is
    // the same.
    const qsizetype blank = stored.left(length + 1).lastIndexOf(u' ');
    QString cut = blank > 0 ? stored.left(blank).trimmed() : QString();
    if (cut.isEmpty())
        cut = stored.left(length);
    // The meaning receives the text from before the 8-bit conversion, so characters the word field
    // cannot hold survive here. "take care of it" with the meaning "m" becomes "take care of it —
    // m".
    return {cut, meaning.isEmpty() ? whole : whole + kWholeWordSeparator + meaning};
}

std::int32_t AppendVocabulary(TODFObj* table, const QDate& day, const QString& word, const QString& meaning)
{
    TODFFile* t = writableList(table);
    if (!t)
        return 0;
    // The length comes from the open list, not from the constant for new lists, as a valid list
    // may have a word field of another width.
    const TVocText text = FitVocabularyText(word.trimmed(), meaning, t->GetStructOfName(kVocWordField)->FieldLength());
    if (!t->AppendBlank())
        return 0;
    if (typedField(t, kVocDateField, database::ftDate))
        t->setFd(kVocDateField, storedDay(day));
    t->SetStringValue(kVocWordField, text.Word);
    // The meaning goes on the record before anything writes it, so the row reaches the
    // file whole, with its meaning, or not at all.
    if (!text.Meaning.isEmpty()
        && t->SaveToMemo(kVocMeaningField, database::Utf16TextBytes(text.Meaning), database::mkUnicode) != 0) {
        // The blank row already exists when the memo fails, so it is marked deleted and readers
        // pass over it. The caller gets 0, the same as when nothing was appended.
        t->SetDeleted(true);
        t->Flush();
        return 0;
    }
    if (!t->Flush())
        return 0;
    // The new record is the last one, so the record count is also its row number.
    return std::int32_t(t->Reccount());
}

bool ModifyVocabulary(TODFObj* table, std::int32_t row, const QString& word, const QString& meaning)
{
    TODFFile* t = writableList(table);
    // ReplaceTableRecord builds the new file from the whole old one, so anything still pending in
    // the table is flushed before that.
    if (!t || !holdsRow(t, row) || !t->Flush())
        return false;
    t->Go(std::uint32_t(row));
    const database::TStructItem* wordField = t->GetStructOfName(kVocWordField);
    const database::TStructItem* meaningField = t->GetStructOfName(kVocMeaningField);
    const TVocText text = FitVocabularyText(word.trimmed(), meaning, wordField->FieldLength());
    const database::TMemoField oldMemo = t->fm(kVocMeaningField);
    const std::optional<QByteArray> oldBytes = t->ReadFromMemo(kVocMeaningField);
    // An old memo that cannot be read is treated as an empty meaning in the comparison below.
    const QString oldMeaning = oldBytes ? utf16Text(*oldBytes) : QString();

    const std::span<std::uint8_t> current = t->GetRowBuffer();
    // The edits go into this copy, so the open table's row buffer stays as it was if a later step
    // fails, and it can serve for the comparison at the end.
    std::vector<std::uint8_t> record(current.begin(), current.end());
    database::TStructItem newWord(wordField->Field());
    newWord.SetBuffer(record.data(), int(record.size()));
    newWord.SetStringValue(text.Word);

    // A new meaning goes into the memo file first, where nothing refers to it yet. A replaced
    // meaning's memo is left where it is, unreferenced, and never freed: the memo file's search
    // for free space reads block after block from its start, so once a list had freed space
    // every later save would read its whole memo file. Leaving a few dozen bytes per edit keeps
    // every write of a list at the end of the file.
    database::TMemoField newMemo = oldMemo;
    // An unchanged meaning keeps its old reference and writes no memo. For a word too long for the
    // field, the meaning begins with the whole word, so changing such a word gives it a new memo
    // as well.
    if (text.Meaning != oldMeaning) {
        // An emptied meaning stores this blank reference, and no memo is written for it.
        newMemo = {};
        if (!text.Meaning.isEmpty()) {
            const std::optional<database::TMemoField> memo =
                WriteLooseMemo(t->MemoFileName(), database::Utf16TextBytes(text.Meaning), database::mkUnicode);
            if (!memo)
                return false;
            newMemo = *memo;
        }
        database::TStructItem memoRef(meaningField->Field());
        memoRef.SetBuffer(record.data(), int(record.size()));
        memoRef.setFm(newMemo);
    }
    // Identical bytes mean there is nothing to save: this is a success without rewriting the file
    // or reopening the component, so the table object stays the same in this case.
    if (std::equal(record.begin(), record.end(), current.begin()))
        return true;
    if (!ReplaceTableRecord(table, t->CurrentRecordNumber(), record))
        return false;
    // t is gone: the component reopened its table on the new file.
    if (table->Active())
        table->ODF()->Go(std::uint32_t(row));
    return true;
}

bool DeleteVocabulary(TODFObj* table, std::int32_t row)
{
    TODFFile* t = writableList(table);
    if (!t || !holdsRow(t, row))
        return false;
    // The mark is set on the current record, so the table must be moved to the row first.
    t->Go(std::uint32_t(row));
    t->SetDeleted(true);
    return t->Flush();
}

std::vector<TVocEntry> ReadVocabulary(TODFObj* table, const std::function<bool(const database::TODFDate&)>& wanted,
                                      bool withMeanings)
{
    std::vector<TVocEntry> rows;
    // A table that cannot be read gives the same empty result as a list without words; callers
    // cannot tell the two apart from it.
    if (!table || !table->Active() || !table->ODF() || table->ODF()->odfState != 0)
        return rows;
    TODFFile* t = table->ODF();
    const database::TStructItem* dateField = typedField(t, kVocDateField, database::ftDate);
    const database::TStructItem* wordField = t->GetStructOfName(kVocWordField);
    const database::TStructItem* meaningField = withMeanings ? typedField(t, kVocMeaningField, database::ftMemo) : nullptr;
    const std::uint32_t count = t->Reccount();
    if (t->Archived()) {
        // An archive's records and memos are reached through the table alone.
        for (std::uint32_t n = 1; n <= count; ++n) {
            t->Go(n);
            TVocEntry e;
            e.Row = std::int32_t(n);
            e.Date = dateField ? t->fd(kVocDateField) : database::TODFDate{};
            // If the table did not land on record n, the values read would belong to another
            // record, so n is skipped.
            if (t->RecNo() != n || (wanted && !wanted(e.Date)))
                continue;
            e.Word = t->StringValue(kVocWordField);
            if (meaningField)
                e.Meaning = utf16Text(t->ReadFromMemo(kVocMeaningField).value_or(QByteArray()));
            rows.push_back(std::move(e));
        }
        return rows;
    }
    // The records as the file holds them, in one read, each field read where it lies; the
    // memos through one open of the memo file. (Every change made here is flushed at once,
    // so the file is what the table shows.)
    QByteArray bytes = t->GetWholeFile();
    const int recordSize = t->Header().hdfRecSize;
    // The field readers are made once and pointed at each record in the loop. One left empty means
    // the table lacks that field, and its value in the entry keeps its default.
    std::optional<database::TStructItem> date, word, meaningRef;
    if (dateField)
        date.emplace(dateField->Field());
    if (wordField)
        word.emplace(wordField->Field());
    if (meaningField)
        meaningRef.emplace(meaningField->Field());
    database::TOdfMemoryStream memo;
    // The memo file is loaded only when meanings are wanted. If it cannot be read, the rows are
    // still returned, with empty meanings.
    const bool memoOpen = meaningField && readWhole(t->MemoFileName(), memo.bytes());
    // The reservation is capped by what the file can hold, as the count comes from the table and
    // may be damaged. A count of 4 billion in a 4,400-byte file with 44-byte records reserves room
    // for 100.
    if (recordSize > 0)
        rows.reserve(std::min<std::size_t>(count, std::size_t(bytes.size() / recordSize)));
    for (std::uint32_t n = 1; n <= count; ++n) {
        const qint64 at = t->RecordOffset(n);
        // A record reaching past the end of the bytes ends the loop, and the rows read so far are
        // returned.
        if (recordSize <= 0 || at < 0 || at + recordSize > bytes.size())
            break;
        auto* record = reinterpret_cast<std::uint8_t*>(bytes.data() + at);
        if (record[0] != 0)
            continue; // marked deleted
        TVocEntry e;
        e.Row = std::int32_t(n);
        if (date) {
            date->SetBuffer(record, recordSize);
            e.Date = date->fd();
        }
        // The date decides before the word and the memo are decoded, so a rejected row costs
        // little. In a table without a date field the filter is given a default date.
        if (wanted && !wanted(e.Date))
            continue;
        if (word) {
            word->SetBuffer(record, recordSize);
            e.Word = word->GetStringValue();
        }
        if (memoOpen) {
            meaningRef->SetBuffer(record, recordSize);
            const database::TMemoField m = meaningRef->fm();
            if (m.holdsMemo())
                e.Meaning = utf16Text(database::ReadMemo(memo, m.mfPosition, m.mfSize).value_or(QByteArray()));
        }
        rows.push_back(std::move(e));
    }
    return rows;
}

} // namespace lumora::lessons
