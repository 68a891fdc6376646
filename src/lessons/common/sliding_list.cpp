/*
 * Moves a page's list panel and a dimming shadow between a pinned layout and a floating one.
 * Arrange places everything at once, without animation; SlideIn and SlideAway go through slide(),
 * which stops both running animations, records the direction in FAway and starts them towards new
 * targets. The finish handlers use FAway to hide what has left, and FMuted silences them while a
 * slide is being cut short. The page's controls are weak references, so they are tested before
 * use.
 */
#include "lessons/common/sliding_list.h"

#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/rectangle.h"

namespace lumora::lessons {

using ui::TControl;
using ui::TFloatAnimation;

TSlidingList::TSlidingList(TControl* frame, TControl* list)
    : TComponent(frame), FFrame(frame), FList(list)
{
    FShadow = new ui::TRectangle(this);
    FShadow->SetParent(frame);
    FShadow->SetFill(Qt::black);
    FShadow->SetStroke(Qt::transparent);
    FShadow->SetOpacity(0);
    FShadow->SetVisible(false);
    // A press outside the list lands on the shadow, which covers the whole frame, and so closes
    // the list.
    FShadow->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) { SlideAway(); };

    FaniList = new TFloatAnimation(this);
    FaniList->SetDuration(kSlideSeconds);
    FaniList->SetInterpolation(ui::TInterpolationType::Quartic);
    FaniList->SetAnimationType(ui::TAnimationType::Out);
    // Each run begins at what Getter returns, so a reversed slide goes on from where the list
    // stands instead of jumping.
    FaniList->SetStartFromCurrent(true);
    FaniList->Getter = [this] { return FList ? float(FList->Position().x()) : 0.f; };
    FaniList->Setter = [this](float x) {
        if (FList)
            FList->SetPosition(x, 0);
    };
    FaniList->OnFinish = [this](ui::TObject*) {
        // Off the frame it would still paint beside it in a parent that does not clip.
        if (!FMuted && FAway && FList && FList->Position().x() < 0)
            FList->SetVisible(false);
    };

    FaniShadow = new TFloatAnimation(this);
    FaniShadow->SetDuration(kSlideSeconds);
    FaniShadow->SetStartFromCurrent(true);
    FaniShadow->Getter = [this] { return FShadow->Opacity(); };
    FaniShadow->Setter = [this](float opacity) { FShadow->SetOpacity(opacity); };
    FaniShadow->OnFinish = [this](ui::TObject*) {
        // FAway is tested because a slide in finishes here too, and the shadow must then stay.
        if (!FMuted && FAway)
            FShadow->SetVisible(false);
    };
}

TSlidingList::~TSlidingList()
{
    // Not through the handlers above while the slider goes.
    FaniList->OnFinish = nullptr;
    FaniShadow->OnFinish = nullptr;
}

void TSlidingList::SetMainPanel(TControl* panel)
{
    FMain = panel;
}

void TSlidingList::SetShowButton(TControl* button)
{
    FButton = button;
}

TControl* TSlidingList::panList() const
{
    return FList.Get();
}

void TSlidingList::Arrange(bool pinned)
{
    TControl* frame = FFrame.Get();
    TControl* list = FList.Get();
    if (!frame || !list)
        return;
    FPinned = pinned;
    // Must come before the placing below: an animation still running would go on moving the list
    // and fading the shadow afterwards.
    stopSlides();
    const float w = frame->Width();
    const float h = frame->Height();
    const float l = list->Width();
    FShadow->SetVisible(false);
    FShadow->SetOpacity(0);
    FShadow->SetBounds(0, 0, w, h);
    if (pinned) {
        list->SetBounds(0, 0, l, h);
        list->SetVisible(true);
    } else {
        list->SetBounds(-l, 0, l, h);
        list->SetVisible(false);
    }
    if (FMain)
        FMain->SetBounds(pinned ? l : 0, 0, pinned ? w - l : w, h);
    if (FButton)
        FButton->SetVisible(!pinned);
}

bool TSlidingList::OnScreen() const
{
    const TControl* list = FList.Get();
    // The right edge decides: a list 300 wide at x -120 still covers 180 of the frame, while at
    // -300 it covers nothing.
    return !FPinned && list && list->Visible() && list->Position().x() + list->Width() > 0;
}

void TSlidingList::SlideIn()
{
    TControl* frame = FFrame.Get();
    TControl* list = FList.Get();
    if (FPinned || !frame || !list)
        return;
    // A list still visible is partway through a slide or already in place, so it keeps its
    // position; only a hidden one is set at the left edge first.
    if (!list->Visible()) {
        list->SetPosition(-list->Width(), 0);
        list->SetVisible(true);
    }
    FShadow->SetBounds(0, 0, frame->Width(), frame->Height());
    if (!FShadow->Visible()) {
        FShadow->SetOpacity(0);
        FShadow->SetVisible(true);
    }
    // The order sets the stacking: the list is raised last and ends above the shadow, which lies
    // above the page's content.
    FShadow->BringToFront();
    list->BringToFront();
    slide(0, kShadowOpacity, false);
}

void TSlidingList::SlideAway()
{
    TControl* list = FList.Get();
    if (FPinned || !list || !list->Visible())
        return;
    slide(-list->Width(), 0, true);
}

void TSlidingList::Toggle()
{
    const TControl* list = FList.Get();
    if (!list)
        return;
    // Any x below 0 counts as not yet in, so a toggle during a slide in carries on inwards, while
    // one during a slide away brings the list back.
    if (!list->Visible() || list->Position().x() < 0)
        SlideIn();
    else
        SlideAway();
}

void TSlidingList::stopSlides()
{
    // A running slide ends where it stands; its finish must not hide what the next one shows.
    FMuted = true;
    FaniList->StopAtCurrent();
    FaniShadow->StopAtCurrent();
    FMuted = false;
}

void TSlidingList::slide(float listTo, float shadowTo, bool away)
{
    stopSlides();
    // Set after the old slides are stopped and before the new ones start, so the finish handlers
    // of the new pair see their own direction.
    FAway = away;
    FaniList->SetStopValue(listTo);
    FaniShadow->SetStopValue(shadowTo);
    FaniList->Start();
    FaniShadow->Start();
}

} // namespace lumora::lessons
