/*
 * Puts an exercise model into the scene: the model draws on its own canvas, RefreshContent copies
 * the result into a content image, and Draw shows that image turned, skewed and faded. A derived
 * kind supplies the model through CreateModel, and InitModel connects its callbacks to refreshes,
 * the scroll bar, swipes and the changed event. BeforePlay then makes the links by name and lets
 * the model's own refresh requests through. Mouse points go through the inverse of the drawing
 * matrix and end as a pan, a swipe that Action carries on, or a click. Where a call may delete
 * this object, a weak reference taken beforehand is tested before its members are used again.
 */
#include "scene/interactive/exercise_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "controls/exercise_model.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/value_text.h"
#include "scene/objects/dib_font_object.h"
#include "scene/objects/scroll_bar_object.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lumora::scene {

namespace {

constexpr int kOnChanged = 1;
// The event code the "OnChanged" macro runs under.
constexpr int kOnChangedEvent = kCustomMacroBase;
// Taken off the swipe's step after each frame, so a step of 10 units dies out after about 50
// frames.
constexpr float kSwipeSlowdown = 0.2f;
// In degrees. The tangent has no value at 90 but is still about 57.3 at 89, so the shear matrix
// stays finite.
constexpr float kMaxSkewAtUse = 89;
// Font sizes a stored scene or a script may give are used within this range.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1000;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }
// NaN compares unequal to 0 and would otherwise read as true.
bool Flag(double number) { return number != 0 && !std::isnan(number); }
// NaN and the infinities become 0, and finite numbers are held within a billion either way before
// they are narrowed to float, so 5e12 is stored as 1e9.
float Real(double number) { return std::isfinite(number) ? float(std::clamp(number, -1e9, 1e9)) : 0.0f; }

// Covers the space, tab, CR and the other control codes, but not the no-break space (160).
bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

// Cuts both ends only. " Done\r" has six characters; from stops at 1 and to at 5, which leaves
// "Done". A text of blanks alone gives an empty string, since the second loop stops at from.
QString TrimmedToSpace(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && IsBlankOrControl(text[from]))
        ++from;
    while (to > from && IsBlankOrControl(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

bool SameAscii(const QString& text, const char* word)
{
    return text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
}

// The draw's shear about the object's middle line, as the context applies it (pt (0, 0)).
QTransform ShearAbout(bool vertical, float degrees, QPointF pivot)
{
    // The translation takes back the shift at the pivot, so the middle line stays where it is. For
    // a horizontal shear of 45 degrees with the pivot at y 50, a point at y 0 moves 50 to the left
    // and one at y 100 moves 50 to the right.
    const double t = std::tan(double(degrees) * std::numbers::pi / 180.0);
    const double tx = vertical ? 0 : t;
    const double ty = vertical ? t : 0;
    return QTransform(1, ty, tx, 1, -tx * pivot.y(), -ty * pivot.x());
}

} // namespace

// The model is not made here: InitModel calls the virtual CreateModel, which during a base
// constructor would not reach the derived kind.
TDGObjExercise::TDGObjExercise()
{
    FSensitive = true;
    FIgnoreClick = false;
    FID = -1;
    FDib = nullptr;
}

TDGObjExercise::~TDGObjExercise()
{
    // Nothing of the model may reach this object while it goes.
    UnhookModel();
    FModel.reset();
    FDib = nullptr;
    FContentDib.reset();
    // The bar may have been given to another object since it was linked, so its back link is
    // cleared only while it still names this one.
    if (auto* bar = Scrollbar(); bar && bar->RelatedObject() == this)
        bar->SetRelatedObject(nullptr);
    FScrollbar.Reset();
}

// ---- making ----

void TDGObjExercise::InitModel()
{
    // A style that is set decides the kind code. ReadFromStream goes the other way and takes the
    // style from the kind code it has read, so the two agree after either path.
    if (FStyle != 0)
        FKindCode = FStyle;
    // The old model loses its callbacks before it is freed, so its end cannot call into this
    // object halfway through the exchange.
    UnhookModel();
    FModel.reset();
    FModel = CreateModel();
    if (FModel) {
        controls::TExerciseModel& m = *FModel;
        // The callbacks hold a plain pointer to this object. That holds up because the object owns
        // the model and unhooks it before freeing it.
        m.OnChanged = [this](controls::TExerciseModel*) { DoChanged(); };
        m.OnRefreshEvent = [this](controls::TExerciseModel*) { RefreshIfInitialized(); };
        m.OnScrollbarUpdate = [this](controls::TExerciseModel*, int max, int pos, bool) { SetMaxScrolling(max, pos); };
        m.OnOriginChanged = [this](controls::TExerciseModel*) { UpdateScrollbar(); };
        m.OnStopSwiping = [this](controls::TExerciseModel*) { StopSwipe(); };
        m.DibCanvas().SetScaleFactor(1);
        m.PrepareContext();
        m.TextColor = FTextColor;
        // The derived kind gets its turn after the callbacks, scale, context and text colour are
        // in place.
        ModelCreated();
    }
    FindDibFont();
    SizeChanged();
    // From here the model's refresh requests are ignored until BeforePlay, or the end of CopyFrom,
    // sets the flag. The content drawn by SizeChanged just above does not depend on it.
    FInitialized = false;
}

std::unique_ptr<controls::TExerciseModel> TDGObjExercise::CreateModel() { return nullptr; }

// Must clear the same callbacks that InitModel sets; one added there has to be added here too, or
// a model on its way out could still call this object.
void TDGObjExercise::UnhookModel()
{
    if (!FModel)
        return;
    FModel->OnChanged = nullptr;
    FModel->OnRefreshEvent = nullptr;
    FModel->OnScrollbarUpdate = nullptr;
    FModel->OnOriginChanged = nullptr;
    FModel->OnStopSwiping = nullptr;
}

// Copies settings but shares no links: the names of the font and scroll bar are taken over, while
// the references start empty and are looked up again for the copy. A source that is not an
// exercise leaves the font and skew fields as they are.
void TDGObjExercise::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FID = -1;
    // The plain pointer goes first, since it may name the content image freed on the next line.
    FDib = nullptr;
    FContentDib.reset();
    FFont = nullptr;
    FFontObject.Reset();
    FScrollbar.Reset();
    if (const auto* from = dynamic_cast<const TDGObjExercise*>(&source)) {
        FFontname = from->FFontname;
        FFontSize = from->FFontSize;
        FFontBold = from->FFontBold;
        FFontItalic = from->FFontItalic;
        FTextColor = from->FTextColor;
        FAngle = from->FAngle;
        FSkew = from->FSkew;
        FSkewOrient = from->FSkewOrient;
        FSkewDistance = from->FSkewDistance;
        FScrollbarName = from->FScrollbarName;
    }
    // A copy starts with the bitmap-font switches off; kinds set theirs after this.
    FUseDibFont = false;
    FUseExternalDibFont = false;
    FEnablePanning = true;
    Fx0 = Fy0 = FMouseX = FMouseY = 0;
    FSwipeDistance = 0;
    FSwipeDirection = FSwipeOrientation = 0;
    FSwiping = false;
    FLeftDown = false;
    FMaxScrolling = 0;
    // Comes after the fields are copied, because setting up the model reads the text colour, font
    // and size.
    InitModel();
    // InitModel has just cleared the flag; setting it again lets a copy made during play refresh
    // without a BeforePlay of its own.
    FInitialized = true;
}

bool TDGObjExercise::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    // Done before the result is tested, so the style follows the kind code even when the read
    // failed.
    if (FKindCode != 0)
        FStyle = FKindCode;
    if (!ok)
        return false;
    // The content image and the model still have the size from before the read.
    SizeChanged();
    return true;
}

