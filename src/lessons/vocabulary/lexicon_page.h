#pragma once
// TLMVocLexiconFrm: the lexicon page of the vocabulary module ("LEARNING BY SUBJECTS"). The
// learner walks the read-only thematic lexicon "Lexicon.oda" of the program data in three
// levels -- category, subject, group of words -- reads a group's words with their meanings,
// hears and looks a word up, collects words into a selection and appends the selection to
// the working word list (word_lists.h).
//
// The table: records 1..14 are the categories (in the order of the fourteen buttons), the
// subjects follow (the search view lists records 15..143) and then the groups. "SetOf" is a
// record's title, "Desc" (a UTF-16 memo) its description, "From"/"To" the first and last
// record of the level below, "Code" a subject's code whose first letter names its category
// ("A" record 1 ... "N" record 14), "PicID" a group's kind icon and "Words" a group's word
// lines ("word:meaning\picture", CR LF between). Every range read from the table is clamped
// to the records it has; a range running backwards gives nothing.
//
// Views: the category grid (start), the content of one category (the subjects as tiles side
// by side, or as a list beside a list of groups), and the search over all subjects. What the
// page shows is kept for the rest of the run (LexiconMemory, never on disk) and restored by
// the next page of the run.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include "platform/ui/frame.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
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
}
namespace lumora::controls {
class TFxLabel;
class TQRTListItem;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}

namespace lumora::lessons {

inline const QString kLexiconTable = QStringLiteral("Lexicon.oda");
inline const QString kLexAddQuestion =
    QStringLiteral("Bạn thực sự muốn đưa các từ hiện thời vào danh sách học từ vựng?");
inline const QString kLexAddedMessage = QStringLiteral("Các từ đã được đưa vào danh sách học từ vựng!");
inline const QString kLexNothingSelected =
    QStringLiteral("Bạn chưa chọn từ nào. Hãy đưa các từ muốn học vào danh sách bên phải trước.");

// The interface pack entries of the page.
inline constexpr int kEntryLexBackground = 68;
inline constexpr int kEntryLexCategories = 67;
inline constexpr int kEntryLexKinds = 69;
inline constexpr int kEntryLexSearch = 35;
inline constexpr int kEntryLexLayout = 70;
inline constexpr int kEntryLexCategory = 71;
inline constexpr int kEntryLexGroupSearch = 72;
inline constexpr int kEntryLexAdd = 73; // then remove, add all, clear

// The page's index among the vocabulary module's pages.
inline constexpr int kLexiconPageIndex = 2;
inline constexpr int kLexCategoryCount = 14;
inline constexpr int kLexFirstSubject = 15;
inline constexpr int kLexLastSubject = 143;

// The line break inside a row of the page's lists (the markup ends a line at a CR).
inline const QString kLexRowBreak = QStringLiteral("\r\n");

// One word line of a group: the word, its meaning and its picture number (0 for none).
struct TLexWordLine {
    QString Word;
    QString Meaning;
    int Picture = 0;
};
TLexWordLine ParseLexWordLine(const QString& line);
// A word-list row: "~M" word "~m", a line break, the meaning with its parenthesised parts in
// italics.
QString LexWordRowText(const TLexWordLine& line);
// A group's row in a subject's list: the head up to its colon in bold, the rest in small
// type, then a line break and the description.
QString LexGroupRowText(const QString& setOf, const QString& desc);
// The selection row of a word-list row: the marked word, ": " and the trimmed meaning.
QString LexSelectionRowText(const QString& wordRow);
// The plain word of a word-list row, for look-up and speaking.
QString LexWordOfRow(const QString& wordRow);
// The category record a subject code names: "A".."N" give 1..14, anything else 0.
int LexCategoryOfCode(const QString& code);

// The category grid for a panel of W by H.
struct TLexGrid {
    int Columns = 4;
    int Width = 230;
    int Height = 116;
    int GridWidth = 0;
    int GridHeight = 0;
};
TLexGrid LexCategoryGrid(float W, float H);

// What the page keeps for the rest of the run.
struct TLexiconMemory {
    int View = 0; // 0 the categories, 1 a category's content, 2 the search
    bool UseContainer = true;
    int CurrentCategory = 0;
    int CurrentSubjectID = 0;
    int CurrentGroup = 0;
    int CurrentSearchIndex = 0;
    int CurrentListSearchIndex = -1;
    QString Selection;
};
TLexiconMemory& LexiconMemory();

// The records of the level below record `rec` ("From".."To"), clamped to the table; empty
// when the table is closed, rec is no record or the range runs backwards.
std::vector<int> LexChildren(database::TODFObj* table, int rec);
// A record's title and description; empty outside the table.
QString LexSetOf(database::TODFObj* table, int rec);
QString LexDesc(database::TODFObj* table, int rec);

// One subject as a tile: its title, description and the list of its groups.
class TLMVocLexGroupItem : public ui::TFrame {
public:
    static constexpr std::uint32_t kFocusedFill = 0xFF60A272;
    static constexpr std::uint32_t kNormalFill = 0xFF4E6E82;

    explicit TLMVocLexGroupItem(ui::TComponent* AOwner);

    // Fills the tile for one subject record.
    void SetGroup(database::TODFObj* table, int subject);
    void SetFocused(bool focused);
    bool Focused() const { return FFocused; }

