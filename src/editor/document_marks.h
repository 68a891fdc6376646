#pragma once
// TDocumentMarks: a list of marked text ranges that a screen keeps beside a document, apart
// from the document's own mark bits. The document view owns one (its Marks) and draws its
// ranges as a translucent overlay; a lesson screen may keep one to remember what it marked.
// Marks keep the text indexes they were given; they follow edits only when the owner calls
// UpdateAt.
//
// A mark is the range miStart .. miEnd, both ends included, with miStart <= miEnd for every
// mark made in code (Read keeps a stored mark as it stands).
//
// Stored form of a mark list (written and read at an offset of a host's block; little-endian):
//   offset 0       2 bytes  n, the number of marks (16-bit unsigned)
//   offset 2 + 8k  4 bytes  miStart of mark k (32-bit unsigned)
//   offset 6 + 8k  4 bytes  miEnd of mark k (32-bit unsigned)
// An empty list stores nothing at all (DataSize 0), so a host that sizes its block by
// DataSize never gets a count written past it. The count field holds at most 65,535: a
// longer list stores its first 65,535 marks, and DataSize says so.
//
// Nothing here throws. LoadFrom reads only the bytes it is given: a count that the bytes do
// not hold appends nothing and answers false. Main thread only (as the view that owns it).

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::editor {

struct TDocumentMarkInfo {
    std::uint32_t miStart = 0;
    std::uint32_t miEnd = 0;
};

class TDocumentMarkItem {
public:
    static constexpr int kStoredSize = 8;

    // The range with its ends ordered.
    TDocumentMarkItem(std::uint32_t aStart, std::uint32_t aEnd);
    // A stored mark: the 8 bytes at data (the caller has checked they exist), as stored.
    static TDocumentMarkItem Read(const void* data);
    // Writes the 8 bytes at data.
    void Write(void* data) const;

    // True when miStart or miEnd lies within aStart .. aEnd (both included).
    bool IntersectAt(std::uint32_t aStart, std::uint32_t aEnd) const;
    // True when miStart <= idx <= miEnd.
    bool InItem(std::uint32_t idx) const;
    // Follows an insertion (delta > 0) or deletion (delta < 0) of |delta| characters at idx.
    // An insertion moves the start when idx < miStart and the end when miEnd >= idx. A
    // deletion of idx .. idx + |delta| - 1 keeps positions before it, moves those after it
    // back by |delta|, and puts a deleted start at idx and a deleted end at idx - 1, so the
    // mark keeps exactly the characters of it that survive. Answers false when none survive
    // (the end came before the start); the owner then drops the mark.
    bool UpdateAt(std::int64_t idx, std::int64_t delta);
    static constexpr int GetSize() { return kStoredSize; }

    TDocumentMarkInfo Info;

private:
    TDocumentMarkItem() = default;
};

class TDocumentMarks {
public:
    using TChangedEvent = std::function<void(TDocumentMarks* sender)>;
    static constexpr int kMaxStoredMarks = 0xFFFF;

    TDocumentMarks() = default;
    TDocumentMarks(const TDocumentMarks&) = delete;
    TDocumentMarks& operator=(const TDocumentMarks&) = delete;

    // Called with the list after SetMarkAt, Delete and LoadFrom (not after Clear, RemoveAt or
    // UpdateAt: their callers repaint themselves).
    TChangedEvent OnChanged;

    int Count() const { return int(List.size()); }
    // null outside 0 .. Count - 1.
    TDocumentMarkItem* Items(int index) const;
    // 0 for an empty list, otherwise 2 + 8 x the marks stored (at most 65,535).
    std::uint32_t DataSize() const;

    void Clear();
    // Removes the marks that IntersectAt(aStart, aEnd), then appends the range (ends in
    // either order) and fires OnChanged. A new range strictly inside an old mark leaves that
    // mark beside it.
    void SetMarkAt(std::uint32_t aStart, std::uint32_t aEnd);
    // Removes every mark whose IntersectAt(aStart, aEnd) holds.
    void RemoveAt(std::uint32_t aStart, std::uint32_t aEnd);
    // Removes that mark (nothing when it is not in the list) and fires OnChanged.
    void Delete(TDocumentMarkItem* mark);
    // Every mark follows the edit; marks left without characters are removed.
    void UpdateAt(std::int64_t idx, std::int64_t delta);
    // The first mark, in list order, holding idx; null when none.
    TDocumentMarkItem* MarkAt(std::uint32_t idx) const;

    // Reads the stored form at index of buf and appends its marks (the list is not emptied
    // first), then fires OnChanged. False, and nothing appended, when index is outside buf or
    // the bytes after it do not hold the count and all its marks.
    bool LoadFrom(QByteArrayView buf, qsizetype index);
    // Writes the stored form (DataSize bytes) at index of buf, growing buf when it is shorter.
    // Nothing for an empty list or a negative index (false for the latter).
    bool SaveTo(QByteArray& buf, qsizetype index) const;

private:
    std::vector<std::unique_ptr<TDocumentMarkItem>> List;
};

} // namespace lumora::editor
