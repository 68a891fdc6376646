// The object record of a scene file (image id, kind, macros, property text), read by the
// object base as the scene's object reader hands it over. A record either fails or gives an
// object whose fields keep their ranges; an object that writes reads back to the same
// property text.
#include "fuzz_support.h"

#include "base/core/bytes.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

#include <cmath>
#include <cstdlib>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::base::ByteReader reader(data, size);
    std::int16_t id = 0;
    std::uint8_t kind = 0;
    if (!reader.i16(id) || !reader.u8(kind))
        return 0;
    TDGScene scene;
    TDGObjBase object;
    if (!object.Read(&scene, nullptr, reader, 0x00090000))
        return 0;
    if (object.FWidth < 0 || object.FHeight < 0 || std::abs(object.FFlipX) != 1 || std::abs(object.FFlipY) != 1
        || object.FTrans < 0 || object.FTrans > 100)
        lumora::fuzz::Fail("a stored value left its field's range");
    if (!std::isfinite(object.Fx) || !std::isfinite(object.Fy))
        lumora::fuzz::Fail("a stored position is not finite");
    QByteArray written;
    if (!object.Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    TDGObjBase second;
    if (!again.skip(3) || !second.Read(&scene, nullptr, again, 0x00090000) || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second.GetPropsText() != object.GetPropsText() || second.GetMacroCount() != object.GetMacroCount())
        lumora::fuzz::Fail("a written record reads back as another object");
    return 0;
}
