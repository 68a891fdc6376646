/*
 * Draws the records of a table as a scrolling list from cached row bitmaps. Record positions count
 * from 1; FOrigin, the scroll position in pixels, fixes FTopIndex, the first row in view, and slot
 * i of FItems stands for record FTopIndex + i. Refresh takes the row count and the field from the
 * table, while keys, wheel, bar, drag and swipe scroll through SetOrigin, which shifts the cache
 * and calls RefreshContent. That redraws the slots whose record or selected state no longer fits,
 * and Paint just copies bitmaps. Any other change to a row's look must set FIndex to 0 or rebuild
 * the cache first.
 */
#include "database/list/table_list.h"

#include "base/core/general_types.h"

#include "platform/core/keys.h"
#include "platform/os/os.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::database {

namespace {

// Pixels the rows may be pulled past either end; MouseMove clamps FBouncingPos to it.
constexpr int kMaxOvershoot = 80;
constexpr int kMotionInterval = 2; // ms per step
// Taken off FSwipeDistance, the pixels moved per step, after each step of a swipe.
constexpr double kSwipeSlowdown = 0.2;
constexpr base::TColor kDeletedText = 0xC0C0C0;
constexpr float kScrollBarWidth = 6;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
std::int64_t roundInt(double v) { return std::int64_t(std::nearbyint(v)); }

} // namespace

// ---- one cached row ----

void TODFListItem::ResetSize(float AWidth, float AHeight)
{
    // The bitmap is in device pixels: a width of 200 at a scale of 1.5 makes 300. At least 1,
    // because a QImage without an extent is a null image and could not be painted on.
    const int w = std::max(1, int(std::nearbyint(AWidth * FScale)));
    const int h = std::max(1, int(std::nearbyint(AHeight * FScale)));
    FBitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    FBitmap.fill(Qt::transparent);
    // No record has position 0, so the next updateRows that reaches this slot draws it.
    FIndex = 0;
    State = false;
}

// Copies the bitmap at its logical size, dividing the device pixels by FScale again. AOpacity
// multiplies the painter's opacity, which is put back afterwards; a slot without a bitmap draws
// nothing.
void TODFListItem::Draw(QPainter& ACanvas, float x, float y, float AOpacity) const
{
    if (FBitmap.isNull()) return;
    const double old = ACanvas.opacity();
    ACanvas.setOpacity(old * AOpacity);
    ACanvas.drawImage(QRectF(x, y, FBitmap.width() / FScale, FBitmap.height() / FScale), FBitmap);
    ACanvas.setOpacity(old);
}

// ---- the list ----

TODFList::TODFList(ui::TComponent* AOwner)
    : ui::TControl(AOwner), FCanvas(std::make_unique<base::TDibCanvas>())
{
    // The font has to be on the canvas before measure() asks it for the text height, and the row
    // height has to be known before the control gets a size that rows are cached for.
    FCanvas->SetFont(FFont);
    FTimer = new ui::TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kMotionInterval);
    FTimer->OnTimer = [this](ui::TObject*) { timerTick(); };
    measure();
    SetSize(200, 400);
    SetCanFocus(true);
    SetClipChildren(true);
    // The thin bar at the right edge: its value is the origin in pixels, its viewport the
    // list's height; dragging it moves the list to whole rows.
    FScrollbar = new ui::TSmallScrollBar(this);
    FScrollbar->SetParent(this);
    FScrollbar->SetWidth(kScrollBarWidth);
    FScrollbar->SetAlign(ui::TAlignLayout::Right);
    FScrollbar->OnChange = [this](ui::TObject*) {
        // Changes made by syncScrollbar itself are ignored here. Otherwise a drag to a pixel
        // origin in the middle of a row would come back through scrollBarTo and snap to a whole
        // row.
        if (!FSyncingScrollbar) scrollBarTo(FScrollbar->Value());
    };
    syncScrollbar();
}

TODFList::~TODFList() = default;

// Null while no object is set or it is not active; the callers then treat the list as having no
// records.
TODFFile* TODFList::table() const
{
    return FODF && FODF->Active() ? FODF->ODF() : nullptr;
}

