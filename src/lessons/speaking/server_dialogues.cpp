/*
 * Shows a server's list of dialogues as a scrolling grid of tiles, downloads the one that is
 * tapped and hands its file to the practice page. The list text is fetched once, falls back to a
 * copy in the dialogue folder and is parsed into tiles by buildGrid. Three panels take turns on
 * screen: the list, the download panel and the practice content. Slow work runs through callbacks
 * and timers, so handlers test FLife or a weak tile reference before touching the page. FChecking,
 * FDownload and timeWaitDownload keep a second download from starting beside the first, and the
 * thumbnails load one after another for the tiles in view only.
 */
#include "lessons/speaking/server_dialogues.h"

#include "lessons/common/download_job.h"
#include "lessons/common/module_config.h"
#include "lessons/common/plain_name.h"
#include "lessons/common/server_list.h"
#include "lessons/speaking/dialog_list.h"
#include "lessons/speaking/dialog_thumb_item.h"
#include "lessons/speaking/dialogue_file.h"
#include "lessons/speaking/page_parts.h"
#include "lessons/speaking/speak_practice.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/busy_indicator.h"
#include "platform/core/timer.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;
using ui::TObject;

namespace {

constexpr int kEntryDialogBoards = 356;
constexpr int kEntryDialogStyles = 357;
constexpr int kEntryDialogDelete = 360;
constexpr float kPicScale = 2.0f;
constexpr float kTopHeight = 44;
constexpr float kNumbersWidth = 64;
// A press that moves less than this is a tap, more a drag of the grid.
constexpr float kTapSlop = 6;

// The list text of the run: fetched once, shared by every page until the program ends.
QString& runListText()
{
    // A function-local static is built on first use and outlives the pages, so a page opened later
    // finds the text and skips the fetch. Empty means "not fetched yet", which is why clearing it
    // is enough to force a new fetch.
    static QString text;
    return text;
}

// Whether the whole file reads as a dialogue file.
bool isDialogueFile(const QString& path)
{
    // The size is tested before parsing, so an oversized file is refused without being read. A
    // file that cannot be opened counts as no dialogue too.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDialogueFileBytes)
        return false;
    TSpeakingDialogFile dialogue;
    return ReadSpeakingDialog(&file, dialogue) == TSpeakReadResult::Ok;
}

} // namespace

// ---------------------------------------------------------------- the list fetch

TLMSpeakingGetList::TLMSpeakingGetList(ui::TComponent* owner, const QString& url) : TComponent(owner), FUrl(url)
{
    FJob = new TDownloadJob(this);
}

void TLMSpeakingGetList::SetStallTimeoutMs(int ms)
{
    FJob->SetStallTimeoutMs(ms);
}

bool TLMSpeakingGetList::Running() const
{
    return FJob->Running();
}

bool TLMSpeakingGetList::Start()
{
    // The end handler is set before the transfer starts, so no end can be missed. A failed
    // transfer and a body that cannot be decoded both arrive as an empty text; the receiver needs
    // to test for that one case only.
    FJob->OnEnd = [this](const TDownloadJobResult& result) {
        QString text;
        if (result.Success)
            text = DecodeAnsiText(result.Body).value_or(QString());
        // The handler may free this fetch.
        const auto handler = OnEnd;
        // The local copy of the handler keeps the running function alive even if it frees this
        // object, so nothing after this call may touch a member.
        if (handler)
            handler(text);
    };
    return FJob->StartMemory(FUrl, kMaxServerListBytes);
}

// ---------------------------------------------------------------- the page

