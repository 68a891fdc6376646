/*
 * Runs one transfer at a time as a chain of callbacks: start checks the connection, begin opens
 * the file and launches the worker, and onEnd judges the result and goes on to a retry, an error
 * report, or unpacking or renaming the file. FDownloading and FChecking keep a second transfer
 * out, FStopByUser makes a transfer end silently, and FDownloadingUnzip tells the retry timer and
 * the RETRY buttons which kind to repeat. Two one-shot timers carry the delayed steps, the finish
 * event and the automatic retry. PathAlias must be set before the first download, because begin
 * resolves the file path through it.
 */
#include "services/download_manager.h"

#include "services/common_routines.h"
#include "services/text_button.h"
#include "services/zip_unpack.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "platform/net/http_download.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "platform/core/timer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace lumora::services {

using lumora::base::TDexButton;
using lumora::ui::TAlignLayout;
using lumora::ui::TBounds;
using lumora::ui::TLabel;
using lumora::ui::TLayout;
using lumora::ui::TRectangle;

namespace {

constexpr lumora::base::TColor kOrange = 0x1E8CFF; // red in the low byte
constexpr float kStripHeight = 44;
constexpr float kButtonGap = 12;

TDexButton* makeButton(lumora::ui::TComponent* owner, lumora::ui::TControl* parent, const char* caption, float w,
                       float h, float fontSize, lumora::base::TColor back)
{
    return MakeTextButton(owner, parent, QString::fromLatin1(caption), w, h, fontSize, back);
}

TLabel* makeDetail(lumora::ui::TComponent* owner, TDexButton* button, const char* text)
{
    auto* l = new TLabel(owner);
    l->SetParent(button);
    l->SetAlign(TAlignLayout::Bottom);
    l->SetHeight(12);
    // Lets clicks on the text reach the button it lies on.
    l->SetHitTest(false);
    l->SetFont(lumora::ui::TFontSpec{QStringLiteral("DejaVu Sans"), 9, 0});
    l->SetFontColor(Qt::white);
    l->SetTextAlign(lumora::ui::TTextAlign::Center);
    l->SetText(QString::fromLatin1(text));
    return l;
}

} // namespace

