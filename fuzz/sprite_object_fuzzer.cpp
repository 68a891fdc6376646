// The object record of the sprite kind (12), checked as sprite_fuzz.h says.
#include "sprite_fuzz.h"

#include "scene/effects/sprite_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return lumora::fuzz::CheckSpriteRecord<lumora::scene::TDGObjSprite>(lumora::scene::SpriteKindInfo(), data, size);
}
