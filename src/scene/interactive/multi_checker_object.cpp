/*
 * Connects a multiple-check table model to a scene object: settings come in as property lines, as
 * numbered codes or from another object, and most go straight to the model. The object itself
 * keeps the data text, the raw check mode and the header size as set, because the model is given
 * only a converted form of the last two. Text read as a property line is merely stored, and
 * ReadFromStream loads it after the whole record. Clicks and scrolling are passed to the model,
 * while the scene's images are handed over before play and at each content refresh.
 */
#include "scene/interactive/multi_checker_object.h"

#include "base/markup/canvas_markup.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/interactive/item_events.h"
#include "scene/interactive/qa_object.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

using exercises::TExerciseMultiCheckStyle;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Converting a double outside int's range is undefined in C++, so the 32-bit limits go to
// RoundToRange before the cast. Script numbers for colours, spacing and the check mode pass
// through here.
int RoundInt(double value) { return int(RoundToRange(value, kIntMin, kIntMax)); }

// Total over all byte values: 1 and 3 to 255 give options, so a mode of 7 still yields a usable
// style.
TExerciseMultiCheckStyle StyleOfMode(std::uint8_t mode)
{
    switch (mode) {
    case 0: return TExerciseMultiCheckStyle::mcChecks;
    case 2: return TExerciseMultiCheckStyle::mcThreeStates;
    default: return TExerciseMultiCheckStyle::mcOptions;
    }
}

float DrawnHeaderSize(float size)
{
    // Tested before the clamp, because a NaN compares false with both limits and would pass
    // through std::clamp unchanged. Infinity also becomes 12 here, not 500. Finite sizes go to the
    // nearest end: 0.5 gives 1 and 800 gives 500.
    if (!std::isfinite(size))
        return 12;
    return std::clamp(size, kHeaderFontMinSize, kHeaderFontMaxSize);
}

} // namespace

TDGObjMultiChecker::TDGObjMultiChecker()
{
    FID = -1;
    FDib = nullptr;
    FStyle = kMultiCheckerKindCode;
    // Called from this constructor because virtual calls made while a base constructor runs do not
    // reach this class's CreateModel and ModelCreated. The next line needs the model to exist.
    InitModel();
    FHeaderFontSize = MultiCheck().HeaderFont().Size;
}

TDGObjMultiChecker::~TDGObjMultiChecker()
{
    // The model outlives this part of the object: its events must not reach it any more.
    if (Model())
        ClearItemEvents(MultiCheck());
}

void TDGObjMultiChecker::ModelCreated()
{
    TDGObjExercise::ModelCreated();
    // The parameter is taken by value, so the member is moved out completely before the setter
    // moves it back. The visible effect is only that the stored handler is bound to the new model.
    SetOnMeasureItem(std::move(FOnMeasureItem));
    SetOnDrawItem(std::move(FOnDrawItem));
}

std::unique_ptr<controls::TExerciseModel> TDGObjMultiChecker::CreateModel()
{
    return std::make_unique<exercises::TExerMultiCheckModel>(BoundsRect());
}

exercises::TExerMultiCheckModel& TDGObjMultiChecker::MultiCheck() const
{
    // The cast holds because CreateModel builds exactly this type. The model must exist: the
    // pointer is dereferenced without a test, which is why the destructor checks Model() first.
    return static_cast<exercises::TExerMultiCheckModel&>(*Model());
}

void TDGObjMultiChecker::SetOnMeasureItem(TMeasureItem event)
{
    // The handler is kept here as well as forwarded, so that ModelCreated can bind it again when
    // the model is replaced.
    FOnMeasureItem = std::move(event);
    ForwardItemEvent(MultiCheck().OnMeasureItem, *this, FOnMeasureItem);
}

void TDGObjMultiChecker::SetOnDrawItem(TDrawItem event)
{
    FOnDrawItem = std::move(event);
    ForwardItemEvent(MultiCheck().OnDrawItem, *this, FOnDrawItem);
}

