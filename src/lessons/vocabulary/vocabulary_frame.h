#pragma once
// TLMVocabularyFrm: the vocabulary module, task 2 of the main window ("Vocabulary Study").
// A tool column on the left, panTools, holds the seven page buttons; the rest of the frame
// shows exactly one page at a time, each a TLMVocChildFrm:
//   0 cmdInstructions  the instructions        4 cmdKeywords  keyword lists
//   1 cmdLearnByPics   pictures by subject     5 cmdExamples  example sentences
//   2 cmdLearnBySubjs  the lexicon             6 cmdUser      the learner's word lists
//   3 cmdBrowsePics    the illustration browser
// The column is 199 wide with each button's caption beside its glyph while the instructions
// are shown, and 68 wide with the glyphs only for every other page. The button of the page
// shown is disabled (that marks it); every other one is enabled.
//
// A press (ShowPage) frees the page shown and asks the page host (lessons/common/
// module_frame.h) for the new one: it is made by PageFactory 100 ms later, behind the
// "Loading . . ." panel, set up once and faded in, taking no input until the fade-in ends.
// The illustration browser needs the dictionaries' picture pack: without it its button shows
// a warning and opens the settings at the packs' page instead, and the page shown stays.
//
// The page shown last is kept for the rest of the run (KeptPage, never written to disk): the
// next frame of the run opens it at once, the first frame of a run opens the instructions. A
// kept page that cannot open (the illustration browser after its pack went away) gives the
// instructions, after its warning.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include "services/module_frame.h"

#include <QString>

#include <array>
#include <functional>

namespace lumora::ui {
class TFloatAnimation;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDexPicture;
class TDEXImage;
}

namespace lumora::lessons {

class TLMPageHost;

// The interface pack entries of the frame: the seven glyphs in button order, and the
// decoration at the foot of the tool column.
inline constexpr int kEntryVocPageGlyphs = 55;
inline constexpr int kEntryVocDeco = 66;
// The illustration browser's warning when the picture pack is not on the device.
inline const QString kPicturePackNeeded =
    QStringLiteral("Bạn cần download thư viện hình minh họa về máy để sử dụng tính năng này.");

class TLMVocabularyFrm : public services::TLMChildFrm {
public:
    static constexpr int kPageCount = 7;
    static constexpr int kInstructionsPage = 0;
    static constexpr int kUserPage = 6;
    static constexpr int kBrowsePicturesPage = 3;
    static constexpr float kWideTools = 199;
    static constexpr float kNarrowTools = 68;
    // The settings page where the packs are downloaded.
    static constexpr int kPackSettingsPage = 2;

    explicit TLMVocabularyFrm(ui::TComponent* AOwner);
    // Keeps the page shown for the next frame of the run.
    ~TLMVocabularyFrm() override;

    // Makes the page of an index (0..6) with the frame as owner (null outside); tests replace
    // it. The default is DefaultPage.
    static std::function<TLMVocChildFrm*(int index, ui::TComponent* owner)>& PageFactory();
    static TLMVocChildFrm* DefaultPage(int index, ui::TComponent* owner);
    // The page the next frame of this run opens: 0 when a run starts.
    static int& KeptPage();
    // The caption of a page's button in the wide column.
    static QString PageCaption(int index);

    TLMVocChildFrm* CurrentChild() const;
    bool SmallMode() const { return FSmallMode; }
    int CurrentTask() const { return FCurrentTask; }
    TLMPageHost* Pages() const { return FPages; }
    // The button of a page index; null outside 0..6.
    base::TDexButton* PageButton(int index) const;

    void ActiveChanged(bool OnOff) override;

    // The page switch behind every button.
    void ShowPage(base::TDexButton* button, int index);
    // The timer's tick and the fade-in's end (the timer and the animation call them; tests
    // may too).
    void WaitingTimer(ui::TObject* sender);
    void aniAppearFinish(ui::TObject* sender);

    void cmdInstructionsClick(ui::TObject* sender);
    void cmdLearnByPicsClick(ui::TObject* sender);
    void cmdLearnBySubjsClick(ui::TObject* sender);
    void cmdBrowsePicsClick(ui::TObject* sender);
    void cmdKeywordsClick(ui::TObject* sender);
    void cmdExamplesClick(ui::TObject* sender);
    void cmdUserClick(ui::TObject* sender);

    // From the page host.
    ui::TLayout* mainContent = nullptr;
    ui::TFloatAnimation* aniAppear = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    ui::TTimer* Waiting = nullptr;

    base::TAdvPanel* panTools = nullptr;
    ui::TControl* Line1 = nullptr;
    base::TDexButton* cmdInstructions = nullptr;
    base::TDexButton* cmdLearnByPics = nullptr;
    base::TDexButton* cmdLearnBySubjs = nullptr;
    base::TDexButton* cmdBrowsePics = nullptr;
    base::TDexButton* cmdKeywords = nullptr;
    base::TDexButton* cmdExamples = nullptr;
    base::TDexButton* cmdUser = nullptr;
    base::TDexPicture* DexPicture1 = nullptr;
    base::TDEXImage* dexDeco = nullptr;

private:
    void loadImages();
    // Places the buttons for the column's width: captions beside the glyphs only when wide.
    void layoutTools();
    void pressButton(int index);

    TLMPageHost* FPages = nullptr;
    std::array<base::TDexButton*, kPageCount> FButtons{};
    bool FSmallMode = false;
    int FCurrentTask = 0;
};

} // namespace lumora::lessons
