/*
 * Builds the title strip that vocabulary pages share and gives them two empty hooks, Setup and
 * ActiveChanged, to override as needed.
 */
#include "lessons/vocabulary/voc_child_frame.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"

namespace lumora::lessons {

using ui::TAlignLayout;

TLMVocChildFrm::TLMVocChildFrm(ui::TComponent* AOwner) : TFrame(AOwner)
{
    auto* title = new base::TAdvPanel(this);
    title->SetParent(this);
    title->SetAlign(TAlignLayout::Top);
    title->SetHeight(kTitleHeight);
    base::TPanelFill fill;
    fill.Color = 0xFFFFFFFFu;
    title->SetFill(fill);
    base::TPanelStroke stroke;
    stroke.Kind = base::TPanelBrushKind::None;
    title->SetStroke(stroke);
    panTitle = title;

    // The label and the rule below have panTitle as parent and not the frame, so a page moves or
    // hides the whole strip through panTitle alone.
    lbTitle = new controls::TFxLabel(this);
    lbTitle->SetParent(panTitle);
    lbTitle->SetAlign(TAlignLayout::Client);
    lbTitle->SetMargins(ui::TBounds(16, 0, 16, 0));
    base::TCanvasFont font;
    font.Family = QStringLiteral("MyriadProCond");
    font.Size = 22;
    lbTitle->SetFont(font);
    lbTitle->SetFontColor(0x4A3A2A);
    lbTitle->SetWordWrap(false);
    lbTitle->SetVertTextAlign(controls::TTextAlign::Center);
    lbTitle->SetText(QStringLiteral("Title"));

    auto* line = new base::TAdvPanel(this);
    line->SetParent(panTitle);
    line->SetAlign(TAlignLayout::Bottom);
    line->SetHeight(1);
    line->SetHitTest(false);
    base::TPanelFill rule;
    rule.Color = 0xFFD0D4D8u;
    line->SetFill(rule);
    // Reuses the title's stroke of kind None, so the rule is just its fill, 1 unit high.
    line->SetStroke(stroke);
    lineTitle = line;
}

void TLMVocChildFrm::Setup() {}

void TLMVocChildFrm::ActiveChanged(bool) {}

} // namespace lumora::lessons
