#pragma once
// TDFComboBox: the drop-down selector the exercise controls create in code. Its face is
// rendered into its own TDibCanvas (the rectangle's fill and outline, the chosen item's
// text, plain or with "~" markup, or an owner-drawn item, and the arrow picture at the
// right) and stretched onto the control. Opening it shows a pop-up under the control with
// a panel holding a general list control (list_control.h); the choice made there becomes
// the combo box's ItemIndex and Text.
//
// The pop-up: a left press or the Down key opens it, a second press closes it; with it
// open, the keys go to the list (moving the list's highlight without changing ItemIndex)
// and Return accepts the highlighted item; a tap on an item accepts that item. Accepting
// closes the pop-up and raises OnChanged when ItemIndex changed. Setting ItemIndex from
// code raises no OnChanged.
//
// Main thread only. Nothing throws.

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/controls/adv_panel.h"
#include "controls/custom_popup.h"
#include "controls/dib_canvas_control.h"
#include "controls/list_control.h"
#include "controls/shape_background.h"
#include "platform/ui/rectangle.h"

#include <QStringList>

namespace lumora::controls {

class TDFComboBox : public ui::TRectangle, public IDibCanvasControl {
public:
    explicit TDFComboBox(ui::TComponent* AOwner = nullptr);
    ~TDFComboBox() override;

    // ---- IDibCanvasControl ----
    const QImage* GetBitmap() const override { return FDibCanvas.Bitmap(); }
    QString GetText() const override { return FText; }
    void SetText(const QString& text) override;

    // ---- items: every change rebuilds the list while EnableUpdate is on ----
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& items);
    void AddItem(const QString& s);
    void ClearItems();
    bool EnableUpdate() const { return FUpdated; }
    void SetEnableUpdate(bool v);
    // Values above the last index become the last index (-1 for no items); the face
    // shows the item's text (empty for -1). OnChanged is not raised.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int v);
    const QString& Text() const { return FText; }

    // ---- look ----
    const base::TCanvasFont& Font() const { return FFont; }
    void SetFont(const base::TCanvasFont& f);
    base::TColor TextColor() const { return FTextColor; }
    void SetTextColor(base::TColor c);
    bool UseDibFont() const { return FUseDibFont; }
    void SetUseDibFont(bool v);
    bool UseFormatText() const { return FUseFormatText; }
    void SetUseFormatText(bool v);
    void SetShowLines(bool v);
    void SetAutoLineHeight(bool v);
    void SetHighTextColor(base::TColor c);
    void SetHighlightBarColor(base::TColor c);
    base::TColor HighlightBarColor() const { return FBarColor; }
    void SetLineColor(base::TColor c);
    void SetSpecialColors(base::TColor m, base::TColor n, base::TColor mHigh, base::TColor nHigh);
    void SetMinimumHeight(int v);
    void SetScrollbarColor(base::TColor c);
    // With an image list the list shows it in its number column, without numbering.
    base::TDEXImage* Icons() const { return FIcons.Get(); }
    void SetIcons(base::TDEXImage* icons);
    int IconMargin() const { return FIconMargin; }
    void SetIconMargin(int v) { FIconMargin = v; }

    // ---- the pop-up ----
    bool DefaultWidth = true;
    int ListWidth = 150;
    int ListHeight = 120;
    void DropDown();
    bool IsDroppedDown() const { return FPopup && FPopup->IsOpen(); }
    TCustomPopup* Popup() const { return FPopup; }
    base::TAdvPanel* ListPanel() const { return FListPanel; }
    TQRTListControl* ListBox() const { return FListBox; }
    // True when ACanvas is the face's own canvas (owner-draw handlers tell the face from
    // the list by it).
    bool IsComboboxCanvas(const base::TDibCanvas* ACanvas) const { return ACanvas == &FDibCanvas; }

    ui::TNotifyEvent OnChanged;
    void SetOnDrawItem(TQRTListDrawItem e);
    void SetOnMeasureItem(TQRTMeasureItem e);

    // ---- control operations ----
    void Paint(QPainter& canvas) override;
    void Resize() override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

    // Renders the face and repaints.
    void Refresh();
    int RenderCount() const { return FRenderCount; }

private:
    void rebuildList();
    void listChanged();
    void render();

    base::TCanvasFont FFont;
    base::TColor FTextColor = 0;
    bool FUseDibFont = false;
    mutable base::TDibCanvas FDibCanvas;
    QStringList FItems;
    QString FText;
    bool FUpdated = true;
    int FItemIndex = -1;
    TCustomPopup* FPopup = nullptr;
    bool FDisableHideDropDown = false;
    base::TAdvPanel* FListPanel = nullptr;
    TQRTListControl* FListBox = nullptr;
    ui::TWeakRef<TQRTListControl> FListRef;
    base::TColor FBarColor = 13331456;
    base::TColor FMColor = 14018, FNColor = 9699518;
    bool FUseFormatText = false;
    ui::TWeakRef<base::TDEXImage> FIcons;
    int FIconMargin = 0;
    TQRTListDrawItem FOnDrawItem;
    TShapeStyle FRenderedStyle;
    int FRenderCount = 0;
};

} // namespace lumora::controls
