#pragma once
// The kind registry: the object kinds of a scene (pictures, labels, exercises, ...) live in
// libraries above the scene core, which creates them by kind code when it reads a scene file
// and when it copies an object. Each of those libraries registers its kinds here from one
// function that the program calls at start-up; the core's tests register stubs under the
// same codes, so hand-built scene files use the real kind bytes.
//
// The kind sets that the scene itself relies on (which kinds receive the image of their
// record, which are drawing kinds, which are groups) are fixed tables of the core; a
// registration must agree with them.
//
// Factories answer an object or null (failure); they never throw. Main thread only.

#include "base/core/bytes.h"

#include <functional>
#include <memory>

namespace lumora::base {
class TDibObject;
}

namespace lumora::scene {

class TDGObjBase;
class TDGScene;

struct KindInfo {
    // Reads the rest of an object record (after its image id and kind byte).
    std::function<std::unique_ptr<TDGObjBase>(TDGScene& scene, base::TDibObject* image,
                                              base::ByteReader& reader, int version)>
        readFactory;
    // A copy of source, which is of this kind.
    std::function<std::unique_ptr<TDGObjBase>(const TDGObjBase& source)> copyFactory;
    bool receivesImage = false;
    bool drawingKind = false;
    bool groupKind = false;
};

class KindRegistry {
public:
    enum class AddResult {
        Added,
        RefusedCode,     // a code that names no kind
        FlagsDisagree,   // the flags differ from the core's tables for that code
        NoFactory,       // a factory is missing
        AlreadyAdded,
    };

    AddResult add(int code, KindInfo info);
    // The kind of that code; null when none is registered.
    const KindInfo* find(int code) const;
    // Forgets every kind (tests start from an empty registry).
    void clear();

    // The core's tables.
    static bool IsKindCode(int code);      // 0..255 without 3, 4, 5, 14-18, 23, 64-254
    static bool ReceivesImage(int code);   // the kinds whose record's image is handed to them
    static bool IsDrawingKind(int code);   // 1, 2, 6-13, 20-22, 25-27, 33, 41, 44, 61
    static bool IsGroupKind(int code);     // 36 (group), 57 (scroll box)

private:
    KindInfo FKinds[256];
    bool FAdded[256] = {};
};

// The program's one registry.
KindRegistry& Kinds();

// A kind whose objects keep everything in the object base's own record, with the flags of
// the core's tables for code: what the scene tool, benchmarks and fuzz targets use for codes
// whose own kinds they do not link.
KindInfo BaseRecordKind(int code);

} // namespace lumora::scene
