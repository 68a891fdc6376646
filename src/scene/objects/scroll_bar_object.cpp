/*
 * Runs a scroll bar from stored ids, sizes and colours to drawn parts and learner input.
 * LoadImages turns ids and the related object's name into pointers, while the Build methods paint
 * pictures for parts that have no image. PartRect is the shared geometry: HitPart, MouseDown and
 * Draw all place parts through it, in the bar's unturned frame. Input first passes through
 * AbsolutePoint; MouseDown records the held part in FPressed, then MouseMove drags the thumb and
 * Action repeats arrow and track steps, both ending in MoveByLearner. Changes to size, range or
 * style must rebuild the painted parts, because Draw only copies them.
 */
#include "scene/objects/scroll_bar_object.h"

#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// Painted parts are made only up to this size on a side: a bar stretched by a script to a
// huge size draws nothing instead of asking for gigabytes of pixels.
constexpr int kMaxPaintedSide = 8192;
// Units per tick while an arrow or the track is held.
constexpr float kArrowStep = 1;
constexpr float kTrackStep = 8;

// The limits passed here keep the result inside 32 bits, so the cast cannot overflow on a huge
// script number. Callers sort out NaN before they get here.
std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Only "0 or not" is read from the direction byte: a stored value beyond it stays vertical.
std::uint8_t OrientByte(std::int32_t value)
{
    // Clamping comes before the narrowing because a plain cast would turn 256 into 0 and make the
    // bar horizontal; here 256 becomes 255 and -1 becomes 1.
    return value == 0 ? 0 : static_cast<std::uint8_t>(std::clamp<std::int32_t>(value, 1, 255));
}

// Zero and negative sides fail as well, so callers can hand over a computed size unchecked.
bool Paintable(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPaintedSide && height <= kMaxPaintedSide;
}

// A transparent picture of that size, painted by paint on a canvas over it.
template <typename Paint>
std::unique_ptr<base::TDibObject> PaintedDib(int width, int height, Paint&& paint)
{
    // The result is never null: when no context or canvas can be had, the sized picture comes back
    // without paint having run. Since paint runs before the return, its lambda may capture the
    // caller's locals by reference.
    auto dib = std::make_unique<base::TDibObject>(true);
    dib->SetSize(width, height);
    if (auto context = base::TDGDibContext::CreateFrom(&dib->Image()))
        if (base::TCanvas* canvas = context->Canvas()) {
            canvas->BeginScene();
            paint(*canvas);
            canvas->EndScene();
        }
    return dib;
}

