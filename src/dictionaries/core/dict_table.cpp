/*
 * Adapts an ODF table to the dictionary look-ups, reading fields from its current record and
 * searching by word. Searches use two in-memory lists, exact keys and accent-folded words, in
 * which entry i belongs to record i + 1. Both are built on the first search, and when they cannot
 * be used the file's own seek takes over. The index builder derives its keys with the same
 * function as the exact list, so the two orders can agree.
 */
#include "dictionaries/core/dict_table.h"

#include "dictionaries/core/dict_words.h"

#include "base/core/general_types.h"
#include "database/table_component.h"

#include <algorithm>

namespace lumora::dictionaries {

namespace {

std::string upperAscii(const QByteArray& bytes)
{
    std::string s(bytes.constData(), std::size_t(bytes.size()));
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

// Bytes behind the first NUL are not part of the word and would otherwise end up in the search
// keys.
QByteArray storedWord(lumora::database::TODFFile& f)
{
    QByteArray raw = f.fs(kFieldWord);
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    return raw;
}

} // namespace

using lumora::database::TODFFile;
using lumora::database::TODFObj;

// Borrows the table's string-index handler for this one build and hands the previous one back
// afterwards.
int BuildDictionaryIndex(TODFFile& table, const QString& indexPath)
{
    auto previous = std::move(table.OnStringIndex);
    table.OnStringIndex = [](TODFFile*, const QString&, lumora::database::TIdxRec& rec) {
        // Cuts at the NUL before making the key, as storedWord does, so the index and the
        // in-memory keys see the same text.
        const qsizetype nul = rec.Contents.indexOf('\0');
        if (nul >= 0)
            rec.Contents.truncate(nul);
        rec.Contents = DictIndexKey(rec.Contents);
    };
    const int result = table.IndexOn(kFieldWord, indexPath, 0);
    table.OnStringIndex = std::move(previous);
    return result;
}

TODFDictTable::TODFDictTable(TODFObj* table) : m_table(table) {}

// Clearing m_keysOf makes the next search rebuild the lists.
void TODFDictTable::SetTable(TODFObj* table)
{
    m_table = table;
    m_keysOf = nullptr;
}

bool TODFDictTable::keysReady()
{
    TODFFile* f = file();
    if (!f)
        return false;
    // The lists are kept while the file object and its record count stay the same; a negative
    // outcome is remembered too, so an unsuitable table is not walked again at each search.
    if (f == m_keysOf && f->Reccount() == m_keysCount)
        return m_keysUsable;
    m_keysOf = f;
    m_keysCount = f->Reccount();
    m_keys.clear();
    m_folds.clear();
    m_keysUsable = false;
    if (!f->Index() && !f->Archived())
        return false;
    m_keys.reserve(m_keysCount);
    m_folds.reserve(m_keysCount);
    for (std::uint32_t pos = 1; pos <= m_keysCount; ++pos) {
        // Building reads every record through the cursor, so the current record changes.
        f->Go(pos);
        const QByteArray word = storedWord(*f);
        m_keys.push_back(upperAscii(DictIndexKey(word)));
        m_folds.push_back(upperAscii(FoldAccents(word)));
    }
    // Byte order of the upper-cased keys is the dictionary comparer's order exactly.
    m_keysUsable = std::is_sorted(m_keys.begin(), m_keys.end());
    if (!m_keysUsable) {
        m_keys.clear();
        m_folds.clear();
    }
    return m_keysUsable;
}

// Gives the table's own searches the dictionary order, which matters when Seek and SeekNear fall
// back on them.
void TODFDictTable::InstallComparers(TODFObj& table)
{
    table.SetOnStrComp([](TODFFile*, QByteArrayView st1, QByteArrayView st2, int& result) {
        result = DictCompare(st1, st2);
    });
    table.SetOnStrNearComp([](TODFFile*, QByteArrayView st1, QByteArrayView st2, int len, int& result) {
        result = DictNearCompare(st1, st2, len);
    });
}

// The other methods get the file through here, so a closed table or a non-zero odfState makes them
// give their empty answer.
TODFFile* TODFDictTable::file() const
{
    if (!m_table || !m_table->Active())
        return nullptr;
    TODFFile* f = m_table->ODF();
    return f && f->odfState == 0 ? f : nullptr;
}

bool TODFDictTable::Active() const
{
    return file() != nullptr;
}

int TODFDictTable::RecCount() const
{
    TODFFile* f = file();
    // Record numbers are int in this interface, so a larger unsigned count is capped instead of
    // turning negative.
    return f ? int(std::min<std::uint32_t>(f->Reccount(), std::uint32_t(INT32_MAX))) : 0;
}

bool TODFDictTable::Go(int rec)
{
    TODFFile* f = file();
    if (!f || rec < 1 || rec > RecCount())
        return false;
    f->Go(std::uint32_t(rec));
    return true;
}

int TODFDictTable::RecNo() const
{
    TODFFile* f = file();
    return f ? int(f->RecNo()) : 0;
}

// Negative results of the file's own seek are turned into 0, leaving one value for "not found".
int TODFDictTable::Seek(const QString& word)
{
    TODFFile* f = file();
    if (!f || word.isEmpty())
        return 0;
    const QByteArray sought = lumora::base::EncodeAnsi(word);
    if (!keysReady())
        return std::max(0, f->SeekAnsi(sought));
    const std::string key = upperAscii(DictIndexKey(sought));
    // lower_bound lands on the first of several equal keys, which lets callers reach the remaining
    // homonyms by walking forward.
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    if (it == m_keys.end() || *it != key)
        return 0;
    const auto pos = std::uint32_t(it - m_keys.begin()) + 1;
    f->Go(pos);
    return int(pos);
}

// Gives -1 without a usable file and 0 for an empty list; otherwise some record is chosen even if
// nothing begins with the text.
int TODFDictTable::SeekNear(const QString& word)
{
    TODFFile* f = file();
    if (!f)
        return -1;
    const QByteArray sought = lumora::base::EncodeAnsi(word);
    if (!keysReady())
        return f->SeekNearAnsi(sought);
    if (m_folds.empty())
        return 0;
    // The first entry whose folded beginning is not below the sought text's (as many
    // characters as were typed), else the last entry.
    const std::string prefix = upperAscii(FoldAccents(sought));
    const std::size_t len = std::size_t(sought.size());
    // Compares only the first len bytes: among APPLE, BANANA and CHERRY, "b" stops at BANANA,
    // record 2.
    const auto it = std::lower_bound(m_folds.begin(), m_folds.end(), prefix, [&](const std::string& e, const std::string& p) {
        return e.compare(0, len, p, 0, len) < 0;
    });
    // If all entries sort below the text, the iterator is at the end; with three entries, index 3
    // is lowered to 2 and gives record 3.
    const auto pos = std::uint32_t(std::min<std::size_t>(std::size_t(it - m_folds.begin()), m_folds.size() - 1)) + 1;
    f->Go(pos);
    return int(pos);
}

QString TODFDictTable::Text(const QString& field) const
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0)
        return {};
    const auto* item = f->GetStructOfName(field);
    if (!item)
        return {};
    // Narrow strings are decoded from ANSI after the cut at NUL, wide strings are taken directly,
    // and other types use the table's own text form.
    if (item->FieldType() == lumora::database::ftString) {
        QByteArray raw = f->fs(field);
        const qsizetype nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        return lumora::base::DecodeAnsi(raw);
    }
    if (item->FieldType() == lumora::database::ftWideString)
        return f->fu(field);
    return f->StringValue(field);
}

// 0 also stands for no current record, an unknown field or a value that does not convert, so
// callers cannot tell these from a stored 0.
std::int64_t TODFDictTable::Number(const QString& field) const
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0 || !f->FieldExists(field))
        return 0;
    bool ok = false;
    const qlonglong v = f->Value(field).toLongLong(&ok);
    return ok ? v : 0;
}

QByteArray TODFDictTable::Memo(const QString& field)
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0)
        return {};
    return f->ReadFromMemo(field).value_or(QByteArray());
}

std::uint8_t TODFDictTable::MemoKind(const QString& field) const
{
    // HasMemo has to come first: when it is true, file() is not null and the field exists, so the
    // dereference is valid.
    return HasMemo(field) ? file()->fm(field).mfStyle : 0;
}

bool TODFDictTable::HasMemo(const QString& field) const
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0 || !f->FieldExists(field))
        return false;
    return f->fm(field).holdsMemo();
}

} // namespace lumora::dictionaries
