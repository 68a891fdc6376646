/*
 * Adapts a database table to the look-up interface of the dictionaries. Calls on the table go
 * through file(), so a closed or failed table yields empty results instead of an access. Records
 * count from 1, and the field readers work on the current record, which Go sets. The index builder
 * and the installed comparers supply the dictionary's own word order to the database.
 */
#include "dictionaries/dict_table.h"

#include "dictionaries/dict_words.h"

#include "base/core/general_types.h"
#include "database/table_component.h"

namespace lumora::dictionaries {

using lumora::database::TODFFile;
using lumora::database::TODFObj;

int BuildDictionaryIndex(TODFFile& table, const QString& indexPath)
{
    // The table's own hook is set aside while the index is built and put back afterwards, whatever
    // the result code.
    auto previous = std::move(table.OnStringIndex);
    table.OnStringIndex = [](TODFFile*, const QString&, lumora::database::TIdxRec& rec) {
        // Bytes from the first NUL on are dropped, so "cat", NUL, "xx" is keyed as "cat".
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

void TODFDictTable::SetTable(TODFObj* table)
{
    m_table = table;
}

// The lambdas capture nothing, so they do not depend on the lifetime of any TODFDictTable.
void TODFDictTable::InstallComparers(TODFObj& table)
{
    table.SetOnStrComp([](TODFFile*, QByteArrayView st1, QByteArrayView st2, int& result) {
        result = DictCompare(st1, st2);
    });
    table.SetOnStrNearComp([](TODFFile*, QByteArrayView st1, QByteArrayView st2, int len, int& result) {
        result = DictNearCompare(st1, st2, len);
    });
}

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
    // Capped before the cast: 3000000000 records would otherwise turn into a negative int.
    return f ? int(std::min<std::uint32_t>(f->Reccount(), std::uint32_t(INT32_MAX))) : 0;
}

bool TODFDictTable::Go(int rec)
{
    TODFFile* f = file();
    // The range is checked while rec is still signed; -1 cast to unsigned would be 4294967295.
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

int TODFDictTable::Seek(const QString& word)
{
    TODFFile* f = file();
    if (!f || word.isEmpty())
        return 0;
    // Negative results are folded into 0, so callers have one value for "no record". SeekNear
    // differs: it passes its result on unchanged and uses -1 for a missing table.
    return std::max(0, f->SeekAnsi(lumora::base::EncodeAnsi(word)));
}

int TODFDictTable::SeekNear(const QString& word)
{
    TODFFile* f = file();
    if (!f)
        return -1;
    return f->SeekNearAnsi(lumora::base::EncodeAnsi(word));
}

QString TODFDictTable::Text(const QString& field) const
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0)
        return {};
    const auto* item = f->GetStructOfName(field);
    if (!item)
        return {};
    if (item->FieldType() == lumora::database::ftString) {
        // Narrow strings are cut at the first NUL and then decoded from ANSI; wide strings need no
        // decoding.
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

std::int64_t TODFDictTable::Number(const QString& field) const
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0 || !f->FieldExists(field))
        return 0;
    bool ok = false;
    const qlonglong v = f->Value(field).toLongLong(&ok);
    // A missing field, a value that is no number and a stored 0 all give 0.
    return ok ? v : 0;
}

QByteArray TODFDictTable::Memo(const QString& field)
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0)
        return {};
    // A memo that yields no value looks the same as an empty one.
    return f->ReadFromMemo(field).value_or(QByteArray());
}

bool TODFDictTable::HasMemo(const QString& field) const
{
    TODFFile* f = file();
    if (!f || f->RecNo() == 0 || !f->FieldExists(field))
        return false;
    return f->fm(field).holdsMemo();
}

} // namespace lumora::dictionaries
