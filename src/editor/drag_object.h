#pragma once
// TMouseDragObject: the rubber-band frame with which the editing control moves an embedded
// object, resizes it by eight grab handles, or draws the box of a new drawing. It is a plain
// object, not a control: it keeps a rectangle in the control's layout coordinates, takes the
// control's mouse events, paints itself onto the control's canvas and asks the control
// (ParentControl) to repaint after each change. On release the control reads Changed,
// GetRect, PositionX/Y, Width and Height and applies them to the object.
//
// Modes: 0 move, 1 resize, 2 draw a new box. While a box is drawn up or left its width or
// height is negative; GetRect is always normalised.
//
// Region: the limits. A Right or Bottom below 0 means no limit on that side. A move keeps
// the frame inside (Left and Top first, then Right and Bottom); a resize or a draw keeps the
// pointer in 0 .. Right, 0 .. Bottom.
//
// Grab handles (squares of side HandleSize(), 10 on desktop systems, 20 on touch systems),
// by number: 0 top left, 1 top right, 2 bottom right, 3 bottom left, 4 middle left,
// 5 middle top, 6 middle right, 7 middle bottom. They are placed when the mode becomes
// resize, by UpdatePosAndSize and moved by Offset; a resize in progress does not move them.
// A point lies in a square or the frame when left <= x < right and top <= y < bottom.
//
// Main thread only. Nothing throws.

#include "base/core/geometry.h"

#include <QRectF>

#include <array>
#include <cstdint>
#include <functional>

class QPainter;

namespace lumora::ui {
class TControl;
class TObject;
}

namespace lumora::editor {

enum class TDragOrientation { doAnywhere, doVertical, doHorizontal };

class TMouseDragObject;
// Paints the frame instead of the dashed outline; rect is normalised.
using TMouseDragObjPaintEvent = std::function<void(TMouseDragObject* sender, QPainter& canvas, const QRectF& rect)>;

class TMouseDragObject {
public:
    static constexpr std::uint8_t kModeMove = 0;
    static constexpr std::uint8_t kModeResize = 1;
    static constexpr std::uint8_t kModeDraw = 2;
    // What a resize press grabbed, besides the handles 0 .. 7.
    static constexpr std::uint8_t kTaskInside = 8;
    static constexpr std::uint8_t kTaskNone = 255;
    // MouseMove's answer in draw mode.
    static constexpr int kDrawAnswer = 9;
    static constexpr int kMinSize = 50;
    // A move of this many pixels or less on both axes is no change.
    static constexpr int kMoveTolerance = 10;

    TMouseDragObject() = default;

    static float HandleSize();

    std::uint8_t Mode() const { return FObjStyle; }
    // Mode 1 places the handles; mode 2 sets the size to 0 x 0.
    void SetMode(std::uint8_t mode);

    int PositionX() const { return Fx; }
    int PositionY() const { return Fy; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetPosition(int x, int y);
    // Corner and start point (x, y), no offsets, the size, the handles placed.
    void UpdatePosAndSize(int x, int y, int width, int height);
    // Moves the corner, and in resize mode the handles.
    void Offset(int dx, int dy);
    base::TRect GetRect() const;

    const base::TRect& Region() const { return FRegion; }
    void SetRegion(const base::TRect& region) { FRegion = region; }
    TDragOrientation Orientation = TDragOrientation::doAnywhere;

    bool TouchedDown() const { return FTouchedDown; }
    std::uint8_t CurrentTask() const { return FCurrentTask; }
    const QRectF& ControlRect(int handle) const { return FControlRects[std::size_t(handle)]; }
    // The handle under (x, y), 8 inside the frame, -1 elsewhere.
    int HandleAt(int x, int y) const;

    void MouseDown(int x, int y);
    // -1 in move mode; in resize mode the grabbed handle during a press (kTaskNone as -1)
    // and the handle under the pointer without one; 9 in draw mode; -1 for other modes.
    int MouseMove(int x, int y);
    void MouseUp(int x, int y);
    // Move: the corner stands more than 10 px from where the move began on either axis.
    // Resize: the pointer moved during the press. Draw: false.
    bool Changed() const;

    void Paint(QPainter& canvas);

    TMouseDragObjPaintEvent OnPaint;
    ui::TControl* ParentControl = nullptr; // repainted after each change; not owned
    ui::TObject* ParentObject = nullptr;   // the object being dragged; not owned

private:
    void placeHandles();
    void repaint();
    // The pointer kept in 0 .. Region.Right (Bottom) where that limit is set.
    int limitX(int x) const;
    int limitY(int y) const;

    int FOX = 0, FOY = 0;
    int Fx = 0, Fy = 0;
    int FDx = 0, FDy = 0;
    int FWidth = 0, FHeight = 0;
    base::TRect FRegion{0, 0, 640, 480};
    std::uint8_t FObjStyle = kModeMove;
    bool FTouchedDown = false;
    std::array<QRectF, 8> FControlRects{};
    std::uint8_t FCurrentTask = kTaskNone;
    int FMouseX = 0, FMouseY = 0;
    bool FResizingChanged = false;
};

} // namespace lumora::editor
