/*
 * Plays a sprite: steps through the frames of its image and moves it across the scene, one tick
 * for each call of Action. The frame state is the current frame, a signed step whose sign gives
 * the direction, a tick countdown and a pass counter. Motion comes either from a path object,
 * shared by the wander and by commanded moves, or from a plain drift by a fixed step that can
 * collide and bounce. Events raised on the way may remove the sprite, so the play code holds a
 * reference to it and gives up once that is empty. Properties arrive as text, stored almost raw,
 * or as numeric codes, many of which go through setters that clamp and refresh.
 */
#include "scene/effects/sprite_object.h"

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
#include "scene/effects/transformed_image.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMaxStep = 50; // a script's path step
// Ticks a turn towards the direction of motion takes before the sprite moves.
constexpr int kTurnTicks = 5;

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }

// Narrows by clamping, so 70000 becomes 32767 instead of wrapping to a negative number.
std::int16_t Clamp16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

std::int16_t Round16(double number) { return static_cast<std::int16_t>(RoundToRange(number, INT16_MIN, INT16_MAX)); }

// NaN compares unequal to 0, so without the second test it would count as on.
bool IsOn(double number) { return number != 0 && !std::isnan(number); }

// A float of the property text: a text that is no number, or not finite, reads def.
float FloatDef(const QString& value, double def)
{
    const double number = DGStrToFloatDef(value, def);
    return std::isfinite(number) ? static_cast<float>(number) : static_cast<float>(def);
}

} // namespace

TDGObjSprite::TDGObjSprite()
{
    FStyle = kSpriteKindCode;
    FActive = true;
    macroUserName = QStringLiteral("OnFrameChange");
}

// ---- making ----

void TDGObjSprite::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set again after the base copy, so the result has the sprite's kind code whatever kind the
    // source was.
    FStyle = kSpriteKindCode;
    // A source of another kind gives only its base part; the sprite fields below then keep the
    // values they had.
    if (const auto* s = dynamic_cast<const TDGObjSprite*>(&source)) {
        FSourceFrame = s->FSourceFrame;
        FAlphaSensitive = s->FAlphaSensitive;
        FDx = s->FDx;
        FDy = s->FDy;
        FRegion = s->FRegion;
        FFlip = s->FFlip;
        FEnableFlipX = s->FEnableFlipX;
        FEnableFlipY = s->FEnableFlipY;
        FReturn = s->FReturn;
        FDCount = s->FDCount;
        FMaxCount = s->FMaxCount;
        FSpeed = s->FSpeed;
        FStartFrame = s->FStartFrame;
        FStandFrameStr = s->FStandFrameStr;
        FEndFrame = s->FEndFrame;
        FLoopCount = s->FLoopCount;
        FMoveByFrame = s->FMoveByFrame;
        FAutoDie = s->FAutoDie;
        FAngle = s->FAngle;
        FCenterPos = s->FCenterPos;
        FScaleX = s->FScaleX;
        FScaleY = s->FScaleY;
        FProportional = s->FProportional;
        FTransformChildren = s->FTransformChildren;
        FAutoMove = s->FAutoMove;
        FAutoRotate = s->FAutoRotate;
        FStep = s->FStep;
        FTurbulent = s->FTurbulent;
        FAmplifier = s->FAmplifier;
        FFreq = s->FFreq;
        FEnableBouncing = s->FEnableBouncing;
        // The moving flag only makes sense with the path it follows: the copy goes on along
        // the same points from the same place in them.
        FAutoMoving = s->FAutoMoving && s->FPathObj.Count() > 0;
        if (FAutoMoving) {
            FPathObj = s->FPathObj;
        }
    }
    // The play position is not copied: the copy starts its play afresh, even when it goes on along
    // the source's path.
    FCount = 1;
    FLoop = 0;
    FSpeedCount = 0;
    FAutoRotateCount = 0;
    FCanMove = false;
    UpdateFrameSize();
    // The stored start frame may lie outside the image. With FMaxCount 8 a start of 12 gives frame
    // 8 and a start of 0 gives frame 1; the inner max keeps the range valid when FMaxCount itself
    // is 0.
    FCount = static_cast<std::int16_t>(std::clamp<int>(FStartFrame, 1, std::max<int>(FMaxCount, 1)));
    macroUserName = QStringLiteral("OnFrameChange");
    // A path taken over above already has a target, so a new one is drawn only for a wandering
    // sprite that got none.
    if (FAutoMove && !FAutoMoving)
        StartAutoMove();
}

bool TDGObjSprite::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // The property text holds no current frame, so it is derived from the start frame once the
    // base has read the record.
    UpdateFrameSize();
    FCount = static_cast<std::int16_t>(std::clamp<int>(FStartFrame, 1, std::max<int>(FMaxCount, 1)));
    return true;
}

// ---- property text and codes ----

