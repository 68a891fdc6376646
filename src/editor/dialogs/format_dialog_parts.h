#pragma once
// The pieces the character-format and review-formats dialogs are built from: the dark
// dialog face with its title band, labels, buttons, edit boxes, lists and colour boxes in
// one look. Each piece is owned by its parent (freed with it). Main thread only.

#include "platform/ui/control.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::ui {
class TForm;
class TLabel;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TDibEdit;
class TFxLabel;
class TQRTComboColorBox;
class TQRTListControl;
}

namespace lumora::editor {

inline constexpr std::uint32_t kDialogFill = 0xFF485364u; // the dialog face (alpha colour)

// The hook that sees each dialog of kind T its Show function makes, before it runs modally.
template <class T>
std::function<void(T*)>& DialogShownHook()
{
    static std::function<void(T*)> hook;
    return hook;
}

// Sizes the form's client area, names its window and gives it the dialog face.
void SetUpDialogForm(ui::TForm* form, float width, float height, const QString& caption);

// The title band ("~B" markup allowed) across the top of form; the client area below it,
// where the dialog's controls go. title: when given, receives the title label.
ui::TControl* AddDialogFrame(ui::TControl* form, const QString& text, controls::TFxLabel** title = nullptr);
ui::TLabel* AddDialogLabel(ui::TControl* parent, const QString& text, float x, float y, float w);
base::TDexButton* AddDialogButton(ui::TControl* parent, const QString& text, float x, float y, float w);
// A one-line edit box 28 high.
controls::TDibEdit* AddDialogEdit(ui::TControl* parent, float x, float y, float w);
// A list with rows as high as their text (not the touch height) and no numbers.
controls::TQRTListControl* AddDialogList(ui::TControl* parent, float x, float y, float w, float h);
// An opaque colour box 28 high.
controls::TQRTComboColorBox* AddDialogColorBox(ui::TControl* parent, float x, float y, float w);

} // namespace lumora::editor
