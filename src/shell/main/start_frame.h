#pragma once
// TLMStartFrm: the module frame of task 0, the page shown after start-up and whenever the
// start task is chosen again. A scrollable board of coloured panels, one per area of study,
// with large image buttons that open a module through the main form's ViewTask, a panel of
// listening-course tiles, an instructions panel (a document view over StartUp/Documents/
// start_instructions.etf) and, about eleven seconds after it is first
// shown, the quick-tips overlay (once per run; the instructions panel's button opens it again).
//
// Arrangement: a frame taller than wide stacks the panels in a 700-wide column (tall, 1);
// otherwise they stand side by side in a 600-high row that scrolls horizontally (wide, 0).
// The pictures come from the interface pack: the background tile, the module buttons' icons
// (beside their captions), the about button, the writing panel's quill and the decorations
// that three panels draw faintly on their bottom edge. A pack without them leaves the buttons
// with their captions on a plain fill and the panels plain.
//
// The listening box shows the courses of the content server's list (kept locally for 30 days),
// installs, removes and opens them; without list and copy it says it cannot reach the server.
//
// Main thread only. Created once by the main form, then shown and hidden through Reshow.

#include "services/module_frame.h"

#include <QImage>
#include <QObject>
#include <QPointF>

class QPainter;

#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TLayout;
class TRectangle;
class TTimer;
class TFloatAnimation;
class TImage;
}
namespace lumora::base {
class TDexButton;
class TDEXImage;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TDocumentView;
class TAniIndicator;
}
namespace lumora::base {
class TQRTResourceFile;
}
namespace lumora::lessons {
class TListeningCatalogue;
struct TCatalogueCourse;
enum class TCourseDownloadEnd;
}

namespace lumora::shell {

// One course of the content server's list on the start screen: its cover (its name until the
// cover loads) on the tile's board, and a bar of buttons that a click on the tile shows:
// download for a course not installed, open and remove for an installed one.
class TListeningIconFrm : public lumora::ui::TFrame {
public:
    TListeningIconFrm(lumora::ui::TComponent* owner, int course, const lumora::lessons::TCatalogueCourse& info);
    // registryIndex: the course's place among the installed courses, -1 when not installed.
    void UpdateState(int registryIndex);
    void SetCover(const QImage& cover);
    void ShowTask();
    void HideTask();

    int Course() const { return FCourse; }
    std::int32_t ListeningID() const { return FListeningID; }
    const QString& ListeningName() const { return FListeningName; }

    void Paint(QPainter& canvas) override;

    lumora::ui::TImage* imgIcon = nullptr;
    lumora::controls::TFxLabel* lbName = nullptr;
    lumora::ui::TRectangle* panTask = nullptr;
    lumora::base::TDexButton* cmdDelete = nullptr;
    lumora::base::TDexButton* cmdDownload = nullptr;
    lumora::base::TDexButton* cmdOpen = nullptr;
    lumora::ui::TNotifyEvent FOnDownloadClick;
    lumora::ui::TNotifyEvent FOnOpenClick;
    lumora::ui::TNotifyEvent FOnDeleteClick;

private:
    int FCourse;
    QString FListeningName;
    std::int32_t FListeningID = -1;
};

// The listening-course box of the start screen: the courses of the content server's list
// (lessons/listening/catalogue.h) as tiles, the download and install of a course, its
// removal and opening. The list is fetched when the local copy is missing or old, or on
// Refresh; the box reaches the network only from GetListeningsOnServer on.
class TListeningBox : public lumora::ui::TFrame {
public:
    explicit TListeningBox(lumora::ui::TComponent* owner);
    ~TListeningBox() override;
    // 0: the tiles in a grid that scrolls vertically; other values: one row.
    std::uint8_t ArrangeOrient = 0;
    std::int32_t SelectedListeningID = 0;
    bool ForceDownloadListeningList = false;
    lumora::ui::TNotifyEvent OnOpenEvent;
    // Asks whether the content server can be reached and answers through `done` (later, from
    // the event loop); tests replace it.
    std::function<void(std::function<void(bool)> done)> InternetCheck;

    void LoadResources(const lumora::base::TQRTResourceFile* pack);
    // Shows the courses, fetching the list first when the local copy is missing or old.
    void GetListeningsOnServer();
    // What the refresh button (and Retry) does: fetches the list again.
    void Refresh();
    void ArrangeTiles();
    // The buttons of a tile (the tile raises them; tests may too).
    void DownloadClick(TListeningIconFrm* tile);
    void OpenClick(TListeningIconFrm* tile);
    void DeleteClick(TListeningIconFrm* tile);

    void Resize() override;

    lumora::lessons::TListeningCatalogue* Catalogue() const { return FCatalogue; }
    const std::vector<TListeningIconFrm*>& Tiles() const { return FLisItems; }

