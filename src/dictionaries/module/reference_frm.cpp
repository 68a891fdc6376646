/*
 * Builds a panel from a row of buttons, a title band and a content area, and keeps one view of the
 * content area visible at a time. Button clicks and look-ups meet in cmdEVDicClick, which sets the
 * button states and then has ShowReference make the view if needed, reveal it and retitle the
 * band. SearchEDic asks both dictionary views first, lets ChooseFoundView decide, and only then
 * shows the winner and queues its speech. Kinds count from 0 and button tags from 1, so each
 * crossing between them adds or subtracts one.
 */
#include "dictionaries/module/reference_frm.h"

#include "dictionaries/core/dict_words.h"
#include "dictionaries/module/dict_manager.h"
#include "dictionaries/module/entry_panes.h"
#include "dictionaries/module/ev_dic_frm.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "services/dict_packs.h"

#include <QTimer>

namespace lumora::dictionaries {

namespace {

struct TKindInfo {
    const char16_t* Title;
    const char16_t* Caption; // the button's text when the pack has no picture
};

// Indexed by kind, so the rows must stay in the order of TReferenceKind: the same index picks the
// title, the caption, the button, the view and the picture entry. A missing row would still
// compile and leave null pointers at the end of the array.
constexpr std::array<TKindInfo, kReferenceKinds> kKinds = {{
    {u"ENGLISH-VIETNAMESE DICTIONARY", u"A-V"},
    {u"ENGLISH-ENGLISH DICTIONARY", u"A-A"},
    {u"VIETNAMESE-ENGLISH DICTIONARY", u"V-A"},
    {u"THESAURUS DICTIONARY", u"ĐN"},
    {u"WORD USAGES", u"CD"},
    {u"PREFIXES DICTIONARY", u"TT"},
    {u"SUFFIXES DICTIONARY", u"HT"},
    {u"EVERYDAY HINTS", u"?"},
}};

// Interface pack entries of the buttons' pictures: 4 (English-Vietnamese) to 11 (hints).
constexpr int kFirstButtonEntry = 4;

} // namespace

QString ReferenceTitle(int kind)
{
    if (kind < 0 || kind >= kReferenceKinds)
        return {};
    return QString::fromUtf16(kKinds[std::size_t(kind)].Title);
}

// The preferred dictionary wins whenever it found the word, even if the other did too. With
// eePreferred true, evFound true and eeFound false the result is {rkEVDic, true}; with nothing
// found it is {rkEEDic, false}, a view to show but nothing to speak.
TFoundView ChooseFoundView(bool eePreferred, bool evFound, bool eeFound)
{
    const int preferred = eePreferred ? rkEEDic : rkEVDic;
    const int other = eePreferred ? rkEVDic : rkEEDic;
    const bool preferredFound = eePreferred ? eeFound : evFound;
    const bool otherFound = eePreferred ? evFound : eeFound;
    if (preferredFound)
        return {preferred, true};
    if (otherFound)
        return {other, true};
    return {preferred, false};
}

// Makes the frame's parts but no view: FViews stays empty and FCurrentRef stays -1 until a
// reference is first shown.
TLMReferenceFrm::TLMReferenceFrm(ui::TComponent* owner, TDictManager& manager, editor::IFontEngine* engine,
                                 const QString& configFile)
    : ui::TFrame(owner), FManager(manager), FEngine(engine), FConfigFile(configFile),
      FSpeakContext(std::make_unique<QObject>())
{
    SetSize(300, 600);
    PreferredDictionary = [] { return services::DefaultDictionary; };
    ViewFactory[rkEVDic] = [](TLMReferenceFrm& panel, ui::TControl* parent) -> ui::TControl* {
        auto* view = new TLMEVDicFrm(parent, panel.Manager(), panel.FontEngine(), panel.ConfigFile());
        view->OnSubLookUp = [&panel, view](const QString& word) { panel.Manager().SubSearchEVDic(view, word); };
        // Pictures go where the mini dictionary's go: the main form's picture form.
        view->OnShowPicture = [&panel](int picture, const QString& word, std::int64_t sound) {
            // Tested when the picture is asked for, not when the view is made, so the handler may
            // be assigned to the manager at a later time.
            if (panel.Manager().OnShowIllustration)
                panel.Manager().OnShowIllustration(picture, word, sound);
        };
        return view;
    };
    // Starts at rkEEDic (1), so kinds 1 to 7 get the placeholder page unless the factory is
    // replaced before the kind's first use.
    for (int k = rkEEDic; k < kReferenceKinds; ++k)
        ViewFactory[std::size_t(k)] = &TLMReferenceFrm::MakeUnavailablePage;

    auto* buttons = new base::TAdvPanel(this);
    buttons->SetParent(this);
    buttons->SetAlign(ui::TAlignLayout::Top);
    buttons->SetHeight(kButtonsHeight);
    buttons->SetFill(SolidFill(0xFF2C3E50u));
    buttons->SetStroke(base::TPanelStroke{base::TPanelBrushKind::None, 0, 0});
    // Left-aligned controls stack from the left: made in order, they read 1 to 8.
    for (int k = 0; k < kReferenceKinds; ++k) {
        auto* b = new base::TDexButton(this);
        b->SetParent(buttons);
        b->SetAlign(ui::TAlignLayout::Left);
        b->SetWidth(32);
        b->SetText(QString::fromUtf16(kKinds[std::size_t(k)].Caption));
        b->Tag = k + 1;
        // Captures k by value because the loop variable is gone by the time of the click. Button
        // index 2, for example, sends tag 3, which ShowReference turns back into kind 2.
        b->OnClick = [this, k](ui::TObject*) { cmdEVDicClick(k + 1); };
        FButtons[std::size_t(k)] = b;
    }

    FPanRefTitle = new base::TAdvPanel(this);
    FPanRefTitle->SetParent(this);
    FPanRefTitle->SetAlign(ui::TAlignLayout::Top);
    FPanRefTitle->SetHeight(kTitleHeight);
    FPanRefTitle->SetFill(SolidFill(0xFF1E6FA8u));
    FPanRefTitle->SetStroke(base::TPanelStroke{base::TPanelBrushKind::None, 0, 0});
    FTitle = MakeBandTitle(this, FPanRefTitle, QStringLiteral("~B") + ReferenceTitle(rkEVDic));

    // Parent of the views that ensureView makes, so it has to exist before the first click or
    // look-up.
    FLtDics = new ui::TLayout(this);
    FLtDics->SetParent(this);
    FLtDics->SetAlign(ui::TAlignLayout::Client);

    // Comes last because it walks FButtons, which must be filled by then.
    ReloadResources();
}

TLMReferenceFrm::~TLMReferenceFrm()
{
    // A queued speaking call must not reach the views that go with the panel.
    FSpeakContext.reset();
}

void TLMReferenceFrm::ReloadResources(const base::TQRTResourceFile* pack)
{
    // Holds the default pack open until the pictures have been handed out; a pack passed in
    // remains the caller's. If the pack is not valid, the function returns early and the buttons
    // keep what they show now.
    std::unique_ptr<base::TQRTResourceFile> own;
    if (!pack) {
        own = std::make_unique<base::TQRTResourceFile>(base::InterfacePackPath());
        pack = own.get();
    }
    if (!pack->IsValid())
        return;
    for (int k = 0; k < kReferenceKinds; ++k)
        GiveButtonGlyph(FButtons[std::size_t(k)], *pack, kFirstButtonEntry + k);
}

void TLMReferenceFrm::cmdEVDicClick(int tag)
{
    if (tag < 1 || tag > kReferenceKinds)
        return;
    // The button of the shown reference is disabled and the others are enabled, so the disabled
    // one marks the current choice. ShowReference called directly leaves the button states as they
    // were.
    for (int k = 0; k < kReferenceKinds; ++k)
        FButtons[std::size_t(k)]->SetEnabled(k != tag - 1);
    ShowReference(tag);
}

ui::TControl* TLMReferenceFrm::ensureView(int kind)
{
    // A reference into FViews, so the assignments below store the new view. An empty factory or
    // one that returns null falls back to the placeholder page, and callers can therefore use the
    // result without a null test. Once a view is stored, changing its factory has no effect.
    ui::TControl*& view = FViews[std::size_t(kind)];
    if (!view) {
        const TViewFactory& make = ViewFactory[std::size_t(kind)];
        view = make ? make(*this, FLtDics) : nullptr;
        if (!view)
            view = MakeUnavailablePage(*this, FLtDics);
        view->SetParent(FLtDics);
        view->SetAlign(ui::TAlignLayout::Client);
    }
    return view;
}

void TLMReferenceFrm::ShowReference(int tag)
{
    if (tag < 1 || tag > kReferenceKinds)
        return;
    const int kind = tag - 1;
    ensureView(kind);
    // Kinds not opened yet have a null slot and are skipped; only the requested one was made just
    // above.
    for (int k = 0; k < kReferenceKinds; ++k)
        if (FViews[std::size_t(k)])
            FViews[std::size_t(k)]->SetVisible(k == kind);
    FCurrentRef = kind;
    FTitle->SetText(QStringLiteral("~B") + ReferenceTitle(kind));
}

TDictLookupView* TLMReferenceFrm::LookupView(int kind) const
{
    // Null for a kind not made yet and also for a view that does not answer look-ups, such as the
    // placeholder label. Callers rely on this to tell a real dictionary from a placeholder.
    return dynamic_cast<TDictLookupView*>(View(kind));
}

QString TLMReferenceFrm::SearchEDic(const QString& word, int id, bool, bool autoSpeak, bool forceShow)
{
    const QString text = ReduceWord(word);
    // A word reduced to nothing ends here, before any view is made, switched or told about it.
    if (text.isEmpty())
        return {};
    std::array<bool, 2> found{};
    for (int kind : {rkEVDic, rkEEDic}) {
        // Read before ensureView, which fills the slot: afterwards a new view could not be told
        // from an old one. An existing view keeps its visibility during the search.
        const bool wasVisible = FViews[std::size_t(kind)] && FViews[std::size_t(kind)]->Visible();
        ui::TControl* view = ensureView(kind);
        // A view made here stays hidden until the outcome shows it.
        view->SetVisible(wasVisible);
        // Both dictionaries are searched even if the first one has the word, since the choice
        // needs both answers. A placeholder leaves its entry false.
        if (TDictLookupView* lookup = LookupView(kind))
            found[std::size_t(kind)] = lookup->LookUp(text, id);
    }
    // The English-Vietnamese searches are the default of every view that comes later.
    FManager.SetDicDatabase(FManager.EVDic());
    bool eePreferred = PreferredDictionary && PreferredDictionary() != 0;
    // Without an English-English view its page cannot say "not found".
    if (!LookupView(rkEEDic))
        eePreferred = false;
    const TFoundView shown = ChooseFoundView(eePreferred, found[rkEVDic], found[rkEEDic]);
    // The not-found page is filled before showFoundView brings the view forward, so the previous
    // word's content is not what appears.
    if (!shown.Speak)
        if (TDictLookupView* lookup = LookupView(shown.Kind))
            lookup->ShowWordNotFound(text);
    showFoundView(shown, forceShow);
    if (shown.Speak && autoSpeak)
        startAutoSpeak(shown.Kind);
    // A true entry in found was set through a non-null LookupView, so the dereference here and
    // below needs no test.
    if (found[rkEVDic])
        return LookupView(rkEVDic)->HeadWord();
    if (found[rkEEDic])
        return LookupView(rkEEDic)->HeadWord();
    return {};
}

void TLMReferenceFrm::showFoundView(const TFoundView& found, bool forceShow)
{
    // Uses the same route as a button press, so buttons, title and view agree before OnShowDict
    // handlers run.
    cmdEVDicClick(found.Kind + 1);
    if (OnShowDict)
        OnShowDict(this, forceShow);
}

void TLMReferenceFrm::startAutoSpeak(int kind)
{
    // The word shown last is spoken, once, after the current event.
    FSpeakKind = kind;
    // A call is already queued and will read FSpeakKind when it runs, so the assignment above is
    // enough to redirect it. Two look-ups in one event, ending in kinds 0 and then 1, speak once,
    // from kind 1.
    if (FDoingAutoSpeak)
        return;
    FDoingAutoSpeak = true;
    QTimer::singleShot(0, FSpeakContext.get(), [this] {
        // Cleared before speaking, so a look-up started from within SpeakShownWord can queue a
        // call of its own.
        FDoingAutoSpeak = false;
        if (TDictLookupView* lookup = LookupView(FSpeakKind))
            lookup->SpeakShownWord();
    });
}

void TLMReferenceFrm::ReOpen()
{
    // The cast gives null both when the view has not been made and when a replaced factory made
    // another type; the manager is then told directly.
    if (auto* ev = dynamic_cast<TLMEVDicFrm*>(View(rkEVDic)))
        ev->ReOpen();
    else
        FManager.Rebirth();
}

// Has the signature of TViewFactory, so it can be stored as a factory as well as called as the
// fallback in ensureView; the panel argument is not needed.
ui::TControl* TLMReferenceFrm::MakeUnavailablePage(TLMReferenceFrm&, ui::TControl* parent)
{
    auto* label = new controls::TFxLabel(parent);
    label->SetMargins(ui::TBounds(12, 20, 12, 0));
    label->SetVertTextAlign(controls::TTextAlign::Leading);
    label->SetText(QStringLiteral("Phần tra cứu này chưa có trong phiên bản này."));
    return label;
}

} // namespace lumora::dictionaries
