/*
 * Keeps the table of character formats that a document's format bytes index, and measures and
 * draws text with each entry. An item turns its stored format into a bitmap or system font in
 * ReCreateFont, which needs EditorInfo and must run again whenever the format changes. The table
 * shares its entries among characters, so adding, rewriting or deleting one also means minding the
 * format bytes in the editor's buffer. Measuring and drawing also read a justification setting
 * shared by all items, which SetTextJustification sets before a line and clears after it.
 */
#include "editor/model/editor_fonts.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_info.h"
#include "editor/model/well_formed.h"

#include "base/draw/canvas_painter.h"
#include "base/draw/dib_context.h"
#include "base/font/dib_font.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora::editor {

using namespace lumora::base;

namespace {

// Extra width for each space, in unscaled units. The system-font paths of CharWidth, TextWidth and
// TextOut add it, so a value left over from one line changes the measure of the next.
double g_extraPerSpace = 0;

// Folds only A to Z. Letters outside ASCII must match exactly, so two names that differ in the
// case of an accented letter count as different.
bool asciiEqualNoCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Takes the part of a face name after its first dash. A suffix that is not in the table, such as
// "Bold", gives the unstretched width.
int stretchOf(const QString& name)
{
    struct Row { const char* name; int stretch; };
    static const Row rows[] = {
        {"UltraCondensed", QFont::UltraCondensed}, {"ExtraCondensed", QFont::ExtraCondensed},
        {"Condensed", QFont::Condensed}, {"SemiCondensed", QFont::SemiCondensed},
        {"Narrow", QFont::SemiCondensed}, {"SemiExpanded", QFont::SemiExpanded},
        {"Expanded", QFont::Expanded}, {"ExtraExpanded", QFont::ExtraExpanded},
        {"UltraExpanded", QFont::UltraExpanded},
    };
    for (const Row& r : rows)
        if (asciiEqualNoCase(name, QString::fromLatin1(r.name)))
            return r.stretch;
    return QFont::Unstretched;
}

int clampHeight(int h) { return std::clamp(h, kMinFontPoints, kMaxFontPoints); }

// Saturates instead of wrapping: 40000 stored as a 16-bit signed value becomes 32767, and -5
// stored as an unsigned byte becomes 0.
template <typename T>
T clampTo(qint64 v)
{
    return T(std::clamp<qint64>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Only these characters have a font index in their format byte. Placeholders, CR, LF and U+0000
// use the byte for object ids or paragraph data, so code must ask this before it reads or writes a
// byte as a font index.
bool isPlainChar(char16_t c) { return c != 0 && c != 1 && c != u'\n' && c != u'\r'; }

} // namespace

// Spreads extra width over the breaks of a line; an extra or a break count of 0 switches
// justification off. The shared record holds whole scaled pixels: 10 over 3 breaks at scale 1
// gives 3 each with an error of 1 left to distribute. The value for system fonts stays fractional
// and unscaled, 3.33 here, and is set only from two breaks up.
void SetTextJustification(int extra, int breaks, float scale)
{
    TTextJustificationInfo& j = SharedJustificationInfo();
    const int e = RoundToInt(double(scale) * extra);
    if (e <= 0 || breaks <= 0) {
        j.dfJustifyAdd = j.dfJustifyError = j.dfJustifyRunning = j.dfJustifyRunningGetWidth = 0;
    } else {
        j.dfJustifyAdd = e / breaks;
        j.dfJustifyError = j.dfJustifyRunning = j.dfJustifyRunningGetWidth = e % breaks;
    }
    g_extraPerSpace = (extra > 0 && breaks >= 2) ? double(extra) / breaks : 0.0;
}

double JustificationExtraPerSpace() { return g_extraPerSpace; }

// ---- item ----

TFontItem::TFontItem(const TCharFormat& format) : FAttributes(format) { initCommon(); }

// Any weight above 0 counts as bold. The face may fill all 32 places without a terminator, and
// wider numbers are saturated into the 16-bit fields.
TFontItem::TFontItem(const TFontTypeEx& ex)
{
    QString face;
    for (int i = 0; i < 32 && ex.lfFaceName[i]; ++i)
        face.append(QChar(ex.lfFaceName[i]));
    FAttributes.SetFaceName(face);
    FAttributes.ftHeight = clampTo<std::int16_t>(ex.lfHeight);
    FAttributes.ftAttr = std::uint8_t((ex.lfWeight > 0 ? kAttrBold : 0) | (ex.lfItalic ? kAttrItalic : 0));
    FAttributes.ftUnderline = ex.lfUnderline;
    FAttributes.ftStrikethrough = ex.lfStrikeOut;
    FAttributes.ftColor = ex.lfColor;
    FAttributes.ftShadow = clampTo<std::int16_t>(ex.lfShadow);
    FAttributes.ftScale = clampTo<std::int16_t>(ex.lfScale);
    FAttributes.ftScript = clampTo<std::int16_t>(ex.lfScript);
    FAttributes.ftUnderlineColor = ex.lfUnderlineColor;
    FAttributes.ftStrikeColor = ex.lfStrikeColor;
    // Without a shadow the colour is set to one fixed grey, as ResetFont does, so a leftover
    // shadow colour does not travel on in saved records.
    FAttributes.ftShadColor = ex.lfShadow != 0 ? ex.lfShadColor : 0xC0C0C0;
    FAttributes.ftReserved = 0;
    initCommon();
}

// A stream that ends inside a record gives null rather than a half-filled item. The new item has
// no font until it is bound to an editor.
std::unique_ptr<TFontItem> TFontItem::Read(QIODevice* stream)
{
    if (!stream)
        return nullptr;
    const QByteArray b = stream->read(kCharFormatSize);
    if (b.size() != kCharFormatSize)
        return nullptr;
    return std::make_unique<TFontItem>(TCharFormat::ReadFrom(b.constData()));
}

// Reads the form that ToText writes. It never returns null: text without the "Font(" and ")" frame
// gives the default format, and keys that are missing or unknown leave their defaults in place.
// "Font(Height:14;Attr:1)" changes just those two fields.
std::unique_ptr<TFontItem> TFontItem::InitFromText(const QString& text)
{
    TCharFormat f;
    if (text.startsWith(QStringLiteral("Font(")) && text.endsWith(u')') && text.size() >= 6) {
        const QString body = text.mid(5, text.size() - 6);
        for (const QString& item : body.split(u';')) {
            // Splits at the first colon only, so a value may itself contain colons. A piece
            // without a colon is skipped.
            const qsizetype colon = item.indexOf(u':');
            if (colon < 0)
                continue;
            const QString key = item.left(colon).trimmed();
            const QString value = item.mid(colon + 1).trimmed();
            bool ok = false;
            qint64 num = value.toLongLong(&ok);
            // A value that is not a number counts as 0 for the numeric keys; the name and colour
            // keys use the raw text instead.
            if (!ok)
                num = 0;
            if (key == u"Fontname") f.SetFaceName(value);
            else if (key == u"Height") f.ftHeight = clampTo<std::int16_t>(num);
            else if (key == u"Attr") f.ftAttr = clampTo<std::uint8_t>(num);
            else if (key == u"Color") f.ftColor = TextToColor(value);
            else if (key == u"Shadow") f.ftShadow = clampTo<std::int16_t>(num);
            else if (key == u"ShadColor") f.ftShadColor = TextToColor(value);
            else if (key == u"Scale") f.ftScale = clampTo<std::int16_t>(num);
            else if (key == u"Script") f.ftScript = clampTo<std::int16_t>(num);
            else if (key == u"Underline") f.ftUnderline = clampTo<std::uint16_t>(num);
            else if (key == u"UnderlineColor") f.ftUnderlineColor = TextToColor(value);
            else if (key == u"Strikethrough") f.ftStrikethrough = clampTo<std::uint16_t>(num);
            else if (key == u"StrikeColor") f.ftStrikeColor = TextToColor(value);
        }
    }
    return std::make_unique<TFontItem>(f);
}

TFontItem::~TFontItem() = default;

// Both constructors call this once FAttributes is filled, since the values here are taken from it.
// The size, name and colour copied first record how the item started: ResetFont and ChangeFontName
// do not update them.
void TFontItem::initCommon()
{
    FEmSize = FAttributes.ftHeight;
    FEmFontname = FAttributes.FaceName();
    FEmColor = FAttributes.ftColor;
    FOpacity = 100;
    FBackgroundOpaque = false;
    FBackgroundColor = 0xFFFFFF;
    FTextColor = 0;
    FOffsetY = 0;
    m_layoutColor = ColorToAlpha(FAttributes.ftColor);
}

bool TFontItem::Write(QIODevice* stream) const
{
    const QByteArray b = FAttributes.ToBytes();
    return stream && stream->write(b) == b.size();
}

// The key names must stay equal, case included, to those InitFromText compares with, or the field
// is dropped when the text is read back.
QString TFontItem::ToText() const
{
    const TCharFormat& f = FAttributes;
    return QStringLiteral("Font(Fontname:%1;Height:%2;Attr:%3;Color:%4;Shadow:%5;ShadColor:%6;Scale:%7;"
                          "Script:%8;Underline:%9;UnderlineColor:%10;Strikethrough:%11;StrikeColor:%12)")
        .arg(f.FaceName())
        .arg(f.ftHeight)
        .arg(f.ftAttr)
        .arg(ColorToText(f.ftColor))
        .arg(f.ftShadow)
        .arg(ColorToText(f.ftShadColor))
        .arg(f.ftScale)
        .arg(f.ftScript)
        .arg(f.ftUnderline)
        .arg(ColorToText(f.ftUnderlineColor))
        .arg(f.ftStrikethrough)
        .arg(ColorToText(f.ftStrikeColor));
}

// Fills the caller's record and leaves fields it does not set as they came in. Bold becomes weight
// 400 and not bold 0, which the constructor reads back the same way, as it takes any weight above
// 0 for bold.
TFontTypeEx TFontItem::GetAttrToStdType(TFontTypeEx r) const
{
    // At most 31 characters are copied, so the zeroed array keeps a terminator.
    const QString face = FAttributes.FaceName().left(31);
    std::fill(std::begin(r.lfFaceName), std::end(r.lfFaceName), char16_t(0));
    for (qsizetype i = 0; i < face.size(); ++i)
        r.lfFaceName[i] = face.at(i).unicode();
    r.lfHeight = FAttributes.ftHeight;
    r.lfWeight = (FAttributes.ftAttr & kAttrBold) ? 400 : 0;
    r.lfItalic = (FAttributes.ftAttr & kAttrItalic) ? 1 : 0;
    r.lfUnderline = std::uint8_t(FAttributes.ftUnderline);
    r.lfStrikeOut = std::uint8_t(FAttributes.ftStrikethrough);
    r.lfColor = FAttributes.ftColor;
    r.lfShadow = FAttributes.ftShadow;
    r.lfShadColor = FAttributes.ftShadColor;
    r.lfScale = FAttributes.ftScale;
    r.lfScript = FAttributes.ftScript;
    r.lfUnderlineColor = FAttributes.ftUnderlineColor;
    r.lfStrikeColor = FAttributes.ftStrikeColor;
    r.lfHotLink = (FAttributes.ftAttr & kAttrHotLink) ? 1 : 0;
    return r;
}

// Decides whether two formats may share one table entry. A line or shadow colour counts only while
// that line or shadow is on: two formats without underline match even if their underline colours
// differ. ftReserved is left out, because replaceAll stores the entry's own index there and no two
// entries would then match.
bool TFontItem::CompareWithAttr(const TCharFormat& f) const
{
    const TCharFormat& a = FAttributes;
    return asciiEqualNoCase(a.FaceName(), f.FaceName()) && a.ftHeight == f.ftHeight && a.ftAttr == f.ftAttr
        && a.ftColor == f.ftColor && a.ftScale == f.ftScale && a.ftScript == f.ftScript
        && a.ftUnderline == f.ftUnderline && (a.ftUnderline == 0 || a.ftUnderlineColor == f.ftUnderlineColor)
        && a.ftStrikethrough == f.ftStrikethrough
        && (a.ftStrikethrough == 0 || a.ftStrikeColor == f.ftStrikeColor) && a.ftShadow == f.ftShadow
        && (a.ftShadow == 0 || a.ftShadColor == f.ftShadColor);
}

bool TFontItem::CompareWith(const TFontItem& other) const { return CompareWithAttr(other.FAttributes); }

// The way to change a format and its font together. Assigning FAttributes alone would leave the
// metrics of the old font in use.
void TFontItem::ResetFont(const TCharFormat& f)
{
    FAttributes = f;
    if (FAttributes.ftShadow == 0)
        FAttributes.ftShadColor = 0xC0C0C0;
    ReCreateFont();
}

// Guards every division by the scale: zero, negative, infinite or NaN values act as 1.
double TFontItem::scale() const
{
    const double s = EditorInfo ? double(EditorInfo->eiScale) : 1.0;
    return (std::isfinite(s) && s > 0) ? s : 1.0;
}

// Builds the font for the current format and derives the metrics. It does nothing before
// EditorInfo is set, so an unbound item has no usable widths. The bitmap font is tried first if
// the editor asks for it, and the system font otherwise.
void TFontItem::ReCreateFont()
{
    if (!EditorInfo)
        return;
    // Runs before any attribute is read, because the callback receives a pointer to the format and
    // may change it.
    if (FOnCreateFont)
        FOnCreateFont(EditorInfo->eiDocument, &FAttributes, this);
    IFontEngine* engine = EditorInfo->eiFontEngine ? EditorInfo->eiFontEngine : DefaultFontEngine();
    const double s = scale();
    const int points = clampHeight(FAttributes.ftHeight);
    const bool bold = FAttributes.ftAttr & kAttrBold;
    const bool italic = FAttributes.ftAttr & kAttrItalic;
    bool made = false;
    m_bitmap.reset(); // the old bitmap font goes back before a new one is asked for
    if (EditorInfo->eiUseDibFont) {
        m_bitmap = engine->CreateBitmapFont(FAttributes.FaceName(), std::max(1, RoundToInt(points * s)), bold, italic);
        if (m_bitmap) {
            m_bitmap->SetScriptMode(FAttributes.ftScript);
            m_bitmap->SetColor(FTextColor);
            // Baseline and line height are divided by the scale, so layout works in unscaled units
            // whatever the zoom.
            FBaseline = m_bitmap->Baseline() / s;
            FFontHeight = m_bitmap->LineHeight() / s;
            made = true;
        }
    }
    if (!made) {
        // The system path; also when no bitmap font supplies the face, so the item always
        // measures with a font of its own format.
        QString face = FAttributes.FaceName();
        int stretch = QFont::Unstretched;
        const qsizetype dash = face.indexOf(u'-');
        // The suffix is cut off whether or not stretchOf knows it: "Sans-Condensed" asks for
        // family "Sans" with a condensed stretch, "Sans-Bold" for family "Sans" unstretched.
        if (dash >= 0) {
            stretch = stretchOf(face.mid(dash + 1));
            face = face.left(dash);
        }
        // Raised or lowered text is made 4 points smaller, but never below 1 point.
        const int sized = std::max(1, points - (FAttributes.ftScript != 0 ? 4 : 0));
        TSystemFontRequest req;
        req.Family = face;
        req.Stretch = stretch;
        // Converts points to pixels at 96 per inch: 12 points at scale 1 give 16 pixels, at scale
        // 2 they give 32.
        req.PixelSize = sized * 96.0 / 72.0 * s;
        req.Bold = bold;
        req.Italic = italic;
        m_system = engine->CreateSystemFont(req);
        m_layoutColor = ColorToAlpha(FAttributes.ftColor);
        FFontHeight = m_system->TextHeight(u"gH") / s;
        // These two widths stay in scaled pixels, unlike the height and baseline, so they can be
        // combined directly with what sysWidth returns. Dividing them here as well would apply the
        // scale twice.
        FAWidth = m_system->TextWidth(u"a");
        // The space is measured in front of an "a" and the "a" taken off again, so the blank is
        // never at the end of the string, where a measure could drop it.
        FSpaceWidth = m_system->TextWidth(u" a") - FAWidth;
        FBaseline = m_system->Baseline() / s;
        FOffsetY = 0;
        if (EditorInfo->FOnGetDescent) {
            // The callback answers in scaled pixels. Drawing subtracts the offset from the top of
            // the glyphs, so a positive value raises the text but not its underline or strike
            // line.
            float d = 0;
            EditorInfo->FOnGetDescent(this, d);
            FOffsetY = std::isfinite(d) ? d / s : 0.0;
        }
        // Zero means no scaling was given and is stored as 100. This changes the format itself, so
        // later comparisons and saved records see 100.
        if (FAttributes.ftScale == 0)
            FAttributes.ftScale = 100;
        made = true;
    }
    // Moves the baseline for script text, with y growing downwards. With a baseline of 12, a
    // negative script drops the text by 3 and a positive one lifts it by 4.
    if (FAttributes.ftScript < 0)
        ftPosition = FBaseline / 4;
    else if (FAttributes.ftScript > 0)
        ftPosition = -FBaseline / 3;
    else
        ftPosition = 0;
}

void TFontItem::ChangeFontSize(int oldSize, int newSize)
{
    if (FAttributes.ftHeight == oldSize) {
        TCharFormat f = FAttributes;
        f.ftHeight = clampTo<std::int16_t>(newSize);
        ResetFont(f);
    }
}

// Works on a copy, so leaving early at a name or size that does not match changes nothing. An
// OldSize of 0 or less matches every size. For Bold, Italic, Underline and Strikethrough a
// negative value means keep the present setting, and 0 switches it off.
void TFontItem::ChangeFontName(const TChangeFont& c)
{
    TCharFormat f = FAttributes;
    if (!asciiEqualNoCase(f.FaceName(), c.OldName.left(128)))
        return;
    f.SetFaceName(c.NewName.left(128));
    if (c.OldSize > 0 && c.OldSize != f.ftHeight)
        return;
    if (c.Bold >= 0)
        f.ftAttr = std::uint8_t(c.Bold > 0 ? (f.ftAttr | kAttrBold) : (f.ftAttr & ~kAttrBold));
    if (c.Italic >= 0)
        f.ftAttr = std::uint8_t(c.Italic > 0 ? (f.ftAttr | kAttrItalic) : (f.ftAttr & ~kAttrItalic));
    if (c.Underline >= 0) {
        f.ftUnderline = clampTo<std::uint16_t>(c.Underline);
        f.ftUnderlineColor = c.UnderlineColor;
    }
    if (c.Strikethrough >= 0) {
        f.ftStrikethrough = clampTo<std::uint16_t>(c.Strikethrough);
        f.ftStrikeColor = c.StrikeColor;
    }
    if (c.Size > 0)
        f.ftHeight = clampTo<std::int16_t>(c.Size);
    ResetFont(f);
}

void TFontItem::EnlargeReduceSize(int delta)
{
    TCharFormat f = FAttributes;
    // The sum is made in 64 bits and then saturated, so a large delta cannot wrap. The stored
    // height may leave the permitted point range; ReCreateFont clamps only the size it requests.
    f.ftHeight = clampTo<std::int16_t>(qint64(f.ftHeight) + delta);
    ResetFont(f);
}

void TFontItem::Monochrome()
{
    auto mono = [](std::uint32_t& c) { c = ColorLuminance(c) >= 128 ? 0xFFFFFF : 0; };
    mono(FAttributes.ftColor);
    mono(FAttributes.ftShadColor);
    mono(FAttributes.ftUnderlineColor);
    mono(FAttributes.ftStrikeColor);
}

// Changes the stored format as well as the drawing colour, and needs no new font because colour
// does not affect the metrics.
void TFontItem::SetColor(std::uint32_t c)
{
    if (c == FAttributes.ftColor)
        return;
    FAttributes.ftColor = c;
    if (m_bitmap)
        m_bitmap->SetColor(c);
    m_layoutColor = ColorToAlpha(c);
}

// Changes only the colour used for drawing. The stored format keeps its own colour, so comparing
// and saving are not affected.
void TFontItem::SetTextColor(std::uint32_t c)
{
    FTextColor = c;
    if (m_bitmap)
        m_bitmap->SetColor(c);
    m_layoutColor = ColorToAlpha(c);
}

// ---- measuring ----

double TFontItem::sysWidth(QStringView s) const { return m_system ? m_system->TextWidth(s) : 0.0; }

double TFontItem::CharWidth(QChar ch)
{
    const double s = scale();
    if (m_bitmap) {
        m_bitmap->SetScriptMode(FAttributes.ftScript);
        return m_bitmap->CharWidth(ch) / s;
    }
    // A space gets the justification share here too, so adding up single characters agrees with a
    // justified line.
    if (ch == u' ')
        return FSpaceWidth / s + g_extraPerSpace;
    return sysWidth(QStringView(&ch, 1)) / s;
}

// Measures a justified line as the sum of its words and spaces. For "ab cd" it adds "ab", one
// space with its extra, then "cd". Work is done in scaled pixels, which is why the unscaled extra
// is multiplied by the scale, and the sum is divided once at the end. Two spaces in a row give an
// empty word of width 0 between them.
double TFontItem::measureWordByWord(const QChar* p, int n) const
{
    const double s = scale();
    double sum = 0;
    int ws = 0;
    for (int i = 0; i < n; ++i) {
        const bool space = p[i] == u' ';
        if (space || i == n - 1) {
            const int we = space ? i : i + 1;
            QString word(p + ws, we - ws);
            word.append(u'a');
            sum += sysWidth(word) - FAWidth;
            if (space)
                sum += FSpaceWidth + g_extraPerSpace * s;
            ws = i + 1;
        }
    }
    return sum / s;
}

double TFontItem::TextWidth(const QChar* p, int n)
{
    if (!p || n <= 0)
        return 0;
    const double s = scale();
    if (m_bitmap) {
        m_bitmap->SetScriptMode(FAttributes.ftScript);
        return m_bitmap->TextWidth(p, n) / s;
    }
    // A justified line takes the same word steps as TextOut, so that the measured width and the
    // drawn width agree.
    if (g_extraPerSpace > 0)
        return measureWordByWord(p, n);
    // The run ends at the first U+0000, even if n reaches further.
    int len = 0;
    while (len < n && p[len] != QChar(0))
        ++len;
    // The appended "a" keeps trailing blanks in the measure.
    QString run(p, len);
    run.append(u'a');
    return (sysWidth(run) - FAWidth) / s;
}

// ---- drawing ----

double TFontItem::TextOut(TCanvas* canvas, const QChar* p, int n, double x, double y, bool measured)
{
    if (!p || n <= 0)
        return 0;
    const double s = scale();
    // The y passed in is the baseline of the line, not its top. The script shift is added here, so
    // callers pass the same y for normal and raised text.
    const double baseline = y + ftPosition;
    if (m_bitmap) {
        m_bitmap->SetScriptMode(FAttributes.ftScript);
        TBitmapDrawStyle st;
        st.Opacity = FOpacity;
        st.Underline = CurrentUnderline;
        st.UnderlineColor = CurrentUnderlineColor;
        st.Strike = FAttributes.ftStrikethrough;
        st.StrikeColor = FAttributes.ftStrikeColor;
        st.Shadow = FAttributes.ftShadow != 0;
        st.ShadowColor = FAttributes.ftShadColor;
        // The bitmap font is given the top of the text, hence the baseline height is taken off,
        // and draws underline, strike line and shadow itself from the style.
        const double w = m_bitmap->WriteText(canvas, p, n, float(x * s), float((baseline - FBaseline) * s), st);
        return w / s;
    }
    const double top = baseline - FBaseline;
    const float opacity = float(FOpacity) / 100.0f;
    double w = 0;
    if (g_extraPerSpace > 0) {
        // The pen moves in scaled pixels and must advance by the same amounts as
        // measureWordByWord, or right edges would no longer meet the measured width.
        double pen = x * s;
        int ws = 0;
        for (int i = 0; i < n; ++i) {
            const bool space = p[i] == u' ';
            if (space || i == n - 1) {
                const int we = space ? i : i + 1;
                if (we > ws && m_system)
                    m_system->Draw(canvas, QStringView(p + ws, we - ws), QPointF(pen, (top - FOffsetY) * s),
                                   m_layoutColor, opacity);
                QString word(p + ws, we - ws);
                word.append(u'a');
                pen += sysWidth(word) - FAWidth;
                if (space)
                    pen += FSpaceWidth + g_extraPerSpace * s;
                ws = i + 1;
            }
        }
        w = pen / s - x;
    } else {
        if (m_system)
            m_system->Draw(canvas, QStringView(p, n), QPointF(x * s, (top - FOffsetY) * s), m_layoutColor, opacity);
        // Skips the costly measure if nobody needs the width. The result is then 0, so a caller
        // that wants the width must pass measured as true.
        if (!measured && CurrentUnderline == 0 && FAttributes.ftStrikethrough == 0)
            return 0;
        w = TextWidth(p, n);
    }
    // Both lines span the full width, including the extra given to spaces, and are placed on whole
    // pixels. The thickness is at least 1 so that they stay visible at small scales.
    if (CurrentUnderline != 0)
        DrawTextUnderline(canvas, float(RoundToInt(x * s)), float(RoundToInt(baseline * s)), RoundToInt(w * s), 0,
                          CurrentUnderline, RoundToInt(2 * s), std::max(1, RoundToInt(s)), CurrentUnderlineColor,
                          FOpacity);
    if (FAttributes.ftStrikethrough != 0)
        DrawTextStrikeOut(canvas, float(RoundToInt(x * s)), float(RoundToInt(top * s)), RoundToInt(w * s),
                          RoundToInt(FBaseline * s), FAttributes.ftStrikethrough, RoundToInt(FBaseline * s / 4),
                          std::max(1, RoundToInt(s)), FAttributes.ftStrikeColor, FOpacity);
    return w;
}

// Returns how many characters go on the line. Overflow is tested only at a space, a line end or
// the end of the text, and then the line ends at the last space that fitted. With a width of 45
// and every character 10 wide, "ab cd ef" is fine at its first space (20), but "ab cd" reaches 50
// at the second, so the result is 2.
int TFontItem::findBreak(const QChar* p, int k, const QRect& r)
{
    int result = k;
    double wordStart = r.left();
    double wordWidth = 0;
    const double right = r.left() + r.width();
    for (int i = 0; i <= k; ++i) {
        const bool overflow = wordStart + wordWidth > right;
        const char16_t c = i < k ? p[i].unicode() : char16_t(0);
        if (i < k && (c == u'\r' || c == u'\n' || c == 0))
            return overflow ? result : i;
        if (i == k)
            return overflow ? result : k;
        if (c == u' ') {
            if (overflow)
                return result;
            result = i;
            wordStart = wordStart + wordWidth + CharWidth(QChar(u' '));
            wordWidth = 0;
        } else {
            wordWidth += CharWidth(p[i]);
        }
    }
    return result;
}

// Wraps and draws text in a rectangle and returns the height of all lines, including those cut off
// by the clip. Alignment 1 centres, 2 sets right, 3 justifies, and other values set left. Layout
// is in unscaled units; only the clip is scaled here.
double TFontItem::DrawText(TCanvas* canvas, const QRectF& r, const QChar* p, int n, int alignment)
{
    if (!canvas || !p || n <= 0)
        return 0;
    const double s = scale();
    canvas->SaveState();
    canvas->IntersectClipRect(QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s));
    double baseline = r.top() + FBaseline;
    double total = 0;
    const QRect rr(RoundToInt(r.left()), RoundToInt(r.top()), RoundToInt(r.width()), RoundToInt(r.height()));
    int pos = 0;
    int remaining = n;
    while (remaining > 0) {
        // Must come before findBreak and TextWidth. Both include the extra per space, so the
        // stretch of the line above would otherwise move this line's break.
        SetTextJustification(0, 0, 1);
        const QChar* q = p + pos;
        const int k = findBreak(q, remaining, rr);
        const char16_t bc = k < remaining ? q[k].unicode() : char16_t(0);
        // The end of the text counts as the end of a paragraph, so a closing line is not stretched
        // by justification.
        const bool lastOfPara = bc == u'\r' || bc == u'\n' || bc == 0;
        if (k > 0) {
            double x = r.left();
            const double lw = TextWidth(q, k);
            if (alignment == 1)
                x = r.left() + (r.width() - lw) / 2;
            else if (alignment == 2)
                x = r.right() - lw;
            else if (alignment == 3 && !lastOfPara) {
                // Spaces at the end of the line are not counted as breaks, since width given to
                // them would not bring the last word to the right edge.
                int last = k - 1;
                while (last >= 0 && q[last] == u' ')
                    --last;
                int spaces = 0;
                for (int i = 0; i < last; ++i)
                    spaces += q[i] == u' ';
                if (spaces > 1)
                    SetTextJustification(RoundToInt(r.width() - lw), spaces, 1);
            }
            TextOut(canvas, q, k, x, baseline);
        }
        total += FFontHeight;
        // The break character is used up with its line, so a wrapped space does not open the next
        // one. This makes at least 1 each time, even for an empty line, which keeps the loop
        // moving; after the last line the rest may become -1, which also ends it.
        int consumed = k + 1;
        // A CR break takes its LF with it.
        if (bc == u'\r' && k + 1 < remaining && q[k + 1] == u'\n')
            ++consumed;
        remaining -= consumed;
        pos += consumed;
        baseline += FFontHeight;
        if (FFontHeight <= 0 && k == 0 && consumed <= 0)
            break;
    }
    // Clears the shared setting so that a justified line does not affect text measured later by
    // other items.
    SetTextJustification(0, 0, 1);
    canvas->RestoreState();
    return total;
}

// Fills a gap with dots for kind 1, dashes for kind 2 and underscores for the rest. One glyph
// width stays free at the start, and each glyph must end before x2: with a width of 5 from 0 to
// 22, glyphs stand at 5, 10 and 15.
void TFontItem::DrawLeader(TCanvas* canvas, double x1, double x2, double y, int kind)
{
    const QChar ch = kind == 1 ? QChar(u'.') : kind == 2 ? QChar(u'-') : QChar(u'_');
    const double w = TextWidth(&ch, 1);
    // A leader of no width would never reach x2.
    if (!(w > 0) || !std::isfinite(x1) || !std::isfinite(x2))
        return;
    for (double x = x1 + w; x2 > x; x += w)
        if (x + w < x2)
            TextOut(canvas, &ch, 1, x, y);
}

void TFontItem::PreviewFont(TCanvas* canvas, double x, double y, const QString& text)
{
    // Resets the drawing colour to that of the format, as an earlier SetTextColor may have left
    // another one. The given y is the top of the text, so the baseline is added below.
    SetTextColor(FAttributes.ftColor);
    TextOut(canvas, text.constData(), int(text.size()), x, y + FBaseline);
}

QString TFontItem::describe(bool en) const
{
    const TCharFormat& f = FAttributes;
    const QString crlf = QStringLiteral("\r\n");
    QString s = (en ? QStringLiteral("~BCharacter format:~b") : QStringLiteral("Định dạng chữ:")) + crlf;
    s += en ? QStringLiteral("     Font name: ") : QStringLiteral("     Font chữ: ");
    s += f.FaceName();
    s += en ? QStringLiteral("; Font size: ") : QStringLiteral("; Cỡ chữ: ");
    s += QString::number(f.ftHeight) + u';' + crlf + QStringLiteral("     ");
    if (f.ftAttr == 0) {
        s += en ? QStringLiteral("Regular; ") : QStringLiteral("Bình thường; ");
    } else {
        if (f.ftAttr & kAttrBold)
            s += en ? QStringLiteral("Bold; ") : QStringLiteral("Đậm; ");
        if (f.ftAttr & kAttrItalic)
            s += en ? QStringLiteral("Italic; ") : QStringLiteral("Nghiêng; ");
    }
    if (f.ftUnderline != 0)
        s += en ? QStringLiteral("Underline; ") : QStringLiteral("Gạch dưới; ");
    if (f.ftStrikethrough != 0)
        s += en ? QStringLiteral("Strikethrough") : QStringLiteral("Gạch giữa");
    s += QStringLiteral("; ") + crlf;
    if (f.ftShadow != 0)
        s += (en ? QStringLiteral("     Shadow: ") : QStringLiteral("     Đổ bóng: ")) + QString::number(f.ftShadow)
            + QStringLiteral("; ");
    else
        s += en ? QStringLiteral("     No shadow; ") : QStringLiteral("     Không đổ bóng; ");
    s += (en ? QStringLiteral("Scale: ") : QStringLiteral("Co giãn: ")) + QString::number(f.ftScale) + QStringLiteral("%; ");
    if (f.ftScript > 0)
        s += en ? QStringLiteral("Superscript") : QStringLiteral("Chỉ số trên");
    else if (f.ftScript < 0)
        s += en ? QStringLiteral("Subscript") : QStringLiteral("Chỉ số dưới");
    return s;
}

QString TFontItem::Description() const { return describe(false); }
QString TFontItem::EnglishDescription() const { return describe(true); }

// ---- table ----

void TEditorFonts::bind(TFontItem& item, bool hook)
{
    // The order matters: ReCreateFont returns at once without EditorInfo, and it calls the hook,
    // so both must be in place before it.
    item.EditorInfo = EditorInfo;
    if (hook)
        item.FOnCreateFont = FOnCreateFont;
    item.ReCreateFont();
}

// Emptying the table must put a default entry back, because format bytes of 0 still refer to entry
// 0.
void TEditorFonts::Clear()
{
    List.clear();
    CreateDefaultFont();
}

void TEditorFonts::CreateDefaultFont()
{
    const TCharFormat f = EditorInfo ? EditorInfo->GetDefaultCharFormat() : IEditorView::DefaultFontFormat();
    auto item = std::make_unique<TFontItem>(f);
    // The default entry is built without the creation hook; RecreateFonts installs it later.
    bind(*item, false);
    List.push_back(std::move(item));
}

// Entry 0 serves as the default, so it is rewritten in place and text that uses index 0 takes on
// the new look.
void TEditorFonts::SetDefaultFormat(const TCharFormat& f)
{
    if (List.empty()) {
        auto item = std::make_unique<TFontItem>(f);
        bind(*item, true);
        List.push_back(std::move(item));
        return;
    }
    List[0]->SetFormat(f);
    List[0]->ReCreateFont();
}

// Takes ownership and returns the new index. It neither checks the size limit nor creates the
// font; SearchFont does both before it calls this.
int TEditorFonts::Add(std::unique_ptr<TFontItem> item)
{
    List.push_back(std::move(item));
    return Count() - 1;
}

int TEditorFonts::GetCompatibleFont(const TCharFormat& f) const
{
    for (int i = 0; i < Count(); ++i)
        if (List[std::size_t(i)]->CompareWithAttr(f))
            return i;
    return -1;
}

int TEditorFonts::AddFontFormat(const TCharFormat& f)
{
    const int i = GetCompatibleFont(f);
    return i >= 0 ? i : SearchFont(f);
}

// Finds or creates an entry. A full table returns Count(), an index that no entry has and that
// SetFormatChars ignores. A template document may not grow its table and gets the last entry.
int TEditorFonts::SearchFont(const TCharFormat& f)
{
    const int i = GetCompatibleFont(f);
    if (i >= 0)
        return i;
    if (Count() >= kMaxFormats)
        return Count();
    if (EditorInfo && EditorInfo->eiEditorType == TEditorDocumentType::dtUseTemplate)
        return Count() - 1;
    auto item = std::make_unique<TFontItem>(f);
    bind(*item, true);
    return Add(std::move(item));
}

// Tells whether text outside the selection uses the entry. A selection from 5 to 9 skips positions
// 5 to 8; without a selection both limits are 0 and the whole text is searched. Template documents
// always answer true, which stops GetFormat from rewriting their entries.
bool TEditorFonts::OtherUseFont(int index) const
{
    if (!EditorInfo || !EditorInfo->eiBuffers)
        return false;
    if (EditorInfo->eiEditorType == TEditorDocumentType::dtUseTemplate)
        return true;
    const TEditorBuffer& b = *EditorInfo->eiBuffers;
    const std::uint32_t n = b.TextLength();
    std::uint32_t lo = 0, hi = 0;
    if (EditorInfo->eiSelecting) {
        lo = std::min(EditorInfo->eiSelStart, EditorInfo->eiSelEnd);
        hi = std::max(EditorInfo->eiSelStart, EditorInfo->eiSelEnd);
    }
    const char16_t* t = b.TextBuffer();
    const std::uint8_t* fb = b.FormatBuffer();
    for (std::uint32_t p = 0; p <= n; ++p) {
        if (p >= lo && p < hi)
            continue;
        // The mask removes the mark flag, so marked characters count as users of the entry too.
        if (isPlainChar(t[p]) && (fb[p] & 0x7F) == index)
            return true;
    }
    return false;
}

// Keeps the table small. If no entry matches and only the selection uses the current one, that
// entry is rewritten in place and the selected text needs no new index. Otherwise a rewrite would
// restyle other text, so a separate entry is searched or added.
int TEditorFonts::GetFormat(int current, const TCharFormat& f)
{
    const int i = GetCompatibleFont(f);
    if (i >= 0)
        return i;
    if (current < 0 || current >= Count() || OtherUseFont(current))
        return SearchFont(f);
    List[std::size_t(current)]->ResetFont(f);
    return current;
}

void TEditorFonts::ChangeFontSize(int oldSize, int newSize)
{
    for (auto& i : List)
        i->ChangeFontSize(oldSize, newSize);
}

void TEditorFonts::ChangeFontName(const TChangeFont& c)
{
    for (auto& i : List)
        i->ChangeFontName(c);
}

void TEditorFonts::EnlargeReduceSize(int delta)
{
    for (auto& i : List)
        i->EnlargeReduceSize(delta);
}

void TEditorFonts::Monochrome()
{
    for (auto& i : List)
        i->Monochrome();
}

// Both ends are inclusive and are cut to the text, so the terminator's byte is never touched.
// Writing the bare index also clears the mark flag: a byte of 0x83 given index 5 becomes 0x05.
void TEditorFonts::SetFormatChars(std::int64_t first, std::int64_t last, int index)
{
    // A byte holds 7 bits of index: an entry beyond 127 (a table read over-full from a
    // block) cannot be stored and would read as a marked lower entry.
    if (!EditorInfo || !EditorInfo->eiBuffers || index < 0 || index >= std::min(Count(), kMaxFormats))
        return;
    TEditorBuffer& b = *EditorInfo->eiBuffers;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, std::int64_t(b.TextLength()) - 1);
    for (std::int64_t i = first; i <= last; ++i)
        if (isPlainChar(b.TextBuffer()[i]))
            b.FormatBuffer()[i] = std::uint8_t(index);
}

