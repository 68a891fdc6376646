/*
 * Ties an exercise model to a scene object: pointer, wheel and Enter key input goes down into the
 * model, and the model's callbacks come back up to open a text field, show a picture of a dragged
 * line or run the hot-track macro. The text field and the drag picture are separate objects in the
 * parent scene, held through references that can go empty, so they are looked up again at each
 * use. The callbacks capture this object by raw pointer, so they are cut before it dies or is
 * copied over. The concrete kind adds check modes, further colours and the exchange of data blocks
 * through handles.
 */
#include "scene/interactive/exercise_complex.h"

#include "base/core/string_list.h"
#include "base/image/dib_object.h"
#include "controls/exercise_types.h"
#include "exercises/complex_model.h"
#include "exercises/sentence_list.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/objects/picture_object.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"
#include "scene/objects/text_field_object.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

// The hot-track event runs the user macro under this code.
constexpr int kHottrackEvent = 15;
constexpr float kWheelStep = 12;
// The drag picture stops this far before the object's right edge.
constexpr float kDraggerRightMargin = 100;
constexpr ushort kEnterKey = 13;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The limits are applied before the cast, because casting a double outside the int32 range is
// undefined behaviour.
std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }
// NaN compares unequal to 0, so without the second test it would read as true.
bool Flag(double number) { return number != 0 && !std::isnan(number); }
base::TColor Colour(double number) { return base::TColor(RoundInt(number)); }

// Highlighting is part of each mode, so changing the mode never turns it off. Mode 0 and anything
// above 2 give the normal check.
std::uint8_t OptionsOfCheckMode(std::uint8_t mode)
{
    using namespace exercises;
    switch (mode) {
    case 1: return dmOptionCheck | dmHighlight;
    case 2: return dmThreeState | dmHighlight;
    default: return dmNormalCheck | dmHighlight;
    }
}

} // namespace

// ======== TDGObjCustomComplex ========

TDGObjCustomComplex::TDGObjCustomComplex()
{
    FStyle = kComplexKindCode;
    FID = -1;
    macroUserName = QStringLiteral("OnHotrack");
}

// Everything that could call back is detached before this object's members go. The model belongs
// to the base part and is still there while this body runs, so its callbacks are cleared here as
// well.
TDGObjCustomComplex::~TDGObjCustomComplex()
{
    // The text field and the drag picture are scene objects that may outlive this one: nothing
    // of theirs may reach it, nor its model's fields, from now on.
    if (TDGObjTextfield* field = FieldControl()) {
        // Done even when there is no parent to delete the field: it then lives on and would
        // otherwise call through a dangling pointer.
        field->FOnKeyPressed = nullptr;
        field->AttachEditModel(nullptr);
        if (FParent)
            FParent->DeleteThis(field);
    }
    FFieldControl.Reset();
    FEditedField = nullptr;
    if (TDGObjBase* dragger = FDragger.Get()) {
        dragger->FOnMoved = nullptr;
        // The picture object only borrows FDragBm, which is released just below. A different FDib
        // is not ours and is left alone.
        if (dragger->FDib == FDragBm.get())
            dragger->FDib = nullptr;
        if (FParent)
            FParent->DeleteThis(dragger);
    }
    FDragger.Reset();
    FDragBm.reset();
    UnhookComplex();
}

// The static cast relies on CreateModel making exactly this type. A missing model stays null
// through the cast, which is what the callers test for.
exercises::TExerComplexModel* TDGObjCustomComplex::Complex() const
{
    return static_cast<exercises::TExerComplexModel*>(Model());
}

// The model's area starts at (0, 0), so its coordinates are relative to this object. Code that
// places things in the scene has to add Fx and Fy itself.
std::unique_ptr<controls::TExerciseModel> TDGObjCustomComplex::CreateModel()
{
    return std::make_unique<exercises::TExerComplexModel>(QRectF(0, 0, FWidth, FHeight));
}

// Hooks a new model to this object. Each callback captures this, so a callback added here must
// also be cleared in UnhookComplex.
void TDGObjCustomComplex::ModelCreated()
{
    TDGObjExercise::ModelCreated();
    exercises::TExerComplexModel* m = Complex();
    if (!m)
        return;
    m->OnHottrack = [this](exercises::TExerComplexModel*, const QRect& rect, const QString& text) {
        DoHottrack(rect, text);
    };
    m->OnCreateDragger = [this](exercises::TExerciseArrangerModel* sender, const QImage& bitmap, float offset) {
        // The moved line's place inside its region, in object coordinates.
        exercises::TExerComplexModel& model = *Complex();
        // The arranger does not say which item it belongs to, so the items are searched for it.
        // With a region at (20, 300), an offset of 5, a row top of 40 and the model scrolled by
        // 250, the picture goes to x = 20 + 5 = 25 and y = 300 + 40 - 250 = 90. If no item owns
        // the sender, no picture is shown.
        for (int i = 0; i < model.ItemCount(); ++i) {
            const exercises::TExerComplexItem* item = model.GetItem(i);
            if (item->Arranger.get() != sender)
                continue;
            const QRectF row = sender->GetItemRect(sender->CurrentDrag());
            CreateDragger(bitmap, float(item->frRegion.left()) + offset,
                          float(item->frRegion.top() + row.top() - model.Origin().y()));
            return;
        }
    };
    m->OnHideDragger = [this](exercises::TExerciseArrangerModel*) { HideDragger(); };
    m->Children().OnCreateControl = [this](controls::TExerciseCommonEdit* field) { CreateFieldControl(field); };
    m->Children().OnDeleteControl = [this](controls::TExerciseCommonEdit* field) { DeleteFieldControl(field); };
}

