/*
 * Runs a field of stars that travel along one axis of the object's rectangle, or stand still at
 * speed 0, each drawn with the tinted built-in star or an image from the parent's table.
 * CreateStars discards the field and builds a new one; it runs after loading, copying, resizing
 * and changes to settings a star takes over at birth. On a tick Action calls Move, which sends a
 * star that has left the rectangle to Rebirth. While FEnding is set, Rebirth only marks the star
 * dead, Action erases it, and the end macro runs when the last one is gone. Move keeps
 * straight-line positions; DrawPosition adds wave and tilt for drawing alone.
 */
#include "scene/effects/stars_object.h"

#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/engine_resources.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/effect_random.h"
#include "scene/effects/effect_values.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora::scene {

namespace {

constexpr int kMinStars = 5;
constexpr int kMaxStars = 200;
// The difference in scale between one size class and the next, used by CreateStars to form the
// classes and by ChooseLane for the width of a lane.
constexpr float kClassStep = 0.05f;

using effects::Clamp16;
using effects::Flag;
using effects::Round16;

std::int32_t Round32(double number) { return static_cast<std::int32_t>(RoundToRange(number, INT32_MIN, INT32_MAX)); }

// A float of the property text or a script: a text that is no (finite) number reads def.
float FloatOf(const QString& text, float def)
{
    const double value = DGStrToFloatDef(text, def);
    return std::isfinite(value) ? static_cast<float>(value) : def;
}

float FiniteOr(double value, float def) { return std::isfinite(value) ? static_cast<float>(value) : def; }

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

// Recolours the image in place and keeps its alpha, so the shape and soft edges stay while the old
// colours are lost.
void TintStarBitmap(QImage& image, base::TColor color)
{
    if (image.isNull())
        return;
    // The loop reads each line as 32-bit QRgb values, so any other pixel layout is left as it is.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return;
    // The scene's colour has red in the low byte while QRgb has blue there, so the channels are
    // split here and put together again by qRgba.
    const int red = int(color & 0xFF), green = int(color >> 8 & 0xFF), blue = int(color >> 16 & 0xFF);
    for (int y = 0; y < image.height(); ++y) {
        // The non-const scanLine detaches a shared QImage first, so other images sharing these
        // pixels keep their colours.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            // Opaque pixels get the exact colour; the shift below divides by 256 and would turn
            // 255 into 254. A soft pixel is scaled by its alpha: red 255 at alpha 128 becomes 127.
            if (a == 255)
                line[x] = qRgba(red, green, blue, 255);
            else if (a > 0)
                line[x] = qRgba(red * a >> 8, green * a >> 8, blue * a >> 8, a);
        }
    }
}

TDGObjStars::TDGObjStars()
{
    FStyle = kStarsKindCode;
    FID = -1;
    FWidth = 320;
    FHeight = 240;
    // The bitmap must exist before the stars, because GiveImage reads its frame count while they
    // are created.
    MakeStarDib();
    CreateStars();
}

// Defined where TDibObject is a complete type, which deleting the owned star bitmap requires.
TDGObjStars::~TDGObjStars() = default;

// Starts from a new copy of the engine's star each time, so tints do not build up. FStarDib is set
// even when the resource has no image; it then stays without a bitmap.
void TDGObjStars::MakeStarDib()
{
    QImage star = GetKivraResource().Image(TEngineImage::Star).CreateNewBitmap();
    if (!star.isNull())
        star = star.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TintStarBitmap(star, FColor);
    FStarDib = std::make_unique<base::TDibObject>(true);
    if (!star.isNull())
        FStarDib->AssignBitmap(star);
}

void TDGObjStars::SetColor(base::TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    // No rebuild is needed: stars hold an image id rather than a pointer, and StarDib looks the
    // bitmap up at each use.
    MakeStarDib();
}

// ---- property text and codes ----

