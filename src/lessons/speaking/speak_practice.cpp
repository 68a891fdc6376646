#include "lessons/speaking/speak_practice.h"

#include "database/table_component.h"

namespace lumora::lessons {

TLMSpeakPracticeFrm::TLMSpeakPracticeFrm(ui::TComponent* owner) : ui::TFrame(owner) {}

TLMSpeakPracticeFrm::~TLMSpeakPracticeFrm() = default;

bool TLMSpeakPracticeFrm::LoadDataFromStream(QIODevice* stream)
{
    static_cast<void>(stream);
    return false;
}

bool TLMSpeakPracticeFrm::LoadFromDatabase(database::TODFObj* table, int n)
{
    static_cast<void>(table);
    static_cast<void>(n);
    return false;
}

void TLMSpeakPracticeFrm::ClosePractice() {}

} // namespace lumora::lessons
