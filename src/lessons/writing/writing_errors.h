#pragma once
// TWritingErrorFrm: the common-errors page of the writing assistant. One document per
// frequent mistake of Vietnamese writers of English, chosen from the sliding contents list
// (lessons/common/sliding_list.h), with the entry's key words beside the document and a
// search panel over the word index.
//
// The table "CErrors.oda" (program data, read-only): "Level" (0 a group heading, shown in
// the list but not to be chosen; 1 or more an entry), "Title", "Content" (the document),
// "Words" (8-bit text: the entry's key words, separated by commas with or without a space).
// Its last record is no entry: its "Words" holds the word index, one "word:record" line per
// key word. List row r shows record r + 1; a search row names a record of an entry in the
// list (an index line whose number is no such record gives no row), so choosing it always
// shows that entry.
//
// The row shown is kept in the configuration ("CommonErrors", the row from 0; the default 1
// and values below it count as 1); a stored row that is a heading or lies past the last entry
// opens the next entry, wrapping to the first.
//
// Layout: the search panel stands at the right of the main panel while the content left of it
// keeps at least 350; otherwise it hides and the search button at the top right shows it as a
// pop-up, which choosing a word closes again. The contents list is pinned when the frame is
// wider than the list + 650.
//
// Words of the document: a click on a selection of 1 to 30 characters looks it up in the
// references panel; a long press speaks the word at the press, a right click or a click with
// Ctrl or Command the word under the pointer.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
}

namespace lumora::lessons {

class TSlidingList;

// The interface pack entries of the page.
inline constexpr int kEntryErrorsBackground = 210;
inline constexpr int kEntryErrorsShowList = 33;
inline constexpr int kEntryErrorsShowSearch = 35;
inline constexpr int kEntryErrorsIcons = 212;
inline constexpr int kEntryErrorsTemplate = 326;

// One row of the search panel: a key word and the record that explains it.
struct TErrorSearchRow {
    QString Word;
    int Record = 0;
    bool operator==(const TErrorSearchRow&) const = default;
};

// The search rows of a word index, in its order: each line trimmed, the text before its first
// ":" the word, the text after it the record number. Only a number naming an entry of the
// list gives a row: entryRows[r] tells whether list row r (record r + 1) is an entry, so the
// index's own record, headings and numbers past the table are left out.
std::vector<TErrorSearchRow> ErrorSearchRows(const QString& index, const std::vector<bool>& entryRows);

// An entry's key words, one a row: separated by "," or ", "; empty pieces are left out.
QStringList ErrorKeyWords(const QString& words);

class TWritingErrorFrm : public ui::TFrame {
public:
    static constexpr float kListWidth = 320;
    static constexpr float kPinnedContent = 650;
    static constexpr float kSearchWidth = 220;
    static constexpr float kMinContentWidth = 350;
    static constexpr float kTopHeight = 50;
    static constexpr float kWordsWidth = 150;
    static constexpr int kHeadingColour = 8871999;
    static constexpr int kEntryIcon = 4;

    explicit TWritingErrorFrm(ui::TComponent* owner);
    ~TWritingErrorFrm() override;

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void panMainResize();
    void listContentChange();
    void listSearchChange();
    void cmdShowListClick();
    void cmdShowSearchClick();
    void DocTextClick();
    void DocMouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y);
    void DocLongPressed();

    // Shows the entry of list row r (record r + 1); nothing for a heading or a row outside
    // the list.
    void ShowRow(int row);
    // The list row shown, -1 while none.
    int RowShown() const { return FRowShown; }
    bool SearchIsPopUp() const;
    TSlidingList& List() const { return *FList; }

    // The word spoken at a point of the document (tests replace it); the default asks the
    // dictionaries to speak the word under the point.
    std::function<void(QPointF point)> SpeakAt;

    base::TAdvPanel* panMain = nullptr;
    ui::TLayout* layoutTop = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    base::TDexButton* cmdShowSearch = nullptr;
    ui::TLayout* layoutContent = nullptr;
    editor::TDocumentView* docContent = nullptr;
    ui::TLayout* layoutWords = nullptr;
    controls::TQRTListControl* listWords = nullptr;
    base::TAdvPanel* panSearch = nullptr;
    controls::TQRTListControl* listSearch = nullptr;
    base::TAdvPanel* panList = nullptr;
    controls::TQRTListControl* listContent = nullptr;
    base::TDEXImage* dexIcons = nullptr;
    database::TODFObj* odfErrors = nullptr;

private:
    void loadImages();
    void fillLists();
    void placeWords();

    std::unique_ptr<database::TODFObj> FTable;
    std::unique_ptr<base::TDibObject> FBackground;
    TSlidingList* FList = nullptr;
    int FRowShown = -1;
};

} // namespace lumora::lessons
