/*
 * Checks the dialog that lists a document's character and paragraph formats and lets the user add,
 * modify, remove, merge or apply them. Document builds an editing control with known text and
 * formats, and Dialog sets a TFEFormatDlg on that control's own tables, so a click changes the
 * document directly and OnEvent reports a task when the editor must react. Tests compare the
 * tables, the row codes, the reported tasks and the text's format bytes. The font and paragraph
 * dialogs it opens are answered through hooks, which must be set before the click that opens them.
 */
#include "editor/dialogs/formats_dialog.h"

#include "dialog_test_support.h"

#include "editor/dialogs/font_dialog.h"
#include "editor/dialogs/para_dialog.h"
#include "editor/format_editor.h"
#include "editor/model/editor_buffer.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "editor/model/public_resources.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

using namespace lumora::editor;
namespace ui = lumora::ui;
namespace base = lumora::base;
namespace controls = lumora::controls;
using lumora::editor::test::Click;
using lumora::editor::test::Face;

namespace {

// Differs from the default in the left indent alone, so tests can recognise a paragraph format by
// that one number.
TParaFormat Indented(double left)
{
    TParaFormat p = TParagraphItem::DefaultFormat();
    p.ptIndent.inLeft = left;
    return p;
}

// An editing control over a document of 3 character formats (the default one, a small
// DejaVu Sans and a large red Noto Serif) used by "aaa", "bbb" and "ccc", and 2 paragraph
// formats, the one paragraph using the second.
struct Document {
    ui::TForm form;
    TFormatEditor* ed = nullptr;
    Document()
    {
        form.SetClientSize(400, 300);
        // The control is given the form as owner and parent; nothing here deletes it.
        ed = new TFormatEditor(&form);
        ed->SetParent(&form);
        ed->SetBounds(0, 0, 400, 300);
        TEditorFonts& f = fonts();
        // The search adds a format the table lacks and returns its index. The indexes 1 and 2 are
        // checked because the inserted text below names them directly.
        EXPECT_EQ(f.SearchFont(Face("DejaVu Sans", 6)), 1);
        EXPECT_EQ(f.SearchFont(Face("Noto Serif", 40, 0x0000C0)), 2);
        EXPECT_EQ(paras().AppendParaFormat(Indented(0.5)), 1);
        ed->InsertTextAtCaret(QStringLiteral("aaa"), 0);
        ed->InsertTextAtCaret(QStringLiteral("bbb"), 1);
        ed->InsertTextAtCaret(QStringLiteral("ccc"), 2);
        // Paragraph 0 moves to format 1, which leaves paragraph format 0 unused. The merge test
        // relies on that.
        paras().SetParaAttr(0, 1);
    }
    TEditorFonts& fonts() { return *ed->EditorInfo()->Fonts(); }
    TEditorParagraphs& paras() { return *ed->EditorInfo()->Paragraphs(); }
    std::vector<int> formatBytes()
    {
        const TEditorBuffer& b = *ed->EditorInfo()->eiBuffers;
        std::vector<int> r;
        // Reads the nine characters the constructor inserted, one byte each. The mask keeps the
        // low seven bits, which hold the format index from 0 to 127.
        for (int i = 0; i < 9; ++i)
            r.push_back(b.FormatBuffer()[i] & 0x7F);
        return r;
    }
};

struct Dialog {
    // Declared before the dialog so that it is destroyed after it: the dialog is given pointers to
    // this document's tables.
    Document doc;
    TFEFormatDlg dlg;
    std::vector<int> tasks;
    explicit Dialog(TEditorDocumentType type = TEditorDocumentType::dtNormal, TEditorOptions options = {})
    {
        dlg.Setup(&doc.fonts(), &doc.paras(), type, options, false);
        // The handler holds this, so a Dialog must stay where it was built and not be copied or
        // moved.
        dlg.OnEvent = [this](ui::TObject* sender, int task) {
            EXPECT_EQ(sender, &dlg);
            tasks.push_back(task);
        };
    }
};

// Answers the paragraph dialog the review dialog opens: OK on a given format, or CANCEL.
struct ParagraphDialogAnswer {
    int opened = 0;
    TParaFormat openedOn{};
    // Empty means CANCEL. It is read when the timer fires, so a test can change it between two
    // clicks without setting the hook again.
    std::optional<TParaFormat> answer;
    ParagraphDialogAnswer()
    {
        SetParaDialogShownHook([this](TParaDialog* p) {
            ++opened;
            // Recorded before any answer is put in, so it shows the format the dialog was opened
            // on.
            openedOn = p->ParaFormat();
            EXPECT_EQ(p->Prealignment(), 0);
            QTimer::singleShot(0, [this, p] {
                if (answer)
                    p->SetParaFormat(*answer);
                Click(*p, answer ? p->cmdOK : p->cmdCancel);
            });
        });
    }
    // The hook holds this and would dangle after the object is gone.
    ~ParagraphDialogAnswer() { SetParaDialogShownHook({}); }
};

} // namespace

