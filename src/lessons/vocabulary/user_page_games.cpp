// The games of the word-list page: the items handed to the scene, the viewer fitted 32 : 15 in
// the learning area, the switch between input mode and a game, and the word sounds answered
// for the scene's buffer requests.
#include "lessons/vocabulary/user_page.h"

#include "lessons/common/game_view.h"
#include "lessons/common/module_frame.h"

#include "base/core/path_alias.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "dictionaries/module/dict_manager.h"
#include "platform/core/timer.h"
#include "platform/ui/layout.h"
#include "platform/ui/multi_view.h"
#include "scene/viewer/viewer.h"
#include "services/common_routines.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

namespace lumora::lessons {

using base::TDexButton;
using services::AppMessageDialog;
using services::TMsgDlgType;

namespace {

constexpr int kShowTaskInterval = 10;

// The request's numbers as the scene sent them; false for text that is no whole number.
bool WholeNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

} // namespace

// An unknown kind gives an empty name; StartGame tests for it and treats it like a scene that did
// not open.
QString VocGameScene(int kind)
{
    switch (kind) {
    case vgLearning: return QStringLiteral("Learning.gmf");
    case vgMatching: return QStringLiteral("Matching.gmf");
    case vgRetyping: return QStringLiteral("Retyping.gmf");
    default: return QString();
    }
}

int VocGameWordsNeeded(int kind) { return kind == vgLearning ? 2 : 5; }

bool WordFitsGame(const QString& word, int kind)
{
    const qsizetype n = word.size();
    switch (kind) {
    case vgLearning: {
        // A phrase must pass twice for vgLearning: 3 to 28 characters in all, and no piece between
        // blanks over 14. "international cooperation" has 25 characters and pieces of 13 and 11,
        // so it fits; a single 15-letter word fails although 15 is under 28.
        if (n < 3 || n > 28)
            return false;
        for (const QString& part : word.split(u' ', Qt::SkipEmptyParts))
            if (part.size() > 14)
                return false;
        return true;
    }
    case vgMatching: return n >= 1 && n <= 27;
    case vgRetyping: return n >= 3 && n <= 14;
    default: return false;
    }
}

QString VocGameItems(const std::vector<std::unique_ptr<TLMVocWord>>& words, int kind, int& count, bool& soundReady)
{
    QStringList items;
    // Starts true and is cleared by a fitting word whose sound is not ready, so words left out of
    // the game do not count and a list with nothing that fits reports true.
    soundReady = true;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const TLMVocWord& w = *words[i];
        if (!WordFitsGame(w.VocWord, kind))
            continue;
        // The number after the backslash is the position in the whole list, not among the items:
        // with "go" at 0 and "apple" at 1, vgLearning drops "go" and the one item ends in "\1".
        // PlayerRequireBuffer takes its index as a position in FWordList, so the words left out
        // must not shift it.
        items.append(w.VocWord + u':' + w.VocMeaning + u'\\' + QString::number(i));
        if (!w.SoundReady)
            soundReady = false;
    }
    count = int(items.size());
    return items.join(QStringLiteral("\r\n"));
}

QString NotEnoughWordsText(int kind, int wordCount)
{
    if (kind == vgLearning)
        return wordCount == 0
                   ? QStringLiteral("Bạn cần có ít nhất 2 từ trong danh sách để học bằng chức năng này!")
                   : QStringLiteral("Không có từ hợp lệ nào để học bằng chức năng này (từ hợp lệ là từ không quá dài).");
    return wordCount <= 4
               ? QStringLiteral("Bạn cần có ít nhất 5 từ trong danh sách để học bằng chức năng này!")
               : QStringLiteral("Bạn cần ít nhất 5 từ hợp lệ để học bằng chức năng này (từ hợp lệ là từ không quá dài).");
}

// ---- building ----

void TLMVocUserFrm::buildGames()
{
    FCheckContext = std::make_unique<QObject>();
    InternetCheck = [this](std::function<void(bool)> done) {
        services::CheckInternetAvailable(FCheckContext.get(), std::move(done));
    };
    layoutLearning->SetClipChildren(true);
    layoutLearning->OnResize = [this](ui::TObject*) {
        // With no game on there is nothing to fit; StartGame calls FitPlayer itself once the area
        // is shown.
        if (FGameKind != 0)
            FitPlayer();
    };

    Player = new scene::TDGViewer(this);
    Player->SetParent(layoutLearning);
    Player->ForceFitTop = false;
    Player->SetClipChildren(true);
    if (services::TLMDataObj* dm = services::LMDataObj())
        Player->SetAlias(dm->AppAlias);
    Player->OnRequireBuffer = [this](scene::TDGScene&, const QString& id, const QString& data, QByteArray& buffer) {
        int kind = 0, index = 0;
        // Both texts must be whole numbers before the request is answered: id gives the kind of
        // request, data the position in FWordList. Otherwise the answer is false and the buffer
        // stays as it came.
        return WholeNumber(id, kind) && WholeNumber(data, index) && PlayerRequireBuffer(kind, index, buffer);
    };
    Player->OnUserEvent = [this](scene::TDGScene&, scene::TDGObjBase*, int event, int) {
        if (event == kVocGameFocusEvent)
            Player->SetFocus();
    };

    panLoading = MakeLoadingPanel(this);

    timeShowTask = new ui::TTimer(this);
    timeShowTask->SetEnabled(false);
    timeShowTask->SetInterval(kShowTaskInterval);
    timeShowTask->OnTimer = [this](ui::TObject*) {
        // Switched off before the work, so one StartLearning gives one StartGame even if that call
        // stays in a message for longer than the interval.
        timeShowTask->SetEnabled(false);
        StartGame(int(timeShowTask->Tag));
    };

    cmdInput->OnClick = [this](ui::TObject*) { InputClicked(); };
    cmdLearn->OnClick = [this](ui::TObject*) { GameClicked(cmdLearn, vgLearning); };
    cmdMatch->OnClick = [this](ui::TObject*) { GameClicked(cmdMatch, vgMatching); };
    cmdRetype->OnClick = [this](ui::TObject*) { GameClicked(cmdRetype, vgRetyping); };
}

