// The document view's answers to the pointer, the wheel and the keys: hit testing, the
// press / move / release machine with its rubber band, inertia and bounce-back, taps, double
// clicks, long presses, the selection handles, the events the screens handle, and the text
// and word access (document_view.h).
//
// Motion (inertia and bounce-back) runs on the 2 ms timer but advances by the 2 ms steps
// that really passed on the view's clock, so a late tick changes nothing the user sees and
// a motion always comes to rest: the inertia step shrinks by 0.2 px a step, the rubber band
// returns in steps of one fifth of its offset.

#include "editor/document_view.h"

#include "editor/document_clipboard.h"
#include "editor/document_marks.h"
#include "editor/document_selection.h"
#include "editor/model/document_search.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_lines.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/line_measure.h"
#include "editor/model/objects.h"

#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "controls/general_resources.h"
#include "controls/selection_control.h"
#include "platform/core/keys.h"
#include "platform/core/timer.h"

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

constexpr float kDragThreshold = 10;
constexpr int kWheelStep = 16;
constexpr int kArrowStep = 16;
constexpr int kColumnArrowStep = 8;
// Limits the displayed offset, not the pull itself. UpdateRubberBand shows a fifth of the pull, so
// 80 is reached at 400 px beyond the edge and further pulling changes nothing visible.
constexpr int kMaxRubberBand = 80;
// Both the interval of FSwipeTimer and the unit of motion in SwipeTick. The decay and the bounce
// are expressed per step, so changing this value also changes how fast both run.
constexpr int kStepMs = 2;
constexpr int kTapDelayMs = 100;
constexpr int kDoubleClickGuardMs = 500;
constexpr float kInertiaDecay = 0.2f;
constexpr int kHandleScrollMargin = 44;
constexpr int kHandleScrollStep = 44;
constexpr char16_t kObjectChar = 0x0001;
constexpr std::uint16_t kSoundStyle = 3;

int roundEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

// ---------------------------------------------------------------- clock and set-up

std::int64_t TDocumentView::Now() const
{
    // SwipeTick, TapTick and DblClick all measure elapsed time through this one source, so an
    // injected clock drives them together.
    return FClock ? FClock() : base::TGestureRecognizer::MilisecondOfNow();
}

void TDocumentView::SetClock(Clock clock)
{
    FClock = std::move(clock);
}

void TDocumentView::SetGestureRecognizer(base::TGestureRecognizer* recognizer)
{
    FGesture = recognizer;
}

base::TGestureRecognizer& TDocumentView::Gestures() const
{
    // A recogniser set on the view takes precedence over the shared one. Callers fetch it anew
    // through here, so a replacement takes effect at the next event.
    return FGesture ? *FGesture : base::SharedGestureRecognizer();
}

void TDocumentView::InitInput()
{
    // Timers and handles are created only when still null, so a repeated call resets the timers'
    // settings without making duplicates. Every timer starts disabled and is enabled by the event
    // that needs it.
    if (!FSwipeTimer)
        FSwipeTimer = new ui::TTimer(this);
    FSwipeTimer->SetEnabled(false);
    FSwipeTimer->SetInterval(kStepMs);
    FSwipeTimer->OnTimer = [this](ui::TObject*) { SwipeTick(); };
    if (!FTapTimer)
        FTapTimer = new ui::TTimer(this);
    FTapTimer->SetEnabled(false);
    FTapTimer->SetInterval(kTapDelayMs);
    FTapTimer->OnTimer = [this](ui::TObject*) { TapTick(); };
    if (!FDblClickTimer)
        FDblClickTimer = new ui::TTimer(this);
    FDblClickTimer->SetEnabled(false);
    FDblClickTimer->SetInterval(kDoubleClickGuardMs);
    FDblClickTimer->OnTimer = [this](ui::TObject*) { FDblClickTimer->SetEnabled(false); };
    FBouncingDirection = 1.0f;

    // The two selection handles: children of the view, hidden until a selection shows them.
    auto makeHandle = [this](int frame) {
        auto* h = new controls::TSelectionControl(this);
        h->SetParent(this);
        // Without loaded resources the handle still works but keeps no picture from here. The
        // frame index tells the two handles apart: 0 for the start and 1 for the end.
        if (controls::TGeneralResources* res = controls::GeneralResources()) {
            h->SetPicture(res->dexSelector);
            h->SetFrameIndex(frame);
        }
        h->SetCanResize(false);
        h->ParentBounds = false;
        h->UseCustomBounds = true;
        h->SetVisible(false);
        return h;
    };
    if (!FStartSelector) {
        FStartSelector = makeHandle(0);
        // Dragging reports through OnTrack, which moves the matching end of the selection.
        // OnChange ends the drag and lets PlaceSelectors put both handles back on the text.
        FStartSelector->OnTrack = [this](ui::TObject*) { SelectorTracked(FStartSelector); };
        FStartSelector->OnChange = [this](ui::TObject*) { SelectorReleased(); };
    }
    if (!FEndSelector) {
        FEndSelector = makeHandle(1);
        FEndSelector->OnTrack = [this](ui::TObject*) { SelectorTracked(FEndSelector); };
        FEndSelector->OnChange = [this](ui::TObject*) { SelectorReleased(); };
    }
    UpdateSelectorBounds();
}

// ---------------------------------------------------------------- coordinates and hit tests

bool TDocumentView::HasOption(TEditorOption option) const
{
    return FOptions.Has(option);
}

QPointF TDocumentView::DocumentPoint(QPointF viewPoint) const
{
    // Only x becomes a document coordinate. y stays relative to the view because GetLineAtPos
    // takes the vertical scroll into account itself, and code that needs a document y adds
    // FViewPortOrg.y(). With an origin x of -300, view x 20 becomes 320.
    return QPointF(viewPoint.x() + std::abs(FViewPortOrg.x()), viewPoint.y());
}

int TDocumentView::ColumnAt(double docX) const
{
    // Tested before the conversion, since int() truncates toward zero and would turn -0.5 into
    // column 0.
    if (docX < 0)
        return -1;
    // The lower limit of 1 prevents a division by zero while no column width is set. With a pitch
    // of 300, x = 650 lies in column 2, counted from zero.
    const int pitch = std::max(1, FColumnWidth);
    const int column = int(docX) / pitch;
    // In fixed-width mode a missing column list counts as no columns, so every point misses.
    // Otherwise there is at least one column.
    const int count = FUseFixColumnWidth ? (FColumnList ? FColumnList->Count() : 0) : std::max(1, FColumns);
    return column < count ? column : -1;
}

