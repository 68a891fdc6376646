#pragma once
// TDGObjBase, the base of every scene object kind: the fields all kinds share, the 21 event
// macros, the animators and the motion path, the parent and children links, the property
// codes that scripts read and write (SetValue/GetValue), the property text stored in scene
// files ("Key:value" lines ended by CR) and the object record:
//
//   image id       2  signed 16-bit FID (-1 none)           } read by the scene, which
//   kind           1  FStyle                                 } chooses the class by kind
//   macro count    2  unsigned 16-bit M
//   macros         M  entries: event code byte, then a stored macro (script_host.h)
//   text size      2  unsigned 16-bit N = stored property text + its NUL
//   property text  N  escaped 8-bit text ending in NUL
//
// Stored forms are read from bounded bytes: a record that does not fit ends the read with
// false, never a read past the bytes. Values written by scripts and read from files are kept
// to the fields' ranges (sizes never negative, flips 1 or -1, opacity 0..100, 16-bit fields
// clamped; NaN counts as 0 for whole numbers and leaves positions unchanged).
//
// References to other objects (parent, children, tag, stores, collided object) are weak
// (ObjRef): an object freed by a macro reads as none everywhere. A child knows the object
// in whose children list it stands, so renames and equal names never leave a freed child in
// a list, and a parent link that would make an object its own ancestor is refused (the name
// is still kept for writing back).
//
// Kinds override the virtual operations, handle their own property codes first and hand the
// others to the base. Main thread only. Nothing throws.

#include "base/core/general_types.h"
#include "scene/core/motion_path.h"
#include "scene/core/object_geometry.h"
#include "scene/core/object_ref.h"
#include "scene/core/script_host.h"
#include "scene/core/value_animator.h"

#include <QChar>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace lumora::base {
class TDataStringList;
class TDGDibContext;
class TDibObject;
}

namespace lumora::scene {

class TDGScene;
class TContainerKind;
class TFieldsKind;
class TItemsKind;
class TPenTargetKind;
class TMoverKind;
class TFramesKind;
class TFontSourceKind;
class TListCommandsKind;
class TItemIconsKind;
class TTableCommandsKind;

// The value kinds of GetValue (the kinds of a script's variables).
inline constexpr int kValueNumber = 2;
inline constexpr int kValueText = 3;
inline constexpr int kValueObject = 6;

// The event codes of the 21 macro lists.
enum TEventCode : int {
    ecClick = 1, ecMove = 2, ecEnd = 3, ecMouseDown = 4, ecMouseUp = 5, ecCollide = 6,
    ecAction = 7, ecDrop = 8, ecSoundEnd = 9, ecUser = 10, ecProc = 11, ecShow = 12,
    ecHide = 13, ecDraw = 14, ecMouseOver = 19, ecMouseLeave = 20, ecMouseWheel = 21,
    ecBeforeDraw = 23, ecDblClk = 24, ecSwipe = 25, ecTransform = 26,
};
inline constexpr int kMacroListCount = 21;
// Custom macros are stored under 100 + their number (from 1).
inline constexpr int kCustomMacroBase = 100;

// The whole number of a script or file value within lo..hi: NaN is 0, infinities and values
// beyond the range are the nearest end, the rest rounded to the nearest, halves to even.
std::int64_t RoundToRange(double value, std::int64_t lo, std::int64_t hi);

class TDGObjBase : public TAnimationTarget {
public:
    using TNotifyEvent = std::function<void(TDGObjBase& sender)>;

    TDGObjBase();
    ~TDGObjBase() override;
    TDGObjBase(const TDGObjBase&) = delete;
    TDGObjBase& operator=(const TDGObjBase&) = delete;

    // ---- making ----
    // Reads the record after its image id and kind byte into a fresh object of scene, with
    // the image of the record's entry (or null). False when the record does not fit.
    bool Read(TDGScene* scene, base::TDibObject* image, base::ByteReader& reader, int version);
    // Makes a fresh object a copy of source (see the .cpp for what is and is not copied).
    virtual void CopyFrom(const TDGObjBase& source);
    // The macros, then the property text; last UpdateLocalRect.
    virtual bool ReadFromStream(base::ByteReader& reader, int version);
    // Appends the whole record (image id and kind included). False, with nothing appended,
    // when a macro or the property text is too long for its 16-bit size.
    virtual bool Write(QByteArray& out) const;

