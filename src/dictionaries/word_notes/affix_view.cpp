/*
 * Fills a sortable, searchable list with affixes read from one of two tables and shows the
 * document of the chosen one. The kind given at construction picks the table, the field read and
 * the side the dash goes on. Typing and strip letters only move the list's selection through
 * SelectNear; Go and links then call SelectItem, which ends in ShowItem and loads the record.
 */
#include "dictionaries/word_notes/affix_view.h"

#include "dictionaries/module/entry_panes.h"
#include "base/core/general_types.h"
#include "controls/single_line_edit.h"
#include "editor/document_view.h"

#include <QDir>

namespace lumora::dictionaries {

namespace {

const QString kDash = QStringLiteral("-");

QString tableOf(TLMAffixFrm::TKind kind)
{
    return kind == TLMAffixFrm::TKind::Prefix ? QStringLiteral("Prefixes.oda") : QStringLiteral("Suffixes.oda");
}

} // namespace

TLMAffixFrm::TLMAffixFrm(ui::TComponent* owner, TKind kind, const QString& folder, const QString& configFile)
    : TListNoteFrm(owner, QDir(folder).filePath(tableOf(kind)), configFile,
                   kind == TKind::Prefix ? QStringLiteral("Prefixes") : QStringLiteral("Suffixes")),
      FKind(kind)
{
    // The template is set first because BuildList already shows an item, and ShowRecord applies
    // the template then. BuildList runs here and not in the base constructor, since it calls
    // ReadItems of this class, which needs FKind.
    UseTemplate(kNotesTemplateEntry);
    BuildList();
}

std::vector<TListNoteFrm::TItem> TLMAffixFrm::ReadItems(database::TODFFile& t)
{
    const QString field = FKind == TKind::Prefix ? QStringLiteral("Pre") : QStringLiteral("Suf");
    std::vector<TItem> items;
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        const QString affix = base::DecodeAnsi(t.fs(field));
        // The record number travels as the item's data because sorting breaks the link between
        // list index and record. "anti" becomes "anti-", "ness" becomes "-ness".
        items.push_back({FKind == TKind::Prefix ? affix + kDash : kDash + affix, int(r), 1});
    }
    return items;
}

void TLMAffixFrm::ShowItem(const TItem& item)
{
    ShowRecord(std::uint32_t(item.Data), item.Text);
    // The page's own colours over the shipped document formats.
    Document()->SetFontColor(1, 0xAA7E32);
    Document()->SetFontColor(4, 0x7414A0);
    Document()->SetFontColor(5, 0x202020);
}

void TLMAffixFrm::PrefixDocFont(editor::TCharFormatHelper& font)
{
    constexpr std::int32_t kPronunciationFormat = 11;
    constexpr std::int16_t kOwnFaceSize = 12;
    // Tested before the face name, so a pronunciation run in Arial takes this face and not Tahoma.
    if (font.ftIndex == kPronunciationFormat) {
        font.ftFaceName = QStringLiteral("Segoe UI");
        font.ftHeight = kOwnFaceSize;
    } else if (font.ftFaceName.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        font.ftFaceName = QStringLiteral("Tahoma");
        font.ftHeight = kOwnFaceSize;
    }
}

void TLMAffixFrm::AdjustDocFont(editor::TCharFormatHelper& font)
{
    if (FKind == TKind::Prefix)
        PrefixDocFont(font);
}

QString TLMAffixFrm::TypedSeekText(const QString& text) const
{
    // Prefixes are typed as they stand ("anti" finds "anti-"); a suffix gets its dash in
    // front unless it has it already.
    if (FKind == TKind::Prefix || text.startsWith(kDash))
        return text;
    return kDash + text;
}

QString TLMAffixFrm::LinkSeekText(const QString& text) const
{
    if (FKind == TKind::Prefix)
        return text.endsWith(kDash) ? text : text + kDash;
    // The dash is added once: "ness" and "-ness" both seek "-ness".
    return text.startsWith(kDash) ? text : kDash + text;
}

void TLMAffixFrm::HyperLink(const QString& text)
{
    // SelectNear gives -1 just for an empty list; otherwise the nearest item is shown even when
    // the text has no exact match.
    const int i = SelectNear(LinkSeekText(text.trimmed()));
    if (i >= 0)
        SelectItem(i);
}

void TLMAffixFrm::GoClicked()
{
    const int i = SelectNear(TypedSeekText(Edit()->Text().trimmed()));
    if (i >= 0)
        SelectItem(i);
}

void TLMAffixFrm::EditChanged()
{
    // An emptied edit leaves the selection where it was. The document stays as it is until Go.
    if (!Edit()->Text().isEmpty())
        SelectNear(TypedSeekText(Edit()->Text().trimmed()));
}

void TLMAffixFrm::StripLetter(const QString& letter)
{
    SelectNear(TypedSeekText(letter));
}

} // namespace lumora::dictionaries
