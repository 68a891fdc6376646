#pragma once
// Components: ownership, free notification, weak references and deferred freeing.
//
// A component created with an owner is freed by that owner (the last owned first) when the
// owner is freed, so owned components must live on the heap. Freeing a component (with
// delete or Free()) removes it from its owner first. Other components can ask to hear of its
// freeing (FreeNotification) and then get Notification(c, TOperation::Remove) while c is
// still whole.
//
// Freeing from inside an event handler: input events, timer ticks, animation steps and
// functions run by Synchronize/Queue are "dispatches". Free() called during a dispatch
// (for example a frame freeing itself from its own button's OnClick) frees the component
// when the outermost dispatch has returned, never under the running handler. Release()
// always frees later, from the event loop.

#include "platform/core/types.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora::ui {

enum class TOperation { Insert, Remove };

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const; // nullptr when out of range
    // Moves this component to another owner (nullptr: nobody frees it but its creator).
    void SetOwner(TComponent* owner);

    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    // The owned component of that name (case-insensitive), or nullptr.
    TComponent* FindComponent(const QString& name) const;

    // `other` will get Notification(this, Remove) when this component is freed (and this
    // one hears of other's freeing likewise).
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // Frees now, or after the running dispatch when called from inside one.
    void Free();
    // Frees later, from the event loop (after every pending event handler returned).
    void Release();
    bool IsDestroying() const { return destroying_; }

    // Free data for the program's own use.
    std::intptr_t Tag = 0;
    double TagFloat = 0;
    TObject* TagObject = nullptr;
    QString TagString;

    // Runs at the start of freeing, while the component is whole.
    TNotifyEvent OnDestroy;

    // Liveness token for weak references (see TWeakRef).
    std::weak_ptr<void> AliveToken() const { return alive_; }

protected:
    // Marks the component as being freed and fires OnDestroy (once). Destructors of
    // subclasses that take their parts down before ~TComponent call it first.
    void BeforeDestruction();

    // Called on the owner when a component is inserted into or removed from it, and on
    // the free-notification partners when one is freed. The default passes the news on to
    // the owned components and forgets a freed partner; overrides clear their references
    // to `component` and call the base.
    virtual void Notification(TComponent* component, TOperation operation);

private:
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c, bool notify);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    QString name_;
    bool destroying_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A pointer that becomes null when its component is freed (like QPointer).
template <class T>
class TWeakRef {
public:
    TWeakRef() = default;
    TWeakRef(T* p) { Reset(p); } // NOLINT: implicit on purpose
    TWeakRef& operator=(T* p) { Reset(p); return *this; }
    void Reset(T* p = nullptr)
    {
        ptr_ = p;
        token_ = p ? static_cast<const TComponent*>(p)->AliveToken() : std::weak_ptr<void>();
    }
    T* Get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); } // NOLINT

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

// Marks a dispatch (see above) for its lifetime; the outermost one frees what Free() left.
// The form, timers, animations and Synchronize/Queue use it; code that calls handlers of
// its own from outside those can use it too.
class TDispatchGuard {
public:
    TDispatchGuard();
    ~TDispatchGuard();
    TDispatchGuard(const TDispatchGuard&) = delete;
    TDispatchGuard& operator=(const TDispatchGuard&) = delete;
    static bool Active();
};

// A nested event loop (ShowModal's) started from inside a dispatch: for its lifetime, the
// events it runs are dispatches of their own, so what they free is freed when each of them
// returns, not when the outer handler does; frees the outer handler deferred stay
// deferred until it returns. Code after the loop must not assume that components it used
// before survived (check them with TWeakRef).
class TNestedDispatchLevel {
public:
    TNestedDispatchLevel();
    ~TNestedDispatchLevel();
    TNestedDispatchLevel(const TNestedDispatchLevel&) = delete;
    TNestedDispatchLevel& operator=(const TNestedDispatchLevel&) = delete;

private:
    int savedDepth_;
    std::vector<TWeakRef<TComponent>> savedPending_;
};

} // namespace lumora::ui
