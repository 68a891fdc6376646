/*
 * Builds the conversations screen and switches one chapter between its key sentences, dialogues,
 * completion exercises and role practice. The constructor makes the controls, takes the dialogues
 * and completion pages from replaceable factories, counts the records and shows the stored
 * chapter. ShowChapter opens the table, moves to the record and hands it to the pages before
 * closing the table again. Page changes go through choosePage, which also closes a practice and
 * writes the page choice that outlives the frame. OpenPractice puts the practice in the place of
 * the dialogues page and makes it on first use.
 */
#include "lessons/speaking/conversation_frame.h"

#include "lessons/common/module_config.h"
#include "lessons/common/sliding_list.h"
#include "lessons/speaking/completion_page.h"
#include "lessons/speaking/conversation_dialogues.h"
#include "lessons/speaking/key_sentences_page.h"

#include "services/data_module.h"
#include "services/module_frame.h"
#include "services/shell_routines.h"

#include "base/core/general_types.h"
#include "base/image/dib_object.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "exercises/tracker.h"
#include "platform/ui/layout.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace lumora::lessons {

using base::TDexButton;
using ui::TAlignLayout;

namespace {

constexpr float kPictureScale = 2;
constexpr float kTopHeight = 44;
constexpr float kTasksHeight = 52;
constexpr float kTaskButtonWidth = 176;
constexpr float kTitleDocked = 8;
constexpr float kTitleFloating = 52;

// ---- The pages built in other files: each factory below is the one place that makes its
// page and says what the frame's calls mean for it. ----

// The dialogues page and its role practice.
TConvDialogsPage createDialogsPage(ui::TComponent* owner)
{
    return MakeConvDialogsPage(owner);
}

TConvPage createCompletionPage(ui::TComponent* owner)
{
    // LoadChapter captures this raw pointer, so the returned TConvPage may be used only while the
    // owner keeps the page alive.
    auto* frame = new TLMConvCompleteFrm(owner);
    TConvPage page;
    page.Frame = frame;
    page.LoadChapter = [frame](database::TODFObj* chapters, int n) { frame->LoadChapter(chapters, n); };
    return page;
}

base::TAdvPanel* newPanel(ui::TComponent* owner, ui::TControl* parent, base::TAlphaColor colour)
{
    auto* panel = new base::TAdvPanel(owner);
    panel->SetParent(parent);
    base::TPanelFill fill;
    fill.Color = colour;
    panel->SetFill(fill);
    base::TPanelStroke none;
    none.Kind = base::TPanelBrushKind::None;
    panel->SetStroke(none);
    return panel;
}

} // namespace

int& TLMConversationFrm::PageChoice()
{
    // One value shared by all frames of the run. It is returned by reference, so choosePage writes
    // straight into it and the next frame's constructor reads it.
    static int choice = kIntroPage;
    return choice;
}

std::function<TConvDialogsPage(ui::TComponent* owner)>& TLMConversationFrm::DialogsPageFactory()
{
    // The frame's constructor calls the factory once, so a replacement affects only frames made
    // afterwards. An emptied function is skipped there and leaves the page absent, which is why
    // the frame tests the page's pointer and calls before using them.
    static std::function<TConvDialogsPage(ui::TComponent*)> factory = createDialogsPage;
    return factory;
}

std::function<TConvPage(ui::TComponent* owner)>& TLMConversationFrm::CompletionPageFactory()
{
    static std::function<TConvPage(ui::TComponent*)> factory = createCompletionPage;
    return factory;
}

