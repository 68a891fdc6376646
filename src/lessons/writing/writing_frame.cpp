/*
 * Runs a frame whose four buttons choose the page that a page host shows. A button's index in
 * FButtons is also its page number, and the handlers, hints and picture entries keep the same
 * order. Clicks, and the constructor for the first page, go through ShowPage, which sets the
 * buttons and passes the number to the host; CreatePage then gets the page from PageFactory. Timer
 * and fade-in events pass through the frame's own methods back to the host. The destructor leaves
 * the page number in RememberedPage for the next frame's constructor.
 */
#include "lessons/writing/writing_frame.h"

#include "lessons/common/module_frame.h"
#include "lessons/common/page_controls.h"
#include "lessons/writing/writing_errors.h"
#include "lessons/writing/writing_essays.h"
#include "lessons/writing/writing_instructions.h"
#include "lessons/writing/writing_lessons.h"

#include "services/data_module.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"

#include <algorithm>

namespace lumora::lessons {

using base::TDexButton;
using ui::TAlignLayout;

namespace {

// Interface pictures are drawn at two pixels a unit.
constexpr float kPictureScale = 2;
// The widest a page button gets; arrangeButtons narrows it in a small bar, down to 40.
constexpr float kButtonWidth = 150;
constexpr float kButtonHeight = 44;
constexpr float kButtonGap = 12;

} // namespace

std::function<ui::TControl*(int page, ui::TComponent* owner)>& TLMWritingFrm::PageFactory()
{
    // Made at the first call and handed out by reference, so assigning to the result replaces the
    // factory for pages made later.
    static std::function<ui::TControl*(int, ui::TComponent*)> factory = &TLMWritingFrm::DefaultPage;
    return factory;
}

ui::TControl* TLMWritingFrm::DefaultPage(int page, ui::TComponent* owner)
{
    switch (page) {
    case kInstructionsPage: return new TWritingInstFrm(owner);
    case kLessonsPage: return new TWritingContentFrm(owner);
    case kErrorsPage: return new TWritingErrorFrm(owner);
    case kEssaysPage: return new TWritingEssaysFrm(owner);
    default: return nullptr;
    }
}

int& TLMWritingFrm::RememberedPage()
{
    static int page = kInstructionsPage;
    return page;
}

TLMWritingFrm::TLMWritingFrm(ui::TComponent* AOwner) : TLMChildFrm(AOwner)
{
    Title = QStringLiteral("Writing Assistant");

    AdvPanel1 = MakePanel(this, this, TAlignLayout::Top, 0xFF34495Eu);
    AdvPanel1->SetHeight(kTopBarHeight);
    AdvPanel1->OnResize = [this](ui::TObject*) { arrangeButtons(); };

    const std::array<void (TLMWritingFrm::*)(ui::TObject*), 4> handlers = {
        &TLMWritingFrm::cmdInstructionsClick, &TLMWritingFrm::cmdWritingClick, &TLMWritingFrm::cmdErrorsClick,
        &TLMWritingFrm::cmdEssaysClick};
    static const char* const hints[4] = {"Hướng dẫn", "Bài học viết", "Lỗi thường gặp", "Bài luận mẫu"};
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        auto* button = new TDexButton(this);
        button->SetParent(AdvPanel1);
        button->SetSize(kButtonWidth, kButtonHeight);
        button->SetOutline(false);
        button->SetFill(false);
        button->SetCursor(ui::TCursor::HandPoint);
        button->SetHint(QString::fromUtf8(hints[i]));
        // The closure keeps its own copy of the member pointer, since the handlers array is gone
        // once the constructor returns.
        const auto handler = handlers[i];
        button->OnClick = [this, handler](ui::TObject* sender) { (this->*handler)(sender); };
        FButtons[i] = button;
    }
    cmdInstructions = FButtons[0];
    cmdWriting = FButtons[1];
    cmdErrors = FButtons[2];
    cmdEssays = FButtons[3];

