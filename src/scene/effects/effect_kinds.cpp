#include "scene/effects/effect_kinds.h"

#include "scene/core/kind_registry.h"
#include "scene/effects/rotate_object.h"
#include "scene/effects/scale_object.h"
#include "scene/effects/scale_rotate_object.h"
#include "scene/effects/skew_object.h"

namespace lumora::scene {

void RegisterSceneEffectKinds()
{
    if (!Kinds().find(kRotateKindCode)) Kinds().add(kRotateKindCode, RotateKindInfo());
    if (!Kinds().find(kScaleKindCode)) Kinds().add(kScaleKindCode, ScaleKindInfo());
    if (!Kinds().find(kScaleRotateKindCode)) Kinds().add(kScaleRotateKindCode, ScaleRotateKindInfo());
    if (!Kinds().find(kSkewKindCode)) Kinds().add(kSkewKindCode, SkewKindInfo());
}

} // namespace lumora::scene