TDownloadManager::TDownloadManager(lumora::ui::TComponent* owner)
    : TFrame(owner), FContext(std::make_unique<QObject>()),
      FStallTimeoutMs(lumora::net::THttpDownload::kDefaultStallTimeoutMs)
{
    // Sized before any panel exists: Resize then stops at its null test on FltDownloading. A
    // resize between the creation of FltDownloading and that of FltError would pass that test and
    // use panels that are still null.
    SetSize(320, kStripHeight);
    FreeSpace = GetFreeDiskSpace;

    FltDownloading = new TLayout(this);
    FltDownloading->SetParent(this);
    FltDownloading->SetVisible(false);

    FltAniWait = new TLayout(this);
    FltAniWait->SetParent(FltDownloading);
    FltAniWait->SetAlign(TAlignLayout::Left);
    FltAniWait->SetWidth(44);

    FltCancel = new TLayout(this);
    FltCancel->SetParent(FltDownloading);
    FltCancel->SetAlign(TAlignLayout::Right);
    FltCancel->SetWidth(44);
    FltCancel->SetVisible(false);
    FcmdCancel = makeButton(this, FltCancel, "X", 44, 44, 24, kOrange);
    FcmdCancel->SetAlign(TAlignLayout::Client);
    // onEnd raises no event for a transfer the user stopped, so the finish event is scheduled
    // here. This is what sets the "X" apart from StopDownload, which cancels without starting the
    // timer.
    FcmdCancel->OnClick = [this](lumora::ui::TObject*) {
        cancelTransfer();
        FWaitTimer->SetEnabled(true);
    };

    FLayout1 = new TLayout(this);
    FLayout1->SetParent(FltDownloading);
    FLayout1->SetAlign(TAlignLayout::Client);
    FpbDownload = new TRectangle(this);
    FpbDownload->SetParent(FLayout1);
    FpbDownload->SetAlign(TAlignLayout::Bottom);
    FpbDownload->SetHeight(14);
    FpbDownload->SetMargins(TBounds(8, 0, 8, 4));
    FpbDownload->SetFill(QColor::fromRgba(0x40FFFFFF));
    FpbDownload->SetStroke(Qt::transparent);
    FpbFill = new TRectangle(this);
    FpbFill->SetParent(FpbDownload);
    FpbFill->SetFill(QColor::fromRgba(0xFF69FF84));
    FpbFill->SetStroke(Qt::transparent);
    FpbFill->SetWidth(0);
    FlbFilename = new TLabel(this);
    FlbFilename->SetParent(FLayout1);
    FlbFilename->SetAlign(TAlignLayout::Client);
    FlbFilename->SetMargins(TBounds(8, 0, 8, 6));
    FlbFilename->SetFont(lumora::ui::TFontSpec{QStringLiteral("DejaVu Sans"), 14, 0});
    FlbFilename->SetVertTextAlign(lumora::ui::TTextAlign::Trailing);

    FltConnection = new TLayout(this);
    FltConnection->SetParent(this);
    FltConnection->SetAlign(TAlignLayout::Client);
    FltConnection->SetVisible(false);
    FcmdRetryConnect = makeButton(this, FltConnection, "RETRY", 130, 44, 16, kOrange);
    FlbConnectionDetail = makeDetail(this, FcmdRetryConnect, "No Internet");
    FcmdCancelConnect = makeButton(this, FltConnection, "CANCEL", 85, 44, 16, kOrange);

    FltError = new TLayout(this);
    FltError->SetParent(this);
    FltError->SetAlign(TAlignLayout::Client);
    FltError->SetVisible(false);
    FcmdRetry = makeButton(this, FltError, "RETRY", 145, 44, 16, kOrange);
    FlbErrorDetail = makeDetail(this, FcmdRetry, "Download error");
    FcmdReturn = makeButton(this, FltError, "CANCEL", 92, 44, 16, kOrange);

    // RETRY goes on with the counter as it stands: the automatic retries stay used up.
    auto retry = [this](lumora::ui::TObject*) { start(!FDownloadingUnzip); };
    FcmdRetryConnect->OnClick = retry;
    FcmdRetry->OnClick = retry;
    FcmdCancelConnect->OnClick = [this](lumora::ui::TObject*) { returnClick(); };
    FcmdReturn->OnClick = [this](lumora::ui::TObject*) { returnClick(); };

    FWaitTimer = new lumora::ui::TTimer(this);
    FWaitTimer->SetEnabled(false);
    FWaitTimer->SetInterval(kFinishDelayMs);
    // Switched off before the handler runs, so each start of the timer yields one finish event and
    // the handler may begin another download.
    FWaitTimer->OnTimer = [this](lumora::ui::TObject*) {
        FWaitTimer->SetEnabled(false);
        if (OnDownloadFinish)
            OnDownloadFinish(this);
    };
    FRetryTimer = new lumora::ui::TTimer(this);
    FRetryTimer->SetEnabled(false);
    FRetryTimer->SetInterval(kRetryDelayMs);
    // One shot as well. It goes back through start, so the connection is checked again before each
    // automatic retry.
    FRetryTimer->OnTimer = [this](lumora::ui::TObject*) {
        FRetryTimer->SetEnabled(false);
        start(!FDownloadingUnzip);
    };

    // FTextColor is still an invalid QColor, which differs from black, so this call passes the
    // equality test and really colours the label.
    SetTextColor(Qt::black);
    Resize();
}

TDownloadManager::~TDownloadManager()
{
    // The order matters. The timer and the transfer are stopped first, then the worker is waited
    // for, because it holds a raw pointer to the stream; only after that may the stream be closed
    // and the files removed. The alias must still exist here, since deleteTempFiles asks it for
    // the archive's path.
    FRetryTimer->SetEnabled(false);
    cancelTransfer();
    if (FThread)
        FThread->Wait();
    // Ends still queued for the frame are dropped with their context.
    FContext.reset();
    FThread.reset();
    closeStream();
    deleteTempFiles();
    FPathAlias = nullptr;
}

