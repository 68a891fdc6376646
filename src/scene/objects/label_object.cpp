/*
 * Implements a text label that is rendered into an image of its own and drawn with scale, turn and
 * skew, or, for a short untransformed text in a bitmap font, written straight onto the scene.
 * Changed resizes an auto-sized label and renders it again; PrepareImage picks the way of drawing,
 * and RenderTextImage fills FDibText through FDibCanvas and then has the sensitive region worked
 * out. A change of the transform rebuilds only a label without an image, because Draw applies the
 * transform itself. Action turns and moves the label per tick, and pointer input swaps the current
 * text colour.
 */
#include "scene/objects/label_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "base/image/dib_object.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/label_layout.h"
#include "scene/script/macro_compiler.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
// Texts of this many characters or more are rendered into an image even in a bitmap font.
constexpr int kDirectTextLimit = 10;
// The height a wrapped text is measured in.
constexpr float kMeasureHeight = 2048;
// The canvas between renderings.
constexpr int kIdleCanvasSide = 20;

// The surface reduced to half its size. For even sides every pixel is the mean of its 2 x 2
// block, rounded down, exactly as Qt's smooth scaling computes it, without its set-up per
// call; odd sides (never made by a label) go through Qt.
QImage HalfSize(const QImage& source)
{
    const int w = source.width() / 2;
    const int h = source.height() / 2;
    // The fast path reads whole 2 x 2 blocks as 32-bit premultiplied pixels, so both sides must be
    // even and the format must match.
    if (source.width() % 2 != 0 || source.height() % 2 != 0 || w == 0 || h == 0 ||
        source.format() != QImage::Format_ARGB32_Premultiplied)
        return source.scaled(std::max(1, w), std::max(1, h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        const auto* upper = reinterpret_cast<const QRgb*>(source.constScanLine(2 * y));
        const auto* lower = reinterpret_cast<const QRgb*>(source.constScanLine(2 * y + 1));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb a = upper[2 * x], b = upper[2 * x + 1], c = lower[2 * x], d = lower[2 * x + 1];
            // Each channel of four 8-bit values sums to at most 10 bits: two channels at a time.
            const std::uint32_t even = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
            const std::uint32_t odd =
                ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu);
            // The two lanes of a sum are 16 bits apart and each needs 10, so they cannot run into
            // each other. The shift pushes the low two bits of the upper lane into the lower one,
            // and the mask removes them. Channel values 10, 11, 12 and 14 sum to 47 and give 11.
            row[x] = ((even >> 2) & 0x00FF00FFu) | (((odd >> 2) & 0x00FF00FFu) << 8);
        }
    }
    return out;
}

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }
std::int16_t Clamp16(std::int64_t value)
{
    // Out-of-range numbers stop at the limit instead of wrapping: 40000 becomes 32767, not -25536.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}
// NaN compares unequal to 0, so without the second test it would count as true.
bool Truth(double number) { return number != 0 && !std::isnan(number); }

// A float of a script or a file within lo..hi; NaN is lo.
float ClampFloat(double value, double lo, double hi)
{
    // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back
    // unchanged.
    if (std::isnan(value))
        return static_cast<float>(lo);
    return static_cast<float>(std::clamp(value, lo, hi));
}

// A float field from a number that may lie beyond the float range.
float ToFloat(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting a double beyond the float range is undefined in C++, so 1e300 is brought down to
    // the largest float before the cast.
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

// The skew direction is one byte of which only "0 or not" is read: a larger value keeps its
// direction instead of wrapping round to 0.
std::uint8_t OrientByte(std::int64_t value)
{
    // 256 gives 255 where a plain cast would give 0, and -3 gives 1.
    return value == 0 ? 0 : static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 1, 255));
}

// Where the stacked fractions measure and write: the label's drawing canvas.
class CanvasSurface final : public TLabelTextSurface {
public:
    // The canvas is held by reference, so a surface must not outlive it; the callers here make one
    // on the stack for a single layout.
    CanvasSurface(base::TDibCanvas& canvas, base::TColor bar) : FCanvas(canvas), FBar(bar) {}
    float TextWidth(const QString& text) override { return FCanvas.TextWidth(text); }
    float LineHeight() override { return FCanvas.LineHeight(); }
    void TextOut(float x, float y, const QString& text) override { FCanvas.TextOut(x, y, text); }
    void FillBar(const QRectF& rect) override { FCanvas.FillRect(rect, FBar, 1.0f); }

private:
    base::TDibCanvas& FCanvas;
    base::TColor FBar;
};

} // namespace

TDGObjLabel::TDGObjLabel()
    : FDibCanvas(std::make_unique<base::TDibCanvas>(base::TCanvasQuality::HighQuality))
{
    FStyle = kLabelKindCode;
    FID = -1;
    // Chooses between image and direct drawing from the initial settings. Nothing is rendered yet.
    PrepareImage();
}

TDGObjLabel::~TDGObjLabel()
{
    // FDib only borrows the image that FDibText owns, so it is cleared before the members are
    // destroyed and does not point at a freed image.
    FDib = nullptr;
}

// Stores value in the field's own type and tells whether the field changed, which the callers use
// to skip needless rendering. The comparison comes after the conversion, so a number that rounds
// or narrows to the stored value is no change. NaN in a floating field never equals itself and
// counts as a change each time.
template <typename T, typename U> bool TDGObjLabel::Store(T& field, U value)
{
    const T converted = static_cast<T>(value);
    if (field == converted)
        return false;
    field = converted;
    return true;
}

void TDGObjLabel::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kLabelKindCode;
    FID = -1;
    // The copy shares neither image nor font pointer with its source: the image and the canvas are
    // made anew below, and the font is looked up again when it is needed.
    FDib = nullptr;
    FDibText.reset();
    FFont = nullptr;
    FFontSource = {};
    // A source that is no label gives only what the base class copies; the label's own fields stay
    // as they are.
    if (const auto* label = dynamic_cast<const TDGObjLabel*>(&source)) {
        FValue = label->FValue;
        FUseDibFont = label->FUseDibFont;
        FUseValue = label->FUseValue;
        FFontName = label->FFontName;
        FFontSize = label->FFontSize;
        FFontBold = label->FFontBold;
        FFontItalic = label->FFontItalic;
        FFontUnderline = label->FFontUnderline;
        FFontColor = label->FFontColor;
        FSelColor = label->FSelColor;
        // The source may be pressed and showing FSelColor, but the copy starts in the normal
        // colour.
        FCurrentColor = label->FFontColor;
        FOutline = label->FOutline;
        FOutColor = label->FOutColor;
        FShadow = label->FShadow;
        FShadColor = label->FShadColor;
        FShadOffs = label->FShadOffs;
        FShadOpacity = label->FShadOpacity;
        FAlign = label->FAlign;
        FVAlign = label->FVAlign;
        FAutoSize = label->FAutoSize;
        FWrapText = label->FWrapText;
        FAlphaSensitive = label->FAlphaSensitive;
        FUseFraction = label->FUseFraction;
        FLineWidth = label->FLineWidth;
        FDx = label->FDx;
        FDy = label->FDy;
        FRegion = label->FRegion;
        FCenter = label->FCenter;
        FAngle = label->FAngle;
        FSkew = label->FSkew;
        FSkewOrient = label->FSkewOrient;
        FSkewDistance = label->FSkewDistance;
        FDelta = label->FDelta;
        FRocking = label->FRocking;
        FMinAngle = label->FMinAngle;
        FMaxAngle = label->FMaxAngle;
        FScaleX = label->FScaleX;
        FScaleY = label->FScaleY;
        FProportional = label->FProportional;
        FAutoScale = label->FAutoScale;
        FDecimalSepChar = label->FDecimalSepChar;
        FAscent = label->FAscent;
        FSensRegion = label->FSensRegion;
        FFill = label->FFill;
        FFillColor = label->FFillColor;
        FBorderSize = label->FBorderSize;
        FBorderColor = label->FBorderColor;
    }
    FParent = source.FParent;
    FDibCanvas = std::make_unique<base::TDibCanvas>(base::TCanvasQuality::HighQuality);
    // PrepareImage comes before Changed because RenderTextImage returns at once while there is no
    // FDibText to fill.
    PrepareImage();
    Changed();
}

