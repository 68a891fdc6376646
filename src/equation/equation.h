#pragma once
// Equations: a row (TEquation) is an ordered list of elements (TEquationItem) standing on one
// baseline; an element may own sub-rows of its own (numerator, exponent, limits), so an
// equation is a tree of rows and elements. Rows and elements lay out and draw on the drawing
// canvas in its local units (device pixels divided by its ScaleFactor); font sizes are points.
//
// Stored forms, all little-endian, none recording an element's length:
//   row, stream and block form:  int32 count n (<= 0 empty), then n x (int32 type code, element)
//   element, stream form:        Color, TextColor, FVersion (3 x uint32); the sub-rows (int32
//                                count and rows) only for kinds that have them; the kind's fields.
//                                Texts: uint32 byte count 2 x length + 2, UTF-16LE, a 2-byte NUL
//                                (an empty text is a count of 0 alone).
//   element, block form:         Color, TextColor, the version marker 141072 (absent in blocks
//                                of version 1); sub-rows; the kind's fields. Texts: uint32 unit
//                                count, UTF-16LE, no terminator.
//   whole-equation block:        TFontID (136 bytes), then the row block form.
//   equation file:               TEquationFileHeader (26 bytes: "WPQEquation\0", version
//                                0x00020000, uint16 item count, uint32 file size, uint32 0),
//                                TFontID, the row stream form.
//   text form:                   numbers as a 3-digit length and the decimal digits ("0015",
//                                "002-1"), texts as a 3-digit length and the units; a row is
//                                its count, then per element its code, Color, TextColor, the
//                                sub-rows (count and rows) and the kind's items.
//
// Error model: nothing here throws. Every reader checks each count, size and text against the
// bytes or characters it has, refuses an unknown element code and stops at kMaxNestingDepth
// nested rows (no real equation comes near it; a crafted one would otherwise exhaust the
// stack). A reader that meets damage returns false and leaves the row empty; LoadFromFile
// refuses a file whose header does not match and then leaves the row as it was. A row that
// loads in full has its parent links set through the whole tree (UpdateParents), so code
// walking upwards from a loaded element (the editor's navigation) never meets an empty link.
//
// Threads: rows and elements belong to the thread that made them (the main thread in the
// program); distinct trees may be used from distinct threads.

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"

#include <QByteArray>
#include <QIODevice>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace lumora::equation {

using lumora::base::TColor;
using lumora::base::TDibCanvas;
using lumora::base::ScaleRectF;
using lumora::base::TFontStyles;

class TEquation;
class TEquationItem;

// Nesting of rows below a top-level row that any reader accepts.
inline constexpr int kMaxNestingDepth = 32;
// Version words of the element header.
inline constexpr std::uint32_t kEqVersion1 = 0x00010000;
inline constexpr std::uint32_t kEqVersion2 = 0x00020000;
inline constexpr std::uint32_t kEqBlockMarker = 141072; // version 2 plus 10000

// Draws the place of an element that has nothing to show (an editor marks it).
using TEQDrawRegionEvent = std::function<void(TEquationItem* sender, const QRectF& rect)>;

// ---- storage helpers -------------------------------------------------------------------

enum class TEqForm : std::uint8_t { Stream, Block };

// Bounded little-endian reading of the stream and block forms. A read past the end marks
// the reader failed and gives 0; once failed it stays failed.
class TEqReader {
public:
    TEqReader(std::span<const std::uint8_t> data, TEqForm form) : m_data(data), m_form(form) {}
    TEqForm Form() const { return m_form; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    std::size_t Pos() const { return m_pos; }
    std::size_t Left() const { return m_ok ? m_data.size() - m_pos : 0; }

    std::uint8_t U8();
    std::uint32_t U32();
    std::int32_t I32() { return std::int32_t(U32()); }
    // The next dword without consuming it; false when fewer than 4 bytes are left.
    bool PeekU32(std::uint32_t& v) const;
    // A text of the reader's form.
    QString Text();

    int Depth = 0;

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    TEqForm m_form;
    bool m_ok = true;
};

class TEqWriter {
public:
    TEqWriter(QByteArray& out, TEqForm form) : m_out(out), m_form(form) {}
    TEqForm Form() const { return m_form; }
    void U8(std::uint8_t v) { m_out.append(char(v)); }
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }
    void Text(const QString& s);

private:
    QByteArray& m_out;
    TEqForm m_form;
};

// Byte size of a text in the stream form.
inline std::uint32_t StreamTextSize(const QString& s) { return s.isEmpty() ? 4u : std::uint32_t(2 * s.size() + 6); }

// Reading the text form from an index. A number or text that runs past the end, a text
// whose prefix is not a number, marks the reader failed; a number whose digits are not
// decimal reads 0, as the form defines.
class TEqTextReader {
public:
    TEqTextReader(const QString& s, int index) : m_s(s), m_index(index) {}
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    int Index() const { return m_index; }
    int Left() const { return m_ok ? int(m_s.size()) - m_index : 0; }
    std::int64_t Int();
    // The text item, escapes decoded.
    QString Str();
    int Depth = 0;

private:
    const QString& m_s;
    int m_index = 0;
    bool m_ok = true;
};

