/*
 * Converts exam questions between three forms: a content text whose fields each end in a
 * backslash, records of a library table with memos, and the bytes of an exam design file. One
 * scanner walks the content text for both parsing and counting, so a count taken here agrees with
 * the questions a parse returns. Table access passes a gate that checks the table's state and
 * fields, and writers pass a second one that also demands a writable table and a successful flush.
 * Design files are built and parsed wholly in memory, with thin file functions around that.
 * Reading or writing an entry moves the table's current record.
 */
#include "lessons/exams/qa_formats.h"

#include "lessons/common/file_aside.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/core/save_file.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_memo.h"
#include "database/odf_stream.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "editor/memo_tool.h"
#include "services/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace lumora::lessons {

using database::TODFFile;
using database::TODFObj;

namespace {

constexpr char16_t kFieldEnd = u'\\';
constexpr char16_t kFieldEndStandIn = u'/';
const QString kLineBreak = QStringLiteral("\r\n");
constexpr int kMemoRefLength = 10;

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Blanks at the ends stay; only CR and LF go. MakeQAContent puts a line break between questions,
// and that break lands at the front of the next question's field, so the parser relies on this to
// remove it.
QStringView trimLineBreaks(QStringView s)
{
    while (!s.isEmpty() && isLineBreak(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isLineBreak(s.back()))
        s.chop(1);
    return s;
}

// A number field as the reader takes it: a decimal integer, else 0 (blanks around it are
// allowed, as a person typing a file by hand would leave them).
int numberField(QStringView s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok, 10);
    // A number too large for an int also gives 0, while a negative one comes through as it is: " 2
    // " gives 2, "2a" gives 0, "-1" gives -1.
    return ok ? n : 0;
}

// The answers field's lines (CR LF, CR or LF end a line), its line breaks at both ends
// trimmed first.
QStringList answerLines(QStringView field)
{
    QStringList lines;
    const QStringView s = trimLineBreaks(field);
    // An empty field means no answers, not one empty answer, which the final append would
    // otherwise produce.
    if (s.isEmpty())
        return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!isLineBreak(s[i]))
            continue;
        lines.append(s.sliced(start, i - start).toString());
        // Steps over the LF of a CR LF pair so that it ends one line, not two. In "A", CR, LF, "B"
        // the CR is at 1, i moves to 2 and the next line starts at 3. Two breaks in a row inside
        // the field do give an empty answer, which keeps the numbers of the answers after it.
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(s.sliced(start).toString());
    return lines;
}

// Calls take(question, number, answers) for every question of the text; the answers field
// is empty for a question whose text ends after its number field.
template <typename Take>
void scanContent(QStringView text, Take&& take)
{
    // Views into the caller's text, so take must copy whatever it wants to keep beyond the life of
    // that text.
    QStringView fields[2];
    int field = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != kFieldEnd)
            continue;
        const QStringView f = text.sliced(start, i - start);
        start = i + 1;
        // The first two fields are only remembered; the third end completes the question. For
        // "Q\1\A\" the ends at 1 and 3 fill the two slots and the one at 5 calls take with "Q",
        // "1" and "A".
        if (field < 2) {
            fields[field++] = f;
            continue;
        }
        take(fields[0], fields[1], f);
        field = 0;
    }
    // Two finished fields are enough for a last question, fewer are not: "Q\1\" gives one
    // question, "Q\" gives none. A line break after the last question therefore adds nothing.
    if (field == 2)
        take(fields[0], fields[1], QStringView());
}

// Empty when there is no data module or no data alias; QALibraryFolder passes that on as an empty
// folder.
QString userDataBase()
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->DataAlias ? dm->DataAlias->Path() : QString();
}

// The common gate of the table functions: null unless the table is active, its file is free of an
// error state and it has the library's fields. The pointer still belongs to the table, so callers
// must not delete it.
TODFFile* openLibrary(TODFObj* table)
{
    if (!table || !table->Active())
        return nullptr;
    TODFFile* t = table->ODF();
    return t && t->odfState == 0 && IsQALibraryTable(t) ? t : nullptr;
}

