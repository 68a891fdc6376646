// The cloze exercise: blanks parsed into items by style, the text laid out into picture
// bands, edit contents, scoring, and typing into a blank on a form.
#include "exercises/filling.h"

#include "base/font/dib_font.h"
#include "base/font/font_manager.h"
#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "controls/single_line_edit.h"
#include "platform/ui/form.h"
#include "platform/core/folders.h"
#include "platform/core/keys.h"
#include "render_model.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <random>

using namespace lumora;
using namespace lumora::exercises;
using Kind = TExerComplexItemType;
using FS = TExerciseFillingType;

namespace {

// Backquotes mark the title, "~" encloses a label and "#" a blank, whose accepted answers are
// divided by a backslash. The other bracket pairs and underscores are further markup. Several
// tests count on exactly three blanks, one in each labelled line, so a change here reaches them
// all.
const QString kStory = QStringLiteral(
    "`My weekend`\r\n"
    "~1.~Last Sunday I #went# to the market with my mother.\r\n"
    "~2.~She #bought\\buys# some (fresh) fish and [three] kilos of rice.\r\n"
    "~3.~We {always} _walk_ home because it #is# not far.");

// Builds a model with its text laid out. The style goes in before the text because it decides what
// items the blanks turn into. The height of 300 is a starting area and does not limit the text, as
// the tall case further down shows.
std::unique_ptr<TExerFillingModel> Laid(FS style, const QString& text, float width = 400)
{
    auto m = std::make_unique<TExerFillingModel>(QRectF(0, 0, width, 300));
    m->SetFillStyle(style);
    m->SetDataText(text);
    return m;
}

// Gives the item's editor as a check box, or null when the item is a text field. Callers use it
// directly on items they know to be boxes.
controls::TExerciseCheck* Box(const TExerFillingModel& m, int i)
{
    return dynamic_cast<controls::TExerciseCheck*>(m.GetItem(i)->frEditor);
}

TEST(Filling, BlanksBecomeItemsByStyle)
{
    // The blanks come back as written, with the alternatives still joined by their backslash.
    EXPECT_EQ(FillingBlanks("a #b# c #d\\e#"), QStringList({"b", "d\\e"}));
    EXPECT_EQ(FillingBlanks("a #open\r\nnext #x#"), QStringList({"open", "x"})) << "closed at the line's end";
    EXPECT_EQ(FillingBlanks("tail #open"), QStringList({"open"}));
    EXPECT_EQ(FillingBlanks("no blanks"), QStringList());

    // What a blank turns into depends on the style. Repair makes two items of each: "#went#" gives
    // a box with the key "0" and a field with "went", while an empty "##" gives "1" and an empty
    // field. The check styles give "1" for x or X and "0" for a space or another letter. Options
    // add their group after a "#", so "1#2" is a right choice in group 2.
    struct Row {
        FS style;
        QString text;
        std::vector<Kind> kinds;
        QStringList texts; // item texts
    };
    const Row rows[] = {
        {FS::efsNormal, "I #went# home", {Kind::diEdit}, {"went"}},
        {FS::efsBlank, "#a# #b#", {Kind::diEdit, Kind::diEdit}, {"a", "b"}},
        {FS::efsRepair, "He #went# and ## home", {Kind::diCheck, Kind::diEdit, Kind::diCheck, Kind::diEdit},
         {"0", "went", "1", ""}},
        {FS::efsCheck, "#x# #X# # #", {Kind::diCheck, Kind::diCheck, Kind::diCheck}, {"1", "1", "0"}},
        {FS::efs3States, "#x# #y#", {Kind::diCheck, Kind::diCheck}, {"1", "0"}},
        {FS::efsOption, "#X# # # #x#", {Kind::diCheck, Kind::diCheck, Kind::diCheck}, {"1#1", "0#1", "1#2"}},
        {FS::efsNormal, "nothing to fill", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        auto m = Laid(r.style, r.text);
        // Asserted, not just expected, because the loop below uses the same index in the row's
        // lists.
        ASSERT_EQ(m->ItemCount(), int(r.kinds.size()));
        for (int i = 0; i < m->ItemCount(); ++i) {
            EXPECT_EQ(m->GetItem(i)->frStyle, r.kinds[std::size_t(i)]) << i;
            EXPECT_EQ(m->GetItem(i)->Text(), r.texts[i]) << i;
            ASSERT_TRUE(m->GetItem(i)->frEditor) << i;
            // The tag ties an editor back to the index of its item.
            EXPECT_EQ(m->GetItem(i)->frEditor->Tag, i);
        }
    }
    // Option groups run in twos; the repair field hides until its box is crossed.
    auto options = Laid(FS::efsOption, "#X# # # #x#");
    // Blanks 0 and 1 share group 1, and blank 2 opens group 2 on its own.
    EXPECT_EQ(Box(*options, 0)->GroupID, 1);
    EXPECT_EQ(Box(*options, 1)->GroupID, 1);
    EXPECT_EQ(Box(*options, 2)->GroupID, 2);
    EXPECT_EQ(Box(*options, 0)->Mode, controls::TExerciseCheckMode::cmOption);
    auto repair = Laid(FS::efsRepair, "He #went# home");
    EXPECT_FALSE(repair->GetItem(1)->frEditor->Visible);
    // The box points to the field it opens, which is item 1 because each box comes directly before
    // its field.
    EXPECT_EQ(Box(*repair, 0)->RepairBox, repair->GetItem(1)->frEditor);
}

TEST(Filling, LaysTheTextOutIntoBandsAndPlacesTheBlanks)
{
    auto m = Laid(FS::efsNormal, kStory, 420);
    ASSERT_EQ(m->ItemCount(), 3);
    EXPECT_GT(m->Indent(), 12) << "the label column";
    EXPECT_GE(m->LineHeight(), 1);
    ASSERT_TRUE(m->Dib());
    EXPECT_EQ(m->GetExerciseWidth(), 420);
    EXPECT_GE(m->GetExerciseHeight(), 5 * m->LineHeight()) << "title, three lines, the closing lines";
    // Every blank lies inside the line, right of the label column, one line below the other.
    float lastTop = -1;
    // This works because every blank of the story begins on a source line of its own, so the tops
    // must rise strictly. Two blanks in one line would share a top and fail.
    for (int i = 0; i < 3; ++i) {
        const QRect r = m->GetItem(i)->frRegion;
        SCOPED_TRACE(i);
        EXPECT_GE(r.left(), m->Indent());
        EXPECT_LE(r.left() + r.width(), 420);
        EXPECT_GE(r.width(), 50);
        EXPECT_GT(float(r.top()), lastTop);
        // The editor keeps its region in floating point and the item in whole pixels. They must
        // agree after rounding, or taps and drawing would not meet.
        EXPECT_EQ(m->GetItem(i)->frEditor->Region().toRect(), r);
        lastTop = float(r.top());
    }
    // "bought\buys" is as wide as its widest alternative.
    EXPECT_GE(m->GetItem(1)->frRegion.width(), m->GetItem(0)->frRegion.width());
    RenderModel(*m, "filling_layout");

    // A taller text appends more bands: 200 lines at about 18 pixels pass the 1024-pixel band.
    QString longText;
    for (int i = 0; i < 200; ++i)
        longText += QStringLiteral("Line %1 has a #blank# in it.\r\n").arg(i);
    auto tall = Laid(FS::efsNormal, longText);
    EXPECT_EQ(tall->ItemCount(), 200);
    // At about 18 pixels a line, 200 lines come to some 3600 pixels, so the text needs several
    // bands. The image still reports one height for all of them together.
    EXPECT_GT(tall->Dib()->SubImageCount(), 1);
    EXPECT_EQ(tall->Dib()->Height(), tall->GetExerciseHeight());
    // Item positions are measured from the top of the whole text, not from the top of the band
    // they are drawn in.
    EXPECT_GT(tall->GetItem(199)->frRegion.top(), 1024);
}

TEST(Filling, BitmapFontsForLabelsTitlesAndTheBlanksExtraWidth)
{
    // The font manager is shared by the whole process, so the packages are registered once even
    // when the test is repeated in the same run.
    static bool registered = false;
    if (!registered)
        base::CurrentFontManager()->AutoRegisterPackages(os::programDataFolder() + "/Fonts");
    registered = true;
    // The font and the bitmap switch are set before the text, so that the layout is measured with
    // them from the start.
    auto make = [](bool dib) {
        auto m = std::make_unique<TExerFillingModel>(QRectF(0, 0, 420, 300));
        m->SetFont({QStringLiteral("Arial"), 12, 0});
        m->SetUseDibFont(dib);
        m->SetDataText(kStory);
        return m;
    };
    auto system = make(false);
    EXPECT_EQ(system->IndentDibFont(), nullptr);
    EXPECT_EQ(system->TitleDibFont(), nullptr);
    auto bitmap = make(true);
    ASSERT_NE(bitmap->IndentDibFont(), nullptr) << "the shipped Arial";
    ASSERT_NE(bitmap->TitleDibFont(), nullptr);
    // The label column is measured in the label's bitmap font.
    const float widest = bitmap->IndentDibFont()->TextWidth(QStringLiteral("3."));
    // "3." is taken as the widest of the labels "1.", "2." and "3.". The column is its rounded
    // width plus a gap of 12.
    EXPECT_EQ(bitmap->Indent(), base::RoundToInt(widest) + 12);
    // Labels and the title are drawn in their colours.
    for (auto* m : {system.get(), bitmap.get()}) {
        const QImage img = DrawnModel(*m, 0xFFFFFFFF);
        // The colours are compared exactly, so blended pixels at the edges of the strokes do not
        // count. That is why the limits below are so low.
        int label = 0, title = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                label += c == QColor(0x00, 0xA1, 0xFF) ? 1 : 0; // LabelColor 0xFFA100 (BGR)
                title += c == QColor(0x92, 0x22, 0x16) ? 1 : 0; // TitleColor 0x162292
            }
        EXPECT_GT(label, 5);
        EXPECT_GT(title, 5);
    }
    test::SaveTestOutput(DrawnModel(*bitmap, 0xFFFFFFFF), "filling_bitmap_fonts");
    // Switching bitmap fonts off gives the label fonts back.
    bitmap->SetUseDibFont(false);
    EXPECT_EQ(bitmap->IndentDibFont(), nullptr);
    EXPECT_EQ(bitmap->TitleDibFont(), nullptr);

    // A bitmap font's extra width widens every blank measured in it.
    base::TDibFont* normal = base::CurrentFontManager()->CreateFont(QStringLiteral("Arial"), 12, false, false);
    ASSERT_NE(normal, nullptr);
    const QString text = QStringLiteral("We #visited our grandparents# there.");
    auto plain = make(true);
    plain->SetDataText(text);
    const int before = plain->GetItem(0)->frRegion.width();
    normal->Extra = 30;
    auto wide = make(true);
    wide->SetDataText(text);
    const int after = wide->GetItem(0)->frRegion.width();
    // Put back before the font is released, since later users of this shared font would otherwise
    // get the wider blanks too.
    normal->Extra = 0;
    base::CurrentFontManager()->DeleteFont(normal);
    // Makes sure the plain blank is wider than the minimum of 50. A blank held at the minimum
    // would swallow part of the extra width, and the difference of 30 would not show.
    EXPECT_GT(before, 50);
    EXPECT_NEAR(after - before, 30, 1);
}

TEST(Filling, ALonePunctuationMarkStaysOnItsLine)
{
    // The most words that fit on one line, then the same with a lone "." after them.
    auto lines = [](const QString& text) {
        auto m = Laid(FS::efsNormal, text, 300);
        return m->GetExerciseHeight() / m->LineHeight();
    };
    QString words;
    int n = 0;
    const int one = lines(QStringLiteral("word"));
    // Adds words until one more would wrap. If four fit, the loop leaves four, and the fifth gives
    // one line more. The limit of 100 ends the loop if the height does not grow.
    while (lines(words + QStringLiteral("word ")) == one && n < 100) {
        words += QStringLiteral("word ");
        ++n;
    }
    // With too few words, or with the loop stopped by its limit, the two checks below would say
    // nothing about the end of a line.
    ASSERT_GT(n, 2);
    ASSERT_LT(n, 100);
    EXPECT_EQ(lines(words + QStringLiteral("word")), one + 1) << "a word that does not fit wraps";
    EXPECT_EQ(lines(words + QStringLiteral(".")), one) << "a lone mark does not";
}

TEST(Filling, LineStartsTabsAndTheLabelColumn)
{
    // Without "|" a wrapped line starts at the text's margin, right of the label column; after
    // it at x = 5, under the labels.
    QString blanks;
    for (int i = 0; i < 12; ++i)
        blanks += QStringLiteral("#b%1# ").arg(i);
    for (bool bar : {false, true}) {
        SCOPED_TRACE(bar);
        auto m = Laid(FS::efsNormal, QStringLiteral("~12.~") + (bar ? QStringLiteral("|") : QString()) + blanks, 300);
        ASSERT_EQ(m->ItemCount(), 12);
        // Starts far to the right of any real position, so a value still at 1 << 20 afterwards
        // means that no blank wrapped. Otherwise it holds the smallest left edge among the blanks
        // below the first line.
        int wrappedLeft = 1 << 20;
        const int firstTop = m->GetItem(0)->frRegion.top();
        for (int i = 1; i < 12; ++i)
            if (m->GetItem(i)->frRegion.top() > firstTop)
                wrappedLeft = std::min(wrappedLeft, m->GetItem(i)->frRegion.left());
        ASSERT_LT(wrappedLeft, 1 << 20) << "the blanks wrap";
        EXPECT_EQ(wrappedLeft, bar ? 5 : m->Indent() + 5);
    }
    // A tab moves the pen 48 from where it is, not to the next stop of 48.
    auto plain = Laid(FS::efsNormal, QStringLiteral("ab #x#"));
    auto tabbed = Laid(FS::efsNormal, QStringLiteral("ab\t#x#"));
    // Both pens stand behind "ab". The space moves one by its own width, the tab moves the other
    // by 48, and the blanks are therefore 48 minus a space apart. A jump to the next stop would
    // lose the width of "ab" as well.
    EXPECT_NEAR(tabbed->GetItem(0)->frRegion.left() - plain->GetItem(0)->frRegion.left(),
                48 - plain->DibCanvas().TextWidth(QStringLiteral(" ")), 2);
}

TEST(Filling, HostileSizesNeverDivideByZeroOrHang)
{
    const QString text = QStringLiteral("~1.~A #verylongblankanswerthatcannotfit# then averyveryverylongwordthatnevefits "
                                        "|and\ta #b# [bold] (c) {u} _i_ .");
    // Each row pushes one value to an extreme while the others stay ordinary: a width below that
    // of a word or even of the label, a huge minimum line, a font size of 0, and a line multiplier
    // of 0 or 80.
    struct Row {
        float width;
        int minLine;
        float fontSize;
        float multiply;
    } rows[] = {{30, 0, 12, 1}, {1, 0, 12, 1}, {400, 2000, 12, 1}, {400, 0, 0, 1}, {400, 0, 12, 0}, {200, 0, 12, 80}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << " " << r.minLine << " " << r.fontSize << " " << r.multiply);
        TExerFillingModel m(QRectF(0, 0, r.width, 300));
        base::TCanvasFont f = m.Font();
        f.Size = r.fontSize;
        m.SetFont(f);
        // The two public fields are set before the text, because SetDataText does the layout that
        // reads them.
        m.MinLineHeight = r.minLine;
        m.LineHeightMultiply = r.multiply;
        m.SetDataText(text);
        // Heights are divided by the line height, so it must stay at least 1 even for a font size
        // or multiplier of 0.
        EXPECT_GE(m.LineHeight(), 1);
        ASSERT_EQ(m.ItemCount(), 2);
        // A blank that does not fit the width still needs a region at least one pixel wide to be
        // drawn and tapped.
        for (int i = 0; i < 2; ++i)
            EXPECT_GE(m.GetItem(i)->frEditor->Region().width(), 1) << i;
        // The height is limited to kMaxHeight with room for two more lines. The line height counts
        // here because one line can be enormous at a multiplier of 80.
        EXPECT_LE(m.GetExerciseHeight(), TExerFillingModel::kMaxHeight + 2 * std::max(1, m.LineHeight()));
    }
}