QString TDGObjStars::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    line("NumStar", QString::number(FNumStar));
    line("Color", DGColorToStr(FColor));
    line("Orient", QString::number(FOrient));
    line("Speed", DGFloatToStr(FSpeed));
    line("MinScale", DGFloatToStr(FMinScale));
    line("MaxScale", DGFloatToStr(FMaxScale));
    line("Sparkle", DGBoolToStr(FSparkle));
    line("VariOpacity", DGBoolToStr(FVariousOpacity));
    line("VariSpeed", DGBoolToStr(FVariousSpeed));
    line("Fading", DGBoolToStr(FFading));
    line("Perspective", DGBoolToStr(FPerspective));
    line("NearEnd", DGBoolToStr(FNearEnd));
    line("UseImage", DGBoolToStr(FUseImages));
    line("Images", FImagesText);
    line("Delay", QString::number(FFrameDelay));
    line("Turbulent", DGBoolToStr(FTurbulent));
    line("Freq", DGFloatToStr(FFreq));
    line("Amplify", DGFloatToStr(FAmplifier));
    line("Angle", DGFloatToStr(FAngle));
    line("StartEmpty", DGBoolToStr(FStartEmpty));
    return text;
}

void TDGObjStars::SetPropText(const QString& key, const QString& value)
{
    // Only stores; Color does not tint the bitmap here, and the count is clamped later by
    // CreateStars. The scales are kept as written, while the script codes in SetValue hold them
    // within 0.25..1.
    if (key == QLatin1StringView("NumStar")) FNumStar = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Color")) FColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Orient")) FOrient = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Speed")) FSpeed = FloatOf(value, 1);
    else if (key == QLatin1StringView("MinScale")) FMinScale = FloatOf(value, 0.1f);
    else if (key == QLatin1StringView("MaxScale")) FMaxScale = FloatOf(value, 1);
    else if (key == QLatin1StringView("Sparkle")) FSparkle = DGStrToBool(value);
    else if (key == QLatin1StringView("VariOpacity")) FVariousOpacity = DGStrToBool(value);
    else if (key == QLatin1StringView("VariSpeed")) FVariousSpeed = DGStrToBool(value);
    else if (key == QLatin1StringView("Fading")) FFading = DGStrToBool(value);
    else if (key == QLatin1StringView("Perspective")) FPerspective = DGStrToBool(value);
    else if (key == QLatin1StringView("NearEnd")) FNearEnd = DGStrToBool(value);
    else if (key == QLatin1StringView("UseImage")) FUseImages = DGStrToBool(value);
    else if (key == QLatin1StringView("Images")) SetImageList(value);
    else if (key == QLatin1StringView("Delay")) FFrameDelay = DGStrToIntDef(value, 1);
    else if (key == QLatin1StringView("Turbulent")) FTurbulent = DGStrToBool(value);
    else if (key == QLatin1StringView("Freq")) FFreq = std::max(FloatOf(value, 2), 2.0f);
    else if (key == QLatin1StringView("Amplify")) FAmplifier = std::max(FloatOf(value, 2), 0.5f);
    else if (key == QLatin1StringView("Angle")) FAngle = FloatOf(value, 0);
    else if (key == QLatin1StringView("StartEmpty")) FStartEmpty = DGStrToBool(value);
    else TDGObjBase::SetPropText(key, value);
}

bool TDGObjStars::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // The bitmap and the field are made only after the base has read the whole record, so they see
    // the final colour, count and orientation. A failed read returns before this and leaves the
    // old field standing.
    FOrient = static_cast<std::int16_t>(std::clamp<int>(FOrient, 0, 1));
    FStyle = kStarsKindCode;
    MakeStarDib();
    CreateStars();
    return true;
}

void TDGObjStars::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FID = -1;
    FStyle = kStarsKindCode;
    FDib = nullptr;
    if (const auto* stars = dynamic_cast<const TDGObjStars*>(&source)) {
        FUseImages = stars->FUseImages;
        FColor = stars->FColor;
        FNumStar = stars->FNumStar;
        FMinScale = stars->FMinScale;
        FMaxScale = stars->FMaxScale;
        FOrient = stars->FOrient;
        FSpeed = stars->FSpeed;
        FSparkle = stars->FSparkle;
        FVariousOpacity = stars->FVariousOpacity;
        FVariousSpeed = stars->FVariousSpeed;
        FFrameDelay = stars->FFrameDelay;
        FTurbulent = stars->FTurbulent;
        FAmplifier = stars->FAmplifier;
        FFreq = stars->FFreq;
        FAngle = stars->FAngle;
        FFading = stars->FFading;
        FPerspective = stars->FPerspective;
        FNearEnd = stars->FNearEnd;
        FStartEmpty = stars->FStartEmpty;
        // SetImageList returns early on an unchanged text. Emptying both members first forces the
        // ids to be checked against this object's own parent, and an empty source text still
        // leaves an empty list.
        FImagesText.clear();
        FImageList.clear();
        SetImageList(stars->FImagesText);
    }
    // A copy of a field that is running out starts as a full, running one.
    FEnding = false;
    MakeStarDib();
    CreateStars();
}

