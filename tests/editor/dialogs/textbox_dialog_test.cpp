/*
 * Checks the text box dialog, from its border controls and size page to its preview and its link
 * to the format dialog. Two records come out of it, the text attributes and the object's size and
 * layout, with the text itself beside them. Tests either read these from a TTextboxFrm they built
 * or copy them in the handler that ShowTextboxDialog calls with the dialog as sender. The preview
 * is judged by where dark pixels lie in its image.
 */
#include "editor/dialogs/textbox_dialog.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/df_checkbox.h"
#include "controls/list_control.h"
#include "controls/multi_line_edit.h"
#include "controls/spin_box.h"
#include "editor/model/editor_info.h"
#include "support/test_output.h"
#include "dialog_test_support.h"

#include <gtest/gtest.h>

using namespace lumora::editor;
using namespace lumora::editor::test;
namespace ui = lumora::ui;

namespace {

// The columns of the preview's inner box that hold dark ink (text drawn in black).
std::pair<int, int> inkColumns(const QImage& image)
{
    // Both stay -1 when no dark pixel is found, so a caller has to rule out an empty result before
    // trusting a comparison such as "last is left of the middle".
    int first = -1, last = -1;
    // The outer 30 columns and 20 rows are skipped, so that a dark frame near the edge is not
    // taken for text.
    for (int x = 30; x < image.width() - 30; ++x)
        for (int y = 20; y < image.height() - 20; ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel settles the column, so the scan moves on to the next. The first
                // hit fixes the left end and each later one pushes the right end on.
                break;
            }
    return {first, last};
}

// Starts from the record of a new text box and changes size, layout, wrapping and margins, so the
// values a dialog shows can be told from its defaults. The attributes travel as bytes, while the
// text is set on the item separately.
TObjectItem textObject(const TTextInfo& props, const QString& text)
{
    TObjectInfo info = NewTextboxObjectInfo();
    info.oiWidth = 200;
    info.oiHeight = 90;
    info.oiLayout = 1;
    info.oiWrapText = false;
    info.oiMargins = TObjectMargins{1, 2, 3, 4};
    TObjectItem item(nullptr, info, props.ToBytes());
    item.Text = text;
    return item;
}

} // namespace

TEST(TextboxDialog, BorderBoxAndStyleListGoTogether)
{
    // Each row: the actions, then the frame stored and whether "Border:" is checked.
    struct Case {
        const char* name;
        std::function<void(TTextboxFrm&)> act;
        int frame;
        bool checked;
    };
    // Frame numbers are one above the list index: item 6 is style 7, and frame 0 goes with index
    // -1, nothing selected. Choosing a style checks the box, unchecking it clears the choice, and
    // checking it again selects style 1. An untouched dialog is the odd case, checked with no
    // frame.
    const Case cases[] = {
        {"untouched: checked but no frame", [](TTextboxFrm&) {}, 0, true},
        {"unchecked", [](TTextboxFrm& d) { Click(d, d.cbBorder); }, 0, false},
        {"unchecked and checked again", [](TTextboxFrm& d) { Click(d, d.cbBorder); Click(d, d.cbBorder); }, 1, true},
        {"style 7 chosen", [](TTextboxFrm& d) { d.lsBorderStyle->SetItemIndex(6); }, 7, true},
        {"unchecked, then style 3", [](TTextboxFrm& d) { Click(d, d.cbBorder); d.lsBorderStyle->SetItemIndex(2); }, 3,
         true},
        {"style 5, then unchecked", [](TTextboxFrm& d) { d.lsBorderStyle->SetItemIndex(4); Click(d, d.cbBorder); }, 0,
         false},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh dialog, because the outcome depends on the clicks made before.
        TTextboxFrm d;
        c.act(d);
        EXPECT_EQ(d.Attributes().tiFrame, c.frame) << c.name;
        EXPECT_EQ(d.cbBorder->IsChecked(), c.checked) << c.name;
        EXPECT_EQ(d.lsBorderStyle->ItemIndex(), c.frame - 1) << c.name;
    }
}

