// The combo box: its items and index, dropping the list, choosing by key and by pointer,
// and its face.

#include "base/input/gesture.h"
#include "controls/combo_box.h"

#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

struct ComboOnForm {
    std::uint32_t now = 1000;
    base::TGestureRecognizer gesture{nullptr, [this] { return now; }};
    ui::TForm form;
    TDFComboBox* combo = nullptr;
    int changes = 0;

    ComboOnForm()
    {
        form.SetClientSize(300, 300);
        combo = new TDFComboBox(&form);
        combo->SetParent(&form);
        combo->SetBounds(20, 20, 160, 30);
        combo->ListBox()->SetGestureRecognizer(&gesture);
        combo->SetItems({QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry")});
        combo->OnChanged = [this](ui::TObject* s) {
            EXPECT_EQ(s, combo);
            ++changes;
        };
    }
    void Key(std::uint16_t k)
    {
        QChar c;
        combo->KeyDown(k, c, 0);
    }
    void TapList(int item)
    {
        TQRTListControl* list = combo->ListBox();
        const QRectF r = list->GetItemRect(item);
        list->MouseDown(ui::TMouseButton::Left, 0, 20, float(r.center().y()));
        now += 50;
        list->MouseUp(ui::TMouseButton::Left, 0, 20, float(r.center().y()));
        now += 1000;
    }
};

TEST(ComboBox, ItemIndexFromCode)
{
    ComboOnForm f;
    EXPECT_EQ(f.combo->LocalRect(), QRectF(0, 0, 160, 30));
    EXPECT_EQ(f.combo->ListBox()->Count(), 3);
    f.combo->SetItemIndex(2);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("cherry"));
    f.combo->SetItemIndex(5); // beyond the last: the last
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    EXPECT_EQ(f.changes, 0);
    // New items keep the index and the text.
    f.combo->SetItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")});
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("cherry"));
    f.combo->SetItemIndex(-7);
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_TRUE(f.combo->Text().isEmpty());
    // With updates off the list is rebuilt once, when they go on again.
    f.combo->SetEnableUpdate(false);
    for (int i = 0; i < 5; ++i) f.combo->AddItem(QStringLiteral("x%1").arg(i));
    EXPECT_EQ(f.combo->ListBox()->Count(), 4);
    f.combo->SetEnableUpdate(true);
    EXPECT_EQ(f.combo->ListBox()->Count(), 9);
    TDFComboBox empty;
    empty.SetItemIndex(3);
    EXPECT_EQ(empty.ItemIndex(), -1);
}

TEST(ComboBox, DroppingAndChoosingByPointer)
{
    ComboOnForm f;
    f.combo->MouseDown(ui::TMouseButton::Left, 0, 10, 10);
    ASSERT_TRUE(f.combo->IsDroppedDown());
    // The pop-up is as wide as the combo box and as high as the list's content + 2, at most
    // ListHeight, under it.
    EXPECT_EQ(f.combo->Popup()->BoundsRect(), QRectF(20, 50, 160, 120));
    EXPECT_EQ(f.combo->ListPanel()->Fill().Color, 0xFFFFFFFFu);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("combo_box_dropped"));
    f.TapList(1);
    EXPECT_FALSE(f.combo->IsDroppedDown());
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("banana"));
    EXPECT_EQ(f.changes, 1);
    // Choosing the item already chosen only closes the pop-up.
    f.combo->DropDown();
    f.TapList(1);
    EXPECT_FALSE(f.combo->IsDroppedDown());
    EXPECT_EQ(f.changes, 1);
    // A second press closes it; the right button does not open it.
    f.combo->MouseDown(ui::TMouseButton::Left, 0, 10, 10);
    f.combo->MouseDown(ui::TMouseButton::Left, 0, 10, 10);
    EXPECT_FALSE(f.combo->IsDroppedDown());
    f.combo->MouseDown(ui::TMouseButton::Right, 0, 10, 10);
    EXPECT_FALSE(f.combo->IsDroppedDown());
}

TEST(ComboBox, ChoosingByKeys)
{
    ComboOnForm f;
    f.Key(ui::vkDown); // closed: Down opens
    ASSERT_TRUE(f.combo->IsDroppedDown());
    f.Key(ui::vkDown);
    f.Key(ui::vkDown);
    // The list's highlight moved; the combo box has not changed yet.
    EXPECT_EQ(f.combo->ListBox()->ItemIndex(), 1);
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_EQ(f.changes, 0);
    EXPECT_TRUE(f.combo->IsDroppedDown());
    f.Key(ui::vkReturn);
    EXPECT_FALSE(f.combo->IsDroppedDown());
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.changes, 1);
}

TEST(ComboBox, FaceAndPopupSizes)
{
    ComboOnForm f;
    f.combo->SetItemIndex(0);
    f.combo->SetFill(QColor(255, 255, 200));
    const QImage face = f.form.PaintToImage();
    lumora::test::SaveTestOutput(face, QStringLiteral("combo_box_face"));
    EXPECT_EQ(face.pixelColor(20 + 80, 20 + 27), QColor(255, 255, 200));
    EXPECT_GE(f.combo->RenderCount(), 1);
    // The panel takes the face's fill; a narrow list width is widened to the pop-up's own.
    f.combo->DefaultWidth = false;
    f.combo->ListWidth = 150;
    f.combo->ListHeight = 600;
    f.combo->SetItems({QStringLiteral("one")});
    f.combo->DropDown();
    EXPECT_EQ(f.combo->ListPanel()->Fill().Color, QColor(255, 255, 200).rgba());
    EXPECT_EQ(f.combo->Popup()->Width(), 160); // the pop-up was 160 wide already
    EXPECT_EQ(f.combo->Popup()->Height(), 44 + 2);
    f.combo->DropDown();
    // Owner drawing of the face: the handler knows the face's canvas.
    bool sawFace = false;
    f.combo->SetOnDrawItem([&](ui::TObject*, base::TDibCanvas& c, int index, TQRTListItem& p, bool) {
        if (f.combo->IsComboboxCanvas(&c)) {
            sawFace = true;
            EXPECT_EQ(index, 0);
            EXPECT_EQ(p.y, 0);
            EXPECT_EQ(p.Height, 30);
        }
    });
    EXPECT_TRUE(sawFace);
}

} // namespace
