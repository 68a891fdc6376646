#pragma once
// The clipboard side of the document controls' copy and paste. The document's model builds
// and reads the bytes (TEditorBuffer::GetPasteboardBlock, GetPasteboardText, InsertDataFrom,
// InsertPlainText); these move them to and from the clipboard, the block under
// kPasteboardType beside the plain text.
//
// Main thread only (the clipboard is). Nothing here throws.

#include <cstdint>

namespace lumora::editor {

class TEditorBuffer;

// Copies the selection of the buffer's document. Without a selection the clipboard keeps
// what it had; an empty selection empties it.
void CopyToClipboard(const TEditorBuffer& buffer);
// Whether the clipboard holds a document block or text.
bool CanPaste();
// Inserts the clipboard's document block at the caret, or else its text; the characters
// inserted (0: the document is unchanged). A block the reader refuses is not replaced by
// the text beside it.
std::uint32_t PasteFromClipboard(TEditorBuffer& buffer);

} // namespace lumora::editor
