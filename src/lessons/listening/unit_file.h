#pragma once
// A listening course's unit file (".lis", one lesson of the course) and the items it holds:
// the unit's title, title picture and vocabulary, an optional division into parts, and the
// tasks, each an exercise with its optional audio script, sound track, name picture and name
// sound, dictation and translation document.
//
// Stored layout (little-endian, packed; body texts UTF-16LE; 8-bit fields NUL-terminated):
//   header, 25 bytes (TListeningUnitFileHeader):
//     0  9  "LISUNIT", a NUL and one byte readers ignore (written 0); 8 bytes are compared
//     9  4  version, MakeLong(0, 1); readers do not test it
//    13  2  title length in UTF-16 units          15  4  title picture (DEX) byte size
//    19  2  vocabulary length in UTF-16 units     21  2  part count     23  2  task count
//   then, each only when its length, size or count is not 0:
//     the title (length + 1 units, the last 0), the vocabulary (the same), the title picture,
//     the part records (i32 part index; u16 name length L; when L > 0, L + 1 units of name,
//     the last 0; u16 task count k; k i32 task numbers, 0-based places in the task table),
//     the task table (per task u32 absolute offset and u32 byte size; 0 and 0 for a task the
//     writer did not find),
//   and the tasks at their offsets: a 100-byte information record (TListeningTaskInfo) and
//   its blocks. A block entry is u32 position and u32 size; the position counts from the
//   first byte after the record, a size of 0 is no block, and the blocks follow each other
//   in the fixed order name picture, name sound, content, sub-content, dictation, sound,
//   explanation, so their positions are running sums of the sizes.
//
// Units reach the learner from a content server, so nothing read is trusted: every length,
// count, offset and size is checked against the bytes the file holds before anything is
// allocated or read (in 64-bit sums, so no offset can wrap). A damaged header or body refuses
// the whole unit (it reads as empty, as a foreign file does); a task whose table entry lies
// outside the file is a task without blocks, and a block outside its task or the file reads
// as absent.
//
// The unit keeps its file open while it lives: opening reads the header, the parts, the table
// and every task's information record; a block is read from the file when it is asked for and
// the sound track plays from the file in place.
//
// Main thread only; nothing throws.

#include "base/core/bytes.h"
#include "base/image/dib_object.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::database {
class TODFObj;
}
namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

inline constexpr char kUnitIdentifier[] = "LISUNIT";
inline constexpr char kUnitFileExtension[] = ".lis";
inline constexpr std::uint32_t kUnitVersion = base::MakeLong(0, 1);
inline constexpr int kUnitHeaderSize = 25;
inline constexpr int kTaskEntrySize = 8;
inline constexpr int kTaskInfoSize = 100;
// The JPEG quality of the pictures the writer stores.
inline constexpr int kUnitPictureQuality = 60;

// One task-table entry, and the form of every block entry of a task's record.
struct TListeningTaskItemInfo {
    std::uint32_t ltiPosition = 0;
    std::uint32_t ltiSize = 0;
    bool operator==(const TListeningTaskItemInfo&) const = default;
};

struct TListeningUnitFileHeader {
    char Identifier[9] = {};
    std::uint32_t Version = 0;
    std::uint16_t TitleLen = 0;
    std::uint32_t TitlePicSize = 0;
    std::uint16_t VocabularyLen = 0;
    std::uint16_t PartCount = 0;
    std::uint16_t TaskCount = 0;

    // The 25 bytes (false when they are not all there).
    bool Read(base::ByteReader& in);
    void Write(base::ByteWriter& out) const;
    // The first 8 bytes, as text, are exactly "LISUNIT".
    bool Identified() const;
};

struct TListeningTaskInfo {
    char ID[9] = {};
    char TaskName[26] = {};
    std::int32_t Button = 0;
    TListeningTaskItemInfo NamePic;
    TListeningTaskItemInfo NameSound;
    TListeningTaskItemInfo Content;
    TListeningTaskItemInfo SubContent;
    TListeningTaskItemInfo Dictation;
    TListeningTaskItemInfo Sound;
    TListeningTaskItemInfo Explain;
    std::uint8_t UseMedia = 0;
    std::int32_t HelpIdx = 0;

    // The 100 bytes (false when they are not all there).
    bool Read(base::ByteReader& in);
    void Write(base::ByteWriter& out) const;
};

// A table entry with its stream form.
struct TListeningTaskItemInfoObject : TListeningTaskItemInfo {
    // The 8 bytes at the stream's position; false (the entry unchanged) when they are not there.
    bool ReadFromStream(QIODevice* stream);
    bool WriteToStream(QIODevice* stream) const;
};

class TListeningTaskItem {
public:
    TListeningTaskItem() = default;
    TListeningTaskItem(const TListeningTaskItem&) = delete;
    TListeningTaskItem& operator=(const TListeningTaskItem&) = delete;

