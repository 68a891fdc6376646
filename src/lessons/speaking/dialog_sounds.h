#pragma once
// TDialogSounds: the sound side of a conversation dialogue. It holds the dialogue's sound track
// and one TDialogSoundItem per line (a time segment of the track, its speaker's role number and
// caption, and where its caption and text lie in the script), and does what the dialogue
// screens do with sound: play the whole dialogue line after line or one line, say which line
// and speaker are current, run a role play in which the learner speaks every line of one role
// into the microphone while the other lines play, normalise those recordings, and replay the
// dialogue with the learner's recordings in place of that role's lines. Nothing scores them.
//
// Recordings are 16-bit mono 22050 Hz WAV files named "COMDLGSND<start>-<end>-<index>.wav"
// (the line's index keeps two lines with the same times apart). They live in a folder of the
// set's own under the user's temporary folder, which PathAlias points at unless the owner sets
// another: a set never touches files outside it, and the folder goes with the set.
//
// The recorder writes a take from the sound library's capture thread; every path that ends a
// take (the turn ends, the practice stops, another dialogue is loaded, the set is freed) stops
// the recorder first, which returns only when no buffer is being written, and closes or
// deletes the file only then. A turn ends by itself after TurnCap(line) even when the input
// never turns quiet, so noise cannot fill the disk.
//
// Normalising runs as a stepper on the main thread, one recording per timer tick, and stops
// when the lines are replaced, the practice starts again or the set is freed, so nothing
// freed is touched while the learner goes on pressing buttons. Normalizing() says whether it
// runs (the screens keep their practice buttons disabled meanwhile).
//
// What a block holds comes from outside: LoadFromMemory refuses a block that declares more
// than it holds (the set is then empty and the call returns false).
//
// Main thread only; the players and the recorder report on the main thread. Nothing throws.

#include "lessons/speaking/dialogue_file.h"
#include "platform/core/component.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TPathAlias;
}
namespace lumora::services {
class TBassRecorder;
class TBassSoundPlayer;
}
namespace lumora::ui {
class TTimer;
}

namespace lumora::lessons {

class TDialogSoundItem {
public:
    TDialogSoundItem() = default;
    // Deletes its recording (after the set has stopped the recorder).
    ~TDialogSoundItem();
    TDialogSoundItem(const TDialogSoundItem&) = delete;
    TDialogSoundItem& operator=(const TDialogSoundItem&) = delete;

    // The 44 stored bytes in and out.
    bool Read(base::ByteReader& in) { return FInfo.Read(in); }
    void Write(base::ByteWriter& out) const { FInfo.Write(out); }
    static constexpr int GetDataSize() { return kDialogSoundInfoSize; }

    // When the line is valid and the player holds a sound: plays its segment; whether it started.
    bool Play(services::TBassSoundPlayer& player) const;
    // Deletes an earlier recording, creates the recording file (replacing any) and keeps it
    // open as RecordingStream. False when the file cannot be made.
    bool StartRecord();
    // Closes RecordingStream, keeping the file.
    void FinishRecording();
    // Closes RecordingStream and deletes the file.
    void ClearRecording();
    bool CanPlayRecording() const;
    // Normalises the recording's samples in place; false when there is none or it cannot be
    // read as a wave file.
    bool Normalize();
    bool IsValidSound() const { return FInfo.dsiSoundStart < FInfo.dsiSoundEnd; }

    QString Title() const { return FInfo.Title(); }
    void SetTitle(const QString& title) { FInfo.SetTitle(title); }
    // The recording file's name for this line (without folder).
    QString RecordingName() const;

    TDialogSoundInfo FInfo;
    // The folder of the recording file (not owned).
    base::TPathAlias* FPathAlias = nullptr;
    // The line's place in the dialogue; part of the recording's name.
    int FIndex = 0;
    // Full path of the recording; empty until one was started.
    QString FFilename;
    std::unique_ptr<QFile> RecordingStream;
};

using TDialogNextSoundEvent = std::function<void(ui::TObject* sender, const TDialogSoundInfo& Info)>;
using TSpeakingPracticeTextEvent = std::function<void(ui::TObject* sender, TDialogSoundItem* item)>;
using TSpeakingPracticeUpdateTextEvent = std::function<void(ui::TObject* sender, int AStart, int ALen)>;
using TDialogShowEvent = std::function<void(ui::TObject* sender, bool AShow)>;
using TSpeakingPracticeCharEvent = std::function<void(ui::TObject* sender, int AID)>;
using TDialogSoundNormalizeEvent = std::function<void(ui::TObject* sender, int APos, int AMax, bool AFinished)>;

// A learner's turn ends by itself after four times the line's own length plus 10 s, and after
// 60 s at most.
std::int64_t TurnCap(const TDialogSoundInfo& info);

class TDialogSounds : public ui::TComponent {
public:
    explicit TDialogSounds(ui::TComponent* owner = nullptr);
    ~TDialogSounds() override;

    // Stops, then replaces all lines and the track by those of the block. False (no lines, no
    // track) when the block declares more than it holds.
    bool LoadFromMemory(QByteArrayView block);
    // A block of the lines and the track the track player holds.
    QByteArray SaveToMemory() const;
    bool LoadSoundFromFile(const QString& name);
    // Gives the line the set's folder and appends it.
    void Add(std::unique_ptr<TDialogSoundItem> item);
    // Stops and removes all lines (their recordings go with them).
    void Clear();

