// The editing control's pointer input: caret placement by a (deferred) tap, word selection
// by double click, drag selection after a long press or a sideways drag, panning, hover
// cursors and hot links, and presses on floating objects, which the drag frame moves and
// resizes. Every press, move and release also goes to the gesture recogniser, whose tap and
// long press drive the deferred tap and the drag selection.
#include "editor/format_editor.h"

#include "base/core/general_types.h"
#include "base/input/gesture.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_lines.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "editor/model/undo_snapshots.h"
#include "platform/ui/caret.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace lumora::editor {

namespace {

constexpr int kTapDelayMs = 10;
constexpr double kDragThreshold = 3;
// A resized object whose corner moved further than this on either axis also moves.
constexpr int kMoveTolerance = TMouseDragObject::kMoveTolerance;

int rounded(float v) { return int(std::lround(v)); }

bool canResize(const TObjectItem& o) { return o.Info.oiStyle == osDrawing || o.Info.oiStyle == osTextBox; }

} // namespace

base::TGestureRecognizer& TFormatEditor::Gestures() const
{
    return FGesture ? *FGesture : base::SharedGestureRecognizer();
}

std::uint32_t TFormatEditor::TextIndexAt(int x, int y)
{
    const int line = GetLineAtPos(x, y);
    const TLineItem* l = FInfo->eiLines->Items(line);
    if (!l)
        return std::min(FInfo->eiIndex, FInfo->TextLength());
    FInfo->SetCurrentLine(line);
    return std::min(l->At + std::uint32_t(CharCountAtX(line, x)), FInfo->TextLength());
}

TObjectItem* TFormatEditor::DragFrameObject() const
{
    return FDragObjectId ? FInfo->eiObjects->Find(FDragObjectId) : nullptr;
}

// ---- hit test and hover ----

int TFormatEditor::HitTest(int x, int y, std::int64_t& index)
{
    index = -1;
    const int line = GetLineAtPos(x, y);
    if (const TLineItem* l = FInfo->eiLines->Items(line)) {
        // The current line stays where the caret is.
        TLineInfo saved = FInfo->eiCurrentLine;
        const std::int32_t keep = FInfo->CurrentLine();
        index = std::int64_t(l->At) + CharCountAtX(line, x);
        FInfo->SetCurrentLine(keep);
        FInfo->eiCurrentLine = saved;
    }
    // Objects from the top of the stack down; floating ones were drawn at their document
    // place shifted by the origin, inline ones where their line was drawn.
    FSelectedObjId = 0;
    const auto& list = FInfo->eiObjects->List;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const TObjectItem& o = **it;
        if (o.IsPointIn(QPoint(x, o.Info.oiFloated ? y + FOrigin.y() : y))) {
            FSelectedObjId = o.Id();
            return 3;
        }
    }
    if (index < 0 || index > std::int64_t(FInfo->TextLength()))
        return 0;
    if (TLinkItem* link = FInfo->eiLinks->HyperLinkAt(std::uint32_t(index))) {
        if (GetIndexPoint(line, std::uint32_t(std::max(0, link->Info.ikEnd)) + 1).x() >= x) {
            SetHotspot(link);
            return 2;
        }
        SetHotspot(nullptr);
        return 0;
    }
    SetHotspot(nullptr);
    const std::int64_t a = std::min(FInfo->eiSelStart, FInfo->eiSelEnd);
    const std::int64_t b = std::max(FInfo->eiSelStart, FInfo->eiSelEnd);
    return FInfo->eiSelecting && index >= a && index < b ? 1 : 0;
}

void TFormatEditor::SetHotspot(TLinkItem* link)
{
    const bool had = FCurrentHotspot != nullptr;
    // The hot link may have gone with an edit or a load since; an address is only compared
    // while the link still is in the table.
    const auto& links = FInfo->eiLinks->List;
    const bool alive =
        std::any_of(links.begin(), links.end(), [this](const auto& l) { return l.get() == FCurrentHotspot; });
    if (link && alive && link == FCurrentHotspot)
        return;
    if (!link && !had)
        return;
    FCurrentHotspot = link;
    // A hovered link shows highlighted (its end is its last character); leaving it takes the
    // highlight away.
    if (link)
        FInfo->SetHighlight(link->Info.ikStart, link->Info.ikEnd, false);
    else
        FInfo->SetHighlight(0, 0, false);
}

