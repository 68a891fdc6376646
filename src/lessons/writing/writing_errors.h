#pragma once
// TWritingErrorFrm: the common-errors page of the writing assistant. One document per
// frequent mistake of Vietnamese writers of English ("CErrors.oda": "Level", "Title",
// "Content", "Words"), chosen from the sliding contents list, with the entry's key words
// beside the document and a search panel over the word index kept in the table's last record.
//
// Main thread only.

#include "platform/ui/frame.h"

namespace lumora::lessons {

class TWritingErrorFrm : public ui::TFrame {
public:
    explicit TWritingErrorFrm(ui::TComponent* owner);
    ~TWritingErrorFrm() override;
};

} // namespace lumora::lessons
