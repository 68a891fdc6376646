/*
 * Shows one thesaurus record at a time beside a list that reads the same table, with the record
 * number shared in FShown. Typing and the alphabet strip move the list to the nearest word, while
 * Go and links need an exact match on the reduced word. Exact hits, list moves and reopening lead
 * to ShowSelected, which clamps the number, aligns the list and loads the document. The destructor
 * stores the number and the constructor reads it back.
 */
#include "dictionaries/word_notes/thesaurus_view.h"

#include "dictionaries/module/entry_panes.h"
#include "base/imagelist/dex_image.h"
#include "controls/single_line_edit.h"
#include "database/list/table_list.h"
#include "dictionaries/core/dict_words.h"
#include "editor/document_view.h"
#include "services/shell_routines.h"

#include "base/core/general_types.h"

#include <QDir>

namespace lumora::dictionaries {

TLMThesaurusFrm::TLMThesaurusFrm(ui::TComponent* owner, const QString& folder, const QString& configFile)
    : TWordNoteFrm(owner, QDir(folder).filePath(kThesaurusFileName), configFile, QStringLiteral("Thesaurus"))
{
    FList = new database::TODFList(this);
    FList->SetItemHeight(32);
    SetList(FList);
    // Every word of the thesaurus holds its own text: the entry page.
    if (base::TDEXImage* icons = ListIcons()) {
        FList->SetIcons(icons);
        FList->SetSpace(24); // room for the icon left of the word
        FList->OnGetIconIndex = [](database::TODFList* list, std::uint32_t rec, int& idx) {
            idx = TListNoteFrm::IconFrame(1, rec == list->SelIndex());
        };
    }
    // ShowSelected sets FShown before it moves the list, so a change it caused itself arrives here
    // with an equal number and does not start a second load.
    FList->OnPosChange = [this](database::TODFList*, std::uint32_t pos) {
        if (pos != FShown)
            ShowSelected(pos);
    };
    UseTemplate(kThesaurusTemplateEntry);
    OpenTable();
    FList->SetODF(&Table());
    FList->SetFieldname(QStringLiteral("Word"));
    ShowSelected(ConfigValue(1));
}

TLMThesaurusFrm::~TLMThesaurusFrm()
{
    StorePosition(int(FShown));
}

void TLMThesaurusFrm::ReOpen()
{
    OpenTable();
    FList->Refresh();
    if (FShown > 0)
        ShowSelected(FShown);
}

void TLMThesaurusFrm::ShowSelected(std::int64_t recNo)
{
    database::TODFFile* t = Table().Active() ? Table().ODF() : nullptr;
    // The count is signed and 64 bits wide so that the clamp below catches zero and negative
    // numbers before the cast: with 500 records, 0 gives 1 and 900 gives 500.
    const std::int64_t count = t ? std::int64_t(t->Reccount()) : 0;
    if (count == 0) {
        FShown = 0;
        ClearShown();
        return;
    }
    // A stored position outside the table (an older, longer table) takes the nearest end.
    FShown = std::uint32_t(std::clamp<std::int64_t>(recNo, 1, count));
    if (FList->SelIndex() != FShown)
        FList->SetSelIndex(FShown);
    t->Go(FShown);
    const QString word = base::DecodeAnsi(t->fs(QStringLiteral("Word")));
    ShowRecord(FShown, word);
}

std::uint32_t TLMThesaurusFrm::SearchSynAnt(const QString& text)
{
    const QString word = ReduceWord(text);
    database::TODFFile* t = Table().Active() ? Table().ODF() : nullptr;
    if (word.isEmpty() || !t || t->Reccount() == 0)
        return 0;
    const int pos = t->Seek(word);
    // Zero or less means no exact key; the record shown before stays.
    if (pos <= 0)
        return 0;
    ShowSelected(pos);
    return std::uint32_t(pos);
}

void TLMThesaurusFrm::HyperLink(const QString& text)
{
    SearchSynAnt(text.left(255));
}

void TLMThesaurusFrm::GoClicked()
{
    if (Edit()->Text().isEmpty())
        return;
    if (SearchSynAnt(Edit()->Text()) == 0) {
        services::AppMessageDialog(kCannotFindWord, services::TMsgDlgType::mtError, services::mbOK);
        return;
    }
    // Reached only after a hit, so a failed search does not move the focus to the document.
    if (Document()->CanFocus())
        Document()->SetFocus();
}

void TLMThesaurusFrm::seekNear(const QString& text)
{
    database::TODFFile* t = Table().Active() ? Table().ODF() : nullptr;
    if (text.isEmpty() || !t || t->Reccount() == 0)
        return;
    const int pos = t->SeekNear(text.toLower());
    // Moves only the selection; the document follows through OnPosChange when the list reports the
    // new position.
    if (pos > 0)
        FList->SetSelIndex(std::uint32_t(pos));
}

void TLMThesaurusFrm::EditChanged()
{
    seekNear(Edit()->Text().trimmed());
}

void TLMThesaurusFrm::StripLetter(const QString& letter)
{
    seekNear(letter);
}

} // namespace lumora::dictionaries
