#pragma once
// TLMLisUnitFrm: plays one opened unit of a listening course on the course-dressed frame of
// TLMLisInterface. The module frame makes it once, calls SetInfo and SetPath once and SetUnit
// for every unit the learner opens.
//
// The player offers the unit's parts and tasks as picture buttons and shows the current task:
// its exercise in Content, its audio script (when it has one) in SubHolder on the script page,
// its sound track with play, stop, auto-repeat, highlight and the position bar, its name picture
// and name sound, and its translation document. An exercise's sound items send content
// commands (ParseLisContentCommand): a range of the sound track to play, or an exercise of the
// course's "Extra.oda" to show in the extra panel. Checking the main exercise shows a result
// out of 100; the vocabulary panel puts the unit's words into the learner's working word list.
//
// A task with a dictation block (a stored exercise record, usually a filling exercise over the
// script's sentences) offers the dictation page through cmdFilling. The page loads the block
// into Filler the first time it is shown for the task and lists the numbers of the script's
// sentences (of the main exercise's when the task has no script) in SentList: a number clicked,
// Ctrl+Space and the numeric pad's 5 play the chosen sentence's range of the sound track, the
// pad's 4 and 6 the previous and the next one. Its check shows the result in its own tool bar.
// A block that does not read leaves the page empty: no exercise, no sentences, no buttons.
// cmdMain is offered with a dictation even when the task has no script, so the learner can
// always come back to the main page.
//
// What the unit and the course files hold comes from a content server, so it is not trusted:
// a part's task number outside the unit's tasks gives no button, a level outside the course's
// levels gives no level picture, an "Extra.oda" record number outside the table shows nothing,
// and a holder's mark outside 0..1 is brought inside before it becomes a result. Auto-repeat
// starts a sound again only when it has been heard for a while, so a sound that ends as soon
// as it starts (a block the decoder refuses, a sound of no length) cannot keep the player
// restarting it for ever.
//
// Main thread only; the sound players report on the main thread.

#include "lessons/listening/item_frame.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TAdvPanel;
class TDEXImage;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
class TSentenceList;
struct TWaveSentence;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::exercises {
class TExerciseHolder;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TFloatAnimation;
}

namespace lumora::lessons {

class TListeningUnitItem;

// ---- what the player reads from texts ----

enum class TLisCommandKind { None, Extra, Range };

// A text an exercise's sound item reports. Trimmed, "^^n" shows exercise n of "Extra.oda"
// (Extra n, 0 when n is not a number); "label:start-end" plays start..end ms of the sound
// track (the label is not used, every part is trimmed, both numbers decimal); ">>", "||",
// anything shorter than two characters and anything else do nothing.
struct TLisContentCommand {
    TLisCommandKind Kind = TLisCommandKind::None;
    int Extra = 0;
    std::int64_t Start = 0;
    std::int64_t End = 0;
    bool operator==(const TLisContentCommand&) const = default;
};
TLisContentCommand ParseLisContentCommand(const QString& text);

// The result out of 100 of a holder's mark: the mark brought inside 0..1, times 100, rounded
// to the nearest integer with halves to the even neighbour.
int LisResultOf(float mark);

// A line of the unit's vocabulary as a row of the vocabulary list: the word before the first
// colon in the list's first highlight colour, parentheses in italics.
QString LisVocabularyRow(const QString& line);

// A row's text without its markup split at its first ":" into the trimmed word and meaning;
// a text without a colon is all word.
struct TLisVocabularyWord {
    QString Word;
    QString Meaning;
    bool operator==(const TLisVocabularyWord&) const = default;
};
TLisVocabularyWord LisVocabularyWordOf(const QString& plainRow);

// Auto-repeat starts a sound again only after this much of it was heard.
inline constexpr std::int64_t kLisMinRepeatedMs = 200;

class TLMLisUnitFrm : public TLMLisInterface {
public:
    explicit TLMLisUnitFrm(ui::TComponent* owner = nullptr);
    ~TLMLisUnitFrm() override;

    // The course folder (where "Extra.oda" is read).
    void SetPath(const QString& folder);
    // Opens the unit file of level `level` (levels count from 1).
    void SetUnit(int level, const QString& fileName);
    // Closes the unit: the sounds stop, the buttons go.
    void CloseUnit();

    bool KeyboardShown(const QRect& keyboard);
    void KeyboardHidden();

    // ---- what the learner does (the buttons call these) ----
    void SelectPart(int index);
    void SelectTask(int taskNumber);
    void ShowMainPage();
    void ShowScriptPage();
    // The dictation page, when the current task offers it.
    void ShowFillingPage();
    // Selects sentence `index` (from 0) of the dictation page's list and plays its range.
    void PlaySentence(int index);
    void DoneClick();
    void KeyClick();
    void RedoClick();
    void PlayClick();
    void StopClick();
    // The text of a sound item an exercise reports.
    void ContentCommand(const QString& text);
    void ShowVocabulary();
    void CloseVocabulary();
    // Asks, then puts the vocabulary list into the working word list.
    void AddToVocabulary();
    void ShowTranslation();
    void HideTranslation();
    void CloseExtra();
    void BackClick();

    void KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift) override;
    void Resize() override;

