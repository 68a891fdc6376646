#pragma once
// TLMGrammarFrm: the grammar course for advanced learners, task 3 of the main window
// ("Grammar for Advancers"). The course (TGrammarCourse) decides which unit and which place
// of it is shown; the frame is its screen.
//
//   panList     the contents: the main menu of unit groups (mainMenu) or a group's units
//               (UnitsMenu), with cmdListBack back to the groups. Docked beside panMain
//               when the frame is more than 1024 wider than the list, otherwise sliding in
//               over a shadow from cmdShowList (TSlidingList).
//   panMain     the unit title with the help and find buttons, and one of three views:
//     layoutDoc    the unit's document (Doc), in columns side by side on a wide landscape
//                  frame; GO BACK, EXERCISES and "Hide translations" under it
//     layoutExers  the unit's exercises (up to six) in the holder, their buttons, the action
//                  buttons of the exercise shown and the result marks
//     layoutFind   the article index (ListFind) with its search box
//
// Exercises load on the first visit of the exercise view per unit and are thrown away when
// another unit loads. While they load the frame takes no input (a layer over it catches the
// pointer) and the loop stops when the unit changed meanwhile. A Done's score flies to the
// mark of the exercise it was made for; a unit loaded during the flight drops it.
//
// Words of the document: a click on a selection of 1 to 30 characters outside the headings
// looks it up in the references panel; Ctrl (or Command) with a click, a right click or a
// long press speaks the word under the pointer.
//
// The help button shows a callout pointing at it, for the document or for the exercises; a
// click anywhere hides it.
//
// Interface pictures come from the interface pack; without the pack (or an entry of it) the
// pictures stay empty.
//
// Main thread only.

#include "lessons/grammar/article_index.h"
#include "lessons/grammar/exercise_series.h"
#include "lessons/grammar/grammar_course.h"

#include "services/module_frame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumora::ui {
class TCalloutPanel;
class TFloatAnimation;
class TLayout;
class TSwitch;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDEXImage;
class TDexPicture;
class TDibObject;
class TDibCanvas;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
class TQRTListItem;
class TDibEdit;
}
namespace lumora::editor {
class TDocumentView;
class TAniIndicator;
struct TCharFormatHelper;
}
namespace lumora::exercises {
class TExerciseHolder;
class TTrackerControl;
}

namespace lumora::lessons {

class TSlidingList;

// The interface pack entries of the frame.
inline constexpr int kEntryGrammarBackground = 29;
inline constexpr int kEntryGrammarDeco = 30;
inline constexpr int kEntryGrammarBack = 31;
inline constexpr int kEntryGrammarExercises = 32;
inline constexpr int kEntryGrammarShowList = 33;
inline constexpr int kEntryGrammarFind = 35;
inline constexpr int kEntryGrammarBackView = 36;
inline constexpr int kEntryGrammarExerTitle = 37;
inline constexpr int kEntryGrammarResultTitle = 38;
inline constexpr int kEntryGrammarResult = 39;
inline constexpr int kEntryGrammarQAButtons = 40;
inline constexpr int kEntryGrammarDone = 41;
inline constexpr int kEntryGrammarHint = 42;
inline constexpr int kEntryGrammarAnswers = 43;
inline constexpr int kEntryGrammarRedo = 44;
inline constexpr int kEntryGrammarChecks = 45;
inline constexpr int kEntryGrammarQAs = 46;
inline constexpr int kEntryGrammarWrong = 48;
inline constexpr int kEntryGrammarFinding = 49;
// The article index rows' signs, frames: closed heading, open heading, entry.
inline constexpr int kEntryGrammarFindSigns = 50;
inline constexpr int kEntryGrammarGoTo = 51;
inline constexpr int kEntryGrammarHelp = 24;
inline constexpr int kEntryGrammarTemplate = 321;
inline constexpr int kEntryGrammarRequestTemplate = 324;

// The mark of one exercise: its number over its score ("~B7.00~b" once done).
class TExerResultItem : public ui::TControl {
public:
    explicit TExerResultItem(ui::TComponent* AOwner);
    void SetResult(float value);
    void Reset();
    void SetResIndex(int index);
    bool HadResult() const { return FHadResult; }
    QString ResultText() const;
    // The picture of two frames, without and with a result (not owned).
    void SetBitmap(base::TDEXImage* bitmap);

private:
    base::TDexPicture* FPicture;
    int FResIndex = 0;
    controls::TFxLabel* FIndex;
    controls::TFxLabel* FResult;
    bool FHadResult = false;
};

class TLMGrammarFrm : public services::TLMChildFrm, public IGrammarScreen {
public:
    // The contents panel docks when the frame is more than this wider than it.
    static constexpr float kDockedContentWidth = 1024;
    static constexpr float kListWidth = 280;
    static constexpr float kExerButtonStep = 50;
    static constexpr int kMinWrapWidth = 12;

