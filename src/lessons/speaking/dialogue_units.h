#pragma once
// TLMSpeakDialogFrm: the dialogue units page. The built-in set of practice dialogues, one
// table "SpeakDlgs.oda" (one record a dialogue: "Title", "Dialog", "Illus", "Sounds",
// "Chars"), shown as a list of units; choosing one opens it in the dialogue practice page the
// page hosts. The learner downloads the set once as "SpeakDlgs.zip" and may remove it again.
//
// Where the table lives: the download lands in the Data folder and the removal deletes it
// from there, so the page opens the Data folder's copy; only when that is missing or does not
// open whole does it fall back to a copy shipped in the program data (which the removal
// leaves alone). A damaged Data copy therefore never stops the page: it offers the download.
//
// The download: the strip of services/download_manager.h fetches the archive into the Data
// folder; of the archive only the entry "SpeakDlgs.oda" is unpacked, under that name, through
// a temporary file that must open whole as a table before it takes the name (any other
// entry, a "user.odf" say, is never written). The archive is deleted afterwards.
//
// The stored unit ("SpeakDialogIndex") is a record number and is used only when the table
// has that record; otherwise the page opens unit 1.
//
// Layout: the list (300 wide) stands docked at the left when the frame is wider than
// 300 + 768 and the data is there; otherwise it floats over the content (TSlidingList) and
// the host's list button (SetShowListButton) slides it.
//
// Main thread only. Freeing the page stops a running download and forgets the host's button.

#include "platform/ui/frame.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace lumora::ui {
class TControl;
class TLayout;
class TRectangle;
class TTimer;
}
namespace lumora::base {
class TDexButton;
class TPathAlias;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::services {
class TDownloadManager;
}

namespace lumora::lessons {

class TLMSpeakPracticeFrm;
class TSlidingList;

inline constexpr const char* kDialogueTableName = "SpeakDlgs.oda";
inline constexpr const char* kDialogueArchiveName = "SpeakDlgs.zip";
inline const QString kUnitsNoInternet = QStringLiteral("Bạn đang không kết nối internet!");

// Unpacks the entry "SpeakDlgs.oda" of the archive into folder (see above); false when the
// archive has no such entry, it does not open whole as a table or it cannot be written, and
// then an older table there stays as it was.
bool ExtractDialogueTable(const QString& zipFile, const QString& folder);

class TLMSpeakDialogFrm : public ui::TFrame {
public:
    static constexpr float kListWidth = 300;
    // The content beside a docked list is at least this wide.
    static constexpr float kDockedContentWidth = 768;
    static constexpr int kWaitingMs = 100;

    explicit TLMSpeakDialogFrm(ui::TComponent* AOwner);
    ~TLMSpeakDialogFrm() override;

    // The host's list button (not owned): it slides the floating list and shows only while
    // the list floats.
    void SetShowListButton(ui::TControl* button);

    // Opens the table (see above) and shows the list or the download offer; true when the
    // data is there.
    bool CheckData();
    // The file the table was opened from; empty when none.
    const QString& TableFile() const { return FTableFile; }
    bool Available() const { return FAvailable; }
    bool ListDocked() const;
    database::TODFObj* odfDialogs() const { return FTable; }
    TLMSpeakPracticeFrm* Practicer() const { return FPracticer; }
    services::TDownloadManager* Downloader() const { return FDownloader; }

    // Asks whether the content server can be reached and answers through `done`; tests
    // replace it.
    std::function<void(std::function<void(bool)> done)> InternetCheck;
    // Set before the first download (tests shorten the waits).
    std::function<void(services::TDownloadManager&)> OnCreateDownloader;

    // ---- what the learner does, and the timer ----
    void ChooseUnit(int row);
    void LoadUnit(int n);
    void WaitingTimer();
    int WaitingUnit() const { return FWaitingUnit; }

    // ---- the form ----
    ui::TLayout* Content = nullptr;
    ui::TRectangle* panLoading = nullptr;
    ui::TRectangle* panData = nullptr;
    ui::TLayout* ltNeedDownload = nullptr;
    base::TDexButton* cmdDownload = nullptr;
    ui::TLayout* ltDownloading = nullptr;
    ui::TLayout* ltRemove = nullptr;
    base::TDexButton* cmdRemoveNow = nullptr;
    base::TDexButton* cmdRemoveCancel = nullptr;
    ui::TRectangle* panList = nullptr;
    controls::TFxLabel* lbListTitle = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    controls::TQRTListControl* listUnits = nullptr;
    ui::TTimer* Waiting = nullptr;
    TSlidingList* Slider() const { return FSlider; }

    void Resize() override;

private:
    void showData(ui::TLayout* layout);
    void downloadClick();
    void downloadFinished();
    void removeNow();
    void setBusy(bool busy);
    void placeLayouts();

    TLMSpeakPracticeFrm* FPracticer = nullptr;
    services::TDownloadManager* FDownloader = nullptr;
    ui::TWeakRef<ui::TControl> FShowListButton;
    TSlidingList* FSlider = nullptr;
    database::TODFObj* FTable = nullptr;
    base::TPathAlias* FTableAlias = nullptr;
    QString FTableFile;
    bool FAvailable = false;
    bool FChecking = false;
    int FWaitingUnit = 0;
    std::unique_ptr<QObject> FCheckContext;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
