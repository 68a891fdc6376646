#pragma once
// TDGObjDialog, object kind 35 of a scene: an invisible, timed run of dialogue items played one
// after another. Each item names one sound of the scene's sound table and carries two small
// macros, OnPlay (run as the item starts) and OnFinish (run when its sound has ended, or at
// once when it has none). Between items the dialogue waits Interval frames; after the last
// item the object's OnEnd event fires. It draws nothing and takes no mouse input.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR:
//   "Interval:"  decimal frames (no integer reads 0)
//   "Record:"    one line per item: sound id (decimal, -1 for none), TAB, OnPlay, TAB,
//                OnFinish, with each CR LF of a macro written as the escape character (27)
//                and each TAB inside a macro as a blank. An item's Tag is not stored. While a
//                scene is imported a stored id that is not negative is shifted by the number
//                of sounds the scene had before.
// A dialogue read from a file or copied is stopped.
//
// Playing: an item whose sound id names no entry of the sound table, or whose sound cannot be
// started, counts as an item without sound (it finishes at once), so the dialogue never waits
// for an end that will not come. Items without sound and an interval of 0 follow each other
// within one frame in a loop, not by recursion; an item that would start a second time in
// the same frame (an OnFinish that restarts the dialogue) waits for the next frame, so a
// frame never holds more than one pass over the items. Main thread only. Nothing throws.

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::scene {

inline constexpr int kDialogKindCode = 35;

class TDialogItem {
public:
    // One item as its stored line (without the "Record:" key), ended by CR.
    QString ToString() const;
    // The reverse of ToString; an item with neither sound nor macros when the text holds
    // fewer than three parts.
    static std::unique_ptr<TDialogItem> CreateFromText(const QString& text);
    // Compiles the macro texts that are not empty and binds them to scene and owner; a text
    // that does not compile leaves its macro empty.
    void Prepare(TDGScene& scene, TDGObjBase& owner);
    void ExecutePlay(TDGObjBase& sender) const;
    void ExecuteFinish(TDGObjBase& sender) const;

    std::unique_ptr<TMacroList> macroPlay;
    std::unique_ptr<TMacroList> macroFinish;
    std::int16_t SoundID = 0;
    std::int32_t Tag = 0;
    QString OnPlay;
    QString OnFinish;
    // The dialogue's frame in which the item last started (0: never).
    std::uint64_t StartedInFrame = 0;
};

class TDGObjDialog : public TDGObjBase, public TItemsKind, public TFramesKind {
public:
    TDGObjDialog();
    ~TDGObjDialog() override;

    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void DoSoundEnd(int soundId) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext&) override {}
    void BeforePlay() override;
    bool MouseMove(float, float) override { return false; }
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }

    TItemsKind* AsItems() override { return this; }
    TFramesKind* AsFrames() override { return this; }

    // ---- TItemsKind ----
    int ItemCount() const override { return Count(); }
    // The sound name of item index's sound; empty outside the items or for no entry.
    QString GetItemText(int index) const override;
    // Item index's sound id; -1 outside the items.
    double GetItemData(int index) const override;

    // ---- TFramesKind ----
    bool CountsFrames() const override { return false; }
    void PlayFrames(int first, int last) override { Play(first, last); }

    // Plays items from..to (0-based; to beyond the last means the last).
    void Play(int from, int to);
    int Count() const { return static_cast<int>(FActions.size()); }
    TDialogItem* GetActions(int index) const;
    void SetItemText(int index, const QString& soundName);
    void SetItemData(int index, int soundId);
    std::int32_t GetItemTag(int index) const;
    void SetItemTag(int index, std::int32_t tag);
    // Only the low 16 bits count; a value whose bit 15 is set becomes 0.
    void SetInterval(std::int64_t value);
    void ClearItems();
    QString GetItemsText() const;
    // Appends the item of a stored "Record:" value; nothing for an empty value.
    void ReadItemText(const QString& text);
    // The scene deleted its sound entry index: later ids move down by one.
    void SoundRemoved(int index) override;

    std::vector<std::unique_ptr<TDialogItem>> FActions;
    std::int32_t FCurrentItem = -1;
    bool Speaking = false;
    std::int16_t FInterval = 10;
    std::int32_t CountTime = 0;
    std::int32_t FFrom = 0;
    std::int32_t FTo = 0;
    bool FPausing = false;
    std::int32_t FSelIndex = -1;

private:
    void NextItem();
    void PlayItem(int index);
    void ItemFinished(int index);
    // The current item is over: wait the interval, or go on at once with an interval of 0.
    void CountDown();
    bool SoundQueuedForMe() const;

    // Counts the frames of Action, so that an item knows whether it started in this one.
    std::uint64_t FFrame = 1;
    // Changed by every start and stop, so a macro that restarts or stops the dialogue ends
    // what the running item was doing.
    std::uint64_t FRun = 0;
    // NextItem is running: a nested request is taken by its loop.
    bool FStepping = false;
    bool FStepAgain = false;
};

// The registry entry of kind 35.
KindInfo DialogKindInfo();

} // namespace lumora::scene
