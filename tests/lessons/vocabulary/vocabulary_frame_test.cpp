// The vocabulary module frame: the page switch behind its seven buttons (the tool column's
// width and captions, the button of the shown page disabled, the page made on the timer's tick
// and taking input once it has faded in), the page kept for the run, the illustration
// browser's picture-pack check, and the frame as the learner sees it. Timers and animations
// are driven by hand.

#include "lessons/vocabulary/vocabulary_frame.h"

#include "lessons/common/module_frame.h"
#include "lessons/vocabulary/example_page.h"
#include "lessons/vocabulary/instructions_page.h"
#include "lessons/vocabulary/keywords_page.h"
#include "lessons/vocabulary/lexicon_page.h"
#include "lessons/vocabulary/picture_browser.h"
#include "lessons/vocabulary/pictures_page.h"

#include "services/data_module.h"
#include "services/module_frame.h"

#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "controls/fx_label.h"
#include "dictionaries/module/dict_manager.h"
#include "editor/document_view.h"
#include "platform/core/folders.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include "services/fake_shell.h"
#include "support/test_output.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace lumora;
using lumora::lessons::TLMVocabularyFrm;
using lumora::lessons::TLMVocChildFrm;

// A page that counts the pages alive, its set-ups and the activation it is told of.
class FakeVocPage : public TLMVocChildFrm {
public:
    FakeVocPage(ui::TComponent* owner, int index, int* alive) : TLMVocChildFrm(owner), index(index), alive_(alive)
    {
        ++*alive_;
    }
    ~FakeVocPage() override { --*alive_; }
    void Setup() override { ++setups; }
    void ActiveChanged(bool OnOff) override { active.push_back(OnOff); }
    int index;
    int setups = 0;
    std::vector<bool> active;

private:
    int* alive_;
};

// The main form's messages and settings requests.
struct RecordingShell : services::FakeShell {
    std::vector<int> settings;
    void ShowSettings(int part) override { settings.push_back(part); }
};

// A frame on a form, with fake pages unless the shipped ones are asked for; every test starts
// a fresh run (no kept page) and leaves the factory and the shell as it found them.
struct FrameFixture {
    RecordingShell shell;
    ui::TForm form;
    int alive = 0;
    TLMVocabularyFrm* frame = nullptr;

    explicit FrameFixture(bool fakes = true)
    {
        services::SetLumMainFrm(&shell);
        TLMVocabularyFrm::KeptPage() = 0;
        if (fakes)
            TLMVocabularyFrm::PageFactory() = [this](int index, ui::TComponent* owner) -> TLMVocChildFrm* {
                return new FakeVocPage(owner, index, &alive);
            };
        form.SetClientSize(1024, 700);
    }
    ~FrameFixture()
    {
        delete frame;
        TLMVocabularyFrm::PageFactory() = &TLMVocabularyFrm::DefaultPage;
        TLMVocabularyFrm::KeptPage() = 0;
        services::SetLumMainFrm(nullptr);
    }
    TLMVocabularyFrm* open()
    {
        delete frame;
        frame = new TLMVocabularyFrm(&form);
        frame->SetParent(&form);
        return frame;
    }
    void close()
    {
        delete frame;
        frame = nullptr;
    }
    // The timer's tick, then the whole fade-in.
    void settle()
    {
        frame->WaitingTimer(frame->Waiting);
        frame->aniAppear->Advance(0.5);
        frame->aniAppear->Advance(1.0);
    }
    FakeVocPage* page() const { return static_cast<FakeVocPage*>(frame->CurrentChild()); }
    // Exactly the button of the page index is disabled.
    void expectMarked(int index) const
    {
        for (int i = 0; i < TLMVocabularyFrm::kPageCount; ++i)
            EXPECT_EQ(frame->PageButton(i)->Enabled(), i != index) << "button " << i;
    }
};