// Takes a one-based column and a view y and walks line by line from the column's first line, with
// run holding the top of the current line. Returns -1 when the walk leaves the lines or ends on an
// invisible one.
int TDocumentView::GetLineAtPos(int column, int y)
{
    TEditorLines* lines = FInfo ? FInfo->eiLines : nullptr;
    if (!lines || lines->Count() == 0)
        return -1;
    int line = std::max(0, FirstLineOfColumn(column));
    // The walk starts at the top line's place relative to the view, which can be negative when
    // that line is partly scrolled out. Page mode starts at 0.
    std::int64_t run = FPageMode ? 0 : std::int64_t(lines->GetAbsPos(lines->TopLine())) - FViewPortOrg.y();
    if (y > 0) {
        while (true) {
            const TLineItem* item = lines->Items(line);
            // A null item marks the end of the lines; without this exit a point below the last
            // line would have nothing to stop the walk.
            if (!item)
                return -1;
            // The comparison is strict, so a boundary belongs to the lower line. With run at 0 and
            // heights of 20, y = 45 stops at the third line (40 + 20 > 45), and y = 40 stops there
            // as well.
            if (run + item->Height() > y)
                break;
            run += item->Height();
            ++line;
        }
    } else if (y < 0) {
        // Walks upward for points above the view, subtracting each height until the line's top is
        // at or above y.
        while (run > y) {
            --line;
            const TLineItem* item = lines->Items(line);
            if (!item)
                return -1;
            run -= item->Height();
        }
    }
    const TLineItem* item = lines->Items(line);
    return item && item->Visible ? line : -1;
}

// Turns a document x and view y into a character index. A strict query gives -1 off the text. A
// nearest query gives the caret index when no column or line is hit, and accepts an x beyond
// either end of the line.
std::int64_t TDocumentView::IndexAtPoint(QPointF doc, bool nearest)
{
    const int column = ColumnAt(doc.x());
    if (column < 0)
        return nearest ? std::int64_t(FInfo->eiIndex) : -1;
    // ColumnAt counts from zero and GetLineAtPos from one, hence the + 1. A miss gives -1, which
    // the null check on the item catches.
    const int line = GetLineAtPos(column + 1, roundEven(doc.y()));
    TEditorLines* lines = FInfo->eiLines;
    const TLineItem* item = lines->Items(line);
    if (!item)
        return nearest ? std::int64_t(FInfo->eiIndex) : -1;
    // A side effect of every hit test that finds a line: it also becomes the engine's current
    // line.
    FInfo->SetCurrentLine(line);
    // Line extents and CharIndexAtX work from the column's left edge, so the widths of the columns
    // before it come off first. In column 2 with a pitch of 300, document x 650 becomes 50.
    const double x = doc.x() - double(column) * std::max(1, FColumnWidth);
    if (!nearest && (x < item->xLeft() || x > item->xRight()))
        return -1;
    // An empty line has no characters to measure, so its start index is the answer.
    if (item->TextLength() <= 0)
        return item->At;
    TParagraphItem* para = lines->GetLineInfoEx(line, item->FYPosInDoc);
    const int n = CharIndexAtX(FInfo->TextBuffer() + item->At, FInfo->FormatBuffer() + item->At, x, para,
                               FInfo.get());
    // n counts from the start of the line, so the line's own start is added. The limit permits the
    // position just behind the last character, which callers must check before reading the buffer
    // there.
    return std::min<std::int64_t>(std::int64_t(item->At) + n, FInfo->TextLength());
}

std::int64_t TDocumentView::CharIndexAt(QPointF pt)
{
    return IndexAtPoint(DocumentPoint(pt), false);
}

std::int32_t TDocumentView::ParaIDAtPos(QPointF pt)
{
    const std::int64_t idx = CharIndexAt(pt);
    return idx < 0 ? -1 : std::int32_t(FInfo->eiParas->GetParaAttr(idx));
}

// Floating objects are tested by their own area and win over inline ones. The result is null when
// neither kind lies under the point.
TObjectItem* TDocumentView::ObjectAtPoint(QPointF doc)
{
    TEditorObjects& objects = *FInfo->eiObjects;
    // Floating objects are kept in document coordinates, so the vertical scroll is added here,
    // while IndexAtPoint below still receives the view y.
    const QPoint at(roundEven(doc.x()), roundEven(doc.y()) + FViewPortOrg.y());
    // A floating object keeps the document place the print pass drew it at (the topmost first).
    for (int i = objects.Count() - 1; i >= 0; --i)
        if (TObjectItem* o = objects.GetObject(i); o && o->Info.oiFloated && o->IsPointIn(at))
            return o;
    // An inline object is the placeholder under the point: its drawn place is the one in the
    // strip or column bitmap it was rendered into, not a document place.
    const std::int64_t idx = IndexAtPoint(doc, false);
    // The index may equal the text length, so that bound is checked before the buffer is read.
    if (idx < 0 || idx >= std::int64_t(FInfo->TextLength()) || FInfo->TextBuffer()[idx] != kObjectChar)
        return nullptr;
    // At a placeholder the format buffer holds the object's id instead of a character format. A
    // floating object found this way is refused, as its area was already tested above and missed.
    TObjectItem* o = objects.Find(FInfo->FormatBuffer()[idx]);
    return o && !o->Info.oiFloated ? o : nullptr;
}

bool TDocumentView::ClickObjectAt(QPointF doc)
{
    TObjectItem* o = ObjectAtPoint(doc);
    if (!o)
        return false;
    const int x = roundEven(doc.x()), y = roundEven(doc.y()) + FViewPortOrg.y();
    // A floating object is dispatched by the object list, which does its own hit test and decides
    // the result. An inline object is pressed and clicked directly here.
    if (o->Info.oiFloated) {
        TObjectItem* hit = nullptr;
        return FInfo->eiObjects->MouseDown(x, y, hit);
    }
    o->FIsMouseDown = true;
    o->OnClick(x, y);
    return true;
}

void TDocumentView::SetHotspot(TLinkItem* link)
{
    // Repeating the current link costs nothing. Passing null while no link is current also ends
    // here, so a highlight set through SetHighlight, which forgets the hotspot, survives pointer
    // moves over plain text.
    if (link == FCurrentHotspot)
        return;
    FCurrentHotspot = link;
    // The link under the pointer shows as the highlight (a screen's own highlight gives way).
    if (link)
        FInfo->SetHighlight(link->Info.ikStart, link->Info.ikEnd, false);
    else
        FInfo->SetHighlight(0, 0, false);
}

