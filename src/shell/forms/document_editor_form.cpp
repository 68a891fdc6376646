/*
 * Wraps the format editor in a window that tracks which file the document belongs to and guards
 * its unsaved changes. The editor reports through hooks set in the constructor: its messages are
 * translated and shown, its save commands come back to Save and SaveAs, and replacing the document
 * or closing the window first passes ConfirmDiscard. FFileName is the shared state: it chooses
 * between saving in place and asking for a name, and the caption is rebuilt after each change to
 * it. Boxes go through ShowMessage and Ask, which a host can take over with OnMessage and OnAsk.
 */
#include "shell/forms/document_editor_form.h"

#include "editor/composite_editor.h"
#include "editor/format_editor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace lumora::shell {

namespace {

const QString kTitle = QStringLiteral("Lumora");

// The editor's texts and the ones the learner reads. The editor library keeps its own
// texts (stored keyboard files and other hosts rely on them); this window speaks Vietnamese.
const std::pair<const char*, const char*> kEditorTexts[] = {
    {"Invalid file format.\r\nDo you want to load it as a text file?",
     "Tập tin này không phải là tài liệu.\nBạn có muốn mở nó như một tập tin văn bản không?"},
    {"File format is invalid!", "Tập tin bị hỏng hoặc không đúng định dạng!"},
    {"Not enough memory to do this operation!", "Không đủ bộ nhớ để thực hiện thao tác này!"},
    {"Find has searched to the end of document!", "Đã tìm đến cuối tài liệu!"},
    {"Load Document", "Mở tài liệu"},
    {"Save Document", "Lưu tài liệu"},
    {"Load Template", "Mở mẫu tài liệu"},
    {"Save Template", "Lưu mẫu tài liệu"},
    {"Document files", "Tài liệu"},
    {"Template files", "Mẫu tài liệu"},
    {"Cannot open the document \"%1\".", "Không mở được tài liệu \"%1\"."},
};

// Qt's file dialog (its own, not the desktop's, so that every label can be set) with
// Vietnamese texts; "description (*.ext)|*.ext" filters as the editor gives them.
QString chooseFileInVietnamese(const editor::TEditorFileRequest& request)
{
    // "Document files (*.etf)|*.etf" is cut at the bar to "Document files (*.etf)". The part
    // before the bracket, trimmed, is looked up in kEditorTexts and the bracket is put back,
    // giving "Tài liệu (*.etf)", the form Qt reads its patterns from.
    QString filter = request.filter.section(u'|', 0, 0);
    const qsizetype open = filter.indexOf(u'(');
    // Without a bracket (-1), or with one at the very start (0), there is no description to
    // translate and the filter stays as it is.
    if (open > 0)
        filter = EditorMessageText(filter.left(open).trimmed()) + u' ' + filter.mid(open);
    QFileDialog dialog(nullptr, EditorMessageText(request.title), QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Thư mục:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Tên tập tin:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Loại tập tin:"));
    dialog.setLabelText(QFileDialog::Accept, request.save ? QStringLiteral("Lưu") : QStringLiteral("Mở"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Hủy"));
    // An empty name stands for a cancelled dialog; SaveAs relies on that.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString EditorMessageText(const QString& message)
{
    // The first entry that fits wins, and the comparison is exact, case and line breaks included.
    // A text changed on the editor's side no longer matches its entry here and appears
    // untranslated.
    for (const auto& [text, shown] : kEditorTexts) {
        const QString english = QString::fromUtf8(text);
        // A text with a place for a name ("%1") matches whatever stands there.
        const qsizetype slot = english.indexOf(QStringLiteral("%1"));
        if (slot < 0) {
            if (message == english)
                return QString::fromUtf8(shown);
            continue;
        }
        // For the "Cannot open" entry, before is 26 characters long and after is 2. A message
        // naming a.etf has 26 + 5 + 2 = 33 characters, so mid(26, 5) takes out the name for the
        // translated text.
        const QString before = english.left(slot);
        const QString after = english.mid(slot + 2);
        // The length test keeps the two ends from sharing characters: a message that stops right
        // after the opening quote and a full stop has 27 characters and fits both ends, yet has no
        // room for a name.
        if (message.size() >= before.size() + after.size() && message.startsWith(before) && message.endsWith(after))
            return QString::fromUtf8(shown).arg(message.mid(before.size(), message.size() - before.size() - after.size()));
    }
    return message;
}

TDocumentEditorFrm::TDocumentEditorFrm(lumora::ui::TComponent* owner) : TForm(owner)
{
    SetClientSize(900, 640);
    SetFill(Qt::white);
    Editor = new editor::TFormatEditorForm(this);
    Editor->SetParent(this);
    Editor->SetAlign(lumora::ui::TAlignLayout::Client);
    Editor->FileChooser = chooseFileInVietnamese;
    editor::TFormatEditor* doc = Editor->Document();
    doc->OnMessage = [this](const QString& message, bool question) {
        if (!question) {
            ShowMessage(EditorMessageText(message));
            return false;
        }
        // Only the first button, "Có", counts as yes. "Không" gives 1 and a box closed without a
        // choice gives -1, so both answer false.
        return Ask(EditorMessageText(message), {QStringLiteral("Có"), QStringLiteral("Không")}) == 0;
    };
    Editor->OnSave = [this](lumora::ui::TObject*) { Save(); };
    Editor->OnSaveAs = [this](lumora::ui::TObject*) { SaveAs(); };
    Editor->OnReplaceQuery = [this] { return ConfirmDiscard(); };
    // Keeps FFileName in step when the editor itself changes the document's file; otherwise Save
    // would write to the previous one.
    Editor->OnDocumentFile = [this](const QString& fileName) {
        FFileName = fileName;
        UpdateCaption();
    };
    OnCloseQuery = [this](lumora::ui::TObject*, bool& canClose) { canClose = ConfirmDiscard(); };
    UpdateCaption();
}

bool TDocumentEditorFrm::OpenFile(const QString& fileName)
{
    // This method does not call ConfirmDiscard itself, so a caller with an edited document has to
    // ask first. After a failed load the earlier file name and caption stay.
    if (!Editor->Document()->LoadDocument(fileName)) {
        ShowMessage(QStringLiteral("Không mở được tài liệu \"%1\".").arg(fileName));
        return false;
    }
    FFileName = fileName;
    UpdateCaption();
    return true;
}

bool TDocumentEditorFrm::SaveFile(const QString& fileName)
{
    editor::TFormatEditor* doc = Editor->Document();
    // The name is taken over only after a successful write, so a failed Save As keeps the document
    // tied to its earlier file. Both values go into one arg call, so a "%2" inside a file name is
    // not mistaken for a placeholder.
    if (!doc->SaveDocument(fileName)) {
        // The old file stays as it was; the learner must hear of it, or the work would seem safe.
        ShowMessage(QStringLiteral("Không lưu được tài liệu \"%1\" (%2). Tài liệu vẫn còn trong cửa sổ: "
                                   "hãy lưu nó vào chỗ khác.")
                        .arg(QFileInfo(fileName).fileName(), doc->SaveError()));
        return false;
    }
    FFileName = fileName;
    UpdateCaption();
    return true;
}

bool TDocumentEditorFrm::Save()
{
    return FFileName.isEmpty() ? SaveAs() : SaveFile(FFileName);
}

bool TDocumentEditorFrm::SaveAs()
{
    if (!Editor->FileChooser)
        return false;
    // The title and filter are given in the editor's English, because chooseFileInVietnamese finds
    // its translations by those exact texts.
    const QString name = Editor->FileChooser({true, QStringLiteral("Save Document"),
                                              QStringLiteral("Document files (*.etf)|*.etf"), QStringLiteral("etf")});
    if (name.isEmpty())
        return false;
    // A replaced FileChooser may return a bare name: "notes" becomes "notes.etf", while
    // "notes.txt" keeps its own suffix.
    return SaveFile(QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".etf") : name);
}

bool TDocumentEditorFrm::ConfirmDiscard()
{
    if (!Editor->Document()->IsModified())
        return true;
    const QString name = FFileName.isEmpty() ? QStringLiteral("mới") : QStringLiteral("\"%1\"").arg(QFileInfo(FFileName).fileName());
    switch (Ask(QStringLiteral("Tài liệu %1 có những thay đổi chưa được lưu.\nBạn có muốn lưu lại trước không?").arg(name),
                {QStringLiteral("Lưu"), QStringLiteral("Không lưu"), QStringLiteral("Hủy")})) {
    // Saving counts as consent only if the file was really written, so cancelling the file dialog
    // also keeps the document. The default branch covers both Cancel (2) and a box closed without
    // an answer (-1).
    case 0: return Save();
    case 1: return true;
    default: return false;
    }
}

void TDocumentEditorFrm::UpdateCaption()
{
    SetCaption(FFileName.isEmpty() ? QStringLiteral("Lumora - trình soạn tài liệu")
                                   : QStringLiteral("Lumora - %1").arg(QFileInfo(FFileName).fileName()));
}

void TDocumentEditorFrm::ShowMessage(const QString& message)
{
    if (OnMessage) {
        OnMessage(message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, kTitle, message, QMessageBox::NoButton, Host());
    box.addButton(QStringLiteral("Đồng ý"), QMessageBox::AcceptRole);
    box.exec();
}

int TDocumentEditorFrm::Ask(const QString& message, const QStringList& buttons)
{
    if (OnAsk)
        return OnAsk(message, buttons);
    QMessageBox box(QMessageBox::Question, kTitle, message, QMessageBox::NoButton, Host());
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // The last button of a question is its way out (Escape and the window's close box).
        const bool last = i == buttons.size() - 1;
        QPushButton* b = box.addButton(buttons[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (last)
            box.setEscapeButton(b);
        added << b;
    }
    // constFirst needs a non-empty list, and Ask may be called without buttons.
    if (!added.isEmpty())
        box.setDefaultButton(static_cast<QPushButton*>(added.constFirst()));
    box.exec();
    // Qt may lay the buttons out in another order than they were added, so the answer is looked up
    // in added, which keeps the order of the buttons argument. A clicked button that is not in the
    // list gives -1.
    return int(added.indexOf(box.clickedButton()));
}

} // namespace lumora::shell
