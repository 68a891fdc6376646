#pragma once
// TCustomizeFrm: the key-customisation frame of an editing control. It lists the editor
// routines, shows the combination bound to the selected routine, and names the routine bound
// to a combination the user presses in its key box. It only shows: nothing is stored into
// the map (the Assign and DEFAULT buttons carry no action; Assign is enabled with the
// selection). CLOSE releases the frame, which leaves the pop-up manager as it goes.
//
// The list's item i is routine i; its combination is read from slot i, the slot DefaultKeys
// gives routine i.
//
// Main thread only. Nothing throws.

#include "editor/editor_keyboard.h"

#include "platform/core/component.h"
#include "platform/ui/frame.h"
#include "platform/core/types.h"

#include <QString>

#include <cstdint>

namespace lumora::ui {
class TControl;
class TLabel;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TQRTPopupManager;
}
namespace lumora::controls {
class TDibEdit;
class TFxLabel;
class TQRTListControl;
}

namespace lumora::editor {

// The text of a combination as menus show it ("Ctrl+Shift+F", "Shift+Del", "F3"); Command
// is the Ctrl key on this platform. Empty for 0.
QString ShortCutText(TShortCut shortCut);

// The combination of a key released in the key box: key | Shift | Command, or Ctrl when
// Ctrl is held without Command; Alt takes no part.
TShortCut KeyBoxShortCut(std::uint16_t key, ui::TShiftState shift);

class TCustomizeFrm : public ui::TFrame {
public:
    static constexpr float kWidth = 360;
    static constexpr float kHeight = 470;

    explicit TCustomizeFrm(ui::TComponent* owner = nullptr);
    ~TCustomizeFrm() override;

    // Lists routine 0 .. GetMaxRoutine() (text the name, Data the number); null lists nothing.
    void SetKeyboard(TEditorKeyboard* keys);
    TEditorKeyboard* Keyboard() const { return FKeys; }
    // The pop-up manager to leave when the frame goes.
    void SetPopupManager(base::TQRTPopupManager* manager) { FManager = manager; }

    // The handlers (the list's OnChanged, the key box's OnKeyUp, CLOSE).
    void ListCommandsChanged();
    void edKeyKeyUp(std::uint16_t key, ui::TShiftState shift);
    void cmdCloseClick();

    controls::TQRTListControl* ListCommands = nullptr;
    ui::TLabel* lbCommand = nullptr;
    ui::TLabel* lbCurrent = nullptr;
    controls::TDibEdit* edKey = nullptr;
    ui::TLabel* lbAssign = nullptr;
    base::TDexButton* cmdAssign = nullptr;
    base::TDexButton* cmdDefault = nullptr;
    base::TDexButton* cmdClose = nullptr;
    controls::TFxLabel* lbCaption = nullptr;

private:
    void buildComponents();

    TEditorKeyboard* FKeys = nullptr; // not owned
    ui::TWeakRef<base::TQRTPopupManager> FManager;
};

// Makes a frame owned by owner for keys and shows it as a pop-up through manager; the frame,
// or null when the manager has nowhere to show it (the frame is freed then).
TCustomizeFrm* ShowCustomizeFrame(TEditorKeyboard* keys, ui::TComponent* owner, base::TQRTPopupManager& manager);
TCustomizeFrm* ShowCustomizeFrame(TEditorKeyboard* keys, ui::TComponent* owner);

} // namespace lumora::editor
