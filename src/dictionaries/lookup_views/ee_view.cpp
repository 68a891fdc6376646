/*
 * Looks up English head words and shows their entries, keeping the word list, the edit, three
 * document views and a back history in step. SearchEDic, ListClick and Back each settle on a
 * record number and pass it to showDicEntry, which fills the views, gathers the kinds and idioms
 * and sets FCurrent. Rows and records differ by one: record 5 stands in row 4. FSelecting is
 * raised while code moves the list, so that the change handler does not take the move for a click
 * and load an entry.
 */
#include "dictionaries/lookup_views/ee_view.h"

#include "dictionaries/lookup_views/view_parts.h"

#include "base/core/general_types.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "database/odf_file.h"
#include "dictionaries/module/entry_document.h"
#include "dictionaries/module/entry_panes.h"
#include "database/odf_format.h"
#include "editor/model/editor_fonts.h"
#include "editor/memo_tool.h"
#include "platform/core/keys.h"
#include "services/configuration.h"
#include "platform/os/os.h"

#include <QFileInfo>

#include <algorithm>

namespace lumora::dictionaries {

using namespace view_parts;

namespace {

// Key under which the destructor stores the record number of the entry shown and the constructor
// reads it back; the number counts from 1.
const QString kConfigName = QStringLiteral("EEDic");
constexpr float kWordsHeight = 200;
constexpr float kEditHeight = 36;
constexpr float kHeaderHeight = 44;
constexpr std::uint32_t kIdiomHighlight = 1;

editor::TDocumentView* newDocument(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align)
{
    auto* doc = new editor::TDocumentView(owner);
    doc->SetParent(parent);
    doc->SetAlign(align);
    doc->SetDocumentType(editor::TEditorDocumentType::dtUseTemplate);
    return doc;
}

// Entries stored as UTF-16 text (tables written before the entries were documents: one
// paragraph a line, a kind heading alone on its line, "- " meanings, "  " examples, idioms
// under "idioms") are shown as documents that mark their kind headings and idioms in the
// formats the look-up reads.
void ensureEntryFormats(editor::TDocumentView* view)
{
    // A view over a template takes no new formats; these are the template's own for text entries.
    const editor::TEditorDocumentType type = view->DocumentType();
    view->SetDocumentType(editor::TEditorDocumentType::dtNormal);
    // Each pass adds the format whose number equals the present count, so the loop ends once
    // kFormatIdiom itself exists and adds nothing to a view that already has it.
    while (view->Engine()->eiFonts->Count() <= kFormatIdiom) {
        const int id = view->Engine()->eiFonts->Count();
        editor::TCharFormat f = editor::TAbstractFormatEditor::DefaultFontFormat();
        // A filler format takes its own number as its colour, so no two fillers are alike.
        f.ftColor = id == kFormatKindHeading ? 0x79321F : id == kFormatIdiom ? 0x1F6B3A : std::uint32_t(id);
        if (id == kFormatKindHeading || id == kFormatIdiom) f.ftAttr = 1;
        if (view->AddFontFormat(&f) != id) break; // the tables refuse more: plain text then
    }
    view->SetDocumentType(type);
}

// Rebuilds the view line by line. The lines "noun", "- a thing", "idioms", "- by the way" give a
// heading in kFormatKindHeading, a plain meaning, a plain "idioms" line, and "by the way" in
// kFormatIdiom behind a plain dash.
void showTextEntry(editor::TDocumentView* view, const QString& text)
{
    // Compared with the whole line and with its case: "Noun" or "noun " stays plain text.
    static const QStringList kinds = {QStringLiteral("noun"), QStringLiteral("verb"), QStringLiteral("adjective"),
                                      QStringLiteral("adverb")};
    view->Clear();
    ensureEntryFormats(view);
    // ensureEntryFormats can stop early, so the count decides whether the two special formats may
    // be used; if not, the lines go in with format 0.
    const bool marked = view->Engine()->eiFonts->Count() > kFormatIdiom;
    bool idioms = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The flag holds over many lines: "idioms" raises it and the next kind heading drops it,
        // so "- " lines under a following "verb" are meanings again.
        if (line == QLatin1String("idioms")) idioms = true;
        else if (kinds.contains(line)) idioms = false;
        if (marked && kinds.contains(line)) {
            view->AppendText(line, kFormatKindHeading);
        } else if (marked && idioms && line.startsWith(QLatin1String("- "))) {
            // The dash stays in format 0, so the run in kFormatIdiom holds the phrase alone.
            view->AppendText(QStringLiteral("- "), 0);
            view->AppendText(line.mid(2), kFormatIdiom);
        } else {
            view->AppendText(line, 0);
        }
        // Breaks go between lines: three lines get two breaks, and no empty paragraph closes the
        // document.
        if (i + 1 < lines.size()) view->AppendParaBreakFormat(0, 0);
    }
    view->Refresh();
}

// An entry field into a view: a document, or the UTF-16 text form above. The view takes the
// template first: the entries are stored without format tables and keep the view's.
void loadEntryField(database::TODFObj* table, int rec, editor::TDocumentView* view, const QString& field,
                    const QByteArray& entryTemplate)
{
    UseEntryTemplate(*view, entryTemplate);
    // Only the Cleared result goes on to the text form; whatever else the loader reports is final
    // here.
    if (editor::LoadDocumentFromMemo(table, std::uint32_t(rec), view, field) != editor::TDocumentLoad::Cleared) return;
    database::TODFFile* t = table ? table->ODF() : nullptr;
    // The field must exist and be a memo before it is read as one. The reads below take no record
    // number, so they depend on the record the table stands on.
    if (!t || !t->GetStructOfName(field) || t->GetStructOfName(field)->FieldType() != database::ftMemo) return;
    const database::TMemoField memo = t->fm(field);
    if (memo.mfSize == 0 || memo.mfStyle != database::mkUnicode) return;
    const std::optional<QByteArray> bytes = t->ReadFromMemo(field);
    if (!bytes || bytes->size() < 2) return;
    // The byte count is halved to UTF-16 units, and an odd last byte is dropped: 7 bytes give 3
    // units.
    showTextEntry(view, QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData()), bytes->size() / 2));
}

} // namespace

