#pragma once
// TReaderWordList: the reader's word page, the learner's word list of the open chapter. The
// learner types a word and a short meaning (or takes the word from the page by a double click
// or a long press), looks words up in the dictionary and adds them to the list. The list is
// stored per chapter in the book's reading vocabulary (reading_vocabulary.h): the plain texts
// of the rows, "word: meaning", joined by backslashes. The whole list can also be copied into
// the learner's working word list of the vocabulary study.
//
// The reader frame owns the object and forwards the page view's text clicks and long presses.
// A list whose store failed stays in memory and modified, so the next chapter change or the
// closing tries again. Main thread only.

#include "platform/core/types.h"

#include <QString>

#include <cstdint>

namespace lumora::base {
class TDexButton;
}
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

class TReaderWordList {
public:
    // Builds the word page's controls inside layoutVocs (owned by owner).
    TReaderWordList(ui::TComponent* owner, ui::TLayout* layoutVocs, editor::TDocumentView* docRead);
    ~TReaderWordList();
    TReaderWordList(const TReaderWordList&) = delete;
    TReaderWordList& operator=(const TReaderWordList&) = delete;

    // Shows the stored words of the book's record (the open chapter).
    void LoadChapterWords(database::TODFObj* book, int record);
    // Stores a changed list. Always lets the caller go on: a failed store is shown and the
    // list stays modified for the next try.
    bool SaveChapterWords();
    void ClearWords();
    bool HasRows() const;
    // cmdAdd follows: a read-only reader adds nothing.
    void SetReadOnly(bool value);
    // Forwarded by the frame from docRead.
    void docReadTextClick();
    void docReadLongPressed();
    bool Modified() const { return FWordModified; }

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
    ui::TLayout* FLayout = nullptr;
    editor::TDocumentView* FDocRead = nullptr;
    database::TODFObj* FBook = nullptr;
    int FRecord = -1;
    bool FReadOnly = false;
    bool FWordModified = false;
};

} // namespace lumora::lessons
