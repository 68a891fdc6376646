#pragma once
// THyperlinkFrm: the frame in which the user attaches a hyperlink (a link text and a number)
// to the selected text of a document, changes it or removes it. Unlike the format dialogs it
// is not modal: it shows as an in-form pop-up and the document stays usable behind it.
//
// OK (enabled exactly while the link text is not empty) reports OnEvent(frame, false),
// REMOVE reports OnEvent(frame, true), CANCEL reports nothing; each then releases the frame,
// which leaves its pop-up manager as it goes. A frame that has been answered ignores further
// presses (a release frees it later, from the event loop).
//
// The handler may find the document changed or its editor gone by the time a button is
// pressed: the editing control's handler keeps a guarded reference and checks its range
// (format_editor_objects.cpp). The frame itself holds no reference to any document.
//
// Main thread only. Nothing throws.

#include "platform/core/component.h"
#include "platform/ui/frame.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace lumora::ui {
class TLabel;
class TFloatAnimation;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TQRTPopupManager;
}
namespace lumora::controls {
class TAdvSpinBox;
class TDibEdit;
class TFxLabel;
}

namespace lumora::editor {

class THyperlinkFrm;
// remove: the user asked to remove the link.
using THyperlinkFormEvent = std::function<void(THyperlinkFrm* sender, bool remove)>;

class THyperlinkFrm : public ui::TFrame {
public:
    static constexpr float kWidth = 406;
    static constexpr float kHeight = 314;
    // A link's number is stored in 16 bits.
    static constexpr int kMinData = -32768;
    static constexpr int kMaxData = 32767;

    explicit THyperlinkFrm(ui::TComponent* owner = nullptr);
    ~THyperlinkFrm() override;

    // The link text and the number as the user left them.
    QString Text() const;
    int Data() const;
    // Fills the frame for a selection (displayText) and its link (empty text, 0 for none).
    void SetLink(const QString& displayText, const QString& text, int data);
    // The pop-up manager to leave when the frame goes.
    void SetPopupManager(base::TQRTPopupManager* manager) { FManager = manager; }
    // Set once a button answered; the frame is on its way out.
    bool Answered() const { return FAnswered; }

    THyperlinkFormEvent OnEvent;

    // The handlers (the text edit's OnChange and the three buttons).
    void edTextChange();
    void cmdOKClick();
    void cmdRemoveClick();
    void cmdCancelClick();

    // Lays the background out and slides the content layout in from the right edge to
    // where it rests centred; the frame does it whenever it is sized and when it is shown.
    void SlideIn();
    void Resize() override;

    base::TAdvPanel* Background = nullptr;
    controls::TFxLabel* lbCaption = nullptr;
    ui::TControl* ContentLayout = nullptr;
    ui::TLabel* lbDisplay = nullptr;
    controls::TDibEdit* edText = nullptr;
    controls::TAdvSpinBox* edData = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    base::TDexButton* cmdOK = nullptr;
    base::TDexButton* cmdCancel = nullptr;
    // Slides the content layout in from the right edge when the frame is sized.
    ui::TFloatAnimation* FAni = nullptr;

private:
    void buildComponents();
    void layOut();
    void answer(bool call, bool remove);

    ui::TWeakRef<base::TQRTPopupManager> FManager;
    bool FAnswered = false;
};

// Makes a frame owned by owner, filled for displayText, text and data, with onEvent as its
// handler, and shows it through manager; returns at once. The frame, or null when the manager
// has nowhere to show it (the frame is freed then).
THyperlinkFrm* ShowHyperlinkFrame(const QString& displayText, const QString& text, int data,
                                  THyperlinkFormEvent onEvent, ui::TComponent* owner,
                                  base::TQRTPopupManager& manager);
// The same through the program's pop-up manager.
THyperlinkFrm* ShowHyperlinkFrame(const QString& displayText, const QString& text, int data,
                                  THyperlinkFormEvent onEvent, ui::TComponent* owner);

} // namespace lumora::editor
