/*
 * Runs the library page: a strip of the books on the device above a shelf of the server's books,
 * with a preview that takes the place of both. Listing the device books queues their thumbnails,
 * which are made one after another; when that queue runs dry the server list is asked for. A tap
 * leads through ShowBookPreview to the preview, whose events come back here to read, remove or
 * re-list books. FCurrentItem carries the chosen book between these steps, so whatever frees tiles
 * has to clear or renew it.
 */
#include "lessons/reading/book_library.h"

#include "lessons/common/page_controls.h"
#include "lessons/reading/book_files.h"
#include "lessons/reading/book_item.h"
#include "lessons/reading/book_preview.h"
#include "lessons/reading/bookshelf_frame.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include "base/core/path_alias.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/controls/dex_picture.h"
#include "base/imagelist/dex_image.h"
#include "base/input/gesture.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "editor/busy_indicator.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lumora::lessons {

using ui::TAlignLayout;
using ui::TObject;

namespace {

// Entry numbers in the resource pack that LoadResources opens.
constexpr int kEntryLibTitle = 187;
constexpr int kEntrySubTitle = 188;
constexpr int kEntryCheckIcons = 189;
constexpr int kEntryBackground = 243;
constexpr float kPictureScale = 2;

constexpr base::TAlphaColor kBackground = 0xFF1E2A3A;
constexpr base::TAlphaColor kDeviceBand = 0xFF273A4B;
// The same colour as kTopButtonBack, whose bytes run the other way: red 33, green 6F, blue 8E is
// 336F8E here and 8E6F33 there.
constexpr base::TAlphaColor kSubTitleBand = 0xFF336F8E;
constexpr base::TAlphaColor kWhite = 0xFFFFFFFF;
constexpr base::TAlphaColor kSortTitleBand = 0xFF273A4B;
// Button colours are blue-green-red.
constexpr base::TColor kTopButtonBack = 0x8E6F33;
constexpr float kTopHeight = 50;
// The extra 16 takes in the strip's margins of 6 and 8 and the line of height 1 at the bottom,
// with 1 to spare. Change it together with those margins, or the tiles are cut off by the strip's
// clipping.
constexpr float kDeviceHeight = kDeviceTileHeight + 16;
constexpr float kSubTitleWidth = 40;
constexpr float kSortWidth = 220;
constexpr float kSortTitleHeight = 40;
constexpr float kSortRowsHeight = 96;
constexpr float kWaitingSize = 32;

const QString kFontFamily = QStringLiteral("MyriadProCond");

// A to Z taken as a to z, nothing else folded (titles and names of any script compare as
// they stand).
bool sameFoldingAZ(const QString& left, const QString& right)
{
    // The length is compared as well, so a text that is just the start of the other can't match.
    return CompareBookTexts(left, right) == 0 && left.size() == right.size();
}

// The sort panel's check icons: frame 0 an empty box, frame 1 the ticked box; a row's
// number names its frame plus one.
constexpr int kUnticked = 1;
constexpr int kTicked = 2;

base::TDexButton* topButton(TLMBookLibFrm* owner, ui::TControl* parent, const QString& text, std::function<void()> click)
{
    base::TDexButton* button = MakeButton(owner, parent, text, PageFont(16, false, kFontFamily), 4, std::move(click));
    button->SetAlign(TAlignLayout::Right);
    button->SetWidth(80);
    button->SetMargins(ui::TBounds(4, 8, 4, 8));
    button->SetFill(true);
    button->Colors().SetBackColor(kTopButtonBack);
    button->Colors().SetTextNormal(0xFFFFFF);
    return button;
}

} // namespace