QString TDGObjSprite::GetPropsText() const
{
    // Each key written here is read back under the same spelling by SetPropText, so a key must
    // change in both places or its stored value is lost.
    QString text = TDGObjBase::GetPropsText();
    auto put = [&](const char* key, const QString& value) { AppendPropLine(text, key, value); };
    auto flag = [&](const char* key, bool value) { put(key, DGBoolToStr(value)); };
    auto real = [&](const char* key, double value) { put(key, DGFloatToStr(value)); };
    auto whole = [&](const char* key, std::int64_t value) { put(key, QString::number(value)); };
    real("DX", FDx);
    real("DY", FDy);
    put("Region", DGRectFToStr(FRegion));
    flag("AlphaSens", FAlphaSensitive);
    flag("Flip", FFlip);
    flag("EnableFlipX", FEnableFlipX);
    flag("EnableFlipY", FEnableFlipY);
    flag("Return", FReturn);
    whole("MaxCount", FMaxCount);
    whole("Speed", FSpeed);
    whole("StartFrame", FStartFrame);
    whole("EndFrame", FEndFrame);
    whole("LoopCount", FLoopCount);
    flag("AutoDie", FAutoDie);
    real("Angle", FAngle);
    real("ScaleX", FScaleX);
    real("ScaleY", FScaleY);
    flag("Proportional", FProportional);
    flag("TransChilds", FTransformChildren);
    real("CenterX", FCenterPos.x());
    real("CenterY", FCenterPos.y());
    flag("AutoMove", FAutoMove);
    flag("AutoRotate", FAutoRotate);
    whole("Step", FStep);
    // Written after MaxCount, because SetStandFrames drops numbers above the FMaxCount in force
    // when the line is read.
    put("StandFrames", FStandFrameStr);
    flag("Turbulent", FTurbulent);
    real("Freq", FFreq);
    real("Amplify", FAmplifier);
    flag("Bouncing", FEnableBouncing);
    flag("MoveByFrame", FMoveByFrame);
    whole("SourceFrame", FSourceFrame);
    return text;
}

