/*
 * Presents the question-answer model as a scene object, turning record, script, pointer and key
 * calls into model calls. The data text is kept twice: as FOrgText, which is what gets stored and
 * copied, and as the questions the model builds from it. Settings have no such copy: they are
 * plain fields of the model, so LookChanged has to follow a write. Copying and record reading
 * bring in the settings first and hand over the text last, so the questions are built with the
 * final look and size.
 */
#include "scene/interactive/qa_object.h"

#include "platform/core/keys.h"
#include "platform/core/types.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/interactive/item_events.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
// A stored property line ends at a CR, so a break inside the data text needs another character to
// stand for it.
constexpr char16_t kLineMark = 27;

// The value is brought into the 32-bit range before the cast, because converting an out-of-range
// double to int is undefined.
int RoundInt(double value) { return int(RoundToRange(value, kIntMin, kIntMax)); }

// The question-answer model as the scene object hosts it: it reports its scroll range, so
// that panning, the End key and a linked scroll bar reach the last question, and keeps its
// origin within that range whatever moves it.
class TSceneQAModel : public exercises::TQAExerciseModel {
public:
    using TQAExerciseModel::TQAExerciseModel;

    // The content height less the visible height, never below 0: 900 in a view of 300.4 gives 900
    // - 300 = 600, while 200 in the same view gives 0.
    int MaxOrigin() const { return std::max(0, GetExerciseHeight() - int(std::lround(Height()))); }
    void SetOrigin(QPointF value) override
    {
        // With a MaxOrigin of 600, -20 becomes 0 and 750 becomes 600. NaN and the infinities go to
        // the top; std::clamp alone would let a NaN through. The x part is dropped, as the
        // questions scroll only vertically.
        const double y = std::isfinite(value.y()) ? std::clamp(value.y(), 0.0, double(MaxOrigin())) : 0.0;
        TQAExerciseModel::SetOrigin(QPointF(0, y));
    }
    void UpdateScrollbar() override
    {
        // The last argument tells whether there is anything to scroll: content no higher than the
        // view reports a range of 0 and false.
        if (OnScrollbarUpdate)
            OnScrollbarUpdate(this, MaxOrigin(), int(std::lround(Origin().y())), MaxOrigin() > 0);
    }
};

} // namespace

// A single pass keeps pairs and lone breaks apart: "a", CR LF, "b", CR, "c" becomes a, mark, b,
// mark, c. Replacing CR and LF separately would turn the pair into two marks.
QString ExerciseDataTextToLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            line += QChar(kLineMark);
            // The LF of a pair is skipped here; the bounds test covers a text whose last character
            // is a CR.
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            line += QChar(kLineMark);
        } else if (c.unicode() == 0) {
            // The stored property text ends at a NUL: one here would lose every line after it.
            continue;
        } else {
            line += c;
        }
    }
    return line;
}

// The kind of break is not remembered, so a text can grow on its way through the record: "a", LF,
// "b" has 3 characters when stored and 4 when read back.
QString ExerciseLineToDataText(const QString& value)
{
    QString text = value;
    text.replace(QChar(kLineMark), QStringLiteral("\r\n"));
    return text;
}

// ---- making ----

TDGObjExerQA::TDGObjExerQA()
{
    FID = -1;
    FDib = nullptr;
    FStyle = kExerQAKindCode;
    // Virtual calls made during construction reach no further than the class being constructed, so
    // the model has to be set up here and not in a base constructor for this class's CreateModel
    // and ModelCreated to be used.
    InitModel();
}

TDGObjExerQA::~TDGObjExerQA()
{
    // The model outlives this part of the object: its events must not reach it any more.
    if (Model()) {
        exercises::TQAExerciseModel& m = QA();
        m.OnTopChange = nullptr;
        ClearItemEvents(m);
    }
}

std::unique_ptr<controls::TExerciseModel> TDGObjExerQA::CreateModel()
{
    // The scene's own subclass is needed here: its overrides clamp the origin and report the
    // scroll range.
    return std::make_unique<TSceneQAModel>(BoundsRect());
}