// Builds the controls first, then fills them from the resource pack, then adds the shelf and the
// preview. No book is listed here: that waits for LoadBooks.
TLMBookLibFrm::TLMBookLibFrm(ui::TComponent* owner) : TFrame(owner)
{
    FCheckContext = std::make_unique<QObject>();
    // InternetCheck is a replaceable member, which ShowBookPreview hands on when a server book is
    // tapped. The context is looked up at the time of the call, so it has to be alive then.
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    SetClipChildren(true);
    BeginUpdate();

    panBackground = MakePanel(this, this, TAlignLayout::Client, kBackground);
    ltMain = MakeLayout(this, panBackground, TAlignLayout::Client);

    panTop = MakePanel(this, ltMain, TAlignLayout::Top, kWhite);
    panTop->SetHeight(kTopHeight);
    cmdBack = MakeButton(this, panTop, QStringLiteral("<"), PageFont(20, true), 4, [this] { cmdBackClick(); });
    cmdBack->SetAlign(TAlignLayout::Left);
    cmdBack->SetWidth(44);
    cmdBack->SetMargins(ui::TBounds(6, 6, 6, 6));
    dexTitle = new base::TDEXImage(this);
    dexSubTitle = new base::TDEXImage(this);
    dexCheckIcon = new base::TDEXImage(this);
    dexLibTitle = MakePicture(this, panTop, dexTitle);
    dexLibTitle->SetAlign(TAlignLayout::Left);
    dexLibTitle->SetWidth(200);
    dexLibTitle->SetCenter(true);
    cmdViewList = topButton(this, panTop, QStringLiteral("LIST"), [this] { cmdViewListClick(); });
    cmdViewCells = topButton(this, panTop, QStringLiteral("TILES"), [this] { cmdViewCellsClick(); });
    // The style is the program's for the run: a library opened again shows the other choice.
    const bool rows = TBookshelfFrm::ViewStyle() == kBookListStyle;
    // One of the two view buttons shows at a time, and it names the view a click leads to: with
    // rows on the shelf the button is TILES.
    cmdViewCells->SetVisible(rows);
    cmdViewList->SetVisible(!rows);
    cmdSortBy = topButton(this, panTop, QStringLiteral("SORT"), [this] { cmdSortByClick(); });

    panDevice = MakePanel(this, ltMain, TAlignLayout::Top, kDeviceBand);
    panDevice->SetHeight(kDeviceHeight);
    MakePanel(this, panDevice, TAlignLayout::Bottom, kWhite)->SetHeight(1);
    panSubTitle = MakePanel(this, panDevice, TAlignLayout::Left, kSubTitleBand);
    panSubTitle->SetWidth(kSubTitleWidth);
    picSubTitle = MakePicture(this, panSubTitle, dexSubTitle);
    picSubTitle->SetAlign(TAlignLayout::Client);
    picSubTitle->SetCenter(true);
    ListDeviceLib = MakeLayout(this, panDevice, TAlignLayout::Client);
    ListDeviceLib->SetMargins(ui::TBounds(8, 6, 0, 8));
    ListDeviceLib->SetClipChildren(true);
    ListDeviceLib->SetHitTest(true);
    ListDeviceLib->OnMouseDown = [this](TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        ListDeviceLibMouseDown(x, y);
    };
    ListDeviceLib->OnMouseMove = [this](TObject*, ui::TShiftState, float x, float y) { ListDeviceLibMouseMove(x, y); };
    ListDeviceLib->OnMouseUp = [this](TObject*, ui::TMouseButton, ui::TShiftState, float x, float y) {
        ListDeviceLibMouseUp(x, y);
    };
    // The content's x is minus the scroll offset. At x -200 a wheel delta of 120 asks for offset
    // 200 - 60 = 140, so a positive delta moves towards the first book.
    ListDeviceLib->OnMouseWheel = [this](TObject*, ui::TShiftState, int delta, bool& handled) {
        scrollDeviceTo(-DeviceContent->Position().x() - delta / 2.0);
        handled = true;
    };
    // Has no alignment because scrollDeviceTo places it by hand; the layout around it clips what
    // sticks out.
    DeviceContent = MakeLayout(this, ListDeviceLib, TAlignLayout::None);
    aniWaiting = new editor::TAniIndicator(this);
    aniWaiting->SetParent(panDevice);
    aniWaiting->SetSize(kWaitingSize, kWaitingSize);
    aniWaiting->SetEnabled(true);
    // Centres the indicator again at each new size: in a band 800 wide its left edge is (800 - 32)
    // / 2 = 384.
    panDevice->OnResize = [this](TObject*) {
        aniWaiting->SetPosition((panDevice->Width() - kWaitingSize) / 2, (panDevice->Height() - kWaitingSize) / 2);
    };

    ltBooks = MakeLayout(this, ltMain, TAlignLayout::Client);
    // Both timers are used for single ticks: their handlers switch them off first, and
    // nextThumbnail switches one of them on again.
    timeServer = new ui::TTimer(this);
    timeServer->SetEnabled(false);
    timeServer->SetInterval(kServerMs);
    timeServer->OnTimer = [this](TObject*) { timeServerTimer(); };
    timeLoading = new ui::TTimer(this);
    timeLoading->SetEnabled(false);
    timeLoading->SetInterval(kLoadingMs);
    timeLoading->OnTimer = [this](TObject*) { timeLoadingTimer(); };

    // Covers the whole frame while the sort panel is open, so a press beside the panel lands here
    // and closes it.
    ltSort = MakeLayout(this, this, TAlignLayout::Contents);
    ltSort->SetHitTest(true);
    ltSort->SetVisible(false);
    ltSort->OnMouseDown = [this](TObject*, ui::TMouseButton, ui::TShiftState, float, float) { ltSortMouseDown(); };
    panSort = MakePanel(this, ltSort, TAlignLayout::None, kWhite);
    panSort->SetSize(kSortWidth, kSortTitleHeight + kSortRowsHeight);
    base::TAdvPanel* sortTitle = MakePanel(this, panSort, TAlignLayout::Top, kSortTitleBand);
    sortTitle->SetHeight(kSortTitleHeight);
    lbSort = MakeLabel(this, sortTitle, PageFont(20, false, kFontFamily), 0xFFFFFF, false, QStringLiteral("SORT"));
    lbSort->SetAlign(TAlignLayout::Client);
    lbSort->SetTextAlign(controls::TTextAlign::Center);
    ListOptions = new controls::TQRTListControl(this);
    ListOptions->SetParent(panSort);
    ListOptions->SetAlign(TAlignLayout::Client);
    ListOptions->SetFont(PageFont(16));
    // A row's Number picks its check icon instead of counting rows, so automatic numbering is off
    // while the number column stays shown.
    ListOptions->Model().AutoNumbering = false;
    ListOptions->Model().SetShowNumber(true);
    ListOptions->Model().SetIndent(40);
    ListOptions->Model().SetIcons(dexCheckIcon);
    ListOptions->OnMouseClicked = [this](TObject*, float, float, ui::TShiftState) {
        ListOptionsMouseClicked(ListOptions->ItemIndex());
    };

    // Has to follow the creation of the background panel and the pictures, which it fills.
    LoadResources();
    FillSortOptions();

    FServerBooks = new TBookshelfFrm(this);
    FServerBooks->SetParent(ltBooks);
    FServerBooks->SetName(QStringLiteral("ServerBooks"));
    FServerBooks->SetAlign(TAlignLayout::Client);
    // The shelf gets the address of the member, as the device tiles do later, so FDefaultCover
    // must stay in place as long as any of them may draw it.
    FServerBooks->SetDefaultCover(&FDefaultCover);
    FServerBooks->SetVisible(true);
    FServerBooks->OnShowPreview = [this](TObject* sender, TReadingBookItem* book, bool onServer) {
        ShowBookPreview(sender, book, onServer);
    };

    // A child of panBackground beside ltMain, not inside it: openPreview hides ltMain, and a
    // preview within it would vanish too.
    FBookPreview = new TBookPreviewFrm(this);
    FBookPreview->SetParent(panBackground);
    FBookPreview->SetAlign(TAlignLayout::Client);
    FBookPreview->SetVisible(false);
    FBookPreview->OnHidePreview = [this] { PreviewHidden(); };
    FBookPreview->OnDownloadDone = [this](const QString& fileName) { BookDownloadDone(fileName); };
    FBookPreview->OnReadBook = [this] { ReadBook(); };
    FBookPreview->OnRemoveBook = [this](const QString& fileName) { RemoveBook(fileName); };

    EndUpdate();
    // Back stays disabled until ListDeviceBooks has run to its end.
    cmdBack->SetEnabled(false);
    // Tag 0 means that the timer has not yet asked for the server list; timeServerTimer sets it to
    // 1.
    timeServer->Tag = 0;
}