// Records count from 1, which leaves 0 free to mean "none" in results and "append" in
// WriteQALibraryEntry.
bool holdsRecord(const TODFFile* t, std::uint32_t recNo)
{
    return recNo >= 1 && recNo <= t->Reccount();
}

// Stores a raw block as the memo (kind 10, a compressed document), an empty block as an
// empty memo.
bool storeBlock(TODFFile* t, const QString& field, const QByteArray& block)
{
    // With no memo stored (position 0) there is nothing to delete and that counts as success;
    // otherwise the old memo has to go, or the record would keep showing it.
    if (block.isEmpty())
        return t->fm(field).mfPosition == 0 || t->DeleteMemo(field);
    // SaveToMemo reports success as 0, hence the comparison.
    return t->SaveToMemo(field, block, editor::kMemoDocument) == 0;
}

// The counterpart of storeBlock for text: the same handling of empty input, but the memo is UTF-16
// and marked with the Unicode kind.
bool storeText(TODFFile* t, const QString& field, const QString& text)
{
    if (text.isEmpty())
        return t->fm(field).mfPosition == 0 || t->DeleteMemo(field);
    return t->SaveToMemo(field, database::Utf16TextBytes(text), database::mkUnicode) == 0;
}

// Caps the count at what a 16-bit field holds: 70000 questions give 65535, where a plain cast
// would wrap to 4464.
std::uint16_t countOf(QStringView content)
{
    return std::uint16_t(std::min<int>(CountQAContent(content), std::numeric_limits<std::uint16_t>::max()));
}

bool readWholeFile(const QString& fileName, QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    // readAll has no failure result of its own and may return only part of the file, so the error
    // state decides.
    return f.error() == QFileDevice::NoError;
}

// Written field by field, so padding in the struct never reaches the file. The order and widths
// must stay in step with readHeader, and the total with kQADesignHeaderSize. The request block
// itself is not part of this; ExamDesignBytes adds it afterwards.
void writeHeader(base::ByteWriter& w, const TQADesignHeader& h)
{
    w.u32(h.qatIdentifier);
    w.u16(h.qatStructSize);
    for (char16_t unit : h.qatTitle)
        w.u16(unit);
    w.u16(h.qatTime);
    w.u16(h.qatCount);
    w.u8(h.qaHasPassages);
    w.u16(h.qaRequestSize);
    w.zeros(8);
}

bool readHeader(base::ByteReader& r, TQADesignHeader& h)
{
    r.u32(h.qatIdentifier);
    r.u16(h.qatStructSize);
    for (char16_t& unit : h.qatTitle) {
        std::uint16_t u = 0;
        r.u16(u);
        unit = char16_t(u);
    }
    r.u16(h.qatTime);
    r.u16(h.qatCount);
    r.u8(h.qaHasPassages);
    r.u16(h.qaRequestSize);
    r.skip(8);
    // The single reads go unchecked because this one test covers them; a header cut short fails
    // here.
    return r.ok();
}

// Both the identifier and the stored header size must match, so a header of another size is
// refused even with the right identifier.
bool identified(const TQADesignHeader& h)
{
    return h.qatIdentifier == kQADesignIdentifier && h.qatStructSize == kQADesignHeaderSize;
}

} // namespace

// ---- the Q&A content text ----

std::vector<TQAQuestion> ParseQAContent(QStringView text)
{
    // The correct number is taken as written and not compared with the number of answers, so a
    // caller using it as an index must check its range.
    std::vector<TQAQuestion> questions;
    scanContent(text, [&](QStringView q, QStringView number, QStringView answers) {
        questions.push_back({trimLineBreaks(q).toString(), numberField(number), answerLines(answers)});
    });
    return questions;
}

// Counts without building a string for any question, for callers that need just the number.
int CountQAContent(QStringView text)
{
    int n = 0;
    scanContent(text, [&](QStringView, QStringView, QStringView) { ++n; });
    return n;
}

