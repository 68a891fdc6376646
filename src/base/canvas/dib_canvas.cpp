/*
 * Draws text, shapes and bitmaps on the surface of a TDGDibContext, turning the caller's units
 * into pixels with m_scale and, in ToPixels, the view-port origin. Text takes one of two routes:
 * through a bitmap font while m_currentDibFont is set, otherwise through a QFont with cached
 * metrics. Changes of family, size, style or script mode end in FontChanged, which picks the route
 * and refreshes the baseline and space width that measuring and drawing share. Manager fonts are
 * shared, so this canvas's settings are written into them again before use. Justification is set
 * per line, before that line is drawn.
 */
#include "base/canvas/dib_canvas.h"
#include "base/canvas/equation_row.h"

#include "base/font/font_manager.h"
#include "platform/os/os.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace lumora::base {

namespace {

// Lets callers measure the spaces at the end with m_spaceWidth and the body before them through
// the width cache. "ab  " gives 2; a text of nothing but spaces gives its whole length, which
// leaves an empty body.
int TrailingSpaces(const QString& s)
{
    int k = 0;
    for (qsizetype i = s.size() - 1; i >= 0 && s[i] == QLatin1Char(' '); --i)
        ++k;
    return k;
}

// Sizes reach the canvas from stored documents: keep them to numbers that convert.
float SaneSize(float size)
{
    // NaN compares false with both bounds and would pass through the clamp unchanged, so it has to
    // be caught first. An infinite size also becomes 12 here, not 4096.
    if (!std::isfinite(size))
        return 12;
    return std::clamp(size, 0.0f, 4096.0f);
}

// The font reads this canvas's justification for the length of one measure or draw only:
// fonts are shared, and outlive the canvases that drew with them.
class JustifyScope {
public:
    // The previous pointer is saved, not assumed null, so nested scopes on one font unwind
    // correctly in reverse order. The font must outlive the scope, because the destructor writes
    // to it.
    JustifyScope(TDibFont* font, TTextJustificationInfo* info)
        : m_font(font), m_saved(font->JustificationInfo)
    {
        m_font->JustificationInfo = info;
    }
    ~JustifyScope() { m_font->JustificationInfo = m_saved; }
    // A copy would put the saved pointer back a second time, possibly over one that another scope
    // had set since.
    JustifyScope(const JustifyScope&) = delete;
    JustifyScope& operator=(const JustifyScope&) = delete;

private:
    TDibFont* m_font;
    TTextJustificationInfo* m_saved;
};

// Bounds a surface side to 1..4096 pixels. Zero and negative sides become 20, the side the default
// constructor asks for; 5000 becomes 4096.
int ClampCanvasSide(int v)
{
    if (v <= 0)
        return 20;
    if (v > 4095)
        return 4096;
    return v;
}

} // namespace

// ---- construction ----

TDibCanvas::TDibCanvas(TCanvasQuality quality) : m_quality(quality)
{
    m_context = new TDGDibContext(10, 10, m_quality);
    SetCanvasSize(20, 20);
    Init();
}

TDibCanvas::TDibCanvas(QImage* bitmap, TCanvasQuality quality) : m_quality(quality)
{
    // release() takes the context out of its smart pointer, so from here it is freed by hand
    // wherever m_ownContext is tested.
    m_context = TDGDibContext::CreateFrom(bitmap, m_quality).release();
    Init();
}

// The scale must be known before FontChanged runs, since both font routes multiply the font size
// by it. It must also be positive, because measured pixels are divided by it on their way back to
// the caller.
void TDibCanvas::Init()
{
    m_scale = os::ScreenScale();
    if (m_scale <= 0)
        m_scale = 1;
    FontChanged();
}

TDibCanvas::~TDibCanvas()
{
    // Hands the manager's fonts back. A font given through SetDibFont is not in the four slots, so
    // it is left to its owner, just as a context given through SetCanvasContext is below.
    ReleaseDibFonts();
    if (m_ownContext)
        delete m_context;
}

// ---- surface ----

void TDibCanvas::SetCanvasSize(int width, int height)
{
    const int w = ClampCanvasSide(width);
    const int h = ClampCanvasSide(height);
    // The clamped sides are compared, so asking for a width of -5 on a canvas 20 wide counts as no
    // change. An unchanged size keeps the surface with its pixels; any other size starts a new
    // surface and copies nothing over.
    if (m_context && w == CanvasWidth() && h == CanvasHeight())
        return;
    if (m_ownContext)
        delete m_context;
    m_context = new TDGDibContext(w, h, m_quality);
    m_ownContext = true;
}

// The context is borrowed: the caller keeps ownership and must keep it alive while this canvas
// uses it. Null is accepted, and the drawing methods then do nothing. A later SetCanvasSize that
// changes the size returns to an owned surface.
void TDibCanvas::SetCanvasContext(TDGDibContext* context)
{
    if (m_ownContext)
        delete m_context;
    m_context = context;
    m_ownContext = false;
}