// QRectF's own contains also accepts points on the right and bottom edges. With half-open edges,
// neighbours such as the track and the thumb never both claim the point where they meet.
bool Contains(const QRectF& r, QPointF p)
{
    // Left and top edges belong to the rectangle, right and bottom ones do not.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

TDGObjScrollbar::TDGObjScrollbar()
{
    FStyle = kScrollbarKindCode;
    // The fields are set directly and the parts built once afterwards. With the default FMax of
    // 100 this gives a thumb of 149 - 100 + 1 = 50 pixels and a track of 100, one pixel per unit.
    FWidth = 12;
    FHeight = 150;
    BuildBackground();
    ComputeThumbSize();
}

// Defined here because the header only forward-declares TDibObject, and the unique_ptr members
// need the full type to delete their pictures.
TDGObjScrollbar::~TDGObjScrollbar() = default;

// ---- size and images ----

void TDGObjScrollbar::SetWidth(int value)
{
    // An own image dictates the size: the requested value is then ignored and the image's width
    // taken. Otherwise a negative request becomes 0.
    value = HasOwnImage() ? FDib->Width() : std::max(value, 0);
    if (value == FWidth)
        return;
    FWidth = value;
    SizeChanged();
}

void TDGObjScrollbar::SetHeight(int value)
{
    value = HasOwnImage() ? FDib->Height() : std::max(value, 0);
    if (value == FHeight)
        return;
    FHeight = value;
    SizeChanged();
}

void TDGObjScrollbar::SizeChanged()
{
    // Only parts that are painted depend on the size. An own image or a box image is drawn as it
    // is, so its painted counterpart need not be made again.
    if (FID < 0)
        BuildBackground();
    if (!FDibBox)
        ComputeThumbSize();
    UpdateLocalRect();
}

void TDGObjScrollbar::UpdateLocalRect()
{
    FLocalRect = RotatedBounds(Frame(), FCenterPos, FAngle);
}

void TDGObjScrollbar::SetParentScene(TDGScene* scene)
{
    // The base goes first because LoadImages does its lookups through FParent.
    TDGObjBase::SetParentScene(scene);
    LoadImages();
}

void TDGObjScrollbar::SetImage(base::TDibObject* image)
{
    TDGObjBase::SetImage(image);
    // An image counts as the bar's own only together with an id of 0 or more. It then sets the
    // size, and the painted background is dropped since Draw would no longer choose it.
    if (image && FID >= 0) {
        SetWidth(image->Width());
        SetHeight(image->Height());
        FDibBk.reset();
    } else {
        BuildBackground();
    }
    UpdateLocalRect();
}

void TDGObjScrollbar::LoadImages()
{
    // Without a scene nothing can be looked up, so pointers and painted parts stay as they were.
    // Callers that need painted parts before a scene is set must build them themselves, as
    // CopyFrom does.
    if (!FParent)
        return;
    // The part pointers are borrowed from the scene. They are looked up again after changes and
    // before play, so that none is kept past a change of the image table; a negative id gives
    // null.
    auto image = [&](int id) { return id >= 0 ? FParent->ImageOfID(id) : nullptr; };
    FDibUp = image(FUpID);
    FDibDown = image(FDownID);
    FDibBox = image(FBoxID);
    // An empty name clears the link, including one given through SetRelatedObject.
    FRelObj = FRelObjName.isEmpty() ? ObjRef() : ObjRef(FParent->GetObjectName(FRelObjName));
    if (FID < 0)
        BuildBackground();
    if (!FDibBox)
        ComputeThumbSize();
    UpdateLocalRect();
}

void TDGObjScrollbar::ValidateID(base::TDibObject* image, int id)
{
    TDGObjBase::ValidateID(image, id);
    LoadImages();
}

void TDGObjScrollbar::ValidateDibID(base::TDibObject* image, int id)
{
    TDGObjBase::ValidateDibID(image, id);
    LoadImages();
}

bool TDGObjScrollbar::UseDib(const base::TDibObject* image) const
{
    // The null test matters: parts without an image hold null pointers, and a null argument would
    // otherwise match one of them.
    return image && (image == FDib || image == FDibUp || image == FDibDown || image == FDibBox);
}

void TDGObjScrollbar::BeforePlay()
{
    TDGObjBase::BeforePlay();
    LoadImages();
}

void TDGObjScrollbar::Changed() { LoadImages(); }

// ---- painted parts ----

void TDGObjScrollbar::ComputeThumbSize()
{
    const int length = Length() - 1;
    // The thumb takes what the track does not need for one pixel per unit: a bar of 300 with FMax
    // 100 gets 299 - 100 + 1 = 200, leaving a track of 100. When FMax is too large for that, the
    // thumb stays at 50 and a pixel stands for more than one unit.
    FThumbSize = length > FMax ? static_cast<std::int32_t>(std::int64_t(length) - FMax + 1) : 50;
    FThumbSize = std::max(FThumbSize, 50);
    BuildThumb();
}

void TDGObjScrollbar::BuildBackground()
{
    if (FWidth <= 0 || FHeight <= 0)
        return;
    // Too large a size must drop the old picture too, or Draw would go on showing one made for
    // another size.
    if (!Paintable(FWidth, FHeight)) {
        FDibBk.reset();
        return;
    }
    FDibBk = PaintedDib(FWidth, FHeight, [this](base::TCanvas& canvas) {
        canvas.Fill.Color = base::ColorToAlpha(FColor);
        if (FSmallStyle) {
            canvas.FillRect(QRectF(0, 0, FWidth, FHeight), 1);
            return;
        }
        // A groove 4 pixels wide along the middle, outlined a little darker.
        const int mid = (Vertical() ? FWidth : FHeight) / 2;
        const int end = (Vertical() ? FHeight : FWidth) - 4;
        const QRectF groove = Vertical() ? QRectF(QPointF(mid - 2, 4), QPointF(mid + 2, end))
                                         : QRectF(QPointF(4, mid - 2), QPointF(end, mid + 2));
        canvas.FillRect(groove, 1);
        QPainterPath outline;
        // Moved out by half a pixel, the line of thickness 1 runs just outside the groove, from 3
        // to 4 on its left side, and leaves the fill uncovered.
        outline.addRoundedRect(groove.adjusted(-0.5, -0.5, 0.5, 0.5), 2, 2);
        canvas.Stroke.Color = base::ChangeColorLuminance(base::ColorToAlpha(FColor), -25);
        canvas.Stroke.Thickness = 1;
        canvas.DrawPath(outline, 1);
    });
}

void TDGObjScrollbar::BuildThumb()
{
    // Dropped before the size check, so a thumb that cannot be painted leaves none behind rather
    // than an outdated one.
    FDibThumb.reset();
    const QRectF r = ThumbRect(0);
    const int w = static_cast<int>(r.width());
    const int h = static_cast<int>(r.height());
    if (!Paintable(w, h))
        return;
    FDibThumb = PaintedDib(w, h, [&](base::TCanvas& canvas) {
        // With no range the picture stays fully transparent: it exists and can be drawn, but shows
        // no thumb.
        if (FMax <= 0)
            return;
        QPainterPath shape;
        if (FSmallStyle) {
            // The half-pixel inset keeps the outline inside the picture; without it, half the
            // line's thickness would be cut off at the edges.
            shape.addRect(QRectF(0.5, 0.5, w - 1, h - 1));
        } else {
            const QRectF pill = QRectF(0, 0, w, h).adjusted(2, 2, -2, -2);
            // Half the pill's short side gives fully round ends: a bar 12 wide leaves a pill 8
            // wide with a radius of 4.
            const double radius = (Vertical() ? pill.width() : pill.height()) / 2;
            shape.addRoundedRect(pill, radius, radius);
        }
        canvas.Fill.Color = base::ColorToAlpha(FThumbColor);
        canvas.FillPath(shape, 1);
        canvas.Stroke.Color = base::ColorToAlpha(FColor);
        canvas.Stroke.Thickness = 1;
        canvas.DrawPath(shape, 1);
    });
}

// ---- geometry along the bar ----

int TDGObjScrollbar::TrackLength() const
{
    // At least 1, for a bar no longer than its thumb. MouseMove works out its own track instead,
    // because it has to tell that case apart.
    const int track = Length() - FThumbSize;
    return track <= 0 ? 1 : track;
}

float TDGObjScrollbar::ThumbOffset() const
{
    // Positions up to 1 leave the thumb at the very start. Beyond that it moves in proportion:
    // with a track of 100 and FMax 100, position 40 gives offset 40, and position 100 puts the end
    // of a 50 pixel thumb at 150, the bar's end.
    if (FMax <= 0 || FPosition <= 1)
        return 0;
    return float(TrackLength()) / float(FMax) * FPosition;
}

QRectF TDGObjScrollbar::ThumbRect(float offset) const
{
    return Vertical() ? QRectF(0, offset, FWidth, FThumbSize) : QRectF(offset, 0, FThumbSize, FHeight);
}

float TDGObjScrollbar::BoxPosition() const
{
    // With nothing to scroll the box stands at the bar's start.
    if (FMax <= 0 || !FDibBox)
        return Start();
    // The box image's frame takes the place of FThumbSize. With a length of 150, a frame of 30 and
    // FMax 100, position 50 lies 120 / 100 * 50 = 60 past the start. Unlike ThumbOffset, the
    // result already includes the bar's place in the scene.
    const int frame = Vertical() ? FDibBox->FrameHeight() : FDibBox->FrameWidth();
    return Start() + float(Length() - frame) / float(FMax) * FPosition;
}

QRectF TDGObjScrollbar::PartRect(TPart part) const
{
    const base::TDibObject* image = part == spUp ? FDibUp : part == spDown ? FDibDown : part == spBox ? FDibBox : nullptr;
    // A missing arrow gives an empty rectangle, which contains no point, so HitPart needs no test
    // for it. A missing box image falls back to the painted thumb.
    if (!image) {
        if (part != spBox)
            return {};
        return ThumbRect(ThumbOffset()).translated(Fx, Fy);
    }
    const float fw = float(image->FrameWidth());
    const float fh = float(image->FrameHeight());
    float x = Fx, y = Fy;
    if (Vertical()) {
        // Arrows sit outside the bar's ends and line up with its left edge, or its top edge when
        // horizontal; only the box is centred across the bar.
        y = part == spUp ? Fy - fh : part == spDown ? Fy + float(FHeight) : BoxPosition();
        if (part == spBox)
            x = Fx + (float(FWidth) - fw) / 2;
    } else {
        x = part == spUp ? Fx - fw : part == spDown ? Fx + float(FWidth) : BoxPosition();
        if (part == spBox)
            y = Fy + (float(FHeight) - fh) / 2;
    }
    return QRectF(x, y, fw, fh);
}

TDGObjScrollbar::TPart TDGObjScrollbar::HitPart(float x, float y) const
{
    const QPointF p(x, y);
    const QRectF box = PartRect(spBox);
    const QRectF bar(Fx, Fy, FWidth, FHeight);
    // The track is split at the box. An upright bar of 150 at Fy 0 with its thumb at 40 to 90 has
    // 0 to 40 before it and 90 to 150 after it. If the box reaches past an end, that side has no
    // positive length and is never hit.
    const QRectF before = Vertical() ? QRectF(QPointF(bar.left(), bar.top()), QPointF(bar.right(), box.top()))
                                     : QRectF(QPointF(bar.left(), bar.top()), QPointF(box.left(), bar.bottom()));
    const QRectF after = Vertical() ? QRectF(QPointF(bar.left(), box.bottom()), QPointF(bar.right(), bar.bottom()))
                                    : QRectF(QPointF(box.right(), bar.top()), QPointF(bar.right(), bar.bottom()));
    if (Contains(PartRect(spUp), p))
        return spUp;
    if (Contains(PartRect(spDown), p))
        return spDown;
    if (Contains(before, p))
        return spTrackBefore;
    if (Contains(after, p))
        return spTrackAfter;
    // Tested on its own rectangle rather than the bar's, so a box image wider than the bar can
    // also be grabbed where it sticks out.
    if (Contains(box, p))
        return spBox;
    return spNone;
}

QPointF TDGObjScrollbar::AbsolutePoint(float x, float y) const
{
    return SceneToLocalRotated(Frame(), FCenterPos, QPointF(x, y), FAngle) + QPointF(Fx, Fy);
}

bool TDGObjScrollbar::IsSolidAt(float x, float y) const
{
    // The argument counts from the object's corner while AbsolutePoint works in scene coordinates,
    // so the place is added before turning the point back and taken off again after.
    const QPointF p = AbsolutePoint(x + Fx, y + Fy) - QPointF(Fx, Fy);
    QRectF area(0, 0, FWidth, FHeight);
    if (Vertical())
        area.adjust(0, FDibUp ? -FDibUp->FrameHeight() : 0, 0, FDibDown ? FDibDown->FrameHeight() : 0);
    else
        area.adjust(FDibUp ? -FDibUp->FrameWidth() : 0, 0, FDibDown ? FDibDown->FrameWidth() : 0, 0);
    return Contains(area, p);
}

// ---- setters ----

void TDGObjScrollbar::Redraw() const
{
    if (FParent)
        FParent->Invalidate();
}

void TDGObjScrollbar::SetPosition(double position)
{
    if (std::isnan(position))
        return;
    // The upper limit is held at 0 or more because std::clamp requires its low bound not to exceed
    // its high one, which a negative FMax would break.
    const float p = static_cast<float>(std::clamp(position, 0.0, double(std::max(FMax, 0))));
    if (p == FPosition)
        return;
    FPosition = p;
    Redraw();
}

void TDGObjScrollbar::SetMax(int max)
{
    if (max == FMax)
        return;
    FMax = max;
    if (!FDibBox)
        ComputeThumbSize();
}

void TDGObjScrollbar::SetOrient(int orient)
{
    // Script values end up as 0 or 1: 7 becomes 1 and -3 becomes 0. Text from a record goes
    // through OrientByte instead, where any value other than 0 means vertical.
    const std::uint8_t value = orient > 1 ? 1 : static_cast<std::uint8_t>(std::max(orient, 0));
    if (value == FOrient)
        return;
    FOrient = value;
    if (FID < 0)
        BuildBackground();
    if (!FDibBox)
        ComputeThumbSize();
}

void TDGObjScrollbar::SetSmallStyle(bool small)
{
    if (small == FSmallStyle)
        return;
    FSmallStyle = small;
    if (FID < 0)
        BuildBackground();
    if (!FDibBox)
        ComputeThumbSize();
}

void TDGObjScrollbar::SetUpID(int id)
{
    if (id == FUpID)
        return;
    FUpID = id;
    LoadImages();
}

void TDGObjScrollbar::SetDownID(int id)
{
    if (id == FDownID)
        return;
    FDownID = id;
    LoadImages();
}

void TDGObjScrollbar::SetBoxID(int id)
{
    if (id == FBoxID)
        return;
    FBoxID = id;
    // Besides finding the new box, this makes the painted thumb again when the id leads to no
    // image.
    LoadImages();
}

void TDGObjScrollbar::SetColor(base::TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    if (FID < 0)
        BuildBackground();
}

void TDGObjScrollbar::SetBoxColor(base::TColor color)
{
    if (color == FThumbColor)
        return;
    FThumbColor = color;
    if (!FDibBox)
        BuildThumb();
}

void TDGObjScrollbar::SetAngle(float angle)
{
    if (std::isnan(angle) || angle == FAngle)
        return;
    FAngle = angle;
    UpdateLocalRect();
}

void TDGObjScrollbar::SetCenterX(float x)
{
    if (!std::isnan(x))
        FCenterPos.setX(x);
    UpdateLocalRect();
}

void TDGObjScrollbar::SetCenterY(float y)
{
    if (!std::isnan(y))
        FCenterPos.setY(y);
    UpdateLocalRect();
}

// ---- property text, codes and copy ----

QString TDGObjScrollbar::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    // SetPropText compares these same keys without the colon, so a key renamed here must be
    // renamed there, and records already stored would lose the value.
    line(QLatin1StringView("UpID:"), QString::number(FUpID));
    line(QLatin1StringView("DownID:"), QString::number(FDownID));
    line(QLatin1StringView("BoxID:"), QString::number(FBoxID));
    line(QLatin1StringView("Max:"), QString::number(FMax));
    line(QLatin1StringView("RelObj:"), FRelObjName);
    line(QLatin1StringView("Orient:"), QString::number(FOrient));
    line(QLatin1StringView("Color:"), DGColorToStr(FColor));
    line(QLatin1StringView("BoxColor:"), DGColorToStr(FThumbColor));
    line(QLatin1StringView("Small:"), DGBoolToStr(FSmallStyle));
    line(QLatin1StringView("Angle:"), DGFloatToStr(FAngle));
    line(QLatin1StringView("CenterX:"), DGFloatToStr(FCenterPos.x()));
    line(QLatin1StringView("CenterY:"), DGFloatToStr(FCenterPos.y()));
    return text;
}

