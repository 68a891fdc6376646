/*
 * Downloads an address into memory or into a file and lets scene scripts follow it. SetActive
 * starts the work; StartDownload builds a Transfer that owns the target, a size-limiting device
 * over it and the platform download. Progress runs the OnProgress macro, which may cancel, and the
 * end goes to DownloadDone, which commits the file or stores the data with the scene before the
 * end event is raised. FTransfer is non-null just while a download runs and so also serves as the
 * busy flag. The online check is separate and uses one probe shared by all downloader objects.
 */
#include "scene/interactive/downloader_object.h"

#include "platform/net/http_download.h"
#include "platform/net/reachability.h"
#include "scene/core/property_names.h"
#include "scene/core/scene.h"
#include "scene/core/script_host.h"
#include "scene/core/script_objects.h"
#include "scene/core/value_text.h"
#include "scene/core/variable_list.h"
#include "scene/objects/record_kind.h"
#include "scene/script/interpreter.h"
#include "scene/script/macro_compiler.h"
#include "scene/script/script_host_impl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace lumora::scene {

namespace {

constexpr int kOnProgress = 1;
constexpr int kOnlineProbeTimeoutMs = 2000;

// Writes through to the real target until the cap; past it every write fails, which fails the
// download. Only the download's worker writes it.
class TCappedDevice : public QIODevice {
public:
    // Opened at once, because QIODevice refuses writes on a device that is not open. The inner
    // device is only referenced and must outlive this one.
    TCappedDevice(QIODevice& inner, std::int64_t cap) : inner_(inner), cap_(cap) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // A block that would pass the cap is refused whole: with a cap of 100 and 90 written, 10
        // bytes go through and 11 fail. Comparing with the remainder avoids the overflow that
        // written_ + size could have.
        if (size > cap_ - written_)
            return -1;
        const qint64 n = inner_.write(data, size);
        // Only what the target really took is counted, so a short or failed write does not use up
        // the cap.
        if (n > 0)
            written_ += n;
        return n;
    }

private:
    QIODevice& inner_;
    std::int64_t cap_;
    std::int64_t written_ = 0;
};

// A script number of a byte count: saturated, never wrapped.
double ScriptCount(std::int64_t n)
{
    // 3000000000 bytes are reported as 2147483647, and a negative count such as -1 as 0.
    return static_cast<double>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
}

bool AllowedUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https"));
}

// The file a name of the scene's may be written to: relative, without "..", allowed by the
// path policy; empty when refused.
QString TargetPath(const TDGScene& scene, QString name)
{
    // Backslashes are turned first, so that the checks below see every separator: "a\..\b" splits
    // into "a", ".." and "b" and is refused. A name like "a..b" passes this check, as only a whole
    // part equal to ".." counts.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/')))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'));
    // Refusing the colon also stops drive-relative names such as "C:x", which are not absolute
    // paths and would pass the earlier test.
    if (parts.contains(QStringLiteral("..")) || name.contains(QLatin1Char(':')))
        return {};
    return PolicyPath(scene.PathRoots(), name, true);
}

// Holds the last answer and whether a probe is under way. Context is the object the probe's reply
// is tied to, so the reply does not depend on the downloader that asked.
struct TOnlineProbe {
    QString Host;
    quint16 Port = 80;
    bool Online = false;
    bool Running = false;
    QObject Context;
};

TOnlineProbe& OnlineProbe()
{
    // Built on first use and kept until the program ends; its QObject belongs to the thread that
    // makes that first call.
    static TOnlineProbe probe;
    return probe;
}

std::shared_ptr<TMacroList> Shared(std::unique_ptr<TMacroList> macro) { return std::shared_ptr<TMacroList>(std::move(macro)); }

} // namespace

// One running download: the target, the platform's transfer and the context its progress and
// end run on. Destroying it cancels the transfer, waits for the worker (a cancel acts at once)
// and drops its queued calls with the context, so nothing reaches a freed object.
struct TDGObjDownloader::Transfer {
    ~Transfer()
    {
        if (download) {
            download->Cancel();
            download->Wait();
        }
        // Dropped only after the wait: until the worker has stopped it could still queue calls for
        // the context.
        context.reset();
    }
    // The order of the members matters, as they are destroyed from last to first: the download
    // goes before the device it writes to, and the device before the file or buffer it refers to.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<TCappedDevice> device;
    std::shared_ptr<net::THttpDownload> download;
};

TDGObjDownloader::TDGObjDownloader()
{
    FActive = false;
    FID = -1;
    FStyle = kDownloaderKindCode;
}

TDGObjDownloader::~TDGObjDownloader() = default;

bool TDGObjDownloader::Downloading() const { return FTransfer != nullptr; }

// Without a scene, or while designing, the object stays inactive. Setting the value it already has
// does nothing, so another start needs false and then true. Setting false only changes the flag; a
// running transfer goes on.
void TDGObjDownloader::SetActive(bool value)
{
    if (!FParent || FParent->Designing()) {
        FActive = false;
        return;
    }
    if (value == FActive)
        return;
    FActive = value;
    if (FActive && !FURL.isEmpty())
        StartDownload();
}

