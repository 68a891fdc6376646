#pragma once
// TBookshelfFrm: the books of the content server as a shelf of cover tiles or as a list of
// rows (book_item.h's items). The library holds one such shelf below its device books.
//
// The list: GetBooksOnServer fills the shelf once. While the shelf has no list text it asks
// whether the server can be reached and fetches "Books/Books.list" in the background (the
// waiting indicator turns meanwhile; 30 s without bytes is a failure). A fetched list is taken
// only when it names at least one book (bookshelf_layout.h's ListHasBooks): it then replaces
// the copy "Books.list" of the Books folder (atomically). An error page, a cut or failed
// fetch, or no connection uses the copy instead; with neither the error panel "Cannot access
// server!" shows, whose RETRY forgets the list and fetches it again.
//
// Thumbnails load one at a time, in shelf order, each 10 ms after the previous one ended, and
// only while the shelf shows tiles: switching to rows pauses the queue after the download in
// flight, switching back resumes it.
//
// A tap on an item reports it (OnShowPreview); a drag scrolls the shelf.
//
// Everything the shelf starts belongs to it: freeing it stops the list fetch and every item's
// download, and no result reaches a freed shelf. Main thread only.

#include "lessons/common/download_job.h"
#include "platform/ui/frame.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace lumora::ui {
class TLayout;
class TTimer;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TAniIndicator;
}

namespace lumora::lessons {

class TReadingBookItem;

inline const QString kBookshelfServerError = QStringLiteral("Cannot access server!");
inline const QString kBookshelfNeedInternet = QStringLiteral("(Bạn cần kết nối internet để tải sách)");

class TBookshelfFrm : public ui::TFrame {
public:
    using TBookShowPreviewEvent = std::function<void(ui::TObject* sender, TReadingBookItem* book, bool onServer)>;
    static constexpr int kLoadCoverMs = 10;

    explicit TBookshelfFrm(ui::TComponent* owner);
    ~TBookshelfFrm() override;

    // Fills the shelf from the server's book list, once (see above).
    void GetBooksOnServer();
    // Stops the thumbnail queue.
    void StopLoading();
    // Sorts the shelf (TBookCompare's orders).
    void SetSortBy(int value);
    int SortBy() const { return FSortBy; }
    // The style of every shelf: kBookCellStyle (tiles, the start value) or kBookListStyle.
    static int ViewStyle();
    void SetViewStyle(int value);

    int BookCount() const { return int(FItems.size()); }
    const std::vector<TReadingBookItem*>& Items() const { return FItems; }
    // The items still waiting for their thumbnails, first in line first.
    const std::vector<TReadingBookItem*>& ThumbnailQueue() const { return FDwlCoverList; }
    TReadingBookItem* CurrentItem() const { return FCurrentItem; }
    const QString& ServerList() const { return FServerList; }
    // Whether the list is being asked for or fetched.
    bool Loading() const { return FChecking || FListJob != nullptr; }
    bool ServerErrorShown() const;

    // Not owned; handed to every item.
    const QImage* DefaultCover() const { return FDefaultCover; }
    void SetDefaultCover(const QImage* value) { FDefaultCover = value; }

    // The same as RETRY: an empty shelf forgets its list and fills itself again.
    void Retry();
    // A tap at a point of ListBooks: the item under it is reported.
    void ListTap(QPointF point);
    // Scrolls the shelf so that its content starts y points above the box.
    void ScrollTo(double y);

    // The timer's handler (public for the tests).
    void timeLoadCoverTimer();

    // How the shelf asks whether the server can be reached (now or later); tests replace it.
    TInternetCheck InternetCheck;
    // Before the fetches start (tests shorten it).
    int StallTimeoutMs = 30000;

    TBookShowPreviewEvent OnShowPreview;

    // ---- the form ----
    ui::TLayout* ListBooks = nullptr;
    ui::TLayout* ListContent = nullptr;
    ui::TLayout* ltServerError = nullptr;
    controls::TFxLabel* lbError = nullptr;
    controls::TFxLabel* Label4 = nullptr;
    base::TDexButton* cmdRetry = nullptr;
    editor::TAniIndicator* aniWaiting = nullptr;
    ui::TTimer* timeLoadCover = nullptr;

private:
    void downloadServerList();
    void listFetched(const TDownloadJobResult& result);
    bool loadLocalServerList();
    void saveServerList();
    void listReady();
    void buildServerItems();
    void arrangeItems();
    void showServerError();
    void loadNextThumbnail();
    void serverThumbnailDone(TReadingBookItem* item);
    void resumeThumbnails();
    TReadingBookItem* hitTestItem(QPointF point) const;
    QString booksFolder() const;
    void layoutPanels();

    std::vector<TReadingBookItem*> FItems;
    std::vector<TReadingBookItem*> FDwlCoverList;
    int FSortBy = 0;
    TReadingBookItem* FCurrentItem = nullptr;
    const QImage* FDefaultCover = nullptr;
    QString FServerList;
    bool FOnServer = false;
    bool FChecking = false;
    TDownloadJob* FListJob = nullptr;
    QPointF FPressContent;
    bool FPressed = false;
    std::unique_ptr<QObject> FCheckContext;
    // Answers of the internet check that come after the shelf is gone find this expired.
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
