// Tables with their memo, index and filter files. Input: the table, memo, index and filter
// bytes, parted by the part separator. The table is read through, through its index (in
// memory and in the file) and its filter; then opened for writing and edited as the word
// list screens do: appends, field edits, memo saves and replacements, an insert, a deletion,
// a compaction and a new index.
#include "fuzz_support.h"
#include "table_common.h"

#include "database/odf_filter.h"

using namespace lumora::database;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<QByteArray> parts = lumora::fuzz::SplitParts(data, size, 4);
    const char* names[] = {"t.odf", "t.odm", "t.idx", "t.flt"};
    for (int i = 0; i < 4; ++i)
        if (!lumora::fuzz::WriteScratch(QString::fromLatin1(names[i]), parts[std::size_t(i)]))
            return 0;
    const QString table = lumora::fuzz::ScratchPath(QStringLiteral("t.odf"));
    const QString index = lumora::fuzz::ScratchPath(QStringLiteral("t.idx"));
    const QString filter = lumora::fuzz::ScratchPath(QStringLiteral("t.flt"));
    {
        TODFFile t(table, kOdfReadOnly);
        lumora::fuzz::ReadEverything(t);
        if (t.SetIndex(index, true))
            lumora::fuzz::ReadEverything(t);
        if (t.SetIndex(index, false))
            lumora::fuzz::ReadEverything(t);
        t.RemoveIndex();
        t.SetFilterTo(filter);
        lumora::fuzz::ReadEverything(t);
    }
    {
        TODFFile t(table, kOdfReadWrite);
        if (t.odfState == 0 || t.odfState == -2) {
            for (int round = 0; round < 2; ++round) {
                if (!t.AppendBlank())
                    break;
                for (int f = 0; f < t.FieldCount(); ++f) {
                    TStructItem* it = t.Fields(f);
                    if (it->FieldType() == ftMemo) {
                        (void)t.SaveToMemo(it->Fieldname(), QByteArray(300 * (round + 1), 'm'), mkText);
                        (void)t.SaveToMemo(it->Fieldname(), QByteArray("short"), mkText);
                    } else {
                        t.SetStringValue(it->Fieldname(), QStringLiteral("12 từ mới"));
                    }
                }
            }
            t.Go(1);
            (void)t.InsertBlank();
            t.Go(2);
            t.SetDeleted(true);
            (void)t.Flush();
            (void)t.Compact();
            if (t.FieldCount() > 0)
                (void)t.IndexOn(t.Fields(0)->Fieldname(), index, idxo_Advanced);
            lumora::fuzz::ReadEverything(t);
        }
    }
    return 0;
}
