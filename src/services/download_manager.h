#pragma once
// TDownloadManager: the 44-high strip that screens embed wherever the learner downloads a
// pack. It checks the internet connection first, shows the description with a progress bar,
// lets the learner cancel ("X"), retries a failed transfer automatically twice (the pause is
// a timer: nothing holds the main thread), offers RETRY and CANCEL after a failure or without
// a connection, and hands the owner one finish event.
//
// Two kinds of download:
//   DownloadFile        a server path (ServerURL) stored as "dwnfile.zip" in the PathAlias
//                       folder, unpacked there (zip_unpack.h refuses unsafe entries), then
//                       deleted;
//   DownloadUnzipFile   a full address stored under the target's name with the extension
//                       ".download", checked by PackCheck (the pack opened with its own
//                       reader) and then renamed to the target. A pack that does not open is
//                       removed and reported; a failed rename is reported, never success.
// Each try writes its file from empty. A body shorter than announced, 30 s without bytes,
// or a size differing from the announced one fails the try.
//
// OnDownloadFinish comes 100 ms (WaitTimer) after a success, a cancel with "X", or either
// CANCEL button; the owner reads Success and StoppedByUser there. OnDownloadError, when
// set, replaces the frame's own error panel.
//
// Main thread only. Destroying the frame cancels a running transfer and waits for its worker
// (a cancel ends it at once), then removes the temporary files.

#include "platform/ui/frame.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QFile;
class QObject;

namespace lumora::ui {
class TLabel;
class TLayout;
class TRectangle;
class TTimer;
}
namespace lumora::base {
class TDexButton;
class TPathAlias;
}
namespace lumora::net {
class THttpDownload;
struct TDownloadResult;
}

namespace lumora::services {

inline constexpr const char* kDwlErrorCannotCreateFile = "Không thể tạo file để tải dữ liệu!";
inline constexpr const char* kDwlErrorError = "Có lỗi trong quá trình tải dữ liệu.";
inline constexpr const char* kArchiveFileName = "dwnfile.zip";

using TDownloadErrorEvent = std::function<void(lumora::ui::TObject* sender, const QString& message)>;

class TDownloadManager : public lumora::ui::TFrame {
public:
    static constexpr int kMaxAutomaticRetries = 2;
    static constexpr int kRetryDelayMs = 3000;
    static constexpr int kFinishDelayMs = 100;

    explicit TDownloadManager(lumora::ui::TComponent* owner = nullptr);
    ~TDownloadManager() override;

    void DownloadFile(const QString& url, const QString& description);
    void DownloadUnzipFile(const QString& url, const QString& fileName, const QString& description);
    // Cancels without an event.
    void StopDownload();

    lumora::base::TPathAlias* PathAlias() const { return FPathAlias; }
    void SetPathAlias(lumora::base::TPathAlias* alias) { FPathAlias = alias; }
    QColor TextColor() const { return FTextColor; }
    void SetTextColor(const QColor& color);
    bool EnableCancel() const { return FCanCancel; }
    void SetEnableCancel(bool enable);
    bool HideIndicator() const { return FHideIndicator; }
    void SetHideIndicator(bool hide);
    bool StoppedByUser() const { return FStopByUser; }
    bool Success() const { return FDownloadSuccess; }
    bool Downloading() const { return FDownloading; }
    // Unpack an archive with its sub-folders instead of file by file.
    bool AutoUnzip = false;
    // Opens a finished named-file download with the pack's own reader; true when it opens.
    // Unset, every body is accepted.
    std::function<bool(const QString& path)> PackCheck;
    // Free bytes of a folder's volume (the unpacking checks them first).
    std::function<std::int64_t(const QString&)> FreeSpace;

    lumora::ui::TNotifyEvent OnDownloadFinish;
    TDownloadErrorEvent OnDownloadError;

    // Tests shorten the waits.
    void SetRetryDelayMs(int ms);
    void SetStallTimeoutMs(int ms) { FStallTimeoutMs = ms; }