// Replaces one character by one, so the length stays the same: "1\2" becomes "1/2". Line breaks
// are kept, since a question may span several lines.
QString QAQuestionFieldText(QStringView text)
{
    QString s = text.toString();
    s.replace(QChar(kFieldEnd), QChar(kFieldEndStandIn));
    return s;
}

QString QAAnswerFieldText(QStringView text)
{
    QString s = QAQuestionFieldText(text);
    // The pair goes first so that a CR LF becomes one space; replacing the single characters first
    // would leave two.
    s.replace(kLineBreak, QStringLiteral(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

bool QAQuestionNeedsFitting(const TQAQuestion& question)
{
    if (question.Question.contains(QChar(kFieldEnd)))
        return true;
    // An answer needs fitting when writing it would change it, so this asks the writer's own
    // function and can't drift from it. For the question above a backslash is the sole such case,
    // as its line breaks are kept.
    return std::any_of(question.Answers.cbegin(), question.Answers.cend(),
                       [](const QString& a) { return QAAnswerFieldText(a) != a; });
}

// Question "Q", correct 2 and answers "A" and "B" give "Q\2\A", CR LF, "B\". With withLeadingBreak
// a break also precedes "A"; answerLines trims it, so both forms read back alike.
QString QAQuestionToContent(const TQAQuestion& question, bool withLeadingBreak)
{
    QString s = QAQuestionFieldText(question.Question);
    s += QChar(kFieldEnd);
    s += QString::number(question.Correct);
    s += QChar(kFieldEnd);
    for (qsizetype i = 0; i < question.Answers.size(); ++i) {
        if (i > 0 || withLeadingBreak)
            s += kLineBreak;
        s += QAAnswerFieldText(question.Answers[i]);
    }
    s += QChar(kFieldEnd);
    return s;
}

QString MakeQAContent(const std::vector<TQAQuestion>& questions)
{
    QString s;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (i > 0)
            s += kLineBreak;
        s += QAQuestionToContent(questions[i]);
    }
    return s;
}

// ---- the Q&A library table ----

std::unique_ptr<database::TODFStructure> QALibraryStructure()
{
    // The names and types here must agree with IsQALibraryTable, or a freshly created table would
    // be refused on opening. UpdatePosition follows the last Add so that it covers every field.
    auto s = std::make_unique<database::TODFStructure>();
    s->Add(database::ftString, kQANameField, kQANameLength);
    s->Add(database::ftLongInt, kQAReqIdxField, 4);
    s->Add(database::ftMemo, kQARequestField, kMemoRefLength);
    s->Add(database::ftMemo, kQAContentField, kMemoRefLength);
    s->Add(database::ftMemo, kQAPassageField, kMemoRefLength);
    s->Add(database::ftWord, kQACountField, 2);
    s->UpdatePosition();
    return s;
}

// An empty result means there is no data folder or the library folder could not be made. Without
// make the path is returned even if no such folder exists yet.
QString QALibraryFolder(bool make)
{
    const QString base = userDataBase();
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(kQAFolderName);
    if (make && !QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return {};
    return folder;
}

bool CreateQALibraryTable(const QString& path, QString* asideName)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    // Strips just the last suffix: a table "a.b.odf" has the memo file "a.b.odm".
    const QString memo = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".odm");
    // A memo file left without its table counts too, since the new table would use the same memo
    // name. Nothing is created unless the old files could be set aside.
    if (QFileInfo::exists(path) || QFileInfo::exists(memo)) {
        const QString aside = SetTableAside(path);
        if (aside.isEmpty())
            return false;
        if (asideName)
            *asideName = aside;
    }
    if (!QDir().mkpath(fi.path()))
        return false;
    TODFFile t(path, QALibraryStructure());
    return t.odfState == 0 && t.Flush();
}

// Looks at names and types only; the order and width of the fields are not compared.
bool IsQALibraryTable(const TODFFile* table)
{
    return services::HasFieldOfType(table, kQAReqIdxField, database::ftLongInt)
        && services::HasFieldOfType(table, kQARequestField, database::ftMemo)
        && services::HasFieldOfType(table, kQAContentField, database::ftMemo)
        && services::HasFieldOfType(table, kQAPassageField, database::ftMemo)
        && services::HasFieldOfType(table, kQACountField, database::ftWord)
        && services::HasFieldOfType(table, kQANameField, database::ftString);
}

bool CheckQALibraryFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const TODFFile t(path, database::kOdfReadOnly);
    return t.odfState == 0 && IsQALibraryTable(&t);
}