void TDGObjScrollbar::SetPropText(const QString& key, const QString& value)
{
    // Fields are set directly, without the setters' rebuilding; ReadFromStream calls LoadImages
    // once after the base has read the record.
    if (key == QLatin1StringView("UpID"))
        FUpID = DGStrToIntDef(value, -1);
    else if (key == QLatin1StringView("DownID"))
        FDownID = DGStrToIntDef(value, -1);
    else if (key == QLatin1StringView("BoxID"))
        FBoxID = DGStrToIntDef(value, -1);
    else if (key == QLatin1StringView("Max"))
        FMax = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("RelObj"))
        FRelObjName = value;
    else if (key == QLatin1StringView("Orient"))
        FOrient = OrientByte(DGStrToIntDef(value, 1));
    else if (key == QLatin1StringView("Color"))
        FColor = DGStrToColor(value);
    else if (key == QLatin1StringView("BoxColor"))
        FThumbColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Small"))
        FSmallStyle = DGStrToBool(value);
    else if (key == QLatin1StringView("Angle"))
        FAngle = static_cast<float>(DGStrToFloatDef(value, 0));
    else if (key == QLatin1StringView("CenterX"))
        FCenterPos.setX(DGStrToFloatDef(value, 0.5));
    else if (key == QLatin1StringView("CenterY"))
        FCenterPos.setY(DGStrToFloatDef(value, 0.5));
    else
        TDGObjBase::SetPropText(key, value);
}