TEST(FormatsDialog, ListsCharacterThenParagraphFormats)
{
    Dialog d;
    TFEFormatDlg& f = d.dlg;
    ASSERT_EQ(f.FormatList->Count(), 5);
    EXPECT_EQ(f.FormatList->ItemIndex(), 0);
    // Character formats are coded by their index and paragraph formats from 256 up. With three
    // character formats, row 3 is 256 and row 4 is 257; a row outside the list gives -1.
    const std::pair<int, int> codes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 256}, {4, 257}, {5, -1}, {-1, -1}};
    for (auto [row, code] : codes)
        EXPECT_EQ(f.RowFormat(row), code) << row;
    f.FormatList->SetItemIndex(3);
    EXPECT_EQ(f.SelFormat(), 256);
    // Leaves out the first letter, so the check holds whether the word is capitalised or not.
    EXPECT_TRUE(f.lbDescription->Text().contains(QStringLiteral("aragraph"))) << f.lbDescription->Text().toStdString();
    f.FormatList->SetItemIndex(4);
    EXPECT_EQ(f.SelFormat(), 257);
    f.FormatList->SetItemIndex(2);
    EXPECT_TRUE(f.lbDescription->Text().contains(QStringLiteral("Noto Serif")));

    // Rows: a small font gets 24, a large one its height, a paragraph 52.
    EXPECT_EQ(f.FormatList->GetListItem(1)->Height, 24);
    EXPECT_GE(f.FormatList->GetListItem(2)->Height, 40);
    EXPECT_EQ(f.FormatList->GetListItem(3)->Height, 52);
    EXPECT_EQ(f.FormatList->GetListItem(4)->Height, 52);
    EXPECT_EQ(f.ParagraphPreviewWidth(), 200);
    // The rows' badges: two frames of 20 x 20 units from the interface pack.
    const base::TDEXImage& ids = PublicResources().dexIDs;
    ASSERT_FALSE(ids.IsEmpty());
    EXPECT_EQ(ids.Count(), 2);
    EXPECT_FLOAT_EQ(ids.FrameWidth(), 20);
    EXPECT_FLOAT_EQ(ids.FrameHeight(), 20);
    f.FormatList->SetItemIndex(2);
    lumora::test::SaveTestOutput(f.PaintToImage(), QStringLiteral("formats_dialog"));
}

