#pragma once
// Pictures kept in memo fields, in the encodings the memo's kind records:
//   5  a JPEG picture
//   picture objects: the DEX encoding of an image object.
// As the text routines of database/memo_text.h, each takes a table component, a record
// position (from 1) and a field name, goes to that record (moving the table) and reads or
// writes the field's memo. An inactive component, a position outside 1..Reccount, a missing
// field or an empty memo give the empty result.

#include "database/table_component.h"

#include "base/image/dib_object.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::database {

// A new image object from the memo's DEX record; null when obj is null or there is no memo
// (or it does not decode).
std::unique_ptr<lumora::base::TDibObject> ReadMemoDibObject(TODFObj* obj, std::uint32_t pos,
                                                            const QString& field);
// A new bitmap decoded from the memo; a null image when the memo is empty or does not decode.
QImage ReadMemoBitmap(TODFObj* obj, std::uint32_t pos, const QString& field);
// Only when the component is open for reading and writing: stores the bitmap as JPEG of
// the given quality, kind 5. true when the picture was stored.
bool SaveBitmapToMemo(TODFObj* obj, std::uint32_t pos, const QString& field, const QImage& bitmap,
                      int quality);

} // namespace lumora::database
