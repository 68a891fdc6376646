#pragma once
// The prefix and suffix pages of the references panel, over "Prefixes.oda" (fields "Pre",
// "Content") and "Suffixes.oda" ("Suf", "Content"). The list shows each affix with its dash
// ("anti-", "-ness"), sorted without regard to case; the edit, a strip letter and a link seek
// the nearest item after the dash is put on the view's side (only when the text lacks it).
// The item index is kept under "Prefixes" or "Suffixes" when freed.

#include "dictionaries/word_notes/note_frame.h"
#include "platform/core/folders.h"

namespace lumora::dictionaries {

class TLMAffixFrm : public TListNoteFrm {
public:
    enum class TKind { Prefix, Suffix };

    TLMAffixFrm(ui::TComponent* owner, TKind kind, const QString& folder, const QString& configFile);

    TKind Kind() const { return FKind; }
    void ReOpen() { BuildList(); }
    // The text the seek uses for a typed text or a strip letter, and for a link's text.
    QString TypedSeekText(const QString& text) const;
    QString LinkSeekText(const QString& text) const;
    // A hyperlink: selects (and shows) the nearest item.
    void HyperLink(const QString& text);
    // The prefix page's own faces: the pronunciation (character format 11) in "Segoe UI" 12,
    // "Arial" as "Tahoma" 12; other faces as they come.
    static void PrefixDocFont(editor::TCharFormatHelper& font);

protected:
    std::vector<TItem> ReadItems(database::TODFFile& table) override;
    void ShowItem(const TItem& item) override;
    void GoClicked() override;
    void EditChanged() override;
    void StripLetter(const QString& letter) override;
    void AdjustDocFont(editor::TCharFormatHelper& font) override;

private:
    TKind FKind;
};

class TLMPrefixFrm : public TLMAffixFrm {
public:
    explicit TLMPrefixFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder(),
                          const QString& configFile = QString())
        : TLMAffixFrm(owner, TKind::Prefix, folder, configFile)
    {
    }
};

class TLMSuffixFrm : public TLMAffixFrm {
public:
    explicit TLMSuffixFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder(),
                          const QString& configFile = QString())
        : TLMAffixFrm(owner, TKind::Suffix, folder, configFile)
    {
    }
};

} // namespace lumora::dictionaries