// Dereferences the model without a test, so a model must exist; the destructor checks for one
// first. The cast is valid because CreateModel makes a descendant of this type.
exercises::TQAExerciseModel& TDGObjExerQA::QA() const { return static_cast<exercises::TQAExerciseModel&>(*Model()); }

void TDGObjExerQA::ModelCreated()
{
    TDGObjExercise::ModelCreated();
    exercises::TQAExerciseModel& m = QA();
    // The object's OnTopChange is looked up at the moment of the event, so a host can set or
    // replace it at any time without binding the model again.
    m.OnTopChange = [this](exercises::TQAExerciseModel*) {
        if (OnTopChange)
            OnTopChange(*this);
    };
    m.AutoColumns = false;
    // A new model has none of the object's item events, so the kept ones are bound again. The
    // setter takes its argument by value, so the member is copied before it is moved back into
    // itself.
    SetOnMeasureItem(FOnMeasureItem);
    SetOnDrawItem(FOnDrawItem);
}

void TDGObjExerQA::SetOnMeasureItem(TMeasureItem event)
{
    // The handler is kept in the object as well, so that ModelCreated can bind it to a later
    // model.
    FOnMeasureItem = std::move(event);
    ForwardModelItemEvent(QA().OnMeasureItem, *this, FOnMeasureItem);
}

void TDGObjExerQA::SetOnDrawItem(TDrawItem event)
{
    FOnDrawItem = std::move(event);
    ForwardModelItemEvent(QA().OnDrawItem, *this, FOnDrawItem);
}

// The item handlers and OnTopChange are not taken from the source: they belong to the host of each
// object.
void TDGObjExerQA::CopyFrom(const TDGObjBase& source)
{
    TDGObjExercise::CopyFrom(source);
    FID = -1;
    FDib = nullptr;
    FStyle = kExerQAKindCode;
    // Cleared before the type test, so a copy from another kind of object ends with no data text.
    FOrgText.clear();
    const auto* qa = dynamic_cast<const TDGObjExerQA*>(&source);
    if (!qa)
        return;
    exercises::TQAExerciseModel& m = QA();
    const exercises::TQAExerciseModel& from = qa->QA();
    // Updates stay off until all seven settings are in, so the model does not lay out a
    // half-copied look.
    m.SetEnableUpdate(false);
    m.Indent = from.Indent;
    m.UseFormatText = from.UseFormatText;
    m.NumberWidth = from.NumberWidth;
    m.NumberColor = from.NumberColor;
    m.LineColor = from.LineColor;
    m.StartNumber = from.StartNumber;
    m.AlwaysShowNumber = from.AlwaysShowNumber;
    m.LookChanged();
    m.SetEnableUpdate(true);
    FOrgText = qa->FOrgText;
    if (!FOrgText.isEmpty()) {
        // The size goes to the model before the text, so the questions are built for the size just
        // copied.
        SizeChanged();
        SetDataText(FOrgText);
    }
}

bool TDGObjExerQA::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjExercise::ReadFromStream(reader, version))
        return false;
    FStyle = kExerQAKindCode;
    // SetPropText has only stored the text. Handing it over here means that lines standing after
    // "Text:", such as "Indent:", already count when the questions are built.
    if (!FOrgText.isEmpty()) {
        SizeChanged();
        SetDataText(FOrgText);
    }
    return true;
}

// ---- data ----

void TDGObjExerQA::SetDataText(const QString& text)
{
    // CopyFrom and ReadFromStream pass FOrgText itself; this is then a self-assignment, which
    // leaves a QString unchanged.
    FOrgText = text;
    QA().SetDataText(text);
}

exercises::TQAQuestionItem* TDGObjExerQA::AddItem(const QString& question, const QStringList& answers, int right)
{
    // The question goes to the model only; FOrgText, and with it the stored "Text:" line, stays as
    // it was.
    return QA().AddItem(question, answers, right);
}

exercises::TQAQuestionItem* TDGObjExerQA::GetItem(int index) const { return QA().GetItem(index); }

int TDGObjExerQA::Count() const { return QA().Count(); }

