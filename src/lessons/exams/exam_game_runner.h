#pragma once
// TLMQAFunnyFrm: the game-style runner of an exam (task 10, "START FUNNY"). It plays the
// single questions of the exam chosen on the options page one after another.
//
// Main thread only.

#include "lessons/exams/qa_options.h"

#include "platform/ui/frame.h"

#include <functional>

namespace lumora::lessons {

class TLMQAFunnyFrm : public ui::TFrame {
public:
    explicit TLMQAFunnyFrm(ui::TComponent* owner);
    ~TLMQAFunnyFrm() override;

    // Draws the questions the options name and shows the first one.
    void CreateFromOptions(const TQAOptions& options);

    // Raised by the new-exam button; the runner frees itself afterwards (deferred, after the
    // handler returns) and the host shows the options page again.
    std::function<void()> FOnNewQA;
};

} // namespace lumora::lessons
