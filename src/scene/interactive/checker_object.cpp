/*
 * Presents a check-box exercise as a scene object: most of the work is done by an exercise model
 * that this class creates, configures and feeds with input. The source text is kept here in
 * FOrgText, beside the model, so that it can be written back to the record. While a record is
 * read, the text property only fills FOrgText; ReadFromStream loads the model from it once the
 * base has finished. Settings arrive either as stored text (SetPropText) or as script codes
 * (SetValue), and both end in the same model. Host events are kept in this object and forwarded,
 * so a newly created model can be bound again.
 */
#include "scene/interactive/checker_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/interactive/item_events.h"
#include "scene/interactive/qa_object.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"

#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The int32 limits are applied before the cast, because converting a double outside int's range is
// undefined behaviour in C++.
int RoundInt(double value) { return int(RoundToRange(value, kIntMin, kIntMax)); }

} // namespace

// InitModel runs here and not in a base constructor: virtual calls reach this class's CreateModel
// and ModelCreated only once construction has got to this class.
TDGObjChecker::TDGObjChecker()
{
    FID = -1;
    FDib = nullptr;
    FStyle = kCheckerKindCode;
    InitModel();
}

TDGObjChecker::~TDGObjChecker()
{
    // The model outlives this part of the object: its events must not reach it any more.
    if (Model())
        ClearItemEvents(Checker());
}

// Each setter takes its handler by value, so moving the field in and having the setter move it
// back leaves the field as it was; the gain is that the new model gets its forwarding.
void TDGObjChecker::ModelCreated()
{
    TDGObjExercise::ModelCreated();
    SetOnMeasureItem(std::move(FOnMeasureItem));
    SetOnDrawItem(std::move(FOnDrawItem));
}

std::unique_ptr<controls::TExerciseModel> TDGObjChecker::CreateModel()
{
    return std::make_unique<exercises::TExerciseCheckerModel>(BoundsRect());
}

// The cast needs no run-time check because CreateModel makes no other model type. Model() must not
// be null here, which is why the destructor tests it first.
exercises::TExerciseCheckerModel& TDGObjChecker::Checker() const
{
    return static_cast<exercises::TExerciseCheckerModel&>(*Model());
}

void TDGObjChecker::SetOnMeasureItem(TMeasureItem event)
{
    FOnMeasureItem = std::move(event);
    ForwardItemEvent(Checker().OnMeasureItem, *this, FOnMeasureItem);
}

void TDGObjChecker::SetOnDrawItem(TDrawItem event)
{
    FOnDrawItem = std::move(event);
    ForwardItemEvent(Checker().OnDrawItem, *this, FOnDrawItem);
}

void TDGObjChecker::CopyFrom(const TDGObjBase& source)
{
    TDGObjExercise::CopyFrom(source);
    // The copy is a new object of this kind: it takes neither the source's id nor its image, and
    // the kind code is set again after the base's copy.
    FID = -1;
    FDib = nullptr;
    FStyle = kCheckerKindCode;
    // The items are the source's own: a copy starts without any.
    FOrgText.clear();
    // A source of another kind still gives its base settings; only the settings below need a
    // checker.
    const auto* checker = dynamic_cast<const TDGObjChecker*>(&source);
    if (!checker)
        return;
    exercises::TExerciseCheckerModel& m = Checker();
    const exercises::TExerciseCheckerModel& from = checker->Checker();
    // Updates are held back while the settings change one by one, so the model works with the full
    // set when they are enabled again. Each path from here must reach the enabling call.
    m.SetEnableUpdate(false);
    m.SetItemDistance(from.ItemDistance());
    m.SetBoxSize(from.BoxSize());
    // Goes through the object's own setter so that FThreeStates and the model's number of marks
    // change together.
    SetThreeStates(checker->FThreeStates);
    m.SetDisplayLine(from.DisplayLine());
    m.LineColor = from.LineColor;
    m.NumberColor = from.NumberColor;
    m.HighlightColor = from.HighlightColor;
    m.SetEnableUpdate(true);
}

