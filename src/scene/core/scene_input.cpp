#include "scene/core/scene.h"

#include "scene/core/scene_object.h"

namespace lumora::scene {

TDGObjBase* TDGScene::ObjectBelow(const TDGObjBase& object)
{
    const QRectF rect = object.ObjRect();
    for (int i = ObjectCount() - 1; i >= 0; --i) {
        TDGObjBase* candidate = Object(i);
        if (candidate && candidate != &object && !candidate->FWillDeleted)
            if (TDGObjBase* target = candidate->IntersectWith(object, rect))
                return target;
    }
    return nullptr;
}

} // namespace lumora::scene
