/*
 * Reads scene files and object records into a TDGScene, either replacing what it holds or merging
 * another scene into it. Both stream routes check the header, collect everything ahead of the
 * object records in a TSceneContent, and move that into the scene once all of it has been read.
 * Pictures, sounds and macros go in first, because ReadAnObject looks up an object's picture among
 * the scene's entries. The object records follow one at a time, and a bad one ends the list
 * without failing the load or import. An import shares the same code through FOffsetDibID, which
 * shifts picture ids while it runs.
 */
#include "scene/core/scene.h"

#include "base/core/general_types.h"
#include "scene/core/kind_registry.h"
#include "scene/core/procedures.h"
#include "scene/core/property_names.h"
#include "scene/core/scene_file_format.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"
#include "scene/core/value_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace lumora::scene {

using namespace scene_file;

namespace scene_file {

// The header: false when the signature is not the scene file's.
bool ReadSceneFileHeader(base::ByteReader& in, std::uint32_t& version)
{
    QByteArrayView field;
    if (!in.bytes(kSignatureField, field) || !in.u32(version))
        return false;
    // A signature that fills the whole field has no NUL and is compared at full length; otherwise
    // the bytes after the first NUL are ignored.
    const qsizetype nul = field.indexOf('\0');
    return (nul < 0 ? field : field.first(nul)) == QByteArrayView(kSignature);
}

bool ReadSceneFileInfo(base::ByteReader& in, std::uint32_t version, TSceneFileInfo& info)
{
    QByteArrayView bytes;
    if (!in.bytes(version == kSceneVersion8 ? kInfoSize8 : kInfoSize9, bytes))
        return false;
    QByteArray record = bytes.toByteArray();
    // Bringing the record to the version 9 length lets the fixed offsets below serve both
    // versions. A field beyond the bytes that were read comes out as 0, false or empty.
    record.resize(kInfoSize9, '\0');
    const char* p = record.constData();
    info.ObjectCount = base::readU32(p + kInfoObjectCount);
    info.DibCount = base::readU32(p + kInfoDibCount);
    info.SoundCount = base::readU32(p + kInfoSoundCount);
    info.MacroCount = base::readI16(p + kInfoMacroCount);
    info.Marker = base::readU32(p + kInfoMarker);
    info.EnableSizeX = base::readU8(p + kInfoEnableSizeX) != 0;
    info.EnableSizeY = base::readU8(p + kInfoEnableSizeY) != 0;
    info.NotesSize = base::readU16(p + kInfoNotesSize);
    info.ImportSize = base::readU16(p + kInfoImportSize);
    info.DisableAutoDrawing = base::readU8(p + kInfoDisableAutoDrawing) != 0;
    const QByteArrayView digest(p + kInfoDigest, qsizetype(kInfoDigestField));
    const qsizetype nul = digest.indexOf('\0');
    info.Digest = (nul < 0 ? digest : digest.first(nul)).toByteArray();
    info.SaveQuality = base::readU32(p + kInfoSaveQuality);
    // The marker is tested last, so info is already filled in when this returns false.
    return info.Marker == kMarker;
}

} // namespace scene_file

