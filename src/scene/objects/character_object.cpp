/*
 * Puts an animated character into a scene: it keeps the character's properties and drives a
 * TDibCharacter player held in FDibChar. Fields hold the settings and the player is a replaceable
 * copy of them, so LoadCharacter can rebuild it and setters write the field first. During play
 * Action runs idle choices, guide sounds, the player's step and then Movement, which resolves
 * collisions and copies the player's position back into Fx and Fy. Macros run on the way may free
 * the object or drop the player, so the code holds an ObjRef to itself and tests both again after
 * such calls.
 */
#include "scene/objects/character_object.h"

#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/objects/character_movement.h"
#include "scene/script/interpreter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// Stands in for CR LF inside a region's macro, because a bare CR ends a line of the property text.
constexpr char16_t kMacroLineBreak = 27;
// Bounds the recursion into groups: the scene's own list is depth 0, and members are no longer
// opened once depth reaches 32.
constexpr int kMaxGroupSearchDepth = 32;

std::int16_t Round16(double number) { return static_cast<std::int16_t>(RoundToRange(number, INT16_MIN, INT16_MAX)); }

std::int32_t Round32(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Property-text integers are kept as written, within the field's 16 bits.
std::int16_t Text16(const QString& value) { return static_cast<std::int16_t>(std::clamp(DGStrToIntDef(value, 0), INT16_MIN, INT16_MAX)); }

// NaN compares unequal to 0, so without the second test it would switch a flag on.
bool Flag(double number) { return number != 0 && !std::isnan(number); }

// At least 1: an interval or count of 0 would never be reached by a counter that starts at 1.
std::int16_t AtLeastOne(double number) { return std::max<std::int16_t>(Round16(number), 1); }

// A uniform whole number from 0 to n - 1; 0 when n is 1 or less (there is no such number).
int RandomBelow(int n)
{
    if (n <= 1)
        return 0;
    // The min keeps the result in range should the product ever reach n.
    return std::min(static_cast<int>(ScriptRandom() * n), n - 1);
}

QString FloatText(double value) { return DGFloatToStr(value); }

// A snapshot of plain pointers that owns nothing. A caller that runs macros while walking it must
// hold the entries by reference, as CollideWithObjects does.
std::vector<TDGObjBase*> SceneObjects(const TDGScene& scene)
{
    std::vector<TDGObjBase*> list;
    list.reserve(std::size_t(scene.ObjectCount()));
    for (int i = 0; i < scene.ObjectCount(); ++i)
        list.push_back(scene.Object(i));
    return list;
}

} // namespace

// Writes one line of the form Region:rect, tab, macro, CR, which SetPropText splits at the tab and
// turns back into a region.
QString THotRegionInfo::ToString() const
{
    QString macro = hriMacro;
    macro.replace(QStringLiteral("\r\n"), QString(QChar(kMacroLineBreak)));
    return QStringLiteral("Region:") + DGRectToStr(hriRect) +
           QLatin1Char('\t') + macro + QLatin1Char('\r');
}

TDGObjCharacter::TDGObjCharacter()
{
    FID = -1;
    FStyle = kCharacterKindCode;
    // A placeholder size that stands until LoadCharacter takes the real one from the player.
    FWidth = 100;
    FHeight = 100;
    SetFlipX(1);
    SetFlipY(1);
    macroUserName = QStringLiteral("OnStop");
}

TDGObjCharacter::~TDGObjCharacter() = default;

// The parent scene must be set before this call, since LoadCharacter at the end gives up without
// one. The kind code is written again because the base copy comes first.
void TDGObjCharacter::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kCharacterKindCode;
    if (const auto* c = dynamic_cast<const TDGObjCharacter*>(&source)) {
        FPath = c->FPath;
        FPose = c->FPose;
        FBoundary = c->FBoundary;
        FFast = c->FFast;
        FGravity = c->FGravity;
        FNotReturn = c->FNotReturn;
        FMarginLeft = c->FMarginLeft;
        FMarginTop = c->FMarginTop;
        FMarginRight = c->FMarginRight;
        FMarginBottom = c->FMarginBottom;
        FEnableIdle = c->FEnableIdle;
        FEnableGoing = c->FEnableGoing;
        FIdleList = c->FIdleList;
        FIdleInterval = c->FIdleInterval;
        FLeftBound = c->FLeftBound;
        FRightBound = c->FRightBound;
        FGoLeft = c->FGoLeft;
        FGoRight = c->FGoRight;
        FSpeaking = c->FSpeaking;
        FRepeatTime = c->FRepeatTime;
        FAngle = c->FAngle;
        FScaleX = c->FScaleX;
        FScaleY = c->FScaleY;
        FCenterPos = c->FCenterPos;
        FProportional = c->FProportional;
        FEnableGuide = c->FEnableGuide;
        FGuides = c->FGuides;
        FGuideInterval = c->FGuideInterval;
    }
    // A copy starts its own play: counters at rest, no regions, nothing preloaded.
    FTimeCount = FGuideCount = FPlayingTime = 0;
    // With no guides counted, GuideStep does nothing until BeforePlay parses the copied text.
    FGuideMax = 0;
    FSpeakingNow = false;
    FForcePlay = true;
    FHotRegions.clear();
    FEnableHotRegions = false;
    FPermanentGestures.clear();
    LoadCharacter();
}

