// The writing lessons page over small hand-built lesson tables: the contents rows, the row the
// stored position opens on (and what it writes back), the title that names a lesson's headings,
// the pinned or floating contents list, and a table that is missing.

#include "lessons/writing/writing_lessons.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/writing/writing_tables.h"

#include "../../../tools/document_source.h"

#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_structure.h"
#include "editor/document_view.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "support/test_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace lumora;
using lessons::TWritingContentFrm;
using lessons::TWritingLine;

struct Row {
    int level;
    const char* title;
    const char* text; // the document's one line; null for a heading without a page
};

QByteArray documentOf(const char* text)
{
    QString error;
    const QByteArray block = tools::BuildDocumentBlock({QString::fromUtf8(text)}, 1, error);
    EXPECT_FALSE(block.isEmpty()) << error.toStdString();
    return base::CompressBuffer(block);
}

QString textOf(editor::TDocumentView* doc)
{
    return doc->GetText(0, std::int64_t(doc->TextLength()));
}

// A program-data folder of its own: the shipped interface pack and a lessons table of rows.
class WritingLessons : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::copy(QDir(os::programDataFolder()).filePath(QStringLiteral("LMGUI.rsf")),
                    temp.filePath(QStringLiteral("LMGUI.rsf")));
        dm = std::make_unique<services::TLMDataObj>();
        dm->AppAlias->SetPath(temp.path());
        form.SetClientSize(1000, 640);
    }
    void TearDown() override
    {
        delete page;
        dm.reset();
    }

    void makeTable(const std::vector<Row>& rows)
    {
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftByte, QStringLiteral("Level"), 1);
        st->Add(database::ftWideString, QStringLiteral("Title"), 101);
        st->Add(database::ftMemo, QStringLiteral("Content"), 10);
        st->UpdatePosition();
        const QString odf = temp.filePath(QStringLiteral("Writings.odf"));
        database::TODFFile t(odf, std::move(st));
        ASSERT_EQ(t.odfState, 0);
        for (const Row& r : rows) {
            ASSERT_TRUE(t.AppendBlank());
            t.setFb(QStringLiteral("Level"), std::uint8_t(r.level));
            t.setFu(QStringLiteral("Title"), QString::fromUtf8(r.title));
            if (r.text) {
                ASSERT_EQ(t.SaveToMemo(QStringLiteral("Content"), documentOf(r.text), database::mkCFText), 0);
            }
        }
        ASSERT_TRUE(t.Flush());
        ASSERT_TRUE(t.CreateArchive(temp.filePath(QString::fromLatin1(lessons::kWritingTable))));
    }
    // Rows: 0 part, 1 chapter, 2 lesson, 3 sub-lesson, 4 chapter, 5 lesson, 6 part.
    void makeCourse()
    {
        makeTable({{0, "Emails", nullptr},
                   {1, "Parts of an email", nullptr},
                   {2, "Greetings", "Dear Ms Lan,"},
                   {3, "Signing off", "Best regards,"},
                   {1, "Kinds of emails", nullptr},
                   {2, "Complaints", "I am writing to complain."},
                   {0, "Essays", nullptr}});
    }
    TWritingContentFrm* open(std::optional<int> stored)
    {
        delete page;
        page = nullptr;
        if (stored)
            lessons::WriteModuleInt(QString::fromLatin1(lessons::kKeyWriting), *stored);
        else
            lessons::WriteModuleString(QString::fromLatin1(lessons::kKeyWriting), QString());
        page = new TWritingContentFrm(&form);
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
        return page;
    }
    int stored() const { return lessons::ReadModuleInt(QString::fromLatin1(lessons::kKeyWriting), -99); }

    QTemporaryDir temp;
    std::unique_ptr<services::TLMDataObj> dm;
    ui::TForm form;
    TWritingContentFrm* page = nullptr;
};

