#pragma once
// TBookPreviewFrm: the library's page that presents one book before it is read: a picture of
// the book as a volume made from its cover and title, the title, the kind of book and its
// introduction. A book on the device offers READ and Remove; a book on the content server
// offers DOWNLOAD, which fetches "<code>.oda" into the Books folder with a progress bar.
//
// The download goes through a file job (download_job.h): the body is written under a
// temporary name and takes "<code>.oda" only when it arrived whole, has the length the server
// announced and opens as a book; anything else is a failed download, which leaves no
// temporary file and no half book behind. Hiding the preview cancels a running download
// without a message. The job belongs to the frame, so freeing the frame during a download
// drops its end.
//
// Main thread only.

#include "lessons/reading/book_files.h"

#include "base/core/general_types.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/frame.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TAniIndicator;
class TDocumentView;
struct TCharFormatHelper;
}

namespace lumora::lessons {

using ui::TBitmap;

class TDownloadJob;
class TReadingBookItem;

inline const QString kBookNoInternet = QStringLiteral("Bạn đang không kết nối internet!");
inline const QString kBookDownloadFailed = QStringLiteral("Có lỗi trong quá trình tải sách. Vui lòng tải lại!");
inline const QString kBookConfirmRemove = QStringLiteral("Bạn thật sự muốn xóa quyển sách này?");
inline const QString kBookCannotCreate = QStringLiteral("Không thể tạo file để tải sách!");

// The composed book picture's parts.
inline constexpr int kBookCoverWidth = 433;
inline constexpr int kBookCoverHeight = 682;
// The cover area never grows past this.
inline constexpr float kBookCoverAreaMax = 700;

// The cover area's width for a frame of that width: half of it, at most 700.
float BookCoverAreaWidth(float frameWidth);
// The size that ends a book list's size text ("12 MB", "A2, 850 KB", "1,5 GB"; units in any
// case) in megabytes; std::nullopt when the text does not end in a size.
std::optional<float> ParseBookSizeMB(const QString& sizeText);
// An introduction's text colour on the dark preview: black becomes white, a dark colour is
// lightened by 120, any other colour stays. The alpha byte is kept.
base::TAlphaColor PreviewTextColour(base::TAlphaColor colour);

// An introduction's character format on the dark preview: its colour as PreviewTextColour
// makes it, and the face "Cambria" drawn as "Merriweather".
void docPreviewCreateFont(editor::TCharFormatHelper& format);

// The book picture: the empty volume with the cover (stretched to 433 x 682) skewed onto its
// face, the title strip on its spine and, for an audio book, the audio badge. volume and
// badge may be null images (a drawn volume and no badge are used then); a null cover gives
// a plain face.
TBitmap MakeBookPicture(const TBitmap& volume, const TBitmap& badge, const TBitmap& cover, const QString& title,
                        bool hasAudio);

class TBookPreviewFrm : public ui::TFrame {
public:
    explicit TBookPreviewFrm(ui::TComponent* owner = nullptr);
    ~TBookPreviewFrm() override;

    // Takes the volume and audio badge pictures from the interface pack.
    virtual void LoadResources();
    // Presents the book at bookFile (a full path) on the device.
    virtual void ShowPreview(const QString& bookFile, const QString& title, bool hasAudio);
    // Presents a book of the server list; its cover comes later through CoverLoaded.
    virtual void ShowServerItemPreview(const TBookListItem& item);
    // The same for a shelf's item (not owned; null shows nothing). A server item downloads
    // the introduction into docPreview and the full cover for the picture.
    void ShowPreview(TReadingBookItem* item);
    void ShowServerItemPreview(TReadingBookItem* item);
    TReadingBookItem* CurrentItem() const { return FCurrentItem; }
    // The server cover's bytes (empty when its download failed).
    void CoverLoaded(const QByteArray& bytes);
    // The server introduction's download ended.
    void IntroLoaded();
    void StopDownloading();

    void cmdDownloadClick();
    void cmdReadClick();
    void cmdRemoveClick();
    void cmdHidePreviewClick();
    void FrameResize();

    bool Downloading() const { return FDownload != nullptr; }
    // The introduction document's memo data of the device book shown (empty for none).
    const QByteArray& Introduction() const { return FIntroduction; }
    const TBitmap& BigBook() const { return FBigBook; }
    const QString& CurrentFile() const { return FCurrentFile; }
    bool CoverWaiting() const { return FCoverWaiting; }
    bool IntroWaiting() const { return FIntroWaiting; }

    std::function<void()> OnHidePreview;
    // A book was downloaded to fileName; the library shows it as a device book.
    std::function<void(const QString& fileName)> OnDownloadDone;
    std::function<void()> OnReadBook;
    std::function<void(const QString& fileName)> OnRemoveBook;
    // How DOWNLOAD asks for the connection (the shell's check unless replaced).
    std::function<void(std::function<void(bool)> done)> InternetCheck;
    // Where books are kept (the data module's Books folder unless set).
    QString BooksFolder;
    // Before DOWNLOAD (tests shorten it).
    int StallTimeoutMs = 30000;

    ui::TLayout* layoutCover = nullptr;
    ui::TLayout* layoutTop = nullptr;
    ui::TLayout* ltInfo = nullptr;
    ui::TLayout* layoutDownload = nullptr;
    ui::TLayout* layoutDownloading = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    controls::TFxLabel* lbBookStyle = nullptr;
    controls::TFxLabel* lbSizeInfo = nullptr;
    controls::TFxLabel* lbDownloading = nullptr;
    editor::TDocumentView* docPreview = nullptr;
    base::TDexButton* cmdHidePreview = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    base::TDexButton* cmdRead = nullptr;
    ui::TControl* pbDownload = nullptr;
    // Turn while the server book's cover and introduction are on their way.
    editor::TAniIndicator* waiterCover = nullptr;
    editor::TAniIndicator* waiterIntro = nullptr;
    float Progress() const { return FProgress; }

private:
    QString booksFolder() const;
    void showTitle(const QString& title, bool hasAudio);
    void startDownload();
    void bookDownloaded(bool success, const QString& file);
    void hidePreview();
    void showWaiting(bool cover, bool intro);
    static void centreWaiter(editor::TAniIndicator* waiter);

    TReadingBookItem* FCurrentItem = nullptr;
    TBitmap FBook;
    TBitmap FAudioCover;
    TBitmap FDefaultCover;
    TBitmap FBigBook;
    QString FCurrentFile;
    QString FTitle;
    bool FHasAudio = false;
    QByteArray FIntroduction;
    std::optional<TBookListItem> FDownloadItem;
    TDownloadJob* FDownload = nullptr;
    float FProgress = 0;
    bool FCoverWaiting = false;
    bool FIntroWaiting = false;
    bool FChecking = false;
    bool FCancelled = false;
    std::unique_ptr<QObject> FCheckContext;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