bool TDGObjLabel::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // In design mode the label must show at once. For play the rendering can wait for BeforePlay,
    // which also looks up the font object.
    if (FParent && FParent->Designing())
        RebuildImage();
    return true;
}

// ---- property text ----

QString TDGObjLabel::GetPropsText() const
{
    // The base's lines come first, then one "key:value" line for each property, ended by a
    // carriage return. SetPropText tests the same keys without the colon, so a key has to be
    // changed in both places.
    QString text = TDGObjBase::GetPropsText();
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += value;
        text += QLatin1Char('\r');
    };
    auto flag = [&](const char* key, bool value) { line(key, DGBoolToStr(value)); };
    auto whole = [&](const char* key, std::int64_t value) { line(key, QString::number(value)); };
    auto real = [&](const char* key, double value) { line(key, DGFloatToStr(value)); };
    auto colour = [&](const char* key, base::TColor value) { line(key, DGColorToStr(value)); };
    flag("AlphaSens:", FAlphaSensitive);
    real("Value:", FValue);
    flag("UseDibFont:", FUseDibFont);
    flag("UseValue:", FUseValue);
    line("Fontname:", FFontName);
    whole("FontSize:", FFontSize);
    flag("Bold:", FFontBold);
    flag("Italic:", FFontItalic);
    flag("Underline:", FFontUnderline);
    colour("FontColor:", FFontColor);
    colour("SelColor:", FSelColor);
    flag("Outline:", FOutline);
    colour("OColor:", FOutColor);
    flag("Shadow:", FShadow);
    colour("SColor:", FShadColor);
    whole("SOffset:", FShadOffs);
    whole("SOpacity:", FShadOpacity);
    whole("Align:", FAlign);
    whole("VAlign:", FVAlign);
    line("DecimalSepChar:", FDecimalSepChar);
    real("DX:", FDx);
    real("DY:", FDy);
    line("Region:", DGRectFToStr(FRegion));
    real("CenterX:", FCenter.x());
    real("CenterY:", FCenter.y());
    real("Angle:", FAngle);
    real("DAngle:", FDelta);
    flag("Rocking:", FRocking);
    real("MinAngle:", FMinAngle);
    real("MaxAngle:", FMaxAngle);
    real("ScaleX:", FScaleX);
    real("ScaleY:", FScaleY);
    flag("Proportional:", FProportional);
    flag("Skew:", FSkew);
    whole("Orient:", FSkewOrient);
    real("SkewDis:", FSkewDistance);
    flag("AutoSize:", FAutoSize);
    flag("WrapText:", FWrapText);
    flag("Fill:", FFill);
    colour("FillColor:", FFillColor);
    whole("BorderSize:", FBorderSize);
    colour("BorderColor:", FBorderColor);
    real("AutoScale:", FAutoScale);
    flag("UseFraction:", FUseFraction);
    whole("LineWidth:", FLineWidth);
    return text;
}

// Sets the fields without rendering; a caller has to rebuild afterwards, as ReadFromStream does in
// design mode and BeforePlay before play. FontColor is the exception, because SetFontColor also
// renews FCurrentColor and calls Changed. Keys that are not the label's go to the base class.
void TDGObjLabel::SetPropText(const QString& key, const QString& value)
{
    // Stored values are kept as written, except those that would break drawing or hit tests:
    // a scale of 0 divides by zero, a skew of 90 degrees has no tangent, a huge border or a
    // font size of 0 reaches the pen and the font.
    const auto is = [&](const char* name) { return key == QLatin1StringView(name); };
    const auto real = [&](double def) { return ToFloat(DGStrToFloatDef(value, def)); };
    const auto whole = [&](std::int32_t def) { return DGStrToIntDef(value, def); };
    if (is("AlphaSens")) FAlphaSensitive = DGStrToBool(value);
    else if (is("Value")) FValue = DGStrToFloatDef(value, 0);
    else if (is("UseDibFont")) FUseDibFont = DGStrToBool(value);
    else if (is("UseValue")) FUseValue = DGStrToBool(value);
    else if (is("Fontname")) FFontName = value;
    else if (is("FontSize")) FFontSize = static_cast<std::int16_t>(std::clamp<std::int32_t>(whole(10), 1, INT16_MAX));
    else if (is("Bold")) FFontBold = DGStrToBool(value);
    else if (is("Italic")) FFontItalic = DGStrToBool(value);
    else if (is("Underline")) FFontUnderline = DGStrToBool(value);
    else if (is("FontColor")) SetFontColor(DGStrToColor(value));
    else if (is("SelColor")) FSelColor = DGStrToColor(value);
    else if (is("Outline")) FOutline = DGStrToBool(value);
    else if (is("OColor")) FOutColor = DGStrToColor(value);
    else if (is("Shadow")) FShadow = DGStrToBool(value);
    else if (is("SColor")) FShadColor = DGStrToColor(value);
    else if (is("SOffset")) FShadOffs = whole(2);
    else if (is("SOpacity")) FShadOpacity = std::clamp(whole(75), 0, 100);
    else if (is("Align")) FAlign = Clamp16(whole(0));
    else if (is("VAlign")) FVAlign = Clamp16(whole(0));
    else if (is("DecimalSepChar")) FDecimalSepChar = value;
    else if (is("DX")) FDx = real(0);
    else if (is("DY")) FDy = real(0);
    else if (is("Region")) FRegion = DGStrToRectF(value);
    else if (is("CenterX")) FCenter.setX(real(0.5));
    else if (is("CenterY")) FCenter.setY(real(0.5));
    else if (is("Angle")) FAngle = real(1);
    else if (is("DAngle")) FDelta = real(1);
    else if (is("Rocking")) FRocking = DGStrToBool(value);
    else if (is("MinAngle")) FMinAngle = real(0);
    else if (is("MaxAngle")) FMaxAngle = real(0);
    else if (is("ScaleX")) FScaleX = std::max(real(1), 0.01f);
    else if (is("ScaleY")) FScaleY = std::max(real(1), 0.01f);
    else if (is("Proportional")) FProportional = DGStrToBool(value);
    else if (is("Skew")) FSkew = DGStrToBool(value);
    else if (is("Orient")) FSkewOrient = OrientByte(whole(0));
    else if (is("SkewDis")) FSkewDistance = std::clamp(real(0), -89.0f, 89.0f);
    else if (is("AutoSize")) FAutoSize = DGStrToBool(value);
    else if (is("WrapText")) FWrapText = DGStrToBool(value);
    else if (is("Fill")) FFill = DGStrToBool(value);
    else if (is("FillColor")) FFillColor = DGStrToColor(value);
    else if (is("BorderSize")) FBorderSize = std::clamp(whole(0), 0, 10000);
    else if (is("BorderColor")) FBorderColor = DGStrToColor(value);
    else if (is("AutoScale")) FAutoScale = real(1);
    else if (is("UseFraction")) FUseFraction = DGStrToBool(value);
    else if (is("LineWidth")) FLineWidth = whole(2);
    else TDGObjBase::SetPropText(key, value);
}

