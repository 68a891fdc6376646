// The instructions page of the vocabulary module: its two documents from the program's
// instructions table (and the shipped table's records), the side-by-side and accordion
// layouts with the slides of the header clicks, and the two font handlers.

#include "lessons/vocabulary/instructions_page.h"

#include "services/data_module.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "editor/model/editor_info.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "base/core/path_alias.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocInstructsFrm;

// Reads from position 0 to the document's own TextLength, so the checks below look at the whole
// text. The cast is needed because TextLength is unsigned and the end of the range is passed as a
// signed 64-bit number.
QString textOf(editor::TDocumentView* doc)
{
    return doc->GetText(0, std::int64_t(doc->TextLength()));
}

// The form has to be declared before the page, because the page's initialiser hands the form to
// the page's constructor and members are built in order of declaration. The fixture itself never
// deletes the page.
struct PageFixture {
    ui::TForm form;
    TLMVocInstructsFrm* page = new TLMVocInstructsFrm(&form);
    PageFixture()
    {
        page->SetParent(&form);
        page->SetAlign(ui::TAlignLayout::Client);
    }
    // The page is aligned to the client area, so a new client size of the form is also a new size
    // for the page and makes it lay itself out again.
    void resize(float w, float h) { form.SetClientSize(w, h); }
    // Runs both slides to their ends.
    void finishSlides()
    {
        // Each slide gets 0.1 and then 0.15, together 0.25. The two are advanced in turn, so they
        // pass the same intermediate point before either ends, and no real clock is needed.
        page->aniInstructs->Advance(0.1);
        page->aniTips->Advance(0.1);
        page->aniInstructs->Advance(0.15);
        page->aniTips->Advance(0.15);
    }
};

TEST(InstructionsPage, TheTwoDocumentsComeFromTheProgramsTable)
{
    // The page is never handed a table. Setup reads the one of this data module, as the changed
    // AppAlias path further down shows, so the module must exist before Setup runs.
    services::TLMDataObj dm;
    PageFixture f;
    EXPECT_FALSE(f.page->panTitle->Visible());
    // The title's visibility and both captions are checked before Setup, so they come from
    // building the page and not from loading the documents.
    EXPECT_EQ(f.page->lbInstructions->Text(), QStringLiteral("~BInstructions"));
    EXPECT_EQ(f.page->lbTipsVi->Text(), QStringLiteral("(10 lời khuyên để bạn học từ vựng)"));
    f.page->Setup();
    // The handlers ran over the loaded fonts: the headings' face and the text made light.
    const int heading = f.page->docInstruction->FontIDOfName(QStringLiteral("Arial Black"));
    // Without a font found under this name, the format checks that follow would look at the wrong
    // entry, so the test stops here.
    ASSERT_GT(heading, 0);
    // The font is still looked up by the name stored in the document, although its face is now
    // another one: the handler replaces the face and leaves the name used for the lookup.
    EXPECT_EQ(f.page->docInstruction->GetFontFormat(heading).FaceName(), QStringLiteral("Seravek"));
    EXPECT_EQ(f.page->docInstruction->GetFontFormat(heading).ftColor, 0x00FFFFu);
    // The entry after the heading's font stands for the ordinary text. This relies on the order of
    // the fonts in the shipped document.
    EXPECT_EQ(f.page->docInstruction->GetFontFormat(heading + 1).ftColor, 0xFFFFFFu);
    const int tipHeading = f.page->docTips->FontIDOfName(QStringLiteral("Myriad Condense"));
    ASSERT_GT(tipHeading, 0);
    EXPECT_EQ(f.page->docTips->GetFontFormat(tipHeading).FaceName(), QStringLiteral("MyriadProCond"));
    EXPECT_TRUE(textOf(f.page->docInstruction).startsWith(QStringLiteral("Phần Vocabulary Study")));
    EXPECT_TRUE(textOf(f.page->docInstruction).contains(QStringLiteral("Browse Pictures")));
    EXPECT_TRUE(textOf(f.page->docTips).contains(QStringLiteral("10. Dùng từ mới ngay hôm nay")));
    EXPECT_FALSE(f.page->docInstruction->EnableSelecting());
    EXPECT_FALSE(f.page->docTips->EnableSelecting());
    // The table is closed again.
    EXPECT_FALSE(dm.odfInstructions->Active());

    // Without the table the documents stay empty.
    QTemporaryDir empty;
    // Points the program's alias at a folder without tables. A second page is built for this case,
    // since the first one already holds its loaded documents.
    dm.AppAlias->SetPath(empty.path());
    PageFixture g;
    g.page->Setup();
    EXPECT_EQ(g.page->docInstruction->TextLength(), 0u);
    EXPECT_EQ(g.page->docTips->TextLength(), 0u);
}

