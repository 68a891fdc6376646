// The scale-rotate kind's object record through its registry entry (transformed_picture_fuzz.h).
#include "transformed_picture_fuzz.h"

#include "scene/effects/scale_rotate_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return lumora::fuzz::FuzzTransformedPicture<lumora::scene::TDGObjScaleRotate>(lumora::scene::ScaleRotateKindInfo(), data, size);
}