TLMSpeakMoreDlgFrm::TLMSpeakMoreDlgFrm(ui::TComponent* AOwner) : TLMVocChildFrm(AOwner)
{
    FCheckContext = std::make_unique<QObject>();
    // The answer comes through a callback and may arrive after the page has gone, so callers
    // capture FLife weakly. The context object belongs to the page and is dropped in the
    // destructor.
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    panTitle->SetVisible(false);
    lbTitle->SetText(QStringLiteral("(no dialogue)"));
    QDir().mkpath(Folder());

    Content = MakePageLayout(this, this, false);
    Content->SetAlign(TAlignLayout::Client);
    Content->SetClipChildren(true);
    cmdBack = MakePageButton(this, Content, QStringLiteral("BACK"));
    cmdBack->SetVisible(false);

    panList = new ui::TRectangle(this);
    panList->SetParent(this);
    panList->SetAlign(TAlignLayout::Client);
    panList->SetFill(QColor(0x3B, 0x4A, 0x5A));
    panList->SetStroke(Qt::transparent);
    // A resize can come while the constructor is still building; layoutPanels returns early until
    // the practice page exists.
    panList->OnResize = [this](TObject*) { layoutPanels(); };
    panTop = MakePageLayout(this, panList, true);
    panTop->SetAlign(TAlignLayout::Top);
    panTop->SetHeight(kTopHeight);
    cmdListBack = MakePageButton(this, panTop, QStringLiteral("◀"));
    cmdListBack->SetBounds(6, 6, 48, 32);
    cmdListBack->SetVisible(false);
    cmdListBack->OnClick = [this](TObject*) {
        // Without a loaded dialogue there is no practice page to return to, so the click does
        // nothing. BackToList shows or hides the button by the same flag.
        if (!FDialogReady)
            return;
        timeThumbnail->SetEnabled(false);
        panList->SetVisible(false);
        SetPracticePageVisible(true);
    };
    lbListTitle = MakePageLabel(this, panTop, 18, true, 0xFFFFFF, QStringLiteral("DIALOGUES"));
    lbListTitle->SetBounds(64, 6, 240, 32);
    lbListTitle->SetVertTextAlign(controls::TTextAlign::Center);
    cmdDelete = MakePageButton(this, panTop, QString());
    cmdDelete->SetSize(32, 32);
    cmdDelete->SetVisible(false);
    cmdDelete->OnClick = [this](TObject*) { deleteAll(); };

    layoutError = MakePageLayout(this, panList, false);
    layoutError->SetAlign(TAlignLayout::Client);
    lbError = MakePageLabel(this, layoutError, 15, false, 0xFFFFFF, kSpeakNoServerList);
    lbError->SetTextAlign(controls::TTextAlign::Center);
    cmdReload = MakePageButton(this, layoutError, QStringLiteral("RELOAD"));
    cmdReload->SetSize(120, 36);
    cmdReload->OnClick = [this](TObject*) {
        // Clearing the shared text makes loadList go to the server again instead of taking its
        // shortcut for a list already held. The fetch itself starts when Waiting fires.
        runListText().clear();
        layoutError->SetVisible(false);
        layoutListLoading->SetVisible(true);
        Waiting->SetEnabled(true);
    };

    layoutListLoading = MakePageLayout(this, panList, false);
    layoutListLoading->SetAlign(TAlignLayout::Client);
    auto* loading = MakePageLabel(this, layoutListLoading, 15, false, 0xFFFFFF, QStringLiteral("Loading . . ."));
    loading->SetAlign(TAlignLayout::Center);
    loading->SetSize(200, 24);
    loading->SetTextAlign(controls::TTextAlign::Center);
    aniListLoading = new editor::TAniIndicator(this);
    aniListLoading->SetParent(layoutListLoading);
    aniListLoading->SetSize(40, 40);

    panNumbers = MakePageLayout(this, panList, false);
    panNumbers->SetAlign(TAlignLayout::Right);
    panNumbers->SetWidth(kNumbersWidth);
    listNumbers = new controls::TQRTListControl(this);
    listNumbers->SetParent(panNumbers);
    listNumbers->SetAlign(TAlignLayout::Client);
    listNumbers->Model().SetShowNumber(false);
    listNumbers->Model().AutoNumbering = false;
    listNumbers->SetTextColor(0xFFFFFF);
    listNumbers->SetOnChanged([this](TObject*) {
        // The index is negative when no row is selected. A row whose text is not a number gives 0
        // from toInt, which NumberClick ignores.
        const int row = listNumbers->ItemIndex();
        if (row >= 0)
            NumberClick(listNumbers->GetItem(row).toInt());
    });

    Browser = MakePageLayout(this, panList, false);
    Browser->SetAlign(TAlignLayout::Client);
    Browser->SetClipChildren(true);
    Browser->SetHitTest(true);
    Browser->OnResize = [this](TObject*) { arrangeTiles(); };
    Browser->OnMouseWheel = [this](TObject*, ui::TShiftState, int delta, bool& handled) {
        // The content's y is minus the scroll offset, so the sign is turned before the wheel step
        // is taken off. With the content at -100 and a delta of 120, the new offset is 100 - 60 =
        // 40, which moves towards the top.
        ScrollBrowserTo(-BrowserContent->Position().y() - delta / 2.0);
        handled = true;
    };
    Browser->OnMouseDown = [this](TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        // A press holds the thumbnails: the grid may be about to move.
        timeScroll->SetEnabled(false);
        timeThumbnail->SetEnabled(false);
        FPressed = true;
        FDragged = false;
        FPressPoint = QPointF(x, y);
        FPressContent = BrowserContent->Position();
    };
    Browser->OnMouseMove = [this](TObject*, ui::TShiftState, float x, float y) {
        if (!FPressed)
            return;
        const double dy = y - FPressPoint.y();
        // Movement on either axis can turn the press into a drag, so a sideways slip of 6 or more
        // opens no tile either. FDragged then stays set until the next press: coming back to the
        // starting point does not make it a tap again.
        if (!FDragged && std::abs(dy) < kTapSlop && std::abs(x - FPressPoint.x()) < kTapSlop)
            return;
        FDragged = true;
        // The offset is worked out from where the press began, not from the previous move, so
        // rounding does not add up. Pressed at y 200 with the content at -100 and moved to 170, dy
        // is -30 and the offset becomes 130.
        ScrollBrowserTo(-(FPressContent.y() + dy));
    };
    Browser->OnMouseUp = [this](TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        if (!FPressed)
            return;
        FPressed = false;
        if (FDragged)
            return;
        // Subtracting the content's position turns a point of the viewport into a point of the
        // content, where the tiles have their bounds. A tap at y 50 with the content at -100 lands
        // at y 150.
        BrowserTap(QPointF(x, y) - BrowserContent->Position());
    };
    BrowserContent = MakePageLayout(this, Browser, true);

    panDownload = new ui::TRectangle(this);
    panDownload->SetParent(this);
    panDownload->SetAlign(TAlignLayout::Client);
    panDownload->SetFill(QColor(0x3B, 0x4A, 0x5A));
    panDownload->SetStroke(Qt::transparent);
    panDownload->SetVisible(false);
    panDownload->OnResize = [this](TObject*) { layoutPanels(); };
    panLoading = MakePageLayout(this, panDownload, false);
    panLoading->SetSize(320, 260);
    imgThumbnail = new ui::TImage(this);
    imgThumbnail->SetParent(panLoading);
    imgThumbnail->SetBounds(96, 0, 128, 96);
    imgThumbnail->SetWrapMode(ui::TImageWrapMode::Stretch);
    lbDownloadTitle = MakePageLabel(this, panLoading, 16, true, 0xFFFFFF, QString());
    lbDownloadTitle->SetBounds(0, 104, 320, 44);
    lbDownloadTitle->SetTextAlign(controls::TTextAlign::Center);
    auto* wait = MakePageLabel(this, panLoading, 13, false, 0xE0E0E0, QStringLiteral("Loading dialogue . . ."));
    wait->SetBounds(0, 152, 320, 20);
    wait->SetTextAlign(controls::TTextAlign::Center);
    pbDownload = new ui::TRectangle(this);
    pbDownload->SetParent(panLoading);
    pbDownload->SetBounds(40, 180, 240, 8);
    pbDownload->SetFill(QColor(0x24, 0x30, 0x3C));
    pbDownload->SetStroke(Qt::transparent);
    pbDownloadFill = new ui::TRectangle(this);
    pbDownloadFill->SetParent(pbDownload);
    pbDownloadFill->SetBounds(0, 0, 0, 8);
    pbDownloadFill->SetFill(QColor(0x52, 0xB7, 0x88));
    pbDownloadFill->SetStroke(Qt::transparent);
    aniDownload = new editor::TAniIndicator(this);
    aniDownload->SetParent(panLoading);
    aniDownload->SetBounds(140, 200, 40, 40);
    panLoadError = MakePageLayout(this, panDownload, false);
    panLoadError->SetSize(320, 120);
    auto* failed = MakePageLabel(this, panLoadError, 16, false, 0xFFFFFF, kSpeakCannotLoadDialogue);
    failed->SetBounds(0, 0, 320, 40);
    failed->SetTextAlign(controls::TTextAlign::Center);
    cmdReturnToList = MakePageButton(this, panLoadError, QStringLiteral("DIALOGUES"));
    cmdReturnToList->SetBounds(90, 60, 140, 36);
    // The learner leaves a failed download through here.
    cmdReturnToList->OnClick = [this](TObject*) { BackToList(); };

    // Waiting, timeWaitDownload and timeThumbnail work as one-shot timers: their handlers switch
    // them off first and other code switches them on again for the next step. timeScroll ticks
    // twice before it stops.
    Waiting = MakePageTimer(this, kWaitingMs, [this] { WaitingTimer(); });
    timeWaitDownload = MakePageTimer(this, kWaitDownloadMs, [this] { timeWaitDownloadTimer(); });
    timeScroll = MakePageTimer(this, kScrollMs, [this] { timeScrollTimer(); });
    timeThumbnail = MakePageTimer(this, kThumbnailMs, [this] { timeThumbnailTimer(); });

    dexBoards = new base::TDEXImage(this);
    dexStyles = new base::TDEXImage(this);
    // The practice page has to exist before the remembered dialogue is tried below, since
    // LoadDialogue and layoutPanels work through FPracticer.
    CreatePracticePage();
    LoadInterfaceImages();

    // Only the name part of the stored value, and only a name the list could have given.
    const QString last = QFileInfo(ReadModuleString(QLatin1String(kKeySpeakingDialog), QString())).fileName();
    if (IsDialogFilename(last)) {
        const QString file = JoinPlainName(Folder(), last);
        QFile stream(file);
        // When the remembered dialogue loads, the page opens straight on it and no list is fetched
        // here. BackToList starts the list the first time the learner asks for it. If the file is
        // missing or refused, the page falls through to the list.
        if (QFileInfo(file).isFile() && stream.open(QIODevice::ReadOnly) && LoadDialogue(&stream)) {
            FDialogReady = true;
            panList->SetVisible(false);
            SetPracticePageVisible(true);
            lbTitle->SetText(GetDialogueTitle());
            return;
        }
    }
    layoutListLoading->SetVisible(true);
    aniListLoading->SetEnabled(true);
    Waiting->SetEnabled(true);
}

