// The reader frame over small books built in a Books folder of its own: the chapter panel
// docked or floating, one or two pages with their footers, page turning across chapters by
// buttons, taps and swipes, the chapter list's order, titles and levels, the text sizes, the
// remembered book, chapter and position, and the library's removal of the open book.

#include "lessons/reading/reading_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/reading/book_files.h"
#include "lessons/reading/book_library.h"
#include "lessons/reading/reader_words.h"

#include "../../../tools/document_source.h"

#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/input/gesture.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "database/odf_file.h"
#include "database/odf_format.h"
#include "database/odf_structure.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_info.h"
#include "platform/os/os.h"
#include "platform/ui/animation.h"
#include "platform/ui/callout_panel.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace lumora;
using lessons::TLMReadingFrm;

struct Chapter {
    // Decides the place in the chapter list, not the record number. It may repeat, and it is
    // stored in a byte field.
    int code;
    QString title;
    // Each paragraph so tall that it takes a page column of its own.
    int columns;
    // Stored only when makeBook is told to add the Level field; otherwise the value is ignored.
    int level = 0;
};

// One heading line and columns - 1 body lines, each filling a column: with columns = 4 the title
// is followed by Part 1 to Part 3. The reader's page counts in the tests rest on this.
QByteArray chapterDocument(const QString& title, int columns)
{
    QStringList lines{QStringLiteral("#font Charter|12|-|000000"), QStringLiteral("#font Charter|30|b|000000"),
                      QStringLiteral("#para 1000|0")};
    lines << QStringLiteral("<f2>%1<p0:0>").arg(title);
    for (int i = 1; i < columns; ++i)
        lines << QStringLiteral("<f1>Part %1 of the tide.<p1:0>").arg(i);
    QString error;
    const QByteArray block = tools::BuildDocumentBlock(lines, 1, error);
    // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
    // value. The builder's message tells what was wrong.
    EXPECT_FALSE(block.isEmpty()) << error.toStdString();
    return base::CompressBuffer(block);
}

class ReadingFrame : public ::testing::Test {
protected:
    // Everything the frame reads is redirected into the temporary folder before a frame exists:
    // its interface file, its books and its settings.
    void SetUp() override
    {
        services::SetLumMainFrm(&shell);
        // The library that opens with no book asks a server that answers nothing at once.
        services::SetServerHost(QStringLiteral("127.0.0.1:1"));
        // The program path is set to the temporary folder below, so the interface file has to be
        // there as well.
        QFile::copy(QDir(os::programDataFolder()).filePath(QStringLiteral("LMGUI.rsf")),
                    temp.filePath(QStringLiteral("LMGUI.rsf")));
        QDir(temp.path()).mkpath(QStringLiteral("Books"));
        dm = std::make_unique<services::TLMDataObj>();
        dm->AppAlias->SetPath(temp.path());
        dm->BookAlias->SetPath(books());
        // With an empty subfolder the books are looked for directly in Books.
        dm->BookAlias->SetSubPath(QString());
        // A settings file of its own lets each test begin with no remembered book and leaves no
        // values behind for the next.
        dm->ConfigFilename = temp.filePath(QStringLiteral("LUMORAXT.ini"));
        form.SetClientSize(1200, 700);
    }
    void TearDown() override
    {
        // Destroying the frame writes the remembered book and position through the data object, so
        // it goes before dm; the shell pointer is cleared last.
        delete frame;
        frame = nullptr;
        dm.reset();
        services::SetLumMainFrm(nullptr);
    }

    QString books() const { return temp.filePath(QStringLiteral("Books")); }

