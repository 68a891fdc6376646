// The editing control's pointer input: caret placement by a (deferred) tap, word selection
// by double click, drag selection after a long press or a sideways drag, panning.
#include "editor/format_editor.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_lines.h"
#include "editor/model/hyperlinks.h"
#include "platform/ui/caret.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

constexpr int kTapDelayMs = 10;
constexpr double kDragThreshold = 3;

} // namespace

std::uint32_t TFormatEditor::TextIndexAt(int x, int y)
{
    const int line = GetLineAtPos(x, y);
    const TLineItem* l = FInfo->eiLines->Items(line);
    if (!l)
        return std::min(FInfo->eiIndex, FInfo->TextLength());
    FInfo->SetCurrentLine(line);
    return std::min(l->At + std::uint32_t(CharCountAtX(line, x)), FInfo->TextLength());
}

void TFormatEditor::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if ((shift & ui::ssDouble) != 0) {
        FOldMousePos = QPointF(x, y);
        FLastIndexAtMouse = TextIndexAt(int(std::lround(x)), int(std::lround(y)));
        DoubleClickAt(shift);
        TAbstractFormatEditor::MouseDown(button, shift, x, y);
        return;
    }
    TAbstractFormatEditor::MouseDown(button, shift, x, y);
    if (button == ui::TMouseButton::Left) {
        FIsLeftDown = true;
        FMoved = false;
        // A second press while a tap waits cancels that tap.
        FHandleTapNow = !TapPending();
        FOldMousePos = QPointF(x, y);
        FLastIndexAtMouse = TextIndexAt(int(std::lround(x)), int(std::lround(y)));
        if (ClickLink(int(std::lround(x)), int(std::lround(y)))) {
            FIsLeftDown = false;
            FHandleTapNow = false;
        }
    } else if (button == ui::TMouseButton::Right) {
        DoubleClickAt(shift | ui::ssRight);
    }
}

void TFormatEditor::MouseMove(ui::TShiftState shift, float x, float y)
{
    TAbstractFormatEditor::MouseMove(shift, x, y);
    if (!FIsLeftDown) {
        // Hover: the hand over a link or the selection, the I-beam over text.
        const int line = GetLineAtPos(int(std::lround(x)), int(std::lround(y)));
        ui::TCursor cursor = ui::TCursor::IBeam;
        if (const TLineItem* l = FInfo->eiLines->Items(line)) {
            TLineInfo saved = FInfo->eiCurrentLine;
            const std::int32_t keep = FInfo->CurrentLine();
            const std::uint32_t i = std::min(l->At + std::uint32_t(CharCountAtX(line, int(std::lround(x)))),
                                             FInfo->TextLength());
            FInfo->SetCurrentLine(keep);
            FInfo->eiCurrentLine = saved;
            const bool inSelection = FInfo->eiSelecting && i >= std::min(FInfo->eiSelStart, FInfo->eiSelEnd) &&
                                     i < std::max(FInfo->eiSelStart, FInfo->eiSelEnd);
            if (inSelection || FInfo->eiLinks->HyperLinkAt(i))
                cursor = ui::TCursor::HandPoint;
        }
        SetCursor(cursor);
        return;
    }
    if (FDoingSelecting) {
        ExtendSelection(int(std::lround(x)), int(std::lround(y)));
        return;
    }
    const double dx = std::abs(x - FOldMousePos.x()), dy = std::abs(y - FOldMousePos.y());
    if (!FPanning && (dx <= kDragThreshold || dy <= kDragThreshold))
        return;
    FMoved = true;
    if (!FPanning && dx > dy && FLastIndexAtMouse >= 0) {
        StartSelecting();
        ExtendSelection(int(std::lround(x)), int(std::lround(y)));
        return;
    }
    if (!FPanning) {
        FPanning = true;
        Caret->SetTemporarilyHidden(true);
    }
    ScrollTo(int(std::lround(FOldMousePos.y() - y + FOrigin.y())));
    FOldMousePos = QPointF(x, y);
}

