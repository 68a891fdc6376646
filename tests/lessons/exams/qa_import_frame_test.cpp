// The import frame: the formatter's tags shown in their own format, the import refusing an
// empty text and a faulty question (its line selected), the text kept when the host could not
// store the questions, the question before formatting, and the spelling check run in steps.

#include "lessons/exams/qa_import_frame.h"

#include "lessons/exams/qa_import.h"

#include "base/imagelist/controls/dex_button.h"
#include "dictionaries/core/fake_dict_table.h"
#include "dictionaries/core/spelling_check.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "platform/ui/form.h"
#include "platform/ui/rectangle.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::lessons;

namespace {

// Stands in for the host of the frame: a fake shell that records the messages shown, and a form
// that the frame fills. The frame is created with the form as its owner and is not deleted here.
struct ImportForm {
    services::FakeShell shell;
    ui::TForm form;
    TQAImportFrm* frame = nullptr;

    ImportForm()
    {
        // Must come before the frame is used, because its messages go to this global shell. The
        // destructor clears it again, so no later test reaches a shell that is gone.
        services::SetLumMainFrm(&shell);
        form.SetClientSize(720, 600);
        form.SetFill(QColor(0xE8, 0xE0, 0xD4));
        frame = new TQAImportFrm(&form);
        frame->SetParent(&form);
        frame->SetAlign(ui::TAlignLayout::Client);
    }
    ~ImportForm() { services::SetLumMainFrm(nullptr); }

    editor::TFormatEditor* doc() const { return frame->docContent; }
    // The colour of the character at index.
    std::uint32_t colourAt(int index) const
    {
        // Each character has one format byte: the low seven bits number its format and the top bit
        // is the spelling mark. A byte of 0x85 is format 5, marked.
        const int id = doc()->FormatBuffer()[index] & 0x7F;
        return doc()->Characters().Formats(id).ftColor;
    }
    bool markedAt(int index) const { return (doc()->FormatBuffer()[index] & 0x80) != 0; }
};

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(QAImportFrame, FormatsWithTagsInTheirFormat)
{
    ImportForm f;
    // The blank line between b and c is there on purpose: the formatter has to drop it and not
    // take it for an answer or for the end of the question.
    f.frame->SetImportText(u("1. She ___ to school every day.\r\na. go\r\nb. goes\r\n\r\nc. going\r\nd. gone"));
    f.frame->cmdFormatClick();
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.shell.shown[0], kImportFormatQuestion);
    const QString before = f.frame->ImportText();
    // The shell only keeps the question and its callback, so the click changes nothing until the
    // test answers. No leaves the text as it was.
    f.shell.proc(services::mrNo);
    EXPECT_EQ(f.frame->ImportText(), before);

    f.frame->cmdFormatClick();
    f.shell.proc(services::mrYes);
    const QString text = f.frame->ImportText();
    EXPECT_EQ(text, u("[Q]She ___ to school every day.\r\n[] go\r\n[] goes\r\n[] going\r\n[] gone"));
    // The tags are red, the text is not.
    EXPECT_EQ(f.colourAt(0), 0x000000FFu);
    // Indexes 0 to 2 are "[Q]" and 3 is the "S" of "She", so the colour must change exactly there.
    EXPECT_EQ(f.colourAt(2), 0x000000FFu);
    EXPECT_EQ(f.colourAt(3), 0u);
    // Finds the first match, the line "[] go", although "[] goes" begins the same way. One further
    // on is the closing bracket, and three further on the first letter of the answer.
    const int answer = int(text.indexOf(u"[] go"));
    EXPECT_EQ(f.colourAt(answer + 1), 0x000000FFu);
    EXPECT_EQ(f.colourAt(answer + 3), 0u);
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("qa_import_frame_formatted"));
}

