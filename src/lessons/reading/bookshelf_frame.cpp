/*
 * Fills a scrolling shelf with one item per non-blank line of the server's list, held as text in
 * FServerList. Control runs from GetBooksOnServer through the connection check and the fetch to
 * listReady, which builds the items, or to showServerError when no text can be had. FItems holds
 * the shelf order that layout, sorting and hit tests use; FDwlCoverList holds the items still due
 * a thumbnail, and the one-shot timer and serverThumbnailDone pass the turn along it. Both lists
 * only borrow their items, which belong to ListContent.
 */
#include "lessons/reading/bookshelf_frame.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/server_list.h"
#include "lessons/reading/book_files.h"
#include "lessons/reading/book_item.h"
#include "lessons/reading/bookshelf_layout.h"
#include "services/common_routines.h"
#include "services/data_module.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/input/gesture.h"
#include "controls/fx_label.h"
#include "editor/busy_indicator.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace lumora::lessons {

using ui::TAlignLayout;
using ui::TObject;

namespace {

const QString kFontFamily = QStringLiteral("MyriadProCond");
constexpr base::TColor kErrorColour = 0x46BDFF;
constexpr base::TColor kTextColour = 0xFFFFFF;
constexpr float kErrorWidth = 360;
constexpr float kErrorHeight = 130;
constexpr float kWaitingSize = 40;

// Shared by every shelf of the program.
int gViewStyle = kBookCellStyle;

} // namespace

TBookshelfFrm::TBookshelfFrm(ui::TComponent* owner) : TFrame(owner)
{
    FCheckContext = std::make_unique<QObject>();
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    SetVisible(false);
    SetClipChildren(true);
    OnResize = [this](TObject*) { layoutPanels(); };

    ListBooks = MakeLayout(this, this, TAlignLayout::Client);
    ListBooks->SetClipChildren(true);
    ListBooks->SetHitTest(true);
    ListBooks->OnResize = [this](TObject*) { arrangeItems(); };
    ListBooks->OnMouseWheel = [this](TObject*, ui::TShiftState, int delta, bool& handled) {
        ScrollTo(-ListContent->Position().y() - delta / 2.0);
        handled = true;
    };
    // Taps go through the program's one gesture recognizer; the press also drags the shelf.
    ListBooks->OnMouseDown = [this](TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        base::SharedGestureRecognizer().MouseDown(x, y);
        FPressed = true;
        FPressContent = ListContent->Position();
    };
    ListBooks->OnMouseMove = [this](TObject*, ui::TShiftState, float x, float y) {
        if (!FPressed)
            return;
        base::TGestureRecognizer& gestures = base::SharedGestureRecognizer();
        gestures.MouseMove(x, y);
        // The offset is worked out from the press, not from the previous move, so repeated moves
        // add up no error. With the content at -100, a press at y 300 and the pointer now at 250,
        // the offset becomes 150.
        ScrollTo(-(FPressContent.y() + y - gestures.DownedPos().y()));
    };
    ListBooks->OnMouseUp = [this](TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        if (!FPressed)
            return;
        FPressed = false;
        base::TGestureRecognizer& gestures = base::SharedGestureRecognizer();
        gestures.MouseUp(x, y);
        if (gestures.JustTapped())
            ListTap(QPointF(x, y));
    };
    ListContent = MakeLayout(this, ListBooks, TAlignLayout::None);

    ltServerError = MakeLayout(this, this, TAlignLayout::None);
    ltServerError->SetSize(kErrorWidth, kErrorHeight);
    ltServerError->SetVisible(false);
    lbError = MakeLabel(this, ltServerError, PageFont(20, false, kFontFamily), kErrorColour, false,
                        kBookshelfServerError);
    lbError->SetBounds(0, 0, kErrorWidth, 30);
    lbError->SetTextAlign(controls::TTextAlign::Center);
    Label4 = MakeLabel(this, ltServerError, PageFont(14), kTextColour, false, kBookshelfNeedInternet);
    Label4->SetBounds(0, 34, kErrorWidth, 24);
    Label4->SetTextAlign(controls::TTextAlign::Center);
    cmdRetry = MakeButton(this, ltServerError, QStringLiteral("RETRY"), PageFont(14, true), 4, [this] { Retry(); });
    cmdRetry->SetBounds((kErrorWidth - 120) / 2, 76, 120, 36);

    aniWaiting = new editor::TAniIndicator(this);
    aniWaiting->SetParent(this);
    aniWaiting->SetSize(kWaitingSize, kWaitingSize);
    aniWaiting->SetEnabled(true);

    timeLoadCover = new ui::TTimer(this);
    timeLoadCover->SetEnabled(false);
    timeLoadCover->SetInterval(kLoadCoverMs);
    timeLoadCover->OnTimer = [this](TObject*) { timeLoadCoverTimer(); };
    layoutPanels();
}

