/*
 * Hosts the crossword scene in a lesson frame and serves what the scene asks of the program. The
 * constructor builds the viewer, the error label and the loading panel, hooks the viewer's events
 * to the handlers below, and leaves the opening of the scene to a timer tick. StartGame then
 * either shows and plays the scene or swaps the loading panel for the error text. While the scene
 * runs, its events arrive as numbers and text, and the handlers turn them into a word's sound, a
 * keyboard flag or a dictionary search. FWords is shared between requests and moves to the record
 * asked for.
 */
#include "lessons/writing/crossword_frame.h"

#include "lessons/common/game_view.h"
#include "lessons/common/module_frame.h"

#include "base/imagelist/controls/adv_panel.h"
#include "controls/fx_label.h"
#include "controls/keyboard_service.h"
#include "database/odf_file.h"
#include "database/table_component.h"
#include "dictionaries/module/dict_manager.h"
#include "platform/core/timer.h"
#include "platform/os/os.h"
#include "platform/ui/layout.h"
#include "scene/core/scene.h"
#include "scene/viewer/viewer.h"
#include "services/data_module.h"
#include "services/shell_routines.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace lumora::lessons {

using ui::TAlignLayout;

namespace {

constexpr float kStrokeOpacity = 0.75f;

// The request's numbers as the scene sent them; false for text that is no whole number.
bool WholeNumber(const QString& text, int& value)
{
    bool ok = false;
    // On failure toInt gives 0, so value is overwritten even then and counts for nothing unless
    // the result is true. Empty text, "12a" and a number too large for int all fail.
    value = text.toInt(&ok);
    return ok;
}

} // namespace

TLMCrosswordFrm::TLMCrosswordFrm(ui::TComponent* AOwner) : TLMChildFrm(AOwner)
{
    Title = QStringLiteral("Crossword Puzzle");
    FFill.Color = 0xFF2E3F53u;
    FStroke.Color = 0xFFFFFFFFu;
    FStroke.Thickness = 2;
    OnPainting = [this](ui::TObject*, QPainter& canvas, const QRectF& rect) { FramePainting(canvas, rect); };

    services::TLMDataObj* dm = services::LMDataObj();
    Player = new scene::TDGViewer(this);
    Player->SetParent(this);
    // Stays hidden until the scene has opened, so the loading panel or the error text stands alone
    // before that.
    Player->SetVisible(false);
    if (dm)
        Player->SetAlias(dm->AppAlias);
    Player->StartSceneName = kCrosswordScene;
    Player->OnStringEvent = [this](scene::TDGScene&, scene::TDGObjBase*, int number, const QString& text) {
        PlayerStringEvent(number, text);
    };
    Player->OnLoading = [this](scene::TDGViewer&, bool done) { PlayerLoading(done); };
    // Both texts must be whole numbers before the handler runs; the && chain stops at the first
    // that is not, and the request is answered with false.
    Player->OnRequireBuffer = [this](scene::TDGScene&, const QString& id, const QString& data, QByteArray& buffer) {
        int dataId = 0, index = 0;
        return WholeNumber(id, dataId) && WholeNumber(data, index) && PlayerRequireBuffer(dataId, index, buffer);
    };
    Player->OnQueryValue = [this](scene::TDGScene&, const QString& name, float& value) { PlayerQueryValue(name, value); };

    ltError = new ui::TLayout(this);
    ltError->SetParent(this);
    ltError->SetAlign(TAlignLayout::Center);
    ltError->SetSize(480, 60);
    ltError->SetVisible(false);
    lbError = new controls::TFxLabel(ltError);
    lbError->SetParent(ltError);
    lbError->SetAlign(TAlignLayout::Client);
    lbError->UseDibFont = true;
    base::TCanvasFont font;
    font.Family = QStringLiteral("Swis721 Cn BT");
    font.Size = 16;
    lbError->SetFont(font);
    lbError->SetFontColor(0x49A3FF);
    lbError->SetTextAlign(controls::TTextAlign::Center);
    lbError->SetVertTextAlign(controls::TTextAlign::Center);

    panLoading = MakeLoadingPanel(this);
    panLoading->SetVisible(true);
    panLoading->BringToFront();

    FWords = std::make_unique<database::TODFObj>();
    if (dm)
        FWords->SetAlias(dm->AppAlias);
    FWords->SetFilename(kCrosswordWords);

    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->ShowReferences(false);

    // The interval and the handler are set before the timer is enabled, so its first tick already
    // finds StartGame wired.
    Timer1 = new ui::TTimer(this);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](ui::TObject* sender) { Timer1Timer(sender); };
    Timer1->SetEnabled(true);
}