    bool Play();
    bool PlayItem(TDialogSoundItem* item);
    bool PlayItemOfIndex(int i);
    bool PlayItemOfText(int pos);
    bool PlayRecording();
    void Stop();
    void Pause();
    void Resume();

    void PreparePracticingWith(int id);
    bool TestRecorder();
    void StopTesting();
    void StartPracticing();
    void StopPractice();
    void RePractice();
    // Starts the normalising stepper (OnNormalize reports it, OnFinished ends it).
    void Normalize();

    int Count() const { return static_cast<int>(FList.size()); }
    int RoleCount() const { return static_cast<int>(FRoles.size()); }
    bool Playing() const { return FPlaying; }
    bool Pausing() const { return FPausing; }
    bool RecordingPlaying() const { return FRecordingPlaying; }
    bool Practicing() const { return FPracticing; }
    bool Finished() const { return FFinished; }
    bool Normalizing() const { return FNormalizeNext >= 0; }
    int SelectedCharacter() const { return FSelectedID; }
    int CurrentIndex() const { return FCurrentIndex; }
    int CurrentRecordIndex() const { return FCurrentRecordIndex; }
    TDialogSoundItem* CurrentItem() const { return FCurrentItem; }
    TDialogSoundItem* RecordingItem() const { return FRecordingItem; }
    const void* SoundBuffer() const;
    std::uint32_t SoundSize() const;
    std::uint64_t DataSize() const;
    bool RecordingAvailable() const;
    float PeakLevel() const;
    bool AutoNormalizing() const { return FAutoNormalizing; }
    void SetAutoNormalizing(bool on) { FAutoNormalizing = on; }

    TDialogSoundItem* GetItems(int i) const;
    QString GetRoles(int i) const;
    int GetRoleData(int i) const;
    // The place in the role list of role number id; -1 when no line has it.
    int IndexOfRole(int id) const;

    // The folder the recordings go to (the set's own temporary folder unless set otherwise).
    base::TPathAlias* PathAlias = nullptr;
    // The folder the set made for itself.
    QString RecordingFolder() const;

    services::TBassSoundPlayer* TrackPlayer() const { return FPlayer; }
    services::TBassSoundPlayer* StreamPlayer() const { return FStreamPlayer; }
    services::TBassRecorder* Recorder() const { return FRecorder; }
    // The timers' work (public so that a test drives them): the turn timer ends the learner's
    // turn after TurnCap as if quiet had been heard; the normalising timer normalises the
    // next recording.
    void TurnTimeUp();
    void NormalizeTick();
    ui::TTimer* TurnTimer() const { return FTurnTimer; }
    ui::TTimer* NormalizeTimer() const { return FNormalizeTimer; }

    TDialogNextSoundEvent OnNotify;
    ui::TNotifyEvent OnPlay;
    ui::TNotifyEvent OnStop;
    TSpeakingPracticeTextEvent OnShowText;
    TSpeakingPracticeUpdateTextEvent OnUpdateText;
    TDialogShowEvent OnSilentWarning;
    TDialogShowEvent OnShowRecording;
    TSpeakingPracticeCharEvent OnCharacterEvent;
    ui::TNotifyEvent OnPeakChanged;
    ui::TNotifyEvent OnFinished;
    TDialogSoundNormalizeEvent OnNormalize;

private:
    void playerStopped();
    void announce(TDialogSoundItem* item);
    bool playLine(TDialogSoundItem* item);
    void practiceStep(int i);
    void nextPracticeStep();
    // Records the learner's line; false when the practice has to wait (no recording started).
    bool recordLine(TDialogSoundItem* item);
    void recordingFinished();
    void finishPractice();
    void endTake();
    void stopQuietly();
    void deleteRecordings();
    void stopNormalizing();
    void rebuildRoles();

    std::vector<std::unique_ptr<TDialogSoundItem>> FList;
    services::TBassSoundPlayer* FPlayer = nullptr;
    services::TBassSoundPlayer* FStreamPlayer = nullptr;
    services::TBassRecorder* FRecorder = nullptr;
    ui::TTimer* FTurnTimer = nullptr;
    ui::TTimer* FNormalizeTimer = nullptr;
    struct Role {
        QString Name;
        int ID = 0;
    };
    std::vector<Role> FRoles;
    QTemporaryDir FFolder;
    base::TPathAlias* FOwnAlias = nullptr;

    bool FPlaying = false;
    bool FPausing = false;
    bool FPlayOneItem = false;
    int FCurrentIndex = -1;
    TDialogSoundItem* FCurrentItem = nullptr;
    bool FRecordingPlaying = false;
    // The stream player plays the current line's recording.
    bool FFromRecording = false;

    int FSelectedID = -1;
    bool FPracticing = false;
    bool FFinished = true;
    int FCurrentRecordIndex = -1;
    TDialogSoundItem* FCurrentRecord = nullptr;
    TDialogSoundItem* FRecordingItem = nullptr;
    bool FRecording = false;
    bool FAutoNormalizing = true;
    // The next line the stepper normalises; -1 while it does not run.
    int FNormalizeNext = -1;
};

} // namespace lumora::lessons
