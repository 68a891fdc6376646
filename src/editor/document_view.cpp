/*
 * Joins the layout engine held in FInfo to a control that scrolls, pages or shows columns of fixed
 * width. Loading and editing change the engine's buffers and tables, after which a layout renews
 * eiLines and the view repaints. Continuous mode moves FViewPortOrg.y together with the top line,
 * page mode takes its top line from eiPages, and fixed-column mode moves FViewPortOrg.x over
 * FColumnList. BreaksColumn is the one rule for where a column ends, shared by the page table, the
 * column list and FirstLineOfColumn. A paced layout may still be reading the text and tables, so
 * edits cancel it before they touch the buffers.
 */
#include "editor/document_view.h"

#include "editor/document_marks.h"
#include "editor/document_selection.h"
#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "editor/picture_insert.h"
#include "editor/model/well_formed.h"

#include "base/image/resource_file.h"
#include "platform/ui/scroll_bar.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"

#include <QFile>
#include <QIODevice>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace lumora::editor {

namespace {

using base::RoundToInt;

// A document file larger than this is not read into memory (no document comes near it).
constexpr qint64 kMaxDocumentFileBytes = qint64(256) * 1024 * 1024;

// The format byte of these characters is not a text format: 0 is the terminator, 1 an object
// placeholder whose byte is the object id, and the CR and LF bytes hold the paragraph index and
// the alignment. Code that reads or writes font formats must pass over them.
bool isBreakChar(char16_t c) { return c == 0 || c == 1 || c == u'\r' || c == u'\n'; }

} // namespace

TDocumentView::TDocumentView(ui::TComponent* owner, IFontEngine* engine) : TAbstractFormatEditor(owner)
{
    // The size comes first because the engine below is built from LocalRect. Should setting it
    // reach Resize, that method stops while FInfo is still null, so no layout starts early.
    SetSize(300, 450);
    SetCanFocus(true);
    SetAutoCapture(true);
    FInfo = std::make_unique<TEditorProcessor>(this, LocalRect(), engine, os::ScreenScale());
    FInfo->eiEditorType = FDocumentType;
    FInfo->SetOptions(FOptions);
    FInfo->eiHighColor = FHighlightColor;
    FInfo->eiHighlightStyle = FHighlightStyle;
    FInfo->eiState = FMarkType;
    FInfo->eiStateColor = FMarkColor;
    FInfo->eiUseDibFont = FUseDibFont;
    FBkBitmap = std::make_unique<QImage>();
    FColumnList = std::make_unique<TDocViewColumnList>();

    FVScrollbar = new ui::TSmallScrollBar(this);
    FVScrollbar->SetParent(this);
    FVScrollbar->SetOrientation(ui::TOrientation::Vertical);
    FVScrollbar->SetAlign(ui::TAlignLayout::Right);
    FVScrollbar->SetWidth(float(FScrollbarSize));
    FVScrollbar->SetMin(0);
    FVScrollbar->SetMax(0);
    FVScrollbar->OnChange = [this](ui::TObject*) { ScrollBarChanged(); };

    // The column bounds must be known before the first layout. This layout also runs before the
    // overlays exist, so anything it calls back must not use FSelection, FHighlighting or
    // FMarkViewer.
    UpdateColumnLayout();
    CalculateLines();

    FSelection = std::make_unique<TDocumentSelection>();
    FHighlighting = std::make_unique<TDocumentSelection>();
    FHighlighting->SetColor(base::ColorToAlpha(FHighlightColor));
    FMarks = std::make_unique<TDocumentMarks>();
    FMarks->OnChanged = [this](TDocumentMarks*) {
        RebuildMarkOverlay();
        Repaint();
        FireDocRepaint();
    };
    FMarkViewer = std::make_unique<TDocumentSelection>();
    FMarkViewer->SetOpacity(0.3f);
    FMarkViewer->SetColor(base::ColorToAlpha(FMarkColor));

    FTapTimer = new ui::TTimer(this);
    FTapTimer->SetEnabled(false);
    FTapTimer->SetInterval(100);
    FDblClickTimer = new ui::TTimer(this);
    FDblClickTimer->SetEnabled(false);
    FDblClickTimer->SetInterval(500);
    // Switching itself off at the first tick makes this a one-shot timer: it is enabled for at
    // most one interval of 500 ms after each start.
    FDblClickTimer->OnTimer = [this](ui::TObject*) { FDblClickTimer->SetEnabled(false); };
    FSwipeTimer = new ui::TTimer(this);
    FSwipeTimer->SetEnabled(false);
    FSwipeTimer->SetInterval(2);
    FBouncingDirection = 1.0f;
    InitInput();
}

TDocumentView::~TDocumentView()
{
    FDestroying = true;
    // The engine goes first (its paced layout and font hooks call back into the view); the
    // children freed by the control afterwards find no engine and do nothing.
    FInfo.reset();
    FBkBitmap.reset();
    if (FColumnList)
        FColumnList->Clear();
    FColumnList.reset();
    FSelection.reset();
    FHighlighting.reset();
    FMarkViewer.reset();
    FMarks.reset();
    DropStrips();
}

// ---- properties ----

void TDocumentView::SetDocumentType(TEditorDocumentType value)
{
    // The type is held twice, here and in the engine, and both copies must change together. Clear
    // and Delete read the view's copy to decide whether the font and paragraph tables are kept.
    FDocumentType = value;
    FInfo->eiEditorType = value;
}

void TDocumentView::SetOptions(TEditorOptions value)
{
    FOptions = value;
    FInfo->SetOptions(value);
}

void TDocumentView::SetColumns(int value)
{
    // Zero and negative counts become 1. The count asked for is an upper limit, since
    // UpdateColumnLayout lowers FColumns when the columns would be too narrow.
    value = std::max(value, 1);
    if (value == FColumns)
        return;
    FUseFixColumnWidth = false;
    FInfo->FUseFixColumnWidth = false;
    FColumnList->Clear();
    FColumns = value;
    RelayoutColumns();
}

void TDocumentView::RelayoutColumns()
{
    // Line numbers change with the column width but text positions do not, so the place on top is
    // remembered as a text index and looked up again after the layout.
    const TLineItem* top = FInfo->eiLines->Items(FInfo->eiLines->TopLine());
    const std::uint32_t index = top ? top->At : 0;
    UpdateColumnLayout();
    LayoutIfEnabled();
    if (FPageMode && FEnabledUpdate) {
        // Other columns make other pages: show the one that holds what was on top.
        FCurrentPage = 0;
        // SetPageIndex returns at once for the page already current. The 0 set just before matches
        // no page, so the top line is set again even when the text falls on the same page number.
        ShowPageForLayout(index);
    }
    RefreshContent();
}

void TDocumentView::SetViewByPage(bool value)
{
    if (value == FPageMode)
        return;
    DropStrips();
    FColumnList->Clear();
    FBkBitmap = std::make_unique<QImage>();
    FViewPortOrg = QPoint(0, 0);
    if (!value) {
        FUseFixColumnWidth = false;
        FInfo->FUseFixColumnWidth = false;
    }
    // The flag must change before Refresh, because RepaginatePages fills the page table only while
    // it is set and empties the table otherwise.
    FPageMode = value;
    Refresh();
    if (FPageMode) {
        // Refresh may have found the page number unchanged and so sent no OnPageChanged. Starting
        // again from 0 makes SetPageIndex act and tell the listener about the page now shown.
        FCurrentPage = 0;
        const TLineItem* top = FInfo->eiLines->Items(FInfo->eiLines->TopLine());
        ShowPageForLayout(top ? top->At : 0);
    }
    if (FVScrollbar) {
        // HandScrollState does nothing in page mode, so the bar is hidden here directly. On the
        // way back to scrolling it gets its range and position from the call below.
        FVScrollbar->SetVisible(!FPageMode && FMaxVScroll > 0);
        if (!FPageMode)
            HandScrollState(FMaxVScroll, FUseFixColumnWidth ? -FViewPortOrg.x() : FViewPortOrg.y());
    }
}