void TDGObjLabel::SetFontColor(base::TColor color)
{
    if (color == FFontColor)
        return;
    FFontColor = color;
    // The current colour follows at once, so a label that is pressed at this moment shows the new
    // normal colour, not FSelColor, until the next press.
    FCurrentColor = color;
    Changed();
}

void TDGObjLabel::SetTextID(const QString& text)
{
    if (text == FTextID)
        return;
    FTextID = text;
    Changed();
}

// ---- property codes ----

void TDGObjLabel::SetScaleX(double value)
{
    // A scale set here is held within 0.01..5, and NaN becomes 0.01. The property text has the
    // same lower limit but no upper one.
    const float scale = ClampFloat(value, 0.01, 5);
    if (scale == FScaleX)
        return;
    FScaleX = scale;
    // The other axis is written directly, so the local rectangle is updated once for both.
    if (FProportional)
        FScaleY = scale;
    UpdateLocalRect();
    RebuildIfDirect();
}

void TDGObjLabel::SetScaleY(double value)
{
    const float scale = ClampFloat(value, 0.01, 5);
    if (scale == FScaleY)
        return;
    FScaleY = scale;
    if (FProportional)
        FScaleX = scale;
    UpdateLocalRect();
    RebuildIfDirect();
}

// What follows a store depends on where the value is used. Movement values are only stored, since
// Action reads them at the next tick; values that show in the rendered image go through Changed;
// scale, angle and skew refresh the local rectangle and rebuild a label that has no image. Testing
// Store's result keeps a macro that sets the same value over and over from rendering each time.
void TDGObjLabel::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    const bool on = Truth(number);
    const auto colour = [&] { return static_cast<base::TColor>(RoundToRange(number, 0, 0xFFFFFFFF)); };
    const auto changed = [&](bool changedNow) {
        if (changedNow)
            Changed();
    };
    switch (code) {
    case pcDX: FDx = ToFloat(number); break;
    case pcDY: FDy = ToFloat(number); break;
    case pcRegionLeft: FRegion.setLeft(ToFloat(number)); break;
    case pcRegionTop: FRegion.setTop(ToFloat(number)); break;
    case pcRegionRight: FRegion.setRight(ToFloat(number)); break;
    case pcRegionBottom: FRegion.setBottom(ToFloat(number)); break;
    case pcAngleIncrease:
    case pcDAngle: FDelta = ToFloat(number); break;
    case pcFontName:
        // With a bitmap font the name is that of a font object in the scene, so a new name needs a
        // new look-up as well as a rendering.
        if (Store(FFontName, text))
            DibFontChanged();
        break;
    case pcBold: changed(Store(FFontBold, on)); break;
    case pcItalic: changed(Store(FFontItalic, on)); break;
    case pcUnderline: changed(Store(FFontUnderline, on)); break;
    case pcSize: changed(Store(FFontSize, RoundToRange(number, 1, INT16_MAX))); break;
    case pcValue:
        // Store stands first in the condition so that the number is kept even while the label
        // shows its text; only a shown value needs rendering.
        if (Store(FValue, number) && FUseValue)
            Changed();
        break;
    case pcUseDibFont:
        // The kind of font takes part in the choice between image and direct drawing, so
        // PrepareImage makes that choice again before Changed renders.
        if (Store(FUseDibFont, on)) {
            PrepareImage();
            Changed();
        }
        break;
    case pcUseValue: changed(Store(FUseValue, on)); break;
    case pcAngle:
        if (Store(FAngle, ToFloat(number))) {
            UpdateLocalRect();
            RebuildIfDirect();
        }
        break;
    case pcText: SetTextID(text); break;
    case pcColor:
        if (Store(FFillColor, colour()) && FFill)
            Changed();
        break;
    case pcFontColor:
        if (colour() != FFontColor) {
            FFontColor = colour();
            FCurrentColor = FFontColor;
            Changed();
        }
        break;
    case pcOutlineColor:
        if (Store(FOutColor, colour()) && FOutline)
            Changed();
        break;
    case pcShadowColor:
        if (Store(FShadColor, colour()) && FShadow)
            Changed();
        break;
    case pcBorderColor:
        if (Store(FBorderColor, colour()) && FBorderSize > 0)
            Changed();
        break;
    // A macro can set a border of 0 to 10, while the property text admits up to 10000.
    case pcBorderSize: changed(Store(FBorderSize, RoundToRange(number, 0, 10))); break;
    case pcAlignment: changed(Store(FAlign, RoundToRange(number, INT16_MIN, INT16_MAX))); break;
    // Both are measured from the text: they can be read through GetValue, and setting them is
    // ignored here instead of reaching the base class.
    case pcTextWidth:
    case pcTextHeight: break;
    case pcShadow: changed(Store(FShadow, on)); break;
    case pcOutline: changed(Store(FOutline, on)); break;
    case pcFill: changed(Store(FFill, on)); break;
    case pcDecimalSepChar:
        if (!text.isEmpty()) {
            // One character is kept, so "ab" gives "a". An empty text leaves the separator as it
            // was.
            FDecimalSepChar = text.left(1);
            if (FUseValue)
                Changed();
        }
        break;
    case pcOrientation:
        if (Store(FSkewOrient, OrientByte(RoundToRange(number, kIntMin, kIntMax)))) {
            UpdateLocalRect();
            if (FSkew)
                RebuildIfDirect();
        }
        break;
    case pcMinAngle: FMinAngle = ToFloat(number); break;
    case pcMaxAngle: FMaxAngle = ToFloat(number); break;
    case pcScaleX: SetScaleX(number); break;
    case pcScaleY: SetScaleY(number); break;
    case pcRocking: FRocking = on; break;
    case pcVerticalAlign: changed(Store(FVAlign, RoundToRange(number, INT16_MIN, INT16_MAX))); break;
    case pcSelFontColor: FSelColor = colour(); break;
    case pcSkew:
        if (Store(FSkew, on)) {
            UpdateLocalRect();
            RebuildIfDirect();
        }
        break;
    case pcSkewDistance:
        if (Store(FSkewDistance, ClampFloat(number, -89, 89))) {
            UpdateLocalRect();
            if (FSkew)
                RebuildIfDirect();
        }
        break;
    case pcCenterX:
        FCenter.setX(ToFloat(number));
        UpdateLocalRect();
        break;
    case pcCenterY:
        FCenter.setY(ToFloat(number));
        UpdateLocalRect();
        break;
    case pcProportional: FProportional = on; break;
    case pcAutoSize: changed(Store(FAutoSize, on)); break;
    case pcWrapText: changed(Store(FWrapText, on)); break;
    case pcAutoScale: FAutoScale = ToFloat(number); break;
    case pcShadowOffset:
        // RenderTextImage uses the shadow's offset and opacity for a system font only; a bitmap
        // font is given just the shadow flag and colour. The new value is stored in either case.
        if (Store(FShadOffs, RoundInt(number)) && FShadow && !FUseDibFont)
            Changed();
        break;
    case pcShadowOpacity:
        if (Store(FShadOpacity, RoundToRange(number, 0, 100)) && FShadow && !FUseDibFont)
            Changed();
        break;
    case pcUseFraction: changed(Store(FUseFraction, on)); break;
    case pcLineWidth:
        // Numbers of 1 or less, and NaN, are ignored rather than clamped, and the old width stays.
        if (number > 1 && Store(FLineWidth, RoundInt(number)))
            Changed();
        break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

// Text codes return early through asText. Numeric codes leave the switch and meet at the end,
// where text and object are cleared so that the caller finds nothing left over from an earlier
// call. Codes unknown here are answered by the base class.
int TDGObjLabel::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    const auto asText = [&](const QString& value) {
        text = value;
        object = nullptr;
        return kValueText;
    };
    switch (code) {
    case pcDX: number = FDx; break;
    case pcDY: number = FDy; break;
    case pcRegionLeft: number = FRegion.left(); break;
    case pcRegionTop: number = FRegion.top(); break;
    case pcRegionRight: number = FRegion.right(); break;
    case pcRegionBottom: number = FRegion.bottom(); break;
    case pcAngleIncrease:
    case pcDAngle: number = FDelta; break;
    case pcFontName: return asText(FFontName);
    case pcBold: number = FFontBold; break;
    case pcItalic: number = FFontItalic; break;
    case pcUnderline: number = FFontUnderline; break;
    case pcSize: number = FFontSize; break;
    case pcValue: number = FValue; break;
    case pcUseDibFont: number = FUseDibFont; break;
    case pcUseValue: number = FUseValue; break;
    case pcAngle: number = FAngle; break;
    case pcText: return asText(FTextID);
    case pcColor: number = FFillColor; break;
    case pcFontColor: number = FFontColor; break;
    case pcOutlineColor: number = FOutColor; break;
    case pcShadowColor: number = FShadColor; break;
    case pcBorderColor: number = FBorderColor; break;
    case pcBorderSize: number = FBorderSize; break;
    case pcAlignment: number = FAlign; break;
    // Measuring sets the canvas font and may look up the font object, so the two functions are not
    // const; the cast lets a const read use them.
    case pcTextWidth: number = const_cast<TDGObjLabel*>(this)->LabelTextWidth(); break;
    case pcTextHeight: number = const_cast<TDGObjLabel*>(this)->LabelTextHeight(); break;
    case pcShadow: number = FShadow; break;
    case pcOutline: number = FOutline; break;
    case pcFill: number = FFill; break;
    case pcDecimalSepChar: return asText(FDecimalSepChar);
    case pcOrientation: number = FSkewOrient; break;
    case pcMinAngle: number = FMinAngle; break;
    case pcMaxAngle: number = FMaxAngle; break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcRocking: number = FRocking; break;
    case pcVerticalAlign: number = FVAlign; break;
    case pcSelFontColor: number = FSelColor; break;
    case pcSkew: number = FSkew; break;
    case pcSkewDistance: number = FSkewDistance; break;
    case pcCenterX: number = FCenter.x(); break;
    case pcCenterY: number = FCenter.y(); break;
    case pcProportional: number = FProportional; break;
    case pcAutoSize: number = FAutoSize; break;
    case pcWrapText: number = FWrapText; break;
    case pcAutoScale: number = FAutoScale; break;
    case pcShadowOffset: number = FShadOffs; break;
    case pcShadowOpacity: number = FShadOpacity; break;
    case pcUseFraction: number = FUseFraction; break;
    case pcLineWidth: number = FLineWidth; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

void TDGObjLabel::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    // pcDAngle and pcAngleIncrease both stand for FDelta and both are listed. A code added to
    // SetValue and GetValue needs an entry here to show up in the list.
    for (int code : {pcFontName, pcBold, pcItalic, pcUnderline, pcSize, pcValue, pcUseDibFont, pcUseValue,
                     pcFontColor, pcOutlineColor, pcShadowColor, pcShadow, pcShadowOffset, pcShadowOpacity,
                     pcOutline, pcText, pcAlignment, pcTextWidth, pcTextHeight, pcVerticalAlign, pcDX, pcDY,
                     pcRegionLeft, pcRegionTop, pcRegionRight, pcRegionBottom, pcDAngle, pcAngleIncrease,
                     pcCenterX, pcCenterY, pcAngle, pcRocking, pcMinAngle, pcMaxAngle, pcScaleX, pcScaleY,
                     pcProportional, pcDecimalSepChar, pcSkew, pcSkewDistance, pcAutoSize, pcWrapText, pcFill,
                     pcColor, pcBorderSize, pcBorderColor, pcAlphaSensitive, pcAutoScale, pcUseFraction,
                     pcLineWidth})
        AddPropertyName(list, code);
}

// ---- state ----

void TDGObjLabel::SizeChanged()
{
    // The image has to match the new size before it is drawn again. An auto-sized label is then
    // measured once more, because a new width can change the height of wrapped text: halving the
    // width may turn one line into two.
    RebuildImage();
    if (FAutoSize)
        Changed();
}

// Packs the skew fields for the geometry helpers, so that the bounds and the hit test work from
// the same values.
ObjectSkew TDGObjLabel::Skew() const { return ObjectSkew{FSkew, FSkewOrient != 0, FSkewDistance}; }

void TDGObjLabel::UpdateLocalRect()
{
    FLocalRect = ScaledSkewedBounds(Frame(), FScaleX, FScaleY, Skew(), QPointF(0.5, 0.5), FAngle);
}

void TDGObjLabel::SetEnabled(bool value)
{
    // The old state is read before the base call changes it, because only the step from disabled
    // to enabled renders again.
    const bool wasEnabled = FEnabled;
    TDGObjBase::SetEnabled(value);
    SetMouseIn(false);
    if (!wasEnabled && FEnabled)
        RenderTextImage();
}

void TDGObjLabel::SetSensitive(bool value)
{
    TDGObjBase::SetSensitive(value);
    // MouseUp restores the colour of a sensitive label only. One that loses its sensitivity while
    // pressed would keep FSelColor, so the normal colour is put back here.
    if (!FSensitive && FCurrentColor != FFontColor) {
        FCurrentColor = FFontColor;
        RenderTextImage();
    }
}

void TDGObjLabel::BeforePlay()
{
    TDGObjBase::BeforePlay();
    // The image must stand ready before DibFontChanged renders into it. That call also drops any
    // font found earlier, since the font objects may have changed, and the closing SizeChanged
    // rebuilds once the font is settled.
    PrepareImage();
    DibFontChanged();
    FindFontObject();
    SizeChanged();
}

void TDGObjLabel::DibFontChanged()
{
    // Without this EnsureFont would keep the font of the old name as long as its font object
    // lives.
    FFont = nullptr;
    FFontSource = {};
    EnsureFont();
    Changed();
}

// ---- per tick ----

void TDGObjLabel::ChangePosition(float dx, float dy)
{
    TDGObjBase::ChangePosition(dx, dy);
    // The bounce region travels with a scrolled label, so it keeps bouncing in the same place
    // relative to what moved it.
    if (!FLocked)
        FRegion.translate(dx, dy);
}

void TDGObjLabel::Action()
{
    if (!FEnabled || !FActive)
        return;
    if (FDelta != 0) {
        // Rocking needs a range to swing in. With FMinAngle at or above FMaxAngle the direction
        // could reverse tick after tick, so the flag is switched off and the label turns full
        // circles.
        if (FRocking && FMinAngle >= FMaxAngle)
            FRocking = false;
        FAngle += FDelta;
        if (FRocking) {
            // The direction is tested along with the limit, so a label beyond it turns back once
            // instead of flipping at each tick. With FMaxAngle 30, FDelta 4 and an angle of 28,
            // the angle reaches 32, FDelta becomes -4 and the next tick is back at 28.
            if ((FDelta > 0 && FAngle >= FMaxAngle) || (FDelta < 0 && FAngle <= FMinAngle))
                FDelta = -FDelta;
        } else if (FAngle > 360 - FDelta || FAngle < -360 - FDelta) {
            // A full turn starts again at 0. With FDelta 5 the limit is 355: an angle of 355
            // stays, and the 360 after it becomes 0. With FDelta -5 the same happens at -360.
            FAngle = 0;
        }
    }
    // The flag holds for one tick: the label skips its own move and clears it. The turn above has
    // been made already.
    if (FParentSetPos) {
        FParentSetPos = false;
        return;
    }
    const float oldX = Fx;
    const float oldY = Fy;
    if (FPathMoving) {
        PathMovingStep();
    } else if (FDx != 0 || FDy != 0) {
        int edge = 0;
        ObjRef other;
        if (FCollide)
            Collide(other, edge, FDx, FDy);
        Fx += FDx;
        Fy += FDy;
        // A hit on another object comes first. The region is tested, at the new position, only
        // when no edge was reported, so one tick handles one collision.
        if (edge == 0)
            edge = RegionEdges(FRegion, Fx, Fy, true);
        if (edge != 0) {
            // The reference is taken while the label surely exists. After the event no member may
            // be read before self.Get() has answered, which is why that test stands ahead of
            // FWillDeleted.
            const ObjRef self = Ref();
            CollideAction(other.Get(), edge);
            // The collide macro may have freed the label.
            if (!self.Get() || FWillDeleted)
                return;
        }
    }
    // One notice covers the whole step, whether along a path or straight, and a label that ended
    // where it began sends none.
    if (Fx != oldX || Fy != oldY)
        PositionChanged(oldX, oldY, Fx, Fy);
}

// Bits 1 and 4 reverse the horizontal step and the turn, bits 2 and 8 the vertical step; edges 3
// reverses both. The steps are reversed before the event runs, so a macro sees the new direction
// and can set another. The event stays last because it may free the label.
void TDGObjLabel::CollideAction(TDGObjBase* other, int edges)
{
    if (edges & (1 | 4)) {
        FDx = -FDx;
        FDelta = -FDelta;
    }
    if (edges & (2 | 8))
        FDy = -FDy;
    FHasCollided = true;
    DoCollideEvent(other, edges);
}

// ---- input and hit tests ----

std::optional<QPointF> TDGObjLabel::AbsolutePoint(float x, float y) const
{
    // Takes a scene point back through turn, skew and scale into the label's own coordinates.
    // There may be no result, which PtInObject counts as a miss.
    return SceneToLocalScaledSkewed(Frame(), FScaleX, FScaleY, Skew(), QPointF(0.5, 0.5), QPointF(x, y), FAngle);
}

bool TDGObjLabel::PtInObject(float x, float y) const
{
    const std::optional<QPointF> p = AbsolutePoint(x, y);
    // The left and top borders belong to the region, the right and bottom ones do not: 0..100
    // takes 0 but not 100. An empty region, which UpdateSensRegion sets for a wholly transparent
    // image, therefore takes no point.
    return p && p->x() >= FSensRegion.left() && p->x() < FSensRegion.right() && p->y() >= FSensRegion.top() &&
           p->y() < FSensRegion.bottom();
}

// The point comes relative to the label's position; adding Fx and Fy gives the scene point that
// PtInObject expects.
bool TDGObjLabel::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

bool TDGObjLabel::MouseDown(TGestureInfo& gesture, float x, float y)
{
    // The label may be gone when the base handler returns, so its members are read only after this
    // reference has been checked.
    const ObjRef self = Ref();
    const bool taken = TDGObjBase::MouseDown(gesture, x, y);
    if (!taken || !self.Get() || FWillDeleted)
        return taken;
    if (FSensitive && FCurrentColor != FSelColor) {
        FCurrentColor = FSelColor;
        RenderTextImage();
    }
    // An FAutoScale of 1 stands for no effect. The scale is set, not multiplied: with 1.2 the
    // label stands at 1.2 while held and at 1 after the release.
    if (FAutoScale != 1)
        SetScaleX(FAutoScale);
    return taken;
}

bool TDGObjLabel::MouseUp(TGestureInfo& gesture, float x, float y)
{
    const ObjRef self = Ref();
    const bool taken = TDGObjBase::MouseUp(gesture, x, y);
    // Unlike MouseDown this goes on when the base did not take the release, so the colour and
    // scale of a press are put back in any case.
    if (!self.Get() || FWillDeleted)
        return taken;
    if (FSensitive && FCurrentColor != FFontColor) {
        FCurrentColor = FFontColor;
        RenderTextImage();
    }
    if (FAutoScale != 1)
        SetScaleX(1);
    return taken;
}

// ---- fonts ----

base::TDibFont* TDGObjLabel::Font()
{
    // The font belongs to its font object; once that is gone the pointer is not used.
    if (FFont && FFontSource.Handle() != 0 && !FFontSource.Get()) {
        // A reference with a handle but no object was set once and has lost its font object since;
        // one that was never set has no handle and does not come here.
        FFont = nullptr;
        FFontSource = {};
    }
    return FFont;
}

TTextFontSettings TDGObjLabel::SystemFont() const
{
    TTextFontSettings settings;
    settings.Name = FFontName;
    settings.Size = FFontSize;
    settings.Bold = FFontBold;
    settings.Italic = FFontItalic;
    settings.Underline = FFontUnderline;
    // The normal colour, not FCurrentColor, so the settings read the same while the label is
    // pressed.
    settings.Color = FFontColor;
    return settings;
}

void TDGObjLabel::FindFontObject()
{
    // With a system font, or without a name, FFont and FAscent stay as they are.
    if (!FUseDibFont || FFontName.isEmpty())
        return;
    TDGObjBase* object = FParent ? FParent->GetObjectName(FFontName) : nullptr;
    TFontSourceKind* source = object ? object->AsFontSource() : nullptr;
    if (source && source->IsFontObject()) {
        // Activating or updating the font object may make it go away, so the reference is tested
        // after each call and source is used only while the object still stands.
        const ObjRef ref = object->Ref();
        object->SetActive(true);
        if (ref.Get())
            object->Update();
        FFont = ref.Get() ? source->Font() : nullptr;
        FFontSource = FFont ? ref : ObjRef();
    }
    // The ascent is used as a distance, so -12 and 12 both count as 12. llabs works in 64 bits,
    // where even -2147483648 can be negated, and the result is then held to the 32-bit range.
    // Without a font it is 0.
    FAscent = FFont ? static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(FFont->tmAscent), kIntMax)) : 0;
}

