/*
 * Supplies the vocabulary instructions page with the speaking module's two record numbers and
 * headings, and hooks one font rewrite into both of its document views.
 */
#include "lessons/speaking/instructions_page.h"

#include "services/common_routines.h"

#include "base/core/general_types.h"
#include "editor/document_view.h"
#include "editor/model/editor_info.h"

namespace lumora::lessons {

namespace {

constexpr std::int16_t kHeadingSize = 14;
constexpr std::uint32_t kHeadingColour = 0x0000FFFF;

TInstructionsPageText speakingText()
{
    return TInstructionsPageText{kSpeakInstructionsRecord, kSpeakRulesRecord, QStringLiteral("~BInstructions"),
                                 QStringLiteral("(Hướng dẫn)"), QStringLiteral("~B5 Rules for Speaking Fluency"),
                                 QStringLiteral("(5 quy tắc để nói lưu loát)")};
}

} // namespace

TLMSpeakInsFrm::TLMSpeakInsFrm(ui::TComponent* AOwner) : TLMVocInstructsFrm(AOwner, speakingText())
{
    // The base constructor must have created both views by now. The hooks capture nothing, so they
    // hold no pointer to this page.
    docInstruction->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) { docCreateFont(f); };
    docTips->FOnCreateFont = [](ui::TControl*, editor::TCharFormatHelper& f) { docCreateFont(f); };
}

// Changes the helper in place. The heading swap comes first, so SubstituteDocFont receives
// "MyriadProCond" at 14 instead of "Arial Black"; other faces reach it unchanged.
void TLMSpeakInsFrm::docCreateFont(editor::TCharFormatHelper& font)
{
    if (base::SameTextAZ(font.ftFaceName, QStringLiteral("Arial Black"))) {
        font.ftFaceName = QStringLiteral("MyriadProCond");
        font.ftHeight = kHeadingSize;
        font.ftEmSize = kHeadingSize;
        font.ftColor = kHeadingColour;
    }
    services::SubstituteDocFont(font.ftFaceName, font.ftHeight, font.ftEmSize);
}

} // namespace lumora::lessons
