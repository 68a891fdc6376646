/*
 * Checks the font dialog, first through the plain functions that turn sizes, style bytes and
 * scripts into control values, then through a live TFontDialog. SetFormat fills the controls, and
 * list choices, edits and clicks run handlers that write back to the format the tests read with
 * Format(). The preview canvas is judged by counting inked pixels, not by comparing images. The
 * last test runs the dialog modally: its hook has to be set before ShowFontDialog, because that
 * call returns only once the queued click has closed the dialog.
 */
#include "editor/dialogs/font_dialog.h"

#include "dialog_test_support.h"

#include "base/canvas/dib_canvas.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/colour_combo_box.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "platform/ui/label.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>

using namespace lumora::editor;
namespace ui = lumora::ui;
namespace base = lumora::base;
namespace controls = lumora::controls;
using lumora::editor::test::Click;
using lumora::editor::test::Face;

namespace {

// Replaces the installed families with a fixed list, so that row numbers do not depend on the
// machine.
void SetFamilies(TFontDialog& d, const QStringList& families) { d.FontList->SetStringItems(families); }

// Pixels of the preview canvas that hold anything.
int Inked(const TFontDialog& d)
{
    const QImage& img = *d.PreviewCanvas()->Bitmap();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) != 0;
    return n;
}

} // namespace

TEST(FontDialogValues, SizeBoxTakesOnlyTheFontRange)
{
    // Text that holds no number gives 12 whatever the current size is, while a number outside 1 to
    // 1000 keeps the current size. So "abc" at 20 gives 12, but "0" at 20 gives 20. 40000 does not
    // fit a signed 16-bit height and has to be refused before it is narrowed.
    struct Case {
        const char* text;
        int current, expected;
    } cases[] = {
        {"", 20, 12},      {"abc", 20, 12},    {" 14 ", 20, 14},  {"1", 20, 1},      {"1000", 20, 1000},
        {"0", 20, 20},     {"1001", 20, 20},   {"99999", 20, 20}, {"40000", 9, 9},   {"-5", 20, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeBoxHeight(QString::fromLatin1(c.text), c.current), c.expected) << c.text;
}

TEST(FontDialogValues, PaddedSizesSortByValueAndStylesAndScripts)
{
    // Sizes are padded on the left to eight characters: seven spaces before 8, six before 72.
    EXPECT_EQ(PadSizeText(8), QStringLiteral("       8"));
    EXPECT_EQ(PadSizeText(72), QStringLiteral("      72"));
    QStringList texts;
    for (int size : kFontDialogSizes)
        texts << PadSizeText(size);
    // The list sorts as text. Without the padding "10" would come before "8"; with it a space
    // sorts below a digit and the order follows the value.
    QStringList sorted = texts;
    sorted.sort();
    EXPECT_EQ(sorted, texts);

    // Bold Italic needs the byte to be exactly 3. With another bit set, italic wins over bold:
    // 0x0B has both style bits and still gives row 2, while 0x09 gives row 1.
    const std::pair<int, int> styles[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0x08, 0}, {0x09, 1}, {0x0A, 2}, {0x0B, 2}};
    for (auto [attr, item] : styles)
        EXPECT_EQ(StyleItemOfAttr(std::uint8_t(attr)), item) << attr;
    // The sign alone picks the button, so a script of 5 counts as superscript like 1, and -7 as
    // subscript like -1.
    const std::pair<int, int> scripts[] = {{0, 0}, {1, 1}, {5, 1}, {-1, -1}, {-7, -1}};
    for (auto [script, button] : scripts)
        EXPECT_EQ(ScriptButtonOf(std::int16_t(script)), button) << script;
}

TEST(FontDialogValues, BitmapFontSizes)
{
    // Available sizes are in pixels and are divided by the scale: 24 and 32 at scale 2 are listed
    // as 12 and 16. A height of 13 is not among them, so it becomes 12 on row 0. With no sizes at
    // all the height stays 13 and the row is -1.
    struct Case {
        QStringList available;
        float scale;
        int height, expectedHeight, expectedItem;
        int listed;
    } cases[] = {
        {{"12", "16"}, 1, 13, 12, 0, 2},       // missing size: the first listed one
        {{"16", "12"}, 1, 16, 16, 1, 2},       // present: its row after sorting
        {{"24", "32"}, 2, 12, 12, 0, 2},       // pixels at scale 2 are units 12 and 16
        {{"24", "32"}, 2, 13, 12, 0, 2},
        {{}, 1, 13, 13, -1, 0},
    };
    for (const Case& c : cases) {
        std::int16_t h = std::int16_t(c.height);
        // Starts at a row no case expects, so a call that left it unset would show.
        int item = 7;
        const QStringList sizes = BitmapFontSizes(c.available, c.scale, h, item);
        EXPECT_EQ(h, c.expectedHeight) << c.height;
        EXPECT_EQ(item, c.expectedItem) << c.height;
        EXPECT_EQ(sizes.size(), c.listed);
    }
}