void TFormatEditor::UpdateHoverCursor(int x, int y)
{
    if (DragFrameMove(x, y) >= 0)
        return;
    switch (HitTest(x, y, MouseIndex)) {
    case 3:
        SetCursor(!FCanModify && !FOptions.Has(TEditorOption::eoObjectClick) ? ui::TCursor::Default
                                                                              : ui::TCursor::HandPoint);
        break;
    case 1:
    case 2: SetCursor(ui::TCursor::HandPoint); break;
    default: SetCursor(ui::TCursor::IBeam); break;
    }
}

int TFormatEditor::DragFrameMove(int x, int y)
{
    if (!FDragObject)
        return -1;
    const int code = FDragObject->MouseMove(x, y);
    // The platform has no diagonal sizing cursors: the corners take the four-way one.
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3: SetCursor(ui::TCursor::SizeAll); break;
    case 4:
    case 6: SetCursor(ui::TCursor::SizeWE); break;
    case 5:
    case 7: SetCursor(ui::TCursor::SizeNS); break;
    case TMouseDragObject::kDrawAnswer: SetCursor(ui::TCursor::Cross); break;
    default: SetCursor(ui::TCursor::HandPoint); break;
    }
    return code;
}

// ---- press, move, release ----

void TFormatEditor::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    if ((shift & ui::ssDouble) != 0) {
        FOldMousePos = QPointF(x, y);
        FLastIndexAtMouse = TextIndexAt(rounded(x), rounded(y));
        DoubleClickAt(shift);
        TAbstractFormatEditor::MouseDown(button, shift, x, y);
        return;
    }
    TAbstractFormatEditor::MouseDown(button, shift, x, y);
    if ((shift & ui::ssTouch) != 0)
        Gestures().TouchDown(x, y);
    if (button == ui::TMouseButton::Right) {
        FOldMousePos = QPointF(x, y);
        DoubleClickAt(shift | ui::ssRight);
        return;
    }
    if (button != ui::TMouseButton::Left)
        return;
    FIsLeftDown = true;
    FMoved = false;
    // A second press while a tap waits cancels that tap.
    FHandleTapNow = !TapPending();
    // The recogniser is shared and outlives controls: its long press reaches this control
    // only while it exists.
    Gestures().MouseDown(x, y, [self = ui::TWeakRef<TFormatEditor>(this)](ui::TObject*) {
        if (TFormatEditor* e = self.Get())
            e->LongPress();
    });
    FOldMousePos = QPointF(x, y);
    FLastIndexAtMouse = TextIndexAt(rounded(x), rounded(y));
    if (FDragObject && FDragObject->Mode() == TMouseDragObject::kModeDraw) {
        FDragObject->MouseDown(rounded(x), rounded(y));
        return;
    }
    if (ClickLink(rounded(x), rounded(y))) {
        FIsLeftDown = false;
        FHandleTapNow = false;
        Gestures().DiscardLongPress();
        return;
    }
    std::int64_t index = -1;
    TObjectItem* object = nullptr;
    if (HitTest(rounded(x), rounded(y), index) == 3)
        object = FInfo->eiObjects->Find(FSelectedObjId);
    // The object takes the press (a sound starts playing, the host hears a click).
    const bool taken = object && object->MouseDown(rounded(x), object->Info.oiFloated ? rounded(y) + FOrigin.y()
                                                                                      : rounded(y));
    object = taken ? FInfo->eiObjects->Find(FSelectedObjId) : nullptr;
    if (taken && object && object->Info.oiFloated && FCanModify) {
        StartObjectDrag(rounded(x), rounded(y), object);
    } else if (!taken && FDragObject) {
        FDragObject.reset();
        FDragObjectId = 0;
        Repaint();
    }
}

void TFormatEditor::MouseMove(ui::TShiftState shift, float x, float y)
{
    TAbstractFormatEditor::MouseMove(shift, x, y);
    Gestures().MouseMove(x, y);
    if (!FIsLeftDown) {
        UpdateHoverCursor(rounded(x), rounded(y));
        return;
    }
    if (FDoingSelecting) {
        ExtendSelection(rounded(x), rounded(y));
        return;
    }
    const double dx = std::abs(x - FOldMousePos.x()), dy = std::abs(y - FOldMousePos.y());
    if (!FPanning && !FDragObject && (dx <= kDragThreshold || dy <= kDragThreshold))
        return;
    if (FDragObject) {
        if (dx > kDragThreshold || dy > kDragThreshold)
            FMoved = true;
        DragFrameMove(rounded(x), rounded(y));
        return;
    }
    FMoved = true;
    if (!FPanning && dx > dy && FLastIndexAtMouse >= 0) {
        StartSelecting();
        ExtendSelection(rounded(x), rounded(y));
        return;
    }
    if (!FPanning) {
        FPanning = true;
        Caret->SetTemporarilyHidden(true);
    }
    ScrollTo(rounded(float(FOldMousePos.y() - y + FOrigin.y())));
    FOldMousePos = QPointF(x, y);
}

