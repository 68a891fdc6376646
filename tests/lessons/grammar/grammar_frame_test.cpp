// The grammar course's screen over small course tables: where the contents panel stands, the
// exercises of a unit in the holder with their buttons and marks, a unit changed while they
// load, the flying score, the interface pictures by entry, the help callouts and the units'
// formats rescaled as they load.

#include "lessons/grammar/grammar_frame.h"

#include "lessons/common/sliding_list.h"
#include "lessons/grammar/grammar_fixtures.h"
#include "lessons/grammar/unit_codes.h"

#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/image/dex_frames.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/list_model.h"
#include "controls/single_line_edit.h"
#include "editor/document_view.h"
#include "editor/model/editor_info.h"
#include "editor/model/editor_paras.h"
#include "exercises/exercise_holder.h"
#include "platform/ui/animation.h"
#include "platform/ui/callout_panel.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include "support/test_output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace lumora;
using namespace lumora::lessons;

namespace {

// One shipped stored exercise record (the program data's samples).
QByteArray sampleExercise()
{
    // The folder comes from an environment variable. Sorting by name makes every run pick the same
    // file.
    const QDir folder(qEnvironmentVariable("LUMORA_PROGRAM_DATA") + QStringLiteral("/Exercises"));
    const QStringList files = folder.entryList({QStringLiteral("*.exr")}, QDir::Files, QDir::Name);
    // Guards front() below. The empty result, also given when the file cannot be opened, is turned
    // into a failure by the fixture's SetUp.
    if (files.isEmpty())
        return {};
    QFile f(folder.filePath(files.front()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "GramExer.oda": one record an ID, each holding the same stored exercise.
void makeExerciseTable(const QString& folder, const std::vector<const char*>& ids, const QByteArray& record)
{
    auto st = std::make_unique<database::TODFStructure>();
    st->Add(database::ftString, QStringLiteral("ID"), 10);
    st->Add(database::ftMemo, QStringLiteral("Content"), 10);
    st->UpdatePosition();
    database::TODFFile t(QDir(folder).filePath(QString::fromLatin1(kGrammarExerciseTable)), std::move(st));
    ASSERT_EQ(t.odfState, 0);
    // The records differ in their ID alone, so what a test finds depends only on which IDs belong
    // to the unit.
    for (const char* id : ids) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetStringValue(QStringLiteral("ID"), QString::fromLatin1(id));
        ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), record, database::mkData), 0);
    }
    ASSERT_TRUE(t.Flush());
}

class GrammarFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        // The frame finds its tables through this path, so it points at the temporary folder
        // before any unit is opened.
        dm.AppAlias->SetPath(dir.path());
        lessons::test::makeUnitTable(dir.path(), {{1, "The present"}, {2, "Articles"}, {7, "Modal verbs"}});
        const QByteArray record = sampleExercise();
        ASSERT_FALSE(record.isEmpty());
        // Unit 7 has records 2 and 3; "006a" and "008" on either side show whether the search
        // stops at the edges of the run.
        makeExerciseTable(dir.path(), {"006a", "007a", "007b", "008"}, record);
        form.SetClientSize(1200, 700);
        frame = new TLMGrammarFrm(&form);
        frame->SetParent(&form);
        frame->SetBounds(0, 0, 1200, 700);
    }
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    // Unit 7 shown and its exercise view opened.
    void openUnit7Exercises()
    {
        ASSERT_TRUE(frame->Course().LoadUnitNum(7, kNoArticle, true));
        frame->cmdExercisesClick();
    }

    QTemporaryDir dir;
    services::FakeShell shell;
    services::TLMDataObj dm;
    // Declared after the data object, the shell and the folder, so the form and the frame it owns
    // are destroyed before them.
    ui::TForm form;
    TLMGrammarFrm* frame = nullptr; // owned by the form
};