// Cuts the links made in ModelCreated but leaves the model itself in place. Without a model it
// does nothing, so it can be called at any stage.
void TDGObjCustomComplex::UnhookComplex()
{
    exercises::TExerComplexModel* m = Complex();
    if (!m)
        return;
    m->OnHottrack = nullptr;
    m->OnCreateDragger = nullptr;
    m->OnHideDragger = nullptr;
    m->Children().OnCreateControl = nullptr;
    m->Children().OnDeleteControl = nullptr;
}

void TDGObjCustomComplex::TakeSceneBitmaps()
{
    // The scene holds no shared check-box, question or connection images of its own: the
    // exercise holder hands them over through SetBitmapCheck, SetBitmapQA and SetBitmapConnect.
}

void TDGObjCustomComplex::CopyFrom(const TDGObjBase& source)
{
    // The copy's model is new: the old one's text field and drag picture are not the copy's.
    if (TDGObjTextfield* field = FieldControl()) {
        field->FOnKeyPressed = nullptr;
        field->AttachEditModel(nullptr);
    }
    FFieldControl.Reset();
    // The edited field belongs to the old model, so the pointer is dropped before the base's copy
    // replaces that model.
    FEditedField = nullptr;
    UnhookComplex();
    TDGObjExercise::CopyFrom(source);
    FID = -1;
    // SetCheckMode ignores a value equal to FCheckMode, so the stored mode starts from 0 again. A
    // source in mode 1 or 2 then really sets the options of the new model; one in mode 0 leaves
    // the new model's own options as they are.
    FCheckMode = 0;
    if (TDGObjBase* dragger = FDragger.Get()) {
        dragger->FOnMoved = nullptr;
        if (dragger->FDib == FDragBm.get())
            dragger->FDib = nullptr;
    }
    FDragger.Reset();
    FDragBm.reset();
    macroUserName = QStringLiteral("OnHotrack");
    TakeSceneBitmaps();
}

void TDGObjCustomComplex::BeforePlay()
{
    // The reference is a local taken before the base call. If it is empty afterwards, this object
    // was destroyed during the call and no member may be touched. The input handlers and
    // DoHottrack use the same pattern.
    const ObjRef self = Ref();
    TDGObjExercise::BeforePlay();
    if (self.Get())
        TakeSceneBitmaps();
}

// Typed text is picked up by polling: each Action compares the open text field with the answer
// field behind it.
void TDGObjCustomComplex::Action()
{
    const ObjRef self = Ref();
    TDGObjExercise::Action();
    if (self.Get())
        SyncFieldText();
}

// ---- property text and codes ----

QString TDGObjCustomComplex::GetPropsText() const
{
    // The base's lines come first and this class appends its own as key, colon, value and carriage
    // return. The keys must stay the same as those compared in SetPropText, or stored values will
    // not load again.
    QString text = TDGObjExercise::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    line("NormalColor", DGColorToStr(NormalColor()));
    line("AnswerColor", DGColorToStr(AnswerColor()));
    line("WrongColor", DGColorToStr(WrongColor()));
    line("DrawDots", DGBoolToStr(DrawDots()));
    line("DotColor", DGColorToStr(DotColor()));
    return text;
}

// Keys are compared case-sensitively. A key not known here goes to the base, so each class handles
// only the lines it wrote.
void TDGObjCustomComplex::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    if (is("NormalColor"))
        SetNormalColor(DGStrToColor(value));
    else if (is("AnswerColor"))
        SetAnswerColor(DGStrToColor(value));
    else if (is("WrongColor"))
        SetWrongColor(DGStrToColor(value));
    else if (is("DrawDots"))
        SetDrawDots(DGStrToBool(value));
    else if (is("DotColor"))
        SetDotColor(DGStrToColor(value));
    else
        TDGObjExercise::SetPropText(key, value);
}

