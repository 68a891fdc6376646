#include "shell/forms/document_editor_form.h"

#include "editor/composite_editor.h"
#include "editor/format_editor.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    EXPECT_TRUE(messages.value(1).startsWith(QStringLiteral("The document could not be saved")));
    EXPECT_TRUE(other.Editor->Document()->PlainText().startsWith(QStringLiteral("Bài 2")));
    other.SetClientSize(900, 640);
    lumora::test::SaveTestOutput(other.PaintToImage(), QStringLiteral("shell_document_editor_window"));
}
