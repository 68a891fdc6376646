#pragma once
// TDGObjTracker, kind 34: the tracker exercise in a scene. A large picture (an image map)
// whose regions are items that light up under the pointer, answer taps with the user macro
// (shown as "OnHotrack", run with the data event: $DataText is the item's text, $DataID that
// text read as a number) and can follow a sound track sentence by sentence ("SoundPos").
// The picture, items and layout belong to the tracker model (exercises::TTrackerModel), which
// scrolls in one direction.
//
// Stored form: the exercise object base's record (exercise_object.h); this class adds these
// property text lines after the base's, each "Key:value" ended by CR:
//   "Color:"       the hot colour      "FrameRegion:"  "1"/"0" (hot regions drawn as frames)
// Right after the record comes the data block: a 32-bit little-endian size and that many
// bytes of the tracker data block (tracker.h); a tracker without a picture stores size 0.
// Reading checks the size against the bytes that are left: a block that does not fit makes
// the record damaged, which ends the scene's object list there.
//
// Picture memory: a hidden tracker gives up its decoded pictures (AutoReleaseImage) only when
// it keeps the data block they were decoded from (every load through SetDataBuffer: the scene
// file, the exercise holder, a data handle, a memo field); showing it decodes them again from those bytes,
// checked against the layout they were read with. Pictures that came from elsewhere (a file,
// SetImage) are kept while hidden, since nothing could bring them back. Saving,
// copying and "Data" of a hidden tracker decode the pictures for the moment they need them,
// so they never store an empty exercise.
//
// Main thread only. Nothing throws.

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/interactive/exercise_object.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QImage;

namespace lumora::controls {
struct TWaveSentence;
}

namespace lumora::database {
class TODFObj;
}

namespace lumora::exercises {
class TTrackerModel;
struct TTrackerItem;
enum class TTrackerOrientation;
enum class TTrackerRegionType;
}

namespace lumora::scene {

inline constexpr int kTrackerKindCode = 34;

class TDGObjTracker : public TDGObjExercise, public TTrackerPictureKind {
public:
    using THottrackEvent = std::function<void(TDGObjTracker& sender, const QRect& rect, const QString& text)>;

    TDGObjTracker();
    ~TDGObjTracker() override;

    // The tracker model (null before InitModel).
    exercises::TTrackerModel* Tracker() const;

