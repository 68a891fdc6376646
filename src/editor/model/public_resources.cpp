#include "editor/model/public_resources.h"

#include "base/image/resource_file.h"

namespace lumora::editor {

namespace {
// Interface pictures are stored at two pixels a unit.
constexpr float kInterfaceScale = 2;
}

TFEPublicResources::TFEPublicResources(const QString& packFile)
{
    const base::TQRTResourceFile pack(packFile);
    if (pack.IsValid()) {
        dexSpeaker.DEXBitmap()->LoadFromResource(&pack, kEntrySpeaker);
        dexTools.DEXBitmap()->LoadFromResource(&pack, kEntryEditTools);
    }
    dexSpeaker.SetScale(kInterfaceScale);
    dexTools.SetScale(kInterfaceScale);
}

TFEPublicResources& PublicResources()
{
    static TFEPublicResources resources(base::InterfacePackPath());
    return resources;
}

} // namespace lumora::editor
