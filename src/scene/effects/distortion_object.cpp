/*
 * Draws a picture as strips one pixel thick, each pushed along its length by an entry of an offset
 * table, and lets that wave run by a phase step per frame. Action() moves the object and the
 * phase; Draw() gets the picture from SourceDib(), which also sets the size and shift that
 * Matrices() reads, and hands it to DrawComposed() or DrawStrips(). UpdateLink() turns the stored
 * link name into a weak reference and an offscreen bitmap, which RenderLink() refills on each
 * draw. Property text stores raw numbers, so stepping and drawing take the period and step through
 * Period() and PhaseStep(), not from the fields.
 */
#include "scene/effects/distortion_object.h"

#include "base/core/bytes.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lumora::scene {

namespace {

// The least period whose half is still a step of 1, which PhaseStep() needs for a valid clamp
// range.
constexpr int kMinPeriod = 2;
// UpdateMaxAmplify() reads entry Period() itself; at 2048 that is the table's last entry.
constexpr int kMaxPeriod = int(kDistortLineCount) - 1;
// The tangent grows without bound towards 90 degrees; at 89 it is about 57 pixels from one strip
// to the next.
constexpr float kMaxSkew = 89;

// A float of the property text: a text that is no number, or a number that is not finite,
// reads as fallback.
float TextFloat(const QString& value, float fallback)
{
    const double number = DGStrToFloatDef(value, fallback);
    return std::isfinite(number) ? float(number) : fallback;
}

float ScriptFloat(double number) { return std::isfinite(number) ? float(number) : 0.0f; }

// NaN compares unequal to 0, so without the second test it would count as on.
bool IsOn(double number) { return number != 0 && !std::isnan(number); }

int RoundedInt(double number) { return int(RoundToRange(number, INT32_MIN, INT32_MAX)); }

// The ramp's default: fully drawn over every strip.
void ResetMask(base::TGradientMask& mask)
{
    mask.StartValue = 1;
    mask.EndValue = 1;
    mask.MinPos = 0;
    mask.MaxPos = 1;
}

// The last value gets a comma too; ReadMaskText() drops the empty part this leaves at the end.
QString MaskText(const base::TGradientMask& mask)
{
    QString text;
    for (float v : {mask.StartValue, mask.EndValue, mask.MinPos, mask.MaxPos}) {
        text += DGFloatToStr(v);
        text += QLatin1Char(',');
    }
    return text;
}

// Four parts, each followed by a comma (the last comma may be missing); any other count
// leaves the mask as it was.
void ReadMaskText(const QString& value, base::TGradientMask& mask)
{
    QStringList parts = value.split(QLatin1Char(','));
    // "1,1,0,1," splits into five parts, the fifth empty. Only one such part is removed, so a
    // value ending in two commas still has five and is ignored.
    if (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    if (parts.size() != 4)
        return;
    // A part that is no number takes the ResetMask() value of its field, not the value the mask
    // had before.
    mask.StartValue = TextFloat(parts[0], 1);
    mask.EndValue = TextFloat(parts[1], 1);
    mask.MinPos = TextFloat(parts[2], 0);
    mask.MaxPos = TextFloat(parts[3], 1);
}

// A negative side becomes 0, which RenderLink() takes as nothing to draw and CreateLinkContext()
// raises to 1.
int RoundedSide(double side) { return int(RoundToRange(side, 0, INT32_MAX)); }

} // namespace

TDGObjDistort::TDGObjDistort(bool columns) : FColumns(columns)
{
    FStyle = std::uint8_t(columns ? kDistortXKindCode : kDistortYKindCode);
    ResetMask(FMask);
}

TDGObjDistort::~TDGObjDistort() { FreeLinkContext(); }

// Copying between the two orientations carries the settings over, but FColumns is const: the
// object keeps its own cut, and its kind code is set again from it. The link reference is not
// copied; the name is looked up in this object's own parent at the end.
void TDGObjDistort::CopyFrom(const TDGObjBase& source)
{
    // Before the base's copy, which takes the source's image.
    FLinkObj.Reset();
    FreeLinkContext();
    TDGObjBase::CopyFrom(source);
    FStyle = std::uint8_t(FColumns ? kDistortXKindCode : kDistortYKindCode);
    if (const auto* d = dynamic_cast<const TDGObjDistort*>(&source)) {
        FDx = d->FDx;
        FDy = d->FDy;
        FFlip = d->FFlip;
        FRegion = d->FRegion;
        FDLine = d->FDLine;
        FDMax = d->FDMax;
        FDl = d->FDl;
        FLine = d->FLine;
        FMaxAmplify = d->FMaxAmplify;
        FMask.Assign(&d->FMask);
        FAngle = d->FAngle;
        FSkew = d->FSkew;
        FSkewDistance = d->FSkewDistance;
        FLinkObjName = d->FLinkObjName;
    }
    UpdateLink();
}

// ---- the stored record ----

bool TDGObjDistort::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // The table has no length of its own: a record cut inside it is no record at all, or
    // every later object would be read from the wrong place.
    QByteArrayView bytes;
    if (!reader.bytes(kDistortLineBytes, bytes))
        return false;
    for (std::size_t i = 0; i < kDistortLineCount; ++i) {
        // Through uint8_t, since a signed char of 0xFE would spread its sign over the high byte.
        // The bytes FE FF give 0xFFFE, which is -2.
        const auto lo = std::uint8_t(bytes[qsizetype(2 * i)]);
        const auto hi = std::uint8_t(bytes[qsizetype(2 * i + 1)]);
        FLine[i] = std::int16_t(std::uint16_t(lo | (hi << 8)));
    }
    // A period or step out of range would divide by zero or index past the table.
    FDMax = std::int16_t(Period());
    FDl = std::uint16_t(PhaseStep());
    // Needs the table and the period in their final state, as the spread is taken over entries 0
    // to Period().
    UpdateMaxAmplify();
    UpdateLink();
    return true;
}

