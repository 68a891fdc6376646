// lumora_docbuild: builds a document data block (identifier 0x701) from a readable source
// with the document model's own writer.
//
//   lumora_docbuild --source SOURCE.txt --out OUT.etf
//
// The source is UTF-8. Lines that start with "#font " declare the character formats after
// the default one (index 0), in order from 1:
//   #font FACE|HEIGHT|STYLE|COLOR      STYLE is any of b (bold) i (italic) u (underline) or
//                                      "-"; COLOR is six hex digits RRGGBB
// Lines that start with "#para " declare paragraph formats after the default one:
//   #para BEFORE|AFTER                 the space before and after the paragraph in points
// Lines that start with "##" are comments. Every other line is document text in the tagged
// form: "<fN>" switches to character format N, a line ending in "<pA:B>" ends a paragraph
// of format A with alignment B (0 left, 1 centre, 2 right, 3 justified), a plain line end
// ends one of format 0 aligned left, "</>" and "<\>" stand for "<" and ">".
// A format number the source did not declare stops the build with the line named; so does
// a block that does not read back to the same document. Exit status 0 on success, 1 on a
// bad source, 2 on a file that could not be read or written.

#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/well_formed.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

using namespace lumora::editor;

namespace {

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "lumora_docbuild: %s\n", qPrintable(message));
    return code;
}

bool parseFont(const QString& fields, TCharFormat& f)
{
    const QStringList p = fields.split(u'|');
    if (p.size() != 4)
        return false;
    bool ok = false;
    f = TAbstractFormatEditor::DefaultFontFormat();
    f.SetFaceName(p[0].trimmed());
    f.ftHeight = std::int16_t(p[1].trimmed().toInt(&ok));
    if (!ok || f.ftHeight <= 0 || f.ftHeight > 400)
        return false;
    const QString style = p[2].trimmed();
    f.ftAttr = 0;
    for (QChar c : style) {
        if (c == u'b')
            f.ftAttr |= 1;
        else if (c == u'i')
            f.ftAttr |= 2;
        else if (c == u'u')
            f.ftAttr |= 4;
        else if (c != u'-')
            return false;
    }
    const QString color = p[3].trimmed();
    const std::uint32_t rgb = color.toUInt(&ok, 16);
    if (!ok || color.size() != 6)
        return false;
    // Stored colours keep red in the low byte.
    f.ftColor = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

bool parsePara(const QString& fields, TParaFormat& f)
{
    const QStringList p = fields.split(u'|');
    if (p.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    const int before = p[0].trimmed().toInt(&ok1);
    const int after = p[1].trimmed().toInt(&ok2);
    if (!ok1 || !ok2 || before < 0 || after < 0 || before > 1000 || after > 1000)
        return false;
    f = TParagraphItem::DefaultFormat();
    f.ptBefore = std::uint16_t(before);
    f.ptAfter = std::uint16_t(after);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString source, out;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--source"))
            source = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
    }
    if (source.isEmpty() || out.isEmpty())
        return fail(1, QStringLiteral("usage: lumora_docbuild --source SOURCE.txt --out OUT.etf"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(2, QStringLiteral("cannot read %1").arg(source));
    const QString all = QString::fromUtf8(in.readAll()).remove(u'\r');

    TFixedMetricsFontEngine engine;
    TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    QString tagged;
    const QStringList lines = all.split(u'\n');
    static const QRegularExpression formatTag(QStringLiteral("<f(\\d+)>"));
    static const QRegularExpression paraTag(QStringLiteral("<p(\\d+):\\d+>"));
    static const QRegularExpression paraEnd(QStringLiteral("<p(\\d+):(\\d+)>$"));
    int line = 0;
    for (const QString& l : lines) {
        ++line;
        if (l.startsWith(QLatin1String("##")))
            continue;
        if (l.startsWith(QLatin1String("#font "))) {
            TCharFormat f;
            if (!parseFont(l.mid(6), f))
                return fail(1, QStringLiteral("%1:%2: bad #font line").arg(source).arg(line));
            info.eiFonts->AddFontFormat(f);
            continue;
        }
        if (l.startsWith(QLatin1String("#para "))) {
            TParaFormat f;
            if (!parsePara(l.mid(6), f))
                return fail(1, QStringLiteral("%1:%2: bad #para line").arg(source).arg(line));
            info.eiParas->AppendParaFormat(f);
            continue;
        }
        for (auto m = formatTag.globalMatch(l); m.hasNext();)
            if (m.next().captured(1).toInt() >= info.eiFonts->Count())
                return fail(1, QStringLiteral("%1:%2: character format not declared").arg(source).arg(line));
        for (auto m = paraTag.globalMatch(l); m.hasNext();)
            if (m.next().captured(1).toInt() >= info.eiParas->Count())
                return fail(1, QStringLiteral("%1:%2: paragraph format not declared").arg(source).arg(line));
        tagged += l;
        if (!paraEnd.match(l).hasMatch())
            tagged += QStringLiteral("<p0:0>");
    }
    // The last paragraph's break becomes the end of the text, keeping its format.
    while (tagged.endsWith(QLatin1String("<p0:0><p0:0>")))
        tagged.chop(6); // blank lines at the end of the source
    if (const auto m = paraEnd.match(tagged); m.hasMatch())
        tagged = tagged.left(m.capturedStart()) + QStringLiteral("<e%1:%2>").arg(m.captured(1), m.captured(2));
    SetFormatText(info, tagged);
    if (!CheckWellFormed(info, true).isEmpty())
        return fail(1, QStringLiteral("%1: the text does not make a well-formed document").arg(source));
    // The block written is the one of the document read back, whose tables carry the
    // numbering a reader gives them: it then reads back to the same bytes.
    TEditorInfo check(nullptr, QRectF(0, 0, 600, 800), &engine);
    const QByteArray first = GetData(info);
    if (!LoadData(check, first) || TaggedText(check) != TaggedText(info))
        return fail(1, QStringLiteral("%1: the block does not read back").arg(source));
    const QByteArray block = GetData(check);
    TEditorInfo again(nullptr, QRectF(0, 0, 600, 800), &engine);
    if (!LoadData(again, block) || GetData(again) != block)
        return fail(1, QStringLiteral("%1: the block does not read back").arg(source));
    QFile o(out);
    if (!o.open(QIODevice::WriteOnly) || o.write(block) != block.size() || !o.flush())
        return fail(2, QStringLiteral("cannot write %1").arg(out));
    std::printf("%s: %u characters, %lld bytes\n", qPrintable(out), info.TextLength(), static_cast<long long>(block.size()));
    return 0;
}
