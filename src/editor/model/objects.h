#pragma once
// Embedded objects and the object list of one document.
//
// An object sits in the text as a U+0001 placeholder whose format byte is its id (1-255),
// or floats on the page anchored at a text index. Its stored record is the 200-byte
// TObjectInfo (little-endian, packed):
//   0 oiStyle u16 (1/5/10 picture, 3 sound, 6 caption, 7 drawing, 9 text box, 257 equation)
//   2 oiID u8, 3 oiIDText 129 bytes NUL-terminated (8-bit), 132 oiWidth u16, 134 oiHeight u16,
//   136 oiSize u32, 140 oiLink u8, 141 oiAction i16, 143 oiBelowHeight u16, 145 oiFloated u8,
//   146 oiPosition i32, 150 oiLayout u8, 151 oiData i32, 155 oiMargins 4 x f64 (points),
//   187 oiWrapText u8, 188 oiAnchorAt u32, 192 oiScale u8, 193 oiAutoDark u8,
//   194 oiReservedWord u16, 196 oiReserved2 i32.
// Then the kind's data:
//   picture, sound, equation: oiSize bytes (none when oiLink; an equation or sound without
//     data has oiSize 0);
//   caption: the 91-byte TCaptionInfo (oiSize 91);
//   drawing: oiSize bytes, the first 21 the TDrawingInfo;
//   text box: the 96-byte TTextInfo, a u32 byte count n and n bytes (the UTF-16 text, one
//     U+0000 and two zero bytes, n = 2 x length + 4; n = 0 for an empty text); oiSize is
//     n + 100 once read or made.
// The kind data is kept as stored (a picture's encoded image, an equation's block), so a
// record is written back byte for byte and a copy of an object carries its data with it.
//
// The objects section is the records one after another. Reading checks every record
// against the bytes left: a record of an unknown kind or one that does not fit ends the
// section (the objects read before it stay), and the caller then knows the bytes after it
// cannot be trusted. A count above 255 is damage.
//
// Main thread only. Nothing here throws.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace lumora::base {
class TCanvas;
struct TCanvasFont;
}

namespace lumora::equation {
class TEquation;
}

namespace lumora::editor {

class TEditorInfo;

inline constexpr int kObjectInfoSize = 200;
inline constexpr int kCaptionInfoSize = 91;
inline constexpr int kTextInfoSize = 96;
inline constexpr int kDrawingInfoSize = 21;
inline constexpr int kMaxObjects = 255;

enum TObjectStyle : std::uint16_t {
    osPicture = 1,
    osSound = 3,
    osPictureOld = 5,
    osCaption = 6,
    osDrawing = 7,
    osTextBox = 9,
    osPictureAlt = 10,
    osEquation = 257,
};

bool IsKnownObjectStyle(std::uint16_t style);
bool IsPictureStyle(std::uint16_t style);

struct TObjectMargins {
    double omLeft = 2.0;
    double omTop = 2.0;
    double omRight = 2.0;
    double omBottom = 2.0;
};

struct TObjectInfo {
    std::uint16_t oiStyle = 0;
    std::uint8_t oiID = 0;
    QByteArray oiIDText; // at most 128 bytes, no NUL
    std::uint16_t oiWidth = 0;
    std::uint16_t oiHeight = 0;
    std::uint32_t oiSize = 0;
    bool oiLink = false;
    std::int16_t oiAction = 0;
    std::uint16_t oiBelowHeight = 0;
    bool oiFloated = false;
    std::int32_t oiPosition = 0;
    std::uint8_t oiLayout = 0;
    std::int32_t oiData = 0;
    TObjectMargins oiMargins;
    bool oiWrapText = true;
    std::uint32_t oiAnchorAt = 0;
    std::uint8_t oiScale = 0;
    bool oiAutoDark = false;
    std::uint16_t oiReservedWord = 0;
    std::int32_t oiReserved2 = 0;