void TDibCanvas::SetViewPort(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

bool TDibCanvas::BeginScene()
{
    TCanvas* c = Canvas();
    return c && c->BeginScene();
}

void TDibCanvas::EndScene()
{
    if (TCanvas* c = Canvas())
        c->EndScene();
}

void TDibCanvas::Clear()
{
    if (m_context)
        m_context->Clear();
}

void TDibCanvas::Draw(TCanvas* target, float x, float y, float opacity)
{
    if (m_context)
        m_context->DrawOn(target, x, y, opacity);
}

void TDibCanvas::DrawStretchOn(TCanvas* target, float x, float y, float w, float h, float opacity)
{
    if (m_context)
        m_context->DrawStretchOn(target, x, y, w, h, opacity);
}

void TDibCanvas::ScrollContent(float dx, float dy)
{
    // The shift is rounded to whole pixels on each call: a dx of 3 at scale 1.25 is 3.75 and moves
    // the content by 4.
    if (m_context)
        m_context->ScrollContent(RoundToInt(dx * m_scale), RoundToInt(dy * m_scale));
}

QImage* TDibCanvas::Bitmap() const { return m_context ? m_context->Bitmap() : nullptr; }

void TDibCanvas::SetBitmap(QImage* bitmap)
{
    if (!m_context)
        return;
    m_context->SetBitmap(bitmap);
}

TCanvas* TDibCanvas::Canvas() const { return m_context ? m_context->Canvas() : nullptr; }

// ---- coordinates ----

QPointF TDibCanvas::ToPixels(float x, float y) const
{
    // The origin is in the caller's units, so it is added before scaling: x = 4 with an origin of
    // 10 at scale 1.5 gives 21 pixels.
    return QPointF((double(x) + m_originX) * m_scale, (double(y) + m_originY) * m_scale);
}

QRectF TDibCanvas::ToPixels(const QRectF& r) const
{
    return QRectF(ToPixels(float(r.left()), float(r.top())),
                  ToPixels(float(r.right()), float(r.bottom())));
}

// Scales without adding the view-port origin, for callers that need a size or a position that does
// not move with the view port.
QRectF TDibCanvas::ScaledOnly(const QRectF& r) const
{
    return QRectF(r.left() * m_scale, r.top() * m_scale, r.width() * m_scale, r.height() * m_scale);
}

// ---- fonts ----

void TDibCanvas::ReleaseDibFonts()
{
    // Returns the four style fonts to the manager and empties their slots, even when there is no
    // manager to take them. m_currentDibFont may point at one of them, so it is cleared too,
    // unless it is a caller's font. Callers that go on using the canvas run FontChanged next to
    // choose a font again.
    TDibFontManager* mgr = CurrentFontManager();
    for (TDibFont** slot : {&m_dfRegular, &m_dfBold, &m_dfItalic, &m_dfBoldItalic}) {
        if (*slot && mgr)
            mgr->DeleteFont(*slot);
        *slot = nullptr;
    }
    if (!m_usingExternalDibFont)
        m_currentDibFont = nullptr;
}

bool TDibCanvas::SymbolFamily() const
{
    return m_font.Family.compare(QLatin1String(kSymbolFamily), Qt::CaseInsensitive) == 0;
}

void TDibCanvas::SetupSystemFont()
{
    // Clearing this pointer is what sends text down the system route: the text methods test
    // m_currentDibFont, not m_useDibFont.
    m_currentDibFont = m_usingExternalDibFont ? m_currentDibFont : nullptr;
    // Super- and subscript are four points smaller, never below one pixel.
    float points = m_scriptMode != 0 ? m_font.Size - 4 : m_font.Size;
    // A symbol span inside bitmap-font text matches the pixel size of the bitmap fonts
    // around it (their sizes are pixels, a system font's points at 96 per inch).
    if (m_useDibFont && SymbolFamily() && !m_usingExternalDibFont
        && (m_dfRegular || m_dfBold || m_dfItalic || m_dfBoldItalic))
        points = points * 72.0f / 96.0f;
    // Applied after the script reduction and the scale. A size of 3 in script mode comes to -1 and
    // is lifted to 0.75, as QFont refuses point sizes of zero or less.
    points = std::max(points * m_scale, 0.75f);
    // Fonts met before (markup switches styles word by word) come from the cache with
    // their metrics and measured words.
    QString key = m_font.Family;
    // The size enters the key in 64ths of a point, so 12 points give 768 and sizes that round to
    // the same 64th share an entry. Scale and script mode need no place of their own, being
    // already part of the points.
    key += QChar(char16_t(std::min(65535.0f, std::nearbyint(points * 64))));
    key += QChar(char16_t(0x100 | m_font.Style | (SymbolFamily() ? 0x10 : 0)));
    auto it = m_fontCache.find(key);
    if (it == m_fontCache.end()) {
        // Clearing destroys the entry m_fontEntry points to, so the pointer is dropped with it; it
        // is set again below. The cache thus never holds more than 65 fonts.
        if (m_fontCache.size() > 64) {
            m_fontCache.clear();
            m_fontEntry = nullptr;
        }
        QFont f(lumora::os::mapFontFamily(m_font.Family));
        f.setPointSizeF(points);
        f.setBold(m_font.Style & fsBold);
        f.setItalic(m_font.Style & fsItalic);
        f.setUnderline(m_font.Style & fsUnderline);
        f.setStrikeOut(m_font.Style & fsStrikeOut);
        f.setKerning(true);
        auto entry = std::make_unique<SystemFontEntry>(f);
        entry->baseline = int(std::trunc(entry->metrics.ascent()));
        // Half the advance of two spaces: if two take 9 pixels, one counts as 4.5. Trailing spaces
        // and the gaps of justified lines are measured with this value.
        entry->spaceWidth = float(entry->metrics.horizontalAdvance(QStringLiteral("  ")) / 2);
        it = m_fontCache.emplace(key, std::move(entry)).first;
    }
    // The cache holds its entries through smart pointers, so this raw pointer stays valid while
    // other fonts are added; only clearing the cache ends it.
    m_fontEntry = it->second.get();
    m_qfont = m_fontEntry->font;
    m_baseline = m_fontEntry->baseline;
    m_spaceWidth = m_fontEntry->spaceWidth;
}

// Throws away the cached metrics and word widths. FontChanged builds the entry anew if system text
// is in use; with a bitmap font current, m_fontEntry may stay null, which the measuring methods
// check for.
void TDibCanvas::DropFontCache()
{
    m_fontCache.clear();
    m_fontEntry = nullptr;
    FontChanged();
}

// Picks the font for the current family, size, style and script mode. A symbol span in bitmap
// text, or bitmap fonts switched off, leads to the system font; a caller's font is left alone;
// otherwise one of four style slots is used, filled on first need.
void TDibCanvas::FontChanged()
{
    // Symbol text is mapped to letters that only the shipped system families carry.
    if (m_useDibFont && SymbolFamily() && !m_usingExternalDibFont) {
        // A symbol span inside bitmap-font text: the bitmap fonts are kept (and stay
        // remembered as chosen), so the text after the span takes them up again without
        // loading them anew.
        SetupSystemFont();
        return;
    }
    if (!m_useDibFont) {
        SetupSystemFont();
    } else if (m_usingExternalDibFont) {
        return;
    } else {
        // Sizes are compared as whole numbers, so a change from 12 to 12.4 keeps the loaded fonts.
        const int size = int(std::trunc(m_font.Size));
        const bool changedSizeOrName = size != m_currentFontSize || m_font.Family != m_currentFontName;
        // The null test matters after a symbol span: size, name and style may equal the remembered
        // ones although SetupSystemFont has cleared the pointer. The slot is still filled then, so
        // the font is taken up again without being created.
        if (changedSizeOrName || m_font.Style != m_currentFontStyle || !m_currentDibFont) {
            // The four slots share one family and size, so a change of either empties them all. A
            // change of style alone keeps them, which makes switching between plain and bold
            // cheap.
            if (changedSizeOrName)
                ReleaseDibFonts();
            const bool bold = m_font.Style & fsBold;
            const bool italic = m_font.Style & fsItalic;
            TDibFont** slot = bold ? (italic ? &m_dfBoldItalic : &m_dfBold)
                                   : (italic ? &m_dfItalic : &m_dfRegular);
            if (!*slot) {
                if (TDibFontManager* mgr = CurrentFontManager())
                    *slot = mgr->CreateFont(m_font.Family, int(std::trunc(m_font.Size * m_scale)),
                                            bold, italic);
            }
            m_currentDibFont = *slot;
            if (m_currentDibFont) {
                m_currentDibFont->SetScripMode(m_scriptMode);
                m_baseline = m_currentDibFont->Baseline();
            }
        }
        // Without a manager, or when it gives no font, the text falls back to the system font. The
        // pointer stays null, so the next FontChanged tries the bitmap font again.
        if (!m_currentDibFont) {
            SetupSystemFont();
        } else {
            TDibFont* f = m_currentDibFont;
            const JustifyScope justify(f, &m_justify);
            f->Underline = m_font.Style & fsUnderline;
            f->SetScripMode(m_scriptMode);
            m_baseline = f->Baseline();
            m_spaceWidth = f->TextWidth(QStringLiteral(" "));
            f->SetFontColor(m_textColor);
        }
    }
    // Not reached for a symbol span or a caller's font, so the remembered values go on describing
    // the fonts held in the slots.
    m_currentFontSize = int(std::trunc(m_font.Size));
    m_currentFontName = m_font.Family;
    m_currentFontStyle = m_font.Style;
}

void TDibCanvas::SetUseDibFont(bool on)
{
    if (on == m_useDibFont)
        return;
    m_useDibFont = on;
    ReleaseDibFonts();
    FontChanged();
}

void TDibCanvas::SetScaleFactor(float scale)
{
    // A scale of zero or less is ignored, as widths and heights are divided by it. Bitmap fonts
    // were created at size times the old scale, so they are released and made anew: size 12 at
    // scale 1.5 asks for an 18 pixel font.
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    ReleaseDibFonts();
    FontChanged();
}

void TDibCanvas::ResetToDefaultScale()
{
    const float s = os::ScreenScale();
    m_scale = s > 0 ? s : 1;
}

void TDibCanvas::SetFont(const TCanvasFont& font)
{
    m_font = font;
    m_font.Size = SaneSize(font.Size);
    FontChanged();
}

// The setters for a single property change a copy and pass it to SetFont, so the size is bounded
// and the font chosen again in one place.
void TDibCanvas::SetFontSize(float size)
{
    TCanvasFont f = m_font;
    f.Size = size;
    SetFont(f);
}

void TDibCanvas::SetFontFamily(const QString& family)
{
    TCanvasFont f = m_font;
    f.Family = family;
    SetFont(f);
}

void TDibCanvas::SetFontStyle(TFontStyles style)
{
    TCanvasFont f = m_font;
    f.Style = style;
    SetFont(f);
}

void TDibCanvas::SetScriptMode(int mode)
{
    // Only the sign counts: -3 is stored as -1 and means subscript, 5 is stored as 1 and means
    // superscript.
    m_scriptMode = mode < 0 ? -1 : (mode > 0 ? 1 : 0);
    FontChanged();
}

// A caller's font is borrowed and must stay alive until it is replaced or rejected. Its baseline
// and space width are read here because FontChanged does not read them from such a font. Null goes
// back to the canvas's own fonts.
void TDibCanvas::SetDibFont(TDibFont* font)
{
    if (font) {
        m_currentDibFont = font;
        m_usingExternalDibFont = true;
        m_baseline = font->Baseline();
        const JustifyScope justify(font, &m_justify);
        m_spaceWidth = font->TextWidth(QStringLiteral(" "));
        return;
    }
    m_usingExternalDibFont = false;
    m_currentDibFont = m_dfRegular;
    FontChanged();
}

void TDibCanvas::RejectExternalDibFont()
{
    if (!m_usingExternalDibFont)
        return;
    m_usingExternalDibFont = false;
    m_currentDibFont = m_dfRegular;
    // The wanted and the remembered style are both set to plain, to agree with the regular font
    // made current above. FontChanged then loads a font only if that slot is empty or the size or
    // family has changed in the meantime.
    m_font.Style = 0;
    m_currentFontStyle = 0;
    FontChanged();
}

void TDibCanvas::SetTextColor(TColor color)
{
    m_textColor = color;
    if (m_currentDibFont)
        m_currentDibFont->SetFontColor(color);
}

void TDibCanvas::SetSpecialDibTextColor(TColor violet, TColor red)
{
    VioletTextColor = violet;
    RedTextColor = red;
}

// ---- system-font text ----

QString TDibCanvas::SystemText(const QString& text) const
{
    return SymbolFamily() ? SymbolToUnicode(text) : text;
}

float TDibCanvas::SystemWidth(const QString& text) const
{
    if (text.isEmpty() || !m_fontEntry)
        return 0;
    // Widths are kept in pixels per font entry, under the text before symbol mapping. That is
    // enough because the family is part of the entry's key, so one text always maps the same way
    // within an entry.
    QHash<QString, float>& cache = m_fontEntry->widths;
    const auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    const float w = float(m_fontEntry->metrics.horizontalAdvance(SystemText(text)));
    // Keeps a long document from growing the cache without end: it is emptied once it holds more
    // than 8192 texts and then fills again.
    if (cache.size() > 8192)
        cache.clear();
    cache.insert(text, w);
    return w;
}

bool TDibCanvas::SystemJustified() const
{
    // Fewer extra pixels than gaps leave nothing to add to every gap, but the remainder
    // still goes to the first gaps: the line must reach its right edge all the same.
    return m_justify.JustifyAdd > 0 || m_justify.JustifyError > 0;
}

// Walks the words with a pen, widening each gap by JustifyAdd and the first gaps by one more
// pixel. With a target it draws and moves m_lastTextPos; with null it only measures. Splitting at
// every single space makes "a  b" two gaps, which agrees with how ComputeBreakWord counts. The
// result is in pixels.
float TDibCanvas::JustifiedSystem(const QString& text, QPointF pen, TCanvas* target)
{
    const TTextJustificationInfo saved = m_justify;
    const QStringList words = text.split(QLatin1Char(' '));
    const float x0 = float(pen.x());
    float x = x0;
    for (qsizetype k = 0; k < words.size(); ++k) {
        const QString& w = words[k];
        if (target && !w.isEmpty())
            target->FillText(QPointF(x, pen.y()), SystemText(w), m_qfont, ColorToAlpha(m_textColor),
                             m_opacity / 100.0f);
        x += SystemWidth(w);
        if (k + 1 < words.size()) {
            x += m_spaceWidth + float(m_justify.JustifyAdd);
            // Drawing and measuring use up separate counters, so measuring a line first does not
            // take the spare pixels its drawing needs.
            int& running = target ? m_justify.JustifyRunning : m_justify.JustifyRunningGetWidth;
            if (running > 0) {
                x += 1;
                --running;
            }
        }
    }
    // Measuring puts the counters back, so asking twice gives the same width. Drawing leaves them
    // used up, so the next piece of the same line goes on with the spare pixels that remain.
    if (!target)
        m_justify = saved;
    else
        m_lastTextPos = QPointF(RoundToInt(x), RoundToInt(pen.y()));
    return x - x0;
}

// ---- text ----

void TDibCanvas::ShapeDibFont()
{
    // A font of the manager is shared with other canvases: its script mode and underline
    // are this canvas's again before it measures or draws with it. A caller's own font is
    // left as the caller set it up.
    TDibFont* f = m_currentDibFont;
    if (m_usingExternalDibFont)
        return;
    f->SetScripMode(m_scriptMode);
    // While AdvTextOut draws, it has put its own underline on the font; the style's underline must
    // not overwrite it.
    if (!m_decorating)
        f->Underline = m_font.Style & fsUnderline;
}

void TDibCanvas::PrepareDibFont()
{
    TDibFont* f = m_currentDibFont;
    ShapeDibFont();
    // The font is shared with other canvases, which may have drawn it in their colours
    // since (or cleaned its colour cache away when they let go of it).
    f->SetFontColor(m_textColor);
    // These settings go to a caller's own font as well; only its script mode and underline are
    // left untouched.
    f->BkMode = m_bkMode;
    f->BackColor = m_bkColor;
    f->Shadow = Shadow;
    f->SetShadowColor(ShadowColor);
    f->Outline = Outline;
    f->SetOutlineColor(OutlineColor);
    f->Opacity = m_opacity;
}

// Draws one run and returns its width in the caller's units, while pen and offsets are in pixels.
// The y given is the top of the text, or its baseline when dtoBaseline is set.
float TDibCanvas::TextOutOn(TCanvas* target, float x, float y, const QString& text)
{
    if (!target)
        return 0; // no surface: nothing drawn, nothing reported
    QPointF pen = ToPixels(x, y);
    float script = 0;
    // Subscript moves down by a quarter of the baseline, superscript up by a third: a baseline of
    // 12 gives 3 down or 4 up.
    if (m_scriptMode < 0)
        script = float(m_baseline / 4);
    else if (m_scriptMode > 0)
        script = -float(m_baseline / 3);
    float width = 0;
    if (m_currentDibFont) {
        TDibFont* f = m_currentDibFont;
        PrepareDibFont();
        const JustifyScope justify(f, &m_justify);
        if (m_textAlign.Has(dtoBaseline))
            pen.ry() -= double(f->Baseline()) * f->Scale();
        if (m_textAlign.Has(dtoRight))
            pen.rx() -= f->TextWidth(text);
        width = f->WriteText(text, target, float(pen.x()), float(pen.y()) + script);
        // The font is shared, so this canvas's opacity must not stay behind in it.
        f->Opacity = 100;
    } else if (!SystemJustified()) {
        // Trailing spaces are not painted but still count in the width, by the same sum TextWidth
        // uses, so a run drawn after this one starts where measuring said it would.
        const int trailing = TrailingSpaces(text);
        const QString body = text.left(text.size() - trailing);
        width = SystemWidth(body) + float(trailing) * m_spaceWidth;
        QPointF tl = pen;
        if (m_textAlign.Has(dtoBaseline))
            tl.ry() -= m_baseline;
        if (m_textAlign.Has(dtoRight))
            tl.rx() -= width;
        tl.ry() += script;
        if (!body.isEmpty())
            target->FillText(tl, SystemText(body), m_qfont, ColorToAlpha(m_textColor),
                             m_opacity / 100.0f);
    } else {
        QPointF tl = pen;
        if (m_textAlign.Has(dtoBaseline))
            tl.ry() -= m_baseline;
        tl.ry() += script;
        width = JustifiedSystem(text, tl, target);
        // Returns early because JustifiedSystem has already set m_lastTextPos, rounded to whole
        // pixels; the assignment below would overwrite it.
        return width / m_scale;
    }
    m_lastTextPos = QPointF(pen.x() + width, pen.y());
    return width / m_scale;
}

float TDibCanvas::TextOut(float x, float y, const QString& text)
{
    return TextOutOn(Canvas(), x, y, text);
}

float TDibCanvas::TextOut(float x, float y, const QChar* text, int count)
{
    if (!text || count <= 0)
        return 0;
    return TextOutOn(Canvas(), x, y, QString(text, count));
}

float TDibCanvas::TextOut(float x, float y, TCanvas* target, const QString& text)
{
    return TextOutOn(target, x, y, text);
}

// Draws text with its own underline and strike-out styles, where style 0 means no line. A bitmap
// font draws the lines itself from fields set for this one call; for a system font they are drawn
// over the finished text.
float TDibCanvas::AdvTextOut(float x, float y, const QChar* text, int count,
                             std::uint16_t underlineStyle, TColor underlineColor,
                             std::uint16_t strikeStyle, TColor strikeColor)
{
    if (!text || count <= 0)
        return 0;
    const QString s(text, count);
    TCanvas* c = Canvas();
    if (m_currentDibFont) {
        TDibFont* f = m_currentDibFont;
        const bool underline = f->Underline;
        f->Underline = underlineStyle != 0;
        f->UnderlineStyle = underlineStyle;
        f->UnderlineColor = underlineColor;
        f->StrokeStyle = strikeStyle;
        f->StrokeColor = strikeColor;
        m_decorating = true;
        const float w = TextOutOn(c, x, y, s);
        m_decorating = false;
        // The font may be shared, so its decoration fields are put back for whoever draws with it
        // next.
        f->Underline = underline;
        f->UnderlineStyle = 1;
        f->StrokeStyle = 0;
        return w;
    }
    const float w = TextOutOn(c, x, y, s);
    if (!c)
        return w;
    // Decorations in bitmap pixels, like the text they go with.
    const QPointF p = ToPixels(x, y);
    // TextOutOn gives the width in the caller's units; the decorations need it in pixels again.
    const int wpx = RoundToInt(w * m_scale);
    if (underlineStyle != 0)
        DrawTextUnderline(c, float(p.x()), float(p.y()), wpx, m_baseline, underlineStyle, 2, 1,
                          underlineColor, m_opacity);
    if (strikeStyle != 0)
        DrawTextStrikeOut(c, float(p.x()), float(p.y()), wpx, m_baseline, strikeStyle,
                          m_baseline / 4, 1, strikeColor, m_opacity);
    return w;
}

float TDibCanvas::DrawText(const QRectF& rect, const QString& text, TDibFontDrawTextOptions options)
{
    return DrawTextMeasured(rect, text, options, true);
}

void TDibCanvas::PaintText(const QRectF& rect, const QString& text, TDibFontDrawTextOptions options)
{
    DrawTextMeasured(rect, text, options, false);
}

// With measure off, the system route skips the second layout that finds the height and returns 0.
// A bitmap font draws and reports its height in one call, so the flag changes nothing there.
float TDibCanvas::DrawTextMeasured(const QRectF& rect, const QString& text, TDibFontDrawTextOptions options,
                                   bool measure)
{
    QRectF r = ToPixels(rect);
    TCanvas* c = Canvas();
    if (m_currentDibFont) {
        // Without a surface only a pure calculation can go on, since it needs nothing to paint on.
        if (!c && !options.Has(dtoCalculate))
            return 0;
        TDibFont* f = m_currentDibFont;
        PrepareDibFont();
        const JustifyScope justify(f, &m_justify);
        if (options.Has(dtoBaseline))
            r.translate(0, -double(f->Baseline()) * f->Scale());
        const float h = f->DrawText(c, r, text, options);
        f->Opacity = 100;
        return h / m_scale;
    }
    if (options.Has(dtoBaseline))
        r.translate(0, -m_baseline);
    int flags = 0;
    if (options.Has(dtoWordBreak))
        flags |= Qt::TextWordWrap;
    // Centre wins over right when both are set, and left is the default; below, vertical centre
    // likewise wins over bottom, with top as the default.
    if (options.Has(dtoCenter))
        flags |= Qt::AlignHCenter;
    else if (options.Has(dtoRight))
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (options.Has(dtoVCenter))
        flags |= Qt::AlignVCenter;
    else if (options.Has(dtoBottom))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    const QString st = SystemText(text);
    if (!options.Has(dtoCalculate) && c)
        c->FillTextInRect(r, st, m_qfont, ColorToAlpha(m_textColor), m_opacity / 100.0f, flags);
    if (!measure || !m_fontEntry || st.isEmpty())
        return 0;
    return float(m_fontEntry->metrics.boundingRect(r, flags, st).height()) / m_scale;
}

float TDibCanvas::DrawText(const QRectF& rect, const QChar* text, int count,
                           TDibFontDrawTextOptions options)
{
    if (!text || count <= 0)
        return 0;
    // This overload always wraps and always paints, whatever the caller passed. For system fonts
    // the text also starts at the top of the rectangle, as vertical centring and bottom alignment
    // are dropped.
    options.Include(dtoWordBreak);
    options.Exclude(dtoCalculate);
    if (!m_currentDibFont) {
        options.Exclude(dtoVCenter);
        options.Exclude(dtoBottom);
    }
    return DrawText(rect, QString(text, count), options);
}

float TDibCanvas::CalcText(const QRectF& rect, const QChar* text, int count)
{
    if (!text || count <= 0)
        return 0;
    // The height depends on the wrapping width and not on the view port, so the origin is left
    // out.
    const QRectF r = ScaledOnly(rect);
    const QString s(text, count);
    if (m_currentDibFont) {
        ShapeDibFont();
        const JustifyScope justify(m_currentDibFont, &m_justify);
        return float(m_currentDibFont->CalcText(r, s)) / m_scale;
    }
    if (!m_fontEntry)
        return 0;
    // The whole wrapped height, however tall (the layout box does not cut it).
    const QRectF box(0, 0, r.width(), 500);
    return float(m_fontEntry->metrics.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                         SystemText(s)).height())
        / m_scale;
}

