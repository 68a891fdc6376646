/*
 * Lines up a group's enabled members along one axis, shifts them by the scroll offset FOrg and
 * draws them through an off-screen surface the size of the box. SetScrollPos limits the offset and
 * calls LayoutItems, which places the members, works out FMaxScroll and passes the result to the
 * linked scroll bar. Drags and the wheel move the offset directly, while swipes and glides just
 * set flags and step sizes that Action carries out step by step. Moving a member can run a script
 * macro that scrolls the box or deletes objects, so layout has a re-entry guard and much of the
 * code holds ObjRef handles and checks them again after such calls.
 */
#include "scene/interactive/scroll_box_object.h"

#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// These numbers select a macro slot in the custom macro methods at the end; a number that is
// neither gives null, an empty string or false there.
constexpr int kOnObjCenter = 1;
constexpr int kOnObjDeCenter = 2;
constexpr int kExternalKind = 255;
// A press counts as a pan once it has moved this far along the box's axis.
constexpr float kPanDistance = 20;
// Distance for one wheel event; MouseWheel looks at the sign of the delta and not at its size.
constexpr float kWheelStep = 10;
// Taken off the swipe distance at each step. A swipe starting at 10 per step ends after about 50
// steps, having covered about 255 if no end of the range stops it.
constexpr float kSwipeSlowdown = 0.2f;
constexpr int kGlideSteps = 8;

std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::unique_ptr<base::TDibCanvas> NewSurface(int width, int height)
{
    auto canvas = std::make_unique<base::TDibCanvas>(base::TCanvasQuality::HighQuality);
    canvas->SetCanvasSize(width, height);
    return canvas;
}

} // namespace

TDGObjScrollbox::TDGObjScrollbox()
    : TDGObjGroup(kScrollBoxKindCode)
{
    FWidth = 640;
    FHeight = 200;
    FIgnoreClick = false;
    // The size fields must be set first, because the surface is created from them.
    FDibCanvas = NewSurface(FWidth, FHeight);
    UpdateLocalRect();
}

TDGObjScrollbox::~TDGObjScrollbox() { FScrollbar.Reset(); }

// ---- life cycle and storage ----

void TDGObjScrollbox::CopyFrom(const TDGObjBase& source)
{
    TDGObjGroup::CopyFrom(source);
    // The base copy comes first, so the kind code is set again afterwards: the copy is a scroll
    // box whatever the source was.
    FStyle = kScrollBoxKindCode;
    if (const auto* box = dynamic_cast<const TDGObjScrollbox*>(&source)) {
        FOrient = box->FOrient;
        FSpacing = box->FSpacing;
        FAutoCenter = box->FAutoCenter;
        FLeading = box->FLeading;
        FMoreSpace = box->FMoreSpace;
        FScrollbarName = box->FScrollbarName;
    }
    // Scroll, drag and motion state belongs to the running box and is not copied. The copy starts
    // at rest at offset 0 with no current item.
    FOrg = FMaxScroll = FRequirePos = FBounceDelta = 0;
    FMouseX = FMouseY = 0;
    FMousePressed = QPointF();
    FSwipeDistance = 0;
    FSwipeDirection = FSwipeOrientation = 0;
    FLeftDown = FPanning = FCaptured = FSwiping = FRebouncing = false;
    FItemIndex = -1;
    FEnableUpdate = true;
    // The copy keeps the bar's name but not the link; LinkScrollbar looks the name up again, for
    // example from BeforePlay.
    FScrollbar.Reset();
    FDibCanvas = NewSurface(FWidth, FHeight);
}

bool TDGObjScrollbox::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjGroup::ReadFromStream(reader, version))
        return false;
    FStyle = kScrollBoxKindCode;
    // Brings the surface and the layout in line with the size just read.
    SizeChanged();
    return true;
}

// ---- property text and codes ----

QString TDGObjScrollbox::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    line("Orient", QString::number(FOrient));
    line("Spacing", QString::number(FSpacing));
    line("AutoCenter", DGBoolToStr(FAutoCenter));
    line("Leading", QString::number(FLeading));
    line("MoreSpace", QString::number(FMoreSpace));
    line("Scrollbar", FScrollbarName);
    return text;
}

