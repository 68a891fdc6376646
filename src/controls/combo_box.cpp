/*
 * Keeps two views of one state in step: the closed face, which render draws into FDibCanvas, and
 * the list inside the pop-up, which holds a copy of FItems. Setters store a value, hand it to the
 * list where it matters there, and mostly call Refresh to draw the face again. DropDown sizes and
 * opens the pop-up; a tap, a change of the list's index or Return then reaches listChanged, which
 * takes the list's index over into FItemIndex and FText. FDisableHideDropDown holds listChanged
 * off while keys move the highlight.
 */
#include "controls/combo_box.h"

#include "controls/general_resources.h"
#include "platform/core/keys.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

TDFComboBox::TDFComboBox(ui::TComponent* AOwner) : ui::TRectangle(AOwner)
{
    FDibCanvas.SetFont(FFont);
    FPopup = new TCustomPopup(this);
    FListPanel = new base::TAdvPanel(this);
    FListPanel->SetParent(FPopup);
    FListPanel->SetAlign(ui::TAlignLayout::Client);
    FListBox = new TQRTListControl(this);
    FListRef = FListBox;
    FListBox->SetParent(FListPanel);
    // One unit stays free on each side so that the list does not cover the panel's outline; the
    // anchors keep that margin when the panel is resized.
    FListBox->SetBounds(1, 1, FListPanel->Width() - 2, FListPanel->Height() - 2);
    FListBox->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
    FListBox->Model().SetShowNumber(false);
    FListBox->Model().SetIndent(4);
    FListBox->SetOnChanged([this](ui::TObject*) { listChanged(); });
    // Accepting needs the tap as well: a tap on the item already highlighted changes no
    // index, yet it chooses that item and closes the pop-up.
    FListBox->OnMouseClicked = [this](ui::TObject*, float, float, ui::TShiftState) { listChanged(); };
    FListBox->Model().SetLineColor(15915696);
    SetCanFocus(true);
    SetTabStop(true);
    SetSize(100, 25);
}

TDFComboBox::~TDFComboBox()
{
    // The open pop-up lives on the form, which may have freed it already; a list still
    // there must not report to this control while it is taken down.
    if (TQRTListControl* list = FListRef.Get()) {
        list->SetOnChanged(nullptr);
        list->OnMouseClicked = nullptr;
    }
}

void TDFComboBox::SetText(const QString& text)
{
    FText = text;
    Refresh();
}

// ---- items ----

void TDFComboBox::rebuildList()
{
    // While updates are off, FItems changes alone and the list keeps its old rows.
    // SetEnableUpdate(true) then rebuilds once, so a long run of AddItem calls costs one rebuild
    // instead of one per item.
    if (!FUpdated || !FListBox) return;
    FListBox->SetEnableUpdate(false);
    FListBox->Clear();
    for (const QString& s : FItems) FListBox->AddItem(s, true);
    FListBox->SetEnableUpdate(true);
}

void TDFComboBox::SetItems(const QStringList& items)
{
    FItems = items;
    rebuildList();
}

void TDFComboBox::AddItem(const QString& s)
{
    FItems << s;
    rebuildList();
}

void TDFComboBox::ClearItems()
{
    FItems.clear();
    rebuildList();
}

void TDFComboBox::SetEnableUpdate(bool v)
{
    if (FUpdated == v) return;
    FUpdated = v;
    if (v) rebuildList();
}

void TDFComboBox::SetItemIndex(int v)
{
    // The upper limit is applied first: with 3 items, 7 becomes 2; with no items, 0 becomes -1.
    // Anything below -1 is then raised to -1.
    v = std::min(v, int(FItems.size()) - 1);
    if (v < -1) v = -1;
    if (v == FItemIndex) return;
    // Stored before the list is told: if the list reports its change, listChanged finds both
    // indexes equal and returns without raising OnChanged.
    FItemIndex = v;
    FText = v >= 0 ? FItems[v] : QString();
    FListBox->SetItemIndex(v);
    Refresh();
}

// ---- look ----

void TDFComboBox::SetFont(const base::TCanvasFont& f)
{
    FFont = f;
    FDibCanvas.SetFont(FFont);
    FListBox->SetFont(FFont);
    Refresh();
}

void TDFComboBox::SetTextColor(base::TColor c)
{
    if (FTextColor == c) return;
    FTextColor = c;
    FListBox->SetTextColor(c);
    Refresh();
}

void TDFComboBox::SetUseDibFont(bool v)
{
    if (FUseDibFont == v) return;
    FUseDibFont = v;
    FDibCanvas.SetUseDibFont(v);
    FListBox->Model().SetUseDibFont(v);
    Refresh();
}