    void WriteTo(char* p) const;                // kObjectInfoSize bytes
    static TObjectInfo ReadFrom(const char* p); // kObjectInfoSize bytes
    // The record as twelve lines joined by CR LF: style, id, id text, floated, layout, data,
    // wrap, anchor, scale, auto dark, the two reserved fields. Read back, it gives a linked
    // record (its data comes from the host) with zero sizes.
    QString GetTextData() const;
    static TObjectInfo FromText(const QString& text);
};

class TObjectItem {
public:
    TObjectItem(TEditorInfo* info, const TObjectInfo& record, QByteArray kindData);

    // Reads one record at pos within block; null when the kind is unknown or the record
    // does not fit. pos moves past the record.
    static std::unique_ptr<TObjectItem> Read(TEditorInfo* info, QByteArrayView block, qint64& pos);
    // A copy under a new id (its data included).
    std::unique_ptr<TObjectItem> CopyAs(TEditorInfo* info, std::uint8_t id) const;

    TEditorInfo* EditorInfo;
    TObjectInfo Info;
    // The kind's stored data (see the header comment); for a text box its 96-byte record.
    QByteArray KindData;
    // A text box's text.
    QString Text;

    // The natural content size (Reset and Fit start from it): oiWidth, oiHeight as made or
    // read.
    std::int32_t FOriginWidth = 0;
    std::int32_t FOriginHeight = 0;
    bool ShowContent = true;
    // A floating object's oiPosition waits for the next layout; it wraps no text meanwhile.
    bool FPositionInvalid = false;

    std::uint8_t Id() const { return Info.oiID; }
    std::uint32_t DataSize() const;
    QByteArray Stored() const;

    // An equation object's equation, read from its stored block and laid out (null when the
    // object has no equation or its block is damaged: it is then 10 x 10 and draws nothing;
    // the block is still written back as it was read).
    struct TEquationState;
    std::shared_ptr<TEquationState> FEquation;
    // The font offer of a read equation; true when the hook changed the font.
    bool offerEquationFont(base::TCanvasFont& font);
    struct TPictureState;
    mutable std::shared_ptr<TPictureState> FPicture;
    // Reads and lays out the equation of KindData and takes its sizes. A read equation
    // (offerFont) first offers its font to the document's font-creation hook, which may
    // change face, size, bold and italic; a changed font is stored with the equation.
    void LayoutEquation(bool offerFont = true);
    // The equation editor hands back the edited equation: the object takes a copy of it (null
    // changes nothing) in the given font, lays it out and drops the rendered bitmap.
    void ResetEquation(const equation::TEquation* equation, const base::TCanvasFont& font);
    // Drops the rendered equation bitmap; the next draw renders it again.
    void InvalidateEquation();
    // The laid-out equation and its font (null without an equation); whether its bitmap
    // has been rendered.
    const equation::TEquation* Equation() const;
    const base::TCanvasFont* EquationFont() const;
    bool EquationRendered() const;

    // A picture object's picture, decoded from KindData on first use (a DEX record, or any
    // image stream the platform decodes). Null when there is none or the bytes decode to
    // nothing; such bytes are written back as they were read.
    const QImage& Picture() const;
    // The picture was read from a DEX record older than version 3.
    bool IsOldFormat() const;
    // What a picture writes after its record: the stored bytes when they already are a
    // current DEX record or decode to no picture, else the picture encoded as a lossless
    // DEX record (so older records and foreign streams are stored in the current form).
    const QByteArray& PictureBytes() const;
    // Dark mode: a picture marked oiAutoDark is drawn as its inverted copy (made on first
    // use); every other object draws as in light mode.
    bool FDarkMode = false;
    void SetDarkMode(bool value) { FDarkMode = value; }

    // A sound object is idle or playing (IsOpen, mirrored in oiAction); clicks are taken
    // only while EnableActive. CurrentTime counts the ticks of Action while playing.
    bool IsOpen = false;
    bool EnableActive = true;
    std::uint16_t CurrentTime = 0;
    // The speaker icon's side: larger where scroll bars show only while scrolling.
    static int SoundIconSize();
    // The sound tick: while playing, every third tick draws the icon again where it was.
    void Action(base::TCanvas* canvas);

