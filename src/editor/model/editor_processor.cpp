/*
 * Runs the operations of a document that is open in a view: each works on the inherited state
 * fields and tables, then tells the parent view what to redraw or scroll. Layout takes one of two
 * routes from CalculateLines, a single pass or timer ticks that step a paced layout until
 * linesCalculated closes it. The text and format searches end in found, which selects the hit
 * through SetSelText, and the word operations start from wordRange. The selection, the highlight
 * and the caret are shared fields, so several methods depend on the order in which these are read
 * and overwritten.
 */
#include "editor/model/editor_processor.h"

#include "editor/model/document_search.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "editor/model/objects.h"

#include "base/core/general_types.h"

#include <algorithm>

namespace lumora::editor {

namespace {

// std::clamp needs its lower bound not to exceed its upper one, so a negative hi is raised to 0
// first. With hi = 10, 15 gives 10 and -2 gives 0; with hi = -1 every value gives 0.
std::int64_t clampTo(std::int64_t v, std::int64_t hi) { return std::clamp<std::int64_t>(v, 0, std::max<std::int64_t>(hi, 0)); }

} // namespace

TEditorProcessor::TEditorProcessor(IEditorView* parent, const QRectF& bounds, IFontEngine* engine, float scale)
    : TEditorInfo(parent, bounds, engine, scale), FParent(parent)
{
    FDefaultCharFormat.SetFaceName(QStringLiteral("Times New Roman"));
    FDefaultCharFormat.ftHeight = 14;
    FDefaultParaFormat = TParagraphItem::DefaultFormat();
    eiFonts->FOnCreateFont = [this](void*, TCharFormat* format, TFontItem* item) { createFont(format, item); };
    // Each font item carries its own copy of the hook, so the items already in the list need it as
    // well as the table.
    for (auto& f : eiFonts->List)
        f->FOnCreateFont = eiFonts->FOnCreateFont;
    SetOptions({TEditorOption::eoWithHotspot, TEditorOption::eoExpert, TEditorOption::eoObjectClick,
                TEditorOption::eoAutoStrokeQuote});
    FColumnWidth = base::RoundToInt(bounds.width());
    // A zero interval fires once per pass of the event loop, so input and painting get their turn
    // between two steps of a paced layout.
    FPacer.setInterval(0);
    QObject::connect(&FPacer, &QTimer::timeout, [this] {
        if (!FPaced)
            return FPacer.stop();
        if (!KeepCalculatingLines)
            FPaced->Stop(); // runs linesCalculated
        else
            FPaced->Step();
    });
}

TEditorProcessor::~TEditorProcessor()
{
    // The timer goes quiet first and the finish callback is dropped before the layout is
    // destroyed, so neither can reach linesCalculated, and through it the parent view, during
    // teardown.
    FPacer.stop();
    if (FPaced)
        FPaced->OnFinished = nullptr;
    FPaced.reset();
    FColumnList.Clear();
    // The font items call back into this engine while the base frees the tables.
    eiFonts->FOnCreateFont = nullptr;
    for (auto& f : eiFonts->List)
        f->FOnCreateFont = nullptr;
}

void TEditorProcessor::SetOptions(TEditorOptions options)
{
    // eiExpert is derived from the options here; code that writes FEditStyle directly leaves it as
    // it was.
    if (options == FEditStyle)
        return;
    FEditStyle = options;
    eiExpert = options.Has(TEditorOption::eoExpert);
}

char16_t TEditorProcessor::CharAt(std::int64_t index) const { return eiBuffers->CharAt(index); }
// Bit 7 holds the mark, so a marked 0x85 and an unmarked 0x05 both come back as 0x05.
std::uint8_t TEditorProcessor::FormatAt(std::int64_t index) const { return eiBuffers->FormatAt(index) & 0x7F; }

void TEditorProcessor::SetDefaultCharFormat(const TCharFormat& f)
{
    // Stored before the template test, so GetDefaultCharFormat returns the new format even when
    // the font table is left alone.
    FDefaultCharFormat = f;
    if (eiEditorType == TEditorDocumentType::dtUseTemplate)
        return;
    eiFonts->SetDefaultFormat(f);
    eiFonts->RecreateFonts();
}

void TEditorProcessor::SetDefaultParaFormat(const TParaFormat& f)
{
    FDefaultParaFormat = f;
    if (eiEditorType == TEditorDocumentType::dtUseTemplate)
        return;
    if (TParagraphItem* p = eiParas->GetFormatItem(0))
        p->SetFormat(f);
}

void TEditorProcessor::RepaintParent()
{
    if (FParent)
        FParent->RefreshContent();
}

void TEditorProcessor::ObjectClick(void* obj, int x, int y)
{
    if (FParent)
        FParent->DoObjectClick(obj, x, y);
}

void* TEditorProcessor::ObjectGetData(TObjectInfo* info, std::uint32_t& dataSize)
{
    // Cleared up front so that the caller reads a size of 0 along with the null pointer when there
    // is no parent.
    dataSize = 0;
    return FParent ? FParent->DoQueryObjectData(info, dataSize) : nullptr;
}

// ---- layout ----

std::uint32_t TEditorProcessor::CalcDocumentHeight() const
{
    // A floating object can reach below the last line, so the larger height counts. The limit to
    // INT32_MAX keeps the result usable where heights are handled as signed 32-bit numbers.
    const std::int64_t h = std::max<std::int64_t>(eiLines->DocumentHeight(), eiObjects->GetObjsHeight());
    return std::uint32_t(std::clamp<std::int64_t>(h, 0, INT32_MAX));
}

// Ends a paced layout silently: with OnFinished cleared, linesCalculated does not run and the
// parent hears nothing. KeepCalculatingLines is left to the caller.
void TEditorProcessor::stopPaced()
{
    FPacer.stop();
    if (FPaced)
        FPaced->OnFinished = nullptr;
    FPaced.reset();
}

void TEditorProcessor::CalculateLines()
{
    // A layout still in progress is dropped first, also before a single pass, so its ticks cannot
    // go on adding to lines that the new layout makes.
    stopPaced();
    if (FParent && FParent->JustRepaginating()) {
        // Must be set before the timer starts, because a tick that finds it false stops the layout
        // instead of stepping it.
        KeepCalculatingLines = true;
        FPaced = std::make_unique<TPacedLayout>(this, FEnableFitObjs);
        FPaced->OnFinished = [this] { linesCalculated(); };
        FPacer.start();
        return;
    }
    // Read before the layout runs, so the parent is given the caret position from before the pass
    // whatever the layout does to eiIndex.
    const std::uint32_t caret = eiIndex;
    editor::CalculateLines(this, FEnableFitObjs);
    FCurrentLine = 0;
    FOriginX = 0;
    FDocHeight = CalcDocumentHeight();
    if (FParent) {
        FParent->UpdateScrollRange();
        FParent->SetCaretIndex(caret);
        FParent->RepaginatePages();
    }
}

// FPaced stays allocated after a layout has run to its end, so its existence alone does not mean
// that one is running.
bool TEditorProcessor::Calculating() const { return FPaced && !FPaced->Finished(); }

void TEditorProcessor::CancelCalculating()
{
    if (!FPaced)
        return;
    stopPaced();
    KeepCalculatingLines = false;
}

void TEditorProcessor::linesCalculated()
{
    // Runs from inside FPaced's own OnFinished, so FPaced must not be reset here: that would
    // destroy the layout and the callback while both are still executing. It stays until the next
    // stopPaced or the destructor.
    FPacer.stop();
    KeepCalculatingLines = false;
    FCurrentLine = 0;
    FOriginX = 0;
    // The stepper's closing already set the top line, the caret and the line data. The
    // height, the scroll range and the content follow the new lines here too: a view left
    // with the range and the strips of the document before would not reach the new end.
    FDocHeight = CalcDocumentHeight();
    if (FParent) {
        FParent->UpdateScrollRange();
        FParent->RepaginatePages();
        FParent->RefreshContent();
        FParent->DoFinishLoading();
    }
}

// ---- selection ----

void TEditorProcessor::SelectKey(std::uint32_t oldIndex, std::uint32_t newIndex, bool shift)
{
    if (eiSelecting && !shift) {
        eiSelecting = false;
        if (FParent) {
            FParent->RepaintSelection();
            FParent->EndSelecting();
        }
        return;
    }
    if (!shift)
        return;
    const std::uint32_t n = TextLength();
    if (!eiSelecting) {
        // The first shifted move fixes the start as the anchor and later ones move only the end.
        // From 10, shifted moves to 11 and 12 give 10..11 and 10..12; moving back to 10 makes the
        // ends equal, which ends the selection.
        eiSelStart = std::min(oldIndex, n);
        eiSelecting = true;
        if (FParent)
            FParent->BeginSelecting(oldIndex, newIndex);
    }
    eiSelEnd = std::min(newIndex, n);
    if (eiSelEnd == eiSelStart) {
        eiSelecting = false;
        if (FParent)
            FParent->EndSelecting();
    }
    if (FParent)
        FParent->RepaintSelection();
}

QString TEditorProcessor::GetSelText() const
{
    if (!eiSelecting)
        return QString();
    const std::int64_t n = TextLength();
    const std::int64_t lo = std::min(eiSelStart, eiSelEnd);
    const std::int64_t hi = std::min<std::int64_t>(std::max(eiSelStart, eiSelEnd), n - 1);
    // An empty text makes hi -1 while lo is at least 0, so this also covers a selection left over
    // from text that is gone.
    if (hi < lo)
        return QString();
    QString s(reinterpret_cast<const QChar*>(TextBuffer() + lo), qsizetype(hi - lo + 1));
    for (QChar& c : s)
        if (c.unicode() == 1)
            c = u' ';
    // Only a CR in last place is completed; those inside the string stay single.
    if (s.endsWith(u'\r'))
        s += u'\n';
    return s;
}

void TEditorProcessor::SetSelText(std::int64_t start, std::int64_t end)
{
    const std::int64_t n = TextLength();
    start = clampTo(start, n);
    end = clampTo(end, n);
    if (start == end) {
        if (eiSelecting) {
            eiSelecting = false;
            if (FParent)
                FParent->RepaintSelection();
        }
        return;
    }
    eiSelecting = false;
    // Has to come before the two ends are overwritten, since it reads the previous ones. They are
    // limited again because the text may have become shorter since they were stored.
    eiIndex = std::uint32_t(std::min<std::int64_t>(std::max(eiSelStart, eiSelEnd), n));
    eiSelStart = std::uint32_t(start);
    eiSelEnd = std::uint32_t(end);
    eiSelecting = true;
    if (FParent) {
        FParent->BeginSelecting(eiSelStart, eiSelEnd);
        FParent->ScrollInView(eiSelStart, eiSelEnd);
        FParent->RepaintSelection();
    }
}

// ---- highlight ----

void TEditorProcessor::SetHighlightStyle(TEditorHighlightType style, std::uint32_t colour)
{
    eiHighlightStyle = style;
    eiHighColor = colour;
}

void TEditorProcessor::SetHighlight(std::int64_t start, std::int64_t end, bool scroll)
{
    FCurrentHotspot = nullptr;
    const std::int64_t n = TextLength();
    if (end < start)
        std::swap(start, end);
    start = clampTo(start, n);
    end = clampTo(end, n);
    if (start == end) {
        // Equal ends are how the other methods recognise that there is no highlight, so no
        // separate flag needs resetting.
        eiHighStart = eiHighEnd = 0;
        if (FParent)
            FParent->RepaintHighlight();
        return;
    }
    bool moved = false;
    if (scroll && eiLines->Count() > 0) {
        eiLines->UpdateBottomLine();
        const std::int32_t first = eiLines->GetLinePos(std::uint32_t(start));
        const std::int32_t last = eiLines->GetLinePos(std::uint32_t(end));
        const std::int32_t top = eiLines->TopLine();
        const std::int32_t bottom = eiLines->BottomLine();
        std::int32_t target = -1;
        if (first < top)
            target = std::max(first - 1, 0);
        else if (first >= bottom && first > top)
            target = first;
        else if (last > bottom)
            target = first; // the highlight's first line goes to the top, as when it lay below
        if (target >= 0 && FParent)
            FParent->ScrollToLine(target);
        // Compares the top line actually reached, not the target, as the parent may not have
        // scrolled. Only a real move takes the caret to the start of the new top line.
        if (eiLines->TopLine() != top) {
            moved = true;
            FCurrentLine = eiLines->TopLine();
            if (const TLineItem* l = eiLines->Items(FCurrentLine))
                eiIndex = l->At;
        }
    }
    eiHighStart = std::int32_t(start);
    eiHighEnd = std::int32_t(end);
    if (FParent) {
        FParent->RepaintHighlight();
        if (moved)
            FParent->UpdateCaret();
    }
}

bool TEditorProcessor::wordRange(std::int64_t index, std::int64_t& start, std::int64_t& end) const
{
    const std::int64_t n = TextLength();
    // An index equal to the length is let through, since the caret may stand behind the last
    // character.
    if (n == 0 || index < 0 || index > n)
        return false;
    return eiBuffers->GetWordRangeAt(index, start, end) && end >= start;
}

void TEditorProcessor::HighlightWordAt(std::int64_t index)
{
    std::int64_t s = 0, e = 0;
    if (wordRange(index, s, e))
        SetHighlight(s, e, true);
}

QString TEditorProcessor::GetHighlightText() const
{
    if (eiHighStart == eiHighEnd)
        return QString();
    const std::int64_t n = TextLength();
    const std::int64_t lo = clampTo(std::min(eiHighStart, eiHighEnd), n);
    // The highlight includes its last character, so the upper end stops at n - 1 while the lower
    // one may be n; the test below then returns an empty string.
    const std::int64_t hi = std::min<std::int64_t>(std::max(eiHighStart, eiHighEnd), n - 1);
    if (hi < lo)
        return QString();
    return QString(reinterpret_cast<const QChar*>(TextBuffer() + lo), qsizetype(hi - lo + 1));
}

void TEditorProcessor::AdjustHighlight(std::int64_t index, std::int64_t delta)
{
    std::int64_t start = eiHighStart, end = eiHighEnd;
    // A highlight that ends before index is untouched by the change, so its positions still hold.
    if (start == end || end < index || delta == 0)
        return;
    if (delta > 0) {
        if (index + delta < start) {
            eiHighStart = std::int32_t(start + delta);
            eiHighEnd = std::int32_t(end + delta);
        } else {
            // Goes through SetHighlight so that the parent repaints; the scroll argument has no
            // effect, because equal ends return before any scrolling.
            SetHighlight(0, 0, true);
        }
        return;
    }
    // A deletion of index .. index - delta - 1.
    const std::int64_t count = -delta;
    // The deletion lies wholly before the highlight, which just shifts: deleting 5 characters at 3
    // turns 10..20 into 5..15.
    if (index + count <= start) {
        eiHighStart = std::int32_t(start + delta);
        eiHighEnd = std::int32_t(end + delta);
        return;
    }
    // The deletion takes part of the highlight: what is left of it starts at the deletion
    // point when the deletion covered its start (moving both ends would put the start before
    // text that stays unhighlighted) and ends no lower than the deletion point.
    start = std::min(start, index);
    // For a highlight 10..20, deleting 5 characters at 8 leaves 8..15, and deleting 4 at 12 leaves
    // 10..16. Deleting 15 at 8 brings both ends to 8, so nothing is left and the highlight is
    // removed.
    end = std::max(end + delta, index);
    if (start < end) {
        eiHighStart = std::int32_t(start);
        eiHighEnd = std::int32_t(end);
    } else {
        SetHighlight(0, 0, true);
    }
}

// ---- marks ----

void TEditorProcessor::MarkRange(std::int64_t a, std::int64_t b) { editor::MarkRange(*this, a, b, true); }
// The namespace qualifier is needed: inside the class the plain name finds the member, which hides
// the free function. The last argument chooses between setting and clearing the mark.
void TEditorProcessor::UnMarkRange(std::int64_t a, std::int64_t b) { editor::MarkRange(*this, a, b, false); }

void TEditorProcessor::ClearMarks()
{
    editor::ClearMarks(*this);
    if (TextLength() == 0)
        RepaintParent();
}

void TEditorProcessor::MarkWordAt(std::int64_t index)
{
    std::int64_t s = 0, e = 0;
    if (wordRange(index, s, e))
        MarkRange(s, e);
}

void TEditorProcessor::UnMarkWordAt(std::int64_t index)
{
    std::int64_t s = 0, e = 0;
    if (wordRange(index, s, e))
        UnMarkRange(s, e);
}

void TEditorProcessor::SetMarkType(TEditorMarkType type, std::uint32_t colour)
{
    // Type and colour are single values for the whole document, so existing marks change too and
    // the full content is redrawn.
    eiState = type;
    eiStateColor = colour;
    RepaintParent();
}

// ---- searches ----

bool TEditorProcessor::FindPara(std::int64_t start, std::uint8_t paraFormat)
{
    const std::int64_t n = TextLength();
    if (start < 0)
        start = eiSelecting ? std::int64_t(eiSelEnd) + 3 : std::int64_t(eiIndex);
    if (n == 0 || start >= n)
        return false;
    std::uint32_t first = 0, end = 0;
    if (!FindParagraph(*this, start, paraFormat, first, end))
        return false;
    // The last paragraph (its terminator) is tested only from before the text's last character.
    if (end == n && start >= n - 1)
        return false;
    // SetSelText takes the caret from the previous selection, so after a hit eiIndex is not the
    // start of the paragraph found.
    if (end > 0)
        SetSelText(first, end);
    return true;
}

std::int32_t TEditorProcessor::FindFormat(std::int64_t start, std::uint8_t formatByte, bool select, QString& text)
{
    // Cleared first so that a search that returns early does not hand back the caller's old text.
    text.clear();
    const std::int64_t n = TextLength();
    if (start < 0) {
        if (eiSelecting) {
            start = eiSelEnd;
            eiSelecting = false;
        } else {
            start = eiIndex;
        }
    }
    if (n == 0 || start >= n)
        return -1;
    // Needs its own statement: the order in which call arguments are evaluated is unspecified, so
    // text.size() in the same call could be read before the run was filled in.
    const std::int32_t i = FindFormatRun(*this, start, formatByte, text); // fills text first
    return found(i, text.size(), select);
}

std::int32_t TEditorProcessor::found(std::int32_t i, qsizetype length, bool select)
{
    // A miss moves the caret to the end of the text even when select is false. The early returns
    // in Find and FindFormat do not come through here and leave the caret alone.
    if (i < 0) {
        if (FParent)
            FParent->SetCaretIndex(TextLength());
        return -1;
    }
    if (select) {
        // A hit at 12 with length 4 is selected as 12..16, the upper end being the position after
        // the match.
        SetSelText(i, i + length);
        if (FParent)
            FParent->ScrollInView(std::uint32_t(i), std::uint32_t(i + length));
    }
    return i;
}

std::int32_t TEditorProcessor::Find(std::int64_t start, const QString& what, std::int32_t format,
                                    TEditorFindOptions options, bool select)
{
    const std::int64_t n = TextLength();
    if (start < 0) {
        // Only a start taken from the selection or the caret wraps to the beginning; one passed in
        // beyond the text fails below.
        start = eiSelecting ? std::int64_t(eiSelEnd) : std::int64_t(eiIndex);
        if (start >= n)
            start = 0;
    }
    if (start > n || n == 0)
        return -1;
    // The enumerators are bit numbers, which FindOption turns into masks: efoMatchCase gives 1,
    // efoWholeWord gives 2, and an options word of 3 sets both.
    const TFindOptions o{(options & FindOption(efoMatchCase)) != 0, (options & FindOption(efoWholeWord)) != 0};
    return found(FindText(*this, start, what, format, o), what.size(), select);
}

// ---- fonts ----

void TEditorProcessor::createFont(TCharFormat* format, TFontItem* item)
{
    if (!format || !FParent)
        return;
    // The parent works on this copy, so a refusal leaves the stored format untouched.
    TCharFormatHelper h;
    h.ftFaceName = format->FaceName();
    h.ftHeight = format->ftHeight;
    h.ftBold = format->ftAttr & 0x01;
    h.ftItalic = format->ftAttr & 0x02;
    h.ftColor = format->ftColor;
    h.ftShadow = format->ftShadow;
    h.ftShadColor = format->ftShadColor;
    h.ftScale = format->ftScale;
    h.ftScript = format->ftScript;
    h.ftUnderline = format->ftUnderline;
    h.ftUnderlineColor = format->ftUnderlineColor;
    h.ftStrikethrough = format->ftStrikethrough;
    h.ftStrikeColor = format->ftStrikeColor;
    // This and the two em values only inform the parent: changes it makes to them are not copied
    // back.
    h.ftIndex = format->ftReserved;
    h.ftEmSize = item ? item->EmSize() : format->ftHeight;
    h.ftEmFontname = item ? item->EmFontname() : h.ftFaceName;
    if (!FParent->DoCreateFont(h))
        return; // the parent takes no part: the stored format stays as it is
    // Written back only once the parent has accepted. For the attributes, a stored 0x07 with bold
    // switched off by the parent becomes 0x06: 0x04 is kept and italic is set again from the
    // helper.
    format->SetFaceName(h.ftFaceName);
    format->ftHeight = h.ftHeight;
    // Only the bold and italic bits come from the handler: the hot-link bit and the bits
    // carried beside them stay, so lookups keep matching the stored format.
    format->ftAttr = std::uint8_t((format->ftAttr & ~0x03) | (h.ftBold ? 0x01 : 0) | (h.ftItalic ? 0x02 : 0));
    format->ftColor = h.ftColor;
    format->ftShadow = h.ftShadow;
    format->ftShadColor = h.ftShadColor;
    format->ftScale = h.ftScale;
    format->ftScript = h.ftScript;
    format->ftUnderline = h.ftUnderline;
    format->ftUnderlineColor = h.ftUnderlineColor;
    format->ftStrikethrough = h.ftStrikethrough;
    format->ftStrikeColor = h.ftStrikeColor;
}

} // namespace lumora::editor
