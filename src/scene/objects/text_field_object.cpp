/*
 * Keeps an editable text in FBuffer, lays it out into lines, renders those lines into an image the
 * field owns, and draws that image in the scene under the field's rotation, scale and skew. Keys
 * and SetText change FBuffer and FCharPos, then UpdateLines rebuilds FLines, may cut FBuffer to
 * what fits, and ends in RedrawText. RedrawText paints on a drawing surface made on first use and
 * reduces it into FDibText; Draw only places the finished image, so angle and scale never need a
 * new rendering. UpdateCaret derives the caret position from FLines and passes it to the scene, so
 * it must follow the layout. PrepareTextImage has to give the image the field's size before
 * RedrawText does anything. Macros can free the field, which is why the input methods hold a weak
 * ObjRef across such calls.
 */
#include "scene/objects/text_field_object.h"

#include "base/canvas/dib_canvas.h"
#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "base/font/dib_font.h"
#include "base/image/dib_object.h"
#include "controls/answer_normalisation.h"
#include "controls/exercise_types.h"
#include "database/vietnamese.h"
#include "platform/core/types.h"
#include "scene/core/object_geometry.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/value_text.h"
#include "scene/objects/text_caret.h"
#include "scene/script/macro_compiler.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kOnKeyPressEvent = 18;
// The 1 added here is the same custom macro number that GetCustomMacroIndex, GetCustomMacroName
// and SetCustomMacro accept; they must change together.
constexpr int kChangedEvent = kCustomMacroBase + 1;
// No text image is made above this on a side.
constexpr int kMaxImageSide = 8192;

constexpr QChar kCR(13);
constexpr QChar kLF(10);

std::int32_t RoundInt(double number) { return static_cast<std::int32_t>(RoundToRange(number, kIntMin, kIntMax)); }
std::int16_t Round16(double number) { return static_cast<std::int16_t>(RoundToRange(number, INT16_MIN, INT16_MAX)); }
base::TColor RoundColor(double number)
{
    return static_cast<base::TColor>(RoundToRange(number, 0, std::numeric_limits<std::uint32_t>::max()));
}
// NaN compares unequal to 0, so without the second test a failed calculation would switch a
// property on.
bool NumberOn(double number) { return number != 0 && !std::isnan(number); }
// NaN and both infinities give the fallback. A finite double is limited first, because one beyond
// float's range could not be converted: 1e300 becomes 1e30.
float FiniteOr(double number, float fallback)
{
    return std::isfinite(number) ? static_cast<float>(std::clamp(number, -1e30, 1e30)) : fallback;
}

// Shifts only a to z, so 'a' (97) becomes 'A' (65) and every accented letter stays as it is. The
// length never changes, which lets callers take element 0 of a converted single character.
QString UpperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

bool IsBreak(QChar c) { return c == kCR || c == kLF; }

// The length of the line break starting at i (CR LF counts as one break of two).
int BreakLength(const QString& text, int i)
{
    if (i >= text.size() || !IsBreak(text[i]))
        return 0;
    // For "a\r\nb", index 1 gives 2 and index 2 gives 1, because the LF alone is then a break of
    // its own. LF followed by CR counts as two breaks.
    return text[i] == kCR && i + 1 < text.size() && text[i + 1] == kLF ? 2 : 1;
}

// The line text without its line break.
int TextLengthWithoutBreak(const QString& line)
{
    int n = int(line.size());
    // LF is taken off before CR, so "ab\r\n" goes from 4 to 3 to 2. A lone CR or LF at the end is
    // removed as well, and only one break is ever taken.
    if (n > 0 && line[n - 1] == kLF)
        --n;
    if (n > 0 && line[n - 1] == kCR)
        --n;
    return n;
}

} // namespace

TDGObjTextfield::TDGObjTextfield()
{
    FStyle = kTextFieldKindCode;
    FID = -1;
    FKeysNeeded = true;
    FIgnoreClick = false;
    macroUserName = QStringLiteral("OnKeyPress");
    ResetLines();
}

TDGObjTextfield::~TDGObjTextfield()
{
    // The edit model holds a raw pointer back to this field, so the link is undone before the
    // field goes away.
    AttachEditModel(nullptr);
    // The text image is the field's own, not a scene image.
    if (FDib == FDibText.get())
        FDib = nullptr;
}

// Keeps the two pointers of the link in step. The old model's Control is cleared only while it
// still names this field: if another field has since taken that model over, its link must survive.
// Passing null just detaches.
void TDGObjTextfield::AttachEditModel(controls::TExerciseCommonEdit* model)
{
    if (FEditModel && FEditModel->Control == this)
        FEditModel->Control = nullptr;
    FEditModel = model;
    if (model)
        model->Control = this;
}

void TDGObjTextfield::ResetLines()
{
    FLines.Clear();
    FLines.AddData(QString(), 0);
}

// A field without a scene counts as not in play, so DrawContent gives it the sample text.
bool TDGObjTextfield::InPlay() const { return FParent && !FParent->Designing(); }

// The settings are assigned straight to the fields, so no setter renders the image dozens of times
// on the way. The typed text, the caret and the blink phase are not taken over: the copy starts
// empty. PrepareTextImage comes last and only sizes the image; the text is rendered by a later
// RedrawText, such as the one BeforePlay leads to.
void TDGObjTextfield::CopyFrom(const TDGObjBase& source)
{
    TDGObjBase::CopyFrom(source);
    FStyle = kTextFieldKindCode;
    // A source of another kind gives only what the base class copies.
    const auto* f = dynamic_cast<const TDGObjTextfield*>(&source);
    if (!f)
        return;
    FFontName = f->FFontName;
    FSize = f->FSize;
    FBold = f->FBold;
    FItalic = f->FItalic;
    FColor = f->FColor;
    FUseDibFont = f->FUseDibFont;
    FBorderSize = f->FBorderSize;
    FBorderColor = f->FBorderColor;
    FFill = f->FFill;
    FFillColor = f->FFillColor;
    FAlign = f->FAlign;
    FOutline = f->FOutline;
    FOutColor = f->FOutColor;
    FShadow = f->FShadow;
    FShadColor = f->FShadColor;
    FCaseSensitive = f->FCaseSensitive;
    FIgnoreSigns = f->FIgnoreSigns;
    FEnglish = f->FEnglish;
    FOneChar = f->FOneChar;
    FWrapText = f->FWrapText;
    FBlinkColor = f->FBlinkColor;
    FLineBlink = f->FLineBlink;
    FUpperCase = f->FUpperCase;
    FEnableEnterKey = f->FEnableEnterKey;
    FReadOnly = f->FReadOnly;
    FValidChars = f->FValidChars;
    FTempValidChars = f->FTempValidChars;
    FNumberInput = f->FNumberInput;
    FDecimalSepChar = f->FDecimalSepChar;
    FAscent = f->FAscent;
    FCenter = f->FCenter;
    FAngle = f->FAngle;
    FScaleX = f->FScaleX;
    FScaleY = f->FScaleY;
    FProportional = f->FProportional;
    FSkew = f->FSkew;
    FSkewOrient = f->FSkewOrient;
    FSkewDistance = f->FSkewDistance;
    FBuffer.clear();
    FCharPos = 0;
    FBlinkCount = 0;
    FBlinkDelta = 1;
    ResetLines();
    FKeysNeeded = true;
    FDottedPen = true;
    PrepareTextImage();
}

bool TDGObjTextfield::ReadFromStream(base::ByteReader& reader, int version)
{
    if (!TDGObjBase::ReadFromStream(reader, version))
        return false;
    // The image is sized in either mode, but only a scene being designed needs its sample text at
    // once. In play, BeforePlay looks up the font first and renders then.
    PrepareTextImage();
    if (FParent && FParent->Designing())
        RedrawText();
    return true;
}

// ---- property text ----

