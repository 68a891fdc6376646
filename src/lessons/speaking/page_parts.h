#pragma once
// The parts the dialogue pages build their forms from: labels, buttons, layouts and timers
// made the one way these pages use them, so the pages read as what they hold.
//
// Main thread only.

#include "base/core/general_types.h"
#include "platform/core/component.h"

#include <QString>

#include <functional>

namespace lumora::ui {
class TControl;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::lessons {

// A label that passes clicks through, word-wrapped.
controls::TFxLabel* MakePageLabel(ui::TComponent* owner, ui::TControl* parent, float size, bool bold,
                                  base::TColor color, const QString& text);
// A flat button with a caption, white on green.
base::TDexButton* MakePageButton(ui::TComponent* owner, ui::TControl* parent, const QString& text);
ui::TLayout* MakePageLayout(ui::TComponent* owner, ui::TControl* parent, bool visible);
// A stopped timer of that interval calling tick.
ui::TTimer* MakePageTimer(ui::TComponent* owner, int ms, std::function<void()> tick);

} // namespace lumora::lessons