void TDGObjStars::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // Used for settings that are built into the stars at creation. An equal value returns early,
    // so a script that repeats the same setting does not restart the field.
    auto rebuildIfChanged = [&](auto& field, auto value) {
        if (field == value)
            return;
        field = value;
        Changed();
    };
    switch (code) {
    case pcSpeed: FSpeed = FiniteOr(number, FSpeed); break;
    case pcMinScale: rebuildIfChanged(FMinScale, std::clamp(FiniteOr(number, FMinScale), 0.25f, 1.0f)); break;
    case pcMaxScale: rebuildIfChanged(FMaxScale, std::clamp(FiniteOr(number, FMaxScale), 0.25f, 1.0f)); break;
    case pcMaximum: {
        const std::int16_t count = Round16(number);
        // Small counts become 5 before the comparison, so asking for 3 on a field of 5 changes
        // nothing. The upper limit is applied in CreateStars.
        rebuildIfChanged(FNumStar, count <= 4 ? std::int16_t(kMinStars) : count);
        break;
    }
    case pcAngle: FAngle = FiniteOr(number, FAngle); break;
    case pcColor: SetColor(static_cast<base::TColor>(RoundToRange(number, 0, 0xFFFFFFFF))); break;
    case pcPausing: {
        const bool was = FEnding;
        FEnding = Flag(number);
        // Stars erased while the field was ending do not come back by themselves, so switching the
        // ending off builds a new field.
        if (was && !FEnding)
            Changed();
        break;
    }
    case pcTurbulence: FTurbulent = Flag(number); break;
    case pcOrientation: FOrient = Round16(number); break;
    case pcFaded: FFading = Flag(number); break;
    case pcUseImages: rebuildIfChanged(FUseImages, Flag(number)); break;
    case pcImageList: SetImageList(text); break;
    case pcSparkle: rebuildIfChanged(FSparkle, Flag(number)); break;
    case pcFrameDelay: FFrameDelay = std::max(Round32(number), 1); break;
    case pcFrequency: FFreq = std::max(FiniteOr(number, FFreq), 2.0f); break;
    case pcAmplify: FAmplifier = std::max(FiniteOr(number, FAmplifier), 0.5f); break;
    case pcVariousOpacity: FVariousOpacity = Flag(number); break;
    case pcVariousSpeed: FVariousSpeed = Flag(number); break;
    case pcPerspective: FPerspective = Flag(number); break;
    case pcNearEnd: FNearEnd = Flag(number); break;
    case pcStartEmpty: FStartEmpty = Flag(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjStars::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcSpeed: number = FSpeed; break;
    case pcMinScale: number = FMinScale; break;
    case pcMaxScale: number = FMaxScale; break;
    case pcMaximum: number = FNumStar; break;
    case pcAngle: number = FAngle; break;
    case pcColor: number = FColor; break;
    case pcPausing: number = FEnding ? 1 : 0; break;
    case pcTurbulence: number = FTurbulent ? 1 : 0; break;
    case pcOrientation: number = FOrient; break;
    case pcFaded: number = FFading ? 1 : 0; break;
    case pcUseImages: number = FUseImages ? 1 : 0; break;
    // The one code here that answers with text; the numeric codes share the exit below, which
    // clears the text and the object.
    case pcImageList:
        text = FImagesText;
        number = 0;
        object = nullptr;
        return kValueText;
    case pcSparkle: number = FSparkle ? 1 : 0; break;
    case pcFrameDelay: number = FFrameDelay; break;
    case pcFrequency: number = FFreq; break;
    case pcAmplify: number = FAmplifier; break;
    case pcVariousOpacity: number = FVariousOpacity ? 1 : 0; break;
    case pcVariousSpeed: number = FVariousSpeed ? 1 : 0; break;
    case pcPerspective: number = FPerspective ? 1 : 0; break;
    case pcNearEnd: number = FNearEnd ? 1 : 0; break;
    case pcStartEmpty: number = FStartEmpty ? 1 : 0; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjStars::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcMaximum, pcColor, pcOrientation, pcSpeed, pcMinScale, pcMaxScale, pcSparkle, pcUseImages,
                     pcImageList, pcFrameDelay, pcTurbulence, pcFrequency, pcAmplify, pcAngle, pcVariousOpacity,
                     pcFaded, pcVariousSpeed, pcPerspective, pcNearEnd, pcStartEmpty, pcPausing})
        AddPropertyName(list, code);
}

