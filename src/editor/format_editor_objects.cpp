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
#include "editor/dialogs/caption_dialog.h"
#include "editor/dialogs/drawing_dialog.h"
#include "editor/dialogs/hyperlink_frame.h"
#include "editor/dialogs/object_attributes.h"
#include "editor/dialogs/picture_dialog.h"
#include "editor/dialogs/sound_dialog.h"
#include "editor/dialogs/textbox_dialog.h"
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

// Makes the bytes exactly size long: shorter input is padded with zero bytes and longer input is
// cut. The fixed records are read from and written into KindData at this length, so a short answer
// from a dialog still gives a full record.
QByteArray sized(const QByteArray& bytes, int size) { return bytes.leftJustified(size, '\0', true); }

// The record a dialog hands back keeps the object's identity.
TObjectInfo keepIdentity(const TObjectInfo& record, const TObjectItem& o)
{
    // Only the id and the style come from the object. All other fields, size and floating state
    // included, are the dialog's, so callers that want the object's own values put them back
    // afterwards.
    TObjectInfo r = record;
    r.oiID = o.Info.oiID;
    r.oiStyle = o.Info.oiStyle;
    return r;
}

void setTextBoxSize(TObjectItem& o)
{
    // oiSize leaves out the info record itself, so its length is taken off DataSize(). Both
    // callers run this after KindData and Text are set, because the result depends on them.
    o.Info.oiSize = o.DataSize() - std::uint32_t(kObjectInfoSize);
}

// The shape of a drawing record in a rectangle, as the drawing itself draws it.
void paintShape(QPainter& p, const QRectF& rect, const QByteArray& drawing, bool leftToRight, bool downwards)
{
    const TDrawingInfo d = TDrawingInfo::FromBytes(drawing);
    // The lowest byte is red, the next green and the third blue: 0x00FF8000 gives red 0, green
    // 128, blue 255. The top byte is ignored.
    auto colour = [](std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A stored width of 0 still gives a line one unit wide.
    p.setPen(QPen(colour(d.diLineColor), std::max(1, int(d.diWidth))));
    // Style 0 is a line, the one shape that depends on direction. With leftToRight false and
    // downwards true it runs from the top right corner to the bottom left.
    if (d.diStyle == 0) {
        const QPointF a(leftToRight ? rect.left() : rect.right(), downwards ? rect.top() : rect.bottom());
        const QPointF b(leftToRight ? rect.right() : rect.left(), downwards ? rect.bottom() : rect.top());
        p.drawLine(a, b);
    } else {
        QPainterPath path;
        // Style 2 is an ellipse; every other style except 0 falls through to a rectangle.
        if (d.diStyle == 2)
            path.addEllipse(rect);
        else
            path.addRect(rect);
        // The fill goes first so that the outline lies over its edge. With both flags off the
        // shape paints nothing.
        if (d.diFill)
            p.fillPath(path, colour(d.diFillColor));
        if (d.diOutline)
            p.strokePath(path, p.pen());
    }
    p.restore();
}

} // namespace

// ---- the object table ----

bool TFormatEditor::IsOwnObject(const TObjectItem* obj) const
{
    // False for null as well as for a pointer the table does not hold. The dialog answers
    // therefore test for null separately: null asks for a new object, while a pointer missing from
    // the table must be left alone.
    return obj && FInfo->eiObjects->IndexInList(obj) >= 0;
}

TObjectItem* TFormatEditor::GetObjectOfID(std::uint8_t id) const { return FInfo->eiObjects->Find(id); }

// The selected object is the one the drag frame stands on; an object merely covered by a text
// selection is not looked for here.
TObjectItem* TFormatEditor::SelectedObject() const { return DragFrameObject(); }

std::uint8_t TFormatEditor::AddObjectFrom(const TFormatEditor& doc, std::uint8_t objID)
{
    const TObjectItem* source = doc.GetObjectOfID(objID);
    // An id the other document does not know gives 0, the value that FDragObjectId also uses for
    // no object.
    return source ? FInfo->eiObjects->NewObjectFrom(*source) : 0;
}

// ---- placing new objects ----

