#pragma once
// Weak references to scene objects. Every scene object gets a handle number when it is made,
// never given to another object in the same run of the program; an ObjRef holds that number
// and resolves it through one table, so a reference to an object that has been freed reads
// as none instead of pointing into freed memory. The scene's own references (focus, event
// object, stored objects of a script) and the object slots of other objects use it, and the
// handle number is the one form in which an object reaches a script as a value (no address
// ever does).
//
// Main thread only, like the scene objects themselves.

#include <cstdint>

namespace lumora::scene {

class TDGObjBase;

class ObjRef {
public:
    ObjRef() = default;
    // A reference to object; none for null.
    explicit ObjRef(const TDGObjBase* object);

    // The object while it exists, else null.
    TDGObjBase* Get() const;
    // 0 for none; the number stays the object's after it is freed (it then resolves to none).
    std::uint64_t Handle() const { return FHandle; }
    // A reference from a handle number; it resolves only while that object lives.
    static ObjRef FromHandle(std::uint64_t handle);

    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { FHandle = 0; }
    friend bool operator==(const ObjRef& a, const ObjRef& b) { return a.FHandle == b.FHandle; }

private:
    friend class TDGObjBase;
    // The table rows of the object's lifetime: the constructor takes a number, the
    // destructor gives it up.
    static std::uint64_t Register(TDGObjBase* object);
    static void Unregister(std::uint64_t handle);

    std::uint64_t FHandle = 0;
};

} // namespace lumora::scene
