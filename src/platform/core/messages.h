#pragma once
// The message manager: a process-wide bus on the main thread. Listeners subscribe to one
// message class and get every message of exactly that class sent afterwards, in the order
// they subscribed. Listeners added while a message is being sent hear only later
// messages; one removed meanwhile is not called any more.
//
//   struct TFontsChanged : TMessageBase {};
//   auto id = TMessageManager::DefaultManager().SubscribeToMessage<TFontsChanged>(
//       [this](TObject*, const TFontsChanged&) { Repaint(); });
//   TMessageManager::DefaultManager().SendMessage(this, TFontsChanged());
//   TMessageManager::DefaultManager().Unsubscribe(id);  // e.g. in the destructor
//
// Workers send through Queue or Synchronize (thread.h).

#include "platform/core/types.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace lumora::ui {

class TMessageBase {
public:
    virtual ~TMessageBase() = default;
};

// A message carrying one value.
template <class T>
class TMessage : public TMessageBase {
public:
    explicit TMessage(T value) : value_(std::move(value)) {}
    const T& Value() const { return value_; }

private:
    T value_;
};

using TMessageListener = std::function<void(TObject* sender, const TMessageBase& message)>;
using TSubscriptionId = int;

class TMessageManager {
public:
    static TMessageManager& DefaultManager();

    TSubscriptionId SubscribeToMessage(std::type_index messageClass, TMessageListener listener);
    template <class M>
    TSubscriptionId SubscribeToMessage(std::function<void(TObject*, const M&)> listener)
    {
        return SubscribeToMessage(std::type_index(typeid(M)),
                                  [l = std::move(listener)](TObject* s, const TMessageBase& m) {
                                      l(s, static_cast<const M&>(m));
                                  });
    }
    void Unsubscribe(TSubscriptionId id);
    // Calls the listeners of the message's own (most derived) class.
    void SendMessage(TObject* sender, const TMessageBase& message);
    int ListenerCount(std::type_index messageClass) const;

private:
    struct Entry {
        TSubscriptionId id;
        std::type_index type;
        std::shared_ptr<TMessageListener> listener;
    };
    std::vector<Entry> entries_;
    TSubscriptionId nextId_ = 1;
};

} // namespace lumora::ui
