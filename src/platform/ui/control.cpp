#include "platform/ui/control.h"

#include "platform/ui/form.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumora::ui {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    BeforeDestruction();
    InvalidateTree();
    ++updating_;
    while (!children_.empty())
        delete children_.back(); // unlinks itself
    if (TForm* form = ParentForm())
        form->ControlRemoved(this);
    Unlink();
}

// ---------------------------------------------------------------- tree

TControl* TControl::Children(int index) const
{
    if (index < 0 || index >= ChildrenCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int TControl::Index() const
{
    if (!parent_)
        return -1;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool TControl::IsChildOf(const TControl* ancestor) const
{
    if (!ancestor)
        return false;
    for (const TControl* p = parent_; p; p = p->parent_)
        if (p == ancestor)
            return true;
    return false;
}

TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return c->isForm_ ? static_cast<TForm*>(const_cast<TControl*>(c)) : nullptr;
}

void TControl::Unlink()
{
    if (!parent_)
        return;
    TControl* old = parent_;
    auto& s = old->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
    if (IsAligned())
        old->Realign();
}

void TControl::SetParent(TControl* parent)
{
    if (parent == parent_ || parent == this || isForm_ || IsDestroying())
        return;
    if (parent && (parent->IsChildOf(this) || parent->IsDestroying()))
        return;
    TForm* oldForm = ParentForm();
    TForm* newForm = parent ? parent->ParentForm() : nullptr;
    InvalidateTree();
    if (oldForm && oldForm != newForm)
        oldForm->ControlRemoved(this);
    Unlink();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        if (IsAligned())
            parent->Realign();
        InvalidateTree();
    }
}

void TControl::InsertObject(int index, TControl* child)
{
    if (!child)
        return;
    child->SetParent(this);
    if (child->parent_ == this)
        child->SetIndex(index);
}

void TControl::SetIndex(int index)
{
    if (!parent_)
        return;
    auto& s = parent_->children_;
    const int count = static_cast<int>(s.size());
    index = std::clamp(index, 0, count - 1);
    const int current = Index();
    if (current == index)
        return;
    s.erase(s.begin() + current);
    s.insert(s.begin() + index, this);
    if (IsAligned())
        parent_->Realign();
    InvalidateTree();
}

void TControl::BringToFront()
{
    if (parent_)
        SetIndex(parent_->ChildrenCount() - 1);
}

void TControl::SendToBack() { SetIndex(0); }

// ---------------------------------------------------------------- geometry

void TControl::SetPosition(QPointF position)
{
    SetBounds(float(position.x()), float(position.y()), width_, height_);
}

void TControl::SetBounds(float x, float y, float width, float height)
{
    width = std::max(0.0f, std::isfinite(width) ? width : 0.0f);
    height = std::max(0.0f, std::isfinite(height) ? height : 0.0f);
    if (!std::isfinite(x))
        x = 0;
    if (!std::isfinite(y))
        y = 0;
    const bool moved = position_ != QPointF(x, y);
    const bool resized = width != width_ || height != height_;
    if (!moved && !resized)
        return;
    InvalidateTree();
    position_ = QPointF(x, y);
    width_ = width;
    height_ = height;
    if (resized) {
        Realign();
        Resize();
        if (parent_ && IsAligned())
            parent_->Realign();
    }
    InvalidateTree();
}

void TControl::SetAlign(TAlignLayout align)
{
    if (align == align_)
        return;
    align_ = align;
    if (parent_ && visible_)
        parent_->Realign();
}

void TControl::SetMargins(const TBounds& margins)
{
    if (margins == margins_)
        return;
    margins_ = margins;
    if (parent_ && IsAligned())
        parent_->Realign();
}

void TControl::SetPadding(const TBounds& padding)
{
    if (padding == padding_)
        return;
    padding_ = padding;
    Realign();
}

void TControl::ChildLayoutChanged(TControl* child)
{
    if (child && child->align_ != TAlignLayout::None)
        Realign();
}

// ---------------------------------------------------------------- transform and look

// A change that can move or resize the painted area: both the old and the new area repaint.
template <typename T>
void TControl::ChangeArea(T& field, const T& value)
{
    if (value == field)
        return;
    InvalidateTree();
    field = value;
    InvalidateTree();
}

void TControl::SetRotationAngle(float degrees)
{
    if (std::isfinite(degrees))
        ChangeArea(rotationAngle_, degrees);
}

void TControl::SetRotationCenter(QPointF relative) { ChangeArea(rotationCenter_, relative); }

void TControl::SetScale(QPointF scale) { ChangeArea(scale_, scale); }

void TControl::SetOpacity(float opacity)
{
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    InvalidateTree();
}

float TControl::AbsoluteOpacity() const
{
    float o = opacity_;
    for (const TControl* p = parent_; p; p = p->parent_)
        o *= p->opacity_;
    return o;
}

void TControl::SetClipChildren(bool clip) { ChangeArea(clipChildren_, clip); }

void TControl::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (TForm* form = ParentForm())
        form->UpdateCursor();
}