// A negative start would become a huge offset in the unsigned cast, -1 turning into 4294967295, so
// it is raised to 0 first; Find does the same.
int TDocumentEntryText::FindFormat(int start, std::uint8_t format, QString& text)
{
    return m_view->FindFormat(std::uint32_t(std::max(0, start)), format, false, text);
}

int TDocumentEntryText::Find(int start, const QString& text, int format)
{
    return m_view->Find(std::uint32_t(std::max(0, start)), text, format, 0, false);
}

// Members are built in the order the header declares them. FHidden has to stay ahead of
// FHiddenText, which is given its raw pointer, and the two table wrappers ahead of FLook, which is
// given their addresses. FHidden has no owner component, so the unique_ptr alone frees it.
TLMEEDicFrm::TLMEEDicFrm(ui::TComponent* owner, database::TODFObj* ee, database::TODFObj* ev, const QString& configFile)
    : ui::TFrame(owner), FEE(ee), FEV(ev), FConfig(configFile), FEETable(ee), FEVTable(ev), FLook(&FEETable, &FEVTable),
      FHidden(std::make_unique<editor::TDocumentView>(nullptr)), FHiddenText(FHidden.get())
{
    SetSize(640, 560);
    SetClipChildren(true);
    // Where scroll bars show by themselves (touch screens) there is no pointer to rest.
    SetShowHint(!os::ScrollBarsAutoShowing());
    FTemplate = PackTemplate(kEEEntryTemplateEntry);

    FWords = newLayout(this, this, ui::TAlignLayout::Top, kWordsHeight);
    auto* words = FWords;
    auto* editRow = newLayout(this, words, ui::TAlignLayout::Top, kEditHeight);
    MakeSearchIcon(this, editRow);
    FBackButton = MakeRowButton(this, editRow, ui::TAlignLayout::Right, QStringLiteral("◀"), kEntryBack);
    FBackButton->OnClick = [this](ui::TObject*) {
        if (CanGoBack()) Back();
    };
    FGo = MakeRowButton(this, editRow, ui::TAlignLayout::Right, QStringLiteral("Tra"), kEntryGo);
    FGo->OnClick = [this](ui::TObject*) { Go(); };
    FGo->SetHint(QStringLiteral("Tra từ"));
    FBackButton->SetHint(QStringLiteral("Trở về từ trước (Backspace)"));
    FEdit = new controls::TTimerDibEdit(this);
    FEdit->SetParent(editRow);
    FEdit->SetAlign(ui::TAlignLayout::Client);
    FEdit->SetMargins(ui::TBounds(6, 4, 6, 4));
    auto* panList = newLayout(this, words, ui::TAlignLayout::Client, 0);
    FABC = newAlphabet(this, panList);
    // The strip moves only the selection, through selectRow; the entry on show stays until a list
    // click or a look-up.
    FABC->OnCharClick = [this](ui::TObject*, const QString& letters) {
        const int rec = FEETable.SeekNear(letters);
        if (rec > 0) selectRow(rec);
    };
    FABC->OnExtent = [this](ui::TObject*) { SetLargeList(!FLargeList); };
    FList = newWordList(this, panList, FEdit);
    FIcons = new base::TDEXImage(this);
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    if (pack.IsValid()) LoadDicIcons(*FIcons, pack);
    if (!FIcons->IsEmpty()) ShowListIcons(*FList, *FIcons);

    FContent = newLayout(this, this, ui::TAlignLayout::Client, 0);
    FKindsPanel = newLayout(this, FContent, ui::TAlignLayout::Bottom, 120);
    FKindList = newList(this, FKindsPanel, ui::TAlignLayout::Client, QColor(0x4A, 0x8C, 0xBA));
    FIdiomsPanel = newLayout(this, FContent, ui::TAlignLayout::Bottom, 120);
    FIdiomList = newList(this, FIdiomsPanel, ui::TAlignLayout::Client, QColor(0x69, 0x9B, 0x6B));
    auto* headerPanel = newLayout(this, FContent, ui::TAlignLayout::Top, kHeaderHeight);
    FHeader = newDocument(this, headerPanel, ui::TAlignLayout::Client);
    FFooter = newDocument(this, FContent, ui::TAlignLayout::Bottom);
    // Starts without height; showDicEntry gives it the height of its text.
    FFooter->SetHeight(0);
    FDoc = newDocument(this, FContent, ui::TAlignLayout::Client);
    HidePopups();

    FNotFound = MakeNotFoundPage(this, this, FNotFoundWord);
    const QString tableFile = FEE ? QFileInfo(FEE->Filename()).fileName() : QString();
    FTableMissing = new TTableMissingPage(this, this, tableFile.isEmpty() ? QStringLiteral("EEDic.oda") : tableFile);

    // The sound icons follow every selection change, but a change made through selectRow stops
    // there and loads no entry.
    FList->Model().OnChanged = [this](ui::TObject*) {
        markSelectedRow();
        if (!FSelecting) ListClick();
    };
    FKindList->Model().OnChanged = [this](ui::TObject*) { KindChosen(FKindList->ItemIndex()); };
    FIdiomList->Model().OnChanged = [this](ui::TObject*) { IdiomChosen(FIdiomList->ItemIndex()); };
    // Typing moves the row to the nearest word and no more; Enter or the Go button loads the
    // entry. When SeekNear gives no record the row stays where it is.
    FEdit->OnChanged = [this](ui::TObject*) {
        updateButtons();
        const int rec = FEETable.SeekNear(FEdit->Text());
        if (rec > 0) selectRow(rec);
    };
    FEdit->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        if (key == ui::vkReturn) {
            key = 0;
            Go();
        }
    };
    FList->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar&, ui::TShiftState) {
        if (key == ui::vkBack && CanGoBack()) {
            key = 0;
            Back();
            return;
        }
    };
    // A link names a head word and, in its data word, the homonym (a value no "Ord" byte
    // holds keeps the record found).
    FDoc->OnHyperLink = [this](ui::TControl*, const editor::THyperTextInfo* info) {
        if (info) SearchEDic(info->LinkText().left(255), info->ikData);
    };
    FDoc->OnTextClick = [this](ui::TObject*) { TextClick(); };
    // The order of the tests matters: Space opens the kinds when the entry has two or more, and
    // only otherwise is it offered to MovesTypingToEdit.
    FDoc->OnKeyDown = [this](ui::TObject*, std::uint16_t& key, QChar& ch, ui::TShiftState) {
        if (key == ui::vkBack && CanGoBack()) {
            key = 0;
            Back();
        } else if (ch == QLatin1Char(' ') && KindsEnabled()) {
            ch = QChar(0);
            ShowKinds();
        } else if (MovesTypingToEdit(ch)) {
            MoveTypingToEdit(FEdit, ch);
            ch = QChar(0);
        }
    };

    fillList();
    const int count = FEETable.RecCount();
    const int stored = FConfig.isEmpty() ? 1 : services::ReadConfigInt(FConfig, kConfigName, 1);
    // selectRow keeps the change handler from loading the entry, so ListClick is called by hand.
    if (const int rec = ClampStoredRecord(stored, count); rec > 0) {
        selectRow(rec);
        ListClick();
    }
    updateButtons();
    showTableState();
}

