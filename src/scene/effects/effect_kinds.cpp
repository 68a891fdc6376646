#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/effects/merge_object.h"
#include "scene/effects/run_scale_object.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
    if (!Kinds().find(kRunScaleKindCode)) Kinds().add(kRunScaleKindCode, RunScaleKindInfo());
    if (!Kinds().find(kMergeKindCode)) Kinds().add(kMergeKindCode, MergeKindInfo());
}

} // namespace lumora::scene