// Ends pending work before any control goes. The life token and the check context were given to
// the internet checks and are dropped first, then the timers, the queue and the downloads. Stopped
// items send no OnThumbnailDone, so none calls into a frame being destroyed. The tiles are not
// deleted here: DeviceContent owns them.
TLMBookLibFrm::~TLMBookLibFrm()
{
    FLife.reset();
    FCheckContext.reset();
    timeLoading->SetEnabled(false);
    timeServer->SetEnabled(false);
    FDwlCoverList.clear();
    for (TReadingBookItem* item : FDeviceItems)
        item->StopDownloading();
    FDeviceItems.clear();
    FCurrentItem = nullptr;
    FBookPreview->StopDownloading();
    FServerBooks->StopLoading();
}

// Without a data module or a pack it returns early, leaving the default cover null, the pictures
// empty and the background in its plain colour.
void TLMBookLibFrm::LoadResources()
{
    services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    if (!pack)
        return;
    FDefaultCover = pack->GetBitmap(kEntryDefaultCover);
    // A missing tile picture keeps the plain fill set by the constructor.
    if (const QImage tile = pack->GetBitmap(kEntryBackground); !tile.isNull()) {
        base::TPanelFill fill;
        fill.Kind = base::TPanelBrushKind::Bitmap;
        fill.Color = kBackground;
        fill.Bitmap = tile;
        panBackground->SetFill(fill);
    }
    const std::pair<base::TDEXImage*, int> images[] = {
        {dexTitle, kEntryLibTitle}, {dexSubTitle, kEntrySubTitle}, {dexCheckIcon, kEntryCheckIcons}};
    for (const auto& [image, entry] : images) {
        // An entry the pack lacks leaves the image empty.
        image->DEXBitmap()->LoadFromResource(pack.get(), entry);
        image->SetScale(kPictureScale);
    }
    dexLibTitle->SetFrameIndex(0);
    picSubTitle->SetFrameIndex(0);
}

