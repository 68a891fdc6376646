#pragma once
// The tracker: an image map. A large picture (optionally over a background picture) with text
// items, each bound to a rectangle of the picture; a pointed or tapped region reports its item
// text. TTrackerModel holds the pictures, items, the scroll origin along one orientation and the
// hot highlight; TTrackerControl puts it on a form with hot tracking, taps and auto scale.
//
// Tracker data block (little-endian). Current layout, 27-byte header:
//    0 4 signature 0x00EDCFEC      4 4 total size        8 4 picture part size
//   12 4 background part size      16 1 orientation (1 horizontal, else vertical)
//   17 2 item count                19 2 item format (1 variable records, 0 37-byte records)
//   21 2 background tile count (0: one encoded picture)  23 2 picture tile count (0: one DEX)
//   25 2 picture scale (0 and 1 read as 1)
// then the background part, the picture part and the items.
//   Item, format 1: region (4 x int32 l, t, r, b), uint16 L = byte length of the UTF-16 text
//   with its NUL (0 for empty), L bytes.  Format 0: region, 21 bytes 8-bit text NUL-ended.
// Older layout: signature 0x00EDBEDB, 8 bytes unread, uint16 item count (14 bytes), one DEX
// picture, 37-byte items.
//
// Reading is bounded by the buffer: the stored total, both picture parts, the item count and
// every record must fit; an unknown item format or signature, or any mismatch, leaves the model
// empty and the load answers false. Every other load (table and archive memos, resource pack
// entries, files) hands its whole bytes to the same reader; one that finds nothing to read
// (no table, no record, an empty memo or entry, a file that cannot be read) answers false and
// leaves the model as it was.
//
// Edit mode turns the items into answer boxes on the picture: with UseExtentText the item
// texts carry the answer's leading and trailing words and further accepted answers; a tap on
// an unanswered box opens the control's answer edit, Enter checks it.
//
// Main thread only; nothing throws.

#include "base/image/large_image.h"
#include "base/image/resource_file.h"
#include "controls/exercise_control.h"
#include "controls/exercise_model.h"
#include "controls/single_line_edit.h"
#include "database/odf_file.h"
#include "exercises/hot_track.h"
#include "exercises/sentence_list.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::exercises {

enum class TTrackerOrientation { dtoVertical, dtoHorizontal };
enum class TTrackerRegionType { hrFrame, hrBar, hrFill };

struct TTrackerItem {
    static constexpr int kOldRecordSize = 37;
    // The item's text, also its identifier in every event and look-up. In the extended form
    // (UseExtentText) it is the main text of what was written through SetText.
    QString Text;
    QRect Region; // model units; left/top inside, right/bottom outside
    bool Enabled = true;
    int SoundID = 0;

    // Edit mode (fill-in answers on a picture), from the extended form of the text:
    //   [leading#]text[#extent] [=answer\answer...][|[2|\|]]
    // "=" gives further accepted answers, "|2" ends the box at the region's right edge, "||"
    // keeps the item out of edit mode. Authors write a blank before "=" and "|"; the main part
    // is the text before the first separator without that last character.
    bool UseExtentText = false;
    QString LeadingText; // drawn before the answer box ("~" markup)
    QString ExtentText;  // drawn after it
    QString Answers;     // further accepted answers, each followed by "\"
    bool ShowText = false; // answered: the text shows in its box
    bool Editable = true;
    std::uint8_t Alignment = 0; // 0 box from the region's left edge, 2 to its right edge
    QRectF DrawRegion;          // the edit-mode box in model units (CalculateDrawingRegion)

    // Plain: the text as it stands; extended: parsed as above.
    void SetText(const QString& text);
    int DataSize() const { return 18 + (Text.isEmpty() ? 0 : int(Text.size()) * 2 + 2); }
    void SaveToBuffer(QByteArray& out) const;

    // The typed answer, trimmed, blank pairs made one, compared without ASCII case with the
    // text and with each whole accepted answer; an empty answer is never right. A right one
    // shows the text. Answers whether the item is answered.
    bool Check(const QString& answer);
    void CalculateDrawingRegion(base::TDibCanvas& canvas);
    // Editable items only: the box moved by (-dx, -dy), framed while unanswered.
    void Draw(base::TDibCanvas& canvas, float dx, float dy, base::TColor borderColor) const;
    // Where the answer edit goes: inside the box, after the leading text.
    QRectF GetEditingBounds(base::TDibCanvas& canvas, float dx, float dy) const;
};

class TTrackerModel : public controls::TExerciseModel {
public:
    static constexpr std::uint32_t kSignature = 0x00EDCFEC;
    static constexpr std::uint32_t kOldSignature = 0x00EDBEDB;
    static constexpr int kHeaderSize = 27;
    static constexpr int kTile = 1024;

