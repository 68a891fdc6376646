#include "lessons/exams/exam_game_runner.h"

namespace lumora::lessons {

TLMQAFunnyFrm::TLMQAFunnyFrm(ui::TComponent* owner) : ui::TFrame(owner) {}

TLMQAFunnyFrm::~TLMQAFunnyFrm() = default;

void TLMQAFunnyFrm::CreateFromOptions(const TQAOptions& options)
{
    (void)options;
}

} // namespace lumora::lessons