// A row's Data is the sort order that SetSortBy will get, its Number the icon. The first row
// starts ticked, and kBookSortByCreation is the order in which the items were created.
void TLMBookLibFrm::FillSortOptions()
{
    ListOptions->Model().SetEnableUpdated(false);
    ListOptions->Clear();
    controls::TQRTListItem* unsorted = ListOptions->AddItemData(QStringLiteral("Unsorted"), kBookSortByCreation);
    unsorted->Number = kTicked;
    controls::TQRTListItem* byTitle = ListOptions->AddItemData(QStringLiteral("By Title"), kBookSortByTitle);
    byTitle->Number = kUnticked;
    ListOptions->Model().SetEnableUpdated(true);
}

// ---------------------------------------------------------------- the device books

void TLMBookLibFrm::LoadBooks()
{
    // Brings the lists back even if a preview was open, then builds the device strip anew.
    FBookPreview->SetVisible(false);
    ltMain->SetVisible(true);
    ListDeviceBooks();
}

// Empty without a data module or a books alias; ListDeviceBooks then finds no device book and goes
// straight to the server list.
QString TLMBookLibFrm::booksFolder() const
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm && dm->BookAlias ? dm->BookAlias->Folder() : QString();
}

// Leaves out items freed since they were queued. The result holds plain pointers, which the next
// listing or removal can leave dangling.
std::vector<TReadingBookItem*> TLMBookLibFrm::ThumbnailQueue() const
{
    std::vector<TReadingBookItem*> queue;
    for (const ui::TWeakRef<TReadingBookItem>& item : FDwlCoverList)
        if (item)
            queue.push_back(item.Get());
    return queue;
}

bool TLMBookLibFrm::PreviewShown() const
{
    return FBookPreview->Visible();
}

// Frees every device tile and each pointer this frame keeps to one. Pointers are dropped before
// the deletes, so nothing reached from a delete can find a dead tile through them.
void TLMBookLibFrm::clearDeviceItems()
{
    // The queued thumbnail steps go before their items: a pending tick or a step of a
    // freed item would otherwise make a thumbnail of it.
    timeLoading->SetEnabled(false);
    FDwlCoverList.clear();
    // A server book stays current, since its item belongs to the shelf and survives this.
    if (FCurrentItem && std::find(FDeviceItems.begin(), FDeviceItems.end(), FCurrentItem) != FDeviceItems.end())
        FCurrentItem = nullptr;
    for (TReadingBookItem* item : FDeviceItems)
        item->StopDownloading();
    FDeviceItems.clear();
    DeviceContent->BeginUpdate();
    // Deleting a control takes it out of its parent's list, which is what ends the loop.
    while (DeviceContent->ChildrenCount() > 0)
        delete DeviceContent->Controls().back();
    DeviceContent->EndUpdate();
}