    // A book "<name>.oda" (or a plain ".odf" with its memo file) titled title.
    void makeBook(const QString& name, const QString& title, const std::vector<Chapter>& chapters,
                  bool withLevel = false, bool archive = true, bool audio = false)
    {
        // The table's fields in their order. Level, Sound and Sents are optional, and the reader
        // has to cope with books that lack them.
        auto st = std::make_unique<database::TODFStructure>();
        st->Add(database::ftByte, QStringLiteral("Code"), 1);
        st->Add(database::ftWideString, QStringLiteral("Title"), 101);
        st->Add(database::ftMemo, QStringLiteral("Contents"), 10);
        st->Add(database::ftMemo, QStringLiteral("Words"), 10);
        if (withLevel)
            st->Add(database::ftByte, QStringLiteral("Level"), 1);
        if (audio) {
            st->Add(database::ftMemo, QStringLiteral("Sound"), 10);
            st->Add(database::ftMemo, QStringLiteral("Sents"), 10);
        }
        st->UpdatePosition();
        // For an archive the plain table is only an intermediate, kept outside Books so that the
        // library does not find the same book twice.
        const QString plain = QDir(archive ? temp.path() : books()).filePath(name + QStringLiteral(".odf"));
        {
            // The inner block destroys the table object at its end, so the book is no longer held
            // open here when a frame opens it.
            database::TODFFile t(plain, std::move(st));
            ASSERT_EQ(t.odfState, 0);
            // The first record is the cover and carries the book's title. Chapters follow from
            // record 2, so the first one in the vector is record 2, the second record 3.
            ASSERT_TRUE(t.AppendBlank());
            t.setFu(QStringLiteral("Title"), title);
            for (const Chapter& c : chapters) {
                ASSERT_TRUE(t.AppendBlank());
                t.setFb(QStringLiteral("Code"), std::uint8_t(c.code));
                t.setFu(QStringLiteral("Title"), c.title);
                if (withLevel)
                    t.setFb(QStringLiteral("Level"), std::uint8_t(c.level));
                const QByteArray document = chapterDocument(c.title, c.columns);
                // The memo call reports success as 0, unlike the record calls around it, which
                // return true.
                ASSERT_EQ(t.SaveToMemo(QStringLiteral("Contents"), document, database::mkCFText), 0);
            }
            // Flushed before the archive is made, so that the archive is built from complete
            // files.
            ASSERT_TRUE(t.Flush());
            if (archive) {
                ASSERT_TRUE(t.CreateArchive(QDir(books()).filePath(name + QStringLiteral(".oda"))));
            }
        }
    }
    // Chapters with the codes 1 to count, so that list order and record order agree: row 0 is
    // record 2.
    static std::vector<Chapter> chapters(int count, int columns)
    {
        std::vector<Chapter> v;
        for (int i = 1; i <= count; ++i)
            v.push_back({i, QStringLiteral("Chapter %1").arg(i), columns});
        return v;
    }

    TLMReadingFrm* open(float width = 1200, float height = 700)
    {
        // A frame still open is destroyed first and stores its state in doing so. The new frame
        // therefore starts from what the last one left, unless the test closes it and calls
        // remember in between.
        delete frame;
        // The form gets its size before the frame is built, so the frame meets the width under
        // test from the start.
        form.SetClientSize(width, height);
        frame = new TLMReadingFrm(&form);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        return frame;
    }
    // Destroying the frame is what stores the book, chapter, position and text size. The pointer
    // is cleared so that a later delete does nothing.
    void close()
    {
        delete frame;
        frame = nullptr;
    }
    // Writes the settings as an earlier session would have left them. No frame may be open, or its
    // closing would overwrite them.
    static void remember(const QString& book, int chapter, int index, const char* size = "0")
    {
        lessons::WriteModuleString(QLatin1String(lessons::kKeyReadBook), book);
        lessons::WriteModuleInt(QLatin1String(lessons::kKeyReadChapter), chapter);
        lessons::WriteModuleInt(QLatin1String(lessons::kKeyReadIndex), index);
        lessons::WriteModuleString(QLatin1String(lessons::kKeyReadFontSize), QString::fromLatin1(size));
    }
    static QString stored(const char* key)
    {
        // The question mark stands for a missing key, which an empty default could not tell from
        // an empty value.
        return lessons::ReadModuleString(QLatin1String(key), QStringLiteral("?"));
    }
    void save(const char* name) { lumora::test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }

    services::FakeShell shell;
    QTemporaryDir temp;
    std::unique_ptr<services::TLMDataObj> dm;
    ui::TForm form;
    // Deleted by the fixture itself although the form is its owner, because tests need the moment
    // of closing under their control.
    TLMReadingFrm* frame = nullptr;
};

TEST(ReadingChapters, ATitleWithAColonShowsItsFirstPartHighlightedOnALineOfItsOwn)
{
    // The title is split at its first colon, so "Book 2: Part 1: Home" keeps the second one in its
    // lower line. Blanks around the rest are trimmed, and a title starting with a colon still gets
    // an empty highlighted line.
    const struct {
        const char* title;
        const char* row;
    } cases[] = {{"The Storm", "The Storm"},
                 {"Part 1: The Storm", "~MPart 1~m\r\nThe Storm"},
                 {"Part 1:   The Storm  ", "~MPart 1~m\r\nThe Storm"},
                 {"Book 2: Part 1: Home", "~MBook 2~m\r\nPart 1: Home"},
                 {":Untitled", "~M~m\r\nUntitled"}};
    for (const auto& c : cases)
        EXPECT_EQ(lessons::FormatChapterTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.row)) << c.title;
}

