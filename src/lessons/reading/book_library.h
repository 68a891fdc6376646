#pragma once
// TLMBookLibFrm: the library page of the reading module. A dark band at the top shows the
// books of the Books folder as a horizontal strip of cover tiles; below it the server shelf
// (bookshelf_frame.h) shows the books of the content server. A tap on a book opens its preview
// (book_preview.h) over the library, from which the learner reads, removes or downloads it.
//
// The device covers are made one after another first; only when the last one is done does the
// server shelf fetch its list (once). With no device book the shelf fetches at once.
//
// The frame tells its host through events which book to open (OnBookSelect: the file name
// without folder), which book is about to be deleted (OnBookRemove: the full path) and when
// the library closed (OnBookClose: the frame is hidden, the host frees it later).
//
// Everything the library starts belongs to it: freeing it stops the preview's download and
// every thumbnail step, and no result reaches a freed item. Main thread only.

#include "lessons/common/download_job.h"
#include "platform/ui/frame.h"

#include <QImage>
#include <QPointF>
#include <QString>

class QObject;

#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDEXImage;
class TDexPicture;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::editor {
class TAniIndicator;
}

namespace lumora::lessons {

class TBookPreviewFrm;
class TBookshelfFrm;
class TReadingBookItem;

inline const QString kBookLibNoInternet = QStringLiteral("No internet connected.");
inline const QString kBookLibCannotRemove = QStringLiteral("Không thể xóa quyển sách này!");

// The device strip's tiles.
inline constexpr int kDeviceTileWidth = 110;
inline constexpr int kDeviceTileHeight = 150;

class TLMBookLibFrm : public ui::TFrame {
public:
    using TLMSelectBookEvent = std::function<void(ui::TObject* sender, const QString& file, bool url)>;
    using TBookDeleteEvent = std::function<void(ui::TObject* sender, const QString& fileName)>;

    static constexpr int kLoadingMs = 5;
    static constexpr int kServerMs = 30;

    explicit TLMBookLibFrm(ui::TComponent* owner);
    // Stops the preview's download and the shelf's queue.
    ~TLMBookLibFrm() override;

    // Hides the preview and lists the device books; the host calls it after showing the frame.
    void LoadBooks();

    // The full path of the book open in the reader (set by the host).
    QString OpeningBook;
    // The library closed (hidden); the host frees it later.
    ui::TNotifyEvent OnBookClose;
    // Open the book file (a name without folder); url is false.
    TLMSelectBookEvent OnBookSelect;
    // The book fileName (full path) is about to be deleted.
    TBookDeleteEvent OnBookRemove;

    // How a tap on a server book asks whether the server can be reached; tests replace it.
    TInternetCheck InternetCheck;

    // ---- state (for the host and the tests) ----
    const std::vector<TReadingBookItem*>& DeviceItems() const { return FDeviceItems; }
    // The device items still waiting for their thumbnails, first in line first.
    std::vector<TReadingBookItem*> ThumbnailQueue() const;
    TReadingBookItem* CurrentItem() const { return FCurrentItem; }
    TBookshelfFrm* ServerBooks() const { return FServerBooks; }
    TBookPreviewFrm* BookPreview() const { return FBookPreview; }
    const QImage& DefaultCover() const { return FDefaultCover; }
    bool PreviewShown() const;

    // ---- handlers (public for the tests) ----
    void cmdBackClick();
    void cmdSortByClick();
    void ltSortMouseDown();
    void ListOptionsMouseClicked(int row);
    void cmdViewCellsClick();
    void cmdViewListClick();
    void ListDeviceLibMouseDown(float x, float y);
    void ListDeviceLibMouseMove(float x, float y);
    void ListDeviceLibMouseUp(float x, float y);
    void timeLoadingTimer();
    void timeServerTimer();
    // The device item under a point of ListDeviceLib (null for none).
    TReadingBookItem* DeviceHitTest(float x, float y) const;
    // The server shelf's OnShowPreview (and the strip's taps with onServer false).
    void ShowBookPreview(ui::TObject* sender, TReadingBookItem* book, bool onServer);

    // ---- the form ----
    base::TAdvPanel* panBackground = nullptr;
    ui::TLayout* ltMain = nullptr;
    base::TAdvPanel* panTop = nullptr;
    base::TDexButton* cmdBack = nullptr;
    base::TDexPicture* dexLibTitle = nullptr;
    base::TDexButton* cmdSortBy = nullptr;
    base::TDexButton* cmdViewCells = nullptr;
    base::TDexButton* cmdViewList = nullptr;
    base::TAdvPanel* panDevice = nullptr;
    base::TAdvPanel* panSubTitle = nullptr;
    base::TDexPicture* picSubTitle = nullptr;
    ui::TLayout* ListDeviceLib = nullptr;
    ui::TLayout* DeviceContent = nullptr;
    editor::TAniIndicator* aniWaiting = nullptr;
    ui::TLayout* ltBooks = nullptr;
    ui::TTimer* timeServer = nullptr;
    ui::TTimer* timeLoading = nullptr;
    ui::TLayout* ltSort = nullptr;
    base::TAdvPanel* panSort = nullptr;
    controls::TFxLabel* lbSort = nullptr;
    controls::TQRTListControl* ListOptions = nullptr;
    base::TDEXImage* dexTitle = nullptr;
    base::TDEXImage* dexSubTitle = nullptr;
    base::TDEXImage* dexCheckIcon = nullptr;

private:
    void LoadResources();
    void FillSortOptions();
    void ListDeviceBooks();
    void ArrangeDeviceItems();
    void DeviceThumbnailDone(TReadingBookItem* item);
    TReadingBookItem* DeviceBookOfTitle(const QString& title) const;
    TReadingBookItem* DeviceBookOfFile(const QString& fileName) const;
    void PreviewHidden();
    void BookDownloadDone(const QString& fileName);
    void ReadBook();
    void RemoveBook(const QString& fileName);
    void CloseLibrary();
    void clearDeviceItems();
    void nextThumbnail();
    void scrollDeviceTo(double x);
    void openPreview();
    QString booksFolder() const;
    // The device book a server book stands for: the file its code names, else the title.
    TReadingBookItem* DeviceBookOfServerItem(const TReadingBookItem& book) const;

    std::vector<TReadingBookItem*> FDeviceItems;
    std::vector<ui::TWeakRef<TReadingBookItem>> FDwlCoverList;
    TBookshelfFrm* FServerBooks = nullptr;
    TBookPreviewFrm* FBookPreview = nullptr;
    TReadingBookItem* FCurrentItem = nullptr;
    QImage FDefaultCover;
    QPointF FPressContent;
    bool FPressed = false;
    bool FChecking = false;
    std::unique_ptr<QObject> FCheckContext;
    // Internet answers that come after the library is gone find this expired.
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