TLMConversationFrm::TLMConversationFrm(ui::TComponent* AOwner) : TLMChildFrm(AOwner)
{
    Title = QStringLiteral("Advanced Conversations");
    services::TLMDataObj* dm = services::LMDataObj();
    // FConversTable owns the table object and odfConvers is a plain pointer to it. The table is
    // activated around the reads and deactivated afterwards, so it does not stay open between
    // chapter changes.
    FConversTable = std::make_unique<database::TODFObj>();
    odfConvers = FConversTable.get();
    odfConvers->SetAlias(dm ? dm->AppAlias : nullptr);
    odfConvers->SetFilename(QLatin1String(kConversationTable));

    // The chapter menu.
    panList = new base::TAdvPanel(this);
    panList->SetParent(this);
    base::TPanelFill white;
    white.Color = 0xFFFFFFFFu;
    panList->SetFill(white);
    base::TPanelStroke border;
    border.Color = 0xFFAEBDD1u;
    panList->SetStroke(border);
    panList->SetWidth(kListWidth);
    panList->SetClipChildren(true);
    panList->SetVisible(false);
    Menu = new exercises::TTrackerControl(this);
    Menu->SetParent(panList);
    Menu->SetAlign(TAlignLayout::Client);
    Menu->EnableStretch = true;
    Menu->Tracker().ShowHotRegion = true;
    Menu->Tracker().HotColor = 16766865;
    Menu->Tracker().HotType = exercises::TTrackerRegionType::hrBar;
    Menu->OnHottrack = [this](ui::TObject*, const QRect&, const QString& id) { MenuHottrack(id); };

    // The main layout: the title bar, the page buttons and the page area.
    layoutMain = new ui::TLayout(this);
    layoutMain->SetParent(this);
    layoutMain->SetClipChildren(true);
    layoutMain->OnClick = [](ui::TObject*) {
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->KillFocus();
    };
    panTop = newPanel(this, layoutMain, 0xFFFFFFFFu);
    panTop->SetAlign(TAlignLayout::Top);
    panTop->SetHeight(kTopHeight);
    cmdShowList = new TDexButton(this);
    cmdShowList->SetParent(panTop);
    cmdShowList->SetBounds(4, 4, 40, 36);
    cmdShowList->SetOutline(false);
    cmdShowList->SetFill(false);
    cmdShowList->OnClick = [this](ui::TObject*) { cmdShowListClick(); };
    lbTitle = new controls::TFxLabel(this);
    lbTitle->SetParent(panTop);
    base::TCanvasFont titleFont;
    titleFont.Family = QStringLiteral("MyriadProCond");
    titleFont.Size = 20;
    lbTitle->SetFont(titleFont);
    lbTitle->SetWordWrap(false);
    lbTitle->SetHitTest(false);
    lbTitle->SetVertTextAlign(controls::TTextAlign::Center);
    lbTitle->SetFontColor(0x6B4A1F);
    panTasks = newPanel(this, layoutMain, 0xFFC7EDFDu);
    panTasks->SetAlign(TAlignLayout::Top);
    panTasks->SetHeight(kTasksHeight);
    // The order here is the order on the bar, and the assignments to cmdIntro, cmdDialogs and
    // cmdComplete after the loop rely on it.
    const std::array<std::pair<const char*, void (TLMConversationFrm::*)()>, 3> tasks = {
        std::pair{" KEY SENTENCES", &TLMConversationFrm::cmdIntroClick},
        std::pair{" DIALOGUES", &TLMConversationFrm::cmdDialogsClick},
        std::pair{" COMPLETION", &TLMConversationFrm::cmdCompleteClick}};
    std::array<TDexButton*, 3> buttons{};
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        auto* b = new TDexButton(this);
        b->SetParent(panTasks);
        // With a width of 176 and a gap of 8 the buttons start at 8, 192 and 376.
        b->SetBounds(8 + float(i) * (kTaskButtonWidth + 8), 8, kTaskButtonWidth, 36);
        b->SetText(QString::fromLatin1(tasks[i].first));
        b->SetGlyphLayout(base::TPicButtonLayout::blLeft);
        b->SetXRadius(4);
        b->SetYRadius(4);
        base::TCanvasFont font;
        font.Size = 13;
        font.Style = base::fsBold;
        b->SetFont(font);
        // The member pointer is copied into the lambda because the tasks array ends with the
        // constructor, while the click handler lives on.
        const auto handler = tasks[i].second;
        b->OnClick = [this, handler](ui::TObject*) { (this->*handler)(); };
        buttons[i] = b;
    }
    cmdIntro = buttons[0];
    cmdDialogs = buttons[1];
    cmdComplete = buttons[2];
    layoutContent = new ui::TLayout(this);
    layoutContent->SetParent(layoutMain);
    layoutContent->SetAlign(TAlignLayout::Client);
    layoutContent->SetClipChildren(true);
    // The picture is tested at paint time: loadImages fills it later and may leave it null, and
    // then this handler draws nothing.
    layoutContent->OnPaint = [this](ui::TObject*, QPainter& canvas, const QRectF&) {
        if (FBackgroundDib)
            FBackgroundDib->Draw9Patches(canvas, layoutContent->LocalRect(), 1, 1);
    };
    // The handler is attached before the pages exist, so layoutContentResize has to tolerate null
    // frames.
    layoutContent->OnResize = [this](ui::TObject*) { layoutContentResize(); };

    FList = new TSlidingList(this, panList);
    FList->SetMainPanel(layoutMain);
    FList->SetShowButton(cmdShowList);
    // Needs the menu and all four buttons, so it cannot move above their creation.
    loadImages();

    // The pages, all hidden in the page area.
    if (const auto& factory = CompletionPageFactory())
        FCompletion = factory(this);
    if (const auto& factory = DialogsPageFactory())
        FDialogs = factory(this);
    // These two frames get no alignment: layoutContentResize places them, because their width is
    // limited. The key sentences page fills the area through Client alignment instead.
    for (ui::TFrame* page : {FCompletion.Frame, FDialogs.Frame})
        if (page) {
            page->SetParent(layoutContent);
            page->SetVisible(false);
        }
    if (FDialogs.SetOnPractice)
        FDialogs.SetOnPractice([this] { OpenPractice(); });
    FIntroduction = new TLMConvIntroFrm(this);
    FIntroduction->SetParent(layoutContent);
    FIntroduction->SetAlign(TAlignLayout::Client);
    FIntroduction->SetVisible(false);

    // FrameResize uses panList, FList, layoutMain and lbTitle, so it is attached once they exist
    // and then called once by hand for the first layout.
    OnResize = [this](ui::TObject*) { FrameResize(); };
    FrameResize();

    // Showing the chapter passes through the key sentences: the choice is read first.
    const int choice = PageChoice();
    // A stored chapter that the table does not hold falls back to the first.
    odfConvers->SetActive(true);
    // The count is capped at 65535 before it becomes an int. If the table does not open it stays
    // 0, and MenuHottrack then refuses every identifier.
    if (odfConvers->Active() && odfConvers->ODF())
        FChapterCount = int(std::min<std::uint32_t>(odfConvers->ODF()->Reccount(), 0xFFFF));
    odfConvers->SetActive(false);
    ShowChapter(ReadModuleIntInRange(QLatin1String(kKeyConversation), 1, 1, FChapterCount));
    // ShowChapter has set PageChoice to the key sentences by now, so the saved choice is applied
    // again. The default branch matters too: when ShowChapter returned early, no page has been
    // made visible yet.
    switch (choice) {
    case kDialogsPage:
        cmdDialogsClick();
        break;
    case kCompletionPage:
        cmdCompleteClick();
        break;
    default:
        cmdIntroClick();
        break;
    }
}

