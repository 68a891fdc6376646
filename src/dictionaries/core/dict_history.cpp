/*
 * Adds at the back of a deque and removes from either end.
 */
#include "dictionaries/core/dict_history.h"

namespace lumora::dictionaries {

const TLMWordItem& TLMHistory::AddItem(const QString& word, int dicId)
{
    m_list.push_back({word, dicId});
    // Dropping the front leaves references to other deque elements valid, so the returned item can
    // be used until it is itself removed.
    if (m_list.size() > std::size_t(kMaxHistoryItems))
        m_list.pop_front();
    return m_list.back();
}

int TLMHistory::RemoveLast(QString& word)
{
    word.clear();
    if (m_list.empty())
        return 0;
    const TLMWordItem item = m_list.back();
    m_list.pop_back();
    word = item.TheWord;
    return item.Data;
}

int TLMHistory::RemoveFirst()
{
    if (m_list.empty())
        return 0;
    const int data = m_list.front().Data;
    m_list.pop_front();
    return data;
}

} // namespace lumora::dictionaries