QString TDGObjTextfield::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    // Each property is one "Key:value" line ended by a single CR and appended after the base
    // class's lines. The keys carry their colon here, while SetPropText compares them without it,
    // so a new property needs both spellings.
    auto line = [&](const char* key, const QString& value) {
        text += QLatin1StringView(key);
        text += value;
        text += QLatin1Char('\r');
    };
    auto boolean = [&](const char* key, bool value) { line(key, DGBoolToStr(value)); };
    auto number = [&](const char* key, std::int64_t value) { line(key, QString::number(value)); };
    auto color = [&](const char* key, base::TColor value) { line(key, DGColorToStr(value)); };
    auto real = [&](const char* key, double value) { line(key, DGFloatToStr(value)); };
    line("FontName:", FFontName);
    number("Size:", FSize);
    boolean("Bold:", FBold);
    boolean("Italic:", FItalic);
    color("Color:", FColor);
    boolean("UseDibFont:", FUseDibFont);
    number("BorderSize:", FBorderSize);
    color("BorderColor:", FBorderColor);
    boolean("Fill:", FFill);
    color("FillColor:", FFillColor);
    number("Align:", FAlign);
    boolean("Outline:", FOutline);
    color("OColor:", FOutColor);
    boolean("Shadow:", FShadow);
    color("SColor:", FShadColor);
    boolean("CaseSens:", FCaseSensitive);
    boolean("IgnoreSign:", FIgnoreSigns);
    boolean("English:", FEnglish);
    boolean("OneChar:", FOneChar);
    boolean("WrapText:", FWrapText);
    boolean("Upper:", FUpperCase);
    boolean("Number:", FNumberInput);
    color("BlinkColor:", FBlinkColor);
    boolean("LineBlink:", FLineBlink);
    line("DecimalSepChar:", FDecimalSepChar);
    // The text is written as it was entered, with its escape codes, not the decoded FValidChars;
    // SetValidChars decodes it again when it is read back.
    line("ValidChars:", FTempValidChars);
    boolean("EnableEnterKey:", FEnableEnterKey);
    real("Angle:", FAngle);
    boolean("Skew:", FSkew);
    number("Orient:", FSkewOrient);
    real("SkewDis:", FSkewDistance);
    real("CenterX:", FCenter.x());
    real("CenterY:", FCenter.y());
    real("ScaleX:", FScaleX);
    real("ScaleY:", FScaleY);
    boolean("Proportional:", FProportional);
    return text;
}

// Most keys go straight into their fields, with no redraw and no new bounds, so whoever sets
// properties this way has to prepare and render afterwards, as ReadFromStream and BeforePlay do.
// Unknown keys go to the base class.
void TDGObjTextfield::SetPropText(const QString& key, const QString& value)
{
    auto is = [&](const char* k) { return key == QLatin1StringView(k); };
    // The default serves twice: the parser gets it for text that is not a number, and FiniteOr
    // falls back on it when the parsed number is infinite or NaN.
    auto real = [&](double def) { return FiniteOr(DGStrToFloatDef(value, def), float(def)); };
    if (is("FontName")) FFontName = value;
    else if (is("Size")) FSize = Round16(DGStrToIntDef(value, 10));
    else if (is("Bold")) FBold = DGStrToBool(value);
    else if (is("Italic")) FItalic = DGStrToBool(value);
    else if (is("Color")) FColor = DGStrToColor(value);
    else if (is("UseDibFont")) FUseDibFont = DGStrToBool(value);
    else if (is("BorderSize")) FBorderSize = Round16(DGStrToIntDef(value, 0));
    else if (is("BorderColor")) FBorderColor = DGStrToColor(value);
    else if (is("Fill")) FFill = DGStrToBool(value);
    else if (is("FillColor")) FFillColor = DGStrToColor(value);
    else if (is("Align")) FAlign = Round16(DGStrToIntDef(value, 0));
    else if (is("Outline")) FOutline = DGStrToBool(value);
    else if (is("OColor")) FOutColor = DGStrToColor(value);
    else if (is("Shadow")) FShadow = DGStrToBool(value);
    else if (is("SColor")) FShadColor = DGStrToColor(value);
    else if (is("CaseSens")) FCaseSensitive = DGStrToBool(value);
    else if (is("IgnoreSign")) FIgnoreSigns = DGStrToBool(value);
    else if (is("English")) FEnglish = DGStrToBool(value);
    else if (is("OneChar")) FOneChar = DGStrToBool(value);
    else if (is("WrapText")) FWrapText = DGStrToBool(value);
    else if (is("Upper")) FUpperCase = DGStrToBool(value);
    else if (is("Number")) FNumberInput = DGStrToBool(value);
    else if (is("BlinkColor")) SetBlinkColor(DGStrToColor(value));
    else if (is("LineBlink")) FLineBlink = DGStrToBool(value);
    else if (is("DecimalSepChar")) FDecimalSepChar = value;
    else if (is("ValidChars")) SetValidChars(value);
    else if (is("EnableEnterKey")) FEnableEnterKey = DGStrToBool(value);
    else if (is("Angle")) FAngle = real(0);
    else if (is("Skew")) FSkew = DGStrToBool(value);
    else if (is("Orient")) FSkewOrient = static_cast<std::uint8_t>(std::clamp(DGStrToIntDef(value, 0), 0, 255));
    else if (is("SkewDis")) FSkewDistance = real(0);
    else if (is("CenterX")) FCenter.setX(real(0.5));
    else if (is("CenterY")) FCenter.setY(real(0.5));
    else if (is("ScaleX")) FScaleX = real(1);
    else if (is("ScaleY")) FScaleY = real(1);
    else if (is("Proportional")) FProportional = DGStrToBool(value);
    else TDGObjBase::SetPropText(key, value);
}

// ---- property codes ----

void TDGObjTextfield::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    // A code uses either number or text, never both. On/off codes go through NumberOn, so any
    // non-zero number, negative ones included, switches them on.
    switch (code) {
    case pcFontName: SetFontName(text); break;
    case pcBold: SetBold(NumberOn(number)); break;
    case pcItalic: SetItalic(NumberOn(number)); break;
    case pcUseDibFont: SetUseDibFont(NumberOn(number)); break;
    case pcOneChar: SetOneChar(NumberOn(number)); break;
    case pcSize: SetSize(Round16(number)); break;
    // A number becomes text written with the field's own decimal separator, then takes the same
    // path as any other text. NaN leaves the present text alone.
    case pcValue: {
        if (!std::isnan(number))
            SetText(NumberToText(FDecimalSepChar, number));
        break;
    }
    // The present angle is the fallback, so a NaN or infinite result of a formula changes nothing.
    // Scale, skew distance and centre are handled the same way.
    case pcAngle: SetAngle(FiniteOr(number, FAngle)); break;
    case pcText: SetText(text); break;
    case pcColor: SetFillColor(RoundColor(number)); break;
    case pcFontColor: SetColor(RoundColor(number)); break;
    case pcOutlineColor: SetOutColor(RoundColor(number)); break;
    case pcShadowColor: SetShadColor(RoundColor(number)); break;
    case pcBorderColor: SetBorderColor(RoundColor(number)); break;
    case pcBorderSize: SetBorderSize(Round16(number)); break;
    case pcAlignment: SetAlign(Round16(number)); break;
    case pcUpperCase: FUpperCase = NumberOn(number); break;
    case pcCaseSensitive: FCaseSensitive = NumberOn(number); break;
    case pcIgnoreSigns: FIgnoreSigns = NumberOn(number); break;
    case pcEnglish: FEnglish = NumberOn(number); break;
    case pcEnableEnterKey: FEnableEnterKey = NumberOn(number); break;
    case pcReadOnly: FReadOnly = NumberOn(number); break;
    case pcLineBlink: FLineBlink = NumberOn(number); break;
    case pcProportional: FProportional = NumberOn(number); break;
    case pcShadow: SetShadow(NumberOn(number)); break;
    case pcOutline: SetOutline(NumberOn(number)); break;
    case pcFill: SetFill(NumberOn(number)); break;
    case pcValidChars: SetValidChars(text); break;
    // Unlike the other switches this one needs a positive number: -1 turns number input off.
    case pcNumberInput: FNumberInput = number > 0; break;
    // Keeps one character at most. An empty text is allowed and means that IsValidChar accepts
    // digits only.
    case pcDecimalSepChar: FDecimalSepChar = text.left(1); break;
    case pcBlinkColor: SetBlinkColor(RoundColor(number)); break;
    case pcOrientation: SetSkewOrient(RoundInt(number)); break;
    case pcScaleX: SetScaleX(FiniteOr(number, FScaleX)); break;
    case pcScaleY: SetScaleY(FiniteOr(number, FScaleY)); break;
    case pcSkew: SetSkew(NumberOn(number)); break;
    case pcSkewDistance: SetSkewDistance(FiniteOr(number, FSkewDistance)); break;
    // The centre has no setter of its own, so the bounds are brought up to date right here.
    case pcCenterX: FCenter.setX(FiniteOr(number, float(FCenter.x()))); UpdateLocalRect(); break;
    case pcCenterY: FCenter.setY(FiniteOr(number, float(FCenter.y()))); UpdateLocalRect(); break;
    case pcWrapText: SetWrapText(NumberOn(number)); break;
    // These can only be read. Catching them here makes an assignment do nothing instead of
    // reaching the base class.
    case pcEqual:
    case pcChar:
    case pcTextWidth:
    case pcTextHeight: break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjTextfield::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    // Measuring is not const, since it may create the drawing surface and set its font. Reading
    // the text width or line height through a const field therefore needs this cast; the text and
    // the layout stay untouched.
    auto* self = const_cast<TDGObjTextfield*>(this);
    object = nullptr;
    switch (code) {
    case pcFontName: text = FFontName; return kValueText;
    case pcText: text = FBuffer; return kValueText;
    case pcValidChars: text = FValidChars; return kValueText;
    case pcDecimalSepChar: text = FDecimalSepChar; return kValueText;
    // Blanks are dropped before parsing, so a number typed in groups, such as "1 234", reads as
    // 1234.
    case pcValue: {
        QString digits = FBuffer;
        digits.remove(QLatin1Char(' '));
        number = DGStrToFloat(digits);
        break;
    }
    case pcBold: number = FBold; break;
    case pcItalic: number = FItalic; break;
    case pcSize: number = FSize; break;
    case pcUseDibFont: number = FUseDibFont; break;
    case pcEqual: number = IsTextEqual() ? 1 : 0; break;
    // Only a one-character field has a character code: "A" gives 65, the UTF-16 value. Longer
    // fields and an empty one give 0.
    case pcChar: number = FOneChar && !FBuffer.isEmpty() ? FBuffer[0].unicode() : 0; break;
    case pcAngle: number = FAngle; break;
    case pcColor: number = FFillColor; break;
    case pcFontColor: number = FColor; break;
    case pcOutlineColor: number = FOutColor; break;
    case pcShadowColor: number = FShadColor; break;
    case pcShadow: number = FShadow; break;
    case pcOutline: number = FOutline; break;
    case pcBorderColor: number = FBorderColor; break;
    case pcBorderSize: number = FBorderSize; break;
    case pcAlignment: number = FAlign; break;
    case pcOneChar: number = FOneChar; break;
    case pcUpperCase: number = FUpperCase; break;
    case pcCaseSensitive: number = FCaseSensitive; break;
    case pcIgnoreSigns: number = FIgnoreSigns; break;
    case pcEnglish: number = FEnglish; break;
    case pcTextWidth: number = self->MeasureText(FBuffer); break;
    case pcTextHeight: number = self->GetLineHeight(); break;
    case pcEnableEnterKey: number = FEnableEnterKey; break;
    case pcReadOnly: number = FReadOnly; break;
    case pcNumberInput: number = FNumberInput; break;
    case pcBlinkColor: number = FBlinkColor; break;
    case pcFill: number = FFill; break;
    case pcCenterX: number = FCenter.x(); break;
    case pcCenterY: number = FCenter.y(); break;
    case pcScaleX: number = FScaleX; break;
    case pcScaleY: number = FScaleY; break;
    case pcProportional: number = FProportional; break;
    case pcWrapText: number = FWrapText; break;
    case pcOrientation: number = FSkewOrient; break;
    case pcLineBlink: number = FLineBlink; break;
    case pcSkew: number = FSkew; break;
    case pcSkewDistance: number = FSkewDistance; break;
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    // All numeric cases break out to here. The text is emptied so that the caller does not find a
    // leftover string beside the number.
    text.clear();
    return kValueNumber;
}

void TDGObjTextfield::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcFontName, pcBold, pcItalic, pcSize, pcValue, pcUseDibFont, pcEqual, pcChar, pcText, pcColor,
                     pcFontColor, pcOutlineColor, pcShadowColor, pcShadow, pcOutline, pcBorderColor, pcBorderSize,
                     pcAlignment, pcOneChar, pcUpperCase, pcCaseSensitive, pcIgnoreSigns, pcEnglish, pcTextWidth,
                     pcTextHeight, pcEnableEnterKey, pcReadOnly, pcValidChars, pcNumberInput, pcDecimalSepChar,
                     pcBlinkColor, pcFill, pcCenterX, pcCenterY, pcScaleX, pcScaleY, pcProportional, pcWrapText})
        AddPropertyName(list, code);
}

