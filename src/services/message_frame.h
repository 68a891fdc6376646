#pragma once
// TLMMessageFrm: the one in-window message and question frame. It is not modal: the call
// that fills it returns at once, the window stays visible behind a dark veil, and the
// learner's answer goes to the close procedure the caller gave. One frame serves the whole
// run of the program; the main form places it over its whole client area, shows and
// focuses it (these operations only fill and arrange it).
//
// Layout (units of the control tree): a veil (0x96000000) over the frame; a white panel
// 350 wide centred in it; at its top a 28-high title bar (margins 4, top corners rounded 6)
// coloured by the type; the first line of the message below it, the second dimmed below
// that; a 50-high row of 129 x 50 buttons at the bottom, centred, in the order OK, Cancel,
// Yes, No (narrowed to share the panel's width when more than two would not fit).
//
// A click (or Enter, Escape, N, Y for a visible OK, Cancel, No, Yes) hides the frame and
// then calls the close procedure once with the result (OK 1, Cancel 2, Yes 6, No 7). A new
// message while a question is open first calls the open question's procedure with mrNone,
// so no caller waits forever for its answer; a message without buttons gets OK, so it can
// always be closed. Main thread only.

#include "services/shell_routines.h"

#include "platform/ui/frame.h"

#include <QColor>

namespace lumora::ui {
class TLabel;
class TLayout;
class TRectangle;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
}

namespace lumora::services {

class TLMMessageFrm : public lumora::ui::TFrame {
public:
    static constexpr float kPanelWidth = 350;
    static constexpr float kButtonWidth = 129;
    static constexpr float kButtonHeight = 50;

    explicit TLMMessageFrm(lumora::ui::TComponent* owner = nullptr);

    void MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons);
    void MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                       TInputCloseDialogProc closeProc);
    void ShowMessage(const QString& message);

    // The button row as shown (tests and the main form read them).
    lumora::base::TDexButton* cmdOK() const { return FOK; }
    lumora::base::TDexButton* cmdCancel() const { return FCancel; }
    lumora::base::TDexButton* cmdYes() const { return FYes; }
    lumora::base::TDexButton* cmdNo() const { return FNo; }
    lumora::ui::TRectangle* panMessage() const { return FPanel; }
    lumora::ui::TRectangle* panTop() const { return FTop; }
    lumora::ui::TLabel* lbType() const { return FType; }
    lumora::controls::TFxLabel* lbMessage() const { return FMessage; }
    lumora::controls::TFxLabel* lbSubMessage() const { return FSubMessage; }

    // The title text and fill of a type.
    static QString TypeTitle(TMsgDlgType type);
    static QColor TypeColor(TMsgDlgType type);

    void KeyDown(std::uint16_t& key, QChar& keyChar, lumora::ui::TShiftState shift) override;
    void Resize() override;

private:
    void setText(const QString& message);
    void arrangeButtons(TMsgDlgButtons buttons);
    void applyType(TMsgDlgType type);
    void placePanel();
    void choose(TModalResult result);

    lumora::ui::TRectangle* FVeil = nullptr;
    lumora::ui::TRectangle* FPanel = nullptr;
    lumora::ui::TRectangle* FTop = nullptr;
    lumora::ui::TLabel* FType = nullptr;
    lumora::controls::TFxLabel* FMessage = nullptr;
    lumora::controls::TFxLabel* FSubMessage = nullptr;
    lumora::ui::TLayout* FButtons = nullptr;
    lumora::ui::TRectangle* FLine = nullptr;
    lumora::base::TDexButton* FOK = nullptr;
    lumora::base::TDexButton* FCancel = nullptr;
    lumora::base::TDexButton* FYes = nullptr;
    lumora::base::TDexButton* FNo = nullptr;
    TInputCloseDialogProc FProc;
};

} // namespace lumora::services
