/*
 * Presents a matching exercise as a scene object over a matcher model, which holds the items and
 * the lines drawn between them. Pointer positions are converted to object coordinates and passed
 * to the model, while the base handles the same events for panning and swiping; the two are kept
 * apart by asking the model whether a line is being dragged. Stored text and script codes are two
 * ways into the same setters. The data text is the exception: a record only fills FOrgText, and
 * ReadFromStream loads the model afterwards, whereas a script loads it at once.
 */
#include "scene/interactive/connector_object.h"

#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/interactive/item_events.h"
#include "scene/objects/record_kind.h"
#include "scene/objects/scroll_bar_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumora::scene {

namespace {

constexpr int kWheelStep = 8;
constexpr int kDefaultSpacing = 80;
// The largest value of 16 bits, so a width set here has the same range as one packed into a half
// of SetOption's argument.
constexpr int kMaxFixedWidth = 0xFFFF;

// Bounded to int32 before the cast, since converting a double beyond the target's range is
// undefined behaviour.
std::int32_t RoundInt(double number)
{
    return static_cast<std::int32_t>(
        RoundToRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Colours use all 32 bits, so the range is unsigned: 0xFF0000FF is 4278190335, which the signed
// limit of 2147483647 would cut off.
base::TColor RoundColor(double number)
{
    return static_cast<base::TColor>(RoundToRange(number, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Every line break as one escape character. A lone CR or LF counts as a whole break: written
// as it is it would end the stored line and cut the exercise there.
QString EscapedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // CR LF must count as one break, so the LF after a CR is skipped: "a", CR, LF, "b", LF,
        // "c" becomes five characters, with one escape between each pair of letters. CR, CR, LF
        // gives two escapes.
        if (c == QLatin1Char('\r')) {
            out += QChar(kListItemEnd);
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QChar(kListItemEnd);
        } else {
            out += c;
        }
    }
    return out;
}

// Not an exact inverse of EscapedText: every break comes back as CR LF, so a lone LF in the
// original text returns as two characters.
QString UnescapedText(const QString& value)
{
    QString text = value;
    text.replace(QChar(kListItemEnd), QLatin1StringView("\r\n"));
    return text;
}

// The right and lower edges are outside: with a width of 100, x = 99.5 is in and x = 100 is not.
// The rectangle starts at 0,0 because the points tested are in object coordinates.
bool InRect(QPointF p, int width, int height)
{
    return p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < height;
}

} // namespace

TDGObjConnector::TDGObjConnector()
{
    FStyle = kConnectorKindCode;
    FID = -1;
    FDib = nullptr;
    // Called at this level so that virtual calls find this class's CreateModel and ModelCreated;
    // from a base constructor they would not.
    InitModel();
}

TDGObjConnector::~TDGObjConnector()
{
    // The model outlives this part of the object: its item events must not reach it.
    if (Model())
        ClearItemEvents(Matcher());
}

std::unique_ptr<controls::TExerciseModel> TDGObjConnector::CreateModel()
{
    return std::make_unique<exercises::TExerciseMatcherModel>(BoundsRect());
}

// The static cast relies on CreateModel making a matcher model and nothing else, and on Model()
// not being null.
exercises::TExerciseMatcherModel& TDGObjConnector::Matcher() const
{
    return static_cast<exercises::TExerciseMatcherModel&>(*Model());
}

void TDGObjConnector::SetDataText(const QString& text)
{
    FOrgText = text;
    Matcher().SetDataText(text);
}

void TDGObjConnector::SetFixedLeftWidth(int width)
{
    // Out-of-range widths are limited and not refused: -5 becomes 0, and 70000 becomes 65535.
    Matcher().SetFixedLeftWidth(std::clamp(width, 0, kMaxFixedWidth));
}

void TDGObjConnector::SetFixedRightWidth(int width)
{
    Matcher().SetFixedRightWidth(std::clamp(width, 0, kMaxFixedWidth));
}

void TDGObjConnector::SetLineColor(base::TColor value)
{
    Matcher().LineColor = value;
    // LineColor is a plain field of the model, so the change has to be followed by an explicit
    // refresh.
    Matcher().DoRefresh();
}

void TDGObjConnector::SetOnMeasureItem(TExerciseMeasureItem handler)
{
    FOnMeasureItem = std::move(handler);
    HookItemEvents();
}

void TDGObjConnector::SetOnDrawItem(TExerciseDrawItem handler)
{
    FOnDrawItem = std::move(handler);
    HookItemEvents();
}

// Both events are bound again on each call, whichever handler changed. Without a model there is
// nothing to bind; ModelCreated calls this again when one exists, and the handlers are kept in the
// fields until then.
void TDGObjConnector::HookItemEvents()
{
    if (!Model())
        return;
    exercises::TExerciseMatcherModel& m = Matcher();
    ForwardItemEvent(m.OnMeasureItem, *this, FOnMeasureItem);
    ForwardItemEvent(m.OnDrawItem, *this, FOnDrawItem);
}

void TDGObjConnector::ModelCreated()
{
    TDGObjExercise::ModelCreated();
    HookItemEvents();
}

// ---- stored form ----

QString TDGObjConnector::GetPropsText() const
{
    // The base's lines come first and this kind's follow, each closed by CR. The text is escaped
    // because a CR inside it would end its line early.
    QString text = TDGObjExercise::GetPropsText();
    const auto line = [&](QLatin1StringView key, const QString& value) {
        text += key;
        text += value;
        text += QLatin1Char('\r');
    };
    line(QLatin1StringView("Text:"), EscapedText(FOrgText));
    line(QLatin1StringView("HighColor:"), DGColorToStr(HighlightColor()));
    line(QLatin1StringView("LineColor:"), DGColorToStr(LineColor()));
    line(QLatin1StringView("AutoShuffle:"), DGBoolToStr(AutoShuffle()));
    line(QLatin1StringView("Spacing:"), QString::number(BetweenSpace()));
    line(QLatin1StringView("FixLeft:"), QString::number(FixLeftWidth()));
    line(QLatin1StringView("FixRight:"), QString::number(FixRightWidth()));
    return text;
}

void TDGObjConnector::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("Text"))
        FOrgText = UnescapedText(value); // the model is loaded once the whole record is read
    else if (key == QLatin1StringView("HighColor"))
        SetHighlightColor(DGStrToColor(value));
    else if (key == QLatin1StringView("LineColor"))
        SetLineColor(DGStrToColor(value));
    else if (key == QLatin1StringView("AutoShuffle"))
        SetAutoShuffle(DGStrToBool(value));
    else if (key == QLatin1StringView("Spacing"))
        SetBetweenSpace(DGStrToIntDef(value, kDefaultSpacing));
    else if (key == QLatin1StringView("FixLeft"))
        SetFixedLeftWidth(DGStrToIntDef(value, 0));
    else if (key == QLatin1StringView("FixRight"))
        SetFixedRightWidth(DGStrToIntDef(value, 0));
    else
        TDGObjExercise::SetPropText(key, value);
}

bool TDGObjConnector::ReadFromStream(base::ByteReader& reader, int version)
{
    const bool ok = TDGObjExercise::ReadFromStream(reader, version);
    // The kind code is set even when the read failed, so the object keeps its kind either way; the
    // model is loaded only after a successful read with some text.
    FStyle = kConnectorKindCode;
    if (ok && !FOrgText.isEmpty()) {
        SizeChanged();
        Matcher().SetDataText(FOrgText);
    }
    return ok;
}

// ---- script properties ----

void TDGObjConnector::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcHighlightColor: SetHighlightColor(RoundColor(number)); break;
    case pcLineColor: SetLineColor(RoundColor(number)); break;
    case pcDataText: SetDataText(text); break;
    case pcAutoShuffle: SetAutoShuffle(number != 0); break;
    case pcSpacing: SetBetweenSpace(RoundInt(number)); break;
    case pcFixLeft: SetFixedLeftWidth(RoundInt(number)); break;
    case pcFixRight: SetFixedRightWidth(RoundInt(number)); break;
    default: TDGObjExercise::SetValue(code, number, text, object); break;
    }
}

