#pragma once
// TDGObjScrollbar, object kind 33 of a scene: a vertical or horizontal scroll bar whose
// Position runs from 0 to Max. Each part is drawn from an image of the scene's image table
// (the object's own image as background, up and down arrows outside the ends of the bar, a
// box as thumb) or, without one, painted in two colours. The learner moves the position with
// the arrows (1 unit per tick while held), the track before or after the thumb (8 units per
// tick) or by dragging the thumb; every such change scrolls the related object (RelObj) by
// the same amount through its VScroll or HScroll and fires OnClick. A script's Position
// (SetPosition) only shows a scrolling kind's own offset: it scrolls nothing, fires nothing.
// The whole bar can be turned by Angle about a centre given as fractions of its size.
//
// The stored record is the base's; the kind adds these property-text lines after the
// base's, each ended by CR: "UpID:", "DownID:", "BoxID:" (decimal, no integer reads -1),
// "Max:" (decimal, no integer reads 0), "RelObj:" (a name), "Orient:" (decimal, no integer
// reads 1; 0 is horizontal, anything else vertical), "Color:", "BoxColor:" (colour texts),
// "Small:" ("1" or "0"), "Angle:", "CenterX:", "CenterY:" (two decimals; no number reads 0,
// 0.5 and 0.5). Position is not stored.
//
// A thumb as long as the bar leaves no track to drag along: dragging it gives position 0.
// Painted parts larger than 8192 pixels on a side are not made (nothing is drawn for them).
// Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/object_ref.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>

namespace lumora::base {
class TDibObject;
}

namespace lumora::scene {

inline constexpr int kScrollbarKindCode = 33;

class TDGObjScrollbar : public TDGObjBase {
public:
    // The parts a pointer can hold.
    enum TPart : std::uint8_t { spNone = 0, spUp = 1, spDown = 2, spTrackBefore = 3, spTrackAfter = 4, spBox = 5 };

    TDGObjScrollbar();
    ~TDGObjScrollbar() override;

    void SetWidth(int value) override;
    void SetHeight(int value) override;
    void SizeChanged() override;
    void UpdateLocalRect() override;
    void SetParentScene(TDGScene* scene) override;
    void SetImage(base::TDibObject* image) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void Changed() override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    void ValidateID(base::TDibObject* image, int id) override;
    void ValidateDibID(base::TDibObject* image, int id) override;
    // The own image or one of the three part images (as last loaded).
    bool UseDib(const base::TDibObject* image) const override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    QPointF GetCenterPos() const override { return FCenterPos; }
    float GetAngle() const override { return FAngle; }

    // The setters scrolling kinds use; each does nothing for an unchanged value.
    // SetPosition(p) is the bar's position; the object's place stays SetPosition(x, y).
    using TDGObjBase::SetPosition;
    void SetPosition(double position);
    void SetMax(int max);
    void SetOrient(int orient);
    void SetSmallStyle(bool small);
    void SetUpID(int id);
    void SetDownID(int id);
    void SetBoxID(int id);
    void SetColor(base::TColor color);
    void SetBoxColor(base::TColor color);
    void SetAngle(float angle);
    void SetCenterX(float x);
    void SetCenterY(float y);

    // Images, thumb and related object brought up to date from their ids and name.
    void LoadImages();
    // A scene point in the bar's unturned frame, in scene coordinates.
    QPointF AbsolutePoint(float x, float y) const;
    // The part under a point of the unturned frame (scene coordinates).
    TPart HitPart(float x, float y) const;
    // A part's rectangle in the unturned frame (scene coordinates): spUp, spDown or spBox.
    QRectF PartRect(TPart part) const;
    // The painted thumb's start along the bar, from the bar's start.
    float ThumbOffset() const;
    int TrackLength() const;

    bool Vertical() const { return FOrient != 0; }
    int Length() const { return Vertical() ? FHeight : FWidth; }
    TDGObjBase* RelatedObject() const { return FRelObj.Get(); }
    // A scrolling object that links this bar by its own setting (held weakly, as RelObj).
    void SetRelatedObject(TDGObjBase* object) { FRelObj = ObjRef(object); }
    const base::TDibObject* PaintedBackground() const { return FDibBk.get(); }
    const base::TDibObject* PaintedThumb() const { return FDibThumb.get(); }

    bool FSmallStyle = true;
    base::TColor FColor = 0x00505050;
    std::uint8_t FOrient = 1;
    base::TColor FThumbColor = 0x00202020;
    std::int32_t FThumbSize = 50;
    float FAngle = 0;
    QPointF FCenterPos{0.5, 0.5};
    std::int32_t FUpID = -1, FDownID = -1, FBoxID = -1;
    std::int32_t FMax = 100;
    float FPosition = 0;
    float FBoxPos = 0;
    float FOffs = 0;
    QString FRelObjName;
    std::uint8_t FPressed = spNone;

private:
    bool HasOwnImage() const { return FID >= 0 && FDib; }
    float Start() const { return Vertical() ? Fy : Fx; }
    float BoxPosition() const;
    QRectF ThumbRect(float offset) const;
    void ComputeThumbSize();
    void BuildBackground();
    void BuildThumb();
    // Clamps the position and, when it moved, scrolls the related object and fires OnClick.
    void MoveByLearner(float position);
    void Redraw() const;

    std::unique_ptr<base::TDibObject> FDibBk;
    std::unique_ptr<base::TDibObject> FDibThumb;
    base::TDibObject* FDibUp = nullptr;
    base::TDibObject* FDibDown = nullptr;
    base::TDibObject* FDibBox = nullptr;
    ObjRef FRelObj;
};

// The registry entry of kind 33.
KindInfo ScrollbarKindInfo();

} // namespace lumora::scene
