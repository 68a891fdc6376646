// The string list kind's object record (image id, kind, macros, property text with the
// separator line), read through the kind's registry entry as the scene's object reader hands
// it over. A record either fails or gives a list whose separator split, expression split and
// item operations keep its indexes inside the items, and whose written record reads back to
// the same property text.
#include "object_record_fuzz.h"

#include "scene/core/property_names.h"
#include "scene/interactive/string_list_object.h"

#include <QString>

using namespace lumora::scene;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    TDGScene scene;
    const KindInfo info = StringListKindInfo();
    std::unique_ptr<TDGStringList> list = lumora::fuzz::ReadKindRecord<TDGStringList>(
        scene, info, nullptr, data, size, "the string list kind made another kind");
    if (!list)
        return 0;
    const QString input = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    list->SetValue(pcDataText, 0, input, nullptr);
    for (int i = -1; i <= list->ItemCount(); ++i) {
        (void)list->GetItemText(i);
        (void)list->GetItemData(i);
    }
    list->SetValue(pcItemIndex, double(size) - 3, {}, nullptr);
    list->SetValue(pcText, 0, input.left(8), nullptr);
    list->InsertItem(input.left(4), 1, int(size % 7) - 3);
    list->DeleteItem(int(size % 5) - 2);
    list->SetValue(pcExpression, 0, input, nullptr);
    if (list->ItemCount() > 0 && list->SelIndex() != list->ItemCount() - 1)
        lumora::fuzz::Fail("an expression's split leaves another item selected than its last");
    QByteArray written;
    if (!list->Write(written))
        return 0;
    lumora::base::ByteReader again(written);
    if (!again.skip(3))
        lumora::fuzz::Fail("a written record has no head");
    std::unique_ptr<TDGObjBase> second = info.readFactory(scene, nullptr, again, 0x00090000);
    if (!second || !again.atEnd())
        lumora::fuzz::Fail("a written record does not read back");
    if (second->GetPropsText() != list->GetPropsText())
        lumora::fuzz::Fail("a written record reads back as another list");
    return 0;
}