    // ---- weak identity ----
    ObjRef Ref() const { return ObjRef::FromHandle(FHandle); }
    std::uint64_t Handle() const { return FHandle; }

    // ---- virtual operations ----
    virtual void PositionChanged(float oldX, float oldY, float newX, float newY);
    virtual void SetWidth(int value);
    virtual void SetHeight(int value);
    virtual void SizeChanged() {}
    virtual void UpdateLocalRect();
    virtual void SetParentScene(TDGScene* scene) { FParent = scene; }
    virtual int GetMacroCount() const;
    virtual bool ReadCustomMacro(base::ByteReader& reader, int code);
    virtual bool WriteMacros(QByteArray& out) const;
    virtual void SetImage(base::TDibObject* image);
    virtual void SetActive(bool value);
    virtual void SetEnabled(bool value);
    virtual void SetSensitive(bool value);
    virtual QString GetPropsText() const;
    virtual void SetPropText(const QString& key, const QString& value);
    virtual void SetTextID(const QString& text) { FTextID = text; }
    virtual std::vector<TDGObjBase*> GetSubObjects() const { return {}; }
    virtual void UpdateParent();
    virtual void SetValue(int code, double number, const QString& text, TDGObjBase* object);
    virtual int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const;
    virtual void GetPropsToList(base::TDataStringList& list) const;
    // One tick: skipped once after a parent group placed the object, else a step along the
    // motion path while one runs. Kinds with a step of their own call it or PathMovingStep.
    virtual void Action();
    virtual void BeforePlay();
    virtual void Initialize() {}
    virtual void Update() {}
    virtual void Changed() {}
    virtual void SetFocus();
    virtual void SetNullImage();
    virtual void SetXPos(float x);
    virtual void SetYPos(float y);
    virtual void SetPosition(float x, float y);
    virtual void SetSize(int width, int height);
    // The object's rectangle in scene coordinates; kinds with a transform widen it.
    virtual QRectF ObjRect() const;
    virtual void SetPathIndex(int index);
    // Takes a copy of a path mover's points as this object's path, its first point where the
    // object stands (less the view offset), from its start and not yet moving; rotate turns
    // the object to each point's angle. Nothing when mover is none or draws no path.
    void PathFrom(TDGObjBase* mover, bool rotate);
    // The walk along FPathObj: from its first point (nothing for an empty path), its end, and
    // one step; each step stores the position, the end fires the move event with "$EndPath".
    void StartPathMoving();
    void StopPathMoving();
    void PathMovingStep();
    virtual void ValidateID(base::TDibObject* image, int id);
    virtual void ValidateDibID(base::TDibObject* image, int id);
    virtual void AssignDib(int id, base::TDibObject* image);
    virtual bool UseDib(const base::TDibObject* image) const { return image == FDib; }
    virtual bool UsedDibID(int id, const TDGObjBase* other) const;
    virtual void Clean();
    virtual TDGObjBase* ObjOfName(QStringView name);
    virtual void GetObjNamesToList(const QString& text, base::TDataStringList& list) const;
    virtual void BeforeFree();
    virtual void ClearMacros();
    virtual int GetCustomMacroCount() const { return 0; }
    virtual TMacroList* GetCustomMacroIndex(int) const { return nullptr; }
    virtual QString GetCustomMacroName(int) const { return {}; }
    virtual QString GetCustomMacroPrototype(int) const { return {}; }
    // Takes macro when number is one of the kind's; false (macro freed) otherwise.
    virtual bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro);
    virtual void Pause() {}
    virtual void Resume() {}

    // ---- non-virtual operations ----
    void Die();
    bool IsDrawingObject() const;
    bool GetObjectVisible() const;
    void SetExternalDib(base::TDibObject* image);
    void SetParentName(const QString& name);
    void SetOriginX(int value);
    void SetOriginY(int value);
    void SetFlipX(int value);
    void SetFlipY(int value);
    void SetTrans(int value);

    // Macros by event code; null for none (and for a code that has no list).
    TMacroList* Macro(int code) const;
    // Replaces the macro of an event code; false (macro kept by the caller) for other codes.
    bool SetMacro(int code, std::unique_ptr<TMacroList>& macro);
    void CopyMacrosFrom(const TDGObjBase& source);
    // Binds every macro to the object's scene.
    void BindMacros();

