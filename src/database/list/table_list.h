#pragma once
// TODFList: a self-drawn, vertically scrolling list whose rows are the records of a table
// component: row n shows position n of its TODFObj, as the display text of one field or a
// text supplied by OnGetItemContent. Each visible row (plus two) is rendered once into a
// cached bitmap at screen scale and drawn again only when its position or selection
// changes; scrolling moves cached bitmaps from one end of the cache to the other.
//
// Motion: a drag scrolls by pixels and, beyond either end, pulls the rows by a fifth of the
// excess (at most 80 pixels) and springs back when released; a flick continues as a swipe
// that slows down by a fixed step. Both advance on a 2 ms timer by the number of steps the
// time that passed allows, so late ticks change nothing the user sees, and both always end.
//
// Drawing a row moves the table to that record (Go), as every user of the table expects.
// Nothing throws.

#include "database/table_component.h"

#include "base/canvas/dib_canvas.h"
#include "base/input/gesture.h"

#include "base/imagelist/dex_image.h"
#include "platform/ui/control.h"
#include "platform/ui/scroll_bar.h"
#include "platform/core/timer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::database {

enum class TODFListState { ostNormal, ostSelected, ostHotspot, ostHint };

// One cached row.
class TODFListItem {
public:
    explicit TODFListItem(float AScale) : FScale(AScale) {}
    // A new, empty bitmap of Round(width * scale) by Round(height * scale) pixels.
    void ResetSize(float AWidth, float AHeight);
    void Clear() { FBitmap = QImage(); }
    // Draws the bitmap at (x, y) at 1 / FScale size.
    void Draw(QPainter& ACanvas, float x, float y, float AOpacity) const;

    float FScale = 1;
    QImage FBitmap;
    std::uint32_t FIndex = 0; // the position drawn, 0 for none
    bool State = false;       // drawn selected
};

class TODFList : public ui::TControl {
public:
    explicit TODFList(ui::TComponent* AOwner = nullptr);
    ~TODFList() override;

    // ---- properties ----
    TODFObj* ODF() const { return FODF.data(); }
    void SetODF(TODFObj* odf);
    const QString& Fieldname() const { return FFieldname; }
    void SetFieldname(const QString& name);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int h);
    std::uint32_t SelIndex() const { return FSelIndex; }
    void SetSelIndex(std::uint32_t s);
    std::uint32_t TopIndex() const { return FTopIndex; }
    void SetTopIndex(std::int64_t t);
    bool MutilSelect() const { return FMutilSelect; }
    void SetMutilSelect(bool v) { FMutilSelect = v; }
    base::TColor Highlight = 0x800000;
    base::TColor HiText = 0xFFFFFF;
    base::TColor TextColor() const { return FTextColor; }
    void SetTextColor(base::TColor c);
    base::TColor ScrollbarColor = 0x808080;
    int Space() const { return FSpace; }
    void SetSpace(int s);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool v);
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& f);
    // Image lists of a row's leading and trailing icon (not owned; a freed list is
    // forgotten).
    base::TDEXImage* Icons() const { return FIcons.Get(); }
    void SetIcons(base::TDEXImage* icons);
    base::TDEXImage* TrailIcons() const { return FTrailIcons.Get(); }
    void SetTrailIcons(base::TDEXImage* icons);

    // ---- events ----
    std::function<void(TODFList*, std::uint32_t ARecNo, QString& Content)> OnGetItemContent;
    std::function<void(TODFList*, std::uint32_t NewPosition)> OnPosChange;
    std::function<void(TODFList*, base::TDibCanvas&, const QString& Content, float& AWidth)> OnMeasureItem;
    std::function<void(TODFList*, base::TDibCanvas&, std::uint32_t Index, const QRectF& Rect,
                       const QString& Content, TODFListState State)> OnDrawItem;
    std::function<void(TODFList*, const QRectF& Rt)> OnPaint;
    std::function<void(TODFList*, std::uint32_t Index, int& Idx)> OnGetIconIndex;
    std::function<void(TODFList*, std::uint32_t Index, int& Idx)> OnGetTrailIconIndex;
    ui::TNotifyEvent OnTopChanged;
    ui::TNotifyEvent OnOriginChanged;

    // ---- operations ----
    void Refresh();
    void RefreshContent();
    void SelectRange(std::int64_t AFrom, std::int64_t ATo);
    QRectF ItemRect(std::uint32_t idx) const;
    std::uint32_t SelCount() const;
    std::uint32_t SelStart() const { return FSelFirst; }
    std::uint32_t SelEnd() const { return FSelLast; }

    // ---- state, for the screens and tests ----
    std::int64_t Origin() const { return FOrigin; }
    void SetOrigin(std::int64_t a);
    int RowHeight() const { return FRowHeight; }
    std::uint32_t RowCount() const { return FMax; }
    int VisibleRows() const;
    int Overshoot() const { return FBouncingPos; }
    bool Swiping() const { return FSwiping; }
    bool Bouncing() const { return FBouncing; }
    double SwipeDistance() const { return FSwipeDistance; }
    int CachedRows() const { return int(FItems.size()); }
    const TODFListItem* CachedRow(int i) const;
    // Rows drawn anew since the list was made.
    int RowRenders() const { return FRenders; }
    // The scroll bar's thumb (empty while every row fits), at the right edge.
    QRectF ScrollThumb() const { return scrollThumb(); }
    ui::TSmallScrollBar* Scrollbar() const { return FScrollbar; }
    // One 2 ms step of the swipe and the spring-back (the timer runs as many as time allows).
    void AdvanceMotion(int steps = 1);
    ui::TTimer* MotionTimer() const { return FTimer; }
    // The recognizer fed with the pointer events (the shared one unless replaced).
    void SetGestureRecognizer(base::TGestureRecognizer* g) { FGesture = g; }

    // ---- control operations ----
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void Resize() override;
    void VisibleChanged() override;