    // A caption's glyph: its character in its font at the document scale, cut to the rows
    // that hold ink, in the caption's colour. Rendering takes its sizes (the natural size).
    QImage FCaptionGlyph;
    void RenderCaptionGlyph();

    // Sizes in layout pixels (s = oiScale, 0 read as 1); a size that comes to 0 is 5.
    int DataWidth() const;
    int DataHeight() const;
    // Floating objects add their margins; inline ones are their content.
    int Width() const;
    int Height() const;
    void Reset();
    // Shrinks to the room, keeping proportions. Sizes stay within 1 .. 65,535; no room (0 or
    // less) leaves the natural size, and an axis whose natural size is 0 keeps the other.
    void Fit(int availableWidth, int availableHeight);
    // The band from Y to Y + H (16 for 0) overlaps the wrap band of a floating, wrapping
    // object whose position is valid.
    bool IsWrappedAt(int y, int h) const;

    // Where the object was last drawn (layout pixels): left edge; top of a floating object,
    // baseline of an inline one. Hit tests see only drawn objects, moved by the origin the
    // print pass gives.
    int TheX = 0;
    int TheY = 0;
    bool FDrawn = false;
    bool FIsMouseDown = false;
    int FOriginX = 0;
    int FOriginY = 0;
    QRect ObjectRect() const; // the four edges as given, see EdgesRect
    // Inside ObjectRect grown by 5 on every side (left and top inclusive).
    bool IsPointIn(const QPoint& p) const;
    bool MouseDown(int x, int y);
    bool MouseUp(int x, int y);
    bool DoubleClick(int x, int y) const;
    // Hands the click to the host (EditorInfo->ObjectClick). A sound object holding sound
    // data goes to its playing state instead; one without data hands the click on too.
    void OnClick(int x, int y);
    // Records the place, then draws the kind: a picture from its stored image when the
    // platform decodes it (else a dark-red box), a drawing's line, rectangle or ellipse,
    // a caption's background, a text box's fill, frame and text, an equation rendered at its
    // size, a sound as its speaker icon (frame 1 while playing), a caption's background and
    // glyph.
    void DrawObject(base::TCanvas* canvas, int x, int y, bool printing);
};

class TEditorObjects {
public:
    explicit TEditorObjects(TEditorInfo* info) : EditorInfo(info) {}
    TEditorObjects(const TEditorObjects&) = delete;
    TEditorObjects& operator=(const TEditorObjects&) = delete;

    TEditorInfo* EditorInfo;
    std::vector<std::unique_ptr<TObjectItem>> List;

    // Whether pictures show their content (a hidden one is a 10 x 10 box). The list gives it
    // to every object it reads or adds; setting it passes it to the pictures of kinds 1 and
    // 5, while kind-10 pictures keep their own.
    bool ShowContent() const { return FShowContent; }
    void SetShowContent(bool value);