bool OpenQALibrary(TODFObj& table, const QString& path, bool readOnly)
{
    // Closed before anything is checked, so each failure below leaves the table inactive instead
    // of still showing the previous library.
    table.SetActive(false);
    if (!CheckQALibraryFile(path))
        return false;
    table.SetAlias(nullptr);
    table.SetFilename(path);
    table.SetOpenMode(readOnly ? database::TODFOpenMode::omRead : database::TODFOpenMode::omReadWrite);
    table.SetActive(true);
    // The earlier check used a separate read-only opening; this one confirms that the table itself
    // opened in the requested mode.
    if (!openLibrary(&table)) {
        table.SetActive(false);
        return false;
    }
    return true;
}

std::optional<TQALibraryEntry> ReadQALibraryEntry(TODFObj* table, std::uint32_t recNo)
{
    TODFFile* t = openLibrary(table);
    if (!t || !holdsRecord(t, recNo))
        return std::nullopt;
    t->Go(recNo);
    TQALibraryEntry e;
    e.Name = t->StringValue(kQANameField);
    e.ReqIdx = t->fl(kQAReqIdxField);
    e.StoredQACount = t->fw(kQACountField);
    // A memo that is absent or can't be read becomes an empty block; the entry is still returned.
    e.Request = t->ReadFromMemo(kQARequestField).value_or(QByteArray());
    e.Passage = t->ReadFromMemo(kQAPassageField).value_or(QByteArray());
    e.Content = database::ReadMemoString(table, recNo, kQAContentField);
    // Counted afresh from the text, while StoredQACount keeps the number in the record, so a
    // caller can compare the two.
    e.QACount = countOf(e.Content);
    return e;
}

std::uint32_t QARequestRecord(TODFObj* table, std::uint32_t recNo)
{
    TODFFile* t = openLibrary(table);
    if (!t || !holdsRecord(t, recNo))
        return 0;
    t->Go(recNo);
    const std::int32_t k = t->fl(kQAReqIdxField);
    // An entry can borrow the request of another record. With 10 records, record 5 holding index 2
    // gives 2, while index 0, -1 or 11 gives 5 itself. One step only: the index held by record 2
    // is not followed.
    return k > 0 && holdsRecord(t, std::uint32_t(k)) ? std::uint32_t(k) : recNo;
}

QByteArray ReadQARequest(TODFObj* table, std::uint32_t recNo)
{
    const std::uint32_t r = QARequestRecord(table, recNo);
    if (r == 0)
        return {};
    // No null check needed: a nonzero record number proves that the table passed openLibrary.
    TODFFile* t = table->ODF();
    t->Go(r);
    return t->ReadFromMemo(kQARequestField).value_or(QByteArray());
}

namespace {

// The entry's fields into the table's current record (its memos written as they go).
bool putEntry(TODFFile* t, const TQALibraryEntry& entry)
{
    t->SetStringValue(kQANameField, entry.Name.left(kQANameLength));
    t->setFl(kQAReqIdxField, std::max<std::int32_t>(entry.ReqIdx, 0));
    t->setFw(kQACountField, countOf(entry.Content));
    // An entry that refers to another record's request doesn't store its own. The chain stops at
    // the first memo that fails, and the caller learns of it through the false result.
    return (entry.ReqIdx > 0 || storeBlock(t, kQARequestField, entry.Request))
        && storeText(t, kQAContentField, entry.Content) && storeBlock(t, kQAPassageField, entry.Passage);
}

TODFFile* writableLibrary(TODFObj* table)
{
    TODFFile* t = openLibrary(table);
    // Changes still pending must reach the file before new ones begin; a failed flush refuses the
    // write.
    return t && !t->ReadOnly() && !t->Archived() && t->Flush() ? t : nullptr;
}

// A new record whose entry could not be written whole is not left as a half entry.
void dropAppended(TODFFile* t)
{
    t->SetDeleted(true);
    t->Flush();
}

} // namespace