    // ---- overrides ----
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    bool Write(QByteArray& out) const override;
    void SetEnabled(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    void VScroll(int delta) override;
    void HScroll(int delta) override;
    bool MouseMove(float x, float y) override;
    bool MouseDown(TGestureInfo& gesture, float x, float y) override;
    bool MouseUp(TGestureInfo& gesture, float x, float y) override;
    bool MouseWheel(int delta, float x, float y) override;
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    void UpdateScrollbar() override;
    const controls::TSentenceList* GetSentences() const override { return FSents.get(); }
    // The scene's "EnableItem" command (the only list command a tracker takes).
    TListCommandsKind* AsListCommands() override { return &FListCommands; }
    // A picture a script read from a memo field.
    void SetTrackerPicture(const QImage& picture) override { SetImage(picture); }

    // ---- operations ----
    // Moves the origin along the scroll axis to bring rect (model units) into view.
    void ScrollInView(const QRect& rect);
    // The data block (picture quality 100); empty without a picture.
    QByteArray GetDataBuffer() const;
    // Loads a data block (the bytes are copied: they are the source pictures are decoded
    // from again after a release). False for a block the model refuses (it is then empty).
    bool SetDataBuffer(QByteArrayView buffer);
    void Clear();
    bool SaveToFile(const QString& fileName) const;
    bool LoadFromFile(const QString& fileName);
    // The memo field of record `record` (from 1) of an open table; false when the table is
    // closed, the memo empty or its block damaged.
    bool LoadFromODFMemo(database::TODFObj* table, const QString& fieldName, std::uint32_t record);
    // Replaces the picture; the items stay, the origin goes back to 0. (The object base's
    // SetImage sets the image of the object's record, which a tracker does not show.)
    using TDGObjExercise::SetImage;
    void SetImage(const QImage& picture);
    // Null outside 0..ItemCount()-1.
    exercises::TTrackerItem* GetItem(int index) const;
    // The first item of that text (ASCII case ignored) gets the flag; nothing when none has it.
    void EnableItem(const QString& text, bool enabled);
    // A new handle of the scene's object manager holding a copy of the data block (0 without
    // a scene or data). The script frees it.
    int GetDataHandle() const;
    // Loads the data block of a handle of the scene's object manager; nothing for a handle it
    // does not hold or one without bytes.
    bool LoadDataHandle(int handle);
    // Selects the item of the sentence playing at position (milliseconds), once per sentence
    // change; a negative position clears the selection.
    void SelectSentenceAt(double position);
    // Places a linked scroll bar without an image of its own along the tracker.
    void ArrangeScrollbar();
    // Decodes the released pictures again from the kept block.
    void ReloadImages();

    // ---- properties ----
    std::uint32_t DataSize() const;
    int DataWidth() const;
    int DataHeight() const;
    QString SelText() const;
    void SetSelText(const QString& text);
    int ItemCount() const;
    int EditableCount() const;
    bool EnableTracking() const;
    void SetEnableTracking(bool value);
    exercises::TTrackerOrientation ScrollOrient() const;
    void SetScrollOrient(exercises::TTrackerOrientation value);
    bool ShowHotRegion() const;
    void SetShowHotRegion(bool value);
    base::TColor HotColor() const;
    void SetHotColor(base::TColor value);
    exercises::TTrackerRegionType HotType() const;
    void SetHotType(exercises::TTrackerRegionType value);
    bool UseFrameRegion() const { return FFrameRegion; }
    void SetUseFrameRegion(bool value);
    const THottrackEvent& OnHottrack() const { return FOnHottrack; }
    void SetOnHottrack(THottrackEvent handler) { FOnHottrack = std::move(handler); }
    // Whether the pictures are given up now (hidden, with a kept block).
    bool ImagesReleased() const { return FImagesReleased; }
    const controls::TWaveSentence* CurrentSentence() const { return FCurrSent; }

    // ---- fields ----
    // Size and position of the data block as the record was read; the position counts from
    // the start of the bytes the record was read from and is never moved.
    std::uint32_t FDataSize = 0;
    std::int64_t FDataPosition = 0;
    bool FFrameRegion = false;
    THottrackEvent FOnHottrack;
    bool AutoReleaseImage = true;

protected:
    // Sets the model's defaults: hot regions shown, drawn as bars.
    void ModelCreated() override;
    // The user macro and FOnHottrack for a tapped item; true when the macro ran.
    bool DoHottrack(exercises::TTrackerItem& item);

private:
    class TListCommands : public TListCommandsKind {
    public:
        explicit TListCommands(TDGObjTracker& owner) : FOwner(owner) {}
        bool EnableItem(const QString& text, bool enabled) override
        {
            FOwner.EnableItem(text, enabled);
            return true;
        }

    private:
        TDGObjTracker& FOwner;
    };

    // After every load: the sentence list, the size across the scroll direction, the release
    // of a hidden tracker's pictures, the content.
    void DataLoaded();
    void TakeSentences();
    bool MayReleaseImages() const;
    void ReleaseImages();
    // Whether the object shows a playing (not designed) scene.
    bool Playing() const;
    bool Inside(const QPointF& p) const;
    exercises::TTrackerItem* ItemAt(const QPointF& p) const;

    std::unique_ptr<controls::TSentenceList> FSents;
    controls::TWaveSentence* FCurrSent = nullptr;
    // The block the pictures were decoded from; empty when they came from elsewhere.
    QByteArray FBlock;
    bool FImagesReleased = false;
    TListCommands FListCommands{*this};
};

// The registry entry of kind 34.
KindInfo TrackerKindInfo();

} // namespace lumora::scene