TEST(ReadingChapters, BodyTextGrowsWithTheSizeUpTo24AndHeadingsAre24Or28)
{
    // Below em 24 the height is em + 2 + step, at most 24: 12 with step 2 gives 16, and 23 with
    // step 0 would give 25 and is held at 24. From em 24 on it is 24, or 28 with step 2, whatever
    // the em size.
    const struct {
        const char* face;
        int em, step;
        // Affects the face and not the height: Charter stays Charter when it is set and becomes
        // Merriweather when it is not. Names are matched without regard to case, as charter and
        // UTOPIA show.
        bool dib;
        int height;
        const char* drawn;
    } cases[] = {
        {"Charter", 12, 0, false, 14, "Merriweather"}, {"charter", 12, 2, false, 16, "Merriweather"},
        {"Charter", 12, 2, true, 16, "Charter"},       {"Georgia", 23, 0, false, 24, "Georgia"},
        {"Georgia", 23, 2, false, 24, "Georgia"},      {"Times New Roman", 24, 0, false, 24, "Cambria"},
        {"UTOPIA", 30, 2, false, 28, "Cambria"},       {"Arial", 28, 2, false, 28, "MyriadProCond"},
        {"Arial", 28, 0, true, 24, "Myriad Condense"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.em) + "+" + std::to_string(c.step));
        editor::TCharFormatHelper f;
        f.ftFaceName = QString::fromLatin1(c.face);
        f.ftEmSize = c.em;
        // The height starts at the em size, so a height that was left untouched would fail in most
        // of the rows.
        f.ftHeight = std::int16_t(c.em);
        lessons::ReaderCreateFont(f, c.step, c.dib);
        EXPECT_EQ(f.ftHeight, c.height);
        EXPECT_EQ(f.ftFaceName, QString::fromLatin1(c.drawn));
    }
}

TEST_F(ReadingFrame, TheChapterPanelDocksAbove1000AndFloatsOtherwise)
{
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(2, 2));
    // Docked, the panel takes 300 and the page the rest: 1001 - 300 = 701. At exactly 1000 it
    // floats and the page has the full width. At 350 the page keeps a least width of 400 and is
    // wider than the form.
    const struct {
        float width;
        bool docked;
        float mainX, mainWidth;
    } cases[] = {{1001, true, 300, 701}, {1000, false, 0, 1000}, {350, false, 0, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        open(c.width);
        EXPECT_EQ(frame->ShowListVisible(), c.docked);
        EXPECT_EQ(frame->cmdShowList->Visible(), !c.docked);
        EXPECT_EQ(frame->panList->Visible(), c.docked);
        EXPECT_FLOAT_EQ(frame->layoutMain->Position().x(), c.mainX);
        EXPECT_FLOAT_EQ(frame->layoutMain->Width(), c.mainWidth);
        EXPECT_FLOAT_EQ(frame->layoutTools->Width(), c.mainWidth);
    }
    // Floating, the button slides the panel in over the shadow and a press on the shadow away.
    open(1000);
    frame->cmdShowListClick();
    EXPECT_TRUE(frame->panList->Visible());
    // Stopping the slide leaves it at its end, so the result can be checked without waiting for
    // the animation.
    frame->List().aniList()->Stop();
    EXPECT_TRUE(frame->List().OnScreen());
    // The same button takes the panel away again when it is on screen.
    frame->cmdShowListClick();
    frame->List().aniList()->Stop();
    EXPECT_FALSE(frame->List().OnScreen());
}