TEST_F(GrammarFrame, TheContentsDockOnlyWhenMoreThan1024PointsAreLeftBesideThem)
{
    EXPECT_EQ(frame->Title, QStringLiteral("Grammar for Advancers"));
    const float L = frame->panList->Width();
    // The limit itself does not dock: with exactly kDockedContentWidth left the contents stay
    // hidden, and one point more docks them. The last case shows that a docked panel is let go
    // again when the window narrows.
    for (const auto& [extra, docked] : {std::pair{0.0f, false}, std::pair{1.0f, true}, std::pair{-200.0f, false}}) {
        SCOPED_TRACE(extra);
        form.SetClientSize(L + TLMGrammarFrm::kDockedContentWidth + extra, 700);
        frame->SetBounds(0, 0, form.ClientWidth(), 700);
        frame->FrameResize();
        EXPECT_EQ(frame->List().Pinned(), docked);
        EXPECT_EQ(frame->cmdShowList->Visible(), !docked);
        EXPECT_EQ(frame->panList->Visible(), docked);
        // Docked, the main panel starts at the right edge of the contents; otherwise it takes the
        // full width from 0.
        EXPECT_FLOAT_EQ(float(frame->panMain->Position().x()), docked ? L : 0.0f);
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("grammar_frame_narrow"));

    // Narrow: the contents slide in over the shadow and away again after a choice.
    frame->cmdShowListClick();
    // The animations are advanced by hand, so the panel reaches its final place without the test
    // waiting for a timer.
    frame->List().aniList()->Advance(1);
    frame->List().aniShadow()->Advance(1);
    EXPECT_TRUE(frame->panList->Visible());
    EXPECT_FLOAT_EQ(float(frame->panList->Position().x()), 0.0f);
    EXPECT_TRUE(frame->List().Shadow()->Visible());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("grammar_frame_list_slid_in"));
    frame->HideList();
    frame->List().aniList()->Advance(1);
    frame->List().aniShadow()->Advance(1);
    EXPECT_FALSE(frame->List().OnScreen());
    // The shadow has to go with the list, or it would stay over the main panel.
    EXPECT_FALSE(frame->List().Shadow()->Visible());

    form.SetClientSize(L + TLMGrammarFrm::kDockedContentWidth + 100, 700);
    frame->SetBounds(0, 0, form.ClientWidth(), 700);
    frame->FrameResize();
    ASSERT_TRUE(frame->List().Pinned());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("grammar_frame_docked"));
}

TEST_F(GrammarFrame, AUnitsExercisesFillTheHolderWithTheirButtonsAndMarks)
{
    openUnit7Exercises();
    EXPECT_EQ(frame->View(), TLMGrammarFrm::TView::Exercises);
    EXPECT_TRUE(frame->ExerciseLoaded());
    // Record 2 is "007a", the first exercise of unit 7.
    EXPECT_EQ(frame->ExerStartAt(), 2u);
    EXPECT_EQ(frame->QAExers->ExerciseCount(), 2);
    EXPECT_EQ(frame->VisibleExercises(), 2);
    // Marks count from 0, so with two exercises mark 1 is the last one visible.
    EXPECT_TRUE(frame->Result(1)->Visible());
    EXPECT_FALSE(frame->Result(2)->Visible());
    EXPECT_EQ(frame->CurrentExer(), 0);
    // The button of the exercise on show is disabled, and the other one can be chosen.
    EXPECT_FALSE(frame->QAButton(0)->Enabled());
    EXPECT_TRUE(frame->QAButton(1)->Enabled());
    EXPECT_FALSE(frame->layoutBusy->Visible());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("grammar_frame_exercises"));

    // A unit without exercises shows no buttons and no marks; another unit throws them away.
    ASSERT_TRUE(frame->Course().LoadUnitNum(2, kNoArticle, true));
    // Loading a unit also leaves the exercise view and throws its exercises away; they are read
    // again only when the view is opened.
    EXPECT_EQ(frame->View(), TLMGrammarFrm::TView::Document);
    EXPECT_FALSE(frame->ExerciseLoaded());
    frame->cmdExercisesClick();
    // Loaded means that the unit's exercises were looked for, even when there are none. The count
    // below tells the two cases apart.
    EXPECT_TRUE(frame->ExerciseLoaded());
    EXPECT_EQ(frame->QAExers->ExerciseCount(), 0);
    EXPECT_EQ(frame->VisibleExercises(), 0);
    EXPECT_FALSE(frame->cmdDone->Visible());
}