QByteArray TEditorFonts::SaveToBytes() const
{
    QByteArray out;
    out.reserve(qsizetype(Size()));
    for (const auto& i : List)
        out.append(i->Format().ToBytes());
    return out;
}

bool TEditorFonts::SaveToStream(QIODevice* stream) const
{
    const QByteArray b = SaveToBytes();
    return stream && stream->write(b) == b.size();
}

// Takes over a complete new table. Each format receives its own index in ftReserved before bind
// creates the font. Format bytes in the text are not renumbered here, so they must already fit the
// new table.
void TEditorFonts::replaceAll(std::vector<std::unique_ptr<TFontItem>> items)
{
    List = std::move(items);
    for (int i = 0; i < Count(); ++i) {
        TCharFormat f = List[std::size_t(i)]->Format();
        f.ftReserved = i;
        List[std::size_t(i)]->SetFormat(f);
        bind(*List[std::size_t(i)], true);
    }
    if (List.empty())
        CreateDefaultFont();
}

// Reads all records before it touches the table, so a bad block returns -1 and leaves the old
// entries. On success it returns the offset behind the records: 2 records of 84 bytes from offset
// 23 end at 191.
qint64 TEditorFonts::LoadFrom(QByteArrayView block, qint64 offset, int count)
{
    auto items = ReadTableItems<TFontItem, TCharFormat, kCharFormatSize>(block, offset, count);
    if (!items)
        return -1;
    replaceAll(std::move(*items));
    return offset + qint64(count) * kCharFormatSize;
}

