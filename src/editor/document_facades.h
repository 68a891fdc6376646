#pragma once
// The two facades through which screens work on an editing control's document: character by
// character (TDocumentCharacters, the control's Characters) and paragraph by paragraph
// (TDocumentParagraphs, its Paragraphs). Each holds its control (not owned); the control
// makes them on first use and frees them with itself.
//
// Main thread only. Nothing here throws.

#include "editor/model/records.h"

#include <QChar>
#include <QString>

#include <cstdint>

namespace lumora::editor {

class TFormatEditor;
class TFontItem;
class TParagraphItem;

class TDocumentCharacters {
public:
    explicit TDocumentCharacters(TFormatEditor* editor) : FEditor(editor) {}

    void SetHighlight(std::int64_t start, std::int64_t end); // scrolled into view
    void HighlightWordAt(std::int64_t index);
    std::int32_t AddFormat(const TCharFormat& format);
    void Mark(std::int64_t start, std::int64_t end);
    void UnMark(std::int64_t start, std::int64_t end);
    void MarkWordAt(std::int64_t position);
    void UnMarkWordAt(std::int64_t position);
    void ClearMarks();
    void InsertText(const QString& text);
    void InsertFormatText(const QString& text, std::int32_t formatId);
    void InsertParagraph();
    void InsertParagraphFormat(std::uint8_t alignment, std::uint8_t formatId);
    void InsertParagraphFormatEx(std::uint8_t alignment, std::uint8_t formatId);
    void MoveLeft(int num, bool selected, bool byWord);
    void MoveRight(int num, bool selected, bool byWord);
    void MoveUp(int num, bool selected);
    void MoveDown(int num, bool selected);
    void PageUp(int num, bool selected);
    void PageDown(int num, bool selected);
    void HomeKey(bool selected); // the current line's start
    void EndKey(bool selected);
    void StartOfDoc(bool selected);
    void EndOfDoc(bool selected);
    // toClipboard: the Shift+Delete of the key map, which deletes nothing.
    void DeleteKey(bool toClipboard);
    // "Times New Roman" 11, scale 100, shadow colour 0xC0C0C0, every other field 0.
    static TCharFormat DefaultFormat();
    void ApplyFontFormat(int id);
    void Delete(std::uint32_t from, std::uint32_t to);
    QString GetText(std::int64_t start, std::int64_t length) const;
    void ModifyFormat(int id);
    void AppendParagraphFormat(std::uint8_t alignment, std::uint8_t format);
    void AppendFormatText(const QString& text, std::uint8_t format);
    void AppendImageFromBuffer(const void*) {}

    // The character at index (U+0000 at and beyond the end). Writing replaces a character
    // (its format byte stays) when neither it nor the new one is a break or an object.
    QChar Character(std::int64_t index) const;
    void SetCharacter(std::int64_t index, QChar ch);
    QString Words(std::int64_t position) const;
    TCharFormat Formats(int id) const;
    TFontItem* FontItem(int id) const;
    std::uint32_t FontColors(int index) const;
    void SetFontColors(int index, std::uint32_t colour);
    std::uint32_t Count() const;

    bool Bold() const { return style(0); }
    void SetBold(bool on);
    bool Italic() const { return style(1); }
    void SetItalic(bool on);
    bool Underline() const { return style(2); }
    void SetUnderline(bool on);
    bool DoubleUnderline() const { return style(3); }
    void SetDoubleUnderline(bool on);
    bool Superscript() const { return style(5); }
    void SetSuperscript(bool on);
    bool Subscript() const { return style(6); }
    void SetSubscript(bool on);
    std::uint32_t Color() const;
    void SetColor(std::uint32_t colour);
    QString FontName() const;
    void SetFontName(const QString& name);
    int FontSize() const;
    void SetFontSize(int size);
    // The font index of the selection's second character (with a selection) or the caret's.
    std::uint8_t SelFormatID() const;
    TCharFormat Format() const;
    void SetFormat(const TCharFormat& format);
    int FormatCount() const;
    QString SelText() const;
    std::uint32_t SelLength() const;
    void SetSelLength(std::uint32_t n);
    std::uint32_t SelStart() const;
    void SetSelStart(std::uint32_t index);
    QString HighlightText() const;

private:
    bool style(int code) const;
    void move(std::uint16_t key, int num, bool selected, bool command);

    TFormatEditor* FEditor;
};

class TDocumentParagraphs {
public:
    explicit TDocumentParagraphs(TFormatEditor* editor) : FEditor(editor) {}

    std::int32_t AddFormat(const TParaFormat& format);
    void ChangeColors(std::uint32_t oldColor, std::uint32_t newColor);
    // Borders with space 2, white shading, 51 default stops every half inch, a hanging
    // "Symbol" bullet 183 at 0.3 inch; every other field 0.
    static TParaFormat DefaultFormat();
    void ApplyParaFormat(int id);
    void SetAlignment(int style);
    void ModifyFormat(int id);
    void DeleteDoubleSpaceParagraphs();
    void DeleteParagraphs(std::uint8_t formatId);
    TParaFormat Paragraphs(int id) const;
    std::uint32_t ParaColors(int index) const;
    void SetParaColors(int index, std::uint32_t colour);
    TParagraphItem* ParaItem(int id) const;
    TParaFormat Format() const;
    void SetFormat(const TParaFormat& format);
    std::uint8_t FormatID() const;
    int FormatCount() const;

private:
    TFormatEditor* FEditor;
};

} // namespace lumora::editor
