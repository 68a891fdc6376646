// The entries of a scene's image table and sound table, and the queue of sounds waiting for the
// end of the action step. Entry records come from a stored scene, so every read is bounded by
// the bytes left, and a record that does not fit ends the read with a failure.
#pragma once

#include "base/core/bytes.h"
#include "scene/core/object_ref.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace lumora::base {
class TDibObject;
}
namespace lumora::database {
class TODFObj;
}

namespace lumora::scene {

class TBassSoundManager;
class TDGObjBase;

// What an entry needs to know of its scene while it is read.
struct TTableLoadContext {
    QString ScenePath;                 // the scene's folder; a picture file lies only here
    bool DesignMode = false;
    bool AlwaysLoadIntoMemory = false; // no entry loads when used
};

// The picture shown for a picture file that is missing: a red cross on a transparent 50 x 50.
QImage MakeMissingPictureImage();

// The name of a picture file as it may be used beside the scene: the stored name without any
// folder part. Empty when the name cannot name a file there ("", ".", "..", a NUL).
QString PictureFileBaseName(QStringView storedName);

// The quality images are written at (100, lossless, unless the designer chose another).
int GetDibSaveQuality();
void SetDibSaveQuality(int quality);

class TDibEntry {
public:
    static constexpr int kMaxStoredNameLength = 256;

    bool FHasReplaced = false;
    std::uint32_t Position = 0;
    std::uint32_t Size = 0;
    bool LoadWhenUsed = true;
    bool StoredInFile = false;
    QString Filename;

    TDibEntry();
    ~TDibEntry();

    // Reads the 9-byte head and the content. False when the record does not fit.
    bool LoadFromStream(base::ByteReader& in, const TTableLoadContext& context);
    // Reads the image now unless one is present; damaged data gives the placeholder.
    void LoadDibFromStream(base::ByteReader& in);
    // Appends the record; fileOffset is where out begins in the scene file. A picture-file
    // entry writes its picture beside the scene when that file does not exist yet. False, and
    // nothing appended, for an entry without a usable name or image, or a picture file that
    // could not be written.
    bool SaveToStream(QByteArray& out, std::uint32_t fileOffset);

    // For a picture-file entry whose file now exists: loads it again and answers true.
    bool Recheck();
    // Loads the image from the open scene file when the entry has a position and no image. A
    // record that no longer lies inside the file gives the placeholder.
    void Reload(QIODevice* sceneFile);
    // Give-back: frees the image when the entry loads when used (outside design mode).
    void Remove();
    // Frees the image unless it was replaced from outside (outside design mode).
    void Clean();
    void Replace(std::shared_ptr<base::TDibObject> image);
    // False only for a picture-file entry without a usable file name.
    bool IsValid() const;
    // The picture file's full name beside the scene; empty when the entry has none.
    QString PictureFilePath() const;
    void Scale(float factor);
    qint64 DexSize() const;

    // The pixels are shared with every object that shows them, so an object the table forgets
    // to tell keeps valid pixels.
    const std::shared_ptr<base::TDibObject>& Dib() const { return m_dib; }
    // True when a freed image can be had again (from the scene file or a picture file).
    bool CanReload() const;

private:
    void loadPictureFile();
    void setPlaceholder();
    void drop();

    QString m_scenePath;
    bool m_designMode = false;
    std::shared_ptr<base::TDibObject> m_dib;
};

class TSoundEntry {
public:
    static constexpr int kMaxNameLength = 255;

    int SoundStyle = 1;
    bool soundBufferError = false;
    QString SoundName = QStringLiteral("Sound_");
    std::uint32_t Position = 0;
    std::uint32_t Size = 0;
    bool LoadWhenUsed = true;
    int Volume = 0;

    // Reads the name field, the head and (when loading now) the data. False when the record
    // does not fit.
    bool LoadFromStream(base::ByteReader& in, const TTableLoadContext& context);
    // With no buffer and a size above 0 reads Size bytes; false (soundBufferError) when fewer
    // are left.
    bool LoadSoundFromStream(base::ByteReader& in);
    // Appends the record (fileOffset: where out begins in the scene file). False, and nothing
    // appended, when the entry has a size but does not hold its data.
    bool SaveToStream(QByteArray& out, std::uint32_t fileOffset);
    // Reads the data again from the open scene file, checked against its present size.
    bool Reload(QIODevice* sceneFile);
    void Remove() { m_buffer.reset(); }
    // Holds data made at run time; such an entry has nowhere to load it from again, so it
    // keeps it (it does not load when used).
    void SetBuffer(QByteArray data);
    // Plays the data through manager (which keeps its own copy), reading it from sceneFile
    // first when it is not held; nothing without data. Afterwards an entry that loads when
    // used gives its data back (not while designing), so each play reads the file again.
    void Play(TBassSoundManager& manager, QIODevice* sceneFile, bool designing, TDGObjBase* object, int eventId,
              bool loop);
    // Stops every sound of the manager, then gives the data back as Play does.
    void Stop(TBassSoundManager& manager, bool designing);

    bool HasBuffer() const { return m_buffer.has_value(); }
    const QByteArray& Buffer() const;

private:
    void giveBack(bool designing);

    std::optional<QByteArray> m_buffer;
};

struct TSoundItem {
    ObjRef Obj;                        // the object that plays; none once it is gone
    int ID = 0;                        // the event id
    std::weak_ptr<TSoundEntry> Entry;  // none once the entry is deleted
};

// The sounds queued during the action step.
class TSoundList {
public:
    int Add(TSoundItem item);
    void Clear() { m_items.clear(); }
    // None outside the list.
    TSoundItem* GetItem(int index);
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<TSoundItem> m_items;
};

// Memo fields of the table's current record. The bytes: empty for no table, a missing or
// non-memo field or an empty memo. A picture: kind 3 a packed bitmap, 5 and 12 a
// picture stream, 9 the image object's own encoding; null for any other kind, a missing or
// non-memo field, an empty memo or a picture that does not decode within its bounds.
QByteArray ReadMemoBytes(database::TODFObj* table, const QString& field);
std::unique_ptr<base::TDibObject> ReadMemoDib(database::TODFObj* table, const QString& field);
// A text: kind 1 8-bit text (each byte the character of its code), kind 7 UTF-16, both up to
// the first NUL; empty for any other kind or no memo.
QString TextOfMemoField(database::TODFObj* table, const QString& field);

} // namespace lumora::scene
