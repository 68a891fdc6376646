#pragma once
// TLMPronunciationFrm: the pronunciation module (task 15, "Pronunciations"). The learner
// picks a unit from a list of tiles ("Pronuncs.oda": record i is unit i with its
// "Thumbnail"); unit 0 is the built-in instructions picture, units 1 and up are table files
// "PronNNN.oda" downloaded on demand from the content server ("Pronunciations/") into the
// Data folder, and deleted again from their tiles.
//
// A unit shows, in a column 768 to 1024 wide centred on the background, its unit page (a
// tracker picture whose hot regions play pieces of "MainSound") above its exercise (one
// stored exercise record whose items play pieces of "Sound"); the exercise is played through
// sentence by sentence with 2 s pauses (cmdPlay / cmdStop) and checked with DONE, which
// plays the success sound for a perfect mark and the wrong sound otherwise.
//
// Opening a unit reads its file on a worker thread. The worker touches no control, table or
// player: it reads the file's bytes through and hands a job object back to the main thread,
// where the frame, if it still exists and still waits for that job, reads the record and
// makes the sounds, the unit page and the exercise from its memos.
// A frame that is closed or freed first cancels the job, and a hand-back that arrives after
// that finds nothing to call. A unit file that does not read as a table is reported and the
// list stays. A download is opened as a table before it takes its name, so that an error
// page saved by a server never becomes a unit.
//
// The unit shown last is kept under "Pronunciations" and opened again at the next start when
// its file is still there.
//
// Main thread only, apart from the worker described above.

#include "services/module_frame.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QPointF;

namespace lumora::ui {
class TImage;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
class TDEXImage;
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
class TSentenceList;
}
namespace lumora::exercises {
class TExerciseHolder;
class TTrackerControl;
}
namespace lumora::services {
class TBassSoundPlayer;
class TDownloadManager;
}

namespace lumora::lessons {

class TPronuncItem;

inline const QString kPronNoInternet =
    QStringLiteral("Bạn đang không kết nối internet.\r\nBạn cần tải bài học này trước khi học.");
inline const QString kPronConfirmDelete = QStringLiteral("Bạn thật sự muốn xóa dữ liệu này?");
inline const QString kPronCannotOpen = QStringLiteral("Có lỗi khi nạp bài học. Vui lòng xóa rồi tải lại.");
inline const QString kPronDownloading = QStringLiteral("Đang tải. Vui lòng chờ...");

// The interface pack's entries of the module.
inline constexpr int kEntryPronBackground = 123;
inline constexpr int kEntryPronQuestions = 124;
inline constexpr int kEntryPronPlay = 125;
inline constexpr int kEntryPronStop = 126;
inline constexpr int kEntryPronDone = 127;
inline constexpr int kEntryPronInstructions = 341;
inline constexpr int kEntryPronInstructsTile = 353;
inline constexpr int kEntryPronSuccess = 354;
inline constexpr int kEntryPronWrong = 355;

// The tiles' places in a browser of the given width: 250 x 80 with 8 between, as many
// columns as fit, the rows centred, the first row 8 from the top.
std::vector<QPointF> PronTilePositions(int count, float width);

// One opening of a unit, shared between the frame and its worker. The worker only reads the
// file through (Readable: it could), so that a unit on a slow or sleeping disk is fetched
// while the loading panel shows; the table itself is opened on the main thread, because
// the table engine's register of open tables belongs to that thread.
struct TPronUnitJob {
    QString File;
    int Unit = 0;
    bool Readable = false;
    bool Opened = false;
    QByteArray MainSound;
    QByteArray Sound;
    QByteArray UnitData;
    QByteArray Exercise;
};
// The worker's part: reads job.File through, keeping none of it.
void ReadPronUnitFile(TPronUnitJob& job);
// Opens job.File read-only as a table and copies the four memos of record 1 (main thread).
void ReadPronUnit(TPronUnitJob& job);

class TLMPronunciationFrm : public services::TLMChildFrm {
public:
    static constexpr int kPauseMs = 2000;
    static constexpr float kMinColumn = 768;
    static constexpr float kMaxColumn = 1024;
    static constexpr float kDesignWidth = 768;
    static constexpr float kUnitPageHeight = 186;
    static constexpr float kTitleBandHeight = 186;

    explicit TLMPronunciationFrm(ui::TComponent* owner = nullptr);
    ~TLMPronunciationFrm() override;

    bool QueryClose() override;

