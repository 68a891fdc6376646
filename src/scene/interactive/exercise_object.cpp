#include "scene/interactive/exercise_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/image/dib_object.h"
#include "controls/exercise_model.h"
#include "scene/core/scene.h"
#include "scene/objects/scroll_bar_object.h"

namespace lumora::scene {

TDGObjExercise::TDGObjExercise()
{
    FSensitive = true;
    FIgnoreClick = false;
    FID = -1;
    FDib = nullptr;
}

TDGObjExercise::~TDGObjExercise()
{
    FDib = nullptr;
}

void TDGObjExercise::InitModel() { FModel = CreateModel(); }
void TDGObjExercise::CopyFrom(const TDGObjBase& source) { TDGObjBase::CopyFrom(source); InitModel(); }
void TDGObjExercise::PositionChanged(float oldX, float oldY, float newX, float newY)
{
    TDGObjBase::PositionChanged(oldX, oldY, newX, newY);
}
void TDGObjExercise::SizeChanged() {}
void TDGObjExercise::UpdateLocalRect() { TDGObjBase::UpdateLocalRect(); }
void TDGObjExercise::SetActive(bool value) { TDGObjBase::SetActive(value); }
void TDGObjExercise::SetEnabled(bool value) { TDGObjBase::SetEnabled(value); }
QString TDGObjExercise::GetPropsText() const { return TDGObjBase::GetPropsText(); }
void TDGObjExercise::SetPropText(const QString& key, const QString& value) { TDGObjBase::SetPropText(key, value); }
void TDGObjExercise::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    TDGObjBase::SetValue(code, number, text, object);
}
int TDGObjExercise::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    return TDGObjBase::GetValue(code, number, text, object);
}
void TDGObjExercise::GetPropsToList(base::TDataStringList& list) const { TDGObjBase::GetPropsToList(list); }
void TDGObjExercise::Action() { TDGObjBase::Action(); }
void TDGObjExercise::Draw(base::TDGDibContext&) {}
void TDGObjExercise::BeforePlay() { TDGObjBase::BeforePlay(); FInitialized = true; }
bool TDGObjExercise::PtInObject(float, float) const { return false; }
bool TDGObjExercise::IsSolidAt(float, float) const { return false; }
bool TDGObjExercise::MouseMove(float, float) { return false; }
bool TDGObjExercise::MouseDown(TGestureInfo&, float, float) { return false; }
bool TDGObjExercise::MouseUp(TGestureInfo&, float, float) { return false; }
void TDGObjExercise::DibFontChanged() {}
void TDGObjExercise::ClearMacros() { TDGObjBase::ClearMacros(); macroOnChanged.reset(); }
TMacroList* TDGObjExercise::GetCustomMacroIndex(int number) const { return number == 1 ? macroOnChanged.get() : nullptr; }
QString TDGObjExercise::GetCustomMacroName(int number) const { return number == 1 ? QStringLiteral("OnChanged") : QString(); }
QString TDGObjExercise::GetCustomMacroPrototype(int number) const { return GetCustomMacroName(number); }
bool TDGObjExercise::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    if (number != 1) {
        macro.reset();
        return false;
    }
    macroOnChanged = std::move(macro);
    return true;
}

void TDGObjExercise::SetUseDibFont(bool value) { FUseDibFont = value; }
std::unique_ptr<controls::TExerciseModel> TDGObjExercise::CreateModel() { return nullptr; }
void TDGObjExercise::RefreshIfInitialized() {}
void TDGObjExercise::SetMaxScrolling(int maximum, int) { FMaxScrolling = maximum; }
void TDGObjExercise::StartSwipeX(float) {}
void TDGObjExercise::StartSwipeY(float) {}
void TDGObjExercise::StopSwipe() { FSwiping = false; }
void TDGObjExercise::SwipeStep() {}
void TDGObjExercise::CheckClick(float, float) {}
void TDGObjExercise::DoChanged() {}
void TDGObjExercise::RefreshContent() {}
void TDGObjExercise::UpdateControl() {}
void TDGObjExercise::Hint() {}
void TDGObjExercise::ReDo() { FResultMark = 0; }
float TDGObjExercise::Done() { return 0; }
void TDGObjExercise::Answer() {}
bool TDGObjExercise::CanHint() const { return false; }
bool TDGObjExercise::CanDone() const { return false; }
const controls::TSentenceList* TDGObjExercise::GetSentences() const { return nullptr; }

