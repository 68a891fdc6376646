/*
 * Draws a slider and turns pointer drags and script codes into a position between 0 and FMax.
 * FPosition is the leading value, and BoxPosition derives FBoxPos from it, so code that changes
 * the position, the maximum, the orientation or the box size has to recompute FBoxPos. FDib and
 * FBoxDib are plain pointers that name either a scene image or one of the made images held in the
 * unique_ptr members, so they are cleared before such a member is replaced. UpdateBox is the
 * common entry that fetches or makes what is missing, and it does nothing until the object has a
 * scene. A press is remembered in FPressed from MouseDown to MouseUp, and during that time
 * SetTrackPosition refuses changes.
 */
#include "scene/interactive/track_bar_object.h"

#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// Made images stop at this size on a side: a bar stretched by a script draws a clipped
// track instead of asking for gigabytes of pixels.
constexpr int kMaxMadeSide = 8192;
// Position units a click on the track before or after the box moves.
constexpr float kPageStep = 8;

// The bounds handed over are those of the result type, so a huge number from a script cannot
// overflow the cast.
std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Only "horizontal or not" has a meaning, so every other value is kept as vertical (1): the
// images, the parts and the drag then agree on the direction.
std::uint8_t OrientValue(std::int32_t value) { return value == 0 ? 0 : 1; }

// A transparent picture of that size (each side capped), painted by paint; null for a side
// of 0 or less.
template <typename Paint>
std::unique_ptr<base::TDibObject> MadeDib(int width, int height, Paint&& paint)
{
    // No image is made for an empty side, so callers must expect null and the drawing code tests
    // for it.
    if (width <= 0 || height <= 0)
        return nullptr;
    auto dib = std::make_unique<base::TDibObject>(true);
    dib->SetSize(std::min(width, kMaxMadeSide), std::min(height, kMaxMadeSide));
    // Without a context or a canvas the picture is still returned, just not painted by the
    // callback.
    if (auto context = base::TDGDibContext::CreateFrom(&dib->Image()))
        if (base::TCanvas* canvas = context->Canvas()) {
            canvas->BeginScene();
            canvas->Clear(0);
            paint(*canvas);
            canvas->EndScene();
        }
    return dib;
}

QPainterPath RoundedPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Half-open on the right and bottom: a point on the edge shared by two neighbouring parts belongs
// to one of them only.
bool Inside(const QRectF& r, float x, float y)
{
    return x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom();
}

} // namespace

TDGObjTrackBar::TDGObjTrackBar()
{
    FStyle = kTrackBarKindCode;
    FWidth = 100;
    FHeight = 20;
    FIgnoreClick = false;
}

TDGObjTrackBar::~TDGObjTrackBar()
{
    // The scene's image and the made ones are dropped before the base goes.
    FDib = nullptr;
    // FBoxDib may point into FAutoBoxDib, which the member destructors free after this body.
    FBoxDib = nullptr;
}

// ---- images ----

QSize TDGObjTrackBar::BoxSize() const
{
    return FBoxDib ? QSize(FBoxDib->FrameWidth(), FBoxDib->FrameHeight()) : QSize(0, 0);
}

// The band is centred across the bar and ends one unit short on its far side. With FWidth 100,
// FHeight 20 and FWaySize 10 the top is (20 - 10) / 2 = 5 and the bottom 10 + 5 - 1 = 14.
QRectF TDGObjTrackBar::TrackRect() const
{
    const double w = FWidth, h = FHeight, size = FWaySize;
    if (Vertical())
        return QRectF(QPointF((w - size) / 2, 0), QPointF(size + (w - size) / 2 - 1, h));
    return QRectF(QPointF(0, (h - size) / 2), QPointF(w, size + (h - size) / 2 - 1));
}

