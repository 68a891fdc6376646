#include "controls/list_control.h"

#include "platform/core/keys.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::controls {

TQRTListControl::TQRTListControl(ui::TComponent* AOwner) : TQRTListControl(AOwner, TDeferModel{})
{
    SetupModel();
}

TQRTListControl::TQRTListControl(ui::TComponent* AOwner, TDeferModel) : TExerciseControl(AOwner)
{
    SetTabStop(true);
    SetSize(300, 450);
}

TQRTListControl::~TQRTListControl() = default;

std::unique_ptr<TQRTListModel> TQRTListControl::NewListModel() { return std::make_unique<TQRTListModel>(LocalRect()); }

std::unique_ptr<TExerciseModel> TQRTListControl::CreateModel()
{
    auto model = NewListModel();
    model->Parent = this;
    FListModel = model.get();
    return model;
}

void TQRTListControl::SetHideScrollbars(bool v)
{
    FHideScrollbars = v;
    Scrollbar()->SetVisible(FScrollVisible && !FHideScrollbars);
}

void TQRTListControl::SetColumnWidth(int v)
{
    FListModel->SetColumnWidth(v);
    SetScrollAxis(!columns());
    FListModel->UpdateScrollbar();
}

void TQRTListControl::SetFill(const QColor& c)
{
    FFill = c;
    Repaint();
}

void TQRTListControl::SetStringItems(const QStringList& items)
{
    FStringList = items;
    FListModel->SetEnableUpdate(false);
    FListModel->Clear();
    for (const QString& s : FStringList) FListModel->AddItem(s, true);
    FListModel->SetEnableUpdate(true);
    // At run time the items are the only copy.
    FStringList.clear();
}

void TQRTListControl::ScrollbarUpdate(int max, int pos, bool visible)
{
    TExerciseControl::ScrollbarUpdate(max, pos, visible);
    FScrollVisible = visible;
    if (FHideScrollbars) Scrollbar()->SetVisible(false);
}

void TQRTListControl::scrollTo(int value)
{
    if (columns()) FListModel->SetOrgX(float(value));
    else FListModel->SetOrgY(float(value));
}

void TQRTListControl::HScrollChanged(int, int value) { scrollTo(value); }

void TQRTListControl::VScrollChanged(int, int value) { scrollTo(value); }

void TQRTListControl::OriginChanged()
{
    const bool muted = FDisableScrollbarEvent;
    FDisableScrollbarEvent = true;
    Scrollbar()->SetValue(float(base::RoundToInt(columns() ? FListModel->Origin().x() : FListModel->Origin().y())));
    FDisableScrollbarEvent = muted;
    if (OnOriginChanged) OnOriginChanged(this);
}

void TQRTListControl::Paint(QPainter& canvas)
{
    if (!FListModel) return;
    canvas.save();
    // Within the clip the tree already set: a parent that clips its children (a collapsed
    // block, a scroll box) also clips the list.
    canvas.setClipRect(LocalRect(), Qt::IntersectClip);
    if (FFill.alpha() > 0) canvas.fillRect(LocalRect(), FFill);
    // The tree has already applied the control's opacity to the painter; the bounce moves
    // the whole picture.
    FListModel->PaintContent(canvas, QPointF(BouncingPos()), 1, 1);
    canvas.restore();
}

// ---- pointer ----

void TQRTListControl::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TExerciseControl::MouseDown(button, shift, x, y);
    SetFocus();
    if (MouseDownSelected && button != ui::TMouseButton::Right)
        FListModel->SetItemIndex(FListModel->GetItemAt(float(base::RoundToInt(x)), float(base::RoundToInt(y))), false, false);
}

void TQRTListControl::DoLongPress(float x, float y)
{
    FListModel->SetItemIndex(FListModel->GetItemAt(float(base::RoundToInt(x)), float(base::RoundToInt(y))), false, false);
}

void TQRTListControl::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if (FListModel->NeedCheckCache()) FListModel->TrimCaches();
    TExerciseControl::MouseUp(button, shift, x, y);
}

void TQRTListControl::StopSwiping()
{
    TExerciseControl::StopSwiping();
    if (FListModel && FListModel->NeedCheckCache()) FListModel->TrimCaches();
}

void TQRTListControl::DoMouseClicked(ui::TShiftState shift, float x, float y)
{
    // A tap: the item under it becomes current, then the click is reported.
    FListModel->DoTapped(shift, x, y);
    if (FListModel->GetItemAt(float(base::RoundToInt(x)), float(base::RoundToInt(y))) >= 0 && !(shift & ui::ssDouble) &&
        OnMouseClicked)
        OnMouseClicked(this, x, y, shift);
}

void TQRTListControl::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    handled = FListModel->ChangeOrigin(wheelDelta <= 0 ? 16 : -16);
}

// ---- keys ----


void TQRTListControl::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    if (!(shift & (ui::ssShift | ui::ssCtrl | ui::ssCommand))) {
        switch (key) {
        case 0:
            if (keyChar > QChar(u' ')) {
                FListModel->ScrollSeekNear(QString(keyChar));
                keyChar = QChar();
            }
            break;
        case ui::vkReturn:
            if (OnClick) OnClick(this);
            key = 0;
            break;
        case ui::vkPrior:
            FListModel->ChangeOrigin(-base::RoundToInt(Height()));
            key = 0;
            break;
        case ui::vkNext:
            FListModel->ChangeOrigin(base::RoundToInt(Height()));
            key = 0;
            break;
        case ui::vkEnd:
            FListModel->MoveEndItem();
            key = 0;
            break;
        case ui::vkHome:
            FListModel->MoveHomeItem();
            key = 0;
            break;
        case ui::vkUp:
            FListModel->MoveUpItem();
            key = 0;
            break;
        case ui::vkDown:
            FListModel->MoveDownItem();
            key = 0;
            break;
        default:
            break;
        }
    }
    ui::TControl::KeyDown(key, keyChar, shift);
}

} // namespace lumora::controls
