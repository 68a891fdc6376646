// The editing control's embedded objects and hyperlinks: inserting objects through their
// dialogs, switching them between floating and inline, moving, resizing and stacking floating
// objects with the drag frame, and setting, changing and removing links and comments.
//
// Every new object goes through InsertNewObject: when the object table has no free id the
// object is freed there and nothing is placed, so a placeholder always names an object.
// Object pointers handed back by dialogs, the drag frame and the equation editor are
// compared with the table before they are used: the object may have been deleted with its
// text while the dialog was open.
#include "editor/format_editor.h"

#include "base/input/popup_manager.h"
#include "editor/dialogs/hyperlink_frame.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_lines.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "editor/model/undo_snapshots.h"
#include "editor/picture_insert.h"
#include "equation/designer/equation_editor.h"
#include "platform/ui/form.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace lumora::editor {

namespace {

// The insert codes of InsertObjectOf.
enum : int {
    icPicture = 2,
    icSound = 4,
    icCaption = 7,
    icDrawing = 8,
    icTextBox = 10,
    icEquation = 12,
};

bool canResize(const TObjectItem& o) { return o.Info.oiStyle == osTextBox || o.Info.oiStyle == osDrawing; }

// A text box or a drawing takes a new size as its natural size; other kinds keep theirs.
void resetSize(TObjectItem& o, int width, int height)
{
    if (!canResize(o))
        return;
    o.Info.oiWidth = std::uint16_t(std::clamp(width, 1, 65535));
    o.Info.oiHeight = std::uint16_t(std::clamp(height, 1, 65535));
    o.FOriginWidth = o.Info.oiWidth;
    o.FOriginHeight = o.Info.oiHeight;
}

QByteArray sized(const QByteArray& bytes, int size) { return bytes.leftJustified(size, '\0', true); }

// The record a dialog hands back keeps the object's identity.
TObjectInfo keepIdentity(const TObjectInfo& record, const TObjectItem& o)
{
    TObjectInfo r = record;
    r.oiID = o.Info.oiID;
    r.oiStyle = o.Info.oiStyle;
    return r;
}

void setTextBoxSize(TObjectItem& o)
{
    o.Info.oiSize = o.DataSize() - std::uint32_t(kObjectInfoSize);
}

// The shape of a drawing record in a rectangle, as the drawing itself draws it.
void paintShape(QPainter& p, const QRectF& rect, const QByteArray& drawing, bool leftToRight, bool downwards)
{
    if (drawing.size() < kDrawingInfoSize)
        return;
    const auto* d = reinterpret_cast<const std::uint8_t*>(drawing.constData());
    auto u32 = [&](int at) { return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
                                    std::uint32_t(d[at + 3]) << 24; };
    auto colour = [](std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    const int width = std::max(1, int(d[9] | d[10] << 8));
    const bool outline = d[19] != 0, fill = d[20] != 0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour(u32(11)), width));
    if (d[0] == 0) {
        const QPointF a(leftToRight ? rect.left() : rect.right(), downwards ? rect.top() : rect.bottom());
        const QPointF b(leftToRight ? rect.right() : rect.left(), downwards ? rect.bottom() : rect.top());
        p.drawLine(a, b);
    } else {
        QPainterPath path;
        if (d[0] == 2)
            path.addEllipse(rect);
        else
            path.addRect(rect);
        if (fill)
            p.fillPath(path, colour(u32(15)));
        if (outline)
            p.strokePath(path, p.pen());
    }
    p.restore();
}

} // namespace

// ---- the object table ----

bool TFormatEditor::IsOwnObject(const TObjectItem* obj) const
{
    return obj && FInfo->eiObjects->IndexInList(obj) >= 0;
}

TObjectItem* TFormatEditor::GetObjectOfID(std::uint8_t id) const { return FInfo->eiObjects->Find(id); }

TObjectItem* TFormatEditor::SelectedObject() const
{
    return IsOwnObject(FSelectedObj) ? FSelectedObj : nullptr;
}

