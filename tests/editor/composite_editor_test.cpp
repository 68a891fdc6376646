#include "editor/composite_editor.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/colour_combo_box.h"
#include "controls/combo_box.h"
#include "editor/format_editor.h"
#include "editor/model/font_engine.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "support/test_output.h"
#include "dialogs/dialog_test_support.h"
#include "document_state.h"
#include "editor/document_facades.h"
#include "editor/quick_pickers.h"
#include "controls/custom_popup.h"
#include "controls/list_control.h"
#include "editor/model/editor_fonts.h"
#include "editor/model/editor_paras.h"
#include "equation/symbols.h"
#include "editor/model/hyperlinks.h"
#include "editor/model/objects.h"
#include "platform/core/keys.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace lumora::editor;
namespace ui = lumora::ui;
namespace base = lumora::base;

namespace {

struct Host {
    ui::TForm form;
    TFormatEditorForm* editor = nullptr;
    Host()
    {
        form.SetClientSize(640, 490);
        editor = new TFormatEditorForm(&form);
        editor->SetParent(&form);
        editor->SetBounds(0, 0, 640, 490);
    }
    TEditorToolButton* button(const char* name) { return editor->Button(QString::fromLatin1(name)); }
    void click(ui::TControl* c) { test::Click(form, c); }
    void click(const char* name) { click(button(name)); }
    // Runs every panel animation to its end.
    void settle()
    {
        for (int i = 0; i < kEditorToolPanels; ++i) {
            base::TAdvPanel* p = editor->ToolPanel(TEditorToolPanel(i));
            for (int k = 0; k < p->ComponentCount(); ++k)
                if (auto* a = dynamic_cast<ui::TFloatAnimation*>(p->Components(k)); a && a->Running())
                    a->Advance(10);
        }
    }
    base::TAdvPanel* panel(TEditorToolPanel p) { return editor->ToolPanel(p); }
};

} // namespace

TEST(CompositeEditor, DefaultsAndToolbarLayout)
{
    Host h;
    TFormatEditorForm& e = *h.editor;
    EXPECT_TRUE(e.EnableDocTasks());
    EXPECT_EQ(e.DocumentType(), TEditorDocumentType::dtNormal);
    EXPECT_EQ(e.LeftMargin(), 16);
    EXPECT_EQ(e.ToolbarColor(), 0xFF848484u);
    EXPECT_EQ(e.ToolbarAlign(), TEditorToolbarAlign::etaRight);
    EXPECT_TRUE(e.ShowRuler());
    EXPECT_EQ(e.Document()->Margins().Left, 16);
    const TEditorOptions options{TEditorOption::eoWithHotspot, TEditorOption::eoExpert, TEditorOption::eoObjectClick,
                                 TEditorOption::eoAutoStrokeQuote};
    EXPECT_EQ(e.Document()->Options(), options);

    // The toolbar along the right edge, its buttons 44 apart from y = 2.
    EXPECT_EQ(e.Toolbar()->Width(), 48);
    EXPECT_EQ(e.Toolbar()->Position().x(), 640 - 48);
    const char* order[] = {"cmdFile", "cmdEdit", "cmdFont", "cmdPara", "cmdAlignment", "cmdBullet"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h.button(order[i])->Position(), QPointF(2, 2 + 44 * i)) << order[i];
        EXPECT_EQ(h.button(order[i])->Tag - 1, h.button(order[i])->GlyphFrame());
    }
    EXPECT_EQ(e.ShadingBox()->Position(), QPointF(2, 2 + 44 * 6));
    EXPECT_EQ(h.button("cmdObjects")->Position(), QPointF(2, 2 + 44 * 9));
    EXPECT_EQ(h.panel(TEditorToolPanel::Font)->Width(), 345);
    EXPECT_EQ(h.button("cmdSubscript")->Position(), QPointF(76, 2));
    EXPECT_EQ(h.button("cmdFontFormat")->Position(), QPointF(76 + 44 * 5, 2));

    // Without document tasks the toolbar starts with the Edit button.
    e.SetEnableDocTasks(false);
    EXPECT_EQ(h.button("cmdEdit")->Position(), QPointF(2, 2));
    h.click("cmdEdit");
    h.settle();
    EXPECT_FALSE(h.panel(TEditorToolPanel::File)->Visible());

    // A template user loses bullets, shading, borders and the review of formats; the gaps close.
    e.SetEnableDocTasks(true);
    e.SetDocumentType(TEditorDocumentType::dtUseTemplate);
    EXPECT_FALSE(h.button("cmdBullet")->Visible());
    EXPECT_FALSE(e.ShadingBox()->Visible());
    EXPECT_EQ(h.button("cmdObjects")->Position(), QPointF(2, 2 + 44 * 5));
    EXPECT_EQ(e.Document()->DocumentType(), TEditorDocumentType::dtUseTemplate);
}

