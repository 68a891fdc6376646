/*
 * Keeps texts with their integers in a vector of separately allocated items, and searches and
 * sorts them by locale collation. IndexOf, Sort, Find and CompareStrings all take their comparison
 * from one cached collator, so they agree on order and equality as long as the locale and case
 * setting stay the same. Adding or changing a text does not re-sort, so Sort has to run again
 * before Find can be relied on.
 */
#include "base/core/string_list.h"

#include <QCollator>
#include <QLocale>

#include <utility>

namespace lumora::base {

const QCollator& TDataStringList::collator() const
{
    const QLocale locale;
    // The cache is rebuilt when the default locale or the case flag differs from what it was made
    // with. A rebuild may destroy the previous collator, so a returned reference should not be
    // kept across such a change.
    if (!collator_ || collatorCase_ != FCaseSensitive || collator_->locale() != locale) {
        collator_ = std::make_shared<QCollator>(locale);
        collator_->setCaseSensitivity(FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        collatorCase_ = FCaseSensitive;
    }
    return *collator_;
}

int TDataStringList::CompareStrings(const QString& a, const QString& b) const
{
    return collator().compare(a, b);
}

void TDataStringList::AddData(const QString& st, std::int32_t data)
{
    auto item = std::make_unique<TDataStringItem>();
    item->valueString = st;
    item->valueData = data;
    List.push_back(std::move(item));
}

void TDataStringList::Delete(int index)
{
    if (valid(index))
        List.erase(List.begin() + index);
}

// Only the contents are swapped, so a pointer obtained from Item() still refers to the same
// position but now shows the other text.
void TDataStringList::ExchangeItems(int index1, int index2)
{
    if (!valid(index1) || !valid(index2))
        return;
    TDataStringItem& a = *List[size_t(index1)];
    TDataStringItem& b = *List[size_t(index2)];
    std::swap(a.valueString, b.valueString);
    std::swap(a.valueData, b.valueData);
}

// A linear scan, so the list need not be sorted. Equality is the collator's: without case
// sensitivity "abc" finds "ABC".
int TDataStringList::IndexOf(const QString& st) const
{
    const QCollator& c = collator();
    for (int i = 0; i < Count(); ++i)
        if (c.compare(List[size_t(i)]->valueString, st) == 0)
            return i;
    return -1;
}

void TDataStringList::quickSort(const QCollator& c, int l, int r)
{
    const auto text = [this](int i) -> const QString& { return List[size_t(i)]->valueString; };
    do {
        int i = l, j = r, p = (l + r) / 2;
        do {
            // Both scans stop at texts equal to the pivot, which keeps them from running past it.
            while (c.compare(text(i), text(p)) < 0)
                ++i;
            while (c.compare(text(j), text(p)) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    ExchangeItems(i, j);
                // The pivot is an index: follow its text when it moved.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // Recursion takes the left part and the outer loop continues with the right. For b, a, c
        // the pivot is a: b and a swap, leaving i = 1 and j = 0, so there is nothing to recurse
        // into and the loop goes on with b, c.
        if (l < j)
            quickSort(c, l, j);
        l = i;
    } while (l < r);
}

void TDataStringList::Sort()
{
    if (Count() < 2)
        return;
    quickSort(collator(), 0, Count() - 1);
}

bool TDataStringList::Find(const QString& s, int& index) const
{
    const QCollator& c = collator();
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int cmp = c.compare(List[size_t(mid)]->valueString, s);
        if (cmp < 0) {
            lo = mid + 1;
        } else {
            // A match does not end the search; it continues to the left to reach the first equal
            // item. In a, b, b, c the text b is met at 1, the range shrinks to 0, and index ends
            // as 1.
            hi = mid - 1;
            if (cmp == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

QString TDataStringList::GetItems(int index) const
{
    return valid(index) ? List[size_t(index)]->valueString : QString();
}

// The item keeps its position, so a new text can break the sorted order that Find needs.
void TDataStringList::SetItems(int index, const QString& value)
{
    if (valid(index))
        List[size_t(index)]->valueString = value;
}

std::int32_t TDataStringList::GetData(int index) const
{
    return valid(index) ? List[size_t(index)]->valueData : 0;
}

void TDataStringList::SetData(int index, std::int32_t value)
{
    if (valid(index))
        List[size_t(index)]->valueData = value;
}

void TDataStringList::Assign(const TDataStringList* source)
{
    // Without this test, Clear would empty the source before it was copied.
    if (source == this)
        return;
    Clear();
    if (!source)
        return;
    FCaseSensitive = source->FCaseSensitive;
    for (const auto& item : source->List)
        AddData(item->valueString, item->valueData);
}

} // namespace lumora::base
