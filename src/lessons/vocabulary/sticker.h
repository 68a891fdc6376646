#pragma once
// TSticker: a paper note on the sticker board of the word-list page, showing one word of the
// shown list with its meaning. The learner drags it (the selection control moves it, without
// resizing), taps it to hear the word, clicks its pin (or tape) to take it off, and a click
// elsewhere rocks it on its pin.
//
// The note is rendered once per word into its own drawing surface at the paper picture's
// pixel size (twice the sticker's size) and stretched over the sticker when painted. The
// paper picture holds three styles as frames 0..2: style 1 for a word wider than 130 pixels
// of the paper (in "Seravek" bold 14), style 2 for one wider than 100, otherwise style 2 or
// 3 by chance. Every random choice (style, tilt) comes from Random, so tests fix it.
//
// The text form of a sticker is one line "left\top\word\meaning": the rounded position
// (halves to even) and the texts as they stand, except that a line break inside the word or
// the meaning is written as one space, so a line always stays a line. Reading takes the
// word from the third field and the meaning from everything after the third "\", so a "\"
// typed into a meaning survives the round trip.
//
// The sticker never owns its word: the page's word list does, and the board frees a sticker
// before (or together with) its word. Main thread only.

#include "controls/selection_control.h"
#include "lessons/common/random_source.h"
#include "platform/ui/animation.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

namespace lumora::base {
class TDibCanvas;
class TGestureRecognizer;
}
namespace lumora::services {
class TBassSoundPlayer;
}

namespace lumora::lessons {

class TLMVocWord;

class TSticker : public controls::TSelectionControl {
public:
    explicit TSticker(ui::TComponent* AOwner);
    ~TSticker() override;

    // Shows AWord (not owned) on a paper of APapers (renders at once).
    void SetParams(TLMVocWord* AWord, base::TDEXImage* APapers);
    // Renders the paper again: style, text, pin, size and tilt (after an edit of the word).
    void UpdateSticker(base::TDEXImage* APapers);
    // Reads one line of the text form: with at least four fields the shown word becomes the
    // first of AWords whose word and meaning match fields 3 and 4.. (ignoring the case of
    // A-Z, line breaks as spaces) and the position becomes fields 1 and 2 (a field that is
    // not an integer gives 0); without a match the sticker shows no word. A line of three
    // fields or fewer changes nothing.
    void ParamsFromString(const std::vector<TLMVocWord*>& AWords, const QString& AText, base::TDEXImage* APapers);
    // The sticker's line in the text form (empty texts without a word).
    QString ToString() const;
    // The sticker shows exactly this word object.
    bool IsThisWord(const TLMVocWord* AWord) const;
    // The word's sound through APlayer; false without a word or a sound.
    bool Speak(services::TBassSoundPlayer* APlayer);
    // Rocks about the pin between the current angle +- AAngle, the swing shrinking by 0.1
    // each animation step until it is under 0.5, where it stops.
    void Rocking(float AAngle);
    // Comes to the front and grows to 1.5 and back; then OnSpeak fires and it rocks by 10.
    void AnimateScale();

    QString StickWord() const;
    TLMVocWord* VocWord() const { return FVocWord; }
    // The horizontal scale; setting scales both ways.
    float RatioScale() const;
    void SetRatioScale(float v);

    // The sender is the sticker. OnRemove fires from inside the sticker's own click: a
    // handler that frees the sticker uses Free() (the form frees it after the click).
    ui::TNotifyEvent OnStickTap, OnSpeak, OnRemove;

    // Where the random choices come from (the program's generator by default).
    TLessonRandom* Random = &LessonRandom();
    // The recogniser fed with the sticker's presses (the program's shared one by default).
    void SetGestureRecognizer(base::TGestureRecognizer* recognizer);

    // ---- what the rendering chose (for the board and for tests) ----
    // Paper style 1..3; 0 before the first rendering.
    int PaperStyle() const { return FStyle; }
    // The pin in sticker coordinates: centre of the removing square and of the rotation.
    QPointF ClosePos() const { return FClosePos; }
    // The pin's square reaches this far each way (inclusive).
    static constexpr float kPinReach = 20;
    // The style for a word of this width (paper pixels in "Seravek" bold 14); draws from
    // random only when the width leaves a choice.
    static int ChoosePaperStyle(float wordWidth, TLessonRandom& random);
    // The drawn paper (paper pixels).
    const base::TDibCanvas* Surface() const { return FDibCanvas.get(); }
    // The animation that rocks and scales the sticker.
    ui::TFloatAnimation* Rocker() const { return FRocker; }
    // The sticker's position at the last press.
    QPointF LastMouseDown() const { return FLastMouseDown; }

    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void MouseMove(ui::TShiftState shift, float x, float y) override;
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y) override;
    void Click() override;
    void Paint(QPainter& canvas) override;

private:
    enum class TRockerUse { None, Rotation, Scale };
    base::TGestureRecognizer& Gestures() const;
    // Stops the rocker without its finish handler; gives the angle the sticker rests at.
    float StopRocker();
    void RockStep();

    TLMVocWord* FVocWord = nullptr;
    std::unique_ptr<base::TDibCanvas> FDibCanvas;
    QPointF FClosePos;
    bool FEnableClick = true;
    ui::TFloatAnimation* FRocker = nullptr; // owned as a component
    TRockerUse FRockerUse = TRockerUse::None;
    QPointF FLastMouseDown;
    int FStyle = 0;
    ui::TWeakRef<base::TGestureRecognizer> FGestures; // null: the shared recogniser
};

} // namespace lumora::lessons