bool TDGObjExerQA::Choosen() const { return QA().Choosen(); }

// ---- play ----

void TDGObjExerQA::TakeSceneImages()
{
    TDGScene* scene = FParent;
    // RefreshContent comes here on each refresh; the pointer comparison keeps an unchanged image
    // from causing a new layout.
    if (!scene || QA().CheckBitmap == scene->BitmapQA)
        return;
    // The marks' size sets the answers' places: a new image lays the questions out again.
    QA().CheckBitmap = scene->BitmapQA;
    QA().LookChanged();
    if (QA().EnableUpdate())
        QA().UpdateControl();
}

void TDGObjExerQA::BeforePlay()
{
    TDGObjExercise::BeforePlay();
    TakeSceneImages();
}

void TDGObjExerQA::RefreshContent()
{
    // Done before the base refresh, so that the content is drawn with the current marks.
    TakeSceneImages();
    TDGObjExercise::RefreshContent();
}

void TDGObjExerQA::UpdateScrollbar()
{
    // Only the position is sent, in whole units; the range travels through the model's own
    // UpdateScrollbar.
    if (TDGObjScrollbar* bar = Scrollbar())
        bar->SetPosition(double(std::lround(QA().Origin().y())));
}

void TDGObjExerQA::VScroll(int delta) { QA().ChangeOrigin(float(delta)); }

bool TDGObjExerQA::MouseDown(TGestureInfo& gesture, float x, float y)
{
    bool handled = TDGObjExercise::MouseDown(gesture, x, y);
    if (PtInObject(x, y)) {
        const QPointF p = AbsolutePoint(x, y);
        // The model's call stands first in the "or", so it gets the press even when the base has
        // already handled it.
        handled = QA().MouseDown(float(p.x()), float(p.y())) || handled;
    }
    return handled;
}

bool TDGObjExerQA::MouseWheel(int delta, float x, float y)
{
    if (!PtInObject(x, y))
        return false;
    // Only the sign of delta counts: 120 and 360 both move 12 towards the top.
    QA().ChangeOrigin(delta > 0 ? -12.0f : 12.0f);
    return true;
}

bool TDGObjExerQA::KeyDown(int key, int shift)
{
    if ((unsigned(shift) & (ui::ssShift | ui::ssCtrl | ui::ssCommand)) == 0) {
        exercises::TQAExerciseModel& m = QA();
        switch (key) {
        case ui::vkPrior: m.ChangeOrigin(-float(FHeight)); break;
        case ui::vkNext: m.ChangeOrigin(float(FHeight)); break;
        case ui::vkEnd: m.SetOrigin(QPointF(0, MaxScrolling())); break;
        case ui::vkHome: m.SetOrigin(QPointF(0, 0)); break;
        case ui::vkUp: m.ChangeOrigin(-8); break;
        case ui::vkDown: m.ChangeOrigin(8); break;
        default: break;
        }
    }
    // The base gets the scroll keys too, and its answer alone is returned, so scrolling by itself
    // does not report a key as handled.
    return TDGObjBase::KeyDown(key, shift);
}

// ---- property text and codes ----

QString TDGObjExerQA::GetPropsText() const
{
    QString text = TDGObjExercise::GetPropsText();
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    const exercises::TQAExerciseModel& m = QA();
    line(QLatin1StringView("Text:"), ExerciseDataTextToLine(FOrgText));
    // Written as a whole number, because SetPropText reads it back with DGStrToIntDef.
    line(QLatin1StringView("Indent:"), QString::number(RoundInt(m.Indent)));
    line(QLatin1StringView("UseFmtText:"), DGBoolToStr(m.UseFormatText));
    line(QLatin1StringView("NumWidth:"), QString::number(RoundInt(m.NumberWidth)));
    line(QLatin1StringView("NumberColor:"), DGColorToStr(m.NumberColor));
    line(QLatin1StringView("LineColor:"), DGColorToStr(m.LineColor));
    line(QLatin1StringView("StartNumber:"), QString::number(m.StartNumber));
    line(QLatin1StringView("ShowNumber:"), DGBoolToStr(m.AlwaysShowNumber));
    return text;
}

