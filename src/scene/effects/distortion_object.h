#pragma once
// The distortion objects, kinds 7 and 6 of a scene: a picture drawn as strips one pixel thick,
// each pushed sideways by an entry of a table of line offsets, with a phase that moves along
// the table every frame so that a wave runs through the picture. TDGObjDistortX cuts the
// picture into columns and moves them up or down; TDGObjDistortY cuts it into rows and moves
// them left or right. The picture is the object's own scene image, or a rendering, made
// every frame, of another object named by "Link" (then the own image is given up for good).
// Besides the wave the object can drift by a step per frame and bounce inside a region,
// turn about its middle, shear, and fade across its strips through an opacity ramp.
//
// The stored record is the base's (scene_object.h), followed straight away by the table:
//   4,098 bytes  2,049 signed 16-bit little-endian offsets, entry 0 first
// A record cut short inside the table is refused as a whole.
// Property-text lines after the base's, each ended by CR, in this order:
//   "DX:", "DY:"             floats with two decimals (a text that is no number reads 0)
//   "Flip:"                  "1" or "0"
//   "Region:"                the bounce region, four numbers
//   "LineIncrease:"          the phase step per frame, decimal
//   "MaxPoint:"              the period: table entries in use, decimal
//   "Angle:"                 degrees, float
//   "Skew:", "SkewDis:"      shear on, shear angle in degrees
//   "Link:"                  the linked object's name
//   "Mask:"                  start, end, lowest and highest position of the ramp, each
//                            followed by ","; a value of other than four parts is ignored
// Values read from a file are kept as written where they are only stored; the period, the
// phase step and the shear are brought into 2..2048, 1..period/2 and -89..89 where they are
// used, so a table index is always within the table.
//
// The link is a weak reference looked up by name: a linked object that is freed draws
// nothing, and a link to itself, or a ring of links through other objects or groups, draws
// each object once per frame. Main thread only. Nothing throws.

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <cstdint>
#include <memory>

namespace lumora::scene {

inline constexpr int kDistortXKindCode = 7;
inline constexpr int kDistortYKindCode = 6;
inline constexpr std::size_t kDistortLineCount = 2049;
inline constexpr std::size_t kDistortLineBytes = kDistortLineCount * 2;
// The largest side of the offscreen rendering of a linked object.
inline constexpr int kDistortMaxLinkSide = 4096;

class TDGObjDistort : public TDGObjBase {
public:
    ~TDGObjDistort() override;

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    bool Write(QByteArray& out) const override;
    void UpdateLocalRect() override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void Update() override;
    void Changed() override;
    void ChangePosition(float dx, float dy) override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    float GetAngle() const override { return FAngle; }

    // The scene point in the object's unturned, unsheared frame.
    QPointF AbsolutePoint(float x, float y) const;

    // The script setters: the period within 2..2048, the step within 1..period/2 (0 is 1),
    // the shear within -89..89.
    void SetLineIncreament(int value);
    void SetMaxLine(int value);
    void SetSkewDistance(double value);
    void SetLinkObject(const QString& name);
    // Looks the linked object up by name again.
    void UpdateLink();
    // The table's spread (largest entry less smallest, 0 counted in both) over the period.
    void UpdateMaxAmplify();

    // The period and step as the frame step and the drawing use them.
    int Period() const;
    int PhaseStep() const;
    // Whether this kind cuts the picture into columns (kind 7) rather than rows (kind 6).
    bool Columns() const { return FColumns; }
    TDGObjBase* LinkedObject() const { return FLinkObj.Get(); }

    float FDx = 0;
    float FDy = 0;
    QRectF FRegion;
    bool FFlip = false;
    int FMaxAmplify = 0;
    std::array<std::int16_t, kDistortLineCount> FLine{};
    std::int16_t FDLine = 0;
    std::int16_t FDMax = 10;
    std::uint16_t FDl = 1;
    base::TGradientMask FMask;
    float FAngle = 0;
    bool FSkew = false;
    float FSkewDistance = 0;
    QString FLinkObjName;
    QPointF FShift;

protected:
    explicit TDGObjDistort(bool columns);

private:
    // The picture of this frame: the own image, or the linked object drawn offscreen.
    const base::TDibObject* SourceDib();
    const base::TDibObject* RenderLink(TDGObjBase& link);
    void CreateLinkContext(const TDGObjBase& link);
    void FreeLinkContext();
    ObjectSkew Skew() const;
    // The object's matrix and the shear of the strips' origins; false when either is
    // degenerate (a number that is not finite).
    bool Matrices(QTransform& object, QTransform& shear) const;

    // Without a shear every strip moves by whole pixels: the strips are composed into
    // FComposed, each faded by its opacity, and drawn in one draw. With a shear the strips'
    // origins fall between pixels and each strip is drawn by itself, as it is when the
    // table's spread would make the composed picture huge.
    void DrawComposed(base::TCanvas& canvas, const QImage& image, float opacity);
    void DrawStrips(base::TCanvas& canvas, const QImage& image, const QTransform& shear, float opacity);
    // The strip's table entry and its opacity (0 or less: not drawn).
    int StripOffset(int strip) const;
    float StripOpacity(int strip, int strips, float opacity) const;

    const bool FColumns;
    QImage FComposed;
    ObjRef FLinkObj;
    std::unique_ptr<base::TDibObject> FLinkDib;
    std::unique_ptr<base::TDGDibContext> FContext;
    // Set while the object draws: a draw reached again through its own link draws nothing.
    bool FRendering = false;
};

class TDGObjDistortX : public TDGObjDistort {
public:
    TDGObjDistortX() : TDGObjDistort(true) {}
};

class TDGObjDistortY : public TDGObjDistort {
public:
    TDGObjDistortY() : TDGObjDistort(false) {}
};

// The registry entries of kinds 7 and 6.
KindInfo DistortXKindInfo();
KindInfo DistortYKindInfo();

} // namespace lumora::scene
