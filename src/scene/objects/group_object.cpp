/*
 * Owns the members of a group and passes steps, drawing, input and moves on to them. FObjs holds
 * them from bottom to top, and each member points back through FGroup. Walks that may run macros
 * go over a snapshot of references and ask each one again after a call, because a macro can remove
 * members; plain forwarding walks FObjs directly. A move of the group reaches the members through
 * PositionChanged, while the group's rectangle is worked out from theirs. Copying, reading and
 * writing share the tNesting counter, which bounds how deep groups may nest.
 */
#include "scene/objects/group_object.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "base/draw/dib_context.h"
#include "scene/core/scene.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr int kDialogKind = 35;
constexpr int kScrollBoxKind = 57;

// How deep the group records being read or written on this thread are nested: a bound on the
// recursion of a nested record, whatever the file holds.
thread_local int tNesting = 0;

// The kinds whose image link follows an image-table change (the others hold no image of
// the table, or hold it in their own way).
bool TakesImageValidation(int kind)
{
    // Must come before the list below, whose range 42 to 60 would otherwise shut out kind 57.
    if (kind == kScrollBoxKind)
        return true;
    return !(kind == 0 || kind == 22 || kind == 24 || (kind >= 28 && kind <= 32) || kind == 34 || kind == 35
             || (kind >= 37 && kind <= 40) || (kind >= 42 && kind <= 60) || kind == 62 || kind == 255);
}

// Members of other kinds stay in the group but do not stretch its rectangle.
bool CountsForBounds(const TDGObjBase& member)
{
    return KindRegistry::IsDrawingKind(member.FStyle) || KindRegistry::IsGroupKind(member.FStyle);
}

// Union where an empty rectangle adds nothing and an empty result is all zeros.
QRectF Join(const QRectF& a, const QRectF& b)
{
    // QRectF counts a rectangle without width or height as empty, so a member 0 wide and 50 high
    // adds nothing to the union.
    if (b.isEmpty())
        return a;
    if (a.isEmpty())
        return b;
    const QRectF u = a.united(b);
    return u.isEmpty() ? QRectF() : u;
}

// The range keeps the cast to int defined, whatever size a scale factor or a union produces.
int RoundSize(double value)
{
    return static_cast<int>(RoundToRange(value, 0, std::numeric_limits<std::int32_t>::max()));
}

void Deactivate(TDGObjBase& member)
{
    // A hidden dialogue must not go on speaking.
    if (member.FStyle == kDialogKind)
        member.SetActive(false);
}

} // namespace

// The kind is cut to eight bits, so it has to lie within 0 to 255 to be kept as given.
TDGObjGroup::TDGObjGroup(int kind)
{
    FStyle = static_cast<std::uint8_t>(kind);
    FID = -1;
    FIgnoreClick = false;
}

TDGObjGroup::~TDGObjGroup() { ClearObjects(); }

// A member freed during a walk reads null from its reference, and one added during the walk is not
// visited. The references own nothing.
std::vector<ObjRef> TDGObjGroup::MemberSnapshot() const
{
    std::vector<ObjRef> refs;
    refs.reserve(FObjs.size());
    for (const auto& member : FObjs)
        refs.push_back(member->Ref());
    return refs;
}

// Plain pointers in list order, good only as long as no member is freed.
std::vector<TDGObjBase*> TDGObjGroup::GetSubObjects() const
{
    std::vector<TDGObjBase*> out;
    out.reserve(FObjs.size());
    for (const auto& member : FObjs)
        out.push_back(member.get());
    return out;
}

// ---- membership ----

bool TDGObjGroup::IsSelfOrEnclosing(const TDGObjBase& object) const
{
    // Tells a finished chain from an endless one. A chain that ends in time stops on the null
    // group with steps at 0 or more; one that uses up the budget fails the count test once more
    // and leaves steps at -1.
    int steps = kMaxGroupNesting + 1;
    for (const TDGObjBase* group = this; group && steps-- > 0; group = group->FGroup.Get())
        if (group == &object)
            return true;
    // A chain longer than any the reader accepts is treated as a cycle.
    return steps < 0;
}