bool TDGObjDistort::Write(QByteArray& out) const
{
    if (!TDGObjBase::Write(out))
        return false;
    QByteArray table(qsizetype(kDistortLineBytes), '\0');
    for (std::size_t i = 0; i < kDistortLineCount; ++i) {
        // Unsigned, so that a negative offset splits into its two's complement bytes: -2 is
        // written as FE FF.
        const auto v = std::uint16_t(FLine[i]);
        table[qsizetype(2 * i)] = char(v & 0xFF);
        table[qsizetype(2 * i + 1)] = char(v >> 8);
    }
    out.append(table);
    return true;
}

// ---- property text and codes ----

QString TDGObjDistort::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto put = [&](const char* key, const QString& value) { AppendPropLine(text, key, value); };
    put("DX", DGFloatToStr(FDx));
    put("DY", DGFloatToStr(FDy));
    put("Flip", DGBoolToStr(FFlip));
    put("Region", DGRectFToStr(FRegion));
    put("LineIncrease", QString::number(FDl));
    put("MaxPoint", QString::number(FDMax));
    put("Angle", DGFloatToStr(FAngle));
    put("Skew", DGBoolToStr(FSkew));
    put("SkewDis", DGFloatToStr(FSkewDistance));
    put("Link", FLinkObjName);
    put("Mask", MaskText(FMask));
    return text;
}

// GetPropsText() writes LineIncrease before MaxPoint, so the step must not be cut against the
// period here: under the default period of 10, a step of 40 meant for a period of 100 would shrink
// to 5. Numbers are only kept within their field's type. Link stores the name alone; the lookup
// waits for the next UpdateLink().
void TDGObjDistort::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    if (is("DX"))
        FDx = TextFloat(value, 0);
    else if (is("DY"))
        FDy = TextFloat(value, 0);
    else if (is("Flip"))
        FFlip = DGStrToBool(value);
    else if (is("Region"))
        FRegion = DGStrToRectF(value);
    else if (is("LineIncrease"))
        FDl = std::uint16_t(std::clamp<std::int32_t>(DGStrToIntDef(value, 1), 0, UINT16_MAX));
    else if (is("MaxPoint"))
        FDMax = std::int16_t(std::clamp<std::int32_t>(DGStrToIntDef(value, 1), INT16_MIN, INT16_MAX));
    else if (is("Angle"))
        FAngle = TextFloat(value, 0);
    else if (is("Skew"))
        FSkew = DGStrToBool(value);
    else if (is("SkewDis"))
        FSkewDistance = TextFloat(value, 0);
    else if (is("Link"))
        FLinkObjName = value;
    else if (is("Mask"))
        ReadMaskText(value, FMask);
    else
        TDGObjBase::SetPropText(key, value);
}

