/*
 * Takes a multiple-check table through its life in a scene: text is parsed into headers and rows,
 * the check mode picks a style, cells are tapped and scored, and settings are copied, saved and
 * read back from whole and damaged records. The fixture adds the table, starts play and aims taps
 * at cells, while Rows flattens the parsed table into one string that can be compared at a glance.
 * Scoring follows a fixed order: add the table, set mode and macros, start play, tap, set the
 * status to Done, then read the mark.
 */
#include "scene/interactive/multi_checker_object.h"

#include "base/core/string_list.h"
#include "base/draw/dib_context.h"
#include "scene/core/property_names.h"
#include "scene/core/value_text.h"
#include "scene/interactive/support/exercise_checks.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumora::scene {
namespace {

using exercises::TExerciseMultiCheckStyle;
using test::KindRecord;
using test::Number;
using test::ReadRecord;
using test::Text;

// Which words are nouns and which are verbs.
const QString kWords = QStringLiteral("Word\tNoun\tVerb\r\n"
                                      "10\\teacher\r\n"
                                      "01\\swim\r\n"
                                      "10\\happiness");

// The rows as "sentence#expected marks", one after another.
std::string Rows(const TDGObjMultiChecker& multi)
{
    std::string out;
    const exercises::TExerMultiCheckModel& m = multi.MultiCheck();
    for (int i = 0; i < m.RowCount(); ++i) {
        const exercises::TExerMultiCheckItem& row = m.Row(i);
        out += (i ? " | " : "") + row.Sentence.toStdString() + '#';
        // Count, not the size of Answer, limits how many entries belong to the row.
        for (int c = 0; c < row.Count; ++c)
            out += char('0' + row.Answer[std::size_t(c)]);
    }
    return out;
}

class MultiCheckerTest : public test::InteractiveStage {
protected:
    // The scene owns the table after Add, and the returned pointer is only borrowed. With the
    // default arguments the table covers (20, 20) to (380, 240) in the scene.
    TDGObjMultiChecker* AddTable(const QString& data, float x = 20, float y = 20, int width = 360, int height = 220)
    {
        auto m = std::make_unique<TDGObjMultiChecker>();
        m->FName = QStringLiteral("Words");
        m->SetPosition(x, y);
        m->SetSize(width, height);
        TDGObjMultiChecker* raw = Add(std::move(m));
        raw->SetDataText(data);
        return raw;
    }
    // Plays the scene; an object added after the scene first played is readied on its own
    // and takes input from the next frame on.
    void Start(TDGObjExercise& object)
    {
        Play();
        // Guarded so that an object which Play has already readied does not go through BeforePlay
        // a second time.
        if (!object.Initialized())
            object.BeforePlay();
        Frames(1);
    }
    void TapCell(const TDGObjMultiChecker& multi, int row, int column)
    {
        // CellRect is in the model's coordinates; taking off the origin and adding the object's
        // position gives a scene point. With the object at (20, 20) and an origin of (0, 0), a
        // cell centre of (100, 50) is tapped at (120, 70).
        const QPointF p = multi.MultiCheck().CellRect(row, column).center() - multi.Origin() + QPointF(multi.Fx, multi.Fy);
        TMouseGestureInfo tap;
        tap.JustTapped = true;
        scene().MouseMove(float(p.x()), float(p.y()));
        scene().MouseDown(float(p.x()), float(p.y()));
        scene().MouseUp(tap, float(p.x()), float(p.y()));
    }
};

TEST_F(MultiCheckerTest, CheckModeChoosesTheModelsStyle)
{
    struct Case {
        const char* value;
        int mode;
        TExerciseMultiCheckStyle style;
    };
    // Only 0 and 2 have styles of their own; the other numbers tried here, 3 and 255, fall back to
    // options yet are kept as given. Text that is not a number reads as 0 and so gives check
    // boxes, not the default mode of 1.
    const Case cases[] = {
        {"1", 1, TExerciseMultiCheckStyle::mcOptions},   {"3", 3, TExerciseMultiCheckStyle::mcOptions},
        {"255", 255, TExerciseMultiCheckStyle::mcOptions}, {"0", 0, TExerciseMultiCheckStyle::mcChecks},
        {"2", 2, TExerciseMultiCheckStyle::mcThreeStates}, {"two", 0, TExerciseMultiCheckStyle::mcChecks},
    };
    for (const Case& c : cases) {
        // A new object for each value, so that the default is seen before every change and no case
        // starts from the mode of the one before.
        TDGObjMultiChecker multi;
        EXPECT_EQ(multi.CheckMode(), 1);
        EXPECT_EQ(multi.MultiCheck().Style(), TExerciseMultiCheckStyle::mcOptions);
        multi.SetPropText(QStringLiteral("CheckMode"), QString::fromUtf8(c.value));
        EXPECT_EQ(multi.CheckMode(), c.mode) << c.value;
        EXPECT_EQ(multi.MultiCheck().Style(), c.style) << c.value;
    }
}

TEST_F(MultiCheckerTest, CopyTakesTheSettingsRowsAndCheckMode)
{
    TDGObjMultiChecker* multi = AddTable(kWords);
    // Mode 0 differs from the default of 1, so a copy that lost the setting would show it.
    multi->SetValue(pcCheckMode, 0, {}, nullptr);
    multi->SetValue(pcSpacing, 7, {}, nullptr);
    multi->SetValue(pcHeaderColor, 0x203040, {}, nullptr);
    multi->SetValue(pcHeaderFontSize, 15.5, {}, nullptr);
    multi->SetValue(pcShowLines, 0, {}, nullptr);
    const KindInfo* info = Kinds().find(kMultiCheckerKindCode);
    ASSERT_NE(info, nullptr);
    // The factory is reached through the kind's registry entry and returns a base pointer, hence
    // the cast before anything of the table can be checked.
    std::unique_ptr<TDGObjBase> copy = info->copyFactory(*multi);
    auto* copied = dynamic_cast<TDGObjMultiChecker*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->CheckMode(), 0);
    EXPECT_EQ(copied->MultiCheck().Style(), TExerciseMultiCheckStyle::mcChecks);
    EXPECT_EQ(Rows(*copied), Rows(*multi));
    // Compares the property text from the CheckMode line to the end. Lines before it are left out,
    // which is why the data text gets a check of its own below.
    const auto ownLines = [](const TDGObjMultiChecker& m) {
        const QString text = m.GetPropsText();
        return text.mid(text.indexOf(QStringLiteral("\rCheckMode:")));
    };
    EXPECT_EQ(ownLines(*copied), ownLines(*multi));
    EXPECT_EQ(Text(*copied, pcDataText), kWords);
    EXPECT_EQ(copied->MultiCheck().ItemDistance(), 7);
    EXPECT_EQ(copied->MultiCheck().HeaderColor, 0x203040u);
    EXPECT_EQ(copied->MultiCheck().HeaderFont().Size, 15.5f);
    // The copy's check mode follows every later change.
    const struct {
        int mode;
        TExerciseMultiCheckStyle style;
    } steps[] = {{2, TExerciseMultiCheckStyle::mcThreeStates},
                 {0, TExerciseMultiCheckStyle::mcChecks},
                 {1, TExerciseMultiCheckStyle::mcOptions}};
    // The copy starts at mode 0, so each step is a real change: 0 to 2, 2 to 0, then 0 to 1.
    for (const auto& s : steps) {
        copied->SetValue(pcCheckMode, s.mode, {}, nullptr);
        EXPECT_EQ(Number(*copied, pcCheckMode), s.mode);
        EXPECT_EQ(copied->MultiCheck().Style(), s.style) << s.mode;
    }
}

