#pragma once
// TLMReadingFrm: the reading module, task 4 of the main window ("Reading Books"). One book at
// a time from the Books folder (book_files.h):
//
//   layoutTools   the top strip: the library button (cmdBooks), the chapter panel's button
//                 (cmdShowList, only while the panel floats) and the book's title
//   panList       the chapter panel: the chapter list (ListChapters) and, on its second page,
//                 the chapter's word list (layoutVocs, reader_words.h); cmdNext switches the
//                 pages. Docked beside the reader while the frame is wider than 1000, else it
//                 slides in over a dimming shadow (lessons/common/sliding_list.h).
//   layoutMain    the reader: the chapter laid out as one page, or two pages side by side when
//                 the reader is wider than 800 in landscape, with running heads, page numbers
//                 and page buttons; below it the tool bar with the sound of audio books
//                 (reader_audio.h), the two text sizes and the help callout. panNoBook covers
//                 it while no book is open.
//
// Chapters are the book's records 2 to the last, in the order of their "Code" (equal codes in
// no fixed order), indented by their "Level" when the book has that field; a title with a
// colon shows the part before it highlighted on a line of its own. Turning past the last page
// of a chapter opens the next chapter; turning back from the first page opens the previous
// one at its last page.
//
// Books are only read here: the table is always opened read-only (the learner's words of a
// chapter go to the book's ".erv" file). The book, chapter, top text position and text size
// are remembered in the configuration ("ReadBook", "ReadChapter", "ReadIndex",
// "ReadFontSize") when the frame is freed and restored when it is made; a remembered book
// that is no longer a usable book, a chapter row outside the list or a position past the
// chapter's text fall back to the first book, the first chapter and the chapter's end.
//
// The library (book_library.h) opens over the whole frame from cmdBooks, or by itself when no
// book opens. Removing the open book there closes it at once (its sound, its word list, the
// position kept): when the library then closes without another choice, the first usable
// book opens, or the library comes back. The library is freed 100 ms after it closed, never
// inside its own event.
//
// Interface pictures come from the interface pack; without the pack (or an entry of it) the
// pictures stay empty. Main thread only.

#include "services/module_frame.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>

namespace lumora::ui {
class TCalloutPanel;
class TFloatAnimation;
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
class TDexButton;
class TDEXImage;
class TDexPicture;
class TDibObject;
class TGestureRecognizer;
}
namespace lumora::controls {
class TFxLabel;
class TQRTListControl;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::editor {
class TDocumentView;
struct TCharFormatHelper;
}

namespace lumora::lessons {

class TLMBookLibFrm;
class TReaderAudio;
class TReaderWordList;
class TSlidingList;

// The interface pack entries of the frame.
inline constexpr int kEntryReadBackground = 165;
inline constexpr int kEntryReadBooks = 166;
inline constexpr int kEntryReadNext = 167;
inline constexpr int kEntryReadTitle = 168;
inline constexpr int kEntryReadDeco = 169;
inline constexpr int kEntryReadShowList = 170;
inline constexpr int kEntryReadPageLeft = 171;
inline constexpr int kEntryReadPageRight = 172;
inline constexpr int kEntryReadPageSingle = 173;
inline constexpr int kEntryReadPageNext = 174;
inline constexpr int kEntryReadPagePrev = 175;
inline constexpr int kEntryReadMedium = 181;
inline constexpr int kEntryReadLarge = 182;
inline constexpr int kEntryReadHelp = 24;

inline const QString kReadNoBookText = QStringLiteral("Không có quyển sách nào trong thư viện của bạn. "
                                                      "Hãy bấm ~BLibrary~b rồi download sách từ server.");
inline const QString kReadCannotOpenBook = QStringLiteral("Không mở được file cơ sở dữ liệu!");

// A chapter's row text: the title itself without a colon; otherwise the part before the first
// colon highlighted and bold ("~M" .. "~m"), a line break and the rest, trimmed.
QString FormatChapterTitle(const QString& title);

// The reader's character formats: body text (em size below 24) one step (2) above its size
// plus the text-size step, at most 24, "Charter" drawn as "Merriweather" with vector fonts;
// headings 24, or 28 with the large size, in "Cambria" for the serif faces of the books and
// in the condensed face otherwise.
void ReaderCreateFont(editor::TCharFormatHelper& format, int fontIncreasement, bool dibFont);

class TLMReadingFrm : public services::TLMChildFrm {
public:
    static constexpr float kDockWidth = 1000;
    static constexpr float kListWidth = 300;
    static constexpr float kMinMainWidth = 400;
    static constexpr float kReaderTop = 72;
    static constexpr float kToolsHeight = 48;
    static constexpr float kHeaderHeight = 57;
    static constexpr float kFooterHeight = 44;
    static constexpr float kPageMargin = 50;
    static constexpr float kFooterInset = 55;
    // Half the reader's width above this shows two pages.
    static constexpr float kDoublePageHalf = 400;
    // A tap this close to the page's left or right edge turns the page.
    static constexpr float kTurnZone = 50;
    static constexpr int kLargeStep = 2;

    explicit TLMReadingFrm(ui::TComponent* AOwner);
    // Remembers the book, chapter, position and text size.
    ~TLMReadingFrm() override;

    bool QueryClose() override;
    void SetOrientation(services::TScreenOrientation value) override;

    // ---- operations (public so that the tests and the main form's path drive them) ----
    // Opens a book of the Books folder (only its name counts); false when it is not a book
    // or its table does not open (said to the learner; the reader stays as it was).
    bool OpenBook(const QString& fileName);
    bool OpenFirstBook();
    void OpenChapter(int row);
    void OpenFirstChapter();
    void ShowLibrary();
    void ShowWordsPage();
    void ShowChaptersPage();
    void ChoosePageLayout();
    void PlaceFooters();
    void UpdatePageButtons();
    void ApplyFontSize();

