#pragma once
// TReaderWordList: the reader's word page, the learner's word list of the open chapter. The
// learner types a word and a short meaning (or takes the word from the page by a double click
// or a long press), looks words up in the dictionary and adds them to the list. The list is
// stored per chapter in the book's reading vocabulary (reading_vocabulary.h): the plain texts
// of the rows, "word: meaning", joined by backslashes, so a backslash never enters a row and
// a word never holds a colon. The whole list can also be copied into the learner's working
// word list of the vocabulary study.
//
// A list whose store failed is never dropped: the failure is shown, the list stays modified
// and, when the chapter is left all the same, it is kept in memory for that chapter, shown
// again when the chapter comes back and stored by the next save. The frame owns the object
// and forwards the page view's text clicks and long presses. Main thread only.

#include "platform/core/types.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace lumora::base {
class TDEXImage;
class TDexButton;
} // namespace lumora::base
namespace lumora::controls {
class TDibEdit;
class TFxLabel;
class TQRTListControl;
} // namespace lumora::controls
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
}
namespace lumora::ui {
class TComponent;
class TLayout;
} // namespace lumora::ui

namespace lumora::lessons {

inline const QString kReaderWordPrompt = QStringLiteral("từ để học");
inline const QString kReaderMeaningPrompt = QStringLiteral("nghĩa vắn tắt");
inline const QString kReaderWordExists =
    QStringLiteral("Từ \"%1\" đã có trong danh sách rồi. Bạn có muốn cập nhật lại ghi chú nghĩa của nó không?");
inline const QString kReaderWordHasColon =
    QStringLiteral("Từ không được chứa dấu hai chấm (:). Dấu hai chấm ngăn cách từ với nghĩa của nó.");
inline const QString kReaderDeleteWord = QStringLiteral("Bạn muốn xóa từ đang chọn trong danh sách?");
inline const QString kReaderCopyWords =
    QStringLiteral("Bạn thực sự muốn đưa các từ hiện thời vào danh sách học từ vựng?");
inline const QString kReaderWordsCopied = QStringLiteral("Các từ đã được đưa vào danh sách học từ vựng!");
inline const QString kReaderWordsNotCopied =
    QStringLiteral("Không đưa được %1 từ vào danh sách học từ vựng. Vui lòng thử lại!");

// The interface pack's glyphs of the page: cmdSearch, cmdAdd, cmdVocAdd, cmdWordDelete.
inline constexpr int kEntryReaderSearch = 13;
inline constexpr int kEntryReaderAdd = 200;
inline constexpr int kEntryReaderVocAdd = 201;
inline constexpr int kEntryReaderWordDelete = 203;

// A row of the list for a word and its meaning: the word and its colon bold in the list's
// second highlight colour, a blank, the meaning.
QString ReaderWordRow(const QString& word, const QString& meaning);
// A row's text without its highlight codes ("~N", "~n"): "word: meaning".
QString ReaderPlainRow(const QString& row);
// A stored piece as a row: "word: meaning" (the blanks after the colon dropped) in the row
// form, a piece without a colon as it stands.
QString ReaderPieceRow(const QString& piece);
// What a typed word or meaning may hold in a row: "\" separates the stored rows and "~"
// starts a list code, so they become "/" and "∼".
QString ReaderRowText(const QString& typed);

class TReaderWordList {
public:
    // Builds the word page's controls inside layoutVocs (owned by owner).
    TReaderWordList(ui::TComponent* owner, ui::TLayout* layoutVocs, editor::TDocumentView* docRead);
    ~TReaderWordList();
    TReaderWordList(const TReaderWordList&) = delete;
    TReaderWordList& operator=(const TReaderWordList&) = delete;

    // Shows the stored words of the book's record (the open chapter).
    void LoadChapterWords(database::TODFObj* book, int record);
    // Stores a changed list (and any list of this book kept from a failed store). Always
    // lets the caller go on: a failed store is shown and the list stays modified.
    bool SaveChapterWords();
    // Empties the page; a list not stored yet is kept for its chapter.
    void ClearWords();
    bool HasRows() const;
    // cmdAdd follows: disabled for a read-only book until the edits set it again.
    void SetReadOnly(bool value);
    // Forwarded by the frame from docRead.
    void docReadTextClick();
    void docReadLongPressed();
    bool Modified() const { return FWordModified; }

    // ---- handlers (public for tests) ----
    void edWordChange();
    void edWordKeyDown(std::uint16_t& key, ui::TShiftState shift);
    void cmdSearchClick();
    void edMeaningChange();
    void edMeaningKeyDown(std::uint16_t& key);
    void edMeaningEnter();
    void edMeaningExit();
    void cmdAddClick();
    void ListWordsChanged();
    void ListWordsMouseClicked();
    void ListWordsDblClick();
    void ListWordsKeyDown(std::uint16_t& key);
    void cmdWordDeleteClick();
    void cmdVocAddClick();

    // ---- operations ----
    void FillChapterWords(const QString& text);
    QString GetWordItemText(int index) const;
    int FindWord(const QString& word) const;
    void PutWordItem(const QString& entry, int index);
    void DeleteWord();
    void PickWordItem();
    QString WordListText() const;
    void AddWordsToVocabulary();

    // The record of the open chapter.
    int Record() const { return FRecord; }

    // ---- controls ----
    controls::TFxLabel* lbWord = nullptr;
    controls::TDibEdit* edWord = nullptr;
    base::TDexButton* cmdSearch = nullptr;
    controls::TFxLabel* lbMeaning = nullptr;
    controls::TDibEdit* edMeaning = nullptr;
    base::TDexButton* cmdAdd = nullptr;
    controls::TFxLabel* lbWordList = nullptr;
    base::TDexButton* cmdVocAdd = nullptr;
    controls::TQRTListControl* ListWords = nullptr;
    base::TDexButton* cmdWordDelete = nullptr;

private:
    void loadGlyphs(ui::TComponent* owner);
    void lookUpAndTake(const QString& text);
    void updateVocAdd();

    editor::TDocumentView* FDocRead = nullptr;
    database::TODFObj* FBook = nullptr;
    // The vocabulary file of the chapter shown, taken when it was loaded: the book component
    // may already name the next book when the page is cleared.
    QString FVocPath;
    int FRecord = -1;
    bool FWordModified = false;
    // Lists whose store failed, by vocabulary file and record.
    std::map<std::pair<QString, int>, QString> FUnsaved;
    // Counts the lists shown, so that an answer to a question about an earlier list is dropped.
    int FListNumber = 0;
    // Answers that arrive after the page is gone do nothing.
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
    base::TDEXImage* FGlyphs[4] = {};
};

} // namespace lumora::lessons
