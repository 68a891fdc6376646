/*
 * Looks up Vietnamese head words in a table it opens itself and, beside the entry, lists the words
 * that contain the typed text. The open method reads all head words into FWords in record order,
 * so position i belongs to record i + 1 in the word list, the seeks and the table alike. Go runs
 * both look-ups: an exact Seek for the entry, and StartFind, whose results reach FFindList in
 * batches through FSearch. As in the English-English view, FSelecting tells moves made by code
 * from clicks, which here also decides whether the results stay open.
 */
#include "dictionaries/lookup_views/ve_view.h"

#include "dictionaries/lookup_views/view_parts.h"

#include "base/core/general_types.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "database/odf_file.h"
#include "dictionaries/module/entry_panes.h"
#include "database/vietnamese.h"
#include "editor/memo_tool.h"
#include "platform/core/keys.h"
#include "services/configuration.h"
#include "platform/os/os.h"

#include <QDir>

#include <algorithm>

namespace lumora::dictionaries {

using namespace view_parts;

namespace {

// Key of the stored selection, a record number counted from 1.
const QString kConfigName = QStringLiteral("VEDic");
const QString kFieldContent = QStringLiteral("Content");
const QString kTableFile = QStringLiteral("VEDic.oda");
constexpr float kListsHeight = 200;
constexpr float kEditHeight = 36;
constexpr float kFindRowHeight = 26;
// Rows of the word list: a finger needs taller ones than a pointer.
constexpr int kRowHeight = 22;
constexpr int kTouchRowHeight = 30;
// The results caption is smaller than the lists' text so that the caption and a query of
// ordinary length stand on one line in the narrow panel.
constexpr float kFindCaptionSize = 11;
constexpr float kTitleHeight = 34;
// The busy pictures of the interface pack: 8 frames at scale 2, played forth and back.
constexpr int kEntryFinding = 23;
// Gives both the number of pictures cut from the image and the last frame played, 7, so the two
// cannot drift apart.
constexpr int kFindingFrames = 8;
constexpr int kFindingInterval = 70;
constexpr float kFindingSize = 24;

QString findCaption(const QString& shown) { return QStringLiteral("~BWords contain \"") + shown + QStringLiteral("\":"); }

} // namespace

// Builds the controls, wires the handlers and calls open last, because open already selects and
// shows an entry and so needs the list, the document, the title and the not-found page.
TLMVEDicFrm::TLMVEDicFrm(ui::TComponent* owner, const QString& folder, const QString& configFile)
    : ui::TFrame(owner), FFolder(folder), FConfig(configFile), FTable(std::make_unique<database::TODFObj>())
{
    SetSize(640, 520);
    SetClipChildren(true);
    // Where scroll bars show by themselves (touch screens) there is no pointer to rest.
    const bool touch = os::ScrollBarsAutoShowing();
    SetShowHint(!touch);

    FLists = newLayout(this, this, ui::TAlignLayout::Top, kListsHeight);
    auto* editRow = newLayout(this, FLists, ui::TAlignLayout::Top, kEditHeight);
    MakeSearchIcon(this, editRow);
    FGo = MakeRowButton(this, editRow, ui::TAlignLayout::Right, QStringLiteral("Tra"), kEntryGo);
    FGo->SetEnabled(false);
    FGo->OnClick = [this](ui::TObject*) { Go(); };
    FGo->SetHint(QStringLiteral("Tra từ"));
    FEdit = new controls::TTimerDibEdit(this);
    FEdit->SetParent(editRow);
    FEdit->SetAlign(ui::TAlignLayout::Client);
    FEdit->SetMargins(ui::TBounds(6, 4, 6, 4));
    FSearchPanel = newLayout(this, FLists, ui::TAlignLayout::Bottom, searchPanelHeight(kListsHeight));
    auto* findRow = newLayout(this, FSearchPanel, ui::TAlignLayout::Top, kFindRowHeight);
    FFinding = new controls::TAnimateButton(this);
    FFinding->SetParent(findRow);
    FFinding->SetAlign(ui::TAlignLayout::Right);
    FFinding->SetSize(kFindingSize, kFindingSize);
    FFinding->SetMargins(ui::TBounds(0, 1, 6, 1));
    FFinding->StateNormal = {0, kFindingFrames - 1, kFindingInterval, controls::TAnimateButtonSpriteStyle::abssReturn};
    FFinding->StatePressed = FFinding->StateNormal; // a press stops the search; the look stays
    FFinding->OnClick = [this](ui::TObject*) { StopFind(); };
    FFinding->SetVisible(false);
    FDexFinding = new base::TDEXImage(this);
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    if (pack.IsValid()) {
        FDexFinding->DEXBitmap()->LoadFromResource(&pack, kEntryFinding);
        FDexFinding->SetScale(2.0f);
        FDexFinding->SetCount(kFindingFrames);
        // Without the pack or the picture the button keeps no image, and the search works the
        // same.
        if (!FDexFinding->IsEmpty()) FFinding->SetImage(FDexFinding);
    }
    FFind = newLabel(this, findRow, QStringLiteral("~BWords contain \"\":"), 0x52007097);
    // One line: a wrapped second line has no room in the row and would be cut off.
    FFind->SetWordWrap(false);
    base::TCanvasFont caption = FFind->Font();
    caption.Size = kFindCaptionSize;
    FFind->SetFont(caption);
    // The caption's room changes with the panel's width and with the busy button beside it.
    FFind->OnResize = [this](ui::TObject*) { fitFindLabel(); };
    FFindList = newList(this, FSearchPanel, ui::TAlignLayout::Client, QColor(0xE9, 0xEF, 0xF2));
    if (!touch) FFindList->Model().SetMinimumHeight(0); // rows as high as their text
    auto* panList = newLayout(this, FLists, ui::TAlignLayout::Client, 0);
    FABC = newAlphabet(this, panList);
    FABC->SetVietnamese(true);
    FABC->OnCharClick = [this](ui::TObject*, const QString& letters) { CharClick(letters); };
    FABC->OnExtent = [this](ui::TObject*) { SetLargeList(!FLargeList); };
    FList = newWordList(this, panList, FEdit);
    FList->Model().SetMinimumHeight(touch ? kTouchRowHeight : kRowHeight);

    FDocPanel = newLayout(this, this, ui::TAlignLayout::Client, 0);
    auto* titleRow = newLayout(this, FDocPanel, ui::TAlignLayout::Top, kTitleHeight);
    FWord = newLabel(this, titleRow, QStringLiteral("Word"), 0x520097);
    FDoc = new editor::TDocumentView(this);
    FDoc->SetParent(FDocPanel);
    FDoc->SetAlign(ui::TAlignLayout::Client);
    FDoc->SetDocumentType(editor::TEditorDocumentType::dtUseTemplate); // entries carry no format tables
    FDoc->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& font) { DocFont(font); };
    // A child of FDocPanel, so it disappears together with the entry when the word list is
    // expanded.
    FNotFound = MakeNotFoundPage(this, FDocPanel, FNotFoundWord);
    FTableMissing = new TTableMissingPage(this, this, kTableFile);

