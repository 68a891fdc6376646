// The colour box on a form: change events, values from data, the drop-down and the recent
// colours, the dialog reached from it, and its own background.

#include "controls/colour_combo_box.h"

#include "controls/colour_dialog.h"
#include "controls/onscreen_keyboard.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

// A form with one box at (20, 20) and a counter of its change events. The form owns the box, so
// the box isn't deleted here. The recent colours are shared by the whole process and are therefore
// reset at both ends, or one test's picks would show up in the next. The handler keeps a pointer
// to this object, which must stay where it was made.
struct BoxOnForm {
    ui::TForm form;
    TQRTComboColorBox* box = nullptr;
    int changes = 0;
    BoxOnForm()
    {
        recent_colors::Reset();
        form.SetBounds(0, 0, 400, 460);
        box = new TQRTComboColorBox(&form);
        box->SetParent(&form);
        box->SetPosition(20, 20);
        box->OnChange = [this](ui::TObject*) { ++changes; };
    }
    ~BoxOnForm() { recent_colors::Reset(); }
    // Takes a point in the control's own coordinates and sends the press and release through the
    // form, so the form's routing is tested as well.
    void Click(ui::TControl* c, QPointF local)
    {
        const QPointF p = c->LocalToAbsolute(local);
        form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
    }
};

// Setting the colour the box already has still counts, so skipping equal values in SetColor would
// break the first count. A new colour counts twice: 2 + 2 = 4.
TEST(ComboColorBox, EveryAssignmentRaisesOnChange)
{
    BoxOnForm f;
    f.box->SetColor(0xFF000000u); // the colour it has: once
    f.box->SetColor(0xFF000000u);
    EXPECT_EQ(f.changes, 2);
    f.box->SetColor(0xFF00FF00u); // a new one: once more through the selector
    EXPECT_EQ(f.changes, 4);
    EXPECT_EQ(f.box->Color(), 0xFF00FF00u);
    EXPECT_EQ(f.box->ColorPanel()->Color(), 0xFF00FF00u);
    EXPECT_EQ(f.box->GetData().toUInt(), 0xFF00FF00u);
}

TEST(ComboColorBox, SetDataTakesColoursNamesAndHex)
{
    BoxOnForm f;
    struct Case { QVariant data; TAlphaColor expected; };
    // The rows run in order on one box. The two refused texts expect the green left by the row
    // before them, so moving a row changes what they must expect. Six digits give full opacity;
    // eight start with the opacity.
    const Case cases[] = {
        {QVariant(QStringLiteral("#80FF0000")), 0x80FF0000u},
        {QVariant(QStringLiteral("red")), 0xFFFF0000u},
        {QVariant(QStringLiteral("$00FF00")), 0xFF00FF00u},
        {QVariant(QStringLiteral("no colour")), 0xFF00FF00u}, // refused: unchanged
        {QVariant(QStringLiteral("#12345")), 0xFF00FF00u},
        {QVariant::fromValue(0x40102030u), 0x40102030u},
    };
    for (const Case& c : cases) {
        f.box->SetData(c.data);
        EXPECT_EQ(f.box->Color(), c.expected) << c.data.toString().toStdString();
    }
}

TEST(ComboColorBox, DropDownAndRecentColours)
{
    BoxOnForm f;
    f.Click(f.box, QPointF(30, 11));
    ASSERT_TRUE(f.box->IsDroppedDown());
    test::SaveTestOutput(f.form.PaintToImage(), "colour_combo_box_dropped");
    // DropDown works as a switch: called on an open box it closes it. Closing without a pick
    // records no recent colour.
    f.box->DropDown();
    EXPECT_FALSE(f.box->IsDroppedDown());
    EXPECT_EQ(recent_colors::Count(), 0);

    f.box->DropDown();
    f.changes = 0;
    TColorTable* table = f.box->ColorPanel()->Table();
    // Column 7, row 9 of cells 20 wide after a margin of 2: the point (147, 187), 5 pixels inside
    // the cell.
    f.Click(table, QPointF(2 + 7 * 20 + 5, 2 + 9 * 20 + 5)); // a red cell
    EXPECT_EQ(f.box->Color(), 0xFFFF0000u);
    // A pick in the table reports once, where assigning a new colour reports twice.
    EXPECT_EQ(f.changes, 1);
    f.box->DropDown();
    EXPECT_EQ(recent_colors::Count(), 1);
    EXPECT_EQ(recent_colors::Entries()[0], 0xFFFF0000u);
    // Opening and closing again with the same colour adds no second entry.
    f.box->DropDown();
    f.box->DropDown();
    EXPECT_EQ(recent_colors::Count(), 1);
}

TEST(ComboColorBox, MoreColorsOpensTheDialog)
{
    BoxOnForm f;
    f.box->DropDown();
    f.box->ColorPanel()->Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    // The click further down runs the dialog and comes back when it is closed, so the hook has to
    // be set before it. The zero timer puts the steps off until the dialog's own event loop runs.
    SetColorEditorShownHook([](TColorEditor* d) {
        QTimer::singleShot(0, [d] {
            d->SetSelColor(0xFF336699u);
            TKeyboardKey* ok = d->OkButton();
            // The point is in the dialog's coordinates, so the events go to the dialog and not to
            // the form under test.
            const QPointF p = ok->LocalToAbsolute(QPointF(10, 10));
            d->HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
            d->HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
        });
    });
    f.changes = 0;
    f.Click(f.box->ColorPanel()->NewColor(), QPointF(10, 10));
    // The hook is global and would otherwise act on dialogs of later tests.
    SetColorEditorShownHook({});
    EXPECT_FALSE(f.box->IsDroppedDown());
    EXPECT_EQ(f.box->Color(), 0xFF336699u);
    EXPECT_EQ(f.changes, 1);
    EXPECT_TRUE(recent_colors::Contains(0xFF336699u));
}

TEST(ComboColorBox, FreedWithItsFormWhileDroppedDown)
{
    // The form is on the heap so that the test can choose to free it while the pop-up is open.
    auto* form = new ui::TForm;
    form->SetBounds(0, 0, 400, 460);
    auto* box = new TQRTComboColorBox(form);
    box->SetParent(form);
    box->DropDown();
    ASSERT_TRUE(box->IsDroppedDown());
    delete form; // the pop-up stands on the form; both go without a double free
    SUCCEED();
}

TEST(ComboColorBox, OwnBackgroundWithoutStyle)
{
    BoxOnForm f;
    f.box->SetUseStyle(false);
    f.box->SetRadius(4, 4);
    f.box->SetFill(0xFF202020u);
    f.box->SetColor(0x00000000u); // transparent: the checkerboard shows
    const QImage img = f.form.PaintToImage();
    // Halfway down the left edge, clear of the rounded corner, the fill shows. The next two points
    // lie in one row, 5 pixels apart, in neighbouring squares of the checkerboard.
    EXPECT_EQ(img.pixelColor(20 + 2, 20 + 11), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(img.pixelColor(20 + 6, 20 + 6), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(20 + 11, 20 + 6), QColor(0xD3, 0xD3, 0xD3));
}

} // namespace
