/*
 * Keeps a table as rows of text cells over one shared column list, and converts it to and from a
 * single text. SetTable reads a header line into columns and builds one row per later line that
 * isn't blank; GetText writes the same form back, with code 27 ending the header and each row.
 * Cells pass through EscapeDataCell and UnescapeDataCell, so their contents cannot be taken for
 * separators. SetValue and GetValue reach one cell through the cursor FRow and FCol, both counted
 * from 1, so the cursor has to be set before the cell is used.
 */
#include "scene/objects/data_table_object.h"

#include "scene/core/property_names.h"
#include "scene/core/value_text.h"

#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr QChar kLead(1);
constexpr QChar kEscape(27);

// Only A to Z are folded, so names that differ in the case of an accented letter stay different.
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

template <char16_t (*Fold)(char16_t)>
bool SameFolded(QStringView a, QStringView b)
{
    // Folding maps one code unit to one code unit, so texts of unequal length can never match. The
    // loop below also relies on this check to index b.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Fold(a[i].unicode()) != Fold(b[i].unicode()))
            return false;
    return true;
}

// Returns a position from 0, or -1 for an unknown name. When two columns share a name, the first
// one is found.
int FindColumnIn(const TDataColumns& columns, QStringView name)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (SameFolded<AsciiLower>(columns[i].FName, name))
            return int(i);
    return -1;
}

bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

// Empty text counts as blank too.
bool BlankText(QStringView text)
{
    for (QChar c : text)
        if (!IsBlankOrControl(c))
            return false;
    return true;
}

// Calls line for every line of text; a line ends at CR, at LF or at CR LF.
template <typename F>
void ForEachLine(QStringView text, F&& line)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        line(text.sliced(start, i - start));
        // The LF of a CR LF pair is stepped over here; otherwise each pair would yield an extra
        // empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end is still a line, but a closing line end adds none: "a", LF, LF,
    // "b", LF gives "a", an empty line and "b".
    if (start < n)
        line(text.sliced(start));
}

// Results are held to the 32-bit range, which makes the cast well defined. SetValue keeps NaN out
// before calling.
std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Turns the row ends written by GetText into line ends that ForEachLine splits at. A code 27
// inside a cell is not affected, because it was stored as code 1 and "e".
QString EscapesToLineEnds(const QString& text)
{
    QString result = text;
    result.replace(kEscape, QLatin1StringView("\r\n"));
    return result;
}

} // namespace

// ---- cells ----

QString EscapeDataCell(QStringView cell)
{
    // Each special character becomes code 1 and a letter, digit or sign. Backslash would start a
    // new cell, CR, LF and code 27 would end the row, and code 1 itself is escaped so that a pair
    // can be read in one way only. For example, a\b is stored as a, code 1, ^, b.
    QString out;
    out.reserve(cell.size());
    const qsizetype n = cell.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = cell[i].unicode();
        switch (c) {
        case u'\r':
            // CR LF is tested before a lone CR and stored as one pair, so it comes back as CR LF.
            if (i + 1 < n && cell[i + 1] == QLatin1Char('\n')) {
                out += kLead;
                out += QLatin1Char('_');
                ++i;
            } else {
                out += kLead;
                out += QLatin1Char('r');
            }
            break;
        case u'\n': out += kLead; out += QLatin1Char('n'); break;
        case u'\\': out += kLead; out += QLatin1Char('^'); break;
        case 27: out += kLead; out += QLatin1Char('e'); break;
        case 1: out += kLead; out += QLatin1Char('1'); break;
        default: out += QChar(c); break;
        }
    }
    return out;
}

