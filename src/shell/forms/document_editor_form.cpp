#include "shell/forms/document_editor_form.h"

#include "editor/composite_editor.h"
#include "editor/format_editor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace lumora::shell {

TDocumentEditorFrm::TDocumentEditorFrm(lumora::ui::TComponent* owner) : TForm(owner)
{
    SetClientSize(900, 640);
    SetFill(Qt::white);
    Editor = new editor::TFormatEditorForm(this);
    Editor->SetParent(this);
    Editor->SetAlign(lumora::ui::TAlignLayout::Client);
    editor::TFormatEditor* doc = Editor->Document();
    doc->OnMessage = [this](const QString& message, bool question) {
        if (!question) {
            ShowMessage(message);
            return false;
        }
        return QMessageBox::question(nullptr, QStringLiteral("Lumora"), message) == QMessageBox::Yes;
    };
    Editor->OnSave = [this](lumora::ui::TObject*) {
        if (FFileName.isEmpty())
            Editor->OnSaveAs(Editor);
        else
            SaveFile(FFileName);
    };
    Editor->OnSaveAs = [this](lumora::ui::TObject*) {
        const QString name = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save Document"), FFileName,
                                                          QStringLiteral("Document files (*.etf)"));
        if (!name.isEmpty())
            SaveFile(QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".etf") : name);
    };
    UpdateCaption();
}

bool TDocumentEditorFrm::OpenFile(const QString& fileName)
{
    if (!Editor->Document()->LoadDocument(fileName)) {
        ShowMessage(QStringLiteral("The document \"%1\" could not be opened.").arg(fileName));
        return false;
    }
    FFileName = fileName;
    UpdateCaption();
    return true;
}

bool TDocumentEditorFrm::SaveFile(const QString& fileName)
{
    if (!Editor->SaveDocument(fileName))
        return false;
    FFileName = fileName;
    UpdateCaption();
    return true;
}

void TDocumentEditorFrm::UpdateCaption()
{
    SetCaption(FFileName.isEmpty() ? QStringLiteral("Lumora - document editor")
                                   : QStringLiteral("Lumora - %1").arg(QFileInfo(FFileName).fileName()));
}

void TDocumentEditorFrm::ShowMessage(const QString& message)
{
    if (OnMessage)
        OnMessage(message);
    else
        QMessageBox::warning(nullptr, QStringLiteral("Lumora"), message);
}

} // namespace lumora::shell