    // ---- state ----
    const QString& Filename() const { return FFilename; }
    int CurrentLevel() const { return FCurrentLevel; }
    TListeningUnitItem* UnitItem() const { return FUnitItem.get(); }
    const std::vector<base::TDexButton*>& PartButtons() const { return PartButtonList; }
    const std::vector<base::TDexButton*>& TaskButtons() const { return TaskButtonList; }
    base::TDexButton* CurrentPartButton() const { return FCurrentPartButton; }
    base::TDexButton* CurrentTaskButton() const { return FCurrentTaskButton; }
    exercises::TExerciseHolder* CurrentHolder() const { return FCurrentHolder; }
    bool UseMedia() const { return FUseMedia; }
    int CurrentExtraIndex() const { return FCurrentExtraIndex; }
    const controls::TWaveSentence* CurrentSentence() const { return FCurrSent; }
    // The sentences the dictation page's numbers play; null until the page is first shown.
    const controls::TSentenceList* FillingSentences() const { return FFillSents.get(); }
    const base::TDibObject* LevelPicture() const { return FDibBookname.get(); }
    const base::TDibObject* TaskNamePicture() const { return FDibPartName.get(); }

    ui::TNotifyEvent FOnReturn;

    exercises::TExerciseHolder* Content = nullptr;
    ui::TLayout* SubContent = nullptr;
    base::TAdvPanel* panScriptTitle = nullptr;
    controls::TFxLabel* lbScriptTitle = nullptr;
    exercises::TExerciseHolder* SubHolder = nullptr;
    ui::TLayout* Filling = nullptr;
    base::TAdvPanel* panFillTitle = nullptr;
    controls::TFxLabel* lbFillTitle = nullptr;
    exercises::TExerciseHolder* Filler = nullptr;
    base::TAdvPanel* panFillTools = nullptr;
    controls::TQRTListControl* SentList = nullptr;
    base::TAdvPanel* panFillResult = nullptr;
    controls::TFxLabel* lbFillResult = nullptr;
    ui::TFloatAnimation* aniFillResult = nullptr;
    base::TAdvPanel* panResult = nullptr;
    controls::TFxLabel* lbResult = nullptr;
    ui::TLayout* boxTasks = nullptr;
    base::TAdvPanel* panVocs = nullptr;
    base::TDexButton* cmdCloseVoc = nullptr;
    controls::TQRTListControl* VocList = nullptr;
    base::TDexButton* cmdAddToVoc = nullptr;
    base::TAdvPanel* panExtra = nullptr;
    base::TAdvPanel* panExtraTop = nullptr;
    base::TDexButton* cmdCloseExtra = nullptr;
    exercises::TExerciseHolder* ExtraContent = nullptr;
    base::TAdvPanel* panTrans = nullptr;
    base::TDexButton* cmdTransClose = nullptr;
    editor::TDocumentView* docTrans = nullptr;
    base::TDEXImage* dexExerCheck = nullptr;
    base::TDEXImage* dexExerQA = nullptr;
    base::TDEXImage* dexExerConnect = nullptr;
    base::TDEXImage* dexWrong = nullptr;
    base::TDEXImage* dexVocCaption = nullptr;
    ui::TFloatAnimation* aniResult = nullptr;
    ui::TFloatAnimation* aniExtra = nullptr;
    ui::TFloatAnimation* FloatAnimation1 = nullptr; // the vocabulary panel in
    ui::TFloatAnimation* FloatAnimation2 = nullptr; // and out
    services::TBassSoundPlayer* Player = nullptr;
    services::TBassSoundPlayer* Speaker = nullptr;

protected:
    void PicturesLoaded(base::TQRTResourceFile& pack) override;
    void ArrangeContent() override;

private:
    void makeContent();
    void makeFilling();
    void makePanels();
    void makePartButtons();
    void makeTaskButtons(const std::vector<int>& tasks);
    void freePartButtons();
    void freeTaskButtons();
    void arrangeTaskButtons();
    void scrollTasks(float delta);
    void scrollToTask(const base::TDexButton* button);
    void showTask(int task);
    void prepareSound();
    void showPage(exercises::TExerciseHolder* holder);
    void updateButtons();
    void holderChanged(exercises::TExerciseHolder* holder);
    void loadFilling();
    // The dictation page's keys; true when one was taken.
    bool fillingKey(std::uint16_t key, ui::TShiftState shift);
    void playRange(const QString& text, std::int64_t start, std::int64_t end);
    void showExtra(int record);
    void fillVocabulary();
    void addVocabulary();
    // The result bar of the main page or of the dictation page, inside its host's bottom edge.
    void showResult(base::TAdvPanel* bar, controls::TFxLabel* label, ui::TFloatAnimation* slide, int result);
    void placeResult(base::TAdvPanel* bar);
    void hideResult();
    void hideFillResult();
    void playerStarted();
    void playerStopped();
    void playerPosition(std::int64_t position);
    void mediaBarChanged();

    QString FFilename;
    int FCurrentLevel = 0;
    std::unique_ptr<TListeningUnitItem> FUnitItem;
    std::vector<base::TDexButton*> PartButtonList;
    std::vector<base::TDexButton*> TaskButtonList;
    base::TDexButton* FCurrentPartButton = nullptr;
    base::TDexButton* FCurrentTaskButton = nullptr;
    exercises::TExerciseHolder* FCurrentHolder = nullptr;
    bool FUseMedia = false;
    std::unique_ptr<controls::TSentenceList> FSents;
    const controls::TWaveSentence* FCurrSent = nullptr;
    // The dictation page's sentences, and whether the current task's block is in Filler.
    std::unique_ptr<controls::TSentenceList> FFillSents;
    bool FFillerLoaded = false;
    bool FForceStop = false;
    int FCurrentExtraIndex = 0;
    // The position the sound started playing from and the last one reported since.
    std::int64_t FHeardFrom = 0;
    std::int64_t FHeardTo = 0;
    // Set while the program moves the position bar.
    bool FBarMoved = false;
    float FTaskScroll = 0;
    // Dialogs answered after the player is gone find it expired.
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

} // namespace lumora::lessons
