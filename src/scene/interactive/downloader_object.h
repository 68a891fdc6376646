#pragma once
// TDGObjDownloader, object kind 58 of a scene: an invisible object that downloads one http or
// https address into a file of the scene's own tree or into memory (then a data block of the
// scene's object manager, property "Data"), runs its custom event "OnProgress($Pos, $Max,
// $Cancel)" while bytes arrive (a script cancels by setting $Cancel to 1) and OnEnd when the
// transfer is over; "Success" tells the outcome. Activating starts a download; deactivating
// does not stop it; an activation while one runs is ignored (its OnEnd still comes).
//
// The transfer runs on the platform's download worker; progress and the end come back on the
// main thread. A file download goes to a temporary name beside the target and replaces it only
// when whole, so a failed re-download keeps the good file. A body past the size cap, a stall
// of the stall timeout and a cancel all fail. Deleting the object cancels its download and
// nothing of it runs afterwards.
//
// The stored record is the base's; the kind adds these property-text lines after the base's,
// each ended by CR: "URL:" text, "ToFile:" "1"/"0", "Filename:" text. Main thread only.

#include "scene/core/kind_registry.h"
#include "scene/core/scene_object.h"

#include <cstdint>
#include <memory>

namespace lumora::scene {

inline constexpr int kDownloaderKindCode = 58;

class TDGObjDownloader : public TDGObjBase {
public:
    static constexpr std::int64_t kDefaultSizeCap = std::int64_t(256) * 1024 * 1024;

    TDGObjDownloader();
    ~TDGObjDownloader() override;

    void SetActive(bool value) override;
    QString GetPropsText() const override;
    void SetPropText(const QString& key, const QString& value) override;
    void SetValue(int code, double number, const QString& text, TDGObjBase* object) override;
    int GetValue(int code, double& number, QString& text, TDGObjBase*& object) const override;
    void GetPropsToList(base::TDataStringList& list) const override;
    void Action() override {}
    void Draw(base::TDGDibContext&) override {}
    bool MouseMove(float, float) override { return false; }
    bool MouseDown(TGestureInfo&, float, float) override { return false; }
    bool MouseUp(TGestureInfo&, float, float) override { return false; }
    void ClearMacros() override;
    int GetCustomMacroCount() const override { return 1; }
    TMacroList* GetCustomMacroIndex(int number) const override;
    QString GetCustomMacroName(int number) const override;
    QString GetCustomMacroPrototype(int number) const override;
    bool SetCustomMacro(int number, std::unique_ptr<TMacroList>& macro) override;

    bool Downloading() const;
    void FreeData();

    // The internet check behind "CheckOnline": the host is the application's setting; a read
    // answers the latest result at once and asks for a fresh one, never waiting.
    static void SetOnlineProbe(const QString& host, quint16 port);

    bool FSuccess = false;
    QString FURL;
    bool FToFile = false;
    QString FFilename;
    std::int32_t FDataID = 0;
    std::shared_ptr<TMacroList> macroOnProgress;
    // Settings of the transfer (not stored).
    std::int64_t SizeCap = kDefaultSizeCap;
    int StallTimeoutMs = 30000;

private:
    struct Transfer;
    void StartDownload();
    void DownloadProgress(std::int64_t received, std::int64_t dataSize, bool& cancel);
    void DownloadDone(bool success);
    std::unique_ptr<Transfer> FTransfer;
};

KindInfo DownloaderKindInfo();

} // namespace lumora::scene