// Takes ownership only when it returns true; after a refusal the caller's pointer still holds the
// object. A null anchor, or one that is not a direct member, puts the object at the end. Refusing
// this group and those around it keeps the ownership tree free of cycles.
bool TDGObjGroup::InsertMember(TDGObjBase* anchor, std::unique_ptr<TDGObjBase>& object)
{
    if (!object || IsSelfOrEnclosing(*object))
        return false;
    auto it = std::find_if(FObjs.begin(), FObjs.end(), [&](const auto& m) { return anchor && m.get() == anchor; });
    // The back link and the scene are set before the insert, which moves the pointer out and
    // leaves object null.
    object->FGroup = Ref();
    object->SetParentScene(FParent);
    // With four members and the second as anchor, the new one gets FIndex 3 and the old third and
    // fourth become 4 and 5.
    const auto at = FObjs.insert(it == FObjs.end() ? FObjs.end() : it + 1, std::move(object));
    // Only the members from the new one on change their place.
    for (auto m = at; m != FObjs.end(); ++m)
        (*m)->FIndex = static_cast<int>(m - FObjs.begin()) + 1;
    return true;
}

bool TDGObjGroup::AddObject(std::unique_ptr<TDGObjBase>& object)
{
    return InsertMember(nullptr, object);
}

void TDGObjGroup::InsertObjectAt(TDGObjBase* after, std::unique_ptr<TDGObjBase> object)
{
    // Success has emptied object; a pointer still set here means that the group refused it, and
    // the scene takes it instead.
    if (InsertMember(after, object) || !object)
        return;
    if (FParent)
        FParent->AddObject(std::move(object));
    else
        object.reset(); // may free this group: nothing may follow
}

// Ownership passes to the caller. Only direct members are found; an object inside a nested group
// gives null and nothing changes.
std::unique_ptr<TDGObjBase> TDGObjGroup::ExtractMember(TDGObjBase& member)
{
    auto it = std::find_if(FObjs.begin(), FObjs.end(), [&](const auto& m) { return m.get() == &member; });
    if (it == FObjs.end())
        return nullptr;
    std::unique_ptr<TDGObjBase> out = std::move(*it);
    FObjs.erase(it);
    out->FGroup.Reset();
    return out;
}

bool TDGObjGroup::AddToGroup(TDGObjBase& object)
{
    // Tested before the object leaves its present owner, so that the insert at the end has no
    // ground to refuse it and let it be destroyed.
    if (!FParent || IsSelfOrEnclosing(object))
        return false;
    std::vector<std::unique_ptr<TDGObjBase>>* owner = FParent->OwnerList(object);
    if (!owner)
        return false;
    // Relies on OwnerList naming the list that really holds the object, since the result of the
    // search is used at once.
    auto it = std::find_if(owner->begin(), owner->end(), [&](const auto& m) { return m.get() == &object; });
    std::unique_ptr<TDGObjBase> taken = std::move(*it);
    owner->erase(it);
    return InsertMember(nullptr, taken);
}

