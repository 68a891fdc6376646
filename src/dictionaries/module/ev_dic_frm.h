#pragma once
// TLMEVDicFrm: the English-Vietnamese dictionary view of the references panel. The learner
// types a word (the list follows after a pause in typing) or picks it from the word list of
// the English-Vietnamese table; the view shows the entry in three document views (header
// with the speaker, meanings, footer), the derivatives, idioms and word kinds in slide-in
// lists, speaks the word and keeps a back history of the entries shown.
//
// Look-ups: the exact word, then the suffix rules (TDictSearch); a reduced form shows its
// head word at the verb section ("running" -> "run" at "động từ") or the adjective section
// ("happier" -> "happy" at "tính từ"). A text of two or more words that is no entry is sought
// as an idiom: its words' entries are tried in turn and the first holding the phrase is shown
// with the phrase highlighted. A homonym number picks that homonym within the word's run; a
// number the run lacks keeps the record found.
//
// History: the entry that goes is pushed only after another entry was shown, so Back always
// shows something else; a record that cannot be shown leaves the view and history as they
// are. Record numbers are dropped when the data module replaces its tables.
//
// Main thread only (a control; look-ups move the shared table). Nothing here throws.

#include "dictionaries/core/dict_history.h"
#include "dictionaries/module/dict_lookup_view.h"
#include "dictionaries/module/entry_document.h"
#include "dictionaries/module/entry_panes.h"

#include "base/imagelist/controls/adv_panel.h"
#include "platform/ui/frame.h"
#include "platform/ui/layout.h"
#include "platform/core/types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
class TTimerDibEdit;
}
namespace lumora::database {
class TODFList;
}
namespace lumora::editor {
class TDocumentView;
class IFontEngine;
struct TObjectInfo;
}
namespace lumora::ui {
class TFloatAnimation;
}

namespace lumora::dictionaries {

class TABCSelector;
class TDictManager;

// Character formats of entry documents the view reads.
inline constexpr std::uint8_t kKindHeadingFormat = 5;
inline constexpr std::uint8_t kIdiomFormat = 15;
// The record flag of a homonym shown only when asked for by number.
inline constexpr std::int64_t kAttrSecondary = 0x20000000;

// The kind heading a reduced form jumps to: "động từ" for rules 5 to 11, "tính từ" for 13 to
// 20, empty for the others.
QString KindHeadingOfRule(int rule);

// One item of the derivatives list from a line of the "Sames" memo ("word,kind" or "word");
// empty for a line without a word.
QString SameItemOfLine(const QString& line);
// The word an item of the derivatives list looks up (its markup, kind and note removed).
QString WordOfSameItem(const QString& item);

// Every run of text in character format `format` (breaks excepted) with its start; each search
// starts after the run found, so the walk ends on every document.
struct TFormatRun {
    QString Text;
    std::int64_t Start = 0;
};
std::vector<TFormatRun> FormatRuns(editor::TDocumentView& view, std::uint8_t format);

// Entries kept as plain text (no formats): the kind headings (lines that are a kind's name)
// and the idioms (the phrases of the "- phrase = meaning" lines after the line "Thành ngữ").
std::vector<TFormatRun> PlainKindHeadings(const QString& text);
std::vector<TFormatRun> PlainIdioms(const QString& text);
// The character format a position of such an entry stands for, by its line: a kind heading 5,
// the English part (before " = ") of an example line ("  ...") 3 and of an idiom line 15; the
// Vietnamese parts, the meanings and everything else 0.
std::uint8_t PlainEntryFormatAt(const QString& text, qsizetype index);

// The list's row text and icons.
QString EVListRowText(const QString& word, std::int64_t ord);
int EVListIconIndex(bool hasMeanings, std::int64_t attributes, bool selected);
// -1: no trailing icon.
int EVListTrailIconIndex(std::int64_t sound, bool selected);

class TLMEVDicFrm : public ui::TFrame, public TDictLookupView {
public:
    static constexpr float kWordsHeight = 200;
    static constexpr float kMinHeaderHeight = 44;
    static constexpr int kMaxLookupSelection = 50;

    // manager: the data module (it must outlive the view); engine: the font engine of the
    // document views (null: the default one); configFile: where the shown record is kept
    // ("EVDic"; empty: nowhere).
    TLMEVDicFrm(ui::TComponent* owner, TDictManager& manager, editor::IFontEngine* engine = nullptr,
                const QString& configFile = QString());
    ~TLMEVDicFrm() override;