TEST(CompositeEditor, PanelsOpenOneAtATime)
{
    Host h;
    base::TAdvPanel* edit = h.panel(TEditorToolPanel::Edit);
    base::TAdvPanel* font = h.panel(TEditorToolPanel::Font);
    h.click("cmdEdit");
    EXPECT_TRUE(edit->Visible());
    EXPECT_EQ(h.editor->OpenPanel(), edit);
    h.settle();
    // Slid out left of the toolbar, level with its button.
    EXPECT_EQ(edit->Position(), QPointF(640 - 48 - 268, h.button("cmdEdit")->Position().y()));

    // The Font button closes the Edit panel and opens its own.
    h.click("cmdFont");
    EXPECT_EQ(h.editor->OpenPanel(), font);
    h.settle();
    EXPECT_FALSE(edit->Visible());
    EXPECT_TRUE(font->Visible());

    // A second click closes it; a press in the document closes any panel.
    h.click("cmdFont");
    h.settle();
    EXPECT_FALSE(font->Visible());
    EXPECT_EQ(h.editor->OpenPanel(), nullptr);
    h.click("cmdAlignment");
    h.settle();
    ASSERT_TRUE(h.panel(TEditorToolPanel::Aligns)->Visible());
    h.click(h.editor->Document());
    h.settle();
    EXPECT_FALSE(h.panel(TEditorToolPanel::Aligns)->Visible());

    // Resizing hides an open panel at once.
    h.click("cmdEdit");
    h.editor->SetSize(600, 480);
    EXPECT_FALSE(edit->Visible());
}

TEST(CompositeEditor, ToolbarEdges)
{
    Host h;
    // Along the bottom the panels rise above the toolbar and never pass the right edge.
    h.editor->SetToolbarAlign(TEditorToolbarAlign::etaBottom);
    EXPECT_EQ(h.editor->Toolbar()->Height(), 48);
    EXPECT_EQ(h.editor->Toolbar()->Position().y(), 490 - 48);
    EXPECT_EQ(h.button("cmdObjects")->Position(), QPointF(2 + 44 * 9, 2));
    h.click("cmdObjects");
    h.settle();
    base::TAdvPanel* objects = h.panel(TEditorToolPanel::Objects);
    ASSERT_TRUE(objects->Visible());
    EXPECT_EQ(objects->Position(), QPointF(640 - 268, 490 - 48 - 48));
    EXPECT_EQ(objects->Corners(), base::ckTopLeft | base::ckTopRight);

    h.editor->SetToolbarAlign(TEditorToolbarAlign::etaLeft);
    EXPECT_FALSE(objects->Visible());
    h.click("cmdEdit");
    h.settle();
    EXPECT_EQ(h.panel(TEditorToolPanel::Edit)->Position().x(), 48);

    h.editor->SetToolbarAlign(TEditorToolbarAlign::etaTop);
    h.click("cmdEdit");
    h.settle();
    EXPECT_EQ(h.panel(TEditorToolPanel::Edit)->Position().y(), 48);
}

