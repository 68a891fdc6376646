#pragma once
// The library work of the Q&A library page (task 9): the name a new entry is given, deleting
// an entry without losing the request of any other, storing a request when an entry is
// saved, and turning a pasted text of many questions into entries.
//
// Requests are shared: an entry whose "ReqIdx" is k > 0 shows the request stored in record
// k. Every operation here keeps each entry showing the request it showed before: a deleted
// entry's request is copied to the entries that used it, and the numbers that point past it
// follow the records as they move down. A request the learner edited is stored, never
// dropped for a shared one, and an imported entry always has a request to show.
//
// Main thread only (tables). Nothing throws.

#include "lessons/exams/qa_formats.h"
#include "lessons/exams/qa_import.h"

#include "platform/ui/form.h"
#include "services/module_frame.h"
#include "editor/composite_editor.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace lumora::database {
class TODFObj;
class TODFList;
}
namespace lumora::ui {
class TLayout;
class TSmallScrollBar;
class TSwitch;
}
namespace lumora::base {
class TDexButton;
class TDEXImage;
class TDibObject;
}
namespace lumora::dictionaries {
class TDictSearch;
}
namespace lumora::controls {
class TFxLabel;
class TMultilineDibEdit;
}
namespace lumora::editor {
class TFormatEditor;
}

namespace lumora::lessons {

// Messages of the page, as the learner sees them.
inline const QString kQALibNoName = QStringLiteral("Bạn cần nhập tên để tiện tham khảo!");
inline const QString kQALibNoRequest = QStringLiteral("Xin vui lòng nhập lời yêu cầu!");
inline const QString kQALibEmptyQuestion = QStringLiteral("Bạn không thể để câu hỏi trống!");
inline const QString kQALibEmptyAnswer = QStringLiteral("Bạn không thể để đáp án trống!");
inline const QString kQALibNoCorrect = QStringLiteral("Hãy xác định đáp án nào là đáp án đúng!");
inline const QString kQALibNotOpened = QStringLiteral("Không mở được file cơ sở dữ liệu!");
inline const QString kQALibInvalidFile = QStringLiteral("File không hợp lệ. Vui lòng chọn file khác!");
inline const QString kQALibReadOnly = QStringLiteral("Bạn không có quyền sửa đổi file này!");
inline const QString kQALibAskSave =
    QStringLiteral("Bạn đã nhập nội dung cho câu trắc nghiệm. Bạn có muốn lưu không?");
inline const QString kQALibAskDelete = QStringLiteral("Bạn thật sự muốn xóa bài tập đang chọn?");
// The name from which a new library's first entry is numbered.
inline const QString kQAFirstLastName = QStringLiteral("00000000");

// The name after lastName: the run of decimal digits at its end (never its first character)
// plus one, written with at least as many digits. Empty when there is no such run, so the
// entry check asks the learner for a name instead of inventing one.
QString QANextName(const QString& lastName);

// What the checks of an entry say: empty when the entry may be saved.
struct TQAEntryDraft {
    QString Name;
    bool HasRequest = false;              // a request is shared or the request editor holds text
    std::vector<TQAQuestion> Questions;   // the question editors' contents, in order
};
QString CheckQAEntry(const TQAEntryDraft& draft);

// How an entry's request is stored on saving. The page reuses currentRequest when the switch
// is on; an entry never points at itself, and a request edited on screen is stored as the
// entry's own instead of being dropped for the shared one.
struct TQARequestChoice {
    std::int32_t ReqIdx = 0;    // written to "ReqIdx"
    bool StoreOwn = true;       // the request editor's document goes to "Request"
    bool operator==(const TQARequestChoice&) const = default;
};
TQARequestChoice QASaveRequest(std::uint32_t currentIndex, std::uint32_t currentRequest, bool reuse,
                               bool requestEdited);

// Deletes record recNo of an open, writable library and compacts the table. Entries that
// showed the deleted entry's request keep it (the first of them stores a copy, the others
// point at that one) and every "ReqIdx" past recNo follows its record down. False, the
// library as it was apart from those copies, when the table is not writable, recNo is no
// record or the compaction failed.
bool DeleteQALibraryEntry(database::TODFObj* table, std::uint32_t recNo);

// Appends one entry per question of the import text, each named after lastName (which
// follows the names given). They share the request of record currentRequest, or, when that
// is 0, the request document given, stored with the first entry. The number of entries
// appended; 0 with fault set when the text has a faulty question or no request is at hand
// (kQALibNoRequest), nothing appended then.
std::size_t ImportQALibraryText(database::TODFObj* table, QStringView text, std::uint32_t currentRequest,
                                const QByteArray& request, QString& lastName, TImportFault* fault = nullptr);

class TQAGUIQuesControl;
class TQAImportFrm;
class TEditorSpellingRun;

inline const QString kQALibraryTitle = QStringLiteral("Create Q&A Library");
inline const QString kQALibraryFilter = QStringLiteral("Q&A Database Files (*.odf)|*.odf");
inline const QString kQALibraryHelp = QStringLiteral(
    "Bấm ~BNew~b để tạo một thư viện mới; hoặc bấm ~BOpen~b để mở một thư viện có sẵn.");

// The interface pack's pictures of the page and of its question editors.
inline constexpr int kQALibBackgroundImage = 261;
inline constexpr int kQALibPaperImage = 262;
inline constexpr int kQALibNewImage = 263;
inline constexpr int kQALibOpenImage = 264;
inline constexpr int kQALibSaveImage = 265;
inline constexpr int kQALibImportTextImage = 266;
inline constexpr int kQALibChecksImage = 267;
inline constexpr int kQALibBoldImage = 268;
inline constexpr int kQALibItalicImage = 269;
inline constexpr int kQALibUnderlineImage = 270;
inline constexpr int kQALibDeleteImage = 271;
inline constexpr int kQALibAddImage = 272;
inline constexpr int kQALibImportImage = 273;
inline constexpr int kQALibDeleteEntryImage = 274;
inline constexpr int kQALibReqFormatImage = 275;

// TLMQALibraryFrm: task 9, where the learner opens or creates a library, walks its entries in
// a list and edits one entry at a time: its name, its request (its own, or the one on screen
// reused), its questions in a stack of question editors and a passage. Whole texts of
// questions are turned into entries through the import frame. Unsaved changes are never
// dropped without asking: moving to another entry, starting a new one, importing and closing
// the task all ask first, and a Cancel (or a save that fails its check) keeps the entry.
//
// The questions stand in Container, which scrolls vertically (the wheel, and the focused
// control kept above the on-screen keyboard, with room below the last question for it).
// The request and passage editors mark an unknown word when a word-break is typed after it;
// "Check spelling" marks the passage's unknown words a batch per timer tick, its progress
// shown meanwhile. The delete button stands at the right end of the list's current row.
class TLMQALibraryFrm : public services::TLMChildFrm {
public:
    explicit TLMQALibraryFrm(ui::TComponent* owner = nullptr);
    ~TLMQALibraryFrm() override;