// The three mouse handlers must feed the same recognizer, as MouseUp judges tap and swipe from
// what the earlier events told it.
base::TGestureRecognizer& TODFList::gesture() const
{
    return FGesture ? *FGesture : base::SharedGestureRecognizer();
}

void TODFList::SetODF(TODFObj* odf)
{
    FODF = odf;
    Refresh();
}

void TODFList::SetFieldname(const QString& name)
{
    FFieldname = name;
    Refresh();
}

void TODFList::SetItemHeight(int h)
{
    // 0, which negative heights also become, means that measure() works the height out from font
    // and icons.
    FItemHeight = std::max(0, h);
    measure();
    rebuildCache();
    RefreshContent();
}

void TODFList::SetTextColor(base::TColor c)
{
    FTextColor = c;
    // The colour is part of the bitmaps but not of updateRows' test for stale rows, so each slot
    // is marked by hand.
    for (auto& item : FItems) item->FIndex = 0;
    RefreshContent();
}

void TODFList::SetSpace(int s)
{
    FSpace = s;
    for (auto& item : FItems) item->FIndex = 0;
    RefreshContent();
}

void TODFList::SetUseDibFont(bool v)
{
    FUseDibFont = v;
    FCanvas->SetUseDibFont(v);
    measure();
    rebuildCache();
    RefreshContent();
}

void TODFList::SetFont(const base::TCanvasFont& f)
{
    FFont = f;
    // Order matters: measure() reads the text height of the canvas font, rebuildCache sizes the
    // bitmaps by the new FRowHeight, and RefreshContent fills them.
    FCanvas->SetFont(f);
    measure();
    rebuildCache();
    RefreshContent();
}

void TODFList::SetIcons(base::TDEXImage* icons)
{
    FIcons = icons;
    // Icons taller than the text raise the row height, so the old bitmaps may have the wrong size
    // as well as the wrong picture.
    measure();
    rebuildCache();
    RefreshContent();
}

void TODFList::SetTrailIcons(base::TDEXImage* icons)
{
    FTrailIcons = icons;
    measure();
    rebuildCache();
    RefreshContent();
}

// Row height: the given one, or the font's text height raised to the icons' heights; never 0.
void TODFList::measure()
{
    int h = FItemHeight;
    if (h <= 0) {
        h = int(std::ceil(FCanvas->TextHeight()));
        if (FIcons) h = std::max(h, FIcons->Height());
        if (FTrailIcons) h = std::max(h, FTrailIcons->Height());
        // Applies to worked-out heights only: 20 becomes 44, while 50 stays. A height set through
        // SetItemHeight is taken as given.
        if (os::ScrollBarsAutoShowing() && h < 45) h = 44;
    }
    // VisibleRows and the origin arithmetic divide by the row height.
    FRowHeight = std::max(1, h);
}

// Whole rows only: a height of 100 with rows of 30 gives 3. It is 0 when the list is lower than
// one row.
int TODFList::VisibleRows() const
{
    return int(std::nearbyint(Height())) / FRowHeight;
}

bool TODFList::allRowsFit() const
{
    // 64 bits, because the product can pass 32: 100 million rows of 44 pixels make 4,400,000,000.
    return std::int64_t(FMax) * FRowHeight <= std::int64_t(std::nearbyint(Height()));
}

void TODFList::rebuildCache()
{
    FItems.clear();
    // Any width is drawn: a maximised window shows its rows.
    if (Width() < 20 || Height() < 20 || !Visible()) return;
    // Two more than the whole rows, for the cut rows at both edges. With a height of 100, rows of
    // 30 and 29 pixels of the top row scrolled away, 1 + 30 + 30 + 30 pixels leave 9 for a fifth
    // row, and 3 + 2 is 5.
    const int rows = VisibleRows() + 2;
    const float scale = FCanvas->ScaleFactor();
    for (int i = 0; i < rows; ++i) {
        auto item = std::make_unique<TODFListItem>(scale);
        item->ResetSize(Width(), float(FRowHeight));
        FItems.push_back(std::move(item));
    }
}