private:
    TODFFile* table() const;
    bool allRowsFit() const;
    void measure();
    void rebuildCache();
    void rotateCache(std::int64_t rows);
    void updateRows();
    void drawRow(TODFListItem& item, std::uint32_t pos, bool selected);
    bool isSelected(std::uint32_t pos) const;
    void makeCurrent(std::int64_t s, bool shift);
    void stopMotion();
    void timerTick();
    base::TGestureRecognizer& gesture() const;
    QRectF scrollThumb() const;
    void scrollBarTo(float value);
    void syncScrollbar();

    QPointer<TODFObj> FODF;
    QString FFieldname;
    int FItemHeight = 0;
    int FRowHeight = 1;
    std::uint32_t FSelIndex = 1;
    std::uint32_t FTopIndex = 1;
    bool FMutilSelect = false;
    base::TColor FTextColor = 0;
    int FSpace = 4;
    bool FUseDibFont = false;
    base::TCanvasFont FFont;
    ui::TWeakRef<base::TDEXImage> FIcons;
    ui::TWeakRef<base::TDEXImage> FTrailIcons;

    std::vector<std::unique_ptr<TODFListItem>> FItems;
    std::unique_ptr<base::TDibCanvas> FCanvas;
    int FFieldIndex = -1;
    std::int64_t FOrigin = 0;
    std::uint32_t FMax = 0;
    std::uint32_t FSelFirst = 0, FSelLast = 0;
    QPointF FOldMousePos;
    bool FLeftDowned = false;
    double FSwipeDistance = 0;
    int FSwipeDirection = 1;
    bool FSwiping = false;
    std::int64_t FBouncingOrg = 0;
    std::int64_t FWantedOrigin = 0;
    int FBouncingPos = 0;
    double FBouncingDirection = 0;
    bool FBouncing = false;
    ui::TTimer* FTimer = nullptr;
    QElapsedTimer FMotionClock;
    qint64 FMotionSteps = 0;
    base::TGestureRecognizer* FGesture = nullptr;
    int FRenders = 0;
    ui::TSmallScrollBar* FScrollbar = nullptr; // owned as a child
    bool FSyncingScrollbar = false;
};

} // namespace lumora::database
