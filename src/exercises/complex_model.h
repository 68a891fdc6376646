#pragma once
// The composite exercise: a background picture (cut into tiles) over which rectangular
// regions of eleven kinds are laid, stored as one data block with the picture, the font and
// every region.
//
// Data block (little-endian):
//   0   5  signature "QRTDF" ("HJVDF" is read too)   5  1  zero
//   6   4  total size of the block                    10 4  picture data size
//   14  2  item count                                 16 1  style byte (free for the caller)
//   17  2  font size (whole number)                   19 2  family field bytes (length + 1; 0: none)
//   21  1  picture form: tile count, 0 = one DEX record, else the tiled encoding
//   22  1  picture scale, whole number (0 reads as 1)
//   23  .. family, 8-bit code page, NUL-terminated (at most 255 characters)
//   ..  .. picture data, then one record per item:
//        0 1 kind, 1 16 region (left, top, right, bottom: signed 32-bit), 17 4 data (signed),
//        21 2 text size in bytes (2 x characters + 2, 0 for none), 23 .. UTF-16 text and a zero unit.
//
// Error model: nothing throws. SetDataBuffer takes the block's bytes; the stored total must
// fit in them and every field (family, picture, each record and its text) must lie inside
// the stored total, or the block is refused (false) with the model already emptied: a
// damaged block loads whole or not at all. A kind byte above 10 is damage. The writer refuses
// (empty block) a model without a picture, with more than 65,535 items or with an item text
// over 32,766 characters, which the 16-bit fields cannot describe.
//
// Reading a block makes the answer fields of kinds 1, 2, 3 and 5 (the field list is emptied
// with the items) and the embedded exercises of kinds 9 and 10. The model draws the picture,
// the hot-region highlight, the fields, underlines, connections and the embedded exercises
// (each into its own surface, then onto the region).
//
// Pointer input arrives in view coordinates (the vertical origin is added here). MouseMove
// answers a cursor kind: 0 default, 1 hot (tracking regions, check boxes, underlines,
// connection ends), 2 doing (embedded exercises and lists), 3 text (typed fields). A tap
// on an embedded arranger goes to that list (DoTapped), a press on an embedded
// question-and-answer block to its model. Main thread only.
#include "base/core/bytes.h"
#include "base/image/large_image.h"
#include "controls/exercise_model.h"
#include "exercises/arranger.h"
#include "exercises/qa_exercise.h"
#include "exercises/sentence_list.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumora::exercises {

// Options byte: bit n = enumerator n.
enum TExerComplexOption : std::uint8_t {
    dmNormalCheck = 1 << 0,
    dmOptionCheck = 1 << 1,
    dmThreeState = 1 << 2,
    dmHighlight = 1 << 3,
};

enum class TExerComplexItemType : std::uint8_t {
    diTrack = 0,
    diEdit = 1,
    diCheck = 2,
    diList = 3,
    diSpace = 4,
    diMulti = 5,
    diUnderline = 6,
    diLeftConnect = 7,
    diRightConnect = 8,
    diArranger = 9,
    diQA = 10,
};

class TExerComplexModel;

// Stored blocks as files: "\" in a name is a folder separator. Saving writes a temporary
// file renamed over the old one (true only when every byte was written); an empty block is
// not saved. Reading refuses files over 256 MiB; std::nullopt when the file cannot be read.
bool SaveBlockFile(const QString& fileName, const QByteArray& block);
std::optional<QByteArray> ReadBlockFile(const QString& fileName);
// size bytes of UTF-16 text at the reader, taken up to the first zero unit.
bool ReadUtf16Text(base::ByteReader& in, std::uint16_t size, QString& text);

// The fixed-width header in front of an embedded exercise's data text. Every field is read
// only inside the text; a missing or unreadable field takes its default and the data text is
// what is left (empty when nothing is). Colours read as a number (decimal, or hexadecimal
// after "$") or one of the common colour names; anything else is black.
struct TEmbeddedHeader {
    QString FontName; // empty: the model's font
    int FontSize = 0;
    bool Bold = false;
    base::TColor TextColor = 0;
    bool ShowNumbers = false;
    int FirstNumber = 1;
    base::TColor NumberColor = 0;
    int NumberWidth = 40;     // question-and-answer blocks
    bool ShowLines = false;   // arrangers
    base::TColor LineColor = 0;
    base::TColor BarColor = 0;
    QString DataText;
};
TEmbeddedHeader ParseArrangerHeader(const QString& text);
TEmbeddedHeader ParseQAHeader(const QString& text);