// ---- setters ----

#define LUMORA_REDRAWING_SETTER(Name, Field, Type)                                                                     \
    void TDGObjTextfield::Name(Type value)                                                                             \
    {                                                                                                                  \
        if (Field == value)                                                                                            \
            return;                                                                                                    \
        Field = value;                                                                                                 \
        RedrawText();                                                                                                  \
    }
// The generated setters ignore an unchanged value and otherwise render at once. They draw the
// lines as they stand in FLines; line breaks are worked out only in UpdateLines.
LUMORA_REDRAWING_SETTER(SetBold, FBold, bool)
LUMORA_REDRAWING_SETTER(SetItalic, FItalic, bool)
LUMORA_REDRAWING_SETTER(SetColor, FColor, base::TColor)
LUMORA_REDRAWING_SETTER(SetUseDibFont, FUseDibFont, bool)
LUMORA_REDRAWING_SETTER(SetBorderColor, FBorderColor, base::TColor)
LUMORA_REDRAWING_SETTER(SetFill, FFill, bool)
LUMORA_REDRAWING_SETTER(SetFillColor, FFillColor, base::TColor)
LUMORA_REDRAWING_SETTER(SetOutline, FOutline, bool)
LUMORA_REDRAWING_SETTER(SetShadow, FShadow, bool)
LUMORA_REDRAWING_SETTER(SetOneChar, FOneChar, bool)
#undef LUMORA_REDRAWING_SETTER

void TDGObjTextfield::SetFontName(const QString& value)
{
    if (FFontName == value)
        return;
    FFontName = value;
    RedrawText();
}

void TDGObjTextfield::SetSize(int value)
{
    // The limit comes before the narrowing cast: 40000 becomes 32767, where a bare cast would wrap
    // it to -25536.
    const auto size = static_cast<std::int16_t>(std::clamp(value, INT16_MIN, INT16_MAX));
    if (size == FSize)
        return;
    FSize = size;
    RedrawText();
}

void TDGObjTextfield::SetBorderSize(int value)
{
    const auto size = static_cast<std::int16_t>(std::clamp(value, INT16_MIN, INT16_MAX));
    if (size == FBorderSize)
        return;
    FBorderSize = size;
    RedrawText();
}

// 1 centres the text and 2 sets it to the right; every other value leaves it at the left margin.
void TDGObjTextfield::SetAlign(int value)
{
    const auto align = static_cast<std::int16_t>(std::clamp(value, INT16_MIN, INT16_MAX));
    if (align == FAlign)
        return;
    FAlign = align;
    RedrawText();
}

void TDGObjTextfield::SetOutColor(base::TColor value)
{
    if (FOutColor == value)
        return;
    FOutColor = value;
    // While the outline is off the new colour does not show, so it is only stored for the next
    // rendering.
    if (FOutline)
        RedrawText();
}

void TDGObjTextfield::SetShadColor(base::TColor value)
{
    if (FShadColor == value)
        return;
    FShadColor = value;
    if (FShadow)
        RedrawText();
}

void TDGObjTextfield::SetWrapText(bool value)
{
    if (FWrapText == value)
        return;
    FWrapText = value;
    Changed();
}

// No redraw is needed: Draw paints the focus marker on the scene's canvas and reads this colour
// afresh, so it is never part of the text image.
void TDGObjTextfield::SetBlinkColor(base::TColor value) { FBlinkColor = value; }

// Both forms are kept: the entered text with its codes, for saving, and the decoded characters
// that IsValidChar compares keys with.
void TDGObjTextfield::SetValidChars(const QString& value)
{
    FTempValidChars = value;
    FValidChars = database::UnescapeCodes(value);
}

void TDGObjTextfield::SetAngle(float value)
{
    if (FAngle == value)
        return;
    FAngle = value;
    // The text image is rendered upright and turned only when Draw places it, so a new angle
    // changes the bounds but not the image. Skew and scale work the same way.
    UpdateLocalRect();
}

void TDGObjTextfield::SetSkew(bool value)
{
    if (FSkew == value)
        return;
    FSkew = value;
    UpdateLocalRect();
}

void TDGObjTextfield::SetSkewOrient(int value)
{
    const auto orient = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    if (orient == FSkewOrient)
        return;
    FSkewOrient = orient;
    UpdateLocalRect();
}

void TDGObjTextfield::SetSkewDistance(float value)
{
    // Stops short of 90 degrees either way, where a skewed edge would become infinitely long.
    value = std::clamp(value, -89.0f, 89.0f);
    if (FSkewDistance == value)
        return;
    FSkewDistance = value;
    UpdateLocalRect();
}

void TDGObjTextfield::SetScaleX(float value)
{
    // The lower limit keeps the scale above 0, so this setter can never flatten the field to
    // nothing; a scale of 0 would leave no way back from a scene point to a field point.
    value = std::clamp(value, 0.01f, 5.0f);
    if (FScaleX == value)
        return;
    FScaleX = value;
    // A proportional field keeps one scale for both directions. Setting 7 is first limited to 5,
    // and then both scales become 5.
    if (FProportional)
        FScaleY = value;
    UpdateLocalRect();
}

void TDGObjTextfield::SetScaleY(float value)
{
    value = std::clamp(value, 0.01f, 5.0f);
    if (FScaleY == value)
        return;
    FScaleY = value;
    if (FProportional)
        FScaleX = value;
    UpdateLocalRect();
}

// ---- geometry ----

ObjectTransform TDGObjTextfield::FieldTransform() const
{
    ObjectTransform t;
    t.Centre = FCenter;
    t.Angle = FAngle;
    t.ScaleX = FScaleX;
    t.ScaleY = FScaleY;
    // A skew of 0 counts as none, so the geometry code is told to skew only when there is an angle
    // to apply.
    t.Skew.On = FSkew && FSkewDistance != 0;
    t.Skew.Vertical = FSkewOrient != 0;
    t.Skew.Angle = FSkewDistance;
    return t;
}