bool TDGObjScrollbar::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    FStyle = kScrollbarKindCode;
    // A non-finite angle or centre would spread through the drawing matrix and the hit test, so
    // the defaults take its place before LoadImages computes the local rectangle.
    if (!std::isfinite(FAngle))
        FAngle = 0;
    if (!std::isfinite(FCenterPos.x()) || !std::isfinite(FCenterPos.y()))
        FCenterPos = QPointF(0.5, 0.5);
    LoadImages();
    return true;
}

void TDGObjScrollbar::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kScrollbarKindCode;
    if (const auto* bar = dynamic_cast<const TDGObjScrollbar*>(&source)) {
        FUpID = bar->FUpID;
        FDownID = bar->FDownID;
        FBoxID = bar->FBoxID;
        FMax = bar->FMax;
        FColor = bar->FColor;
        FThumbColor = bar->FThumbColor;
        FSmallStyle = bar->FSmallStyle;
        FOrient = bar->FOrient;
        FAngle = bar->FAngle;
        FCenterPos = bar->FCenterPos;
        FRelObjName = bar->FRelObjName;
    }
    // Position, link and pressed part belong to the running bar and are not taken over; the copy
    // starts at 0 with nothing held.
    FPosition = 0;
    FBoxPos = 0;
    FRelObj.Reset();
    FPressed = spNone;
    // A copy may have no scene yet, and LoadImages then returns at once, so the painted parts are
    // made here first.
    if (FID < 0)
        BuildBackground();
    ComputeThumbSize();
    LoadImages();
}

