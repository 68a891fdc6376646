#include "editor/model/editor_buffer.h"

#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "editor/model/objects.h"
#include "editor/model/editor_paras.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/well_formed.h"

#include "base/core/bytes.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace lumora::editor {

using namespace lumora::base;

bool IsWordDelimiter(char16_t c)
{
    switch (c) {
    case u'\r': case u'\n': case u'\t': case u' ': case 1: case u'(': case u')': case u'.':
    case u',': case u'?': case u'!': case u':': case u';': case u'/': case u'\\': case 0:
    case 0x2014: case 0x2013: case 0x07DD: case 0x07DE:
        return true;
    default:
        return c >= u'0' && c <= u'9';
    }
}

bool IsBreakChar(char16_t c) { return c == u'\r' || c == u'\n' || c == 0 || c == 1; }
bool IsLineEndChar(char16_t c) { return c == u'\r' || c == u'\n' || c == 0; }
bool IsSentenceEndChar(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0 || c == u'.' || c == u'!' || c == u'?' || c == u';';
}

namespace {

bool inStopSet(char16_t c)
{
    switch (c) {
    case u' ': case u'\r': case u'\n': case 0: case u'.': case u'!': case u'?': case u',':
    case u':': case u';': case u'-':
        return true;
    default:
        return false;
    }
}

} // namespace

void TFormatEditorFileHeader::WriteTo(char* p) const
{
    writeU16(p, fehIdentifier);
    writeU32(p + 2, fehTextSize);
    writeU32(p + 6, fehFormatSize);
    writeU16(p + 10, fehFontQuantity);
    writeU16(p + 12, fehParaQuantity);
    writeU32(p + 14, fehTextOffs);
    writeU32(p + 18, fehObjectNumber);
    writeU8(p + 22, fehLinkExists);
}

TFormatEditorFileHeader TFormatEditorFileHeader::ReadFrom(const char* p)
{
    TFormatEditorFileHeader h;
    h.fehIdentifier = readU16(p);
    h.fehTextSize = readU32(p + 2);
    h.fehFormatSize = readU32(p + 6);
    h.fehFontQuantity = readU16(p + 10);
    h.fehParaQuantity = readU16(p + 12);
    h.fehTextOffs = readU32(p + 14);
    h.fehObjectNumber = readU32(p + 18);
    h.fehLinkExists = readU8(p + 22);
    return h;
}

// ---- storage ----

TEditorBuffer::TEditorBuffer(TEditorInfo* info) : EditorInfo(info)
{
    FCurrentSize = 256;
    m_text.assign(FCurrentSize, 0);
    m_format.assign(FCurrentSize, 0);
}

std::uint32_t TEditorBuffer::BufferSize() const
{
    std::uint32_t n = 0;
    while (n < FCurrentSize && m_text[n] != 0)
        ++n;
    return 2 * n + 2;
}

void TEditorBuffer::SetMaximumSize(std::uint32_t bytes)
{
    if (bytes != FMaxSize)
        FMaxSize = bytes;
}

QString TEditorBuffer::Text() const
{
    return QString(reinterpret_cast<const QChar*>(m_text.data()), qsizetype(FTextLength));
}

bool TEditorBuffer::SetCapacity(std::uint64_t n)
{
    if (FMaxSize != 0 && 2 * n > FMaxSize)
        return false;
    if (n + 2 > kMaxTextLength + 1024ull)
        return false;
    const std::uint64_t cap = 512 * (n / 512 + 2);
    if (cap == FCurrentSize)
        return true;
    // Both arrays are cleared where they grow, so nothing stale ever shows through.
    m_text.resize(std::size_t(cap), 0);
    m_format.resize(std::size_t(cap), 0);
    FCurrentSize = std::uint32_t(cap);
    return true;
}

bool TEditorBuffer::limitRefuses(std::uint64_t newLength) const
{
    if (newLength > kMaxTextLength)
        return true;
    return FMaxSize != 0 && 2 * newLength + 2 > FMaxSize;
}

std::int64_t TEditorBuffer::clampIndex(std::int64_t index) const
{
    return std::clamp<std::int64_t>(index, 0, FTextLength);
}

