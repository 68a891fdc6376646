#pragma once
// The flat caption button the shell's strips and panels use: white text of the given size on
// a fill, no outline. Main thread only.

#include "base/core/general_types.h"

#include <QString>

namespace lumora::ui {
class TComponent;
class TControl;
}
namespace lumora::base {
class TDexButton;
}

namespace lumora::services {

lumora::base::TDexButton* MakeTextButton(lumora::ui::TComponent* owner, lumora::ui::TControl* parent,
                                         const QString& caption, float width, float height, float fontSize,
                                         lumora::base::TColor fill);

} // namespace lumora::services
