#pragma once
// The routines through which screens move documents between a document control (the
// document view or the editing control) and their stored forms: a document memo field of a
// table record, a compressed memory block and a stream. They use only the control's abstract
// operations (SetData, Clear, SaveDataToStream, TextLength), so they serve every control
// derived from TAbstractFormatEditor.
//
// Stored forms. A document memo field holds the document data block (editor/model/
// data_block.h); the field's memo kind says how:
//   2   the data block as it stands
//   4   the data block, one zlib stream
//   10  the data block, one zlib stream (the kind SaveDocumentToMemo writes)
//   any other kind is not a document: loading clears the control.
// The compressed block and the stream form hold the zlib-compressed data block.
//
// Loading never leaves a previous document under a new record: an empty field, a field of
// another kind, a memo that cannot be read, a stream that does not inflate (damaged, cut
// short, or growing past kMaxDocumentBytes) and a block that is no data block all clear the
// control. Such damage is reported as TDocumentLoad::Damaged, whose message a screen may show
// (DocumentLoadMessage). Only an inactive table leaves the control as it is.
//
// Storing answers whether it stored: an inactive or read-only table, a record number beyond
// the table's records, a failed write or a failed compression all give false and leave the
// field as it was. Record 0 means the record the table is on. An empty document stores an
// empty field (which loads as a cleared control), so deleted text never comes back.
//
// Nothing here throws. Main thread only (the controls and the table components are).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

class QIODevice;

namespace lumora::database {
class TODFObj;
}

namespace lumora::editor {

class TAbstractFormatEditor;

// A decompressed document larger than this is taken as damage: no stored document comes near
// it, and a small crafted memo must not be able to claim gigabytes.
inline constexpr qsizetype kMaxDocumentBytes = qsizetype(64) * 1024 * 1024;

// Memo kinds of document fields.
inline constexpr std::uint8_t kMemoDocumentRaw = 2;
inline constexpr std::uint8_t kMemoDocumentZip = 4;
inline constexpr std::uint8_t kMemoDocument = 10;

enum class TDocumentLoad {
    Loaded,    // the block went to SetData
    Cleared,   // nothing to show (an empty field or not a document field): the control is cleared
    Damaged,   // the stored document could not be read: the control is cleared
    Untouched, // the table is not active: the control keeps what it shows
};

// "File format is invalid!" for Damaged; empty otherwise.
QString DocumentLoadMessage(TDocumentLoad result);

// Moves the table to record recNo (1-based; 0, or a number beyond the records, stays on the
// current record) and loads the document memo field into the control.
TDocumentLoad LoadDocumentFromMemo(database::TODFObj* table, std::uint32_t recNo, TAbstractFormatEditor* control,
                                   const QString& field);
// A compressed block (the form CompressEditorDocument gives).
TDocumentLoad LoadDocumentFromBuffer(QByteArrayView block, TAbstractFormatEditor* control);
// count bytes of compressed block from the stream's current position (the stream moves on by
// what it could give).
TDocumentLoad LoadDocumentFromStream(QIODevice* stream, qint64 count, TAbstractFormatEditor* control);

// Stores the control's document in the field of record recNo as memo kind 10.
bool SaveDocumentToMemo(database::TODFObj* table, std::uint32_t recNo, TAbstractFormatEditor* editor,
                        const QString& field);
// The control's document as a compressed block; empty for an empty document or a failure.
QByteArray CompressEditorDocument(TAbstractFormatEditor* editor);

} // namespace lumora::editor
