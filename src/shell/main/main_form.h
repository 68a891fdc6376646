#pragma once
// TLumMainFrm: the one window of the program. It runs the second half of the start-up
// (Setup, called by the splash), hosts one module frame at a time in its content area and
// switches between tasks by id: from the start screen, from the side menu, and by a fast
// right-to-left swipe on the title that goes back through the history of task ids (a click
// on the title picture goes to the start screen). Before a switch the current frame is asked
// QueryClose; a refusal keeps it. The start frame is only hidden and kept; any other frame is
// hidden at once and freed from the event loop, so a frame that asked for the switch from
// one of its own handlers is never freed under it.
//
// Layout (FormResize): the client area is at least 800 x 600; the references panel is 300
// wide above 1500, else 258; from a width of 1320 it is docked beside the content (unless the
// learner hid it), below that it lies outside and slides in over the content on cmdShowRef.
//
// Task ids are those of shell_routines.h; each opens its module frame (the start screen 0 is
// made once and kept); "English Movies" (17), 1, 11, 13 and unknown ids open nothing and keep
// the title; the listening task 7 opens the first installed course, or nothing when there is none.
// The menu's LISTENING section comes from the installed courses (lessons::ListeningManager):
// "(no Listenings installed)" (7, not choosable) when there is none, else course i under its
// name with the id 7000 + i, which opens course i (under its name) while it is installed.
// ListeningsChanged, called after every install or removal, rebuilds the menu.
//
// Main thread only.

#include "services/module_frame.h"
#include "services/shell_routines.h"

#include "platform/ui/form.h"

#include <QRect>
#include <QString>

#include <memory>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::ui {
class TLabel;
class TLayout;
class TRectangle;
class TTimer;
class TFloatAnimation;
}
namespace lumora::base {
class TDexButton;
class TDexPicture;
class TDEXImage;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
class TQRTListItem;
}

namespace lumora::dictionaries {
class TDictManager;
class TLMReferenceFrm;
class TIrrVerbsFrm;
class TLMMeasuresFrm;
class TLMChemicalFrm;
class TShowPicFrm;
class TSubDictFrm;
}
namespace lumora::services {
class TDictPacks;
class TLMMessageFrm;
}

namespace lumora::shell {

using lumora::dictionaries::TLMReferenceFrm;

class TSettingsFrm;
class TLMStartFrm;

// One entry of the side menu: a task (icon number above 0, task id as data) or a header.
struct TTaskMenuItem {
    QString Caption;
    int Icon = 0;
    int Data = 0;
    bool Header = false;
    bool Enabled = true;
};

class TLumMainFrm : public lumora::ui::TForm, public services::ILumMainFrm {
public:
    static constexpr int kFirstSwitchInterval = 100;
    static constexpr int kLaterSwitchInterval = 30;
    static constexpr float kMinWidth = 800;
    static constexpr float kMinHeight = 600;
    static constexpr float kDockWidth = 1320;
    static constexpr float kCaptionHeight = 40;
    static constexpr float kMenuWidth = 230;
    // The buttons at the right end of the caption bar stand this far apart.
    static constexpr float kCaptionButtonStep = 44;
    static constexpr float kTablesMenuWidth = 230;
    static constexpr float kTablesMenuItemHeight = 40;

    explicit TLumMainFrm(lumora::ui::TComponent* owner = nullptr);
    ~TLumMainFrm() override;

    // The start-up steps; their captions go to iLabel (pending events run after each of the
    // first six); onDone runs at the end with the form as sender.
    void Setup(lumora::ui::TLabel* iLabel, lumora::ui::TNotifyEvent onDone);

    // Makes the frame of a task; tests replace it with fakes. The default builds the start
    // frame for 0 and the module frame of every other task that has one; null for the rest.
    std::function<services::TLMChildFrm*(int id, int course)> FrameFactory;
    // Sees every set-up caption as it is shown (the splash passes its own hook on).
    std::function<void(const QString&)> OnStepCaption;
    // Replaces the modal about box (tests count instead).
    std::function<void()> OnShowAbout;