void TDGObjCustomComplex::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcPosition:
        // An infinite or NaN position is ignored and the present scroll position stays. Scrolling
        // is vertical only, so the x of the origin is 0.
        if (std::isfinite(number))
            SetOrigin(QPointF(0, number));
        break;
    case pcNormalColor: SetNormalColor(Colour(number)); break;
    case pcAnswerColor: SetAnswerColor(Colour(number)); break;
    case pcWrongColor: SetWrongColor(Colour(number)); break;
    case pcDrawDots: SetDrawDots(Flag(number)); break;
    case pcDotColor: SetDotColor(Colour(number)); break;
    default: TDGObjExercise::SetValue(code, number, text, object); break;
    }
}

int TDGObjCustomComplex::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcPosition: number = Origin().y(); break;
    case pcCount: number = ItemCount(); break;
    // Colours go out as signed 32-bit numbers, the same range that Colour() accepts when they are
    // set.
    case pcNormalColor: number = std::int32_t(NormalColor()); break;
    case pcAnswerColor: number = std::int32_t(AnswerColor()); break;
    case pcWrongColor: number = std::int32_t(WrongColor()); break;
    case pcDrawDots: number = DrawDots(); break;
    case pcDotColor: number = std::int32_t(DotColor()); break;
    default: return TDGObjExercise::GetValue(code, number, text, object);
    }
    // Common end of the numeric cases: the outputs that carry no value are emptied, so a caller
    // never sees leftovers from an earlier read.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjCustomComplex::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjExercise::GetPropsToList(list);
    // pcPosition and pcCount are answered by GetValue but are not added to the list here.
    for (int code : {pcNormalColor, pcAnswerColor, pcWrongColor, pcDrawDots, pcDotColor})
        AddPropertyName(list, code);
}

// ---- input ----

bool TDGObjCustomComplex::MouseDown(TGestureInfo& gesture, float x, float y)
{
    // The base goes first, and the model sees the press only if the base took it and this object
    // still exists. The result is the base's answer, whether or not the model used the press.
    const ObjRef self = Ref();
    const bool taken = TDGObjExercise::MouseDown(gesture, x, y);
    if (taken && self.Get()) {
        const QPointF p = AbsolutePoint(x, y);
        ModelMouseDown(float(p.x()), float(p.y()));
    }
    return taken;
}

// The base may pan first. With the pointer outside, or this object gone, its answer is returned;
// inside, the model's answer is the result.
bool TDGObjCustomComplex::MouseMove(float x, float y)
{
    const ObjRef self = Ref();
    const bool panned = TDGObjExercise::MouseMove(x, y);
    if (!self.Get() || !PtInObject(x, y))
        return panned;
    const QPointF p = AbsolutePoint(x, y);
    return ModelMouseMove(float(p.x()), float(p.y()));
}

bool TDGObjCustomComplex::MouseUp(TGestureInfo& gesture, float x, float y)
{
    const ObjRef self = Ref();
    const bool taken = TDGObjExercise::MouseUp(gesture, x, y);
    if (!self.Get())
        return taken;
    // The model gets the release even when the base did not take it or the pointer has left the
    // object, so that a drag begun in the model can end.
    const QPointF p = AbsolutePoint(x, y);
    ModelMouseUp(float(p.x()), float(p.y()));
    // A press the model took did not pan, so the base left the pointer captured.
    if (self.Get() && FParent && FParent->CaptureObject() == this)
        FParent->SetCapture(nullptr);
    return taken;
}

bool TDGObjCustomComplex::MouseWheel(int delta, float x, float y)
{
    if (!PtInObject(x, y) || !Complex())
        return false;
    // Only the sign of delta counts: 120 and 240 both ask for a change of -12. VScroll, in
    // contrast, passes its amount on unchanged.
    Complex()->ChangeOrigin(delta > 0 ? -kWheelStep : kWheelStep);
    return true;
}

void TDGObjCustomComplex::VScroll(int delta)
{
    if (Complex())
        Complex()->ChangeOrigin(float(delta));
}

// Works in one direction, from the model's origin to the bar. In the default rounding mode halves
// go to the even number, so 12.5 shows as 12.
void TDGObjCustomComplex::UpdateScrollbar()
{
    if (TDGObjScrollbar* bar = Scrollbar())
        bar->SetPosition(std::nearbyint(Origin().y()));
}

bool TDGObjCustomComplex::ModelMouseDown(float x, float y)
{
    if (!Complex())
        return false;
    const bool taken = Complex()->MouseDown(x, y);
    // Clearing FLeftDown keeps the base from panning with the moves that follow, so one press
    // drives either the model or the panning. MouseUp must then release the capture itself.
    if (taken)
        FLeftDown = false;
    return taken;
}

bool TDGObjCustomComplex::ModelMouseMove(float x, float y)
{
    if (!Complex())
        return false;
    // The model answers with a cursor number. 1 to 3 count as a handled move; 0 or 4, for example,
    // give false.
    const int cursor = Complex()->MouseMove(x, y);
    return cursor >= 1 && cursor <= 3;
}

void TDGObjCustomComplex::ModelMouseUp(float x, float y)
{
    if (Complex())
        Complex()->MouseUp(x, y);
}