// ---- geometry ----

ObjectSkew TDGObjExercise::SkewOf() const
{
    // SetPropText stores the distance with only the wide limit of Real, so the 89 degree limit is
    // applied here, where the value is used. The field itself is not changed: a stored 120 draws
    // as 89 and is still written back as 120.
    const float distance = std::isfinite(FSkewDistance) ? std::clamp(FSkewDistance, -kMaxSkewAtUse, kMaxSkewAtUse) : 0;
    return ObjectSkew{FSkew, FSkewOrient != 0, distance};
}

// The matrix the content is drawn with, from object coordinates to the scene: the skew about
// the middle line, then the turn about the middle, then the place. The hit tests invert the
// same matrix, so a point is hit exactly where it is drawn.
static QTransform ObjectMatrix(float x, float y, int width, int height, float angle, const ObjectSkew& skew)
{
    // Qt applies the left factor of a product first. For a 100 by 50 object at (10, 20) turned by
    // 90 degrees, corner (0, 0) goes to (-50, -25), then to (25, -50), and ends at (85, -5).
    const double w = width;
    const double h = height;
    QTransform matrix = QTransform::fromTranslate(-w / 2, -h / 2);
    matrix *= QTransform().rotate(std::isfinite(angle) ? std::fmod(double(angle), 360.0) : 0.0);
    matrix *= QTransform::fromTranslate(w / 2 + x, h / 2 + y);
    if (skew.On && skew.Angle != 0) {
        // The halves are whole numbers, 101 giving 50, exactly as in Draw; a different rounding in
        // one of the two would part the hit area from the picture.
        const QPointF pivot = skew.Vertical ? QPointF(width / 2, 0) : QPointF(0, height / 2);
        // Multiplied from the left, so the shear acts on object coordinates before the turn.
        matrix = ShearAbout(skew.Vertical, skew.Angle, pivot) * matrix;
    }
    return matrix;
}

// Whether the object can be drawn and hit this frame: finite place and angle, a size.
static bool DrawableGeometry(float x, float y, int width, int height, float angle)
{
    return width > 0 && height > 0 && std::isfinite(x) && std::isfinite(y) && std::isfinite(angle);
}

// Turns a scene point into object coordinates, with (0, 0) at the object's unturned top left
// corner. A matrix that cannot be inverted gives (-1, -1), which PtInObject counts as outside.
QPointF TDGObjExercise::AbsolutePoint(float x, float y) const
{
    bool invertible = false;
    const QTransform inverse = ObjectMatrix(Fx, Fy, FWidth, FHeight, FAngle, SkewOf()).inverted(&invertible);
    if (!invertible)
        return QPointF(-1, -1);
    return inverse.map(QPointF(x, y));
}

// Goes the other way from AbsolutePoint: takes the object's place off the point, sends the rest
// through skew and turn, and returns the result relative to that place. Without skew or turn, (30,
// 40) on an object at (10, 10) gives (20, 30).
QPointF TDGObjExercise::LocalPoint(float x, float y) const
{
    const QPointF local(double(x) - Fx, double(y) - Fy);
    return ObjectMatrix(Fx, Fy, FWidth, FHeight, FAngle, SkewOf()).map(local) - QPointF(Fx, Fy);
}

// Keeps the upright box around the turned and skewed shape. A 100 by 50 object at (0, 0) turned by
// 90 degrees gets the box from (25, -25) to (75, 75). Geometry that cannot be drawn gets an empty
// box at a finite place.
void TDGObjExercise::UpdateLocalRect()
{
    if (!DrawableGeometry(Fx, Fy, FWidth, FHeight, FAngle)) {
        FLocalRect = QRectF(std::isfinite(Fx) ? Fx : 0, std::isfinite(Fy) ? Fy : 0, 0, 0);
        return;
    }
    FLocalRect = ObjectMatrix(Fx, Fy, FWidth, FHeight, FAngle, SkewOf()).mapRect(QRectF(0, 0, FWidth, FHeight));
}

