#pragma once
// TLMStickerBoard: the sticker board of the word-list page. The learner sticks words of the
// shown list onto it as paper notes (TSticker), one at a time with a short flight from the
// list or all at once, drags them, taps them to hear the word, takes them off by their pin,
// tidies the board or arranges the notes in rows. While the "auto read" switch is on, the
// board reads a random note aloud after 11 idle seconds (with more than 3 notes, in input
// mode), never the same note twice in a row.
//
// The board panel `StickerBoard` paints the board picture as a nine-patch (image scale 2),
// with a 24-pixel title strip (the title picture centred) at its top and a 58-pixel strip at
// its bottom (help text, ARRANGE, TIDY UP); the rest is the sticker area `layoutStickers`,
// the parent of every sticker. The page anchors the panel on all sides rather than aligning
// it: the panel hides itself while the area is narrower than 200, and an anchored hidden
// panel still follows the page's size, so it comes back when the page widens.
//
// The board holds at most 40 stickers. The stickers are the board's components; every way
// that frees one (tidy, another day, the word deleted, its own pin) ends a flight of that
// sticker first, so no animation step reaches a freed sticker. The board text (one sticker
// line each, CR LF between, none at the end) is what the page keeps between two visits.
//
// Messages go to the main form (services::AppMessageDialog). Every random number comes from
// Random. Main thread only.

#include "lessons/common/random_source.h"
#include "platform/core/component.h"
#include "platform/ui/animation.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace lumora::base {
class TDEXImage;
class TGestureRecognizer;
class TDexButton;
class TDexPicture;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::services {
class TBassSoundPlayer;
}
namespace lumora::ui {
class TControl;
class TTimer;
}

namespace lumora::lessons {

class TLMVocWord;
class TSticker;

inline const QString kTooManyStickers =
    QStringLiteral("Quá nhiều sticker. Bạn hãy gỡ bớt rồi mới dán thêm vào được.");
inline const QString kOnlyFirstStickers =
    QStringLiteral("Bạn có quá nhiều từ trong danh sách. Chỉ có 40 từ đầu tiên được dán vào bảng.");
inline const QString kHelpRemoveSticker = QStringLiteral("~BĐể gỡ bỏ sticker:~B bấm vào kim ghim hay băng dán.");

class TLMStickerBoard : public ui::TComponent {
public:
    // Makes the board panel inside AParent (owned by the board).
    TLMStickerBoard(ui::TComponent* AOwner, ui::TControl* AParent);
    ~TLMStickerBoard() override;

    ui::TControl* StickerBoard = nullptr;   // the board panel (the page anchors it)
    ui::TControl* layoutStickers = nullptr; // the sticker area, parent of all stickers
    ui::TControl* layoutBottom = nullptr;   // the bottom strip
    controls::TFxLabel* HelpRemove = nullptr;
    base::TDexButton* cmdArrange = nullptr;
    base::TDexButton* cmdTidy = nullptr;
    base::TDexPicture* imgTitle = nullptr;
    // Ticks once a second while on; its Tag is the idle count.
    ui::TTimer* timeIdle = nullptr;
    // The flight: StickPhase from 0.2 to 1.0 in 0.2 s.
    ui::TFloatAnimation* showStickerAni = nullptr;

    // Hooks from the page (unset: no words; input mode and auto reading on).
    std::function<int()> WordCount;                      // items of the page's word list
    std::function<TLMVocWord*(int index)> WordAt;        // FWordList[index]
    std::function<QPointF(int index)> RowCentreAbsolute; // centre of the word's list row, form coordinates
    std::function<bool()> InputMode;                     // the page is in input mode
    std::function<bool()> AutoRead;                      // the settings drawer's "auto read" switch
    services::TBassSoundPlayer* Speaker = nullptr;       // the page's word player (the page routes its OnStop to UpdateIdleTimer)
    TLessonRandom* Random = &LessonRandom();
    // The recogniser the stickers feed (the program's shared one by default); tests give
    // one on their own clock.
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer);
    // Board picture (nine-patch), title picture, paper styles; not owned.
    void SetImages(base::TDEXImage* ABoard, base::TDEXImage* ATitle, base::TDEXImage* APapers);

    // cmdStick: the warning at 40 stickers, else StickWordOnBoard(index, true).
    void StickSelectedWord(int index);
    // A word already on the board comes to the front; otherwise, with room and no flight
    // running, a new sticker. Animated, it flies from the word's row to a random place;
    // otherwise it stays at (0, 0) for the caller to place.
    void StickWordOnBoard(int index, bool animated);
    // Sticks the words without a sticker in list order until the board holds 40, then
    // arranges the board; tells the learner when words were left out.
    void StickAllWords();
    // Rows from the area's left, 135 apart; what no longer fits goes to random places.
    void ArrangeStickers();
    QPointF ClampStickerPosition(TSticker* sticker, QPointF p);
    void RemoveAllStickers();
    // Brings the sticker of the word at index to the front; false when it has none.
    bool FindStickerOfWord(int index);
    void RemoveStickerOfWord(int index);
    void UpdateStickerOfWord(int index);
    void KeepStickersInside();
    void KeepStickerInside(TSticker* sticker);
    void UpdateStickerButtons();
    // The idle timer runs exactly with more than 3 stickers, in input mode, auto reading on.
    void UpdateIdleTimer();
    void StopIdleTimer();
    void ResetIdleCount();
    int IdleCount() const;
    // One tick of the idle timer (the timer calls it).
    void IdleTick();
    // Reads a random sticker other than the last one read (the only one when it is alone).
    void AutoReadSticker();
    QString BoardText() const;
    // Makes the stickers of a board text whose words are among the page's words (at most 40).
    void RestoreStickers(const QString& text);
    int StickerCount() const { return int(FStickers.size()); }
    const std::vector<TSticker*>& Stickers() const { return FStickers; }
    static constexpr int kMaxStickers = 40;

    // The flight's property: the flying sticker's scale (1 without one); setting places it
    // along its way by the animation's time and scales it.
    float StickPhase() const;
    void SetStickPhase(float v);
    TSticker* FlyingSticker() const { return FNewSticker; }
    QPointF StickerStartPos() const { return FStickerStartPos; }
    QPointF StickerEndPos() const { return FStickerEndPos; }
    // The sticker read (or tapped) last; null for none.
    TSticker* LastReadSticker() const { return FLastWordRead.Get(); }

    // Sticker events.
    void StickerTapped(TSticker* sticker);
    void StickerSpeak(TSticker* sticker);
    void StickerRemoved(TSticker* sticker);

private:
    TSticker* NewSticker();
    TLMVocWord* Word(int index) const;
    int Words() const;
    bool InInputMode() const { return !InputMode || InputMode(); }
    bool AutoReading() const { return !AutoRead || AutoRead(); }
    // Ends a flight (the sticker lands) before a sticker is freed.
    void EndFlight();
    // Takes the sticker out of the list and frees it (after the running event).
    void FreeSticker(TSticker* sticker);
    void FlightFinished();
    void AreaResized();
    void UpdateHelpRemove();
    void LayoutBottomStrip();
    // The panel was freed (with its parent): forget the stickers it took along.
    void PanelFreed();

    ui::TWeakRef<base::TDEXImage> FPapers;
    std::vector<TSticker*> FStickers;
    TSticker* FNewSticker = nullptr;
    QPointF FStickerStartPos, FStickerEndPos;
    ui::TWeakRef<TSticker> FLastWordRead;
    ui::TWeakRef<base::TGestureRecognizer> FGestures;
};

} // namespace lumora::lessons