// The top row moved by `rows`: the rows leaving one end are reused at the other, so the
// rows still visible keep their bitmaps.
void TODFList::rotateCache(std::int64_t rows)
{
    const std::int64_t n = std::int64_t(FItems.size());
    if (n == 0 || rows == 0) return;
    // Moved by a whole cache or more, no bitmap can be reused.
    if (rows >= n || -rows >= n) {
        for (auto& item : FItems) item->FIndex = 0;
        return;
    }
    // With 5 slots and the top going from 1 to 3, the slots hold 3, 4, 5, 1, 2. The last two now
    // stand for 6 and 7, so their FIndex no longer matches and updateRows redraws just them.
    if (rows > 0) std::rotate(FItems.begin(), FItems.begin() + rows, FItems.end());
    else std::rotate(FItems.begin(), FItems.end() + rows, FItems.end());
}

// FSelFirst 0 means that there is no range. The current row counts as selected with or without
// one.
bool TODFList::isSelected(std::uint32_t pos) const
{
    if (pos == FSelIndex) return true;
    return FMutilSelect && FSelFirst != 0 && FSelLast > FSelFirst && pos >= FSelFirst && pos <= FSelLast;
}

// Renders one record into its slot. This moves the table's current record to `pos` and leaves it
// there, so callers and handlers must not count on the record they had before.
void TODFList::drawRow(TODFListItem& item, std::uint32_t pos, bool selected)
{
    TODFFile* t = table();
    if (!t) return;
    // VisibleChanged drops the bitmaps of a hidden list but keeps the slots; they get their size
    // back here.
    if (item.FBitmap.isNull()) item.ResetSize(Width(), float(FRowHeight));
    ++FRenders;
    t->Go(pos);
    QString content;
    if (FFieldIndex >= 0)
        if (const TStructItem* f = t->Fields(FFieldIndex)) content = f->GetDataStr();
    // The handler receives the field's text and may replace it. Without a matching field it starts
    // from an empty text.
    if (OnGetItemContent) OnGetItemContent(this, pos, content);

    FCanvas->SetBitmap(&item.FBitmap);
    FCanvas->BeginScene();
    FCanvas->Clear();
    const QRectF rect(0, 0, Width(), FRowHeight);
    if (selected) FCanvas->FillRect(rect, Highlight, 1);
    base::TColor color = selected ? HiText : FTextColor;
    // Comes after the choice by selection, so a deleted record is grey even when it is selected.
    if (t->Deleted()) color = kDeletedText;
    FCanvas->SetTextColor(color);
    // A handler takes over icons and text entirely; the background and the selection bar are
    // already painted.
    if (OnDrawItem) {
        OnDrawItem(this, *FCanvas, pos, rect, content,
                   selected ? TODFListState::ostSelected : TODFListState::ostNormal);
    } else {
        if (FIcons) {
            int frame = 0;
            if (OnGetIconIndex) OnGetIconIndex(this, pos, frame);
            FIcons->Draw(FCanvas->Canvas(), 0, (FRowHeight - FIcons->Height()) / 2.0f, frame, 1,
                         FCanvas->ScaleFactor());
        }
        const double trail = FTrailIcons ? FTrailIcons->Width() : 0;
        const QRectF textRect(FSpace, 0, std::max<double>(0, Width() - FSpace - trail), FRowHeight);
        FCanvas->DrawText(textRect, content, {base::dtoLeft, base::dtoVCenter});
        if (FTrailIcons) {
            int frame = 0;
            if (OnGetTrailIconIndex) OnGetTrailIconIndex(this, pos, frame);
            FTrailIcons->Draw(FCanvas->Canvas(), float(Width() - trail), (FRowHeight - FTrailIcons->Height()) / 2.0f,
                              frame, 1, FCanvas->ScaleFactor());
        }
    }
    FCanvas->EndScene();
    FCanvas->SetBitmap(nullptr);
    // Recorded last: these two values are what updateRows compares to decide whether the bitmap
    // still fits.
    item.FIndex = pos;
    item.State = selected;
}