TLMSpeakMoreDlgFrm::~TLMSpeakMoreDlgFrm()
{
    // The timers, the fetches (the list's, the dialogue's and each tile's) are components of
    // the page and go with it; each fetch stops its transfer and drops an end still queued.
    FLife.reset();
    // Pending internet checks hold FLife weakly, so after the reset above their callbacks see it
    // expired and return before using the page. This must come before the base class takes the
    // page apart.
    FCheckContext.reset();
}

const QString& TLMSpeakMoreDlgFrm::ListText()
{
    return runListText();
}

void TLMSpeakMoreDlgFrm::ForgetListText()
{
    runListText().clear();
}

QString TLMSpeakMoreDlgFrm::Folder() const
{
    services::TLMDataObj* dm = services::LMDataObj();
    return dm ? dm->DialogAlias->Folder() : QString();
}

void TLMSpeakMoreDlgFrm::ActiveChanged(bool OnOff)
{
    // Only leaving the page acts, by closing the practice. A running download and the loaded
    // dialogue are left as they are.
    if (!OnOff)
        ClosePracticePage();
}

// ---- the operations

void TLMSpeakMoreDlgFrm::LoadInterfaceImages()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    dexBoards->DEXBitmap()->LoadFromResource(pack.get(), kEntryDialogBoards);
    dexBoards->SetScale(kPicScale);
    dexStyles->DEXBitmap()->LoadFromResource(pack.get(), kEntryDialogStyles);
    dexStyles->SetScale(kPicScale);
    cmdDelete->Glyph()->LoadFromResource(pack.get(), kEntryDialogDelete);
    cmdDelete->SetGlyphScale(kPicScale);
    // A pack that opens but gives no delete picture would leave the button blank, so a character
    // takes its place.
    if (cmdDelete->Glyph()->Empty())
        cmdDelete->SetText(QStringLiteral("✕"));
}

