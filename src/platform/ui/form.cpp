/*
 * Runs a top-level window whose contents are lightweight controls drawn and driven by the form
 * itself. Qt events reach the host widget, which translates them to the program's own types and
 * passes them to the form's Handle methods; these pick a target control and convert the point to
 * its coordinates. Focus, capture, hover, press and touch target are kept as weak references,
 * because a handler may free or move a control between two steps. Closing goes through RunClose,
 * which asks, and then FinishClose, which acts, whether the program or the window system started
 * it.
 */
#include "platform/ui/form.h"

#include "platform/ui/bitmap.h"
#include "platform/core/keys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace lumora::ui {

namespace {

// Builds one bit set from modifiers and held buttons: Shift with the left button down gives
// ssShift | ssLeft. Qt leaves the button just released out of buttons(), so a mouse-up arrives
// without that button's bit.
TShiftState shiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    // Control sets both bits, so a shortcut test on either one matches.
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl | ssCommand;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Returns false and leaves out untouched for other buttons, such as back and forward. Callers must
// test the result before they read out.
bool buttonFromQt(Qt::MouseButton b, TMouseButton& out)
{
    switch (b) {
    case Qt::LeftButton: out = TMouseButton::Left; return true;
    case Qt::RightButton: out = TMouseButton::Right; return true;
    case Qt::MiddleButton: out = TMouseButton::Middle; return true;
    default: return false;
    }
}

// The character a key event types; none (0) for keys that type nothing printable.
QChar keyCharOf(const QKeyEvent* e)
{
    // Looks at the first UTF-16 unit only. Ctrl+A, whose text is a control character, yields 0,
    // and so does a lone surrogate half; that is why keyPressEvent deals with surrogate pairs
    // before it calls this.
    const QString text = e->text();
    return !text.isEmpty() && text[0].isPrint() ? text[0] : QChar(0);
}

Qt::CursorShape cursorShape(TCursor c)
{
    switch (c) {
    case TCursor::HandPoint: return Qt::PointingHandCursor;
    case TCursor::IBeam: return Qt::IBeamCursor;
    case TCursor::Cross: return Qt::CrossCursor;
    case TCursor::SizeAll: return Qt::SizeAllCursor;
    case TCursor::SizeWE: return Qt::SizeHorCursor;
    case TCursor::SizeNS: return Qt::SizeVerCursor;
    case TCursor::Wait: return Qt::WaitCursor;
    case TCursor::No: return Qt::ForbiddenCursor;
    case TCursor::Hidden: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
    }
}

// Walks the tree depth first: a control comes before its own descendants, and these come before
// its next sibling. A hidden or disabled control drops out with its whole subtree, while one that
// merely can't take focus is still searched for focusable children.
void collectTabList(const TControl* c, std::vector<TControl*>& out)
{
    std::vector<TControl*> kids;
    for (TControl* k : c->Controls())
        if (k->Visible() && k->Enabled())
            kids.push_back(k);
    // The sort must be stable so that equal TabOrder values keep their order in Controls(): A(2),
    // B(1), C(1) comes out as B, C, A.
    std::stable_sort(kids.begin(), kids.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* k : kids) {
        if (k->CanFocus() && k->TabStop())
            out.push_back(k);
        collectTabList(k, out);
    }
}

} // namespace

