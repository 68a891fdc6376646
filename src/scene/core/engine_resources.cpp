/*
 * Fills one image list per engine picture from a pack on construction and hands them out by enum
 * value; GetKivraResource builds the shared set on its first call.
 */
#include "scene/core/engine_resources.h"

#include "base/image/resource_file.h"

namespace lumora::scene {

TKivraResource::TKivraResource(const QString& packFile)
{
    const base::TQRTResourceFile pack(packFile.isEmpty() ? base::InterfacePackPath() : packFile);
    for (int i = 0; i < kEngineImageCount; ++i) {
        // Made even when the pack is unusable, because Image dereferences the slot without a null
        // test.
        FImages[i] = std::make_unique<base::TDEXImage>();
        // An unusable pack or entry leaves the list empty; LoadFromResource reads nothing then.
        if (pack.IsValid())
            FImages[i]->DEXBitmap()->LoadFromResource(&pack, kEngineImageEntries[i]);
        FImages[i]->SetScale(kEngineImageScale);
    }
}

TKivraResource::~TKivraResource() = default;

base::TDEXImage& TKivraResource::Image(TEngineImage which)
{
    return *FImages[int(which)];
}

const base::TDEXImage& TKivraResource::Image(TEngineImage which) const
{
    return *FImages[int(which)];
}

TKivraResource& GetKivraResource()
{
    static TKivraResource resources;
    return resources;
}

} // namespace lumora::scene