void TDGObjTrackBar::MakeTrackImage()
{
    // Assigning FTrackDib below destroys the old picture, so FDib must stop naming it first.
    if (FDib == FTrackDib.get())
        FDib = nullptr;
    const double border = FBorderSize;
    const double radius = FWaySize / 2.0;
    FTrackDib = MadeDib(FWidth, FHeight, [&](base::TCanvas& canvas) {
        // A stroke is centred on its path. Moving the path in by half the border keeps the outer
        // edge of the border on the track's edge: a border of 4 moves it by 2.
        const QPainterPath path = RoundedPath(TrackRect().adjusted(border / 2, border / 2, -border / 2, -border / 2), radius);
        canvas.Fill.Color = base::ColorToAlpha(FColor);
        canvas.FillPath(path, 1);
        if (border > 0) {
            canvas.Stroke.Color = base::ColorToAlpha(FBorderColor);
            canvas.Stroke.Thickness = static_cast<float>(border);
            canvas.DrawPath(path, 1);
        }
    });
    // From here FDib names the made track, whatever it named before. Callers therefore come here
    // when there is no image or when a made track is already in use.
    FDib = FTrackDib.get();
    if (FFillPass)
        MakeFillImage();
    else
        FFillDib.reset();
}

// Paints the fill over the whole track length; Draw later shows just the piece up to the box, so
// moving the box needs no new picture. The inset by the full border leaves the border of the track
// visible around it.
void TDGObjTrackBar::MakeFillImage()
{
    const double border = FBorderSize;
    FFillDib = MadeDib(FWidth, FHeight, [&](base::TCanvas& canvas) {
        canvas.Fill.Color = base::ColorToAlpha(FPassColor);
        canvas.FillPath(RoundedPath(TrackRect().adjusted(border, border, -border, -border), FWaySize / 2.0), 1);
    });
}

void TDGObjTrackBar::MakeBoxImage()
{
    // As with the track, the pointer is let go before the picture it may name is replaced.
    if (FBoxDib == FAutoBoxDib.get())
        FBoxDib = nullptr;
    // The circle is as wide as the bar is thick: a horizontal bar of 100 by 20 gets a box of 20 by
    // 20.
    const int side = Vertical() ? FWidth : FHeight;
    FAutoBoxDib = MadeDib(side, side, [&](base::TCanvas& canvas) {
        // Must match the cap in MadeDib, otherwise the circle of a very thick bar would be larger
        // than its picture and lose its far side.
        const double s = std::min(side, kMaxMadeSide);
        const base::TAlphaColor fill = base::ChangeColorLuminance(base::ColorToAlpha(FColor), -25);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, s, s));
        canvas.Fill.Color = fill;
        canvas.FillPath(circle, 1);
        canvas.Stroke.Color = base::ColorToAlpha(0);
        canvas.Stroke.Thickness = 1;
        canvas.DrawPath(circle, 0.5f);
        QPainterPath inner;
        inner.addEllipse(QRectF(0, 0, s, s).adjusted(1, 1, -1, -1));
        canvas.Stroke.Color = base::ChangeColorLuminance(fill, -40);
        canvas.DrawPath(inner, 1);
    });
    // A bar without thickness gets no box; FBoxDib stays null, and BoxSize then answers 0 by 0.
    if (!FAutoBoxDib)
        return;
    sbWidth = sbHeight = FAutoBoxDib->Width();
    FBoxDib = FAutoBoxDib.get();
}

// A made picture exists only while no scene image has taken its role, so testing for it keeps a
// scene image from being replaced. The box position follows a remade box because half the box size
// is part of it.
void TDGObjTrackBar::RemakeImages(bool track, bool box)
{
    if (track && FTrackDib)
        MakeTrackImage();
    if (box && FAutoBoxDib) {
        MakeBoxImage();
        FBoxPos = BoxPosition();
    }
}