    explicit TTrackerModel(const QRectF& region);

    // Empty without a picture.
    QByteArray GetDataBuffer(int quality = 100) const;
    // The byte size GetDataBuffer(100) gives; 0 without a picture.
    qint64 DataSize() const;
    // Either layout by its signature; then the sound ids are read from the item texts.
    bool SetDataBuffer(QByteArrayView buffer);
    // The current layout without the signature test and without sound ids (the archive form).
    bool LoadFromStream(QByteArrayView buffer);
    // The named memo of record `record` of an open table (the table moves there); false when
    // the table is closed, the record or field missing, the memo empty or its block damaged.
    bool LoadFromODFMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record);
    // The same from an open read-only archive, read as LoadFromStream does.
    bool LoadFromODAMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record);
    // Entry `index` of a resource pack; false for an empty entry or a damaged block.
    bool LoadFromResource(const base::TQRTResourceFile& pack, int index);
    // "\" in the name stands for the path delimiter. Saving writes the whole block (quality
    // 100) under a temporary name and renames it into place: true only when all of it was
    // written; without a picture nothing is written (false). Loading reads the whole file.
    bool SaveToFile(const QString& fileName) const;
    bool LoadFromFile(const QString& fileName);
    void SetImage(const QImage& image);
    // A DEX picture file (".dex", ".rvi") or any picture file the decoder reads; false, with
    // the old picture kept, when it cannot be read. Both return the origin to 0.
    bool LoadImageFromFile(const QString& fileName);
    // The numbered picture files laid one after another along the scroll direction, appended
    // to the picture (made when there is none).
    void LoadImageSequence(const QStringList& files);
    // A picture file under the picture; false, with the old background kept, when it cannot be
    // decoded.
    bool LoadBackgroundFromFile(const QString& fileName);
    void DeleteBackgroundImage();
    // Drops both pictures (the items stay) to save memory while a screen does not show them;
    // ReloadImagesFrom reads them again from the block they were loaded from (the same bytes,
    // as the table still holds them). False, with nothing changed, for a block that does not
    // match the one last loaded.
    void ReleaseImages();
    bool ReloadImagesFrom(QByteArrayView block);
    void Clear();

    TTrackerItem* AddItem(const QRect& rect, const QString& text);
    TTrackerItem* GetItem(int index);
    int ItemCount() const { return int(FList.size()); }
    // Content coordinates; the first item in list order wins.
    TTrackerItem* FindItemAt(float x, float y);
    void MoveItemUp(int index);
    void MoveItemDown(int index);
    void MoveItemToFront(int index); // to the last place
    void MoveItemToBack(int index);  // to the first place
    // ASCII case ignored; null when none.
    TTrackerItem* FindItemName(const QString& text);
    void EnableItem(const QString& text, bool enabled);

    bool HasPicture() const { return !FDib.IsEmpty(); }
    const base::TLargeImage& Dib() const { return FDib; }
    const base::TLargeImage& BackgroundImage() const { return FBkImage; }
    int DataWidth() const { return FImgWidth; }
    int DataHeight() const { return FImgHeight; }
    float BitmapScale() const { return FDibScale; }
    // Below 1 reads as 1 (picture pixels per unit).
    void SetBitmapScale(float value);
    TTrackerOrientation ScrollOrient() const { return FScrollOrient; }
    void SetScrollOrient(TTrackerOrientation value);
    int Org() const { return FOrg; }
    int MaxOrigin() const;
    QPoint LocalOrigin() const;
    void ChangeOrigin(int delta);
    void ScrollInView(const QRect& rect);

    TTrackerItem* SelItem() const { return FCurrentSel; }
    void SetSelItem(TTrackerItem* item);
    QString SelText() const { return FCurrentSel ? FCurrentSel->Text : QString(); }
    // Case-insensitive; every item of that text is scrolled into view, the last becomes hot.
    void SetSelText(const QString& text);
    TTrackerItem* MouseDownItem = nullptr;
    bool EnableTracking = true;
    // Items read or added later take it for their text form.
    bool UseExtentText = false;
    base::TColor EditBorderColor = 0x800000;
    bool EditMode() const { return FEditMode; }
    // On: every answer is cleared, the boxes laid out and OnCreateEdit fires; off:
    // OnDestroyEdit fires. A load switches it off without events.
    void SetEditMode(bool value);
    int EditableCount() const;
    TTrackerItem* CurrentEditItem = nullptr;
    std::function<void(TTrackerModel*)> OnCreateEdit;
    std::function<void(TTrackerModel*)> OnDestroyEdit;
    // Lays out the edit-mode box of every item.
    void CalculateItems();
    // Items whose text is "sound:start-end" become sentences of a sound track: each item's
    // text is rewritten to "0:" + the zero-padded range, and one sentence is made for each
    // distinct range, in order. Items whose range does not parse are left as they are.
    std::unique_ptr<controls::TSentenceList> BuildSentences();
    bool ShowHotRegion = false;
    base::TColor HotColor = 255;
    float HotLineWidth = 1;
    TTrackerRegionType HotType = TTrackerRegionType::hrFrame;
    std::function<void(TTrackerModel*)> OnDrawContent;

    void SetOrigin(QPointF value) override;
    void UpdateScrollbar() override;
    void DrawControl(base::TDibCanvas& canvas) override;
    int GetExerciseHeight() const override { return FImgHeight; }
    int GetExerciseWidth() const override { return FImgWidth; }
    void UpdateControl() override;
    // The hot item's text lit as one united shape over all items of that text.
    void DrawHotRegion(base::TDibCanvas& canvas) const;