    explicit TLMGrammarFrm(ui::TComponent* AOwner);
    // Keeps the unit shown in the configuration.
    ~TLMGrammarFrm() override;

    enum class TView { Document, Exercises, Find };
    TView View() const { return FView; }
    TGrammarCourse& Course() const { return *FCourse; }
    TSlidingList& List() const { return *FList; }

    // The screen of the course.
    int TopLine() const override;
    void SetTopLine(int line) override;
    void ShowUnit(database::TODFObj* table, const TGrammarUnitShown& unit) override;

    void GetTips(QStringList& list) override;
    bool KeyboardShown(const QRectF& vkBounds, float& needScrollHeight) override;
    void KeyboardHidden() override;

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void cmdShowListClick();
    void HideList();
    void layoutDocResize();
    void DocTextClick();
    // Ctrl, Command or the right button speak the word at (x, y).
    void DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y);
    void DocLongPressed();
    void DocHyperLink(const QString& text);
    void cmdBackClick();
    void swTranslationsChanged();
    void mainMenuHottrack(const QString& id);
    void UnitsMenuHottrack(const QString& id);
    void cmdListBackClick();
    void cmdFindClick();
    void cmdFindBackClick();
    void edArticleChange();
    void cmdGoToClick();
    // A row of the article index chosen (a click on its sign, a double click, Enter).
    void ChooseArticleRow(int i);
    void cmdExercisesClick();
    void cmdBackViewClick();
    void QAButtonClick(int index);
    void cmdDoneClick();
    void cmdAnswersClick();
    void cmdRedoClick();
    void cmdHintClick();
    void ShowMark(float score);
    void PathAnimation1Finish();
    void cmdHelpClick();
    void ltPopupsClick();
    // The fonts of the exercises' request documents.
    static void QAExersCreateFont(editor::TCharFormatHelper& f);

    // What runs pending events while the exercises load (tests replace it).
    std::function<void()> PumpEvents;
    // The word spoken at a point of the document (tests replace it); the default asks the
    // dictionaries to speak the word under the point.
    std::function<void(QPointF point)> SpeakAt;

    bool ExerciseLoaded() const { return FExerciseLoaded; }
    std::uint32_t ExerStartAt() const { return FExerStartAt; }
    int CurrentExer() const { return CurrentExerIndex; }
    int VisibleExercises() const;
    TExerResultItem* Result(int i) const { return FResults[std::size_t(i)]; }
    base::TDexButton* QAButton(int i) const { return QAButtons[std::size_t(i)]; }
    // The loads of units so far: a flying score belongs to one of them.
    std::uint64_t UnitLoads() const { return FUnitLoads; }
    const TArticleIndex& ArticleIndex() const { return *FIndex; }