void TDocumentView::SetLineBetween(bool value)
{
    if (value == FLineBetween)
        return;
    FLineBetween = value;
    RefreshContent();
}

void TDocumentView::SetLineBetweenColor(base::TAlphaColor value)
{
    if (value == FLineColor)
        return;
    FLineColor = value;
    RefreshContent();
}

void TDocumentView::SetLineBetweenWidth(int value)
{
    if (value == FLineBetweenWidth)
        return;
    FLineBetweenWidth = value;
    RefreshContent();
}

void TDocumentView::SetSpacing(std::uint16_t value)
{
    if (value == FSpacing)
        return;
    FSpacing = value;
    RelayoutColumns();
}

void TDocumentView::SetHighlightStyle(TEditorHighlightType value)
{
    FHighlightStyle = value;
    // The engine receives one of two styles: whatever is not htBar goes in as htText, while
    // FHighlightStyle keeps the value as given. SetMarkType treats its values the same way, with
    // mtZigzag for whatever is not mtColor.
    FInfo->eiHighlightStyle = value == htBar ? htBar : htText;
}

void TDocumentView::SetHighlightColor(std::uint32_t value)
{
    FHighlightColor = value;
    FInfo->eiHighColor = value;
    FHighlighting->SetColor(base::ColorToAlpha(value));
}

void TDocumentView::SetMarkType(TEditorMarkType value)
{
    FMarkType = value;
    FInfo->eiState = value == mtColor ? mtColor : mtZigzag;
}

void TDocumentView::SetMarkColor(std::uint32_t value)
{
    FMarkColor = value;
    FInfo->eiStateColor = value;
    FMarkViewer->SetColor(base::ColorToAlpha(value));
}

void TDocumentView::SetUseDibFont(bool value)
{
    if (value == FUseDibFont)
        return;
    FUseDibFont = value;
    FInfo->eiUseDibFont = value;
    FInfo->eiFonts->RecreateFonts();
    // Other fonts measure differently: the lines are laid out again, not only repainted.
    Refresh();
}

void TDocumentView::SetScrollbarSize(int value)
{
    if (value == FScrollbarSize || !FVScrollbar)
        return;
    // The stored size stays within 6 to 25: a request for 40 gives 25 and one for 2 gives 6. The
    // bar's thickness is its width when vertical and its height when horizontal.
    FScrollbarSize = std::clamp(value, 6, 25);
    if (FVScrollbar->Orientation() == ui::TOrientation::Vertical)
        FVScrollbar->SetWidth(float(FScrollbarSize));
    else
        FVScrollbar->SetHeight(float(FScrollbarSize));
}

void TDocumentView::SetEnableUpdate(bool value)
{
    if (value == FEnabledUpdate)
        return;
    // While the flag is off, LayoutIfEnabled skips its work, so many edits can be made for the
    // price of one layout. Turning it on again runs the Refresh that catches up, so a caller that
    // switches it off must switch it on again.
    FEnabledUpdate = value;
    if (value)
        Refresh();
}

int TDocumentView::ParagraphCount() const { return FInfo->eiParas->Count(); }
int TDocumentView::FontCount() const { return FInfo->eiFonts->Count(); }
int TDocumentView::ObjectCount() const { return FInfo->eiObjects->Count(); }
std::int32_t TDocumentView::TopIndex() const { return FInfo->eiLines->TopLine(); }
int TDocumentView::PageCount() const { return FInfo->eiPages->Count(); }
std::uint32_t TDocumentView::DocumentHeight() const { return FInfo->CalcDocumentHeight(); }
float TDocumentView::ObjectOpacity() const { return FInfo->ObjectOpacity; }
void TDocumentView::SetObjectOpacity(float value) { FInfo->ObjectOpacity = value; }
QString TDocumentView::FormatText() const { return editor::FormatText(*FInfo); }

void TDocumentView::SetFormatText(const QString& value)
{
    Clear();
    editor::SetFormatText(*FInfo, value);
    SetCaretIndex(0);
    Refresh();
    // Refresh restores the top line it finds, so the move to the start of the new text has to come
    // after it.
    SetOriginY(0);
}

void TDocumentView::SetOnGetDescent(TEditorGetFontGlyphDescent value)
{
    FOnGetDescent = value;
    FInfo->FOnGetDescent = std::move(value);
}

std::int32_t TDocumentView::TopPosIndex() const
{
    const TEditorLines& lines = *FInfo->eiLines;
    // In fixed-column mode the result is the number of the column's first line, otherwise it is a
    // text index. SetTopPosIndex reads its argument in the same way, so a stored position must go
    // back in the mode it was taken in. With columns 300 apart and x at -650, 650 / 300 gives 2,
    // the third column.
    if (FUseFixColumnWidth) {
        if (FColumnList->Count() == 0 || FColumnWidth <= 0)
            return 0;
        const int col = std::min(std::abs(FViewPortOrg.x()) / FColumnWidth, FColumnList->Count() - 1);
        return FColumnList->Items(col)->startIndex;
    }
    const TLineItem* top = lines.Items(lines.TopLine());
    return top ? std::int32_t(top->At) : 0;
}

void TDocumentView::SetTopPosIndex(std::int32_t value)
{
    if (FUseFixColumnWidth) {
        for (int i = 0; i < FColumnList->Count(); ++i) {
            const TDocViewColumn* c = FColumnList->Items(i);
            // The first column starting at or after the value is taken, so a start line got from
            // TopPosIndex leads back to its own column.
            if (c->startIndex >= value && c->endIndex >= value) {
                FixColumnWidthScrollTo(i * FColumnWidth);
                return;
            }
        }
        return;
    }
    if (FPageMode) {
        ShowPageForLayout(value);
        return;
    }
    SetTopIndex(std::uint32_t(std::max(value, 0)));
}

void TDocumentView::SetPageIndex(int value)
{
    // Pages count from 1. With five pages, 0 asks the listener for the previous document and 6 for
    // the next one, both leaving FCurrentPage as it is, while 7 or -1 does nothing. Code that
    // needs the current page applied again must first set FCurrentPage to another value.
    if (value == FCurrentPage)
        return;
    const int count = PageCount();
    if (value >= 1 && value <= count) {
        FCurrentPage = value;
        FInfo->eiLines->SetTopLine(FInfo->eiPages->Items(value - 1)->AtLine);
        FViewPortOrg.setY(0);
        RefreshContent();
        if (OnPageChanged)
            OnPageChanged(this);
        return;
    }
    if (!OnQueryNextPage)
        return;
    if (value == 0)
        OnQueryNextPage(this, -1);
    else if (value == count + 1)
        OnQueryNextPage(this, +1);
}

void TDocumentView::ShowPageForLayout(std::int64_t index)
{
    // A page chosen by the layout never asks the screen for another document: with no page
    // holding the index (no pages yet) the view stays on page 1.
    const int page = std::max(PageOfIndex(index), 1);
    if (page <= PageCount())
        SetPageIndex(page);
    else
        FCurrentPage = 1;
}

int TDocumentView::PageOfIndex(std::int64_t index) const
{
    const TEditorPages& pages = *FInfo->eiPages;
    const std::int64_t n = FInfo->TextLength();
    for (int i = 0; i < pages.Count(); ++i) {
        const std::int64_t first = pages.Items(i)->Index;
        // A page ends just before the next one starts, and the last page also owns the terminator
        // at index n. With pages starting at 0 and 500 and n = 900, index 499 gives 1, both 500
        // and 900 give 2, and 901 gives 0, meaning no page.
        const std::int64_t last = i + 1 < pages.Count() ? std::int64_t(pages.Items(i + 1)->Index) - 1 : n;
        if (first <= index && index <= last)
            return i + 1;
    }
    return 0;
}