// Most values go straight into their fields: unlike SetValue this raises no transform event,
// refreshes no bounds and does not limit scales or the step. Frame numbers are only narrowed to 16
// bits here; Reset brings the range inside the image later. Amplify shows the difference between
// default and limit: text that is no number gives 2, while 0.1 is raised to 0.5.
void TDGObjSprite::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    auto integer = [&](std::int32_t def) { return DGStrToIntDef(value, def); };
    if (is("DX"))
        FDx = FloatDef(value, 0);
    else if (is("DY"))
        FDy = FloatDef(value, 0);
    else if (is("Region"))
        FRegion = DGStrToRectF(value);
    else if (is("AlphaSens"))
        FAlphaSensitive = DGStrToBool(value);
    else if (is("Flip"))
        FFlip = DGStrToBool(value);
    else if (is("EnableFlipX"))
        FEnableFlipX = DGStrToBool(value);
    else if (is("EnableFlipY"))
        FEnableFlipY = DGStrToBool(value);
    else if (is("Return"))
        FReturn = DGStrToBool(value);
    else if (is("MaxCount"))
        FMaxCount = Clamp16(integer(0));
    else if (is("Speed"))
        FSpeed = Clamp16(integer(0));
    else if (is("StartFrame"))
        FStartFrame = Clamp16(integer(0));
    else if (is("EndFrame"))
        FEndFrame = Clamp16(integer(0));
    else if (is("LoopCount"))
        FLoopCount = Clamp16(integer(0));
    else if (is("AutoDie"))
        FAutoDie = DGStrToBool(value);
    else if (is("Angle"))
        FAngle = FloatDef(value, 0);
    else if (is("ScaleX"))
        FScaleX = FloatDef(value, 1);
    else if (is("ScaleY"))
        FScaleY = FloatDef(value, 1);
    else if (is("Proportional"))
        FProportional = DGStrToBool(value);
    else if (is("TransChilds"))
        FTransformChildren = DGStrToBool(value);
    else if (is("CenterX"))
        FCenterPos.setX(FloatDef(value, 0.5));
    else if (is("CenterY"))
        FCenterPos.setY(FloatDef(value, 0.5));
    else if (is("AutoMove"))
        FAutoMove = DGStrToBool(value);
    else if (is("AutoRotate"))
        FAutoRotate = DGStrToBool(value);
    else if (is("Step"))
        FStep = integer(1);
    else if (is("StandFrames"))
        SetStandFrames(value);
    else if (is("Turbulent"))
        FTurbulent = DGStrToBool(value);
    else if (is("Freq"))
        FFreq = std::max(FloatDef(value, 2), 2.0f);
    else if (is("Amplify"))
        FAmplifier = std::max(FloatDef(value, 2), 0.5f);
    else if (is("Bouncing"))
        FEnableBouncing = DGStrToBool(value);
    else if (is("MoveByFrame"))
        FMoveByFrame = DGStrToBool(value);
    else if (is("SourceFrame"))
        FSourceFrame = integer(-1);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjSprite::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // Setters taking a float see a finite number. An infinite scale arrives as 0, which SetScaleX
    // then raises to 0.01.
    const float real = std::isfinite(number) ? static_cast<float>(number) : 0.0f;
    // The region's sides have codes of their own, handled by the helper before the switch sees
    // them.
    if (SetRegionSide(FRegion, code, real))
        return;
    switch (code) {
    case pcDX: FDx = real; break;
    case pcDY: FDy = real; break;
    case pcFlip: FFlip = IsOn(number); break;
    case pcEnableFlipX: FEnableFlipX = IsOn(number); break;
    case pcEnableFlipY: FEnableFlipY = IsOn(number); break;
    case pcReturn: FReturn = IsOn(number); break;
    // At least 1, the shortest time a frame can stand: at 1 it changes on each active tick, at 3
    // on every third.
    case pcSpeed: FSpeed = std::max<std::int16_t>(Round16(number), 1); break;
    case pcMaxFrames: SetMaxCount(RoundInt(number)); break;
    case pcPlayFrom: SetStartFrame(RoundInt(number)); break;
    case pcPlayTo: SetEndFrame(RoundInt(number)); break;
    case pcLoopCount: FLoopCount = Round16(number); break;
    case pcAutoDie: FAutoDie = IsOn(number); break;
    case pcAngle: SetAngle(real); break;
    case pcFrame:
        // Written directly rather than through ResetCurrentFrame, so setting the frame this way
        // runs no frame-change macro and leaves FCanMove as it was.
        FCount = static_cast<std::int16_t>(std::clamp<std::int32_t>(RoundInt(number), 1, std::max<int>(FMaxCount, 1)));
        break;
    case pcTurbulence: FTurbulent = IsOn(number); break;
    case pcScaleX: SetScaleX(real); break;
    case pcScaleY: SetScaleY(real); break;
    case pcStep: FStep = std::clamp(RoundInt(number), 1, kMaxStep); break;
    case pcCenterX: SetCenter(0, real); break;
    case pcCenterY: SetCenter(1, real); break;
    case pcAutoMove: SetAutoMove(IsOn(number)); break;
    case pcAutoRotate: FAutoRotate = IsOn(number); break;
    // The one sprite property here that takes its value from text; the number is ignored.
    case pcStandFrames: SetStandFrames(text); break;
    case pcFrequency: FFreq = std::max(real, 2.0f); break;
    case pcAmplify: FAmplifier = std::max(real, 0.5f); break;
    case pcMoving: SetMoving(IsOn(number)); break;
    case pcProportional: FProportional = IsOn(number); break;
    case pcAlphaSensitive: FAlphaSensitive = IsOn(number); break;
    case pcTransChilds: FTransformChildren = IsOn(number); break;
    case pcBouncing: FEnableBouncing = IsOn(number); break;
    case pcMoveByFrame: FMoveByFrame = IsOn(number); break;
    case pcSourceFrame: SetSourceFrame(RoundInt(number)); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjSprite::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // Cleared first, so a numeric answer leaves no text or object from an earlier query in the
    // caller's variables.
    text.clear();
    object = nullptr;
    if (GetRegionSide(FRegion, code, number))
        return kValueNumber;
    switch (code) {
    case pcDX: number = FDx; break;
    case pcDY: number = FDy; break;
    case pcFlip: number = FFlip; break;
    case pcEnableFlipX: number = FEnableFlipX; break;
    case pcEnableFlipY: number = FEnableFlipY; break;
    case pcReturn: number = FReturn; break;
    case pcSpeed: number = FSpeed; break;
    case pcMaxFrames: number = FMaxCount; break;
    case pcPlayFrom: number = FStartFrame; break;
    case pcPlayTo: number = FEndFrame; break;
    case pcLoopCount: number = FLoopCount; break;
    case pcAutoDie: number = FAutoDie; break;
    case pcAngle: number = FAngle; break;
    case pcFrame: number = FCount; break;
    case pcTurbulence: number = FTurbulent; break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcStep: number = FStep; break;
    case pcCenterX: number = FCenterPos.x(); break;
    case pcCenterY: number = FCenterPos.y(); break;
    case pcAutoMove: number = FAutoMove; break;
    case pcAutoRotate: number = FAutoRotate; break;
    case pcStandFrames: text = FStandFrameStr; return kValueText;
    case pcFrequency: number = FFreq; break;
    case pcAmplify: number = FAmplifier; break;
    // Worked out from the current state, not stored: a disabled or inactive sprite reads as not
    // moving.
    case pcMoving: number = IsMoving(); break;
    case pcProportional: number = FProportional; break;
    case pcAlphaSensitive: number = FAlphaSensitive; break;
    case pcTransChilds: number = FTransformChildren; break;
    case pcBouncing: number = FEnableBouncing; break;
    case pcMoveByFrame: number = FMoveByFrame; break;
    case pcSourceFrame: number = FSourceFrame; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    return kValueNumber;
}

void TDGObjSprite::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    AddPropertyName(list, pcAlphaSensitive);
    // Relies on the codes from pcDX to pcReturn being consecutive; a code inserted between them is
    // listed too.
    for (int code = pcDX; code <= pcReturn; ++code)
        AddPropertyName(list, code);
    for (int code : {pcSpeed, pcMaxFrames, pcPlayFrom, pcPlayTo, pcLoopCount, pcAutoDie, pcFrame, pcAngle, pcScaleX,
                     pcScaleY, pcProportional, pcCenterX, pcCenterY, pcAutoMove, pcAutoRotate, pcStep,
                     pcStandFrames, pcTurbulence, pcFrequency, pcAmplify, pcMoving, pcTransChilds, pcBouncing,
                     pcMoveByFrame, pcSourceFrame})
        AddPropertyName(list, code);
}

// ---- setters ----

int TDGObjSprite::ImageFrames() const
{
    // A framed image knows its own count; for a strip image the count is what FMaxCount says, and
    // at least 1.
    if (FDib && FDib->FrameCount() > 0)
        return FDib->FrameCount();
    return std::max<int>(FMaxCount, 1);
}