// Record 0 appends, any other number overwrites that record. Returns the number of the record
// written, or 0 on failure.
std::uint32_t WriteQALibraryEntry(TODFObj* table, const TQALibraryEntry& entry, std::uint32_t recNo)
{
    TODFFile* t = writableLibrary(table);
    if (!t)
        return 0;
    if (recNo != 0) {
        if (!holdsRecord(t, recNo))
            return 0;
        t->Go(recNo);
    }
    const bool appended = recNo == 0;
    if (appended) {
        if (!t->AppendBlank())
            return 0;
        // A new record is placed last, so its number equals the record count.
        recNo = t->Reccount();
    }
    if (!putEntry(t, entry)) {
        if (appended)
            dropAppended(t);
        return 0;
    }
    return t->Flush() ? recNo : 0;
}

std::size_t AppendQALibraryEntries(TODFObj* table, const std::vector<TQALibraryEntry>& entries)
{
    TODFFile* t = writableLibrary(table);
    if (!t)
        return 0;
    // Every memo of the import goes to the memo file at once and reaches the disk before any
    // record refers to it; the records then follow in the table engine's append batches.
    std::vector<QByteArray> texts;
    // The list below holds views only, so these arrays must own the converted texts until
    // WriteMemos has run.
    texts.reserve(entries.size());
    std::vector<QByteArrayView> data;
    data.reserve(entries.size() * 3);
    for (const TQALibraryEntry& e : entries) {
        texts.push_back(e.Content.isEmpty() ? QByteArray() : database::Utf16TextBytes(e.Content));
        // An entry using another record's request still adds an empty block: each entry must fill
        // exactly three slots, or the index arithmetic below would pick the memos of a neighbour.
        data.push_back(e.ReqIdx > 0 ? QByteArrayView() : QByteArrayView(e.Request));
        data.push_back(texts.back());
        data.push_back(e.Passage);
    }
    std::vector<std::uint32_t> positions;
    std::vector<std::uint32_t> footprints;
    {
        // The inner scope closes this second handle on the memo file before records are appended.
        // If opening, writing or syncing fails, no record has been added yet.
        database::TOdfFileStream memo;
        if (!memo.open(t->MemoFileName(), database::TOdfFileStream::Mode::ReadWrite)
            || !database::WriteMemos(memo, data, positions, footprints) || !memo.sync())
            return 0;
    }
    // Position 0 stands for a block without a memo and gives an empty reference.
    const auto memoRef = [&](std::size_t i, std::uint8_t kind) {
        return positions[i] == 0 ? database::TMemoField{} : database::TMemoField{kind, 0, positions[i], footprints[i]};
    };
    std::size_t done = 0;
    for (const TQALibraryEntry& e : entries) {
        if (!t->AppendBlank())
            break;
        t->SetStringValue(kQANameField, e.Name.left(kQANameLength));
        t->setFl(kQAReqIdxField, std::max<std::int32_t>(e.ReqIdx, 0));
        t->setFw(kQACountField, countOf(e.Content));
        // Entry i owns slots 3i to 3i + 2 in the order request, content, passage; the third entry
        // (done is 2) uses 6, 7 and 8.
        t->setFm(kQARequestField, memoRef(done * 3, editor::kMemoDocument));
        t->setFm(kQAContentField, memoRef(done * 3 + 1, database::mkUnicode));
        t->setFm(kQAPassageField, memoRef(done * 3 + 2, editor::kMemoDocument));
        ++done;
    }
    // After an early break this is the number of leading entries that were added, so a caller can
    // tell where the import stopped.
    return t->Flush() ? done : 0;
}