class TExerComplexItem {
public:
    explicit TExerComplexItem(TExerComplexModel* parent) : FParent(parent) {}

    TExerComplexModel* Parent() const { return FParent; }
    // Exercise coordinates, normalised, with the stored sides as they are: sizes are taken
    // through RegionF, which holds them exactly (they may pass what an int holds).
    QRect frRegion;
    QRectF RegionF() const;
    QString Text() const { return frText; }
    // Also sets the stored text size.
    void SetText(const QString& text);
    std::uint16_t TextSize() const { return frTextSize; }
    TExerComplexItemType frStyle = TExerComplexItemType::diEdit;
    std::int32_t frData = 0;
    // Bytes of the stored record.
    int GetSize() const { return 23 + frTextSize; }
    void WriteToBuffer(QByteArray& out) const;
    // The answer field of kinds 1, 2, 3 and 5 (owned by the model's field list), else null.
    controls::TExerciseCommonEdit* frEditor = nullptr;
    // A left end: the right end it is joined to.
    TExerComplexItem* CurrentConnect = nullptr;
    // The connection dot beside a connection end.
    QRectF ConnectRegion;
    // The region, extended over the dot for connection ends.
    QRectF HitRegion() const;
    // The embedded exercise of kinds 9 and 10; owned by the item.
    std::unique_ptr<TExerciseArrangerModel> Arranger;
    std::unique_ptr<TQAExerciseModel> QA;

private:
    TExerComplexModel* FParent;
    QString frText;
    std::uint16_t frTextSize = 0;
};

class TExerComplexModel : public controls::TExerciseModel {
public:
    // Texts longer than this cannot be described by the 16-bit size field.
    static constexpr int kMaxItemText = 32766;

    explicit TExerComplexModel(const QRectF& region);

    std::uint8_t Style = 0;
    std::uint8_t Options = dmNormalCheck;
    bool AutoShuffle = true;
    base::TColor ConnectLineColor = 0xC69600;
    base::TColor NormalColor = 0x02945000;
    base::TColor AnswerColor = 0x028000A6;
    base::TColor WrongColor = 0x020000D0;
    bool DrawDots = false;
    base::TColor DotColor = 0xBE8634;
    // Check-box frames and option-button frames (not owned); a box with one takes its size.
    const base::TDEXImage* CheckBitmap = nullptr;
    const base::TDEXImage* QABitmap = nullptr;
    // Connection dots (frame 0 open, 1 joined; right ends always 1); it sizes the dots. Not owned.
    const base::TDEXImage* ConnectBitmap = nullptr;
    std::function<void(TExerComplexModel*, QString& name, float& size, int& raise)> OnMapFont;
    // Hover and click reporting of hot-tracking regions (diTrack).
    bool EnableTracking = true;
    base::TColor HighlightColor = 0xF2D6B4;
    // A hot-tracking region pressed and released on itself: its region and text.
    std::function<void(TExerComplexModel*, const QRect& region, const QString& id)> OnHottrack;
    // Handed to the embedded arrangers: the picture of the line being moved, and its end.
    TExerArrangerCreateDragger OnCreateDragger;
    std::function<void(TExerciseArrangerModel*)> OnHideDragger;
    std::function<void(TExerComplexModel*)> OnDrawContent;

    TExerComplexItem* AddItem(const QRect& rect, const QString& text, TExerComplexItemType style, int data);
    TExerComplexItem* InsertItem(const QRect& rect, const QString& text, TExerComplexItemType style, int data,
                                 int index);
    TExerComplexItem* GetItem(int index) const;
    int ItemCount() const { return int(FList.size()); }
    void ClearItems();
    void ClearAll();

    const base::TLargeImage* Dib() const { return FDib.get(); }
    void SetPicture(const QImage& picture);
    // A picture file (DEX or an ordinary picture) replaces the picture; false, and the
    // picture unchanged, when it cannot be read.
    bool LoadImageFromFile(const QString& fileName);
    float PictureScale() const { return FDibScale; }
    // Only values above 0 are taken: the exercise size divides by it.
    void SetPictureScale(float scale);
    const QString& FontName() const { return FFontname; }
    int RaiseEdit() const { return FRaiseEdit; }

    void SetTextColors(base::TColor normal, base::TColor answer, base::TColor wrong);
    // The first item whose hit region holds the point (exercise coordinates), else null. An
    // item with an answer field is hit only while the field is visible.
    TExerComplexItem* FindItemAt(float x, float y) const;
    // Joins a left end to a right end (while doing); a left end holds one partner.
    bool Join(TExerComplexItem* left, TExerComplexItem* right);

