#pragma once
// TQRTListModel: the model behind the general list control (list_control.h) that screens
// use for word lists, menus, font lists and results. It holds text items, lays them out as
// one column of rows (ColumnWidth 0) or as fixed-width columns side by side, renders each
// row (or each column) once into a cached bitmap at device resolution through its own
// TDibCanvas, and paints the visible cached bitmaps onto the control's canvas at the scroll
// origin. It keeps the current item, an optional multiple selection, numbering, an icon
// column and a trailing icon per item, and offers sorting, incremental search and keyboard
// movement.
//
// Coordinates: content coordinates start at the top-left corner of the laid-out content;
// view coordinates are content coordinates minus Origin (the scroll position). Lengths are
// local units of the control; the canvas works in device pixels (units * ScaleFactor).
//
// The layout (positions, heights, columns, MaxHeight) is as fresh as the last
// UpdateControl: the add and insert operations re-lay out only while EnableUpdated is on,
// so callers that add many items switch EnableUpdate off before the batch and on after it.
// Every UpdateControl frees the caches; a colour or switch changed through its setter only
// asks for a repaint, so rows already cached keep their look until the next layout.
//
// It is an exercise model (exercise_model.h): the region, the scroll origin, the font, the
// text colour, the surface and the refresh, origin, stop-swiping and scroll-bar events are
// the base's, so the exercise control under the general list drives it like any exercise.
// The list's own events (OnChanged, OnDrawItem, ...) name Parent as their sender.
//
// Errors: an index outside the items reads as empty text, 0, nullptr or false and writes
// nothing; InsertItem with AtIndex outside 0..Count and MoveItem with an index outside
// 0..Count-1 change nothing and return nullptr / false. Nothing throws.
//
// Main thread only.

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "base/imagelist/dex_image.h"
#include "controls/edit_types.h"
#include "controls/exercise_model.h"
#include "platform/core/component.h"
#include "platform/core/types.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace lumora::controls {

class TQRTListModel;

// The colour value that means "none" (no fill, or the list's own text colour).
inline constexpr base::TColor kNoListColor = 0xFFFFFFFFu;

// The exchange form of an item, used when two items trade places.
struct TQRTListItemRec {
    int Index = 0;
    QString Content;
    int Data = 0;
    ui::TObject* ObjectData = nullptr;
    int y = 0, Height = 0, TextHeight = 0, Number = 0, Indent = 0;
    base::TColor Color = 0, TextColor = 0;
    bool Enabled = false;
    int TrailIconIndex = -1;
};

// One item; the list owns its items.
class TQRTListItem {
public:
    int Index = 0;
    QString Content;
    int Data = 0;
    ui::TObject* ObjectData = nullptr; // not owned
    int x = 0, y = 0;
    int Height = 0;
    int TextHeight = 0;
    int Number = 0;
    int Indent = 0;
    base::TColor Color = 0;
    base::TColor TextColor = 0;
    bool Enabled = false;
    int TrailIconIndex = -1;
    ui::TNotifyEvent OnSelectedChanged;

    bool Selected() const { return FSelected; }
    // Fires OnSelectedChanged when the value changes.
    void SetSelected(bool value);
    const QImage& Bitmap() const { return FBitmap; }
    bool HasBitmap() const { return !FBitmap.isNull(); }

    // Every field but Index and Enabled (those stay 0 and false).
    TQRTListItemRec GetStructure() const;
    // Copies every field but Index and Enabled; clears Selected without the event.
    void AssignFrom(const TQRTListItemRec& r);
    void Assign(const TQRTListItem& p);
    // Renders the item into its bitmap (row layout).
    void RedrawItem(TQRTListModel& AModel);
    void ClearCache() { FBitmap = QImage(); }

private:
    friend class TQRTListModel;
    bool FSelected = false;
    QImage FBitmap;
};

// One laid-out column (column layout); endIndex = startIndex - 1 for an empty column.
class TQRTListColumnInfo {
public:
    TQRTListColumnInfo(int AStart, int AEnd, int APos) : startIndex(AStart), endIndex(AEnd), position(APos) {}
    int startIndex, endIndex, position;
    const QImage& Bitmap() const { return FBitmap; }
    void BuildContent(TQRTListModel& AModel);
    void Draw(QPainter& ACanvas, const QRectF& ADest, float AOpacity) const;
    void RedrawItem(TQRTListModel& AModel, const TQRTListItem& p);
    void ClearBitmap() { FBitmap = QImage(); }

private:
    QImage FBitmap;
};