bool TFormatEditor::InsertNewObject(std::unique_ptr<TObjectItem> obj)
{
    if (!obj)
        return false;
    // The raw pointer is taken before the move, because obj is empty afterwards and ObjectInserted
    // still needs the object.
    TObjectItem* added = obj.get();
    // A full table frees the object here; nothing of the document changes.
    if (!FInfo->eiObjects->AddNewObject(std::move(obj)))
        return false;
    ObjectInserted(added);
    FIsModified = true;
    return true;
}

// Second half of InsertNewObject, for an object already in the table. It fits the objects first,
// when that is enabled, so that the layout started by either placing method works with the fitted
// size.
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
    // The caret is held within the text and the line at 0 or above, so an empty or not yet laid
    // out document still gives a usable line number.
    const int line = std::max(0, lines.GetLinePos(std::min(FInfo->eiIndex, FInfo->TextLength())));
    FInfo->SetCurrentLine(line);
    obj->Info.oiPosition = lines.GetAbsPos(line);
    // The anchor is the index of the line's first character, or 0 when there is no such line.
    // ApplyObjectInfo puts the placeholder there if the object is later made inline.
    obj->Info.oiAnchorAt = lines.Items(line) ? lines.Items(line)->At : 0;
    obj->FPositionInvalid = false;
    // Runs after the position is stored, since the lines from here on have to be laid out with the
    // object in its place.
    RelayoutFromLine(line);
    UpdateCaret();
    RefreshContent();
    DoChanged();
    SetFocus();
}

void TFormatEditor::InsertObjectPlaceholder(std::uint8_t id)
{
    // eiIndex may lie past the end of the text, so the insertion point is clamped before it is
    // used for the buffer, the highlighting and the lines alike.
    const std::uint32_t caret = std::min(FInfo->eiIndex, FInfo->TextLength());
    const char16_t placeholder = 1;
    // An inline object is one character with code 1 that carries the object's id. If the text
    // cannot take it, the object is deleted from the table again, so that none is left there
    // without a place in the document.
    if (!FInfo->eiBuffers->InsertChar(&placeholder, id, 1, caret)) {
        FInfo->eiObjects->DeleteObject(id);
        return;
    }
    // The text has grown by one at caret, so the highlighting is shifted by the same amount. The
    // selection is dropped and the caret put behind the object: inserting at 12 leaves it at 13.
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
    // These codes only choose an opener and are separate from the styles in oiStyle, which
    // ModifyObject switches on. Null tells the opener that a new object is wanted; an unknown code
    // does nothing.
    switch (style) {
    case icPicture: OpenPictureDialog(nullptr); break;
    case icSound: OpenSoundDialog(nullptr); break;
    case icCaption: OpenCaptionDialog(nullptr); break;
    case icDrawing: OpenDrawingDialog(nullptr); break;
    case icTextBox: OpenTextboxDialog(nullptr); break;
    case icEquation: OpenEquationEditor(nullptr); break;
    default: break;
    }
}

namespace {

// A host's (or a test's) own dialog, when it set one.
bool byHook(const TFormatEditor::TObjectDialogOpener& opener, TFormatEditor* editor, TObjectItem* obj)
{
    // True means the hook has taken over and the caller must not show its own dialog. The answer
    // handler is then not set up either, so delivering a result is up to the hook. It gets the
    // same obj, null for a new object.
    if (!opener)
        return false;
    opener(editor, obj);
    return true;
}

} // namespace

// The dialogs are modal, but this control is only held weakly by their handlers all the same.

void TFormatEditor::OpenPictureDialog(TObjectItem* obj)
{
    if (byHook(ObjectDialogs.Picture, this, obj))
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    ShowPictureDialog(
        obj,
        [self](TObjectItem* sender, TObjectInfo* info, const QImage& image) {
            // An answer without an info record is dropped, as is one that comes after this control
            // is gone.
            if (TFormatEditor* ed = self.Get(); ed && info)
                ed->PictureDialogDone(sender, *info, image);
        },
        FInfo->eiExpert);
}

void TFormatEditor::OpenSoundDialog(TObjectItem* obj)
{
    if (byHook(ObjectDialogs.Sound, this, obj))
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    ShowSoundDialog(
        obj,
        [self](ui::TObject* sender) {
            TFormatEditor* ed = self.Get();
            if (!ed)
                return;
            // The cast tells an answer with data from any other sender, null included. In the
            // second case no object is touched and the document is just marked as modified.
            if (auto* d = dynamic_cast<TSoundFrm*>(sender))
                ed->SoundDialogDone(d->RefObject(), d->Info());
            else
                ed->SetIsModified(true);
        },
        FInfo->eiExpert);
}