void TDGObjScrollbar::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const bool isNumber = !std::isnan(number);
    switch (code) {
    // NaN is handed on as it is, since SetPosition ignores it; any other number is rounded to a
    // whole position.
    case pcPosition: SetPosition(isNumber ? double(RoundInt(number)) : number); break;
    case pcMax:
        if (isNumber)
            SetMax(RoundInt(number));
        break;
    case pcDibID:
        // Only a negative id acts: it removes the own image and brings back the painted
        // background. An id of 0 or more changes nothing here, nor does NaN, which fails the
        // comparison.
        if (number < 0) {
            Clean();
            SetImage(nullptr);
            FDib = nullptr;
            FID = -1;
        }
        break;
    case pcAngle: SetAngle(static_cast<float>(number)); break;
    case pcColor:
        if (isNumber)
            SetColor(static_cast<base::TColor>(RoundInt(number)));
        break;
    case pcOrientation:
        if (isNumber)
            SetOrient(RoundInt(number));
        break;
    case pcUpButtonID:
        if (isNumber)
            SetUpID(RoundInt(number));
        break;
    case pcDownButtonID:
        if (isNumber)
            SetDownID(RoundInt(number));
        break;
    case pcBoxButtonID:
        if (isNumber)
            SetBoxID(RoundInt(number));
        break;
    // Just the name is stored; the link itself follows at the next LoadImages.
    case pcAffectObject: FRelObjName = text; break;
    case pcBoxColor:
        if (isNumber)
            SetBoxColor(static_cast<base::TColor>(RoundInt(number)));
        break;
    case pcSmallStyle:
        if (isNumber)
            SetSmallStyle(number != 0);
        break;
    case pcCenterX: SetCenterX(static_cast<float>(number)); break;
    case pcCenterY: SetCenterY(static_cast<float>(number)); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjScrollbar::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcPosition: number = FPosition; break;
    case pcMax: number = FMax; break;
    case pcDibID: number = FID; break;
    case pcAngle: number = FAngle; break;
    case pcColor: number = FColor; break;
    case pcOrientation: number = FOrient; break;
    case pcUpButtonID: number = FUpID; break;
    case pcDownButtonID: number = FDownID; break;
    case pcBoxButtonID: number = FBoxID; break;
    case pcAffectObject:
        // This code answers with text and returns by itself; the number codes share the ending
        // below the switch, which clears text and object.
        number = 0;
        text = FRelObjName;
        object = nullptr;
        return kValueText;
    case pcBoxColor: number = FThumbColor; break;
    case pcSmallStyle: number = FSmallStyle ? 1 : 0; break;
    case pcCenterX: number = FCenterPos.x(); break;
    case pcCenterY: number = FCenterPos.y(); break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjScrollbar::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcPosition, pcMax, pcAngle, pcCenterX, pcCenterY})
        AddPropertyName(list, code);
}

