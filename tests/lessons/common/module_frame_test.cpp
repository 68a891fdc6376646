// The page host of the study modules: the switch (dim, free, loading panel, one-shot timer),
// the page made on the tick (parented, filling, disabled, set up once), the fade-in that
// enables it, and a switch asked for while a page fades in. The timer's tick and the
// animation are driven by hand.

#include "lessons/common/module_frame.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"
#include "platform/ui/layout.h"

#include "support/test_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace lumora;
using lumora::lessons::TLMPageHost;

// A page that counts the pages alive and its set-ups.
class FakePage : public ui::TFrame {
public:
    FakePage(ui::TComponent* owner, int index, int* alive) : TFrame(owner), index(index), alive_(alive) { ++*alive_; }
    ~FakePage() override { --*alive_; }
    int index;
    int setups = 0;

private:
    int* alive_;
};

struct HostFixture {
    ui::TForm form;
    ui::TFrame* frame = new ui::TFrame(&form);
    TLMPageHost* host = nullptr;
    int alive = 0;
    std::vector<int> made;

    HostFixture()
    {
        form.SetClientSize(640, 400);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
        host = new TLMPageHost(frame, frame);
        host->CreatePage = [this](int index) -> ui::TControl* {
            made.push_back(index);
            return index < 0 ? nullptr : new FakePage(frame, index, &alive);
        };
        host->SetupPage = [](ui::TControl* page) {
            auto* p = static_cast<FakePage*>(page);
            ++p->setups;
            // Set up while parented and not yet taking input.
            EXPECT_NE(p->Parent(), nullptr);
            EXPECT_FALSE(p->Enabled());
        };
    }
    FakePage* page() const { return static_cast<FakePage*>(host->CurrentPage()); }
};

TEST(ModulePageHost, MakesThePartsOfTheSwitch)
{
    HostFixture f;
    TLMPageHost* h = f.host;
    EXPECT_EQ(h->mainContent->Parent(), f.frame);
    EXPECT_EQ(h->mainContent->Align(), ui::TAlignLayout::Client);
    EXPECT_EQ(h->panLoading->Parent(), f.frame);
    EXPECT_EQ(h->panLoading->Align(), ui::TAlignLayout::Center);
    EXPECT_EQ(h->panLoading->Fill().Color, 0xFF3093B2u);
    EXPECT_EQ(h->panLoading->Stroke().Color, 0xFFFFFFFFu);
    EXPECT_FALSE(h->panLoading->Visible());
    EXPECT_EQ(h->lbLoading->Text(), QStringLiteral("Loading . . ."));
    EXPECT_FALSE(h->Waiting->Enabled());
    EXPECT_EQ(h->Waiting->Interval(), 100);
    EXPECT_FLOAT_EQ(h->aniAppear->Delay(), 1.0f);
    EXPECT_FLOAT_EQ(h->aniAppear->Duration(), 0.2f);
    EXPECT_EQ(h->CurrentPage(), nullptr);
    EXPECT_EQ(h->CurrentIndex(), -1);
    EXPECT_EQ(h->PendingIndex(), -1);
}