void TDGObjTrackBar::UpdateBox()
{
    // Scene images are looked up by id through the parent, so the work waits until SetParentScene
    // brings one.
    if (!FParent)
        return;
    if (!FDib)
        MakeTrackImage();
    // Cleared before the reset, since it may name the picture that is about to be freed.
    FBoxDib = nullptr;
    FAutoBoxDib.reset();
    if (FBoxDibID >= 0)
        FBoxDib = FParent->ImageOfID(FBoxDibID);
    // Reached with a negative id and also when the scene has no image under that id, so an unknown
    // id falls back to the circle.
    if (!FBoxDib)
        MakeBoxImage();
    // Comes last because the position depends on the size of the box just chosen.
    FBoxPos = BoxPosition();
}

void TDGObjTrackBar::SizeChanged() { RemakeImages(true, true); }

void TDGObjTrackBar::SetParentScene(TDGScene* scene)
{
    TDGObjBase::SetParentScene(scene);
    // UpdateBox reads FParent, so the base has to take the scene first.
    UpdateBox();
}

void TDGObjTrackBar::SetImage(base::TDibObject* image)
{
    // FDib may name the made track: it is let go with it, and the track is made again below
    // when no scene image takes its place.
    base::TDibObject* const madeTrack = FTrackDib.get();
    // The object's own track is about to be freed and cannot be taken as an outside image; it is
    // treated like a request for no image.
    if (image == madeTrack)
        image = nullptr;
    if (FDib == madeTrack)
        FDib = nullptr;
    FTrackDib.reset();
    // The same scene image again leaves size and position alone.
    if (image && image == FDib)
        return;
    FDib = image;
    if (image) {
        // The bar takes the size of one frame, not of the whole picture, because the second frame
        // is the look of the passed part.
        FWidth = image->FrameWidth();
        FHeight = image->FrameHeight();
        UpdateLocalRect();
    } else {
        MakeTrackImage();
    }
    Redraw();
    // The size may have changed above, and the box position is measured from it.
    FBoxPos = BoxPosition();
}

bool TDGObjTrackBar::UseDib(const base::TDibObject* image) const
{
    // Covers both roles, as a scene image may serve as the track or as the box. Null is never in
    // use, even while one of the pointers is null.
    return image && (image == FDib || image == FBoxDib);
}

void TDGObjTrackBar::BeforePlay()
{
    TDGObjBase::BeforePlay();
    UpdateBox();
}

void TDGObjTrackBar::Changed()
{
    TDGObjBase::Changed();
    // The box pointer is fetched again by its id after the base has dealt with the change, so that
    // it does not outlive a replaced image. The validation methods below do the same.
    UpdateBox();
}

void TDGObjTrackBar::ValidateID(base::TDibObject* image, int id)
{
    TDGObjBase::ValidateID(image, id);
    UpdateBox();
}

void TDGObjTrackBar::ValidateDibID(base::TDibObject* image, int id)
{
    TDGObjBase::ValidateDibID(image, id);
    UpdateBox();
}

// ---- geometry ----

QPointF TDGObjTrackBar::BoxPosition() const
{
    // Guards the division below; a bar without a range keeps its box at the top left corner.
    if (FMax <= 0)
        return {};
    const QSize box = BoxSize();
    // Whole-number halves: a box 15 wide counts 7, and MouseMove uses the same halves so that a
    // drag and this result agree.
    const double hw = box.width() / 2, hh = box.height() / 2;
    const double fraction = double(FPosition) / FMax;
    // Vertical bars count from the bottom up. With FHeight 100, FMax 100, a box 20 high and
    // position 25, the top is 100 - 25 - 10 = 65.
    if (Vertical())
        return QPointF(FWidth / 2 - hw, FHeight - fraction * FHeight - hh);
    // With FWidth 100, FMax 100, a box 20 wide and position 25, the left edge is 25 - 10 = 15.
    return QPointF(fraction * FWidth - hw, FHeight / 2 - hh);
}

