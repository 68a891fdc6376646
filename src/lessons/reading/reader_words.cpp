/*
 * Keeps the word list that goes with the open chapter: two edits take a word and its meaning, a
 * list shows the rows, and buttons look up, add, delete or copy them. Loading turns stored text
 * into marked rows, and saving turns the rows back into plain text. A changed list that is cleared
 * before it was stored waits in FUnsaved under its vocabulary path and record, so ClearWords has
 * to run while those two still name the old chapter. Questions to the user are answered through
 * callbacks, which test FLife, and where rows are replaced or deleted FListNumber too, before they
 * touch the page.
 */
#include "lessons/reading/reader_words.h"

#include "lessons/common/page_controls.h"
#include "lessons/common/word_clicks.h"
#include "lessons/reading/reading_vocabulary.h"
#include "lessons/vocabulary/word_lists.h"

#include "base/core/general_types.h"
#include "base/image/resource_file.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "controls/fx_label.h"
#include "controls/keyboard_service.h"
#include "controls/list_control.h"
#include "controls/single_line_edit.h"
#include "database/table_component.h"
#include "editor/document_view.h"
#include "platform/core/keys.h"
#include "platform/ui/layout.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace lumora::lessons {

using base::TDexButton;
using controls::TDibEdit;
using services::TMsgDlgType;
using ui::TAlignLayout;
using ui::TBounds;
using ui::TObject;

namespace {

// The interface pack's pictures are stored at two pixels a unit.
constexpr float kPictureScale = 2;
// The glyphs are 24 units square; the buttons stand centred in their lines.
constexpr float kButtonSize = 24;
constexpr float kEditHeight = 34;
// A slate blue (the colour is stored blue, green, red).
constexpr base::TColor kCaptionColour = 0x8D5B2E;

// The marks around the word in a displayed row: "cat" with the meaning "pet" becomes "~Ncat:~n
// pet". The colon is inside the end mark, so it survives when the marks are removed and still
// parts word from meaning in the stored text.
const QString kRowWordStart = QStringLiteral("~N");
const QString kRowWordEnd = QStringLiteral(":~n ");

// The family is read as Latin-1, so only names within that set may be passed.
base::TCanvasFont font(const char* family, float size)
{
    return PageFont(size, false, QString::fromLatin1(family));
}

// A glyph button; a missing picture shows nothing.
TDexButton* makeGlyphButton(ui::TComponent* owner, ui::TControl* parent, base::TDEXImage* glyph,
                            const QString& hint, std::function<void()> click)
{
    auto* b = new TDexButton(owner);
    b->SetParent(parent);
    b->SetSize(kButtonSize, kButtonSize);
    // The upper and lower margins of 5 around the 24 units of the button make 34, which is
    // kEditHeight.
    b->SetMargins(TBounds(6, 5, 0, 5));
    b->SetCursor(ui::TCursor::HandPoint);
    b->SetOutline(false);
    b->SetFill(false);
    if (glyph)
        b->SetImage(glyph);
    b->SetHint(hint);
    // The callback is moved into the handler, which lives as long as the button does; the
    // destructor of the page therefore has to clear OnClick, because the callbacks given here
    // capture the page.
    b->OnClick = [click = std::move(click)](TObject*) { click(); };
    return b;
}

TDibEdit* makeEdit(ui::TComponent* owner, ui::TControl* parent, const base::TCanvasFont& f, const QString& prompt)
{
    auto* e = new TDibEdit(owner);
    e->SetParent(parent);
    // The edit takes the width that the button at the right end of the line leaves free.
    e->SetAlign(TAlignLayout::Client);
    e->SetFont(f);
    e->SetPromptText(prompt);
    return e;
}

// A line of the page: a fixed height at the top, its control filling it beside a button.
ui::TLayout* makeLine(ui::TComponent* owner, ui::TControl* parent, float height)
{
    ui::TLayout* line = MakeLayout(owner, parent, TAlignLayout::Top);
    line->SetHeight(height);
    line->SetMargins(TBounds(8, 2, 6, 2));
    return line;
}

controls::TFxLabel* makeCaption(ui::TComponent* owner, ui::TControl* parent, const QString& text)
{
    controls::TFxLabel* label = MakeLabel(owner, parent, PageFont(13, true, QStringLiteral("DejaVu Sans")),
                                          kCaptionColour, false, text);
    label->SetAlign(TAlignLayout::Client);
    return label;
}

// Splits at the first colon only, so a meaning may hold colons of its own: "time: 10:30" gives
// "time" and " 10:30". The space after the colon stays in the second part and callers trim it.
// Text without a colon is all word, with an empty meaning.
std::pair<QString, QString> splitAtColon(const QString& plain)
{
    const qsizetype colon = plain.indexOf(u':');
    if (colon < 0)
        return {plain, QString()};
    return {plain.left(colon), plain.mid(colon + 1)};
}

} // namespace