void TEditorBuffer::SwapText(TEditorBuffer& other)
{
    std::swap(FCurrentSize, other.FCurrentSize);
    std::swap(FTextLength, other.FTextLength);
    m_text.swap(other.m_text);
    m_format.swap(other.m_format);
}

void TEditorBuffer::Clear()
{
    SetCapacity(256);
    m_text[0] = 0;
    m_format[0] = 0;
    m_format[1] = 0;
    FTextLength = 0;
    if (EditorInfo && EditorInfo->eiLinks)
        EditorInfo->eiLinks->Clear();
    DebugCheckWellFormed(EditorInfo);
}

bool TEditorBuffer::InsertBuffer(std::int64_t index, std::int64_t count)
{
    if (count <= 0)
        return count == 0;
    if (index < 0 || index > FTextLength)
        return false;
    const std::uint64_t newLength = std::uint64_t(FTextLength) + std::uint64_t(count);
    if (limitRefuses(newLength))
        return false;
    // Room for the text, its terminator and the byte after the terminator.
    if (FCurrentSize < newLength + 2 && !SetCapacity(newLength + 1))
        return false;
    const std::size_t from = std::size_t(index);
    const std::size_t move = std::size_t(FTextLength) + 2 - from;
    std::memmove(m_text.data() + from + count, m_text.data() + from, move * sizeof(char16_t));
    std::memmove(m_format.data() + from + count, m_format.data() + from, move);
    FTextLength = std::uint32_t(newLength); // the gap is filled by the caller
    if (EditorInfo && EditorInfo->eiLinks) {
        EditorInfo->eiLinks->UpdateAt(index, count);
        EditorInfo->eiObjects->UpdateAt(index, count);
    }
    return true;
}

void TEditorBuffer::DeleteBuffer(std::int64_t index, std::int64_t count)
{
    if (index < 0 || index >= FTextLength || count <= 0)
        return;
    count = std::min<std::int64_t>(count, std::int64_t(FTextLength) - index);
    const std::size_t from = std::size_t(index);
    const std::size_t move = std::size_t(FTextLength) + 2 - from - std::size_t(count);
    std::memmove(m_text.data() + from, m_text.data() + from + count, move * sizeof(char16_t));
    std::memmove(m_format.data() + from, m_format.data() + from + count, move);
    FTextLength -= std::uint32_t(count);
    SetCapacity(std::uint64_t(FTextLength) + 2);
    if (EditorInfo && EditorInfo->eiLinks) {
        EditorInfo->eiLinks->UpdateAt(index, -count);
        EditorInfo->eiObjects->UpdateAt(index, -count);
    }
}

bool TEditorBuffer::InsertChar(const char16_t* chars, std::uint8_t format, std::int64_t count,
                               std::int64_t index)
{
    if (!chars || count <= 0)
        return count == 0;
    if (!InsertBuffer(index, count))
        return false;
    for (std::int64_t i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        m_text[std::size_t(index + i)] = c;
        m_format[std::size_t(index + i)] = (c == 0 || c == u'\n' || c == u'\r') ? 0 : format;
    }
    UpdateLengthAfterInsert(index, count);
    DebugCheckWellFormed(EditorInfo);
    return true;
}

bool TEditorBuffer::DeleteChar(std::int64_t index, std::int64_t count)
{
    DeleteBuffer(index, count);
    DebugCheckWellFormed(EditorInfo);
    return true;
}

void TEditorBuffer::UpdateLength() { updateLengthFrom(0); }

void TEditorBuffer::UpdateLengthAfterInsert(std::int64_t index, std::int64_t count)
{
    // The length is known unless a U+0000 came in; recounting from 0 every time would make
    // typing and appending quadratic.
    index = clampIndex(index);
    const std::int64_t end = std::min<std::int64_t>(index + std::max<std::int64_t>(count, 0), FTextLength);
    if (std::find(m_text.begin() + index, m_text.begin() + end, char16_t(0)) != m_text.begin() + end)
        updateLengthFrom(std::uint32_t(index));
}