TEST_F(GrammarFrame, AUnitChosenWhileTheExercisesLoadStopsTheLoading)
{
    int pumps = 0;
    // Called by the frame while it loads exercises, where waiting events would be handled. The
    // test uses it to choose another unit in the middle of the loading.
    frame->PumpEvents = [&] {
        // The frame takes no input meanwhile.
        EXPECT_TRUE(frame->layoutBusy->Visible());
        // Only the first call changes the unit, so further calls would just be counted.
        if (++pumps == 1)
            frame->Course().LoadUnitNum(1, kNoArticle, true);
    };
    openUnit7Exercises();
    // Unit 7 has two exercises, yet there is no second call: the loading notices the new unit and
    // stops.
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(frame->Course().CurrentUnit(), 1);
    EXPECT_EQ(frame->View(), TLMGrammarFrm::TView::Document);
    EXPECT_FALSE(frame->ExerciseLoaded());
    // What was read before the change must not stay in the holder, since it belongs to unit 7 and
    // not to unit 1.
    EXPECT_EQ(frame->QAExers->ExerciseCount(), 0);
    EXPECT_EQ(frame->VisibleExercises(), 0);
    // The busy layer has to go on this early way out too, or the frame would take no more input.
    EXPECT_FALSE(frame->layoutBusy->Visible());
}

TEST_F(GrammarFrame, TheFlyingScoreLandsOnItsOwnMarkOrIsDroppedWithItsUnit)
{
    openUnit7Exercises();
    ASSERT_EQ(frame->CurrentExer(), 0);
    // Starts the flight for the current exercise, number 0; the mark itself is filled in only on
    // landing.
    frame->ShowMark(7);
    EXPECT_TRUE(frame->lbMark->Visible());
    EXPECT_EQ(frame->lbMark->Text(), QStringLiteral("7.00"));
    // Moves on to exercise 1 while the score flies. The score must still land on the exercise it
    // was made for.
    frame->QAButtonClick(1);
    // Stopping the animation ends the flight, and the score lands then.
    frame->PathAnimation1->Stop();
    EXPECT_FALSE(frame->lbMark->Visible());
    EXPECT_TRUE(frame->Result(0)->HadResult());
    EXPECT_EQ(frame->Result(0)->ResultText(), QStringLiteral("~B7.00~b"));
    EXPECT_FALSE(frame->Result(1)->HadResult());

    // Exercise 1 is current now, so this score is meant for the second mark.
    frame->ShowMark(4);
    // The same unit loaded again still counts as a new load: the flying 4 is dropped, and the 7.00
    // already landed is cleared with it.
    ASSERT_TRUE(frame->Course().LoadUnitNum(7, kNoArticle, true));
    frame->PathAnimation1->Stop();
    for (int i = 0; i < kMaxUnitExercises; ++i)
        EXPECT_FALSE(frame->Result(i)->HadResult()) << i;

    // A resize during the flight lands the score at once.
    frame->cmdExercisesClick();
    frame->ShowMark(5);
    frame->SetBounds(0, 0, 1000, 700);
    // The flight is not stopped by the test this time; the resize has to end it and fill in the
    // mark.
    frame->FrameResize();
    EXPECT_FALSE(frame->PathAnimation1->Running());
    EXPECT_FALSE(frame->lbMark->Visible());
    EXPECT_EQ(frame->Result(0)->ResultText(), QStringLiteral("~B5.00~b"));
}

