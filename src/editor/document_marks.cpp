/*
 * Keeps a list of marked text ranges, moves them along with edits and stores them as a compact
 * byte block. The list owns its marks through unique_ptr, so a pointer from Items or MarkAt dies
 * when its mark is removed. Lookup, removal and edit tracking are decided by each mark, and the
 * list acts on the answers. DataSize and SaveTo apply the same limit on the number of marks and
 * must stay in step.
 */
#include "editor/document_marks.h"

#include "editor/model/hyperlinks.h"

#include "base/core/bytes.h"

#include <algorithm>
#include <limits>

namespace lumora::editor {

namespace {
// Held as a signed 64-bit value to match the arithmetic in UpdateAt.
constexpr std::int64_t kMaxIndex = std::numeric_limits<std::uint32_t>::max();
}

TDocumentMarkItem::TDocumentMarkItem(std::uint32_t aStart, std::uint32_t aEnd)
{
    Info.miStart = std::min(aStart, aEnd);
    Info.miEnd = std::max(aStart, aEnd);
}

TDocumentMarkItem TDocumentMarkItem::Read(const void* data)
{
    TDocumentMarkItem m;
    const auto* p = static_cast<const std::uint8_t*>(data);
    m.Info.miStart = base::readU32(p);
    m.Info.miEnd = base::readU32(p + 4);
    return m;
}

void TDocumentMarkItem::Write(void* data) const
{
    auto* p = static_cast<std::uint8_t*>(data);
    base::writeU32(p, Info.miStart);
    base::writeU32(p + 4, Info.miEnd);
}

bool TDocumentMarkItem::IntersectAt(std::uint32_t aStart, std::uint32_t aEnd) const
{
    return (Info.miStart >= aStart && Info.miStart <= aEnd) || (Info.miEnd >= aStart && Info.miEnd <= aEnd);
}

bool TDocumentMarkItem::InItem(std::uint32_t idx) const
{
    return Info.miStart <= idx && idx <= Info.miEnd;
}

bool TDocumentMarkItem::UpdateAt(std::int64_t idx, std::int64_t delta)
{
    // Signed arithmetic: a deletion reaching over the start must not wrap it below 0.
    std::int64_t s = Info.miStart, e = Info.miEnd;
    // Moves both ends in place. For mark 5..9, deleting 4 characters at 3 removes 3..6, so the
    // start falls to 3 and the end to 5: the three survivors.
    ShiftRangeForEdit(s, e, idx, delta);
    // Deleting all of 5..9 puts the start at 5 and the end at 4, which means nothing is left. Info
    // is not written in that case.
    if (s > e || e < 0)
        return false;
    Info.miStart = std::uint32_t(std::clamp<std::int64_t>(s, 0, kMaxIndex));
    Info.miEnd = std::uint32_t(std::clamp<std::int64_t>(e, 0, kMaxIndex));
    return true;
}

TDocumentMarkItem* TDocumentMarks::Items(int index) const
{
    return index >= 0 && index < Count() ? List[std::size_t(index)].get() : nullptr;
}

std::uint32_t TDocumentMarks::DataSize() const
{
    if (List.empty())
        return 0;
    return 2 + std::uint32_t(TDocumentMarkItem::kStoredSize) * std::uint32_t(std::min(Count(), kMaxStoredMarks));
}

void TDocumentMarks::Clear()
{
    List.clear();
}

void TDocumentMarks::SetMarkAt(std::uint32_t aStart, std::uint32_t aEnd)
{
    // Must come before the append, or the new mark would match its own range and be removed.
    RemoveAt(aStart, aEnd);
    List.push_back(std::make_unique<TDocumentMarkItem>(aStart, aEnd));
    if (OnChanged)
        OnChanged(this);
}

void TDocumentMarks::RemoveAt(std::uint32_t aStart, std::uint32_t aEnd)
{
    std::erase_if(List, [&](const std::unique_ptr<TDocumentMarkItem>& m) { return m->IntersectAt(aStart, aEnd); });
}

void TDocumentMarks::Delete(TDocumentMarkItem* mark)
{
    // Compares addresses only and never reads through mark, so null or a pointer from another list
    // simply finds nothing.
    const auto it = std::find_if(List.begin(), List.end(),
                                 [&](const std::unique_ptr<TDocumentMarkItem>& m) { return m.get() == mark; });
    if (it == List.end())
        return;
    List.erase(it);
    if (OnChanged)
        OnChanged(this);
}

void TDocumentMarks::UpdateAt(std::int64_t idx, std::int64_t delta)
{
    // The test does the work: UpdateAt shifts the mark and its answer decides removal.
    // std::erase_if asks once per mark, so none is shifted twice.
    std::erase_if(List, [&](const std::unique_ptr<TDocumentMarkItem>& m) { return !m->UpdateAt(idx, delta); });
}

TDocumentMarkItem* TDocumentMarks::MarkAt(std::uint32_t idx) const
{
    for (const auto& m : List)
        if (m->InItem(idx))
            return m.get();
    return nullptr;
}

bool TDocumentMarks::LoadFrom(QByteArrayView buf, qsizetype index)
{
    if (index < 0 || index > buf.size())
        return false;
    // An index equal to the size passes the check above and gives an empty reader, which then
    // fails on the count.
    base::ByteReader r(buf.data() + index, std::size_t(buf.size() - index));
    std::uint16_t n = 0;
    // The whole list must be there before any of it is taken.
    if (!r.u16(n) || !r.has(std::size_t(n) * TDocumentMarkItem::kStoredSize))
        return false;
    for (std::uint16_t k = 0; k < n; ++k) {
        List.push_back(std::make_unique<TDocumentMarkItem>(TDocumentMarkItem::Read(r.current())));
        r.skip(TDocumentMarkItem::kStoredSize);
    }
    if (OnChanged)
        OnChanged(this);
    return true;
}

bool TDocumentMarks::SaveTo(QByteArray& buf, qsizetype index) const
{
    if (index < 0)
        return false;
    const std::uint32_t size = DataSize();
    if (size == 0)
        return true;
    // Grows only when needed, so longer buffers keep the bytes behind the list. Two marks at index
    // 4 need 4 + 18 = 22 bytes.
    if (buf.size() < index + qsizetype(size))
        buf.resize(index + qsizetype(size), '\0');
    // Taken after the resize, which may move the buffer's memory.
    auto* p = reinterpret_cast<std::uint8_t*>(buf.data() + index);
    const int n = std::min(Count(), kMaxStoredMarks);
    base::writeU16(p, std::uint16_t(n));
    for (int k = 0; k < n; ++k)
        List[std::size_t(k)]->Write(p + 2 + k * TDocumentMarkItem::kStoredSize);
    return true;
}

} // namespace lumora::editor
