/*
 * Ages and deletes the particles an emitter has made, then counts down to its next birth. Action
 * does both: it lowers the particles' remaining life in FInternalData, and when FCount reaches 0
 * it calls Birth, which copies a named scene object, places it and adds a weak reference to FObjs.
 * The way back is the hook Birth sets on the copy: when the particle goes, Forget drops its
 * reference. BeforePlay loads FCount, so it has to come before the first tick of a play. Free
 * places for scripts are searched along one axis at a time.
 */
#include "scene/effects/particle_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/effects/effect_random.h"
#include "scene/effects/effect_values.h"
#include "scene/objects/record_kind.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace lumora::scene {

namespace {

// Tied to the factor 10 in Action: nine ticks left give opacity 90, one gives 10. Another length
// needs another factor.
constexpr int kFadeTicks = 10;
constexpr int kFreePositionDraws = 64;
// One limit for the whole process, shared by all scenes; 0 stops births.
int gSceneParticleCap = 2000;

using effects::Clamp16;
using effects::Round16;

// A region's extent as a whole number of pixels (0 for one that is no number).
int Extent(double size) { return static_cast<int>(RoundToRange(size, INT32_MIN / 2, INT32_MAX / 2)); }

float Finite(double value) { return std::isfinite(value) ? static_cast<float>(value) : 0.0f; }

} // namespace

TDGObjParticle::TDGObjParticle()
{
    FStyle = kParticleKindCode;
    FID = -1;
    macroUserName = QStringLiteral("OnBorn");
}

TDGObjParticle::~TDGObjParticle()
{
    // The particles stay in the scene; they must not tell a freed emitter of their end.
    for (const ObjRef& ref : FObjs)
        if (TDGObjBase* particle = ref.Get())
            particle->FOnDeleted = nullptr;
}

int TDGObjParticle::SceneParticleCap() { return gSceneParticleCap; }
void TDGObjParticle::SetSceneParticleCap(int cap) { gSceneParticleCap = std::max(cap, 0); }

std::vector<TDGObjBase*> TDGObjParticle::GetSubObjects() const
{
    std::vector<TDGObjBase*> out;
    // Dead references are passed over, so the size of the answer is the number alive even while
    // FObjs still holds stale entries.
    for (const ObjRef& ref : FObjs)
        if (TDGObjBase* particle = ref.Get())
            out.push_back(particle);
    return out;
}

void TDGObjParticle::SetActive(bool value)
{
    // Taken before the base changes FActive. Only a real switch from off to on clears the last
    // run's particles; setting an active emitter active again keeps them.
    const bool switchedOn = value && !FActive;
    TDGObjBase::SetActive(value);
    if (switchedOn)
        ClearAll();
}

void TDGObjParticle::SetEnabled(bool value)
{
    TDGObjBase::SetEnabled(value);
    for (TDGObjBase* particle : GetSubObjects())
        particle->SetEnabled(value);
}

QString TDGObjParticle::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("ObjNames:"), DGListToStr(FObjNames));
    line(QLatin1StringView("Max:"), QString::number(FMax));
    line(QLatin1StringView("Interval:"), QString::number(FInterval));
    line(QLatin1StringView("LifeTime:"), QString::number(FLifeTime));
    line(QLatin1StringView("Region:"), DGRectFToStr(FRegion));
    line(QLatin1StringView("Fade:"), DGBoolToStr(FFade));
    return text;
}

void TDGObjParticle::SetPropText(const QString& key, const QString& value)
{
    // Text values are stored as read, while SetValue raises them to a minimum: Max 1 read from
    // text stays 1, Max 1 written by code becomes 2.
    if (key == QLatin1StringView("ObjNames")) {
        FObjNames.clear();
        DGStrToList(value, FObjNames);
    } else if (key == QLatin1StringView("Max")) {
        FMax = Clamp16(DGStrToIntDef(value, 0));
    } else if (key == QLatin1StringView("Interval")) {
        FInterval = Clamp16(DGStrToIntDef(value, 0));
    } else if (key == QLatin1StringView("LifeTime")) {
        FLifeTime = Clamp16(DGStrToIntDef(value, 0));
    } else if (key == QLatin1StringView("Region")) {
        FRegion = DGStrToRectF(value);
    } else if (key == QLatin1StringView("Fade")) {
        FFade = DGStrToBool(value);
    } else {
        TDGObjBase::SetPropText(key, value);
    }
}