void TODFList::updateRows()
{
    TODFFile* t = table();
    if (!t) return;
    // FMax dates from the last Refresh and the table may have shrunk since; the smaller count
    // keeps drawRow from going to a record that is gone.
    const std::uint32_t count = std::min(FMax, t->Reccount());
    for (size_t i = 0; i < FItems.size(); ++i) {
        // 64 bits, so that adding the slot number cannot wrap at the top of the 32-bit range.
        const std::uint64_t pos = std::uint64_t(FTopIndex) + i;
        if (pos > count) break;
        TODFListItem& item = *FItems[i];
        const bool selected = isSelected(std::uint32_t(pos));
        if (item.FBitmap.isNull() || item.FIndex != pos || item.State != selected)
            drawRow(item, std::uint32_t(pos), selected);
    }
}

// Brings stale rows, bar and screen up to date, in that order, since Paint renders no rows itself.
// It does not read the row count anew; that takes Refresh.
void TODFList::RefreshContent()
{
    updateRows();
    syncScrollbar();
    Repaint();
}

void TODFList::syncScrollbar()
{
    if (!FScrollbar) return;
    FSyncingScrollbar = true;
    const bool shown = !allRowsFit() && Height() > 0 && Width() >= kScrollBarWidth * 2;
    const double total = double(FMax) * FRowHeight;
    // A maximum of 0 for a hidden bar also makes scrollBarTo return at once.
    FScrollbar->SetMax(shown ? float(std::max(0.0, total - Height())) : 0.0f);
    FScrollbar->SetViewportSize(Height());
    FScrollbar->SetValue(float(FOrigin));
    FScrollbar->SetColor(QColor(base::GetRValue(ScrollbarColor), base::GetGValue(ScrollbarColor),
                                base::GetBValue(ScrollbarColor), 160));
    FScrollbar->SetVisible(shown);
    FSyncingScrollbar = false;
}

// Ends swipe and bounce where they are. A pulled list drops back to its origin without the spring,
// and the change shows at the next repaint.
void TODFList::stopMotion()
{
    FSwiping = false;
    FSwipeDistance = 0;
    FBouncing = false;
    FBouncingPos = 0;
    FTimer->SetEnabled(false);
}

// Takes row count and field from the table again, to be called whenever records are added or
// removed. The current row is kept where it still exists and is brought into view.
void TODFList::Refresh()
{
    stopMotion();
    measure();
    TODFFile* t = table();
    FMax = t ? t->Reccount() : 0;
    // Stays -1 for an empty or unknown name; the rows then have no text unless OnGetItemContent
    // gives one.
    FFieldIndex = -1;
    if (t && !FFieldname.isEmpty()) {
        for (int i = 0; i < t->FieldCount(); ++i)
            if (t->FieldNames(i).compare(FFieldname, Qt::CaseInsensitive) == 0) {
                FFieldIndex = i;
                break;
            }
    }
    rebuildCache();
    // A range reaching past the new end is dropped whole, not cut: rows 8 to 12 in a table now of
    // 10 leave no range.
    if (FSelFirst > FMax || FSelLast > FMax) FSelFirst = FSelLast = 0;
    if (FMax == 0) {
        FSelIndex = 1;
        FOrigin = 0;
        FTopIndex = 1;
    } else {
        // Taken before the selection and the origin are clamped, while both still describe the old
        // view. If the row then lies outside, one that was below goes to the middle and any other
        // to the top.
        const bool below = FSelIndex >= FTopIndex + std::uint32_t(VisibleRows());
        FSelIndex = std::clamp<std::uint32_t>(FSelIndex, 1, FMax);
        // The origin may lie beyond a table that shrank.
        const std::int64_t maxOrigin = std::max<std::int64_t>(0, std::int64_t(FMax) * FRowHeight - std::int64_t(std::nearbyint(Height())));
        FOrigin = std::clamp<std::int64_t>(FOrigin, 0, maxOrigin);
        FTopIndex = std::uint32_t(FOrigin / FRowHeight + 1);
        if (FSelIndex < FTopIndex || FSelIndex >= FTopIndex + std::uint32_t(VisibleRows()))
            SetTopIndex(below ? std::int64_t(FSelIndex) - VisibleRows() / 2 : std::int64_t(FSelIndex));
    }
    for (auto& item : FItems) item->FIndex = 0;
    RefreshContent();
}

