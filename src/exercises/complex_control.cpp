/*
 * Hosts a complex exercise model in a control: it fits the exercise to the control's width, paints
 * the model's bitmap and passes mouse input on. FViewScale links the two sides; control units are
 * divided by it on the way in, and rectangles for child controls are multiplied by it on the way
 * out. The model asks through callbacks for an edit, a list or a drag picture, and the control
 * makes each kind once and reuses it. Image lists belong to others, so they are watched and
 * dropped from every place that draws with them when they go away. SetupComplex has to run before
 * the model is used.
 */
#include "exercises/complex_control.h"

#include "base/imagelist/dex_image.h"
#include "controls/combo_box.h"
#include "controls/multi_line_edit.h"
#include "controls/selection_control.h"
#include "controls/single_line_edit.h"
#include "platform/core/keys.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::exercises {

namespace {

// Any alignment other than Center and Trailing becomes Leading.
controls::TTextAlign EditAlign(controls::TFieldAlign a)
{
    switch (a) {
    case controls::TFieldAlign::Center: return controls::TTextAlign::Center;
    case controls::TFieldAlign::Trailing: return controls::TTextAlign::Trailing;
    default: return controls::TTextAlign::Leading;
    }
}

// The edit of a field kind, made once as a see-through child, set up for the field.
template <class Edit>
Edit& Opened(Edit*& slot, ui::TControl* parent, const controls::TExerciseCommonEdit& field, const TExerComplexModel& m)
{
    // The slot is a reference to the control's member, so the new edit is remembered there and
    // found on the next call. Everything that depends on the field is set below on every call,
    // because the edit may have served another field before.
    if (!slot) {
        slot = new Edit(parent);
        slot->SetParent(parent);
        slot->SetFill(Qt::transparent);
        slot->SetStroke(Qt::transparent);
    }
    slot->SetAlignment(EditAlign(field.Alignment));
    slot->SetReadOnly(field.ReadOnly());
    slot->SetTextColor(field.Color());
    slot->SetFont(m.Font());
    slot->SetUseDibFont(m.UseDibFont());
    slot->Tag = field.Tag;
    return *slot;
}

void Place(ui::TControl& control, const QRectF& r)
{
    control.SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

} // namespace

// Only the size is set here. A virtual CreateModel called from this constructor could not reach a
// derived class's override, so the derived constructor calls SetupComplex.
TExerciseCustomComplex::TExerciseCustomComplex(ui::TComponent* owner) : TExerciseControl(owner)
{
    SetSize(400, 300);
}

TExerciseCustomComplex::~TExerciseCustomComplex()
{
    // The model outlives this part of the control: no event may reach it from now on.
    if (Model()) {
        TExerComplexModel& m = Complex();
        m.OnHottrack = nullptr;
        m.OnCreateDragger = nullptr;
        m.OnHideDragger = nullptr;
        m.Children().OnCreateControl = nullptr;
        m.Children().OnDeleteControl = nullptr;
    }
}

std::unique_ptr<controls::TExerciseModel> TExerciseCustomComplex::CreateModel()
{
    return std::make_unique<TExerComplexModel>(LocalRect());
}

// The list taken from the model is held in FSentences and replaced by the next call, so callers
// should not keep the pointer across calls.
const controls::TSentenceList* TExerciseCustomComplex::GetSentences() const
{
    FSentences = Complex().TakeSentences();
    return FSentences.get();
}

// Creates the model first, then connects its events to this control. The callbacks capture this,
// which is why the destructor clears them.
void TExerciseCustomComplex::SetupComplex()
{
    SetupModel();
    TExerComplexModel& m = Complex();
    m.OnHottrack = [this](TExerComplexModel*, const QRect& region, const QString& id) {
        if (OnHottrack)
            OnHottrack(this, region, id);
    };
    m.OnCreateDragger = [this](TExerciseArrangerModel* sender, const QImage& bitmap, float offset) {
        // The line's place inside its region, in exercise units.
        TExerComplexModel& model = Complex();
        // The arranger knows only its own rows, so the item that holds it is looked up to add its
        // place in the exercise. If no item holds the sender, no drag picture is shown.
        for (int i = 0; i < model.ItemCount(); ++i) {
            const TExerComplexItem* item = model.GetItem(i);
            if (item->Arranger.get() != sender)
                continue;
            // With a region at left 40 and top 200, a row top of 30, a scroll origin of 50 and an
            // offset of 5, the picture goes to 45, 180.
            const QRectF row = sender->GetItemRect(sender->CurrentDrag());
            CreateDragger(bitmap, float(item->frRegion.left()) + offset,
                          float(item->frRegion.top() + row.top() - model.Origin().y()));
            return;
        }
    };
    m.OnHideDragger = [this](TExerciseArrangerModel*) { HideDragger(); };
    m.Children().OnCreateControl = [this](controls::TExerciseCommonEdit* field) { CreateFieldControl(field); };
    m.Children().OnDeleteControl = [this](controls::TExerciseCommonEdit* field) { DeleteFieldControl(field); };
}

// Call this after the new list is stored in its slot: the test below compares the old list with
// what the three slots hold now.
void TExerciseCustomComplex::Watch(const base::TDEXImage* old, base::TDEXImage* images)
{
    TExerComplexModel& m = Complex();
    // One notice serves a list set in more than one place: stop only when none holds it.
    if (old && old != images && old != m.CheckBitmap && old != m.QABitmap && old != m.ConnectBitmap)
        const_cast<base::TDEXImage*>(old)->RemoveFreeNotification(this);
    if (images)
        images->FreeNotification(this);
}

void TExerciseCustomComplex::SetBitmapCheck(base::TDEXImage* images)
{
    // The old pointer is read before the slot is overwritten, since Watch needs it to end the
    // notice.
    const base::TDEXImage* old = Complex().CheckBitmap;
    Complex().CheckBitmap = images;
    Watch(old, images);
}

void TExerciseCustomComplex::SetBitmapQA(base::TDEXImage* images)
{
    const base::TDEXImage* old = Complex().QABitmap;
    Complex().QABitmap = images;
    Watch(old, images);
}

void TExerciseCustomComplex::SetBitmapConnect(base::TDEXImage* images)
{
    const base::TDEXImage* old = Complex().ConnectBitmap;
    Complex().ConnectBitmap = images;
    Watch(old, images);
}

void TExerciseCustomComplex::Notification(ui::TComponent* component, ui::TOperation operation)
{
    TExerciseControl::Notification(component, operation);
    if (operation != ui::TOperation::Remove || !Model())
        return;
    TExerComplexModel& m = Complex();
    bool dropped = false;
    // The loop goes through all three slots without stopping at a match, because one list may fill
    // several of them.
    for (const base::TDEXImage** slot : {&m.CheckBitmap, &m.QABitmap, &m.ConnectBitmap})
        if (*slot && static_cast<const ui::TComponent*>(*slot) == component) {
            *slot = nullptr;
            dropped = true;
        }
    // Notices arrive for other components too, and those need no search or repaint.
    if (!dropped)
        return;
    // The fields and embedded blocks drew with it too.
    for (int i = 0; i < m.Children().Count(); ++i)
        if (auto* box = dynamic_cast<controls::TExerciseCheck*>(m.Children().Items(i));
            box && static_cast<const ui::TComponent*>(box->CheckBitmap) == component)
            box->CheckBitmap = nullptr;
    for (int i = 0; i < m.ItemCount(); ++i)
        if (TExerComplexItem* item = m.GetItem(i);
            item->QA && static_cast<const ui::TComponent*>(item->QA->CheckBitmap) == component)
            item->QA->CheckBitmap = nullptr;
    // The repaint comes last, when no slot, check box or embedded block points to the removed list
    // any more.
    RefreshContent();
}

bool TExerciseCustomComplex::SetDataBuffer(QByteArrayView block)
{
    const bool ok = Complex().SetDataBuffer(block);
    // The view scale depends on the exercise's width, which loading can change, so the fit is
    // worked out again whatever the result.
    UpdateModelRegion();
    return ok;
}

// If the file gives no block, the result is false and the exercise already loaded stays untouched.
bool TExerciseCustomComplex::LoadFromFile(const QString& fileName)
{
    const std::optional<QByteArray> block = ReadBlockFile(fileName);
    return block && SetDataBuffer(*block);
}

void TExerciseCustomComplex::ClearAll()
{
    Complex().ClearAll();
    UpdateModelRegion();
    Refresh();
}

// An exercise 800 wide in a control of 400 by 300 gets the scale 0.5 and a model region of 800 by
// 600. In a control 1200 wide the scale would be 1.5, but it is held at 1 unless EnableStretch is
// set.
void TExerciseCustomComplex::UpdateModelRegion()
{
    if (!Model())
        return;
    FViewScale = 1;
    const int width = Complex().GetExerciseWidth();
    // Without a picture, or before the control has a width, there is nothing to fit.
    if (AutoScale && width > 0 && Width() > 0) {
        FViewScale = Width() / float(width);
        if (!EnableStretch)
            FViewScale = std::min(FViewScale, 1.0f);
    }
    Model()->SetVisible(AbsoluteVisible());
    // The region is given in exercise units, so the model lays out at its own size and Paint
    // stretches the bitmap to the control.
    Model()->Resize(QRectF(0, 0, Width() / FViewScale, Height() / FViewScale));
}

// The model has already drawn its content into its bitmap; this only stretches that to the
// control's rounded size. Before there is a bitmap, nothing is painted.
void TExerciseCustomComplex::Paint(QPainter& canvas)
{
    const QImage* image = Model() ? Model()->DibCanvas().Bitmap() : nullptr;
    if (!image || image->isNull())
        return;
    const QPoint bounce = BouncingPos();
    canvas.drawImage(QRectF(bounce.x(), bounce.y() - VKScrollHeight(), std::round(Width()), std::round(Height())),
                     *image);
}

// The kinds are the values ModelMouseMove returns; an unlisted one gives the default cursor.
ui::TCursor TExerciseCustomComplex::CursorOf(int kind) const
{
    switch (kind) {
    case 1: return HotCursor;
    case 2: return DoingCursor;
    case 3: return ui::TCursor::IBeam;
    case 4: return ButtonCursor;
    default: return DefaultCursor;
    }
}

void TExerciseCustomComplex::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    // At a view scale of 0.5 a press at x 100 is a press at 200 in the exercise.
    const float mx = x / FViewScale, my = y / FViewScale;
    TExerciseControl::MouseDown(button, shift, mx, my);
    if (button != ui::TMouseButton::Left)
        return;
    // The model sees every left press, but panning is saved only for the first. A second press
    // before the release would otherwise save the false set here and leave panning off for good.
    if (ModelMouseDown(mx, my + VKScrollHeight()) && !FModelPressed) {
        // The press is the model's: no panning until it is released.
        FModelPressed = true;
        FPanningBefore = EnablePanning;
        EnablePanning = false;
    }
}