TEST_F(ReadingFrame, AReaderWiderThan800ShowsTwoPagesWithFootersOfBothAndOtherwiseOne)
{
    // Different lengths make it visible in the footers which chapter is open.
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"),
             {{1, QStringLiteral("Eight"), 8}, {2, QStringLiteral("Four"), 4}});
    open(801);
    ASSERT_EQ(frame->BookFile(), QStringLiteral("Harbour.oda"));
    EXPECT_TRUE(frame->MultiPage());
    EXPECT_EQ(frame->docRead->Columns(), 2);
    // A page here is a spread of two columns, so eight columns make 4 pages, while the footers go
    // on counting columns up to 8.
    EXPECT_EQ(frame->docRead->PageCount(), 4);
    EXPECT_EQ(frame->lbLeftFooter->Text(), QStringLiteral("1 / 8"));
    EXPECT_EQ(frame->lbRightFooter->Text(), QStringLiteral("2 / 8 "));
    EXPECT_TRUE(frame->lbLeftHeader->Visible());
    EXPECT_EQ(frame->lbRightHeader->Text(), QStringLiteral("EIGHT"));
    save("reading_frame_two_pages");
    // One step turns a whole spread: the footers go from 1 and 2 to 3 and 4.
    frame->cmdPageNextClick();
    EXPECT_EQ(frame->lbLeftFooter->Text(), QStringLiteral("3 / 8"));
    EXPECT_EQ(frame->lbRightFooter->Text(), QStringLiteral("4 / 8 "));

    // Portrait takes one page whatever the width.
    frame->SetOrientation(services::TScreenOrientation::Portrait);
    EXPECT_FALSE(frame->MultiPage());
    EXPECT_EQ(frame->docRead->Columns(), 1);
    frame->SetOrientation(services::TScreenOrientation::Landscape);
    EXPECT_TRUE(frame->MultiPage());

    // The limit itself still belongs to the single page; 801 above is the first width with two.
    open(800);
    EXPECT_FALSE(frame->MultiPage());
    EXPECT_EQ(frame->docRead->Columns(), 1);
    // Choosing a row in code opens its chapter, with no separate click.
    frame->ListChapters->SetItemIndex(1);
    ASSERT_EQ(frame->CurrentIndex(), 1);
    // With one page the right footer stands for the whole page and has no trailing blank, unlike
    // the footer of a spread.
    EXPECT_EQ(frame->lbRightFooter->Text(), QStringLiteral("1 / 4"));
    EXPECT_FALSE(frame->lbLeftFooter->Visible());
    EXPECT_FALSE(frame->lbLeftHeader->Visible());
    // The single footer keeps 55 free on either side, hence the 110 taken from the width below.
    EXPECT_FLOAT_EQ(frame->lbRightFooter->Position().x(), 55);
    EXPECT_FLOAT_EQ(frame->lbRightFooter->Width(), frame->layoutFooter->Width() - 110);
    save("reading_frame_one_page");
}

TEST_F(ReadingFrame, PagesTurnAcrossChaptersByButtonsTapsAndSwipes)
{
    // Four columns a chapter give two spreads each at this width, the smallest number that tells a
    // chapter's first page from its last.
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(3, 4));
    open(801);
    // The recognizer reads this variable as its clock, so the length of a gesture is set by the
    // test and not by the speed of the machine.
    std::uint32_t now = 10000;
    base::TGestureRecognizer gestures(nullptr, [&] { return now; });
    frame->Gestures = &gestures;
    // A press, a move through the middle and a release within 100 ticks. The long pause afterwards
    // keeps the next gesture from being taken together with this one.
    auto swipe = [&](float fromX, float toX) {
        frame->layoutPageMouseDown(fromX, 200);
        now += 50;
        frame->layoutPageMouseMove((fromX + toX) / 2, 200);
        now += 50;
        frame->layoutPageMouseUp(toX, 200);
        now += 1000;
    };
    // Down and up at the same point after 40 ticks, with no movement, so that the place of the
    // press decides what happens.
    auto tap = [&](float x) {
        frame->layoutPageMouseDown(x, 200);
        now += 40;
        frame->layoutPageMouseUp(x, 200);
        now += 1000;
    };
    ASSERT_EQ(frame->CurrentIndex(), 0);
    ASSERT_EQ(frame->docRead->PageCount(), 2);
    // Page 1 of the first chapter: nothing before it.
    EXPECT_FALSE(frame->cmdPagePrev->Enabled());
    // A swipe to the right turns back; on the very first page it must change neither the chapter
    // nor the page.
    swipe(200, 500);
    EXPECT_EQ(frame->CurrentIndex(), 0);
    EXPECT_EQ(frame->docRead->PageIndex(), 1);
    // A swipe to the left turns on, a tap at the right edge too: the next chapter's page 1.
    swipe(500, 200);
    EXPECT_EQ(frame->docRead->PageIndex(), 2);
    // The chapter is on its last spread here, so turning on leads into the next chapter.
    tap(frame->layoutPage->Width() - 10);
    EXPECT_EQ(frame->CurrentIndex(), 1);
    EXPECT_EQ(frame->docRead->PageIndex(), 1);
    // A tap in the middle turns nothing.
    tap(frame->layoutPage->Width() / 2);
    EXPECT_EQ(frame->docRead->PageIndex(), 1);

    frame->ListChapters->SetItemIndex(2);
    ASSERT_EQ(frame->CurrentIndex(), 2);
    // Back from page 1 of chapter 3: chapter 2 at its last page; on from there: chapter 3.
    frame->cmdPagePrevClick();
    EXPECT_EQ(frame->CurrentIndex(), 1);
    EXPECT_EQ(frame->ListChapters->ItemIndex(), 1);
    // Going back enters a chapter at its end, so that reading backwards skips nothing; going on
    // enters it at page 1.
    EXPECT_EQ(frame->docRead->PageIndex(), 2);
    EXPECT_EQ(frame->lbRightFooter->Text(), QStringLiteral("4 / 4 "));
    frame->cmdPageNextClick();
    EXPECT_EQ(frame->CurrentIndex(), 2);
    EXPECT_EQ(frame->docRead->PageIndex(), 1);
    // The view's own request for the page after the last goes through the same rule.
    frame->docReadQueryNextPage(-1);
    EXPECT_EQ(frame->CurrentIndex(), 1);
    // The left edge turns back within the chapter, from page 2 to page 1.
    tap(10);
    EXPECT_EQ(frame->docRead->PageIndex(), 1);
    // The three steps lead to chapter 2 page 2, chapter 3 page 1 and chapter 3 page 2.
    frame->cmdPageNextClick();
    frame->cmdPageNextClick();
    frame->cmdPageNextClick();
    EXPECT_EQ(frame->CurrentIndex(), 2);
    EXPECT_EQ(frame->docRead->PageIndex(), 2);
    // The last page of the last chapter.
    EXPECT_FALSE(frame->cmdPageNext->Enabled());
    // The view can still ask for a page after the end although the button is disabled; the request
    // must change nothing.
    frame->docReadQueryNextPage(1);
    EXPECT_EQ(frame->CurrentIndex(), 2);
}

