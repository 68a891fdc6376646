#pragma once
// The record access of formulas over open tables (TODFFile). ParseFormula(TODFFile*, text)
// makes one of these and hands it to the formula, which owns it.

#include "database/formula.h"

#include <map>
#include <memory>

namespace lumora::database {

class TODFFile;

class TODFFormulaTable final : public IFormulaTable {
public:
    explicit TODFFormulaTable(TODFFile* table, TODFFormulaTable* root = nullptr);
    ~TODFFormulaTable() override;

    int ResolveField(const QString& ref, IFormulaTable*& table) override;
    void FieldValue(int index, std::uint8_t& type, double& value, QString& text) override;
    std::uint32_t Reccount() override;
    std::uint32_t RecNo() override;
    void Go(std::uint32_t position) override;
    bool ReadNumbers(const int* indexes, int count, double* values) override;

    TODFFile* Table() const { return m_table; }

private:
    IFormulaTable* adapterFor(TODFFile* table);
    bool alive() const;

    TODFFile* m_table;
    TODFFormulaTable* m_root;
    // Adapters of the other tables the formula's prefixes named, owned by the first adapter.
    std::map<TODFFile*, std::unique_ptr<TODFFormulaTable>> m_others;
};

} // namespace lumora::database