// The Qt widget of a form: forwards Qt's events to it, paints it.
class TFormHost : public QWidget {
public:
    explicit TFormHost(TForm* form) : form_(form)
    {
        // Qt no longer erases the background before a paint, so the form has to cover the dirty
        // area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_AcceptTouchEvents);
        // Without tracking Qt reports moves only while a button is held, and hover, cursor and
        // hints would not follow the pointer.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Set to null by the form's destructor. The host can outlive the form until its deferred
    // deletion, so the handlers test this before use.
    TForm* form_;
    int depth_ = 0; // Qt events being handled right now

protected:
    bool event(QEvent* e) override
    {
        // The host's own deferred deletion frees it inside this call: touch nothing after.
        if (e->type() == QEvent::DeferredDelete)
            return QWidget::event(e);
        // Every host event (paint and resize too) is a dispatch: Free() in a handler waits.
        // The guard ends first, while depth_ still shows the host busy, so a form freed by
        // it frees its host later (deleteLater), never under this call.
        struct Depth {
            int& d;
            explicit Depth(int& depth) : d(depth) { ++d; }
            ~Depth() { --d; }
        } depth(depth_);
        TDispatchGuard guard;
        switch (e->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            auto* te = static_cast<QTouchEvent*>(e);
            std::vector<TTouch> points;
            // The host is a top-level widget: window (scene) coordinates are its own.
            for (const QEventPoint& p : te->points())
                points.push_back(TTouch{p.id(), p.scenePosition()});
            const TTouchAction action = e->type() == QEvent::TouchBegin    ? TTouchAction::Down
                                        : e->type() == QEvent::TouchUpdate ? TTouchAction::Move
                                        : e->type() == QEvent::TouchEnd    ? TTouchAction::Up
                                                                           : TTouchAction::Cancel;
            if (form_)
                form_->HandleTouch(points, action);
            // Qt sends the later updates of a touch only if its begin was accepted, and an
            // accepted touch is not turned into mouse events by Qt. HandleTouch therefore does its
            // own mouse emulation.
            e->accept();
            return true;
        }
        default:
            return QWidget::event(e);
        }
    }

    void paintEvent(QPaintEvent* e) override
    {
        if (!form_)
            return;
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        form_->PaintTo(p, QRectF(e->rect()));
    }

    // Carries a size set by the user or the window system into the form. TForm::Resize then finds
    // the host already at that size and does not resize it again.
    void resizeEvent(QResizeEvent*) override
    {
        if (form_)
            form_->SetSize(float(width()), float(height()));
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        TMouseButton b;
        if (form_ && buttonFromQt(e->button(), b))
            form_->HandleMouseDown(b, shiftFromQt(e->modifiers(), e->buttons()), e->position());
    }

    // Qt sends this event in place of the second press, so it has to go through HandleMouseDown as
    // well; otherwise the second press would be lost to the control.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        TMouseButton b;
        if (form_ && buttonFromQt(e->button(), b))
            form_->HandleMouseDown(b, shiftFromQt(e->modifiers(), e->buttons()), e->position(), true);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (form_)
            form_->HandleMouseMove(shiftFromQt(e->modifiers(), e->buttons()), e->position());
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        TMouseButton b;
        if (form_ && buttonFromQt(e->button(), b))
            form_->HandleMouseUp(b, shiftFromQt(e->modifiers(), e->buttons()), e->position());
    }

    void wheelEvent(QWheelEvent* e) override
    {
        if (!form_)
            return;
        // Vertical movement wins and horizontal is only a fallback: (0, 120) and (120, 0) both
        // give 120, while (30, 120) gives 120 and drops the 30. Events with no angle at all are
        // ignored.
        int delta = e->angleDelta().y();
        if (delta == 0)
            delta = e->angleDelta().x();
        if (delta != 0)
            form_->HandleMouseWheel(shiftFromQt(e->modifiers(), e->buttons()), delta, e->position());
    }

    void leaveEvent(QEvent*) override
    {
        if (form_)
            form_->HandleMouseLeave();
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (!form_)
            return;
        // A key that types a character outside the 16-bit range (an emoji) carries both
        // halves of its surrogate pair: each reaches the control, the second as a plain
        // character, so nothing of it is lost.
        const QString text = e->text();
        // U+1F600, for example, arrives as the two units D83D and DE00. The key code goes with the
        // first half only; the second is sent with key 0, so the control does not act on the same
        // key twice.
        if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
            && QChar::isPrint(QChar::surrogateToUcs4(text[0], text[1]))) {
            form_->HandleKeyDown(VirtualKeyFromQt(e->key()), text[0], shiftFromQt(e->modifiers()));
            form_->HandleKeyDown(0, text[1], shiftFromQt(e->modifiers()));
            return;
        }
        form_->HandleKeyDown(VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier), keyCharOf(e),
                             shiftFromQt(e->modifiers()));
    }

    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (!form_)
            return;
        form_->HandleKeyUp(VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier), keyCharOf(e),
                           shiftFromQt(e->modifiers()));
    }

    // Tab is a key like the others: the form moves the focus among its controls.
    bool focusNextPrevChild(bool) override { return false; }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (!form_)
            return;
        TInputMethodEvent ev;
        ev.Preedit = e->preeditString();
        ev.Commit = e->commitString();
        ev.ReplacementStart = e->replacementStart();
        ev.ReplacementLength = e->replacementLength();
        // Without a Cursor attribute the caret stands at the end of the composed text: three units
        // give 3. An attribute replaces that with its own start.
        ev.PreeditCursor = int(ev.Preedit.size());
        for (const QInputMethodEvent::Attribute& a : e->attributes())
            if (a.type == QInputMethodEvent::Cursor)
                ev.PreeditCursor = a.start;
        form_->HandleInputMethod(ev);
        e->accept();
    }

    // Qt calls this to learn about the text being edited, and the answers come from the focused
    // control. With no focus the input method is reported as disabled and the text queries return
    // an invalid QVariant.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        TControl* f = form_ ? form_->Focused() : nullptr;
        switch (query) {
        case Qt::ImEnabled:
            return f && f->InputMethodEnabled();
        case Qt::ImCursorRectangle:
            // Qt expects widget coordinates, so the control's local rectangle is mapped through
            // its absolute matrix, then rounded outwards to whole pixels.
            if (f)
                return f->AbsoluteMatrix().mapRect(f->InputMethodCursorRect()).toAlignedRect();
            return QRect();
        case Qt::ImSurroundingText:
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition: {
            QString text;
            int cursor = 0;
            int anchor = 0;
            if (!f || !f->InputMethodSurrounding(text, cursor, anchor))
                return QVariant();
            if (query == Qt::ImSurroundingText)
                return text;
            return query == Qt::ImCursorPosition ? cursor : anchor;
        }
        default:
            return QWidget::inputMethodQuery(query);
        }
    }

    void closeEvent(QCloseEvent* e) override
    {
        // FinishClose sets closingByForm_ around its own host_->close(). The questions have been
        // asked by then, and asking again here would run OnCloseQuery and OnClose twice.
        if (!form_ || form_->closingByForm_) {
            e->accept();
            return;
        }
        TCloseAction action = TCloseAction::Hide;
        if (!form_->RunClose(action) || action == TCloseAction::None) {
            e->ignore();
            return;
        }
        e->setAccepted(action != TCloseAction::Minimize); // a minimized window stays
        // Passes false because Qt hides the window itself once the accepted event returns. The
        // host is still visible at this point, so FinishClose sees it as shown and fires OnHide.
        form_->FinishClose(action, false);
    }
};

