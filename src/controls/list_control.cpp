#include "controls/list_control.h"

#include "platform/ui/keys.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

TQRTListControl::TQRTListControl(ui::TComponent* AOwner)
    : ui::TControl(AOwner), FModel(std::make_unique<TQRTListModel>(QRectF(0, 0, 300, 450)))
{
    FModel->Parent = this;
    FModel->OnRefreshEvent = [this](ui::TObject*) { Repaint(); };
    FModel->OnScrollbarUpdate = [this](ui::TObject*, int AMax, int APos, bool AVisible) {
        scrollbarUpdate(AMax, APos, AVisible);
    };
    FModel->OnOriginChanged = [this](ui::TObject*) { originChanged(); };
    FScrollbar = new ui::TSmallScrollBar(this);
    FScrollbar->SetParent(this);
    FScrollbar->SetVisible(false);
    FScrollbar->OnChange = [this](ui::TObject*) {
        if (FDisableScrollbarEvent) return;
        const float v = float(base::RoundToInt(FScrollbar->Value()));
        if (columns()) FModel->SetOrgX(v);
        else FModel->SetOrgY(v);
    };
    placeScrollbar();
    SetScrollbarColor(FScrollColor);
    SetCanFocus(true);
    SetTabStop(true);
    SetAutoCapture(true);
    SetClipChildren(true);
    SetSize(300, 450);
}

TQRTListControl::~TQRTListControl()
{
    // The model's events name this control; none may arrive while it is taken down.
    FModel->OnRefreshEvent = nullptr;
    FModel->OnScrollbarUpdate = nullptr;
    FModel->OnOriginChanged = nullptr;
}

base::TGestureRecognizer& TQRTListControl::gesture() const
{
    return FGesture ? *FGesture : base::SharedGestureRecognizer();
}

void TQRTListControl::SetTextColor(base::TColor c)
{
    FModel->SetTextColor(c);
    Repaint();
}

void TQRTListControl::SetScrollbarColor(base::TColor c)
{
    FScrollColor = c;
    FScrollbar->SetColor(QColor(base::GetRValue(c), base::GetGValue(c), base::GetBValue(c), 160));
}

void TQRTListControl::SetScrollbarSize(int v)
{
    v = std::clamp(v, 8, 32);
    if (v == FScrollSize) return;
    FScrollSize = v;
    placeScrollbar();
}

void TQRTListControl::SetHideScrollbars(bool v)
{
    FHideScrollbars = v;
    FScrollbar->SetVisible(FScrollVisible && !FHideScrollbars);
}

void TQRTListControl::SetColumnWidth(int v)
{
    FModel->SetColumnWidth(v);
    placeScrollbar();
    FModel->UpdateScrollbar();
}

void TQRTListControl::SetFill(const QColor& c)
{
    FFill = c;
    Repaint();
}

void TQRTListControl::SetStringItems(const QStringList& items)
{
    FStringList = items;
    FModel->SetEnableUpdate(false);
    FModel->Clear();
    for (const QString& s : FStringList) FModel->AddItem(s, true);
    FModel->SetEnableUpdate(true);
    // At run time the items are the only copy.
    FStringList.clear();
}

void TQRTListControl::placeScrollbar()
{
    if (columns()) {
        FScrollbar->SetOrientation(ui::TOrientation::Horizontal);
        FScrollbar->SetAlign(ui::TAlignLayout::Bottom);
        FScrollbar->SetHeight(float(FScrollSize));
    } else {
        FScrollbar->SetOrientation(ui::TOrientation::Vertical);
        FScrollbar->SetAlign(ui::TAlignLayout::Right);
        FScrollbar->SetWidth(float(FScrollSize));
    }
}

void TQRTListControl::scrollbarUpdate(int AMax, int APos, bool AVisible)
{
    FDisableScrollbarEvent = true;
    FScrollVisible = AVisible;
    FScrollbar->SetMax(AVisible ? float(AMax) : 0.0f);
    FScrollbar->SetViewportSize(float(columns() ? FModel->Region().width() : FModel->Region().height()));
    FScrollbar->SetValue(float(APos));
    FScrollbar->SetVisible(AVisible && !FHideScrollbars);
    FDisableScrollbarEvent = false;
}