// ---- rows ----

QString ReaderWordRow(const QString& word, const QString& meaning)
{
    return kRowWordStart + word + kRowWordEnd + meaning;
}

// The removal ignores case, so the one pattern "~N" takes out both the opening "~N" and the
// closing "~n": "~Ncat:~n pet" becomes "cat: pet". That is the form that is stored, searched and
// split.
QString ReaderPlainRow(const QString& row)
{
    return QString(row).remove(kRowWordStart, Qt::CaseInsensitive);
}

// The inverse of ReaderPlainRow for a stored piece. In "cat: pet" the colon is at 3, the spaces
// after it are skipped up to 5, and the row becomes "~Ncat:~n pet". Skipping them matters because
// the end mark brings its own space; otherwise each load and save would add one more. A piece
// without a colon is shown unmarked.
QString ReaderPieceRow(const QString& piece)
{
    const qsizetype colon = piece.indexOf(u':');
    if (colon < 0)
        return piece;
    qsizetype start = colon + 1;
    while (start < piece.size() && piece[start] == u' ')
        ++start;
    return ReaderWordRow(piece.left(colon), piece.mid(start));
}

// Takes out of typed text the two characters that have a meaning in rows. A backslash would end
// the row when the stored text is split, and a tilde could form a mark that ReaderPlainRow
// deletes. So "and\or" is kept as "and/or", and a tilde becomes the similar sign U+223C.
QString ReaderRowText(const QString& typed)
{
    return QString(typed).replace(u'\\', u'/').replace(u'~', QChar(0x223C));
}

// ---- the page ----