void TDGObjExerQA::SetPropText(const QString& key, const QString& value)
{
    exercises::TQAExerciseModel& m = QA();
    // Stays true for the keys of this kind, which end in one LookChanged; a key passed to the base
    // clears it.
    bool look = true;
    if (key == QLatin1StringView("Text"))
        FOrgText = ExerciseLineToDataText(value);
    else if (key == QLatin1StringView("Indent"))
        m.Indent = float(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("UseFmtText"))
        m.UseFormatText = DGStrToBool(value);
    else if (key == QLatin1StringView("NumWidth"))
        m.NumberWidth = float(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("NumberColor"))
        m.NumberColor = DGStrToColor(value);
    else if (key == QLatin1StringView("LineColor"))
        m.LineColor = DGStrToColor(value);
    else if (key == QLatin1StringView("StartNumber"))
        m.StartNumber = DGStrToIntDef(value, 0);
    else if (key == QLatin1StringView("ShowNumber"))
        m.AlwaysShowNumber = DGStrToBool(value);
    else {
        look = false;
        TDGObjExercise::SetPropText(key, value);
    }
    if (look)
        m.LookChanged();
}

void TDGObjExerQA::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    exercises::TQAExerciseModel& m = QA();
    // A setting that changes the layout is laid out and drawn at once, as a script expects.
    auto relayout = [&] {
        m.LookChanged();
        if (m.EnableUpdate())
            m.UpdateControl();
    };
    switch (code) {
    case pcPosition:
        // A NaN or infinity leaves the position alone; SetOrigin would answer it by jumping to the
        // top.
        if (std::isfinite(number))
            m.SetOrigin(QPointF(0, number));
        break;
    case pcIndent: m.Indent = float(RoundInt(number)); relayout(); break;
    case pcShowNumber: m.AlwaysShowNumber = number != 0; relayout(); break;
    case pcNumberColor: m.NumberColor = base::TColor(RoundInt(number)); relayout(); break;
    case pcLineColor: m.LineColor = base::TColor(RoundInt(number)); relayout(); break;
    case pcDataText: SetDataText(text); break;
    case pcStartNumber: m.StartNumber = RoundInt(number); relayout(); break;
    case pcUseFormatText: m.UseFormatText = number != 0; relayout(); break;
    case pcNumberWidth: m.NumberWidth = float(RoundInt(number)); relayout(); break;
    // These can only be read: a write is dropped here and does not reach the base.
    case pcCount:
    case pcChoosen: break;
    default: TDGObjExercise::SetValue(code, number, text, object); break;
    }
}

int TDGObjExerQA::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const exercises::TQAExerciseModel& m = QA();
    switch (code) {
    case pcDataText:
        text = FOrgText;
        object = nullptr;
        return kValueText;
    case pcCount: number = m.Count(); break;
    case pcIndent: number = RoundInt(m.Indent); break;
    case pcShowNumber: number = m.AlwaysShowNumber ? 1 : 0; break;
    case pcNumberColor: number = double(m.NumberColor); break;
    case pcLineColor: number = double(m.LineColor); break;
    case pcStartNumber: number = m.StartNumber; break;
    case pcUseFormatText: number = m.UseFormatText ? 1 : 0; break;
    case pcNumberWidth: number = RoundInt(m.NumberWidth); break;
    case pcChoosen: number = m.Choosen() ? 1 : 0; break;
    default: return TDGObjExercise::GetValue(code, number, text, object);
    }
    // Shared end of the numeric codes: text and object are emptied so that the caller finds no
    // leftovers in them.
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjExerQA::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjExercise::GetPropsToList(list);
    // pcCount and pcChoosen, which a script can only read, are not added here.
    for (int code : {pcDataText, pcIndent, pcUseFormatText, pcNumberWidth, pcNumberColor, pcLineColor, pcStartNumber,
                     pcShowNumber})
        AddPropertyName(list, code);
}

KindInfo ExerQAKindInfo() { return RecordKindInfo<TDGObjExerQA>(kExerQAKindCode); }

} // namespace lumora::scene
