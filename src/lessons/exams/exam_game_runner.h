#pragma once
// TLMQAFunnyFrm: the game-style runner of an exam ("START FUNNY" on the options page). One
// question at a time on a sheet of paper: the question fades in, its answers fly in one
// after another with a pop, and the learner taps one. A battery at the right fills with a
// green block for every right answer (from the bottom) and a red block for every wrong one
// (from the top): the lid opens, the block drops in, the lid closes and the next question
// comes. After the last question a closing text gives the number of questions and the whole
// minutes taken. Time limits and request documents are not used.
//
// Only questions that stand alone are played: library entries and design items holding
// another number of questions than one (passage groups) are left out, counted from the
// content itself, not from a stored count. A question is played only when the learner can
// answer it on the sheet: it has answers, and its correct answer is one of the first six
// (a question of more answers shows its first six). The random draw of a library walks the
// playable entries in a random order and so always ends; asking for more questions than the
// library has gives all of them. A game without questions shows its closing text at once.
//
// The animations and the clock of the closing text can be driven by tests (Advance on the
// animations, Now); the sounds go through PlaySound, and none plays while the sound switch
// is off. The new-exam button raises FOnNewQA and frees the runner once the handler has
// returned; freeing the runner in the middle of an animation leaves nothing that reaches it.
//
// Main thread only.

#include "lessons/exams/qa_formats.h"
#include "lessons/exams/qa_options.h"

#include "platform/ui/frame.h"

#include <QDateTime>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TFloatAnimation;
class TLayout;
}
namespace lumora::base {
class TAdvPanel;
class TDEXImage;
class TDexButton;
class TDexPicture;
class TDibObject;
}
namespace lumora::controls {
class TDFCheckbox;
class TFxLabel;
}
namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

class TLessonRandom;

inline constexpr int kGameAnswerBoxes = 6;

inline const QString kGameCreating = QStringLiteral("Creating exercises . . .");
inline const QString kGameTotalPrefix = QStringLiteral("Total of sentences: ~C1A66A4~B");
inline const QString kGameFinishInfo =
    QStringLiteral("You have finished your exam tests with ~B%1~b sentences in ~B%2~b minutes.");

// Whether the game can play the question: it has answers and its correct answer (or none
// marked) lies among the first six.
bool GameQuestionPlayable(const TQAQuestion& question);

class TLMQAFunnyFrm : public ui::TFrame {
public:
    explicit TLMQAFunnyFrm(ui::TComponent* owner);
    ~TLMQAFunnyFrm() override;

    // Draws the questions the options name and starts the game with the first one.
    void CreateFromOptions(const TQAOptions& options);

    // Raised by the new-exam button; the runner frees itself afterwards (deferred, after the
    // handler returns) and the host shows the options page again.
    std::function<void()> FOnNewQA;

    // The generator of the draw (the program's when not set; not owned).
    void SetRandom(TLessonRandom* random) { FRandom = random; }
    // The clock of the closing text (the system's when not set).
    std::function<QDateTime()> Now;
    // Plays a sound of the runner (the player's Play when not set); called only while the
    // sound switch is on.
    std::function<void(services::TBassSoundPlayer* player)> PlaySound;

    // The steps of the game (the animations and controls call them; tests may too).
    // Draws at most requested single questions of the library file (read-only).
    void BuildRandomExam(const QString& libraryFile, int requested);
    void LoadExamFile(const QString& fileName);
    void StartGame();
    void ShowQuestion(int index);
    void aniQuestionFinish();
    void aniAnswer1Finish();
    void ckAnswer1Click(controls::TDFCheckbox* sender);
    void aniLidFinish();
    void aniBlockFinish();
    void cmdRedoClick();
    void ContainerResize();

    // The questions of the game, in the order played.
    const std::vector<TQAQuestion>& Questions() const { return FQuestions; }
    std::int32_t Mark() const { return FMark; }
    std::int32_t WrongCount() const { return FWrongCount; }
    std::int32_t Total() const { return FTotal; }
    int CurrentIndex() const { return FCurrentIndex; }
    int AnswerCount() const { return FAnswerCount; }
    // True while the answer boxes take a tap.
    bool WaitingForAnswer() const { return FWaiting; }
    bool Finished() const { return FFinished; }