void TDGObjSprite::SetStartFrame(int value)
{
    if (value == FStartFrame)
        return;
    // Only the image limits the value, not the end frame: a start above the end is allowed and
    // means backward play, which SetActive and Reset sort out.
    FStartFrame = static_cast<std::int16_t>(std::clamp(value, 1, std::max<int>(FMaxCount, 1)));
}

void TDGObjSprite::SetEndFrame(int value)
{
    if (value == FEndFrame)
        return;
    FEndFrame = static_cast<std::int16_t>(std::clamp(value, 1, std::max<int>(FMaxCount, 1)));
}

void TDGObjSprite::SetMaxCount(int value)
{
    // The number is free only for a strip image, where it says into how many cells the width is
    // cut. A framed image overrides it with its own count.
    if (FDib && FDib->FrameCount() > 0)
        value = FDib->FrameCount();
    FMaxCount = static_cast<std::int16_t>(std::clamp(value, 1, int(INT16_MAX)));
    SetStandFrames(FStandFrameStr);
}

void TDGObjSprite::SetSourceFrame(int value)
{
    // The number is 1-based, with 0 for no particular frame. A strip image has a frame count of 0,
    // so only 0 can get past this test there.
    if (value == FSourceFrame || value < 0 || !FDib || value > FDib->FrameCount())
        return;
    FSourceFrame = value;
    // While designing, the play range follows the chosen frame, and the end is raised where needed
    // so that the range does not turn into a backward one.
    if (FParent && FParent->Designing() && value > 0) {
        FStartFrame = Clamp16(value);
        FEndFrame = std::max(FEndFrame, FStartFrame);
    }
    UpdateFrameSize();
    UpdateLocalRect();
    // Shows the chosen frame through the same clamp as a script's frame change; 0 names no frame
    // and leaves the current one.
    if (value > 0)
        SetValue(pcFrame, value, QString(), nullptr);
}

void TDGObjSprite::AfterTransform(bool event)
{
    // Children and bounds are brought up to date before the event, so whatever runs in it finds
    // the new state.
    if (FTransformChildren)
        TransformChildren();
    UpdateLocalRect();
    if (event)
        DoTransformEvent();
}

void TDGObjSprite::SetAngle(float value)
{
    // Setting the angle it already has raises no transform event.
    if (value == FAngle)
        return;
    FAngle = value;
    AfterTransform(true);
}

void TDGObjSprite::SetScaleX(float value)
{
    // Clamped before the comparison, so asking for 9 while already at 5 changes nothing and raises
    // no event.
    value = std::clamp(value, 0.01f, 5.0f);
    if (value == FScaleX)
        return;
    FScaleX = value;
    // Assigned directly instead of through SetScaleY, so that one change of scale runs
    // AfterTransform once and not twice.
    if (FProportional)
        FScaleY = value;
    AfterTransform(true);
}

void TDGObjSprite::SetScaleY(float value)
{
    value = std::clamp(value, 0.01f, 5.0f);
    if (value == FScaleY)
        return;
    FScaleY = value;
    if (FProportional)
        FScaleX = value;
    AfterTransform(true);
}

void TDGObjSprite::SetCenter(int axis, float value)
{
    if (axis == 0)
        FCenterPos.setX(value);
    else
        FCenterPos.setY(value);
    // Calls the base version by name, bypassing the override below, which would also measure the
    // frame size again. A moved centre raises no transform event.
    if (FTransformChildren)
        TDGObjBase::UpdateChildCenters();
    UpdateLocalRect();
}

void TDGObjSprite::SetMoving(bool value)
{
    if (value == IsMoving())
        return;
    if (value) {
        // Only a wander can be switched on. Switching off a drift sets its step to 0, so there is
        // no speed left to resume with.
        if (!FAutoMove)
            return;
        // An unfinished path is taken up where it stopped; a finished or empty one needs a new
        // target.
        if (FPathObj.Count() > 0 && FPathObj.Index() < FPathObj.Count())
            FAutoMoving = true;
        else
            StartAutoMove();
    } else if (FAutoMove) {
        // The path and the place in it are kept, which is what lets a later switch-on resume.
        FAutoMoving = false;
    } else {
        FDx = 0;
        FDy = 0;
    }
}

void TDGObjSprite::SetAutoMove(bool value)
{
    if (value == FAutoMove)
        return;
    // Switching on only sets the flag: the first target is drawn by a later call such as
    // SetActive, SetMoving or SetPosition.
    FAutoMove = value;
    if (!value)
        FAutoMoving = false;
}

void TDGObjSprite::SetStandFrames(const QString& text)
{
    FStandFrameStr.clear();
    static const QRegularExpression separators(QStringLiteral("[,\r\n]"));
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Anything that is no number reads 0 and falls out in the range test. With FMaxCount 8,
        // the text "3, x, 12" leaves "3,".
        const std::int32_t n = DGStrToIntDef(part.trimmed(), 0);
        if (n >= 1 && n <= FMaxCount)
            FStandFrameStr += QString::number(n) + QLatin1Char(',');
    }
}

// On a stand frame the sprite plays but does not move: ResetCurrentFrame turns this answer into
// FCanMove.
bool TDGObjSprite::IsStandFrame(int frame) const
{
    const QStringList parts = FStandFrameStr.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [&](const QString& p) { return p.toInt() == frame; });
}