TEST_F(WritingLessons, RowsShowTheLevelsAndOnlyLessonsCanBeChosen)
{
    makeCourse();
    open(1);
    ASSERT_EQ(page->listContent->Count(), 7);
    const struct {
        int row;
        const char* text;
        int number;
        int indent;
        bool enabled;
    } rows[] = {{0, "~MEmails~m", 1, 30, false},
                {1, "~BParts of an email~b", 2, 50, false},
                {2, "Greetings", 3, 70, true},
                {3, "Signing off", 4, 90, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const controls::TQRTListItem* item = page->listContent->GetListItem(r.row);
        EXPECT_EQ(item->Content, QString::fromUtf8(r.text));
        EXPECT_EQ(item->Number, r.number);
        EXPECT_EQ(item->Indent, r.indent);
        EXPECT_EQ(item->Enabled, r.enabled);
    }
    // A heading's row does nothing when it is chosen.
    page->ShowLesson(5);
    ASSERT_EQ(page->CurrentRow(), 5);
    page->ShowLesson(4);
    EXPECT_EQ(page->CurrentRow(), 5);
    EXPECT_EQ(textOf(page->docContent), QStringLiteral("I am writing to complain."));
}

TEST_F(WritingLessons, TheStoredPositionOpensTheNextLessonAndWrapsPastTheLast)
{
    makeCourse();
    const struct {
        std::optional<int> stored;
        int row;
    } cases[] = {
        {std::nullopt, 2}, // missing: the first lesson
        {0, 2},            // below 1 counts as 1
        {-2147483647 - 1, 2},
        {1, 2},            // on a heading: the next lesson
        {3, 2},
        {4, 3},
        {5, 5},            // a heading between two lessons
        {7, 2},            // the last row is a heading: wraps to the first lesson
        {2147483647, 2},   // far past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-99));
        open(c.stored);
        EXPECT_EQ(page->CurrentRow(), c.row);
        EXPECT_EQ(page->listContent->ItemIndex(), c.row);
        EXPECT_FALSE(textOf(page->docContent).isEmpty());
        delete page;
        page = nullptr;
        // The page keeps the row chosen + 1.
        EXPECT_EQ(stored(), c.row + 1);
    }
}

TEST_F(WritingLessons, ATableWithoutLessonsOrWithoutTheFileSelectsNothingAndKeepsThePosition)
{
    // No table at all.
    open(4);
    EXPECT_EQ(page->listContent->Count(), 0);
    EXPECT_EQ(page->CurrentRow(), -1);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_lessons_no_table"));
    delete page;
    page = nullptr;
    EXPECT_EQ(stored(), 4);
    // Headings only.
    makeTable({{0, "Emails", nullptr}, {1, "Parts of an email", nullptr}});
    open(2);
    EXPECT_EQ(page->listContent->Count(), 2);
    EXPECT_EQ(page->CurrentRow(), -1);
    EXPECT_EQ(page->listContent->ItemIndex(), -1);
    delete page;
    page = nullptr;
    EXPECT_EQ(stored(), 2);
}

TEST(WritingLessonTitle, NamesTheChapterAndTheHeadingsAboveALesson)
{
    const std::vector<TWritingLine> lines = {
        {0, QStringLiteral("Emails"), false},      // 0
        {1, QStringLiteral("Parts"), false},       // 1
        {2, QStringLiteral("Greetings"), true},    // 2
        {3, QStringLiteral("Dear"), true},         // 3
        {3, QStringLiteral("Hi"), true},           // 4
        {0, QStringLiteral("Essays"), false},      // 5
        {2, QStringLiteral("Outline"), true},      // 6: directly under a part
        {1, QStringLiteral("Linking"), true},      // 7: a chapter with its own page
        {3, QStringLiteral("Contrast"), true},     // 8: under a chapter without a level 2
    };
    const struct {
        int row;
        const char* title;
    } cases[] = {
        {3, "~MParts~m — ~BGreetings~b — Dear"},
        {4, "~MParts~m — ~BGreetings~b — Hi"}, // a sibling of its own level is passed over
        {2, "~MParts~m — ~BGreetings~b"},
        {1, "~BParts~b"},
        {6, "~BOutline~b"},                    // a part heading is not named
        {7, "~BLinking~b"},
        {8, "~MLinking~m — Contrast"},
        {-1, ""},
        {9, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(TWritingContentFrm::LessonTitle(lines, c.row), QString::fromUtf8(c.title));
    }
    // The first row is a heading like any other.
    const std::vector<TWritingLine> first = {{1, QStringLiteral("Chapter"), false}, {2, QStringLiteral("Lesson"), true}};
    EXPECT_EQ(TWritingContentFrm::LessonTitle(first, 1), QStringLiteral("~MChapter~m — ~BLesson~b"));
}

TEST_F(WritingLessons, TheListIsPinnedWhenWideAndSlidesOverTheLessonWhenNarrow)
{
    makeCourse();
    // Wider than the list + 600: pinned, no list button, the lesson beside the list.
    open(4);
    EXPECT_TRUE(page->ShowListVisible());
    EXPECT_FALSE(page->cmdShowList->Visible());
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("~MParts of an email~m — ~BGreetings~b — Signing off"));
    EXPECT_EQ(page->panMain->Position().x(), TWritingContentFrm::kListWidth);
    // The paper: x 50, y 20, panel width - 180 (at most 650), panel height - 30.
    EXPECT_EQ(page->layoutPaper->BoundsRect(), QRectF(50, 20, 1000 - TWritingContentFrm::kListWidth - 180, 640 - 30));
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_lessons_pinned"));

    // Narrow: the list floats and the button slides it in; choosing a lesson slides it away.
    form.SetClientSize(880, 640);
    EXPECT_FALSE(page->ShowListVisible());
    EXPECT_TRUE(page->cmdShowList->Visible());
    EXPECT_EQ(page->panMain->Position().x(), 0);
    EXPECT_EQ(page->layoutPaper->Width(), 650);
    page->cmdShowList->OnClick(page->cmdShowList);
    page->List().aniList()->Advance(1);
    page->List().aniShadow()->Advance(1);
    EXPECT_TRUE(page->List().OnScreen());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_lessons_list_slid_in"));
    page->listContent->SetItemIndex(5);
    EXPECT_EQ(page->CurrentRow(), 5);
    EXPECT_EQ(page->lbTitle->Text(), QStringLiteral("~MKinds of emails~m — ~BComplaints~b"));
    page->List().aniList()->Advance(1);
    page->List().aniShadow()->Advance(1);
    EXPECT_FALSE(page->List().OnScreen());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_lessons_floating"));

    // Very narrow: the paper takes the width less 60.
    form.SetClientSize(400, 640);
    EXPECT_EQ(page->layoutPaper->Width(), 400 - 60);
}

} // namespace