void TDFComboBox::SetUseFormatText(bool v)
{
    FUseFormatText = v;
    FListBox->Model().UseFormatText = v;
}

void TDFComboBox::SetShowLines(bool v) { FListBox->Model().SetShowLines(v); }
void TDFComboBox::SetAutoLineHeight(bool v) { FListBox->Model().AutoLineHeight = v; }
void TDFComboBox::SetHighTextColor(base::TColor c) { FListBox->Model().SetHighTextColor(c); }
void TDFComboBox::SetLineColor(base::TColor c) { FListBox->Model().SetLineColor(c); }
void TDFComboBox::SetMinimumHeight(int v) { FListBox->Model().SetMinimumHeight(v); }
void TDFComboBox::SetScrollbarColor(base::TColor c) { FListBox->SetScrollbarColor(c); }

void TDFComboBox::SetHighlightBarColor(base::TColor c)
{
    FBarColor = c;
    FListBox->Model().HighlightBarColor = c;
}

void TDFComboBox::SetSpecialColors(base::TColor m, base::TColor n, base::TColor mHigh, base::TColor nHigh)
{
    FMColor = m;
    FNColor = n;
    TQRTListModel& model = FListBox->Model();
    model.SpecialMColor = m;
    model.SpecialNColor = n;
    model.SpecialMHighColor = mHigh;
    model.SpecialNHighColor = nHigh;
}

void TDFComboBox::SetIcons(base::TDEXImage* icons)
{
    FIcons = icons;
    TQRTListModel& model = FListBox->Model();
    model.SetIcons(icons);
    if (icons) {
        model.SetShowNumber(true);
        model.AutoNumbering = false;
        // The margin is read here and not again, so SetIconMargin must come before SetIcons to
        // count: pictures 16 wide with a margin of 4 give an indent of 20.
        model.SetIndent(icons->Width() + FIconMargin);
    } else {
        model.SetShowNumber(false);
        model.AutoNumbering = true;
        model.SetIndent(4);
    }
}

void TDFComboBox::SetOnDrawItem(TQRTListDrawItem e)
{
    // The face and the list share the handler, so the face's copy is taken before the next line
    // moves e away.
    FOnDrawItem = e;
    FListBox->SetOnDrawItem(std::move(e));
    Refresh();
}

void TDFComboBox::SetOnMeasureItem(TQRTMeasureItem e)
{
    FListBox->SetOnMeasureItem(std::move(e));
}

// ---- the pop-up ----

void TDFComboBox::DropDown()
{
    if (FPopup->IsOpen()) {
        FPopup->ClosePopup();
        return;
    }
    // The panel takes the face's fill, or a solid white one when the face has none.
    base::TPanelFill fill;
    fill.Kind = base::TPanelBrushKind::Solid;
    fill.Color = Fill().alpha() != 0 ? Fill().rgba() : 0xFFFFFFFFu;
    FListPanel->SetFill(fill);
    base::TPanelStroke stroke = FListPanel->Stroke();
    stroke.Color = 0xFF000000u;
    FListPanel->SetStroke(stroke);
    FListBox->SetFont(FFont);
    FListBox->SetTextColor(FTextColor);
    FPopup->SetPlacementTarget(this);
    // The pop-up's current width is the lower limit: it starts 160 wide, so a combo box of 100
    // opens it at 160, and one of 200 widens it to 200.
    const float width = std::max(DefaultWidth ? Width() : float(ListWidth), FPopup->Width());
    // The 2 units are the list's margins above and below. A MaxHeight of 58 gives a pop-up 60
    // high; one of 300 stops at ListHeight, 120 by default.
    const float height = float(std::min(ListHeight, FListBox->Model().MaxHeight() + 2));
    FPopup->SetSize(width, height);
    FListBox->SetBounds(1, 1, width - 2, height - 2);
    // The keys stay with the combo box, which passes them to the list under the hide
    // lock: the highlight moves and only Return accepts it.
    FPopup->Popup();
}

void TDFComboBox::listChanged()
{
    if (FDisableHideDropDown) return;
    // Closing comes before the index test, so choosing the current item again still closes the
    // pop-up, though it raises no OnChanged.
    FPopup->ClosePopup();
    const int i = FListBox->ItemIndex();
    if (i == FItemIndex) return;
    FItemIndex = i;
    if (i >= 0 && i < FItems.size()) {
        FText = FItems[i];
        Refresh();
    }
    // A change to -1 keeps the old text.
    if (OnChanged) OnChanged(this);
}

// ---- input ----

void TDFComboBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TRectangle::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left) DropDown();
}

