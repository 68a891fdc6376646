#pragma once
// A sortable list of texts each carrying an integer. Texts compare by the user's locale
// (QCollator of the default QLocale), case-insensitively unless CaseSensitive is set.
// Find is a binary search and is meaningful only on a list sorted with the same
// comparison (changing CaseSensitive after Sort makes it unreliable).
//
// Nothing throws: indices outside the list read as empty text or 0 and writes to them are
// ignored.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QCollator;

namespace lumora::base {

struct TDataStringItem {
    QString valueString;
    std::int32_t valueData = 0;
};

class TDataStringList {
public:
    TDataStringList() = default;
    TDataStringList(const TDataStringList&) = delete;
    TDataStringList& operator=(const TDataStringList&) = delete;

    int Count() const { return int(List.size()); }
    void Add(const QString& s) { AddData(s, 0); }
    void AddData(const QString& st, std::int32_t data);
    void Delete(int index);
    void Clear() { List.clear(); }
    // Swaps the texts and data of two items; the item objects stay in place.
    void ExchangeItems(int index1, int index2);
    // The first item comparing equal to st, -1 when none.
    int IndexOf(const QString& st) const;
    // Ascending by text (quicksort on the middle index; equal texts may change order).
    void Sort();
    // Binary search of a sorted list: true when an item equals s; index receives the
    // first item not below s (the insertion point, the first of several equal items).
    bool Find(const QString& s, int& index) const;

    QString GetItems(int index) const;
    void SetItems(int index, const QString& value);
    std::int32_t GetData(int index) const;
    void SetData(int index, std::int32_t value);
    // Clears the list; copies CaseSensitive and every text and datum of source (nullptr
    // leaves the list empty).
    void Assign(const TDataStringList* source);

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }

    // The item object at index (nullptr outside the list).
    const TDataStringItem* Item(int index) const { return valid(index) ? List[size_t(index)].get() : nullptr; }

    // Compares two texts as the list does (negative, 0 or positive).
    int CompareStrings(const QString& a, const QString& b) const;

private:
    bool valid(int index) const { return index >= 0 && index < Count(); }
    // The comparison of the current locale and case setting (made again when either changed).
    const QCollator& collator() const;
    void quickSort(const QCollator& c, int l, int r);

    std::vector<std::unique_ptr<TDataStringItem>> List;
    bool FCaseSensitive = false;
    mutable std::shared_ptr<QCollator> collator_;
    mutable bool collatorCase_ = false;
};

} // namespace lumora::base