TEST(QAImportFrame, RefusesEmptyAndFaultyText)
{
    ImportForm f;
    int imports = 0;
    // Counts the call and reports success. The count must stay 0, since the frame checks the text
    // before it calls the host.
    f.frame->OnImport = [&](TQAImportFrm*) { return ++imports, true; };

    f.frame->SetImportText(u("  \r\n  "));
    f.frame->cmdImportClick();
    ASSERT_EQ(f.shell.shown.size(), 1u);
    EXPECT_EQ(f.shell.shown[0], u("Nội dung rỗng."));

    // Blank lines at the top do not move the selection off the faulty line.
    f.frame->SetImportText(u("\r\n\r\n[Q] ok\r\n[X] a\r\n[] b\r\n[] c\r\n[Q] no right answer\r\n[] a\r\n[] b\r\n[] c"));
    f.frame->cmdImportClick();
    ASSERT_EQ(f.shell.shown.size(), 2u);
    EXPECT_EQ(f.shell.shown[1], kImportNoCorrectAnswer);
    const editor::TDocumentCharacters& chars = f.doc()->Characters();
    // The selection must cover the faulty question's whole line without its line break, so that
    // the learner sees which one to correct.
    EXPECT_EQ(f.frame->ImportText().mid(chars.SelStart(), chars.SelLength()), u("[Q] no right answer"));
    EXPECT_EQ(imports, 0);
    EXPECT_FALSE(f.frame->ImportText().isEmpty());
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("qa_import_frame_fault"));
}

TEST(QAImportFrame, ClearsTheTextOnlyWhenTheHostStoredIt)
{
    ImportForm f;
    const QString text = u("[Q] q\r\n[X] a\r\n[] b\r\n[] c");
    bool stored = false;
    QStringList imported;
    // Plays the host: it converts the text itself and returns whether the questions were stored.
    f.frame->OnImport = [&](TQAImportFrm* sender) {
        ImportTextToContents(sender->ImportText(), imported);
        return stored;
    };
    f.frame->SetImportText(text);
    f.frame->cmdImportClick();
    // The "[X]" answer is the first, hence the number 1. This is the import's form, with no CR LF
    // after the number.
    EXPECT_EQ(imported, QStringList{u("q\\1\\a\r\nb\r\nc\\")});
    EXPECT_EQ(f.frame->ImportText(), text);
    EXPECT_TRUE(f.shell.shown.empty());

    // A second click on the kept text now succeeds, and only then is the text cleared.
    stored = true;
    f.frame->cmdImportClick();
    EXPECT_TRUE(f.frame->ImportText().isEmpty());
}

TEST(QAImportFrame, ChecksSpellingInSteps)
{
    std::vector<dictionaries::test::FakeRecord> words;
    for (const char* w : {"she", "goes", "to", "school", "go"})
        words.push_back({u(w)});
    // The table and the search are declared before the form, so they outlive the frame that uses
    // them.
    dictionaries::test::FakeDictTable table(words);
    dictionaries::TDictSearch search(&table);

    ImportForm f;
    f.frame->SetSpellingSearch(&search);
    f.frame->SetImportText(u("She goez to shcool\r\n[] go"));
    f.frame->cmdCheckSpellingClick();
    EXPECT_TRUE(f.frame->SpellingRunning());
    EXPECT_FALSE(f.frame->cmdCheckSpelling->Visible());
    EXPECT_TRUE(f.frame->panSpelling->Visible());
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("qa_import_frame_spelling"));
    int steps = 0;
    while (f.frame->SpellingStep())
        ASSERT_LT(++steps, 100);
    EXPECT_FALSE(f.frame->SpellingRunning());
    EXPECT_TRUE(f.frame->cmdCheckSpelling->Visible());
    EXPECT_FALSE(f.frame->panSpelling->Visible());
    const QString text = f.frame->ImportText();
    for (int i = 0; i < text.size(); ++i) {
        // In "She goez to shcool" the unknown words take up indexes 4 to 7 and 12 to 17. "She" is
        // found though the list has "she", and spaces, line breaks and the tag must stay unmarked.
        const bool unknown = (i >= 4 && i < 8) || (i >= 12 && i < 18);
        EXPECT_EQ(f.markedAt(i), unknown) << i;
    }
    test::SaveTestOutput(f.form.PaintToImage(), QStringLiteral("qa_import_frame_spelled"));
}

} // namespace