namespace {

constexpr int kScrollBarKind = 33;
// Image ids are 16-bit: an import may not number its entries past them.
constexpr int kMaxDibEntries = std::numeric_limits<std::int16_t>::max() + 1;


// A key or scene macro with the code it was stored under. InstallMacros tests Macro for null
// before binding or joining it.
struct TMacroEntry {
    int Code = 0;
    std::unique_ptr<TMacroList> Macro;
};

// Everything of a scene file before its object records. It is read whole before the scene
// takes any of it, so damage there leaves the scene as it was.
struct TSceneContent {
    TSceneFileInfo Info;
    QByteArray Notes;
    QString ImportText;
    // ReadContent raises negative stored sizes to 0 before they get here.
    int SceneWidth = 0, SceneHeight = 0, ViewWidth = 0, ViewHeight = 0;
    std::vector<std::unique_ptr<TDibEntry>> Dibs;
    std::vector<std::shared_ptr<TSoundEntry>> Sounds;
    std::vector<TMacroEntry> Macros;
    std::vector<std::unique_ptr<TProcedureInfo>> Procedures;
};

// Tested before ReadContent, because ReadSceneFileInfo takes every version other than 8 to have
// the version 9 record size.
bool IsVersion(std::uint32_t version)
{
    return version == kSceneVersion8 || version == kSceneVersion9;
}


// UTF-16 up to the first NUL within the block; an odd last byte is no character.
QString ImportTextOf(QByteArrayView block)
{
    QString text;
    // A block of 5 bytes is read at offsets 0 and 2; at 4 there is no second byte, so the loop
    // ends.
    for (qsizetype i = 0; i + 1 < block.size(); i += 2) {
        const QChar c(base::readU16(block.data() + i));
        if (c.isNull())
            break;
        text += c;
    }
    return text;
}

// The progress maximum of a file of that many images (the images, then two more steps).
int ProgressTotal(std::uint32_t images)
{
    // The sum is made in 64 bits because a count of 0xFFFFFFFF plus 2 would wrap to 1 in 32 bits.
    // Results above the int maximum are capped; 3 images give 5.
    return int(std::min<std::uint64_t>(std::uint64_t(images) + 2, std::numeric_limits<int>::max()));
}

std::int32_t NonNegative(std::int32_t value)
{
    return std::max<std::int32_t>(value, 0);
}

// Reads one scene macro entry after its code byte into content.
bool ReadMacroEntry(base::ByteReader& in, int code, TSceneContent& content)
{
    if (code == kProcedureMark) {
        auto procedure = std::make_unique<TProcedureInfo>();
        if (!procedure->Read(in))
            return false;
        content.Procedures.push_back(std::move(procedure));
        return true;
    }
    // One range test covers both key-down and key-up codes: the upper bound is the end of the
    // key-up slots.
    const bool keyMacro = code >= kKeyDownFirstCode && code < kKeyUpFirstCode + kKeySlotCount;
    const auto& sceneCodes = TDGScene::SceneMacroCodes();
    if (!keyMacro && std::find(sceneCodes.begin(), sceneCodes.end(), code) == sceneCodes.end())
        return true; // a code of no macro is the code byte alone
    // The entry joins content after its list has been read, so a failed read leaves no half-made
    // entry behind.
    TMacroEntry entry{code, nullptr};
    if (!TMacroList::Read(in, entry.Macro))
        return false;
    content.Macros.push_back(std::move(entry));
    return true;
}

// The part of a scene file before its object records: false when it is damaged.
bool ReadContent(base::ByteReader& in, std::uint32_t version, const TTableLoadContext& dibs,
                 const TTableLoadContext& sounds, TSceneContent& content, const std::function<void(int, int)>& progress)
{
    // The blocks have no tags or offsets, so they must be read in exactly this order: info record,
    // notes, import list, four sizes, pictures, sounds, macros. On success the reader stands at
    // the first object record.
    TSceneFileInfo& info = content.Info;
    if (!ReadSceneFileInfo(in, version, info))
        return false;
    QByteArrayView notes, imports;
    if (!in.bytes(info.NotesSize, notes) || !in.bytes(info.ImportSize, imports))
        return false;
    content.Notes = notes.toByteArray();
    content.ImportText = ImportTextOf(imports);
    std::int32_t sizes[4] = {};
    for (std::int32_t& size : sizes)
        if (!in.i32(size))
            return false;
    content.SceneWidth = NonNegative(sizes[0]);
    content.SceneHeight = NonNegative(sizes[1]);
    content.ViewWidth = NonNegative(sizes[2]);
    content.ViewHeight = NonNegative(sizes[3]);

    // Counts that the bytes left could not hold are damage, caught before anything is made.
    if (!in.has(std::size_t(info.DibCount) * kMinImageEntry)
        || !in.has(std::size_t(info.DibCount) * kMinImageEntry + std::size_t(info.SoundCount) * kMinSoundEntry))
        return false;
    // With 3 images the total is 5: the images report 1 to 3, the end of the sounds reports 4, and
    // the caller reports 5 after the object records.
    const int total = ProgressTotal(info.DibCount);
    progress(total, 0);
    // The count was checked against the bytes left, so this reservation is bounded by the size of
    // the input.
    content.Dibs.reserve(info.DibCount);
    for (std::uint32_t i = 0; i < info.DibCount; ++i) {
        auto entry = std::make_unique<TDibEntry>();
        if (!entry->LoadFromStream(in, dibs))
            return false;
        content.Dibs.push_back(std::move(entry));
        progress(total, int(std::min<std::uint32_t>(i + 1, std::uint32_t(total))));
    }
    content.Sounds.reserve(info.SoundCount);
    for (std::uint32_t i = 0; i < info.SoundCount; ++i) {
        auto entry = std::make_shared<TSoundEntry>();
        if (!entry->LoadFromStream(in, sounds))
            return false;
        content.Sounds.push_back(std::move(entry));
    }
    progress(total, total - 1);

    // The sign is tested first: a negative count converted to size_t would become a huge number.
    if (info.MacroCount < 0 || !in.has(std::size_t(info.MacroCount) * kMinMacroEntry))
        return false;
    // MacroCount counts procedures and skipped codes as well as macros, so content.Macros can end
    // up shorter than it.
    for (int i = 0; i < info.MacroCount; ++i) {
        std::uint8_t code = 0;
        if (!in.u8(code) || !ReadMacroEntry(in, code, content))
            return false;
    }
    return true;
}

// Shifts picture and sound positions by offset: 40 with an offset of 100 becomes 140.
// LoadFromStream needs this because its reader counts from 0 at the place where the stream stood,
// which need not be the stream's start.
void MoveEntryPositions(TSceneContent& content, qint64 offset)
{
    if (offset == 0)
        return;
    for (auto& entry : content.Dibs)
        entry->Position += std::uint32_t(offset);
    for (auto& entry : content.Sounds)
        entry->Position += std::uint32_t(offset);
}

// The name with every character outside 7-bit ASCII as "?", as older writers hashed it.
QString SevenBitName(const QString& name)
{
    // Works on UTF-16 units: "café" becomes "caf?", and a character stored as a surrogate pair
    // becomes two question marks.
    QString out = name;
    for (QChar& c : out)
        if (c.unicode() > 0x7F)
            c = u'?';
    return out;
}

} // namespace