// ---- image and size ----

bool TDGObjSprite::EnsureImage()
{
    // The image is fetched from the scene on first need, by its number; a negative number means
    // none. A failed fetch is tried again on the next call.
    if (!FDib && FParent && FID >= 0)
        FDib = FParent->ImageOfID(FID);
    return FDib != nullptr;
}

void TDGObjSprite::UpdateFrameSize()
{
    if (!FDib || FDib->IsEmpty())
        return;
    // A strip image holds its cells side by side, so the width is divided: 640 pixels with
    // FMaxCount 8 give 80. The height is left as it was.
    if (FDib->FrameCount() == 0) {
        FWidth = FDib->Width() / std::max<int>(FMaxCount, 1);
        return;
    }
    // FSourceFrame is 1-based and the frame list 0-based. Without a valid source frame, or when
    // its entry is null, the image's common frame size is used.
    const base::TDexFrameItem* item =
        FSourceFrame >= 1 && FSourceFrame <= FDib->FrameCount() ? FDib->GetFrameInfo(FSourceFrame - 1) : nullptr;
    if (item) {
        FWidth = std::max(item->OriginSize.width(), 0);
        FHeight = std::max(item->OriginSize.height(), 0);
    } else {
        FWidth = std::max(FDib->FrameWidth(), 0);
        FHeight = std::max(FDib->FrameHeight(), 0);
    }
}

void TDGObjSprite::SetImage(base::TDibObject* image)
{
    TDGObjBase::SetImage(image);
    // FMaxCount must be set first, since both ends of the range are then lowered to it. A strip
    // image keeps the count it was given.
    if (FDib && FDib->FrameCount() > 0) {
        FMaxCount = Clamp16(FDib->FrameCount());
        FStartFrame = std::min(FStartFrame, FMaxCount);
        FEndFrame = std::min(FEndFrame, FMaxCount);
        // Stand frames name frames of the image only.
        SetStandFrames(FStandFrameStr);
    }
    UpdateFrameSize();
}

void TDGObjSprite::UpdateChildCenters()
{
    // With children present the size is measured first, before the base works out their centres.
    if (!Children().empty())
        UpdateFrameSize();
    TDGObjBase::UpdateChildCenters();
}

void TDGObjSprite::UpdateLocalRect()
{
    // The bounds depend on place, size, centre, angle and scale, so code that changes one of these
    // has to call this afterwards.
    FLocalRect = ScaledRotatedBounds(Frame(), FCenterPos, FAngle, FScaleX, FScaleY);
}

// ---- the play ----

void TDGObjSprite::SetActive(bool value)
{
    TDGObjBase::SetActive(value);
    // Deactivating stops here: the sprite stays on the frame it shows.
    if (!FActive)
        return;
    // A range of 8 to 3 is stored as 3 to 8, starts at 8 and gets a negative step. After the swap
    // only the sign of FDCount tells the direction.
    if (FStartFrame > FEndFrame) {
        std::swap(FStartFrame, FEndFrame);
        // False means the frame-change macro removed the sprite, so no member may be touched after
        // it.
        if (!ResetCurrentFrame(FEndFrame))
            return;
        FDCount = static_cast<std::int16_t>(-std::abs(FDCount));
    } else {
        if (!ResetCurrentFrame(FStartFrame))
            return;
        FDCount = static_cast<std::int16_t>(std::abs(FDCount));
    }
    // Passes count from 1: the one starting now is the first, which ChangeFrame compares with
    // FLoopCount.
    FLoop = 1;
    FSpeedCount = FSpeed;
    if (FAutoMove)
        StartAutoMove();
}

void TDGObjSprite::Reset()
{
    const int frames = std::max<int>(FMaxCount, 1);
    FStartFrame = static_cast<std::int16_t>(std::clamp<int>(FStartFrame, 1, frames));
    FEndFrame = static_cast<std::int16_t>(std::clamp<int>(FEndFrame, 1, frames));
    // A range given high to low plays backward from the higher frame, as activation does, so
    // that the range tests below always see start <= end.
    if (FEndFrame < FStartFrame) {
        std::swap(FStartFrame, FEndFrame);
        FDCount = static_cast<std::int16_t>(-std::abs(FDCount));
        if (!ResetCurrentFrame(FEndFrame))
            return;
    } else {
        FDCount = static_cast<std::int16_t>(std::abs(FDCount));
        if (!ResetCurrentFrame(FStartFrame))
            return;
    }
    // The next Action counts this below 0 and so steps the frame at once, without waiting out
    // FSpeed.
    FSpeedCount = 0;
    if (FParent)
        FParent->Invalidate();
}

// The setters clamp and Reset orders the range, so with at least 8 frames PlayFrames(8, 3) plays
// backward from 8.
void TDGObjSprite::PlayFrames(int first, int last)
{
    SetStartFrame(first);
    SetEndFrame(last);
    Reset();
}

// Foretells the frame of the next Action without changing anything; -1 means that tick changes no
// frame. Action counts down before it tests, so a countdown of 1 already leads to a change.
int TDGObjSprite::NextFrame() const
{
    if (!FActive || FSpeedCount > 1)
        return -1;
    int n = FCount + FDCount;
    if (FReturn) {
        n = std::min<int>(n, FEndFrame);
        n = std::max<int>(n, FStartFrame);
    } else if (n > FEndFrame) {
        n = FStartFrame;
    }
    return n;
}

