#pragma once
// The small choosers of the equation editor's tool bar, behind one adapter: the font size
// spin box, the two colour boxes, the zoom track bar and the font family list. The editor
// form talks to them only through the classes below (value, range, colour, items and one
// change event each), so the program's own spin box, colour combo box, track bar and
// general list can take their places without the form changing.
//
// Each is a small self-drawn control on the control tree. Nothing here throws. Main thread
// only.

#include "base/core/general_types.h"
#include "equation/designer/range_control.h"
#include "platform/ui/control.h"

#include <QStringList>

namespace lumora::equation {

// Font size: a number between a minimum and a maximum with a minus and a plus half.
class TEQSizeSpin : public TEQRangeControl {
public:
    explicit TEQSizeSpin(ui::TComponent* owner = nullptr);
    void Paint(QPainter& canvas) override;

protected:
    // A press steps the value; there is nothing to drag.
    void PressAt(float x, float y) override;
    float ValueAtX(float) const override { return value_; }
};

// A colour box: the chosen colour (an alpha colour); pressed, it drops a strip of colours
// to choose from. The strip lives on the drop parent given (the form's top layer), under
// the box, so nothing beside the box covers it.
class TEQColorBox : public ui::TControl {
public:
    explicit TEQColorBox(ui::TComponent* owner = nullptr);
    ~TEQColorBox() override;
    base::TAlphaColor Color() const { return color_; }
    // Raises OnChange when the colour changed.
    void SetColor(base::TAlphaColor color);
    void SetDropParent(ui::TControl* parent) { dropParent_ = parent; }
    bool DroppedDown() const;
    void SetDroppedDown(bool on);
    // The colours the strip offers, in order.
    static const std::vector<base::TAlphaColor>& Choices();
    // The strip (null until first dropped) and its cell i in the strip's coordinates.
    ui::TControl* Strip() const { return strip_.Get(); }
    static QRectF ChoiceRect(int i);
    ui::TNotifyEvent OnChange;
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;

private:
    friend class TEQColorStrip;
    base::TAlphaColor color_ = 0xFF000000u;
    ui::TControl* dropParent_ = nullptr;
    ui::TWeakRef<ui::TControl> strip_;
};

// A horizontal track bar without steps: any value from Min to Max.
class TEQTrackBar : public TEQRangeControl {
public:
    explicit TEQTrackBar(ui::TComponent* owner = nullptr);
    // The x of a value on the track (local coordinates).
    float XOfValue(float value) const;
    void Paint(QPainter& canvas) override;

protected:
    float ValueAtX(float x) const override;
};

// The font family list: one name a row, a click selects the row and raises OnMouseClicked.
class TEQFontList : public ui::TControl {
public:
    static constexpr float kRowHeight = 24;
    explicit TEQFontList(ui::TComponent* owner = nullptr);
    void SetItems(const QStringList& items);
    const QStringList& Items() const { return items_; }
    int ItemIndex() const { return index_; }
    // -1 (or any index outside the items) leaves no row selected.
    void SetItemIndex(int index);
    ui::TNotifyEvent OnMouseClicked;
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;

private:
    QStringList items_;
    int index_ = -1;
    float top_ = 0; // scroll offset
};

} // namespace lumora::equation