TEST_F(ReadingFrame, ChaptersAreInCodeOrderWithLevelsAndEqualCodesBothShown)
{
    // Stored in the order of the codes 3, 1, 2, 2 as records 2 to 5, so that sorting by code gives
    // another order than the records.
    makeBook(QStringLiteral("Levels"), QStringLiteral("Levels"),
             {{3, QStringLiteral("Part 2: The Sea"), 2, 0},
              {1, QStringLiteral("Part 1: The Storm"), 2, 0},
              {2, QStringLiteral("The harbour"), 2, 2},
              {2, QStringLiteral("The boats"), 2, 1}},
             true);
    open();
    ASSERT_EQ(frame->ListChapters->Count(), 4);
    EXPECT_EQ(frame->ListChapters->GetListItem(0)->Content, QStringLiteral("~MPart 1~m\r\nThe Storm"));
    // Data holds the record number and not the code: code 1 is in record 3, and code 3, shown
    // last, is in record 2.
    EXPECT_EQ(frame->ListChapters->GetListItem(0)->Data, 3);
    EXPECT_EQ(frame->ListChapters->GetListItem(3)->Data, 2);
    QStringList middle{frame->ListChapters->GetListItem(1)->Content, frame->ListChapters->GetListItem(2)->Content};
    // The order of the two chapters with equal codes is left open, so their titles are sorted
    // before the comparison.
    middle.sort();
    EXPECT_EQ(middle, (QStringList{QStringLiteral("The boats"), QStringLiteral("The harbour")}));
    const int indent = frame->ListChapters->Model().Indent();
    EXPECT_EQ(indent, 4);
    for (int row = 0; row < 4; ++row) {
        const controls::TQRTListItem* item = frame->ListChapters->GetListItem(row);
        // The level is found from the title, since either of the two may stand in row 1.
        const int level = item->Content == QStringLiteral("The harbour") ? 2
                          : item->Content == QStringLiteral("The boats")   ? 1
                                                                           : 0;
        // Each level adds 24 to the list's own indent of 4: The boats stands at 28 and The harbour
        // at 52.
        EXPECT_EQ(item->Indent, indent + 24 * level) << row;
    }
    // The first chapter is open, its title in the running heads in capitals.
    EXPECT_EQ(frame->Record(), 3);
    EXPECT_EQ(frame->ChapterTitle(), QStringLiteral("Part 1: The Storm"));
    EXPECT_EQ(frame->lbLeftHeader->Text(), QStringLiteral("PART 1: THE STORM"));
    EXPECT_EQ(frame->lbBookName->Text(), QStringLiteral("~BLEVELS"));
}

TEST_F(ReadingFrame, ABookOfOnlyItsCoverShowsAnEmptyReader)
{
    makeBook(QStringLiteral("Cover"), QStringLiteral("Only a cover"), {});
    open();
    EXPECT_EQ(frame->BookFile(), QStringLiteral("Cover.oda"));
    // 0 means that no chapter record is open; the cover does not count as one.
    EXPECT_EQ(frame->Record(), 0);
    EXPECT_EQ(frame->ListChapters->Count(), 0);
    EXPECT_EQ(frame->docRead->TextLength(), 0u);
    // The notice is meant for a reader without a book, and this book did open.
    EXPECT_FALSE(frame->panNoBook->Visible());
}

