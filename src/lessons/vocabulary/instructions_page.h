#pragma once
// TLMVocInstructsFrm: the first page of the vocabulary module. Two documents of the program's
// "Instructions.oda" on a dark panel: record 1's "Content", how to use the module, and record
// 2's, ten tips for learning vocabulary. Each stands in a layout under a 72-high header.
//
// Layout (panInstructsResize, W and H the panel's size): when half the width is more than 360
// both stand side by side, each (W - 20) / 2 wide and H high with 20 between; otherwise they
// form an accordion: the document in front (CurrentDoc) takes (0, 0, W, H - 72) and the other,
// as large, lies at y = H - 72 so that only its header shows at the foot. A click on the
// header at the foot slides the two into each other's places along Y in 0.2 s; in the
// side-by-side layout and on the header in front a click does nothing.
//
// The page is dark: the instructions' font handler turns text coloured 0 white and shows the
// headings' face "Arial Black" as "Seravek" 14 in yellow, every other face as "Segoe UI"; the
// tips keep their colours, with "Myriad Condense" shown as "MyriadProCond" and every other
// face as "Segoe UI". A missing or unreadable table leaves both documents empty.
//
// The same page serves other modules with their own two records and headers
// (TInstructionsPageText); such a page sets its own font handlers after construction.
//
// Main thread only.

#include "lessons/vocabulary/voc_child_frame.h"

#include <QString>

#include <cstdint>

namespace lumora::ui {
class TFloatAnimation;
class TLayout;
}
namespace lumora::base {
class TAdvPanel;
}
namespace lumora::editor {
class TDocumentView;
struct TCharFormatHelper;
}

namespace lumora::lessons {

// The records of the instructions table and the headers of one such page.
struct TInstructionsPageText {
    int InstructionsRecord = 1;
    int TipsRecord = 2;
    QString Title;
    QString TitleVi;
    QString TipsTitle;
    QString TipsTitleVi;
};

class TLMVocInstructsFrm : public TLMVocChildFrm {
public:
    static constexpr float kHeaderHeight = 72;
    static constexpr float kGap = 20;
    // Half the width must be more than this for both documents to stand side by side.
    static constexpr float kHalfWidthForBoth = 360;

    explicit TLMVocInstructsFrm(ui::TComponent* AOwner);
    TLMVocInstructsFrm(ui::TComponent* AOwner, const TInstructionsPageText& text);

    // Loads the two documents (records 1 and 2 of the program's instructions table, or the
    // page text's records).
    void Setup() override;

    void panInstructsResize();
    void Layout3Click(ui::TObject* sender);
    void Layout4Click(ui::TObject* sender);
    static void docInstructionCreateFont(editor::TCharFormatHelper& font);
    static void docTipsCreateFont(editor::TCharFormatHelper& font);

    // 0: the instructions are in front, 1: the tips.
    std::uint8_t CurrentDoc() const { return FCurrentDoc; }
    bool DisplayBoth() const { return FDisplayBoth; }

    base::TAdvPanel* panInstructs = nullptr;
    ui::TLayout* layoutInstruction = nullptr;
    ui::TLayout* Layout3 = nullptr;
    controls::TFxLabel* lbInstructions = nullptr;
    controls::TFxLabel* lbInstructionsVi = nullptr;
    editor::TDocumentView* docInstruction = nullptr;
    ui::TFloatAnimation* aniInstructs = nullptr;
    ui::TLayout* layoutTips = nullptr;
    ui::TLayout* Layout4 = nullptr;
    controls::TFxLabel* lbTips = nullptr;
    controls::TFxLabel* lbTipsVi = nullptr;
    editor::TDocumentView* docTips = nullptr;
    ui::TFloatAnimation* aniTips = nullptr;

private:
    // Slides the document `front` (0 or 1) to the top and the other to the foot.
    void bringToFront(std::uint8_t front);

    int FInstructionsRecord = 1;
    int FTipsRecord = 2;
    std::uint8_t FCurrentDoc = 0;
    bool FDisplayBoth = true;
};

} // namespace lumora::lessons
