// The quick format pickers on a rendered form: rows for the document's formats, the
// description of the chosen row, the choice reported, and rows that follow the tables.
#include "editor/quick_pickers.h"

#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "format_editor_fixture.h"
#include "support/test_output.h"

namespace lumora::editor::test {
namespace {

class QuickPickersTest : public FormatEditorTest {
protected:
    void SetUp() override
    {
        FormatEditorTest::SetUp();
        form->SetSize(316 + 2 * 250, 360);
        fonts = new TFastFontFrm(form.get());
        fonts->SetParent(form.get());
        fonts->SetBounds(316, 0, 250, 360);
        paras = new TFastParaFrm(form.get());
        paras->SetParent(form.get());
        paras->SetBounds(316 + 250, 0, 250, 360);
        fonts->FOnApply = [this](ui::TObject*) { applied << fonts->ItemIndex(); };
        paras->FOnApply = [this](ui::TObject*) { applied << 100 + paras->ItemIndex(); };
        // Three character formats (regular, bold red, italic 40 points) and a second
        // paragraph format.
        ed->SetContentFromText(QStringLiteral("Bài ~B~CC00000một~B~C000000 và ~Ihai~I"));
        TCharFormat big = info().eiFonts->GetFormatItem(0)->Format();
        big.ftHeight = 40;
        big.ftAttr = 2;
        ed->AddFontFormat(&big);
        TParaFormat centred = TAbstractFormatEditor::DefaultParaFormat();
        centred.ptAlign = 2;
        centred.ptIndent.inLeft = 0.5;
        centred.ptShading = 0xD0E0FF;
        ed->AddParaFormat(&centred);
    }
    void doubleClick(ui::TControl* c, float dy)
    {
        const QPointF p = c->AbsoluteRect().topLeft() + QPointF(60, dy);
        form->HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, p);
        form->HandleMouseUp(ui::TMouseButton::Left, 0, p);
        form->HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft | ui::ssDouble, p, true);
        form->HandleMouseUp(ui::TMouseButton::Left, 0, p);
    }
    std::vector<int> rowData(const TFastFormatFrm& f) const
    {
        std::vector<int> d;
        for (int i = 0; i < f.ListFormats->Count(); ++i)
            d.push_back(f.ListFormats->GetListItem(i)->Data);
        return d;
    }

    TFastFontFrm* fonts = nullptr;
    TFastParaFrm* paras = nullptr;
    QList<int> applied;
};

TEST_F(QuickPickersTest, RowsListTheDocumentsFormatsAndDescribeTheChosenOne)
{
    const int nFonts = info().eiFonts->Count();
    ASSERT_GE(nFonts, 4);
    fonts->UpdateFromDoc(ed);
    paras->UpdateFromDoc(ed);
    std::vector<int> want;
    for (int i = 0; i < nFonts; ++i)
        want.push_back(i);
    EXPECT_EQ(rowData(*fonts), want);
    EXPECT_EQ(fonts->ListFormats->GetItem(2), QStringLiteral("2"));
    EXPECT_EQ(rowData(*paras), (std::vector<int>{0, 1}));
    EXPECT_EQ(fonts->ItemIndex(), -1);
    EXPECT_TRUE(fonts->lbDesc->Text().isEmpty());

    // Nothing chosen: the double click still reports, with no row.
    doubleClick(fonts->ListFormats, 10);
    EXPECT_EQ(applied.value(0, -2), fonts->ItemIndex());
    applied.clear();

    fonts->ListFormats->SetItemIndex(2);
    EXPECT_EQ(fonts->lbDesc->Text(), info().eiFonts->GetFormatItem(2)->EnglishDescription());
    paras->ListFormats->SetItemIndex(1);
    EXPECT_EQ(paras->lbDesc->Text(), info().eiParas->GetFormatItem(1)->EnglishDescription());
    fonts->ListFormats->SetItemIndex(-1);
    EXPECT_EQ(fonts->lbDesc->Text(), info().eiFonts->GetFormatItem(2)->EnglishDescription()); // left as it was

    // The font rows are as high as their fonts.
    EXPECT_GT(fonts->ListFormats->GetListItem(nFonts - 1)->Height, fonts->ListFormats->GetListItem(0)->Height);

    fonts->ListFormats->SetItemIndex(1);
    lumora::test::SaveTestOutput(form->PaintToImage(), QStringLiteral("editor_quick_pickers"));
    const QRectF row = fonts->ListFormats->GetItemRect(1);
    fonts->ListFormats->SetItemIndex(-1);
    doubleClick(fonts->ListFormats, float(row.center().y()));
    EXPECT_EQ(applied, QList<int>{1});
}

TEST_F(QuickPickersTest, RowsNeverReachFormatsThatAreGone)
{
    fonts->UpdateFromDoc(ed);
    paras->UpdateFromDoc(ed);
    const int filled = fonts->ListFormats->Count();
    (void)form->PaintToImage(); // rows drawn (and cached) once
    // The tables are emptied and made again: every item the rows were filled from is freed.
    ed->Clear();
    ASSERT_EQ(info().eiFonts->Count(), 1);
    ASSERT_EQ(info().eiParas->Count(), 1);
    fonts->ListFormats->Model().ClearCaches();
    paras->ListFormats->Model().ClearCaches();
    const QImage drawn = form->PaintToImage();
    EXPECT_FALSE(drawn.isNull());
    lumora::test::SaveTestOutput(drawn, QStringLiteral("editor_quick_pickers_after_clear"));
    // A row past the table's end describes nothing.
    fonts->ListFormats->SetItemIndex(filled - 1);
    EXPECT_TRUE(fonts->lbDesc->Text().isEmpty());
    fonts->ListFormats->SetItemIndex(0);
    EXPECT_EQ(fonts->lbDesc->Text(), info().eiFonts->GetFormatItem(0)->EnglishDescription());
    // Refilled, the rows are the tables' again.
    fonts->UpdateFromDoc(ed);
    EXPECT_EQ(rowData(*fonts), std::vector<int>{0});

    // A reloaded document, then the editor itself gone.
    ed->SetContentFromText(QStringLiteral("~Bmột~B ~Ihai~I"));
    fonts->UpdateFromDoc(ed);
    EXPECT_EQ(fonts->ListFormats->Count(), info().eiFonts->Count());
    delete ed;
    ed = nullptr;
    fonts->ListFormats->Model().ClearCaches();
    (void)form->PaintToImage();
    fonts->ListFormats->SetItemIndex(1);
    EXPECT_TRUE(fonts->lbDesc->Text().isEmpty());
    fonts->UpdateFromDoc(nullptr);
    EXPECT_EQ(fonts->ListFormats->Count(), 0);
}

} // namespace
} // namespace lumora::editor::test