TEST(Filling, EditContentsScoringAndAnswers)
{
    auto m = Laid(FS::efsNormal, kStory);
    m->GetItem(0)->frEditor->SetText("went");
    m->GetItem(1)->frEditor->SetText("buys");
    const QString contents = m->GetEditContents();
    // Each item gives one line closed by a line break, even when empty, which is why the untouched
    // third blank shows as a bare break. The position of a line is what assigns it to an item.
    EXPECT_EQ(contents, "went\r\nbuys\r\n\r\n");
    auto again = Laid(FS::efsNormal, kStory);
    // The contents hold as many lines as the model has items, so the line added here has no item
    // to go to and is dropped.
    again->SetEditContents(contents + "extra line\r\n");
    EXPECT_EQ(again->GetEditContents(), contents);
    again->SetEditContents(QString());
    EXPECT_EQ(again->GetEditContents(), contents) << "an empty text changes nothing";

    m->GetItem(2)->frEditor->SetText("was");
    EXPECT_FLOAT_EQ(m->Done(), 2.0f / 3.0f) << "went and buys (an accepted alternative); not was";

    auto one = Laid(FS::efsNormal, "I #went# and #saw#");
    one->GetItem(0)->frEditor->SetText("went");
    one->GetItem(1)->frEditor->SetText("see");
    EXPECT_FLOAT_EQ(one->Done(), 0.5f);
    // Without items the mark is 0 and not the result of 0 / 0.
    EXPECT_FLOAT_EQ(Laid(FS::efsNormal, "nothing to fill")->Done(), 0.0f);

    // Checks items between fields keep their line in the contents.
    auto repair = Laid(FS::efsRepair, "He #goed# home and #ate#.");
    // The four lines go to box, field, box, field. "went" lands on the first box and not in its
    // field, the empty line on field 1, "x" on the second box and "eaten" on field 3.
    repair->SetEditContents("went\r\n\r\nx\r\neaten");
    EXPECT_EQ(repair->GetItem(1)->frEditor->Text(), "") << "line 2 belongs to the second box";
    EXPECT_EQ(repair->GetItem(3)->frEditor->Text(), "eaten");
}