    // Looks the word up (homonym id, 0 any) and shows it; true when an entry is shown.
    bool SearchEDic(const QString& word, int id = 0);
    // Speaks the entry shown when automatic speaking is on and it has a sound.
    void AutoSpeakWord();

    bool LookUp(const QString& word, int id) override { return SearchEDic(word, id); }
    QString HeadWord() const override { return FEWordDisplaying; }
    void ShowWordNotFound(const QString& word) override { ShowNotFound(word); }
    void SpeakShownWord() override { AutoSpeakWord(); }
    // The not-found page (nothing while the table is not open: the table page says why).
    void ShowNotFound(const QString& word);
    void HideNotFound();
    // Shown in place of the view while the English-Vietnamese table is not open.
    TTableMissingPage* TableMissingPage() const { return FTableMissing; }
    // Opens the table again (after its file was replaced) and shows the selected row.
    void ReOpen();
    // Shows record r (its meanings resolved through "Root" when it has none); false when
    // nothing could be shown.
    bool ShowDicEntry(int r);

    int CurrentEVWord() const { return FCurrentEVWord; }
    std::int64_t SoundPos() const { return FSoundPos; }
    QString EWordDisplaying() const { return FEWordDisplaying; }
    bool BriefView() const { return FBriefView; }
    bool IdiomView() const { return FIdiomView; }
    const TLMHistory& History() const { return FHistory; }
    // Where the last look-up put the view: the start of the kind heading or idiom it jumped
    // to, -1 for the entry's top.
    std::int64_t JumpedTo() const { return FJumpedTo; }
    bool SelectorMode() const { return FSelectorMode; }

    database::TODFList* EVList() const { return FEVList; }
    TABCSelector* ABCSelector1() const { return FABCSelector; }
    controls::TTimerDibEdit* edEVWord() const { return FEdit; }
    base::TDexButton* cmdEDicGo() const { return FCmdGo; }
    base::TDexButton* cmdEVBack() const { return FCmdBack; }
    base::TDexButton* cmdSound() const { return FCmdSound; }
    base::TDexButton* cmdSames() const { return FCmdSames; }
    base::TDexButton* cmdIdioms() const { return FCmdIdioms; }
    base::TDexButton* cmdBrief() const { return FCmdBrief; }
    base::TDexButton* cmdViewIdiom() const { return FCmdViewIdiom; }
    base::TDexButton* cmdKind() const { return FCmdKind; }
    base::TDexButton* cmdSearchImage() const { return FCmdSearchImage; }
    editor::TDocumentView* docEDic() const { return FDocEDic; }
    editor::TDocumentView* docHeader() const { return FDocHeader; }
    editor::TDocumentView* docFooter() const { return FDocFooter; }
    ui::TControl* panHeader() const { return FPanHeader; }
    ui::TControl* ltContent() const { return FLtContent; }
    ui::TControl* ltNotFound() const { return FLtNotFound; }
    controls::TFxLabel* lbNotFound() const { return FLbNotFound; }
    ui::TControl* panSames() const { return FPanSames; }
    ui::TControl* panIdioms() const { return FPanIdioms; }
    ui::TControl* panKinds() const { return FPanKinds; }
    // The slide of the derivatives, idioms or kinds panel in from the right edge.
    ui::TFloatAnimation* SlideAnimation() const { return FSlide; }
    controls::TQRTListControl* SameList() const { return FSameList; }
    controls::TQRTListControl* IdiomList() const { return FIdiomList; }
    controls::TQRTListControl* KindList() const { return FKindList; }

    // The events of the parts (the control tree calls them; tests may too).
    void edEVWordChange();
    void edEVWordChanged();
    // true when the key was taken.
    bool edEVWordKeyDown(std::uint16_t key);
    void cmdEDicGoClick();
    void cmdEVBackClick();
    void EVListClick(bool fromList = true);
    bool EVListKeyDown(std::uint16_t key, QChar keyChar);
    bool docEDicKeyDown(std::uint16_t key, QChar keyChar, ui::TShiftState shift);
    void docEDicTextClick();
    void docEDicHyperLink(std::int64_t start, std::int64_t end, int number);
    void docEDicObjClick(const editor::TObjectInfo& info);
    void cmdSoundClick();
    void cmdBriefClick();
    void cmdViewIdiomClick();
    void cmdSamesClick();
    void cmdIdiomsClick();
    void cmdKindClick();
    // The picture search of the word shown (the button stays hidden): its address goes to
    // OnWebBrowse; nothing without a prefix or a word.
    void cmdSearchImageClick();
    // The picture search address: the prefix, then the word percent-encoded as a query value,
    // its blanks as "+" and the whole in "%22" quotes when it holds a blank; empty without a
    // prefix or a word.
    static QString ImageSearchAddress(const QString& prefix, const QString& word);
    // The bytes a picture object of the entry asks for (style 1, its text a picture number),
    // from the picture pack only: no fetch from the server while an entry loads. Empty when
    // the pack lacks it or the text is not a number; valid until the next query.
    QByteArray docEDicQueryObjData(const QString& text, std::uint16_t style);
    void SameListChanged();
    void IdiomListChanged();
    void KindListChanged();
    void ABCSelector1CharClick(const QString& letters);
    void ABCSelector1Extent();
    void HidePanels();

