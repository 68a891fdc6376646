#include "scene/core/object_ref.h"

#include "scene/core/scene_object.h"

#include <unordered_map>

namespace lumora::scene {

namespace {

// Handle numbers are never reused in a run, so a stale reference can never resolve to a
// newer object that took over its row.
struct HandleTable {
    std::uint64_t next = 1;
    std::unordered_map<std::uint64_t, TDGObjBase*> objects;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

} // namespace

ObjRef::ObjRef(const TDGObjBase* object) : FHandle(object ? object->Handle() : 0) {}

TDGObjBase* ObjRef::Get() const
{
    if (FHandle == 0)
        return nullptr;
    const auto& objects = Table().objects;
    const auto it = objects.find(FHandle);
    return it == objects.end() ? nullptr : it->second;
}

ObjRef ObjRef::FromHandle(std::uint64_t handle)
{
    ObjRef ref;
    ref.FHandle = handle;
    return ref;
}

std::uint64_t ObjRef::Register(TDGObjBase* object)
{
    HandleTable& table = Table();
    const std::uint64_t handle = table.next++;
    table.objects.emplace(handle, object);
    return handle;
}

void ObjRef::Unregister(std::uint64_t handle) { Table().objects.erase(handle); }

} // namespace lumora::scene
