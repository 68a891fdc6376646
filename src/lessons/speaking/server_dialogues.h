#pragma once
// TLMSpeakMoreDlgFrm: the DIALOGUES page of the basic conversations, through which the learner
// gets practice dialogues from the content server. It shows the server's list
// (dialog_list.h) as a grid of tiles (dialog_thumb_item.h), downloads a dialogue when its tile
// is tapped, keeps the downloaded files in the Dialogs folder, opens one in the dialogue
// practice page it hosts, remembers the last one ("SpeakingDialog") and deletes all the
// downloaded dialogues on request.
//
// The list: the text of the current run is kept for every page of the run (the program
// fetches it once); while it is empty the page asks whether the server can be reached and
// fetches "Speaking/Dialogs.list" (TLMSpeakingGetList), else reads its local copy
// "Dialogs.list" (server_list.h's copy form) from the Dialogs folder. A fetched list that
// gives at least one tile replaces the copy (atomically); one that gives none (an error page,
// an empty answer) or a failed fetch leaves the copy and shows it. With neither, the error
// layout offers RELOAD.
//
// Thumbnails are loaded for the tiles in view only, one after another, two ticks of the
// scroll timer after the grid last moved.
//
// A dialogue is downloaded into the Dialogs folder through a ".part" file (download_job.h)
// that takes the real name only when it arrived whole (as long as the server announced) AND
// reads as a dialogue file, so a server's error page or a cut transfer never becomes a ready
// tile; it is then opened from the file. A failure says "Cannot load dialogue." on the
// download panel, whose list button returns to the list. A local dialogue file that no longer
// reads as one is removed (its tile offers the download again) and the same message shows.
//
// The stored "SpeakingDialog" is used only by its name part, and only when that is a name the
// list could have given; a missing or damaged file starts the page on the list.
//
// Timers are driven through their handlers (public, for the tests): Waiting loads the list,
// timeWaitDownload starts a download, timeScroll waits for the grid to rest, timeThumbnail
// loads the next thumbnail.
//
// Everything the page starts belongs to it: freeing the page stops the list fetch, the
// download and the thumbnail fetches, and no result reaches a freed page. Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QObject;

namespace lumora::ui {
class TImage;
class TLayout;
class TRectangle;
class TTimer;
}
namespace lumora::base {
class TDEXImage;
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::editor {
class TAniIndicator;
}

namespace lumora::lessons {

class TDialogThumbItem;
class TDownloadJob;
class TLMSpeakPracticeFrm;
struct TDownloadJobResult;

inline const QString kSpeakNoInternet = QStringLiteral("Bạn đang không kết nối internet!");
inline const QString kSpeakCannotLoadDialogue = QStringLiteral("Cannot load dialogue.");
inline const QString kSpeakNoServerList = QStringLiteral("Cannot get speaking dialogues on server.");
inline const QString kSpeakConfirmDeleteAll =
    QStringLiteral("Bạn muốn xóa tất cả các bài đàm thoại đã tải?\r\n(Bạn có thể xóa cho trống chỗ trên máy, "
                   "khi cần bạn vẫn có thể tải lại.)");
// A dialogue file larger than this is no dialogue.
inline constexpr qsizetype kMaxDialogueFileBytes = 64 * 1024 * 1024;
// The number list shows only on a list panel at least this wide.
inline constexpr float kDialogNumbersMinWidth = 370;

// Fetches the server's dialogue list into memory and hands the text over (8-bit text up to
// its first NUL; empty on any failure) once, on the main thread. It belongs to its owner.
class TLMSpeakingGetList : public ui::TComponent {
public:
    TLMSpeakingGetList(ui::TComponent* owner, const QString& url);
    bool Start();
    bool Running() const;
    std::function<void(const QString& text)> OnEnd;
    void SetStallTimeoutMs(int ms);

private:
    QString FUrl;
    TDownloadJob* FJob = nullptr;
};

class TLMSpeakMoreDlgFrm : public TLMVocChildFrm {
public:
    static constexpr int kWaitingMs = 25;
    static constexpr int kWaitDownloadMs = 10;
    static constexpr int kScrollMs = 1000;
    static constexpr int kThumbnailMs = 20;
    // Free megabytes a download needs.
    static constexpr float kDownloadSpaceMB = 3;

    explicit TLMSpeakMoreDlgFrm(ui::TComponent* AOwner);
    ~TLMSpeakMoreDlgFrm() override;

    // The list text of the run, shared by the pages (tests start each case without one).
    static const QString& ListText();
    static void ForgetListText();

    // When the page is deactivated it closes the practice.
    void ActiveChanged(bool OnOff) override;

    // Asks whether the content server can be reached and answers through `done` (now or
    // later, from the event loop); tests replace it.
    std::function<void(std::function<void(bool)> done)> InternetCheck;
    // Before the fetches start (tests shorten it).
    int StallTimeoutMs = 30000;