// Writes the fields directly, with no layout, glide or bar lookup, unlike the setters SetValue
// uses. BeforePlay later links the bar and lays out with these values.
void TDGObjScrollbox::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    if (is("Orient"))
        FOrient = static_cast<std::uint8_t>(DGStrToIntDef(value, 10));
    else if (is("Spacing"))
        FSpacing = DGStrToIntDef(value, 8);
    else if (is("AutoCenter"))
        FAutoCenter = DGStrToBool(value);
    else if (is("Leading"))
        FLeading = DGStrToIntDef(value, 0);
    else if (is("MoreSpace"))
        FMoreSpace = DGStrToIntDef(value, 0);
    else if (is("Scrollbar"))
        FScrollbarName = value;
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjScrollbox::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcPosition: SetScrollPos(static_cast<float>(RoundToRange(number, -1e9, 1e9))); break;
    // Moves the box and does not store the number in FItemIndex. With auto centring the member
    // glides to the middle; without it the box jumps so that the member stands at its start.
    case pcItemIndex:
        if (FAutoCenter)
            CenterItem(RoundInt(number));
        else
            ScrollToItem(RoundInt(number));
        break;
    case pcOrientation: SetOrientation(RoundInt(number)); break;
    case pcScrollbar: SetScrollbarName(text); break;
    case pcEnableUpdate: SetEnableUpdate(number != 0); break;
    // Stored alone: the members take the new spacing at the next LayoutItems.
    case pcSpacing: FSpacing = RoundInt(number); break;
    case pcAutoCenter: FAutoCenter = number != 0; break;
    case pcLeading: SetLeading(RoundInt(number)); break;
    case pcBottomSpace: SetMoreSpace(RoundInt(number)); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjScrollbox::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcPosition: number = FOrg; break;
    case pcMax: number = FMaxScroll; break;
    case pcItemIndex: number = FItemIndex; break;
    case pcOrientation: number = FOrient; break;
    // The one text property here, so it fills the outputs itself and returns early; the number
    // cases share the lines after the switch.
    case pcScrollbar:
        number = 0;
        text = FScrollbarName;
        object = nullptr;
        return kValueText;
    case pcEnableUpdate: number = FEnableUpdate; break;
    case pcSpacing: number = FSpacing; break;
    case pcAutoCenter: number = FAutoCenter; break;
    case pcLeading: number = FLeading; break;
    case pcBottomSpace: number = FMoreSpace; break;
    default: return TDGObjGroup::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjScrollbox::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcOrientation, pcItemIndex, pcEnableUpdate, pcSpacing, pcAutoCenter, pcLeading, pcBottomSpace,
                     pcMax, pcPosition})
        AddPropertyName(list, code);
}

// ---- setters ----

void TDGObjScrollbox::SetScrollPos(float value)
{
    // A NaN would pass through the min and max below unchanged and stay in FOrg, and from there
    // reach the members' positions.
    if (!std::isfinite(value))
        return;
    // One value is kept, so of several requests during a layout the last one wins. LayoutItems
    // applies it when it is done.
    if (FLayingOut) {
        // A member's move macro scrolled the box: the layout under way finishes first.
        FPendingPos = value;
        return;
    }
    const float result = std::min(std::max(value, GetMinScroll()), FMaxScroll);
    // An unchanged offset ends here without a layout. SwipeStep and BounceStep rely on FOrg
    // staying put to notice that they have hit an end of the range.
    if (result == FOrg)
        return;
    FOrg = result;
    LayoutItems();
    UpdateScrollbar();
}

void TDGObjScrollbox::SetOrientation(int value)
{
    // FOrient is one byte, so the value is limited before the cast: 300 becomes 255 instead of
    // wrapping to 44.
    const auto orient = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    if (orient == FOrient)
        return;
    FOrient = orient;
    LayoutItems();
}

void TDGObjScrollbox::SetEnableUpdate(bool value)
{
    if (value == FEnableUpdate)
        return;
    FEnableUpdate = value;
    if (value) {
        // The layout comes first because CenterItem measures from the members' current positions.
        // Without auto centring CenterItem returns at once.
        LayoutItems();
        CenterItem(0);
    }
}

void TDGObjScrollbox::SetLeading(int value)
{
    if (value == FLeading)
        return;
    FLeading = std::max(value, 0);
    if (!FAutoCenter)
        StartGlide(-static_cast<float>(FLeading), static_cast<float>(FLeading) / kGlideSteps);
}

void TDGObjScrollbox::SetMoreSpace(int value)
{
    if (value == FMoreSpace)
        return;
    // Negative values become 0. The extra space lengthens the range at its far end and moves no
    // member by itself.
    FMoreSpace = std::max(value, 0);
    LayoutItems();
}

