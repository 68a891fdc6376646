/*
 * Plays a list of frame items, each with a picture frame, a duration and a place, while the sprite
 * stands, drifts or follows a path. Action moves first and then counts FSpeedCount down; at 0
 * ItemStep advances FTickCount, RangePosition turns it into an item number, SetCurrentItem runs
 * the frame-change event and ApplyItem puts the item on the sprite. FCount, the item, and FFrame,
 * the picture frame, both count from 1. Events run macros that may delete the sprite, so methods
 * that go on afterwards hold an ObjRef and test it first.
 */
#include "scene/effects/pose_sprite_object.h"

#include "base/core/geometry.h"
#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "base/image/dex_frames.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/sprite_frames.h"
#include "scene/effects/sprite_object.h"
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }

// Saturates: 40000 becomes 32767, where a plain cast would turn it into -25536.
std::int16_t Clamp16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// NaN is unequal to 0, so it needs its own test to read as off.
bool IsOn(double number) { return number != 0 && !std::isnan(number); }

float FloatDef(QStringView value, double def)
{
    const double number = DGStrToFloatDef(value, def);
    return std::isfinite(number) ? static_cast<float>(number) : static_cast<float>(def);
}

QString Fields(std::initializer_list<QString> parts)
{
    QString out;
    // The comma also follows the last field, so splitting the text again gives one empty part at
    // the end; the readers take an empty optional field as missing.
    for (const QString& part : parts)
        out += part + QLatin1Char(',');
    return out;
}

} // namespace

// ---- items and poses ----

std::optional<TFrameItem> TFrameItem::CreateFromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Frame, interval, x and y are required; angle and scales keep the defaults of TFrameItem when
    // absent or empty. The text 3,5,10,20 is frame 3 with interval 5 at (10, 20). A frame of 0 or
    // less rejects the whole item, since frames count from 1.
    if (parts.size() < 4)
        return std::nullopt;
    TFrameItem item;
    item.fiFrame = Clamp16(DGStrToIntDef(parts[0], 0));
    if (item.fiFrame <= 0)
        return std::nullopt;
    item.fiInterval = Clamp16(DGStrToIntDef(parts[1], 0));
    item.fiX = FloatDef(parts[2], 0);
    item.fiY = FloatDef(parts[3], 0);
    if (parts.size() > 4 && !parts[4].isEmpty())
        item.fiAngle = FloatDef(parts[4], 0);
    if (parts.size() > 5 && !parts[5].isEmpty())
        item.fiScaleX = FloatDef(parts[5], 1);
    if (parts.size() > 6 && !parts[6].isEmpty())
        item.fiScaleY = FloatDef(parts[6], 1);
    return item;
}

QString TFrameItem::ToString() const
{
    // Same order as CreateFromString reads. FDx and FDy are left out: BeforePlay works them out
    // from neighbouring items.
    return Fields({QString::number(fiFrame), QString::number(fiInterval), DGFloatToStr(fiX), DGFloatToStr(fiY),
                   DGFloatToStr(fiAngle), DGFloatToStr(fiScaleX), DGFloatToStr(fiScaleY)});
}

TDGSpritePose TDGSpritePose::CreateFromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    TDGSpritePose pose;
    pose.FName = parts.value(0);
    auto has = [&](int i) { return parts.size() > i && !parts[i].isEmpty(); };
    if (has(1))
        pose.FStart = DGStrToIntDef(parts[1], 1);
    if (has(2))
        pose.FEnd = DGStrToIntDef(parts[2], 1);
    if (has(3))
        pose.FLoopCount = DGStrToIntDef(parts[3], 1);
    if (has(4))
        pose.FReturn = DGStrToBool(parts[4]);
    if (has(5))
        pose.FFlipX = DGStrToBool(parts[5]);
    if (has(6))
        pose.FFlipY = DGStrToBool(parts[6]);
    return pose;
}

QString TDGSpritePose::ToString() const
{
    return Fields({FName, QString::number(FStart), QString::number(FEnd), QString::number(FLoopCount),
                   DGBoolToStr(FReturn), DGBoolToStr(FFlipX), DGBoolToStr(FFlipY)});
}

// ---- making ----

TDGObjSpriteEx::TDGObjSpriteEx()
{
    FStyle = kPoseSpriteKindCode;
    macroUserName = QStringLiteral("OnFrameChange");
}

