#pragma once
// TDGObjListBox, object kind 39 of a scene: a scrolling list of text items drawn by the
// general list model (controls/list_model.h), with optional item numbers, item icons,
// trailing icons, columns and a selection bar; in its image mode every item shows a picture
// of the scene's image table instead. Scripts fill and read it through property codes and
// the scene's list commands; the learner selects an item by tapping it or with the keys, and
// every real change of selection fires the click event.
//
// Two things are kept apart: the selection (the model's ItemIndex, code 165) and the current
// item (FSelIndex, FSelItem) that the item codes 390, 396, 397 and 410 address. The current
// item is the item last added or inserted, the one chosen with code 313, or the one newly
// selected. FSelIndex of an added item is its real position in the list, so code 313 reads
// a true index before the list was laid out again. FSelItem is a reference into the model's
// items and is only used after checking that the model still holds that item, so nothing
// that frees items (here or inside the model) can leave it dangling.
//
// Stored form: the exercise object's record (exercise_object.h) and then these property text
// lines, each "Key:value" ended by CR, in this order:
//   "SelFontColor:", "Highlight:" colour       "Indent:" decimal (no number reads 0)
//   "ShowNum:" "1"/"0"   "NumColor:" colour    "ShowLines:" "1"/"0"   "AutoHeight:" "1"/"0"
//   "MinHeight:", "ColWidth:" decimal (0)      "ColSpacing:" decimal (8)
//   "BottomSpacing:", "TopSpacing:" decimal (0) "ColLines:" "1"/"0"
//   "HighNumColor:", "LineColor:" colour       "AutoNumber:" "1"/"0"
//   "Text:" the item texts joined by the character 27; an item text holding a line break of
//           its own is written with that break as a separator as well, so the line never
//           ends early (it reads back as one item per line)
//   "UseImages:" "1"/"0"  "Images:" picture indexes separated by ","
//   "UseFmtText:" "1"/"0"  "MColor:", "NColor:", "MSelColor:", "NSelColor:" colour
//   "Align:" 0 left, 1 centre, 2 right (no number reads 0)
//   "IconID:", "TrailIconID:" decimal picture indexes (no number reads 0)
// Colours are written as "$00" and the blue, green and red bytes in hexadecimal. The "Text"
// line is applied only after the whole record was read, so the settings read after it (the
// indent, for one) apply to its items.
//
// A list box with no size has no image and draws nothing. Main thread only. Nothing throws.

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/interactive/exercise_object.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::base {
class TDEXImage;
}

namespace lumora::ui {
class TObject;
}

namespace lumora::controls {
class TQRTListItem;
class TQRTListModel;
}

