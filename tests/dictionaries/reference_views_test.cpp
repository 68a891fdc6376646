// The three reference frames over the shipped tables (irregular verbs, measurements, chemical
// elements) and over small tables made here: rows, letter index, look-ups, the measurement
// trackers, the missing-table message; each frame rendered into the test-output folder.

#include "dictionaries/reference_views/chemical_frm.h"
#include "dictionaries/reference_views/irr_verbs_frm.h"
#include "dictionaries/reference_views/measures_frm.h"

#include "database/odf_file.h"
#include "dictionaries/core/reference_texts.h"
#include "platform/ui/form.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace lumora::dictionaries {
namespace {

// Keeps only the word of each look-up; the id and the flags play no part in these tests. Messages
// shown to the user are read from the base class's shown list.
struct LookUps : services::FakeShell {
    std::vector<QString> words;
    void SearchEDic(const QString& word, int, bool, bool, bool) override { words.push_back(word); }
};

class ReferenceViews : public ::testing::Test {
protected:
    void SetUp() override { services::SetLumMainFrm(&shell); }
    // Unregistered before the fixture's members are destroyed, so that no frame or later test
    // reaches a dead shell.
    void TearDown() override { services::SetLumMainFrm(nullptr); }

    template <class Frame>
    Frame* Place(const QString& folder = os::programDataFolder())
    {
        form.SetClientSize(640, 520);
        // Owned by the form, so tests may place several frames and leave them there. The folder
        // defaults to the shipped tables; tests of small or missing tables pass their own.
        auto* frame = new Frame(&form, folder);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        return frame;
    }

    LookUps shell;
    ui::TForm form;
};

// Tables.oda laid out as the tool lays it out: Title, Contents (8-bit text for record 1,
// tracker blocks after it).
QString MakeTables(const QTemporaryDir& dir, const std::vector<std::pair<QString, QByteArray>>& records)
{
    using namespace database;
    auto s = std::make_unique<TODFStructure>();
    s->Add(ftWideString, QStringLiteral("Title"), 61);
    s->Add(ftMemo, QStringLiteral("Contents"));
    s->UpdatePosition();
    const QString odf = dir.filePath(QStringLiteral("Tables.odf"));
    {
        // The inner scope closes the file once it is written; below it is opened again from disk
        // to make the archive.
        TODFFile t(odf, std::move(s));
        for (const auto& [title, contents] : records) {
            EXPECT_TRUE(t.AppendBlank());
            t.setFu(QStringLiteral("Title"), title);
            // An empty block leaves the memo unwritten, so a record can have a title and no
            // contents.
            if (!contents.isEmpty()) {
                EXPECT_EQ(t.SaveToMemo(QStringLiteral("Contents"), contents, mkData), 0);
            }
        }
        EXPECT_TRUE(t.Flush());
    }
    TODFFile t(odf, kOdfReadWrite);
    EXPECT_TRUE(t.CreateArchive(dir.filePath(QStringLiteral("Tables.oda"))));
    // Returns the folder and not the archive, because that is what the frames take.
    return dir.path();
}

TEST_F(ReferenceViews, IrregularVerbsFromTheShippedTable)
{
    TIrrVerbsFrm* frame = Place<TIrrVerbsFrm>();
    EXPECT_TRUE(shell.shown.empty());
    ASSERT_GE(frame->Rows().size(), 200);
    EXPECT_EQ(frame->VerbList()->Count(), frame->Rows().size());
    EXPECT_EQ(frame->TitleLabel()->Text(), "~bIRREGULAR VERBS~B");
    // A row is the three verb forms separated by tabs, with the markup included. The alternative
    // past form switches to its own colour and then back to 000000, so the whole string has to
    // match; indexOf gives -1 if it does not.
    const int be = frame->Rows().indexOf(u"~Bbe~b\t~Bwas ~b~CBCB450(were)~B~C000000~b\t~Bbeen"_qs);
    EXPECT_GE(be, 0) << "the parenthesised past form drawn in its colour";

    // One letter a first letter, in table order, and each letter lands on its first verb.
    const controls::TQRTListControl* abc = frame->ListABC();
    ASSERT_GE(abc->Count(), 20);
    EXPECT_EQ(abc->GetItem(0), "A");
    EXPECT_EQ(abc->GetItem(1), "B");
    // Strictly rising, which rules out a letter listed twice as well as one out of order.
    for (int i = 1; i < abc->Count(); ++i)
        EXPECT_LT(abc->GetItem(i - 1), abc->GetItem(i));
    // Takes the letter in lower case and returns the row of its first verb, or -1 when there is
    // none, as the empty table below shows. It also scrolls the list there, which the origin check
    // relies on.
    const int s = frame->LetterChosen(u's');
    ASSERT_GE(s, 0);
    EXPECT_TRUE(frame->Rows()[s].startsWith(u"~Bs"_qs)) << frame->Rows()[s].toStdString();
    // The row before must start with another letter; this is what proves that s is the first verb
    // and not just one of them.
    EXPECT_FALSE(frame->Rows()[s - 1].startsWith(u"~Bs"_qs));
    EXPECT_GT(frame->VerbList()->Model().Origin().y(), 0) << "scrolled to the row out of sight";
    // Back to the top, so that the W row has to be brought into sight anew.
    frame->VerbList()->Model().SetOrgY(0);
    frame->ListABC()->SetItemIndex(frame->ListABC()->IndexOf(u"W"_qs)); // chosen in the index
    const controls::TQRTListItem* w = frame->VerbList()->GetListItem(frame->LetterChosen(u'w'));
    ASSERT_TRUE(w);
    // Row positions count from the top of the whole list, so the scroll origin is taken off to get
    // the place in view: a row at 900 with the origin at 700 shows at 200.
    const double shownAt = w->y - frame->VerbList()->Model().Origin().y();
    EXPECT_GE(shownAt, 0) << "the letter's first verb is in sight";
    EXPECT_LT(shownAt + w->Height, frame->VerbList()->Height());

    // A double click looks the verb of the current row up, markup removed.
    controls::TQRTListControl* list = frame->VerbList();
    // Brings the row to the top of the view first, so that the point clicked below lies inside the
    // visible list.
    list->Model().SetOrgY(float(list->GetListItem(be)->y));
    form.PaintToImage(); // lays the form out
    // The mouse events go to the form, so the middle of the row is converted from list to form
    // coordinates.
    const QPointF at = list->LocalToAbsolute(list->Model().GetItemRect(be).center());
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at);
    form.HandleMouseUp(ui::TMouseButton::Left, 0, at);
    EXPECT_EQ(list->ItemIndex(), be) << "the first press of the pair is a tap";
    // The last argument marks this press as the second of a double click. Only one look-up is
    // recorded in the end, so the plain tap before it must not have caused one.
    form.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at, true);
    form.HandleMouseUp(ui::TMouseButton::Left, 0, at);
    ASSERT_EQ(shell.words.size(), 1u);
    EXPECT_EQ(shell.words[0], "be");
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("reference_irregular_verbs"));
}

