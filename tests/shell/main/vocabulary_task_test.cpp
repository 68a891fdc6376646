// Task 2 on the real main form: the start screen's button and the side menu's entry open the
// vocabulary module, which shows its instructions page with both documents of the shipped
// instructions table. The main form's timer and the module's timer and fade-in are driven by
// hand.

#include "shell/main/main_form.h"
#include "shell/main/start_frame.h"

#include "lessons/vocabulary/instructions_page.h"
#include "lessons/vocabulary/vocabulary_frame.h"

#include "services/data_module.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "editor/document_view.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"

#include "support/event_loop.h"
#include "support/test_output.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocInstructsFrm;
using lumora::shell::TLumMainFrm;

struct VocabularyFixture {
    services::TLMDataObj dm;
    TLumMainFrm form;
    VocabularyFixture()
    {
        TLMVocabularyFrm::KeptPage() = 0;
        form.SetClientSize(1366, 768);
        form.Setup(nullptr, {});
    }
    ~VocabularyFixture() { TLMVocabularyFrm::KeptPage() = 0; }

    // The main form's switch, then the module's page: its tick and its whole fade-in (either
    // may have run on their own while events were processed).
    TLMVocabularyFrm* openedModule()
    {
        if (form.Waiting()->Enabled())
            form.WaitingTimer(nullptr);
        lumora::test::RunDeferredDeletes();
        auto* module = dynamic_cast<TLMVocabularyFrm*>(form.ChildWin());
        if (!module)
            return nullptr;
        if (module->Waiting->Enabled())
            module->WaitingTimer(module->Waiting);
        module->aniAppear->Stop();
        return module;
    }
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
    TLMVocabularyFrm* module = f.openedModule();
    f.expectInstructions(module);
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("main_form_vocabulary"));

    // Back to the start screen, then from the side menu's "Vocabulary Study".
    f.form.TaskSelected(services::kTaskStart);
    f.openedModule();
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
    f.expectInstructions(f.openedModule());
}

} // namespace