TEST_F(ReadingFrame, TheBookChapterPositionAndSizeComeBackAndAreKept)
{
    // Anchor comes before Harbour in the folder, so it is the one opened when the remembered book
    // cannot be used.
    makeBook(QStringLiteral("Anchor"), QStringLiteral("Anchor"), chapters(2, 4));
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(3, 6));
    // A position on the second spread of the third chapter.
    open(801);
    frame->OpenBook(QStringLiteral("Harbour.oda"));
    frame->ListChapters->SetItemIndex(2);
    frame->cmdPageNextClick();
    ASSERT_EQ(frame->docRead->PageIndex(), 2);
    // The place is remembered as a position in the text and not as a page number, which would
    // change with the width or the text size.
    const int top = int(frame->docRead->TopPosIndex());
    ASSERT_GT(top, 0);
    close();
    EXPECT_EQ(stored(lessons::kKeyReadBook), QStringLiteral("Harbour.oda"));
    // The stored chapter is the row counted from 0, so the third chapter is 2.
    EXPECT_EQ(stored(lessons::kKeyReadChapter), QStringLiteral("2"));
    EXPECT_EQ(stored(lessons::kKeyReadIndex), QString::number(top));
    EXPECT_EQ(stored(lessons::kKeyReadFontSize), QStringLiteral("0"));

    open(801);
    EXPECT_EQ(frame->BookFile(), QStringLiteral("Harbour.oda"));
    EXPECT_EQ(frame->CurrentIndex(), 2);
    EXPECT_EQ(frame->docRead->PageIndex(), 2);
    EXPECT_TRUE(frame->layoutReader->Visible());

    // Each row gives what is remembered, then what must open. A book that cannot be used falls
    // back to the first book, a bad row to row 0, and a position outside the text to the nearer
    // end of the chapter.
    const struct {
        const char* book;
        int chapter;
        int index;
        const char* opens;
        int row;
        bool lastPage;
    } cases[] = {
        {"Gone.oda", 1, 0, "Anchor.oda", 0, false},       // removed since: the first book
        {"../Books/Harbour.oda", 1, 0, "Anchor.oda", 0, false}, // not a plain name
        {"Harbour.oda", 3, 0, "Harbour.oda", 0, false},  // a row past the list
        {"Harbour.oda", -1, 0, "Harbour.oda", 0, false},
        {"Harbour.oda", 1, 1000000000, "Harbour.oda", 1, true}, // past the text: its end
        {"Harbour.oda", 1, -5, "Harbour.oda", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " " + std::to_string(c.chapter) + " " + std::to_string(c.index));
        // Closed before the settings are written: the open frame would otherwise store its own
        // place over them when it is destroyed.
        close();
        remember(QString::fromLatin1(c.book), c.chapter, c.index);
        open(801);
        EXPECT_EQ(frame->BookFile(), QString::fromLatin1(c.opens));
        EXPECT_EQ(frame->CurrentIndex(), c.row);
        // The last page is taken from the view, so the table need not know how many pages the
        // chapter has.
        EXPECT_EQ(frame->docRead->PageIndex(), c.lastPage ? frame->docRead->PageCount() : 1);
    }
    // A book that is no longer a book: the first usable one of the folder.
    QFile::resize(QDir(books()).filePath(QStringLiteral("Harbour.oda")), 40);
    close();
    remember(QStringLiteral("Harbour.oda"), 1, 0);
    open(801);
    EXPECT_EQ(frame->BookFile(), QStringLiteral("Anchor.oda"));
}

TEST_F(ReadingFrame, TheLargeSizeComesBackPressedAndScalesTheText)
{
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(2, 2));
    open();
    // The button of the size in use is disabled, so it cannot be chosen again; with nothing
    // remembered that is the medium one.
    EXPECT_FALSE(frame->opMedium->Enabled());
    EXPECT_FALSE(frame->opMedium->IsPressed());
    EXPECT_FALSE(frame->opLarge->IsPressed());
    EXPECT_EQ(frame->FontIncreasement(), 0);
    close();
    remember(QStringLiteral("Harbour.oda"), 0, 0, "1");
    open();
    // The setting "1" is the large size and adds a step of 2 to the body text, from 14 to 16.
    EXPECT_EQ(frame->FontIncreasement(), 2);
    EXPECT_TRUE(frame->opLarge->IsPressed());
    EXPECT_FALSE(frame->opLarge->Enabled());
    EXPECT_TRUE(frame->opMedium->Enabled());
    // The body text (em 12) is drawn at 16 and the heading at 28.
    auto drawnAt = [&](int em) {
        for (int i = 0; i < frame->docRead->FontCount(); ++i)
            if (const editor::TFontItem* item = frame->docRead->GetFontItem(i); item && item->EmSize() == em)
                return int(item->Format().ftHeight);
        return -1;
    };
    EXPECT_EQ(drawnAt(12), 16);
    EXPECT_EQ(drawnAt(30), 28);
    // Back to the medium size.
    frame->opMedium->SetIsPressed(true);
    frame->opMediumClick();
    EXPECT_EQ(frame->FontIncreasement(), 0);
    EXPECT_FALSE(frame->opMedium->Enabled());
    EXPECT_FALSE(frame->opLarge->IsPressed());
    EXPECT_EQ(drawnAt(12), 14);
    EXPECT_EQ(drawnAt(30), 24);
    close();
    EXPECT_EQ(stored(lessons::kKeyReadFontSize), QStringLiteral("0"));
}

