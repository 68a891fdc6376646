// The question and answer editors: question markup to plain text with styles and back (one
// style at a time, a typed "~" kept as text), the question editor filled from the content
// text and from pasted lines and written back, the answer-count rules, the validity checks,
// the style buttons, the spelling marks as the learner types, the typographic quotes and the
// look-ups of a double click.

#include "lessons/exams/qa_editors.h"

#include "lessons/exams/qa_formats.h"

#include "base/imagelist/controls/dex_button.h"
#include "controls/df_checkbox.h"
#include "controls/multi_line_edit.h"
#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/fake_dict_table.h"
#include "editor/document_facades.h"
#include "editor/format_editor.h"
#include "platform/ui/form.h"
#include "services/fake_shell.h"
#include "support/test_output.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::lessons;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A main form that records what was looked up.
struct LookupShell : services::FakeShell {
    std::vector<QString> looked;
    void SearchEDic(const QString& word, int, bool, bool, bool) override { looked.push_back(word); }
};

struct EditorForm {
    LookupShell shell;
    std::vector<dictionaries::test::FakeRecord> words{{u("she")}, {u("goes")}, {u("to")}, {u("school")}};
    dictionaries::test::FakeDictTable table{words};
    dictionaries::TDictSearch search{&table};
    ui::TForm form;
    TQAGUIQuesControl* ques = nullptr;
    int changes = 0;
    std::vector<QString> spelling;

    EditorForm()
    {
        services::SetLumMainFrm(&shell);
        form.SetClientSize(660, 420);
        form.SetFill(QColor(0xF6, 0xF2, 0xEA));
        ques = new TQAGUIQuesControl(&form);
        ques->SetParent(&form);
        ques->FOnChanged = [this](ui::TObject*) { ++changes; };
        ques->FOnSpelling = [this](ui::TObject*, const QString& m) { spelling.push_back(m); };
        ques->SetSpellingSearch(&search);
        ques->SetWidth(640);
        ques->SetQuesIndex(3);
    }
    ~EditorForm() { services::SetLumMainFrm(nullptr); }

    QString answersText() const
    {
        QStringList out;
        for (TQAGUIAnsControl* a : ques->Answers())
            out.append(a->GetAnswerText());
        return out.join(u'|');
    }
    void save(const char* name) { test::SaveTestOutput(form.PaintToImage(), QString::fromLatin1(name)); }
};

// ---- markup without the control ----

