#pragma once
// Stub object kinds for the scene core's tests, registered under their real kind codes so
// hand-built records use the real kind bytes. Each is a few lines over the object base.

#include "scene/core/kind_registry.h"
#include "scene/core/scene.h"
#include "scene/core/scene_object.h"

namespace lumora::scene::test {

inline constexpr int kPictureKind = 1;

// The plain picture: a drawing kind that receives its record's image and gives the image
// back to the scene on ReleaseResource.
class TPictureStub : public TDGObjBase {
public:
    TPictureStub() { FStyle = kPictureKind; }
    void CopyFrom(const TDGObjBase& source) override
    {
        TDGObjBase::CopyFrom(source);
        FStyle = kPictureKind;
    }
    void ReleaseResource()
    {
        if (FDib && FParent && !FParent->Designing())
            FParent->ReleaseImage(FID, *this);
    }
};

template <typename Kind>
std::unique_ptr<TDGObjBase> ReadKind(TDGScene& scene, base::TDibObject* image, base::ByteReader& reader, int version)
{
    auto object = std::make_unique<Kind>();
    if (!object->Read(&scene, image, reader, version))
        return nullptr;
    return object;
}

template <typename Kind>
std::unique_ptr<TDGObjBase> CopyKind(const TDGObjBase& source)
{
    auto object = std::make_unique<Kind>();
    object->CopyFrom(source);
    return object;
}

inline KindInfo PictureStubKind()
{
    KindInfo info;
    info.readFactory = ReadKind<TPictureStub>;
    info.copyFactory = CopyKind<TPictureStub>;
    info.receivesImage = true;
    info.drawingKind = true;
    return info;
}

} // namespace lumora::scene::test