void TFormatEditor::OpenCaptionDialog(TObjectItem* obj)
{
    if (byHook(ObjectDialogs.Caption, this, obj))
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    ShowCaptionDialog(obj, [self](ui::TObject* sender) {
        TFormatEditor* ed = self.Get();
        if (!ed)
            return;
        if (auto* d = dynamic_cast<TCaptionFrm*>(sender))
            ed->CaptionDialogDone(d->RefObject(), d->ObjectInfo(), d->Attributes().ToBytes());
        else
            ed->SetIsModified(true);
    });
}

void TFormatEditor::OpenDrawingDialog(TObjectItem* obj)
{
    if (byHook(ObjectDialogs.Drawing, this, obj))
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    ShowDrawingDialog(obj, [self](ui::TObject* sender) {
        TFormatEditor* ed = self.Get();
        if (!ed)
            return;
        // Unlike the sound, caption and text box handlers, an answer from another sender does not
        // mark the document as modified; it only returns the focus.
        if (auto* d = dynamic_cast<TDrawingFrm*>(sender))
            ed->DrawingDialogDone(d->RefObject(), d->Info(), d->Attributes().ToBytes());
        else
            ed->SetFocus();
    });
}

void TFormatEditor::OpenTextboxDialog(TObjectItem* obj)
{
    if (byHook(ObjectDialogs.TextBox, this, obj))
        return;
    ui::TWeakRef<TFormatEditor> self(this);
    ShowTextboxDialog(obj, FInfo.get(), [self](ui::TObject* sender) {
        TFormatEditor* ed = self.Get();
        if (!ed)
            return;
        if (auto* d = dynamic_cast<TTextboxFrm*>(sender))
            ed->TextboxDialogDone(d->RefObject(), d->ObjectInfo(), d->Attributes().ToBytes(), d->Text());
        else
            ed->SetIsModified(true);
    });
}

