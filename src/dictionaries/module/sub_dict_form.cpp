/*
 * Looks words up in the shared dictionary table and shows the entry in a movable pop-up. Outside
 * calls and taps on text or links meet in SearchEVDic, which keeps the result in FEntry, has
 * ShowSubEntry fill the views and then sets the homonym buttons. A homonym button skips the word
 * search and hands ShowSubEntry a record derived from FEntry. The current record, word and sound
 * number describe the entry on show and are reset when a word is not found.
 */
#include "dictionaries/module/sub_dict_form.h"

#include "dictionaries/module/entry_panes.h"
#include "dictionaries/module/ev_dic_frm.h"

#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_sounds.h"
#include "dictionaries/core/dict_table.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "editor/document_view.h"
#include "editor/model/objects.h"
#include "editor/model/records.h"
#include "platform/ui/layout.h"
#include "services/common_routines.h"

#include <algorithm>

namespace lumora::dictionaries {

using editor::TDocumentView;

namespace {

constexpr int kMaxLookupSelection = 30;
constexpr std::initializer_list<std::uint8_t> kLookupFormats = {1, 3, 15};

// Interface pack entry of the speaker's picture.
constexpr int kEntryDicSound = 16;

} // namespace

TSubDictFrm::TSubDictFrm(ui::TComponent* owner, TDictSearch& search, editor::IFontEngine* engine)
    : base::TAdvPanel(owner), FSearch(search), FLookup(search)
{
    SetSize(360, 300);
    SetFill(SolidFill(0xFFFFFFFFu));
    base::TPanelStroke stroke;
    stroke.Color = 0xFF7A8A99u;
    SetStroke(stroke);
    SetPadding(ui::TBounds(1, 1, 1, 1));

    FPanBackground = new base::TAdvPanel(this);
    FPanBackground->SetParent(this);
    FPanBackground->SetAlign(ui::TAlignLayout::Top);
    FPanBackground->SetHeight(kTitleHeight);
    FPanBackground->SetFill(SolidFill(0xFF1E6FA8u));
    FPanBackground->SetStroke(base::TPanelStroke{base::TPanelBrushKind::None, 0, 0});
    FPanBackground->SetAutoCapture(true);
    FPanBackground->OnMouseDown = [this](ui::TObject*, ui::TMouseButton button, ui::TShiftState, float x, float y) {
        if (button == ui::TMouseButton::Left)
            panBackgroundMouseDown(x, y);
    };
    FPanBackground->OnMouseMove = [this](ui::TObject*, ui::TShiftState shift, float x, float y) {
        if ((shift & ui::ssLeft) != 0)
            panBackgroundMouseMove(x, y);
    };
    FPanBackground->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
        FDragging = false;
    };

    FCmdClose = new base::TDexButton(this);
    FCmdClose->SetParent(FPanBackground);
    FCmdClose->SetAlign(ui::TAlignLayout::Right);
    FCmdClose->SetSize(kTitleHeight, kTitleHeight);
    FCmdClose->SetText(QStringLiteral("✕"));
    FCmdClose->OnClick = [this](ui::TObject*) { SetVisible(false); };
    // Right-aligned controls stack from the right edge: "4" is placed first so that the
    // buttons read 1 2 3 4 before the close button.
    for (int i = kMaxHomonymButtons - 1; i >= 0; --i) {
        auto* b = new base::TDexButton(this);
        b->SetParent(FPanBackground);
        b->SetAlign(ui::TAlignLayout::Right);
        b->SetSize(24, kTitleHeight);
        b->SetText(QString::number(i + 1));
        b->SetVisible(false);
        // i is captured by value because the loop is over when a click comes; button "1" passes 0.
        b->OnClick = [this, i](ui::TObject*) { cmdID1Click(i); };
        FCmdID[std::size_t(i)] = b;
    }
    FTitle = MakeBandTitle(this, FPanBackground, QStringLiteral("~BENGLISH - VIETNAMESE DICTIONARY"));

    FLtContent = new ui::TLayout(this);
    FLtContent->SetParent(this);
    FLtContent->SetAlign(ui::TAlignLayout::Client);

    const TEntryPanes panes = MakeEntryPanes(this, FLtContent, engine, kMinHeaderHeight);
    FPanHeader = panes.panHeader;
    FEntryTemplate = panes.Template;
    FDocHeader = panes.docHeader;
    FCmdSound = panes.cmdSound;
    FDocFooter = panes.docFooter;
    FDocDic = panes.docDic;
    FCmdSound->OnClick = [this](ui::TObject*) { cmdSoundClick(); };
    for (TDocumentView* v : {FDocDic, FDocHeader, FDocFooter})
        hookView(v);

