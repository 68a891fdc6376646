#pragma once
// The readable source form of documents, as the data tools build them (the document tool's
// files and the request documents of exercise records): tagged text with declared formats,
// turned into a document data block (identifier 0x701) with the document model's own writer.
//
// Source lines (UTF-8). Lines that start with "#font " declare the character formats after
// the default one (index 0), in order from 1:
//   #font FACE|HEIGHT|STYLE|COLOR      STYLE is any of b (bold) i (italic) u (underline) or
//                                      "-"; COLOR is six hex digits RRGGBB
// A line "#default FACE|HEIGHT|STYLE|COLOR" before them gives the default format its font.
// Lines that start with "#para " declare paragraph formats after the default one:
//   #para BEFORE|AFTER                 the space before and after the paragraph in points
// Lines that start with "##" are comments. Every other line is document text in the tagged
// form: "<fN>" switches to character format N, a line ending in "<pA:B>" ends a paragraph
// of format A with alignment B (0 left, 1 centre, 2 right, 3 justified), a plain line end
// ends one of format 0 aligned left, "</>" and "<\>" stand for "<" and ">".
// "<obj ID>" places an invisible anchor object whose identifier text is ID (a place a reader
// finds by that text, such as the start of a section); "<snd ID>" places a sound object without
// sound data whose identifier text is ID (the page that shows the document plays the sound ID
// names); "<link TEXT>" ... "</link>" makes the characters between them a hyperlink carrying
// TEXT (8-bit, at most 255 characters); a TEXT ending in "|N" (N a number) carries the link
// data N and the text before the bar.
// A format number the source did not declare is refused with its line named, and so is a
// format equal to one declared before it (the tables hold each format once); so is a block
// that does not read back to the same document.

#include "tagged_escape.h"

#include "editor/model/data_block.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/font_engine.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "editor/model/well_formed.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <vector>

