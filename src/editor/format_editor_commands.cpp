// The editing control's commands: character and paragraph formats, borders and bullets, the
// three format dialogs (through hooks), find and replace, change case and text access.
#include "editor/document_facades.h"
#include "editor/format_editor.h"

#include "database/vietnamese.h"
#include "editor/model/document_search.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/undo_snapshots.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/line_formatter.h"
#include "editor/model/objects.h"
#include "editor/model/well_formed.h"

#include <algorithm>
#include <vector>

namespace lumora::editor {

namespace {

// engineStart turns this start value into -1, the engine's own mark for "from the caret". Every
// other value is widened unchanged, so even a position above INT32_MAX stays positive.
constexpr std::uint32_t kFromCaret = 0xFFFFFFFFu;

// A character that carries a font index in its byte (breaks, the terminator and object
// placeholders carry paragraph indexes, alignment or object ids).
bool isPlain(char16_t c) { return !IsBreakChar(c); }

std::int64_t engineStart(std::uint32_t start) { return start == kFromCaret ? -1 : std::int64_t(start); }

// ChangeCase asks this about the character before a letter. A character missing from the list,
// such as a hyphen or a tab, does not begin a new word: in "one-two" the "t" counts as inside a
// word.
bool wordStartAfter(char16_t c)
{
    return c == u' ' || c == u'\n' || c == 1 || c == u',' || c == u';' || c == u':' || c == u'.' || c == u'?' ||
           c == u'!';
}

} // namespace

// ---- helpers ----

void TFormatEditor::applyFontIndex(std::uint32_t lo, std::uint32_t hi, int index)
{
    char16_t* t = FInfo->TextBuffer();
    std::uint8_t* f = FInfo->FormatBuffer();
    // The end is cut to the text length, so a caller's range may reach past the text. Inside it a
    // byte 0x83 given index 5 becomes 0x85, while the byte of a break character is left as it is.
    hi = std::min(hi, FInfo->TextLength());
    // A marked word stays marked: only the index bits change.
    for (std::uint32_t i = lo; i < hi; ++i)
        if (isPlain(t[i]))
            f[i] = std::uint8_t((f[i] & 0x80) | (index & 0x7F));
}

namespace {

struct TRange {
    std::uint32_t lo = 0, hi = 0;
};

// The selection can run backwards, so its ends are put in order and cut to the text: start 9, end
// 4 in a text of 7 characters gives 4 .. 7. eiSelecting is not looked at here; callers check it
// first, because the two ends mean nothing without a selection.
TRange selectionOf(const TEditorProcessor& e)
{
    const std::uint32_t n = e.TextLength();
    return {std::min({e.eiSelStart, e.eiSelEnd, n}), std::min(std::max(e.eiSelStart, e.eiSelEnd), n)};
}

// The font index of the first plain character of lo .. hi, or -1.
int firstFont(const TEditorProcessor& e, std::uint32_t lo, std::uint32_t hi)
{
    for (std::uint32_t i = lo; i < hi; ++i)
        if (isPlain(e.CharAt(i)))
            return e.FormatBuffer()[i] & 0x7F;
    // An empty range and one that holds nothing but breaks both end here. Callers take -1 as "no
    // format to start from" and must not use it as an index.
    return -1;
}

// The font index of the last plain character before end (not before lo), or -1.
int lastFont(const TEditorProcessor& e, std::uint32_t lo, std::uint32_t end)
{
    // The counter is signed and 64 bits wide so that it can go below zero when lo is 0; an
    // unsigned one would wrap round and the loop would not stop.
    for (std::int64_t i = std::int64_t(end) - 1; i >= std::int64_t(lo); --i)
        if (isPlain(e.CharAt(i)))
            return e.FormatBuffer()[i] & 0x7F;
    return -1;
}

// The font a position shows: its character's, else the nearest plain character's before it.
int fontNear(const TEditorProcessor& e, std::uint32_t p)
{
    if (p < e.TextLength() && isPlain(e.CharAt(p)))
        return e.FormatBuffer()[p] & 0x7F;
    const int before = lastFont(e, 0, std::min(p, e.TextLength()));
    // With no plain character at or before the position, as in an empty text, entry 0 of the font
    // table is used, so callers always get an index and never -1.
    return before >= 0 ? before : 0;
}

} // namespace

// ---- character formats ----

bool TFormatEditor::StyleOf(const TCharFormat& f, int style)
{
    // Styles 0 and 1 are separate bits of ftAttr and can be on together. Styles 2 and 3 are two
    // values of ftUnderline, and 5 and 6 two values of ftScript, so at most one of each pair is
    // on.
    switch (style) {
    case 0: return (f.ftAttr & 1) != 0;
    case 1: return (f.ftAttr & 2) != 0;
    case 2: return f.ftUnderline == 1;
    case 3: return f.ftUnderline == 3;
    case 4: return f.ftStrikethrough != 0;
    case 5: return f.ftScript == 1;
    case 6: return f.ftScript == -1;
    default: return false;
    }
}

// Because of the shared fields, turning style 3 on replaces style 2, and 5 replaces 6. Turning
// either one of a pair off writes 0 to the field. The two bits of ftAttr are set and cleared
// without touching its other bits.
void TFormatEditor::SetStyleOf(TCharFormat& f, int style, bool on)
{
    switch (style) {
    case 0: f.ftAttr = std::uint8_t(on ? (f.ftAttr | 1) : (f.ftAttr & ~1)); break;
    case 1: f.ftAttr = std::uint8_t(on ? (f.ftAttr | 2) : (f.ftAttr & ~2)); break;
    case 2: f.ftUnderline = on ? 1 : 0; break;
    case 3: f.ftUnderline = on ? 3 : 0; break;
    case 4: f.ftStrikethrough = on ? 1 : 0; break;
    case 5: f.ftScript = on ? 1 : 0; break;
    case 6: f.ftScript = on ? -1 : 0; break;
    default: break;
    }
}

// Text holds only table indexes, so a format is applied by getting an index for it and writing
// that index to each plain character of the selection. The id names the entry the change starts
// from. The indexes must be written before RelayoutRange, which has to measure the text in its new
// font.
void TFormatEditor::ApplyFont(int id, const TCharFormat& format)
{
    if (!FInfo->eiSelecting)
        return;
    const TRange s = selectionOf(*FInfo);
    if (s.lo >= s.hi)
        return;
    TEditorFonts& fonts = *FInfo->eiFonts;
    const int f = fonts.GetFormat(id & 0x7F, format);
    // A full table has no index for a new format: nothing changes.
    if (f < 0 || f >= std::min(fonts.Count(), kMaxFormats))
        return;
    applyFontIndex(s.lo, s.hi, f);
    RelayoutRange(s.lo, s.hi);
    RefreshContent();
    DoChanged();
    DoFormatChanged();
}

// Gives the selection the look of table entry id. The entry handed to ApplyFont as the base is the
// one the selection starts with, not id; a selection of breaks alone has no such entry and stays
// as it is.
void TFormatEditor::ApplyFontFast(int id)
{
    if (!FInfo->eiSelecting || id < 0 || id >= FInfo->eiFonts->Count())
        return;
    const TRange s = selectionOf(*FInfo);
    const int base = firstFont(*FInfo, s.lo, s.hi);
    if (base >= 0)
        ApplyFont(base, FInfo->eiFonts->GetFormatItem(id)->GetAttr());
}

// The common path of the face, size and colour commands. Without a selection it edits a copy of
// the typing format. With one, the last plain character's format is the model for the whole
// selection: if "a" has font 2 and "b" font 5, a new height gives both the format of font 5 with
// that height. The callback returns whether it changed anything, which counts only when there is a
// selection.
void TFormatEditor::changeFromLastCharacter(const std::function<bool(TCharFormat&)>& change)
{
    if (!FInfo->eiSelecting) {
        TCharFormat f = FDefFont;
        change(f);
        SetTypingFormat(f);
        return;
    }
    const TRange s = selectionOf(*FInfo);
    const int base = lastFont(*FInfo, s.lo, s.hi);
    if (base < 0 || base >= FInfo->eiFonts->Count())
        return;
    TCharFormat f = FInfo->eiFonts->GetFormatItem(base)->GetAttr();
    if (change(f))
        ApplyFont(base, f);
}

void TFormatEditor::ApplyFontFace(const QString& face)
{
    changeFromLastCharacter([&](TCharFormat& f) {
        const bool differs = f.FaceName() != face;
        f.SetFaceName(face);
        return differs;
    });
}

void TFormatEditor::ApplyFontSize(int height)
{
    // A height below 1 draws nothing: typed or formatted text would vanish.
    if (height < 1 || height > INT16_MAX)
        return;
    changeFromLastCharacter([&](TCharFormat& f) {
        const bool differs = f.ftHeight != height;
        // The check above keeps the height within 1 .. INT16_MAX, so this narrowing loses nothing.
        f.ftHeight = std::int16_t(height);
        return differs;
    });
}

void TFormatEditor::ApplyFontColor(std::uint32_t colour)
{
    changeFromLastCharacter([&](TCharFormat& f) {
        const bool differs = f.ftColor != colour;
        f.ftColor = colour;
        return differs;
    });
}

// Unlike the face, size and colour commands, this starts from SelFormat and takes the first plain
// character's index as the base. The resulting format goes to the whole selection, so its other
// attributes become uniform too.
void TFormatEditor::FormatStyle(int style, bool on)
{
    if (style < 0 || style > 6)
        return;
    TCharFormat f = SelFormat();
    SetStyleOf(f, style, on);
    if (!FInfo->eiSelecting) {
        SetTypingFormat(f);
        return;
    }
    const TRange s = selectionOf(*FInfo);
    const int base = firstFont(*FInfo, s.lo, s.hi);
    if (base >= 0)
        ApplyFont(base, f);
}

// The new state is the opposite of what SelFormat shows, and FormatStyle edits that same format. A
// style outside 0 .. 6 reads as off here and is then dropped by FormatStyle.
void TFormatEditor::ToggleStyle(int style) { FormatStyle(style, !StyleOf(SelFormat(), style)); }

// ---- paragraph formats ----

void TFormatEditor::forParagraphs(const std::function<void(std::uint32_t)>& each)
{
    // Calls the callback with the start of each paragraph that the selection touches, or of the
    // caret's paragraph when nothing is selected. It runs at least once. The callback may change
    // paragraph attributes but not the text, since the paragraph ends are looked up during the
    // walk.
    const TEditorParagraphs& paras = *FInfo->eiParas;
    const std::uint32_t n = FInfo->TextLength();
    TRange s{std::min(FInfo->eiIndex, n), std::min(FInfo->eiIndex, n)};
    if (FInfo->eiSelecting)
        s = selectionOf(*FInfo);
    // The last selected character is at hi - 1. Looking at hi itself would take in one paragraph
    // too many when the selection stops exactly at the start of the next one.
    const std::uint32_t lastEnd = paras.ParaEndAt(s.hi > s.lo ? s.hi - 1 : s.lo);
    std::uint32_t p = paras.StartParaIndex(s.lo);
    while (true) {
        each(p);
        const std::uint32_t e = paras.ParaEndAt(p);
        if (e >= lastEnd || e >= n)
            break;
        // A paragraph break takes two characters, so a paragraph that ends at 5 is followed by one
        // that starts at 7.
        p = e + 2;
    }
}

// With a selection, eiSelEnd decides the paragraph, whichever side of eiSelStart it lies on. The
// paragraph dialog reads eiSelStart instead, so the two can start from different formats in a
// selection over several paragraphs.
std::uint8_t TFormatEditor::CurrentParaFormatID()
{
    return FInfo->eiParas->GetParaAttr(FInfo->eiSelecting ? FInfo->eiSelEnd : FInfo->eiIndex);
}

// All paragraphs touched get the same table index. Alignment is stored for each paragraph apart
// from that index, so with applyAlign false every paragraph keeps its own alignment, even where
// format.ptAlign says otherwise.
void TFormatEditor::ApplyPara(int id, const TParaFormat& format, bool applyAlign)
{
    TEditorParagraphs& paras = *FInfo->eiParas;
    const int f = paras.GetFormat(id, format);
    if (f < 0 || f >= std::min(paras.Count(), kMaxFormats))
        return;
    // The start values lie beyond any real position on either side, so the first callback replaces
    // both. The walk then leaves the whole span of changed paragraphs here for the relayout.
    std::uint32_t first = UINT32_MAX, last = 0;
    forParagraphs([&](std::uint32_t p) {
        paras.SetParaAttr(p, std::uint8_t(f));
        if (applyAlign)
            paras.SetParaAlign(p, format.ptAlign & 3);
        first = std::min(first, p);
        last = std::max(last, paras.ParaEndAt(p));
    });
    // The two characters past the last paragraph's end are its break, which is laid out with it.
    // The final paragraph may have no such room, hence the cut to the text length.
    RelayoutRange(first, std::min(last + 2, FInfo->TextLength()));
    RefreshContent();
    UpdateCaret();
    DoChanged();
    DoFormatChanged();
}

void TFormatEditor::ApplyParaFast(int id)
{
    if (TParagraphItem* item = FInfo->eiParas->GetFormatItem(id); item && id >= 0 && id < FInfo->eiParas->Count())
        ApplyPara(id, item->Format(), false);
}

void TFormatEditor::SetAlignment(int alignment)
{
    if (alignment < 0 || alignment > 3)
        return;
    TEditorParagraphs& paras = *FInfo->eiParas;
    std::uint32_t first = UINT32_MAX, last = 0;
    forParagraphs([&](std::uint32_t p) {
        paras.SetParaAlign(p, std::uint8_t(alignment));
        first = std::min(first, p);
        last = std::max(last, paras.ParaEndAt(p));
    });
    // The alignment is handed to the existing lines over the changed span, so this path calls no
    // RelayoutRange.
    FInfo->eiLines->UpdateAlignmentInfo(first, last, std::uint8_t(alignment));
    RefreshContent();
    if (!FInfo->eiSelecting)
        UpdateCaret();
    DoChanged();
}

// Works on a copy, because the table entry is shared by every paragraph that carries its index;
// editing it in place would change those too. The changed copy is then given to all selected
// paragraphs, which therefore take over the current paragraph's other settings as well, except
// alignment.
void TFormatEditor::applyCurrentPara(const std::function<void(TParaFormat&)>& change)
{
    const std::uint8_t id = CurrentParaFormatID();
    TParagraphItem* item = FInfo->eiParas->GetFormatItem(id);
    if (!item)
        return;
    TParaFormat f = item->Format();
    change(f);
    ApplyPara(id, f, false);
}

void TFormatEditor::ApplyBorder(const TBorder& border)
{
    applyCurrentPara([&](TParaFormat& f) { f.ptBorder = border; });
}

void TFormatEditor::ApplyTab(const TTabStops& tabs)
{
    applyCurrentPara([&](TParaFormat& f) { f.ptTabs = tabs; });
}

void TFormatEditor::ApplyIndent(const TIndent& indent)
{
    applyCurrentPara([&](TParaFormat& f) { f.ptIndent = indent; });
}

void TFormatEditor::ApplyShading(std::uint32_t colour)
{
    applyCurrentPara([&](TParaFormat& f) { f.ptShading = colour; });
}

void TFormatEditor::ApplyBulletFast(bool present)
{
    const TBullet last = FInfo->LastBullet;
    applyCurrentPara([&](TParaFormat& f) {
        f.ptBullet = last;
        f.ptBullet.blPresent = present ? 1 : 0;
        if (!present)
            return;
        // A hanging bullet needs a left indent of at least blIndent, with the first line pulled
        // back by the same amount. With blIndent 20, a left indent of 10 becomes 20 and one of 30
        // stays, while the first-line indent is -20 in both cases. Without hanging, only the
        // first-line indent is set, to 20. Switching the bullet off leaves both indents alone.
        if (last.blHanging) {
            f.ptIndent.inLeft = std::max(f.ptIndent.inLeft, last.blIndent);
            f.ptIndent.inFirst = -last.blIndent;
        } else {
            f.ptIndent.inFirst = last.blIndent;
        }
    });
}

// Commands 1 to 4 stand for the left, right, top and bottom edge. The current paragraph's border
// is copied first, so the other three edges keep their style and colour.
void TFormatEditor::ApplyBorderFast(int command, int state, std::uint32_t colour)
{
    TParagraphItem* item = FInfo->eiParas->GetFormatItem(CurrentParaFormatID());
    if (!item || command < 1 || command > 4)
        return;
    TBorder border = item->Format().ptBorder;
    const TBorderEdge edge{std::uint8_t(state), 5.0, colour};
    switch (command) {
    case 1: border.btLeft = edge; break;
    case 2: border.btRight = edge; break;
    case 3: border.btTop = edge; break;
    default: border.btBottom = edge; break;
    }
    ApplyBorder(border);
}

// Starts from a border whose four edges have style 0. Command 0 applies it as it is and so clears
// the border, commands 1 to 4 pass one edge on to ApplyBorderFast, and command 5 sets all four
// edges together.
void TFormatEditor::ModifyBorder(int command, int lineStyle, std::uint32_t colour)
{
    TBorder b;
    for (int i = 0; i < 4; ++i)
        b.Edge(i) = TBorderEdge{0, 5.0, 0};
    auto box = [&](std::uint8_t leftTop, std::uint8_t rightBottom) {
        b.btLeft.beStyle = b.btTop.beStyle = leftTop;
        b.btRight.beStyle = b.btBottom.beStyle = rightBottom;
        for (int i = 0; i < 4; ++i)
            b.Edge(i).beColor = colour;
    };
    switch (command) {
    case 0: ApplyBorder(b); return;
    case 1:
    case 2:
    case 3:
    case 4: ApplyBorderFast(command, lineStyle, colour); return;
    case 5:
        // Styles 1 to 8 map to edge styles 17 to 24, the same on all sides: 3 becomes 19. Styles 9
        // and 10 use 25 and 26 in opposite order, one for left and top, the other for right and
        // bottom. Any other value leaves the edges at style 0, so the call below removes the
        // border.
        if (lineStyle >= 1 && lineStyle <= 8)
            box(std::uint8_t(lineStyle + 16), std::uint8_t(lineStyle + 16));
        else if (lineStyle == 9)
            box(25, 26);
        else if (lineStyle == 10)
            box(26, 25);
        ApplyBorder(b);
        return;
    default: return;
    }
}

// ---- the format dialogs ----

QString TFormatEditor::FontSampleText() const
{
    if (!FInfo->eiSelecting)
        return {};
    const TRange s = selectionOf(*FInfo);
    // Breaks at the end are trimmed, then the sample runs up to the first break that remains: a
    // selection of "ab", a break and "cd" gives "ab". If the selection begins with a break the
    // sample is empty.
    std::uint32_t hi = s.hi;
    while (hi > s.lo && IsBreakChar(FInfo->CharAt(hi - 1)))
        --hi;
    std::uint32_t end = s.lo;
    while (end < hi && !IsBreakChar(FInfo->CharAt(end)))
        ++end;
    return QString::fromUtf16(FInfo->TextBuffer() + s.lo, qsizetype(end - s.lo));
}

// Looks at the selection as it is when the dialog applies, not as it was when the dialog opened.
// With no selection the format is kept for the text typed next.
void TFormatEditor::FontDialogApply(const TCharFormat& format)
{
    if (!FInfo->eiSelecting) {
        SetTypingFormat(format);
        return;
    }
    const TRange s = selectionOf(*FInfo);
    const int base = firstFont(*FInfo, s.lo, s.hi);
    if (base >= 0)
        ApplyFont(base, format);
}

void TFormatEditor::FormatFont()
{
    const std::uint32_t at = FInfo->eiSelecting ? selectionOf(*FInfo).lo : FInfo->eiIndex;
    const int id = fontNear(*FInfo, at);
    if (FDocumentType == TEditorDocumentType::dtUseTemplate) {
        SetFocus();
        return;
    }
    TFontItem* item = FInfo->eiFonts->GetFormatItem(id);
    if (!item || !OnShowFontDialog)
        return;
    // The callback can be called after this editor is gone. The weak reference then gives null and
    // the call does nothing, where a captured this would dangle. The other dialog commands do the
    // same.
    ui::TWeakRef<TFormatEditor> self(this);
    OnShowFontDialog(this, item->GetAttr(), FontSampleText(), FUseDibFont, [self](const TCharFormat& f) {
        if (TFormatEditor* e = self.Get())
            e->FontDialogApply(f);
    });
}

// Entry id only fills the dialog, which gets no sample text. What the dialog returns goes to the
// selection or the typing format, as with FormatFont.
void TFormatEditor::ModifyFontFormat(int id)
{
    TFontItem* item = id >= 0 && id < FInfo->eiFonts->Count() ? FInfo->eiFonts->GetFormatItem(id) : nullptr;
    if (!item || !OnShowFontDialog)
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    OnShowFontDialog(this, item->GetAttr(), QString(), FUseDibFont, [self](const TCharFormat& f) {
        if (TFormatEditor* e = self.Get())
            e->FontDialogApply(f);
    });
}

// ApplyPara takes the alignment from ptAlign, so it is set there first. Because applyAlign is
// true, paragraphs in the selection that were aligned differently are brought into line even when
// the user left the alignment alone. SetAlignment follows only if the value differs from the one
// the dialog opened with.
void TFormatEditor::ParaDialogApply(const TParaFormat& format, std::uint8_t alignment, std::uint8_t opened)
{
    const std::uint32_t at = FInfo->eiSelecting ? FInfo->eiSelStart : FInfo->eiIndex;
    const std::uint8_t id = FInfo->eiParas->GetParaAttr(at);
    TParaFormat f = format;
    f.ptAlign = alignment & 3;
    ApplyPara(id, f, true);
    if (alignment != opened)
        SetAlignment(alignment & 3);
    SetFocus();
}

void TFormatEditor::FormatPara()
{
    const std::uint32_t at = FInfo->eiSelecting ? FInfo->eiSelStart : FInfo->eiIndex;
    const std::uint8_t id = FInfo->eiParas->GetParaAttr(at);
    const std::uint8_t align = FInfo->eiParas->GetParaAlign(at);
    TParagraphItem* item = FInfo->eiParas->GetFormatItem(id);
    if (!item)
        return;
    BeginSelecting(0, 0);
    if (!OnShowParaDialog)
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    // The alignment is passed twice: to the dialog as the value to show, and into the callback, so
    // that ParaDialogApply can tell whether it was changed.
    OnShowParaDialog(this, item->Format(), align, [self, align](const TParaFormat& f, std::uint8_t alignment) {
        if (TFormatEditor* e = self.Get())
            e->ParaDialogApply(f, alignment, align);
    });
}

void TFormatEditor::ModifyParaFormat(int id)
{
    TParagraphItem* item = id >= 0 && id < FInfo->eiParas->Count() ? FInfo->eiParas->GetFormatItem(id) : nullptr;
    if (!item || !OnShowParaDialog)
        return;
    // The alignment shown is that of the caret's paragraph, not the ptAlign of the entry.
    const std::uint8_t align = FInfo->eiParas->GetParaAlign(FInfo->eiIndex);
    ui::TWeakRef<TFormatEditor> self(this);
    OnShowParaDialog(this, item->Format(), align, [self, align](const TParaFormat& f, std::uint8_t alignment) {
        if (TFormatEditor* e = self.Get())
            e->ParaDialogApply(f, alignment, align);
    });
}

void TFormatEditor::ModifyFormat()
{
    if (!FCanModify || !OnShowFormatsDialog)
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    OnShowFormatsDialog(this, [self](int task, int selFormat) {
        if (TFormatEditor* e = self.Get())
            e->FormatsDialogEvent(task, selFormat);
    });
    DoFormatChanged();
}

// Character and paragraph formats share one number range: below 256 is a font entry, from 256 up a
// paragraph entry, so 259 means paragraph format 3. Tasks other than 2 and 3 do nothing.
void TFormatEditor::FormatsDialogEvent(int task, int selFormat)
{
    if (task == 2) {
        if (selFormat >= 256)
            ApplyParaFast(selFormat - 256);
        else
            ApplyFontFast(selFormat);
    } else if (task == 3) {
        // The tables were renumbered: the typing format finds its index again when used.
        FDefFontID = -1;
        DoChanged();
        DoFormatChanged();
        Refresh();
        UpdateCaret();
    }
}

// ---- find and replace ----

bool TFormatEditor::FindPara(std::uint32_t start, std::uint8_t format)
{
    const bool found = FInfo->FindPara(engineStart(start), format);
    if (found)
        RefreshContent();
    return found;
}

std::int32_t TFormatEditor::FindFormat(std::uint32_t start, std::uint8_t formatId, bool isShow, QString& findBuf)
{
    const std::int32_t i = FInfo->FindFormat(engineStart(start), formatId & 0x7F, isShow, findBuf);
    if (i >= 0 && isShow)
        RefreshContent();
    return i;
}

std::int32_t TFormatEditor::Find(std::uint32_t start, const QString& findStr, std::int32_t formatId,
                                 std::uint32_t options, bool isShow)
{
    // A negative formatId means that any font will do and is passed on as -1. Masking it like the
    // others would give 127, a real index.
    const std::int32_t i = FInfo->Find(engineStart(start), findStr, formatId < 0 ? -1 : (formatId & 0x7F), options, isShow);
    if (i >= 0 && isShow)
        RefreshContent();
    return i;
}

// The undo snapshot is taken here and not in replaceSelection, so that ReplaceAll can call the
// latter many times under a single snapshot.
void TFormatEditor::ReplaceWith(const QString& text, const TCharFormat* format)
{
    if (!FInfo->eiSelecting)
        return;
    SnapshotBefore(ukBlock);
    replaceSelection(text, format);
}

// Three cases: with text, the selection is deleted and the text put in, in the given format or the
// neighbouring font; with only a format, the characters stay and change font; with neither, the
// selection is deleted.
void TFormatEditor::replaceSelection(const QString& text, const TCharFormat* format)
{
    if (!FInfo->eiSelecting)
        return;
    const TRange s = selectionOf(*FInfo);
    if (!text.isEmpty()) {
        DeleteBlock();
        const std::uint32_t pos = std::min(FInfo->eiIndex, FInfo->TextLength());
        // The character after the selection gives the font (the nearest one before it when
        // that is a break: a break's byte is a paragraph index).
        int font = fontNear(*FInfo, pos);
        if (format) {
            const int f = FInfo->eiFonts->GetFormat(font, *format);
            // When the table has no index for the format, the text still goes in, with the
            // neighbouring font.
            if (f >= 0 && f < std::min(FInfo->eiFonts->Count(), kMaxFormats))
                font = f;
        }
        FInfo->eiIndex = pos;
        InsertTextAtCaret(text, font);
        const std::uint32_t end = FInfo->eiIndex;
        // The inserted text is left selected with the caret at its end. ReplaceAll reads the end
        // of this selection to know where its next search starts.
        FInfo->SetSelText(pos, end);
        FInfo->eiIndex = end;
        UpdateCaret();
        RefreshContent();
        return;
    }
    if (format) {
        const int base = firstFont(*FInfo, s.lo, s.hi);
        const int f = FInfo->eiFonts->GetFormat(base < 0 ? 0 : base, *format);
        if (f >= 0 && f < std::min(FInfo->eiFonts->Count(), kMaxFormats)) {
            applyFontIndex(s.lo, s.hi, f);
            RelayoutRange(s.lo, s.hi);
        }
        FInfo->SetSelText(s.lo, s.lo);
        FInfo->eiIndex = s.hi;
        RefreshContent();
        DoChanged();
        DoFormatChanged();
        return;
    }
    DeleteBlock();
}

std::int32_t TFormatEditor::ReplaceAll(const QString& text, std::int32_t findFormat, const QString& replacement,
                                       const TCharFormat* replaceFormat, std::uint32_t options)
{
    // Without a search text the search goes by format alone, which needs both a format to look for
    // and one to put in its place.
    if (text.isEmpty() && (!replaceFormat || findFormat < 0))
        return 0;
    // One snapshot takes the whole replace-all back; it is dropped when nothing was replaced.
    const int snapshots = FUndoObj->Count();
    SnapshotBefore(ukBlock);
    const auto done = [&](std::int32_t count) {
        // The count is compared because SnapshotBefore may not have added anything; ClearLast
        // would then throw away an older undo step.
        if (count == 0 && FUndoObj->Count() > snapshots)
            FUndoObj->ClearLast();
        return count;
    };
    // A -1 comes back before any text has been touched, so the loop below can still do the whole
    // job from the same state.
    if (!text.isEmpty() && !replaceFormat) {
        const std::int32_t n = replaceAllPlain(text, findFormat, replacement, options);
        if (n >= 0)
            return done(n);
    }
    // One hit after another. Each search goes on after the text just put in, never from
    // the start again: a replacement that holds the search text must not be found, or the
    // loop would not end.
    std::int32_t count = 0;
    std::int64_t start = -1;
    QString run;
    while (true) {
        std::int32_t hit;
        qsizetype length;
        if (!text.isEmpty()) {
            hit = FInfo->Find(start, text, findFormat < 0 ? -1 : (findFormat & 0x7F), options, true);
            length = text.size();
        } else {
            hit = FInfo->FindFormat(start, std::uint8_t(findFormat & 0x7F), true, run);
            length = run.size();
        }
        // A hit before start would lie in text already gone through, so the run ends there.
        // Without a selection replaceSelection would do nothing and the hit would be counted
        // wrongly.
        if (hit < 0 || (start >= 0 && hit < start) || !FInfo->eiSelecting)
            break;
        replaceSelection(replacement, replaceFormat);
        ++count;
        // For a hit at 10 of length 3, a replacement of 5 characters ends at 15 and the search
        // goes on there. If only the format changed, the text is still in place and it goes on at
        // 13. After a deletion the following text has moved up to 10.
        if (!replacement.isEmpty())
            start = FInfo->eiSelecting ? std::max(FInfo->eiSelStart, FInfo->eiSelEnd) : FInfo->eiIndex;
        else if (replaceFormat)
            start = hit + length;
        else
            start = hit;
    }
    return done(count);
}

// Every hit replaced in one pass over the text, with the result of replacing them one after
// another: the hits are those of the original text (the text after a replacement is the
// original's), each put in with the font of the character after it. -1 when the texts
// need the general path (breaks, objects, halves of a character, the incoming-text rule).
std::int32_t TFormatEditor::replaceAllPlain(const QString& text, std::int32_t findFormat, const QString& replacement,
                                            std::uint32_t options)
{
    auto plainText = [](const QString& s) {
        for (QChar c : s)
            if (c.unicode() < 0x20)
                return false;
        return s.isEmpty() || (!s.front().isLowSurrogate() && !s.back().isHighSurrogate());
    };
    // This path copies the replacement straight into the buffer, so a replacement that
    // NormalizeIncomingText would alter has to take the general path.
    if (!plainText(text) || !plainText(replacement) || NormalizeIncomingText(replacement) != replacement)
        return -1;
    FInfo->CancelCalculating();
    const std::uint32_t n = FInfo->TextLength();
    const TFindOptions o{(options & FindOption(efoMatchCase)) != 0, (options & FindOption(efoWholeWord)) != 0};
    const std::int32_t fmt = findFormat < 0 ? -1 : (findFormat & 0x7F);
    std::vector<std::uint32_t> hits;
    std::int64_t start = FInfo->eiSelecting ? std::int64_t(FInfo->eiSelEnd) : std::int64_t(FInfo->eiIndex);
    if (start >= n)
        start = 0;
    const auto len = std::uint32_t(text.size());
    // The text is searched as one folded copy (the hits are those of the original text).
    const QString searched =
        SearchText(QStringView(reinterpret_cast<const QChar*>(FInfo->TextBuffer()), qsizetype(n)), o.MatchCase);
    while (true) {
        const std::int32_t hit = FindInSearchText(searched, 0, FInfo->FormatBuffer(), start, text, fmt, o);
        if (hit < 0)
            break;
        hits.push_back(std::uint32_t(hit));
        // Going on after the hit keeps the hits from overlapping: "aa" in "aaaa" is found at 0 and
        // 2. The copying below relies on hits that rise and do not overlap.
        start = std::int64_t(hit) + len;
    }
    if (hits.empty()) {
        SetCaretIndex(n);
        return 0;
    }
    const auto repLen = std::uint32_t(replacement.size());
    // Signed 64-bit arithmetic lets a shorter replacement give a negative difference: 100
    // characters with 3 hits of length 4, each replaced by 2 characters, give 94.
    const std::int64_t newLength = std::int64_t(n) + std::int64_t(hits.size()) * (std::int64_t(repLen) - len);
    TEditorBuffer& buffer = *FInfo->eiBuffers;
    TEditorBuffer out(nullptr);
    out.SetMaximumSize(buffer.MaximumSize());
    // The new text is built in a separate buffer, with one more place for the terminator. If there
    // is no room the current text has not been changed, and -1 sends the caller to the general
    // path.
    if (newLength < 0 || !out.SetCapacity(std::uint64_t(newLength) + 1) || !out.InsertBuffer(0, newLength))
        return -1;
    const char16_t* t = buffer.TextBuffer();
    const std::uint8_t* f = buffer.FormatBuffer();
    char16_t* ot = out.TextBuffer();
    std::uint8_t* of = out.FormatBuffer();
    const auto* rep = reinterpret_cast<const char16_t*>(replacement.utf16());
    std::uint32_t from = 0, to = 0;
    std::int64_t delta = 0;
    for (const std::uint32_t hit : hits) {
        std::copy(t + from, t + hit, ot + to);
        std::copy(f + from, f + hit, of + to);
        to += hit - from;
        // The font of the character after the hit, else of the last plain one put out.
        std::uint8_t font = 0;
        // For a hit at the very end of the text this reads the terminator, which is not plain. The
        // search then goes back through the new text, so it can also find a replacement already
        // put in; if there is no plain character at all the font is 0.
        if (isPlain(t[hit + len])) {
            font = f[hit + len] & 0x7F;
        } else {
            for (std::int64_t k = std::int64_t(to) - 1; k >= 0; --k)
                if (isPlain(ot[k])) {
                    font = of[k] & 0x7F;
                    break;
                }
        }
        std::copy(rep, rep + repLen, ot + to);
        std::fill(of + to, of + to + repLen, font);
        // The links, objects and highlight follow as they would for the delete and insert.
        const std::int64_t at = std::int64_t(hit) + delta;
        FInfo->eiLinks->UpdateAt(at, -std::int64_t(len));
        FInfo->eiObjects->UpdateAt(at, -std::int64_t(len));
        FInfo->AdjustHighlight(at, -std::int64_t(len));
        FInfo->eiLinks->UpdateAt(at, repLen);
        FInfo->eiObjects->UpdateAt(at, repLen);
        FInfo->AdjustHighlight(at, repLen);
        delta += std::int64_t(repLen) - len;
        to += repLen;
        from = hit + len;
    }
    // The rest of the text is copied together with its terminator at n. The format bytes go one
    // further than the characters.
    std::copy(t + from, t + n + 1, ot + to);
    std::copy(f + from, f + n + 2, of + to);
    buffer.SwapText(out); // out holds the text as it was
    // By now delta includes the last hit's own change in length, which lies after its start and is
    // taken off again. In the example above: 20 + 4 - 2 = 22.
    const std::uint32_t last = std::uint32_t(std::int64_t(hits.back()) + delta - (std::int64_t(repLen) - len));
    // The old selection ends are positions in the text before the swap, so the selection is
    // switched off before anything is laid out.
    FInfo->eiSelecting = false;
    FInfo->eiIndex = std::min(last, FInfo->TextLength());
    if (FInfo->TextLength() == 0 && FDocumentType != TEditorDocumentType::dtUseTemplate) {
        ResetTables();
        DoFormatChanged();
        FullLayoutKeepingView();
    } else {
        // The layout still has the old line starts, and only the old text in out can tell which of
        // them begin a paragraph. For that reason out has to live until this call returns.
        relayoutReplacedParagraphs(out.TextBuffer(), hits, std::int64_t(repLen) - len);
    }
    // The last replacement stays selected; the caret goes to the end as after the search
    // that found no more, and the view follows it, drawn once, there.
    if (repLen > 0) {
        FInfo->eiSelStart = last;
        FInfo->eiSelEnd = last + repLen;
        FInfo->eiSelecting = true;
        BeginSelecting(last, last + repLen);
    }
    SetCaretIndex(FInfo->TextLength());
    AfterTextChange();
    return std::int32_t(hits.size());
}

// The new text must already be in the buffer, while the hits are rising positions in the old one.
// The old lines are walked a paragraph at a time and the list is rebuilt from fresh and kept
// lines. With no lines yet or a floated object, the whole text is laid out instead.
void TFormatEditor::relayoutReplacedParagraphs(const char16_t* oldText, const std::vector<std::uint32_t>& hits,
                                               std::int64_t delta)
{
    if (!FEnableUpdate)
        return;
    TEditorLines& lines = *FInfo->eiLines;
    const bool floating = std::any_of(FInfo->eiObjects->List.begin(), FInfo->eiObjects->List.end(),
                                      [](const std::unique_ptr<TObjectItem>& o) { return o && o->Info.oiFloated; });
    if (lines.Count() == 0 || floating) {
        FullLayoutKeepingView();
        return;
    }
    // The texts hold no breaks: paragraphs keep their number and each one that held a hit is
    // laid out again whole; the lines of the others keep their layout, their starts shifted.
    std::vector<std::unique_ptr<TLineItem>> old = std::move(lines.List);
    lines.List.clear();
    lines.List.reserve(old.size() + 8);
    TLineInfo& L = FInfo->eiCurrentLine;
    std::size_t nextHit = 0; // the first hit at or after the line being looked at
    std::int64_t y = 0;
    std::int64_t shift = 0;  // delta times the hits before the line's start
    // A line begins a paragraph when the old text has a line feed just before it. This is asked
    // only about lines from i on, which still carry their old starts; lines already dealt with
    // have been shifted or moved out of the vector.
    auto paraStart = [&](std::size_t i) { return i == 0 || oldText[old[i]->At - 1] == u'\n'; };
    std::vector<std::pair<int, int>> relaid; // painting data once every line is in place
    std::size_t i = 0;
    while (i < old.size()) {
        // The paragraph of old lines i .. j - 1.
        std::size_t j = i + 1;
        while (j < old.size() && !paraStart(j))
            ++j;
        // The last paragraph has no line after it, so its end is open and it takes in all the hits
        // that are left.
        const std::uint32_t end = j < old.size() ? old[j]->At : UINT32_MAX;
        const std::uint32_t start = old[i]->At;
        if (nextHit < hits.size() && hits[nextHit] < end) {
            const int from = lines.Count();
            TLayoutCursor cursor;
            // The cursor works in the new text: with delta 2 and two hits in earlier paragraphs, a
            // paragraph that began at 40 is laid out from 44.
            cursor.Start = std::uint32_t(std::int64_t(start) + shift);
            cursor.Y = y;
            SetTextJustification(0, 0, 1);
            // These flags live in the shared current line and carry over from one LayoutNextLine
            // call to the next. They are set to the start of a paragraph, since the line laid out
            // before may belong to a different one. The loop ends when tmBreakPara is set again or
            // there is no more text.
            L.tmEndOfDoc = false;
            L.tmBreakPara = true;
            L.tmFirstLine = true;
            bool more = true;
            do {
                more = LayoutNextLine(FInfo.get(), cursor);
                ++FRelaidLines;
                y += lines.List.back()->Height();
            } while (more && !L.tmBreakPara);
            relaid.emplace_back(from, lines.Count());
            // The shift grows only after the paragraph is laid out, because its own start lies
            // before its hits. Paragraphs further down then move by all of them.
            while (nextHit < hits.size() && hits[nextHit] < end) {
                shift += delta;
                ++nextHit;
            }
        } else {
            for (std::size_t m = i; m < j; ++m) {
                old[m]->At = std::uint32_t(std::int64_t(old[m]->At) + shift);
                // tmIndex repeats the line's start and has to move with At, or the two would
                // disagree for kept lines.
                old[m]->LineInfo.tmIndex = old[m]->At;
                y += old[m]->Height();
                lines.List.push_back(std::move(old[m]));
            }
        }
        i = j;
    }
    for (const auto& [from, to] : relaid)
        lines.StoreLinesInformation(from, to);
    lines.UpdateYPosOfLines();
    FinishLines();
    // Laying lines out while the list was being rebuilt clamped the top line to the lines
    // there were then: the top line is the one at the view's origin again.
    FOrigin.setY(std::clamp(FOrigin.y(), 0, std::max(0, FMaxVScroll)));
    lines.SetTopLine(std::clamp(lines.GetLineAtAbsPos(FOrigin.y() + 1), 0, std::max(0, lines.Count() - 1)));
    lines.UpdateBottomLine();
    // A last check on the rebuilt list: if the lines do not agree with one another, or the last
    // one starts past the end of the text, the list is given up for a full layout and the fallback
    // is counted.
    if (!LinesConsistent() || lines.Items(lines.Count() - 1)->At > FInfo->TextLength()) {
        ++FRelayoutFallbacks;
        FullLayoutKeepingView();
    }
}

// ---- change case, text ----

void TFormatEditor::ChangeCase()
{
    if (!FInfo->eiSelecting)
        return;
    const TRange s = selectionOf(*FInfo);
    // The new case is chosen from the first two characters, so a shorter selection is left alone.
    if (s.hi < s.lo + 2)
        return;
    SnapshotBefore(ukBlock);
    char16_t* t = FInfo->TextBuffer();
    const char16_t c0 = t[s.lo], c1 = t[s.lo + 1];
    // Repeated calls go round in three steps: "hello world" becomes "Hello World", then "HELLO
    // WORLD", then "hello world" again. Any other pair of first characters, such as two capitals
    // or a digit, gives lower case.
    int mode = 0;
    if (database::VietIsLower(c0) && database::VietIsLower(c1))
        mode = 1;
    else if (database::VietIsUpper(c0) && database::VietIsLower(c1))
        mode = 2;
    for (std::uint32_t i = s.lo; i < s.hi; ++i) {
        // The first selected character counts as a word start even in the middle of a word. The
        // one before i may already have been changed, which does no harm, as the separators tested
        // have no case.
        const bool wordStart = i == s.lo || wordStartAfter(t[i - 1]);
        if (mode == 2 || (mode == 1 && wordStart))
            t[i] = database::VietUpperChar(t[i]);
        else
            t[i] = database::VietLowerChar(t[i]);
    }
    // The length stays the same but capitals and small letters differ in width, so lines may break
    // elsewhere.
    RelayoutRange(s.lo, s.hi);
    RefreshContent();
    DoChanged();
}

QString TFormatEditor::GetText(std::int64_t start, std::int64_t length) const
{
    const std::int64_t n = FInfo->TextLength();
    if (length < 1 || start < 0 || start >= n)
        return {};
    // Comparing with n - start avoids adding start and length, which could overflow for a very
    // large length. In a text of 10, start 7 and length 100 give the last 3 characters.
    length = std::min(length, n - start);
    return QString::fromUtf16(FInfo->TextBuffer() + start, qsizetype(length));
}

TDocumentCharacters& TFormatEditor::Characters()
{
    // Made on first use and then kept, so later calls return the same object. Paragraphs works the
    // same way.
    if (!FCharacters)
        FCharacters = std::make_shared<TDocumentCharacters>(this);
    return *FCharacters;
}

TDocumentParagraphs& TFormatEditor::Paragraphs()
{
    if (!FParagraphs)
        FParagraphs = std::make_shared<TDocumentParagraphs>(this);
    return *FParagraphs;
}

} // namespace lumora::editor
