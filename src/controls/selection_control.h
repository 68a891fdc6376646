#pragma once
// TSelectionControl: a rectangle the user moves with the pointer and resizes by eight grab
// handles (four with Proportional). It shows a frame of an image list, a bitmap or a dashed
// frame as its content, keeps its aspect ratio on request, stays inside its parent or a
// custom rectangle, can be restricted to horizontal or vertical movement and drawn skewed.
// The page editors, two exercise kinds, the stickers of the vocabulary screens and the
// edits' selection ends use it.
//
// TAngleSelControl: a circle with one handle that is dragged round the centre to set an
// angle (degrees, 0 straight up, clockwise; -90 exclusive to 270 inclusive).
//
// Coordinates are the control's local ones; the skew (SkewDistance degrees, kept inside
// +-89 so that its tangent stays finite) maps pointer positions backward before hit tests.
// Main thread only.

#include "base/imagelist/dex_image.h"
#include "platform/ui/control.h"

#include <QImage>

namespace lumora::controls {

class TSelectionControl : public ui::TControl {
public:
    enum class TGrabHandle { None, LeftTop, RightTop, LeftBottom, RightBottom, MiddleLeft, MiddleTop, MiddleRight, MiddleBottom };
    enum class TSkewOrientation { skewHorizontal, skewVertical };
    enum class TSelectionConstrain { Anywhere, Vertical, Horizontal };
    using TSelectionStartMovingEvent = std::function<void(ui::TObject* sender, float x, float y, bool& continueMove)>;

    explicit TSelectionControl(ui::TComponent* owner = nullptr);
    ~TSelectionControl() override;

    // ---- content ----
    base::TDEXImage* Picture() const { return FPicture.Get(); }
    // Also sizes the control to the list's frame.
    void SetPicture(base::TDEXImage* picture);
    int FrameIndex() const { return FPictureIndex; }
    void SetFrameIndex(int index);
    const QImage& Bitmap() const { return FBitmap; }
    // Also sizes the control to the bitmap's pixels divided by its scale.
    void SetBitmap(const QImage& bitmap, float bitmapScale = 1);

    // ---- behaviour ----
    bool ParentBounds = true;
    bool UseCustomBounds = false;
    QRectF CustomBounds;
    bool Proportional = false;
    bool DisableMoving = false;
    TSelectionConstrain Constraint = TSelectionConstrain::Anywhere;
    base::TAlphaColor SelColor = 0xFFFF0000u;
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool on);
    int MinSize() const { return FMinSize; }
    void SetMinSize(int size) { FMinSize = std::max(1, size); }
    float GripSize() const { return FGripSize; }
    // Kept in 1..20.
    void SetGripSize(float size);
    bool CanResize() const { return FCanResize; }
    void SetCanResize(bool on);
    base::TAlphaColor LineColor() const { return FLineColor; }
    void SetLineColor(base::TAlphaColor c);
    base::TAlphaColor Color() const { return FColor; }
    void SetColor(base::TAlphaColor c);
    bool Skew() const { return FSkew; }
    void SetSkew(bool on);
    TSkewOrientation SkewOrientation() const { return FSkewOrient; }
    void SetSkewOrientation(TSkewOrientation o);
    float SkewDistance() const { return FSkewDistance; }
    void SetSkewDistance(float degrees);

    ui::TNotifyEvent OnChange;
    ui::TNotifyEvent OnTrack;
    TSelectionStartMovingEvent OnStartMoving;

    // The handle at a local (unskewed) point; None without CanResize.
    TGrabHandle GetHandleForPoint(QPointF p) const;
    TGrabHandle HotHandle() const { return FHotHandle; }
    // The skew's forward (drawing) and backward (pointer) mapping of a local point.
    QPointF SkewForward(QPointF p) const;
    QPointF SkewBackward(QPointF p) const;
    // The rectangle the control is kept in while moving.
    QRectF MovementBounds() const;

    bool PointInObject(float x, float y) const override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void DoMouseLeave() override;
    void Paint(QPainter& canvas) override;

private:
    QTransform SkewMatrix(double degrees) const;
    void ResizeBy(QPointF p);
    void MoveBy(QPointF p);

    QImage FBitmap;
    ui::TWeakRef<base::TDEXImage> FPicture;
    int FPictureIndex = 0;
    bool FHideSelection = false;
    int FMinSize = 15;
    float FGripSize = 3;
    float FRatio = 1;
    TGrabHandle FActiveHandle = TGrabHandle::None;
    TGrabHandle FHotHandle = TGrabHandle::None;
    QPointF FDownPos;
    bool FCanResize = true;
    base::TAlphaColor FLineColor = 0xFF1072C5u;
    bool FDisableChangeEvent = false;
    base::TAlphaColor FColor = 0xFFFFFFFFu;
    bool FSkew = false;
    TSkewOrientation FSkewOrient = TSkewOrientation::skewHorizontal;
    float FSkewDistance = 0;
    bool FDragging = false; // a left press that may move or resize
};

class TAngleSelControl : public ui::TControl {
public:
    explicit TAngleSelControl(ui::TComponent* owner = nullptr);

    float Angle() const { return FAngle; }
    void SetAngle(float degrees);
    float GripSize() const { return FGripSize; }
    void SetGripSize(float size);
    base::TAlphaColor Color = 0xFFFFFFFFu;
    base::TAlphaColor LineColor = 0xFF1072C5u;
    base::TAlphaColor SelColor = 0xFFFF0000u;
    ui::TNotifyEvent OnChange;

    // The handle's centre (local).
    QPointF HandleCentre() const;
    bool InHandle() const { return FInHandle; }

    bool PointInObject(float x, float y) const override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void DoMouseLeave() override;
    void Paint(QPainter& canvas) override;

private:
    bool HandleContains(QPointF p) const;
    float FAngle = 0;
    float FGripSize = 3;
    bool FInHandle = false;
    bool FDragging = false;
};

} // namespace lumora::controls