void TDGObjScrollbox::SetScrollbarName(const QString& name)
{
    // The same name is still worked on when the link is empty or its bar is gone, so setting it
    // again can restore the link.
    if (name == FScrollbarName && FScrollbar.Get())
        return;
    FScrollbarName = name;
    FScrollbar.Reset();
    // While designing, or without a scene, just the name is stored and the link waits for
    // BeforePlay.
    if (FParent && !FParent->Designing())
        LinkScrollbar();
}

void TDGObjScrollbox::LinkScrollbar()
{
    if (!FParent || FScrollbarName.isEmpty())
        return;
    auto* bar = dynamic_cast<TDGObjScrollbar*>(FParent->ObjectOfName(FScrollbarName));
    // Both the class and the kind code must match: an object of a derived class with another code
    // is refused.
    if (!bar || bar->FStyle != kScrollbarKindCode)
        return;
    FScrollbar = bar->Ref();
    // The bar finds its related object by name.
    bar->SetValue(pcAffectObject, 0, FName, nullptr);
    bar->LoadImages();
}

// ---- layout and centring ----

void TDGObjScrollbox::LayoutItems()
{
    // SetXPos and SetYPos below can run a macro that ends up here again; the outer pass goes on
    // and the inner call does nothing.
    if (FLayingOut)
        return;
    {
        const QScopedValueRollback<bool> guard(FLayingOut, true);
        const float lead = FAutoCenter ? 0.f : static_cast<float>(FLeading);
        // d is the distance from the box's start to the next member, before the leading. With the
        // box at 100 and 60 long, FOrg 30, leading 10, spacing 8 and two members of 50, they land
        // at 80 and 138. The sum is 116, so with no extra space FMaxScroll is 56.
        float d = -FOrg;
        // Counted in 64 bits so that many large members or a huge spacing do not overflow an int.
        std::int64_t sum = 0;
        const float boxAxis = Vertical() ? Fy : Fx;
        const float boxCross = Vertical() ? Fx : Fy;
        const int crossSize = Vertical() ? FWidth : FHeight;
        // Works on a list of references taken beforehand, since a macro run by a move may delete
        // members or change the group.
        for (const ObjRef& ref : MemberSnapshot()) {
            TDGObjBase* item = ref.Get();
            // Disabled members and those about to be deleted take no room, so the ones after them
            // close up.
            if (!item || item->FWillDeleted || !item->FEnabled)
                continue;
            const float along = boxAxis + d + lead;
            const float across = boxCross + static_cast<float>(crossSize - (Vertical() ? item->FWidth : item->FHeight)) / 2;
            // Read before the setters run, because the member may no longer exist when the sums
            // below need its size.
            const float size = AxisSize(*item);
            if (Vertical()) {
                item->SetYPos(along);
                // Fetched again after each setter: the macro of the first move may have deleted
                // the member.
                if ((item = ref.Get()) != nullptr)
                    item->SetXPos(across);
            } else {
                item->SetXPos(along);
                if ((item = ref.Get()) != nullptr)
                    item->SetYPos(across);
            }
            if ((item = ref.Get()) != nullptr)
                item->FFloatWhenClick = false;
            sum += static_cast<std::int64_t>(size) + FSpacing;
            d += size + static_cast<float>(FSpacing);
        }
        sum += FMoreSpace;
        // Adds room for the last member to reach the middle. With a box of 200, two members of 100
        // and no spacing, the sum grows from 200 to 250 and the range ends at 50, which puts the
        // last member at 50 to 150.
        if (FObjs.size() >= 2 && FAutoCenter) {
            const int box = Vertical() ? FHeight : FWidth;
            sum += box / 2 - static_cast<int>(AxisSize(*FObjs.back())) / 2;
        }
        FMaxScroll = std::max(0.f, static_cast<float>(sum - (Vertical() ? FHeight : FWidth)));
    }
    // Runs after the guard's scope has closed. With FLayingOut still set, the SetScrollPos below
    // would store the pending value again instead of applying it.
    UpdateScrollbar();
    if (FPendingPos) {
        const float pending = *FPendingPos;
        // Emptied before the call, since that call lays out again and may leave a new pending
        // value.
        FPendingPos.reset();
        SetScrollPos(pending);
    }
}