TEST_F(ReferenceViews, VerbTableThatDoesNotOpenIsReported)
{
    QTemporaryDir empty;
    TIrrVerbsFrm* frame = Place<TIrrVerbsFrm>(empty.path());
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_EQ(shell.shown[0], "Không mở được file cơ sở dữ liệu!");
    // The frame must stay usable without its table: empty lists, no row for a letter and no text
    // to look up.
    EXPECT_EQ(frame->VerbList()->Count(), 0);
    EXPECT_EQ(frame->ListABC()->Count(), 0);
    EXPECT_EQ(frame->LetterChosen(u'a'), -1);
    EXPECT_TRUE(frame->CurrentLookupText().isEmpty());

    TLMChemicalFrm* elements = Place<TLMChemicalFrm>(empty.path());
    TLMMeasuresFrm* measures = Place<TLMMeasuresFrm>(empty.path());
    // Still the one message from the verbs frame, as the list of messages is not cleared in
    // between.
    EXPECT_EQ(shell.shown.size(), 1u) << "only the verbs view reports a missing table";
    EXPECT_EQ(elements->List()->Count(), 0);
    EXPECT_EQ(measures->List()->Count(), 0);
    EXPECT_FALSE(measures->Content()->Tracker().HasPicture());
}

TEST_F(ReferenceViews, AllChemicalElements)
{
    TLMChemicalFrm* frame = Place<TLMChemicalFrm>();
    ASSERT_EQ(frame->List()->Count(), 118);
    EXPECT_EQ(frame->List()->GetItem(0), "Hydrogen, H, 1");
    EXPECT_EQ(frame->List()->GetItem(25), "Iron, Fe, 26");
    EXPECT_EQ(frame->List()->GetItem(117), "Oganesson, Og, 118");
    // Row i must carry atomic number i + 1, which checks the order of the whole table and that no
    // element is missing or doubled.
    for (int i = 0; i < 118; ++i)
        EXPECT_EQ(SplitElementRow(frame->List()->GetItem(i)).Number, QString::number(i + 1));
    EXPECT_EQ(frame->lbNumber()->Text(), "Atomic number");

    form.PaintToImage(); // lays the rows out
    frame->List()->Model().SetOrgY(float(frame->List()->GetListItem(78)->y));
    // Taken after the scroll, since the rectangle moves with the origin.
    const QRectF shown = frame->List()->Model().GetItemRect(78); // in view coordinates
    // Sent straight to the list, so view coordinates will do and no conversion to the form is
    // needed. Here a single click already looks the element up.
    frame->List()->DoMouseClicked(0, float(shown.center().x()), float(shown.center().y()));
    EXPECT_EQ(frame->List()->ItemIndex(), 78);
    ASSERT_EQ(shell.words.size(), 1u);
    // Row 78 is element 79; only the name goes to the look-up, not the symbol or number.
    EXPECT_EQ(shell.words[0], "Gold");
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("reference_chemical_elements"));
}