// Classifies the point: 0 nothing special, 1 inside the selection, 2 a link, 3 an object, 4 an
// object of style kSoundStyle. An object wins over the selection and the selection over a link. It
// also updates FSelectedObj and the link highlight, so it is not a pure query.
int TDocumentView::HitKindAt(QPointF doc)
{
    const int column = ColumnAt(doc.x());
    if (column < 0 || GetLineAtPos(column + 1, roundEven(doc.y())) < 0)
        return 0;
    const std::int64_t index = IndexAtPoint(doc, true);
    if (TObjectItem* obj = ObjectAtPoint(doc)) {
        FSelectedObj = obj;
        return obj->Info.oiStyle == kSoundStyle ? 4 : 3;
    }
    SetHotspot(nullptr);
    if (FInfo->eiSelecting) {
        // A selection made backwards has its start after its end, so the bounds are ordered first.
        // The upper bound is exclusive: a selection from 5 to 8 covers indexes 5, 6 and 7.
        const std::int64_t lo = std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
        const std::int64_t hi = std::max(FInfo->eiSelStart, FInfo->eiSelEnd);
        if (index >= lo && index < hi)
            return 1;
    }
    if (TLinkItem* link = FInfo->eiLinks->HyperLinkAt(index)) {
        // The pointer must lie over the link, not beyond the end of its line.
        const int line = FInfo->eiLines->GetLinePos(std::uint32_t(std::max(0, link->Info.ikEnd)));
        const double columnLeft = double(column) * std::max(1, FColumnWidth);
        // Measures the place just behind the link's last character, limited to the text length.
        // GetIndexPoint's x lacks the column offset, so columnLeft is added before it is compared
        // with the document x.
        const std::uint32_t after = std::min<std::uint32_t>(std::uint32_t(link->Info.ikEnd) + 1, FInfo->TextLength());
        if (double(GetIndexPoint(line, after).x()) + columnLeft >= doc.x()) {
            SetHotspot(link);
            return 2;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- selection, highlight, marks

void TDocumentView::SetSelect(std::int64_t aStart, std::int64_t aLen)
{
    // The length counts from the limited start and the end is limited afterwards. In a text of
    // 100, start 95 with length 10 selects 95 to 100, and start -3 with length 5 selects 0 to 5.
    const std::int64_t len = FInfo->TextLength();
    if (aLen < 1) {
        FInfo->eiSelecting = false;
    } else {
        const std::int64_t s = std::clamp<std::int64_t>(aStart, 0, len);
        FInfo->eiSelStart = std::uint32_t(s);
        FInfo->eiSelEnd = std::uint32_t(std::clamp<std::int64_t>(s + aLen, 0, len));
        // A start at the end of the text leaves nothing to select, and the flag then stays off
        // rather than marking an empty range.
        FInfo->eiSelecting = FInfo->eiSelEnd > FInfo->eiSelStart;
    }
    RepaintSelection();
}

void TDocumentView::Deselect()
{
    if (!FInfo->eiSelecting)
        return;
    FInfo->eiSelecting = false;
    RepaintSelection();
}

void TDocumentView::SetSelText(std::int64_t aStart, std::int64_t aEnd)
{
    FInfo->SetSelText(aStart, aEnd);
}

std::int64_t TDocumentView::SelStart() const
{
    // Without a selection the caret takes its place, paired with a SelLength of 0. The smaller end
    // is returned because the two ends may be stored in reverse order.
    if (!FInfo->eiSelecting)
        return FInfo->eiIndex;
    return std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
}

std::int64_t TDocumentView::SelLength() const
{
    if (!FInfo->eiSelecting)
        return 0;
    return std::int64_t(std::max(FInfo->eiSelStart, FInfo->eiSelEnd)) - std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
}

QString TDocumentView::SelText() const
{
    return FInfo->GetSelText();
}

std::uint8_t TDocumentView::SelFormatID() const
{
    // With a selection the format is read one position after eiSelStart, otherwise at the caret.
    // The position is then limited to 0 up to the text length.
    const std::int64_t at = FInfo->eiSelecting ? std::int64_t(FInfo->eiSelStart) + 1 : std::int64_t(FInfo->eiIndex);
    return FInfo->FormatAt(std::clamp<std::int64_t>(at, 0, FInfo->TextLength()));
}

void TDocumentView::SetHighlight(std::int64_t highStart, std::int64_t highEnd, bool aScrollInView)
{
    // Forgetting the hotspot makes the new highlight independent of the pointer: the next
    // SetHotspot(nullptr) sees no change and leaves it alone.
    FCurrentHotspot = nullptr;
    if (!FPageMode) {
        FInfo->SetHighlight(highStart, highEnd, aScrollInView);
        return;
    }
    const std::int64_t len = FInfo->TextLength();
    std::int64_t s = std::clamp<std::int64_t>(highStart, 0, len);
    std::int64_t e = std::clamp<std::int64_t>(highEnd, 0, len);
    if (s > e)
        std::swap(s, e);
    // An empty range is stored as 0, 0 whatever its position, which means no highlight.
    if (s == e) {
        FInfo->eiHighStart = 0;
        FInfo->eiHighEnd = 0;
    } else {
        FInfo->eiHighStart = std::int32_t(s);
        FInfo->eiHighEnd = std::int32_t(e);
    }
    // The page the range covers more of: the start's, unless it reaches further into the end's.
    int page = PageOfIndex(s);
    const int endPage = PageOfIndex(e);
    // Pages count from one, so Items(page) is the page after the start's and its Index minus 1 is
    // the last character of the start's page.
    if (endPage > page && page > 0) {
        TEditorPages* pages = FInfo->eiPages;
        const std::int64_t startPageLast = pages->Items(page) ? std::int64_t(pages->Items(page)->Index) - 1 : len;
        const std::int64_t endPageFirst = pages->Items(endPage - 1) ? std::int64_t(pages->Items(endPage - 1)->Index) : 0;
        // Compares the share on the end's page with the share on the start's, and a tie goes to
        // the end. With page 2 beginning at 100, the range 80 to 150 gives 50 against 19 and shows
        // page 2, while 60 to 120 gives 20 against 39 and stays on page 1.
        if (e - endPageFirst >= startPageLast - s)
            page = endPage;
    }
    // The page is turned only for a real range on another page. In the other cases the content is
    // still refreshed, because the highlight itself may have changed.
    if (page == FCurrentPage || s == e || page < 1)
        RefreshContent();
    else
        SetPageIndex(page);
}

void TDocumentView::MarkRange(std::int64_t aStart, std::int64_t aEnd)
{
    // The qualification is needed: inside the class the plain name finds this method and hides the
    // free function that does the marking.
    editor::MarkRange(*FInfo, aStart, aEnd, true);
    RefreshContent();
}

void TDocumentView::UnMarkRange(std::int64_t aStart, std::int64_t aEnd)
{
    editor::MarkRange(*FInfo, aStart, aEnd, false);
    RefreshContent();
}

void TDocumentView::ClearMarks()
{
    editor::ClearMarks(*FInfo);
    RefreshContent();
}

// ---------------------------------------------------------------- text and word access

QString TDocumentView::GetText(std::int64_t aStart, std::int64_t aLen) const
{
    // The whole range that lies in the text: the last character is a character too.
    const std::int64_t len = FInfo->TextLength();
    if (aLen < 1 || aStart < 0 || aStart >= len)
        return QString();
    // A length reaching past the end is cut: start 8 with length 5 in a text of 10 gives the last
    // two characters.
    const std::int64_t n = std::min(aLen, len - aStart);
    // QChar and char16_t are both 16-bit units, which allows the cast. QString copies the
    // characters, so the result does not depend on the buffer afterwards.
    return QString(reinterpret_cast<const QChar*>(FInfo->TextBuffer() + aStart), qsizetype(n));
}

QString TDocumentView::GetWordAt(std::int64_t aPosition) const
{
    return FInfo->eiBuffers->GetWordAtString(aPosition);
}

void TDocumentView::WordRangeAtPos(std::int64_t idx, std::int64_t& aStart, std::int64_t& aEnd) const
{
    // When no word is found both outputs are set to idx, so the caller receives defined values in
    // either case.
    if (!FInfo->eiBuffers->GetWordRangeAt(idx, aStart, aEnd)) {
        aStart = idx;
        aEnd = idx;
    }
}

namespace {

// The characters start .. end (both included, end limited to the text's last character),
// object placeholders as spaces.
QString rangeText(const TEditorInfo& info, std::int64_t start, std::int64_t end)
{
    // The length is widened to a signed type before the subtraction, so an empty text gives an end
    // of -1 and an empty result instead of wrapping around.
    end = std::min<std::int64_t>(end, std::int64_t(info.TextLength()) - 1);
    if (start < 0 || end < start)
        return QString();
    // Both ends are included, so 4 to 6 is three characters. The replacement below works on this
    // copy and leaves the document's text untouched.
    QString s(reinterpret_cast<const QChar*>(info.TextBuffer() + start), qsizetype(end - start + 1));
    s.replace(QChar(kObjectChar), QChar(u' '));
    return s;
}

} // namespace

QString TDocumentView::WordAtPos(QPointF pt, std::int64_t* index)
{
    if (index)
        *index = -1;
    const std::int64_t idx = CharIndexAt(pt);
    // The index is reported even where no word is found there, so an empty result with a valid
    // index means the point hit text without a word.
    if (index)
        *index = idx;
    std::int64_t s = 0, e = 0;
    if (idx < 0 || !FInfo->eiBuffers->GetWordRangeAt(idx, s, e))
        return QString();
    return rangeText(*FInfo, s, e);
}

QString TDocumentView::SentenceAtPos(QPointF pt, QPoint* aRange)
{
    const std::int64_t idx = CharIndexAt(pt);
    std::int64_t s = 0, e = 0;
    if (idx < 0 || !FInfo->eiBuffers->GetSentenceRangeAt(idx, s, e))
        return QString();
    // Written only on success, with both ends included; on a miss the caller's value stays as it
    // was.
    if (aRange)
        *aRange = QPoint(int(s), int(e));
    return rangeText(*FInfo, s, e);
}

// ---------------------------------------------------------------- events of the engine

void TDocumentView::DoObjectClick(void* obj, int x, int y)
{
    // The cast is unchecked, so obj must be null or point to a TObjectItem.
    auto* item = static_cast<TObjectItem*>(obj);
    if (!item)
        return;
    // Clicking another object first resets the current one if it has the sound style. This has to
    // come before the assignment below, because ResetCurrentObject finds its target through
    // FCurrentObject.
    if (item->Info.oiID != FCurrentObject) {
        if (TObjectItem* current = FInfo->eiObjects->Find(FCurrentObject); current && current->Info.oiStyle == kSoundStyle)
            ResetCurrentObject();
    }
    FCurrentObject = item->Info.oiID;
    if (OnObjClick)
        OnObjClick(this, item, &item->Info);
    // The engine reports the document point the object was clicked at; the refresh takes a
    // view point.
    RefreshContentAt(QPointF(x - std::abs(FViewPortOrg.x()), y - FViewPortOrg.y()));
}

void* TDocumentView::DoQueryObjectData(TObjectInfo* info, std::uint32_t& dataSize)
{
    dataSize = 0;
    void* handle = nullptr;
    // Only the first 128 bytes of the id text are passed on. Without a handler the caller gets a
    // null handle and a size of 0.
    if (info && OnQueryObjData)
        OnQueryObjData(this, base::DecodeAnsi(info->oiIDText.left(128)), info->oiStyle, handle, dataSize);
    return handle;
}

void TDocumentView::ResetCurrentObject()
{
    TObjectItem* current = FInfo->eiObjects->Find(FCurrentObject);
    if (!current)
        return;
    current->Reset();
    if (current->Info.oiFloated) {
        // A floating object's place is its position plus its origin in document coordinates;
        // subtracting the scroll gives the view point the refresh expects.
        RefreshContentAt(QPointF(current->TheX + current->FOriginX - std::abs(FViewPortOrg.x()),
                                 current->TheY + current->FOriginY - FViewPortOrg.y()));
        return;
    }
    // An inline object is refreshed where its placeholder's line stands in the view (its drawn
    // place is local to the bitmap that drew it).
    const char16_t* text = FInfo->TextBuffer();
    const std::uint8_t* bytes = FInfo->FormatBuffer();
    // Searches the text from the start for the placeholder whose format byte is the object's id.
    // The first match is refreshed and ends the search, so the cost grows with its position in the
    // document.
    for (std::uint32_t i = 0; i < FInfo->TextLength(); ++i) {
        if (text[i] != kObjectChar || bytes[i] != current->Id())
            continue;
        TEditorLines& lines = *FInfo->eiLines;
        const int line = lines.GetLinePos(i);
        double x = 0, y = double(lines.GetAbsPos(line)) - FViewPortOrg.y();
        if (FUseFixColumnWidth && FColumnList) {
            y = 0;
            for (int c = 0; c < FColumnList->Count(); ++c)
                if (line >= FColumnList->Items(c)->startIndex && line <= FColumnList->Items(c)->endIndex) {
                    // The column's left edge in view coordinates, moved 1 px to the right so the
                    // point falls inside the column and not on its boundary. Column 2 with a width
                    // of 300 and a scroll of 300 gives 301.
                    x = double(c) * FColumnWidth - std::abs(FViewPortOrg.x()) + 1;
                    break;
                }
        }
        RefreshContentAt(QPointF(x, y));
        return;
    }
}

// ---------------------------------------------------------------- word selection, links, taps

bool TDocumentView::SelectWordAt(QPointF doc)
{
    const std::int64_t idx = IndexAtPoint(doc, false);
    if (idx < 0 || !FEnableSelecting)
        return false;
    FInfo->eiIndex = std::uint32_t(idx);
    UpdateCaret();
    std::int64_t s = 0, e = 0;
    if (!FInfo->eiBuffers->GetWordRangeAt(idx, s, e) || e < s)
        return false;
    // The word range includes its last character while SetSelText takes an exclusive end, hence
    // the + 1: a word from 4 to 6 is selected as 4 to 7.
    FInfo->SetSelText(s, e + 1);
    if (OnTextClick)
        OnTextClick(this);
    return true;
}

bool TDocumentView::ClickLinkAt(QPointF doc)
{
    // The link is looked up at the caret, not at doc, so the press must have set eiIndex first, as
    // MouseDown and ExternalMouseDown do. The point only confirms that a line was hit and supplies
    // the coordinates for the event.
    const std::int64_t index = FInfo->eiIndex;
    if (index >= FInfo->TextLength() || FInfo->TextBuffer()[index] == kObjectChar)
        return false;
    TLinkItem* link = FInfo->eiLinks->HyperLinkAt(index);
    if (!link)
        return false;
    const int column = ColumnAt(doc.x());
    if (column < 0 || GetLineAtPos(column + 1, roundEven(doc.y())) < 0)
        return false;
    RaiseLinkClick(this, *link, roundEven(doc.x()), roundEven(doc.y()), OnHyperLink, OnCommentClick);
    return true;
}

void TDocumentView::CancelTap()
{
    FWillRaiseTappedEvent = false;
    // The check permits a call before InitInput has created the timer.
    if (FTapTimer)
        FTapTimer->SetEnabled(false);
}

void TDocumentView::TapTick()
{
    if (!FWillRaiseTappedEvent) {
        FTapTimer->SetEnabled(false);
        return;
    }
    // On the view's clock: a tick well before the delay (a driven clock, a stray tick) waits
    // for the rest of it; the timer's own few per cent of slack does not hold the tap back.
    if (Now() - FTapAt < kTapDelayMs * 9 / 10)
        return;
    // The tap state is cleared before any handler runs, so a handler that starts new input meets a
    // finished tap.
    FTapTimer->SetEnabled(false);
    FWillRaiseTappedEvent = false;
    const QPointF doc = DocumentPoint(FTapPos);
    if (ObjectAtPoint(doc)) {
        // An object takes the tap even when object clicks are switched off. Only an enabled click
        // that the object declines goes on to the link and then to OnDocTap.
        if (!HasOption(TEditorOption::eoObjectClick) || ClickObjectAt(doc))
            return;
    }
    if (ClickLinkAt(doc))
        return;
    if (OnDocTap)
        OnDocTap(this, FTapPos);
}

void TDocumentView::LongPress()
{
    ReleaseCapture();
    if (OnLongPressed) {
        // With a handler the press ends here: MouseUp then sees no held button and raises neither
        // a tap nor a swipe.
        IsLeftDown = false;
        OnLongPressed(this);
        return;
    }
    // Without a handler the long press switches to selecting, and from then on MouseMove extends
    // the selection instead of panning. The capture is taken again to keep receiving the pointer
    // during the drag.
    FDoingSelecting = true;
    SetCursor(ui::TCursor::IBeam);
    Capture();
}

// ---------------------------------------------------------------- motion

void TDocumentView::StopSwiping()
{
    FSwiping = false;
    FBouncing = false;
    // Repaints only if the content was drawn displaced, so an ordinary press does not cause an
    // extra paint.
    if (!FBouncingPos.isNull()) {
        FBouncingPos = QPoint();
        Repaint();
    }
    // Setting the wanted origin equal to the real one removes any leftover pull, so the next drag
    // starts with no rubber band.
    FBouncingOrg = QPointF(FViewPortOrg);
    if (FSwipeTimer)
        FSwipeTimer->SetEnabled(false);
}

std::int32_t TDocumentView::ScrollPosition() const
{
    // The position along the scrolling axis, counted from 0 at the start. The horizontal origin is
    // reduced to its magnitude, as in DocumentPoint.
    return FUseFixColumnWidth ? std::abs(FViewPortOrg.x()) : FViewPortOrg.y();
}

void TDocumentView::ScrollAxisTo(std::int32_t pos)
{
    // Scrolling keeps the rubber band's wanted origin: a view that stops its inertia on an
    // unchanged origin must not lose a drag beyond the edge.
    const QPointF wanted = FBouncingOrg;
    const QPoint band = FBouncingPos;
    if (FUseFixColumnWidth)
        FixColumnWidthScrollTo(pos);
    else
        SetOriginY(pos);
    FBouncingOrg = wanted;
    FBouncingPos = band;
}

// Derives the band from the gap between the origin the pointer asked for and the one the view
// reached. While scrolling follows the pointer the two agree and the band is 0. At the top, a pull
// of 100 px downward gives a wanted y of -100 and a band of 20.
void TDocumentView::UpdateRubberBand()
{
    QPoint band;
    if (FUseFixColumnWidth) {
        // The axis that does not scroll is kept equal to the real origin, so sideways movement
        // builds up no pull.
        FBouncingOrg.setY(FViewPortOrg.y());
        band.setX(std::clamp(roundEven((FBouncingOrg.x() - FViewPortOrg.x()) / 5.0), -kMaxRubberBand, kMaxRubberBand));
    } else {
        FBouncingOrg.setX(FViewPortOrg.x());
        // The operands are the other way round from the horizontal case because MouseMove adds
        // pointer movement to the wanted x but subtracts it from the wanted y. In both modes the
        // band then points the way the pointer was pulled.
        band.setY(std::clamp(roundEven((FViewPortOrg.y() - FBouncingOrg.y()) / 5.0), -kMaxRubberBand, kMaxRubberBand));
    }
    if (band != FBouncingPos) {
        FBouncingPos = band;
        Repaint();
    }
}

void TDocumentView::StartInertia(double velocity)
{
    if (FPageMode)
        return;
    // Inertia replaces a bounce: MouseUp may have started one just before, and its offset is
    // dropped here.
    FBouncing = false;
    FBouncingPos = QPoint();
    FBouncingOrg = QPointF(FViewPortOrg);
    // A negative velocity, movement to the left or upward, raises the scroll position, since the
    // content follows the pointer.
    FSwipeDirection = velocity < 0 ? 1 : -1;
    // The first step in pixels. A velocity of 1000 starts at 10 px and loses 0.2 px a step, which
    // makes 50 steps, 100 ms and 255 px in total if no limit is met.
    FSwipeDistance = float(std::abs(velocity) / 100.0);
    if (FSwipeDistance <= 0)
        return;
    // The position is carried as a fraction, so late steps smaller than a pixel still add up
    // instead of being rounded away one by one.
    FSwipeExact = ScrollPosition();
    FSwiping = true;
    StartMotionClock();
}

void TDocumentView::StartBounce()
{
    const int offset = FUseFixColumnWidth ? FBouncingPos.x() : FBouncingPos.y();
    if (offset == 0)
        return;
    FBouncingDirection = -float(offset) / 5.0f;
    FBouncing = true;
    StartMotionClock();
}

void TDocumentView::StartMotionClock()
{
    // A running clock is left alone. Restarting it when a second motion joins would discard time
    // the first has not yet used.
    if (!FSwipeTimer->Enabled()) {
        FSwipeClock = Now();
        FSwipeTimer->SetEnabled(true);
    }
}

void TDocumentView::SwipeTick()
{
    const std::int64_t now = Now();
    // Only whole steps are consumed, and the clock advances by exactly those, so the remainder
    // carries over. After 7 ms three steps run, the clock moves 6 ms and 1 ms counts toward the
    // next tick.
    std::int64_t steps = (now - FSwipeClock) / kStepMs;
    if (steps <= 0)
        return;
    FSwipeClock += steps * kStepMs;
    bool moved = false;
    bool bandChanged = false;
    while (steps-- > 0 && (FSwiping || FBouncing)) {
        if (FSwiping) {
            FSwipeExact += double(FSwipeDistance) * FSwipeDirection;
            FSwipeDistance -= kInertiaDecay;
            moved = true;
            // A step within rounding noise of 0 is the end: n decrements of 0.2 reach 0.
            if (FSwipeDistance <= kInertiaDecay / 1000)
                FSwiping = false;
        }
        if (FBouncing) {
            int offset = FUseFixColumnWidth ? FBouncingPos.x() : FBouncingPos.y();
            offset += roundEven(FBouncingDirection);
            // The direction decides which side of 0 ends the bounce, so an overshoot is set to
            // exactly 0. From 21 the step is -4: 17, 13, 9, 5, 1, then -3 becomes 0.
            if ((FBouncingDirection > 0 && offset >= 0) || (FBouncingDirection <= 0 && offset <= 0)) {
                offset = 0;
                FBouncing = false;
                FBouncingOrg = QPointF(FViewPortOrg);
            }
            (FUseFixColumnWidth ? FBouncingPos.rx() : FBouncingPos.ry()) = offset;
            bandChanged = true;
        }
    }
    // All steps of a tick are applied as one scroll, so a late tick costs a single move rather
    // than one for every step.
    if (moved) {
        // Saved because the scroll can stop the swipe when the origin does not change. The state
        // from before the call is put back below unless a limit was reached.
        const bool running = FSwiping;
        const std::int32_t wanted = roundEven(FSwipeExact);
        if (wanted != ScrollPosition())
            ScrollAxisTo(wanted);
        // A limit reached (the origin stayed short of where inertia went) ends the motion.
        if (ScrollPosition() != wanted) {
            FSwiping = false;
            FSwipeExact = ScrollPosition();
        } else {
            FSwiping = running;
        }
    }
    if (bandChanged)
        Repaint();
    // The scroll operations stop the timer when they see no movement; a motion still under
    // way keeps it.
    FSwipeTimer->SetEnabled(FSwiping || FBouncing);
}

// ---------------------------------------------------------------- pointer

void TDocumentView::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (button == ui::TMouseButton::Right && (shift & ui::ssDouble))
        return;
    TAbstractFormatEditor::MouseDown(button, shift, x, y);
    if (button != ui::TMouseButton::Left)
        return;
    StopSwiping();
    if (OnHideComment)
        OnHideComment(this);
    // The base point for drag distances, and also the place DblClick uses, since that event
    // carries no coordinates.
    FOldMousePos = QPointF(roundEven(x), roundEven(y));
    if (shift & ui::ssDouble) {
        // The second press of a double click withdraws the tap left waiting by the first. DblClick
        // does the selecting.
        CancelTap();
        return;
    }
    // Read before the timer is stopped: a tap still waiting means this press follows closely on
    // another one and must not raise a tap of its own.
    FWillRaiseTappedEvent = !FTapTimer->Enabled();
    FTapTimer->SetEnabled(false);
    // The recogniser is shared and outlives views: its long press reaches this view only
    // while it exists.
    Gestures().MouseDown(x, y, [view = ui::TWeakRef<TDocumentView>(this)](ui::TObject*) {
        if (TDocumentView* v = view.Get())
            v->LongPress();
    });
    FBouncingOrg = QPointF(FViewPortOrg);

    const QPointF doc = DocumentPoint(QPointF(x, y));
    if (FEnableMouseFocus && !IsFocused() && CanFocus())
        SetFocus();
    // A press while text is selected concerns the selection, so it raises no tap.
    if (FInfo->eiSelecting)
        CancelTap();
    if (ColumnAt(doc.x()) < 0)
        return;

    // Classified before the selection is touched, because kind 1 depends on eiSelecting still
    // being set.
    const int kind = HitKindAt(doc);
    bool textClicked = false, keptSelection = false;
    if (kind == 1 && HasOption(TEditorOption::eoRespond)) {
        textClicked = true;
        if (OnTextClick)
            OnTextClick(this);
    }
    if (FInfo->eiSelecting) {
        if (kind == 1) {
            keptSelection = true;
            IsLeftDown = true;
        } else {
            // Cleared before the event, so the handler already sees the view without a selection.
            FInfo->eiSelecting = false;
            if (OnDocSelect)
                OnDocSelect(this, roundEven(doc.x()), roundEven(doc.y()));
            RepaintSelection();
        }
    }
    const std::int64_t idx = IndexAtPoint(doc, false);
    // Off the text there is no tap and the caret keeps its place. The strict query is what tells
    // this apart from a press on a character.
    if (idx < 0)
        CancelTap();
    else
        FInfo->eiIndex = std::uint32_t(idx);
    UpdateCaret();
    // Must return before the anchor is set below, which would collapse the kept selection to the
    // caret.
    if (textClicked || keptSelection)
        return;
    if (HasOption(TEditorOption::eoSingleClickWord)) {
        // In this mode the press itself selects the word. The return leaves IsLeftDown unset by
        // this press.
        SelectWordAt(doc);
        return;
    }
    // A press beside the text still needs a starting point for a later long press or drag, so the
    // nearest query fills in. Both selection ends start there and ExtendSelectionTo moves on from
    // it.
    const std::int64_t anchor = idx >= 0 ? idx : IndexAtPoint(doc, true);
    FInfo->eiIndex = std::uint32_t(std::clamp<std::int64_t>(anchor, 0, FInfo->TextLength()));
    FInfo->eiSelStart = FInfo->eiIndex;
    FInfo->eiSelEnd = FInfo->eiIndex;
    IsLeftDown = true;
}

void TDocumentView::ExtendSelectionTo(QPointF doc)
{
    if (!FEnableSelecting)
        return;
    const std::uint32_t old = FInfo->eiIndex;
    // The nearest query lets the drag run past the ends of a line. Where no line is hit the caret
    // index comes back, so the selection simply stays as it is.
    const std::int64_t idx = std::clamp<std::int64_t>(IndexAtPoint(doc, true), 0, FInfo->TextLength());
    FInfo->eiIndex = std::uint32_t(idx);
    UpdateCaret();
    // SelectKey needs the caret's position before and after the move, which is why old is taken
    // first. Moves within one character change nothing.
    if (std::uint32_t(idx) != old)
        FInfo->SelectKey(old, std::uint32_t(idx), true);
}

void TDocumentView::HoverAt(QPointF doc)
{
    const int kind = HitKindAt(doc);
    const ui::TCursor plain = FDoingSelecting ? ui::TCursor::IBeam : ui::TCursor::Arrow;
    switch (kind) {
    case 1:
        SetCursor(HasOption(TEditorOption::eoRespond) ? ui::TCursor::HandPoint : plain);
        break;
    case 2:
    case 4:
        SetCursor(ui::TCursor::HandPoint);
        break;
    case 3:
        SetCursor(HasOption(TEditorOption::eoObjectClick) ? ui::TCursor::HandPoint : ui::TCursor::Arrow);
        break;
    default:
        SetCursor(plain);
        break;
    }
    // A strict index, so it is -1 when the pointer is not over text.
    MouseIndex = std::int32_t(IndexAtPoint(doc, false));
}

void TDocumentView::MouseMove(ui::TShiftState shift, float x, float y)
{
    TAbstractFormatEditor::MouseMove(shift, x, y);
    // Moves are ignored while inertia or a bounce runs, so pointer input does not compete with
    // SwipeTick for the origin.
    if (FSwiping || FBouncing)
        return;
    Gestures().MouseMove(x, y);
    const QPointF doc = DocumentPoint(QPointF(x, y));
    if (ColumnAt(doc.x()) < 0)
        return;
    if (!IsLeftDown) {
        HoverAt(doc);
        return;
    }
    // Selecting takes precedence over scrolling, but a pan that has already begun stays a pan
    // until the button is released.
    if ((FDoingSelecting || (FEnableSelecting && Gestures().LongPressed())) && !FPanning) {
        ExtendSelectionTo(doc);
        return;
    }
    const double moved = FUseFixColumnWidth ? x - FOldMousePos.x() : y - FOldMousePos.y();
    if (std::abs(moved) < kDragThreshold && !FPanning)
        return;
    FPanning = true;
    if (FUseFixColumnWidth) {
        FBouncingOrg.setX(FBouncingOrg.x() + (x - FOldMousePos.x()));
        ScrollAxisTo(roundEven(std::abs(FViewPortOrg.x()) + (FOldMousePos.x() - x)));
        UpdateRubberBand();
    } else {
        // The wanted origin takes the whole movement even where the scroll below stops short. That
        // growing difference is what UpdateRubberBand displays.
        FBouncingOrg.setY(FBouncingOrg.y() + (FOldMousePos.y() - y));
        ScrollAxisTo(roundEven(FViewPortOrg.y() + (FOldMousePos.y() - y)));
        if (!FPageMode)
            UpdateRubberBand();
    }
    // Each move is measured from the one before it, so the deltas are not counted twice.
    FOldMousePos = QPointF(x, y);
    // Once scrolling has begun, holding the pointer still must not turn into a long press.
    Gestures().DiscardLongPress();
}

void TDocumentView::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TAbstractFormatEditor::MouseUp(button, shift, x, y);
    if (button != ui::TMouseButton::Left)
        return;
    base::TGestureRecognizer& g = Gestures();
    // The recogniser has to see the release before JustTapped, SwipedX, SwipedY and the velocities
    // are read below.
    g.MouseUp(x, y);
    if (shift & ui::ssDouble)
        return;
    if (!FPageMode)
        StartBounce();
    const QPointF doc = DocumentPoint(QPointF(x, y));
    if (IsLeftDown) {
        if (FInfo->eiSelecting && OnDocSelect)
            OnDocSelect(this, roundEven(doc.x()), roundEven(doc.y()));
        if (g.JustTapped()) {
            FTapPos = QPointF(x, y);
            if (FWillRaiseTappedEvent) {
                // The tap is not raised yet. TapTick raises it after the delay, which leaves time
                // for a second press to cancel it through CancelTap.
                FTapAt = Now();
                FTapTimer->SetEnabled(true);
            }
        } else if (FPageMode) {
            // A swipe to the left has a negative velocity and turns to the next page; to the right
            // goes back one.
            if (g.SwipedX())
                SetPageIndex(FCurrentPage + (g.VelocityX() < 0 ? 1 : -1));
        } else if (FUseFixColumnWidth) {
            // A swipe along the columns becomes inertia, while one across them is left to the host
            // through OnSwipe. The branch for vertical scrolling does the same with the axes
            // exchanged.
            if (g.SwipedX())
                StartInertia(g.VelocityX());
            else if (g.SwipedY() && OnSwipe)
                OnSwipe(this, 1, float(g.VelocityX()));
        } else {
            if (g.SwipedX()) {
                if (OnSwipe)
                    OnSwipe(this, 0, float(g.VelocityY()));
            } else if (g.SwipedY()) {
                StartInertia(g.VelocityY());
            }
        }
    }
    IsLeftDown = false;
    // Objects get the release even if no press was registered by the view, with y converted to a
    // document coordinate.
    FInfo->eiObjects->MouseUp(roundEven(doc.x()), roundEven(doc.y()) + FViewPortOrg.y());
    FDoingSelecting = false;
    FPanning = false;
}

void TDocumentView::DblClick()
{
    CancelTap();
    const std::int64_t now = Now();
    // A negative stamp means no double click has happened yet. After one, another within 500 ms is
    // ignored: 499 ms is too early and 500 ms is accepted.
    if (FDblClickAt >= 0 && now - FDblClickAt < kDoubleClickGuardMs)
        return;
    FDblClickAt = now;
    FDblClickTimer->SetEnabled(true);
    if (FEnableMouseFocus && !IsFocused() && CanFocus())
        SetFocus();
    const QPointF doc = DocumentPoint(FOldMousePos);
    if (ColumnAt(doc.x()) >= 0)
        SelectWordAt(doc);
    TAbstractFormatEditor::DblClick();
}

void TDocumentView::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    (void)shift;
    if (FUseFixColumnWidth) {
        // Moves half a column for each event whatever the size of the delta. A positive delta goes
        // toward the start, as in the other modes.
        const int half = FColumnWidth / 2;
        FixColumnWidthScrollTo(std::abs(FViewPortOrg.x()) + (wheelDelta > 0 ? -half : half));
    } else if (FPageMode) {
        if (OnQueryNextPage)
            OnQueryNextPage(this, -wheelDelta);
        else
            SetPageIndex(FCurrentPage + (wheelDelta > 0 ? -1 : 1));
    } else {
        // With nothing to scroll, handled is left as the caller set it, so the event is not
        // claimed here.
        if (FMaxVScroll == 0)
            return;
        SetOriginY(FViewPortOrg.y() + (wheelDelta > 0 ? -kWheelStep : kWheelStep));
    }
    handled = true;
}

