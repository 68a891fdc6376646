// The data table's stored form, as the property text hands it over: any text reads into a
// table whose stored form reads back to the same table, and cells made of any characters
// survive the stored form unchanged.
#include "fuzz_support.h"

#include "scene/objects/data_table_object.h"

#include <QString>

using namespace lumora::scene;

namespace {

QString Cells(const TDGObjDataTable& table)
{
    QString all;
    for (int r = 0; r < table.GetRowCount(); ++r) {
        const TRowDataContent* row = table.GetRowDatas(r);
        for (int c = 0; c < row->CellCount(); ++c) {
            all += row->Cell(c);
            all += QChar(0xFFFF);
        }
        all += QChar(0xFFFE);
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::Init();
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TDGObjDataTable table;
    if (data[0] & 1) {
        table.SetPropText(QStringLiteral("Data"), text);
    } else {
        // The text as cells of a two-column table, split at "|".
        table.SetTable(u"\\1=1:A\\2=0:B");
        for (const QString& cell : text.split(QLatin1Char('|')))
            table.SetData(1, table.AddNewRow(), cell, 0);
    }
    const QString stored = table.GetText();
    if (stored.contains(QLatin1Char('\r')) || stored.contains(QLatin1Char('\n')))
        lumora::fuzz::Fail("a stored table holds a line end");
    TDGObjDataTable back;
    back.SetPropText(QStringLiteral("Data"), stored);
    if (back.GetText() != stored)
        lumora::fuzz::Fail("a stored table reads back as another text");
    if (table.GetColCount() > 0 && Cells(back) != Cells(table))
        lumora::fuzz::Fail("a stored table reads back with other cells");
    return 0;
}