TEST(VocabularyFrame, FirstVisitShowsTheInstructionsWithTheWideColumnAndEachButtonItsPage)
{
    FrameFixture f;
    TLMVocabularyFrm* frame = f.open();
    EXPECT_EQ(frame->Title, QStringLiteral("Vocabulary Study"));
    // The switch starts at once; the page comes on the tick.
    EXPECT_EQ(frame->Pages()->PendingIndex(), 0);
    EXPECT_TRUE(frame->panLoading->Visible());
    EXPECT_EQ(f.alive, 0);
    f.settle();
    ASSERT_NE(f.page(), nullptr);
    EXPECT_EQ(f.page()->index, 0);
    EXPECT_EQ(f.page()->setups, 1);
    EXPECT_EQ(f.page()->Owner(), frame);
    EXPECT_TRUE(f.page()->Enabled());
    EXPECT_FALSE(frame->SmallMode());
    EXPECT_FLOAT_EQ(frame->panTools->Width(), 199);
    EXPECT_FLOAT_EQ(frame->mainContent->Position().x(), 199);
    EXPECT_EQ(frame->cmdUser->Text(), QStringLiteral("Your Vocabulary"));
    f.expectMarked(0);

    // Every button: its page, the column narrow for all but the instructions, captions only
    // in the wide column, only its own button disabled.
    const struct {
        lumora::base::TDexButton* button;
        int index;
        float width;
    } presses[] = {
        {frame->cmdKeywords, 4, 68},   {frame->cmdLearnByPics, 1, 68}, {frame->cmdLearnBySubjs, 2, 68},
        {frame->cmdExamples, 5, 68},   {frame->cmdUser, 6, 68},        {frame->cmdInstructions, 0, 199},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.index);
        p.button->OnClick(p.button);
        EXPECT_EQ(f.alive, 0);
        f.expectMarked(p.index);
        EXPECT_FLOAT_EQ(frame->panTools->Width(), p.width);
        EXPECT_EQ(frame->SmallMode(), p.index != 0);
        EXPECT_EQ(frame->cmdKeywords->Text().isEmpty(), p.index != 0);
        EXPECT_EQ(frame->DexPicture1->Visible(), p.index == 0);
        f.settle();
        ASSERT_NE(f.page(), nullptr);
        EXPECT_EQ(f.page()->index, p.index);
        EXPECT_EQ(frame->CurrentTask(), p.index);
        EXPECT_EQ(f.alive, 1);
    }
    frame->ActiveChanged(false);
    EXPECT_EQ(f.page()->active, std::vector<bool>{false});
}

TEST(VocabularyFrame, TheLastPageOfTheRunOpensAgainAndAFreshRunStartsWithTheInstructions)
{
    const struct {
        int kept;
        int opens;
        float width;
    } cases[] = {
        {0, 0, 199}, {4, 4, 68}, {6, 6, 68}, {1, 1, 68}, {7, 0, 199}, {-1, 0, 199},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        FrameFixture f;
        TLMVocabularyFrm::KeptPage() = c.kept;
        TLMVocabularyFrm* frame = f.open();
        EXPECT_EQ(frame->Pages()->PendingIndex(), c.opens);
        EXPECT_FLOAT_EQ(frame->panTools->Width(), c.width);
        f.settle();
        EXPECT_EQ(f.page()->index, c.opens);
        f.expectMarked(c.opens);
    }

    // Leaving the module on the keyword page keeps it for the next visit of the run.
    FrameFixture f;
    f.open();
    f.settle();
    f.frame->cmdKeywords->OnClick(f.frame->cmdKeywords);
    f.settle();
    f.close();
    EXPECT_EQ(f.alive, 0);
    EXPECT_EQ(TLMVocabularyFrm::KeptPage(), 4);
    f.open();
    EXPECT_EQ(f.frame->Pages()->PendingIndex(), 4);
    EXPECT_TRUE(f.frame->SmallMode());
}

TEST(VocabularyFrame, APressDuringTheFadeInFreesThatPageAndTheNewOneWaitsForItsOwnFade)
{
    FrameFixture f;
    TLMVocabularyFrm* frame = f.open();
    frame->WaitingTimer(frame->Waiting);
    ASSERT_NE(f.page(), nullptr);
    EXPECT_FALSE(f.page()->Enabled());
    frame->aniAppear->Advance(1.1);
    EXPECT_FALSE(f.page()->Enabled());

    frame->cmdExamples->OnClick(frame->cmdExamples);
    EXPECT_EQ(f.alive, 0);
    EXPECT_EQ(frame->CurrentChild(), nullptr);
    frame->WaitingTimer(frame->Waiting);
    EXPECT_EQ(f.alive, 1);
    ASSERT_NE(f.page(), nullptr);
    EXPECT_EQ(f.page()->index, 5);
    EXPECT_FALSE(f.page()->Enabled());
    frame->aniAppear->Advance(0.5);
    frame->aniAppear->Advance(0.6);
    EXPECT_FALSE(f.page()->Enabled());
    frame->aniAppear->Advance(0.2);
    EXPECT_TRUE(f.page()->Enabled());
    EXPECT_FLOAT_EQ(frame->mainContent->Opacity(), 1);
}