void TDocumentView::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    const bool ctrl = (shift & ui::ssCtrl) != 0;
    // Key codes of letters follow each other, so vkA + 2 is C. The combination is taken here even
    // without a selection, and the key still reaches the base class below.
    if (ctrl && key == ui::vkA + 2) { // Ctrl+C
        if (FInfo->eiSelecting)
            CopyToClipboard(*FInfo->eiBuffers);
    } else if (FUseFixColumnWidth) {
        const int scroll = std::abs(FViewPortOrg.x());
        switch (key) {
        case ui::vkPrior: FixColumnWidthScrollTo(scroll - FColumnWidth); break;
        case ui::vkNext: FixColumnWidthScrollTo(scroll + FColumnWidth); break;
        case ui::vkHome: FixColumnWidthScrollTo(0); break;
        case ui::vkEnd: FixColumnWidthScrollTo(std::max(0, LargestScroll())); break;
        case ui::vkLeft:
        case ui::vkUp: FixColumnWidthScrollTo(scroll - kColumnArrowStep); break;
        case ui::vkRight:
        case ui::vkDown: FixColumnWidthScrollTo(scroll + kColumnArrowStep); break;
        default: break;
        }
    } else if (FPageMode) {
        switch (key) {
        case ui::vkPrior:
        case ui::vkLeft:
        case ui::vkUp: SetPageIndex(FCurrentPage - 1); break;
        case ui::vkNext:
        case ui::vkRight:
        case ui::vkDown: SetPageIndex(FCurrentPage + 1); break;
        case ui::vkHome: SetPageIndex(1); break;
        case ui::vkEnd: SetPageIndex(PageCount()); break;
        default: break;
        }
    } else {
        const int h = LayoutHeight();
        switch (key) {
        case ui::vkPrior: SetOriginY(FViewPortOrg.y() - h); break;
        case ui::vkNext: SetOriginY(FViewPortOrg.y() + h); break;
        // Home and End also move the caret to the matching end of the text; the paging and arrow
        // keys only scroll.
        case ui::vkHome:
            SetOriginY(0);
            FInfo->eiIndex = 0;
            break;
        case ui::vkEnd:
            SetOriginY(std::int32_t(FInfo->DocumentHeight()) - h);
            FInfo->eiIndex = FInfo->TextLength();
            break;
        case ui::vkUp: SetOriginY(FViewPortOrg.y() - kArrowStep); break;
        case ui::vkDown: SetOriginY(FViewPortOrg.y() + kArrowStep); break;
        default: break;
        }
    }
    TAbstractFormatEditor::KeyDown(key, keyChar, shift);
}