TBookshelfFrm::~TBookshelfFrm()
{
    // Expires the weak pointer held by a pending connection check, so a late answer returns before
    // it touches any member.
    FLife.reset();
    FCheckContext.reset();
    timeLoadCover->SetEnabled(false);
    for (TReadingBookItem* item : FItems)
        item->StopDownloading();
    FDwlCoverList.clear();
    FItems.clear();
    FCurrentItem = nullptr;
    FDefaultCover = nullptr;
}

int TBookshelfFrm::ViewStyle()
{
    return gViewStyle;
}

QString TBookshelfFrm::booksFolder() const
{
    // Without a data module the result is empty, which reading and saving the copy both take as
    // having no folder.
    services::TLMDataObj* dm = services::LMDataObj();
    return dm ? dm->BookAlias->Folder() : QString();
}

bool TBookshelfFrm::ServerErrorShown() const
{
    return ltServerError->Visible();
}

void TBookshelfFrm::layoutPanels()
{
    ltServerError->SetPosition((Width() - kErrorWidth) / 2, (Height() - kErrorHeight) / 2);
    aniWaiting->SetPosition((Width() - kWaitingSize) / 2, (Height() - kWaitingSize) / 2);
}

// ---------------------------------------------------------------- the list

void TBookshelfFrm::GetBooksOnServer()
{
    if (!FItems.empty() || Loading())
        return;
    FOnServer = true;
    FSortBy = 0;
    // Text already held is built at once, with no connection check.
    if (!FServerList.isEmpty()) {
        listReady();
        return;
    }
    ltServerError->SetVisible(false);
    ListBooks->SetVisible(true);
    aniWaiting->SetVisible(true);
    aniWaiting->SetEnabled(true);
    // Set before the call because the check may answer at once: set afterwards, it would overwrite
    // the answer's false and Loading() would stay true for good.
    FChecking = true;
    std::weak_ptr<int> life = FLife;
    InternetCheck([this, life](bool available) {
        if (life.expired())
            return;
        FChecking = false;
        if (available)
            downloadServerList();
        else if (loadLocalServerList())
            listReady();
        else
            showServerError();
    });
}

void TBookshelfFrm::downloadServerList()
{
    FListJob = new TDownloadJob(this);
    FListJob->SetStallTimeoutMs(StallTimeoutMs);
    FListJob->OnEnd = [this](const TDownloadJobResult& result) { listFetched(result); };
    // A refused start is passed to listFetched by hand as a result carrying the error, so it takes
    // the same way to the local copy or the error panel as a failed fetch.
    if (!FListJob->StartMemory(services::ServerURL(QLatin1String(kBookListPath)), kMaxServerListBytes)) {
        TDownloadJobResult refused;
        refused.Error = FListJob->LastError();
        listFetched(refused);
    }
}