TLMConversationFrm::~TLMConversationFrm()
{
    // FChapter is 0 until a chapter has been shown. A run in which the table could not be read
    // therefore leaves the stored chapter as it was.
    if (FChapter > 0)
        WriteModuleInt(QLatin1String(kKeyConversation), FChapter);
}

void TLMConversationFrm::loadImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    FBackgroundDib = pack->GetDibObject(kEntryConvBackground);
    // An empty picture is treated like a missing one, so the paint handler needs just the null
    // test.
    if (FBackgroundDib && FBackgroundDib->IsEmpty())
        FBackgroundDib.reset();
    const std::array<std::pair<TDexButton*, int>, 4> glyphs = {
        std::pair{cmdIntro, kEntryConvIntro}, std::pair{cmdDialogs, kEntryConvDialogs},
        std::pair{cmdComplete, kEntryConvComplete}, std::pair{cmdShowList, kEntryConvShowList}};
    for (const auto& [button, entry] : glyphs) {
        button->Glyph()->LoadFromResource(pack.get(), entry);
        button->SetGlyphCount(4);
        button->SetGlyphScale(kPictureScale);
    }
    Menu->LoadFromResource(*pack, kEntryConvMenu);
}

// ---------------------------------------------------------------- chapters

void TLMConversationFrm::ShowChapter(int n)
{
    // Returning before cmdIntroClick means that choosing the current chapter again leaves the
    // learner on the page in use. FChapter starts at 0, so the first valid chapter passes.
    if (n == FChapter || n < 1)
        return;
    odfConvers->SetActive(true);
    database::TODFFile* table = odfConvers->Active() ? odfConvers->ODF() : nullptr;
    // Go() stays where it was for a number beyond the table: every page would then load
    // another chapter's data under this number.
    if (!table || std::uint32_t(n) > table->Reccount()) {
        odfConvers->SetActive(false);
        return;
    }
    // Comes before the loads so that the dialogue is hidden and the practice closed while they
    // still belong to the old chapter. It is also after the record check, so a refused number
    // changes nothing on screen.
    cmdIntroClick();
    FChapter = n;
    table->Go(std::uint32_t(n));
    // The chapter text is inserted last, so a percent sign with a digit in it is not taken for a
    // placeholder. Chapter 3 gives "~MChapter 3: ~m " followed by the record's text.
    lbTitle->SetText(QStringLiteral("~MChapter %1: ~m %2").arg(n).arg(table->StringValue(QStringLiteral("Chapter"))));
    // The table is active and on this record only until the loads are done. A page that needs
    // chapter data later must take it during its LoadChapter.
    FIntroduction->LoadChapter(odfConvers, n);
    if (FDialogs.LoadChapter)
        FDialogs.LoadChapter(odfConvers, n);
    if (FCompletion.LoadChapter)
        FCompletion.LoadChapter(odfConvers, n);
    odfConvers->SetActive(false);
}

