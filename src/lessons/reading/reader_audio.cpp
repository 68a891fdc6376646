#include "lessons/reading/reader_audio.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/word_clicks.h"
#include "lessons/reading/book_files.h"

#include "base/imagelist/controls/dex_button.h"
#include "base/image/resource_file.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "exercises/sentence_list.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "platform/ui/track_bar.h"
#include "services/data_module.h"
#include "services/sound_player.h"

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

namespace {

constexpr int kEntryPlay = 176;
constexpr int kEntryStop = 177;
constexpr int kEntrySlowPlay = 178;
constexpr float kPicScale = 2;
constexpr float kButtonSize = 40;

// The sound bar's track reports a drag once, when the learner lets the thumb go: the sound
// jumps to where the thumb was released, not to every point it passed.
class TReaderTrackBar : public ui::TTrackBar {
public:
    using ui::TTrackBar::TTrackBar;
    std::function<void()> OnRelease;

    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override
    {
        const bool dragged = Tracking();
        ui::TTrackBar::MouseUp(button, shift, x, y);
        if (dragged && !Tracking() && OnRelease)
            OnRelease();
    }
};

base::TDexButton* soundButton(ui::TComponent* owner, ui::TLayout* parent, base::TQRTResourceFile* pack, int entry,
                              const QString& caption, std::function<void()> click)
{
    base::TDexButton* button = MakeButton(owner, parent, QString(), PageFont(14), 0, std::move(click));
    button->SetAlign(ui::TAlignLayout::Left);
    button->SetMargins(ui::TBounds(2, 4, 2, 4));
    button->SetWidth(kButtonSize);
    button->SetCursor(ui::TCursor::HandPoint);
    if (pack)
        button->Glyph()->LoadFromResource(pack, entry);
    if (button->Glyph()->Empty()) {
        // A pack without the picture still leaves the learner a button to press.
        button->SetText(caption);
        button->SetWidth(kButtonSize * 2);
        return button;
    }
    button->SetGlyphLayout(base::TPicButtonLayout::blTwoPic);
    button->SetGlyphCount(4);
    button->SetGlyphScale(kPicScale);
    return button;
}

} // namespace

TReaderAudio::TReaderAudio(ui::TComponent* owner, ui::TLayout* layoutSound_, editor::TDocumentView* docRead_)
    : layoutSound(layoutSound_), docRead(docRead_), FSentences(std::make_unique<controls::TSentenceList>())
{
    std::unique_ptr<base::TQRTResourceFile> pack;
    if (const services::TLMDataObj* dm = services::LMDataObj())
        pack = dm->OpenResourceFile();
    cmdPlay = soundButton(owner, layoutSound, pack.get(), kEntryPlay, QStringLiteral("Nghe"),
                          [this] { cmdPlayClick(); });
    cmdStop = soundButton(owner, layoutSound, pack.get(), kEntryStop, QStringLiteral("Dừng"),
                          [this] { cmdStopClick(); });
    cmdSlowPlay = soundButton(owner, layoutSound, pack.get(), kEntrySlowPlay, QStringLiteral("Nghe chậm"),
                              [this] { cmdSlowPlayClick(); });
    cmdPlay->SetHint(QStringLiteral("Nghe cả chương hoặc các câu đang chọn"));
    cmdStop->SetHint(QStringLiteral("Dừng nghe"));
    cmdSlowPlay->SetHint(QStringLiteral("Nghe từng câu, nghỉ %1 giây sau mỗi câu").arg(kReaderSlowPause));

    auto* track = new TReaderTrackBar(owner);
    track->SetParent(layoutSound);
    track->SetAlign(ui::TAlignLayout::Client);
    track->SetMargins(ui::TBounds(12, 8, 12, 8));
    track->SetColor(QColor(0x30, 0x8E, 0xDE));
    track->OnChange = [this](ui::TObject*) { scMediaChange(); };
    track->OnRelease = [this] { scMediaChange(); };
    scMedia = track;

    Player = new services::TBassSoundPlayer(owner);
    Player->OnPlay = [this](ui::TObject*) { PlayerPlay(); };
    Player->OnStop = [this](ui::TObject*) { PlayerStop(); };
    Player->OnPosition = [this](ui::TObject*, std::int64_t position) { PlayerPosition(position); };

    timeSlow = new ui::TTimer(owner);
    timeSlow->SetEnabled(false);
    timeSlow->SetInterval(FSlowTime * 1000);
    timeSlow->OnTimer = [this](ui::TObject*) { timeSlowTimer(); };

    FAlive = {cmdPlay, cmdStop, cmdSlowPlay, scMedia, Player, timeSlow};
    layoutSound->SetVisible(false);
}

