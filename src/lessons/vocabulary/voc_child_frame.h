#pragma once
// TLMVocChildFrm: the base of every page of the vocabulary module (and of the speaking
// module's server-dialogues page). It is a frame with a white title strip at the top, panTitle,
// holding the title label lbTitle ("Title" until the page sets its own) and a rule along its
// foot, lineTitle; a page that has no title hides panTitle.
//
// The module frame creates a page with itself as owner, parents it, calls Setup once and only
// then fades it in; ActiveChanged reaches a page only through its module frame. Both are empty
// here.
//
// Main thread only.

#include "platform/ui/frame.h"

namespace lumora::ui {
class TControl;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::lessons {

class TLMVocChildFrm : public ui::TFrame {
public:
    static constexpr float kTitleHeight = 48;

    explicit TLMVocChildFrm(ui::TComponent* AOwner);

    ui::TControl* panTitle = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    ui::TControl* lineTitle = nullptr;

    virtual void Setup();
    virtual void ActiveChanged(bool OnOff);
};

} // namespace lumora::lessons