void TDGObjCustomComplex::CheckClick(float x, float y)
{
    if (Complex())
        Complex()->DoTapped(x, y);
}

// ---- model operations ----

void TDGObjCustomComplex::Hint() { TDGObjExercise::Hint(); }

void TDGObjCustomComplex::ReDo()
{
    if (Model())
        Model()->ReDo();
}

float TDGObjCustomComplex::Done() { return TDGObjExercise::Done(); }
void TDGObjCustomComplex::Answer() { TDGObjExercise::Answer(); }

// The list is held in FSentences, so the returned pointer is good only until the next call
// replaces the list or this object goes. Callers must not delete it.
const controls::TSentenceList* TDGObjCustomComplex::GetSentences() const
{
    if (!Complex())
        return nullptr;
    FSentences = Complex()->TakeSentences();
    return FSentences.get();
}

bool TDGObjCustomComplex::SaveToFile(const QString& fileName) const
{
    return Complex() && Complex()->SaveToFile(fileName);
}

bool TDGObjCustomComplex::LoadFromFile(const QString& fileName)
{
    return Complex() && Complex()->LoadFromFile(fileName);
}

void TDGObjCustomComplex::ClearAll()
{
    if (Complex())
        Complex()->ClearAll();
}

// Without a model the result is an empty array, which LoadDataHandle would refuse as a block.
QByteArray TDGObjCustomComplex::GetDataBuffer() const { return Complex() ? Complex()->GetDataBuffer(100) : QByteArray(); }

bool TDGObjCustomComplex::SetDataBuffer(QByteArrayView block) { return Complex() && Complex()->SetDataBuffer(block); }

exercises::TExerComplexItem* TDGObjCustomComplex::AddItem(const QRect& rect, const QString& text,
                                                          exercises::TExerComplexItemType style, int data)
{
    return Complex() ? Complex()->AddItem(rect, text, style, data) : nullptr;
}

void TDGObjCustomComplex::SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong)
{
    if (Complex())
        Complex()->SetTextColors(normal, answer, wrong);
}

exercises::TExerComplexItem* TDGObjCustomComplex::GetItem(int index) const
{
    return Complex() ? Complex()->GetItem(index) : nullptr;
}

// ---- the answer field being edited ----

TDGObjTextfield* TDGObjCustomComplex::FieldControl() const
{
    // Null both when no text field was made and when the scene has already deleted it. Callers
    // must test the result and not keep it across calls that can change the scene.
    return dynamic_cast<TDGObjTextfield*>(FFieldControl.Get());
}

// Called by the model when an answer field needs its editor. It builds a text field that looks
// like the field, lays it over the field's place, links the two, and only then inserts it into the
// scene and gives it the focus.
void TDGObjCustomComplex::CreateFieldControl(controls::TExerciseCommonEdit* field)
{
    exercises::TExerComplexModel* m = Complex();
    if (!field || !m)
        return;
    const int style = field->Style();
    // Only styles 1 and 2 are edited through a text field. For others the link is cleared and the
    // content is redrawn.
    if (style != 1 && style != 2) {
        field->Control = nullptr;
        RefreshContent();
        return;
    }
    if (!FParent || FWillDeleted)
        return;
    auto edit = std::make_unique<TDGObjTextfield>();
    edit->SetParentScene(FParent);
    edit->SetUseDibFont(FUseDibFont);
    edit->FExternalDibFont = true;
    const base::TCanvasFont& font = m->Font();
    edit->SetFontName(font.Family);
    // The limits keep the size usable: a font size of 0.3 rounds to 0 and is raised to 1.
    edit->SetSize(int(std::clamp(std::nearbyint(double(font.Size)), 1.0, 1000.0)));
    edit->SetBold((font.Style & base::fsBold) != 0);
    edit->SetItalic((font.Style & base::fsItalic) != 0);
    edit->SetAlign(field->Alignment == controls::TFieldAlign::Center     ? 1
                   : field->Alignment == controls::TFieldAlign::Trailing ? 2
                                                                          : 0);
    const auto* single = dynamic_cast<const controls::TExerciseEdit*>(field);
    edit->SetOneChar(style == 1 && single && single->OneChar);
    edit->SetFill(false);
    edit->SetBorderSize(0);
    edit->SetColor(field->Color());
    edit->FDrawDots = m->DrawDots;
    edit->FDotColor = m->DotColor;
    // FindNextField reads this tag as the index of the item where its search starts.
    edit->FTag = field->Tag;
    edit->SetAngle(FAngle);
    edit->SetSkew(FSkew);
    edit->SetSkewOrient(FSkewOrient);
    edit->SetSkewDistance(FSkewDistance);
    // The field's middle, turned and skewed with this object.
    const QRectF r = field->Region();
    // Only the middle is transformed; the corner is then found by going back half the size. With
    // the object at (100, 50), a field of 80 by 30 at (20, 200) and an origin of 180, the middle
    // is x = 100 + 20 + 40 = 160 and y = 50 + 200 - 180 + 1 + 15 = 86. Where q comes back as (60,
    // 36), the text field lands at (120, 71).
    const double originY = m->Origin().y();
    const QPointF q = LocalPoint(float(Fx + r.left() + r.width() / 2), float(Fy + r.top() - originY + 1 + r.height() / 2));
    edit->Fx = float(Fx + q.x() - r.width() / 2);
    edit->Fy = float(Fy + q.y() - r.height() / 2);
    // The base is named explicitly because SetSize on the text field itself sets the font size, as
    // used above.
    edit->TDGObjBase::SetSize(int(std::clamp(std::nearbyint(r.width()), 0.0, 1e6)),
                              int(std::clamp(std::nearbyint(r.height()), 0.0, 1e6)));
    if (style == 2) {
        edit->FEnableEnterKey = false;
        if (const auto* multi = dynamic_cast<const controls::TExerciseMultilineEdit*>(field))
            edit->FLineHeight = multi->LineHeightPts;
    }
    edit->FOnKeyPressed = [this](TDGObjTextfield& sender, QChar& key) { FieldKeyPressed(sender, key); };
    // The field reads and sets the typed text through the text field from now on.
    edit->AttachEditModel(field);
    TDGObjTextfield* raw = edit.get();
    // Both members are set before the insertion and the focus change, so a callback that arises
    // from those calls already finds the matching pair. raw is needed because edit is empty after
    // the move.
    FFieldControl = raw->Ref();
    FEditedField = field;
    FParent->InsertObjectAbove(this, std::move(edit));
    raw->SetFocus();
    RefreshContent();
}