bool TDGObjExercise::PtInObject(float x, float y) const
{
    if (!DrawableGeometry(Fx, Fy, FWidth, FHeight, FAngle))
        return false;
    const QPointF p = AbsolutePoint(x, y);
    // The left and top edges belong to the object, the right and bottom ones do not, so objects
    // side by side do not both claim the shared edge.
    return p.x() >= 0 && p.y() >= 0 && p.x() < FWidth && p.y() < FHeight;
}

// Takes a point relative to the object's place. The whole rectangle counts as solid, its
// transparent pixels included.
bool TDGObjExercise::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

// ---- size, place, showing ----

void TDGObjExercise::CreateContentDib()
{
    // FDib only points at the image, so it must let go before the image is freed.
    if (FDib == FContentDib.get())
        FDib = nullptr;
    FContentDib.reset();
    if (FWidth > 0 && FHeight > 0) {
        auto image = std::make_unique<base::TDibObject>(true);
        // Each side is cut on its own, so the image may have other proportions than the object;
        // Draw stretches it back.
        image->SetSize(std::min(FWidth, kExerciseContentMaxSide), std::min(FHeight, kExerciseContentMaxSide));
        if (!image->IsEmpty())
            FContentDib = std::move(image);
    }
    // Null when the object has no size or the image could not be made, and Draw then shows
    // nothing.
    FDib = FContentDib.get();
}

// The new content image and the model's new size come before the refresh, which copies from one to
// the other. InitModel, SetUseDibFont and BeforePlay also call this to bring size, bar, box and
// content in step.
void TDGObjExercise::SizeChanged()
{
    TDGObjBase::SizeChanged();
    CreateContentDib();
    if (FModel)
        FModel->Resize(QRectF(0, 0, FWidth, FHeight));
    PlaceScrollbar();
    UpdateLocalRect();
    RefreshContent();
}

void TDGObjExercise::PositionChanged(float oldX, float oldY, float newX, float newY)
{
    // If the base's step leads to this object being deleted, the reference reads null and the bar
    // is left alone.
    const ObjRef self = Ref();
    TDGObjBase::PositionChanged(oldX, oldY, newX, newY);
    if (self.Get())
        PlaceScrollbar();
}

void TDGObjExercise::CancelPress()
{
    FLeftDown = false;
    FSwiping = false;
    // Another object may have taken the capture since the press, and it must keep it.
    if (FParent && FParent->CaptureObject() == this)
        FParent->SetCapture(nullptr);
}

void TDGObjExercise::SetActive(bool value)
{
    TDGObjBase::SetActive(value);
    if (!value)
        CancelPress();
}

void TDGObjExercise::SetEnabled(bool value)
{
    const ObjRef self = Ref();
    TDGObjBase::SetEnabled(value);
    if (!self.Get())
        return;
    // A press or swipe under way ends here, so a disabled object neither holds the mouse nor goes
    // on scrolling.
    if (!FEnabled)
        CancelPress();
    if (TDGObjScrollbar* bar = Scrollbar())
        bar->SetEnabled(value);
    // While designing, the steps below are skipped, so a disabled object keeps its content image.
    if (!self.Get() || !FParent || FParent->Designing())
        return;
    if (FModel)
        FModel->SetVisible(FEnabled);
    if (!FEnabled && FContentDib) {
        // A hidden object gives its content image back; the next refresh makes it again.
        FDib = nullptr;
        FContentDib.reset();
    }
}

// ---- drawing ----

void TDGObjExercise::RefreshContent()
{
    if (!FModel)
        return;
    base::TDibCanvas& mc = FModel->DibCanvas();
    if (!mc.Canvas())
        return;
    // The font goes in before the drawing starts, so a changed name, size or style shows in this
    // same pass.
    ApplyFont();
    if (mc.BeginScene()) {
        mc.SetViewPort(0, 0);
        base::TCanvas* canvas = mc.Canvas();
        if (FModel->Validating && canvas) {
            // The rectangle is in object units and the canvas in pixels: at scale 2, (10, 20)
            // sized 30 by 40 clears (20, 40) sized 60 by 80. The rest of the bitmap keeps what the
            // last pass drew.
            const float s = mc.ScaleFactor();
            const QRectF& r = FModel->ValidateRect();
            canvas->ClearRect(QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s), 0);
        } else {
            mc.Clear();
        }
        FModel->DrawControl(mc);
        mc.EndScene();
    }
    // The request for a partial redraw holds for one pass; left set, the next full refresh would
    // clear only the old rectangle.
    FModel->Validating = false;
    // SetEnabled drops the image when the object is disabled, so it may have to be made again
    // here.
    if (!FContentDib)
        CreateContentDib();
    if (!FContentDib)
        return;
    QImage& content = FContentDib->Image();
    // Cleared before the bitmap is tested, so a model without one leaves the object empty rather
    // than showing old content.
    content.fill(Qt::transparent);
    const QImage* bitmap = mc.Bitmap();
    if (!bitmap || bitmap->isNull())
        return;
    QPainter painter(&content);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Source mode copies the pixels with their alpha instead of blending them. The copy also
    // scales the bitmap, which may be larger or smaller than the content image.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(0, 0, content.width(), content.height()), *bitmap,
                      QRectF(0, 0, bitmap->width(), bitmap->height()));
}

// Only requests from the model pass this gate; size and colour changes call RefreshContent
// directly.
void TDGObjExercise::RefreshIfInitialized()
{
    if (FInitialized)
        RefreshContent();
}