float TDibCanvas::TextWidth(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (m_currentDibFont) {
        ShapeDibFont();
        const JustifyScope justify(m_currentDibFont, &m_justify);
        return m_currentDibFont->TextWidth(text) / m_scale;
    }
    // The same sum as in TextOutOn, so the width measured for a run equals the width reported when
    // it is drawn.
    if (!SystemJustified()) {
        const int trailing = TrailingSpaces(text);
        return (SystemWidth(text.left(text.size() - trailing)) + float(trailing) * m_spaceWidth)
            / m_scale;
    }
    return JustifiedSystem(text, QPointF(), nullptr) / m_scale;
}

float TDibCanvas::TextWidth(const QChar* text, int count)
{
    if (!text || count <= 0)
        return 0;
    return TextWidth(QString(text, count));
}

float TDibCanvas::TextHeight()
{
    if (m_currentDibFont)
        return float(m_currentDibFont->TextHeight()) / m_scale;
    if (!m_fontEntry)
        return 0;
    return float(m_fontEntry->metrics.height()) / m_scale;
}

// Adds the external leading for bitmap fonts; for system fonts a line is as high as the text.
float TDibCanvas::LineHeight()
{
    if (m_currentDibFont)
        return float(m_currentDibFont->TextHeight() + m_currentDibFont->ExternalLeading()) / m_scale;
    return TextHeight();
}

