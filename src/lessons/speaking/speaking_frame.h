#pragma once
// TLMSpeakingFrm: the basic conversations, task 16 of the main window ("Basic
// Conversations"). A narrow side bar on the left (AdvPanel1) holds the three page buttons and,
// below them, the list button of the phrases page; the rest of the frame shows one page at a
// time:
//   0 cmdInstructions   the instructions and the five rules for fluency (TLMSpeakInsFrm)
//   1 cmdPhrases        the phrase lessons (TLMSpeakPhraseFrm)
//   3 cmdServerDialogs  the dialogues of the content server
// Number 2 is the dialogue units page's, which this module does not open: ShowPage(2) makes
// nothing.
//
// A press frees the page shown, disables its own button and enables the others, hides the
// list button and asks the page host (lessons/common/module_frame.h) for the new page, made
// 100 ms later behind "Loading . . .", set up once and faded in. The phrases page gets the
// list button, which it shows while its lesson list floats. The module opens on the
// instructions.
//
// Main thread only.

#include "services/module_frame.h"

#include <array>
#include <functional>

namespace lumora::ui {
class TFloatAnimation;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
}

namespace lumora::lessons {

class TLMPageHost;
class TLMVocChildFrm;

// The interface pack entries of the side bar's page buttons (the list button's is
// kEntrySpeakShowList, phrases_page.h).
inline constexpr int kEntrySpeakInstructions = 128;
inline constexpr int kEntrySpeakPhrases = 129;
inline constexpr int kEntrySpeakServerDialogs = 130;

class TLMSpeakingFrm : public services::TLMChildFrm {
public:
    static constexpr int kInstructionsPage = 0;
    static constexpr int kPhrasesPage = 1;
    static constexpr int kDialogUnitsPage = 2;
    static constexpr int kServerDialogsPage = 3;
    static constexpr float kSideBarWidth = 68;

    explicit TLMSpeakingFrm(ui::TComponent* AOwner);

    // Makes the page of a number with the frame as owner; null for a number without a page.
    // Tests may replace it; the default is DefaultPage.
    static std::function<TLMVocChildFrm*(int page, ui::TComponent* owner)>& PageFactory();
    static TLMVocChildFrm* DefaultPage(int page, ui::TComponent* owner);

    TLMVocChildFrm* CurrentChild() const;
    TLMPageHost* Pages() const { return FPages; }

    void ActiveChanged(bool OnOff) override;

    // The page switch behind every button (button null for a page without one).
    void ShowPage(base::TDexButton* button, int page);
    // The timer's tick and the fade-in's end (the timer and the animation call them; tests
    // may too).
    void WaitingTimer(ui::TObject* sender);
    void aniAppearFinish(ui::TObject* sender);

    void cmdInstructionsClick(ui::TObject* sender);
    void cmdPhrasesClick(ui::TObject* sender);
    void cmdDialogUnitsClick(ui::TObject* sender);
    void cmdServerDialogsClick(ui::TObject* sender);

    // From the page host.
    ui::TLayout* mainContent = nullptr;
    ui::TFloatAnimation* aniAppear = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    ui::TTimer* Waiting = nullptr;

    base::TAdvPanel* AdvPanel1 = nullptr;
    base::TDexButton* cmdInstructions = nullptr;
    base::TDexButton* cmdPhrases = nullptr;
    base::TDexButton* cmdServerDialogs = nullptr;
    base::TDexButton* cmdShowList = nullptr;

private:
    void loadImages();

    TLMPageHost* FPages = nullptr;
    std::array<base::TDexButton*, 3> FButtons{};
};

} // namespace lumora::lessons
