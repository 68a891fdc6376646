#pragma once
// The document data block: the one stored form of a rich document (memo fields, document
// and template files, resource-pack entries, the undo list).
//
// Layout (little-endian, packed): the 23-byte TFormatEditorFileHeader (editor_buffer.h);
// unless 0x702, fehFontQuantity 84-byte character formats and fehParaQuantity 722-byte
// paragraph formats; unless 0x703, fehFormatSize bytes of tagged text in UTF-8 ended by a
// NUL (absent for an empty text), fehObjectNumber object records (objects.h) and, when
// fehLinkExists is 1, the link section (hyperlinks.h). 0x701 is a whole document, 0x702 a
// document over the tables it is shown with, 0x703 a template (tables only).
// The older layouts 0x5xx/0x6xx (read as 0x7xx) hold after the tables fehTextSize bytes of
// raw UTF-16 text with its terminator, the objects, fehFormatSize bytes of (run length,
// format byte) pairs, then the links.
//
// Tagged text: "<f"N">" sets the format byte of the ordinary characters that follow,
// "<p"A":"B">" is a CR with byte A and its LF with byte B, "<e"A":"B">" the terminator and
// the byte after it, "<j"N">" a placeholder of object N, "</>" a literal "<", "<\>" a
// literal ">"; the FormatText form adds "<o"record">" and "<h"link">".
//
// Reading takes the block with its byte count and checks every count, size and offset
// against it. It reads into a fresh document state and takes it over only when the whole
// block was read and is well formed (well_formed.h): a damaged block leaves the document
// exactly as it was. Raw breaks, U+0000 and U+0001 inside the tagged text follow the
// incoming-text rule; a placeholder naming no object becomes a space; format bytes that
// index no table entry are corrected as the tables' readers do. An object record of an
// unknown kind or one that does not fit ends the objects (those before it stay) and the
// links after it are not trusted.
//
// Writing never fails silently: SaveToStream answers false on any short write.
// Main thread only. Nothing here throws.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

class QIODevice;

namespace lumora::base {
class TQRTResourceFile;
}

namespace lumora::editor {

class TEditorInfo;

// 0x701, 0x702 and 0x703 (the raw identifiers a document file may carry).
bool ValidVersion(std::uint16_t identifier);
// The current identifier an identifier is read as, and whether it uses the older layout;
// 0 for an identifier that is not a data block.
std::uint16_t CurrentIdentifier(std::uint16_t identifier, bool* older = nullptr);

// The tagged text of the document (empty for an empty text).
QString TaggedText(const TEditorInfo& info);
// The block without the tagged text: 23, plus (unless 0x702) the tables, plus 1 for 0x703
// or else the objects, the links and 1.
std::uint32_t DocumentDataSize(const TEditorInfo& info);
// The whole block with the spare zero bytes at its end (DocumentDataSize + tagged bytes).
QByteArray GetData(const TEditorInfo& info);
// Exactly the sections; false for a missing stream or any failed or short write.
bool SaveToStream(const TEditorInfo& info, QIODevice* stream);
// Replaces the document by the block; false (document unchanged) for anything that is
// not a whole, sound block.
bool LoadData(TEditorInfo& info, QByteArrayView block);

// Replace the format tables from a template (0x701 or 0x703, current or older layout);
// the text, objects and links stay. 1 on success, 0 (nothing changed) otherwise.
int LoadTemplateFromBuffer(TEditorInfo& info, QByteArrayView block);
int LoadTemplate(TEditorInfo& info, const QString& fileName);
// From a numbered entry of a resource pack (the pack stays the caller's).
int LoadTemplateFromResource(TEditorInfo& info, const base::TQRTResourceFile& pack, int entry);

// The FormatText property: the tagged text, then every object's and every link's text form.
QString FormatText(const TEditorInfo& info);
// Empties the text and parses the value (the object and link lists are not cleared).
void SetFormatText(TEditorInfo& info, const QString& value);

} // namespace lumora::editor