TEST(Filling, TypingIntoBlanksOnAForm)
{
    // The recognizer and the control read this variable in place of a real clock, so the timing of
    // the taps does not depend on the machine. It is declared before the form, as is the
    // recognizer, and so outlives the control that uses it.
    std::uint32_t now = 1000;
    base::TGestureRecognizer gesture{nullptr, [&now] { return now; }};
    ui::TForm form;
    form.SetClientSize(440, 260);
    auto* control = new TExerciseFilling(&form);
    control->SetParent(&form);
    control->SetGestureRecognizer(&gesture);
    control->SetClock([&now] { return std::int64_t(now); });
    control->SetBounds(0, 0, 440, 260);
    control->SetDataText(kStory);
    TExerFillingModel& m = control->Filling();
    ASSERT_EQ(m.ItemCount(), 3);
    const QRectF first = m.GetItem(0)->frEditor->Region();
    control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(first.center().x()), float(first.center().y()));
    // 40 ms between press and release make a short tap. The full second added after it keeps a
    // later press from being taken as part of the same gesture.
    now += 40;
    control->MouseUp(ui::TMouseButton::Left, 0, float(first.center().x()), float(first.center().y()));
    now += 1000;
    controls::TDibEdit* edit = control->Edit();
    ASSERT_TRUE(edit && edit->Visible());
    // Types the text one character at a time and closes it with Enter. The key and character are
    // fresh variables for each stroke, so nothing a call leaves in them can reach the next.
    auto type = [&](const QString& text) {
        for (QChar c : text) {
            std::uint16_t key = 0;
            QChar ch = c;
            edit->KeyDown(key, ch, 0);
        }
        std::uint16_t key = ui::vkReturn;
        QChar ch;
        edit->KeyDown(key, ch, 0);
    };
    // There is no tap between these calls: Enter stores the text and moves the editor to the next
    // blank, so the three words land in blanks 0, 1 and 2.
    type("went");
    type("buy");
    type("is");
    EXPECT_FALSE(edit->Visible()) << "Enter in the last blank ends editing";
    EXPECT_EQ(m.GetEditContents(), "went\r\nbuy\r\nis\r\n");
    test::SaveTestOutput(form.PaintToImage(), "filling_doing");
    // "buy" is neither "bought" nor "buys", so two of the three blanks are right.
    EXPECT_FLOAT_EQ(control->Done(), 2.0f / 3.0f);
    test::SaveTestOutput(form.PaintToImage(), "filling_done");
    control->Answer();
    // Answer fills in the first alternative, "bought", and not "buys". The two blanks that were
    // right read the same as before.
    EXPECT_EQ(m.GetEditContents(), "went\r\nbought\r\nis\r\n");
    test::SaveTestOutput(form.PaintToImage(), "filling_answered");
}

