#pragma once
// TTrackBar: a horizontal track with a round thumb for a value between Min and Max (a sound
// position, say). A press on the track moves the thumb there and a drag follows the pointer,
// as long as the button is held; OnChange fires after every change of Value, whether the
// learner or the program made it, and Tracking() tells a handler which of the two it was.

#include "platform/ui/control.h"

#include <QColor>

namespace lumora::ui {

class TTrackBar : public TControl {
public:
    explicit TTrackBar(TComponent* owner = nullptr);

    float Value() const { return value_; }
    // Limited to Min..Max.
    void SetValue(float value);
    float Min() const { return min_; }
    float Max() const { return max_; }
    // A maximum below the minimum is taken as the minimum; the value is limited again.
    void SetMin(float value);
    void SetMax(float value);
    // True while the learner drags the thumb.
    bool Tracking() const { return tracking_; }

    // The filled part of the track and the thumb's outline.
    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; Repaint(); }

    // The value under local x: the thumb's centre runs between the track's ends.
    float ValueAt(float x) const;

    TNotifyEvent OnChange;

    void Paint(QPainter& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

private:
    float thumbSize() const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 100;
    bool tracking_ = false;
    QColor color_ = QColor(0x1E, 0x88, 0xE5);
};

} // namespace lumora::ui
