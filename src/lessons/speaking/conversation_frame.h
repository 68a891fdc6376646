#pragma once
// TLMConversationFrm: the advanced conversations, task 6 of the main window ("Advanced
// Conversations"). The course is a series of chapters (one record of "Convers.oda" each,
// record number = chapter number); a chapter has three pages, chosen by the three buttons of
// the top bar:
//   cmdIntro     the key sentences (TLMConvIntroFrm, key_sentences_page.h)
//   cmdDialogs   the chapter's dialogues with their questions, and from there the role
//                practice, which takes the dialogues page's place until it closes
//   cmdComplete  the completion exercises
// The chapter menu (Menu, a picture with hot regions from the interface pack) stands docked
// at the left of a frame wider than 1000 and otherwise slides in over a shadow from
// cmdShowList (TSlidingList).
//
// A chapter comes from the configuration ("Conversation") when the frame is made and goes
// back there when it is freed; a stored value or a menu identifier that is no chapter of the
// table is not used (the first chapter is shown, the menu choice does nothing), so no page
// ever shows another record's data under a chapter's number. Changing the chapter always
// shows the key sentences first. The page chosen last is kept for the program's run (not
// stored): reopening the module in the same run comes back to it.
//
// The dialogues, practice and completion pages are built in their own files; the frame sees
// them through the small sets of calls below (TConvPage and friends), made by one factory
// each, so it depends on nothing but what it asks of them. The factories may be replaced
// (tests do); by default they make the pages the program has.
//
// Interface pictures come from the interface pack; without the pack (or an entry of it) the
// pictures stay empty and the menu shows nothing.
//
// Main thread only.

#include "services/module_frame.h"

#include <QString>

#include <functional>
#include <memory>

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDibObject;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::exercises {
class TTrackerControl;
}

namespace lumora::lessons {

class TLMConvIntroFrm;
class TSlidingList;

// The interface pack entries of the frame.
inline constexpr int kEntryConvBackground = 149;
inline constexpr int kEntryConvIntro = 150;
inline constexpr int kEntryConvDialogs = 151;
inline constexpr int kEntryConvComplete = 152;
inline constexpr int kEntryConvShowList = 33;
inline constexpr int kEntryConvMenu = 367;

inline constexpr const char* kConversationTable = "Convers.oda";

// A page of a chapter as the frame sees it: the control, and the chapter handed over (the
// table open and on the chapter's record, and its number).
struct TConvPage {
    ui::TFrame* Frame = nullptr;
    std::function<void(database::TODFObj* chapters, int chapter)> LoadChapter;
};

// The role practice over the dialogues page: it prepares a dialogue by name and closes,
// with or without telling the learner.
struct TConvPracticePage {
    ui::TFrame* Frame = nullptr;
    std::function<void(const QString& dialog)> PreparePractice;
    std::function<void(bool notify)> ClosePractice;
};

struct TConvDialogsPage : TConvPage {
    // Stops the dialogue's sound and hides the dialogue.
    std::function<void()> HideDialog;
    // The practice page, made on the first practice (owned by owner).
    std::function<TConvPracticePage(ui::TComponent* owner)> CreatePracticer;
    // The dialogue the learner practises.
    std::function<QString()> DialogName;
    // The frame hands over what the learner's "practice" runs.
    std::function<void(std::function<void()> onPractice)> SetOnPractice;
};

class TLMConversationFrm : public services::TLMChildFrm {
public:
    enum TPageChoice { kIntroPage = 0, kDialogsPage = 1, kCompletionPage = 2 };
    static constexpr float kDockedWidth = 1000;
    static constexpr float kListWidth = 322;
    static constexpr float kPageMinWidth = 700;
    static constexpr float kPageMaxWidth = 1024;
    static constexpr float kPageMargin = 16;

    explicit TLMConversationFrm(ui::TComponent* AOwner);
    // Keeps the chapter shown in the configuration.
    ~TLMConversationFrm() override;

    // The page chosen last in this run (0 key sentences, 1 dialogues, 2 completion); tests
    // set it back.
    static int& PageChoice();
    // The makers of the pages built in other files (owner: the frame).
    static std::function<TConvDialogsPage(ui::TComponent* owner)>& DialogsPageFactory();
    static std::function<TConvPage(ui::TComponent* owner)>& CompletionPageFactory();

    // Shows chapter n of the table (also from the menu): nothing when it is shown already or
    // is no record of the table.
    void ShowChapter(int n);
    int Chapter() const { return FChapter; }
    bool ShowListVisible() const { return FShowListVisible; }

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void layoutContentResize();
    void cmdIntroClick();
    void cmdDialogsClick();
    void cmdCompleteClick();
    void cmdShowListClick();
    void ShadowMouseDown();
    void MenuHottrack(const QString& id);
    // The dialogues page's practice request.
    void OpenPractice();

    TLMConvIntroFrm* Introduction() const { return FIntroduction; }
    const TConvDialogsPage& Dialogs() const { return FDialogs; }
    const TConvPage& Completion() const { return FCompletion; }
    const TConvPracticePage& Practice() const { return FPractice; }
    TSlidingList& List() const { return *FList; }

    ui::TLayout* layoutMain = nullptr;
    base::TAdvPanel* panTop = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    base::TAdvPanel* panTasks = nullptr;
    base::TDexButton* cmdIntro = nullptr;
    base::TDexButton* cmdDialogs = nullptr;
    base::TDexButton* cmdComplete = nullptr;
    ui::TLayout* layoutContent = nullptr;
    base::TAdvPanel* panList = nullptr;
    exercises::TTrackerControl* Menu = nullptr;
    database::TODFObj* odfConvers = nullptr;

private:
    void loadImages();
    void closePractice();
    void choosePage(base::TDexButton* button, int choice);

    TSlidingList* FList = nullptr;
    std::unique_ptr<base::TDibObject> FBackgroundDib;
    std::unique_ptr<database::TODFObj> FConversTable;
    int FChapter = 0;
    // The records of the chapter table when the frame was made.
    int FChapterCount = 0;
    bool FShowListVisible = false;
    TLMConvIntroFrm* FIntroduction = nullptr;
    TConvDialogsPage FDialogs;
    TConvPage FCompletion;
    TConvPracticePage FPractice;
};

} // namespace lumora::lessons
