#pragma once
// TEQTrackBar: the plain horizontal track bar of the equation editor's zoom. The control
// library's only track bar is the colour selector's opacity bar (a black-to-white
// gradient), so the zoom has its own: a line and a round thumb, no steps, any value from
// Min to Max, set by pressing or dragging along it. Main thread only.

#include "equation/designer/range_control.h"

namespace lumora::equation {

class TEQTrackBar : public TEQRangeControl {
public:
    explicit TEQTrackBar(ui::TComponent* owner = nullptr);
    // The x of a value on the track (local coordinates).
    float XOfValue(float value) const;
    void Paint(QPainter& canvas) override;

protected:
    float ValueAtX(float x) const override;
};

} // namespace lumora::equation
