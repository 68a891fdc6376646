// The writing assistant's module frame over the shipped program data: the page switch behind
// the four buttons, the page remembered for the run, and the instructions picture's place in
// its scroll box.

#include "lessons/writing/writing_frame.h"
#include "lessons/writing/writing_instructions.h"
#include "lessons/writing/writing_lessons.h"

#include "lessons/common/module_frame.h"

#include "base/image/dib_object.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "support/test_output.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using lessons::TLMWritingFrm;
using lessons::TWritingInstFrm;

void click(base::TDexButton* button)
{
    ASSERT_TRUE(button->Visible());
    ASSERT_TRUE(button->Enabled());
    button->OnClick(button);
}

// A new run of the program starts on the instructions; the test leaves it so for the next one.
struct NewRun {
    NewRun() { TLMWritingFrm::RememberedPage() = TLMWritingFrm::kInstructionsPage; }
    ~NewRun() { TLMWritingFrm::RememberedPage() = TLMWritingFrm::kInstructionsPage; }
};

TLMWritingFrm* makeFrame(ui::TForm& form)
{
    auto* frame = new TLMWritingFrm(&form);
    frame->SetParent(&form);
    frame->SetAlign(ui::TAlignLayout::Client);
    return frame;
}

TEST(WritingFrame, EachButtonFreesThePageShownAndMakesItsOwnAfterTheTimer)
{
    NewRun run;
    services::TLMDataObj dm;
    ui::TForm form;
    form.SetClientSize(1100, 700);
    TLMWritingFrm* frame = makeFrame(form);
    EXPECT_EQ(frame->Title, QStringLiteral("Writing Assistant"));

    // It opens on the instructions behind "Loading . . ." until the timer ticks.
    EXPECT_EQ(frame->Pages()->PendingIndex(), TLMWritingFrm::kInstructionsPage);
    EXPECT_TRUE(frame->panLoading->Visible());
    EXPECT_EQ(frame->CurrentChild(), nullptr);
    frame->WaitingTimer(frame->Waiting);
    EXPECT_FALSE(frame->panLoading->Visible());
    EXPECT_NE(dynamic_cast<TWritingInstFrm*>(frame->CurrentChild()), nullptr);
    EXPECT_EQ(frame->CurrentTask(), TLMWritingFrm::kInstructionsPage);
    frame->aniAppear->Advance(5);
    EXPECT_TRUE(frame->CurrentChild()->Enabled());
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_frame_instructions"));

    const struct {
        base::TDexButton* button;
        int page;
    } presses[] = {{frame->cmdWriting, TLMWritingFrm::kLessonsPage},
                   {frame->cmdErrors, TLMWritingFrm::kErrorsPage},
                   {frame->cmdEssays, TLMWritingFrm::kEssaysPage},
                   {frame->cmdInstructions, TLMWritingFrm::kInstructionsPage},
                   {frame->cmdWriting, TLMWritingFrm::kLessonsPage}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.page);
        const ui::TWeakRef<ui::TControl> old(frame->CurrentChild());
        click(p.button);
        // The page shown goes at once; the new one waits for the tick.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(old);
        EXPECT_EQ(frame->CurrentChild(), nullptr);
        EXPECT_TRUE(frame->panLoading->Visible());
        EXPECT_EQ(frame->mainContent->Opacity(), lessons::TLMPageHost::kDimmedOpacity);
        for (std::size_t i = 0; i < frame->Buttons().size(); ++i)
            EXPECT_EQ(frame->Buttons()[i]->Enabled(), int(i) != p.page) << i;
        frame->WaitingTimer(frame->Waiting);
        ASSERT_NE(frame->CurrentChild(), nullptr);
        EXPECT_EQ(frame->CurrentTask(), p.page);
        EXPECT_EQ(frame->CurrentChild()->Parent(), frame->mainContent);
        // It fades in after a second, taking no input until then.
        EXPECT_FALSE(frame->CurrentChild()->Enabled());
        frame->aniAppear->Advance(1.0f);
        EXPECT_LT(frame->mainContent->Opacity(), 0.5f);
        frame->aniAppear->Advance(0.3f);
        EXPECT_EQ(frame->mainContent->Opacity(), 1.0f);
        EXPECT_TRUE(frame->CurrentChild()->Enabled());
    }
    EXPECT_NE(dynamic_cast<lessons::TWritingContentFrm*>(frame->CurrentChild()), nullptr);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_frame_lessons"));
    // Two presses before the tick make one page, the last one's.
    frame->cmdErrorsClick(nullptr);
    frame->cmdEssaysClick(nullptr);
    frame->WaitingTimer(frame->Waiting);
    frame->WaitingTimer(frame->Waiting);
    EXPECT_EQ(frame->CurrentTask(), TLMWritingFrm::kEssaysPage);
    // A number without a page does nothing.
    frame->ShowPage(4);
    frame->ShowPage(-1);
    EXPECT_EQ(frame->Pages()->PendingIndex(), -1);
    EXPECT_NE(frame->CurrentChild(), nullptr);
}