void TDownloadManager::SetRetryDelayMs(int ms)
{
    FRetryTimer->SetInterval(ms);
}

void TDownloadManager::SetTextColor(const QColor& color)
{
    if (color == FTextColor)
        return;
    FTextColor = color;
    FlbFilename->SetFontColor(color);
}

void TDownloadManager::SetEnableCancel(bool enable)
{
    if (enable == FCanCancel)
        return;
    // Only the "X" changes at once; the CANCEL buttons of the two other panels take this flag when
    // their panel is next shown.
    FCanCancel = enable;
    FltCancel->SetVisible(enable);
}

void TDownloadManager::SetHideIndicator(bool hide)
{
    if (hide == FHideIndicator)
        return;
    FHideIndicator = hide;
    FltAniWait->SetVisible(!hide);
}

void TDownloadManager::DownloadFile(const QString& url, const QString& description)
{
    FUrlFile = url;
    FlbFilename->SetText(description);
    FRetryCount = 0;
    FDownloadingUnzip = false;
    start(true);
}

// Nothing is unpacked on this path despite the name: FDownloadingUnzip marks the named-file kind,
// and start receives its negation as the archive flag.
void TDownloadManager::DownloadUnzipFile(const QString& url, const QString& fileName, const QString& description)
{
    FUrlFile = url;
    FFilename = fileName;
    FlbFilename->SetText(description);
    FRetryCount = 0;
    FDownloadingUnzip = true;
    start(false);
}

void TDownloadManager::StopDownload()
{
    cancelTransfer();
}

// Also switches off a pending automatic retry, when no worker exists and FThread is null. A
// running worker is only told to stop; the clean-up follows in onEnd.
void TDownloadManager::cancelTransfer()
{
    FStopByUser = true;
    FRetryTimer->SetEnabled(false);
    if (FThread)
        FThread->Cancel();
}

void TDownloadManager::start(bool archive)
{
    FDownloadSuccess = false;
    if (FDownloading || FChecking)
        return; // one transfer at a time; its end decides what follows
    // The check runs on a worker; the strip waits on the main thread's event loop meanwhile.
    FChecking = true;
    CheckInternetAvailable(FContext.get(), [this, archive](bool available) {
        // Cleared before anything else, so that RETRY on the connection panel can start a new
        // check.
        FChecking = false;
        if (available) {
            begin(archive);
            return;
        }
        FltError->SetVisible(false);
        FltDownloading->SetVisible(false);
        FcmdCancelConnect->SetVisible(FCanCancel);
        FltConnection->SetVisible(true);
        arrangePanel(FltConnection, FcmdRetryConnect, FcmdCancelConnect);
    });
}

// Reached only from start's check, with no transfer running, so the previous stream can be closed
// and the file truncated without disturbing a worker.
void TDownloadManager::begin(bool archive)
{
    FltConnection->SetVisible(false);
    FltError->SetVisible(false);
    FltDownloading->SetVisible(true);
    setProgress(0, 0);

    QString file;
    if (archive) {
        // An archive has no ".download" file; clearing the name leaves deleteTempFiles with just
        // the archive to remove.
        FTempFile.clear();
        file = FPathAlias->GetFullPath(QString::fromLatin1(kArchiveFileName));
    } else {
        const QString target = FPathAlias->GetFullPath(FFilename);
        const QFileInfo info(target);
        // Only the last extension is replaced: "EDS01.oda" is fetched as "EDS01.download" in the
        // same folder, which lets finishNamedFile put it in place with a plain rename.
        FTempFile = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".download");
        file = FTempFile;
    }
    // Every try starts from an empty file: old bytes past a new body's end would make a
    // complete download look damaged.
    closeStream();
    FDownloadingStream = std::make_unique<QFile>(file);
    // FDownloading is still false on this way out, so a later RETRY is not turned away by start.
    if (!FDownloadingStream->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FDownloadingStream.reset();
        reportError(QString::fromUtf8(kDwlErrorCannotCreateFile));
        return;
    }
    const QString address = archive ? ServerURL(FUrlFile) : FUrlFile;
    FDownloading = true;
    // A flag left from an earlier cancel would make onEnd drop this transfer without a result.
    FStopByUser = false;
    // The worker gets the bare stream pointer, so FDownloadingStream must stay open until onEnd or
    // until the destructor has waited for the worker.
    FThread = lumora::net::THttpDownload::Create(address, FDownloadingStream.get(), FContext.get());
    FThread->SetStallTimeoutMs(FStallTimeoutMs);
    FThread->OnProgress = [this](std::int64_t received, std::int64_t size) { setProgress(received, size); };
    FThread->OnDone = [this, archive](const lumora::net::TDownloadResult& r) { onEnd(archive, r); };
    FThread->Start();
}

