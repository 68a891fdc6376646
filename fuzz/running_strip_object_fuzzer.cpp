// The running strips' object records (the first input byte's second bit picks the strip along
// Y), read, stepped, drawn and hit-tested (moving_picture_fuzz.h).
#include "moving_picture_fuzz.h"

#include "scene/effects/running_strip_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lumora::scene;
    if (size >= 1 && (data[0] & 2))
        return lumora::fuzz::FuzzMovingPictureRecord<TDGObjRunVert>(data, size, RunVertKindInfo());
    return lumora::fuzz::FuzzMovingPictureRecord<TDGObjRunHorz>(data, size, RunHorzKindInfo());
}