QString UnescapeDataCell(QStringView stored)
{
    QString out;
    out.reserve(stored.size());
    const qsizetype n = stored.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = stored[i];
        // A code 1 at the very end has no partner and is kept as it is.
        if (c != kLead || i + 1 >= n) {
            out += c;
            continue;
        }
        switch (stored[i + 1].unicode()) {
        case u'_': out += QLatin1StringView("\r\n"); break;
        case u'^': out += QLatin1Char('\\'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'e': out += kEscape; break;
        case u'1': out += kLead; break;
        default:
            // A bare code 1 of an older table: kept, and the next character read on its own.
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

// ---- rows ----

std::uint8_t TRowDataContent::CellType(int column) const
{
    // A column outside the list counts as text. The kind is looked up in the column list on each
    // call, not stored in the row.
    return column >= 0 && column < int(FColumns->size()) ? (*FColumns)[std::size_t(column)].FType : kDataTextColumn;
}

// Gives the row one cell per column. Number cells start as "0" and text cells empty, so cells that
// SetText finds no value for hold these.
void TRowDataContent::InitCells()
{
    FData.clear();
    FData.reserve(FColumns->size());
    for (const TDataColumnInfo& column : *FColumns)
        FData.push_back(column.FType == kDataNumberColumn ? QStringLiteral("0") : QString());
}

QString TRowDataContent::GetText() const
{
    QString text;
    for (std::size_t n = 0; n < FData.size(); ++n) {
        text += QLatin1Char('\\');
        // Cells are numbered from 1 in the text, while FData counts from 0.
        text += QString::number(n + 1);
        text += QLatin1Char('=');
        text += EscapeDataCell(FData[n]);
    }
    return text;
}

void TRowDataContent::SetText(QStringView line)
{
    // Starting from default cells means a short line leaves no old contents behind and the cell
    // count matches the columns.
    InitCells();
    // The cells are separated by "\" (escaped inside cells); line ends cannot occur in a row
    // the table reader handed on, and would separate cells as well.
    qsizetype start = 0;
    auto piece = [&](QStringView part) {
        if (part.isEmpty())
            return;
        // Only the first "=" divides number from value, so \2=a=b puts "a=b" in the second cell.
        // Pieces may come in any order, and a repeated number keeps the last value.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            return;
        // A number that cannot be read becomes 0, which the range test refuses, as it does cells
        // beyond the last column.
        const std::int32_t n = DGStrToIntDef(part.first(eq), 0);
        if (n >= 1 && n <= CellCount())
            FData[std::size_t(n - 1)] = UnescapeDataCell(part.sliced(eq + 1));
    };
    // Runs one step past the end so that the last piece, which no separator follows, is handled
    // too.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size()) {
            const QChar c = line[i];
            if (c != QLatin1Char('\\') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                continue;
        }
        piece(line.sliced(start, i - start));
        start = i + 1;
    }
}

bool TRowDataContent::IsEqual(int column, QStringView text) const
{
    if (column < 0 || column >= CellCount())
        return false;
    // Number cells compare by value, so "7" matches "7.00". Text that is not a number counts as 0
    // here. Text cells compare whole, ignoring ASCII case.
    if (CellType(column) == kDataNumberColumn)
        return DGStrToFloatDef(Cell(column), 0) == DGStrToFloatDef(text, 0);
    return SameFolded<AsciiUpper>(Cell(column), text);
}

int TRowDataContent::FindColumn(QStringView name) const
{
    return FindColumnIn(*FColumns, name);
}

// ---- the table ----

TDGObjDataTable::TDGObjDataTable()
{
    FStyle = kDataTableKindCode;
}

void TDGObjDataTable::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    // Set again after the base copy, so the object keeps this kind whatever the source was. A
    // source that is not a table leaves it with no columns and no rows.
    FStyle = kDataTableKindCode;
    FData.clear();
    FColumns.clear();
    FRow = 0;
    FCol = 0;
    if (const auto* table = dynamic_cast<const TDGObjDataTable*>(&source)) {
        FColumns = table->FColumns;
        for (const auto& row : table->FData) {
            // Each row is built over this table's own column list and filled through the text
            // form, so it does not depend on the source's list or lifetime.
            auto copy = std::make_unique<TRowDataContent>(FColumns);
            copy->SetText(row->GetText());
            FData.push_back(std::move(copy));
        }
    }
}

int TDGObjDataTable::FindColumn(QStringView name) const
{
    return FindColumnIn(FColumns, name);
}

int TDGObjDataTable::GetData(int column, int row, double& number, QString& text) const
{
    // Rows and columns count from 1 here. On 0, neither number nor text has been written; on
    // success only the one that fits the column's kind is.
    if (row < 1 || row > GetRowCount())
        return 0;
    const TRowDataContent& r = *FData[std::size_t(row - 1)];
    if (column < 1 || column > r.CellCount())
        return 0;
    const QString& cell = r.Cell(column - 1);
    if (r.CellType(column - 1) == kDataNumberColumn) {
        number = DGStrToFloatDef(cell, 0);
        return kValueNumber;
    }
    text = cell;
    return kValueText;
}

int TDGObjDataTable::GetData(QStringView column, int row, double& number, QString& text) const
{
    // An unknown name gives -1, hence column 0, which the call refuses.
    return GetData(FindColumn(column) + 1, row, number, text);
}

int TDGObjDataTable::SetData(int column, int row, const QString& text, double number)
{
    if (row < 1 || row > GetRowCount())
        return 0;
    TRowDataContent& r = *FData[std::size_t(row - 1)];
    // With a valid row the result is 1 even if the column does not exist; nothing is written then.
    if (column < 1 || column > r.CellCount())
        return 1;
    // The column's kind decides which argument is stored; the other is ignored.
    r.FData[std::size_t(column - 1)] = r.CellType(column - 1) == kDataNumberColumn ? DGFloatToStr(number) : text;
    return 1;
}

int TDGObjDataTable::SetData(QStringView column, int row, const QString& text, double number)
{
    return SetData(FindColumn(column) + 1, row, text, number);
}

int TDGObjDataTable::AddNewRow()
{
    auto row = std::make_unique<TRowDataContent>(FColumns);
    row->InitCells();
    FData.push_back(std::move(row));
    // The cursor moves to the new row, so a cell set next through pcData lands in it.
    FRow = GetRowCount();
    return FRow;
}

int TDGObjDataTable::InsertNewRowAt(int index)
{
    // A position outside the rows and the one just past them inserts nothing: a script's
    // bad index must leave the table as it was.
    if (index < 1 || index > GetRowCount() + 1)
        return 0;
    auto row = std::make_unique<TRowDataContent>(FColumns);
    row->InitCells();
    // An index one past the last row appends: with 3 rows, 4 is accepted and 5 is not.
    FData.insert(FData.begin() + (index - 1), std::move(row));
    FRow = index;
    return index;
}

int TDGObjDataTable::DeleteRow(int index)
{
    if (index < 1 || index > GetRowCount())
        return 0;
    // Later rows move up by one and the cursor keeps its number, so it may now name the following
    // row or none.
    FData.erase(FData.begin() + (index - 1));
    return 1;
}

void TDGObjDataTable::ClearData()
{
    // Columns and cursor stay, so new rows can be added at once.
    FData.clear();
}

int TDGObjDataTable::IndexOf(int column, QStringView text) const
{
    // The column counts from 0, but the result is a row number from 1, with 0 for no match. The
    // first matching row wins.
    if (column < 0 || column >= GetColCount())
        return 0;
    for (std::size_t i = 0; i < FData.size(); ++i)
        if (FData[i]->IsEqual(column, text))
            return int(i) + 1;
    return 0;
}

int TDGObjDataTable::IndexOf(QStringView column, QStringView text) const
{
    return IndexOf(FindColumn(column), text);
}

const TRowDataContent* TDGObjDataTable::GetRowDatas(int index) const
{
    // The index counts from 0, unlike the row numbers elsewhere. The table owns the row, so the
    // pointer is valid only until that row is removed.
    return index >= 0 && index < GetRowCount() ? FData[std::size_t(index)].get() : nullptr;
}

void TDGObjDataTable::ReadColumns(QStringView header)
{
    QStringView rest = header;
    for (int n = 1;; ++n) {
        // Keys are looked for in order and only in what is left of the header. From
        // \1=1:Name\2=0:Qty come the text column Name and the number column Qty. A gap in the
        // numbering ends the search, so a \3= without a \2= is not read.
        const QString key = QLatin1Char('\\') + QString::number(n) + QLatin1Char('=');
        const qsizetype at = rest.indexOf(key);
        if (at < 0)
            return;
        rest = rest.sliced(at + key.size());
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // The type digit: 0 (or no digit at all) is a number column, any other a text column.
        const bool number = rest.isEmpty() || rest[0] < QLatin1Char('1') || rest[0] > QLatin1Char('9');
        // The kind has to be taken before this cut, which drops the digit. The next backslash
        // stays in rest, since the following key begins with it.
        rest = rest.sliced(colon + 1);
        const qsizetype slash = rest.indexOf(QLatin1Char('\\'));
        TDataColumnInfo column;
        column.FType = number ? kDataNumberColumn : kDataTextColumn;
        column.FName = (slash < 0 ? rest : rest.first(slash)).toString();
        FColumns.push_back(std::move(column));
    }
}

void TDGObjDataTable::SetTable(QStringView text)
{
    // Rows go before the columns they were built over, as their cells match that list in number
    // and kind.
    ClearData();
    ClearColumns();
    if (BlankText(text))
        return;
    bool header = true;
    ForEachLine(text, [&](QStringView line) {
        // The first line is taken as the header even if it is empty; the rows after it need the
        // columns it defines.
        if (header) {
            header = false;
            ReadColumns(line);
            return;
        }
        if (BlankText(line))
            return;
        auto row = std::make_unique<TRowDataContent>(FColumns);
        row->SetText(line);
        FData.push_back(std::move(row));
    });
}

QString TDGObjDataTable::GetText() const
{
    if (FColumns.empty())
        return {};
    QString text;
    for (std::size_t n = 0; n < FColumns.size(); ++n) {
        text += QLatin1Char('\\');
        text += QString::number(n + 1);
        text += FColumns[n].FType == kDataNumberColumn ? QLatin1StringView("=0:") : QLatin1StringView("=1:");
        text += FColumns[n].FName;
    }
    // Code 27 stands for the line end because GetPropsText closes the property with CR. Without
    // columns the result is empty, whatever rows exist.
    text += kEscape;
    for (const auto& row : FData) {
        text += row->GetText();
        text += kEscape;
    }
    return text;
}

// ---- property text and codes ----

QString TDGObjDataTable::GetPropsText() const
{
    return TDGObjBase::GetPropsText() + QLatin1StringView("Data:") + GetText() + QLatin1Char('\r');
}

void TDGObjDataTable::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Data"))
        SetTable(EscapesToLineEnds(value));
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjDataTable::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    // Row and column are not checked when the cursor is set; SetData ignores a cursor that names
    // no cell.
    case pcData: SetData(FCol, FRow, text, number); break;
    case pcText: SetTable(EscapesToLineEnds(text)); break;
    case pcRow:
        // NaN leaves the cursor where it was.
        if (!std::isnan(number))
            FRow = RoundInt(number);
        break;
    case pcColumn:
        if (!std::isnan(number))
            FCol = RoundInt(number);
        break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjDataTable::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcData: {
        // Cleared first because GetData writes nothing when the cursor names no cell; the caller
        // then gets kind 0 with empty values.
        number = 0;
        text.clear();
        object = nullptr;
        return GetData(FCol, FRow, number, text);
    }
    case pcText:
        number = 0;
        text = GetText();
        object = nullptr;
        return kValueText;
    case pcRow: number = FRow; break;
    case pcColumn: number = FCol; break;
    case pcColCount: number = GetColCount(); break;
    case pcRowCount: number = GetRowCount(); break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // Shared end of the cases that yield a number.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjDataTable::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcRow, pcColumn, pcData, pcRowCount, pcColCount, pcText})
        AddPropertyName(list, code);
}

// ---- the kind ----

KindInfo DataTableKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjDataTable>();
        // If reading fails, the partly filled object is freed here and the caller gets null.
        if (!object->Read(&scene, image, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjDataTable>();
        object->CopyFrom(source);
        return object;
    };
    return info;
}

} // namespace lumora::scene