void TDownloadManager::setProgress(std::int64_t received, std::int64_t size)
{
    FProgressMax = float(size);
    FProgressValue = float(received);
    const float full = FpbDownload->Width();
    // An unknown or zero size leaves the bar empty, and surplus bytes are capped at the full
    // width. With a bar 240 wide, 250 of 1000 bytes give a fill of 60.
    const float w = size > 0 ? full * float(std::min(received, size)) / float(size) : 0;
    FpbFill->SetBounds(0, 0, w, FpbDownload->Height());
}

// Decides what one finished try leads to. User stops are handled first, then automatic retries,
// then errors; only a transfer that passed all three is unpacked or renamed.
void TDownloadManager::onEnd(bool archive, const lumora::net::TDownloadResult& result)
{
    FThread.reset();
    // The size and the result of the flush have to be taken before closeStream destroys the file
    // object. The flush is tested because buffered bytes may still fail to reach the disk, for
    // instance when it is full.
    const std::int64_t stored = FDownloadingStream ? FDownloadingStream->size() : -1;
    const bool flushed = FDownloadingStream && FDownloadingStream->flush();
    closeStream();
    // Must be false before any retry, or start would return at once.
    FDownloading = false;
    if (FStopByUser) {
        FltDownloading->SetVisible(false);
        return;
    }
    // A length the server announced must be the length stored; an unknown one is taken when
    // the transfer ended without an error.
    const bool sizeOk = flushed && (result.DataSize < 0 || stored == result.DataSize);
    // An archive is fetched again after a failed transfer or a wrong size. A named file is fetched
    // again only when the transfer succeeded with a wrong size, say 990 bytes stored of 1000
    // announced; its failed transfers go to the error report below.
    const bool retry = archive ? (!result.Success || !sizeOk) : (result.Success && !sizeOk);
    if (retry) {
        automaticRetry();
        return;
    }
    FltDownloading->SetVisible(false);
    if (!result.Success) {
        reportError(QString::fromUtf8(kDwlErrorError));
        return;
    }
    if (archive) {
        QString why;
        // A failed unpacking is reported straight away and does not use up an automatic retry.
        if (unpack(why)) {
            FDownloadSuccess = true;
            FWaitTimer->SetEnabled(true);
        } else {
            reportError(QString::fromUtf8(kDwlErrorError));
        }
        return;
    }
    finishNamedFile();
}

void TDownloadManager::finishNamedFile()
{
    const QString target = FPathAlias->GetFullPath(FFilename);
    // A pack is opened with its own reader before it takes the real name, so a damaged body
    // never replaces or poses as the pack.
    if (PackCheck && !PackCheck(FTempFile)) {
        QFile::remove(FTempFile);
        reportError(QString::fromUtf8(kDwlErrorError));
        return;
    }
    // QFile::rename does not overwrite an existing file, so an older pack of that name has to go
    // first.
    QFile::remove(target);
    if (!QFile::rename(FTempFile, target)) {
        reportError(QString::fromUtf8(kDwlErrorError));
        return;
    }
    FDownloadSuccess = true;
    FWaitTimer->SetEnabled(true);
}