TEST_F(ReadingFrame, EveryBookIsOpenedForReadingOnly)
{
    // One archive with the sound fields and one plain table, so that both kinds pass through the
    // same frame.
    makeBook(QStringLiteral("Audio"), QStringLiteral("Audio"), chapters(1, 2), false, true, true);
    makeBook(QStringLiteral("Plain"), QStringLiteral("Plain"), chapters(1, 2), false, false);
    ASSERT_EQ(lessons::CheckBookFile(QStringLiteral("Plain.odf")), lessons::kNormalBook);
    remember(QStringLiteral("Plain.odf"), 0, 0);
    open();
    ASSERT_EQ(frame->BookFile(), QStringLiteral("Plain.odf"));
    // The open mode and ReadOnly are two different things: the plain book is opened for reading
    // too, yet it does not report itself as read-only.
    EXPECT_EQ(frame->odfBook()->OpenMode(), database::TODFOpenMode::omRead);
    EXPECT_FALSE(frame->ReadOnly());
    ASSERT_TRUE(frame->OpenBook(QStringLiteral("Audio.oda")));
    EXPECT_TRUE(frame->ReadOnly());
    // Coming back from the archive must also reset ReadOnly, not just set it once.
    ASSERT_TRUE(frame->OpenBook(QStringLiteral("Plain.odf")));
    EXPECT_EQ(frame->odfBook()->OpenMode(), database::TODFOpenMode::omRead);
    EXPECT_FALSE(frame->ReadOnly());
    EXPECT_TRUE(shell.shown.empty());
}

TEST_F(ReadingFrame, TheLibraryOpensOverTheFrameAndIsFreedAfterItClosed)
{
    makeBook(QStringLiteral("Anchor"), QStringLiteral("Anchor"), chapters(2, 2));
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(3, 2));
    open();
    frame->cmdBooksClick();
    lessons::TLMBookLibFrm* library = frame->BookLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(frame->layoutTools->Visible());
    EXPECT_FALSE(frame->layoutMain->Visible());
    // The library is given the full path of the open book, while its selection event passes the
    // bare file name.
    EXPECT_EQ(library->OpeningBook, QDir(books()).filePath(QStringLiteral("Anchor.oda")));
    ASSERT_NE(library->cmdBack, nullptr);
    EXPECT_TRUE(library->cmdBack->Visible());
    // The library's events are called by hand in the order it uses: the choice first, then the
    // closing that brings the reader back.
    library->OnBookSelect(library, QStringLiteral("Harbour.oda"), false);
    library->OnBookClose(library);
    // The frame lets go of the library at once but leaves the freeing to a timer. The close event
    // comes from the library itself, which must not be destroyed while it is still running.
    EXPECT_EQ(frame->BookLibrary(), nullptr);
    EXPECT_TRUE(frame->layoutMain->Visible());
    EXPECT_TRUE(frame->timeCloseLib->Enabled());
    EXPECT_EQ(frame->BookFile(), QStringLiteral("Harbour.oda"));
    EXPECT_EQ(frame->CurrentIndex(), 0);
    // Run by hand in place of waiting; it also has to switch itself off.
    frame->timeCloseLibTimer();
    EXPECT_FALSE(frame->timeCloseLib->Enabled());
}

