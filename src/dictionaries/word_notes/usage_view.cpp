/*
 * Lists each record by its word and shows the text of the record its At number names, so several
 * words can lead to one document. Go and the exact search select and show an item, while typing
 * and the strip only move the selection. Showing an item writes its word into the edit, and
 * FShowing keeps that write from starting a search.
 */
#include "dictionaries/word_notes/usage_view.h"

#include "dictionaries/module/entry_panes.h"
#include "controls/fx_label.h"
#include "controls/single_line_edit.h"
#include "editor/document_view.h"

#include "base/core/general_types.h"

#include <QDir>

namespace lumora::dictionaries {

TLMUsageFrm::TLMUsageFrm(ui::TComponent* owner, const QString& folder, const QString& configFile)
    : TListNoteFrm(owner, QDir(folder).filePath(kUsageFileName), configFile, QStringLiteral("WordUsage"))
{
    UseTemplate(kNotesTemplateEntry);
    // Filling the list needs ReadItems, which is pure virtual in the base, so this runs here and
    // not in the base constructor.
    BuildList();
}

std::vector<TListNoteFrm::TItem> TLMUsageFrm::ReadItems(database::TODFFile& t)
{
    std::vector<TItem> items;
    const std::uint32_t count = t.Reccount();
    for (std::uint32_t r = 1; r <= count; ++r) {
        t.Go(r);
        const int at = t.fw(QStringLiteral("At"));
        // Record 5 with At 5 gets icon 1; record 7 with At 5 gets icon 2.
        items.push_back({base::DecodeAnsi(t.fs(QStringLiteral("Word"))), at, std::uint32_t(at) == r ? 1 : 2});
    }
    return items;
}

void TLMUsageFrm::ShowItem(const TItem& item)
{
    // An "At" outside the table (0, or beyond the records) names no text: empty document.
    database::TODFFile* t = Table().Active() ? Table().ODF() : nullptr;
    if (!t || item.Data < 1 || std::uint32_t(item.Data) > t->Reccount()) {
        Title()->SetText(QStringLiteral("~B") + item.Text);
        Document()->Clear();
    } else {
        ShowRecord(std::uint32_t(item.Data), item.Text);
        Document()->SetFontColor(1, kWordColor);
        QString found;
        std::uint32_t from = 0;
        // The first place the word itself stands in format 1 (a note of several words holds
        // them all in its head).
        for (int guard = 0; guard < 64; ++guard) {
            const std::int32_t at = Document()->FindFormat(from, 1, false, found);
            if (at < 0)
                break;
            const qsizetype in = found.indexOf(item.Text, 0, Qt::CaseInsensitive);
            if (in >= 0) {
                // The range ends on the word's last character: for "effect" in a run "affect,
                // effect" found at 10, in is 8 and the range is 18 to 23.
                Document()->SetHighlight(at + in, at + in + item.Text.size() - 1, false);
                break;
            }
            // Goes on behind this run, by at least one position so that an empty run cannot stall
            // the search.
            from = std::uint32_t(at + std::max<qsizetype>(1, found.size()));
        }
    }
    FShowing = true;
    Edit()->SetText(item.Text);
    FShowing = false;
}

int TLMUsageFrm::SearchUsage(const QString& word)
{
    for (size_t i = 0; i < Items().size(); ++i)
        if (Items()[i].Text == word) {
            SelectItem(int(i));
            return int(i);
        }
    return -1;
}

void TLMUsageFrm::GoClicked()
{
    const int i = SelectNear(Edit()->Text().trimmed());
    if (i >= 0)
        SelectItem(i);
}

void TLMUsageFrm::EditChanged()
{
    if (!FShowing && !Edit()->Text().isEmpty())
        SelectNear(Edit()->Text());
}

} // namespace lumora::dictionaries
