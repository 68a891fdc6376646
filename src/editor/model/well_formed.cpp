/*
 * Checks a document against the rules for its text, format bytes and links, and brings incoming
 * text into the form those rules ask for. CheckWellFormed only reads and returns the first broken
 * rule; the debug check passes that sentence to a replaceable handler. NormalizeIncomingText
 * rewrites line breaks and control characters while keeping the format bytes in step, and
 * NormalizeKeepingPlaceholders calls it for each stretch between object placeholders.
 */
#include "editor/model/well_formed.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/objects.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"

#include <QtGlobal>

#include <algorithm>

namespace lumora::editor {

namespace {

TWellFormedHandler& handler()
{
    // One handler serves the whole process; SetWellFormedHandler replaces it by assigning through
    // the returned reference.
    static TWellFormedHandler h = [](const QString& broken) {
        qFatal("document not well formed: %s", qPrintable(broken));
    };
    return h;
}

} // namespace

QString CheckWellFormed(const TEditorInfo& info, bool formats)
{
    if (!info.eiBuffers || !info.eiFonts || !info.eiParas)
        return QStringLiteral("the document has no buffer or format tables");
    const TEditorBuffer& b = *info.eiBuffers;
    const char16_t* t = b.TextBuffer();
    const std::uint8_t* f = b.FormatBuffer();
    const std::uint32_t n = b.TextLength();
    // Comes before t[n] is read, which needs this room. The sum is 64-bit, so a length near the
    // 32-bit limit cannot wrap.
    if (std::uint64_t(n) + 2 > b.Capacity())
        return QStringLiteral("the capacity does not hold the text, its terminator and the byte after it");
    if (t[n] != 0)
        return QStringLiteral("no terminator at TextLength");
    if (info.eiFonts->Count() < 1 || info.eiParas->Count() < 1)
        return QStringLiteral("a format table is empty");
    for (std::uint32_t i = 0; i < n; ++i) {
        const char16_t c = t[i];
        if (c == 0)
            return QStringLiteral("U+0000 before the terminator at %1").arg(i);
        // For the last character t[i + 1] is the terminator, so a CR at the very end of the text
        // is reported too.
        if (c == u'\r' && t[i + 1] != u'\n')
            return QStringLiteral("CR without LF at %1").arg(i);
        if (c == u'\n' && (i == 0 || t[i - 1] != u'\r'))
            return QStringLiteral("LF without CR at %1").arg(i);
        // An object id uses all 8 bits of the byte. Ordinary characters below have the high bit
        // masked off: 0x85 means entry 5 and needs a table of at least 6.
        if (c == 1 && !info.eiObjects->Exists(f[i]))
            return QStringLiteral("placeholder at %1 names no object").arg(i);
        if (formats) {
            if (c == u'\r' && f[i] >= info.eiParas->Count())
                return QStringLiteral("paragraph byte %1 at %2 is beyond the table").arg(f[i]).arg(i);
            if (c != u'\r' && c != u'\n' && c != 1 && (f[i] & 0x7F) >= info.eiFonts->Count())
                return QStringLiteral("character byte %1 at %2 is beyond the table").arg(f[i]).arg(i);
        }
    }
    if (formats && f[n] >= info.eiParas->Count())
        return QStringLiteral("terminator byte %1 is beyond the paragraph table").arg(f[n]);
    if (info.eiLinks) {
        for (int i = 0; i < info.eiLinks->Count(); ++i) {
            const THyperTextInfo& l = info.eiLinks->GetItems(i)->Info;
            // ikEnd is the last character of the link itself, so in a text of 10 characters it is
            // at most 9, and an empty text admits no link.
            if (l.ikStart < 0 || l.ikStart > l.ikEnd || std::int64_t(l.ikEnd) >= std::int64_t(n))
                return QStringLiteral("link %1 spans %2..%3 outside the text").arg(i).arg(l.ikStart).arg(l.ikEnd);
        }
    }
    return QString();
}

void SetWellFormedHandler(TWellFormedHandler h)
{
    // An empty function brings the default back, so the stored handler can be called without a
    // test.
    handler() = h ? std::move(h) : [](const QString& broken) {
        qFatal("document not well formed: %s", qPrintable(broken));
    };
}

void DebugCheckWellFormed(const TEditorInfo* info)
{
#ifndef NDEBUG
    if (!info)
        return;
    const QString broken = CheckWellFormed(*info, false);
    if (!broken.isEmpty())
        handler()(broken);
#else
    Q_UNUSED(info);
#endif
}

QString NormalizeKeepingPlaceholders(const QString& text, QByteArray& bytes, std::uint8_t breakByte)
{
    QString out;
    QByteArray outBytes;
    qsizetype from = 0;
    // Runs one step past the last character, so the stretch behind the last placeholder is handled
    // like the others.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i).unicode() != 1)
            continue;
        // Works on a copy, since the rule may lengthen it while bytes must keep its old positions
        // for the later stretches.
        QByteArray part = bytes.mid(from, i - from);
        out += NormalizeIncomingText(text.mid(from, i - from), &part, breakByte);
        outBytes += part;
        if (i < text.size()) {
            out += QChar(char16_t(1));
            outBytes += bytes.at(i);
        }
        from = i + 1;
    }
    bytes = outBytes;
    return out;
}

