#pragma once
// TLMThesaurusFrm: the thesaurus page of the references panel: the synonyms and antonyms of
// an English word from "SynAnts.oda" (fields "Word", "Content"). The word list is the table
// itself (TODFList); a search reduces the typed text (ReduceWord) and seeks it exactly through
// the table's key order. A Go that finds nothing says "Cannot find this word."; a link that
// finds nothing says nothing. The record shown is kept under "Thesaurus" when freed.

#include "dictionaries/word_notes/note_frame.h"
#include "platform/core/folders.h"

namespace lumora::database {
class TODFList;
}

namespace lumora::dictionaries {

inline const QString kThesaurusFileName = QStringLiteral("SynAnts.oda");
inline const QString kCannotFindWord = QStringLiteral("Cannot find this word.");

class TLMThesaurusFrm : public TWordNoteFrm {
public:
    explicit TLMThesaurusFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder(),
                             const QString& configFile = QString());
    ~TLMThesaurusFrm() override;

    database::TODFList* ListSynAnts() const { return FList; }
    // Activates the table, refreshes the list and shows the selected record.
    void ReOpen();
    // The record number of the reduced word (0 when not found, or when it reduces to nothing);
    // a found record is selected and shown.
    std::uint32_t SearchSynAnt(const QString& text);
    // A hyperlink's text: searched the same way, without a message.
    void HyperLink(const QString& text);
    // The record shown (0 for none).
    std::uint32_t Shown() const { return FShown; }
    // Selects record recNo (clamped to 1..count; nothing with an empty table) and shows it.
    void ShowSelected(std::int64_t recNo);

protected:
    void GoClicked() override;
    void EditChanged() override;
    void StripLetter(const QString& letter) override;

private:
    void seekNear(const QString& text);

    database::TODFList* FList = nullptr;
    std::uint32_t FShown = 0;
};

} // namespace lumora::dictionaries