void TEditorBuffer::updateLengthFrom(std::uint32_t from)
{
    std::uint32_t n = std::min(from, FTextLength);
    while (n + 2 < FCurrentSize && m_text[n] != 0)
        ++n;
    m_text[n] = 0; // a full array still ends in a terminator
    FTextLength = n;
}

char16_t TEditorBuffer::CharAt(std::int64_t index) const
{
    if (index < 0 || index > FTextLength)
        return 0;
    return m_text[std::size_t(index)];
}

std::uint8_t TEditorBuffer::FormatAt(std::int64_t index) const
{
    if (index < 0 || index > FTextLength)
        return 0;
    char16_t c = m_text[std::size_t(index)];
    if (index > 0 && (c == 0 || c == u'\n' || c == u'\r'))
        c = m_text[std::size_t(--index)];
    // The bytes of breaks, the terminator and placeholders hold paragraph indexes, alignment
    // bits and object ids: text typed into an empty paragraph or an empty document, or
    // beside a picture, takes the default format instead of one of those numbers.
    if (c == 0 || c == u'\n' || c == u'\r' || c == 1)
        return 0;
    return m_format[std::size_t(index)] & 0x7F;
}

// ---- words and sentences ----

bool TEditorBuffer::GetWordRangeAt(std::int64_t index, std::int64_t& start, std::int64_t& end) const
{
    if (FTextLength == 0 || index < 0 || index > FTextLength)
        return false;
    const char16_t* t = m_text.data();
    std::int64_t i = index;
    while (i > 0 && !IsWordDelimiter(t[i]))
        --i;
    start = IsWordDelimiter(t[i]) ? i + 1 : i;
    std::int64_t j = std::min<std::int64_t>(start, FTextLength);
    while (!IsWordDelimiter(t[j])) // the terminator is a delimiter
        ++j;
    end = j - 1;
    return true;
}

QString TEditorBuffer::GetWordAt(std::int64_t index) const
{
    std::int64_t s = 0, e = 0;
    if (!GetWordRangeAt(index, s, e) || e < s)
        return QString();
    return QString(reinterpret_cast<const QChar*>(m_text.data() + s), qsizetype(e - s + 1));
}

bool TEditorBuffer::IsSentenceEnd(std::int64_t i) const
{
    if (i < 0 || i > FTextLength)
        return true;
    const char16_t* t = m_text.data();
    const char16_t c = t[i];
    if (c == u'\r' || c == u'\n' || c == 0 || c == u'!' || c == u'?' || c == u';')
        return true;
    if (c != u'.')
        return false;
    if (i < 2)
        return true;
    std::int64_t j = i - 1;
    while (j > 0 && !inStopSet(t[j]))
        --j;
    const QString word = QString(reinterpret_cast<const QChar*>(t + j + 1), qsizetype(i - j - 1)).toLower();
    return !(word == u"mr" || word == u"mrs" || word == u"ms" || word == u"dr");
}

bool TEditorBuffer::GetSentenceRangeAt(std::int64_t index, std::int64_t& start, std::int64_t& end) const
{
    if (FTextLength == 0 || index < 0 || index > FTextLength)
        return false;
    std::int64_t i = index;
    while (i > 0 && !IsSentenceEnd(i))
        --i;
    start = IsSentenceEnd(i) ? i + 1 : i;
    std::int64_t j = std::min<std::int64_t>(start, FTextLength);
    while (!IsSentenceEnd(j))
        ++j;
    end = j;
    return true;
}

std::int64_t TEditorBuffer::LeftWord(std::int64_t i) const
{
    if (i <= 0)
        return 0;
    i = std::min<std::int64_t>(i, FTextLength);
    const char16_t* t = m_text.data();
    std::int64_t j = i - 1;
    if (i >= 2 && IsWordDelimiter(t[j]))
        --j;
    while (j >= 1 && (!IsWordDelimiter(t[j]) || (t[j] == u' ' && t[j - 1] == u' ')))
        --j;
    return j >= 1 ? j + 1 : 0;
}

