/*
 * Runs the vocabulary module: a column of page buttons beside a host that shows one page at a
 * time. A click goes through its handler to ShowPage, which marks the button, sets the column
 * width and asks FPages to switch; the switch is carried on when the timer calls WaitingTimer. A
 * page's index is also its place in FButtons, the captions and the handlers, so these must keep
 * one order. KeptPage carries the index from one frame to the next.
 */
#include "lessons/vocabulary/vocabulary_frame.h"

#include "lessons/common/module_frame.h"
#include "lessons/vocabulary/example_page.h"
#include "lessons/vocabulary/instructions_page.h"
#include "lessons/vocabulary/pictures_page.h"
#include "lessons/vocabulary/keywords_page.h"
#include "lessons/vocabulary/picture_browser.h"
#include "lessons/vocabulary/lexicon_page.h"
#include "lessons/vocabulary/user_page.h"

#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "dictionaries/module/dict_manager.h"
#include "platform/core/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout.h"

namespace lumora::lessons {

using base::TDexButton;
using ui::TAlignLayout;

namespace {

// Interface pictures are drawn at two pixels a unit.
constexpr float kPictureScale = 2;
constexpr float kButtonTop = 12;
constexpr float kButtonStep = 56;
constexpr float kButtonHeight = 52;
constexpr float kButtonInset = 6;
constexpr float kDecoHeight = 120;

// The column is light; the shown page's button stands out as a white card with its caption
// in the loading panel's blue.
constexpr base::TColor kCaptionColour = 0x4A3A2A;
constexpr base::TColor kCurrentColour = 0xB29330;
constexpr base::TColor kHotColour = 0xF4EEE6;

// Also false when there is no dictionary manager.
bool picturePackPresent()
{
    const dictionaries::TDictManager* dm = dictionaries::DictManager();
    return dm && dm->PicturesAvailable();
}

} // namespace

std::function<TLMVocChildFrm*(int index, ui::TComponent* owner)>& TLMVocabularyFrm::PageFactory()
{
    static std::function<TLMVocChildFrm*(int, ui::TComponent*)> factory = &TLMVocabularyFrm::DefaultPage;
    return factory;
}

// The page gets the given owner. An index that matches no branch gives null, so a new page needs a
// branch here as well as a caption, a button and a handler.
TLMVocChildFrm* TLMVocabularyFrm::DefaultPage(int index, ui::TComponent* owner)
{
    if (index == kInstructionsPage)
        return new TLMVocInstructsFrm(owner);
    if (index == kUserPage)
        return new TLMVocUserFrm(owner);
    if (index == TLMVocPicturesFrm::kPageIndex)
        return new TLMVocPicturesFrm(owner);
    if (index == TLMVocKeywordsFrm::kPageIndex)
        return new TLMVocKeywordsFrm(owner);
    if (index == kBrowsePicturesPage)
        return new TLMVocPicBrowseFrm(owner);
    if (index == kLexiconPageIndex)
        return new TLMVocLexiconFrm(owner);
    if (index == TLMVocExampleFrm::kPageIndex)
        return new TLMVocExampleFrm(owner);
    return nullptr;
}

// A static of the program and not of a frame, so the index outlasts the frame whose destructor
// writes it.
int& TLMVocabularyFrm::KeptPage()
{
    static int page = 0;
    return page;
}

QString TLMVocabularyFrm::PageCaption(int index)
{
    static const char* const captions[kPageCount] = {"Instructions", "Learn by Pictures", "Learn by Subjects",
                                                     "Browse Pictures", "Keywords", "Examples", "Your Vocabulary"};
    return index >= 0 && index < kPageCount ? QString::fromLatin1(captions[index]) : QString();
}

TLMVocabularyFrm::TLMVocabularyFrm(ui::TComponent* AOwner) : TLMChildFrm(AOwner)
{
    Title = QStringLiteral("Vocabulary Study");

    panTools = new base::TAdvPanel(this);
    panTools->SetParent(this);
    panTools->SetAlign(TAlignLayout::Left);
    panTools->SetWidth(kWideTools);
    panTools->SetClipChildren(true);
    base::TPanelFill fill;
    fill.Color = 0xFFEEF1F4u;
    panTools->SetFill(fill);
    base::TPanelStroke none;
    none.Kind = base::TPanelBrushKind::None;
    panTools->SetStroke(none);
    auto* line = new base::TAdvPanel(this);
    line->SetParent(panTools);
    line->SetAlign(TAlignLayout::Right);
    line->SetWidth(1);
    line->SetHitTest(false);
    base::TPanelFill rule;
    rule.Color = 0xFFC5CDD6u;
    line->SetFill(rule);
    line->SetStroke(none);
    Line1 = line;

    const std::array<void (TLMVocabularyFrm::*)(ui::TObject*), kPageCount> handlers = {
        &TLMVocabularyFrm::cmdInstructionsClick, &TLMVocabularyFrm::cmdLearnByPicsClick,
        &TLMVocabularyFrm::cmdLearnBySubjsClick, &TLMVocabularyFrm::cmdBrowsePicsClick,
        &TLMVocabularyFrm::cmdKeywordsClick,     &TLMVocabularyFrm::cmdExamplesClick,
        &TLMVocabularyFrm::cmdUserClick};
    for (int i = 0; i < kPageCount; ++i) {
        auto* button = new TDexButton(this);
        button->SetParent(panTools);
        button->SetGlyphLayout(base::TPicButtonLayout::blLeft);
        button->SetOutline(false);
        button->SetXRadius(6);
        button->SetYRadius(6);
        button->Colors().SetTextNormal(kCaptionColour);
        button->Colors().SetTextHot(kCaptionColour);
        button->Colors().SetTextPressed(kCaptionColour);
        // Disabled means current: ShowPage disables just the chosen page's button, so the disabled
        // colour marks the page on show, and the full opacity below keeps that button from fading.
        button->Colors().SetTextDisabled(kCurrentColour);
        button->Colors().SetBackColor(0xFFFFFF);
        button->Colors().SetHighlightColor(kHotColour);
        button->SetDisabledOpacity(1);
        base::TCanvasFont font;
        font.Size = 13;
        font.Style = base::fsBold;
        button->SetFont(font);
        button->SetGlyphMargin(2);
        button->SetHint(PageCaption(i));
        const auto handler = handlers[std::size_t(i)];
        button->OnClick = [this, handler](ui::TObject* sender) { (this->*handler)(sender); };
        FButtons[std::size_t(i)] = button;
    }
    cmdInstructions = FButtons[0];
    cmdLearnByPics = FButtons[1];
    cmdLearnBySubjs = FButtons[2];
    cmdBrowsePics = FButtons[3];
    cmdKeywords = FButtons[4];
    cmdExamples = FButtons[5];
    cmdUser = FButtons[6];
    // The first layoutTools call reads the Enabled state, so one button has to be marked before
    // it.
    cmdInstructions->SetEnabled(false);

    dexDeco = new base::TDEXImage(this);
    dexDeco->SetScale(kPictureScale);
    DexPicture1 = new base::TDexPicture(this);
    DexPicture1->SetParent(panTools);
    DexPicture1->SetAlign(TAlignLayout::Bottom);
    DexPicture1->SetHeight(kDecoHeight);
    DexPicture1->SetCenter(true);
    DexPicture1->SetHitTest(false);
    DexPicture1->SetPicture(dexDeco);

    // The host is created before its parts are used: mainContent, aniAppear, panLoading and
    // Waiting are the host's own objects under second names.
    FPages = new TLMPageHost(this, this);
    mainContent = FPages->mainContent;
    aniAppear = FPages->aniAppear;
    panLoading = FPages->panLoading;
    Waiting = FPages->Waiting;
    // PageFactory is read anew for each page, so a replaced factory counts from the next page on,
    // and an empty one gives no page.
    FPages->CreatePage = [this](int index) -> ui::TControl* {
        const auto& factory = PageFactory();
        return factory ? factory(index, this) : nullptr;
    };
    // The cast relies on CreatePage, whose factory returns only TLMVocChildFrm pages.
    FPages->SetupPage = [](ui::TControl* page) { static_cast<TLMVocChildFrm*>(page)->Setup(); };
    // The timer goes through this frame's WaitingTimer, which calls the host's and then updates
    // FCurrentTask.
    Waiting->OnTimer = [this](ui::TObject* sender) { WaitingTimer(sender); };
    aniAppear->OnFinish = [this](ui::TObject* sender) { aniAppearFinish(sender); };

    loadImages();
    layoutTools();

    // An index outside 1 to kPageCount - 1 gives the instructions. A kept page can also refuse to
    // open: with the picture pack gone, cmdBrowsePicsClick returns without a switch, so nothing is
    // pending and the check below presses the instructions.
    const int kept = KeptPage();
    pressButton(kept > 0 && kept < kPageCount ? kept : kInstructionsPage);
    // A kept page that did not open leaves the module with the instructions, not empty.
    if (FPages->PendingIndex() < 0 && !FPages->CurrentPage())
        pressButton(kInstructionsPage);
}

TLMVocabularyFrm::~TLMVocabularyFrm()
{
    // FCurrentTask is taken from the host after a switch has been handled, so a click still
    // waiting for its timer is not kept.
    KeptPage() = FCurrentTask;
}

// Without the data module the buttons get no glyphs. The glyph entries follow each other in page
// order, button i taking kEntryVocPageGlyphs + i.
void TLMVocabularyFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    if (!dm)
        return;
    BeginUpdate();
    const auto pack = dm->OpenResourceFile();
    dexDeco->DEXBitmap()->LoadFromResource(pack.get(), kEntryVocDeco);
    dexDeco->SetScale(kPictureScale);
    for (int i = 0; i < kPageCount; ++i) {
        TDexButton* button = FButtons[std::size_t(i)];
        button->Glyph()->LoadFromResource(pack.get(), kEntryVocPageGlyphs + i);
        button->SetGlyphCount(4);
        button->SetGlyphScale(kPictureScale);
    }
    EndUpdate();
}