QTransform TControl::LocalMatrix() const
{
    if (isForm_)
        return QTransform();
    if (rotationAngle_ == 0 && scale_ == QPointF(1, 1))
        return QTransform::fromTranslate(position_.x(), position_.y());
    const double cx = rotationCenter_.x() * width_;
    const double cy = rotationCenter_.y() * height_;
    QTransform t;
    t.translate(position_.x() + cx, position_.y() + cy);
    t.rotate(rotationAngle_);
    t.scale(scale_.x(), scale_.y());
    t.translate(-cx, -cy);
    return t;
}

QTransform TControl::AbsoluteMatrix() const
{
    QTransform m = LocalMatrix();
    for (const TControl* p = parent_; p; p = p->parent_)
        m = m * p->LocalMatrix();
    return m;
}

QPointF TControl::AbsoluteToLocal(QPointF point) const
{
    bool invertible = false;
    const QTransform inverse = AbsoluteMatrix().inverted(&invertible);
    return invertible ? inverse.map(point) : QPointF(-1e30, -1e30);
}

// ---------------------------------------------------------------- state

void TControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    if (!visible)
        InvalidateTree();
    visible_ = visible;
    if (!visible)
        if (TForm* form = ParentForm())
            form->ControlLostInput(this);
    if (parent_)
        parent_->ChildLayoutChanged(this);
    if (visible)
        InvalidateTree();
    VisibleChanged();
    NotifyAbsoluteVisible(this);
}

void TControl::NotifyAbsoluteVisible(TControl* control)
{
    control->AbsoluteVisibleChanged();
    // A copy: a handler may add or remove children.
    const std::vector<TControl*> children = control->children_;
    for (TControl* child : children)
        NotifyAbsoluteVisible(child);
}

bool TControl::AbsoluteVisible() const
{
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return true;
}

bool TControl::AbsoluteShowHint() const
{
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->showHint_)
            return false;
    return true;
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled)
        if (TForm* form = ParentForm())
            form->ControlLostInput(this);
    InvalidateTree();
}

bool TControl::AbsoluteEnabled() const
{
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->enabled_)
            return false;
    return true;
}

// ---------------------------------------------------------------- focus and capture

void TControl::SetCanFocus(bool canFocus)
{
    canFocus_ = canFocus;
    if (!canFocus && IsFocused())
        ResetFocus();
}

bool TControl::IsFocused() const
{
    TForm* form = ParentForm();
    return form && form->Focused() == this;
}

bool TControl::SetFocus()
{
    TForm* form = ParentForm();
    if (!form || !canFocus_ || !AbsoluteVisible() || !AbsoluteEnabled())
        return false;
    form->SetFocused(this);
    return IsFocused();
}

void TControl::ResetFocus()
{
    if (IsFocused())
        ParentForm()->SetFocused(nullptr);
}

void TControl::Capture()
{
    if (TForm* form = ParentForm())
        form->captured_ = this;
}

void TControl::ReleaseCapture()
{
    if (TForm* form = ParentForm())
        if (form->captured_.Get() == this)
            form->captured_ = nullptr;
}

void TControl::UpdateInputMethod()
{
    if (TForm* form = ParentForm())
        if (form->Focused() == this)
            form->InputMethodChanged();
}

bool TControl::HasCapture() const
{
    TForm* form = ParentForm();
    return form && form->Captured() == this;
}

// ---------------------------------------------------------------- hit-testing

bool TControl::PointInObject(float x, float y) const
{
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

TControl* TControl::ObjectAtPoint(QPointF point)
{
    if (!visible_)
        return nullptr;
    if (clipChildren_ && !LocalRect().contains(point))
        return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        TControl* child = *it;
        if (!child->visible_)
            continue;
        bool invertible = false;
        const QTransform inverse = child->LocalMatrix().inverted(&invertible);
        if (!invertible)
            continue;
        if (TControl* hit = child->ObjectAtPoint(inverse.map(point)))
            return hit;
    }
    if (hitTest_ && PointInObject(float(point.x()), float(point.y())))
        return this;
    return nullptr;
}

// ---------------------------------------------------------------- painting

QRectF TControl::TreeBoundsAbsolute(const QTransform& parentAbsolute) const
{
    const QTransform abs = LocalMatrix() * parentAbsolute;
    QRectF r = abs.mapRect(LocalRect());
    if (!clipChildren_)
        for (const TControl* child : children_)
            if (child->visible_)
                r = r.united(child->TreeBoundsAbsolute(abs));
    return r;
}