TEST(QAEditorsMarkup, ReadsAndWritesOneStyleAtATime)
{
    struct Case {
        const char* markup;
        const char* text;
        QByteArray formats;
        const char* written; // what the writer makes of text and formats
    };
    const Case cases[] = {
        {"~Bone~b and ~Itwo~i", "one and two", bytes({1, 1, 1, 0, 0, 0, 0, 0, 2, 2, 2}), "~Bone~b and ~Itwo~i"},
        // A second toggle ends the first style instead of adding to it.
        {"~B~Ix", "x", bytes({0}), "x"},
        // Either case toggles; a lower-case code turns the style on from plain.
        {"~bw~B", "w", bytes({1}), "~Bw~b"},
        {"~Uu~u", "u", bytes({4}), "~Uu~u"},
        // Any other character after "~" goes with it, as does a final "~".
        {"5 ~ 6~", "5 6", bytes({0, 0, 0}), "5 6"},
        {"~Bab\r\ncd~b", "ab\r\ncd", bytes({1, 1, 0, 0, 1, 1}), "~Bab\r\ncd~b"},
        {"", "", QByteArray(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const TQAMarkedText read = QAMarkupToText(u(c.markup));
        EXPECT_EQ(read.Text, u(c.text));
        EXPECT_EQ(read.Formats, c.formats);
        const QString written = QATextToMarkup(read.Text, read.Formats);
        EXPECT_EQ(written, u(c.written));
        EXPECT_EQ(QAMarkupToText(written), read);
    }
}

TEST(QAEditorsMarkup, WriterKeepsTypedTildesAndCombinedStylesReadable)
{
    // A typed "~" becomes its look-alike, so it is not read back as a code.
    const QString tilde = QATextToMarkup(u("5 ~ 6 ~Bob"), QByteArray(10, 0));
    EXPECT_EQ(tilde, u("5 ∼ 6 ∼Bob"));
    EXPECT_EQ(QAMarkupToText(tilde).Text, u("5 ∼ 6 ∼Bob"));
    // Bold and italic together cannot be stored: the first style is kept.
    const QString both = QATextToMarkup(u("ab"), bytes({3, 3}));
    EXPECT_EQ(both, u("~Bab~b"));
    EXPECT_EQ(QAMarkupToText(both).Formats, bytes({1, 1}));
}

TEST(QAEditorsMarkup, SeparatorsWordsAndQuotes)
{
    EXPECT_EQ(QAWordEndingAt(u("say \"goez"), 9), u("goez"));
    EXPECT_EQ(QAWordEndingAt(u("abc1def"), 7), u("def"));
    EXPECT_EQ(QAWordEndingAt(u("abc "), 4), QString());
    EXPECT_EQ(QAWordEndingAt(u("abc"), 99), u("abc"));
    EXPECT_EQ(QAUnknownWordMessage(u("goez")), u("Chữ ~B\"goez\" ~Bkhông có trong từ điển!"));
    struct Quote {
        const char* text;
        int pos;
        char typed;
        char16_t expected;
    };
    const Quote quotes[] = {
        {"", 0, '"', u'\u201C'},       {"say ", 4, '"', u'\u201C'}, {"say", 3, '"', u'\u201D'},
        {"(", 1, '\'', u'\u2018'},     {"it", 2, '\'', u'\u2019'},  {"x", 1, 'a', u'a'},
    };
    for (const Quote& q : quotes)
        EXPECT_EQ(QATypographicQuote(u(q.text), q.pos, QChar(q.typed)), QChar(q.expected)) << q.text;
}

// ---- the question editor ----

TEST(QAEditorsQuestion, LoadsTheContentTextAndWritesItBack)
{
    struct Case {
        const char* question;
        const char* answers;
        int correct;
        const char* markup;   // the question as written back
        const char* answerList;
        int checked;
    };
    const Case cases[] = {
        {"She ~Bgoes~b to ~Ischool~i.", "\r\ngo\r\n  goes \r\n\r\ngoing\r\n", 2, "She ~Bgoes~b to ~Ischool~i.",
         "go|goes|going", 2},
        {"~B~Iplain", "a\r\nb", 0, "plain", "a|b", 0},
        {"~Uline~u", "a\r\nb\r\nc", 9, "~Uline~u", "a|b|c", 0},
        {"two\r\nlines", "a", 1, "two\r\nlines", "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        EditorForm f;
        f.ques->SetDataText(u(c.question), u(c.answers), c.correct);
        const TQAGUIQuesControl::TQAQuestionData data = f.ques->GetData();
        EXPECT_EQ(data.Question, u(c.markup));
        EXPECT_EQ(f.answersText(), u(c.answerList));
        EXPECT_EQ(f.ques->GetCorrectAnswer(), c.checked);
        // The writer's form reads back as the same question.
        const std::vector<TQAQuestion> parsed = ParseQAContent(f.ques->GetDataText());
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed[0].Question, u(c.markup));
        EXPECT_EQ(parsed[0].Answers.join(u'|'), u(c.answerList));
        EXPECT_EQ(parsed[0].Correct, c.checked);
    }
    EditorForm f;
    f.ques->SetDataText(u("She ~Bgoes~b to ~Ischool~i."), u("go\r\ngoes\r\ngoing"), 2);
    f.save("qa_editors_question");
}

TEST(QAEditorsQuestion, AnswerCountRules)
{
    EditorForm f;
    f.ques->NewQuestion();
    EXPECT_EQ(f.ques->Answers().size(), 4u);
    EXPECT_EQ(f.answersText(), u("|||"));
    // Removing never leaves fewer than three; the rest are numbered again from 1.
    f.ques->Answers()[0]->SetAnswerText(u("first"));
    f.ques->Answers()[3]->SetAnswerText(u("last"));
    f.ques->RemoveAnswer(f.ques->Answers()[1]);
    EXPECT_EQ(f.ques->Answers().size(), 3u);
    f.ques->RemoveAnswer(f.ques->Answers()[1]);
    EXPECT_EQ(f.ques->Answers().size(), 3u);
    EXPECT_EQ(f.answersText(), u("first|last|"));
    for (std::size_t i = 0; i < f.ques->Answers().size(); ++i) {
        EXPECT_EQ(f.ques->Answers()[i]->AnswerNumber(), int(i) + 1);
        EXPECT_EQ(f.ques->Answers()[i]->ckAnswer->Text(), QStringLiteral("Answer %1:").arg(i + 1));
    }
    // AddMore adds one and tells the host.
    const int before = f.changes;
    f.ques->AddMoreClick();
    EXPECT_EQ(f.ques->Answers().size(), 4u);
    EXPECT_GT(f.changes, before);

    // A pasted question of one line gets three empty answers; blank lines give none.
    f.ques->ImportFromText(u("Only the ~Bquestion~b"));
    EXPECT_EQ(f.answersText(), u("||"));
    f.ques->ImportFromText(u("Q?\r\n\r\n  yes \r\n   \r\nno\r\nmaybe\r\nnever"));
    EXPECT_EQ(f.answersText(), u("yes|no|maybe|never"));
    EXPECT_EQ(f.ques->GetData().Question, u("Q?"));
    // An empty paste changes nothing.
    f.ques->ImportFromText(QString());
    EXPECT_EQ(f.answersText(), u("yes|no|maybe|never"));
    f.save("qa_editors_imported");
}

TEST(QAEditorsQuestion, OneCorrectAnswerAndValidity)
{
    EditorForm f;
    f.ques->SetDataText(QString(), u("a\r\nb\r\nc"), 1);
    EXPECT_FALSE(f.ques->IsValidQuestion());
    EXPECT_TRUE(f.ques->IsValidAnswers());
    // Checking another answer clears the first: the boxes share the question's group.
    f.ques->Answers()[2]->SetCorrect(true);
    EXPECT_FALSE(f.ques->Answers()[0]->GetCorrect());
    EXPECT_EQ(f.ques->GetCorrectAnswer(), 3);
    EXPECT_EQ(f.ques->Answers()[0]->ckAnswer->GroupName(), u("3"));
    f.ques->Answers()[1]->SetAnswerText(u("   "));
    EXPECT_FALSE(f.ques->IsValidAnswers());
    f.ques->SetDataText(u("   "), QString(), 0);
    EXPECT_FALSE(f.ques->IsValidQuestion());
    EXPECT_TRUE(f.ques->IsValidAnswers()); // no answers
    f.ques->SetDataText(u("Why?"), QString(), 0);
    EXPECT_TRUE(f.ques->IsValidQuestion());
}

TEST(QAEditorsQuestion, WrittenFieldsStayInTheirPlace)
{
    EditorForm f;
    f.ques->SetDataText(u("a\\b"), u("x"), 2);
    // An answer pasted with a line break, and backslashes that would end a field.
    f.ques->Answers()[0]->SetAnswerText(u("one\r\ntwo"));
    f.ques->AddMoreClick();
    f.ques->Answers()[1]->SetAnswerText(u("c:\\d"));
    f.ques->Answers()[1]->SetCorrect(true);
    const std::vector<TQAQuestion> parsed = ParseQAContent(f.ques->GetDataText());
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].Question, u("a/b"));
    EXPECT_EQ(parsed[0].Answers, QStringList({u("one two"), u("c:/d")}));
    EXPECT_EQ(parsed[0].Correct, 2);
}