// Reads FSmallMode, the column width and the buttons' Enabled state, so call it after these are
// set. Button i starts at 12 + 56 * i: button 6 covers 348 to 400, and neighbours are 4 apart. In
// the narrow column a button is 52 x 52 without text, and its hint still gives the caption.
void TLMVocabularyFrm::layoutTools()
{
    const float width = panTools->Width() - 2 * kButtonInset;
    for (int i = 0; i < kPageCount; ++i) {
        TDexButton* button = FButtons[std::size_t(i)];
        button->SetBounds(kButtonInset, kButtonTop + float(i) * kButtonStep, FSmallMode ? kButtonHeight : width,
                          kButtonHeight);
        button->SetText(FSmallMode ? QString() : PageCaption(i));
        button->SetFill(!button->Enabled());
    }
    // The decoration is as wide as the wide column; the narrow one has no room for it.
    DexPicture1->SetVisible(!FSmallMode);
}

TLMVocChildFrm* TLMVocabularyFrm::CurrentChild() const
{
    return static_cast<TLMVocChildFrm*>(FPages->CurrentPage());
}

TDexButton* TLMVocabularyFrm::PageButton(int index) const
{
    return index >= 0 && index < kPageCount ? FButtons[std::size_t(index)] : nullptr;
}

// Goes to the page on show only; while none is open the call does nothing.
void TLMVocabularyFrm::ActiveChanged(bool OnOff)
{
    if (TLMVocChildFrm* page = CurrentChild())
        page->ActiveChanged(OnOff);
}