TReaderAudio::~TReaderAudio()
{
    // The controls belong to the owner and may outlive this object by a moment: they are
    // quietened before anything their handlers reach goes.
    for (const ui::TWeakRef<ui::TComponent>& ref : FAlive) {
        ui::TComponent* c = ref.Get();
        if (!c)
            continue;
        if (auto* button = dynamic_cast<base::TDexButton*>(c))
            button->OnClick = nullptr;
        else if (auto* track = dynamic_cast<TReaderTrackBar*>(c)) {
            track->OnChange = nullptr;
            track->OnRelease = nullptr;
        } else if (auto* player = dynamic_cast<services::TBassSoundPlayer*>(c)) {
            player->OnPlay = nullptr;
            player->OnStop = nullptr;
            player->OnPosition = nullptr;
            player->Close();
        } else if (auto* timer = dynamic_cast<ui::TTimer*>(c)) {
            timer->OnTimer = nullptr;
            timer->SetEnabled(false);
        }
    }
}

// ---------------------------------------------------------------- the chapter's sound

void TReaderAudio::LoadChapterAudio(database::TODFObj* book, int record)
{
    ClearChapter();
    database::TODFFile* table = book && book->Active() ? book->ODF() : nullptr;
    const QString sound = QLatin1String(kBookFieldSound);
    const QString sents = QLatin1String(kBookFieldSents);
    // The record number comes from the chapter list, which comes from the book: checked.
    if (!table || record < 1 || std::uint32_t(record) > table->Reccount()
        || !FieldHasType(*table, sound, kBookTypeMemo) || !FieldHasType(*table, sents, kBookTypeMemo)) {
        ShowSoundTools(false);
        return;
    }
    table->Go(std::uint32_t(record));
    // A recording stored in pieces cannot be played where it lies: the chapter goes without.
    if (!table->fm(sound).holdsMemo() || !table->IsMemoContiguous(sound)
        || !Player->LoadFromODAMemo(book, std::uint32_t(record), sound) || !Player->Ready()) {
        ShowSoundTools(false);
        return;
    }
    scMedia->Tag = 1;
    scMedia->SetMax(float(Player->Length()));
    scMedia->SetValue(0);
    scMedia->Tag = 0;
    table->Go(std::uint32_t(record));
    if (table->fm(sents).holdsMemo())
        FSentences->LoadFromODFMemo(*table, sents);
    ShowSoundTools(true);
    cmdPlay->SetEnabled(true);
    cmdSlowPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    FEnableReadSent = true;
}

void TReaderAudio::ClearChapter()
{
    CloseSound();
    FSentences->Clear();
    FCurrSent = nullptr;
}

void TReaderAudio::CloseSound()
{
    FForceStop = true;
    FSlowPlaying = false;
    timeSlow->SetEnabled(false);
    ShowSoundTools(false);
    clearHighlight();
}

bool TReaderAudio::SoundToolsShown() const
{
    return layoutSound->Visible();
}

void TReaderAudio::ShowSoundTools(bool visible)
{
    layoutSound->SetVisible(visible);
    if (!visible)
        Player->Close();
}

// ---------------------------------------------------------------- buttons