TEST(InstructionsPage, TheShippedTableHoldsTheVocabularyAndSpeakingDocuments)
{
    services::TLMDataObj dm;
    database::TODFObj* table = dm.odfInstructions;
    table->SetActive(true);
    ASSERT_TRUE(table->Active());
    // The cases below name records up to 5, so a table of another size ends the test before any
    // record is read.
    ASSERT_EQ(table->ODF()->Reccount(), 5u);
    const struct {
        std::uint32_t record;
        const char* begins;
        const char* holds;
    } cases[] = {
        {1, "Phần Vocabulary Study", "STICKY BOARD"},
        {2, "Vốn từ", "1. Học từ trong câu"},
        {4, "Phần Basic Conversations", "PRACTICE THIS DIALOGUE"},
        {5, "Nói lưu loát", "5. Nói mỗi ngày"},
    };
    // One document serves every load. The startsWith check therefore also shows that a load
    // replaces the earlier text: if record 2 were appended to record 1, the text would still begin
    // with the words of record 1.
    editor::TDocumentView doc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(editor::LoadDocumentFromMemo(table, c.record, &doc, QStringLiteral("Content")),
                  editor::TDocumentLoad::Loaded);
        EXPECT_TRUE(textOf(&doc).startsWith(QString::fromUtf8(c.begins)));
        EXPECT_TRUE(textOf(&doc).contains(QString::fromUtf8(c.holds)));
    }
    // Record 3 gives no document and reports Cleared instead of Loaded. It is read last, when the
    // document still holds the text of record 5.
    EXPECT_EQ(editor::LoadDocumentFromMemo(table, 3, &doc, QStringLiteral("Content")), editor::TDocumentLoad::Cleared);
    table->SetActive(false);
}

