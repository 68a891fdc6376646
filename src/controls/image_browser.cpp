/*
 * Shows a scrolling grid of cells whose bitmaps are drawn one at a time, while the user drags,
 * swipes or jumps. Scroll changes go through SetOrigin, which limits them, except in ResetScroll
 * and Resize, which set the origin directly. LoadVisible then queues the cells without a bitmap,
 * ReloadTick takes one from the queue, LoadItem draws it and LoadFinished restarts the timer,
 * until a tick finds the queue empty, frees distant bitmaps and repaints. One drawing canvas
 * serves the placeholder and the cells in turn, so each result is copied out of it. The
 * table-backed browser supplies the cell count, the captions and the drawing handler.
 */
#include "controls/image_browser.h"

#include "controls/image_view.h"

#include "base/input/gesture.h"
#include "database/memo_text.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "platform/core/thread.h"
#include "database/pictures/memo_pictures.h"
#include "platform/os/os.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <thread>

namespace lumora::controls {

using base::RoundToInt;

namespace {

constexpr int kTickMs = 10;
// A drag step longer than this reloads at once; shorter steps wait for the release.
constexpr double kDragReloadStep = 20;
constexpr double kSwipeSlowdown = 0.2;
constexpr float kJumpSeconds = 0.2f;

} // namespace

// ---------------------------------------------------------------- TQRTImageViewItem

void TQRTImageViewItem::SetBitmapFromCanvas(const base::TDibCanvas& canvas)
{
    // The copy is needed because the canvas is reused for the next cell. Without a canvas bitmap
    // the item ends up empty and still counts as not loaded.
    const QImage* bmp = canvas.Bitmap();
    FBitmap = bmp ? bmp->copy() : QImage();
}

void TQRTImageViewItem::Draw(base::TDibCanvas& canvas, const QRectF& dr, float opacity) const
{
    if (!FBitmap.isNull())
        canvas.DrawBitmap(FBitmap, dr, opacity);
}

// ---------------------------------------------------------------- TLoadViewItemThread

void TLoadViewItemThread::Start(TQRTImageBrowser* parent, int item)
{
    // The worker only waits for its synchronised call; the weak reference is read on the
    // main thread, where the browser is freed, so a freed browser is never touched.
    ui::TWeakRef<TQRTImageBrowser> ref(parent);
    std::thread([ref, item] {
        ui::Synchronize([ref, item] {
            if (TQRTImageBrowser* b = ref.Get()) {
                // LoadFinished follows even when LoadItem draws nothing; otherwise the pending
                // count would stay up and the queue would stall.
                b->LoadItem(item);
                b->LoadFinished();
            }
        });
    }).detach();
}

// ---------------------------------------------------------------- TQRTImageBrowser

TQRTImageBrowser::TQRTImageBrowser(ui::TComponent* owner) : ui::TControl(owner)
{
    SetAutoCapture(true);
    SetClipChildren(true);
    FReloadTimer = new ui::TTimer(this);
    FReloadTimer->SetEnabled(false);
    FReloadTimer->SetInterval(kTickMs);
    FReloadTimer->OnTimer = [this](ui::TObject*) { ReloadTick(); };
    FSwipeTimer = new ui::TTimer(this);
    FSwipeTimer->SetEnabled(false);
    FSwipeTimer->SetInterval(kTickMs);
    FSwipeTimer->OnTimer = [this](ui::TObject*) { SwipeTick(); };
    // The scale must be set before ResizeCanvas, which multiplies by it, and the canvas must have
    // its size before the placeholder is drawn into it.
    FDibCanvas.SetScaleFactor(os::ScreenScale());
    FFace.SetScaleFactor(os::ScreenScale());
    ResizeCanvas();
    MakePlaceholder();
}

TQRTImageBrowser::~TQRTImageBrowser() = default;

void TQRTImageBrowser::SetCount(int count)
{
    // The queue holds indexes into the list about to be freed, so it is emptied first. No layout
    // happens here; a caller follows with UpdateLayout, as the table browser's Refresh does.
    FReloadTimer->SetEnabled(false);
    FReloadItems.clear();
    FItems.clear();
    count = std::max(0, count);
    FItems.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        FItems.push_back(std::make_unique<TQRTImageViewItem>(i));
    // A selection the new list does not hold would index past it.
    if (FCurrentIndex >= count)
        FCurrentIndex = -1;
}

TQRTImageViewItem* TQRTImageBrowser::Item(int index)
{
    return index >= 0 && index < Count() ? FItems[std::size_t(index)].get() : nullptr;
}

void TQRTImageBrowser::SetDirection(TQRTImageBrowserDirection d)
{
    if (d == FDirection)
        return;
    FDirection = d;
    UpdateLayout();
}

void TQRTImageBrowser::SetCellSize(QSize size)
{
    // A cell of no size would divide the layout by zero.
    size = size.expandedTo(QSize(1, 1));
    if (size == FCellSize)
        return;
    FCellSize = size;
    // The placeholder is drawn in the shared canvas, so the canvas takes the new size first. Cells
    // that already have a bitmap keep it, stretched to the new size.
    ResizeCanvas();
    MakePlaceholder();
    UpdateLayout();
}

void TQRTImageBrowser::SetFont(const base::TCanvasFont& font)
{
    FFont = font;
    FDibCanvas.SetFont(font);
}

void TQRTImageBrowser::SetUseDibFont(bool on)
{
    FUseDibFont = on;
    FDibCanvas.SetUseDibFont(on);
}

void TQRTImageBrowser::SetDefaultColor(base::TAlphaColor c)
{
    if (c == FDefColor)
        return;
    FDefColor = c;
    MakePlaceholder();
    Repaint();
}

void TQRTImageBrowser::ResizeCanvas()
{
    // Canvas sizes are pixels: a cell of 150 units at scale 2 needs 300.
    const float s = FDibCanvas.ScaleFactor();
    FDibCanvas.SetCanvasSize(RoundToInt(CellWidth() * s), RoundToInt(CellHeight() * s));
}

void TQRTImageBrowser::MakePlaceholder()
{
    if (!FDibCanvas.BeginScene())
        return;
    FDibCanvas.Clear();
    const float cw = float(CellWidth()), ch = float(CellHeight());
    FDibCanvas.Rectangle(QRectF(-1, -1, cw + 1, ch + 1), BorderColor, 1, 1);
    // The block is inset by 16 units on each side, so a cell 32 units wide or high, or less, shows
    // only the frame.
    const QRectF inner = QRectF(0, 0, cw, ch).adjusted(16, 16, -16, -16);
    if (inner.width() > 0 && inner.height() > 0)
        FDibCanvas.FillRect(inner, QSizeF(6, 6), base::ckAllCorners, 1, FDefColor);
    FDibCanvas.EndScene();
    if (const QImage* bmp = FDibCanvas.Bitmap())
        FDefBitmap = bmp->copy();
}

float TQRTImageBrowser::ViewportPos() const
{
    return float(Vertical() ? FOrigin.y() : FOrigin.x());
}

void TQRTImageBrowser::SetViewportPos(float value)
{
    SetOrigin(Vertical() ? QPointF(0, value) : QPointF(value, 0));
}

void TQRTImageBrowser::SetSelIndex(int value)
{
    // ItemAtPos gives -1 for a tap outside the cells, so such a tap keeps the current selection.
    if (value < 0 || value >= Count() || value == FCurrentIndex)
        return;
    FCurrentIndex = value;
    Repaint();
    if (OnSelChanged)
        OnSelChanged(this);
}

int TQRTImageBrowser::AxisLength() const
{
    return Vertical() ? RoundToInt(Height()) : RoundToInt(Width());
}

int TQRTImageBrowser::CellLength() const
{
    return Vertical() ? CellHeight() : CellWidth();
}

int TQRTImageBrowser::PerLine() const
{
    // Whole cells only: a width of 500 with cells of 150 gives 3. The minimum cell size of 1 in
    // SetCellSize keeps the divisor above zero.
    return Vertical() ? RoundToInt(Width()) / CellWidth() : RoundToInt(Height()) / CellHeight();
}

float TQRTImageBrowser::IndexToPos(int index) const
{
    const int k = PerLine();
    if (k < 1 || index < 0 || index >= Count())
        return 0;
    return float((index / k) * CellLength());
}

QRectF TQRTImageBrowser::CellRect(int i) const
{
    // At least 1, since the modulo below would otherwise divide by zero. With 3 cells of 150 per
    // row and the origin at 100, cell 7 lies at x 150, y 200.
    const int k = std::max(1, PerLine());
    const double cw = CellWidth(), ch = CellHeight();
    if (Vertical())
        return QRectF((i % k) * cw, (i / k) * ch - FOrigin.y(), cw, ch);
    return QRectF((i / k) * cw - FOrigin.x(), (i % k) * ch, cw, ch);
}

int TQRTImageBrowser::FirstVisible() const
{
    const int k = PerLine();
    if (k < 1 || Count() == 0)
        return 0;
    // Gives the first cell of the line at the viewport's start: position 400 with cells of 150 and
    // 3 per line gives 3 * 2 = 6.
    const int first = k * (RoundToInt(ViewportPos()) / CellLength());
    return std::clamp(first, 0, Count() - 1);
}

void TQRTImageBrowser::UpdateLayout()
{
    const int W = RoundToInt(Width()), H = RoundToInt(Height());
    const int cw = CellWidth(), ch = CellHeight();
    // Past this test PerLine is at least 1, so the divisions by k are valid. Below it the earlier
    // layout values stay.
    if (W < cw || H < ch)
        return;
    const int k = PerLine();
    const int n = Count();
    if (n == 0)
        FMaxScroll = 0;
    else
        FMaxScroll = (n / k + (n % k != 0 ? 1 : 0)) * CellLength();
    // A partly shown line counts on the scroll axis only. A vertical view of 500 x 400 with cells
    // of 150 holds 3 * (2 + 1) = 9.
    FItemCountPerPage = (W / cw + (!Vertical() && W % cw > 0 ? 1 : 0)) * (H / ch + (Vertical() && H % ch > 0 ? 1 : 0));
    LoadVisible();
}

void TQRTImageBrowser::SetOrigin(QPointF p)
{
    if (FMaxScroll == 0)
        p = QPointF(0, 0);
    double axis = Vertical() ? p.y() : p.x();
    // The upper limit comes first, then zero: content shorter than the view gives a negative
    // limit, which the next line raises to 0. Content of 600 in a view of 400 scrolls to 200 at
    // most.
    axis = std::min<double>(axis, FMaxScroll - AxisLength());
    axis = std::max<double>(axis, 0);
    if (axis == ViewportPos())
        return;
    // The axis the browser does not scroll stays at 0.
    FOrigin = Vertical() ? QPointF(0, axis) : QPointF(axis, 0);
    const int k = PerLine();
    FTopIndex = k < 1 ? 0 : k * (RoundToInt(axis) / CellLength());
    Repaint();
}

void TQRTImageBrowser::ResetScroll()
{
    FReloadTimer->SetEnabled(false);
    FReloadItems.clear();
    FOrigin = QPointF();
    FTopIndex = 0;
}

void TQRTImageBrowser::Refresh()
{
    ResetScroll();
    UpdateLayout();
    Repaint();
}

void TQRTImageBrowser::SetIndexInTop(int index)
{
    if (Count() == 0 || index < 0 || index >= Count())
        return;
    // The animation is made on first use and kept for later jumps. It loads only when it finishes,
    // so cells passed on the way are not queued. SetOrigin still limits each step, so an index
    // near the end may not reach the top.
    if (!FAni) {
        FAni = new ui::TFloatAnimation(this);
        FAni->SetDuration(kJumpSeconds);
        FAni->SetInterpolation(ui::TInterpolationType::Linear);
        FAni->SetStartFromCurrent(true);
        FAni->Setter = [this](float v) { SetViewportPos(v); };
        FAni->Getter = [this] { return ViewportPos(); };
        FAni->OnFinish = [this](ui::TObject*) { LoadVisible(); };
    }
    FAni->SetStopValue(IndexToPos(index));
    FAni->Start();
}

void TQRTImageBrowser::ScrollToOrigin(float value)
{
    SetViewportPos(value);
    LoadVisible();
}

void TQRTImageBrowser::LoadVisible()
{
    // The queue is rebuilt from the current position, which drops cells that were waiting but have
    // scrolled away.
    FReloadTimer->SetEnabled(false);
    const int n = Count();
    if (n == 0 || PerLine() < 1)
        return;
    FReloadItems.clear();
    const double limit = AxisLength();
    for (int i = FirstVisible(); i < n; ++i) {
        // The end test comes after this, so the first cell beyond the edge is queued as well.
        if (!FItems[std::size_t(i)]->HasBitmap())
            FReloadItems.push_back(i);
        const QRectF r = CellRect(i);
        if ((Vertical() ? r.top() : r.left()) > limit)
            break;
    }
    if (FReloadItems.empty())
        return;
    // Without a drawing handler nothing could fill the cells, so the queue is dropped and the
    // placeholders stay.
    if (OnDrawItem)
        FReloadTimer->SetEnabled(true);
    else
        FReloadItems.clear();
}

void TQRTImageBrowser::ReloadTick()
{
    // The timer works as a single shot; LoadFinished starts it again once the cell is drawn.
    FReloadTimer->SetEnabled(false);
    // The tick after the last load ends the round. When RepaintWhenLoaded is off, this is the
    // repaint that brings the new bitmaps to the screen.
    if (FReloadItems.empty()) {
        if (!FKeepCached)
            FreeOutOfView();
        Repaint();
        return;
    }
    const int index = FReloadItems.front();
    FReloadItems.erase(FReloadItems.begin());
    ++FPendingLoads;
    TLoadViewItemThread::Start(this, index);
}

void TQRTImageBrowser::LoadItem(int index)
{
    // The list may have been remade since the load was queued.
    TQRTImageViewItem* item = Item(index);
    // BeginScene is tested last, so a scene is opened only when it will also be ended below.
    if (!item || !OnDrawItem || !FDibCanvas.BeginScene())
        return;
    FDibCanvas.Clear();
    OnDrawItem(this, FDibCanvas, QRectF(0, 0, CellWidth(), CellHeight()), *item);
    FDibCanvas.EndScene();
    item->SetBitmapFromCanvas(FDibCanvas);
}

void TQRTImageBrowser::LoadFinished()
{
    FPendingLoads = std::max(0, FPendingLoads - 1);
    if (RepaintWhenLoaded)
        Repaint();
    // Restarted even with an empty queue, because the closing tick does the cleanup and the
    // repaint.
    FReloadTimer->SetEnabled(true);
}

void TQRTImageBrowser::FreeOutOfView()
{
    const int k = PerLine();
    const int n = Count();
    if (k < 1 || n == 0)
        return;
    // With t = 30, a page of 9 and 100 cells, cells 0 to 20 and 48 to 99 lose their bitmaps.
    const int t = k * (RoundToInt(ViewportPos()) / CellLength());
    const int p = FItemCountPerPage;
    for (int i = 0; i < std::min(n, t - p); ++i)
        FItems[std::size_t(i)]->FreeCached();
    if (t + 2 * p < n - 1) {
        for (int i = t + 2 * p; i < n; ++i)
            FItems[std::size_t(i)]->FreeCached();
    }
}

void TQRTImageBrowser::StartSwipe(double velocity, int orientation)
{
    // Loading pauses during the glide; StopSwipe queues what is visible where it ends.
    FReloadTimer->SetEnabled(false);
    FReloadItems.clear();
    // A negative velocity, a flick up or left, raises the origin and so moves on through the list.
    FSwipeDirection = velocity < 0 ? 1 : -1;
    // Converts units a second to units per 10 ms tick. A velocity of 1000 starts at 10 units and
    // runs out after 50 ticks, about half a second and 255 units.
    FSwipeDistance = std::abs(velocity) / 100;
    FSwipeOrientation = orientation;
    FSwipeTimer->SetEnabled(true);
    FSwiping = true;
}

void TQRTImageBrowser::StopSwipe()
{
    FSwipeTimer->SetEnabled(false);
    FSwiping = false;
    LoadVisible();
}

void TQRTImageBrowser::SwipeTick()
{
    if (!FSwiping)
        return;
    // The step uses the speed before this tick's slowdown. A swipe across the axis still counts
    // down, so it ends through StopSwipe too.
    const double step = FSwipeDistance * FSwipeDirection;
    // A swipe across the scroll axis leaves the origin where it is.
    if ((FSwipeOrientation == 2) == Vertical())
        SetOrigin(FOrigin + (Vertical() ? QPointF(0, step) : QPointF(step, 0)));
    FSwipeDistance -= kSwipeSlowdown;
    // The tolerance keeps rounding of the repeated subtraction from adding a tick.
    if (FSwipeDistance <= 1e-9)
        StopSwipe();
}

int TQRTImageBrowser::ItemAtPos(float x, float y) const
{
    const int cw = CellWidth(), ch = CellHeight();
    int index = -1;
    if (Vertical()) {
        const int column = RoundToInt(x) / cw;
        const int row = RoundToInt(y + FOrigin.y()) / ch;
        const int k = RoundToInt(Width()) / cw;
        // The strip right of the last full column is rejected, as its column number would run into
        // the next row. With 3 columns of 150, x = 470 gives column 3, which would pick the next
        // row's first cell.
        if (x > 0 && x < k * cw && y + FOrigin.y() >= 0)
            index = column + row * k;
    } else {
        const int column = RoundToInt(x + FOrigin.x()) / cw;
        const int row = RoundToInt(y) / ch;
        const int k = RoundToInt(Height()) / ch;
        // The same rule with the axes swapped: the strip below the last full row belongs to no
        // cell.
        if (y > 0 && y < k * ch && x + FOrigin.x() >= 0)
            index = row + column * k;
    }
    // Below the last cell of a partly filled last row there is no cell to select.
    return index < Count() ? index : -1;
}

void TQRTImageBrowser::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    // Any press halts a running glide, and also queues the visible cells again.
    StopSwipe();
    // A double click starts no drag and gives up the capture.
    if (shift & ui::ssDouble) {
        if (HasCapture())
            ReleaseCapture();
        return;
    }
    if (button != ui::TMouseButton::Left)
        return;
    FOldMousePos = QPointF(x, y);
    base::SharedGestureRecognizer().MouseDown(x, y);
    FLeftDown = true;
}