    TSlidingList* FList = nullptr;
    base::TAdvPanel* panList = nullptr;
    exercises::TTrackerControl* mainMenu = nullptr;
    exercises::TTrackerControl* UnitsMenu = nullptr;
    base::TDexButton* cmdListBack = nullptr;
    base::TAdvPanel* panMain = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    controls::TFxLabel* lbUnitTitle = nullptr;
    base::TDexButton* cmdHelp = nullptr;
    base::TDexButton* cmdFind = nullptr;
    ui::TLayout* layoutDoc = nullptr;
    editor::TDocumentView* Doc = nullptr;
    base::TDexButton* cmdBack = nullptr;
    base::TDexButton* cmdExercises = nullptr;
    ui::TSwitch* swTranslations = nullptr;
    controls::TFxLabel* lbTranslations = nullptr;
    ui::TLayout* layoutExers = nullptr;
    base::TAdvPanel* panExerTitle = nullptr;
    base::TDexButton* cmdBackView = nullptr;
    base::TAdvPanel* panResults = nullptr;
    base::TAdvPanel* panQA = nullptr;
    exercises::TExerciseHolder* QAExers = nullptr;
    base::TDexButton* cmdDone = nullptr;
    base::TDexButton* cmdAnswers = nullptr;
    base::TDexButton* cmdHint = nullptr;
    base::TDexButton* cmdRedo = nullptr;
    controls::TFxLabel* lbMark = nullptr;
    ui::TFloatAnimation* PathAnimation1 = nullptr;
    ui::TLayout* layoutFind = nullptr;
    base::TDexButton* cmdFindBack = nullptr;
    controls::TDibEdit* edArticle = nullptr;
    base::TDexButton* cmdGoTo = nullptr;
    controls::TQRTListControl* ListFind = nullptr;
    editor::TAniIndicator* AniIndicator1 = nullptr;
    // Over the frame while the exercises load: it takes the pointer.
    ui::TLayout* layoutBusy = nullptr;
    ui::TLayout* ltPopups = nullptr;
    ui::TCalloutPanel* CalloutHelp = nullptr;
    ui::TCalloutPanel* CalloutHelpExers = nullptr;
    base::TDexPicture* picDeco = nullptr;
    base::TDexPicture* picExerTitle = nullptr;
    base::TDexPicture* picResultTitle = nullptr;
    base::TDexPicture* picFinding = nullptr;
    base::TDEXImage* dexDeco = nullptr;
    base::TDEXImage* dexExerTitle = nullptr;
    base::TDEXImage* dexResultTitle = nullptr;
    base::TDEXImage* dexResult = nullptr;
    base::TDEXImage* dexQAButtons = nullptr;
    base::TDEXImage* dexChecks = nullptr;
    base::TDEXImage* dexQAs = nullptr;
    base::TDEXImage* dexWrong = nullptr;
    base::TDEXImage* dexFinding = nullptr;
    base::TDEXImage* dexFind = nullptr;

private:
    void loadImages();
    // The pictures take their images' sizes once these are loaded.
    void fitPictures();
    ui::TCalloutPanel* makeCallout(const QString& text);
    void showView(TView view);
    void resetExercises();
    void LoadExercises(std::uint32_t record);
    void placeExerciseButtons();
    void UpdateButtons();
    void placeActionButtons();
    void fillListFind();
    float rowTextWidth(const controls::TQRTListItem& p) const;
    void ListFindMeasureItem(int index, controls::TQRTListItem& p, int& h);
    void ListFindDrawItem(base::TDibCanvas& canvas, int index, controls::TQRTListItem& p, bool selected);
    // The translations' spacing on the document loaded.
    void applyTranslationSpacing();

    std::unique_ptr<TGrammarCourse> FCourse;
    std::unique_ptr<TArticleIndex> FIndex;
    std::unique_ptr<base::TDibObject> FBkObj;
    std::array<TExerResultItem*, kMaxUnitExercises> FResults{};
    std::array<base::TDexButton*, kMaxUnitExercises> QAButtons{};
    TView FView = TView::Document;
    bool FExerciseLoaded = false;
    std::uint32_t FExerStartAt = 0;
    int CurrentExerIndex = -1;
    float FKeyboardHeight = 0;
    std::uint64_t FUnitLoads = 0;
    TMarkFlight FFlight;
    QPointF FMarkFrom, FMarkTo;
};

} // namespace lumora::lessons