// FLocalRect is the box around the field as it appears after its transform. It is derived, so each
// change to centre, angle, scale or skew has to end here.
void TDGObjTextfield::UpdateLocalRect() { FLocalRect = SceneBounds(Frame(), FieldTransform()); }

QPointF TDGObjTextfield::AbsolutePoint(float x, float y) const
{
    // A transform that flattens the field maps no point into it.
    return FromScene(Frame(), FieldTransform(), QPointF(x, y)).value_or(QPointF(-1, -1));
}

bool TDGObjTextfield::PtInObject(float x, float y) const
{
    const QPointF p = AbsolutePoint(x, y);
    // The right and bottom edges are exclusive: a field 100 wide is hit from 0 up to, but not at,
    // 100.
    return p.x() >= 0 && p.y() >= 0 && p.x() < FWidth && p.y() < FHeight;
}

bool TDGObjTextfield::IsSolidAt(float x, float y) const { return PtInObject(x + Fx, y + Fy); }

// ---- life cycle, focus, input ----

void TDGObjTextfield::SizeChanged()
{
    // The image must take the new size first, because RedrawText returns without drawing when
    // image and field differ in size.
    PrepareTextImage();
    RedrawText();
}

void TDGObjTextfield::BeforePlay()
{
    TDGObjBase::BeforePlay();
    FValidChars = database::UnescapeCodes(FTempValidChars);
    // The font is looked up before the rendering so that FFont and FAscent are already set when
    // the text is placed.
    FindDibFont();
    SizeChanged();
}

void TDGObjTextfield::SetActive(bool value)
{
    TDGObjBase::SetActive(value);
    // A field that is switched off must not stay the target of the keyboard. Focus held by another
    // object is left alone.
    if (!value && FParent && FParent->FocusedObject() == this)
        FParent->SetFocus(nullptr);
}

void TDGObjTextfield::SetEnabled(bool value)
{
    TDGObjBase::SetEnabled(value);
    if (!value && FParent && FParent->FocusedObject() == this)
        FParent->SetFocus(nullptr);
}

void TDGObjTextfield::SetFocus()
{
    TDGObjBase::SetFocus();
    // The base class asks for the focus, but only the scene's answer counts: everything below is
    // for a field that really got it and can be seen and used.
    if (!FParent || FParent->FocusedObject() != this || !FActive || !GetObjectVisible())
        return;
    // A one-character field has no position to show. Its focus is marked by the blinking frame or
    // line that Action times and Draw paints.
    if (FOneChar) {
        HideCaret();
        return;
    }
    // Focus puts the caret after the last character. A mouse click then moves it, which is why
    // MouseDown calls SetCaretFromPoint afterwards.
    FCharPos = int(FBuffer.size());
    UpdateCaret();
    // In a wrapped field the caret is one line high; in a single-line field it spans the whole
    // height.
    const int height = FWrapText ? int(std::lround(GetLineHeight())) : FHeight;
    ShowCaret(height);
    TDibCaret::Of(*FParent).ShowCaret(this, height);
    PlaceCaret();
}

bool TDGObjTextfield::MouseDown(TGestureInfo& gesture, float x, float y)
{
    // Holds the field weakly across the base call. If the field is gone afterwards, no member may
    // be touched, and the click is reported as handled.
    const ObjRef ref = Ref();
    if (!TDGObjBase::MouseDown(gesture, x, y))
        return false;
    if (!ref.Get())
        return true;
    SetFocus();
    if (!FOneChar) {
        // Lines are laid out upright, so the click is taken back through the field's transform
        // before it is compared with them.
        const QPointF p = AbsolutePoint(x, y);
        SetCaretFromPoint(float(std::round(p.x())), float(std::round(p.y())));
    }
    return true;
}

void TDGObjTextfield::Action()
{
    if (!FEnabled || !FActive)
        return;
    if (FPathMoving)
        PathMovingStep();
    if (!FOneChar || !FParent || FParent->FocusedObject() != this)
        return;
    // The count climbs to 19 and then repeats 10 to 19. Draw shows the line strongly whenever the
    // count divides by 10, that is, for one step in ten.
    if (FLineBlink) {
        if (++FBlinkCount >= 20)
            FBlinkCount = 10;
        return;
    }
    // The count swings between 0 and 10 and back. Overshooting to 11 or -1 is set back to the end
    // value and reverses the direction, so each end lasts two steps. Draw turns the count into the
    // frame's inset and fading.
    FBlinkCount += FBlinkDelta;
    if (FBlinkCount > 10) {
        FBlinkCount = 10;
        FBlinkDelta = -1;
    } else if (FBlinkCount < 0) {
        FBlinkCount = 0;
        FBlinkDelta = 1;
    }
}

void TDGObjTextfield::DibFontChanged()
{
    // UpdateDibFont searches only when no font is held, so the old pointer is dropped first to
    // force a new lookup by name.
    FFont = nullptr;
    UpdateDibFont();
}

void TDGObjTextfield::ClearMacros()
{
    TDGObjBase::ClearMacros();
    macroChanged.reset();
}

TMacroList* TDGObjTextfield::GetCustomMacroIndex(int index) const { return index == 1 ? macroChanged.get() : nullptr; }

QString TDGObjTextfield::GetCustomMacroName(int index) const
{
    return index == 1 ? QStringLiteral("OnChanged") : QString();
}

QString TDGObjTextfield::GetCustomMacroPrototype(int index) const { return GetCustomMacroName(index); }

// The caller's pointer is empty afterwards in either case: number 1 hands its macro over to the
// field, and any other number has its macro destroyed and gets false. An empty macro for number 1
// removes the present one.
bool TDGObjTextfield::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    if (number != 1) {
        macro.reset();
        return false;
    }
    macroChanged = std::move(macro);
    return true;
}

// Compares the text after all cutting with the text before, so a key that was refused or a text
// set to the same value runs nothing. Both callers make this their last step and touch nothing of
// the field once the macro has run.
void TDGObjTextfield::RunChanged(const QString& before)
{
    if (FBuffer != before && macroChanged && FParent)
        FParent->RunMacro(this, kChangedEvent, macroChanged.get());
}

// ---- fonts ----

TTextFontSettings TDGObjTextfield::SystemFont() const
{
    TTextFontSettings settings;
    settings.Name = FFontName;
    settings.Size = FSize;
    settings.Bold = FBold;
    settings.Italic = FItalic;
    settings.Color = FColor;
    return settings;
}

// With a bitmap font the font name is the name of a scene object, which is made active and lends
// its font. The ascent is kept as a positive number; without a font it is 0, so the vertical
// offsets built on it vanish.
void TDGObjTextfield::FindDibFont()
{
    if (FUseDibFont && !FFontName.isEmpty() && FParent)
        if (TDGObjBase* object = FParent->GetObjectName(FFontName))
            if (TFontSourceKind* source = object->AsFontSource(); source && source->IsFontObject()) {
                object->SetActive(true);
                FFont = source->Font();
            }
    FAscent = FFont ? std::abs(FFont->tmAscent) : 0;
}

void TDGObjTextfield::UpdateDibFont()
{
    if (!FFont)
        FindDibFont();
}

base::TDibCanvas& TDGObjTextfield::Surface()
{
    // Made on first use: a field that is never measured or drawn holds no surface or font.
    if (!FDibCanvas) {
        FDibCanvas = std::make_unique<base::TDibCanvas>();
        // Text is painted at twice the field's size and reduced into the image, which smooths its
        // edges.
        FDibCanvas->SetScaleFactor(2);
    }
    return *FDibCanvas;
}

void TDGObjTextfield::SetupCanvasFont()
{
    base::TDibCanvas& canvas = Surface();
    // This branch serves system fonts and external bitmap fonts, both chosen by name and size and
    // drawn at double scale. The branch below serves fonts borrowed from a scene object, drawn at
    // scale 1. RedrawText picks its scale by the same condition, so the two must agree.
    if (!FUseDibFont || FExternalDibFont) {
        canvas.SetUseDibFont(FUseDibFont);
        canvas.SetScaleFactor(2);
        base::TCanvasFont font;
        font.Family = FFontName;
        font.Size = FSize;
        font.Style = static_cast<base::TFontStyles>((FBold ? base::fsBold : 0) | (FItalic ? base::fsItalic : 0));
        // Every measure sets the font up: only a changed font is handed on, since the
        // surface forgets what it measured whenever it is given a font.
        if (!(canvas.Font() == font))
            canvas.SetFont(font);
        canvas.SetTextColor(FColor);
        return;
    }
    canvas.SetScaleFactor(1);
    UpdateDibFont();
    canvas.SetUseDibFont(FFont != nullptr);
    canvas.SetDibFont(FFont);
    // Fields naming the same font object share one font, so each use sets this field's colours
    // again rather than relying on those left by the last one.
    if (FFont) {
        FFont->SetFontColor(FColor);
        FFont->SetOutlineColor(FOutColor);
        FFont->SetShadowColor(FShadColor);
    }
    canvas.SetTextColor(FColor);
}