// ---- the file ----

bool TDGObjCharacter::LoadCharacter()
{
    // The old player goes first, so a load that finds no file leaves the object without one. The
    // methods that use FDibChar therefore test it.
    FDibChar.reset();
    FPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!FParent || FPath.isEmpty())
        return false;
    const ScriptPathRoots& roots = FParent->PathRoots();
    const QString fileName = QFileInfo(FPath).fileName();
    // Answers the path PolicyPath grants if it is an existing file, otherwise an empty string,
    // which makes the search below go on.
    auto allowed = [&](const QString& candidate) -> QString {
        const QString path = PolicyPath(roots, candidate, false);
        return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
    };
    // The bare file name is tried in the scene's folder first. Only when a character folder is set
    // does the search go on to that folder and then to the path as stored.
    QString chosen = allowed(FParent->ScenePath + fileName);
    if (chosen.isEmpty() && !FParent->CharacterPath.isEmpty()) {
        chosen = allowed(QDir(FParent->CharacterPath).filePath(fileName));
        if (chosen.isEmpty())
            chosen = allowed(FPath);
    }
    if (chosen.isEmpty()) {
        if (FParent->Debugging)
            FParent->Log(QStringLiteral("Không tải được nhân vật: %1").arg(FPath));
        return false;
    }
    FDibChar = std::make_unique<TDibCharacter>();
    FDibChar->LoadFromFile(chosen);
    FDibChar->SetPos(QPointF(std::nearbyint(Fx), std::nearbyint(Fy)));
    FDibChar->SetMinimumSpeed(FFast);
    // The size comes from the player and replaces whatever the object had, so hit tests and bounds
    // below work with the loaded character.
    FWidth = FDibChar->Width();
    FHeight = FDibChar->Height();
    FDibChar->SetFlipX(FFlipX);
    FDibChar->SetFlipY(FFlipY);
    FDibChar->SetCenterPos(FCenterPos);
    FDibChar->SetAngle(FAngle);
    FDibChar->SetScaleX(FScaleX);
    FDibChar->SetScaleY(FScaleY);
    FDibChar->SetProportional(FProportional);
    FDibChar->SetOpacity(FTrans);
    // The callback keeps a plain pointer to this object; that works because the object itself
    // holds the player.
    FDibChar->SetOnNotify([this](TDibCharacter&, int code) { CharacterNotify(code); });
    if (!FPermanentGestures.isEmpty())
        FDibChar->CreatePermanetGestures(FPermanentGestures);
    // Both need the new player or its size, so they come after the settings above.
    UpdateCollideRegion();
    UpdateLocalRect();
    return true;
}

void TDGObjCharacter::SetPath(const QString& path)
{
    if (path == FPath)
        return;
    FPath = path;
    LoadCharacter();
}

// FPose is first brought up to date with the player, which may have moved on to another gesture by
// itself. Asking for the gesture already current therefore starts nothing, while asking for an
// earlier one does.
void TDGObjCharacter::SetPose(const QString& name)
{
    if (FDibChar)
        FPose = FDibChar->CurrentCommand();
    if (name != FPose) {
        FPose = name;
        if (FDibChar) {
            if (FForcePlay)
                FDibChar->ForcePlay(name);
            else
                FDibChar->Play(name, false);
        }
    }
    // Turning forced play off lasts for one pose change: the flag is back on after this call, even
    // if the pose was the same.
    FForcePlay = true;
}

// ---- property text ----

QString TDGObjCharacter::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += value;
        text += QLatin1Char('\r');
    };
    auto number = [&](const char* key, std::int64_t value) { line(key, QString::number(value)); };
    line("Angle:", FloatText(FAngle));
    line("ScaleX:", FloatText(FScaleX));
    line("ScaleY:", FloatText(FScaleY));
    line("Proportional:", DGBoolToStr(FProportional));
    line("CenterX:", FloatText(FCenterPos.x()));
    line("CenterY:", FloatText(FCenterPos.y()));
    line("Path:", FPath);
    line("Pose:", FPose);
    number("Boundary:", FBoundary);
    line("Fast:", DGBoolToStr(FFast));
    number("Gravity:", FGravity);
    line("NotReturn:", DGBoolToStr(FNotReturn));
    line("CanIdle:", DGBoolToStr(FEnableIdle));
    line("CanGoing:", DGBoolToStr(FEnableGoing));
    line("CanGuide:", DGBoolToStr(FEnableGuide));
    // The key is spelled this way in SetPropText too; the two spellings have to stay equal for the
    // list to be read back.
    line("IdelList:", DGListToStr(FIdleList));
    number("IdleInterval:", FIdleInterval);
    number("LeftBound:", FLeftBound);
    number("RightBound:", FRightBound);
    line("GoLeft:", FGoLeft);
    line("GoRight:", FGoRight);
    line("Speaking:", FSpeaking);
    number("RepeatTime:", FRepeatTime);
    line("Guides:", FGuides);
    number("GuideInterval:", FGuideInterval);
    line("UseHotRegion:", DGBoolToStr(FEnableHotRegions));
    line("PreloadGestures:", FPermanentGestures);
    number("MarginLeft:", FMarginLeft);
    number("MarginTop:", FMarginTop);
    number("MarginRight:", FMarginRight);
    number("MarginBottom:", FMarginBottom);
    // One line per region, in list order. The order matters because UpdateCollideRegion takes the
    // first region as the collision box.
    for (const THotRegionInfo& region : FHotRegions)
        text += region.ToString();
    return text;
}