void TReaderAudio::cmdPlayClick()
{
    if (!Player->Ready())
        return;
    if (docRead->SelLength() > 0 && FSentences->Count() > 0) {
        const std::int64_t first = docRead->SelStart();
        const std::int64_t last = first + docRead->SelLength() - 1;
        if (const controls::TWaveSentence* s = FSentences->ItemAtText(int(first)))
            Player->SetStartPos(s->WaveStart);
        if (const controls::TWaveSentence* s = FSentences->ItemAtText(int(last)))
            Player->SetEndPos(s->WaveEnd);
    } else {
        Player->SetStartPos(0);
        Player->SetEndPos(0);
        if (Player->Position() >= std::int64_t(Player->Length()))
            Player->SetPosition(0);
    }
    PlaySound();
}

void TReaderAudio::cmdStopClick()
{
    FForceStop = true;
    if (FSlowPlaying)
        StopSlowPlay();
    FSlowPlaying = false;
    StopSound();
}

void TReaderAudio::cmdSlowPlayClick()
{
    if (FSlowPlaying || FSentences->Count() == 0)
        return;
    const auto position = std::uint32_t(std::max<std::int64_t>(0, std::llround(double(scMedia->Value()))));
    const controls::TWaveSentence* at = FSentences->ItemInTime(position);
    const int first = nextPlayable(at ? FSentences->IndexOf(at) : 0);
    // A chapter whose every timing is damaged has nothing to play sentence by sentence.
    if (first >= FSentences->Count())
        return;
    StopSound();
    FForceStop = false;
    FSlowSent = first;
    FSlowPlaying = true;
    timeSlow->SetInterval(FSlowTime * 1000);
    playSentence(FSentences->Items(FSlowSent));
}

// ---------------------------------------------------------------- player events

void TReaderAudio::setButtons()
{
    const bool playing = Player->Playing();
    cmdPlay->SetEnabled(!playing && !FSlowPlaying);
    cmdStop->SetEnabled(playing || FSlowPlaying);
    cmdSlowPlay->SetEnabled(cmdPlay->Enabled());
}

void TReaderAudio::PlayerPlay()
{
    setButtons();
}

void TReaderAudio::PlayerStop()
{
    if (!Player->Playing()) {
        if (FForceStop || !FSlowPlaying)
            clearHighlight();
        else
            SlowPlayNext();
    }
    setButtons();
}

void TReaderAudio::PlayerPosition(std::int64_t position)
{
    if (!scMedia->Tracking()) {
        // Tag 1 tells the change handler that the player moved the thumb. It is put back at
        // once: a value that did not change reports nothing, and the learner's next move must
        // not be taken for the player's.
        scMedia->Tag = 1;
        scMedia->SetValue(float(position));
        scMedia->Tag = 0;
    }
    if (position < 0)
        return;
    const controls::TWaveSentence* sentence = FSentences->ItemInTime(std::uint32_t(position));
    if (sentence && sentence != FCurrSent)
        highlight(sentence);
}

void TReaderAudio::scMediaChange()
{
    // While the learner holds the thumb nothing moves; the release reports the drag.
    if (scMedia->Tracking())
        return;
    if (scMedia->Tag == 0) {
        Player->SetPosition(std::llround(double(scMedia->Value())));
        scMedia->Tag = 1;
        scMedia->SetValue(float(Player->Position()));
    }
    scMedia->Tag = 0;
}

// ---------------------------------------------------------------- slow play

int TReaderAudio::nextPlayable(int index) const
{
    while (index < FSentences->Count() && !playable(FSentences->Items(index)))
        ++index;
    return std::max(index, 0);
}

void TReaderAudio::SlowPlayNext()
{
    if (timeSlow->Enabled())
        return;
    FSlowSent = nextPlayable(FSlowSent + 1);
    timeSlow->SetEnabled(true);
    if (FSlowSent >= FSentences->Count())
        StopSlowPlay();
}

void TReaderAudio::timeSlowTimer()
{
    // A tick already on its way when slow play was stopped plays nothing.
    if (!FSlowPlaying || FSlowSent >= FSentences->Count())
        return;
    timeSlow->SetEnabled(false);
    playSentence(FSentences->Items(FSlowSent));
}