void TDGObjLabel::EnsureFont()
{
    if (!Font())
        FindFontObject();
    // The scene keeps no bitmap font of its own to fall back on: without a font object the
    // label has no bitmap font.
}

void TDGObjLabel::SetupCanvasFont()
{
    base::TDibCanvas& canvas = *FDibCanvas;
    if (FUseDibFont) {
        // Bitmap fonts are drawn at the label's own pixel size. Outline and shadow are handed to
        // the canvas here, while RenderTextImage draws them itself for a system font.
        canvas.SetScaleFactor(1);
        EnsureFont();
        canvas.SetUseDibFont(true);
        canvas.SetDibFont(FFont);
        canvas.SetTextColor(FCurrentColor);
        canvas.Outline = FOutline;
        canvas.OutlineColor = FOutColor;
        canvas.Shadow = FShadow;
        canvas.ShadowColor = FShadColor;
        return;
    }
    canvas.SetUseDibFont(false);
    // A system font is rendered at twice the size, and HalfSize later averages it down, which
    // smooths the edges. RenderTextImage uses the same factor for its canvas size, so the two must
    // change together.
    canvas.SetScaleFactor(2);
    base::TCanvasFont font;
    font.Family = FFontName;
    font.Size = FFontSize;
    font.Style = static_cast<base::TFontStyles>((FFontBold ? base::fsBold : 0) | (FFontItalic ? base::fsItalic : 0) |
                                                (FFontUnderline ? base::fsUnderline : 0));
    canvas.SetFont(font);
}