    int Count() const { return int(List.size()); }
    bool Exists(std::uint8_t id) const { return Find(id) != nullptr; }
    // The first object with the id; null when none.
    TObjectItem* Find(std::uint8_t id) const;
    void Clear() { List.clear(); }
    TObjectItem* GetObject(int index) const;
    int IndexInList(const TObjectItem* item) const;
    // Removes the object (the text is not touched: the control removes the placeholder).
    void Delete(const TObjectItem* item);
    void DeleteObject(std::uint8_t id);
    // The text index of the first placeholder of the id (0 .. TextLength); -1 when none.
    std::int64_t IndexOf(std::uint8_t id) const;
    // The id of the first object whose id text is exactly text; -1 when none.
    int ObjectOfTextIndex(const QByteArray& text) const;
    // Appends a copy of an object of any document under a new id; the id, 0 when none is free.
    std::uint8_t NewObjectFrom(const TObjectItem& source);
    // Copies the objects whose placeholders lie in start .. start + count - 1 of this
    // document's text from source, and writes their new ids into the placeholders; a
    // placeholder whose object is missing, or that finds no free id, becomes a space of
    // byte 0.
    void AddFrom(const TEditorObjects& source, std::int64_t start, std::int64_t count);
    // Stacking order: index 0 is the bottom. An object not in the list is left alone.
    void MoveUp(const TObjectItem* item);
    void MoveDown(const TObjectItem* item);
    void BringToFront(const TObjectItem* item);
    void SendToBack(const TObjectItem* item);
    void ResetObjects();
    // Fit(width of the bounds - 100, height - 80) of every object.
    void FitObjects();
    void InvalidPositionObjects();
    // The layout laid out a line covering start .. start + count with its top at y: every
    // floating object anchored from start to start + count + 2 stands at y. True when any did.
    bool UpdateFloatedPositionAt(std::int64_t start, std::int64_t count, std::int32_t y);
    // Places every floating object at the top of the laid-out line holding its anchor (cut
    // to the text) and marks the anchor character; breaks, placeholders and the terminator
    // keep their bytes, which are not character formats.
    void UpdateFloatedPosition();
    // After a full layout: a floating object that no laid-out line took (its anchor lies past
    // the text) stands at the top of the last line, so a stored place far below the text
    // cannot make the document taller than its text. It still wraps no text.
    void PlaceStrayFloatedObjects(std::int32_t lastLineTop);
    // The drag frame left a floating object with its outer box at x, y; true when it moved.
    bool SetFloatedAt(TObjectItem* item, int x, int y);
    TObjectItem* GetWrapObjectAt(int y, int h) const;
    // The height floating objects need: the largest oiPosition + Height.
    int GetObjsHeight() const;

    // Mouse routing, from the top of the stack down.
    TObjectItem* ObjectAt(int x, int y) const;
    bool MouseDown(int x, int y, TObjectItem*& hit);
    bool MouseUp(int x, int y);
    TObjectItem* DblClick(int x, int y) const;
    // Every object counts as not drawn.
    void ZeroObjPos();
    // The screen pass: floating objects whose band meets the bounds, below the top line.
    void DrawFloatedObjectAt(base::TCanvas* canvas);
    // A scaled preview from a given top: only floating objects whose band lies wholly
    // within the bounds' top and bottom are drawn, at scale times their place and size (the
    // sizes are put back afterwards).
    void PreviewFloatedObjectAt(base::TCanvas* canvas, int top, double scale);
    void SetDarkMode(bool value);
    // The sound tick of every drawn object inside the bounds.
    void Action(base::TCanvas* canvas);
    // The print and page pass from a given top; wholeOnly skips objects crossing the bottom.
    void PrintFloatedObjectAt(base::TCanvas* canvas, int top, bool wholeOnly, int originX, int originY);
    // The smallest id 1-255 not in use; 0 when all are taken.
    std::uint8_t GetNewId() const;
    // Adds the object under a fresh id; false (nothing added) when all ids are taken.
    bool AddNewObject(std::unique_ptr<TObjectItem> item);
    std::uint32_t DataSize() const;
    // Some picture object was read from an older DEX record (the next write updates it).
    bool HasOldImageFormat() const;
    QByteArray SaveToBytes() const;
    bool SaveToStream(QIODevice* stream) const;
    // Reads count records at pos and appends them. Returns the position after the last
    // record read; complete is false when a record of unknown kind or one that does not
    // fit stopped the reading early.
    qint64 LoadFrom(QByteArrayView block, qint64 pos, std::uint32_t count, bool& complete);
    // Floating objects keep their anchor character through edits: an insertion of delta
    // characters at index moves anchors after it, a deletion (delta < 0) moves anchors
    // past it back and anchors inside it to the deletion point.
    void UpdateAt(std::int64_t index, std::int64_t delta);
    // Adds a record in its text form as a new object of its kind, without data.
    void NewObjectFromText(const QString& text);
    // Appends the picture stored as an object record at the start of block under a new id
    // and returns it; null when no id is free or the block holds no whole picture record.
    TObjectItem* InsertImageFromBuffer(QByteArrayView block);

private:
    bool FShowContent = true;
};

} // namespace lumora::editor