void TLMSpeakMoreDlgFrm::CreatePracticePage()
{
    FPracticer = new TLMSpeakPracticeFrm(this);
    FPracticer->SetParent(Content);
    FPracticer->SetVisible(false);
    FPracticer->OnShowList = [this](TObject*) { BackToList(); };
}

// Hides the download panel whichever way the practice page is switched, but leaves the list panel
// alone: callers hide panList themselves first.
void TLMSpeakMoreDlgFrm::SetPracticePageVisible(bool visible)
{
    panDownload->SetVisible(false);
    Content->SetVisible(visible);
    FPracticer->SetVisible(visible);
    layoutPanels();
}

bool TLMSpeakMoreDlgFrm::LoadDialogue(QIODevice* stream)
{
    return FPracticer->LoadDataFromStream(stream);
}

QString TLMSpeakMoreDlgFrm::GetDialogueTitle()
{
    return FPracticer->Title();
}

void TLMSpeakMoreDlgFrm::ClosePracticePage()
{
    FPracticer->ClosePractice();
}

// ---- layout

void TLMSpeakMoreDlgFrm::Resize()
{
    TLMVocChildFrm::Resize();
    layoutPanels();
}

void TLMSpeakMoreDlgFrm::layoutPanels()
{
    // The practice page is created after the two panels, so testing it also covers the list's
    // controls used below.
    if (!panList || !panDownload || !FPracticer)
        return;
    cmdDelete->SetPosition(panTop->Width() - cmdDelete->Width() - 8, 6);
    // layoutError and the loading layout begin below the top bar, so kTopHeight is taken off to
    // centre their content on the whole panel. In a panel 600 high the label runs from 216 to 276
    // and the button starts at 280. The width is held at 0 or more for a panel narrower than 32.
    lbError->SetBounds(16, panList->Height() / 2 - kTopHeight - 40, std::max(0.0f, panList->Width() - 32), 60);
    cmdReload->SetPosition((panList->Width() - cmdReload->Width()) / 2, panList->Height() / 2 - kTopHeight + 24);
    aniListLoading->SetPosition((panList->Width() - 40) / 2, panList->Height() / 2 - kTopHeight + 20);
    // The number column appears only once a grid has been built and the panel is wide enough for
    // both. It shares the panel with the grid, so showing it can change the grid's width and its
    // number of columns.
    panNumbers->SetVisible(FListLoaded && panList->Width() >= kDialogNumbersMinWidth);
    panLoading->SetPosition((panDownload->Width() - panLoading->Width()) / 2,
                            (panDownload->Height() - panLoading->Height()) / 2);
    panLoadError->SetPosition((panDownload->Width() - panLoadError->Width()) / 2,
                              (panDownload->Height() - panLoadError->Height()) / 2);
    // The practice page lays itself out across the whole content area.
    FPracticer->SetBounds(0, 0, Content->Width(), Content->Height());
}

int TLMSpeakMoreDlgFrm::Columns() const
{
    // Uses the same width as arrangeTiles; otherwise a number click would scroll to a row worked
    // out for another column count.
    return DialogGridColumns(Browser->Width());
}