// Puts the members in the group's place in the owner's list, just before the group, which stays
// behind empty: A, G(x, y), B becomes A, x, y, G, B. The stacking order of what is drawn is
// thereby kept.
void TDGObjGroup::UnGroup()
{
    if (!FParent)
        return;
    std::vector<std::unique_ptr<TDGObjBase>>* owner = FParent->OwnerList(*this);
    if (!owner)
        return;
    TDGObjBase* outer = FGroup.Get();
    std::vector<std::unique_ptr<TDGObjBase>> members;
    members.swap(FObjs);
    auto self = std::find_if(owner->begin(), owner->end(), [&](const auto& m) { return m.get() == this; });
    // The members now belong to the next group out, or to no group when this one lay directly in
    // the scene.
    for (auto& member : members)
        member->FGroup = outer ? outer->Ref() : ObjRef();
    owner->insert(self, std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
    // The outer group's members after the insertion point have shifted, so their places are
    // counted again.
    if (outer)
        if (auto* group = dynamic_cast<TDGObjGroup*>(outer))
            group->RenumberObjects();
}

void TDGObjGroup::ClearObjects()
{
    // Taken out of the list first: a member's destructor must not find itself still listed.
    std::vector<std::unique_ptr<TDGObjBase>> members;
    members.swap(FObjs);
    members.clear();
}

void TDGObjGroup::RenumberObjects()
{
    for (std::size_t i = 0; i < FObjs.size(); ++i)
        FObjs[i]->FIndex = static_cast<int>(i) + 1;
}

void TDGObjGroup::SoundRemoved(int index)
{
    // Nested groups pass it on and dialogues shift their items; other kinds name no sounds.
    for (const auto& member : FObjs)
        member->SoundRemoved(index);
}

// ---- life cycle and storage ----

void TDGObjGroup::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FID = -1;
    FStyle = source.FStyle;
    ClearObjects();
    // Restores the counter on each way out. A nested group's copy comes back into this method one
    // level deeper; beyond the limit it is left without members instead of failing the whole copy.
    const QScopedValueRollback<int> depth(tNesting, tNesting + 1);
    if (tNesting > kMaxGroupNesting)
        return;
    for (TDGObjBase* member : source.GetSubObjects()) {
        // The copy is made by the registry entry of the member's own kind. A member whose kind is
        // not registered or has no copy factory is left out.
        const KindInfo* kind = member ? Kinds().find(member->FStyle) : nullptr;
        std::unique_ptr<TDGObjBase> copy = kind && kind->copyFactory ? kind->copyFactory(*member) : nullptr;
        if (!copy)
            continue;
        copy->SetParentScene(FParent);
        copy->FGroup = Ref();
        if (FParent)
            copy->FName = FParent->GetDuplicateName(member->FName);
        FObjs.push_back(std::move(copy));
    }
}

// Reads the base record, a 16-bit member count and then the members one after another. The first
// failure ends the read with false; members read until then stay in FObjs until the group is
// cleared or destroyed.
bool TDGObjGroup::ReadFromStream(base::ByteReader& reader, int version)
{
    const QScopedValueRollback<int> depth(tNesting, tNesting + 1);
    if (tNesting > kMaxGroupNesting || !TDGObjBase::ReadFromStream(reader, version))
        return false;
    FID = -1;
    ClearObjects();
    std::int16_t count = 0;
    // ReadAnObject belongs to the scene, so without one even an empty group cannot be read.
    if (!reader.i16(count) || count < 0 || !FParent)
        return false;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TDGObjBase> member = FParent->ReadAnObject(reader, static_cast<std::uint32_t>(version));
        if (!member)
            return false;
        member->FGroup = Ref();
        FObjs.push_back(std::move(member));
    }
    return true;
}

bool TDGObjGroup::Write(QByteArray& out) const
{
    const QScopedValueRollback<int> depth(tNesting, tNesting + 1);
    // The member limit is checked before the count is narrowed to 16 bits below.
    if (tNesting > kMaxGroupNesting || FObjs.size() > std::size_t(kMaxGroupMembers))
        return false;
    // Built apart from out, so a member that fails to write leaves the caller's bytes untouched.
    QByteArray record;
    if (!TDGObjBase::Write(record))
        return false;
    base::ByteWriter(record).i16(static_cast<std::int16_t>(FObjs.size()));
    for (const auto& member : FObjs)
        if (!member->Write(record))
            return false;
    out.append(record);
    return true;
}

// ---- moving ----