    // Only a change not made through selectRow counts as a click, since ListClick closes the
    // results panel and collapses the list.
    FList->Model().OnChanged = [this](ui::TObject*) {
        if (!FSelecting) ListClick();
    };
    FFindList->Model().OnChanged = [this](ui::TObject*) { ResultClick(FFindList->ItemIndex()); };
    FEdit->OnChanged = [this](ui::TObject*) { EditChanged(); };
    FEdit->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        if (key == ui::vkReturn) {
            key = 0;
            Go();
        }
    };
    const auto moveTyping = [this](ui::TObject*, std::uint16_t&, QChar& ch, ui::TShiftState) {
        if (MovesTypingToEdit(ch)) {
            MoveTypingToEdit(FEdit, ch);
            ch = QChar(0);
        }
    };
    FDoc->OnKeyDown = moveTyping;
    FDoc->OnTextClick = [this](ui::TObject*) { TextClick(); };
    // The position is kept because the long-press handler below receives none and has to use that
    // of the last press.
    FDoc->OnMouseDown = [this](ui::TObject*, ui::TMouseButton button, ui::TShiftState shift, float x, float y) {
        FLastDown = QPointF(x, y);
        if ((button == ui::TMouseButton::Right || (shift & (ui::ssCtrl | ui::ssCommand)) != 0) && OnSpeakAt)
            OnSpeakAt(FDoc, FLastDown);
    };
    FDoc->OnLongPressed = [this](ui::TObject*) {
        if (OnSpeakAt) OnSpeakAt(FDoc, FLastDown);
    };
    FDoc->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info) FollowLink(info->LinkText().left(255));
    };
    // The words of a batch are added without an update each, and the control is brought up to date
    // once at the end.
    FSearch.SetOnFound([this](const QStringList& words) {
        for (const QString& w : words) FFindList->AddItem(w, false);
        FFindList->Model().UpdateControl(); // once a batch
    });
    FSearch.SetOnDone([this](bool) { showFinding(false); });

    open();
}

