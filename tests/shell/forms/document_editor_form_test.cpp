#include "shell/forms/document_editor_form.h"

#include "editor/composite_editor.h"
#include "editor/format_editor.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <vector>

using lumora::shell::TDocumentEditorFrm;

// The editor window keeps the file a document came from: Save writes it back, the caption
// names it, and a file that cannot be read or written gives a message and changes nothing.
TEST(DocumentEditorForm, OpenSaveAndFailures)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bai-hoc.etf"));
    QStringList messages;
    TDocumentEditorFrm form;
    form.OnMessage = [&](const QString& m) { messages << m; };
    lumora::editor::TFormatEditor* doc = form.Editor->Document();
    doc->SetContentFromText(QStringLiteral("~BBài 1~B: Good morning - chào buổi sáng\r\n"));
    ASSERT_TRUE(form.SaveFile(file));
    EXPECT_EQ(form.Caption(), QStringLiteral("Lumora - bai-hoc.etf"));
    EXPECT_FALSE(doc->IsModified());

    // Save goes to the same file.
    doc->SetContentFromText(QStringLiteral("Bài 2: Good night - chúc ngủ ngon\r\n"));
    form.Editor->OnSave(form.Editor);
    TDocumentEditorFrm other;
    other.OnMessage = [&](const QString& m) { messages << m; };
    ASSERT_TRUE(other.OpenFile(file));
    EXPECT_TRUE(other.Editor->Document()->PlainText().startsWith(QStringLiteral("Bài 2")));
    EXPECT_EQ(other.FileName(), file);
    EXPECT_TRUE(messages.isEmpty());

    // A missing file and a folder that cannot be written.
    EXPECT_FALSE(other.OpenFile(dir.filePath(QStringLiteral("missing.etf"))));
    EXPECT_EQ(other.FileName(), file);
    EXPECT_FALSE(other.SaveFile(dir.filePath(QStringLiteral("no-such-folder/x.etf"))));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.value(1).startsWith(QStringLiteral("Không lưu được tài liệu \"x.etf\"")));
    EXPECT_TRUE(other.Editor->Document()->PlainText().startsWith(QStringLiteral("Bài 2")));
    other.SetClientSize(900, 640);
    lumora::test::SaveTestOutput(other.PaintToImage(), QStringLiteral("shell_document_editor_window"));
}