// Fills the fields without touching the player, so a group of lines can be read in any order.
// LoadCharacter and BeforePlay hand the values on later. A key not known here goes to the base
// class.
void TDGObjCharacter::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    if (is("Angle"))
        FAngle = float(DGStrToFloatDef(value, 0));
    else if (is("ScaleX"))
        FScaleX = float(DGStrToFloatDef(value, 1));
    else if (is("ScaleY"))
        FScaleY = float(DGStrToFloatDef(value, 1));
    else if (is("Proportional"))
        FProportional = DGStrToBool(value);
    else if (is("CenterX"))
        FCenterPos.setX(DGStrToFloatDef(value, 0.5));
    else if (is("CenterY"))
        FCenterPos.setY(DGStrToFloatDef(value, 0.5));
    else if (is("Path"))
        FPath = value;
    else if (is("Pose"))
        FPose = value;
    else if (is("Boundary"))
        FBoundary = Text16(value);
    else if (is("Fast"))
        FFast = DGStrToBool(value);
    else if (is("Gravity"))
        FGravity = Text16(value);
    else if (is("NotReturn"))
        FNotReturn = DGStrToBool(value);
    else if (is("CanIdle"))
        FEnableIdle = DGStrToBool(value);
    else if (is("CanGoing"))
        FEnableGoing = DGStrToBool(value);
    else if (is("CanGuide"))
        FEnableGuide = DGStrToBool(value);
    else if (is("IdelList"))
        DGStrToList(value, FIdleList);
    else if (is("IdleInterval"))
        FIdleInterval = Text16(value);
    else if (is("LeftBound"))
        FLeftBound = Text16(value);
    else if (is("RightBound"))
        FRightBound = Text16(value);
    else if (is("GoLeft"))
        FGoLeft = value;
    else if (is("GoRight"))
        FGoRight = value;
    else if (is("Speaking"))
        FSpeaking = value;
    else if (is("RepeatTime"))
        FRepeatTime = Text16(value);
    else if (is("Guides"))
        FGuides = value;
    else if (is("GuideInterval"))
        FGuideInterval = Text16(value);
    else if (is("UseHotRegion"))
        FEnableHotRegions = DGStrToBool(value);
    else if (is("PreloadGestures"))
        FPermanentGestures = value;
    else if (is("MarginLeft"))
        FMarginLeft = DGStrToIntDef(value, 0);
    else if (is("MarginTop"))
        FMarginTop = DGStrToIntDef(value, 0);
    else if (is("MarginRight"))
        FMarginRight = DGStrToIntDef(value, 0);
    else if (is("MarginBottom"))
        FMarginBottom = DGStrToIntDef(value, 0);
    else if (is("Region")) {
        // Text without a tab gives a region with an empty macro; MouseDown treats a hit on such a
        // region as an ordinary press.
        const QStringList parts = value.split(QLatin1Char('\t'));
        THotRegionInfo region;
        region.hriRect = DGStrToRect(parts.value(0));
        if (parts.size() > 1) {
            region.hriMacro = parts[1];
            region.hriMacro.replace(QChar(kMacroLineBreak), QStringLiteral("\r\n"));
        }
        // Regions are appended, so reading several Region lines builds up the list instead of
        // replacing it.
        FHotRegions.push_back(std::move(region));
    } else
        TDGObjBase::SetPropText(key, value);
}

// ---- script codes ----

void TDGObjCharacter::SetScale(float& field, float& other, double value)
{
    // Clamping passes NaN through, so it has to be refused beforehand.
    if (std::isnan(value))
        return;
    const float v = float(std::clamp(value, 0.01, 5.0));
    if (v == field)
        return;
    field = v;
    // In proportional mode the other axis takes the same value, which is why both scales are sent
    // to the player below.
    if (FProportional)
        other = v;
    if (FDibChar) {
        FDibChar->SetScaleX(FScaleX);
        FDibChar->SetScaleY(FScaleY);
    }
    UpdateCollideRegion();
}