std::int64_t TEditorBuffer::RightWord(std::int64_t i) const
{
    i = clampIndex(i);
    const char16_t* t = m_text.data();
    while (i < FTextLength) {
        const char16_t c = t[i];
        if (!IsWordDelimiter(c)) {
            ++i;
            continue;
        }
        if (c == u' ' && t[i + 1] == u' ') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return FTextLength;
}

// ---- paragraphs ----

bool TEditorBuffer::AddFormatText(const QString& text, const QByteArray& formats)
{
    if (formats.size() < text.size() + 2)
        return false;
    QByteArray bytes = formats.left(text.size() + 2);
    const QString body = NormalizeIncomingText(text, &bytes, 0);
    const std::uint32_t old = FTextLength;
    const std::uint64_t sep = old > 0 ? 4 : 0;
    const std::uint64_t newLength = old + sep + std::uint64_t(body.size());
    if (limitRefuses(newLength))
        return false;
    if (FCurrentSize < newLength + 2 && !SetCapacity(newLength + 2))
        return false;
    std::uint32_t at = old;
    if (sep) {
        // The paragraph that ended the text keeps its format and alignment: its CR takes
        // the terminator's byte and its LF the byte after it.
        const std::uint8_t para = m_format[old];
        const std::uint8_t align = m_format[old + 1];
        const char16_t breaks[4] = {u'\r', u'\n', u'\r', u'\n'};
        const std::uint8_t bb[4] = {para, align, 0, 0};
        for (int k = 0; k < 4; ++k) {
            m_text[at + std::uint32_t(k)] = breaks[k];
            m_format[at + std::uint32_t(k)] = bb[k];
        }
        at += 4;
    }
    std::memcpy(m_text.data() + at, body.utf16(), std::size_t(body.size()) * sizeof(char16_t));
    std::memcpy(m_format.data() + at, bytes.constData(), std::size_t(body.size()) + 2);
    m_text[at + std::uint32_t(body.size())] = 0;
    FTextLength = std::uint32_t(newLength);
    DebugCheckWellFormed(EditorInfo);
    return true;
}

bool TEditorBuffer::LoadTextFrom(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A device or pipe has no size to check and may never end: not a text file.
    if (f.isSequential())
        return false;
    const qint64 size = f.size();
    if (size < 0 || size > kMaxTextFileBytes || (FMaxSize != 0 && size > FMaxSize))
        return false;
    // No more than the size checked above, even if the file grows meanwhile.
    const QByteArray raw = f.read(size);
    if (raw.size() != size)
        return false; // a read error leaves the old text
    // Little-endian UTF-16 as it stands (a byte-order mark stays a character); an odd
    // trailing byte is not half a character.
    QString decoded(raw.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < decoded.size(); ++i)
        decoded[i] = QChar(char16_t(readU16(raw.constData() + 2 * i)));
    const QString text = NormalizeIncomingText(decoded);
    if (limitRefuses(std::uint64_t(text.size())))
        return false;
    if (!SetCapacity(std::uint64_t(text.size()) + 2))
        return false;
    std::memcpy(m_text.data(), text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    m_text[std::size_t(text.size())] = 0;
    std::memset(m_format.data(), 0, std::size_t(text.size()) + 2);
    FTextLength = std::uint32_t(text.size());
    // The old ranges described text that is gone.
    if (EditorInfo && EditorInfo->eiLinks)
        EditorInfo->eiLinks->Clear();
    DebugCheckWellFormed(EditorInfo);
    return true;
}

void TEditorBuffer::cutAt(std::uint32_t at, std::uint8_t terminatorByte, std::uint8_t alignByte)
{
    const std::int64_t removed = std::int64_t(FTextLength) - at;
    m_text[at] = 0;
    m_format[at] = terminatorByte;
    m_format[at + 1] = alignByte;
    FTextLength = at;
    if (removed > 0 && EditorInfo && EditorInfo->eiLinks) {
        EditorInfo->eiLinks->UpdateAt(at, -removed);
        EditorInfo->eiObjects->UpdateAt(at, -removed);
    }
    SetCapacity(std::uint64_t(FTextLength) + 2);
}

void TEditorBuffer::DeleteParas(std::uint8_t b)
{
    std::uint32_t start = 0;
    for (;;) {
        std::uint32_t e = start;
        while (e < FTextLength && m_text[e] != u'\r')
            ++e;
        if (e >= FTextLength) {
            // The last paragraph: the terminator and the byte after it move to the cut.
            if (m_format[FTextLength] == b)
                cutAt(start, m_format[FTextLength], m_format[FTextLength + 1]);
            break;
        }
        if (m_format[e] == b)
            DeleteBuffer(start, std::int64_t(e - start) + 2);
        else
            start = e + 2;
    }
    UpdateLength();
    DebugCheckWellFormed(EditorInfo);
}

void TEditorBuffer::DeleteDoubleSpaceParas()
{
    std::uint32_t start = 0;
    bool prevEmpty = true;
    for (;;) {
        std::uint32_t e = start;
        while (e < FTextLength && m_text[e] != u'\r')
            ++e;
        const bool empty = e == start;
        if (e >= FTextLength) {
            if (empty && prevEmpty && start < FTextLength)
                cutAt(start, m_format[FTextLength], m_format[FTextLength + 1]);
            break;
        }
        if (empty && prevEmpty) {
            DeleteBuffer(start, 2);
            continue;
        }
        prevEmpty = empty;
        start = e + 2;
    }
    UpdateLength();
    DebugCheckWellFormed(EditorInfo);
}

// ---- pasteboard ----

QByteArray TEditorBuffer::GetPasteboardBlock() const
{
    if (!EditorInfo || !EditorInfo->eiSelecting)
        return QByteArray();
    std::uint32_t s = std::min(EditorInfo->eiSelStart, EditorInfo->eiSelEnd);
    std::uint32_t e = std::max(EditorInfo->eiSelStart, EditorInfo->eiSelEnd);
    e = std::min(e, FTextLength);
    if (s >= e)
        return QByteArray();
    const std::uint32_t n = e - s;
    const TEditorFonts& fonts = *EditorInfo->eiFonts;
    const TEditorParagraphs& paras = *EditorInfo->eiParas;

    // A placeholder whose object is gone travels as a space with byte 0 (what a paste
    // would make of it), so the header counts exactly the object records written.
    QString text = QString(reinterpret_cast<const QChar*>(m_text.data() + s), qsizetype(n));
    QByteArray bytes(reinterpret_cast<const char*>(m_format.data() + s), qsizetype(n));
    std::uint32_t objects = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() == 1) {
            if (EditorInfo->eiObjects->Exists(std::uint8_t(bytes.at(i)))) {
                ++objects;
            } else {
                text[i] = u' ';
                bytes[i] = 0;
            }
        }
    }

    TFormatEditorFileHeader h;
    h.fehIdentifier = kDataBlockDocument;
    h.fehTextSize = 2 * n + 2;
    h.fehFormatSize = n;
    h.fehFontQuantity = std::uint16_t(fonts.Count());
    h.fehParaQuantity = std::uint16_t(paras.Count());
    h.fehTextOffs = std::uint32_t(kFileHeaderSize + kCharFormatSize * fonts.Count()
                                  + kParaFormatSize * paras.Count());
    h.fehObjectNumber = objects;
    h.fehLinkExists = 0;

    QByteArray block(kFileHeaderSize, '\0');
    h.WriteTo(block.data());
    block.append(fonts.SaveToBytes());
    block.append(paras.SaveToBytes());
    ByteWriter w(block);
    for (QChar c : std::as_const(text))
        w.u16(c.unicode());
    w.u16(0);
    // One record per placeholder, in text order, so the count matches what is written.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() == 1)
            block.append(EditorInfo->eiObjects->Find(std::uint8_t(bytes.at(i)))->Stored());
    block.append(bytes);
    return block;
}

