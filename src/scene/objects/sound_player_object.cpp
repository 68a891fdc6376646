/*
 * Plays one sound stream for a scene object and runs macros when it starts, passes set positions
 * or ends. A stream comes from a file or from a memory block; both paths drop the old stream,
 * create a handle and give it to OpenStream, which resets length, segment and position. SetActive
 * opens the scene's own file on demand and starts or stops playback, after which Action polls the
 * stream and hands the position to CheckPosition. Macros run through Fire, and a macro may reopen,
 * change or free the player, so the order of state changes around Fire matters. Cues are plain
 * text until PrepareMacro compiles and binds them.
 */
#include "scene/objects/sound_player_object.h"

#include "base/core/string_list.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/run_log.h"
#include "scene/script/script_host_impl.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr int kChecksEvery = 10;
// Stands in for CR LF inside a stored cue, so that a macro of several lines stays on one "Record:"
// line.
constexpr QChar kEscape(27);

std::int64_t RoundMs(double number)
{
    return static_cast<std::int64_t>(RoundToRange(number, double(std::numeric_limits<std::int32_t>::min()),
                                                  double(std::numeric_limits<std::int32_t>::max())));
}

// A negative time becomes 0 and one above 4294967295 becomes that limit, so the cast cannot wrap:
// -5 gives 0, not a huge position.
std::uint32_t ClampMs(std::int64_t ms)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::uint32_t>::max()));
}

QStringList SplitLines(const QString& text)
{
    // CR LF has to come first in the pattern; otherwise the pair would count as two breaks and
    // leave an empty line between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A text ending in a line break has no further line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Without leading and trailing spaces and control characters.
QString TrimmedText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    // Text of nothing but such characters gives an empty string, as both loops stop where first
    // meets last.
    return text.mid(first, last - first);
}

// Shared ownership lets a running macro keep its list alive while the object drops or replaces its
// own pointer.
std::shared_ptr<TMacroList> Shared(std::unique_ptr<TMacroList> macro) { return std::shared_ptr<TMacroList>(std::move(macro)); }

} // namespace

// ---- cues ----

QString TDGSoundPosItem::ToString() const
{
    QString macro = OnPosition;
    macro.replace(QLatin1StringView("\r\n"), QString(kEscape));
    return QString::number(Position) + QLatin1Char('\t') + macro + QLatin1Char('\r');
}

std::unique_ptr<TDGSoundPosItem> TDGSoundPosItem::CreateFromText(const QString& text)
{
    QString all = text;
    // Turning the TAB into a line break lets one split yield both parts: "1500", TAB, "A" and CR
    // become the lines "1500" and "A".
    all.replace(QLatin1Char('\t'), QLatin1StringView("\r\n"));
    const QStringList lines = SplitLines(all);
    if (lines.size() < 2)
        return nullptr;
    auto cue = std::make_unique<TDGSoundPosItem>();
    cue->Position = DGStrToIntDef(lines[0].trimmed(), 0);
    cue->OnPosition = lines[1];
    // The line breaks are restored only after the split; done earlier, the macro's second line
    // would be cut off as a line of its own.
    cue->OnPosition.replace(kEscape, QLatin1StringView("\r\n"));
    return cue;
}

// The copy's compiled macro stays null because a compiled one is bound to its own scene and owner;
// PrepareMacro must run for the copy before the cue can do anything.
std::unique_ptr<TDGSoundPosItem> TDGSoundPosItem::CreateFromObject(const TDGSoundPosItem& cue)
{
    auto copy = std::make_unique<TDGSoundPosItem>();
    copy->Position = cue.Position;
    copy->OnPosition = cue.OnPosition;
    return copy;
}

void TDGSoundPosItem::PrepareMacro(TDGScene& scene, TDGObjBase* owner)
{
    // Dropping the old macro first means that empty or uncompilable text leaves null, which Fire
    // ignores, and not the macro of an earlier text.
    macroPosition.reset();
    if (OnPosition.isEmpty())
        return;
    auto macro = std::make_unique<TMacroList>(OnPosition);
    if (!macro->Compiled())
        return;
    macro->Bind(scene, owner);
    macroPosition = Shared(std::move(macro));
}

// ---- the player ----

TDGObjSoundPlayer::TDGObjSoundPlayer()
{
    FStyle = kSoundPlayerKindCode;
    FID = -1;
    FActive = false;
}