// Shows the content as the last refresh left it; nothing of the model is drawn here. A change that
// alters only turn, skew, place or opacity therefore needs no refresh.
void TDGObjExercise::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || !FDib || !FContentDib || FContentDib->IsEmpty())
        return;
    if (!DrawableGeometry(Fx, Fy, FWidth, FHeight, FAngle))
        return;
    base::TCanvas* canvas = context.Canvas();
    if (!canvas)
        return;
    const QImage& bitmap = FContentDib->Image();
    const double w = FWidth;
    const double h = FHeight;
    QTransform matrix = QTransform::fromTranslate(-w / 2, -h / 2);
    matrix *= QTransform().rotate(std::fmod(double(FAngle), 360.0));
    matrix *= QTransform::fromTranslate(w / 2 + Fx, h / 2 + Fy);
    // A content image cut to its largest side is stretched over the whole object.
    const double sx = w / bitmap.width();
    // Object units per image pixel: 2 when the image has half the object's height, 1 when it was
    // not cut.
    const double sy = h / bitmap.height();
    const bool stretched = sx != 1 || sy != 1;
    // The scene's other objects share this canvas, so its matrix is put back at the end.
    const QTransform before = canvas->Matrix();
    // FTrans is an opacity in percent: 100 is fully opaque and 75 draws at 0.75.
    const auto opacity = static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100));
    const ObjectSkew skew = SkewOf();
    if (skew.On && skew.Angle != 0) {
        const QPointF centre = skew.Vertical ? QPointF(FWidth / 2, 0) : QPointF(0, FHeight / 2);
        const QSizeF vector = skew.Vertical ? QSizeF(0, skew.Angle) : QSizeF(skew.Angle, 0);
        if (stretched) {
            // The shear about the object's middle line, applied in object units after the stretch.
            canvas->SetMatrix(QTransform::fromScale(sx, sy) * ShearAbout(skew.Vertical, skew.Angle, centre) * matrix);
            canvas->DrawBitmap(bitmap, QRectF(0, 0, bitmap.width(), bitmap.height()),
                               QRectF(0, 0, bitmap.width(), bitmap.height()), float(opacity) / 100.0f, false);
        } else {
            // The matrix carries only turn and place, because the context adds the shear itself;
            // with the shear in both, the picture would slant twice.
            canvas->SetMatrix(matrix);
            context.DrawSkewMultiply(&bitmap, QPointF(0, 0), centre, vector, opacity);
        }
    } else {
        canvas->SetMatrix(matrix);
        // The whole content, every column and row of it.
        canvas->DrawBitmap(bitmap, QRectF(0, 0, bitmap.width(), bitmap.height()), QRectF(0, 0, w, h),
                           float(opacity) / 100.0f, false);
    }
    canvas->SetMatrix(before);
}

void TDGObjExercise::DrawPlaceholder(const QString& caption)
{
    // Uses the same image as the model's content, so the next RefreshContent replaces the
    // placeholder.
    if (!FContentDib)
        CreateContentDib();
    if (!FContentDib)
        return;
    QImage& image = FContentDib->Image();
    image.fill(Qt::transparent);
    auto context = base::TDGDibContext::CreateFrom(&image, base::TCanvasQuality::HighQuality);
    base::TCanvas* canvas = context ? context->Canvas() : nullptr;
    if (!canvas)
        return;
    canvas->BeginScene();
    // Object units onto the content image, which may be cut to its largest side.
    canvas->SetMatrix(QTransform::fromScale(double(image.width()) / FWidth, double(image.height()) / FHeight));
    canvas->Fill.Color = 0xFFFFFFFFu;
    canvas->FillRect(QRectF(0, 0, FWidth, FHeight), 0.2f);
    const QRectF box(0, 0, 150, 32);
    canvas->Fill.Color = 0xFF002080u;
    canvas->FillRect(box, 0.8f);
    QFont font(FFontname.isEmpty() ? QStringLiteral("Arial") : FFontname);
    font.setPointSizeF(10);
    canvas->FillTextInRect(box, caption, font, 0xFFFFFFFFu, 1.0f, int(Qt::AlignCenter | Qt::TextSingleLine));
    canvas->Stroke.Color = 0xFF000000u;
    canvas->Stroke.Thickness = 1;
    // Moved in by half a unit so the line of thickness 1 lies inside the object: at width 100 it
    // runs from 0.5 to 99.5.
    canvas->DrawRect(QRectF(0.5, 0.5, FWidth - 1.0, FHeight - 1.0), 0.75f);
    canvas->EndScene();
    FDib = FContentDib.get();
}

// ---- frame step and input ----

void TDGObjExercise::Action()
{
    const ObjRef self = Ref();
    // The path step moves the object through SetPosition, which places the scroll bar.
    TDGObjBase::Action();
    if (!self.Get())
        return;
    // A bar that made its own links before play (it stands after this object) and names no
    // related object of its own is linked to this one again.
    if (TDGObjScrollbar* bar = Scrollbar(); bar && !bar->RelatedObject() && bar->FRelObjName.isEmpty())
        bar->SetRelatedObject(this);
    if (FSwiping)
        SwipeStep();
}

bool TDGObjExercise::MouseDown(TGestureInfo&, float x, float y)
{
    if (!FActive || !PtInObject(x, y))
        return false;
    const QPointF p = AbsolutePoint(x, y);
    // A new press halts a swipe that is still running.
    StopSwipe();
    if (CanPan()) {
        // Kept in object coordinates, so a pan follows the pointer along the object's own axes
        // even when it is turned or skewed.
        Fx0 = FMouseX = float(p.x());
        Fy0 = FMouseY = float(p.y());
    }
    FLeftDown = true;
    if (FParent) {
        // With the capture, MouseMove goes on panning when the pointer leaves the object; it
        // refuses to pan without it.
        FParent->SetCapture(this);
        FParent->SetFocus(this);
    }
    return true;
}

bool TDGObjExercise::MouseMove(float x, float y)
{
    if (!FActive)
        return false;
    const QPointF p = AbsolutePoint(x, y);
    if (!FLeftDown || !FParent || FParent->CaptureObject() != this || !CanPan() || !FModel)
        return false;
    const QPointF origin = FModel->Origin();
    // The origin moves against the pointer, so the content follows it: a move from x 100 to x 90
    // adds 10 to the origin.
    FModel->SetOrigin(QPointF(FMouseX - p.x() + origin.x(), FMouseY - p.y() + origin.y()));
    // Each move counts from the last point, not from the press; otherwise earlier distance would
    // be added again.
    FMouseX = float(p.x());
    FMouseY = float(p.y());
    return true;
}