// Applies one property set by code. Numbers are brought into the field's range or refused when not
// finite, the field is stored, and a player that exists is told; without a player the field alone
// changes and LoadCharacter passes most of them on later.
void TDGObjCharacter::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcFlipX:
    case pcFlipY: {
        // The player shows 0 as unmirrored: so is it kept, so hit tests agree with the screen.
        const std::int16_t flip = Round32(number) < 0 ? -1 : 1;
        std::int16_t& field = code == pcFlipX ? FFlipX : FFlipY;
        // A rounded value below zero mirrors and the rest do not: -3 gives -1, while 0 and 7 give
        // 1.
        if (flip != field) {
            field = flip;
            if (FDibChar)
                code == pcFlipX ? FDibChar->SetFlipX(flip) : FDibChar->SetFlipY(flip);
        }
        break;
    }
    case pcOpacity: {
        const auto trans = static_cast<std::int16_t>(RoundToRange(number, 0, 100));
        if (trans != FTrans) {
            FTrans = trans;
            if (FDibChar)
                FDibChar->SetOpacity(FTrans);
        }
        break;
    }
    case pcPose: SetPose(text); break;
    case pcBoundary:
        FBoundary = Round16(number);
        if (FDibChar)
            FDibChar->SetBoundary(FBoundary);
        break;
    case pcForcePlay: FForcePlay = Flag(number); break;
    case pcFast:
        FFast = Flag(number);
        if (FDibChar)
            FDibChar->SetMinimumSpeed(FFast);
        break;
    case pcEnableIdle: FEnableIdle = Flag(number); break;
    case pcEnableGoing: FEnableGoing = Flag(number); break;
    case pcEnableGuide: FEnableGuide = Flag(number); break;
    case pcIdleInterval: FIdleInterval = AtLeastOne(number); break;
    case pcGuideInterval: FGuideInterval = AtLeastOne(number); break;
    case pcRepeatTime: FRepeatTime = AtLeastOne(number); break;
    case pcLeftBound: FLeftBound = Round16(number); break;
    case pcRightBound: FRightBound = Round16(number); break;
    case pcSpeaking: FSpeakingNow = Flag(number); break;
    case pcFX:
    case pcFY:
        // Movement reads the position back from the player after each step, so a coordinate stored
        // in the field alone would be overwritten. That is why the player is moved as well.
        if (!std::isfinite(number))
            break;
        (code == pcFX ? Fx : Fy) = float(number);
        if (FDibChar)
            FDibChar->SetPos(QPointF(Fx, Fy));
        break;
    case pcAngle:
        // The number is narrowed before the comparison because FAngle is a float; 0.1 as a double
        // would differ from the stored 0.1 each time.
        if (std::isfinite(number) && float(number) != FAngle) {
            FAngle = float(number);
            if (FDibChar)
                FDibChar->SetAngle(FAngle);
            UpdateLocalRect();
        }
        break;
    case pcEnableRegion: FEnableHotRegions = Flag(number); break;
    case pcPath: SetPath(text); break;
    case pcAddPose:
        // Unlike pcPose this leaves FPose and the forced-play flag alone and passes true as the
        // second argument of Play.
        if (FDibChar)
            FDibChar->Play(text, true);
        break;
    case pcGravity: FGravity = Round16(number); break;
    case pcScaleX: SetScale(FScaleX, FScaleY, number); break;
    case pcScaleY: SetScale(FScaleY, FScaleX, number); break;
    case pcNotReturn: FNotReturn = Flag(number); break;
    // Stores the text alone; the list GuideStep picks from is rebuilt by ParseGuides in
    // BeforePlay.
    case pcGuides: FGuides = text; break;
    case pcGoLeftPose: FGoLeft = text; break;
    case pcGoRightPose: FGoRight = text; break;
    case pcSpeakingPose: FSpeaking = text; break;
    case pcCenterX:
    case pcCenterY:
        if (!std::isfinite(number))
            break;
        code == pcCenterX ? FCenterPos.setX(number) : FCenterPos.setY(number);
        if (FDibChar)
            FDibChar->SetCenterPos(FCenterPos);
        // The bounds turn and scale about this centre, so they have to be worked out again.
        UpdateLocalRect();
        break;
    case pcProportional:
        // Switching the mode leaves both stored scales as they are; the next SetScale that changes
        // a value makes them equal.
        if (Flag(number) != FProportional) {
            FProportional = Flag(number);
            if (FDibChar)
                FDibChar->SetProportional(FProportional);
        }
        break;
    case pcPreloadGestures:
        if (text.compare(FPermanentGestures, Qt::CaseInsensitive) != 0) {
            FPermanentGestures = text;
            // While the scene is being designed the text is kept but no gestures are created for
            // it here.
            if (FDibChar && !(FParent && FParent->Designing()))
                FDibChar->CreatePermanetGestures(FPermanentGestures);
        }
        break;
    case pcMarginLeft: FMarginLeft = Round32(number); break;
    case pcMarginTop: FMarginTop = Round32(number); break;
    case pcMarginRight: FMarginRight = Round32(number); break;
    case pcMarginBottom: FMarginBottom = Round32(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

// Fills all three outputs on the paths handled here, so a caller does not see a text or object
// left from an earlier query.
int TDGObjCharacter::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    auto answerText = [&](const QString& value) {
        text = value;
        number = 0;
        object = nullptr;
        return kValueText;
    };
    switch (code) {
    // This is the stored name. SetPose refreshes it from the player, so between calls it can lag
    // behind the gesture on screen.
    case pcPose: return answerText(FPose);
    case pcPath: return answerText(FPath);
    case pcGuides: return answerText(FGuides);
    case pcGoLeftPose: return answerText(FGoLeft);
    case pcGoRightPose: return answerText(FGoRight);
    case pcSpeakingPose: return answerText(FSpeaking);
    case pcPreloadGestures: return answerText(FPermanentGestures);
    case pcBoundary: number = FBoundary; break;
    case pcForcePlay: number = FForcePlay; break;
    case pcPoseIndex: number = FDibChar ? FDibChar->CurrentCommandIdx() : 0; break;
    case pcFast: number = FFast; break;
    case pcEnableIdle: number = FEnableIdle; break;
    case pcEnableGoing: number = FEnableGoing; break;
    case pcEnableGuide: number = FEnableGuide; break;
    case pcIdleInterval: number = FIdleInterval; break;
    case pcGuideInterval: number = FGuideInterval; break;
    case pcLeftBound: number = FLeftBound; break;
    case pcRightBound: number = FRightBound; break;
    case pcRepeatTime: number = FRepeatTime; break;
    case pcSpeaking: number = FSpeakingNow; break;
    case pcAngle: number = FAngle; break;
    case pcOnGround: number = FOnGround; break;
    case pcEnableRegion: number = FEnableHotRegions; break;
    case pcGravity: number = FGravity; break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcNotReturn: number = FNotReturn; break;
    case pcCenterX: number = FCenterPos.x(); break;
    case pcCenterY: number = FCenterPos.y(); break;
    case pcProportional: number = FProportional; break;
    case pcMarginLeft: number = FMarginLeft; break;
    case pcMarginTop: number = FMarginTop; break;
    case pcMarginRight: number = FMarginRight; break;
    case pcMarginBottom: number = FMarginBottom; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjCharacter::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcBoundary, pcForcePlay, pcPath, pcPose, pcPoseIndex, pcFast, pcEnableIdle, pcEnableGoing,
                     pcEnableGuide, pcIdleInterval, pcGuideInterval, pcEnableRegion, pcLeftBound, pcRightBound,
                     pcRepeatTime, pcSpeaking, pcScale, pcOnGround, pcAddPose, pcGravity, pcAngle, pcScaleX, pcScaleY,
                     pcCenterX, pcCenterY, pcProportional, pcPreloadGestures, pcMarginLeft, pcMarginTop,
                     pcMarginRight, pcMarginBottom})
        AddPropertyName(list, code);
}

