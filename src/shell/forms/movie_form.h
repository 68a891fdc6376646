#pragma once
// TFullMovieFrm: plays a video full screen in a media-player control, with a close bar that
// shows when the mouse moves over the picture and hides 3000 ms after the move that showed
// it (further moves meanwhile do not push that back). Closing hides the form for reuse and
// calls OnClose. The glyph of the close button is interface pack entry 364.
//
// Layout (units of the control tree): client 640 x 480 on black; the viewer fills it; the
// bar (0xFF182C3D at opacity 0.5, 44 high) lies at the bottom with the 44 x 44 close
// button centred in it.
//
// Main thread only. A video that cannot be played leaves the picture black.

#include "platform/ui/form.h"

namespace lumora::base {
class TAdvPanel;
class TDexButton;
}
namespace lumora::ui {
class TMediaPlayerControl;
class TTimer;
}

namespace lumora::shell {

inline constexpr int kEntryMovieClose = 364;
inline constexpr int kMovieBarHideMs = 3000;

class TFullMovieFrm : public lumora::ui::TForm {
public:
    explicit TFullMovieFrm(lumora::ui::TComponent* owner = nullptr);

    lumora::ui::TMediaPlayerControl* Viewer;
    lumora::base::TAdvPanel* panBottom;
    lumora::base::TDexButton* cmdClose;
    lumora::ui::TTimer* Timer1;

    lumora::ui::TNotifyEvent FOnViewerClick;
    lumora::ui::TNotifyEvent FOnClose;

    void FormCreate();
    void FormClose(lumora::ui::TObject* sender, lumora::ui::TCloseAction& action);
    void cmdCloseClick(lumora::ui::TObject* sender);
    void Timer1Timer(lumora::ui::TObject* sender);
    // A mouse move over the viewer.
    void ViewerMouseMove();
};

} // namespace lumora::shell