TEST_F(MultiCheckerTest, HeaderFontSizeIsDrawnWithinBounds)
{
    struct Case {
        const char* value;
        double stored;
        float drawn;
    };
    // The stored value is kept as given and only the drawn size is held between 1 and 500: 1000000
    // is stored but drawn at 500, and -30 is stored but drawn at 1. Text that is not a number
    // stores 12.
    const Case cases[] = {
        {"1000000", 1000000, 500}, {"14.5", 14.5, 14.5f}, {"0", 0, 1}, {"-30", -30, 1}, {"big", 12, 12},
    };
    for (const Case& c : cases) {
        TDGObjMultiChecker multi;
        multi.SetSize(300, 200);
        multi.SetDataText(kWords);
        multi.SetPropText(QStringLiteral("HFontsize"), QString::fromUtf8(c.value));
        EXPECT_EQ(Number(multi, pcHeaderFontSize), c.stored) << c.value;
        EXPECT_EQ(multi.MultiCheck().HeaderFont().Size, c.drawn) << c.value;
        // The header's height has to stay bounded as well, even while the stored size is 1000000.
        EXPECT_LT(multi.MultiCheck().HeaderHeight(), 2000) << c.value;
        EXPECT_TRUE(multi.GetPropsText().contains(QStringLiteral("HFontsize:") + DGFloatToStr(c.stored)));
    }
    TDGObjMultiChecker multi;
    // The numeric route has the same upper limit as the text route above.
    multi.SetValue(pcHeaderFontSize, 1e9, {}, nullptr);
    EXPECT_EQ(multi.MultiCheck().HeaderFont().Size, 500);
}

