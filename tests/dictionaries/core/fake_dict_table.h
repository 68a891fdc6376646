/*
 * Stands in for a real dictionary table so that searches can be tested without files. The
 * constructor sorts the records once, and record numbers are 1-based positions in that order. Go,
 * Seek and SeekNear move one shared current record, which Text, Number and the memo methods then
 * read, so a caller must position the table first. A failed Go or Seek leaves the current record
 * where it was.
 */
#pragma once
// A dictionary table held in memory: records sorted by the dictionary comparer, as the
// built tables are, and seeks by binary search with the same comparer.

#include "dictionaries/core/dict_table.h"
#include "dictionaries/core/dict_words.h"

#include "base/core/general_types.h"

#include <QHash>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace lumora::dictionaries::test {

struct FakeRecord {
    FakeRecord(QString word, int ord = 0, QString root = {}, bool meanings = true)
        : Word(std::move(word)), Ord(ord), Root(std::move(root)), Meanings(meanings)
    {
    }
    QString Word;
    int Ord = 0;
    QString Root;
    // Gives the record a default meanings memo; an entry in Memos for that field takes precedence
    // over it.
    bool Meanings = true;
    std::int64_t SoundPos = 0;
    std::int64_t Attributes = 0;
    // Memos by field: kind and bytes. Without an entry, "Meanings" holds a short text.
    QHash<QString, std::pair<std::uint8_t, QByteArray>> Memos;
};

class FakeDictTable final : public TDictTable {
public:
    // Passing false for active imitates a table that is not open: the records are kept, but
    // RecCount is 0 and no record can be reached.
    explicit FakeDictTable(std::vector<FakeRecord> records = {}, bool active = true) : m_active(active)
    {
        for (const auto& r : records)
            m_records.push_back(r);
        // The sort is stable, so words that compare equal keep the order they were given in. List
        // homonyms by rising Ord if a test expects them that way.
        std::stable_sort(m_records.begin(), m_records.end(), [](const FakeRecord& a, const FakeRecord& b) {
            return DictCompare(lumora::base::EncodeAnsi(a.Word), lumora::base::EncodeAnsi(b.Word)) < 0;
        });
    }
    // Record of a word (and homonym), for expectations.
    int RecordOf(const QString& word, int ord = 0) const
    {
        // Compares word and homonym exactly and does not move the current record. With "bank"
        // stored only as homonyms 1 to 4, the default ord of 0 gives 0.
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (m_records[i].Word == word && m_records[i].Ord == ord)
                return int(i) + 1;
        return 0;
    }
    // Counts calls to Seek, including those that find nothing; SeekNear is not counted.
    int Seeks = 0;

    bool Active() const override { return m_active; }
    int RecCount() const override { return m_active ? int(m_records.size()) : 0; }
    bool Go(int rec) override
    {
        if (!m_active || rec < 1 || rec > RecCount())
            return false;
        m_rec = rec;
        return true;
    }
    int RecNo() const override { return m_rec; }
    int Seek(const QString& word) override
    {
        ++Seeks;
        if (!m_active || word.isEmpty())
            return 0;
        const QByteArray key = lumora::base::EncodeAnsi(word);
        // The lower bound is the first record of a run of equal words: with "bank" at records 3 to
        // 6, Seek gives 3.
        auto it = std::lower_bound(m_records.begin(), m_records.end(), key, [](const FakeRecord& r, const QByteArray& k) {
            return DictCompare(lumora::base::EncodeAnsi(r.Word), k) < 0;
        });
        // The lower bound may also be the next greater word, so equality has to be checked before
        // the record is accepted.
        if (it == m_records.end() || DictCompare(lumora::base::EncodeAnsi(it->Word), key) != 0)
            return 0;
        m_rec = int(it - m_records.begin()) + 1;
        return m_rec;
    }
    // Gives -1 for an inactive table and 0 for an empty one. The comparison gets the length of the
    // key, so a prefix such as "caf" can stop at a longer word.
    int SeekNear(const QString& word) override
    {
        if (!m_active)
            return -1;
        const QByteArray key = lumora::base::EncodeAnsi(word);
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (DictNearCompare(lumora::base::EncodeAnsi(m_records[i].Word), key, int(key.size())) >= 0) {
                m_rec = int(i) + 1;
                return m_rec;
            }
        // A word beyond all the records lands on the last one, which also becomes the current
        // record.
        return m_records.empty() ? 0 : (m_rec = RecCount());
    }
    QString Text(const QString& field) const override
    {
        const FakeRecord* r = cur();
        if (!r) return {};
        if (field == kFieldWord) return r->Word;
        if (field == kFieldRoot) return r->Root;
        return {};
    }
    std::int64_t Number(const QString& field) const override
    {
        const FakeRecord* r = cur();
        if (!r) return 0;
        if (field == kFieldOrd) return r->Ord;
        if (field == kFieldSoundPos) return r->SoundPos;
        if (field == kFieldAttributes) return r->Attributes;
        return 0;
    }
    QByteArray Memo(const QString& field) override
    {
        if (!HasMemo(field)) return {};
        const FakeRecord* r = cur();
        // HasMemo has returned true, so the record exists here, and without an entry in Memos the
        // field can only be the meanings.
        return r->Memos.contains(field) ? r->Memos.value(field).second : QByteArray("meanings");
    }
    bool HasMemo(const QString& field) const override
    {
        const FakeRecord* r = cur();
        // An entry with empty bytes counts as no memo, even when Meanings is true.
        if (r && r->Memos.contains(field)) return !r->Memos.value(field).second.isEmpty();
        return r && field == kFieldMeanings && r->Meanings;
    }
    std::uint8_t MemoKind(const QString& field) const override
    {
        if (!HasMemo(field)) return 0;
        const FakeRecord* r = cur();
        return r->Memos.contains(field) ? r->Memos.value(field).first : std::uint8_t(1);
    }
    // The record (1-based) for adding memos after construction (records are sorted then).
    FakeRecord& Record(int rec) { return m_records[std::size_t(rec - 1)]; }

private:
    const FakeRecord* cur() const
    {
        // Null until the first successful move, because m_rec starts at 0, and null for an
        // inactive table.
        return m_active && m_rec >= 1 && m_rec <= RecCount() ? &m_records[std::size_t(m_rec - 1)] : nullptr;
    }
    std::vector<FakeRecord> m_records;
    bool m_active = true;
    int m_rec = 0;
};

} // namespace lumora::dictionaries::test
