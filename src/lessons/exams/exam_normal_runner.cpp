#include "lessons/exams/exam_normal_runner.h"

namespace lumora::lessons {

TLMQANormalFrm::TLMQANormalFrm(ui::TComponent* owner) : ui::TFrame(owner) {}

TLMQANormalFrm::~TLMQANormalFrm() = default;

void TLMQANormalFrm::CreateFromOptions(const TQAOptions& options)
{
    (void)options;
}

} // namespace lumora::lessons