TEST_F(MultiCheckerTest, DataTextGivesHeadersAndRows)
{
    struct Case {
        const char* data;
        const char* headers;
        const char* rows;
    };
    // The first line gives the headers, split at tabs; each later line is a key of 1s and 0s, a
    // backslash and the sentence. A line with an empty key or no backslash still takes up a row,
    // but an empty one. CR LF, LF and CR each end a line, and a final CR adds no row.
    const Case cases[] = {
        {"Câu\tDanh từ\tĐộng từ", "Câu|Danh từ|Động từ", ""},
        {"Word\tNoun\tVerb\r\n10\\book\r\n\\no key here\r\nno backslash", "Word|Noun|Verb", "book#12 | # | #"},
        {"Word\tPast\r\n1\\went\n0\\go\r", "Word|Past", "went#1 | go#2"},
    };
    for (const Case& c : cases) {
        TDGObjMultiChecker multi;
        multi.SetDataText(QString::fromUtf8(c.data));
        EXPECT_EQ(multi.MultiCheck().Captions().join(QLatin1Char('|')).toStdString(), c.headers) << c.data;
        EXPECT_EQ(Rows(multi), c.rows) << c.data;
    }
}

TEST_F(MultiCheckerTest, TappedMarksAreScoredByDone)
{
    struct Case {
        int mode;
        std::vector<std::pair<int, int>> taps; // row, column
        double mark;
    };
    // In mode 1 one tap settles a row, so tapping column 0 throughout gets rows 0 and 2 right and
    // row 1 wrong: 2/3. In mode 0 an untouched box does not count as unmarked: rows 0 and 1 have
    // both columns set and are right, but row 2 has only column 0 tapped and fails, again 2/3.
    const Case cases[] = {
        {1, {{0, 0}, {1, 1}, {2, 0}}, 1.0},
        {1, {{0, 0}, {1, 0}, {2, 0}}, 2.0 / 3},
        {1, {}, 0.0},
        // Check boxes: a column expected unmarked needs two taps.
        {0, {{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}, {1, 0}, {2, 0}}, 2.0 / 3},
    };
    TDGObjBase* shown = nullptr;
    for (const Case& c : cases) {
        // Each case on a new object laid over the last one, which is hidden.
        if (shown)
            shown->SetEnabled(false);
        TDGObjMultiChecker* multi = AddTable(kWords);
        shown = multi;
        multi->SetValue(pcCheckMode, c.mode, {}, nullptr);
        auto macro = Compiled(QStringLiteral("Log \"changed\""));
        ASSERT_TRUE(multi->SetCustomMacro(1, macro));
        multi->BindMacros();
        // The first case is readied by Play itself; later tables join a scene that has already
        // played and may need the separate BeforePlay.
        Start(*multi);
        for (const auto& [row, column] : c.taps)
            TapCell(*multi, row, column);
        // Macro 1 runs once for each tap, including the second tap that turns a mark into an
        // unmark.
        EXPECT_EQ(stage.log.size(), qsizetype(c.taps.size())) << c.mode;
        // Setting the status to Done is what scores the table, so it must come before the mark is
        // read.
        multi->SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
        EXPECT_NEAR(Number(*multi, pcResultMark), c.mark, 1e-6) << c.mode << ' ' << c.taps.size();
    }
}