void TDGObjGroup::PositionChanged(float oldX, float oldY, float newX, float newY)
{
    // Only the difference between the two positions counts; the members shift by it and keep their
    // places relative to each other.
    const float dx = newX - oldX;
    const float dy = newY - oldY;
    // Children first; a member that is also a child moves once.
    std::vector<ObjRef> moved;
    // Held as references, because setting the position of one child may free another. The same
    // list then tells the member loop whom to skip: without it, an object that is both child and
    // member would move by twice the offset.
    for (TDGObjBase* child : Children())
        moved.push_back(child->Ref());
    for (const ObjRef& ref : moved) {
        TDGObjBase* child = ref.Get();
        if (!child || child->FWillDeleted)
            continue;
        child->SetXPos(child->Fx + dx);
        if ((child = ref.Get()) == nullptr)
            continue;
        child->SetYPos(child->Fy + dy);
        if ((child = ref.Get()) != nullptr)
            child->FParentSetPos = true;
    }
    for (const ObjRef& ref : MemberSnapshot()) {
        TDGObjBase* member = ref.Get();
        if (!member || member->FWillDeleted || std::find(moved.begin(), moved.end(), ref) != moved.end())
            continue;
        // The drag region is kept in the same coordinates as the position and has to shift along,
        // or the member would be confined to its old area.
        member->SetPosition(member->Fx + dx, member->Fy + dy);
        if ((member = ref.Get()) != nullptr && !member->FDragRegion.isEmpty())
            member->FDragRegion.translate(dx, dy);
    }
    // The group's rectangle is its members': kept current for whoever reads it, without the
    // collision test and move notices of a plain object.
    UpdateLocalRect();
    if (!FParent)
        return;
    // The move macro is handed the offset, not the new position: a move from (10, 20) to (15, 20)
    // gives 5 and 0.
    FParent->EventValue1 = dx;
    FParent->EventValue2 = dy;
    if (dx != 0 || dy != 0)
        if (TMacroList* macro = Macro(ecMove))
            FParent->RunMacro(this, ecMove, macro);
}

void TDGObjGroup::OffsetObjects(float dx, float dy)
{
    // Zero stands in for the old position, as PositionChanged uses only the difference. A zero
    // offset is dropped here and runs nothing.
    if (dx != 0 || dy != 0)
        PositionChanged(0, 0, dx, dy);
}

void TDGObjGroup::ScaleObject(double factor)
{
    for (const auto& member : FObjs) {
        if (auto* group = dynamic_cast<TDGObjGroup*>(member.get())) {
            // A nested group scales its own members; its rectangle follows from theirs.
            group->ScaleObject(factor);
            continue;
        }
        // Positions scale about the scene's origin, not the group's corner: with factor 0.5 a
        // member at (100, 40) and 30 wide goes to (50, 20) and 15 wide. They are written to the
        // fields, not through the position setters.
        member->Fx = static_cast<float>(member->Fx * factor);
        member->Fy = static_cast<float>(member->Fy * factor);
        member->SetWidth(RoundSize(member->FWidth * factor));
        member->SetHeight(RoundSize(member->FHeight * factor));
    }
}

void TDGObjGroup::UpdateParent()
{
    TDGObjBase::UpdateParent();
    for (const auto& member : FObjs)
        member->UpdateParent();
}

void TDGObjGroup::UpdateParentDistance()
{
    TDGObjBase::UpdateParentDistance();
    for (const auto& member : FObjs)
        member->UpdateParentDistance();
}

void TDGObjGroup::SetNullImage()
{
    for (const auto& member : FObjs)
        member->SetNullImage();
}

// ---- step ----

