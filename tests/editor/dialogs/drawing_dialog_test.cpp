/*
 * Checks single pixels of the drawing dialog's preview, and the attributes and object info the
 * dialog hands over on OK. The preview test sets attributes on a dialog that is never shown. The
 * other two run it modally through RunDialog, once for a new drawing and once for an existing
 * object, copying the results in the callback and comparing them after the dialog has closed.
 */
#include "editor/dialogs/drawing_dialog.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/df_checkbox.h"
#include "controls/spin_box.h"
#include "support/test_output.h"
#include "dialog_test_support.h"

#include <gtest/gtest.h>

using namespace lumora::editor;
using namespace lumora::editor::test;
namespace ui = lumora::ui;

namespace {

// QRgb keeps red in the high byte, while the dialog's colour fields keep it in the low one, so red
// is 0x0000FF in shape() and 0xFF0000 here.
constexpr QRgb kRed = qRgb(0xFF, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 0xFF);
constexpr QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);

// Line and fill get different colours, neither of them white, so one pixel tells whether it was
// stroked, filled or left bare.
TDrawingInfo shape(int style, int width, bool outline, bool fill)
{
    TDrawingInfo d;
    d.diStyle = std::uint8_t(style);
    d.diWidth = std::uint16_t(width);
    d.diLineColor = 0x0000FF; // red
    d.diFillColor = 0xFF0000; // blue
    d.diOutline = outline;
    d.diFill = fill;
    return d;
}

} // namespace

TEST(DrawingDialog, PreviewShapes)
{
    // The preview of a 348 x 170 panel: the shape rectangle is (20, 20) - (328, 150).
    struct Case {
        const char* name;
        TDrawingInfo attr;
        QPoint at;
        QRgb expected;
    };
    // The points lie around the rectangle's edges and its centre (174, 85). A border of 4 covers x
    // = 20 to 23, so 24 is the first filled column; on the right 327 is the last column inside, as
    // 328 is exclusive. The point (24, 24) is inside the rectangle but outside the ellipse:
    // (150/154)² + (61/65)² is about 1.83, above 1.
    const Case cases[] = {
        {"a line is stroked without outline", shape(0, 3, false, false), QPoint(174, 85), kRed},
        {"rectangle border 4 inside: first unit", shape(1, 4, true, true), QPoint(20, 85), kRed},
        {"rectangle border 4 inside: fourth unit", shape(1, 4, true, true), QPoint(23, 85), kRed},
        {"rectangle border 4 inside: then the fill", shape(1, 4, true, true), QPoint(24, 85), kBlue},
        {"rectangle right edge inside", shape(1, 4, true, true), QPoint(327, 85), kRed},
        {"outside the rectangle", shape(1, 4, true, true), QPoint(19, 85), kWhite},
        {"rectangle without outline", shape(1, 4, false, true), QPoint(20, 85), kBlue},
        {"rectangle without fill", shape(1, 1, true, false), QPoint(174, 85), kWhite},
        {"ellipse outline stays inside", shape(2, 4, true, true), QPoint(18, 85), kWhite},
        {"ellipse outline at its left", shape(2, 4, true, true), QPoint(22, 85), kRed},
        {"ellipse fill", shape(2, 4, true, true), QPoint(174, 85), kBlue},
        {"ellipse corner is empty", shape(2, 4, true, true), QPoint(24, 24), kWhite},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so no setting carries over from the one before.
        TDrawingFrm d;
        d.SetAttributes(c.attr);
        EXPECT_EQ(d.PreviewImage().pixel(c.at), c.expected) << c.name;
    }
}