// The low end of the range, which is negative when there is room before the first member. With
// auto centring, a box of 200 and a first member of 100 give -50, the offset at which that member
// is centred.
float TDGObjScrollbox::GetMinScroll() const
{
    if (!FAutoCenter)
        return -static_cast<float>(FLeading);
    if (FObjs.size() < 2)
        return 0;
    const float box = static_cast<float>(Vertical() ? FHeight : FWidth);
    return -(box / 2 - AxisSize(*FObjs.front()) / 2);
}

int TDGObjScrollbox::FindCenterItem() const
{
    const float middle = (Vertical() ? Fy : Fx) + static_cast<float>(Vertical() ? FHeight : FWidth) / 2;
    for (std::size_t i = 0; i < FObjs.size(); ++i) {
        const float p = AxisPos(*FObjs[i]);
        // A member's span includes the spacing after it, with its start excluded and its end
        // included, so a middle in a gap belongs to the member before. With the middle at 100,
        // spacing 8 and a member of 50 at 42, the span ends exactly at 100 and that member is
        // chosen, not the next one at 100.
        if (p < middle && middle <= p + AxisSize(*FObjs[i]) + static_cast<float>(FSpacing))
            return static_cast<int>(i);
    }
    // With no match the last member is taken. An empty group gives -1, which CenterItem puts
    // through ValidIndex before it uses it.
    return static_cast<int>(FObjs.size()) - 1;
}

// Nothing moves here: Action calls BounceStep while FRebouncing is set.
void TDGObjScrollbox::StartGlide(float target, float step)
{
    // A target outside the range could never be reached: the glide aims at the nearest end.
    FRequirePos = std::min(std::max(target, GetMinScroll()), FMaxScroll);
    FBounceDelta = step;
    FRebouncing = true;
}

void TDGObjScrollbox::CenterItem(int index)
{
    if (!FAutoCenter || !ValidIndex(index))
        return;
    const TDGObjBase& item = *FObjs[std::size_t(index)];
    const float box = static_cast<float>(Vertical() ? FHeight : FWidth);
    // Centres the member together with the spacing after it. For a box of 200, a member of 50 and
    // spacing 8 the wanted start is 71 from the box's start; a member now at 119 is 48 off and
    // glides there in eight steps of 6.
    const float at = (Vertical() ? Fy : Fx) + box / 2 - (AxisSize(item) + static_cast<float>(FSpacing)) / 2;
    const float diff = AxisPos(item) - at;
    if (diff != 0)
        StartGlide(FOrg + diff, diff / kGlideSteps);
    else
        UpdateItemIndex();
}

void TDGObjScrollbox::ScrollToItem(int index)
{
    if (!ValidIndex(index))
        return;
    const TDGObjBase& item = *FObjs[std::size_t(index)];
    // The member's distance from the box's start is added to the offset: with FOrg 30, the box at
    // 100 and a member at 138 the new offset is 68. SetScrollPos may cut it short at the end of
    // the range.
    SetScrollPos(FOrg + AxisPos(item) - (Vertical() ? Fy : Fx));
    // A swipe or glide still under way would carry the box away from the member at the next
    // Action.
    FSwiping = false;
    FRebouncing = false;
}

void TDGObjScrollbox::SetItemIndex(int index)
{
    if (index == FItemIndex)
        return;
    const ObjRef self = Ref();
    const int old = FItemIndex;
    // The old member's macro runs while FItemIndex still names it, and the new member's macro runs
    // once the field has changed, so each script reads the matching index. An index outside the
    // group, such as -1, is stored without a centre event.
    if (ValidIndex(old))
        FireItemEvent(macroOnDecenter, old);
    // The macro may have deleted the box.
    if (!self.Get())
        return;
    FItemIndex = index;
    if (ValidIndex(index))
        FireItemEvent(macroOnCenter, index);
}

void TDGObjScrollbox::FireItemEvent(const std::shared_ptr<TMacroList>& macro, int index)
{
    if (!macro || !FParent || !ValidIndex(index))
        return;
    TDGScene& scene = *FParent;
    // No scripts run while the scene is being designed, is freeing its objects or is ending.
    if (scene.Designing() || scene.FreeingObjects() || scene.Ending())
        return;
    // The run holds the list: the macro may replace or clear the box's macros.
    const std::shared_ptr<TMacroList> held = macro;
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    // Also covers a macro list whose Compiled gives null, because dynamic_cast passes null
    // through.
    if (!list)
        return;
    TVariableList variables;
    variables.AddVar(QStringLiteral("$ItemIndex"), vkNumber, QString(), 0, index);
    const ObjRef item = FObjs[std::size_t(index)]->Ref();
    // The script gets the member as a handle, not as a pointer, both as the object value and as
    // its number.
    const auto handle = static_cast<std::uint32_t>(item.Handle());
    variables.AddVar(QStringLiteral("$Object"), vkObject, QString(), handle, double(handle));
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    // Takes the script host's run limits, or the defaults when the current host is of another
    // type.
    ExecuteCustom(scene, this, *list, variables, host ? host->Limits : TRunLimits{});
}