void TDGObjSpriteEx::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kPoseSpriteKindCode;
    if (const auto* s = dynamic_cast<const TDGObjSpriteEx*>(&source)) {
        FDx = s->FDx;
        FDy = s->FDy;
        FRegion = s->FRegion;
        FFlip = s->FFlip;
        FReturn = s->FReturn;
        FMaxItems = s->FMaxItems;
        FMaxCount = s->FMaxCount;
        FSourceFrame = s->FSourceFrame;
        FFrames = s->FFrames;
        FLocated = s->FLocated;
        FStartFrame = s->FStartFrame;
        FEndFrame = s->FEndFrame;
        FLoopCount = s->FLoopCount;
        FAutoDie = s->FAutoDie;
        FRelativePos = s->FRelativePos;
        FCenterPos = s->FCenterPos;
        FScaleX = s->FScaleX;
        FScaleY = s->FScaleY;
        FProportional = s->FProportional;
        FTransformChildren = s->FTransformChildren;
        FPoses = s->FPoses;
        FAutoMove = s->FAutoMove;
        FStep = s->FStep;
        FTurbulent = s->FTurbulent;
        FAmplifier = s->FAmplifier;
        FFreq = s->FFreq;
        // A copy goes on along the same path from the same place in it.
        FPathObj = s->FPathObj;
        FAutoMoving = s->FAutoMoving && FPathObj.Count() > 0;
    } else {
        FAutoMoving = false;
    }
    // Play state starts afresh. Item 0 is no item, so the first SetCurrentItem sees a change and
    // applies the item even if it is number 1.
    FCount = 0;
    FPreItem = 0;
    FFrame = 1;
    FSpeed = 1;
    FAngle = 0;
    FCurrentPose.clear();
    DesigningMode = false;
    ShowMode = 1;
    macroUserName = QStringLiteral("OnFrameChange");
    UpdateFrameSize();
    if (FActive)
        Restart();
}

bool TDGObjSpriteEx::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    UpdateFrameSize();
    if (FSourceFrame > 0)
        FFrame = Clamp16(FSourceFrame);
    return true;
}

// ---- property text and codes ----

QString TDGObjSpriteEx::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto put = [&](const char* key, const QString& value) { AppendPropLine(text, key, value); };
    auto flag = [&](const char* key, bool value) { put(key, DGBoolToStr(value)); };
    auto real = [&](const char* key, double value) { put(key, DGFloatToStr(value)); };
    auto whole = [&](const char* key, std::int64_t value) { put(key, QString::number(value)); };
    real("Angle", FAngle);
    real("CenterX", FCenterPos.x());
    real("CenterY", FCenterPos.y());
    real("ScaleX", FScaleX);
    real("ScaleY", FScaleY);
    flag("Proportional", FProportional);
    flag("TransChilds", FTransformChildren);
    real("DX", FDx);
    real("DY", FDy);
    put("Region", DGRectFToStr(FRegion));
    flag("Flip", FFlip);
    flag("Return", FReturn);
    whole("MaxCount", FMaxCount);
    whole("MaxItems", FMaxItems);
    flag("Located", FLocated);
    whole("StartFrame", FStartFrame);
    whole("EndFrame", FEndFrame);
    whole("LoopCount", FLoopCount);
    flag("AutoDie", FAutoDie);
    flag("Relative", FRelativePos);
    flag("AutoMove", FAutoMove);
    whole("Step", FStep);
    flag("Turbulent", FTurbulent);
    real("Freq", FFreq);
    real("Amplify", FAmplifier);
    whole("SourceFrame", FSourceFrame);
    // Item lines stop at FMaxItems: with 5 items and a count of 3, three are written, and a
    // negative count writes none.
    const std::size_t items = std::min<std::size_t>(FFrames.size(), std::size_t(std::max<int>(FMaxItems, 0)));
    for (std::size_t i = 0; i < items; ++i)
        put("Item", FFrames[i].ToString());
    for (const TDGSpritePose& pose : FPoses)
        put("Pose", pose.ToString());
    return text;
}