namespace {

// A window with a document that has unsaved changes, answering questions from a script.
struct EditedWindow {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("bai-hoc.etf"));
    TDocumentEditorFrm form;
    QStringList messages;
    QStringList questions;
    std::vector<int> answers;
    QStringList chosen; // file dialog answers, in order
    EditedWindow()
    {
        form.OnMessage = [this](const QString& m) { messages << m; };
        form.OnAsk = [this](const QString& m, const QStringList& buttons) {
            questions << m + QStringLiteral(" [") + buttons.join(u'/') + u']';
            if (answers.empty())
                return -1;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        form.Editor->FileChooser = [this](const lumora::editor::TEditorFileRequest&) {
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        doc()->SetContentFromText(QStringLiteral("Bài 1: Good morning - chào buổi sáng\r\n"));
        EXPECT_TRUE(form.SaveFile(file));
        doc()->SetContentFromText(QStringLiteral("Bài 2: Good night - chúc ngủ ngon\r\n"));
        doc()->SetIsModified(true);
        form.Show();
    }
    lumora::editor::TFormatEditor* doc() const { return form.Editor->Document(); }
    QString onDisk() const
    {
        TDocumentEditorFrm reader;
        reader.OnMessage = [](const QString&) {};
        return reader.OpenFile(file) ? reader.Editor->Document()->PlainText().left(6) : QString();
    }
};

} // namespace

// Closing the window with unsaved changes asks in Vietnamese: Save writes the file and
// closes, Don't save closes and leaves the file, Cancel (or a box closed without an answer)
// keeps the window and the changes.
TEST(DocumentEditorForm, ClosingWithUnsavedChangesAsks)
{
    struct Case {
        int answer;
        bool closes;
        const char* onDisk;
    };
    const Case cases[] = {{0, true, "Bài 2:"}, {1, true, "Bài 1:"}, {2, false, "Bài 1:"}, {-1, false, "Bài 1:"}};
    for (const Case& c : cases) {
        EditedWindow w;
        w.answers = {c.answer};
        EXPECT_EQ(w.form.Host()->close(), c.closes) << c.answer;
        ASSERT_EQ(w.questions.size(), 1) << c.answer;
        EXPECT_EQ(w.questions[0], QStringLiteral("Tài liệu \"bai-hoc.etf\" có những thay đổi chưa được lưu.\nBạn có "
                                                 "muốn lưu lại trước không? [Lưu/Không lưu/Hủy]"));
        EXPECT_EQ(w.form.Host()->isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(w.onDisk(), QString::fromUtf8(c.onDisk)) << c.answer;
        EXPECT_EQ(w.doc()->IsModified(), c.answer != 0) << c.answer;
        EXPECT_TRUE(w.messages.isEmpty());
    }
    // A saved document closes without a question.
    EditedWindow w;
    ASSERT_TRUE(w.form.Save());
    EXPECT_TRUE(w.form.Host()->close());
    EXPECT_TRUE(w.questions.isEmpty());
}

// A new document has no file: Save on closing goes through the file dialog, and a cancelled
// dialog or a failed save keeps the window open with the work in it.
TEST(DocumentEditorForm, SavingANewDocumentOnClosing)
{
    EditedWindow w;
    w.form.Editor->OnDocumentFile(QString()); // as after the File panel's New
    w.doc()->SetContentFromText(QStringLiteral("Bài 3\r\n"));
    w.doc()->SetIsModified(true);
    w.answers = {0, 0, 0};
    EXPECT_FALSE(w.form.Host()->close()); // dialog cancelled
    w.chosen = {w.dir.filePath(QStringLiteral("no-such-folder/bai3"))};
    EXPECT_FALSE(w.form.Host()->close()); // cannot be written
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.messages[0].startsWith(QStringLiteral("Không lưu được tài liệu \"bai3.etf\"")));
    w.chosen = {w.dir.filePath(QStringLiteral("bai3"))};
    EXPECT_TRUE(w.form.Host()->close());
    EXPECT_EQ(w.form.FileName(), w.dir.filePath(QStringLiteral("bai3.etf")));
    EXPECT_TRUE(QFile::exists(w.dir.filePath(QStringLiteral("bai3.etf"))));
    EXPECT_EQ(w.questions.size(), 3);
}

// The key map's save combination (Ctrl+Shift+S) typed into the document saves its file.
TEST(DocumentEditorForm, TheKeyMapSaveCombinationSaves)
{
    EditedWindow w;
    w.form.SetFocused(w.doc());
    ASSERT_EQ(w.form.Focused(), w.doc());
    w.form.HandleKeyDown('S', QChar(), lumora::ui::ssShift | lumora::ui::ssCtrl | lumora::ui::ssCommand);
    EXPECT_EQ(w.onDisk(), QStringLiteral("Bài 2:"));
    EXPECT_FALSE(w.doc()->IsModified());
    EXPECT_TRUE(w.questions.isEmpty());
    EXPECT_TRUE(w.form.Host()->close());
}

// The File panel's Open and New ask before they replace unsaved changes, and the window
// follows the file the document now comes from, so that Save never writes over another one.
TEST(DocumentEditorForm, OpenAndNewAskAndFollowTheFile)
{
    EditedWindow w;
    const QString other = w.dir.filePath(QStringLiteral("khac.etf"));
    {
        TDocumentEditorFrm writer;
        writer.Editor->Document()->SetContentFromText(QStringLiteral("Khác\r\n"));
        ASSERT_TRUE(writer.SaveFile(other));
    }
    auto fileButton = [&](const char* name) {
        w.form.Editor->ButtonClick(w.form.Editor->Button(QString::fromLatin1(name)));
    };
    w.answers = {2}; // Cancel: nothing is opened
    w.chosen = {other};
    fileButton("cmdOpen");
    EXPECT_EQ(w.form.FileName(), w.file);
    EXPECT_TRUE(w.doc()->PlainText().startsWith(QStringLiteral("Bài 2")));
    w.answers = {1}; // Don't save: the other file is opened
    fileButton("cmdOpen");
    EXPECT_EQ(w.form.FileName(), other);
    EXPECT_EQ(w.form.Caption(), QStringLiteral("Lumora - khac.etf"));
    w.doc()->SetIsModified(true);
    w.answers = {1};
    fileButton("cmdNew");
    EXPECT_EQ(w.form.FileName(), QString());
    EXPECT_EQ(w.questions.size(), 3);
    EXPECT_EQ(w.onDisk(), QStringLiteral("Bài 1:"));
}

// The key map's new-document combination (Ctrl+N) asks like the File panel's New, and the
// new document has no file: a Save after it asks where to write instead of emptying the old one.
TEST(DocumentEditorForm, TheKeyMapNewCombinationAsksAndForgetsTheFile)
{
    EditedWindow w;
    w.form.SetFocused(w.doc());
    auto ctrlN = [&] { w.form.HandleKeyDown('N', QChar(), lumora::ui::ssCtrl | lumora::ui::ssCommand); };
    w.answers = {2}; // Cancel: the document and its file stay
    ctrlN();
    ASSERT_EQ(w.questions.size(), 1);
    EXPECT_TRUE(w.questions[0].endsWith(QStringLiteral("[Lưu/Không lưu/Hủy]")));
    EXPECT_TRUE(w.doc()->PlainText().startsWith(QStringLiteral("Bài 2")));
    EXPECT_EQ(w.form.FileName(), w.file);
    w.answers = {1}; // Don't save: an empty document without a file
    ctrlN();
    EXPECT_EQ(w.questions.size(), 2);
    EXPECT_TRUE(w.doc()->PlainText().trimmed().isEmpty());
    EXPECT_EQ(w.form.FileName(), QString());
    EXPECT_EQ(w.form.Caption(), QStringLiteral("Lumora - trình soạn tài liệu"));
    // Save now goes through the file dialog (cancelled here): the old file keeps its text.
    EXPECT_FALSE(w.form.Save());
    EXPECT_EQ(w.onDisk(), QStringLiteral("Bài 1:"));
    EXPECT_TRUE(w.messages.isEmpty());
}

// An Open that cannot read the chosen file says so and leaves the document and its file.
TEST(DocumentEditorForm, AnOpenThatCannotReadTheFileSaysSo)
{
    EditedWindow w;
    ASSERT_TRUE(w.form.Save());
    const QString folder = w.dir.filePath(QStringLiteral("thu-muc.etf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& chosen : {w.dir.filePath(QStringLiteral("mat.etf")), folder}) {
        SCOPED_TRACE(chosen.toStdString());
        w.messages.clear();
        w.chosen = {chosen};
        w.form.Editor->ButtonClick(w.form.Editor->Button(QStringLiteral("cmdOpen")));
        ASSERT_EQ(w.messages.size(), 1);
        EXPECT_EQ(w.messages[0], QStringLiteral("Không mở được tài liệu \"%1\".").arg(QFileInfo(chosen).fileName()));
        EXPECT_EQ(w.form.FileName(), w.file);
        EXPECT_TRUE(w.doc()->PlainText().startsWith(QStringLiteral("Bài 2")));
    }
    EXPECT_TRUE(w.questions.isEmpty());
}

// The editor's messages and the file dialog it opens are Vietnamese.
TEST(DocumentEditorForm, MessagesAndFileDialogsAreVietnamese)
{
    using lumora::shell::EditorMessageText;
    EXPECT_EQ(EditorMessageText(QStringLiteral("File format is invalid!")),
              QStringLiteral("Tập tin bị hỏng hoặc không đúng định dạng!"));
    EXPECT_EQ(EditorMessageText(QStringLiteral("Find has searched to the end of document!")),
              QStringLiteral("Đã tìm đến cuối tài liệu!"));
    EXPECT_EQ(EditorMessageText(QStringLiteral("Xin chào")), QStringLiteral("Xin chào"));

    // A file that is no document: the question and the message come in Vietnamese.
    QTemporaryDir dir;
    const QString notADocument = dir.filePath(QStringLiteral("ghi-chu.etf"));
    QFile f(notADocument);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200, 'x'));
    f.close();
    TDocumentEditorFrm form;
    QStringList shown;
    form.OnMessage = [&](const QString& m) { shown << m; };
    form.OnAsk = [&](const QString& m, const QStringList& buttons) {
        shown << m + u'|' + buttons.join(u'/');
        return 1;
    };
    EXPECT_FALSE(form.OpenFile(notADocument));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Tập tin này không phải là tài liệu.\nBạn có muốn mở nó như một tập tin văn "
                                       "bản không?|Có/Không"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Không mở được tài liệu")));

    // The window's own file dialog: Vietnamese title, labels and buttons; cancelled here.
    QString title;
    QStringList labels;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                           QFileDialog::Reject})
            labels << dialog->labelText(label);
        labels << dialog->nameFilters().join(u';');
        dialog->reject();
    });
    EXPECT_FALSE(form.SaveAs());
    EXPECT_EQ(title, QStringLiteral("Lưu tài liệu"));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Thư mục:"), QStringLiteral("Tên tập tin:"),
                                   QStringLiteral("Loại tập tin:"), QStringLiteral("Lưu"), QStringLiteral("Hủy"),
                                   QStringLiteral("Tài liệu (*.etf)")}));
}