void TDGObjParticle::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kParticleKindCode;
    if (const auto* emitter = dynamic_cast<const TDGObjParticle*>(&source)) {
        FObjNames = emitter->FObjNames;
        FInterval = emitter->FInterval;
        FMax = emitter->FMax;
        FRegion = emitter->FRegion;
        FLifeTime = emitter->FLifeTime;
        FFade = emitter->FFade;
    }
    // The source's particles tell the source of their end, not this copy.
    FObjs.clear();
    FCount = 0;
    macroUserName = QStringLiteral("OnBorn");
}

void TDGObjParticle::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcRegionLeft: FRegion.setLeft(Finite(number)); break;
    case pcRegionTop: FRegion.setTop(Finite(number)); break;
    case pcRegionRight: FRegion.setRight(Finite(number)); break;
    case pcRegionBottom: FRegion.setBottom(Finite(number)); break;
    case pcMaximum: FMax = std::max<std::int16_t>(Round16(number), 2); break;
    case pcInterval: FInterval = std::max<std::int16_t>(Round16(number), 1); break;
    case pcLifeTime: FLifeTime = std::max<std::int16_t>(Round16(number), 0); break;
    case pcFaded: FFade = effects::Flag(number); break;
    case pcGetObjX:
    case pcGetObjY: break; // read only
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjParticle::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcRegionLeft: number = FRegion.left(); break;
    case pcRegionTop: number = FRegion.top(); break;
    case pcRegionRight: number = FRegion.right(); break;
    case pcRegionBottom: number = FRegion.bottom(); break;
    case pcMaximum: number = FMax; break;
    case pcInterval: number = FInterval; break;
    case pcLifeTime: number = FLifeTime; break;
    case pcFaded: number = FFade ? 1 : 0; break;
    case pcGetObjX: number = FreeX(); break;
    case pcGetObjY: number = FreeY(); break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjParticle::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcMaximum, pcInterval, pcFaded,
                     pcLifeTime, pcGetObjX, pcGetObjY})
        AddPropertyName(list, code);
}

// ---- births and deaths ----

void TDGObjParticle::Action()
{
    if (FObjNames.isEmpty() || !FParent || !FActive || !FEnabled || FParent->Designing())
        return;
    if (FLifeTime > 0) {
        // A snapshot: deletions are queued, but a macro run may still change the list.
        for (TDGObjBase* particle : GetSubObjects()) {
            if (particle->FWillDeleted)
                continue;
            // Born with 100, a particle has 9 left on its 91st tick and goes to opacity 90; on the
            // 100th it has 0 and is queued for deletion. One born while LifeTime was 0 carries 0,
            // so when LifeTime is raised in play it falls to -1 and ends on that tick; the max
            // keeps its opacity from going negative.
            particle->FInternalData -= 1;
            const int left = particle->FInternalData;
            if (FFade && left < kFadeTicks)
                particle->SetTrans(std::max(left, 0) * 10);
            if (left <= 0)
                FParent->DeleteThis(particle);
        }
    }
    // Unsigned arithmetic makes the countdown wrap instead of overflow. 10 reaches 0 on the tenth
    // tick; 0 becomes -1 and needs 65536 ticks to come round.
    FCount = static_cast<std::int16_t>(static_cast<std::uint16_t>(FCount) - 1u);
    if (FCount != 0)
        return;
    Birth();
    // Reloaded after the birth, so an interval changed by the born macro counts at once. A birth
    // that was refused also waits the full interval.
    FCount = FInterval;
}

