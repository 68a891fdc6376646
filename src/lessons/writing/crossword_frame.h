#pragma once
// TLMCrosswordFrm: the crossword, task 12 of the main window ("Crossword Puzzle"). The game is
// the scene "Crossword.gmf" of the program data, played by a scene viewer (Player) kept at the
// aspect ratio 32 : 15 in the middle of the frame, with a thin white frame drawn around it. The
// frame answers the scene's requests:
//   - buffer request kind 1 with a record number of "CRWWords.oda" (field "Word"): the MP3 bytes
//     of that word's dictionary sound; none for a number outside the table, for a word without
//     a sound, or while the sound is still being fetched (the scene's frame never waits on the
//     network: the fetch runs in the background and a later request finds the sound);
//   - the query "UseKeyboard" (this letter case only): 1 when the platform scrolls the touch way
//     or "Always show keyboard" is on, else 0;
//   - string event 255 with a word: the word is looked up in the references panel.
// The scene is opened on the first tick of Timer1, 100 ms after the frame was made, behind the
// "Loading . . ." panel; a scene that does not open shows "Không mở được game!" instead.
//
// Main thread only; the scene's requests arrive on it during the scene's frames.

#include "services/module_frame.h"

#include "base/draw/canvas_painter.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

namespace lumora::ui {
class TLayout;
class TTimer;
}
namespace lumora::base {
class TAdvPanel;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::database {
class TODFObj;
}
namespace lumora::scene {
class TDGScene;
class TDGObjBase;
class TDGViewer;
}

namespace lumora::lessons {

inline const QString kCrosswordScene = QStringLiteral("Crossword.gmf");
inline const QString kCrosswordWords = QStringLiteral("CRWWords.oda");
inline const QString kCrosswordOpenFailed = QStringLiteral("Không mở được game!");
// The scene's requests.
inline constexpr int kCrosswordSoundRequest = 1;
inline constexpr int kCrosswordLookUpEvent = 255;
inline const QString kUseKeyboardQuery = QStringLiteral("UseKeyboard");


class TLMCrosswordFrm : public services::TLMChildFrm {
public:
    explicit TLMCrosswordFrm(ui::TComponent* AOwner);
    ~TLMCrosswordFrm() override;

    // Opens the start scene and plays it, or shows the failure.
    void StartGame();

    // Handlers (the timer, the frame and the viewer call them; tests may too).
    void Timer1Timer(ui::TObject* sender);
    void FramePainting(QPainter& canvas, const QRectF& rect);
    void FrameResized(ui::TObject* sender);
    void PlayerLoading(bool done);
    // Answers the bytes of a request; false when it is left unanswered or has no buffer.
    bool PlayerRequireBuffer(int dataId, int index, QByteArray& buffer);
    void PlayerQueryValue(const QString& name, float& value);
    void PlayerStringEvent(int number, const QString& text);

    void Resize() override;

    scene::TDGViewer* Player = nullptr;
    ui::TLayout* ltError = nullptr;
    controls::TFxLabel* lbError = nullptr;
    base::TAdvPanel* panLoading = nullptr;
    ui::TTimer* Timer1 = nullptr;
    database::TODFObj* odfWords() const { return FWords.get(); }

    const base::TFillBrush& Fill() const { return FFill; }
    const base::TStrokeBrush& Stroke() const { return FStroke; }

private:
    void FitPlayer();

    base::TFillBrush FFill;
    base::TStrokeBrush FStroke;
    std::unique_ptr<database::TODFObj> FWords;
};

} // namespace lumora::lessons
