#pragma once
// TEditorBuffer: the text of one document, a UTF-16 array with one format byte per
// character beside it, both of capacity Capacity() characters.
//
// Format bytes: an ordinary character's byte holds its character-format index in bits 0-6
// and the mark flag in bit 7; a CR's byte is the paragraph-format index of the paragraph it
// ends; the LF after it holds that paragraph's alignment in bits 0-1; a U+0001 placeholder's
// byte is its object's id; the terminating U+0000 at TextLength carries the last
// paragraph's format index and the byte after it the last paragraph's alignment.
//
// Capacity rule: a capacity for n characters is 512 x (n / 512 + 2) (shrinking as well as
// growing), refused when a limit (MaximumSize, bytes) is set and 2n exceeds it. Insertion
// grows by that rule, so appending is amortised linear.
//
// The pasteboard block (GetPasteboardBlock, InsertDataFrom) is the 23-byte data-block header
// (identifier 0x701, text size 2n + 2, format size n, both table counts, text offset,
// object count, no links), every character-format record (84 bytes), every paragraph
// record (722 bytes), the n selected characters and a zero character, the objects'
// records, and the n raw format bytes. The clipboard carries it under the type
// "com.qrtfeclipboard" beside the plain text (GetPasteboardText), so running copies of the
// program exchange formatted text; the controls move both to and from the clipboard
// (editor/document_clipboard.h).
//
// Error model: nothing throws. Insertions that a limit refuses return false and change
// nothing; readers of outside data (text files, pasteboard blocks) check everything first
// and change nothing when they refuse. Main thread only; no lock.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace lumora::editor {

class TEditorInfo;

inline constexpr std::uint16_t kDataBlockDocument = 0x701;
inline constexpr std::uint16_t kDataBlockNoTables = 0x702;
inline constexpr std::uint16_t kDataBlockTemplate = 0x703;
inline constexpr int kFileHeaderSize = 23;
// The pasteboard type of the document block.
inline constexpr const char* kPasteboardType = "com.qrtfeclipboard";
// Text files above this size are refused (a document this long is not a text file).
inline constexpr std::int64_t kMaxTextFileBytes = 256ll * 1024 * 1024;
// The longest text a buffer holds, in characters: positions stay far from 32-bit limits.
inline constexpr std::uint32_t kMaxTextLength = 0x3FFFFFF0u;

// Character classes of the document model (single UTF-16 units).
bool IsWordDelimiter(char16_t c);
bool IsBreakChar(char16_t c);
bool IsLineEndChar(char16_t c);
bool IsSentenceEndChar(char16_t c);

// The data-block header.
struct TFormatEditorFileHeader {
    std::uint16_t fehIdentifier = 0;
    std::uint32_t fehTextSize = 0;
    std::uint32_t fehFormatSize = 0;
    std::uint16_t fehFontQuantity = 0;
    std::uint16_t fehParaQuantity = 0;
    std::uint32_t fehTextOffs = 0;
    std::uint32_t fehObjectNumber = 0;
    std::uint8_t fehLinkExists = 0;

    void WriteTo(char* p) const; // kFileHeaderSize bytes
    static TFormatEditorFileHeader ReadFrom(const char* p);
};

class TEditorBuffer {
public:
    explicit TEditorBuffer(TEditorInfo* info);
    TEditorBuffer(const TEditorBuffer&) = delete;
    TEditorBuffer& operator=(const TEditorBuffer&) = delete;

    TEditorInfo* EditorInfo;

    char16_t* TextBuffer() { return m_text.data(); }
    const char16_t* TextBuffer() const { return m_text.data(); }
    std::uint8_t* FormatBuffer() { return m_format.data(); }
    const std::uint8_t* FormatBuffer() const { return m_format.data(); }
    std::uint32_t TextLength() const { return FTextLength; }
    std::uint32_t Capacity() const { return FCurrentSize; }
    // 2 x the length of the text up to its first U+0000, plus 2.
    std::uint32_t BufferSize() const;
    std::uint32_t MaximumSize() const { return FMaxSize; }
    void SetMaximumSize(std::uint32_t bytes);
    // The text as a string (up to TextLength).
    QString Text() const;

    // The capacity rule for n characters; false (nothing changed) when the limit refuses it.
    bool SetCapacity(std::uint64_t n);

    void Clear();
    // Exchanges the text, format bytes, length and capacity with another buffer (the
    // data-block reader fills a fresh one and takes it over whole).
    void SwapText(TEditorBuffer& other);
    // Opens a gap of count characters at index (stale contents) and shifts the links.
    bool InsertBuffer(std::int64_t index, std::int64_t count);
    // Removes count characters at index (never the terminator) and shifts the links.
    void DeleteBuffer(std::int64_t index, std::int64_t count);
    // Inserts count characters with the format byte (U+0000, LF and CR get 0).
    bool InsertChar(const char16_t* chars, std::uint8_t format, std::int64_t count, std::int64_t index);
    bool DeleteChar(std::int64_t index, std::int64_t count);
    void UpdateLength();
    // The length after count characters were written into a gap InsertBuffer opened at
    // index: the same as UpdateLength while the text before held no U+0000, looking only
    // at the new characters.
    void UpdateLengthAfterInsert(std::int64_t index, std::int64_t count);
    char16_t CharAt(std::int64_t index) const;
    std::uint8_t FormatAt(std::int64_t index) const;

    QString GetWordAt(std::int64_t index) const;
    QString GetWordAtString(std::int64_t index) const { return GetWordAt(index); }
    bool GetWordRangeAt(std::int64_t index, std::int64_t& start, std::int64_t& end) const;
    bool GetSentenceRangeAt(std::int64_t index, std::int64_t& start, std::int64_t& end) const;
    bool IsSentenceEnd(std::int64_t index) const;
    std::int64_t LeftWord(std::int64_t index) const;
    std::int64_t RightWord(std::int64_t index) const;

    // Appends a paragraph: formats holds one byte per character of text and the two bytes
    // of its terminator. The paragraph that ended the text keeps its format and alignment.
    bool AddFormatText(const QString& text, const QByteArray& formats);
    // Replaces the text by a UTF-16LE file (incoming-text rule applied; links dropped).
    bool LoadTextFrom(const QString& fileName);
    void DeleteParas(std::uint8_t paraFormat);
    void DeleteDoubleSpaceParas();

    // The pasteboard block of the selection (empty without a selection).
    QByteArray GetPasteboardBlock() const;
    // The plain text beside it: the selected characters as they stand (empty without a
    // selection).
    QString GetPasteboardText() const;
    // Inserts a pasteboard block at the caret; 0 (document unchanged) for anything that is
    // not a sound block.
    std::uint32_t InsertDataFrom(const QByteArray& block);
    std::uint32_t InsertPlainText(const QString& text);

private:
    // Inserts prepared characters and bytes (already well formed) at index; false when the
    // limit refuses them.
    bool insertPrepared(std::int64_t index, const QString& text, const QByteArray& bytes);
    bool limitRefuses(std::uint64_t newLength) const;
    // Recounts the length from a position known to lie before the first U+0000.
    void updateLengthFrom(std::uint32_t from);
    std::int64_t clampIndex(std::int64_t index) const;
    void cutAt(std::uint32_t at, std::uint8_t terminatorByte, std::uint8_t alignByte);

    std::uint32_t FMaxSize = 0;
    std::uint32_t FCurrentSize = 0;
    std::uint32_t FTextLength = 0;
    std::vector<char16_t> m_text;
    std::vector<std::uint8_t> m_format;
};

} // namespace lumora::editor