std::uint8_t TFormatEditor::AddObjectFrom(const TFormatEditor& doc, std::uint8_t objID)
{
    const TObjectItem* source = doc.GetObjectOfID(objID);
    return source ? FInfo->eiObjects->NewObjectFrom(*source) : 0;
}

// ---- placing new objects ----

bool TFormatEditor::InsertNewObject(std::unique_ptr<TObjectItem> obj)
{
    if (!obj)
        return false;
    TObjectItem* added = obj.get();
    // A full table frees the object here; nothing of the document changes.
    if (!FInfo->eiObjects->AddNewObject(std::move(obj)))
        return false;
    ObjectInserted(added);
    FIsModified = true;
    return true;
}

void TFormatEditor::ObjectInserted(TObjectItem* obj)
{
    if (!IsOwnObject(obj))
        return;
    FInfo->CancelCalculating();
    if (FEnableFitObjs)
        FInfo->eiObjects->FitObjects();
    if (obj->Info.oiFloated)
        FloatObjectAtCaretLine(obj);
    else
        InsertObjectPlaceholder(obj->Id());
}

void TFormatEditor::FloatObjectAtCaretLine(TObjectItem* obj)
{
    TEditorLines& lines = *FInfo->eiLines;
    const int line = std::max(0, lines.GetLinePos(std::min(FInfo->eiIndex, FInfo->TextLength())));
    FInfo->SetCurrentLine(line);
    obj->Info.oiPosition = lines.GetAbsPos(line);
    obj->Info.oiAnchorAt = lines.Items(line) ? lines.Items(line)->At : 0;
    obj->FPositionInvalid = false;
    RelayoutFromLine(line);
    UpdateCaret();
    RefreshContent();
    DoChanged();
    SetFocus();
}

void TFormatEditor::InsertObjectPlaceholder(std::uint8_t id)
{
    const std::uint32_t caret = std::min(FInfo->eiIndex, FInfo->TextLength());
    const char16_t placeholder = 1;
    if (!FInfo->eiBuffers->InsertChar(&placeholder, id, 1, caret)) {
        FInfo->eiObjects->DeleteObject(id);
        return;
    }
    FInfo->AdjustHighlight(caret, 1);
    FInfo->eiSelecting = false;
    FInfo->eiIndex = caret + 1;
    UpdateLinesFrom(caret, 1, 0);
    AfterTextChange();
    SetFocus();
}

// ---- opening the dialogs ----

void TFormatEditor::InsertObjectOf(int style)
{
    switch (style) {
    case icPicture: OpenObjectDialog(ObjectDialogs.Picture, nullptr); break;
    case icSound: OpenObjectDialog(ObjectDialogs.Sound, nullptr); break;
    case icCaption: OpenObjectDialog(ObjectDialogs.Caption, nullptr); break;
    case icDrawing: OpenObjectDialog(ObjectDialogs.Drawing, nullptr); break;
    case icTextBox: OpenObjectDialog(ObjectDialogs.TextBox, nullptr); break;
    case icEquation: OpenEquationEditor(nullptr); break;
    default: break;
    }
}

void TFormatEditor::OpenObjectDialog(const TObjectDialogOpener& opener, TObjectItem* obj)
{
    if (opener)
        opener(this, obj);
}

void TFormatEditor::OpenEquationEditor(TObjectItem* obj)
{
    if (ObjectDialogs.Equation) {
        ObjectDialogs.Equation(this, obj);
        return;
    }
    ui::TControl* host = ParentForm();
    if (!host)
        return;
    const TCharFormat sel = SelFormat();
    equation::TEQCharFormat format;
    format.ftFaceName = sel.FaceName().toLatin1();
    format.ftHeight = sel.ftHeight;
    format.ftAttr = sel.ftAttr;
    // The editor is a layer on the form: this control or the object may be gone by the time
    // it answers.
    ui::TWeakRef<TFormatEditor> self(this);
    equation::TEquationEditor* editor = equation::ShowEquationEditor(
        host, obj ? obj->Equation() : nullptr, obj ? obj->EquationFont() : nullptr, nullptr, format,
        [self, obj](equation::TEquationEditor*, ui::TModalResult result, std::unique_ptr<equation::TEquation> eq,
                    const base::TCanvasFont& font) {
            if (TFormatEditor* ed = self.Get(); ed && result == ui::mrOk)
                ed->EquationEditorDone(obj, eq.get(), font);
        });
    if (editor)
        editor->SetUseDibFont(FUseDibFont);
}