TEST(TextboxDialog, ANewBoxStoresItsDefaultsAndTheSizePage)
{
    TObjectInfo info;
    TTextInfo props;
    QString text;
    TEditorInfo doc(nullptr, QRectF(0, 0, 600, 800));
    const auto result = RunDialog<TTextboxFrm>(
        [&] {
            return ShowTextboxDialog(nullptr, &doc, [&](ui::TObject* sender) {
                auto* d = static_cast<TTextboxFrm*>(sender);
                info = d->ObjectInfo();
                props = d->Attributes();
                text = d->Text();
            });
        },
        [](TTextboxFrm& d) {
            EXPECT_EQ(d.Pages.Current(), 0);
            Type(d, d.edText, QStringLiteral("Xin chào, bạn!"));
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("textbox_dialog_text"));
            Click(d, d.Pages.Tabs[1]);
            EXPECT_EQ(d.Pages.Current(), 1);
            EXPECT_FALSE(d.Pages.Pages[0]->Visible());
            EXPECT_EQ(d.SizePage.Width->Value(), 120);
            EXPECT_EQ(d.SizePage.Height->Value(), 60);
            EXPECT_TRUE(d.SizePage.Layout.Margins.Section->Visible());
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("textbox_dialog_size"));
            // One step up from the default width of 120 gives the 121 expected below.
            Click(d, d.SizePage.Width->PlusButton());
            d.SizePage.Height->SetValue(600); // held to 500
            Click(d, d.SizePage.Layout.AlignRight);
            d.SizePage.Layout.Margins.Right->SetValue(8);
            Click(d, d.OkButton());
        });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(text, QStringLiteral("Xin chào, bạn!"));
    EXPECT_EQ(info.oiStyle, osTextBox);
    EXPECT_EQ(info.oiSize, 96u);
    EXPECT_TRUE(info.oiFloated);
    EXPECT_FALSE(info.oiLink);
    EXPECT_TRUE(info.oiIDText.isEmpty());
    EXPECT_EQ(info.oiWidth, 121);
    EXPECT_EQ(info.oiHeight, 500);
    EXPECT_EQ(info.oiLayout, 1);
    EXPECT_EQ(info.oiMargins.omRight, 8);
    // Only the right margin was set, so the left one must keep its default of 2.
    EXPECT_EQ(info.oiMargins.omLeft, 2);
    // Nothing but the text was changed on the first page, so the attributes must equal a default
    // record. This includes frame 0, even though the border box is shown checked.
    EXPECT_EQ(props, TTextInfo());
    EXPECT_EQ(props.tiFormat.FaceName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(props.tiFormat.ftHeight, 14);
}