// The font is set up on each call, so a width always belongs to the present properties, whatever
// was drawn or measured before.
float TDGObjTextfield::MeasureText(const QString& text)
{
    SetupCanvasFont();
    return Surface().TextWidth(text);
}

float TDGObjTextfield::FontLineHeight()
{
    SetupCanvasFont();
    return Surface().LineHeight();
}

float TDGObjTextfield::GetLineHeight()
{
    // A set line height is converted from points to 96ths of an inch: 12 becomes 16. The lower
    // limit of 1 matters to callers: SetCaretFromPoint divides by the result, and DrawDots
    // advances by it and would never end at 0.
    const float height = FLineHeight > 0 ? float(FLineHeight) * 96.0f / 72.0f : FontLineHeight();
    // A field without a font (or a host's height of 0) still lays out and hit-tests lines.
    return std::isfinite(height) && height >= 1 ? height : 1.0f;
}

// ---- editing ----

bool TDGObjTextfield::IsValidChar(QChar ch) const
{
    // In number mode the list of valid characters is not consulted: only digits pass, and the
    // separator once. With "." as separator, "12.5" refuses a second one. Otherwise an empty list
    // admits every character. Only typing is tested here; SetText takes its text unfiltered.
    if (FNumberInput) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            return true;
        return !FDecimalSepChar.isEmpty() && ch == FDecimalSepChar[0] && !FBuffer.contains(ch);
    }
    return FValidChars.isEmpty() || FValidChars.contains(ch);
}

void TDGObjTextfield::Backspace()
{
    FCharPos = std::clamp(FCharPos, 0, int(FBuffer.size()));
    if (FCharPos <= 0)
        return;
    int n = 1;
    // A CR LF pair goes as a whole, so no half break stays behind. With the caret at 4 in
    // "ab\r\n", both characters are removed and the caret lands at 2.
    if (FCharPos >= 2 && FBuffer[FCharPos - 1] == kLF && FBuffer[FCharPos - 2] == kCR)
        n = 2;
    FBuffer.remove(FCharPos - n, n);
    FCharPos -= n;
}

void TDGObjTextfield::DeleteChar()
{
    FCharPos = std::clamp(FCharPos, 0, int(FBuffer.size()));
    if (FCharPos >= FBuffer.size())
        return;
    // BreakLength gives 0 for an ordinary character, hence the minimum of 1; a CR LF pair ahead of
    // the caret is deleted together.
    const int n = std::max(1, BreakLength(FBuffer, FCharPos));
    FBuffer.remove(FCharPos, n);
}

void TDGObjTextfield::InsertChar(QChar ch)
{
    FCharPos = std::clamp(FCharPos, 0, int(FBuffer.size()));
    FBuffer.insert(FCharPos, ch);
    ++FCharPos;
}

// Returns true when the key was dealt with, even if nothing was inserted, and false when the
// caller may use it for something else. The key passes the host's callback first, then the
// OnKeyPress macro, and either may replace or swallow it before it reaches the text.
bool TDGObjTextfield::KeyPress(QChar key)
{
    if (!GetObjectVisible() || !FActive || FReadOnly)
        return false;
    // Enter in a one-character field that does not want it is left to the caller.
    if (key == kCR && !FEnableEnterKey && FOneChar)
        return false;
    const ObjRef ref = Ref();
    QChar ch = key;
    if (FOnKeyPressed) {
        FOnKeyPressed(*this, ch);
        // The callback swallows the key by clearing it. It may also have freed the field, and then
        // nothing further may be read.
        if (ch.isNull() || !ref.Get())
            return true;
    }
    const QString before = FBuffer;
    if (TMacroList* macro = Macro(ecUser); macro && FParent) {
        // EventString carries the key both ways: the macro finds it there and may leave another in
        // its place.
        FParent->EventString = QString(ch);
        FParent->RunMacro(this, kOnKeyPressEvent, macro);
        if (!ref.Get() || !FParent)
            return true;
        // Only the first character of what the macro left counts. An empty string gives code 0,
        // which matches no branch below, so the key has no effect.
        ch = FParent->EventString.isEmpty() ? QChar() : FParent->EventString[0];
        // The macro may have hidden or stopped the field.
        if (!GetObjectVisible() || !FActive)
            return true;
    }
    // Taken after both hooks, so a replaced key is handled as the new one, even if a letter was
    // turned into a backspace.
    const int code = ch.unicode();
    if (FOneChar) {
        if (code >= 32 && code <= 254) {
            if (FUpperCase)
                ch = UpperAscii(QString(ch))[0];
            if (!IsValidChar(ch))
                return true;
            // The new character replaces the old one rather than joining it; typing the same one
            // again saves a rendering.
            if (FBuffer != QString(ch)) {
                FBuffer = QString(ch);
                RedrawText();
            }
        } else if (code == 8) {
            if (FParent)
                FParent->SetFocus(this);
            // Backspace leaves the field truly empty, and IsTextEqual calls an empty field wrong.
            // SetText with an empty text stores a blank instead.
            FBuffer.clear();
            RedrawText();
        }
    } else {
        const auto length = FBuffer.size();
        if (code == 8) {
            Backspace();
            UpdateLines();
            UpdateCaret();
        } else if (code == 13) {
            if (FEnableEnterKey) {
                FCharPos = std::clamp(FCharPos, 0, int(FBuffer.size()));
                // A break is stored as CR LF, so the caret moves on by 2. In a wrapped field
                // without room for another line, UpdateLines takes the break out again.
                FBuffer.insert(FCharPos, QStringLiteral("\r\n"));
                FCharPos += 2;
                UpdateLines();
            }
        } else if (code >= 32) {
            if (FUpperCase)
                ch = UpperAscii(QString(ch))[0];
            // The length is tested before inserting, so a full field handles the key but ignores
            // it.
            if (!IsValidChar(ch) || FBuffer.size() >= kTextFieldMaxTyped)
                return true;
            InsertChar(ch);
            UpdateLines();
        }
        if (FBuffer.size() != length)
            UpdateCaret();
    }
    if (ref.Get())
        RunChanged(before);
    return true;
}

bool TDGObjTextfield::KeyDown(int key, int shift)
{
    if (!GetObjectVisible() || !FActive || FOneChar)
        return false;
    // A cut text may have left the caret behind its end.
    FCharPos = std::clamp(FCharPos, 0, int(FBuffer.size()));
    // Ctrl and the Command key are treated alike.
    const bool ctrl = (unsigned(shift) & (ui::ssCtrl | ui::ssCommand)) != 0;
    const int line = LineOfCharPos(FCharPos);
    const int start = FLines.GetData(line);
    const QString text = FLines.GetItems(line);
    // Keeps the column, counted in characters, when changing lines, but stops before the target's
    // line break. From column 7 to a line "abc\r\n" that starts at 10, the caret goes to 13;
    // behind the break it would belong to the line after.
    auto moveToLine = [&](int target) {
        const int column = FCharPos - start;
        const QString t = FLines.GetItems(target);
        FCharPos = FLines.GetData(target) + std::min(column, TextLengthWithoutBreak(t));
    };
    bool handled = true;
    switch (key) {
    // Goes to the end of the line, in front of its break, or with Ctrl to the end of the whole
    // text. The next case does the same for the beginnings.
    case 35: FCharPos = ctrl ? int(FBuffer.size()) : start + TextLengthWithoutBreak(text); break;
    case 36: FCharPos = ctrl ? 0 : start; break;
    case 37:
        // The caret never stops between CR and LF: from 4 in "ab\r\n" it goes to 2. Moving right
        // skips the pair in the same way.
        if (FCharPos > 0)
            FCharPos -= FCharPos >= 2 && FBuffer[FCharPos - 1] == kLF && FBuffer[FCharPos - 2] == kCR ? 2 : 1;
        break;
    case 38:
        if (line > 0)
            moveToLine(line - 1);
        break;
    case 39:
        if (FCharPos < FBuffer.size())
            FCharPos += std::max(1, BreakLength(FBuffer, FCharPos));
        break;
    case 40:
        if (line + 1 < FLines.Count())
            moveToLine(line + 1);
        break;
    case 46:
        // A read-only field still lets the caret travel, but the text stays as it is.
        if (!FReadOnly) {
            DeleteChar();
            UpdateLines();
        }
        break;
    default: handled = TDGObjBase::KeyDown(key, shift); break;
    }
    UpdateCaret();
    return handled;
}