void TLMSpeakMoreDlgFrm::arrangeTiles()
{
    const auto at = DialogTilePositions(int(FItems.size()), Browser->Width());
    double bottom = 0;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        FItems[i]->SetPosition(float(at[i].x()), float(at[i].y()));
        bottom = std::max(bottom, at[i].y() + kDialogTileStep);
    }
    // The content is never shorter than the viewport, so a short or empty list has a scroll range
    // of 0. The scroll call afterwards pulls an old offset back inside the new height, for example
    // after widening the window has left fewer rows.
    BrowserContent->SetSize(Browser->Width(), float(std::max<double>(bottom, Browser->Height())));
    ScrollBrowserTo(-BrowserContent->Position().y());
}

void TLMSpeakMoreDlgFrm::ScrollBrowserTo(double y)
{
    // The one gate for scrolling by wheel, drag, number and resize. With content 1000 high in a
    // viewport of 400, the offset stays within 0 to 600, so a request for 750 ends at 600 and the
    // content at -600.
    const double top = std::clamp(y, 0.0, std::max(0.0, double(BrowserContent->Height() - Browser->Height())));
    // A request that moves nothing, such as a wheel step at the very end, returns here and so does
    // not restart the thumbnail timers.
    if (std::abs(top + BrowserContent->Position().y()) < 0.01)
        return;
    BrowserContent->SetPosition(0, float(-top));
    BrowserScrolled();
}

void TLMSpeakMoreDlgFrm::BrowserScrolled()
{
    // Every movement restarts the count: thumbnails load two ticks after the grid rests.
    FScrollTicks = 0;
    timeThumbnail->SetEnabled(false);
    timeScroll->SetEnabled(false);
    // Before a grid exists there is nothing to load pictures for. buildGrid starts the first run
    // itself.
    if (FListLoaded)
        timeScroll->SetEnabled(true);
}

void TLMSpeakMoreDlgFrm::NumberClick(int n)
{
    if (n < 1)
        return;
    ScrollBrowserTo(DialogNumberScrollY(n, Columns()));
}

// ---- the list

void TLMSpeakMoreDlgFrm::WaitingTimer()
{
    Waiting->SetEnabled(false);
    loadList();
}

void TLMSpeakMoreDlgFrm::loadList()
{
    // A list already held builds the grid at once, without waiting for the network. The check that
    // follows only decides whether thumbnails may be fetched, and it leaves FChecking alone, so it
    // does not hold up a tap.
    if (!runListText().isEmpty()) {
        buildGrid();
        // The list came from earlier in the run: whether thumbnails may be fetched is asked anew.
        std::weak_ptr<int> life = FLife;
        InternetCheck([this, life](bool available) {
            if (life.expired() || !available || FOnline)
                return;
            FOnline = true;
            // A run already under way reads FOnline at its next tile, so it needs no restart. Only
            // when the timer is idle is a new run started.
            if (panList->Visible() && !timeThumbnail->Enabled())
                computeVisibleRange();
        });
        return;
    }
    if (FChecking || (FGetList && FGetList->Running()))
        return;
    // The page stays disabled until listFetched enables it again. Each way out of the check below
    // must therefore end in listFetched, unless the page itself is gone.
    SetEnabled(false);
    std::weak_ptr<int> life = FLife;
    FChecking = true;
    InternetCheck([this, life](bool available) {
        if (life.expired())
            return;
        FChecking = false;
        FOnline = available;
        if (!available) {
            listFetched(QString());
            return;
        }
        // The test above has shown that no fetch is running, so an object left from before can be
        // deleted directly; deleting null does nothing.
        delete FGetList;
        FGetList = new TLMSpeakingGetList(this, services::ServerURL(QLatin1String(kDialogListPath)));
        FGetList->SetStallTimeoutMs(StallTimeoutMs);
        FGetList->OnEnd = [this](const QString& text) {
            // The fetch is still inside its own end here, so it is released, not deleted. The
            // pointer is cleared before listFetched runs, so later code does not see a finished
            // fetch.
            FGetList->Release();
            FGetList = nullptr;
            listFetched(text);
        };
        // A fetch that did not start is not inside a callback and can be deleted at once. It is
        // then handled like an empty answer, which leads to the saved copy.
        if (!FGetList->Start()) {
            delete FGetList;
            FGetList = nullptr;
            listFetched(QString());
        }
    });
}

// Takes the server's text, or an empty one when offline or after a failure. A text with no
// complete line gives way to the copy in the folder, and the error panel appears only if that is
// missing or empty too. A copy used this way becomes the list of the run, so later pages do not
// ask the server until the text is cleared.
void TLMSpeakMoreDlgFrm::listFetched(const QString& text)
{
    SetEnabled(true);
    const QString copy = JoinPlainName(Folder(), QLatin1String(kDialogListCopyName));
    // Only a list that names a dialogue replaces the copy: an error page or an empty answer
    // would otherwise leave the learner without the list that worked.
    const auto tiles = ParseDialogList(text);
    if (std::any_of(tiles.begin(), tiles.end(), [](const TDialogListLine& t) { return t.Complete; })) {
        runListText() = text;
        WriteListCopy(copy, text);
    } else {
        runListText() = ReadListCopy(copy).value_or(QString());
    }
    if (runListText().isEmpty()) {
        showListError();
        return;
    }
    buildGrid();
}

