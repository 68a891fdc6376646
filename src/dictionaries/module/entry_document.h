#pragma once
// Dictionary entry documents in document views: loading an entry's memo fields, the phonetic
// glyph conversion on the pronunciation characters, and the word a tap would speak.
//
// Entry fields ("Meanings", "Header", "Footer") are document memos (kinds 2, 4 and 10, see
// editor/memo_tool.h) or, in tables written before documents could be, UTF-16 text memos
// (kind 7) whose lines become paragraphs of character format 0. Any other kind, an empty
// field and a damaged memo clear the view (a previous entry never stays under a new word).
//
// Main thread only (views are controls; the look-ups move the shared table). Nothing here
// throws.

#include "editor/memo_tool.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace lumora::editor {
class TDocumentView;
}

namespace lumora::dictionaries {

class TDictSearch;
class TDictTable;

// The character format of pronunciations in entry documents.
inline constexpr std::uint8_t kPronunciationFormat = 11;
// UTF-16 text memo kind.
inline constexpr std::uint8_t kMemoUnicodeText = 7;

// Puts the dictionary template's formats (a template block) into the view and keeps them over
// loads: the entries are stored without format tables of their own and show through the
// view's, which a clear would otherwise reset. Nothing for an empty template.
void UseEntryTemplate(editor::TDocumentView& view, const QByteArray& entryTemplate);

// Loads the field of the table's current record into the view.
editor::TDocumentLoad LoadEntryField(TDictTable& table, const QString& field, editor::TDocumentView& view);

// The characters of character format `format` (breaks and object placeholders excepted)
// through ConvertOldPhonetic (older glyphs to IPA), then the view is laid out again.
void ConvertOldPhonetics(editor::TDocumentView& view, std::uint8_t format = kPronunciationFormat);
// IPA back to the older glyphs in the pronunciation format (NewToOldPhonetic).
void ChangeOldPronunciations(editor::TDocumentView& view);

// Formats whose words a tap speaks: meanings, examples and idioms; the normal set adds 4.
inline constexpr std::initializer_list<std::uint8_t> kSpeakFormats = {1, 3, 15};
inline constexpr std::initializer_list<std::uint8_t> kSpeakFormatsNormal = {1, 3, 4, 15};

// The sound number of the word at a view point (the view's word access), 0 when there is no
// word, the table is closed, the tapped character's format is not one of `formats` (unless
// anyone), or the word has no record with a sound.
std::int64_t SoundOfWordAt(TDictSearch& search, editor::TDocumentView& view, QPointF point, bool anyone,
                           std::initializer_list<std::uint8_t> formats = kSpeakFormats);
// The same for the word at the caret; 0 while a selection exists.
std::int64_t SoundOfWordAtCaret(TDictSearch& search, editor::TDocumentView& view, bool anyone,
                                std::initializer_list<std::uint8_t> formats = kSpeakFormats);

} // namespace lumora::dictionaries
