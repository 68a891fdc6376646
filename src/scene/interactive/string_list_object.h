#pragma once
// TDGStringList, object kind 63 of a scene: an invisible list of text items, each with an
// integer data value, for scripts. Scripts fill it through the scene's list commands
// (AddItem, DeleteItem, Clear), read it through the item functions (0-based, empty text or 0
// outside the items), select an item (ItemIndex) and read or replace its text (Text), load
// it from one text split at a separator (DataText, SepChar), or split an arithmetic
// expression into its tokens (Expression), each item then carrying the kind of its token:
//   0  "(", ")" or "="
//   1  "*", "+", "-" or ":"
//   2  a run of digits
//   3  a run of digits and "/" holding a "/" (a fraction such as 3/4)
//   4  a run of any other characters
// Within one run between two operators the digits come first ("2x" gives 2 and x).
//
// The selected index is kept as a script sets it, even outside the items; Text then neither
// reads nor writes. It draws nothing, does nothing per frame and takes no pointer input. The
// items are neither stored nor copied: the stored record is the base's plus the line
// "SepChar:" (the separator as written), ended by CR.
//
// Main thread only. Nothing throws.

#include "scene/core/kind_caps.h"
#include "scene/core/kind_registry.h"
#include "scene/core/kind_services.h"
#include "scene/core/scene_object.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lumora::scene {

inline constexpr int kStringListKindCode = 63;

class TDGStringList : public TDGObjBase, public TItemsKind, public TListCommandsKind {
public:
    TDGStringList();

    void CopyFrom(const TDGObjBase& source) override;
    bool ReadFromStream(base::ByteReader& reader, int version) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override {}
    void Draw(base::TDGDibContext&) override {}
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseMove(float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }

    TItemsKind* AsItems() override { return this; }
    TListCommandsKind* AsListCommands() override { return this; }

    // The new item's index; it becomes the selected one.
    int AppendItem(const QString& text, int data);
    // Inserts at index, clamped into 0..count; the item inserted becomes the selected one and
    // its index is answered.
    int InsertItem(const QString& text, int data, int index);
    // Nothing outside the items; otherwise the item goes and nothing is selected.
    bool DeleteItem(int index) override;
    bool Clear() override;
    bool AddItem(const QString& text, int data) override;

    int ItemCount() const override { return static_cast<int>(FItems.size()); }
    QString GetItemText(int index) const override;
    double GetItemData(int index) const override;

    // The text split at the separator (line by line without one); every item's data is 0.
    // The selection stays as it was.
    void SetDataText(const QString& text);
    // Every item's text followed by CR LF.
    QString DataText() const;
    // The expression's tokens, one item each, with the token's kind as data; the last item
    // added is selected.
    void SetExpression(const QString& text);

    int SelIndex() const { return FSelIndex; }

    struct Item {
        QString text;
        std::int32_t data = 0;
    };
    std::vector<Item> FItems;
    QString FSepChar;
    std::int32_t FSelIndex = -1;
};

// The registry entry of kind 63.
KindInfo StringListKindInfo();

} // namespace lumora::scene
