#include "editor/markup_text.h"

#include "base/core/general_types.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/objects.h"
#include "equation/equation.h"

namespace lumora::editor {

namespace {

const QString& symbolFace()
{
    static const QString face = QStringLiteral("Symbol");
    return face;
}

bool isBold(const TCharFormat& f) { return (f.ftAttr & 1) != 0; }
bool isItalic(const TCharFormat& f) { return (f.ftAttr & 2) != 0; }
bool isSymbol(const TCharFormat& f) { return f.FaceName() == symbolFace(); }

// The equation's text after "~E": up to "~e" or the end; the dashes and quotes the text form
// uses pass, every other character is taken as its low byte; a "~" not before "e" is
// dropped. at moves past the closing pair.
QString equationText(QStringView v, qsizetype& at)
{
    QString text;
    const qsizetype n = v.size();
    while (at < n) {
        const char16_t c = v[at].unicode();
        if (c == u'~') {
            if (at + 1 < n && v[at + 1] == u'e') {
                at += 2;
                return text;
            }
            ++at;
            continue;
        }
        if (c == 0x2013 || c == 0x2018 || c == 0x2019)
            text += QChar(c);
        else
            text += QChar(char16_t(c & 0xFF));
        ++at;
    }
    return text;
}

} // namespace

TCharFormat MarkupBaseFormat(const TCharFormat& typing)
{
    TCharFormat w;
    std::copy(std::begin(typing.ftFaceName), std::end(typing.ftFaceName), std::begin(w.ftFaceName));
    w.ftFaceName[kFaceNameLength] = 0;
    w.ftHeight = typing.ftHeight;
    w.ftColor = typing.ftColor;
    w.ftScale = 100;
    return w;
}

std::vector<TMarkupPiece> ReadMarkupText(QStringView value, const TCharFormat& typing)
{
    // The text ends at its first U+0000, as a stored string does.
    if (const qsizetype end = value.indexOf(QChar(u'\0')); end >= 0)
        value = value.first(end);
    const TCharFormat base = MarkupBaseFormat(typing);
    const QString face = base.FaceName();
    TCharFormat w = base;
    std::vector<TMarkupPiece> out;
    auto addText = [&](QStringView s) {
        if (s.isEmpty())
            return;
        if (!out.empty() && out.back().Kind == TMarkupPiece::mpText && out.back().Format == w)
            out.back().Text += s;
        else
            out.push_back({TMarkupPiece::mpText, s.toString(), w});
    };

    const qsizetype n = value.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = value[i].unicode();
        if (c == u'\r') {
            out.push_back({TMarkupPiece::mpBreak, {}, w});
            // Only the LF of a CR LF pair goes with it: a lone CR must not eat a character.
            i += (i + 1 < n && value[i + 1] == u'\n') ? 2 : 1;
            continue;
        }
        if (c == u'~') {
            if (i + 1 >= n)
                break; // a code cut off by the end
            const char16_t code = value[i + 1].unicode();
            i += 2;
            switch (code) {
            case u'-': w.ftScript = 1; break;
            case u'_': w.ftScript = -1; break;
            case u'0': w.ftScript = 0; break;
            case u'B':
            case u'b': w.ftAttr ^= 1; break;
            case u'I':
            case u'i': w.ftAttr ^= 2; break;
            case u'U':
            case u'u':
                w.ftUnderline = w.ftUnderline ? 0 : 1;
                w.ftUnderlineColor = w.ftColor;
                break;
            case u'Y':
            case u'y': w.SetFaceName(w.FaceName() == face ? symbolFace() : face); break;
            case u'C':
            case u'c':
                if (i + 6 > n) {
                    i = n; // the colour's digits are cut off
                    break;
                }
                w.ftColor = base::TextToColor(value.sliced(i, 6).toString());
                i += 6;
                break;
            case u'E':
            case u'e': {
                QString text = equationText(value, i);
                out.push_back({TMarkupPiece::mpEquation, std::move(text), w});
                break;
            }
            default:
                if (code < 0x20 && code != u'\t') {
                    // A break or control character is no code and never text: the "~" is
                    // dropped as a code cut off, and the character is read on its own. (A
                    // lone "~" kept as text would come back from the written markup as the
                    // start of a code.)
                    --i;
                    break;
                }
                // "~/", "~\" and codes this reader does not know stay in the text.
                addText(value.sliced(i - 2, 2));
                break;
            }
            continue;
        }
        if (c == u'\t' || c >= 0x20) {
            qsizetype j = i + 1;
            while (j < n) {
                const char16_t d = value[j].unicode();
                if (d == u'~' || d == u'\r' || (d < 0x20 && d != u'\t'))
                    break;
                ++j;
            }
            addText(value.sliced(i, j - i));
            i = j;
            continue;
        }
        ++i; // LF, U+0001 and the other control characters are not text
    }
    return out;
}

QString WriteMarkupText(const TEditorInfo& info, const TCharFormat& typing)
{
    const std::uint32_t length = info.TextLength();
    if (length == 0)
        return {};
    const char16_t* text = info.TextBuffer();
    const std::uint8_t* formats = info.FormatBuffer();
    const TEditorFonts& fonts = *info.eiFonts;

    const std::uint32_t defaultColour = typing.ftColor;
    TCharFormat cur = typing;
    std::uint32_t colour = defaultColour;
    std::int16_t script = 0;
    bool bold = false, italic = false, underline = false, symbol = false;

    QString out;
    out.reserve(qsizetype(length) + qsizetype(length) / 8);
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c != u'\n' && c != 1) {
            if (c == u'\r') {
                // Every paragraph starts from the typing format. (A backslash takes its own
                // format like any character: written in the typing format, the codes that
                // returned to it would split a "~\" pair and change the text read back.)
                cur = typing;
            } else {
                // The mark bit is a display state, not part of the index.
                const int index = formats[i] & 0x7F;
                if (index < fonts.Count())
                    if (const TFontItem* item = fonts.GetFormatItem(index))
                        cur = item->Format();
            }
            if (cur.ftColor != colour) {
                colour = cur.ftColor;
                out += colour == defaultColour ? QStringLiteral("~C000000")
                                               : QStringLiteral("~C") + base::ColorToText(colour);
            }
            if (cur.ftScript != script) {
                script = cur.ftScript;
                out += u'~';
                out += script < 0 ? u'_' : script > 0 ? u'-' : u'0';
            }
            if (isBold(cur) != bold) {
                bold = !bold;
                out += QStringLiteral("~B");
            }
            if (isItalic(cur) != italic) {
                italic = !italic;
                out += QStringLiteral("~I");
            }
            if ((cur.ftUnderline != 0) != underline) {
                underline = !underline;
                out += QStringLiteral("~U");
            }
            if (isSymbol(cur) != symbol) {
                symbol = !symbol;
                out += QStringLiteral("~Y");
            }
        }
        if (c == 1) {
            const TObjectItem* object = info.eiObjects ? info.eiObjects->Find(formats[i]) : nullptr;
            if (object && object->Info.oiStyle == osEquation)
                if (const equation::TEquation* eq = object->Equation()) {
                    out += QStringLiteral("~E");
                    out += eq->ExportText();
                    out += QStringLiteral("~e");
                }
            continue;
        }
        out += QChar(c);
    }
    return out;
}

} // namespace lumora::editor