QString NormalizeIncomingText(const QString& text, QByteArray* bytes, std::uint8_t breakByte)
{
    QString out;
    out.reserve(text.size() + 16);
    QByteArray outBytes;
    const qsizetype n = text.size();
    if (bytes)
        outBytes.reserve(bytes->size() + 16);
    // A character beyond the end of bytes gets 0.
    auto byteAt = [&](qsizetype i) -> char { return bytes && i < bytes->size() ? bytes->at(i) : '\0'; };
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        // Characters the rule leaves alone go across a run at a time.
        qsizetype end = i;
        while (end < n && t[end] > 1 && t[end] != u'\r' && t[end] != u'\n')
            ++end;
        if (end > i) {
            out.append(QStringView(t + i, end - i));
            if (bytes) {
                // Counts the characters of the run that have a byte: a run from 4 up to 10 with 6
                // bytes in all copies 2 and adds 4 zeros.
                const qsizetype have = std::clamp<qsizetype>(bytes->size() - i, 0, end - i);
                outBytes.append(bytes->constData() + i, have);
                outBytes.append(end - i - have, '\0');
            }
            i = end;
            if (i == n)
                break;
        }
        const QChar c = text.at(i);
        if (c == u'\r') {
            out.append(u'\r');
            out.append(u'\n');
            if (bytes)
                outBytes.append(byteAt(i));
            if (i + 1 < n && text.at(i + 1) == u'\n') {
                if (bytes)
                    outBytes.append(byteAt(i + 1));
                // The LF went out together with its CR, so it is passed over here.
                ++i;
            } else if (bytes) {
                // The added LF comes second: a, CR, b with bytes 1, 2, 3 and breakByte 9 gives 1,
                // 2, 9, 3.
                outBytes.append(char(breakByte));
            }
        } else if (c == u'\n') {
            out.append(u'\r');
            out.append(u'\n');
            if (bytes) {
                // The added CR comes first, so its byte does too: a, LF, b with bytes 1, 2, 3 and
                // breakByte 9 gives 1, 9, 2, 3.
                outBytes.append(char(breakByte));
                outBytes.append(byteAt(i));
            }
        } else if (c.unicode() == 0 || c.unicode() == 1) {
            out.append(u' ');
            if (bytes)
                outBytes.append(byteAt(i));
        } else {
            out.append(c);
            if (bytes)
                outBytes.append(byteAt(i));
        }
    }
    if (bytes) {
        // n is the length before the change, so the extra bytes start there however many breaks
        // were added.
        if (bytes->size() > n)
            outBytes.append(bytes->mid(n));
        *bytes = outBytes;
    }
    return out;
}

} // namespace lumora::editor
