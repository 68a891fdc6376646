#pragma once
// TSlidingList: the contents list of a study page that stands pinned beside the page's
// content when the frame is wide enough, and otherwise slides in over it from the left,
// above a black shadow that dims the content.
//
// The page makes its list panel (`panList`) as a child of its frame and hands both over;
// the slider puts the `Shadow` (a black rectangle covering the frame) in the frame and moves
// the two:
//   - Arrange(pinned), on every resize of the frame: the list takes the frame's height.
//     Pinned, the list stands at x 0 and the main panel fills the frame right of it, the
//     page's list button is hidden. Floating, the list and the shadow are hidden, the main
//     panel fills the whole frame and the list button shows.
//   - SlideIn: the list is placed at x = -(its width), shown and brought to the front and
//     moves to 0 (0.2 s, quartic easing out); the shadow comes in under it at opacity 0
//     and fades to 0.6 in 0.2 s.
//   - SlideAway: the list moves back to -(its width) and is then hidden; the shadow fades
//     to 0 and is then hidden. A press on the shadow slides the list away.
//   - Toggle (the list button): in when the list is hidden or off the frame (x below 0),
//     else away.
// While pinned, sliding does nothing. A slide that starts while the other runs starts from
// where the list and the shadow stand, so nothing jumps.
//
// The slider belongs to the frame (its owner); it owns the shadow and the two animations,
// and holds the page's controls by weak reference, so the page may free them in any order.
//
// Main thread only.

#include "platform/core/component.h"

namespace lumora::ui {
class TControl;
class TFloatAnimation;
class TRectangle;
}

namespace lumora::lessons {

class TSlidingList : public ui::TComponent {
public:
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kShadowOpacity = 0.6f;

    TSlidingList(ui::TControl* frame, ui::TControl* list);
    ~TSlidingList() override;

    // The controls that follow the state, when the page has them: the content beside or
    // under the list, and the button that slides the list (`cmdShowList`).
    void SetMainPanel(ui::TControl* panel);
    void SetShowButton(ui::TControl* button);

    void Arrange(bool pinned);
    // The list stands beside the content (`FShowListVisible`).
    bool Pinned() const { return FPinned; }
    // Floating and at least partly over the frame.
    bool OnScreen() const;
    void SlideIn();
    void SlideAway();
    void Toggle();

    ui::TControl* panList() const;
    ui::TRectangle* Shadow() const { return FShadow; }
    ui::TFloatAnimation* aniList() const { return FaniList; }
    ui::TFloatAnimation* aniShadow() const { return FaniShadow; }

private:
    void slide(float listTo, float shadowTo, bool away);
    void stopSlides();

    ui::TWeakRef<ui::TControl> FFrame;
    ui::TWeakRef<ui::TControl> FList;
    ui::TWeakRef<ui::TControl> FMain;
    ui::TWeakRef<ui::TControl> FButton;
    ui::TRectangle* FShadow;
    ui::TFloatAnimation* FaniList;
    ui::TFloatAnimation* FaniShadow;
    bool FPinned = false;
    bool FAway = false;
    bool FMuted = false;
};

} // namespace lumora::lessons