void TFormatEditor::OpenEquationEditor(TObjectItem* obj)
{
    if (byHook(ObjectDialogs.Equation, this, obj))
        return;
    // The equation editor needs a form to lie on, so a control without one opens nothing.
    ui::TControl* host = ParentForm();
    if (!host)
        return;
    // The current selection's face, height and attributes are handed over as the character format.
    // An existing equation is passed along with its own font.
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
            // obj is captured as a plain pointer and may be stale by now. It is passed on unread,
            // and EquationEditorDone looks it up in the table first. Any result but mrOk discards
            // the equation.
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
    // The three picture styles share one dialog. A style without a dialog returns at once, so
    // DoChanged is not reported for it.
    switch (obj->Info.oiStyle) {
    case osPicture:
    case osPictureOld:
    case osPictureAlt: OpenPictureDialog(obj); break;
    case osSound: OpenSoundDialog(obj); break;
    case osCaption: OpenCaptionDialog(obj); break;
    case osDrawing: OpenDrawingDialog(obj); break;
    case osTextBox: OpenTextboxDialog(obj); break;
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
    // Null means a new picture. A linked one keeps the dialog's width and height and stores no
    // bytes, so its oiSize is 0; an embedded one takes its size from the image.
    if (!obj) {
        TObjectInfo r = info;
        r.oiStyle = IsPictureStyle(r.oiStyle) ? r.oiStyle : std::uint16_t(osPicture);
        QByteArray bytes;
        if (!r.oiLink) {
            bytes = EncodePictureBytes(image);
            if (bytes.isEmpty())
                return; // an embedded picture without a picture
            // The record holds 16 bits, so the width is clamped before the cast: 70000 is stored
            // as 65535, where a bare cast would wrap it to 4464. The lower bound keeps a size of 0
            // out.
            r.oiWidth = std::uint16_t(std::clamp(image.width(), 1, 65535));
            r.oiHeight = std::uint16_t(std::clamp(image.height(), 1, 65535));
        }
        r.oiSize = std::uint32_t(bytes.size());
        InsertNewObject(std::make_unique<TObjectItem>(FInfo.get(), r, bytes));
        return;
    }
    if (!IsOwnObject(obj) || !IsPictureStyle(obj->Info.oiStyle))
        return;
    // An image that encodes to nothing leaves the old picture and its size in place, so the other
    // attributes can be changed without choosing a picture again. A new image resets both the
    // original and the shown size to its own.
    if (const QByteArray bytes = EncodePictureBytes(image); !bytes.isEmpty()) {
        obj->KindData = bytes; // the decoded picture follows the new bytes
        obj->Info.oiSize = std::uint32_t(bytes.size());
        obj->FOriginWidth = std::clamp(image.width(), 1, 65535);
        obj->FOriginHeight = std::clamp(image.height(), 1, 65535);
        obj->Info.oiWidth = std::uint16_t(obj->FOriginWidth);
        obj->Info.oiHeight = std::uint16_t(obj->FOriginHeight);
    }
    TObjectInfo r = keepIdentity(info, *obj);
    // The dialog's record still has the size from when it was opened. The object's own values,
    // perhaps just set from the new image, replace it before the record is applied.
    r.oiWidth = obj->Info.oiWidth;
    r.oiHeight = obj->Info.oiHeight;
    r.oiSize = obj->Info.oiSize;
    ApplyObjectInfo(obj, r);
    FIsModified = true;
}

void TFormatEditor::SoundDialogDone(TObjectItem* obj, const TObjectInfo& info)
{
    // A pointer that is not null but no longer names a sound in the table matches neither branch,
    // so nothing is changed or inserted for it. The caption, text box and drawing answers are
    // split the same way.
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
        // Rendering comes before the width and height are read back from the object, so the record
        // applied below carries the object's size after rendering and not the dialog's.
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
        // Rendered before the insertion, because InsertNewObject may fit the object and lays out
        // the text around it at once.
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
        // Here the dialog's width and height are taken over, unlike for pictures, sounds and
        // captions, and they become the original size too. oiSize is worked out last, from the new
        // text.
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
        const TDrawingInfo drawn = TDrawingInfo::FromBytes(data);
        TDrawingInfo look = TDrawingInfo::FromBytes(attributes);
        // The dialog's record replaces colours, width and style, but the direction is taken from
        // the stored drawing. Without this a line drawn from right to left could flip when its
        // colour is edited.
        look.diDirectionX = drawn.diDirectionX;
        look.diDirectionY = drawn.diDirectionY;
        data.replace(0, kDrawingInfoSize, look.ToBytes());
        obj->KindData = data;
        ApplyObjectInfo(obj, keepIdentity(info, *obj));
        FIsModified = true;
    } else if (!obj) {
        // No object exists yet: the look is kept in FDrawingInfo and the drag frame is put into
        // draw mode. CreateDrawingFromFrame makes the object from both once a box has been drawn.
        FDrawingInfo = sized(attributes, kDrawingInfoSize);
        if (!FDragObject)
            FDragObject = std::make_unique<TMouseDragObject>();
        TMouseDragObject& f = *FDragObject;
        f.ParentControl = this;
        f.ParentObject = nullptr;
        FDragObjectId = 0;
        const QRect& b = FInfo->eiBoundRect;
        f.SetRegion(base::TRect{b.left(), b.top(), EdgeRight(b), EdgeBottom(b)});
        // The frame's width and height are signed, negative when dragged left or up, which gives
        // the line its direction while it is drawn. FDrawingInfo is read at each paint, so it has
        // to stay set during the drag.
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
        // The object's own record is applied to itself: nothing in it changes, but the call
        // refreshes the control for the new equation.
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
    // A copy, since obj->Info is overwritten below and the old floating state decides which way
    // the object moves.
    const TObjectInfo old = obj->Info;
    std::uint32_t c = 0;
    int d = 0;
    if (old.oiFloated) {
        if (lines.Count() == 0)
            return;
        d = lines.GetLineAtAbsPos(old.oiPosition);
        c = lines.Items(d)->At;
    } else {
        // An inline object is found through its placeholder. If the text holds none for this id,
        // the record is not applied at all.
        const std::int64_t at = FInfo->eiObjects->IndexOf(old.oiID);
        if (at < 0)
            return;
        c = std::uint32_t(at);
        d = std::max(0, lines.GetLinePos(c));
    }
    // Built as a separate record before obj->Info is assigned, because EquationEditorDone passes
    // obj->Info itself as the record.
    TObjectInfo r = keepIdentity(record, *obj);
    if (old.oiFloated) {
        // Where a floating object stands is the control's, kept through the edits since the
        // dialog copied the record.
        r.oiPosition = old.oiPosition;
        r.oiAnchorAt = old.oiAnchorAt;
    }
    obj->Info = r;
    if (old.oiFloated && !r.oiFloated) {
        // Back into the text at its anchor, never between a paragraph's CR and LF.
        std::uint32_t at = std::min(r.oiAnchorAt, FInfo->TextLength());
        // With the text "A", CR, LF, "B" and the anchor at 2, the LF, the placeholder goes to 3,
        // the start of the next paragraph.
        if (at > 0 && FInfo->CharAt(at) == u'\n')
            ++at;
        const char16_t placeholder = 1;
        if (FInfo->eiBuffers->InsertChar(&placeholder, r.oiID, 1, at)) {
            FInfo->AdjustHighlight(at, 1);
            // A caret at the insertion point moves too, so it ends up behind the object: inserting
            // at 12 takes a caret at 12 to 13 and leaves one at 11 alone.
            if (FInfo->eiIndex >= at)
                ++FInfo->eiIndex;
        } else {
            // Just the floating state and place are restored; the other fields of the new record
            // stay applied.
            obj->Info.oiFloated = true; // no room in the text: it stays where it was
            obj->Info.oiPosition = old.oiPosition;
            obj->Info.oiAnchorAt = old.oiAnchorAt;
        }
    } else if (!old.oiFloated && r.oiFloated) {
        // Position and anchor are read while the placeholder is still in the text, because c and d
        // refer to the text before the deletion below.
        obj->Info.oiPosition = lines.GetAbsPos(d);
        obj->Info.oiAnchorAt = c;
        obj->FPositionInvalid = false;
        FInfo->AdjustHighlight(c, -1);
        FInfo->eiBuffers->DeleteChar(c, 1);
        // Only a caret behind the placeholder moves back: with the object at 12, a caret at 20
        // becomes 19 and one at 12 stays.
        if (FInfo->eiIndex > c)
            --FInfo->eiIndex;
        FInfo->eiSelecting = false;
    }
    Refresh();
    UpdateCaret();
}

// ---- drawing with the drag frame ----

void TFormatEditor::CreateDrawingFromFrame()
{
    // Needs both halves prepared by DrawingDialogDone: the frame and a full drawing record.
    if (!FDragObject || FDrawingInfo.size() < kDrawingInfoSize)
        return;
    const TMouseDragObject& f = *FDragObject;
    const base::TRect box = f.GetRect();
    if (box.Width() <= 0 || box.Height() <= 0)
        return; // a click without a drag draws nothing
    TDrawingInfo shape = TDrawingInfo::FromBytes(FDrawingInfo);
    // The direction the box was drawn in: a line runs from where the drag began.
    shape.diDirectionX = f.Width() >= 0 ? box.Width() : -box.Width();
    shape.diDirectionY = f.Height() >= 0 ? box.Height() : -box.Height();
    const QByteArray data = shape.ToBytes();
    TObjectInfo r;
    r.oiStyle = osDrawing;
    r.oiFloated = true;
    r.oiWrapText = false;
    r.oiAction = 0;
    // Scales the left edge by 72/96: a box starting at 120 gets a left margin of 90.
    r.oiMargins = TObjectMargins{box.Left * 72.0 / 96.0, 0, 0, 0};
    r.oiWidth = std::uint16_t(std::clamp(box.Width(), 1, 65535));
    r.oiHeight = std::uint16_t(std::clamp(box.Height(), 1, 65535));
    r.oiSize = std::uint32_t(kDrawingInfoSize);
    auto item = std::make_unique<TObjectItem>(FInfo.get(), r, data);
    // The item floats, so InsertNewObject places it without a placeholder, and the branch that
    // deletes an object the text cannot take is not reached. The pointer is used again for the
    // final position.
    TObjectItem* added = item.get();
    if (!InsertNewObject(std::move(item)))
        return;
    // It stands where it was drawn, not at the caret's line.
    FloatObjectAt(box.Left, box.Top, added);
    // The frame now belongs to the new object. Its paint handler is cleared so that the trial
    // shape is no longer drawn with it, and the cursor leaves drawing mode.
    FDragObjectId = added->Id();
    FDragObject->OnPaint = nullptr;
    SetCursor(ui::TCursor::IBeam);
}

// ---- deleting and stacking ----

void TFormatEditor::DeleteFloatedObject(TObjectItem* obj)
{
    // Inline objects are refused, since removing one from the table alone would leave its
    // placeholder in the text.
    if (!IsOwnObject(obj) || !obj->Info.oiFloated)
        return;
    FInfo->CancelCalculating();
    // The line is looked up before the deletion, because obj may not be read after it. The layout
    // then restarts there, where the object stood.
    const int a = FInfo->eiLines->GetLineAtAbsPos(obj->Info.oiPosition);
    FInfo->eiObjects->Delete(obj);
    // The frame goes with the object, so that neither it nor the stored id refers to something
    // deleted.
    FDragObject.reset();
    FDragObjectId = 0;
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

namespace {

// A stacking change of a floating object (inline objects lie in the text, not over it).
void restack(TEditorObjects& objects, TObjectItem* obj, void (TEditorObjects::*change)(const TObjectItem*))
{
    if (obj && obj->Info.oiFloated && objects.IndexInList(obj) >= 0)
        (objects.*change)(obj);
}

} // namespace

// The four stacking methods differ only in the member function they hand to restack, which ignores
// null and inline objects. The content is redrawn in any case.
void TFormatEditor::BringObjTofront(TObjectItem* obj)
{
    restack(*FInfo->eiObjects, obj, &TEditorObjects::BringToFront);
    RefreshContent();
}

void TFormatEditor::MoveObjDown(TObjectItem* obj)
{
    restack(*FInfo->eiObjects, obj, &TEditorObjects::MoveDown);
    RefreshContent();
}

void TFormatEditor::MoveObjUp(TObjectItem* obj)
{
    restack(*FInfo->eiObjects, obj, &TEditorObjects::MoveUp);
    RefreshContent();
}

void TFormatEditor::SendObjToBack(TObjectItem* obj)
{
    restack(*FInfo->eiObjects, obj, &TEditorObjects::SendToBack);
    RefreshContent();
}

// ---- hyperlinks and comments ----

void TFormatEditor::AddHyperlink(std::int32_t start, std::int32_t end, const QString& text, std::int16_t data,
                                 const QString& comment)
{
    const std::int32_t n = std::int32_t(FInfo->TextLength());
    if (n == 0)
        return;
    // Both ends are included in the link. In a text of 10 characters, start 12 and end 3 are
    // swapped to 3 and 12 and then clamped to 3 and 9. The empty text has returned already, as it
    // has no valid index to clamp to.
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
    // A frame that has been answered counts as closed even while its object still exists.
    return f && !f->Answered() ? f : nullptr;
}

TFormatEditor::TLinkFrameCloser::~TLinkFrameCloser()
{
    // The handler is cleared before the frame is freed, so closing it cannot call back. A frame
    // already being destroyed is left to finish by itself.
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
    // One character comes out for each one read, and reading stops at the end of the text.
    // SetHyperLink and LinkFrameAnswered both use this form, so their results can be compared
    // directly.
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
    // A link at the caret wins over the selection and is selected whole; without a link there must
    // be a selection that is not empty.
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
    // A selection made backwards has its start behind its end, so the two are put in order and the
    // end is held within the text.
    const std::uint32_t start = std::min(e.eiSelStart, e.eiSelEnd);
    const std::uint32_t end = std::min(std::max(e.eiSelStart, e.eiSelEnd), e.TextLength());
    if (end <= start)
        return;
    const QString shown = rangeText(e, start, end);
    // The frame is not modal: the selection may move, the document be replaced or this
    // control be freed before a button is pressed. The answer goes to the range the frame
    // was opened for, and only while it still holds the same text.
    if (THyperlinkFrm* open = FLinkFrame.Frame.Get()) {
        // The old frame's handler is removed before it is cancelled, so an answer for the earlier
        // range cannot arrive while the new frame is being set up.
        open->OnEvent = nullptr;
        open->cmdCancelClick();
    }
    ui::TWeakRef<TFormatEditor> self(this);
    // Range and text are captured by value; the handler relies on nothing that may change while
    // the frame is open, apart from the weakly held control.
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
    // The bounds are tested before the text is compared, since the document may have become
    // shorter in the meantime.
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