TDGObjSoundPlayer::~TDGObjSoundPlayer()
{
    // No script runs on an object being freed.
    FDestroying = true;
    // Frees the stream while FSoundBuffer still exists: members are destroyed only after this
    // body, and a stream opened from memory reads that block.
    CloseStream(false);
}

void TDGObjSoundPlayer::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kSoundPlayerKindCode;
    FID = -1;
    FDib = nullptr;
    FActive = false;
    FCurrentPos = -1;
    PosItems.clear();
    // A source of another kind gives only its base part; the cue list then stays empty.
    if (const auto* other = dynamic_cast<const TDGObjSoundPlayer*>(&source)) {
        const bool designing = FParent && FParent->Designing();
        for (const auto& cue : other->PosItems) {
            std::unique_ptr<TDGSoundPosItem> copy = TDGSoundPosItem::CreateFromObject(*cue);
            // While designing, or without a scene, the cues stay uncompiled until BeforePlay
            // prepares them.
            if (FParent && !designing)
                copy->PrepareMacro(*FParent, this);
            PosItems.push_back(std::move(copy));
        }
        FLoop = other->FLoop;
    }
}

// ---- property text and codes ----

QString TDGObjSoundPlayer::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    text += QLatin1StringView("Filename:") + FFilename + QLatin1Char('\r');
    // ToString ends each cue with its own CR, so none is added here.
    for (const auto& cue : PosItems)
        text += QLatin1StringView("Record:") + cue->ToString();
    return text;
}

void TDGObjSoundPlayer::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Filename"))
        FFilename = value;
    else if (key == QLatin1StringView("Record"))
        ReadItemText(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjSoundPlayer::ReadItemText(const QString& text)
{
    QString all = text;
    all.replace(QLatin1Char('\t'), QLatin1StringView("\r\n"));
    const QStringList lines = SplitLines(all);
    if (lines.isEmpty())
        return;
    auto cue = std::make_unique<TDGSoundPosItem>();
    cue->Position = DGStrToIntDef(lines[0], 0);
    // Unlike CreateFromText, a lone position is accepted here and makes a cue without a macro.
    // "1500" followed by a TAB and nothing else also arrives as one line, since SplitLines drops
    // the empty last one.
    if (lines.size() > 1) {
        cue->OnPosition = lines[1];
        cue->OnPosition.replace(kEscape, QLatin1StringView("\r\n"));
    }
    PosItems.push_back(std::move(cue));
}

void TDGObjSoundPlayer::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcPlayFrom: SetStartPos(RoundMs(number)); break;
    case pcPlayTo: SetEndPos(RoundMs(number)); break;
    case pcPosition: SetPosition(RoundMs(number)); break;
    case pcText: PlaySegmentText(text); break;
    case pcFilename: SetFilename(text); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjSoundPlayer::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcPlayFrom: number = FStartPos; break;
    case pcPlayTo: number = FEndPos; break;
    // The position is asked of the stream on each read, while the length is the value stored when
    // the stream was opened.
    case pcPosition: number = GetPosition(); break;
    case pcLength: number = FLength; break;
    case pcPlaying: number = GetPlaying() ? 1 : 0; break;
    case pcReady: number = FReady ? 1 : 0; break;
    case pcFilename:
        number = 0;
        text = FFilename;
        object = nullptr;
        return kValueText;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjSoundPlayer::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcPosition, pcLength, pcPlayFrom, pcPlayTo, pcPlaying, pcReady, pcText})
        AddPropertyName(list, code);
}

// ---- macros ----

void TDGObjSoundPlayer::BeforePlay()
{
    TDGObjBase::BeforePlay();
    if (FParent)
        for (const auto& cue : PosItems)
            cue->PrepareMacro(*FParent, this);
}

void TDGObjSoundPlayer::ClearMacros()
{
    TDGObjBase::ClearMacros();
    // A list that is running stays alive in its run (the runs hold it too).
    macroOnPlay.reset();
    macroOnStop.reset();
    macroOnPosition.reset();
}

TMacroList* TDGObjSoundPlayer::GetCustomMacroIndex(int number) const
{
    switch (number) {
    case kOnPlay: return macroOnPlay.get();
    case kOnStopped: return macroOnStop.get();
    case kOnPosChanged: return macroOnPosition.get();
    default: return nullptr;
    }
}

QString TDGObjSoundPlayer::GetCustomMacroName(int number) const
{
    switch (number) {
    case kOnPlay: return QStringLiteral("OnPlay");
    case kOnStopped: return QStringLiteral("OnStopped");
    case kOnPosChanged: return QStringLiteral("OnPosChanged");
    default: return {};
    }
}

