#include "scene/core/variable_list.h"

namespace lumora::scene {

namespace {

char16_t upperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; }

bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i].unicode()) != upperAscii(b[i].unicode()))
            return false;
    }
    return true;
}

// name as searched with its "$": the item's name must be "$" followed by name when name
// lacks it.
bool nameMatches(const QString& itemName, QStringView name)
{
    if (name.startsWith(u'$'))
        return sameText(itemName, name);
    return itemName.startsWith(u'$') && sameText(QStringView(itemName).sliced(1), name);
}

} // namespace

TVariableItem* TVariableList::Add(std::unique_ptr<TVariableItem> item)
{
    if (!item)
        return nullptr;
    List.push_back(std::move(item));
    return List.back().get();
}

TVariableItem* TVariableList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? List[size_t(index)].get() : nullptr;
}

TVariableItem* TVariableList::GetVar(QStringView name) const
{
    for (const auto& item : List) {
        if (nameMatches(item->Name, name))
            return item.get();
    }
    return nullptr;
}

TVariableItem* TVariableList::AddVar(const QString& name, std::uint8_t type, const QString& text,
                                     std::uint32_t object, double number)
{
    auto item = std::make_unique<TVariableItem>();
    item->Name = name;
    item->VarType = type;
    item->StValue = text;
    item->ObjValue = object;
    item->Value = number;
    return Add(std::move(item));
}

bool TVariableList::SetNumber(QStringView name, double number) const
{
    TVariableItem* item = GetVar(name);
    if (!item || item->VarType != vkNumber)
        return false;
    item->Value = number;
    return true;
}

bool TVariableList::SetText(QStringView name, const QString& text) const
{
    TVariableItem* item = GetVar(name);
    if (!item || item->VarType != vkText)
        return false;
    item->StValue = text;
    return true;
}

TVariableItem* FindVariable(QStringView name, const TVariableList* local, const TVariableList* global,
                            const TVariableList* application)
{
    for (const TVariableList* list : {local, global, application}) {
        if (list) {
            if (TVariableItem* item = list->GetVar(name))
                return item;
        }
    }
    return nullptr;
}

} // namespace lumora::scene