void TFormatEditor::ModifyObject(TObjectItem* obj)
{
    if (!IsOwnObject(obj))
        return;
    switch (obj->Info.oiStyle) {
    case osPicture:
    case osPictureOld:
    case osPictureAlt: OpenObjectDialog(ObjectDialogs.Picture, obj); break;
    case osSound: OpenObjectDialog(ObjectDialogs.Sound, obj); break;
    case osCaption: OpenObjectDialog(ObjectDialogs.Caption, obj); break;
    case osDrawing: OpenObjectDialog(ObjectDialogs.Drawing, obj); break;
    case osTextBox: OpenObjectDialog(ObjectDialogs.TextBox, obj); break;
    case osEquation: OpenEquationEditor(obj); break;
    default: return;
    }
    DoChanged();
}

void TFormatEditor::ModifySelectedObject()
{
    if (TObjectItem* o = SelectedObject())
        ModifyObject(o);
}

// ---- the dialogs' answers ----

void TFormatEditor::PictureDialogDone(TObjectItem* obj, const TObjectInfo& info, const QImage& image)
{
    if (!obj) {
        TObjectInfo r = info;
        r.oiStyle = IsPictureStyle(r.oiStyle) ? r.oiStyle : std::uint16_t(osPicture);
        QByteArray bytes;
        if (!r.oiLink) {
            bytes = EncodePictureBytes(image);
            if (bytes.isEmpty())
                return; // an embedded picture without a picture
            r.oiWidth = std::uint16_t(std::clamp(image.width(), 1, 65535));
            r.oiHeight = std::uint16_t(std::clamp(image.height(), 1, 65535));
        }
        r.oiSize = std::uint32_t(bytes.size());
        InsertNewObject(std::make_unique<TObjectItem>(FInfo.get(), r, bytes));
        return;
    }
    if (!IsOwnObject(obj) || !IsPictureStyle(obj->Info.oiStyle))
        return;
    if (const QByteArray bytes = EncodePictureBytes(image); !bytes.isEmpty()) {
        obj->KindData = bytes; // the decoded picture follows the new bytes
        obj->Info.oiSize = std::uint32_t(bytes.size());
        obj->FOriginWidth = std::clamp(image.width(), 1, 65535);
        obj->FOriginHeight = std::clamp(image.height(), 1, 65535);
        obj->Info.oiWidth = std::uint16_t(obj->FOriginWidth);
        obj->Info.oiHeight = std::uint16_t(obj->FOriginHeight);
    }
    TObjectInfo r = keepIdentity(info, *obj);
    r.oiWidth = obj->Info.oiWidth;
    r.oiHeight = obj->Info.oiHeight;
    r.oiSize = obj->Info.oiSize;
    ApplyObjectInfo(obj, r);
    FIsModified = true;
}

void TFormatEditor::SoundDialogDone(TObjectItem* obj, const TObjectInfo& info)
{
    if (obj && IsOwnObject(obj) && obj->Info.oiStyle == osSound) {
        TObjectInfo r = keepIdentity(info, *obj);
        r.oiWidth = obj->Info.oiWidth;
        r.oiHeight = obj->Info.oiHeight;
        r.oiSize = obj->Info.oiSize;
        ApplyObjectInfo(obj, r);
    } else if (!obj) {
        TObjectInfo r = info;
        r.oiStyle = osSound;
        r.oiSize = 0; // a new sound carries no data of its own
        InsertNewObject(std::make_unique<TObjectItem>(FInfo.get(), r, QByteArray()));
    }
    FIsModified = true;
}