void TControl::InvalidateTree()
{
    if (!visible_)
        return;
    TForm* form = ParentForm();
    if (!form || !form->HostVisible())
        return;
    const QTransform parentAbs = parent_ ? parent_->AbsoluteMatrix() : QTransform();
    form->InvalidateAbsolute(TreeBoundsAbsolute(parentAbs));
}

void TControl::Repaint() { InvalidateRect(LocalRect()); }

void TControl::InvalidateRect(const QRectF& rect)
{
    TForm* form = ParentForm();
    if (!form || !form->HostVisible() || !AbsoluteVisible())
        return;
    form->InvalidateAbsolute(AbsoluteMatrix().mapRect(rect));
}

void TControl::PaintTree(QPainter& canvas, const QRectF& dirtyAbsolute, const QTransform& parentAbsolute,
                         double parentOpacity)
{
    if (!visible_)
        return;
    const double opacity = parentOpacity * opacity_;
    if (opacity <= 0)
        return;
    const QTransform abs = LocalMatrix() * parentAbsolute;
    const QRectF bounds = abs.mapRect(LocalRect());
    const bool ownDirty = bounds.intersects(dirtyAbsolute);
    if (clipChildren_ && !ownDirty)
        return;
    if (ownDirty) {
        canvas.save();
        canvas.setWorldTransform(abs);
        canvas.setOpacity(opacity);
        const QRectF local = LocalRect();
        if (OnPainting)
            OnPainting(this, canvas, local);
        Paint(canvas);
        if (OnPaint)
            OnPaint(this, canvas, local);
        canvas.restore();
    }
    if (children_.empty())
        return;
    if (clipChildren_) {
        canvas.save();
        canvas.setWorldTransform(abs);
        canvas.setClipRect(LocalRect(), Qt::IntersectClip);
    }
    // By index: a paint handler that changes the tree must not leave the loop dangling.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->PaintTree(canvas, dirtyAbsolute, abs, opacity);
    if (clipChildren_)
        canvas.restore();
}

void TControl::Paint(QPainter&) {}

// ---------------------------------------------------------------- alignment

void TControl::Realign()
{
    if (updating_ > 0 || realigning_ || IsDestroying())
        return;
    realigning_ = true;
    DoRealign();
    realigning_ = false;
}

void TControl::EndUpdate()
{
    if (updating_ > 0 && --updating_ == 0)
        Realign();
}

namespace {

QRectF fitRect(float w, float h, const QRectF& area, int side)
{
    if (w <= 0 || h <= 0 || area.width() <= 0 || area.height() <= 0)
        return QRectF(area.topLeft(), QSizeF(0, 0));
    const double k = std::min(area.width() / w, area.height() / h);
    const double fw = w * k;
    const double fh = h * k;
    double x = area.left() + (area.width() - fw) / 2;
    double y = area.top() + (area.height() - fh) / 2;
    if (side < 0) {
        x = area.left();
        y = area.top();
    } else if (side > 0) {
        x = area.right() - fw;
        y = area.bottom() - fh;
    }
    return QRectF(x, y, fw, fh);
}

} // namespace