// Takes down the editor of one answer field and keeps what was typed. Called for a field that is
// not the one being edited, it leaves the open text field alone and only clears that field's link.
void TDGObjCustomComplex::DeleteFieldControl(controls::TExerciseCommonEdit* field)
{
    if (!field)
        return;
    // Remembered now because the link is cleared below. The content is redrawn only if there was a
    // control.
    const bool hadControl = field->Control != nullptr;
    TDGObjTextfield* edit = FieldControl();
    if (edit && FEditedField == field) {
        // The typed text stays the field's answer.
        if (field->Control == edit) {
            // The link goes first so that SetText stores the text in the field itself. The text
            // must be read before DeleteThis, after which edit may no longer be used.
            field->Control = nullptr;
            field->SetText(edit->GetText());
        }
        edit->FOnKeyPressed = nullptr;
        edit->AttachEditModel(nullptr);
        if (FParent)
            FParent->DeleteThis(edit);
        FFieldControl.Reset();
        FEditedField = nullptr;
    }
    // Reached when the text field has already gone from the scene: the reference is empty, yet
    // FEditedField still names this field and has to be forgotten.
    if (FEditedField == field) {
        FFieldControl.Reset();
        FEditedField = nullptr;
    }
    field->Control = nullptr;
    if (hadControl)
        RefreshContent();
}

// Copies typed text into the answer field. It acts only while the text field and the answer field
// are still linked to each other; a half-removed pair is left untouched.
void TDGObjCustomComplex::SyncFieldText()
{
    TDGObjTextfield* edit = FieldControl();
    controls::TExerciseCommonEdit* field = FEditedField;
    if (!edit || !field || field->Control != edit || !Model())
        return;
    const QString typed = edit->GetText();
    // This runs on every Action, so unchanged text must stop here; otherwise the model would be
    // told of a change each time.
    if (typed == field->Text())
        return;
    // Set without handing it back to the text field, whose caret stays where the learner is.
    field->Control = nullptr;
    field->SetText(typed);
    field->Control = edit;
    Model()->Changed();
}

exercises::TExerComplexItem* TDGObjCustomComplex::FindNextField(const TDGObjTextfield& sender) const
{
    exercises::TExerComplexModel* m = Complex();
    if (!m)
        return nullptr;
    const int count = m->ItemCount();
    if (count <= 0)
        return nullptr;
    // The search starts after the sender and wraps round. With 5 items and a tag of 3 it visits 4,
    // 0, 1, 2 and lastly 3, so a sole editable field finds itself. A tag of -1 starts at item 0,
    // and a tag past the end is treated as the last item, so it also continues at 0.
    const int start = std::clamp(sender.FTag, -1, count - 1);
    for (int k = 1; k <= count; ++k) {
        const int i = (start + k + count) % count;
        exercises::TExerComplexItem* item = m->GetItem(i);
        if (item && item->frEditor)
            return item;
    }
    return nullptr;
}