    // Pointer input in view coordinates (the vertical origin is added here).
    bool MouseDown(float x, float y);
    // The cursor kind (see above).
    int MouseMove(float x, float y);
    // True when an answer field took the release.
    bool MouseUp(float x, float y);
    void DoTapped(float x, float y);
    bool Dragging() const { return FIsLeftDown; }
    TExerComplexItem* HotItem() const { return FCurrentItem; }
    // The hot item's text; setting selects the hot-tracking regions of that text (ignoring
    // case), scrolls them into view and makes the last one hot. Empty clears the hot item.
    QString SelText() const { return FCurrentItem ? FCurrentItem->Text() : QString(); }
    void SetSelText(const QString& value);
    // Vertical only, within 0..exercise height - view height.
    void SetOrigin(QPointF value) override;
    void ChangeOrigin(float delta) { SetOrigin(QPointF(0, FOrigin.y() + delta)); }
    void ScrollInView(const QRectF& r);
    void UpdateScrollbar() override;
    // After a new size: back to the top, drawn again.
    void UpdateControl() override;

    // Fields right, underlines right, left ends joined to a right end of the same text:
    // right / counted, 0 when nothing counts.
    float Done() override;
    void Answer() override;
    void ReDo() override;
    void Hint() override;

    // The stored block; empty when there is no picture or the model cannot be stored.
    QByteArray GetDataBuffer(int quality = 100) const;
    bool SetDataBuffer(QByteArrayView block);
    bool SaveToFile(const QString& fileName) const;
    bool LoadFromFile(const QString& fileName);

    int GetExerciseHeight() const override;
    int GetExerciseWidth() const override;
    void DrawControl(base::TDibCanvas& canvas) override;
    // Hot-tracking regions whose text holds "name:start-end" give sentences; their texts are
    // rewritten as "0:" + start and end padded to 7 digits. The caller owns the list.
    std::unique_ptr<controls::TSentenceList> TakeSentences();

protected:
    // Block pieces shared by the kinds built on this model; each reads inside its bytes only.
    static std::unique_ptr<base::TLargeImage> ReadPicture(QByteArrayView bytes, bool tiled, int tileMax);
    bool ReadItems(base::ByteReader& in, int count, std::vector<std::unique_ptr<TExerComplexItem>>& items);
    static bool ReadText(base::ByteReader& in, std::uint16_t size, QString& text) { return ReadUtf16Text(in, size, text); }
    // Takes the picture and the regions of a block read whole; makes their fields.
    void Adopt(std::unique_ptr<base::TLargeImage> dib, std::vector<std::unique_ptr<TExerComplexItem>> items, int scale);
    void WriteItems(QByteArray& out) const
    {
        for (const auto& item : FList)
            item->WriteToBuffer(out);
    }
    bool ItemsStorable() const;
    const std::vector<std::unique_ptr<TExerComplexItem>>& Items() const { return FList; }
    // The answer field of an item (kinds 1, 2, 3 and 5), its tag the index given.
    void CreateEdit(TExerComplexItem& item, int index);
    // A picture the kind laid out itself, at its own scale (above 0).
    void TakePicture(std::unique_ptr<base::TLargeImage> dib, float scale);
    // What a kind draws over the picture and its regions, before the draw-content event; true
    // when it drew (the event then follows even without a picture).
    virtual bool DrawOverItems(base::TDibCanvas&) { return false; }

private:
    // The picture and its regions; false when there is no picture or canvas to draw on.
    bool DrawPictureAndItems(base::TDibCanvas& canvas);
    void CreateEmbedded(TExerComplexItem& item);
    void PlaceConnectDots();
    void SetHotItem(TExerComplexItem* item);
    // Which tiles of the picture have no transparent pixel (computed on first drawing).
    void ScanOpaqueTiles();
    std::vector<bool> FOpaqueTiles;
    void DrawEmbedded(base::TDibCanvas& canvas, TExerComplexItem& item);

    TExerComplexItem* FCurrentItem = nullptr;
    TExerComplexItem* FMouseDownItem = nullptr;
    QPointF FStartPoint, FEndPoint;

    std::unique_ptr<base::TLargeImage> FDib;
    TExerComplexItem* FPressedConnect = nullptr;
    bool FIsLeftDown = false;
    float FDibScale = 1;
    QString FFontname;
    int FRaiseEdit = 0;
    std::vector<std::unique_ptr<TExerComplexItem>> FList;
};

} // namespace lumora::exercises
