/*
 * Stores script variables and finds them by name, scanning a list from its front and trying the
 * local, global and application lists in turn. A slot can spare repeated searches: it remembers
 * the item found and the stamps of the three lists at that time. Adding a variable or emptying a
 * list changes its stamp, which makes slots filled earlier search again.
 */
#include "scene/core/variable_list.h"

#include <atomic>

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
    // "x" and "$x" both find an item stored as "$X", but an item stored as "X" is found by
    // neither.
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
    // Needed even though existing items stay where they are: a new local "$A" must hide a global
    // "$A" that a slot may still hold.
    FStamp = NewStamp();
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
    // Changes the item in place and leaves the stamp alone, so slots holding this item stay usable
    // and see the new number.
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
    // The first list with the name wins whatever kind its variable holds, so a local text hides a
    // global number.
    for (const TVariableList* list : {local, global, application}) {
        if (list) {
            if (TVariableItem* item = list->GetVar(name))
                return item;
        }
    }
    return nullptr;
}

// ---- cached look-ups ----

std::uint64_t TVariableList::NewStamp()
{
    // Each thread takes its own block of stamps from one counter, so no two lists ever share
    // a stamp and a stamp costs no locked operation.
    static std::atomic<std::uint64_t> blocks{0};
    thread_local std::uint64_t next = 0;
    thread_local std::uint64_t blockEnd = 0;
    if (next == blockEnd) {
        constexpr std::uint64_t kBlock = std::uint64_t(1) << 32;
        // Block 0 hands out 1 to 2^32 - 1 and block 1 starts at 2^32 + 1; blockEnd itself is never
        // handed out. Relaxed order is enough, since only the uniqueness of the block number
        // matters.
        next = blocks.fetch_add(1, std::memory_order_relaxed) * kBlock + 1;
        blockEnd = next - 1 + kBlock;
    }
    return next++;
}

namespace {

// 0 is no list's stamp, so a missing list never matches a present one.
std::uint64_t stampOf(const TVariableList* list) { return list ? list->Stamp() : 0; }

bool sameStorage(const QString& a, const QString& b) { return a.constData() == b.constData() && a.size() == b.size(); }

} // namespace

TVariableItem* FindVariable(const QString& name, const TVariableList* local, const TVariableList* global,
                            const TVariableList* application, TVariableSlot& slot)
{
    const std::uint64_t localStamp = stampOf(local);
    const std::uint64_t globalStamp = stampOf(global);
    const std::uint64_t applicationStamp = stampOf(application);
    const bool sameLists =
        slot.Item && slot.Local == localStamp && slot.Global == globalStamp && slot.Application == applicationStamp;
    // The stamps must be compared first: slot.Item may point to a freed variable until they match.
    // With unchanged lists and texts, the first call fills the slot, the second sets Kept and the
    // third returns here.
    if (sameLists && slot.Kept && sameStorage(name, slot.Key) && sameStorage(slot.Item->Name, slot.ItemName))
        return slot.Item;
    TVariableItem* item = FindVariable(name, local, global, application);
    if (sameLists && item == slot.Item) {
        // Found again over the same lists: worth keeping. Sharing the texts costs more than a
        // look-up that is made once (a new local list each run), so it waits for the second.
        if (!sameStorage(name, slot.Key))
            slot.Key = name;
        if (!sameStorage(item->Name, slot.ItemName))
            slot.ItemName = item->Name;
        slot.Kept = true;
        return item;
    }
    // A failed search stores nullptr, which never counts as sameLists, so a missing name is
    // searched for on every call.
    slot.Item = item;
    slot.Local = localStamp;
    slot.Global = globalStamp;
    slot.Application = applicationStamp;
    slot.Kept = false;
    return item;
}

} // namespace lumora::scene