// A session that showed no entry, for instance because the table was closed, has FCurrent at 0 and
// leaves the stored number as it was.
TLMEEDicFrm::~TLMEEDicFrm()
{
    if (!FConfig.isEmpty() && FCurrent > 0) services::WriteConfigInt(FConfig, kConfigName, FCurrent);
}

// Reads the records once in order, so that row i, leading[i] and FRowSounds[i] all belong to
// record i + 1. The loop ends at the first record Go refuses, which keeps the three equally long
// with no gap inside.
void TLMEEDicFrm::fillList()
{
    QStringList rows;
    std::vector<int> leading;
    const int count = FEETable.RecCount();
    rows.reserve(count);
    FRowSounds.clear();
    for (int r = 1; r <= count && FEETable.Go(r); ++r) {
        rows << EERowText(FEETable.Word(), int(FEETable.Number(kFieldOrd)));
        leading.push_back(EELeadingIcon(FEETable.HasMemo(kFieldMeanings), FEETable.Number(kFieldAttributes), false));
        FRowSounds.push_back(FEETable.Number(kFieldSoundPos));
    }
    FList->SetStringItems(rows);
    // The rows are new and none is marked yet; markSelectedRow below marks the selected one again.
    FMarkedRow = -1;
    if (FIcons->IsEmpty()) return;
    for (int i = 0; i < FList->Count() && i < int(leading.size()); ++i) {
        controls::TQRTListItem* item = FList->Model().GetListItem(i);
        // The icon index is stored one higher: 3 is kept as 4.
        item->Number = leading[std::size_t(i)] + 1;
        item->TrailIconIndex = EETrailingIcon(FRowSounds[std::size_t(i)], false);
    }
    markSelectedRow();
}

