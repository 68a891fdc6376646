#pragma once
// TSubDictFrm: the pop-up mini dictionary. A small movable panel over the current screen
// that shows one English-Vietnamese entry in three document views: the header (head word
// and pronunciation, with the speaker), the meanings and the footer. A word with homonyms
// gets the buttons "1" to "4" (TSubDictLookup decides which records they show and which one
// is disabled). A word the table does not know shows "Không tìm thấy từ:" and the word.
//
// Taps inside it look up again in the pop-up: a selection of 1 to 30 characters in the
// meanings, examples or idioms formats, and a link's text with the link's number as homonym.
// A picture object asks the screen to show the picture (OnShowPicture); a sound object and
// the speaker ask for the sound (OnSpeak, which the data module's SpeakWord serves). The
// title bar drags the panel, which stays inside its parent. The views draw the stored faces
// through the program's font substitution, one point smaller than stored.
//
// Main thread only (a control; the look-ups move the shared table). Nothing here throws.

#include "dictionaries/module/entry_document.h"
#include "dictionaries/core/sub_dict.h"

#include "base/imagelist/controls/adv_panel.h"
#include "platform/ui/layout.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TDocumentView;
class IFontEngine;
struct TObjectInfo;
}

namespace lumora::dictionaries {

class TSubDictFrm : public base::TAdvPanel {
public:
    static constexpr float kTitleHeight = 30;
    static constexpr float kMinHeaderHeight = 44;

    // search: over the English-Vietnamese table (it must outlive the form); engine: the font
    // engine of the views (null: the default one).
    TSubDictFrm(ui::TComponent* owner, TDictSearch& search, editor::IFontEngine* engine = nullptr);

    // Shows the word (homonym id, 0 any): the record shown, 0 when not found (-1 when the
    // table is closed or the word is empty).
    int SearchEVDic(const QString& word, int id = 0);
    // Shows record r (its meanings were resolved already).
    void ShowSubEntry(int r);

    int CurrentWord() const { return FCurrentWord; }
    QString EWordDisplaying() const { return FEWordDisplaying; }
    std::int64_t SoundPos() const { return FSoundPos; }
    const TSubDictEntry& Entry() const { return FEntry; }

    editor::TDocumentView* docDic() const { return FDocDic; }
    editor::TDocumentView* docHeader() const { return FDocHeader; }
    editor::TDocumentView* docFooter() const { return FDocFooter; }
    base::TDexButton* cmdSound() const { return FCmdSound; }
    base::TDexButton* cmdClose() const { return FCmdClose; }
    base::TDexButton* cmdID(int i) const { return FCmdID[std::size_t(i)]; }
    ui::TControl* panBackground() const { return FPanBackground; }
    ui::TControl* panHeader() const { return FPanHeader; }
    ui::TControl* ltNotFound() const { return FLtNotFound; }
    controls::TFxLabel* lbNotFound() const { return FLbNotFound; }

    // The events of the parts (the control tree calls them; tests may too).
    void cmdID1Click(int button);
    void cmdSoundClick();
    void docDicTextClick(editor::TDocumentView* view);
    void docDicHyperLink(editor::TDocumentView* view, std::int64_t start, std::int64_t end, int number);
    void docDicObjClick(editor::TDocumentView* view, const editor::TObjectInfo& info);
    // The title bar was pressed / moved with the left button held (parent coordinates of
    // the pop-up are kept inside the parent).
    void panBackgroundMouseDown(float x, float y);
    void panBackgroundMouseMove(float x, float y);

    // A sound number to speak (the speaker, a sound object).
    std::function<void(std::int64_t)> OnSpeak;
    // A picture object was tapped: its number, the word shown and its sound.
    std::function<void(int picture, const QString& word, std::int64_t sound)> OnShowPicture;

private:
    // The taps of an entry document.
    void hookView(editor::TDocumentView* v);
    void showButtons();
    void fitHeaderAndFooter();
    void showNotFound(const QString& word);

    TDictSearch& FSearch;
    TSubDictLookup FLookup;
    TSubDictEntry FEntry;
    int FCurrentWord = 0;
    QString FEWordDisplaying;
    std::int64_t FSoundPos = 0;
    bool FPlainEntry = false; // the meanings are kept as plain text (no formats)
    QPointF FDownPos;
    bool FDragging = false;

    base::TAdvPanel* FPanBackground = nullptr;
    controls::TFxLabel* FTitle = nullptr;
    base::TDexButton* FCmdClose = nullptr;
    std::array<base::TDexButton*, kMaxHomonymButtons> FCmdID{};
    ui::TLayout* FLtContent = nullptr;
    base::TAdvPanel* FPanHeader = nullptr;
    editor::TDocumentView* FDocHeader = nullptr;
    base::TDexButton* FCmdSound = nullptr;
    editor::TDocumentView* FDocDic = nullptr;
    editor::TDocumentView* FDocFooter = nullptr;
    QByteArray FEntryTemplate;
    ui::TLayout* FLtNotFound = nullptr;
    controls::TFxLabel* FLbNotFound = nullptr;
};

} // namespace lumora::dictionaries