TEST_F(ReadingFrame, RemovingTheOpenBookForgetsItAndTheLibraryClosingOpensAnother)
{
    makeBook(QStringLiteral("Anchor"), QStringLiteral("Anchor"), chapters(2, 2));
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(3, 2));
    // The second book is the one opened, so that the fallback to Anchor after its removal is a
    // visible change.
    remember(QStringLiteral("Harbour.oda"), 1, 0);
    open();
    ASSERT_EQ(frame->BookFile(), QStringLiteral("Harbour.oda"));
    const QString path = frame->BookPath();
    // The removal is announced before the file is deleted, which gives the reader the chance to
    // let go of the file, and the library closes last. The assertions leave just this lambda if
    // they fail.
    auto removeThroughLibrary = [&](const QString& file) {
        frame->cmdBooksClick();
        lessons::TLMBookLibFrm* library = frame->BookLibrary();
        ASSERT_NE(library, nullptr);
        // The library may name the book in another case of its extension.
        library->OnBookRemove(library, file.left(file.size() - 3) + QStringLiteral("ODA"));
        ASSERT_TRUE(QFile::remove(file));
        library->OnBookClose(library);
    };
    // Another book's removal changes nothing in the reader.
    frame->cmdBooksClick();
    frame->BookLibrary()->OnBookRemove(frame->BookLibrary(), QDir(books()).filePath(QStringLiteral("Other.oda")));
    EXPECT_EQ(frame->BookFile(), QStringLiteral("Harbour.oda"));
    frame->BookLibrary()->OnBookClose(frame->BookLibrary());
    // Lets the closed library be freed before the next one is opened.
    frame->timeCloseLibTimer();

    removeThroughLibrary(path);
    EXPECT_EQ(frame->BookFile(), QStringLiteral("Anchor.oda"));
    EXPECT_EQ(frame->CurrentIndex(), 0);
    // The word page must not keep changes that belong to the removed book.
    EXPECT_FALSE(frame->Words().Modified());
    frame->timeCloseLibTimer();

    // The last book gone: the notice, and the library again without its back button.
    removeThroughLibrary(frame->BookPath());
    EXPECT_TRUE(frame->BookFile().isEmpty());
    EXPECT_TRUE(frame->panNoBook->Visible());
    // Without a book there are no chapters to choose from, so the panel is disabled.
    EXPECT_FALSE(frame->layoutList->Enabled());
    // Nobody pressed the books button this time: with no book left the reader opens the library by
    // itself, and there is nothing to go back to.
    ASSERT_NE(frame->BookLibrary(), nullptr);
    ASSERT_NE(frame->BookLibrary()->cmdBack, nullptr);
    EXPECT_FALSE(frame->BookLibrary()->cmdBack->Visible());
    frame->timeCloseLibTimer();
    close();
    // A missing key and an empty value both count as forgotten, hence the empty default here
    // instead of stored().
    EXPECT_TRUE(lessons::ReadModuleString(QLatin1String(lessons::kKeyReadBook), QString()).isEmpty());
    // Neither the removals nor the closing may leave a vocabulary file behind for a book that is
    // gone.
    const QStringList left = QDir(books()).entryList({QStringLiteral("*.erv")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

TEST_F(ReadingFrame, TheHelpCalloutStandsOverItsButtonUntilAClick)
{
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(1, 2));
    open();
    frame->cmdHelpClick();
    ASSERT_TRUE(frame->ltPopups->Visible());
    // Both corners are compared in absolute coordinates, since each position is relative to its
    // own parent. The callout's lower right corner meets the button's upper right one.
    const QPointF corner = frame->cmdHelp->LocalToAbsolute(QPointF(frame->cmdHelp->Width(), 0));
    const QPointF helpCorner =
        frame->panHelp->LocalToAbsolute(QPointF(frame->panHelp->Width(), frame->panHelp->Height()));
    EXPECT_NEAR(corner.x(), helpCorner.x(), 0.5);
    EXPECT_NEAR(corner.y(), helpCorner.y(), 0.5);
    save("reading_frame_help");
    frame->ltPopupsClick();
    EXPECT_FALSE(frame->ltPopups->Visible());
}

TEST_F(ReadingFrame, TheNextButtonSwitchesBetweenTheChaptersAndTheWords)
{
    makeBook(QStringLiteral("Harbour"), QStringLiteral("The Harbour"), chapters(1, 2));
    open();
    frame->cmdNextClick();
    // Two animations run together, one for each side. Both are stopped, because the checks below
    // need the arriving and the leaving side at their ends.
    frame->aniVoc->Stop();
    frame->aniChapters->Stop();
    EXPECT_TRUE(frame->layoutVocs->Visible());
    EXPECT_FALSE(frame->ListChapters->Visible());
    // The picture above the list follows the switch: frame 0 for the chapters, frame 1 for the
    // words.
    EXPECT_EQ(frame->picTitle->FrameIndex(), 1);
    EXPECT_FLOAT_EQ(frame->layoutVocs->Position().x(), 0);
    frame->cmdNextClick();
    frame->aniVoc->Stop();
    frame->aniChapters->Stop();
    EXPECT_TRUE(frame->ListChapters->Visible());
    EXPECT_FALSE(frame->layoutVocs->Visible());
    EXPECT_EQ(frame->picTitle->FrameIndex(), 0);
}

} // namespace
