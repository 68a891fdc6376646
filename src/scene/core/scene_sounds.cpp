/*
 * Plays sounds from bytes held in memory and keeps a list that ties them to an object and an event
 * id. Play and PlayFile fill a new item and hand it to Start, which stops the object's earlier
 * sounds, opens a stream over the item's bytes and puts the item into FSoundList. Check, the stop
 * calls or the manager's destructor take it out again. An item frees its stream before it changes
 * the bytes, because the stream reads from them.
 */
#include "scene/core/scene_sounds.h"

#include "scene/core/scene_object.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lumora::scene {

TBassSoundItem::TBassSoundItem(TBassSoundManager* manager, TDGObjBase* object, int eventId)
    : FManager(manager), FObject(object), FEventID(eventId)
{
}

// The destructor body runs before the members go, so the stream is freed while FSound still
// exists.
TBassSoundItem::~TBassSoundItem() { FreeStream(); }

void TBassSoundItem::FreeStream()
{
    if (FStream != 0) {
        audio::StreamFree(FStream);
        // Zero means no stream, so a second call does nothing.
        FStream = 0;
    }
}

void TBassSoundItem::LoadFromMemory(const void* data, std::int64_t size)
{
    FreeStream();
    FSound.clear();
    FSoundFilename.clear();
    FUseMemory = true;
    // With null data or a size of 0 or less the item stays empty, and Play then returns false.
    if (data && size > 0)
        FSound = QByteArray(static_cast<const char*>(data), qsizetype(size));
}

bool TBassSoundItem::LoadFromFile(const QString& name)
{
    FreeStream();
    FSound.clear();
    FSoundFilename.clear();
    FUseMemory = true;
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The limit is applied again here, so a file that grows after the size check still cannot
    // bring in more than kMaxFileSize bytes.
    FSound = file.read(kMaxFileSize);
    FSoundFilename = path;
    // An empty file passes the checks above but counts as a failure here.
    return !FSound.isEmpty();
}

bool TBassSoundItem::Play(bool loop)
{
    FreeStream();
    FLooping = loop;
    if (FSound.isEmpty())
        return false;
    const std::uint32_t flags = audio::kSampleFx | (loop ? audio::kSampleLoop : 0);
    FStream = audio::StreamCreateMemory(FSound.constData(), std::uint64_t(FSound.size()), flags);
    if (FStream == 0)
        return false;
    // The volume belongs to the stream, so each new stream needs it set before it is heard.
    ApplyVolume();
    // True starts from the beginning; Resume passes false to go on from where the sound paused.
    if (!audio::ChannelPlay(FStream, true)) {
        FreeStream();
        return false;
    }
    return true;
}

void TBassSoundItem::Stop()
{
    if (FStream != 0)
        audio::ChannelStop(FStream);
    FreeStream();
    // With the bytes gone, a later Play returns false until the item is loaded again.
    FSound.clear();
}

void TBassSoundItem::Pause()
{
    if (FStream != 0)
        audio::ChannelPause(FStream);
}

void TBassSoundItem::Resume()
{
    if (FStream != 0 && audio::ChannelIsActive(FStream) == audio::TActive::Paused)
        audio::ChannelPlay(FStream, false);
}

bool TBassSoundItem::IsPlaying() const
{
    return FStream != 0 && audio::ChannelIsActive(FStream) == audio::TActive::Playing;
}

bool TBassSoundItem::Ended() const
{
    // This is not the opposite of IsPlaying: for a paused sound both are false. An item without a
    // stream counts as ended.
    return FStream == 0 || audio::ChannelIsActive(FStream) == audio::TActive::Stopped;
}

void TBassSoundItem::SetVolume(int volume)
{
    // Clamping comes before the comparison: 250 and then 300 both become 200, so the second call
    // changes nothing.
    volume = std::clamp(volume, 0, 200);
    if (volume == FVolume)
        return;
    FVolume = volume;
    ApplyVolume();
}

void TBassSoundItem::ApplyVolume()
{
    // A volume of 150 becomes the factor 1.5. Without a stream the value just waits in FVolume for
    // the next Play.
    if (FStream != 0)
        audio::ChannelSetAttribute(FStream, audio::kAttribVol, float(FVolume) / 100.0f);
}

// ---- manager ----

TBassSoundManager::~TBassSoundManager() { StopAllNonNotify(); }

// The returned vector owns the items, so a caller can still read their object and event id for its
// notices; they are destroyed when that vector goes. With A, B and C listed and A and C matching,
// B stays in the list.
template <typename Pred>
TBassSoundManager::TItems TBassSoundManager::TakeAndStop(Pred pred, bool onlyFirst)
{
    TItems taken;
    for (auto it = FSoundList.begin(); it != FSoundList.end();) {
        if (pred(**it)) {
            taken.push_back(std::move(*it));
            it = FSoundList.erase(it);
            if (onlyFirst)
                break;
        } else {
            ++it;
        }
    }
    for (auto& item : taken)
        item->Stop();
    return taken;
}

void TBassSoundManager::Raise(const TSoundEvent& event, TDGObjBase* object, int eventId)
{
    // Calling an empty std::function throws, so an event that nobody has set is skipped.
    if (event)
        event(*this, object, eventId);
}