// Unlike property text, script values for step, period, shear and link go through the setters. The
// region's edges are set one by one: QRectF::setLeft() and its siblings leave the opposite edge
// where it is.
void TDGObjDistort::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const float real = ScriptFloat(number);
    switch (code) {
    case pcDX: FDx = real; break;
    case pcDY: FDy = real; break;
    case pcRegionLeft: FRegion.setLeft(real); break;
    case pcRegionTop: FRegion.setTop(real); break;
    case pcRegionRight: FRegion.setRight(real); break;
    case pcRegionBottom: FRegion.setBottom(real); break;
    case pcFlip: FFlip = IsOn(number); break;
    case pcLineIncreasement: SetLineIncreament(RoundedInt(number)); break;
    case pcMaxPoint: SetMaxLine(RoundedInt(number)); break;
    case pcLinkWith: SetLinkObject(text); break;
    case pcAngle: FAngle = real; break;
    case pcSkew: FSkew = IsOn(number); break;
    // Passes the raw number, not real: the setter ignores NaN, where real would turn it into a
    // shear of 0, and it clamps infinity to 89.
    case pcSkewDistance: SetSkewDistance(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); return;
    }
}

// Answers the stored fields, which can differ from Period() and PhaseStep() after property text
// was read. The link name returns early because the common ending clears the text.
int TDGObjDistort::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcDX: number = FDx; break;
    case pcDY: number = FDy; break;
    case pcRegionLeft: number = FRegion.left(); break;
    case pcRegionTop: number = FRegion.top(); break;
    case pcRegionRight: number = FRegion.right(); break;
    case pcRegionBottom: number = FRegion.bottom(); break;
    case pcFlip: number = FFlip ? 1 : 0; break;
    case pcLineIncreasement: number = FDl; break;
    case pcMaxPoint: number = FDMax; break;
    case pcAngle: number = FAngle; break;
    case pcSkew: number = FSkew ? 1 : 0; break;
    case pcSkewDistance: number = FSkewDistance; break;
    case pcLinkWith:
        number = 0;
        text = FLinkObjName;
        object = nullptr;
        return kValueText;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjDistort::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcDX, pcDY, pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcFlip,
                     pcLineIncreasement, pcMaxPoint, pcAngle, pcSkew, pcSkewDistance, pcLinkWith})
        AddPropertyName(list, code);
}

// ---- setters ----

int TDGObjDistort::Period() const { return std::clamp<int>(FDMax, kMinPeriod, kMaxPeriod); }

// std::clamp requires a low bound no greater than the high one; Period() being at least 2 ensures
// it. A stored step of 9 with a period of 10 gives 5.
int TDGObjDistort::PhaseStep() const { return std::clamp<int>(FDl, 1, Period() / 2); }

void TDGObjDistort::SetLineIncreament(int value)
{
    // FDMax may still hold 0 or a negative number from property text, hence the upper bound of at
    // least 1.
    FDl = std::uint16_t(std::clamp(value, 1, std::max(1, FDMax / 2)));
}

// A shorter period takes the step down with it: period 10 and step 5, set to period 4, leave step
// 2.
void TDGObjDistort::SetMaxLine(int value)
{
    FDMax = std::int16_t(std::clamp(value, kMinPeriod, kMaxPeriod));
    if (FDl > FDMax / 2)
        FDl = std::uint16_t(FDMax / 2);
}

void TDGObjDistort::SetSkewDistance(double value)
{
    if (!std::isnan(value))
        FSkewDistance = float(std::clamp(value, double(-kMaxSkew), double(kMaxSkew)));
}

// An unchanged name causes no new lookup; UpdateLink() does that. An empty name drops the link but
// does not bring the own image back, since UpdateLink() has set FID to -1 once a link was found.
void TDGObjDistort::SetLinkObject(const QString& name)
{
    if (name == FLinkObjName)
        return;
    FLinkObjName = name;
    UpdateLink();
}