void TDibCanvas::SetTextJustification(int extra, int breaks)
{
    // Both counter sets spread pixels, so both take the extra width in pixels.
    const int px = RoundToInt(double(extra) * m_scale);
    // Nothing to spread, or no gap to spread it over, turns justification off. This also keeps the
    // divisions below from dividing by zero.
    if (px < 1 || breaks < 1) {
        m_justify = TTextJustificationInfo();
        return;
    }
    // An extra of 10 at scale 1.5 is 15 pixels; over 4 gaps that is 3 for each with 3 left over.
    // The first three gaps get 4 and the last 3, together 15. The running counters start at the
    // remainder and count down as gaps are passed.
    m_justify.dfJustifyAdd = px / breaks;
    m_justify.dfJustifyError = px % breaks;
    m_justify.dfJustifyRunning = m_justify.dfJustifyError;
    m_justify.dfJustifyRunningGetWidth = m_justify.dfJustifyError;
    m_justify.JustifyAdd = px / breaks;
    m_justify.JustifyError = px % breaks;
    m_justify.JustifyRunning = m_justify.JustifyError;
    m_justify.JustifyRunningGetWidth = m_justify.JustifyError;
}

// Counts the gaps that can be widened. Spaces at the end are left out, as widening them would not
// bring the last word to the right edge: "a b  " gives 1. A blank line gives 0, which switches
// justification off.
int TDibCanvas::ComputeBreakWord(const QChar* text, int count)
{
    if (!text || count <= 0)
        return 0;
    int end = count;
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    int n = 0;
    for (int i = 0; i < end; ++i)
        if (text[i] == QLatin1Char(' '))
            ++n;
    return n;
}