    base::TAdvPanel* panBackground = nullptr;
    base::TDexButton* cmdIcon = nullptr;
    controls::TFxLabel* lbTitle = nullptr;
    controls::TFxLabel* lbDesc = nullptr;
    controls::TQRTListControl* listGroup = nullptr;

    database::TODFObj* odfLexicon = nullptr; // not owned
    base::TDEXImage* FDexKinds = nullptr;    // not owned
    std::function<void(TLMVocLexGroupItem*)> FGroupClick;
    std::function<void(TLMVocLexGroupItem*)> FIconClick;
    int SubjectIndex = 0;
    int SubjectID = 0;

    void listGroupChanged();
    void cmdIconClick();
    void panBackgroundResize();

private:
    bool FFocused = false;
};

class TLMVocLexiconFrm : public TLMVocChildFrm {
public:
    static constexpr float kTileWidth = 300;

    explicit TLMVocLexiconFrm(ui::TComponent* AOwner);
    // Keeps the page's state for the next page of the run.
    ~TLMVocLexiconFrm() override;

    void Setup() override;

    // The views.
    void OpenCategory(int category, int subjectID, int group);
    void ShowCategories();
    void ShowSearch();
    int View() const;

    // Handlers (public for tests).
    void cmdCat_01Click(base::TDexButton* button);
    void panMainResize();
    void cmdLayoutClick();
    void cmdCategoryClick();
    void cmdSearchClick();
    void cmdShowSearchedClick();
    void listSubjectsChanged();
    void listGroupsChanged();
    void listWordsChanged();
    void listWordsMouseClicked();
    void listWordsDblClick();
    void listSearchChanged();
    void listYourWordsChanged();
    void cmdAddClick();
    void cmdAddAllClick();
    void cmdRemoveClick();
    void cmdClearClick();
    void cmdAddToVocsClick();
    void GroupItemClick(TLMVocLexGroupItem* item);
    void GroupIconClick(TLMVocLexGroupItem* item);
    // Scrolls the tiles so that x is at the left edge.
    void ScrollContainerTo(float x);

    std::unique_ptr<database::TODFObj> odfLexicon;

    base::TAdvPanel* panMain = nullptr;
    ui::TLayout* layoutCategory = nullptr;
    std::array<base::TDexButton*, kLexCategoryCount> FButtons{};
    base::TDexButton* cmdSearch = nullptr;
    TLexGrid Grid;

    ui::TLayout* layoutContent = nullptr;
    ui::TControl* panSetOf = nullptr;
    controls::TFxLabel* lbSetOf = nullptr;
    controls::TFxLabel* lbSetDesc = nullptr;
    base::TDexButton* cmdLayout = nullptr;
    base::TDexButton* cmdGroupSearch = nullptr;
    base::TDexButton* cmdCategory = nullptr;
    ui::TLayout* layoutGroup = nullptr;
    ui::TLayout* Container = nullptr;
    ui::TLayout* ContainerContent = nullptr;
    ui::TLayout* panSingle = nullptr;
    controls::TQRTListControl* listSubjects = nullptr;
    controls::TQRTListControl* listGroups = nullptr;
    ui::TLayout* layoutWords = nullptr;
    controls::TFxLabel* lbSubject = nullptr;
    controls::TFxLabel* lbGroup = nullptr;
    controls::TQRTListControl* listWords = nullptr;
    controls::TQRTListControl* listYourWords = nullptr;
    base::TDexButton* cmdAdd = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    base::TDexButton* cmdAddAll = nullptr;
    base::TDexButton* cmdClear = nullptr;
    base::TDexButton* cmdAddToVocs = nullptr;

    ui::TLayout* layoutSearch = nullptr;
    controls::TQRTListControl* listSearch = nullptr;
    controls::TFxLabel* lbSearchGroup = nullptr;
    controls::TQRTListControl* listSearchGroup = nullptr;
    base::TDexButton* cmdShowSearched = nullptr;
    base::TDexButton* cmdCategory2 = nullptr;

    base::TDEXImage* dexKinds = nullptr;

    std::vector<TLMVocLexGroupItem*> FGroupItems; // not owned
    QImage FBackground;
    // The category strip: fourteen frames in rows of four.
    QImage FCategoryStrip;
    // The thumbnails of the word list's pictures, by picture number.
    QHash<int, QImage> FPics;
    static constexpr int kThumbSize = 90;
    // The thumbnail of a picture of the local picture pack (null when it has none).
    QImage Thumbnail(int picture);
    void listWordsMeasureItem(controls::TQRTListItem& p, int& h);

    int CurrentCategory = 0;
    int CurrentSubject = 0;
    int CurrentSubjectID = 0;
    int CurrentGroup = 0;
    int CurrentSearchIndex = 0;
    int CurrentListSearchIndex = -1;
    bool UseContainer = true;

private:
    void buildCategoryButtons();
    void buildContent();
    void buildSearch();
    void layoutContentParts();
    void clearContent();
    void showHead();
    void buildTiles(int subjectID, int group);
    void buildList(int subjectID, int group);
    void fillGroupList(controls::TQRTListControl* list, int subject);
    void fillWords(int group, bool append);
    void followSelection();
    void addVocabulary();
    void makeCurrentSubject(int subject, int subjectID);

    std::shared_ptr<int> FLife = std::make_shared<int>(0);
    int FView = 0;
};

} // namespace lumora::lessons
