#pragma once
// TWordNoteFrm: what the thesaurus, usage, prefix and suffix pages of the references panel
// share. A search row (edit and Go button) over a word list with the alphabet strip beside it,
// a bold title with a line under it and a document view of the shown record's "Content" memo.
// The strip's extend button lets the list fill the frame; showing a record collapses it.
//
// Document events of all four: a typed letter or digit ("0", "1", "A".."Z", "a".."z") on the
// document moves to the edit as its only character; a text click with 1 to 50 characters
// selected hands the selection to OnLookUp (the panel opens its mini dictionary); Ctrl, the
// right button or a long press hands the point to OnSpeakAt (the panel speaks the word there).
//
// The table is read from the program-data folder. A view remembers its position under a
// configuration name when it is freed (WriteConfigInt on the configuration file given; none
// for an empty file name).
//
// Main thread only. Nothing throws: a table that does not open leaves the list empty, the
// title empty and the document clear.

#include "database/table_component.h"
#include "platform/ui/frame.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lumora::base {
class TDEXImage;
class TDexButton;
}
namespace lumora::controls {
class TQRTListControl;
class TDibEdit;
class TFxLabel;
}
namespace lumora::editor {
class TDocumentView;
struct TCharFormatHelper;
}
namespace lumora::ui {
class TLayout;
class TRectangle;
}

namespace lumora::dictionaries {

class TABCSelector;

class TWordNoteFrm : public ui::TFrame {
public:
    static constexpr float kSearchHeight = 40;
    static constexpr float kListHeight = 200;
    static constexpr float kTitleHeight = 34;

    TWordNoteFrm(ui::TComponent* owner, const QString& tableFile, const QString& configFile,
                 const QString& configName);
    ~TWordNoteFrm() override;

    controls::TDibEdit* Edit() const { return FEdit; }
    base::TDexButton* GoButton() const { return FGo; }
    controls::TFxLabel* Title() const { return FTitle; }
    editor::TDocumentView* Document() const { return FDoc; }
    TABCSelector* Strip() const { return FStrip; }
    database::TODFObj& Table() const { return *FTable; }
    bool LargeList() const { return FLargeList; }
    // Lets the list fill the frame (true) or keeps it kListHeight high.
    void SetLargeList(bool large);

    // The word-list icons of the interface pack; null when the pack lacks them.
    base::TDEXImage* ListIcons() const;

    // A character typed on the document or the list: letters and digits go to the edit.
    bool TypedToEdit(QChar ch);

    // The text a click on the document hands on (the selection, 1 to 50 characters).
    std::function<void(const QString&)> OnLookUp;
    // A mouse-down with Ctrl (Command) or the right button, or a long press, on the document:
    // the panel speaks the word under the point (TDictManager::ClickSpeakWord).
    std::function<void(editor::TDocumentView* view, QPointF point)> OnSpeakAt;

protected:
    // The list control, placed by the frame under the search row.
    void SetList(ui::TControl* list);
    ui::TControl* List() const { return FList; }
    // Shows the document of record recNo ("~B" + title); record 0 clears the title and document.
    void ShowRecord(std::uint32_t recNo, const QString& title);
    void ClearShown();
    bool OpenTable();
    // The position the view remembers (read at creation, written when freed).
    int ConfigValue(int defaultValue) const;
    // Called by the subclass's destructor with its position.
    void StorePosition(int value);

    // The subclass's reactions.
    virtual void GoClicked() {}
    // The page's documents show in the look of the pack's template entry (entry_panes.h).
    void UseTemplate(int entry);
    // A document face after the program's substitution (the page's own faces).
    virtual void AdjustDocFont(editor::TCharFormatHelper& font) { (void)font; }
    virtual void EditChanged() {}
    virtual void StripLetter(const QString& letter) { (void)letter; }

    void Resize() override;

private:
    void build();

    std::unique_ptr<database::TODFObj> FTable;
    base::TDEXImage* FIcons = nullptr;
    QByteArray FTemplate;
    QString FConfigFile, FConfigName;
    ui::TLayout* FSearchRow = nullptr;
    controls::TDibEdit* FEdit = nullptr;
    base::TDexButton* FGo = nullptr;
    TABCSelector* FStrip = nullptr;
    ui::TLayout* FListArea = nullptr;
    ui::TControl* FList = nullptr;
    controls::TFxLabel* FTitle = nullptr;
    ui::TRectangle* FTitleLine = nullptr;
    editor::TDocumentView* FDoc = nullptr;
    bool FLargeList = false;
    QPointF FLastDown;
};

// A note page whose word list is a general list filled from the table and sorted without
// regard to case (the usage, prefix and suffix pages). Each item carries a record number as
// its data and an icon number (1: the record's own text, 2: the text of another record).
class TListNoteFrm : public TWordNoteFrm {
public:
    // Icon 1: the item holds its own text; 2: its text stands under another item. Drawn as
    // the word-list icons' entry page (frame 0) and reference arrow (frame 1).
    struct TItem {
        QString Text;
        int Data = 0;
        int Icon = 1;
    };
    // The icon frame of an item's icon number on a light or the selected row.
    static int IconFrame(int icon, bool selected);

    TListNoteFrm(ui::TComponent* owner, const QString& tableFile, const QString& configFile, const QString& configName);
    ~TListNoteFrm() override;

    controls::TQRTListControl* ListControl() const { return FListControl; }
    const std::vector<TItem>& Items() const { return FItems; }
    int ItemIndex() const;
    // Selects item i (clamped to the items; nothing and a cleared view without items) and
    // shows it.
    void SelectItem(int i);
    // The nearest item to text in the list's order, selected (not shown); -1 without items.
    int SelectNear(const QString& text);

protected:
    // Reads the table into items (the table is open); the frame sorts and lists them.
    virtual std::vector<TItem> ReadItems(database::TODFFile& table) = 0;
    // Shows item i (a valid index).
    virtual void ShowItem(const TItem& item) = 0;
    // Builds the list again and selects the configured item.
    void BuildList();

private:
    controls::TQRTListControl* FListControl = nullptr;
    std::vector<TItem> FItems;
    QStringList FTexts;
    bool FSelecting = false;
};

// The nearest item of a list sorted without regard to case: the first whose text is not
// below text in that order (ties broken by the text itself); the last item when text is
// beyond them all, -1 for an empty list.
int SeekNearSorted(const QStringList& items, const QString& text);
// The sort order of those lists.
int CompareNoCase(const QString& a, const QString& b);

} // namespace lumora::dictionaries
