// TDGObjBase: the events it fires into its macros, pointer and key input, floating, drag and
// drop, the hot highlight's pulse, the move step with its collision test, and the pixel hit
// tests all of these rest on.
//
// Macros run from inside these walks may hide, delete, re-parent or re-order objects. Freed
// objects are only queued while a walk runs (the scene frees them between runs), and every
// walk here goes over a snapshot of weak references or by index with a re-check, skipping an
// object that has left the list or is queued for deletion.

#include "scene/core/scene_object.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "scene/core/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace lumora::scene {

namespace {

// Kind 255 is solid over its whole rectangle, with or without an image.
constexpr int kSolidRectKind = 255;
// Groups nest; a longer chain can only be a cycle.
constexpr int kMaxGroupDepth = 64;

using Src = TDGObjBase::TEventSource;
using Var = TDGObjBase::TEventVariable;

constexpr Var kMoveVars[] = {{"$Dx", Src::Value1, Src::None}, {"$Dy", Src::Value2, Src::None},
                             {"$EndPath", Src::Value3, Src::None}};
constexpr Var kMouseVars[] = {{"$MouseX", Src::Value1, Src::None}, {"$MouseY", Src::Value2, Src::None}};
constexpr Var kCollideVars[] = {{"$CollidedObject", Src::Object, Src::None},
                                {"$CollidedEdge", Src::Value2, Src::None}};
constexpr Var kDropVars[] = {{"$DropOnObject", Src::Object, Src::None}};
constexpr Var kSoundVars[] = {{"$SoundID", Src::Value1, Src::None}};
constexpr Var kDataVars[] = {{"$DataID", Src::Value1, Src::None}, {"$DataText", Src::Text, Src::None}};
constexpr Var kListItemVars[] = {{"$ItemText", Src::Text, Src::None}, {"$ItemHeight", Src::Value1, Src::None},
                                 {"$ItemIndex", Src::Value2, Src::None}};
constexpr Var kFrameVars[] = {{"$OldFrame", Src::Value1, Src::None}, {"$NewFrame", Src::Value2, Src::None}};
constexpr Var kKeyVars[] = {{"$Key", Src::Text, Src::Text}};
constexpr Var kWheelVars[] = {{"$MouseX", Src::Value1, Src::None}, {"$MouseY", Src::Value2, Src::None},
                              {"$Delta", Src::TextAsInteger, Src::None}};
constexpr Var kItemObjectVars[] = {{"$Object", Src::Object, Src::None}, {"$ItemIndex", Src::Value2, Src::None}};
constexpr Var kSwipeVars[] = {{"$MouseX", Src::Value1, Src::None}, {"$MouseY", Src::Value2, Src::None},
                              {"$SwipeX", Src::SwipeX, Src::None}, {"$SwipeY", Src::SwipeY, Src::None},
                              {"$Handled", Src::Zero, Src::Value1}};
constexpr Var kScrollVars[] = {{"$ScrollX", Src::Value1, Src::None}, {"$ScrollY", Src::Value2, Src::None}};
constexpr Var kAppVars[] = {{"$ApplicationID", Src::Value1, Src::None},
                            {"$ApplicationValue", Src::Value2, Src::Value2},
                            {"$ApplicationString", Src::Text, Src::None}};
constexpr Var kEventVars[] = {{"$Event", Src::Value1, Src::None}};
constexpr Var kKeyPressedVars[] = {{"$Key", Src::Text, Src::None}};

int RoundPixel(float value)
{
    return static_cast<int>(RoundToRange(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ClampToInt(double value)
{
    return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// Whether (x, y) lies in the rectangle, right and bottom edges outside.
bool Inside(const QRectF& rect, float x, float y)
{
    return x >= rect.left() && x < rect.right() && y >= rect.top() && y < rect.bottom();
}

// The scene that runs the macro of code, when there is one to run.
TDGScene* SceneToRun(const TDGObjBase& object, int code)
{
    return object.FParent && object.Macro(code) ? object.FParent : nullptr;
}

RunResult Fire(TDGObjBase& object, TDGScene& scene, int code)
{
    return scene.RunMacro(&object, code, object.Macro(code));
}

// Runs the macro of code, if any, with the two event values most events hand over.
void FireWithValues(TDGObjBase& object, int code, double value1, double value2)
{
    if (TDGScene* scene = SceneToRun(object, code)) {
        scene->EventValue1 = value1;
        scene->EventValue2 = value2;
        Fire(object, *scene, code);
    }
}

// The recoded edge bits of "$CollidedEdge": 1 left, 2 right, 4 top, 8 bottom.
int MacroEdges(int edges)
{
    return (edges & 1) | ((edges & 4) ? 2 : 0) | ((edges & 2) ? 4 : 0) | (edges & 8);
}

int DirectionEdges(float dx, float dy)
{
    return (dx > 0 ? 4 : dx < 0 ? 1 : 0) | (dy > 0 ? 8 : dy < 0 ? 2 : 0);
}

// The edge of a standing object from where it was hit inside its rectangle.
int OffsetEdge(QPoint hit, QPointF origin, int width, int height)
{
    const double ox = hit.x() - origin.x();
    const double oy = hit.y() - origin.y();
    if (ox > oy)
        return ox < width / 2.0 ? 1 : 4;
    return oy < height / 2.0 ? 2 : 8;
}

// The pixel columns (or rows) of the scene, both ends included, at which an object at origin
// can be solid: its solid bounds with a pixel to spare for rounding.
void SolidSpan(const TDGObjBase& object, bool vertical, double origin, int& from, int& to)
{
    const QRect bounds = object.SolidBounds();
    if (bounds.isEmpty()) {
        from = 1;
        to = 0;
        return;
    }
    const int lo = vertical ? bounds.top() : bounds.left();
    const int hi = vertical ? bounds.bottom() : bounds.right();
    from = std::max(from, ClampToInt(std::floor(origin + lo) - 1));
    to = std::min(to, ClampToInt(std::ceil(origin + hi) + 1));
}

// The solidity of an object's pixels by the base's rule, read straight from its image, for
// an object standing at a whole-pixel origin (where IsSolidAt's rounding changes nothing).
// Row(y) prepares one scene row; Solid(x) then answers for a column of it.
class TPlainMask {
public:
    TPlainMask(const TDGObjBase& object, int originX, int originY)
        : FOriginX(originX), FOriginY(originY), FWidth(object.FWidth), FHeight(object.FHeight),
          FFlipX(object.FFlipX == -1), FFlipY(object.FFlipY == -1), FRect(object.FStyle == kSolidRectKind)
    {
        if (!FRect && object.FDib) {
            FImageW = object.FDib->Width();
            FImageH = object.FDib->Height();
            const QByteArray& alpha = object.FDib->AlphaBuffer();
            // A picture without an alpha plane is solid everywhere (as TDibObject::AlphaAt).
            if (alpha.size() >= qsizetype(FImageW) * FImageH)
                FAlpha = reinterpret_cast<const unsigned char*>(alpha.constData());
        }
    }
    // False when no pixel of scene row y can be solid.
    bool Row(int y)
    {
        int iy = y - FOriginY;
        if (iy < 0 || iy >= FHeight)
            return false;
        if (FRect)
            return true;
        if (FFlipY)
            iy = FHeight - 1 - iy;
        if (iy < 0 || iy >= FImageH)
            return false;
        FRow = FAlpha ? FAlpha + qsizetype(iy) * FImageW : nullptr;
        return true;
    }
    bool Solid(int x) const
    {
        int ix = x - FOriginX;
        if (ix < 0 || ix >= FWidth)
            return false;
        if (FRect)
            return true;
        if (FFlipX)
            ix = FWidth - 1 - ix;
        if (ix < 0 || ix >= FImageW)
            return false;
        return !FRow || FRow[ix] != 0;
    }

private:
    int FOriginX, FOriginY, FWidth, FHeight;
    bool FFlipX, FFlipY, FRect;
    int FImageW = 0, FImageH = 0;
    const unsigned char* FAlpha = nullptr;
    const unsigned char* FRow = nullptr;
};

bool WholePixel(double value) { return value == std::floor(value) && std::fabs(value) < 1e9; }

// The first scene pixel of rect, rows top to bottom and each row left to right with right and
// bottom edges included, that is solid in a (at aOrigin) and in b (at bOrigin). Only the part
// of rect where both can be solid is scanned, so sizes far beyond the images cost nothing.
std::optional<QPoint> FirstSolidInBoth(const TDGObjBase& a, QPointF aOrigin, const TDGObjBase& b, QPointF bOrigin,
                                       const QRectF& rect)
{
    int left = ClampToInt(std::round(rect.left()));
    int right = ClampToInt(std::round(rect.right()));
    int top = ClampToInt(std::round(rect.top()));
    int bottom = ClampToInt(std::round(rect.bottom()));
    SolidSpan(a, false, aOrigin.x(), left, right);
    SolidSpan(b, false, bOrigin.x(), left, right);
    SolidSpan(a, true, aOrigin.y(), top, bottom);
    SolidSpan(b, true, bOrigin.y(), top, bottom);
    if (a.HasPlainMask() && b.HasPlainMask() && WholePixel(aOrigin.x()) && WholePixel(aOrigin.y())
        && WholePixel(bOrigin.x()) && WholePixel(bOrigin.y())) {
        TPlainMask ma(a, int(aOrigin.x()), int(aOrigin.y()));
        TPlainMask mb(b, int(bOrigin.x()), int(bOrigin.y()));
        for (int y = top; y <= bottom; ++y) {
            if (!ma.Row(y) || !mb.Row(y))
                continue;
            for (int x = left; x <= right; ++x)
                if (ma.Solid(x) && mb.Solid(x))
                    return QPoint(x, y);
        }
        return std::nullopt;
    }
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (a.IsSolidAt(float(x - aOrigin.x()), float(y - aOrigin.y()))
                && b.IsSolidAt(float(x - bOrigin.x()), float(y - bOrigin.y())))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

// ---- event variables ----

std::span<const TDGObjBase::TEventVariable> TDGObjBase::EventVariables(int code)
{
    switch (code) {
    case ecMove: return kMoveVars;
    case ecMouseDown:
    case ecMouseUp:
    case 35:
    case 36:
    case 37: return kMouseVars;
    case ecCollide: return kCollideVars;
    case ecDrop: return kDropVars;
    case ecSoundEnd: return kSoundVars;
    case 15: return kDataVars;
    case 16: return kListItemVars;
    case 17: return kFrameVars;
    case 18: return kKeyVars;
    case ecMouseWheel: return kWheelVars;
    case 22: return kItemObjectVars;
    case ecSwipe: return kSwipeVars;
    case 31: return kScrollVars;
    case 34: return kAppVars;
    case 60: return kEventVars;
    case 61: return kKeyPressedVars;
    default: return {};
    }
}

// ---- event firers ----

void TDGObjBase::DoClickEvent()
{
    if (EnableClickEvent)
        FireWithValues(*this, ecClick, 0, 0);
}

void TDGObjBase::DoMoveEvent(bool pathEnded, float dx, float dy)
{
    if (TDGScene* scene = SceneToRun(*this, ecMove)) {
        scene->EventValue1 = dx;
        scene->EventValue2 = dy;
        scene->EventValue3 = pathEnded ? 1 : 0;
        Fire(*this, *scene, ecMove);
    }
}

void TDGObjBase::DoEndEvent()
{
    if (EnableEndEvent)
        FireWithValues(*this, ecEnd, 0, 0);
}

void TDGObjBase::DoMouseDownEvent(float x, float y)
{
    if (FLeftDown)
        FireWithValues(*this, ecMouseDown, x, y);
}

void TDGObjBase::DoMouseUpEvent(float x, float y) { FireWithValues(*this, ecMouseUp, x, y); }

void TDGObjBase::DoCollideEvent(TDGObjBase* other, int edges)
{
    if (!EnableCollideEvent)
        return;
    if (TDGScene* scene = SceneToRun(*this, ecCollide)) {
        scene->EventObject = ObjRef(other);
        scene->EventValue2 = MacroEdges(edges);
        Fire(*this, *scene, ecCollide);
    }
}

void TDGObjBase::DoDropEvent(TDGObjBase* target)
{
    if (TDGScene* scene = SceneToRun(*this, ecDrop)) {
        scene->EventObject = ObjRef(target);
        scene->EventValue2 = 0;
        Fire(*this, *scene, ecDrop);
    }
}

void TDGObjBase::DoSoundEnd(int soundId)
{
    if (TDGScene* scene = SceneToRun(*this, ecSoundEnd)) {
        scene->EventValue1 = soundId;
        Fire(*this, *scene, ecSoundEnd);
    }
}

void TDGObjBase::DoShowEvent() { FireWithValues(*this, ecShow, 0, 0); }

void TDGObjBase::DoHideEvent() { FireWithValues(*this, ecHide, 0, 0); }

void TDGObjBase::DoMouseWheelEvent(int delta, float x, float y)
{
    if (TDGScene* scene = SceneToRun(*this, ecMouseWheel)) {
        scene->EventValue1 = x;
        scene->EventValue2 = y;
        scene->EventString = QString::number(delta);
        Fire(*this, *scene, ecMouseWheel);
    }
}

void TDGObjBase::DoDoubleClickEvent(float x, float y)
{
    if (TDGScene* scene = SceneToRun(*this, ecDblClk)) {
        scene->EventValue1 = x;
        scene->EventValue2 = y;
        scene->EventString.clear();
        Fire(*this, *scene, ecDblClk);
    }
}

void TDGObjBase::DoSwipeEvent(TGestureInfo& gesture, float x, float y)
{
    TDGScene* scene = SceneToRun(*this, ecSwipe);
    if (!scene)
        return;
    scene->EventValue1 = x;
    scene->EventValue2 = y;
    // Event value 1 holds "$Handled" only after a run that completed: a run that did not
    // start or was stopped leaves the pointer's x there, which says nothing.
    if (Fire(*this, *scene, ecSwipe) == RunResult::Completed && scene->EventValue1 != 0) {
        gesture.HorzSwipe = false;
        gesture.VertSwipe = false;
    }
}

void TDGObjBase::DoTransformEvent() { FireWithValues(*this, ecTransform, 0, 0); }

void TDGObjBase::SetMouseIn(bool inside)
{
    if (inside == FMouseIn)
        return;
    FMouseIn = inside;
    const int code = inside ? ecMouseOver : ecMouseLeave;
    if (TDGScene* scene = SceneToRun(*this, code))
        Fire(*this, *scene, code);
}

// ---- hit tests ----

QRect TDGObjBase::SolidBounds() const
{
    const QRect rect(0, 0, FWidth, FHeight);
    if (FStyle == kSolidRectKind)
        return rect;
    if (!FDib)
        return {};
    // The columns whose mirrored pixel lies in the image.
    const int w = FDib->Width();
    const int h = FDib->Height();
    const int left = FFlipX == -1 ? FWidth - w : 0;
    const int top = FFlipY == -1 ? FHeight - h : 0;
    return rect.intersected(QRect(left, top, w, h));
}

bool TDGObjBase::AlphaAt(float x, float y) const
{
    if (!FDib)
        return false;
    // One mirror rule for every hit test, the one by which the image is drawn.
    int ix = RoundPixel(x);
    int iy = RoundPixel(y);
    if (FFlipX == -1)
        ix = FWidth - 1 - ix;
    if (FFlipY == -1)
        iy = FHeight - 1 - iy;
    // The image answers 0 outside itself: the object's size need not be the image's.
    return FDib->AlphaAt(ix, iy) != 0;
}

bool TDGObjBase::IsSolidAt(float x, float y) const
{
    if (!FDib && FStyle != kSolidRectKind)
        return false;
    const int ix = RoundPixel(x);
    const int iy = RoundPixel(y);
    if (ix < 0 || iy < 0 || ix >= FWidth || iy >= FHeight)
        return false;
    return FStyle == kSolidRectKind || AlphaAt(float(ix), float(iy));
}

bool TDGObjBase::PtInObject(float x, float y) const { return IsSolidAt(x - Fx, y - Fy); }

// ---- pointer ----

bool TDGObjBase::MouseDown(TGestureInfo&, float x, float y)
{
    if (FIgnoreClick)
        return false;
    const bool down = PtInObject(x, y);
    FLeftDown = down;
    if (down && FFloatWhenClick) {
        FOx = x - Fx;
        FOy = y - Fy;
        if (FParent) {
            FParent->SetCapture(this);
            FParent->SetDragObject(this);
            if (FAutoToFront)
                FParent->BringToFront(*this);
        }
    }
    if (down && Macro(ecMouseDown))
        DoMouseDownEvent(x - Fx, y - Fy);
    return down;
}

bool TDGObjBase::MouseMove(float x, float y)
{
    if (FIgnoreClick)
        return false;
    bool result = false;
    if (FEnabled) {
        if (FFloatWhenClick && FLeftDown) {
            MoveInDragRegion(x - FOx, y - FOy);
            if (FParent)
                FParent->SetHotContainer(FParent->ObjectBelow(*this));
            result = true;
        } else {
            result = PtInObject(x, y);
        }
    }
    SetMouseIn(result);
    return result;
}

bool TDGObjBase::MouseUp(TGestureInfo& gesture, float x, float y)
{
    if (FIgnoreClick)
        return false;
    if (FParent) {
        FParent->SetHotContainer(nullptr);
        if (FParent->CaptureObject() == this)
            FParent->SetCapture(nullptr);
    }
    bool result = false;
    if (FLeftDown) {
        if (EnableClickEvent && Macro(ecClick) && PtInObject(x, y)) {
            DoClickEvent();
            result = true;
        }
        DoMouseUpEvent(x - Fx, y - Fy);
        if (FFloatWhenClick)
            EndDrag();
        if (gesture.HorzSwipe || gesture.VertSwipe)
            DoSwipeEvent(gesture, x, y);
    }
    FLeftDown = false;
    return result;
}

bool TDGObjBase::MouseWheel(int delta, float x, float y)
{
    if (!Inside(ObjRect(), x, y) || !Macro(ecMouseWheel))
        return false;
    DoMouseWheelEvent(delta, x - Fx, y - Fy);
    return true;
}

bool TDGObjBase::DoubleClick(float x, float y)
{
    if (!Inside(ObjRect(), x, y) || !Macro(ecDblClk))
        return false;
    DoDoubleClickEvent(x - Fx, y - Fy);
    return true;
}

void TDGObjBase::Float()
{
    if (!FFloatWhenClick)
        return;
    FOx = float(FWidth / 2);
    FOy = float(FHeight / 2);
    FLeftDown = true;
    if (FParent) {
        FParent->SetCapture(this);
        FParent->SetDragObject(this);
    }
}

void TDGObjBase::MoveInDragRegion(float x, float y)
{
    if (!FDragRegion.isEmpty()) {
        x = std::max(x, float(FDragRegion.left()));
        y = std::max(y, float(FDragRegion.top()));
        // The upper limits last: a region narrower than the object pins it there.
        x = std::min(x, float(FDragRegion.right() - FWidth));
        y = std::min(y, float(FDragRegion.bottom() - FHeight));
    }
    SetPosition(x, y);
}

// ---- flags, focus and caret ----

void TDGObjBase::SetActive(bool value)
{
    if (value == FActive)
        return;
    FActive = value;
    if (!value) {
        FLeftDown = false;
        if (FParent && FParent->FocusedObject() == this)
            FParent->SetFocusObject(nullptr);
    }
}

void TDGObjBase::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    const std::vector<ObjRef> children = FChildren;
    for (const ObjRef& ref : children) {
        TDGObjBase* child = ref.Get();
        // A show or hide macro of an earlier child may have deleted or re-parented it.
        if (child && !child->FWillDeleted && child->ParentObject() == this)
            child->SetEnabled(value);
    }
    if (!value)
        Clean();
    if (value)
        DoShowEvent();
    else
        DoHideEvent();
    if (!value) {
        FLeftDown = false;
        if (FParent && FParent->FocusedObject() == this)
            FParent->SetFocusObject(nullptr);
    }
    if (FParent && !FParent->Designing())
        FParent->ResetCursor();
}

void TDGObjBase::SetSensitive(bool value)
{
    if (value == FSensitive)
        return;
    FSensitive = value;
    if (value)
        FIgnoreClick = false;
    if (FParent && !FParent->Designing())
        FParent->ResetCursor();
}

void TDGObjBase::ShowCaret(int position)
{
    if (FParent)
        FParent->SetCaret(this, position);
}

void TDGObjBase::HideCaret()
{
    if (FParent && FParent->CaretObject() == this)
        FParent->SetCaret(nullptr, 0);
}

// ---- drag and drop ----

void TDGObjBase::ReturnToOrigin()
{
    QPointF pos = FOrgPos;
    if (!FLocked && FParent)
        pos += FParent->ScrollPos();
    SetPosition(float(pos.x()), float(pos.y()));
}

void TDGObjBase::SetDropLink(const QString& name)
{
    // The other end of the old link must not go on naming this object.
    if (!FDragDropName.isEmpty() && FParent)
        if (TDGObjBase* linked = FParent->ObjectOfName(FDragDropName); linked && linked != this)
            linked->FDragDropName.clear();
    FDragDropName = name;
}

void TDGObjBase::ReleaseDrop()
{
    if (!FDragDropName.isEmpty() && FParent)
        if (TDGObjBase* held = FParent->ObjectOfName(FDragDropName); held && held != this) {
            held->FDragDropName.clear();
            held->ReturnToOrigin();
        }
    FDragDropName.clear();
}

void TDGObjBase::ReceiveObject(TDGObjBase& object)
{
    if (&object == this)
        return;
    if (FFloatID != 0 && FFloatID != object.FFloatID) {
        object.SetDropLink(QString());
        object.ReturnToOrigin();
        return;
    }
    if (!base::SameTextAZ(FDragDropName, object.FName))
        ReleaseDrop();
    object.SetDropLink(FName);
    FDragDropName = object.FName;
    object.SetPosition(Fx + float(FWidth - object.FWidth) / 2, Fy + float(FHeight - object.FHeight) / 2);
}

void TDGObjBase::ReceiveDrop(const QString& name)
{
    if (name.isEmpty()) {
        ReleaseDrop();
        return;
    }
    if (TDGObjBase* object = FParent ? FParent->ObjectOfName(name) : nullptr)
        ReceiveObject(*object);
}

void TDGObjBase::EndDrag()
{
    if (!FParent)
        return;
    if (FParent->DragObject() == this)
        FParent->SetDragObject(nullptr);
    TDGObjBase* target = FParent->ObjectBelow(*this);
    const ObjRef targetRef(target);
    if (!target) {
        SetDropLink(QString());
        if (FAutoDragDrop)
            ReturnToOrigin();
    } else if (target->FAutoDragDrop) {
        target->ReceiveObject(*this);
    }
    // The target's macros may have deleted it in the meantime.
    TDGObjBase* still = targetRef.Get();
    DoDropEvent(still && !still->FWillDeleted ? still : nullptr);
}

TDGObjBase* TDGObjBase::IntersectWith(const TDGObjBase& object, const QRectF& rect)
{
    if (!FContainer || !FEnabled || &object == this)
        return nullptr;
    const QRectF common = ObjRect().intersected(rect);
    if (common.isEmpty())
        return nullptr;
    if (common.width() < object.FWidth / 2.0 && common.height() < object.FHeight / 2.0)
        return nullptr;
    const bool hit = FirstSolidInBoth(*this, QPointF(Fx, Fy), object, QPointF(object.Fx, object.Fy), common).has_value();
    return hit ? this : nullptr;
}

// ---- moving ----

void TDGObjBase::ChangePosition(float dx, float dy)
{
    if (FLocked)
        return;
    Fx += dx;
    Fy += dy;
    FLocalRect.translate(dx, dy);
    if (!FDragRegion.isEmpty())
        FDragRegion.translate(dx, dy);
    ScrolledBy(dx, dy);
}

void TDGObjBase::PositionChanged(float oldX, float oldY, float newX, float newY)
{
    if (oldX == newX && oldY == newY)
        return;
    const float dx = newX - oldX;
    const float dy = newY - oldY;
    // (1) The children follow; each may fire a move macro that changes the list.
    const std::vector<ObjRef> children = FChildren;
    for (const ObjRef& ref : children) {
        TDGObjBase* child = ref.Get();
        if (!child || child->FWillDeleted || child->ParentObject() != this)
            continue;
        child->FParentSetPos = true;
        child->SetXPos(child->Fx + dx);
        if (child->FWillDeleted || child->ParentObject() != this)
            continue;
        child->SetYPos(child->Fy + dy);
        child->UpdateLocalRect();
    }
    // (2) The move event.
    DoMoveEvent(false, dx, dy);
    // (3) The collision test, against the rectangle before this move moved by the move.
    if (FCollide && FParent && !FHasCollided && !FParent->Designing() && !FWillDeleted) {
        ObjRef found;
        int edges = 0;
        if (FNegCollide) {
            TDGObjBase* named = FWillCollideObj.Get();
            if ((!named || named->FWillDeleted) && !FWillCollideObjName.isEmpty()) {
                named = FParent->ObjectOfName(FWillCollideObjName);
                FWillCollideObj = ObjRef(named);
            }
            if (named && named != this && FEnabled) {
                found = named->Ref();
                edges = CheckCollideWith(*named, dx, dy);
            }
        } else {
            Collide(found, edges, dx, dy);
        }
        // The other object's collide macro ran first and may have deleted either of them.
        TDGObjBase* other = found.Get();
        if (edges != 0 && other && !other->FWillDeleted && !FWillDeleted)
            CollideAction(other, edges);
    } else {
        FHasCollided = false;
    }
    // (4) The on-screen keyboard follows a focused object that needs keys.
    if (FParent && KeysNeeded() && FParent->FocusedObject() == this)
        FParent->FocusedObjectMoved(*this);
    // (5)
    UpdateLocalRect();
    if (FParent)
        FParent->Invalidate();
    if (FOnMoved)
        FOnMoved(*this);
}

// ---- collisions ----

bool TDGObjBase::IsSameLevel(const TDGObjBase& a, const TDGObjBase& b)
{
    return a.FLevel == b.FLevel || a.FLevel == 0 || b.FLevel == 0;
}

bool TDGObjBase::Collide(ObjRef& found, int& edges, float dx, float dy)
{
    found.Reset();
    edges = 0;
    if (!FParent || FParent->Designing())
        return false;
    if (FHasCollided) {
        FHasCollided = false;
        return false;
    }
    if (!FEnabled)
        return false;
    // The list may change under the collide macros run by CheckCollideWith: walk it by index
    // and read each entry again.
    std::function<bool(TDGObjBase&, int)> visit = [&](TDGObjBase& object, int depth) {
        if (&object == this || !object.FEnabled || object.FWillDeleted)
            return false;
        if (const std::vector<TDGObjBase*> members = object.GetSubObjects(); !members.empty()) {
            if (depth >= kMaxGroupDepth)
                return false;
            std::vector<ObjRef> refs;
            refs.reserve(members.size());
            for (TDGObjBase* member : members)
                refs.push_back(ObjRef(member));
            for (const ObjRef& ref : refs)
                if (TDGObjBase* member = ref.Get(); member && visit(*member, depth + 1))
                    return true;
            return false;
        }
        if (!object.FCollide || !IsSameLevel(*this, object))
            return false;
        if (const int hit = CheckCollideWith(object, dx, dy)) {
            found = object.Ref();
            edges = hit;
            return true;
        }
        return false;
    };
    for (int i = 0; i < FParent->ObjectCount(); ++i)
        if (TDGObjBase* object = FParent->Object(i); object && visit(*object, 0))
            return true;
    return false;
}

int TDGObjBase::CheckCollideWith(TDGObjBase& other, float dx, float dy)
{
    if (&other == this || !FEnabled || !other.FEnabled)
        return 0;
    const QRectF moved = FLocalRect.translated(dx, dy);
    const QRectF common = moved.intersected(other.FLocalRect);
    if (common.isEmpty())
        return 0;
    const QPointF origin = moved.topLeft();
    const QPointF otherOrigin = other.FLocalRect.topLeft();
    const std::optional<QPoint> hit = FirstSolidInBoth(*this, origin, other, otherOrigin, common);
    if (!hit)
        return 0;
    const bool standing = dx == 0 && dy == 0;
    const int edges = standing ? OffsetEdge(*hit, origin, FWidth, FHeight) : DirectionEdges(dx, dy);
    const int otherEdges = standing ? OffsetEdge(*hit, otherOrigin, other.FWidth, other.FHeight)
                                    : DirectionEdges(-dx, -dy);
    if (FParent)
        FParent->EventObject = Ref();
    other.CollideAction(this, otherEdges);
    return edges;
}

bool TDGObjBase::IsCollidedWith(const TDGObjBase* other) const
{
    if (!other || other == this)
        return false;
    const QRectF mine = CollidedRect();
    const QRectF theirs = other->CollidedRect();
    const QRectF common = mine.intersected(theirs);
    if (common.isEmpty())
        return false;
    return FirstSolidInBoth(*this, mine.topLeft(), *other, theirs.topLeft(), common).has_value();
}

void TDGObjBase::CollideAction(TDGObjBase* other, int edges) { DoCollideEvent(other, edges); }

// ---- hot highlight ----

void TDGObjBase::PulseHotTrack()
{
    const int opacity = std::clamp(int(FHotOpacity) + FHotDelta, 0, 100);
    FHotOpacity = static_cast<std::uint16_t>(opacity);
    // Turn back towards 10..80 from whichever side it left, so an opacity set outside the
    // range by a script comes back instead of flickering there.
    if (opacity > 80)
        FHotDelta = -std::abs(FHotDelta);
    else if (opacity < 10)
        FHotDelta = std::abs(FHotDelta);
}

} // namespace lumora::scene
