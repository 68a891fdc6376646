/*
 * Draws an image once, or as a row or column of tiles, and answers collision and pixel queries
 * about it. The image, the repeat count and the orientation together give the object's size, which
 * UpdateSize recomputes when a setter changes them and Draw brings up to date again before tiling.
 * Draw fetches a missing image from the parent by its ID, so the image may be released while the
 * picture is out of view and come back later. The hit tests fetch nothing: without an image, no
 * point is solid. Property text and numeric codes are two ways to the same fields, and both fall
 * back to the base for what they don't know.
 */
#include "scene/objects/picture_object.h"

#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// repeat count.
std::int16_t Clamp16(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

// The direction field is one byte and only "0 or not" is read: a value beyond the byte keeps
// its direction instead of wrapping round to 0.
std::uint8_t OrientByte(std::int32_t value)
{
    // Examples: 256 becomes 255, where a bare cast would give 0, and -3 becomes 1.
    return value == 0 ? 0 : static_cast<std::uint8_t>(std::clamp<std::int32_t>(value, 1, 255));
}

// Takes a 64-bit product because tiles times image size can pass the int range: 32767 tiles of
// 100000 pixels make 3276700000, which is cut to 2147483647.
int ClampSize(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, kIntMax)); }

} // namespace

TDGObjDraw::TDGObjDraw()
{
    FStyle = kPictureKindCode;
    FDibStyle = 0;
}

void TDGObjDraw::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set again after the base copy, so the result is a picture whatever kind the source has. A
    // source of another kind supplies only the base part, and the fields below keep their values.
    FStyle = kPictureKindCode;
    if (const auto* picture = dynamic_cast<const TDGObjDraw*>(&source)) {
        FAutoDie = picture->FAutoDie;
        FRepeat = picture->FRepeat;
        FOrient = picture->FOrient;
        FMarginLeft = picture->FMarginLeft;
        FMarginTop = picture->FMarginTop;
        FMarginRight = picture->FMarginRight;
        FMarginBottom = picture->FMarginBottom;
    }
}

// ---- property text and codes ----

QString TDGObjDraw::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, std::int64_t value) {
        text += key;
        text += QString::number(value);
        text += QLatin1Char('\r');
    };
    text += QLatin1StringView("AutoDie:") + DGBoolToStr(FAutoDie) + QLatin1Char('\r');
    line(QLatin1StringView("Repeat:"), FRepeat);
    line(QLatin1StringView("Orient:"), FOrient);
    line(QLatin1StringView("MarginLeft:"), FMarginLeft);
    line(QLatin1StringView("MarginTop:"), FMarginTop);
    line(QLatin1StringView("MarginRight:"), FMarginRight);
    line(QLatin1StringView("MarginBottom:"), FMarginBottom);
    return text;
}

// Stores the fields directly, without SetRepeat or SetOrient, so the size is not recomputed here;
// Draw does that for two or more tiles. A repeat count below 2 is drawn as a single image.
void TDGObjDraw::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("AutoDie"))
        FAutoDie = DGStrToBool(value);
    else if (key == QLatin1StringView("Repeat"))
        FRepeat = Clamp16(DGStrToIntDef(value, 1));
    else if (key == QLatin1StringView("Orient"))
        FOrient = OrientByte(DGStrToIntDef(value, 10));
    else if (key == QLatin1StringView("MarginLeft"))
        FMarginLeft = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("MarginTop"))
        FMarginTop = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("MarginRight"))
        FMarginRight = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("MarginBottom"))
        FMarginBottom = DGStrToIntDef(value, 0);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjDraw::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    // NaN compares unequal to 0, so without the second test it would switch the flag on.
    case pcAutoDie: FAutoDie = number != 0 && !std::isnan(number); break;
    // Repeat and orientation go through their setters because they can change the object's size.
    // The margins don't: CollidedRect reads them at each call.
    case pcRepeat: SetRepeat(RoundInt(number)); break;
    case pcOrientation: SetOrient(RoundInt(number)); break;
    case pcMarginLeft: FMarginLeft = RoundInt(number); break;
    case pcMarginTop: FMarginTop = RoundInt(number); break;
    case pcMarginRight: FMarginRight = RoundInt(number); break;
    case pcMarginBottom: FMarginBottom = RoundInt(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjDraw::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcAutoDie: number = FAutoDie ? 1 : 0; break;
    case pcRepeat: number = FRepeat; break;
    case pcOrientation: number = FOrient; break;
    case pcMarginLeft: number = FMarginLeft; break;
    case pcMarginTop: number = FMarginTop; break;
    case pcMarginRight: number = FMarginRight; break;
    case pcMarginBottom: number = FMarginBottom; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // Reached only by the numeric codes above, so the caller gets no stale text or object. The
    // default case returns earlier and leaves the base's results untouched.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjDraw::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    // Keep these codes in step with the cases of SetValue and GetValue.
    for (int code : {pcAutoDie, pcRepeat, pcOrientation, pcMarginLeft, pcMarginTop, pcMarginRight, pcMarginBottom})
        AddPropertyName(list, code);
}

