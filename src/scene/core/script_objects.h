#pragma once
// The run-time objects a scene script reaches only through numbered handles: open files, file
// searches, byte and integer arrays, data blocks and pictures. A handle is a positive number, 0 means
// failure or no object; a number is never handed out twice while it is held. The manager owns
// every object and frees it with its handle or on Clear. No operation throws to the script:
// failures answer 0, false, -1 (array length), empty text or null.
//
// Every name or mask a script gives goes through one path policy: reading is allowed below
// the read roots (program data, the scene folder, the user's base folder), creating and
// writing only below the write root (the user's base folder). A refused name answers 0 and
// reports one line "File access refused: <name>" to the log sink.
//
// Main thread only, like the scene.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDibObject;
}
namespace lumora::database {
class TODFObj;
}

namespace lumora::scene {

// Caps on what a script may ask for in one call.
inline constexpr std::int64_t kMaxScriptArrayCount = 16 * 1024 * 1024;
inline constexpr std::int64_t kMaxScriptTextBytes = 1024 * 1024;
// Caps on what a scene holds at once, so a script that forgets to close or free in a loop
// cannot exhaust the program's file descriptors or memory: open files and searches together,
// and the bytes of arrays and data blocks together. Past a cap the creating call answers 0
// and reports one line to the log sink.
inline constexpr int kMaxScriptOpenHandles = 64;
inline constexpr std::int64_t kMaxScriptHeldBytes = std::int64_t(256) * 1024 * 1024;

struct ScriptPathRoots {
    QString ProgramData;
    QString SceneFolder;
    QString UserBase;  // the one tree a script may create or write in
};

// The one path policy for names that scenes and scripts hand in: the name made canonical
// (links and ".." resolved) when it lies below one of the roots (below UserBase only, for
// write); empty when refused. A relative name is taken in the scene's folder; for writing,
// when the scene's folder is not below UserBase (the program's own scenes are read-only
// program data), in UserBase's "Data" folder instead.
QString PolicyPath(const ScriptPathRoots& roots, const QString& name, bool write);

// A data block: bytes the manager owns.
class TDGData {
public:
    TDGData() = default;
    explicit TDGData(QByteArray bytes) : FBytes(std::move(bytes)) {}
    const QByteArray& Bytes() const { return FBytes; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(FBytes.size()); }

private:
    QByteArray FBytes;
};

class TDGObjectManager {
public:
    using LogSink = std::function<void(const QString&)>;

    explicit TDGObjectManager(ScriptPathRoots roots = {}, LogSink log = {});
    ~TDGObjectManager();
    TDGObjectManager(const TDGObjectManager&) = delete;
    TDGObjectManager& operator=(const TDGObjectManager&) = delete;

    int Count() const { return static_cast<int>(FEntries.size()); }
    void Clear();
    // The roots are fixed by the scene when it is loaded.
    const ScriptPathRoots& Roots() const { return FRoots; }
    void SetRoots(ScriptPathRoots roots) { FRoots = std::move(roots); }
    void SetLog(LogSink log) { FLog = std::move(log); }
    // True while handle names a held object of any kind.
    bool IsHandle(int handle) const;

    // Files.
    int CreateFile(const QString& name);
    int OpenFile(const QString& name, bool readWrite);
    bool CloseFile(int h);
    QString FileReadLn(int h);
    bool FileWriteLn(int h, const QString& text);
    bool IsEndOfFile(int h);
    double FileReadValue(int h, int sizeCode);
    bool FileWriteValue(int h, int sizeCode, double value);
    double FilePosition(int h);
    double FileSetPosition(int h, double pos);
    double FileSize(int h);
    QString FileReadText(int h, double length);
    // Whether name is a file (a symbolic link counts by itself; folders never); false when the
    // policy refuses the name.
    bool FileExists(const QString& name);
    // Deletes the file name: only a regular file (a link is followed for the test) below the
    // write root; false for anything else.
    bool FileDelete(const QString& name);
    QString FileReadUnicodeText(int h, double count);
    bool FileWriteText(int h, const QString& text, double length);

    // Searches.
    int FileFindFirst(const QString& mask);
    bool FileFindNext(int h);
    bool FileFindClose(int h);
    QString FileFindGetName(int h);
    double FileFindGetInfo(int h, int kind);

    // Arrays.
    int NewByteArray(double count);
    int NewIntArray(double count);
    double GetArrayValue(int h, double index);
    bool SetArrayValue(int h, double index, double value);
    int GetArrayLength(int h);
    bool FreeArray(int h);

    // Data blocks. The block takes the bytes over; an empty array is "no buffer".
    int AddDataFromBuffer(QByteArray bytes);
    const TDGData* GetData(int h) const;
    bool FreeData(int h);
    // The memo field of the table's current record as a data block; 0 when it gives nothing.
    int GetMemoData(database::TODFObj* table, const QString& field);

    // Pictures. The picture is shared: an image entry that takes it keeps it after the handle
    // is freed. 0 without a table or when the field holds no picture.
    int GetMemoDib(database::TODFObj* table, const QString& field);
    // A picture a script made (scaled, read from a pack, drawn from a text) under a new
    // handle; 0 for none, or when its pixels would pass the scene's cap on held bytes.
    int AddDib(std::shared_ptr<base::TDibObject> picture);
    // None for a handle of another kind.
    std::shared_ptr<base::TDibObject> GetDib(int h) const;
    bool FreeDib(int h);

private:
    struct Entry;
    struct FileObj;
    struct SearchObj;
    struct ArrayObj;
    struct DataObj;
    struct PictureObj;
    int Add(std::unique_ptr<Entry> object);
    Entry* Find(int handle) const;
    FileObj* FindFile(int h) const;
    SearchObj* FindSearch(int h) const;
    ArrayObj* FindArray(int h) const;
    bool Free(int handle);
    int NewArray(double count, bool ints);
    // False, with one log line, when one more open file or search, or bytes more held, would
    // pass the scene's caps.
    bool RoomForHandle();
    bool RoomForBytes(std::int64_t bytes);
    QString Allowed(const QString& name, bool write);

    ScriptPathRoots FRoots;
    LogSink FLog;
    std::vector<std::unique_ptr<Entry>> FEntries;
    std::vector<int> FIDs;
};

}  // namespace lumora::scene
