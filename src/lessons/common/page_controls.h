#pragma once
// The controls the study pages build their forms from, made the one way the pages use them:
// flat panels, layouts, labels that pass clicks through, buttons with their glyph on the left
// and pictures. Each page gives its own colours, fonts and radii.
//
// Main thread only.

#include "base/canvas/dib_canvas.h"
#include "base/core/general_types.h"
#include "base/imagelist/controls/adv_panel.h"
#include "platform/core/component.h"
#include "platform/core/types.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace lumora::ui {
class TControl;
class TLayout;
}
namespace lumora::base {
class TDexButton;
class TDexPicture;
class TDEXImage;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::lessons {

// A font of that size; the family stays the default one when none is given.
base::TCanvasFont PageFont(float size, bool bold = false, const QString& family = QString());

// A border that draws nothing.
base::TPanelStroke NoStroke();
// A panel of one colour without a border.
base::TAdvPanel* MakePanel(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align,
                           base::TAlphaColor colour);
ui::TLayout* MakeLayout(ui::TComponent* owner, ui::TControl* parent, ui::TAlignLayout align);
// The plain "Loading . . ." panel of a page: centred over frame, hidden, its text bold in the
// default colour.
ui::TLayout* MakeLoadingLayout(ui::TComponent* owner, ui::TControl* frame);

// A label that passes clicks through, in that font (and colour, when given).
controls::TFxLabel* MakeLabel(ui::TComponent* owner, ui::TControl* parent, const base::TCanvasFont& font,
                              std::optional<base::TColor> colour, bool wrap, const QString& text = QString());

// A button with its glyph on the left, in that font, with corners of that radius (none at 0),
// calling click.
base::TDexButton* MakeButton(ui::TComponent* owner, ui::TControl* parent, const QString& text,
                             const base::TCanvasFont& font, float radius, std::function<void()> click);

// A picture of the list's frames that passes clicks through.
base::TDexPicture* MakePicture(ui::TComponent* owner, ui::TControl* parent, base::TDEXImage* image);

// A download's progress bar over r: the track in light grey, the part received (0 to 1) in
// that colour from the left.
void PaintProgressBar(QPainter& canvas, const QRectF& r, float part, const QColor& colour);

} // namespace lumora::lessons
