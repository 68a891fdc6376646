/*
 * Plays a video on a full-screen black form, with a half-transparent bar holding the close button.
 * Mouse moves over the viewer show the bar and start Timer1, whose tick hides it again. The close
 * button goes through Close to FormClose, which stops the player, keeps the form for another
 * showing and then tells the host through FOnClose.
 */
#include "shell/forms/movie_form.h"

#include "services/data_module.h"

#include "base/image/resource_file.h"
#include "base/imagelist/controls/adv_panel.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/imagelist/dex_image.h"
#include "platform/ui/media/media_player.h"
#include "platform/core/timer.h"

namespace lumora::shell {

using namespace lumora::ui;

namespace {

constexpr float kBarHeight = 44;

} // namespace

TFullMovieFrm::TFullMovieFrm(TComponent* owner) : TForm(owner)
{
    SetCaption(QStringLiteral("Movie"));
    SetClientSize(640, 480);
    SetFill(Qt::black);

    Viewer = new TMediaPlayerControl(this);
    Viewer->SetParent(this);
    Viewer->SetAlign(TAlignLayout::Client);

    panBottom = new lumora::base::TAdvPanel(this);
    panBottom->SetParent(this);
    panBottom->SetAlign(TAlignLayout::Bottom);
    panBottom->SetHeight(kBarHeight);
    lumora::base::TPanelFill fill;
    fill.Color = 0xFF182C3Du;
    panBottom->SetFill(fill);
    lumora::base::TPanelStroke stroke;
    stroke.Kind = lumora::base::TPanelBrushKind::None;
    panBottom->SetStroke(stroke);
    panBottom->SetOpacity(0.5f);

    cmdClose = new lumora::base::TDexButton(this);
    cmdClose->SetParent(panBottom);
    cmdClose->SetAlign(TAlignLayout::Center);
    cmdClose->SetSize(kBarHeight, kBarHeight);
    cmdClose->SetFill(false);
    cmdClose->SetOutline(false);
    cmdClose->OnClick = [this](TObject* sender) { cmdCloseClick(sender); };

    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(kMovieBarHideMs);
    Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };

    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    // Has to come after the controls are made, since FormCreate sets the glyph on cmdClose and the
    // handlers on Viewer. Without a data module the button has no glyph but still closes the form.
    FormCreate();
    SetFullScreen(true);
}

void TFullMovieFrm::FormCreate()
{
    if (services::TLMDataObj* dm = services::LMDataObj()) {
        const auto pack = dm->OpenResourceFile();
        lumora::base::TDEXBitmap glyph;
        glyph.LoadFromResource(pack.get(), kEntryMovieClose);
        glyph.SetScale(2);
        cmdClose->SetGlyph(&glyph);
        cmdClose->SetGlyphScale(2);
    }
    // The viewer must take part in hit testing, or neither the clicks nor the mouse moves that
    // bring up the bar would reach it.
    Viewer->SetHitTest(true);
    Viewer->OnClick = [this](TObject*) {
        if (FOnViewerClick)
            FOnViewerClick(this);
    };
    Viewer->OnMouseMove = [this](TObject*, TShiftState, float, float) { ViewerMouseMove(); };
}

void TFullMovieFrm::ViewerMouseMove()
{
    panBottom->SetVisible(true);
    panBottom->BringToFront();
    // Starting a running timer does not restart it: the bar hides 3000 ms after the move
    // that showed it, however the mouse moves meanwhile.
    if (!Timer1->Enabled())
        Timer1->SetEnabled(true);
}

void TFullMovieFrm::Timer1Timer(TObject*)
{
    // Switching the timer off makes each showing a single run. With moves at 0 and 2900 ms the bar
    // hides at 3000; a move at 3100 finds the timer off, shows the bar and starts a new run that
    // ends at 6100.
    panBottom->SetVisible(false);
    Timer1->SetEnabled(false);
}

void TFullMovieFrm::cmdCloseClick(TObject*) { Close(); }

void TFullMovieFrm::FormClose(TObject*, TCloseAction& action)
{
    // Hide keeps the form and its player alive, so playback has to be stopped explicitly or it
    // would go on unseen. FOnClose runs last, when the player has already been told to stop.
    action = TCloseAction::Hide;
    Viewer->Stop();
    if (FOnClose)
        FOnClose(this);
}

} // namespace lumora::shell