void TDGObjSpriteEx::SetPropText(const QString& key, const QString& value)
{
    // Loading stores the fields directly: no event is run here, the bounds are not updated and the
    // scales are not limited, unlike the same properties through SetValue.
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    auto integer = [&](std::int32_t def) { return DGStrToIntDef(value, def); };
    if (is("Angle"))
        FAngle = FloatDef(value, 0);
    else if (is("CenterX"))
        FCenterPos.setX(FloatDef(value, 0.5));
    else if (is("CenterY"))
        FCenterPos.setY(FloatDef(value, 0.5));
    else if (is("ScaleX"))
        FScaleX = FloatDef(value, 1);
    else if (is("ScaleY"))
        FScaleY = FloatDef(value, 1);
    else if (is("Proportional"))
        FProportional = DGStrToBool(value);
    else if (is("TransChilds"))
        FTransformChildren = DGStrToBool(value);
    else if (is("DX"))
        FDx = FloatDef(value, 0);
    else if (is("DY"))
        FDy = FloatDef(value, 0);
    else if (is("Region"))
        FRegion = DGStrToRectF(value);
    else if (is("Flip"))
        FFlip = DGStrToBool(value);
    else if (is("Return"))
        FReturn = DGStrToBool(value);
    else if (is("MaxCount"))
        FMaxCount = Clamp16(integer(0));
    else if (is("MaxItems"))
        FMaxItems = Clamp16(integer(0));
    else if (is("Located"))
        FLocated = DGStrToBool(value);
    else if (is("StartFrame"))
        FStartFrame = integer(0);
    else if (is("EndFrame"))
        FEndFrame = integer(0);
    else if (is("LoopCount"))
        FLoopCount = Clamp16(integer(0));
    else if (is("AutoDie"))
        FAutoDie = DGStrToBool(value);
    else if (is("Relative"))
        FRelativePos = DGStrToBool(value);
    else if (is("AutoMove"))
        FAutoMove = DGStrToBool(value);
    else if (is("Step"))
        FStep = integer(1);
    else if (is("Turbulent"))
        FTurbulent = DGStrToBool(value);
    else if (is("Freq"))
        FFreq = std::max(FloatDef(value, 2), 2.0f);
    else if (is("Amplify"))
        FAmplifier = std::max(FloatDef(value, 2), 2.0f);
    else if (is("SourceFrame"))
        FSourceFrame = integer(0);
    else if (is("Item")) {
        // Each Item or Pose line adds one entry, so reading text into a filled sprite extends its
        // lists. A rejected item is dropped and the later ones move up by one number.
        if (std::optional<TFrameItem> item = TFrameItem::CreateFromString(value))
            FFrames.push_back(*item);
    } else if (is("Pose"))
        FPoses.push_back(TDGSpritePose::CreateFromString(value));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjSpriteEx::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const float real = std::isfinite(number) ? static_cast<float>(number) : 0.0f;
    if (SetRegionSide(FRegion, code, real))
        return;
    // Only a real change drops the pose name; writing the value already held keeps the pose
    // current.
    auto poseOption = [&](bool& field) {
        if (field != IsOn(number)) {
            field = IsOn(number);
            FCurrentPose.clear();
        }
    };
    switch (code) {
    case pcDX: FDx = real; break;
    case pcDY: FDy = real; break;
    case pcFlip: poseOption(FFlip); break;
    case pcReturn: poseOption(FReturn); break;
    case pcMaxFrames:
        // An image with frames decides: with 12 frames a written 20 stores 12. The number counts
        // only without such an image.
        FMaxCount = FDib && FDib->FrameCount() > 0 ? Clamp16(FDib->FrameCount()) : Clamp16(RoundInt(number));
        break;
    case pcPlayFrom: SetStartItem(RoundInt(number)); break;
    case pcPlayTo: SetEndItem(RoundInt(number)); break;
    case pcLoopCount:
        // Negative counts become 0, which ItemStep takes as endless.
        if (const std::int16_t n = std::max<std::int16_t>(Clamp16(RoundInt(number)), 0); n != FLoopCount) {
            FLoopCount = n;
            FCurrentPose.clear();
        }
        break;
    case pcAutoDie: FAutoDie = IsOn(number); break;
    case pcPose: SetPose(text); break;
    case pcAngle:
        if (real != FAngle) {
            FAngle = real;
            if (FTransformChildren)
                TransformChildren();
            UpdateLocalRect();
            // Written back before the event, whose macro may delete the sprite.
            if (DesigningMode)
                Changed();
            DoTransformEvent();
        }
        break;
    case pcFrame: SetCurrentItem(RoundInt(number)); break;
    case pcCount:
        if (const std::int16_t n = Clamp16(RoundInt(number)); n != FMaxItems) {
            FMaxItems = n;
            ResizeItems();
        }
        break;
    case pcRelativePos: FRelativePos = IsOn(number); break;
    case pcTurbulence: FTurbulent = IsOn(number); break;
    case pcScaleX: SetScale(true, real); break;
    case pcScaleY: SetScale(false, real); break;
    case pcLocated: FLocated = IsOn(number); break;
    case pcCenterX:
    case pcCenterY:
        if (code == pcCenterX)
            FCenterPos.setX(real);
        else
            FCenterPos.setY(real);
        if (FTransformChildren)
            UpdateChildCenters();
        UpdateLocalRect();
        break;
    case pcAutoMove:
        if (FAutoMove != IsOn(number)) {
            FAutoMove = IsOn(number);
            if (!FAutoMove)
                FAutoMoving = false;
        }
        break;
    case pcFrequency: FFreq = std::max(real, 2.0f); break;
    case pcAmplify: FAmplifier = std::max(real, 2.0f); break;
    case pcMoving:
        if (IsOn(number) == IsMoving())
            break;
        // Switching on resumes a path with points left and otherwise draws a new target. Without
        // auto move only switching off has an effect: it zeroes the drift, and there is no stored
        // step to bring back.
        if (FAutoMove) {
            if (!IsOn(number))
                FAutoMoving = false;
            else if (FPathObj.Count() > 0 && FPathObj.Index() < FPathObj.Count())
                FAutoMoving = true;
            else
                StartAutoMove();
        } else if (!IsOn(number)) {
            FDx = 0;
            FDy = 0;
        }
        break;
    case pcProportional: FProportional = IsOn(number); break;
    case pcTransChilds: FTransformChildren = IsOn(number); break;
    case pcSourceFrame: {
        const std::int32_t n = RoundInt(number);
        // An image without frames accepts only 0. Going back to 0 leaves FFrame as it is and, for
        // an image with frames, returns to their common size.
        if (n == FSourceFrame || n < 0 || !FDib || n > FDib->FrameCount())
            break;
        FSourceFrame = n;
        if (n > 0)
            FFrame = Clamp16(n);
        UpdateFrameSize();
        UpdateLocalRect();
        break;
    }
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjSpriteEx::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    text.clear();
    object = nullptr;
    if (GetRegionSide(FRegion, code, number))
        return kValueNumber;
    switch (code) {
    case pcDX: number = FDx; break;
    case pcDY: number = FDy; break;
    case pcFlip: number = FFlip; break;
    case pcReturn: number = FReturn; break;
    case pcMaxFrames: number = FMaxCount; break;
    case pcPlayFrom: number = FStartFrame; break;
    case pcPlayTo: number = FEndFrame; break;
    case pcLoopCount: number = FLoopCount; break;
    case pcAutoDie: number = FAutoDie; break;
    case pcPose: text = FCurrentPose; return kValueText;
    case pcAngle: number = FAngle; break;
    case pcFrame: number = FCount; break;
    case pcCount: number = FMaxItems; break;
    case pcRelativePos: number = FRelativePos; break;
    case pcTurbulence: number = FTurbulent; break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcLocated: number = FLocated; break;
    case pcCenterX: number = FCenterPos.x(); break;
    case pcCenterY: number = FCenterPos.y(); break;
    case pcAutoMove: number = FAutoMove; break;
    case pcFrequency: number = FFreq; break;
    case pcAmplify: number = FAmplifier; break;
    case pcMoving: number = IsMoving(); break;
    case pcProportional: number = FProportional; break;
    case pcTransChilds: number = FTransformChildren; break;
    case pcSourceFrame: number = FSourceFrame; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    return kValueNumber;
}

void TDGObjSpriteEx::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcMaxFrames, pcPlayFrom, pcPlayTo, pcLoopCount, pcAutoDie})
        AddPropertyName(list, code);
    // Relies on the codes from pcDX to pcFlip being consecutive: a code inserted between them
    // would be listed here too.
    for (int code = pcDX; code <= pcFlip; ++code)
        AddPropertyName(list, code);
    for (int code : {pcReturn, pcFrame, pcRelativePos, pcAngle, pcScaleX, pcScaleY, pcProportional, pcCenterX,
                     pcCenterY, pcPose, pcAutoMove, pcStep, pcTurbulence, pcFrequency, pcAmplify, pcMoving,
                     pcTransChilds, pcSourceFrame})
        AddPropertyName(list, code);
}