// Enter moves on to the next answer field. Other keys pass unchanged, as does Enter when no item
// has an editor.
void TDGObjCustomComplex::FieldKeyPressed(TDGObjTextfield& sender, QChar& key)
{
    exercises::TExerComplexModel* m = Complex();
    if (key.unicode() != kEnterKey || !m || FWillDeleted)
        return;
    exercises::TExerComplexItem* next = FindNextField(sender);
    if (!next)
        return;
    // The key is passed by reference, so setting it to zero hides the Enter from the caller.
    key = QChar(0);
    SyncFieldText();
    // Scrolling must come before SetCurrent, because CreateFieldControl works out the new text
    // field's place from the model's origin at that moment. The typed text is saved even earlier,
    // as changing the current field can remove the sender; neither sender nor key is used after
    // that.
    m->ScrollInView(next->RegionF());
    m->Children().SetCurrent(next->frEditor);
}

// ---- drag picture ----

void TDGObjCustomComplex::CreateDragger(const QImage& bitmap, float x, float y)
{
    if (!FParent || FWillDeleted)
        return;
    // One picture object serves all drags and is only disabled between them. If the scene has
    // deleted it, the reference is empty and a new one is made.
    auto* dragger = dynamic_cast<TDGObjDraw*>(FDragger.Get());
    if (!dragger) {
        auto made = std::make_unique<TDGObjDraw>();
        made->FName = FName + QStringLiteral("_Dragger");
        made->FFloatWhenClick = true;
        made->FOnMoved = [this](TDGObjBase& moved) { DraggerMoved(moved); };
        dragger = made.get();
        FDragger = dragger->Ref();
        FParent->InsertObjectAbove(this, std::move(made));
    }
    // Every pick-up shows the picked line where it lies, on its own row.
    {
        // The old value is put back instead of false, so a call arriving from inside DraggerMoved
        // leaves the outer guard in force.
        const bool guard = FInDraggerMoved;
        FInDraggerMoved = true;
        dragger->Fx = Fx + x;
        dragger->Fy = Fy + y;
        FInDraggerMoved = guard;
    }
    // The tag holds the row's y in the scene as a whole number, and DraggerMoved uses it to keep
    // the picture on its row. With Fy = 50 and y = 90.4 the tag is 140.
    dragger->FTag = RoundInt(double(Fy) + y);
    // Brings a high-density bitmap to its logical size: 600 by 80 pixels at a ratio of 2 become
    // 300 by 40. A ratio of 0 or less counts as 1. The picture's own ratio is then set to 1 so
    // that it is not scaled a second time.
    const double scale = bitmap.devicePixelRatio() > 0 ? bitmap.devicePixelRatio() : 1;
    QImage picture = bitmap;
    const int w = int(std::nearbyint(bitmap.width() / scale));
    const int h = int(std::nearbyint(bitmap.height() / scale));
    if (w > 0 && h > 0 && (w != bitmap.width() || h != bitmap.height()))
        picture = bitmap.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(1);
    auto dib = std::make_unique<base::TDibObject>(true);
    dib->AssignBitmap(picture);
    // The new bitmap is handed over before FDragBm drops the old one. The other way round, the
    // picture object would point at freed memory for a moment.
    dragger->SetExternalDib(dib.get());
    FDragBm = std::move(dib);
    // Enabling may lead to the picture's deletion, so it is checked before its first position is
    // limited.
    const ObjRef ref = dragger->Ref();
    dragger->SetEnabled(true);
    if (ref.Get())
        DraggerMoved(*dragger);
}

void TDGObjCustomComplex::HideDragger()
{
    if (TDGObjBase* dragger = FDragger.Get())
        dragger->SetEnabled(false);
}

// Keeps the picture on its row and within the object's width, moving it back whenever a drag takes
// it outside.
void TDGObjCustomComplex::DraggerMoved(TDGObjBase& dragger)
{
    // A move made here comes back through the dragger's move hook: it is not handled again.
    if (FInDraggerMoved)
        return;
    FInDraggerMoved = true;
    const float left = Fx;
    // With Fx = 50 and a width of 400 the limit is 350. With a width of 80 it would be 30, left of
    // the object, so Fx is used instead; std::clamp requires a lower bound no greater than the
    // upper one.
    const float right = std::max(Fx, Fx + float(FWidth) - kDraggerRightMargin);
    // std::clamp would pass NaN through, so a position that is not finite goes to the left edge.
    const float x = std::isfinite(dragger.Fx) ? std::clamp(dragger.Fx, left, right) : left;
    const float y = float(dragger.FTag);
    if (x != dragger.Fx || y != dragger.Fy)
        dragger.SetPosition(x, y);
    FInDraggerMoved = false;
}

// Runs the user macro first and the C++ callback second. The macro may delete this object, so the
// callback is reached only if the reference still holds.
void TDGObjCustomComplex::DoHottrack(const QRect& rect, const QString& text)
{
    const ObjRef self = Ref();
    if (TMacroList* macro = Macro(ecUser); macro && FParent) {
        FParent->EventString = text;
        // Text that is a number is also offered as one: "12" gives 12, other text gives 0.
        FParent->EventValue1 = DGStrToIntDef(text, 0);
        FParent->EventValue2 = 0;
        FParent->RunMacro(this, kHottrackEvent, macro);
    }
    if (self.Get() && FOnHottrack)
        FOnHottrack(*this, rect, text);
}