bool TDGObjSprite::ResetCurrentFrame(int n)
{
    // Staying on the same frame runs no macro, repaints nothing and leaves FCanMove alone.
    if (n == FCount)
        return true;
    const int old = FCount;
    FCount = Clamp16(n);
    if (TMacroList* macro = Macro(ecUser); macro && FParent) {
        // The macro may delete the sprite, so this reference is asked before any member is read
        // again. The callers get false and must return at once.
        const ObjRef self = Ref();
        FParent->EventValue1 = old;
        FParent->EventValue2 = FCount;
        FParent->RunMacro(this, kFrameChangeEvent, macro);
        if (!self.Get() || FWillDeleted)
            return false;
    }
    if (FParent)
        FParent->Invalidate();
    // Tests FCount and not n, because the macro may have set another frame meanwhile.
    FCanMove = !IsStandFrame(FCount);
    return true;
}

void TDGObjSprite::EndPlay()
{
    // The play is switched off before the end event, so a handler sees an inactive sprite. Dying
    // comes last, and only if the handler has not already removed it.
    const ObjRef self = Ref();
    SetActive(false);
    DoEndEvent();
    if (!self.Get() || FWillDeleted)
        return;
    if (FAutoDie)
        Die();
}

void TDGObjSprite::ChangeFrame()
{
    if (FStartFrame < 1)
        FStartFrame = 1;
    // A loop count of 0 or less plays without end. With a count of 2, FLoop goes from 1 to 2 and
    // the play continues, then to 3 and it stops.
    auto nextPass = [&]() {
        // True when the play goes on.
        if (FLoopCount <= 0)
            return true;
        FLoop = Clamp16(FLoop + 1);
        return FLoop <= FLoopCount;
    };
    // Back-and-forth play. For the range 1 to 4, Action steps to 5, which is put back to 4 with
    // the step reversed; later 0 becomes 1 and reverses again. The frames run 1 2 3 4 4 3 2 1 1,
    // and a pass counts only on return to the start.
    if (FReturn) {
        if (FCount > FEndFrame) {
            if (!ResetCurrentFrame(FEndFrame))
                return;
            FDCount = static_cast<std::int16_t>(-FDCount);
        }
        if (FCount >= FStartFrame)
            return;
        if (!ResetCurrentFrame(FStartFrame))
            return;
        FDCount = static_cast<std::int16_t>(-FDCount);
        if (!nextPass())
            EndPlay();
        return;
    }
    // Forward play leaves the range above its end, backward play below its start.
    const bool out = FDCount > 0 ? FCount > FEndFrame : FCount < FStartFrame;
    if (!out)
        return;
    if (!ResetCurrentFrame(FDCount > 0 ? FStartFrame : FEndFrame))
        return;
    if (nextPass())
        return;
    // The wrap above has already gone to the first frame. When the passes are used up, the play is
    // put back to its last frame, so the sprite comes to rest there: for 1 to 4 played once, 5
    // becomes 1 and then 4.
    if (!ResetCurrentFrame(FDCount > 0 ? FEndFrame : FStartFrame))
        return;
    EndPlay();
}

void TDGObjSprite::BeforePlay()
{
    TDGObjBase::BeforePlay();
    FSpeedCount = FSpeed;
    // Set directly, so no frame-change macro runs for it. SetActive below then finds the sprite on
    // its opening frame for either direction, since the range's swap carries the same number
    // along.
    FCount = FStartFrame;
    FLoop = 1;
    if (FTransformChildren) {
        UpdateChildCenters();
        TransformChildren();
    }
    if (FAutoMove)
        StartAutoMove();
    SetActive(FActive);
}

void TDGObjSprite::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    // The region travels with the sprite, so its wander and its bouncing edges keep their place
    // around it; a locked sprite's region stays.
    if (!FLocked)
        FRegion.translate(dx, dy);
}

void TDGObjSprite::Action()
{
    if (!FEnabled)
        return;
    if (!EnsureImage() || !FActive)
        return;
    const ObjRef self = Ref();
    // Counted down before the motion, so that with FMoveByFrame the test for 0 below lets the
    // sprite move just on the tick that changes its frame.
    FSpeedCount = Clamp16(FSpeedCount - 1);
    // While a turn set up by MoveTo is running the sprite stands still and only its angle changes.
    if (FAutoRotateCount > 0) {
        FAngle += FAutoRotateDelta;
        --FAutoRotateCount;
    } else if (FCanMove && (!FMoveByFrame || FSpeedCount == 0)) {
        const float oldX = Fx, oldY = Fy;
        // A path from PathTo goes before one from MoveTo or the wander, and either goes before the
        // drift.
        if (FPathMoving)
            PathStep(false);
        else if (FAutoMoving)
            PathStep(true);
        else
            DriftStep();
        // Motion may have raised move or collision events, and these can remove the sprite.
        if (!self.Get() || FWillDeleted)
            return;
        if (Fx != oldX || (Fy != oldY && !FParentSetPos)) {
            PositionChanged(oldX, oldY, Fx, Fy);
            if (!self.Get() || FWillDeleted)
                return;
        }
    }
    if (FSpeedCount > 0)
        return;
    // May step one past the range; ChangeFrame then brings the number back in, so it has to
    // follow.
    if (!ResetCurrentFrame(FCount + FDCount))
        return;
    // Reloaded before ChangeFrame, which may end the play and remove the sprite.
    FSpeedCount = FSpeed;
    ChangeFrame();
    if (!self.Get())
        return;
    FParentSetPos = false;
}