void TQRTImageBrowser::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (FSwiping || IsUpdating())
        return;
    base::SharedGestureRecognizer().MouseMove(x, y);
    if (!FLeftDown)
        return;
    const float before = ViewportPos();
    // The origin moves against the pointer, so the content follows it: 30 units up adds 30 to the
    // offset. SetOrigin discards the other axis.
    SetOrigin(FOrigin + FOldMousePos - QPointF(x, y));
    FOldMousePos = QPointF(x, y);
    // Compares positions after limiting, so pulling against either end of the list does not
    // reload.
    if (std::abs(ViewportPos() - before) > kDragReloadStep)
        LoadVisible();
}

void TQRTImageBrowser::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    if (!FLeftDown)
        return;
    FLeftDown = false;
    base::TGestureRecognizer& g = base::SharedGestureRecognizer();
    // The recognizer must see the release before its verdict is read below.
    g.MouseUp(x, y);
    if (shift & ui::ssDouble)
        return;
    // A tap selects and a swipe glides, with the vertical swipe tested first. A plain drag has no
    // glide to load the cells at its end, so it does so here.
    if (g.JustTapped())
        SetSelIndex(ItemAtPos(x, y));
    else if (g.SwipedY())
        StartSwipe(g.VelocityY(), 2);
    else if (g.SwipedX())
        StartSwipe(g.VelocityX(), 1);
    else
        LoadVisible();
}