bool TDGObjChecker::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjExercise::ReadFromStream(reader, version))
        return false;
    // Set after the base's read, so the kind code holds whatever the record brought.
    FStyle = kCheckerKindCode;
    if (!FOrgText.isEmpty()) {
        // The record may have brought a new size, so that is dealt with before the items are
        // loaded. An empty text skips both calls.
        SizeChanged();
        SetDataText(FOrgText);
    }
    return true;
}

// ---- data ----

void TDGObjChecker::SetDataText(const QString& text)
{
    // ReadFromStream passes FOrgText itself as the argument; assigning a QString to itself is
    // harmless.
    FOrgText = text;
    Checker().SetDataText(text);
}

void TDGObjChecker::AddItem(const QString& text, int state) { Checker().AddItem(text, state); }

void TDGObjChecker::AddPicItem(const QImage& picture, int state) { Checker().AddPicItem(picture, state); }

void TDGObjChecker::NewItem(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    // Only the first backslash separates, so later ones stay in the statement: "2\a\b" adds "a\b"
    // with mark 2. A prefix that is no number gives mark 1, as in "x\a", which adds "a".
    const qsizetype slash = text.indexOf(QLatin1Char('\\'));
    if (slash < 0) {
        AddItem(text, 1);
        return;
    }
    AddItem(text.mid(slash + 1), DGStrToIntDef(QStringView(text).left(slash), 1));
}

// An unchanged value returns before the model is touched; a real change moves the flag and the
// model's mark count together.
void TDGObjChecker::SetThreeStates(bool value)
{
    if (value == FThreeStates)
        return;
    FThreeStates = value;
    Checker().SetStatusNumber(value ? 3 : 2);
}

// ---- play ----

void TDGObjChecker::TakeSceneImages()
{
    // The image belongs to the scene, so an object without a parent leaves the model's image
    // alone.
    if (TDGScene* scene = FParent)
        Checker().SetCheckBitmap(scene->BitmapCheck);
}

void TDGObjChecker::BeforePlay()
{
    TDGObjExercise::BeforePlay();
    TakeSceneImages();
}

// The scene's image is handed over before the base refreshes, so the refresh already works with
// the current one.
void TDGObjChecker::RefreshContent()
{
    TakeSceneImages();
    TDGObjExercise::RefreshContent();
}

void TDGObjChecker::UpdateScrollbar()
{
    // lround takes halves away from zero: an origin of 12.5 puts the bar at 13. Without a linked
    // bar nothing happens.
    if (TDGObjScrollbar* bar = Scrollbar())
        bar->SetPosition(double(std::lround(Checker().Origin().y())));
}

void TDGObjChecker::VScroll(int delta) { Checker().ChangeOrigin(float(delta)); }

void TDGObjChecker::CheckClick(float x, float y) { Checker().MouseDown(x, y); }

// The base sees every move first. Inside the bounds its answer is then replaced by the model's;
// outside, the model is not told and the base's answer stands.
bool TDGObjChecker::MouseMove(float x, float y)
{
    const bool handled = TDGObjExercise::MouseMove(x, y);
    const QPointF p = AbsolutePoint(x, y);
    if (BoundsRect().contains(p))
        return Checker().MouseMove(float(p.x()), float(p.y()));
    return handled;
}

bool TDGObjChecker::MouseWheel(int delta, float x, float y)
{
    if (!PtInObject(x, y))
        return false;
    // Only the sign of delta counts: -120 and -240 both move the origin by +16, and a positive
    // delta moves it by -16.
    Checker().ChangeOrigin(delta < 0 ? 16.0f : -16.0f);
    return true;
}

// ---- property text and codes ----