TEST(FormatsDialog, DocumentTypeAndOptionsSetTheButtons)
{
    using DT = TEditorDocumentType;
    // Modifying and the capital title go together. Apply is off only under eoNoModify, Remove is
    // hidden only when a template is in use, and Compact shows only for a normal document.
    struct Case {
        DT type;
        bool noModify;
        bool canModify, apply, removeShown, compactShown;
        const char* title;
    } cases[] = {
        {DT::dtNormal, false, true, true, true, true, "~BREVIEW FORMATS~b"},
        {DT::dtNormal, true, false, false, true, true, "Review Formats"},
        {DT::dtUseTemplate, false, false, true, false, false, "Review Formats"},
        {DT::dtTemplate, false, true, true, true, false, "~BREVIEW FORMATS~b"},
    };
    for (const Case& c : cases) {
        TEditorOptions options;
        if (c.noModify)
            options = TEditorOptions{TEditorOption::eoNoModify};
        Dialog d(c.type, options);
        // Gives each pair of type and flag its own number, to tell the cases apart in a failure
        // message.
        const int at = int(c.type) * 2 + c.noModify;
        EXPECT_EQ(d.dlg.cmdModify->Enabled(), c.canModify) << at;
        EXPECT_EQ(d.dlg.cmdNewFont->Enabled(), c.canModify) << at;
        EXPECT_EQ(d.dlg.cmdNewPara->Enabled(), c.canModify) << at;
        EXPECT_EQ(d.dlg.cmdApply->Enabled(), c.apply) << at;
        EXPECT_EQ(d.dlg.cmdRemove->Visible(), c.removeShown) << at;
        EXPECT_EQ(d.dlg.cmdCompact->Visible(), c.compactShown) << at;
        EXPECT_EQ(d.dlg.lbTitle->Text(), QString::fromLatin1(c.title)) << at;
    }
}