void TBookshelfFrm::listFetched(const TDownloadJobResult& result)
{
    FListJob->Release();
    // Clearing the pointer ends Loading(); otherwise a press on RETRY after a failed fetch would
    // return at once.
    FListJob = nullptr;
    const std::optional<QString> text = result.Success ? DecodeAnsiText(result.Body) : std::nullopt;
    // A page that names no book (an error page, a portal's login) is no list: the copy stays.
    if (text && ListHasBooks(*text)) {
        FServerList = *text;
        saveServerList();
        listReady();
    } else if (loadLocalServerList()) {
        listReady();
    } else {
        showServerError();
    }
}

// FServerList changes only on success. The copy is taken as it stands unless it is empty;
// ListHasBooks is applied to fetched text, before that text is saved.
bool TBookshelfFrm::loadLocalServerList()
{
    const QString folder = booksFolder();
    if (folder.isEmpty())
        return false;
    const std::optional<QString> copy = ReadBookListCopy(folder);
    if (!copy || copy->isEmpty())
        return false;
    FServerList = *copy;
    return true;
}

void TBookshelfFrm::saveServerList()
{
    const QString folder = booksFolder();
    if (FServerList.isEmpty() || folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // A copy that cannot be written leaves the old one; the shelf shows the fetched list anyway.
    WriteBookListCopy(folder, FServerList);
}

void TBookshelfFrm::listReady()
{
    buildServerItems();
    aniWaiting->SetVisible(false);
    aniWaiting->SetEnabled(false);
}

void TBookshelfFrm::Retry()
{
    // Only a shelf that failed has something to retry.
    if (Loading() || !FItems.empty())
        return;
    // Held text would make GetBooksOnServer rebuild from it instead of asking the server.
    FServerList.clear();
    GetBooksOnServer();
}

void TBookshelfFrm::showServerError()
{
    aniWaiting->SetVisible(false);
    aniWaiting->SetEnabled(false);
    ListBooks->SetVisible(false);
    ltServerError->SetVisible(true);
    layoutPanels();
}

void TBookshelfFrm::buildServerItems()
{
    const QStringList lines = FServerList.split(QLatin1Char('\n'));
    // The queue, FItems and FCurrentItem point at the items deleted below, so all three are
    // emptied first.
    StopLoading();
    FItems.clear();
    FCurrentItem = nullptr;
    ListContent->BeginUpdate();
    while (ListContent->ChildrenCount() > 0)
        delete ListContent->Controls().back();
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines are skipped but still counted in n. For the lines A, blank, B, item B is
        // named bookitem_002 and gets line number 2, while its book ID is 1, its place on the
        // shelf as built.
        if (line.trimmed().isEmpty())
            continue;
        auto* item = new TReadingBookItem(ListContent);
        item->SetParent(ListContent);
        item->SetName(QStringLiteral("bookitem_%1").arg(n, 3, 10, QLatin1Char('0')));
        item->SetServerInfo(line, n, FDefaultCover);
        item->OnThumbnailDone = [this](TReadingBookItem* sender, int) { serverThumbnailDone(sender); };
        item->SetBookID(int(FItems.size()));
        FItems.push_back(item);
    }
    ListContent->EndUpdate();
    ltServerError->SetVisible(false);
    ListBooks->SetVisible(true);
    arrangeItems();
    // The queue is a copy in list order; a later sort reorders FItems and leaves the queue as it
    // is.
    FDwlCoverList = FItems;
    // A shelf filled in rows waits with its thumbnails until it shows tiles.
    resumeThumbnails();
}

// ---------------------------------------------------------------- thumbnails

void TBookshelfFrm::StopLoading()
{
    // A download in flight is not stopped here. If the queue is still empty when it ends,
    // serverThumbnailDone finds nothing to remove and leaves the timer off.
    timeLoadCover->SetEnabled(false);
    FDwlCoverList.clear();
}

void TBookshelfFrm::timeLoadCoverTimer()
{
    // The timer fires once per arming; serverThumbnailDone arms it again when a download has ended
    // and more items wait.
    timeLoadCover->SetEnabled(false);
    loadNextThumbnail();
}

