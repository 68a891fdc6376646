#include "scene/core/scene.h"

#include <QFile>

namespace lumora::scene {

QIODevice* TDGScene::FileHandle() const { return FFileHandle.get(); }

} // namespace lumora::scene
