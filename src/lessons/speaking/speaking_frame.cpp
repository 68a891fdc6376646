/*
 * Builds the side bar of the conversations module and routes its clicks into page switches. Each
 * click handler ends in ShowPage, which sets the button states and hands the page number to the
 * page host. The host later calls back through CreatePage and SetupPage, so pages are made by the
 * replaceable factory and not by the click itself. The host's timer and animation events also pass
 * through this frame before they return to the host. CurrentChild reads the page back from the
 * host, so the frame keeps no page pointer of its own.
 */
#include "lessons/speaking/speaking_frame.h"

#include "lessons/common/module_frame.h"
#include "lessons/speaking/instructions_page.h"
#include "lessons/speaking/phrases_page.h"
#include "lessons/speaking/server_dialogues.h"

#include "services/data_module.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"

namespace lumora::lessons {

using base::TDexButton;
using ui::TAlignLayout;

namespace {

// Interface pictures are drawn at two pixels a unit.
constexpr float kPictureScale = 2;
// Steps of 60 with buttons of 52 leave a gap of 8: the page buttons start at 12, 72 and 132. The
// list button goes to 12 + 3 * 60 + 24 = 216, set apart by the extra gap.
constexpr float kButtonTop = 12;
constexpr float kButtonStep = 60;
constexpr float kButtonSize = 52;
constexpr float kListButtonGap = 24;

} // namespace

// Returns a reference to one function shared by all frames, so assigning to it changes what later
// page switches make, in frames already open too.
std::function<TLMVocChildFrm*(int page, ui::TComponent* owner)>& TLMSpeakingFrm::PageFactory()
{
    static std::function<TLMVocChildFrm*(int, ui::TComponent*)> factory = &TLMSpeakingFrm::DefaultPage;
    return factory;
}

TLMVocChildFrm* TLMSpeakingFrm::DefaultPage(int page, ui::TComponent* owner)
{
    switch (page) {
    case kInstructionsPage:
        return new TLMSpeakInsFrm(owner);
    case kPhrasesPage:
        return new TLMSpeakPhraseFrm(owner);
    case kServerDialogsPage:
        return new TLMSpeakMoreDlgFrm(owner);
    default:
        // Number 2, the dialogue units, is not opened from this module.
        return nullptr;
    }
}

TLMSpeakingFrm::TLMSpeakingFrm(ui::TComponent* AOwner) : TLMChildFrm(AOwner)
{
    Title = QStringLiteral("Basic Conversations");

    AdvPanel1 = new base::TAdvPanel(this);
    AdvPanel1->SetParent(this);
    AdvPanel1->SetAlign(TAlignLayout::Left);
    AdvPanel1->SetWidth(kSideBarWidth);
    base::TPanelFill fill;
    fill.Color = 0xFF2F4858u;
    AdvPanel1->SetFill(fill);
    base::TPanelStroke none;
    none.Kind = base::TPanelBrushKind::None;
    AdvPanel1->SetStroke(none);

    // The order must match the hints below and the FButtons slots. A slot is not a page number:
    // slot 2 opens page 3, which is why each button gets a handler and not its index.
    const std::array<void (TLMSpeakingFrm::*)(ui::TObject*), 3> handlers = {
        &TLMSpeakingFrm::cmdInstructionsClick, &TLMSpeakingFrm::cmdPhrasesClick,
        &TLMSpeakingFrm::cmdServerDialogsClick};
    static const char* const hints[3] = {"Hướng dẫn", "Mẫu câu", "Bài đàm thoại"};
    const float left = (kSideBarWidth - kButtonSize) / 2;
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        auto* button = new TDexButton(this);
        button->SetParent(AdvPanel1);
        button->SetBounds(left, kButtonTop + float(i) * kButtonStep, kButtonSize, kButtonSize);
        button->SetOutline(false);
        button->SetFill(false);
        button->SetHint(QString::fromUtf8(hints[i]));
        // Copied out of the local array and captured by value, because the click comes long after
        // the constructor has returned.
        const auto handler = handlers[i];
        button->OnClick = [this, handler](ui::TObject* sender) { (this->*handler)(sender); };
        FButtons[i] = button;
    }
    cmdInstructions = FButtons[0];
    cmdPhrases = FButtons[1];
    cmdServerDialogs = FButtons[2];