// A text result returns at once and leaves number alone. Numeric results share the end of the
// method, where text and object are cleared so that no stale value stays in the caller's
// variables.
int TDGObjConnector::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcDataText:
        text = FOrgText;
        object = nullptr;
        return kValueText;
    case pcHighlightColor: number = HighlightColor(); break;
    case pcLineColor: number = LineColor(); break;
    case pcAutoShuffle: number = AutoShuffle() ? 1 : 0; break;
    case pcSpacing: number = BetweenSpace(); break;
    case pcFixLeft: number = FixLeftWidth(); break;
    case pcFixRight: number = FixRightWidth(); break;
    default: return TDGObjExercise::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjConnector::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjExercise::GetPropsToList(list);
    for (int code : {pcDataText, pcHighlightColor, pcLineColor, pcAutoShuffle, pcSpacing, pcFixLeft, pcFixRight})
        AddPropertyName(list, code);
}

// ---- input and scrolling ----

bool TDGObjConnector::MouseDown(TGestureInfo& gesture, float x, float y)
{
    // The base goes first because FLeftDown is read after it. The model's own response is not
    // returned: the caller gets the base's answer.
    const bool taken = TDGObjExercise::MouseDown(gesture, x, y);
    if (FLeftDown) {
        const QPointF p = AbsolutePoint(x, y);
        Matcher().MouseDown(ui::TMouseButton::Left, float(p.x()), float(p.y()));
    }
    return taken;
}

