#include "base/markup/canvas_markup.h"


#include <cmath>

namespace lumora::base {

// ---- the symbol encoding ----

namespace {

// Codes 0x20..0xFF of the symbol encoding; 0 keeps the character.
constexpr char16_t kSymbolTable[224] = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    // 0xF0
    0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};

} // namespace

QChar SymbolToUnicode(QChar ch)
{
    char16_t c = ch.unicode();
    // Text written for the symbol font may carry its codes in the private-use block.
    if (c >= 0xF020 && c <= 0xF0FF)
        c = char16_t(c - 0xF000);
    if (c < 0x20 || c > 0xFF)
        return ch;
    const char16_t m = kSymbolTable[c - 0x20];
    return m ? QChar(m) : QChar(c);
}

QString SymbolToUnicode(const QString& text)
{
    QString out(text);
    for (QChar& ch : out)
        ch = SymbolToUnicode(ch);
    return out;
}

// ---- the markup engine ----

namespace {

// Tab stops stand every 48 pixels; a tab moves to the next one (never stays in place).
float NextTabStop(float x) { return 48.0f * (std::trunc(x / 48.0f) + 1.0f); }

struct LineMeasure {
    int count = 0;   // characters of the line
    float width = 0; // pixels
    int height = 0;  // pixels
    int baseline = 0;
    bool ended = false;
};

class Engine {
public:
    Engine(IFormatTextTarget& target, const QString& text, TDibFontDrawTextOptions options)
        : t(target), opts(options)
    {
        const qsizetype nul = text.indexOf(QChar(0));
        s = nul >= 0 ? QStringView(text).left(nul) : QStringView(text);
        n = int(s.size());
        scale = t.FormatScale();
    }

    float Run(QRectF& rect, int* rightEdge);

private:
    // The state codes act on: the target's font state plus the highlight.
    void ApplyCode(int& i);
    int HighlightFromColor() const;
    LineMeasure Measure(int start, bool wrap);
    void DrawLine(int start, int count, float x, float y, int baseline);
    QString EquationText(int open, int& next) const;
    float SizeForEquation() const;

