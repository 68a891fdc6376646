/*
 * Moves other scene objects along a stored list of points, or sets one coordinate of an object
 * from the path according to its other coordinate. The property text names the driven objects;
 * SetupObjects turns the names into references in FObjs and puts a deletion handler on each
 * object, and BeforePlay then sorts the points for lookups by coordinate. Action counts ticks and
 * hands each active object to MoveObject, which places it and runs the user macro. Setters may end
 * an object's life, so it is held as an ObjRef and fetched again after such calls. FCurrent is the
 * point that scripts select and edit, while each driven object keeps a Current of its own.
 */
#include "scene/objects/path_mover_object.h"

#include "base/core/geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/simple_kind_info.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMoveObjectEvent = 22;

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }

// Takes 64 bits so that the value is limited before it is narrowed: 40000 becomes 32767 instead of
// wrapping to a negative number.
std::int16_t Clamp16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// Text that is no number gives 0, and 300 gives 255, so the cast to a byte cannot wrap.
std::uint8_t StyleByte(QStringView text)
{
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(DGStrToIntDef(text, 0), 0, 255));
}

// A float field with a lower limit: NaN reads as the limit, and a value beyond the float
// range as its largest value.
float FloatAtLeast(double value, double low)
{
    // Tested first because clamp compares, and every comparison with NaN is false: NaN would pass
    // through unchanged.
    if (std::isnan(value))
        return static_cast<float>(low);
    return static_cast<float>(std::clamp<double>(value, low, std::numeric_limits<float>::max()));
}

// NaN needs its own test, since NaN != 0 is true and would switch the flag on.
bool Flag(double number) { return !std::isnan(number) && number != 0; }

// The handler a mover installs on an object it drives; the mover recognises its own when it
// takes the handlers back.
struct TDeletionHandler {
    // A plain pointer, so the handler must be taken off before the mover goes; the destructor does
    // that through ReleaseObjects.
    TDGObjPathMover* Mover;
    void operator()(TDGObjBase& object) const { Mover->ObjectDeleted(object); }
};

// target() gives null for an empty handler or one of another type, so only a TDeletionHandler that
// points to this very mover counts as its own.
bool IsHandlerOf(const TDGObjBase& object, const TDGObjPathMover* mover)
{
    const auto* handler = object.FOnDeleted.target<TDeletionHandler>();
    return handler && handler->Mover == mover;
}

} // namespace

// The field order is the one ReadSource expects: name, PosStyle, PathStyle, HAlign, VAlign, as in
// "Ball,1,0,2,1".
QString TPathObjectSource::ToString() const
{
    return ObjName + QLatin1Char(',') + QString::number(PosStyle) + QLatin1Char(',') + QString::number(PathStyle)
           + QLatin1Char(',') + QString::number(HAlign) + QLatin1Char(',') + QString::number(VAlign);
}

// ---- making and freeing ----

TDGObjPathMover::TDGObjPathMover()
{
    FID = -1;
    FStyle = kPathMoverKindCode;
    macroUserName = QStringLiteral("OnMoveObject");
}

TDGObjPathMover::~TDGObjPathMover() { ReleaseObjects(); }

// Takes back only this mover's handlers; a handler that something else has installed since stays.
// References to freed objects give null and are passed over.
void TDGObjPathMover::ReleaseObjects()
{
    for (const auto& info : FObjs)
        if (TDGObjBase* object = info->Obj.Get(); object && IsHandlerOf(*object, this))
            object->FOnDeleted = nullptr;
}

void TDGObjPathMover::ClearObjects()
{
    // The handlers must go first: once FObjs is empty, nothing tells which objects still carry
    // them.
    ReleaseObjects();
    FObjs.clear();
}

// A source of another kind supplies only the base part. FObjs is not copied but built anew from
// the copied names, and the selected point goes back to the first.
void TDGObjPathMover::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kPathMoverKindCode;
    macroUserName = QStringLiteral("OnMoveObject");
    const auto* mover = dynamic_cast<const TDGObjPathMover*>(&source);
    if (!mover)
        return;
    CopySources(*mover);
    FPath.CopyFrom(mover->FPath);
    // Needs the names and the path copied above, since it resolves the names and reads the first
    // point. Objects that the source mover is driving carry its handler and are therefore not
    // taken over here.
    SetupObjects();
    FSortX = mover->FSortX;
    FSortY = mover->FSortY;
    FCurrent = 0;
    FReturn = mover->FReturn;
    FSpeed = mover->FSpeed;
    FEnableRotate = mover->FEnableRotate;
    FOriginCurveData = mover->FOriginCurveData;
    FStep = mover->FStep;
    FTurbulent = mover->FTurbulent;
    FAmplifier = mover->FAmplifier;
    FFreq = mover->FFreq;
}