bool TEditorFonts::Read(QIODevice* stream, int count)
{
    auto items = ReadTableItems<TFontItem>(stream, count);
    if (!items)
        return false;
    replaceAll(std::move(*items));
    return true;
}

// Hands the present hook to every entry first, including a default entry that was made without
// one.
void TEditorFonts::RecreateFonts()
{
    for (auto& i : List) {
        i->FOnCreateFont = FOnCreateFont;
        i->ReCreateFont();
    }
}

// Deletes an entry and renumbers the text to suit. Characters that used it fall back to index 0,
// and higher indexes move down by one with their mark kept: after entry 2 is deleted, 0x85 becomes
// 0x84.
void TEditorFonts::DeleteFormat(int index)
{
    // The table keeps its default entry: the last one is never deleted.
    if (index < 0 || index >= Count() || Count() <= 1)
        return;
    if (EditorInfo && EditorInfo->eiBuffers) {
        TEditorBuffer& b = *EditorInfo->eiBuffers;
        for (std::uint32_t p = 0; p < b.TextLength(); ++p) {
            if (!isPlainChar(b.TextBuffer()[p]))
                continue;
            std::uint8_t& fb = b.FormatBuffer()[p];
            const int k = fb & 0x7F;
            const std::uint8_t mark = fb & 0x80;
            if (k == index)
                fb = mark;
            else if (k > index)
                fb = std::uint8_t((k - 1) | mark);
        }
    }
    List.erase(List.begin() + index);
    // The check belongs here at the end, since between the renumbering and the erase the bytes and
    // the table do not agree.
    DebugCheckWellFormed(EditorInfo);
}

