/*
 * Turns window input into calls on a scene player and paints the canvas the player draws. The
 * player is made on the first load; Play then hands it the owner's handlers, hooks the navigation
 * buttons and starts it, and Close takes the handlers and hooks away again but keeps the player.
 * Keys, navigation buttons and presses near the side edges share one set of numbered slots, and
 * what is held is recorded so that it can be released when focus, window or visibility is lost.
 * Mouse and touch input exclude each other through one flag. The vertical shift that keeps a
 * focused object above the on-screen keyboard is added when painting and taken off again from
 * pointer positions.
 */
#include "scene/viewer/viewer.h"

#include "base/core/path_alias.h"
#include "base/draw/dib_context.h"
#include "base/imagelist/controls/dex_button.h"
#include "base/input/gesture.h"
#include "controls/keyboard_service.h"
#include "platform/core/keys.h"
#include "platform/ui/form.h"
#include "scene/core/scene_object.h"
#include "scene/core/touch_points.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageWriter>
#include <QObject>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

#include <utility>

namespace lumora::scene {

namespace {

// Key code -> scene key slot, the one table the viewer and its tests use.
struct TKeySlot {
    std::uint16_t key;
    int slot;
};
constexpr TKeySlot kKeySlots[] = {
    {ui::vkLeft, 1},   {39, 2},           {38, 3},           {40, 4},
    {ui::vkSpace, 5},  {ui::vkReturn, 6}, {ui::vkEscape, 7}, {ui::vkControl, 8},
    {ui::vkShift, 9},  {ui::vkMenu, 10},
};

// The slots each navigation button holds while pressed (0: none).
constexpr int kButtonSlots[TDGViewer::nbCount][2] = {
    {5, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {8, 0}, {9, 0}, {1, 3}, {2, 3},
};

// Reads the recognizer's present state, so the release must have been fed to it first; MouseUp and
// TouchItem both do that before calling this.
TMouseGestureInfo GestureOf(const base::TGestureRecognizer& rec)
{
    TMouseGestureInfo info;
    info.SwipingX = rec.SwipedX();
    info.SwipingY = rec.SwipedY();
    info.VelocityX = float(rec.VelocityX());
    info.VelocityY = float(rec.VelocityY());
    info.JustTapped = rec.JustTapped();
    return info;
}

} // namespace

// Answers 0 for a key without a slot. Real slots start at 1, so callers can use the result
// directly as a condition.
int SceneKeySlot(std::uint16_t key)
{
    for (const TKeySlot& k : kKeySlots)
        if (k.key == key)
            return k.slot;
    return 0;
}

// Only the last suffix of the name is dropped, and seventeen digits of time, down to the
// millisecond, follow it: folder "/pics" and name "..\a\shot.one.png" give "/pics/shot.one", the
// digits and ".jpg".
QString SnapshotFileName(const QString& folder, const QString& name, const QDateTime& at)
{
    // Only the file part of the name counts, so a name never leads out of the folder.
    QString base = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    // An empty folder gets no slash, since that would turn a relative name into one at the root.
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + base + at.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QStringLiteral(".jpg");
}

// Releases the held slots when the window that shows the viewer stops being active.
class TDGViewer::TWindowWatch : public QObject {
public:
    // The filter sits on the host widget, not on the viewer, because deactivation is reported to
    // the window. Qt removes the filter when this object is destroyed.
    TWindowWatch(TDGViewer* viewer, QWidget* host) : viewer_(viewer), host_(host)
    {
        host->installEventFilter(this);
    }
    QWidget* Host() const { return host_; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only observes: the event goes on to the widget whatever happens here.
        if (event->type() == QEvent::WindowDeactivate)
            if (TDGViewer* v = viewer_.Get())
                v->ReleaseHeldSlots();
        return QObject::eventFilter(watched, event);
    }

private:
    // Weak, so an event that arrives after the viewer has gone finds null.
    ui::TWeakRef<TDGViewer> viewer_;
    // Serves only for comparing in WatchWindow, which replaces the watch when the form has another
    // host widget.
    QWidget* host_;
};

TDGViewer::TDGViewer(ui::TComponent* owner)
    : ui::TControl(owner), FTouchManager(std::make_unique<TDGToucManager>())
{
    SetSize(640, 400);
    SetCanFocus(true);
    SetAutoCapture(true);
    // The numbers 0, 1 and 2 are the phases that TouchItem switches on: down, move and up.
    FTouchManager->SetOnItemDown([this](TDGTouchItem& item) { TouchItem(item, 0); });
    FTouchManager->SetOnItemMove([this](TDGTouchItem& item) { TouchItem(item, 1); });
    FTouchManager->SetOnItemUp([this](TDGTouchItem& item) { TouchItem(item, 2); });
}

// The player loses its host pointer before it is closed, so that closing cannot call back through
// the host interface into a control that is being destroyed.
TDGViewer::~TDGViewer()
{
    UnhookButtons();
    if (FPlayer) {
        FPlayer->SetViewer(nullptr);
        FPlayer->Close();
        FPlayer.reset();
    }
    FWindowWatch.reset();
}

// Does nothing when a player exists. The three handlers set here stay for the player's whole life;
// Close does not clear them, unlike those that HandOverEvents sets.
void TDGViewer::CreatePlayer()
{
    if (FPlayer)
        return;
    FPlayer = std::make_unique<TDGPlayer>();
    FPlayer->SetViewer(this);
    FPlayer->SetUseDibCursor(FUseDibCursor);
    FPlayer->OnFocusChanged = [this](TDGPlayer&, TDGObjBase* focused) { FocusChanged(focused); };
    FPlayer->OnFinishInit = [this](TDGPlayer&) {
        Repaint();
        if (OnFinishInit)
            OnFinishInit(this);
    };
    FPlayer->OnError = [this](TDGPlayer&, int code, const QString& message) {
        if (OnError)
            OnError(*this, code, message);
    };
}

// Answers true only when the scene is loaded on return. A load deferred until a running macro has
// returned gives false, just as a failed one does. The player is created even when the file does
// not exist.
bool TDGViewer::LoadFromFile(const QString& fileName)
{
    CreatePlayer();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    // A scene can be loaded before Play has run, so the marks and the load handlers are given here
    // as well as in HandOverEvents.
    FPlayer->BitmapCheck = BitmapCheck;
    FPlayer->BitmapQA = BitmapQA;
    FPlayer->BitmapConnect = BitmapConnect;
    FPlayer->BitmapWrong = BitmapWrong;
    FPlayer->OnPrepareLoad = OnPrepareLoad;
    // This wrapper looks up the viewer's OnLoaded when it is called, so a handler set later still
    // counts. OnPrepareLoad is copied instead, and a change to it takes effect at the next
    // LoadFromFile or Play.
    FPlayer->OnLoaded = [this](TDGPlayer&, const QString& file) {
        UpdateButtons();
        if (OnLoaded)
            OnLoaded(*this, file);
    };
    const int result = FPlayer->LoadFromFile(fileName);
    UpdateButtons();
    return result == TDGPlayer::kLoaded;
}

base::TPathAlias* TDGViewer::Alias() const { return FAlias.Get(); }

void TDGViewer::SetAlias(base::TPathAlias* alias) { FAlias = alias; }

bool TDGViewer::OpenFile()
{
    if (!FAlias || StartSceneName.isEmpty())
        return false;
    CreatePlayer();
    return LoadFromFile(FAlias->GetFullPath(StartSceneName));
}

// Playing starts only if the load has completed; a failed or deferred load leaves the player
// stopped.
void TDGViewer::Loaded()
{
    if (AutoPlay && OpenFile())
        Play();
}

// Needs a player; Play checks that. Handlers assigned directly are copies taken now, so changing
// one on the viewer during play has no effect until the next Play. The wrapped ones read the
// viewer's handler at each call and put the viewer in the player's place as sender.
void TDGViewer::HandOverEvents()
{
    FPlayer->SetUseDibCursor(FUseDibCursor);
    FPlayer->BitmapCheck = BitmapCheck;
    FPlayer->BitmapQA = BitmapQA;
    FPlayer->BitmapConnect = BitmapConnect;
    FPlayer->BitmapWrong = BitmapWrong;
    FPlayer->SetOnLog(OnLog);
    FPlayer->OnPrepareLoad = OnPrepareLoad;
    FPlayer->OnLoaded = [this](TDGPlayer&, const QString& file) {
        UpdateButtons();
        if (OnLoaded)
            OnLoaded(*this, file);
    };
    FPlayer->OnUserEvent = OnUserEvent;
    FPlayer->OnStringEvent = OnStringEvent;
    FPlayer->OnSceneClosed = [this](TDGPlayerHost*) {
        if (OnSceneClosed)
            OnSceneClosed(this);
    };
    FPlayer->OnRequireBuffer = OnRequireBuffer;
    // The shift was worked out from the object's old place, so it is computed again while the
    // keyboard is up.
    FPlayer->OnFocusedObjMoved = [this](TDGPlayer&) {
        if (controls::VirtualKeyboardVisible())
            KeyboardShown(controls::VirtualKeyboardBounds());
    };
    FPlayer->OnQueryValue = OnQueryValue;
    FPlayer->OnQueryString = OnQueryString;
}

// Handlers and button hooks are in place before the player is activated, so events raised while
// the scene starts already reach them.
void TDGViewer::Play()
{
    if (!FPlayer)
        return;
    HandOverEvents();
    HookButtons();
    FPlayer->SetActive(true);
}

// The handlers and button hooks stay in place; only Close removes them.
void TDGViewer::Stop()
{
    if (FPlayer)
        FPlayer->SetActive(false);
}

void TDGViewer::Pause()
{
    if (FPlayer)
        FPlayer->Pause();
}

void TDGViewer::Resume()
{
    if (!FPlayer)
        return;
    FPlayer->Resume();
    Repaint();
}

void TDGViewer::Clean()
{
    if (FPlayer)
        FPlayer->Clean();
}

// Held slots are released while the scenes are still loaded, and the handlers are cleared before
// the player closes, so closing does not call them. The player itself remains for another load,
// and the next Play hands the handlers over again.
void TDGViewer::Close()
{
    UnhookButtons();
    if (!FPlayer)
        return;
    ReleaseHeldSlots();
    FPlayer->SetOnLog({});
    FPlayer->OnPrepareLoad = {};
    FPlayer->OnLoaded = {};
    FPlayer->OnUserEvent = {};
    FPlayer->OnStringEvent = {};
    FPlayer->OnSceneClosed = {};
    FPlayer->OnRequireBuffer = {};
    FPlayer->OnFocusedObjMoved = {};
    FPlayer->Close();
}

void TDGViewer::SetAutoCheckFileSecurity(bool value)
{
    if (FPlayer)
        FPlayer->SetAutoCheckFileSecurity(value);
}

void TDGViewer::SetAppData(int a, int b)
{
    if (FPlayer)
        FPlayer->SetAppData(a, b);
}

int TDGViewer::SetAppDataEx(int a, int b)
{
    return FPlayer ? FPlayer->SetAppDataEx(a, b) : 0;
}

void TDGViewer::SetAppString(int a, const QString& text)
{
    if (FPlayer)
        FPlayer->SetAppString(a, text);
}

void TDGViewer::SetSubAppData(int a, int b)
{
    if (FPlayer)
        FPlayer->SetSubAppData(a, b);
}

void TDGViewer::SetSubAppString(int a, const QString& text)
{
    if (FPlayer)
        FPlayer->SetSubAppString(a, text);
}

void TDGViewer::SetCharacterPath(const QString& path)
{
    if (FPlayer)
        FPlayer->SetCharacterPath(path);
}

void TDGViewer::SetScenePath(const QString& path)
{
    if (FPlayer)
        FPlayer->SetScenePath(path);
}

void TDGViewer::SetDataPath(const QString& path)
{
    if (FPlayer)
        FPlayer->SetDataPath(path);
}

void TDGViewer::GoBack()
{
    if (FPlayer)
        FPlayer->GoBack();
}

bool TDGViewer::CanGoBack() const
{
    return FPlayer && FPlayer->CanGoBack();
}

void TDGViewer::KillFocus()
{
    if (!FPlayer)
        return;
    FPlayer->MainScene().SetFocusObject(nullptr);
    FPlayer->SubScene().SetFocusObject(nullptr);
}

// The value is also kept here because the player may not exist yet; CreatePlayer and
// HandOverEvents pass it on.
void TDGViewer::SetUseDibCursor(bool value)
{
    FUseDibCursor = value;
    if (FPlayer)
        FPlayer->SetUseDibCursor(value);
}

// ---- slots and buttons ----

void TDGViewer::SetSlot(int slot, bool down)
{
    if (slot < 1 || slot > kSlots)
        return;
    FHeld[std::size_t(slot - 1)] = down;
    if (FPlayer)
        FPlayer->SetKeyState(slot, down);
}

// Needed wherever the matching release may go to another control or window. Only slots recorded as
// held are released: with 1 and 3 held, the player gets two calls. Clearing FLeftDown makes
// MouseUp ignore a release that still arrives later.
void TDGViewer::ReleaseHeldSlots()
{
    for (int slot = 1; slot <= kSlots; ++slot)
        if (FHeld[std::size_t(slot - 1)])
            SetSlot(slot, false);
    FNavigating = 0;
    FLeftDown = false;
}

// Handlers are taken off the old button only if HookButtons put them there, so those set by others
// survive. The new button gets its handlers at the next Play.
void TDGViewer::SetNavButton(TNavButton which, base::TDexButton* button)
{
    base::TDexButton* old = FButtons[which].Get();
    if (old == button)
        return;
    if (old && FHooked[which]) {
        old->OnMouseDown = {};
        old->OnMouseUp = {};
    }
    FHooked[which] = false;
    FButtons[which] = button;
}

// Replaces whatever mouse handlers the buttons had. Calling it again on each Play merely sets
// equal ones. The weak reference lets a button outlive the viewer.
void TDGViewer::HookButtons()
{
    ui::TWeakRef<TDGViewer> self(this);
    for (int i = 0; i < nbCount; ++i) {
        base::TDexButton* b = FButtons[std::size_t(i)].Get();
        if (!b)
            continue;
        const auto which = TNavButton(i);
        b->OnMouseDown = [self, which](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
            if (TDGViewer* v = self.Get())
                v->ButtonDown(which);
        };
        b->OnMouseUp = [self, which](ui::TObject*, ui::TMouseButton, ui::TShiftState, float, float) {
            if (TDGViewer* v = self.Get())
                v->ButtonUp(which);
        };
        FHooked[std::size_t(i)] = true;
    }
}

void TDGViewer::UnhookButtons()
{
    for (int i = 0; i < nbCount; ++i) {
        if (!FHooked[std::size_t(i)])
            continue;
        if (base::TDexButton* b = FButtons[std::size_t(i)].Get()) {
            b->OnMouseDown = {};
            b->OnMouseUp = {};
        }
        FHooked[std::size_t(i)] = false;
    }
}

// A button can hold two slots at once: the row {1, 3} presses 1 and then 3, while the 0 in {5, 0}
// is skipped.
void TDGViewer::ButtonDown(TNavButton which)
{
    for (int slot : kButtonSlots[which])
        if (slot)
            SetSlot(slot, true);
}

void TDGViewer::ButtonUp(TNavButton which)
{
    // When this button is of the kind that stays down, letting go of the mouse while it is still
    // pressed keeps its slot held. The slot is released by a later click that pops it up, or by
    // KeyUp.
    if (which == nbCtrl) {
        const base::TDexButton* b = FButtons[which].Get();
        if (b && b->StaysPressed() && b->IsPressed())
            return;
    }
    for (int slot : kButtonSlots[which])
        if (slot)
            SetSlot(slot, false);
}

// Shows just the buttons the main scene has key macros for; the sub scene is not asked.
void TDGViewer::UpdateButtons()
{
    if (!FPlayer)
        return;
    const TDGScene& scene = FPlayer->MainScene();
    auto any = [&](int slot) { return scene.KeyMacro(slot, true) || scene.KeyMacro(slot, false); };
    // Both slots must have a macro for the same flag value. With only KeyMacro(1, true) and
    // KeyMacro(3, false) present, the {1, 3} button stays hidden.
    auto both = [&](int a, int b) {
        return (scene.KeyMacro(a, true) && scene.KeyMacro(b, true))
               || (scene.KeyMacro(a, false) && scene.KeyMacro(b, false));
    };
    for (int i = 0; i < nbCount; ++i) {
        base::TDexButton* b = FButtons[std::size_t(i)].Get();
        if (!b)
            continue;
        const int* held = kButtonSlots[i];
        b->SetVisible(held[1] ? both(held[0], held[1]) : any(held[0]));
    }
}

// ---- keyboard ----

bool TDGViewer::KeyboardWanted() const
{
    return UseCustomKeyboard || controls::VirtualKeyboardWanted();
}

// Kind 0 hides, 1 asks for the ordinary keyboard and 2 for the number one. With UseCustomKeyboard
// the built-in keyboard is left alone even if no custom handler is set.
void TDGViewer::ShowSceneKeyboard(std::uint8_t kind)
{
    if (UseCustomKeyboard) {
        if (kind == 0) {
            if (OnCustomKeyboardHide)
                OnCustomKeyboardHide(this);
        } else if (OnCustomKeyboardShow) {
            OnCustomKeyboardShow(*this, kind == 2);
        }
        return;
    }
    if (kind == 0)
        controls::HideVirtualKeyboard();
    else
        controls::ShowVirtualKeyboard(kind, UseSmallKeyboard ? 1 : 0);
    controls::NotifyVirtualKeyboardState();
}

void TDGViewer::FocusChanged(TDGObjBase* focused)
{
    if (!KeyboardWanted())
        return;
    if (!focused || !focused->KeysNeeded())
        ShowSceneKeyboard(0);
    else
        ShowSceneKeyboard(focused->NumberKeyboardNeeded() ? 2 : 1);
}

// Moves the picture up just far enough to uncover the focused object of the main scene. An object
// from 300 to 340 on the form and a keyboard whose top is at 320 overlap down to 340, which gives
// a shift of 320 - 340 = -20.
void TDGViewer::KeyboardShown(const QRect& bounds)
{
    if (!FPlayer)
        return;
    // Starting from 0 brings the picture back when the object is no longer covered or the viewer
    // has lost the focus.
    FVKScroll.setHeight(0);
    TDGObjBase* focused = FPlayer->MainScene().FocusedObject();
    const ui::TForm* form = ParentForm();
    if (focused && form && form->Focused() == this) {
        const QSizeF scale = FPlayer->SceneScale();
        const QRectF r = focused->ObjRect();
        // Object rectangles are in scene units, so they are scaled to control pixels before being
        // mapped to the form, where the keyboard's bounds are given.
        const QRectF local(r.x() * scale.width(), r.y() * scale.height(), r.width() * scale.width(),
                           r.height() * scale.height());
        const QRectF onForm = AbsoluteMatrix().mapRect(local);
        const QRectF overlap = onForm.intersected(QRectF(bounds));
        if (!overlap.isEmpty())
            FVKScroll.setHeight(bounds.top() - overlap.bottom());
    }
    Repaint();
}

void TDGViewer::KeyboardHidden()
{
    FVKScroll.setHeight(0);
    Repaint();
}

// ---- host ----

void TDGViewer::ShowWaiting()
{
    // The flag tells whether waiting is over: false here, true in HideWaiting.
    if (OnLoading)
        OnLoading(*this, false);
}

void TDGViewer::HideWaiting()
{
    if (OnLoading)
        OnLoading(*this, true);
}

void TDGViewer::SetPlayerCursor(TPlayerCursor cursor)
{
    switch (cursor) {
    case TPlayerCursor::Arrow: SetCursor(ui::TCursor::Default); break;
    case TPlayerCursor::None: SetCursor(ui::TCursor::Hidden); break;
    case TPlayerCursor::HandPoint: SetCursor(ui::TCursor::HandPoint); break;
    }
}

void TDGViewer::LoadingProgress(int maximum, int position)
{
    if (OnLoadingProgress)
        OnLoadingProgress(*this, maximum, position);
}

// Without a parent control the viewer's own size is answered.
QSizeF TDGViewer::HostAreaSize() const
{
    if (const ui::TControl* parent = Parent())
        return QSizeF(parent->Width(), parent->Height());
    return QSizeF(Width(), Height());
}

// ---- painting and sizes ----

void TDGViewer::Paint(QPainter& canvas)
{
    ui::TControl::Paint(canvas);
    // There may be no player yet, or no canvas before the view has a size; then only the base
    // control's painting shows.
    const base::TDGDibContext* main = FPlayer ? FPlayer->Canvas() : nullptr;
    if (main && main->Bitmap() && !main->Bitmap()->isNull()) {
        // The tree has already applied the absolute opacity to the painter.
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The bitmap is stretched to the control's size, whatever its own size is.
        canvas.drawImage(QRectF(FVKScroll.width(), FVKScroll.height(), Width(), Height()), *main->Bitmap());
    }
    if (SubDisplay)
        SubDisplay->Repaint();
}

void TDGViewer::FitTop()
{
    if (ForceFitTop && Align() == ui::TAlignLayout::Fit && Position().y() != 0)
        SetPosition(float(Position().x()), 0);
}

void TDGViewer::CheckResize()
{
    if (FPlayer)
        FPlayer->ControlResize();
    FitTop();
    if (controls::VirtualKeyboardControl())
        controls::NotifyVirtualKeyboardState();
}

void TDGViewer::Resize()
{
    ui::TControl::Resize();
    CheckResize();
}

void TDGViewer::AbsoluteVisibleChanged()
{
    ui::TControl::AbsoluteVisibleChanged();
    // A hidden control may not receive the releases of what was pressed on it.
    if (!AbsoluteVisible())
        ReleaseHeldSlots();
}

void TDGViewer::DoEnter()
{
    ui::TControl::DoEnter();
    WatchWindow();
    // Brings the keyboard back for an object that kept its focus inside the scene while the
    // control was without it.
    if (FPlayer && !UseCustomKeyboard && controls::VirtualKeyboardWanted() && !controls::VirtualKeyboardVisible())
        FocusChanged(FPlayer->FocusObject());
}

void TDGViewer::DoExit()
{
    ui::TControl::DoExit();
    ReleaseHeldSlots();
    if (controls::VirtualKeyboardControl() && controls::VirtualKeyboardVisible())
        controls::HideVirtualKeyboard();
}

// Called on entering, on mouse presses and on key presses, because the control can have come to
// another form since the last call. Without a host widget the watch is dropped.
void TDGViewer::WatchWindow()
{
    const ui::TForm* form = ParentForm();
    QWidget* host = form ? form->Host() : nullptr;
    if (!host) {
        FWindowWatch.reset();
        return;
    }
    if (!FWindowWatch || FWindowWatch->Host() != host)
        FWindowWatch = std::make_unique<TWindowWatch>(this, host);
}

// ---- pointer ----

void TDGViewer::MouseDown(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseDown(button, shift, x, y);
    WatchWindow();
    if (FMultiTouchEnabled || !FPlayer)
        return;
    // Cleared before the double-click test, so the second press of a double click starts no
    // gesture and MouseUp skips its release; DblClick passes it to the player instead.
    FLeftDown = false;
    if (shift & ui::ssDouble)
        return;
    // The shift is 0 or negative: with -20, a press at y 100 lies on the part of the picture drawn
    // for y 120.
    y -= float(FVKScroll.height());
    const bool taken = FPlayer->GestureDown(QPointF(x, y));
    // Edge navigation applies only to presses the scene did not take. The slot stays held until
    // MouseUp releases the one noted in FNavigating.
    if (AutoNavigate && !taken) {
        if (x < kNavigateEdge) {
            SetSlot(1, true);
            FNavigating = 1;
        } else if (x > Width() - kNavigateEdge) {
            SetSlot(2, true);
            FNavigating = 2;
        }
    }
    base::SharedGestureRecognizer().MouseDown(x, y);
    // Set for whichever button was pressed, not just the left one.
    FLeftDown = true;
}

void TDGViewer::MouseMove(ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseMove(shift, x, y);
    if (FMultiTouchEnabled || !FPlayer)
        return;
    // A move with no button down while a press is held: its release went elsewhere (the
    // grab was lost), so it will not come here.
    if (FLeftDown && !(shift & (ui::ssLeft | ui::ssRight | ui::ssMiddle)))
        ReleaseHeldSlots();
    y -= float(FVKScroll.height());
    // Moves without a button are passed on too, so the scene can follow a hovering pointer.
    FPlayer->GestureMove(QPointF(x, y));
    base::SharedGestureRecognizer().MouseMove(x, y);
}

// ---- composed input ----

bool TDGViewer::InputMethodEnabled() const
{
    if (!FPlayer)
        return false;
    // While the sub scene is modal only its focus counts, even if the main scene has a focused
    // text field.
    const TDGScene& scene = FPlayer->ModalSub() ? FPlayer->SubScene() : FPlayer->MainScene();
    const TDGObjBase* focused = scene.FocusedObject();
    return focused && focused->KeysNeeded();
}

// ---- end of composed input ----

void TDGViewer::MouseUp(ui::TMouseButton button, ui::TShiftState shift, float x, float y)
{
    ui::TControl::MouseUp(button, shift, x, y);
    // A press may have focused a text field of the scene: the input method follows it.
    UpdateInputMethod();
    if (FMultiTouchEnabled || !FPlayer || !FLeftDown)
        return;
    FLeftDown = false;
    y -= float(FVKScroll.height());
    base::TGestureRecognizer& rec = base::SharedGestureRecognizer();
    // The recognizer must see the release before GestureOf reads the swipe and velocity from it.
    rec.MouseUp(x, y);
    FPlayer->GestureUp(QPointF(x, y), GestureOf(rec));
    if (FNavigating) {
        SetSlot(FNavigating, false);
        FNavigating = 0;
    }
    // An upward diagonal swipe performs a sideways key and then slot 3: velocities of -300 across
    // and -500 down give 1 and 3, while +300 across gives 2 and 3. These calls bypass SetSlot, so
    // FHeld does not record them.
    if (AutoNavigate && rec.SwipedX() && rec.SwipedY() && rec.VelocityY() < 0) {
        FPlayer->PerformKeyEvent(rec.VelocityX() < 0 ? 1 : 2, true);
        FPlayer->PerformKeyEvent(3, true);
    }
}

void TDGViewer::DblClick()
{
    ui::TControl::DblClick();
    if (FPlayer && !FMultiTouchEnabled)
        FPlayer->DoubleClick();
}

void TDGViewer::MouseWheel(ui::TShiftState shift, int wheelDelta, bool& handled)
{
    ui::TControl::MouseWheel(shift, wheelDelta, handled);
    // The shift state is not passed on, so the player sees its default of 0, and handled stays as
    // the base control left it.
    if (FPlayer && !FMultiTouchEnabled)
        FPlayer->MouseWheel(wheelDelta);
}

void TDGViewer::DoMouseLeave()
{
    ui::TControl::DoMouseLeave();
    if (FPlayer && !FMultiTouchEnabled)
        FPlayer->DoMouseLeave();
}

// ---- touch ----

void TDGViewer::SetMultiTouchEnabled(bool value)
{
    // While this is on, the mouse handlers pass nothing to the player, so a touch that the system
    // also reports as a mouse press is not acted on twice.
    FMultiTouchEnabled = value;
    SetAutoCapture(!value);
    if (!value)
        FTouchManager->DisableTouches();
}

void TDGViewer::Touch(const std::vector<ui::TTouch>& touches, ui::TTouchAction action, bool& handled)
{
    ui::TControl::Touch(touches, action, handled);
    if (!FMultiTouchEnabled)
        return;
    std::vector<QPointF> points;
    points.reserve(touches.size());
    // HandleMultiTouch expects absolute points; TouchItem turns them back into local ones for each
    // finger.
    for (const ui::TTouch& t : touches)
        points.push_back(LocalToAbsolute(t.Location));
    HandleMultiTouch(points, action);
    handled = true;
}

// Touches count only while the player is active. A cancelled touch ends like a lifted one, and any
// action other than down, up or cancel is treated as a move.
void TDGViewer::HandleMultiTouch(const std::vector<QPointF>& touches, ui::TTouchAction action)
{
    if (!FMultiTouchEnabled || !FTouchManager || !FPlayer || !FPlayer->Active())
        return;
    TTouchAction a = TTouchAction::Move;
    if (action == ui::TTouchAction::Down)
        a = TTouchAction::Down;
    else if (action == ui::TTouchAction::Up || action == ui::TTouchAction::Cancel)
        a = TTouchAction::Up;
    FTouchManager->TouchEvent(std::span<const QPointF>(touches.data(), touches.size()), a);
}

// The item is found by its address, and its index picks the touch record. The same finger thus
// keeps one record from down to up, as long as the manager does not move its items. An unknown
// item gets the first record.
TTouchPoint& TDGViewer::TouchPointOf(const TDGTouchItem& item)
{
    for (int i = 0; i < TDGToucManager::kMaxTouches; ++i)
        if (&FTouchManager->Item(i) == &item)
            return FTouchPoints[std::size_t(i)];
    return FTouchPoints[0];
}

void TDGViewer::TouchItem(TDGTouchItem& item, int phase)
{
    if (!FPlayer)
        return;
    QPointF p = AbsoluteToLocal(item.Location);
    p.setY(p.y() - FVKScroll.height());
    TTouchPoint& touch = TouchPointOf(item);
    // There is one recognizer, shared with the mouse, so only the first finger feeds it; several
    // fingers would mix their tracks. The others reach the player with a default gesture on
    // release.
    base::TGestureRecognizer& rec = base::SharedGestureRecognizer();
    const float x = float(p.x()), y = float(p.y());
    switch (phase) {
    case 0:
        FPlayer->TouchDown(touch, p);
        if (item.FirstFinger)
            rec.TouchDown(x, y);
        break;
    case 1:
        FPlayer->TouchMove(touch, p);
        if (item.FirstFinger)
            rec.TouchMove(x, y);
        break;
    default: {
        TMouseGestureInfo info;
        if (item.FirstFinger) {
            rec.TouchUp(x, y);
            info = GestureOf(rec);
        }
        FPlayer->TouchUp(touch, p, info);
        break;
    }
    }
}

// ---- keys ----

void TDGViewer::KeyDown(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    ui::TControl::KeyDown(key, keyChar, shift);
    WatchWindow();
    // Handled before the player test, so the key is consumed even without a player.
    if (key == kHardwareBackKey) {
        GoBack();
        key = 0;
        keyChar = QChar();
        return;
    }
    // Volume keys are left unconsumed, so whatever handles them next still gets them.
    if (!FPlayer || key == kVolumeDownKey || key == kVolumeUpKey)
        return;
    std::uint16_t code = key;
    // A character goes to KeyPress, and so do backspace and return, as control characters; the
    // rest go to KeyDown. A space is mapped by its character, so it finds slot 5 even when the key
    // code is not vkSpace.
    if (!keyChar.isNull()) {
        FPlayer->KeyPress(keyChar);
        if (keyChar == QLatin1Char(' '))
            code = ui::vkSpace;
    } else if (key == ui::vkBack || key == ui::vkReturn) {
        FPlayer->KeyPress(QChar(key));
    } else {
        FPlayer->KeyDown(key, int(shift));
    }
    // The slot is pressed in addition to the call above: the left arrow reaches KeyDown and also
    // holds slot 1.
    if (const int slot = SceneKeySlot(code))
        SetSlot(slot, true);
    // Zeroing both values marks the key as used, whether or not it had a slot.
    key = 0;
    keyChar = QChar();
}

void TDGViewer::KeyUp(std::uint16_t& key, QChar& keyChar, ui::TShiftState shift)
{
    ui::TControl::KeyUp(key, keyChar, shift);
    if (!FPlayer)
        return;
    if (key == kVolumeDownKey || key == kVolumeUpKey)
        return;
    // The same space rule as in KeyDown, so that the slot pressed there is the one released here.
    const std::uint16_t code = keyChar == QLatin1Char(' ') ? ui::vkSpace : key;
    if (const int slot = SceneKeySlot(code))
        SetSlot(slot, false);
    // Also pops up a button that stays pressed, which would otherwise still look held after its
    // slot was released.
    if (code == ui::vkControl)
        if (base::TDexButton* ctrl = FButtons[nbCtrl].Get())
            ctrl->SetIsPressed(false);
    key = 0;
    keyChar = QChar();
}

// ---- snapshot ----

QString TDGViewer::Snapshot(const QString& name)
{
    const base::TDGDibContext* main = FPlayer ? FPlayer->Canvas() : nullptr;
    if (!main || !main->Bitmap() || main->Bitmap()->isNull())
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    // The time goes down to the millisecond, so snapshots of the same name normally get different
    // files; an equal path would be replaced.
    const QDateTime at = FSnapshotClock ? FSnapshotClock() : QDateTime::currentDateTime();
    const QString file = SnapshotFileName(folder, name, at);
    // Written beside the target and renamed over it, so a failed write leaves no cut file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    QImageWriter writer(&out, "jpg");
    writer.setQuality(90);
    // JPEG has no alpha channel, hence the conversion. If writing fails, commit is not reached and
    // the temporary file is discarded.
    if (!writer.write(main->Bitmap()->convertToFormat(QImage::Format_RGB32)) || !out.commit())
        return QString();
    return file;
}

} // namespace lumora::scene