private:
    bool LoadFromData(QByteArrayView buffer, bool checkSignature);
    bool LoadBlock(QByteArrayView buffer, bool fromStream);
    void ReadSoundIDs();
    void DrawItems(base::TDibCanvas& canvas);
    bool LoadOldData(QByteArrayView buffer);
    void UpdateImageSize();
    void ApplyBitmapScale();
    void Loaded();

    base::TLargeImage FBkImage{kTile};
    base::TLargeImage FDib{kTile};
    float FDibScale = 1;
    int FImgWidth = 0;
    int FImgHeight = 0;
    TTrackerOrientation FScrollOrient = TTrackerOrientation::dtoVertical;
    std::vector<std::unique_ptr<TTrackerItem>> FList;
    int FOrg = 0;
    TTrackerItem* FCurrentSel = nullptr;
    bool FEditMode = false;
    // From the header of the block last read, for ReloadImagesFrom.
    int FHeaderSize = 0;
    std::uint32_t FBkImageSize = 0;
    std::uint32_t FDibImageSize = 0;
    int FBkImageCount = 0;
    int FDibImageCount = 0;
};

class TTrackerControl : public controls::TExerciseControl, public IHotTrackExercise {
public:
    using TTrackerTrackingEvent = std::function<void(ui::TObject* sender, const QRect& rect, const QString& id)>;

    explicit TTrackerControl(ui::TComponent* owner = nullptr);

    using TTrackerEditEvent = std::function<void(ui::TObject* sender, const QString& id)>;

    TTrackerModel& Tracker() const { return static_cast<TTrackerModel&>(*Model()); }
    bool SetDataBuffer(QByteArrayView buffer);
    bool LoadFromFile(const QString& fileName);
    bool LoadFromODFMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record);
    bool LoadFromODAMemo(database::TODFFile* table, const QString& fieldName, std::uint32_t record);
    bool LoadFromResource(const base::TQRTResourceFile& pack, int index);
    bool SaveToFile(const QString& fileName) const { return Tracker().SaveToFile(fileName); }
    QByteArray GetDataBuffer(int quality = 100) const { return Tracker().GetDataBuffer(quality); }
    void Clear() { Tracker().Clear(); }
    void SetEnableTracking(bool value) override { Tracker().EnableTracking = value; }
    void SetSelText(const QString& text) override { Tracker().SetSelText(text); }
    // The sentences of the items' time ranges (BuildSentences), kept until the next call.
    const controls::TSentenceList* GetSentences() const override;
    // The answer edit of edit mode: made when edit mode starts, freed when it ends.
    controls::TDibEdit* EditBox() const { return FEditBox; }
    TTrackerEditEvent OnEditDone;
    bool AutoScale = false;
    bool EnableStretch = false;
    bool MouseDownHottrack = false;
    float ViewScale() const { return FViewScale; }
    TTrackerTrackingEvent OnHottrack;
    TTrackerTrackingEvent OnTracking;

    void UpdateModelRegion() override;
    void Paint(QPainter& canvas) override;
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled) override;
    void DoMouseClicked(ui::TShiftState shift, float x, float y) override;
    // The bar lies along the model's scroll direction: at the right for a vertical model, along
    // the bottom for a horizontal one (after every load).
    void UpdateScrollbarOrientation();
    void HScrollChanged(int, int value) override;
    void VScrollChanged(int, int value) override;
    void OriginChanged() override;

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;

private:
    QPointF ContentPoint(float x, float y) const;
    void CreateEditBox();
    void DestroyEditBox();
    void ShowEditBox(TTrackerItem& item);
    void EditBoxKeyDown(std::uint16_t& key);
    controls::TDibEdit* FEditBox = nullptr;
    mutable std::unique_ptr<controls::TSentenceList> FSentences;
    float FViewScale = 1;
    QPointF FOrgBeforePanning;
    bool FTapped = false;
};

} // namespace lumora::exercises