TEST(FontDialog, StartsOnTheDefaultFormatWithItsLists)
{
    TFontDialog d;
    EXPECT_EQ(d.Format(), DefaultDialogFormat());
    EXPECT_EQ(d.Format().FaceName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(d.PreviewText(), QStringLiteral("Times New Roman"));
    // The counts are fixed: 19 sizes from 8 to 72, and 15 underline rows with "(none)" as row 0,
    // so a row number there equals the underline value.
    ASSERT_EQ(d.SizeList->Count(), 19);
    EXPECT_EQ(d.SizeList->GetItem(0), QStringLiteral("       8"));
    EXPECT_EQ(d.SizeList->GetItem(18), QStringLiteral("      72"));
    ASSERT_EQ(d.UnderlineList->Count(), 15);
    EXPECT_EQ(d.UnderlineList->GetItem(0), QStringLiteral("(none)"));
    EXPECT_EQ(d.StyleList->GetItem(3), QStringLiteral("Bold Italic"));
    EXPECT_TRUE(d.cmdFont->IsPressed());
    EXPECT_TRUE(d.pgFont->Visible());
    EXPECT_FALSE(d.pgEffects->Visible());
    EXPECT_TRUE(d.cmdStrikeNone->IsPressed());
    EXPECT_TRUE(d.cmdScripNone->IsPressed());
    // A colour box is enabled only while its decoration is on, and the default format has neither
    // underline nor strikethrough.
    EXPECT_FALSE(d.cbUColor->Enabled());
    EXPECT_FALSE(d.lbStrikeColor->Enabled());
    EXPECT_EQ(d.cbStrikeColor->Color(), 0xFFFFFFFFu);
    EXPECT_GT(d.FontList->Count(), 0); // the installed families
}

TEST(FontDialog, FillsItsControlsFromAFormat)
{
    TFontDialog d;
    TCharFormat f = Face("Noto Serif", 18);
    f.ftAttr = 0x0A; // italic and the link bit
    // The format keeps red in the low byte, while the colour boxes use alpha, red, green, blue
    // from the top. 0x0000FF therefore appears in the box as 0xFFFF0000.
    f.ftColor = 0x0000FF;
    f.ftUnderline = 0;
    f.ftStrikethrough = 2;
    f.ftStrikeColor = 0x00FF00;
    // Shows as the superscript button, yet must stay 5 in the format until the user picks a
    // script.
    f.ftScript = 5;
    f.ftShadow = 3;
    f.ftReserved = 77;
    d.SetFormat(f);
    EXPECT_EQ(d.StyleList->ItemIndex(), 2);
    EXPECT_EQ(d.edSize->Text(), QStringLiteral("18"));
    EXPECT_EQ(d.cbFontColor->Color(), 0xFFFF0000u); // red, opaque, as an alpha colour
    EXPECT_EQ(d.UnderlineList->ItemIndex(), 0);
    EXPECT_FALSE(d.lbUColor->Enabled());
    EXPECT_FALSE(d.cbUColor->Enabled());
    EXPECT_TRUE(d.cmdDoubleStrike->IsPressed());
    EXPECT_FALSE(d.cmdStrikeNone->IsPressed());
    EXPECT_TRUE(d.cbStrikeColor->Enabled());
    EXPECT_TRUE(d.cmdSuperscript->IsPressed());
    // Filling ran no handler: the format is the one given, fields without controls too.
    EXPECT_EQ(d.Format().ftAttr, 0x0A);
    EXPECT_EQ(d.Format().ftScript, 5);
    EXPECT_EQ(d.Format().ftShadow, 3);
    EXPECT_EQ(d.Format().ftReserved, 77);

    // Choosing styles and values through the handlers.
    d.StyleList->SetItemIndex(1);
    // Row 2 is already selected after SetFormat, so row 1 is chosen first to make this a real
    // change of selection. The link bit of 0x0A is dropped here: the byte becomes 2.
    d.StyleList->SetItemIndex(2);
    EXPECT_EQ(d.Format().ftAttr, 2); // the whole byte, not only the italic bit
    d.UnderlineList->SetItemIndex(3);
    EXPECT_EQ(d.Format().ftUnderline, 3);
    EXPECT_TRUE(d.cbUColor->Enabled());
    EXPECT_TRUE(d.lbUColor->Enabled());
    d.cbUColor->SetColor(0xFF102030u);
    // The way back swaps red and blue and drops the alpha: 0xFF102030 is stored as 0x302010.
    EXPECT_EQ(d.Format().ftUnderlineColor, 0x302010u);
    // The size was 18 until here. Emptying the box sets 12, and the refused values that follow
    // keep that 12.
    d.edSize->SetText(QString());
    EXPECT_EQ(d.Format().ftHeight, 12);
    d.edSize->SetText(QStringLiteral("0"));
    EXPECT_EQ(d.Format().ftHeight, 12);
    d.edSize->SetText(QStringLiteral("99999")); // longer than the box takes
    EXPECT_EQ(d.edSize->Text().size(), 4);
    EXPECT_EQ(d.Format().ftHeight, 12);         // 9999 is past the range
    // Choosing in the list updates both the format and the edit box; row 5 is size 14.
    d.SizeList->SetItemIndex(5);
    EXPECT_EQ(d.Format().ftHeight, 14);
    EXPECT_EQ(d.edSize->Text(), QStringLiteral("14"));
    EXPECT_EQ(d.Format().ftShadow, 3);
}

TEST(FontDialog, FamilySearchSelectsTheFirstMatchInListOrder)
{
    TFontDialog d;
    SetFamilies(d, {QStringLiteral("Arial"), QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("Noto Serif")});
    // The search ignores case and matches the beginning of a name. "Arial Black" begins with it
    // too, so the list order decides.
    d.SetFormat(Face("arial", 12));
    EXPECT_EQ(d.FontList->ItemIndex(), 0);
    EXPECT_EQ(d.Format().FaceName(), QStringLiteral("Arial")); // the list's name
    EXPECT_EQ(d.PreviewText(), QStringLiteral("Arial"));

    // A family no item begins with selects nothing new and keeps the format's name.
    d.SetFormat(Face("Zapf Nowhere", 12));
    EXPECT_EQ(d.Format().FaceName(), QStringLiteral("Zapf Nowhere"));
    // Row 0 is left over from the search before. The list selection and the format's family differ
    // here, so the selection cannot stand in for the format.
    EXPECT_EQ(d.FontList->ItemIndex(), 0);

    // Without a caller's text the preview follows each family chosen; with one it stays.
    d.FontList->SetItemIndex(3);
    EXPECT_EQ(d.PreviewText(), QStringLiteral("Noto Serif"));
    EXPECT_EQ(d.Format().FaceName(), QStringLiteral("Noto Serif"));
    // From here on the preview text belongs to the caller, and choosing a family changes the
    // format alone.
    d.SetPreviewText(QStringLiteral("Tiếng Việt"));
    d.FontList->SetItemIndex(2);
    EXPECT_EQ(d.PreviewText(), QStringLiteral("Tiếng Việt"));
    EXPECT_EQ(d.Format().FaceName(), QStringLiteral("DejaVu Sans"));
}

TEST(FontDialog, BitmapFontsHideTheSizeBox)
{
    TFontDialog d;
    d.SetUseDibFont(true);
    EXPECT_TRUE(d.UseDibFont());
    EXPECT_TRUE(d.PreviewCanvas()->UseDibFont());
    EXPECT_FALSE(d.edSize->Visible());
    // The header shrinks from 59 to 28 when the size box is hidden and must grow back when the box
    // returns.
    EXPECT_FLOAT_EQ(d.SizeHeader->Height(), 28);
    d.SetUseDibFont(false);
    EXPECT_TRUE(d.edSize->Visible());
    EXPECT_FLOAT_EQ(d.SizeHeader->Height(), 59);
    EXPECT_GT(d.FontList->Count(), 0); // the installed families again
}

TEST(FontDialog, AFamilyTheSystemLacksKeepsItsName)
{
    // "Arial" is drawn in its metric twin here and is not an installed family of its own.
    TFontDialog d;
    // Whether Arial is listed depends on the machine, so the test looks first and then expects the
    // matching result.
    bool listed = false;
    for (int i = 0; i < d.FontList->Count(); ++i)
        listed = listed || d.FontList->GetItem(i).startsWith(QStringLiteral("arial"), Qt::CaseInsensitive);
    d.SetFormat(Face("Arial", 12));
    // When a family is listed the dialog takes the list's own name, which may be longer, such as
    // "Arial Black"; hence the looser check in the other branch.
    if (!listed)
        EXPECT_EQ(d.Format().FaceName(), QStringLiteral("Arial"));
    else
        EXPECT_TRUE(d.Format().FaceName().startsWith(QStringLiteral("Arial"), Qt::CaseInsensitive));
}

TEST(FontDialog, EffectsPageDrivenThroughTheForm)
{
    TFontDialog d;
    d.SetFormat(Face("DejaVu Sans", 24));
    Click(d, d.cmdEffects);
    EXPECT_TRUE(d.pgEffects->Visible());
    EXPECT_FALSE(d.pgFont->Visible());
    EXPECT_FALSE(d.cmdFont->IsPressed());

    // Taken before the click, so the later comparison proves that a change of effect repaints the
    // preview.
    const int paints = d.PreviewPaints();
    Click(d, d.cmdStrikethrough);
    EXPECT_EQ(d.Format().ftStrikethrough, 1);
    EXPECT_TRUE(d.cbStrikeColor->Enabled());
    EXPECT_GT(d.PreviewPaints(), paints);
    // The strike buttons exclude each other: pressing this one has to release the single
    // strikethrough.
    Click(d, d.cmdDoubleStrike);
    EXPECT_EQ(d.Format().ftStrikethrough, 2);
    EXPECT_FALSE(d.cmdStrikethrough->IsPressed());
    Click(d, d.cmdStrikeNone);
    EXPECT_EQ(d.Format().ftStrikethrough, 0);
    EXPECT_FALSE(d.lbStrikeColor->Enabled());

    // The round ends on no script, so the superscript click further down changes the format again.
    const std::pair<base::TDexButton*, int> scripts[] = {
        {d.cmdSuperscript, 1}, {d.cmdSubScript, -1}, {d.cmdScripNone, 0}};
    for (auto [button, script] : scripts) {
        Click(d, button);
        EXPECT_EQ(d.Format().ftScript, script);
    }
    // These two clicks set the values that the OnEvent handler checks when OK is pressed.
    Click(d, d.cmdStrikethrough);
    Click(d, d.cmdSuperscript);
    lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("font_dialog_effects"));

    int applied = 0;
    // The handler gets the dialog as sender and reads the format from it. A failing ASSERT leaves
    // only this lambda, not the test, which is why the calls are counted before it.
    d.OnEvent = [&](ui::TObject* sender) {
        ++applied;
        auto* dialog = dynamic_cast<TFontDialog*>(sender);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Format().ftStrikethrough, 1);
        EXPECT_EQ(dialog->Format().ftScript, 1);
    };
    Click(d, d.cmdOK);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(d.ModalResult(), ui::mrOk);
}

