#pragma once
// TLMQANormalFrm: the normal exam runner. All questions of the exam in one scrolling question
// control under the exam's request, the reading passage of the questions in view beside them
// (or behind a button on a narrow runner), an optional time limit shown by a clock, and the
// score when the learner presses "DONE". The exam comes from the options page (qa_options.h):
// a random draw of whole entries from a Q&A library, or the questions of an exam design file.
//
// Main thread only.

#include "lessons/exams/qa_options.h"

#include "platform/ui/frame.h"

#include <cstdint>
#include <functional>

namespace lumora::lessons {

// One question of the exam, in question order.
struct TLMQAItem {
    std::int32_t recIndex = 0;    // library: the record (from 1); design: the item's position (from 1)
    std::int32_t reqIndex = 0;    // library: the record whose "Request" applies; design: 0
    bool hasPassage = false;      // the question's entry holds more than one question
    std::int32_t passageFrom = 0; // the entry's first question in the exam (from 0)
    std::int32_t passageTo = 0;   // the entry's last question in the exam
};

class TLMQANormalFrm : public ui::TFrame {
public:
    explicit TLMQANormalFrm(ui::TComponent* owner);
    ~TLMQANormalFrm() override;

    void CreateFromOptions(const TQAOptions& options);

    // Raised by the new-exam button; the runner frees itself (deferred, after the handler)
    // and the host shows the options page.
    std::function<void()> FOnNewQA;
};

} // namespace lumora::lessons
