#pragma once
// TWritingInstFrm: the first page of the writing assistant, a picture of how the module is
// used (interface pack entry 221, drawn at two pixels a unit) on a tiled background (220).
//
// The picture (panContent, half the picture's pixels each way) lies in ScrollBox1, centred
// along each axis where the box is larger than it and 20 from the box's edge otherwise; a
// picture larger than the box moves with the wheel and with a drag, no farther than to 20
// past its edge. Without the pack the page shows its background colour only.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QImage>
#include <QPointF>

#include <memory>

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TDibObject;
}

namespace lumora::lessons {

inline constexpr int kEntryWritingInstTile = 220;
inline constexpr int kEntryWritingInstPicture = 221;

class TWritingInstFrm : public ui::TFrame {
public:
    static constexpr float kEdge = 20;

    explicit TWritingInstFrm(ui::TComponent* owner);
    ~TWritingInstFrm() override;

    // Places panContent in the box (the box's resize comes here).
    void ScrollBox1Resize();
    // Moves the picture by (dx, dy) as far as it reaches past the box.
    void ScrollBy(float dx, float dy);
    QPointF ScrollPos() const { return FScroll; }

    ui::TControl* panBackground = nullptr;
    ui::TLayout* ScrollBox1 = nullptr;
    ui::TControl* panContent = nullptr;
    const base::TDibObject* Content() const { return FContent.get(); }

private:
    std::unique_ptr<base::TDibObject> FContent;
    QImage FTile;
    QPointF FScroll;
    QPointF FDragFrom;
    bool FDragging = false;
};

} // namespace lumora::lessons