// An id of 0 means no stored data, so repeated calls are harmless.
void TDGObjDownloader::FreeData()
{
    if (FDataID > 0 && FParent)
        FParent->ObjectManager().FreeData(FDataID);
    FDataID = 0;
}

// Needs FParent, which SetActive has checked. The previous result is freed before the new attempt.
// A file download without a name ends quietly, whereas a refused path or address is logged and
// raises the end event with FSuccess false.
void TDGObjDownloader::StartDownload()
{
    // One download at a time: its target and outcome are this object's.
    if (FTransfer)
        return;
    FreeData();
    if (FToFile && FFilename.isEmpty())
        return;
    FSuccess = false;
    auto transfer = std::make_unique<Transfer>();
    QIODevice* target = nullptr;
    if (FToFile) {
        const QString path = TargetPath(*FParent, FFilename);
        if (!path.isEmpty()) {
            // QSaveFile writes to a temporary file and replaces the target only on commit, so an
            // existing file stays intact until the download is complete.
            transfer->file = std::make_unique<QSaveFile>(path);
            if (!transfer->file->open(QIODevice::WriteOnly))
                transfer->file.reset();
        }
        if (!transfer->file) {
            FParent->Log(QStringLiteral("File access refused: %1").arg(FFilename));
            DoEndEvent();
            return;
        }
        target = transfer->file.get();
    } else {
        transfer->buffer = std::make_unique<QBuffer>();
        transfer->buffer->open(QIODevice::WriteOnly);
        target = transfer->buffer.get();
    }
    if (!AllowedUrl(FURL)) {
        FParent->Log(QStringLiteral("Download address refused: %1").arg(FURL));
        if (transfer->file)
            transfer->file->cancelWriting();
        DoEndEvent();
        return;
    }
    transfer->device = std::make_unique<TCappedDevice>(*target, SizeCap);
    transfer->download = net::THttpDownload::Create(FURL, transfer->device.get(), transfer->context.get());
    transfer->download->SetStallTimeoutMs(StallTimeoutMs);
    // The callback captures a plain pointer: a shared one stored inside the download itself would
    // keep it alive for ever. Capturing this is possible because destroying the Transfer ends the
    // callbacks first.
    net::THttpDownload* download = transfer->download.get();
    transfer->download->OnProgress = [this, download](std::int64_t received, std::int64_t dataSize) {
        bool cancel = false;
        DownloadProgress(received, dataSize, cancel);
        if (cancel)
            download->Cancel();
    };
    transfer->download->OnDone = [this](const net::TDownloadResult& result) { DownloadDone(result.Success); };
    // Stored before the start, because DownloadDone takes the transfer from FTransfer and must
    // find it there.
    FTransfer = std::move(transfer);
    FTransfer->download->Start();
}

void TDGObjDownloader::DownloadProgress(std::int64_t received, std::int64_t dataSize, bool& cancel)
{
    if (!macroOnProgress || !FParent)
        return;
    TDGScene& scene = *FParent;
    // No script is run while the scene is ending or freeing its objects.
    if (scene.FreeingObjects() || scene.Ending())
        return;
    // The extra reference keeps the macro alive while it runs, even if the script replaces or
    // clears this object's macros.
    const std::shared_ptr<TMacroList> held = macroOnProgress;
    auto* list = dynamic_cast<TMacroItemList*>(held->Compiled());
    if (!list)
        return;
    TVariableList variables;
    variables.AddVar(QStringLiteral("$Pos"), vkNumber, QString(), 0, ScriptCount(received));
    variables.AddVar(QStringLiteral("$Max"), vkNumber, QString(), 0, ScriptCount(dataSize));
    // Starts at 0; the script cancels by setting it to any other number, which is read back after
    // the run.
    variables.AddVar(QStringLiteral("$Cancel"), vkNumber, QString(), 0, 0);
    // The limits come from the current script host if it is of the known type; otherwise default
    // limits apply.
    const auto* host = dynamic_cast<const TScriptHostImpl*>(CurrentScriptHost());
    ExecuteCustom(scene, this, *list, variables, host ? host->Limits : TRunLimits{});
    if (const TVariableItem* v = variables.GetVar(QStringLiteral("$Cancel")))
        cancel = v->Value != 0;
}

// Taking the transfer out of FTransfer first means the object no longer counts as downloading, so
// a script run by the end event can start the next download.
void TDGObjDownloader::DownloadDone(bool success)
{
    // The transfer ends here; the worker has finished with the target.
    std::unique_ptr<Transfer> transfer = std::move(FTransfer);
    if (transfer->download)
        transfer->download->Wait();
    if (transfer->file) {
        // Only a whole download replaces the file.
        if (success)
            success = transfer->file->commit();
        else
            transfer->file->cancelWriting();
    }
    FSuccess = success;
    // An empty body stores nothing: the download then counts as successful while FDataID stays 0,
    // as StartDownload left it.
    if (success && transfer->buffer && !transfer->buffer->data().isEmpty() && FParent)
        FDataID = FParent->ObjectManager().AddDataFromBuffer(transfer->buffer->data());
    // The end is a call of this transfer's download: free it once the call has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held = std::shared_ptr<Transfer>(std::move(transfer))] {}, Qt::QueuedConnection);
    // Comes last, so that scripts reacting to the end already find the success flag and the data
    // id.
    DoEndEvent();
}