// The handlers are taken off before Stop, so a search that ends now cannot reach controls that are
// being destroyed. With no row selected the stored number is left as it was.
TLMVEDicFrm::~TLMVEDicFrm()
{
    FSearch.SetOnFound(nullptr);
    FSearch.SetOnDone(nullptr);
    FSearch.Stop();
    if (!FConfig.isEmpty() && FList->ItemIndex() >= 0) services::WriteConfigInt(FConfig, kConfigName, FList->ItemIndex() + 1);
}

// Reads the whole table afresh. The search is stopped first because it was started on the words of
// FWords, which Assign replaces below. If the table does not open, the word list is left empty and
// the missing-table page is shown.
void TLMVEDicFrm::open()
{
    FSearch.Stop();
    FTable->SetActive(false);
    FTable->SetFilename(QDir(FFolder).filePath(kTableFile));
    FTable->SetOpenMode(database::TODFOpenMode::omRead);
    FTable->SetActive(true);
    QStringList words;
    FDicVersion = 0;
    if (database::TODFFile* t = FTable->ODF()) {
        // The main version is in the upper 16 bits: 0x00020001 gives 2. showEntry uses it to
        // choose the field an entry is read from.
        FDicVersion = int(t->Version() >> 16);
        for (std::uint32_t r = 1; r <= t->Reccount(); ++r) {
            t->Go(r);
            words << t->fu(QStringLiteral("Word"));
        }
    }
    FWords.Assign(words);
    if (FDicVersion > 1) FDoc->LoadTemplate(QDir(FFolder).filePath(QStringLiteral("VEDic.itf")));
    FList->SetStringItems(words);
    const int stored = FConfig.isEmpty() ? 1 : services::ReadConfigInt(FConfig, kConfigName, 1);
    // The count is tested first because std::clamp needs a lower bound no higher than the upper
    // one. A stored 900 in a table of 500 words selects 500.
    if (FWords.Count() > 0) selectRecord(std::clamp(stored, 1, FWords.Count()));
    FSearchPanel->SetVisible(false);
    FTableMissing->SetShown(!FTable->Active());
}

void TLMVEDicFrm::ReOpen()
{
    // Taken before open, which selects the stored record and would overwrite the user's row.
    const int keep = FList->ItemIndex();
    open();
    if (keep >= 0 && keep < FWords.Count()) selectRecord(keep + 1);
}

// Moves the row and loads the entry. The move is made under FSelecting, so the load has to be
// asked for separately.
void TLMVEDicFrm::selectRecord(int rec)
{
    if (rec < 1 || rec > FWords.Count()) return;
    selectRow(rec);
    showEntry(rec);
}

void TLMVEDicFrm::selectRow(int rec)
{
    // A row chosen from code is not a list click: the results stay.
    const bool was = FSelecting;
    FSelecting = true;
    if (FList->ItemIndex() != rec - 1) FList->SetItemIndex(rec - 1);
    FSelecting = was;
}

// Loads an entry and its title without touching the list selection, so callers that want the row
// to follow call selectRow as well. It also undoes showNotFound by hiding that page and bringing
// the document back.
void TLMVEDicFrm::showEntry(int rec)
{
    database::TODFFile* t = FTable->ODF();
    if (!t || rec < 1 || rec > int(t->Reccount())) return;
    t->Go(std::uint32_t(rec));
    bool shown = false;
    // From version 2 on the text is UTF-8 in the Content field. A record whose Content is empty,
    // like any record of an older table, falls through to the Meanings memo.
    if (FDicVersion >= 2) {
        const auto bytes = t->ReadFromMemo(kFieldContent);
        if (bytes && !bytes->isEmpty()) {
            FDoc->SetFormatText(QString::fromUtf8(*bytes));
            FDoc->SetOriginY(0);
            shown = true;
        }
    }
    if (!shown) editor::LoadDocumentFromMemo(FTable.get(), std::uint32_t(rec), FDoc, QStringLiteral("Meanings"));
    // Positions count from 0 and records from 1; this relies on FWords holding one word for each
    // record, as open fills it.
    FWord->SetText(QStringLiteral("~B") + FWords.Words()[rec - 1]);
    FNotFound->SetVisible(false);
    FDoc->SetVisible(true);
}