void TDGObjSpriteEx::SetScale(bool x, float value)
{
    // Limited to 0.01 to 5, so a written 0 stores 0.01. The limit comes before the comparison, so
    // writing 9 twice changes the scale, and runs the event, only once.
    value = std::clamp(value, 0.01f, 5.0f);
    float& field = x ? FScaleX : FScaleY;
    if (value == field)
        return;
    field = value;
    if (FProportional)
        FScaleX = FScaleY = value;
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
    DoTransformEvent();
}

// ---- items, range and poses ----

void TDGObjSpriteEx::ResizeItems()
{
    // A count below 0 stores as written and holds no items.
    const std::size_t wanted = std::size_t(std::max<int>(FMaxItems, 0));
    // Added items copy the sprite's present place and show the source frame, or frame 1 without
    // one; a smaller count cuts items off the end.
    TFrameItem fresh;
    fresh.fiFrame = static_cast<std::int16_t>(FSourceFrame > 0 ? Clamp16(FSourceFrame) : 1);
    fresh.fiInterval = 1;
    fresh.fiX = Fx;
    fresh.fiY = Fy;
    FFrames.resize(wanted, fresh);
}

void TDGObjSpriteEx::Changed()
{
    // The list gets its size first, because the limit for FCount comes from it. With no items
    // FCount is still 1, which SyncDesignItem covers by its own empty test.
    ResizeItems();
    FFrame = static_cast<std::int16_t>(std::clamp<int>(FFrame, 1, std::max<int>(FMaxCount, 1)));
    FCount = std::clamp<std::int32_t>(FCount, 1, std::max<std::int32_t>(std::int32_t(FFrames.size()), 1));
    if (DesigningMode)
        SyncDesignItem();
}

void TDGObjSpriteEx::SyncDesignItem()
{
    if (FFrames.empty())
        return;
    TFrameItem& item = FFrames[std::size_t(FCount - 1)];
    // FPreItem decides the direction: a newly chosen item is loaded into the sprite, while on the
    // same item the sprite's state is written back. Going from item 2 to 3 loads item 3; the next
    // call stores into it. If FPreItem were not updated, later calls would load again and undo the
    // edit.
    if (FCount != FPreItem) {
        FSpeed = item.fiInterval;
        FFrame = static_cast<std::int16_t>(std::clamp<int>(item.fiFrame, 1, std::max<int>(FMaxCount, 1)));
        if (FLocated) {
            Fx = FrameX = item.fiX;
            Fy = FrameY = item.fiY;
            FAngle = item.fiAngle;
            FScaleX = item.fiScaleX;
            FScaleY = item.fiScaleY;
        }
        FPreItem = FCount;
        UpdateLocalRect();
        return;
    }
    item.fiInterval = FSpeed;
    item.fiFrame = FFrame;
    item.fiX = Fx;
    item.fiY = Fy;
    item.fiAngle = FAngle;
    item.fiScaleX = FScaleX;
    item.fiScaleY = FScaleY;
}

void TDGObjSpriteEx::SetStartItem(int value)
{
    if (value == FStartFrame)
        return;
    // With 8 items 12 becomes 8 and -1 becomes 1; with none the upper limit wins and gives 0.
    FStartFrame = std::min<std::int32_t>(std::max(value, 1), FMaxItems);
    FCurrentPose.clear();
    FFrame = Clamp16(FStartFrame);
}

void TDGObjSpriteEx::SetEndItem(int value)
{
    if (value == FEndFrame)
        return;
    FEndFrame = std::min<std::int32_t>(std::max(value, 1), FMaxItems);
    FCurrentPose.clear();
}