// The scene keeps ownership. LoadFromFile resets the handle at its start, so a pointer kept from
// here must not be used after another load.
QIODevice* TDGScene::FileHandle() const { return FFileHandle.get(); }

// ---- objects ----

std::unique_ptr<TDGObjBase> TDGScene::ReadAnObject(base::ByteReader& in, std::uint32_t version)
{
    // A record starts with a 16-bit picture id and a kind byte; the kind's read factory consumes
    // the rest. On failure the reader is not put back, so the caller cannot retry or skip the
    // record.
    std::int16_t storedId = 0;
    std::uint8_t kind = 0;
    if (!in.i16(storedId) || !in.u8(kind))
        return nullptr;
    const KindInfo* info = Kinds().find(kind);
    if (!info || !info->readFactory)
        return nullptr;
    // During an import into a scene with 10 pictures, a stored id of 2 becomes 12. Negative ids
    // are not shifted, so -1 stays -1.
    const int id = storedId >= 0 ? storedId + FOffsetDibID : storedId;
    // FID is 16 bits wide, so a shifted id above 32767 must be refused before the cast below would
    // change it.
    if (id > std::numeric_limits<std::int16_t>::max())
        return nullptr;
    // An id without a matching entry is no error: the factory then gets a null image.
    const TDibEntry* entry = id >= 0 && id < DibCount() ? FDibEntries[std::size_t(id)].get() : nullptr;
    base::TDibObject* image = info->receivesImage && entry ? entry->Dib().get() : nullptr;
    std::unique_ptr<TDGObjBase> object = info->readFactory(*this, image, in, int(version));
    if (!object)
        return nullptr;
    object->FID = static_cast<std::int16_t>(id);
    object->SetParentScene(this);
    object->FStyle = kind;
    // An imported scroll bar's images belong to the scene it came from.
    if (FOffsetDibID > 0 && kind == kScrollBarKind)
        object->SetValue(pcDibID, -1, {}, nullptr);
    return object;
}