// Keeps the text as given and, beside it, the ids the parent's table can serve. With 10 images,
// "3,x,12" yields only 3. Repeated ids stay, so "3,3,5" picks image 3 twice as often as 5. Without
// a parent the id list is empty, but the text remains for ValidateDibID to resolve.
void TDGObjStars::SetImageList(const QString& text)
{
    if (text == FImagesText)
        return;
    FImageList.clear();
    FImagesText = text;
    const int count = FParent ? FParent->DibCount() : 0;
    for (QStringView part : QStringView(text).split(QLatin1Char(','))) {
        const std::int32_t id = DGStrToIntDef(part, -1);
        if (id >= 0 && id < count)
            FImageList.push_back(id);
    }
    if (FUseImages && FParent)
        CreateStars();
}

// ---- the field ----

const base::TDibObject* TDGObjStars::StarDib(const TStar& star) const
{
    // An id the parent can no longer serve falls back to the built-in star, so a star never
    // depends on its image staying in the table.
    if (star.FImageId >= 0 && FParent)
        if (const base::TDibObject* dib = FParent->GetDib(star.FImageId))
            return dib;
    return FStarDib.get();
}

// Picks the star's image at random from the list and restarts its animation. The frame count is
// stored in the star, so Move need not ask the image on each tick.
void TDGObjStars::GiveImage(TStar& star) const
{
    star.FImageId = -1;
    if (FParent && FUseImages && !FImageList.empty()) {
        const int id = FImageList.size() == 1 ? FImageList.front()
                                              : FImageList[std::size_t(EffectRandom(int(FImageList.size())))];
        if (FParent->GetDib(id))
            star.FImageId = id;
    }
    const base::TDibObject* dib = StarDib(star);
    star.FFrameCount = dib ? dib->FrameCount() : 0;
    star.FFrame = 0;
    star.FTickCount = 0;
}

// The last step of a birth: position and speed must already be set, since the wave's origin and
// the fade rate are taken from them.
void TDGObjStars::FinishBirth(TStar& star, float opacityScale) const
{
    star.FTimeCount = 0;
    star.X0 = star.X;
    star.Y0 = star.Y;
    const int across = Vertical() ? FHeight : FWidth;
    // The share of the crossing covered in one tick: speed 2 over 320 pixels gives 0.00625, so an
    // opacity of 1 reaches 0 after 160 ticks, just as the star has crossed.
    star.FDeltaTrans = across > 0 ? star.FCurrentSpeed / float(across) : 0;
    star.FCurrentOpacity = FVariousOpacity ? opacityScale : 1;
    star.FDied = false;
}

// Places a star inside the rectangle, for a field that is full from the start. GiveImage must have
// run, as the first frame of a standing star is drawn from its frame count.
void TDGObjStars::PlaceAtRandom(TStar& star) const
{
    star.X = Fx + float(EffectRandom(FWidth));
    star.Y = Fy + float(EffectRandom(FHeight));
    star.FScale = star.FMinScale + (star.FMaxScale - star.FMinScale) * float(EffectRandom());
    // A tenth of the scale range per tick, so a sparkling star swings from one end to the other in
    // about ten ticks.
    star.ds = (star.FMaxScale - star.FMinScale) / 10;
    // Larger classes move faster, which gives depth: at Speed 4, scale 0.5 moves 2 pixels a tick
    // and scale 0.25 moves 1.
    star.FCurrentSpeed = star.FMaxScale * FSpeed;
    if (FSpeed == 0)
        star.FFrame = EffectRandom(star.FFrameCount);
    FinishBirth(star, star.FScale);
}