void TDGObjTextfield::SetText(const QString& text)
{
    const QString before = FBuffer;
    // A one-character field takes the first character of the text and turns an empty text into a
    // blank.
    QString value = FOneChar ? (text.isEmpty() ? QStringLiteral(" ") : text.left(1)) : text;
    if (FUpperCase)
        value = UpperAscii(value);
    FBuffer = value;
    FCharPos = int(FBuffer.size());
    if (FOneChar) {
        RedrawText();
    } else {
        // The layout may shorten FBuffer, so the caret is placed after it, and RunChanged sees the
        // text that was really kept.
        UpdateLines();
        UpdateCaret();
    }
    RunChanged(before);
}

// ---- layout ----

void TDGObjTextfield::UpdateLines()
{
    if (FCharPos > FBuffer.size())
        FCharPos = int(FBuffer.size());
    // The layout is rebuilt from scratch each time. Afterwards each line starts where the one
    // before it ended, so the stored lines joined together give FBuffer again; LineOfCharPos
    // depends on that.
    ResetLines();
    if (!FWrapText) {
        // The longest prefix that fits, from one pass of prefix widths.
        const float available = float(FWidth) - 4;
        // What does not fit is removed from the text itself, not merely hidden, so the value read
        // back is the one shown.
        if (MeasureText(FBuffer) > available)
            FBuffer.truncate(FitPrefix(FBuffer, available));
        FLines.SetItems(0, FBuffer);
        RedrawText();
        return;
    }
    // The 4 is the margin of 2 on each side that DrawTextLine leaves inside the border.
    const float available = float(FWidth) - 2.0f * FBorderSize - 4;
    const float lh = GetLineHeight();
    const float limit = float(FHeight) - 2.0f * FBorderSize;
    // Starts where DrawContent puts the first line: lower by the ascent for a font from a scene
    // object.
    float y = FFont && FUseDibFont ? float(FAscent) : 0;
    // y is the top of the current line, which ends at y + lh, so a further one needs room up to y
    // + 2 * lh. With a limit of 60 and lines of 20, y = 0 and y = 20 allow another and y = 40 does
    // not: three lines in all.
    auto furtherLineFits = [&] { return y + 2 * lh <= limit; };
    const float blank = MeasureText(QStringLiteral(" "));
    int lineStart = 0;   // index of the current line's first character
    int wordStart = 0;   // index of the current word's first character
    float lineWidth = 0; // width of the line before the word
    int lineIndex = 0;
    auto store = [&](int end) { FLines.SetItems(lineIndex, FBuffer.mid(lineStart, end - lineStart)); };
    auto newLine = [&](int start) {
        lineStart = start;
        lineWidth = 0;
        y += lh;
        FLines.AddData(QString(), start);
        ++lineIndex;
    };
    int i = 0;
    bool cut = false;
    while (i < FBuffer.size()) {
        const QChar c = FBuffer[i];
        if (IsBreak(c)) {
            const int end = i + BreakLength(FBuffer, i);
            // The line keeps its break, so that its length reaches exactly to the start of the
            // next one.
            store(end);
            // Without room for another line the text ends before this break, and the line is
            // stored again without it.
            if (!furtherLineFits()) {
                FBuffer.truncate(i);
                store(i);
                cut = true;
                break;
            }
            newLine(end);
            wordStart = end;
            i = end;
            continue;
        }
        if (c == QLatin1Char(' ')) {
            // A blank completes a word, and only now is it decided on which line the word belongs.
            const float word = MeasureText(FBuffer.mid(wordStart, i - wordStart));
            // With 100 available, words of 40 and blanks of 5, the width grows to 45 and 90; the
            // third word would reach 130 and starts a new line at 45. A word that is first on its
            // line stays there however long it is, since a new line would give it no more room.
            if (lineWidth + word <= available || wordStart == lineStart) {
                lineWidth += word + blank;
            } else {
                store(wordStart);
                if (!furtherLineFits()) {
                    // The word and all that follows it are dropped. The line is already stored up
                    // to this point, so the cut flag skips the last-word step.
                    FBuffer.truncate(wordStart);
                    cut = true;
                    break;
                }
                newLine(wordStart);
                lineWidth = word + blank;
            }
            wordStart = i + 1;
            ++i;
            continue;
        }
        ++i;
    }
    // The last word has no blank after it to trigger the test in the loop, so it is placed here.
    if (!cut) {
        const int end = int(FBuffer.size());
        QString word = FBuffer.mid(wordStart, end - wordStart);
        if (word.isEmpty() || lineWidth + MeasureText(word) <= available || wordStart == lineStart) {
            store(end);
        } else if (furtherLineFits()) {
            store(wordStart);
            newLine(wordStart);
            store(end);
        } else {
            // On the last possible line the word is not dropped whole: as many of its characters
            // stay as fit into the width left, so typing simply stops at the edge.
            FBuffer.truncate(wordStart + FitPrefix(word, available - lineWidth));
            store(int(FBuffer.size()));
        }
    }
    RedrawText();
}

int TDGObjTextfield::FitPrefix(const QString& text, float available)
{
    // The longest prefix whose width fits, found from one pass of character widths; kerning
    // may make the sum differ a little from the whole, so the measure of the prefix decides.
    int fit = 0;
    float width = 0;
    // With characters 10 wide and 35 available, the sums are 10, 20, 30 and 40, so 3 characters
    // fit. If even the first is too wide the result is 0.
    for (int i = 0; i < text.size(); ++i) {
        width += MeasureText(QString(text[i]));
        if (width > available)
            break;
        fit = i + 1;
    }
    // If this loop shortens the prefix, the next one cannot lengthen it again, because the longer
    // one has just been measured as too wide.
    while (fit > 0 && MeasureText(text.left(fit)) > available)
        --fit;
    while (fit < text.size() && MeasureText(text.left(fit + 1)) <= available)
        ++fit;
    return fit;
}

int TDGObjTextfield::LineOfCharPos(int index) const
{
    for (int i = 0; i < FLines.Count(); ++i) {
        const int start = FLines.GetData(i);
        const int end = start + int(FLines.GetItems(i).size());
        if (index >= start && index < end)
            return i;
        if (index == end)
            return i + 1 < FLines.Count() && FLines.GetData(i + 1) == end ? i + 1 : i;
    }
    return 0;
}

// The offset counts from the left text margin, not from the field's edge; PlaceCaret adds the
// border and the margin of 2. Without a border, a centred text 40 wide in a field of 104 gives 30,
// and the caret starts at 32, where DrawTextLine begins.
float TDGObjTextfield::LineOffset(float width)
{
    if (FAlign == 1)
        return (float(FWidth) - FBorderSize - 4 - width) / 2;
    if (FAlign == 2)
        return float(FWidth) - FBorderSize - 4 - width - (FUseDibFont && FFont ? float(FFont->Kerning) : 0);
    return 0;
}

void TDGObjTextfield::UpdateCaret()
{
    FCharPos = std::clamp(FCharPos, 0, int(FBuffer.size()));
    const int line = LineOfCharPos(FCharPos);
    const int start = FLines.GetData(line);
    const QString text = FLines.GetItems(line);
    // The alignment shifts the whole line, so the caret needs the full line's width as well as the
    // width of the part before it.
    const float offset = LineOffset(MeasureText(text));
    const int column = std::clamp(FCharPos - start, 0, int(text.size()));
    FCaretPos.setX(int(std::lround(offset + MeasureText(text.left(column)))));
    FCaretPos.setY(FWrapText ? int(std::lround(line * GetLineHeight())) : 0);
    PlaceCaret();
}

// FCaretPos is relative to the text area; here it becomes a position in the field and goes to the
// scene, where TDibCaret fetches it when it draws.
void TDGObjTextfield::PlaceCaret()
{
    if (!FParent)
        return;
    const int x = FCaretPos.x() + FBorderSize + 2;
    FParent->SetCaretPos(x, FWrapText ? FCaretPos.y() + FAscent : FCaretPos.y());
}

void TDGObjTextfield::SetCaretFromPoint(float x, float y)
{
    if (FBuffer.isEmpty())
        return;
    const float lh = GetLineHeight();
    // The row stays a double until it is known to be in range, so a far-off point cannot overflow
    // the conversion to int. With lines of 20, y = 45 gives row 2. Above the first line the caret
    // goes to the start of the text, below the last to its end.
    const double row = std::floor(double(y) / lh);
    if (!(row >= 0) || row >= FLines.Count()) {
        FCharPos = row < 0 ? 0 : int(FBuffer.size());
    } else {
        const int line = int(row);
        const QString text = FLines.GetItems(line);
        const float target = x - LineOffset(MeasureText(text));
        int pos = FLines.GetData(line);
        float sum = 0;
        bool found = false;
        for (int i = 0; i < TextLengthWithoutBreak(text); ++i) {
            // The caret goes in front of the first character whose right edge reaches the point.
            // With characters 10 wide and a target of 25, the sums 10, 20 and 30 put it after two
            // characters.
            sum += MeasureText(QString(text[i]));
            if (sum >= target) {
                found = true;
                break;
            }
            ++pos;
        }
        FCharPos = found ? pos : int(FBuffer.size());
    }
    UpdateCaret();
}

// ---- drawing ----

