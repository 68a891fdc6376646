#pragma once
// TShowPicFrm: the form that shows a word's picture large, with the word in a bar below and a
// speaker button when the word has a sound. The geometry (at least 150 wide, capped to the
// screen, the layer between once and twice the picture, the zoom) is TPictureZoom's; without
// a picture the form is the word bar alone and ignores zoom gestures.
//
// Main thread only. Nothing throws.

#include "dictionaries/core/sub_dict.h"

#include "platform/ui/form.h"

#include <QImage>

#include <cstdint>
#include <functional>

namespace lumora::base {
class TDexButton;
}
namespace lumora::controls {
class TFxLabel;
}
namespace lumora::editor {
class TObjectItem;
}

namespace lumora::dictionaries {

class TShowPicFrm : public ui::TForm {
public:
    static constexpr float kWordBarHeight = 40;

    explicit TShowPicFrm(ui::TComponent* owner = nullptr);

    // The picture of a picture object (a null image for none); sizes the form for it on a
    // screen of screenSize at the given scale.
    void SetPicture(const QImage& picture, float screenScale = 1, QSizeF screenSize = {1920, 1080});
    // The picture of a document's picture object (a copy; an object without a picture gives
    // the word bar alone).
    void SetPicture(const editor::TObjectItem& object, float screenScale = 1, QSizeF screenSize = {1920, 1080});
    // "~B" + word + "~b" in the bar; the speaker shows when sound > 0.
    void SetWord(const QString& word, std::int64_t sound);
    // The zoom gesture (pinch distances; Ctrl + wheel steps feed the same).
    void ZoomBegin(float distance);
    void ZoomMove(float distance);
    void ZoomEnd();

    const TPictureZoom& Zoom() const { return m_zoom; }
    ui::TControl* PictureLayer() const { return m_layer; }
    base::TDexButton* SoundButton() const { return m_sound; }
    controls::TFxLabel* WordLabel() const { return m_word; }
    // The speaker was pressed with this sound number (the data module speaks it).
    std::function<void(std::int64_t)> OnSpeak;

private:
    void layout();

    TPictureZoom m_zoom;
    QImage m_picture;
    ui::TControl* m_layer = nullptr;
    controls::TFxLabel* m_word = nullptr;
    base::TDexButton* m_sound = nullptr;
    std::int64_t m_soundPos = 0;
};

} // namespace lumora::dictionaries
