#pragma once
// TQAImportFrm: the frame in which the learner pastes questions from elsewhere, marks them up
// with the import tags (qa_import.h) by hand or with the automatic formatter, checks their
// spelling and imports them. The Q&A library page shows it in place of its question column.
//
// Form: a white rounded panel holding, from the top, the caption "~BPaste or edit text
// here:" with the help text (lbHelp), the document editor docContent (default font
// "Merriweather" 14) and at the bottom the buttons "Import", "Cancel" and "Check Spelling",
// the automatic formatting group (ltAutoFormat: "Answers in each question:" with the spin box
// edAnswers, 3 to 6, initially 4, and "Format") and the hidden spelling panel panSpelling
// ("Checking spelling..." with ProgressBar1).
//
// Import: an empty text is refused with "Nội dung rỗng."; a faulty question stops the import
// with its message and its line selected in the editor, nothing handed on. Otherwise OnImport
// fires; the host appends the questions (parsing ImportText() with its own handler) and
// answers whether they were stored. The text is cleared only then, so a failed store keeps
// what the learner pasted.
//
// Format asks first (the current formats are dropped) and then loads the formatted lines
// back, the tags in red bold Arial 14. Check Spelling marks the unknown words of the text
// through the dictionary's spelling check, a batch of words a step (SpellingTimer ticks; the
// learner keeps typing meanwhile), with the button hidden and the progress shown until the
// run ends.
//
// Messages go to the main form (services::AppMessageDialog). Main thread only.

#include "platform/ui/frame.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace lumora::ui {
class TLayout;
class TRectangle;
class TTimer;
}
namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TAdvSpinBox;
class TFxLabel;
}
namespace lumora::editor {
class TFormatEditor;
}
namespace lumora::dictionaries {
class TDictSearch;
}

namespace lumora::lessons {

class TEditorSpellingRun;

inline const QString kImportHelpText = QStringLiteral(
    "Dùng công cụ này để dễ dàng paste một đề thi từ nguồn khác thành dữ liệu của Lumora.Để chương trình nhận "
    "dạng được bài tập, bạn định dạng theo cách sau: Mỗi đầu câu, dùng các ký hiệu: ~M[Q]~m cho biết là câu "
    "hỏi; ~M[ ]~m: đáp án; ~M[X]~m: đáp án đúng. Các câu hỏi và đáp án phải ngăn cách nhau bằng ngắt đoạn "
    "(Enter).");
inline const QString kImportFormatQuestion = QStringLiteral(
    "Khi bạn bạn thực hiện tự động định dạng, tất cả các định dạng hiện thời sẽ bị bỏ. Bạn có thật sự muốn làm "
    "vậy không?");

class TQAImportFrm : public ui::TFrame {
public:
    explicit TQAImportFrm(ui::TComponent* owner);
    ~TQAImportFrm() override;

    // The host's import: true when it stored the questions (the text is cleared then).
    std::function<bool(TQAImportFrm* sender)> OnImport;
    ui::TNotifyEvent OnCancel;

    // The text the learner pasted or edited.
    QString ImportText() const;
    void SetImportText(const QString& text);

    // The buttons' work.
    void cmdImportClick();
    void cmdCancelClick();
    void cmdFormatClick();
    void cmdCheckSpellingClick();
    // The formatter's run (after the question).
    void AutoFormatImportText();
    // Where the spelling check looks words up (the dictionary module's search when not set).
    void SetSpellingSearch(dictionaries::TDictSearch* search) { FSearch = search; }
    // One step of a running spelling check (SpellingTimer's tick); false once it has ended.
    bool SpellingStep();
    bool SpellingRunning() const;

    ui::TRectangle* panContent = nullptr;
    controls::TFxLabel* lbCaption = nullptr;
    controls::TFxLabel* lbHelp = nullptr;
    editor::TFormatEditor* docContent = nullptr;
    ui::TLayout* ltBottom = nullptr;
    base::TDexButton* cmdImport = nullptr;
    base::TDexButton* cmdCancel = nullptr;
    base::TDexButton* cmdCheckSpelling = nullptr;
    ui::TLayout* ltAutoFormat = nullptr;
    controls::TFxLabel* lbAutoFormat = nullptr;
    controls::TFxLabel* lbAnswers = nullptr;
    controls::TAdvSpinBox* edAnswers = nullptr;
    base::TDexButton* cmdFormat = nullptr;
    ui::TRectangle* panSpelling = nullptr;
    controls::TFxLabel* lbSpelling = nullptr;
    ui::TRectangle* ProgressBar1 = nullptr;
    ui::TRectangle* ProgressFill = nullptr;
    ui::TTimer* SpellingTimer = nullptr;

private:
    void loadTaggedLines(const QStringList& lines);
    void selectLine(int line);
    void showProgress(int done, int total);
    void endSpelling();

    dictionaries::TDictSearch* FSearch = nullptr; // not owned
    std::unique_ptr<TEditorSpellingRun> FSpelling;
};

} // namespace lumora::lessons
