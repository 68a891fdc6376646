#include "lessons/writing/writing_errors.h"

namespace lumora::lessons {

TWritingErrorFrm::TWritingErrorFrm(ui::TComponent* owner) : ui::TFrame(owner) {}

TWritingErrorFrm::~TWritingErrorFrm() = default;

} // namespace lumora::lessons
