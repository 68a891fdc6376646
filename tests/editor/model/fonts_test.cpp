// Character formats: equality, lookup and sharing, renumbering and merging with marks, the
// key:value text and descriptions, and measuring and drawing on the fixed-metrics engine.

#include "model_fixture.h"

#include "base/draw/canvas_recording.h"
#include "base/font/dib_font.h"

namespace lumora::editor::test {
namespace {

using base::TCanvasOpKind;
using base::TRecordingCanvas;

// Two formats count as equal when they would look the same: the face name is compared without
// regard to case, ftReserved is ignored, and a decoration's colour matters only while that
// decoration is on. CompareWithAttr takes a bare record and CompareWith another item; both must
// give the same answer for each row.
TEST_F(ModelTest, FormatEqualityForLookupAndMerging)
{
    TCharFormat a = format("Arial", 10);
    struct Row { const char* what; std::function<void(TCharFormat&)> change; bool equal; };
    const Row rows[] = {
        {"face case", [](TCharFormat& f) { f.SetFaceName(QStringLiteral("ARIAL")); }, true},
        {"underline colour without underline", [](TCharFormat& f) { f.ftUnderlineColor = 5; }, true},
        {"underline colour with underline", [](TCharFormat& f) { f.ftUnderline = 2; f.ftUnderlineColor = 5; }, false},
        {"shadow colour without shadow", [](TCharFormat& f) { f.ftShadColor = 7; }, true},
        {"shadow colour with shadow", [](TCharFormat& f) { f.ftShadow = 2; f.ftShadColor = 7; }, false},
        {"attr bit 5", [](TCharFormat& f) { f.ftAttr = 0x20; }, false},
        {"reserved", [](TCharFormat& f) { f.ftReserved = 99; }, true},
        {"script", [](TCharFormat& f) { f.ftScript = 1; }, false},
    };
    for (const Row& r : rows) {
        // Each row starts from a fresh copy of the base format, so one row's change cannot leak
        // into the next.
        TCharFormat b = a;
        r.change(b);
        // The left side takes over the changed side's style, so the colour alone decides the
        // result. In the row with underline 2 and colour 5, both sides carry underline 2; without
        // this copy the differing style would make them unequal and the row would prove nothing
        // about colours.
        TCharFormat left = a;
        if (b.ftUnderline)
            left.ftUnderline = b.ftUnderline; // same style, colours differ
        if (b.ftShadow)
            left.ftShadow = b.ftShadow;
        TFontItem x(left), y(b);
        EXPECT_EQ(x.CompareWithAttr(b), r.equal) << r.what;
        EXPECT_EQ(x.CompareWith(y), r.equal) << r.what;
    }
}

// A format byte holds a table index in its low seven bits and a mark in bit 0x80. Removing or
// merging entries must rewrite the index, keep the mark, and leave the bytes of line breaks and
// the terminator alone.
TEST_F(ModelTest, RenumberingAndMergingWorkOnIndexBitsAndCarryMarks)
{
    // The table already holds the default entry 0, so these two become entries 1 and 2.
    fonts().SearchFont(format("Arial", 10));
    fonts().SearchFont(format("Arial", 11));
    ASSERT_EQ(fonts().Count(), 3);
    // Six characters take one byte each, and two terminator bytes follow, which makes eight.
    setRaw(QString::fromUtf16(u"abc\r\nd"), QByteArray("\x81\x02\x80\x00\x01\x02\x00\x00", 8));
    // Deleting entry 1 sends its users to entry 0 and moves higher indexes down by one: 0x81
    // becomes 0x80, 0x02 becomes 0x01, and 0x80 stays. The LF byte remains 0x01 although the entry
    // it named is gone.
    fonts().DeleteFormat(1);
    EXPECT_EQ(formatBytes(), QByteArray("\x80\x01\x80\x00\x01\x01\x00\x00", 8)); // CR, LF, terminator untouched
    EXPECT_EQ(fonts().Count(), 2);

    // An entry used only by marked text is in use.
    setRaw(QStringLiteral("ab"), QByteArray("\x00\x81\x00\x00", 4));
    fonts().RemoveSames();
    EXPECT_EQ(fonts().Count(), 2);

    // Entry 2 equal to entry 0: merged into 0, marks kept.
    fonts().SearchFont(format("Courier", 9));
    // The duplicate is made by resetting an entry in place, because SearchFont would return the
    // existing equal entry instead of adding one.
    fonts().List[2]->ResetFont(fonts().GetFormatItem(0)->Format());
    // All three entries are in use here, so any entry that disappears does so by merging and not
    // for lack of use. 0x82 becomes 0x80: the index goes from 2 to 0 and the mark survives.
    setRaw(QStringLiteral("abc"), QByteArray("\x00\x01\x82\x00\x00", 5));
    fonts().RemoveSames();
    EXPECT_EQ(fonts().Count(), 2);
    EXPECT_EQ(formatBytes(0), QByteArray("\x00\x01\x80", 3));
    // Nothing uses entry 0: entry 1 becomes the default.
    setRaw(QStringLiteral("ab"), QByteArray("\x01\x01\x00\x00", 4));
    // The unused default is dropped and Arial slides from 1 to 0, so both text bytes must change
    // from 0x01 to 0x00 in the same step.
    fonts().RemoveSames();
    EXPECT_EQ(fonts().Count(), 1);
    EXPECT_EQ(fonts().GetFormatItem(0)->Format().FaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(formatBytes(0), QByteArray("\x00\x00", 2));
}

// GetFormat receives the index now used by the selection and the format wanted. It overwrites that
// entry only if no character outside the selection refers to it; otherwise it looks for an equal
// entry or adds a new one, so that unselected text keeps its look.
TEST_F(ModelTest, ApplyingAFormatEditsInPlaceOnlyWhenNothingOutsideUsesIt)
{
    // Sizes 9, 10 and 11 become entries 1, 2 and 3.
    for (int i = 1; i <= 3; ++i)
        fonts().SearchFont(format("Arial", 8 + i));
    setRaw(QStringLiteral("abcdef"), QByteArray("\x00\x03\x03\x03\x00\x00\x00\x00", 8));
    info->eiSelecting = true;
    // The selection covers b, c and d, which are the only characters using entry 3.
    info->eiSelStart = 1;
    info->eiSelEnd = 4;
    EXPECT_EQ(fonts().GetFormat(3, format("Georgia", 20)), 3);
    EXPECT_EQ(fonts().GetFormatItem(3)->Format().FaceName(), QStringLiteral("Georgia"));
    // One marked character outside the selection still uses it: a new entry.
    buf().FormatBuffer()[5] = 0x83;
    // 0x83 is index 3 plus the mark, so the usage check has to strip the mark before comparing.
    // Entry 3 stays Georgia for that character and Verdana is appended as entry 4.
    EXPECT_EQ(fonts().GetFormat(3, format("Verdana", 20)), 4);
    // An equal entry is reused.
    EXPECT_EQ(fonts().GetFormat(3, format("arial", 10)), 2);
    // In a template-based document the table does not grow.
    info->eiEditorType = TEditorDocumentType::dtUseTemplate;
    EXPECT_EQ(fonts().SearchFont(format("Unknown", 5)), fonts().Count() - 1);
}

// The search for other users must run over the whole text. A length cut to 16 bits would be 70000
// - 65536 = 4464, and the scan would stop long before position 69990.
TEST_F(ModelTest, SharingTestCountsPositionsBeyond65535)
{
    fonts().SearchFont(format("Arial", 10));
    QString text(70000, u'x');
    QByteArray bytes(70002, '\0');
    // This is the one use outside the selection; the use at position 10 lies inside it and does
    // not count as sharing.
    bytes[69990] = 1;
    bytes[10] = 1;
    setRaw(text, bytes);
    info->eiSelecting = true;
    info->eiSelStart = 0;
    info->eiSelEnd = 100;
    EXPECT_TRUE(fonts().OtherUseFont(1));
    // Since entry 1 is shared, the new format goes into entry 2 instead of replacing entry 1.
    EXPECT_EQ(fonts().GetFormat(1, format("Georgia", 9)), 2);
}

// Seven index bits allow entries 0 to 127. Once the table holds 128, both ways of adding return
// 128, an index that names no entry, and writing that index must leave the text as it was.
TEST_F(ModelTest, AFullTableNeverWritesAnIndexItDoesNotHold)
{
    // The loop runs on Count and not on the number of calls, because a format that is already
    // present adds nothing.
    for (int i = 1; fonts().Count() < kMaxFormats; ++i)
        fonts().SearchFont(format("Arial", i));
    EXPECT_EQ(fonts().SearchFont(format("Georgia", 9)), 128);
    EXPECT_EQ(fonts().AddFontFormat(format("Georgia", 9)), 128);
    setRaw(QStringLiteral("ab"), QByteArray("\x05\x05\x00\x00", 4));
    // Stored as a byte, 128 is 0x80, which would read back as entry 0 with the mark set.
    fonts().SetFormatChars(0, 1, 128);
    EXPECT_EQ(formatBytes(0), QByteArray("\x05\x05", 2));
    EXPECT_EQ(fonts().Count(), 128);
}

// Loading can bring in more entries than a format byte can address. Such an entry exists in the
// table, yet its index must not reach the text.
TEST_F(ModelTest, AnOverFullTableNeverWritesAnIndexAByteCannotHold)
{
    QByteArray section;
    // Each height differs, so record i holds size i + 1 and entry 129 is Arial 130.
    for (int i = 0; i < 130; ++i)
        section += format("Arial", i + 1).ToBytes();
    // LoadFrom returns the number of bytes consumed, at 84 per record.
    ASSERT_EQ(fonts().LoadFrom(section, 0, 130), 130 * 84);
    setRaw(QStringLiteral("ab"), QByteArray("\x05\x05\x00\x00", 4));
    // 129 is 0x81, which would read back as entry 1 with the mark set, so the call leaves both
    // bytes at 0x05.
    fonts().SetFormatChars(0, 1, 129);
    EXPECT_EQ(formatBytes(0), QByteArray("\x05\x05", 2));

    // A paste whose format equals entry 129 gets entry 0.
    TEditorInfo src(nullptr, QRectF(0, 0, 100, 100), &engine);
    // The source's only text uses its entry 0, so resetting that entry gives the pasted character
    // the format that matches entry 129 here.
    src.eiFonts->List[0]->ResetFont(format("Arial", 130));
    src.eiBuffers->InsertPlainText(QStringLiteral("z"));
    src.eiSelecting = true;
    src.eiSelStart = 0;
    src.eiSelEnd = 1;
    // Inserting at the front puts the pasted character at position 0, where its format byte is
    // checked below.
    info->eiIndex = 0;
    ASSERT_EQ(buf().InsertDataFrom(src.eiBuffers->GetPasteboardBlock()), 1u);
    EXPECT_EQ(buf().FormatBuffer()[0], 0);
}

// Entry 0 must exist after every operation here, since zero format bytes refer to it. Loading no
// records, clearing, and deleting the last entry each leave a count of one.
TEST_F(ModelTest, TheTableIsNeverEmpty)
{
    EXPECT_EQ(fonts().LoadFrom(QByteArray(), 0, 0), 0);
    EXPECT_EQ(fonts().Count(), 1);
    fonts().Clear();
    EXPECT_EQ(fonts().Count(), 1);
    fonts().DeleteFormat(0);
    EXPECT_EQ(fonts().Count(), 1);
    // An index past the end still yields an item, and its colour reads as 0, so callers get a
    // usable result for a stray index.
    EXPECT_NE(fonts().GetFormatItem(57), nullptr);
    EXPECT_EQ(fonts().GetFontColor(57), 0u);
    EXPECT_EQ(fonts().LoadFrom(QByteArray(100, '\0'), 0, 2), -1); // 168 bytes are not there
}

// These calls edit entries in place, so text using them changes without its format bytes being
// touched. Entry 0 is the default at size 14, entry 1 bold Arial 12, entry 2 plain Arial 10.
TEST_F(ModelTest, WholeTableChangesOfCharacterFormats)
{
    fonts().SearchFont(format("Arial", 12, kAttrBold));
    fonts().SearchFont(format("Arial", 10));
    fonts().ChangeFontSize(12, 16);
    EXPECT_EQ(fonts().GetFormatItem(1)->Format().ftHeight, 16);
    EXPECT_EQ(fonts().GetFormatItem(2)->Format().ftHeight, 10);

    TChangeFont c;
    c.OldName = QStringLiteral("ARIAL");
    c.NewName = QStringLiteral("Georgia");
    // OldSize narrows the change: the face name matches both Arial entries regardless of case, but
    // only entry 2 has size 10.
    c.OldSize = 10;
    c.Bold = 1;
    c.Size = 11;
    fonts().ChangeFontName(c);
    EXPECT_EQ(fonts().GetFormatItem(1)->Format().FaceName(), QStringLiteral("Arial")); // size 16: stopped
    EXPECT_EQ(fonts().GetFormatItem(2)->Format().FaceName(), QStringLiteral("Georgia"));
    EXPECT_EQ(fonts().GetFormatItem(2)->Format().ftAttr, kAttrBold);
    EXPECT_EQ(fonts().GetFormatItem(2)->Format().ftHeight, 11);

    fonts().EnlargeReduceSize(-2);
    EXPECT_EQ(fonts().GetFormatItem(1)->Format().ftHeight, 14);
    EXPECT_EQ(fonts().GetFormatItem(0)->Format().ftHeight, 12);
    // 14 - 40000 is -39986, which is held at -32768. Wrapping to 16 bits would instead turn the
    // reduction into a size of 25550.
    fonts().EnlargeReduceSize(-40000); // held to the field's range, fonts still built
    EXPECT_EQ(fonts().GetFormatItem(1)->Format().ftHeight, -32768);
    EXPECT_GT(fonts().GetFormatItem(1)->FontHeight(), 0);

    // Monochrome turns this light grey into white, while the black of entry 1 stays black.
    fonts().GetFormatItem(0)->SetColor(0xE0E0E0);
    fonts().Monochrome();
    EXPECT_EQ(fonts().GetFormatItem(0)->Format().ftColor, 0xFFFFFFu);
    EXPECT_EQ(fonts().GetFormatItem(1)->Format().ftColor, 0u);
}

// ToText and InitFromText must agree on each field that is written. Negative script values, a face
// name with a space and a hyphen, and all decoration colours have to survive.
TEST_F(ModelTest, KeyValueTextRoundTripsAndClamps)
{
    TCharFormat f = format("Noto Serif-Condensed", 14, 0x0B);
    f.ftColor = 0x00112233;
    f.ftShadow = 3;
    f.ftShadColor = 0x00445566;
    f.ftScript = -1;
    f.ftUnderline = 13;
    f.ftUnderlineColor = 0x00778899;
    f.ftStrikethrough = 2;
    f.ftStrikeColor = 0x00AABBCC;
    f.ftReserved = 4;
    TFontItem item(f);
    auto back = TFontItem::InitFromText(item.ToText());
    TCharFormat expected = f;
    // ftReserved is not part of the text, so it comes back as 0.
    expected.ftReserved = 0;
    EXPECT_EQ(back->Format(), expected);

    TFontItem def(info->GetDefaultCharFormat());
    EXPECT_EQ(def.ToText(), QStringLiteral("Font(Fontname:Times New Roman;Height:14;Attr:0;Color:000000;Shadow:0;"
                                           "ShadColor:000000;Scale:0;Script:0;Underline:0;UnderlineColor:000000;"
                                           "Strikethrough:0;StrikeColor:000000)"));
    // The parser trims blanks around keys and values, skips unknown keys and parts without a
    // colon, and reads a value that is not a number as 0. Numbers are held to the field's range:
    // 99999 becomes 32767 and 300 becomes 255.
    auto odd = TFontItem::InitFromText(QStringLiteral("Font( Height : 99999 ; Attr:300;Bogus:1;nocolon;Scale:x)"));
    EXPECT_EQ(odd->Format().ftHeight, 32767);
    EXPECT_EQ(odd->Format().ftAttr, 255);
    EXPECT_EQ(odd->Format().ftScale, 0);
    // The leading word is matched by case; with a lower-case start the whole text is rejected and
    // Height is not applied either.
    EXPECT_EQ(TFontItem::InitFromText(QStringLiteral("font(Height:3)"))->Format(), TCharFormat());
}

// Parts that are not set still leave their separators behind, which is why the expected texts
// contain an empty "; ;" and trailing blanks.
TEST_F(ModelTest, Descriptions)
{
    TCharFormat f = format("Arial", 12, kAttrBold | kAttrItalic);
    f.ftUnderline = 2;
    f.ftShadow = 2;
    f.ftScript = 1;
    TFontItem item(f);
    EXPECT_EQ(item.EnglishDescription(),
              QStringLiteral("~BCharacter format:~b\r\n     Font name: Arial; Font size: 12;\r\n     Bold; Italic; "
                             "Underline; ; \r\n     Shadow: 2; Scale: 100%; Superscript"));
    TFontItem plain(format("Arial", 12));
    EXPECT_EQ(plain.Description(),
              QString::fromUtf8("Định dạng chữ:\r\n     Font chữ: Arial; Cỡ chữ: 12;\r\n     Bình thường; ; \r\n"
                                "     Không đổ bóng; Co giãn: 100%; "));
}

TEST_F(ModelTest, MeasuringOnTheSystemPath)
{
    // 12 points at scale 1: em 16 px, characters 8, spaces 4, line 20, baseline 16.
    TFontItem& item = *fonts().GetFormatItem(fonts().SearchFont(format("Arial", 12)));
    EXPECT_DOUBLE_EQ(item.FontHeight(), 20);
    EXPECT_DOUBLE_EQ(item.Baseline(), 16);
    EXPECT_DOUBLE_EQ(item.TextWidth(QStringLiteral("a")), 8);
    EXPECT_DOUBLE_EQ(item.TextWidth(QStringLiteral("a ")) - item.TextWidth(QStringLiteral("a")), 4);
    EXPECT_DOUBLE_EQ(item.CharWidth(QChar(u' ')), 4);
    // A superscript of 14 points is made at 10 points and raised by a third of its baseline.
    TCharFormat sup = format("Arial", 14);
    sup.ftScript = 1;
    TFontItem& s = *fonts().GetFormatItem(fonts().SearchFont(sup));
    // Points become pixels by 96 / 72, so 10 points give about 13.33, and a third of that raises
    // the run by about 4.44. Negative positions go up, positive ones down.
    EXPECT_DOUBLE_EQ(s.Baseline(), 10 * 96.0 / 72.0);
    EXPECT_DOUBLE_EQ(s.Position(), -s.Baseline() / 3);
    sup.ftScript = -1;
    TFontItem& sub = *fonts().GetFormatItem(fonts().SearchFont(sup));
    EXPECT_DOUBLE_EQ(sub.Position(), sub.Baseline() / 4);
    // Scale 2: document units stay, device pixels double.
    info->eiScale = 2;
    // The fonts are rebuilt after each change of scale and before measuring, so that the widths
    // come from fonts made for the new scale.
    fonts().RecreateFonts();
    EXPECT_DOUBLE_EQ(item.TextWidth(QStringLiteral("ab")), 16);
    // Justified measuring spreads the extra width over the spaces.
    info->eiScale = 1;
    fonts().RecreateFonts();
    SetTextJustification(6, 2, 1);
    // Six extra units over two spaces add 3 to each: 24 for the letters plus 2 x 7 for the spaces
    // gives 38.
    EXPECT_DOUBLE_EQ(item.TextWidth(QStringLiteral("a b c")), 3 * 8 + 2 * (4 + 3));
    // Justification is shared state, not part of an item, so it is cleared here to keep later
    // measurements from being widened.
    SetTextJustification(0, 0, 1);
}

// The part after the hyphen is removed from the family name in any case, and it selects a stretch
// only if it is known; "Whatever" leaves the font unstretched.
TEST_F(ModelTest, StretchSuffixSelectsTheStretch)
{
    struct Row { const char* face; int stretch; };
    for (const Row& r : {Row{"Arial-Narrow", QFont::SemiCondensed}, Row{"Arial-condensed", QFont::Condensed},
                         Row{"Arial-Whatever", QFont::Unstretched}, Row{"Arial", QFont::Unstretched}}) {
        TFontItem& item = *fonts().GetFormatItem(fonts().SearchFont(format(r.face, 12)));
        EXPECT_EQ(item.SystemFont()->Font().stretch(), r.stretch) << r.face;
        EXPECT_EQ(item.SystemFont()->Font().family(), QStringLiteral("Arial")) << r.face;
    }
}

// The extra width is split into a whole part per space and a remainder: 7 over 3 spaces gives 2
// each with 1 left over, while the fractional share is 7 / 3.
TEST_F(ModelTest, Justification)
{
    SetTextJustification(7, 3, 1);
    // This refers to the shared record itself, so the checks after the later calls see the new
    // values without fetching it again.
    const base::TTextJustificationInfo& j = base::SharedJustificationInfo();
    EXPECT_EQ(j.dfJustifyAdd, 2);
    EXPECT_EQ(j.dfJustifyError, 1);
    EXPECT_EQ(j.dfJustifyRunning, 1);
    EXPECT_EQ(j.dfJustifyRunningGetWidth, 1);
    EXPECT_DOUBLE_EQ(JustificationExtraPerSpace(), 7.0 / 3.0);
    SetTextJustification(7, 1, 1);
    EXPECT_EQ(j.dfJustifyAdd, 7);
    // With a single space the whole 7 sits in dfJustifyAdd with no remainder, and the fractional
    // share is reported as 0.
    EXPECT_DOUBLE_EQ(JustificationExtraPerSpace(), 0);
    SetTextJustification(0, 0, 1);
    EXPECT_EQ(j.dfJustifyAdd, 0);
}

TEST_F(ModelTest, WrappedTextAndLeaders)
{
    TFontItem& item = *fonts().GetFormatItem(fonts().SearchFont(format("Arial", 12)));
    TRecordingCanvas canvas(nullptr, QSize(400, 400));
    // "abc def": the box holds "abc" (24 px) but not "abc def" (60).
    const QString text = QStringLiteral("abc def");
    // The result is the height used: two lines of 20. The space at the break belongs to neither
    // run.
    EXPECT_DOUBLE_EQ(item.DrawText(&canvas, QRectF(0, 0, 30, 100), text.constData(), int(text.size()), 3), 40);
    auto runs = canvas.OfKind(TCanvasOpKind::Text);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, QStringLiteral("abc"));
    EXPECT_EQ(runs[1].Text, QStringLiteral("def"));
    EXPECT_DOUBLE_EQ(runs[1].P1.y(), 20);
    // DrawText must leave the shared justification cleared, or the next text measured would be too
    // wide.
    EXPECT_EQ(base::SharedJustificationInfo().dfJustifyAdd, 0);
    // A box too narrow for the first word: no break precedes the overflow, so the rest of
    // the run is one clipped line and drawing ends.
    TRecordingCanvas narrow(nullptr, QSize(400, 400));
    const QString words = QStringLiteral("abc def\r\nghi");
    EXPECT_DOUBLE_EQ(item.DrawText(&narrow, QRectF(0, 0, 0, 100), words.constData(), int(words.size()), 3), 20);
    // A CR break takes its LF with it: two lines, not an empty one between.
    TRecordingCanvas wide(nullptr, QSize(400, 400));
    // Counting CR and LF as separate breaks would give three lines and a height of 60.
    EXPECT_DOUBLE_EQ(item.DrawText(&wide, QRectF(0, 0, 300, 100), words.constData(), int(words.size()), 0), 40);
    const auto wideRuns = wide.OfKind(TCanvasOpKind::Text);
    ASSERT_EQ(wideRuns.size(), 2u);
    EXPECT_EQ(wideRuns[1].Text, QStringLiteral("ghi"));

    // Bitmap path, 10 px: a leader character is 5 wide.
    info->eiUseDibFont = true;
    fonts().RecreateFonts();
    TFontItem& bm = *fonts().GetFormatItem(fonts().SearchFont(format("Arial", 10)));
    ASSERT_TRUE(bm.HasBitmapFont());
    TRecordingCanvas leaders(nullptr, QSize(400, 400));
    bm.DrawLeader(&leaders, 10, 40, 0, 1);
    std::vector<double> xs;
    for (const auto& op : leaders.OfKind(TCanvasOpKind::Text))
        xs.push_back(op.P1.x());
    // The leader keeps one character width free at both ends: from 10 to 40 the first starts at
    // 15, and the last starts at 30 and ends at 35.
    EXPECT_EQ(xs, (std::vector<double>{15, 20, 25, 30}));
    // A leader of no width returns at once.
    TCharFormat tiny = format("Arial", 10);
    tiny.ftHeight = 1;
    TFontItem& none = *fonts().GetFormatItem(fonts().SearchFont(tiny));
    TRecordingCanvas empty(nullptr, QSize(10, 10));
    // With a step of 0 a walk towards 1e9 would not advance, so a missing check would show up as a
    // hang.
    none.DrawLeader(&empty, 0, 1e9, 0, 2);
    EXPECT_TRUE(empty.Ops.empty());
}

// The font that gets built has its size held to a workable range, while the record keeps the odd
// value. At 96 / 72, 32767 points would be about 43689 pixels, yet the line height must stay below
// 2000.
TEST_F(ModelTest, HostileHeightsBuildAndMeasure)
{
    for (int h : {-5, 0, 3, 32767}) {
        TCharFormat f = format("Arial", h);
        // Superscript shrinks the size further, so small heights must still not end up as a font
        // of no height.
        f.ftScript = 1;
        TFontItem& item = *fonts().GetFormatItem(fonts().SearchFont(f));
        EXPECT_EQ(item.Format().ftHeight, h); // the record keeps its value
        EXPECT_GT(item.FontHeight(), 0);
        EXPECT_LT(item.FontHeight(), 2000);
        EXPECT_GE(item.TextWidth(QStringLiteral("abc")), 0);
    }
}

TEST_F(ModelTest, UnderlineAndStrikeOnTheSystemPath)
{
    TCharFormat f = format("Arial", 12);
    f.ftStrikethrough = 1;
    TFontItem& item = *fonts().GetFormatItem(fonts().SearchFont(f));
    // TextOut takes the underline from this field, which the caller sets before drawing; the
    // strike comes from the item's format.
    item.CurrentUnderline = 2;
    TRecordingCanvas canvas(nullptr, QSize(200, 100));
    const QString text = QStringLiteral("ab");
    // The y passed in is the baseline, while the recorded run is placed by its top, 30 - 16 = 14.
    EXPECT_DOUBLE_EQ(item.TextOut(&canvas, text.constData(), 2, 10, 30), 16);
    const auto text0 = canvas.OfKind(TCanvasOpKind::Text);
    ASSERT_EQ(text0.size(), 1u);
    EXPECT_DOUBLE_EQ(text0[0].P1.y(), 30 - 16); // top = baseline - FBaseline
    EXPECT_GE(canvas.Ops.size(), 3u);           // the run, the underline and the strike band
}

TEST_F(ModelTest, ARunDrawnWithoutItsWidthDrawsWhatAMeasuredRunDraws)
{
    // The last run of a line is drawn without its width (nothing follows it); its underline
    // and strike band still need the width.
    struct Case {
        const char* name;
        std::uint8_t underline, strike;
    };
    for (const Case& c : {Case{"plain", 0, 0}, Case{"underlined", 2, 0}, Case{"struck", 0, 1}, Case{"zigzag and struck", 13, 2}}) {
        SCOPED_TRACE(c.name);
        TCharFormat f = format("Arial", 12);
        f.ftStrikethrough = c.strike;
        TFontItem& item = *fonts().GetFormatItem(fonts().SearchFont(f));
        // The plain and underlined rows have equal formats and so share one item; the field must
        // be set on each pass or the previous row's value would remain.
        item.CurrentUnderline = c.underline;
        TRecordingCanvas measured(nullptr, QSize(200, 100)), unmeasured(nullptr, QSize(200, 100));
        const QString text = QStringLiteral("ab cd");
        const double w = item.TextOut(&measured, text.constData(), 5, 10, 30);
        // The last argument says that the caller does not need the width.
        const double u = item.TextOut(&unmeasured, text.constData(), 5, 10, 30, false);
        EXPECT_GT(w, 0);
        // Without decorations the width is not worked out and 0 is returned. With one it is needed
        // anyway, so the result equals the measured width, here 4 x 8 + 4 = 36.
        EXPECT_DOUBLE_EQ(u, c.underline || c.strike ? w : 0);
        // The sizes must match before the loop below, which uses one index for both lists.
        ASSERT_EQ(unmeasured.Ops.size(), measured.Ops.size());
        // A plain run records no more than one operation; any decoration adds at least one more.
        EXPECT_EQ(measured.Ops.size() > 1, c.underline || c.strike);
        for (std::size_t i = 0; i < measured.Ops.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(unmeasured.Ops[i].Kind, measured.Ops[i].Kind);
            EXPECT_EQ(unmeasured.Ops[i].P1, measured.Ops[i].P1);
            EXPECT_EQ(unmeasured.Ops[i].P2, measured.Ops[i].P2);
            EXPECT_EQ(unmeasured.Ops[i].Dst, measured.Ops[i].Dst);
            EXPECT_EQ(unmeasured.Ops[i].Text, measured.Ops[i].Text);
        }
    }
}

} // namespace
} // namespace lumora::editor::test
