#include "scene/interactive/exercise_complex.h"

#include "base/image/dib_object.h"
#include "exercises/complex_model.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/text_field_object.h"

namespace lumora::scene {

TDGObjCustomComplex::TDGObjCustomComplex() { FStyle = kComplexKindCode; }
TDGObjCustomComplex::~TDGObjCustomComplex() = default;

exercises::TExerComplexModel* TDGObjCustomComplex::Complex() const
{
    return static_cast<exercises::TExerComplexModel*>(Model());
}

void TDGObjCustomComplex::CopyFrom(const TDGObjBase& source) { TDGObjExercise::CopyFrom(source); }
QString TDGObjCustomComplex::GetPropsText() const { return TDGObjExercise::GetPropsText(); }
void TDGObjCustomComplex::SetPropText(const QString& key, const QString& value) { TDGObjExercise::SetPropText(key, value); }
void TDGObjCustomComplex::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    TDGObjExercise::SetValue(code, number, text, object);
}
int TDGObjCustomComplex::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    return TDGObjExercise::GetValue(code, number, text, object);
}
void TDGObjCustomComplex::GetPropsToList(base::TDataStringList& list) const { TDGObjExercise::GetPropsToList(list); }
void TDGObjCustomComplex::Action() { TDGObjExercise::Action(); }
void TDGObjCustomComplex::BeforePlay() { TDGObjExercise::BeforePlay(); }
void TDGObjCustomComplex::VScroll(int) {}
bool TDGObjCustomComplex::MouseMove(float x, float y) { return TDGObjExercise::MouseMove(x, y); }
bool TDGObjCustomComplex::MouseDown(TGestureInfo& gesture, float x, float y) { return TDGObjExercise::MouseDown(gesture, x, y); }
bool TDGObjCustomComplex::MouseUp(TGestureInfo& gesture, float x, float y) { return TDGObjExercise::MouseUp(gesture, x, y); }
bool TDGObjCustomComplex::MouseWheel(int, float, float) { return false; }
std::unique_ptr<controls::TExerciseModel> TDGObjCustomComplex::CreateModel()
{
    return std::make_unique<exercises::TExerComplexModel>(QRectF(0, 0, FWidth, FHeight));
}
void TDGObjCustomComplex::UpdateScrollbar() {}
void TDGObjCustomComplex::CheckClick(float, float) {}
void TDGObjCustomComplex::Hint() { TDGObjExercise::Hint(); }
void TDGObjCustomComplex::ReDo() {}
float TDGObjCustomComplex::Done() { return TDGObjExercise::Done(); }
void TDGObjCustomComplex::Answer() { TDGObjExercise::Answer(); }
const controls::TSentenceList* TDGObjCustomComplex::GetSentences() const { return nullptr; }

bool TDGObjCustomComplex::ModelMouseDown(float, float) { return false; }
bool TDGObjCustomComplex::ModelMouseMove(float, float) { return false; }
void TDGObjCustomComplex::ModelMouseUp(float, float) {}
bool TDGObjCustomComplex::SaveToFile(const QString&) const { return false; }
bool TDGObjCustomComplex::LoadFromFile(const QString&) { return false; }
void TDGObjCustomComplex::ClearAll() {}
QByteArray TDGObjCustomComplex::GetDataBuffer() const { return {}; }
bool TDGObjCustomComplex::SetDataBuffer(QByteArrayView) { return false; }

exercises::TExerComplexItem* TDGObjCustomComplex::AddItem(const QRect&, const QString&,
                                                          exercises::TExerComplexItemType, int)
{
    return nullptr;
}
void TDGObjCustomComplex::SetTextColors(base::TColor, base::TColor, base::TColor) {}
exercises::TExerComplexItem* TDGObjCustomComplex::GetItem(int) const { return nullptr; }
void TDGObjCustomComplex::CreateDragger(const QImage&, float, float) {}
void TDGObjCustomComplex::HideDragger() {}