void TQRTImageBrowser::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    if (handled)
        return;
    // A positive delta goes back towards the start; 120 moves 12 units.
    SetViewportPos(ViewportPos() - float(wheelDelta) / 10);
    LoadVisible();
    // Set even when the list is at its end and did not move.
    handled = true;
}

void TQRTImageBrowser::Resize()
{
    ui::TControl::Resize();
    // The top cell stays at the top.
    const float top = IndexToPos(FTopIndex);
    // Set directly, since SetOrigin would limit it by the scroll length of the old size. Top cell
    // 6 lies at 300 with 3 cells of 150 per row, but at 150 once 4 fit.
    FOrigin = Vertical() ? QPointF(0, top) : QPointF(top, 0);
    UpdateLayout();
    // UpdateLayout has now set the new scroll length, so the position can be limited; if that
    // moves it, other cells come into view and must be queued.
    const float limited = std::max(0.0f, std::min(ViewportPos(), float(FMaxScroll - AxisLength())));
    if (limited != ViewportPos()) {
        SetViewportPos(limited);
        LoadVisible();
    }
    Repaint();
}

void TQRTImageBrowser::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    const int n = Count();
    const int k = PerLine();
    if (Width() <= 0 || Height() <= 0)
        return;
    const float s = FFace.ScaleFactor();
    // The face is sized in pixels at each paint and drawn back into the control's logical
    // rectangle at the end.
    FFace.SetCanvasSize(RoundToInt(Width() * s), RoundToInt(Height() * s));
    if (!FFace.BeginScene())
        return;
    FFace.Clear();
    if (n > 0 && k >= 1) {
        const double limit = AxisLength();
        for (int i = FirstVisible(); i < n; ++i) {
            const QRectF r = CellRect(i);
            // Filled before the cell's bitmap, so the highlight shows only where that bitmap is
            // transparent.
            if (i == FCurrentIndex)
                FFace.FillRect(r, QSizeF(0, 0), 0, 1, FHighlightColor);
            const TQRTImageViewItem& item = *FItems[std::size_t(i)];
            if (item.HasBitmap())
                item.Draw(FFace, r, 1);
            else if (!FDefBitmap.isNull())
                FFace.DrawBitmap(FDefBitmap, r, 1);
            if ((Vertical() ? r.top() : r.left()) > limit)
                break;
        }
    }
    FFace.EndScene();
    if (const QImage* bmp = FFace.Bitmap())
        canvas.drawImage(LocalRect(), *bmp);
}

