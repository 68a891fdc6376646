#pragma once
// TLMReferenceFrm: the references panel beside the modules. Eight buttons choose one of eight
// views (English-Vietnamese, English-English, Vietnamese-English, thesaurus, word usages,
// prefixes, suffixes, everyday hints), each made on first use by its factory and kept; one
// shows at a time under the title bar. The panel answers every module's look-up: both
// dictionaries search the word, the learner's preferred one is shown when it knows the word,
// else the other when it does, else the preferred one with its not-found page; the word is
// then spoken once the view is on screen.
//
// Views: a factory per kind (ViewFactory) makes the view with the panel's content area as
// parent; a kind whose view is not part of this version gets a page that says so. The two
// dictionary kinds answer look-ups through TDictLookupView.
//
// Speaking after a look-up is a call queued on the main thread, bound to the panel: it runs
// after the current event (so after the found view was painted), is dropped when the panel
// goes first, and several look-ups in one event speak once, the word shown last.
//
// Main thread only. Nothing here throws.

#include "dictionaries/module/dict_lookup_view.h"

#include "base/imagelist/controls/adv_panel.h"
#include "platform/ui/frame.h"
#include "platform/ui/layout.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace lumora::base {
class TDexButton;
class TQRTResourceFile;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class IFontEngine;
}

namespace lumora::dictionaries {

class TDictManager;

inline constexpr int kReferenceKinds = 8;
// View kinds (button tag - 1).
enum TReferenceKind { rkEVDic = 0, rkEEDic, rkVEDic, rkThesaurus, rkUsages, rkPrefixes, rkSuffixes, rkEveryday };

// The title of each kind, without markup.
QString ReferenceTitle(int kind);

// The look-up's outcome: the view kind to show and whether it speaks.
struct TFoundView {
    int Kind = rkEVDic;
    bool Speak = false;
    bool operator==(const TFoundView&) const = default;
};
// eePreferred: the learner prefers the English-English dictionary.
TFoundView ChooseFoundView(bool eePreferred, bool evFound, bool eeFound);

class TLMReferenceFrm : public ui::TFrame {
public:
    static constexpr float kTitleHeight = 30;
    static constexpr float kButtonsHeight = 36;

    using TViewFactory = std::function<ui::TControl*(TLMReferenceFrm& panel, ui::TControl* parent)>;
    // Sender and AForceShow, after a look-up put a dictionary view in front.
    using TReferenceShowEvent = std::function<void(ui::TObject* sender, bool forceShow)>;

    // manager: the data module (it must outlive the panel); engine: the font engine of the
    // views' documents (null: the default); configFile: where views keep their positions.
    TLMReferenceFrm(ui::TComponent* owner, TDictManager& manager, editor::IFontEngine* engine = nullptr,
                    const QString& configFile = QString());
    ~TLMReferenceFrm() override;

    // Button images from the interface pack (the program's own when null).
    void ReloadResources(const base::TQRTResourceFile* pack = nullptr);
    void CreateDefaultDict() { ShowEngVietDict(); }
    void ShowEngVietDict() { cmdEVDicClick(1); }
    void ShowEngEngDict() { cmdEVDicClick(2); }
    // A button was pressed (tag 1..8).
    void cmdEVDicClick(int tag);
    // Shows the view of tag 1..8 (made on first use); other tags do nothing.
    void ShowReference(int tag);
    // A module's look-up: the head word shown, empty when neither dictionary knows the word.
    QString SearchEDic(const QString& word, int id, bool inform, bool autoSpeak, bool forceShow);
    // After the data files were replaced.
    void ReOpen();

    // The factory of each kind; set before the kind's first use (the defaults make the
    // English-Vietnamese view and the unavailable page).
    std::array<TViewFactory, kReferenceKinds> ViewFactory;
    TReferenceShowEvent OnShowDict;
    // The preferred dictionary: 0 English-Vietnamese, 1 English-English (the default reads
    // the program-wide setting).
    std::function<int()> PreferredDictionary;

    int CurrentRef() const { return FCurrentRef; }
    ui::TControl* View(int kind) const { return kind >= 0 && kind < kReferenceKinds ? FViews[std::size_t(kind)] : nullptr; }
    TDictLookupView* LookupView(int kind) const;
    base::TDexButton* Button(int kind) const { return FButtons[std::size_t(kind)]; }
    controls::TFxLabel* lbRefTitle() const { return FTitle; }
    ui::TControl* ltDics() const { return FLtDics; }
    bool DoingAutoSpeak() const { return FDoingAutoSpeak; }
    TDictManager& Manager() const { return FManager; }
    editor::IFontEngine* FontEngine() const { return FEngine; }
    const QString& ConfigFile() const { return FConfigFile; }

    // A page that says the kind is not available in this version.
    static ui::TControl* MakeUnavailablePage(TLMReferenceFrm& panel, ui::TControl* parent);

private:
    ui::TControl* ensureView(int kind);
    void showFoundView(const TFoundView& found, bool forceShow);
    void startAutoSpeak(int kind);

    TDictManager& FManager;
    editor::IFontEngine* FEngine = nullptr;
    QString FConfigFile;
    int FCurrentRef = -1;
    bool FDoingAutoSpeak = false;
    int FSpeakKind = rkEVDic;
    std::array<ui::TControl*, kReferenceKinds> FViews{};
    std::array<base::TDexButton*, kReferenceKinds> FButtons{};
    base::TAdvPanel* FPanRefTitle = nullptr;
    controls::TFxLabel* FTitle = nullptr;
    ui::TLayout* FLtDics = nullptr;
    // Queued speaking dies with the panel.
    std::unique_ptr<QObject> FSpeakContext;
};

} // namespace lumora::dictionaries
