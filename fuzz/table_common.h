#pragma once
// What a screen does with an open table: every record and field read in every form, memo
// data read, searched through the active index. The damaged-table tests read the same way.

#include "database/odf_file.h"

#include <cstdint>

namespace lumora::fuzz {

// Goes to every record (and one past each end) below recordLimit and reads each field in
// every form, memo fields' data included.
inline void ReadRecords(database::TODFFile& t, std::uint32_t recordLimit)
{
    using namespace lumora::database;
    const std::uint32_t n = t.Reccount();
    for (std::uint32_t pos = 0; pos <= n + 1 && pos < recordLimit; ++pos) {
        t.Go(pos);
        (void)t.Deleted();
        for (int f = 0; f < t.FieldCount(); ++f) {
            TStructItem* it = t.Fields(f);
            (void)it->GetDataStr();
            (void)it->GetStringValue();
            (void)it->GetDataValue();
            (void)it->Value();
            (void)t.fe(it->Fieldname());
            (void)t.fu(it->Fieldname());
            (void)t.StringValue(it->Fieldname());
            if (it->FieldType() == ftMemo) {
                (void)t.ReadFromMemo(it->Fieldname());
                (void)t.IsMemoContiguous(it->Fieldname());
            }
        }
    }
}

inline void ReadEverything(database::TODFFile& t)
{
    // Bounded so that a lying count cannot make one input run for long; the records past the
    // first 200 are read the same way.
    ReadRecords(t, 200);
    for (const char* key : {"", "cat", "d", "\xC3\xA1", "zzzz"}) {
        (void)t.Seek(QString::fromUtf8(key));
        (void)t.SeekNear(QString::fromUtf8(key));
    }
}

} // namespace lumora::fuzz