// Starts a star again outside the edge it enters by, at full scale, or at a random place inside
// when the field stands still.
void TDGObjStars::Rebirth(TStar& star) const
{
    if (FEnding) {
        star.FDied = true;
        return;
    }
    // Has to come first: the start position depends on the frame size of the image just chosen.
    GiveImage(star);
    const base::TDibObject* dib = StarDib(star);
    const float frameWidth = dib ? float(dib->FrameWidth()) : 0;
    const float frameHeight = dib ? float(dib->FrameHeight()) : 0;
    if (FSpeed == 0) {
        star.X = Fx + float(EffectRandom(FWidth));
        star.Y = Fy + float(EffectRandom(FHeight));
        star.FFrame = 0;
    } else if (Vertical()) {
        // With Perspective the star keeps its cross position, and so the lane ChooseLane gave it
        // for its size.
        if (!FPerspective)
            star.X = Fx + float(EffectRandom(FWidth));
        // The extra random distance staggers the arrivals. With the top at 100, a frame of 16 and
        // a draw of 40, the star starts at 44.
        star.Y = FSpeed > 0 ? Fy - frameHeight - float(EffectRandom(FHeight))
                            : Fy + float(FHeight) + float(EffectRandom(FHeight));
    } else {
        star.X = FSpeed > 0 ? Fx - frameWidth - float(EffectRandom(FWidth))
                            : Fx + float(FWidth) + float(EffectRandom(FWidth));
        if (!FPerspective)
            star.Y = Fy + float(EffectRandom(FHeight));
    }
    star.FScale = star.FMaxScale;
    // Negative, because the star begins at its largest scale and has to shrink first.
    star.ds = (star.FMaxScale - star.FMinScale) / -10;
    star.FCurrentSpeed = star.FMaxScale * FSpeed;
    FinishBirth(star, star.FMaxScale);
}

void TDGObjStars::ChooseLane(TStar& star) const
{
    const base::TDibObject* dib = StarDib(star);
    const float frame = dib ? float(Vertical() ? dib->FrameWidth() : dib->FrameHeight()) : 0;
    const float lo = Vertical() ? Fx : Fy;
    const float hi = lo + float(Vertical() ? FWidth : FHeight) - frame;
    const float divisor = FMaxScale - FMinScale;
    // A field of one size class spreads its stars over the whole span.
    float k1 = 0, k2 = 1;
    if (divisor != 0 && std::isfinite(divisor)) {
        k1 = (star.FMaxScale - FMinScale) / divisor;
        k2 = (star.FMaxScale - FMinScale + kClassStep) / divisor;
    }
    const float a = FNearEnd ? lo + (hi - lo) * k1 : hi + (lo - hi) * k1;
    const float b = FNearEnd ? lo + (hi - lo) * k2 : hi + (lo - hi) * k2;
    const float lane = a + float(EffectRandom()) * (b - a);
    if (Vertical())
        star.X = star.X0 = lane;
    else
        star.Y = star.Y0 = lane;
}

// Builds the stars from the smallest size class to the largest, so Draw paints large stars over
// small ones. The count is clamped even when there is no area and the field stays empty.
void TDGObjStars::CreateStars()
{
    FStars.clear();
    FNumStar = static_cast<std::int16_t>(std::clamp<int>(FNumStar, kMinStars, kMaxStars));
    if (!HasArea())
        return;
    // The class rises after every step stars. With 50 stars and MinScale 0.25, stars 1 to 5 have
    // 0.25, 6 to 10 have 0.30, and the last five 0.70, if MaxScale allows it. Fewer than 20 stars
    // rise one by one.
    const int step = std::max(FNumStar / 10, 1);
    float sizeClass = FMinScale;
    FStars.reserve(std::size_t(FNumStar));
    for (int i = 1; i <= FNumStar; ++i) {
        TStar star;
        // A star's own scale runs from half its class up to the class.
        star.FMinScale = sizeClass / 2;
        star.FMaxScale = sizeClass;
        GiveImage(star);
        if (FStartEmpty)
            Rebirth(star);
        else
            PlaceAtRandom(star);
        if (FPerspective)
            ChooseLane(star);
        FStars.push_back(star);
        if (i % step == 0)
            sizeClass = std::min(sizeClass + kClassStep, FMaxScale);
    }
}