void TDibCanvas::SetJustifyForLine(const QChar* text, int count, int extra)
{
    SetTextJustification(extra, ComputeBreakWord(text, count));
}

// The justification stays set after the call and affects later text until SetTextJustification is
// called again; an extra of 0 clears it.
float TDibCanvas::DrawJustifyText(const QChar* text, int count, const QPointF& pt, int extra)
{
    SetJustifyForLine(text, count, extra);
    return TextOut(float(pt.x()), float(pt.y()), text, count);
}

// The range is wider than the ideographs: it also takes in kana, Hangul syllables and the single
// halves of surrogate pairs.
bool TDibCanvas::IsChineseChar(QChar ch)
{
    return ch.unicode() >= 0x3000 && ch.unicode() <= 0xFA2D;
}

float TDibCanvas::DrawFormatText(QRectF& rect, const QString& text, TDibFontDrawTextOptions options,
                                 int* rightEdge)
{
    DefaultColor = m_textColor; // what colour resets and closing highlights return to
    return lumora::base::DrawFormatText(*this, rect, text, options, rightEdge);
}

// ---- the markup's view ----

void TDibCanvas::FormatBeginLine() { m_textAlign = TDibFontDrawTextOptions{dtoLeft, dtoBaseline}; }
// Between the two calls y means the baseline, on which spans of different sizes line up; from here
// it means the top again.
void TDibCanvas::FormatEndLine() { m_textAlign = TDibFontDrawTextOptions{dtoTop}; }