TReaderWordList::TReaderWordList(ui::TComponent* owner, ui::TLayout* layoutVocs, editor::TDocumentView* docRead)
    : FDocRead(docRead)
{
    // Has to come before the buttons are made, since each of them is handed its picture from
    // FGlyphs.
    loadGlyphs(owner);
    // The aligned lines stack from the top in the order they are made.
    ui::TLayout* line = makeLine(owner, layoutVocs, 24);
    lbWord = makeCaption(owner, line, QStringLiteral("~BWord:"));
    line = makeLine(owner, layoutVocs, kEditHeight + 2);
    cmdSearch = makeGlyphButton(owner, line, FGlyphs[0], QStringLiteral("Look up"), [this] { cmdSearchClick(); });
    cmdSearch->SetAlign(TAlignLayout::Right);
    edWord = makeEdit(owner, line, font("Tahoma", 14), kReaderWordPrompt);
    // edWordChange also reads edMeaning and uses the buttons and ListWords, which are built
    // further down, so the edit must not report a change before the constructor is through.
    edWord->OnChange = [this](TObject*) { edWordChange(); };
    edWord->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar&, ui::TShiftState shift) {
        edWordKeyDown(key, shift);
    };

    line = makeLine(owner, layoutVocs, 24);
    lbMeaning = makeCaption(owner, line, QStringLiteral("~BMeaning:"));
    line = makeLine(owner, layoutVocs, kEditHeight + 2);
    cmdAdd = makeGlyphButton(owner, line, FGlyphs[1], QStringLiteral("Add to word list"), [this] { cmdAddClick(); });
    cmdAdd->SetAlign(TAlignLayout::Right);
    edMeaning = makeEdit(owner, line, font("Merriweather", 14), kReaderMeaningPrompt);
    edMeaning->OnChange = [this](TObject*) { edMeaningChange(); };
    edMeaning->OnEnter = [this](TObject*) { edMeaningEnter(); };
    edMeaning->OnExit = [this](TObject*) { edMeaningExit(); };
    edMeaning->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar&, ui::TShiftState) { edMeaningKeyDown(key); };

    line = makeLine(owner, layoutVocs, kEditHeight);
    line->SetMargins(TBounds(8, 10, 6, 2));
    cmdVocAdd = makeGlyphButton(owner, line, FGlyphs[2], QStringLiteral("Add words to Vocabulary Study"),
                                [this] { cmdVocAddClick(); });
    cmdVocAdd->SetAlign(TAlignLayout::Right);
    lbWordList = makeCaption(owner, line, QStringLiteral("~BWord list:"));

    ListWords = new controls::TQRTListControl(owner);
    ListWords->SetParent(layoutVocs);
    ListWords->SetAlign(TAlignLayout::Client);
    ListWords->SetMargins(TBounds(4, 2, 4, 4));
    ListWords->SetFont(font("Merriweather", 16));
    // The rows carry "~N" and "~n" marks, which are meant as formatting and not as text to be
    // read.
    ListWords->Model().UseFormatText = true;
    ListWords->Model().AutoNumbering = false;
    ListWords->Model().SetShowNumber(false);
    ListWords->Model().SetIndent(4);
    ListWords->SetOnChanged([this](TObject*) { ListWordsChanged(); });
    // Scrolling moves the selected row just as a new selection does, so both events place the
    // delete button anew.
    ListWords->OnOriginChanged = [this](TObject*) { ListWordsChanged(); };
    ListWords->OnMouseClicked = [this](TObject*, float, float, ui::TShiftState) { ListWordsMouseClicked(); };
    ListWords->OnDblClick = [this](TObject*) { ListWordsDblClick(); };
    ListWords->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar&, ui::TShiftState) { ListWordsKeyDown(key); };

    // The delete button is a child of layoutVocs, like the list itself, and floats over the list.
    // It has no alignment; ListWordsChanged sets its bounds in the coordinates of that shared
    // parent.
    cmdWordDelete = makeGlyphButton(owner, layoutVocs, FGlyphs[3], QStringLiteral("Delete"),
                                    [this] { cmdWordDeleteClick(); });
    cmdWordDelete->SetMargins(TBounds());
    cmdWordDelete->SetSize(kButtonSize, kButtonSize);
    cmdWordDelete->SetVisible(false);

    // Both edits and the list start empty, so there is nothing yet to add, look up or copy.
    cmdAdd->SetEnabled(false);
    cmdSearch->SetEnabled(false);
    cmdVocAdd->SetEnabled(false);
}

// Raising the flag in FLife comes first: a question still open holds a weak pointer to it, and its
// callback does nothing once the flag is no longer 0 or is gone.
TReaderWordList::~TReaderWordList()
{
    *FLife = 1;
    // The controls belong to the owner and may outlive the page (a focus leaving an edit
    // while the owner frees its children): none of them may call back into it.
    for (TDibEdit* edit : {edWord, edMeaning}) {
        edit->OnChange = nullptr;
        edit->OnKeyDown = nullptr;
        edit->OnEnter = nullptr;
        edit->OnExit = nullptr;
    }
    for (TDexButton* button : {cmdSearch, cmdAdd, cmdVocAdd, cmdWordDelete})
        button->OnClick = nullptr;
    ListWords->SetOnChanged(nullptr);
    ListWords->OnOriginChanged = nullptr;
    ListWords->OnMouseClicked = nullptr;
    ListWords->OnDblClick = nullptr;
    ListWords->OnKeyDown = nullptr;
}

void TReaderWordList::loadGlyphs(ui::TComponent* owner)
{
    // The two arrays and FGlyphs share one order, which the constructor relies on: 0 look up, 1
    // add, 2 copy to the vocabulary study, 3 delete.
    const int entries[4] = {kEntryReaderSearch, kEntryReaderAdd, kEntryReaderVocAdd, kEntryReaderWordDelete};
    // The add buttons show their states (normal, pressed, disabled, hot); the others one face.
    const int frames[4] = {1, 4, 4, 1};
    const services::TLMDataObj* dm = services::LMDataObj();
    const auto pack = dm ? dm->OpenResourceFile() : nullptr;
    for (int i = 0; i < 4; ++i) {
        // The picture objects are made even when there is no data module or resource pack; they
        // then stay unloaded, and the buttons still get a valid pointer.
        FGlyphs[i] = new base::TDEXImage(owner);
        FGlyphs[i]->SetScale(kPictureScale);
        FGlyphs[i]->SetCount(frames[i]);
        if (pack)
            FGlyphs[i]->DEXBitmap()->LoadFromResource(pack.get(), entries[i]);
    }
}