// ---------------------------------------------------------------- TQRTImageODFBrowser

TQRTImageODFBrowser::TQRTImageODFBrowser(ui::TComponent* owner) : TQRTImageBrowser(owner)
{
    // Set in the constructor because LoadVisible queues nothing without a handler. Assigning
    // another handler replaces the table drawing.
    OnDrawItem = [this](ui::TObject*, base::TDibCanvas& c, const QRectF& rt, TQRTImageViewItem& item) {
        DrawCell(c, rt, item);
    };
}

void TQRTImageODFBrowser::Refresh()
{
    // The scroll position is reset even if the table then proves unusable; in that case the
    // existing cells stay.
    ResetScroll();
    if (!FODF)
        return;
    FODF->SetActive(true);
    database::TODFFile* table = FODF->ODF();
    if (!FODF->Active() || !table || Fieldname.isEmpty())
        return;
    SetCount(int(std::min<std::uint32_t>(table->Reccount(), std::uint32_t(INT32_MAX))));
    // Captions are read for all records up front, pictures only when a cell is drawn. Records
    // count from 1, cells from 0. The loop moves the table's current record.
    if (!TextFieldname.isEmpty()) {
        for (int i = 0; i < Count(); ++i) {
            table->Go(std::uint32_t(i) + 1);
            Item(i)->Text = table->StringValue(TextFieldname);
        }
    }
    UpdateLayout();
    Repaint();
}

