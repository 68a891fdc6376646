/*
 * Keeps a document's links and comments as ranges of its text, shifts them when the text is
 * edited, and turns them into bytes or text and back. The list owns its items; lookups hand out
 * borrowed pointers that last until the item is removed. ikTextSize tells the two kinds apart in
 * the stored form, while in memory a comment's text lies in FText and a hyperlink's in
 * Info.ikText. Loading parses the whole section before it touches the list, then fits each range
 * to the text length taken from EditorInfo.
 */
#include "editor/model/hyperlinks.h"

#include "editor/model/editor_info.h"
#include "editor/model/well_formed.h"

#include "base/core/bytes.h"
#include "base/core/general_types.h"

#include <QIODevice>
#include <QStringList>

#include <cstring>

namespace lumora::editor {

using namespace lumora::base;

TLinkItem::TLinkItem(std::int32_t start, std::int32_t end, const QString& text, std::int16_t data)
{
    Info.ikStart = start;
    Info.ikEnd = end;
    Info.ikData = data;
    // Zero marks a hyperlink: no text follows the fixed part, and FText stays empty.
    Info.ikTextSize = 0;
    StrToAnsiBuf(text, Info.ikText, 255);
}

std::unique_ptr<TLinkItem> TLinkItem::CreateAsComment(std::int32_t start, std::int32_t end, std::int16_t data,
                                                      const QString& comment)
{
    auto l = std::make_unique<TLinkItem>(start, end, QString(), data);
    std::memset(l->Info.ikText, 0, sizeof l->Info.ikText);
    // The stored size is 16 bits: a longer comment would wrap it and garble the block.
    l->FText = comment.left(kMaxCommentLength);
    // Two bytes a character and two for the closing zero: "abc" gives 8, and the longest comment 2
    // * 32766 + 2 = 65534, just inside 16 bits.
    l->Info.ikTextSize = std::uint16_t(2 * l->FText.size() + 2);
    return l;
}

std::unique_ptr<TLinkItem> TLinkItem::Read(QByteArrayView block, qint64& pos)
{
    if (pos < 0 || pos + kHyperTextInfoSize > block.size())
        return nullptr;
    auto l = std::make_unique<TLinkItem>(0, 0, QString(), 0);
    l->Info = THyperTextInfo::ReadFrom(block.data() + pos);
    // From here on pos has moved, so after a null result the caller must not read on from it.
    pos += kHyperTextInfoSize;
    if (l->Info.ikTextSize != 0) {
        const qint64 size = l->Info.ikTextSize;
        if (pos + size > block.size())
            return nullptr;
        const qint64 chars = size / 2; // an odd size rounds down
        QString text;
        for (qint64 i = 0; i < chars; ++i) {
            const char16_t c = readU16(block.data() + pos + 2 * i);
            if (c == 0)
                break;
            text.append(QChar(c));
        }
        // Skips the full stored size even when a zero character cut the text short or the size was
        // odd, so that the next link is read from its own start.
        pos += size;
        l->FText = text;
        std::memset(l->Info.ikText, 0, sizeof l->Info.ikText);
        l->Info.ikTextSize = l->FText.isEmpty() ? 0 : std::uint16_t(2 * l->FText.size() + 2);
    }
    return l;
}

std::unique_ptr<TLinkItem> TLinkItem::CreateFromText(const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() < 4)
        return nullptr;
    // A line that is no number, or passes 64 bits, counts as 0. A number that only passes its
    // field's range is clamped below: 40000 as data becomes 32767.
    auto num = [](const QString& s) {
        bool ok = false;
        const qint64 v = s.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    const qint64 start = num(lines[0]), end = num(lines[1]), data = num(lines[2]);
    return std::make_unique<TLinkItem>(std::int32_t(std::clamp<qint64>(start, INT32_MIN, INT32_MAX)),
                                       std::int32_t(std::clamp<qint64>(end, INT32_MIN, INT32_MAX)), lines[3],
                                       std::int16_t(std::clamp<qint64>(data, -32768, 32767)));
}

QByteArray TLinkItem::Stored() const
{
    THyperTextInfo h = Info;
    const QString text = FText.left(kMaxCommentLength);
    // Worked out afresh from FText, because the size must match the characters written below
    // whatever Info holds.
    h.ikTextSize = text.isEmpty() ? 0 : std::uint16_t(2 * text.size() + 2);
    QByteArray out(kHyperTextInfoSize, '\0');
    h.WriteTo(out.data());
    if (h.ikTextSize) {
        ByteWriter w(out);
        for (QChar c : text)
            w.u16(c.unicode());
        w.u16(0);
    }
    return out;
}

bool TLinkItem::IntersectAt(std::int64_t s, std::int64_t e) const
{
    // Any overlap, a link around the whole range included: a link set inside another one
    // replaces it rather than lying hidden under it.
    return Info.ikStart <= e && Info.ikEnd >= s;
}

bool TLinkItem::InItem(std::int64_t i) const { return Info.ikStart <= i && i <= Info.ikEnd; }

void ShiftRangeForEdit(std::int64_t& s, std::int64_t& e, std::int64_t index, std::int64_t delta)
{
    if (delta >= 0) {
        // The start moves only for an insertion before it, the end also for one right at it, so
        // text put in at either end position joins the range: 5 .. 9 with 2 characters inserted at
        // 5 or at 9 becomes 5 .. 11, at 4 it becomes 7 .. 11, and at 10 it stays.
        if (index < s)
            s += delta;
        if (e >= index)
            e += delta;
        return;
    }
    const std::int64_t c = -delta, stop = index + c;
    auto moved = [&](std::int64_t p, bool isEnd) {
        if (p < index)
            return p;
        if (p >= stop)
            return p - c;
        // Deleting 3 characters at 4 turns 5 .. 9 into 4 .. 6: the start was inside the deleted
        // text, the end moved back by 3. For 5 .. 6 both ends were inside, which gives 4 .. 3, the
        // crossed range that callers take as empty.
        return isEnd ? index - 1 : index;
    };
    s = moved(s, false);
    e = moved(e, true);
}

void TLinkItem::UpdateAt(std::int64_t index, std::int64_t delta)
{
    // The shift is done in 64 bits and clamped on the way back, so a position near the 32-bit
    // limit does not wrap.
    std::int64_t s = Info.ikStart, e = Info.ikEnd;
    ShiftRangeForEdit(s, e, index, delta);
    Info.ikStart = std::int32_t(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
    Info.ikEnd = std::int32_t(std::clamp<std::int64_t>(e, INT32_MIN, INT32_MAX));
}

// Must agree with the length of what Stored gives, with the same cut and the same closing zero.
int TLinkItem::GetSize() const
{
    return FText.isEmpty() ? kHyperTextInfoSize : kHyperTextInfoSize + 2 + 2 * int(FText.left(kMaxCommentLength).size());
}

QString TLinkItem::GetTextData() const
{
    // The link text is put in last, so that a %1 inside it is not taken for a place marker.
    return QStringLiteral("%1\r\n%2\r\n%3\r\n%4").arg(Info.ikStart).arg(Info.ikEnd).arg(Info.ikData).arg(Info.LinkText());
}

std::uint32_t THyperLinks::DataSize() const
{
    // An empty list counts as 0 bytes here, whereas SaveToBytes still writes a two-byte count.
    if (List.empty())
        return 0;
    std::uint32_t n = 2;
    for (const auto& l : List)
        n += std::uint32_t(l->GetSize());
    return n;
}

void THyperLinks::UpdateAt(std::int64_t index, std::int64_t delta)
{
    for (auto& l : List)
        l->UpdateAt(index, delta);
    std::erase_if(List, [](const std::unique_ptr<TLinkItem>& l) { return l->Info.ikStart > l->Info.ikEnd; });
}

void THyperLinks::RemoveAt(std::int64_t s, std::int64_t e)
{
    // A link that shares even one position with the range goes as a whole; it is not trimmed.
    std::erase_if(List, [&](const std::unique_ptr<TLinkItem>& l) { return l->IntersectAt(s, e); });
}

TLinkItem* THyperLinks::HyperLinkAt(std::int64_t index) const
{
    // Loaded links may overlap; the first in list order wins.
    for (const auto& l : List)
        if (l->InItem(index))
            return l.get();
    return nullptr;
}

void THyperLinks::SetHyperLinkAt(std::int32_t s, std::int32_t e, const QString& text, std::int16_t data,
                                 const QString& comment)
{
    RemoveAt(s, e);
    // A comment takes precedence: when one is given, the link text is ignored.
    if (!comment.isEmpty())
        List.push_back(TLinkItem::CreateAsComment(s, e, data, comment));
    else
        List.push_back(std::make_unique<TLinkItem>(s, e, text, data));
}

qint64 THyperLinks::LoadFrom(QByteArrayView block, qint64 pos)
{
    if (pos < 0 || pos + 2 > block.size())
        return -1;
    const int count = readU16(block.data() + pos);
    pos += 2;
    if (count == 0)
        return 0;
    std::vector<std::unique_ptr<TLinkItem>> read;
    for (int i = 0; i < count; ++i) {
        auto l = TLinkItem::Read(block, pos);
        // Nothing has reached List yet, so a bad link late in the section leaves the list as it
        // was.
        if (!l)
            return -1;
        read.push_back(std::move(l));
    }
    const std::int64_t n = EditorInfo ? std::int64_t(EditorInfo->TextLength()) : 0;
    for (auto& l : read) {
        // A range is held in the text where it can be; one that lies wholly outside or
        // runs backwards names no text and is dropped.
        std::int64_t s = l->Info.ikStart, e = l->Info.ikEnd;
        if (s > e || e < 0 || s >= n)
            continue;
        s = std::max<std::int64_t>(s, 0);
        // In a text of 10 characters, 8 .. 20 becomes 8 .. 9 and -3 .. 2 becomes 0 .. 2.
        e = std::min<std::int64_t>(e, n - 1);
        if (s > e) // an empty text holds no range at all
            continue;
        l->Info.ikStart = std::int32_t(s);
        l->Info.ikEnd = std::int32_t(e);
        List.push_back(std::move(l));
    }
    DebugCheckWellFormed(EditorInfo);
    return pos;
}

QByteArray THyperLinks::SaveToBytes() const
{
    QByteArray out;
    ByteWriter w(out);
    // The same cap bounds the count and the loop, so the count matches the links that follow it.
    w.u16(std::uint16_t(std::min<int>(Count(), 0xFFFF)));
    for (int i = 0; i < std::min<int>(Count(), 0xFFFF); ++i)
        out.append(List[std::size_t(i)]->Stored());
    return out;
}

bool THyperLinks::SaveToStream(QIODevice* stream) const
{
    const QByteArray b = SaveToBytes();
    return stream && stream->write(b) == b.size();
}

void THyperLinks::NewLinkFromText(const QString& text)
{
    if (auto l = TLinkItem::CreateFromText(text))
        List.push_back(std::move(l));
}

TLinkItem* THyperLinks::GetItems(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return List[std::size_t(index)].get();
}

} // namespace lumora::editor
