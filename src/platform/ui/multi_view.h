#pragma once
// TMultiView: a drawer that slides in over its parent from the right or the left edge.
//
// The drawer covers its whole parent (aligned to its contents) while it shows: a dimming
// layer over the parent, and on it the pane (Pane(), a white rectangle of PaneWidth and the
// parent's full height) that holds the drawer's controls. Show slides the pane in and
// darkens the layer, Hide slides it out; a press on the layer outside the pane hides the
// drawer. Hidden, the drawer is not visible and takes no input.
//
// The slide is a float animation (SlideAnimation()) of the drawer's phase from 0 (out) to
// 1 (in); tests move it with Advance. OnShown fires when a slide in has ended, OnHidden
// when a slide out has ended.

#include "platform/ui/control.h"

#include <QColor>

namespace lumora::ui {

class TFloatAnimation;
class TRectangle;

enum class TDrawerPlacement { Left, Right };

class TMultiView : public TControl {
public:
    static constexpr float kDefaultPaneWidth = 260;

    explicit TMultiView(TComponent* owner = nullptr);

    TRectangle* Pane() const { return pane_; }
    float PaneWidth() const { return paneWidth_; }
    void SetPaneWidth(float width);
    TDrawerPlacement Placement() const { return placement_; }
    void SetPlacement(TDrawerPlacement placement);
    // The layer's colour when fully in (its alpha falls with the phase).
    QColor DimColor() const { return dimColor_; }
    void SetDimColor(const QColor& color) { dimColor_ = color; Repaint(); }

    // Shown or sliding in.
    bool IsShowed() const { return showing_; }
    void Show();
    void Hide();
    // 0 out .. 1 in; setting it places the pane at once.
    float Phase() const { return phase_; }
    void SetPhase(float phase);
    TFloatAnimation* SlideAnimation() const { return slide_; }

    TNotifyEvent OnShown;
    TNotifyEvent OnHidden;

    void Paint(QPainter& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void Resize() override;

private:
    void placePane();
    void slideTo(float phase);

    TRectangle* pane_ = nullptr;
    TFloatAnimation* slide_ = nullptr;
    float paneWidth_ = kDefaultPaneWidth;
    TDrawerPlacement placement_ = TDrawerPlacement::Right;
    QColor dimColor_ = QColor(0, 0, 0, 100);
    float phase_ = 0;
    bool showing_ = false;
    bool turning_ = false;
};

} // namespace lumora::ui
