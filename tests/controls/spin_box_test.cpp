// The spin box: value limits and types, buttons, keys, wheel and typing, and its own
// background.

#include "controls/spin_box.h"

#include "platform/ui/form.h"
#include "platform/core/keys.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

TEST(SpinBox, ValuesStayInRangeAndOfTheirType)
{
    TAdvSpinBox box;
    int changes = 0;
    box.OnChange = [&](ui::TObject*) { ++changes; };
    struct Case {
        double set;
        double value;
        const char* text;
    };
    const Case integers[] = {{5, 5, "5"}, {7.6, 8, "8"}, {250, 100, "100"}, {-3, 0, "0"}, {0, 0, "0"}};
    for (const Case& c : integers) {
        box.SetValue(c.set);
        EXPECT_EQ(box.Value(), c.value) << c.set;
        EXPECT_EQ(box.Edit()->Text(), QString::fromLatin1(c.text)) << c.set;
    }
    EXPECT_EQ(changes, 4); // 0 -> 5 -> 8 -> 100 -> 0; the last set changes nothing
    box.SetValueType(TSpinValueType::Float);
    box.SetDecimalDigits(1);
    box.SetValue(2.36);
    EXPECT_DOUBLE_EQ(box.Value(), 2.4);
    EXPECT_EQ(box.Edit()->Text(), QStringLiteral("2.4"));
    box.SetMax(2);
    EXPECT_DOUBLE_EQ(box.Value(), 2);
    box.SetMin(5); // Max follows Min up
    EXPECT_DOUBLE_EQ(box.Max(), 5);
    EXPECT_DOUBLE_EQ(box.Value(), 5);
}

TEST(SpinBox, ButtonsKeysWheelAndTyping)
{
    ui::TForm form;
    form.SetClientSize(200, 60);
    auto* box = new TAdvSpinBox(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 120, 30);
    box->Increment = 5;
    box->SetValue(50);
    box->PlusButton()->Click();
    EXPECT_EQ(box->Value(), 55);
    box->MinusButton()->Click();
    box->MinusButton()->Click();
    EXPECT_EQ(box->Value(), 45);
    std::uint16_t key = ui::vkUp;
    QChar ch;
    box->Edit()->KeyDown(key, ch, 0);
    EXPECT_EQ(box->Value(), 50);
    bool handled = false;
    box->MouseWheel(0, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(box->Value(), 45);
    // Typed text is taken on Return; text that is no number brings the value back.
    box->Edit()->SetText(QStringLiteral("72"));
    key = ui::vkReturn;
    box->Edit()->KeyDown(key, ch, 0);
    EXPECT_EQ(box->Value(), 72);
    box->Edit()->SetText(QStringLiteral("-"));
    key = ui::vkReturn;
    box->Edit()->KeyDown(key, ch, 0);
    EXPECT_EQ(box->Value(), 72);
    EXPECT_EQ(box->Edit()->Text(), QStringLiteral("72"));
    // The box paints its own rounded background: fill inside, outline inset by half the
    // stroke.
    box->SetFill(QColor(0x30, 0x30, 0x30));
    box->SetStroke(QColor(0xF0, 0x80, 0x00));
    box->SetStrokeThickness(2);
    box->SetRadius(3, 3);
    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("spin_box"));
    EXPECT_EQ(image.pixelColor(10 + 60, 10 + 1), QColor(0xF0, 0x80, 0x00));
    EXPECT_EQ(image.pixelColor(10 + 30, 10 + 5), QColor(0x30, 0x30, 0x30));
}

} // namespace