void TDGObjExercise::Refresh() {}
QPointF TDGObjExercise::AbsolutePoint(float x, float y) const { return QPointF(x, y); }
QPointF TDGObjExercise::LocalPoint(float x, float y) const { return QPointF(x, y); }
void TDGObjExercise::DrawPlaceholder(const QString&) {}
void TDGObjExercise::SetExerciseStatus(const QString&) {}
QString TDGObjExercise::GetExerciseStatus() const { return {}; }

void TDGObjExercise::SetFontName(const QString& value) { FFontname = value; }
void TDGObjExercise::SetFontSize(int value) { FFontSize = value; }
void TDGObjExercise::SetFontBold(bool value) { FFontBold = value; }
void TDGObjExercise::SetFontItalic(bool value) { FFontItalic = value; }
void TDGObjExercise::SetFontColor(base::TColor value) { FTextColor = value; }
base::TDibCanvas* TDGObjExercise::DibCanvas() const { return FModel ? &FModel->DibCanvas() : nullptr; }
float TDGObjExercise::Scale() const { return 1; }
controls::TExerciseState TDGObjExercise::Status() const
{
    return FModel ? FModel->Status() : controls::TExerciseState::esDoing;
}
int TDGObjExercise::ExerciseHeight() const { return FModel ? FModel->ExerciseHeight() : 0; }
int TDGObjExercise::ExerciseWidth() const { return FModel ? FModel->ExerciseWidth() : 0; }
QPointF TDGObjExercise::Origin() const { return FModel ? FModel->Origin() : QPointF(); }
void TDGObjExercise::SetOrigin(QPointF value) { if (FModel) FModel->SetOrigin(value); }
bool TDGObjExercise::Captured() const { return FParent && FParent->CaptureObject() == this; }
void TDGObjExercise::SetCaptured(bool value) { if (FParent) FParent->SetCapture(value ? this : nullptr); }
void TDGObjExercise::SetScrollbarName(const QString& name) { FScrollbarName = name; }
TDGObjScrollbar* TDGObjExercise::Scrollbar() const { return dynamic_cast<TDGObjScrollbar*>(FScrollbar.Get()); }
bool TDGObjExercise::EnableUpdate() const { return FModel && FModel->EnableUpdate(); }
void TDGObjExercise::SetEnableUpdate(bool value) { if (FModel) FModel->SetEnableUpdate(value); }
bool TDGObjExercise::Doing() const { return FModel && FModel->Doing(); }
bool TDGObjExercise::Editable() const { return FModel && FModel->Editable(); }
void TDGObjExercise::SetAngle(float value) { FAngle = value; }
void TDGObjExercise::SetSkew(bool value) { FSkew = value; }
void TDGObjExercise::SetSkewOrientation(std::uint8_t value) { FSkewOrient = value; }
void TDGObjExercise::SetSkewDistance(float value) { FSkewDistance = value; }
const QImage* TDGObjExercise::RequestBitmap() const { return FModel ? FModel->RequestBitmap() : nullptr; }
void TDGObjExercise::SetRequestBitmap(std::unique_ptr<QImage> bitmap)
{
    if (FModel) FModel->SetRequestBitmap(std::move(bitmap));
}

void TDGObjExercise::LinkScrollbar() {}
void TDGObjExercise::PlaceScrollbar() {}
void TDGObjExercise::CreateContentDib() {}
void TDGObjExercise::FindDibFont() {}
void TDGObjExercise::EnsureDibFont() {}
void TDGObjExercise::ApplyFont() {}
void TDGObjExercise::ApplySystemFont() {}
void TDGObjExercise::FontChanged() {}
void TDGObjExercise::UnhookModel() {}
void TDGObjExercise::CancelPress() { FLeftDown = false; }
ObjectSkew TDGObjExercise::SkewOf() const { return ObjectSkew{FSkew, FSkewOrient != 0, FSkewDistance}; }

} // namespace lumora::scene