void TDGObjGroup::Action()
{
    if (!FEnabled || !FActive)
        return;
    // The group's own walk stores its position; the members follow the change.
    if (FPathMoving) {
        // The old position is kept because the step overwrites Fx and Fy, and the members need the
        // difference.
        const float oldX = Fx, oldY = Fy;
        PathMovingStep();
        if (Fx != oldX || Fy != oldY)
            PositionChanged(oldX, oldY, Fx, Fy);
    }
    for (const ObjRef& ref : MemberSnapshot()) {
        TDGObjBase* member = ref.Get();
        if (!member || member->FWillDeleted || !member->FEnabled)
            continue;
        // Called for inactive members too; only the automatic animations below depend on FActive.
        // After each call the reference is asked again, since the member may be gone.
        member->Action();
        if ((member = ref.Get()) == nullptr)
            continue;
        if (member->FActive)
            member->AutoAnimations();
        if ((member = ref.Get()) == nullptr)
            continue;
        // Inside a group a shown member runs its step macro whether or not it is active.
        if (TMacroList* macro = member->Macro(ecAction); macro && FParent) {
            // Cleared so that the step macro does not see values left by an earlier event, such as
            // the offset of a move.
            FParent->EventValue1 = 0;
            FParent->EventValue2 = 0;
            FParent->RunMacro(member, ecAction, macro);
        }
    }
}

// ---- drawing ----

void TDGObjGroup::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || !FParent || FParent->Designing())
        return;
    // Before the scene has a view size, the size of the drawing surface stands in for it.
    const QRectF view = FParent->ViewWidth() > 0 && FParent->ViewHeight() > 0
                            ? QRectF(0, 0, FParent->ViewWidth(), FParent->ViewHeight())
                            : QRectF(0, 0, context.Width(), context.Height());
    for (const ObjRef& ref : MemberSnapshot()) {
        TDGObjBase* member = ref.Get();
        if (!member || member->FWillDeleted)
            continue;
        // A nested group always counts as in view, because its own Draw tests its members one by
        // one. Others that are hidden or outside the view give back their resources instead of
        // being drawn.
        const bool inView = KindRegistry::IsGroupKind(member->FStyle) || member->LocalRect().intersects(view);
        if (!member->FEnabled || !inView) {
            member->ReleaseResource();
            continue;
        }
        FParent->DrawMember(*member, context);
    }
}

void TDGObjGroup::DrawGroup(base::TDGDibContext& context, float x, float y)
{
    // Draws the group with the top left corner of its bounds at (x, y). With bounds starting at
    // 100 and x at 10, ox is 90, so a member at 130 is drawn at 40.
    const QRectF bounds = GetBoundingRect();
    const float ox = static_cast<float>(bounds.left()) - x;
    const float oy = static_cast<float>(bounds.top()) - y;
    for (const ObjRef& ref : MemberSnapshot()) {
        TDGObjBase* member = ref.Get();
        if (!member || member->FWillDeleted)
            continue;
        if (auto* group = dynamic_cast<TDGObjGroup*>(member)) {
            const QRectF r = group->ObjRect();
            // The nested group's corner less the same offset makes its own ox and oy come out
            // equal to these, so all levels shift alike.
            group->DrawGroup(context, static_cast<float>(r.left()) - ox, static_cast<float>(r.top()) - oy);
            continue;
        }
        // Shown and placed through the fields alone for the length of the draw: a stamp must
        // not run show or hide macros, nor give a hidden member's image back every time.
        const float oldX = member->Fx;
        const float oldY = member->Fy;
        const QRectF oldLocal = member->FLocalRect;
        const bool oldEnabled = member->FEnabled;
        member->Fx = oldX - ox;
        member->Fy = oldY - oy;
        member->FLocalRect = oldLocal.translated(-ox, -oy);
        // Hidden members are drawn as well; the flag is put back after the draw.
        member->FEnabled = true;
        member->Draw(context);
        // If the draw freed the member there is nothing left to restore.
        if ((member = ref.Get()) == nullptr)
            continue;
        member->Fx = oldX;
        member->Fy = oldY;
        member->FLocalRect = oldLocal;
        member->FEnabled = oldEnabled;
    }
}

