/*
 * Keeps the table from kind code to factories and flags, together with the fixed code sets a
 * registration has to match. add checks an entry against those sets before storing it, and find
 * answers from what was stored. BaseRecordKind builds an entry from the object base alone and
 * takes its flags from the same sets, so add finds them in agreement.
 */
#include "scene/core/kind_registry.h"

#include "scene/core/scene_object.h"

#include <initializer_list>
#include <utility>

namespace lumora::scene {

namespace {

bool InSet(int code, std::initializer_list<std::pair<int, int>> ranges)
{
    // Both ends of a range belong to it, so a single code is written twice, as in {23, 23}.
    for (const auto& [lo, hi] : ranges)
        if (code >= lo && code <= hi)
            return true;
    return false;
}

} // namespace

bool KindRegistry::IsKindCode(int code)
{
    return code >= 0 && code <= 255 && !InSet(code, {{3, 5}, {14, 18}, {23, 23}, {64, 254}});
}

bool KindRegistry::ReceivesImage(int code)
{
    return InSet(code, {{1, 2}, {6, 13}, {19, 21}, {25, 27}, {33, 33}, {41, 41}, {44, 44}, {61, 63}});
}

bool KindRegistry::IsDrawingKind(int code)
{
    return InSet(code, {{1, 2}, {6, 13}, {20, 22}, {25, 27}, {33, 33}, {41, 41}, {44, 44}, {61, 61}});
}

bool KindRegistry::IsGroupKind(int code) { return code == 36 || code == 57; }

KindRegistry::AddResult KindRegistry::add(int code, KindInfo info)
{
    // The first failed check decides the answer, and a refused entry leaves the registry as it
    // was.
    if (!IsKindCode(code))
        return AddResult::RefusedCode;
    if (info.receivesImage != ReceivesImage(code) || info.drawingKind != IsDrawingKind(code)
        || info.groupKind != IsGroupKind(code))
        return AddResult::FlagsDisagree;
    if (!info.readFactory || !info.copyFactory)
        return AddResult::NoFactory;
    const auto i = static_cast<std::size_t>(code);
    // The first registration of a code stays until clear; a later one does not replace it.
    if (FAdded[i])
        return AddResult::AlreadyAdded;
    FKinds[i] = std::move(info);
    FAdded[i] = true;
    return AddResult::Added;
}

// The pointer leads into FKinds: adding other kinds leaves it good, but clear empties the entry
// behind it.
const KindInfo* KindRegistry::find(int code) const
{
    // The range is tested before the cast, which would turn -1 into a huge index.
    if (code < 0 || code > 255 || !FAdded[static_cast<std::size_t>(code)])
        return nullptr;
    return &FKinds[static_cast<std::size_t>(code)];
}

void KindRegistry::clear()
{
    for (std::size_t i = 0; i < 256; ++i) {
        FKinds[i] = KindInfo();
        FAdded[i] = false;
    }
}

KindRegistry& Kinds()
{
    static KindRegistry registry;
    return registry;
}

namespace {

class TBaseRecordObject final : public TDGObjBase {
public:
    explicit TBaseRecordObject(int code) { FStyle = static_cast<std::uint8_t>(code); }
    void CopyFrom(const TDGObjBase& source) override
    {
        TDGObjBase::CopyFrom(source);
        FStyle = source.FStyle;
    }
};

} // namespace

KindInfo BaseRecordKind(int code)
{
    KindInfo info;
    // code is captured by value because the factory outlives this call.
    info.readFactory = [code](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                              int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TBaseRecordObject>(code);
        // A failed read destroys the half-read object and answers null.
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        // The code comes from the source object, so this factory captures nothing.
        auto object = std::make_unique<TBaseRecordObject>(source.FStyle);
        object->CopyFrom(source);
        return object;
    };
    info.receivesImage = KindRegistry::ReceivesImage(code);
    info.drawingKind = KindRegistry::IsDrawingKind(code);
    info.groupKind = KindRegistry::IsGroupKind(code);
    return info;
}

} // namespace lumora::scene
