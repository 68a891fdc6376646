#pragma once
// TLMSpeakPhraseFrm: the phrases page of the basic conversations. A list of phrase lessons
// under their group headings (the program's "PhraseContent.oda": one record per row, "Level"
// 0 a heading, any other the lesson's number in the list; "Title"; "Content" the lesson's
// phrase text, phrase_lines.h) beside a sheet of paper on which the chosen lesson is drawn.
//
// The paper (panPaper, 624 wide, the interface pack's nine-patch 132) lies centred in the
// scroll area (sbContent) and holds the lesson's title in upper case, the page's own list
// button, the drawing of the lesson's lines and one round speaker button for each line with
// a sound: a press plays record n of the program's "Phrases.oda" ("Sound"); while it plays
// every speaker button is disabled. A sound number that is no record of that table gives a
// button that plays nothing.
//
// The drawing (FDibCanvas, 545 wide, scale 2): every line of the lesson in "Merriweather" 16,
// its text from x 95 to 541 (from x 5 for a "|" line), a number label right-aligned to x 36
// under a rule across the canvas, the speaker button at x 42; an entry with a button is at
// least 48 high; every entry has 6 below it; an empty line is 16 high. The paper is as high
// as the title and the drawing need, and at least 624.
//
// Layout: when the page is wider than the list (350) + the paper (624) + 20, the list is
// docked at the left; otherwise it floats (lessons/common/sliding_list.h) and slides in from
// the page's list button or from the module's (SetShowListButton). A press in the scroll
// area, and choosing a lesson, slide a floating list away. A paper taller than the scroll area
// moves with the wheel and with a drag in the area.
//
// The lesson shown is kept in the configuration ("SpeakPhraseIndex", its row from 0); a stored
// row that is a heading or not in the list opens the next lesson instead (PhraseLessonRow).
// A table that does not open leaves the list empty and the paper blank.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include "platform/core/component.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TDexButton;
class TDEXImage;
class TDibCanvas;
class TDibObject;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

class TSlidingList;
struct TPhraseLine;

// The interface pack entries of the page.
inline constexpr int kEntryPhrasePaper = 132;
inline constexpr int kEntryPhraseBullets = 133;
inline constexpr int kEntryPhraseSpeaker = 134;
// The list buttons' picture, the page's own and the module's.
inline constexpr int kEntrySpeakShowList = 135;
inline constexpr const char* kPhraseContentTable = "PhraseContent.oda";

class TLMSpeakPhraseFrm : public TLMVocChildFrm {
public:
    static constexpr float kListWidth = 350;
    static constexpr float kPaperWidth = 624;
    static constexpr float kMinPaperHeight = 624;
    static constexpr float kDockGap = 20;
    static constexpr float kCanvasWidth = 545;
    static constexpr float kCanvasScale = 2;
    static constexpr float kTextLeft = 95;
    static constexpr float kFullTextLeft = 5;
    static constexpr float kTextRight = 541;
    static constexpr float kNumberRight = 36;
    static constexpr float kSpeakerLeft = 42;
    static constexpr float kSpeakerSize = 44;
    static constexpr float kSpeakerEntryHeight = 48;
    static constexpr float kEntrySpacing = 6;
    static constexpr float kEmptyLineHeight = 16;
    static constexpr float kPaperMargin = 20;

    explicit TLMSpeakPhraseFrm(ui::TComponent* AOwner);
    ~TLMSpeakPhraseFrm() override;

    // Fills the list and opens the lesson kept in the configuration.
    void Setup() override;
    // The module's list button: it slides the list too, and shows only when the list floats
    // now (later resizes change only the page's own button).
    void SetShowListButton(base::TDexButton* button);

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void sbContentResize();
    void cmdShowListClick();
    // Moves the paper up by dy (down for a negative dy) as far as it reaches past the scroll
    // area (the wheel and a drag in the scroll area come here).
    void ScrollBy(float dy);
    void lstLessonsChange();
    void SpeakerClick(base::TDexButton* button);
    void PlayerStop();

    // Loads the lesson of list row i (record i + 1): nothing for a heading or a row outside
    // the list.
    void LoadLesson(int row);

    // What runs pending events while a lesson loads (tests replace it).
    std::function<void()> PumpEvents;

    controls::TQRTListControl* lstLessons = nullptr;
    ui::TControl* panList = nullptr;
    ui::TLayout* sbContent = nullptr;
    ui::TControl* panPaper = nullptr;
    controls::TFxLabel* lbLessonTitle = nullptr;
    controls::TFxLabel* lbLoading = nullptr;
    base::TDexButton* cmdList = nullptr;
    base::TDEXImage* dexSpeaker = nullptr;
    base::TDEXImage* dexBullets = nullptr;
    services::TBassSoundPlayer* Player = nullptr;

    TSlidingList& List() const { return *FList; }
    const std::vector<base::TDexButton*>& Buttons() const { return FButtons; }
    base::TDibCanvas& DibCanvas() const { return *FDibCanvas; }
    QPointF ContentOnPaperPos() const { return FContentOnPaperPos; }
    // The row shown, -1 before the first lesson.
    int CurrentRow() const { return FCurrentRow; }
    bool ShowListVisible() const;
    // The heights the lesson's entries take on the canvas, in their order.
    const std::vector<float>& EntryHeights() const { return FEntryHeights; }
    // The sound record of a speaker button's number when the phrase sounds have it, else 0.
    static std::uint32_t SoundRecord(int number);

private:
    void loadImages();
    void fillList();
    void freeButtons();
    void drawLesson(const QString& text);
    float measureLine(const TPhraseLine& line);
    void drawLine(const TPhraseLine& line, float top, float height);
    void centrePaper();
    void setSpeakersEnabled(bool on);

    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    std::unique_ptr<base::TDibObject> FPaperDib;
    std::unique_ptr<database::TODFObj> odfContent;
    TSlidingList* FList = nullptr;
    std::vector<base::TDexButton*> FButtons;
    std::vector<float> FEntryHeights;
    ui::TWeakRef<base::TDexButton> FShowListButton;
    QPointF FContentOnPaperPos{kPaperMargin, 0};
    float FScrollY = 0;
    float FDragY = 0;
    bool FDragging = false;
    int FCurrentRow = -1;
    std::uint64_t FLoads = 0;
    bool FLoading = false;
};

} // namespace lumora::lessons
