// Compiled statements back to source text, the display form of numbers, and the stored form
// of compiled macros. The layout (indentation, "NULL" for a missing target, the spacing of
// operators, CR LF) is the one every stored macro was written in, so a list decoded and
// compiled again decodes to the same text.

#include "base/core/bytes.h"
#include "database/odf_structure.h"
#include "scene/core/procedures.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/macro_text.h"

namespace lumora::scene {

namespace {

int indentStep(int code)
{
    if (IsCommandOf(code, {mcIf, mcFor, mcWhile, mcSelect, mcCase, mcCaseElse, mcRepeat}))
        return 2;
    if (IsCommandOf(code, {mcEndIf, mcEndFor, mcEndWhile, mcElse, mcUntil}))
        return -2;
    return code == mcEndSelect ? -4 : 0;
}

} // namespace

QString SpaceOperators(QStringView expression)
{
    QString out;
    out.reserve(expression.size() * 2);
    bool quoted = false;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression[i];
        if (c == u'"') {
            quoted = !quoted;
            out.append(c);
            continue;
        }
        const QChar next = i + 1 < expression.size() ? expression[i + 1] : QChar();
        const QChar previous = i > 0 ? expression[i - 1] : QChar();
        if (quoted) {
            out.append(c);
        } else if (QStringView(u"#%&*+/|~-").contains(c)) {
            if (i == 0)
                out.append(c);
            else
                out.append(u' ').append(c).append(u' ');
        } else if (c == u',') {
            out.append(u", ");
        } else if (c == u':' || c == u'<' || c == u'>') {
            out.append(u' ').append(c);
            if (next != u'=')
                out.append(u' ');
        } else if (c == u'=') {
            if (i > 0 && (previous == u':' || previous == u'<' || previous == u'>'))
                out.append(u"= ");
            else
                out.append(u" = ");
        } else {
            out.append(c);
        }
    }
    return out;
}

std::pair<QString, int> DecodeMacroItem(const TMacroItem& item)
{
    const int code = item.SourceCommand;
    if (code == mcNone)
        return {item.FOriginName, 0};
    // Targets come from the text the compiler cut, not from Name: binding shortens a
    // variable's target ("$b.XPos" to "$b"), and writing that back would change the macro.
    const QString& target = item.FOriginName;
    const QString e1 = SpaceOperators(item.Parameter1);
    QString text;
    // An assignment has one parameter; a "Set" written with a command word and two
    // parameters keeps that form, or its second parameter would be glued to the first.
    if (code == mcSet && item.Parameter2.isEmpty()) {
        text = target + QStringLiteral(" := ") + e1;
    } else {
        text = MacroCommandName(code);
        if (IsCommandOf(code, {mcIf, mcWhile, mcUntil, mcLoadScene, mcLoadSubScene, mcCase, mcLog})) {
            text += u' ' + e1;
        } else if (CommandTakesNothing(code)) {
        } else if (code == mcFor) {
            text += u' ' + target + QStringLiteral(" = ") + e1 + QStringLiteral(" to ") + SpaceOperators(item.Parameter2);
        } else if (IsCommandOf(code, {mcSelect, mcFreeData, mcFreeArray})) {
            text += u' ' + target;
        } else if (IsCommandOf(code, {mcVar, mcGlobal, mcAppVar, mcDo, mcDoThread})) {
            text += u' ' + target + u' ' + e1;
        } else {
            text += u' ' + (target.isEmpty() ? QStringLiteral("NULL") : target) + u' ' + e1;
            if (!item.Parameter2.isEmpty())
                text += QStringLiteral(", ") + SpaceOperators(item.Parameter2);
        }
    }
    return {TrimCodes(text).toString() + item.Comment, indentStep(code)};
}

QString TMacroItemList::Decode(int startLine) const
{
    QString text;
    int indent = 0;
    int previous = mcNone;
    for (int i = 0; i < Count(); ++i) {
        TMacroItem& item = *List[std::size_t(i)];
        item.LineIndex = startLine + i;
        const auto [line, step] = DecodeMacroItem(item);
        const int code = item.SourceCommand;
        if ((code == mcCase || code == mcCaseElse) && previous != mcSelect)
            indent -= 2;
        if (step < 0)
            indent += step;
        text += QString(qMax(indent, 0), u' ') + line;
        if (step > 0)
            indent += step;
        if (code == mcElse)
            indent += 2;
        if (i + 1 < Count())
            text += u"\r\n";
        previous = code;
    }
    return text;
}

QString NumberToText(QStringView separator, double number)
{
    const QString text = database::FloatToGeneralText(number);
    const QString sep = separator.isEmpty() ? QStringLiteral(",") : separator.toString();
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c == u'.' || c == u',')
            result += sep;
        else
            result += c;
    return result;
}

bool WriteMacroList(QByteArray& out, int code, const TMacroItemList& list)
{
    QByteArray record;
    base::ByteWriter w(record);
    w.u8(std::uint8_t(code));
    if (!WriteEngineString(w, list.Decode(0)))
        return false;
    out.append(record);
    return true;
}

bool ReadMacroList(base::ByteReader& in, std::unique_ptr<TMacroItemList>& list)
{
    list.reset();
    if (!in.has(2))
        return false;
    const bool none = base::readU16(in.current()) == 0;
    QString text;
    if (!ReadEngineString(in, text))
        return false;
    if (!none)
        list = CompileMacroText(text, false);
    return true;
}

} // namespace lumora::scene
