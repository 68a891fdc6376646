#include "lessons/speaking/dialog_sounds.h"

#include "base/core/path_alias.h"
#include "platform/core/timer.h"
#include "services/recorder.h"
#include "services/sound_player.h"
#include "services/wave_sound.h"

#include <QDir>

#include <algorithm>

namespace lumora::lessons {

namespace {

constexpr int kRecordRate = 22050;
constexpr int kRecordBits = 16;
constexpr int kRecordChannels = 1;
constexpr std::int64_t kTurnCapMs = 60000;
constexpr std::int64_t kTurnSlackMs = 10000;

bool inRange(int pos, int start, int len)
{
    return len > 0 && pos >= start && pos < start + len;
}

} // namespace

std::int64_t TurnCap(const TDialogSoundInfo& info)
{
    const std::int64_t own = info.dsiSoundEnd > info.dsiSoundStart
        ? std::int64_t(info.dsiSoundEnd) - std::int64_t(info.dsiSoundStart)
        : 0;
    return std::min(4 * own + kTurnSlackMs, kTurnCapMs);
}

// ---- a line ----

TDialogSoundItem::~TDialogSoundItem()
{
    ClearRecording();
}

bool TDialogSoundItem::Play(services::TBassSoundPlayer& player) const
{
    if (!IsValidSound() || !player.Ready())
        return false;
    player.SetStartPos(FInfo.dsiSoundStart);
    player.SetEndPos(FInfo.dsiSoundEnd);
    // A segment past the track's end is clamped to nothing: there is nothing of it to play.
    if (player.StartPos() >= player.EndPos())
        return false;
    player.Play();
    return player.MediaPlaying();
}

QString TDialogSoundItem::RecordingName() const
{
    return QStringLiteral("COMDLGSND%1-%2-%3.wav").arg(FInfo.dsiSoundStart).arg(FInfo.dsiSoundEnd).arg(FIndex);
}

bool TDialogSoundItem::StartRecord()
{
    ClearRecording();
    const QString name = RecordingName();
    FFilename = FPathAlias ? FPathAlias->GetFullPath(name) : base::TPathAlias::GetDefaultPath() + name;
    if (FFilename.isEmpty())
        return false;
    auto file = std::make_unique<QFile>(FFilename);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        FFilename.clear();
        return false;
    }
    RecordingStream = std::move(file);
    return true;
}

void TDialogSoundItem::FinishRecording()
{
    RecordingStream.reset();
}

void TDialogSoundItem::ClearRecording()
{
    FinishRecording();
    if (!FFilename.isEmpty())
        QFile::remove(FFilename);
    FFilename.clear();
}

bool TDialogSoundItem::CanPlayRecording() const
{
    return !FFilename.isEmpty() && !RecordingStream && QFile::exists(FFilename);
}

bool TDialogSoundItem::Normalize()
{
    if (!CanPlayRecording())
        return false;
    services::TWaveFileStream wave(FFilename, QIODevice::ReadWrite);
    return wave.FileOpened() && wave.Open(false) && wave.Normalize();
}

// ---- the set ----

TDialogSounds::TDialogSounds(ui::TComponent* owner)
    : ui::TComponent(owner), FFolder(QDir::tempPath() + QStringLiteral("/lumora-dialogue-XXXXXX"))
{
    FPlayer = new services::TBassSoundPlayer(this);
    FStreamPlayer = new services::TBassSoundPlayer(this);
    FPlayer->OnStop = [this](ui::TObject*) { playerStopped(); };
    FStreamPlayer->OnStop = [this](ui::TObject*) { playerStopped(); };
    FRecorder = new services::TBassRecorder(this);
    FRecorder->OnPeakChanged = [this](ui::TObject*) {
        if (OnPeakChanged)
            OnPeakChanged(this);
    };
    FRecorder->OnSilentWarning = [this](ui::TObject*, bool show) {
        if (OnSilentWarning)
            OnSilentWarning(this, show);
    };
    FRecorder->OnLongSilent = [this](ui::TObject*) {
        if (FPracticing)
            StopPractice();
    };
    FRecorder->OnStop = [this](ui::TObject*) { recordingFinished(); };
    FOwnAlias = new base::TPathAlias(this);
    // A folder that could not be made leaves the alias without a path: recordings then fail
    // to start (and the practice waits) instead of landing anywhere else.
    FOwnAlias->SetPath(FFolder.isValid() ? FFolder.path() : QString());
    PathAlias = FOwnAlias;
    FTurnTimer = new ui::TTimer(this);
    FTurnTimer->SetEnabled(false);
    FTurnTimer->OnTimer = [this](ui::TObject*) { TurnTimeUp(); };
    FNormalizeTimer = new ui::TTimer(this);
    FNormalizeTimer->SetEnabled(false);
    FNormalizeTimer->SetInterval(1);
    FNormalizeTimer->OnTimer = [this](ui::TObject*) { NormalizeTick(); };
}