// Rebuilds the strip from the Books folder. All earlier tiles are freed, so callers must look
// their book up again afterwards, as BookDownloadDone does.
void TLMBookLibFrm::ListDeviceBooks()
{
    clearDeviceItems();
    const QString folder = booksFolder();
    DeviceContent->BeginUpdate();
    if (!folder.isEmpty()) {
        // By file name, so the strip keeps one order from one visit to the next.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            // suffix() gives the last part of the name without its dot, so the extension is
            // compared from its second character on, whatever the case.
            if (entry.suffix().compare(QLatin1String(kBookTableExt + 1), Qt::CaseInsensitive) != 0)
                continue;
            const int kind = CheckBookFile(entry.fileName(), folder);
            if (kind == kNotABook)
                continue;
            // Counts accepted books, not files, so numbers have no gaps: the third book is
            // ibook_002 however many other files came before it.
            const int n = int(FDeviceItems.size());
            auto* item = new TReadingBookItem(DeviceContent);
            item->SetParent(DeviceContent);
            item->SetName(QStringLiteral("ibook_%1").arg(n, 3, 10, QLatin1Char('0')));
            item->SetCreatedTime(entry.lastModified());
            item->SetHardDiskInfo(entry.absoluteFilePath(), kind == kAudioBook, n, &FDefaultCover);
            item->OnThumbnailDone = [this](TReadingBookItem* sender, int) { DeviceThumbnailDone(sender); };
            item->SetBookID(n);
            FDeviceItems.push_back(item);
        }
    }
    DeviceContent->EndUpdate();
    for (std::size_t i = 0; i < FDeviceItems.size(); ++i)
        FDeviceItems[i]->SetBookIndex(int(i));
    ArrangeDeviceItems();
    // With no device book there is no thumbnail whose end would start the server list, so it is
    // asked for at once.
    if (FDeviceItems.empty()) {
        FServerBooks->GetBooksOnServer();
    } else {
        // All items are queued, the first included: it stays at the front while its thumbnail is
        // made and leaves in DeviceThumbnailDone. The others are started by timeLoading.
        FDwlCoverList.assign(FDeviceItems.begin(), FDeviceItems.end());
        FDeviceItems.front()->LoadCover();
    }
    aniWaiting->SetVisible(false);
    aniWaiting->SetEnabled(false);
    cmdBack->SetEnabled(true);
}

// Lays the tiles side by side in list order. The content is made at least as wide as the strip, so
// a few books leave nothing to scroll.
void TLMBookLibFrm::ArrangeDeviceItems()
{
    DeviceContent->BeginUpdate();
    for (std::size_t i = 0; i < FDeviceItems.size(); ++i) {
        FDeviceItems[i]->SetBounds(float(i) * kDeviceTileWidth, 0, kDeviceTileWidth, kDeviceTileHeight);
        FDeviceItems[i]->SetViewStyle(kBookCellStyle);
    }
    DeviceContent->SetSize(std::max(float(FDeviceItems.size()) * kDeviceTileWidth, ListDeviceLib->Width()),
                           kDeviceTileHeight);
    DeviceContent->EndUpdate();
    // Asks for the present offset again, so that it is clamped to the new width when the strip got
    // shorter.
    scrollDeviceTo(-DeviceContent->Position().x());
}

// Takes the distance from the left end as a positive number. With content 1000 wide in a strip of
// 400 the offset is held within 0 to 600, and 700 puts the content at x -600.
void TLMBookLibFrm::scrollDeviceTo(double x)
{
    const double left = std::clamp(x, 0.0, std::max(0.0, double(DeviceContent->Width() - ListDeviceLib->Width())));
    DeviceContent->SetPosition(float(-left), 0);
}

// ---------------------------------------------------------------- thumbnails and the server list