// ---- play ----

void TDGObjCharacter::BeforePlay()
{
    TDGObjBase::BeforePlay();
    FTimeCount = 0;
    FGuideCount = 0;
    if (FDibChar) {
        FDibChar->ForcePlay(FPose);
        FDibChar->SetBoundary(FBoundary);
        FDibChar->SetMinimumSpeed(FFast);
        UpdateCollideRegion();
    }
    FDefPose = FPose;
    ParseGuides();
}

// Turns the guide text into the sound numbers GuideStep picks from. Commas and line feeds both
// separate: "3,7," splits into 3, 7 and an empty last item, which is dropped, so FGuideMax is 2.
void TDGObjCharacter::ParseGuides()
{
    FGuideMax = 0;
    if (FGuides.isEmpty())
        return;
    QString lines = FGuides;
    lines.replace(QLatin1Char(','), QLatin1Char('\n'));
    QStringList items = lines.split(QLatin1Char('\n'));
    // A closing separator ends the last item; it does not open an empty one.
    if (items.size() > 1 && items.back().isEmpty())
        items.removeLast();
    const int n = std::min<int>(int(items.size()), 256);
    // Each number is cut to its low byte, so 300 is stored as 44. Reading stops at 256 items.
    for (int k = 0; k < n; ++k)
        FGuideList[std::size_t(k)] = static_cast<std::uint8_t>(DGStrToIntDef(items[k], 0) & 0xFF);
    FGuideMax = std::min(n, 255);
}

// One step of play. Idle and guide steps come before the player's step so that a gesture they
// choose is already set when DoAction runs, and both are skipped while the character speaks.
void TDGObjCharacter::Action()
{
    if (!FEnabled || !FActive)
        return;
    const ObjRef self = Ref();
    if (FEnableIdle && !FSpeakingNow)
        IdleStep();
    // A call above may have freed this object; self is a local reference, so it can be asked
    // without touching a member.
    if (self.Get() != this)
        return;
    // The counter sits last in the condition, so steps spent speaking or with guides switched off
    // are not counted.
    if (FEnableGuide && !FSpeakingNow && ++FGuideCount >= FGuideInterval)
        GuideStep();
    if (self.Get() != this || !FDibChar)
        return;
    // Read just before DoAction, so that the difference Movement sees is the player's own move and
    // not one made by the steps above.
    const QPointF old(FDibChar->XPos(), FDibChar->YPos());
    FDibChar->DoAction();
    if (self.Get() != this || !FDibChar)
        return;
    Movement(old);
}