    const base::TQRTResourceFile pack(base::InterfacePackPath());
    if (pack.IsValid())
        GiveButtonGlyph(FCmdSound, pack, kEntryDicSound);

    FLtNotFound = MakeNotFoundPage(this, this, FLbNotFound);
}

void TSubDictFrm::hookView(TDocumentView* v)
{
    v->OnTextClick = [this](ui::TControl* sender) { docDicTextClick(static_cast<TDocumentView*>(sender)); };
    v->OnHyperLink = [this](ui::TControl* sender, const editor::THyperTextInfo* info) {
        if (info)
            docDicHyperLink(static_cast<TDocumentView*>(sender), info->ikStart, info->ikEnd, info->ikData);
    };
    v->OnObjClick = [this](ui::TControl* sender, void*, editor::TObjectInfo* info) {
        if (info)
            docDicObjClick(static_cast<TDocumentView*>(sender), *info);
    };
}

// A result of -1 leaves the pop-up as it was; 0 means that the not-found page now shows. A homonym
// number outside 0 to 255 is moved to the nearer end, so 300 searches as 255.
int TSubDictFrm::SearchEVDic(const QString& word, int id)
{
    TDictTable* t = FSearch.Table();
    if (!t || !t->Active() || word.trimmed().isEmpty())
        return -1;
    // The trim above only tests for a blank word; the text is passed on untrimmed, so the tap
    // handlers trim it first.
    FEntry = FLookup.SearchEVDic(word, std::clamp(id, 0, 255));
    if (FEntry.Record <= 0) {
        showNotFound(word);
        return 0;
    }
    ShowSubEntry(FEntry.Record);
    showButtons();
    return FEntry.Record;
}

void TSubDictFrm::showNotFound(const QString& word)
{
    FDocDic->SetEnableUpdate(false);
    FDocDic->Clear();
    FDocDic->SetEnableUpdate(true);
    FCurrentWord = 0;
    FEWordDisplaying.clear();
    FSoundPos = 0;
    FCmdSound->SetEnabled(false);
    for (auto* b : FCmdID)
        b->SetVisible(false);
    FLbNotFound->SetText(QStringLiteral("~B") + word + QStringLiteral("~b"));
    FLtContent->SetVisible(false);
    FLtNotFound->SetVisible(true);
}

void TSubDictFrm::ShowSubEntry(int r)
{
    TDictTable* t = FSearch.Table();
    // A record that cannot be reached leaves the old entry and its state on show, so the fields
    // below are set only after the move. The move is on the shared table, so other users of it
    // lose their place.
    if (!t || !t->Go(r))
        return;
    FCurrentWord = r;
    FEWordDisplaying = t->Word();
    FSoundPos = std::max<std::int64_t>(t->Number(kFieldSoundPos), 0);
    FDocDic->SetEnableUpdate(false);
    // A playing sound object belongs to the entry that goes.
    FDocDic->ResetCurrentObject();
    LoadEntryPanes(*t, {FPanHeader, FDocHeader, FCmdSound, FDocDic, FDocFooter, FEntryTemplate});
    // This has to be read while the table stands on the entry; docDicTextClick uses it later to
    // choose how it finds the format of the tapped text.
    FPlainEntry = t->MemoKind(kFieldMeanings) == kMemoUnicodeText;
    FDocDic->DeleteDoubleSpaceParagraphs();
    FDocDic->SetEnableUpdate(true);
    FDocDic->SetOriginY(0);
    FCmdSound->SetEnabled(FSoundPos != 0);
    FLtNotFound->SetVisible(false);
    FLtContent->SetVisible(true);
    fitHeaderAndFooter();
}

void TSubDictFrm::fitHeaderAndFooter()
{
    FitEntryPanes({FPanHeader, FDocHeader, FCmdSound, FDocDic, FDocFooter, FEntryTemplate}, kMinHeaderHeight);
}

void TSubDictFrm::showButtons()
{
    // With ButtonRecords {120, 121} and DisabledButton 0, buttons "1" and "2" show with those
    // records as Tag and "1" is disabled; "3" and "4" are hidden with Tag 0.
    for (std::size_t i = 0; i < FCmdID.size(); ++i) {
        const bool shown = i < FEntry.ButtonRecords.size();
        FCmdID[i]->SetVisible(shown);
        FCmdID[i]->Tag = shown ? FEntry.ButtonRecords[i] : 0;
        FCmdID[i]->SetEnabled(int(i) != FEntry.DisabledButton);
    }
}

