#pragma once
// TDocumentEditorFrm: a window around the composite document editor, for writing and
// checking documents until a module places the editor on its own screens. Save writes the
// file the document came from (Save As when there is none yet); the window's caption names
// it. Started with `lumora --editor [file]`.
//
// Unsaved changes are never dropped without asking: closing the window, and the File
// panel's New and Open, ask whether to save them first (save, don't save, cancel). The
// key map's save combination saves as the Save button does. The window speaks Vietnamese:
// the editor's own messages are shown in Vietnamese and its file dialogs have Vietnamese
// titles and buttons.
//
// Main thread only.

#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lumora::editor {
class TFormatEditorForm;
}

namespace lumora::shell {

class TDocumentEditorFrm : public lumora::ui::TForm {
public:
    explicit TDocumentEditorFrm(lumora::ui::TComponent* owner = nullptr);

    lumora::editor::TFormatEditorForm* Editor = nullptr;

    // Opens a document file; false (with a message) when it cannot be read.
    bool OpenFile(const QString& fileName);
    QString FileName() const { return FFileName; }
    // Writes the document to its file; false (with a message) when that fails.
    bool SaveFile(const QString& fileName);
    // Save: to the document's file, or through Save As when it has none. False when the
    // document was not written (a failure, or a cancelled file dialog).
    bool Save();
    bool SaveAs();
    // True when the document may go: it has no unsaved changes, or the user saved them or
    // chose to drop them. False when the user cancelled or the save failed.
    bool ConfirmDiscard();

    // Messages for the user; unset, a modal message box shows them.
    std::function<void(const QString& message)> OnMessage;
    // A question with its buttons; the answer is the index of the button chosen, -1 when the
    // box was closed without one. Unset, a modal message box asks.
    std::function<int(const QString& message, const QStringList& buttons)> OnAsk;

private:
    void UpdateCaption();
    void ShowMessage(const QString& message);
    int Ask(const QString& message, const QStringList& buttons);

    QString FFileName;
};

// The editor's own messages as the window shows them (a message it does not know is shown
// as it stands).
QString EditorMessageText(const QString& message);

} // namespace lumora::shell