TEST(TextboxDialog, ModifyingFillsEveryControlAndTheAlignmentMovesTheText)
{
    TTextInfo start;
    start.tiAlignment = 2;
    // Frame 4 must appear as list index 3, and alignment 2 as the third button pressed.
    start.tiFrame = 4;
    start.tiFrameColor = 0x0000FF;
    start.tiBackground = 0xE0F0FF;
    start.tiFormat.ftHeight = 20;
    TObjectItem object = textObject(start, QStringLiteral("Hi"));
    TTextInfo props;
    TObjectInfo info;
    TObjectItem* ref = nullptr;
    RunDialog<TTextboxFrm>(
        [&] {
            return ShowTextboxDialog(&object, nullptr, [&](ui::TObject* sender) {
                auto* d = static_cast<TTextboxFrm*>(sender);
                props = d->Attributes();
                info = d->ObjectInfo();
                ref = d->RefObject();
            });
        },
        [](TTextboxFrm& d) {
            EXPECT_TRUE(d.cmdAlign[2]->IsPressed());
            EXPECT_FALSE(d.cmdAlign[0]->IsPressed());
            EXPECT_EQ(d.lsBorderStyle->ItemIndex(), 3);
            EXPECT_TRUE(d.cbBorder->IsChecked());
            EXPECT_EQ(d.Text(), QStringLiteral("Hi"));
            EXPECT_EQ(d.SizePage.Width->Value(), 200);
            EXPECT_TRUE(d.SizePage.Layout.AlignRight->IsPressed());
            EXPECT_FALSE(d.SizePage.Layout.WrapText->IsChecked());
            lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("textbox_dialog_modify"));
            // Right-aligned text stands in the right half of the box, left-aligned in the left.
            const auto [rl, rr] = inkColumns(d.PreviewImage());
            const int mid = d.PreviewImage().width() / 2;
            EXPECT_GT(rl, mid);
            Click(d, d.cmdAlign[0]);
            // The preview is fetched again after the click, because the image measured before
            // shows the old alignment.
            const auto [ll, lr] = inkColumns(d.PreviewImage());
            EXPECT_LT(lr, mid);
            // Needed beside the check above: with no ink at all the last column would be -1 and
            // pass as left of the middle.
            EXPECT_GT(ll, 0);
            // Turning the fill off sets only tiFill to 0. The background colour is kept in the
            // record, as the check of 0xE0F0FF shows.
            Click(d, d.cbFilled);
            SetBoxColor(d.cbBorderColor, 0x00FF00);
            Click(d, d.cmdAlign[3]);
            Click(d, d.OkButton());
        });
    EXPECT_EQ(ref, &object);
    EXPECT_EQ(props.tiAlignment, 3);
    EXPECT_EQ(props.tiFill, 0);
    EXPECT_EQ(props.tiFrame, 4);
    EXPECT_EQ(props.tiFrameColor, 0x00FF00u);
    EXPECT_EQ(props.tiBackground, 0xE0F0FFu);
    EXPECT_EQ(props.tiFormat.ftHeight, 20);
    EXPECT_EQ(info.oiWidth, 200);
    EXPECT_EQ(info.oiHeight, 90);
    EXPECT_FALSE(info.oiWrapText);
    EXPECT_EQ(info.oiMargins.omBottom, 4);
}

TEST(TextboxDialog, NegativeFrameOpensUncheckedAndFormatComesFromTheFormatDialog)
{
    TTextboxFrm d;
    TTextInfo none;
    // A frame of -1 opens with the box unchecked, unlike the 0 of a new dialog, which goes with a
    // checked box.
    none.tiFrame = -1;
    d.SetAttributes(none);
    EXPECT_FALSE(d.cbBorder->IsChecked());
    EXPECT_EQ(d.lsBorderStyle->ItemIndex(), -1);

    // Starts as true so that the false expected later can only come from the replaced format
    // dialog having been called.
    bool sawDib = true;
    SetTextboxFormatDialog([&](const TCharFormat& format, bool useDibFont, const std::function<void(const TCharFormat&)>& apply) {
        sawDib = useDibFont;
        EXPECT_EQ(format.ftHeight, 14);
        // The format comes in as a constant, so the change is made on a copy and returned through
        // apply. The dialog must take it into its attributes and also into the font of its edit.
        TCharFormat f = format;
        f.ftHeight = 30;
        f.ftAttr = kAttrBold;
        apply(f);
    });
    Click(d, d.cmdFormat);
    SetTextboxFormatDialog({});
    EXPECT_FALSE(sawDib);
    EXPECT_EQ(d.Attributes().tiFormat.ftHeight, 30);
    EXPECT_EQ(d.Attributes().tiFormat.ftAttr, kAttrBold);
    EXPECT_EQ(d.edText->Font().Size, 30);
}

TEST(TextboxDialog, CancelCallsNothing)
{
    int calls = 0;
    // Neither an object nor a document is passed, so the dialog must open and close without them.
    EXPECT_EQ(RunDialog<TTextboxFrm>([&] { return ShowTextboxDialog(nullptr, nullptr, [&](ui::TObject*) { ++calls; }); },
                                     [](TTextboxFrm& d) { Click(d, d.CancelButton()); }),
              ui::mrCancel);
    EXPECT_EQ(calls, 0);
}