TEST_F(MultiCheckerTest, SavedRecordReadsBackUnchanged)
{
    // The second text mixes LF and CR line ends and has letters outside ASCII, so both the line
    // ends and the encoding are put to the test.
    const QString texts[] = {kWords, QStringLiteral("Câu\tĐúng\tSai\n10\\Hà Nội là thủ đô.\r01\\Mặt trời mọc ở phía tây.")};
    for (const QString& data : texts) {
        TDGObjMultiChecker* multi = AddTable(data);
        multi->SetValue(pcCheckMode, 2, {}, nullptr);
        multi->SetValue(pcHeaderFontname, 0, QStringLiteral("DejaVu Sans"), nullptr);
        multi->SetValue(pcHeaderFontBold, 0, {}, nullptr);
        multi->SetValue(pcHeaderTextColor, 0x00FFFF, {}, nullptr);
        multi->SetValue(pcHighlightColor, 0x445566, {}, nullptr);
        QByteArray written;
        ASSERT_TRUE(multi->Write(written));
        std::unique_ptr<TDGObjBase> object = ReadRecord(scene(), written);
        auto* again = dynamic_cast<TDGObjMultiChecker*>(object.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetPropsText(), multi->GetPropsText());
        EXPECT_EQ(Rows(*again), Rows(*multi));
        EXPECT_EQ(again->MultiCheck().Captions(), multi->MultiCheck().Captions());
        EXPECT_EQ(again->MultiCheck().Style(), TExerciseMultiCheckStyle::mcThreeStates);
        EXPECT_EQ(Text(*again, pcHeaderFontname), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(Number(*again, pcHeaderFontBold), 0);
        EXPECT_EQ(Number(*again, pcHeaderTextColor), 0x00FFFF);
        QString normalised = data;
        // CR LF is folded to LF first. If lone CRs were replaced first, each CR LF would become
        // two line ends and the expected text would gain blank lines.
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        normalised.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(Text(*again, pcDataText), normalised);
    }
}

TEST_F(MultiCheckerTest, HandLaidRecordLoadsItsTable)
{
    // In a record CR ends a property, so line breaks inside Text are written as the escape
    // character 1B. The literal is split after each \x1b because a hex escape takes in every hex
    // digit that follows: joined to the next line, it would swallow the 10 of the key.
    const QByteArray record = KindRecord(kMultiCheckerKindCode,
                                         QByteArray("Name:M\rWidth:320\rHeight:200\r"
                                                    "Text:Word\tNoun\tVerb\x1b"
                                                    "10\\table\x1b"
                                                    "01\\read\r"
                                                    "CheckMode:0\rSpacing:4\rShowLines:0\rHFont:DejaVu Serif\r"
                                                    "HFontsize:x\rHFontBold:0\rHeaderColor:$00102030\r"));
    std::unique_ptr<TDGObjBase> object = ReadRecord(scene(), record);
    auto* multi = dynamic_cast<TDGObjMultiChecker*>(object.get());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->FStyle, kMultiCheckerKindCode);
    EXPECT_EQ(Rows(*multi), "table#12 | read#21");
    EXPECT_EQ(multi->MultiCheck().Style(), TExerciseMultiCheckStyle::mcChecks);
    EXPECT_EQ(multi->MultiCheck().ItemDistance(), 4);
    EXPECT_FALSE(multi->MultiCheck().DisplayLine());
    EXPECT_EQ(multi->HeaderFontName(), QStringLiteral("DejaVu Serif"));
    // The record gives x as the size, which is not a number, so the size is 12.
    EXPECT_EQ(multi->HeaderFontSize(), 12);
    EXPECT_FALSE(multi->HeaderFontBold());
    EXPECT_EQ(multi->MultiCheck().HeaderColor, 0x102030u);
    test::ExpectTruncationsRefused(scene(), record);
}

TEST_F(MultiCheckerTest, CorruptedRecordsFailOrGiveAnObject)
{
    TDGObjMultiChecker* multi = AddTable(kWords);
    QByteArray record;
    ASSERT_TRUE(multi->Write(record));
    // A damaged record has no expected content, so the result of Rows is dropped. The call is
    // there to walk every row and answer of an object that was still read.
    test::ReadDamagedRecords<TDGObjMultiChecker>(scene(), record, 52,
                                  [](const TDGObjMultiChecker& again) { (void)Rows(again); });
}

TEST_F(MultiCheckerTest, PropertyListAddsTheKindsCodesInOrder)
{
    TDGObjMultiChecker multi;
    base::TDataStringList mine;
    base::TDataStringList base;
    multi.GetPropsToList(mine);
    // The qualified call runs the base class's version on the same object, giving the list as it
    // stands before this kind adds its own codes.
    multi.TDGObjExercise::GetPropsToList(base);
    const int codes[] = {pcDataText,       pcCheckMode,      pcNumberColor,    pcLineColor,
                         pcShowLines,      pcHighlightColor, pcSpacing,        pcHeaderFontname,
                         pcHeaderFontSize, pcHeaderFontBold, pcHeaderColor,    pcHeaderTextColor};
    // Must stop the test on a mismatch, since the loop below indexes twelve entries past the base
    // list.
    ASSERT_EQ(mine.Count(), base.Count() + 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(mine.GetItems(base.Count() + i), PropertyName(codes[i])) << i;
}

TEST_F(MultiCheckerTest, DrawsTheTableInTheScene)
{
    TDGObjMultiChecker* multi = AddTable(kWords, 10, 10, 360, 200);
    Play();
    // One right mark and one wrong one, with row 2 left untouched, so the saved picture shows a
    // scored table in all three conditions.
    TapCell(*multi, 0, 0);
    TapCell(*multi, 1, 0);
    multi->SetValue(pcStatus, 0, QStringLiteral("Done"), nullptr);
    Frames(1);
    base::TDGDibContext canvas(380, 220);
    canvas.Bitmap()->fill(Qt::white);
    canvas.BeginScene();
    multi->Draw(canvas);
    canvas.EndScene();
    const QImage& shot = *canvas.Bitmap();
    lumora::test::SaveTestOutput(shot, QStringLiteral("multi_checker_object_checked"));
    // The header band is drawn in its colour across the top of the table.
    const QRgb header = shot.pixel(14, 14);
    EXPECT_EQ(qRed(header), 0x60);
    EXPECT_EQ(qGreen(header), 0x60);
    EXPECT_EQ(qBlue(header), 0x60);
    // The table ends at (370, 210), so this point lies outside it and must keep the white of the
    // canvas.
    EXPECT_EQ(shot.pixel(375, 215), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumora::scene
