#pragma once
// The small choosers of the equation editor that the control library does not provide: the
// zoom track bar and the font family list. The editor form talks to them only through the
// classes below (value, range, items and one change event each).
//
// Each is a small self-drawn control on the control tree. Nothing here throws. Main thread
// only.

#include "base/core/general_types.h"
#include "equation/designer/range_control.h"
#include "platform/ui/control.h"

#include <QStringList>

namespace lumora::equation {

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