void TDGObjTextfield::PrepareTextImage()
{
    // A size of nothing or one beyond the limit leaves the earlier image in place. RedrawText then
    // finds that the sizes differ and does not draw.
    if (FWidth <= 0 || FHeight <= 0 || FWidth > kMaxImageSide || FHeight > kMaxImageSide)
        return;
    if (!FDibText)
        FDibText = std::make_unique<base::TDibObject>(true);
    if (FDibText->Width() != FWidth || FDibText->Height() != FHeight)
        FDibText->SetSize(FWidth, FHeight);
    // The base class's image pointer only borrows the field's own image, so the destructor has to
    // clear it again.
    FDib = FDibText.get();
}

const QImage* TDGObjTextfield::GetBitmap() const { return FDibText ? &FDibText->Image() : nullptr; }

// A snapshot of everything except the text that shapes the image. ChangedRows compares it with the
// last one, so a new property that affects the drawing must be added here too, or a change to it
// could leave the old image standing.
TDGObjTextfield::TRenderInputs TDGObjTextfield::RenderInputs(float scale)
{
    TRenderInputs in;
    in.Width = FWidth;
    in.Height = FHeight;
    in.Scale = scale;
    in.Fill = FFill;
    in.FillColor = FFillColor;
    in.BorderSize = FBorderSize;
    in.BorderColor = FBorderColor;
    in.DrawDots = FDrawDots;
    in.DotColor = FDotColor;
    in.FontName = FFontName;
    in.FontSize = FSize;
    in.Bold = FBold;
    in.Italic = FItalic;
    in.Color = FColor;
    in.UseDibFont = FUseDibFont;
    in.ExternalDibFont = FExternalDibFont;
    in.DibFont = FFont;
    in.Outline = FOutline;
    in.OutColor = FOutColor;
    in.Shadow = FShadow;
    in.ShadColor = FShadColor;
    in.Align = FAlign;
    in.OneChar = FOneChar;
    in.WrapText = FWrapText;
    in.NumberInput = FNumberInput;
    in.InPlay = InPlay();
    in.LineHeight = GetLineHeight();
    return in;
}

QStringList TDGObjTextfield::LineTexts() const
{
    QStringList lines;
    lines.reserve(FLines.Count());
    for (int i = 0; i < FLines.Count(); ++i)
        lines.append(FLines.GetItems(i));
    return lines;
}

// There are three answers: no value means render everything, an empty rectangle means the image is
// already right, and any other rectangle gives the rows to draw again.
std::optional<QRect> TDGObjTextfield::ChangedRows(const TRenderInputs& inputs, const QStringList& lines) const
{
    // Only the wrapped lines of a typed text are redrawn in part; anything else that shapes
    // the image renders all of it.
    if (!FRendered || !(*FRendered == inputs) || inputs.Scale != 2 || !inputs.WrapText || inputs.OneChar ||
        !inputs.InPlay || inputs.UseDibFont)
        return std::nullopt;
    const QStringList& before = FRenderedLines;
    const int common = int(std::min(before.size(), lines.size()));
    // Everything from the first differing line downwards is redrawn, since an inserted or removed
    // line moves all those below it.
    int first = 0;
    while (first < common && before[first] == lines[first])
        ++first;
    if (first == common && before.size() == lines.size())
        return QRect();
    // A line's glyphs may reach into its neighbours (accents, descenders): one line of margin
    // on each side.
    const float lh = inputs.LineHeight;
    const int last = int(std::max(before.size(), lines.size()));
    const int top = std::max(0, int(std::floor(float(first - 1) * lh)));
    const int bottom = std::min(FHeight, int(std::ceil(float(last + 1) * lh)));
    if (bottom <= top)
        return QRect();
    return QRect(0, top, FWidth, bottom - top);
}

void TDGObjTextfield::RedrawText()
{
    // Draws only into an image of exactly the field's size, so PrepareTextImage has to come first
    // after a change of size.
    if (!FDibText || FWidth <= 0 || FHeight <= 0 || FDibText->Width() != FWidth || FDibText->Height() != FHeight)
        return;
    base::TDibCanvas& canvas = Surface();
    const float scale = FUseDibFont && !FExternalDibFont ? 1 : 2;
    const TRenderInputs inputs = RenderInputs(scale);
    const QStringList lines = LineTexts();
    std::optional<QRect> changed = ChangedRows(inputs, lines);
    if (changed && changed->isEmpty()) {
        FDib = FDibText.get();
        return;
    }
    // The record of the last rendering is dropped before painting starts. If BeginScene fails, the
    // next call renders everything instead of trusting an image that was never finished.
    FRendered.reset();
    canvas.SetScaleFactor(scale);
    canvas.SetCanvasSize(int(float(FWidth) * scale), int(float(FHeight) * scale));
    // A surface cut at its largest side is reduced whole into the image.
    const bool whole =
        canvas.CanvasWidth() == int(float(FWidth) * scale) && canvas.CanvasHeight() == int(float(FHeight) * scale);
    // The partial copy counts on the surface having the full scale, which a cut surface lacks, so
    // everything is drawn instead.
    if (!whole)
        changed.reset();
    // A partial rendering draws the changed rows at the top of the surface and reduces them
    // into their place in the image; the rest of the image is the earlier rendering's.
    const QRect rows = changed.value_or(QRect(0, 0, FWidth, FHeight));
    if (!canvas.BeginScene())
        return;
    // Moves the drawing up so that the first changed row lands at the top of the surface: for rows
    // from 20 on, row 20 is painted at 0.
    canvas.SetViewPort(0, -rows.top());
    if (changed) {
        if (base::TCanvas* c = canvas.Canvas())
            c->ClearRect(QRectF(0, 0, float(rows.width()) * scale, float(rows.height()) * scale), 0);
    } else {
        canvas.Clear();
    }
    const float w = float(FWidth);
    const float h = float(FHeight);
    const float b = FBorderSize;
    if (FFill) {
        // The fill stays inside a frame: a border of 3 in a field of 100 by 40 leaves 94 by 34.
        // With a negative border, which is only a line at the bottom, the whole field is filled.
        const QRectF box = b > 0 ? QRectF(b, b, w - 2 * b, h - 2 * b) : QRectF(0, 0, w, h);
        canvas.FillRect(box, FFillColor, 1);
    }
    if (b > 0)
        canvas.Rectangle(QRectF(0, 0, w - 1, h - 1), FBorderColor, b, 1);
    else if (b < 0)
        canvas.Line(0, h, w - 1, h, FBorderColor, -b, 1);
    // QRect's bottom is the last row inside it, so 1 is added to get the end.
    DrawContent(float(rows.top()), float(rows.bottom() + 1));
    canvas.EndScene();
    canvas.SetViewPort(0, 0);
    QImage& target = FDibText->Image();
    const QImage* surface = canvas.Bitmap();
    if (changed && surface) {
        QPainter painter(&target);
        // Source mode replaces the old rows by transparency. Blending over them directly would let
        // the earlier text show through the new.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rows, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rows), *surface,
                          QRectF(0, 0, float(rows.width()) * scale, float(rows.height()) * scale));
    } else {
        // The image is emptied even when there is no surface to copy, so no outdated text remains.
        target.fill(Qt::transparent);
        if (surface) {
            QPainter painter(&target);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(0, 0, w, h), *surface);
        }
    }
    // Only a rendering at full scale is remembered, because later partial drawing has to match the
    // rows around it.
    if (whole) {
        FRendered = inputs;
        FRenderedLines = lines;
    }
    if (!HasFocus())
        ReleaseSurface();
    FDib = FDibText.get();
}

bool TDGObjTextfield::HasFocus() const { return FParent && FParent->FocusedObject() == this; }

void TDGObjTextfield::ReleaseSurface()
{
    // Only the focused field keeps a surface of its size between renderings, so typing does
    // not build one for every key and a scene with many fields holds no large surfaces.
    if (FDibCanvas)
        FDibCanvas->SetCanvasSize(20, 20);
}

void TDGObjTextfield::DrawDots()
{
    base::TDibCanvas& canvas = Surface();
    const float lh = GetLineHeight();
    // Draws one faint line just below each text line's baseline, down to the field's bottom.
    // GetLineHeight gives at least 1, so the loop always ends.
    for (float y = canvas.BaselineLocal() + 1; y <= float(FHeight); y += lh)
        canvas.Line(0, y, float(FWidth), y, FDotColor, 1, 0.5f);
}

void TDGObjTextfield::DrawTextLine(const QString& text, float y)
{
    const float width = MeasureText(text);
    // In a field 100 wide with a border of 2, a text of 40 starts at 4 on the left, at 30 when
    // centred and at 56 on the right.
    float x = float(FBorderSize) + 2;
    if (FAlign == 1)
        x = (float(FWidth) - 2.0f * FBorderSize - 4 - width) / 2 + FBorderSize + 2;
    else if (FAlign == 2)
        x = float(FWidth) - FBorderSize - 2 - width;
    Surface().TextOut(x, y, text);
}

