#pragma once
// The document's searches and marks on the text and its format bytes: the text search (case
// folded or exact, whole words, one character format), the run of one character format, the
// paragraph of one paragraph format, and the mark bit (bit 7 of a character's format byte).
// They answer indexes; selecting, scrolling and moving the caret are the caller's.
//
// Case folding maps each UTF-16 unit on its own with a locale-independent simple mapping, so
// the folded text keeps the document's indexes (a full mapping would lengthen U+0130 and
// shift every later index), and the Vietnamese letters fold as they should (Đ/đ, Ạ/ạ).
//
// Main thread only. Nothing here throws.

#include <QString>

#include <cstdint>

namespace lumora::editor {

class TEditorInfo;

struct TFindOptions {
    bool MatchCase = false;
    bool WholeWord = false;
};

// The first occurrence of what at or after start, or -1 (start beyond the text or an empty
// text or pattern). formatId -1 takes any format, else the occurrence's first character must
// carry that format byte. With whole words the character before an occurrence right at start
// counts as a space: a search that goes on from the end of the last match finds the next word.
std::int32_t FindText(const TEditorInfo& info, std::int64_t start, const QString& what, std::int32_t formatId,
                      TFindOptions options);
// The text as the search compares it: each unit folded on its own, or as it is with
// MatchCase. A caller that searches one text many times makes it once.
QString SearchText(QStringView text, bool matchCase);
// FindText over text made by SearchText from the document's characters offset .. end, so
// text[0] is the document's index offset (start at or after offset); bytes are the
// document's format bytes.
std::int32_t FindInSearchText(QStringView text, qsizetype offset, const std::uint8_t* bytes, std::int64_t start,
                              const QString& what, std::int32_t formatId, TFindOptions options);
// The first run of characters carrying format byte f at or after start (breaks, placeholders
// and the terminator are not characters of a run); its index and text, or -1.
std::int32_t FindFormatRun(const TEditorInfo& info, std::int64_t start, std::uint8_t f, QString& text);
// The first paragraph at or after start whose format index is p: its first character and its
// end (CR or terminator). False when none, start is beyond the text or the text is empty.
bool FindParagraph(const TEditorInfo& info, std::int64_t start, std::uint8_t p, std::uint32_t& first,
                   std::uint32_t& end);
// Sets or clears the mark bit from the smaller to the larger index, both included, limited to
// the text. Breaks, the terminator and object placeholders keep their bytes: a placeholder's
// byte is its object's id, which may be 128 or above.
void MarkRange(TEditorInfo& info, std::int64_t a, std::int64_t b, bool mark = true);
void ClearMarks(TEditorInfo& info);

} // namespace lumora::editor
