#pragma once
// The editors of one library entry's questions: TQAGUIQuesControl edits one question (a rich
// text with bold, italic and underline, ruled lines under it) and holds one TQAGUIAnsControl
// per answer (a check box marking the correct answer and a one-paragraph edit for its text).
// The Q&A library page stacks question editors vertically.
//
// A question editor turns itself into one question of the Q&A content text (qa_formats.h)
// and back. The question's styles are kept one at a time, as the "~" markup reads them: the
// loader lets a second toggle end the first style instead of adding to it, so the style
// buttons too replace the style on the selection rather than combine them, and what the
// learner sees always comes back the same after a save. A "~" the learner types is written
// as "∼" (U+223C): it looks the same and is not read back as a code. The answers' texts are
// fitted for their field (no backslash, no line break) by the content writer.
//
// Rules of the answers: a new question has four empty answers, an import at least three, and
// a removal never leaves fewer than three (an empty one is added). Checking one answer clears
// the others: their check boxes share the question's index as group name.
//
// Spelling: a word-break typed in the question marks or unmarks the word before it; a
// separator typed in an answer (or leaving the edit) checks the word that ends there and
// reports it through OnSpelling (an empty message for a known word). Words are looked up in
// the search set with SetSpellingSearch, else in the dictionary module's. A double click on a
// selection of 1 to 30 characters looks it up in the main window's references panel.
//
// Main thread only. Nothing here throws.

#include "platform/ui/frame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora::ui {
class TLayout;
class TRectangle;
}
namespace lumora::base {
class TDexButton;
class TDEXImage;
}
namespace lumora::controls {
class TDFCheckbox;
class TFxLabel;
class TMultilineDibEdit;
}
namespace lumora::editor {
class TFormatEditor;
}
namespace lumora::dictionaries {
class TDictSearch;
}

namespace lumora::lessons {

// ---- the question's markup, without the control ----

// The format bytes of a question's characters: plain, bold, italic, underlined (each also the
// font-table entry of the question editor).
inline constexpr std::uint8_t kQAPlain = 0;
inline constexpr std::uint8_t kQABold = 1;
inline constexpr std::uint8_t kQAItalic = 2;
inline constexpr std::uint8_t kQAUnderline = 4;

// A question's plain text with one format byte per character.
struct TQAMarkedText {
    QString Text;
    QByteArray Formats;
    bool operator==(const TQAMarkedText&) const = default;
};

// Reads question markup: "~B", "~I", "~U" (either case) switch the style (on from plain,
// off to plain when any style is on) and are dropped, "~" before any other character drops
// both; a NUL, LF or CR gets format 0, every other character the current style.
TQAMarkedText QAMarkupToText(QStringView markup);
// Writes the text with its format bytes as markup that QAMarkupToText reads back to the same
// text and formats: one style at a time (a byte with several style bits keeps the first of
// bold, italic, underline), every style closed at the end, a "~" of the text written "∼".
QString QATextToMarkup(QStringView text, QByteArrayView formats);

// The characters that end a word in an answer: NUL, tab, LF, CR, space, ! " ( ) , . : ; ?
// and the digits.
bool IsQAAnswerSeparator(QChar ch);
// The word (run of non-separators) that ends just before position end of text.
QString QAWordEndingAt(QStringView text, int end);
// The message of the spelling check for an unknown word.
QString QAUnknownWordMessage(const QString& word);
// The quote that typing '"' or '\'' enters at position pos of text: the opening one at the
// start or after a separator, the closing one otherwise. Other characters come back as given.
QChar QATypographicQuote(QStringView text, int pos, QChar typed);

using TQATextWrongSpelling = std::function<void(ui::TObject* sender, const QString& message)>;

// ---- the answer editor ----

class TQAGUIAnsControl : public ui::TFrame {
public:
    explicit TQAGUIAnsControl(ui::TComponent* owner);
    ~TQAGUIAnsControl() override;

    void SetImage(base::TDEXImage* checkImages, base::TDEXImage* removeImage);
    void SetGroupIndex(int index);
    // The text without white space at its ends.
    QString GetAnswerText() const;
    void SetAnswerText(const QString& text);
    int AnswerNumber() const { return FNumber; }
    void SetAnswerNumber(int number);
    bool GetCorrect() const;
    void SetCorrect(bool correct);
    // Where unknown words are looked up (the dictionary module's search when not set).
    void SetSpellingSearch(dictionaries::TDictSearch* search) { FSearch = search; }

    // A character typed into the edit (the edit's key press): Enter moves on, quotes become
    // typographic, a separator checks the word before it.
    void ContentKeyPressed(QChar& ch);
    // Leaving the edit checks its last word.
    void ContentExit();
    // A double click in the edit: the selection is looked up.
    void ContentDblClick();