TLMCrosswordFrm::~TLMCrosswordFrm()
{
    // The scene goes before the table and the handlers it calls.
    Player->Close();
}

void TLMCrosswordFrm::Timer1Timer(ui::TObject*)
{
    // Stopped before the work starts, which makes the timer one-shot: a tick during a slow opening
    // cannot open the scene a second time.
    Timer1->SetEnabled(false);
    StartGame();
}

void TLMCrosswordFrm::StartGame()
{
    // On success the loading panel is left to PlayerLoading, which hides it when the viewer
    // reports done. On failure it is hidden here, so that it does not cover the message.
    if (Player->OpenFile()) {
        ltError->SetVisible(false);
        Player->SetVisible(true);
        Player->Play();
        FitPlayer();
        return;
    }
    Player->SetVisible(false);
    panLoading->SetVisible(false);
    lbError->SetText(kCrosswordOpenFailed);
    ltError->SetVisible(true);
    ltError->BringToFront();
    Repaint();
}

void TLMCrosswordFrm::FitPlayer()
{
    const QRectF r = GameViewBounds(QSizeF(Width(), Height()));
    Player->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    Player->CheckResize();
    Repaint();
}

void TLMCrosswordFrm::Resize()
{
    TLMChildFrm::Resize();
    FrameResized(this);
}

void TLMCrosswordFrm::FrameResized(ui::TObject*)
{
    // Player is null until the constructor has made it; a resize before then has nothing to fit.
    if (Player)
        FitPlayer();
}

void TLMCrosswordFrm::FramePainting(QPainter& canvas, const QRectF& rect)
{
    canvas.fillRect(rect, QColor::fromRgba(FFill.Color));
    if (!Player || !Player->Visible())
        return;
    // The pen is centred on this rectangle, so the outline lies just outside the picture. For a
    // view at (100, 50) the corner is (98, 48.5), and the line of thickness 2 covers x 97 to 99
    // and y 47.5 to 49.5.
    const QRectF b = Player->BoundsRect().adjusted(-2, -1.5, 2, 1.5);
    canvas.save();
    // Multiplied rather than set, so a frame that is itself drawn at 0.5 gets its outline at
    // 0.375.
    canvas.setOpacity(canvas.opacity() * kStrokeOpacity);
    QPen pen(QColor::fromRgba(FStroke.Color));
    pen.setWidthF(FStroke.Thickness);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(b);
    canvas.restore();
}

void TLMCrosswordFrm::PlayerLoading(bool done)
{
    if (done) {
        panLoading->SetVisible(false);
        Player->SetVisible(true);
    } else {
        panLoading->SetVisible(true);
        panLoading->BringToFront();
    }
}

bool TLMCrosswordFrm::PlayerRequireBuffer(int dataId, int index, QByteArray& buffer)
{
    if (dataId != kCrosswordSoundRequest)
        return false;
    // The word table is opened by the first sound request, not with the frame; later requests find
    // it active.
    if (!FWords->Active())
        FWords->SetActive(true);
    database::TODFFile* table = FWords->ODF();
    // A number outside the table would leave the table on the word before: no sound for it.
    if (!table || index < 1 || std::uint32_t(index) > table->Reccount())
        return false;
    table->Go(std::uint32_t(index));
    // Checks that the move arrived, since otherwise the word read below would belong to another
    // record.
    if (table->RecNo() != std::uint32_t(index))
        return false;
    const QString word = table->StringValue(QStringLiteral("Word")).trimmed();
    dictionaries::TDictManager* dict = dictionaries::DictManager();
    if (word.isEmpty() || !dict)
        return false;
    // Never waits on the server inside the scene's frame: a sound still to come is fetched in
    // the background and found by the scene's next request.
    buffer = dict->WordSoundWithoutWaiting(word);
    // An empty buffer counts as no answer, so the scene gets false both for a missing sound and
    // for one still being fetched.
    return !buffer.isEmpty();
}

void TLMCrosswordFrm::PlayerQueryValue(const QString& name, float& value)
{
    // For any other name value is left as the scene passed it in.
    if (name != kUseKeyboardQuery)
        return;
    value = os::ScrollBarsAutoShowing() || controls::AlwaysShowVirtualKeyboard() ? 1.0f : 0.0f;
}

void TLMCrosswordFrm::PlayerStringEvent(int number, const QString& text)
{
    if (number != kCrosswordLookUpEvent)
        return;
    const QString word = text.trimmed();
    if (word.isEmpty())
        return;
    if (services::ILumMainFrm* main = services::LumMainFrm())
        main->SearchEDic(word, 0, true, true, true);
}

} // namespace lumora::lessons