    // ---- handlers (the controls call them; tests may too) ----
    void FrameResize();
    void layoutReaderResize();
    void layoutHeaderResize();
    void layoutListResize();
    void layoutPageMouseDown(float x, float y);
    void layoutPageMouseMove(float x, float y);
    void layoutPageMouseUp(float x, float y);
    void cmdPagePrevClick();
    void cmdPageNextClick();
    void cmdShowListClick();
    void cmdNextClick();
    void ListChaptersChanged();
    void cmdBooksClick();
    void opMediumClick();
    void opLargeClick();
    void cmdHelpClick();
    void ltPopupsClick();
    void timeCloseLibTimer();
    void docReadPageChanged();
    void docReadPageCountChanged();
    void docReadQueryNextPage(int direction);
    void docReadRecolor();

    // ---- state ----
    // The open book's file name (no folder), empty while none is open.
    QString BookFile() const;
    // The open book's full path, empty while none is open.
    QString BookPath() const;
    bool ReadOnly() const { return FReadOnly; }
    int Record() const { return FRecord; }
    int CurrentIndex() const { return FCurrentIndex; }
    const QString& ChapterTitle() const { return FTitle; }
    int FontIncreasement() const { return FFontIncreasement; }
    bool MultiPage() const { return FMultiPage; }
    bool ShowListVisible() const;
    TLMBookLibFrm* BookLibrary() const { return FBookLibrary; }
    TReaderAudio& Audio() const { return *FAudio; }
    TReaderWordList& Words() const { return *FWords; }
    TSlidingList& List() const { return *FList; }
    database::TODFObj* odfBook() const { return FBook.get(); }
    // The recogniser the page margins feed (null: the shared one). Tests set one with a
    // driven clock.
    base::TGestureRecognizer* Gestures = nullptr;

    // ---- the form ----
    base::TAdvPanel* layoutTools = nullptr;
    base::TDexButton* cmdBooks = nullptr;
    base::TDexButton* cmdShowList = nullptr;
    controls::TFxLabel* lbBookName = nullptr;
    base::TAdvPanel* panList = nullptr;
    ui::TLayout* layoutList = nullptr;
    ui::TLayout* layoutTitle = nullptr;
    base::TDexPicture* picTitle = nullptr;
    base::TDexButton* cmdNext = nullptr;
    controls::TQRTListControl* ListChapters = nullptr;
    ui::TLayout* layoutVocs = nullptr;
    base::TDexPicture* picDeco = nullptr;
    ui::TFloatAnimation* aniChapters = nullptr;
    ui::TFloatAnimation* aniVoc = nullptr;
    ui::TLayout* layoutMain = nullptr;
    ui::TLayout* layoutReader = nullptr;
    ui::TLayout* layoutPage = nullptr;
    ui::TLayout* layoutHeader = nullptr;
    controls::TFxLabel* lbLeftHeader = nullptr;
    controls::TFxLabel* lbRightHeader = nullptr;
    ui::TLayout* layoutFooter = nullptr;
    controls::TFxLabel* lbLeftFooter = nullptr;
    controls::TFxLabel* lbRightFooter = nullptr;
    base::TDexButton* cmdPagePrev = nullptr;
    base::TDexButton* cmdPageNext = nullptr;
    editor::TDocumentView* docRead = nullptr;
    base::TAdvPanel* panReadTools = nullptr;
    ui::TLayout* layoutSound = nullptr;
    ui::TLayout* layoutOptions = nullptr;
    base::TDexButton* cmdHelp = nullptr;
    base::TDexButton* opMedium = nullptr;
    base::TDexButton* opLarge = nullptr;
    base::TAdvPanel* panNoBook = nullptr;
    controls::TFxLabel* lbNoBook = nullptr;
    ui::TLayout* ltPopups = nullptr;
    ui::TCalloutPanel* panHelp = nullptr;
    ui::TTimer* timeCloseLib = nullptr;
    base::TDEXImage* dexTitle = nullptr;
    base::TDEXImage* dexDeco = nullptr;

private:
    void loadImages();
    void RestorePosition();
    void SavePosition();
    void FillChapterList();
    void ClearChapter();
    void SetReadOnly(bool value);
    void SetListDocked(bool value);
    void SetDoublePage();
    void SetSinglePage();
    void updatePageLabels();
    bool portrait() const;
    // The open book is about to be deleted: close it and forget it.
    void forgetBook();
    void libraryClosed();
    base::TGestureRecognizer& gestures() const;

    std::unique_ptr<database::TODFObj> FBook;
    std::unique_ptr<TReaderAudio> FAudio;
    std::unique_ptr<TReaderWordList> FWords;
    std::unique_ptr<base::TDibObject> FBackgroundDib;
    std::unique_ptr<base::TDibObject> FPageLeftDib;
    std::unique_ptr<base::TDibObject> FPageRightDib;
    std::unique_ptr<base::TDibObject> FPageSingle;
    TSlidingList* FList = nullptr;
    TLMBookLibFrm* FBookLibrary = nullptr;
    // A library that closed and waits for timeCloseLib.
    TLMBookLibFrm* FClosedLibrary = nullptr;
    bool FBookRemoved = false;
    bool FReadOnly = false;
    int FRecord = 0;
    int FCurrentIndex = -1;
    QString FTitle;
    int FFontIncreasement = 0;
    bool FMultiPage = true;
    bool FFilling = false;
    // The remembered top position while the learner has not turned a page: the frame gets its
    // size after it was made, and every new size shows the page that holds it.
    int FRestoreIndex = -1;
};

} // namespace lumora::lessons