bool TDGObjExercise::MouseUp(TGestureInfo&, float x, float y)
{
    if (!FLeftDown)
        return false;
    const ObjRef self = Ref();
    const QPointF p = AbsolutePoint(x, y);
    // Cleared before the click macro can run, so the press is already over for whatever the macro
    // does.
    FLeftDown = false;
    // One gesture is acted on, a tap before a vertical swipe and that before a horizontal one.
    // Without a scene, the default gesture record is used.
    const TMouseGestureInfo info = FParent ? FParent->LastGestureInfo() : TMouseGestureInfo{};
    if (info.JustTapped)
        CheckClick(float(p.x()), float(p.y()));
    else if (info.SwipingY)
        StartSwipeY(info.VelocityY);
    else if (info.SwipingX)
        StartSwipeX(info.VelocityX);
    // The click macro may have deleted this object or moved the capture elsewhere, so both are
    // tested before it is released.
    if (self.Get() && FParent && FParent->CaptureObject() == this)
        FParent->SetCapture(nullptr);
    return true;
}

void TDGObjExercise::CheckClick(float x, float y)
{
    // The point is in object coordinates, so a tap released outside the object's bounds fires
    // nothing, whatever its turn.
    if (EnableClickEvent && Macro(ecClick) && x >= 0 && y >= 0 && x < float(FWidth) && y < float(FHeight))
        DoClickEvent();
}

// ---- swipe ----

static double SwipeStepOf(float velocity)
{
    if (!std::isfinite(velocity))
        return 0;
    // The size of the step in object units per frame; the sign is kept apart in FSwipeDirection.
    // Below the speed limit, a velocity of -500 gives 5. A velocity that is not finite gives 0,
    // and then no swipe starts.
    return std::min(std::fabs(double(velocity)), double(kExerciseMaxSwipeVelocity)) / 100.0;
}

void TDGObjExercise::StartSwipeX(float velocity)
{
    // As in a pan, the origin runs against the movement: velocity -500 gives direction 1, and the
    // origin grows by 5, then by 4.8, and so on.
    FSwipeDirection = velocity < 0 ? 1 : -1;
    FSwipeDistance = SwipeStepOf(velocity);
    FSwipeOrientation = 1;
    FSwiping = FSwipeDistance > 0;
}

void TDGObjExercise::StartSwipeY(float velocity)
{
    FSwipeDirection = velocity < 0 ? 1 : -1;
    FSwipeDistance = SwipeStepOf(velocity);
    FSwipeOrientation = 2;
    FSwiping = FSwipeDistance > 0;
}

void TDGObjExercise::StopSwipe() { FSwiping = false; }

void TDGObjExercise::SwipeStep()
{
    if (!FModel) {
        StopSwipe();
        return;
    }
    // SetOrigin calls back into this object through the model's events, and a script run from
    // there may delete it. A call to OnStopSwiping clears FSwiping meanwhile, and nothing below
    // sets it again.
    const ObjRef self = Ref();
    const QPointF origin = FModel->Origin();
    const double step = FSwipeDistance * FSwipeDirection;
    if (FSwipeOrientation == 1)
        FModel->SetOrigin(QPointF(origin.x() + step, origin.y()));
    else
        FModel->SetOrigin(QPointF(origin.x(), origin.y() + step));
    if (!self.Get())
        return;
    FSwipeDistance -= kSwipeSlowdown;
    if (FSwipeDistance <= 0)
        StopSwipe();
}

// ---- scroll bar ----

TDGObjScrollbar* TDGObjExercise::Scrollbar() const { return dynamic_cast<TDGObjScrollbar*>(FScrollbar.Get()); }

void TDGObjExercise::LinkScrollbar()
{
    if (!FParent || FScrollbarName.isEmpty())
        return;
    auto* bar = dynamic_cast<TDGObjScrollbar*>(FParent->GetObjectName(FScrollbarName));
    // Both the class and the style must fit; a name that belongs to any other object links
    // nothing.
    if (!bar || bar->FStyle != kScrollbarKindCode)
        return;
    // The link has two halves: a weak reference here and the related object on the bar, which the
    // destructor takes back.
    FScrollbar = bar->Ref();
    bar->SetRelatedObject(this);
}

void TDGObjExercise::SetScrollbarName(const QString& name)
{
    // The same name is passed over only while its bar exists; once the bar is gone, setting the
    // name again looks for a new one.
    if (name == FScrollbarName && Scrollbar())
        return;
    FScrollbarName = name;
    FScrollbar.Reset();
    // While designing, only the name is kept; BeforePlay makes the link.
    if (FParent && !FParent->Designing() && !name.isEmpty())
        LinkScrollbar();
}

void TDGObjExercise::SetMaxScrolling(int maximum, int position)
{
    FMaxScrolling = maximum;
    TDGObjScrollbar* bar = Scrollbar();
    if (!bar)
        return;
    // Each call on the bar may end with it deleted, so the reference is tested before the next
    // one. A maximum of 0 or less means nothing to scroll and disables the bar.
    const ObjRef ref = bar->Ref();
    bar->SetMax(maximum);
    if (ref.Get())
        bar->SetPosition(double(position));
    if (ref.Get())
        bar->SetEnabled(maximum > 0);
}

