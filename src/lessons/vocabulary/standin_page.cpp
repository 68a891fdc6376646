/*
 * Builds a page that is only its title strip and a borderless dark panel filling the rest, with
 * the shared unavailable notice on that panel; the page owns the controls, and construction is all
 * it does.
 */
#include "lessons/vocabulary/standin_page.h"

#include "services/module_frame.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"

namespace lumora::lessons {

TLMVocStandInFrm::TLMVocStandInFrm(ui::TComponent* AOwner, const QString& ATitle) : TLMVocChildFrm(AOwner)
{
    lbTitle->SetText(ATitle);
    auto* back = new base::TAdvPanel(this);
    back->SetParent(this);
    back->SetAlign(ui::TAlignLayout::Client);
    base::TPanelFill fill;
    fill.Color = 0xFF263546u;
    back->SetFill(fill);
    base::TPanelStroke stroke;
    stroke.Kind = base::TPanelBrushKind::None;
    back->SetStroke(stroke);
    lbMessage = services::NewUnavailableLabel(this, back);
}

} // namespace lumora::lessons