void TDGObjSpriteEx::PlayFrames(int first, int last)
{
    SetStartItem(first);
    SetEndItem(last);
    Restart();
}

int TDGObjSpriteEx::RangePosition() const
{
    if (FDuration <= 0)
        return FStartFrame;
    // Normally one tick is one item: from 7 to 3 with duration 4, tick 1 gives 6. FDuration is set
    // in Restart, so after an end is changed in play the same ticks are spread over the new range.
    const double at = double(FStartFrame) + double(FEndFrame - FStartFrame) * FTickCount / FDuration;
    return static_cast<int>(std::nearbyint(at));
}

bool TDGObjSpriteEx::SetCurrentItem(int n)
{
    if (FFrames.empty())
        return true;
    n = std::clamp(n, 1, int(FFrames.size()));
    // The same item again runs no event and does not reload FSpeedCount.
    if (n == FCount)
        return true;
    const int old = FCount;
    FCount = n;
    if (TMacroList* macro = Macro(ecUser); macro && FParent) {
        // The macro may delete the sprite, empty the list or choose another item. False tells the
        // caller that the sprite is gone or going and its members must be left alone; otherwise
        // FCount as the macro left it is brought back into range and applied.
        const ObjRef self = Ref();
        FParent->EventValue1 = old;
        FParent->EventValue2 = n;
        FParent->RunMacro(this, kFrameChangeEvent, macro);
        if (!self.Get() || FWillDeleted)
            return false;
        if (FFrames.empty())
            return true;
        FCount = std::clamp(FCount, 1, int(FFrames.size()));
    }
    ApplyItem(FFrames[std::size_t(FCount - 1)]);
    return true;
}

void TDGObjSpriteEx::ApplyItem(const TFrameItem& source)
{
    const TFrameItem item = source; // the children's transform may reach back into the list
    FrameX = item.fiX;
    FrameY = item.fiY;
    FFrame = item.fiFrame;
    FSpeed = item.fiInterval;
    // Only a located sprite takes its place, angle and scale from the items; any other keeps its
    // own.
    if (FLocated) {
        FAngle = item.fiAngle;
        FScaleX = item.fiScaleX;
        FScaleY = item.fiScaleY;
        if (FTransformChildren)
            TransformChildren();
        if (!FRelativePos) {
            Fx = FrameX;
            Fy = FrameY;
        } else if (FInverse) {
            Fx -= item.FDx;
            Fy -= item.FDy;
        } else {
            // The step BeforePlay worked out, mirrored with the picture: 15 moves by -15 while
            // FFlipX is -1.
            Fx += FFlipX > 0 ? item.FDx : -item.FDx;
            Fy += FFlipY > 0 ? item.FDy : -item.FDy;
        }
    }
    UpdateLocalRect();
    FSpeedCount = FSpeed;
}

void TDGObjSpriteEx::Restart()
{
    if (!FActive)
        return;
    FDuration = std::abs(FEndFrame - FStartFrame);
    FTickCount = 0;
    FInverse = false;
    FLoop = 1;
    // Item 0 makes the start item count as new, so it is applied and its event runs even if the
    // sprite already showed it. The counters above are reset before, because that event's macro
    // may already run code that depends on them.
    FCount = 0;
    if (!SetCurrentItem(FStartFrame))
        return;
    FPreItem = FCount;
    if (!FLocated && FAutoMove)
        StartAutoMove();
}

void TDGObjSpriteEx::SetPose(const QString& name)
{
    const auto it = std::find_if(FPoses.begin(), FPoses.end(), [&](const TDGSpritePose& p) { return p.FName == name; });
    if (it == FPoses.end())
        return;
    // Assigned directly, since SetStartItem and SetEndItem would clear the pose name. The range is
    // not limited here; SetCurrentItem brings the item number into the list. The name is set
    // before Restart, so the first frame event already reads the new pose.
    FStartFrame = it->FStart;
    FEndFrame = it->FEnd;
    FLoopCount = Clamp16(it->FLoopCount);
    FReturn = it->FReturn;
    FFlipX = it->FFlipX ? -1 : 1;
    FFlipY = it->FFlipY ? -1 : 1;
    FCurrentPose = it->FName;
    Restart();
}

void TDGObjSpriteEx::EndPlay()
{
    const ObjRef self = Ref();
    // Stopped before the end event, so its macro finds the sprite inactive.
    SetActive(false);
    DoEndEvent();
    if (!self.Get() || FWillDeleted)
        return;
    // ItemStep has gone one tick past the end. This puts it back, so range 1 to 4 rests on item 4,
    // or on item 1 when it ended running backwards.
    FTickCount = FInverse ? 0 : FDuration;
    if (!SetCurrentItem(RangePosition()))
        return;
    if (FAutoDie)
        Die();
}

