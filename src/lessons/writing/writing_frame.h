#pragma once
// TLMWritingFrm: the writing assistant, task 5 of the main window ("Writing Assistant"). A top
// bar (AdvPanel1) holds the four page buttons; the rest of the frame shows one page at a time:
//   0 cmdInstructions  how to use the module, a picture (TWritingInstFrm)
//   1 cmdWriting       the writing lessons (TWritingContentFrm)
//   2 cmdErrors        the common errors (TWritingErrorFrm)
//   3 cmdEssays        the sample essays (TWritingEssaysFrm)
//
// A press disables its own button, enables the others and asks the page host
// (lessons/common/module_frame.h) for the page: the one shown is freed at once, the new one is
// made 100 ms later behind "Loading . . ." and fades in. The number of the page shown last is
// kept for the rest of the run, so the module opens on it again; at the first opening of a
// run it is the instructions.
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

// The interface pack entries of the page buttons.
inline constexpr int kEntryWritingInstructions = 205;
inline constexpr int kEntryWritingLessons = 206;
inline constexpr int kEntryWritingErrors = 207;
inline constexpr int kEntryWritingEssays = 208;

class TLMWritingFrm : public services::TLMChildFrm {
public:
    static constexpr int kInstructionsPage = 0;
    static constexpr int kLessonsPage = 1;
    static constexpr int kErrorsPage = 2;
    static constexpr int kEssaysPage = 3;
    static constexpr float kTopBarHeight = 60;

    explicit TLMWritingFrm(ui::TComponent* AOwner);
    // Keeps the page shown as the one to open next in this run.
    ~TLMWritingFrm() override;

    // Makes the page of a number with the frame as owner; null for a number without a page.
    // Tests may replace it; the default is DefaultPage.
    static std::function<ui::TControl*(int page, ui::TComponent* owner)>& PageFactory();
    static ui::TControl* DefaultPage(int page, ui::TComponent* owner);
    // The page the next frame opens on (`FCurrentTask` of the last frame); 0 at the start of a
    // run. Tests set it back to start a new run.
    static int& RememberedPage();

    ui::TControl* CurrentChild() const;
    // The page shown (`FCurrentTask`), -1 before the first one appeared.
    int CurrentTask() const;
    TLMPageHost* Pages() const { return FPages; }

    // Shows page 0..3; any other number does nothing.
    void ShowPage(int page);
    // The timer's tick and the fade-in's end (the timer and the animation call them; tests
    // may too).
    void WaitingTimer(ui::TObject* sender);
    void aniAppearFinish(ui::TObject* sender);

    void cmdInstructionsClick(ui::TObject* sender);
    void cmdWritingClick(ui::TObject* sender);
    void cmdErrorsClick(ui::TObject* sender);
    void cmdEssaysClick(ui::TObject* sender);

    // From the page host.
    ui::TLayout* mainContent = nullptr;
    ui::TFloatAnimation* aniAppear = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    ui::TTimer* Waiting = nullptr;

    base::TAdvPanel* AdvPanel1 = nullptr;
    base::TDexButton* cmdInstructions = nullptr;
    base::TDexButton* cmdWriting = nullptr;
    base::TDexButton* cmdErrors = nullptr;
    base::TDexButton* cmdEssays = nullptr;
    const std::array<base::TDexButton*, 4>& Buttons() const { return FButtons; }

private:
    void loadImages();
    void arrangeButtons();

    TLMPageHost* FPages = nullptr;
    std::array<base::TDexButton*, 4> FButtons{};
};

} // namespace lumora::lessons