// ---- layout ----

QString TDGObjLabel::DisplayText() const
{
    // Measuring and rendering both take their text from here, so a value with its separator is
    // measured just as it is shown.
    return FUseValue ? NumberToText(FDecimalSepChar, FValue) : FTextID;
}

// The whole text is tested, so one slash anywhere sends all of it through the fraction layout.
bool TDGObjLabel::HasFraction(const QString& text) const { return FUseFraction && IsFractionWord(text); }

base::TDibFontDrawTextOptions TDGObjLabel::Options() const
{
    base::TDibFontDrawTextOptions options;
    // Horizontally 0 is left, 2 is right and any other value centres. Vertically only 1 and 2 add
    // a flag; other values add none.
    options.Include(FAlign == 0 ? base::dtoLeft : FAlign == 2 ? base::dtoRight : base::dtoCenter);
    if (FVAlign == 1)
        options.Include(base::dtoVCenter);
    else if (FVAlign == 2)
        options.Include(base::dtoBottom);
    if (FWrapText)
        options.Include(base::dtoWordBreak);
    return options;
}

bool TDGObjLabel::DrawsDirect() const
{
    const QString text = DisplayText();
    // DrawDirect writes into an upright rectangle without a transform, so scale, skew and angle
    // rule it out, and rocking does so even at angle 0, since Action can turn the label away from
    // it. A text of 9 characters still passes, one of 10 does not.
    return FUseDibFont && text.size() < kDirectTextLimit && !FWrapText && FScaleX == 1 && FScaleY == 1 && !FSkew &&
           FAngle == 0 && !FRocking && !HasFraction(text);
}