// ---- input and per tick ----

void TDGObjScrollbar::MoveByLearner(float position)
{
    // NaN passes through std::clamp unchanged because its comparisons are false, so the test after
    // it still catches it. A step past either end is clamped to the present position and stops
    // there, without scrolling or a click.
    position = std::clamp(position, 0.0f, float(std::max(FMax, 0)));
    if (std::isnan(position) || position == FPosition)
        return;
    const float old = FPosition;
    // Stored before the calls below, so a scroll or click handler that asks for the position sees
    // the new one.
    FPosition = position;
    if (TDGObjBase* related = FRelObj.Get()) {
        // The position keeps its fraction, but the related object is scrolled by whole units.
        const int delta = RoundInt(double(FPosition) - double(old));
        if (Vertical())
            related->VScroll(delta);
        else
            related->HScroll(delta);
    }
    DoClickEvent();
    Redraw();
}

bool TDGObjScrollbar::MouseDown(TGestureInfo&, float x, float y)
{
    const QPointF p = AbsolutePoint(x, y);
    FPressed = HitPart(float(p.x()), float(p.y()));
    if (FPressed == spBox) {
        const QRectF box = PartRect(spBox);
        // Remembers where inside the thumb it was grabbed, so that it does not jump to the pointer
        // on the first move. Arrows and track need no offset; Action repeats their steps while
        // FPressed holds them.
        FOffs = float(Vertical() ? p.y() - box.top() : p.x() - box.left());
        Redraw();
        if (FParent)
            FParent->SetCapture(this);
    }
    return FPressed != spNone;
}