// ---------------------------------------------------------------- host forwarding

void TDocumentView::ExternalMouseDown(float x, float y)
{
    // For a host that forwards its own pointer input. The recogniser is not involved, so objects
    // and links react at the press itself instead of after the tap delay.
    CancelTap();
    FOldMousePos = QPointF(roundEven(x), roundEven(y));
    const QPointF doc = DocumentPoint(QPointF(x, y));
    const std::int64_t idx = IndexAtPoint(doc, false);
    if (idx < 0)
        return;
    // Has to precede ClickLinkAt, which looks the link up at the caret.
    FInfo->eiIndex = std::uint32_t(idx);
    IsLeftDown = true;
    if (HasOption(TEditorOption::eoObjectClick) && ClickObjectAt(doc)) {
        // A press used up by an object or link no longer counts as held, so the moves that follow
        // do not scroll.
        IsLeftDown = false;
        return;
    }
    if (ClickLinkAt(doc))
        IsLeftDown = false;
}

void TDocumentView::ExternalMouseMove(float x, float y)
{
    const QPointF doc = DocumentPoint(QPointF(x, y));
    if (ColumnAt(doc.x()) < 0 || !IsLeftDown)
        return;
    // Scrolls by every forwarded movement, with neither the drag threshold nor the rubber band of
    // MouseMove.
    if (FUseFixColumnWidth)
        FixColumnWidthScrollTo(roundEven(std::abs(FViewPortOrg.x()) + (FOldMousePos.x() - x)));
    else
        SetOriginY(roundEven(FViewPortOrg.y() + (FOldMousePos.y() - y)));
    FOldMousePos = QPointF(x, y);
}