// ---------------------------------------------------------------- form

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other files. The weak reference makes MainForm() return null after that form is destroyed.
TWeakRef<TForm>& mainFormRef()
{
    static TWeakRef<TForm> ref;
    return ref;
}
} // namespace

TForm* TForm::MainForm() { return mainFormRef().Get(); }
void TForm::SetMainForm(TForm* form) { mainFormRef() = form; }

namespace {
TFocusChangedHandler& focusChangedHandler()
{
    static TFocusChangedHandler handler;
    return handler;
}
} // namespace

void TForm::SetFocusChangedHandler(TFocusChangedHandler handler) { focusChangedHandler() = std::move(handler); }

// The cast gives null when no window is active or the active one is not a form's host, such as a
// plain Qt dialog.
TForm* TForm::ActiveForm()
{
    auto* host = dynamic_cast<TFormHost*>(QApplication::activeWindow());
    return host ? host->form_ : nullptr;
}

TForm::TForm(TComponent* owner) : TControl(owner)
{
    isForm_ = true;
    host_ = new TFormHost(this);
    host_->resize(640, 480);
    SetSize(640, 480);
    // Hints wait as long as the platform style's own tooltips; a negative style value is raised to
    // 0.
    hintPause_ = std::max(0, QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
}

// The order matters. The modal loop is told to quit first, while its result can still be written;
// the children go next, while the form can still do its bookkeeping for them; the host is detached
// before it is hidden, so the events this causes find no form.
TForm::~TForm()
{
    BeforeDestruction();
    QuitModalLoop();
    modalLoop_ = nullptr;
    CancelHint();
    hintTimer_.reset();
    BeginUpdate();
    // Ends only because a deleted child takes itself out of Controls(). Taking the last one each
    // time avoids holding an iterator into a list that shrinks.
    while (!Controls().empty())
        delete Controls().back();
    focused_ = nullptr;
    captured_ = nullptr;
    hovered_ = nullptr;
    pressed_ = nullptr;
    touchTarget_ = nullptr;
    isForm_ = false;
    host_->form_ = nullptr;
    host_->hide();
    // Never under the host's own event handler (a form freed from a click, say).
    if (host_->depth_ > 0)
        host_->deleteLater();
    else
        delete host_;
    host_ = nullptr;
}

QWidget* TForm::Host() const { return host_; }

void TForm::SetCaption(const QString& caption)
{
    caption_ = caption;
    host_->setWindowTitle(caption);
}

void TForm::SetFill(const QColor& fill)
{
    fill_ = fill;
    Repaint();
}

bool TForm::HostVisible() const { return host_ && host_->isVisible(); }

// Rounds outwards and adds a pixel on each side, so that antialiased edges are repainted too: a
// span from 10.2 to 20.5 becomes 10 to 21, then 9 to 22. Empty rectangles are ignored.
void TForm::InvalidateAbsolute(const QRectF& rect)
{
    if (HostVisible() && rect.isValid())
        host_->update(rect.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TForm::Resize()
{
    // The form has float sizes and the host whole pixels, so 640.4 asks for 640. Comparing first
    // stops the two from resizing each other in turn.
    const QSize want(int(std::lround(Width())), int(std::lround(Height())));
    if (host_ && host_->size() != want)
        host_->resize(want);
    TControl::Resize();
}

// ---------------------------------------------------------------- showing and closing

void TForm::Show()
{
    // Read before the host is shown, so OnShow fires only on the change from hidden to visible;
    // calling Show on a visible form just raises and activates it.
    const bool wasShown = host_->isVisible();
    ApplyWindowState();
    host_->show();
    host_->raise();
    host_->activateWindow();
    if (!wasShown && OnShow) {
        TDispatchGuard guard;
        OnShow(this);
    }
}

void TForm::Hide()
{
    CancelHint();
    if (!host_->isVisible())
        return;
    host_->hide();
    if (OnHide) {
        TDispatchGuard guard;
        OnHide(this);
    }
}

bool TForm::IsShown() const { return host_->isVisible(); }

// Returns mrNone at once if the form is already modal. Otherwise the result lives in a local that
// QuitModalLoop fills through modalResultOut_, so it can still be returned when the form was freed
// during the loop.
TModalResult TForm::ShowModal()
{
    if (modalLoop_)
        return mrNone;
    modalResult_ = mrNone;
    TModalResult result = mrCancel;
    QEventLoop loop;
    modalLoop_ = &loop;
    modalResultOut_ = &result;
    TWeakRef<TForm> self(this);
    host_->setWindowModality(Qt::ApplicationModal);
    Show();
    if (modalLoop_) { // OnShow may have closed the form already
        TNestedDispatchLevel level;
        loop.exec(QEventLoop::DialogExec);
    }
    // Members may be touched only if the form survived the loop.
    if (self) {
        modalLoop_ = nullptr;
        modalResultOut_ = nullptr;
        host_->setWindowModality(Qt::NonModal);
    }
    return result;
}

// Outside a modal loop this just stores the value. Inside one, any value but mrNone also tries to
// close the form; if that is refused, the value is reset so that a later close does not report a
// choice that never took effect.
void TForm::SetModalResult(TModalResult result)
{
    modalResult_ = result;
    if (modalLoop_ && result != mrNone && !Close())
        modalResult_ = mrNone;
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) {
        TDispatchGuard guard;
        OnCloseQuery(this, canClose);
    }
    return canClose;
}

// Asks CloseQuery first and lets OnClose change the action, which starts as Hide. False means the
// close was refused or a handler destroyed the form, so callers must stop there. The action may
// still be None after a true result, which callers check themselves.
bool TForm::RunClose(TCloseAction& action)
{
    TWeakRef<TForm> self(this);
    if (!CloseQuery() || !self)
        return false;
    action = TCloseAction::Hide;
    if (OnClose) {
        TDispatchGuard guard;
        OnClose(this, action);
    }
    return bool(self);
}

void TForm::FinishClose(TCloseAction action, bool hideHost)
{
    if (action == TCloseAction::None)
        return;
    if (action == TCloseAction::Minimize) {
        SetWindowState(TWindowState::Minimized);
        return;
    }
    CancelHint();
    // Taken before the host closes, since afterwards it would read false and OnHide would not
    // fire.
    const bool wasShown = host_->isVisible();
    if (hideHost && wasShown) {
        closingByForm_ = true;
        host_->close();
        closingByForm_ = false;
    }
    if (wasShown && OnHide) {
        TDispatchGuard guard;
        OnHide(this);
    }
    // Comes before Release so that the modal result is handed over while the form still exists.
    QuitModalLoop();
    if (action == TCloseAction::Free)
        Release();
}

void TForm::QuitModalLoop()
{
    if (!modalLoop_)
        return;
    // A form closed without a chosen result, as with the window's own close button, reports
    // mrCancel.
    if (modalResultOut_)
        *modalResultOut_ = modalResult_ != mrNone ? modalResult_ : mrCancel;
    modalLoop_->quit();
}

// True means the form was hidden or freed. A refusal, the action None and Minimize all return
// false, as the window is still there. After FinishClose only the local action is read, because
// the form may have been released.
bool TForm::Close()
{
    TWeakRef<TForm> self(this);
    TCloseAction action = TCloseAction::Hide;
    if (!RunClose(action) || !self || action == TCloseAction::None)
        return false;
    FinishClose(action, true);
    return action != TCloseAction::Minimize;
}

void TForm::SetWindowState(TWindowState state)
{
    windowState_ = state;
    ApplyWindowState();
}

void TForm::SetFullScreen(bool fullScreen)
{
    fullScreen_ = fullScreen;
    ApplyWindowState();
}

// Full screen is added on top of the other state instead of replacing it: a maximized form made
// full screen has both flags, and SetFullScreen(false) leaves it maximized.
void TForm::ApplyWindowState()
{
    Qt::WindowStates s = Qt::WindowNoState;
    if (windowState_ == TWindowState::Minimized)
        s |= Qt::WindowMinimized;
    else if (windowState_ == TWindowState::Maximized)
        s |= Qt::WindowMaximized;
    if (fullScreen_)
        s |= Qt::WindowFullScreen;
    if (host_->windowState() != s)
        host_->setWindowState(s);
}

QPointF TForm::ClientToScreen(QPointF point) const
{
    return point + QPointF(host_->mapToGlobal(QPoint(0, 0)));
}

QPointF TForm::ScreenToClient(QPointF point) const
{
    return point - QPointF(host_->mapToGlobal(QPoint(0, 0)));
}

// ---------------------------------------------------------------- painting

void TForm::Paint(QPainter& canvas)
{
    if (fill_.alpha() == 0)
        return;
    canvas.fillRect(LocalRect(), fill_);
}

void TForm::PaintTo(QPainter& canvas, const QRectF& dirty)
{
    TDispatchGuard guard;
    // The painter's current transform and opacity become the base for the whole tree, so a form
    // can be drawn into a canvas that is already moved, scaled or faded.
    PaintTree(canvas, dirty, canvas.worldTransform(), canvas.opacity());
}

void TForm::PaintTo(QPainter& canvas)
{
    // The dirty area is given after the transform: on a canvas scaled by 2, a 640 x 480 form
    // passes 1280 x 960.
    PaintTo(canvas, canvas.worldTransform().mapRect(LocalRect()));
}

QImage TForm::PaintToImage()
{
    // Rounds up so that a fractional edge is not cut off (100.2 gives 101), and keeps at least 1 x
    // 1 for a form of zero size.
    QImage image = NewBitmap(std::max(1, int(std::ceil(Width()))), std::max(1, int(std::ceil(Height()))));
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    PaintTo(p);
    p.end();
    return image;
}

// ---------------------------------------------------------------- focus and bookkeeping

void TForm::SetFocused(TControl* control)
{
    // Null is valid and clears the focus. A control that belongs to another form, can't take
    // focus, or is hidden or disabled is silently ignored, and the focus stays where it was.
    if (control && (control->ParentForm() != this || !control->CanFocus() || !control->AbsoluteVisible() ||
                    !control->AbsoluteEnabled()))
        return;
    if (focused_.Get() == control)
        return;
    TDispatchGuard guard;
    // Must happen before focused_ changes: the commit comes back as an input method event and goes
    // to the focused control, so the composed text lands in the control where it was typed.
    if (host_->hasFocus() && focused_ && focused_->InputMethodEnabled())
        QGuiApplication::inputMethod()->commit();
    TWeakRef<TControl> old = focused_;
    focused_ = control;
    TWeakRef<TControl> wanted(control);
    if (old)
        old->DoExit();
    // DoExit may free the new control or move the focus elsewhere. DoEnter is skipped in that
    // case, and the handler below is given whatever has the focus now.
    if (wanted && focused_.Get() == wanted.Get())
        wanted->DoEnter();
    InputMethodChanged();
    // Copied first: the handler may replace itself.
    if (TFocusChangedHandler handler = focusChangedHandler())
        handler(this, focused_.Get());
}

void TForm::InputMethodChanged()
{
    TControl* now = focused_.Get();
    // Qt offers the input method to the host only while this attribute is set, so it follows the
    // focused control. The update makes the platform ask inputMethodQuery again.
    host_->setAttribute(Qt::WA_InputMethodEnabled, now && now->InputMethodEnabled());
    if (host_->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImSurroundingText |
                                               Qt::ImCursorPosition | Qt::ImAnchorPosition);
}

std::vector<TControl*> TForm::TabList() const
{
    std::vector<TControl*> list;
    collectTabList(this, list);
    return list;
}

bool TForm::SelectNext(bool forward)
{
    const auto list = TabList();
    if (list.empty())
        return false;
    const auto it = std::find(list.begin(), list.end(), focused_.Get());
    int index;
    const int n = int(list.size());
    if (it == list.end())
        index = forward ? 0 : n - 1;
    else
        index = (int(it - list.begin()) + (forward ? 1 : n - 1)) % n;
    TControl* next = list[std::size_t(index)];
    if (next == focused_.Get())
        return false;
    return next->SetFocus();
}

// Drops references to the control and its descendants without calling DoExit or DoMouseLeave on
// them. ControlLostInput covers the same references but does send those notifications.
void TForm::ControlRemoved(TControl* control)
{
    const auto gone = [control](TControl* c) { return c && (c == control || c->IsChildOf(control)); };
    if (gone(focused_.Get())) {
        focused_ = nullptr;
        if (host_)
            host_->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    if (gone(captured_.Get()))
        captured_ = nullptr;
    if (gone(hovered_.Get())) {
        hovered_->mouseOver_ = false;
        hovered_ = nullptr;
    }
    if (gone(pressed_.Get()))
        ForgetPressed();
    if (gone(touchTarget_.Get()))
        touchTarget_ = nullptr;
    HintControlGone(control);
}

void TForm::ControlLostInput(TControl* control)
{
    const auto gone = [control](TControl* c) { return c && (c == control || c->IsChildOf(control)); };
    TDispatchGuard guard;
    if (gone(captured_.Get()))
        captured_ = nullptr;
    if (gone(pressed_.Get()))
        ForgetPressed();
    if (gone(touchTarget_.Get()))
        touchTarget_ = nullptr;
    if (gone(hovered_.Get()))
        UpdateHover(nullptr);
    HintControlGone(control);
    // Cleared last, since this runs DoExit and the focus handler, which should find capture, press
    // and hover already gone.
    if (gone(focused_.Get()))
        SetFocused(nullptr);
}

void TForm::ForgetPressed()
{
    if (pressed_)
        pressed_->pressed_ = false;
    pressed_ = nullptr;
}

// A disabled control counts as nothing under the pointer. The new state is stored before any
// notification, and the enter step is skipped if DoMouseLeave has changed the hover again or freed
// the control.
void TForm::UpdateHover(TControl* control)
{
    if (control && !control->AbsoluteEnabled())
        control = nullptr;
    if (hovered_.Get() == control)
        return;
    TWeakRef<TControl> old = hovered_;
    TWeakRef<TControl> now(control);
    hovered_ = control;
    if (old) {
        old->mouseOver_ = false;
        old->DoMouseLeave();
    }
    if (now && hovered_.Get() == now.Get()) {
        now->mouseOver_ = true;
        now->DoMouseEnter();
    }
    UpdateCursor();
}

void TForm::UpdateCursor()
{
    if (!host_)
        return;
    const TControl* c = hovered_.Get();
    // Default means "as my parent", so the search climbs until a control names a cursor; if none
    // does, the arrow is used.
    while (c && c->Cursor() == TCursor::Default)
        c = c->Parent();
    const Qt::CursorShape shape = cursorShape(c ? c->Cursor() : TCursor::Arrow);
    if (host_->cursor().shape() != shape)
        host_->setCursor(shape);
}

TControl* TForm::TargetAt(QPointF point) { return ObjectAtPoint(point); }

// ---------------------------------------------------------------- input routing

void TForm::HandleMouseDown(TMouseButton button, TShiftState shift, QPointF point, bool doubleClick)
{
    TDispatchGuard guard;
    CancelHint();
    // The pointer may arrive without a move first (touch, a window just shown).
    UpdateHover(TargetAt(point));
    TControl* target = captured_ ? captured_.Get() : TargetAt(point);
    if (!target || !target->AbsoluteEnabled())
        return;
    TWeakRef<TControl> ref(target);
    if (target->CanFocus() && !target->IsFocused())
        target->SetFocus();
    // Taking the focus runs handlers that may free the control or move it to another form; the
    // press then ends here.
    if (!ref || ref->ParentForm() != this)
        return;
    if (pressed_)
        pressed_->pressed_ = false;
    pressed_ = target;
    target->pressed_ = true;
    // With capture, moves and the release go to this control even when the pointer leaves it.
    // HandleMouseUp ends the capture.
    if (target->AutoCapture())
        captured_ = target;
    // Remembered until the release, where it suppresses Click: a left double click gives Click on
    // the first release, DblClick on the second press and nothing more on the second release.
    doubleClicked_ = doubleClick && button == TMouseButton::Left;
    if (doubleClick)
        shift |= ssDouble;
    const QPointF local = target->AbsoluteToLocal(point);
    target->MouseDown(button, shift, float(local.x()), float(local.y()));
    if (doubleClicked_ && ref)
        ref->DblClick();
}

void TForm::HandleMouseMove(TShiftState shift, QPointF point)
{
    TDispatchGuard guard;
    TControl* under = TargetAt(point);
    UpdateHover(under);
    HintPointerMoved(shift, point);
    // Chosen after UpdateHover, whose handlers may change the capture. Using hovered_ rather than
    // the control found above leaves out disabled and freed ones.
    TControl* target = captured_ ? captured_.Get() : hovered_.Get();
    if (!target || !target->AbsoluteEnabled())
        return;
    const QPointF local = target->AbsoluteToLocal(point);
    target->MouseMove(shift, float(local.x()), float(local.y()));
}

void TForm::HandleMouseUp(TMouseButton button, TShiftState shift, QPointF point)
{
    TDispatchGuard guard;
    TControl* target = captured_ ? captured_.Get() : TargetAt(point);
    TWeakRef<TControl> pressed = pressed_;
    if (pressed)
        pressed->pressed_ = false;
    // Press and capture are cleared before MouseUp runs, so a handler sees them ended and can
    // start a new capture without losing it here.
    pressed_ = nullptr;
    captured_ = nullptr;
    const bool wasDouble = doubleClicked_;
    doubleClicked_ = false;
    if (target && target->AbsoluteEnabled()) {
        const QPointF local = target->AbsoluteToLocal(point);
        target->MouseUp(button, shift, float(local.x()), float(local.y()));
    }
    if (button == TMouseButton::Left && !wasDouble && pressed && pressed->ParentForm() == this &&
        pressed->AbsoluteVisible() && pressed->AbsoluteEnabled()) {
        const QPointF local = pressed->AbsoluteToLocal(point);
        // Releasing outside the pressed control cancels the click, even though capture still
        // delivered MouseUp to it.
        if (pressed->PointInObject(float(local.x()), float(local.y())))
            pressed->Click();
    }
    // While captured, the control under the pointer may have changed, so hover is worked out
    // afresh.
    if (!IsDestroying())
        UpdateHover(TargetAt(point));
}

void TForm::HandleMouseWheel(TShiftState shift, int wheelDelta, QPointF point)
{
    TDispatchGuard guard;
    CancelHint();
    TWeakRef<TControl> c(TargetAt(point));
    while (c) {
        if (c->AbsoluteEnabled()) {
            bool handled = false;
            // The parent is noted before the call because the handler may free or move the
            // control. An unhandled wheel climbs parent by parent, and a disabled control on the
            // way ends the climb.
            TWeakRef<TControl> parent(c->Parent());
            c->MouseWheel(shift, wheelDelta, handled);
            if (handled)
                return;
            c = parent;
        } else {
            return;
        }
    }
}

void TForm::HandleMouseLeave()
{
    TDispatchGuard guard;
    CancelHint();
    UpdateHover(nullptr);
}

TControl* TForm::FocusedTarget() const
{
    TControl* target = focused_.Get();
    return target && target != this && target->AbsoluteVisible() && target->AbsoluteEnabled() ? target : nullptr;
}

// With keyPreview_ the form gets the key before the focused control, otherwise after it, and in
// neither case twice. A handler consumes the key by clearing both key and keyChar, which are
// passed by reference; clearing just one lets it travel on. True means nobody consumed it.
bool TForm::RouteKey(bool down, std::uint16_t& key, QChar& keyChar, TShiftState shift)
{
    TWeakRef<TForm> self(this);
    // One step of the route; false once the key is consumed or the form is gone.
    const auto offer = [&](TControl* c) {
        if (c == this) // the form's own handling, not an override of a form class
            down ? TControl::KeyDown(key, keyChar, shift) : TControl::KeyUp(key, keyChar, shift);
        else
            down ? c->KeyDown(key, keyChar, shift) : c->KeyUp(key, keyChar, shift);
        return self && !(key == 0 && keyChar.isNull());
    };
    if (keyPreview_ && !offer(this))
        return false;
    if (TControl* target = FocusedTarget(); target && !offer(target))
        return false;
    return keyPreview_ || offer(this);
}

void TForm::HandleKeyDown(std::uint16_t key, QChar keyChar, TShiftState shift)
{
    TDispatchGuard guard;
    CancelHint();
    // Tab moves the focus only after the route, so a control that wants tabs can consume the key.
    // Shift reverses the direction, and Ctrl or Alt leaves the focus alone.
    if (RouteKey(true, key, keyChar, shift) && key == vkTab && !(shift & (ssCtrl | ssAlt)))
        SelectNext(!(shift & ssShift));
}

void TForm::HandleKeyUp(std::uint16_t key, QChar keyChar, TShiftState shift)
{
    TDispatchGuard guard;
    RouteKey(false, key, keyChar, shift);
}

void TForm::HandleTouch(const std::vector<TTouch>& points, TTouchAction action)
{
    TDispatchGuard guard;
    if (points.empty())
        return;
    const QPointF first = points.front().Location;
    if (action == TTouchAction::Down) {
        // The target is fixed by the first contact and keeps the whole sequence, even when the
        // finger slides onto another control.
        touchTarget_ = captured_ ? captured_.Get() : TargetAt(first);
        touchAsMouse_ = true;
    }
    TWeakRef<TControl> target = touchTarget_;
    if (!target || !target->AbsoluteEnabled()) {
        if (action == TTouchAction::Up || action == TTouchAction::Cancel)
            touchTarget_ = nullptr;
        return;
    }
    // Only this copy is converted to the target's coordinates. The mouse emulation below uses
    // first in form coordinates, as the mouse handlers convert the point themselves.
    std::vector<TTouch> local = points;
    for (TTouch& t : local)
        t.Location = target->AbsoluteToLocal(t.Location);
    bool handled = false;
    target->Touch(local, action, handled);
    // The answer to Down decides for the whole sequence: if the control handled it, no mouse
    // events follow; if not, the first finger acts as the left button.
    if (action == TTouchAction::Down)
        touchAsMouse_ = !handled;
    if (touchAsMouse_ && !IsDestroying()) {
        switch (action) {
        case TTouchAction::Down: HandleMouseDown(TMouseButton::Left, ssLeft | ssTouch, first); break;
        case TTouchAction::Move: HandleMouseMove(ssLeft | ssTouch, first); break;
        // Sent without ssLeft, as with a real mouse, where the released button is no longer among
        // the held ones.
        case TTouchAction::Up: HandleMouseUp(TMouseButton::Left, ssTouch, first); break;
        case TTouchAction::Cancel:
            // The sequence ends without a click.
            ForgetPressed();
            captured_ = nullptr;
            break;
        }
    }
    if (action == TTouchAction::Up || action == TTouchAction::Cancel)
        touchTarget_ = nullptr;
}

void TForm::HandleInputMethod(const TInputMethodEvent& event)
{
    TDispatchGuard guard;
    // Without a usable focused control the event gets the base handling directly, bypassing an
    // override in a form class, as RouteKey does for keys.
    if (TControl* target = FocusedTarget())
        target->InputMethod(event);
    else
        TControl::InputMethod(event);
}

} // namespace lumora::ui