void TLMEEDicFrm::markSelectedRow()
{
    if (FIcons->IsEmpty()) return;
    const auto setTrail = [this](int row, bool selected) {
        // Row -1 (nothing marked or selected) is passed over here, so the two calls below need no
        // tests of their own.
        if (row < 0 || row >= FList->Count() || row >= int(FRowSounds.size())) return;
        FList->Model().GetListItem(row)->TrailIconIndex = EETrailingIcon(FRowSounds[std::size_t(row)], selected);
    };
    // The old row is reset before the new one is marked; when both are the same row it ends up
    // marked.
    setTrail(FMarkedRow, false);
    FMarkedRow = FList->ItemIndex();
    setTrail(FMarkedRow, true);
}

// Activates only a table that is closed. The list is rebuilt in either case, and the missing-table
// page then follows what the activation achieved.
void TLMEEDicFrm::ReOpen()
{
    if (FEE && !FEE->Active()) FEE->SetActive(true);
    fillList();
    if (FList->ItemIndex() >= 0) ListClick();
    showTableState();
}

void TLMEEDicFrm::showTableState()
{
    FTableMissing->SetShown(!FEE || !FEE->Active());
}

// Moves the list to a record without loading its entry; a record outside the list is ignored. The
// flag gets its earlier value back, not false, so a call made inside another guarded stretch
// leaves that one guarded.
void TLMEEDicFrm::selectRow(int rec)
{
    const bool was = FSelecting;
    FSelecting = true;
    if (rec >= 1 && rec <= FList->Count() && FList->ItemIndex() != rec - 1) FList->SetItemIndex(rec - 1);
    FSelecting = was;
}