// Clamps, then derives the top row. 10 rows of 30 in a height of 100 allow origins 0 to 200; 200
// gives the top row 200 / 30 + 1 = 7, with its first 20 pixels cut off. Nothing happens, and no
// event fires, when all rows fit or the origin stays the same.
void TODFList::SetOrigin(std::int64_t a)
{
    if (allRowsFit()) return;
    const std::int64_t maxOrigin = std::int64_t(FMax) * FRowHeight - std::int64_t(std::nearbyint(Height()));
    a = std::clamp<std::int64_t>(a, 0, std::max<std::int64_t>(0, maxOrigin));
    if (a == FOrigin) return;
    const std::uint32_t oldTop = FTopIndex;
    FOrigin = a;
    FTopIndex = std::uint32_t(FOrigin / FRowHeight + 1);
    // Must precede RefreshContent, which would otherwise find each slot one or more records off
    // and redraw them all.
    rotateCache(std::int64_t(FTopIndex) - std::int64_t(oldTop));
    RefreshContent();
    if (FTopIndex != oldTop && OnTopChanged) OnTopChanged(this);
    if (OnOriginChanged) OnOriginChanged(this);
}

void TODFList::SetTopIndex(std::int64_t t)
{
    if (allRowsFit()) return;
    // Counts whole rows only, so SetOrigin may still pull the result back: 10 rows of 30 in a
    // height of 100 give 8, origin 210, which is clamped to 200 so that the last row ends at the
    // bottom edge.
    const std::int64_t last = std::int64_t(FMax) - VisibleRows() + 1;
    t = std::clamp<std::int64_t>(t, 1, std::max<std::int64_t>(1, last));
    if (t == FTopIndex && FOrigin == (t - 1) * FRowHeight) return;
    SetOrigin((t - 1) * FRowHeight);
}

// Makes a row current without scrolling to it. The position is signed and 64 bits wide so that
// callers can pass one before the first or past the last row, which ends at the nearest row.
void TODFList::makeCurrent(std::int64_t s64, bool shift)
{
    if (FMax == 0) return;
    const std::uint32_t s = std::uint32_t(std::clamp<std::int64_t>(s64, 1, FMax));
    if (!FMutilSelect) {
        if (s == FSelIndex) return;
        FSelIndex = s;
        RefreshContent();
        if (OnPosChange) OnPosChange(this, s);
        return;
    }
    if (!shift) {
        const bool hadRange = FSelFirst != 0;
        // With a range present, a plain click on the current row still goes on, because the range
        // has to be dropped.
        if (!hadRange && s == FSelIndex) return;
        FSelFirst = FSelLast = 0;
        FSelIndex = s;
        RefreshContent();
        if (OnPosChange) OnPosChange(this, s);
        return;
    }
    if (FSelFirst != 0) {
        if (s < FSelIndex) FSelFirst = s;
        else FSelLast = s;
        if (FSelFirst > FSelLast) std::swap(FSelFirst, FSelLast);
    } else {
        // The first shifted move spans from the old current row to the new one: from 4 to 7
        // selects 4 to 7. FSelIndex is overwritten further down, so it has to be read here.
        FSelFirst = std::min(FSelIndex, s);
        FSelLast = std::max(FSelIndex, s);
    }
    FSelIndex = s;
    if (OnPosChange) OnPosChange(this, s);
    RefreshContent();
}

void TODFList::SetSelIndex(std::uint32_t s)
{
    if (FMax == 0) return;
    makeCurrent(s, false);
    const std::uint32_t cur = FSelIndex;
    if (Width() > 0 && Height() > 0) {
        const std::uint32_t visible = std::uint32_t(VisibleRows());
        if (!(cur >= FTopIndex && cur <= FTopIndex + visible))
            SetTopIndex(std::int64_t(cur) - std::int64_t(visible / 2));
    } else {
        // Without a size there are no visible rows to centre by, so the row is put third from the
        // top: 10 gives the top row 8.
        SetTopIndex(cur < 3 ? 1 : std::int64_t(cur) - 2);
    }
}