// ---- the exam design file ----

QString TQADesignHeader::Title() const
{
    return base::WideBufToStr(qatTitle, kQATitleUnits);
}

void TQADesignHeader::SetTitle(QStringView title)
{
    // Clears the whole buffer first, so a shorter title leaves no tail of the previous one and the
    // units after it are zero.
    std::fill(std::begin(qatTitle), std::end(qatTitle), char16_t(0));
    const qsizetype n = std::min<qsizetype>(title.size(), kQAMaxTitleLength);
    for (qsizetype i = 0; i < n; ++i)
        qatTitle[i] = title[i].unicode();
}

bool TQADesignHeader::SetRequest(const QByteArray& block)
{
    // A block that is too large is refused before anything changes, since its size must fit the
    // 16-bit field.
    if (block.size() > kQAMaxRequestSize)
        return false;
    qatRequest = block;
    qaRequestSize = std::uint16_t(block.size());
    return true;
}

void TQADesignItem::Write(QByteArray& out) const
{
    base::ByteWriter w(out);
    // The buffer is written at full length whatever the name's length, so it starts zeroed to keep
    // stray memory out of the file.
    char name[kQANameLength + 1] = {};
    base::StrToAnsiBuf(FName, name, kQANameLength);
    w.bytes(QByteArrayView(name, sizeof name));
    // The size is in bytes and includes a closing NUL unit: "abc" gives (3 + 1) * 2 = 8. It has to
    // match what Utf16TextBytes appends below, because Read finds the passage by it.
    w.u32(std::uint32_t((FContent.size() + 1) * 2));
    w.u32(FPassageSize());
    w.u16(FQACount);
    w.bytes(database::Utf16TextBytes(FContent));
    w.bytes(FPassage);
}

// Builds the item in memory first; a null stream or a short write gives false.
bool TQADesignItem::Write(QIODevice* stream) const
{
    QByteArray bytes;
    Write(bytes);
    return stream && stream->write(bytes) == bytes.size();
}

bool TQADesignItem::Read(base::ByteReader& in)
{
    QByteArrayView name;
    std::uint32_t contentSize = 0;
    std::uint32_t passageSize = 0;
    std::uint16_t count = 0;
    in.bytes(kQANameLength + 1, name);
    in.u32(contentSize);
    in.u32(passageSize);
    in.u16(count);
    QByteArrayView content;
    QByteArrayView passage;
    // Sizes are checked against the bytes present before anything is taken.
    if (!in.ok() || !in.bytes(contentSize, content) || !in.bytes(passageSize, passage))
        return false;
    // Members are assigned only from here on, so a failed read leaves the item as it was.
    FName = base::AnsiBufToStr(name.data(), kQANameLength);
    // Whole UTF-16 units are read: a size of 7 bytes gives 3 units and the odd byte is ignored.
    FContent = database::ReadUtf16Text(content.data(), content.size() / 2);
    // Copied, because the view points into the reader's buffer, which may not outlive the item.
    FPassage = passage.toByteArray();
    // The runners count with this: it must be what the content holds, not what was stored.
    FQACount = countOf(FContent);
    return true;
}

void TQADesignItem::ReadPassageFrom(TODFObj* table, const QString& fieldName)
{
    // Cleared first, so a closed table or a missing memo leaves an empty passage, not the previous
    // one. The memo comes from the table's current record; the caller must have moved there.
    FPassage.clear();
    if (!table || !table->Active() || !table->ODF())
        return;
    FPassage = table->ODF()->ReadFromMemo(fieldName).value_or(QByteArray());
}

editor::TDocumentLoad TQADesignItem::SetPassageToDocument(editor::TAbstractFormatEditor* editor) const
{
    return editor::LoadDocumentFromBuffer(FPassage, editor);
}