TEST(FontDialog, PreviewDrawsTextAndDecorations)
{
    TFontDialog d;
    TCharFormat f = Face("DejaVu Sans", 28);
    f.ftColor = 0x3050C0;
    f.ftUnderline = 1;
    f.ftUnderlineColor = 0x0000FF;
    d.SetFormat(f);
    // A fixed text keeps the glyphs the same in the three counts, so a difference comes from the
    // decoration.
    d.SetPreviewText(QStringLiteral("Học tiếng Anh"));
    const int underlined = Inked(d);
    TCharFormat plain = f;
    plain.ftUnderline = 0;
    d.SetFormat(plain);
    const int bare = Inked(d);
    // Makes sure that glyphs were drawn at all; otherwise the comparisons could pass on the lines
    // alone.
    EXPECT_GT(bare, 200);
    EXPECT_GT(underlined, bare);
    plain.ftStrikethrough = 2;
    d.SetFormat(plain);
    EXPECT_GT(Inked(d), bare);
    lumora::test::SaveTestOutput(d.PaintToImage(), QStringLiteral("font_dialog"));
}

TEST(FontDialog, ShowFontDialogAppliesOnlyOnApply)
{
    TCharFormat given = Face("DejaVu Sans", 12);
    // The test changes neither shadow field in the dialog, so finding them in the result shows
    // that the given format is carried through whole.
    given.ftShadow = 2;
    given.ftShadColor = 0x123456;
    TCharFormat result;
    int calls = 0;
    const ui::TNotifyEvent onApply = [&](ui::TObject* sender) {
        ++calls;
        result = static_cast<TFontDialog*>(sender)->Format();
    };
    // Selecting row 1 and typing 20 go through the same handlers a user would reach, and the OK
    // click then ends the modal call.
    SetFontDialogShownHook([](TFontDialog* d) {
        QTimer::singleShot(0, [d] {
            d->StyleList->SetItemIndex(1);
            d->edSize->SetText(QStringLiteral("20"));
            Click(*d, d->cmdOK);
        });
    });
    ShowFontDialog(given, QString(), onApply, false);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(result.ftAttr, kAttrBold);
    EXPECT_EQ(result.ftHeight, 20);
    EXPECT_EQ(result.ftShadow, 2); // carried through
    EXPECT_EQ(result.ftShadColor, 0x123456u);

    SetFontDialogShownHook([](TFontDialog* d) {
        QTimer::singleShot(0, [d] {
            d->edSize->SetText(QStringLiteral("30"));
            Click(*d, d->cmdCancel);
        });
    });
    ShowFontDialog(given, QStringLiteral("Sample"), onApply, false);
    // The count is still the one from the first run: CANCEL does not call the handler, so the
    // typed 30 goes nowhere.
    EXPECT_EQ(calls, 1);
    SetFontDialogShownHook({});
}