    IFormatTextTarget& t;
    TDibFontDrawTextOptions opts;
    QStringView s;
    int n = 0;
    float scale = 1;
    QRectF px; // the rectangle in pixels
    TColor defaultColor = 0;
    TColor lineDefault = 0; // default colour the codes return to while measuring or drawing
    QString startFamily;
    float startSize = 12;
    int highlight = 0; // 0 none, 1 first, 2 second
};

QString Engine::EquationText(int open, int& next) const
{
    // open is the index of "~"; the text form runs to the next "~e" (lower-case e).
    int j = open + 2;
    int close = -1;
    for (; j + 1 < n; ++j) {
        if (s[j] == QLatin1Char('~') && s[j + 1] == QLatin1Char('e')) {
            close = j;
            break;
        }
    }
    QString form;
    const int end = close >= 0 ? close : n;
    for (int k = open + 2; k < end; ++k)
        if (s[k] != QLatin1Char('~'))
            form += s[k];
    next = close >= 0 ? close + 2 : n;
    return form;
}

float Engine::SizeForEquation() const
{
    // Measured and drawn at one size, so the measured width is the drawn one.
    return float(RoundToInt(t.FormatState().Size));
}

int Engine::HighlightFromColor() const
{
    const TColor c = t.FormatState().TextColor;
    if (c == t.FormatHighlightColor(1))
        return 1;
    if (c == t.FormatHighlightColor(2))
        return 2;
    return 0;
}

// i is at the "~"; on return it is past the code and its parameters.
void Engine::ApplyCode(int& i)
{
    const int codeAt = i + 1;
    if (codeAt >= n) { // a "~" ending the text is ignored
        i = n;
        return;
    }
    const char16_t code = s[codeAt].toUpper().unicode();
    i = codeAt + 1;
    TFormatTextState st = t.FormatState();
    switch (code) {
    case u'B': st.Style ^= fsBold; break;
    case u'I': st.Style ^= fsItalic; break;
    case u'U': st.Style ^= fsUnderline; break;
    case u'C': {
        // Six characters follow; a text that ends earlier gives what is there.
        const int len = std::min(6, n - i);
        const TColor c = TextToColor(s.mid(i, len).toString());
        i += len;
        st.TextColor = c == 0 ? lineDefault : c;
        break;
    }
    case u'M':
    case u'N': {
        const int which = code == u'M' ? 1 : 2;
        if (highlight == which) {
            highlight = 0;
            st.Style = 0;
            st.TextColor = lineDefault;
        } else {
            highlight = which;
            st.Style = fsBold;
            st.TextColor = t.FormatHighlightColor(which);
        }
        break;
    }
    case u'Y':
        st.Family = st.Family == startFamily ? QString::fromLatin1(kSymbolFamily) : startFamily;
        break;
    case u'-': st.ScriptMode = st.ScriptMode == 1 ? 0 : 1; break;
    case u'_': st.ScriptMode = st.ScriptMode == -1 ? 0 : -1; break;
    case u'0': st.ScriptMode = 0; break;
    case u'P': {
        int align = -1;
        int indent = -1;
        if (i < n) {
            switch (s[i].toUpper().unicode()) {
            case u'L': align = 0; break;
            case u'C': align = 1; break;
            case u'R': align = 2; break;
            case u'J': align = 3; break;
            default: break;
            }
            ++i;
        }
        if (i < n) {
            switch (s[i].toUpper().unicode()) {
            case u'N': indent = 0; break;
            case u'F': indent = 1; break;
            case u'H': indent = 2; break;
            default: break;
            }
            ++i;
        }
        t.SetFormatParagraph(align, indent);
        return;
    }
    default: return; // consumed, nothing changes
    }
    t.SetFormatState(st);
}

LineMeasure Engine::Measure(int start, bool wrap)
{
    // A line is measured from the state its drawing starts from (script, highlight and
    // default colour as drawing sees them), so that what is measured is what is drawn.
    LineMeasure m;
    highlight = HighlightFromColor();
    lineDefault = defaultColor;
    {
        // Height and baseline are those of normal script, also for a line that starts
        // inside a super- or subscript span (its words are raised or lowered from it).
        const TFormatTextState st = t.FormatState();
        if (st.ScriptMode != 0) {
            TFormatTextState normal = st;
            normal.ScriptMode = 0;
            t.SetFormatState(normal);
        }
        m.height = RoundToInt(t.FormatLineHeight() * scale);
        m.baseline = t.FormatBaseline();
        if (st.ScriptMode != 0)
            t.SetFormatState(st);
    }
    const float left = float(px.left());
    const float right = float(px.right());
    float x = left;
    int brk = start;
    QString word;
    bool afterSpace = start > 0 && s[start - 1] == QLatin1Char(' ');
    // The state as of the last break: a line that stops after it gives back the codes it
    // read past the break, so that each code acts once (the next line reads it again).
    TFormatTextState brkState = t.FormatState();
    int brkHighlight = highlight;
    auto setBreak = [&](int at) {
        brk = at;
        brkState = t.FormatState();
        brkHighlight = highlight;
    };

    // A line always makes progress: while nothing is committed, a part that does not fit
    // is taken anyway and overflows (a word longer than the line gets a line of its own).
    auto fits = [&](float w) { return !wrap || x + w <= right || brk == start; };
    auto flush = [&]() -> float {
        if (word.isEmpty())
            return 0;
        const float w = t.FormatTextWidth(word) * scale;
        word.clear();
        return w;
    };

    int i = start;
    while (true) {
        if (i >= n) {
            const float ww = flush();
            if (!wrap || fits(ww)) {
                setBreak(n);
                m.width += ww;
                m.ended = true;
            }
            break;
        }
        const QChar ch = s[i];
        const char16_t u = ch.unicode();
        if (u == u'\r') {
            const float ww = flush();
            if (!wrap || fits(ww)) {
                setBreak(i + 1 < n && s[i + 1] == QLatin1Char('\n') ? i + 2 : i + 1);
                m.width += ww;
            }
            break;
        }
        if (u == u'~') {
            if (i + 1 >= n) { // ignored; the text ends here
                i = n;
                continue;
            }
            const char16_t code = s[i + 1].unicode();
            if (code == u'/' || code == u'\\') {
                const float ww = flush();
                if (fits(ww)) {
                    m.width += ww;
                    setBreak(i + 2);
                }
                break;
            }
            if (code == u'E' || code == u'e') {
                const float ww = flush();
                if (!fits(ww))
                    break;
                x += ww;
                m.width += ww;
                setBreak(i);
                int next = n;
                TFormatEquation eq;
                eq.Form = EquationText(i, next);
                eq.Size = SizeForEquation();
                eq.Spacing = t.FormatSpaceWidth();
                eq.Color = t.FormatState().TextColor;
                const TFormatEquationBox box = t.FormatEquation(eq, false);
                const float ew = box.Width * scale;
                const float eh = box.Height * scale;
                const float ea = box.Above * scale;
                if (eh > float(m.height))
                    m.height = RoundToInt(eh);
                if (ea > float(m.baseline))
                    m.baseline = RoundToInt(ea);
                if (!fits(ew))
                    break;
                x += ew;
                m.width += ew;
                setBreak(next);
                i = next;
                afterSpace = false;
                continue;
            }
            const float ww = flush();
            if (!fits(ww))
                break;
            x += ww;
            m.width += ww;
            ApplyCode(i);
            continue;
        }
        if (u == u' ' || u == u'/' || u == u'\\') {
            const float ww = flush();
            if (!fits(ww))
                break;
            const float sw = t.FormatSpaceWidth() * scale;
            x += ww + sw;
            m.width += ww + sw;
            setBreak(i + 1);
            afterSpace = u == u' ';
            ++i;
            continue;
        }
        if (IsBreakDash(u) && !afterSpace) {
            word += ch;
            const float ww = flush();
            if (!fits(ww))
                break;
            x += ww;
            m.width += ww;
            setBreak(i + 1);
            ++i;
            continue;
        }
        if (u == u'\t') {
            // The word before the tab is placed first, as drawing does, and the width is
            // counted from the line's left end.
            const float ww = flush();
            x = NextTabStop(x + ww);
            m.width = x - left;
            afterSpace = true;
            ++i;
            continue;
        }
        if (u >= 0x20) // other control characters (a lone line feed) are invisible
            word += ch;
        afterSpace = false;
        ++i;
    }
    m.count = brk - start;
    if (!(t.FormatState() == brkState))
        t.SetFormatState(brkState);
    highlight = brkHighlight;
    return m;
}

void Engine::DrawLine(int start, int count, float x, float y, int baseline)
{
    t.FormatClearJustification();
    highlight = HighlightFromColor();
    lineDefault = defaultColor;
    const float lineSize = t.FormatState().Size;
    const bool calc = opts.Has(dtoCalculate);
    t.FormatBeginLine();
    y += float(baseline);
    QString word;
    auto flush = [&]() {
        if (word.isEmpty())
            return;
        const float w = t.FormatTextOut(x / scale, y / scale, word);
        x += w * scale;
        word.clear();
    };
    const int end = std::min(n, start + count);
    int i = start;
    while (i < end) {
        const QChar ch = s[i];
        const char16_t u = ch.unicode();
        if (u == u'\r')
            break;
        if (u == u'\t') {
            flush();
            x = NextTabStop(x);
            ++i;
            continue;
        }
        if (u == u'~') {
            flush();
            if (i + 1 < n && (s[i + 1] == QLatin1Char('E') || s[i + 1] == QLatin1Char('e'))) {
                int next = n;
                TFormatEquation eq;
                eq.Form = EquationText(i, next);
                eq.Size = float(RoundToInt(lineSize));
                eq.Spacing = t.FormatSpaceWidth();
                eq.Color = t.FormatState().TextColor;
                eq.BasePoint = QPointF(x / scale, y / scale);
                x += t.FormatEquation(eq, !calc).Width * scale;
                i = next;
                continue;
            }
            ApplyCode(i);
            continue;
        }
        if (u >= 0x20)
            word += ch;
        ++i;
    }
    flush();
    TFormatTextState st = t.FormatState();
    if (st.Size != lineSize) {
        st.Size = lineSize;
        t.SetFormatState(st);
    }
    t.FormatEndLine();
}

float Engine::Run(QRectF& rect, int* rightEdge)
{
    {
        // Start: colour again, no justification, regular style, normal script.
        TFormatTextState st = t.FormatState();
        st.Style = 0;
        st.ScriptMode = 0;
        t.SetFormatState(st);
        t.FormatClearJustification();
        defaultColor = st.TextColor;
        startFamily = st.Family;
        startSize = st.Size;
    }
    px = QRectF(rect.left() * scale, rect.top() * scale, rect.width() * scale, rect.height() * scale);
    const bool calc = opts.Has(dtoCalculate);
    auto lineX = [&](float w) -> float {
        if (opts.Has(dtoCenter))
            return float(px.left() + (px.width() - w) / 2);
        if (opts.Has(dtoRight))
            return float(px.right()) - w;
        return float(px.left());
    };
    int totalHeight = 0;
    float maxWidth = 0;

    if (!opts.Has(dtoWordBreak)) {
        const TFormatTextState saved = t.FormatState();
        const LineMeasure m = Measure(0, false);
        t.SetFormatState(saved);
        const float x = lineX(m.width);
        if (rightEdge)
            *rightEdge = RoundToInt((x + m.width) / scale);
        if (!calc) {
            float y = float(px.top());
            if (opts.Has(dtoVCenter))
                y = float(px.top() + (px.height() - m.height) / 2);
            else if (opts.Has(dtoBottom))
                y = float(px.bottom()) - float(m.height);
            DrawLine(0, n, x, y, m.baseline);
        }
        maxWidth = m.width;
        totalHeight = m.height;
    } else {
        float y = float(px.top());
        int pos = 0;
        while (true) {
            TFormatTextState saved;
            if (!calc)
                saved = t.FormatState();
            const LineMeasure m = Measure(pos, true);
            maxWidth = std::max(maxWidth, m.width);
            if (!calc)
                t.SetFormatState(saved);
            if (m.count > 0) {
                const float x = lineX(m.width);
                if (rightEdge)
                    *rightEdge = RoundToInt((x + m.width) / scale);
                if (!calc)
                    DrawLine(pos, m.count, x, y, m.baseline);
            }
            y += float(m.height);
            totalHeight += m.height;
            pos += m.count;
            if (m.count <= 0 || m.ended)
                break;
        }
    }

    // Finish: normal script, the starting family and size (style and colour stay).
    TFormatTextState st = t.FormatState();
    st.ScriptMode = 0;
    st.Family = startFamily;
    st.Size = startSize;
    t.SetFormatState(st);
    const float height = float(totalHeight) / scale;
    if (calc) {
        rect = QRectF(QPointF(rect.left(), rect.top()),
                      QPointF(rect.left() + maxWidth / scale, rect.top() + height));
    }
    return height;
}

} // namespace

float DrawFormatText(IFormatTextTarget& target, QRectF& rect, const QString& text,
                     TDibFontDrawTextOptions options, int* rightEdge)
{
    if (target.FormatScale() <= 0)
        return 0;
    Engine e(target, text, options);
    return e.Run(rect, rightEdge);
}

} // namespace lumora::base