// Advances one star by a tick: speed change, fade, step, edge test, sparkle, then animation.
void TDGObjStars::Move(TStar& star) const
{
    if (FVariousSpeed && FSpeed != 0) {
        star.FTimeCount += 1;
        if (star.FTimeCount % 10 == 0) {
            // Every tenth tick a star has a chance of one in five to change speed. The change is
            // added in 85 of 100 draws and subtracted in the rest.
            if (EffectRandom(100) % 5 == 0) {
                const float change = float(EffectRandom()) * star.FMaxScale;
                star.FCurrentSpeed += EffectRandom(100) % 7 != 0 ? change : -change;
                if (FSpeed > 0)
                    star.FCurrentSpeed = std::clamp(star.FCurrentSpeed, star.FMinScale, (FSpeed + 2) * star.FMaxScale);
                else // a star of a leftward field never turns round, or it would never leave
                    star.FCurrentSpeed = std::clamp(star.FCurrentSpeed, (FSpeed - 2) * star.FMaxScale, -star.FMinScale);
            }
            if (star.FTimeCount > 10000)
                star.FTimeCount = 0;
        }
    }
    float& along = Vertical() ? star.Y : star.X;
    const float nearEdge = Vertical() ? Fy : Fx;
    const float farEdge = nearEdge + float(Vertical() ? FHeight : FWidth);
    if (FFading) {
        // Reborn stars start outside the rectangle; fading waits until they enter, or they would
        // arrive already dimmed.
        const bool entered = FSpeed > 0 ? along >= nearEdge : along <= farEdge;
        if (entered)
            star.FCurrentOpacity = std::max(star.FCurrentOpacity - std::abs(star.FDeltaTrans), 0.0f);
    }
    along += star.FCurrentSpeed;
    const base::TDibObject* dib = StarDib(star);
    if (FSpeed > 0) {
        // A forward star is done once its position passes the far edge. In the other direction the
        // image extends beyond the position, so the branch below waits until that extent has
        // passed too. Standing stars also take that branch.
        if (along > farEdge)
            Rebirth(star);
    } else {
        const float extent = dib ? float(Vertical() ? dib->Height() : dib->Width()) : 0;
        if (nearEdge > along + extent)
            Rebirth(star);
    }
    // A star that died in Rebirth was given no new state, and Action erases it next.
    if (star.FDied)
        return;
    if (FSparkle) {
        star.FScale += star.ds;
        // The direction turns after the step that crosses a limit, so the scale may lie one step
        // outside the range for a tick.
        if (star.FScale < star.FMinScale || star.FScale > star.FMaxScale)
            star.ds = -star.ds;
    }
    if (star.FFrameCount > 0) {
        star.FTickCount += 1;
        // With a Delay of 3 the frame changes on every third tick; a Delay below 1 counts as 1.
        if (star.FTickCount < std::max(FFrameDelay, 1))
            return;
        star.FFrame += 1;
        if (star.FFrame >= star.FFrameCount) {
            // In a standing field with images, a star plays its frames once and then appears
            // somewhere else, perhaps with another image. While the field is ending, this is also
            // how such a star dies.
            if (FSpeed <= 0 && FUseImages)
                Rebirth(star);
            else
                star.FFrame = 0;
        }
        star.FTickCount = 0;
    }
}

void TDGObjStars::Action()
{
    if (!FEnabled || !FActive)
        return;
    FParentSetPos = false;
    if (FStars.empty())
        return;
    // Runs from the back, so an erase shifts only stars that have already moved this tick. The
    // order of the rest, and with it the drawing order, is kept.
    for (std::size_t i = FStars.size(); i-- > 0;) {
        Move(FStars[i]);
        if (FEnding && FStars[i].FDied)
            FStars.erase(FStars.begin() + std::ptrdiff_t(i));
    }
    // Reached only on the tick that erases the last star, since later ticks return at the empty
    // check; the macro therefore runs once per ending. It is the last thing done, so nothing here
    // touches the object after the macro.
    if (FEnding && FStars.empty() && FParent)
        if (TMacroList* macro = Macro(ecEnd)) {
            FParent->EventValue1 = 0;
            FParent->EventValue2 = 0;
            FParent->RunMacro(this, ecEnd, macro);
        }
}