    // A picture object was tapped: its number, the word shown and its sound (the shell shows
    // it full screen).
    std::function<void(int picture, const QString& word, std::int64_t sound)> OnShowPicture;
    // A selection in the examples or idioms to open in the mini dictionary.
    std::function<void(const QString& word)> OnSubLookUp;
    // The address prefix of the picture search (a setting; none by default) and the shell's
    // web-browse operation.
    QString ImageSearchPrefix;
    std::function<void(const QString& url)> OnWebBrowse;

protected:
    void Resize() override;

private:
    controls::TQRTListControl* makePanel(base::TAdvPanel*& panel, const QString& title);
    base::TDexButton* makeBottomButton(ui::TControl* parent, const QString& text);
    // The record shown for a look-up (homonym id), 0 when not found.
    int findEntry(const QString& word, int id, int* rule);
    int searchPhrase(const QString& text);
    // Shows r and pushes the entry that went; false when nothing could be shown.
    bool showAndPush(int r);
    bool loadEntry(int r);
    void fillSames();
    void fillKinds();
    void fillIdioms();
    void jumpToHeading(const QString& heading);
    void selectInList(int r);
    void slideIn(ui::TControl* panel);
    // A letter, 0 or 1 becomes the edit's whole text; false for other characters.
    bool typeIntoEdit(QChar keyChar);
    void tablesReplaced();
    // The table page shown exactly while the table is not open.
    void showTableState();

    TDictManager& FManager;
    QString FConfigFile;
    TLMHistory FHistory;
    int FCurrentEVWord = 0;
    std::int64_t FSoundPos = 0;
    QString FEWordDisplaying;
    bool FBriefView = false;
    bool FIdiomView = true;
    bool FSelectorMode = false;
    std::int64_t FJumpedTo = -1;
    std::vector<std::int64_t> FKindPositions;
    std::vector<TFormatRun> FIdioms;
    std::vector<TFormatRun> FKindRuns;
    bool FIdiomsMarked = false;
    bool FPlainEntry = false; // the meanings are kept as plain text (no formats)

    ui::TLayout* FPanWords = nullptr;
    database::TODFList* FEVList = nullptr;
    TABCSelector* FABCSelector = nullptr;
    controls::TTimerDibEdit* FEdit = nullptr;
    base::TDexButton* FCmdGo = nullptr;
    base::TDexButton* FCmdBack = nullptr;
    ui::TLayout* FLtContent = nullptr;
    TEntryPanes FPanes;
    base::TAdvPanel* FPanHeader = nullptr;
    editor::TDocumentView* FDocHeader = nullptr;
    base::TDexButton* FCmdSound = nullptr;
    editor::TDocumentView* FDocEDic = nullptr;
    editor::TDocumentView* FDocFooter = nullptr;
    base::TDexButton* FCmdSames = nullptr;
    base::TDexButton* FCmdIdioms = nullptr;
    base::TDexButton* FCmdBrief = nullptr;
    base::TDexButton* FCmdViewIdiom = nullptr;
    base::TDexButton* FCmdKind = nullptr;
    base::TDexButton* FCmdSearchImage = nullptr;
    QByteArray FQueriedPicture;
    base::TAdvPanel* FPanSames = nullptr;
    base::TAdvPanel* FPanIdioms = nullptr;
    base::TAdvPanel* FPanKinds = nullptr;
    ui::TFloatAnimation* FSlide = nullptr;
    controls::TQRTListControl* FSameList = nullptr;
    controls::TQRTListControl* FIdiomList = nullptr;
    controls::TQRTListControl* FKindList = nullptr;
    ui::TLayout* FLtNotFound = nullptr;
    controls::TFxLabel* FLbNotFound = nullptr;
    TTableMissingPage* FTableMissing = nullptr;
};

} // namespace lumora::dictionaries
