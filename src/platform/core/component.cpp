/*
 * Keeps a tree of components in which an owner deletes what it owns, and delays frees asked for
 * while a dispatch is running. Free() deletes at once when no dispatch is active; otherwise it
 * queues a weak reference, and the outermost TDispatchGuard empties the queue as it ends.
 * Insertions and removals travel down the owner tree through Notification, while freeNotifies_
 * links two components whatever their owners, so that one hears when the other is destroyed.
 */
#include "platform/core/component.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace lumora::ui {

namespace {

int g_dispatchDepth = 0;
std::vector<TWeakRef<TComponent>>& pendingFrees()
{
    static std::vector<TWeakRef<TComponent>> list;
    return list;
}

void flushPendingFrees()
{
    // A freed component's destructor may Free() more; take the list each round.
    while (!pendingFrees().empty()) {
        auto batch = std::move(pendingFrees());
        pendingFrees().clear();
        // A component queued twice, or already deleted by its owner earlier in the batch, gives
        // null here and is skipped.
        for (auto& ref : batch)
            if (TComponent* c = ref.Get())
                delete c;
    }
}

} // namespace

TDispatchGuard::TDispatchGuard() { ++g_dispatchDepth; }

TDispatchGuard::~TDispatchGuard()
{
    // With two guards nested the depth goes 2, 1, 0, and only the last step flushes. Back at 1
    // during the flush, a Free() from a destructor joins the queue for the next round instead of
    // deleting on the spot.
    if (--g_dispatchDepth == 0) {
        ++g_dispatchDepth; // frees run inside a dispatch of their own
        flushPendingFrees();
        --g_dispatchDepth;
    }
}

bool TDispatchGuard::Active() { return g_dispatchDepth > 0; }

// Sets the outer depth and queue aside: guards inside this level count from 0 and flush what was
// queued within it, while earlier entries wait for the outer dispatch.
TNestedDispatchLevel::TNestedDispatchLevel()
    : savedDepth_(g_dispatchDepth), savedPending_(std::move(pendingFrees()))
{
    pendingFrees().clear();
    g_dispatchDepth = 0;
}

TNestedDispatchLevel::~TNestedDispatchLevel()
{
    ++g_dispatchDepth;
    flushPendingFrees();
    g_dispatchDepth = savedDepth_;
    auto& pending = pendingFrees();
    pending.insert(pending.begin(), savedPending_.begin(), savedPending_.end());
}

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

void TComponent::BeforeDestruction()
{
    if (destroying_)
        return;
    // Set before the handler runs, so a Free() from inside OnDestroy returns without a second
    // delete.
    destroying_ = true;
    if (OnDestroy) {
        auto handler = std::move(OnDestroy);
        OnDestroy = nullptr;
        handler(this);
    }
}

TComponent::~TComponent()
{
    BeforeDestruction();
    // Partners hear of the freeing while this component is still whole enough to compare.
    auto partners = std::move(freeNotifies_);
    freeNotifies_.clear();
    for (TComponent* p : partners) {
        // The back link goes first, so even a partner that is itself being destroyed, and is not
        // notified, keeps no pointer to this one.
        auto& back = p->freeNotifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        if (!p->destroying_)
            p->Notification(this, TOperation::Remove);
    }
    // The last inserted goes first. Clearing owner_ before the delete keeps the child's destructor
    // from calling RemoveComponent on this owner.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        c->owner_ = nullptr;
        delete c;
    }
    if (owner_)
        owner_->RemoveComponent(this, true);
    alive_.reset();
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        return nullptr;
    return components_[static_cast<std::size_t>(index)];
}

// The old owner is told of a removal, which also drops any free notification link between it and
// this component. A null owner leaves the component unowned.
void TComponent::SetOwner(TComponent* owner)
{
    if (owner == owner_ || owner == this)
        return;
    if (owner_)
        owner_->RemoveComponent(this, true);
    if (owner)
        owner->InsertComponent(this);
}

// Searches direct children only, in insertion order; an empty name never matches an unnamed child.
TComponent* TComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (TComponent* c : components_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* c)
{
    components_.push_back(c);
    c->owner_ = this;
    Notification(c, TOperation::Insert);
}

void TComponent::RemoveComponent(TComponent* c, bool notify)
{
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    c->owner_ = nullptr;
    if (notify && !destroying_)
        Notification(c, TOperation::Remove);
}

// The link is stored on both sides, once each, so whichever is destroyed first can erase itself
// from the other.
void TComponent::FreeNotification(TComponent* other)
{
    if (!other || other == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    auto& back = other->freeNotifies_;
    if (std::find(back.begin(), back.end(), this) == back.end())
        back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other)
{
    if (!other)
        return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
    auto& back = other->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::Remove)
        RemoveFreeNotification(component);
    // Weak copies: a handler may free components of this owner or give them to another
    // (an owned component is one whose owner this is, found without searching the list).
    const std::vector<TWeakRef<TComponent>> owned(components_.begin(), components_.end());
    for (const TWeakRef<TComponent>& ref : owned) {
        TComponent* c = ref.Get();
        if (c && c != component && c->owner_ == this)
            c->Notification(component, operation);
    }
}

void TComponent::Free()
{
    if (destroying_)
        return;
    if (TDispatchGuard::Active()) {
        pendingFrees().emplace_back(this);
        return;
    }
    delete this;
}

// Waits for the event loop, then goes through Free(), which may still queue it if a dispatch is
// active; the weak reference covers a component deleted before the timer fires.
void TComponent::Release()
{
    TWeakRef<TComponent> ref(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [ref] {
        if (TComponent* c = ref.Get())
            c->Free();
    });
}

} // namespace lumora::ui