void TLMBookLibFrm::DeviceThumbnailDone(TReadingBookItem* item)
{
    // Removes the item by identity, along with entries whose item is gone, so the front is the
    // next one to make.
    std::erase_if(FDwlCoverList, [item](const ui::TWeakRef<TReadingBookItem>& queued) {
        return !queued || queued.Get() == item;
    });
    nextThumbnail();
}

// Keeps the chain going: the next thumbnail while any is queued, else the server list. The Tag
// keeps a later re-listing, such as after a download, from starting the server timer again.
void TLMBookLibFrm::nextThumbnail()
{
    if (!FDwlCoverList.empty())
        timeLoading->SetEnabled(true);
    else if (timeServer->Tag == 0)
        timeServer->SetEnabled(true);
}

// Starting the next item from a timer tick keeps its LoadCover out of the previous item's
// OnThumbnailDone. One tick starts one thumbnail, and that one's end switches the timer on again.
void TLMBookLibFrm::timeLoadingTimer()
{
    timeLoading->SetEnabled(false);
    // Items may have been freed since they were queued; their weak references are empty and are
    // skipped.
    while (!FDwlCoverList.empty() && !FDwlCoverList.front())
        FDwlCoverList.erase(FDwlCoverList.begin());
    if (!FDwlCoverList.empty())
        FDwlCoverList.front()->LoadCover();
}

void TLMBookLibFrm::timeServerTimer()
{
    timeServer->SetEnabled(false);
    timeServer->Tag = 1;
    FServerBooks->GetBooksOnServer();
}

// ---------------------------------------------------------------- choosing a book

void TLMBookLibFrm::ListDeviceLibMouseDown(float x, float y)
{
    // The shared recognizer needs press, move and release alike: the move handler reads its press
    // point and the release handler its verdict on a tap.
    base::SharedGestureRecognizer().MouseDown(x, y);
    FPressed = true;
    // The content's place at the press is the base for the whole drag.
    FPressContent = DeviceContent->Position();
}

void TLMBookLibFrm::ListDeviceLibMouseMove(float x, float y)
{
    if (!FPressed)
        return;
    base::TGestureRecognizer& gestures = base::SharedGestureRecognizer();
    gestures.MouseMove(x, y);
    // Measured from the press, not from the last move, so rounding and clamping don't add up. With
    // the content at -100, a press at 300 and the pointer now at 250, the offset is -(-100 + 250 -
    // 300) = 150.
    scrollDeviceTo(-(FPressContent.x() + x - gestures.DownedPos().x()));
}

void TLMBookLibFrm::ListDeviceLibMouseUp(float x, float y)
{
    // A release without a press on the strip is ignored.
    if (!FPressed)
        return;
    FPressed = false;
    base::TGestureRecognizer& gestures = base::SharedGestureRecognizer();
    gestures.MouseUp(x, y);
    // A drag ends here, so scrolling the strip opens no book.
    if (!gestures.JustTapped())
        return;
    if (TReadingBookItem* item = DeviceHitTest(x, y))
        ShowBookPreview(this, item, false);
}

TReadingBookItem* TLMBookLibFrm::DeviceHitTest(float x, float y) const
{
    // Turns strip coordinates into content coordinates, in which the tiles are placed: x 30 with
    // the content at -150 is 180.
    const QPointF at = QPointF(x, y) - DeviceContent->Position();
    for (TReadingBookItem* item : FDeviceItems)
        if (item->BoundsRect().contains(at))
            return item;
    return nullptr;
}

// Titles need not be unique; the first tile in strip order wins.
TReadingBookItem* TLMBookLibFrm::DeviceBookOfTitle(const QString& title) const
{
    for (TReadingBookItem* item : FDeviceItems)
        if (sameFoldingAZ(item->Title(), title))
            return item;
    return nullptr;
}

// Compares full paths, so a bare file name finds nothing.
TReadingBookItem* TLMBookLibFrm::DeviceBookOfFile(const QString& fileName) const
{
    for (TReadingBookItem* item : FDeviceItems)
        if (sameFoldingAZ(item->FileName(), fileName))
            return item;
    return nullptr;
}