void TFormatEditor::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    TAbstractFormatEditor::MouseUp(button, shift, x, y);
    if (button != ui::TMouseButton::Left || !FIsLeftDown)
        return;
    base::TGestureRecognizer& g = Gestures();
    g.MouseUp(x, y);
    if (FPanning)
        EndSelecting();
    FIsLeftDown = false;
    FPanning = false;
    if (FDoingSelecting) {
        if (FInfo->eiSelecting && FInfo->eiSelEnd < FInfo->eiSelStart)
            std::swap(FInfo->eiSelStart, FInfo->eiSelEnd);
        PositionSelectionHandles();
    }
    FDoingSelecting = false;
    EndObjectDrag(rounded(x), rounded(y));
    if (g.JustTapped() && !FMoved)
        StartTapTimer();
}

// ---- long press and drag selection ----

void TFormatEditor::LongPress()
{
    if (FIsLeftDown && !FPanning && !FDragObject)
        StartSelecting();
}

void TFormatEditor::StartSelecting()
{
    EndUndoRun();
    FDoingSelecting = true;
    FHandleTapNow = false;
    if (FLastIndexAtMouse >= 0)
        FInfo->eiIndex = std::uint32_t(FLastIndexAtMouse);
    FInfo->eiSelecting = false;
    FInfo->eiSelStart = FInfo->eiSelEnd = FInfo->eiIndex;
    SetCursor(ui::TCursor::Default);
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

// ---- double and right click ----

void TFormatEditor::DoubleClickAt(ui::TShiftState shift)
{
    if (FCanModify) {
        const int x = rounded(float(FOldMousePos.x())), y = rounded(float(FOldMousePos.y()));
        if (TObjectItem* o = FInfo->eiObjects->DblClick(x, y)) {
            FIsLeftDown = false;
            if (FDragObject) {
                FDragObject->MouseUp(x, y);
                FDragObject.reset();
                FDragObjectId = 0;
            }
            ModifyObject(o);
            return;
        }
    }
    if ((shift & ui::ssRight) == 0)
        SelectWordAt();
}

void TFormatEditor::SelectWordAt()
{
    EndUndoRun();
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

// ---- taps ----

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
    if (FHandleTapNow)
        TapAt();
}

void TFormatEditor::TapAt()
{
    EndUndoRun();
    if (FInfo->eiSelecting) {
        FInfo->eiSelecting = false;
        RefreshContent();
        EndSelecting();
        PositionSelectionHandles();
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

// ---- objects ----

void TFormatEditor::DoObjectClick(void* obj, int, int)
{
    auto* item = static_cast<TObjectItem*>(obj);
    if (!item)
        return;
    if (OnObjClick)
        OnObjClick(this, item, &item->Info);
    RefreshContent();
}

void* TFormatEditor::DoQueryObjectData(TObjectInfo* info, std::uint32_t& dataSize)
{
    dataSize = 0;
    void* handle = nullptr;
    if (info && OnQueryObjData)
        OnQueryObjData(this, base::DecodeAnsi(info->oiIDText.left(128)), info->oiStyle, handle, dataSize);
    return handle;
}

void TFormatEditor::SetDarkMode(bool value)
{
    FInfo->eiObjects->SetDarkMode(value);
    Refresh();
}

bool TFormatEditor::HasOldImageFormat() const { return FInfo->eiObjects->HasOldImageFormat(); }

TObjectInfo* TFormatEditor::GetObject(int index) const
{
    TObjectItem* o = FInfo->eiObjects->GetObject(index);
    return o ? &o->Info : nullptr;
}

// ---- floating objects under the drag frame ----

void TFormatEditor::SyncDragFrame(TObjectItem* object)
{
    if (FDragObject && object)
        FDragObject->UpdatePosAndSize(object->TheX, object->TheY, object->DataWidth(), object->DataHeight());
}

void TFormatEditor::StartObjectDrag(int x, int y, TObjectItem* object)
{
    if (!FDragObject)
        FDragObject = std::make_unique<TMouseDragObject>();
    if (FDragObjectId != object->Id()) {
        FDragObjectId = object->Id();
        FDragObject->ParentControl = this;
        FDragObject->Orientation = TDragOrientation::doAnywhere;
        FDragObject->OnPaint = nullptr;
        FDragObject->SetMode(TMouseDragObject::kModeMove);
        SyncDragFrame(object);
    } else if (FDragObject->PositionX() != object->TheX || FDragObject->PositionY() != object->TheY ||
               FDragObject->Width() != object->DataWidth() || FDragObject->Height() != object->DataHeight()) {
        // The same object drawn elsewhere since (scrolled, moved by the text): the frame follows.
        SyncDragFrame(object);
    }
    const QRect& b = FInfo->eiBoundRect;
    // A move may go anywhere down the document; a resize stays within the visible part.
    if (FDragObject->Mode() == TMouseDragObject::kModeResize)
        FDragObject->SetRegion(base::TRect{b.left(), b.top(), EdgeRight(b), EdgeBottom(b)});
    else
        FDragObject->SetRegion(base::TRect{b.left(), -1, EdgeRight(b), -1});
    FDragObject->MouseDown(x, y);
    Repaint();
}

bool TFormatEditor::FloatObjectAt(int x, int y, TObjectItem* object)
{
    TEditorLines& lines = *FInfo->eiLines;
    if (!object || lines.Count() == 0)
        return false;
    const int c = lines.GetLineAtAbsPos(object->Info.oiPosition);
    const int e = lines.GetLineAtAbsPos(y + FOrigin.y());
    if (!FInfo->eiObjects->SetFloatedAt(object, x, lines.GetAbsPos(e))) {
        // Nothing moved: the snapshot taken for the move has nothing to restore.
        FUndoObj->ClearLast();
        return false;
    }
    object->Info.oiAnchorAt = lines.Items(e)->At;
    RelayoutFromLine(std::max(0, std::min(c, e) - 1));
    UpdateCaret();
    return true;
}

void TFormatEditor::EndObjectDrag(int x, int y)
{
    if (!FDragObject) {
        Repaint();
        return;
    }
    FDragObject->MouseUp(x, y);
    TMouseDragObject& frame = *FDragObject;
    if (frame.Mode() == TMouseDragObject::kModeDraw) {
        // The box drawn after the drawing dialog becomes the drawing, shown resizable; a press
        // without a drag drew nothing and the next drag still draws.
        CreateDrawingFromFrame();
        if (TObjectItem* drawn = DragFrameObject()) {
            RefreshContent();
            frame.SetMode(TMouseDragObject::kModeResize);
            SyncDragFrame(drawn);
        }
        Repaint();
        return;
    }
    TObjectItem* object = DragFrameObject();
    if (object && frame.Changed()) {
        if (frame.Mode() == TMouseDragObject::kModeMove) {
            SnapshotBefore(ukObject);
            FloatObjectAt(frame.PositionX(), frame.PositionY(), object);
            DoChanged();
        } else if (frame.Mode() == TMouseDragObject::kModeResize) {
            SnapshotBefore(ukObject);
            if (canResize(*object)) {
                const auto w = std::uint16_t(std::clamp(frame.Width(), 1, 65535));
                const auto h = std::uint16_t(std::clamp(frame.Height(), 1, 65535));
                object->Info.oiWidth = w;
                object->Info.oiHeight = h;
                object->FOriginWidth = w;
                object->FOriginHeight = h;
            }
            if (std::abs(frame.PositionX() - object->TheX) > kMoveTolerance ||
                std::abs(frame.PositionY() - object->TheY) > kMoveTolerance) {
                FloatObjectAt(frame.PositionX(), frame.PositionY(), object);
            } else {
                RelayoutFromLine(std::max(0, FInfo->eiLines->GetLineAtAbsPos(object->Info.oiPosition) - 1));
                UpdateCaret();
            }
            DoChanged();
        }
    }
    // The frame shows where the object now stands; objects that can be resized show the
    // handles from now on.
    RefreshContent();
    if (object && frame.Mode() != TMouseDragObject::kModeDraw) {
        if (canResize(*object) && frame.Mode() != TMouseDragObject::kModeResize)
            frame.SetMode(TMouseDragObject::kModeResize);
        SyncDragFrame(object);
    }
    Repaint();
}

} // namespace lumora::editor