QString TDGObjDownloader::GetPropsText() const
{
    QString text = TDGObjBase::GetPropsText();
    text += QStringLiteral("URL:") + FURL + QLatin1Char('\r');
    text += QStringLiteral("ToFile:") + DGBoolToStr(FToFile) + QLatin1Char('\r');
    text += QStringLiteral("Filename:") + FFilename + QLatin1Char('\r');
    return text;
}

void TDGObjDownloader::SetPropText(const QString& key, const QString& value)
{
    if (key == QLatin1StringView("URL"))
        FURL = value;
    else if (key == QLatin1StringView("ToFile"))
        FToFile = DGStrToBool(value);
    else if (key == QLatin1StringView("Filename"))
        FFilename = value;
    else
        TDGObjBase::SetPropText(key, value);
}

void TDGObjDownloader::SetValue(int code, double number, const QString& text, TDGObjBase* object)
{
    switch (code) {
    case pcData:
        // Zero is the only value that acts, and it frees the data; 0.4 rounds to 0 and does so
        // too. The finite test comes first because lround has no defined result for NaN or
        // infinity.
        if (std::isfinite(number) && std::lround(number) == 0)
            FreeData();
        break;
    case pcFilename: FFilename = text; break;
    case pcURL: FURL = text; break;
    // NaN compares unequal to 0 and would otherwise switch the option on.
    case pcSaveToFile: FToFile = number != 0 && !std::isnan(number); break;
    default: TDGObjBase::SetValue(code, number, text, object); break;
    }
}

int TDGObjDownloader::GetValue(int code, double& number, QString& text, TDGObjBase*& object) const
{
    switch (code) {
    case pcFilename: text = FFilename; number = 0; object = nullptr; return kValueText;
    case pcURL: text = FURL; number = 0; object = nullptr; return kValueText;
    case pcData: number = FDataID; break;
    case pcSuccess: number = FSuccess ? 1 : 0; break;
    case pcSaveToFile: number = FToFile ? 1 : 0; break;
    // Never waits: it returns the last known answer and starts a probe for later reads. The first
    // read therefore gives 0, and reads made while a probe runs start no second one.
    case pcCheckOnline: {
        TOnlineProbe& probe = OnlineProbe();
        number = probe.Online ? 1 : 0;
        if (!probe.Running) {
            probe.Running = true;
            net::CheckReachableAsync(probe.Host, probe.Port, kOnlineProbeTimeoutMs, &probe.Context,
                                     [](net::TReachability r) {
                                         // The reply goes through the shared probe and captures
                                         // nothing, so the asking object may be gone by then.
                                         OnlineProbe().Online = r.Reachable;
                                         OnlineProbe().Running = false;
                                     });
        }
        break;
    }
    default: return TDGObjBase::GetValue(code, number, text, object);
    }
    text.clear();
    object = nullptr;
    return kValueNumber;
}

// Applies to all downloader objects from the next probe on. The last answer is kept until that
// probe replies.
void TDGObjDownloader::SetOnlineProbe(const QString& host, quint16 port)
{
    OnlineProbe().Host = host;
    OnlineProbe().Port = port;
}

void TDGObjDownloader::GetPropsToList(base::TDataStringList& list) const
{
    TDGObjBase::GetPropsToList(list);
    for (int code : {pcData, pcURL, pcSuccess, pcFilename, pcSaveToFile, pcCheckOnline})
        AddPropertyName(list, code);
}

void TDGObjDownloader::ClearMacros()
{
    TDGObjBase::ClearMacros();
    // Drops only this object's reference; a macro that is running holds its own.
    macroOnProgress.reset();
}

TMacroList* TDGObjDownloader::GetCustomMacroIndex(int number) const
{
    // The pointer is lent: the macro stays owned by this object and may go when it is replaced or
    // cleared.
    return number == kOnProgress ? macroOnProgress.get() : nullptr;
}

QString TDGObjDownloader::GetCustomMacroName(int number) const
{
    return number == kOnProgress ? QStringLiteral("OnProgress") : QString();
}

QString TDGObjDownloader::GetCustomMacroPrototype(int number) const
{
    return number == kOnProgress ? QStringLiteral("OnProgress($Pos, $Max, $Cancel)") : QString();
}

// The caller's pointer is empty afterwards in both cases: an unknown number destroys the macro and
// returns false. A null macro for the known number clears the handler, and progress then runs no
// script.
bool TDGObjDownloader::SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro)
{
    if (number != kOnProgress) {
        macro.reset();
        return false;
    }
    macroOnProgress = Shared(std::move(macro));
    return true;
}

KindInfo DownloaderKindInfo() { return RecordKindInfo<TDGObjDownloader>(kDownloaderKindCode); }

} // namespace lumora::scene