TEST_F(ReferenceViews, MeasurementTablesShowInTheTracker)
{
    TLMMeasuresFrm* frame = Place<TLMMeasuresFrm>();
    ASSERT_GE(frame->List()->Count(), 2);
    EXPECT_EQ(frame->List()->ItemIndex(), 0) << "the first table shown at once";
    // One reference serves the whole test: choosing another table refills the same tracker instead
    // of replacing it.
    exercises::TTrackerModel& tracker = frame->Content()->Tracker();
    for (int i = 0; i < frame->List()->Count(); ++i) {
        // The first table is already shown when the frame is placed, so only the later ones are
        // chosen.
        if (i > 0) {
            frame->List()->SetItemIndex(i); // chosen in the list
        }
        ASSERT_TRUE(tracker.HasPicture()) << i;
        EXPECT_GE(tracker.ItemCount(), 30) << "one item a cell";
        EXPECT_EQ(tracker.HotType, exercises::TTrackerRegionType::hrBar);
        tracker.SetSelText(i == 0 ? u"inch"_qs : u"pound"_qs);
        // Only the first two tables must contain the word searched for, "inch" and "pound"; any
        // further table is just shown and rendered.
        if (i < 2) {
            EXPECT_NE(tracker.SelItem(), nullptr);
        }
        lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("reference_measures_%1").arg(i + 1));
    }
    // The count is one past the last valid index. The call must return false and also clear the
    // picture that was shown before.
    EXPECT_FALSE(frame->SelectTable(frame->List()->Count())) << "no record after the last";
    EXPECT_FALSE(tracker.HasPicture());
}

TEST_F(ReferenceViews, MeasurementListFollowsTheRecords)
{
    // A real tracker with one picture and one item supplies the block, so the small tables hold
    // data in the format the frame reads.
    exercises::TTrackerModel source(QRectF(0, 0, 200, 100));
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    source.SetImage(picture);
    source.AddItem(QRect(0, 0, 100, 50), u"metre"_qs);
    const QByteArray block = source.GetDataBuffer(100);
    const QByteArray elements = "Hydrogen, H, 1";
    // Record 1 holds the elements text and is not listed, so the list is always one shorter than
    // the table: 3 records give 2 items.
    const struct {
        int records;
        int items;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        std::vector<std::pair<QString, QByteArray>> records{{u"Chemical elements"_qs, elements}};
        // Record 3 gets only the first 40 bytes of the block. It is still listed, as item 1, and
        // the damage shows only when it is selected.
        for (int r = 1; r < c.records; ++r)
            records.push_back({QStringLiteral("Table %1").arg(r), r == 2 ? block.left(40) : block});
        TLMMeasuresFrm* frame = Place<TLMMeasuresFrm>(MakeTables(dir, records));
        EXPECT_EQ(frame->List()->Count(), c.items) << c.records;
        // The first listed table is loaded at once, so the tracker has its one item without a
        // selection; with only the elements record it has none.
        EXPECT_EQ(frame->Content()->Tracker().ItemCount(), c.items > 0 ? 1 : 0);
        if (c.items == 2) {
            EXPECT_FALSE(frame->SelectTable(1)) << "a damaged block shows an empty tracker";
            EXPECT_FALSE(frame->Content()->Tracker().HasPicture());
            // A good table must load again after the damaged one, so the failure leaves nothing
            // behind in the tracker.
            EXPECT_TRUE(frame->SelectTable(0));
        }
        // Removed before the case's folder is deleted at the end of the pass.
        delete frame;
    }
}

} // namespace
} // namespace lumora::dictionaries