    // ---- timers' handlers ----
    void WaitingTimer();
    void timeWaitDownloadTimer();
    void timeScrollTimer();
    void timeThumbnailTimer();

    // ---- what the learner does ----
    // A tap on the grid at a point of the browser's content.
    void BrowserTap(QPointF contentPoint);
    void OpenTile(TDialogThumbItem* tile);
    // A click on the number list's entry of number n.
    void NumberClick(int n);
    // The grid moved (wheel, drag): thumbnails wait until it rests.
    void BrowserScrolled();
    void ScrollBrowserTo(double y);
    void BackToList();

    // ---- state ----
    const std::vector<TDialogThumbItem*>& Items() const { return FItems; }
    TDialogThumbItem* ItemByNumber(int number) const;
    TLMSpeakPracticeFrm* Practicer() const { return FPracticer; }
    bool ListLoaded() const { return FListLoaded; }
    bool DialogReady() const { return FDialogReady; }
    int DownloadedCount() const { return FDownloadedCount; }
    int CurrentIndex() const { return FCurrentIndex; }
    int ThumbnailStartIdx() const { return FThumbnailStartIdx; }
    int ThumbnailEndIdx() const { return FThumbnailEndIdx; }
    bool Downloading() const { return FDownload != nullptr; }
    // Columns of the grid at the browser's width.
    int Columns() const;
    // The Dialogs folder.
    QString Folder() const;

    // ---- the form ----
    ui::TLayout* Content = nullptr;
    base::TDexButton* cmdBack = nullptr;
    ui::TRectangle* panList = nullptr;
    ui::TLayout* panTop = nullptr;
    base::TDexButton* cmdListBack = nullptr;
    base::TDexButton* cmdDelete = nullptr;
    controls::TFxLabel* lbListTitle = nullptr;
    ui::TLayout* layoutError = nullptr;
    controls::TFxLabel* lbError = nullptr;
    base::TDexButton* cmdReload = nullptr;
    ui::TLayout* layoutListLoading = nullptr;
    editor::TAniIndicator* aniListLoading = nullptr;
    ui::TLayout* Browser = nullptr;
    ui::TLayout* BrowserContent = nullptr;
    ui::TLayout* panNumbers = nullptr;
    controls::TQRTListControl* listNumbers = nullptr;
    ui::TRectangle* panDownload = nullptr;
    ui::TLayout* panLoading = nullptr;
    ui::TImage* imgThumbnail = nullptr;
    controls::TFxLabel* lbDownloadTitle = nullptr;
    ui::TRectangle* pbDownload = nullptr;
    ui::TRectangle* pbDownloadFill = nullptr;
    editor::TAniIndicator* aniDownload = nullptr;
    ui::TLayout* panLoadError = nullptr;
    base::TDexButton* cmdReturnToList = nullptr;
    ui::TTimer* Waiting = nullptr;
    ui::TTimer* timeWaitDownload = nullptr;
    ui::TTimer* timeScroll = nullptr;
    ui::TTimer* timeThumbnail = nullptr;
    base::TDEXImage* dexBoards = nullptr;
    base::TDEXImage* dexStyles = nullptr;

    void Resize() override;

protected:
    // The operations a page of another look may replace.
    virtual void LoadInterfaceImages();
    virtual void CreatePracticePage();
    virtual void SetPracticePageVisible(bool visible);
    virtual bool LoadDialogue(QIODevice* stream);
    virtual QString GetDialogueTitle();
    virtual void ClosePracticePage();

private:
    void loadList();
    void listFetched(const QString& text);
    void showListError();
    void buildGrid();
    void arrangeTiles();
    void computeVisibleRange();
    void countDownloaded();
    void showListPanel();
    bool openFile(TDialogThumbItem* tile, bool fromDownload);
    void download(TDialogThumbItem* tile);
    void downloadEnded(const TDownloadJobResult& result);
    void showLoadError();
    void deleteAll();
    void layoutPanels();
    void setTitle(TDialogThumbItem* tile);

    TLMSpeakPracticeFrm* FPracticer = nullptr;
    std::vector<TDialogThumbItem*> FItems;
    TLMSpeakingGetList* FGetList = nullptr;
    TDownloadJob* FDownload = nullptr;
    ui::TWeakRef<TDialogThumbItem> FDownloadTile;
    int FThumbnailStartIdx = -1;
    int FThumbnailEndIdx = -1;
    int FThumbnailIdx = -1;
    int FScrollTicks = 0;
    bool FListLoaded = false;
    int FDownloadedCount = 0;
    bool FDialogReady = false;
    bool FOnline = false;
    bool FChecking = false;
    int FCurrentIndex = -1;
    QString FDownloadFile;
    QPointF FPressPoint;
    QPointF FPressContent;
    bool FPressed = false;
    bool FDragged = false;
    std::unique_ptr<QObject> FCheckContext;
    // Answers of the internet check that come after the page is gone find this expired.
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
