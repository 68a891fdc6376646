// The editing control's quick-tool pop-up: the tool frame beside the selection (above it
// when there is room, else below) or in the middle of the control for a caret. A tap on a
// tool runs the editor command of its task and closes the pop-up.
#include "editor/format_editor.h"

#include "controls/selection_control.h"
#include "editor/quick_tools.h"
#include "platform/ui/form.h"

#include <algorithm>

namespace lumora::editor {

bool TFormatEditor::QuickToolOpen() const
{
    ui::TControl* popup = FToolPopup.Get();
    return popup && popup->Visible();
}

void TFormatEditor::CloseQuickTool()
{
    if (!QuickToolOpen())
        return;
    ui::TControl* popup = FToolPopup.Get();
    popup->SetVisible(false);
    popup->SetParent(nullptr);
}

void TFormatEditor::ShowQuickTool()
{
    ui::TControl* popup = FToolPopup.Get();
    TFEQuickToolFrm* tool = FTool.Get();
    if (!popup || !tool || QuickToolOpen())
        return;
    ui::TForm* form = ParentForm();
    if (!form)
        return;
    QPointF at;
    if (FInfo->eiSelecting && FInfo->eiSelStart != FInfo->eiSelEnd && FStartSelector && FEndSelector) {
        tool->ShowSelected();
        const double fh = tool->Height(), fw = tool->Width();
        double y = FStartSelector->Position().y();
        if (fh <= y) {
            // Room above the selection: the callout points down at it.
            y = y - fh + 20;
            tool->SetToolPosition(false);
        } else {
            y = std::clamp<double>(FEndSelector->Position().y(), 0, Height());
            tool->SetToolPosition(true);
        }
        const double x1 = FStartSelector->Position().x(), x2 = FEndSelector->Position().x();
        const double x = std::min(x1, x2) + std::abs(x2 - x1) / 2 - fw / 2;
        at = LocalToAbsolute(QPointF(x, y));
    } else {
        tool->ShowNormal();
        at = LocalToAbsolute(QPointF((Width() - tool->Width()) / 2, (Height() - tool->Height()) / 2));
    }
    tool->SetPosition(0, 0);
    popup->SetSize(tool->Width(), tool->Height());
    // Kept inside the form: a pop-up past its edge could not be tapped.
    at.setX(std::clamp<double>(at.x(), 0, std::max<double>(0, form->Width() - tool->Width())));
    at.setY(std::clamp<double>(at.y(), 0, std::max<double>(0, form->Height() - tool->Height())));
    popup->SetParent(form);
    popup->SetPosition(at);
    popup->SetVisible(true);
    popup->BringToFront();
}

void TFormatEditor::QuickToolTask(ui::TObject*, int task)
{
    switch (task) {
    case 2: FormatFont(); break;
    case 3: FormatPara(); break;
    case 5: ModifyFormat(); break;
    case 12: EditCopy(); break;
    case 13: EditPaste(); break;
    case 14:
        if (FCanModify && FInfo->eiSelecting) {
            SnapshotBefore(ukBlock);
            DeleteBlock();
        }
        break;
    case 15: SelectAll(); break;
    case 24:
    case 25:
    case 26:
    case 27: SetAlignment(task - 24); break;
    case kQuickTaskClearDocument:
        // The whole document goes: the undo list keeps it.
        if (FCanModify) {
            SnapshotBefore(ukBlock);
            Clear();
        }
        break;
    default: break;
    }
    CloseQuickTool();
}

} // namespace lumora::editor
