#pragma once
// TIrrVerbsFrm: the irregular English verbs in three columns (verb, past, past participle)
// from "IrrVerbs.oda" (fields "Word", "Past", "PP"), each row in "~" markup
// (reference_texts.h), with a letter index beside the list: a letter scrolls the list to the
// first verb of that letter; a double click looks the verb up.
//
// A table that does not open is reported once ("Không mở được file cơ sở dữ liệu!", an
// error with the OK button) and leaves both lists empty.

#include "controls/list_control.h"
#include "dictionaries/reference_views/reference_frame.h"
#include "platform/core/folders.h"
#include "platform/ui/layout.h"

#include <QStringList>

namespace lumora::dictionaries {

class TIrrVerbsFrm : public TReferenceFrm {
public:
    static constexpr float kLetterWidth = 44;

    explicit TIrrVerbsFrm(ui::TComponent* owner = nullptr, const QString& folder = os::programDataFolder());

    controls::TQRTListControl* VerbList() const { return FVerbList; }
    controls::TQRTListControl* ListABC() const { return FListABC; }
    controls::TFxLabel* Head(int column) const { return FHeads[column]; }
    // The rows as read (markup included), in table order.
    const QStringList& Rows() const { return FRows; }
    // A letter of the index was chosen: the list scrolls to its first verb; the row's index,
    // -1 without rows.
    int LetterChosen(QChar letter);
    // The text a double click on the current row looks up (empty without a current row).
    QString CurrentLookupText() const;

    void Resize() override;

private:
    void Load();
    void DrawVerb(base::TDibCanvas& canvas, controls::TQRTListItem& item, bool selected);

    ui::TLayout* FHeadBand = nullptr;
    controls::TFxLabel* FHeads[3] = {};
    controls::TQRTListControl* FVerbList = nullptr;
    controls::TQRTListControl* FListABC = nullptr;
    QStringList FRows;
};

} // namespace lumora::dictionaries