TEST(FormatsDialog, RemoveRenumbersTheTextAndKeepsTheLastFormat)
{
    Dialog d;
    EXPECT_EQ(d.doc.formatBytes(), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    d.dlg.FormatList->SetItemIndex(1);
    ASSERT_TRUE(d.dlg.cmdRemove->Enabled());
    // Text in the removed format falls back to format 0 and higher indexes move down by one: the
    // bytes of "bbb" go from 1 to 0, those of "ccc" from 2 to 1.
    Click(d.dlg, d.dlg.cmdRemove);
    EXPECT_EQ(d.doc.fonts().Count(), 2);
    EXPECT_EQ(d.dlg.FormatList->Count(), 4);
    EXPECT_EQ(d.doc.formatBytes(), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(d.tasks, std::vector<int>{kFormatTaskChanged});
    // The rows are numbered by their place again: the large format is character format 1.
    EXPECT_EQ(d.dlg.RowFormat(1), 1);
    EXPECT_EQ(d.dlg.RowFormat(2), 256);
    EXPECT_EQ(d.doc.fonts().GetFormatItem(1)->Format().FaceName(), QStringLiteral("Noto Serif"));

    // Down to one paragraph format: remove is off and ignored for it.
    d.dlg.FormatList->SetItemIndex(3);
    // Two character rows remain, so row 3 is now paragraph format 1, the one the paragraph uses.
    // It can still go, because format 0 is left to take its place.
    Click(d.dlg, d.dlg.cmdRemove);
    EXPECT_EQ(d.doc.paras().Count(), 1);
    d.dlg.FormatList->SetItemIndex(2);
    EXPECT_FALSE(d.dlg.cmdRemove->Enabled());
    // Calls the handler directly, past the disabled button: the handler itself must refuse to
    // remove the last format.
    d.dlg.cmdRemoveClick();
    EXPECT_EQ(d.doc.paras().Count(), 1);
    EXPECT_EQ(d.dlg.FormatList->Count(), 3);
    // One task for each of the two removals; the refused call reports nothing.
    EXPECT_EQ(d.tasks.size(), 2u);
}

TEST(FormatsDialog, NewFormatsStopAtWhatAByteCanName)
{
    ParagraphDialogAnswer para;
    para.answer = Indented(1.25);
    Dialog d;
    TEditorFonts& fonts = d.doc.fonts();
    // Fills the character table to its limit, while the paragraph loop stops one short to leave
    // room for exactly one more.
    for (int i = fonts.Count(); i < kMaxFormats; ++i)
        fonts.Add(std::make_unique<TFontItem>(Face("DejaVu Sans", 8 + i)));
    for (int i = d.doc.paras().Count(); i < kMaxFormats - 1; ++i)
        d.doc.paras().Add(std::make_unique<TParagraphItem>(Indented(0.01 * i)));
    // The tables were filled without the dialog, so it is set up again to bring its rows and
    // buttons into line.
    d.dlg.Setup(&fonts, &d.doc.paras(), TEditorDocumentType::dtNormal, {}, false);
    EXPECT_FALSE(d.dlg.cmdNewFont->Enabled());
    int opened = 0;
    // The hook refers to a local counter, so it has to be cleared before the test ends.
    SetFontDialogShownHook([&](TFontDialog* f) {
        ++opened;
        QTimer::singleShot(0, [f] { Click(*f, f->cmdOK); });
    });
    // The limit must hold in the handler too, before it opens the font dialog; the counter stays
    // at 0.
    d.dlg.cmdNewFontClick();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(fonts.Count(), kMaxFormats);

    // The 128th paragraph format is taken; then the button goes off.
    ASSERT_TRUE(d.dlg.cmdNewPara->Enabled());
    Click(d.dlg, d.dlg.cmdNewPara);
    EXPECT_EQ(para.opened, 1);
    EXPECT_EQ(d.doc.paras().Count(), kMaxFormats);
    EXPECT_EQ(d.dlg.FormatList->Count(), 2 * kMaxFormats);
    // The new format is selected: its index is 127, so its code is 256 + 127 = 383.
    EXPECT_EQ(d.dlg.SelFormat(), kParaFormatCode + kMaxFormats - 1);
    EXPECT_FALSE(d.dlg.cmdNewPara->Enabled());
    d.dlg.cmdNewParaClick();
    EXPECT_EQ(para.opened, 1);
    EXPECT_EQ(d.doc.paras().Count(), kMaxFormats);
    SetFontDialogShownHook({});
}

TEST(FormatsDialog, NewAndModifiedCharacterFormatsGoThroughTheFontDialog)
{
    Dialog d;
    // Cancelled: nothing is added.
    SetFontDialogShownHook([](TFontDialog* f) {
        // A new format starts on Arial 12, not on the font dialog's own default of Times New
        // Roman.
        EXPECT_EQ(f->Format().FaceName(), QStringLiteral("Arial"));
        EXPECT_EQ(f->Format().ftHeight, 12);
        QTimer::singleShot(0, [f] { Click(*f, f->cmdCancel); });
    });
    Click(d.dlg, d.dlg.cmdNewFont);
    EXPECT_EQ(d.doc.fonts().Count(), 3);
    EXPECT_EQ(d.dlg.FormatList->Count(), 5);

    // Applied: the row goes after the last character format and is selected; the editor is
    // not told (no text uses the format yet).
    SetFontDialogShownHook([](TFontDialog* f) {
        QTimer::singleShot(0, [f] {
            f->edSize->SetText(QStringLiteral("20"));
            Click(*f, f->cmdOK);
        });
    });
    Click(d.dlg, d.dlg.cmdNewFont);
    ASSERT_EQ(d.doc.fonts().Count(), 4);
    EXPECT_EQ(d.doc.fonts().GetFormatItem(3)->Format().ftHeight, 20);
    EXPECT_EQ(d.dlg.FormatList->Count(), 6);
    EXPECT_EQ(d.dlg.SelFormat(), 3);
    // The new character row pushes the paragraph rows down: code 256 was on row 3 and is now on
    // row 4.
    EXPECT_EQ(d.dlg.RowFormat(4), 256);
    EXPECT_TRUE(d.tasks.empty());

    // A double click on a row modifies it: the dialog opens on the row's format; APPLY
    // replaces it and tells the editor.
    SetFontDialogShownHook([](TFontDialog* f) {
        EXPECT_EQ(f->Format().FaceName(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(f->Format().ftHeight, 6);
        QTimer::singleShot(0, [f] {
            f->StyleList->SetItemIndex(3);
            f->edSize->SetText(QStringLiteral("30"));
            Click(*f, f->cmdOK);
        });
    });
    const QRectF row = d.dlg.FormatList->GetItemRect(1);
    // The item's rectangle is relative to the list, so the list's corner on the form is added to
    // get the point the form's mouse handlers expect.
    const QPointF at = d.dlg.FormatList->AbsoluteRect().topLeft() + row.center();
    // A double click arrives as a whole single click followed by a press marked as double, and the
    // test sends the same sequence.
    d.dlg.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft, at);
    d.dlg.HandleMouseUp(ui::TMouseButton::Left, 0, at);
    d.dlg.HandleMouseDown(ui::TMouseButton::Left, ui::ssLeft | ui::ssDouble, at, true);
    d.dlg.HandleMouseUp(ui::TMouseButton::Left, 0, at);
    const TCharFormat& changed = d.doc.fonts().GetFormatItem(1)->Format();
    EXPECT_EQ(changed.ftAttr, kAttrBold | kAttrItalic);
    EXPECT_EQ(changed.ftHeight, 30);
    EXPECT_EQ(d.dlg.FormatList->ItemIndex(), 1);
    EXPECT_GE(d.dlg.FormatList->GetListItem(1)->Height, 30); // the row follows the new font
    EXPECT_TRUE(d.dlg.lbDescription->Text().contains(QStringLiteral("Bold")));
    // The single task comes from the modification; the added format before it reported none.
    EXPECT_EQ(d.tasks, std::vector<int>{kFormatTaskChanged});
    SetFontDialogShownHook({});
}

TEST(FormatsDialog, ParagraphFormatsGoThroughTheParagraphDialog)
{
    ParagraphDialogAnswer para;
    Dialog d;
    // Without a confirmation nothing changes.
    d.dlg.FormatList->SetItemIndex(4);
    // Row 4 is the format indented by 0.5. No answer has been set yet, so the paragraph dialog is
    // cancelled.
    Click(d.dlg, d.dlg.cmdModify);
    EXPECT_EQ(para.opened, 1);
    EXPECT_DOUBLE_EQ(para.openedOn.ptIndent.inLeft, 0.5);
    EXPECT_TRUE(d.tasks.empty());

    para.answer = Indented(1.5);
    Click(d.dlg, d.dlg.cmdModify);
    EXPECT_DOUBLE_EQ(d.doc.paras().GetFormatItem(1)->Format().ptIndent.inLeft, 1.5);
    EXPECT_EQ(d.tasks, std::vector<int>{kFormatTaskChanged});

    para.answer = Indented(0.75);
    Click(d.dlg, d.dlg.cmdNewPara);
    // A new paragraph format starts from the default, not from the selected row, which is at 1.5
    // by now.
    EXPECT_DOUBLE_EQ(para.openedOn.ptIndent.inLeft, TParagraphItem::DefaultFormat().ptIndent.inLeft);
    ASSERT_EQ(d.doc.paras().Count(), 3);
    EXPECT_EQ(d.dlg.FormatList->Count(), 6);
    // Index 2 in the paragraph table, so the code is 256 + 2.
    EXPECT_EQ(d.dlg.SelFormat(), 258);
    // Still the one task from the modification: adding a format no paragraph uses is not reported.
    EXPECT_EQ(d.tasks.size(), 1u);
}

TEST(FormatsDialog, CompactMergesIdenticalFormats)
{
    Dialog d;
    // Add appends without looking for an equal format, which is how the tables get a second copy
    // of character format 1 and of paragraph format 1.
    d.doc.fonts().Add(std::make_unique<TFontItem>(Face("DejaVu Sans", 6)));
    d.doc.paras().Add(std::make_unique<TParagraphItem>(Indented(0.5)));
    d.dlg.Setup(&d.doc.fonts(), &d.doc.paras(), TEditorDocumentType::dtNormal, {}, false);
    ASSERT_EQ(d.dlg.FormatList->Count(), 7);
    // Four character formats become three, as the copy joins its equal. Three paragraph formats
    // become one: the copy is merged and the unused default is dropped. Seven rows shrink to four.
    Click(d.dlg, d.dlg.cmdCompact);
    // The tables' merge also drops what no text uses: the paragraph table keeps the one
    // format its paragraph has.
    EXPECT_EQ(d.doc.fonts().Count(), 3);
    ASSERT_EQ(d.doc.paras().Count(), 1);
    EXPECT_DOUBLE_EQ(d.doc.paras().GetParaOfIndex(0)->Format().ptIndent.inLeft, 0.5);
    EXPECT_EQ(d.dlg.FormatList->Count(), 4);
    EXPECT_EQ(d.dlg.SelFormat(), 0);
    EXPECT_EQ(d.tasks, std::vector<int>{kFormatTaskChanged});
}

TEST(FormatsDialog, ShowFormatsDialogAppliesOrCloses)
{
    Document doc;
    std::vector<std::pair<int, int>> seen; // task, SelFormat
    const TEditorFormatChangedEvent handler = [&](ui::TObject* sender, int task) {
        // The selection is read while the dialog is still calling, so the pair is complete before
        // the dialog closes.
        seen.emplace_back(task, static_cast<TFEFormatDlg*>(sender)->SelFormat());
    };
    SetFormatsDialogShownHook([](TFEFormatDlg* f) {
        QTimer::singleShot(0, [f] {
            f->FormatList->SetItemIndex(3);
            Click(*f, f->cmdApply);
        });
    });
    ShowFormatsDialog(doc.ed, handler);
    SetFormatsDialogShownHook([](TFEFormatDlg* f) { QTimer::singleShot(0, [f] { Click(*f, f->cmdClose); }); });
    ShowFormatsDialog(doc.ed, handler);
    SetFormatsDialogShownHook({});
    // Row 3 is the first paragraph format, hence 256 with the apply task. The second dialog starts
    // afresh on row 0, so closing it reports 0.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{kFormatTaskApply, 256}, {kFormatTaskClose, 0}}));
}

TEST(FormatsDialog, TheEditorsCommandsOpenTheDialogs)
{
    Document doc;
    // Connects the editor's commands to the dialogs, so it has to come before ModifyFormat and
    // FormatFont.
    UseFormatDialogs(doc.ed);
    // Review: the selection takes the chosen character format.
    doc.ed->SelectAll();
    SetFormatsDialogShownHook([](TFEFormatDlg* f) {
        QTimer::singleShot(0, [f] {
            f->FormatList->SetItemIndex(2);
            Click(*f, f->cmdApply);
        });
    });
    doc.ed->ModifyFormat();
    // The nine selected characters, which used three formats, now share format 2.
    EXPECT_EQ(doc.formatBytes(), std::vector<int>(9, 2));

    // Font: the selection's format, made bold.
    SetFontDialogShownHook([](TFontDialog* f) {
        EXPECT_EQ(f->Format().FaceName(), QStringLiteral("Noto Serif"));
        QTimer::singleShot(0, [f] {
            f->StyleList->SetItemIndex(1);
            Click(*f, f->cmdOK);
        });
    });
    // Opens on Noto Serif because the review step above has just given the selection that format.
    doc.ed->FormatFont();
    // The index is read back from the text, so the test does not depend on where the bold format
    // is placed in the table.
    const int id = doc.formatBytes()[0];
    EXPECT_EQ(doc.fonts().GetFormatItem(id)->Format().ftAttr, kAttrBold);
    EXPECT_EQ(doc.fonts().GetFormatItem(id)->Format().FaceName(), QStringLiteral("Noto Serif"));
    SetFormatsDialogShownHook({});
    SetFontDialogShownHook({});
}