TFormatTextState TDibCanvas::FormatState() const
{
    TFormatTextState s;
    s.TextColor = m_textColor;
    s.Family = m_font.Family;
    s.Style = m_font.Style;
    s.Size = m_font.Size;
    s.ScriptMode = m_scriptMode;
    return s;
}

void TDibCanvas::SetFormatState(const TFormatTextState& state)
{
    // The incoming size is cleaned before comparing, because the stored one already is. Otherwise
    // a state with a size of 5000 would never match the stored 4096 and would choose the font
    // again each time.
    const bool fontChanged = state.Family != m_font.Family || state.Style != m_font.Style
        || SaneSize(state.Size) != m_font.Size || state.ScriptMode != m_scriptMode;
    m_font.Family = state.Family;
    m_font.Style = state.Style;
    m_font.Size = SaneSize(state.Size);
    m_scriptMode = state.ScriptMode;
    if (fontChanged)
        FontChanged();
    // Comes after the font change, because the colour is also written into the current bitmap
    // font, which may be another one by now.
    SetTextColor(state.TextColor);
}

TColor TDibCanvas::FormatHighlightColor(int which) const
{
    return which == 1 ? RedTextColor : VioletTextColor;
}

TFormatEquationBox TDibCanvas::FormatEquation(const TFormatEquation& equation, bool draw)
{
    return LayoutEquation(this, equation, draw);
}

