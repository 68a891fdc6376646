// The scale kind's object record through its registry entry (transformed_picture_fuzz.h).
#include "transformed_picture_fuzz.h"

#include "scene/effects/scale_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return lumora::fuzz::FuzzTransformedPicture<lumora::scene::TDGObjScale>(lumora::scene::ScaleKindInfo(), data, size);
}