void TFormatEditor::CaptionDialogDone(TObjectItem* obj, const TObjectInfo& info, const QByteArray& attributes)
{
    if (obj && IsOwnObject(obj) && obj->Info.oiStyle == osCaption) {
        obj->KindData = sized(attributes, kCaptionInfoSize);
        obj->RenderCaptionGlyph();
        TObjectInfo r = keepIdentity(info, *obj);
        r.oiWidth = obj->Info.oiWidth;
        r.oiHeight = obj->Info.oiHeight;
        r.oiSize = kCaptionInfoSize;
        ApplyObjectInfo(obj, r);
    } else if (!obj) {
        TObjectInfo r = info;
        r.oiStyle = osCaption;
        r.oiSize = kCaptionInfoSize;
        auto item = std::make_unique<TObjectItem>(FInfo.get(), r, sized(attributes, kCaptionInfoSize));
        item->RenderCaptionGlyph();
        InsertNewObject(std::move(item));
    }
    FIsModified = true;
}

void TFormatEditor::TextboxDialogDone(TObjectItem* obj, const TObjectInfo& info, const QByteArray& attributes,
                                      const QString& text)
{
    if (obj && IsOwnObject(obj) && obj->Info.oiStyle == osTextBox) {
        obj->KindData = sized(attributes, kTextInfoSize);
        obj->Text = text;
        TObjectInfo r = keepIdentity(info, *obj);
        ApplyObjectInfo(obj, r);
        obj->FOriginWidth = obj->Info.oiWidth;
        obj->FOriginHeight = obj->Info.oiHeight;
        setTextBoxSize(*obj);
    } else if (!obj) {
        TObjectInfo r = info;
        r.oiStyle = osTextBox;
        r.oiFloated = true; // a text box always floats
        r.oiLayout = 0;
        auto item = std::make_unique<TObjectItem>(FInfo.get(), r, sized(attributes, kTextInfoSize));
        item->Text = text;
        setTextBoxSize(*item);
        InsertNewObject(std::move(item));
    }
    FIsModified = true;
}

void TFormatEditor::DrawingDialogDone(TObjectItem* obj, const TObjectInfo& info, const QByteArray& attributes)
{
    if (obj && IsOwnObject(obj) && obj->Info.oiStyle == osDrawing) {
        // The dialog edits the shape's look; its direction and any bytes after the record stay.
        QByteArray data = sized(obj->KindData, kDrawingInfoSize);
        const QByteArray look = sized(attributes, kDrawingInfoSize);
        data.replace(0, 1, look.left(1));
        data.replace(9, kDrawingInfoSize - 9, look.mid(9));
        obj->KindData = data;
        ApplyObjectInfo(obj, keepIdentity(info, *obj));
        FIsModified = true;
    } else if (!obj) {
        FDrawingInfo = sized(attributes, kDrawingInfoSize);
        if (!FDragObject)
            FDragObject = std::make_unique<TMouseDragObject>();
        TMouseDragObject& f = *FDragObject;
        f.ParentControl = this;
        f.ParentObject = nullptr;
        FSelectedObj = nullptr;
        const QRect& b = FInfo->eiBoundRect;
        f.SetRegion(base::TRect{b.left(), b.top(), EdgeRight(b), EdgeBottom(b)});
        f.OnPaint = [this](TMouseDragObject* sender, QPainter& canvas, const QRectF& rect) {
            paintShape(canvas, rect, FDrawingInfo, sender->Width() >= 0, sender->Height() >= 0);
        };
        f.SetMode(TMouseDragObject::kModeDraw);
        SetCursor(ui::TCursor::Cross);
    }
    SetFocus();
}