QString TDGObjSoundPlayer::GetCustomMacroPrototype(int number) const
{
    // The variable named here must match the one Fire adds; the other two events take no argument.
    return number == kOnPosChanged ? QStringLiteral("OnPosChanged($Position)") : GetCustomMacroName(number);
}

bool TDGObjSoundPlayer::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    std::shared_ptr<TMacroList>* slot = number == kOnPlay ? &macroOnPlay
                                        : number == kOnStopped ? &macroOnStop
                                        : number == kOnPosChanged ? &macroOnPosition
                                                                  : nullptr;
    if (!slot) {
        // The macro is taken over in either case: for an unknown number it is destroyed, so the
        // caller's pointer is empty after the call.
        macro.reset();
        return false;
    }
    *slot = Shared(std::move(macro));
    return true;
}

void TDGObjSoundPlayer::Fire(const std::shared_ptr<TMacroList>& macro, double position)
{
    if (!macro || FDestroying || !FParent)
        return;
    TDGScene& scene = *FParent;
    if (scene.Designing() || scene.FreeingObjects() || scene.Ending())
        return;
    // The run holds the list: the macro may replace or clear the object's lists.
    const std::shared_ptr<TMacroList> held = macro;
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    if (!list)
        return;
    TVariableList variables;
    // The default of -1 marks an event without an argument. 0 is a real position and does define
    // the variable.
    if (position >= 0)
        variables.AddVar(QStringLiteral("$Position"), vkNumber, QString(), 0, position);
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    // Nothing of the object is touched after this call, because the macro may have freed it.
    ExecuteCustom(scene, this, *list, variables, host ? host->Limits : TRunLimits{});
}

// ---- streams ----

bool TDGObjSoundPlayer::OpenFromFile(const QString& name)
{
    // The old sound goes before the new name is tested, so a failed open leaves the player without
    // a stream.
    CloseStream(true);
    CloseBeforeOpen();
    FCount = 0;
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (file.isEmpty())
        return false;
    // A relative name is the scene's own file: the policy takes it in the scene's folder.
    const QString path = PolicyPath(FParent ? FParent->PathRoots() : ScriptPathRoots{}, file, false);
    if (path.isEmpty()) {
        if (FParent)
            FParent->Log(QStringLiteral("File access refused: %1").arg(name));
        return false;
    }
    if (!QFileInfo(path).isFile())
        return false;
    return OpenStream(audio::StreamCreateFile(path, 0, 0, audio::kUnicode | audio::kSampleFx));
}

bool TDGObjSoundPlayer::OpenFromMemory(QByteArray block)
{
    CloseStream(true);
    CloseBeforeOpen();
    FCount = 0;
    if (block.isEmpty())
        return false;
    // The stream reads the block until it is freed, so the block goes with it.
    FSoundBuffer = std::move(block);
    const audio::THandle handle = audio::StreamCreateMemory(FSoundBuffer.constData(), std::uint64_t(FSoundBuffer.size()),
                                                            audio::kStreamPrescan | audio::kSampleFx);
    // A block that gave no stream has no reader and is released; OpenStream then returns false for
    // the zero handle.
    if (!handle)
        FSoundBuffer.clear();
    return OpenStream(handle);
}

bool TDGObjSoundPlayer::LoadFromODFMemo(database::TODFObj* table, const QString& fieldName)
{
    CloseStream(true);
    // The table is tested after the stopped event has run, so a table closed by that macro counts
    // as closed.
    database::TODFFile* file = table && table->Active() ? table->ODF() : nullptr;
    std::optional<QByteArray> data = file ? file->ReadFromMemo(fieldName) : std::nullopt;
    if (!data || data->isEmpty()) {
        CloseBeforeOpen();
        return false;
    }
    return OpenFromMemory(std::move(*data));
}

bool TDGObjSoundPlayer::OpenStream(audio::THandle handle)
{
    if (!handle)
        return false;
    // Overwrites the handle without freeing an earlier one, so callers must have closed the old
    // stream first.
    sndStream = handle;
    FReady = true;
    const std::uint64_t bytes = audio::ChannelGetLength(handle);
    // The library's length is unsigned; capping it keeps the signed value positive for the
    // comparison in Action.
    FBytesLength = static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
    FLength = StreamLengthMs();
    // Equal limits mean that no segment is in force, so a segment has to be set after opening, not
    // before.
    FStartPos = 0;
    FEndPos = 0;
    SetPosition(0);
    return true;
}