// A side equal to the limit still passes. Both places that set up or fill the image ask this
// first, so no oversized image is made.
bool TDGObjLabel::ImageTooLarge() const { return FWidth > kLabelMaxImageSide || FHeight > kLabelMaxImageSide; }

void TDGObjLabel::PrepareImage()
{
    FDrawDirect = DrawsDirect();
    if (FDrawDirect || ImageTooLarge()) {
        // FDib points at the image that FDibText owns, so it is cleared before the image is freed.
        FDib = nullptr;
        FDibText.reset();
        FSensRegion = BoundsRect();
        return;
    }
    if (!FDibText)
        FDibText = std::make_unique<base::TDibObject>(true);
    // An image of the right size is kept, which spares a new allocation per call. With a side of 0
    // or less SetSize is not called, and RenderTextImage returns early for such a label.
    if (FWidth > 0 && FHeight > 0 && (FDibText->Width() != FWidth || FDibText->Height() != FHeight))
        FDibText->SetSize(FWidth, FHeight);
    FDib = FDibText.get();
}

void TDGObjLabel::RebuildImage()
{
    PrepareImage();
    RenderTextImage();
}

void TDGObjLabel::RebuildIfDirect()
{
    // A label with an image needs no rendering for a new scale, skew or angle, since Draw applies
    // them. One without may just have left direct drawing, as when its scale goes from 1 to 1.5,
    // and needs an image now.
    if (!FDibText)
        RebuildImage();
}

void TDGObjLabel::Changed()
{
    // The size before measuring decides the last step: when SetSize changes it, the rendering is
    // done on the way through SizeChanged, and only an unchanged size still has to be rendered
    // here.
    const int width = FWidth;
    const int height = FHeight;
    const QString text = DisplayText();
    // An empty text keeps the present size; measured, it would shrink the label to its margins and
    // leave almost nothing to click.
    if (FAutoSize && FDibCanvas && !text.isEmpty()) {
        SetupCanvasFont();
        base::TDibCanvas& canvas = *FDibCanvas;
        int w = FWidth;
        int h = FHeight;
        if (!HasFraction(text)) {
            if (FWrapText) {
                // Wrapping keeps the width and looks for the height. The width is 2 less than the
                // label's, the same as DrawTextAt paints in, so the lines break in the same
                // places. A measured height of 37.4 gives 41.
                const float measured = canvas.CalcText(QRectF(0, 0, float(FWidth) - 2, kMeasureHeight), text);
                h = RoundInt(std::round(measured) + 4.0);
            } else {
                // Unwrapped text sets both sides, with 4 units of margin: a width of 50.6 gives
                // 55.
                w = RoundInt(std::round(canvas.TextWidth(text)) + 4.0);
                h = RoundInt(std::round(canvas.LineHeight()) + 4.0);
            }
        } else {
            CanvasSurface surface(canvas, FFontColor);
            const TFractionOptions options{float(FWidth), float(FHeight), FAlign, FVAlign, FLineWidth};
            if (FWrapText) {
                h = RoundInt(DrawFractionText(surface, options, text, false));
            } else {
                w = RoundInt(std::round(DrawFractionLine(surface, options, text, false, 0, 0)) + 4.0);
                // A line with a fraction is two lines high: a line height of 15.6 gives 32.
                h = RoundInt(2.0 * std::round(canvas.LineHeight()));
            }
        }
        // A new size comes back here through SizeChanged, which then finds it unchanged and renders.
        SetSize(w, h);
    }
    if (FWidth == width && FHeight == height)
        RenderTextImage();
}

