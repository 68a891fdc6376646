#pragma once
// Thumbnail browsers: a long list of equal cells shown as a vertical grid (cells fill a row
// from left to right, rows scroll up and down) or a horizontal strip (cells fill a column
// from top to bottom, columns scroll sideways).
//
// Cells are drawn lazily. A visible cell without a bitmap shows a placeholder until the
// owner's OnDrawItem has drawn it into the browser's drawing canvas; the browser keeps a copy
// as the cell's bitmap and frees bitmaps far out of view (more than one page before or two
// pages after the top) unless KeepCached is set. Loading runs one cell per 10 ms tick of the
// reload timer, top-left first: each tick hands one cell to a TLoadViewItemThread, a worker
// whose whole work is one call synchronised into the main thread, whose end restarts the
// timer. The list scrolls by dragging, by the wheel, by an animated jump (SetIndexInTop) and
// by swipes with inertia (a 10 ms timer; the speed loses 0.2 units a tick); a tap selects.
//
// TQRTImageODFBrowser fills the cells from a table: one cell per record, the picture from a
// memo field (a DEX record), an optional caption from a text field.
//
// Sizes are logical units; the control's size is rounded to whole units for the layout. A
// control narrower (vertical) or lower (horizontal) than one cell lays nothing out and loads
// nothing. A tap outside the cells, or below the last cell of a partly filled last row,
// selects nothing.
//
// Threads: the browser, its items, OnDrawItem and the drawing canvas belong to the main
// thread. The load worker touches none of them; its synchronised call finds the browser
// through a weak reference, so a browser freed while a load is pending is never touched.

#include "base/canvas/dib_canvas.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/core/timer.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::database {
class TODFObj;
}

namespace lumora::controls {

// One cell: its position and caption, and the bitmap drawn for it (none until drawn).
class TQRTImageViewItem {
public:
    explicit TQRTImageViewItem(int index = -1) : FIndex(index) {}

    int Index() const { return FIndex; }
    QString Text;
    const QImage& Bitmap() const { return FBitmap; }
    bool HasBitmap() const { return !FBitmap.isNull(); }
    void SetBitmap(const QImage& bitmap) { FBitmap = bitmap; }
    // A copy of the canvas's bitmap at its pixel size.
    void SetBitmapFromCanvas(const base::TDibCanvas& canvas);
    void FreeCached() { FBitmap = QImage(); }
    // The whole bitmap stretched into dr (logical units of the canvas).
    void Draw(base::TDibCanvas& canvas, const QRectF& dr, float opacity) const;

private:
    int FIndex;
    QImage FBitmap;
};

enum class TQRTImageBrowserDirection { ibdVertical, ibdHorizontal };

// Draws one cell into the canvas (rt is the cell at the origin).
using TQRTImageBrowserDrawItem =
    std::function<void(ui::TObject* sender, base::TDibCanvas& canvas, const QRectF& rt, TQRTImageViewItem& item)>;

// The load of one cell: a worker thread whose whole work is one synchronised call into the
// main thread (the browser draws the cell there); it frees itself when done.
class TLoadViewItemThread {
public:
    // Starts the worker. `item` is the cell's index.
    static void Start(class TQRTImageBrowser* parent, int item);
};

class TQRTImageBrowser : public ui::TControl {
public:
    explicit TQRTImageBrowser(ui::TComponent* owner = nullptr);
    ~TQRTImageBrowser() override;

    // Setting the count frees every cell and makes `count` new ones.
    int Count() const { return int(FItems.size()); }
    void SetCount(int count);
    TQRTImageViewItem* Item(int index);

