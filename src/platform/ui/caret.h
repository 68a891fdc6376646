#pragma once
// TCaret: the flashing text cursor of a self-drawn edit. The edit places and sizes it in
// its own local coordinates and calls Paint from its Paint; the caret blinks on a 500 ms
// timer and asks its control to repaint the caret's rectangle at each blink. A move shows
// it solid again, so the caret never vanishes while the user types.
//
// It is drawn only while Visible (the control has the focus), not ReadOnly and not
// temporarily hidden (a selection is shown, or it stands outside the control).
// Main thread only.

#include "platform/core/component.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace lumora::ui {

class TControl;
class TTimer;

class TCaret : public TComponent {
public:
    static constexpr int kBlinkInterval = 500;

    // `control` owns the caret and is repainted at each blink.
    explicit TCaret(TControl* control);
    ~TCaret() override;

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool TemporarilyHidden() const { return tempHidden_; }
    void SetTemporarilyHidden(bool hidden);
    QPointF Pos() const { return pos_; }
    void SetPos(QPointF pos);
    QSizeF Size() const { return size_; }
    void SetSize(QSizeF size);
    QRectF Rect() const { return QRectF(pos_, size_); }

    // Whether the caret is shown at all (blinking aside).
    bool Displayed() const { return visible_ && !readOnly_ && !tempHidden_; }
    // Whether the blink is in its "on" half.
    bool BlinkOn() const { return blinkOn_; }
    // The blink's tick (the timer calls it; tests may call it directly).
    void Blink();

    // Draws the caret when displayed and in its "on" half.
    void Paint(QPainter& painter) const;

private:
    void Changed();

    TControl* control_;
    TTimer* timer_ = nullptr; // owned as a component
    QColor color_ = QColor(0, 0, 0);
    bool visible_ = false;
    bool readOnly_ = false;
    bool tempHidden_ = false;
    bool blinkOn_ = true;
    QPointF pos_;
    QSizeF size_{1, 16};
};

} // namespace lumora::ui