using TQRTListDrawItem = std::function<void(ui::TObject* Sender, base::TDibCanvas& ACanvas, int Index,
                                            TQRTListItem& p, bool ASelected)>;
using TQRTListDrawNumber = std::function<void(ui::TObject* Sender, base::TDibCanvas& ACanvas,
                                              TQRTListItem& p, bool& handled)>;
using TQRTMeasureItem = std::function<void(ui::TObject* Sender, int Index, TQRTListItem& p, int& h)>;
using TQRTListSortProc = std::function<int(const QString& a, const QString& b)>;

// The list comparison: ordinal over UTF-16 code units with only a-z folded to A-Z; of two
// texts that agree over the shorter length the shorter sorts first.
int CompareListText(const QString& a, const QString& b);

class TQRTListModel : public TExerciseModel {
public:
    explicit TQRTListModel(const QRectF& ARegion);
    ~TQRTListModel() override;
    TQRTListModel(const TQRTListModel&) = delete;
    TQRTListModel& operator=(const TQRTListModel&) = delete;

    // ---- of the exercise model: region, origin, font, TextColor, surface, EnableUpdate,
    // Validating and the refresh, origin, stop-swiping and scroll-bar events ----
    ui::TObject* Parent = nullptr; // the sender of the list's own events; the owning control

    // ---- items ----
    int Count() const { return int(FList.size()); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value) { SetItemIndex(Value, false, false); }
    void SetItemIndex(int Value, bool IsShift, bool IsCtrl);
    TQRTListItem* GetListItem(int Index) const;
    QString GetItem(int Index) const;
    void SetItem(int Index, const QString& Value);
    int GetItemData(int Index) const;
    void SetItemData(int Index, int Value);
    ui::TObject* GetItemObject(int Index) const;
    void SetItemObject(int Index, ui::TObject* Value);
    bool GetSelected(int Index) const;
    void SetSelected(int Index, bool Value);
    void ClearSelection();
    QString Text() const;
    void SetText(const QString& Value);

    TQRTListItem* AddItem(const QString& st, bool AUpdate);
    TQRTListItem* InsertItem(const QString& st, int AtIndex, bool AUpdate);
    TQRTListItem* AddItemData(const QString& st, int AData);
    TQRTListItem* AddItemObject(const QString& st, ui::TObject* AObj);
    TQRTListItem* InsertItemData(const QString& st, int AData, int AtIndex);
    TQRTListItem* InsertItemObject(const QString& st, ui::TObject* AObject, int AtIndex);
    void DeleteItem(int Idx);
    bool MoveItem(int CurIndex, int NewIndex);
    void Clear();

    // ---- layout, selection, hit testing ----
    void UpdateControl() override;
    virtual void Renumbering();
    virtual void DoTapped(ui::TShiftState Shift, float X, float Y);
    void MoveDownItem();
    void MoveUpItem();
    void MoveHomeItem();
    void MoveEndItem();
    QRectF GetItemRect(int Index) const;
    int GetItemAt(float x, float y) const;
    void SetOrgX(float Value);
    void SetOrgY(float Value);
    void SetOrigin(QPointF Value) override;
    bool ChangeOrigin(int Delta);
    int GetExerciseHeight() const override { return FMaxHeight; }
    int GetExerciseWidth() const override { return FMaxWidth; }
    void UpdateScrollbar() override;

    // ---- search and order ----
    int IndexOf(const QString& st) const;
    int SeekNear(const QString& wst) const;
    int ScrollSeekNear(const QString& wst);
    void Sort(const TQRTListSortProc& Proc);
    void AutoSort() { Sort(CompareListText); }
    bool Sorted() const { return FSorted; }

    // ---- painting and caches (list_model_render.cpp) ----
    void PaintContent(QPainter& ACanvas, QPointF pt, float AOpacity, float SubScale);
    virtual void DrawItem(base::TDibCanvas& ACanvas, int Index, TQRTListItem& p, bool ASelected);
    virtual void DrawNumber(base::TDibCanvas& ACanvas, TQRTListItem& item);
    void TrimCaches();
    void ClearCaches() override;
    // Items render into bitmaps of their own: the surface stays small.
    void PrepareContext() override;
    // Lays out again: heights follow the font.
    void ApplyFont() override;
    bool NeedCheckCache() const { return FNeedCheckCach; }
    int ColumnCountRaw() const { return int(FColumns.size()); }
    const TQRTListColumnInfo* Column(int i) const;