    bool QueryClose() override;

    // Checks the library at path (telling the learner what is wrong) and opens it on entry 1.
    bool OpenLibrary(const QString& path);
    // A new empty library at path, opened with a new entry.
    bool CreateQALibraryFile(const QString& path);
    // Shows record r (asking to save first); false when the entry on screen stays.
    bool ShowEntry(std::uint32_t r);
    // Checks and stores the entry on screen; false (nothing written) when the check fails.
    bool SaveEntry();
    // cmdSave: saves, then starts a new entry.
    void cmdSaveClick();
    // cmdAddNew: a new entry with one empty question and the next name.
    bool StartNewEntry();
    void cmdAddQuestionClick();
    // cmdDelete: the current entry, after the learner confirmed.
    void cmdDeleteClick();
    void cmdOpenClick();
    void cmdNewClick();
    void cmdImportTextClick();
    // The import frame's import: the questions become entries; true when they were stored.
    bool ImportQuestions(TQAImportFrm* sender);
    // Quick import into question editor index (from 0).
    void OpenQuickImport(int index);
    void cmdStartImportClick();
    // cmdReqFormat: the request editor's quick formatting tool.
    void cmdReqFormatClick();
    // cmdCheckSpelling: marks the passage's unknown words; the button comes back at the end.
    void cmdCheckSpellingClick();
    // One step of a running passage check (its timer's tick); false once it has ended.
    bool SpellingStep();
    bool SpellingRunning() const;
    // Where spelling looks words up (the dictionary module's search when not set).
    void SetSpellingSearch(dictionaries::TDictSearch* search);

    // Container's scroll position (0 at the top) and a scroll by dy, kept within the
    // questions (and the keyboard's room while it is shown).
    float ContainerScroll() const { return FScrollY; }
    void ScrollContainer(float dy);
    float ContainerScrollMax() const;

    bool KeyboardShown(const QRectF& vkBounds, float& needScrollHeight) override;
    void KeyboardHidden() override;
    bool KeyboardVisible() const { return FKeyboardVisible; }

    std::uint32_t CurrentIndex = 0;
    std::uint32_t CurrentRequest = 0;
    QString LastName;
    bool IsModified = false;

