// The colour dialog: what it shows for a start colour with and without opacity, typing a
// value, the number boxes, levels, and OK / CANCEL through the modal run.

#include "controls/colour_dialog.h"

#include "controls/onscreen_keyboard.h"
#include "controls/single_line_edit.h"
#include "support/test_output.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

// Presses and releases in the middle of the control. The control must stand on the form given, as
// its absolute position is used as a point on that form.
void Tap(ui::TForm& form, ui::TControl* c)
{
    const QPointF p = c->LocalToAbsolute(QPointF(c->Width() / 2, c->Height() / 2));
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
    form.HandleMouseUp(ui::TMouseButton::Left, ui::ssLeft, p);
}

// Enters the text one key at a time, so the box's handling runs for each partial text too: "200"
// passes through "2" and "20". The box is emptied first, or the new characters would join the old
// ones.
void Type(ui::TForm& form, TCustomDibEdit* edit, const QString& text)
{
    form.SetFocused(edit);
    edit->SetText(QString());
    for (QChar c : text)
        form.HandleKeyDown(0, c, 0);
}

TEST(ColorDialog, HalfTransparentRedWithOpacity)
{
    TColorEditor dialog;
    dialog.SetUseAlpha(true);
    dialog.SetSelColor(0x80FF0000u);
    EXPECT_EQ(dialog.OldColor()->Color(), 0x80FF0000u);
    EXPECT_EQ(dialog.NewColor()->Color(), 0x80FF0000u);
    EXPECT_EQ(dialog.ValueBox()->Text(), "80FF0000");
    // 0x80 is 128 in the number box, while the opacity bar runs from 0 to 1 and shows 128 / 255,
    // about 0.502.
    EXPECT_EQ(dialog.BoxValue(TColorEditor::edAlpha), 128);
    EXPECT_FLOAT_EQ(dialog.AlphaTrackBar()->Value(), 128.0f / 255);
    EXPECT_EQ(dialog.BoxValue(TColorEditor::edRed), 255);
    // Lightness is halfway between the largest and smallest channel: (255 + 0) / 2 = 127.5, shown
    // as 128.
    EXPECT_EQ(dialog.BoxValue(TColorEditor::edLum), 128);
    dialog.Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    test::SaveTestOutput(dialog.PaintToImage(), "colour_dialog");
}

TEST(ColorDialog, WithoutOpacityTheValueIsBlueGreenRed)
{
    TColorEditor dialog;
    dialog.SetUseAlpha(false);
    dialog.SetSelColor(0xFFFF0000u);
    // Red stands last here, and the opacity digits are gone. With opacity the same box shows
    // opacity, red, green, blue.
    EXPECT_EQ(dialog.ValueBox()->Text(), "0000FF");
    EXPECT_FALSE(dialog.AlphaTrackBar()->Visible());

    // Typing a value: partial texts change nothing, the complete one sets both swatches.
    dialog.Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    // 00FF00 reads the same in both channel orders, so this step tests the typing and not the
    // order.
    Type(dialog, dialog.ValueBox(), "00FF00");
    EXPECT_EQ(dialog.SelColor(), 0xFF00FF00u);
    EXPECT_EQ(dialog.OldColor()->Color(), 0xFF00FF00u);
    EXPECT_EQ(dialog.NewColor()->Color(), 0xFF00FF00u);
    // The typed green is one of the table's colours, so the dialog leaves the custom page for the
    // table.
    EXPECT_EQ(dialog.Pages()->ActivePage(), TColorSelectorFrm::kStandardPage);
    // Row 12, column 10 with 16 cells to a row: index 202.
    EXPECT_EQ(dialog.Table()->ColorIndex(), 12 * 16 + 10);
    EXPECT_EQ(dialog.BoxValue(TColorEditor::edGreen), 255);
    // An emptied box keeps the colour.
    dialog.ValueBox()->SetText(QString());
    EXPECT_EQ(dialog.SelColor(), 0xFF00FF00u);
}