    // ---- ILumMainFrm ----
    void MessageDialog(const QString& message, services::TMsgDlgType type, services::TMsgDlgButtons buttons) override;
    void MessageDialog(const QString& message, services::TMsgDlgType type, services::TMsgDlgButtons buttons,
                       services::TInputCloseDialogProc closeProc) override;
    void ShowMessage(const QString& message) override;
    void TaskSelected(int id) override;
    void ViewTask(int id) override;
    void ShowAbout() override;
    void ShowSettings(int part) override;
    void SearchEDic(const QString& word, int id, bool inform, bool autoSpeak, bool forceShow) override;
    void ShowReferences(bool show) override;
    void ShowIllustration(int idx, const lumora::base::TDibObject* obj, const QString& word, int sound) override;
    void LoadGrammarUnit(int unitNum, const QString& part) override;
    void ListeningsChanged() override;
    void KillFocus() override;

    // ---- Task menu and history (the side menu's own handlers) ----
    void BuildTaskMenu();
    const std::vector<TTaskMenuItem>& TaskMenu() const { return FMenu; }
    void AddHistory();
    const std::vector<std::int32_t>& History() const { return FHistory; }
    // Opens / closes the side menu (its list scrolls with the wheel and by dragging);
    // ChooseMenuItem is a click on entry `index` while it is open.
    void ShowMenu();
    void HideMenu();
    bool MenuShown() const;
    void ChooseMenuItem(int index);
    void picCaptionClick(lumora::ui::TObject* sender);
    // Height of a menu entry whose text measured `textHeight`: items at least 36.
    static int MeasureMenuItem(const TTaskMenuItem& item, float textHeight);

    // The switching timer's tick (the timer calls it; tests may too).
    void WaitingTimer(lumora::ui::TObject* sender);

    // ---- Layout ----
    void FormResize();
    void cmdShowRefClick(lumora::ui::TObject* sender);
    void cmdFullscreenClick(lumora::ui::TObject* sender);
    // The settings frame over the references panel: made on first use, its data checked on
    // every opening; its back button returns to the references.
    void cmdSettingsClick(lumora::ui::TObject* sender);
    void SettingsGoBack(lumora::ui::TObject* sender);
    TSettingsFrm* Settings() const { return FSettings; }

    // The tables menu under cmdTables (irregular verbs, measurements, chemical elements) and
    // the table it opens, both over a cover that closes them on a click outside.
    void cmdTablesClick(lumora::ui::TObject* sender);
    // Menu item 0, 1 or 2: the table frame, made on first use and kept.
    void ShowTable(int index);
    void ltPopupsClick(lumora::ui::TObject* sender);
    lumora::dictionaries::TIrrVerbsFrm* IrrVerbs() const { return FIrrVerbs; }
    lumora::dictionaries::TLMMeasuresFrm* Measures() const { return FMeasures; }
    lumora::dictionaries::TLMChemicalFrm* Chemicals() const { return FChemicals; }
    // The word picture form, made by the first ShowIllustration.
    lumora::dictionaries::TShowPicFrm* ShowPic() const { return FShowPic; }
    lumora::dictionaries::TDictManager* DictManager() const { return FDictManager.get(); }

    // The on-screen keyboard's notices (the form's OnVirtualKeyboardShown/Hidden): the
    // current frame is told, then the pop-ups hear it through the message manager.
    void FormVirtualKeyboardShown(lumora::ui::TObject* sender, bool keyboardVisible, const QRect& bounds);
    void FormVirtualKeyboardHidden(lumora::ui::TObject* sender, bool keyboardVisible, const QRect& bounds);
    bool CanShowReference() const { return FCanShowReference; }
    bool RefHiding() const { return FRefHiding; }
    services::TScreenOrientation ScreenOrientation() const { return FOrientation; }

    // The application became active (true) or inactive: the title and the title picture
    // dim to 0.3 while inactive, and the current frame is told (Qt's application state).
    void ApplicationActiveChanged(bool active);
    bool Active() const { return FActive; }

    // ---- State ----
    int CurrentTaskID() const { return FCurrentTaskID; }
    services::TLMChildFrm* ChildWin() const { return FChildWin; }
    TLMStartFrm* Starter() const { return FStarter; }
    services::TLMMessageFrm* MessageBox() const { return FMessageBox; }
    TLMReferenceFrm* References() const { return FReferences; }
    lumora::ui::TTimer* Waiting() const { return FWaiting; }

    void Resize() override;