void TReaderAudio::StopSlowPlay()
{
    FSlowPlaying = false;
    timeSlow->SetEnabled(false);
    StopSound();
    cmdSlowPlay->SetEnabled(true);
    cmdPlay->SetEnabled(true);
    cmdStop->SetEnabled(false);
    clearHighlight();
    scMedia->Tag = 1;
    scMedia->SetValue(float(Player->Position()));
    scMedia->Tag = 0;
}

void TReaderAudio::playSentence(const controls::TWaveSentence* sentence)
{
    PlaySegment(sentence->WaveStart, sentence->WaveEnd);
    highlight(sentence);
}

// ---------------------------------------------------------------- segments

void TReaderAudio::PlaySound()
{
    FForceStop = false;
    // The whole sound or a selection is no single sentence: a click on a sentence while it
    // plays must play that sentence alone.
    Player->TextID.clear();
    Player->Play();
}

void TReaderAudio::StopSound()
{
    Player->Stop();
}

void TReaderAudio::PlaySegment(std::int64_t start, std::int64_t end)
{
    Player->SetStartPos(start);
    Player->SetEndPos(end);
    Player->Play();
    Player->TextID = segmentID(start, end);
}

bool TReaderAudio::IsOtherSegment(std::int64_t start, std::int64_t end) const
{
    return !(Player->Playing() && Player->TextID == segmentID(start, end));
}

QString TReaderAudio::segmentID(std::int64_t start, std::int64_t end)
{
    return QString::number(start) + u'-' + QString::number(end);
}

void TReaderAudio::PlaySentenceAt(std::int64_t index)
{
    if (FSentences->Count() == 0 || index < 0 || index > std::int64_t(INT32_MAX))
        return;
    const controls::TWaveSentence* sentence = FSentences->ItemAtText(int(index));
    // A sentence with damaged timings would play the rest of the chapter: it plays nothing.
    if (!playable(sentence))
        return;
    if (IsOtherSegment(sentence->WaveStart, sentence->WaveEnd)) {
        cmdStopClick();
        PlaySegment(sentence->WaveStart, sentence->WaveEnd);
    } else {
        // The learner clicked the sentence being heard: it goes on without its highlight,
        // which comes back with the next sentence.
        docRead->SetHighlight(0, 0, true);
    }
}

bool TReaderAudio::playable(const controls::TWaveSentence* sentence)
{
    return sentence && sentence->WaveStart < sentence->WaveEnd;
}

// ---------------------------------------------------------------- highlight

void TReaderAudio::highlight(const controls::TWaveSentence* sentence)
{
    FCurrSent = sentence;
    const std::int64_t start = sentence->TextStart;
    const std::int64_t end = start + std::int64_t(sentence->TextLen) - 1;
    // A range of no length or past the chapter's text comes from damaged timings: nothing of
    // the page is marked for it. A range of one character marks nothing either (its start
    // is its end).
    if (sentence->TextLen == 0 || end >= std::int64_t(docRead->GetTextLength())) {
        docRead->SetHighlight(0, 0, true);
        return;
    }
    docRead->SetHighlight(start, end, true);
}

void TReaderAudio::clearHighlight()
{
    // The sentence last highlighted is forgotten with its highlight, so that the same
    // sentence played again is highlighted again.
    FCurrSent = nullptr;
    docRead->SetHighlight(0, 0, true);
}

// ---------------------------------------------------------------- the page

bool TReaderAudio::docReadMouseDown(ui::TMouseButton button, ui::TShiftState shift, QPointF point)
{
    if (!IsSpeakPress(button, shift))
        return false;
    FEnableReadSent = false;
    if (SpeakAt)
        SpeakAt(point);
    return true;
}

void TReaderAudio::docReadTap(QPointF point)
{
    if (SoundToolsShown() && FEnableReadSent) {
        std::int64_t index = -1;
        docRead->WordAtPos(point, &index);
        if (index >= 0)
            PlaySentenceAt(index);
    }
    FEnableReadSent = true;
}

void TReaderAudio::speakWord(QPointF point)
{
    if (dictionaries::TDictManager* dictionary = dictionaries::DictManager())
        dictionary->SetDicDatabase(nullptr);
    SpeakWordAt(*docRead, point, true);
}

} // namespace lumora::lessons