// Answers in scene coordinates. For a horizontal bar at x 0, 100 wide, with a box of 20 at 15, the
// parts are 0 to 15, 15 to 35 and 35 to 100. At position 0 the box starts at -10, so the part
// before it has a negative width and Inside matches no point in it.
QRectF TDGObjTrackBar::PartRect(std::uint8_t part) const
{
    const QSize box = BoxSize();
    const double x = Fx, y = Fy, bx = FBoxPos.x(), by = FBoxPos.y();
    const double right = x + FWidth, bottom = std::round(y) + FHeight;
    switch (part) {
    case tpBefore:
        return Vertical() ? QRectF(QPointF(x, y + by + box.height()), QPointF(right, y + FHeight))
                          : QRectF(QPointF(x, y), QPointF(x + bx, bottom));
    case tpAfter:
        return Vertical() ? QRectF(QPointF(x, y), QPointF(right, y + by))
                          : QRectF(QPointF(x + bx + box.width(), y), QPointF(right, bottom));
    case tpBox:
        return Vertical() ? QRectF(QPointF(x, y + by), QPointF(right, y + by + box.height()))
                          : QRectF(QPointF(x + bx, y), QPointF(x + bx + box.width(), bottom));
    default: return {};
    }
}

std::uint8_t TDGObjTrackBar::HitPart(float x, float y) const
{
    for (std::uint8_t part : {tpBox, tpBefore, tpAfter})
        if (Inside(PartRect(part), x, y))
            return part;
    return tpNone;
}

bool TDGObjTrackBar::PtInObject(float x, float y) const { return ObjRect().contains(QPointF(x, y)); }

// Takes a point relative to the object, unlike PtInObject, which compares with the object's place
// in the scene.
bool TDGObjTrackBar::IsSolidAt(float x, float y) const { return x >= 0 && x < FWidth && y >= 0 && y < FHeight; }

void TDGObjTrackBar::SetTrackPosition(double value)
{
    // While a part is pressed the pointer owns the position, so a script cannot pull the box away
    // from it. NaN is refused because clamp would let it through.
    if (FPressed != tpNone || std::isnan(value))
        return;
    // The inner max keeps the upper bound from falling below the lower one, which clamp requires.
    const float position = static_cast<float>(std::clamp(value, 0.0, double(std::max(FMax, 0))));
    if (position == FPosition)
        return;
    FPosition = position;
    FBoxPos = BoxPosition();
}

// ---- property text and codes ----

QString TDGObjTrackBar::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("BoxID:"), QString::number(FBoxDibID));
    line(QLatin1StringView("Max:"), QString::number(FMax));
    line(QLatin1StringView("Orient:"), QString::number(FOrient));
    line(QLatin1StringView("Tracking:"), DGBoolToStr(FTracking));
    line(QLatin1StringView("Size:"), QString::number(FWaySize));
    line(QLatin1StringView("Color:"), DGColorToStr(FColor));
    line(QLatin1StringView("BorderColor:"), DGColorToStr(FBorderColor));
    line(QLatin1StringView("BorderSize:"), DGFloatToStr(FBorderSize));
    line(QLatin1StringView("FillPass:"), DGBoolToStr(FFillPass));
    line(QLatin1StringView("PassColor:"), DGColorToStr(FPassColor));
    return text;
}

// Stores the values without remaking any picture.
void TDGObjTrackBar::SetPropText(const QString& key, const QString& value)
{
    // The id is held in 16 bits: "40000" is stored as 32767, and anything below -1 becomes -1,
    // which means no scene image.
    if (key == QLatin1StringView("BoxID"))
        FBoxDibID = static_cast<std::int16_t>(std::clamp<std::int32_t>(DGStrToIntDef(value, -1), -1, INT16_MAX));
    else if (key == QLatin1StringView("Max"))
        FMax = std::max(DGStrToIntDef(value, 0), 0);
    else if (key == QLatin1StringView("Orient"))
        FOrient = OrientValue(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("Tracking"))
        FTracking = DGStrToBool(value);
    else if (key == QLatin1StringView("Size"))
        FWaySize = DGStrToIntDef(value, 10);
    else if (key == QLatin1StringView("Color"))
        FColor = DGStrToColor(value);
    else if (key == QLatin1StringView("BorderColor"))
        FBorderColor = DGStrToColor(value);
    else if (key == QLatin1StringView("BorderSize")) {
        const double size = DGStrToFloatDef(value, 1);
        // Tested before the clamp, which does not catch NaN. "25" is stored as 10, "-3" as 0, and
        // an infinite or undefined number as 1.
        FBorderSize = std::isfinite(size) ? static_cast<float>(std::clamp(size, 0.0, 10.0)) : 1.0f;
    } else if (key == QLatin1StringView("FillPass"))
        FFillPass = DGStrToBool(value);
    else if (key == QLatin1StringView("PassColor"))
        FPassColor = DGStrToColor(value);
    else
        TDGObjBase::SetPropText(key, value);
}

