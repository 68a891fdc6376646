#pragma once
// TQRTListControl: the general list control that screens place for word lists, menus,
// font and style lists and search results. It is an exercise control (exercise_control.h)
// whose model is a TQRTListModel (list_model.h): the model holds the items, lays them out,
// renders and paints them; the control forwards the item operations and turns presses,
// taps, long presses, the wheel and keys into selection and scrolling. Dragging, swipe
// inertia, the bounce at the ends, the double press and the thin scroll bar (vertical at
// the right in the row layout, horizontal at the bottom in the column layout) are the
// base's.
//
// Every event the model raises names the control as its sender. The model's settings are
// reached through Model(); the control adds what needs its own behaviour (the scroll bar,
// the design-time strings, the pointer and keys) and forwards the item operations.
//
// Main thread only. Nothing throws.

#include "controls/exercise_control.h"
#include "controls/list_model.h"

#include <QColor>
#include <QStringList>

#include <memory>

namespace lumora::controls {

class TQRTListControl : public TExerciseControl {
public:
    explicit TQRTListControl(ui::TComponent* AOwner = nullptr);
    ~TQRTListControl() override;

    TQRTListModel& Model() const { return *FListModel; }

    // ---- settings with behaviour of the control ----
    bool HideScrollbars() const { return FHideScrollbars; }
    void SetHideScrollbars(bool v);
    // Turns the scroll bar: vertical at the right for rows, horizontal at the bottom for
    // columns.
    int ColumnWidth() const { return FListModel->ColumnWidth(); }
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
    int Count() const { return FListModel->Count(); }
    int ItemIndex() const { return FListModel->ItemIndex(); }
    void SetItemIndex(int v) { FListModel->SetItemIndex(v, false, false); }
    QString Text() const { return FListModel->Text(); }
    void SetText(const QString& t) { FListModel->SetText(t); }
    TQRTListItem* AddItem(const QString& st, bool AUpdate) { return FListModel->AddItem(st, AUpdate); }
    TQRTListItem* AddItemData(const QString& st, int AData) { return FListModel->AddItemData(st, AData); }
    TQRTListItem* AddItemObject(const QString& st, ui::TObject* AObj) { return FListModel->AddItemObject(st, AObj); }
    TQRTListItem* InsertItem(const QString& st, int AtIndex) { return FListModel->InsertItem(st, AtIndex, true); }
    void DeleteItem(int Idx) { FListModel->DeleteItem(Idx); }
    bool MoveItem(int CurIndex, int NewIndex) { return FListModel->MoveItem(CurIndex, NewIndex); }
    void Clear() { FListModel->Clear(); }
    TQRTListItem* GetListItem(int Index) const { return FListModel->GetListItem(Index); }
    QString GetItem(int Index) const { return FListModel->GetItem(Index); }
    int IndexOf(const QString& st) const { return FListModel->IndexOf(st); }
    void AutoSort() { FListModel->AutoSort(); }
    // The model's rectangle of the item moved by the bounce, where it is painted.
    QRectF GetItemRect(int Index) const { return FListModel->GetItemRect(Index).translated(BouncingPos()); }
    int GetItemAt(float x, float y) const { return FListModel->GetItemAt(x, y); }
    // Runs the list's own key handling, so that another control (a combo box that drops
    // the list) can pass its keys on.
    void PerformKeyDown(std::uint16_t& Key, QChar& KeyChar, ui::TShiftState Shift) { KeyDown(Key, KeyChar, Shift); }

    // ---- events (the model raises OnChanged, OnDrawItem, OnMeasureItem, OnColumnChanged) ----
    void SetOnChanged(ui::TNotifyEvent e) { FListModel->OnChanged = std::move(e); }
    void SetOnDrawItem(TQRTListDrawItem e) { FListModel->OnDrawItem = std::move(e); }
    void SetOnMeasureItem(TQRTMeasureItem e) { FListModel->OnMeasureItem = std::move(e); }
    // After the scroll bar has followed the origin.
    ui::TNotifyEvent OnOriginChanged;

    // ---- control operations ----
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;

    // ---- of the exercise control ----
    void DoLongPress(float x, float y) override;
    void StopSwiping() override;
    void DoMouseClicked(ui::TShiftState shift, float x, float y) override;
    void ScrollbarUpdate(int max, int pos, bool visible) override;
    void HScrollChanged(int, int value) override;
    void VScrollChanged(int, int value) override;
    void OriginChanged() override;
    // The list paints its cached rows straight onto the control: a refresh is a repaint.
    void RefreshContent() override { Repaint(); }

protected:
    // For list kinds with a model of their own (NewListModel): the kind's constructor calls
    // SetupModel() at its end.
    struct TDeferModel {};
    TQRTListControl(ui::TComponent* AOwner, TDeferModel);
    std::unique_ptr<TExerciseModel> CreateModel() override;
    virtual std::unique_ptr<TQRTListModel> NewListModel();

private:
    void scrollTo(int value);
    bool columns() const { return FListModel && FListModel->ColumnWidth() > 0; }

    TQRTListModel* FListModel = nullptr; // owned by the base
    bool FHideScrollbars = false;
    bool FScrollVisible = false;
    QColor FFill = Qt::transparent;
    QStringList FStringList;
};

} // namespace lumora::controls