TEST(Filling, RepairMarksAnErrorAndTypesItsCorrection)
{
    std::uint32_t now = 1000;
    base::TGestureRecognizer gesture{nullptr, [&now] { return now; }};
    ui::TForm form;
    form.SetClientSize(440, 200);
    auto* control = new TExerciseFilling(&form);
    control->SetParent(&form);
    control->SetGestureRecognizer(&gesture);
    control->SetBounds(0, 0, 440, 200);
    base::TDEXImage boxes;
    ASSERT_TRUE(boxes.LoadFromFile(os::programDataFolder() + "/Interface/checkbox.dex"));
    boxes.SetScale(2);
    // The box image and the style are set before the text, since both shape the layout: the image
    // gives the boxes their size, the style decides that there are boxes.
    control->Filling().CheckBitmap = &boxes;
    control->Filling().SetFillStyle(FS::efsRepair);
    control->SetDataText(QStringLiteral("Yesterday he #went# home and ## ate rice."));
    TExerFillingModel& m = control->Filling();
    // Two blanks give four items: box, field, box, field.
    ASSERT_EQ(m.ItemCount(), 4);
    // The pause after the release keeps the two taps on the same box apart, so that they count as
    // two changes and not as one double tap.
    auto tap = [&](const QRectF& r) {
        control->MouseDown(ui::TMouseButton::Left, ui::ssLeft, float(r.center().x()), float(r.center().y()));
        now += 40;
        control->MouseUp(ui::TMouseButton::Left, 0, float(r.center().x()), float(r.center().y()));
        now += 1000;
    };
    controls::TExerciseCommonEdit* repair = m.GetItem(1)->frEditor;
    EXPECT_FALSE(repair->Visible);
    tap(m.GetItem(0)->frEditor->Region()); // ticked: "no error"
    tap(m.GetItem(0)->frEditor->Region()); // crossed: the error is marked, its correction opens
    // Taps take the box from 0 (untouched) to 1 (ticked) and then 2 (crossed). Crossed is the
    // right state for a part whose key is "0", and it is also what shows the field.
    EXPECT_EQ(Box(m, 0)->CheckValue(), 2);
    ASSERT_TRUE(repair->Visible);
    // The field can be tapped only now, because it stayed hidden until its box was crossed.
    tap(repair->Region());
    controls::TDibEdit* edit = control->Edit();
    ASSERT_TRUE(edit && edit->Visible());
    for (QChar c : QStringLiteral("goes")) {
        std::uint16_t key = 0;
        QChar ch = c;
        edit->KeyDown(key, ch, 0);
    }
    std::uint16_t enter = ui::vkReturn;
    QChar none;
    edit->KeyDown(enter, none, 0);
    // Enter looks for another field to edit. Field 3 is still hidden, as its box was not crossed,
    // so the editor closes.
    EXPECT_FALSE(edit->Visible()) << "the next repair field is hidden: editing ends";
    EXPECT_EQ(repair->Text(), "goes");
    tap(m.GetItem(2)->frEditor->Region()); // ticked: this blank has no error
    test::SaveTestOutput(form.PaintToImage(), "filling_repair_doing");
    // The error marked (right), its correction "goes" (wrong: "went"), the right part ticked,
    // and its empty correction: 3 of 4.
    EXPECT_FLOAT_EQ(control->Done(), 3.0f / 4.0f);
    test::SaveTestOutput(form.PaintToImage(), "filling_repair_done");
}