namespace lumora::scene {

inline constexpr int kListBoxKindCode = 39;

class TDGObjListBox : public TDGObjExercise,
                      public TItemsKind,
                      public TListCommandsKind,
                      public TItemIconsKind {
public:
    TDGObjListBox();
    ~TDGObjListBox() override;

    // ---- overrides ----
    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void BeforePlay() override;
    void VScroll(int delta) override;
    void HScroll(int delta) override;
    bool MouseWheel(int delta, float x, float y) override;
    bool KeyDown(int key, int shift) override;
    void SetUseDibFont(bool value) override;
    std::unique_ptr<controls::TExerciseModel> CreateModel() override;
    void UpdateScrollbar() override;
    void CheckClick(float x, float y) override;
    void RefreshContent() override;

    // The scene's item functions reach these for list boxes only (not for the kinds that
    // derive from this one).
    TItemsKind* AsItems() override;
    TItemIconsKind* AsItemIcons() override;
    TListCommandsKind* AsListCommands() override { return this; }

    // ---- item operations ----
    // Each added or inserted item becomes the current item; null when nothing was added
    // (no model, or an insert index outside 0..Count).
    controls::TQRTListItem* AddItem(const QString& text);
    controls::TQRTListItem* AddItemData(const QString& text, int data);
    controls::TQRTListItem* AddItemObject(const QString& text, ui::TObject* object);
    controls::TQRTListItem* InsertItem(const QString& text, int index);
    controls::TQRTListItem* InsertItemData(const QString& text, int data, int index);
    controls::TQRTListItem* InsertItemObject(const QString& text, ui::TObject* object, int index);
    void MoveItem(int from, int to);
    // Nothing outside the items; otherwise the current item is forgotten.
    bool DeleteItem(int index) override;
    // All items go; the current item is forgotten.
    bool Clear() override;
    // The scene's list command: an item with a data value.
    bool AddItem(const QString& text, int data) override;
    QRectF GetItemRect(int index) const;
    int GetItemAt(float x, float y) const;
    // By text: ordinal over UTF-16 units, a-z folded to A-Z, a prefix first.
    bool Sort() override;
    int IndexOf(const QString& text) const;
    int SeekNear(const QString& prefix) const;
    int ScrollSeekNear(const QString& prefix);
    void Renumbering();
    void ClearSelection();
    // Out of range: empty text, data 0, icon indexes -1, item null.
    QString GetItemText(int index) const override;
    int GetItemDataIndex(int index) const;
    double GetItemData(int index) const override { return GetItemDataIndex(index); }
    int ItemCount() const override { return Count(); }
    int GetItemIconIndex(int index) const;
    int GetItemTrailIconIndex(int index) const;
    int GetItemIcon(int index) const override { return GetItemIconIndex(index); }
    int GetItemTrailIcon(int index) const override { return GetItemTrailIconIndex(index); }
    controls::TQRTListItem* GetListItem(int index) const;
    QString GetItem(int index) const { return GetItemText(index); }
    void SetItem(int index, const QString& text);
    void SetItemData(int index, int data);
    ui::TObject* GetItemObject(int index) const;
    void SetItemObject(int index, ui::TObject* object);
    bool GetSelected(int index) const;
    void SetSelected(int index, bool value);

    // The list text (one item per line) replaces the items; a blank text leaves them.
    virtual void SetDataText(const QString& text);

    // ---- properties ----
    controls::TQRTListModel* ListModel() const;
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int value);
    // Item texts joined by CR LF.
    QString Text() const;
    void SetText(const QString& text) { SetDataText(text); }
    int ColumnCount() const;
    int SelCount() const;
    int MaxHeight() const;
    // The model's column width; a linked scroll bar without an image of its own is laid
    // along the list (below it for columns, right of it otherwise).
    void SetColumnWidth(int value);
    bool UseImageList() const { return FUseImages; }
    void SetUseImageList(bool value);
    const QString& ImageList() const { return FImageList; }
    void SetImageList(const QString& value);
    int Alignment() const { return FAlign; }
    void SetAlignment(int value);
    int IconID() const { return FIconID; }
    void SetIconID(int value);
    int TrailIconID() const { return FTrailIconID; }
    void SetTrailIconID(int value);
    // The current item, or null (also when the model no longer holds it).
    controls::TQRTListItem* CurrentItem() const;
    int CurrentIndex() const { return FSelIndex; }

    // The picture icons of the scene's image table.
    void LoadIcons();
    void LoadTrailIcons();
    // The items of the image mode from FImageList.
    void LoadImageItems();

    // ---- fields ----
    std::int32_t FSelIndex = -1;
    QString FInitText;
    bool FUseImages = false;
    QString FImageList;
    controls::TQRTListItem* FSelItem = nullptr; // not owned; see CurrentItem
    std::int32_t FAlign = 0;
    std::unique_ptr<base::TDEXImage> FDexIcons;
    std::unique_ptr<base::TDEXImage> FDexTrailIcons;
    std::int32_t FIconID = -1;
    std::int32_t FTrailIconID = -1;

protected:
    // For derived kinds: makes no model; the kind's constructor calls InitModel.
    struct TDeferModel {};
    explicit TDGObjListBox(TDeferModel);
    // Binds the list model's selection event (and the image mode's events) to this object.
    void ModelCreated() override;
    void BindListModel();
    // The current item becomes item (null for none) at index.
    void SetCurrent(controls::TQRTListItem* item, int index);
    void ForgetCurrent();
    // The item texts as the "Text" line stores them (CR LF between items).
    virtual QString StoredListText() const;

private:
    void SelectionChanged();
    void BindImageEvents();
    void ClearImageEvents();
    void PlaceScrollbarAlong();
    void MeasureImageItem(controls::TQRTListItem& item, int& height);
    void DrawImageItem(base::TDibCanvas& canvas, controls::TQRTListItem& item, bool selected);
    void LoadIconsInto(int id, std::unique_ptr<base::TDEXImage>& image, bool trail);

    // The selection last reported as a click: the model may report one change twice.
    int FReportedIndex = -1;
    const controls::TQRTListItem* FReportedItem = nullptr;
};

// The registry entry of kind 39.
KindInfo ListBoxKindInfo();

} // namespace lumora::scene