// Does its work once FIdleInterval steps have been counted. A walk is tried first; otherwise an
// idle gesture may start, and FPlayingTime then counts the checks until the default pose is asked
// for again.
void TDGObjCharacter::IdleStep()
{
    if (!FDibChar || FIdleList.isEmpty())
        return;
    if (++FTimeCount < FIdleInterval)
        return;
    if (FEnableGoing && TryWalk())
        return;
    FTimeCount = 0;
    const QString current = FDibChar->CurrentCommand();
    // 100 of the 1000 possible numbers divide by 10, so a free character in its default pose
    // starts an idle gesture at one check in ten on average.
    if (FPlayingTime == 0 && (current.isEmpty() || current == FDefPose) && RandomBelow(1000) % 10 == 0) {
        const QString name = FIdleList[RandomBelow(1000) % FIdleList.size()];
        FPlayingTime = FRepeatTime;
        FDibChar->Play(name, false);
    }
    if (!FDibChar)
        return;
    if (FDibChar->Playing()) {
        // The check that starts the gesture already counts. With FRepeatTime 3 and the player
        // still playing, FPlayingTime goes to 2 at once, to 1 at the next check, and to 0 at the
        // one after, which asks for the default pose.
        if (FPlayingTime > 0 && --FPlayingTime == 0)
            FDibChar->Play(FDefPose, false);
    } else {
        // The player has stopped by itself, so the count is dropped; left above zero it would keep
        // the next idle gesture from starting.
        FPlayingTime = 0;
    }
}

// Starts a walk towards the farther side, in about one call in ten and only from the default pose
// or no gesture. True tells IdleStep to leave the idle gestures alone this time.
bool TDGObjCharacter::TryWalk()
{
    if (!FDibChar)
        return false;
    const int h = RandomBelow(2000) % 255;
    const QString current = FDibChar->CurrentCommand();
    if (!(current.isEmpty() || current == FDefPose) || h % 10 != 0)
        return false;
    const int mid = FLeftBound + (FRightBound - FLeftBound) / 2;
    const int d = RandomBelow(FRightBound);
    const double x = FDibChar->XPos();
    // With bounds 100 and 500 the middle is 300. From x 350 a draw of 120 sets the stop at 230,
    // and a draw of 400 would give -50, which is raised to the left bound of 100. At the middle
    // itself the walk goes right.
    if (x > mid) {
        FDibChar->SetBoundary(Round32(std::max(x - d, double(FLeftBound))));
        FDibChar->Play(FGoLeft, false);
    } else {
        FDibChar->SetBoundary(Round32(std::min(x + d, double(FRightBound))));
        FDibChar->Play(FGoRight, false);
    }
    // A walk is not timed by the repeat count; zero keeps IdleStep from counting it down.
    FPlayingTime = 0;
    return true;
}

// The counter restarts even if no sound can be played, so the next attempt waits a full interval.
void TDGObjCharacter::GuideStep()
{
    FGuideCount = 0;
    if (FGuideMax == 0 || !FParent)
        return;
    const int pos = RandomBelow(FGuideMax);
    if (!FParent->PlaySoundItem(FGuideList[std::size_t(pos)], this, pos))
        return;
    // Holds back idling, further guides and region clicks until DoSoundEnd clears it. It is set
    // only after the scene accepted the sound, since otherwise no end could be expected to clear
    // it.
    FSpeakingNow = true;
    FForcePlay = true;
    SetPose(FSpeaking);
}

// Ends the speaking state begun by GuideStep. The base call comes last, when the pose and the flag
// are already back to normal.
void TDGObjCharacter::DoSoundEnd(int soundId)
{
    FForcePlay = true;
    SetPose(FDefPose);
    FSpeakingNow = false;
    TDGObjBase::DoSoundEnd(soundId);
}

void TDGObjCharacter::RunEventMacro(int code)
{
    TMacroList* macro = Macro(code);
    if (!macro || !FParent)
        return;
    // Cleared first so that the macro does not see values left by an earlier event.
    FParent->EventValue1 = 0;
    FParent->EventValue2 = 0;
    FParent->RunMacro(this, code, macro);
}

// Called by the player through the callback set in LoadCharacter. The end of play runs the ecEnd
// macro, reaching the boundary runs ecUser, and other codes are ignored.
void TDGObjCharacter::CharacterNotify(int code)
{
    if (code == kCharNotifyEnded)
        RunEventMacro(ecEnd);
    else if (code == kCharNotifyBoundary)
        RunEventMacro(ecUser);
}

// ---- movement ----

void TDGObjCharacter::UpdateCollideRegion()
{
    if (!FDibChar)
        return;
    if (!FHotRegions.empty()) {
        const base::TRect& r = FHotRegions.front().hriRect;
        FCollideRegion = {r.Left, r.Top, r.Width(), r.Height()};
    } else {
        FCollideRegion = {0, 0, FDibChar->Width(), FDibChar->Height()};
    }
}

// Gathers the rectangles that block movement: enabled colliding objects of style 0 or 1 on the
// same level. Anything else is searched for members, whether or not it collides itself.
void TDGObjCharacter::CollectSolidRects(const std::vector<TDGObjBase*>& list, int depth,
                                        std::vector<QRectF>& out) const
{
    for (TDGObjBase* object : list) {
        if (!object || object == this || !object->FEnabled)
            continue;
        if (object->FCollide && IsSameLevel(*this, *object) && (object->FStyle == 0 || object->FStyle == 1)) {
            out.push_back(object->CollidedRect());
            continue;
        }
        if (depth < kMaxGroupSearchDepth)
            if (const std::vector<TDGObjBase*> members = object->GetSubObjects(); !members.empty())
                CollectSolidRects(members, depth + 1, out);
    }
}

