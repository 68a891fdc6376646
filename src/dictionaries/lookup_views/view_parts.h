#pragma once
// The small pieces the look-up views build their forms from.

#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "platform/ui/layout.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace lumora::dictionaries::view_parts {

// A list of 26-unit rows without numbers.
controls::TQRTListControl* newList(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, const QColor& fill);
ui::TLayout* newLayout(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align, float height);
// A label filling its parent.
controls::TFxLabel* newLabel(ui::TComponent* owner, ui::TControl* parent, const QString& text, std::uint32_t colour);

} // namespace lumora::dictionaries::view_parts