QRectF TDGObjGroup::GetBoundingRect() const
{
    QRectF rect;
    // Hidden members count too. A nested group answers ObjRect with its own union, so the search
    // goes down through all levels.
    for (const auto& member : FObjs)
        if (CountsForBounds(*member))
            rect = Join(rect, member->ObjRect());
    return rect.isEmpty() ? QRectF() : rect;
}

// Worked out from the members at each call; the stored position and size of the group are not
// consulted.
QRectF TDGObjGroup::ObjRect() const { return GetBoundingRect(); }

void TDGObjGroup::BeforePlay()
{
    TDGObjBase::BeforePlay();
    for (const ObjRef& ref : MemberSnapshot())
        if (TDGObjBase* member = ref.Get()) {
            // Reading and copying append members without a number, so FIndex is given here. The
            // place is looked up afresh each time, as an earlier member's BeforePlay may have
            // changed the list.
            if (auto it = std::find_if(FObjs.begin(), FObjs.end(), [&](const auto& m) { return m.get() == member; });
                it != FObjs.end())
                member->FIndex = static_cast<int>(it - FObjs.begin()) + 1;
            member->BeforePlay();
        }
    if (!IsPlainGroup())
        return;
    // Written straight to the fields: the members stay where they are.
    const QRectF r = GetBoundingRect();
    // Rounded to whole units, and in the default rounding mode a half goes to the even neighbour:
    // 10.5 gives 10 and 11.5 gives 12. The size is rounded separately from the corner.
    Fx = static_cast<float>(std::nearbyint(r.left()));
    Fy = static_cast<float>(std::nearbyint(r.top()));
    FWidth = RoundSize(r.width());
    FHeight = RoundSize(r.height());
    UpdateLocalRect();
}

// ---- hit tests and input ----

bool TDGObjGroup::PtInObject(float x, float y) const
{
    // The gaps between members are not part of the group, even where its bounding rectangle covers
    // them.
    for (const auto& member : FObjs)
        if (member->FEnabled && member->PtInObject(x, y))
            return true;
    return false;
}

bool TDGObjGroup::IsSolidAt(float x, float y) const
{
    // The point is relative to the group; each member is asked relative to itself.
    return PtInObject(Fx + x, Fy + y);
}

bool TDGObjGroup::MouseMove(float x, float y)
{
    // A nested group that takes the move has already had the chance to name its own inner member
    // as hot object; leaving group kinds out below keeps that choice from being overwritten.
    return TopmostTakes(true, [&](TDGObjBase& m) {
        if (!m.MouseMove(x, y))
            return false;
        // Freed objects are only queued, so m outlives its own macros here.
        if (FParent && !KindRegistry::IsGroupKind(m.FStyle) && (m.FSensitive || m.FFloatWhenClick))
            FParent->SetHotObject(&m);
        return true;
    });
}

bool TDGObjGroup::MouseDown(TGestureInfo& gesture, float x, float y)
{
    return TopmostTakes(true, [&](TDGObjBase& m) { return m.MouseDown(gesture, x, y); });
}

bool TDGObjGroup::MouseUp(TGestureInfo& gesture, float x, float y)
{
    // Inactive members are asked as well, so one that was deactivated by its press can still
    // receive the release.
    return TopmostTakes(false, [&](TDGObjBase& m) { return m.MouseUp(gesture, x, y); });
}

bool TDGObjGroup::MouseWheel(int delta, float x, float y)
{
    return TopmostTakes(false, [&](TDGObjBase& m) { return m.MouseWheel(delta, x, y); });
}

bool TDGObjGroup::DoubleClick(float x, float y)
{
    return TopmostTakes(false, [&](TDGObjBase& m) { return m.DoubleClick(x, y); });
}