    // Animators.
    TDGAnimator& AddAnimation();
    bool AddAnimationFromText(QStringView text);
    TDGAnimator* AnimationOfName(QStringView name) const { return FAnimations.Find(name); }
    bool RemoveAnimation(QStringView name) { return FAnimations.Remove(name); }
    void ClearAnimations() { FAnimations.Clear(); }
    bool ResetAnimationFromText(QStringView name, QStringView text);
    void TurnAnimation(QStringView name, bool on);
    bool SetAnimationValue(QStringView name, QStringView key, double value);
    double GetAnimationValue(QStringView name, QStringView key) const;
    TDGAnimator* GetAnimations(int index) const;
    int GetAnimationCount() const { return static_cast<int>(FAnimations.Count()); }
    void AutoAnimations() { FAnimations.Action(); }
    void CopyAnimationsFrom(const TDGObjBase& source);

    // Children: the objects whose parent link is this one.
    std::vector<TDGObjBase*> Children() const;
    // The object in whose children list this one stands; null for none.
    TDGObjBase* ParentObject() const { return FParentLink.Get(); }

    // ---- geometry, children that follow their parent, drawing (scene_object_geometry.cpp) ----
    // The object's transform: its centre as fractions of its size, its scale and its angle in
    // degrees. The base neither turns nor scales; transforming kinds override these.
    virtual QPointF GetCenterPos() const { return QPointF(0.5, 0.5); }
    virtual QPointF GetScale() const { return QPointF(1, 1); }
    virtual float GetAngle() const { return 0; }
    // FLocalRect, the rectangle as last computed (UpdateLocalRect).
    virtual QRectF LocalRect() const { return FLocalRect; }
    // (0, 0, FWidth, FHeight) in the object's own coordinates.
    QRectF BoundsRect() const { return QRectF(0, 0, FWidth, FHeight); }
    // The object's rectangle and flips, and its whole transform, as the geometry maps take them.
    ObjectFrame Frame() const;
    ObjectTransform Transform() const;
    // Children keep their corner's distance from this object's corner in FParentDistance,
    // measured in this object's untransformed coordinates; with FOwnTransform the child's
    // pivot follows this object's scale, flips and turn (TransformChildren), otherwise the
    // child takes this object's angle and scale as its own properties. A parent whose scale
    // has a 0 leaves its own-transform children's distances as they were.
    virtual void UpdateParentDistanceForOwnTransform(TDGObjBase& child);
    virtual void UpdateParentDistance();
    // Children without FOwnTransform turn and scale about this object's pivot: it is set as
    // their centre (CenterX, CenterY); an axis of a child of size 0 keeps the centre 0.5.
    virtual void UpdateChildCenters();
    virtual void TransformChildren();
    // Draws the image when there is one and both sizes are above 0.
    virtual void Draw(base::TDGDibContext& context);
    // The image at (Fx, Fy) from (FOriginX, FOriginY), the object's size, mirrored about the
    // object's middle by the flips, at opacity FTrans; nothing without a (non-empty) image.
    virtual void DrawImage(base::TDGDibContext& context);
    // ---- end of geometry ----

    // ---- TAnimationTarget ----
    std::optional<double> NumberValue(int code) const override;
    void SetNumberValue(int code, double value) override;
    QPointF ViewOffset() const override;
    bool InPlayingScene() const override;

    // ---- events, input and collisions (scene_object_events.cpp) ----
    // Where the macro of an event code finds each of its "$" variables. The scripting host
    // builds them from the scene's event values before the run; a copied-back variable goes
    // back into its source once the run completed.
    enum class TEventSource { None, Value1, Value2, Value3, Text, TextAsInteger, Object, SwipeX, SwipeY, Zero };
    struct TEventVariable {
        const char* name;
        TEventSource source;
        TEventSource copiedBackTo; // None: not copied back
    };
    // The variables of an event code (empty for the codes that have none).
    static std::span<const TEventVariable> EventVariables(int code);
    // What the input dispatch knows of a pointer gesture when the button comes up.
    struct TGestureInfo {
        bool HorzSwipe = false;
        bool VertSwipe = false;
    };