    lumora::ui::TLayout* scaleLayout = nullptr;
    lumora::ui::TRectangle* panCaption = nullptr;
    lumora::base::TDexPicture* picCaption = nullptr;
    lumora::base::TDexButton* cmdMenu = nullptr;
    lumora::controls::TFxLabel* lbTaskTitle = nullptr;
    lumora::ui::TRectangle* panReferences = nullptr;
    lumora::base::TDexPicture* picDicTitle = nullptr;
    lumora::base::TDexButton* cmdSettings = nullptr;
    lumora::base::TDexButton* cmdTables = nullptr;
    lumora::base::TDexButton* cmdShowRef = nullptr;
    lumora::base::TDexButton* cmdFullscreen = nullptr;
    lumora::base::TDexButton* cmdFullscreen2 = nullptr;
    lumora::ui::TLayout* layoutMain = nullptr;
    lumora::ui::TLayout* layoutContent = nullptr;
    lumora::controls::TFxLabel* lbLoading = nullptr;
    lumora::ui::TRectangle* panRef = nullptr;
    lumora::ui::TLayout* ltSettings = nullptr;      // fills panRef; parent of the settings frame
    lumora::ui::TRectangle* MultiView1 = nullptr;   // the side menu's shadow over layoutMain
    lumora::controls::TQRTListControl* toolList = nullptr; // the drawer's list of menu entries
    lumora::ui::TLayout* ltPopups = nullptr;                // the cover under the tables menu and tables
    lumora::controls::TQRTListControl* menuTables = nullptr;
    lumora::ui::TFloatAnimation* aniRef = nullptr;
    lumora::base::TDEXImage* dexToolIcons = nullptr;
    lumora::base::TDEXImage* dexDicTitle = nullptr;
    lumora::base::TDEXImage* dexTables = nullptr;
    lumora::base::TDEXImage* dexCaption = nullptr;

private:
    void CreateTaskFrame(int id);
    void CloseCurrentFrame();
    void SetChildWin(services::TLMChildFrm* frame);
    void ApplyOrientation(services::TScreenOrientation value);
    void LoadMainImages();
    void CreateReferences();
    void plugReferenceViews();
    void panCaptionResize();
    void placeReferences(float x);
    // The left edge of the buttons at the right end of the caption bar that are shown.
    float captionButtonsLeft() const;
    // Hides the table frames made so far, all but keep (which may be null).
    void hideTablesBut(lumora::ui::TControl* keep);
    // The mini dictionary beside the references panel.
    void SubDictShow(lumora::dictionaries::TSubDictFrm& pop);
    void toolListMeasureItem(int index, lumora::controls::TQRTListItem& p, int& h);
    void toolListMouseClicked();
    services::TLMChildFrm* defaultFrame(int id, int course);
    void titleMouseDown(float x, float y);
    void titleMouseMove(float x, float y);
    void titleMouseUp(float x, float y);
    services::TLMMessageFrm* messageFrame();
    void showStandInMessage();

    std::vector<std::int32_t> FHistory;
    std::vector<TTaskMenuItem> FMenu;
    bool FActive = true;
    bool FCanShowReference = false;
    bool FRefHiding = false;
    bool FSoundStarted = false;
    services::TLMChildFrm* FChildWin = nullptr;
    TLMStartFrm* FStarter = nullptr;
    int FCurrentTaskID = 0;
    // A grammar unit asked for before the grammar frame was made: its number and article.
    int FPendingGrammarUnit = 0;
    int FPendingGrammarArticle = 0;
    int FToShowTaskID = -1;
    services::TScreenOrientation FOrientation = services::TScreenOrientation::Landscape;
    TLMReferenceFrm* FReferences = nullptr;
    // The dictionary data module of every view; it outlives the references panel.
    std::unique_ptr<lumora::dictionaries::TDictManager> FDictManager;
    services::TLMMessageFrm* FMessageBox = nullptr;
    TSettingsFrm* FSettings = nullptr;
    lumora::dictionaries::TIrrVerbsFrm* FIrrVerbs = nullptr;
    lumora::dictionaries::TLMMeasuresFrm* FMeasures = nullptr;
    lumora::dictionaries::TLMChemicalFrm* FChemicals = nullptr;
    lumora::dictionaries::TShowPicFrm* FShowPic = nullptr;
    services::TDictPacks* FDictPacks = nullptr;
    lumora::ui::TTimer* FWaiting = nullptr;
    bool FTitlePressed = false;
};

} // namespace lumora::shell