// Finds the device copy of a server book, or null. The two kinds of item differ in FileName: a
// server item holds its code, a device item a full path, so the code is made into a file name and
// compared with the last part of the path.
TReadingBookItem* TLMBookLibFrm::DeviceBookOfServerItem(const TReadingBookItem& book) const
{
    // The server's code names the file a download writes: that match comes first, so a
    // different server book that shares a device book's title is not hidden by it.
    const QString name = BookFileName(book.FileName(), kBookTableExt);
    if (!name.isEmpty())
        for (TReadingBookItem* item : FDeviceItems)
            if (sameFoldingAZ(QFileInfo(item->FileName()).fileName(), name))
                return item;
    // Reached when the code gave no file name or no tile has that file.
    return DeviceBookOfTitle(book.Title());
}

void TLMBookLibFrm::ShowBookPreview(TObject*, TReadingBookItem* book, bool onServer)
{
    // While the connection is asked for one server book, a tap on another waits for nothing.
    if (!book || (onServer && FChecking))
        return;
    // Set before the connection is checked, since the answer is compared with it: a device book
    // tapped meanwhile replaces it, and the late answer then opens nothing.
    FCurrentItem = book;
    if (onServer) {
        // A server book already on the device opens as the device book, with no connection needed.
        if (TReadingBookItem* device = DeviceBookOfServerItem(*book)) {
            FCurrentItem = device;
            FBookPreview->ShowPreview(device);
            openPreview();
            return;
        }
        // The weak reference tells whether the shelf has freed the item by the time the answer
        // comes.
        CheckInternetThen(InternetCheck, FChecking, FLife, kBookLibNoInternet, [this, book = ui::TWeakRef(book)] {
            // The shelf may have been refilled while the answer was awaited.
            if (!book || FCurrentItem != book.Get())
                return;
            FBookPreview->ShowServerItemPreview(book.Get());
            openPreview();
        });
        return;
    }
    FBookPreview->ShowPreview(book);
    openPreview();
}

// Also closes the sort layer, which lies over the whole frame and would cover the preview.
void TLMBookLibFrm::openPreview()
{
    ltSort->SetVisible(false);
    ltMain->SetVisible(false);
    FBookPreview->SetVisible(true);
}

void TLMBookLibFrm::PreviewHidden()
{
    FBookPreview->SetVisible(false);
    ltMain->SetVisible(true);
}

// ---------------------------------------------------------------- the preview's events

void TLMBookLibFrm::BookDownloadDone(const QString& fileName)
{
    // Frees every device tile, so the current book is looked up only afterwards.
    ListDeviceBooks();
    // Moves the choice from the server item to the new file's tile. ReadBook depends on this, as
    // it refuses a server item; the result is null when the file was not listed as a book.
    FCurrentItem = DeviceBookOfFile(fileName);
}

void TLMBookLibFrm::ReadBook()
{
    // Without a handler nothing happens and the library stays open.
    if (!FCurrentItem || !OnBookSelect)
        return;
    // A server book READ after its download is read from its file on the device.
    const QString file = FCurrentItem->IsServerBook() ? QString() : QFileInfo(FCurrentItem->FileName()).fileName();
    if (file.isEmpty())
        return;
    // Called through a copy, which stays whole even if the handler assigns OnBookSelect. The frame
    // is used again after the call, so the handler must not free it.
    const auto handler = OnBookSelect;
    handler(this, file, false);
    SetVisible(false);
    CloseLibrary();
}

