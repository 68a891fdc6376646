#pragma once
// The parts the editor's pop-up frames (the key-customisation frame, the link frame) are
// built from: a dark background panel with a caption bar, white labels and the frame
// buttons. Main thread only.
#include <QString>

namespace lumora::ui {
class TControl;
class TLabel;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::editor {

// The background panel of frame (the caller places it) with a 40-high caption bar at its top
// showing caption (with the "~" markup); the caption's label in captionLabel.
base::TAdvPanel* AddFrameBackground(ui::TControl* frame, const QString& caption, controls::TFxLabel*& captionLabel);
// A white label of height 22, its text at the right edge when right.
ui::TLabel* AddFrameLabel(ui::TControl* parent, const QString& text, float x, float y, float w, bool right = false);
// A 100 x 36 frame button.
base::TDexButton* AddFrameButton(ui::TControl* parent, const QString& text, float x, float y);

} // namespace lumora::editor