bool TDGObjGroup::TopmostTakes(bool activeOnly, const std::function<bool(TDGObjBase&)>& take)
{
    // Walks from the last member to the first, because later members are drawn on top. A member
    // that declines passes the input to the one below it; the first that takes it ends the walk.
    const std::vector<ObjRef> members = MemberSnapshot();
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (TDGObjBase* member = it->Get(); member && !member->FWillDeleted && member->FEnabled
                                            && (member->FActive || !activeOnly) && take(*member))
            return true;
    return false;
}

// ---- enabling and cleaning ----

void TDGObjGroup::SetEnabled(bool value)
{
    // The base call may free this group, so its own reference is asked before another field is
    // read.
    const ObjRef self = Ref();
    TDGObjBase::SetEnabled(value);
    // Tests the flag as the base left it, not the value asked for.
    if (!self.Get() || FEnabled)
        return;
    // The members keep their own flags; they stop because a hidden group neither steps nor
    // draws them.
    for (const ObjRef& ref : MemberSnapshot()) {
        TDGObjBase* member = ref.Get();
        if (!member)
            continue;
        member->Clean();
        Deactivate(*member);
        // A hidden member must not keep the focus.
        if (FParent && FParent->FocusedObject() == member)
            FParent->SetFocus(nullptr);
    }
}

// Nested groups repeat this for their members, so dialogues at any depth are silenced, while
// FEnabled is left alone.
void TDGObjGroup::Clean()
{
    for (const ObjRef& ref : MemberSnapshot())
        if (TDGObjBase* member = ref.Get()) {
            member->Clean();
            Deactivate(*member);
        }
}

// ---- image table and look-up ----

void TDGObjGroup::ValidateID(base::TDibObject* image, int id)
{
    for (const auto& member : FObjs)
        if (TakesImageValidation(member->FStyle))
            member->ValidateID(image, id);
}

void TDGObjGroup::ValidateDibID(base::TDibObject* image, int id)
{
    for (const auto& member : FObjs)
        if (KindRegistry::IsDrawingKind(member->FStyle) || KindRegistry::IsGroupKind(member->FStyle))
            member->ValidateDibID(image, id);
}

bool TDGObjGroup::UseDib(const base::TDibObject* image) const
{
    return std::any_of(FObjs.begin(), FObjs.end(), [&](const auto& m) { return m->UseDib(image); });
}

bool TDGObjGroup::UsedDibID(int id, const TDGObjBase* other) const
{
    // A hidden group reports no image in use, whatever its members hold; UseDib makes no such
    // exception.
    return FEnabled && std::any_of(FObjs.begin(), FObjs.end(), [&](const auto& m) { return m->UsedDibID(id, other); });
}

TDGObjBase* TDGObjGroup::ObjOfName(QStringView name)
{
    // The group's own name wins over a member's; after that the first match in list order is
    // returned, with each nested group searched before the next member.
    if (base::SameTextAZ(FName, name.toString()))
        return this;
    for (const auto& member : FObjs)
        if (TDGObjBase* found = member->ObjOfName(name))
            return found;
    return nullptr;
}

void TDGObjGroup::GetObjNamesToList(const QString& text, base::TDataStringList& list) const
{
    TDGObjBase::GetObjNamesToList(text, list);
    for (const auto& member : FObjs)
        member->GetObjNamesToList(text, list);
}

void TDGObjGroup::ClearMacros()
{
    TDGObjBase::ClearMacros();
    for (const auto& member : FObjs)
        member->ClearMacros();
}

void TDGObjGroup::Pause()
{
    for (const auto& member : FObjs)
        member->Pause();
}

void TDGObjGroup::Resume()
{
    for (const auto& member : FObjs)
        member->Resume();
}

KindInfo GroupKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjGroup>();
        // A failed read drops the half-filled group together with the members it had already read.
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjGroup>();
        // CopyFrom also takes over the source's FStyle, so the new object becomes the same kind of
        // group as the source.
        object->CopyFrom(source);
        return object;
    };
    info.groupKind = true;
    return info;
}

} // namespace lumora::scene