// ---- glide and swipe ----

void TDGObjScrollbox::StartSwipe(float velocity)
{
    // Stops a glide so that Action does not drive the box with both motions at once.
    FRebouncing = false;
    // The content follows the finger: a negative velocity raises the offset. A velocity of -1500
    // gives direction 1 and a first step of 15.
    FSwipeDirection = velocity < 0 ? 1 : -1;
    FSwipeDistance = std::fabs(static_cast<double>(velocity)) / 100;
    FSwipeOrientation = Vertical() ? 2 : 1;
    FSwiping = true;
}

void TDGObjScrollbox::StopSwipe()
{
    FSwiping = false;
    // Settles on the member nearest the middle when auto centring is on; otherwise the box stays
    // where the swipe ended.
    CenterItem(FindCenterItem());
}

void TDGObjScrollbox::SwipeStep()
{
    const float before = FOrg;
    SetScrollPos(FOrg + static_cast<float>(FSwipeDistance * FSwipeDirection));
    FSwipeDistance -= kSwipeSlowdown;
    // A swipe that hit an end of the range has nothing more to move.
    if (FSwipeDistance <= 0 || FOrg == before)
        StopSwipe();
}

void TDGObjScrollbox::BounceStep()
{
    const float before = FOrg;
    SetScrollPos(FOrg + FBounceDelta);
    // The test depends on the direction because a step may pass the target instead of meeting it.
    // A step of 0 counts as going down, and such a glide ends at its first step through the
    // unchanged offset.
    const bool reached = FBounceDelta > 0 ? FOrg >= FRequirePos : FRequirePos >= FOrg;
    if (!reached && FOrg != before)
        return;
    // Cleared before the calls below, which can run macros: a glide started from there must not be
    // cancelled afterwards.
    FRebouncing = false;
    // Puts the box exactly on the target after an overshoot or rounding in the steps.
    SetScrollPos(FRequirePos);
    UpdateItemIndex();
}

// ---- scroll bar ----

void TDGObjScrollbox::UpdateScrollbar()
{
    auto* bar = dynamic_cast<TDGObjScrollbar*>(FScrollbar.Get());
    if (!bar)
        return;
    // Each call on the bar may lead to its deletion, so the reference is checked before the next
    // one.
    const ObjRef ref = bar->Ref();
    bar->SetMax(RoundInt(FMaxScroll));
    if (ref.Get())
        bar->SetPosition(static_cast<double>(std::nearbyint(FOrg)));
    // The bar is enabled just while there is something to scroll past offset 0.
    if (ref.Get())
        bar->SetEnabled(FMaxScroll > 0);
}

void TDGObjScrollbox::PlaceScrollbar()
{
    auto* bar = dynamic_cast<TDGObjScrollbar*>(FScrollbar.Get());
    // A bar with an FDib keeps its own place and size; one without is fitted to the box's edge.
    if (!bar || bar->FDib)
        return;
    const ObjRef ref = bar->Ref();
    bar->SetOrient(Vertical() ? 1 : 0);
    if (!ref.Get())
        return;
    // A box at (10, 20) of 640 by 200 gets a vertical bar at (650, 20) with height 200, or a
    // horizontal one at (10, 220) with width 640.
    if (bar->Vertical()) {
        bar->SetHeight(FHeight);
        if (ref.Get())
            bar->SetPosition(Fx + static_cast<float>(FWidth), Fy);
    } else {
        bar->SetWidth(FWidth);
        if (ref.Get())
            bar->SetPosition(Fx, Fy + static_cast<float>(FHeight));
    }
}

// ---- moving, resizing, enabling ----

