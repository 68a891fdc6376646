/*
 * Fills a document view from a memo field of the table's current record, swaps phonetic glyphs
 * inside the loaded text, and turns a tapped or caret word into a sound number. Document memos go
 * through the editor's loader, while text memos are appended by hand. Glyph conversion then edits
 * the view's own buffer, so it has to follow the load. The sound look-ups move the search's table
 * to the word they find, so a field loaded from that table afterwards comes from that record.
 */
#include "dictionaries/module/entry_document.h"

#include "dictionaries/core/dict_phonetics.h"
#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_table.h"

#include "base/core/general_types.h"
#include "database/odf_format.h"
#include "editor/document_view.h"

#include <algorithm>

namespace lumora::dictionaries {

using editor::TDocumentLoad;
using editor::TDocumentView;

void UseEntryTemplate(TDocumentView& view, const QByteArray& entryTemplate)
{
    if (entryTemplate.isEmpty())
        return;
    view.SetDocumentType(editor::TEditorDocumentType::dtUseTemplate);
    view.LoadTemplateFromBuffer(entryTemplate);
}

TDocumentLoad LoadEntryField(TDictTable& table, const QString& field, TDocumentView& view)
{
    const std::uint8_t kind = table.MemoKind(field);
    const QByteArray bytes = kind ? table.Memo(field) : QByteArray();
    if (kind == editor::kMemoDocument || kind == editor::kMemoDocumentZip)
        return editor::LoadDocumentFromBuffer(bytes, &view);
    if (kind == editor::kMemoDocumentRaw)
        // The loader takes the compressed form only; it keeps every check of the block.
        return editor::LoadDocumentFromBuffer(base::CompressBuffer(bytes), &view);
    view.SetEnableUpdate(false);
    view.Clear();
    // Three outcomes meet here: kind 0 (no memo) is Cleared, a nonzero kind that yields no bytes
    // is Damaged, and an unhandled kind with bytes is Cleared too. Only the text branch below
    // raises this to Loaded.
    TDocumentLoad result = bytes.isEmpty() && kind != 0 ? TDocumentLoad::Damaged : TDocumentLoad::Cleared;
    // The size is halved because the reader counts UTF-16 units; an odd last byte is dropped, so 7
    // bytes give 3 units.
    if (kind == kMemoUnicodeText && !bytes.isEmpty()) {
        // The view turns each line break into a paragraph break and keeps no U+0000/U+0001.
        view.AppendText(database::ReadUtf16Text(bytes.constData(), bytes.size() / 2), 0);
        result = TDocumentLoad::Loaded;
    }
    view.SetEnableUpdate(true);
    return result;
}

namespace {

// Replaces characters one for one in place, so the text length and the format byte paired with
// each character stay as they were.
template <typename Map>
void mapFormat(TDocumentView& view, std::uint8_t format, Map map)
{
    char16_t* t = view.GetTextBuffer();
    const std::uint8_t* f = view.GetFormatBuffer();
    const std::int64_t n = view.GetTextLength();
    if (!t || !f)
        return;
    bool changed = false;
    for (std::int64_t i = 0; i < n; ++i) {
        // A break's byte is a paragraph format and a placeholder's an object id: neither is
        // a character of the format.
        if (t[i] == u'\r' || t[i] == u'\n' || t[i] == 1 || (f[i] & 0x7F) != format)
            continue;
        const char16_t c = map(QChar(t[i])).unicode();
        // A mapping result that would act as a placeholder or a break is discarded, which keeps
        // the document's structure intact.
        if (c != t[i] && c > 1 && c != u'\r' && c != u'\n') {
            t[i] = c;
            changed = true;
        }
    }
    if (changed)
        view.Refresh();
}

// The top bit is not part of the format number: 0x83 & 0x7F is 3, which matches a list holding 3.
bool formatIn(std::uint8_t byte, std::initializer_list<std::uint8_t> formats)
{
    return std::find(formats.begin(), formats.end(), std::uint8_t(byte & 0x7F)) != formats.end();
}

std::int64_t soundOfWord(TDictSearch& search, const QString& word)
{
    if (word.trimmed().isEmpty())
        return 0;
    const int rec = search.FindWordForSound(word);
    TDictTable* t = search.Table();
    if (rec <= 0 || !t || !t->Go(rec))
        return 0;
    // A negative stored number becomes 0, the same answer as no sound.
    return std::max<std::int64_t>(t->Number(kFieldSoundPos), 0);
}

bool tableOpen(TDictSearch& search) { return search.Table() && search.Table()->Active(); }

} // namespace

void ConvertOldPhonetics(TDocumentView& view, std::uint8_t format)
{
    mapFormat(view, format, [](QChar c) { return ConvertOldPhonetic(c); });
}

void ChangeOldPronunciations(TDocumentView& view)
{
    mapFormat(view, kPronunciationFormat, [](QChar c) { return NewToOldPhonetic(c); });
}

std::int64_t SoundOfWordAt(TDictSearch& search, TDocumentView& view, QPointF point, bool anyone,
                           std::initializer_list<std::uint8_t> formats)
{
    if (!tableOpen(search))
        return 0;
    std::int64_t index = -1;
    const QString word = view.WordAtPos(point, &index);
    if (word.isEmpty() || index < 0)
        return 0;
    if (!anyone && !formatIn(view.GetFormatID(index), formats))
        return 0;
    return soundOfWord(search, word);
}

std::int64_t SoundOfWordAtCaret(TDictSearch& search, TDocumentView& view, bool anyone,
                                std::initializer_list<std::uint8_t> formats)
{
    if (!tableOpen(search) || view.SelLength() > 0)
        return 0;
    // The caret index is capped at the text length before it is used for the format and word
    // look-ups.
    const std::int64_t index = std::min<std::int64_t>(view.Engine()->eiIndex, view.GetTextLength());
    if (!anyone && !formatIn(view.GetFormatID(index), formats))
        return 0;
    return soundOfWord(search, view.GetWordAt(index));
}

} // namespace lumora::dictionaries