// Both extremes start at 0 so that the result is no smaller than any single offset, which Draw()
// relies on for its margin. Entries from 3 to 8 give 8, not 5; entries from -4 to 6 give 10.
void TDGObjDistort::UpdateMaxAmplify()
{
    int hi = 0;
    int lo = 0;
    for (int i = 0; i <= Period(); ++i) {
        hi = std::max<int>(hi, FLine[std::size_t(i)]);
        lo = std::min<int>(lo, FLine[std::size_t(i)]);
    }
    FMaxAmplify = hi - lo;
}

// ---- the link ----

void TDGObjDistort::UpdateLink()
{
    TDGObjBase* link = FLinkObjName.isEmpty() || !FParent ? nullptr : FParent->GetObjectName(FLinkObjName);
    // A picture of itself would be drawn from inside its own drawing.
    if (link == this)
        link = nullptr;
    FLinkObj = ObjRef(link);
    // The old bitmap may stay: SourceDib() uses it only together with a live link.
    if (!link)
        return;
    FreeLinkContext();
    FID = -1; // the own image is given up for good
    CreateLinkContext(*link);
}

// This is a starting size; RenderLink() follows the linked object's later changes. The context
// draws into the image that FLinkDib owns, so FLinkDib must outlive it, which is why
// FreeLinkContext() lets go of the context first.
void TDGObjDistort::CreateLinkContext(const TDGObjBase& link)
{
    const QRectF r = link.LocalRect();
    FLinkDib = std::make_unique<base::TDibObject>(true);
    FLinkDib->SetSize(std::clamp(RoundedSide(r.width()), 1, kDistortMaxLinkSide),
                      std::clamp(RoundedSide(r.height()), 1, kDistortMaxLinkSide));
    FContext = base::TDGDibContext::CreateFrom(&FLinkDib->Image());
}

void TDGObjDistort::FreeLinkContext()
{
    if (FContext)
        FContext->SetBitmap(nullptr);
    FContext.reset();
    FLinkDib.reset();
    FDib = nullptr; // scene images belong to the scene's image table
}

// A live link takes precedence, and when RenderLink() has nothing to show the own image does not
// stand in for it.
const base::TDibObject* TDGObjDistort::SourceDib()
{
    if (TDGObjBase* link = FLinkObj.Get(); link && FLinkDib && FContext)
        return RenderLink(*link);
    if (!FDib && FParent && FID >= 0)
        FDib = FParent->ImageOfID(FID);
    // A shift left over from a linked rendering would displace the own image in Matrices().
    FShift = QPointF();
    if (!FDib || FDib->IsEmpty())
        return nullptr;
    FWidth = FDib->Width();
    FHeight = FDib->Height();
    return FDib;
}

const base::TDibObject* TDGObjDistort::RenderLink(TDGObjBase& link)
{
    const QRectF r = link.LocalRect();
    if (!std::isfinite(r.width()) || !std::isfinite(r.height()))
        return nullptr;
    const int w = RoundedSide(r.width());
    const int h = RoundedSide(r.height());
    if (w <= 0 || h <= 0)
        return nullptr;
    // A larger link is cropped, not scaled: what lies beyond 4096 pixels from its left or top edge
    // is lost.
    const int dibW = std::min(w, kDistortMaxLinkSide);
    const int dibH = std::min(h, kDistortMaxLinkSide);
    // Resized only when the size changes; the context must then be pointed at the image again.
    if (dibW != FLinkDib->Width() || dibH != FLinkDib->Height()) {
        FLinkDib->SetSize(dibW, dibH);
        FContext->SetBitmap(&FLinkDib->Image());
    }
    FContext->BeginScene();
    FContext->Clear();
    const ObjRef held(&link);
    const float oldX = link.Fx;
    const float oldY = link.Fy;
    // Moves the link so that its bounds start at the bitmap's corner. With the link at x 100 and
    // its bounds starting at 90, the shift is 10; Matrices() subtracts it again, so the link's own
    // position point lands on this object's Fx.
    FShift = QPointF(oldX - r.left(), oldY - r.top());
    link.SetValue(pcFX, FShift.x(), {}, nullptr);
    link.SetValue(pcFY, FShift.y(), {}, nullptr);
    // Moving the linked object can run its macros, which may free it.
    if (TDGObjBase* still = held.Get()) {
        still->Draw(*FContext);
        if ((still = held.Get())) {
            still->SetValue(pcFX, oldX, {}, nullptr);
            still->SetValue(pcFY, oldY, {}, nullptr);
        }
    }
    FContext->EndScene();
    FWidth = dibW;
    FHeight = dibH;
    return FLinkDib.get();
}