TEST(ColorDialog, NumberBoxesDriveTheColour)
{
    TColorEditor dialog;
    dialog.SetUseAlpha(true);
    dialog.SetSelColor(0xFF000000u);
    // 200 is 0xC8; the other channels and the opacity stay as they were.
    Type(dialog, dialog.Box(TColorEditor::edRed), "200");
    EXPECT_EQ(dialog.SelColor(), 0xFFC80000u);
    EXPECT_EQ(dialog.ValueBox()->Text(), "FFC80000");
    Type(dialog, dialog.Box(TColorEditor::edAlpha), "64");
    EXPECT_EQ(dialog.SelColor(), 0x40C80000u);
    EXPECT_FLOAT_EQ(dialog.AlphaTrackBar()->Value(), 64.0f / 255);
    // Hue, saturation and lightness boxes: lightness 255 is white whatever the hue.
    Type(dialog, dialog.Box(TColorEditor::edLum), "255");
    // The opacity of 64 (0x40) typed before is kept while the lightness changes.
    EXPECT_EQ(dialog.SelColor(), 0x40FFFFFFu);
    // The bar's bottom row: lightness 0 with the current alpha.
    dialog.SetLightness(255);
    EXPECT_EQ(dialog.SelColor(), 0x40000000u);
    EXPECT_EQ(dialog.BoxValue(TColorEditor::edLum), 0);
}

TEST(ColorDialog, LevelSixteenStepsPickerAndBar)
{
    TColorEditor dialog;
    dialog.Pages()->SetActivePage(TColorSelectorFrm::kCustomPage);
    Tap(dialog, dialog.LevelButton(4));
    EXPECT_EQ(dialog.Picker()->Level(), 16);
    EXPECT_TRUE(dialog.LevelButton(4)->IsDown());
    EXPECT_FALSE(dialog.LevelButton(0)->IsDown());
    const QImage& img = dialog.Picker()->Image();
    // At level 16 the pixels 16 to 31 form one block of a single colour, and pixel 32 starts the
    // next.
    EXPECT_EQ(img.pixel(16, 16), img.pixel(31, 31));
    EXPECT_NE(img.pixel(16, 16), img.pixel(32, 16));
    // Row 17 is in the second block, one step of 16 below the 240 of the first: 224.
    EXPECT_EQ(dialog.Bar()->LightnessAt(17), 224);
}

TEST(ColorDialog, OkCallsTheHandlerOnceCancelNever)
{
    int calls = 0;
    TAlphaColor chosen = 0;
    auto handler = [&](ui::TObject* sender) {
        ++calls;
        chosen = static_cast<TColorEditor*>(sender)->SelColor();
    };
    // ShowColorEditor returns when the dialog closes, so the tap must be arranged beforehand. The
    // timer fires inside the modal run; without the tap nothing here would close the dialog.
    SetColorEditorShownHook([](TColorEditor* d) {
        QTimer::singleShot(0, [d] {
            d->SetSelColor(0xFF123456u);
            Tap(*d, d->OkButton());
        });
    });
    EXPECT_EQ(ShowColorEditor(0xFF000000u, handler, true), ui::mrOk);
    EXPECT_EQ(calls, 1);
    // The handler reads the colour from the dialog passed as sender, so the dialog must still
    // exist when it is called.
    EXPECT_EQ(chosen, 0xFF123456u);

    // This replaces the first hook. The dialog's colour changes here as well, yet the count stays
    // at 1 because CANCEL doesn't pass it on.
    SetColorEditorShownHook([](TColorEditor* d) {
        QTimer::singleShot(0, [d] {
            d->SetSelColor(0xFF654321u);
            Tap(*d, d->CancelButton());
        });
    });
    EXPECT_EQ(ShowColorEditor(0xFF000000u, handler, true), ui::mrCancel);
    EXPECT_EQ(calls, 1);
    SetColorEditorShownHook({});
}

} // namespace
