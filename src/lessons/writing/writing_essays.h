#pragma once
// TWritingEssaysFrm: the sample-essays page of the writing assistant. Model essays of three
// levels ("Essays.oda": "Level" 1-3, "Topic", "Content") with a contents list of the topics of
// one level, a letter strip, a topic search and two font sizes.
//
// The contents panel (lessons/common/sliding_list.h) stands pinned at the left when the page
// is wider than 768 and otherwise slides in over the essay from `cmdShowList`. It holds the
// topics of the level chosen with the three level buttons (one of them always pressed), each
// row with its level's icon and its record number, and a letter strip that selects the first
// topic at or after the letter. The search layout takes the place of the list: a key of at
// least three letters that is no part of the words "the,who,are,has" lists the topics of the
// level shown that contain it, the key in bold.
//
// The essay shown is remembered in the configuration ("Essays", its record); a stored value
// of 0 or less opens the first essay, one past the table the last. The large font chosen with
// `cmdLarge` lasts for the rest of the run: the page opened again shows it.
//
// When half the document's width is at least 400 the essay is set in columns of up to 500
// (plus half the spacing between them), with a line between them.
//
// Words of the essay: a click on a selection of 1 to 30 characters looks it up in the
// references panel; a long press speaks the word at the press, a right click or a click with
// Ctrl or Command the word under the pointer.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDEXImage;
class TDibObject;
}
namespace lumora::controls {
class TDibEdit;
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::dictionaries {
class TABCSelector;
}
namespace lumora::editor {
class TDocumentView;
}

namespace lumora::lessons {

class TSlidingList;

// The interface pack entries of the page.
inline constexpr int kEntryEssayBackground = 214;
inline constexpr int kEntryEssayDeco = 215;
inline constexpr int kEntryEssayNormal = 216;
inline constexpr int kEntryEssayLarge = 217;
inline constexpr int kEntryEssayLevels = 218;
inline constexpr int kEntryEssayBackList = 219;

// The search key of the edit's text: the text in lower case.
QString EssaySearchKey(const QString& text);
// Whether a key may be searched: at least three characters and no part of "the,who,are,has",
// the words nearly every topic holds.
bool EssaySearchKeyUsable(const QString& key);
// The topic as a search row shows it: every occurrence of the key, in any case, becomes the
// key in bold. A "~" of the topic or the key is shown as "∼", so it never starts a code.
QString MarkEssayKey(const QString& topic, const QString& key);
// The title over an essay: the topic in capitals, bold, its stored right quotes (character
// 146) as ’.
QString EssayTitleText(const QString& topic);
// The record an "Essays" value opens in a table of recordCount essays: values of 0 or less
// the first, values past the table the last; 0 for an empty table.
int EssayRecordToShow(int stored, int recordCount);

// The fixed column width of a document view that wide: 0 (no columns) while half the width
// is below 400, else round(min(half the width, 500)) + half the column spacing.
int EssayColumnWidth(float docWidth);

class TWritingEssaysFrm : public ui::TFrame {
public:
    static constexpr float kListWidth = 320;
    static constexpr float kPinnedFrom = 768;
    static constexpr int kColumnSpacing = 50;
    static constexpr int kColumnWidth = 500;
    static constexpr int kColumnsFrom = 400;
    static constexpr float kMinTitleHeight = 50;
    static constexpr int kMinKeyLength = 3;

    explicit TWritingEssaysFrm(ui::TComponent* owner);
    ~TWritingEssaysFrm() override;

    // The large font of the run, as the next page opens with it.
    static bool RunLargeFont();
    static void SetRunLargeFont(bool on);

    // Lists the topics of level 1, 2 or 3.
    void ListLevel(int level);
    // Shows essay record k; a record outside the table shows nothing.
    void ShowEssay(int record);

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void DocResize();
    void cmdShowListClick();
    void listContentClick(int row);
    void listSearchClick(int row);
    void LetterClick(const QString& letter);
    void cmdSearchClick();
    void cmdBackListClick();
    void edSearchChange();
    void cmdStartSearchClick();
    void cmdNormalClick();
    void cmdLargeClick();
    void DocTextClick();
    void DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y);
    void DocLongPressed();

    // The record of the essay shown, 0 before the first.
    int CurrentIndex() const { return FCurrentIndex; }
    bool LargeFont() const { return FLargeFont; }
    // The level listed, 1 to 3.
    int LevelShown() const { return FLevel; }
    bool ShowListVisible() const;
    TSlidingList& List() const { return *FList; }

    // The word spoken at a point of the document (tests replace it); the default asks the
    // dictionaries to speak the word under the point.
    std::function<void(QPointF point)> SpeakAt;
    // The look-up of a word (tests replace it); the default asks the references panel.
    std::function<void(const QString& word)> LookUp;

    base::TAdvPanel* panMain = nullptr;
    ui::TLayout* layoutTop = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    editor::TDocumentView* docContent = nullptr;
    ui::TLayout* layoutBottom = nullptr;
    base::TDexButton* cmdNormal = nullptr;
    base::TDexButton* cmdLarge = nullptr;
    base::TAdvPanel* panList = nullptr;
    ui::TLayout* layoutContents = nullptr;
    base::TDexButton* cmdSearch = nullptr;
    controls::TQRTListControl* listContent = nullptr;
    base::TDexButton* cmdLevel1 = nullptr;
    base::TDexButton* cmdLevel2 = nullptr;
    base::TDexButton* cmdLevel3 = nullptr;
    dictionaries::TABCSelector* ABCSelector1 = nullptr;
    ui::TLayout* layoutSearch = nullptr;
    base::TDexButton* cmdStartSearch = nullptr;
    controls::TDibEdit* edSearch = nullptr;
    base::TDexButton* cmdBackList = nullptr;
    controls::TQRTListControl* listSearch = nullptr;
    base::TDEXImage* dexLevels = nullptr;
    database::TODFObj* odfEssays = nullptr;

private:
    void loadImages();
    bool openTable();
    void chooseEssay(int record);
    void showSizeButtons();
    base::TDexButton* levelButton(int level) const;

    std::unique_ptr<database::TODFObj> FEssays;
    std::unique_ptr<base::TDibObject> FBackground;
    std::unique_ptr<base::TDibObject> FDeco;
    TSlidingList* FList = nullptr;
    int FCurrentIndex = 0;
    int FLevel = 1;
    bool FLargeFont = false;
};

} // namespace lumora::lessons