TDialogSounds::~TDialogSounds()
{
    stopNormalizing();
    // Nothing reports back into a set that is going.
    FPlayer->OnStop = nullptr;
    FStreamPlayer->OnStop = nullptr;
    FRecorder->OnStop = nullptr;
    FRecorder->OnLongSilent = nullptr;
    FRecorder->OnSilentWarning = nullptr;
    FRecorder->OnPeakChanged = nullptr;
    FPlayer->Close();
    FStreamPlayer->Close();
    // The capture thread hands the file back before the lines close and delete it.
    endTake();
    if (FRecorder->Testing())
        FRecorder->StopTesting();
    FList.clear();
}

QString TDialogSounds::RecordingFolder() const
{
    return FFolder.isValid() ? FFolder.path() : QString();
}

bool TDialogSounds::LoadFromMemory(QByteArrayView block)
{
    Clear();
    FPlayer->Close();
    const auto read = ReadDialogSoundBlock(block);
    if (!read)
        return false;
    for (const TDialogSoundInfo& info : read->Items) {
        auto item = std::make_unique<TDialogSoundItem>();
        item->FInfo = info;
        Add(std::move(item));
    }
    rebuildRoles();
    // The player keeps its own copy of the track: the block may go when this returns.
    if (!read->Track.isEmpty())
        FPlayer->OpenMemory(read->Track.toByteArray());
    return true;
}

QByteArray TDialogSounds::SaveToMemory() const
{
    std::vector<TDialogSoundInfo> items;
    items.reserve(FList.size());
    for (const auto& item : FList)
        items.push_back(item->FInfo);
    const auto* track = static_cast<const char*>(SoundBuffer());
    return WriteDialogSoundBlock(QByteArrayView(track, track ? qsizetype(SoundSize()) : 0), items);
}

bool TDialogSounds::LoadSoundFromFile(const QString& name)
{
    stopQuietly();
    return FPlayer->LoadFromFile(name);
}

void TDialogSounds::Add(std::unique_ptr<TDialogSoundItem> item)
{
    if (!item)
        return;
    item->FPathAlias = PathAlias ? PathAlias : FOwnAlias;
    item->FIndex = Count();
    FList.push_back(std::move(item));
}

void TDialogSounds::Clear()
{
    stopNormalizing();
    if (FPracticing)
        StopPractice();
    stopQuietly();
    endTake();
    FList.clear();
    FRoles.clear();
    FCurrentRecordIndex = -1;
    FCurrentRecord = nullptr;
    FFinished = true;
    FSelectedID = -1;
}

void TDialogSounds::rebuildRoles()
{
    FRoles.clear();
    for (const auto& item : FList) {
        const int id = item->FInfo.dsiID;
        if (id == 0 || IndexOfRole(id) >= 0)
            continue;
        FRoles.push_back({item->Title().remove(u':'), id});
    }
}

// ---- playing ----

bool TDialogSounds::playLine(TDialogSoundItem* item)
{
    FFromRecording = false;
    if (FRecordingPlaying && item->CanPlayRecording() && FStreamPlayer->LoadFromFile(item->FFilename)) {
        FFromRecording = true;
        FStreamPlayer->Play();
        if (FStreamPlayer->MediaPlaying())
            return true;
        FFromRecording = false;
    }
    return item->Play(*FPlayer);
}