void TFormatEditor::EquationEditorDone(TObjectItem* obj, const equation::TEquation* equation,
                                       const base::TCanvasFont& font)
{
    if (!equation)
        return;
    if (obj) {
        if (!IsOwnObject(obj) || obj->Info.oiStyle != osEquation)
            return;
        obj->ResetEquation(equation, font);
        ApplyObjectInfo(obj, obj->Info);
        FIsModified = true;
        return;
    }
    TObjectInfo r;
    r.oiStyle = osEquation;
    auto item = std::make_unique<TObjectItem>(FInfo.get(), r, QByteArray());
    item->ResetEquation(equation, font);
    if (!item->Equation())
        return; // an equation that could not be stored
    InsertNewObject(std::move(item));
}

// ---- floating and inline ----

void TFormatEditor::ApplyObjectInfo(TObjectItem* obj, const TObjectInfo& record)
{
    if (!IsOwnObject(obj))
        return;
    FInfo->CancelCalculating();
    TEditorLines& lines = *FInfo->eiLines;
    const TObjectInfo old = obj->Info;
    std::uint32_t c = 0;
    int d = 0;
    if (old.oiFloated) {
        if (lines.Count() == 0)
            return;
        d = lines.GetLineAtAbsPos(old.oiPosition);
        c = lines.Items(d)->At;
    } else {
        const std::int64_t at = FInfo->eiObjects->IndexOf(old.oiID);
        if (at < 0)
            return;
        c = std::uint32_t(at);
        d = std::max(0, lines.GetLinePos(c));
    }
    TObjectInfo r = keepIdentity(record, *obj);
    obj->Info = r;
    if (old.oiFloated && !r.oiFloated) {
        // Back into the text at its anchor, never between a paragraph's CR and LF.
        std::uint32_t at = std::min(r.oiAnchorAt, FInfo->TextLength());
        if (at > 0 && FInfo->CharAt(at) == u'\n')
            ++at;
        const char16_t placeholder = 1;
        if (FInfo->eiBuffers->InsertChar(&placeholder, r.oiID, 1, at)) {
            FInfo->AdjustHighlight(at, 1);
            if (FInfo->eiIndex >= at)
                ++FInfo->eiIndex;
        } else {
            obj->Info.oiFloated = true; // no room in the text: it stays where it was
            obj->Info.oiPosition = old.oiPosition;
            obj->Info.oiAnchorAt = old.oiAnchorAt;
        }
    } else if (!old.oiFloated && r.oiFloated) {
        obj->Info.oiPosition = lines.GetAbsPos(d);
        obj->Info.oiAnchorAt = c;
        obj->FPositionInvalid = false;
        FInfo->AdjustHighlight(c, -1);
        FInfo->eiBuffers->DeleteChar(c, 1);
        if (FInfo->eiIndex > c)
            --FInfo->eiIndex;
        FInfo->eiSelecting = false;
    }
    Refresh();
    UpdateCaret();
}

// ---- moving, resizing and drawing with the drag frame ----

void TFormatEditor::SyncDragFrame(TObjectItem* obj)
{
    if (FDragObject && obj)
        FDragObject->UpdatePosAndSize(obj->TheX, obj->TheY, obj->DataWidth(), obj->DataHeight());
}

void TFormatEditor::StartObjectDrag(int x, int y, TObjectItem* obj)
{
    if (!IsOwnObject(obj))
        return;
    if (!FDragObject)
        FDragObject = std::make_unique<TMouseDragObject>();
    TMouseDragObject& f = *FDragObject;
    if (FSelectedObj != obj) {
        FSelectedObj = obj;
        f.ParentControl = this;
        f.ParentObject = nullptr;
        f.Orientation = TDragOrientation::doAnywhere;
        f.SetMode(TMouseDragObject::kModeMove);
        f.UpdatePosAndSize(obj->TheX, obj->TheY, obj->DataWidth(), obj->DataHeight());
        f.OnPaint = nullptr;
    } else if (f.PositionX() != obj->TheX || f.PositionY() != obj->TheY || f.Width() != obj->DataWidth() ||
               f.Height() != obj->DataHeight()) {
        // The same object drawn elsewhere since (scrolled, laid out again): the frame follows.
        f.UpdatePosAndSize(obj->TheX, obj->TheY, obj->DataWidth(), obj->DataHeight());
    }
    const QRect& b = FInfo->eiBoundRect;
    if (f.Mode() == TMouseDragObject::kModeResize)
        f.SetRegion(base::TRect{b.left(), b.top(), EdgeRight(b), EdgeBottom(b)});
    else
        f.SetRegion(base::TRect{b.left(), -1, EdgeRight(b), -1});
    f.MouseDown(x, y);
}