    // The panels and controls (tests and owners read them).
    lumora::ui::TLayout* ltDownloading() const { return FltDownloading; }
    lumora::ui::TLayout* ltConnection() const { return FltConnection; }
    lumora::ui::TLayout* ltError() const { return FltError; }
    lumora::ui::TLayout* ltCancel() const { return FltCancel; }
    lumora::ui::TLayout* ltAniWait() const { return FltAniWait; }
    lumora::ui::TLabel* lbFilename() const { return FlbFilename; }
    lumora::base::TDexButton* cmdCancel() const { return FcmdCancel; }
    lumora::base::TDexButton* cmdRetryConnect() const { return FcmdRetryConnect; }
    lumora::base::TDexButton* cmdCancelConnect() const { return FcmdCancelConnect; }
    lumora::base::TDexButton* cmdRetry() const { return FcmdRetry; }
    lumora::base::TDexButton* cmdReturn() const { return FcmdReturn; }
    // The detail line under the RETRY buttons ("No Internet", "Download error").
    lumora::ui::TLabel* lbConnectionDetail() const { return FlbConnectionDetail; }
    lumora::ui::TLabel* lbErrorDetail() const { return FlbErrorDetail; }
    float ProgressMax() const { return FProgressMax; }
    float ProgressValue() const { return FProgressValue; }
    int RetryCount() const { return FRetryCount; }
    // The temporary file of the current named-file download (empty for archives).
    const QString& TempFile() const { return FTempFile; }

    void Resize() override;

private:
    void start(bool archive);
    void begin(bool archive);
    void onEnd(bool archive, const lumora::net::TDownloadResult& result);
    void automaticRetry();
    bool unpack(QString& why);
    void finishNamedFile();
    void reportError(const QString& message);
    void deleteTempFiles();
    void closeStream();
    void cancelTransfer();
    void returnClick();
    void setProgress(std::int64_t received, std::int64_t size);
    void arrangePanel(lumora::ui::TLayout* panel, lumora::base::TDexButton* retry, lumora::base::TDexButton* cancel);

    lumora::base::TPathAlias* FPathAlias = nullptr;
    QColor FTextColor;
    std::unique_ptr<QFile> FDownloadingStream;
    std::shared_ptr<lumora::net::THttpDownload> FThread;
    // Callbacks of the connection check and the worker land on this object; destroying it
    // drops those still queued.
    std::unique_ptr<QObject> FContext;
    bool FDownloadSuccess = false;
    bool FDownloading = false;
    // An internet check is under way (a second RETRY click must not start a second transfer).
    bool FChecking = false;
    int FRetryCount = 0;
    QString FUrlFile;
    QString FFilename;
    QString FTempFile;
    bool FDownloadingUnzip = false;
    bool FCanCancel = false;
    bool FStopByUser = false;
    bool FHideIndicator = false;
    int FStallTimeoutMs;
    float FProgressMax = 0;
    float FProgressValue = 0;

    lumora::ui::TLayout* FltDownloading = nullptr;
    lumora::ui::TLayout* FLayout1 = nullptr;
    lumora::ui::TLabel* FlbFilename = nullptr;
    lumora::ui::TRectangle* FpbDownload = nullptr;
    lumora::ui::TRectangle* FpbFill = nullptr;
    lumora::ui::TLayout* FltAniWait = nullptr;
    lumora::ui::TLayout* FltCancel = nullptr;
    lumora::base::TDexButton* FcmdCancel = nullptr;
    lumora::ui::TLayout* FltConnection = nullptr;
    lumora::base::TDexButton* FcmdRetryConnect = nullptr;
    lumora::base::TDexButton* FcmdCancelConnect = nullptr;
    lumora::ui::TLabel* FlbConnectionDetail = nullptr;
    lumora::ui::TLayout* FltError = nullptr;
    lumora::base::TDexButton* FcmdRetry = nullptr;
    lumora::base::TDexButton* FcmdReturn = nullptr;
    lumora::ui::TLabel* FlbErrorDetail = nullptr;
    lumora::ui::TTimer* FWaitTimer = nullptr;
    lumora::ui::TTimer* FRetryTimer = nullptr;
};

} // namespace lumora::services
