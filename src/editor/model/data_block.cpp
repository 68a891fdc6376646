#include "editor/model/data_block.h"

#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "editor/model/well_formed.h"

#include "base/core/bytes.h"
#include "base/image/resource_file.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <utility>

namespace lumora::editor {

using base::readU16;

namespace {

// A template file larger than this is not a template (the tables are at most 128 records).
constexpr qint64 kMaxTemplateBytes = 64ll * 1024 * 1024;

std::uint16_t identifierOf(TEditorDocumentType t)
{
    switch (t) {
    case TEditorDocumentType::dtUseTemplate:
        return kDataBlockNoTables;
    case TEditorDocumentType::dtTemplate:
        return kDataBlockTemplate;
    case TEditorDocumentType::dtNormal:
        break;
    }
    return kDataBlockDocument;
}

void appendNumber(QString& out, std::uint32_t n) { out += QString::number(n); }

QByteArray taggedBytes(const TEditorInfo& info)
{
    const QString t = TaggedText(info);
    if (t.isEmpty())
        return QByteArray();
    QByteArray b = t.toUtf8();
    b.append('\0');
    return b;
}

TFormatEditorFileHeader headerOf(const TEditorInfo& info, std::uint32_t taggedSize)
{
    TFormatEditorFileHeader h;
    h.fehIdentifier = identifierOf(info.eiEditorType);
    h.fehTextSize = info.eiBuffers->BufferSize();
    h.fehFormatSize = taggedSize;
    h.fehFontQuantity = std::uint16_t(info.eiFonts->Count());
    h.fehParaQuantity = std::uint16_t(info.eiParas->Count());
    h.fehTextOffs = std::uint32_t(kFileHeaderSize + kCharFormatSize * info.eiFonts->Count()
                                  + kParaFormatSize * info.eiParas->Count());
    h.fehObjectNumber = std::uint32_t(info.eiObjects->Count());
    h.fehLinkExists = info.eiLinks->Count() > 0 ? 1 : 0;
    return h;
}

// The sections in order, as one byte string each, so GetData and SaveToStream write the
// same bytes.
std::vector<QByteArray> sectionsOf(const TEditorInfo& info)
{
    const QByteArray tagged = taggedBytes(info);
    const TFormatEditorFileHeader h = headerOf(info, std::uint32_t(tagged.size()));
    std::vector<QByteArray> s;
    QByteArray head(kFileHeaderSize, '\0');
    h.WriteTo(head.data());
    s.push_back(head);
    if (h.fehIdentifier != kDataBlockNoTables) {
        s.push_back(info.eiFonts->SaveToBytes());
        s.push_back(info.eiParas->SaveToBytes());
    }
    if (h.fehIdentifier != kDataBlockTemplate) {
        s.push_back(tagged);
        s.push_back(info.eiObjects->SaveToBytes());
        if (h.fehLinkExists)
            s.push_back(info.eiLinks->SaveToBytes());
    }
    return s;
}

// The text being read: characters and their format bytes, the terminator included once
// the parse has ended.
struct ParsedText {
    std::u16string text;
    QByteArray bytes;
    bool ended = false;