    // The list's build (timeWaitLoadList's tick; tests may call it).
    void BuildList();
    void OpenUnit(int n);
    void ShowList();
    void HideList();
    // The tile's tap: a ready unit opens, another one is downloaded.
    void TileTapped(TPronuncItem* tile);
    void DeleteUnit(TPronuncItem* tile);
    void DownloadUnit(int n);

    void cmdPlayClick();
    void cmdStopClick();
    void cmdDoneClick();
    // The timers' ticks (the timers call them; tests may too).
    void WaitingTimer();
    void timePauseTimer();

    void UnitHotText(const QString& text);
    void ExerciseHotText(const QString& text);

    // Runs the worker of an opening; by default on the global thread pool. Tests hold the
    // work back to decide when it runs.
    std::function<void(std::function<void()> work)> StartWorker;
    // Answers whether the content server can be reached (the internet check by default).
    std::function<void(std::function<void(bool)> done)> InternetCheck;

    const std::vector<TPronuncItem*>& Items() const { return FItems; }
    TPronuncItem* Item(int n) const;
    int CurrentUnit() const { return FCurrentUnit; }
    int DownloadingIndex() const { return FDownloadingIndex; }
    bool AutoPlaying() const { return FAutoPlaying; }
    int CurSentIndex() const { return FCurSentIndex; }
    const controls::TSentenceList* Sentences() const { return FSents.get(); }
    bool Loading() const { return FJob != nullptr; }

    ui::TLayout* panMain = nullptr;
    ui::TLayout* panContent = nullptr;
    base::TAdvPanel* panTitle = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    controls::TFxLabel* lbCurrentUnit = nullptr;
    exercises::TTrackerControl* UnitContent = nullptr;
    exercises::TExerciseHolder* Exercise = nullptr;
    // The question marks the exercise's items draw.
    base::TDEXImage* dexQuestions = nullptr;
    ui::TLayout* panTools = nullptr;
    base::TDexButton* cmdPlay = nullptr;
    base::TDexButton* cmdStop = nullptr;
    ui::TLayout* ltDone = nullptr;
    base::TDexButton* cmdDone = nullptr;
    base::TAdvPanel* panSplit1 = nullptr;
    base::TAdvPanel* panSplit2 = nullptr;
    base::TAdvPanel* panInstructions = nullptr;
    base::TAdvPanel* panInstructsTitle = nullptr;
    base::TAdvPanel* panInstructsBar = nullptr;
    base::TDexButton* cmdShowList2 = nullptr;
    ui::TLayout* ContentBox = nullptr;
    ui::TImage* picContent = nullptr;
    base::TAdvPanel* panList = nullptr;
    controls::TFxLabel* lbListTitle = nullptr;
    ui::TLayout* UnitsBrowser = nullptr;
    controls::TFxLabel* lbListLoading = nullptr;
    base::TDexButton* cmdListBack = nullptr;
    base::TAdvPanel* panDownload = nullptr;
    services::TDownloadManager* FDownloader = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    services::TBassSoundPlayer* Player1 = nullptr;
    services::TBassSoundPlayer* Player2 = nullptr;
    services::TBassSoundPlayer* soundSuccess = nullptr;
    services::TBassSoundPlayer* soundWrong = nullptr;
    ui::TTimer* timePause = nullptr;
    ui::TTimer* Waiting = nullptr;
    ui::TTimer* timeWaitLoadList = nullptr;

private:
    void loadImages();
    void arrangeTiles();
    void layoutContent();
    void layoutInstructions();
    void placeInstructions();
    void playPiece(services::TBassSoundPlayer* player, const QString& text);
    void playSentence();
    void endPlayback();
    void player2Stopped();
    void startDownload(int n);
    void downloadFinished();
    void downloadFailed(const QString& message);
    void unitRead(const std::shared_ptr<TPronUnitJob>& job);
    void cancelJob();
    void closeUnit();
    void setLoading(bool on);

    std::vector<TPronuncItem*> FItems;
    int FCurrentUnit = -1;
    int FDownloadingIndex = -1;
    int FWaitingUnit = -1;
    std::unique_ptr<controls::TSentenceList> FSents;
    int FCurSentIndex = -1;
    bool FAutoPlaying = false;
    QImage FInstructsIcon;
    QImage FBackground;
    float FScroll = 0;
    float FInstructsScroll = 0;
    std::shared_ptr<TPronUnitJob> FJob;
    // Hand-backs and answers of the internet check reach the frame only while this lives.
    std::shared_ptr<TLMPronunciationFrm*> FLife;
    // The internet check answers on this object; destroying it drops an answer on its way.
    std::unique_ptr<QObject> FCheckContext;
};

} // namespace lumora::lessons
