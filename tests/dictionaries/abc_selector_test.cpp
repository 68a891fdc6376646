// The alphabet selector on a form: taps report letters, the second step shows with its back
// button, and the rendered strip is written to the test output.

#include "dictionaries/module/abc_selector.h"

#include "base/core/general_types.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/list_control.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

namespace lumora::dictionaries {
namespace {

// Puts a selector on a form and records each reported text in order. The click handler captures
// this, so an instance must stay where it was constructed and not be copied.
struct SelectorOnForm {
    ui::TForm form;
    TABCSelector* abc = nullptr;
    QStringList reported;

    SelectorOnForm()
    {
        form.SetClientSize(120, 600);
        // The form is handed over as the owner and nothing here deletes the selector, so the
        // pointer is good only as long as the form lives.
        abc = new TABCSelector(&form);
        abc->SetParent(&form);
        abc->OnCharClick = [this](ui::TObject* sender, const QString& t) {
            EXPECT_EQ(sender, abc);
            reported << t;
        };
    }
    void Choose(const QString& item)
    {
        controls::TQRTListModel& model = abc->List()->Model();
        for (int i = 0; i < model.Count(); ++i)
            if (model.GetItem(i) == item) {
                // Setting the index acts as the tap. It can refill this same list with the second
                // step, so the loop must end here instead of reading on with the old position.
                model.SetItemIndex(i);
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    QStringList Items() const
    {
        QStringList out;
        controls::TQRTListModel& model = abc->List()->Model();
        for (int i = 0; i < model.Count(); ++i)
            out << model.GetItem(i);
        return out;
    }
};

TEST(DictAbcSelector, TapsAndSecondStep)
{
    SelectorOnForm f;
    EXPECT_EQ(f.abc->Width(), 32);
    EXPECT_EQ(f.Items().size(), 26);
    EXPECT_FALSE(f.abc->BackButton()->Visible());
    EXPECT_FALSE(f.abc->Extender()->Visible());
    f.Choose(u"Q"_qs);
    EXPECT_EQ(f.reported, QStringList{u"q"_qs});
    // After one letter the list holds pairs beginning with it. Items are shown in capitals, while
    // the reported text is in small letters.
    EXPECT_EQ(f.Items().first(), u"QA"_qs);
    EXPECT_TRUE(f.abc->BackButton()->Visible());
    f.Choose(u"QU"_qs);
    EXPECT_EQ(f.reported.last(), u"qu"_qs);
    EXPECT_EQ(f.Items().size(), 26);
    // The handler is called directly with the button as sender, as a click would do; it leads from
    // the pairs back to single letters.
    f.abc->BackButton()->OnClick(f.abc->BackButton());
    EXPECT_FALSE(f.abc->DoubleChar());
    EXPECT_EQ(f.Items().first(), u"A"_qs);
    EXPECT_EQ(f.reported.size(), 2); // refilling reports nothing

    f.abc->SetVietnamese(true);
    f.abc->SetUseExent(true);
    int extents = 0;
    f.abc->OnExtent = [&](ui::TObject*) { ++extents; };
    f.abc->Extender()->OnClick(f.abc->Extender());
    EXPECT_EQ(extents, 1);
    EXPECT_EQ(f.Items().size(), 89);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("abc_selector_vietnamese"));
    f.Choose(u"Đ"_qs);
    EXPECT_EQ(f.reported.last(), u"đ"_qs);
    // The second step follows the Vietnamese alphabet too, so the accented Á comes straight after
    // A.
    EXPECT_EQ(f.Items().mid(0, 2), (QStringList{u"ĐA"_qs, u"ĐÁ"_qs}));
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("abc_selector_second_step"));

    f.abc->SetFillColor(0xFF336699u);
    // The fill colour has red in the high byte and TColor has it in the low byte, so red and blue
    // change places and alpha is dropped: 336699 would become 996633. The shade expected is the
    // fill colour after a luminance change of -25.
    EXPECT_EQ(f.abc->BackButton()->Colors().HighlightColor(),
              base::TColor(((base::ChangeColorLuminance(0xFF336699u, -25) >> 16) & 0xFF)
                           | (base::ChangeColorLuminance(0xFF336699u, -25) & 0xFF00)
                           | ((base::ChangeColorLuminance(0xFF336699u, -25) & 0xFF) << 16)));
}

TEST(DictAbcSelector, TheBackAndExtendButtonsAreGlyphsNotDarkBlocks)
{
    // On a light strip the two buttons show a thin glyph; most of each button shows the strip.
    SelectorOnForm f;
    f.abc->SetFillColor(0xFFF4F5F5u);
    f.abc->SetUseExent(true);
    // Choosing a letter brings up the back button; the extend button was enabled by the call
    // before. Both must show before the image is painted.
    f.Choose(u"B"_qs);
    ASSERT_TRUE(f.abc->BackButton()->Visible());
    const QImage image = f.form.PaintToImage();
    for (base::TDexButton* button : {f.abc->BackButton(), f.abc->Extender()}) {
        const QRectF r = button->AbsoluteRect();
        // The inner loop counts every pixel of the button in all, and those with a lightness below
        // 128 in dark.
        int dark = 0, all = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x, ++all)
                dark += QColor(image.pixel(x, y)).lightness() < 128;
        // Fewer than a fifth of the pixels may be dark: of 400, 79 pass and 80 fail. A button with
        // no area fails as well, since 0 is not less than 0.
        EXPECT_LT(dark * 5, all) << "a dark block fills the button";
    }
    lumora::test::SaveTestOutput(image, QStringLiteral("abc_selector_buttons_light_strip"));
}

} // namespace
} // namespace lumora::dictionaries