void TExerciseCustomComplex::MouseMove(ui::TShiftState shift, float x, float y)
{
    const float mx = x / FViewScale, my = y / FViewScale;
    TExerciseControl::MouseMove(shift, mx, my);
    SetCursor(CursorOf(ModelMouseMove(mx, my + VKScrollHeight())));
}

void TExerciseCustomComplex::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    const float mx = x / FViewScale, my = y / FViewScale;
    TExerciseControl::MouseUp(button, shift, mx, my);
    if (button == ui::TMouseButton::Left)
        ModelMouseUp(mx, my + VKScrollHeight());
    // The saved value is put back rather than true, so a control that had panning off keeps it
    // off.
    if (FModelPressed) {
        FModelPressed = false;
        EnablePanning = FPanningBefore;
    }
}

void TExerciseCustomComplex::DoMouseClicked(ui::TShiftState shift, float x, float y)
{
    TExerciseControl::DoMouseClicked(shift, x, y);
    Complex().DoTapped(x, y + VKScrollHeight());
}

void TExerciseCustomComplex::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    TExerciseControl::MouseWheel(shift, wheelDelta, handled);
    // A delta of 0 (a sideways wheel) is no scroll.
    if (wheelDelta != 0)
        Complex().ChangeOrigin(wheelDelta < 0 ? 12 : -12);
    handled = true;
}

