#pragma once
// TQRTListControl: the general list control that screens place for word lists, menus,
// font and style lists and search results. It owns a TQRTListModel (list_model.h), which
// holds the items, lays them out, renders and paints them; the control keeps the model's
// region in step with its size, repaints when the model asks, turns presses, taps, long
// presses, drags, the wheel and keys into selection and scrolling, and shows the thin
// scroll bar (vertical at the right in the row layout, horizontal at the bottom in the
// column layout).
//
// Every event the model raises names the control as its sender. The model's settings are
// reached through Model(); the control adds what needs its own behaviour (the scroll bar,
// the design-time strings, the pointer and keys) and forwards the item operations.
//
// Dragging pans the view along the list's axis; it does not continue as a swipe or bounce
// past the ends.
//
// Main thread only. Nothing throws.

#include "base/input/gesture.h"
#include "controls/list_model.h"
#include "platform/ui/control.h"
#include "platform/ui/scroll_bar.h"

#include <QColor>
#include <QStringList>

#include <memory>

namespace lumora::controls {

using TListMouseClicked = std::function<void(ui::TObject* Sender, float X, float Y, ui::TShiftState Shift)>;

class TQRTListControl : public ui::TControl {
public:
    explicit TQRTListControl(ui::TComponent* AOwner = nullptr);
    ~TQRTListControl() override;

    TQRTListModel& Model() const { return *FModel; }
    ui::TSmallScrollBar* Scrollbar() const { return FScrollbar; }

    // ---- settings with behaviour of the control ----
    const base::TCanvasFont& Font() const { return FModel->Font(); }
    void SetFont(const base::TCanvasFont& f) { FModel->SetFont(f); }
    base::TColor TextColor() const { return FModel->TextColor(); }
    void SetTextColor(base::TColor c);
    // Red in the low byte; used at the next repaint.
    base::TColor ScrollbarColor() const { return FScrollColor; }
    void SetScrollbarColor(base::TColor c);
    // Thickness of the bar, kept within 8..32.
    int ScrollbarSize() const { return FScrollSize; }
    void SetScrollbarSize(int v);
    bool HideScrollbars() const { return FHideScrollbars; }
    void SetHideScrollbars(bool v);
    // Turns the scroll bar: vertical at the right for rows, horizontal at the bottom for
    // columns.
    int ColumnWidth() const { return FModel->ColumnWidth(); }
    void SetColumnWidth(int v);
    // The background behind the items; transparent by default.
    QColor Fill() const { return FFill; }
    void SetFill(const QColor& c);
    bool MouseDownSelected = false;
    // Design-time item texts: setting them rebuilds the items and then empties the list
    // (the items are the only copy).
    const QStringList& StringItems() const { return FStringList; }
    void SetStringItems(const QStringList& items);

    // ---- items, forwarded to the model ----
    int Count() const { return FModel->Count(); }
    int ItemIndex() const { return FModel->ItemIndex(); }
    void SetItemIndex(int v) { FModel->SetItemIndex(v, false, false); }
    QString Text() const { return FModel->Text(); }
    void SetText(const QString& t) { FModel->SetText(t); }
    TQRTListItem* AddItem(const QString& st, bool AUpdate) { return FModel->AddItem(st, AUpdate); }
    TQRTListItem* AddItemData(const QString& st, int AData) { return FModel->AddItemData(st, AData); }
    TQRTListItem* AddItemObject(const QString& st, ui::TObject* AObj) { return FModel->AddItemObject(st, AObj); }
    TQRTListItem* InsertItem(const QString& st, int AtIndex) { return FModel->InsertItem(st, AtIndex, true); }
    void DeleteItem(int Idx) { FModel->DeleteItem(Idx); }
    bool MoveItem(int CurIndex, int NewIndex) { return FModel->MoveItem(CurIndex, NewIndex); }
    void Clear() { FModel->Clear(); }
    TQRTListItem* GetListItem(int Index) const { return FModel->GetListItem(Index); }
    QString GetItem(int Index) const { return FModel->GetItem(Index); }
    int IndexOf(const QString& st) const { return FModel->IndexOf(st); }
    void AutoSort() { FModel->AutoSort(); }
    bool EnableUpdate() const { return FModel->EnableUpdate(); }
    void SetEnableUpdate(bool on) { FModel->SetEnableUpdate(on); }
    // The model's rectangle of the item, where it is painted in the control.
    QRectF GetItemRect(int Index) const { return FModel->GetItemRect(Index); }
    int GetItemAt(float x, float y) const { return FModel->GetItemAt(x, y); }
    // Runs the list's own key handling, so that another control (a combo box that drops
    // the list) can pass its keys on.
    void PerformKeyDown(std::uint16_t& Key, QChar& KeyChar, ui::TShiftState Shift) { KeyDown(Key, KeyChar, Shift); }

    // ---- events (the model raises OnChanged, OnDrawItem, OnMeasureItem, OnColumnChanged) ----
    void SetOnChanged(ui::TNotifyEvent e) { FModel->OnChanged = std::move(e); }
    void SetOnDrawItem(TQRTListDrawItem e) { FModel->OnDrawItem = std::move(e); }
    void SetOnMeasureItem(TQRTMeasureItem e) { FModel->OnMeasureItem = std::move(e); }
    ui::TNotifyEvent OnOriginChanged;
    TListMouseClicked OnMouseClicked;
    ui::TNotifyEvent OnLongPressed;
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

private:
    base::TGestureRecognizer& gesture() const;
    void scrollbarUpdate(int AMax, int APos, bool AVisible);
    void placeScrollbar();
    void originChanged();
    bool columns() const { return FModel->ColumnWidth() > 0; }

    std::unique_ptr<TQRTListModel> FModel;
    ui::TSmallScrollBar* FScrollbar = nullptr; // a child
    bool FDisableScrollbarEvent = false;
    bool FHideScrollbars = false;
    bool FScrollVisible = false;
    base::TColor FScrollColor = 0x808080;
    int FScrollSize = 10;
    QColor FFill = Qt::transparent;
    QStringList FStringList;
    base::TGestureRecognizer* FGesture = nullptr;
    // Panning: where the press began and the origin then.
    bool FPanning = false;
    QPointF FDownPos;
    QPointF FDownOrigin;
};

} // namespace lumora::controls
