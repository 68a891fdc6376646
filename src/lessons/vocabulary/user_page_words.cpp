// The word-list page's handling of words, days and lists: the day and month views over the
// working list, adding, modifying and deleting words, the random dictionary word, the flying
// paper, and the drawer's file and date lists.
#include "lessons/vocabulary/user_page.h"

#include "lessons/common/module_config.h"

#include "base/core/general_types.h"
#include "base/core/path_alias.h"
#include "base/imagelist/controls/dex_button.h"
#include "controls/fx_label.h"
#include "controls/list_control.h"
#include "controls/multi_line_edit.h"
#include "controls/single_line_edit.h"
#include "database/memo_text.h"
#include "database/odf_helpers.h"
#include "database/table_component.h"
#include "dictionaries/core/dict_search.h"
#include "dictionaries/core/dict_table.h"
#include "dictionaries/module/dict_manager.h"
#include "platform/core/thread.h"
#include "platform/ui/animation.h"
#include "platform/ui/calendar.h"
#include "platform/ui/layout.h"
#include "platform/ui/multi_view.h"
#include "platform/ui/scroll_bar.h"
#include "services/data_module.h"
#include "services/shell_routines.h"
#include "services/sound_player.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <set>

namespace lumora::lessons {

using services::AppMessageDialog;
using services::TMsgDlgType;

// Apart from 0 and the -1 of the "---" rows, each value is a single bit, the form of mask that
// DrawDictionaryWord tests with &; 0 there asks for no particular kind. The size is fixed at 16:
// fewer rows would leave zeroed entries at the end.
const TVocWordKind kVocWordKinds[16] = {
    {"Anyone", 0},          {"---", -1},            {"Keywords", 256},        {"Verbs", 4},
    {"Nounds", 1},          {"Adjectives", 8},      {"---", -1},              {"Animals", 0x10000},
    {"Plants", 0x20000},    {"Biology", 0x40000},   {"Medical", 0x80000},     {"Chemical", 0x100000},
    {"Geology", 0x400000},  {"Geographics", 0x800000}, {"Music", 0x1000000}, {"Astronomy", 0x2000000},
};

namespace {

// The path of a file of the User folder (made or not).
void killFocus()
{
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->KillFocus();
}

// The dictionary to check and look words up in, when the program has one open.
dictionaries::TDictManager* dictionary()
{
    // A manager whose dictionary is closed counts as none, so callers test one pointer: iconOf
    // then gives 0, CheckWordsInDictionary lets the word through, and AutoWord reports that no
    // word was found.
    dictionaries::TDictManager* dm = dictionaries::DictManager();
    return dm && dm->EVDic()->Active() ? dm : nullptr;
}

QDate dayOf(const database::TODFDate& d)
{
    return database::ODFDateIsValid(d) ? QDate(d.Year, d.Month, d.Day) : QDate();
}

// The list's display text of a list name, without its bold marks.
QString plainName(const QString& row)
{
    // One case-blind removal takes off both the opening and the closing mark: "~BTravel~b" gives
    // "Travel", the name compared with FFilename and used in file paths.
    QString name = row;
    name.remove(QStringLiteral("~b"), Qt::CaseInsensitive);
    return name;
}

} // namespace

QString DayOrdinalSuffix(int day)
{
    // The teens come first because their last digit would mislead: 12 ends in 2 but takes "th",
    // while 22 falls through to the switch and takes "nd".
    if (day % 100 >= 11 && day % 100 <= 13)
        return QStringLiteral("th");
    switch (day % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QString VocDateText(const QDate& day, bool month)
{
    const QString name = ui::TCalendar::MonthName(day.month());
    if (month)
        return name + QStringLiteral(", ") + QString::number(day.year());
    return name + u' ' + QString::number(day.day()) + DayOrdinalSuffix(day.day()) + QStringLiteral(", ") +
           QString::number(day.year());
}

// Returns the record drawn, or 0 when the table is closed, empty or has no fitting record. On
// success the table stands on that record, which lets AutoWord read Word() straight after.
int DrawDictionaryWord(dictionaries::TDictTable& table, std::int32_t mask, TLessonRandom& random)
{
    if (!table.Active() || table.RecCount() <= 0)
        return 0;
    const int rec = random.DrawFitting(1, table.RecCount(), [&](int r) {
        if (!table.Go(r))
            return false;
        const std::int64_t attributes = table.Number(dictionaries::kFieldAttributes);
        // With a mask one shared bit is enough: mask 0x30000 accepts attributes 0x10000. With mask
        // 0 there is no kind to match, and words flagged kAttrSoundNotPreferred are left out
        // instead.
        const bool kind = mask != 0 ? (attributes & mask) != 0 : (attributes & dictionaries::kAttrSoundNotPreferred) == 0;
        return kind && table.HasMemo(dictionaries::kFieldMeanings) && table.Number(dictionaries::kFieldSoundPos) > 0;
    });
    if (rec < 1)
        return 0;
    // The test moves the table to each record it looks at, so the table is put back on the chosen
    // one.
    table.Go(rec);
    return rec;
}

// ---- the working list ----

void TLMVocUserFrm::OpenWorkingFile()
{
    if (FFilename.isEmpty())
        FFilename = kDefaultVocabulary;
    // Asked before PrepareVocFile, after which a new list could no longer be told from an old one;
    // a new one needs its row in the drawer.
    const bool existed = CheckVocabularyFile(VocabularyFilePath(FFilename + QStringLiteral(".odf")));
    const QString path = PrepareVocFile(FFilename);
    if (!existed)
        FillFileList();
    odfVoc->SetActive(false);
    if (!path.isEmpty()) {
        odfVoc->SetFilename(path);
        odfVoc->SetOpenMode(database::TODFOpenMode::omReadWrite);
        odfVoc->SetActive(true);
    }
    if (!odfVoc->Active()) {
        AppMessageDialog(kCannotOpenDatabase, TMsgDlgType::mtError, services::mbOK);
        return;
    }
    lbFilename->SetText(QStringLiteral("~B") + FFilename);
    WriteModuleString(QString::fromLatin1(kKeyVocabularyFilename), FFilename);
    FillDateList();
}

void TLMVocUserFrm::FillFileList()
{
    ListFiles->SetEnableUpdate(false);
    ListFiles->Clear();
    for (const QString& name : ListVocabularyFiles()) {
        // Names match whatever their case. The current list gets bold marks and TrailIconIndex 1;
        // placeFileButtons reads that index to keep its buttons off the row.
        const bool current = base::SameTextAZ(name, FFilename);
        controls::TQRTListItem* item =
            ListFiles->AddItem(current ? QStringLiteral("~B") + name + QStringLiteral("~b") : name, false);
        item->Number = 1;
        item->TrailIconIndex = current ? 1 : 0;
    }
    ListFiles->SetEnableUpdate(true);
    ListFiles->SetItemIndex(-1);
    cmdSelFile->SetVisible(false);
    cmdDelFile->SetVisible(false);
}

void TLMVocUserFrm::FillDateList()
{
    ListReview->SetEnableUpdate(false);
    ListReview->Clear();
    if (odfVoc->Active()) {
        std::set<std::uint32_t> seen;
        const auto valid = [](const database::TODFDate& d) { return database::ODFDateIsValid(d); };
        for (const TVocEntry& e : ReadVocabulary(odfVoc, valid, false)) {
            const std::uint32_t key = database::ODFDateToLong(e.Date);
            // Many words can share a day: insert tells whether the key is new, so five words of
            // one day give one row. The key kept as the row's data is what SelectDateRow takes
            // apart into year, month and day.
            if (seen.insert(key).second)
                ListReview->AddItemData(database::ODFDateToStr(e.Date), int(key))->Number = 2;
        }
    }
    ListReview->SetEnableUpdate(true);
    ListReview->SetItemIndex(-1);
    cmdSelDate->SetVisible(false);
}

void TLMVocUserFrm::UpdateDateLabels()
{
    const QDate d = FCurrentDate;
    lbDateTitle->SetText(QStringLiteral("~BWords of ") + VocDateText(d, FMonth));
    lbMonth->SetText(QStringLiteral("~B") + ui::TCalendar::MonthName(d.month()).toUpper());
    lbDay->SetText(QStringLiteral("~B") + QString::number(d.day()));
    lbDOW->SetText(ui::TCalendar::DayName(d.dayOfWeek()).toUpper());
}

// Serves the day view and the month view. The words are read again from the table, so one that
// AddWord has just filed is listed if it belongs to the shown dates, even when its paper had not
// landed.
void TLMVocUserFrm::showWords(bool month)
{
    Board->StopIdleTimer();
    // The list is about to change under the word being modified and the paper in flight.
    endEditing();
    // The flight is dropped, not landed: paperFlightDone would add a row to a list about to be
    // emptied. FPaperWord must be cleared before FWordList.clear() destroys the word it points to.
    if (PaperFlying()) {
        tornAni->StopAtCurrent();
        moveAni->StopAtCurrent();
        panPaper->SetVisible(false);
        FPaperContent = QImage();
        FPaperWord = nullptr;
    }
    if (!odfVoc->Active())
        return;
    FWordList.clear();
    const QDate current = FCurrentDate;
    // Year and month must match in both views, the day only in the day view: with the 5th current,
    // a word of the 9th of that month is shown only when month is true.
    const auto shown = [current, month](const database::TODFDate& stored) {
        const QDate d = dayOf(stored);
        return d.isValid() && d.year() == current.year() && d.month() == current.month() &&
               (month || d.day() == current.day());
    };
    for (const TVocEntry& e : ReadVocabulary(odfVoc, shown))
        FWordList.push_back(std::make_unique<TLMVocWord>(e.Word, e.Meaning, e.Row));
    lbCount->SetText(QStringLiteral("~B") + QString::number(FWordList.size()));
    FMonth = month;
    UpdateDateLabels();
    cmdStickAll->SetEnabled(!FWordList.empty());
    cmdStick->SetVisible(false);
    cmdDelWord->SetVisible(false);
    Board->RemoveAllStickers();
    ShowWordList();
}

void TLMVocUserFrm::ShowWordList()
{
    killFocus();
    ListVocs->SetEnableUpdate(false);
    ListVocs->Clear();
    // Rows go in the order of FWordList, so one index serves both, and the methods that start from
    // ItemIndex rely on it. A word whose paper is still flying stands at the end, without a row.
    for (const auto& w : FWordList)
        ListVocs->AddItemData(itemText(*w), w->RecordIndex)->Number = w->HasSound ? 3 : 0;
    ListVocs->SetEnableUpdate(true);
    ListVocs->SetItemIndex(-1);
}

QString TLMVocUserFrm::itemText(const TLMVocWord& w) const
{
    return QStringLiteral("~M") + w.VocWord + QStringLiteral("~m: ") + w.VocMeaning;
}

int TLMVocUserFrm::iconOf(const QString& word) const
{
    dictionaries::TDictManager* dm = dictionary();
    return dm && dm->WordHasSound(word) ? 3 : 0;
}

int TLMVocUserFrm::indexOfWord(const TLMVocWord* word) const
{
    // Compares addresses without reading through word, so speakEditedWord can pass a pointer
    // queued earlier; null gives -1.
    for (std::size_t i = 0; i < FWordList.size(); ++i)
        if (FWordList[i].get() == word)
            return int(i);
    return -1;
}

// ---- typing ----

void TLMVocUserFrm::NewWordMode()
{
    // EditSelectedWord may have raised the limit for a long stored word; new typing goes back to
    // kWordLength.
    edWord->SetMaxLength(kWordLength);
    edWord->SetText(QString());
    edMeanings->SetText(QString());
    FEditedWord = nullptr;
    FEditStartWord.clear();
    cmdModify->Tag = -1;
    cmdModify->SetVisible(false);
    cmdNew->SetVisible(false);
    cmdAdd->SetVisible(true);
    lbBoardTitle->SetText(QStringLiteral("~BNew word"));
    edWord->SetFocus();
    Board->ResetIdleCount();
}

void TLMVocUserFrm::endEditing()
{
    // Does nothing outside modifying, so a new word half typed survives a change of view.
    if (FEditedWord)
        NewWordMode();
}

void TLMVocUserFrm::updateAddEnabled()
{
    const bool both = !edWord->Text().trimmed().isEmpty() && !edMeanings->Text().trimmed().isEmpty();
    cmdAdd->SetEnabled(both);
    cmdModify->SetEnabled(both);
}

void TLMVocUserFrm::wordChanged()
{
    // "\" separates the fields of a sticker's remembered text: a word never holds one.
    if (edWord->Text().contains(u'\\')) {
        edWord->SetText(QString(edWord->Text()).remove(u'\\'));
        return;
    }
    const QString w = edWord->Text().trimmed();
    updateAddEnabled();
    cmdSearch->SetVisible(!w.isEmpty());
    if (!FEditedWord && ListVocs->Count() > 0 && !w.isEmpty()) {
        const int i = FindWordInList(edWord->Text());
        if (i >= 0)
            ListVocs->SetItemIndex(i);
    }
}

int TLMVocUserFrm::FindWordInList(const QString& text) const
{
    // A flying word is in FWordList before it has a row, so the search stops at the shorter of the
    // two and an index it returns is valid in both. Of equal words the first is returned.
    const int n = std::min(int(FWordList.size()), ListVocs->Count());
    for (int i = 0; i < n; ++i)
        if (base::SameTextAZ(FWordList[std::size_t(i)]->VocWord, text))
            return i;
    return -1;
}

void TLMVocUserFrm::SearchWord()
{
    killFocus();
    const QString w = edWord->Text().trimmed();
    if (!w.isEmpty())
        if (services::ILumMainFrm* main = services::LumMainFrm())
            main->SearchEDic(w, 0, true, true, true);
    Board->ResetIdleCount();
}

void TLMVocUserFrm::AutoWord()
{
    killFocus();
    dictionaries::TDictManager* dm = dictionary();
    const int rec = dm ? DrawDictionaryWord(*dm->EVDic(), FCurrentFilter, *Random) : 0;
    if (rec == 0) {
        AppMessageDialog(kNoWordOfKind, TMsgDlgType::mtInformation, services::mbOK);
        return;
    }
    // Read at once, while the table still stands on the drawn record; the search below may move
    // it.
    const QString word = dm->EVDic()->Word();
    // Leaves modifying before the texts are set: it empties both edits and would wipe the drawn
    // word if called later.
    NewWordMode();
    edWord->SetText(word);
    edMeanings->SetText(QString());
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->SearchEDic(word, 0, true, true, true);
    // Setting the text may have selected an equal row through wordChanged; that selection is
    // undone.
    ListVocs->SetItemIndex(-1);
    edMeanings->SetFocus();
}

// ---- adding ----

bool TLMVocUserFrm::CheckWordsInDictionary(const QString& w)
{
    dictionaries::TDictManager* dm = dictionary();
    // Without a dictionary there is nothing to check against: the learner's word is kept.
    if (!dm)
        return true;
    dm->SetDicDatabase(dm->EVDic());
    // Runs of blanks give no empty pieces: only real words are looked for.
    for (const QString& piece : w.split(u' ', Qt::SkipEmptyParts)) {
        // Pieces are looked up one by one in lower case: "Ice cream" asks for "ice" and "cream".
        // The first one not found is named and ends the check.
        if (dm->Search().WordExist(piece.toLower()))
            continue;
        AppMessageDialog(QStringLiteral("The word ~B") + piece + QStringLiteral("~b doesn't exist in the dictionary."),
                         TMsgDlgType::mtInformation, services::mbOK);
        return false;
    }
    return true;
}

void TLMVocUserFrm::AddClicked()
{
    if (edWord->Text().trimmed().isEmpty())
        return;
    // A word already listed is not refused: the learner is asked, and yes files it a second time.
    // That is why equal words can stand in FWordList.
    if (FindWordInList(edWord->Text()) < 0) {
        AddWord();
        return;
    }
    std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(
        QStringLiteral("Từ đã có trong danh sách. Bạn muốn thêm từ này một lần nữa?"), TMsgDlgType::mtConfirmation,
        services::mbYes | services::mbNo, [this, life](services::TModalResult result) {
            if (!life.expired() && *life.lock() == 0 && result == services::mrYes)
                AddWord();
        });
}

void TLMVocUserFrm::AddWord()
{
    killFocus();
    const QString w = edWord->Text().trimmed();
    if (w.isEmpty() || !CheckWordsInDictionary(w) || !odfVoc->Active())
        return;
    const QString meaning = edMeanings->Text().trimmed();
    // The file comes first: when no row is returned, the list has not changed and the typed text
    // is still in the edits.
    const std::int32_t row = AppendVocabulary(odfVoc, FCurrentDate, w, meaning);
    if (row <= 0) {
        AppMessageDialog(kCannotOpenDatabase, TMsgDlgType::mtError, services::mbOK);
        return;
    }
    // A paper still in flight lands first, so the list gets its words in order.
    if (PaperFlying())
        paperFlightDone();
    // Taken after the landing and before the new word goes in. Nothing listed means the shown
    // period had no words, so the drawer may need a row for this day.
    const bool firstOfDay = ListVocs->Count() == 0 && FWordList.empty();
    // The list shows what the list file holds.
    const TVocText stored = FitVocabularyText(w, meaning);
    FWordList.push_back(std::make_unique<TLMVocWord>(stored.Word, stored.Meaning, row));
    lbCount->SetText(QStringLiteral("~B") + QString::number(FWordList.size()));
    // The pointer outlives growth of the vector, which moves the unique_ptrs but not the words
    // they own. The row itself is added when the paper lands.
    FPaperWord = FWordList.back().get();
    FPaperIcon = iconOf(w);
    if (firstOfDay)
        FillDateList();
    // The paper shows the word as typed: its picture is taken before the edits empty.
    composePaper();
    edWord->SetText(QString());
    edMeanings->SetText(QString());
    Board->ResetIdleCount();
    StartPaperAnimation();
}

void TLMVocUserFrm::composePaper()
{
    const QSize size = FTornPaper.isNull() ? QSize(int(kPaperWidth * 2), int(kPaperHeight * 2)) : FTornPaper.size();
    QImage paper(size, QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::transparent);
    QPainter p(&paper);
    if (FTornPaper.isNull()) {
        p.setPen(QColor(0xC8, 0xC8, 0xC8));
        p.setBrush(QColor(0xFF, 0xFD, 0xF0));
        // A one-pixel pen draws the right and bottom edges just past the rectangle, so a sheet 200
        // pixels wide uses width 199 to keep its border inside.
        p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    } else {
        QImage torn = FTornPaper;
        torn.setDevicePixelRatio(1);
        p.drawImage(0, 0, torn);
    }
    // The edits' own bitmaps are copied in, so the paper carries what they hold at this moment; an
    // edit with no bitmap leaves its place blank.
    if (const QImage* word = edWord->DibCanvas().Bitmap(); word && !word->isNull())
        p.drawImage(162, 24, *word);
    if (const QImage* meaning = edMeanings->DibCanvas().Bitmap(); meaning && !meaning->isNull())
        p.drawImage(162, 80, *meaning);
    p.end();
    FPaperContent = paper;
    FPaperContent.setDevicePixelRatio(1);
}

// The panel's visibility is the whole record of a flight, so whatever ends one must hide it.
bool TLMVocUserFrm::PaperFlying() const { return panPaper->Visible(); }

void TLMVocUserFrm::StartPaperAnimation()
{
    if (FPaperContent.isNull())
        composePaper();
    panPaper->SetRotationAngle(0);
    panPaper->SetPosition(FTornOrigin);
    panPaper->SetVisible(true);
    panPaper->BringToFront();
    panPaper->Repaint();
    // The target is the middle of the list's left edge, carried over into layoutBackground's
    // coordinates: a list 400 high gives the local point (0, 200).
    FTornTo = layoutBackground->AbsoluteToLocal(ListVocs->LocalToAbsolute(QPointF(0, ListVocs->Height() / 2)));
    tornAni->Start();
}

// Ends a flight by adding the word's row; AddWord also calls it to land a paper early. The pointer
// is cleared before the row is added, so another call without a new word adds nothing.
void TLMVocUserFrm::paperFlightDone()
{
    tornAni->StopAtCurrent();
    moveAni->StopAtCurrent();
    panPaper->SetVisible(false);
    FPaperContent = QImage();
    TLMVocWord* word = FPaperWord;
    FPaperWord = nullptr;
    // The word may have gone meanwhile (deleted, or the list refilled): then nothing lands.
    if (word && indexOfWord(word) == ListVocs->Count()) {
        // With 4 rows the word stands at index 4 here, so its new row keeps the list and FWordList
        // in step.
        ListVocs->AddItemData(itemText(*word), word->RecordIndex)->Number = FPaperIcon;
        // The list lays its rows out only when told.
        ListVocs->UpdateControl();
    }
    edWord->SetFocus();
    cmdDelWord->SetVisible(false);
    cmdStick->SetVisible(false);
    cmdStickAll->SetEnabled(ListVocs->Count() > 0);
}

// ---- modifying and deleting ----

void TLMVocUserFrm::EditSelectedWord()
{
    const int i = ListVocs->ItemIndex();
    if (i < 0 || i >= int(FWordList.size()))
        return;
    TLMVocWord* word = FWordList[std::size_t(i)].get();
    // A word filed by another screen may be longer than a typed one: the edit takes it whole.
    edWord->SetMaxLength(std::max<int>(kWordLength, int(word->VocWord.size())));
    // Set first: while modifying, the word edit's change selects no other row.
    FEditedWord = word;
    edWord->SetText(word->VocWord);
    // Read back from the edit, since wordChanged may have altered it: "and\or" is shown as
    // "andor". Left untouched, it equals this text in ModifyWord and the stored "and\or" is kept.
    FEditStartWord = edWord->Text();
    edMeanings->SetText(word->VocMeaning);
    cmdModify->Tag = i;
    cmdModify->SetVisible(true);
    cmdAdd->SetVisible(false);
    updateAddEnabled();
    cmdNew->SetVisible(true);
    lbBoardTitle->SetText(QStringLiteral("~BModify word"));
    SearchWord();
    // Spoken once the handlers of this event have returned.
    std::weak_ptr<int> life = FLife;
    ui::Queue([this, life, word] {
        if (!life.expired() && *life.lock() == 0)
            speakEditedWord(word);
    });
}

void TLMVocUserFrm::speakEditedWord(TLMVocWord* word)
{
    const int i = indexOfWord(word);
    if (i >= 0 && i < ListVocs->Count())
        SpeakWord(i);
}

void TLMVocUserFrm::ModifyWord()
{
    TLMVocWord* word = FEditedWord;
    // Found afresh instead of from cmdModify->Tag, as deleting an earlier row shifts the
    // positions.
    const int i = indexOfWord(word);
    if (!word || !odfVoc->Active() || i < 0)
        return;
    QString w = edWord->Text().trimmed();
    // Text the learner left as it was shown keeps the stored word (its case, its length).
    if (w == FEditStartWord.trimmed())
        w = word->VocWord;
    if (w.isEmpty())
        return;
    const QString meaning = edMeanings->Text();
    if (!ModifyVocabulary(odfVoc, word->RecordIndex, w, meaning)) {
        AppMessageDialog(kCannotOpenDatabase, TMsgDlgType::mtError, services::mbOK);
        return;
    }
    const TVocText stored = FitVocabularyText(w, meaning);
    word->ResetWord(stored.Word, stored.Meaning);
    if (i < ListVocs->Count()) {
        ListVocs->Model().SetItem(i, itemText(*word));
        ListVocs->GetListItem(i)->Number = iconOf(word->VocWord);
        ListVocs->UpdateControl();
        Board->UpdateStickerOfWord(i);
    }
    NewWordMode();
}

void TLMVocUserFrm::DeleteCurrentWord()
{
    const int i = ListVocs->ItemIndex();
    if (i < 0 || i >= int(FWordList.size()) || !odfVoc->Active())
        return;
    TLMVocWord* word = FWordList[std::size_t(i)].get();
    Board->RemoveStickerOfWord(i);
    // The mark is written at once: the deleted word must not come back after a crash.
    DeleteVocabulary(odfVoc, word->RecordIndex);
    ListVocs->DeleteItem(i);
    ListVocs->UpdateControl();
    ListVocs->SetItemIndex(-1);
    // Compared while the word still exists, before erase destroys it; a different word being
    // modified stays in the edits.
    if (FEditedWord == word)
        NewWordMode();
    // Row and word must both go. With 3 rows and a flying word at index 3, deleting row 1 leaves 2
    // rows and that word at 2, so it still lands.
    FWordList.erase(FWordList.begin() + i);
    lbCount->SetText(QStringLiteral("~B") + QString::number(FWordList.size()));
    cmdDelWord->SetVisible(false);
    cmdStick->SetVisible(false);
    cmdStickAll->SetEnabled(ListVocs->Count() > 0);
    Board->ResetIdleCount();
}

void TLMVocUserFrm::SpeakWord(int index)
{
    if (index < 0 || index >= int(FWordList.size()))
        return;
    Speaker->Stop();
    if (!FWordList[std::size_t(index)]->Speak(Speaker))
        Board->UpdateIdleTimer();
}

// ---- overlay buttons ----

void TLMVocUserFrm::placeWordButtons()
{
    const int i = ListVocs->ItemIndex();
    const QRectF row = i >= 0 ? ListVocs->GetItemRect(i) : QRectF();
    // A row partly in view is enough: in a list 300 high a row from 290 to 320 gets its buttons,
    // one starting at 300 does not.
    const bool inView = i >= 0 && row.bottom() > 0 && row.top() < ListVocs->Height();
    cmdStick->SetVisible(inView);
    cmdDelWord->SetVisible(inView);
    if (!inView)
        return;
    const bool bar = ListVocs->Scrollbar() && ListVocs->Scrollbar()->Visible();
    const float right = ListVocs->Position().x() + ListVocs->Width() - 2 - (bar ? ListVocs->ScrollbarSize() : 0);
    const float y = float(ListVocs->Position().y() + row.center().y()) - cmdStick->Height() / 2;
    cmdStick->SetPosition(right - cmdStick->Width(), y);
    // Laid out from the right edge inwards with a gap of 2: with right at 308 and both buttons 24
    // wide, cmdStick stands at 284 and cmdDelWord at 258.
    cmdDelWord->SetPosition(right - cmdStick->Width() - 2 - cmdDelWord->Width(), y);
    cmdStick->BringToFront();
    cmdDelWord->BringToFront();
}

void TLMVocUserFrm::placeFileButtons()
{
    const int i = ListFiles->ItemIndex();
    controls::TQRTListItem* item = i >= 0 ? ListFiles->GetListItem(i) : nullptr;
    const QRectF row = item ? ListFiles->GetItemRect(i) : QRectF();
    // Index 1 is FillFileList's mark of the current list, which is neither opened again nor
    // deleted from here, so its row gets no buttons.
    const bool show = item && item->TrailIconIndex != 1;
    cmdSelFile->SetVisible(show);
    cmdDelFile->SetVisible(show);
    if (!show)
        return;
    const float right = ListFiles->Position().x() + ListFiles->Width() - 2;
    const float y = float(ListFiles->Position().y() + row.top());
    cmdDelFile->SetPosition(right - cmdDelFile->Width(), y);
    cmdSelFile->SetPosition(right - cmdDelFile->Width() - 2 - cmdSelFile->Width(), y);
    cmdDelFile->BringToFront();
    cmdSelFile->BringToFront();
}

void TLMVocUserFrm::placeDateButton()
{
    const int i = ListReview->ItemIndex();
    const QRectF row = i >= 0 ? ListReview->GetItemRect(i) : QRectF();
    const bool show = i >= 0 && row.bottom() > 0 && row.top() < ListReview->Height();
    cmdSelDate->SetVisible(show);
    if (!show)
        return;
    const bool bar = ListReview->Scrollbar() && ListReview->Scrollbar()->Visible();
    cmdSelDate->SetPosition(ListReview->Position().x() + ListReview->Width() - cmdSelDate->Width() - (bar ? 10 : 0),
                            float(ListReview->Position().y() + row.top()));
    cmdSelDate->BringToFront();
}

// ---- days ----

void TLMVocUserFrm::DatePicked(const QDate& day)
{
    // An invalid day or the day already current changes nothing and leaves the popups open.
    if (!day.isValid() || day == FCurrentDate)
        return;
    FCurrentDate = day;
    UpdateDateLabels();
    ShowDateWords();
    HidePopups();
}

void TLMVocUserFrm::SelectDateRow()
{
    Board->StopIdleTimer();
    const int i = ListReview->ItemIndex();
    if (i >= 0) {
        const auto key = std::uint32_t(ListReview->GetListItem(i)->Data);
        // The key holds the year in its upper 16 bits and the month and day in one byte each:
        // 0x07E80C05 gives 2024, 12 and 5.
        const QDate day(int(key >> 16), int((key >> 8) & 0xFF), int(key & 0xFF));
        if (day.isValid() && day != FCurrentDate) {
            FCurrentDate = day;
            UpdateDateLabels();
            ShowDateWords();
            // Comes last, so that if the calendar's change reaches DatePicked, it finds the day
            // already current and returns.
            TheDate->SetDate(day);
        }
    }
    ListReview->SetItemIndex(-1);
    cmdSelDate->SetVisible(false);
    popupSettings->Hide();
}

// ---- lists ----

void TLMVocUserFrm::SelectFileRow()
{
    const int i = ListFiles->ItemIndex();
    if (i >= 0) {
        const QString name = plainName(ListFiles->GetItem(i));
        if (!base::SameTextAZ(name, FFilename)) {
            FFilename = name;
            OpenWorkingFile();
            // OpenWorkingFile refills the file list only when the file was new; this call moves
            // the bold mark to the one now open.
            FillFileList();
            UpdateDateLabels();
            ShowDateWords();
        }
    }
    ListFiles->SetItemIndex(-1);
    cmdSelFile->SetVisible(false);
    cmdDelFile->SetVisible(false);
}

void TLMVocUserFrm::DeleteFileRow()
{
    const int i = ListFiles->ItemIndex();
    if (i < 0)
        return;
    const QString name = plainName(ListFiles->GetItem(i));
    if (base::SameTextAZ(name, FFilename)) {
        AppMessageDialog(QStringLiteral("File đang dùng, không xóa được!"), TMsgDlgType::mtError, services::mbOK);
        return;
    }
    const QString table = VocabularyFilePath(name + QStringLiteral(".odf"));
    if (!QFileInfo::exists(table)) {
        AppMessageDialog(QStringLiteral("File không tồn tại trên đĩa!"), TMsgDlgType::mtError, services::mbOK);
        return;
    }
    std::weak_ptr<int> life = FLife;
    services::AppMessageDialogProc(
        QStringLiteral("Bạn thực sự muốn xóa file %1 này?").arg(name.toUpper()), TMsgDlgType::mtConfirmation,
        services::mbYes | services::mbNo, [this, life, name](services::TModalResult result) {
            if (life.expired() || *life.lock() != 0 || result != services::mrYes)
                return;
            // The list open meanwhile is never removed.
            if (base::SameTextAZ(name, FFilename))
                return;
            QFile::remove(VocabularyFilePath(name + QStringLiteral(".odf")));
            QFile::remove(VocabularyFilePath(name + QStringLiteral(".odm")));
            FillFileList();
        });
}

void TLMVocUserFrm::CreateNewFile()
{
    const QString typed = edFile->Text().trimmed();
    if (typed.isEmpty())
        return;
    // A text here means the name is refused: it is shown, the block stays open and the edit gets
    // the focus back.
    const QString problem = VocabularyNameProblem(typed);
    if (!problem.isEmpty()) {
        lbFileProblem->SetText(problem);
        edFile->SetFocus();
        return;
    }
    // Names are the same list whatever their case: an existing one is opened.
    const QString name = FindVocabularyName(typed);
    // Giving the name of the list already open only closes the block.
    if (!base::SameTextAZ(name, FFilename)) {
        FFilename = name;
        OpenWorkingFile();
        UpdateDateLabels();
        ShowDateWords();
        FillFileList();
    }
    ShowNewFileBlock(false);
}

} // namespace lumora::lessons
