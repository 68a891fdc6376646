/*
 * Provides the common frame of the note pages: a search row, a list with a letter strip, a title
 * and a document view, plus a variant that holds a sorted list of items. Edit, strip and list
 * events run into virtual methods that a page overrides, and a chosen item ends in ShowRecord,
 * which loads its document from the table. FItems and FTexts share the list's order, so one index
 * serves all three. FSelecting marks selections made by the code, so the list's change handler
 * does not answer them. A list page must call BuildList from its own constructor.
 */
#include "dictionaries/word_notes/note_frame.h"

#include "base/core/general_types.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "dictionaries/module/abc_selector.h"
#include "dictionaries/module/entry_panes.h"
#include "editor/document_view.h"
#include "editor/memo_tool.h"
#include "platform/ui/layout.h"
#include "platform/ui/rectangle.h"
#include "services/configuration.h"
#include "platform/os/os.h"

#include <algorithm>

namespace lumora::dictionaries {

// Case decides only between texts that are otherwise equal, so "Anti-" comes before "anti-" and 0
// means identical. This gives a fixed order whatever the order of the records.
int CompareNoCase(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

// Needs a list sorted without regard to case. In "anti-", "auto-", "bi-" the text "au" gives 1,
// the first item not before it, and "z" gives 2, the last item. An empty list gives -1.
int SeekNearSorted(const QStringList& items, const QString& text)
{
    if (items.isEmpty())
        return -1;
    // The same order the list was sorted in, so the seek lands where the eye expects.
    const auto it = std::lower_bound(items.begin(), items.end(), text,
                                     [](const QString& item, const QString& t) {
                                         return QString::compare(item, t, Qt::CaseInsensitive) < 0;
                                     });
    return it == items.end() ? int(items.size()) - 1 : int(it - items.begin());
}

TWordNoteFrm::TWordNoteFrm(ui::TComponent* owner, const QString& tableFile, const QString& configFile,
                           const QString& configName)
    : ui::TFrame(owner), FTable(std::make_unique<database::TODFObj>()), FConfigFile(configFile),
      FConfigName(configName)
{
    FIcons = new base::TDEXImage(this);
    const base::TQRTResourceFile pack(base::InterfacePackPath());
    // Without a valid pack the image list stays empty, and ListIcons then returns null.
    if (pack.IsValid())
        LoadDicIcons(*FIcons, pack);
    FTable->SetFilename(tableFile);
    FTable->SetOpenMode(database::TODFOpenMode::omRead);
    // Runs during base construction, so it may only wire the handlers; the overrides they call
    // belong to classes not yet constructed.
    build();
}

TWordNoteFrm::~TWordNoteFrm() = default;

void TWordNoteFrm::build()
{
    SetSize(480, 640);
    SetClipChildren(true);
    // Where scroll bars show by themselves (touch screens) there is no pointer to rest.
    SetShowHint(!os::ScrollBarsAutoShowing());
    FSearchRow = new ui::TLayout(this);
    FSearchRow->SetParent(this);
    FSearchRow->SetAlign(ui::TAlignLayout::Top);
    FSearchRow->SetHeight(kSearchHeight);
    MakeSearchIcon(this, FSearchRow);
    FGo = MakeRowButton(this, FSearchRow, ui::TAlignLayout::Right, QStringLiteral("Tra từ"), kEntryGo);
    if (!FGo->Text().isEmpty()) // no picture in the pack: the caption needs its room
        FGo->SetWidth(80);
    FGo->SetEnabled(false);
    FGo->SetHint(QStringLiteral("Tra từ"));
    FGo->OnClick = [this](ui::TObject*) { GoClicked(); };
    FEdit = new controls::TDibEdit(this);
    FEdit->SetParent(FSearchRow);
    FEdit->SetAlign(ui::TAlignLayout::Client);
    FEdit->SetMargins(ui::TBounds(4, 4, 0, 4));
    FEdit->OnChange = [this](ui::TObject*) {
        // Spaces alone keep Go disabled, while EditChanged is still told of the change.
        FGo->SetEnabled(!FEdit->Text().trimmed().isEmpty());
        EditChanged();
    };
    // Enter works as Go and obeys its enabled state. Clearing the character keeps the edit from
    // handling the key as well.
    FEdit->OnKeyPressed = [this](ui::TObject*, QChar& ch) {
        if (ch == QChar(13) && FGo->Enabled()) {
            GoClicked();
            ch = QChar();
        }
    };

    FListArea = new ui::TLayout(this);
    FListArea->SetParent(this);
    FListArea->SetAlign(ui::TAlignLayout::Top);
    FListArea->SetHeight(kListHeight);
    // The table list draws its rows where they fall; the title below must not show them.
    FListArea->SetClipChildren(true);
    FStrip = new TABCSelector(this);
    FStrip->SetParent(FListArea);
    FStrip->SetUseExent(true);
    FStrip->OnCharClick = [this](ui::TObject*, const QString& letter) { StripLetter(letter); };
    FStrip->OnExtent = [this](ui::TObject*) { SetLargeList(!FLargeList); };

    FTitle = new controls::TFxLabel(this);
    FTitle->SetParent(this);
    FTitle->SetAlign(ui::TAlignLayout::Top);
    FTitle->SetHeight(kTitleHeight);
    FTitle->SetMargins(ui::TBounds(8, 2, 8, 0));
    base::TCanvasFont font = FTitle->Font();
    font.Size = 16;
    FTitle->SetFont(font);
    FTitle->SetFontColor(0x79501F);
    FTitleLine = new ui::TRectangle(this);
    FTitleLine->SetParent(this);
    FTitleLine->SetAlign(ui::TAlignLayout::Top);
    FTitleLine->SetHeight(1);
    FTitleLine->SetMargins(ui::TBounds(8, 0, 8, 4));
    FTitleLine->SetFill(QColor(0xB0, 0xB0, 0xB0));
    FTitleLine->SetStroke(Qt::transparent);

    FDoc = new editor::TDocumentView(this);
    FDoc->SetParent(this);
    FDoc->SetAlign(ui::TAlignLayout::Client);
    FDoc->SetMargins(ui::TBounds(8, 0, 8, 8));
    // A letter typed over the document starts a new search in the edit; the character is cleared
    // because it has been used.
    FDoc->OnKeyDown = [this](ui::TObject*, std::uint16_t&, QChar& ch, ui::TShiftState) {
        if (TypedToEdit(ch))
            ch = QChar();
    };
    // The program's own faces, one size smaller than the documents were written at; a page may
    // adjust a face of its own on top.
    FDoc->FOnCreateFont = [this](ui::TControl*, editor::TCharFormatHelper& f) {
        // The general adjustment runs first, so the page's own hook sees its result and has the
        // last word on face and size.
        EntryDocFont(f);
        AdjustDocFont(f);
    };
    FDoc->OnMouseDown = [this](ui::TObject*, ui::TMouseButton button, ui::TShiftState shift, float x, float y) {
        // Remembered for the long press, whose handler is given no position.
        FLastDown = QPointF(x, y);
        if ((button == ui::TMouseButton::Right || (shift & (ui::ssCtrl | ui::ssCommand)) != 0) && OnSpeakAt)
            OnSpeakAt(FDoc, FLastDown);
    };
    FDoc->OnLongPressed = [this](ui::TObject*) {
        if (OnSpeakAt)
            OnSpeakAt(FDoc, FLastDown);
    };
    FDoc->OnTextClick = [this](ui::TObject*) {
        const QString text = FDoc->Engine()->GetSelText().trimmed();
        // An empty selection or one longer than 50 characters after trimming is not looked up.
        if (!text.isEmpty() && text.size() <= 50 && OnLookUp)
            OnLookUp(text);
    };
}

// A derived constructor hands over its list here, after the base has built the list area it goes
// into.
void TWordNoteFrm::SetList(ui::TControl* list)
{
    FList = list;
    list->SetParent(FListArea);
    list->SetAlign(ui::TAlignLayout::Client);
}

void TWordNoteFrm::SetLargeList(bool large)
{
    FLargeList = large;
    FTitle->SetVisible(!large);
    FTitleLine->SetVisible(!large);
    FDoc->SetVisible(!large);
    // As Client the area takes the room freed by the hidden title and document. Going back to Top
    // needs the fixed height set again, since the area had been stretched.
    FListArea->SetAlign(large ? ui::TAlignLayout::Client : ui::TAlignLayout::Top);
    if (!large) {
        FListArea->SetHeight(kListHeight);
        FStrip->ShowSingleChar();
    }
    Realign();
}

// Takes the letters A to Z in both cases and the digits 0 and 1. The character replaces the edit's
// text, and true tells the caller to swallow the key.
bool TWordNoteFrm::TypedToEdit(QChar ch)
{
    const bool take = ch == u'0' || ch == u'1' || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
    if (!take)
        return false;
    FEdit->SetText(QString(ch));
    FEdit->SetFocus();
    // Puts the caret behind the character, so further typing continues the word.
    FEdit->SetSelStart(1);
    return true;
}

// May be called repeatedly. The table stays open afterwards, which ShowRecord relies on, as it
// does not open the table itself.
bool TWordNoteFrm::OpenTable()
{
    if (!FTable->Active())
        FTable->SetActive(true);
    return FTable->Active();
}

void TWordNoteFrm::ShowRecord(std::uint32_t recNo, const QString& title)
{
    database::TODFFile* t = FTable->Active() ? FTable->ODF() : nullptr;
    // Record numbers run from 1 to the count. A closed table or a number outside that range clears
    // the title and document, so no earlier entry stays on view.
    if (!t || recNo == 0 || recNo > t->Reccount()) {
        ClearShown();
        return;
    }
    FTitle->SetText(QStringLiteral("~B") + title);
    editor::LoadDocumentFromMemo(FTable.get(), recNo, FDoc, QStringLiteral("Content"));
    if (!FTemplate.isEmpty())
        FDoc->LoadTemplateFromBuffer(FTemplate);
    // The enlarged list hides the document, so it is shrunk for the new entry to be seen.
    if (FLargeList)
        SetLargeList(false);
}

void TWordNoteFrm::ClearShown()
{
    FTitle->SetText(QString());
    FDoc->Clear();
}

int TWordNoteFrm::ConfigValue(int defaultValue) const
{
    // Without a configuration file the default is used, and StorePosition writes nothing.
    return FConfigFile.isEmpty() ? defaultValue : services::ReadConfigInt(FConfigFile, FConfigName, defaultValue);
}

void TWordNoteFrm::StorePosition(int value)
{
    if (!FConfigFile.isEmpty())
        services::WriteConfigInt(FConfigFile, FConfigName, value);
}

void TWordNoteFrm::Resize()
{
    ui::TFrame::Resize();
}

TListNoteFrm::TListNoteFrm(ui::TComponent* owner, const QString& tableFile, const QString& configFile,
                           const QString& configName)
    : TWordNoteFrm(owner, tableFile, configFile, configName)
{
    FListControl = new controls::TQRTListControl(this);
    FListControl->Model().SetShowNumber(false);
    FListControl->Model().SetMinimumHeight(0);
    SetList(FListControl);
    // Answers changes made by the user. Those made by the code are skipped, because SelectItem
    // sets the index itself and would otherwise be entered again.
    FListControl->SetOnChanged([this](ui::TObject*) {
        if (!FSelecting)
            SelectItem(FListControl->ItemIndex());
    });
    if (base::TDEXImage* icons = ListIcons())
        ShowListIcons(*FListControl, *icons);
    FListControl->OnKeyDown = [this](ui::TObject*, std::uint16_t&, QChar& ch, ui::TShiftState) {
        if (TypedToEdit(ch))
            ch = QChar();
    };
}

TListNoteFrm::~TListNoteFrm()
{
    // The list control still exists at this point. The index stored is the one in sorted order,
    // which BuildList reads back.
    StorePosition(ItemIndex());
}

void TWordNoteFrm::UseTemplate(int entry)
{
    FTemplate = PackTemplate(entry);
}

base::TDEXImage* TWordNoteFrm::ListIcons() const
{
    return FIcons->IsEmpty() ? nullptr : FIcons;
}

int TListNoteFrm::IconFrame(int icon, bool selected)
{
    // Icon 1 gives frame 0 and icon 2 gives frame 1; anything outside is held to the nearer of the
    // two. The selected pictures lie kDicIconSelected frames further on.
    return std::clamp(icon - 1, 0, 1) + (selected ? kDicIconSelected : 0);
}

int TListNoteFrm::ItemIndex() const
{
    return FListControl->ItemIndex();
}

void TListNoteFrm::BuildList()
{
    FItems.clear();
    FTexts.clear();
    // A table that does not open leaves the list empty, and SelectItem then clears the title and
    // document.
    if (OpenTable())
        FItems = ReadItems(*Table().ODF());
    // Sorted before the texts are copied, because SelectNear searches FTexts by halving and uses
    // the index found for the list as well.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TItem& a, const TItem& b) { return CompareNoCase(a.Text, b.Text) < 0; });
    controls::TQRTListModel& list = FListControl->Model();
    // Held through the refill, so changes signalled while the list is half built do not reach
    // items that are not there yet.
    FSelecting = true;
    list.SetEnableUpdate(false);
    list.Clear();
    for (const TItem& item : FItems) {
        // Number is one more than the frame, so an item with icon 1 gets frame 0 and Number 1.
        list.AddItemData(item.Text, item.Data)->Number = IconFrame(item.Icon, false) + 1;
        FTexts << item.Text;
    }
    list.SetEnableUpdate(true);
    FSelecting = false;
    // Restores the stored position, or the first item when none is stored.
    SelectItem(ConfigValue(0));
}

void TListNoteFrm::SelectItem(int i)
{
    // Handled first because the clamp below needs an upper bound of at least 0.
    if (FItems.empty()) {
        ClearShown();
        return;
    }
    // A stored index may come from a longer list: 40 in a list of 10 becomes 9, and a negative one
    // becomes 0.
    i = std::clamp(i, 0, int(FItems.size()) - 1);
    FSelecting = true;
    FListControl->SetItemIndex(i);
    FSelecting = false;
    ShowItem(FItems[size_t(i)]);
}

// Moves the selection and scrolls to it but leaves the document alone, so seeking while typing
// loads nothing. Callers that want the entry shown pass the result to SelectItem, after checking
// for -1.
int TListNoteFrm::SelectNear(const QString& text)
{
    const int i = SeekNearSorted(FTexts, text);
    if (i >= 0) {
        FSelecting = true;
        FListControl->SetItemIndex(i);
        FListControl->Model().ScrollSeekNear(FTexts[i]);
        FSelecting = false;
    }
    return i;
}

} // namespace lumora::dictionaries