// ---- the engine's callbacks ----

void TDocumentView::SetTopIndex(std::uint32_t index)
{
    // In page mode the top line has to be the first line of a page, so a request for some other
    // line is dropped.
    if (FPageMode)
        return;
    const std::int32_t line = FInfo->eiLines->GetLinePos(index);
    if (line >= 0)
        ScrollToLine(line);
}

void TDocumentView::SetCaretIndex(std::uint32_t index)
{
    if (!FInfo || index > FInfo->TextLength())
        return;
    FInfo->eiIndex = index;
    FInfo->SetCurrentLine(std::max(FInfo->eiLines->GetLinePos(index), 0));
}

void TDocumentView::UpdateScrollRange()
{
    if (!FInfo)
        return;
    FMaxVScroll = LargestScroll();
    FInfo->FVMaxScroll = FMaxVScroll;
    // The bar shows where the view stands (a re-layout keeps the origin it restores).
    const int pos = FUseFixColumnWidth ? -FViewPortOrg.x() : FViewPortOrg.y();
    HandScrollState(FMaxVScroll, std::clamp(pos, 0, std::max(FMaxVScroll, 0)));
}

std::int32_t TDocumentView::LayoutHeight() const { return RoundToInt(Height()); }

std::int32_t TDocumentView::LargestScroll() const
{
    // Fixed columns scroll sideways: five columns 300 apart in a view 800 wide give 1500 - 800 =
    // 700. Otherwise the range is what the view cannot show plus 16, so a document 1000 high in a
    // view of 450 gives 566, and one that fits gives 0. The height sum is done in 64 bits and
    // capped to fit the result.
    if (FUseFixColumnWidth) {
        if (!FColumnList || FDestroying)
            return 0;
        return std::max(FColumnList->Count() * FColumnWidth - RoundToInt(Width()), 0);
    }
    const std::int64_t h = LayoutHeight();
    const std::int64_t doc = FInfo->FDocHeight;
    if (h >= doc)
        return 0;
    return std::int32_t(std::min<std::int64_t>(doc - h + 16, INT32_MAX));
}

void TDocumentView::HandScrollState(int aMax, int aPos)
{
    if (FPageMode || !FVScrollbar)
        return;
    // Setting the range or the value can fire the bar's OnChange. The flag makes ScrollBarChanged
    // ignore that, as it would otherwise scroll the view from a half-updated bar and come back
    // here. It is lowered before the listener runs, so a scroll started there works as usual.
    FDisableScrollbarEvent = true;
    FVScrollbar->SetMin(0);
    FVScrollbar->SetMax(float(std::max(aMax, 0)));
    FVScrollbar->SetViewportSize(float(FUseFixColumnWidth ? RoundToInt(Width()) : LayoutHeight()));
    FVScrollbar->SetValue(float(aPos));
    FVScrollbar->SetVisible(aMax > 0);
    FDisableScrollbarEvent = false;
    if (OnUpdateScrollbar)
        OnUpdateScrollbar(this, aMax, aPos, aMax > 0);
}

void TDocumentView::ScrollBarChanged()
{
    if (FDisableScrollbarEvent || !FInfo)
        return;
    if (FVScrollbar->Orientation() == ui::TOrientation::Vertical) {
        // A vertical bar has no say over fixed columns, which scroll along x, so its changes are
        // ignored in that mode.
        if (!FUseFixColumnWidth)
            SetOriginY(RoundToInt(FVScrollbar->Value()));
    } else if (FVScrollbar->Max() > 0) {
        FixColumnWidthScrollTo(RoundToInt(FVScrollbar->Value()));
    }
}

void TDocumentView::FireDocRepaint()
{
    if (OnDocRepaint)
        OnDocRepaint(this);
}

void TDocumentView::StopInertia()
{
    FSwiping = false;
    // The swipe timer also drives a bounce, so it keeps running while FBouncing is set and only
    // the swipe itself ends.
    if (FSwipeTimer && !FBouncing)
        FSwipeTimer->SetEnabled(false);
}

void TDocumentView::SetOriginY(int value)
{
    TEditorLines& lines = *FInfo->eiLines;
    // Nothing can scroll in page mode or when the document fits, so the origin is held at 0. These
    // cases return without a repaint, which is left to the caller.
    if (FPageMode || LayoutHeight() >= std::int64_t(FInfo->FDocHeight)) {
        FViewPortOrg.setY(0);
        // The whole document shows: its first line is the top line, so hit tests agree.
        if (!FPageMode)
            lines.SetTopLine(0);
        return;
    }
    value = std::clamp(value, 0, std::max(FMaxVScroll, 0));
    // An unchanged origin usually means that the clamp has met an end: at 566 of 566, a swipe
    // asking for 600 comes out as 566 again, so the inertia stops. There is no repaint on this
    // path either, so callers that changed the layout must repaint themselves.
    if (value == FViewPortOrg.y()) {
        StopInertia();
        return;
    }
    if (OnHideComment)
        OnHideComment(this);
    FViewPortOrg.setY(value);
    // The top line has to follow the origin, and the bottom line is worked out after the top line
    // is set. Both must be right before the repaint.
    lines.SetTopLine(LineAtDocY(value));
    lines.UpdateBottomLine();
    HandScrollState(FMaxVScroll, value);
    Repaint();
    FireDocRepaint();
}

