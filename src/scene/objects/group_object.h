#pragma once
// TDGObjGroup, object kind 36 of a scene: a container that owns other objects, its members.
// The members stand in no other list; the group does for them what the scene does for its
// top-level objects: runs their per-tick step, animators and OnAction macros, draws them in
// their order, hands them pointer input from the topmost down, moves them with itself and
// numbers them before play. Before play a plain group (kind 36) takes its members' bounding
// rectangle as its own position and size, without moving them. The scroll box (kind 57)
// derives from this class and replaces drawing, the step and the input with its own.
//
// The stored record is the base's (scene_object.h) with no property-text lines of the
// kind's own, followed by the members:
//   member count   2  signed 16-bit n, 0..32767
//   members        n  complete object records as the scene's object reader reads them
//                     (image id, kind, macros, property text, the kind's own data), nested
//                     groups included
// A negative count, a member that cannot be read (damaged or of an unknown kind) and a group
// nested more than kMaxGroupNesting deep end the read with false: a record has no length, so
// nothing after it could be found, and a bounded depth keeps every walk over the members
// finite. Write refuses (false, nothing appended) more than 32767 members or a nesting that
// the reader would refuse, rather than store a count the reader takes otherwise.
//
// Membership never makes a cycle: AddToGroup and InsertMember refuse the group itself and
// any group that encloses it. Every walk that can run macros (step, drawing, input, moving,
// enabling) walks a snapshot of weak references, so a macro that frees, copies or reorders
// members leaves the walk sound; members queued for deletion are skipped.
//
// Stamping the group elsewhere (DrawGroup) shows hidden members for the length of their draw
// through the fields alone: no show or hide event, no image given back.
//
// Main thread only. Nothing throws.

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumora::scene {

inline constexpr int kGroupKindCode = 36;
// The deepest nesting a stored group may have (a top-level group is at depth 1).
inline constexpr int kMaxGroupNesting = 64;
// The most members a group record can hold (its count is a signed 16-bit field).
inline constexpr int kMaxGroupMembers = 32767;

class TDGObjGroup : public TDGObjBase, public TContainerKind {
public:
    explicit TDGObjGroup(int kind = kGroupKindCode);
    ~TDGObjGroup() override;

    // ---- TContainerKind ----
    std::vector<std::unique_ptr<TDGObjBase>>& Members() override { return FObjs; }
    // As InsertMember; a refused object goes to the top level of the scene (freed when
    // there is no scene), so it is never lost in a cycle.
    void InsertObjectAt(TDGObjBase* after, std::unique_ptr<TDGObjBase> object) override;
    std::unique_ptr<TDGObjBase> ExtractMember(TDGObjBase& member) override;

    TContainerKind* AsContainer() override { return this; }

    // ---- life cycle and storage ----
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    bool Write(QByteArray& out) const override;
    std::vector<TDGObjBase*> GetSubObjects() const override;

    // ---- moving, step, drawing ----
    void PositionChanged(float oldX, float oldY, float newX, float newY) override;
    void SetEnabled(bool value) override;
    void UpdateParent() override;
    void UpdateParentDistance() override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    void SetNullImage() override;
    QRectF ObjRect() const override;

    // ---- hit tests and input ----
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool HasPlainMask() const override { return false; }
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    bool DoubleClick(float x, float y) override;

    // ---- image table and look-up ----
    void ValidateID(base::TDibObject* image, int id) override;
    void ValidateDibID(base::TDibObject* image, int id) override;
    bool UseDib(const base::TDibObject* image) const override;
    bool UsedDibID(int id, const TDGObjBase* other) const override;
    void Clean() override;
    // The group itself by name (whether or not it is queued for deletion), else the first
    // member that answers the name, at any depth.
    TDGObjBase* ObjOfName(QStringView name) override;
    void GetObjNamesToList(const QString& text, base::TDataStringList& list) const override;
    void ClearMacros() override;
    void Pause() override;
    void Resume() override;

    // ---- the group's own operations ----
    // Draws every member (hidden ones too) onto context with the group's top-left corner at
    // (x, y); positions and visibility are put back, and no event runs.
    void DrawGroup(base::TDGDibContext& context, float x, float y);
    // Takes object from where it is (its group or the scene's list) and appends it. False,
    // with nothing changed, without a scene, for the group itself, for a group enclosing this
    // one and for an object that stands in no list.
    bool AddToGroup(TDGObjBase& object);
    // Puts the members, in their order, right before the group in the list the group stands
    // in (its own group's members or the scene's list); the empty group stays.
    void UnGroup();
    // The union of the drawing and group members' rectangles; (0, 0, 0, 0) when none counts.
    QRectF GetBoundingRect() const;
    // Appends object (false, object handed back untouched, when it is this group or one
    // enclosing it).
    bool AddObject(std::unique_ptr<TDGObjBase>& object);
    // Inserts object right after anchor (appended for no anchor, the last member or an
    // anchor that is no member) and renumbers; refused as AddObject is.
    bool InsertMember(TDGObjBase* anchor, std::unique_ptr<TDGObjBase>& object);
    // Scales the members' positions and sizes (nested groups through their own members); the
    // group's own position and size stay.
    void ScaleObject(double factor);
    // Moves every member by (dx, dy) as a move of the group does.
    void OffsetObjects(float dx, float dy);
    // A scene sound entry was deleted: nested groups pass it on.
    void SoundRemoved(int index) override;
    void ClearObjects();
    void RenumberObjects();

    // Whether object is this group or a group that (at any depth) holds it.
    bool IsSelfOrEnclosing(const TDGObjBase& object) const;

protected:
    // The members as weak references, for walks whose macros may change the list.
    std::vector<ObjRef> MemberSnapshot() const;
    // Offers input to the shown members from the topmost down (active ones only when
    // activeOnly) until one takes it.
    bool TopmostTakes(bool activeOnly, const std::function<bool(TDGObjBase&)>& take);
    bool IsPlainGroup() const { return FStyle == kGroupKindCode; }

    std::vector<std::unique_ptr<TDGObjBase>> FObjs;
};

// The registry entry of kind 36.
KindInfo GroupKindInfo();

} // namespace lumora::scene