TEST(CompositeEditor, StateUpdateAndToggles)
{
    Host h;
    TEditorState state;
    state.stateCharFormat.ftAttr = 1;
    state.stateCharFormat.ftScript = -1;
    state.stateAlignment = 2;
    state.stateParaFormat.ptBullet.blPresent = true;
    state.stateParaFormat.ptBorder.btLeft.beStyle = 1 | 0x10; // the first style, as a box edge
    state.stateParaFormat.ptBorder.btLeft.beColor = 0;
    state.stateSelecting = false;
    state.statePastable = true;
    int hostCalls = 0;
    h.editor->OnUpdateState = [&](ui::TControl* sender, const TEditorState*) {
        EXPECT_EQ(sender, h.editor);
        ++hostCalls;
    };
    h.editor->BorderColorBox()->SetColor(0xFF000000u);
    h.editor->UpdateState(state);
    EXPECT_TRUE(h.button("cmdBold")->IsPressed());
    EXPECT_FALSE(h.button("cmdItalic")->IsPressed());
    EXPECT_TRUE(h.button("cmdSubscript")->IsPressed());
    EXPECT_FALSE(h.button("cmdSuperscript")->IsPressed());
    EXPECT_TRUE(h.button("cmdRight")->IsPressed());
    EXPECT_EQ(h.editor->CurrentAlignment(), 2);
    EXPECT_EQ(h.button("cmdAlignment")->GlyphFrame(), 26);
    EXPECT_TRUE(h.button("cmdBullet")->IsPressed());
    EXPECT_TRUE(h.button("cmdBdLeft")->IsPressed());
    EXPECT_FALSE(h.button("cmdBdTop")->IsPressed());
    EXPECT_TRUE(h.editor->CurrentBorderStyle());
    EXPECT_EQ(h.button("cmdBorders")->GlyphFrame(), 32);
    EXPECT_FALSE(h.button("cmdCopy")->Enabled());
    EXPECT_TRUE(h.button("cmdPaste")->Enabled());
    EXPECT_EQ(hostCalls, 1);

    // Superscript and subscript exclude each other.
    h.click("cmdFont");
    h.settle();
    h.click("cmdSuperscript");
    EXPECT_TRUE(h.button("cmdSuperscript")->IsPressed());
    EXPECT_FALSE(h.button("cmdSubscript")->IsPressed());
    // The Font panel's toggles leave it open.
    EXPECT_EQ(h.editor->OpenPanel(), h.panel(TEditorToolPanel::Font));

    h.editor->UpdateState(state);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_composite_font_panel"));
}

namespace {

QImage lessonPicture()
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

} // namespace

// A learner writes a short Vietnamese and English lesson with the toolbar, saves it with Save
// As and opens it again: the document comes back as it was.
TEST(CompositeEditor, ALessonWrittenWithTheToolbarSavesAndReopensUnchanged)
{
    // The bullets draw the program's glyph table.
    lumora::equation::SetSymbolTableFileName(QStringLiteral(LUMORA_SYMBOL_TABLE));
    UseGlyphTableBullets();
    struct Reset {
        ~Reset()
        {
            SetBulletGlyphFactory(nullptr);
            lumora::equation::SetSymbolTableFileName(QString());
        }
    } reset;
    Host h;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lesson.etf"));
    std::vector<TEditorFileRequest> asked;
    h.editor->FileChooser = [&](const TEditorFileRequest& r) {
        asked.push_back(r);
        return file;
    };
    TFormatEditor* doc = h.editor->Document();
    ASSERT_TRUE(doc->SetFocus());
    auto type = [&](const QString& text) {
        for (QChar c : text) {
            if (c == u'\n')
                h.form.HandleKeyDown(ui::vkReturn, QChar(), 0);
            else
                h.form.HandleKeyDown(0, c, 0);
        }
    };
    type(QStringLiteral("Lesson 1: Chào buổi sáng\n"));
    // "Lesson" made bold with the Font panel's B.
    doc->Characters().SetSelStart(0);
    doc->Characters().SetSelLength(6);
    h.click("cmdFont");
    h.settle();
    h.click("cmdBold");
    EXPECT_EQ(doc->EditorInfo()->eiFonts->GetFormatItem(doc->EditorInfo()->FormatBuffer()[0])->Format().ftAttr & 1, 1);
    doc->Characters().EndOfDoc(false);
    type(QStringLiteral("Good morning nghĩa là chào buổi sáng.\n"));
    // A bullet list of two words.
    type(QStringLiteral("morning: buổi sáng"));
    h.click("cmdBullet");
    type(QStringLiteral("\nteacher: giáo viên"));
    EXPECT_TRUE(doc->Paragraphs().Format().ptBullet.blPresent);
    ASSERT_NE(doc->Paragraphs().ParaItem(doc->Paragraphs().FormatID())->BulletGlyph(), nullptr);
    // A link over "morning" and a picture at the end.
    const QString text = doc->PlainText();
    const int at = int(text.indexOf(QStringLiteral("morning")));
    doc->EditorInfo()->eiLinks->SetHyperLinkAt(at, at + 7, QStringLiteral("https://example.org/morning"), 0, QString());
    doc->AppendImageFromBitmap(lessonPicture());
    doc->Refresh();
    ASSERT_EQ(doc->EditorInfo()->eiObjects->Count(), 1);
    const test::TDocumentState before = test::stateOf(*doc->EditorInfo());

    // Save with no handler does nothing; Save As asks for a document name and saves.
    h.click("cmdFile");
    h.settle();
    h.click("cmdSave");
    h.settle();
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(QFileInfo::exists(file));
    h.click("cmdFile");
    h.settle();
    h.click("cmdSaveAs");
    h.settle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].title, QStringLiteral("Save Document"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("Document files (*.etf)|*.etf"));
    ASSERT_TRUE(QFileInfo::exists(file));

    // A new document, then Open brings the lesson back.
    h.click("cmdFile");
    h.settle();
    h.click("cmdNew");
    h.settle();
    EXPECT_EQ(doc->EditorInfo()->TextLength(), 0u);
    h.click("cmdFile");
    h.settle();
    h.click("cmdOpen");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[1].save);
    EXPECT_EQ(asked[1].title, QStringLiteral("Load Document"));
    EXPECT_EQ(test::stateOf(*doc->EditorInfo()), before);
    h.settle();
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_composite_lesson_reopened"));
}