std::int32_t TDocumentView::LineAtDocY(std::int32_t y) const
{
    // The line whose top is at or above y and whose bottom is below it: scrolling to a line's
    // top makes that line the top line, so a stored reading position (TopPosIndex) comes back
    // to the same line, not to the one above it.
    const TEditorLines& lines = *FInfo->eiLines;
    const int n = lines.Count();
    if (n == 0)
        return 0;
    // The lines' document positions are up to date once a layout has finished: a scroll
    // frame then finds its line by halving instead of adding up every line above it.
    if (FInfo->Calculating())
        return std::clamp(lines.GetLineAtAbsPos(y + 1), 0, n - 1);
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (lines.Items(mid)->FYPosInDoc <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void TDocumentView::FixColumnWidthScrollTo(int fx)
{
    if (!FColumnList || FColumnList->Count() == 0)
        return;
    fx = std::max(fx, 0);
    // The origin's x is zero or negative while fx and the bar count upwards, hence the changes of
    // sign. With a limit of 700, a request for 900 stores x = -700. A limit below 1 means that the
    // columns all fit, and the view stays where it is.
    const int limit = FColumnList->Count() * FColumnWidth - RoundToInt(Width());
    if (limit < 1)
        return;
    fx = std::min(fx, limit);
    if (-fx == FViewPortOrg.x()) {
        StopInertia();
        return;
    }
    FViewPortOrg.setX(-fx);
    Repaint();
    FireDocRepaint();
    HandScrollState(limit, fx);
}

void TDocumentView::ScrollToLine(int line)
{
    if (FPageMode || FUseFixColumnWidth || !FInfo)
        return;
    if (OnHideComment)
        OnHideComment(this);
    const TEditorLines& lines = *FInfo->eiLines;
    // With no scroll range the whole document shows, so whichever line was asked for, the view
    // goes to the first.
    if (FMaxVScroll == 0)
        line = 0;
    line = std::clamp(line, 0, std::max(lines.Count() - 1, 0));
    SetOriginY(lines.GetAbsPos(line));
}

void TDocumentView::ScrollInView(std::uint32_t aStart, std::uint32_t aEnd)
{
    TEditorLines& lines = *FInfo->eiLines;
    const std::int32_t first = lines.GetLinePos(aStart);
    if (first < 0)
        return;
    // A start above the view is brought to the top, and the end is then not looked at, so a range
    // taller than the view shows from its beginning.
    if (first < lines.TopLine()) {
        ScrollToLine(first);
        return;
    }
    const std::int32_t last = lines.GetLinePos(aEnd);
    // The distance runs from the top line's top to the last line's top, and 20 is kept free for
    // that line itself. In a view 450 high with the top line at 100, a last line at 540 is 440
    // away, more than 430, and is scrolled to; one at 520 is left alone.
    if (std::int64_t(lines.GetAbsPos(last)) - lines.GetAbsPos(lines.TopLine()) > LayoutHeight() - 20) {
        ScrollToLine(last);
        FInfo->SetCurrentLine(lines.TopLine());
    }
}

void TDocumentView::ScrollToIndex(std::int64_t idx)
{
    const TEditorLines& lines = *FInfo->eiLines;
    if (!FUseFixColumnWidth) {
        // The index is clamped before it is narrowed, so a negative one means the start of the
        // text instead of wrapping to a huge position.
        const std::int32_t line = lines.GetLinePos(std::uint32_t(std::clamp<std::int64_t>(idx, 0, UINT32_MAX)));
        if (line >= 0)
            ScrollToLine(line);
        return;
    }
    for (int i = 0; i < FColumnList->Count(); ++i) {
        const TDocViewColumn* c = FColumnList->Items(i);
        // Columns hold line numbers while idx is a text position, so the column's range runs from
        // the start of its first line to the last character of its last line. If no column holds
        // the index, the view does not move.
        const TLineItem* a = lines.Items(c->startIndex);
        const TLineItem* b = lines.Items(c->endIndex);
        if (a && b && std::int64_t(a->At) <= idx && idx <= std::int64_t(b->At) + b->TextLength() - 1) {
            FixColumnWidthScrollTo(i * FColumnWidth);
            return;
        }
    }
}

void TDocumentView::RepaginatePages()
{
    if (!FInfo)
        return;
    TEditorPages& pages = *FInfo->eiPages;
    // The table is emptied even outside page mode, so no pages of an earlier layout remain to be
    // looked up.
    pages.Clear();
    if (!FPageMode)
        return;
    const TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() > 0) {
        pages.Add(std::make_unique<TPageItem>(0, 0));
        int columns = 0;
        std::int64_t used = 0;
        std::int32_t columnTop = lines.Items(0)->FYPosInDoc;
        for (int i = 0; i < lines.Count(); ++i) {
            const TLineItem* l = lines.Items(i);
            if (BreaksColumn(i, used, columnTop)) {
                if (++columns >= FColumns) {
                    pages.Add(std::make_unique<TPageItem>(i, std::int32_t(l->At)));
                    columns = 0;
                }
                used = 0;
                columnTop = l->FYPosInDoc;
            }
            // The line that caused a break is counted here as the first line of the new column,
            // which is why the height was set back to 0 before this step.
            used += l->Height();
        }
    }
    if (OnPageCountChanged)
        OnPageCountChanged(this);
}

std::uint8_t* TDocumentView::GetFormatBuffer() { return FInfo ? FInfo->FormatBuffer() : nullptr; }
char16_t* TDocumentView::GetTextBuffer() { return FInfo ? FInfo->TextBuffer() : nullptr; }
std::uint32_t TDocumentView::GetTextLength() { return FInfo ? FInfo->TextLength() : 0; }

// ---- the column break rule ----

bool TDocumentView::BreaksColumn(int line, std::int64_t usedHeight, std::int32_t columnTop) const
{
    // A column always takes its first line: a line taller than a column or a page gets one
    // of its own instead of an empty column before it.
    const TLineItem* l = FInfo->eiLines->Items(line);
    if (!l || usedHeight <= 0)
        return false;
    // The bounds start at 0, so their bottom is the column height, and a line ending exactly on it
    // still fits: in a column of 450 with 400 used, a line of 50 stays and one of 51 moves on.
    const std::int64_t bottom = EdgeBottom(FInfo->eiBoundRect);
    if (usedHeight + l->Height() > bottom)
        return true;
    // Text beside a wrapped object moves on with it when the object would cross the column end.
    // With the column top at 1000 and a height of 450, an object at 1380 that is 120 high ends 500
    // down, so the column breaks although the line itself would fit.
    if (const TObjectItem* obj = FInfo->eiObjects->GetWrapObjectAt(l->FYPosInDoc, l->Height()))
        if (std::int64_t(obj->Info.oiPosition) + obj->Height() - columnTop > bottom)
            return true;
    return false;
}

std::int32_t TDocumentView::FirstLineOfColumn(int k) const
{
    const TEditorLines& lines = *FInfo->eiLines;
    // Columns count from 1. In fixed-column mode the built list answers; otherwise the columns are
    // walked from the current top line, so column 1 is the one shown first and -1 means that the
    // text ends before column k.
    if (FUseFixColumnWidth) {
        const TDocViewColumn* c = FColumnList->Items(k - 1);
        return c ? c->startIndex : 0;
    }
    const int top = std::max(lines.TopLine(), 0);
    if (k <= 1)
        return top;
    int column = 1;
    std::int64_t used = 0;
    std::int32_t columnTop = lines.GetAbsPos(top);
    for (int i = top; i < lines.Count(); ++i) {
        if (BreaksColumn(i, used, columnTop)) {
            if (++column == k)
                return i;
            used = 0;
            columnTop = lines.Items(i)->FYPosInDoc;
        }
        used += lines.Items(i)->Height();
    }
    return -1;
}

// ---- layout ----

void TDocumentView::UpdateColumnLayout()
{
    QRect& r = FInfo->eiBoundRect;
    const int w = RoundToInt(Width());
    const int h = RoundToInt(Height());
    if (FUseFixColumnWidth) {
        // FColumnWidth is the distance from one column to the next, spacing included, so the text
        // gets the spacing less: a width of 300 with a spacing of 20 leaves 280.
        r = EdgesRect(0, 0, std::max(FColumnWidth - FSpacing, 1), h);
    } else {
        FColumns = std::max(FColumns, 1);
        int column = w;
        for (;;) {
            column = (w - (FColumns - 1) * FSpacing) / FColumns;
            // Columns narrower than 60 are given up one at a time. In a view 300 wide with a
            // spacing of 20, five columns would be (300 - 80) / 5 = 44 wide, so the count drops to
            // four, (300 - 60) / 4 = 60, and FColumnWidth becomes 80. A single column is accepted
            // at whatever width is left.
            if (column >= 60 || FColumns == 1)
                break;
            --FColumns;
        }
        r = EdgesRect(0, 0, std::max(column, 1), h);
        FColumnWidth = FSpacing + column;
    }
    FInfo->FColumnWidth = FColumnWidth;
    FInfo->FUseFixColumnWidth = FUseFixColumnWidth;
}

void TDocumentView::CalculateLines()
{
    ++FLayoutCount;
    FInfo->CalculateLines();
}

void TDocumentView::LayoutIfEnabled()
{
    if (FEnabledUpdate)
        CalculateLines();
}

void TDocumentView::LayoutNewParagraphs()
{
    // With updates off the old lines are dropped, because they point into text and paragraphs that
    // have been replaced. LayoutIfEnabled would leave them in place.
    if (FEnabledUpdate)
        CalculateLines();
    else
        FInfo->eiLines->Clear();
}

void TDocumentView::Refresh()
{
    TEditorLines& lines = *FInfo->eiLines;
    // The top line is kept by its number, clamped to the new count, whereas ReLayout keeps the
    // text index on top. The layout runs whatever FEnabledUpdate says, so this is also the way to
    // finish a batch of edits.
    const std::int32_t top = lines.TopLine();
    const std::uint32_t caret = FInfo->eiIndex;
    UpdateColumnLayout();
    CalculateLines();
    if (!FUseFixColumnWidth) {
        lines.SetTopLine(std::clamp(top, 0, std::max(lines.Count() - 1, 0)));
        if (!FPageMode) {
            // The origin follows the restored top line, so painting and hit tests agree.
            const int y = std::clamp(lines.GetAbsPos(lines.TopLine()), 0, std::max(FMaxVScroll, 0));
            FViewPortOrg.setY(FMaxVScroll > 0 ? y : 0);
            if (FMaxVScroll == 0)
                lines.SetTopLine(0);
            lines.UpdateBottomLine();
            HandScrollState(FMaxVScroll, FViewPortOrg.y());
        }
    }
    if (FPageMode) {
        FViewPortOrg = QPoint(0, 0);
        const TLineItem* l = lines.Items(lines.TopLine());
        const int page = PageOfIndex(l ? l->At : 0);
        if (page >= 1 && page != FCurrentPage)
            SetPageIndex(page);
        else if (page < 1)
            FCurrentPage = 1; // no page holds it (none yet): page 1, no request to the screen
        // The page is shown from its first line, wherever the top line stood in it.
        if (const TPageItem* p = FInfo->eiPages->Items(FCurrentPage - 1))
            lines.SetTopLine(p->AtLine);
    }
    RefreshContent();
    // The caret keeps its text index, but its line may be another one after the layout, so it is
    // set again to renew the current line.
    SetCaretIndex(caret);
}

void TDocumentView::Resize()
{
    TAbstractFormatEditor::Resize();
    if (!FInfo || FDestroying)
        return;
    ReLayout();
    if (FStartSelector && FEndSelector)
        UpdateSelectorBounds();
}

void TDocumentView::VisibleChanged()
{
    if (FInfo && !Visible()) {
        ClearCaches();
        FSpareBitmaps.clear();
    }
}

void TDocumentView::ReLayout()
{
    // In a very small view the old lines are kept, so a control squeezed for a moment does not
    // lose its place in a useless layout.
    if (!FInfo || Width() < 100 || Height() < 24)
        return;
    TEditorLines& lines = *FInfo->eiLines;
    if (FUseFixColumnWidth) {
        // Fixed columns depend on the height alone, so a change of width keeps the built list.
        // RebuildColumns scrolls back to the first column, which a mere widening should not do.
        if (LayoutHeight() != FColumnsBuiltHeight) {
            UpdateColumnLayout();
            RebuildColumns();
        }
        return;
    }
    if (lines.Count() == 0)
        return;
    const int top = std::clamp(lines.TopLine(), 0, lines.Count() - 1);
    // The top line is remembered as a text index, since another width puts the same text on
    // another line.
    const std::uint32_t index = lines.Items(top)->At;
    // No page counts as current now, so ShowPageForLayout sets the top line anew even if the page
    // number comes out the same.
    FCurrentPage = 0;
    UpdateColumnLayout();
    CalculateLines();
    if (FPageMode) {
        FViewPortOrg = QPoint(0, 0);
        ShowPageForLayout(index);
        return;
    }
    BuildStripList();
    if (LayoutHeight() >= std::int64_t(FInfo->FDocHeight))
        ScrollToLine(0);
    else
        ScrollToLine(lines.GetLinePos(index));
    // ScrollToLine does not repaint when the origin comes out unchanged, yet the lines have been
    // laid out anew, so the repaint is asked for here in any case.
    Repaint();
    FireDocRepaint();
}

void TDocumentView::SetFixColumnWidth(int awidth)
{
    // A width of 200 or more turns fixed columns on, or changes them. A smaller value, such as 0,
    // turns them off and leaves one column that scrolls vertically.
    if (awidth >= 200) {
        if (awidth != FColumnWidth || !FUseFixColumnWidth) {
            FColumnWidth = awidth;
            // The flag and the width must be in place before RebuildColumns, as UpdateColumnLayout
            // takes the text bounds from them.
            FUseFixColumnWidth = true;
            FVScrollbar->BeginUpdate();
            FVScrollbar->SetOrientation(ui::TOrientation::Horizontal);
            FVScrollbar->SetAlign(ui::TAlignLayout::Bottom);
            FVScrollbar->SetHeight(float(FScrollbarSize));
            FVScrollbar->EndUpdate();
            RebuildColumns();
        }
        return;
    }
    FUseFixColumnWidth = false;
    FVScrollbar->SetOrientation(ui::TOrientation::Vertical);
    FVScrollbar->SetAlign(ui::TAlignLayout::Right);
    FVScrollbar->SetWidth(float(FScrollbarSize));
    FColumns = 1;
    FViewPortOrg = QPoint(0, 0);
    FInfo->eiLines->SetTopLine(0);
    DropStrips();
    FColumnList->Clear();
    FBkBitmap = std::make_unique<QImage>();
    // No real height equals -1, so the next fixed-column layout cannot mistake the dropped list
    // for one that still fits.
    FColumnsBuiltHeight = -1;
    UpdateColumnLayout();
    // This test repeats the conditions under which ReLayout does its work. When they fail it would
    // return early, so the other branch does the layout and the redraw.
    if (FInfo->eiLines->Count() > 0 && Width() >= 100 && Height() >= 24) {
        ReLayout();
    } else {
        LayoutIfEnabled();
        RefreshContent();
    }
}

void TDocumentView::RebuildColumns()
{
    if (Height() < 20 || Width() < 200)
        return;
    DropStrips();
    FColumnList->Clear();
    FBkBitmap = std::make_unique<QImage>();
    // The order matters: the bounds feed the layout, and BuildColumnList then reads the lines and
    // the heights this layout produced.
    UpdateColumnLayout();
    CalculateLines();
    FViewPortOrg = QPoint(0, 0);
    BuildColumnList();
    Repaint();
    FireDocRepaint();
}

void TDocumentView::BuildColumnList()
{
    BeginUpdate();
    auto list = std::make_unique<TDocViewColumnList>();
    TEditorLines& lines = *FInfo->eiLines;
    lines.SetTopLine(0);
    if (lines.Count() > 0) {
        int start = 0;
        std::int64_t used = 0;
        std::int32_t columnTop = lines.Items(0)->FYPosInDoc;
        const auto add = [&list](int first, int last) {
            auto c = std::make_unique<TDocViewColumn>();
            c->startIndex = first;
            c->endIndex = last;
            list->Add(std::move(c));
        };
        for (int i = 0; i < lines.Count(); ++i) {
            if (BreaksColumn(i, used, columnTop)) {
                add(start, i - 1);
                start = i;
                used = 0;
                columnTop = lines.Items(i)->FYPosInDoc;
            }
            used += lines.Items(i)->Height();
        }
        add(start, lines.Count() - 1);
    }
    FColumnList = std::move(list);
    FColumns = std::max(FColumnList->Count(), 1);
    FViewPortOrg.setX(0);
    // ReLayout compares the view's height with this value to tell whether the columns still fit
    // it.
    FColumnsBuiltHeight = LayoutHeight();
    EndUpdate();
    // The scroll range is the number of columns times their width, so it can be worked out only
    // once the new list is in place.
    UpdateScrollRange();
}

// ---- loading ----

void TDocumentView::ResetViewState()
{
    FInfo->eiLines->SetTopLine(0);
    FInfo->eiIndex = 0;
    FViewPortOrg = QPoint(0, 0);
    FInfo->eiSelecting = false;
    IsLeftDown = false;
    FInfo->eiHighStart = FInfo->eiHighEnd = 0;
    // The hot spot and the selected object are pointers to items of the earlier document, so they
    // are dropped together with the positions. The hot spot is held in the view and in the engine,
    // and both copies must go.
    FCurrentHotspot = nullptr;
    FInfo->FCurrentHotspot = nullptr;
    FSelectedObj = nullptr;
    FCurrentObject = 0;
    FCurrentPage = 1;
}

void TDocumentView::SetData(const QByteArray& buf)
{
    // A paced layout still running reads the tables and text about to be replaced.
    FInfo->CancelCalculating();
    StopSwiping();
    ClearCaches();
    FMarks->Clear();
    FMarkViewer->Clear();
    // A refused block leaves the document as it was (the reader swaps in only whole blocks);
    // the view state below is reset either way, as for a block read.
    LoadData(*FInfo, QByteArrayView(buf));
    // The listener gets the new tables before the layout and the redraw, so the first picture of
    // the document already has its colours.
    if (OnRecolor)
        OnRecolor(this);
    ResetViewState();
    UpdateColumnLayout();
    LayoutNewParagraphs();
    if (!JustRepaginating())
        RefreshContent();
}

bool TDocumentView::LoadDocument(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    // A file holding no more than a header has no document in it. The header is read and checked
    // by itself first, so a file of another kind is refused before its whole content is brought
    // into memory.
    if (size <= kFileHeaderSize)
        return false;
    char head[kFileHeaderSize];
    if (f.read(head, kFileHeaderSize) != kFileHeaderSize)
        return false;
    if (!ValidVersion(TFormatEditorFileHeader::ReadFrom(head).fehIdentifier))
        return false;
    if (size > kMaxDocumentFileBytes) {
        qWarning("Not enough memory to do this operation!");
        return false;
    }
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    // The block starts at the header again, not behind it. Its memory is uninitialised, so a short
    // read must end here before any of it is used.
    if (!f.seek(0) || f.read(block.data(), size) != size)
        return false;
    f.close();
    SetData(block);
    // True means that the bytes were read and handed to SetData, which returns no result of its
    // own.
    return true;
}

std::int32_t TDocumentView::LoadTemplate(const QString& fileName)
{
    FInfo->CancelCalculating();
    const int r = editor::LoadTemplate(*FInfo, fileName);
    LayoutNewParagraphs();
    RefreshContent();
    SetCaretIndex(FInfo->eiIndex);
    return r;
}

std::int32_t TDocumentView::LoadTemplateFromResource(const base::TQRTResourceFile& resFile, int id)
{
    return LoadTemplateFromBuffer(resFile.GetResourceData(id));
}

std::int32_t TDocumentView::LoadTemplateFromBuffer(const QByteArray& buf)
{
    FInfo->CancelCalculating();
    const int r = editor::LoadTemplateFromBuffer(*FInfo, QByteArrayView(buf));
    // Only a result of 1 leads to a new layout here; other values go back to the caller as they
    // are.
    if (r == 1) {
        LayoutNewParagraphs();
        RefreshContent();
        SetCaretIndex(FInfo->eiIndex);
    }
    return r;
}

void TDocumentView::DefaultTables()
{
    FInfo->eiFonts->Clear();
    FInfo->eiParas->Clear();
    if (TFontItem* f = FInfo->eiFonts->GetFormatItem(0))
        f->ResetFont(DefaultFontFormat());
}

void TDocumentView::Clear()
{
    // A template document keeps its fonts and paragraph formats, so text added afterwards can
    // still use the template's ids. Other types fall back to the default tables.
    FInfo->CancelCalculating();
    if (FDocumentType != TEditorDocumentType::dtUseTemplate)
        DefaultTables();
    FInfo->eiObjects->Clear();
    FInfo->eiLines->Clear();
    FInfo->eiLinks->Clear();
    FInfo->eiPages->Clear();
    FInfo->eiBuffers->Clear();
    FMarks->Clear();
    FSelectedObj = nullptr;
    FCurrentHotspot = nullptr;
    FInfo->FCurrentHotspot = nullptr;
    // Page 0 is no page, so a later SetPageIndex(1) takes effect instead of being taken for the
    // current page.
    FCurrentPage = 0;
    LayoutIfEnabled();
    RefreshContent();
    FInfo->eiIndex = 0;
    FInfo->eiSelecting = false;
    FInfo->eiHighStart = FInfo->eiHighEnd = 0;
    UpdateCaret();
}

void TDocumentView::SetScaleFactor(float value)
{
    FInfo->eiScale = value;
    // Fonts are built at the scale they draw at.
    FInfo->eiFonts->RecreateFonts();
    Refresh();
}

void TDocumentView::RecreateFonts()
{
    FInfo->eiFonts->RecreateFonts();
    Refresh();
}

void TDocumentView::Recolors()
{
    if (!OnRecolor)
        return;
    OnRecolor(this);
    // Colours do not move text, so the content is redrawn without a layout, unlike after a change
    // of fonts, scale or tabs.
    RefreshContent();
}

void TDocumentView::SetDarkMode(bool value) { FInfo->eiObjects->SetDarkMode(value); }

void TDocumentView::ScaleParagraphs(float value)
{
    FInfo->eiParas->Scale(value);
    Refresh();
}

void TDocumentView::ScaleTabs(float aScale)
{
    FInfo->eiParas->ScaleTabs(aScale);
    Refresh();
}

// ---- tables ----

void TDocumentView::SetDefaultFontFormat(const TCharFormat* fc)
{
    if (fc)
        FInfo->eiFonts->SetDefaultFormat(*fc);
}

TParagraphItem* TDocumentView::GetParaFormat(int index) const
{
    return index >= 0 && index < ParagraphCount() ? FInfo->eiParas->GetFormatItem(index) : nullptr;
}

std::uint32_t TDocumentView::GetParaColor(int index) const
{
    return index >= 0 && index < ParagraphCount() ? FInfo->eiParas->GetParaColor(index) : 0;
}

void TDocumentView::SetParaColor(int index, std::uint32_t value)
{
    if (index >= 0 && index < ParagraphCount())
        FInfo->eiParas->SetParaColor(index, value);
}

TFontItem* TDocumentView::GetFontItem(int index) const
{
    return index >= 0 && index < FontCount() ? FInfo->eiFonts->GetFormatItem(index) : nullptr;
}

std::uint32_t TDocumentView::GetFontColor(int index) const
{
    return index >= 0 && index < FontCount() ? FInfo->eiFonts->GetFontColor(index) : 0;
}

void TDocumentView::SetFontColor(int index, std::uint32_t value)
{
    if (index >= 0 && index < FontCount())
        FInfo->eiFonts->SetFontColor(index, value);
}

TCharFormat TDocumentView::GetFontFormat(int index) const
{
    const TFontItem* f = GetFontItem(index);
    // An index outside the table gives the default format, so the caller always has a usable one.
    // The colour getters answer 0 in that case and the item getters null.
    return f ? f->Format() : DefaultFontFormat();
}

void TDocumentView::SetFontFormat(int index, const TCharFormat& fp)
{
    if (TFontItem* f = GetFontItem(index))
        f->SetFormat(fp);
}

int TDocumentView::FontIDOfName(const QString& aName) const { return FInfo->eiFonts->FontIDOfName(aName); }

std::uint8_t TDocumentView::GetFormatID(std::int64_t index) const
{
    return FInfo->FormatAt(std::clamp<std::int64_t>(index, 0, FInfo->TextLength()));
}

std::uint8_t TDocumentView::GetParaFormatID(std::int64_t index) const
{
    // The terminator is a valid answer: an empty document's only paragraph is there.
    return FInfo->eiParas->GetParaAttr(std::clamp<std::int64_t>(index, 0, FInfo->TextLength()));
}

TObjectItem* TDocumentView::GetObjectOfID(std::uint8_t aId) const { return FInfo->eiObjects->Find(aId); }

TObjectInfo* TDocumentView::GetObjectInfo(int index) const
{
    TObjectItem* o = GetObjectHandle(index);
    return o ? &o->Info : nullptr;
}

TObjectItem* TDocumentView::GetObjectHandle(int index) const
{
    return index >= 0 && index < ObjectCount() ? FInfo->eiObjects->GetObject(index) : nullptr;
}

std::int32_t TDocumentView::SearchObjectOfText(const QString& aText) const
{
    const TEditorObjects& objects = *FInfo->eiObjects;
    // The search takes two steps: the first object whose text matches gives an id, and then the
    // text is searched for a placeholder (character 1) whose format byte is that id. The result is
    // the placeholder's text index, or -1 when either step finds nothing.
    int id = -1;
    for (int i = 0; i < objects.Count() && id < 0; ++i)
        if (QString::fromLatin1(objects.GetObject(i)->Info.oiIDText) == aText)
            id = objects.GetObject(i)->Id();
    if (id < 0)
        return -1;
    const std::uint32_t n = FInfo->TextLength();
    for (std::uint32_t i = 0; i < n; ++i)
        if (FInfo->TextBuffer()[i] == 1 && FInfo->FormatBuffer()[i] == id)
            return std::int32_t(i);
    return -1;
}

std::uint8_t TDocumentView::AddObjectFrom(TDocumentView* doc, std::uint8_t objId)
{
    const TObjectItem* source = doc ? doc->GetObjectOfID(objId) : nullptr;
    // 0 is the answer when there is no source view or it has no such object, so a caller must not
    // use 0 as the id of a new object.
    return source ? FInfo->eiObjects->NewObjectFrom(*source) : 0;
}

std::int32_t TDocumentView::AddFontFormat(const TCharFormat* format)
{
    return format ? FInfo->eiFonts->AddFontFormat(*format) : -1;
}

std::int32_t TDocumentView::AddParaFormat(const TParaFormat* para)
{
    return para ? FInfo->eiParas->AddParaFormat(*para) : -1;
}

void TDocumentView::CompactFormats()
{
    FInfo->CancelCalculating();
    FInfo->eiFonts->RemoveSames();
    FInfo->eiParas->RemoveSames();
}

std::uint32_t TDocumentView::SaveDataToStream(QIODevice* stream)
{
    if (!stream)
        return 0;
    const qint64 before = stream->pos();
    editor::SaveToStream(*FInfo, stream);
    // The count is how far the stream position moved, so it needs a random-access stream; a
    // sequential QIODevice reports position 0 throughout and would give 0.
    return std::uint32_t(std::max<qint64>(stream->pos() - before, 0));
}

void TDocumentView::StopRepaginatePages() { FInfo->KeepCalculatingLines = false; }

bool TDocumentView::FindPara(std::uint32_t aPos, std::uint8_t format)
{
    // UINT32_MAX stands for the engine's -1. It has to be translated, since widening it would give
    // 4294967295, an ordinary position far behind the text. FindFormat and Find do the same.
    return FInfo->FindPara(aPos == UINT32_MAX ? -1 : std::int64_t(aPos), format);
}

std::int32_t TDocumentView::FindFormat(std::uint32_t startFind, std::uint8_t formatId, bool isShow, QString& findBuf)
{
    return FInfo->FindFormat(startFind == UINT32_MAX ? -1 : std::int64_t(startFind), formatId, isShow, findBuf);
}

std::int32_t TDocumentView::Find(std::uint32_t aStart, const QString& findStr, std::int32_t formatId,
                                 std::uint32_t options, bool isShow)
{
    return FInfo->Find(aStart == UINT32_MAX ? -1 : std::int64_t(aStart), findStr, formatId, options, isShow);
}

// ---- changes from code ----

void TDocumentView::AppendFormatText(const QString& st, std::uint8_t formatId)
{
    FInfo->CancelCalculating();
    const QString text = NormalizeIncomingText(st);
    // The caret goes to the end of the text and, if the insertion succeeds, behind the new piece,
    // moved by the length of the normalised text, which may differ from that of st. No layout is
    // started here, so several pieces can be appended before one Refresh.
    FInfo->eiIndex = FInfo->TextLength();
    if (FInfo->eiBuffers->InsertChar(reinterpret_cast<const char16_t*>(text.utf16()), formatId, text.size(), FInfo->eiIndex))
        FInfo->eiIndex += std::uint32_t(text.size());
}

void TDocumentView::AppendText(const QString& st, std::uint8_t formatId)
{
    if (!st.isEmpty())
        AppendFormatText(st, formatId);
}

void TDocumentView::InsertPureText(const QString& st)
{
    FInfo->CancelCalculating();
    if (st.isEmpty())
        return;
    const QString text = NormalizeIncomingText(st);
    if (FInfo->eiBuffers->InsertChar(reinterpret_cast<const char16_t*>(text.utf16()), 0, text.size(), FInfo->eiIndex))
        FInfo->eiIndex += std::uint32_t(text.size());
}

void TDocumentView::AppendParaBreakFormat(std::uint8_t alignment, std::uint8_t id)
{
    FInfo->CancelCalculating();
    const std::uint32_t at = std::min(FInfo->eiIndex, FInfo->TextLength());
    if (!FInfo->eiBuffers->InsertChar(u"\r\n", 0, 2, at))
        return;
    // The break goes in at the caret with zero bytes, and its meaning is written afterwards: the
    // CR carries the paragraph id and the LF the alignment. With the caret at 10 these are bytes
    // 10 and 11, and the caret ends at 12. The format buffer is fetched after the insertion, not
    // held across it.
    FInfo->FormatBuffer()[at] = id;
    FInfo->FormatBuffer()[at + 1] = alignment;
    FInfo->eiBuffers->UpdateLength();
    FInfo->eiIndex = at + 2;
}

void TDocumentView::AppendImageFromBitmap(const QImage& bm)
{
    FInfo->CancelCalculating();
    if (!InsertPictureAtCaret(*FInfo, bm, true))
        return;
    FInfo->SetCurrentLine(std::max(FInfo->eiLines->GetLinePos(FInfo->eiIndex), 0));
}

void TDocumentView::InsertTextWith(const QString& st, std::uint8_t format)
{
    FInfo->CancelCalculating();
    const QString text = NormalizeIncomingText(st);
    const std::uint32_t at = std::min(FInfo->eiIndex, FInfo->TextLength());
    FInfo->AdjustHighlight(at, text.size());
    if (FInfo->eiBuffers->InsertChar(reinterpret_cast<const char16_t*>(text.utf16()), format, text.size(), at))
        FInfo->eiIndex = at + std::uint32_t(text.size());
    LayoutIfEnabled();
    RefreshContent();
}

void TDocumentView::InsertText(const QString& st)
{
    // Deleting the selection comes first because it moves the caret to the start of the gap, and
    // the search for a format below begins from there.
    if (FInfo->eiSelecting)
        Delete(FInfo->eiSelStart, FInfo->eiSelEnd);
    // The format of the text before the caret, stepping back over breaks and placeholders:
    // a placeholder's byte is an object id and a CR's a paragraph index, neither a format.
    const char16_t* t = FInfo->TextBuffer();
    std::int64_t pos = std::max<std::int64_t>(std::int64_t(FInfo->eiIndex) - 1, 0);
    pos = std::min<std::int64_t>(pos, FInfo->TextLength());
    while (pos > 0 && (t[pos] == u'\r' || t[pos] == u'\n' || t[pos] == 1))
        --pos;
    // After "ab", CR, LF with the caret at 4, the search steps over 3 and 2 and takes the format
    // of "b" at 1. The mask removes the mark bit, so byte 0x83 gives font 3. If there is a break
    // even at position 0, or the text is empty, the last FDefFontID is used again.
    if (!isBreakChar(t[pos]))
        FDefFontID = FInfo->FormatBuffer()[pos] & 0x7F;
    InsertTextWith(st, std::uint8_t(FDefFontID));
}

void TDocumentView::InsertFormatText(const QString& st, std::uint8_t formatId)
{
    if (FInfo->eiSelecting)
        Delete(FInfo->eiSelStart, FInfo->eiSelEnd);
    InsertTextWith(st, formatId);
}

void TDocumentView::Delete(std::int64_t aStart, std::int64_t aEnd)
{
    FInfo->CancelCalculating();
    const std::int64_t n = FInfo->TextLength();
    // The two ends may come in either order and may lie outside the text. An empty range deletes
    // nothing but still moves the caret there and ends the selection.
    std::int64_t lo = std::clamp<std::int64_t>(std::min(aStart, aEnd), 0, n);
    std::int64_t hi = std::clamp<std::int64_t>(std::max(aStart, aEnd), 0, n);
    const char16_t* t = FInfo->TextBuffer();
    // A range that splits a CR LF pair takes the whole pair: a lone break is no document.
    if (lo < hi && lo > 0 && t[lo] == u'\n' && t[lo - 1] == u'\r')
        --lo;
    // In "a", CR, LF, "b", a deletion of 1 to 2 grows to 1 to 3. The check above does the same at
    // the front, where 2 to 3 becomes 1 to 3.
    if (lo < hi && hi < n && t[hi] == u'\n' && t[hi - 1] == u'\r')
        ++hi;
    TEditorLines& lines = *FInfo->eiLines;
    bool newTables = false;
    if (lo < hi) {
        std::vector<std::uint8_t> ids;
        // The object ids are in the format bytes of the placeholders, so they must be collected
        // while that text still exists.
        for (std::int64_t i = lo; i < hi; ++i)
            if (t[i] == 1)
                ids.push_back(FInfo->FormatBuffer()[i]);
        for (std::uint8_t id : ids)
            FInfo->eiObjects->DeleteObject(id);
        FInfo->AdjustHighlight(lo, -(hi - lo));
        // The line is looked up while the lines still match the text. If the deletion began above
        // the view, that line becomes the top line, since the old number may no longer exist.
        const std::int32_t line = lines.GetLinePos(std::uint32_t(lo));
        FInfo->eiBuffers->DeleteChar(lo, hi - lo);
        if (line >= 0 && line < lines.TopLine())
            lines.SetTopLine(line);
        newTables = FInfo->TextLength() == 0 && FDocumentType != TEditorDocumentType::dtUseTemplate;
        if (newTables)
            DefaultTables();
    }
    FInfo->eiIndex = std::uint32_t(lo);
    FInfo->SetCurrentLine(std::max(lines.GetLinePos(std::uint32_t(lo)), 0));
    FInfo->eiSelecting = false;
    // Resetting the tables makes the old lines worthless, so they must go even when updates are
    // off; LayoutIfEnabled would keep them.
    if (newTables)
        LayoutNewParagraphs();
    else
        LayoutIfEnabled();
    UpdateCaret();
    RefreshContent();
}

void TDocumentView::DeleteParagraphs(std::uint8_t formatId)
{
    FInfo->CancelCalculating();
    FInfo->eiBuffers->DeleteParas(formatId);
    // The old lines index text that is gone: lay out before anything paints them.
    LayoutIfEnabled();
    RefreshContent();
}

void TDocumentView::DeleteDoubleSpaceParagraphs()
{
    FInfo->CancelCalculating();
    FInfo->eiBuffers->DeleteDoubleSpaceParas();
    LayoutIfEnabled();
    RefreshContent();
}

void TDocumentView::ReplaceWith(const QString& aText, const TCharFormat* format)
{
    FInfo->CancelCalculating();
    // Without a selection nothing happens. With one there are three cases: new text replaces it, a
    // format alone rewrites its format bytes, and neither of them deletes it.
    if (!FInfo->eiSelecting)
        return;
    const std::uint32_t pos = std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
    const std::uint32_t end = std::max(FInfo->eiSelStart, FInfo->eiSelEnd);
    const auto formatByte = [&]() -> std::uint8_t {
        const std::uint8_t current = FInfo->FormatAt(pos);
        if (!format)
            return current;
        const int f = FInfo->eiFonts->GetFormat(current, *format);
        // An id that does not fit the table, or a failure below 0, falls back to the format
        // already there, so no invalid id is written into the text.
        return std::uint8_t(f >= 0 && f < kMaxFormats ? f : current);
    };
    QString text;
    if (!aText.isEmpty()) {
        const bool saved = FEnabledUpdate;
        FEnabledUpdate = false; // one layout for the whole replacement
        Delete(pos, end);
        FEnabledUpdate = saved;
        text = NormalizeIncomingText(aText);
        FInfo->eiIndex = pos;
        InsertTextWith(text, formatByte());
    } else if (format) {
        const std::uint8_t b = formatByte();
        char16_t* t = FInfo->TextBuffer();
        std::uint8_t* bytes = FInfo->FormatBuffer();
        for (std::uint32_t i = pos; i < end && i < FInfo->TextLength(); ++i)
            if (!isBreakChar(t[i]))
                bytes[i] = std::uint8_t(b | (bytes[i] & 0x80)); // the mark stays
        LayoutIfEnabled();
        RefreshContent();
    } else {
        Delete(pos, end);
    }
    // The new text is left selected. When only a format changed, text is empty and the range is
    // pos to pos, which ReplaceAll relies on to move past the run.
    FInfo->SetSelText(pos, pos + text.size());
}

std::int32_t TDocumentView::ReplaceAll(const QString& aText, std::int32_t fFormat, const QString& aRepText,
                                       const TCharFormat* fRepFormat, std::uint32_t options)
{
    if (aText.isEmpty() && !fRepFormat)
        return 0;
    const bool saved = FEnabledUpdate;
    // The layouts of the single replacements are held back, and the one Refresh after the loop
    // does the work for them all, even if updates were off before the call.
    FEnabledUpdate = false;
    std::int32_t count = 0;
    std::int32_t lastFound = -1;
    for (;;) {
        QString buf;
        // An empty search text means that runs of the format fFormat are looked for instead.
        // Either search reports its hit through the selection, which ReplaceWith then works on.
        const std::int32_t i = aText.isEmpty() ? FInfo->FindFormat(-1, std::uint8_t(fFormat), true, buf)
                                               : FInfo->Find(-1, aText, fFormat, options, true);
        // Each hit lies past the last one: a search that came round to a replacement again
        // (it starts over from the text end) would otherwise repeat for ever.
        if (i < 0 || (count > 0 && i <= lastFound))
            break;
        lastFound = i;
        // The end of the run is read before ReplaceWith, which sets another selection.
        const std::uint32_t runEnd = std::max(FInfo->eiSelStart, FInfo->eiSelEnd);
        ReplaceWith(aRepText, fRepFormat);
        if (!FInfo->eiSelecting && aRepText.isEmpty())
            FInfo->eiIndex = runEnd; // a format-only change goes on after the run
        ++count;
    }
    FEnabledUpdate = saved;
    Refresh();
    return count;
}

void TDocumentView::AddHyperLink(std::int64_t aStart, std::int64_t aEnd, const QString& aText, std::int16_t aData)
{
    // Links and comments share one table: a link fills the first text and leaves the last one
    // empty, while InsertComment does the reverse. The positions are clamped before they are
    // narrowed, so a negative start becomes 0. RemoveComment passes only a range to this table,
    // with nothing to say which of the two kinds is meant.
    FInfo->eiLinks->SetHyperLinkAt(std::int32_t(std::clamp<std::int64_t>(aStart, 0, INT32_MAX)),
                                   std::int32_t(std::clamp<std::int64_t>(aEnd, 0, INT32_MAX)), aText, aData, QString());
}

void TDocumentView::InsertComment(std::int64_t aStart, std::int64_t aEnd, std::int16_t aData, const QString& aText)
{
    FInfo->eiLinks->SetHyperLinkAt(std::int32_t(std::clamp<std::int64_t>(aStart, 0, INT32_MAX)),
                                   std::int32_t(std::clamp<std::int64_t>(aEnd, 0, INT32_MAX)), QString(), aData, aText);
}

void TDocumentView::RemoveComment(std::int64_t aStart, std::int64_t aEnd) { FInfo->eiLinks->RemoveAt(aStart, aEnd); }

} // namespace lumora::editor