// ---- geometry ----

ObjectSkew TDGObjDistort::Skew() const
{
    // The same limit as in Matrices(), so bounds and hit tests shear by the angle that is drawn.
    ObjectSkew skew;
    skew.On = FSkew;
    skew.Vertical = FColumns;
    skew.Angle = std::clamp(FSkewDistance, -kMaxSkew, kMaxSkew);
    return skew;
}

void TDGObjDistort::UpdateLocalRect() { FLocalRect = SkewedBoundsCentered(Frame(), Skew(), FAngle); }

QPointF TDGObjDistort::AbsolutePoint(float x, float y) const
{
    return SceneToLocalSkewedCentered(Frame(), Skew(), QPointF(x, y), FAngle);
}

// Undoes turn and shear, then tests against the upright picture: at a width of 100, x 0 is inside
// and x 100 is not. The wave's offsets and the mask take no part.
bool TDGObjDistort::PtInObject(float x, float y) const
{
    if (FWidth <= 0 || FHeight <= 0 || !std::isfinite(FSkewDistance))
        return false;
    const QPointF p = AbsolutePoint(x, y);
    return p.x() >= 0 && p.y() >= 0 && p.x() < FWidth && p.y() < FHeight;
}

// Takes a point relative to the object's position. No pixel is read, so transparent parts count as
// solid.
bool TDGObjDistort::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

// The bounce region travels with the object, so the room left on each side stays the same.
void TDGObjDistort::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    if (!FLocked)
        FRegion.translate(dx, dy);
}

bool TDGObjDistort::Matrices(QTransform& object, QTransform& shear) const
{
    const double w = FWidth;
    const double h = FHeight;
    const double x = double(Fx) - FShift.x();
    const double y = double(Fy) - FShift.y();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(FAngle) || !std::isfinite(FSkewDistance))
        return false;
    // Qt applies the left factor first: the middle goes to the origin, the picture is mirrored and
    // turned there, then put in its place.
    object = QTransform::fromTranslate(-w / 2, -h / 2) * QTransform::fromScale(FFlipX, FFlipY)
        * QTransform().rotate(FAngle) * QTransform::fromTranslate(w / 2 + x, h / 2 + y);
    shear = QTransform();
    if (FSkew) {
        const double t = std::tan(double(std::clamp(FSkewDistance, -kMaxSkew, kMaxSkew)) * std::numbers::pi / 180);
        // Shears about the middle strip, which stays put. For columns at 45 degrees and a width of
        // 100, column 0 moves up by 50 and column 75 down by 25.
        shear = FColumns ? QTransform(1, t, 0, 1, 0, -t * w / 2) : QTransform(1, 0, t, 1, -t * h / 2, 0);
    }
    return true;
}

// ---- per frame and drawing ----

void TDGObjDistort::Action()
{
    // An inactive object keeps its place and phase, yet Draw() asks only for FEnabled and still
    // shows it.
    if (!FEnabled || !FActive)
        return;
    if (FParent && FParent->HasDeletedObjects)
        UpdateLink();
    const float oldX = Fx;
    const float oldY = Fy;
    if (FPathMoving) {
        PathMovingStep();
    } else if (FDx != 0 || FDy != 0) {
        // With a right edge of 100, an object at 98 with step 5 goes to 103 and its step becomes
        // -5; the next frame brings it back to 98.
        Fx += FDx;
        Fy += FDy;
        // Not pulled back: the reversed step takes the object back on the next frame.
        if (Fx < FRegion.left() || Fx > FRegion.right())
            FDx = -FDx;
        if (Fy < FRegion.top() || Fy > FRegion.bottom())
            FDy = -FDy;
        // After the bounce test, so the picture turns round in the same frame as the step.
        if (FFlip) {
            FFlipX = FDx > 0 ? 1 : -1;
            FFlipY = FDy > 0 ? 1 : -1;
        }
    }
    // Past the period the phase restarts at 0 and the excess is dropped: period 10 with step 3
    // runs 0, 3, 6, 9, 0.
    const int next = int(FDLine) + PhaseStep();
    FDLine = std::int16_t(next > Period() || next < 0 ? 0 : next);
    PositionChanged(oldX, oldY, Fx, Fy);
    FParentSetPos = false;
}

