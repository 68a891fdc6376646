#pragma once
// TWritingContentFrm: the writing lessons page of the writing assistant. The contents list
// ("Writings.oda": one record a line in reading order, "Level" 0 a part heading, 1 a chapter,
// 2 and more a lesson; "Title"; "Content" the lesson's document, empty for a heading without a
// page) beside or over a sheet of paper with the chosen lesson's title and document.
//
// Rows: a part "~M" + title + "~m", a chapter "~B" + title + "~b", a lesson its plain title;
// the icon of the level (frame = level), indented by level x 20 + 30; only a row whose record
// has a document can be chosen. The title shown over a lesson names its chapter and part
// headings (LessonTitle).
//
// The list is pinned beside the paper when the page is wider than the list + 600, otherwise
// it slides in over a shadow from cmdShowList (lessons/common/sliding_list.h) and slides away
// when a lesson is chosen. The lesson chosen is kept in the configuration ("Writing", its row
// + 1); the page opens on it, or on the next lesson from it (wrapping to the first), or on
// none when no row has a document. A table that does not open leaves the list empty.
//
// Main thread only.

#include "platform/ui/frame.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace lumora::ui {
class TLayout;
}
namespace lumora::base {
class TDexButton;
class TDEXImage;
class TDexPicture;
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

inline constexpr int kEntryWritingTile = 209;
inline constexpr int kEntryWritingBackground = 210;
inline constexpr int kEntryWritingPaper = 211;
inline constexpr int kEntryWritingIcons = 212;
inline constexpr int kEntryWritingDeco = 213;
inline constexpr int kEntryWritingShowList = 135;

// One line of the lessons' contents.
struct TWritingLine {
    int Level = 0;
    QString Title;
    bool HasContent = false;
};

class TWritingContentFrm : public ui::TFrame {
public:
    static constexpr float kListWidth = 300;
    static constexpr float kPinMargin = 600;
    static constexpr float kMaxPaperWidth = 650;
    static constexpr float kDocSideMargin = 38;
    static constexpr float kDocBottomMargin = 50;

    explicit TWritingContentFrm(ui::TComponent* owner);
    // Keeps the row chosen in the configuration.
    ~TWritingContentFrm() override;

    // The text of a contents row of the level.
    static QString RowText(int level, const QString& title);
    // The title shown over line row: its own title (bold below level 3), after the titles of
    // the chapter and the part headings above it, each followed by " — ". Empty for a row
    // outside lines.
    static QString LessonTitle(const std::vector<TWritingLine>& lines, int row);

    // Handlers (the controls call them; tests may too).
    void FrameResize();
    void panMainResize();
    void cmdShowListClick();
    void listContentChange();
    // Shows the lesson of row r (record r + 1): nothing for a row without a document.
    void ShowLesson(int row);

    const std::vector<TWritingLine>& Lines() const { return FLines; }
    // The row shown, -1 before the first lesson.
    int CurrentRow() const { return FCurrentRow; }
    TSlidingList& List() const { return *FList; }
    bool ShowListVisible() const;

    ui::TLayout* panMain = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    ui::TLayout* layoutPaper = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    ui::TControl* lineTitle = nullptr;
    editor::TDocumentView* docContent = nullptr;
    base::TDexPicture* picDeco = nullptr;
    ui::TControl* panList = nullptr;
    controls::TQRTListControl* listContent = nullptr;
    base::TDEXImage* dexIcons = nullptr;
    base::TDEXImage* dexDeco = nullptr;

private:
    void loadImages();
    void fillList();
    void placeTitle();

    std::unique_ptr<database::TODFObj> odfWriting;
    std::unique_ptr<base::TDibObject> FPaper;
    QImage FTile;
    QImage FBackground;
    TSlidingList* FList = nullptr;
    std::vector<TWritingLine> FLines;
    int FCurrentRow = -1;
};

} // namespace lumora::lessons
