/*
 * Carries a document selection to the clipboard and back, in two forms placed by one SetContents
 * call: a block that keeps the document's own data and plain text as the fallback.
 */
#include "editor/document_clipboard.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"

#include "platform/ui/clipboard.h"

#include <QByteArray>
#include <QString>

namespace lumora::editor {

void CopyToClipboard(const TEditorBuffer& buffer)
{
    if (!buffer.EditorInfo || !buffer.EditorInfo->eiSelecting)
        return;
    const QByteArray block = buffer.GetPasteboardBlock();
    if (block.isEmpty()) {
        ui::TClipboard::Clear();
        return;
    }
    ui::TClipboard::SetContents(buffer.GetPasteboardText(), QString::fromLatin1(kPasteboardType), block);
}

bool CanPaste()
{
    // Either form is enough because PasteFromClipboard accepts both. Only presence is tested, so a
    // true answer does not promise that a paste inserts anything.
    return ui::TClipboard::HasData(QString::fromLatin1(kPasteboardType)) || ui::TClipboard::HasText();
}

std::uint32_t PasteFromClipboard(TEditorBuffer& buffer)
{
    const QString type = QString::fromLatin1(kPasteboardType);
    if (ui::TClipboard::HasData(type))
        return buffer.InsertDataFrom(ui::TClipboard::Data(type));
    const QString text = ui::TClipboard::Text();
    if (!text.isEmpty())
        return buffer.InsertPlainText(text);
    return 0;
}

} // namespace lumora::editor