namespace {

// Reads up to count object records and hands each object to take. Reading stops at the first
// record of a kind this program does not know or that does not fit: a record has no length,
// so nothing after it can be found. The objects read so far stay; the scene logs the stop.
void ReadObjectRecords(TDGScene& scene, base::ByteReader& in, std::uint32_t count, std::uint32_t version,
                       const std::function<void(std::unique_ptr<TDGObjBase>)>& take)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        // The kind is peeked at before ReadAnObject moves the reader: bytes 0 and 1 are the id,
        // byte 2 is the kind. With fewer than 3 bytes left the kind counts as known, so the log
        // reports damage and not an unknown kind -1.
        const bool kindKnown = !in.has(3) || Kinds().find(in.current()[2]);
        const int kind = in.has(3) ? in.current()[2] : -1;
        std::unique_ptr<TDGObjBase> object = scene.ReadAnObject(in, version);
        if (!object) {
            scene.Log(kindKnown ? QStringLiteral("Object record %1 of %2 is damaged: the rest of the object list "
                                                 "was not read").arg(i + 1).arg(count)
                                : QStringLiteral("Unknown object kind %1 in record %2 of %3: the rest of the object "
                                                 "list was not read").arg(kind).arg(i + 1).arg(count));
            return;
        }
        // The object is handed over before the next record is read, so a later stop cannot lose
        // it.
        take(std::move(object));
    }
}

} // namespace