TEST(CompositeEditor, BorderPanelButtons)
{
    Host h;
    TFormatEditor* doc = h.editor->Document();
    doc->SetContentFromText(QStringLiteral("Một đoạn văn.\r\n"));
    h.editor->BorderStylesBox()->SetItemIndex(2);
    h.click("cmdBorders");
    h.settle();
    // The box takes the chosen style on all four edges, and the editor's state then shows the
    // four side buttons pressed; Left released removes that edge, pressed again brings it back.
    h.click("cmdBox");
    TBorder b = doc->Paragraphs().Format().ptBorder;
    EXPECT_EQ(b.btLeft.beStyle, 3 + 16);
    EXPECT_EQ(b.btBottom.beStyle, 3 + 16);
    EXPECT_TRUE(h.button("cmdBdLeft")->IsPressed());
    EXPECT_TRUE(h.editor->CurrentBorderStyle());
    h.click("cmdBdLeft");
    b = doc->Paragraphs().Format().ptBorder;
    EXPECT_EQ(b.btLeft.beStyle, 0);
    EXPECT_EQ(b.btTop.beStyle, 3 + 16);
    h.click("cmdBdLeft");
    EXPECT_EQ(doc->Paragraphs().Format().ptBorder.btLeft.beStyle, 3);
    // The panel stays open for the next edge; None clears them all.
    EXPECT_EQ(h.editor->OpenPanel(), h.panel(TEditorToolPanel::Border));
    h.click("cmdBdNone");
    b = doc->Paragraphs().Format().ptBorder;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.Edge(i).beStyle, 0) << i;
}

// With a template document the Font and Paragraph buttons open the quick pickers of the
// document's own formats; a double click applies the chosen one.
TEST(CompositeEditor, QuickPickersForTemplateDocuments)
{
    Host h;
    TFormatEditor* doc = h.editor->Document();
    doc->SetContentFromText(QStringLiteral("~BTừ mới~B: teacher - giáo viên\r\n"));
    h.editor->SetDocumentType(TEditorDocumentType::dtUseTemplate);
    doc->Characters().SetSelStart(0);
    doc->Characters().SetSelLength(6);
    h.click("cmdFont");
    ASSERT_NE(h.editor->FontPopup(), nullptr);
    EXPECT_TRUE(h.editor->FontPopup()->IsOpen());
    EXPECT_EQ(h.editor->OpenPanel(), nullptr);
    // Beside the button, away from the toolbar, as high as the editor.
    EXPECT_EQ(h.editor->FontPopup()->Height(), 490);
    EXPECT_EQ(h.editor->FontPopup()->Position().x() + 380, h.button("cmdFont")->AbsoluteRect().left());
    TFastFontFrm* picker = h.editor->FontPreview();
    ASSERT_GE(picker->ListFormats->Count(), 2);
    lumora::test::SaveTestOutput(h.form.PaintToImage(), QStringLiteral("editor_composite_font_picker"));
    // The plain format (entry 0) onto the selected bold letters.
    picker->ListFormats->SetItemIndex(0);
    picker->ListFormatsDblClick();
    EXPECT_FALSE(h.editor->FontPopup()->IsOpen());
    EXPECT_EQ(doc->EditorInfo()->FormatBuffer()[0] & 0x7F, 0);

    h.click("cmdPara");
    ASSERT_NE(h.editor->ParaPopup(), nullptr);
    EXPECT_TRUE(h.editor->ParaPopup()->IsOpen());
    EXPECT_GE(h.editor->ParaPreview()->ListFormats->Count(), 1);
}