// A negative argument leaves that setting as it is, so either can be changed alone; 0 is a real
// value.
void TDibCanvas::SetFormatParagraph(int align, int indent)
{
    if (align >= 0)
        GlobalAlign = std::uint8_t(align);
    if (indent >= 0)
        GlobalIndent = std::uint8_t(indent);
}

// ---- shapes ----

QPainterPath TDibCanvas::RoundedPath(const QRectF& r, const QSizeF& radii, TCorners corners) const
{
    QPainterPath p;
    // The rectangle is already in pixels, while the radii are still in the caller's units and are
    // scaled here. Half a side is the limit, so opposite corners cannot overlap: at scale 1, radii
    // of 15 on a 40 x 20 box become 15 across and 10 down.
    const double rx = std::min(radii.width() * m_scale, r.width() / 2);
    const double ry = std::min(radii.height() * m_scale, r.height() / 2);
    if (rx <= 0 || ry <= 0 || corners == 0) {
        p.addRect(r);
        return p;
    }
    auto has = [&](TCorners c) { return (corners & c) != 0; };
    p.moveTo(r.left() + (has(ckTopLeft) ? rx : 0), r.top());
    // The outline runs clockwise from the top left. Qt counts angles counter-clockwise from three
    // o'clock, so this corner starts at 90 and sweeps -90. Each arc's box is a full ellipse, twice
    // the radii in size.
    if (has(ckTopRight)) {
        p.lineTo(r.right() - rx, r.top());
        p.arcTo(QRectF(r.right() - 2 * rx, r.top(), 2 * rx, 2 * ry), 90, -90);
    } else
        p.lineTo(r.right(), r.top());
    if (has(ckBottomRight)) {
        p.lineTo(r.right(), r.bottom() - ry);
        p.arcTo(QRectF(r.right() - 2 * rx, r.bottom() - 2 * ry, 2 * rx, 2 * ry), 0, -90);
    } else
        p.lineTo(r.right(), r.bottom());
    if (has(ckBottomLeft)) {
        p.lineTo(r.left() + rx, r.bottom());
        p.arcTo(QRectF(r.left(), r.bottom() - 2 * ry, 2 * rx, 2 * ry), 270, -90);
    } else
        p.lineTo(r.left(), r.bottom());
    if (has(ckTopLeft)) {
        p.lineTo(r.left(), r.top() + ry);
        p.arcTo(QRectF(r.left(), r.top(), 2 * rx, 2 * ry), 180, -90);
    } else
        p.lineTo(r.left(), r.top());
    p.closeSubpath();
    return p;
}

void TDibCanvas::FillRect(const QRectF& rect, TColor color, float opacity)
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    c->Fill.Color = ColorToAlpha(color);
    c->FillRect(ToPixels(rect), opacity);
}

void TDibCanvas::FillRect(const QRectF& rect, const QSizeF& radii, TCorners corners, float opacity,
                          TAlphaColor color)
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    c->Fill.Color = color;
    const QRectF r = ToPixels(rect);
    if (radii.width() <= 0 || radii.height() <= 0 || corners == 0)
        c->FillRect(r, opacity);
    else
        c->FillPath(RoundedPath(r, radii, corners), opacity);
}

// Units are mixed here: the rectangle and thickness are in pixels, the radii still in the caller's
// units for RoundedPath to scale. The brush is a copy whose colour and thickness are replaced; its
// cap, join and dashes are kept.
void TDibCanvas::StrokeRect(const QRectF& px, float thickness, TAlphaColor color,
                            const QSizeF& radii, TCorners corners, float opacity,
                            TStrokeBrush brush)
{
    TCanvas* c = Canvas();
    if (!c || thickness <= 0)
        return;
    brush.Color = color;
    brush.Thickness = thickness;
    c->Stroke = brush;
    // The stroke stays inside the rectangle.
    const QRectF r = px.adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
    if (radii.width() <= 0 || radii.height() <= 0 || corners == 0)
        c->DrawRect(r, opacity);
    else
        c->DrawPath(RoundedPath(r, radii, corners), opacity);
}

void TDibCanvas::Rectangle(float x1, float y1, float x2, float y2, float lineWidth, float opacity,
                           TColor color)
{
    TStrokeBrush b;
    b.Cap = TStrokeCap::Flat;
    b.Join = TStrokeJoin::Miter;
    StrokeRect(ToPixels(QRectF(QPointF(x1, y1), QPointF(x2, y2))), lineWidth * m_scale,
               ColorToAlpha(color), QSizeF(), 0, opacity, b);
}

void TDibCanvas::Rectangle(const QRectF& rect, TColor color, float lineWidth, float opacity)
{
    Rectangle(float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom()),
              lineWidth, opacity, color);
}