void TFormatEditor::EndObjectDrag(int x, int y)
{
    if (FDragObject) {
        TMouseDragObject& f = *FDragObject;
        f.MouseUp(x, y);
        TObjectItem* obj = SelectedObject();
        switch (f.Mode()) {
        case TMouseDragObject::kModeMove:
            if (obj && f.Changed()) {
                SnapshotBefore(ukObject);
                FloatObjectAt(f.PositionX(), f.PositionY(), obj);
                DoChanged();
            }
            RefreshContent();
            SyncDragFrame(obj);
            break;
        case TMouseDragObject::kModeResize:
            if (obj && f.Changed()) {
                SnapshotBefore(ukObject);
                FInfo->CancelCalculating();
                resetSize(*obj, std::abs(f.Width()), std::abs(f.Height()));
                if (std::abs(f.PositionX() - obj->TheX) > TMouseDragObject::kMoveTolerance ||
                    std::abs(f.PositionY() - obj->TheY) > TMouseDragObject::kMoveTolerance) {
                    FloatObjectAt(f.PositionX(), f.PositionY(), obj);
                } else {
                    int line = 0;
                    if (obj->Info.oiFloated) {
                        line = FInfo->eiLines->GetLineAtAbsPos(obj->Info.oiPosition);
                    } else {
                        const std::int64_t at = FInfo->eiObjects->IndexOf(obj->Id());
                        line = std::max(0, FInfo->eiLines->GetLinePos(std::uint32_t(std::max<std::int64_t>(at, 0))));
                    }
                    RelayoutFromLine(std::max(0, line - 1));
                    UpdateCaret();
                }
                DoChanged();
            }
            RefreshContent();
            SyncDragFrame(obj);
            break;
        case TMouseDragObject::kModeDraw:
            CreateDrawingFromFrame();
            // A press without a drag drew nothing: the next drag still draws.
            obj = SelectedObject();
            if (obj) {
                RefreshContent();
                f.SetMode(TMouseDragObject::kModeResize);
                SyncDragFrame(obj);
            }
            break;
        default: break;
        }
        if (obj && canResize(*obj)) {
            f.SetMode(TMouseDragObject::kModeResize);
            SyncDragFrame(obj);
        }
    }
    RefreshContent();
}

void TFormatEditor::FloatObjectAt(int x, int y, TObjectItem* obj)
{
    if (!IsOwnObject(obj) || !obj->Info.oiFloated)
        return;
    FInfo->CancelCalculating();
    TEditorLines& lines = *FInfo->eiLines;
    if (lines.Count() == 0)
        return;
    const int c = lines.GetLineAtAbsPos(obj->Info.oiPosition);
    const int e = lines.GetLineAtAbsPos(y + FOrigin.y());
    if (FInfo->eiObjects->SetFloatedAt(obj, x, lines.GetAbsPos(e))) {
        obj->Info.oiAnchorAt = lines.Items(e)->At;
        RelayoutFromLine(std::max(0, std::min(c, e) - 1));
        UpdateCaret();
        FIsModified = true;
    } else if (FUndoObj->Count() > 0) {
        FUndoObj->ClearLast(); // the snapshot taken for the move records nothing
    }
}