TDGObjBase* TDGScene::ImportObject(const QString& fileName)
{
    // Backslashes are turned first, so that the relative test and the join with ScenePath see one
    // kind of separator. The path check comes after the join and so judges the full path.
    QString name = QString(fileName).replace(u'\\', u'/');
    if (QFileInfo(name).isRelative())
        name = QDir(ScenePath).filePath(name);
    const QString path = PolicyPath(PathRoots(), name, false);
    if (path.isEmpty()) {
        Log(QStringLiteral("File access refused: %1").arg(fileName));
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    base::ByteReader in(bytes);
    // The file is a bare object record without a scene header, so no version is stored and the
    // version 9 layout is assumed.
    std::unique_ptr<TDGObjBase> object = ReadAnObject(in, kSceneVersion9);
    if (!object)
        return nullptr;
    // The pointer is taken before the move, which leaves object null. The scene owns the object
    // from then on.
    TDGObjBase* added = object.get();
    AddObject(std::move(object));
    return added;
}

TDGObjBase* TDGScene::ImportObjectFromStream(base::ByteReader& in)
{
    // Reads from the reader's current position and leaves it after the record, so a caller can go
    // on reading from there.
    std::unique_ptr<TDGObjBase> object = ReadAnObject(in, kSceneVersion9);
    if (!object)
        return nullptr;
    TDGObjBase* added = object.get();
    AddObject(std::move(object));
    added->UpdateParent();
    return added;
}

// Replaces the scene's objects with the records in the reader. A refusal during a step or macro
// run comes before any change, but a missing or zero count is found after the old objects have
// been dropped. A bad record still gives true, with the objects before it kept.
bool TDGScene::LoadObjectsFrom(base::ByteReader& in)
{
    // Objects may be running their macros or be walked by a step.
    if (FInStep || FRunDepth > 0)
        return false;
    // DeleteThis is called while FObjList is being walked, so it must not remove entries from the
    // list itself; FreeQueuedObjects comes after the walk.
    for (const auto& object : FObjList)
        DeleteThis(object.get());
    FreeQueuedObjects();
    std::uint16_t count = 0;
    // The count is taken from the very start of the data, wherever the reader stood before.
    if (!in.seek(0) || !in.u16(count) || count == 0)
        return false;
    ReadObjectRecords(*this, in, count, kSceneVersion9,
                      [this](std::unique_ptr<TDGObjBase> object) { AddObject(std::move(object)); });
    return true;
}

// ---- procedures ----

bool TDGScene::LoadProcsFromStream(base::ByteReader& in)
{
    // A running macro may be inside one of the bodies: those are kept until its run returns.
    for (auto& procedure : FProcList->List)
        RetireMacro(std::move(procedure->piMacro));
    // Must follow the loop above, which moves the bodies out of the procedures before the list is
    // freed.
    FProcList->FreeAll();
    std::uint16_t count = 0;
    if (!in.seek(0) || !in.u16(count))
        return false;
    for (int i = 0; i < count; ++i) {
        // Each procedure comes after one byte, which has to be consumed to reach it. In a scene
        // file that byte is the macro code that ReadMacroEntry receives.
        std::uint8_t mark = 0;
        auto procedure = std::make_unique<TProcedureInfo>();
        // Procedures added before a failed read stay in the list; the old ones are already gone.
        if (!in.u8(mark) || !procedure->Read(in))
            return false;
        procedure->piMacro->Bind(*this, nullptr);
        FProcList->Add(std::move(procedure));
    }
    return true;
}

// ---- loading ----

namespace {

// Installs a file's key and scene macros and procedures in a scene that has none of its own
// (a load) or merges them into the scene's (an import).
void InstallMacros(TDGScene& scene, TSceneContent& content, bool merging)
{
    for (TMacroEntry& entry : content.Macros) {
        if (entry.Macro)
            entry.Macro->Bind(scene, nullptr);
        if (entry.Code < kKeyUpFirstCode + kKeySlotCount) {
            const bool down = entry.Code < kKeyUpFirstCode;
            // A key-down code is its own slot number, while a key-up code lies kKeySlotCount above
            // the slot of the same key.
            const int slot = down ? entry.Code : entry.Code - kKeySlotCount;
            // On an import the scene's own key macro wins, and the imported one is dropped with
            // content.
            if (!merging || !scene.KeyMacro(slot, down))
                scene.SetKeyMacro(slot, down, std::move(entry.Macro));
            continue;
        }
        // On an import an imported scene macro fills an empty place. If the place is taken,
        // smOnInit and smOnApp are joined and for other codes the scene's macro stays.
        TMacroList* existing = scene.SceneMacro(entry.Code);
        if (!merging || !existing) {
            scene.SetSceneMacro(entry.Code, std::move(entry.Macro));
        } else if (entry.Macro && (entry.Code == smOnInit || entry.Code == smOnApp)) {
            // The imported scene's lines run first.
            auto joined = std::make_unique<TMacroList>(entry.Macro->Source() + QStringLiteral("\r\n") + existing->Source());
            // The joined list is built from source text, so it needs its own Bind; the one above
            // applied to the imported list. With imported source "A" and existing source "B" it
            // holds "A", a line break, then "B".
            joined->Bind(scene, nullptr);
            scene.SetSceneMacro(entry.Code, std::move(joined));
        }
    }
    for (auto& procedure : content.Procedures) {
        // On an import the first procedure of a name wins, whether it was in the scene before or
        // came earlier in the same file.
        if (merging && scene.ProcList().GetProc(procedure->piName))
            continue;
        procedure->piMacro->Bind(scene, nullptr);
        scene.ProcList().Add(std::move(procedure));
    }
}

} // namespace

// Loads a scene from disk in place of the current one. Failure at any stage, including a file that
// cannot be opened, leaves the scene empty and calls OnError. The scene counts as ready once the
// load has succeeded, and smOnResize runs after that.
bool TDGScene::LoadFromFile(const QString& fileName)
{
    FSceneReady = false;
    FFileHandle.reset();
    SubSceneBelow = false;
    SceneFilename = QString(fileName).replace(u'\\', u'/');
    auto file = std::make_unique<QFile>(SceneFilename);
    const auto fail = [this] {
        Empty();
        ResetState();
        // Set after ResetState, so the file name stands whatever the reset does to ErrorInfo.
        ErrorInfo = SceneFilename;
        if (OnError)
            OnError(nullptr, ThisIsSubScene ? 2 : 1, SceneFilename);
        return false;
    };
    if (!file->open(QIODevice::ReadOnly))
        return fail();
    // A ScenePath that is already set is kept, even if this file lies in another folder.
    if (ScenePath.isEmpty()) {
        ScenePath = QFileInfo(SceneFilename).absolutePath() + u'/';
        if (OnGetScenePath)
            OnGetScenePath(*this, ScenePath);
    }
    // DataPath and the path roots take ScenePath after the handler has run, so both get the value
    // it has then.
    if (DataPath.isEmpty())
        DataPath = ScenePath;
    ScriptPathRoots roots = PathRoots();
    roots.SceneFolder = ScenePath;
    SetPathRoots(std::move(roots));
    // The member keeps the file open after the load, and the positions stored in the entries refer
    // to this stream.
    FFileHandle = std::move(file);
    if (!LoadFromStream(*FFileHandle))
        return fail();
    FSceneReady = true;
    RunMacro(nullptr, smOnResize, SceneMacro(smOnResize));
    return true;
}

bool TDGScene::LoadFromStream(QIODevice& stream)
{
    // Noted before readAll moves the stream; positions in the in-memory bytes need it to become
    // stream positions.
    const qint64 start = stream.pos();
    // The whole rest of the stream, bounded by what it holds: the object records are read
    // from memory, and every read below is checked against these bytes.
    const QByteArray bytes = stream.readAll();
    base::ByteReader in(bytes);
    std::uint32_t version = 0;
    if (!ReadSceneFileHeader(in, version))
        return false;
    // A wrong signature has returned above with the scene untouched. Any failure from here on
    // leaves it empty.
    Empty();
    ResetState();
    if (!IsVersion(version))
        return false;

    const auto progress = [this](int maximum, int position) {
        if (OnProgress)
            OnProgress(*this, maximum, position);
    };
    TSceneContent content;
    const TTableLoadContext dibs{ScenePath, FDesigning, AlwaysLoadDibIntoMemory};
    const TTableLoadContext sounds{ScenePath, FDesigning, AlwaysLoadSoundIntoMemory};
    if (!ReadContent(in, version, dibs, sounds, content, progress)) {
        Empty();
        ResetState();
        return false;
    }
    MoveEntryPositions(content, start);
    const TSceneFileInfo& info = content.Info;
    FNotes = std::move(content.Notes);
    SceneToImport = content.ImportText;
    EnableSizeX = info.EnableSizeX;
    EnableSizeY = info.EnableSizeY;
    SetDibAttr(content.SceneWidth, content.SceneHeight);
    // Entries must be in place before the object records are read, since ReadAnObject turns an id
    // into a picture through them. With a zero offset, the file's order gives the ids.
    for (auto& entry : content.Dibs)
        AppendDibEntry(std::move(entry));
    for (auto& entry : content.Sounds)
        AppendSoundEntry(std::move(entry));
    InstallMacros(*this, content, false);

    // The reader now stands just after the macros. With the stream starting at 100 and 400 bytes
    // consumed, the objects begin at 500.
    FObjectPositionInFile = start + qint64(in.pos());
    ReadObjectRecords(*this, in, info.ObjectCount, version,
                      [this](std::unique_ptr<TDGObjBase> object) { AddObject(std::move(object)); });
    progress(ProgressTotal(info.DibCount), ProgressTotal(info.DibCount));
    DisableAutoDrawing = info.DisableAutoDrawing;

    if (!FDesigning) {
        const QString suffix = QFileInfo(SceneFilename).suffix();
        // For a scene file with suffix "ext", a list of "extra; menu" looks for extra.ext and
        // menu.ext in ScenePath. Missing files are passed over and a failed import does not fail
        // the load. Imports come after the scene's own objects and macros, so those win a clash of
        // names. An imported file's own import list is read but not followed.
        for (const QString& listed : SceneToImport.split(u';')) {
            const QString name = PictureFileBaseName(listed.trimmed());
            const QString path = ScenePath + name + (suffix.isEmpty() ? QString() : u'.' + suffix);
            if (!name.isEmpty() && QFileInfo(path).isFile())
                ImportFromFile(path);
        }
    }
    // Runs after the imports, so that imported objects are updated too.
    ForEachObject([](TDGObjBase& object) {
        object.DibFontChanged();
        object.Update();
    });
    FVisibleBounds = QRect(0, 0, content.ViewWidth, content.ViewHeight);
    FValidFilename = true;
    if (AutoCheckFileSecurity) {
        const QString name = QFileInfo(SceneFilename).completeBaseName();
        const QString digest = QString::fromLatin1(info.Digest);
        // The digest is matched against the file's name without folder and last suffix ("a.b" for
        // "a.b.ext"), so renaming the file gives false. An empty digest gives false too, and the
        // load succeeds either way.
        FValidFilename = !digest.isEmpty() && (digest == DGMD5String(name) || digest == DGMD5String(SevenBitName(name)));
    }
    SetViewTo(content.ViewWidth, content.ViewHeight);
    return true;
}

// ---- importing ----

bool TDGScene::ImportFromFile(const QString& fileName)
{
    // Unlike ImportObject, this does not join a relative name with ScenePath; the name goes to the
    // path check as given, apart from its slashes.
    const QString path = PolicyPath(PathRoots(), QString(fileName).replace(u'\\', u'/'), false);
    if (path.isEmpty()) {
        Log(QStringLiteral("File access refused: %1").arg(fileName));
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ImportFromStream(file);
}

bool TDGScene::ImportFromStream(QIODevice& stream)
{
    const QByteArray bytes = stream.readAll();
    base::ByteReader in(bytes);
    std::uint32_t version = 0;
    // Every false return of this method comes before the first change to the scene's entries,
    // macros or objects.
    if (!ReadSceneFileHeader(in, version) || !IsVersion(version))
        return false;
    const auto progress = [this](int maximum, int position) {
        if (OnProgress)
            OnProgress(*this, maximum, position);
    };
    // The imported file is closed after the import, so its entries cannot load when used.
    const TTableLoadContext context{ScenePath, FDesigning, true};
    TSceneContent content;
    if (!ReadContent(in, version, context, context, content, progress))
        return false;
    // Ids 0 to 32767 make 32768 entries: a scene with 32000 pictures can take 768 more but not
    // 769. The sum is made in 64 bits so that it cannot overflow.
    if (DibCount() + qint64(content.Dibs.size()) > kMaxDibEntries) {
        Log(QStringLiteral("The imported scene has too many pictures: it was not imported"));
        return false;
    }
    // The offsets must be taken before the entries are appended: with 10 pictures in the scene,
    // the file's picture 0 becomes number 10.
    FOffsetDibID = DibCount();
    FOffsetSoundID = SoundCount();
    for (auto& entry : content.Dibs)
        AppendDibEntry(std::move(entry));
    for (auto& entry : content.Sounds)
        AppendSoundEntry(std::move(entry));
    InstallMacros(*this, content, true);
    ReadObjectRecords(*this, in, content.Info.ObjectCount, version, [this](std::unique_ptr<TDGObjBase> object) {
        // The record has to be read in full even if its name is taken, because that is how the
        // next one is found. The duplicate is then destroyed, and names added earlier from the
        // same file count as taken too.
        if (!GetObjectName(object->FName))
            AddObject(std::move(object));
    });
    progress(ProgressTotal(content.Info.DibCount), ProgressTotal(content.Info.DibCount));
    // Cleared so that later calls of ReadAnObject take stored ids as they are.
    FOffsetDibID = 0;
    FOffsetSoundID = 0;
    if (FDesigning)
        ForEachObject([](TDGObjBase& object) { object.Update(); });
    return true;
}

// The path is joined to DataPath and not to the current ScenePath, so repeated calls do not nest:
// "pics" twice gives the same folder. Parent steps are folded before the check. If the path is
// refused or is no folder, ScenePath stays as it was, without a log entry.
void TDGScene::ChangeScenePath(const QString& path)
{
    // The folder must lie inside the read roots: a script cannot move the scene folder, from
    // which pictures and imports are read, outside them.
    const QString joined = QDir::cleanPath(DataPath + u'/' + QString(path).replace(u'\\', u'/'));
    const QString allowed = PolicyPath(PathRoots(), joined, false);
    if (allowed.isEmpty() || !QFileInfo(allowed).isDir())
        return;
    // The trailing slash is required, because LoadFromStream appends file names to ScenePath
    // directly.
    ScenePath = allowed.endsWith(u'/') ? allowed : allowed + u'/';
}

} // namespace lumora::scene