TEST_F(GrammarFrame, TheActionButtonsMakeRoomForTheOnScreenKeyboard)
{
    openUnit7Exercises();
    ASSERT_TRUE(frame->cmdDone->Visible());
    const float bottom = float(frame->cmdDone->Position().y());
    // The two bars lie below the buttons and already take up part of the keyboard's height, so
    // only the rest has to be made up.
    const float bars = frame->panExerTitle->Height() + frame->panResults->Height();
    struct Case {
        float keyboard, raised;
    };
    // The keyboard's height less the two bottom bars plus 16; a low keyboard moves nothing.
    for (const Case c : {Case{400, 400 - bars + 16}, Case{50, 0}}) {
        SCOPED_TRACE(c.keyboard);
        // Starts at -1, so the 0 checked below must have been written by KeyboardShown.
        float scroll = -1;
        // The rectangle sits at the bottom of the 700-high form: a keyboard of 400 starts at y
        // 300.
        EXPECT_TRUE(frame->KeyboardShown(QRectF(0, 700 - c.keyboard, 1200, c.keyboard), scroll));
        EXPECT_EQ(scroll, 0.0f);
        // For the keyboard of 50 the formula would fall below zero; the buttons then stay where
        // they are instead of moving down.
        EXPECT_FLOAT_EQ(float(frame->cmdDone->Position().y()), bottom - c.raised);
        // Puts the buttons back, so the next case starts from the same place.
        frame->KeyboardHidden();
        EXPECT_FLOAT_EQ(float(frame->cmdDone->Position().y()), bottom);
    }
}

// A document of one paragraph whose format is indented an inch, with a tab stop at two.
QByteArray indentedDocument()
{
    // A form and view of its own, used only to produce the bytes; the view goes with the form when
    // the function returns.
    ui::TForm form;
    auto* view = new editor::TDocumentView(&form);
    view->SetParent(&form);
    view->InsertPureText(QStringLiteral("Indented"));
    editor::TParagraphItem* para = view->GetParaFormat(0);
    // A copy: the changes take effect only when SetFormat hands it back to the paragraph.
    editor::TParaFormat f = para->Format();
    // Indents and tab stops are in inches.
    f.ptIndent.inLeft = 1;
    f.ptTabs[0].tbPosition = 2;
    f.ptTabs[0].tbDefault = 0;
    para->SetFormat(f);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    view->SaveDataToStream(&out);
    return out.data();
}

// An interface pack: the pictures and data given by entry, every other entry up to the last
// holding nothing.
void makeInterfacePack(const QString& folder, const std::map<int, const base::TDibObject*>& pictures,
                       const std::map<int, QByteArray>& data = {})
{
    // The last entry number used by either map. At least one picture must be given, since rbegin()
    // of an empty map may not be read.
    const int last = std::max(pictures.rbegin()->first, data.empty() ? 0 : data.rbegin()->first);
    base::TResourcePackWriter writer;
    // Entries are numbered from 1 in the order they are added, so each gap needs a filler or all
    // later entries would move down. The returned number is checked against the one meant.
    for (int entry = 1; entry <= last; ++entry) {
        // An entry given in both maps is written as a picture.
        if (const auto p = pictures.find(entry); p != pictures.end())
            ASSERT_EQ(writer.AddPicture(*p->second, 100), entry);
        else if (const auto d = data.find(entry); d != data.end())
            ASSERT_EQ(writer.AddData(QStringLiteral("data"), d->second), entry);
        else
            ASSERT_EQ(writer.AddData(QStringLiteral("none"), QByteArrayView()), entry);
    }
    ASSERT_TRUE(writer.SaveToFile(QDir(folder).filePath(QString::fromLatin1(base::kInterfacePackName))));
}

// A picture of `frames` square frames side by side, `size` units each (2 pixels a unit), frame
// i filled with colours[i].
std::unique_ptr<base::TDibObject> framedPicture(int size, const std::vector<QColor>& colours)
{
    // Two pixels a unit: three frames of size 12 make a sheet of 72 by 24 pixels.
    const int px = size * 2;
    QImage sheet(px * int(colours.size()), px, QImage::Format_ARGB32_Premultiplied);
    base::TDexFrameList frames;
    frames.FWidth = px;
    frames.FHeight = px;
    for (int i = 0; i < int(colours.size()); ++i) {
        for (int y = 0; y < px; ++y)
            for (int x = 0; x < px; ++x)
                sheet.setPixelColor(i * px + x, y, colours[std::size_t(i)]);
        base::TDexFrameItem item;
        // The frames lie in one row, so frame i starts at i * px: 0, 24 and 48 for size 12.
        item.Position = QPoint(i * px, 0);
        item.Size = item.OriginSize = QSize(px, px);
        frames.Add(item);
    }
    auto dib = std::make_unique<base::TDibObject>();
    dib->AssignBitmap(sheet);
    dib->AssignFrameInfo(&frames);
    return dib;
}

