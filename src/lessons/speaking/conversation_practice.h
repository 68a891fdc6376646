#pragma once
// TLMConvPracticeFrm: the role practice of the advanced conversations. Over the dialogues
// page's sound set and script (neither owned) the learner picks a role, tests the microphone,
// speaks that role's lines while the set plays the others and records the learner, then hears
// the whole dialogue again with the own recordings. The role play's screen is the shared
// TRolePlayView; this page adds the bar with the back button, the title and the chosen role.
//
// The module shows the page over its page area and closes it when another page is chosen
// (ClosePractice(false): the test and the practice stop, nothing is shown in its place); the
// back button closes it with notice (OnClosed: the dialogues page shows itself again).
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QString>

namespace lumora::base {
class TDexButton;
class TDEXImage;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::ui {
class TRectangle;
}

namespace lumora::lessons {

class TDialogSounds;
class TRolePlayView;

inline constexpr int kEntryRoundBack = 36;

class TLMConvPracticeFrm : public ui::TFrame {
public:
    explicit TLMConvPracticeFrm(ui::TComponent* owner = nullptr);
    ~TLMConvPracticeFrm() override;

    // The character pictures (frame k: role number k + 1), not owned.
    void SetChars(base::TDEXImage* images);
    // The role chooser for the dialogue of that name; binds the set's role-play events here.
    void PreparePractice(const QString& dialogueName);
    // Stops the test and the practice, clears the script's highlight and hides the page;
    // with notify, raises OnClosed.
    void ClosePractice(bool notify);

    void cmdBackClick() { ClosePractice(true); }

    // The dialogues page's set and script (not owned).
    TDialogSounds* Dialog = nullptr;
    editor::TDocumentView* Document = nullptr;
    base::TDEXImage* dexChars = nullptr;
    ui::TNotifyEvent FOnClosed;

    ui::TRectangle* panTop = nullptr;
    base::TDexButton* cmdBack = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    controls::TFxLabel* lbChosen = nullptr;
    TRolePlayView* View = nullptr;

private:
    void arrange();
};

} // namespace lumora::lessons
