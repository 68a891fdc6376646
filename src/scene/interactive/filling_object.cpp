/*
 * Puts the fill-in exercise into a scene as an object whose properties live in the model it
 * creates. Property text, script codes and copying share one set of accessors, which ignore writes
 * and return 0 or an empty string while there is no model. Loaded exercise text takes a detour:
 * SetPropText parks it in FOrgText, and TakeOrgText passes it to the model once the record is read
 * or when play begins. A new property needs its place in the property text pair, the script pair
 * with its name list, and CopyFrom.
 */
#include "scene/interactive/filling_object.h"

#include "exercises/filling.h"
#include "scene/core/property_names.h"
#include "scene/core/value_text.h"
#include "scene/objects/record_kind.h"

#include <limits>

namespace lumora::scene {

namespace {

constexpr QChar kLineBreakMark = QChar(27);

// Script numbers arrive as doubles, and converting one outside the range of int is undefined in
// C++, so the value is rounded within the 32-bit limits first.
int ScriptInt(double number)
{
    return int(RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// InitModel is called here and not left to the base constructor, because virtual calls reach this
// class's overrides, CreateModel among them, only once the base part is built.
TDGObjFilling::TDGObjFilling()
{
    FStyle = kFillingKindCode;
    InitModel();
}

// The cast is unchecked and relies on CreateModel supplying this model type. A null model stays
// null, which is why the accessors below test the result.
exercises::TExerFillingModel* TDGObjFilling::Filling() const
{
    return static_cast<exercises::TExerFillingModel*>(Model());
}

std::unique_ptr<controls::TExerciseModel> TDGObjFilling::CreateModel()
{
    return std::make_unique<exercises::TExerFillingModel>(QRectF(0, 0, FWidth, FHeight));
}

QString TDGObjFilling::EncodeText(const QString& text)
{
    // A lone CR or LF would end the property line early and the rest of the exercise would
    // be read as further keys: every kind of line break is stored as the one mark.
    QString stored = text;
    // The pair must go first. If the single characters were replaced before it, one CR LF would
    // become two marks and DecodeText would return two line breaks.
    stored.replace(QStringLiteral("\r\n"), QString(kLineBreakMark));
    stored.replace(QLatin1Char('\r'), kLineBreakMark);
    stored.replace(QLatin1Char('\n'), kLineBreakMark);
    return stored;
}

QString TDGObjFilling::DecodeText(const QString& stored)
{
    QString text = stored;
    text.replace(kLineBreakMark, QStringLiteral("\r\n"));
    return text;
}

// Writes straight to the model and leaves FOrgText alone, unlike a "Text" line given to
// SetPropText.
void TDGObjFilling::SetDataText(const QString& text)
{
    if (exercises::TExerFillingModel* m = Filling())
        m->SetDataText(text);
}

QString TDGObjFilling::DataText() const
{
    const exercises::TExerFillingModel* m = Filling();
    return m ? m->DataText() : QString();
}

std::uint8_t TDGObjFilling::ExerciseStyle() const
{
    const exercises::TExerFillingModel* m = Filling();
    return m ? m->ExerciseStyle() : 0;
}

void TDGObjFilling::SetExerciseStyle(std::uint8_t value)
{
    if (exercises::TExerFillingModel* m = Filling())
        m->SetExerciseStyle(value);
}

int TDGObjFilling::MinimumLineHeight() const
{
    const exercises::TExerFillingModel* m = Filling();
    return m ? m->MinLineHeight : 0;
}

void TDGObjFilling::SetMinimumLineHeight(int value)
{
    if (exercises::TExerFillingModel* m = Filling())
        m->MinLineHeight = value;
}

base::TColor TDGObjFilling::LabelColor() const
{
    const exercises::TExerFillingModel* m = Filling();
    return m ? m->LabelColor : 0;
}

void TDGObjFilling::SetLabelColor(base::TColor value)
{
    if (exercises::TExerFillingModel* m = Filling())
        m->LabelColor = value;
}

base::TColor TDGObjFilling::TitleColor() const
{
    const exercises::TExerFillingModel* m = Filling();
    return m ? m->TitleColor : 0;
}

void TDGObjFilling::SetTitleColor(base::TColor value)
{
    if (exercises::TExerFillingModel* m = Filling())
        m->TitleColor = value;
}

base::TColor TDGObjFilling::BoldColor() const
{
    const exercises::TExerFillingModel* m = Filling();
    return m ? m->BoldColor : 0;
}

void TDGObjFilling::SetBoldColor(base::TColor value)
{
    if (exercises::TExerFillingModel* m = Filling())
        m->BoldColor = value;
}

// The base lines come first, then one line for each property SetPropText below understands. The
// bold colour is stored under the key "ExplainColor", so both methods must keep that spelling.
QString TDGObjFilling::GetPropsText() const
{
    QString text = TDGObjCustomComplex::GetPropsText();
    text += QStringLiteral("ExerStyle:") + QString::number(ExerciseStyle()) + QLatin1Char('\r');
    text += QStringLiteral("Text:") + EncodeText(DataText()) + QLatin1Char('\r');
    text += QStringLiteral("MinHeight:") + QString::number(MinimumLineHeight()) + QLatin1Char('\r');
    text += QStringLiteral("LabelColor:") + DGColorToStr(LabelColor()) + QLatin1Char('\r');
    text += QStringLiteral("TitleColor:") + DGColorToStr(TitleColor()) + QLatin1Char('\r');
    text += QStringLiteral("ExplainColor:") + DGColorToStr(BoldColor()) + QLatin1Char('\r');
    return text;
}

// Values take effect in the model at once except "Text", which only replaces FOrgText. Of two
// "Text" lines read before the hand-over, the later one wins. Unknown keys go to the base class.
void TDGObjFilling::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("ExerStyle"))
        SetExerciseStyle(std::uint8_t(DGStrToIntDef(value, 0)));
    else if (key == QLatin1StringView("Text"))
        FOrgText = DecodeText(value);
    else if (key == QLatin1StringView("MinHeight"))
        SetMinimumLineHeight(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("LabelColor"))
        SetLabelColor(DGStrToColor(value));
    else if (key == QLatin1StringView("TitleColor"))
        SetTitleColor(DGStrToColor(value));
    else if (key == QLatin1StringView("ExplainColor"))
        SetBoldColor(DGStrToColor(value));
    else
        TDGObjCustomComplex::SetPropText(key, value);
}

// An empty FOrgText means nothing is pending, so the model keeps the text it has. With resize set,
// SizeChanged runs before the text is handed over. Clearing afterwards ensures that a later call
// does not load the same text again.
void TDGObjFilling::TakeOrgText(bool resize)
{
    if (!FOrgText.isEmpty()) {
        if (resize)
            SizeChanged();
        SetDataText(FOrgText);
    }
    FOrgText.clear();
}

bool TDGObjFilling::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjCustomComplex::ReadFromStream(reader, version);
    FStyle = kFillingKindCode;
    // Handed over only now, with the style, the colours and the size in place.
    TakeOrgText(true);
    // The result is the base reader's own; a pending text is handed over even when that read
    // reported failure.
    return ok;
}

void TDGObjFilling::BeforePlay()
{
    TDGObjCustomComplex::BeforePlay();
    TakeOrgText(false);
}

void TDGObjFilling::RefreshContent()
{
    TDGObjCustomComplex::RefreshContent();
    // DataText is also empty when there is no model, so the model is tested separately to draw the
    // placeholder only for a model without text.
    if (Model() && DataText().isEmpty())
        DrawPlaceholder(QStringLiteral("Filling Exercise"));
}

void TDGObjFilling::CopyFrom(const TDGObjBase& source)
{
    TDGObjCustomComplex::CopyFrom(source);
    FStyle = kFillingKindCode;
    // Drops a text still waiting in this object, which BeforePlay would otherwise load into the
    // copy.
    FOrgText.clear();
    const auto* filling = dynamic_cast<const TDGObjFilling*>(&source);
    // Leaving here, before updates are switched off, keeps the SetEnableUpdate calls below paired.
    // A source of another kind gives only what the base class copies.
    if (!filling || !Model() || !filling->Model())
        return;
    // The text and the fill-in model's own dot colour stay behind: a copy starts empty.
    SetEnableUpdate(false);
    SetAnswerColor(filling->AnswerColor());
    SetNormalColor(filling->NormalColor());
    SetWrongColor(filling->WrongColor());
    SetDrawDots(filling->DrawDots());
    SetDotColor(filling->DotColor());
    SetExerciseStyle(filling->ExerciseStyle());
    SetMinimumLineHeight(filling->MinimumLineHeight());
    SetLabelColor(filling->LabelColor());
    SetTitleColor(filling->TitleColor());
    SetBoldColor(filling->BoldColor());
    SetEnableUpdate(true);
}

void TDGObjFilling::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcMinimumHeight: SetMinimumLineHeight(ScriptInt(number)); break;
    case pcDataText: SetDataText(text); break;
    case pcExerciseStyle: SetExerciseStyle(std::uint8_t(ScriptInt(number))); break;
    case pcLabelColor: SetLabelColor(base::TColor(ScriptInt(number))); break;
    case pcTitleColor: SetTitleColor(base::TColor(ScriptInt(number))); break;
    case pcExplainColor: SetBoldColor(base::TColor(ScriptInt(number))); break;
    default: TDGObjCustomComplex::SetValue(code, number, text, object); break;
    }
}

// Each case handled here fills all three outputs, so no stale value reaches the caller: numbers
// share the tail that clears text and object, while the exercise text returns early with number
// set to 0.
int TDGObjFilling::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcMinimumHeight: number = MinimumLineHeight(); break;
    case pcDataText:
        number = 0;
        text = DataText();
        object = nullptr;
        return kValueText;
    case pcExerciseStyle: number = ExerciseStyle(); break;
    case pcLabelColor: number = LabelColor(); break;
    case pcTitleColor: number = TitleColor(); break;
    case pcExplainColor: number = BoldColor(); break;
    default: return TDGObjCustomComplex::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

// These codes match the cases in SetValue and GetValue, so a listed name can be both read and
// written.
void TDGObjFilling::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjCustomComplex::GetPropsToList(list);
    for (int code : {pcDataText, pcMinimumHeight, pcExerciseStyle, pcLabelColor, pcTitleColor, pcExplainColor})
        AddPropertyName(list, code);
}

KindInfo FillingKindInfo() { return RecordKindInfo<TDGObjFilling>(kFillingKindCode); }

} // namespace lumora::scene