// ---- rendering ----

void TDGObjLabel::DrawTextAt(const QString& text, float x, float y)
{
    // The rectangle is moved, never resized, by x and y, so shadow and outline copies wrap and
    // align exactly like the text they belong to.
    FDibCanvas->PaintText(QRectF(x, y, float(FWidth) - 2, float(FHeight) - 2), text, Options());
}

void TDGObjLabel::RenderTextImage()
{
    // The whole label counts as sensitive from the start, so each early return below leaves a
    // usable region; UpdateSensRegion narrows it after a rendering.
    FSensRegion = BoundsRect();
    if (ImageTooLarge()) {
        FDib = nullptr;
        FDibText.reset();
        return;
    }
    // Labels drawn directly have no FDibText, so a call for one of them ends here.
    if (!FDibCanvas || !FDibText || FDibText->IsEmpty() || FWidth <= 0 || FHeight <= 0)
        return;
    base::TDibCanvas& canvas = *FDibCanvas;
    const float scale = FUseDibFont ? 1 : 2;
    const float width = float(FWidth);
    const float height = float(FHeight);
    canvas.SetScaleFactor(scale);
    canvas.SetCanvasSize(int(scale) * FWidth, int(scale) * FHeight);
    const QString text = DisplayText();
    SetupCanvasFont();
    // When the canvas cannot start, the image of the last rendering stays in use.
    if (!canvas.BeginScene())
        return;
    canvas.Clear();
    if (FFill)
        canvas.FillRect(QRectF(QPointF(1, 1), QPointF(width - 2, height - 2)), FFillColor, 1.0f);
    if (!HasFraction(text)) {
        if (FUseDibFont) {
            QRectF rect(0, 0, width, height);
            base::TDibFontDrawTextOptions options = Options();
            // Wrapped text is placed here by its measured height, so the vertical flags come off,
            // or it would be shifted twice. With a height of 100 and 40 of text, the top is 30
            // when centred and 60 at the bottom.
            if (FWrapText && FVAlign != 0) {
                const float h = canvas.CalcText(rect, text);
                rect.setTop(FVAlign == 1 ? (height - h) / 2 : FVAlign == 2 ? height - h : 0);
                options.Exclude(base::dtoVCenter);
                options.Exclude(base::dtoBottom);
            }
            canvas.PaintText(rect, text, options);
        } else {
            // Shadow, outline and text are drawn in this order because each covers the one before.
            // The opacity goes back to 100 after the shadow, or the outline and the text would be
            // as faint.
            if (FShadow) {
                canvas.SetTextColor(FShadColor);
                canvas.SetOpacity(static_cast<std::uint16_t>(std::clamp(FShadOpacity, 0, 100)));
                const float offset = float(FShadOffs);
                DrawTextAt(text, 1 + offset, 1 + offset);
                canvas.SetOpacity(100);
            }
            if (FOutline) {
                canvas.SetTextColor(FOutColor);
                // The outline is eight copies of the text, one unit off in each direction; the
                // middle one is left out because the text itself is drawn there.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0)
                            DrawTextAt(text, float(1 + dx), float(1 + dy));
            }
            canvas.SetTextColor(FCurrentColor);
            DrawTextAt(text, 1, 1);
        }
    } else {
        // The text takes the current colour and the bar FFontColor, so a press recolours the
        // digits and leaves the bar in the normal colour.
        canvas.SetTextColor(FCurrentColor);
        CanvasSurface surface(canvas, FFontColor);
        const TFractionOptions options{width, height, FAlign, FVAlign, FLineWidth};
        if (FWrapText)
            DrawFractionText(surface, options, text, true);
        else
            DrawFractionLine(surface, options, text, true, 0, 0);
    }
    if (FBorderSize > 0) {
        // The rectangle is moved in by half the border, so that a line centred on it keeps its
        // outer edge in place: a border of 4 moves it in by 2.
        const float half = float(FBorderSize) / 2;
        const QRectF rect = QRectF(QPointF(1, 1), QPointF(width - 1, height - 1)).adjusted(half, half, -half, -half);
        canvas.Rectangle(rect, FBorderColor, float(FBorderSize), 1.0f);
    }
    canvas.EndScene();
    if (const QImage* bitmap = canvas.Bitmap(); bitmap && !bitmap->isNull()) {
        // The canvas may be smaller than twice the label (it stops at 4096): its pixels keep
        // their place and the rest of the image stays transparent.
        QImage image = scale == 1 ? bitmap->copy() : HalfSize(*bitmap);
        // A label 3000 wide asks for 6000 pixels and gets 4096, which halve to 2048; the
        // right-hand 952 columns are filled up as transparent.
        if (image.width() != FWidth || image.height() != FHeight) {
            QImage whole(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::transparent);
            QPainter painter(&whole);
            painter.drawImage(QPointF(0, 0), image);
            // The painter must be finished before whole is moved away, since it still refers to
            // that image.
            painter.end();
            image = std::move(whole);
        }
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        // Without a scene or in design mode a dashed frame becomes part of the image. It is
        // painted before UpdateSensRegion runs, so its pixels count as solid there.
        if (!FParent || FParent->Designing()) {
            QPainter painter(&image);
            QPen pen(QColor(0xFF, 0x20, 0x00));
            pen.setStyle(Qt::DashLine);
            pen.setWidth(1);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(0, 0, width - 1, height - 1).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        FDibText->AssignBitmap(image);
        FDib = FDibText.get();
        // Runs after AssignBitmap because it scans the new pixels.
        UpdateSensRegion();
    }
    // Shrinks the canvas again; otherwise a 400 x 300 label in a system font would hold an 800 x
    // 600 surface until its next rendering.
    canvas.SetCanvasSize(kIdleCanvasSide, kIdleCanvasSide);
}

void TDGObjLabel::UpdateSensRegion()
{
    const QString text = DisplayText();
    // The pixels are scanned only for an alpha-sensitive label that takes input. An empty text or
    // a single space keeps the full bounds, since a scan could find nothing solid and make the
    // label impossible to hit.
    if (!FDibText || text.isEmpty() || text == QLatin1String(" ") || !(FSensitive || FFloatWhenClick) ||
        !FAlphaSensitive) {
        FSensRegion = BoundsRect();
        return;
    }
    const base::TDibObject& image = *FDibText;
    const int w = image.Width();
    const int h = image.Height();
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.AlphaAt(x, y) != 0) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
                // Rows run downwards, so top is set once and bottom is overwritten by each solid
                // row. Left and right can change in any row and need min and max.
                top = top < 0 ? y : top;
                bottom = y;
            }
    if (left < 0) {
        FSensRegion = QRectF();
        return;
    }
    FSensRegion = QRectF(QPointF(left, top), QPointF(right, bottom));
}