void TDGObjScrollbox::PositionChanged(float oldX, float oldY, float newX, float newY)
{
    const float dx = newX - oldX;
    const float dy = newY - oldY;
    const ObjRef self = Ref();
    // References are collected before anything moves, since a child's move may change the list of
    // children.
    std::vector<ObjRef> children;
    for (TDGObjBase* child : Children())
        children.push_back(child->Ref());
    for (const ObjRef& ref : children) {
        TDGObjBase* child = ref.Get();
        if (!child || child->FWillDeleted)
            continue;
        // LayoutItems below places enabled members afresh but passes over disabled ones; this
        // shift is what carries those along with the box.
        child->SetXPos(child->Fx + dx);
        if ((child = ref.Get()) != nullptr)
            child->SetYPos(child->Fy + dy);
        if ((child = ref.Get()) != nullptr)
            child->FParentSetPos = true;
    }
    if (!self.Get())
        return;
    UpdateLocalRect();
    LayoutItems();
    if (FParent) {
        FParent->EventValue1 = dx;
        FParent->EventValue2 = dy;
        // The move macro runs on a real change of position and finds the distances in EventValue1
        // and EventValue2.
        if (dx != 0 || dy != 0)
            if (TMacroList* macro = Macro(ecMove))
                FParent->RunMacro(this, ecMove, macro);
    }
    if (self.Get())
        PlaceScrollbar();
}

void TDGObjScrollbox::SizeChanged()
{
    TDGObjGroup::SizeChanged();
    if (FDrawing) {
        // The surface is in use: it takes the new size once the members are drawn.
        FResizePending = true;
        return;
    }
    if (FDibCanvas)
        FDibCanvas->SetCanvasSize(FWidth, FHeight);
    LayoutItems();
    PlaceScrollbar();
}

void TDGObjScrollbox::SetEnabled(bool value)
{
    const ObjRef self = Ref();
    TDGObjGroup::SetEnabled(value);
    if (!self.Get())
        return;
    // The bar follows FEnabled as the base class left it. A later UpdateScrollbar sets the bar
    // again by the scroll range.
    if (TDGObjBase* bar = FScrollbar.Get())
        bar->SetEnabled(FEnabled);
    if (!self.Get())
        return;
    // Motion ends on enabling as well as on disabling, so the box does not resume an old swipe.
    FSwiping = false;
    FRebouncing = false;
}

// ---- step, drawing, play ----

void TDGObjScrollbox::Action()
{
    if (!FEnabled || !FActive)
        return;
    const ObjRef self = Ref();
    TDGObjGroup::Action();
    if (!self.Get())
        return;
    // The swipe goes first: when it ends it may start a glide, whose first step then follows in
    // the same call.
    if (FSwiping)
        SwipeStep();
    if (FRebouncing)
        BounceStep();
}

void TDGObjScrollbox::Draw(base::TDGDibContext& context)
{
    if (!FEnabled || !FParent || FParent->Designing() || !FDibCanvas)
        return;
    TDGScene& scene = *FParent;
    const ObjRef self = Ref();
    if (!FDibCanvas->BeginScene())
        return;
    FDibCanvas->Clear();
    base::TDGDibContext* surface = FDibCanvas->Context();
    // Kept in locals so that the shift taken off and the one put back are equal, even if the box
    // moves while a member is drawn.
    const float ox = Fx;
    const float oy = Fy;
    {
        // While this is set, SizeChanged puts off resizing the surface that is being drawn on.
        const QScopedValueRollback<bool> drawing(FDrawing, true);
        for (const ObjRef& ref : MemberSnapshot()) {
            TDGObjBase* item = ref.Get();
            if (!item || item->FWillDeleted || !item->FEnabled || !surface)
                continue;
            // Members of this kind are drawn without the shift into the surface's coordinates.
            if (item->FStyle == kExternalKind) {
                scene.DrawMember(*item, *surface);
            } else {
                // Placed through the fields alone for the draw: no move macros.
                const QRectF local = item->FLocalRect;
                // The surface's origin is the box's corner: with the box at x 100, a member at x
                // 180 is drawn at 80.
                item->Fx -= ox;
                item->Fy -= oy;
                item->FLocalRect = local.translated(-ox, -oy);
                scene.DrawMember(*item, *surface);
                // The offset is added back instead of restoring saved values, so a change of
                // position made during the draw is kept.
                if ((item = ref.Get()) != nullptr) {
                    item->Fx += ox;
                    item->Fy += oy;
                    item->FLocalRect = item->FLocalRect.translated(ox, oy);
                }
            }
            if (!self.Get())
                break;
        }
    }
    FDibCanvas->EndScene();
    if (!self.Get())
        return;
    if (base::TCanvas* canvas = context.Canvas()) {
        // The members are already placed on the surface, so it is drawn at the box's position with
        // no transform left from earlier drawing.
        canvas->SetMatrix(QTransform());
        FDibCanvas->Draw(canvas, Fx, Fy, 1);
    }
    // FDrawing has been restored by now, so this call does resize the surface.
    if (FResizePending) {
        FResizePending = false;
        SizeChanged();
    }
}