// Takes the full path of a book table. The order matters: listeners first, then the table, then
// its side files, and the tile last, so a failed delete leaves book, side files and tile together.
void TLMBookLibFrm::RemoveBook(const QString& fileName)
{
    if (OnBookRemove)
        OnBookRemove(this, fileName);
    // The reader has closed the book when it was the open one: it has nothing to go back to,
    // whether or not the files go.
    if (sameFoldingAZ(fileName, OpeningBook))
        cmdBack->SetEnabled(false);
    // A table that is already gone counts as removed, so its side files and tile are still cleared
    // away.
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName)) {
        // The book stays, and with it the learner's words of it and its tile.
        services::AppMessageDialog(kBookLibCannotRemove, services::TMsgDlgType::mtError, services::mbOK);
        return;
    }
    // The side files lie in the table's folder under the book's name, each with its own extension.
    // A failure to remove one is not reported.
    const QString base = QFileInfo(fileName).absolutePath() + u'/' + BookNameOf(fileName);
    for (const QString& file : {base + QLatin1String(kBookMemoExt), base + QLatin1String(kBookVocabularyExt)})
        if (QFileInfo::exists(file))
            QFile::remove(file);
    // Matches the path kept in the tile, so it works although the file is gone.
    TReadingBookItem* removed = DeviceBookOfFile(fileName);
    // When no path matches, the book shown in the preview is taken, unless it is a server item,
    // which the shelf owns.
    if (!removed && FCurrentItem && !FCurrentItem->IsServerBook())
        removed = FCurrentItem;
    if (removed) {
        // The book whose thumbnail is being made holds the queue: its step goes with it, so
        // the queue moves on by itself.
        const bool inFlight = !FDwlCoverList.empty() && FDwlCoverList.front().Get() == removed && !timeLoading->Enabled();
        // If timeLoading was still waiting, its tick will take the new front by itself; a second
        // start is needed just for the item that was being made.
        std::erase_if(FDwlCoverList, [removed](const ui::TWeakRef<TReadingBookItem>& queued) {
            return !queued || queued.Get() == removed;
        });
        // Leaves the list before it is deleted, so hit tests and lookups can't meet a freed tile.
        std::erase(FDeviceItems, removed);
        removed->StopDownloading();
        delete removed;
        if (inFlight)
            nextThumbnail();
    }
    // May point at the tile just deleted.
    FCurrentItem = nullptr;
    PreviewHidden();
}

// ---------------------------------------------------------------- the top bar

void TLMBookLibFrm::cmdBackClick()
{
    // A running book download ends with the library instead of going on behind a hidden page.
    FBookPreview->StopDownloading();
    CloseLibrary();
}

// Hides the frame before telling the owner. ReadBook comes through here too, so OnBookClose
// follows OnBookSelect when a book is read.
void TLMBookLibFrm::CloseLibrary()
{
    SetVisible(false);
    if (OnBookClose)
        OnBookClose(this);
}

// Works as a toggle: a second click closes the panel.
void TLMBookLibFrm::cmdSortByClick()
{
    if (ltSort->Visible()) {
        ltSort->SetVisible(false);
        return;
    }
    ltSort->SetVisible(true);
    // Placed at each opening because the frame's width may have changed: at width 1000 the panel's
    // left edge is 1000 - 220 = 780, right below the top bar.
    panSort->SetPosition(Width() - panSort->Width(), kTopHeight);
    ltSort->BringToFront();
}

void TLMBookLibFrm::ltSortMouseDown()
{
    ltSort->SetVisible(false);
}

// Sorts the server shelf; the device strip keeps its file name order. A click that hits no row
// changes nothing and leaves the panel open.
void TLMBookLibFrm::ListOptionsMouseClicked(int row)
{
    controls::TQRTListItem* chosen = ListOptions->GetListItem(row);
    if (!chosen)
        return;
    FServerBooks->SetSortBy(chosen->Data);
    // Sets every row, so exactly the chosen one ends up ticked.
    for (int i = 0; i < ListOptions->Count(); ++i)
        ListOptions->GetListItem(i)->Number = i == row ? kTicked : kUnticked;
    // The numbers were written straight into the items, so the list has to be told to show them.
    ListOptions->Model().UpdateControl();
    ltSort->SetVisible(false);
}

// Swaps the two buttons along with the style, so the visible one again offers the other view.
// Device tiles keep the cell style that ArrangeDeviceItems gives them.
void TLMBookLibFrm::cmdViewListClick()
{
    ltSort->SetVisible(false);
    cmdViewList->SetVisible(false);
    cmdViewCells->SetVisible(true);
    FServerBooks->SetViewStyle(kBookListStyle);
}

// The mirror of cmdViewListClick; the two must keep the buttons opposite.
void TLMBookLibFrm::cmdViewCellsClick()
{
    ltSort->SetVisible(false);
    cmdViewList->SetVisible(true);
    cmdViewCells->SetVisible(false);
    FServerBooks->SetViewStyle(kBookCellStyle);
}

} // namespace lumora::lessons