    void put(char16_t c, std::uint8_t b)
    {
        text.push_back(c);
        bytes.append(char(b));
    }
};

std::uint8_t tagNumber(const QString& v)
{
    bool ok = false;
    const qlonglong n = v.trimmed().toLongLong(&ok);
    return ok ? std::uint8_t(n & 0xFF) : 0;
}

void tagPair(const QString& v, std::uint8_t& a, std::uint8_t& b)
{
    const qsizetype colon = v.indexOf(u':');
    a = tagNumber(colon < 0 ? v : v.left(colon));
    b = colon < 0 ? 0 : tagNumber(v.mid(colon + 1));
}

// Parses tagged text into out; objects and links of o and h tags go to info's lists
// (either may be null to drop them). Raw breaks become paragraph breaks with bytes 0, 0
// and raw U+0000 / U+0001 spaces, so the text stays well formed; the parse ends at the e
// tag or at a tag without its ">".
void parseTagged(const QString& in, ParsedText& out, TEditorObjects* objects, THyperLinks* links)
{
    std::uint8_t current = 0;
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = in.at(i).unicode();
        if (out.ended) {
            // After the end of the text only object and link tags follow (FormatText).
            const qsizetype close = in.indexOf(u'>', i);
            if (c != u'<' || i + 1 >= n || close < 0)
                break;
            const char16_t k = in.at(i + 1).unicode();
            if (k == u'o' && objects)
                objects->NewObjectFromText(in.mid(i + 2, close - i - 2));
            else if (k == u'h' && links)
                links->NewLinkFromText(in.mid(i + 2, close - i - 2));
            i = close + 1;
            continue;
        }
        if (c != u'<') {
            if (c == u'\r' || c == u'\n') {
                out.put(u'\r', 0);
                out.put(u'\n', 0);
                if (c == u'\r' && i + 1 < n && in.at(i + 1).unicode() == u'\n')
                    ++i;
            } else {
                out.put(c == 0 || c == 1 ? u' ' : c, current);
            }
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break; // a "<" with nothing after it is dropped
        const char16_t k = in.at(i + 1).unicode();
        if ((k == u'/' || k == u'\\') && i + 2 < n && in.at(i + 2).unicode() == u'>') {
            out.put(k == u'/' ? u'<' : u'>', current);
            i += 3;
            continue;
        }
        if (k == u'f' || k == u'j' || k == u'p' || k == u'e' || k == u'o' || k == u'h') {
            const qsizetype close = in.indexOf(u'>', i + 2);
            if (close < 0)
                break; // an unterminated tag ends the text
            const QString v = in.mid(i + 2, close - i - 2);
            i = close + 1;
            std::uint8_t a = 0, b = 0;
            switch (k) {
            case u'f':
                current = tagNumber(v);
                break;
            case u'j':
                out.put(1, tagNumber(v));
                break;
            case u'p':
                tagPair(v, a, b);
                out.put(u'\r', a);
                out.put(u'\n', b);
                break;
            case u'e':
                tagPair(v, a, b);
                out.put(0, a);
                out.bytes.append(char(b));
                out.ended = true;
                break;
            case u'o':
                if (objects)
                    objects->NewObjectFromText(v);
                break;
            default:
                if (links)
                    links->NewLinkFromText(v);
                break;
            }
            continue;
        }
        ++i; // "<" before any other character is dropped; the character is read as text
    }
    if (!out.ended) {
        out.put(0, 0);
        out.bytes.append('\0');
        out.ended = true;
    }
}

// Corrects bytes that no table entry answers: an ordinary character reads as entry 0 with
// its mark kept, a CR or the terminator takes the last paragraph format; a placeholder
// whose object (in objects; info's own when null) does not exist becomes a space.
void repairBytes(ParsedText& t, const TEditorInfo& info, const TEditorObjects* objects = nullptr)
{
    if (!objects)
        objects = info.eiObjects;
    const int fonts = info.eiFonts->Count();
    const int paras = info.eiParas->Count();
    const std::size_t len = t.text.size() - 1; // the terminator is last
    for (std::size_t i = 0; i <= len; ++i) {
        const char16_t c = t.text[i];
        std::uint8_t b = std::uint8_t(t.bytes[qsizetype(i)]);
        if (c == u'\r' || c == 0) {
            if (b >= paras)
                b = std::uint8_t(std::min(paras - 1, 255));
        } else if (c == u'\n') {
            continue;
        } else if (c == 1) {
            if (!objects->Exists(b)) {
                t.text[i] = u' ';
                b = 0;
            }
        } else if ((b & 0x7F) >= fonts) {
            b &= 0x80;
        }
        t.bytes[qsizetype(i)] = char(b);
    }
}

void fillBuffer(TEditorBuffer& buf, const ParsedText& t)
{
    const std::size_t len = t.text.size() - 1;
    buf.SetCapacity(len + 1);
    std::memcpy(buf.TextBuffer(), t.text.data(), t.text.size() * sizeof(char16_t));
    std::memcpy(buf.FormatBuffer(), t.bytes.constData(), std::size_t(t.bytes.size()));
    buf.UpdateLength();
}

// Moves the lists of one table to another and points their entries at their new owner.
template <class Table>
void swapList(Table& a, Table& b, TEditorInfo* infoA, TEditorInfo* infoB)
{
    a.List.swap(b.List);
    for (auto& e : a.List)
        e->EditorInfo = infoA;
    for (auto& e : b.List)
        e->EditorInfo = infoB;
}

bool readTables(TEditorInfo& to, QByteArrayView block, qint64& pos, const TFormatEditorFileHeader& h)
{
    pos = to.eiFonts->LoadFrom(block, pos, h.fehFontQuantity);
    if (pos < 0)
        return false;
    pos = to.eiParas->LoadFrom(block, pos, h.fehParaQuantity);
    return pos >= 0;
}

} // namespace

bool ValidVersion(std::uint16_t identifier)
{
    return identifier == kDataBlockDocument || identifier == kDataBlockNoTables || identifier == kDataBlockTemplate;
}

std::uint16_t CurrentIdentifier(std::uint16_t identifier, bool* older)
{
    const std::uint16_t high = identifier & 0xFF00;
    const std::uint16_t low = identifier & 0xFF;
    if (older)
        *older = high == 0x500 || high == 0x600;
    if ((high == 0x500 || high == 0x600 || high == 0x700) && low >= 1 && low <= 3)
        return std::uint16_t(0x700 | low);
    return 0;
}

QString TaggedText(const TEditorInfo& info)
{
    const TEditorBuffer& buf = *info.eiBuffers;
    const std::uint32_t len = buf.TextLength();
    if (len == 0)
        return QString();
    const char16_t* t = buf.TextBuffer();
    const std::uint8_t* f = buf.FormatBuffer();
    QString out;
    out.reserve(qsizetype(len) + qsizetype(len / 4) + 16);
    // The first byte the format rule applies to (placeholders and breaks carry other values),
    // so a text that starts with one of them restates nothing.
    std::uint32_t first = 0;
    while (first < len && (t[first] == 1 || t[first] == u'\r' || t[first] == u'\n'))
        ++first;
    std::uint8_t current = f[first];
    out += QStringLiteral("<f");
    appendNumber(out, current);
    out += u'>';
    for (std::uint32_t i = 0; i <= len; ++i) {
        const char16_t c = t[i];
        const std::uint8_t b = f[i];
        if (c != 1 && c != u'\n' && c != u'\r' && b != current) {
            out += QStringLiteral("<f");
            appendNumber(out, b);
            out += u'>';
            current = b;
        }
        switch (c) {
        case u'<':
            out += QStringLiteral("</>");
            break;
        case u'>':
            out += QStringLiteral("<\\>");
            break;
        case u'\r': {
            // A CR without its LF writes 0 for the LF's byte and the next character stays.
            const bool pair = i < len && t[i + 1] == u'\n';
            out += QStringLiteral("<p");
            appendNumber(out, b);
            out += u':';
            appendNumber(out, pair ? f[i + 1] : 0);
            out += u'>';
            if (pair)
                ++i;
            break;
        }
        case 0:
            out += QStringLiteral("<e");
            appendNumber(out, b);
            out += u':';
            appendNumber(out, f[i + 1]);
            out += u'>';
            break;
        case 1:
            out += QStringLiteral("<j");
            appendNumber(out, b);
            out += u'>';
            break;
        default:
            out += QChar(c);
            break;
        }
    }
    return out;
}

std::uint32_t DocumentDataSize(const TEditorInfo& info)
{
    const std::uint16_t id = identifierOf(info.eiEditorType);
    std::uint64_t n = kFileHeaderSize;
    if (id != kDataBlockNoTables)
        n += info.eiFonts->Size() + info.eiParas->Size();
    if (id == kDataBlockTemplate)
        n += 1;
    else
        n += std::uint64_t(info.eiObjects->DataSize()) + info.eiLinks->DataSize() + 1;
    return std::uint32_t(n);
}

QByteArray GetData(const TEditorInfo& info)
{
    const std::vector<QByteArray> sections = sectionsOf(info);
    QByteArray block;
    for (const QByteArray& s : sections)
        block.append(s);
    // The spare bytes a template block keeps for its unwritten sections, and the one after
    // the last section, are zero. The header holds the tagged text's size whichever sections
    // are written.
    const std::uint32_t tagged = TFormatEditorFileHeader::ReadFrom(sections.front().constData()).fehFormatSize;
    const qsizetype total = qsizetype(DocumentDataSize(info)) + qsizetype(tagged);
    if (block.size() < total)
        block.append(total - block.size(), '\0');
    return block;
}

bool SaveToStream(const TEditorInfo& info, QIODevice* stream)
{
    if (!stream)
        return false;
    for (const QByteArray& s : sectionsOf(info))
        if (!s.isEmpty() && stream->write(s) != s.size())
            return false;
    return true;
}

bool LoadData(TEditorInfo& info, QByteArrayView block)
{
    if (block.size() < kFileHeaderSize)
        return false;
    TFormatEditorFileHeader h = TFormatEditorFileHeader::ReadFrom(block.data());
    bool older = false;
    h.fehIdentifier = CurrentIdentifier(h.fehIdentifier, &older);
    if (h.fehIdentifier == 0 || h.fehObjectNumber > std::uint32_t(kMaxObjects))
        return false;

    // Everything is read into a fresh state; the document changes only at the end. Its
    // fonts, taken over by the document, are built at the document's scale.
    TEditorInfo fresh(nullptr, QRectF(), info.eiFontEngine, info.eiScale);
    fresh.eiEditorType = info.eiEditorType;
    // The objects read show their content as the document's list says.
    fresh.eiObjects->SetShowContent(info.eiObjects->ShowContent());
    qint64 pos = kFileHeaderSize;
    if (h.fehIdentifier == kDataBlockNoTables) {
        // The document's own tables stand for the missing ones while the block is checked.
        const QByteArray f = info.eiFonts->SaveToBytes();
        const QByteArray p = info.eiParas->SaveToBytes();
        fresh.eiFonts->LoadFrom(f, 0, info.eiFonts->Count());
        fresh.eiParas->LoadFrom(p, 0, info.eiParas->Count());
    } else if (!readTables(fresh, block, pos, h)) {
        return false;
    }

    ParsedText text;
    bool objectsComplete = true;
    if (h.fehIdentifier != kDataBlockTemplate) {
        if (!older) {
            if (h.fehFormatSize > std::uint64_t(block.size() - pos))
                return false;
            const char* s = block.data() + pos;
            const qsizetype n = qsizetype(h.fehFormatSize);
            const char* nul = static_cast<const char*>(std::memchr(s, 0, std::size_t(n)));
            const QString tagged = QString::fromUtf8(s, nul ? nul - s : n);
            pos += n;
            parseTagged(tagged, text, nullptr, nullptr);
            // The text cannot yield more than its header announced.
            if (text.text.size() - 1 > h.fehTextSize / 2)
                return false;
            pos = fresh.eiObjects->LoadFrom(block, pos, h.fehObjectNumber, objectsComplete);
        } else {
            if (h.fehTextSize < 2 || h.fehTextSize % 2 != 0 || h.fehTextSize > std::uint64_t(block.size() - pos))
                return false;
            const std::uint32_t cap = h.fehTextSize / 2;
            QString raw(qsizetype(cap), Qt::Uninitialized);
            for (std::uint32_t i = 0; i < cap; ++i)
                raw[qsizetype(i)] = QChar(char16_t(readU16(block.data() + pos + 2 * qint64(i))));
            pos += h.fehTextSize;
            const qsizetype end = raw.indexOf(QChar(0));
            raw.truncate(end < 0 ? raw.size() : end);
            pos = fresh.eiObjects->LoadFrom(block, pos, h.fehObjectNumber, objectsComplete);
            if (!objectsComplete)
                return false; // the runs after the objects cannot be found
            if (h.fehFormatSize > std::uint64_t(block.size() - pos))
                return false;
            // Runs fill the format bytes from index 0 until they or the capacity run out.
            QByteArray bytes(qsizetype(raw.size()) + 2, '\0');
            qsizetype filled = 0;
            for (std::uint32_t r = 0; r + 1 < h.fehFormatSize && filled < bytes.size(); r += 2) {
                const int count = std::uint8_t(block[pos + r]);
                const char value = block[pos + r + 1];
                for (int k = 0; k < count && filled < bytes.size(); ++k)
                    bytes[filled++] = value;
            }
            pos += h.fehFormatSize;
            const std::uint8_t endByte = std::uint8_t(bytes[raw.size()]);
            const std::uint8_t afterByte = std::uint8_t(bytes[raw.size() + 1]);
            bytes.truncate(raw.size());
            for (qsizetype i = 0; i < raw.size(); ++i)
                if (raw.at(i).unicode() == 1 && !fresh.eiObjects->Exists(std::uint8_t(bytes[i])))
                    raw[i] = u' ';
            const QString body = NormalizeKeepingPlaceholders(raw, bytes, 0);
            text.text.assign(reinterpret_cast<const char16_t*>(body.utf16()), std::size_t(body.size()));
            text.bytes = bytes.left(body.size());
            text.put(0, endByte);
            text.bytes.append(char(afterByte));
            text.ended = true;
        }
        if (text.text.size() - 1 > kMaxTextLength)
            return false;
        repairBytes(text, fresh);
        fillBuffer(*fresh.eiBuffers, text);
        // Links after objects that stopped early would be read from object bytes.
        if (h.fehLinkExists == 1 && objectsComplete && fresh.eiLinks->LoadFrom(block, pos) < 0)
            return false;
    }
    if (!CheckWellFormed(fresh, true).isEmpty())
        return false;

    if (h.fehIdentifier != kDataBlockNoTables) {
        swapList(*info.eiFonts, *fresh.eiFonts, &info, &fresh);
        swapList(*info.eiParas, *fresh.eiParas, &info, &fresh);
    }
    info.eiBuffers->SwapText(*fresh.eiBuffers);
    swapList(*info.eiObjects, *fresh.eiObjects, &info, &fresh);
    info.eiLinks->List.swap(fresh.eiLinks->List);
    DebugCheckWellFormed(&info);
    return true;
}

int LoadTemplateFromBuffer(TEditorInfo& info, QByteArrayView block)
{
    if (block.size() <= kFileHeaderSize)
        return 0;
    TFormatEditorFileHeader h = TFormatEditorFileHeader::ReadFrom(block.data());
    h.fehIdentifier = CurrentIdentifier(h.fehIdentifier);
    if (h.fehIdentifier != kDataBlockDocument && h.fehIdentifier != kDataBlockTemplate)
        return 0;
    TEditorInfo fresh(nullptr, QRectF(), info.eiFontEngine, info.eiScale);
    qint64 pos = kFileHeaderSize;
    if (!readTables(fresh, block, pos, h))
        return 0;
    // The text keeps its bytes: the ones the new tables do not answer are corrected.
    const std::uint32_t len = info.TextLength();
    ParsedText t;
    t.text.assign(info.TextBuffer(), info.TextBuffer() + len + 1);
    t.bytes = QByteArray(reinterpret_cast<const char*>(info.FormatBuffer()), qsizetype(len) + 2);
    // New tables, but the document keeps its objects: its placeholders still name them.
    repairBytes(t, fresh, info.eiObjects);
    swapList(*info.eiFonts, *fresh.eiFonts, &info, &fresh);
    swapList(*info.eiParas, *fresh.eiParas, &info, &fresh);
    std::memcpy(info.FormatBuffer(), t.bytes.constData(), std::size_t(t.bytes.size()));
    info.eiBuffers->UpdateLength();
    DebugCheckWellFormed(&info);
    return 1;
}

int LoadTemplate(TEditorInfo& info, const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= kFileHeaderSize || f.size() > kMaxTemplateBytes)
        return 0;
    return LoadTemplateFromBuffer(info, f.readAll());
}