// Selects without scrolling. Both ends are clamped to the table, and an end before the start gives
// the start row alone: 5 to 2 selects row 5.
void TODFList::SelectRange(std::int64_t AFrom, std::int64_t ATo)
{
    if (!FMutilSelect) return;
    TODFFile* t = table();
    const std::int64_t n = t ? t->Reccount() : 0;
    if (n == 0) return;
    const std::int64_t from = std::clamp<std::int64_t>(AFrom, 1, n);
    const std::int64_t to = std::clamp<std::int64_t>(ATo, 1, n);
    FSelFirst = std::uint32_t(from);
    FSelLast = std::uint32_t(std::max(from, to));
    FSelIndex = FSelLast;
    RefreshContent();
    if (OnPosChange) OnPosChange(this, FSelIndex);
}

// In list coordinates, without the pull of a bounce: row 3 at 30 pixels a row and origin 45 starts
// at 60 - 45 = 15. Rows out of view get a place outside the list.
QRectF TODFList::ItemRect(std::uint32_t idx) const
{
    return QRectF(0, double(std::int64_t(idx) - 1) * FRowHeight - double(FOrigin), Width(), FRowHeight);
}

// Counts the range; a single current row without a range gives 0.
std::uint32_t TODFList::SelCount() const
{
    return FMutilSelect && FSelFirst != 0 ? FSelLast - FSelFirst + 1 : 0;
}

// Null outside the cache. The pointer holds until the next rebuild of the cache, which a resize or
// a new font brings about.
const TODFListItem* TODFList::CachedRow(int i) const
{
    return i >= 0 && i < int(FItems.size()) ? FItems[size_t(i)].get() : nullptr;
}

// ---- painting ----

void TODFList::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    TODFFile* t = table();
    if (!t) return;
    const std::uint32_t count = std::min(FMax, t->Reccount());
    // The cache holds rows beyond the bottom edge (and a pulled list moves rows past the top):
    // they stay inside the list, whatever lies around it.
    canvas.save();
    canvas.setClipRect(QRectF(0, 0, Width(), Height()), Qt::IntersectClip);
    // The top row starts above the edge by the part scrolled away: origin 45 with rows of 30 gives
    // -15, and a pull of 8 makes it -7.
    float y = -float(FOrigin % FRowHeight) + float(FBouncingPos);
    for (size_t i = 0; i < FItems.size(); ++i) {
        const std::uint64_t pos = std::uint64_t(FTopIndex) + i;
        if (pos > count) break;
        FItems[i]->Draw(canvas, 0, y, 1);
        y += float(FRowHeight);
    }
    canvas.restore();
}

// In the list's coordinates; empty while the bar is hidden.
QRectF TODFList::scrollThumb() const
{
    if (!FScrollbar || !FScrollbar->Visible()) return {};
    return FScrollbar->ThumbRect().translated(FScrollbar->Position());
}

// The bar's value (an origin in pixels) moves the list to the nearest top row, 1 .. FMax -
// visible rows + 1.
void TODFList::scrollBarTo(float value)
{
    const float range = FScrollbar->Max();
    // A hidden bar has the range 0, which must not be divided by.
    if (range <= 0) return;
    const double last = std::max<double>(1, double(FMax) - VisibleRows() + 1);
    // With 10 rows, 3 of them visible, the last top row is 8. A value of 100 in a range of 200
    // gives 1 + 0.5 * 7 = 4.5, which rounds to row 4.
    const double f = std::clamp(double(value) / range, 0.0, 1.0);
    SetTopIndex(std::int64_t(std::nearbyint(1 + f * (last - 1))));
    // The bar follows the whole row the list stopped at.
    syncScrollbar();
}

void TODFList::Resize()
{
    ui::TControl::Resize();
    rebuildCache();
    if (FMax > 0) {
        const std::int64_t maxOrigin = std::max<std::int64_t>(0, std::int64_t(FMax) * FRowHeight - std::int64_t(std::nearbyint(Height())));
        // A taller list has a smaller largest origin, so the old one may now leave a gap below the
        // last row. The top row can change here without OnTopChanged.
        FOrigin = std::clamp<std::int64_t>(FOrigin, 0, maxOrigin);
        FTopIndex = std::uint32_t(FOrigin / FRowHeight + 1);
    }
    RefreshContent();
}