    lumora::controls::TFxLabel* lbLisTitle = nullptr;
    lumora::controls::TFxLabel* lbLisIntro = nullptr;
    lumora::base::TDexButton* cmdRefresh = nullptr;
    lumora::ui::TRectangle* panLisList = nullptr;
    lumora::ui::TLayout* listListenings = nullptr;
    lumora::ui::TLayout* listContent = nullptr;
    lumora::editor::TAniIndicator* aniLoadList = nullptr;
    lumora::ui::TLayout* ltLisServerError = nullptr;
    lumora::controls::TFxLabel* lbLisServerError = nullptr;
    lumora::base::TDexButton* DexButton1 = nullptr;
    lumora::ui::TLayout* ltLisDownload = nullptr;
    lumora::controls::TFxLabel* lbLisDownloading = nullptr;
    lumora::controls::TFxLabel* lbLisDownload = nullptr;
    lumora::ui::TRectangle* pbLisDownload = nullptr;
    lumora::ui::TRectangle* pbLisDownloadBar = nullptr;
    lumora::base::TDexButton* cmdCancelLisDownload = nullptr;
    lumora::ui::TLayout* ltLisError = nullptr;
    lumora::controls::TFxLabel* lbLisError = nullptr;
    lumora::base::TDexButton* cmdLisErrorOK = nullptr;
    lumora::ui::TTimer* timeLisTasks = nullptr;

private:
    void showCourses(bool fresh);
    void buildTiles();
    void showTiles();
    void showError(const QString& text);
    void downloadEnded(lumora::lessons::TCourseDownloadEnd end);
    void updateStates();
    void hideTasks();
    void scrollListTo(QPointF topLeft);
    void layoutPanels();

    void startDownload(TListeningIconFrm* tile);

    lumora::lessons::TListeningCatalogue* FCatalogue = nullptr;
    std::vector<TListeningIconFrm*> FLisItems;
    bool FChecking = false;
    // The owner of the pending reachability check: it goes with the box.
    std::unique_ptr<QObject> FCheckContext;
    lumora::base::TDEXImage* FRefreshGlyph = nullptr;
    // Answers that come after the box is gone find this expired.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TLMStartFrm : public services::TLMChildFrm {
public:
    explicit TLMStartFrm(lumora::ui::TComponent* owner = nullptr);
    ~TLMStartFrm() override;

    void Reshow(bool show);
    void ShowQuickTips();
    void HideQuickTips();
    void NextTip();
    // Arranges the panels for the frame's size (runs on every resize).
    void Arrange();
    // The quick-tips timer's tick (the timer calls it; tests may too).
    void QuickTipsTick();
    // The one-shot tick that asks the listening box for its courses and arranges.
    void WaitingTick();

    std::uint8_t ArrangeOrient() const { return FArrangeOrient; }
    bool HasShowedQuickTips() const { return FHasShowedQuickTips; }

    void Resize() override;

    struct TTaskButton {
        lumora::base::TDexButton* Button;
        int TaskID;
        int Entry;
        lumora::controls::TFxLabel* Description = nullptr;
    };
    const std::vector<TTaskButton>& TaskButtons() const { return FButtons; }

    lumora::ui::TRectangle* panBackground = nullptr;
    lumora::ui::TLayout* Container = nullptr;
    lumora::ui::TLayout* Board = nullptr;
    lumora::base::TDexButton* cmdAbout = nullptr;
    lumora::ui::TRectangle* panInstructions = nullptr;
    lumora::editor::TDocumentView* docInstructions = nullptr;
    lumora::base::TDexButton* cmdQuickTips = nullptr;
    lumora::ui::TRectangle* panGrammar = nullptr;
    lumora::ui::TRectangle* panVocabulary = nullptr;
    lumora::ui::TRectangle* panListenings = nullptr;
    lumora::ui::TRectangle* panSpeaking = nullptr;
    lumora::ui::TRectangle* panReading = nullptr;
    lumora::ui::TRectangle* panWriting = nullptr;
    lumora::ui::TRectangle* panTestYourself = nullptr;
    lumora::ui::TRectangle* panTools = nullptr;
    lumora::ui::TLayout* ltTools1 = nullptr;
    lumora::ui::TLayout* ltSpace = nullptr;
    lumora::ui::TTimer* Waiting = nullptr;
    lumora::ui::TTimer* timeQuickTips = nullptr;
    lumora::ui::TRectangle* QuickTips = nullptr;
    lumora::ui::TRectangle* panTip = nullptr;
    lumora::controls::TFxLabel* lbTips = nullptr;
    lumora::base::TDexButton* cmdTipNext = nullptr;
    lumora::base::TDexButton* cmdTipClose = nullptr;
    lumora::ui::TFloatAnimation* aniShowTip = nullptr;
    lumora::ui::TImage* picWrite = nullptr;
    TListeningBox* FListenings = nullptr;

    // The pictures read from the pack (null when the pack has none).
    const QImage& BackgroundTile() const { return FBackgroundTile; }
    const QImage& DecoVoc() const { return FDecoVoc; }
    const QImage& DecoRead() const { return FDecoRead; }
    const QImage& DecoQA() const { return FDecoQA; }

private:
    lumora::ui::TRectangle* makePanel(const QString& caption, unsigned fill, int naturalHeight);
    lumora::base::TDexButton* makeButton(lumora::ui::TRectangle* panel, int taskID, int entry,
                                         const QString& text, float x, float y);
    void LoadStartResources();
    // The instructions document from the program data (a line naming the file when it is missing).
    void LoadInstructions();
    void arrangeTall(float W);
    void arrangeWide(float H);
    void centreButtons();
    // The height a panel's rows take at a width (its caption and each button with its text).
    float rowsHeight(lumora::ui::TRectangle* panel, float width) const;
    void placeTip(float y);
    void scrollBoardTo(QPointF topLeft);
    // Paints a panel's decoration faintly, fitted into the panel and standing on its bottom edge.
    void paintDecoration(lumora::ui::TControl* panel, const QImage& decoration, QPainter& canvas);

    std::vector<TTaskButton> FButtons;
    std::vector<lumora::base::TDEXImage*> FImages;
    QImage FBackgroundTile;
    QImage FDecoVoc;
    QImage FDecoRead;
    QImage FDecoQA;
    std::uint8_t FArrangeOrient = 0;
    bool FHasShowedQuickTips = false;
    bool FScrollVertical = false;
};

} // namespace lumora::shell
