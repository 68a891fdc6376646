#pragma once
// TDGObjStars, object kind 22 of a scene: a field of small pictures drifting across the
// object's rectangle along one axis (a starry sky, snow, rain, bubbles), the bigger ones
// faster, each reborn at the entering edge when it leaves; a field of speed 0 twinkles in
// place. The stars show the engine's star picture tinted in Color, or pictures of the scene's
// image table (UseImage, Images). Setting Pausing lets the stars run out, then OnEnd fires
// once. The object never moves itself, has no image and is never hit.
//
// The record is the base's; the kind adds these property-text lines after the base's, each
// ended by CR: "NumStar", "Color", "Orient", "Speed", "MinScale", "MaxScale", "Sparkle",
// "VariOpacity", "VariSpeed", "Fading", "Perspective", "NearEnd", "UseImage", "Images",
// "Delay", "Turbulent", "Freq", "Amplify", "Angle", "StartEmpty". Values are stored as read
// (a text that is no number reads the key's default); counts, delays and divisors are
// brought into range where they are used, and the field holds 5..200 stars.
//
// A star names its picture by the scene's image id and fetches it at each use, so a picture
// the scene replaces or drops never leaves a star with a freed picture (it falls back to the
// default star). A field without width or height builds no stars. Random draws go through
// the script language's source. Main thread only. Nothing throws.

#include "base/core/general_types.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::scene {

inline constexpr int kStarsKindCode = 22;

// Tints the star picture: every pixel of alpha 255 takes the colour, one of alpha a in
// 1..254 takes each colour byte times a / 256 (premultiplied), alpha 0 stays as it is.
void TintStarBitmap(QImage& image, base::TColor color);

class TDGObjStars;

struct TStar {
    float X0 = 0, Y0 = 0;
    int FImageId = -1; // -1: the default star
    int FFrameCount = 0;
    int FFrame = 0;
    int FTickCount = 0;
    int FTimeCount = 0;
    float FCurrentSpeed = 0;
    float FCurrentOpacity = 1;
    float FDeltaTrans = 0;
    bool FDied = false;
    float X = 0, Y = 0;
    float FScale = 1;
    float FMinScale = 0.1f, FMaxScale = 1;
    float ds = 0;
};

class TDGObjStars : public TDGObjBase {
public:
    TDGObjStars();
    ~TDGObjStars() override;

    void SizeChanged() override;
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
    void SetNullImage() override;
    void ValidateID(base::TDibObject* image, int id) override;
    void ValidateDibID(base::TDibObject* image, int id) override;

    // Builds the field anew (none for an object without width or height).
    void CreateStars();
    void SetImageList(const QString& text);
    void SetColor(base::TColor color);
    const std::vector<TStar>& Stars() const { return FStars; }
    const std::vector<int>& ImageList() const { return FImageList; }
    // The picture a star shows now: its scene image, else the default star.
    const base::TDibObject* StarDib(const TStar& star) const;

    bool FUseImages = false;
    QString FImagesText;
    base::TColor FColor = 0xFFFFFF;
    std::int16_t FNumStar = 100;
    float FMinScale = 0.1f;
    float FMaxScale = 1;
    std::int16_t FOrient = 0;
    float FSpeed = 6;
    bool FSparkle = true;
    bool FVariousOpacity = true;
    bool FVariousSpeed = false;
    std::int32_t FFrameDelay = 1;
    bool FTurbulent = false;
    float FAmplifier = 10;
    float FFreq = 8;
    float FAngle = 0;
    bool FFading = false;
    bool FPerspective = false;
    bool FNearEnd = true;
    bool FStartEmpty = false;
    bool FEnding = false;

private:
    bool Vertical() const { return FOrient == 1; }
    bool HasArea() const { return FWidth > 0 && FHeight > 0; }
    void MakeStarDib();
    void GiveImage(TStar& star) const;
    void PlaceAtRandom(TStar& star) const;
    void Rebirth(TStar& star) const;
    void ChooseLane(TStar& star) const;
    void Move(TStar& star) const;
    void FinishBirth(TStar& star, float scale) const;
    QPointF DrawPosition(const TStar& star) const;

    std::unique_ptr<base::TDibObject> FStarDib;
    std::vector<int> FImageList;
    std::vector<TStar> FStars;
};

// The registry entry of kind 22.
KindInfo StarsKindInfo();

} // namespace lumora::scene
