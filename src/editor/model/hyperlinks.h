#pragma once
// Hyperlinks and comments: ranges of a document's text (start and end both included) kept
// beside the text and shifted with its edits. A hyperlink carries an 8-bit link text of at
// most 255 characters and a number; a comment a UTF-16 text (cut at 32,766 characters so
// its stored size fits 16 bits).
//
// Stored form of one link: the 268-byte THyperTextInfo, then, for a comment (ikTextSize
// not 0), ikTextSize bytes: its UTF-16 characters and a zero character. The link section
// is a 16-bit count and the links in list order. Text form: start, end, data and link text
// on four lines joined by CR LF.
//
// Edits: an insertion of c characters at i moves a start after i and an end at or after i
// by c; a deletion of [i, i + c) keeps positions before i, moves positions at or after
// i + c back by c, and a start or end inside the deleted text goes to i or i - 1. A link
// whose start passes its end (all of it deleted) is dropped; a one-character link stays.
//
// Readers check every count, size and range against their block: a link whose range
// cannot be held in 0 .. TextLength - 1 is dropped. Main thread only. Nothing throws.

#include "editor/model/records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace lumora::editor {

class TEditorInfo;

inline constexpr int kMaxCommentLength = 32766;

// The edit rule above for one range s .. e (both included), in signed arithmetic; the range
// holds no character any more when s > e afterwards. Links and the view's mark lists share it.
void ShiftRangeForEdit(std::int64_t& s, std::int64_t& e, std::int64_t index, std::int64_t delta);

class TLinkItem {
public:
    TLinkItem(std::int32_t start, std::int32_t end, const QString& text, std::int16_t data);
    static std::unique_ptr<TLinkItem> CreateAsComment(std::int32_t start, std::int32_t end, std::int16_t data,
                                                      const QString& comment);
    // Reads one stored link at pos; null when the block does not hold it. pos moves past it.
    static std::unique_ptr<TLinkItem> Read(QByteArrayView block, qint64& pos);
    // Null for a text of fewer than four lines.
    static std::unique_ptr<TLinkItem> CreateFromText(const QString& text);

    THyperTextInfo Info;
    QString FText;

    QByteArray Stored() const;
    bool IntersectAt(std::int64_t start, std::int64_t end) const;
    bool InItem(std::int64_t index) const;
    void UpdateAt(std::int64_t index, std::int64_t delta);
    int GetSize() const;
    QString GetTextData() const;
};

class THyperLinks {
public:
    explicit THyperLinks(TEditorInfo* info) : EditorInfo(info) {}
    THyperLinks(const THyperLinks&) = delete;
    THyperLinks& operator=(const THyperLinks&) = delete;

    std::vector<std::unique_ptr<TLinkItem>> List;
    TEditorInfo* EditorInfo;

    int Count() const { return int(List.size()); }
    std::uint32_t DataSize() const;
    void Clear() { List.clear(); }
    void UpdateAt(std::int64_t index, std::int64_t delta);
    void RemoveAt(std::int64_t start, std::int64_t end);
    TLinkItem* HyperLinkAt(std::int64_t index) const;
    void SetHyperLinkAt(std::int32_t start, std::int32_t end, const QString& text, std::int16_t data,
                        const QString& comment);
    // Reads a link section at pos and appends its links; the position after the section,
    // 0 for a count of 0, -1 (nothing appended) when the block does not hold it.
    qint64 LoadFrom(QByteArrayView block, qint64 pos);
    QByteArray SaveToBytes() const;
    bool SaveToStream(QIODevice* stream) const;
    void NewLinkFromText(const QString& text);
    TLinkItem* GetItems(int index) const;
};

} // namespace lumora::editor