    // Event firers: each does nothing when its macro list is empty.
    void DoClickEvent();
    void DoMoveEvent(bool pathEnded, float dx, float dy);
    void DoEndEvent();
    void DoMouseDownEvent(float x, float y);
    void DoMouseUpEvent(float x, float y);
    void DoCollideEvent(TDGObjBase* other, int edges);
    void DoDropEvent(TDGObjBase* target);
    // Kinds that play their own sounds (the dialogue) take the end themselves.
    virtual void DoSoundEnd(int soundId);
    void DoShowEvent();
    void DoHideEvent();
    void DoMouseWheelEvent(int delta, float x, float y);
    void DoDoubleClickEvent(float x, float y);
    // The swipe counts as handled (both flags of gesture cleared) only when the macro ran to
    // its end and set "$Handled".
    void DoSwipeEvent(TGestureInfo& gesture, float x, float y);
    void DoTransformEvent();
    void SetMouseIn(bool inside);

    // Input in scene coordinates; each answers whether it took the input.
    virtual bool MouseDown(TGestureInfo& gesture, float x, float y);
    virtual bool MouseMove(float x, float y);
    virtual bool MouseUp(TGestureInfo& gesture, float x, float y);
    virtual bool MouseWheel(int delta, float x, float y);
    virtual bool DoubleClick(float x, float y);
    virtual bool KeyDown(int, int) { return false; }
    virtual bool KeyPress(QChar) { return false; }
    virtual bool KeysNeeded() const { return FKeysNeeded; }
    virtual bool HandlesKeys() const { return false; }
    virtual bool NumberKeyboardNeeded() const { return false; }

    // Hit tests: at a scene point, at a point relative to the object, at an image point.
    // Pixels are read only inside the image (outside it nothing is solid); kind 255 is solid
    // over its whole rectangle without an image.
    virtual bool PtInObject(float x, float y) const;
    virtual bool IsSolidAt(float x, float y) const;
    virtual bool AlphaAt(float x, float y) const;
    // The whole pixels, relative to the object, at which IsSolidAt can be true.
    virtual QRect SolidBounds() const;
    // Whether IsSolidAt is the base's rule (image alpha or kind 255's rectangle), so that the
    // collision scans may read the pixels straight; a kind that overrides IsSolidAt answers
    // false and is asked pixel by pixel.
    virtual bool HasPlainMask() const { return true; }

    void Float();
    void ShowCaret(int position);
    void HideCaret();

    // Moves by a scroll of the scene: no event, no collision; a locked object stays.
    void ChangePosition(float dx, float dy);
    // ---- moving picture kinds ----
    // Called by ChangePosition once an unlocked object has moved by a scroll of the scene:
    // a kind that keeps scene coordinates of its own (a region, a start point) moves them too.
    virtual void ScrolledBy(float /*dx*/, float /*dy*/) {}
    // ---- end ----
    // SetPosition kept inside the drag region (its upper limits applied last).
    void MoveInDragRegion(float x, float y);

    // Drag and drop by drop-link names.
    void EndDrag();
    void ReceiveDrop(const QString& name);
    void ReleaseDrop();
    void SetDropLink(const QString& name);
    void ReturnToOrigin();
    // This container when it takes the dragged object over rect; null otherwise.
    TDGObjBase* IntersectWith(const TDGObjBase& object, const QRectF& rect);
    // Takes object as this container's (its float id allowing), or sends it back.
    void ReceiveObject(TDGObjBase& object);

    // Collisions. Edges are bits 1 left, 2 top, 4 right, 8 bottom.
    static bool IsSameLevel(const TDGObjBase& a, const TDGObjBase& b);
    bool Collide(ObjRef& found, int& edges, float dx, float dy);
    int CheckCollideWith(TDGObjBase& other, float dx, float dy);
    bool IsCollidedWith(const TDGObjBase* other) const;
    virtual void CollideAction(TDGObjBase* other, int edges);
    virtual QRectF CollidedRect() const { return FLocalRect; }

    // One step of the hot highlight's pulse, after the hot object was drawn.
    void PulseHotTrack();
    // ---- end of events, input and collisions ----

    // ---- what particular kinds offer the scene (kind_caps.h); the base offers none ----
    virtual TContainerKind* AsContainer() { return nullptr; }
    virtual TFieldsKind* AsFields() { return nullptr; }
    virtual TItemsKind* AsItems() { return nullptr; }
    // Picture kinds give their image entry's pixels back while they are out of view (the
    // entry stays, so a later draw loads them again).
    virtual void ReleaseResource() {}
    // The scene's bitmap fonts may have changed (a scene was loaded).
    virtual void DibFontChanged() {}
    // ---- end of kind capabilities ----