void TExerciseCustomComplex::VScrollChanged(int, int value)
{
    Complex().SetOrigin(QPointF(0, value));
}

// Brings the scroll bar in line after the model has moved its origin. The event is muted so that
// SetValue does not come back through VScrollChanged, and the former flag is restored so that an
// outer mute stays in force.
void TExerciseCustomComplex::OriginChanged()
{
    if (!Scrollbar())
        return;
    const bool muted = FDisableScrollbarEvent;
    FDisableScrollbarEvent = true;
    Scrollbar()->SetValue(float(Complex().Origin().y()));
    FDisableScrollbarEvent = muted;
}

// Turns a field's content rectangle into control units. For a left of 102, a top of 300, an origin
// of 100, a raise of 4 and a scale of 0.5, the result starts at (102 - 2) * 0.5 = 50 and (300 -
// 100 - 4) * 0.5 = 98.
QRectF TExerciseCustomComplex::FieldRect(const controls::TExerciseCommonEdit& field, bool raised) const
{
    const TExerComplexModel& m = Complex();
    const QRectF r = field.Region();
    const float top = float(r.top() - m.Origin().y() - (raised ? m.RaiseEdit() : 0));
    return QRectF((r.left() - 2) * FViewScale, top * FViewScale, r.width() * FViewScale, r.height() * FViewScale);
}

