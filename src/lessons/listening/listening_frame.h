#pragma once
// TLMListeningFrm: the module frame of one installed listening course (task 7000 + i of the
// main window). It reads the course's "Listen.dat" and shows one of two screens at a time,
// both its children for its whole life and only shown and hidden: the contents page
// (TLMLisContentFrm), where the learner picks a level and a unit, and the unit player, which
// plays an opened unit; its back button returns to the contents.
//
// The frame remembers per course the level and the unit row of the last OPENED unit (not the
// browsing on the contents page) under "<course name> Level" and "<course name> Unit"
// (module_config.h). A course name that cannot be part of a key keeps nothing.
//
// The screens are built from a one-shot 100 ms timer (Waiting), so "Loading . . ." is drawn
// first; tests may call WaitingTimer themselves.
//
// Main thread only.

#include "lessons/listening/course_file.h"

#include "services/module_frame.h"

#include <QString>

#include <vector>

namespace lumora::ui {
class TTimer;
}
namespace lumora::base {
class TPathAlias;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::lessons {

class TLMLisContentFrm;
class TLMLisInterface;

class TLMListeningFrm : public services::TLMChildFrm {
public:
    enum class TWaitingTask { None, ShowContents, ShowUnit };

    explicit TLMListeningFrm(ui::TComponent* owner = nullptr);
    ~TLMListeningFrm() override;

    // Opens the course in folder; false (the frame then shows nothing but its background)
    // when its "Listen.dat" does not read.
    bool SetPathname(const QString& folder);

    bool KeyboardShown(const QRectF& vkBounds, float& needScrollHeight) override;
    void KeyboardHidden() override;
    void Paint(QPainter& canvas) override;
    void Resize() override;

    void WaitingTimer(ui::TObject* sender);
    TWaitingTask PendingTask() const { return FWaitingTask; }

    TLMLisContentFrm* Content() const { return FContent; }
    TLMLisInterface* UnitControl() const { return FUnitControl; }
    const QString& ListeningName() const { return FListeningName; }
    int CurrentLevel() const { return FCurrentLevel; }
    int CurrentUnit() const { return FCurrentUnit; }
    const QString& FileToLoad() const { return FFileToLoad; }

    controls::TFxLabel* lbLoading = nullptr;
    ui::TTimer* Waiting = nullptr;
    base::TPathAlias* PathAlias1 = nullptr;

private:
    void unitChosen(int level, int row, const QString& file);
    void showContents();
    void showUnit();
    void backToContents();
    void placeContent();

    QString FListeningName;
    TListeningItemInfo FGUIInfo;
    TListeningContentGUI FGUIContent;
    std::vector<TListeningLevelItem> FLevels;
    base::TColor FFill = 0xFFFFFF;
    TLMLisContentFrm* FContent = nullptr;
    TLMLisInterface* FUnitControl = nullptr;
    int FCurrentLevel = 1;
    int FCurrentUnit = 0;
    QString FFileToLoad;
    TWaitingTask FWaitingTask = TWaitingTask::None;
    bool FOpened = false;
    bool FPlayerReady = false;
    bool FContentPlaced = false;
};

} // namespace lumora::lessons