    // Frees the block data and the name picture and empties the record.
    void Clear();

    // Reads the 100-byte record at the stream's position; FFileOffset becomes the position
    // after it. taskSize is the size the task table gives the task: its blocks must lie within
    // it and within the stream, or they read as absent. False (the task without blocks) when
    // the record is not all there.
    bool LoadFromStream(QIODevice* stream, std::uint32_t taskSize = 0xFFFFFFFFu);

    // FFileOffset + the entry's position: the absolute offset of a block.
    std::uint64_t GetItemPosition(const TListeningTaskItemInfo& entry) const;
    // The block's absolute offset and size when it is present and lies inside the task and the
    // file the task was read from; none otherwise.
    std::optional<TListeningTaskItemInfo> BlockInFile(const TListeningTaskItemInfo& entry) const;

    // A block's bytes read from the stream; empty when it is absent, out of bounds or cannot be
    // read whole.
    QByteArray GetNameSound(QIODevice* stream) const { return readBlock(stream, FInfo.NameSound); }
    QByteArray GetContent(QIODevice* stream) const { return readBlock(stream, FInfo.Content); }
    QByteArray GetSubContent(QIODevice* stream) const { return readBlock(stream, FInfo.SubContent); }
    QByteArray GetDictation(QIODevice* stream) const { return readBlock(stream, FInfo.Dictation); }
    QByteArray GetSound(QIODevice* stream) const { return readBlock(stream, FInfo.Sound); }
    QByteArray GetExplain(QIODevice* stream) const { return readBlock(stream, FInfo.Explain); }
    // The decoded name picture; null when it is absent or does not decode.
    std::unique_ptr<base::TDibObject> GetNamePicture(QIODevice* stream) const;

    bool HasNamePic() const { return FInfo.NamePic.ltiSize != 0; }
    bool HasNameSound() const { return FInfo.NameSound.ltiSize != 0; }
    bool HasSubContent() const { return FInfo.SubContent.ltiSize != 0; }
    bool HasDictation() const { return FInfo.Dictation.ltiSize != 0; }
    bool HasSound() const { return FInfo.Sound.ltiSize != 0; }
    bool HasExplain() const { return FInfo.Explain.ltiSize != 0; }

    QString ID() const;
    QString TaskName() const;
    std::int32_t Button() const { return FInfo.Button; }
    std::int32_t HelpIdx() const { return FInfo.HelpIdx; }
    bool UseMedia() const { return FInfo.UseMedia != 0; }

    // ---- the writer's side ----
    // Takes the task from the task table's current record (see SaveToFile). False when a block
    // is larger than a 32-bit size can hold.
    bool LoadFromDatabase(database::TODFObj* table);
    // 100 + the sizes of the seven blocks.
    std::uint64_t GetDataSize() const;
    // The record and the present blocks; false when a write failed.
    bool SaveToStream(QIODevice* stream) const;

    // The absolute offset of the first byte after the record.
    std::uint64_t FFileOffset = 0;
    TListeningTaskInfo FInfo;
    // Filled only by LoadFromDatabase.
    QByteArray FContent, FSubContent, FDictation, FSound, FNameSound, FExplain;
    std::unique_ptr<base::TDibObject> FNamePic;

private:
    QByteArray readBlock(QIODevice* stream, const TListeningTaskItemInfo& entry) const;

    // How many bytes after the record the task's blocks may take (bounded by the table entry
    // and by the file).
    std::uint64_t FBlockRoom = 0;
    // The name picture in the form written, so that the size stored is the size written.
    QByteArray FNamePicDex;
};

class TListeningPartItem {
public:
    // "index\name\tasks": every backslash a line break, the whole trimmed; the first line as a
    // decimal number (0 when it is none), the second the name, the third trimmed the
    // comma-separated task list. Missing pieces are empty; an empty text an empty part.
    explicit TListeningPartItem(const QString& text = QString());

    // The part record; false when the name or the task list is longer than its 16-bit count
    // holds, or a write failed.
    bool SaveToStream(QIODevice* stream) const;
    // Reads the record at the stream's position (replacing the index, name and task numbers);
    // false when it is not all there before the stream's end.
    bool LoadFromStream(QIODevice* stream);

    // For each item of the task list: the shared list's length is the task's number, then the
    // item joins the list (the parts of a unit number their tasks in one list).
    void CreateTaskList(QStringList& list);

    // The i-th task number, -1 outside 0..TaskCount - 1.
    std::int32_t GetTasks(int i) const;
    int TaskCount() const { return static_cast<int>(FTasks.size()); }

    std::int32_t FPartIndex = 0;
    QString FName;
    QString FTaskStr;
    std::vector<std::int32_t> FTasks;
};

class TListeningUnitItem {
public:
    TListeningUnitItem() = default;
    ~TListeningUnitItem();
    TListeningUnitItem(const TListeningUnitItem&) = delete;
    TListeningUnitItem& operator=(const TListeningUnitItem&) = delete;

