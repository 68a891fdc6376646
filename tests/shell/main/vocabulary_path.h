#pragma once
// What the tests of task 2 on the real main form share: the vocabulary module opened from the
// form, a page of it opened by its button, each once it has settled, and what the module keeps
// for the rest of a run forgotten around a test.

#include "main_form_fixture.h"

#include "lessons/vocabulary/vocabulary_frame.h"

#include "base/imagelist/controls/dex_button.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "services/shell_routines.h"

#include "support/event_loop.h"

namespace lumora::test {

// The page asked for shown as the learner would see it: the module's page timer run (it may
// have run on its own while events were processed), the fade-in stopped, the page before freed.
inline void SettleVocabulary(lessons::TLMVocabularyFrm* module)
{
    if (module->Waiting->Enabled())
        module->WaitingTimer(module->Waiting);
    module->aniAppear->Stop();
    RunDeferredDeletes();
}

// The module once the form's switch to it, asked for by the test, has run, settled; null when the
// form shows another frame.
inline lessons::TLMVocabularyFrm* OpenedVocabulary(shell::TLumMainFrm& form)
{
    auto* module = SwitchedFrame<lessons::TLMVocabularyFrm>(form);
    if (module)
        SettleVocabulary(module);
    return module;
}

// Task 2 chosen on the form: the module on the page it opens with, settled.
inline lessons::TLMVocabularyFrm* OpenVocabulary(shell::TLumMainFrm& form)
{
    form.TaskSelected(services::kTaskVocabulary);
    return OpenedVocabulary(form);
}

// The button of the page of `index` (0..6, TLMVocabularyFrm's order) pressed, then the page
// shown once settled; null when it is not a Page.
template <class Page = lessons::TLMVocChildFrm>
Page* ShowVocabularyPage(lessons::TLMVocabularyFrm* module, int index)
{
    base::TDexButton* button = module->PageButton(index);
    button->OnClick(button);
    SettleVocabulary(module);
    return dynamic_cast<Page*>(module->CurrentChild());
}

// Task 2 chosen on the form, then the page of `index` by its button.
template <class Page>
Page* OpenVocabularyPage(shell::TLumMainFrm& form, int index)
{
    lessons::TLMVocabularyFrm* module = OpenVocabulary(form);
    return module ? ShowVocabularyPage<Page>(module, index) : nullptr;
}

// What the module keeps for the rest of a run, the page shown last and one page's own memory,
// forgotten as at the start of a run: when made, on Forget(), and when it goes. Made before the
// main form, it goes after the module has written them on its way out.
template <class Memory>
class VocabularyRunMemory {
public:
    explicit VocabularyRunMemory(Memory& memory) : m_memory(memory) { Forget(); }
    ~VocabularyRunMemory() { Forget(); }
    VocabularyRunMemory(const VocabularyRunMemory&) = delete;
    VocabularyRunMemory& operator=(const VocabularyRunMemory&) = delete;

    void Forget()
    {
        lessons::TLMVocabularyFrm::KeptPage() = 0;
        m_memory = {};
    }

private:
    Memory& m_memory;
};

} // namespace lumora::test
