/*
 * Keeps the scene's image and sound tables and starts sounds from entries, files or raw data.
 * Objects refer to entries by index and hold plain pointers to pictures, so code that removes an
 * image or lets its pixels go first makes the objects drop them, and shifted image indexes are
 * corrected in the objects afterwards. PlaySoundItem only queues a play in FSounds, whereas
 * PlayMSSoundItem, PlaySoundFile and PlaySoundData go to FSoundManager at once.
 */
#include "scene/core/scene.h"

#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"
#include "scene/core/scene_sounds.h"
#include "scene/core/scene_tables.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumora::scene {

namespace {

template <typename Entries>
bool Inside(const Entries& entries, int index)
{
    // The sign is tested first because callers cast the index to size_t, where -1 would become a
    // huge number.
    return index >= 0 && index < static_cast<int>(entries.size());
}

} // namespace

std::vector<TDGObjBase*> TDGScene::EveryObject() const
{
    // The table walks run no macro, so plain pointers stay valid through them.
    std::vector<TDGObjBase*> out;
    // References whose object is gone are left out, so callers need no null test.
    for (const ObjRef& ref : AllObjects())
        if (TDGObjBase* object = ref.Get())
            out.push_back(object);
    return out;
}

void TDGScene::RenumberImageIds(int index, int delta)
{
    // With index 2 and delta 1, the ids 1, 2 and 5 become 1, 3 and 6. The sum is formed as int and
    // clamped before it is narrowed to 16 bits, so it cannot wrap round.
    for (TDGObjBase* object : EveryObject())
        if (object->FID >= index)
            object->FID = static_cast<std::int16_t>(std::clamp(object->FID + delta, -1, int(INT16_MAX)));
}

// ---- image table ----

TDibEntry* TDGScene::GetDibEntry(int index) const
{
    return Inside(FDibEntries, index) ? FDibEntries[std::size_t(index)].get() : nullptr;
}

base::TDibObject* TDGScene::GetDib(int index)
{
    TDibEntry* entry = GetDibEntry(index);
    if (!entry)
        return nullptr;
    // The picture is loaded on first use. The entry keeps ownership of the returned pointer, which
    // is null when loading brings no picture.
    if (!entry->Dib())
        entry->Reload(FileHandle());
    return entry->Dib().get();
}

namespace {

std::unique_ptr<TDibEntry> HeldEntry(std::shared_ptr<base::TDibObject> image, const QString& fileName)
{
    auto entry = std::make_unique<TDibEntry>();
    // TryRemoveDib skips entries with this flag off, so it never drops a picture that was handed
    // over in memory.
    entry->LoadWhenUsed = false;
    entry->Filename = fileName;
    entry->Replace(std::move(image));
    // Held from the start rather than replaced from outside.
    entry->FHasReplaced = false;
    return entry;
}

} // namespace

int TDGScene::AddDib(std::shared_ptr<base::TDibObject> image, const QString& fileName)
{
    FDibEntries.push_back(HeldEntry(std::move(image), fileName));
    return DibCount() - 1;
}

int TDGScene::InsertDib(std::shared_ptr<base::TDibObject> image, int index)
{
    if (index >= DibCount() - 1)
        return AddDib(std::move(image));
    // A negative index inserts at the front, so callers need the returned index rather than the
    // one they passed.
    index = std::max(index, 0);
    FDibEntries.insert(FDibEntries.begin() + index, HeldEntry(std::move(image), {}));
    // Objects keep showing the pictures they showed.
    RenumberImageIds(index, 1);
    return index;
}

void TDGScene::AppendDibEntry(std::unique_ptr<TDibEntry> entry)
{
    // Null is dropped here because other methods, such as Clean, use every entry without testing
    // it.
    if (entry)
        FDibEntries.push_back(std::move(entry));
}

void TDGScene::AssignDibToObject(TDGObjBase& object, int index)
{
    if (!GetDibEntry(index))
        return;
    // If the entry's picture cannot be loaded, SetImage receives null.
    object.SetImage(GetDib(index));
    Invalidate();
}

void TDGScene::RemoveDib(int index)
{
    if (!GetDibEntry(index))
        return;
    // The objects are told before the entry lets its pixels go.
    for (TDGObjBase* object : EveryObject()) {
        if (object->FID != index)
            continue;
        object->ValidateID(nullptr, index);
        object->FDib = nullptr;
        // An id of -1 lies below every index, so the renumbering below leaves these objects alone.
        object->FID = -1;
    }
    FDibEntries.erase(FDibEntries.begin() + index);
    // After entry 2 is removed, id 3 becomes 2 and id 5 becomes 4, while id 1 stays.
    RenumberImageIds(index + 1, -1);
    Invalidate();
}