void TBookshelfFrm::loadNextThumbnail()
{
    if (FDwlCoverList.empty())
        return;
    FDwlCoverList.front()->DownloadThumbnail(services::ServerURL(QLatin1String(kBookServerFolder)));
}

void TBookshelfFrm::serverThumbnailDone(TReadingBookItem* item)
{
    const auto at = std::find(FDwlCoverList.begin(), FDwlCoverList.end(), item);
    if (at != FDwlCoverList.end())
        FDwlCoverList.erase(at);
    if (!FDwlCoverList.empty() && gViewStyle == kBookCellStyle)
        timeLoadCover->SetEnabled(true);
}

void TBookshelfFrm::resumeThumbnails()
{
    if (!FDwlCoverList.empty() && gViewStyle == kBookCellStyle)
        timeLoadCover->SetEnabled(true);
}

// ---------------------------------------------------------------- layout, sort and taps

void TBookshelfFrm::SetViewStyle(int value)
{
    if (value == gViewStyle)
        return;
    // Stored first, because arrangeItems and resumeThumbnails both read it.
    gViewStyle = value;
    arrangeItems();
    resumeThumbnails();
}

void TBookshelfFrm::arrangeItems()
{
    if (FItems.empty())
        return;
    const bool rows = gViewStyle == kBookListStyle;
    const float width = ListBooks->Width();
    const auto at = rows ? BookshelfRowRects(BookCount(), width) : BookshelfTileRects(BookCount(), width);
    ListContent->BeginUpdate();
    double bottom = 0;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        FItems[i]->SetBounds(float(at[i].x()), float(at[i].y()), float(at[i].width()), float(at[i].height()));
        FItems[i]->SetViewStyle(rows ? kBookListStyle : kBookCellStyle);
        bottom = std::max(bottom, at[i].bottom());
    }
    // At least as high as the box, so a short shelf has nothing to scroll: three rows end at 132,
    // and in a box 600 high the content is 600.
    ListContent->SetSize(width, float(std::max<double>(bottom, ListBooks->Height())));
    ListContent->EndUpdate();
    // Clamps the old offset to the new height. In a box 600 high, an offset of 1400 drops to 300
    // when the content shrinks to 900.
    ScrollTo(-ListContent->Position().y());
}

void TBookshelfFrm::ScrollTo(double y)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow,
    // when the content is shorter than the box.
    const double top = std::clamp(y, 0.0, std::max(0.0, double(ListContent->Height() - ListBooks->Height())));
    ListContent->SetPosition(0, float(-top));
}

void TBookshelfFrm::SetSortBy(int value)
{
    if (value == FSortBy)
        return;
    FSortBy = value;
    // Stable, so books that compare equal keep the order they had before, which may come from an
    // earlier sort.
    std::stable_sort(FItems.begin(), FItems.end(), TBookCompare(value));
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->SetBookIndex(int(i));
    arrangeItems();
}

TReadingBookItem* TBookshelfFrm::hitTestItem(QPointF point) const
{
    // From the box's coordinates to the content's: with the content at y -200, a tap at 50 looks
    // at 250. A tap in a gap between tiles matches no item.
    const QPointF at = point - ListContent->Position();
    for (TReadingBookItem* item : FItems)
        if (item->BoundsRect().contains(at))
            return item;
    return nullptr;
}

void TBookshelfFrm::ListTap(QPointF point)
{
    TReadingBookItem* item = hitTestItem(point);
    if (!item)
        return;
    FCurrentItem = item;
    // The call runs on a copy, so a handler that replaces OnShowPreview or frees the shelf does
    // not destroy the function being run; nothing of the shelf is touched after it.
    const auto handler = OnShowPreview;
    if (handler)
        handler(this, item, FOnServer);
}

} // namespace lumora::lessons