void TDGObjPathMover::CopySources(const TDGObjPathMover& source)
{
    FObjNames.clear();
    for (const auto& from : source.FObjNames)
        FObjNames.push_back(std::make_unique<TPathObjectSource>(*from));
}

bool TDGObjPathMover::ReadFromStream(base::ByteReader& reader, int version)
{
    // Source lines append to the list, so names left from before would otherwise stay in front of
    // those being read.
    ClearSources();
    const bool ok = TDGObjBase::ReadFromStream(reader, version);
    // Set after the base has read its part, so that these values hold whatever the record
    // contained, even when reading failed.
    FID = -1;
    FStyle = kPathMoverKindCode;
    return ok;
}

// ---- property text and codes ----

QString TDGObjPathMover::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    // Each key must match one that SetPropText knows, or the value would go to the base when read
    // back. The sources come last, one line for each.
    line(QLatin1StringView("Return:"), DGBoolToStr(FReturn));
    line(QLatin1StringView("Speed:"), QString::number(FSpeed));
    line(QLatin1StringView("EnableRotate:"), DGBoolToStr(FEnableRotate));
    line(QLatin1StringView("Path:"), FPath.ToText());
    line(QLatin1StringView("SourcePath:"), FOriginCurveData);
    line(QLatin1StringView("Step:"), QString::number(FStep));
    line(QLatin1StringView("Turbulent:"), DGBoolToStr(FTurbulent));
    line(QLatin1StringView("Freq:"), DGFloatToStr(FFreq));
    line(QLatin1StringView("Amplify:"), DGFloatToStr(FAmplifier));
    return text + GetSourcesText();
}

QString TDGObjPathMover::GetSourcesText() const
{
    QString text;
    for (const auto& source : FObjNames)
        text += QLatin1StringView("Source:") + source->ToString() + QLatin1Char('\r');
    return text;
}

// Speed, Freq and Amplify are brought into range here, but Step is stored as read; PathTo raises a
// low step when it uses it.
void TDGObjPathMover::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Return"))
        FReturn = DGStrToBool(value);
    else if (key == QLatin1StringView("Speed"))
        FSpeed = Clamp16(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("EnableRotate"))
        FEnableRotate = DGStrToBool(value);
    else if (key == QLatin1StringView("Path"))
        FPath.SetItemsFromText(value);
    else if (key == QLatin1StringView("SourcePath"))
        FOriginCurveData = value;
    else if (key == QLatin1StringView("Step"))
        FStep = DGStrToIntDef(value, 1);
    else if (key == QLatin1StringView("Turbulent"))
        FTurbulent = DGStrToBool(value);
    else if (key == QLatin1StringView("Freq"))
        SetFreq(DGStrToFloatDef(value, 2.0));
    else if (key == QLatin1StringView("Amplify"))
        SetAmplify(DGStrToFloatDef(value, 2.0));
    else if (key == QLatin1StringView("Source"))
        ReadSource(value);
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjPathMover::ReadSource(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // A line with fewer than five parts is dropped whole, and parts after the fifth are ignored.
    if (parts.size() <= 4)
        return;
    auto source = std::make_unique<TPathObjectSource>();
    source->ObjName = parts[0];
    source->PosStyle = StyleByte(parts[1]);
    source->PathStyle = StyleByte(parts[2]);
    source->HAlign = StyleByte(parts[3]);
    source->VAlign = StyleByte(parts[4]);
    FObjNames.push_back(std::move(source));
}