QString TEditorBuffer::GetPasteboardText() const
{
    if (!EditorInfo || !EditorInfo->eiSelecting)
        return QString();
    const std::uint32_t s = std::min(EditorInfo->eiSelStart, EditorInfo->eiSelEnd);
    const std::uint32_t e = std::min(std::max(EditorInfo->eiSelStart, EditorInfo->eiSelEnd), FTextLength);
    if (s >= e)
        return QString();
    return QString(reinterpret_cast<const QChar*>(m_text.data() + s), qsizetype(e - s));
}

bool TEditorBuffer::insertPrepared(std::int64_t index, const QString& text, const QByteArray& bytes)
{
    if (!InsertBuffer(index, text.size()))
        return false;
    std::memcpy(m_text.data() + index, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    std::memcpy(m_format.data() + index, bytes.constData(), std::size_t(text.size()));
    return true; // prepared text holds no U+0000
}

std::uint32_t TEditorBuffer::InsertDataFrom(const QByteArray& block)
{
    if (!EditorInfo || block.size() < kFileHeaderSize)
        return 0;
    const TFormatEditorFileHeader h = TFormatEditorFileHeader::ReadFrom(block.constData());
    if (h.fehIdentifier != kDataBlockDocument && h.fehIdentifier != kDataBlockNoTables)
        return 0;
    // Every section is checked against the block before anything changes: the block may
    // come from any program on the shared pasteboard.
    const std::uint64_t size = std::uint64_t(block.size());
    const std::uint64_t fontsAt = kFileHeaderSize;
    const std::uint64_t parasAt = fontsAt + std::uint64_t(kCharFormatSize) * h.fehFontQuantity;
    const std::uint64_t textAt = parasAt + std::uint64_t(kParaFormatSize) * h.fehParaQuantity;
    if (h.fehTextSize < 2 || h.fehTextSize % 2 != 0)
        return 0;
    const std::uint64_t n = h.fehTextSize / 2 - 1;
    const std::uint64_t objectsAt = textAt + h.fehTextSize;
    if (h.fehObjectNumber > std::uint32_t(kMaxObjects) || objectsAt > size || n == 0)
        return 0;
    // The block's objects, read apart: they join the document only with the text.
    TEditorObjects blockObjects(EditorInfo);
    bool complete = true;
    const qint64 afterObjects = blockObjects.LoadFrom(block, qint64(objectsAt), h.fehObjectNumber, complete);
    if (!complete)
        return 0; // the format bytes after the objects cannot be found
    const std::uint64_t formatsAt = std::uint64_t(afterObjects);
    if (formatsAt + n > size)
        return 0;

    std::vector<TCharFormat> tmpFonts;
    for (std::uint32_t i = 0; i < h.fehFontQuantity; ++i)
        tmpFonts.push_back(TCharFormat::ReadFrom(block.constData() + fontsAt + kCharFormatSize * i));
    std::vector<TParaFormat> tmpParas;
    for (std::uint32_t i = 0; i < h.fehParaQuantity; ++i)
        tmpParas.push_back(TParaFormat::ReadFrom(block.constData() + parasAt + kParaFormatSize * i));

    QString raw(qsizetype(n), Qt::Uninitialized);
    for (std::uint64_t i = 0; i < n; ++i)
        raw[qsizetype(i)] = QChar(char16_t(readU16(block.constData() + textAt + 2 * i)));
    // Placeholders name objects of the block: each keeps its object under an id that is
    // free in the document; one that names no object of the block, or finds no free id,
    // becomes a space.
    QByteArray bytes = block.mid(qsizetype(formatsAt), qsizetype(n));
    std::vector<std::unique_ptr<TObjectItem>> adopted;
    std::vector<bool> taken(kMaxObjects + 1, false);
    for (const auto& o : EditorInfo->eiObjects->List)
        taken[o->Id()] = true;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i).unicode() != 1)
            continue;
        const TObjectItem* source = blockObjects.Find(std::uint8_t(bytes.at(i)));
        int id = 1;
        while (id <= kMaxObjects && taken[std::size_t(id)])
            ++id;
        if (!source || id > kMaxObjects) {
            raw[i] = u' ';
            bytes[i] = 0;
            continue;
        }
        taken[std::size_t(id)] = true;
        adopted.push_back(source->CopyAs(EditorInfo, std::uint8_t(id)));
        bytes[i] = char(id);
    }
    // Breaks the rule adds get 0; a U+0000 becomes a space (an ordinary character).
    const QString text = NormalizeKeepingPlaceholders(raw, bytes, 0);

    std::int64_t at = clampIndex(EditorInfo->eiIndex);
    if (at > 0 && at < FTextLength && m_text[std::size_t(at)] == u'\n' && m_text[std::size_t(at - 1)] == u'\r')
        ++at; // never between a CR and its LF
    if (limitRefuses(std::uint64_t(FTextLength) + std::uint64_t(text.size())))
        return 0;

    // Only now do the document's tables change (a refused block leaves them as they were).
    TEditorFonts& fonts = *EditorInfo->eiFonts;
    TEditorParagraphs& paras = *EditorInfo->eiParas;
    std::vector<int> fontMap(tmpFonts.size(), -1), paraMap(tmpParas.size(), -1);
    // Only the first format mapped may take over an entry (GetFormat edits an entry that no
    // text uses in place, or reuses an unused one); the later ones are looked up or appended.
    // No pasted character is in the text yet to show that an entry already mapped to is in
    // use, and a take-over of it would restyle the text mapped before.
    bool fontMapped = false, paraMapped = false;
    auto mapFont = [&](const TCharFormat& f) {
        const bool first = !fontMapped;
        fontMapped = true;
        return first ? fonts.GetFormat(0, f) : fonts.SearchFont(f);
    };
    auto mapPara = [&](const TParaFormat& f) {
        const bool first = !paraMapped;
        paraMapped = true;
        return first ? paras.GetFormat(0, f) : paras.AppendParaFormat(f);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        std::uint8_t b = std::uint8_t(bytes.at(i));
        if (c == u'\n' || c == 1)
            continue;
        if (c == u'\r') {
            if (!tmpParas.empty()) {
                if (b < tmpParas.size()) {
                    if (paraMap[b] < 0)
                        paraMap[b] = mapPara(tmpParas[b]);
                    // A full table answers its count: the last entry, as the paragraph
                    // reader would correct it; never an index a byte cannot hold.
                    b = std::uint8_t(std::min({paraMap[b], paras.Count() - 1, 255}));
                } else {
                    b = 0;
                }
            }
            if (b >= paras.Count())
                b = std::uint8_t(std::min(paras.Count() - 1, 255));
        } else {
            const std::uint8_t mark = b & 0x80;
            if (!tmpFonts.empty()) {
                const std::uint8_t k = b & 0x7F;
                if (k < tmpFonts.size()) {
                    if (fontMap[k] < 0)
                        fontMap[k] = mapFont(tmpFonts[k]);
                    // A full table answers its count, and one read over-full from a block
                    // may answer an entry beyond 127: as a byte either would read as a
                    // marked lower entry, so the text draws with entry 0, its mark kept.
                    b = fontMap[k] < std::min(fonts.Count(), kMaxFormats) ? std::uint8_t(fontMap[k]) : mark;
                } else {
                    b = 0;
                }
            }
            if ((b & 0x7F) >= fonts.Count())
                b = mark;
        }
        bytes[i] = char(b);
    }
    if (!insertPrepared(at, text, bytes))
        return 0;
    for (auto& o : adopted) {
        o->ShowContent = EditorInfo->eiObjects->ShowContent();
        EditorInfo->eiObjects->List.push_back(std::move(o));
    }
    DebugCheckWellFormed(EditorInfo);
    return std::uint32_t(text.size());
}

std::uint32_t TEditorBuffer::InsertPlainText(const QString& text)
{
    if (!EditorInfo || text.isEmpty())
        return 0;
    const QString body = NormalizeIncomingText(text);
    std::int64_t at = clampIndex(EditorInfo->eiIndex);
    if (at > 0 && at < FTextLength && m_text[std::size_t(at)] == u'\n' && m_text[std::size_t(at - 1)] == u'\r')
        ++at;
    const std::uint8_t format = FormatAt(at);
    if (!InsertChar(reinterpret_cast<const char16_t*>(body.utf16()), format, body.size(), at))
        return 0;
    return std::uint32_t(body.size());
}

} // namespace lumora::editor
