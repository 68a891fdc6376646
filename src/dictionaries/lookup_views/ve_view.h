#pragma once
// TLMVEDicFrm: the Vietnamese-English page of the references panel. The head words of
// "VEDic.oda" in a list over the search edit, the entry of the selected word in a document view
// under its title, and Go (or Enter): the exact look-up of the typed text and the whole-word
// full-text search over every head word, whose matches fill a second list as they arrive.
//
// The table is read on the main thread only: its head words are read once when it opens
// (TVEWordList, whose copy the full-text search scans on its worker thread, ve_search.h).
// A search started over another drops the old one's matches, and the view stops its search
// before it goes (the search object is a member), so no match reaches a freed view.
//
// Entries: from table version 2 on, "Content" (tagged text, UTF-8) when it holds text, else
// "Meanings" (a document memo); version 1 tables show "Meanings". Every path that shows an
// entry (list, Go, results) loads it the same way.
//
// While a search runs, the animated button beside its caption turns (the busy pictures of the
// interface pack); pressing it stops the search.
//
// Main thread only. Nothing throws: a table that does not open leaves the lists empty.

#include "controls/animate_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/number_timer_edit.h"
#include "database/table_component.h"
#include "dictionaries/module/abc_selector.h"
#include "dictionaries/module/entry_panes.h"
#include "dictionaries/core/ve_search.h"
#include "editor/document_view.h"
#include "platform/ui/frame.h"
#include "platform/ui/layout.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

namespace lumora::base {
class TDEXImage;
class TDexButton;
}

namespace lumora::dictionaries {

class TLMVEDicFrm : public ui::TFrame {
public:
    // folder holds VEDic.oda (and VEDic.itf); configFile keeps the list position ("VEDic"),
    // none when empty.
    TLMVEDicFrm(ui::TComponent* owner, const QString& folder, const QString& configFile = {});
    ~TLMVEDicFrm() override;

    // Opens the table again (it may have been replaced), shows the selected word, hides the
    // results.
    void ReOpen();
    // Shows the entry of the list's selected word.
    void ListClick();
    // The exact look-up of the edit's text, then the full-text search of it.
    void Go();
    // Starts the full-text search (nothing, results hidden, for a text of the wrong length).
    void StartFind(const QString& typed);
    // The stop button.
    void StopFind() { FSearch.Stop(); }
    // A result chosen: its entry is shown.
    void ResultClick(int index);
    // The edit's text after the typing pause: the nearest word is selected.
    void EditChanged();
    // The strip's letter: the nearest word.
    void CharClick(const QString& letters);
    // Expands or collapses the lists over the whole frame.
    void SetLargeList(bool large);

    // A text click on the entry: a selection of 1 to 50 characters of English text (formats
    // 0, 1 and 3 at its start) goes to OnSubDictionary (the panel's mini dictionary).
    void TextClick();
    std::function<void(const QString& text)> OnSubDictionary;
    // A link: its text (escaped codes turned back into characters) sought exactly; its entry
    // shows, the list stays where it is.
    void FollowLink(const QString& linkText);
    // A press on the entry with Ctrl (Command) or the right button, or a long press: the
    // word under the point is to be spoken (the panel speaks it from the English-Vietnamese
    // table).
    std::function<void(editor::TDocumentView* view, QPointF point)> OnSpeakAt;

    // The entry's faces: the program's own for the stored ones, "Seravek" as "Segoe UI", one
    // size smaller.
    static void DocFont(editor::TCharFormatHelper& font);

    // The height of the lists for a frame height (expanded: the whole frame).
    static float ListsHeight(float frameHeight, bool large);

    controls::TTimerDibEdit* Edit() const { return FEdit; }
    // The look-up button (enabled once the typed text, after its pause, is not blank).
    base::TDexButton* GoButton() const { return FGo; }
    controls::TQRTListControl* WordList() const { return FList; }
    TABCSelector* Alphabet() const { return FABC; }
    bool LargeList() const { return FLargeList; }
    controls::TQRTListControl* FindList() const { return FFindList; }
    controls::TFxLabel* WordLabel() const { return FWord; }
    controls::TFxLabel* FindLabel() const { return FFind; }
    editor::TDocumentView* Document() const { return FDoc; }
    // Shown in place of the entry after a Go that found no head word of that text.
    ui::TLayout* NotFoundPage() const { return FNotFound; }
    controls::TFxLabel* NotFoundWord() const { return FNotFoundWord; }
    // Shown in place of the view while "VEDic.oda" is not open.
    TTableMissingPage* TableMissingPage() const { return FTableMissing; }
    ui::TLayout* SearchPanel() const { return FSearchPanel; }
    controls::TAnimateButton* FindingButton() const { return FFinding; }
    bool Finding() const { return FSearch.Running(); }
    int DicVersion() const { return FDicVersion; }
    const TVEWordList& Words() const { return FWords; }

protected:
    void Resize() override;

private:
    void open();
    // The entry of record rec into the document; the title shows its word.
    void showEntry(int rec);
    void showNotFound(const QString& word);
    void selectRecord(int rec);
    // Moves the list's selection without acting as a click.
    void selectRow(int rec);
    // The busy button shown and turning, or stopped and hidden.
    void showFinding(bool running);
    // The results caption on one line in the label's width: the query's end elided when needed.
    void fitFindLabel();
    static float searchPanelHeight(float listsHeight);
    void layoutLists();
    // After the word list's height changed: its selected row scrolled back into view.
    void keepRowInView();

    QString FFolder, FConfig;
    std::unique_ptr<database::TODFObj> FTable;
    TVEWordList FWords;
    int FDicVersion = 0;
    bool FLargeList = false;
    bool FSelecting = false;

    ui::TLayout* FLists = nullptr;
    controls::TTimerDibEdit* FEdit = nullptr;
    base::TDexButton* FGo = nullptr;
    controls::TQRTListControl* FList = nullptr;
    TABCSelector* FABC = nullptr;
    ui::TLayout* FSearchPanel = nullptr;
    controls::TFxLabel* FFind = nullptr;
    QString FFindText; // the query the caption names
    controls::TAnimateButton* FFinding = nullptr;
    base::TDEXImage* FDexFinding = nullptr;
    QPointF FLastDown;
    controls::TQRTListControl* FFindList = nullptr;
    ui::TLayout* FDocPanel = nullptr;
    controls::TFxLabel* FWord = nullptr;
    editor::TDocumentView* FDoc = nullptr;
    ui::TLayout* FNotFound = nullptr;
    controls::TFxLabel* FNotFoundWord = nullptr;
    TTableMissingPage* FTableMissing = nullptr;

    // Last: stopped (and its thread joined) before the controls above go.
    TVEFullTextSearch FSearch;
};

} // namespace lumora::dictionaries