void TDGObjSpriteEx::ItemStep()
{
    FTickCount += FInverse ? -1 : 1;
    // A pass ends past the last item, or with FReturn only after the way back. Range 1 to 3 goes
    // 1, 2, 3, 1, 2, 3 without FReturn and 1, 2, 3, 3, 2, 1, 1, 2 with it, as each end is met
    // twice when the direction turns.
    const bool passOver = FReturn ? (FInverse && FTickCount < 0) : FTickCount > FDuration;
    bool turn = false;
    if (passOver) {
        if (FLoopCount > 0) {
            // FLoop starts at 1, so a count of 2 ends when the second pass makes it 3. A count of
            // 0 never gets here and plays on.
            FLoop = Clamp16(FLoop + 1);
            if (FLoop > FLoopCount) {
                EndPlay();
                return;
            }
        }
        turn = true;
    } else {
        turn = FInverse ? FTickCount < 0 : FTickCount > FDuration;
    }
    if (turn) {
        if (!FReturn || FTickCount < 0) {
            FTickCount = 0;
            FInverse = false;
        } else {
            FTickCount = FDuration;
            FInverse = true;
        }
    }
    SetCurrentItem(RangePosition());
}

void TDGObjSpriteEx::SetActive(bool value)
{
    TDGObjBase::SetActive(value);
    // Setting an active sprite active again also restarts the play from its first item.
    if (FActive)
        Restart();
}

void TDGObjSpriteEx::BeforePlay()
{
    TDGObjBase::BeforePlay();
    if (FTransformChildren) {
        UpdateChildCenters();
        TransformChildren();
    }
    // Must be ready before SetActive, whose Restart applies an item. Places 10, 25 and 20 give
    // steps 0, 15 and -5.
    for (std::size_t i = 0; i < FFrames.size(); ++i) {
        FFrames[i].FDx = i == 0 ? 0 : FFrames[i].fiX - FFrames[i - 1].fiX;
        FFrames[i].FDy = i == 0 ? 0 : FFrames[i].fiY - FFrames[i - 1].fiY;
    }
    SetActive(FActive);
    // The sprite stands as its first item shows it, active or not; the play has not begun, so
    // no frame-change event.
    const int items = std::min<int>(FMaxItems, int(FFrames.size()));
    if (items <= 0)
        return;
    FCount = std::clamp<std::int32_t>(FStartFrame, 1, items);
    ApplyItem(FFrames[std::size_t(FCount - 1)]);
}

bool TDGObjSpriteEx::EnsureImage()
{
    if (!FDib && FParent && FID >= 0)
        FDib = FParent->ImageOfID(FID);
    return FDib != nullptr;
}

void TDGObjSpriteEx::Action()
{
    if (!FEnabled || !FActive || !EnsureImage())
        return;
    if (FDib->FrameCount() > 0)
        FMaxCount = Clamp16(FDib->FrameCount());
    const ObjRef self = Ref();
    const float oldX = Fx, oldY = Fy;
    // A located sprite is tested only against the region here, not against other objects, hence
    // the null.
    if (FLocated) {
        if (const int edges = RegionEdges(FRegion, Fx, Fy, true))
            CollideAction(nullptr, edges);
        // Items place a located sprite: a path never moves it.
        FPathMoving = false;
    } else if (FPathMoving || FAutoMoving) {
        // A path marked by FPathMoving goes first and ends with the move event; the sprite's own
        // auto-move path ends by drawing the next target, without that event. Turning along the
        // path is allowed for the former only.
        const bool own = !FPathMoving;
        if (StepSpritePath(*this, !own && FPathObj.EnableRotating)) {
            FPathMoving = false;
            FAutoMoving = false;
            if (own && FAutoMove)
                StartAutoMove();
            else
                DoMoveEvent(true, 0, 0);
        }
    } else {
        DriftStep();
    }
    // Collisions and path ends can run macros, so the sprite may be gone before its item is
    // stepped.
    if (!self.Get() || FWillDeleted)
        return;
    // An interval of 3 steps on the third tick; 0 and 1 both step on the next one.
    FSpeedCount = Clamp16(FSpeedCount - 1);
    if (FSpeedCount <= 0)
        ItemStep();
    if (!self.Get() || FWillDeleted)
        return;
    if (!FParentSetPos)
        PositionChanged(oldX, oldY, Fx, Fy);
    if (self.Get())
        FParentSetPos = false;
}

void TDGObjSpriteEx::DriftStep()
{
    if (FDx == 0 && FDy == 0)
        return;
    int edges = 0;
    ObjRef other;
    if (FCollide)
        Collide(other, edges, FDx, FDy);
    // The step is taken even when something was hit; CollideAction then turns the following ones.
    // Edges reported by Collide skip the region test for this tick.
    Fx += FDx;
    Fy += FDy;
    if (edges == 0)
        edges = MovingRegionEdges(FRegion, Fx, Fy, float(FWidth), float(FHeight), FDx, FDy);
    if (edges != 0)
        CollideAction(other.Get(), edges);
}

bool TDGObjSpriteEx::IsMoving() const
{
    if (!FEnabled || !FActive)
        return false;
    return FAutoMove ? FAutoMoving : FDx != 0 || FDy != 0;
}

bool TDGObjSpriteEx::MoveTo(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return true;
    BuildSpritePath(*this, x, y, FStep, FTurbulent, FAmplifier, FFreq);
    FAutoMoving = true;
    return true;
}