void TDialogSounds::announce(TDialogSoundItem* item)
{
    if (FRecordingPlaying) {
        if (OnCharacterEvent)
            OnCharacterEvent(this, item->FInfo.dsiID);
        if (OnUpdateText)
            OnUpdateText(this, item->FInfo.dsiTextStart, item->FInfo.dsiTextLen);
    } else if (FPlaying && OnNotify) {
        OnNotify(this, item->FInfo);
    }
}

bool TDialogSounds::Play()
{
    if (FList.empty())
        return false;
    FCurrentIndex = 0;
    PlayItem(FList.front().get());
    FPlayOneItem = false;
    return FPlaying;
}

bool TDialogSounds::PlayItem(TDialogSoundItem* item)
{
    if (!item)
        return false;
    FCurrentItem = item;
    const bool was = FPlaying;
    FPlaying = playLine(item);
    FPlayOneItem = true;
    if (!was && FPlaying && OnPlay)
        OnPlay(this);
    announce(item);
    return FPlaying;
}

bool TDialogSounds::PlayItemOfIndex(int i)
{
    TDialogSoundItem* item = GetItems(i);
    return item && PlayItem(item);
}

bool TDialogSounds::PlayItemOfText(int pos)
{
    Stop();
    for (const auto& item : FList) {
        const TDialogSoundInfo& info = item->FInfo;
        if (inRange(pos, info.dsiTitleStart, info.dsiTitleLen) || inRange(pos, info.dsiTextStart, info.dsiTextLen))
            return PlayItem(item.get());
    }
    return false;
}

bool TDialogSounds::PlayRecording()
{
    if (FList.empty())
        return false;
    if (FPlaying)
        Stop();
    FRecordingPlaying = true;
    FPlayOneItem = false;
    FCurrentIndex = 0;
    FCurrentItem = FList.front().get();
    FPlaying = playLine(FCurrentItem);
    if (!FPlaying) {
        FRecordingPlaying = false;
        FCurrentIndex = -1;
        FCurrentItem = nullptr;
        return false;
    }
    if (OnPlay)
        OnPlay(this);
    announce(FCurrentItem);
    return FPlaying;
}

void TDialogSounds::playerStopped()
{
    if (FPlayer->Tag != 0)
        return;
    if (FPracticing) {
        FPlaying = false;
        FCurrentItem = nullptr;
        nextPracticeStep();
        return;
    }
    if (FPlayOneItem) {
        FPlaying = false;
        if (OnStop)
            OnStop(this);
        return;
    }
    // The sequence goes on while lines remain and start; a line that cannot play ends it, as
    // its last line does, so the screen never waits for a stop that will not come.
    while (FCurrentIndex >= 0 && FCurrentIndex < Count() - 1) {
        ++FCurrentIndex;
        TDialogSoundItem* item = FList[std::size_t(FCurrentIndex)].get();
        FCurrentItem = item;
        FPlaying = playLine(item);
        if (!FPlaying)
            break;
        announce(item);
        return;
    }
    FCurrentItem = nullptr;
    FCurrentIndex = -1;
    FPlaying = false;
    if (OnStop)
        OnStop(this);
    FRecordingPlaying = false;
}

void TDialogSounds::Stop()
{
    FPlayer->Tag = 1;
    FPlayer->Stop();
    FStreamPlayer->Stop();
    FCurrentIndex = -1;
    FCurrentItem = nullptr;
    FPlaying = false;
    FPausing = false;
    if (OnStop)
        OnStop(this);
    FRecordingPlaying = false;
    FPlayer->Tag = 0;
}

// Stops the players without telling anyone (the set's own housekeeping).
void TDialogSounds::stopQuietly()
{
    FPlayer->Tag = 1;
    FPlayer->Stop();
    FStreamPlayer->Stop();
    FPlayer->Tag = 0;
    FCurrentIndex = -1;
    FCurrentItem = nullptr;
    FPlaying = false;
    FPausing = false;
    FRecordingPlaying = false;
}