std::optional<QByteArray> ExamDesignBytes(const TQADesignItems& items, TQADesignHeader& header)
{
    // Both limits come from 16-bit header fields, and the header is left untouched when they are
    // exceeded.
    if (header.qatRequest.size() > kQAMaxRequestSize || items.size() > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    for (const auto& item : items) {
        // Computed in 64 bits, as the sum must be tested before it is narrowed to the 32-bit size
        // that Write stores.
        if ((std::uint64_t(item->FContent.size()) + 1) * 2 > std::numeric_limits<std::uint32_t>::max()
            || std::uint64_t(item->FPassage.size()) > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    // These fields are derived from the items and the request, overwriting what the caller had in
    // them; the title and time stay the caller's.
    header.qatIdentifier = kQADesignIdentifier;
    header.qatStructSize = kQADesignHeaderSize;
    header.qaRequestSize = std::uint16_t(header.qatRequest.size());
    header.qatCount = std::uint16_t(items.size());
    header.qaHasPassages = std::any_of(items.cbegin(), items.cend(), [](const auto& i) { return i->HasPassage(); }) ? 1 : 0;
    QByteArray out;
    base::ByteWriter w(out);
    writeHeader(w, header);
    w.bytes(header.qatRequest);
    for (const auto& item : items)
        item->Write(out);
    return out;
}

bool ParseExamDesign(QByteArrayView bytes, TQADesignItems& items, TQADesignHeader& header)
{
    base::ByteReader r(bytes);
    TQADesignHeader h;
    if (!readHeader(r, h) || !identified(h))
        return false;
    QByteArrayView request;
    if (!r.bytes(h.qaRequestSize, request))
        return false;
    h.qatRequest = request.toByteArray();
    // Every item needs at least its record: a count the bytes cannot hold is damage, found
    // before anything is made for it.
    if (std::size_t(h.qatCount) * kQADesignItemInfoSize > r.remaining())
        return false;
    // Items collect here first, so one damaged item near the end leaves the caller's list and
    // header unchanged.
    TQADesignItems read;
    read.reserve(h.qatCount);
    for (int i = 0; i < h.qatCount; ++i) {
        auto item = std::make_unique<TQADesignItem>();
        if (!item->Read(r))
            return false;
        read.push_back(std::move(item));
    }
    header = std::move(h);
    // Appends to the caller's list without clearing it, so designs can be joined by parsing one
    // after another; the header is replaced each time.
    for (auto& item : read)
        items.push_back(std::move(item));
    return true;
}

bool WriteExamDesignFile(const TQADesignItems& items, TQADesignHeader& header, const QString& fileName)
{
    const std::optional<QByteArray> bytes = ExamDesignBytes(items, header);
    if (!bytes || fileName.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so an existing
    // design survives a failed write. An unrelated file is moved aside only once the new bytes
    // have been written.
    QSaveFile out(fileName);
    if (!out.open(base::kSaveFileMode))
        return false;
    if (out.write(*bytes) != bytes->size()) {
        out.cancelWriting();
        return false;
    }
    // A file of that name that is no design is the learner's too: it goes aside, not away.
    if (QFileInfo::exists(fileName) && CheckExamDesignHeader(fileName) < 0 && SetFileAside(fileName).isEmpty()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool ReadExamDesignFile(TQADesignItems& items, TQADesignHeader& header, const QString& fileName)
{
    QByteArray bytes;
    return readWholeFile(fileName, bytes) && ParseExamDesign(bytes, items, header);
}

// Returns -1 for a file that can't be read or isn't a design, 1 for a design with passages and 0
// for one without. Only the header is examined, so ParseExamDesign may still refuse the items.
int CheckExamDesignHeader(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.read(kQADesignHeaderSize);
    base::ByteReader r(bytes);
    TQADesignHeader h;
    if (!readHeader(r, h) || !identified(h))
        return -1;
    return h.qaHasPassages ? 1 : 0;
}

} // namespace lumora::lessons