// Called by the model's field list when a field needs an editor. Styles 1, 2 and 5 get a
// single-line edit, a multi-line edit and a drop-down list; other styles return without a control.
void TExerciseCustomComplex::CreateFieldControl(controls::TExerciseCommonEdit* field)
{
    using namespace controls;
    TExerComplexModel& m = Complex();
    ui::TControl* control = nullptr;
    switch (field->Style()) {
    case 1: {
        // This has to be read before Opened, which fills the slot. The handlers are attached only
        // once and capture no field, so they stay right when the edit serves another one.
        const bool made = FEdit;
        TDibEdit& edit = Opened(FEdit, this, *field, m);
        if (!made) {
            edit.OnKeyPressed = [this](ui::TObject*, QChar& ch) {
                if (ch == QChar(ui::vkReturn)) {
                    // The character is cleared so that Enter moves to the next field and is not
                    // also handled as typed text.
                    ch = QChar(0);
                    NextField();
                }
            };
            edit.OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState shift) {
                FieldKeyDown(key, ch, shift);
            };
        }
        const auto* e = dynamic_cast<const TExerciseEdit*>(field);
        edit.SetOneChar(e && e->OneChar);
        edit.SetDrawDots(m.DrawDots);
        edit.SetDotsColor(m.DotColor);
        control = &edit;
        // Only the single-line edit is lifted by RaiseEdit; the other two kinds sit at the field's
        // own top.
        Place(edit, FieldRect(*field, true));
        break;
    }
    case 2: {
        const bool made = FMultiEdit;
        TMultilineDibEdit& edit = Opened(FMultiEdit, this, *field, m);
        if (!made)
            edit.OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState shift) {
                FieldKeyDown(key, ch, shift);
            };
        if (const auto* e = dynamic_cast<const TExerciseMultilineEdit*>(field); e && e->LineHeightPts > 0)
            edit.SetLineHeightPts(e->LineHeightPts);
        control = &edit;
        Place(edit, FieldRect(*field, false));
        break;
    }
    case 5: {
        const auto* list = dynamic_cast<const TExerciseList*>(field);
        if (!list)
            return;
        if (!FComboList) {
            FComboList = new TDFComboBox(this);
            FComboList->SetParent(this);
            FComboList->SetFill(QColor::fromRgba(0xA0909090u));
            // A pick ends the editing: the field takes the chosen item.
            FComboList->OnChanged = [this](ui::TObject*) { Complex().Children().SetCurrent(nullptr); };
        }
        // The pop-up height set below is 44 units an item plus 4, and at least 120: five items
        // give 224, two would give 92 and get 120.
        FComboList->SetItems(list->Items);
        // Room for every item: the pop-up is cut to what its rows need.
        FComboList->ListHeight = std::max(120, int(list->Items.size()) * 44 + 4);
        // The index is -1 when the field's text is none of the items.
        FComboList->SetItemIndex(int(list->Items.indexOf(field->Text())));
        FComboList->Tag = field->Tag;
        Place(*FComboList, FieldRect(*field, false));
        control = FComboList;
        break;
    }
    default:
        return;
    }
    // The field holds its editor by the canvas interface; DeleteFieldControl casts it back to a
    // control to hide it.
    field->Control = dynamic_cast<controls::IDibCanvasControl*>(control);
    control->SetVisible(true);
    control->SetFocus();
    SetFocusedControl(control);
    // The list drops down only after it has been placed, shown and focused.
    if (field->Style() == 5)
        FComboList->DropDown();
    RefreshContent();
}