void TDGObjDistort::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || FRendering)
        return;
    FRendering = true;
    // Clears the flag on the early returns too; left set, it would block later draws.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{FRendering};

    // Has to come first: it sets FWidth, FHeight and FShift, which the size test and Matrices()
    // read.
    const base::TDibObject* source = SourceDib();
    base::TCanvas* canvas = context.Canvas();
    if (!source || !canvas || FWidth <= 0 || FHeight <= 0)
        return;
    QTransform object;
    QTransform shear;
    if (!Matrices(object, shear))
        return;
    // Skipped only when the picture, with the wave's spread as margin along the strips,
    // cannot reach the context.
    const QRectF reach = FColumns ? QRectF(0, -FMaxAmplify, FWidth, FHeight + 2.0 * FMaxAmplify)
                                  : QRectF(-FMaxAmplify, 0, FWidth + 2.0 * FMaxAmplify, FHeight);
    if (!(shear * object).mapRect(reach).intersects(QRectF(0, 0, context.Width(), context.Height())))
        return;

    const float opacity = float(FTrans) / 100.0f;
    canvas->SetMatrix(object);
    // The spread of 16-bit entries can reach 65,535 pixels, and the composed picture would grow by
    // as much; above 8,192 the strips are drawn singly.
    if (FSkew || FMaxAmplify > 2 * kDistortMaxLinkSide)
        DrawStrips(*canvas, source->Image(), shear, opacity);
    else
        DrawComposed(*canvas, source->Image(), opacity);
    // The canvas is the context's, so this object's matrix must not stay behind for whatever is
    // drawn next.
    canvas->SetMatrix(QTransform());
}

// The added period keeps the index from going negative should the phase be. Period 10, phase 7 and
// strip 25 give (7 + 10 + 5) % 10, entry 2.
int TDGObjDistort::StripOffset(int strip) const
{
    const int period = Period();
    return FLine[std::size_t((int(FDLine) % period + period + strip % period) % period)];
}

// The ramp position runs from 0 at the first strip to just under 1 at the last. A NaN fails the
// comparison and ends as 0, not drawn.
float TDGObjDistort::StripOpacity(int strip, int strips, float opacity) const
{
    const float o = opacity * FMask.GetValue(float(strip) / float(strips));
    return o > 0 ? std::min(o, 1.0f) : 0.0f;
}

void TDGObjDistort::DrawStrips(base::TCanvas& canvas, const QImage& image, const QTransform& shear, float opacity)
{
    const int strips = FColumns ? image.width() : image.height();
    const int length = FColumns ? image.height() : image.width();
    for (int i = 0; i < strips; ++i) {
        const float o = StripOpacity(i, strips, opacity);
        if (!(o > 0))
            continue;
        const double d = StripOffset(i);
        // Only the strip's origin is sheared. For column 0 of 100 at 45 degrees with offset 4, it
        // lands at y -46.
        const QPointF at = shear.map(FColumns ? QPointF(i, d) : QPointF(d, i));
        const QRectF src = FColumns ? QRectF(i, 0, 1, length) : QRectF(0, i, length, 1);
        canvas.DrawBitmap(image, src, QRectF(at, src.size()), o, false);
    }
}

