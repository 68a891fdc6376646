/*
 * Gives scripts a rectangle that reports scrolling past the view's edges and overlap with one
 * chosen object. Action handles the overlap and ScrollMoved the scrolling, each running a macro
 * only if the marker has one for that event. A private flag makes sure the default position is
 * given only to a marker that was neither copied nor filled from property text.
 */
#include "scene/effects/marker_object.h"

#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>

namespace lumora::scene {

namespace {

const QString& InViewName()
{
    static const QString name = QStringLiteral("OnInView");
    return name;
}

// Crossed 0 in either sense: from above to 0 or below, or from below to above.
bool Crossed(float before, float after) { return (before > 0 && after <= 0) || (before < 0 && after > 0); }

} // namespace

TDGObjMarker::TDGObjMarker()
{
    FStyle = kMarkerKindCode;
    FID = -1;
    FWidth = 20;
    FHeight = 50;
    macroUserName = InViewName();
}

void TDGObjMarker::SetParentScene(TDGScene* scene)
{
    TDGObjBase::SetParentScene(scene);
    // A fresh marker stands at the view's bottom; one read or copied keeps its place.
    if (scene && !FPlaced) {
        FPlaced = true;
        // The 50 is the marker's own height: in a view 600 high it stands at Y 550 and ends at the
        // bottom edge.
        Fy = static_cast<float>(scene->ViewHeight() - 50);
    }
}

void TDGObjMarker::CopyFrom(const TDGObjBase& source)
{
    // Set even before the base copy, so joining a scene later does not move the copy.
    FPlaced = true;
    TDGObjBase::CopyFrom(source);
    FID = -1;
    FStyle = kMarkerKindCode;
    macroUserName = InViewName();
    // The number is not passed on: a copy starts at 0 whatever its source had.
    FNameID = 0;
}

QString TDGObjMarker::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + QLatin1StringView("NameID:") + QString::number(FNameID) + QLatin1Char('\r');
}

void TDGObjMarker::SetPropText(const QString& key, const QString& value)
{
    FPlaced = true;
    if (key == QLatin1StringView("NameID"))
        FNameID = static_cast<std::int16_t>(std::clamp<std::int32_t>(DGStrToIntDef(value, 0), INT16_MIN, INT16_MAX));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjMarker::Action()
{
    if (!FActive || !FCollide)
        return;
    TDGObjBase* other = FWillCollideObj.Get();
    if (!other || other == this)
        return;
    const QRectF overlap = ObjRect().intersected(other->ObjRect());
    // Touching edges do not count as overlap. With no collide macro the flag stays on, so a macro
    // added later can still run.
    if (!(overlap.width() > 0 && overlap.height() > 0) || !Macro(ecCollide))
        return;
    // Once: a script turns the flag on again for the next time.
    FCollide = false;
    // Runs after the flag is cleared; the other way round, a script that turns it on again inside
    // this event would be undone.
    DoCollideEvent(other, 0);
}

void TDGObjMarker::ScrollMoved(float oldX, float oldY)
{
    if (!FEnabled || !FActive || !FParent)
        return;
    TDGScene& scene = *FParent;
    scene.EventValue1 = 0;
    scene.EventValue2 = 0;
    float d = 0;
    int limit = 0;
    // X goes first, so a diagonal scroll over both edges runs the event once. Moving from 5 to 0
    // counts as crossing, and going on from 0 to -5 does not count again.
    if (Crossed(oldX, Fx)) {
        d = Fx - oldX;
        limit = scene.ViewWidth();
    } else if (Crossed(oldY, Fy)) {
        d = Fy - oldY;
        limit = scene.ViewHeight();
    } else {
        return;
    }
    // In a view 800 wide, a move from 5 to -3 runs the event, while one from 500 to -300 is a full
    // 800 and does not.
    if (!(float(limit) > std::fabs(d)))
        return;
    if (TMacroList* macro = Macro(ecUser))
        scene.RunMacro(this, ecUser, macro);
}

KindInfo MarkerKindInfo() { return RecordKindInfo<TDGObjMarker>(kMarkerKindCode); }

} // namespace lumora::scene
