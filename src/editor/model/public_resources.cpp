#include "editor/model/public_resources.h"

#include "base/image/resource_file.h"

#include <utility>

namespace lumora::editor {

namespace {
// Interface pictures are stored at two pixels a unit.
constexpr float kInterfaceScale = 2;
}

TFEPublicResources::TFEPublicResources(const QString& packFile)
{
    const base::TQRTResourceFile pack(packFile);
    const std::pair<base::TDEXImage*, int> images[] = {
        {&dexSpeaker, kEntrySpeaker}, {&dexTools, kEntryEditTools}, {&dexIDs, kEntryFormatIDs},
        {&dexIndents, kEntryIndents}, {&dexTabs, kEntryTabs},         {&dexSwitch, kEntrySwitch}};
    for (const auto& [image, entry] : images) {
        // An entry the pack lacks leaves its image empty (it draws nothing).
        if (pack.IsValid())
            image->DEXBitmap()->LoadFromResource(&pack, entry);
        image->SetScale(kInterfaceScale);
    }
}

TFEPublicResources& PublicResources()
{
    static TFEPublicResources resources(base::InterfacePackPath());
    return resources;
}

} // namespace lumora::editor