TEST(QAEditorsQuestion, TypedTildeAndStyleButtons)
{
    EditorForm f;
    f.ques->NewQuestion();
    f.ques->docQuestion->InsertTextAtCaret(u("5 ~ 6 ~Bob"));
    EXPECT_EQ(f.ques->GetData().Question, u("5 ∼ 6 ∼Bob"));
    const std::vector<TQAQuestion> parsed = ParseQAContent(f.ques->GetDataText());
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].Question, u("5 ∼ 6 ∼Bob"));

    // Bold then italic on the same word leaves italic only: what is stored reloads as shown.
    f.ques->SetDataText(u("word"), u("a"), 0);
    editor::TDocumentCharacters& chars = f.ques->docQuestion->Characters();
    chars.SetSelStart(0);
    chars.SetSelLength(4);
    f.ques->cmdBoldClick();
    EXPECT_EQ(f.ques->GetData().Question, u("~Bword~b"));
    EXPECT_TRUE(f.ques->cmdBold->IsPressed());
    f.ques->cmdItalicClick();
    EXPECT_EQ(f.ques->GetData().Question, u("~Iword~i"));
    EXPECT_FALSE(f.ques->cmdBold->IsPressed());
    EXPECT_TRUE(f.ques->cmdItalic->IsPressed());
    f.ques->cmdItalicClick();
    EXPECT_EQ(f.ques->GetData().Question, u("word"));
    EXPECT_FALSE(f.ques->cmdItalic->IsPressed());
    f.ques->cmdUnderlineClick();
    EXPECT_EQ(f.ques->GetData().Question, u("~Uword~u"));
    f.save("qa_editors_styles");
}