void TDibCanvas::Rectangle(const QRectF& rect, const QSizeF& radii, TCorners corners,
                           TAlphaColor color, int lineWidth, float opacity)
{
    TStrokeBrush b;
    StrokeRect(ToPixels(rect), float(lineWidth) * m_scale, color, radii, corners, opacity, b);
}

void TDibCanvas::Rectangle(const QRectF& rect, const QSizeF& radii, TCorners corners,
                           const TStrokeBrush& brush, float opacity)
{
    StrokeRect(ScaledOnly(rect), brush.Thickness * m_scale, brush.Color, radii, corners, opacity,
               brush);
}

void TDibCanvas::DrawRectSides(const QRectF& rect, const QSizeF& radii, TCorners corners,
                               TSides sides, TAlphaColor color, int lineWidth, float opacity)
{
    TCanvas* c = Canvas();
    const float t = float(lineWidth) * m_scale;
    if (!c || t <= 0 || sides == 0)
        return;
    // All four sides make one closed outline, so the corners join properly; the code below draws
    // open pieces.
    if (sides == skAllSides) {
        Rectangle(rect, radii, corners, color, lineWidth, opacity);
        return;
    }
    TStrokeBrush b;
    b.Color = color;
    b.Thickness = t;
    c->Stroke = b;
    const QRectF r = ToPixels(rect).adjusted(t / 2, t / 2, -t / 2, -t / 2);
    // A corner is rounded only where both of its sides are drawn.
    const double rx = std::min(radii.width() * m_scale, r.width() / 2);
    const double ry = std::min(radii.height() * m_scale, r.height() / 2);
    // With only top and left drawn and all corners asked for, just the top-left corner is rounded;
    // the other ends of both lines stay straight and run to the full edge.
    auto round = [&](TCorners k, TSides a, TSides bSide) {
        return rx > 0 && ry > 0 && (corners & k) && (sides & a) && (sides & bSide);
    };
    const bool tl = round(ckTopLeft, skTop, skLeft);
    const bool tr = round(ckTopRight, skTop, skRight);
    const bool bl = round(ckBottomLeft, skBottom, skLeft);
    const bool br = round(ckBottomRight, skBottom, skRight);
    QPainterPath p;
    // Each side starts its own piece and adds the arc at its clockwise end. The arc stops exactly
    // where the next side begins, so no corner is drawn twice.
    if (sides & skTop) {
        p.moveTo(r.left() + (tl ? rx : 0), r.top());
        p.lineTo(r.right() - (tr ? rx : 0), r.top());
        if (tr)
            p.arcTo(QRectF(r.right() - 2 * rx, r.top(), 2 * rx, 2 * ry), 90, -90);
    }
    if (sides & skRight) {
        p.moveTo(r.right(), r.top() + (tr ? ry : 0));
        p.lineTo(r.right(), r.bottom() - (br ? ry : 0));
        if (br)
            p.arcTo(QRectF(r.right() - 2 * rx, r.bottom() - 2 * ry, 2 * rx, 2 * ry), 0, -90);
    }
    if (sides & skBottom) {
        p.moveTo(r.right() - (br ? rx : 0), r.bottom());
        p.lineTo(r.left() + (bl ? rx : 0), r.bottom());
        if (bl)
            p.arcTo(QRectF(r.left(), r.bottom() - 2 * ry, 2 * rx, 2 * ry), 270, -90);
    }
    if (sides & skLeft) {
        p.moveTo(r.left(), r.bottom() - (bl ? ry : 0));
        p.lineTo(r.left(), r.top() + (tl ? ry : 0));
        if (tl)
            p.arcTo(QRectF(r.left(), r.top(), 2 * rx, 2 * ry), 180, -90);
    }
    c->DrawPath(p, opacity);
}

void TDibCanvas::Line(float x1, float y1, float x2, float y2, TColor color, float width,
                      float opacity)
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    c->Stroke.Color = ColorToAlpha(color);
    c->Stroke.Thickness = std::max(0.0f, width * m_scale);
    // The stroke settings stay on the canvas between calls, so dashes left by an earlier brush
    // have to be switched off.
    c->Stroke.Dash = TStrokeDash::Solid;
    c->DrawLine(ToPixels(x1, y1), ToPixels(x2, y2), opacity);
}

void TDibCanvas::Line(float x1, float y1, float x2, float y2, float opacity, const TStrokeBrush& brush)
{
    TCanvas* c = Canvas();
    if (!c)
        return;
    c->Stroke = brush;
    c->DrawLine(ToPixels(x1, y1), ToPixels(x2, y2), opacity);
}

void TDibCanvas::InvertRect(const QRectF& rect)
{
    if (m_context)
        m_context->InvertRect(rect.translated(m_originX, m_originY).toRect());
}

void TDibCanvas::DrawBitmap(float x, float y, const QImage& bitmap)
{
    TCanvas* c = Canvas();
    if (!c || bitmap.isNull())
        return;
    c->DrawBitmap(bitmap, QRectF(0, 0, bitmap.width(), bitmap.height()),
                  QRectF(x, y, bitmap.width(), bitmap.height()), 1.0f, false);
}

void TDibCanvas::DrawBitmap(const QImage& bitmap, const QRectF& src, const QRectF& dst, float opacity)
{
    TCanvas* c = Canvas();
    if (!c || bitmap.isNull())
        return;
    // The source rectangle is in the bitmap's own pixels; the destination is in the caller's units
    // and is scaled.
    c->DrawBitmap(bitmap, src, ScaledOnly(dst), opacity, false);
}

void TDibCanvas::DrawBitmap(const QImage& bitmap, const QRectF& dst, float opacity)
{
    DrawBitmap(bitmap, QRectF(0, 0, bitmap.width(), bitmap.height()), dst, opacity);
}

} // namespace lumora::base