void TDFComboBox::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    ui::TRectangle::KeyDown(key, keyChar, shift);
    if (FPopup->IsOpen()) {
        if (key == ui::vkReturn) {
            listChanged();
            return;
        }
        // The list gets copies, so whatever it does to the key does not reach the caller's
        // variables.
        std::uint16_t k = key;
        QChar c = keyChar;
        // Moving the highlight changes the list's own index, and without the lock listChanged
        // would accept it and close the pop-up at the first arrow key. With ItemIndex 2, moving
        // the highlight to 4 leaves ItemIndex at 2 until Return makes listChanged read the 4.
        FDisableHideDropDown = true;
        FListBox->PerformKeyDown(k, c, shift);
        FDisableHideDropDown = false;
        return;
    }
    if (key == ui::vkDown) DropDown();
}

void TDFComboBox::DoEnter()
{
    // The focus tint is part of the rendered face, so a change of focus needs a new render and not
    // just a repaint.
    ui::TRectangle::DoEnter();
    Refresh();
}

void TDFComboBox::DoExit()
{
    ui::TRectangle::DoExit();
    Refresh();
}

// ---- the face ----

void TDFComboBox::Resize()
{
    ui::TRectangle::Resize();
    FDibCanvas.SetFont(FFont);
    Refresh();
}

void TDFComboBox::Refresh()
{
    render();
    Repaint();
}

void TDFComboBox::render()
{
    const float s = FDibCanvas.ScaleFactor();
    const float W = Width(), H = Height();
    // The canvas is sized in pixels, the control in units: 100 x 20 at a scale of 1.5 needs 150 x
    // 30.
    FDibCanvas.SetCanvasSize(base::RoundToInt(W * s), base::RoundToInt(H * s));
    // Returning before the count goes up leaves a face that was never rendered at 0, so the next
    // Paint tries again.
    if (!FDibCanvas.BeginScene()) return;
    ++FRenderCount;
    FRenderedStyle = TShapeStyle::Of(*this);
    base::TCanvas* pc = FDibCanvas.Canvas();
    pc->SaveState();
    FDibCanvas.Clear();
    DrawShapeBackground(FDibCanvas, LocalRect(), FRenderedStyle);
    if (Sides() == ui::kAllSides && IsFocused())
        FDibCanvas.FillRect(LocalRect(), QSizeF(XRadius(), YRadius()), base::TCorners(Corners()), 0.3f,
                            base::ColorToAlpha(FBarColor));
    const base::TDEXImage* arrow = GeneralResources()->dexCombo;
    const float aw = arrow ? float(arrow->Width()) : 0, ah = arrow ? float(arrow->Height()) : 0;
    if (FOnDrawItem) {
        if (const TQRTListItem* item = FListBox->GetListItem(FItemIndex)) {
            // The handler gets a copy moved to the top and given the face's height, so the list's
            // own item keeps its place and size. With no item at FItemIndex nothing is drawn here.
            TQRTListItem copy;
            copy.Assign(*item);
            copy.Index = FItemIndex;
            copy.Enabled = item->Enabled;
            copy.y = 0;
            copy.Height = base::RoundToInt(H);
            FOnDrawItem(this, FDibCanvas, FItemIndex, copy, false);
        }
    } else if (!FText.isEmpty()) {
        // The text stops short of the arrow: on a face 100 wide with an arrow of 16 it runs from 4
        // to 80.
        QRectF r = LocalRect().adjusted(4, 1, -4, -1);
        r.setRight(r.right() - aw);
        FDibCanvas.SetTextColor(FTextColor);
        if (FUseFormatText) {
            FDibCanvas.SetSpecialDibTextColor(FNColor, FMColor);
            FDibCanvas.DrawFormatText(r, FText, {base::dtoLeft, base::dtoBaseline});
        } else {
            FDibCanvas.DrawText(r, FText, {base::dtoLeft});
        }
    }
    if (arrow && aw > 0) arrow->Draw(pc, W - aw, (H - ah) / 2, 0, 1, s);
    pc->RestoreState();
    FDibCanvas.EndScene();
}

void TDFComboBox::Paint(QPainter& canvas)
{
    // A shape setter of the rectangle changed the look since the last render.
    if (FRenderCount == 0 || !(TShapeStyle::Of(*this) == FRenderedStyle)) render();
    if (const QImage* bmp = FDibCanvas.Bitmap(); bmp && !bmp->isNull() && FRenderCount > 0)
        canvas.drawImage(QRectF(0, 0, base::RoundToInt(Width()), base::RoundToInt(Height())), *bmp);
}

} // namespace lumora::controls
