// The exam design page over a library made in a temporary folder: the random choice taking
// what fits and always ending, the sequential choice past the last entry, the request of a
// referenced entry, the selected row's questions, and saving and loading designs (a file that
// is no design, or a design that cannot be written, leaves the page's design as it was), and a
// request too large for the file refused before anything is written; the pictures of the
// interface pack on the page, and the captions it keeps without them.

#include "lessons/exams/exam_design_page.h"

#include "lessons/exams/qa_fixtures.h"

#include "lessons/common/random_source.h"

#include "base/image/dib_object.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "controls/spin_box.h"
#include "database/list/table_list.h"
#include "database/table_component.h"
#include "editor/format_editor.h"
#include "editor/memo_tool.h"
#include "exercises/qa_exercise.h"
#include "platform/ui/form.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::lessons;

namespace {

// n questions with two answers each, the first right.
QString questions(int n, const QString& tag)
{
    return lessons::test::questions(n, tag, QStringLiteral("yes"), QStringLiteral("no"));
}

using lessons::test::documentBlock;

struct DesignPage {
    services::FakeShell shell;
    // The program data (its banks and interface pack) when asked for, before the page.
    std::unique_ptr<services::TLMDataObj> dm;
    QTemporaryDir dir;
    ui::TForm form;
    TLessonRandom rng{7};
    TLMQADesignFrm* page = nullptr;
    QString chosen; // what the file chooser answers

    explicit DesignPage(bool programData = false)
    {
        if (programData)
            dm = std::make_unique<services::TLMDataObj>();
        services::SetLumMainFrm(&shell);
        form.SetClientSize(1100, 700);
        page = new TLMQADesignFrm(&form);
        page->SetParent(&form);
        page->SetRandom(&rng);
        page->FileChooser = [this](TQADesignFileKind) { return chosen; };
        shell.shown.clear(); // no level bank without the program data
    }
    ~DesignPage() { services::SetLumMainFrm(nullptr); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A library whose entry i has counts[i] questions (named "E<i+1>"), opened on the page.
    void library(const std::vector<int>& counts, const std::vector<TQALibraryEntry>& extra = {})
    {
        std::vector<TQALibraryEntry> entries;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            TQALibraryEntry e;
            e.Name = QStringLiteral("E%1").arg(i + 1);
            e.Content = questions(counts[i], e.Name);
            entries.push_back(e);
        }
        entries.insert(entries.end(), extra.begin(), extra.end());
        const QString p = path("lib.odf");
        ASSERT_NO_FATAL_FAILURE(lessons::test::writeLibrary(p, entries));
        ASSERT_TRUE(page->OpenLibrary(p));
    }
    int total() const
    {
        int n = 0;
        for (const auto& item : page->Items())
            n += item->FQACount;
        return n;
    }
    QStringList names() const
    {
        QStringList list;
        for (const auto& item : page->Items())
            list << item->FName;
        return list;
    }
    QString request() const { return page->docReq->PlainText().trimmed(); }
};

TEST(QADesignPage, RandomChoiceTakesWhatFitsAndAlwaysEnds)
{
    struct Case {
        std::vector<int> counts;
        int target;
        int items;
        int questions;
    };
    const Case cases[] = {
        {std::vector<int>(15, 1), 10, 10, 10}, // ten different entries
        {std::vector<int>(12, 3), 10, 3, 9},   // the tenth question fits no entry: three taken, then it ends
        {std::vector<int>(12, 3), 12, 4, 12},
        {std::vector<int>(5, 1), 10, 5, 5},    // the target is lowered to the entries there are
        {{0, 0, 5, 0, 5}, 10, 1, 5},           // entries without questions add nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts.size() * 100 + c.target);
        DesignPage f;
        f.library(c.counts);
        f.page->edCount->SetValue(c.target);
        f.page->cmdRandomClick();
        ASSERT_EQ(f.shell.shown.size(), 1u);
        EXPECT_TRUE(f.shell.shown[0].contains(QStringLiteral("ngẫu nhiên %1 câu").arg(c.target)));
        f.shell.proc(services::mrYes);
        EXPECT_EQ(int(f.page->Items().size()), c.items);
        EXPECT_EQ(f.total(), c.questions);
        const QStringList names = f.names();
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
        EXPECT_EQ(f.page->ItemList->Count(), int(names.size()));
        EXPECT_EQ(f.page->QAExercises->QAModel().Count(), c.questions);
    }
}

TEST(QADesignPage, SequentialChoiceCountsTheStepsPastTheLastEntry)
{
    DesignPage f;
    f.library(std::vector<int>(12, 1));
    f.page->List->SetSelIndex(8);
    f.page->edCount->SetValue(10);
    f.page->cmdSequenceClick();
    ASSERT_EQ(f.shell.shown.size(), 1u);
    f.shell.proc(services::mrNo);
    EXPECT_TRUE(f.page->Items().empty());
    f.page->cmdSequenceClick();
    f.shell.proc(services::mrYes);
    EXPECT_EQ(f.names(), QStringList({"E8", "E9", "E10", "E11", "E12"}));
}

TEST(QADesignPage, RequestOfTheReferencedEntryOnlyWhileTheEditorIsEmpty)
{
    DesignPage f;
    TQALibraryEntry own{QStringLiteral("Own"), 0, documentBlock(QStringLiteral("Choose the best answer.")),
                        questions(2, "O"), {}, 0, 0};
    TQALibraryEntry reuse{QStringLiteral("Reuse"), 1, {}, questions(3, "R"), {}, 0, 0};
    TQALibraryEntry other{QStringLiteral("Other"), 0, documentBlock(QStringLiteral("Another request.")),
                          questions(1, "X"), {}, 0, 0};
    f.library({}, {own, reuse, other});
    f.page->List->SetSelIndex(2);
    f.page->cmdAddClick();
    EXPECT_EQ(f.request(), QStringLiteral("Choose the best answer."));
    f.page->List->SetSelIndex(3);
    f.page->cmdAddClick();
    EXPECT_EQ(f.request(), QStringLiteral("Choose the best answer."));
    // A range adds every entry from its first to its last, the same entry again too.
    f.page->List->SelectRange(1, 3);
    f.page->cmdAddClick();
    EXPECT_EQ(f.names(), QStringList({"Reuse", "Other", "Own", "Reuse", "Other"}));
}

TEST(QADesignPage, SelectingARowHighlightsItsQuestions)
{
    DesignPage f;
    f.library({2, 3, 1});
    f.page->List->SelectRange(1, 2);
    f.page->cmdAddClick();
    f.form.SetClientSize(1100, 700);
    f.page->ItemList->SetItemIndex(1);
    f.page->ItemListChange();
    exercises::TQAExerciseModel& view = f.page->QAExercises->QAModel();
    ASSERT_EQ(view.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.GetItem(i)->Selected, i >= 2 && i <= 4) << i;
    EXPECT_EQ(view.GetItem(3)->CurrentSelect, 0); // the answers are shown
    EXPECT_FALSE(f.page->lbHelp->Visible());
    EXPECT_EQ(f.page->edTitle->Text(), kQADesignDefaultTitle);
    EXPECT_EQ(f.page->Title, kQADesignTitle);
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("exam_design_page_selected"));
    f.page->cmdDeleteClick();
    EXPECT_EQ(f.names(), QStringList({"E1"}));
    EXPECT_EQ(view.Count(), 2);
}

