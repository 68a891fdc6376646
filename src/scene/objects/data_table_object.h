#pragma once
// TDGObjDataTable, object kind 43 of a scene: a small in-memory table that scripts read and
// write. It draws nothing and takes no input. Columns are named and typed (2 number, 3 text);
// every cell is held as text, and the column type decides how it is read and written (a
// number cell is written with two decimals and read with default 0).
//
// The stored record is the base's; the whole table lives in one property-text line,
// "Data:" + the table text + CR. The table text:
//   header   for each column n = 1..N: "\" n "=0:" name (number) or "\" n "=1:" name (text)
//   27       the escape character ends the header and every row
//   rows     for each cell n = 1..N: "\" n "=" escaped cell text; then 27
// Cells are escaped so that every character survives the round trip through the property
// text (which splits at CR and LF) and the row reader (which splits at "\"): code 1 is the
// lead character, "_" CR LF, "^" "\", "r" a lone CR, "n" a lone LF, "e" code 27 and "1"
// code 1 itself. A code 1 followed by anything else is kept as it stands, so older tables
// that hold a bare code 1 read as before. Column names are not escaped.
//
// Reading the header stops at the first missing column number; cells come in any order,
// missing cells keep their defaults and cell numbers outside the row are ignored. A table
// without columns writes the empty text even when it holds rows.
//
// Rows count from 1; columns from 1 in GetData/SetData and from 0 in IndexOf. Column names
// are matched folding the ASCII letters A..Z only. Main thread only. Nothing throws.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::scene {

inline constexpr int kDataTableKindCode = 43;

// The column types.
inline constexpr std::uint8_t kDataNumberColumn = 2;
inline constexpr std::uint8_t kDataTextColumn = 3;

struct TDataColumnInfo {
    std::uint8_t FType = 0;
    QString FName;
};

using TDataColumns = std::vector<TDataColumnInfo>;

// One row: one cell text per column of the table it was made for.
class TRowDataContent {
public:
    explicit TRowDataContent(const TDataColumns& columns) : FColumns(&columns) {}

    // Every cell to its default: "0" in a number column, empty in a text column.
    void InitCells();
    // The row's stored form (without the ending 27).
    QString GetText() const;
    // Reads a stored row: defaults first, then the cells the line names.
    void SetText(QStringView line);
    // Whether the cell of column (0-based) equals text: numbers read with default 0 and
    // compared exactly, texts compared folding a..z; false for a column outside the row.
    bool IsEqual(int column, QStringView text) const;
    // The 0-based column of name; -1 for none.
    int FindColumn(QStringView name) const;

    int CellCount() const { return static_cast<int>(FData.size()); }
    const QString& Cell(int column) const { return FData[static_cast<std::size_t>(column)]; }
    std::uint8_t CellType(int column) const;

    std::vector<QString> FData;

private:
    const TDataColumns* FColumns;
};

// The cell escaping of the stored row form, and its undoing.
QString EscapeDataCell(QStringView cell);
QString UnescapeDataCell(QStringView stored);

class TDGObjDataTable : public TDGObjBase {
public:
    TDGObjDataTable();

    void CopyFrom(const TDGObjBase& source) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;

    // The value kind: 2 (number), 3 (text) or 0 when the row or the column does not exist.
    int GetData(int column, int row, double& number, QString& text) const;
    int GetData(QStringView column, int row, double& number, QString& text) const;
    // 0 when the row does not exist, otherwise 1 (also for a column that does not exist,
    // which changes nothing).
    int SetData(int column, int row, const QString& text, double number);
    int SetData(QStringView column, int row, const QString& text, double number);
    // Appends a row of defaults and makes it the current row; the new row count.
    int AddNewRow();
    // Inserts a row of defaults as row index and makes it the current row; the index. An
    // index outside 1..row count + 1 inserts nothing, changes nothing and gives 0.
    int InsertNewRowAt(int index);
    // 1 when the row existed and was removed, else 0; the current row stays.
    int DeleteRow(int index);
    // Removes every row; the columns and the current row stay.
    void ClearData();
    // The first row (1-based) whose cell of column (0-based) equals text; 0 for none.
    int IndexOf(int column, QStringView text) const;
    int IndexOf(QStringView column, QStringView text) const;
    // The row of index (0-based); null outside the rows.
    const TRowDataContent* GetRowDatas(int index) const;
    // Replaces columns and rows from a table text (lines end at CR, LF or CR LF).
    void SetTable(QStringView text);
    // The stored form of the table.
    QString GetText() const;

    int GetRowCount() const { return static_cast<int>(FData.size()); }
    int GetColCount() const { return static_cast<int>(FColumns.size()); }
    // The 0-based column of name; -1 for none.
    int FindColumn(QStringView name) const;
    void ClearColumns() { FColumns.clear(); }

    TDataColumns FColumns;
    std::vector<std::unique_ptr<TRowDataContent>> FData;
    std::int32_t FRow = 0;
    std::int32_t FCol = 0;

private:
    void ReadColumns(QStringView header);
};

// The registry entry of kind 43.
KindInfo DataTableKindInfo();

// Installs GETTABLEDATA, SETTABLEDATA, TABLEDATANEWROW, TABLEDATAINSERTROW,
// TABLEDATADELETEROW, TABLEDATACLEAR and INDEXOF in the formula language.
void RegisterDataTableFunctions();

} // namespace lumora::scene