void TDGObjExercise::PlaceScrollbar()
{
    TDGObjScrollbar* bar = Scrollbar();
    // A bar that has its own image keeps its place and size.
    if (!bar || bar->FDib)
        return;
    const ObjRef ref = bar->Ref();
    // The bar stands against the object's unturned box. For an object at (10, 20) sized 300 by
    // 200, a vertical bar goes to (310, 20) with height 200 and a horizontal one to (10, 220) with
    // width 300.
    if (bar->Vertical()) {
        bar->SetHeight(FHeight);
        if (ref.Get())
            bar->SetPosition(Fx + float(FWidth), Fy);
    } else {
        bar->SetWidth(FWidth);
        if (ref.Get())
            bar->SetPosition(Fx, Fy + float(FHeight));
    }
}

// ---- fonts ----

void TDGObjExercise::FindDibFont()
{
    // FFontname has two uses: the name of a font object in the scene when the model uses bitmap
    // fonts, and a system font family otherwise.
    if (!FModel || !FModel->UseDibFont() || FFontname.isEmpty() || !FParent)
        return;
    auto* object = dynamic_cast<TDGObjDibFont*>(FParent->GetObjectName(FFontname));
    if (!object || object->FStyle != kDibFontKindCode)
        return;
    // Activating or updating the font object may delete it, so it is tested after each call before
    // it is touched again.
    const ObjRef ref = object->Ref();
    object->SetActive(true);
    if (!ref.Get())
        return;
    object->Update();
    if (!ref.Get())
        return;
    FFont = object->Font();
    // FFont is a plain pointer into the font object. This reference is how EnsureDibFont finds out
    // that the pointer has died.
    FFontObject = FFont ? ref : ObjRef();
}

void TDGObjExercise::EnsureDibFont()
{
    // A font whose object was freed is gone with it.
    if (FFont && !FFontObject.Get())
        FFont = nullptr;
    // Tried again at each refresh that needs the font, so a font object added to the scene later
    // is still found.
    if (!FFont)
        FindDibFont();
}

void TDGObjExercise::ApplyFont()
{
    if (!FModel)
        return;
    if (FModel->UseDibFont() && !FUseExternalDibFont) {
        EnsureDibFont();
        // Without a font object the code falls through to the system font, so the text still has a
        // font to be drawn with.
        if (FFont) {
            base::TDibCanvas& mc = FModel->DibCanvas();
            mc.SetUseDibFont(true);
            mc.SetDibFont(FFont);
            mc.SetTextColor(FTextColor);
            return;
        }
    }
    ApplySystemFont();
}

void TDGObjExercise::ApplySystemFont()
{
    if (!FModel)
        return;
    FModel->DibCanvas().SetUseDibFont(FUseDibFont);
    base::TCanvasFont font = FModel->Font();
    font.Family = FFontname;
    // A size of 0 is used as 1 and 5000 as 1000, while FFontSize keeps the number given and is
    // written back unchanged.
    font.Size = float(std::clamp(FFontSize, kMinFontSize, kMaxFontSize));
    font.Style = base::TFontStyles((FFontBold ? base::fsBold : 0) | (FFontItalic ? base::fsItalic : 0));
    // A font that has not changed is not set again, so ordinary refreshes leave the model's font
    // alone.
    if (!(font == FModel->Font()))
        FModel->SetFont(font);
}

void TDGObjExercise::FontChanged()
{
    FindDibFont();
    // With updates switched off only the fields change; the next refresh brings the new font in
    // through ApplyFont.
    if (FModel && FModel->EnableUpdate())
        UpdateControl();
}

void TDGObjExercise::DibFontChanged()
{
    // The cached pointer is dropped even while the font object still exists, so the lookup fetches
    // the object's present font.
    FFont = nullptr;
    FFontObject.Reset();
    EnsureDibFont();
    if (FModel && FModel->EnableUpdate())
        UpdateControl();
}

void TDGObjExercise::SetUseDibFont(bool value)
{
    FUseDibFont = value;
    if (FModel)
        FModel->SetUseDibFont(value);
    SizeChanged();
}

// ---- play ----

void TDGObjExercise::BeforePlay()
{
    const ObjRef self = Ref();
    TDGObjBase::BeforePlay();
    if (!self.Get())
        return;
    // Set before the calls on the model below, so that refreshes they ask for are carried out.
    FInitialized = true;
    // Linked before SizeChanged, which then places the bar beside the object.
    if (!FScrollbarName.isEmpty() && FParent)
        LinkScrollbar();
    FindDibFont();
    if (FModel) {
        FModel->SetUseDibFont(FUseDibFont);
        FModel->SetVisible(FEnabled);
    }
    SizeChanged();
    if (FEnabled)
        RefreshContent();
    // Comes last, when the model has its final size and font, so the bar just linked gets the
    // range that belongs to them.
    if (FModel)
        FModel->UpdateScrollbar();
}

// ---- model operations ----

void TDGObjExercise::Refresh()
{
    if (FModel)
        FModel->Refresh();
}

// The scene's macro runs first, then the handler set in code, such as the one a holder gives. A
// macro that deletes the object keeps that handler from being called.
void TDGObjExercise::DoChanged()
{
    const ObjRef self = Ref();
    if (macroOnChanged && FParent) {
        // The run holds the list: the macro may replace the object's macros.
        const std::shared_ptr<TMacroList> held = macroOnChanged;
        FParent->RunMacro(this, kOnChangedEvent, held.get());
    }
    if (self.Get() && FOnChanged)
        FOnChanged(*this);
}

void TDGObjExercise::UpdateControl()
{
    if (FModel)
        FModel->UpdateControl();
}

void TDGObjExercise::Hint()
{
    if (FModel)
        FModel->Hint();
}

void TDGObjExercise::ReDo()
{
    if (FModel)
        FModel->ReDo();
    // The mark kept from the last "Done" command goes back to 0, with or without a model.
    FResultMark = 0;
}

// Returns the mark without keeping it; the "Done" command in SetExerciseStatus is what stores it
// in FResultMark.
float TDGObjExercise::Done() { return FModel ? FModel->Done() : 0; }

void TDGObjExercise::Answer()
{
    if (FModel)
        FModel->Answer();
}