void TFormatEditor::CreateDrawingFromFrame()
{
    if (!FDragObject || FDrawingInfo.size() < kDrawingInfoSize)
        return;
    const TMouseDragObject& f = *FDragObject;
    const base::TRect box = f.GetRect();
    if (box.Width() <= 0 || box.Height() <= 0)
        return; // a click without a drag draws nothing
    QByteArray data = FDrawingInfo;
    // The direction the box was drawn in: a line runs from where the drag began.
    const std::int32_t dx = f.Width() >= 0 ? box.Width() : -box.Width();
    const std::int32_t dy = f.Height() >= 0 ? box.Height() : -box.Height();
    for (int i = 0; i < 4; ++i) {
        data[1 + i] = char((std::uint32_t(dx) >> (8 * i)) & 0xFF);
        data[5 + i] = char((std::uint32_t(dy) >> (8 * i)) & 0xFF);
    }
    TObjectInfo r;
    r.oiStyle = osDrawing;
    r.oiFloated = true;
    r.oiWrapText = false;
    r.oiAction = 0;
    r.oiMargins = TObjectMargins{box.Left * 72.0 / 96.0, 0, 0, 0};
    r.oiWidth = std::uint16_t(std::clamp(box.Width(), 1, 65535));
    r.oiHeight = std::uint16_t(std::clamp(box.Height(), 1, 65535));
    r.oiSize = std::uint32_t(kDrawingInfoSize);
    auto item = std::make_unique<TObjectItem>(FInfo.get(), r, data);
    TObjectItem* added = item.get();
    if (!InsertNewObject(std::move(item)))
        return;
    // It stands where it was drawn, not at the caret's line.
    FloatObjectAt(box.Left, box.Top, added);
    FSelectedObj = added;
    FDragObject->OnPaint = nullptr;
    SetCursor(ui::TCursor::IBeam);
}

// ---- deleting and stacking ----

void TFormatEditor::DeleteFloatedObject(TObjectItem* obj)
{
    if (!IsOwnObject(obj) || !obj->Info.oiFloated)
        return;
    FInfo->CancelCalculating();
    const int a = FInfo->eiLines->GetLineAtAbsPos(obj->Info.oiPosition);
    if (FSelectedObj == obj)
        FSelectedObj = nullptr;
    FInfo->eiObjects->Delete(obj);
    FDragObject.reset();
    RelayoutFromLine(std::max(0, a));
    UpdateCaret();
    RefreshContent();
    DoChanged();
}

void TFormatEditor::DeleteSelectedObject()
{
    if (TObjectItem* o = SelectedObject())
        DeleteFloatedObject(o);
}

void TFormatEditor::BringObjTofront(TObjectItem* obj)
{
    if (IsOwnObject(obj) && obj->Info.oiFloated) {
        FInfo->eiObjects->BringToFront(obj);
        RefreshContent();
    }
}

void TFormatEditor::MoveObjDown(TObjectItem* obj)
{
    if (IsOwnObject(obj) && obj->Info.oiFloated) {
        FInfo->eiObjects->MoveDown(obj);
        RefreshContent();
    }
}

void TFormatEditor::MoveObjUp(TObjectItem* obj)
{
    if (IsOwnObject(obj) && obj->Info.oiFloated) {
        FInfo->eiObjects->MoveUp(obj);
        RefreshContent();
    }
}

void TFormatEditor::SendObjToBack(TObjectItem* obj)
{
    if (IsOwnObject(obj) && obj->Info.oiFloated) {
        FInfo->eiObjects->SendToBack(obj);
        RefreshContent();
    }
}

// ---- hyperlinks and comments ----

void TFormatEditor::AddHyperlink(std::int32_t start, std::int32_t end, const QString& text, std::int16_t data,
                                 const QString& comment)
{
    const std::int32_t n = std::int32_t(FInfo->TextLength());
    if (n == 0)
        return;
    if (start > end)
        std::swap(start, end);
    start = std::clamp(start, 0, n - 1);
    end = std::clamp(end, 0, n - 1);
    FInfo->eiLinks->SetHyperLinkAt(start, end, text, data, comment);
}