void TDGObjDistort::DrawComposed(base::TCanvas& canvas, const QImage& picture, float opacity)
{
    const QImage image = picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int strips = FColumns ? image.width() : image.height();
    const int length = FColumns ? image.height() : image.width();
    int lo = 0;
    int hi = 0;
    // Offsets repeat after one period, so these strips show every offset in use. As both extremes
    // start at 0, lo is never positive and hi never negative.
    for (int i = 0; i < std::min(strips, Period()); ++i) {
        lo = std::min(lo, StripOffset(i));
        hi = std::max(hi, StripOffset(i));
    }
    const int span = length + hi - lo;
    const QSize size = FColumns ? QSize(strips, span) : QSize(span, strips);
    // The picture is kept between frames and allocated anew only when the spread or the source
    // size changes.
    if (FComposed.size() != size || FComposed.format() != QImage::Format_ARGB32_Premultiplied)
        FComposed = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (FComposed.isNull())
        return;
    // Strips do not fill their whole span, and the last frame's pixels are still there.
    FComposed.fill(Qt::transparent);
    const qsizetype srcStride = image.bytesPerLine() / 4;
    const qsizetype dstStride = FComposed.bytesPerLine() / 4;
    // constBits() reads without detaching; bits() could copy the whole shared image.
    const auto* src = reinterpret_cast<const QRgb*>(image.constBits());
    auto* dst = reinterpret_cast<QRgb*>(FComposed.bits());
    // A premultiplied pixel faded by scale / 256, every channel alike.
    auto fade = [](QRgb p, std::uint32_t scale) {
        // Red and blue in one multiplication: with a scale of at most 255 a product stays below
        // 65,536 and cannot spill into its neighbour. A channel of 200 at scale 128 gives 100.
        const std::uint32_t rb = (((p & 0x00FF00FFu) * scale) >> 8) & 0x00FF00FFu;
        // Alpha and green are shifted down before multiplying, so their results already lie in the
        // right bytes.
        const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * scale) & 0xFF00FF00u;
        return QRgb(rb | ag);
    };
    // The strips' shifts and fades first, so that the copy walks both pictures row by row.
    std::vector<int> shift(std::size_t(strips), 0);
    std::vector<std::uint32_t> scale(std::size_t(strips), 0);
    bool any = false;
    for (int i = 0; i < strips; ++i) {
        const float o = StripOpacity(i, strips, opacity);
        if (!(o > 0))
            continue;
        any = true;
        // A scale of 0 marks a strip to skip, so a faint one is raised to 1: opacity 0.001 would
        // round to 0. Opacity 0.5 gives 128, and 1 gives 256, a plain copy.
        scale[std::size_t(i)] = std::max<std::uint32_t>(1, std::uint32_t(std::lround(o * 256)));
        // Taking lo off makes the shift run from 0 to hi - lo, so each write stays inside the
        // span. Offsets from -4 to 6 on a length of 100 give a span of 110 and shifts of 0 to 10.
        shift[std::size_t(i)] = StripOffset(i) - lo;
    }
    auto put = [&](QRgb p, std::uint32_t s) { return s >= 256 ? p : fade(p, s); };
    if (FColumns) {
        for (int k = 0; k < length; ++k) {
            const QRgb* row = src + k * srcStride;
            for (int i = 0; i < strips; ++i)
                if (const std::uint32_t s = scale[std::size_t(i)])
                    dst[(k + shift[std::size_t(i)]) * dstStride + i] = put(row[i], s);
        }
    } else {
        for (int i = 0; i < strips; ++i) {
            const std::uint32_t s = scale[std::size_t(i)];
            if (!s)
                continue;
            const QRgb* row = src + i * srcStride;
            QRgb* out = dst + i * dstStride + shift[std::size_t(i)];
            for (int k = 0; k < length; ++k)
                out[k] = put(row[k], s);
        }
    }
    if (!any)
        return;
    // Puts back the lo taken off the shifts, so that an offset of 0 lies where the picture rests.
    const QPointF at = FColumns ? QPointF(0, lo) : QPointF(lo, 0);
    canvas.DrawBitmap(FComposed, QRectF(QPointF(), QSizeF(size)), QRectF(at, QSizeF(size)), 1, false);
}

// ---- lifecycle ----

void TDGObjDistort::BeforePlay()
{
    // Looks the link up again, since a name that found nothing while the record was read may have
    // its object by now.
    TDGObjBase::BeforePlay();
    UpdateLink();
}

void TDGObjDistort::Update()
{
    TDGObjBase::Update();
    UpdateLink();
}

// FLine and FDMax are public, and writing them directly does not refresh the spread; code that
// does so must call this or UpdateMaxAmplify().
void TDGObjDistort::Changed()
{
    TDGObjBase::Changed();
    UpdateMaxAmplify();
}

// Code and class must agree: the X class cuts columns, and its constructor sets kind 7 by itself.
KindInfo DistortXKindInfo() { return RecordKindInfo<TDGObjDistortX>(kDistortXKindCode); }
KindInfo DistortYKindInfo() { return RecordKindInfo<TDGObjDistortY>(kDistortYKindCode); }

} // namespace lumora::scene
