#pragma once
// TDocumentEditorFrm: a window around the composite document editor, for writing and
// checking documents until a module places the editor on its own screens. Save writes the
// file the document came from (Save As when there is none yet); the window's caption names
// it. Started with `lumora --editor [file]`.
//
// Main thread only.

#include "platform/ui/form.h"

#include <QString>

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

    // Messages for the user; unset, a modal message box shows them.
    std::function<void(const QString& message)> OnMessage;

private:
    void UpdateCaption();
    void ShowMessage(const QString& message);

    QString FFileName;
};

} // namespace lumora::shell
