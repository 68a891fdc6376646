// The run-scale kind's object record, read, stepped, drawn and hit-tested (moving_picture_fuzz.h).
#include "moving_picture_fuzz.h"

#include "scene/effects/run_scale_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return lumora::fuzz::FuzzMovingPictureRecord<lumora::scene::TDGObjRunScale>(data, size, lumora::scene::RunScaleKindInfo());
}
