#pragma once
// TLMHistory: the back history of a dictionary view: the (head word, record) of every entry
// the view showed, oldest first, at most kMaxHistoryItems (the oldest falls out). Memory
// only. A record taken back out is checked by the view against its table before use (the
// tables may have been replaced since).
//
// Main thread only (owned by its view). Nothing here throws.

#include <QString>

#include <deque>

namespace lumora::dictionaries {

constexpr int kMaxHistoryItems = 50;

struct TLMWordItem {
    QString TheWord;
    int Data = 0;
};

class TLMHistory {
public:
    const TLMWordItem& AddItem(const QString& word, int dicId);
    // The newest item's record (its word in word); 0 and empty text when empty.
    int RemoveLast(QString& word);
    // The oldest item's record; 0 when empty.
    int RemoveFirst();
    int Count() const { return int(m_list.size()); }
    const TLMWordItem& Item(int i) const { return m_list.at(std::size_t(i)); }
    void Clear() { m_list.clear(); }

private:
    std::deque<TLMWordItem> m_list;
};

} // namespace lumora::dictionaries
