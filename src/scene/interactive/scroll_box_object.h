#pragma once
// TDGObjScrollbox, object kind 57 of a scene: a group whose shown members stand in one row
// (orientation 0) or one column (any other orientation) and scroll inside the box: by drag,
// by a swipe that runs on and slows down, by the wheel, by a linked scroll bar and by
// scripts. With auto-centring the member nearest the middle glides there after a scroll, and
// the custom events 1 "OnObjCenter($ItemIndex, $Object)" and 2 "OnObjDeCenter($ItemIndex,
// $Object)" tell which member reached and which left the middle. Members are drawn into a
// surface of the box's size, so they are clipped to it.
//
// The stored record is the group's (group_object.h: the base's record, then the members);
// the kind adds these property-text lines after the base's, each ended by CR:
//   "Orient:", "Spacing:", "Leading:", "MoreSpace:"  decimal; no integer reads 10, 8, 0, 0
//   "AutoCenter:"  "1"/"0";  "Scrollbar:"  the name of a scroll bar object, linked before play
//
// A glide's target is held inside the scroll range and a glide or swipe step that no longer
// moves the content ends it, so every glide ends and its centring event fires. Drawing walks
// a snapshot of weak references; a resize asked for while the members draw is applied after
// the surface is finished, and a scroll asked for while the members are laid out (a member's
// move macro) is applied after the layout. Main thread only. Nothing throws.

#include "base/canvas/dib_canvas.h"
#include "scene/objects/group_object.h"

#include <QPointF>

#include <cstdint>
#include <memory>
#include <optional>

namespace lumora::scene {

inline constexpr int kScrollBoxKindCode = 57;

class TDGObjScrollbar;

class TDGObjScrollbox : public TDGObjGroup {
public:
    TDGObjScrollbox();
    ~TDGObjScrollbox() override;

    // ---- TContainerKind ----
    void ScrollContent(int delta) override { Scroll(delta); }
    bool IsScrollBox() const override { return true; }

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    void PositionChanged(float oldX, float oldY, float newX, float newY) override;
    void SizeChanged() override;
    void SetEnabled(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void Draw(base::TDGDibContext& context) override;
    void BeforePlay() override;
    QRectF ObjRect() const override { return TDGObjBase::ObjRect(); }
    void VScroll(int delta) override { Scroll(delta); }
    void HScroll(int delta) override { Scroll(delta); }
    bool PtInObject(float x, float y) const override;
    bool IsSolidAt(float x, float y) const override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 2; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;

    void Scroll(int delta) { SetScrollPos(FOrg + static_cast<float>(delta)); }
    void ScrollTo(int position) { SetScrollPos(static_cast<float>(position)); }
    void UpdateContent() {}

    // The scroll position, held in GetMinScroll()..FMaxScroll.
    void SetScrollPos(float value);
    void SetOrientation(int value);
    void SetEnableUpdate(bool value);
    void SetLeading(int value);
    void SetMoreSpace(int value);
    void SetScrollbarName(const QString& name);
    void LayoutItems();
    float GetMinScroll() const;
    int FindCenterItem() const;
    void CenterItem(int index);
    void ScrollToItem(int index);
    void SetItemIndex(int index);

    bool Vertical() const { return FOrient != 0; }
    bool Swiping() const { return FSwiping; }
    bool Gliding() const { return FRebouncing; }
    TDGObjBase* Scrollbar() const { return FScrollbar.Get(); }

    bool FEnableUpdate = true;
    int FItemIndex = -1;
    std::uint8_t FOrient = 0;
    float FOrg = 0;
    float FMaxScroll = 0;
    std::int32_t FSpacing = 8;
    bool FAutoCenter = true;
    std::int32_t FLeading = 0;
    std::int32_t FMoreSpace = 0;
    QString FScrollbarName;

private:
    void StartGlide(float target, float step);
    void StartSwipe(float velocity);
    void StopSwipe();
    void SwipeStep();
    void BounceStep();
    void UpdateItemIndex() { SetItemIndex(FindCenterItem()); }
    void UpdateScrollbar();
    void PlaceScrollbar();
    void LinkScrollbar();
    void FireItemEvent(const std::shared_ptr<TMacroList>& macro, int index);
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(FObjs.size()); }
    float AxisPos(const TDGObjBase& o) const { return Vertical() ? o.Fy : o.Fx; }
    float AxisSize(const TDGObjBase& o) const { return static_cast<float>(Vertical() ? o.FHeight : o.FWidth); }

    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    bool FLeftDown = false;
    bool FPanning = false;
    bool FCaptured = false;
    float FMouseX = 0, FMouseY = 0;
    QPointF FMousePressed;
    double FSwipeDistance = 0;
    int FSwipeDirection = 0;
    int FSwipeOrientation = 0;
    bool FSwiping = false;
    bool FRebouncing = false;
    float FBounceDelta = 0;
    float FRequirePos = 0;
    ObjRef FScrollbar;
    bool FDrawing = false;
    bool FResizePending = false;
    bool FLayingOut = false;
    std::optional<float> FPendingPos;
    std::shared_ptr<TMacroList> macroOnCenter;
    std::shared_ptr<TMacroList> macroOnDecenter;
};

// The registry entry of kind 57.
KindInfo ScrollBoxKindInfo();

} // namespace lumora::scene