void TFormatEditor::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TAbstractFormatEditor::MouseUp(button, shift, x, y);
    if (button != ui::TMouseButton::Left || !FIsLeftDown)
        return;
    const bool tap = !FMoved && !FDoingSelecting && !FPanning;
    if (FPanning)
        EndSelecting();
    FIsLeftDown = false;
    FPanning = false;
    if (FDoingSelecting && FInfo->eiSelecting && FInfo->eiSelEnd < FInfo->eiSelStart)
        std::swap(FInfo->eiSelStart, FInfo->eiSelEnd);
    FDoingSelecting = false;
    if (tap)
        StartTapTimer();
}

void TFormatEditor::LongPress()
{
    if (FIsLeftDown && !FPanning)
        StartSelecting();
}

void TFormatEditor::StartSelecting()
{
    FDoingSelecting = true;
    FHandleTapNow = false;
    if (FLastIndexAtMouse >= 0)
        FInfo->eiIndex = std::uint32_t(FLastIndexAtMouse);
    FInfo->eiSelecting = false;
    FInfo->eiSelStart = FInfo->eiSelEnd = FInfo->eiIndex;
}

void TFormatEditor::ExtendSelection(int x, int y)
{
    Caret->SetTemporarilyHidden(true);
    const std::uint32_t old = FInfo->eiIndex;
    std::uint32_t i = TextIndexAt(x, y);
    if (FInfo->CharAt(i) == u'\n' && i > 0)
        --i; // never between CR and LF
    FInfo->eiIndex = i;
    UpdateCaret();
    if (i != old) {
        if (!FInfo->eiSelecting)
            FInfo->eiSelStart = old;
        FInfo->eiSelEnd = i;
        FInfo->eiSelecting = FInfo->eiSelStart != FInfo->eiSelEnd;
        RefreshContent();
    }
}

void TFormatEditor::DoubleClickAt(ui::TShiftState shift)
{
    if ((shift & ui::ssRight) == 0)
        SelectWordAt();
}

void TFormatEditor::SelectWordAt()
{
    if (FLastIndexAtMouse >= 0)
        FInfo->eiIndex = std::uint32_t(FLastIndexAtMouse);
    UpdateCaret();
    std::int64_t start = 0, end = 0;
    if (FInfo->eiBuffers->GetWordRangeAt(FInfo->eiIndex, start, end)) {
        FInfo->SetSelText(start, end + 1);
        RefreshContent();
        if (OnTextClick)
            OnTextClick(this);
    }
    FHandleTapNow = false;
}

bool TFormatEditor::ClickLink(int x, int y)
{
    const std::uint32_t index = FInfo->eiIndex;
    if (index >= FInfo->TextLength() || FInfo->CharAt(index) == 1)
        return false;
    TLinkItem* link = FInfo->eiLinks->HyperLinkAt(index);
    if (!link)
        return false;
    const int line = GetLineAtPos(x, y);
    if (line < 0)
        return false;
    if (x > GetIndexPoint(line, std::uint32_t(std::max(0, link->Info.ikEnd)) + 1).x())
        return false;
    RaiseLinkClick(this, *link, x, y, OnHyperLink, OnCommentClick);
    return true;
}

bool TFormatEditor::TapPending() const { return FTapTimer && FTapTimer->isActive(); }

void TFormatEditor::StartTapTimer()
{
    if (!FHandleTapNow)
        return;
    if (!FTapTimer) {
        FTapTimer = std::make_unique<QTimer>();
        FTapTimer->setSingleShot(true);
        FTapTimer->setInterval(kTapDelayMs);
        QObject::connect(FTapTimer.get(), &QTimer::timeout, [this] { TapTimerFire(); });
    }
    FTapTimer->start();
}

void TFormatEditor::TapTimerFire()
{
    if (FTapTimer)
        FTapTimer->stop();
    if (!FHandleTapNow)
        return;
    if (FInfo->eiSelecting) {
        FInfo->eiSelecting = false;
        RefreshContent();
        EndSelecting();
    }
    if (FLastIndexAtMouse >= 0) {
        std::uint32_t i = std::min(std::uint32_t(FLastIndexAtMouse), FInfo->TextLength());
        if (FInfo->CharAt(i) == u'\n' && i > 0)
            --i;
        FInfo->eiIndex = i;
        FInfo->SetCurrentLine(std::max(0, FInfo->eiLines->GetLinePos(i)));
    }
    UpdateCaret();
}

} // namespace lumora::editor