// Flags read NaN as off, while the numeric properties ignore it and keep their old value.
void TDGObjPathMover::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const bool isNumber = !std::isnan(number);
    switch (code) {
    case pcReturn: FReturn = Flag(number); break;
    case pcSpeed:
        if (isNumber)
            FSpeed = Clamp16(RoundInt(number));
        break;
    case pcAngle:
        // Changes the selected point and not the mover itself; without a valid selection, or with
        // NaN or an infinity, nothing happens.
        if (TPathItem* point = FPath.GetItem(FCurrent); point && ValidCurrent() && std::isfinite(number))
            point->Angle = static_cast<float>(number);
        break;
    case pcItemIndex:
        if (isNumber)
            SetCurrent(RoundInt(number));
        break;
    case pcTurbulence: FTurbulent = Flag(number); break;
    case pcEnableRotate: FEnableRotate = Flag(number); break;
    case pcStep:
        if (isNumber)
            SetStep(RoundInt(number));
        break;
    case pcFrequency:
        if (isNumber)
            SetFreq(number);
        break;
    case pcAmplify:
        if (isNumber)
            SetAmplify(number);
        break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjPathMover::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // With a valid selection, position and angle describe that point; otherwise the position is
    // the mover's own and the angle 0.
    const TPathItem* point = ValidCurrent() ? FPath.GetItem(FCurrent) : nullptr;
    switch (code) {
    case pcXPos: number = point ? point->X : Fx; break;
    case pcYPos: number = point ? point->Y : Fy; break;
    case pcReturn: number = FReturn ? 1 : 0; break;
    case pcSpeed: number = FSpeed; break;
    case pcAngle: number = point ? point->Angle : 0; break;
    case pcItemIndex: number = FCurrent; break;
    case pcCount: number = PointCount(); break;
    case pcTurbulence: number = FTurbulent ? 1 : 0; break;
    case pcEnableRotate: number = FEnableRotate ? 1 : 0; break;
    case pcStep: number = FStep; break;
    case pcFrequency: number = FFreq; break;
    case pcAmplify: number = FAmplifier; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // The results of a number property leave no stale text or object with the caller; the base
    // fills all three for its own codes.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjPathMover::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcCount, pcReturn, pcSpeed, pcItemIndex, pcEnableRotate, pcAngle, pcStep, pcTurbulence,
                     pcFrequency, pcAmplify})
        AddPropertyName(list, code);
}

// 0 becomes 1 and 80 becomes 50. The limit applies before the narrowing to 32 bits.
void TDGObjPathMover::SetStep(std::int64_t value) { FStep = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 1, 50)); }

void TDGObjPathMover::SetFreq(double value) { FFreq = FloatAtLeast(value, 2.0); }

void TDGObjPathMover::SetAmplify(double value) { FAmplifier = FloatAtLeast(value, 0.5); }

// Also sends every driven object to that point for its next move. The value is not checked here:
// ValidCurrent guards the edits, and MoveAlongPath leaves an object in place while its index lies
// outside the path.
void TDGObjPathMover::SetCurrent(std::int32_t value)
{
    FCurrent = value;
    for (const auto& info : FObjs)
        info->Current = value;
}

// ---- the path ----

void TDGObjPathMover::SetXPos(float x)
{
    // Moves the selected point along with the mover, so setting the position of a mover with a
    // selection edits the path.
    if (TPathItem* point = FPath.GetItem(FCurrent); point && ValidCurrent())
        point->X = x;
    Fx = x;
}

void TDGObjPathMover::SetYPos(float y)
{
    if (TPathItem* point = FPath.GetItem(FCurrent); point && ValidCurrent())
        point->Y = y;
    Fy = y;
}

bool TDGObjPathMover::Clear()
{
    FPath.Clear();
    // No point is left to select, so later position changes move only the mover.
    FCurrent = -1;
    return true;
}

// Appends a segment from the mover's position to the given point: a sine line from the exact
// coordinates when turbulent, else a straight line between rounded ones. The angle comes from the
// unrounded ends in both cases.
void TDGObjPathMover::PathTo(float x, float y)
{
    TDGPathObject segment;
    // A step stored as 0 or less would make no points.
    const int step = std::max(FStep, 1);
    if (FTurbulent)
        segment.CreateSineLine(step, Fx, Fy, x, y, FAmplifier, FFreq);
    else
        segment.CreateLinear(std::nearbyint(Fx), std::nearbyint(Fy), std::nearbyint(x), std::nearbyint(y), step);
    segment.SetAngle(static_cast<float>(base::LineAngle(Fx, Fy, x, y)));
    // A script drawing in a loop would otherwise grow the path without end.
    for (const TPathItem& point : segment.Path().Items()) {
        // At the cap the rest of the segment is dropped, so the path may end short of the
        // requested point.
        if (FPath.Count() >= kMaxPathPoints)
            break;
        FPath.Add(point);
    }
}

// Makes pairs of rounded coordinate and point index. Sorting the pairs puts points with equal
// coordinates in path order, which FindPoint relies on.
void TDGObjPathMover::BuildSort(TSortList& list, bool byX) const
{
    list.clear();
    list.reserve(std::size_t(PointCount()));
    for (int i = 0; i < PointCount(); ++i) {
        const TPathItem& point = FPath.Items()[std::size_t(i)];
        list.emplace_back(RoundInt(byX ? point.X : point.Y), i);
    }
    std::sort(list.begin(), list.end());
}

