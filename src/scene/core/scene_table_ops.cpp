#include "scene/core/scene.h"

#include "scene/core/scene_object.h"
#include "scene/core/scene_tables.h"

namespace lumora::scene {

base::TDibObject* TDGScene::ImageOfID(int) { return nullptr; }

void TDGScene::ReleaseImage(int, TDGObjBase&) {}

} // namespace lumora::scene
