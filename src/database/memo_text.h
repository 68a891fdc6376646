#pragma once
// Texts and pictures kept in memo fields, in the encodings the memo's kind records:
//   7  UTF-16 text and one 0 character, not compressed
//   16 UTF-8 text, not compressed
//   5  a JPEG picture
//   other text kinds: the same texts as one zlib stream (UTF-16 for ReadMemoText, UTF-8 for
//   ReadMemoUTF8Text); picture objects: the DEX encoding of an image object.
// Each routine takes a table component, a record position (from 1) and a field name, goes to
// that record (moving the table) and reads or writes the field's memo. An inactive component,
// a position outside 1..Reccount, a missing field or an empty memo give the empty result.
// Text readers stop at the first 0 character and never read past the memo's data; a
// compressed memo that does not inflate gives empty text.

#include "database/table_component.h"

#include "base/image/dib_object.h"

#include <QImage>
#include <QString>

#include <memory>

namespace lumora::database {

// Stores the text (UTF-16 and a 0 character) as the field's memo, kind 7. An empty text
// leaves the memo as it was. true when stored.
bool WriteMemoString(TODFObj* obj, std::uint32_t pos, const QString& field, const QString& text);
QString ReadMemoString(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoText(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoAnsiString(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoUTF8Plain(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoUTF8Text(TODFObj* obj, std::uint32_t pos, const QString& field);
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