    // The save question (Yes, No or Cancel); a modal message box unless set.
    std::function<ui::TModalResult(const QString& message)> AskSave;
    // The open and save dialogs; the platform's unless set.
    editor::TEditorFileChooser FileChooser;

    const std::vector<TQAGUIQuesControl*>& Questions() const { return FQuestions; }
    database::TODFObj* Data = nullptr;

    ui::TLayout* panLeft = nullptr;
    controls::TFxLabel* lbList = nullptr;
    base::TDexButton* cmdAddNew = nullptr;
    base::TDexButton* cmdDelete = nullptr; // inside List, beside the current row
    database::TODFList* List = nullptr;
    ui::TLayout* ltMain = nullptr;
    ui::TLayout* panFile = nullptr;
    base::TDexButton* cmdOpen = nullptr;
    base::TDexButton* cmdNew = nullptr;
    controls::TFxLabel* lbFilename = nullptr;
    controls::TFxLabel* lbHelp = nullptr;
    ui::TLayout* ltContent = nullptr;
    ui::TLayout* ltQAs = nullptr;
    ui::TLayout* ltButtons = nullptr;
    controls::TMultilineDibEdit* edName = nullptr;
    ui::TSwitch* swReuseReq = nullptr;
    base::TDexButton* cmdSave = nullptr;
    base::TDexButton* cmdImportText = nullptr;
    ui::TLayout* ltEdit = nullptr;
    base::TDexButton* cmdReqFormat = nullptr;
    editor::TFormatEditor* docRequest = nullptr;
    ui::TLayout* Container = nullptr;
    ui::TSmallScrollBar* sbQuestions = nullptr; // Container's scroll, at its right edge
    ui::TLayout* ltMore = nullptr;
    base::TDexButton* cmdAddQuestion = nullptr;
    ui::TLayout* panImport = nullptr;
    controls::TMultilineDibEdit* edImport = nullptr;
    base::TDexButton* cmdStartImport = nullptr;
    base::TDexButton* cmdCancelImport = nullptr;
    controls::TFxLabel* lbSpelling = nullptr;
    ui::TLayout* panPassage = nullptr;
    editor::TFormatEditorForm* docPassage = nullptr;
    base::TDexButton* cmdCheckSpelling = nullptr;
    ui::TLayout* ltSpelling = nullptr;     // "Checking spelling..." and its progress bar
    ui::TLayout* ProgressBar1 = nullptr;
    TQAImportFrm* FImporter = nullptr;
    // The pictures the question editors draw with, from the interface pack.
    base::TDEXImage* dexChecks = nullptr;
    base::TDEXImage* dexBold = nullptr;
    base::TDEXImage* dexItalic = nullptr;
    base::TDEXImage* dexUnderline = nullptr;
    base::TDEXImage* dexDelete = nullptr;
    base::TDEXImage* dexImport = nullptr;
    base::TDEXImage* dexAdd = nullptr;
    // The page's background texture and the question column's nine-patch paper (null when
    // the pack lacks them).
    const base::TDibObject* Background() const { return FBackground.get(); }
    const base::TDibObject* Paper() const { return FPaper.get(); }

    void Resize() override;

private:
    // The learner's answer when there are changes: mrYes, mrNo, mrCancel; mrNone without.
    ui::TModalResult askToSave();
    // False when the learner cancelled or the save failed.
    bool settleChanges();
    void changed();
    void setModified(bool on);
    void freeQuestions();
    TQAGUIQuesControl* addQuestion();
    void arrangeQuestions();
    void loadContent(const QString& content);
    void showContent(bool libraryOpen);
    void refreshList(std::uint32_t current);
    QString chooseFile(bool save, const QString& start) const;
    bool checkLibrary(const QString& path);
    void loadPictures();
    void paintBackground(QPainter& canvas);
    void paintPaper(QPainter& canvas, const QRectF& r) const;
    void setEditorFaces(bool request, bool passage);
    void placeDeleteButton();
    void keepFocusAboveKeyboard();
    float questionsHeight() const;

    std::vector<TQAGUIQuesControl*> FQuestions; // owned by the page as components
    bool FUpdating = false;
    bool FRequestEdited = false;
    float FScrollY = 0;
    bool FArranging = false;
    float FSpellingPart = 0;
    bool FKeyboardVisible = false;
    QRectF FVKRect;
    dictionaries::TDictSearch* FSearch = nullptr; // not owned
    std::unique_ptr<base::TDibObject> FBackground;
    std::unique_ptr<base::TDibObject> FPaper;
    std::unique_ptr<TEditorSpellingRun> FPassageSpelling;
};

} // namespace lumora::lessons