// ---- drawing ----

void TDGObjLabel::Draw(base::TDGDibContext& context)
{
    if (!FEnabled)
        return;
    if (!FDibText) {
        // A label chosen for direct drawing keeps drawing so until its next rebuild, even
        // when its text has grown since; one refused an image draws nothing.
        if (FDrawDirect)
            DrawDirect(context);
        return;
    }
    FDib = FDibText.get();
    base::TCanvas* canvas = context.Canvas();
    if (FDibText->IsEmpty() || !canvas)
        return;
    const double w = FWidth;
    const double h = FHeight;
    const double cx = FCenter.x() * w;
    const double cy = FCenter.y() * h;
    // Qt applies the factors from left to right: the centre goes to the origin, the label is
    // scaled and turned there, then moved to its place. With w 100 and FCenter.x 0.5 the column at
    // 50 goes to 0, stays there under scale and angle, and lands at Fx + 50.
    QTransform matrix = QTransform::fromTranslate(-cx, -cy);
    matrix *= QTransform::fromScale(FScaleX, FScaleY);
    matrix *= QTransform().rotate(FAngle);
    matrix *= QTransform::fromTranslate(cx + Fx, cy + Fy);
    // Very large positions, centres or scales can overflow to infinity or NaN; such a matrix is
    // not handed to the canvas.
    if (!std::isfinite(matrix.m11()) || !std::isfinite(matrix.m22()) || !std::isfinite(matrix.dx()) ||
        !std::isfinite(matrix.dy()))
        return;
    // The canvas is shared with whatever is drawn next, so its matrix is kept and put back at the
    // end.
    const QTransform before = canvas->Matrix();
    canvas->SetMatrix(matrix);
    if (FSkew) {
        const bool vertical = FSkewOrient != 0;
        // The pivot lies on the middle line across the shear, by whole-number division: a height
        // of 25 gives 12. The angle is passed for one axis and 0 for the other.
        const QPointF pivot = vertical ? QPointF(FWidth / 2, 0) : QPointF(0, FHeight / 2);
        const QSizeF shear = vertical ? QSizeF(0, FSkewDistance) : QSizeF(FSkewDistance, 0);
        context.DrawSkewMultiply(&FDibText->Image(), QPointF(0, 0), pivot, shear,
                                 static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100)));
    } else {
        // This call takes the opacity as a fraction, so an FTrans of 50 gives 0.5, while the
        // skewed drawing above takes the percentage itself.
        context.NormalDrawDib(FDibText.get(), QPointF(0, 0), QPointF(0, 0), QSizeF(w, h), float(FTrans) / 100.0f);
    }
    canvas->SetMatrix(before);
}

void TDGObjLabel::DrawDirect(base::TDGDibContext& context)
{
    // The font object may have gone, or appeared, since the last drawing, so a missing font is
    // looked up again each time.
    if (!Font())
        FindFontObject();
    const QRectF rect(Fx, Fy, double(FWidth) - 1, double(FHeight) - 1);
    base::TCanvas* canvas = context.Canvas();
    if (!canvas)
        return;
    // The rectangle already holds the label's position, so a matrix left on the canvas would shift
    // the text.
    canvas->SetMatrix(QTransform());
    if (!rect.intersects(QRectF(0, 0, context.Width(), context.Height())))
        return;
    // Without a font neither the fill nor the border is drawn.
    if (!FFont)
        return;
    const auto opacity = static_cast<std::uint16_t>(std::clamp<int>(FTrans, 0, 100));
    if (FFill)
        context.FillRect(rect, FFillColor, opacity);
    // The font is shared with other users: its colours and layers are set before every drawing.
    FFont->SetFontColor(FCurrentColor);
    FFont->Outline = FOutline;
    FFont->SetOutlineColor(FOutColor);
    FFont->Shadow = FShadow;
    FFont->SetShadowColor(FShadColor);
    FFont->Opacity = opacity;
    const QString text = DisplayText();
    if (!text.isEmpty())
        FFont->DrawText(canvas, rect, text, Options());
    if (FBorderSize > 0)
        context.Rectangle(rect, FBorderSize, FBorderColor, 100);
}

// ---- text queries ----

int TDGObjLabel::LabelTextWidth()
{
    // The canvas may still carry the font and scale of an earlier setting, so both are set before
    // measuring.
    SetupCanvasFont();
    return RoundInt(FDibCanvas->TextWidth(DisplayText()));
}

int TDGObjLabel::LabelTextHeight()
{
    SetupCanvasFont();
    // The height of a single line, however many lines a wrapped text takes up.
    return RoundInt(FDibCanvas->LineHeight());
}

QString TDGObjLabel::WordAt(QPoint point)
{
    // Only a bitmap font can be asked for a word, so a label in a system font answers with an
    // empty text.
    if (!FUseDibFont)
        return {};
    EnsureFont();
    if (!FFont)
        return {};
    base::TDibFontDrawTextOptions options;
    options.Include(base::dtoWordBreak);
    options.Include(FAlign == 0 ? base::dtoLeft : FAlign == 2 ? base::dtoRight : base::dtoCenter);
    QRectF rect = ObjRect();
    rect.setTop(rect.top() + FAscent);
    // The point is relative to the label. Its rounded position is added to match the rectangle
    // from ObjRect: an x of 5 with Fx 10.4 gives 15.
    const QPointF at(point.x() + RoundInt(Fx), point.y() + RoundInt(Fy));
    return FFont->GetWordInText(rect, DisplayText(), options, at);
}

bool TDGObjLabel::CanAddText(const QString& text)
{
    if (!FDibCanvas)
        return false;
    if (text.isEmpty())
        return true;
    SetupCanvasFont();
    // The joined text is only measured; the label itself does not change. For a value label it is
    // the formatted number that text is added to.
    const QString joined = DisplayText() + text;
    if (FWrapText)
        return float(FHeight) >= FDibCanvas->CalcText(QRectF(0, 0, float(FWidth) - 2, kMeasureHeight), joined);
    // The text must be narrower than the label: in a width of 100 a text of 99 fits and one of 100
    // does not. The wrapped case above lets an exact height pass.
    return FWidth > RoundInt(FDibCanvas->TextWidth(joined));
}

// ---- the kind ----

KindInfo LabelKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject*, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjLabel>();
        // A failed read returns null, and the half-read label is freed with its pointer.
        if (!object->Read(&scene, nullptr, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjLabel>();
        object->CopyFrom(source);
        return object;
    };
    return info;
}

} // namespace lumora::scene