// ---- motion ----

bool TDGObjSprite::IsMoving() const
{
    if (!FEnabled || !FActive)
        return false;
    // Covers the wander or the drift only; a path set by PathTo has its own flag, which is not
    // looked at here.
    if (FAutoMove)
        return FAutoMoving;
    return FDx != 0 || FDy != 0;
}

QPointF TDGObjSprite::ScrollOffset() const { return SpriteScrollOffset(*this); }

void TDGObjSprite::BuildPath(float x, float y) { BuildSpritePath(*this, x, y, FStep, FTurbulent, FAmplifier, FFreq); }

bool TDGObjSprite::MoveTo(float x, float y)
{
    // A target that is not finite leaves the current motion untouched and is still answered with
    // true.
    if (!std::isfinite(x) || !std::isfinite(y))
        return true;
    // Built from where the sprite stands now, with the target already free of the scroll offset.
    BuildPath(x, y);
    FAutoRotateCount = 0;
    if (FAutoRotate) {
        const QPointF from = QPointF(Fx, Fy) - ScrollOffset();
        const float a = static_cast<float>(base::LineAngle(float(from.x()), float(from.y()), x, y));
        FPathObj.SetAngle(a);
        // The turn is spread over kTurnTicks ticks before the first step: from 0 to 90 the angle
        // grows by 18 on each of five ticks.
        if (a != FAngle) {
            FAutoRotateCount = kTurnTicks;
            FAutoRotateDelta = (a - FAngle) / kTurnTicks;
        }
    }
    FPathObj.SetIndex(0);
    FAutoMoving = true;
    return true;
}

void TDGObjSprite::PathTo(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Uses the same FPathObj as MoveTo, so either call replaces the other's points.
    BuildPath(x, y);
    const QPointF from = QPointF(Fx, Fy) - ScrollOffset();
    FPathObj.SetAngle(static_cast<float>(base::LineAngle(float(from.x()), float(from.y()), x, y)));
    // No turn is played beforehand as in MoveTo; with FAutoRotate the sprite takes its angle from
    // the points as it walks.
    FPathObj.EnableRotating = FAutoRotate;
    FPathObj.SetIndex(0);
    FPathMoving = true;
}

void TDGObjSprite::PathStep(bool ownPath)
{
    // Not at the end yet, so nothing more to do. The sprite's own path asks for no turning on the
    // way, as MoveTo has turned it beforehand.
    if (!StepSpritePath(*this, !ownPath && FPathObj.EnableRotating))
        return;
    FPathMoving = false;
    if (ownPath) {
        FAutoMoving = false;
        // A wander goes straight on to its next target without a move event; other finished paths
        // report theirs below.
        if (FAutoMove) {
            StartAutoMove();
            return;
        }
    }
    DoMoveEvent(true, 0, 0);
}

void TDGObjSprite::StartAutoMove()
{
    const QPointF offset = ScrollOffset();
    const double r1 = ScriptRandom();
    const double r2 = ScriptRandom();
    // The region is in scene coordinates and MoveTo wants them less the scroll offset. A left side
    // of 100, a width of 200, a draw of 0.25 and an offset of 30 give 150 - 30 = 120.
    const float tx = float(FRegion.left() + r1 * FRegion.width() - offset.x());
    const float ty = float(FRegion.top() + r2 * FRegion.height() - offset.y());
    // Faces the sprite towards the target by mirroring, which is left out when turning already
    // shows the direction.
    if (FFlip && !FAutoRotate) {
        if (FEnableFlipX)
            FFlipX = tx > Fx - offset.x() ? 1 : -1;
        if (FEnableFlipY)
            FFlipY = ty > Fy - offset.y() ? 1 : -1;
    }
    MoveTo(tx, ty);
}

void TDGObjSprite::DriftStep()
{
    if (FDx == 0 && FDy == 0)
        return;
    int edges = 0;
    ObjRef other;
    // Objects are tested against the step about to be made, before the position changes. While
    // FHasCollided is set they are skipped and only the region's edges count.
    if (FCollide && !FHasCollided && FParent && !FParent->Designing()) {
        // With FNegCollide only the one awaited object is tested; otherwise Collide looks for one
        // and fills in both the object and the edges.
        if (FNegCollide) {
            if (TDGObjBase* target = FWillCollideObj.Get()) {
                if (!FEnabled) {
                    FHasCollided = false;
                } else {
                    edges = CheckCollideWith(*target, FDx, FDy);
                    if (edges != 0)
                        other = target->Ref();
                }
            }
        } else {
            Collide(other, edges, FDx, FDy);
        }
    }
    Fx += FDx;
    Fy += FDy;
    // The region's edges are asked only when no object was hit, so a tick handles one collision.
    if (edges == 0)
        edges = MovingRegionEdges(FRegion, Fx, Fy, float(FWidth), float(FHeight), FDx, FDy);
    if (edges != 0) {
        const ObjRef self = Ref();
        CollideAction(other.Get(), edges);
        if (!self.Get() || FWillDeleted)
            return;
    }
    UpdateLocalRect();
}