void TQRTImageODFBrowser::DrawCell(base::TDibCanvas& canvas, const QRectF& rt, TQRTImageViewItem& item)
{
    const bool caption = !TextFieldname.isEmpty() && !item.Text.isEmpty();
    canvas.SetFont(Font());
    QRectF box = rt.adjusted(4, 2, -4, -2);
    // One line is reserved for the caption, however many lines it wraps to.
    if (caption)
        box.setBottom(box.bottom() - RoundToInt(canvas.LineHeight()));
    // A record without a readable picture still gets its frame and caption.
    if (std::unique_ptr<base::TDibObject> dib = database::ReadMemoDibObject(FODF, std::uint32_t(item.Index()) + 1, Fieldname)) {
        const QImage& img = dib->Image();
        if (!img.isNull() && box.width() > 0 && box.height() > 0)
            canvas.DrawBitmap(img, FitRectInto(QSizeF(img.size()), box), 1);
    }
    canvas.Rectangle(QRectF(-1, -1, rt.width() + 1, rt.height() + 1), BorderColor, 1, 1);
    if (!caption)
        return;
    QRectF text(rt.left() + 4, rt.top(), CellWidth() - 8, CellHeight() - 4);
    const float h = canvas.CalcText(text, item.Text);
    // The caption is set against the bottom and grows upwards. In a cell of 150 the text area ends
    // at 146, so a height of 32 starts it at 114. Lines beyond the first may cover the picture,
    // which is drawn earlier.
    text.setTop(text.bottom() - RoundToInt(h));
    canvas.SetTextColor(TextColor);
    canvas.DrawText(text, item.Text, {base::dtoCenter, base::dtoWordBreak});
}

} // namespace lumora::controls
