#pragma once
// TLMUsageFrm: the usage-notes page of the references panel, over "Usage.oda" (fields "Word",
// "At", "Content"). Every record is a list item ("Word", data "At"); several words may share
// the text of one record, to which their "At" points (icon 2). Showing an item loads the
// document of its "At" record and highlights the first place where the word stands in
// character format 1. An "At" outside the table shows an empty document. The item index is
// kept under "WordUsage" when freed.

#include "dictionaries/word_notes/note_frame.h"
#include "platform/core/folders.h"

namespace lumora::dictionaries {

inline const QString kUsageFileName = QStringLiteral("Usage.oda");

class TLMUsageFrm : public TListNoteFrm {
public:
    // The colour of the highlighted word (character format 1).
    static constexpr std::uint32_t kWordColor = 0xCB6C00;

    explicit TLMUsageFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder(),
                         const QString& configFile = QString());

    void ReOpen() { BuildList(); }
    // Selects (and shows) the item whose text equals word exactly; its index, or -1.
    int SearchUsage(const QString& word);

protected:
    std::vector<TItem> ReadItems(database::TODFFile& table) override;
    void ShowItem(const TItem& item) override;
    void GoClicked() override;
    void EditChanged() override;
    void StripLetter(const QString& letter) override { SelectNear(letter); }

private:
    bool FShowing = false;
};

} // namespace lumora::dictionaries