TEST(InstructionsPage, SideBySideFromHalfAWidthAbove360ElseTheDocumentInFrontOverTheOthersHeader)
{
    const float H = 500;
    const struct {
        float width;
        bool both;
    } cases[] = {{722, true}, {1000, true}, {720, false}, {400, false}};
    // The widths lie close around the limit: half of 722 is 361, above 360, so both documents
    // show; half of 720 is exactly 360, which is not enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        PageFixture f;
        f.resize(c.width, H);
        TLMVocInstructsFrm* p = f.page;
        EXPECT_EQ(p->DisplayBoth(), c.both);
        if (c.both) {
            // A gap of 20 parts the two documents. At width 722 each is 351 wide, and the second
            // starts at 371 and ends at 722.
            const float w = (c.width - 20) / 2;
            EXPECT_EQ(p->layoutInstruction->BoundsRect(), QRectF(0, 0, w, H));
            EXPECT_EQ(p->layoutTips->BoundsRect(), QRectF(w + 20, 0, w, H));
            // The headers do nothing here.
            p->Layout4Click(p->Layout4);
            EXPECT_FALSE(p->aniTips->Running());
            EXPECT_EQ(p->CurrentDoc(), 0);
            continue;
        }
        // Both documents take the height less the 72 of one header. With H = 500 the front one
        // fills 0 to 428 and the other starts at 428, so only its top 72 can be seen at the foot.
        EXPECT_EQ(p->layoutInstruction->BoundsRect(), QRectF(0, 0, c.width, H - 72));
        EXPECT_EQ(p->layoutTips->BoundsRect(), QRectF(0, H - 72, c.width, H - 72));
        // The header in front does nothing; the one at the foot slides the two over.
        p->Layout3Click(p->Layout3);
        EXPECT_FALSE(p->aniInstructs->Running());
        p->Layout4Click(p->Layout4);
        // The current document changes with the click itself, while the slide is still running.
        EXPECT_EQ(p->CurrentDoc(), 1);
        EXPECT_TRUE(p->aniTips->Running());
        f.finishSlides();
        EXPECT_FLOAT_EQ(p->layoutTips->Position().y(), 0);
        EXPECT_FLOAT_EQ(p->layoutInstruction->Position().y(), H - 72);
        // A resize keeps the tips in front.
        f.resize(c.width, H + 100);
        // The new height is 600, and 600 - 72 = 528, which is H + 28. The bounds are right
        // straight after the resize, without another slide.
        EXPECT_EQ(p->layoutTips->BoundsRect(), QRectF(0, 0, c.width, H + 28));
        EXPECT_EQ(p->layoutInstruction->BoundsRect(), QRectF(0, H + 28, c.width, H + 28));
        p->Layout3Click(p->Layout3);
        EXPECT_EQ(p->CurrentDoc(), 0);
        f.finishSlides();
        EXPECT_FLOAT_EQ(p->layoutInstruction->Position().y(), 0);
        EXPECT_FLOAT_EQ(p->layoutTips->Position().y(), H + 28);
        // Wide again: both side by side, whichever was in front.
        f.resize(800, H);
        // Half of 800 is 400, above the limit of 360 again.
        EXPECT_TRUE(p->DisplayBoth());
    }
}

TEST(InstructionsPage, TheFontHandlersMapTheFacesForTheDarkPage)
{
    // For the instructions, Arial Black in any letter case becomes the heading face with its own
    // height and colour; other faces become Segoe UI, and only colour 0 turns to 0xFFFFFF, so
    // 0x123456 stays. For the tips, Myriad Condense alone has its own replacement, and height and
    // colour are kept, even colour 0.
    const struct {
        bool tips;
        const char* face;
        std::uint32_t colour;
        const char* newFace;
        std::int16_t newHeight;
        std::uint32_t newColour;
    } cases[] = {
        {false, "Arial Black", 0, "Seravek", 14, 0x00FFFF},
        {false, "arial black", 0x336699, "Seravek", 14, 0x00FFFF},
        {false, "Tahoma", 0, "Segoe UI", 11, 0xFFFFFF},
        {false, "Myriad Condense", 0x123456, "Segoe UI", 11, 0x123456},
        {true, "Myriad Condense", 0xFFD966, "MyriadProCond", 11, 0xFFD966},
        {true, "Arial Black", 0, "Segoe UI", 11, 0},
        {true, "Segoe UI", 0xF0F0F0, "Segoe UI", 11, 0xF0F0F0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + (c.tips ? " tips" : " instructions"));
        editor::TCharFormatHelper font;
        font.ftFaceName = QString::fromLatin1(c.face);
        font.ftHeight = 11;
        font.ftColor = c.colour;
        // Both handlers are static, so no page is needed, and they change the font they are given
        // in place.
        c.tips ? TLMVocInstructsFrm::docTipsCreateFont(font) : TLMVocInstructsFrm::docInstructionCreateFont(font);
        EXPECT_EQ(font.ftFaceName, QString::fromLatin1(c.newFace));
        EXPECT_EQ(font.ftHeight, c.newHeight);
        EXPECT_EQ(font.ftColor, c.newColour);
    }
}

} // namespace
