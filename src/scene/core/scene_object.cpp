/*
 * Implements what the objects of a scene have in common: their stored record, macros, image,
 * geometry, path movement, family links and animators. A record is read after its image id and
 * kind byte, and Write produces the same layout with those two in front. FParent is the scene,
 * while the parent object is FParentLink, a weak reference found through FParentName. BeforePlay
 * binds the macros and resolves names for a run, and BeforeFree undoes links, image use and focus
 * while the scene can still be reached. Path movement goes through a short-lived adapter, and its
 * state stays in the object between steps.
 */
#include "scene/core/scene_object.h"

#include "base/core/string_list.h"
#include "base/image/dib_object.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace lumora::scene {

namespace {

// Puts macro in slot; the list it replaces goes to the scene, which keeps it while a run
// (perhaps its own) is active.
void ReplaceMacro(std::unique_ptr<TMacroList>& slot, std::unique_ptr<TMacroList> macro, TDGScene* scene)
{
    // The slot holds its new list before the old one is handed over. Without a scene the old list
    // is freed on return.
    std::unique_ptr<TMacroList> old = std::exchange(slot, std::move(macro));
    if (old && scene)
        scene->RetireMacro(std::move(old));
}

// The event codes of the macro lists, in the order of FMacros.
constexpr std::array<int, kMacroListCount> kSlotCodes = {
    ecClick, ecMove, ecEnd, ecMouseDown, ecMouseUp, ecCollide, ecAction, ecDrop, ecSoundEnd,
    ecUser, ecProc, ecShow, ecHide, ecDraw, ecMouseOver, ecMouseLeave, ecMouseWheel,
    ecBeforeDraw, ecDblClk, ecSwipe, ecTransform,
};

// The order in which a record stores them.
constexpr std::array<int, kMacroListCount> kWriteOrder = {
    ecProc, ecClick, ecMove, ecEnd, ecMouseDown, ecMouseUp, ecCollide, ecAction, ecDrop,
    ecSoundEnd, ecUser, ecShow, ecHide, ecDraw, ecBeforeDraw, ecMouseOver, ecMouseLeave,
    ecMouseWheel, ecDblClk, ecSwipe, ecTransform,
};

// Turns an event code into an index of FMacros: ecEnd is third in kSlotCodes, so it gives 2,
// although it is written fourth. A code outside the table, such as a custom macro's, gives -1.
int SlotOf(int code)
{
    for (std::size_t i = 0; i < kSlotCodes.size(); ++i)
        if (kSlotCodes[i] == code)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::int64_t RoundToRange(double value, std::int64_t lo, std::int64_t hi)
{
    // NaN fails both comparisons below and would reach the integer cast, which is undefined for
    // it. It counts as 0 moved into the range, so 5..10 gives 5.
    if (std::isnan(value))
        return std::clamp<std::int64_t>(0, lo, hi);
    if (value <= static_cast<double>(lo))
        return lo;
    // Compared as doubles before the cast, because casting a double beyond the integer range is
    // undefined. The largest 64-bit hi becomes 2^63 here, and whatever is below that can be cast.
    if (value >= static_cast<double>(hi))
        return hi;
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::clamp(static_cast<std::int64_t>(std::nearbyint(value)), lo, hi);
}

// ---- making ----

TDGObjBase::TDGObjBase() : FHandle(ObjRef::Register(this)) {}

TDGObjBase::~TDGObjBase()
{
    // From here on every weak reference to this object reads as none.
    ObjRef::Unregister(FHandle);
    // Objects are freed only between runs (and the scene may already be going): nothing
    // of them can be running.
    for (auto& macro : FMacros)
        macro.reset();
    // The animators were made with a pointer to this object, so they go while its members still
    // exist.
    FAnimations.Clear();
}

// The caller has already consumed the image id and kind byte. Scene and image are set first so
// that they are in place while the properties are read, and DesignVisible then takes the FEnabled
// that reading left behind.
bool TDGObjBase::Read(TDGScene* scene, base::TDibObject* image, base::ByteReader& reader, int version)
{
    FParent = scene;
    FStyle = 0;
    FDib = image;
    const bool ok = ReadFromStream(reader, version);
    DesignVisible = FEnabled;
    return ok;
}

// Reads a 16-bit macro count, the macros with a code byte each, then a 16-bit length and the
// property text. On false the object may be partly filled.
bool TDGObjBase::ReadFromStream(base::ByteReader& reader, int)
{
    std::uint16_t count = 0;
    if (!reader.u16(count))
        return false;
    for (int i = 0; i < count; ++i) {
        std::uint8_t code = 0;
        if (!reader.u8(code))
            return false;
        if (SlotOf(code) >= 0) {
            std::unique_ptr<TMacroList> macro;
            if (!TMacroList::Read(reader, macro))
                return false;
            // When a code occurs twice in a record, the later list replaces the earlier one.
            FMacros[static_cast<std::size_t>(SlotOf(code))] = std::move(macro);
        } else if (!ReadCustomMacro(reader, code)) {
            return false;
        }
    }
    std::uint16_t size = 0;
    QByteArrayView bytes;
    if (!reader.u16(size) || !reader.bytes(size, bytes))
        return false;
    if (size > 0)
        ReadPropText(TextOfStored(bytes));
    // The property text may have changed position or size, from which the stored rectangle is
    // derived.
    UpdateLocalRect();
    return true;
}

// The list is read before its number is judged, so the reader stands at the next entry even when
// the list is dropped. In a kind with two custom macros, kCustomMacroBase + 2 is offered as number
// 2 and kCustomMacroBase + 3 is discarded.
bool TDGObjBase::ReadCustomMacro(base::ByteReader& reader, int code)
{
    std::unique_ptr<TMacroList> macro;
    if (!TMacroList::Read(reader, macro))
        return false;
    // Only the kind's own numbers are offered: any other code would reach it as a number it
    // might use as an index.
    const int number = code - kCustomMacroBase;
    if (macro && number >= 1 && number <= GetCustomMacroCount())
        SetCustomMacro(number, macro);
    return true;
}

// The record is built apart and appended once whole, so a macro or text that cannot be stored
// leaves out as it was.
bool TDGObjBase::Write(QByteArray& out) const
{
    QByteArray record;
    base::ByteWriter w(record);
    w.i16(FID);
    w.u8(FStyle);
    // This count must match what WriteMacros appends, or a reader would take macro bytes for the
    // property text. Both skip empty slots and cover the same custom numbers.
    w.u16(static_cast<std::uint16_t>(GetMacroCount()));
    QByteArray text;
    if (!WriteMacros(record) || !StoredText(GetPropsText(), text))
        return false;
    w.u16(static_cast<std::uint16_t>(text.size()));
    w.bytes(text);
    out.append(record);
    return true;
}

int TDGObjBase::GetMacroCount() const
{
    int count = static_cast<int>(std::count_if(FMacros.begin(), FMacros.end(), [](const auto& m) { return m != nullptr; }));
    for (int n = 1; n <= GetCustomMacroCount(); ++n)
        if (GetCustomMacroIndex(n))
            ++count;
    return count;
}

// Can stop with part of the macros in out; Write passes its local record and drops it in that
// case.
bool TDGObjBase::WriteMacros(QByteArray& out) const
{
    for (int code : kWriteOrder)
        if (const TMacroList* macro = Macro(code); macro && !macro->Write(out, code))
            return false;
    for (int n = 1; n <= GetCustomMacroCount(); ++n)
        if (const TMacroList* macro = GetCustomMacroIndex(n); macro && !macro->Write(out, kCustomMacroBase + n))
            return false;
    return true;
}

void TDGObjBase::CopyFrom(const TDGObjBase& source)
{
    DesignVisible = true;
    FParent = source.FParent;
    FName = source.FName + QStringLiteral("_copy");
    FID = source.FID;
    // A negative id refers to no entry in the scene's images, so the copy starts without an image
    // instead of sharing the source's.
    FDib = FID < 0 ? nullptr : source.FDib;
    // The name alone is copied, not the link: the copy joins the parent's children when
    // LinkToNamedParent next runs for it.
    FParentName = source.FParentName;
    FStyle = source.FStyle;
    FEnabled = true;
    Fx = source.Fx;
    Fy = source.Fy;
    FOriginX = source.FOriginX;
    FOriginY = source.FOriginY;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FFlipX = source.FFlipX;
    FFlipY = source.FFlipY;
    FTrans = source.FTrans;
    FDibStyle = source.FDibStyle;
    FTextID = source.FTextID;
    FLevel = source.FLevel;
    FCollide = source.FCollide;
    FNegCollide = source.FNegCollide;
    FWillCollideObjName = source.FWillCollideObjName;
    FWillCollideObj = source.FWillCollideObj;
    FActive = source.FActive;
    FSensitive = source.FSensitive;
    EnableEndEvent = source.EnableEndEvent;
    EnableClickEvent = source.EnableClickEvent;
    EnableCollideEvent = source.EnableCollideEvent;
    FIgnoreClick = source.FIgnoreClick;
    FHotCursor = source.FHotCursor;
    FLocked = source.FLocked;
    FContainer = source.FContainer;
    FHottrackColor = source.FHottrackColor;
    FHotOpacity = source.FHotOpacity;
    FHotDelta = source.FHotDelta;
    FShowHotrack = source.FShowHotrack;
    FFloatWhenClick = source.FFloatWhenClick;
    FDragRegion = source.FDragRegion;
    FAutoToFront = source.FAutoToFront;
    FFloatID = source.FFloatID;
    FAutoDragDrop = source.FAutoDragDrop;
    FTag = source.FTag;
    FTagFloat = source.FTagFloat;
    FObjTag = source.FObjTag;
    FOwnTransform = source.FOwnTransform;
    FDragDropName.clear();
    // The copy does not take over a path in progress; it starts with an empty one.
    FPathObj.Clear();
    macroUserName = source.macroUserName;
    // Macros and animators come after FParent is set: replaced lists go to that scene, binding
    // needs it, and it decides whether the new animators are started.
    CopyMacrosFrom(source);
    CopyAnimationsFrom(source);
    UpdateLocalRect();
}

// ---- macros ----

TMacroList* TDGObjBase::Macro(int code) const
{
    // Null means either an unknown code or an empty slot. The object keeps ownership of the list.
    const int slot = SlotOf(code);
    return slot < 0 ? nullptr : FMacros[static_cast<std::size_t>(slot)].get();
}

// The list is taken from the caller when the code has a slot; for an unknown code the caller still
// holds it.
bool TDGObjBase::SetMacro(int code, std::unique_ptr<TMacroList>& macro)
{
    const int slot = SlotOf(code);
    if (slot < 0)
        return false;
    ReplaceMacro(FMacros[static_cast<std::size_t>(slot)], std::move(macro), FParent);
    return true;
}

// The base has no custom macros: the list is freed and refused.
bool TDGObjBase::SetCustomMacro(int, std::unique_ptr<TMacroList>& macro)
{
    macro.reset();
    return false;
}

void TDGObjBase::ClearMacros()
{
    // Lists go through the scene here because a macro may be clearing the object that it runs on.
    // Custom macros are not touched.
    for (auto& macro : FMacros)
        ReplaceMacro(macro, nullptr, FParent);
}

void TDGObjBase::CopyMacrosFrom(const TDGObjBase& source)
{
    // A slot that is empty in the source is emptied here too, whereas a custom macro is replaced
    // only where the source has one.
    for (std::size_t i = 0; i < FMacros.size(); ++i)
        ReplaceMacro(FMacros[i], source.FMacros[i] ? source.FMacros[i]->Copy() : nullptr, FParent);
    for (int n = 1; n <= GetCustomMacroCount(); ++n)
        if (const TMacroList* macro = source.GetCustomMacroIndex(n)) {
            std::unique_ptr<TMacroList> copy = macro->Copy();
            SetCustomMacro(n, copy);
        }
    // The copied lists have to be bound to this object rather than to the source.
    BindMacros();
}

void TDGObjBase::BindMacros()
{
    if (!FParent)
        return;
    for (auto& macro : FMacros)
        if (macro)
            macro->Bind(*FParent, this);
    for (int n = 1; n <= GetCustomMacroCount(); ++n)
        if (TMacroList* macro = GetCustomMacroIndex(n))
            macro->Bind(*FParent, this);
}

// ---- lifetime ----

void TDGObjBase::BeforePlay()
{
    BindMacros();
    // The name is resolved for a run and not while designing. If no object has that name, the
    // reference becomes empty.
    if (!FWillCollideObjName.isEmpty() && FParent && !FParent->Designing())
        FWillCollideObj = ObjRef(FParent->ObjectOfName(FWillCollideObjName));
    FAnimations.BeforePlay();
    FOrgPos = QPointF(Fx, Fy);
}

// Has to run while FParent is still valid, since Clean returns the image and the focus through it.
// FOnDeleted comes last and gets an object that is already unlinked.
void TDGObjBase::BeforeFree()
{
    LeaveParent();
    // The child's link is reset directly because LeaveParent would erase from FChildren during
    // this walk. A child that has since moved to another parent keeps its new link.
    for (const ObjRef& ref : FChildren)
        if (TDGObjBase* child = ref.Get(); child && child->FParentLink == Ref())
            child->FParentLink.Reset();
    FChildren.clear();
    FObjTag.Reset();
    FObjStore1.Reset();
    FObjStore2.Reset();
    Clean();
    if (FOnDeleted)
        FOnDeleted(*this);
}

void TDGObjBase::Die()
{
    // Hiding cleans the object already; a second Clean would give its image entry back twice.
    const bool wasEnabled = FEnabled;
    SetEnabled(false);
    if (!wasEnabled)
        Clean();
}

void TDGObjBase::Clean()
{
    if (FParent) {
        // The release is made under the current FID, so a caller that changes the id must clean
        // first, as AssignDib does.
        if (FDib)
            FParent->ReleaseImage(FID, *this);
        // Otherwise key input would keep going to an object that is hidden or about to be freed.
        if (FParent->FocusedObject() == this)
            FParent->SetFocusObject(nullptr);
    }
    FLeftDown = false;
}

void TDGObjBase::SetFocus()
{
    if (FParent)
        FParent->SetFocusObject(this);
}

// ---- images ----

void TDGObjBase::SetImage(base::TDibObject* image)
{
    // An object with a negative id takes no image this way; SetExternalDib sets one regardless of
    // the id. The same image again leaves a size that was changed by hand.
    if (FID < 0 || image == FDib)
        return;
    SetExternalDib(image);
}

void TDGObjBase::SetExternalDib(base::TDibObject* image)
{
    FDib = image;
    // Without an image the object keeps its last size.
    if (image) {
        FWidth = image->Width();
        FHeight = image->Height();
    }
    if (FParent)
        FParent->Invalidate();
}

void TDGObjBase::SetNullImage()
{
    // An image set from outside under a negative id stays.
    if (FID >= 0)
        FDib = nullptr;
}

void TDGObjBase::AssignDib(int id, base::TDibObject* image)
{
    if (id == FID)
        return;
    // Must come before the new id is stored, or the release would be booked on the wrong image
    // entry.
    Clean();
    // The id is stored in 16 bits: 40000 becomes 32767 and -5 becomes -1.
    FID = static_cast<std::int16_t>(std::clamp(id, -1, int(INT16_MAX)));
    if (!image && FParent)
        image = FParent->ImageOfID(FID);
    SetImage(image);
}

// Keeps id and image together when the image entries change. No image means that entry id is gone,
// and an object using it drops its pointer. Otherwise the object showing that image takes its new
// id, for example 2 instead of 3.
void TDGObjBase::ValidateID(base::TDibObject* image, int id)
{
    if (!image && FID == id)
        FDib = nullptr;
    else if (image && image == FDib)
        FID = static_cast<std::int16_t>(std::clamp(id, -1, int(INT16_MAX)));
}

void TDGObjBase::ValidateDibID(base::TDibObject* image, int id)
{
    if (FID != id || !image)
        return;
    // The size is set here as well because SetImage returns early when the object already holds
    // this image.
    FWidth = image->Width();
    FHeight = image->Height();
    SetImage(image);
}

// Lets an image's other users be found: the object passed as other does not count, nor does a
// hidden one or one without its image loaded.
bool TDGObjBase::UsedDibID(int id, const TDGObjBase* other) const
{
    return this != other && FEnabled && FID == id && FDib;
}

// ---- position and size ----

void TDGObjBase::SetXPos(float x) { SetPosition(x, Fy); }

void TDGObjBase::SetYPos(float y) { SetPosition(Fx, y); }

// Both coordinates are stored before PositionChanged runs, so the handler sees the new position
// and gets the old one as arguments. It runs even when nothing has moved.
void TDGObjBase::SetPosition(float x, float y)
{
    const float oldX = Fx;
    const float oldY = Fy;
    Fx = x;
    Fy = y;
    PositionChanged(oldX, oldY, x, y);
}

void TDGObjBase::SetWidth(int value)
{
    // A negative size counts as 0, and SizeChanged runs only when the resulting value differs.
    value = std::max(value, 0);
    if (value == FWidth)
        return;
    FWidth = value;
    SizeChanged();
}

void TDGObjBase::SetHeight(int value)
{
    value = std::max(value, 0);
    if (value == FHeight)
        return;
    FHeight = value;
    SizeChanged();
}

void TDGObjBase::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    // Both sides are stored before the single SizeChanged, so the handler does not see a
    // half-changed size.
    FWidth = width;
    FHeight = height;
    SizeChanged();
    UpdateLocalRect();
}

QRectF TDGObjBase::ObjRect() const { return QRectF(Fx, Fy, FWidth, FHeight); }

void TDGObjBase::UpdateLocalRect() { FLocalRect = ObjRect(); }

// Keeps the origin inside the width: with width 10, 12 gives 9 and -3 gives 0. At width 0 the
// result is -1, a case where std::clamp would have its bounds the wrong way round.
void TDGObjBase::SetOriginX(int value) { FOriginX = std::min(std::max(value, 0), FWidth - 1); }

void TDGObjBase::SetOriginY(int value) { FOriginY = std::min(std::max(value, 0), FHeight - 1); }

void TDGObjBase::SetFlipX(int value)
{
    // Stored as a sign: 0 and below give -1, anything from 1 up gives 1.
    FFlipX = value < 1 ? -1 : 1;
    UpdateLocalRect();
}

void TDGObjBase::SetFlipY(int value)
{
    FFlipY = value < 1 ? -1 : 1;
    UpdateLocalRect();
}

void TDGObjBase::SetTrans(int value) { FTrans = static_cast<std::int16_t>(std::clamp(value, 0, 100)); }

void TDGObjBase::SetPathIndex(int index)
{
    // With no points there is no valid index, so the call does nothing. With 4 points, index 9
    // becomes 3.
    if (FPathObj.Count() > 0)
        FPathObj.SetIndex(std::clamp(index, 0, FPathObj.Count() - 1));
}

// A null mover, one of another kind or one without a point list leaves the present path as it is.
void TDGObjBase::PathFrom(TDGObjBase* mover, bool rotate)
{
    const TMoverKind* kind = mover ? mover->AsMover() : nullptr;
    const TPathItemList* points = kind ? kind->MoverPoints() : nullptr;
    if (!points)
        return;
    // Copied first: the mover may be this object.
    const TPathItemList copy = *points;
    // Movement ends before the points go, so that no step runs on the emptied path.
    FPathMoving = false;
    FPathObj.Clear();
    FPathObj.EnableRotating = rotate;
    // The start point is given without the scroll offset: an object at x 150 in a view scrolled by
    // 50 starts at 100. A locked object has no offset.
    FPathObj.CreateFromPathMover(copy, QPointF(Fx, Fy) - ViewOffset());
    FPathObj.SetIndex(0);
}

namespace {

// The object as the path walker sees it.
class TObjectPathTarget final : public TPathTarget {
public:
    explicit TObjectPathTarget(TDGObjBase& object) : FObject(object) {}
    QPointF Position() const override { return QPointF(FObject.Fx, FObject.Fy); }
    void SetPosition(QPointF p) override { FObject.SetPosition(float(p.x()), float(p.y())); }
    // Writes the coordinates without raising PositionChanged, unlike SetPosition above; the walker
    // can report the move separately.
    void StorePosition(QPointF p) override
    {
        FObject.Fx = float(p.x());
        FObject.Fy = float(p.y());
    }
    void PositionChanged(QPointF from, QPointF to) override
    {
        FObject.PositionChanged(float(from.x()), float(from.y()), float(to.x()), float(to.y()));
    }
    void SetAngle(float degrees) override { FObject.SetValue(pcAngle, degrees, {}, nullptr); }
    void NotifyFocusedMoved() override
    {
        TDGScene* scene = FObject.FParent;
        // The scene is told only when this object holds the focus and takes keys.
        if (scene && FObject.KeysNeeded() && scene->FocusedObject() == &FObject)
            scene->FocusedObjectMoved(FObject);
    }
    void DoMoveEvent(bool endPath, float dx, float dy) override { FObject.DoMoveEvent(endPath, dx, dy); }
    void UpdateLocalRect() override { FObject.UpdateLocalRect(); }
    QPointF ViewOffset() const override { return FObject.ViewOffset(); }

private:
    // A plain reference is enough because the adapter lives no longer than one call on the object.
    TDGObjBase& FObject;
};

} // namespace

void TDGObjBase::StartPathMoving()
{
    TObjectPathTarget target(*this);
    // The walker is a temporary: progress is kept in FPathObj and FPathMoving, which it works on,
    // so the next call carries on from there.
    TPathWalker(target, FPathObj, FPathMoving).StartPathMoving();
}

void TDGObjBase::StopPathMoving()
{
    TObjectPathTarget target(*this);
    TPathWalker(target, FPathObj, FPathMoving).StopPathMoving();
}

void TDGObjBase::PathMovingStep()
{
    TObjectPathTarget target(*this);
    TPathWalker(target, FPathObj, FPathMoving).PathMovingStep();
}

void TDGObjBase::Action()
{
    // The flag skips one step and is used up by it; the path goes on with the next call.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    if (FPathMoving)
        PathMovingStep();
}

// ---- names, parent and children ----

TDGObjBase* TDGObjBase::ObjOfName(QStringView name)
{
    // An object queued for deletion no longer answers to its name, so name lookups pass over it.
    return !FWillDeleted && base::SameTextAZ(FName, name.toString()) ? this : nullptr;
}

void TDGObjBase::GetObjNamesToList(const QString& text, base::TDataStringList& list) const
{
    const QString upperText = text.toUpper();
    const QString upperName = FName.toUpper();
    // Matches in both directions and without regard to case: for an object named Button1, both
    // "button" and "Button12" hit. An empty text matches every name.
    if (upperName.contains(upperText) || upperText.contains(upperName))
        list.AddData(FName, FStyle);
}

bool TDGObjBase::IsDrawingObject() const { return KindRegistry::IsDrawingKind(FStyle); }

bool TDGObjBase::GetObjectVisible() const
{
    // Groups nest only as deep as the scene has objects; the cap keeps a damaged chain finite.
    int steps = FParent ? FParent->ObjectCount() + 1 : 64;
    // The object is visible when it and the groups around it are enabled, so one hidden group
    // hides all that is nested in it.
    for (const TDGObjBase* object = this; object && steps-- > 0; object = object->FGroup.Get())
        if (!object->FEnabled)
            return false;
    return true;
}

std::vector<TDGObjBase*> TDGObjBase::Children() const
{
    std::vector<TDGObjBase*> children;
    // References to freed objects are skipped here but stay in FChildren.
    for (const ObjRef& ref : FChildren)
        if (TDGObjBase* child = ref.Get())
            children.push_back(child);
    return children;
}

void TDGObjBase::AddChild(TDGObjBase& child)
{
    const ObjRef ref = child.Ref();
    // Adding the same child twice has no effect, so one removal is enough.
    if (std::find(FChildren.begin(), FChildren.end(), ref) == FChildren.end())
        FChildren.push_back(ref);
}

void TDGObjBase::RemoveChild(const TDGObjBase& child)
{
    std::erase(FChildren, child.Ref());
}

void TDGObjBase::LeaveParent()
{
    if (TDGObjBase* parent = FParentLink.Get())
        parent->RemoveChild(*this);
    // FParentName stays, which lets UpdateParent restore the link later.
    FParentLink.Reset();
}

// Walks up from object to see whether it passes this one. If A is the parent of B and B of C, then
// A asked about C gives true, and C is refused as parent of A.
bool TDGObjBase::IsAncestorOrSelf(const TDGObjBase* object) const
{
    int steps = FParent ? FParent->ObjectCount() + 1 : 64;
    for (; object && steps-- > 0; object = object->FParentLink.Get())
        if (object == this)
            return true;
    // A chain longer than the scene can only be a cycle already: refuse to extend it.
    return object != nullptr;
}

// Expects the old link to be gone, or the former parent would keep this object among its children;
// both callers here run LeaveParent first.
void TDGObjBase::LinkToNamedParent()
{
    if (!FParent || FParentName.isEmpty())
        return;
    TDGObjBase* parent = FParent->ObjectOfName(FParentName);
    if (!parent || IsAncestorOrSelf(parent))
        return;
    parent->AddChild(*this);
    FParentLink = parent->Ref();
}

void TDGObjBase::SetParentName(const QString& name)
{
    if (base::SameTextAZ(name, FName) || base::SameTextAZ(name, FParentName))
        return;
    LeaveParent();
    // The name is kept even when no such object exists yet, so a later UpdateParent can make the
    // link.
    FParentName = name;
    LinkToNamedParent();
}

void TDGObjBase::UpdateParent()
{
    // A link that already leads to the object of that name is left alone, which also keeps this
    // child's place in the parent's list.
    if (FParent && FParentLink.Get() && FParentLink.Get() == FParent->ObjectOfName(FParentName))
        return;
    LeaveParent();
    LinkToNamedParent();
}

// ---- animators ----

TDGAnimator& TDGObjBase::AddAnimation() { return FAnimations.Add(std::make_unique<TDGAnimator>(this)); }

bool TDGObjBase::AddAnimationFromText(QStringView text)
{
    FAnimations.Add(TDGAnimator::CreateFromDataText(this, text));
    return true;
}

bool TDGObjBase::ResetAnimationFromText(QStringView name, QStringView text)
{
    TDGAnimator* animator = FAnimations.Find(name);
    if (!animator)
        return false;
    animator->SetDataString(text);
    return true;
}

void TDGObjBase::TurnAnimation(QStringView name, bool on)
{
    // An empty name addresses all animators of the object; SetAnimationValue follows the same
    // rule.
    if (!name.isEmpty()) {
        if (TDGAnimator* animator = FAnimations.Find(name))
            animator->Turn(on);
        return;
    }
    for (std::size_t i = 0; i < FAnimations.Count(); ++i)
        if (TDGAnimator* animator = FAnimations.At(i))
            animator->Turn(on);
}

bool TDGObjBase::SetAnimationValue(QStringView name, QStringView key, double value)
{
    if (!name.isEmpty()) {
        TDGAnimator* animator = FAnimations.Find(name);
        return animator && animator->SetValueString(key, value);
    }
    bool result = false;
    for (std::size_t i = 0; i < FAnimations.Count(); ++i)
        if (TDGAnimator* animator = FAnimations.At(i))
            result = animator->SetValueString(key, value);
    return result;
}

double TDGObjBase::GetAnimationValue(QStringView name, QStringView key) const
{
    const TDGAnimator* animator = FAnimations.Find(name);
    // An unknown animator reads as 0.
    return animator ? animator->GetValueString(key) : 0;
}

TDGAnimator* TDGObjBase::GetAnimations(int index) const
{
    // A negative index is caught before the cast, which would turn -1 into a huge unsigned number.
    return index < 0 ? nullptr : FAnimations.At(static_cast<std::size_t>(index));
}

// Animators are rebuilt from their data text for this object and added to those it already has;
// what the text does not carry is not copied.
void TDGObjBase::CopyAnimationsFrom(const TDGObjBase& source)
{
    for (std::size_t i = 0; i < source.FAnimations.Count(); ++i) {
        const TDGAnimator* from = source.FAnimations.At(i);
        if (!from)
            continue;
        auto animator = TDGAnimator::CreateFromDataText(this, from->GetDataString());
        // In a playing scene the copy has missed the start of the run, so its animators are
        // prepared here.
        if (FParent && !FParent->Designing())
            animator->BeforePlay();
        FAnimations.Add(std::move(animator));
    }
}

std::optional<double> TDGObjBase::NumberValue(int code) const
{
    double number = 0;
    QString text;
    TDGObjBase* object = nullptr;
    // GetValue reports which of its three outputs it filled; a value that is not a number gives
    // nothing instead of 0.
    if (GetValue(code, number, text, object) != kValueNumber)
        return std::nullopt;
    return number;
}

void TDGObjBase::SetNumberValue(int code, double value) { SetValue(code, value, QString(), nullptr); }

QPointF TDGObjBase::ViewOffset() const
{
    // A locked object does not move with the view, so its offset is zero, as it is without a
    // scene.
    return FLocked || !FParent ? QPointF() : FParent->ScrollPos();
}

bool TDGObjBase::InPlayingScene() const { return FParent && !FParent->Designing(); }

} // namespace lumora::scene
