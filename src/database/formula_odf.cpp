// The formula language bound to open tables: field references resolve through the registry
// of open tables (ResolveFieldRef), and field values come from each table's current record.

#include "database/formula.h"
#include "database/formula_odf.h"

#include "base/core/bytes.h"

#include "database/odf_file.h"
#include "database/odf_helpers.h"

#include <algorithm>
#include <map>
#include <span>

namespace lumora::database {

TODFFormulaTable::TODFFormulaTable(TODFFile* table, TODFFormulaTable* root)
    : m_table(table), m_root(root ? root : this)
{
}

TODFFormulaTable::~TODFFormulaTable() = default;

IFormulaTable* TODFFormulaTable::adapterFor(TODFFile* table)
{
    if (table == m_table) return this;
    if (m_root != this) return m_root->adapterFor(table);
    auto& slot = m_others[table];
    if (!slot) slot.reset(new TODFFormulaTable(table, this));
    return slot.get();
}

int TODFFormulaTable::ResolveField(const QString& ref, IFormulaTable*& table)
{
    TODFFile* t = m_table;
    const int index = ResolveFieldRef(ref, t);
    if (index < 0 || !t) return -1;
    table = adapterFor(t);
    return index;
}

bool TODFFormulaTable::alive() const
{
    if (m_root == this) return m_table != nullptr;
    // Another table named by a prefix may have been closed since the formula was parsed
    // (a search formula lives on between Find and FindNext): it counts only while open.
    for (int slot = 1; slot <= kRegistrySlots; ++slot)
        if (OpenTableInSlot(slot) == m_table) return true;
    return false;
}

void TODFFormulaTable::FieldValue(int index, std::uint8_t& type, double& value, QString& text)
{
    const TStructItem* item = alive() ? m_table->Fields(index) : nullptr;
    if (!item || !item->HasBuffer()) {
        type = fvNumber;
        value = 0;
        return;
    }
    switch (item->FieldType()) {
    case ftString:
    case ftWideString:
    case ftChar:
        type = fvText;
        value = 0;
        text = item->GetDataStr();
        return;
    case ftDate: {
        // An empty or impossible date is day 0: a search never fails on a record without one.
        type = fvDate;
        value = ODFDateToDateTime(item->fd()).value_or(0.0);
        return;
    }
    default:
        type = fvNumber;
        value = item->GetDataValue();
        return;
    }
}

bool TODFFormulaTable::ReadNumbers(const int* indexes, int count, double* values)
{
    // One liveness check for all the fields; each value is what FieldValue gives
    // (TStructItem::GetDataValue), read straight from the current record's bytes, which are
    // the bytes the items point at.
    if (!alive()) {
        std::fill(values, values + count, 0.0);
        return true;
    }
    const std::span<const std::uint8_t> row = m_table->GetRowBuffer();
    for (int i = 0; i < count; ++i) {
        const TStructItem* item = m_table->Fields(indexes[i]);
        if (!item || !item->HasBuffer()) {
            values[i] = 0;
            continue;
        }
        // A field that would pass the record's end reads as 0, as the item's own reads do.
        const qint64 pos = item->Field().ofPosition;
        const qint64 room = qint64(row.size()) - pos;
        const std::uint8_t* p = room > 0 ? row.data() + pos : row.data();
        double& v = values[i];
        switch (item->FieldType()) {
        case ftByte: v = room >= 1 ? *p : 0; break;
        case ftBoolean: v = room >= 1 && *p != 0 ? 1.0 : 0.0; break;
        case ftWord: v = room >= 2 ? base::readU16(p) : 0; break;
        case ftSmallInt: v = room >= 2 ? base::readI16(p) : 0; break;
        case ftLongInt: v = room >= 4 ? base::readI32(p) : 0; break;
        case ftReal48: v = room >= 6 ? Real48ToDouble(p) : 0.0; break;
        case ftDouble: v = room >= 8 ? base::readF64(p) : 0.0; break;
        case ftString: case ftWideString: case ftChar: case ftDate:
            return false; // texts and dates are no numbers
        default: v = 0; break; // a memo or an unknown type, as GetDataValue
        }
    }
    return true;
}

std::uint32_t TODFFormulaTable::Reccount() { return alive() ? m_table->Reccount() : 0; }
std::uint32_t TODFFormulaTable::RecNo() { return alive() ? m_table->RecNo() : 0; }
void TODFFormulaTable::Go(std::uint32_t position)
{
    if (alive()) m_table->Go(position);
}

std::unique_ptr<TODFFormula> ParseFormula(TODFFile* table, const QString& text)
{
    auto adapter = std::make_unique<TODFFormulaTable>(table);
    std::unique_ptr<TODFFormula> f = ParseFormula(static_cast<IFormulaTable*>(adapter.get()), text);
    f->m_ownedTable = std::move(adapter);
    return f;
}

} // namespace lumora::database