void TDGObjSoundPlayer::OpenSceneFile()
{
    if (FFilename.isEmpty() || !FParent)
        return;
    // No separator is added between the two, so ScenePath has to end with one.
    const QString path = FParent->ScenePath + FFilename;
    if (QFileInfo::exists(path))
        OpenFromFile(path);
}

void TDGObjSoundPlayer::CloseStream(bool fire)
{
    // Read before the flags are cleared below. A paused sound still counts as playing, so closing
    // it raises the stopped event too.
    const bool wasPlaying = FMediaPlaying;
    if (sndStream)
        audio::StreamFree(sndStream);
    sndStream = 0;
    // The block may go only after StreamFree, as the stream reads from it until then.
    FSoundBuffer.clear();
    FReady = false;
    FLength = 0;
    FBytesLength = 0;
    FActive = false;
    FMediaPlaying = false;
    FMediaPausing = false;
    if (wasPlaying && fire)
        Fire(macroOnStop);
}

void TDGObjSoundPlayer::CloseBeforeOpen()
{
    if (sndStream)
        CloseStream(false);
}

void TDGObjSoundPlayer::Play()
{
    if (!sndStream)
        return;
    // Without a segment the sound goes on from its current position, because ChannelPlay is not
    // asked to restart.
    if (SegmentInForce())
        SetPosition(FStartPos);
    audio::ChannelPlay(sndStream, false);
    // Clears the loop flag that an earlier PlayLoop may have left on the same stream.
    audio::ChannelFlags(sndStream, 0, audio::kSampleLoop);
    FMediaPlaying = true;
    Fire(macroOnPlay);
}

void TDGObjSoundPlayer::PlayLoop()
{
    if (!sndStream)
        return;
    audio::ChannelPlay(sndStream, true);
    audio::ChannelFlags(sndStream, audio::kSampleLoop, audio::kSampleLoop);
    FMediaPlaying = true;
    Fire(macroOnPlay);
}

void TDGObjSoundPlayer::Stop()
{
    // The flag test keeps a second Stop from raising the stopped event again.
    if (!sndStream || !FMediaPlaying)
        return;
    audio::ChannelStop(sndStream);
    FMediaPlaying = false;
    Fire(macroOnStop);
}

void TDGObjSoundPlayer::Pause()
{
    if (!GetPlaying())
        return;
    // FMediaPlaying stays set, so a pause raises no stopped event; this flag lets Resume restart
    // only what Pause halted.
    FMediaPausing = true;
    audio::ChannelPause(sndStream);
}

void TDGObjSoundPlayer::Resume()
{
    if (!FMediaPausing)
        return;
    FMediaPausing = false;
    audio::ChannelPlay(sndStream, false);
}

void TDGObjSoundPlayer::SetActive(bool value)
{
    if (FParent && FParent->Designing()) {
        FActive = false;
        return;
    }
    if (!sndStream)
        OpenSceneFile();
    if (!sndStream) {
        FActive = false;
        return;
    }
    FActive = value;
    if (value) {
        // Activating a player that already plays neither restarts the sound nor rewinds the cue
        // list.
        if (FMediaPlaying)
            return;
        // Index of the next cue to run; -1 means that none is left.
        FCurrentPos = PosItems.empty() ? -1 : 0;
        if (FLoop)
            PlayLoop();
        else
            Play();
    } else if (FMediaPlaying) {
        Stop();
    }
    FMediaPausing = false;
}

// ---- positions ----

std::uint32_t TDGObjSoundPlayer::StreamLengthMs() const
{
    if (!sndStream)
        return 0;
    const double seconds = audio::ChannelBytes2Seconds(sndStream, audio::ChannelGetLength(sndStream));
    // Rounds down, so 1.9996 seconds is 1999 ms; a negative result becomes 0.
    return ClampMs(static_cast<std::int64_t>(std::floor(seconds * 1000)));
}

std::uint32_t TDGObjSoundPlayer::GetPosition() const
{
    if (!sndStream)
        return 0;
    const double seconds = audio::ChannelBytes2Seconds(sndStream, audio::ChannelGetPosition(sndStream));
    return ClampMs(static_cast<std::int64_t>(std::floor(seconds * 1000)));
}