TBassSoundItem* TBassSoundManager::Start(std::unique_ptr<TBassSoundItem> item, TDGObjBase* object, int eventId,
                                         bool loop)
{
    // An object's new sound replaces its sound of the same event (all of them for id 0).
    if (object) {
        const ObjRef owner(object);
        // If the object plays ids 3 and 5, a start with id 5 stops only the second, while a start
        // with id 0 stops both.
        const auto old = TakeAndStop([&](const TBassSoundItem& i) {
            return i.Object() == owner.Get() && (eventId == 0 || i.EventID() == eventId);
        });
        for (const auto& i : old)
            Raise(OnNotify, i->Object(), i->EventID());
        // A notice handler may have deleted the object: the item's weak reference then
        // reads as none and the sound plays for no object.
    }
    item->SetVolume(AutoSetVolume > 0 ? AutoSetVolume : 100);
    // Reset before Play, so a start that fails uses the value up as well.
    AutoSetVolume = 0;
    // A sound that does not start would never be reported or removed: keep no item for it.
    if (!item->Play(loop))
        return nullptr;
    // Check passes over items without this mark.
    item->SetSoundReady(true);
    TBassSoundItem* started = item.get();
    // The item is listed before OnPlay is raised, so that the handler can find and stop it.
    FSoundList.push_back(std::move(item));
    Raise(OnPlay, started->Object(), eventId);
    // The handler may have stopped it again.
    const bool kept = std::any_of(FSoundList.begin(), FSoundList.end(),
                                  [&](const auto& i) { return i.get() == started; });
    // Only the address is compared, because the item behind the pointer may already be destroyed.
    return kept ? started : nullptr;
}

TBassSoundItem* TBassSoundManager::Play(const void* data, std::int64_t size, TDGObjBase* object, int eventId,
                                        bool loop)
{
    if (!data || size <= 0)
        return nullptr;
    auto item = std::make_unique<TBassSoundItem>(this, object, eventId);
    item->LoadFromMemory(data, size);
    return Start(std::move(item), object, eventId, loop);
}

TBassSoundItem* TBassSoundManager::PlayFile(const QString& name, TDGObjBase* object, int eventId, bool loop)
{
    auto item = std::make_unique<TBassSoundItem>(this, object, eventId);
    // A file that cannot be loaded ends the call before Start, so the object's current sounds play
    // on and AutoSetVolume keeps its value.
    if (!item->LoadFromFile(name))
        return nullptr;
    return Start(std::move(item), object, eventId, loop);
}

void TBassSoundManager::Stop(TDGObjBase* object, int eventId)
{
    const ObjRef owner(object);
    TakeAndStop([&](const TBassSoundItem& i) { return object && i.Object() == object && i.EventID() == eventId; },
                true);
    // A null object matches no item, but the notice is still raised, with null as the object.
    Raise(OnForceStop, owner.Get(), 0);
}

void TBassSoundManager::Stop(TDGObjBase* object)
{
    if (!object)
        return;
    const auto taken = TakeAndStop([&](const TBassSoundItem& i) { return i.Object() == object; });
    // The object is read again for each item: if one handler deletes it, the remaining items raise
    // nothing.
    for (const auto& i : taken)
        if (TDGObjBase* o = i->Object())
            Raise(OnForceStop, o, i->EventID());
}

void TBassSoundManager::StopAll()
{
    // Items that the handlers start stay in the list.
    const auto taken = TakeAndStop([](const TBassSoundItem&) { return true; });
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        if (TDGObjBase* o = (*it)->Object())
            Raise(OnForceStop, o, (*it)->EventID());
}

void TBassSoundManager::StopAllNonNotify()
{
    // No notice is raised here, so the destructor can use this without calling handlers on a
    // manager that is going away.
    const TItems taken = std::move(FSoundList);
    FSoundList.clear();
    for (const auto& i : taken)
        i->Stop();
}

void TBassSoundManager::StopAllWithoutLoop()
{
    const auto taken = TakeAndStop([](const TBassSoundItem& i) { return !i.Looping(); });
    for (const auto& i : taken)
        if (TDGObjBase* o = i->Object())
            Raise(OnForceStop, o, i->EventID());
}

void TBassSoundManager::StopAllWithNotify()
{
    // Unlike StopAllWithoutLoop, this also reports sounds without an object, passing null.
    const auto taken = TakeAndStop([](const TBassSoundItem& i) { return !i.Looping(); });
    for (const auto& i : taken)
        Raise(OnNotify, i->Object(), i->EventID());
}

void TBassSoundManager::SetVolume(TDGObjBase* object, int eventId, int volume)
{
    // Only the first match changes. A null object matches sounds started without one and those
    // whose object is gone.
    for (const auto& i : FSoundList)
        if (i->Object() == object && i->EventID() == eventId) {
            i->SetVolume(volume);
            return;
        }
}

void TBassSoundManager::Check()
{
    // A handler may start the next sound from its notice; that one goes into FSoundList, not into
    // the set walked here.
    const auto taken = TakeAndStop([](const TBassSoundItem& i) { return i.SoundReady() && i.Ended(); });
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        Raise(OnNotify, (*it)->Object(), (*it)->EventID());
}

void TBassSoundManager::Pause()
{
    for (const auto& i : FSoundList)
        i->Pause();
}

void TBassSoundManager::Resume()
{
    for (const auto& i : FSoundList)
        i->Resume();
}

void TBassSoundManager::ObjectInvalid(TDGObjBase* object)
{
    if (!object)
        return;
    // Afterwards Stop with this object no longer finds these sounds, but StopAll and Check still
    // remove them.
    for (const auto& i : FSoundList)
        if (i->Object() == object)
            i->ForgetObject();
}

} // namespace lumora::scene
