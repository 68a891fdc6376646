#include "dictionaries/lookup_views/view_parts.h"

namespace lumora::dictionaries::view_parts {

controls::TQRTListControl* newList(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, const QColor& fill)
{
    auto* list = new controls::TQRTListControl(owner);
    list->SetParent(parent);
    list->SetAlign(align);
    list->Model().SetShowNumber(false);
    list->Model().SetMinimumHeight(26);
    list->SetFill(fill);
    return list;
}

ui::TLayout* newLayout(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, float height)
{
    auto* l = new ui::TLayout(owner);
    l->SetParent(parent);
    l->SetAlign(align);
    l->SetHeight(height);
    return l;
}

controls::TFxLabel* newLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text, std::uint32_t colour)
{
    auto* label = new controls::TFxLabel(owner);
    label->SetParent(parent);
    label->SetAlign(ui::TAlignLayout::Client);
    label->SetMargins(ui::TBounds(8, 0, 8, 0));
    label->SetFontColor(colour);
    label->SetText(text);
    return label;
}

} // namespace lumora::dictionaries::view_parts
