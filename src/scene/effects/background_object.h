#pragma once
// TDGObjBackground, object kind 0 of a scene: a rectangle of the object's size filled with a
// colour and framed by a border of nested one-pixel frames, turned about a chosen centre and
// optionally sheared. In bitmap mode ("AsBitmap") it keeps an off-screen drawing canvas that
// starts as the painted shape and on which scripts draw lines, bars and ellipses and stamp
// other objects; there it is also scaled and mirrored. A resize, a colour or border change,
// the start of play or leaving bitmap mode repaints the canvas and loses what was drawn.
//
// The stored record is the base's (scene_object.h); the kind adds these property-text lines
// after the base's, each ended by CR, stored as read (the script setters clamp):
//   "Color:", "BorderColor:"  colour text          "BorderSize:"  decimal
//   "Fill:", "AsBitmap:"      "1" or "0"           "Angle:"       float, 2 decimals
//   "ScaleX:", "ScaleY:"      float                "Proportional:" "1" or "0"
//   "CenterX:", "CenterY:"    float                "Skew:"        "1" or "0"
//   "Orient:"                 decimal              "SkewDis:"     float
// A border is drawn with at most 20 frames and never more than the rectangle holds. A
// scale below 1e-6 in size, a width or height of 0 or less, or a skew of 90 degrees or more
// draws and hits nothing (the stored values stay).
//
// The pen: MoveTo stores the given point as it is; LineTo maps its end point into the
// background's own coordinates and keeps the mapped point; BarTo and EllipseTo take both
// corners as given. Stamping (DrawObject) refuses the background itself, a group holding it,
// and a stamp asked while one runs; a macro run by the stamped object that frees or resizes
// the canvas has that applied once the stamp has ended. Main thread only. Nothing throws.

#include "base/core/general_types.h"
#include "base/draw/canvas_painter.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <QPointF>

#include <cstdint>
#include <memory>
#include <optional>

namespace lumora::base {
class TDibCanvas;
}

namespace lumora::scene {

inline constexpr int kBackgroundKindCode = 0;

class TDGObjBackground : public TDGObjBase, public TPenTargetKind {
public:
    TDGObjBackground();
    ~TDGObjBackground() override;

    void CopyFrom(const TDGObjBase& source) override;
    void SizeChanged() override;
    void UpdateLocalRect() override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    // The press as the base takes it, with OnMouseDown's $MouseX and $MouseY in the
    // background's own, untransformed coordinates.
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    QPointF GetCenterPos() const override { return FCenterPos; }
    QPointF GetScale() const override { return QPointF(FScaleX, FScaleY); }
    float GetAngle() const override { return FAngle; }
    TPenTargetKind* AsPenTarget() override { return this; }

    // ---- the pen ----
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;
    void BarTo(float x, float y) override;
    void EllipseTo(float x, float y) override;
    void SetGraphAttr(base::TColor color, int width) override;
    void Clear() override;
    void DrawObject(TDGObjBase& object, bool transformed) override;

    // A scene point in the background's own, untransformed coordinates; none where the
    // transform is degenerate.
    std::optional<QPointF> AbsolutePoint(float x, float y) const;

    void SetColor(base::TColor value);
    void SetBorderColor(base::TColor value);
    void SetBorderSize(int value);
    void SetUseBitmap(bool on);
    void SetAngle(float value);
    void SetScaleX(float value);
    void SetScaleY(float value);
    void SetSkew(bool on);
    void SetSkewOrient(int value);
    void SetSkewDistance(float value);

    base::TDibCanvas* DrawingCanvas() const { return FDibCanvas.get(); }
    QPointF GraphPos() const { return FGraphPos; }

    base::TFillBrush FFill;
    base::TStrokeBrush FStroke;
    bool FUseBitmap = false;
    base::TColor FColor = 0;
    std::int16_t FBorderSize = 0;
    base::TColor FBorderColor = 0xFFFFFF;
    float FAngle = 0;
    float FScaleX = 1, FScaleY = 1;
    bool FProportional = false;
    QPointF FCenterPos{0.5, 0.5};
    bool FSkew = false;
    std::uint8_t FSkewOrient = 0;
    float FSkewDistance = 0;
    bool Fill = true;

private:
    void PrepareDrawingCanvas();
    void RepaintDrawingCanvas();
    void PaintShape(base::TCanvas& canvas, QPointF origin) const;
    void DrawGraphLine(base::TCanvas& canvas, QPointF from, QPointF to);
    void FillGraphShape(float x, float y, bool ellipse);
    bool Degenerate() const;
    float GraphOpacity() const;
    // Whether object is this background or holds it among its members at any depth.
    bool Holds(const TDGObjBase& object, int depth) const;
    // After a stamp: the freeing or resizing its macros asked.
    void ApplyDeferredCanvasChange();

    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    QPointF FGraphPos{0, 0};
    bool FStamping = false;
    bool FCanvasChangeDeferred = false;
};

// The registry entry of kind 0.
KindInfo BackgroundKindInfo();

} // namespace lumora::scene
