#include "platform/core/messages.h"

#include "platform/core/component.h"

#include <algorithm>

namespace lumora::ui {

TMessageManager& TMessageManager::DefaultManager()
{
    static TMessageManager manager;
    return manager;
}

TSubscriptionId TMessageManager::SubscribeToMessage(std::type_index messageClass, TMessageListener listener)
{
    if (!listener)
        return 0;
    const TSubscriptionId id = nextId_++;
    entries_.push_back(Entry{id, messageClass, std::make_shared<TMessageListener>(std::move(listener))});
    return id;
}

void TMessageManager::Unsubscribe(TSubscriptionId id)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
}

void TMessageManager::SendMessage(TObject* sender, const TMessageBase& message)
{
    const std::type_index type(typeid(message));
    std::vector<std::pair<TSubscriptionId, std::shared_ptr<TMessageListener>>> targets;
    for (const Entry& e : entries_)
        if (e.type == type)
            targets.emplace_back(e.id, e.listener);
    TDispatchGuard guard;
    for (auto& [id, listener] : targets) {
        const bool stillSubscribed =
            std::any_of(entries_.begin(), entries_.end(), [id = id](const Entry& e) { return e.id == id; });
        if (stillSubscribed)
            (*listener)(sender, message);
    }
}

int TMessageManager::ListenerCount(std::type_index messageClass) const
{
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [&](const Entry& e) { return e.type == messageClass; }));
}

} // namespace lumora::ui