bool TDGObjScrollbar::MouseMove(float x, float y)
{
    const QPointF p = AbsolutePoint(x, y);
    // With nothing held, a move only reports whether the pointer is over a part.
    if (FPressed == spNone)
        return HitPart(float(p.x()), float(p.y())) != spNone;
    if (FPressed == spBox) {
        const int thumb = FDibBox ? (Vertical() ? FDibBox->FrameHeight() : FDibBox->FrameWidth()) : FThumbSize;
        FBoxPos = float(Vertical() ? p.y() : p.x()) - FOffs;
        // A thumb as long as the bar leaves no track: the position stays at the start.
        const int track = Length() - thumb;
        // Turns the thumb's start back into a position. For a bar at Fy 100 with a track of 100
        // and FMax 100, a thumb at 140 grabbed at 150 has FOffs 10; moving to 175 puts its start
        // at 165, which gives position 65.
        MoveByLearner(track > 0 ? (FBoxPos - Start()) * float(FMax) / float(track) : 0.0f);
    }
    return true;
}

bool TDGObjScrollbar::MouseUp(TGestureInfo&, float, float)
{
    // Ends the hold wherever the pointer is, so Action stops stepping and the arrows and box go
    // back to frame 0.
    FPressed = spNone;
    Redraw();
    return false;
}