void TLMSpeakMoreDlgFrm::showListError()
{
    // FListLoaded is not changed here, so when no grid has been built yet, coming back through
    // BackToList tries the list again.
    aniListLoading->SetEnabled(false);
    layoutListLoading->SetVisible(false);
    Browser->SetVisible(false);
    layoutError->SetVisible(true);
    layoutPanels();
}

void TLMSpeakMoreDlgFrm::buildGrid()
{
    const QString& text = runListText();
    // The timer stops before the tiles are deleted, so no tick can reach a freed tile. The range
    // and index go to -1 for the same reason: computeVisibleRange would otherwise stop a transfer
    // on a tile of the new grid by an index of the old one.
    timeThumbnail->SetEnabled(false);
    for (TDialogThumbItem* tile : FItems)
        delete tile;
    FItems.clear();
    FDownloadedCount = 0;
    FThumbnailStartIdx = -1;
    FThumbnailEndIdx = -1;
    FThumbnailIdx = -1;
    for (const TDialogListLine& line : ParseDialogList(text)) {
        auto* tile = new TDialogThumbItem(BrowserContent, Folder(), dexBoards, dexStyles);
        // The name counts from 0 and is padded to four digits: line number 12 becomes
        // DialogThumbnail_0011.
        tile->SetName(QStringLiteral("DialogThumbnail_%1").arg(line.Number - 1, 4, 10, QLatin1Char('0')));
        tile->SetParent(BrowserContent);
        tile->StallTimeoutMs = StallTimeoutMs;
        tile->SetInfo(line);
        if (tile->IsReady())
            ++FDownloadedCount;
        FItems.push_back(tile);
    }
    // Set directly, not through ScrollBrowserTo, so a rebuilt grid starts at the top whatever the
    // old offset was.
    BrowserContent->SetPosition(0, 0);
    arrangeTiles();
    Browser->SetVisible(true);
    layoutError->SetVisible(false);
    aniListLoading->SetEnabled(false);
    layoutListLoading->SetVisible(false);
    listNumbers->Clear();
    for (const QString& entry : DialogNumberEntries(DialogListLineCount(text)))
        listNumbers->AddItem(entry, true);
    // Must be set before layoutPanels, which shows the number column only for a loaded list.
    FListLoaded = true;
    // If the list is hidden at this moment, the delete button and the thumbnails wait for
    // BackToList, which sets up both.
    if (panList->Visible()) {
        cmdDelete->SetVisible(FDownloadedCount > 0);
        computeVisibleRange();
    }
    layoutPanels();
}

void TLMSpeakMoreDlgFrm::countDownloaded()
{
    FDownloadedCount = 0;
    for (TDialogThumbItem* tile : FItems) {
        // The tile looks at the folder again before it is asked whether it is ready; without this
        // the count would keep files that have since been removed or miss new ones.
        tile->CheckExisted();
        if (tile->IsReady())
            ++FDownloadedCount;
    }
}

TDialogThumbItem* TLMSpeakMoreDlgFrm::ItemByNumber(int number) const
{
    // Compares the number each tile carries, not its place in FItems, and gives null when no tile
    // has it.
    for (TDialogThumbItem* tile : FItems)
        if (tile->ItemIndex() == number)
            return tile;
    return nullptr;
}

// ---- thumbnails

void TLMSpeakMoreDlgFrm::timeScrollTimer()
{
    // The first tick only counts. Since BrowserScrolled sets the count back to 0, a grid that
    // keeps moving does not reach the second tick.
    if (++FScrollTicks < 2)
        return;
    timeScroll->SetEnabled(false);
    computeVisibleRange();
}