std::vector<QRectF> TDGObjCharacter::CollectSolidRects() const
{
    std::vector<QRectF> out;
    if (FParent)
        CollectSolidRects(SceneObjects(*FParent), 0, out);
    return out;
}

// Looks for the first touched object that does not block, skipping styles 0 and 1 because
// ResolveMove deals with those. Groups are represented by their members and are not tested
// themselves. Returns the edge and sets hit, or 0.
int TDGObjCharacter::CollideWithObjects(const std::vector<TDGObjBase*>& list, float dx, int depth, ObjRef& hit)
{
    // The collide macros run by each test may change the lists: hold the entries by reference.
    std::vector<ObjRef> refs;
    for (TDGObjBase* object : list)
        refs.push_back(ObjRef(object));
    for (const ObjRef& ref : refs) {
        TDGObjBase* object = ref.Get();
        if (!object || object == this || !object->FEnabled || object->FWillDeleted)
            continue;
        if (const std::vector<TDGObjBase*> members = object->GetSubObjects(); !members.empty()) {
            if (depth < kMaxGroupSearchDepth)
                if (const int edge = CollideWithObjects(members, dx, depth + 1, hit))
                    return edge;
            continue;
        }
        if (!object->FCollide || !IsSameLevel(*this, *object) || object->FStyle == 0 || object->FStyle == 1)
            continue;
        if (const int edge = CheckCollideWith(*object, dx, 0)) {
            hit = ref;
            return edge;
        }
    }
    return 0;
}

int TDGObjCharacter::CheckCollide(float dx, ObjRef& hit)
{
    hit.Reset();
    // After a collision was reported the next check is skipped once, so the event is not raised
    // again on the very next step.
    if (FHasCollided) {
        FHasCollided = false;
        return 0;
    }
    if (!FEnabled || !FParent)
        return 0;
    return CollideWithObjects(SceneObjects(*FParent), dx, 0, hit);
}

// Turns the player's move since old into the object's move. With FCollide the player is put back
// first and the move is applied again through the collision rules; without it the player's
// position is accepted as it is.
void TDGObjCharacter::Movement(QPointF old)
{
    const ObjRef self = Ref();
    if (FCollide) {
        const double dx = FDibChar->XPos() - old.x();
        double dy = FDibChar->YPos() - old.y();
        FDibChar->SetPos(old);
        if (FGravity > 0) {
            // Gravity acts only when the gesture brings no vertical move of its own, so a jump is
            // not pulled down during the same step.
            if (dy == 0)
                dy = FGravity;
            // The resolver works on the collision box, not the picture. With a box offset of 10
            // and Fx 100 it starts from 110, and a result of 115 puts the player at 105.
            const QPointF box(double(Fx) + FCollideRegion[0], double(Fy) + FCollideRegion[1]);
            const TResolvedMove move = ResolveMove(CollectSolidRects(), box, QSizeF(FCollideRegion[2], FCollideRegion[3]), dx, dy, true);
            FOnGround = move.OnGround;
            FDibChar->SetPos(QPointF(move.TopLeft.x() - FCollideRegion[0], move.TopLeft.y() - FCollideRegion[1]));
            ObjRef hit;
            const int edge = CheckCollide(float(Round32(dx)), hit);
            if (self.Get() != this || !FDibChar)
                return;
            if (edge != 0)
                if (TDGObjBase* other = hit.Get())
                    CollideAction(other, edge);
        } else if (dx != 0 || dy != 0) {
            ObjRef hit;
            int edge = 0;
            Collide(hit, edge, float(dx), float(dy));
            if (self.Get() != this || !FDibChar)
                return;
            // Without gravity nothing blocks: the whole move is applied, and a touched object only
            // receives the collision event.
            FDibChar->SetPos(old + QPointF(dx, dy));
            if (edge != 0)
                if (TDGObjBase* other = hit.Get())
                    CollideAction(other, edge);
        }
        if (self.Get() != this || !FDibChar)
            return;
    }
    const float oldX = Fx;
    const float oldY = Fy;
    Fx = FDibChar->XPos();
    Fy = FDibChar->YPos();
    // The base class and its events hear of a change only when the step really moved the
    // character.
    if (QPointF(Fx, Fy) != old)
        PositionChanged(oldX, oldY, Fx, Fy);
}

// The event may free this object, so the flag that CheckCollide reads is set only if it is still
// there.
void TDGObjCharacter::CollideAction(TDGObjBase* other, int edges)
{
    const ObjRef self = Ref();
    DoCollideEvent(other, edges);
    if (self.Get() == this)
        FHasCollided = true;
}

void TDGObjCharacter::PositionChanged(float oldX, float oldY, float newX, float newY)
{
    const ObjRef self = Ref();
    TDGObjBase::PositionChanged(oldX, oldY, newX, newY);
    // The base handling may have changed Fx and Fy again, so the player is given the final
    // position.
    if (self.Get() == this && FDibChar)
        FDibChar->SetPos(QPointF(Fx, Fy));
}