// ---- loading and storing ----

void TReaderWordList::LoadChapterWords(database::TODFObj* book, int record)
{
    // Runs before FBook, FRecord and FVocPath change, because it files a modified list under the
    // old path and record. Done later, it would file the old chapter's words under the new one.
    ClearWords();
    FBook = book;
    FRecord = record;
    FVocPath = ReadingVocabularyPath(book);
    // Kept edits win over the stored text. This also covers loading the same chapter again:
    // ClearWords has just put its changes here, and they come straight back.
    const auto unsaved = FUnsaved.find({FVocPath, record});
    if (!FVocPath.isEmpty() && unsaved != FUnsaved.end()) {
        FillChapterWords(unsaved->second);
        FUnsaved.erase(unsaved);
        // Set after filling, since FillChapterWords lowers the flag. The text has left FUnsaved
        // and now lives only in the list, so it must still count as unstored. An empty kept text
        // means every row was deleted, and that too has to be stored.
        FWordModified = true;
    } else {
        const QString text = LoadReadingWords(book, record);
        if (!text.isEmpty())
            FillChapterWords(text);
    }
    updateVocAdd();
    const bool hasWord = !edWord->Text().trimmed().isEmpty();
    cmdAdd->SetEnabled(hasWord && !edMeaning->Text().trimmed().isEmpty());
    cmdSearch->SetEnabled(hasWord);
    cmdWordDelete->SetVisible(false);
}

void TReaderWordList::FillChapterWords(const QString& text)
{
    // A stored list may be parted by backslashes or by line ends. "\r\n" stands before "\r" so
    // that it is taken as one separator, and empty pieces are dropped: "cat: pet\\dog: pet" gives
    // two rows.
    static const QRegularExpression separators(QStringLiteral("\\\\|\\r\\n|\\r|\\n"));
    ListWords->SetEnableUpdate(false);
    // Rows are appended to what the list holds, so it must have been cleared before.
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts))
        ListWords->AddItem(ReaderPieceRow(piece), false);
    ListWords->SetEnableUpdate(true);
    FWordModified = false;
}

bool TReaderWordList::SaveChapterWords()
{
    const QString bookPath = ReadingVocabularyPath(FBook);
    QString firstError;
    // Lists of this book kept from a failed store go first: they are older.
    for (auto it = FUnsaved.begin(); it != FUnsaved.end();) {
        QString error;
        // For an entry of another book the path test fails first, so nothing is written, the error
        // stays empty and the entry is kept for the time that book is open.
        if (it->first.first == bookPath && SaveReadingWords(FBook, it->first.second, it->second, &error)) {
            it = FUnsaved.erase(it);
            continue;
        }
        if (firstError.isEmpty())
            firstError = error;
        ++it;
    }
    // The book component may already name another book: this list is never written there.
    if (FWordModified && !FVocPath.isEmpty() && bookPath == FVocPath) {
        QString error;
        // The flag falls only after a successful store. After a failure the list stays modified,
        // so the next save tries again, or ClearWords moves it into FUnsaved.
        if (SaveReadingWords(FBook, FRecord, WordListText(), &error))
            FWordModified = false;
        else if (firstError.isEmpty())
            firstError = error;
    }
    // However many stores failed, one message is shown, with the first error met.
    if (!firstError.isEmpty())
        services::AppMessageDialog(firstError, TMsgDlgType::mtError, services::mbOK);
    return true;
}