bool TDGObjExercise::CanHint() const { return FModel && FModel->CanHint(); }
bool TDGObjExercise::CanDone() const { return FModel && FModel->CanDone(); }
const controls::TSentenceList* TDGObjExercise::GetSentences() const { return FModel ? FModel->GetSentences() : nullptr; }

// Takes commands, trimmed and in either case, so " redo " starts the exercise again. Other text
// does nothing.
void TDGObjExercise::SetExerciseStatus(const QString& text)
{
    const QString command = TrimmedToSpace(text);
    if (SameAscii(command, "Done"))
        FResultMark = Done();
    else if (SameAscii(command, "Answer"))
        Answer();
    else if (SameAscii(command, "Hint"))
        Hint();
    else if (SameAscii(command, "Redo"))
        ReDo();
}

// Gives a state, not the last command: "Doing" and "Answered" do nothing when written back to
// SetExerciseStatus, while "Done" marks the exercise again.
QString TDGObjExercise::GetExerciseStatus() const
{
    if (!FModel)
        return {};
    switch (FModel->Status()) {
    case controls::TExerciseState::esDoing: return QStringLiteral("Doing");
    case controls::TExerciseState::esAnswered: return QStringLiteral("Answered");
    case controls::TExerciseState::esDone: return QStringLiteral("Done");
    }
    return {};
}

// ---- property text ----

QString TDGObjExercise::GetPropsText() const
{
    // The base's lines come first, then one line per setting as key, colon, value and CR, for
    // example "Size:12\r". The keys must match those SetPropText compares, and the match there is
    // case-sensitive.
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    line("Fontname", FFontname);
    line("Size", QString::number(FFontSize));
    line("Bold", DGBoolToStr(FFontBold));
    line("Italic", DGBoolToStr(FFontItalic));
    line("FontColor", DGColorToStr(FTextColor));
    // The model's own switch is written when there is one, since it may differ from the field.
    line("UseDibFont", DGBoolToStr(FModel ? FModel->UseDibFont() : FUseDibFont));
    line("Scrollbar", FScrollbarName);
    line("Angle", DGFloatToStr(FAngle));
    line("Skew", DGBoolToStr(FSkew));
    line("Orient", QString::number(FSkewOrient));
    line("SkewDis", DGFloatToStr(FSkewDistance));
    return text;
}

void TDGObjExercise::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    // Values go straight into the fields without linking or redrawing; BeforePlay does that later.
    // A size that is not a number becomes 10, and an angle or skew distance that cannot be read
    // becomes 0.
    if (is("Fontname"))
        FFontname = value;
    else if (is("Size"))
        FFontSize = DGStrToIntDef(value, 10);
    else if (is("Bold"))
        FFontBold = DGStrToBool(value);
    else if (is("Italic"))
        FFontItalic = DGStrToBool(value);
    else if (is("UseDibFont"))
        FUseDibFont = DGStrToBool(value);
    else if (is("Skew"))
        FSkew = DGStrToBool(value);
    else if (is("FontColor"))
        FTextColor = DGStrToColor(value);
    else if (is("Scrollbar"))
        FScrollbarName = value;
    else if (is("Angle"))
        FAngle = Real(DGStrToFloatDef(value, 0));
    else if (is("SkewDis"))
        FSkewDistance = Real(DGStrToFloatDef(value, 0));
    else if (is("Orient"))
        FSkewOrient = static_cast<std::uint8_t>(DGStrToIntDef(value, 0));
    else
        TDGObjBase::SetPropText(key, value);
    // Runs after each key, the base's included, so the model has the current switch and colour
    // whatever the order of the lines.
    if (FModel) {
        FModel->SetUseDibFont(FUseDibFont);
        FModel->TextColor = FTextColor;
    }
}

// ---- property codes ----

void TDGObjExercise::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcFontName: SetFontName(text); break;
    case pcBold: SetFontBold(Flag(number)); break;
    case pcItalic: SetFontItalic(Flag(number)); break;
    case pcSize: SetFontSize(RoundInt(number)); break;
    case pcUseDibFont: SetUseDibFont(Flag(number)); break;
    case pcAngle:
        // A number that is not finite leaves the angle as it was, unlike the property text, where
        // it becomes 0.
        if (std::isfinite(number))
            FAngle = Real(number);
        break;
    case pcFontColor: SetFontColor(base::TColor(RoundInt(number))); break;
    // Only the low eight bits count: 257 is stored as 1 and 256 as 0, and any stored value but 0
    // means a vertical skew.
    case pcOrientation: FSkewOrient = static_cast<std::uint8_t>(RoundInt(number) & 0xFF); break;
    case pcScrollbar: SetScrollbarName(text); break;
    case pcEnableUpdate: SetEnableUpdate(Flag(number)); break;
    case pcSkew: FSkew = Flag(number); break;
    case pcSkewDistance:
        if (std::isfinite(number))
            SetSkewDistance(float(number));
        break;
    case pcStatus: SetExerciseStatus(text); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjExercise::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // Sets all three outputs, so a text property leaves no number or object from an earlier call
    // behind.
    auto asText = [&](const QString& value) {
        number = 0;
        text = value;
        object = nullptr;
        return kValueText;
    };
    switch (code) {
    case pcFontName: return asText(FFontname);
    case pcBold: number = FFontBold; break;
    case pcItalic: number = FFontItalic; break;
    case pcSize: number = FFontSize; break;
    case pcUseDibFont: number = FModel ? FModel->UseDibFont() : FUseDibFont; break;
    case pcAngle: number = FAngle; break;
    // Read as a signed number, so a colour with its top bit set comes out negative: 0xFF000080
    // reads as -16777088. SetValue turns that number back into the same bits.
    case pcFontColor: number = double(std::int32_t(FTextColor)); break;
    case pcOrientation: number = FSkewOrient; break;
    case pcScrollbar: return asText(FScrollbarName);
    case pcEnableUpdate: number = EnableUpdate(); break;
    case pcSkew: number = FSkew; break;
    case pcSkewDistance: number = FSkewDistance; break;
    case pcStatus: return asText(GetExerciseStatus());
    // The result mark and the two "can" values have a case only here; setting them goes to the
    // base.
    case pcResultMark: number = FResultMark; break;
    case pcCanHint: number = CanHint() ? 1 : 0; break;
    case pcCanDone: number = CanDone() ? 1 : 0; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjExercise::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcFontName, pcBold, pcItalic, pcSize, pcUseDibFont, pcFontColor, pcEnableUpdate, pcScrollbar,
                     pcStatus, pcResultMark, pcCanHint, pcCanDone})
        AddPropertyName(list, code);
}

