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
// empty and the load answers false.
//
// Main thread only; nothing throws.

#include "base/image/large_image.h"
#include "controls/exercise_control.h"
#include "controls/exercise_model.h"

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
    QString Text;
    QRect Region; // model units; left/top inside, right/bottom outside
    bool Enabled = true;
    int SoundID = 0;

    int DataSize() const { return 18 + (Text.isEmpty() ? 0 : int(Text.size()) * 2 + 2); }
    void SaveToBuffer(QByteArray& out) const;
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
    bool SetDataBuffer(QByteArrayView buffer);
    void SetImage(const QImage& image);
    void Clear();

    TTrackerItem* AddItem(const QRect& rect, const QString& text);
    TTrackerItem* GetItem(int index);
    int ItemCount() const { return int(FList.size()); }
    // Content coordinates; the first item in list order wins.
    TTrackerItem* FindItemAt(float x, float y);
    void MoveItemUp(int index);
    void MoveItemDown(int index);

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
    bool LoadFromData(QByteArrayView buffer);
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
};

class TTrackerControl : public controls::TExerciseControl {
public:
    using TTrackerTrackingEvent = std::function<void(ui::TObject* sender, const QRect& rect, const QString& id)>;

    explicit TTrackerControl(ui::TComponent* owner = nullptr);

    TTrackerModel& Tracker() const { return static_cast<TTrackerModel&>(*Model()); }
    bool SetDataBuffer(QByteArrayView buffer);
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

protected:
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;

private:
    QPointF ContentPoint(float x, float y) const;
    float FViewScale = 1;
    QPointF FOrgBeforePanning;
    bool FTapped = false;
};

} // namespace lumora::exercises
