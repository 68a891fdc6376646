/*
 * Implements the learner's answer fields and the list that routes drawing and pointer events to
 * them. A press first closes the open control; the release over the same field then makes it
 * current, and the owner is asked to open a control. Text lives in FCurrentText: a text field
 * stops drawing it while a control is open and takes it back when the control closes. Check ends
 * in Checked, which colours and locks the field, while DoAnswer and Reset switch between the other
 * statuses. Drawing also records FTextWidth, which later decides whether a locked single-line edit
 * still accepts presses.
 */
#include "controls/exercise_types.h"

#include "base/draw/canvas_painter.h"
#include "base/imagelist/dex_image.h"
#include "controls/answer_normalisation.h"
#include "controls/general_resources.h"
#include "controls/multi_line_layout.h"

#include <cmath>

namespace lumora::controls {

namespace {

// Content units to canvas pixels, for calls made directly on the TCanvas, which does not apply the
// scale factor itself.
QRectF Scaled(const QRectF& r, float scale)
{
    return QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
}

bool MeetsCanvas(const base::TDibCanvas& canvas, const QRectF& r)
{
    return r.intersects(QRectF(0, 0, canvas.Width(), canvas.Height()));
}

// The canvas clip of one field, removed again when the field is drawn.
class ClipScope {
public:
    // Takes the field's rectangle already shifted by the scroll origin but not yet scaled. Without
    // a TCanvas, neither the constructor nor the destructor does anything, so saves and restores
    // stay paired.
    ClipScope(base::TDibCanvas& canvas, const QRectF& local) : c_(canvas.Canvas())
    {
        if (!c_)
            return;
        c_->SaveState();
        c_->IntersectClipRect(Scaled(local, canvas.ScaleFactor()));
    }
    ~ClipScope()
    {
        if (c_)
            c_->RestoreState();
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    base::TCanvas* c_;
};

// The part of a key before its first "\" (the whole key when "\" leads it).
QString ShownAnswer(const QString& key)
{
    // "went\goes" cuts at 4 and shows "went"; "\goes" cuts at 0 and a key without a separator
    // gives -1, so both are shown whole.
    const qsizetype cut = key.indexOf(QLatin1Char('\\'));
    return cut > 0 ? key.left(cut) : key;
}

} // namespace

// ---- TExerciseCommonEdit ----

TExerciseCommonEdit::TExerciseCommonEdit(const QRectF& region) : FRegion(region) {}

// exWrong leaves the read-only flag alone, so the caller decides it; Checked locks the field
// straight afterwards.
void TExerciseCommonEdit::SetStatus(TExerciseStatus value)
{
    FStatus = value;
    switch (value) {
    case TExerciseStatus::exNormal:
        SetColor(NormalColor);
        SetReadOnly(false);
        break;
    case TExerciseStatus::exAnswered:
        SetColor(AnswerColor);
        SetReadOnly(true);
        break;
    case TExerciseStatus::exWrong:
        SetColor(WrongColor);
        break;
    }
}

void TExerciseCommonEdit::SetCurrentText(const QString& value)
{
    if (value == FCurrentText)
        return;
    FCurrentText = value;
    // An open control must get the text too: closing it copies its text back into the field, so an
    // answer set only here would be overwritten by what the learner had typed.
    if (Control)
        Control->SetText(value);
    Changed();
}

void TExerciseCommonEdit::SetColor(base::TColor value)
{
    if (value == FCurrentColor)
        return;
    FCurrentColor = value;
    Changed();
}

bool TExerciseCommonEdit::Check()
{
    bool right = false;
    // An empty key means the place should stay blank, so only an empty text is right.
    if (FAnswer.isEmpty())
        right = FCurrentText.isEmpty();
    else if (!FCurrentText.isEmpty()) {
        // Any one accepted answer is enough: with "went\goes" the text is compared with "went",
        // then with "goes", and the search stops at the first match.
        for (const QString& accepted : FAnswer.split(QLatin1Char('\\'))) {
            if (SameAnswer(accepted, FCurrentText)) {
                right = true;
                break;
            }
        }
    }
    return Checked(right);
}

bool TExerciseCommonEdit::Checked(bool right)
{
    // Status first: a normal status makes a field editable, and a checked field is closed to
    // the learner whatever its kind, or a box could be changed after the score.
    SetStatus(right ? TExerciseStatus::exNormal : TExerciseStatus::exWrong);
    SetReadOnly(true);
    return right;
}

void TExerciseCommonEdit::DoAnswer()
{
    // Without a key there is nothing to reveal, so the learner's text, mark and status stay as
    // they are.
    if (FAnswer.isEmpty())
        return;
    SetText(ShownAnswer(FAnswer));
    FMark = 0;
    SetStatus(TExerciseStatus::exAnswered);
}

void TExerciseCommonEdit::Reset()
{
    SetStatus(TExerciseStatus::exNormal);
    SetText(QString());
    FMark = 1;
}

bool TExerciseCommonEdit::Contains(float x, float y) const
{
    // Half-open on both axes: for a field from 10 to 30, x = 10 is inside and x = 30 is not, so
    // two fields sharing an edge never both claim a point.
    return x >= FRegion.left() && x < FRegion.right() && y >= FRegion.top() && y < FRegion.bottom();
}

bool TExerciseCommonEdit::MouseDown(ui::TShiftState, float x, float y)
{
    if (FReadOnly && !NeedScrolling())
        return false;
    return Contains(x, y);
}

bool TExerciseCommonEdit::MouseMove(ui::TShiftState, float, float) { return false; }

bool TExerciseCommonEdit::MouseUp(ui::TShiftState shift, float x, float y)
{
    // The qualified call bypasses virtual dispatch. A release needs only the hit test; calling the
    // override would make a check box advance a second time on every click.
    return TExerciseCommonEdit::MouseDown(shift, x, y);
}

void TExerciseCommonEdit::ControlDestroying(IDibCanvasControl* control)
{
    // Assigned directly, not through SetText, which would write the text back into the control
    // being closed and call Changed.
    if (control)
        FCurrentText = control->GetText();
}

void TExerciseCommonEdit::DestroyControl()
{
    // Only rescues the text. Closing the control is left to the owner, through the list's
    // OnDeleteControl, so this has to run before that event.
    if (Control)
        ControlDestroying(Control);
}

void TExerciseCommonEdit::Repaint()
{
    if (OnRepaint)
        OnRepaint(this);
}

void TExerciseCommonEdit::UpdateControlText()
{
    // Fills a newly opened control. SetText would not do here, as it returns early when the
    // field's text is unchanged.
    if (Control)
        Control->SetText(FCurrentText);
}

void TExerciseCommonEdit::DrawLine(base::TDibCanvas& canvas, QPointF origin)
{
    if (Control || FCurrentText.isEmpty())
        return;
    QRectF r = FRegion.translated(-origin);
    if (!MeetsCanvas(canvas, r))
        return;
    // Drops the top byte, which the default colours use: 0x02945000 is passed on as 0x00945000.
    canvas.SetTextColor(FCurrentColor & 0x00FFFFFFu);
    if (FUseFormatText) {
        // Formatted text is inset by 4 at the sides and 1 above and below, and the clip follows
        // the inset box. The recorded width is that box's width, not the text's.
        r.adjust(4, 1, -4, -1);
        ClipScope clip(canvas, r);
        QRectF box = r;
        canvas.DrawFormatText(box, FCurrentText, {base::dtoLeft});
        FTextWidth = float(r.width());
        return;
    }
    const float width = canvas.TextWidth(FCurrentText);
    float x = float(r.left());
    if (Alignment == TFieldAlign::Center)
        x = float(r.left() + (r.width() - width) / 2);
    else if (Alignment == TFieldAlign::Trailing)
        x = float(r.right()) - width;
    ClipScope clip(canvas, r);
    // The drawn width feeds TExerciseEdit::NeedScrolling: text 120 wide in a field 80 wide lets a
    // read-only edit go on taking presses. The value dates from the last draw, and the early
    // returns above leave it unchanged.
    FTextWidth = canvas.TextOut(x, float(r.top()) + 1, FCurrentText);
}

void TExerciseCommonEdit::DrawContent(base::TDibCanvas& canvas, QPointF origin) { DrawLine(canvas, origin); }

// ---- TExerciseEdit ----

TExerciseEdit::TExerciseEdit(const QRectF& region) : TExerciseCommonEdit(region) { FStyle = 1; }

void TExerciseEdit::DrawContent(base::TDibCanvas& canvas, QPointF origin)
{
    if (!Visible)
        return;
    const float scale = canvas.ScaleFactor();
    // The dotted line is drawn for an empty field as well, showing where to type, and is left out
    // while a control covers the place.
    if (DrawDots && !Control) {
        if (base::TCanvas* c = canvas.Canvas()) {
            // This line goes straight to the TCanvas, so the position, length and stroke width are
            // multiplied by the scale here.
            const float x0 = float(FRegion.left() - origin.x()) * scale;
            const float y = float(FRegion.top() - origin.y()) * scale + float(canvas.Baseline()) + 3 * scale;
            c->Stroke = base::TStrokeBrush{base::ColorToAlpha(DotColor), scale, base::TStrokeDash::Dot};
            c->DrawLine(QPointF(std::nearbyint(x0), y), QPointF(x0 + float(FRegion.width()) * scale, y), 0.5f);
        }
    }
    if (!OneChar) {
        DrawLine(canvas, origin);
        return;
    }
    // A one-character field never needs scrolling, so a width left from an earlier draw is cleared
    // before any return.
    FTextWidth = 0;
    const QRectF r = FRegion.translated(-origin);
    if (Control || FCurrentText.isEmpty() || !MeetsCanvas(canvas, r))
        return;
    canvas.SetTextColor(FCurrentColor & 0x00FFFFFFu);
    QRectF box = r;
    // Only the first character is shown, though FCurrentText keeps the whole text and Check
    // compares all of it.
    canvas.DrawText(box, FCurrentText.left(1), {base::dtoCenter, base::dtoVCenter});
}

// ---- TExerciseMultilineEdit ----

TExerciseMultilineEdit::TExerciseMultilineEdit(const QRectF& region) : TExerciseCommonEdit(region) { FStyle = 2; }

void TExerciseMultilineEdit::DrawContent(base::TDibCanvas& canvas, QPointF origin)
{
    if (Control)
        return;
    const QRectF r = FRegion.translated(-origin);
    ClipScope clip(canvas, r);
    canvas.SetTextColor(FCurrentColor & 0x00FFFFFFu);
    // DrawWrappedText's alignment codes: 0 centred, 2 right, others left.
    const int align = Alignment == TFieldAlign::Center ? 0 : Alignment == TFieldAlign::Trailing ? 2 : 1;
    DrawWrappedText(canvas, r.toRect(), 0, float(LineHeightPts), FCurrentText, align);
}

// ---- TExerciseCheck ----

TExerciseCheck::TExerciseCheck(const QRectF& region) : TExerciseCommonEdit(region)
{
    FStyle = 3;
    // The key is never empty by default, and a click changes the box directly, so the list opens
    // no control for it.
    FAnswer = QStringLiteral("0");
    FRequireControl = false;
}

int TExerciseCheck::AnswerValue() const
{
    bool ok = false;
    // Spaces around the number are accepted, so " 2 " gives 2; a key that is not a number counts
    // as 0.
    const int value = FAnswer.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TExerciseCheck::UpdateRepairBox()
{
    if (!RepairBox)
        return;
    // The correction can be typed only while the box is crossed. Ticking it says nothing needs
    // correcting, so the typed text is dropped.
    RepairBox->Visible = FCheck == 2;
    if (FCheck == 1)
        RepairBox->SetText(QString());
}

bool TExerciseCheck::MouseDown(ui::TShiftState shift, float x, float y)
{
    const bool inside = TExerciseCommonEdit::MouseDown(shift, x, y);
    if (!FReadOnly && inside) {
        // An option box can only be switched on by a click; it goes off when another box of its
        // group is chosen. Otherwise clicks run 0, 1, 2, 0 in three-state mode and 0, 1, 2, 1 in
        // normal mode, which never returns to empty.
        if (Mode == TExerciseCheckMode::cmOption) {
            if (OnClick)
                OnClick(this); // the list clears the other boxes of the group
            FCheck = 1;
        } else if (FCheck < 2)
            ++FCheck;
        else
            FCheck = Mode == TExerciseCheckMode::cmThreeState ? 0 : 1;
        UpdateRepairBox();
        Repaint();
    }
    return inside;
}

bool TExerciseCheck::Check()
{
    const int a = AnswerValue();
    bool right = false;
    switch (Mode) {
    case TExerciseCheckMode::cmNormal:
        // A box left empty is never right in this mode, even with a key of 0.
        right = a >= 1 && FCheck == a;
        break;
    case TExerciseCheckMode::cmOption:
        // Key 2 marks an option that must not be chosen, so leaving it empty is right; key 1 needs
        // the tick.
        right = (a == 2 && FCheck != 1) || (a == 1 && FCheck == 1);
        break;
    case TExerciseCheckMode::cmThreeState:
        right = FCheck == a;
        break;
    }
    return Checked(right);
}

void TExerciseCheck::DoAnswer()
{
    // Clamped before narrowing, as FCheck must stay within 0..2: a key of 5 shows as 2 and -1 as
    // 0.
    FCheck = std::uint8_t(std::clamp(AnswerValue(), 0, 2));
    SetStatus(TExerciseStatus::exAnswered);
    FMark = 0;
    UpdateRepairBox();
}

void TExerciseCheck::Reset()
{
    SetStatus(TExerciseStatus::exNormal);
    FCheck = 0;
    FMark = 1;
    SetReadOnly(false);
    if (RepairBox)
        RepairBox->Visible = false;
}

void TExerciseCheck::DrawContent(base::TDibCanvas& canvas, QPointF origin)
{
    base::TCanvas* c = canvas.Canvas();
    if (!CheckBitmap || !c)
        return;
    const float scale = canvas.ScaleFactor();
    const QRectF r = Scaled(FRegion.translated(-origin), scale);
    float w = float(CheckBitmap->Width());
    float h = float(CheckBitmap->Height());
    // A bitmap taller than the field is shrunk in proportion: 40 by 40 in a field 20 high becomes
    // 20 by 20. This is done in unscaled units, before the scale is applied; smaller bitmaps are
    // not enlarged.
    if (h > float(FRegion.height()) && h > 0) {
        w = w * float(FRegion.height()) / h;
        h = float(FRegion.height());
    }
    w *= scale;
    h *= scale;
    const QRectF box(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h);
    const bool option = Mode == TExerciseCheckMode::cmOption;
    // In option mode frame 2 holds the wrong mark, so a value of 2, which DoAnswer can set, is
    // drawn as empty.
    const int frame = FCheck == 0 ? 0 : FCheck == 1 ? 1 : (option ? 0 : 2);
    CheckBitmap->DrawInRect(c, box, 100, frame, 1, 1);
    // The wrong mark goes over the box, leaving the learner's choice visible beneath it.
    if (FStatus == TExerciseStatus::exWrong)
        CheckBitmap->DrawInRect(c, box, 100, option ? 2 : 3, 1, 1);
}

// ---- TExerciseList ----

TExerciseList::TExerciseList(const QRectF& region) : TExerciseCommonEdit(region)
{
    FStyle = 5;
    FAnswer = QStringLiteral("0");
    FUseFormatText = true;
}

void TExerciseList::SetItemText(const QString& value)
{
    for (const QString& piece : value.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        Items.append(piece);
    // "red\`blue\green" gives the items red, blue, green and the answer blue. The mark must go
    // from the stored item as well, since Check compares the chosen text with FAnswer exactly.
    // With no marked item FAnswer keeps its earlier value.
    for (QString& item : Items) {
        if (item.startsWith(QLatin1Char('`'))) {
            item.remove(0, 1);
            FAnswer = item;
            break;
        }
    }
}

bool TExerciseList::Check()
{
    return Checked(FCurrentText == FAnswer);
}

void TExerciseList::DoAnswer()
{
    if (FAnswer.isEmpty())
        return;
    SetText(FAnswer);
    FMark = 0;
    SetStatus(TExerciseStatus::exAnswered);
}

void TExerciseList::DrawContent(base::TDibCanvas& canvas, QPointF origin)
{
    // DrawLine returns early for an empty text, but the arrow is still drawn, so an unanswered
    // list can be recognised.
    DrawLine(canvas, origin);
    if (Control)
        return;
    const base::TDEXImage* arrow = ArrowImage ? ArrowImage : GeneralResources()->dexCombo;
    base::TCanvas* c = canvas.Canvas();
    if (!arrow || !c)
        return;
    const QRectF r = FRegion.translated(-origin);
    const float w = float(arrow->Width());
    const float h = float(arrow->Height());
    const QRectF box(r.right() - w, r.top() + (r.height() - h) / 2, w, h);
    arrow->DrawInRect(c, Scaled(box, canvas.ScaleFactor()), 100, 0, 1, 1);
}

// ---- TExerciseEditList ----

TExerciseEditList::~TExerciseEditList() = default;

TExerciseCommonEdit* TExerciseEditList::Items(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

TExerciseCommonEdit* TExerciseEditList::Add(std::unique_ptr<TExerciseCommonEdit> item)
{
    TExerciseCommonEdit* raw = item.get();
    if (!raw)
        return nullptr;
    // The handlers capture this list, which is why it cannot be copied and why a field must not be
    // used after the list is gone.
    raw->OnClick = [this](TExerciseCommonEdit* sender) { ItemClick(sender); };
    raw->OnRepaint = [this](TExerciseCommonEdit*) {
        if (OnRepaint)
            OnRepaint();
    };
    List.push_back(std::move(item));
    return raw;
}

void TExerciseEditList::Clear()
{
    // All reports go out before any field is freed, so the owner still gets valid pointers. The
    // texts of open controls are not taken back, as the fields are about to go.
    for (auto& item : List) {
        if (OnDeleteControl)
            OnDeleteControl(item.get());
    }
    FCurrentItem = nullptr;
    FMouseDownItem = nullptr;
    FMouseDowned = false;
    List.clear();
}

void TExerciseEditList::SetCurrent(TExerciseCommonEdit* value)
{
    if (value == FCurrentItem)
        return;
    // The text is saved first, because the control may no longer exist once OnDeleteControl has
    // run.
    if (TExerciseCommonEdit* old = FCurrentItem) {
        old->DestroyControl();
        if (OnDeleteControl)
            OnDeleteControl(old);
    }
    // Set before the owner is called, so ActiveItem already returns the new field inside
    // OnCreateControl.
    FCurrentItem = value;
    // A read-only single-line field still opens a control, so that text too long for its
    // place can be scrolled; the owner opens that control read-only.
    if (value && (!value->ReadOnly() || value->Style() == 1) && OnCreateControl) {
        OnCreateControl(value);
        value->UpdateControlText();
    }
}

void TExerciseEditList::DrawContent(base::TDibCanvas& canvas, QPointF origin)
{
    for (auto& item : List)
        item->DrawContent(canvas, origin);
}

bool TExerciseEditList::MouseDown(ui::TShiftState shift, float x, float y)
{
    // Any press ends the current edit, even one on the same field; its control is opened again on
    // release.
    SetCurrent(nullptr);
    FMouseDownItem = nullptr;
    FMouseDowned = false;
    // The first visible field that accepts the press wins, so where fields overlap the one added
    // earlier takes it.
    for (auto& item : List) {
        if (item->Visible && item->MouseDown(shift, x, y)) {
            FMouseDownItem = item.get();
            FMouseDowned = true;
            return true;
        }
    }
    return false;
}

bool TExerciseEditList::MouseMove(ui::TShiftState shift, float x, float y)
{
    for (auto& item : List) {
        if (item->Visible && item->MouseMove(shift, x, y))
            return true;
    }
    return false;
}

bool TExerciseEditList::MouseUp(ui::TShiftState shift, float x, float y)
{
    if (!FMouseDowned)
        return false;
    for (auto& item : List) {
        if (item->Visible && item->MouseUp(shift, x, y)) {
            // A press on one field released over another is consumed but opens nothing. Check
            // boxes have already acted on the press and need no control.
            if (item.get() == FMouseDownItem && item->RequireControl())
                SetCurrent(item.get());
            return true;
        }
    }
    SetCurrent(nullptr);
    return false;
}

bool TExerciseEditList::DoHint()
{
    if (!FCurrentItem)
        return false;
    // The answer is written into the field and its open control before closing; SetCurrent then
    // reads that same text back. A field with an empty key is just closed, and the result is still
    // true.
    FCurrentItem->DoAnswer();
    SetCurrent(nullptr);
    return true;
}

void TExerciseEditList::ItemClick(TExerciseCommonEdit* sender)
{
    auto* box = dynamic_cast<TExerciseCheck*>(sender);
    if (!box)
        return;
    // Runs before the clicked box sets its own value, and skips it. GroupID starts at 0, so boxes
    // that were given no group all act as one. The clicked box's Repaint afterwards covers the
    // boxes cleared here.
    for (auto& item : List) {
        if (item.get() == sender || item->Style() != 3)
            continue;
        if (auto* other = dynamic_cast<TExerciseCheck*>(item.get()); other && other->GroupID == box->GroupID)
            other->SetCheckValue(0);
    }
}

} // namespace lumora::controls
