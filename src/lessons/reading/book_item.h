#pragma once
// TReadingBookItem: one book on a shelf, drawn as a cover tile (cell style, 0) or as a text row
// (list style, 1). The same item serves a book of the device (SetHardDiskInfo: a book table of
// the Books folder) and a book of the content server (SetServerInfo: one line of the server's
// book list, book_files.h).
//
// The thumbnail of a device book is made from the book's cover record (the "Contents" picture
// of record 1) fitted into 100 x 150, proportions kept; a cover without a size gives none. The
// thumbnail of a server book is "<code>_tb.jpg" of the Books folder when that decodes, else it
// is downloaded from the server's book folder; a download is kept (and written to the Books
// folder through a temporary name) only when it arrived whole and decodes as a picture. Without
// a thumbnail the shelf's default cover is drawn.
//
// Every thumbnail step that is not stopped ends with OnThumbnailDone, so a shelf can go on with
// its next item. The item owns its downloads and its queued thumbnail step: StopDownloading or
// freeing the item drops them, and nothing reaches a freed item. An item whose server line has
// no plain code fetches nothing.
//
// TBookCompare orders the items of a shelf: by creation time (1), by title (2) or in the order
// of creation (any other value).
//
// Main thread only.

#include "lessons/common/download_job.h"
#include "platform/ui/frame.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::ui {
class TLayout;
}

namespace lumora::lessons {

// Sort orders of a shelf.
inline constexpr int kBookSortByCreation = 0;
inline constexpr int kBookSortByTime = 1;
inline constexpr int kBookSortByTitle = 2;

// View styles.
inline constexpr int kBookCellStyle = 0;
inline constexpr int kBookListStyle = 1;

// The thumbnail's box and the cover band of a tile.
inline constexpr int kBookThumbnailWidth = 100;
inline constexpr int kBookThumbnailHeight = 150;
// A downloaded thumbnail, introduction or cover larger than this is refused.
inline constexpr qsizetype kMaxBookThumbnailBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMaxBookIntroBytes = 16 * 1024 * 1024;
inline constexpr qsizetype kMaxBookCoverBytes = 16 * 1024 * 1024;

// The size of a cover fitted into width x height with its proportions kept (each side rounded
// to the nearest pixel); an empty size for a cover or a box without area.
QSize FitBookCover(QSize cover, int width, int height);
// A thumbnail of cover fitted into width x height (transparent around nothing: the picture
// has the fitted size); a null picture for a cover without area.
QImage MakeBookThumbnail(const QImage& cover, int width, int height);

class TReadingBookItem : public ui::TFrame {
public:
    using TThumbnailDone = std::function<void(TReadingBookItem* sender, int index)>;
    using TCoverDone = std::function<void(TReadingBookItem* sender, const QByteArray& bytes)>;
    using TIntroDone = std::function<void(TReadingBookItem* sender)>;

    explicit TReadingBookItem(ui::TComponent* owner);
    ~TReadingBookItem() override;

    // A device book: fileName is the book table's full path. defaultCover is not owned.
    void SetHardDiskInfo(const QString& fileName, bool audioBook, int index, const QImage* defaultCover);
    // A server book from one line of the book list ("title\kind\code\size text").
    void SetServerInfo(const QString& info, int index, const QImage* defaultCover);
    void SetCreatedTime(const QDateTime& time);

    // A picture of the book's cover record; null when the table or its picture is missing.
    QImage GetJPEGCover() const;
    // Device item: makes the thumbnail (queued on the main thread), then OnThumbnailDone.
    void LoadCover();
    // Server item: the thumbnail, introduction and full cover below baseURL (the server's
    // book folder, ending in "/"). The introduction goes to docView (not owned; freeing it
    // first is allowed: its bytes are then dropped).
    void DownloadThumbnail(const QString& baseURL);
    void DownloadIntroduction(const QString& baseURL, editor::TDocumentView* docView);
    void DownloadCover(const QString& baseURL);
    // Drops every download and the queued thumbnail step without their events.
    void StopDownloading();