    cmdShowList = new TDexButton(this);
    cmdShowList->SetParent(AdvPanel1);
    cmdShowList->SetBounds(left, kButtonTop + 3 * kButtonStep + kListButtonGap, kButtonSize, kButtonSize);
    cmdShowList->SetOutline(false);
    cmdShowList->SetFill(false);
    cmdShowList->SetHint(QStringLiteral("Danh sách bài"));
    cmdShowList->SetVisible(false);

    FPages = new TLMPageHost(this, this);
    // These members are shortcuts to the host's own objects; the events set below on Waiting and
    // aniAppear are therefore set on the host's timer and animation.
    mainContent = FPages->mainContent;
    aniAppear = FPages->aniAppear;
    panLoading = FPages->panLoading;
    Waiting = FPages->Waiting;
    // The factory is looked up on each call, and an empty one counts as a number without a page.
    FPages->CreatePage = [this](int page) -> ui::TControl* {
        const auto& factory = PageFactory();
        return factory ? factory(page, this) : nullptr;
    };
    FPages->SetupPage = [this](ui::TControl* control) {
        // The cast is unchecked: it relies on CreatePage returning nothing but what the factory
        // makes, a TLMVocChildFrm.
        auto* page = static_cast<TLMVocChildFrm*>(control);
        page->Setup();
        if (auto* phrases = dynamic_cast<TLMSpeakPhraseFrm*>(page))
            phrases->SetShowListButton(cmdShowList);
    };
    Waiting->OnTimer = [this](ui::TObject* sender) { WaitingTimer(sender); };
    aniAppear->OnFinish = [this](ui::TObject* sender) { aniAppearFinish(sender); };

    loadImages();
    // Comes last, since the switch needs the buttons, the host and its callbacks in place.
    ShowPage(cmdInstructions, kInstructionsPage);
}

void TLMSpeakingFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    // Without the pack the buttons stay without pictures but still work.
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    const std::array<std::pair<TDexButton*, int>, 4> glyphs = {
        std::pair{cmdInstructions, kEntrySpeakInstructions}, std::pair{cmdPhrases, kEntrySpeakPhrases},
        std::pair{cmdServerDialogs, kEntrySpeakServerDialogs}, std::pair{cmdShowList, kEntrySpeakShowList}};
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphCount(4);
        button->SetGlyphScale(kPictureScale);
    }
}

TLMVocChildFrm* TLMSpeakingFrm::CurrentChild() const
{
    // Null when the host has no page, and the cast keeps it null, so callers must test the result.
    return static_cast<TLMVocChildFrm*>(FPages->CurrentPage());
}

void TLMSpeakingFrm::ActiveChanged(bool OnOff)
{
    if (TLMVocChildFrm* page = CurrentChild())
        page->ActiveChanged(OnOff);
}

void TLMSpeakingFrm::ShowPage(TDexButton* button, int page)
{
    // A null button matches none of the three, so all of them stay enabled.
    for (TDexButton* b : FButtons)
        b->SetEnabled(b != button);
    // The list button belongs to this frame and outlives the phrases page, so it is hidden on
    // every switch, before the next page can claim it.
    cmdShowList->SetVisible(false);
    FPages->BeginSwitch(page);
}

void TLMSpeakingFrm::WaitingTimer(ui::TObject* sender)
{
    // A negative index means no switch is waiting, so a stray tick does nothing.
    if (FPages->PendingIndex() < 0)
        return;
    FPages->WaitingTimer(sender);
    SetEnabled(true);
}

void TLMSpeakingFrm::aniAppearFinish(ui::TObject* sender)
{
    FPages->aniAppearFinish(sender);
}

void TLMSpeakingFrm::cmdInstructionsClick(ui::TObject*)
{
    ShowPage(cmdInstructions, kInstructionsPage);
}

void TLMSpeakingFrm::cmdPhrasesClick(ui::TObject*)
{
    ShowPage(cmdPhrases, kPhrasesPage);
}

void TLMSpeakingFrm::cmdDialogUnitsClick(ui::TObject*)
{
    ShowPage(nullptr, kDialogUnitsPage);
}

void TLMSpeakingFrm::cmdServerDialogsClick(ui::TObject*)
{
    ShowPage(cmdServerDialogs, kServerDialogsPage);
}

} // namespace lumora::lessons