void TDGObjTextfield::DrawContent(float fromRow, float toRow)
{
    base::TDibCanvas& canvas = Surface();
    // The lines go first so that the text lies on top of them.
    if (FDrawDots)
        DrawDots();
    // Has to come before any use of TextHeight below, which depends on the font the surface holds.
    SetupCanvasFont();
    const float w = float(FWidth);
    const float h = float(FHeight);
    auto centred = [&](const QString& text) {
        canvas.TextOut(w / 2 - MeasureText(text) / 2, (h - canvas.TextHeight()) / 2, text);
    };
    const float top = FUseDibFont && FFont ? float(FAscent) : 0;
    // Outside play a short sample stands in for the content, so the designer sees font, colour and
    // alignment.
    if (!InPlay()) {
        if (FOneChar)
            centred(FNumberInput ? QStringLiteral("1") : QStringLiteral("a"));
        else
            DrawTextLine(FNumberInput ? QStringLiteral("123") : QStringLiteral("abc"),
                         FWrapText ? top : (h - canvas.TextHeight()) / 2);
        return;
    }
    if (FOneChar) {
        centred(FBuffer.isEmpty() ? QStringLiteral(" ") : FBuffer);
    } else if (FWrapText) {
        const float lh = GetLineHeight();
        for (int i = 0; i < FLines.Count(); ++i) {
            // Lines well outside the rows being drawn leave them untouched.
            const float y = top + float(i) * lh;
            // The margin of a line on either side lets glyphs that reach beyond their own line
            // still be painted into the changed rows, to match the margin ChangedRows adds.
            if (y + 2 * lh < fromRow || y - lh > toRow)
                continue;
            // The stored line still carries its break, which must not be measured or painted.
            const QString line = FLines.GetItems(i);
            DrawTextLine(line.left(TextLengthWithoutBreak(line)), y);
        }
    } else {
        DrawTextLine(FBuffer, (h - canvas.TextHeight()) / 2);
    }
}

void TDGObjTextfield::Draw(base::TDGDibContext& context)
{
    // Catches a field that has lost the focus since its last rendering: its large surface is given
    // up here.
    if (!HasFocus())
        ReleaseSurface();
    if (!FEnabled)
        return;
    base::TCanvas* canvas = context.Canvas();
    if (!canvas || !FDibText || FDibText->IsEmpty())
        return;
    // Every drawing operation of the context sets its own matrix, so what the canvas holds now
    // is the last object's; the field's matrix is its own place in the scene.
    const QTransform before = canvas->Matrix();
    canvas->SetMatrix(ToSceneMatrix(Frame(), FieldTransform()));
    const QImage& image = FDibText->Image();
    const QRectF box(0, 0, FWidth, FHeight);
    canvas->DrawBitmap(image, QRectF(QPointF(0, 0), QSizeF(image.size())), box, float(FTrans) / 100.0f, false);
    const bool focused = FParent && FParent->FocusedObject() == this;
    if (FOneChar && FActive && focused) {
        const float w = float(FWidth);
        const float h = float(FHeight);
        if (FLineBlink) {
            const float y = FUseDibFont && FFont
                                ? float((FHeight - int(std::lround(GetLineHeight()))) / 2 + FFont->Baseline() + 1)
                                : h - 4;
            // Strong for one step in ten and weak for the rest, following the count that Action
            // advances. Two lines side by side make the marker 2 thick.
            const std::uint16_t opacity = FBlinkCount % 10 == 0 ? 80 : 20;
            context.Line(0, y, w - 2, y, 1, FBlinkColor, opacity);
            context.Line(0, y + 1, w - 2, y + 1, 1, FBlinkColor, opacity);
        } else {
            // The division is a whole-number one: counts 0 to 4 add nothing, 5 to 9 add 1 and 10
            // adds 2, so the frame shrinks in steps as it fades.
            const float inset = float(FBorderSize + FBlinkCount / 5) + 0.5f;
            // At an FTrans of 100 the opacity falls from 1 to about 0.72 at count 10. A faint
            // field could go below 0 and is held there: 20 gives 0.2 - 0.28.
            const double opacity = std::max(0.0, FTrans / 100.0 - FBlinkCount / 36.0);
            // In the field's coordinates: the context's Rectangle would draw in the scene's.
            canvas->Stroke.Color = base::ColorToAlpha(FBlinkColor);
            canvas->Stroke.Dash = base::TStrokeDash::Solid;
            canvas->Stroke.Join = base::TStrokeJoin::Miter;
            canvas->Stroke.Cap = base::TStrokeCap::Flat;
            base::DrawRectBorder(canvas, QRectF(QPointF(inset, inset), QPointF(w - 1 - inset, h - 1 - inset)), 2,
                                 float(std::lround(opacity * 100)) / 100.0f);
        }
    }
    // The caret draws next in the field's coordinates; it puts the scene's transform back.
    if (focused && FParent->CaretObject() == this && FParent->CaretPainter())
        TDibCaret::Of(*FParent).KeepTransform(before);
    else
        canvas->SetMatrix(before);
}

// ---- answer test ----

QString TDGObjTextfield::EnglishAnswerForm(const QString& source)
{
    // Reduces an answer to a common form, so that line breaks, runs of blanks, the marks ! , . : ;
    // and the style of apostrophe matter less in the comparison. Letters, their case and all other
    // characters stay. The source itself is not changed.
    QString text = source;
    for (QChar& c : text)
        if (IsBreak(c))
            c = QLatin1Char(' ');
    text = text.trimmed();
    QString out;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        const bool last = i == n - 1;
        const bool nextBlank = !last && (text[i + 1] == QLatin1Char(' ') || IsBreak(text[i + 1]));
        if (c == QLatin1Char(' ')) {
            // Of a run of blanks only the last is written, so "a   b" becomes "a b".
            if (!last && !nextBlank)
                out += c;
        } else if (c == QLatin1Char('!') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            // The mark itself is dropped, but the words around it must not run together: "a.b"
            // becomes "a b". A mark at the very end leaves nothing.
            if (!last && !out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c.unicode() == 8217) {
            out += QLatin1Char('\'');
        } else if (c == QLatin1Char(':') || c == QLatin1Char(';')) {
            if (!last && !nextBlank)
                out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    // Joins a possessive typed apart: "Tom 's" becomes "Tom's".
    out.replace(QStringLiteral(" 's"), QStringLiteral("'s"));
    return out.trimmed();
}

// A backslash or any line break separates the accepted answers. An empty piece between two
// separators is kept as an empty answer, while a separator at the very end adds none.
QStringList TDGObjTextfield::SplitAnswers(const QString& source)
{
    QString text = source;
    text.replace(QLatin1Char('\\'), QLatin1Char('\n'));
    QStringList lines;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const int br = BreakLength(text, i);
        if (br == 0) {
            current += text[i];
            continue;
        }
        lines << current;
        current.clear();
        // The loop itself steps on by one, so a CR LF pair needs one more to be passed whole.
        i += br - 1;
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

bool TDGObjTextfield::IsTextEqual() const
{
    // An empty field is never right, even when the expected text is empty as well.
    if (FBuffer.isEmpty())
        return false;
    // Case is folded for A to Z only, so accented letters must match in case even when case is
    // ignored.
    QString typed = FCaseSensitive ? FBuffer : UpperAscii(FBuffer);
    QString expected = FCaseSensitive ? FTextID : UpperAscii(FTextID);
    // Outside English mode the expected text is one single answer compared as a whole, and
    // ignoring signs applies only here.
    if (!FEnglish) {
        if (FIgnoreSigns) {
            typed = controls::NormalizeAnswer(typed);
            expected = controls::NormalizeAnswer(expected);
        }
        return typed == expected;
    }
    typed = EnglishAnswerForm(typed);
    // The alternatives are split from the raw expected text, so each is reduced and case-folded
    // here the same way as the typed text. The first match is enough.
    for (const QString& answer : SplitAnswers(FTextID)) {
        QString candidate = EnglishAnswerForm(answer);
        if (!FCaseSensitive)
            candidate = UpperAscii(candidate);
        if (controls::SameAnswer(typed, candidate))
            return true;
    }
    return false;
}

// ---- the kind ----

KindInfo TextFieldKindInfo()
{
    KindInfo info;
    info.readFactory = [](TDGScene& scene, base::TDibObject* image, base::ByteReader& reader,
                          int version) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjTextfield>();
        // The field draws its own text image, never a scene image.
        (void)image;
        // A field that cannot be read completely is destroyed here, and the caller gets null.
        if (!object->Read(&scene, nullptr, reader, version))
            return nullptr;
        return object;
    };
    info.copyFactory = [](const TDGObjBase& source) -> std::unique_ptr<TDGObjBase> {
        auto object = std::make_unique<TDGObjTextfield>();
        object->CopyFrom(source);
        return object;
    };
    info.receivesImage = KindRegistry::ReceivesImage(kTextFieldKindCode);
    return info;
}

} // namespace lumora::scene