    void SetDefaultCover(const QImage* value);
    void SetViewStyle(int value);
    int ViewStyle() const { return FViewStyle; }

    int BookIndex() const { return FIndex; }
    void SetBookIndex(int value) { FIndex = value; }
    int BookID() const { return FBookID; }
    void SetBookID(int value) { FBookID = value; }

    // The thumbnail, else the default cover, else a null picture.
    QImage Cover() const;
    bool HasThumbnail() const { return !FCover.isNull(); }
    const QString& Title() const { return FTitle; }
    // Device item: the book's full path; server item: the book's code (empty when not plain).
    const QString& FileName() const { return FFileName; }
    bool HasAudio() const { return FAudioBook; }
    bool IsServerBook() const { return FServerBook; }
    const QString& CreatedTime() const { return FCreateTime; }
    const QString& DataSizeInfo() const { return FDataSizeInfo; }
    QString BookStyle() const;
    bool Downloading() const;

    // How the item asks whether the internet can be reached before the introduction and cover
    // downloads; the services' check when empty.
    TInternetCheck InternetCheck;
    // Before a download starts (tests shorten it).
    int StallTimeoutMs = 30000;

    TThumbnailDone OnThumbnailDone;
    TIntroDone OnFinishIntro;
    TCoverDone OnFinishCover;

    controls::TFxLabel* lbTitle = nullptr;
    ui::TLayout* ltViewList = nullptr;
    controls::TFxLabel* lbInfo = nullptr;
    controls::TFxLabel* lbTitle2 = nullptr;

protected:
    void Paint(QPainter& canvas) override;
    // Forgets the introduction's view when it is freed before its fetch ends.
    void Notification(ui::TComponent* component, ui::TOperation operation) override;

private:
    void loadTitle();
    bool loadCachedThumbnail();
    void makeThumbnail(int width, int height);
    void coverDone();
    void placeTitleBelowCover();
    void saveThumbnail(const QByteArray& bytes);
    void thumbnailDone();
    void setInfoText();
    QString thumbnailFile() const;
    QString serverURL(const QString& baseURL, const char* suffix) const;
    // Starts a memory fetch into slot; ended runs for an end that was not a cancel. False
    // (nothing started) for an empty address or a refused start.
    bool startFetch(TDownloadJob*& slot, const QString& url, qsizetype maxBytes,
                    std::function<void(const TDownloadJobResult&)> ended);
    // Runs start when the internet can be reached, unless the item stopped or went first.
    void whenOnline(std::function<void()> start);

    int FIndex = 0;
    int FBookID = 0;
    int FViewStyle = kBookCellStyle;
    const QImage* FDefaultCover = nullptr;
    editor::TDocumentView* FIntroDoc = nullptr;
    QImage FCover;
    QString FTitle;
    QString FFileName;
    bool FAudioBook = false;
    bool FServerBook = false;
    QString FCreateTime;
    QString FDataSizeInfo;
    TDownloadJob* FThumbJob = nullptr;
    TDownloadJob* FIntroJob = nullptr;
    TDownloadJob* FCoverJob = nullptr;
    std::unique_ptr<QObject> FCheckContext;
    // The life of the queued thumbnail step and of pending internet answers: reset drops them.
    std::shared_ptr<int> FLife;
};

class TBookCompare {
public:
    explicit TBookCompare(int sortBy) : SortBy(sortBy) {}
    // <0, 0 or >0 as left comes before, with or after right.
    int Compare(const TReadingBookItem& left, const TReadingBookItem& right) const;
    bool operator()(const TReadingBookItem* left, const TReadingBookItem* right) const
    {
        return Compare(*left, *right) < 0;
    }
    int SortBy;
};

// Texts compared unit by unit with a to z taken as A to Z; a start of the other comes first.
int CompareBookTexts(const QString& left, const QString& right);

} // namespace lumora::lessons