// Key and character are passed by reference, so the handler can change them or clear them before
// the edit goes on.
void TExerciseCustomComplex::FieldKeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    if (OnFieldKeyDown)
        OnFieldKeyDown(this, key, keyChar, shift);
}

void TExerciseCustomComplex::DeleteFieldControl(controls::TExerciseCommonEdit* field)
{
    // Hidden at once, never freed here: the edit may be the one whose key handler is running.
    SetFocusedControl(nullptr);
    if (auto* control = dynamic_cast<ui::TControl*>(field->Control)) {
        // Focus is checked before the editor is hidden and moves to this control, so that it does
        // not stay on an invisible child.
        if (control->IsFocused())
            SetFocus();
        control->SetVisible(false);
    }
    field->Control = nullptr;
    RefreshContent();
}

// Moves editing to the next field in item order that can be typed in or picked from. It does not
// wrap: after the last field, or when the current field belongs to no item, editing simply ends.
void TExerciseCustomComplex::NextField()
{
    TExerComplexModel& m = Complex();
    controls::TExerciseEditList& fields = m.Children();
    controls::TExerciseCommonEdit* current = fields.ActiveItem();
    int at = -1;
    for (int i = 0; i < m.ItemCount() && at < 0; ++i)
        if (current && m.GetItem(i)->frEditor == current)
            at = i;
    // Hidden fields (a repair field before its error is marked) and check boxes take no
    // typing: Enter passes over them.
    for (int i = at + 1; at >= 0 && i < m.ItemCount(); ++i) {
        TExerComplexItem* item = m.GetItem(i);
        controls::TExerciseCommonEdit* f = item->frEditor;
        if (!f || !f->Visible || f->Style() == 3)
            continue;
        // The order matters: the old field is closed, the new one is scrolled into view, and only
        // then is it made current. Its editor is placed by FieldRect from the scroll origin, so
        // scrolling later would leave it in the wrong place.
        fields.SetCurrent(nullptr);
        m.ScrollInView(item->RegionF());
        fields.SetCurrent(f);
        return;
    }
    fields.SetCurrent(nullptr);
}

// The position comes in exercise units and is multiplied by the view scale below. The selection
// control is made on the first drag and reused afterwards.
void TExerciseCustomComplex::CreateDragger(const QImage& bitmap, float dx, float dy)
{
    if (!FDragger) {
        FDragger = new controls::TSelectionControl(this);
        FDragger->SetParent(this);
        FDragger->SetCanResize(false);
        FDragger->SetHideSelection(true);
        FDragger->OnChange = [this](ui::TObject*) {
            // The picture stays inside the control's height (at its top when the control is low).
            const float top = 0, bottom = std::max(0.0f, Height() - 100);
            const QPointF p = FDragger->Position();
            const float y = std::clamp(float(p.y()), top, bottom);
            // The position is set only when it differs from the limited one, so a corrected
            // picture is not moved again.
            if (y != float(p.y()))
                FDragger->SetPosition(float(p.x()), y);
        };
    }
    const qreal dpr = bitmap.devicePixelRatio() > 0 ? bitmap.devicePixelRatio() : 1;
    FDragger->SetBitmap(bitmap, float(dpr / FViewScale));
    // In a control 300 high the top is limited to 200, so a dy of 500 at scale 0.5 gives 250 and
    // ends at 200. The inner maximum keeps the upper limit from falling below 0 in a control lower
    // than 100, as std::clamp needs ordered limits.
    FDragger->SetPosition(dx * FViewScale, std::clamp(dy * FViewScale, 0.0f, std::max(0.0f, Height() - 100)));
    FDragger->SetVisible(true);
    FDragger->BringToFront();
}

// The control is only hidden, ready for the next drag; before the first drag there is nothing to
// hide.
void TExerciseCustomComplex::HideDragger()
{
    if (FDragger)
        FDragger->SetVisible(false);
}

TExerciseComplex::TExerciseComplex(ui::TComponent* owner) : TExerciseCustomComplex(owner)
{
    SetupComplex();
}

} // namespace lumora::exercises
