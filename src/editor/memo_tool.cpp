#include "editor/memo_tool.h"

#include "editor/abstract_format_editor.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"
#include "database/table_component.h"

#include <QBuffer>
#include <QIODevice>

#include <optional>

namespace lumora::editor {

namespace {

// A block that cannot even be a data block (too short for the header, an unknown identifier)
// never reaches the control's reader.
bool looksLikeDataBlock(QByteArrayView block)
{
    return block.size() > kFileHeaderSize && CurrentIdentifier(base::readU16(block.data())) != 0;
}

TDocumentLoad clear(TAbstractFormatEditor* control, TDocumentLoad result)
{
    control->Clear();
    return result;
}

// Whether the block's header announces any text.
bool announcesText(QByteArrayView block)
{
    const TFormatEditorFileHeader h = TFormatEditorFileHeader::ReadFrom(block.data());
    bool older = false;
    CurrentIdentifier(h.fehIdentifier, &older);
    return older ? h.fehTextSize > 2 : h.fehFormatSize > 0;
}

// Hands a data block to the control, or clears it when the bytes are none. The control is
// cleared first: its reader keeps whatever it showed when it refuses a block, and a refused
// block must not leave the previous record's document on screen.
TDocumentLoad give(TAbstractFormatEditor* control, const std::optional<QByteArray>& block)
{
    if (!block || !looksLikeDataBlock(*block))
        return clear(control, TDocumentLoad::Damaged);
    control->Clear();
    control->SetData(*block);
    if (control->TextLength() == 0 && announcesText(*block))
        return TDocumentLoad::Damaged;
    return TDocumentLoad::Loaded;
}

std::optional<QByteArray> inflate(QByteArrayView compressed)
{
    // A partial stream or one past the cap is damage, never a document to show.
    return base::DecompressBuffer(compressed, kMaxDocumentBytes);
}

// The table at record recNo (0: the current record); null when recNo lies beyond the
// records or the table has no current record.
database::TODFFile* tableAt(database::TODFObj* table, std::uint32_t recNo)
{
    database::TODFFile* t = table && table->Active() ? table->ODF() : nullptr;
    if (!t || recNo > t->Reccount())
        return nullptr;
    if (recNo != 0)
        t->Go(recNo);
    return t->RecNo() == 0 ? nullptr : t;
}

QByteArray documentBlock(TAbstractFormatEditor* editor)
{
    QByteArray bytes;
    QBuffer stream(&bytes);
    if (!stream.open(QIODevice::WriteOnly))
        return {};
    if (editor->SaveDataToStream(&stream) == 0)
        return {};
    return bytes;
}

} // namespace

QString DocumentLoadMessage(TDocumentLoad result)
{
    return result == TDocumentLoad::Damaged ? QStringLiteral("File format is invalid!") : QString();
}

TDocumentLoad LoadDocumentFromMemo(database::TODFObj* table, std::uint32_t recNo, TAbstractFormatEditor* control,
                                   const QString& field)
{
    if (!control)
        return TDocumentLoad::Untouched;
    if (!table || !table->Active() || !table->ODF())
        return TDocumentLoad::Untouched;
    database::TODFFile* t = table->ODF();
    // Go ignores 0 and numbers beyond the records: the table stays where it is.
    t->Go(recNo);
    const database::TStructItem* item = t->GetStructOfName(field);
    if (!item || item->FieldType() != database::ftMemo)
        return clear(control, TDocumentLoad::Cleared);
    const database::TMemoField memo = t->fm(field);
    if (memo.mfSize == 0
        || (memo.mfStyle != kMemoDocumentRaw && memo.mfStyle != kMemoDocumentZip && memo.mfStyle != kMemoDocument))
        return clear(control, TDocumentLoad::Cleared);
    const std::optional<QByteArray> bytes = t->ReadFromMemo(field);
    if (!bytes || bytes->isEmpty())
        return clear(control, TDocumentLoad::Damaged);
    if (memo.mfStyle == kMemoDocumentRaw)
        return give(control, bytes);
    return give(control, inflate(*bytes));
}

TDocumentLoad LoadDocumentFromBuffer(QByteArrayView block, TAbstractFormatEditor* control)
{
    if (!control)
        return TDocumentLoad::Untouched;
    if (block.isEmpty())
        return clear(control, TDocumentLoad::Cleared);
    return give(control, inflate(block));
}

TDocumentLoad LoadDocumentFromStream(QIODevice* stream, qint64 count, TAbstractFormatEditor* control)
{
    if (!control)
        return TDocumentLoad::Untouched;
    if (!stream || count <= 0)
        return clear(control, TDocumentLoad::Cleared);
    // Read in pieces: a lying count must not allocate more than the stream gives.
    QByteArray bytes;
    qint64 left = count;
    while (left > 0) {
        const QByteArray piece = stream->read(std::min<qint64>(left, 1 << 20));
        if (piece.isEmpty())
            break;
        bytes += piece;
        left -= piece.size();
    }
    if (left > 0)
        return clear(control, TDocumentLoad::Damaged);
    return give(control, inflate(bytes));
}

bool SaveDocumentToMemo(database::TODFObj* table, std::uint32_t recNo, TAbstractFormatEditor* editor,
                        const QString& field)
{
    if (!editor)
        return false;
    database::TODFFile* t = tableAt(table, recNo);
    if (!t)
        return false;
    // An emptied document empties the field: the old text must not come back on the next load.
    if (editor->TextLength() == 0)
        return t->DeleteMemo(field);
    const QByteArray compressed = CompressEditorDocument(editor);
    if (compressed.isEmpty())
        return false;
    return t->SaveToMemo(field, compressed, kMemoDocument) == 0;
}

QByteArray CompressEditorDocument(TAbstractFormatEditor* editor)
{
    if (!editor || editor->TextLength() == 0)
        return {};
    const QByteArray block = documentBlock(editor);
    if (block.isEmpty())
        return {};
    return base::CompressBuffer(block);
}

} // namespace lumora::editor