TEST_F(GrammarFrame, EveryPictureComesFromItsEntryAndAMissingOneStaysEmpty)
{
    // Pictures told apart by their widths; entry 49 (the find bar's picture) holds none. The
    // request template is a document whose paragraphs are indented an inch.
    std::map<int, std::unique_ptr<base::TDibObject>> kept;
    // Plain pointers for the pack writer; the map above owns the pictures and must outlive the
    // call that writes them.
    std::map<int, const base::TDibObject*> pictures;
    // Each picture is as wide as its entry number, so one taken from the wrong entry shows up as a
    // wrong width.
    for (const int entry : {30, 37, 38, 39, 45, 46, 48, 50}) {
        kept[entry] = framedPicture(entry, {Qt::darkCyan});
        pictures[entry] = kept[entry].get();
    }
    makeInterfacePack(dir.path(), pictures, {{kEntryGrammarRequestTemplate, indentedDocument()}});
    // A second frame, because the one made in SetUp was built before the pack existed. The form
    // owns this one too.
    auto* g = new TLMGrammarFrm(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 1200, 700);
    // The widths expected are the entry numbers. dexFinding belongs to entry 49, which was written
    // without a picture, so its width stays 0 instead of taking a neighbour's picture.
    const std::pair<base::TDEXImage*, int> images[] = {
        {g->dexDeco, 30},   {g->dexExerTitle, 37}, {g->dexResultTitle, 38}, {g->dexResult, 39},
        {g->dexChecks, 45}, {g->dexQAs, 46},       {g->dexWrong, 48},       {g->dexFind, 50},
        {g->dexFinding, 0}};
    for (const auto& [image, width] : images)
        EXPECT_EQ(image->Width(), width) << "entry " << width;
    // The pictures show them at their size; the holder takes the check, question and wrong marks.
    EXPECT_EQ(g->picDeco->Picture(), g->dexDeco);
    EXPECT_FLOAT_EQ(g->picDeco->Height(), float(g->dexDeco->Height()));
    // The decoration stands on the bottom edge of the contents panel.
    EXPECT_FLOAT_EQ(float(g->picDeco->Position().y()) + g->picDeco->Height(), g->panList->Height());
    EXPECT_EQ(g->picExerTitle->Picture(), g->dexExerTitle);
    EXPECT_FLOAT_EQ(g->picExerTitle->Width(), 37);
    EXPECT_EQ(g->picResultTitle->Picture(), g->dexResultTitle);
    EXPECT_FLOAT_EQ(g->picResultTitle->Width(), 38);
    EXPECT_FLOAT_EQ(g->Result(0)->Width(), 39);
    // The holder uses the frame's own picture objects, so these comparisons are between pointers.
    EXPECT_EQ(g->QAExers->BitmapCheck, g->dexChecks);
    EXPECT_EQ(g->QAExers->BitmapQA, g->dexQAs);
    EXPECT_EQ(g->QAExers->BitmapWrong, g->dexWrong);
    EXPECT_TRUE(g->QAExers->UseTemplate());
    // The inch from the template arrives unchanged, which shows that the entry was read as a
    // document.
    EXPECT_DOUBLE_EQ(g->QAExers->RequestDocument()->GetParaFormat(0)->Format().ptIndent.inLeft, 1.0);

    // The result title stands at the left of the exercise panel, the marks right of it.
    ASSERT_TRUE(g->Course().LoadUnitNum(7, kNoArticle, true));
    g->cmdExercisesClick();
    EXPECT_FLOAT_EQ(float(g->picResultTitle->Position().x()), float(g->panQA->Position().x()));
    // 38 is the width of the result title and 4 the smallest gap to the first mark.
    EXPECT_GE(float(g->Result(0)->Position().x()), float(g->panQA->Position().x()) + 38 + 4);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("grammar_frame_pictures"));
}

