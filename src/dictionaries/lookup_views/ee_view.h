#pragma once
// TLMEEDicFrm: the English-English page of the references panel. The head words of the
// English-English table in a list under the search edit, the entry of the current word in
// three document views (header, meanings, footer), the back history, and the kinds and idioms
// pop-ups that jump inside the meanings. The look-up logic is TEELookup (ee_lookup.h); this
// frame shows what it finds.
//
// The tables are the dictionary data module's (not owned; they must outlive the view). Every
// search names the English-English table, and the sound of the word comes from the
// English-Vietnamese one, so no other view's look-up changes which table this one reads.
//
// History: an entry goes into the back history only when another entry was actually shown
// in its place, and only a record above 0; Back checks the record against the table.
//
// Main thread only. Nothing throws: a closed table leaves the view empty and searches false.

#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/number_timer_edit.h"
#include "database/table_component.h"
#include "dictionaries/core/dict_history.h"
#include "dictionaries/core/ee_lookup.h"
#include "dictionaries/module/abc_selector.h"
#include "dictionaries/module/entry_panes.h"
#include "editor/document_view.h"
#include "platform/ui/frame.h"
#include "platform/ui/layout.h"

#include <QByteArray>
#include <QString>

#include <vector>

#include <functional>
#include <memory>

namespace lumora::base {
class TDEXImage;
class TDexButton;
}

namespace lumora::dictionaries {

// The meanings document as the look-up reads it.
class TDocumentEntryText final : public TEntryText {
public:
    explicit TDocumentEntryText(editor::TDocumentView* view) : m_view(view) {}
    int TextLength() const override { return int(m_view->GetTextLength()); }
    int FindFormat(int start, std::uint8_t format, QString& text) override;
    int Find(int start, const QString& text, int format) override;

private:
    editor::TDocumentView* m_view;
};

class TLMEEDicFrm : public ui::TFrame {
public:
    // configFile keeps the entry shown ("EEDic"), none when empty.
    TLMEEDicFrm(ui::TComponent* owner, database::TODFObj* ee, database::TODFObj* ev, const QString& configFile = {});
    ~TLMEEDicFrm() override;

    // Shows the entry of a word (homonym ord when above 0); false when nothing was found.
    bool SearchEDic(const QString& word, int ord);
    // Go and Enter: the edit's text looked up; a text that nothing finds shows the not-found
    // page in place of the entry shown before.
    void Go();
    // Shows the entry of the list's selected row.
    void ListClick();
    // The previous entry of the history.
    void Back();
    bool CanGoBack() const { return FHistory.Count() > 0; }
    base::TDexButton* GoButton() const { return FGo; }
    base::TDexButton* BackButton() const { return FBackButton; }
    // The references panel's not-found page (nothing while the table is not open: the table
    // page says why).
    void ShowNotFound(const QString& word);
    void HideNotFound();
    bool NotFoundShown() const { return FNotFound->Visible(); }
    controls::TFxLabel* NotFoundWord() const { return FNotFoundWord; }
    // Shown in place of the view while the English-English table is not open.
    TTableMissingPage* TableMissingPage() const { return FTableMissing; }
    // Opens the table again and shows the list's selection.
    void ReOpen();
    // The pop-ups.
    void ShowKinds();
    void ShowIdioms();
    void HidePopups();
    // Expands or collapses the word list over the whole frame (the strip's extend button).
    void SetLargeList(bool large);
    bool LargeList() const { return FLargeList; }
    void KindChosen(int index);
    void IdiomChosen(int index);

    // A text click on the meanings: a selection of 1 to 50 characters goes to OnSubDictionary
    // (the panel opens the English-Vietnamese mini dictionary with it).
    void TextClick();
    std::function<void(const QString& text)> OnSubDictionary;

    int CurrentEEWord() const { return FCurrent; }
    std::int64_t SoundPos() const { return FSoundPos; }
    const QString& EWordDisplaying() const { return FWordShown; }
    const TLMHistory& History() const { return FHistory; }
    controls::TTimerDibEdit* Edit() const { return FEdit; }
    controls::TQRTListControl* WordList() const { return FList; }
    TABCSelector* Alphabet() const { return FABC; }
    controls::TQRTListControl* KindList() const { return FKindList; }
    controls::TQRTListControl* IdiomList() const { return FIdiomList; }
    editor::TDocumentView* Header() const { return FHeader; }
    editor::TDocumentView* Meanings() const { return FDoc; }
    editor::TDocumentView* Footer() const { return FFooter; }
    bool KindsEnabled() const { return FKinds.size() >= 2; }
    bool KindsShown() const { return FKindsPanel->Visible(); }
    bool IdiomsEnabled() const { return !FIdioms.empty(); }

protected:
    void Resize() override;

private:
    bool showDicEntry(int rec);
    void selectRow(int rec);
    void fillList();
    // The trailing sound icon of the selected row in its frame on the selection bar.
    void markSelectedRow();
    // Go while the edit holds text, Back while there is history.
    void updateButtons();
    // The entry of rec into the hidden document (the phrase search's candidates).
    TEntryText* loadCandidate(int entry);
    // The table page shown exactly while the table is not open.
    void showTableState();

    database::TODFObj* FEE;
    database::TODFObj* FEV;
    QString FConfig;
    TODFDictTable FEETable, FEVTable;
    TEELookup FLook;
    TLMHistory FHistory;
    int FCurrent = 0;
    std::int64_t FSoundPos = 0;
    QString FWordShown;
    std::vector<TEntryMark> FKinds, FIdioms;
    bool FSelecting = false;
    bool FLargeList = false;
    std::vector<std::int64_t> FRowSounds; // each row's sound number, for its trailing icon
    int FMarkedRow = -1;
    base::TDEXImage* FIcons = nullptr; // the word-list icons; empty without the pack

    controls::TTimerDibEdit* FEdit = nullptr;
    base::TDexButton* FGo = nullptr;
    base::TDexButton* FBackButton = nullptr;
    controls::TQRTListControl* FList = nullptr;
    ui::TLayout* FWords = nullptr;
    TABCSelector* FABC = nullptr;
    ui::TLayout* FContent = nullptr;
    ui::TLayout* FNotFound = nullptr;
    controls::TFxLabel* FNotFoundWord = nullptr;
    TTableMissingPage* FTableMissing = nullptr;
    editor::TDocumentView* FHeader = nullptr;
    editor::TDocumentView* FDoc = nullptr;
    editor::TDocumentView* FFooter = nullptr;
    std::unique_ptr<editor::TDocumentView> FHidden;
    // The template the entries show through (empty without the interface pack).
    QByteArray FTemplate;
    TDocumentEntryText FHiddenText{nullptr};
    ui::TLayout* FKindsPanel = nullptr;
    ui::TLayout* FIdiomsPanel = nullptr;
    controls::TQRTListControl* FKindList = nullptr;
    controls::TQRTListControl* FIdiomList = nullptr;
};

} // namespace lumora::dictionaries
