#pragma once
// TDGObjParticle, object kind 32 of a scene: an invisible emitter. Every Interval ticks it
// picks one of its named scene objects at random, has the scene copy it (the copy is named
// after its source with "_particle"), places the copy at a random point of its region and
// lets it live LifeTime ticks (0: until deleted otherwise), fading it over its last ten with
// Fade; at most Max copies live at a time. Each birth runs the user event, which scripts know
// as "OnBorn". GetObjX and GetObjY answer a free place in the region for the object a script
// runs for.
//
// The record is the base's; the kind adds these property-text lines after the base's, each
// ended by CR, stored as read:
//   "ObjNames:"  the names, each followed by the escape character (27)
//   "Max:", "Interval:", "LifeTime:"  decimal (no integer reads 0); a Max of 0 or less means
//               no births, an Interval of 0 or less waits a full run of the 16-bit countdown
//   "Region:"    left, top, right and bottom joined by commas
//   "Fade:"      "1" or "0"
//
// The particles belong to the scene; the emitter keeps weak references to them, and a
// particle that outlives its emitter stays in the scene and stops ageing. A copy of an
// emitter starts with no particles. An emitter never copies itself, and no birth happens
// while the scene already holds SceneParticleCap() particles of its emitters, so emitters
// that name each other cannot fill the memory. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/object_ref.h"
#include "scene/core/scene_object.h"

#include <QRectF>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace lumora::scene {

inline constexpr int kParticleKindCode = 32;

class TDGObjParticle : public TDGObjBase {
public:
    TDGObjParticle();
    ~TDGObjParticle() override;

    void SetActive(bool value) override;
    void SetEnabled(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    std::vector<TDGObjBase*> GetSubObjects() const override;
    void CopyFrom(const TDGObjBase& source) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override;
    void BeforePlay() override;
    void ChangePosition(float dx, float dy) override;
    bool MouseMove(float, float) override { return false; }
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }

    // Asks the scene to delete every living particle (queued deletions).
    void ClearAll();
    // The living particles, in order of birth.
    std::vector<TDGObjBase*> Particles() const { return GetSubObjects(); }
    // A free x (or y) in the region for the scene's current object: at most 64 draws, then
    // the last draw.
    int FreeX() const;
    int FreeY() const;

    // How many particles of emitters a scene may hold before births stop.
    static int SceneParticleCap();
    static void SetSceneParticleCap(int cap);

    QStringList FObjNames;
    std::int16_t FInterval = 10;
    std::int16_t FMax = 5;
    QRectF FRegion = QRectF(QPointF(0, 0), QPointF(640, 400));
    std::int16_t FLifeTime = 100;
    bool FFade = true;
    std::int16_t FCount = 0;

private:
    void Birth();
    void Forget(const TDGObjBase& particle);
    int LiveParticlesOfScene() const;
    int FreePosition(bool vertical) const;

    std::vector<ObjRef> FObjs;
};

// The registry entry of kind 32.
KindInfo ParticleKindInfo();

} // namespace lumora::scene