// ---- the games ----

void TLMVocUserFrm::GameClicked(TDexButton* button, int kind)
{
    popupSettings->Hide();
    if (BuildVocabularyGameList(kind) < VocGameWordsNeeded(kind))
        ShowNotEnoughWords(kind);
    else
        StartLearning(button, kind);
}

int TLMVocUserFrm::BuildVocabularyGameList(int kind)
{
    int count = 0;
    // The text and the sound flag are kept in members because StartGame needs them later, on the
    // timer's tick.
    FWordListText = VocGameItems(FWordList, kind, count, FWordsSoundReady);
    return count;
}

void TLMVocUserFrm::ShowNotEnoughWords(int kind)
{
    AppMessageDialog(NotEnoughWordsText(kind, int(FWordList.size())), TMsgDlgType::mtError, services::mbOK);
}

void TLMVocUserFrm::SetTaskButtons(TDexButton* button)
{
    // The button of the mode being entered is the one disabled, so it cannot be pressed again
    // while that mode lasts.
    for (TDexButton* b : {cmdInput, cmdLearn, cmdMatch, cmdRetype})
        b->SetEnabled(b != button);
}

void TLMVocUserFrm::StartLearning(TDexButton* button, int kind)
{
    // A game already running is stopped first. Both layouts are then hidden and the title
    // disabled, leaving the loading panel until StartGame shows the game or InputClicked brings
    // the input back.
    Player->Stop();
    BeginUpdate();
    Board->StopIdleTimer();
    SetTaskButtons(button);
    FInputMode = false;
    cmdSettings->SetVisible(false);
    layoutInput->SetVisible(false);
    panLoading->SetVisible(true);
    panLoading->BringToFront();
    layoutLearning->SetVisible(false);
    panTitle->SetEnabled(false);
    EndUpdate();
    // The scene loads on the timer's first tick, so the loading panel is drawn first.
    timeShowTask->Tag = kind;
    timeShowTask->SetEnabled(true);
}

void TLMVocUserFrm::StartGame(int kind)
{
    Player->StartSceneName = VocGameScene(kind);
    if (Player->StartSceneName.isEmpty() || !Player->OpenFile()) {
        // A game that does not open must not leave an empty area with no way to tell why.
        panLoading->SetVisible(false);
        panTitle->SetEnabled(true);
        InputClicked();
        AppMessageDialog(kVocGameOpenFailed, TMsgDlgType::mtError, services::mbOK);
        return;
    }
    // Set before the area is shown, so a resize raised by showing it already passes the test in
    // OnResize.
    FGameKind = kind;
    Player->Play();
    layoutLearning->SetVisible(true);
    FitPlayer();
    Player->SetAppString(2, FWordListText);
    Player->SetAppData(1, 0);
    if (!FWordsSoundReady)
        Player->SetAppData(3, 0);
    panLoading->SetVisible(false);
    panTitle->SetEnabled(true);
    // The answer may come after the page is gone: the lambda holds a weak pointer instead of the
    // page and stays silent once that has expired.
    if (!FWordsSoundReady && InternetCheck) {
        std::weak_ptr<int> life = FLife;
        InternetCheck([life](bool available) {
            if (!available && !life.expired())
                AppMessageDialog(kVocGameNoSoundOffline, TMsgDlgType::mtInformation, services::mbOK);
        });
    }
}

void TLMVocUserFrm::FitPlayer()
{
    const QRectF r = GameViewBounds(QSizeF(layoutLearning->Width(), layoutLearning->Height()));
    Player->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    Player->CheckResize();
}

void TLMVocUserFrm::InputClicked()
{
    cmdSettings->SetVisible(true);
    SetTaskButtons(cmdInput);
    Player->Stop();
    // Zeroed before the area is hidden, so OnResize no longer fits a player that has been stopped.
    FGameKind = 0;
    FInputMode = true;
    layoutLearning->SetVisible(false);
    layoutInput->SetVisible(true);
    Board->ResetIdleCount();
    Board->UpdateIdleTimer();
}

bool TLMVocUserFrm::PlayerRequireBuffer(int kind, int index, QByteArray& buffer)
{
    // The sign is tested before the cast, which would turn -1 into a huge position.
    if (kind != kVocGameSoundRequest || index < 0 || std::size_t(index) >= FWordList.size())
        return false;
    TLMVocWord& word = *FWordList[std::size_t(index)];
    // Bytes once found stay in the word, so later requests skip the dictionary; a word without
    // sound does not ask it at all.
    if (word.SoundBuffer.isEmpty() && word.HasSound) {
        // Never waits on the server inside the scene's frame: a sound still to come is
        // fetched in the background and found by the scene's next request.
        if (dictionaries::TDictManager* dict = dictionaries::DictManager())
            word.SoundBuffer = dict->WordSoundWithoutWaiting(word.VocWord);
    }
    // The scene keeps (and frees) what it gets: always a copy of its own.
    buffer = word.SoundBuffer;
    // Assigning a QByteArray only shares its bytes; this call makes the separate copy.
    buffer.detach();
    return !buffer.isEmpty();
}

} // namespace lumora::lessons