void TDGObjMultiChecker::CopyFrom(const TDGObjBase& source)
{
    TDGObjExercise::CopyFrom(source);
    FID = -1;
    FDib = nullptr;
    FStyle = kMultiCheckerKindCode;
    // The new model starts in the options style, which check mode 1 names.
    FCheckMode = 1;
    FOrgText.clear();
    FHeaderFontSize = MultiCheck().HeaderFont().Size;
    // A source of another kind gives only what the base copies; the defaults set above then stay
    // in force.
    const auto* multi = dynamic_cast<const TDGObjMultiChecker*>(&source);
    if (!multi)
        return;
    exercises::TExerMultiCheckModel& m = MultiCheck();
    const exercises::TExerMultiCheckModel& from = multi->MultiCheck();
    // Updates are held back while the settings change one by one, and allowed again before the
    // data text is loaded.
    m.SetEnableUpdate(false);
    FCheckMode = multi->FCheckMode;
    m.SetStyle(StyleOfMode(FCheckMode));
    m.SetItemDistance(from.ItemDistance());
    m.SetDisplayLine(from.DisplayLine());
    m.LineColor = from.LineColor;
    m.HighlightColor = from.HighlightColor;
    m.NumberColor = from.NumberColor;
    m.HeaderColor = from.HeaderColor;
    m.HeaderTextColor = from.HeaderTextColor;
    // The size is copied separately from the font, whose own size is already held to the drawn
    // range. A source set to 800 gives a copy that also reports 800 and draws at 500.
    FHeaderFontSize = multi->FHeaderFontSize;
    m.SetHeaderFont(from.HeaderFont());
    m.SetEnableUpdate(true);
    FOrgText = multi->FOrgText;
    if (!FOrgText.isEmpty()) {
        SizeChanged();
        // The argument is the member itself; the assignment inside SetDataText is then a
        // self-assignment, which leaves a QString unchanged.
        SetDataText(FOrgText);
    }
}

bool TDGObjMultiChecker::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjExercise::ReadFromStream(reader, version))
        return false;
    // Set again after the base has read its part, so the kind code does not depend on what the
    // record held.
    FStyle = kMultiCheckerKindCode;
    // By now all property lines have been applied, so the rows are loaded once, under the final
    // check mode, spacing and fonts, wherever the Text line stood in the record. An empty text
    // loads nothing.
    if (!FOrgText.isEmpty()) {
        SizeChanged();
        SetDataText(FOrgText);
    }
    return true;
}

// ---- data and settings ----

void TDGObjMultiChecker::SetDataText(const QString& text)
{
    // Both places are written together: FOrgText is what gets saved, copied and read back, the
    // model holds the rows made from it. Assigning FOrgText alone does not change the table.
    FOrgText = text;
    MultiCheck().SetDataText(text);
}

void TDGObjMultiChecker::SetCheckMode(std::uint8_t value)
{
    // The raw numbers are compared, not the styles. Going from 1 to 7 therefore continues,
    // although both mean options, and 7 is what is saved and read back.
    if (value == FCheckMode)
        return;
    FCheckMode = value;
    MultiCheck().SetStyle(StyleOfMode(value));
    RefreshContent();
}

QString TDGObjMultiChecker::HeaderFontName() const { return MultiCheck().HeaderFont().Family; }

void TDGObjMultiChecker::SetHeaderFontName(const QString& value)
{
    // The model's font is replaced as a whole: copy it, change one field, set it again. The other
    // fields keep their values this way.
    base::TCanvasFont font = MultiCheck().HeaderFont();
    font.Family = value;
    MultiCheck().SetHeaderFont(font);
}

void TDGObjMultiChecker::SetHeaderFontSize(float value)
{
    // The value is stored before it is limited, so saving and reading give back what was set,
    // while the model's font gets only the limited size.
    FHeaderFontSize = value;
    base::TCanvasFont font = MultiCheck().HeaderFont();
    font.Size = DrawnHeaderSize(value);
    MultiCheck().SetHeaderFont(font);
}

bool TDGObjMultiChecker::HeaderFontBold() const { return (MultiCheck().HeaderFont().Style & base::fsBold) != 0; }

void TDGObjMultiChecker::SetHeaderFontBold(bool value)
{
    base::TCanvasFont font = MultiCheck().HeaderFont();
    // Only the bold bit is set or cleared; other style bits in the font survive.
    font.Style = value ? base::TFontStyles(font.Style | base::fsBold) : base::TFontStyles(font.Style & ~base::fsBold);
    MultiCheck().SetHeaderFont(font);
}

// ---- play ----