void TDGObjSpriteEx::PathTo(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Path coordinates leave out the scroll offset, so the start is brought into them before the
    // angle to the target is taken.
    const QPointF from = QPointF(Fx, Fy) - SpriteScrollOffset(*this);
    BuildSpritePath(*this, x, y, FStep, FTurbulent, FAmplifier, FFreq);
    FPathObj.SetAngle(static_cast<float>(base::LineAngle(float(from.x()), float(from.y()), x, y)));
    // A located sprite gets the path built but does not follow it.
    FPathMoving = !FLocated;
}

void TDGObjSpriteEx::StartAutoMove()
{
    const QPointF offset = SpriteScrollOffset(*this);
    // Drawn into variables because the order in which arguments are evaluated is unspecified; this
    // way the first draw is always x.
    const double r1 = ScriptRandom();
    const double r2 = ScriptRandom();
    MoveTo(float(FRegion.left() + r1 * FRegion.width() - offset.x()),
           float(FRegion.top() + r2 * FRegion.height() - offset.y()));
}

void TDGObjSpriteEx::BounceAutoMove(TDGObjBase* other, int edges)
{
    // Target and place are drawn in scene coordinates; the path is built without the scroll
    // offset, so at a region edge it has no length.
    float tx = float(FRegion.left() + ScriptRandom() * FRegion.width());
    float ty = float(FRegion.top() + ScriptRandom() * FRegion.height());
    float px = tx, py = ty;
    if (other) {
        // Puts the sprite against the other's side and draws the target beyond it. With the other
        // at 100 and 50 wide, the place is 150; with the region's right side at 640 a draw of 0.5
        // aims at 395. An axis without an edge uses its one draw for both place and target.
        if (edges & 1) {
            px = other->Fx + float(other->FWidth);
            tx = float(px + ScriptRandom() * (FRegion.right() - px));
        }
        if (edges & 4) {
            px = other->Fx - float(FWidth);
            tx = float(FRegion.left() + ScriptRandom() * (px - FRegion.left()));
        }
        if (edges & 2) {
            py = other->Fy + float(other->FHeight);
            ty = float(py + ScriptRandom() * (FRegion.bottom() - py));
        }
        if (edges & 8) {
            py = other->Fy - float(FHeight);
            ty = float(FRegion.top() + ScriptRandom() * (py - FRegion.top()));
        }
    }
    Fx = px;
    Fy = py;
    const QPointF offset = SpriteScrollOffset(*this);
    MoveTo(tx - float(offset.x()), ty - float(offset.y()));
}

void TDGObjSpriteEx::CollideAction(TDGObjBase* other, int edges)
{
    const ObjRef self = Ref();
    // Both are held weakly across the event, whose macro may delete either; a vanished other goes
    // on as null.
    const ObjRef otherRef = other ? other->Ref() : ObjRef();
    FHasCollided = true;
    DoCollideEvent(other, edges);
    if (!self.Get() || FWillDeleted)
        return;
    other = otherRef.Get();
    // Nothing to turn: a standing sprite also drops the collided mark, which a moving one keeps.
    if (!IsMoving()) {
        FHasCollided = false;
        UpdateLocalRect();
        return;
    }
    if (FAutoMove && !FLocated) {
        BounceAutoMove(other, edges);
        return;
    }
    const bool relative = FLocated && FRelativePos;
    if (edges & (1 | 4)) {
        // A relative sprite moves by its items and not by FDx, so the items run the other way and
        // it is set on the side it met. Bits 1 and 4 are left and right, 2 and 8 top and bottom.
        if (relative) {
            FInverse = !FInverse;
            SetXPos(float((edges & 1) ? FRegion.left() : FRegion.right()));
        } else if (!FLocated) {
            FDx = -FDx;
        }
        if (FFlip)
            FFlipX = static_cast<std::int16_t>(-FFlipX);
    }
    if (edges & (2 | 8)) {
        if (relative) {
            FInverse = !FInverse;
            SetYPos(float((edges & 2) ? FRegion.top() : FRegion.bottom()));
        } else if (!FLocated) {
            FDy = -FDy;
        }
        if (FFlip)
            FFlipY = static_cast<std::int16_t>(-FFlipY);
    }
}

// ---- position ----

void TDGObjSpriteEx::ShiftFramePos(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (TFrameItem& item : FFrames) {
        item.fiX += dx;
        item.fiY += dy;
    }
}

void TDGObjSpriteEx::SetPosition(float x, float y)
{
    // The shift is what the base really moved, not what was asked for. In design only the current
    // item can take the new place, through Changed; otherwise the places of all items move along.
    const float oldX = Fx, oldY = Fy;
    TDGObjBase::SetPosition(x, y);
    if (DesigningMode)
        Changed();
    else
        ShiftFramePos(Fx - oldX, Fy - oldY);
    // The old path began elsewhere, so a new target is drawn.
    if (FAutoMove)
        StartAutoMove();
}

void TDGObjSpriteEx::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    if (FLocked)
        return;
    FRegion.translate(dx, dy);
    // Relative sprites use the steps between items, which a common shift would not alter.
    if (!FRelativePos)
        ShiftFramePos(dx, dy);
    FrameX += dx;
    FrameY += dy;
}

// ---- image, drawing and hit tests ----