    // ---- properties ----
    float ItemWidth() const { return FColumnWidth != 0 ? float(FColumnWidth) : float(FRegion.width()); }
    int ColumnCount() const { return FColumnWidth <= 0 ? 1 : int(FColumns.size()); }
    int SelCount() const;
    int MaxHeight() const { return FMaxHeight; }
    int MaxWidth() const { return FMaxWidth; }
    bool SpecialDrawing() const { return FSpecial; }
    bool EnableUpdated() const { return FListUpdated; }
    void SetEnableUpdated(bool v);
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool v);
    bool ShowNumber() const { return FShowNumber; }
    void SetShowNumber(bool v);
    bool AutoNumbering = true;
    int Indent() const { return FIndent; }
    void SetIndent(int v);
    bool AutoLineHeight = true;
    int MinimumHeight() const { return FMinimumHeight; }
    void SetMinimumHeight(int v);
    int ItemSpacing = 0;
    int TopSpacing() const { return FTopSpacing; }
    void SetTopSpacing(int v);
    int BottomSpacing() const { return FBottomSpacing; }
    void SetBottomSpacing(int v);
    int ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(int v);
    int ColumnSpacing() const { return FColumnSpacing; }
    void SetColumnSpacing(int v);
    bool ColumnLines() const { return FColumnLines; }
    void SetColumnLines(bool v);
    base::TColor NumberColor() const { return FNumberColor; }
    void SetNumberColor(base::TColor c);
    base::TColor HighNumberColor = 0xFFFFFF;
    base::TColor HighTextColor() const { return FHighTextColor; }
    void SetHighTextColor(base::TColor c);
    base::TColor HighlightBarColor = 13331456;
    base::TColor LineColor() const { return FLineColor; }
    void SetLineColor(base::TColor c);
    base::TColor SpecialMColor = 14018, SpecialNColor = 9699518;
    base::TColor SpecialMHighColor = 11730175, SpecialNHighColor = 65419;
    bool UseFormatText = false;
    TTextAlign TextAlignment() const { return FAlignment; }
    void SetTextAlignment(TTextAlign a);
    bool MultiSelect = false;
    base::TDEXImage* Icons() const { return FIcons.Get(); }
    void SetIcons(base::TDEXImage* i) { FIcons = i; }
    base::TDEXImage* TrailIcons() const { return FTrailIcons.Get(); }
    void SetTrailIcons(base::TDEXImage* i) { FTrailIcons = i; }
    int IconMargin = 4;
    float DisableOpacity = 1.0f;
    int MaximumCaches = 100;
    // The list's own notice of a new current item or selection (hides the exercise
    // model's OnChanged, which the list never raises).
    ui::TNotifyEvent OnChanged;
    TQRTListDrawItem OnDrawItem;
    TQRTListDrawNumber OnDrawNumber;
    TQRTMeasureItem OnMeasureItem;
    ui::TNotifyEvent OnColumnChanged;

protected:
    // Derived models may highlight from 25 units right of a row's left edge.
    void SetSpecialDrawing(bool v) { FSpecial = v; }

private:
    friend class TQRTListItem;
    friend class TQRTListColumnInfo;
    std::unique_ptr<TQRTListItem> newItem(const QString& st);
    void measureItem(int index, TQRTListItem& p);
    void rowLayout();
    void columnLayout();
    void itemChanged(TQRTListItem& p);
    void selectRange(int a, int b);
    void multiSelect(int index, bool IsShift, bool IsCtrl);
    void clearAllSelected();
    void drawInto(base::TDibCanvas& canvas, int index, TQRTListItem& p);
    int firstVisibleRow() const;
    float scale() const { return FDibCanvas->ScaleFactor(); }

    std::vector<std::unique_ptr<TQRTListItem>> FList;
    std::vector<std::unique_ptr<TQRTListColumnInfo>> FColumns;
    int FItemIndex = -1;
    int FMaxHeight = 0;
    int FMaxWidth = 0;
    bool FSorted = false;
    bool FNeedCheckCach = false;
    bool FSpecial = false;
    bool FListUpdated = false;
    bool FShowLines = true;
    bool FShowNumber = true;
    int FIndent = 30;
    int FMinimumHeight = 44;
    int FTopSpacing = 0, FBottomSpacing = 0;
    int FColumnWidth = 0;
    int FColumnSpacing = 8;
    bool FColumnLines = true;
    base::TColor FNumberColor = 128;
    base::TColor FHighTextColor = 0xFFFFFF;
    base::TColor FLineColor = 15915696;
    TTextAlign FAlignment = TTextAlign::Leading;
    ui::TWeakRef<base::TDEXImage> FIcons;
    ui::TWeakRef<base::TDEXImage> FTrailIcons;
};

} // namespace lumora::controls
