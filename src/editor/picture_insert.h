#pragma once
// Inserting a picture from a bitmap as an inline object at the caret, shared by the
// document controls: the object record (not linked, not floating, wrapped, margins 0.1),
// the PNG bytes, an id from the object list and the U+0001 placeholder carrying it.
// Nothing is laid out or drawn; the caller refreshes. Main thread only.
#include <QByteArray>
#include <QImage>

namespace lumora::editor {

class TEditorInfo;

// The bytes a picture object stores for a bitmap (PNG); empty for a null bitmap or one that
// cannot be encoded.
QByteArray EncodePictureBytes(const QImage& bitmap);

// False (document unchanged) for a null bitmap, one that cannot be stored, or when every
// object id is taken. fit: shrink objects wider than the page afterwards.
bool InsertPictureAtCaret(TEditorInfo& info, const QImage& bitmap, bool fit);

} // namespace lumora::editor
