#pragma once
// Image lists' sheets kept in memo fields: the DEX record a memo holds, read into a holder.

#include "base/imagelist/dex_image.h"
#include "database/odf_file.h"

#include <QString>

#include <cstdint>

namespace lumora::database {

// Moves the table to record idx and reads memo field `field` into the holder (the DEX buffer
// form). With no table the holder is emptied and no change is raised; an empty field or an
// undecodable memo leaves it empty (the change is raised). True when a picture was loaded.
bool LoadFromMemo(base::TDEXBitmap& bitmap, TODFFile* odf, std::uint32_t idx, const QString& field);

} // namespace lumora::database