void TDGObjSprite::CollideAction(TDGObjBase* other, int edges)
{
    const ObjRef self = Ref();
    // The event may delete the other object as well, so it is fetched anew from this reference
    // afterwards.
    const ObjRef otherRef = other ? other->Ref() : ObjRef();
    FHasCollided = true;
    DoCollideEvent(other, edges);
    if (!self.Get() || FWillDeleted)
        return;
    // The handler may have stopped the sprite, in which case it must not be bounced back into
    // motion.
    if (!IsMoving()) {
        FHasCollided = false;
        UpdateLocalRect();
        return;
    }
    if (!FEnableBouncing)
        return;
    if (FAutoMove)
        BounceAutoMove(otherRef.Get(), edges);
    else
        Bounce(edges);
}

void TDGObjSprite::Bounce(int edges)
{
    // Bits 1 and 4 are the left and right sides, 2 and 8 the top and bottom. Adding the reversed
    // step undoes the one that hit: from 98 with a step of -5 the sprite reaches 93, then returns
    // to 98 with a step of 5.
    if (edges & (1 | 4)) {
        FDx = -FDx;
        Fx += FDx;
        if (FFlip && FEnableFlipX)
            FFlipX = static_cast<std::int16_t>(-FFlipX);
    }
    if (edges & (2 | 8)) {
        FDy = -FDy;
        Fy += FDy;
        if (FFlip && FEnableFlipY)
            FFlipY = static_cast<std::int16_t>(-FFlipY);
    }
}

void TDGObjSprite::BounceAutoMove(TDGObjBase* other, int edges)
{
    // Targets are drawn in scene coordinates and handed to MoveTo without the scroll offset,
    // as the wander's own targets are.
    const QPointF offset = ScrollOffset();
    float tx = float(FRegion.left() + ScriptRandom() * FRegion.width());
    float ty = float(FRegion.top() + ScriptRandom() * FRegion.height());
    // Hit on the left, the sprite is set against the other object's right side and its target is
    // drawn to the right: with the object at 100 and 40 wide it stands at 140, and a region ending
    // at 340 gives a target from there to 340. The other sides work alike, and a corner hit
    // replaces both coordinates.
    if (edges & 1) {
        if (other)
            Fx = other->Fx + float(other->FWidth);
        tx = float(Fx + ScriptRandom() * (FRegion.right() - Fx));
    }
    if (edges & 4) {
        if (other)
            Fx = other->Fx - float(FWidth);
        tx = float(FRegion.left() + ScriptRandom() * (Fx - FRegion.left()));
    }
    if (edges & 2) {
        if (other)
            Fy = other->Fy + float(other->FHeight);
        ty = float(Fy + ScriptRandom() * (FRegion.bottom() - Fy));
    }
    if (edges & 8) {
        if (other)
            Fy = other->Fy - float(FHeight);
        ty = float(FRegion.top() + ScriptRandom() * (Fy - FRegion.top()));
    }
    MoveTo(tx - float(offset.x()), ty - float(offset.y()));
}

void TDGObjSprite::SetPosition(float x, float y)
{
    TDGObjBase::SetPosition(x, y);
    // The path in use began at the old place, so a wandering sprite draws a new target from the
    // new one.
    if (FAutoMove)
        StartAutoMove();
}

// ---- drawing and hit tests ----

TSpritePlacement TDGObjSprite::Placement() const { return {Frame(), FCenterPos, FAngle, FScaleX, FScaleY}; }

void TDGObjSprite::Draw(base::TDGDibContext& context)
{
    // Drawing may be what first fetches the image.
    if (!FEnabled || !EnsureImage() || DegenerateSprite(Placement()))
        return;
    const std::optional<int> frame = SpriteFrameIndex(FDib, FCount, FMaxCount, FWidth);
    if (!frame)
        return;
    // Clamped before the cast, since a negative value would wrap to a large unsigned one.
    DrawSpriteFrame(context, *FDib, *frame, Placement(), static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100)),
                    false);
}

std::optional<QPointF> TDGObjSprite::AbsolutePoint(float x, float y) const
{
    // Turns a scene point into the sprite's own coordinates, undoing its place, turn and scale.
    return SceneToLocalScaledRotated(Frame(), FCenterPos, QPointF(x, y), FAngle, FScaleX, FScaleY);
}

bool TDGObjSprite::PtInObject(float x, float y) const
{
    // Being const it cannot fetch the image, so a sprite whose image has not been loaded yet is
    // hit nowhere.
    if (!FDib || DegenerateSprite(Placement()))
        return false;
    const std::optional<int> frame = SpriteFrameIndex(FDib, FCount, FMaxCount, FWidth);
    return frame && SpriteFrameHit(*FDib, *frame, FMaxCount, Placement(), QPointF(x, y), FAlphaSensitive);
}

// Takes a point relative to the sprite's position: (5, 5) on a sprite at (100, 50) tests the scene
// point (105, 55).
bool TDGObjSprite::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

// ---- the kind ----

KindInfo SpriteKindInfo() { return RecordKindInfo<TDGObjSprite>(kSpriteKindCode); }

} // namespace lumora::scene