bool TDGObjTrackBar::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    FStyle = kTrackBarKindCode;
    // Does nothing when the object has no scene yet; SetParentScene then makes the images from the
    // values read here.
    UpdateBox();
    return true;
}

void TDGObjTrackBar::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kTrackBarKindCode;
    // The object's own made pictures are dropped before the settings arrive, because they show the
    // old ones. New ones come from the next UpdateBox.
    if (FDib == FTrackDib.get())
        FDib = nullptr;
    FTrackDib.reset();
    FFillDib.reset();
    FAutoBoxDib.reset();
    FBoxDib = nullptr;
    // A copy taken in the middle of a drag does not start out pressed.
    FPressed = tpNone;
    if (const auto* bar = dynamic_cast<const TDGObjTrackBar*>(&source)) {
        // The base copied the source's image pointer: a made track stays the source's own.
        if (FDib == bar->FTrackDib.get())
            FDib = nullptr;
        FBoxDibID = bar->FBoxDibID;
        FMax = bar->FMax;
        FPosition = bar->FPosition;
        FBoxPos = bar->FBoxPos;
        FOrient = bar->FOrient;
        FTracking = bar->FTracking;
        FWaySize = bar->FWaySize;
        sbWidth = bar->sbWidth;
        sbHeight = bar->sbHeight;
        FColor = bar->FColor;
        FBorderColor = bar->FBorderColor;
        FBorderSize = bar->FBorderSize;
        FFillPass = bar->FFillPass;
        FPassColor = bar->FPassColor;
    }
}

// Settings that feed a picture are compared first, so a macro that repeats the same value every
// frame does not repaint it every time.
void TDGObjTrackBar::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const std::int32_t value = RoundInt(number);
    switch (code) {
    case pcSize:
        if (value != FWaySize) {
            FWaySize = value;
            // The box depends on the thickness of the bar and not on that of the track, so it is
            // left alone.
            RemakeImages(true, false);
        }
        break;
    case pcPosition: SetTrackPosition(value); break;
    case pcMax:
        if (std::max(value, 0) != FMax) {
            FMax = std::max(value, 0);
            // The same position is now a different fraction of the range: 50 lies in the middle of
            // 100 but at a quarter of 200.
            FBoxPos = BoxPosition();
        }
        break;
    case pcColor:
        if (base::TColor(value) != FColor) {
            FColor = base::TColor(value);
            // The shade of the circle is derived from the track colour, so both pictures change.
            RemakeImages(true, true);
        }
        break;
    case pcBorderColor:
        if (base::TColor(value) != FBorderColor) {
            FBorderColor = base::TColor(value);
            RemakeImages(true, false);
        }
        break;
    case pcBorderSize: {
        const float size = std::isnan(number) ? 0.0f : static_cast<float>(std::clamp(number, 0.0, 10.0));
        if (size != FBorderSize) {
            FBorderSize = size;
            RemakeImages(true, false);
        }
        break;
    }
    case pcOrientation:
        if (OrientValue(value) != FOrient) {
            FOrient = OrientValue(value);
            // Turning swaps the side that the made box is measured from. UpdateBox afterwards also
            // places a box that is a scene image, which RemakeImages does not touch.
            RemakeImages(true, true);
            UpdateBox();
        }
        break;
    // NaN compares unequal to 0 and would count as true without the second test.
    case pcTracking: FTracking = number != 0 && !std::isnan(number); break;
    case pcBoxButtonID: {
        const auto id = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -1, INT16_MAX));
        if (id != FBoxDibID) {
            FBoxDibID = id;
            UpdateBox();
        }
        break;
    }
    case pcFillPassed: {
        const bool fill = number != 0 && !std::isnan(number);
        if (fill != FFillPass) {
            FFillPass = fill;
            // Switched off, the old fill goes with the remade track (or alone over a scene image).
            if (!fill)
                FFillDib.reset();
            RemakeImages(true, false);
        }
        break;
    }
    case pcPassedColor:
        if (base::TColor(value) != FPassColor) {
            FPassColor = base::TColor(value);
            RemakeImages(true, false);
        }
        break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjTrackBar::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcSize: number = FWaySize; break;
    case pcPosition: number = FPosition; break;
    case pcMax: number = FMax; break;
    case pcColor: number = FColor; break;
    case pcBorderColor: number = FBorderColor; break;
    case pcBorderSize: number = FBorderSize; break;
    case pcOrientation: number = FOrient; break;
    case pcTracking: number = FTracking ? 1 : 0; break;
    case pcBoxButtonID: number = FBoxDibID; break;
    case pcFillPassed: number = FFillPass ? 1 : 0; break;
    case pcPassedColor: number = FPassColor; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // The unused outputs are emptied so that a caller does not read what an earlier query left
    // there.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjTrackBar::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcPosition, pcMax, pcTracking, pcBoxButtonID, pcColor, pcSize, pcBorderColor, pcBorderSize,
                     pcFillPassed, pcPassedColor})
        AddPropertyName(list, code);
}