void TReaderWordList::ClearWords()
{
    // The text must be taken before the list is emptied. Without a vocabulary path there is no key
    // to file it under, so such a list is not kept.
    if (FWordModified && !FVocPath.isEmpty())
        FUnsaved[{FVocPath, FRecord}] = WordListText();
    // A new number makes the callbacks of questions asked about the former rows give up, even if
    // the next chapter has a row at the same place.
    ++FListNumber;
    ListWords->Clear();
    // With the flag down, a second call in a row does not overwrite the text just kept with that
    // of an empty list.
    FWordModified = false;
    cmdWordDelete->SetVisible(false);
    updateVocAdd();
}

bool TReaderWordList::HasRows() const
{
    return ListWords->Count() > 0;
}

void TReaderWordList::SetReadOnly(bool value)
{
    cmdAdd->SetEnabled(!value);
}

QString TReaderWordList::GetWordItemText(int index) const
{
    return ReaderPlainRow(ListWords->GetItem(index));
}

// The backslash can serve as separator because ReaderRowText replaces it in whatever is typed. Two
// rows give "cat: pet\dog: pet", which FillChapterWords splits back into the same two.
QString TReaderWordList::WordListText() const
{
    QStringList rows;
    for (int i = 0; i < ListWords->Count(); ++i)
        rows << GetWordItemText(i);
    return rows.join(u'\\');
}

// Compares the part before the first colon and returns the first row that matches, or -1. A row
// without a colon is compared as a whole. The word should already have passed ReaderRowText if it
// may hold a backslash or tilde, as the rows have.
int TReaderWordList::FindWord(const QString& word) const
{
    for (int i = 0; i < ListWords->Count(); ++i)
        if (base::SameTextAZ(splitAtColon(GetWordItemText(i)).first, word))
            return i;
    return -1;
}

void TReaderWordList::updateVocAdd()
{
    cmdVocAdd->SetEnabled(HasRows());
}

// ---- editing ----

void TReaderWordList::edWordChange()
{
    const bool hasWord = !edWord->Text().trimmed().isEmpty();
    cmdSearch->SetEnabled(hasWord);
    cmdAdd->SetEnabled(hasWord && !edMeaning->Text().trimmed().isEmpty());
    // Typing a word that is already listed selects its row; when none matches, the selection stays
    // where it was.
    const int i = FindWord(edWord->Text());
    if (i >= 0)
        ListWords->SetItemIndex(i);
}

void TReaderWordList::edWordKeyDown(std::uint16_t& key, ui::TShiftState shift)
{
    // Tested before the plain Return below, which would otherwise take the key and only move the
    // focus. Setting key to 0 marks it as used, here and in the other key handlers.
    if (key == ui::vkReturn && (shift & (ui::ssCtrl | ui::ssCommand))) {
        key = 0;
        cmdSearchClick();
    } else if (key == ui::vkReturn || key == ui::vkDown) {
        key = 0;
        edMeaning->SetFocus();
    }
}

void TReaderWordList::edMeaningChange()
{
    // Adding needs the word as well: the button never offers what it would refuse.
    cmdAdd->SetEnabled(!edWord->Text().trimmed().isEmpty() && !edMeaning->Text().trimmed().isEmpty());
}

void TReaderWordList::edMeaningEnter()
{
    edMeaningChange();
    // Switched on for the meaning only; edMeaningExit has to switch it off again, or it would stay
    // on for the word edit and the rest of the program.
    controls::EnableVietKeys(true);
}

void TReaderWordList::edMeaningExit()
{
    edMeaningChange();
    controls::EnableVietKeys(false);
}

void TReaderWordList::edMeaningKeyDown(std::uint16_t& key)
{
    switch (key) {
    case ui::vkReturn:
        key = 0;
        // Return gets here whether or not cmdAdd is enabled, which is why cmdAddClick tests the
        // word again itself.
        cmdAddClick();
        break;
    case ui::vkEscape:
        key = 0;
        edMeaning->SetText(QString());
        break;
    case ui::vkUp:
        key = 0;
        edWord->SetFocus();
        break;
    case ui::vkDown:
        key = 0;
        ListWords->SetFocus();
        break;
    default:
        break;
    }
}