// The text form is built by appending and inserted into the caller's string once.
class TEqTextWriter {
public:
    void Int(std::int64_t v);
    // Escapes units above 255, "~" and "&" as "&#N#" (which every reader decodes), so an
    // equation embedded in marked-up text keeps them; a text whose escaped form would pass
    // the 999 units a 3-digit length can give is cut before the escape that would cross it.
    void Str(const QString& s);
    QString Out;
};

// The 136-byte font record stored with every equation.
struct TFontID {
    QString ftFaceName; // at most 50 characters are written
    bool ftBold = false;
    bool ftItalic = false;
    bool ftUnderline = false; // written 0, ignored on reading
    std::int32_t ftSize = 0;
};
inline constexpr std::size_t kFontIDSize = 136;
inline constexpr std::size_t kEquationFileHeaderSize = 26;

// ---- the element base -------------------------------------------------------------------

class TEquationItem {
public:
    TEquationItem();
    virtual ~TEquationItem();
    TEquationItem(const TEquationItem&) = delete;
    TEquationItem& operator=(const TEquationItem&) = delete;

    float Spacing() const { return FSpace; }
    std::int32_t ItemStyle() const { return FEQStyle; }
    TEquation* ParentObj() const { return FParentObj; }
    void SetParentObj(TEquation* row);
    int Count() const { return int(FEQList.size()); }
    bool HasList() const { return FHasList; }
    TEquation* Items(int index) const { return GetItem(index); }
    TEquation* GetItem(int index) const;
    float FontSize() const { return FFontSize; }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor c);
    const QRectF& Rect() const { return FRect; }
    QPointF BasePoint() const { return FBasePoint; }
    std::uint32_t Version() const { return FVersion; }
    float Width() const;
    float Height() const;
    float AboveHeight() const;
    float BelowHeight() const;
    QString Expression() const { return GetExpression(); }
    void SetExprText(const QString& s) { SetExpression(s); }

    virtual QString GetExpression() const { return {}; }
    virtual void SetExpression(const QString&) {}
    virtual void SetBasePoint(QPointF pt);
    virtual void ArrangeChildren(TDibCanvas*) {}
    virtual void SetFontSize(float size);
    virtual void CalcLayout(TDibCanvas* c) = 0;
    virtual void Paint(TDibCanvas* c) = 0;

    // Sets the canvas text colour and font size, then paints.
    void Draw(TDibCanvas* c);
    // Lays out the sub-rows, then the element.
    void Invalidate(TDibCanvas* c);

    // Sub-row list operations (nothing without a list).
    void AddItem(std::unique_ptr<TEquation> row);
    void InsertItem(int index, std::unique_ptr<TEquation> row);
    void Delete(int index);
    int IndexOf(const TEquation* row) const;

    float DefaultCharSpace() const { return FFontSize / 12.0f * 96.0f / 72.0f; }
    float DefaultLineWidth() const { return std::max(1.0f, FFontSize / 200.0f * 10.0f); }
    bool PtInRegion(QPointF pt) const;
    TEquationItem* PtInExpression(QPointF pt);
    void UpdateSpacing(float value);
    void SetDrawRegionEvent(const TEQDrawRegionEvent& e);

    // Sizes and storage.
    static constexpr std::uint32_t HeaderSize() { return 12; }
    std::uint32_t ChildrenSize() const;
    virtual std::uint32_t GetObjectSize() const { return HeaderSize() + ChildrenSize() + OwnSize(); }
    // Writes header, sub-rows and own fields in the writer's form.
    void Write(TEqWriter& w) const;
    // Reads what follows the type code into an element made by its kind (InitItem state).
    bool Read(TEqReader& r);
    void ExportObj(TEqTextWriter& w) const;
    bool ImportObj(TEqTextReader& r);

protected:
    // The kind's own fields after the sub-rows.
    virtual std::uint32_t OwnSize() const { return 0; }
    virtual void WriteOwn(TEqWriter&) const {}
    virtual void ReadOwn(TEqReader&) {}
    virtual void ExportOwn(TEqTextWriter&) const {}
    virtual void ImportOwn(TEqTextReader&) {}
    // Makes the sub-row list with n rows: parent link the element, base point the element's.
    void MakeRows(int n);
    TEquation* Row(int i) const { return GetItem(i); }
    // Calls the draw-region handler (when set) with the element and its rectangle.
    void DrawRegion();
    // Puts the canvas font at the element's size (layouts measure at it).
    void UseOwnFont(TDibCanvas* c) const;

    float FSpace = 8;
    std::int32_t FEQStyle = 0;
    TEquation* FParentObj = nullptr;
    bool FHasList = false;
    std::vector<std::unique_ptr<TEquation>> FEQList;
    float FFontSize = 12;
    TColor FColor = 0;
    TColor FTextColor = 0;
    QRectF FRect;
    QPointF FBasePoint;
    std::int32_t FSpacingFirst = 0;
    std::uint32_t FVersion = 0;
    TEQDrawRegionEvent FOnDrawRegion;