// ---- custom event ----

void TDGObjExercise::ClearMacros()
{
    TDGObjBase::ClearMacros();
    macroOnChanged.reset();
}

TMacroList* TDGObjExercise::GetCustomMacroIndex(int number) const
{
    // Custom events count from 1; any other number has no macro here.
    return number == kOnChanged ? macroOnChanged.get() : nullptr;
}

QString TDGObjExercise::GetCustomMacroName(int number) const
{
    return number == kOnChanged ? QStringLiteral("OnChanged") : QString();
}

QString TDGObjExercise::GetCustomMacroPrototype(int number) const { return GetCustomMacroName(number); }

bool TDGObjExercise::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    // The caller's macro is used up in both cases: an unknown number frees it, and a known one
    // moves it into the object.
    if (number != kOnChanged) {
        macro.reset();
        return false;
    }
    // Shared so that DoChanged can hold the list while it runs; a macro may replace or clear
    // itself without freeing the list under the run.
    macroOnChanged = std::shared_ptr<TMacroList>(std::move(macro));
    return true;
}

// ---- properties ----

void TDGObjExercise::SetFontName(const QString& value)
{
    if (value == FFontname)
        return;
    FFontname = value;
    FontChanged();
}

void TDGObjExercise::SetFontSize(int value)
{
    if (value == FFontSize)
        return;
    FFontSize = value;
    FontChanged();
}

void TDGObjExercise::SetFontBold(bool value)
{
    if (value == FFontBold)
        return;
    FFontBold = value;
    FontChanged();
}

void TDGObjExercise::SetFontItalic(bool value)
{
    if (value == FFontItalic)
        return;
    FFontItalic = value;
    FontChanged();
}

void TDGObjExercise::SetFontColor(base::TColor value)
{
    if (value == FTextColor)
        return;
    FTextColor = value;
    if (FModel)
        FModel->TextColor = value;
    // Redraws at once instead of going through FontChanged, since a colour needs no new font
    // lookup.
    RefreshContent();
}

base::TDibCanvas* TDGObjExercise::DibCanvas() const { return FModel ? &FModel->DibCanvas() : nullptr; }
float TDGObjExercise::Scale() const { return FModel ? FModel->DibCanvas().ScaleFactor() : 1; }

controls::TExerciseState TDGObjExercise::Status() const
{
    return FModel ? FModel->Status() : controls::TExerciseState::esDoing;
}

int TDGObjExercise::ExerciseHeight() const { return FModel ? FModel->ExerciseHeight() : 0; }
int TDGObjExercise::ExerciseWidth() const { return FModel ? FModel->ExerciseWidth() : 0; }
QPointF TDGObjExercise::Origin() const { return FModel ? FModel->Origin() : QPointF(); }

void TDGObjExercise::SetOrigin(QPointF value)
{
    // A point with a NaN or infinite coordinate is ignored, which keeps such values out of later
    // pans and swipes.
    if (FModel && std::isfinite(value.x()) && std::isfinite(value.y()))
        FModel->SetOrigin(value);
}

bool TDGObjExercise::Captured() const { return FParent && FParent->CaptureObject() == this; }

void TDGObjExercise::SetCaptured(bool value)
{
    if (FParent)
        FParent->SetCapture(value ? this : nullptr);
}

bool TDGObjExercise::EnableUpdate() const { return FModel && FModel->EnableUpdate(); }

void TDGObjExercise::SetEnableUpdate(bool value)
{
    if (FModel)
        FModel->SetEnableUpdate(value);
}

bool TDGObjExercise::Doing() const { return FModel && FModel->Doing(); }
bool TDGObjExercise::Editable() const { return FModel && FModel->Editable(); }

void TDGObjExercise::SetAngle(float value)
{
    if (value == FAngle || !std::isfinite(value))
        return;
    FAngle = value;
    // Only the surrounding box changes; the content image holds the unturned picture, and Draw
    // turns it.
    UpdateLocalRect();
}

void TDGObjExercise::SetSkew(bool value)
{
    if (value == FSkew)
        return;
    FSkew = value;
    UpdateLocalRect();
}

void TDGObjExercise::SetSkewOrientation(std::uint8_t value)
{
    if (value == FSkewOrient)
        return;
    FSkewOrient = value;
    UpdateLocalRect();
}

void TDGObjExercise::SetSkewDistance(float value)
{
    if (!std::isfinite(value))
        return;
    // Limited before the comparison, so setting 120 while the distance is already 89 counts as no
    // change.
    value = std::clamp(value, -kMaxSkewAtUse, kMaxSkewAtUse);
    if (value == FSkewDistance)
        return;
    FSkewDistance = value;
    UpdateLocalRect();
}

const QImage* TDGObjExercise::RequestBitmap() const { return FModel ? FModel->RequestBitmap() : nullptr; }

void TDGObjExercise::SetRequestBitmap(std::unique_ptr<QImage> bitmap)
{
    // The model takes the picture over. Without a model it is freed when this call returns.
    if (FModel)
        FModel->SetRequestBitmap(std::move(bitmap));
}

} // namespace lumora::scene