void TLMSpeakMoreDlgFrm::computeVisibleRange()
{
    const double top = -BrowserContent->Position().y();
    const double bottom = top + Browser->Height();
    int first = -1;
    int last = -1;
    for (int i = 0; i < int(FItems.size()); ++i) {
        const QRectF r = FItems[i]->BoundsRect();
        // The loop can stop here because the tiles lie in rows from top to bottom. With offset 100
        // and height 400 the view covers 100 to 500: a tile that ends at 100 or begins at 500 is
        // outside.
        if (r.top() >= bottom)
            break;
        if (r.bottom() > top) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // The same range with the timer already waiting means the run can go on as it is. Otherwise
    // the tile being loaded is stopped and the run starts again at the first visible tile.
    if (first == FThumbnailStartIdx && last == FThumbnailEndIdx && timeThumbnail->Enabled())
        return;
    if (FThumbnailIdx >= 0 && FThumbnailIdx < int(FItems.size()))
        FItems[FThumbnailIdx]->StopDownloading();
    FThumbnailStartIdx = first;
    FThumbnailEndIdx = last;
    FThumbnailIdx = first;
    // With no tile in view first is -1 and the timer stays off.
    timeThumbnail->SetEnabled(first >= 0);
}

void TLMSpeakMoreDlgFrm::timeThumbnailTimer()
{
    timeThumbnail->SetEnabled(false);
    // Ends the run once the index passes the last visible tile, and also while the list is hidden.
    // BackToList starts a new run when the list returns.
    if (FThumbnailIdx < 0 || FThumbnailIdx < FThumbnailStartIdx || FThumbnailIdx > FThumbnailEndIdx ||
        FThumbnailIdx >= int(FItems.size()) || !panList->Visible())
        return;
    TDialogThumbItem* tile = FItems[FThumbnailIdx];
    // Tiles load one at a time: the end of one moves the index and starts the timer for the next.
    // The handler is set before LoadThumbnail, so a tile that finishes at once still carries the
    // run on.
    tile->OnThumbnailDone = [this](TObject*) {
        ++FThumbnailIdx;
        timeThumbnail->SetEnabled(true);
    };
    tile->LoadThumbnail(FOnline);
}

// ---- opening and downloading

void TLMSpeakMoreDlgFrm::BrowserTap(QPointF contentPoint)
{
    for (TDialogThumbItem* tile : FItems)
        if (tile->BoundsRect().contains(contentPoint)) {
            OpenTile(tile);
            return;
        }
}

void TLMSpeakMoreDlgFrm::OpenTile(TDialogThumbItem* tile)
{
    // Refuses a tile without a file name, and any tile while a download is running or about to
    // start. timeWaitDownload covers the gap between showing the download panel and creating the
    // job.
    if (!tile || tile->Filename().isEmpty() || FDownload || timeWaitDownload->Enabled())
        return;
    timeThumbnail->SetEnabled(false);
    if (tile->IsReady())
        openFile(tile, false);
    else
        download(tile);
}

void TLMSpeakMoreDlgFrm::setTitle(TDialogThumbItem* tile)
{
    // The title inside the dialogue file comes first; the one from the list stands in when the
    // file has none.
    const QString title = GetDialogueTitle();
    lbTitle->SetText(title.isEmpty() ? tile->Title() : title);
}

bool TLMSpeakMoreDlgFrm::openFile(TDialogThumbItem* tile, bool fromDownload)
{
    // Cleared before loading, because the practice page may no longer hold the previous dialogue
    // after a failed attempt. On failure the list then offers no way back to it.
    FDialogReady = false;
    const QString file = tile->FullFilename();
    QFile stream(file);
    if (!QFileInfo(file).isFile() || !stream.open(QIODevice::ReadOnly) || !LoadDialogue(&stream)) {
        // The file is closed before it may be removed: Windows does not delete a file that is
        // still open this way.
        stream.close();
        // A file of the folder that no longer reads as a dialogue would fail every tap: it
        // goes, and the tile offers the download again. (A download is checked before it
        // takes its name.)
        if (!fromDownload && QFileInfo(file).isFile() && !isDialogueFile(file))
            QFile::remove(file);
        tile->CheckExisted();
        countDownloaded();
        FCurrentIndex = -1;
        showLoadError();
        return false;
    }
    panList->SetVisible(false);
    SetPracticePageVisible(true);
    tile->CheckExisted();
    if (fromDownload)
        countDownloaded();
    setTitle(tile);
    FDialogReady = true;
    // The name is stored only after the dialogue has loaded, so the constructor does not reopen
    // one that failed.
    WriteModuleString(QLatin1String(kKeySpeakingDialog), tile->Filename());
    FCurrentIndex = tile->ItemIndex();
    return true;
}

void TLMSpeakMoreDlgFrm::download(TDialogThumbItem* tile)
{
    if (FChecking)
        return;
    FChecking = true;
    std::weak_ptr<int> life = FLife;
    // The grid can be rebuilt while the check is under way, which frees its tiles. The weak
    // reference then gives null and the tap is dropped.
    ui::TWeakRef<TDialogThumbItem> weak(tile);
    InternetCheck([this, life, weak](bool available) {
        if (life.expired())
            return;
        FChecking = false;
        TDialogThumbItem* tile = weak.Get();
        if (!tile)
            return;
        if (!available) {
            services::AppShowMessage(kSpeakNoInternet);
            return;
        }
        services::TLMDataObj* dm = services::LMDataObj();
        if (dm && !dm->CheckAvailableSpaces(kDownloadSpaceMB))
            return;
        // From here the tile is the one to be fetched, but the transfer starts only when
        // timeWaitDownload fires. The panel is filled in first and shows the tile's own picture
        // and title.
        FCurrentIndex = tile->ItemIndex();
        FDownloadTile = tile;
        FDownloadFile = tile->FullFilename();
        imgThumbnail->SetBitmap(tile->imgThumbnail->Bitmap());
        lbDownloadTitle->SetText(tile->Title());
        pbDownloadFill->SetWidth(0);
        panList->SetVisible(false);
        panLoadError->SetVisible(false);
        panLoading->SetVisible(true);
        aniDownload->SetEnabled(true);
        panDownload->SetVisible(true);
        panDownload->BringToFront();
        layoutPanels();
        timeWaitDownload->SetEnabled(true);
    });
}

void TLMSpeakMoreDlgFrm::timeWaitDownloadTimer()
{
    timeWaitDownload->SetEnabled(false);
    TDialogThumbItem* tile = FDownloadTile.Get();
    if (!tile || FDownload)
        return;
    auto* job = new TDownloadJob(this);
    job->SetStallTimeoutMs(StallTimeoutMs);
    // Only a whole dialogue file takes its name in the folder.
    job->PackCheck = [](const QString& part) { return isDialogueFile(part); };
    job->OnProgress = [this](std::int64_t received, std::int64_t announced) {
        // The server may not announce a size; the bar then stays empty. The share is capped at 1
        // in case more arrives than was announced. With 300 of 1200 bytes the share is 0.25, which
        // is 60 of the bar's 240.
        const double part = announced > 0 ? std::min(1.0, double(received) / double(announced)) : 0.0;
        pbDownloadFill->SetWidth(float(part * pbDownload->Width()));
    };
    job->OnEnd = [this](const TDownloadJobResult& result) { downloadEnded(result); };
    const QString url =
        services::ServerURL(QLatin1String(kDialogServerFolder) + PercentEncodedName(tile->Filename()));
    if (!job->StartFile(url, Folder(), tile->Filename())) {
        job->Free();
        FDownloadTile = nullptr;
        FCurrentIndex = -1;
        showLoadError();
        return;
    }
    // Set only after a successful start. While it is not null, OpenTile refuses further taps.
    FDownload = job;
}

void TLMSpeakMoreDlgFrm::downloadEnded(const TDownloadJobResult& result)
{
    // The job is still inside its own end: it goes from the event loop.
    FDownload->Release();
    FDownload = nullptr;
    TDialogThumbItem* tile = FDownloadTile.Get();
    // Cleared before openFile, so the page holds no finished download while the dialogue opens.
    // The local pointer keeps the tile at hand for the rest of the call.
    FDownloadTile = nullptr;
    aniDownload->SetEnabled(false);
    panLoading->SetVisible(false);
    if (!result.Success || !tile) {
        FCurrentIndex = -1;
        showLoadError();
        return;
    }
    openFile(tile, true);
}

void TLMSpeakMoreDlgFrm::showLoadError()
{
    panList->SetVisible(false);
    panLoading->SetVisible(false);
    panLoadError->SetVisible(true);
    panDownload->SetVisible(true);
    // The practice content may still be visible underneath, so the panel has to come to the front
    // to cover it.
    panDownload->BringToFront();
    layoutPanels();
}

void TLMSpeakMoreDlgFrm::BackToList()
{
    // The practice ends before its page is hidden, so it does not go on behind the list. The
    // recount then picks up files that came or went in the meantime.
    ClosePracticePage();
    countDownloaded();
    panDownload->SetVisible(false);
    Content->SetVisible(false);
    FPracticer->SetVisible(false);
    panList->SetVisible(true);
    cmdDelete->SetVisible(FDownloadedCount > 0);
    cmdListBack->SetVisible(FDialogReady);
    // Forgetting the old range keeps computeVisibleRange from taking it for unchanged, so a fresh
    // run starts at the first visible tile.
    FThumbnailStartIdx = -1;
    FThumbnailEndIdx = -1;
    layoutPanels();
    // Reached when the page opened on a remembered dialogue or an earlier attempt at the list
    // failed. loadList is called directly here, without the Waiting timer.
    if (!FListLoaded) {
        layoutListLoading->SetVisible(true);
        aniListLoading->SetEnabled(true);
        loadList();
    } else {
        computeVisibleRange();
    }
}

void TLMSpeakMoreDlgFrm::deleteAll()
{
    std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(kSpeakConfirmDeleteAll, services::TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo, [this, life](ui::TModalResult r) {
                                       // The answer may come after the page has been closed, so
                                       // FLife is tested before the tiles are used.
                                       if (life.expired() || r != ui::mrYes)
                                           return;
                                       // One file that cannot go does not keep the others.
                                       for (TDialogThumbItem* tile : FItems) {
                                           // Only files named by tiles of the list are removed;
                                           // the saved list copy and other files in the folder
                                           // stay. FDialogReady is not touched, so a dialogue
                                           // already loaded can still be returned to.
                                           const QString file = tile->FullFilename();
                                           if (!file.isEmpty() && QFileInfo::exists(file))
                                               QFile::remove(file);
                                       }
                                       countDownloaded();
                                       cmdDelete->SetVisible(false);
                                   });
}

} // namespace lumora::lessons