base::TColor TDGObjCustomComplex::NormalColor() const { return 0; }
void TDGObjCustomComplex::SetNormalColor(base::TColor) {}
base::TColor TDGObjCustomComplex::AnswerColor() const { return 0; }
void TDGObjCustomComplex::SetAnswerColor(base::TColor) {}
base::TColor TDGObjCustomComplex::WrongColor() const { return 0; }
void TDGObjCustomComplex::SetWrongColor(base::TColor) {}
std::uint8_t TDGObjCustomComplex::Options() const { return 0; }
void TDGObjCustomComplex::SetOptions(std::uint8_t) {}
void TDGObjCustomComplex::SetCheckMode(std::uint8_t value) { FCheckMode = value; }
bool TDGObjCustomComplex::EnableTracking() const { return false; }
void TDGObjCustomComplex::SetEnableTracking(bool) {}
base::TColor TDGObjCustomComplex::ConnectLineColor() const { return 0; }
void TDGObjCustomComplex::SetConnectLineColor(base::TColor) {}
base::TColor TDGObjCustomComplex::HighlightColor() const { return 0; }
void TDGObjCustomComplex::SetHighlightColor(base::TColor) {}
bool TDGObjCustomComplex::AutoShuffle() const { return false; }
void TDGObjCustomComplex::SetAutoShuffle(bool) {}
bool TDGObjCustomComplex::DrawDots() const { return false; }
void TDGObjCustomComplex::SetDrawDots(bool) {}
base::TColor TDGObjCustomComplex::DotColor() const { return 0; }
void TDGObjCustomComplex::SetDotColor(base::TColor) {}
QString TDGObjCustomComplex::SelText() const { return {}; }
void TDGObjCustomComplex::SetSelText(const QString&) {}
int TDGObjCustomComplex::ItemCount() const { return 0; }
void TDGObjCustomComplex::SetBitmapCheck(const base::TDEXImage*) {}
void TDGObjCustomComplex::SetBitmapQA(const base::TDEXImage*) {}
void TDGObjCustomComplex::SetBitmapConnect(const base::TDEXImage*) {}
TDGObjTextfield* TDGObjCustomComplex::FieldControl() const { return dynamic_cast<TDGObjTextfield*>(FFieldControl.Get()); }

void TDGObjCustomComplex::ModelCreated() {}
void TDGObjCustomComplex::UnhookComplex() {}
void TDGObjCustomComplex::TakeSceneBitmaps() {}
void TDGObjCustomComplex::CreateFieldControl(controls::TExerciseCommonEdit*) {}
void TDGObjCustomComplex::DeleteFieldControl(controls::TExerciseCommonEdit*) {}
void TDGObjCustomComplex::FieldKeyPressed(TDGObjTextfield&, QChar&) {}
exercises::TExerComplexItem* TDGObjCustomComplex::FindNextField(const TDGObjTextfield&) const { return nullptr; }
void TDGObjCustomComplex::SyncFieldText() {}
void TDGObjCustomComplex::DraggerMoved(TDGObjBase&) {}
void TDGObjCustomComplex::DoHottrack(const QRect&, const QString&) {}

TDGObjComplex::TDGObjComplex() { InitModel(); }
void TDGObjComplex::CopyFrom(const TDGObjBase& source) { TDGObjCustomComplex::CopyFrom(source); }
QString TDGObjComplex::GetPropsText() const { return TDGObjCustomComplex::GetPropsText(); }
void TDGObjComplex::SetPropText(const QString& key, const QString& value) { TDGObjCustomComplex::SetPropText(key, value); }
void TDGObjComplex::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    TDGObjCustomComplex::SetValue(code, number, text, object);
}
int TDGObjComplex::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    return TDGObjCustomComplex::GetValue(code, number, text, object);
}
void TDGObjComplex::GetPropsToList(base::TDataStringList& list) const { TDGObjCustomComplex::GetPropsToList(list); }
void TDGObjComplex::RefreshContent() { TDGObjCustomComplex::RefreshContent(); }
int TDGObjComplex::GetDataHandle() const { return 0; }
bool TDGObjComplex::LoadDataHandle(int) { return false; }

KindInfo ComplexKindInfo() { return RecordKindInfo<TDGObjComplex>(kComplexKindCode); }

} // namespace lumora::scene