void TQRTListControl::originChanged()
{
    FDisableScrollbarEvent = true;
    FScrollbar->SetValue(float(base::RoundToInt(columns() ? FModel->Origin().x() : FModel->Origin().y())));
    FDisableScrollbarEvent = false;
    if (OnOriginChanged) OnOriginChanged(this);
}

void TQRTListControl::Resize()
{
    ui::TControl::Resize();
    FModel->Resize(LocalRect());
}

void TQRTListControl::Paint(QPainter& canvas)
{
    canvas.save();
    canvas.setClipRect(LocalRect());
    if (FFill.alpha() > 0) canvas.fillRect(LocalRect(), FFill);
    // The tree has already applied the control's opacity to the painter.
    FModel->PaintContent(canvas, QPointF(0, 0), 1, 1);
    canvas.restore();
}

// ---- pointer ----

void TQRTListControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    SetFocus();
    ui::TNotifyEvent longPressed;
    if (OnLongPressed) {
        const QPointF at(x, y);
        longPressed = [this, at](ui::TObject*) {
            FModel->SetItemIndex(FModel->GetItemAt(float(base::RoundToInt(at.x())), float(base::RoundToInt(at.y()))), false, false);
            FPanning = false;
            if (OnLongPressed) OnLongPressed(this);
        };
    }
    gesture().MouseDown(x, y, longPressed);
    FPanning = button == ui::TMouseButton::Left;
    FDownPos = QPointF(x, y);
    FDownOrigin = FModel->Origin();
    if (MouseDownSelected && button != ui::TMouseButton::Right)
        FModel->SetItemIndex(FModel->GetItemAt(float(base::RoundToInt(x)), float(base::RoundToInt(y))), false, false);
}

void TQRTListControl::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (!FPanning) return;
    gesture().MouseMove(x, y);
    if (columns()) FModel->SetOrgX(float(FDownOrigin.x() + FDownPos.x() - x));
    else FModel->SetOrgY(float(FDownOrigin.y() + FDownPos.y() - y));
}

void TQRTListControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    const bool wasPanning = FPanning;
    FPanning = false;
    ui::TControl::MouseUp(button, shift, x, y);
    base::TGestureRecognizer& g = gesture();
    g.MouseUp(x, y);
    if (!wasPanning) return;
    if (FModel->NeedCheckCache()) FModel->TrimCaches();
    if (!g.JustTapped()) return;
    // A tap: the item under it becomes current, then the click is reported.
    FModel->DoTapped(shift, x, y);
    if (FModel->GetItemAt(float(base::RoundToInt(x)), float(base::RoundToInt(y))) >= 0 && !(shift & ui::ssDouble) &&
        OnMouseClicked)
        OnMouseClicked(this, x, y, shift);
}

void TQRTListControl::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    handled = FModel->ChangeOrigin(wheelDelta <= 0 ? 16 : -16);
}

// ---- keys ----

void TQRTListControl::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    if (!(shift & (ui::ssShift | ui::ssCtrl | ui::ssCommand))) {
        switch (key) {
        case 0:
            if (keyChar > QChar(u' ')) {
                FModel->ScrollSeekNear(QString(keyChar));
                keyChar = QChar();
            }
            break;
        case ui::vkReturn:
            if (OnClick) OnClick(this);
            key = 0;
            break;
        case ui::vkPrior:
            FModel->ChangeOrigin(-base::RoundToInt(Height()));
            key = 0;
            break;
        case ui::vkNext:
            FModel->ChangeOrigin(base::RoundToInt(Height()));
            key = 0;
            break;
        case ui::vkEnd:
            FModel->MoveEndItem();
            key = 0;
            break;
        case ui::vkHome:
            FModel->MoveHomeItem();
            key = 0;
            break;
        case ui::vkUp:
            FModel->MoveUpItem();
            key = 0;
            break;
        case ui::vkDown:
            FModel->MoveDownItem();
            key = 0;
            break;
        default:
            break;
        }
    }
    ui::TControl::KeyDown(key, keyChar, shift);
}

} // namespace lumora::controls
