#pragma once
// TDGObjLabel, object kind 30 of a scene: a rectangle that shows one text (the Text property,
// or with UseValue a number written with its own decimal separator), in a platform font or in
// the bitmap font of a font object of the scene, with outline, shadow, fill, border,
// alignment, word wrap, stacked fractions (label_layout.h) and automatic size. It can turn
// (steadily, or rocking between two angles), be scaled and skewed, and drift by a step per
// tick inside a bounce region.
//
// Drawing: a short bitmap-font text (under 10 characters) without wrap, transform or fraction
// is written straight onto the scene each frame; every other label renders its text once into
// a text image (platform fonts at twice the size, reduced) which each frame only places. No
// text image is made above 8192 pixels on a side: such a label draws nothing, its size kept.
//
// The stored record is the base's (scene_object.h); the kind adds its property-text lines
// after the base's, each ended by CR (GetPropsText lists them). Reading keeps what stored
// scenes hold except values that would break drawing or hit tests: scales below 0.01 become
// 0.01, the skew stays within -89..89, the border within 0..10000, the shadow opacity within
// 0..100, the font size within 1..32767 and 16-bit fields within their range. Scripts are
// held tighter (scales 0.01..5, border 0..10).
//
// Hit tests undo scale, turn and skew about the label's middle (whatever CenterX/CenterY say,
// which only move the pivot of the drawing). Main thread only. Nothing throws.

#include "base/font/dib_font.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace lumora::base {
class TDibCanvas;
class TDibObject;
}

namespace lumora::scene {

inline constexpr int kLabelKindCode = 30;
// The largest side of a text image.
inline constexpr int kLabelMaxImageSide = 8192;

class TDGObjLabel : public TDGObjBase, public TFontSourceKind {
public:
    TDGObjLabel();
    ~TDGObjLabel() override;

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetTextID(const QString& text) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void SizeChanged() override;
    void UpdateLocalRect() override;
    void SetEnabled(bool value) override;
    void SetSensitive(bool value) override;
    void Action() override;
    void ChangePosition(float dx, float dy) override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void Changed() override;
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    void CollideAction(TDGObjBase* other, int edges) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    void DibFontChanged() override;
    QPointF GetCenterPos() const override { return FCenter; }
    QPointF GetScale() const override { return QPointF(FScaleX, FScaleY); }
    float GetAngle() const override { return FAngle; }
    TFontSourceKind* AsFontSource() override { return this; }

    // ---- TFontSourceKind ----
    bool IsFontObject() const override { return false; }
    base::TDibFont* Font() override;
    bool UseDibFont() const override { return FUseDibFont; }
    TTextFontSettings SystemFont() const override;

    // ---- text queries ----
    int LabelTextWidth();
    int LabelTextHeight();
    // The word under a point relative to the label's top-left corner; empty unless the label
    // writes with a bitmap font.
    QString WordAt(QPoint point);
    // Whether the shown text with text appended still fits the label.
    bool CanAddText(const QString& text);
    // A scene point in the label's own coordinates; none when the scale flattens the label.
    std::optional<QPointF> AbsolutePoint(float x, float y) const;

    // ---- layout and drawing ----
    QString DisplayText() const;
    bool DrawsDirect() const;
    void PrepareImage();
    void RebuildImage();
    void RenderTextImage();
    void SetFontColor(base::TColor color);
    void SetScaleX(double value);
    void SetScaleY(double value);
    // Whether the label's size is beyond what a text image is made for.
    bool ImageTooLarge() const;
    const base::TDibObject* TextImage() const { return FDibText.get(); }
    QRectF SensRegion() const { return FSensRegion; }
    base::TDibFont* FontInUse() const { return FFont; }

    double FValue = 0;
    bool FUseDibFont = false;
    bool FUseValue = false;
    QString FFontName = QStringLiteral("Arial");
    std::int16_t FFontSize = 14;
    bool FFontBold = true;
    bool FFontItalic = false;
    bool FFontUnderline = false;
    base::TColor FFontColor = 0x00FFFFFF;
    base::TColor FSelColor = 0x000000FF;
    base::TColor FCurrentColor = 0x00FFFFFF;
    bool FOutline = false;
    base::TColor FOutColor = 0x00FFFFFF;
    bool FShadow = false;
    base::TColor FShadColor = 0;
    std::int32_t FShadOffs = 2;
    std::int32_t FShadOpacity = 75;
    std::int16_t FAlign = 1;
    std::int16_t FVAlign = 0;
    bool FAutoSize = false;
    bool FWrapText = true;
    bool FAlphaSensitive = false;
    bool FUseFraction = false;
    std::int32_t FLineWidth = 2;
    float FDx = 0;
    float FDy = 0;
    QRectF FRegion{QPointF(0, 0), QPointF(640, 400)};
    QPointF FCenter{0.5, 0.5};
    float FAngle = 0;
    bool FSkew = false;
    std::uint8_t FSkewOrient = 0;
    float FSkewDistance = 0;
    float FDelta = 0;
    bool FRocking = false;
    float FMinAngle = -5;
    float FMaxAngle = 5;
    float FScaleX = 1;
    float FScaleY = 1;
    bool FProportional = false;
    float FAutoScale = 1;
    QString FDecimalSepChar = QStringLiteral(".");
    std::int32_t FAscent = 0;
    bool FFill = false;
    base::TColor FFillColor = 0;
    std::int32_t FBorderSize = 0;
    base::TColor FBorderColor = 0x00FFFFFF;

private:
    ObjectSkew Skew() const;
    base::TDibFontDrawTextOptions Options() const;
    void FindFontObject();
    void EnsureFont();
    void SetupCanvasFont();
    void RebuildIfDirect();
    void DrawDirect(base::TDGDibContext& context);
    void DrawTextAt(const QString& text, float x, float y);
    void UpdateSensRegion();
    bool HasFraction(const QString& text) const;
    // Sets a field and reports whether it changed.
    template <typename T, typename U> static bool Store(T& field, U value);

    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    std::unique_ptr<base::TDibObject> FDibText;
    base::TDibFont* FFont = nullptr;
    // The object that gave FFont: the font is only used while that object lives.
    ObjRef FFontSource;
    QRectF FSensRegion;
    // What the last PrepareImage chose: writing straight onto the scene.
    bool FDrawDirect = false;
};

// The registry entry of kind 30.
KindInfo LabelKindInfo();

} // namespace lumora::scene