void TReaderWordList::cmdAddClick()
{
    const QString typed = edWord->Text().trimmed();
    edWord->SetText(typed);
    if (typed.isEmpty())
        return;
    // The colon ends the word in the stored text: a word holding one would come back split.
    if (typed.contains(u':')) {
        services::AppMessageDialog(kReaderWordHasColon, TMsgDlgType::mtWarning, services::mbOK);
        return;
    }
    // The rows hold converted text, so the search must use it as well: "and\or" is looked for as
    // "and/or", and would not be found as typed.
    const QString word = ReaderRowText(typed);
    const QString entry = ReaderWordRow(word, ReaderRowText(edMeaning->Text().trimmed()));
    if (FindWord(word) < 0) {
        PutWordItem(entry, -1);
        return;
    }
    const std::weak_ptr<int> life = FLife;
    // The answer may come after the page has gone or another chapter has been loaded, so the
    // callback takes copies of the word and entry along with the list's number.
    const int listNumber = FListNumber;
    services::AppMessageDialogProc(kReaderWordExists.arg(word), TMsgDlgType::mtConfirmation,
                                   services::mbYes | services::mbNo,
                                   [this, life, listNumber, word, entry](services::TModalResult result) {
                                       // The order counts: the life tests stand before
                                       // FListNumber, which is a member and may be read only while
                                       // the page exists.
                                       if (life.expired() || *life.lock() != 0 || listNumber != FListNumber
                                           || result != services::mrYes)
                                           return;
                                       // Found again: rows may have gone while the question was open.
                                       PutWordItem(entry, FindWord(word));
                                   });
}

void TReaderWordList::PutWordItem(const QString& entry, int index)
{
    ListWords->SetEnableUpdate(false);
    // An index outside the list means append. That serves a new word (-1) and also a row that
    // vanished while the question was open, since FindWord then answers -1.
    if (index < 0 || index >= ListWords->Count())
        ListWords->AddItem(entry, false);
    else
        ListWords->Model().SetItem(index, entry);
    ListWords->SetEnableUpdate(true);
    FWordModified = true;
    edWord->SetText(QString());
    edMeaning->SetText(QString());
    edWord->SetFocus();
    updateVocAdd();
}

void TReaderWordList::ListWordsMouseClicked()
{
    PickWordItem();
}

void TReaderWordList::PickWordItem()
{
    const int i = ListWords->ItemIndex();
    if (i < 0 || i >= ListWords->Count())
        return;
    const QString plain = GetWordItemText(i);
    // A row without a colon has no meaning to show; only the word edit is filled and the meaning
    // edit keeps its text.
    if (!plain.contains(u':')) {
        edWord->SetText(plain);
        return;
    }
    const auto [word, meaning] = splitAtColon(plain);
    edMeaning->SetText(meaning.trimmed());
    edWord->SetText(word);
}

void TReaderWordList::ListWordsChanged()
{
    const int i = ListWords->ItemIndex();
    // Without a selected row the button is left as it is, so code that removes rows hides it
    // itself.
    if (i < 0 || i >= ListWords->Count())
        return;
    const QRectF row = ListWords->GetItemRect(i);
    // A partly visible row counts as in view. A row from -24 to 0 has just left at the top, and
    // one whose top equals the list's height has not yet come in at the bottom.
    const bool inView = row.bottom() > 0 && row.top() < ListWords->Height();
    cmdWordDelete->SetVisible(inView);
    if (!inView)
        return;
    const QPointF at = ListWords->Position();
    // The row's rectangle is relative to the list, so the list's position is added. With the list
    // at (4, 150) and 200 wide, a row from 48 to 72 and a button 24 wide, the button goes to x
    // 180, y 198 and is 23 high.
    cmdWordDelete->SetBounds(float(at.x() + ListWords->Width() - cmdWordDelete->Width()), float(at.y() + row.top()),
                             cmdWordDelete->Width(), float(row.height() - 1));
    cmdWordDelete->BringToFront();
}

void TReaderWordList::cmdWordDeleteClick()
{
    cmdWordDelete->SetVisible(false);
    DeleteWord();
}

void TReaderWordList::ListWordsKeyDown(std::uint16_t& key)
{
    if (key == ui::vkReturn) {
        key = 0;
        ListWordsDblClick();
    } else if (key == ui::vkDelete) {
        key = 0;
        DeleteWord();
    }
}

