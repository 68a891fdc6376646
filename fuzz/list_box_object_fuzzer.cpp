// The list box kind's object record (image id, kind, macros, property text with the list's
// own lines and its stored items), read through the kind's registry entry in a playing scene
// with two pictures. A record either fails or gives a list whose item codes, selection, keys,
// image mode and refresh stay inside its items, and whose written record reads back to the
// same property text.
#include "interactive_kind_fuzz.h"

#include "base/image/dib_object.h"
#include "scene/core/property_names.h"
#include "scene/interactive/list_box_object.h"

#include <QString>

#include <memory>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::WarmListFont<TDGObjListBox>();
    if (lumora::fuzz::HasUnescapedCharRef(data, size))
        return 0;
    const QString input = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(std::min<std::size_t>(size, 64)));
    lumora::fuzz::FuzzInteractiveRecord<TDGObjListBox>(
        ListBoxKindInfo(), data, size, "the list box kind made another kind", [&](TDGScene& scene, TDGObjListBox& list) {
            for (int side : {12, 0}) {
                auto dib = std::make_shared<lumora::base::TDibObject>(true);
                dib->SetSize(side, side);
                scene.AddDib(dib);
            }
            list.BeforePlay();
            const int n = list.Count();
            for (int i = -1; i <= n; ++i) {
                list.SetValue(pcIndex, i, {}, nullptr);
                list.SetValue(pcItemIcon, i, {}, nullptr);
                list.SetValue(pcItemEnable, i % 2, {}, nullptr);
                list.SetValue(pcItemIndex, n - i, {}, nullptr);
                (void)list.GetItemText(i);
                (void)list.GetItemIconIndex(i);
            }
            list.SetValue(pcNewItem, 0, input, nullptr);
            list.SetValue(pcText, 0, input, nullptr);
            list.InsertItem(input, int(size % 5) - 1);
            for (int key : {40, 40, 38, 35, 36, 33, 34, 13})
                list.KeyDown(key, 0);
            list.CheckClick(float(list.FWidth) / 2, 10);
            (void)list.MouseWheel(-1, list.Fx + 1, list.Fy + 1);
            list.Sort();
            list.RefreshContent();
            list.SetImageList(QStringLiteral("0,1,") + input);
            list.SetUseImageList(!list.UseImageList());
            list.RefreshContent();
            list.DeleteItem(0);
            if (list.CurrentItem() != nullptr)
                lumora::fuzz::Fail("a deleted item is still the current one");
            list.SetDataText(input);
            list.SetUseImageList(!list.UseImageList());
            list.RefreshContent();
        });
    return 0;
}