void TDGScene::TryRemoveDib(int index, TDGObjBase* object)
{
    // Only the pixels may go; the entry keeps its place, so no index shifts and GetDib can load
    // the picture again later. In design mode nothing is released.
    TDibEntry* entry = GetDibEntry(index);
    if (FDesigning || !entry || !entry->LoadWhenUsed || !entry->Dib())
        return;
    const std::vector<TDGObjBase*> all = EveryObject();
    if (std::any_of(all.begin(), all.end(), [&](TDGObjBase* other) { return other->UsedDibID(index, object); }))
        return;
    // Pixels that could not be loaded again must stay, or the entry would have no picture left to
    // show.
    if (!entry->CanReload())
        return;
    // Objects are told before the pixels go, so that they can let go of their pointers in time.
    for (TDGObjBase* other : all)
        other->ValidateID(nullptr, index);
    entry->Remove();
}

void TDGScene::ReplaceDibEntry(int index, std::shared_ptr<base::TDibObject> image)
{
    TDibEntry* entry = GetDibEntry(index);
    if (!entry)
        return;
    // The old address is only compared, never followed. It must not be null for the walk below, or
    // every object without a picture would match and be given the new one.
    const base::TDibObject* old = entry->Dib().get();
    // Taken before the move, which leaves image empty.
    base::TDibObject* now = image.get();
    entry->Replace(std::move(image));
    // Whatever their kind, objects that showed the old pixels take the new ones before the
    // old ones can go.
    if (old && old != now)
        for (TDGObjBase* object : EveryObject())
            if (object->FDib == old)
                object->SetExternalDib(now);
    UpdateDibEntry(index, now);
}

bool TDGScene::LoadDibMemoToEntry(database::TODFObj* table, const QString& field, int index)
{
    if (!table || !GetDibEntry(index))
        return false;
    // The picture is read before the entry is touched, so a failed read leaves the old one in
    // place.
    std::unique_ptr<base::TDibObject> image = ReadMemoDib(table, field);
    if (!image)
        return false;
    ReplaceDibEntry(index, std::shared_ptr<base::TDibObject>(std::move(image)));
    return true;
}

void TDGScene::UpdateDibEntry(int index, base::TDibObject* image)
{
    if (!GetDibEntry(index))
        return;
    // Top-level objects only: a group passes the update on to its members.
    std::vector<ObjRef> snapshot;
    // References are collected first, so the loop below does not depend on FObjList staying
    // unchanged during the ValidateDibID calls, and an object deleted meanwhile is skipped.
    for (const auto& object : FObjList)
        snapshot.push_back(object->Ref());
    for (const ObjRef& ref : snapshot)
        if (TDGObjBase* object = ref.Get())
            if (KindRegistry::IsDrawingKind(object->FStyle) || KindRegistry::IsGroupKind(object->FStyle))
                object->ValidateDibID(image, index);
}

base::TDibObject* TDGScene::Reload(int index)
{
    TDibEntry* entry = GetDibEntry(index);
    if (!entry)
        return nullptr;
    // The entry is asked to reload even if it already holds a picture; GetDib asks only when there
    // is none.
    entry->Reload(FileHandle());
    return entry->Dib().get();
}

void TDGScene::Clean()
{
    // Objects drop their pictures before the entries are cleaned, so that none keeps a pointer to
    // freed pixels.
    for (TDGObjBase* object : EveryObject())
        object->SetNullImage();
    for (const auto& entry : FDibEntries)
        entry->Clean();
}

bool TDGScene::CheckImageNames() const
{
    // An empty table counts as valid.
    return std::all_of(FDibEntries.begin(), FDibEntries.end(), [](const auto& entry) { return entry->IsValid(); });
}

base::TDibObject* TDGScene::ImageOfID(int id) { return GetDib(id); }

// Counterpart of ImageOfID: that call loads the picture if needed, this one lets the pixels go
// once no object reports using them.
void TDGScene::ReleaseImage(int id, TDGObjBase& object) { TryRemoveDib(id, &object); }

// ---- sound table ----

TSoundEntry* TDGScene::GetSoundEntry(int index) const
{
    return Inside(FSoundEntries, index) ? FSoundEntries[std::size_t(index)].get() : nullptr;
}

// Returns the index of the first entry with this name, not a name. The -1 for an unknown name
// fails the range test in the play methods, so nothing is played.
int TDGScene::GetSoundName(const QString& name) const
{
    for (int i = 0; i < SoundCount(); ++i)
        if (FSoundEntries[std::size_t(i)]->SoundName == name)
            return i;
    return -1;
}

TSoundEntry* TDGScene::AddSound(QByteArray data)
{
    auto entry = std::make_shared<TSoundEntry>();
    entry->SetBuffer(std::move(data));
    FSoundEntries.push_back(entry);
    // The table owns the entry. The pointer survives growth of the vector, which moves only the
    // shared pointers, and ends when the entry is removed.
    return entry.get();
}