TEST(ModulePageHost, APageIsMadeOnTheTickAndTakesInputWhenItHasFadedIn)
{
    HostFixture f;
    TLMPageHost* h = f.host;
    h->BeginSwitch(4);
    // Before the tick: the loading panel in front of the dimmed content, the index waiting.
    EXPECT_TRUE(h->panLoading->Visible());
    EXPECT_EQ(h->panLoading->Index(), f.frame->ChildrenCount() - 1);
    EXPECT_FLOAT_EQ(h->mainContent->Opacity(), 0.2f);
    EXPECT_TRUE(h->Waiting->Enabled());
    EXPECT_EQ(h->PendingIndex(), 4);
    EXPECT_TRUE(f.made.empty());
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("module_page_host_loading"));

    h->WaitingTimer(h->Waiting);
    FakePage* page = f.page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->index, 4);
    EXPECT_EQ(page->setups, 1);
    EXPECT_EQ(page->Parent(), h->mainContent);
    EXPECT_EQ(page->Align(), ui::TAlignLayout::Client);
    EXPECT_TRUE(page->Visible());
    EXPECT_FALSE(page->Enabled());
    EXPECT_FALSE(h->panLoading->Visible());
    EXPECT_FALSE(h->Waiting->Enabled());
    EXPECT_EQ(h->CurrentIndex(), 4);
    EXPECT_FLOAT_EQ(h->mainContent->Opacity(), 0);
    EXPECT_TRUE(h->aniAppear->Running());
    // A second tick (the timer's own after one run by hand) makes nothing more.
    h->WaitingTimer(h->Waiting);
    EXPECT_EQ(f.made.size(), 1u);
    EXPECT_EQ(f.alive, 1);

    // The delay, then most of the fade: still no input.
    h->aniAppear->Advance(0.6);
    h->aniAppear->Advance(0.5);
    EXPECT_FALSE(page->Enabled());
    EXPECT_GT(h->mainContent->Opacity(), 0.3f);
    EXPECT_LT(h->mainContent->Opacity(), 0.7f);
    h->aniAppear->Advance(0.15);
    EXPECT_FALSE(h->aniAppear->Running());
    EXPECT_TRUE(page->Enabled());
    EXPECT_FLOAT_EQ(h->mainContent->Opacity(), 1);
    EXPECT_EQ(page->setups, 1);
}

TEST(ModulePageHost, ASwitchDuringTheFadeInFreesThatPageAndTheOldFadeEnablesNothing)
{
    HostFixture f;
    TLMPageHost* h = f.host;
    h->BeginSwitch(1);
    h->WaitingTimer(h->Waiting);
    h->aniAppear->Advance(1.05);
    ASSERT_TRUE(h->aniAppear->Running());
    EXPECT_EQ(f.alive, 1);

    h->BeginSwitch(2);
    EXPECT_EQ(f.alive, 0);
    EXPECT_EQ(h->CurrentPage(), nullptr);
    EXPECT_FALSE(h->aniAppear->Running());
    EXPECT_FLOAT_EQ(h->mainContent->Opacity(), 0.2f);
    h->WaitingTimer(h->Waiting);
    EXPECT_EQ(f.alive, 1);
    ASSERT_NE(f.page(), nullptr);
    EXPECT_EQ(f.page()->index, 2);
    EXPECT_FALSE(f.page()->Enabled());
    // The new fade runs its whole delay again.
    h->aniAppear->Advance(0.9);
    EXPECT_FALSE(f.page()->Enabled());
    h->aniAppear->Advance(0.35);
    EXPECT_TRUE(f.page()->Enabled());
    EXPECT_EQ(f.made, (std::vector<int>{1, 2}));

    // A factory that makes nothing: no page, the content at full opacity.
    h->BeginSwitch(-1);
    h->WaitingTimer(h->Waiting);
    EXPECT_EQ(f.alive, 0);
    EXPECT_EQ(h->CurrentPage(), nullptr);
    EXPECT_EQ(h->CurrentIndex(), -1);
    EXPECT_FLOAT_EQ(h->mainContent->Opacity(), 1);
}

TEST(ModulePageHost, APageFreedFromInsideItsOwnHandlerGoesAfterTheHandler)
{
    HostFixture f;
    TLMPageHost* h = f.host;
    h->BeginSwitch(1);
    h->WaitingTimer(h->Waiting);
    FakePage* page = f.page();
    {
        ui::TDispatchGuard handlerOfThePage;
        h->BeginSwitch(2);
        // Still whole while the handler runs, but no longer shown or current.
        EXPECT_EQ(f.alive, 1);
        EXPECT_FALSE(page->Visible());
        EXPECT_EQ(h->CurrentPage(), nullptr);
    }
    EXPECT_EQ(f.alive, 0);
}

} // namespace
