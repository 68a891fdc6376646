/*
 * Turns pointer presses on rectangles of an object into held keys of the scene. A press or drag
 * finds a region and makes its key current; the key goes down in the scene at the next Action,
 * while letting go takes effect at once. FCurrentKey is the key being held and FNextKey the press
 * still to be sent, with 0 meaning none in both.
 */
#include "scene/interactive/key_control_object.h"

#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// The slots the pad may hold down: the arrows and the space bar.
constexpr std::int32_t kFirstPadSlot = 1;
constexpr std::int32_t kLastPadSlot = 5;

std::int64_t Whole(float value)
{
    return RoundToRange(value, std::numeric_limits<std::int64_t>::min() / 2,
                        std::numeric_limits<std::int64_t>::max() / 2);
}

// Right and Bottom are outside: a rectangle from 0 to 10 holds 0 through 9, so neighbours sharing
// an edge do not overlap.
bool Holds(const base::TRect& rect, std::int64_t x, std::int64_t y)
{
    return rect.Left <= x && x < rect.Right && rect.Top <= y && y < rect.Bottom;
}

} // namespace

TDGObjKeyControl::TDGObjKeyControl()
{
    FStyle = kKeyControlKindCode;
    FIgnoreClick = false;
}

void TDGObjKeyControl::SetEnabled(bool value)
{
    if (!value)
        SetCurrentKey(0);
    TDGObjBase::SetEnabled(value);
}

void TDGObjKeyControl::SetActive(bool value)
{
    // An inactive pad takes no pointer, so no release would ever come.
    if (!value)
        SetCurrentKey(0);
    TDGObjBase::SetActive(value);
}

QString TDGObjKeyControl::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    for (const TKeyRegionInfo& region : FRegions) {
        text += QStringLiteral("Region:") + DGRectToStr(region.kriRect) + QLatin1Char('\t') +
                QString::number(region.kriKey) + QLatin1Char('\r');
    }
    return text;
}

void TDGObjKeyControl::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Region"))
        AddRegion(value);
    else
        TDGObjBase::SetPropText(key, value);
}

// Appends, so repeated "Region" lines add up. Tab and line feed both separate rectangle from key.
// Splitting an empty string still yields one element, so lines[0] exists; without a second field
// the key keeps its default.
void TDGObjKeyControl::AddRegion(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\t'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    TKeyRegionInfo region;
    region.kriRect = DGStrToRect(lines[0]);
    if (lines.size() > 1)
        region.kriKey = DGStrToIntDef(lines[1], 0);
    FRegions.push_back(region);
}

void TDGObjKeyControl::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kKeyControlKindCode;
    FRegions.clear();
    if (const auto* pad = dynamic_cast<const TDGObjKeyControl*>(&source))
        FRegions = pad->FRegions;
    FCurrentKey = 0;
    FNextKey = 0;
}

// A pad in a sub-scene sets the key on the main scene. Slots outside 1 to 5 are ignored, which
// makes releasing key 0 harmless.
void TDGObjKeyControl::SetSceneKey(std::int32_t k, bool down)
{
    TDGScene* scene = FParent;
    if (scene && scene->ThisIsSubScene)
        scene = scene->MainScene;
    if (scene && k >= kFirstPadSlot && k <= kLastPadSlot)
        scene->SetKeyState(k, down);
}

// Moving from key 2 to key 3 lifts 2 now and leaves 3 for Action. Passing 0 also cancels a press
// not yet sent. The early return keeps a drag within one region from arming the key again.
void TDGObjKeyControl::SetCurrentKey(std::int32_t k)
{
    if (k == FCurrentKey)
        return;
    SetSceneKey(FCurrentKey, false);
    FCurrentKey = k;
    FNextKey = k;
}

// Regions are relative to the object: with Fx at 100, a pointer at 112 is tested as 12. Where
// regions overlap, the first in the list wins.
int TDGObjKeyControl::RegionAt(float x, float y) const
{
    const std::int64_t px = Whole(x - Fx);
    const std::int64_t py = Whole(y - Fy);
    for (std::size_t i = 0; i < FRegions.size(); ++i)
        if (Holds(FRegions[i].kriRect, px, py))
            return static_cast<int>(i);
    return -1;
}

// A point outside the regions changes nothing, so a key stays held while the pointer crosses a
// gap.
void TDGObjKeyControl::PressRegionAt(float x, float y)
{
    const int index = RegionAt(x, y);
    if (index >= 0)
        SetCurrentKey(FRegions[static_cast<std::size_t>(index)].kriKey);
}

void TDGObjKeyControl::Action()
{
    const ObjRef self(this);
    TDGObjBase::Action();
    // The reference is tested before any member is read, in case the base call ended this object.
    if (!self || FNextKey == 0)
        return;
    SetSceneKey(FNextKey, true);
    FNextKey = 0;
}

void TDGObjKeyControl::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    // The picture is fetched on first drawing, and tried again on later draws while there is none.
    if (!FDib && FID >= 0 && FParent)
        SetImage(FParent->Reload(FID));
    if (FDib)
        TDGObjBase::Draw(context);
}

void TDGObjKeyControl::BeforePlay()
{
    TDGObjBase::BeforePlay();
    FIgnoreClick = false;
}

void TDGObjKeyControl::BeforeFree()
{
    // Freed (or its scene emptied) while a key is held: nothing else would let it up.
    SetCurrentKey(0);
    TDGObjBase::BeforeFree();
}

bool TDGObjKeyControl::PtInObject(float x, float y) const
{
    const std::int64_t px = Whole(x - Fx);
    const std::int64_t py = Whole(y - Fy);
    return px >= 0 && px < FWidth && py >= 0 && py < FHeight;
}

// Takes coordinates relative to the object, unlike PtInObject, and counts the whole rectangle as
// solid whatever the picture shows.
bool TDGObjKeyControl::IsSolidAt(float x, float y) const
{
    return x >= 0 && x < static_cast<float>(FWidth) && y >= 0 && y < static_cast<float>(FHeight);
}

bool TDGObjKeyControl::MouseDown(TGestureInfo& gesture, float x, float y)
{
    if (!FEnabled || !FActive)
        return false;
    const ObjRef self(this);
    const bool taken = TDGObjBase::MouseDown(gesture, x, y);
    if (taken && self)
        PressRegionAt(x, y);
    return taken;
}

bool TDGObjKeyControl::MouseMove(float x, float y)
{
    const ObjRef self(this);
    const bool taken = TDGObjBase::MouseMove(x, y);
    if (taken && self && FLeftDown)
        PressRegionAt(x, y);
    return taken;
}

bool TDGObjKeyControl::MouseUp(TGestureInfo& gesture, float x, float y)
{
    // Released without checking the enabled or active state, and before the base call, after which
    // no member is touched.
    SetCurrentKey(0);
    return TDGObjBase::MouseUp(gesture, x, y);
}

KindInfo KeyControlKindInfo() { return RecordKindInfo<TDGObjKeyControl>(kKeyControlKindCode); }

} // namespace lumora::scene
