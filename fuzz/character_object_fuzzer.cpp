// The character kind's object record (image id, kind, macros, property text with the kind's
// own lines and its hot regions), read through the kind's registry entry. A record either
// fails or gives a character whose hit tests, draw and script codes stay safe and whose
// written record reads back to the same property text. The record's numbers also drive one
// move among solid rectangles, which must end with a finite box or the box unmoved.
#include "object_record_fuzz.h"

#include "base/core/bytes.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/objects/character_movement.h"
#include "scene/objects/character_object.h"

#include <cmath>
#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = CharacterKindInfo();
    const auto object = lumora::fuzz::ReadKindRecord<TDGObjCharacter>(scene, info, nullptr, data, size,
        "the character kind made another kind");
    if (!object)
        return 0;
    TDGObjCharacter* c = object.get();
    for (int y = -2; y < 10; ++y)
        for (int x = -2; x < 10; ++x)
            (void)(c->PtInObject(float(x), float(y)) || c->IsSolidAt(float(x), float(y)));
    lumora::base::TDGDibContext context(16, 16);
    context.BeginScene();
    c->Draw(context);
    context.EndScene();
    c->BeforePlay();
    for (int i = 0; i < 3; ++i)
        c->Action();
    const std::vector<QRectF> solids{QRectF(c->FMarginLeft, c->FMarginTop, c->FMarginRight, c->FMarginBottom),
                                     QRectF(0, 0, 40, 40)};
    const TResolvedMove move = ResolveMove(solids, QPointF(c->FAngle, c->FScaleX), QSizeF(c->FCenterPos.x(), 8),
                                           c->FScaleY, c->FGravity, c->FGravity > 0);
    if (!std::isfinite(move.TopLeft.x()) && std::isfinite(c->FAngle))
        lumora::fuzz::Fail("a move from a finite box ended outside the numbers");
    QByteArray written;
    if (!c->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != c->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another character");
    return 0;
}