QString TDGObjChecker::GetPropsText() const
{
    QString text = TDGObjExercise::GetPropsText();
    // CR ends a property line, so a value must not contain one; that is why the data text is first
    // turned into a single line. A spacing of 12 is written as "Spacing:12" and CR.
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    const exercises::TExerciseCheckerModel& m = Checker();
    line(QLatin1StringView("Text:"), ExerciseDataTextToLine(FOrgText));
    line(QLatin1StringView("NumberColor:"), DGColorToStr(m.NumberColor));
    line(QLatin1StringView("LineColor:"), DGColorToStr(m.LineColor));
    line(QLatin1StringView("ShowLines:"), DGBoolToStr(m.DisplayLine()));
    line(QLatin1StringView("HighColor:"), DGColorToStr(m.HighlightColor));
    line(QLatin1StringView("Spacing:"), QString::number(m.ItemDistance()));
    line(QLatin1StringView("BoxSize:"), QString::number(m.BoxSize()));
    line(QLatin1StringView("ThreeStates:"), DGBoolToStr(FThreeStates));
    return text;
}

// Text is only stored here, as the size and other settings may still follow in the record. Keys
// not known here go to the base.
void TDGObjChecker::SetPropText(const QString& key, const QString& value)
{
    exercises::TExerciseCheckerModel& m = Checker();
    if (key == QLatin1StringView("Text"))
        FOrgText = ExerciseLineToDataText(value);
    else if (key == QLatin1StringView("NumberColor"))
        m.NumberColor = DGStrToColor(value);
    else if (key == QLatin1StringView("LineColor"))
        m.LineColor = DGStrToColor(value);
    else if (key == QLatin1StringView("ShowLines"))
        m.SetDisplayLine(DGStrToBool(value));
    else if (key == QLatin1StringView("HighColor"))
        m.HighlightColor = DGStrToColor(value);
    else if (key == QLatin1StringView("Spacing"))
        m.SetItemDistance(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("BoxSize"))
        m.SetBoxSize(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("ThreeStates"))
        SetThreeStates(DGStrToBool(value));
    else
        TDGObjExercise::SetPropText(key, value);
}

void TDGObjChecker::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    exercises::TExerciseCheckerModel& m = Checker();
    switch (code) {
    case pcNewItem: NewItem(text); break;
    // The colours are plain fields of the model, so assigning one triggers nothing by itself and
    // the refresh is asked for explicitly.
    case pcHighlightColor: m.HighlightColor = base::TColor(RoundInt(number)); m.DoRefresh(); break;
    case pcNumberColor: m.NumberColor = base::TColor(RoundInt(number)); m.DoRefresh(); break;
    case pcShowLines: m.SetDisplayLine(number != 0); break;
    case pcLineColor: m.LineColor = base::TColor(RoundInt(number)); m.DoRefresh(); break;
    case pcDataText: SetDataText(text); break;
    case pcBoxSize: m.SetBoxSize(RoundInt(number)); break;
    case pcSpacing: m.SetItemDistance(RoundInt(number)); break;
    case pcThreeStates: SetThreeStates(number != 0); break;
    default: TDGObjExercise::SetValue(code, number, text, object); break;
    }
}

int TDGObjChecker::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const exercises::TExerciseCheckerModel& m = Checker();
    switch (code) {
    // The text case returns early and leaves number untouched; the numeric cases go on to the
    // common end, which clears text and object.
    case pcDataText:
        text = FOrgText;
        object = nullptr;
        return kValueText;
    case pcHighlightColor: number = double(m.HighlightColor); break;
    case pcNumberColor: number = double(m.NumberColor); break;
    case pcShowLines: number = m.DisplayLine() ? 1 : 0; break;
    case pcLineColor: number = double(m.LineColor); break;
    case pcBoxSize: number = m.BoxSize(); break;
    case pcSpacing: number = m.ItemDistance(); break;
    case pcThreeStates: number = FThreeStates ? 1 : 0; break;
    default: return TDGObjExercise::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjChecker::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjExercise::GetPropsToList(list);
    // pcNewItem is an action more than a value: SetValue carries it out, while GetValue has no
    // case for it and hands it to the base.
    for (int code : {pcDataText, pcNumberColor, pcLineColor, pcShowLines, pcHighlightColor, pcSpacing, pcBoxSize,
                     pcThreeStates, pcNewItem})
        AddPropertyName(list, code);
}

KindInfo CheckerKindInfo() { return RecordKindInfo<TDGObjChecker>(kCheckerKindCode); }

} // namespace lumora::scene