    // Frees the parts, the tasks and the title picture (the file stays open).
    void Clear();

    // Closes a file held before and reads the named one. True when it is a unit that reads
    // whole; otherwise the unit is empty (no parts, no tasks) and holds no file.
    bool OpenUnit(const QString& fileName);

    // Writes the unit file of the unit table's current record: "Title" (text), "Vocs" (UTF-16
    // memo), "UnitPic" (picture memo) and "Tasks" (8-bit memo). With parts every line of
    // "Tasks" is a part ("index\name\3,5") and the parts' task lists, in part order, make one
    // list; without, "Tasks" is one comma-separated list. Each item is a record number of the
    // task table ("ID", "Name", the memos "Content", "SubContent", "Dictation", "Sound",
    // "NameSound", "Exp", "NamePic", and "UseMedia", "HelpIdx", "Button"); an item of 0 or
    // less, or a record the table does not have, leaves its table entry at 0 and 0.
    // Written through a temporary file that replaces fileName only when every write
    // succeeded. False (fileName untouched) when a text or count does not fit its field, a
    // task or the file outgrows 32-bit offsets, or a write fails. The item holds no file and
    // no unit afterwards: open the file written to read it.
    bool SaveToFile(const QString& fileName, database::TODFObj* unitTable, database::TODFObj* taskTable,
                    bool withParts);

    int CurrentTaskIndex() const { return FCurrentTaskIndex; }
    // A different index makes GetTasks(index) current (none outside the table); the current
    // index again changes nothing.
    void SetCurrentTaskIndex(int index);
    TListeningTaskItem* CurrentTask() const { return FCurrentTask; }

    // The current task's blocks from the open file; empty (null) without a file or a task.
    std::unique_ptr<base::TDibObject> taskGetNamePicture() const;
    QByteArray taskGetNameSound() const;
    QByteArray taskGetContent() const;
    QByteArray taskGetSubContent() const;
    QByteArray taskGetDictation() const;
    QByteArray taskGetSound() const;
    QByteArray taskGetExplain() const;
    bool taskHasNamePic() const { return FCurrentTask && FCurrentTask->HasNamePic(); }
    bool taskHasNameSound() const { return FCurrentTask && FCurrentTask->HasNameSound(); }
    bool taskHasSubContent() const { return FCurrentTask && FCurrentTask->HasSubContent(); }
    bool taskHasDictation() const { return FCurrentTask && FCurrentTask->HasDictation(); }
    bool taskHasSound() const { return FCurrentTask && FCurrentTask->HasSound(); }
    bool taskHasExplain() const { return FCurrentTask && FCurrentTask->HasExplain(); }
    // The sound track (name sound) opened in the player where it lies in the unit file; false
    // without a task, without the block or when the player refuses it.
    bool taskLoadSoundTo(services::TBassSoundPlayer& player) const;
    bool taskLoadNameSoundTo(services::TBassSoundPlayer& player) const;
    QString taskID() const;
    QString taskName() const;
    std::int32_t taskButton() const { return FCurrentTask ? FCurrentTask->Button() : 0; }
    std::int32_t taskHelpIdx() const { return FCurrentTask ? FCurrentTask->HelpIdx() : 0; }
    bool taskUseMedia() const { return FCurrentTask && FCurrentTask->UseMedia(); }

    // The task (part) at i; null outside the range.
    TListeningTaskItem* GetTasks(int i) const;
    TListeningPartItem* GetParts(int i) const;
    int PartCount() const { return static_cast<int>(FParts.size()); }
    int TaskCount() const { return static_cast<int>(FTaskInfos.size()); }

    const QString& Filename() const { return FFilename; }
    const QString& Title() const { return FTitle; }
    const QString& Vocabulary() const { return FVocabulary; }
    const base::TDibObject* TitlePic() const { return FTitlePic.get(); }
    const std::vector<TListeningTaskItemInfoObject>& TaskInfos() const { return FTaskInfos; }

private:
    bool readUnit();
    void closeFile();
    bool loadInFile(services::TBassSoundPlayer& player, const TListeningTaskItemInfo& entry) const;
    bool writeUnit(QIODevice* out, database::TODFObj* unitTable, database::TODFObj* taskTable, bool withParts);

    QString FFilename;
    std::unique_ptr<QFile> FFileStream;
    QString FTitle;
    std::unique_ptr<base::TDibObject> FTitlePic;
    QString FVocabulary;
    std::vector<std::unique_ptr<TListeningPartItem>> FParts;
    std::vector<TListeningTaskItemInfoObject> FTaskInfos;
    std::vector<std::unique_ptr<TListeningTaskItem>> FTasks;
    int FCurrentTaskIndex = -1;
    TListeningTaskItem* FCurrentTask = nullptr;
};

} // namespace lumora::lessons