    TQRTImageBrowserDirection Direction() const { return FDirection; }
    void SetDirection(TQRTImageBrowserDirection d);
    bool KeepCached() const { return FKeepCached; }
    void SetKeepCached(bool on) { FKeepCached = on; }
    QSize CellSize() const { return FCellSize; }
    void SetCellSize(QSize size);
    int CellWidth() const { return FCellSize.width(); }
    void SetCellWidth(int w) { SetCellSize(QSize(w, FCellSize.height())); }
    int CellHeight() const { return FCellSize.height(); }
    void SetCellHeight(int h) { SetCellSize(QSize(FCellSize.width(), h)); }
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& font);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool on);
    base::TColor BorderColor = 12632256;
    base::TAlphaColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(base::TAlphaColor c) { FHighlightColor = c; }
    base::TAlphaColor DefaultColor() const { return FDefColor; }
    void SetDefaultColor(base::TAlphaColor c);
    bool RepaintWhenLoaded = false;

    // The scroll offset and its component on the scroll axis.
    QPointF Origin() const { return FOrigin; }
    float ViewportPos() const;
    void SetViewportPos(float value);
    int SelIndex() const { return FCurrentIndex; }
    // Ignored when negative, at or beyond Count, or unchanged.
    void SetSelIndex(int value);
    int TopIndex() const { return FTopIndex; }
    int MaxScroll() const { return FMaxScroll; }
    int ItemCountPerPage() const { return FItemCountPerPage; }
    // Cells on one row (vertical) or column (horizontal); 0 when the control is smaller
    // than a cell.
    int PerLine() const;
    // The scroll position of the index's row (column); 0 out of range.
    float IndexToPos(int index) const;
    // The cell under a point of the control, or -1.
    int ItemAtPos(float x, float y) const;

    // Back to the start, laid out again and reloaded.
    virtual void Refresh();
    // Animates the scroll position to the index's row (column) in 0.2 s.
    void SetIndexInTop(int index);
    void ScrollToOrigin(float value);
    void UpdateLayout();
    void LoadVisible();

    // Cells waiting to be drawn, first first.
    const std::vector<int>& ReloadQueue() const { return FReloadItems; }
    // The loads handed to workers and not yet finished.
    int PendingLoads() const { return FPendingLoads; }
    bool Swiping() const { return FSwiping; }
    double SwipeDistance() const { return FSwipeDistance; }
    ui::TTimer* ReloadTimer() const { return FReloadTimer; }
    ui::TTimer* SwipeTimer() const { return FSwipeTimer; }
    // The timers' ticks (the timers call them; tests may call them directly).
    void ReloadTick();
    void SwipeTick();
    // Starts inertia on an axis (1 horizontal, 2 vertical) at a velocity in units a second.
    void StartSwipe(double velocity, int orientation);
    void StopSwipe();
    // Frees the bitmaps of cells far out of view.
    void FreeOutOfView();
    base::TDibCanvas& DibCanvas() { return FDibCanvas; }

    TQRTImageBrowserDrawItem OnDrawItem;
    ui::TNotifyEvent OnSelChanged;

    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void Resize() override;

protected:
    bool Vertical() const { return FDirection == TQRTImageBrowserDirection::ibdVertical; }
    // The cell's rectangle in the control (step of the placement rule).
    QRectF CellRect(int index) const;
    void SetOrigin(QPointF p);
    // Stops loading and goes back to the start (no layout, no repaint).
    void ResetScroll();

private:
    friend class TLoadViewItemThread;
    // The synchronised work of one load, on the main thread.
    void LoadItem(int index);
    void LoadFinished();
    void MakePlaceholder();
    void ResizeCanvas();
    int FirstVisible() const;
    int AxisLength() const;  // H (vertical) or W (horizontal), rounded
    int CellLength() const;  // ch or cw

    std::vector<std::unique_ptr<TQRTImageViewItem>> FItems;
    std::vector<int> FReloadItems;
    ui::TTimer* FReloadTimer = nullptr;
    ui::TTimer* FSwipeTimer = nullptr;
    ui::TFloatAnimation* FAni = nullptr;
    base::TDibCanvas FDibCanvas{base::TCanvasQuality::HighQuality};
    base::TDibCanvas FFace{base::TCanvasQuality::HighQuality};
    QImage FDefBitmap;
    TQRTImageBrowserDirection FDirection = TQRTImageBrowserDirection::ibdVertical;
    bool FKeepCached = false;
    QSize FCellSize{150, 150};
    base::TCanvasFont FFont;
    bool FUseDibFont = false;
    int FMaxScroll = 0;
    QPointF FOrigin;
    int FTopIndex = 0;
    int FCurrentIndex = -1;
    base::TAlphaColor FHighlightColor = 0xFF0000FF;
    base::TAlphaColor FDefColor = 0xFFD3D3D3;
    int FItemCountPerPage = 0;
    bool FLeftDown = false;
    QPointF FOldMousePos;
    double FSwipeDistance = 0;
    int FSwipeDirection = 0;
    int FSwipeOrientation = 0;
    bool FSwiping = false;
    int FPendingLoads = 0;
};

// Cells from a table: cell i shows record i + 1, its picture from the memo field Fieldname
// (a DEX record, fitted into the cell) and, when TextFieldname is set, the field's text as
// a caption below it. The table component is not owned.
class TQRTImageODFBrowser : public TQRTImageBrowser {
public:
    explicit TQRTImageODFBrowser(ui::TComponent* owner = nullptr);

    database::TODFObj* Database() const { return FODF; }
    void SetDatabase(database::TODFObj* odf) { FODF = odf; }
    QString Fieldname;
    QString TextFieldname;
    base::TColor TextColor = 0;

    // Back to the start; opens the table and makes one cell per record.
    void Refresh() override;

private:
    void DrawCell(base::TDibCanvas& canvas, const QRectF& rt, TQRTImageViewItem& item);

    database::TODFObj* FODF = nullptr;
};

} // namespace lumora::controls