void TDialogSounds::Pause()
{
    if (!FPlayer->MediaPlaying() && !FStreamPlayer->MediaPlaying())
        return;
    FPlayer->Tag = 1;
    FPlayer->Stop();
    FStreamPlayer->Stop();
    FPlayer->Tag = 0;
    FPausing = true;
}

void TDialogSounds::Resume()
{
    if (!FPausing || !FCurrentItem)
        return;
    FPausing = false;
    FPlaying = playLine(FCurrentItem);
}

// ---- the role play ----

void TDialogSounds::PreparePracticingWith(int id)
{
    FSelectedID = id;
    if (OnCharacterEvent)
        OnCharacterEvent(this, -1);
}

bool TDialogSounds::TestRecorder()
{
    return FRecorder->TestRecorder(kRecordRate, kRecordBits, kRecordChannels);
}

void TDialogSounds::StopTesting()
{
    if (FRecorder->Testing())
        FRecorder->StopTesting();
}

void TDialogSounds::StartPracticing()
{
    if (FSelectedID <= 0 || FList.empty())
        return;
    stopNormalizing();
    StopTesting();
    if (FPracticing)
        StopPractice();
    stopQuietly();
    deleteRecordings();
    FFinished = false;
    if (OnSilentWarning)
        OnSilentWarning(this, false);
    FPracticing = true;
    if (OnShowRecording)
        OnShowRecording(this, false);
    practiceStep(0);
}

void TDialogSounds::practiceStep(int i)
{
    // Lines that neither record nor play are passed over here, in a loop: a long run of
    // them must not nest a call per line.
    for (; i < Count(); ++i) {
        TDialogSoundItem* item = FList[std::size_t(i)].get();
        FCurrentRecordIndex = i;
        FCurrentRecord = item;
        if (OnShowText)
            OnShowText(this, item);
        if (FPracticing && OnCharacterEvent)
            OnCharacterEvent(this, item->FInfo.dsiID);
        // A handler may have ended the practice.
        if (!FPracticing)
            return;
        if (item->FInfo.dsiID == FSelectedID) {
            recordLine(item);
            return;
        }
        if (PlayItem(item))
            return;
        if (!FPracticing)
            return;
    }
    finishPractice();
}

void TDialogSounds::nextPracticeStep()
{
    if (!FPracticing)
        return;
    practiceStep(FCurrentRecordIndex + 1);
}

bool TDialogSounds::recordLine(TDialogSoundItem* item)
{
    if (!RecordingAvailable())
        return false;
    FRecordingItem = item;
    if (!item->StartRecord()) {
        FRecordingItem = nullptr;
        return false;
    }
    if (!FRecorder->StartRecording(item->RecordingStream.get(), kRecordRate, kRecordBits, kRecordChannels)) {
        FRecorder->StopRecording(false);
        item->ClearRecording();
        FRecordingItem = nullptr;
        return false;
    }
    FRecording = true;
    FTurnTimer->SetInterval(int(TurnCap(item->FInfo)));
    FTurnTimer->SetEnabled(true);
    if (OnShowRecording)
        OnShowRecording(this, true);
    return true;
}

void TDialogSounds::TurnTimeUp()
{
    FTurnTimer->SetEnabled(false);
    // As if quiet had been heard: the recorder completes the file and reports its stop.
    if (FRecording && FRecorder->Recording())
        FRecorder->StopRecording(true);
}

void TDialogSounds::recordingFinished()
{
    if (!FPracticing || !FRecordingItem)
        return;
    FTurnTimer->SetEnabled(false);
    FRecording = false;
    TDialogSoundItem* item = FRecordingItem;
    FRecordingItem = nullptr;
    item->FinishRecording();
    if (OnShowRecording)
        OnShowRecording(this, false);
    nextPracticeStep();
}

void TDialogSounds::endTake()
{
    FTurnTimer->SetEnabled(false);
    // The recorder returns only when its capture thread no longer writes into the file.
    if (FRecording || (FRecorder->Recording() && !FRecorder->Testing()))
        FRecorder->StopRecording(false);
    FRecording = false;
    if (FRecordingItem)
        FRecordingItem->FinishRecording();
    FRecordingItem = nullptr;
}