// ---- drawing ----

void TDGObjTrackBar::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    const QSize box = BoxSize();
    const QPointF at(Fx, Fy);
    // A negative FTrans would wrap to a large number in the unsigned type, so it counts as 0.
    const auto opacity = static_cast<std::uint16_t>(std::max<std::int16_t>(FTrans, 0));
    if (FDib && !FDib->IsEmpty()) {
        context.DrawFrame(FDib, at, 0, QPointF(1, 1), opacity);
        if (FDib == FTrackDib.get() && FFillDib) {
            const QSizeF fill(FFillDib->Width(), FFillDib->Height());
            if (Vertical()) {
                // The fill is shown from the middle of the box down to the bottom. With a box 20
                // high at 65, drawing starts at 10 + 65 = 75, and the source is cut at the same
                // offset so that the two pictures line up.
                const double e = std::round(box.height() / 2.0 + FBoxPos.y());
                context.DrawDib(FFillDib.get(), at + QPointF(0, e), QPointF(0, e), QSizeF(fill.width(), fill.height() - e),
                                QPointF(1, 1), opacity);
            } else {
                // With a box 20 wide at 15 the fill is 10 + 15 = 25 wide and ends under the middle
                // of the box.
                context.DrawDib(FFillDib.get(), at, QPointF(0, 0), QSizeF(box.width() / 2.0 + FBoxPos.x(), fill.height()),
                                QPointF(1, 1), opacity);
            }
        } else if (FDib != FTrackDib.get() && FDib->FrameCount() >= 2) {
            // A scene image with two or more frames brings its own look for the passed part: frame
            // 1 is laid over frame 0 up to the middle of the box.
            const int fw = FDib->FrameWidth(), fh = FDib->FrameHeight();
            if (Vertical()) {
                const int e = RoundInt(FBoxPos.y()) + box.height() / 2;
                context.DrawFrameEx(FDib, at + QPointF(0, e), 1, QPoint(0, e), QSize(fw, fh - e), QPoint(1, 1), opacity);
            } else {
                context.DrawFrameEx(FDib, at, 1, QPoint(0, 0), QSize(RoundInt(FBoxPos.x() + box.width() / 2), fh),
                                    QPoint(1, 1), opacity);
            }
        }
    }
    // An inactive bar still shows its track and fill, but no box.
    if (!FActive || !FBoxDib || FBoxDib->IsEmpty())
        return;
    const QPointF boxAt = at + FBoxPos;
    if (FBoxDib->FrameCount() < 2)
        context.DrawDib(FBoxDib, float(boxAt.x()), float(boxAt.y()), 100);
    else
        context.DrawFrame(FBoxDib, boxAt, FPressed != tpNone ? 1 : 0, QPointF(1, 1), 100);
}