TSoundEntry* TDGScene::InsertSound(QByteArray data, int index)
{
    // Any index outside the table appends: with 3 entries, both -1 and 3 add at the end.
    if (index < 0 || index >= SoundCount())
        return AddSound(std::move(data));
    auto entry = std::make_shared<TSoundEntry>();
    entry->SetBuffer(std::move(data));
    FSoundEntries.insert(FSoundEntries.begin() + index, entry);
    return entry.get();
}

void TDGScene::AppendSoundEntry(std::shared_ptr<TSoundEntry> entry)
{
    if (entry)
        FSoundEntries.push_back(std::move(entry));
}

void TDGScene::RemoveSound(int index)
{
    // Queued plays hold the entry weakly and read as none once it is gone.
    if (!Inside(FSoundEntries, index))
        return;
    // The entry is erased before the objects are told, so SoundRemoved runs with the table already
    // shortened.
    FSoundEntries.erase(FSoundEntries.begin() + index);
    // Objects that name later entries by index follow the shift (groups tell their members).
    for (int i = 0; i < ObjectCount(); ++i)
        if (TDGObjBase* object = GetObject(i))
            object->SoundRemoved(index);
}

void TDGScene::MoveSoundItemUp(int index)
{
    if (index > 0 && index < SoundCount())
        std::swap(FSoundEntries[std::size_t(index)], FSoundEntries[std::size_t(index - 1)]);
}

void TDGScene::MoveSoundItemDown(int index)
{
    // In an empty table SoundCount() - 1 is -1, so no index passes the test.
    if (index >= 0 && index < SoundCount() - 1)
        std::swap(FSoundEntries[std::size_t(index)], FSoundEntries[std::size_t(index + 1)]);
}

bool TDGScene::PlaySoundItem(int index, TDGObjBase* object, int eventId)
{
    if (!Inside(FSoundEntries, index))
        return false;
    // True means the play was queued, not that a sound has started. The object is held by weak
    // reference and may be deleted while the play waits.
    FSounds->Add(TSoundItem{ObjRef(object), eventId, FSoundEntries[std::size_t(index)]});
    return true;
}

bool TDGScene::PlaySoundItem(const QString& name, TDGObjBase* object, int eventId)
{
    return PlaySoundItem(GetSoundName(name), object, eventId);
}

void TDGScene::PlayMSSoundItem(TDGObjBase* object, int eventId, int index, bool loop)
{
    // The entry is held for the call: a sound-start notice may run a macro that removes it.
    if (Inside(FSoundEntries, index)) {
        const std::shared_ptr<TSoundEntry> entry = FSoundEntries[std::size_t(index)];
        entry->Play(*FSoundManager, FileHandle(), FDesigning, object, eventId, loop);
    }
}

void TDGScene::PlayMSSoundItem(TDGObjBase* object, int eventId, const QString& name, bool loop)
{
    PlayMSSoundItem(object, eventId, GetSoundName(name), loop);
}

// Looping sounds play on.
void TDGScene::StopMSSound() { FSoundManager->StopAllWithoutLoop(); }

void TDGScene::StopSound(TDGObjBase* object)
{
    if (object)
        FSoundManager->Stop(object);
    else
        FSoundManager->StopAll();
}

void TDGScene::PlaySoundFile(const QString& fileName, bool loop, TDGObjBase* object, int eventId)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    // An empty result means that access to the path is refused; a path that is allowed but has no
    // file is not empty. The log test below relies on this difference.
    QString path = PolicyPath(PathRoots(), name, false);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // The scene's own folder is tried with the bare file name.
        const QString bare = name.mid(name.lastIndexOf(u'/') + 1);
        // ScenePath is joined without a separator, so it has to end in one. The result passes
        // through PolicyPath like the first path.
        const QString beside = bare.isEmpty() ? QString() : PolicyPath(PathRoots(), ScenePath + bare, false);
        if (!beside.isEmpty() && QFileInfo(beside).isFile()) {
            path = beside;
        } else {
            // Only a refusal is logged; a file that is merely missing ends the call silently.
            if (path.isEmpty())
                Log(QStringLiteral("File access refused: %1").arg(fileName));
            return;
        }
    }
    FSoundManager->PlayFile(path, object, eventId, loop);
}

void TDGScene::SetSoundVolume(TDGObjBase* object, int eventId, int volume)
{
    FSoundManager->SetVolume(object, eventId, volume);
    // An entry removed while its play was queued can no longer be locked and is skipped.
    for (int i = 0; i < FSounds->Count(); ++i)
        if (const std::shared_ptr<TSoundEntry> entry = FSounds->GetItem(i)->Entry.lock())
            entry->Volume = volume;
}

void TDGScene::PlaySoundData(const QByteArray& data, TDGObjBase* object, int eventId)
{
    // The manager copies the bytes, so data need not outlive the call.
    if (!data.isEmpty())
        FSoundManager->Play(data.constData(), data.size(), object, eventId, false);
}

} // namespace lumora::scene