void TDialogSounds::deleteRecordings()
{
    for (const auto& item : FList)
        item->ClearRecording();
    // Stray recordings of the set's own folder (never of any other).
    if (FFolder.isValid()) {
        QDir dir(FFolder.path());
        for (const QString& name : dir.entryList({QStringLiteral("COMDLGSND*.wav")}, QDir::Files))
            dir.remove(name);
    }
}

void TDialogSounds::finishPractice()
{
    FPracticing = false;
    FFinished = true;
    FCurrentRecord = nullptr;
    if (OnShowText)
        OnShowText(this, nullptr);
    if (OnCharacterEvent)
        OnCharacterEvent(this, -1);
    if (FAutoNormalizing)
        Normalize();
    else if (OnFinished)
        OnFinished(this);
}

void TDialogSounds::StopPractice()
{
    // Stopping while the recordings are being normalised drops them too.
    stopNormalizing();
    FPracticing = false;
    if (FPlaying)
        stopQuietly();
    endTake();
    deleteRecordings();
    FCurrentRecordIndex = -1;
    FCurrentRecord = nullptr;
    if (OnShowText)
        OnShowText(this, nullptr);
    if (OnShowRecording)
        OnShowRecording(this, false);
    if (OnCharacterEvent)
        OnCharacterEvent(this, -1);
}

void TDialogSounds::RePractice()
{
    stopNormalizing();
    if (FPracticing)
        StopPractice();
    if (FPlaying)
        Stop();
    endTake();
    deleteRecordings();
    FCurrentRecordIndex = -1;
    FCurrentRecord = nullptr;
}

// ---- normalising ----

void TDialogSounds::Normalize()
{
    stopNormalizing();
    FNormalizeNext = 0;
    if (OnNormalize)
        OnNormalize(this, 0, Count() - 1, false);
    // A handler may have stopped it already.
    if (FNormalizeNext == 0)
        FNormalizeTimer->SetEnabled(true);
}

void TDialogSounds::NormalizeTick()
{
    if (FNormalizeNext < 0)
        return;
    const int max = Count() - 1;
    if (FNormalizeNext < Count()) {
        const int i = FNormalizeNext++;
        FList[std::size_t(i)]->Normalize();
        if (OnNormalize)
            OnNormalize(this, i, max, false);
        return;
    }
    stopNormalizing();
    if (OnNormalize)
        OnNormalize(this, max, max, true);
    if (OnFinished)
        OnFinished(this);
}

void TDialogSounds::stopNormalizing()
{
    FNormalizeNext = -1;
    FNormalizeTimer->SetEnabled(false);
}

// ---- properties ----

const void* TDialogSounds::SoundBuffer() const
{
    return FPlayer->Ready() ? FPlayer->SoundBuffer() : nullptr;
}

std::uint32_t TDialogSounds::SoundSize() const
{
    return SoundBuffer() ? FPlayer->SoundBufferSize() : 0;
}

std::uint64_t TDialogSounds::DataSize() const
{
    return std::uint64_t(kDialogSoundHeaderSize) + SoundSize() + std::uint64_t(kDialogSoundInfoSize) * FList.size();
}

bool TDialogSounds::RecordingAvailable() const
{
    return FRecorder->RecordingAvailable();
}

float TDialogSounds::PeakLevel() const
{
    return static_cast<float>(FRecorder->PeakLevel());
}

TDialogSoundItem* TDialogSounds::GetItems(int i) const
{
    return i >= 0 && i < Count() ? FList[std::size_t(i)].get() : nullptr;
}

QString TDialogSounds::GetRoles(int i) const
{
    return i >= 0 && i < RoleCount() ? FRoles[std::size_t(i)].Name : QString();
}

int TDialogSounds::GetRoleData(int i) const
{
    return i >= 0 && i < RoleCount() ? FRoles[std::size_t(i)].ID : -1;
}

int TDialogSounds::IndexOfRole(int id) const
{
    for (int i = 0; i < RoleCount(); ++i)
        if (FRoles[std::size_t(i)].ID == id)
            return i;
    return -1;
}

} // namespace lumora::lessons