void TLMVEDicFrm::showNotFound(const QString& word)
{
    if (FTableMissing->Visible()) return;
    // The entry of another word must not stand under a look-up that found nothing.
    FWord->SetText(QString());
    FDoc->SetVisible(false);
    FNotFoundWord->SetText(QStringLiteral("~B") + word);
    FNotFound->SetVisible(true);
    FNotFound->BringToFront();
}

// A click on a word ends the look-up: the entry is shown, the results panel closes and an expanded
// list collapses.
void TLMVEDicFrm::ListClick()
{
    const int i = FList->ItemIndex();
    if (i < 0) return;
    showEntry(i + 1);
    FSearchPanel->SetVisible(false);
    SetLargeList(false);
}

// Starts the contains-search whether or not the exact word exists, so the not-found page can stand
// beside a list of near matches. The list is collapsed first to make room for either outcome.
void TLMVEDicFrm::Go()
{
    FSearch.Stop();
    const QString text = FEdit->Text();
    if (text.trimmed().isEmpty()) return;
    const int rec = FWords.Seek(text.trimmed());
    SetLargeList(false);
    StartFind(text);
    // A change notice still pending from the typing would reach EditChanged later and move the
    // selection away from the record chosen here.
    FEdit->CancelPause();
    if (rec > 0) {
        selectRecord(rec);
    } else {
        showNotFound(text.trimmed());
    }
}

// Replaces the running search with one for the typed text. Text that MakeVEQuery turns down closes
// the results panel instead of leaving old results under a new word.
void TLMVEDicFrm::StartFind(const QString& typed)
{
    FSearch.Stop();
    QString query;
    if (!MakeVEQuery(typed, query)) {
        FSearchPanel->SetVisible(false);
        return;
    }
    FSearchPanel->SetVisible(true);
    // The panel has just taken height from the word list, which may have pushed the selected row
    // out of sight.
    keepRowInView();
    FFindText = typed;
    fitFindLabel();
    // Emptied before Start, so that old results never mix with new ones.
    FFindList->Clear();
    FSearch.Start(FWords.Words(), query);
    // Asks whether the search is still running: had it already ended, its done handler would have
    // come before this line and nothing would stop the animation.
    showFinding(FSearch.Running());
}

void TLMVEDicFrm::fitFindLabel()
{
    // The caption keeps its words and quotes whole; a query too long for the row loses its
    // end to an ellipsis, measured with the label's own text measure.
    FFind->SetText(findCaption(FFindText));
    const float room = FFind->Width();
    // Shortens by one character at a time and measures again, down to a single character. The cut
    // text is trimmed, so "hoc sinh" cut after 4 characters reads "hoc" with the ellipsis directly
    // behind it.
    for (qsizetype keep = FFindText.size() - 1; keep > 0 && FFind->GetTextSize().width() > room; --keep)
        FFind->SetText(findCaption(FFindText.left(keep).trimmed() + QChar(u'\u2026')));
}

void TLMVEDicFrm::showFinding(bool running)
{
    FFinding->SetVisible(running);
    if (running) FFinding->StartAnimation();
    else FFinding->StopAnimation();
}

// Result rows do not follow record numbers, so the word itself is sought again; two results
// spelled alike therefore lead to the same record. The panel stays open, so further results can be
// tried.
void TLMVEDicFrm::ResultClick(int index)
{
    if (index < 0 || index >= FFindList->Count()) return;
    const int rec = FWords.Seek(FFindList->GetItem(index));
    if (rec <= 0) return;
    selectRow(rec);
    showEntry(rec);
    SetLargeList(false);
}