// The text of an entry may sit in another record than the word: EntryOf maps rec to it, and the
// fields are loaded from there, while the word, the list row and the history stay with rec.
// Without an entry it returns false before touching any view, so what was shown stays whole.
bool TLMEEDicFrm::showDicEntry(int rec)
{
    const int entry = FLook.EntryOf(rec);
    if (entry <= 0) return false;
    FDoc->ResetCurrentObject();
    loadEntryField(FEE, entry, FDoc, kFieldMeanings, FTemplate);
    loadEntryField(FEE, entry, FHeader, kFieldHeader, FTemplate);
    loadEntryField(FEE, entry, FFooter, kFieldFooter, FTemplate);
    // Back to the word's own record, since the loads above worked with the record of the entry.
    FEETable.Go(rec);
    FWordShown = FEETable.Word();
    FSoundPos = FLook.FindWordSound(FWordShown);
    TDocumentEntryText text(FDoc);
    // Read out of FDoc, so this has to follow its load. The pop-up lists get the texts in the same
    // order, because KindChosen and IdiomChosen use the row number as an index into these vectors.
    FKinds = EntryKinds(text);
    FIdioms = EntryIdioms(text);
    QStringList kinds, idioms;
    for (const TEntryMark& m : FKinds) kinds << m.Text;
    for (const TEntryMark& m : FIdioms) idioms << m.Text;
    FKindList->SetStringItems(kinds);
    FIdiomList->SetStringItems(idioms);
    FFooter->SetHeight(FFooter->GetTextLength() > 0 ? float(FFooter->DocumentHeight()) : 0);
    // Set only once the views hold the entry; the history, the stored number and the same-record
    // tests rely on it.
    FCurrent = rec;
    FDoc->SetOriginY(0);
    HidePopups();
    // An expanded list hides FContent, so it is collapsed to bring the new entry into view.
    if (FLargeList) SetLargeList(false);
    return true;
}

// The record from the word search decides the path: below 0 fails at once, above 0 is the word to
// show, and 0 hands the text to the phrase search. A failure leaves the earlier entry loaded; Go
// then covers it with the not-found page, while a followed link simply leaves it in view.
bool TLMEEDicFrm::SearchEDic(const QString& word, int ord)
{
    if (word.isEmpty()) return false;
    FEdit->SetText(word);
    // The typing that led here must not move the list after the entry is shown.
    FEdit->CancelPause();
    HideNotFound();
    const int previous = FCurrent;
    const TEEFound found = FLook.SearchWordEntry(word, ord, FCurrent);
    if (found.Record < 0) return false;
    // The entry is already in the views, so this counts as found without a reload or a history
    // item.
    if (found.Record > 0 && found.Record == previous) return true;
    int rec = found.Record;
    QString phrase;
    if (rec == 0) {
        // Candidates are loaded into the hidden document, so the visible entry is untouched while
        // the search runs.
        const auto hit = FLook.SearchPhrase(word, [this](int entry) { return loadCandidate(entry); });
        rec = hit.Record;
        phrase = hit.Phrase;
    } else if (ord == 0) {
        // Only when no homonym was asked for; with ord above 0 the record found stands.
        rec = FLook.SkipPassedOver(rec);
    }
    if (rec <= 0 || !showDicEntry(rec)) return false;
    // Comes after showDicEntry, so a failed look-up leaves no trace. Going from record 12 to 40
    // adds 12; a phrase found in the current entry adds nothing.
    if (previous > 0 && previous != rec) FHistory.AddItem(QString(), previous);
    updateButtons();
    selectRow(rec);
    // A phrase hit comes first; otherwise the rule that found the word may name a section heading,
    // which is then looked for in the loaded text.
    if (!phrase.isEmpty()) {
        FDoc->Find(0, phrase, kFormatIdiom, 0, true);
    } else if (const QString heading = SectionHeadingOfRule(found.Rule); !heading.isEmpty()) {
        FDoc->Find(0, heading, kFormatKindHeading, 0, true);
    }
    return true;
}

void TLMEEDicFrm::Go()
{
    const QString text = FEdit->Text();
    if (text.trimmed().isEmpty()) return;
    // The entry of another word must not stand under a look-up that found nothing.
    if (!SearchEDic(text, 0)) ShowNotFound(text.trimmed());
}

TEntryText* TLMEEDicFrm::loadCandidate(int entry)
{
    // loadEntryField can return without writing to the view, and the text of the last candidate
    // would then be searched as if it were this entry's.
    FHidden->Clear();
    loadEntryField(FEE, entry, FHidden.get(), kFieldMeanings, FTemplate);
    // One FHiddenText serves all candidates, so the pointer speaks for this entry only until the
    // next call.
    return FHidden->GetTextLength() > 0 ? &FHiddenText : nullptr;
}

