#pragma once
// TPanel: a container with a plain background and a one-pixel border.

#include "platform/ui/control.h"

#include <QColor>

namespace lumora::ui {

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner = nullptr) : TControl(owner) { SetSize(120, 100); }

    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; Repaint(); }
    // Transparent: no border.
    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& color) { borderColor_ = color; Repaint(); }

    void Paint(QPainter& canvas) override;

private:
    QColor color_ = QColor(0xF0, 0xF0, 0xF0);
    QColor borderColor_ = QColor(0xB4, 0xB4, 0xB4);
};

} // namespace lumora::ui