TEST_F(GrammarFrame, ArticleIndexRowsShowTheSignOfTheirLevelAndAreAsHighAsTheirText)
{
    // Frames: closed heading, open heading, entry.
    const auto signs = framedPicture(12, {Qt::red, Qt::green, Qt::blue});
    // The only picture in the pack; the entries before it are written as empty fillers.
    makeInterfacePack(dir.path(), {{kEntryGrammarFindSigns, signs.get()}});
    // The second entry is long on purpose: it has to wrap, so its row must be higher than a single
    // line.
    lessons::test::makeTextTable(QDir(dir.path()).filePath(QString::fromLatin1(kGrammarSeekTable)), "Article",
                                 "Items", {{QStringLiteral("modal verbs"), QByteArray("can|7A\r\nmust: what has to be done, now or in the past, by rule or by need|7")},
                                           {QStringLiteral("nouns"), QByteArray("plurals|2")}});
    auto* g = new TLMGrammarFrm(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 1200, 700);
    g->cmdFindClick();
    g->ChooseArticleRow(0);
    // Two headings and the two entries of the opened first article.
    ASSERT_EQ(g->ListFind->Count(), 4);
    const QImage image = form.PaintToImage();
    lumora::test::SaveTestOutput(image, QStringLiteral("grammar_frame_article_signs"));
    const QPointF list = g->ListFind->AbsoluteRect().topLeft();
    // Row by row: the open heading, its two entries, then the heading still closed.
    const QColor want[] = {Qt::green, Qt::blue, Qt::blue, Qt::red};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The sign's middle: its width plus 4 left of the row's indent, 6 below its top.
        const QRectF row = g->ListFind->GetItemRect(i).translated(list);
        // Taken from the index rows, as headings and entries have different indents and their
        // signs move with them.
        const int indent = g->ArticleIndex().Rows()[std::size_t(i)].Indent;
        // The sign is 12 wide and ends 4 left of the indent. With an indent of 40 it covers 24 to
        // 36, so its middle is at 30; downwards it covers 6 to 18 below the row's top, with the
        // middle at 12.
        const QPoint middle(int(row.left()) + indent - 4 - 6, int(row.top()) + 6 + 6);
        EXPECT_EQ(image.pixelColor(middle), want[i]);
    }
    // Every row holds its text as drawn: wrapped from its indent to 45 short of the column's
    // right edge, 2 below its top, with room below it.
    ASSERT_EQ(g->ListFind->ColumnWidth(), 300);
    base::TDibCanvas& canvas = g->ListFind->Model().DibCanvas();
    for (int i = 0; i < 4; ++i) {
        const controls::TQRTListItem* p = g->ListFind->GetListItem(i);
        // The width left for the text: an indent of 30 leaves 300 - 30 - 45 = 225. The height
        // starts at 0 and is filled in by the measuring call.
        QRectF text(0, 0, 300 - p->Indent - 45, 0);
        // Measures with the list's own canvas, so the text breaks into the same lines as when it
        // is drawn.
        canvas.DrawFormatText(text, p->Content, {base::dtoLeft, base::dtoWordBreak, base::dtoCalculate});
        // The 4 is the 2 above the text and at least as much below it.
        EXPECT_GE(g->ListFind->GetItemRect(i).height(), text.height() + 4) << p->Content.toStdString();
    }

    // Typing selects the nearest heading.
    g->edArticle->SetText(QStringLiteral("nou"));
    g->edArticleChange();
    // The index counts the rows on show, so "nouns" is row 3 while the first article is open; it
    // would be 1 with everything closed.
    EXPECT_EQ(g->ListFind->ItemIndex(), 3);
    EXPECT_TRUE(g->cmdGoTo->Enabled());
}