void TReaderWordList::DeleteWord()
{
    const int i = ListWords->ItemIndex();
    if (i < 0 || i >= ListWords->Count())
        return;
    const std::weak_ptr<int> life = FLife;
    const int listNumber = FListNumber;
    // The text is remembered with the index, because after other rows have gone the same index may
    // name a different word.
    const QString row = ListWords->GetItem(i);
    services::AppMessageDialogProc(kReaderDeleteWord, TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                   [this, life, listNumber, i, row](services::TModalResult result) {
                                       if (life.expired() || *life.lock() != 0 || listNumber != FListNumber
                                           || result != services::mrYes)
                                           return;
                                       // Only the row that was asked about goes.
                                       if (i >= ListWords->Count() || ListWords->GetItem(i) != row)
                                           return;
                                       ListWords->DeleteItem(i);
                                       cmdWordDelete->SetVisible(false);
                                       FWordModified = true;
                                       // Deleting the last row leaves nothing to copy, so the
                                       // button has to be disabled.
                                       updateVocAdd();
                                   });
}

// ---- look-ups ----

void TReaderWordList::cmdSearchClick()
{
    const QString word = edWord->Text().trimmed();
    edWord->SetText(word);
    LookUpWord(word);
}

// Serves both the double click and Return in the list. Only the part before the colon is looked
// up.
void TReaderWordList::ListWordsDblClick()
{
    const int i = ListWords->ItemIndex();
    if (i >= 0 && i < ListWords->Count())
        LookUpWord(splitAtColon(GetWordItemText(i)).first.trimmed());
}

void TReaderWordList::lookUpAndTake(const QString& text)
{
    if (text.isEmpty())
        return;
    // The main form answers no head word: the page takes the text it looked up.
    LookUpWord(text);
    edWord->SetText(text);
}

void TReaderWordList::docReadTextClick()
{
    if (FDocRead)
        lookUpAndTake(LookUpText(*FDocRead));
}

void TReaderWordList::docReadLongPressed()
{
    if (!FDocRead)
        return;
    const QString word = FDocRead->WordAtPos(FDocRead->LastPressedPos()).trimmed();
    // The limit is inclusive. A longer text is ignored, and the word edit keeps what it had.
    if (word.size() <= kLookUpLength)
        lookUpAndTake(word);
}

// ---- copying into the vocabulary study ----

void TReaderWordList::cmdVocAddClick()
{
    if (!HasRows())
        return;
    const std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(kReaderCopyWords, TMsgDlgType::mtConfirmation, services::mbYes | services::mbNo,
                                   [this, life](services::TModalResult result) {
                                       if (!life.expired() && *life.lock() == 0 && result == services::mrYes)
                                           AddWordsToVocabulary();
                                   });
}

void TReaderWordList::AddWordsToVocabulary()
{
    const std::unique_ptr<database::TODFObj> list = PrepareAddVocabulary();
    if (!list || !list->Active())
        return;
    // Read once, so all rows of one copy get the same date even if midnight passes during the
    // loop.
    const QDate today = QDate::currentDate();
    int failed = 0;
    for (int i = 0; i < ListWords->Count(); ++i) {
        const QString plain = GetWordItemText(i);
        // Rows without a colon, or with nothing before it, are passed over and do not count as
        // failures. With ten rows, one of them without a colon and two refused, the message
        // reports 2.
        if (!plain.contains(u':'))
            continue;
        const auto [word, meaning] = splitAtColon(plain);
        if (word.trimmed().isEmpty())
            continue;
        // A result of 0 counts as a failure, and the loop goes on so that one refused word does
        // not hold up the rest. The meaning is trimmed because "cat: pet" splits into "cat" and "
        // pet".
        if (AppendVocabulary(list.get(), today, word, meaning.trimmed()) == 0)
            ++failed;
    }
    // The table is closed before the message, so it does not stay open while the user reads.
    list->SetActive(false);
    if (failed > 0)
        services::AppMessageDialog(kReaderWordsNotCopied.arg(failed), TMsgDlgType::mtError, services::mbOK);
    else
        services::AppMessageDialog(kReaderWordsCopied, TMsgDlgType::mtInformation, services::mbOK);
}

} // namespace lumora::lessons
