/*
 * Turns the calls that screens make on a document into operations of one TFormatEditor or of the
 * model beneath it. Typing, caret moves and the formatting of a selection go through the control,
 * while marks, highlights and colour tables are reached directly through EditorInfo(). Neither
 * facade keeps anything but the control pointer, so each call works on the document as it stands
 * at that moment. Formats live in two tables, eiFonts and eiParas, and are named by their index
 * there. Where a method changes the text in the model directly, it asks the control itself to lay
 * out or refresh afterwards.
 */
#include "editor/document_facades.h"

#include "editor/format_editor.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "platform/core/keys.h"

#include <algorithm>

namespace lumora::editor {

namespace {

// The font index of a position, the nearest plain character's before it at a break.
std::uint8_t fontAt(const TEditorProcessor& e, std::int64_t p)
{
    // The end position is allowed so that a caret behind the last character has an answer. The
    // length test in the loop then passes over it, since no format byte belongs to it. In a text
    // of 5 plain characters, position 5 is skipped and the byte at 4 supplies the font; the mask
    // keeps its low 7 bits, the font index.
    p = std::clamp<std::int64_t>(p, 0, e.TextLength());
    for (std::int64_t i = p; i >= 0; --i)
        if (!IsBreakChar(e.CharAt(i)) && i < std::int64_t(e.TextLength()))
            return e.FormatBuffer()[i] & 0x7F;
    // Reached when no plain character stands at or before the position, as in an empty document. 0
    // is also a real font index, so a caller cannot tell the two cases apart.
    return 0;
}

} // namespace

// ---- characters ----

void TDocumentCharacters::SetHighlight(std::int64_t start, std::int64_t end)
{
    FEditor->EditorInfo()->SetHighlight(start, end, true);
}

void TDocumentCharacters::HighlightWordAt(std::int64_t index) { FEditor->EditorInfo()->HighlightWordAt(index); }
std::int32_t TDocumentCharacters::AddFormat(const TCharFormat& format) { return FEditor->AddFontFormat(&format); }
void TDocumentCharacters::Mark(std::int64_t a, std::int64_t b) { FEditor->EditorInfo()->MarkRange(a, b); }
void TDocumentCharacters::UnMark(std::int64_t a, std::int64_t b) { FEditor->EditorInfo()->UnMarkRange(a, b); }
void TDocumentCharacters::MarkWordAt(std::int64_t p) { FEditor->EditorInfo()->MarkWordAt(p); }
void TDocumentCharacters::UnMarkWordAt(std::int64_t p) { FEditor->EditorInfo()->UnMarkWordAt(p); }
void TDocumentCharacters::ClearMarks() { FEditor->EditorInfo()->ClearMarks(); }

void TDocumentCharacters::InsertText(const QString& text)
{
    // -1 stands for no particular font, so the text takes the typing font.
    if (!text.isEmpty())
        FEditor->InsertTextAtCaret(text, -1);
}

void TDocumentCharacters::InsertFormatText(const QString& text, std::int32_t formatId)
{
    // A font index is 7 bits; anything else takes the typing font.
    if (!text.isEmpty())
        FEditor->InsertTextAtCaret(text, formatId >= 0 && formatId < FormatCount() ? formatId : -1);
}

void TDocumentCharacters::InsertParagraph() { FEditor->NewParagraph(); }

void TDocumentCharacters::InsertParagraphFormat(std::uint8_t alignment, std::uint8_t formatId)
{
    FEditor->InsertParagraphFormat(alignment, formatId);
}

void TDocumentCharacters::InsertParagraphFormatEx(std::uint8_t alignment, std::uint8_t formatId)
{
    FEditor->InsertParagraphFormatEx(alignment, formatId);
}

// Moves the caret by replaying a navigation key, so a programmed move follows the same path in the
// control as NavigateKey does for one key. A num of zero or less does nothing. The command flag
// widens the step: Left and Right go by word, Home and End go to the ends of the document instead
// of the line.
void TDocumentCharacters::move(std::uint16_t key, int num, bool selected, bool command)
{
    for (int i = 0; i < num; ++i)
        FEditor->NavigateKey(key, selected, command);
}

void TDocumentCharacters::MoveLeft(int num, bool selected, bool byWord) { move(ui::vkLeft, num, selected, byWord); }
void TDocumentCharacters::MoveRight(int num, bool selected, bool byWord) { move(ui::vkRight, num, selected, byWord); }
void TDocumentCharacters::MoveUp(int num, bool selected) { move(ui::vkUp, num, selected, false); }
void TDocumentCharacters::MoveDown(int num, bool selected) { move(ui::vkDown, num, selected, false); }
void TDocumentCharacters::PageUp(int num, bool selected) { move(ui::vkPrior, num, selected, false); }
void TDocumentCharacters::PageDown(int num, bool selected) { move(ui::vkNext, num, selected, false); }
void TDocumentCharacters::HomeKey(bool selected) { move(ui::vkHome, 1, selected, false); }
void TDocumentCharacters::EndKey(bool selected) { move(ui::vkEnd, 1, selected, false); }
void TDocumentCharacters::StartOfDoc(bool selected) { move(ui::vkHome, 1, selected, true); }
void TDocumentCharacters::EndOfDoc(bool selected) { move(ui::vkEnd, 1, selected, true); }
void TDocumentCharacters::DeleteKey(bool toClipboard) { FEditor->DoDeleteKey(toClipboard); }

TCharFormat TDocumentCharacters::DefaultFormat()
{
    // Only a value is built here. The document's font table stays as it is until the caller hands
    // the format to AddFormat.
    TCharFormat f;
    f.SetFaceName(QStringLiteral("Times New Roman"));
    f.ftHeight = 11;
    f.ftShadColor = 0xC0C0C0;
    f.ftScale = 100;
    return f;
}

void TDocumentCharacters::ApplyFontFormat(int id) { FEditor->ApplyFontFast(id); }
void TDocumentCharacters::Delete(std::uint32_t from, std::uint32_t to) { FEditor->DeleteRange(from, to); }

QString TDocumentCharacters::GetText(std::int64_t start, std::int64_t length) const
{
    return FEditor->GetText(start, length);
}

void TDocumentCharacters::ModifyFormat(int id) { FEditor->ModifyFontFormat(id); }

void TDocumentCharacters::AppendParagraphFormat(std::uint8_t alignment, std::uint8_t format)
{
    FEditor->AppendParaBreakFormat(alignment, format);
}

void TDocumentCharacters::AppendFormatText(const QString& text, std::uint8_t format)
{
    FEditor->AppendFormatText(text, format);
}

QChar TDocumentCharacters::Character(std::int64_t index) const
{
    const TEditorProcessor& e = *FEditor->EditorInfo();
    return index >= 0 && index < std::int64_t(e.TextLength()) ? QChar(e.CharAt(index)) : QChar(0);
}

void TDocumentCharacters::SetCharacter(std::int64_t index, QChar ch)
{
    TEditorProcessor& e = *FEditor->EditorInfo();
    // Halves of a character would leave a lone surrogate behind.
    if (index < 0 || index >= std::int64_t(e.TextLength()) || IsBreakChar(ch.unicode()) ||
        IsBreakChar(e.CharAt(index)) || ch.isSurrogate() || QChar::isSurrogate(e.CharAt(index)))
        return;
    // Written straight into the text buffer: the length stays the same, so marks, selection and
    // later indexes keep their places. The control does not learn of the change from this, hence
    // the two calls after it.
    e.TextBuffer()[index] = ch.unicode();
    // The new character may be wider or narrower than the old one, so its range, index up to but
    // not including index + 1, is laid out again before the redraw.
    FEditor->RelayoutRange(std::uint32_t(index), std::uint32_t(index + 1));
    FEditor->RefreshContent();
}

QString TDocumentCharacters::Words(std::int64_t position) const
{
    return FEditor->EditorInfo()->eiBuffers->GetWordAt(position);
}

// Returns a copy, so changing the result does not touch the document. An unknown id gives a
// default-constructed TCharFormat, which is not the same as DefaultFormat().
TCharFormat TDocumentCharacters::Formats(int id) const
{
    const TFontItem* item = FontItem(id);
    return item ? item->GetAttr() : TCharFormat();
}

// The range check for font ids coming from screens. Callers must test for null, as Formats does.
TFontItem* TDocumentCharacters::FontItem(int id) const
{
    const TEditorFonts& fonts = *FEditor->EditorInfo()->eiFonts;
    return id >= 0 && id < fonts.Count() ? fonts.GetFormatItem(id) : nullptr;
}

std::uint32_t TDocumentCharacters::FontColors(int index) const
{
    return FEditor->EditorInfo()->eiFonts->GetFontColor(index);
}

void TDocumentCharacters::SetFontColors(int index, std::uint32_t colour)
{
    FEditor->EditorInfo()->eiFonts->SetFontColor(index, colour);
}

std::uint32_t TDocumentCharacters::Count() const { return FEditor->EditorInfo()->TextLength(); }

// The style codes are shared by StyleOf, which reads, and FormatStyle, which writes: 0 bold, 1
// italic, 2 underline, 3 double underline, 5 superscript, 6 subscript. Code 4 has no method in
// this facade. A getter and its setter must use the same code.
bool TDocumentCharacters::style(int code) const { return TFormatEditor::StyleOf(FEditor->SelFormat(), code); }
void TDocumentCharacters::SetBold(bool on) { FEditor->FormatStyle(0, on); }
void TDocumentCharacters::SetItalic(bool on) { FEditor->FormatStyle(1, on); }
void TDocumentCharacters::SetUnderline(bool on) { FEditor->FormatStyle(2, on); }
void TDocumentCharacters::SetDoubleUnderline(bool on) { FEditor->FormatStyle(3, on); }
void TDocumentCharacters::SetSuperscript(bool on) { FEditor->FormatStyle(5, on); }
void TDocumentCharacters::SetSubscript(bool on) { FEditor->FormatStyle(6, on); }
// The character getters from here on read SelFormat(), the control's current format, and not an
// entry picked by id.
std::uint32_t TDocumentCharacters::Color() const { return FEditor->SelFormat().ftColor; }
void TDocumentCharacters::SetColor(std::uint32_t colour) { FEditor->ApplyFontColor(colour); }
QString TDocumentCharacters::FontName() const { return FEditor->SelFormat().FaceName(); }
void TDocumentCharacters::SetFontName(const QString& name) { FEditor->ApplyFontFace(name); }
int TDocumentCharacters::FontSize() const { return FEditor->SelFormat().ftHeight; }
void TDocumentCharacters::SetFontSize(int size) { FEditor->ApplyFontSize(size); }

std::uint8_t TDocumentCharacters::SelFormatID() const
{
    const TEditorProcessor& e = *FEditor->EditorInfo();
    // fontAt steps back over breaks, so the answer may come from a character before the position
    // asked for.
    return fontAt(e, e.eiSelecting ? std::int64_t(e.eiSelStart) + 1 : std::int64_t(e.eiIndex));
}

TCharFormat TDocumentCharacters::Format() const { return FEditor->SelFormat(); }

// Without a selection there is no text to change, so the format becomes the typing format. With
// one, the font index of the first selected character is handed to ApplyFont together with the new
// format. A selection that begins on a break has no font index to offer, and nothing is applied.
void TDocumentCharacters::SetFormat(const TCharFormat& format)
{
    const TEditorProcessor& e = *FEditor->EditorInfo();
    if (!e.eiSelecting) {
        FEditor->SetTypingFormat(format);
        return;
    }
    // eiSelStart may be the larger end, so the lower one has to be worked out before the first
    // character is looked up.
    const std::uint32_t lo = std::min(e.eiSelStart, e.eiSelEnd);
    if (lo < e.TextLength() && !IsBreakChar(e.CharAt(lo)))
        FEditor->ApplyFont(e.FormatBuffer()[lo] & 0x7F, format);
}

int TDocumentCharacters::FormatCount() const { return FEditor->EditorInfo()->eiFonts->Count(); }
QString TDocumentCharacters::SelText() const { return FEditor->EditorInfo()->GetSelText(); }

std::uint32_t TDocumentCharacters::SelLength() const
{
    const TEditorProcessor& e = *FEditor->EditorInfo();
    // Both values are unsigned. Taking the larger minus the smaller keeps the difference from
    // wrapping: ends 8 and 3 give 5.
    return e.eiSelecting ? std::max(e.eiSelStart, e.eiSelEnd) - std::min(e.eiSelStart, e.eiSelEnd) : 0;
}

void TDocumentCharacters::SetSelLength(std::uint32_t n)
{
    TEditorProcessor& e = *FEditor->EditorInfo();
    // Read before SetSelText replaces the selection, because SelStart() depends on it. With no
    // selection the caret is the start, so the new selection grows from there.
    const std::uint32_t start = SelStart();
    // The sum is made in 64 bits, so a very large n cannot wrap round to a position before the
    // start.
    e.SetSelText(start, std::int64_t(start) + n);
    // Tested again because the call above decides whether a selection exists now. The caret
    // follows its end only if there is one; UpdateCaret runs in both cases.
    if (e.eiSelecting)
        e.eiIndex = e.eiSelEnd;
    FEditor->UpdateCaret();
}

std::uint32_t TDocumentCharacters::SelStart() const
{
    const TEditorProcessor& e = *FEditor->EditorInfo();
    // Uses the lower end, as SelLength does, so SelStart() + SelLength() is the end of the
    // selection whichever way it was made.
    return e.eiSelecting ? std::min(e.eiSelStart, e.eiSelEnd) : e.eiIndex;
}

void TDocumentCharacters::SetSelStart(std::uint32_t index) { FEditor->SetCaretIndex(index); }
QString TDocumentCharacters::HighlightText() const { return FEditor->EditorInfo()->GetHighlightText(); }

// ---- paragraphs ----

std::int32_t TDocumentParagraphs::AddFormat(const TParaFormat& format) { return FEditor->AddParaFormat(&format); }

// Works on the table of paragraph formats and not on single paragraphs: each entry whose shading
// equals oldColor exactly is changed, and with it the paragraphs that use that entry. Empty slots
// in the list are skipped. No redraw is requested here.
void TDocumentParagraphs::ChangeColors(std::uint32_t oldColor, std::uint32_t newColor)
{
    for (auto& item : FEditor->EditorInfo()->eiParas->List)
        if (item && item->Shading() == oldColor)
            item->SetShading(newColor);
}

TParaFormat TDocumentParagraphs::DefaultFormat()
{
    TParaFormat f;
    for (int i = 0; i < 4; ++i)
        f.ptBorder.Edge(i).beSpace = 2.0;
    f.ptShading = 0xFFFFFF;
    // Positions are in inches and start at zero: stop 0 at 0.0, stop 3 at 1.5, and the last of the
    // 51 at 25.0.
    for (int i = 0; i < kTabCount; ++i)
        f.ptTabs[std::size_t(i)] = TTab{i * 0.5, 0, 0, 1};
    f.ptBullet.SetFaceName(QStringLiteral("Symbol"));
    f.ptBullet.blChar = 183;
    f.ptBullet.blHanging = 1;
    f.ptBullet.blIndent = 0.3;
    return f;
}

void TDocumentParagraphs::ApplyParaFormat(int id) { FEditor->ApplyParaFast(id); }
void TDocumentParagraphs::SetAlignment(int style) { FEditor->SetAlignment(style); }
void TDocumentParagraphs::ModifyFormat(int id) { FEditor->ModifyParaFormat(id); }

void TDocumentParagraphs::DeleteDoubleSpaceParagraphs()
{
    // The buffers are edited behind the control's back, so Refresh must come after the deletion to
    // bring the view in line with the shorter text. DeleteParagraphs keeps the same order.
    FEditor->EditorInfo()->eiBuffers->DeleteDoubleSpaceParas();
    FEditor->Refresh();
}

void TDocumentParagraphs::DeleteParagraphs(std::uint8_t formatId)
{
    FEditor->EditorInfo()->eiBuffers->DeleteParas(formatId);
    FEditor->Refresh();
}

// A copy again; an unknown id gives a default-constructed TParaFormat and not the one
// DefaultFormat() builds.
TParaFormat TDocumentParagraphs::Paragraphs(int id) const
{
    const TParagraphItem* item = ParaItem(id);
    return item ? item->Format() : TParaFormat();
}

std::uint32_t TDocumentParagraphs::ParaColors(int index) const
{
    const TParagraphItem* item = ParaItem(index);
    // White stands in for an unknown index, the same shading that DefaultFormat() sets.
    return item ? item->Shading() : 0xFFFFFF;
}

// An unknown index is ignored. The colour belongs to the table entry, so paragraphs sharing that
// format share the change.
void TDocumentParagraphs::SetParaColors(int index, std::uint32_t colour)
{
    if (TParagraphItem* item = ParaItem(index))
        item->SetShading(colour);
}

// The one range check for paragraph format ids; Paragraphs, ParaColors and SetParaColors rely on
// its null answer.
TParagraphItem* TDocumentParagraphs::ParaItem(int id) const
{
    const TEditorParagraphs& paras = *FEditor->EditorInfo()->eiParas;
    return id >= 0 && id < paras.Count() ? paras.GetFormatItem(id) : nullptr;
}

TParaFormat TDocumentParagraphs::Format() const { return Paragraphs(FormatID()); }
// Passes the id of the current paragraph's format along with the new values, so the result depends
// on where the caret or selection is at the time of the call.
void TDocumentParagraphs::SetFormat(const TParaFormat& format) { FEditor->ApplyPara(FormatID(), format, true); }
std::uint8_t TDocumentParagraphs::FormatID() const { return FEditor->CurrentParaFormatID(); }
int TDocumentParagraphs::FormatCount() const { return FEditor->EditorInfo()->eiParas->Count(); }

} // namespace lumora::editor