void TSubDictFrm::cmdID1Click(int button)
{
    if (button < 0 || button >= int(FEntry.ButtonRecords.size()))
        return;
    const int rec = FEntry.ButtonRecords[std::size_t(button)];
    // FEntry is kept in step with the buttons, so Entry() tells which homonym shows. ButtonRecords
    // stays as it is, and the same set of buttons can be used to go back.
    FEntry.DisabledButton = button;
    for (std::size_t i = 0; i < FCmdID.size(); ++i)
        FCmdID[i]->SetEnabled(int(i) != button);
    // ShowSubEntry wants the record that holds the meanings. If FindWordAt(121) gives 95, record
    // 95 is shown; if it gives 0 or less, record 121 itself is.
    const int meanings = FSearch.FindWordAt(rec);
    ShowSubEntry(meanings > 0 ? meanings : rec);
}

void TSubDictFrm::cmdSoundClick()
{
    if (OnSpeak && FSoundPos > 0)
        OnSpeak(FSoundPos);
}

void TSubDictFrm::docDicTextClick(TDocumentView* view)
{
    if (!view)
        return;
    // The selected characters as the view hands them (its selection end is included).
    const QString selected = view->SelText();
    // The limit counts the characters before the trim: 30 letters and a trailing space make 31 and
    // are refused.
    if (selected.isEmpty() || selected.size() > kMaxLookupSelection)
        return;
    // Meanings kept as plain text tell their parts by their lines, not by formats.
    const std::uint8_t format = view == FDocDic && FPlainEntry
                                    ? PlainEntryFormatAt(view->GetText(0, view->GetTextLength()),
                                                         qsizetype(view->SelStart()))
                                    : std::uint8_t(view->SelFormatID() & 0x7F);
    // The mask drops the top bit of a stored format, so 0x83 is compared as 3 and passes. A
    // plain-text entry takes its format from PlainEntryFormatAt instead, but only in the meanings
    // view.
    if (std::find(kLookupFormats.begin(), kLookupFormats.end(), format) == kLookupFormats.end())
        return;
    const QString word = selected.trimmed();
    if (!word.isEmpty())
        SearchEVDic(word, 0);
}

void TSubDictFrm::docDicHyperLink(TDocumentView* view, std::int64_t start, std::int64_t end, int number)
{
    // Start 10 and end 13 give four characters; equal ends give one, so only a reversed range is
    // refused.
    if (!view || end < start)
        return;
    // The link's range includes its last character.
    const QString word = view->GetText(start, end - start + 1).trimmed();
    if (!word.isEmpty())
        SearchEVDic(word, std::clamp(number, 0, 255));
}

void TSubDictFrm::docDicObjClick(TDocumentView* view, const editor::TObjectInfo& info)
{
    const TEntryObjectTap tap = EntryObjectTap(info);
    if (tap.Picture > 0 && OnShowPicture)
        OnShowPicture(tap.Picture, FEWordDisplaying, FSoundPos);
    if (info.oiStyle == editor::osSound) {
        if (view)
            view->ResetCurrentObject();
        if (tap.Sound > 0 && OnSpeak)
            OnSpeak(tap.Sound);
    }
}

void TSubDictFrm::panBackgroundMouseDown(float x, float y)
{
    FDownPos = QPointF(x, y);
    FDragging = true;
}

void TSubDictFrm::panBackgroundMouseMove(float x, float y)
{
    if (!FDragging)
        return;
    // x and y are relative to the title band, which moves with the panel, so the distance to the
    // press point is what is still to move. A panel at (100, 50), pressed at (20, 10) with the
    // pointer now at (25, 12), goes to (105, 52).
    QPointF p = Position() + QPointF(x, y) - FDownPos;
    if (const ui::TControl* parent = Parent()) {
        // A parent 400 wide lets a panel of 360 move from 0 to 40. A parent narrower than the
        // panel would give a negative upper end, which std::clamp does not allow; the max makes it
        // 0 and pins the panel to the left edge.
        p.setX(std::clamp<double>(p.x(), 0, std::max<double>(parent->Width() - Width(), 0)));
        p.setY(std::clamp<double>(p.y(), 0, std::max<double>(parent->Height() - Height(), 0)));
    }
    SetPosition(p);
}

} // namespace lumora::dictionaries
