#pragma once
// TLMEverydayFrm: the everyday hints page of the references panel. Three cards, each showing
// one item picked at random from its table, with a button for another:
//   word card ("Do you know this word?"): a word of "CommWords.oda" ("Word", "SoundPos",
//     "ID"), with buttons to hear it, to pick another (and hear it) and to look it up;
//   grammar card ("Do you know this?"): a summary of "GrammarSum.oda" ("Content", "Code"),
//     with "DETAILS" opening the grammar unit named by the first three digits of "Code";
//   speaking card ("Speaking"): a phrase of "Phrases.oda" from record 228 on ("EDesc",
//     "Content", "Sound"), with a button that plays its recording.
// The record numbers shown are kept for the rest of the run (EverydayKept), so the page shows
// the same items when it is created again; nothing is written to disk. A kept number beyond
// its table is taken as none and picked again.
//
// Picks never loop: the candidates are the stated range; with none the card is empty and its
// buttons disabled, with one it is shown, with more one draw among those other than the one
// shown (PickRecord).
//
// Main thread only. Nothing throws. Tables are active only while they are read.

#include "dictionaries/word_notes/note_frame.h"
#include "platform/core/folders.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TRectangle;
}

namespace lumora::dictionaries {

// A uniform draw from 0 .. bound - 1 (bound >= 1).
using TRandomBounded = std::function<std::uint32_t(std::uint32_t bound)>;

// A record from first .. count other than shown: 0 when the range is empty, first when it
// holds one record, else one draw among the others (shown outside the range counts for none).
std::uint32_t PickRecord(std::uint32_t first, std::uint32_t count, std::uint32_t shown, const TRandomBounded& random);

// The record numbers shown in this run (0: none yet).
struct TEverydayKept {
    std::uint32_t Word = 0, Grammar = 0, Speaking = 0;
};
TEverydayKept& EverydayKept();

// The first record of "Phrases.oda" the speaking card uses.
inline constexpr std::uint32_t kFirstSpeakingPhrase = 228;

// "Code" of a grammar summary: the unit number (0 when the first three characters are not
// digits) and the part from the fourth character.
struct TGrammarCode {
    int Unit = 0;
    QString Part;
};
TGrammarCode ParseGrammarCode(const QString& code);

class TLMEverydayFrm : public ui::TFrame {
public:
    explicit TLMEverydayFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder(),
                            TRandomBounded random = {});
    ~TLMEverydayFrm() override;

    std::uint32_t VocIndex() const { return FVocIndex; }
    std::int64_t VocSoundPos() const { return FVocSoundPos; }
    std::uint32_t GrammarIndex() const { return FGrammarIndex; }
    std::uint32_t SpeakingIndex() const { return FSpeakingIndex; }
    bool HorzLayouts() const { return FHorzLayouts; }
    void SetHorzLayouts(bool v);
    // The height the side-by-side layout needs for a width.
    float GetHorizonHeight(float width) const;

    controls::TFxLabel* WordLabel() const { return FWord; }
    controls::TFxLabel* DescLabel() const { return FDesc; }
    controls::TFxLabel* SpeakingLabel() const { return FSpeaking; }
    editor::TDocumentView* GrammarDoc() const { return FGrammarDoc; }
    base::TDexButton* SoundWordButton() const { return FSoundWord; }
    base::TDexButton* NextWordButton() const { return FNextWord; }
    base::TDexButton* SearchWordButton() const { return FSearchWord; }
    base::TDexButton* NextGrammarButton() const { return FNextGrammar; }
    base::TDexButton* GrammarButton() const { return FGrammar; }
    base::TDexButton* SoundSpeakButton() const { return FSoundSpeak; }
    base::TDexButton* NextSpeakingButton() const { return FNextSpeaking; }
    services::TBassSoundPlayer& Speaker() const { return *FSpeaker; }

    void PickWord();
    void PickGrammar();
    void PickSpeaking();
    // "DETAILS": opens the grammar unit of the shown summary's "Code" (nothing for a code
    // without a unit number).
    void OpenGrammar();
    // Plays the shown phrase's recording; the speaking buttons are disabled only while it plays.
    void PlaySpeaking();

    // Speaks a sound number (the panel points it at TDictManager::SpeakWord).
    std::function<void(std::int64_t soundPos)> OnSpeakWord;
    ui::TNotifyEvent OnDataChanged;

protected:
    void Resize() override;

private:
    void build();
    void layoutCards();
    void showWord(std::uint32_t rec);
    void showGrammar(std::uint32_t rec);
    void showSpeaking(std::uint32_t rec);
    void setSpeakingEnabled(bool on);
    // The record count of a table (0 when it does not open); the table is inactive after.
    std::uint32_t countOf(database::TODFObj& table);

    QString FFolder;
    TRandomBounded FRandom;
    std::unique_ptr<database::TODFObj> FWords, FGrammars, FPhrases;
    std::uint32_t FVocIndex = 0, FGrammarIndex = 0, FSpeakingIndex = 0;
    std::int64_t FVocSoundPos = 0;
    bool FHorzLayouts = false;
    ui::TRectangle* FVocCard = nullptr;
    ui::TRectangle* FGrammarCard = nullptr;
    ui::TRectangle* FSpeakingCard = nullptr;
    controls::TFxLabel* FWord = nullptr;
    controls::TFxLabel* FDesc = nullptr;
    controls::TFxLabel* FSpeaking = nullptr;
    editor::TDocumentView* FGrammarDoc = nullptr;
    QByteArray FGrammarTemplate; // the card's look (the pack's template entry), when there
    base::TDexButton* FSoundWord = nullptr;
    base::TDexButton* FNextWord = nullptr;
    base::TDexButton* FSearchWord = nullptr;
    base::TDexButton* FNextGrammar = nullptr;
    base::TDexButton* FGrammar = nullptr;
    base::TDexButton* FSoundSpeak = nullptr;
    base::TDexButton* FNextSpeaking = nullptr;
    std::unique_ptr<services::TBassSoundPlayer> FSpeaker;
};

} // namespace lumora::dictionaries