void TDGObjScrollbox::BeforePlay()
{
    TDGObjGroup::BeforePlay();
    // The order matters: the bar is linked before the layout reports the range to it, and the
    // members are placed before CenterItem measures them.
    if (!FScrollbarName.isEmpty() && FParent)
        LinkScrollbar();
    LayoutItems();
    PlaceScrollbar();
    if (FAutoCenter)
        CenterItem(0);
    else
        StartGlide(-static_cast<float>(FLeading), static_cast<float>(FLeading) / kGlideSteps);
}

// ---- hit tests and input ----

bool TDGObjScrollbox::PtInObject(float x, float y) const
{
    // Scene coordinates, with the right and bottom edges excluded: a box at 0 of width 640 takes x
    // from 0 up to but not including 640.
    return x >= Fx && y >= Fy && x < Fx + static_cast<float>(FWidth) && y < Fy + static_cast<float>(FHeight);
}

bool TDGObjScrollbox::IsSolidAt(float x, float y) const
{
    // Measured from the box's own corner, unlike PtInObject. The gaps between members count as
    // solid too.
    return x >= 0 && y >= 0 && x < static_cast<float>(FWidth) && y < static_cast<float>(FHeight);
}

bool TDGObjScrollbox::MouseDown(TGestureInfo& gesture, float x, float y)
{
    if (!FActive || !PtInObject(x, y))
        return false;
    const ObjRef self = Ref();
    // A press catches a running swipe; with auto centring the box then settles on the member
    // nearest the middle.
    StopSwipe();
    FLeftDown = true;
    FPanning = false;
    FCaptured = false;
    FMousePressed = QPointF(x, y);
    // The reference point of a drag is the press, whether or not there is anything to scroll.
    FMouseX = x;
    FMouseY = y;
    if (!FParent)
        return true;
    if (TMacroList* macro = Macro(ecMouseDown)) {
        FParent->EventValue1 = x;
        FParent->EventValue2 = y;
        FParent->RunMacro(this, ecMouseDown, macro);
        if (!self.Get() || !FParent)
            return true;
    }
    // Cleared before the members see the press, so a capture found afterwards comes from this
    // press and not from an earlier one.
    FParent->SetCapture(nullptr);
    TopmostTakes(true, [&](TDGObjBase& m) { return m.MouseDown(gesture, x, y); });
    // A member that captured the press owns it; the box still took it from the objects below.
    if (self.Get() && FParent && FParent->CaptureObject())
        FCaptured = true;
    return true;
}

bool TDGObjScrollbox::MouseMove(float x, float y)
{
    if (!FActive)
        return false;
    const ObjRef self = Ref();
    bool taken = false;
    TopmostTakes(true, [&](TDGObjBase& m) {
        if (!m.MouseMove(x, y))
            return false;
        if (FParent && !KindRegistry::IsGroupKind(m.FStyle) && m.FSensitive)
            FParent->SetHotObject(&m);
        taken = true;
        return true;
    });
    if (!self.Get())
        return taken;
    // A member that captured the press keeps the drag, and the box does not scroll under it.
    if (!FLeftDown || FCaptured)
        return FLeftDown || taken;
    if (Vertical()) {
        // Works from the last pointer position, which is updated below on each move. After a press
        // at 100, a move to 90 adds 10 to the offset but is not yet a pan; at 79 the distance from
        // the press is 21 and it becomes one.
        SetScrollPos(FOrg + FMouseY - y);
        if (std::fabs(y - static_cast<float>(FMousePressed.y())) > kPanDistance)
            FPanning = true;
    } else {
        SetScrollPos(FOrg + FMouseX - x);
        if (std::fabs(x - static_cast<float>(FMousePressed.x())) > kPanDistance)
            FPanning = true;
    }
    FMouseX = x;
    FMouseY = y;
    return true;
}

