#pragma once
// TLMSpeakInsFrm: the first page of the basic conversations. The instructions page of the
// vocabulary module with the speaking documents: record 4 of the program's "Instructions.oda",
// how to use the module, and record 5, the five rules for speaking fluency, with the same
// side-by-side or accordion layout (side by side when half the width is more than 360).
//
// Both documents keep their own colours on the dark page; their headings' face "Arial
// Black" is shown as "MyriadProCond" 14 in yellow, and every face then passes through the
// program's document font substitution.
//
// Main thread only.

#include "lessons/vocabulary/instructions_page.h"

namespace lumora::lessons {

inline constexpr int kSpeakInstructionsRecord = 4;
inline constexpr int kSpeakRulesRecord = 5;

class TLMSpeakInsFrm : public TLMVocInstructsFrm {
public:
    explicit TLMSpeakInsFrm(ui::TComponent* AOwner);

    static void docCreateFont(editor::TCharFormatHelper& font);
};

} // namespace lumora::lessons