private:
    friend class TEquation;
    bool ReadChildren(TEqReader& r);
    bool ImportChildren(TEqTextReader& r);
};

// ---- the row ------------------------------------------------------------------------------

class TEquation {
public:
    TEquation();
    virtual ~TEquation();
    TEquation(const TEquation&) = delete;
    TEquation& operator=(const TEquation&) = delete;

    void InitEquation();
    void Clear();

    TEquationItem* ParentObj() const { return FParentObj; }
    void SetParentObj(TEquationItem* item);
    int Count() const { return int(FList.size()); }
    TEquationItem* Items(int index) const { return GetItem(index); }
    TEquationItem* GetItem(int index) const;
    const QRectF& Region() const { return FRegion; }
    QRectF BoundsRect() const;
    void SetBoundsRect(const QRectF& r) { FBoundsRect = r; }
    QPointF BasePoint() const { return FBasePoint; }
    void SetBasePoint(QPointF pt);
    float Baseline() const { return FBaseline; }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor c);
    float FontSize() const { return FFontSize; }
    void SetFontSize(float size);
    float Width() const;
    float Height() const;
    float AboveHeight() const;
    float BelowHeight() const;

    // Element list (the row owns its elements).
    TEquationItem* Add(std::unique_ptr<TEquationItem> item);
    template <class T>
    T* Add(std::unique_ptr<T> item) { return static_cast<T*>(Add(std::unique_ptr<TEquationItem>(std::move(item)))); }
    TEquationItem* Insert(int index, std::unique_ptr<TEquationItem> item);
    void Delete(int index);
    int IndexOf(const TEquationItem* item) const;

    void Invalidate(TDibCanvas* c);
    void Draw(TDibCanvas* c);
    TEquationItem* PtInExpression(QPointF pt);
    void UpdateParents();
    void UpdateSpacing(float value);
    void SetDrawRegionEvent(const TEQDrawRegionEvent& e);

    // Sizes: GetObjectSize is the stream form's byte count, GetSize (DataSize) adds the
    // font record: the equation file less its header, and the block size a holder keeps.
    std::uint32_t GetObjectSize() const;
    std::uint32_t GetSize() const { return GetObjectSize() + std::uint32_t(kFontIDSize); }
    std::uint32_t DataSize() const { return GetSize(); }

    // Row forms on their own.
    void WriteRow(TEqWriter& w) const;
    bool ReadRow(TEqReader& r);
    // The stream form through a device: reads from its position and leaves it after the row.
    bool Read(QIODevice& stream);
    bool Write(QIODevice& stream) const;
    QByteArray StreamBytes() const;
    bool ReadStreamBytes(std::span<const std::uint8_t> bytes);

    // The whole-equation block: font record, then the row block form. LoadFromBuffer reads
    // no more than the holder's byte count; a damaged block leaves the row empty (false).
    QByteArray SaveToBuffer(const base::TCanvasFont& font) const;
    bool LoadFromBuffer(std::span<const std::uint8_t> block, base::TCanvasFont* font);
    // The equation file. SaveToFile writes a temporary file beside the target and renames it,
    // so a failed save never leaves a half-written file under the name.
    bool SaveToFile(const QString& fileName, const base::TCanvasFont& font) const;
    bool LoadFromFile(const QString& fileName, base::TCanvasFont* font);
    static void FontToFontID(const base::TCanvasFont& font, TFontID& id);
    static void SetFontIDToFont(const TFontID& id, base::TCanvasFont& font);
    static QByteArray FontIDBytes(const TFontID& id);
    static TFontID FontIDFromBytes(std::span<const std::uint8_t> bytes);

    // Text form: inserts at index (0-based) and advances it; ImportFrom reads from index,
    // advances it and returns false (row empty) on damage.
    void ExportTo(QString& st, int& index) const;
    QString ExportText() const;
    bool ImportFrom(const QString& st, int& index);
    void ExportRow(TEqTextWriter& w) const;
    bool ImportRow(TEqTextReader& r);

private:
    void CalcRegion(TDibCanvas* c);

    TEquationItem* FParentObj = nullptr;
    std::vector<std::unique_ptr<TEquationItem>> FList;
    QRectF FRegion;
    QRectF FBoundsRect;
    QPointF FBasePoint;
    float FBaseline = 0;
    TColor FColor = 0;
    TColor FTextColor = 0;
    float FFontSize = 12;
};

// A new element of the kind that reads the type code (42, 13 and 20 read as 10, 39 and 47);
// null for a code no kind answers to.
std::unique_ptr<TEquationItem> CreateEquationItem(std::int32_t code);

// Registers this library's row with the canvas markup (SetEquationFactory), so "~E" ... "~e"
// spans of canvas text are laid out and drawn. Called once at start-up.
void RegisterEquationRow();

} // namespace lumora::equation