// A hidden list keeps no bitmaps; shown again it draws its rows anew.
void TODFList::VisibleChanged()
{
    ui::TControl::VisibleChanged();
    if (!Visible()) {
        stopMotion();
        for (auto& item : FItems) {
            item->Clear();
            item->FIndex = 0;
        }
        return;
    }
    // rebuildCache makes no slots for a hidden list, so one resized while hidden comes here with
    // none.
    if (FItems.empty()) rebuildCache();
    RefreshContent();
}

// ---- pointer input ----

void TODFList::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    stopMotion();
    gesture().MouseDown(x, y);
    // The second press of a double click starts no drag, so its release selects nothing again.
    if (shift & ui::ssDouble) return;
    if (FMax > 0 && table()) {
        FOldMousePos = QPointF(x, y);
        FLeftDowned = true;
        FBouncingOrg = FOrigin;
        // FWantedOrigin follows the pointer without limits while FOrigin stays clamped; their
        // difference is the pull past an end.
        FWantedOrigin = FOrigin;
        Capture();
    }
}

void TODFList::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    gesture().MouseMove(x, y);
    if (FSwiping || FBouncing || !FLeftDowned) return;
    FWantedOrigin += roundInt(FOldMousePos.y() - y);
    SetOrigin(FWantedOrigin);
    // Beyond either end the rows follow by a fifth of the excess.
    const std::int64_t over = roundInt(double(FOrigin - FWantedOrigin) / 5.0);
    // Pulled down by 50 at origin 0, the wanted origin is -50 and the rows move down by 10. The
    // limit is reached at an excess of 400. When all rows fit, SetOrigin does nothing and the
    // whole drag counts as excess.
    FBouncingPos = int(std::clamp<std::int64_t>(over, -kMaxOvershoot, kMaxOvershoot));
    Repaint();
    FOldMousePos = QPointF(x, y);
}

void TODFList::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    base::TGestureRecognizer& g = gesture();
    g.MouseUp(x, y);
    const bool wasDragging = FLeftDowned;
    FLeftDowned = false;
    if (!wasDragging) return;
    bool motion = false;
    if (FBouncingPos != 0) {
        // A fixed step back towards 0, not a shrinking one: a pull of 40 gives -8, and the rows
        // rest after five steps.
        FBouncingDirection = -double(FBouncingPos) / 5.0;
        FBouncing = true;
        motion = true;
    }
    if (!g.JustTapped()) {
        if (g.SwipedY()) {
            const double v = g.VelocityY();
            // A negative velocity is an upward flick, which moves the list on to later rows. A
            // velocity of -500 starts at 5 pixels a step and fades in about 25 steps.
            FSwipeDirection = v < 0 ? 1 : -1;
            FSwipeDistance = std::fabs(v) / 100.0;
            FSwiping = FSwipeDistance > 0;
            motion = motion || FSwiping;
        }
    } else {
        // Adds the cut part of the top row before dividing: y 50 at origin 45 with rows of 30
        // gives 2 + (50 + 15) / 30 = 4. A tap below the last row is clamped to it by makeCurrent.
        const std::int64_t row = std::int64_t(FTopIndex) +
                                 (roundInt(y) + FOrigin % FRowHeight) / FRowHeight;
        makeCurrent(row, (shift & ui::ssShift) != 0);
    }
    if (motion) {
        // The clock and the step count start together, as timerTick compares them.
        FMotionClock.start();
        FMotionSteps = 0;
        FTimer->SetEnabled(true);
    }
}