void TLMVEDicFrm::EditChanged()
{
    const QString text = FEdit->Text();
    FGo->SetEnabled(!text.trimmed().isEmpty());
    const int i = FList->ItemIndex();
    // When the selected row already matches the text apart from case it is kept, as SeekNear could
    // pick another record of the same spelling.
    if (i >= 0 && FWords.Words()[i].compare(text, Qt::CaseInsensitive) == 0) return;
    const int rec = FWords.SeekNear(text);
    // Only the row follows the typing; the entry waits for Go or a click.
    if (rec > 0) selectRow(rec);
}

void TLMVEDicFrm::CharClick(const QString& letters)
{
    const int rec = FWords.SeekNear(letters);
    if (rec > 0) selectRow(rec);
}

void TLMVEDicFrm::TextClick()
{
    const std::int64_t length = FDoc->SelLength();
    if (length < 1 || length > 50 || !OnSubDictionary) return;
    const std::uint8_t format = FDoc->GetFormatID(FDoc->SelStart());
    // The format of the first selected character decides for the whole selection; text in formats
    // other than these three is not looked up.
    if (format != 0 && format != 1 && format != 3) return;
    OnSubDictionary(QString::fromUtf16(FDoc->GetTextBuffer() + FDoc->SelStart(), length));
}

// Shows the linked entry but leaves the list on its row, so the destructor stores that row and not
// the link's target. A link that matches no head word changes nothing.
void TLMVEDicFrm::FollowLink(const QString& linkText)
{
    const int rec = FWords.Seek(database::UnescapeCodes(linkText));
    if (rec > 0) showEntry(rec);
}

// Runs after EntryDocFont, so it tests the face name that call leaves behind.
void TLMVEDicFrm::DocFont(editor::TCharFormatHelper& font)
{
    EntryDocFont(font);
    if (font.ftFaceName.compare(QLatin1String("Seravek"), Qt::CaseInsensitive) == 0)
        font.ftFaceName = QStringLiteral("Segoe UI");
}

// From a height of 500 the lists take their fixed 200. Below that they take what is left after the
// entry gets a third, or at least 100, but never less than 200: a frame of 450 gives 300, and one
// of 240 gives 140, raised to 200.
float TLMVEDicFrm::ListsHeight(float frameHeight, bool large)
{
    if (large) return frameHeight;
    if (frameHeight >= 500) return kListsHeight;
    return std::max(kListsHeight, frameHeight - std::max(frameHeight / 3, 100.0f));
}

void TLMVEDicFrm::SetLargeList(bool large)
{
    const bool was = FLargeList;
    // Has to be set before layoutLists, which reads it to choose the height.
    FLargeList = large;
    FDocPanel->SetVisible(!large);
    layoutLists();
    if (was && !large) FABC->ShowSingleChar();
}

// For a height of 200 this is 26 + (200 - 36 - 26) / 2 = 95. The results then get 95 - 26 = 69 and
// the word list 200 - 36 - 95 = 69. The max keeps the share from going negative in very low
// frames.
float TLMVEDicFrm::searchPanelHeight(float listsHeight)
{
    // Below the caption the results and the word list share what the edit row leaves, so
    // both show a few rows while the results are up.
    return kFindRowHeight + std::max(0.0f, listsHeight - kEditHeight - kFindRowHeight) / 2;
}

void TLMVEDicFrm::layoutLists()
{
    // Expanded, the word list takes the extra height; the results keep their collapsed share.
    const float was = FList->Height();
    FSearchPanel->SetHeight(searchPanelHeight(ListsHeight(Height(), false)));
    FLists->SetHeight(ListsHeight(Height(), FLargeList));
    // Only a changed height can move the selected row out of view, so the selection is otherwise
    // left in peace.
    if (FList->Height() != was) keepRowInView();
}

void TLMVEDicFrm::keepRowInView()
{
    // Selecting scrolls the list only as far as the row needs; choosing the same row again
    // does nothing, so the selection is left for a moment and comes back.
    const int i = FList->ItemIndex();
    if (i < 0) return;
    // Without the guard the return to the row would count as a click, and ListClick would close
    // the results and collapse the list.
    const bool was = FSelecting;
    FSelecting = true;
    FList->SetItemIndex(-1);
    FList->SetItemIndex(i);
    FSelecting = was;
}

void TLMVEDicFrm::Resize()
{
    ui::TFrame::Resize();
    // SetSize in the constructor can lead here while FLists is still null.
    if (FLists) layoutLists();
}

} // namespace lumora::dictionaries