TEST_F(GrammarFrame, TheHelpCalloutOfTheViewPointsAtTheHelpButton)
{
    // Both views run on the same frame, the document first, so the second pass also shows that the
    // callout of the first does not come back.
    for (const bool exercises : {false, true}) {
        SCOPED_TRACE(exercises);
        if (exercises)
            openUnit7Exercises();
        frame->cmdHelpClick();
        // Each view has a callout of its own, and the other one must stay hidden.
        ui::TCalloutPanel* shown = exercises ? frame->CalloutHelpExers : frame->CalloutHelp;
        ui::TCalloutPanel* hidden = exercises ? frame->CalloutHelp : frame->CalloutHelpExers;
        EXPECT_TRUE(frame->ltPopups->Visible());
        EXPECT_TRUE(shown->Visible());
        EXPECT_FALSE(hidden->Visible());
        EXPECT_EQ(shown->Fill(), QColor::fromRgba(0xFFFCF9D8u));
        EXPECT_EQ(shown->Stroke(), QColor::fromRgba(0xFF634F13u));
        EXPECT_EQ(shown->CalloutPosition(), ui::TCalloutPosition::Top);
        // Its right edge under the button's, its tip under the button's middle.
        const QRectF help = frame->cmdHelp->AbsoluteRect();
        const QRectF callout = shown->AbsoluteRect();
        // The two rectangles are both absolute, so button and callout can be compared although
        // they may have different parents.
        EXPECT_NEAR(callout.right(), help.right(), 0.01);
        EXPECT_NEAR(callout.top(), help.bottom(), 0.01);
        const QPainterPath path = shown->CalloutPath();
        // The tip is the highest point of the outline. As y grows downwards that is the smallest
        // y, and the huge start value lets the first point replace it.
        QPointF tip(0, 1e9);
        for (int i = 0; i < path.elementCount(); ++i)
            if (path.elementAt(i).y < tip.y())
                tip = QPointF(path.elementAt(i).x, path.elementAt(i).y);
        // The outline is measured from the callout's own left edge, so that edge is added before
        // comparing with the button.
        EXPECT_NEAR(callout.left() + tip.x(), help.center().x(), 0.01);
        lumora::test::SaveTestOutput(form.PaintToImage(), exercises ? QStringLiteral("grammar_frame_help_exercises")
                                                                    : QStringLiteral("grammar_frame_help"));
        // A click on the popup layer closes it, which leaves the help button free for the next
        // pass.
        frame->ltPopupsClick();
        EXPECT_FALSE(frame->ltPopups->Visible());
    }
}

TEST_F(GrammarFrame, AUnitsParagraphFormatsGrowWithTheProgramsFontSizeOnceEachLoad)
{
    const QByteArray document = indentedDocument();
    ASSERT_GT(document.size(), 23);
    // Sizes grow from a base of 12: a delta of 3 gives 15 / 12 = 1.25, so the indent of 1 becomes
    // 1.25 and the tab stop at 2 becomes 2.5.
    const double scale = double(services::DocFontSizeDelta + 12) / 12;
    // The same bytes are loaded twice. If the factor were applied to formats already scaled, a
    // delta of 3 would give 1.5625 on the second load instead of 1.25.
    for (int load = 0; load < 2; ++load) {
        frame->Doc->SetData(document);
        const editor::TParaFormat& f = frame->Doc->GetParaFormat(0)->Format();
        EXPECT_NEAR(f.ptIndent.inLeft, scale, 1e-4) << "load " << load;
        EXPECT_NEAR(f.ptTabs[0].tbPosition, 2 * scale, 1e-4) << "load " << load;
    }
}

TEST_F(GrammarFrame, RequestDocumentsAreSetInSegoeUIWithBlackTurnedGreen)
{
    ASSERT_TRUE(frame->QAExers->OnCreateFont);
    struct Case {
        std::uint32_t colour, want;
    };
    // Only black, 0, is replaced; any colour chosen on purpose, such as 0x0000FF, has to survive.
    // Font and size are changed in both cases.
    for (const Case c : {Case{0, 0x3E5426}, Case{0x0000FF, 0x0000FF}}) {
        editor::TCharFormatHelper f;
        f.ftFaceName = QStringLiteral("Times New Roman");
        f.ftHeight = 11;
        f.ftColor = c.colour;
        // Called directly with a null first argument, so the handler has to work from the format
        // alone.
        frame->QAExers->OnCreateFont(nullptr, f);
        EXPECT_EQ(f.ftFaceName, QStringLiteral("Segoe UI"));
        EXPECT_EQ(f.ftHeight, 16);
        EXPECT_EQ(f.ftColor, c.want);
    }
}

} // namespace