// Button states and column width come before layoutTools, which reads both. Only the instructions
// page has the wide column. The button must be the one at place index in FButtons, or the marked
// button and the page shown would differ.
void TLMVocabularyFrm::ShowPage(TDexButton* button, int index)
{
    for (TDexButton* b : FButtons)
        b->SetEnabled(b != button);
    FSmallMode = index != kInstructionsPage;
    panTools->SetWidth(FSmallMode ? kNarrowTools : kWideTools);
    layoutTools();
    panTools->Repaint();
    FPages->BeginSwitch(index);
}

// A tick with nothing pending is ignored. CurrentIndex is read after the host's own handler,
// because that call is what can change it.
void TLMVocabularyFrm::WaitingTimer(ui::TObject* sender)
{
    if (FPages->PendingIndex() < 0)
        return;
    FPages->WaitingTimer(sender);
    FCurrentTask = FPages->CurrentIndex();
}

void TLMVocabularyFrm::aniAppearFinish(ui::TObject* sender)
{
    FPages->aniAppearFinish(sender);
}

// Calls the handler directly, so it works on a disabled button too, as the constructor needs for
// the instructions, and a click's own checks still apply. An index out of range does nothing.
void TLMVocabularyFrm::pressButton(int index)
{
    TDexButton* button = PageButton(index);
    if (button && button->OnClick)
        button->OnClick(button);
}

void TLMVocabularyFrm::cmdInstructionsClick(ui::TObject*)
{
    ShowPage(cmdInstructions, 0);
}

void TLMVocabularyFrm::cmdLearnByPicsClick(ui::TObject*)
{
    ShowPage(cmdLearnByPics, 1);
}

void TLMVocabularyFrm::cmdLearnBySubjsClick(ui::TObject*)
{
    ShowPage(cmdLearnBySubjs, 2);
}

// The pack is tested before ShowPage, so a refusal also leaves the button states and the column
// width as they were.
void TLMVocabularyFrm::cmdBrowsePicsClick(ui::TObject*)
{
    if (!picturePackPresent()) {
        // The page shown stays: the learner downloads the pack on the settings page first.
        services::AppMessageDialog(kPicturePackNeeded, services::TMsgDlgType::mtWarning, services::mbOK);
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->ShowSettings(kPackSettingsPage);
        return;
    }
    ShowPage(cmdBrowsePics, kBrowsePicturesPage);
}

void TLMVocabularyFrm::cmdKeywordsClick(ui::TObject*)
{
    ShowPage(cmdKeywords, 4);
}

void TLMVocabularyFrm::cmdExamplesClick(ui::TObject*)
{
    ShowPage(cmdExamples, 5);
}

void TLMVocabularyFrm::cmdUserClick(ui::TObject*)
{
    ShowPage(cmdUser, 6);
}

} // namespace lumora::lessons