TEST(Filling, CheckBoxesTickedByTapsWithTheirImages)
{
    base::TDEXImage boxes;
    ASSERT_TRUE(boxes.LoadFromFile(os::programDataFolder() + "/Interface/checkbox.dex"));
    boxes.SetScale(2);
    // The model is driven directly here, without a control or a form. It keeps a pointer to the
    // box image, so the image is declared first and outlives it.
    TExerFillingModel m(QRectF(0, 0, 420, 200));
    m.CheckBitmap = &boxes;
    m.SetFillStyle(FS::efsCheck);
    m.SetDataText(QStringLiteral("Which are fruit? #x# apple  # # chair  #X# mango  # # spoon"));
    ASSERT_EQ(m.ItemCount(), 4);
    EXPECT_GE(m.LineHeight(), boxes.Height() + 4) << "a line holds a box";
    for (int i = 0; i < 4; ++i) {
        const QRectF r = m.GetItem(i)->frEditor->Region();
        // The region is compared with the image's scaled size, so the scale has to be set before
        // the text is laid out.
        EXPECT_EQ(r.size(), QSizeF(boxes.Width() + 4, boxes.Height())) << "the blank is its box and a margin";
    }
    RenderModel(m, "filling_check_doing");
    for (int i : {0, 2, 3}) { // apple, mango and (wrongly) spoon
        const QPointF p = m.GetItem(i)->frEditor->Region().center();
        // The model needs both the press and the release at the same point for one tick.
        m.MouseDown(float(p.x()), float(p.y()));
        m.MouseUp(float(p.x()), float(p.y()));
    }
    EXPECT_EQ(Box(m, 0)->CheckValue(), 1);
    EXPECT_EQ(Box(m, 1)->CheckValue(), 0);
    // Right: apple and mango ticked; chair and spoon were to be crossed (2), left empty / ticked.
    EXPECT_FLOAT_EQ(m.Done(), 2.0f / 4.0f);
    RenderModel(m, "filling_check_done");
    m.Answer();
    // Answer crosses the chair, whose key is "0". An untouched box has the value 0 but does not
    // count as right: a wrong choice has to be crossed.
    EXPECT_EQ(Box(m, 1)->CheckValue(), 2);
    RenderModel(m, "filling_check_answered");
}

