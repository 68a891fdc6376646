/*
 * Builds a TDexButton under the given owner and parent, sets its size, caption and colours, and
 * returns it for the caller to wire up.
 */
#include "services/text_button.h"

#include "base/imagelist/controls/dex_button.h"

namespace lumora::services {

lumora::base::TDexButton* MakeTextButton(lumora::ui::TComponent* owner, lumora::ui::TControl* parent,
                                         const QString& caption, float width, float height, float fontSize,
                                         lumora::base::TColor fill)
{
    constexpr lumora::base::TColor kWhite = 0xFFFFFF;
    auto* b = new lumora::base::TDexButton(owner);
    b->SetParent(parent);
    b->SetSize(width, height);
    b->SetText(caption);
    b->SetOutline(false);
    b->SetFill(true);
    lumora::base::TCanvasFont font;
    font.Size = fontSize;
    b->SetFont(font);
    b->Colors().SetBackColor(fill);
    b->Colors().SetTextNormal(kWhite);
    // The hot colour equals the normal one, so the caption does not change under the mouse.
    b->Colors().SetTextHot(kWhite);
    return b;
}

} // namespace lumora::services