bool TEditorFonts::usedByText(int index) const
{
    if (!EditorInfo || !EditorInfo->eiBuffers)
        return false;
    const TEditorBuffer& b = *EditorInfo->eiBuffers;
    for (std::uint32_t p = 0; p < b.TextLength(); ++p)
        if (isPlainChar(b.TextBuffer()[p]) && (b.FormatBuffer()[p] & 0x7F) == index)
            return true;
    return false;
}

// First merges equal entries, then drops those no character uses. Both passes run from the top
// down, because a deletion shifts only higher indexes, which have already been handled. At least
// one entry remains.
void TEditorFonts::RemoveSames()
{
    if (Count() < 2)
        return;
    for (int i = Count() - 1; i >= 0 && Count() > 1; --i) {
        if (i >= Count())
            continue;
        int j = -1;
        for (int k = 0; k < Count(); ++k)
            if (k != i && List[std::size_t(i)]->CompareWith(*List[std::size_t(k)])) {
                // The first match is always below i: an equal entry above it would already have
                // been merged away. Deleting i therefore leaves j valid.
                j = k;
                break;
            }
        if (j < 0)
            continue;
        if (EditorInfo && EditorInfo->eiBuffers) {
            TEditorBuffer& b = *EditorInfo->eiBuffers;
            for (std::uint32_t p = 0; p < b.TextLength(); ++p) {
                std::uint8_t& fb = b.FormatBuffer()[p];
                // Text must move to j before the deletion, because DeleteFormat would send
                // characters that still use i to index 0. If entry 3 equals entry 1, bytes of 3
                // become 1 and 0x83 becomes 0x81.
                if (isPlainChar(b.TextBuffer()[p]) && (fb & 0x7F) == i)
                    fb = std::uint8_t(j | (fb & 0x80));
            }
        }
        DeleteFormat(i);
    }
    for (int i = Count() - 1; i >= 0 && Count() > 1; --i)
        if (!usedByText(i))
            DeleteFormat(i);
}

int TEditorFonts::FontIDOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (asciiEqualNoCase(List[std::size_t(i)]->EmFontname(), name))
            return i;
    return -1;
}

// An index outside the table gives entry 0, so null comes back only from an empty table. The table
// keeps ownership, and the pointer ends with its entry, for example in DeleteFormat or replaceAll.
TFontItem* TEditorFonts::GetFormatItem(int index) const
{
    if (List.empty())
        return nullptr;
    if (index < 0 || index >= Count())
        index = 0;
    return List[std::size_t(index)].get();
}

// Unlike GetFormatItem, a bad index does not fall back to entry 0 here but gives colour 0.
std::uint32_t TEditorFonts::GetFontColor(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return List[std::size_t(index)]->Color();
}

void TEditorFonts::SetFontColor(int index, std::uint32_t color)
{
    if (index >= 0 && index < Count())
        List[std::size_t(index)]->SetColor(color);
}

} // namespace lumora::editor