    FPages = new TLMPageHost(this, this);
    mainContent = FPages->mainContent;
    aniAppear = FPages->aniAppear;
    panLoading = FPages->panLoading;
    Waiting = FPages->Waiting;
    // PageFactory is read at each call, so a replaced factory also serves a frame already open. An
    // emptied one gives null here; calling an empty std::function would throw.
    FPages->CreatePage = [this](int page) -> ui::TControl* {
        const auto& factory = PageFactory();
        return factory ? factory(page, this) : nullptr;
    };
    Waiting->OnTimer = [this](ui::TObject* sender) { WaitingTimer(sender); };
    aniAppear->OnFinish = [this](ui::TObject* sender) { aniAppearFinish(sender); };

    BeginUpdate();
    loadImages();
    arrangeButtons();
    EndUpdate();
    const int page = RememberedPage();
    // RememberedPage can be written from outside, so a number outside 0 to 3 falls back to the
    // instructions. ShowPage would ignore such a number and no page would be asked for.
    ShowPage(page >= kInstructionsPage && page <= kEssaysPage ? page : kInstructionsPage);
}

TLMWritingFrm::~TLMWritingFrm()
{
    // A frame closed before its first page appeared has -1 here and leaves the earlier number
    // alone.
    if (CurrentTask() >= 0)
        RememberedPage() = CurrentTask();
}

void TLMWritingFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    const std::array<int, 4> entries = {kEntryWritingInstructions, kEntryWritingLessons, kEntryWritingErrors,
                                        kEntryWritingEssays};
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->Glyph()->LoadFromResource(pack.get(), entries[i]);
        FButtons[i]->SetGlyphCount(4);
        FButtons[i]->SetGlyphScale(kPictureScale);
    }
}

void TLMWritingFrm::arrangeButtons()
{
    // The buttons stand centred in the bar, narrower when the bar is too narrow for them.
    const float W = AdvPanel1->Width();
    // In a bar 800 wide the share is (800 - 60) / 4 = 185, cut to 150; the row takes 636 and
    // starts at 82. At 400 the share is 85, the row 376 and the start 12. The floor of 40 wins
    // over the share: at 200 the buttons stay 40 wide and the last one ends at 208.
    const float n = float(FButtons.size());
    const float w = std::min(kButtonWidth, std::max(40.0f, (W - (n + 1) * kButtonGap) / n));
    const float total = n * w + (n - 1) * kButtonGap;
    float x = std::max(kButtonGap, (W - total) / 2);
    for (TDexButton* b : FButtons) {
        b->SetBounds(x, (kTopBarHeight - kButtonHeight) / 2, w, kButtonHeight);
        x += w + kButtonGap;
    }
}

int TLMWritingFrm::CurrentTask() const
{
    return FPages->CurrentIndex();
}

ui::TControl* TLMWritingFrm::CurrentChild() const
{
    return FPages->CurrentPage();
}

void TLMWritingFrm::ShowPage(int page)
{
    if (page < kInstructionsPage || page > kEssaysPage)
        return;
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetEnabled(int(i) != page);
    FPages->BeginSwitch(page);
}

void TLMWritingFrm::WaitingTimer(ui::TObject* sender)
{
    FPages->WaitingTimer(sender);
}

void TLMWritingFrm::aniAppearFinish(ui::TObject* sender)
{
    FPages->aniAppearFinish(sender);
}

void TLMWritingFrm::cmdInstructionsClick(ui::TObject*)
{
    ShowPage(kInstructionsPage);
}

void TLMWritingFrm::cmdWritingClick(ui::TObject*)
{
    ShowPage(kLessonsPage);
}

void TLMWritingFrm::cmdErrorsClick(ui::TObject*)
{
    ShowPage(kErrorsPage);
}

void TLMWritingFrm::cmdEssaysClick(ui::TObject*)
{
    ShowPage(kEssaysPage);
}

} // namespace lumora::lessons