void TDGObjMultiChecker::TakeSceneImages()
{
    // An object outside a scene has no source for the images and keeps those its model already
    // has.
    TDGScene* scene = FParent;
    if (!scene)
        return;
    // Each image set lays the table out again, so only a change is handed on.
    exercises::TExerMultiCheckModel& m = MultiCheck();
    if (m.BitmapCheck() != scene->BitmapCheck)
        m.SetBitmapCheck(scene->BitmapCheck);
    if (m.BitmapQA() != scene->BitmapQA)
        m.SetBitmapQA(scene->BitmapQA);
}

void TDGObjMultiChecker::BeforePlay()
{
    TDGObjExercise::BeforePlay();
    TakeSceneImages();
}

void TDGObjMultiChecker::RefreshContent()
{
    // The images come first so that the base refreshes with the scene's current ones. SetCheckMode
    // also passes through here.
    TakeSceneImages();
    TDGObjExercise::RefreshContent();
}

void TDGObjMultiChecker::UpdateScrollbar()
{
    // The bar follows the model's vertical origin, rounded to a whole number with halves away from
    // zero: 12.5 gives 13. Without a bar nothing happens.
    if (TDGObjScrollbar* bar = Scrollbar())
        bar->SetPosition(double(std::lround(MultiCheck().Origin().y())));
}

void TDGObjMultiChecker::VScroll(int delta) { MultiCheck().ChangeOrigin(float(delta)); }

void TDGObjMultiChecker::CheckClick(float x, float y) { MultiCheck().MouseDown(x, y); }

bool TDGObjMultiChecker::MouseWheel(int delta, float x, float y)
{
    if (!PtInObject(x, y))
        return false;
    // Only the sign of the wheel delta counts: -120 and -240 both move the origin by 16, and a
    // delta of zero or more moves it by -16.
    MultiCheck().ChangeOrigin(delta < 0 ? 16.0f : -16.0f);
    return true;
}

// ---- property text and codes ----

QString TDGObjMultiChecker::GetPropsText() const
{
    QString text = TDGObjExercise::GetPropsText();
    // Appends one stored line, for example "CheckMode:1" and a CR. The key must carry its colon
    // and match the name tested in SetPropText, or the line would go to the base when read.
    auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    const exercises::TExerMultiCheckModel& m = MultiCheck();
    line(QLatin1StringView("Text:"), ExerciseDataTextToLine(FOrgText));
    line(QLatin1StringView("CheckMode:"), QString::number(FCheckMode));
    line(QLatin1StringView("Spacing:"), QString::number(m.ItemDistance()));
    line(QLatin1StringView("NumberColor:"), DGColorToStr(m.NumberColor));
    line(QLatin1StringView("LineColor:"), DGColorToStr(m.LineColor));
    line(QLatin1StringView("ShowLines:"), DGBoolToStr(m.DisplayLine()));
    line(QLatin1StringView("HighColor:"), DGColorToStr(m.HighlightColor));
    line(QLatin1StringView("HFont:"), HeaderFontName());
    line(QLatin1StringView("HFontsize:"), DGFloatToStr(FHeaderFontSize));
    line(QLatin1StringView("HFontBold:"), DGBoolToStr(HeaderFontBold()));
    line(QLatin1StringView("HeaderColor:"), DGColorToStr(m.HeaderColor));
    line(QLatin1StringView("HTextColor:"), DGColorToStr(m.HeaderTextColor));
    return text;
}

void TDGObjMultiChecker::SetPropText(const QString& key, const QString& value)
{
    exercises::TExerMultiCheckModel& m = MultiCheck();
    // Stored only: the rows are loaded by ReadFromStream. A caller that uses this method by itself
    // must pass the text to SetDataText to see it in the table.
    if (key == QLatin1StringView("Text"))
        FOrgText = ExerciseLineToDataText(value);
    else if (key == QLatin1StringView("CheckMode"))
        SetCheckMode(std::uint8_t(DGStrToIntDef(value, 0) & 0xFF));
    else if (key == QLatin1StringView("Spacing"))
        m.SetItemDistance(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("NumberColor"))
        m.NumberColor = DGStrToColor(value);
    else if (key == QLatin1StringView("LineColor"))
        m.LineColor = DGStrToColor(value);
    else if (key == QLatin1StringView("ShowLines"))
        m.SetDisplayLine(DGStrToBool(value));
    else if (key == QLatin1StringView("HighColor"))
        m.HighlightColor = DGStrToColor(value);
    else if (key == QLatin1StringView("HFont"))
        SetHeaderFontName(value);
    else if (key == QLatin1StringView("HFontsize"))
        SetHeaderFontSize(float(DGStrToFloatDef(value, 12)));
    else if (key == QLatin1StringView("HFontBold"))
        SetHeaderFontBold(DGStrToBool(value));
    else if (key == QLatin1StringView("HeaderColor"))
        m.HeaderColor = DGStrToColor(value);
    else if (key == QLatin1StringView("HTextColor"))
        m.HeaderTextColor = DGStrToColor(value);
    else
        TDGObjExercise::SetPropText(key, value);
}