void TLMEEDicFrm::ListClick()
{
    HideNotFound();
    const int rec = FList->ItemIndex() + 1;
    if (!FEETable.Go(rec)) return;
    FEdit->SetText(FEETable.Word());
    TDictSearch search(&FEETable);
    const int target = search.FindWordAt(rec);
    // FindWordAt serves only as a test: the record shown is rec, not target. Skipping the current
    // record also keeps it from entering the history as its own predecessor.
    if (target <= 0 || rec == FCurrent) return;
    const int previous = FCurrent;
    if (showDicEntry(rec) && previous > 0) FHistory.AddItem(QString(), previous);
    updateButtons();
}

void TLMEEDicFrm::updateButtons()
{
    FGo->SetEnabled(!FEdit->Text().trimmed().isEmpty());
    FBackButton->SetEnabled(CanGoBack());
}

void TLMEEDicFrm::Back()
{
    HideNotFound();
    QString word;
    // Each pass takes a record off for good. With 500 records in the table and a history ending in
    // 3, 900, the 900 is dropped and 3 is shown. The entry being left is not added, so there is no
    // way forward again.
    while (FHistory.Count() > 0) {
        const int rec = FHistory.RemoveLast(word);
        if (rec < 1 || rec > FEETable.RecCount() || !showDicEntry(rec)) continue; // the table changed since
        selectRow(rec);
        FEdit->SetText(FWordShown);
        updateButtons();
        return;
    }
    updateButtons();
}

void TLMEEDicFrm::SetLargeList(bool large)
{
    const bool was = FLargeList;
    FLargeList = large;
    FContent->SetVisible(!large);
    FWords->SetHeight(large ? Height() : kWordsHeight);
    // Only a real collapse resets the strip; a call that finds the list already collapsed leaves
    // it alone.
    if (was && !large) FABC->ShowSingleChar();
    FNotFound->SetVisible(false);
}

void TLMEEDicFrm::Resize()
{
    ui::TFrame::Resize();
    // SetSize in the constructor can lead here before the controls exist, hence the null tests.
    // FNotFound is created after FContent, so testing it covers both controls that HideNotFound
    // touches.
    if (FWords && FLargeList) FWords->SetHeight(Height());
    if (FNotFound) HideNotFound();
}

void TLMEEDicFrm::TextClick()
{
    const std::int64_t length = FDoc->SelLength();
    if (length < 1 || length > 50 || !OnSubDictionary) return;
    OnSubDictionary(QString::fromUtf16(FDoc->GetTextBuffer() + FDoc->SelStart(), length));
}

void TLMEEDicFrm::ShowNotFound(const QString& word)
{
    if (FTableMissing->Visible()) return;
    FNotFoundWord->SetText(QStringLiteral("~B") + word);
    FContent->SetVisible(false);
    FNotFound->SetVisible(true);
}

void TLMEEDicFrm::HideNotFound()
{
    FNotFound->SetVisible(false);
    FContent->SetVisible(true);
}

// The two pop-ups stand at the bottom of the same panel, so opening one closes the other.
void TLMEEDicFrm::ShowKinds()
{
    if (!KindsEnabled()) return;
    FIdiomsPanel->SetVisible(false);
    FKindsPanel->SetVisible(true);
}

void TLMEEDicFrm::ShowIdioms()
{
    if (!IdiomsEnabled()) return;
    FKindsPanel->SetVisible(false);
    FIdiomsPanel->SetVisible(true);
}

void TLMEEDicFrm::HidePopups()
{
    FKindsPanel->SetVisible(false);
    FIdiomsPanel->SetVisible(false);
}

void TLMEEDicFrm::KindChosen(int index)
{
    // A list with nothing selected gives -1, which ends here.
    if (index < 0 || index >= int(FKinds.size())) return;
    HidePopups();
    FDoc->ScrollToIndex(FKinds[std::size_t(index)].Pos);
}

void TLMEEDicFrm::IdiomChosen(int index)
{
    if (index < 0 || index >= int(FIdioms.size())) return;
    const TEntryMark& m = FIdioms[std::size_t(index)];
    FDoc->SetHighlightColor(kIdiomHighlight);
    // The end is the last character itself: a phrase of 6 characters at 100 is marked from 100 to
    // 105. The pop-up stays open, unlike in KindChosen.
    FDoc->SetHighlight(m.Pos, m.Pos + m.Text.size() - 1, true);
}

} // namespace lumora::dictionaries