    // ---- scroll bar ----
    // A scroll bar moved by the learner scrolls its related object by delta units (rows,
    // lines or pixels, as the kind counts them) along the bar; kinds that scroll answer.
    virtual void VScroll(int /*delta*/) {}
    virtual void HScroll(int /*delta*/) {}
    // ---- end of scroll bar ----

    // ---- what the script drawing and text services ask of kinds (kind_services.h) ----
    virtual TPenTargetKind* AsPenTarget() { return nullptr; }
    virtual TMoverKind* AsMover() { return nullptr; }
    virtual TFramesKind* AsFrames() { return nullptr; }
    virtual TFontSourceKind* AsFontSource() { return nullptr; }
    virtual TListCommandsKind* AsListCommands() { return nullptr; }
    virtual TItemIconsKind* AsItemIcons() { return nullptr; }
    virtual TTableCommandsKind* AsTableCommands() { return nullptr; }
    // ---- end ----

    // ---- fields (kinds and the scene read and write them directly) ----
    QString FName = QStringLiteral("Noname");
    QString FTextID;
    std::uint8_t FStyle = 0;
    int FIndex = 0;
    TDGScene* FParent = nullptr;
    ObjRef FGroup;
    QString FParentName;
    QPointF FParentDistance;
    bool FOwnTransform = false;
    bool FParentSetPos = false;
    bool DesignVisible = true;
    bool FWillDeleted = false;
    int FInternalData = 0;

    float Fx = 0, Fy = 0;
    float FOx = 0, FOy = 0;
    int FOriginX = 0, FOriginY = 0;
    int FWidth = 0, FHeight = 0;
    std::int16_t FFlipX = 1, FFlipY = 1;
    std::int16_t FTrans = 100;
    QRectF FLocalRect;
    bool FLocked = false;
    QPointF FOrgPos;
    std::int16_t FID = -1;
    base::TDibObject* FDib = nullptr;
    std::uint8_t FDibStyle = 1;

    bool FEnabled = true;
    bool FActive = true;
    bool FSensitive = false;
    bool FIgnoreClick = true;
    bool FLeftDown = false;
    bool FMouseIn = false;
    bool FKeysNeeded = false;
    bool FSounding = false;

    bool FCollide = false;
    bool FHasCollided = false;
    bool FNegCollide = true;
    std::int16_t FLevel = 0;
    QString FWillCollideObjName;
    ObjRef FWillCollideObj;

    bool FAutoDragDrop = false;
    bool FContainer = false;
    bool FFloatWhenClick = false;
    int FFloatID = 0;
    QString FDragDropName;
    bool FAutoToFront = false;
    QRectF FDragRegion; // left, top, right, bottom as edges; all 0 is no limit

    bool FShowHotrack = true;
    base::TColor FHottrackColor = 0xFFFFFF;
    std::uint16_t FHotOpacity = 10;
    int FHotDelta = 5;
    std::int16_t FHotCursor = 1;

    int FTag = 0;
    double FTagFloat = 0;
    ObjRef FObjTag;
    float FStore1 = 0, FStore2 = 0;
    ObjRef FObjStore1, FObjStore2;

    TDGPathObject FPathObj;
    bool FPathMoving = false;
    TAnimatorList FAnimations;

    TNotifyEvent FOnMoved;
    TNotifyEvent FOnDeleted;

    QString macroUserName;
    bool EnableEndEvent = true;
    bool EnableClickEvent = true;
    bool EnableCollideEvent = true;

protected:
    // Adds or removes a child of this object's children list.
    void AddChild(TDGObjBase& child);
    void RemoveChild(const TDGObjBase& child);

private:
    // Links this object into the children of the object named FParentName, unless that
    // would make it its own ancestor.
    void LinkToNamedParent();
    void LeaveParent();
    bool IsAncestorOrSelf(const TDGObjBase* object) const;
    void SetStore(int code, double number, TDGObjBase* object);

    // ---- reading the property text of a record (scene_object_props.cpp) ----
    // Hands every "Key:value" line of text (lines ended by CR or LF) to SetPropText.
    void ReadPropText(QStringView text);
    // ---- end of reading the property text ----

    std::uint64_t FHandle = 0;
    ObjRef FParentLink;
    std::vector<ObjRef> FChildren;
    std::array<std::unique_ptr<TMacroList>, kMacroListCount> FMacros;
};

} // namespace lumora::scene