// ---- tiles ----

void TDGObjDraw::SetRepeat(int n)
{
    FRepeat = n <= 0 ? std::int16_t(1) : Clamp16(n);
    // Going back to one tile leaves the tiled size in place; Draw then shrinks it. With a 50 pixel
    // wide image, a row of three is 150 wide and stays so until Draw cuts it to 50.
    if (FRepeat >= 2)
        UpdateSize();
}

void TDGObjDraw::SetOrient(int orient)
{
    const std::uint8_t value = OrientByte(orient);
    // Compares the stored byte, so 300 after 255 counts as no change.
    if (value == FOrient)
        return;
    FOrient = value;
    if (FRepeat > 1)
        UpdateSize();
}

void TDGObjDraw::UpdateSize()
{
    // Without pixels there is nothing to measure, so the last known size stays.
    if (!FDib || FDib->IsEmpty())
        return;
    if (FRepeat <= 0)
        FRepeat = 1;
    const std::int64_t w = FDib->Width();
    const std::int64_t h = FDib->Height();
    // Only the tiling direction is multiplied: three tiles of 50x20 give 150x20 as a row and 50x60
    // as a column.
    const int width = ClampSize(Vertical() ? w : FRepeat * w);
    const int height = ClampSize(Vertical() ? FRepeat * h : h);
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    UpdateLocalRect();
}

// ---- per tick and drawing ----

void TDGObjDraw::Action()
{
    // The base's step: nothing in a tick in which the parent group placed the picture, else
    // a step along its motion path.
    TDGObjBase::Action();
}

void TDGObjDraw::ReleaseResource()
{
    if (FAutoDie && FDib && FParent && !FParent->Designing())
        FParent->ReleaseImage(FID, *this);
}

void TDGObjDraw::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    const bool designing = FParent && FParent->Designing();
    if (FAutoDie && !designing) {
        // As the scene's drawing pass: a view that was never sized is the whole surface.
        const bool sized = FParent && FParent->ViewWidth() > 0 && FParent->ViewHeight() > 0;
        const QRectF view = sized ? QRectF(0, 0, FParent->ViewWidth(), FParent->ViewHeight())
                                  : QRectF(0, 0, context.Width(), context.Height());
        // Tested before the image is fetched, so a picture out of view doesn't load its image just
        // to drop it.
        if (!ObjRect().intersects(view)) {
            ReleaseResource();
            return;
        }
    }
    if (!FDib && FParent)
        FDib = FParent->ImageOfID(FID);
    if (!FDib || FDib->IsEmpty())
        return;
    const int w = FDib->Width();
    const int h = FDib->Height();
    // An origin past the last column or row leaves nothing to show. Negative origins pass this
    // test and are raised to 0 below, in the fields themselves.
    if (FOriginY > h - 1 || FOriginX > w - 1)
        return;
    FOriginX = std::max(FOriginX, 0);
    FOriginY = std::max(FOriginY, 0);
    if (FRepeat >= 2) {
        // The image may have been fetched just above, or the count set through property text, so
        // the size can still be out of date here.
        UpdateSize();
        float x = Fx;
        float y = Fy;
        for (int i = 0; i < FRepeat; ++i) {
            DrawOriginDib(context, x, y);
            if (Vertical())
                y += static_cast<float>(h);
            else
                x += static_cast<float>(w);
        }
        return;
    }
    // The object only ever shrinks to its image here, never grows.
    if (w < FWidth || h < FHeight) {
        FWidth = std::min(FWidth, w);
        FHeight = std::min(FHeight, h);
        UpdateLocalRect();
    }
    DrawImage(context);
}