void TDGObjScrollbar::Action()
{
    if (!FEnabled || !FActive)
        return;
    if (FPathMoving)
        PathMovingStep();
    // A held thumb has no step here because MouseMove moves it. Holding the track for 5 ticks
    // moves 40 units, or fewer if an end is reached.
    switch (FPressed) {
    case spUp: MoveByLearner(FPosition - kArrowStep); break;
    case spDown: MoveByLearner(FPosition + kArrowStep); break;
    case spTrackBefore: MoveByLearner(FPosition - kTrackStep); break;
    case spTrackAfter: MoveByLearner(FPosition + kTrackStep); break;
    default: break;
    }
}

// ---- drawing ----

void TDGObjScrollbar::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    base::TCanvas* canvas = context.Canvas();
    if (!canvas)
        return;
    const double cx = FCenterPos.x() * FWidth;
    const double cy = FCenterPos.y() * FHeight;
    canvas->SaveState();
    // Qt applies these from left to right: the centre goes to the origin, the bar is turned, then
    // moved to its place in the scene. Everything after this is drawn relative to the bar's
    // corner, which is why Fx and Fy are taken off the part rectangles.
    canvas->SetMatrix(QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(FAngle) *
                      QTransform::fromTranslate(cx + Fx, cy + Fy));
    const float opacity = float(FTrans) / 100.0f;
    const base::TDibObject* background = HasOwnImage() ? FDib : FDibBk.get();
    if (background && !background->IsEmpty())
        context.NormalDrawDib(background, QPointF(0, 0), QPointF(0, 0),
                              QSizeF(background->Width(), background->Height()), opacity);
    auto part = [&](const base::TDibObject* image, TPart which) {
        if (!image || image->IsEmpty())
            return;
        const QPointF at = PartRect(which).topLeft() - QPointF(Fx, Fy);
        // Images of the parts hold frames: frame 1 shows while the part is held, frame 0
        // otherwise.
        context.NormalDrawFrame(image, at, FPressed == which ? 1 : 0, opacity);
    };
    part(FDibUp, spUp);
    part(FDibDown, spDown);
    part(FDibBox, spBox);
    if (!FDibBox && FDibThumb && !FDibThumb->IsEmpty())
        context.NormalDrawDib(FDibThumb.get(), PartRect(spBox).topLeft() - QPointF(Fx, Fy), QPointF(0, 0),
                              QSizeF(FDibThumb->Width(), FDibThumb->Height()), 1);
    // Must pair with SaveState, or the turned matrix would apply to whatever is drawn next on this
    // canvas; the early returns above all come before the save.
    canvas->RestoreState();
}

// ---- the kind ----

KindInfo ScrollbarKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjScrollbar>();
        // A failed read returns null, and the half-read object is destroyed with its unique_ptr.
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjScrollbar>();
        object->CopyFrom(source);
        return object;
    };
    info.receivesImage = true;
    info.drawingKind = true;
    return info;
}

} // namespace lumora::scene