namespace lumora::tools {

namespace document_source_detail {

inline bool parseFont(const QString& fields, editor::TCharFormat& f)
{
    const QStringList p = fields.split(u'|');
    if (p.size() != 4)
        return false;
    bool ok = false;
    f = editor::IEditorView::DefaultFontFormat();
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

inline bool parsePara(const QString& fields, editor::TParaFormat& f)
{
    const QStringList p = fields.split(u'|');
    if (p.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    const int before = p[0].trimmed().toInt(&ok1);
    const int after = p[1].trimmed().toInt(&ok2);
    if (!ok1 || !ok2 || before < 0 || after < 0 || before > 1000 || after > 1000)
        return false;
    f = editor::TParagraphItem::DefaultFormat();
    f.ptBefore = std::uint16_t(before);
    f.ptAfter = std::uint16_t(after);
    return true;
}

// The characters a stretch of tagged text (format, paragraph and placeholder tags only) makes.
inline qsizetype taggedLength(QStringView t)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < t.size();) {
        if (t[i] != u'<') {
            ++n;
            ++i;
            continue;
        }
        if (i + 2 < t.size() && (t[i + 1] == u'/' || t[i + 1] == u'\\') && t[i + 2] == u'>') {
            ++n;
            i += 3;
            continue;
        }
        const QChar k = i + 1 < t.size() ? t[i + 1] : QChar();
        n += k == u'p' ? 2 : k == u'j' ? 1 : 0;
        const qsizetype close = t.indexOf(u'>', i);
        i = close < 0 ? t.size() : close + 1;
    }
    return n;
}

struct PendingLink {
    qsizetype start;
    qsizetype end;
    QString text;
    std::int16_t data = 0;
};

// Turns the anchor tags into placeholders of objects added to info and collects the links
// (applied once the text is set); false with the reason in error.
inline bool takeAnchorsAndLinks(QString& tagged, editor::TEditorInfo& info, std::vector<PendingLink>& links,
                                QString& error)
{
    static const QRegularExpression tag(QStringLiteral("<(obj|snd) ([^<>]+)>|<link ([^<>]+)>|</link>"));
    QString out;
    qsizetype from = 0;
    qsizetype openAt = -1;
    QString openText;
    for (auto m = tag.globalMatch(tagged); m.hasNext();) {
        const auto hit = m.next();
        out += QStringView(tagged).mid(from, hit.capturedStart() - from);
        from = hit.capturedEnd();
        if (!hit.captured(2).isEmpty()) {
            const bool sound = hit.captured(1) == QLatin1String("snd");
            const QString id = hit.captured(2).trimmed();
            if (id.isEmpty() || id.size() > 128 || id.toLatin1() != id.toUtf8()) {
                error = QStringLiteral("anchor \"%1\": the identifier must be 1 to 128 8-bit characters").arg(id);
                return false;
            }
            editor::TObjectInfo r;
            r.oiStyle = sound ? editor::osSound : editor::osTextBox;
            r.oiIDText = id.toLatin1();
            r.oiWidth = 1;
            r.oiHeight = 1;
            r.oiMargins = editor::TObjectMargins{0, 0, 0, 0};
            auto item = std::make_unique<editor::TObjectItem>(
                &info, r, sound ? QByteArray() : QByteArray(editor::kTextInfoSize, '\0'));
            if (!info.eiObjects->AddNewObject(std::move(item))) {
                error = QStringLiteral("too many objects");
                return false;
            }
            out += QStringLiteral("<j%1>").arg(info.eiObjects->List.back()->Id());
        } else if (!hit.captured(3).isEmpty()) {
            const QString text = hit.captured(3).trimmed();
            if (openAt >= 0 || text.isEmpty() || text.size() > 255 || text.toLatin1() != text.toUtf8()) {
                error = QStringLiteral("link \"%1\": a link takes 1 to 255 8-bit characters and does not nest").arg(text);
                return false;
            }
            openAt = taggedLength(out);
            openText = text;
        } else {
            const qsizetype end = taggedLength(out) - 1;
            if (openAt < 0 || end < openAt) {
                error = QStringLiteral("a link end without a link or a link over no text");
                return false;
            }
            PendingLink link{openAt, end, openText};
            static const QRegularExpression withData(QStringLiteral("^(.+)\\|(-?\\d{1,4})$"));
            if (const auto d = withData.match(openText); d.hasMatch()) {
                link.text = d.captured(1).trimmed();
                link.data = std::int16_t(d.captured(2).toInt());
            }
            links.push_back(link);
            openAt = -1;
        }
    }
    if (openAt >= 0) {
        error = QStringLiteral("link \"%1\" is not ended").arg(openText);
        return false;
    }
    out += QStringView(tagged).mid(from);
    tagged = out;
    return true;
}

} // namespace document_source_detail

// The data block of the source lines (line numbers in messages count from firstLine); empty
// with the reason in error for a source it cannot use. characters: the text's length. A block
// withoutTables is written without its format tables, for a view that shows it through a
// template with the same declarations (the declarations only check the format numbers then).
inline QByteArray BuildDocumentBlock(const QStringList& lines, int firstLine, QString& error,
                                     std::uint32_t* characters = nullptr, bool withoutTables = false)
{
    using namespace editor;
    TFixedMetricsFontEngine engine;
    TEditorInfo info(nullptr, QRectF(0, 0, 600, 800), &engine);
    QString tagged;
    static const QRegularExpression formatTag(QStringLiteral("<f(\\d+)>"));
    static const QRegularExpression paraTag(QStringLiteral("<p(\\d+):\\d+>"));
    static const QRegularExpression paraEnd(QStringLiteral("<p(\\d+):(\\d+)>$"));
    int line = firstLine - 1;
    for (QString l : lines) {
        ++line;
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.startsWith(QLatin1String("##")))
            continue;
        if (l.startsWith(QLatin1String("#default "))) {
            TCharFormat f;
            if (info.eiFonts->Count() != 1 || !document_source_detail::parseFont(l.mid(9), f)) {
                error = QStringLiteral("line %1: bad #default line (it comes before the #font lines)").arg(line);
                return {};
            }
            info.eiFonts->SetDefaultFormat(f);
            continue;
        }
        if (l.startsWith(QLatin1String("#font "))) {
            TCharFormat f;
            if (!document_source_detail::parseFont(l.mid(6), f)) {
                error = QStringLiteral("line %1: bad #font line").arg(line);
                return {};
            }
            // An equal format is not added again: its number would silently go to the next line.
            const int count = info.eiFonts->Count();
            if (info.eiFonts->AddFontFormat(f) != count) {
                error = QStringLiteral("line %1: the same as an earlier character format").arg(line);
                return {};
            }
            continue;
        }
        if (l.startsWith(QLatin1String("#para "))) {
            TParaFormat f;
            if (!document_source_detail::parsePara(l.mid(6), f)) {
                error = QStringLiteral("line %1: bad #para line").arg(line);
                return {};
            }
            const int count = info.eiParas->Count();
            if (info.eiParas->AppendParaFormat(f) != count) {
                error = QStringLiteral("line %1: the same as an earlier paragraph format").arg(line);
                return {};
            }
            continue;
        }
        for (auto m = formatTag.globalMatch(l); m.hasNext();)
            if (m.next().captured(1).toInt() >= info.eiFonts->Count()) {
                error = QStringLiteral("line %1: character format not declared").arg(line);
                return {};
            }
        for (auto m = paraTag.globalMatch(l); m.hasNext();)
            if (m.next().captured(1).toInt() >= info.eiParas->Count()) {
                error = QStringLiteral("line %1: paragraph format not declared").arg(line);
                return {};
            }
        tagged += l;
        if (!paraEnd.match(l).hasMatch())
            tagged += QStringLiteral("<p0:0>");
    }
    // The last paragraph's break becomes the end of the text, keeping its format.
    while (tagged.endsWith(QLatin1String("<p0:0><p0:0>")))
        tagged.chop(6); // blank lines at the end of the source
    if (const auto m = paraEnd.match(tagged); m.hasMatch())
        tagged = tagged.left(m.capturedStart()) + QStringLiteral("<e%1:%2>").arg(m.captured(1), m.captured(2));
    std::vector<document_source_detail::PendingLink> links;
    if (!document_source_detail::takeAnchorsAndLinks(tagged, info, links, error))
        return {};
    SetFormatText(info, tagged);
    for (const auto& l : links)
        info.eiLinks->SetHyperLinkAt(std::int32_t(l.start), std::int32_t(l.end), l.text, l.data, QString());
    if (!CheckWellFormed(info, true).isEmpty()) {
        error = QStringLiteral("the text does not make a well-formed document");
        return {};
    }
    // The block written is the one of the document read back, whose tables carry the
    // numbering a reader gives them: it then reads back to the same bytes.
    TEditorInfo check(nullptr, QRectF(0, 0, 600, 800), &engine);
    TEditorInfo again(nullptr, QRectF(0, 0, 600, 800), &engine);
    if (withoutTables) {
        // The readers take the tables the template gives their views.
        const QByteArray fonts = info.eiFonts->SaveToBytes();
        const QByteArray paras = info.eiParas->SaveToBytes();
        for (TEditorInfo* reader : {&check, &again}) {
            reader->eiFonts->LoadFrom(fonts, 0, info.eiFonts->Count());
            reader->eiParas->LoadFrom(paras, 0, info.eiParas->Count());
            reader->eiEditorType = TEditorDocumentType::dtUseTemplate;
        }
        info.eiEditorType = TEditorDocumentType::dtUseTemplate;
    }
    const QByteArray first = GetData(info);
    if (!LoadData(check, first) || TaggedText(check) != TaggedText(info)) {
        error = QStringLiteral("the block does not read back");
        return {};
    }
    const QByteArray block = GetData(check);
    if (!LoadData(again, block) || GetData(again) != block) {
        error = QStringLiteral("the block does not read back");
        return {};
    }
    if (characters)
        *characters = info.TextLength();
    return block;
}

} // namespace lumora::tools
