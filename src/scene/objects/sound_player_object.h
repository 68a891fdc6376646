#pragma once
// TDGObjSoundPlayer, object kind 45 of a scene: an invisible player of one sound stream of
// the program's sound library, opened from a file next to the scene, from a file a script
// names, or from a memory block (a memo field of a table). Activating it plays the sound, or
// the segment between PlayFrom and PlayTo (milliseconds; a segment is in force while
// PlayFrom < PlayTo); deactivating stops it. While it plays, every tenth frame it checks the
// position: it runs the next position cue once its position is passed (one cue per check, in
// list order), raises OnPosChanged($Position) and notices the end of the sound or of the
// segment, where it raises OnStopped. A text "label:start-end" given to Text plays that
// segment.
//
// The stored record is the base's; the kind adds after the base's lines "Filename:" (kept as
// written) and one "Record:" line per cue: the position in decimal, TAB, the cue's macro with
// every CR LF written as character 27, and CR.
//
// Events never run while the object is destroyed or its scene emptied; closing a stream
// raises OnStopped (when it was playing) only after the player's own state is settled, and
// an open that finds a stream opened again by that event closes it too, so one player never
// holds more than one stream. Files go through the scene's path policy for reading.
//
// Main thread only. Nothing throws.

#include "platform/audio/audio.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::database {
class TODFObj;
}

namespace lumora::scene {

inline constexpr int kSoundPlayerKindCode = 45;

// One position cue.
class TDGSoundPosItem {
public:
    std::int64_t Position = 0;
    // Macro source, lines separated by CR LF.
    QString OnPosition;
    // The compiled macro; null when the text is empty or did not compile.
    std::shared_ptr<TMacroList> macroPosition;

    // Position, TAB, the macro with CR LF as character 27, CR.
    QString ToString() const;
    // Needs a position line and a macro line; null otherwise.
    static std::unique_ptr<TDGSoundPosItem> CreateFromText(const QString& text);
    // Position and macro text, not the compiled macro.
    static std::unique_ptr<TDGSoundPosItem> CreateFromObject(const TDGSoundPosItem& cue);
    void PrepareMacro(TDGScene& scene, TDGObjBase* owner);
};

class TDGObjSoundPlayer : public TDGObjBase {
public:
    // The custom events.
    enum { kOnPlay = 1, kOnStopped = 2, kOnPosChanged = 3 };

    TDGObjSoundPlayer();
    ~TDGObjSoundPlayer() override;

    void SetActive(bool value) override;
    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext&) override {}
    void BeforePlay() override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 3; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;
    void Pause() override;
    void Resume() override;

    // ---- streams ----
    // "\" becomes "/"; false for an empty name, a name the path policy refuses, a missing file
    // or one that does not decode.
    bool OpenFromFile(const QString& name);
    // Takes the block; false when it is empty or does not decode.
    bool OpenFromMemory(QByteArray block);
    // The memo field of the component's current record.
    bool LoadFromODFMemo(database::TODFObj* table, const QString& fieldName);
    void Play();
    void PlayLoop();
    void Stop();

    // ---- positions, in milliseconds ----
    std::uint32_t GetPosition() const;
    // The play position; the object's place is the base's SetPosition(x, y).
    using TDGObjBase::SetPosition;
    void SetPosition(std::int64_t ms);
    void SetStartPos(std::int64_t ms);
    void SetEndPos(std::int64_t ms);
    bool GetPlaying() const;
    // Keeps only the last path component.
    void SetFilename(const QString& text);
    void PlaySegmentText(const QString& text);

    bool Ready() const { return FReady; }
    bool MediaPlaying() const { return FMediaPlaying; }
    audio::THandle Stream() const { return sndStream; }
    const std::vector<std::unique_ptr<TDGSoundPosItem>>& Cues() const { return PosItems; }

    QString FFilename;
    std::uint32_t FStartPos = 0;
    std::uint32_t FEndPos = 0;
    std::uint32_t FLength = 0;
    bool FLoop = false;
    QString FCurrentText;
    std::int32_t FCurrentPos = -1;

private:
    bool OpenStream(audio::THandle handle);
    void OpenSceneFile();
    // Closes the stream; OnStopped afterwards when it was playing and fire is set.
    void CloseStream(bool fire);
    // Closes what an OnStopped event of the close may have opened, without a second event.
    void CloseBeforeOpen();
    bool SegmentInForce() const { return FStartPos < FEndPos; }
    std::uint32_t StreamLengthMs() const;
    void CheckPosition(std::uint32_t ms);
    void ReadItemText(const QString& text);
    // Runs a custom event or cue macro; nothing while the object is destroyed, its scene is
    // designed, emptied or ending.
    void Fire(const std::shared_ptr<TMacroList>& macro, double position = -1);

    bool FReady = false;
    QByteArray FSoundBuffer;
    audio::THandle sndStream = 0;
    std::int64_t FBytesLength = 0;
    bool FMediaPlaying = false;
    bool FMediaPausing = false;
    std::int32_t FCount = 0;
    bool FDestroying = false;
    std::shared_ptr<TMacroList> macroOnPlay, macroOnStop, macroOnPosition;
    std::vector<std::unique_ptr<TDGSoundPosItem>> PosItems;
};

// The registry entry of kind 45.
KindInfo SoundPlayerKindInfo();

} // namespace lumora::scene