// Has to be called after a change to the size, centre or angle, since the result is stored and not
// worked out on demand.
void TDGObjCharacter::UpdateLocalRect()
{
    FLocalRect = ScaledRotatedBounds(Frame(), FCenterPos, FAngle, FScaleX, FScaleY);
}

// The upright box less its margins. With Fx 50, width 100, left margin 10 and right margin 20 it
// spans 60 to 130. Angle and scale play no part.
QRectF TDGObjCharacter::ObjRect() const
{
    return QRectF(QPointF(double(Fx) + FMarginLeft, double(Fy) + FMarginTop),
                  QPointF(double(Fx) + FWidth - FMarginRight, double(Fy) + FHeight - FMarginBottom));
}

// ---- drawing and hits ----

void TDGObjCharacter::Draw(base::TDGDibContext& context)
{
    if (FEnabled && FDibChar)
        FDibChar->DrawOn(context);
}

void TDGObjCharacter::DrawEx(base::TDGDibContext& context, int a, int b, int c, int d, int e, int f, int g, int h,
                             int i) const
{
    if (FDibChar)
        FDibChar->DrawExOn(context, a, b, c, d, e, f, g, h, i);
}

// Undoes the scaling and turning, so the result can be used as a pixel position in the unturned
// picture.
std::optional<QPointF> TDGObjCharacter::AbsolutePoint(float x, float y) const
{
    return SceneToLocalScaledRotated(Frame(), FCenterPos, QPointF(x, y), FAngle, FScaleX, FScaleY);
}

// The caller must have made sure that FDibChar exists. Positions outside the width and height are
// refused before the picture is asked, and a fully transparent pixel is no hit.
bool TDGObjCharacter::HitFigure(QPointF local) const
{
    if (!std::isfinite(local.x()) || !std::isfinite(local.y()))
        return false;
    const int px = Round32(local.x());
    const int py = Round32(local.y());
    if (px < 0 || py < 0 || px >= FWidth || py >= FHeight)
        return false;
    return FDibChar->AlphaAt(px, py) != 0;
}

bool TDGObjCharacter::PtInObject(float x, float y) const
{
    const std::optional<QPointF> p = AbsolutePoint(x, y);
    if (!p || !std::isfinite(p->x()) || !std::isfinite(p->y()))
        return false;
    const int px = Round32(p->x());
    const int py = Round32(p->y());
    if (px < 0 || py < 0 || px >= FWidth || py >= FHeight)
        return false;
    // With a player the visible pixels decide, so a point over a transparent part misses. Without
    // one the box less its margins stands in.
    if (FDibChar)
        return FDibChar->AlphaAt(px, py) != 0;
    return ObjRect().contains(QPointF(x, y));
}

// x and y are relative to the object's position, unlike in PtInObject, so Fx and Fy are added
// before the conversion.
bool TDGObjCharacter::IsSolidAt(float x, float y) const
{
    if (!FDibChar)
        return false;
    const std::optional<QPointF> p = AbsolutePoint(Fx + x, Fy + y);
    return p && HitFigure(*p);
}

// Handles the press in the base class first, then looks for a hot region under it. Regions are
// measured from the object's position without undoing angle or scale, and the press must also land
// on a pixel that is not fully transparent.
bool TDGObjCharacter::MouseDown(TGestureInfo& gesture, float x, float y)
{
    const bool result = TDGObjBase::MouseDown(gesture, x, y);
    if (!FEnabled || !FDibChar || !FEnableHotRegions || FHotRegions.empty() || FSpeakingNow || !FParent)
        return result;
    const double lx = std::nearbyint(double(x) - Fx);
    const double ly = std::nearbyint(double(y) - Fy);
    if (!std::isfinite(lx) || !std::isfinite(ly))
        return result;
    const int px = Round32(lx);
    const int py = Round32(ly);
    for (const THotRegionInfo& region : FHotRegions) {
        if (!region.hriRect.contains(px, py) || FDibChar->AlphaAt(px, py) == 0)
            continue;
        // The first region that matches decides: an empty macro ends the search, even if a later
        // region overlaps it.
        if (region.hriMacro.isEmpty())
            return result;
        // The macro may free this object or replace its regions: run a copy of the text and
        // touch nothing of the object afterwards.
        TDGScene* scene = FParent;
        TMacroList macro(region.hriMacro);
        macro.Bind(*scene, this);
        scene->RunMacro(this, ecClick, &macro);
        return true;
    }
    return result;
}

// The pointer leads into the list itself and is good only until the regions are changed; an index
// out of range gives null.
const THotRegionInfo* TDGObjCharacter::GetHotRegion(int index) const
{
    return index >= 0 && index < HotRegionCount() ? &FHotRegions[std::size_t(index)] : nullptr;
}

// ---- the kind ----

KindInfo CharacterKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjCharacter>();
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        object->FForcePlay = true;
        // The path is known only after Read. A character whose file cannot be found is still
        // returned, just without a player, so the scene keeps the object and its settings.
        object->LoadCharacter();
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjCharacter>();
        // Must come before CopyFrom, which loads the character and needs the scene's folders for
        // that.
        object->SetParentScene(source.FParent);
        object->CopyFrom(source);
        return object;
    };
    return info;
}

} // namespace lumora::scene
