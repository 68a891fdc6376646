/*
 * Keeps one word with its sound flags and loads its sound bytes on first need. The constructor and
 * ResetWord set the flags through lookUpSound; Speak and ReadSound call LoadSound while the buffer
 * is empty, so a failed load is tried again at the next call.
 */
#include "lessons/vocabulary/voc_word.h"

#include "dictionaries/module/dict_manager.h"
#include "services/sound_player.h"

#include "base/core/general_types.h"

namespace lumora::lessons {

TLMVocWord::TLMVocWord(const QString& AWord, const QString& AMeaning, std::int32_t ARecordIndex)
    : VocWord(AWord), VocMeaning(AMeaning), RecordIndex(ARecordIndex)
{
    lookUpSound(false);
}

// A position of 0 or less means no sound, and SoundReady then takes readyWithoutSound. A position
// above 0 can only come from a manager, so dict is not null where SoundReady is asked.
void TLMVocWord::lookUpSound(bool readyWithoutSound)
{
    dictionaries::TDictManager* dict = dictionaries::DictManager();
    const std::int64_t pos = dict ? dict->SoundPosOfWord(VocWord) : 0;
    HasSound = pos > 0;
    SoundReady = pos > 0 ? dict->SoundReady(pos) : readyWithoutSound;
}

void TLMVocWord::ResetWord(const QString& AWord, const QString& AMeaning)
{
    VocWord = AWord;
    VocMeaning = AMeaning;
    SoundBuffer.clear();
    lookUpSound(true);
}

void TLMVocWord::LoadSound()
{
    if (!HasSound)
        return;
    if (dictionaries::TDictManager* dict = dictionaries::DictManager())
        SoundBuffer = dict->GetWordSound(VocWord);
}

bool TLMVocWord::Speak(services::TBassSoundPlayer* APlayer)
{
    if (!APlayer)
        return false;
    APlayer->Stop();
    if (SoundBuffer.isEmpty())
        LoadSound();
    if (SoundBuffer.isEmpty())
        return false;
    QByteArray copy = SoundBuffer;
    // Forces a copy of its own, as a QByteArray otherwise shares its bytes with SoundBuffer.
    copy.detach();
    if (!APlayer->OpenMemory(std::move(copy)))
        return false;
    APlayer->Play();
    return true;
}

QByteArray TLMVocWord::ReadSound()
{
    if (SoundBuffer.isEmpty())
        LoadSound();
    QByteArray copy = SoundBuffer;
    copy.detach();
    return copy;
}

bool TLMVocWord::IsThisWord(const QString& AWord, const QString& AMeaning) const
{
    return base::SameTextAZ(AWord, VocWord) && base::SameTextAZ(AMeaning, VocMeaning);
}

} // namespace lumora::lessons
