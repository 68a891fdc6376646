#include "lessons/writing/writing_essays.h"

namespace lumora::lessons {

TWritingEssaysFrm::TWritingEssaysFrm(ui::TComponent* owner) : ui::TFrame(owner)
{
}

TWritingEssaysFrm::~TWritingEssaysFrm() = default;

} // namespace lumora::lessons