TEST(WritingFrame, TheModuleReopensOnThePageShownLastInTheRunOnly)
{
    NewRun run;
    services::TLMDataObj dm;
    ui::TForm form;
    form.SetClientSize(1100, 700);
    TLMWritingFrm* frame = makeFrame(form);
    frame->WaitingTimer(frame->Waiting);
    frame->cmdErrorsClick(nullptr);
    frame->WaitingTimer(frame->Waiting);
    // A press not yet made into a page is not what the next opening shows.
    frame->cmdEssaysClick(nullptr);
    delete frame;
    EXPECT_EQ(TLMWritingFrm::RememberedPage(), TLMWritingFrm::kErrorsPage);

    frame = makeFrame(form);
    EXPECT_EQ(frame->Pages()->PendingIndex(), TLMWritingFrm::kErrorsPage);
    EXPECT_FALSE(frame->cmdErrors->Enabled());
    EXPECT_TRUE(frame->cmdInstructions->Enabled());
    frame->WaitingTimer(frame->Waiting);
    EXPECT_EQ(frame->CurrentTask(), TLMWritingFrm::kErrorsPage);
    frame->aniAppear->Advance(5);
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_frame_reopened_on_errors"));
    delete frame;

    // A new run starts on the instructions again.
    TLMWritingFrm::RememberedPage() = TLMWritingFrm::kInstructionsPage;
    frame = makeFrame(form);
    EXPECT_EQ(frame->Pages()->PendingIndex(), TLMWritingFrm::kInstructionsPage);
    delete frame;
}

TEST(WritingInstructions, ThePictureIsCentredInALargerBoxAndScrollsInASmallerOne)
{
    services::TLMDataObj dm;
    ui::TForm form;
    auto* page = new TWritingInstFrm(&form);
    page->SetParent(&form);
    page->SetAlign(ui::TAlignLayout::Client);
    ASSERT_NE(page->Content(), nullptr);
    // Half the picture's pixels each way (drawn at two pixels a unit).
    const float w = float(page->Content()->Width()) / 2;
    const float h = float(page->Content()->Height()) / 2;
    ASSERT_GT(w, 300);
    EXPECT_EQ(page->panContent->Width(), w);
    EXPECT_EQ(page->panContent->Height(), h);

    const struct {
        float width, height;
        float x, y;
    } cases[] = {
        {w + 200, h + 100, 100, 50}, // larger both ways: centred
        {w - 100, h + 100, 20, 50},  // narrower: 20 from the left
        {w + 40, h - 1, 20, 20},     // as wide as the picture and its edges: at 20
        {w + 41, h + 2, 20.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        form.SetClientSize(int(c.width), int(c.height));
        EXPECT_EQ(page->panContent->Position(), QPointF(c.x, c.y));
    }
    lumora::test::SaveTestOutput(form.PaintToImage(), QStringLiteral("writing_instructions"));

    // A smaller box scrolls as far as the picture's far edge + 20, and back to its start.
    form.SetClientSize(400, 300);
    page->ScrollBy(10000, 10000);
    EXPECT_EQ(page->panContent->Position(), QPointF(400 - 20 - w, 300 - 20 - h));
    page->ScrollBy(-20000, -20000);
    EXPECT_EQ(page->panContent->Position(), QPointF(20, 20));
    // Growing larger than the picture centres it again and forgets the scroll.
    page->ScrollBy(50, 50);
    form.SetClientSize(int(w + 100), int(h + 100));
    EXPECT_EQ(page->panContent->Position(), QPointF(50, 50));
    EXPECT_EQ(page->ScrollPos(), QPointF(0, 0));
}

} // namespace