void TDGObjDraw::DrawOriginDib(base::TDGDibContext& context, float x, float y) const
{
    const QSizeF size(FDib->Width(), FDib->Height());
    // Skips tiles outside the surface, so a long row costs one rectangle test for each hidden
    // tile.
    if (!QRectF(QPointF(x, y), size).intersects(QRectF(0, 0, context.Width(), context.Height())))
        return;
    context.DrawDib(FDib, QPointF(x, y), QPointF(FOriginX, FOriginY), size, QPointF(FFlipX, FFlipY),
                    static_cast<std::uint16_t>(FTrans));
}

// ---- collisions and hit tests ----

QRectF TDGObjDraw::CollidedRect() const
{
    // Widened to double before adding, since a float can't hold every whole number above 16777216.
    // With Fx 10, width 100, left margin 5 and right margin 20, the rectangle runs from 15 to 90.
    return QRectF(QPointF(double(Fx) + FMarginLeft, double(Fy) + FMarginTop),
                  QPointF(double(Fx) + FWidth - FMarginRight, double(Fy) + FHeight - FMarginBottom));
}

bool TDGObjDraw::IsSolidAt(float x, float y) const
{
    if (!FDib)
        return false;
    const int w = FDib->Width();
    const int h = FDib->Height();
    // A held image without pixels has no tile to wrap into.
    if (w <= 0 || h <= 0)
        return false;
    // Coordinates are relative to the object's corner. Written as a negated range so that NaN is
    // rejected too.
    if (!(x >= 0 && x < FWidth && y >= 0 && y < FHeight))
        return false;
    int ix = RoundInt(x);
    int iy = RoundInt(y);
    // Wraps only along the tiling direction: in a row of 50 pixel tiles, x 120 falls on column 20.
    // Across it, a point beyond the image is rejected below.
    if (Vertical())
        iy %= h;
    else
        ix %= w;
    if (ix < 0 || ix >= w || iy < 0 || iy >= h)
        return false;
    // Mirrors within the tile, after wrapping: column 20 of 50 becomes 29.
    if (FFlipX == -1)
        ix = w - 1 - ix;
    if (FFlipY == -1)
        iy = h - 1 - iy;
    // Any alpha above 0 counts as solid, however faint.
    return FDib->AlphaAt(ix, iy) != 0;
}

QRect TDGObjDraw::SolidBounds() const
{
    if (!FDib || FDib->Width() <= 0 || FDib->Height() <= 0)
        return {};
    // Along the tiling direction every column (or row) of the object wraps into a tile.
    const QRect rect(0, 0, FWidth, FHeight);
    // Across the tiling direction the image limits the bounds, as in IsSolidAt: a row 150 wide and
    // 30 high with an image 20 high gives 150x20.
    return rect.intersected(QRect(0, 0, Vertical() ? FDib->Width() : FWidth, Vertical() ? FHeight : FDib->Height()));
}

// ---- the kind ----

KindInfo PictureKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjDraw>();
        // When reading fails, the unique_ptr frees the partly read object and the caller gets
        // null.
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjDraw>();
        object->CopyFrom(source);
        return object;
    };
    info.receivesImage = true;
    info.drawingKind = true;
    return info;
}

} // namespace lumora::scene
