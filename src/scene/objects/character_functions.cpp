// "CHARDRAW"(character, x, y, source x, source y, source width, source height, scale x,
// scale y, opacity): draws the character's frame on screen with the scene's drawing context
// and answers 1; 0 (nothing drawn) with fewer arguments, an argument of the wrong kind, a
// number that is not finite, no character or no drawing context.
#include "scene/objects/character_object.h"

#include "scene/core/scene.h"
#include "scene/script/formula.h"

#include <algorithm>
#include <array>
#include <limits>

namespace lumora::scene {

namespace {

int fnCharDraw(const TToken& call, const TFormulaContext& context, TFormulaValue& value)
{
    value.Number = 0;
    if (ArgumentCount(call) < 10 || !context.Scene)
        return fkNumber;
    TFormulaValue v;
    if (EvaluateArgument(call, 0, context, v) != fkObject)
        return fkNumber;
    const ObjRef character = v.Object;
    std::array<int, 9> n{};
    for (int i = 0; i < 9; ++i) {
        std::int64_t whole = 0;
        if (EvaluateArgument(call, i + 1, context, v) != fkNumber || !ScriptRound(v.Number, whole))
            return fkNumber;
        n[std::size_t(i)] = static_cast<int>(
            std::clamp<std::int64_t>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // The arguments were evaluated after the object: one of them may have freed it.
    auto* object = dynamic_cast<TDGObjCharacter*>(character.Get());
    base::TDGDibContext* drawing = context.Scene->WorkContext();
    if (!object || !drawing)
        return fkNumber;
    object->DrawEx(*drawing, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]);
    value.Number = 1;
    return fkNumber;
}

} // namespace

void RegisterCharacterFunctions() { RegisterFormulaFunction(u"CHARDRAW", fnCharDraw); }

} // namespace lumora::scene
