// Synchronize and Queue from workers, and the message manager.
#include "platform/core/component.h"
#include "platform/core/messages.h"
#include "platform/core/thread.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace lumora::ui {
namespace {

TEST(Threads, SynchronizeRunsOnTheMainThreadAndWaits)
{
    ASSERT_TRUE(IsMainThread());
    std::atomic<bool> done{false};
    std::vector<int> order; // touched on the main thread only
    bool ranOnMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(IsMainThread());
        for (int i = 0; i < 3; ++i)
            Synchronize([&, i] {
                ranOnMain = IsMainThread();
                order.push_back(i);
            });
        // Synchronize returned: the function has run.
        Synchronize([&] { order.push_back(order.size() == 3 ? 100 : -1); });
        done = true;
    });
    EXPECT_TRUE(test::WaitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 100}));
}

TEST(Threads, QueueRunsLaterInOrder)
{
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            Queue([&order, i] { order.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    // From the main thread too: after the current code, not inside it.
    Queue([&] { order.push_back(5); });
    EXPECT_TRUE(order.size() == 0);
    EXPECT_TRUE(test::WaitUntil([&] { return order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Threads, ProcessMessagesRunsPendingWork)
{
    bool ran = false;
    Queue([&] { ran = true; });
    ProcessMessages();
    EXPECT_TRUE(ran);
}

struct Ping : TMessageBase {
    int n = 0;
};
struct Pong : TMessageBase {};
struct LoudPing : Ping {};

TEST(Messages, ListenersOfTheExactClassInOrder)
{
    TMessageManager manager;
    std::vector<std::string> heard;
    TObject sender;
    const auto a = manager.SubscribeToMessage<Ping>([&](TObject* s, const Ping& m) {
        EXPECT_EQ(s, &sender);
        heard.push_back(std::string("a").append(std::to_string(m.n)));
    });
    manager.SubscribeToMessage<Ping>([&](TObject*, const Ping& m) { heard.push_back(std::string("b").append(std::to_string(m.n))); });
    manager.SubscribeToMessage<Pong>([&](TObject*, const Pong&) { heard.push_back("pong"); });
    Ping p;
    p.n = 1;
    manager.SendMessage(&sender, p);
    manager.SendMessage(&sender, LoudPing()); // another class: no listener
    manager.SendMessage(&sender, Pong());
    manager.Unsubscribe(a);
    p.n = 2;
    manager.SendMessage(&sender, p);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "pong", "b2"}));
    EXPECT_EQ(manager.ListenerCount(typeid(Ping)), 1);
    TMessage<QString> text(QStringLiteral("x"));
    int got = 0;
    manager.SubscribeToMessage<TMessage<QString>>([&](TObject*, const TMessage<QString>& m) {
        got += m.Value() == QStringLiteral("x");
    });
    TMessageManager::DefaultManager(); // exists
    manager.SendMessage(nullptr, text);
    EXPECT_EQ(got, 1);
}

TEST(Messages, SubscribingAndUnsubscribingWhileSending)
{
    TMessageManager manager;
    std::vector<std::string> heard;
    TSubscriptionId second = 0;
    manager.SubscribeToMessage<Ping>([&](TObject*, const Ping&) {
        heard.push_back("first");
        manager.Unsubscribe(second); // not called any more in this send
        manager.SubscribeToMessage<Ping>([&](TObject*, const Ping&) { heard.push_back("late"); });
    });
    second = manager.SubscribeToMessage<Ping>([&](TObject*, const Ping&) { heard.push_back("second"); });
    manager.SendMessage(nullptr, Ping());
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

} // namespace
} // namespace lumora::ui
