#pragma once
// The sounds a scene plays: its sound entries, sound files and sound data in memory. Every
// playing sound remembers the object that started it and the event id it was started with, so
// that the scene can stop an object's sounds, forget a deleted object, and tell an object when
// its sound has ended (Check, once per action step: ends are found by polling, on the main
// thread, never from the audio thread).
//
// The notices run scene macros, which may start or stop sounds of their own. Every walk below
// therefore first takes its items out of the list, stops them, and only then raises the notices
// over that taken set; a handler works on the list as it then is.
//
// Main thread only.

#include "platform/audio/audio.h"
#include "scene/core/object_ref.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::scene {

class TDGObjBase;
class TBassSoundManager;

class TBassSoundItem {
public:
    TBassSoundItem(TBassSoundManager* manager, TDGObjBase* object, int eventId);
    ~TBassSoundItem();
    TBassSoundItem(const TBassSoundItem&) = delete;
    TBassSoundItem& operator=(const TBassSoundItem&) = delete;

    // Frees any stream and data, then keeps a copy of the bytes.
    void LoadFromMemory(const void* data, std::int64_t size);
    // Frees any stream and data; "\" in the name is a folder separator. Reads the whole file
    // when it exists and is no larger than kMaxFileSize; false otherwise (nothing held).
    bool LoadFromFile(const QString& name);
    // Starts the held data from its beginning; false without data or when the stream cannot
    // be made or started.
    bool Play(bool loop);
    // Stops the sound and frees the stream and the data.
    void Stop();
    void Pause();
    // Plays on a paused sound without restarting it.
    void Resume();
    bool IsPlaying() const;
    // Played to its end or stopped; a paused sound has not ended.
    bool Ended() const;
    // Limited to 0 ... 200 (100 is the normal volume, 200 twice that).
    void SetVolume(int volume);
    int Volume() const { return FVolume; }

    TBassSoundManager* Manager() const { return FManager; }
    // The object that plays the sound; none once it was deleted or declared invalid.
    TDGObjBase* Object() const { return FObject.Get(); }
    void ForgetObject() { FObject.Reset(); }
    int EventID() const { return FEventID; }
    bool SoundReady() const { return FSoundReady; }
    void SetSoundReady(bool ready) { FSoundReady = ready; }
    bool Looping() const { return FLooping; }
    const QString& SoundFilename() const { return FSoundFilename; }

    // Sound files are read whole into memory; larger ones are refused.
    static constexpr std::int64_t kMaxFileSize = std::int64_t(256) * 1024 * 1024;

private:
    void FreeStream();
    void ApplyVolume();

    TBassSoundManager* FManager;
    ObjRef FObject;
    int FEventID;
    audio::THandle FStream = 0;
    // The stream decodes from this copy: it lives unchanged until the stream is freed.
    QByteArray FSound;
    bool FUseMemory = true;
    QString FSoundFilename;
    int FVolume = 100;
    bool FSoundReady = false;
    bool FLooping = false;
};

class TBassSoundManager {
public:
    // (sender, object or null, event id)
    using TSoundEvent = std::function<void(TBassSoundManager& sender, TDGObjBase* object, int eventId)>;

    TBassSoundManager() = default;
    ~TBassSoundManager();
    TBassSoundManager(const TBassSoundManager&) = delete;
    TBassSoundManager& operator=(const TBassSoundManager&) = delete;

    // Starts a copy of the data for object (or none). With an object, its sounds of the same
    // event id (of any id when eventId is 0) are stopped first and their ends reported. A sound
    // that does not start keeps no item: null, and no notice ever follows for it.
    TBassSoundItem* Play(const void* data, std::int64_t size, TDGObjBase* object, int eventId, bool loop);
    // The same with the data of a file; null when the file does not exist or cannot be read.
    TBassSoundItem* PlayFile(const QString& name, TDGObjBase* object, int eventId, bool loop);

    // Stops the object's first sound with that event id, then raises OnForceStop for the
    // object with id 0 (also when no sound was found).
    void Stop(TDGObjBase* object, int eventId);
    // Stops every sound of the object, raising OnForceStop after each.
    void Stop(TDGObjBase* object);
    // Stops everything, raising OnForceStop (last to first) for the sounds that had an object.
    void StopAll();
    void StopAllNonNotify();
    // Stops the sounds that do not loop, raising OnForceStop for those with an object.
    void StopAllWithoutLoop();
    // Stops the sounds that do not loop, raising OnNotify with their object and event id.
    void StopAllWithNotify();
    void SetVolume(TDGObjBase* object, int eventId, int volume);
    // Removes the sounds that were started and have ended, raising OnNotify (last to first).
    // Paused sounds have not ended: a paused scene keeps them.
    void Check();
    void Pause();
    void Resume();
    // The object's sounds play on but no notice names it any more.
    void ObjectInvalid(TDGObjBase* object);

    int Count() const { return int(FSoundList.size()); }
    TBassSoundItem* Item(int index) const { return FSoundList.at(std::size_t(index)).get(); }

    // The volume of the next started sound when above 0 (else 100); every start resets it.
    int AutoSetVolume = 0;

    TSoundEvent OnNotify;
    TSoundEvent OnPlay;
    TSoundEvent OnForceStop;

private:
    using TItems = std::vector<std::unique_ptr<TBassSoundItem>>;

    // Takes the items that match out of the list (in list order) and stops them.
    template <typename Pred>
    TItems TakeAndStop(Pred pred, bool onlyFirst = false);
    void Raise(const TSoundEvent& event, TDGObjBase* object, int eventId);
    TBassSoundItem* Start(std::unique_ptr<TBassSoundItem> item, TDGObjBase* object, int eventId, bool loop);

    TItems FSoundList;
};

} // namespace lumora::scene