// ---- the answer editor ----

TEST(QAEditorsAnswer, SpellingAsTheLearnerTypes)
{
    EditorForm f;
    f.ques->SetDataText(u("Q"), u("x\r\ny\r\nz"), 0);
    TQAGUIAnsControl* a = f.ques->Answers()[0];
    struct Typed {
        const char* text; // the edit's text before the key
        char key;
        const char* message;
    };
    const Typed cases[] = {
        {"she goez", ' ', "Chữ ~B\"goez\" ~Bkhông có trong từ điển!"},
        {"she goes", ',', ""},
        {"school", '?', ""},
        {"shcool", '1', "Chữ ~B\"shcool\" ~Bkhông có trong từ điển!"},
    };
    for (const Typed& t : cases) {
        SCOPED_TRACE(t.text);
        a->SetAnswerText(u(t.text));
        f.spelling.clear();
        QChar key(t.key);
        a->ContentKeyPressed(key);
        ASSERT_EQ(f.spelling.size(), 1u);
        EXPECT_EQ(f.spelling[0], u(t.message));
    }
    // A letter checks nothing; leaving the edit checks its last word.
    a->SetAnswerText(u("goes skool"));
    f.spelling.clear();
    QChar letter(u'k');
    a->ContentKeyPressed(letter);
    EXPECT_TRUE(f.spelling.empty());
    a->ContentExit();
    ASSERT_EQ(f.spelling.size(), 1u);
    EXPECT_EQ(f.spelling[0], QAUnknownWordMessage(u("skool")));
    // Quotes become typographic as they are typed.
    a->SetAnswerText(u("say "));
    QChar quote(u'"');
    a->ContentKeyPressed(quote);
    EXPECT_EQ(quote, QChar(u'\u201C'));
    f.save("qa_editors_answers");
}

TEST(QAEditorsAnswer, EnterMovesToTheNextAnswerOrAddsOne)
{
    EditorForm f;
    f.ques->SetDataText(u("Q"), u("a\r\nb\r\nc"), 0);
    QChar enter(u'\r');
    f.ques->Answers()[0]->ContentKeyPressed(enter);
    EXPECT_TRUE(enter.isNull()); // no line break goes into an answer
    EXPECT_EQ(f.ques->Answers().size(), 3u);
    QChar again(u'\r');
    f.ques->Answers()[2]->ContentKeyPressed(again);
    EXPECT_EQ(f.ques->Answers().size(), 4u);
    EXPECT_EQ(f.ques->Answers()[3]->AnswerNumber(), 4);
}

TEST(QAEditorsLookup, DoubleClickLooksUpShortSelections)
{
    EditorForm f;
    const QString thirty(30, u'a'), thirtyOne(31, u'b');
    f.ques->SetDataText(thirty + u' ' + thirtyOne, u("word\r\n") + thirtyOne, 0);
    editor::TDocumentCharacters& chars = f.ques->docQuestion->Characters();
    chars.SetSelStart(0);
    chars.SetSelLength(30);
    f.ques->QuestionDblClick();
    chars.SetSelStart(31);
    chars.SetSelLength(31);
    f.ques->QuestionDblClick();
    chars.SetSelLength(0);
    f.ques->QuestionDblClick();
    for (TQAGUIAnsControl* a : f.ques->Answers()) {
        a->edContent->SelectAll();
        a->ContentDblClick();
    }
    EXPECT_EQ(f.shell.looked, std::vector<QString>({thirty, u("word")}));
}

TEST(QAEditorsQuestion, MarksUnknownWordsAsTheLearnerTypes)
{
    EditorForm f;
    f.ques->NewQuestion();
    editor::TFormatEditor* doc = f.ques->docQuestion;
    const auto type = [doc](const QString& text) {
        for (QChar c : text) {
            std::uint16_t key = 0;
            QChar ch = c;
            doc->KeyDown(key, ch, {});
        }
    };
    const auto marked = [doc](int i) { return (doc->EditorInfo()->FormatBuffer()[i] & 0x80) != 0; };
    type(u("She goez to shcool "));
    ASSERT_EQ(doc->PlainText(), u("She goez to shcool "));
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(marked(i), (i >= 4 && i < 8) || (i >= 12 && i < 18)) << i;
    f.save("qa_editors_question_spelling");
}

} // namespace