void TDocumentView::ExternalMouseUp(float x, float y)
{
    IsLeftDown = false;
    FDoingSelecting = false;
    FPanning = false;
    const QPointF doc = DocumentPoint(QPointF(x, y));
    FInfo->eiObjects->MouseUp(roundEven(doc.x()), roundEven(doc.y()) + FViewPortOrg.y());
}

void TDocumentView::ExternalMouseWheel(int wheelDelta)
{
    bool handled = false;
    MouseWheel(0, wheelDelta, handled);
}

void TDocumentView::ExternalDblClick(float x, float y)
{
    // Selects directly without passing through DblClick, so the 500 ms guard does not apply to
    // forwarded double clicks.
    const QPointF doc = DocumentPoint(QPointF(x, y));
    if (ColumnAt(doc.x()) >= 0)
        SelectWordAt(doc);
}

// ---------------------------------------------------------------- selection handles

void TDocumentView::UpdateSelectorBounds()
{
    for (controls::TSelectionControl* h : {FStartSelector, FEndSelector}) {
        if (!h)
            continue;
        const double w = h->Width(), hh = h->Height();
        // The limits extend past the view so that a handle's tip can reach text at the edges. A 30
        // by 48 handle in a 400 by 600 view may range from (-15, -43) to (415, 632). They depend
        // on the view's size and must be recomputed when it changes.
        h->CustomBounds = QRectF(QPointF(-w / 2, 5 - hh), QPointF(Width() + w / 2, Height() + 2 * hh / 3));
    }
}