// Runs swipe and bounce by a number of steps without looking at the clock, stops early when both
// have ended, and then switches the timer off.
void TODFList::AdvanceMotion(int steps)
{
    for (int i = 0; i < steps && (FSwiping || FBouncing); ++i) {
        if (FSwiping) {
            const std::int64_t before = FOrigin;
            const std::int64_t wanted = roundInt(FSwipeDistance * FSwipeDirection + double(FOrigin));
            SetOrigin(wanted);
            FSwipeDistance -= kSwipeSlowdown;
            // Pinned at either end (or with every row in view) nothing is left to scroll: a
            // fast flick ends there instead of ticking on, unseen, until its speed is spent.
            if (FSwipeDistance <= 0 || (wanted != before && FOrigin == before)) {
                FSwiping = false;
                FSwipeDistance = 0;
            }
        }
        if (FBouncing) {
            // At least a pixel a step, so the spring always comes to rest.
            std::int64_t step = roundInt(FBouncingDirection);
            if (step == 0) step = FBouncingPos > 0 ? -1 : 1;
            const std::int64_t next = FBouncingPos + step;
            // A step that reaches or crosses 0 ends the bounce, so the rows cannot swing past
            // their resting place.
            if (FBouncingPos == 0 || (FBouncingPos > 0) != (next > 0) || next == 0) {
                FBouncingPos = 0;
                FBouncing = false;
            } else {
                FBouncingPos = int(next);
            }
        }
        Repaint();
    }
    if (!FSwiping && !FBouncing) FTimer->SetEnabled(false);
}

void TODFList::timerTick()
{
    // As many 2 ms steps as the time since the motion started allows (at most a second's
    // worth at once), so a late tick moves as far as the steps it missed and an early one
    // waits: the motion never runs ahead of the clock.
    const qint64 due = FMotionClock.isValid() ? FMotionClock.elapsed() / kMotionInterval : FMotionSteps + 1;
    // 7 ms after the start 3 steps are due; with 1 already done, 2 are made now. Steps above the
    // limit stay due for the next tick.
    const qint64 steps = std::min<qint64>(due - FMotionSteps, 500);
    if (steps <= 0) return;
    FMotionSteps += steps;
    AdvanceMotion(int(steps));
}

void TODFList::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    if (handled) return;
    // One row per event, whatever the size of the delta.
    SetTopIndex(std::int64_t(FTopIndex) + (wheelDelta <= 0 ? 1 : -1));
    handled = true;
}

// ---- keys ----

void TODFList::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    ui::TControl::KeyDown(key, keyChar, shift);
    // A key of 0 means that the inherited handler has already used it.
    if (FMax == 0 || key == 0) return;
    const bool sh = (shift & ui::ssShift) != 0;
    // At least 1, so that the page keys still move in a list lower than one row.
    const std::int64_t visible = std::max(1, VisibleRows());
    const std::int64_t top = FTopIndex;
    const bool outside = FSelIndex < FTopIndex || std::int64_t(FSelIndex) >= top + visible;
    switch (key) {
    case ui::vkHome:
        SetTopIndex(1);
        makeCurrent(1, sh);
        break;
    case ui::vkEnd:
        SetTopIndex(FMax);
        makeCurrent(FMax, sh);
        break;
    case ui::vkUp:
        // A current row scrolled out of view is first brought back, so the step starts from a row
        // the user can see.
        if (outside) SetTopIndex(FSelIndex);
        if (FSelIndex > 1) {
            makeCurrent(std::int64_t(FSelIndex) - 1, sh);
            if (FSelIndex < FTopIndex) SetTopIndex(FSelIndex);
        }
        break;
    case ui::vkDown:
        if (outside) SetTopIndex(FSelIndex);
        if (FSelIndex < FMax) {
            makeCurrent(std::int64_t(FSelIndex) + 1, sh);
            if (std::int64_t(FSelIndex) >= std::int64_t(FTopIndex) + visible)
                SetTopIndex(std::int64_t(FTopIndex) + 1);
        }
        break;
    case ui::vkPrior:
        if (outside) SetTopIndex(FSelIndex);
        makeCurrent(std::int64_t(FSelIndex) - visible, sh);
        SetTopIndex(std::int64_t(FTopIndex) - visible);
        break;
    case ui::vkNext:
        if (outside) SetTopIndex(FSelIndex);
        // Selection and view move by the same amount: with 3 visible rows, row 2 under top row 1
        // becomes row 5 under top row 4. Both are clamped at the end of the table.
        makeCurrent(std::int64_t(FSelIndex) + visible, sh);
        if (std::int64_t(FMax) >= visible) SetTopIndex(std::int64_t(FTopIndex) + visible);
        break;
    default:
        // Other keys keep their code, so the caller sees them as unused; handled ones are set to 0
        // below, even when nothing moved.
        return;
    }
    key = 0;
}

} // namespace lumora::database