void TLMConversationFrm::MenuHottrack(const QString& id)
{
    // With 12 chapters " 7 " is trimmed and shows chapter 7, while "0", "13" and "help" return
    // early and leave the list where it is.
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    // The identifiers are chapter numbers: anything else in the menu picture does nothing.
    if (!ok || n < 1 || n > FChapterCount)
        return;
    FList->SlideAway();
    ShowChapter(n);
}

// ---------------------------------------------------------------- pages

void TLMConversationFrm::choosePage(TDexButton* button, int choice)
{
    // The button of the current page is disabled and the other two are enabled, so the bar shows
    // which page is chosen.
    for (TDexButton* b : {cmdIntro, cmdDialogs, cmdComplete})
        b->SetEnabled(b != button);
    if (choice != kDialogsPage && FDialogs.HideDialog)
        FDialogs.HideDialog();
    // Also needed when the dialogues are chosen, because an open practice fills the same area and
    // would cover them.
    closePractice();
    FIntroduction->SetVisible(choice == kIntroPage);
    if (FDialogs.Frame)
        FDialogs.Frame->SetVisible(choice == kDialogsPage);
    if (FCompletion.Frame)
        FCompletion.Frame->SetVisible(choice == kCompletionPage);
    PageChoice() = choice;
}

void TLMConversationFrm::closePractice()
{
    // Closing without notice matters here: choosePage decides which page appears next, and the
    // notice would bring the dialogues page back. The practice frame is kept for the next request.
    if (FPractice.Frame && FPractice.ClosePractice)
        FPractice.ClosePractice(false);
    if (FPractice.Frame)
        FPractice.Frame->SetVisible(false);
}

void TLMConversationFrm::cmdIntroClick()
{
    choosePage(cmdIntro, kIntroPage);
}

void TLMConversationFrm::cmdDialogsClick()
{
    choosePage(cmdDialogs, kDialogsPage);
}

void TLMConversationFrm::cmdCompleteClick()
{
    choosePage(cmdComplete, kCompletionPage);
}

void TLMConversationFrm::OpenPractice()
{
    // The practice is made once and reused. If no frame can be made, the method returns before
    // hiding the dialogues page, so the area does not go blank, and a later request tries again.
    // PageChoice and the buttons are untouched, so a frame reopened after practising starts on the
    // dialogues.
    if (!FPractice.Frame) {
        if (!FDialogs.CreatePracticer)
            return;
        FPractice = FDialogs.CreatePracticer(this);
        if (!FPractice.Frame)
            return;
        FPractice.Frame->SetParent(layoutContent);
    }
    if (FDialogs.Frame)
        FDialogs.Frame->SetVisible(false);
    // The size is set on each opening because layoutContentResize skips a hidden practice, which
    // may have missed changes since it was last shown.
    FPractice.Frame->SetBounds(0, 0, layoutContent->Width(), layoutContent->Height());
    FPractice.Frame->SetVisible(true);
    FPractice.Frame->BringToFront();
    if (FPractice.PreparePractice)
        FPractice.PreparePractice(FDialogs.DialogName ? FDialogs.DialogName() : QString());
}

// ---------------------------------------------------------------- layout

void TLMConversationFrm::FrameResize()
{
    panList->SetHeight(Height());
    // The comparison is strict: a width of exactly 1000 still uses the sliding list.
    FShowListVisible = Width() > kDockedWidth;
    FList->Arrange(FShowListVisible);
    // Without docking the title starts at 52, clear of cmdShowList, which ends at 44. The width is
    // read after Arrange, since layoutMain is the panel FList was given to manage, and is kept
    // from going negative in a narrow frame.
    lbTitle->SetBounds(FShowListVisible ? kTitleDocked : kTitleFloating, 0, std::max(0.0f, layoutMain->Width() - 60),
                       kTopHeight);
}

void TLMConversationFrm::layoutContentResize()
{
    const float w = layoutContent->Width();
    const float h = layoutContent->Height();
    // An area 1200 wide gives a page of 1024 starting at 88, and one of 900 is filled from 0. At
    // 600 the page keeps its minimum of 700 from the left edge and layoutContent clips the rest.
    const float width = std::clamp(w, kPageMinWidth, kPageMaxWidth);
    const float left = width < w ? (w - width) / 2 : 0;
    for (ui::TFrame* page : {FDialogs.Frame, FCompletion.Frame})
        if (page)
            page->SetBounds(left, kPageMargin, width, std::max(0.0f, h - 2 * kPageMargin));
    // The practice takes the whole area, without the margin and width limits of the pages.
    if (FPractice.Frame && FPractice.Frame->Visible())
        FPractice.Frame->SetBounds(0, 0, w, h);
}

void TLMConversationFrm::cmdShowListClick()
{
    FList->Toggle();
}

void TLMConversationFrm::ShadowMouseDown()
{
    FList->SlideAway();
}

} // namespace lumora::lessons
