#pragma once
// Texts kept in memo fields, in the encodings the memo's kind records:
//   7  UTF-16 text and one 0 character, not compressed
//   16 UTF-8 text, not compressed
//   other text kinds: the same texts as one zlib stream (UTF-16 for ReadMemoText, UTF-8 for
//   ReadMemoUTF8Text).
// Pictures in memo fields are database/pictures/memo_pictures.h, over the same steps.
// Each routine takes a table component, a record position (from 1) and a field name, goes to
// that record (moving the table) and reads or writes the field's memo. An inactive component,
// a position outside 1..Reccount, a missing field or an empty memo give the empty result.
// Text readers stop at the first 0 character and never read past the memo's data; a
// compressed memo that does not inflate gives empty text.

#include "database/table_component.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumora::database {

// Stores the text (UTF-16 and a 0 character) as the field's memo, kind 7. An empty text
// leaves the memo as it was. true when stored.
bool WriteMemoString(TODFObj* obj, std::uint32_t pos, const QString& field, const QString& text);
QString ReadMemoString(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoText(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoAnsiString(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoUTF8Plain(TODFObj* obj, std::uint32_t pos, const QString& field);
QString ReadMemoUTF8Text(TODFObj* obj, std::uint32_t pos, const QString& field);

// The steps every memo routine shares. MemoTableAt: the component's table moved to the
// record, or null when the component is inactive or pos is outside 1..Reccount (the table is
// then not moved). ReadMemoData: the field's memo bytes there (and the memo's kind when asked),
// or std::nullopt when there is no table, no such memo field or an empty memo.
TODFFile* MemoTableAt(TODFObj* obj, std::uint32_t pos);
std::optional<QByteArray> ReadMemoData(TODFObj* obj, std::uint32_t pos, const QString& field,
                                       std::uint8_t* kind = nullptr);

} // namespace lumora::database
