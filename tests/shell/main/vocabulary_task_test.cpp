// Task 2 on the real main form: the start screen's button and the side menu's entry open the
// vocabulary module, which shows its instructions page with both documents of the shipped
// instructions table. The main form's timer and the module's timer and fade-in are driven by
// hand.

#include "vocabulary_path.h"

#include "shell/main/start_frame.h"

#include "lessons/vocabulary/instructions_page.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "editor/document_view.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocInstructsFrm;

struct VocabularyFixture : test::MainFormFixture {
    VocabularyFixture() { TLMVocabularyFrm::KeptPage() = 0; }
    ~VocabularyFixture() { TLMVocabularyFrm::KeptPage() = 0; }

    void expectInstructions(TLMVocabularyFrm* module)
    {
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(form.CurrentTaskID(), services::kTaskVocabulary);
        EXPECT_EQ(form.lbTaskTitle->Text(), QStringLiteral("VOCABULARY STUDY"));
        auto* page = dynamic_cast<TLMVocInstructsFrm*>(module->CurrentChild());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->Enabled());
        const auto text = [](editor::TDocumentView* doc) { return doc->GetText(0, std::int64_t(doc->TextLength())); };
        EXPECT_TRUE(text(page->docInstruction).startsWith(QStringLiteral("Phần Vocabulary Study")));
        EXPECT_TRUE(text(page->docTips).contains(QStringLiteral("1. Học từ trong câu")));
    }
};

TEST(VocabularyTask, TheStartScreenAndTheSideMenuOpenTheModuleOnItsInstructions)
{
    VocabularyFixture f;
    // The shipped instructions table is among the tables checked at start, and whole.
    EXPECT_TRUE(f.dm.CheckedTables.contains(QStringLiteral("Instructions.oda")));
    EXPECT_TRUE(f.dm.Problems().isEmpty()) << f.dm.Problems().join(u'\n').toStdString();

    shell::TLMStartFrm* start = f.form.Starter();
    ASSERT_NE(start, nullptr);
    lumora::base::TDexButton* button = nullptr;
    for (const auto& b : start->TaskButtons())
        if (b.TaskID == services::kTaskVocabulary)
            button = b.Button;
    ASSERT_NE(button, nullptr);
    button->OnClick(button);
    TLMVocabularyFrm* module = test::OpenedVocabulary(f.form);
    f.expectInstructions(module);
    f.save("main_form_vocabulary");

    // Back to the start screen, then from the side menu's "Vocabulary Study".
    f.form.TaskSelected(services::kTaskStart);
    test::OpenedVocabulary(f.form);
    EXPECT_EQ(f.form.CurrentTaskID(), services::kTaskStart);
    const auto& menu = f.form.TaskMenu();
    int entry = -1;
    for (int i = 0; i < int(menu.size()); ++i)
        if (!menu[std::size_t(i)].Header && menu[std::size_t(i)].Data == services::kTaskVocabulary)
            entry = i;
    ASSERT_GE(entry, 0);
    EXPECT_EQ(menu[std::size_t(entry)].Caption, QStringLiteral("Vocabulary Study"));
    f.form.ShowMenu();
    f.form.ChooseMenuItem(entry);
    f.expectInstructions(test::OpenedVocabulary(f.form));
}

} // namespace
