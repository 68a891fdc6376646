#include "lessons/reading/reader_audio.h"

#include "exercises/sentence_list.h"

namespace lumora::lessons {

TReaderAudio::TReaderAudio(ui::TComponent*, ui::TLayout* layoutSound_, editor::TDocumentView* docRead_)
    : layoutSound(layoutSound_), docRead(docRead_), FSentences(std::make_unique<controls::TSentenceList>())
{
}

TReaderAudio::~TReaderAudio() = default;

void TReaderAudio::LoadChapterAudio(database::TODFObj*, int) {}
void TReaderAudio::ClearChapter() {}
void TReaderAudio::CloseSound() {}
bool TReaderAudio::SoundToolsShown() const { return false; }
bool TReaderAudio::docReadMouseDown(ui::TMouseButton, ui::TShiftState, QPointF) { return false; }
void TReaderAudio::docReadTap(QPointF) {}
void TReaderAudio::cmdPlayClick() {}
void TReaderAudio::cmdStopClick() {}
void TReaderAudio::cmdSlowPlayClick() {}
void TReaderAudio::scMediaChange() {}
void TReaderAudio::timeSlowTimer() {}
void TReaderAudio::PlayerPlay() {}
void TReaderAudio::PlayerStop() {}
void TReaderAudio::PlayerPosition(std::int64_t) {}
void TReaderAudio::ShowSoundTools(bool) {}
void TReaderAudio::PlaySound() {}
void TReaderAudio::StopSound() {}
void TReaderAudio::PlaySegment(std::int64_t, std::int64_t) {}
bool TReaderAudio::IsOtherSegment(std::int64_t, std::int64_t) const { return true; }
void TReaderAudio::PlaySentenceAt(std::int64_t) {}
void TReaderAudio::StopSlowPlay() {}
void TReaderAudio::SlowPlayNext() {}
void TReaderAudio::setButtons() {}
void TReaderAudio::highlight(const controls::TWaveSentence*) {}
void TReaderAudio::clearHighlight() {}
bool TReaderAudio::playable(const controls::TWaveSentence*) { return false; }

} // namespace lumora::lessons