bool TDGObjConnector::MouseMove(float x, float y)
{
    // While a line is dragged the pointer draws it: panning would move the content under the
    // line's end, which could then never reach another row.
    bool result = Matcher().Dragging() ? false : TDGObjExercise::MouseMove(x, y);
    const QPointF p = AbsolutePoint(x, y);
    // Inside the rectangle the model's answer replaces the base's. Outside, the model is not told,
    // and during a drag the result is then false.
    if (InRect(p, FWidth, FHeight))
        result = Matcher().MouseMove({}, float(p.x()), float(p.y()));
    return result;
}

bool TDGObjConnector::MouseUp(TGestureInfo& gesture, float x, float y)
{
    // Read before anything else, because the model's MouseUp below ends the drag and the answer
    // would be lost. StopSwipe in turn has to follow the base's MouseUp, so that it also ends a
    // swipe begun there.
    const bool drawing = Matcher().Dragging();
    const bool result = TDGObjExercise::MouseUp(gesture, x, y);
    // A quick line is no fling of the content either.
    if (drawing)
        StopSwipe();
    // Always: a line dragged out of the object ends there, without a connection.
    const QPointF p = AbsolutePoint(x, y);
    Matcher().MouseUp(ui::TMouseButton::Left, float(p.x()), float(p.y()));
    return result;
}

bool TDGObjConnector::MouseWheel(int delta, float x, float y)
{
    if (!PtInObject(x, y))
        return false;
    // The size of delta is ignored: any negative value moves the origin by +8, zero or a positive
    // one by -8.
    Matcher().ChangeOrigin(delta < 0 ? float(kWheelStep) : -float(kWheelStep));
    return true;
}

void TDGObjConnector::VScroll(int delta) { Matcher().ChangeOrigin(float(delta)); }

void TDGObjConnector::UpdateScrollbar()
{
    // nearbyint follows the current rounding mode, by default halves to even: an origin of 12.5
    // gives 12 and 13.5 gives 14.
    if (TDGObjScrollbar* bar = Scrollbar())
        bar->SetPosition(std::nearbyint(Matcher().Origin().y()));
}

// The image pointers are compared, not their contents. When setting the image leads back here, the
// second pass finds them equal and goes straight to the base, which ends the recursion.
void TDGObjConnector::RefreshContent()
{
    // Only a new image: setting it lays the model out, which asks for this refresh again.
    if (FParent && ButtonBitmap() != FParent->BitmapConnect)
        SetButtonBitmap(FParent->BitmapConnect);
    TDGObjExercise::RefreshContent();
}

KindInfo ConnectorKindInfo() { return RecordKindInfo<TDGObjConnector>(kConnectorKindCode); }

} // namespace lumora::scene