void TDGObjSpriteEx::UpdateFrameSize()
{
    if (!FDib || FDib->IsEmpty())
        return;
    // No frame table: the width is shared out among FMaxCount equal frames, so 320 pixels and 8
    // frames give 40. The height stays as it was.
    if (FDib->FrameCount() == 0) {
        FWidth = FDib->Width() / std::max<int>(FMaxCount, 1);
        return;
    }
    const base::TDexFrameItem* item =
        FSourceFrame >= 1 && FSourceFrame <= FDib->FrameCount() ? FDib->GetFrameInfo(FSourceFrame - 1) : nullptr;
    FWidth = std::max(item ? item->OriginSize.width() : FDib->FrameWidth(), 0);
    FHeight = std::max(item ? item->OriginSize.height() : FDib->FrameHeight(), 0);
}

void TDGObjSpriteEx::SetImage(base::TDibObject* image)
{
    TDGObjBase::SetImage(image);
    if (FDib && FDib->FrameCount() > 0) {
        // An image with fewer frames pulls the ends in: with 6 frames a range of 1 to 10 becomes 1
        // to 6.
        FMaxCount = Clamp16(FDib->FrameCount());
        FStartFrame = std::min<std::int32_t>(FStartFrame, FMaxCount);
        FEndFrame = std::min<std::int32_t>(FEndFrame, FMaxCount);
    }
    UpdateFrameSize();
}

void TDGObjSpriteEx::UpdateLocalRect()
{
    // The bounds are stored, so code that changes angle, scale or center has to call this
    // afterwards.
    FLocalRect = ScaledRotatedBounds(Frame(), FCenterPos, FAngle, FScaleX, FScaleY);
}

std::optional<QPointF> TDGObjSpriteEx::AbsolutePoint(float x, float y) const
{
    return SceneToLocalScaledRotated(Frame(), FCenterPos, QPointF(x, y), FAngle, FScaleX, FScaleY);
}

void TDGObjSpriteEx::Draw(base::TDGDibContext& context)
{
    const TSpritePlacement placement{Frame(), FCenterPos, FAngle, FScaleX, FScaleY};
    // EnsureImage runs here as well as in Action, so a sprite that is not active can be drawn.
    if (!FEnabled || !EnsureImage() || DegenerateSprite(placement))
        return;
    if (const std::optional<int> frame = SpriteFrameIndex(FDib, FFrame, FMaxCount, FWidth))
        DrawSpriteFrame(context, *FDib, *frame, placement, static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100)),
                        true);
}

void TDGObjSpriteEx::DrawItem(base::TDGDibContext& context, const TFrameItem& item, float dx, float dy, int opacity)
{
    // Needs FDib to be loaded, which DrawDesign sees to before it calls this.
    TSpritePlacement placement{Frame(), FCenterPos, item.fiAngle, FScaleX, FScaleY};
    placement.Frame.X = (FLocated ? item.fiX : Fx) - dx;
    placement.Frame.Y = (FLocated ? item.fiY : Fy) - dy;
    if (DegenerateSprite(placement))
        return;
    if (const std::optional<int> frame = SpriteFrameIndex(FDib, item.fiFrame, FMaxCount, FWidth))
        DrawSpriteFrame(context, *FDib, *frame, placement, static_cast<std::uint16_t>(std::clamp(opacity, 0, 100)),
                        true);
}

void TDGObjSpriteEx::DrawDesign(base::TDGDibContext& context, float dx, float dy)
{
    if (FFrames.empty() || (!FLocated && !FRelativePos)) {
        Draw(context);
        return;
    }
    if (!FEnabled || !EnsureImage())
        return;
    const int count = int(FFrames.size());
    const int n = std::clamp<int>(FCount, 1, count);
    // May go below 0, which DrawItem limits: at FTrans 100 the other items show at 50, at 40 they
    // get 0.
    const int faded = FTrans - 50;
    auto item = [&](int i, int opacity) {
        if (i >= 1 && i <= count)
            DrawItem(context, FFrames[std::size_t(i - 1)], dx, dy, opacity);
    };
    // Later draws cover earlier ones: mode 1 puts the current item over the one before, mode 2 the
    // next item over the current, and mode 3 goes from last to first. Numbers outside the list are
    // skipped by the lambda, so the first and last item need no case of their own.
    switch (ShowMode) {
    case 1:
        item(n - 1, faded);
        item(n, FTrans);
        break;
    case 2:
        item(n, FTrans);
        item(n + 1, faded);
        break;
    case 3:
        for (int i = count; i >= 1; --i)
            item(i, i == n ? FTrans : faded);
        break;
    default: item(n, FTrans); break;
    }
}

bool TDGObjSpriteEx::PtInObject(float x, float y) const
{
    const TSpritePlacement placement{Frame(), FCenterPos, FAngle, FScaleX, FScaleY};
    // A const test cannot fetch the image, so nothing is hit until it has been loaded.
    if (!FDib || DegenerateSprite(placement))
        return false;
    const std::optional<int> frame = SpriteFrameIndex(FDib, FFrame, FMaxCount, FWidth);
    return frame && SpriteFrameHit(*FDib, *frame, FMaxCount, placement, QPointF(x, y), true);
}

// Takes a point relative to the sprite's place, where PtInObject wants scene coordinates.
bool TDGObjSpriteEx::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

// ---- the kind ----

KindInfo PoseSpriteKindInfo() { return RecordKindInfo<TDGObjSpriteEx>(kPoseSpriteKindCode); }

} // namespace lumora::scene