void TDGObjSoundPlayer::SetPosition(std::int64_t ms)
{
    if (!sndStream)
        return;
    const std::uint64_t bytes = audio::ChannelSeconds2Bytes(sndStream, double(std::max<std::int64_t>(ms, 0)) / 1000);
    if (!audio::ChannelSetPosition(sndStream, bytes) && FParent)
        LogMacroMessage(*FParent, QStringLiteral("Cannot set position for ") + FName + QStringLiteral(" sound player."), 0);
}

void TDGObjSoundPlayer::SetStartPos(std::int64_t ms)
{
    if (sndStream)
        FStartPos = std::min(ClampMs(ms), StreamLengthMs());
}

void TDGObjSoundPlayer::SetEndPos(std::int64_t ms)
{
    if (sndStream)
        FEndPos = std::min(ClampMs(ms), StreamLengthMs());
}

bool TDGObjSoundPlayer::GetPlaying() const
{
    // A paused stream is not stopped, so it counts as playing here.
    return sndStream && audio::ChannelIsActive(sndStream) != audio::TActive::Stopped;
}

void TDGObjSoundPlayer::SetFilename(const QString& text)
{
    QString path = text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1 and the whole text is kept; "music/a.wav" gives
    // "a.wav".
    FFilename = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void TDGObjSoundPlayer::PlaySegmentText(const QString& text)
{
    if (!sndStream)
        return;
    const QString trimmed = TrimmedText(text);
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (trimmed.isEmpty() || colon < 0)
        return;
    const QString part = trimmed.mid(colon + 1);
    // A script may assign the same text in every frame: while the sound plays, a repeat is ignored
    // and does not restart it.
    if (GetPlaying() && part.compare(FCurrentText, Qt::CaseInsensitive) == 0)
        return;
    FCurrentText = part;
    const qsizetype dash = part.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return;
    // For "intro:1000-2500" the part is "1000-2500", so start is 1000 and end is 2500; a side that
    // is not a number gives 0.
    const std::int32_t start = DGStrToIntDef(part.left(dash), 0);
    const std::int32_t end = DGStrToIntDef(part.mid(dash + 1), 0);
    const ObjRef self(this);
    // Deactivating comes first because SetActive(true) returns early while the sound plays. It may
    // raise the stopped event, whose macro can free the player, hence the test of self.
    SetActive(false);
    if (!self)
        return;
    SetStartPos(start);
    SetEndPos(end);
    SetActive(true);
}

// ---- the position check ----

void TDGObjSoundPlayer::Action()
{
    if (!FActive || !sndStream)
        return;
    if (++FCount < kChecksEvery)
        return;
    const std::uint64_t bytes = audio::ChannelGetPosition(sndStream);
    // The last byte already counts as the end: with a length of 1000 bytes, 998 goes on and 999
    // ends the sound.
    if (std::int64_t(bytes) < FBytesLength - 1) {
        const std::uint32_t ms = GetPosition();
        if (!SegmentInForce() || ms < FEndPos) {
            FCount = 0;
            CheckPosition(ms);
            return;
        }
        // Only the end of a segment needs this stop. As the check runs on every tenth call, the
        // sound can run somewhat past FEndPos.
        audio::ChannelStop(sndStream);
    }
    // The state is cleared before the event, so a macro that starts the player again keeps its new
    // state.
    FActive = false;
    FMediaPlaying = false;
    FCount = 0;
    Fire(macroOnStop);
}

void TDGObjSoundPlayer::CheckPosition(std::uint32_t ms)
{
    const ObjRef self(this);
    // Only the next cue in the list is compared. With cues at 500 and 520 and a check at 600, the
    // first runs now and the second at the next check; a later cue waits for the ones before it
    // even if its own position is lower.
    if (FCurrentPos >= 0 && FCurrentPos < std::int32_t(PosItems.size()) &&
        std::int64_t(ms) >= PosItems[std::size_t(FCurrentPos)]->Position) {
        // The cue list may change while its macro runs.
        const std::shared_ptr<TMacroList> macro = PosItems[std::size_t(FCurrentPos)]->macroPosition;
        // The index moves on before the macro runs, so a change the macro makes to it is not
        // overwritten.
        FCurrentPos = FCurrentPos + 1 < std::int32_t(PosItems.size()) ? FCurrentPos + 1 : -1;
        Fire(macro);
        if (!self)
            return;
    }
    if (macroOnPosition)
        Fire(macroOnPosition, ms);
}

KindInfo SoundPlayerKindInfo() { return RecordKindInfo<TDGObjSoundPlayer>(kSoundPlayerKindCode); }

} // namespace lumora::scene