void TDGObjTrackBar::Redraw()
{
    if (FParent)
        FParent->Invalidate();
}

// ---- input ----

void TDGObjTrackBar::DoChangeEvent()
{
    TMacroList* macro = Macro(ecClick);
    if (!macro || !FParent)
        return;
    // Cleared so that the macro does not see the values of an earlier event.
    FParent->EventValue1 = 0;
    FParent->EventValue2 = 0;
    FParent->RunMacro(this, ecClick, macro);
}

bool TDGObjTrackBar::MouseDown(TGestureInfo&, float x, float y)
{
    // A press before or after the box is just noted here; the step is taken in MouseUp.
    FPressed = HitPart(x, y);
    if (FPressed == tpBox) {
        // Holds the last pointer position in scene coordinates, from which MouseMove takes its
        // differences.
        FOldBoxPos = QPointF(x, y);
        // The drag goes on when the pointer leaves the bar.
        if (FParent)
            FParent->SetCapture(this);
        Redraw();
    }
    return FPressed != tpNone;
}

bool TDGObjTrackBar::MouseMove(float x, float y)
{
    // Without a press the answer only tells whether the pointer is over the bar.
    if (FPressed == tpNone)
        return HitPart(x, y) != tpNone;
    if (FPressed != tpBox)
        return true;
    const float old = FPosition;
    const QSize box = BoxSize();
    // A bar without length has no position under the pointer.
    const int length = Vertical() ? FHeight : FWidth;
    if (length > 0) {
        double position;
        if (Vertical()) {
            // The box moves by the pointer's difference, so the point where it was grabbed stays
            // under the pointer.
            FBoxPos.setY(FBoxPos.y() + (y - FOldBoxPos.y()));
            position = (FHeight - (box.height() / 2 + FBoxPos.y())) * FMax / FHeight;
        } else {
            FBoxPos.setX(FBoxPos.x() + (x - FOldBoxPos.x()));
            // Reverses BoxPosition. With FWidth 200, FMax 100 and a box 20 wide dragged from 40 to
            // 50, the position is (10 + 50) * 100 / 200 = 30, which BoxPosition turns back into 60
            // - 10 = 50.
            position = (box.width() / 2 + FBoxPos.x()) * FMax / FWidth;
        }
        FPosition = static_cast<float>(std::clamp(position, 0.0, double(std::max(FMax, 0))));
    }
    FOldBoxPos = QPointF(x, y);
    // Derived again from the clamped position, so a box dragged past an end stays at that end.
    FBoxPos = BoxPosition();
    if (FPosition != old) {
        if (FTracking)
            DoChangeEvent();
        Redraw();
    }
    return true;
}

bool TDGObjTrackBar::MouseUp(TGestureInfo&, float, float)
{
    const std::uint8_t part = FPressed;
    // Released before the steps below, because SetTrackPosition ignores changes while a part is
    // pressed.
    FPressed = tpNone;
    // The step is clamped there: from position 3 a click before the box leads to 0, not -5.
    if (part == tpBefore)
        SetTrackPosition(double(FPosition) - kPageStep);
    else if (part == tpAfter)
        SetTrackPosition(double(FPosition) + kPageStep);
    else if (part == tpBox && !FTracking)
        DoChangeEvent();
    Redraw();
    return false;
}

// ---- the kind ----

KindInfo TrackBarKindInfo() { return RecordKindInfo<TDGObjTrackBar>(kTrackBarKindCode); }

} // namespace lumora::scene