void TDGObjParticle::Birth()
{
    if (int(GetSubObjects().size()) >= FMax)
        return;
    const QString name = FObjNames[EffectRandom(int(FObjNames.size()))];
    TDGObjBase* source = FParent->GetObjectName(name);
    // Copying itself would make emitters of emitters without end.
    if (!source || source == this || LiveParticlesOfScene() >= gSceneParticleCap)
        return;
    // Taken before NewFrom and tested after it, so that no member is touched if making the copy
    // ended the emitter.
    const ObjRef self = Ref();
    TDGObjBase* clone = FParent->NewFrom(source);
    if (!clone || !self.Get())
        return;
    clone->FName = source->FName + QStringLiteral("_particle");
    // The hook holds the weak reference, not this: once the emitter is gone it finds nothing and
    // does nothing.
    clone->FOnDeleted = [self](TDGObjBase& particle) {
        if (auto* emitter = dynamic_cast<TDGObjParticle*>(self.Get()))
            emitter->Forget(particle);
    };
    const int w = Extent(FRegion.width());
    const int h = Extent(FRegion.height());
    // In a region that starts at 100 and is 200 wide, a draw of 0.25 gives 150.
    const double x = FRegion.left() + EffectRandom() * w;
    const double y = FRegion.top() + EffectRandom() * h;
    clone->SetPosition(Finite(x), Finite(y));
    // The copy runs whatever state its source is in, so a source may stand disabled in the scene.
    clone->SetEnabled(true);
    clone->SetActive(true);
    clone->FInternalData = FLifeTime;
    // Listed before the macro runs, so the born event already finds the new particle in
    // GetSubObjects.
    FObjs.push_back(clone->Ref());
    if (TMacroList* born = Macro(ecUser)) {
        FParent->EventValue1 = 0;
        FParent->EventValue2 = 0;
        FParent->RunMacro(this, ecUser, born);
    }
}

void TDGObjParticle::Forget(const TDGObjBase& particle)
{
    const ObjRef gone = particle.Ref();
    std::erase_if(FObjs, [&](const ObjRef& ref) { return ref == gone || !ref.Get(); });
}

// Needs a parent, which Action has tested before it calls Birth. Birth asks for this number last,
// because it takes a walk over all objects of the scene.
int TDGObjParticle::LiveParticlesOfScene() const
{
    // An emitter that is itself a particle is reached through the scene and through its
    // emitter: count each once.
    std::unordered_set<std::uint64_t> seen;
    int count = 0;
    for (const ObjRef& ref : FParent->AllObjects())
        if (const auto* emitter = dynamic_cast<const TDGObjParticle*>(ref.Get()))
            if (seen.insert(emitter->Handle()).second)
                count += int(emitter->GetSubObjects().size());
    return count;
}

void TDGObjParticle::ClearAll()
{
    if (!FParent)
        return;
    for (TDGObjBase* particle : GetSubObjects())
        FParent->DeleteThis(particle);
}

void TDGObjParticle::BeforePlay()
{
    TDGObjBase::BeforePlay();
    // The first birth falls on tick FInterval of the play. References from before it are dropped,
    // and their objects are not deleted here.
    FCount = FInterval;
    FObjs.clear();
}

void TDGObjParticle::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    if (!FLocked)
        FRegion.translate(dx, dy);
}

// ---- free places ----

int TDGObjParticle::FreeX() const { return FreePosition(false); }
int TDGObjParticle::FreeY() const { return FreePosition(true); }

int TDGObjParticle::FreePosition(bool vertical) const
{
    const double lo = vertical ? FRegion.top() : FRegion.left();
    const double hi = vertical ? FRegion.bottom() : FRegion.right();
    const int extent = Extent(vertical ? FRegion.height() : FRegion.width());
    auto draw = [&] { return lo + EffectRandom() * extent; };
    const TDGObjBase* current = FParent ? FParent->CurrentObj.Get() : nullptr;
    // With no current object there is no size to test against, so one plain draw is the answer.
    if (!current)
        return Extent(draw());
    const double size = vertical ? current->FHeight : current->FWidth;
    // Whether a particle other than current overlaps the band [at, at + size) across the scene.
    auto taken = [&](double at) {
        for (const TDGObjBase* particle : GetSubObjects()) {
            if (particle == current)
                continue;
            const QRectF r = particle->ObjRect();
            const double start = vertical ? r.top() : r.left();
            const double end = vertical ? r.bottom() : r.right();
            // Touching is not overlapping. For a size of 32 at 50 the band ends at 82, so a
            // particle from 60 to 92 takes it; at 92 the same particle only touches and the place
            // is free.
            if (start < at + size && at < end)
                return true;
        }
        return false;
    };
    double at = vertical ? current->Fy : current->Fx;
    // Starts from the object's own place and keeps it if it lies inside and is free. The last draw
    // is not tested any more, so a crowded region may answer a taken place.
    for (int drawn = 0; drawn < kFreePositionDraws && (at < lo || at > hi || taken(at)); ++drawn)
        at = draw();
    return Extent(at);
}

KindInfo ParticleKindInfo() { return RecordKindInfo<TDGObjParticle>(kParticleKindCode); }

} // namespace lumora::scene