// ---- properties ----

base::TColor TDGObjCustomComplex::NormalColor() const { return Complex() ? Complex()->NormalColor : 0; }
// Without a model the value is dropped, not kept for a later one. The other setters that simply
// forward to the model behave the same way.
void TDGObjCustomComplex::SetNormalColor(base::TColor value)
{
    if (Complex())
        Complex()->NormalColor = value;
}
base::TColor TDGObjCustomComplex::AnswerColor() const { return Complex() ? Complex()->AnswerColor : 0; }
void TDGObjCustomComplex::SetAnswerColor(base::TColor value)
{
    if (Complex())
        Complex()->AnswerColor = value;
}
base::TColor TDGObjCustomComplex::WrongColor() const { return Complex() ? Complex()->WrongColor : 0; }
void TDGObjCustomComplex::SetWrongColor(base::TColor value)
{
    if (Complex())
        Complex()->WrongColor = value;
}
std::uint8_t TDGObjCustomComplex::Options() const { return Complex() ? Complex()->Options : 0; }
void TDGObjCustomComplex::SetOptions(std::uint8_t value)
{
    if (Complex())
        Complex()->Options = value;
}

// The mode is remembered even without a model. A changed mode replaces the whole option set,
// including anything set through SetOptions; repeating the present mode changes nothing.
void TDGObjCustomComplex::SetCheckMode(std::uint8_t value)
{
    if (value == FCheckMode)
        return;
    FCheckMode = value;
    SetOptions(OptionsOfCheckMode(value));
}

bool TDGObjCustomComplex::EnableTracking() const { return Complex() && Complex()->EnableTracking; }
void TDGObjCustomComplex::SetEnableTracking(bool value)
{
    if (Complex())
        Complex()->EnableTracking = value;
}
base::TColor TDGObjCustomComplex::ConnectLineColor() const { return Complex() ? Complex()->ConnectLineColor : 0; }
void TDGObjCustomComplex::SetConnectLineColor(base::TColor value)
{
    if (Complex())
        Complex()->ConnectLineColor = value;
}
base::TColor TDGObjCustomComplex::HighlightColor() const { return Complex() ? Complex()->HighlightColor : 0; }
void TDGObjCustomComplex::SetHighlightColor(base::TColor value)
{
    if (Complex())
        Complex()->HighlightColor = value;
}
bool TDGObjCustomComplex::AutoShuffle() const { return Complex() && Complex()->AutoShuffle; }
void TDGObjCustomComplex::SetAutoShuffle(bool value)
{
    if (Complex())
        Complex()->AutoShuffle = value;
}
bool TDGObjCustomComplex::DrawDots() const { return Complex() && Complex()->DrawDots; }
void TDGObjCustomComplex::SetDrawDots(bool value)
{
    if (Complex())
        Complex()->DrawDots = value;
}
base::TColor TDGObjCustomComplex::DotColor() const { return Complex() ? Complex()->DotColor : 0; }
void TDGObjCustomComplex::SetDotColor(base::TColor value)
{
    if (Complex())
        Complex()->DotColor = value;
}
QString TDGObjCustomComplex::SelText() const { return Complex() ? Complex()->SelText() : QString(); }
void TDGObjCustomComplex::SetSelText(const QString& value)
{
    if (Complex())
        Complex()->SetSelText(value);
}
int TDGObjCustomComplex::ItemCount() const { return Complex() ? Complex()->ItemCount() : 0; }
// Only the pointer is stored: the images still belong to the caller and must stay alive as long as
// the model may draw with them. The same holds for the two setters after the next property-free
// line of this group.
void TDGObjCustomComplex::SetBitmapCheck(const base::TDEXImage* images)
{
    if (Complex())
        Complex()->CheckBitmap = images;
}
void TDGObjCustomComplex::SetBitmapQA(const base::TDEXImage* images)
{
    if (Complex())
        Complex()->QABitmap = images;
}
void TDGObjCustomComplex::SetBitmapConnect(const base::TDEXImage* images)
{
    if (Complex())
        Complex()->ConnectBitmap = images;
}

// ======== TDGObjComplex, kind 47 ========

TDGObjComplex::TDGObjComplex()
{
    FStyle = kComplexKindCode;
    FWidth = 400;
    FHeight = 300;
    // Comes after the size is set, because CreateModel builds the model's area from FWidth and
    // FHeight.
    InitModel();
}

