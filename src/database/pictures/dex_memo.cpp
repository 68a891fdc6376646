/*
 * Fills a picture holder from one record's memo, clearing it first so a missing table or memo
 * cannot leave the earlier picture showing.
 */
#include "database/pictures/dex_memo.h"

namespace lumora::database {

bool LoadFromMemo(base::TDEXBitmap& bitmap, TODFFile* odf, std::uint32_t idx, const QString& field)
{
    bitmap.Clear();
    if (!odf)
        return false;
    std::optional<QByteArray> data;
    // Positions count from 1; an idx outside the table skips the move and ends like an empty memo.
    if (idx >= 1 && idx <= odf->Reccount()) {
        odf->Go(idx);
        data = odf->ReadFromMemo(field);
    }
    if (!data || data->isEmpty()) {
        bitmap.Changed();
        return false;
    }
    return bitmap.LoadFromBuffer(QByteArrayView(*data));
}

} // namespace lumora::database