TEST(DrawingDialog, ANewDrawingKeepsOnlyItsShape)
{
    TDrawingInfo attr;
    TObjectInfo info;
    const auto result = RunDialog<TDrawingFrm>(
        [&] {
            return ShowDrawingDialog(nullptr, [&](ui::TObject* sender) {
                auto* d = static_cast<TDrawingFrm*>(sender);
                attr = d->Attributes();
                info = d->Info();
            });
        },
        [](TDrawingFrm& d) {
            // The second page is off for a new drawing; the modify test below finds it enabled
            // when an object is passed.
            EXPECT_FALSE(d.Pages.Tabs[1]->Enabled());
            EXPECT_EQ(d.Caption(), QStringLiteral("DRAWING OBJECT"));
            EXPECT_TRUE(d.cmdShape[0]->IsPressed());
            Click(d, d.cmdShape[2]);
            // Two steps up bring the width to the 3 expected below.
            Click(d, d.edWidth->PlusButton());
            Click(d, d.edWidth->PlusButton());
            // Filled starts checked, so this click clears it and diFill becomes 0.
            Click(d, d.cbFilled);
            SetBoxColor(d.cbLineColor, 0x336699);
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("drawing_dialog_new"));
            Click(d, d.OkButton());
        });
    EXPECT_EQ(result, ui::mrOk);
    // Starts from the defaults and sets just the fields changed in the dialog, so the untouched
    // ones are expected to keep their default values.
    TDrawingInfo expected;
    expected.diStyle = 2;
    expected.diWidth = 3;
    expected.diFill = 0;
    expected.diLineColor = 0x336699;
    EXPECT_EQ(attr, expected);
    EXPECT_TRUE(info.oiFloated);
    EXPECT_FALSE(info.oiLink);
    EXPECT_EQ(info.oiData, 0);
}

TEST(DrawingDialog, ModifyingFillsBothPagesAndWrapShowsTheMargins)
{
    TObjectInfo start;
    start.oiStyle = osDrawing;
    start.oiFloated = true;
    start.oiWidth = 150;
    start.oiHeight = 80;
    start.oiLayout = 1;
    // Wrapping starts off so that the margins begin hidden and the click on WrapText has something
    // to reveal.
    start.oiWrapText = false;
    TDrawingInfo startAttr = shape(1, 5, true, false);
    // A negative direction must survive the trip through bytes and dialog unchanged.
    startAttr.diDirectionX = -150;
    startAttr.diDirectionY = 80;
    TObjectItem object(nullptr, start, startAttr.ToBytes());
    TDrawingInfo attr;
    TObjectInfo info;
    TObjectItem* ref = nullptr;
    RunDialog<TDrawingFrm>(
        [&] {
            return ShowDrawingDialog(&object, [&](ui::TObject* sender) {
                auto* d = static_cast<TDrawingFrm*>(sender);
                attr = d->Attributes();
                info = d->Info();
                ref = d->RefObject();
            });
        },
        [](TDrawingFrm& d) {
            EXPECT_TRUE(d.Pages.Tabs[1]->Enabled());
            EXPECT_TRUE(d.cmdShape[1]->IsPressed());
            EXPECT_EQ(d.edWidth->Value(), 5);
            EXPECT_FALSE(d.cbFilled->IsChecked());
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("drawing_dialog_modify"));
            // Click aims at a control's position, so the size page has to be in front before its
            // controls are clicked.
            Click(d, d.Pages.Tabs[1]);
            EXPECT_EQ(d.SizePage.Width->Value(), 150);
            // Layout 1 corresponds to the align-right button.
            EXPECT_TRUE(d.SizePage.Layout.AlignRight->IsPressed());
            EXPECT_FALSE(d.SizePage.Layout.Margins.Section->Visible());
            Click(d, d.SizePage.Layout.WrapText);
            EXPECT_TRUE(d.SizePage.Layout.Margins.Section->Visible());
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("drawing_dialog_size"));
            d.SizePage.Height->SetValue(10); // held to 20
            Click(d, d.OkButton());
        });
    EXPECT_EQ(ref, &object);
    // Changing the height on the size page affects the object info alone: oiHeight becomes 20
    // while diDirectionY stays 80.
    EXPECT_EQ(attr, startAttr);
    EXPECT_EQ(info.oiWidth, 150);
    EXPECT_EQ(info.oiHeight, 20);
    EXPECT_TRUE(info.oiWrapText);
    EXPECT_EQ(info.oiLayout, 1);
    // The test sets no margins itself, so 2 is the value expected without any input.
    EXPECT_EQ(info.oiMargins.omTop, 2);
}