void TDGObjComplex::CopyFrom(const TDGObjBase& source)
{
    TDGObjCustomComplex::CopyFrom(source);
    // Set again after the base's copy so that this object keeps its own kind whatever the source
    // was.
    FStyle = kComplexKindCode;
    // Any custom complex can supply the settings below, not just this kind. With another source,
    // or without a model, the copy ends with what the base took over.
    const auto* from = dynamic_cast<const TDGObjCustomComplex*>(&source);
    if (!from || !Model())
        return;
    // Updating is held back while the settings go in one by one. There must be no return before
    // the matching call that turns it on again.
    Model()->SetEnableUpdate(false);
    SetCheckMode(from->CheckMode());
    SetAnswerColor(from->AnswerColor());
    SetNormalColor(from->NormalColor());
    SetWrongColor(from->WrongColor());
    SetDrawDots(from->DrawDots());
    SetDotColor(from->DotColor());
    SetHighlightColor(from->HighlightColor());
    SetConnectLineColor(from->ConnectLineColor());
    SetAutoShuffle(from->AutoShuffle());
    Model()->SetEnableUpdate(true);
}

QString TDGObjComplex::GetPropsText() const
{
    QString text = TDGObjCustomComplex::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += QLatin1Char(':');
        text += value;
        text += QLatin1Char('\r');
    };
    line("CheckMode", QString::number(FCheckMode));
    line("HighColor", DGColorToStr(HighlightColor()));
    line("ConnectColor", DGColorToStr(ConnectLineColor()));
    line("AutoShuffle", DGBoolToStr(AutoShuffle()));
    return text;
}

void TDGObjComplex::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    // Text that is not a number gives mode 0, the normal check.
    if (is("CheckMode"))
        SetCheckMode(static_cast<std::uint8_t>(DGStrToIntDef(value, 0)));
    else if (is("HighColor"))
        SetHighlightColor(DGStrToColor(value));
    else if (is("ConnectColor"))
        SetConnectLineColor(DGStrToColor(value));
    else if (is("AutoShuffle"))
        SetAutoShuffle(DGStrToBool(value));
    else
        TDGObjCustomComplex::SetPropText(key, value);
}

void TDGObjComplex::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    // The number is a handle in the scene's object manager, not the data itself. A failed load is
    // not reported to the caller.
    case pcData: LoadDataHandle(RoundInt(number)); break;
    case pcSelData: SetSelText(text); break;
    case pcEnableTracking: SetEnableTracking(Flag(number)); break;
    case pcHighlightColor: SetHighlightColor(Colour(number)); break;
    case pcConnectColor: SetConnectLineColor(Colour(number)); break;
    // Limited before the narrowing cast, so that 257 does not wrap round to mode 1.
    case pcCheckMode: SetCheckMode(static_cast<std::uint8_t>(RoundToRange(number, 0, 255))); break;
    case pcAutoShuffle: SetAutoShuffle(Flag(number)); break;
    default: TDGObjCustomComplex::SetValue(code, number, text, object); break;
    }
}

int TDGObjComplex::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    // Reading this property has a side effect: each read saves the whole model to a buffer and
    // hands it to the object manager.
    case pcData: number = GetDataHandle(); break;
    // Returns on its own because the common end below clears the text and reports a number.
    case pcSelData:
        number = 0;
        text = SelText();
        object = nullptr;
        return kValueText;
    case pcEnableTracking: number = EnableTracking(); break;
    case pcHighlightColor: number = std::int32_t(HighlightColor()); break;
    case pcConnectColor: number = std::int32_t(ConnectLineColor()); break;
    case pcCheckMode: number = FCheckMode; break;
    case pcAutoShuffle: number = AutoShuffle(); break;
    default: return TDGObjCustomComplex::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjComplex::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjCustomComplex::GetPropsToList(list);
    // pcSelData and pcEnableTracking can be read and set by code but are not added to the list
    // here.
    for (int code : {pcCheckMode, pcHighlightColor, pcConnectColor, pcAutoShuffle, pcData})
        AddPropertyName(list, code);
}

void TDGObjComplex::RefreshContent()
{
    TDGObjCustomComplex::RefreshContent();
    // The placeholder is drawn after the base's content, and only at design time or when the
    // object is in no scene.
    if (!FParent || FParent->Designing())
        DrawPlaceholder(QStringLiteral("Complex Exercise"));
}

// Gives 0 without a parent, since the block has to live in a scene's object manager.
int TDGObjComplex::GetDataHandle() const
{
    if (!FParent)
        return 0;
    return FParent->ObjectManager().AddDataFromBuffer(GetDataBuffer());
}

bool TDGObjComplex::LoadDataHandle(int handle)
{
    if (!FParent)
        return false;
    const TDGData* data = FParent->ObjectManager().GetData(handle);
    // An unknown handle and an empty block are both refused before the model is touched, so its
    // present content stays.
    if (!data || data->Bytes().isEmpty())
        return false;
    // The block is read from the handle's own bytes and size, which stay in the manager.
    const QByteArray bytes = data->Bytes();
    // The view owns nothing, so the local array has to stay in scope until SetDataBuffer returns.
    return SetDataBuffer(QByteArrayView(bytes));
}

KindInfo ComplexKindInfo() { return RecordKindInfo<TDGObjComplex>(kComplexKindCode); }

} // namespace lumora::scene