TEST(QADesignPage, SavesAndLoadsWithoutLosingTheDesignOnScreen)
{
    DesignPage f;
    f.library({2, 3});
    f.page->cmdSaveClick();
    EXPECT_EQ(f.shell.shown, std::vector<QString>({kQADesignEmpty}));
    f.page->List->SelectRange(1, 2);
    f.page->cmdAddClick();
    f.page->edTitle->SetText(QStringLiteral("Bài kiểm tra 1"));
    f.page->edTime->SetValue(45);
    f.chosen = f.path("exam.qaf");
    f.page->cmdSaveClick();
    TQADesignItems stored;
    TQADesignHeader header;
    ASSERT_TRUE(ReadExamDesignFile(stored, header, f.chosen));
    EXPECT_EQ(header.Title(), QStringLiteral("Bài kiểm tra 1"));
    EXPECT_EQ(header.qatTime, 45);
    EXPECT_EQ(header.qaRequestSize, 0);
    ASSERT_EQ(stored.size(), 2u);

    // A design that cannot be written is reported, and one that is no design is not loaded.
    f.shell.shown.clear();
    EXPECT_FALSE(f.page->SaveDesign(f.path("missing/exam.qaf")));
    {
        QFile bad(f.path("bad.qaf"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a design at all");
    }
    f.chosen = f.path("bad.qaf");
    f.page->cmdLoadClick();
    EXPECT_EQ(f.shell.shown,
              std::vector<QString>({kQADesignNotSaved, kQANotDesignFile.arg(QStringLiteral("bad.qaf"))}));
    EXPECT_EQ(f.names(), QStringList({"E1", "E2"}));
    EXPECT_EQ(f.page->edTitle->Text(), QStringLiteral("Bài kiểm tra 1"));

    // Loading the saved design clears the request and brings the items back.
    f.page->cmdClearAllClick();
    f.page->edTitle->SetText(QString());
    f.page->docReq->InsertTextAtCaret(QStringLiteral("old request"));
    f.chosen = f.path("exam.qaf");
    f.page->cmdLoadClick();
    EXPECT_EQ(f.names(), QStringList({"E1", "E2"}));
    EXPECT_EQ(f.page->edTitle->Text(), QStringLiteral("Bài kiểm tra 1"));
    EXPECT_EQ(f.page->edTime->Value(), 45);
    EXPECT_EQ(f.page->docReq->TextLength(), 0u);
    EXPECT_EQ(f.page->QAExercises->QAModel().Count(), 5);
}

TEST(QADesignPage, AFileThatIsNoLibraryKeepsTheOpenOne)
{
    DesignPage f;
    f.library({1, 1, 1});
    {
        QFile bad(f.path("other.odf"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("nothing of a table");
    }
    f.chosen = f.path("other.odf");
    f.page->cmdLibClick();
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.page->Library()->ODF()->Reccount(), 3u);
    EXPECT_EQ(f.page->List->RowCount(), 3u);
}

TEST(QADesignPage, ARequestTooLargeForTheFileIsRefusedBeforeWriting)
{
    DesignPage f;
    f.library({1});
    f.page->cmdAddClick();
    // Letters drawn at random compress badly: far more than the file's 65535 bytes remain.
    TLessonRandom letters(3);
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QChar(u'a' + letters.Random(26));
    f.page->docReq->InsertTextAtCaret(text);
    f.shell.shown.clear();
    EXPECT_FALSE(f.page->SaveDesign(f.path("big.qaf")));
    EXPECT_EQ(f.shell.shown, std::vector<QString>({kQARequestTooLarge}));
    EXPECT_FALSE(QFile::exists(f.path("big.qaf")));
}

TEST(QADesignPage, WearsTheInterfacePicturesAndMarksEntriesWithPassages)
{
    DesignPage f(true);
    EXPECT_FALSE(f.page->FillTile().isNull());
    ASSERT_NE(f.page->Paper(), nullptr);
    EXPECT_FALSE(f.page->Paper()->IsEmpty());
    // The bank A of the program data opened: its button shows the open bank's face.
    EXPECT_FALSE(f.page->cmdA->Enabled());
    for (base::TDexButton* b : {f.page->cmdA, f.page->cmdB, f.page->cmdC, f.page->cmdLib, f.page->cmdAdd,
                                f.page->cmdRandom, f.page->cmdSequence}) {
        SCOPED_TRACE(b->Hint().toStdString());
        EXPECT_FALSE(b->Glyph()->Empty());
        EXPECT_EQ(b->GlyphCount(), 4);
        EXPECT_TRUE(b->Text().isEmpty());
        EXPECT_FALSE(b->Hint().isEmpty()); // a picture without a caption says what it does
    }
    for (base::TDexButton* b : {f.page->cmdLoad, f.page->cmdSave, f.page->cmdClearAll}) {
        EXPECT_FALSE(b->Glyph()->Empty());
        EXPECT_FALSE(b->Text().trimmed().isEmpty());
    }
    EXPECT_EQ(f.page->dexIcons->Count(), 2);
    EXPECT_EQ(f.page->ItemList->Model().Icons(), f.page->dexIcons);
    EXPECT_EQ(f.page->QAExercises->QAModel().CheckBitmap, f.page->dexChecks);

    // Each chosen row carries the icon of its entry: 2 with a passage, 1 without, whatever
    // its place in the list.
    const QByteArray passage = documentBlock(QStringLiteral("Read the text below."));
    const struct {
        const char* name;
        bool passage;
    } rows[] = {{"With", true}, {"Without", false}, {"Again with", true}, {"Again without", false}};
    std::vector<TQALibraryEntry> entries;
    for (const auto& r : rows)
        entries.push_back({QString::fromLatin1(r.name), 0, {}, questions(2, r.name), r.passage ? passage : QByteArray(), 0, 0});
    f.library({}, entries);
    f.page->List->SelectRange(1, 4);
    f.page->cmdAddClick();
    ASSERT_EQ(f.page->ItemList->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(f.page->ItemList->Model().GetListItem(i)->Number, rows[i].passage ? kQADesignIconPassage : kQADesignIconQuestions);
    }
    f.page->ItemList->SetItemIndex(2);
    f.page->ItemListChange();
    lumora::test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("exam_design_page_pictures"));
}

TEST(QADesignPage, KeepsItsCaptionsWithoutTheInterfacePack)
{
    DesignPage f;
    EXPECT_TRUE(f.page->FillTile().isNull());
    EXPECT_EQ(f.page->Paper(), nullptr);
    EXPECT_EQ(f.page->cmdA->Text(), QStringLiteral("A"));
    EXPECT_EQ(f.page->cmdRandom->Text(), QStringLiteral("Random"));
    EXPECT_EQ(f.page->cmdSave->Text(), QStringLiteral("  Save"));
}

} // namespace
