/*
 * Reads and writes ".lis" unit files and hands out the blocks of the current task. Opening runs
 * through the file front to back (header, texts, picture, parts, task table) and then seeks to
 * each task for its record; block bytes stay in the file until a getter asks for them. FFileOffset
 * and FBlockRoom, set when a task's record is read, turn stored block positions into absolute ones
 * and bound them. Writing goes the other way: the database records supply texts and blocks, the
 * task table is first written as zeros, and it is written again once the tasks have their offsets.
 * Readers and writers share one block order, given by blockEntries, and must change together.
 */
#include "lessons/listening/unit_file.h"

#include "base/core/general_types.h"
#include "base/core/save_file.h"
#include "database/memo_text.h"
#include "database/pictures/memo_pictures.h"
#include "database/table_component.h"
#include "services/sound_player.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace lumora::lessons {

namespace {

// The largest values the file's 16-bit and 32-bit fields can hold; the sums compared with them are
// made in 64 bits, so a sum that is too large is seen and does not wrap.
constexpr std::uint64_t kMax16 = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Exactly n bytes from the stream's position. The bytes left are checked first, so a lying
// size never allocates more than the file holds.
bool readExact(QIODevice* stream, std::uint64_t n, QByteArray& out)
{
    out.clear();
    const qint64 left = stream->size() - stream->pos();
    // A position past the end makes left negative; that is tested before the cast, which would
    // otherwise turn it into a huge unsigned number and let any n pass.
    if (left < 0 || n > static_cast<std::uint64_t>(left))
        return false;
    if (n == 0)
        return true;
    out = stream->read(static_cast<qint64>(n));
    return static_cast<std::uint64_t>(out.size()) == n;
}

// Empty bytes count as written, so an absent block or picture needs no case of its own in the
// callers.
bool writeAll(QIODevice* stream, QByteArrayView bytes)
{
    return bytes.isEmpty() || stream->write(bytes.data(), bytes.size()) == bytes.size();
}

// len UTF-16 units and the terminating unit; the text stops at its first 0 unit.
bool readUnits(QIODevice* stream, std::uint16_t len, QString& out)
{
    QByteArray bytes;
    // For a len of 3 this takes (3 + 1) * 2 = 8 bytes in one go. The stream therefore stands
    // behind the terminator even when the text stops at an earlier 0 unit, and the next field is
    // read from the right place.
    if (!readExact(stream, (std::uint64_t(len) + 1) * 2, bytes))
        return false;
    out.clear();
    for (int i = 0; i < len; ++i) {
        const std::uint16_t u = base::readU16(bytes.constData() + 2 * i);
        if (u == 0)
            break;
        out.append(QChar(u));
    }
    return true;
}

// Writes no length: the caller stores it beforehand and leaves this call out for an empty text,
// because the reader takes no units, not even the terminator, after a length of 0.
void writeUnits(base::ByteWriter& out, const QString& text)
{
    for (QChar c : text)
        out.u16(c.unicode());
    out.u16(0);
}

// The lines of a text as the course tools count them: CR, LF or CR LF end a line, a final
// break makes no line of its own, and empty lines count.
QStringList textLines(const QString& text)
{
    // "a", CR LF, CR LF, "b" gives "a", "" and "b". The callers also use this to split comma lists
    // after turning commas into line feeds: "3,,5" gives "3", "" and "5", while "3," gives just
    // "3".
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// A line read as a decimal number, 0 when it is none.
int decimalOrZero(const QString& line)
{
    bool ok = false;
    // toInt also reports failure for a number outside the int range, so "12a" and "2147483648"
    // both give 0, and the writer skips a task item of 0.
    const int v = line.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

void readEntry(base::ByteReader& in, TListeningTaskItemInfo& e)
{
    in.u32(e.ltiPosition);
    in.u32(e.ltiSize);
}

// Must keep the field order of readEntry; the task table and the block entries of a record both go
// through this pair.
void writeEntry(base::ByteWriter& out, const TListeningTaskItemInfo& e)
{
    out.u32(e.ltiPosition);
    out.u32(e.ltiSize);
}

// The seven block entries of a record, in their stored order.
template <typename Info>
auto blockEntries(Info& info)
{
    // As a template it serves both the reading and the const writing side. LoadFromDatabase pairs
    // its buffers with these entries by index and SaveToStream writes the buffers in this order,
    // so a change here needs the same change in both.
    return std::array{&info.NamePic, &info.NameSound, &info.Content, &info.SubContent,
                      &info.Dictation, &info.Sound, &info.Explain};
}

} // namespace

// ---- records ----

bool TListeningUnitFileHeader::Read(base::ByteReader& in)
{
    // Field by field, since a compiler may pad the struct in memory: 9 + 4 + 2 + 4 + 2 + 2 + 2
    // makes the 25 bytes of kUnitHeaderSize.
    in.copy(Identifier, sizeof Identifier);
    in.u32(Version);
    in.u16(TitleLen);
    in.u32(TitlePicSize);
    in.u16(VocabularyLen);
    in.u16(PartCount);
    in.u16(TaskCount);
    return in.ok();
}

void TListeningUnitFileHeader::Write(base::ByteWriter& out) const
{
    out.bytes(QByteArrayView(Identifier, sizeof Identifier));
    out.u32(Version);
    out.u16(TitleLen);
    out.u32(TitlePicSize);
    out.u16(VocabularyLen);
    out.u16(PartCount);
    out.u16(TaskCount);
}

bool TListeningUnitFileHeader::Identified() const
{
    return base::AnsiBufToStr(Identifier, 8) == QLatin1StringView(kUnitIdentifier);
}

bool TListeningTaskInfo::Read(base::ByteReader& in)
{
    // The fields add up to kTaskInfoSize: 9 + 26 + 4, seven entries of 8 bytes (56), then 1 + 4,
    // which is 100.
    in.copy(ID, sizeof ID);
    in.copy(TaskName, sizeof TaskName);
    in.i32(Button);
    for (TListeningTaskItemInfo* e : blockEntries(*this))
        readEntry(in, *e);
    in.u8(UseMedia);
    in.i32(HelpIdx);
    return in.ok();
}

void TListeningTaskInfo::Write(base::ByteWriter& out) const
{
    out.bytes(QByteArrayView(ID, sizeof ID));
    out.bytes(QByteArrayView(TaskName, sizeof TaskName));
    out.i32(Button);
    for (const TListeningTaskItemInfo* e : blockEntries(*this))
        writeEntry(out, *e);
    out.u8(UseMedia);
    out.i32(HelpIdx);
}

bool TListeningTaskItemInfoObject::ReadFromStream(QIODevice* stream)
{
    QByteArray bytes;
    if (!readExact(stream, kTaskEntrySize, bytes))
        return false;
    base::ByteReader in(bytes);
    readEntry(in, *this);
    return true;
}

bool TListeningTaskItemInfoObject::WriteToStream(QIODevice* stream) const
{
    QByteArray bytes;
    base::ByteWriter out(bytes);
    writeEntry(out, *this);
    return writeAll(stream, bytes);
}

// ---- a task ----

void TListeningTaskItem::Clear()
{
    FFileOffset = 0;
    // With no room, BlockInFile refuses any entry until LoadFromStream has measured the task
    // again.
    FBlockRoom = 0;
    FInfo = TListeningTaskInfo();
    FContent.clear();
    FSubContent.clear();
    FDictation.clear();
    FSound.clear();
    FNameSound.clear();
    FExplain.clear();
    FNamePic.reset();
    FNamePicDex.clear();
}

bool TListeningTaskItem::LoadFromStream(QIODevice* stream, std::uint32_t taskSize)
{
    Clear();
    QByteArray bytes;
    if (!readExact(stream, kTaskInfoSize, bytes))
        return false;
    base::ByteReader in(bytes);
    FInfo.Read(in);
    FFileOffset = static_cast<std::uint64_t>(stream->pos());
    // The table's size counts the record too: a task of 300 bytes leaves 200 for blocks, and one
    // below 100 leaves none instead of wrapping. With the default taskSize it is normally the
    // file's end that sets the limit.
    const std::uint64_t inTask = taskSize >= kTaskInfoSize ? taskSize - kTaskInfoSize : 0;
    const std::uint64_t inFile = static_cast<std::uint64_t>(stream->size()) - FFileOffset;
    FBlockRoom = std::min(inTask, inFile);
    // A block that reaches past its task or the file is absent: the player then offers nothing
    // it cannot read, and no read can run outside the task.
    for (TListeningTaskItemInfo* e : blockEntries(FInfo)) {
        // With a room of 200, position 150 and size 50 just fit (sum 200), and size 51 makes the
        // block absent. The second test keeps the absolute offset within the 32-bit field in which
        // BlockInFile returns it.
        const bool inside = std::uint64_t(e->ltiPosition) + e->ltiSize <= FBlockRoom
            && FFileOffset + e->ltiPosition <= kMax32;
        if (e->ltiSize == 0 || !inside)
            *e = TListeningTaskItemInfo();
    }
    return true;
}

std::uint64_t TListeningTaskItem::GetItemPosition(const TListeningTaskItemInfo& entry) const
{
    // A plain 64-bit sum without a range check: a record ending at 1100 and an entry position of
    // 40 give 1140. BlockInFile does the checking.
    return FFileOffset + entry.ltiPosition;
}

std::optional<TListeningTaskItemInfo> TListeningTaskItem::BlockInFile(const TListeningTaskItemInfo& entry) const
{
    // Checked again although LoadFromStream has already emptied bad entries, because the entry
    // comes from the caller and FInfo is open to change. A task filled by LoadFromDatabase has a
    // room of 0, so it yields no blocks here.
    if (entry.ltiSize == 0 || std::uint64_t(entry.ltiPosition) + entry.ltiSize > FBlockRoom
        || GetItemPosition(entry) > kMax32)
        return std::nullopt;
    return TListeningTaskItemInfo{static_cast<std::uint32_t>(GetItemPosition(entry)), entry.ltiSize};
}

QByteArray TListeningTaskItem::readBlock(QIODevice* stream, const TListeningTaskItemInfo& entry) const
{
    const std::optional<TListeningTaskItemInfo> at = BlockInFile(entry);
    if (!stream || !at || !stream->seek(at->ltiPosition))
        return {};
    // The block lies inside its task, which was checked against the file when the unit was
    // opened, so its size is bounded by the file's; a file cut since then reads short.
    QByteArray bytes = stream->read(at->ltiSize);
    // A short read gives nothing at all, so a caller does not get a block cut off in the middle.
    if (bytes.size() != qsizetype(at->ltiSize))
        return {};
    return bytes;
}

std::unique_ptr<base::TDibObject> TListeningTaskItem::GetNamePicture(QIODevice* stream) const
{
    const QByteArray bytes = readBlock(stream, FInfo.NamePic);
    if (bytes.isEmpty())
        return nullptr;
    auto picture = std::make_unique<base::TDibObject>();
    if (!picture->LoadFromBuffer(QByteArrayView(bytes)))
        return nullptr;
    return picture;
}

QString TListeningTaskItem::ID() const
{
    // One less than the 9-byte field, whose last byte is left for the NUL; TaskName does the same
    // with 25 of 26.
    return base::AnsiBufToStr(FInfo.ID, 8);
}

QString TListeningTaskItem::TaskName() const
{
    return base::AnsiBufToStr(FInfo.TaskName, 25);
}

bool TListeningTaskItem::LoadFromDatabase(database::TODFObj* table)
{
    // Works on whatever record the table stands on, so the caller moves the table first. A false
    // result can leave the task partly filled.
    Clear();
    database::TODFFile* t = table ? table->ODF() : nullptr;
    if (!t || t->odfState != 0)
        return false;
    base::StrToAnsiBuf(t->StringValue(QStringLiteral("ID")), FInfo.ID, 8);
    base::StrToAnsiBuf(t->StringValue(QStringLiteral("Name")), FInfo.TaskName, 25);
    // A memo that cannot be read becomes an empty block, stored with size 0, and does not fail the
    // task.
    auto memo = [t](const char* name) { return t->ReadFromMemo(QString::fromLatin1(name)).value_or(QByteArray()); };
    FContent = memo("Content");
    FSubContent = memo("SubContent");
    FDictation = memo("Dictation");
    FSound = memo("Sound");
    FNameSound = memo("NameSound");
    FExplain = memo("Exp");
    FNamePic = database::ReadMemoDibObject(table, t->Position(), QStringLiteral("NamePic"));
    // Encoded here and not while saving, because the sizes below need the final bytes. Without a
    // picture the buffer stays empty from Clear.
    if (FNamePic)
        FNamePicDex = FNamePic->EncodeDex(kUnitPictureQuality);
    FInfo.UseMedia = t->flog(QStringLiteral("UseMedia")) ? 1 : 0;
    FInfo.HelpIdx = t->Value(QStringLiteral("HelpIdx")).toInt();
    FInfo.Button = t->Value(QStringLiteral("Button")).toInt();

    // Same order as blockEntries; a buffer out of place would have its size and position stored
    // under another block's entry.
    const std::array<const QByteArray*, 7> blocks = {&FNamePicDex, &FNameSound, &FContent, &FSubContent,
                                                     &FDictation, &FSound, &FExplain};
    std::uint64_t at = 0;
    const auto entries = blockEntries(FInfo);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Running sum: a 500-byte picture, no name sound and 200 bytes of content put the content
        // at 500 and the sub-content at 700. An absent block also gets the current position, but
        // its size of 0 is what marks it.
        entries[i]->ltiPosition = static_cast<std::uint32_t>(at);
        entries[i]->ltiSize = static_cast<std::uint32_t>(blocks[i]->size());
        at += static_cast<std::uint64_t>(blocks[i]->size());
        // Tested after each addition, so the next position is known to fit before it is cast to 32
        // bits.
        if (at > kMax32)
            return false;
    }
    // The sum above counts the blocks alone; this adds the 100 bytes of the record, which the size
    // in the task table includes.
    return GetDataSize() <= kMax32;
}

std::uint64_t TListeningTaskItem::GetDataSize() const
{
    // Adds up the entries and not the buffers, so it also holds for a task read from a file, whose
    // buffers are empty.
    std::uint64_t size = kTaskInfoSize;
    for (const TListeningTaskItemInfo* e : blockEntries(FInfo))
        size += e->ltiSize;
    return size;
}

bool TListeningTaskItem::SaveToStream(QIODevice* stream) const
{
    QByteArray record;
    base::ByteWriter out(record);
    FInfo.Write(out);
    // Writes the buffers filled by LoadFromDatabase, in the order its positions were summed. A
    // task that came from LoadFromStream has entries but no buffers, so it cannot be copied to
    // another file this way.
    return writeAll(stream, record) && writeAll(stream, FNamePicDex) && writeAll(stream, FNameSound)
        && writeAll(stream, FContent) && writeAll(stream, FSubContent) && writeAll(stream, FDictation)
        && writeAll(stream, FSound) && writeAll(stream, FExplain);
}

// ---- a part ----

TListeningPartItem::TListeningPartItem(const QString& text)
{
    if (text.isEmpty())
        return;
    QString joined = text;
    joined.replace(u'\\', u'\n');
    const QStringList lines = textLines(joined.trimmed());
    // "2\Travel\3,5" gives index 2, name "Travel" and task list "3,5". value() returns an empty
    // string past the last line, which covers missing pieces.
    FPartIndex = decimalOrZero(lines.value(0));
    FName = lines.value(1);
    FTaskStr = lines.value(2).trimmed();
}

bool TListeningPartItem::SaveToStream(QIODevice* stream) const
{
    if (std::uint64_t(FName.size()) > kMax16 || FTasks.size() > kMax16)
        return false;
    QByteArray bytes;
    base::ByteWriter out(bytes);
    out.i32(FPartIndex);
    out.u16(static_cast<std::uint16_t>(FName.size()));
    // An empty name is stored as its length alone; a lone terminator would be taken by
    // LoadFromStream for the task count.
    if (!FName.isEmpty())
        writeUnits(out, FName);
    out.u16(static_cast<std::uint16_t>(FTasks.size()));
    for (std::int32_t t : FTasks)
        out.i32(t);
    return writeAll(stream, bytes);
}

bool TListeningPartItem::LoadFromStream(QIODevice* stream)
{
    QByteArray bytes;
    // The fixed start of the record: 4 bytes of index and 2 of name length.
    if (!readExact(stream, 6, bytes))
        return false;
    base::ByteReader head(bytes);
    std::uint16_t nameLen = 0;
    head.i32(FPartIndex);
    head.u16(nameLen);
    FName.clear();
    if (nameLen > 0 && !readUnits(stream, nameLen, FName))
        return false;
    if (!readExact(stream, 2, bytes))
        return false;
    const std::uint16_t count = base::readU16(bytes.constData());
    // The count is 16 bits wide, so this asks for at most 65535 * 4 = 262140 bytes, and readExact
    // compares that with what the file still holds.
    if (!readExact(stream, std::uint64_t(count) * 4, bytes))
        return false;
    FTasks.assign(count, 0);
    for (std::uint16_t i = 0; i < count; ++i)
        FTasks[i] = base::readI32(bytes.constData() + 4 * i);
    return true;
}

void TListeningPartItem::CreateTaskList(QStringList& list)
{
    QString items = FTaskStr;
    items.replace(u',', u'\n');
    // If the shared list already holds two items, "7,9" adds places 2 and 3 to FTasks and "7" and
    // "9" to the list. The items are record numbers, FTasks holds places in the task table.
    // Repeated items are kept as separate tasks, and a second call would add everything again.
    for (const QString& item : textLines(items)) {
        FTasks.push_back(static_cast<std::int32_t>(list.size()));
        list << item;
    }
}

std::int32_t TListeningPartItem::GetTasks(int i) const
{
    return i >= 0 && i < TaskCount() ? FTasks[static_cast<std::size_t>(i)] : -1;
}

// ---- the unit ----

TListeningUnitItem::~TListeningUnitItem() = default;

void TListeningUnitItem::Clear()
{
    FParts.clear();
    FTaskInfos.clear();
    FTasks.clear();
    // The index goes back to -1 so that choosing task 0 in the next unit is seen as a change by
    // SetCurrentTaskIndex. FCurrentTask points into FTasks and must not outlive it.
    FCurrentTaskIndex = -1;
    FCurrentTask = nullptr;
    FTitle.clear();
    FVocabulary.clear();
    FTitlePic.reset();
}

void TListeningUnitItem::closeFile()
{
    FFileStream.reset();
    FFilename.clear();
}

bool TListeningUnitItem::OpenUnit(const QString& fileName)
{
    closeFile();
    Clear();
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    // Kept beside the open stream because loadInFile gives the player a name and a range, not the
    // stream.
    FFilename = fileName;
    FFileStream = std::move(file);
    if (readUnit())
        return true;
    // readUnit fills the members as it goes, so a failure halfway leaves a title or some parts
    // that have to be dropped.
    Clear();
    closeFile();
    return false;
}

bool TListeningUnitItem::readUnit()
{
    QFile* f = FFileStream.get();
    QByteArray bytes;
    if (!readExact(f, kUnitHeaderSize, bytes))
        return false;
    base::ByteReader in(bytes);
    TListeningUnitFileHeader header;
    if (!header.Read(in) || !header.Identified())
        return false;
    // From here to the task table each section starts where the one before ended, so the order of
    // these reads is the file's layout and none can be moved.
    if (header.TitleLen != 0 && !readUnits(f, header.TitleLen, FTitle))
        return false;
    if (header.VocabularyLen != 0 && !readUnits(f, header.VocabularyLen, FVocabulary))
        return false;
    if (header.TitlePicSize != 0) {
        if (!readExact(f, header.TitlePicSize, bytes))
            return false;
        auto picture = std::make_unique<base::TDibObject>();
        // A title picture that does not decode leaves the unit without one but does not refuse it:
        // its bytes are already consumed, so the parts still start at the right place.
        if (picture->LoadFromBuffer(QByteArrayView(bytes)))
            FTitlePic = std::move(picture);
    }
    for (int i = 0; i < header.PartCount; ++i) {
        auto part = std::make_unique<TListeningPartItem>();
        if (!part->LoadFromStream(f))
            return false;
        FParts.push_back(std::move(part));
    }
    // Three tasks take 24 bytes. The whole table is in memory before the loop below starts to move
    // the file position.
    if (!readExact(f, std::uint64_t(header.TaskCount) * kTaskEntrySize, bytes))
        return false;
    base::ByteReader table(bytes);
    FTaskInfos.resize(header.TaskCount);
    for (TListeningTaskItemInfoObject& entry : FTaskInfos)
        readEntry(table, entry);

    const auto fileSize = static_cast<std::uint64_t>(f->size());
    for (const TListeningTaskItemInfoObject& entry : FTaskInfos) {
        auto task = std::make_unique<TListeningTaskItem>();
        // An entry of 0 and 0 is a task the writer did not find; one that does not lie in the
        // file is no better: both are tasks without blocks.
        const bool inFile = entry.ltiSize >= kTaskInfoSize
            && std::uint64_t(entry.ltiPosition) + entry.ltiSize <= fileSize;
        if (inFile && f->seek(entry.ltiPosition))
            task->LoadFromStream(f, entry.ltiSize);
        // Added even when nothing could be loaded, so that FTasks[i] stays the task of
        // FTaskInfos[i] and the task numbers of the parts keep their meaning.
        FTasks.push_back(std::move(task));
    }
    return true;
}

void TListeningUnitItem::SetCurrentTaskIndex(int index)
{
    if (index == FCurrentTaskIndex)
        return;
    // An index outside the table is remembered too, with a null current task.
    FCurrentTaskIndex = index;
    FCurrentTask = GetTasks(index);
}

TListeningTaskItem* TListeningUnitItem::GetTasks(int i) const
{
    // The unit keeps ownership; the pointer is good until Clear, which OpenUnit and SaveToFile
    // also call.
    return i >= 0 && i < static_cast<int>(FTasks.size()) ? FTasks[static_cast<std::size_t>(i)].get() : nullptr;
}

TListeningPartItem* TListeningUnitItem::GetParts(int i) const
{
    return i >= 0 && i < PartCount() ? FParts[static_cast<std::size_t>(i)].get() : nullptr;
}

std::unique_ptr<base::TDibObject> TListeningUnitItem::taskGetNamePicture() const
{
    // The file stream may be null here; readBlock then returns no bytes, and the same holds for
    // the getters below.
    return FCurrentTask ? FCurrentTask->GetNamePicture(FFileStream.get()) : nullptr;
}

QByteArray TListeningUnitItem::taskGetNameSound() const
{
    return FCurrentTask ? FCurrentTask->GetNameSound(FFileStream.get()) : QByteArray();
}

QByteArray TListeningUnitItem::taskGetContent() const
{
    return FCurrentTask ? FCurrentTask->GetContent(FFileStream.get()) : QByteArray();
}

QByteArray TListeningUnitItem::taskGetSubContent() const
{
    return FCurrentTask ? FCurrentTask->GetSubContent(FFileStream.get()) : QByteArray();
}

QByteArray TListeningUnitItem::taskGetDictation() const
{
    return FCurrentTask ? FCurrentTask->GetDictation(FFileStream.get()) : QByteArray();
}

QByteArray TListeningUnitItem::taskGetSound() const
{
    // Loads the whole sound track into memory; taskLoadSoundTo has the player read it from the
    // file instead.
    return FCurrentTask ? FCurrentTask->GetSound(FFileStream.get()) : QByteArray();
}

QByteArray TListeningUnitItem::taskGetExplain() const
{
    return FCurrentTask ? FCurrentTask->GetExplain(FFileStream.get()) : QByteArray();
}

bool TListeningUnitItem::loadInFile(services::TBassSoundPlayer& player, const TListeningTaskItemInfo& entry) const
{
    if (!FCurrentTask || !FFileStream)
        return false;
    // The entry's position counts from the end of the task's record, while the player needs an
    // offset from the start of the file; BlockInFile converts it and checks the bounds.
    const std::optional<TListeningTaskItemInfo> at = FCurrentTask->BlockInFile(entry);
    return at && player.LoadInFile(FFilename, at->ltiPosition, at->ltiSize);
}

bool TListeningUnitItem::taskLoadSoundTo(services::TBassSoundPlayer& player) const
{
    // The task is tested here as well as in loadInFile because its FInfo is already used to form
    // the argument.
    return FCurrentTask && loadInFile(player, FCurrentTask->FInfo.Sound);
}

bool TListeningUnitItem::taskLoadNameSoundTo(services::TBassSoundPlayer& player) const
{
    return FCurrentTask && loadInFile(player, FCurrentTask->FInfo.NameSound);
}

QString TListeningUnitItem::taskID() const
{
    return FCurrentTask ? FCurrentTask->ID() : QString();
}

QString TListeningUnitItem::taskName() const
{
    return FCurrentTask ? FCurrentTask->TaskName() : QString();
}

// ---- the writer ----

bool TListeningUnitItem::SaveToFile(const QString& fileName, database::TODFObj* unitTable,
                                    database::TODFObj* taskTable, bool withParts)
{
    // fileName may be the very file this unit holds open, so it is released before being replaced.
    closeFile();
    Clear();
    QSaveFile out(fileName);
    if (!out.open(base::kSaveFileMode))
        return false;
    const bool written = writeUnit(&out, unitTable, taskTable, withParts);
    // What the writer gathered is no unit read from a file (its tasks were written, not kept).
    Clear();
    if (!written) {
        out.cancelWriting();
        return false;
    }
    // QSaveFile puts the new file in place of the old one at this point, and commit fails if an
    // earlier write did.
    return out.commit();
}

bool TListeningUnitItem::writeUnit(QIODevice* out, database::TODFObj* unitTable, database::TODFObj* taskTable,
                                   bool withParts)
{
    database::TODFFile* units = unitTable ? unitTable->ODF() : nullptr;
    database::TODFFile* tasks = taskTable ? taskTable->ODF() : nullptr;
    if (!units || units->odfState != 0 || !tasks)
        return false;
    // Taken once, so that the memos below come from the same record as the title.
    const std::uint32_t record = units->Position();
    FTitle = units->StringValue(QStringLiteral("Title"));
    FVocabulary = database::ReadMemoString(unitTable, record, QStringLiteral("Vocs"));
    FTitlePic = database::ReadMemoDibObject(unitTable, record, QStringLiteral("UnitPic"));
    const QString taskText = database::ReadMemoAnsiString(unitTable, record, QStringLiteral("Tasks")).trimmed();

    QStringList taskList;
    if (withParts) {
        for (const QString& line : textLines(taskText))
            FParts.push_back(std::make_unique<TListeningPartItem>(line.trimmed()));
        // All parts fill one list: "1\A\3,5" and "2\B\8" make it "3", "5", "8", with places 0 and
        // 1 for the first part and 2 for the second.
        for (const auto& part : FParts)
            part->CreateTaskList(taskList);
    } else {
        QString items = taskText;
        items.replace(u',', u'\n');
        taskList = textLines(items.trimmed());
    }
    // Encoded before the header is built, as the header stores its byte size.
    const QByteArray picture = FTitlePic ? FTitlePic->EncodeDex(kUnitPictureQuality) : QByteArray();
    // A length its 16-bit field cannot hold would be stored wrapped, and every reader would
    // then take the rest of the file apart at the wrong places.
    if (std::uint64_t(FTitle.size()) > kMax16 || std::uint64_t(FVocabulary.size()) > kMax16
        || FParts.size() > kMax16 || std::uint64_t(taskList.size()) > kMax16
        || std::uint64_t(picture.size()) > kMax32)
        return false;

    TListeningUnitFileHeader header;
    // Copies 8 bytes, the seven letters and the NUL; the ninth byte of the field keeps its initial
    // 0.
    std::memcpy(header.Identifier, kUnitIdentifier, sizeof kUnitIdentifier);
    header.Version = kUnitVersion;
    header.TitleLen = static_cast<std::uint16_t>(FTitle.size());
    header.TitlePicSize = static_cast<std::uint32_t>(picture.size());
    header.VocabularyLen = static_cast<std::uint16_t>(FVocabulary.size());
    header.PartCount = static_cast<std::uint16_t>(FParts.size());
    header.TaskCount = static_cast<std::uint16_t>(taskList.size());
    QByteArray head;
    base::ByteWriter w(head);
    header.Write(w);
    // Texts and picture must follow in the order readUnit takes them, and an empty text is left
    // out altogether, without its terminator.
    if (!FTitle.isEmpty())
        writeUnits(w, FTitle);
    if (!FVocabulary.isEmpty())
        writeUnits(w, FVocabulary);
    w.bytes(picture);
    if (!writeAll(out, head))
        return false;
    for (const auto& part : FParts) {
        if (!part->SaveToStream(out))
            return false;
    }

    const qint64 tableAt = out->pos();
    // Zero entries reserve the table's room, since task offsets are not known yet: with three
    // tasks and the table at 1000, the first task starts at 1024.
    FTaskInfos.assign(static_cast<std::size_t>(taskList.size()), TListeningTaskItemInfoObject());
    auto writeTable = [&] {
        for (const TListeningTaskItemInfoObject& entry : FTaskInfos) {
            if (!entry.WriteToStream(out))
                return false;
        }
        return true;
    };
    if (!writeTable())
        return false;
    for (qsizetype i = 0; i < taskList.size(); ++i) {
        const int number = decimalOrZero(taskList.at(i));
        // Record numbers start at 1, so an empty or unreadable item, which reads as 0, is passed
        // over. Its zero entry stays in the table and the later tasks keep their places.
        if (number <= 0 || static_cast<std::uint32_t>(number) > tasks->Reccount())
            continue;
        // LoadFromDatabase reads the current record, so the move comes first. The task table is
        // left on the last record visited.
        tasks->Go(static_cast<std::uint32_t>(number));
        TListeningTaskItem task;
        const auto at = static_cast<std::uint64_t>(out->pos());
        // LoadFromDatabase must come first in this test, as it sets the sizes GetDataSize adds up.
        // A task at 1024 with 700 bytes of blocks has size 800 and ends at 1824, where the next
        // one begins.
        if (!task.LoadFromDatabase(taskTable) || at > kMax32 || at + task.GetDataSize() > kMax32)
            return false;
        FTaskInfos[static_cast<std::size_t>(i)].ltiPosition = static_cast<std::uint32_t>(at);
        FTaskInfos[static_cast<std::size_t>(i)].ltiSize = static_cast<std::uint32_t>(task.GetDataSize());
        if (!task.SaveToStream(out))
            return false;
    }
    // The second table has exactly the length of the first and overwrites just the placeholders;
    // the device must therefore allow seeking.
    return out->seek(tableAt) && writeTable();
}

} // namespace lumora::lessons
