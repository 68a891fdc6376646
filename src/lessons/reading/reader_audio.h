#pragma once
// TReaderAudio: the sound of an audio book in the reader. Every chapter of an audio book
// carries its recording ("Sound") and the time and text range of each of its sentences
// ("Sents"); the reader plays the chapter, or the sentences of a selection, or one clicked
// sentence, or the chapter sentence by sentence with a pause after each, and highlights in
// the page the sentence being spoken. A Ctrl (Command) or right click on a word speaks the
// word's dictionary pronunciation instead.
//
// The reader frame owns one and forwards the page's presses and taps to it; the controls it
// builds inside the frame's sound bar belong to the frame (their owner), the sentence list
// and the handlers belong to this object, which unhooks the controls when it goes.
//
// The timings come from a downloaded book, so they are not trusted: a sentence whose sound
// range is empty or reversed is never played (it would play the rest of the chapter), and a
// text range outside the chapter's text or of no length clears the highlight instead.
//
// Main thread only; the player reports its position and its end on the main thread.

#include "platform/core/component.h"
#include "platform/core/types.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TComponent;
class TLayout;
class TTimer;
class TTrackBar;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::controls {
class TSentenceList;
struct TWaveSentence;
}
namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

// The pause of slow play between two sentences, in seconds.
inline constexpr int kReaderSlowPause = 5;

class TReaderAudio {
public:
    // Builds cmdPlay, cmdStop, cmdSlowPlay, scMedia, Player and timeSlow inside layoutSound
    // (components owned by owner); binds nothing on docRead (the frame forwards).
    TReaderAudio(ui::TComponent* owner, ui::TLayout* layoutSound, editor::TDocumentView* docRead);
    ~TReaderAudio();
    TReaderAudio(const TReaderAudio&) = delete;
    TReaderAudio& operator=(const TReaderAudio&) = delete;

    // After the chapter (record, 1-based) of book is shown: its sound and sentences, or the
    // sound tools hidden when it has none.
    void LoadChapterAudio(database::TODFObj* book, int record);
    // Empties the sentences and closes the sound (another chapter is being opened).
    void ClearChapter();
    // Stops and closes the sound (the open book is being removed).
    void CloseSound();
    bool SoundToolsShown() const;

    // Forwarded by the frame from docRead: true when it took the press (Ctrl/Command or the
    // right button speaks the word under the pointer).
    bool docReadMouseDown(ui::TMouseButton button, ui::TShiftState shift, QPointF point);
    // A tap on the page plays the sentence under it while the sound tools are shown.
    void docReadTap(QPointF point);

    // ---- handlers (public so that tests drive them) ----
    void cmdPlayClick();
    void cmdStopClick();
    void cmdSlowPlayClick();
    void scMediaChange();
    void timeSlowTimer();
    void PlayerPlay();
    void PlayerStop();
    void PlayerPosition(std::int64_t position);

    // ---- state ----
    const controls::TSentenceList& Sentences() const { return *FSentences; }
    const controls::TWaveSentence* CurrentSentence() const { return FCurrSent; }
    bool SlowPlaying() const { return FSlowPlaying; }
    int SlowSentence() const { return FSlowSent; }
    bool EnableReadSent() const { return FEnableReadSent; }

    ui::TLayout* layoutSound = nullptr;
    editor::TDocumentView* docRead = nullptr;
    base::TDexButton* cmdPlay = nullptr;
    base::TDexButton* cmdStop = nullptr;
    base::TDexButton* cmdSlowPlay = nullptr;
    ui::TTrackBar* scMedia = nullptr;
    services::TBassSoundPlayer* Player = nullptr;
    ui::TTimer* timeSlow = nullptr;

    // Speaks the word of docRead at a point (tests replace it); the default asks the
    // dictionaries, on their English-Vietnamese table, for the word under the point.
    std::function<void(QPointF point)> SpeakAt = [this](QPointF point) { speakWord(point); };

private:
    void ShowSoundTools(bool visible);
    void PlaySound();
    void StopSound();
    void PlaySegment(std::int64_t start, std::int64_t end);
    bool IsOtherSegment(std::int64_t start, std::int64_t end) const;
    void PlaySentenceAt(std::int64_t index);
    void StopSlowPlay();
    void SlowPlayNext();
    void setButtons();
    // The first sentence from index on whose timings can be played (Count() when none).
    int nextPlayable(int index) const;
    void playSentence(const controls::TWaveSentence* sentence);
    static QString segmentID(std::int64_t start, std::int64_t end);
    void highlight(const controls::TWaveSentence* sentence);
    void clearHighlight();
    void speakWord(QPointF point);
    // A sentence plays only when its sound range is not empty or reversed.
    static bool playable(const controls::TWaveSentence* sentence);

    std::vector<ui::TWeakRef<ui::TComponent>> FAlive;

    std::unique_ptr<controls::TSentenceList> FSentences;
    const controls::TWaveSentence* FCurrSent = nullptr;
    bool FForceStop = false;
    bool FEnableReadSent = true;
    int FSlowTime = kReaderSlowPause;
    bool FSlowPlaying = false;
    int FSlowSent = 0;
};

} // namespace lumora::lessons
