// The object record of the pose sprite kind (26), with its item and pose lines, checked as sprite_fuzz.h says.
#include "sprite_fuzz.h"

#include "scene/effects/pose_sprite_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return lumora::fuzz::CheckSpriteRecord<lumora::scene::TDGObjSpriteEx>(lumora::scene::PoseSpriteKindInfo(), data, size);
}