    void Resize() override;

    ui::TLayout* ltMain = nullptr;
    base::TAdvPanel* panTop = nullptr;
    controls::TFxLabel* lbLevel = nullptr;
    controls::TFxLabel* lbTotal = nullptr;
    base::TDexButton* cmdRedo = nullptr;
    base::TDexPicture* picNumber = nullptr;
    controls::TFxLabel* lbNumber = nullptr;
    base::TAdvPanel* panResult = nullptr;
    controls::TFxLabel* lbSound = nullptr;
    controls::TDFCheckbox* swSound = nullptr;
    base::TDexPicture* picBlock = nullptr;
    ui::TFloatAnimation* aniBlock = nullptr;
    ui::TLayout* panBattery = nullptr;
    base::TDexPicture* picBox = nullptr;
    base::TAdvPanel* panRed = nullptr;
    base::TAdvPanel* panGreen = nullptr;
    base::TDexPicture* picLid = nullptr;
    ui::TFloatAnimation* aniLid = nullptr;
    controls::TFxLabel* lbMark = nullptr;
    base::TDexPicture* picDeco = nullptr;
    ui::TLayout* Container = nullptr;
    ui::TLayout* ltPaper = nullptr;
    controls::TFxLabel* lbQuestion = nullptr;
    ui::TFloatAnimation* aniQuestion = nullptr;
    std::array<controls::TDFCheckbox*, kGameAnswerBoxes> AnswerLabels{};
    std::array<ui::TFloatAnimation*, kGameAnswerBoxes> AnswerAnis{};
    ui::TLayout* ltFinish = nullptr;
    controls::TFxLabel* lbFinishInfo = nullptr;
    controls::TFxLabel* lbFinishResult = nullptr;
    ui::TFloatAnimation* aniFinish = nullptr;
    ui::TLayout* ltCreating = nullptr;
    services::TBassSoundPlayer* soundCorrect = nullptr;
    services::TBassSoundPlayer* soundWrong = nullptr;
    std::array<services::TBassSoundPlayer*, kGameAnswerBoxes> PopSounds{};
    base::TDEXImage* dexNumber = nullptr;
    base::TDEXImage* dexSwitch = nullptr;
    base::TDEXImage* dexBlocks = nullptr;
    base::TDEXImage* dexBox = nullptr;
    base::TDEXImage* dexLid = nullptr;
    base::TDEXImage* dexDeco = nullptr;
    base::TDEXImage* dexRight = nullptr;
    base::TDEXImage* dexWrong = nullptr;

private:
    void loadPictures();
    void haltAnimations();
    void UpdateScore();
    void NextQuestion();
    void FinishGame();
    void play(services::TBassSoundPlayer* player);
    void setAnswersTouchable(bool on);
    void hideAnswers();
    void layoutResult();
    // The height of the battery's inside, where the blocks pile up.
    float batteryRoom() const;
    QDateTime now() const;
    TLessonRandom& random();

    std::unique_ptr<base::TDibObject> FBackground;
    std::unique_ptr<base::TDibObject> FPaper;
    QImage FGreen;
    QImage FRed;
    std::vector<TQAQuestion> FQuestions;
    bool FQAFromFile = false;
    std::int32_t FMark = 0;
    std::int32_t FWrongCount = 0;
    std::int32_t FTotal = 0;
    int FAnswerCount = 0;
    int FAnswerShowIndex = 0;
    int FCurrentIndex = 0;
    bool FWaiting = false;
    bool FFinished = false;
    bool FLidClosing = false;
    bool FLastWrong = false;
    controls::TDFCheckbox* FChosen = nullptr; // the box tapped for the question shown
    QDateTime FStartingTime;
    TLessonRandom* FRandom = nullptr;
};

} // namespace lumora::lessons
