/*
 * Passes the finished-loading and font-creation events to optional handlers, with this control as
 * the sender.
 */
#include "editor/abstract_format_editor.h"

namespace lumora::editor {

TAbstractFormatEditor::TAbstractFormatEditor(ui::TComponent* owner) : ui::TControl(owner) {}

void TAbstractFormatEditor::DoFinishLoading()
{
    if (FOnFinishLoading)
        FOnFinishLoading(this);
}

bool TAbstractFormatEditor::DoCreateFont(TCharFormatHelper& format)
{
    // False tells the caller that no handler has seen the format.
    if (!FOnCreateFont)
        return false;
    FOnCreateFont(this, format);
    return true;
}

} // namespace lumora::editor
