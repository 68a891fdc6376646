// Labels on a form: markup colours, wrapping and vertical centring, condensing, measuring,
// and the bitmap-font label, in the shipped bitmap fonts and in the system font.

#include "controls/fx_label.h"

#include "base/font/font_manager.h"
#include "platform/os/os.h"
#include "platform/ui/form.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::controls;

namespace {

void RegisterShippedFonts()
{
    static bool done = false;
    if (!done)
        base::CurrentFontManager()->AutoRegisterPackages(os::programDataFolder() + "/Fonts");
    done = true;
}

// Rows [first, last] holding a pixel darker than the background inside rect, or (-1, -1).
std::pair<int, int> InkRows(const QImage& img, const QRect& rect)
{
    int first = -1, last = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(img.pixel(x, y)) < 160) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

bool HasColour(const QImage& img, const QRect& rect, QColor c, int tolerance = 40)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < tolerance)
                return true;
        }
    return false;
}

TFxLabel* AddLabel(ui::TForm& form, QRectF r, const QString& text)
{
    auto* l = new TFxLabel(&form);
    l->SetParent(&form);
    l->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    l->SetText(text);
    return l;
}

} // namespace

TEST(FxLabel, SettersRenderOnlyOnChangeAndTextScaleIsClamped)
{
    TFxLabel l;
    l.SetText("Xin chào");
    const int renders = l.RenderCount();
    l.SetText("Xin chào");
    l.SetFontColor(0);
    EXPECT_EQ(l.RenderCount(), renders);
    l.SetTextScale(2);
    EXPECT_FLOAT_EQ(l.TextScale(), 1);
    EXPECT_EQ(l.RenderCount(), renders);
    l.SetTextScale(0.05f);
    EXPECT_FLOAT_EQ(l.TextScale(), 0.1f);
    // Laid out ten times as wide, squeezed back into the control.
    EXPECT_EQ(l.DibCanvas().CanvasWidth(), base::RoundToInt(120 * os::ScreenScale() / 0.1));
    EXPECT_EQ(l.DibCanvas().CanvasHeight(), base::RoundToInt(20 * os::ScreenScale()));
}

TEST(FxLabel, TextSizeIsTheTextsNotTheLabels)
{
    TFxLabel l;
    l.SetSize(400, 40);
    EXPECT_EQ(l.GetTextSize(), QSizeF(0, 0));
    l.SetText("Good morning");
    const QSizeF s = l.GetTextSize();
    EXPECT_GT(s.width(), 20);
    EXPECT_LT(s.width(), 200);
    EXPECT_GT(s.height(), 5);
    l.SetSize(60, 40); // wrapped into a narrow label: taller
    EXPECT_GT(l.GetTextSize().height(), s.height());
}

TEST(FxLabel, OnAFormWithMarkupWrappingAndBitmapFonts)
{
    RegisterShippedFonts();
    ui::TForm form;
    form.SetClientSize(420, 200);
    form.SetFill(Qt::white);
    TFxLabel* plain = AddLabel(form, QRectF(10, 10, 400, 24), "Chào bạn! ~MGood~M morning, ~Nteacher~N.");
    plain->SetFont({QStringLiteral("Segoe UI"), 14, 0});
    TFxLabel* wrapped = AddLabel(form, QRectF(10, 40, 130, 120),
                                 "An apple a day keeps the doctor away: một quả táo mỗi ngày");
    wrapped->SetVertTextAlign(TTextAlign::Center);
    wrapped->SetTextAlign(TTextAlign::Center);
    TFxLabel* dib = AddLabel(form, QRectF(150, 40, 260, 24), "~BTừ vựng~B: vocabulary");
    dib->UseDibFont = true;
    dib->SetFont({QStringLiteral("Segoe UI"), 12, 0});
    dib->SetFontColor(0x804000);
    TFxLabel* right = AddLabel(form, QRectF(150, 70, 260, 24), "x~-2~0 + y~_i~0");
    right->SetTextAlign(TTextAlign::Trailing);

    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, "fx_label");
    // The M and N toggles draw bold spans in the two highlight colours.
    EXPECT_TRUE(HasColour(image, QRect(10, 10, 400, 24), QColor(0xC2, 0x36, 0x00)));
    EXPECT_TRUE(HasColour(image, QRect(10, 10, 400, 24), QColor(0xBE, 0x00, 0x94)));
    // Several lines, centred: as much space above as below.
    const auto [first, last] = InkRows(image, QRect(10, 40, 130, 120));
    ASSERT_GT(last - first, 30);
    EXPECT_NEAR(first - 40, (40 + 119) - last, 4);
    // The bitmap-font label draws in its colour (TColor 0x804000 is red 0, green 0x40, blue 0x80).
    EXPECT_TRUE(HasColour(image, QRect(150, 40, 260, 24), QColor(0x00, 0x40, 0x80)));
    // A trailing label ends near the right edge.
    const auto ink = InkRows(image, QRect(380, 70, 30, 24));
    EXPECT_GE(ink.first, 0);
}

TEST(DFLabel, BitmapFontWhenOneIsShippedSystemFontOtherwise)
{
    RegisterShippedFonts();
    ui::TForm form;
    form.SetClientSize(300, 60);
    form.SetFill(Qt::white);
    auto* shipped = new TDFLabel(&form);
    shipped->SetParent(&form);
    shipped->SetBounds(5, 5, 290, 24);
    shipped->SetFont({QStringLiteral("Segoe UI"), 12, 0});
    shipped->SetText("Nghe và nhắc lại");
    shipped->SetFontColor(0x0000C0);
    EXPECT_NE(shipped->DibFont(), nullptr);
    auto* fallback = new TDFLabel(&form);
    fallback->SetParent(&form);
    fallback->SetBounds(5, 32, 290, 24);
    fallback->SetFont({QStringLiteral("No Such Family"), 12, 0});
    fallback->SetText("Listen and repeat");
    fallback->SetTextAlign(TTextAlign::Center);
    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, "df_label");
    EXPECT_TRUE(HasColour(image, QRect(5, 5, 290, 24), QColor(0xC0, 0, 0)));
    EXPECT_GE(InkRows(image, QRect(5, 32, 290, 24)).first, 0);
    // Centred: nothing at the far left.
    EXPECT_LT(InkRows(image, QRect(5, 32, 40, 24)).first, 0);
}