void TDGObjMultiChecker::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    exercises::TExerMultiCheckModel& m = MultiCheck();
    switch (code) {
    // Stored without a repaint: the highlight shows at the next redraw.
    case pcHighlightColor: m.HighlightColor = base::TColor(RoundInt(number)); break;
    case pcNumberColor: m.NumberColor = base::TColor(RoundInt(number)); m.DoRefresh(); break;
    case pcShowLines: m.SetDisplayLine(number != 0); break;
    case pcLineColor: m.LineColor = base::TColor(RoundInt(number)); m.DoRefresh(); break;
    case pcDataText: SetDataText(text); break;
    // The low byte is kept: 258 becomes 2, three states, and -1 becomes 255, which is options.
    case pcCheckMode: SetCheckMode(std::uint8_t(RoundInt(number) & 0xFF)); break;
    case pcSpacing: m.SetItemDistance(RoundInt(number)); break;
    case pcHeaderFontname: SetHeaderFontName(text); break;
    // A non-finite number is replaced before it is stored, so the size read back later is 12 too,
    // not just the size drawn.
    case pcHeaderFontSize: SetHeaderFontSize(std::isfinite(number) ? float(number) : 12.0f); break;
    case pcHeaderFontBold: SetHeaderFontBold(number != 0); break;
    case pcHeaderColor: m.HeaderColor = base::TColor(RoundInt(number)); m.DoRefresh(); break;
    case pcHeaderTextColor: m.HeaderTextColor = base::TColor(RoundInt(number)); m.DoRefresh(); break;
    default: TDGObjExercise::SetValue(code, number, text, object); break;
    }
}

int TDGObjMultiChecker::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const exercises::TExerMultiCheckModel& m = MultiCheck();
    // Text results clear the object but leave the number as the caller passed it; the numeric path
    // at the end clears both the text and the object.
    const auto asText = [&](const QString& value) {
        text = value;
        object = nullptr;
        return kValueText;
    };
    switch (code) {
    case pcDataText: return asText(FOrgText);
    case pcHeaderFontname: return asText(HeaderFontName());
    case pcHighlightColor: number = double(m.HighlightColor); break;
    case pcNumberColor: number = double(m.NumberColor); break;
    case pcShowLines: number = m.DisplayLine() ? 1 : 0; break;
    case pcLineColor: number = double(m.LineColor); break;
    case pcCheckMode: number = FCheckMode; break;
    case pcSpacing: number = m.ItemDistance(); break;
    case pcHeaderFontSize: number = FHeaderFontSize; break;
    case pcHeaderFontBold: number = HeaderFontBold() ? 1 : 0; break;
    case pcHeaderColor: number = double(m.HeaderColor); break;
    case pcHeaderTextColor: number = double(m.HeaderTextColor); break;
    default: return TDGObjExercise::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjMultiChecker::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjExercise::GetPropsToList(list);
    // These are the same codes that SetValue and GetValue handle above. A new property needs a
    // case in both as well as an entry here to be listed.
    for (int code : {pcDataText, pcCheckMode, pcNumberColor, pcLineColor, pcShowLines, pcHighlightColor, pcSpacing,
                     pcHeaderFontname, pcHeaderFontSize, pcHeaderFontBold, pcHeaderColor, pcHeaderTextColor})
        AddPropertyName(list, code);
}

KindInfo MultiCheckerKindInfo() { return RecordKindInfo<TDGObjMultiChecker>(kMultiCheckerKindCode); }

} // namespace lumora::scene