// Returns the path index of the point with the largest coordinate not above the value, or -1 if
// all lie above it. With points at 10, 20 and 30, 25 finds the one at 20, 40 the one at 30, and 5
// gives -1.
int TDGObjPathMover::FindPoint(const TSortList& list, float value)
{
    const std::int32_t key = RoundInt(value);
    // Paired with the smallest index, the key sorts before all its equals, so an exact match gives
    // the earliest point in the path with that coordinate.
    auto at = std::lower_bound(list.begin(), list.end(), std::make_pair(key, std::numeric_limits<int>::min()));
    if (at == list.end() || at->first != key) {
        if (at == list.begin())
            return -1;
        --at;
    }
    return at->second;
}

// ---- driven objects ----

void TDGObjPathMover::SetupObjects()
{
    // Also takes this mover's handlers off its former objects; otherwise the test for FOnDeleted
    // below would skip them as already watched.
    ClearObjects();
    if (!FParent)
        return;
    const TPathItem* first = FPath.GetItem(0);
    for (const auto& source : FObjNames) {
        TDGObjBase* object = FParent->GetObjectName(source->ObjName);
        // Driven already by another mover, or watched by something else.
        if (!object || object == this || object->FOnDeleted)
            continue;
        // Marks the object as taken as well, so a second source line with the same name is
        // skipped.
        object->FOnDeleted = TDeletionHandler{this};
        auto info = std::make_unique<TPathObjectInfo>();
        info->Obj = object->Ref();
        // The place at setup is the base for relative movement, where the path adds only its
        // distance from its first point.
        info->OrgX = RoundInt(object->Fx);
        info->OrgY = RoundInt(object->Fy);
        info->PosStyle = source->PosStyle;
        info->PathStyle = source->PathStyle;
        info->HAlign = source->HAlign;
        info->VAlign = source->VAlign;
        // Driving starts at the second point; the first serves as the origin for relative
        // positions.
        info->Current = 1;
        info->currentPos = first ? QPointF(first->X, first->Y) : QPointF();
        info->Delta = 1;
        FObjs.push_back(std::move(info));
    }
}

// Called by the handler for an object that is going away. Its entries lose their reference, so the
// loops that fetch the object get null and pass over it.
void TDGObjPathMover::ObjectDeleted(TDGObjBase& object)
{
    const ObjRef ref = object.Ref();
    for (const auto& info : FObjs)
        if (info->Obj == ref)
            info->Obj.Reset();
    ClearSources();
}

void TDGObjPathMover::SetActive(bool value)
{
    TDGObjBase::SetActive(value);
    // Switching on restarts all driven objects at the second point; switching off leaves their
    // indexes alone.
    if (FActive)
        for (const auto& info : FObjs)
            info->Current = 1;
}

void TDGObjPathMover::BeforePlay()
{
    TDGObjBase::BeforePlay();
    SetupObjects();
    // The speed counts ticks per step, so it must be at least 1. With 3, Action returns on two
    // ticks and moves the objects on the third.
    if (FSpeed <= 0)
        FSpeed = 1;
    FSpeedCount = FSpeed;
    BuildSortX();
    BuildSortY();
}

void TDGObjPathMover::Action()
{
    if (!FEnabled || !FActive)
        return;
    if (--FSpeedCount > 0)
        return;
    // A mover that is not locked adds the parent's scroll position to the places it computes in
    // MoveAlongPath.
    FOrg = FLocked || !FParent ? QPointF() : FParent->ScrollPos();
    // By index: a user macro may reach the mover, and the list is read afresh each time.
    for (std::size_t i = 0; i < FObjs.size(); ++i) {
        TDGObjBase* object = FObjs[i]->Obj.Get();
        // An object that is inactive or disabled is not stepped, so it later goes on from the same
        // point.
        if (object && object->FActive && object->FEnabled)
            MoveObject(*FObjs[i]);
    }
    FSpeedCount = FSpeed;
}

// The part of the width to subtract so that the object's middle (1) or right edge (2) lies on the
// point: 20 or 40 for a width of 40. Other values put the left edge there.
int TDGObjPathMover::AlignOffsetX(const TDGObjBase& object, std::uint8_t align) const
{
    return align == 1 ? object.FWidth / 2 : align == 2 ? object.FWidth : 0;
}

int TDGObjPathMover::AlignOffsetY(const TDGObjBase& object, std::uint8_t align) const
{
    return align == 1 ? object.FHeight / 2 : align == 2 ? object.FHeight : 0;
}

