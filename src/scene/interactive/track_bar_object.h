#pragma once
// TDGObjTrackBar, object kind 44 of a scene: a slider with a position 0..Max, horizontal
// (Orient 0) or vertical (any other Orient, kept as 1), whose box the learner drags. The
// track and the box are scene images, or made by the object: a rounded bar in the track
// colour with a border, a fill in the passed colour up to the box, and a shaded circle.
// Position changes are reported through the object's OnClick macro (event values 0, 0).
//
// The kind adds these property-text lines after the base's, each ended by CR (the position
// is not stored):
//   "BoxID:" (no integer reads -1)  "Max:" "Orient:" (no integer reads 0)  "Tracking:" (Boolean)
//   "Size:" (no integer reads 10)  "Color:" "BorderColor:" (colour form)  "BorderSize:"
//   (float, no number reads 1)  "FillPass:" (Boolean)  "PassColor:" (colour form)
//
// A drag over a bar of width or height 0 leaves the position alone. Made images are at most
// 8192 pixels a side; a side of 0 makes no image. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>

namespace lumora::scene {

inline constexpr int kTrackBarKindCode = 44;

class TDGObjTrackBar : public TDGObjBase {
public:
    // The pressed part.
    enum : std::uint8_t { tpNone = 0, tpBefore = 1, tpAfter = 2, tpBox = 5 };

    TDGObjTrackBar();
    ~TDGObjTrackBar() override;

    void SizeChanged() override;
    void SetParentScene(TDGScene* scene) override;
    void SetImage(base::TDibObject* image) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void Changed() override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    void ValidateID(base::TDibObject* image, int id) override;
    void ValidateDibID(base::TDibObject* image, int id) override;
    bool UseDib(const base::TDibObject* image) const override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;

    // Clamped to 0..Max; ignored while a part is pressed. Fires no event.
    void SetTrackPosition(double value);
    // Fetches the box image again (scene image or made), the track made when there is none.
    void UpdateBox();
    // Top-left of the box relative to the object for the current position.
    QPointF BoxPosition() const;
    // The part under a scene point: tpBox, tpBefore, tpAfter or tpNone.
    std::uint8_t HitPart(float x, float y) const;
    QRectF PartRect(std::uint8_t part) const;
    bool Vertical() const { return FOrient != 0; }

    const base::TDibObject* TrackImage() const { return FTrackDib.get(); }
    const base::TDibObject* FillImage() const { return FFillDib.get(); }
    const base::TDibObject* BoxImage() const { return FBoxDib; }

    std::uint8_t FOrient = 0;
    std::int16_t FBoxDibID = -1;
    std::int32_t FMax = 100;
    bool FTracking = true;
    float FPosition = 0;
    QPointF FBoxPos;
    QPointF FOldBoxPos;
    std::uint8_t FPressed = tpNone;
    std::int32_t FWaySize = 10;
    std::int32_t sbWidth = 16, sbHeight = 16;
    base::TColor FColor = 0xFFFFFF;
    base::TColor FBorderColor = 0x808080;
    float FBorderSize = 1;
    bool FFillPass = true;
    base::TColor FPassColor = 0xFF0000;

private:
    QSize BoxSize() const;
    QRectF TrackRect() const;
    void MakeTrackImage();
    void MakeFillImage();
    void MakeBoxImage();
    // The made track and box again, where they exist.
    void RemakeImages(bool track, bool box);
    void DoChangeEvent();
    void Redraw();

    std::unique_ptr<base::TDibObject> FTrackDib;
    std::unique_ptr<base::TDibObject> FFillDib;
    std::unique_ptr<base::TDibObject> FAutoBoxDib;
    base::TDibObject* FBoxDib = nullptr;
};

// The registry entry of kind 44.
KindInfo TrackBarKindInfo();

} // namespace lumora::scene