void TControl::DoRealign()
{
    const QSizeF size(width_, height_);
    // Anchors of the controls that place themselves.
    if (lastAlignSize_ != size) {
        const double dw = size.width() - lastAlignSize_.width();
        const double dh = size.height() - lastAlignSize_.height();
        lastAlignSize_ = size;
        for (TControl* c : children_) {
            if (c->align_ != TAlignLayout::None)
                continue;
            double x = c->position_.x(), y = c->position_.y(), w = c->width_, h = c->height_;
            const TAnchors a = c->anchors_;
            if ((a & akLeft) && (a & akRight))
                w += dw;
            else if (a & akRight)
                x += dw;
            else if (!(a & akLeft))
                x += dw / 2;
            if ((a & akTop) && (a & akBottom))
                h += dh;
            else if (a & akBottom)
                y += dh;
            else if (!(a & akTop))
                y += dh / 2;
            if (x != c->position_.x() || y != c->position_.y() || w != c->width_ || h != c->height_)
                c->SetBounds(float(x), float(y), float(w), float(h));
        }
    }

    double left = padding_.Left, top = padding_.Top;
    double right = width_ - padding_.Right, bottom = height_ - padding_.Bottom;
    const auto place = [](TControl* c, double x, double y, double w, double h) {
        c->SetBounds(float(x), float(y), float(std::max(0.0, w)), float(std::max(0.0, h)));
    };
    const auto pass = [&](TAlignLayout kind) {
        for (TControl* c : children_) {
            if (c->align_ != kind || !c->visible_)
                continue;
            const TBounds& m = c->margins_;
            switch (kind) {
            case TAlignLayout::Top:
            case TAlignLayout::MostTop:
                place(c, left + m.Left, top + m.Top, right - left - m.Left - m.Right, c->height_);
                top += c->height_ + m.Top + m.Bottom;
                break;
            case TAlignLayout::Bottom:
            case TAlignLayout::MostBottom:
                place(c, left + m.Left, bottom - m.Bottom - c->height_, right - left - m.Left - m.Right, c->height_);
                bottom -= c->height_ + m.Top + m.Bottom;
                break;
            case TAlignLayout::Left:
            case TAlignLayout::MostLeft:
                place(c, left + m.Left, top + m.Top, c->width_, bottom - top - m.Top - m.Bottom);
                left += c->width_ + m.Left + m.Right;
                break;
            case TAlignLayout::Right:
            case TAlignLayout::MostRight:
                place(c, right - m.Right - c->width_, top + m.Top, c->width_, bottom - top - m.Top - m.Bottom);
                right -= c->width_ + m.Left + m.Right;
                break;
            default: {
                // The kinds that share the area left over.
                const double ax = left + m.Left, ay = top + m.Top;
                const double aw = std::max(0.0, right - left - m.Left - m.Right);
                const double ah = std::max(0.0, bottom - top - m.Top - m.Bottom);
                switch (kind) {
                case TAlignLayout::Client:
                    place(c, ax, ay, aw, ah);
                    break;
                case TAlignLayout::Contents:
                    place(c, m.Left, m.Top, width_ - m.Left - m.Right, height_ - m.Top - m.Bottom);
                    break;
                case TAlignLayout::Center:
                    place(c, ax + (aw - c->width_) / 2, ay + (ah - c->height_) / 2, c->width_, c->height_);
                    break;
                case TAlignLayout::VertCenter:
                    place(c, ax, ay + (ah - c->height_) / 2, aw, c->height_);
                    break;
                case TAlignLayout::HorzCenter:
                    place(c, ax + (aw - c->width_) / 2, ay, c->width_, ah);
                    break;
                case TAlignLayout::Horizontal:
                    place(c, ax, c->position_.y(), aw, c->height_);
                    break;
                case TAlignLayout::Vertical:
                    place(c, c->position_.x(), ay, c->width_, ah);
                    break;
                case TAlignLayout::Fit:
                case TAlignLayout::FitLeft:
                case TAlignLayout::FitRight: {
                    const int side = kind == TAlignLayout::Fit ? 0 : kind == TAlignLayout::FitLeft ? -1 : 1;
                    const QRectF r = fitRect(c->width_, c->height_, QRectF(ax, ay, aw, ah), side);
                    if (r.width() > 0 && r.height() > 0)
                        place(c, r.x(), r.y(), r.width(), r.height());
                    break;
                }
                default:
                    break;
                }
            }
            }
        }
    };
    if (std::none_of(children_.begin(), children_.end(), [](const TControl* c) { return c->IsAligned(); }))
        return;
    for (TAlignLayout kind :
         {TAlignLayout::MostTop, TAlignLayout::MostBottom, TAlignLayout::MostLeft, TAlignLayout::MostRight,
          TAlignLayout::Top, TAlignLayout::Bottom, TAlignLayout::Left, TAlignLayout::Right, TAlignLayout::Client,
          TAlignLayout::Contents, TAlignLayout::Center, TAlignLayout::VertCenter, TAlignLayout::HorzCenter,
          TAlignLayout::Horizontal, TAlignLayout::Vertical, TAlignLayout::Fit, TAlignLayout::FitLeft,
          TAlignLayout::FitRight})
        pass(kind);
}

// ---------------------------------------------------------------- default operations

void TControl::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, float x, float y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseWheel(TShiftState shift, int wheelDelta, bool& handled)
{
    if (OnMouseWheel)
        OnMouseWheel(this, shift, wheelDelta, handled);
}

void TControl::DoMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::DoMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, keyChar, shift);
}

void TControl::KeyUp(std::uint16_t& key, QChar& keyChar, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, keyChar, shift);
}

void TControl::DoEnter()
{
    Repaint();
    if (OnEnter)
        OnEnter(this);
}

void TControl::DoExit()
{
    Repaint();
    if (OnExit)
        OnExit(this);
}

void TControl::Touch(const std::vector<TTouch>& touches, TTouchAction action, bool& handled)
{
    if (OnTouch)
        OnTouch(this, touches, action, handled);
}

void TControl::InputMethod(const TInputMethodEvent& event)
{
    TWeakRef<TControl> self(this);
    for (QChar ch : event.Commit) {
        if (!self)
            return;
        std::uint16_t key = 0;
        QChar keyChar = ch;
        KeyDown(key, keyChar, 0);
    }
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

} // namespace lumora::ui