void TFormatEditor::ClearHyperlinks()
{
    FInfo->eiLinks->Clear();
    RefreshContent();
}

void TFormatEditor::SetLinkFrameManager(base::TQRTPopupManager* manager) { FLinkFrameManager = manager; }

THyperlinkFrm* TFormatEditor::LinkFrame() const
{
    THyperlinkFrm* f = FLinkFrame.Frame.Get();
    return f && !f->Answered() ? f : nullptr;
}

TFormatEditor::TLinkFrameCloser::~TLinkFrameCloser()
{
    if (THyperlinkFrm* f = Frame.Get(); f && !f->IsDestroying()) {
        f->OnEvent = nullptr;
        f->Free();
    }
}

namespace {

// The text a range shows in the link frame: placeholders and breaks as spaces.
QString rangeText(const TEditorProcessor& info, std::uint32_t start, std::uint32_t end)
{
    QString s;
    for (std::uint32_t i = start; i < end && i < info.TextLength(); ++i) {
        const char16_t c = info.CharAt(i);
        s += (c == 1 || c == u'\r' || c == u'\n') ? QChar(u' ') : QChar(c);
    }
    return s;
}

} // namespace

void TFormatEditor::SetHyperLink(bool asComment)
{
    TEditorProcessor& e = *FInfo;
    const TLinkItem* link = e.eiLinks->HyperLinkAt(e.eiIndex);
    const bool selecting = e.eiSelecting && e.eiSelStart != e.eiSelEnd;
    if (!link && !selecting)
        return;
    QString text;
    int data = 0;
    if (link) {
        text = link->Info.LinkText();
        data = link->Info.ikData;
        // A link's range includes its end; the selection runs up to its end.
        e.SetSelText(link->Info.ikStart, std::int64_t(link->Info.ikEnd) + 1);
        RefreshContent();
    }
    if (asComment)
        return;
    const std::uint32_t start = std::min(e.eiSelStart, e.eiSelEnd);
    const std::uint32_t end = std::min(std::max(e.eiSelStart, e.eiSelEnd), e.TextLength());
    if (end <= start)
        return;
    const QString shown = rangeText(e, start, end);
    // The frame is not modal: the selection may move, the document be replaced or this
    // control be freed before a button is pressed. The answer goes to the range the frame
    // was opened for, and only while it still holds the same text.
    if (THyperlinkFrm* open = FLinkFrame.Frame.Get()) {
        open->OnEvent = nullptr;
        open->cmdCancelClick();
    }
    ui::TWeakRef<TFormatEditor> self(this);
    THyperlinkFormEvent handler = [self, start, end, shown](THyperlinkFrm* sender, bool remove) {
        if (TFormatEditor* ed = self.Get())
            ed->LinkFrameAnswered(start, end, shown, remove, sender->Text(), sender->Data());
    };
    base::TQRTPopupManager& manager = FLinkFrameManager ? *FLinkFrameManager.Get() : base::PopupManager();
    FLinkFrame.Frame = ShowHyperlinkFrame(shown, text, data, std::move(handler), ParentForm(), manager);
}

void TFormatEditor::LinkFrameAnswered(std::uint32_t start, std::uint32_t end, const QString& text, bool remove,
                                      const QString& linkText, int data)
{
    if (end <= start || end > FInfo->TextLength() || rangeText(*FInfo, start, end) != text)
        return; // the text the frame was opened for is no longer there
    if (remove)
        FInfo->eiLinks->RemoveAt(start, end - 1);
    else
        FInfo->eiLinks->SetHyperLinkAt(std::int32_t(start), std::int32_t(end - 1), linkText,
                                       std::int16_t(std::clamp(data, -32768, 32767)), QString());
    FIsModified = true;
    RefreshContent();
}

} // namespace lumora::editor