void TDocumentView::PlaceSelectors(bool forced)
{
    if (!FStartSelector || !FEndSelector)
        return;
    // Both handles are hidden together when they are switched off, when nothing is selected, or
    // when the selection has no drawn parts to attach to.
    if (!FAutoShowSelectors || !FInfo->eiSelecting || FSelection->Count() == 0) {
        FStartSelector->SetVisible(false);
        FEndSelector->SetVisible(false);
        return;
    }
    const QRectF view(0, 0, Width(), Height());
    auto place = [&](controls::TSelectionControl* h, QPointF at, double topFraction) {
        // The handle being dragged keeps the place the pointer gave it; moving it to the text here
        // would pull it away from the pointer. A forced call overrides this.
        if (!forced && h == FDraggedSelector)
            return;
        // Centred on the end of the selection, with a different share of its height above the
        // point. For a height of 48, the start handle's top lies 32 px above the point and the end
        // handle's 16 px.
        h->SetPosition(float(at.x() - h->Width() / 2), float(at.y() - h->Height() * topFraction));
        const QRectF r(h->Position(), QSizeF(h->Width(), h->Height()));
        // A selection end scrolled out of the view hides its handle, and scrolling back shows it
        // again at the next placement.
        h->SetVisible(r.intersects(view));
    };
    place(FStartSelector, FSelection->GetSelStartPoint(), 2.0 / 3.0);
    place(FEndSelector, FSelection->GetSelEndPoint(), 1.0 / 3.0);
}