void TDGObjPathMover::MoveAlongPath(TPathObjectInfo& info, TDGObjBase& object)
{
    const int n = PointCount();
    // Without a point at Current (and a first point to measure from) the object stays.
    if (n < 2 || info.Current < 0 || info.Current > n - 1)
        return;
    // Copies, so both points keep their values even if the setters below lead to a change of the
    // path.
    const TPathItem r = FPath.Items()[std::size_t(info.Current)];
    const TPathItem p0 = FPath.Items()[0];
    const ObjRef ref = object.Ref();
    const double ox = FOrg.x(), oy = FOrg.y();
    // Relative placement: with the first point at 100, this one at 130 and the object set up at
    // 40, X becomes 70 plus the scroll offset. Other styles put the object on the point itself,
    // shifted by its alignment.
    if (info.PosStyle == 1) {
        object.SetXPos(static_cast<float>((double(r.X) - p0.X) + (info.OrgX + ox)));
        if (TDGObjBase* again = ref.Get())
            again->SetYPos(static_cast<float>((double(r.Y) - p0.Y) + (info.OrgY + oy)));
    } else {
        object.SetXPos(static_cast<float>(ox + r.X - AlignOffsetX(object, info.HAlign)));
        if (TDGObjBase* again = ref.Get())
            again->SetYPos(static_cast<float>(oy + r.Y - AlignOffsetY(*again, info.VAlign)));
    }
    if (TDGObjBase* again = ref.Get(); again && FEnableRotate)
        again->SetValue(pcAngle, r.Angle, QString(), nullptr);
    info.currentPos = QPointF(r.X, r.Y);
    info.Current += info.Delta;
    // Past either end. With five points and FReturn, the index steps from 4 to 5, turns round and
    // is set back to 4, so the end point is used twice before the way back. Without FReturn it
    // jumps to 1, which exists because n is at least 2.
    if (info.Current > n - 1 || info.Current < 0) {
        if (FReturn) {
            info.Delta = -info.Delta;
            info.Current += info.Delta;
        } else {
            info.Current = 1;
        }
    }
}

// Style 0 steps along the points. Style 1 looks up the object's X in the path and sets its Y, and
// style 2 does the reverse; neither advances Current.
void TDGObjPathMover::MoveObject(TPathObjectInfo& info)
{
    TDGObjBase* object = info.Obj.Get();
    if (!object)
        return;
    const ObjRef ref = info.Obj;
    const int n = PointCount();
    if (info.PathStyle == 0) {
        MoveAlongPath(info, *object);
    } else if (info.PathStyle == 1 || info.PathStyle == 2) {
        const bool byX = info.PathStyle == 1;
        const int b = byX ? FindPointByX(object->Fx) : FindPointByY(object->Fy);
        // The first and last points do not move the object, nor does -1 for a coordinate before
        // the path. The upper limit also rejects an index from the sorted lists that a path
        // shortened since no longer has.
        if (b >= 1 && b < n - 1) {
            const TPathItem& point = FPath.Items()[std::size_t(b)];
            const TPathItem& p0 = FPath.Items()[0];
            if (byX)
                object->SetYPos(info.PosStyle != 0 ? point.Y - p0.Y + float(info.OrgY)
                                                   : point.Y - float(AlignOffsetY(*object, info.VAlign)));
            else
                object->SetXPos(info.PosStyle != 0 ? point.X - p0.X + float(info.OrgX)
                                                   : point.X - float(AlignOffsetX(*object, info.HAlign)));
            if (TDGObjBase* again = ref.Get(); again && FEnableRotate)
                again->SetValue(pcAngle, point.Angle, QString(), nullptr);
        }
    }
    // The macro runs even if no point matched above, but not when the object has gone during the
    // move.
    TDGObjBase* moved = ref.Get();
    TMacroList* macro = Macro(ecUser);
    if (!moved || !macro || !FParent)
        return;
    FParent->EventValue1 = static_cast<double>(moved->Handle());
    // In style 0 the index has already advanced: after a plain forward step onto point 3 the macro
    // sees 4.
    FParent->EventValue2 = info.Current;
    FParent->EventObject = ref;
    // Kept last, because the macro may change the mover or its objects and nothing here uses info
    // afterwards.
    FParent->RunMacro(this, kMoveObjectEvent, macro);
}

// ---- the kind ----

KindInfo PathMoverKindInfo() { return SimpleKindInfo<TDGObjPathMover>(); }

} // namespace lumora::scene