bool TDGObjScrollbox::MouseUp(TGestureInfo& gesture, float x, float y)
{
    if (!FActive)
        return false;
    const ObjRef self = Ref();
    if (FLeftDown) {
        FLeftDown = false;
        const TMouseGestureInfo info = FParent ? FParent->LastGestureInfo() : TMouseGestureInfo{};
        if (info.JustTapped) {
            // A tap is a click, not a release.
            if (EnableClickEvent && Macro(ecClick) && PtInObject(x, y))
                DoClickEvent();
        } else {
            bool swiped = false;
            // A swipe counts just along the box's own axis; one across it is treated as a plain
            // release.
            if (FOrient == 1 && info.SwipingY) {
                StartSwipe(info.VelocityY);
                swiped = true;
            } else if (FOrient == 0 && info.SwipingX) {
                StartSwipe(info.VelocityX);
                swiped = true;
            }
            if (!swiped)
                CenterItem(FindCenterItem());
            // The release event gets coordinates measured from the box's corner.
            if (self.Get())
                DoMouseUpEvent(x - Fx, y - Fy);
        }
        if (!self.Get())
            return false;
    }
    bool taken = false;
    // After a pan or swipe each enabled member still gets the release, so that it can end its
    // pressed state, but with click events off: scrolling must not count as clicking a member.
    if (FPanning || FSwiping) {
        for (const ObjRef& ref : MemberSnapshot()) {
            TDGObjBase* item = ref.Get();
            if (!item || item->FWillDeleted || !item->FEnabled)
                continue;
            // The old setting is put back afterwards, so a member whose clicks were already off
            // stays that way.
            const bool clicks = item->EnableClickEvent;
            item->EnableClickEvent = false;
            item->MouseUp(gesture, x, y);
            if ((item = ref.Get()) != nullptr)
                item->EnableClickEvent = clicks;
        }
    } else {
        taken = TopmostTakes(false, [&](TDGObjBase& m) { return m.MouseUp(gesture, x, y); });
    }
    if (self.Get()) {
        FPanning = false;
        FCaptured = false;
    }
    return taken;
}

bool TDGObjScrollbox::MouseWheel(int delta, float x, float y)
{
    if (!PtInObject(x, y))
        return false;
    // SetScrollPos stops the step at the ends of the range; the wheel event counts as taken even
    // when nothing moved.
    SetScrollPos(delta < 0 ? FOrg + kWheelStep : FOrg - kWheelStep);
    return true;
}

// ---- custom macros ----

void TDGObjScrollbox::ClearMacros()
{
    TDGObjGroup::ClearMacros();
    // Drops the box's share of each list; a run in FireItemEvent holds its own and can finish.
    macroOnCenter.reset();
    macroOnDecenter.reset();
}

// The pointer still belongs to the box and is null for an empty slot or an unknown number.
TMacroList* TDGObjScrollbox::GetCustomMacroIndex(int number) const
{
    if (number == kOnObjCenter)
        return macroOnCenter.get();
    return number == kOnObjDeCenter ? macroOnDecenter.get() : nullptr;
}

QString TDGObjScrollbox::GetCustomMacroName(int number) const
{
    if (number == kOnObjCenter)
        return QStringLiteral("OnObjCenter");
    return number == kOnObjDeCenter ? QStringLiteral("OnObjDeCenter") : QString();
}

QString TDGObjScrollbox::GetCustomMacroPrototype(int number) const
{
    // The variable names must match the ones FireItemEvent adds, since scripts read the values by
    // these names.
    if (number == kOnObjCenter)
        return QStringLiteral("OnObjCenter($ItemIndex, $Object)");
    return number == kOnObjDeCenter ? QStringLiteral("OnObjDeCenter($ItemIndex, $Object)") : QString();
}

bool TDGObjScrollbox::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    std::shared_ptr<TMacroList>* slot = number == kOnObjCenter     ? &macroOnCenter
                                        : number == kOnObjDeCenter ? &macroOnDecenter
                                                                   : nullptr;
    // The caller's macro is used up either way: destroyed here for an unknown number, otherwise
    // moved into the slot. Passing null with a known number empties the slot and returns true.
    if (!slot) {
        macro.reset();
        return false;
    }
    *slot = std::shared_ptr<TMacroList>(std::move(macro));
    return true;
}

KindInfo ScrollBoxKindInfo() { return RecordKindInfo<TDGObjScrollbox>(kScrollBoxKindCode); }

} // namespace lumora::scene