void TDocumentView::SelectorTracked(controls::TSelectionControl* handle)
{
    FDraggedSelector = handle;
    const bool start = handle == FStartSelector;
    // The text position is taken from the handle's tip rather than its middle: 2 px above the
    // bottom for the start handle and 5 px below the top for the end handle.
    const QPointF centre(handle->Position().x() + handle->Width() / 2,
                         handle->Position().y() + (start ? handle->Height() - 2 : 5));
    const QPointF doc = DocumentPoint(centre);
    const std::int64_t idx = std::clamp<std::int64_t>(IndexAtPoint(doc, true), 0, FInfo->TextLength());
    std::uint32_t lo = std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
    std::uint32_t hi = std::max(FInfo->eiSelStart, FInfo->eiSelEnd);
    bool changed = false;
    if (start && std::uint32_t(idx) != lo) {
        // The selection keeps at least one character.
        lo = std::uint32_t(std::min<std::int64_t>(idx, std::int64_t(hi) - 1));
        changed = true;
    } else if (!start && std::uint32_t(idx) != hi) {
        hi = std::uint32_t(std::max<std::int64_t>(idx, std::int64_t(lo) + 1));
        changed = true;
    }
    if (changed) {
        // The ends are written back in order, so a selection stored in reverse becomes a forward
        // one after the first change.
        FInfo->eiSelStart = lo;
        FInfo->eiSelEnd = hi;
        RepaintSelection();
        if (FInfo->eiSelecting && OnDocSelect)
            OnDocSelect(this, roundEven(doc.x()), roundEven(doc.y()));
    }
    // Near an edge the view scrolls under the handle.
    if (FUseFixColumnWidth) {
        const double hx = centre.x();
        if (hx > Width() - kHandleScrollMargin)
            FixColumnWidthScrollTo(std::abs(FViewPortOrg.x()) + kHandleScrollStep);
        else if (hx <= kHandleScrollMargin - 1)
            FixColumnWidthScrollTo(std::abs(FViewPortOrg.x()) - kHandleScrollStep);
    } else if (!FPageMode) {
        const double hy = centre.y();
        const std::int32_t before = FViewPortOrg.y();
        // Each tracking event within 44 px of the edge scrolls one step of 44 px; the near edge is
        // tested as 43 or less. Page mode does not scroll here.
        if (hy > Height() - kHandleScrollMargin)
            SetOriginY(before + kHandleScrollStep);
        else if (hy <= kHandleScrollMargin - 1)
            SetOriginY(before - kHandleScrollStep);
        if (FViewPortOrg.y() != before)
            handle->DisableMoving = true;
    }
}

void TDocumentView::SelectorReleased()
{
    // The drag ends before the handles are placed, and the forced placement moves both onto the
    // selection's real ends, including the one that followed the pointer.
    FDraggedSelector = nullptr;
    for (controls::TSelectionControl* h : {FStartSelector, FEndSelector})
        if (h)
            h->DisableMoving = false;
    PlaceSelectors(true);
}

} // namespace lumora::editor