TEST(Filling, RandomMarkupLaysOutInEveryStyle)
{
    // Fixed seed: markup characters, words, breaks and control characters in any order.
    const QString alphabet = QStringLiteral("#~`[](){}_|\t\r\n \\.,abcXx\x01");
    std::mt19937 rng(2812);
    for (int round = 0; round < 200; ++round) {
        QString text;
        // Up to 119 characters, and sometimes none, so the empty text is covered too.
        const int n = int(rng() % 120);
        for (int k = 0; k < n; ++k)
            text += alphabet[int(rng() % std::uint32_t(alphabet.size()))];
        // At 24 pixels hardly anything fits on a line, so wrapping and cutting happen nearly
        // everywhere. At 480 the same text has room.
        for (float width : {24.0f, 480.0f}) {
            TExerFillingModel m(QRectF(0, 0, width, 200));
            // Runs through the style values 0 to 6 in turn, giving each 28 or 29 of the 200 texts.
            // A further style would need a higher divisor.
            m.SetFillStyle(FS(round % 7));
            m.SetDataText(text);
            ASSERT_GE(m.LineHeight(), 1);
            for (int i = 0; i < m.ItemCount(); ++i)
                ASSERT_GE(m.GetItem(i)->frEditor->Region().width(), 1) << text.toStdString();
            // Feeds the model its own contents. This must work for every mix of boxes and fields,
            // including a model without items, before the mark is taken.
            m.SetEditContents(m.GetEditContents());
            const float mark = m.Done();
            // Both comparisons are false for a mark that is not a number, so a division of zero by
            // zero would fail here as well.
            ASSERT_TRUE(mark >= 0 && mark <= 1);
        }
    }
}

} // namespace
