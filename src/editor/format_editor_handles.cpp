// The editing control's parts beside the document: the two selection handles, the busy
// indicator, the quick-tool pop-up's frame and the on-screen keyboard's message.
#include "editor/format_editor.h"

#include "base/input/popup_manager.h"
#include "controls/general_resources.h"
#include "controls/selection_control.h"
#include "editor/busy_indicator.h"
#include "editor/model/editor_lines.h"
#include "editor/model/undo_snapshots.h"
#include "editor/quick_tools.h"
#include "platform/core/messages.h"

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

// How many snapshots the undo list keeps.
constexpr std::int32_t kUndoDepth = 20;
// Handles without their picture (no interface pack): the picture's size.
constexpr float kHandleWidth = 20, kHandleHeight = 30;

} // namespace

void TFormatEditor::InitInputParts()
{
    FUndoObj->Max = kUndoDepth;

    auto makeHandle = [this](int frame) {
        auto* h = new controls::TSelectionControl(this);
        h->SetParent(this);
        h->SetSize(kHandleWidth, kHandleHeight);
        if (controls::TGeneralResources* res = controls::GeneralResources()) {
            h->SetPicture(res->dexSelector);
            h->SetFrameIndex(frame);
        }
        h->SetCursor(ui::TCursor::HandPoint);
        h->SetCanResize(false);
        h->ParentBounds = false;
        h->UseCustomBounds = true;
        h->SetVisible(false);
        h->OnStartMoving = [this, h](ui::TObject*, float, float, bool& go) {
            // The ends are put in order so that each handle moves its own end.
            go = FInfo->eiSelecting;
            if (go && FInfo->eiSelEnd < FInfo->eiSelStart)
                std::swap(FInfo->eiSelStart, FInfo->eiSelEnd);
            if (go)
                FDraggedSelector = h;
        };
        h->OnChange = [this](ui::TObject*) { HandleChange(); };
        return h;
    };
    FStartSelector = makeHandle(0);
    FStartSelector->OnTrack = [this](ui::TObject*) { StartHandleTrack(); };
    FEndSelector = makeHandle(1);
    FEndSelector->OnTrack = [this](ui::TObject*) { EndHandleTrack(); };

    AniIndicator1 = new TAniIndicator(this);
    AniIndicator1->SetParent(this);
    AniIndicator1->SetAlign(ui::TAlignLayout::Center);
    AniIndicator1->SetVisible(false);

    // The pop-up draws nothing of its own: the frame's callout panels are its face.
    auto* popup = new ui::TControl(this);
    popup->SetVisible(false);
    auto* tool = new TFEQuickToolFrm(this);
    tool->SetParent(popup);
    tool->FOnTask = [this](ui::TObject* sender, int task) { QuickToolTask(sender, task); };
    FToolPopup = popup;
    FTool = tool;

    FVKSubscription = ui::TMessageManager::DefaultManager().SubscribeToMessage<base::TQRTKeyboardMessage>(
        [this](ui::TObject*, const base::TQRTKeyboardMessage& m) { VKStateChanged(m.Showing, m.VKBounds); });
}

void TFormatEditor::ReleaseInputParts()
{
    ui::TMessageManager::DefaultManager().Unsubscribe(FVKSubscription);
    FVKSubscription = 0;
    CloseQuickTool();
}

void TFormatEditor::SetBusy(bool busy)
{
    if (!AniIndicator1)
        return;
    AniIndicator1->SetVisible(busy);
    AniIndicator1->SetEnabled(busy);
    if (busy)
        AniIndicator1->BringToFront();
}

// ---- selection handles ----

void TFormatEditor::PositionSelectionHandles()
{
    if (!FStartSelector || !FEndSelector)
        return;
    TEditorLines& lines = *FInfo->eiLines;
    if (!FInfo->eiSelecting || FInfo->eiSelStart == FInfo->eiSelEnd || !IsFocused() || lines.Count() == 0) {
        FStartSelector->SetVisible(false);
        FEndSelector->SetVisible(false);
        return;
    }
    const std::uint32_t start = std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
    const std::uint32_t end = std::max(FInfo->eiSelStart, FInfo->eiSelEnd);
    const QRectF local(0, 0, Width(), Height());
    auto place = [&](controls::TSelectionControl* h, std::uint32_t index, bool below) {
        const float w = h->Width(), hh = h->Height();
        h->CustomBounds = QRectF(QPointF(5 - w / 2, 5 - hh), QPointF(Width() - 16 + w / 2, Height() + 2 * hh / 3));
        if (h == FDraggedSelector)
            return; // it follows the finger until released
        const int line = std::max(0, lines.GetLinePos(index));
        const TLineItem* l = lines.Items(line);
        const QPoint p = GetIndexPoint(line, index);
        double y = double(lines.GetAbsPos(line)) + l->FRegion.MoreHeight + p.y() - FOrigin.y();
        // The start handle stands above the text, the end handle hangs below it.
        if (below)
            y += l->TextHeight() - hh / 3;
        else
            y -= 2 * hh / 3;
        h->SetPosition(float(p.x() - w / 2), float(y));
        h->SetVisible(QRectF(h->Position(), QSizeF(w, hh)).intersects(local));
    };
    place(FStartSelector, start, false);
    place(FEndSelector, end, true);
}

void TFormatEditor::StartHandleTrack() { HandleTrack(true); }

void TFormatEditor::EndHandleTrack() { HandleTrack(false); }

// A dragged handle moves its end of the selection to the text under its foot (the start
// handle) or its head (the end handle); the selection keeps one character at least.
void TFormatEditor::HandleTrack(bool startHandle)
{
    controls::TSelectionControl* h = startHandle ? FStartSelector : FEndSelector;
    const std::uint32_t old = FInfo->eiIndex;
    const double probe = startHandle ? h->Height() - 2 : 5;
    const std::uint32_t i = TextIndexAt(base::RoundToInt(h->Position().x() + h->Width() / 2),
                                        base::RoundToInt(h->Position().y() + probe));
    if (i == old)
        return;
    FInfo->eiIndex = i;
    UpdateCaret();
    if (FInfo->eiSelEnd < FInfo->eiSelStart)
        std::swap(FInfo->eiSelStart, FInfo->eiSelEnd);
    std::uint32_t& end = startHandle ? FInfo->eiSelStart : FInfo->eiSelEnd;
    const std::uint32_t to = startHandle ? (FInfo->eiSelEnd > 0 ? std::min(i, FInfo->eiSelEnd - 1) : 0)
                                         : std::min(std::max(i, FInfo->eiSelStart + 1), FInfo->TextLength());
    if (to != end) {
        end = to;
        RepaintSelection();
    }
}

void TFormatEditor::HandleChange()
{
    // A released handle snaps to its text position.
    FDraggedSelector = nullptr;
    PositionSelectionHandles();
}

} // namespace lumora::editor