TEST(VocabularyFrame, TheIllustrationBrowserNeedsThePicturePack)
{
    // Without the pack: the warning and the settings' pack page, and the page shown stays.
    {
        FrameFixture f;
        ASSERT_EQ(dictionaries::DictManager(), nullptr);
        f.open();
        f.settle();
        FakeVocPage* shown = f.page();
        f.frame->cmdBrowsePics->OnClick(f.frame->cmdBrowsePics);
        EXPECT_EQ(f.shell.shown, std::vector<QString>{lessons::kPicturePackNeeded});
        EXPECT_EQ(f.shell.settings, std::vector<int>{2});
        EXPECT_EQ(f.page(), shown);
        EXPECT_EQ(f.alive, 1);
        EXPECT_EQ(f.frame->Pages()->PendingIndex(), -1);
        EXPECT_FLOAT_EQ(f.frame->mainContent->Opacity(), 1);
        f.expectMarked(0);

        // Kept from a visit when the pack was there: the warning, then the instructions.
        f.close();
        TLMVocabularyFrm::KeptPage() = 3;
        f.open();
        EXPECT_EQ(f.shell.shown.size(), 2u);
        EXPECT_EQ(f.frame->Pages()->PendingIndex(), 0);
        f.expectMarked(0);
    }
    // With the pack (the one built with the program): the page opens.
    QTemporaryDir data;
    dictionaries::TDictManager dictionary;
    const QString programData = os::programDataFolder();
    dictionary.Open(programData, data.path(), programData + QStringLiteral("/Data"));
    ASSERT_TRUE(dictionary.PicturesAvailable());
    FrameFixture f;
    f.open();
    f.settle();
    f.frame->cmdBrowsePics->OnClick(f.frame->cmdBrowsePics);
    EXPECT_TRUE(f.shell.shown.empty());
    EXPECT_TRUE(f.shell.settings.empty());
    f.settle();
    EXPECT_EQ(f.page()->index, 3);
    f.expectMarked(3);
}

TEST(VocabularyFrame, ScreenshotsWithTheInstructionsWideAndNarrow)
{
    services::TLMDataObj dm;
    FrameFixture f(false);
    for (const float width : {1024.0f, 700.0f}) {
        SCOPED_TRACE(width);
        f.form.SetClientSize(width, 700);
        TLMVocabularyFrm* frame = f.open();
        frame->SetAlign(ui::TAlignLayout::Client);
        f.settle();
        auto* page = dynamic_cast<lessons::TLMVocInstructsFrm*>(frame->CurrentChild());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->DisplayBoth(), width > 1000);
        EXPECT_GT(page->docInstruction->TextLength(), 500u);
        EXPECT_GT(page->docTips->TextLength(), 500u);
        // The tips' title is condensed to its half of the page rather than cut.
        if (page->DisplayBoth()) {
            EXPECT_LT(page->lbTips->TextScale(), 0.9f);
        }
        EXPECT_FLOAT_EQ(page->lbInstructions->TextScale(), 1);
        test::SaveTestOutput(f.form.PaintToImage(),
                             QStringLiteral("vocabulary_frame_instructions_%1").arg(int(width)));
    }
    // Every other button opens its own page.
    const std::vector<std::pair<int, bool (*)(lessons::TLMVocChildFrm*)>> pages = {
        {1, [](lessons::TLMVocChildFrm* p) { return dynamic_cast<lessons::TLMVocPicturesFrm*>(p) != nullptr; }},
        {2, [](lessons::TLMVocChildFrm* p) { return dynamic_cast<lessons::TLMVocLexiconFrm*>(p) != nullptr; }},
        {3, [](lessons::TLMVocChildFrm* p) { return dynamic_cast<lessons::TLMVocPicBrowseFrm*>(p) != nullptr; }},
        {4, [](lessons::TLMVocChildFrm* p) { return dynamic_cast<lessons::TLMVocKeywordsFrm*>(p) != nullptr; }},
        {5, [](lessons::TLMVocChildFrm* p) { return dynamic_cast<lessons::TLMVocExampleFrm*>(p) != nullptr; }},
    };
    for (const auto& [index, isPage] : pages) {
        SCOPED_TRACE(index);
        base::TDexButton* button = f.frame->PageButton(index);
        button->OnClick(button);
        f.settle();
        lessons::TLMVocChildFrm* page = f.frame->CurrentChild();
        // The browser needs the dictionaries' picture pack; without it the page shown stays.
        if (index == 3 && page && !isPage(page))
            continue;
        EXPECT_TRUE(page && isPage(page));
    }
}

} // namespace