// Works out where a star is shown without changing it, so the edge tests and the fade in Move
// follow the plain path.
QPointF TDGObjStars::DrawPosition(const TStar& star) const
{
    double x = star.X, y = star.Y;
    if (FTurbulent) {
        const double amplitude = double(star.FMaxScale) * FAmplifier;
        const double freq = std::max(FFreq, 2.0f);
        if (Vertical())
            x = star.X0 + amplitude * std::sin((star.Y - star.Y0) / freq * star.FMaxScale);
        else
            y = star.Y0 + amplitude * std::sin((star.X - star.X0) / freq * star.FMaxScale);
    }
    if (FAngle != 0) {
        // Tilts the path around the middle of the rectangle by shifting across the travel axis
        // only. At 30 degrees a star 100 pixels below the centre moves 50 pixels left.
        const double s = std::sin(Radians(FAngle));
        if (Vertical())
            x -= (y - (Fy + FHeight / 2.0)) * s;
        else
            y += (x - (Fx + FWidth / 2.0)) * s;
    }
    return QPointF(x, y);
}

void TDGObjStars::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || !HasArea())
        return;
    base::TCanvas* canvas = context.Canvas();
    if (!canvas)
        return;
    canvas->SaveState();
    // The matrix is reset before the clip is set, so the object's rectangle is taken
    // untransformed. The clip hides stars waiting outside and those pushed out by wave or tilt.
    canvas->SetMatrix(QTransform());
    canvas->IntersectClipRect(ObjRect());
    for (const TStar& star : FStars) {
        const base::TDibObject* dib = StarDib(star);
        if (!dib || dib->Width() <= 0 || dib->Height() <= 0)
            continue;
        int opacity = FTrans;
        // Fading takes precedence over the varied opacity, and either replaces the object's own.
        // Varied opacity follows the current scale, so 0.4 draws at 40 and a sparkling star also
        // flickers in brightness.
        if (FFading)
            opacity = int(std::lround(star.FCurrentOpacity * 100));
        else if (FVariousOpacity)
            opacity = int(std::lround(star.FScale * 100));
        const auto alpha = static_cast<std::uint16_t>(std::clamp(opacity, 0, 100));
        const QPointF at = DrawPosition(star);
        // A scale near 0 or a position that is not finite cannot be drawn sensibly, so the star is
        // skipped for this frame.
        if (std::abs(star.FScale) < 1e-6f || !std::isfinite(at.x()) || !std::isfinite(at.y()))
            continue;
        if (star.FFrameCount > 0)
            context.DrawFrameScaleRotate(dib, star.FFrame, float(at.x()), float(at.y()), star.FScale, star.FScale,
                                         FAngle, QPointF(0.5, 0.5), alpha);
        else
            context.DrawScaleRotate(dib, float(at.x()), float(at.y()), star.FScale, star.FScale, FAngle,
                                    QPointF(1, 1), QPointF(0.5, 0.5), alpha);
    }
    // Balances SaveState; the loop above has no return, so it is always reached. The designer's
    // outline comes after it and is not cut by the clip.
    canvas->RestoreState();
    if (FParent && FParent->Designing())
        context.Rectangle(Fx, Fy, Fx + float(FWidth), Fy + float(FHeight), 1, 0xFFFFFF, 100);
}

void TDGObjStars::SizeChanged()
{
    TDGObjBase::SizeChanged();
    // Positions, lanes and fade rates all come from the object's size, so the old stars cannot be
    // kept.
    CreateStars();
}

void TDGObjStars::BeforePlay()
{
    TDGObjBase::BeforePlay();
    CreateStars();
}

void TDGObjStars::Changed() { CreateStars(); }

void TDGObjStars::SetNullImage()
{
    TDGObjBase::SetNullImage();
    CreateStars();
}

void TDGObjStars::ValidateID(base::TDibObject* image, int id)
{
    TDGObjBase::ValidateID(image, id);
    // Stars store the image's id and frame count, which may no longer fit once an id has been
    // checked. Fields of built-in stars are not affected.
    if (FUseImages)
        CreateStars();
}

void TDGObjStars::ValidateDibID(base::TDibObject* image, int id)
{
    TDGObjBase::ValidateDibID(image, id);
    // The image table may have been read after the property text: take the ids again.
    const QString text = FImagesText;
    // Without this SetImageList would see the same text and return. The local copy keeps the text
    // alive while the member is empty.
    FImagesText.clear();
    SetImageList(text);
    if (FUseImages)
        CreateStars();
}

KindInfo StarsKindInfo() { return RecordKindInfo<TDGObjStars>(kStarsKindCode); }

} // namespace lumora::scene
