#pragma once
// TLMVocWord: one word of the open word list in memory, with its row number in the list and
// its pronunciation. The sound flags come from the program's dictionary module
// (dictionaries::DictManager()); without one the word has no sound. The MP3 bytes are loaded
// on first use (from the sound pack, or fetched from the content server by the dictionary
// module) and kept by the word.
//
// Main thread only.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

class TLMVocWord {
public:
    TLMVocWord(const QString& AWord, const QString& AMeaning, std::int32_t ARecordIndex);

    QString VocWord;
    QString VocMeaning;
    // The word's row number in its word list (from 1).
    std::int32_t RecordIndex = 0;
    // The English-Vietnamese dictionary has a sound number for the word.
    bool HasSound = false;
    // The sound plays without a download (a word without a sound number counts as ready
    // after ResetWord, so the games do not warn about it).
    bool SoundReady = false;
    // The MP3 bytes once loaded; empty before.
    QByteArray SoundBuffer;
    std::uint32_t SoundSize() const { return std::uint32_t(SoundBuffer.size()); }

    // After an edit: new texts, the sound flags again, a loaded sound dropped.
    void ResetWord(const QString& AWord, const QString& AMeaning);
    // Loads the sound when the word has one; a failure leaves it without.
    void LoadSound();
    // Stops the player and plays the word's sound on it (the player gets its own copy).
    // False when the word has no sound or the player does not take it.
    bool Speak(services::TBassSoundPlayer* APlayer);
    // A copy of the sound bytes for the caller; empty when there is none.
    QByteArray ReadSound();
    // Word and meaning equal these, ignoring the case of the letters A to Z only.
    bool IsThisWord(const QString& AWord, const QString& AMeaning) const;

private:
    // One look-up for all three flags: the sound number, then whether its pack is present.
    void lookUpSound(bool readyWithoutSound);
};

} // namespace lumora::lessons
