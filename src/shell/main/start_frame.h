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
// The listening box lists the courses installed locally; with none (and offline) it says so.
//
// Main thread only. Created once by the main form, then shown and hidden through Reshow.

#include "services/module_frame.h"

#include <QImage>
#include <QPointF>

class QPainter;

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
}

namespace lumora::shell {

// The listening-course tiles of the start screen: the installed courses, or one line that
// none is installed. Never reaches the network while no course list is asked for.
class TListeningBox : public lumora::ui::TFrame {
public:
    explicit TListeningBox(lumora::ui::TComponent* owner);
    std::uint8_t ArrangeOrient = 0;
    std::int32_t SelectedListeningID = 0;
    lumora::ui::TNotifyEvent OnOpenEvent;
    // Shows the installed courses (the content server's list is not part of this version).
    void GetListeningsOnServer();
    lumora::controls::TFxLabel* lbTitle = nullptr;
    lumora::controls::TFxLabel* lbEmpty = nullptr;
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