// With a limit of 2, the first and second bad tries start the timer and the third reports the
// error. The downloading panel stays visible during the pause. Only DownloadFile and
// DownloadUnzipFile set the counter back to zero.
void TDownloadManager::automaticRetry()
{
    ++FRetryCount;
    if (FRetryCount > kMaxAutomaticRetries) {
        FltDownloading->SetVisible(false);
        reportError(QString::fromUtf8(kDwlErrorError));
        return;
    }
    FRetryTimer->SetEnabled(true);
}

bool TDownloadManager::unpack(QString& why)
{
    const TUnpackResult r = UnpackZip(FPathAlias->GetFullPath(QString::fromLatin1(kArchiveFileName)),
                                      FPathAlias->Folder(), AutoUnzip, FreeSpace);
    // The archive is deleted whether or not it unpacked, so a RETRY downloads it anew.
    deleteTempFiles();
    why = r.Error;
    return r.Success;
}

// A handler in OnDownloadError takes over completely: the method returns before touching the
// panels. Neither way starts FWaitTimer, so a finish event follows only once the user presses
// CANCEL.
void TDownloadManager::reportError(const QString& message)
{
    FDownloadSuccess = false;
    if (OnDownloadError) {
        OnDownloadError(this, message);
        return;
    }
    FltConnection->SetVisible(false);
    FltDownloading->SetVisible(false);
    FcmdReturn->SetVisible(FCanCancel);
    FltError->SetVisible(true);
    arrangePanel(FltError, FcmdRetry, FcmdReturn);
}

void TDownloadManager::deleteTempFiles()
{
    // The destructor also comes here for a frame that was never given an alias.
    if (!FPathAlias)
        return;
    const QString archive = FPathAlias->GetFullPath(QString::fromLatin1(kArchiveFileName));
    if (QFile::exists(archive))
        QFile::remove(archive);
    if (!FTempFile.isEmpty() && QFile::exists(FTempFile))
        QFile::remove(FTempFile);
}

void TDownloadManager::closeStream()
{
    if (FDownloadingStream)
        FDownloadingStream->close();
    FDownloadingStream.reset();
}

void TDownloadManager::returnClick()
{
    // CANCEL on either panel ends the download as unsuccessful: pending retries stop, temporary
    // files go, and the owner finds Success false in the finish event.
    FRetryTimer->SetEnabled(false);
    deleteTempFiles();
    FltError->SetVisible(false);
    FltDownloading->SetVisible(false);
    FltConnection->SetVisible(false);
    FDownloadSuccess = false;
    FWaitTimer->SetEnabled(true);
}

// Centres the buttons along the panel's bottom edge. In a panel 320 wide, buttons of 130 and 85
// with the gap of 12 take 227, so RETRY starts at 46.5 and CANCEL at 188.5; RETRY alone starts at
// 95. The callers make CANCEL visible, this method only hides it.
void TDownloadManager::arrangePanel(TLayout* panel, TDexButton* retry, TDexButton* cancel)
{
    const float y = panel->Height() - retry->Height();
    if (FCanCancel) {
        const float x = (panel->Width() - retry->Width() - cancel->Width() - kButtonGap) / 2;
        retry->SetPosition(x, y);
        cancel->SetPosition(x + retry->Width() + kButtonGap, y);
    } else {
        cancel->SetVisible(false);
        retry->SetPosition((panel->Width() - retry->Width()) / 2, y);
    }
}

void TDownloadManager::Resize()
{
    TFrame::Resize();
    if (!FltDownloading)
        return; // sized while being built
    // FltDownloading has no alignment, so it is placed by hand: at most 44 high and centred
    // vertically. In a frame 100 high it starts at 28.
    const float h = std::min(kStripHeight, Height());
    FltDownloading->SetBounds(0, (Height() - h) / 2, Width(), h);
    // The buttons are placed by hand too and must follow the new width; a hidden panel is arranged
    // when it is shown.
    if (FltConnection->Visible())
        arrangePanel(FltConnection, FcmdRetryConnect, FcmdCancelConnect);
    if (FltError->Visible())
        arrangePanel(FltError, FcmdRetry, FcmdReturn);
}

} // namespace lumora::services