    void Resize() override;

    controls::TDFCheckbox* ckAnswer = nullptr;
    controls::TMultilineDibEdit* edContent = nullptr;
    base::TDexButton* cmdRemove = nullptr;

    ui::TNotifyEvent FOnContentResize;
    ui::TNotifyEvent FOnChanged;
    ui::TNotifyEvent FOnRemove;
    ui::TNotifyEvent FOnNextItem;
    TQATextWrongSpelling FOnSpelling;

private:
    void checkWordEndingAt(int end);
    void contentResized();

    std::int32_t FNumber = 0;
    dictionaries::TDictSearch* FSearch = nullptr; // not owned
};

// ---- the question editor ----

class TQAGUIQuesControl : public ui::TFrame {
public:
    explicit TQAGUIQuesControl(ui::TComponent* owner);
    ~TQAGUIQuesControl() override;

    void SetImages(base::TDEXImage* checkImages, base::TDEXImage* deleteImage, base::TDEXImage* boldImage,
                   base::TDEXImage* italicImage, base::TDEXImage* underlineImage, base::TDEXImage* importImage);
    // An empty question: the question area 64 high and four empty answers.
    void NewQuestion();
    // A question read from the content text: its markup, its answers one a line, the correct
    // answer's number from 1 (0 or a number beyond the answers checks none).
    void SetDataText(const QString& question, const QString& answers, int correct);
    // The question in the writer's form of the content text.
    QString GetDataText() const;
    // The question as the content writer takes it (markup, correct number, trimmed answers).
    struct TQAQuestionData {
        QString Question;
        int Correct = 0;
        QStringList Answers;
    };
    TQAQuestionData GetData() const;
    // Pasted lines: the first is the question's markup, every later non-blank line an answer;
    // at least three answers. An empty text does nothing.
    void ImportFromText(const QString& text);
    int GetCorrectAnswer() const;
    bool IsValidQuestion() const;
    bool IsValidAnswers() const;
    void Rearrange();
    int QuesIndex() const { return FQuesIndex; }
    void SetQuesIndex(int index);
    bool CanRemove() const { return FCanRemove; }
    void SetCanRemove(bool on);
    void SetSpellingSearch(dictionaries::TDictSearch* search);

    const std::vector<TQAGUIAnsControl*>& Answers() const { return FAnswers; }
    // The work of the buttons and of AddMore.
    void cmdBoldClick();
    void cmdItalicClick();
    void cmdUnderlineClick();
    void AddMoreClick();
    void RemoveAnswer(TQAGUIAnsControl* answer);
    // A double click in the question: the selection is looked up.
    void QuestionDblClick();

    void Resize() override;

    // The question area: it paints one ruled line under each laid-out line of the question.
    ui::TLayout* ltQuestion = nullptr;
    ui::TLayout* ltQuesTop = nullptr;
    controls::TFxLabel* lbQuestion = nullptr;
    base::TDexButton* cmdBold = nullptr;
    base::TDexButton* cmdItalic = nullptr;
    base::TDexButton* cmdUnderline = nullptr;
    base::TDexButton* cmdRemove = nullptr;
    editor::TFormatEditor* docQuestion = nullptr;
    ui::TControl* Line1 = nullptr;
    base::TDexButton* cmdImport = nullptr;
    // A dotted line: clicking it adds an answer.
    ui::TControl* AddMore = nullptr;

    ui::TNotifyEvent FOnContentResize;
    ui::TNotifyEvent FOnChanged;
    ui::TNotifyEvent FOnRemove;
    ui::TNotifyEvent FOnImport;
    TQATextWrongSpelling FOnSpelling;

private:
    class TRuledArea;
    class TDottedLine;
    TQAGUIAnsControl* addAnswer(const QString& text);
    void freeAnswer(TQAGUIAnsControl* answer);
    void clearAnswers();
    void arrangeAnswers();
    void loadMarkup(const QString& markup);
    void sizeQuestionArea();
    void toggleOneStyle(int style);
    void updateStyleButtons();
    void contentHeightChanged();
    void changed();

    std::vector<TQAGUIAnsControl*> FAnswers; // owned by the frame as components
    std::int32_t FCurrentHeight = 0;
    std::int32_t FCurrentWidth = 0;
    std::int32_t FQuesIndex = 0;
    bool FCanRemove = false;
    bool FUpdating = false;
    base::TDEXImage* dexDelete = nullptr; // not owned
    base::TDEXImage* dexChecks = nullptr; // not owned
    dictionaries::TDictSearch* FSearch = nullptr; // not owned
};

} // namespace lumora::lessons