int LoadTemplateFromResource(TEditorInfo& info, const base::TQRTResourceFile& pack, int entry)
{
    const QByteArray data = pack.GetResourceData(entry);
    return data.isEmpty() ? 0 : LoadTemplateFromBuffer(info, data);
}

QString FormatText(const TEditorInfo& info)
{
    QString out = TaggedText(info);
    for (const auto& o : info.eiObjects->List)
        out += QStringLiteral("<o") + o->Info.GetTextData() + u'>';
    for (const auto& l : info.eiLinks->List)
        out += QStringLiteral("<h") + l->GetTextData() + u'>';
    return out;
}

void SetFormatText(TEditorInfo& info, const QString& value)
{
    info.eiBuffers->Clear();
    ParsedText t;
    parseTagged(value, t, info.eiObjects, info.eiLinks);
    if (t.text.size() > 1) {
        repairBytes(t, info);
        fillBuffer(*info.eiBuffers, t);
    }
    // Links from the value that the text cannot hold are dropped (every one of them when the
    // value holds no text: a link over an empty document spans nothing).
    auto& links = info.eiLinks->List;
    const std::int64_t last = std::int64_t(info.TextLength()) - 1;
    links.erase(std::remove_if(links.begin(), links.end(),
                               [&](const std::unique_ptr<TLinkItem>& l) {
                                   return l->Info.ikStart < 0 || l->Info.ikEnd > last
                                       || l->Info.ikStart > l->Info.ikEnd;
                               }),
                links.end());
    DebugCheckWellFormed(&info);
}

} // namespace lumora::editor
