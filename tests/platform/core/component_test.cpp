// Ownership, free notification, weak references and names of components.
#include "platform/core/component.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <utility>
#include <vector>

namespace lumora::ui {
namespace {

// Records what it hears, and its own freeing.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>* log, std::string name)
        : TComponent(owner), log_(log), name_(std::move(name))
    {
    }
    ~Probe() override { log_->push_back("free " + name_); }
    std::vector<std::pair<TComponent*, TOperation>> heard;

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        heard.emplace_back(c, op);
        TComponent::Notification(c, op);
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST(Component, OwnerFreesWhatItOwnsLastFirst)
{
    std::vector<std::string> log;
    auto* root = new Probe(nullptr, &log, "root");
    auto* a = new Probe(root, &log, "a");
    new Probe(a, &log, "a1");
    new Probe(root, &log, "b");
    EXPECT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(a->Owner(), root);
    delete root;
    // Each destructor body logs before its owned components go: root, then b (the last
    // owned), then a, then a's own a1.
    EXPECT_EQ(log, (std::vector<std::string>{"free root", "free b", "free a", "free a1"}));
}

TEST(Component, FreeingOneRemovesItFromItsOwnerAndNotifies)
{
    std::vector<std::string> log;
    Probe root(nullptr, &log, "root");
    auto* a = new Probe(&root, &log, "a");
    auto* b = new Probe(&root, &log, "b");
    ASSERT_EQ(root.heard.size(), 2u);
    EXPECT_EQ(root.heard[0].second, TOperation::Insert);
    root.heard.clear();
    b->heard.clear();
    // Compared after the freeing, as a number: the pointer itself must not be used then.
    const auto aAddress = reinterpret_cast<std::uintptr_t>(static_cast<TComponent*>(a));
    delete a;
    EXPECT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Components(0), b);
    // The owner hears of it, and passes it on to the components it still owns.
    ASSERT_EQ(root.heard.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(root.heard[0].first), aAddress);
    EXPECT_EQ(root.heard[0].second, TOperation::Remove);
    ASSERT_EQ(b->heard.size(), 1u);
    EXPECT_EQ(root.Components(5), nullptr);
}

// Frees a sibling the first time it hears of an insertion.
class SiblingFreer : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* victim = nullptr;

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        if (op == TOperation::Insert && victim)
            delete std::exchange(victim, nullptr);
        TComponent::Notification(c, op);
    }
};

TEST(Component, ASiblingFreedWhileTheOwnerPassesNewsOnIsSkipped)
{
    std::vector<std::string> log;
    TComponent root;
    auto* freer = new SiblingFreer(&root);
    auto* victim = new Probe(&root, &log, "victim");
    auto* other = new Probe(&root, &log, "other");
    freer->victim = victim;
    auto* added = new TComponent(&root); // the news reaches freer, then victim, then other
    EXPECT_EQ(log, (std::vector<std::string>{"free victim"}));
    EXPECT_EQ(root.ComponentCount(), 3);
    ASSERT_EQ(other->heard.size(), 2u);
    EXPECT_EQ(other->heard[0].second, TOperation::Remove); // of the victim, told first
    EXPECT_EQ(other->heard[1], std::make_pair(added, TOperation::Insert));
}

TEST(Component, FreeNotificationReachesAnUnrelatedComponent)
{
    std::vector<std::string> log;
    Probe watcher(nullptr, &log, "watcher");
    auto* watched = new Probe(nullptr, &log, "watched");
    watched->FreeNotification(&watcher);
    delete watched;
    ASSERT_EQ(watcher.heard.size(), 1u);
    EXPECT_EQ(watcher.heard[0].second, TOperation::Remove);

    // The link is two-way: a freed watcher is never called later.
    auto* watcher2 = new Probe(nullptr, &log, "watcher2");
    Probe watched2(nullptr, &log, "watched2");
    watched2.FreeNotification(watcher2);
    delete watcher2; // must not leave a dangling partner in watched2
}

TEST(Component, WeakRefsAndNamesAndOwnerChange)
{
    TComponent owner;
    auto* c = new TComponent(&owner);
    c->SetName(QStringLiteral("Timer1"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("timer1")), c);
    TWeakRef<TComponent> ref(c);
    EXPECT_EQ(ref.Get(), c);
    TComponent other;
    c->SetOwner(&other);
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(other.ComponentCount(), 1);
    delete c;
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(other.ComponentCount(), 0);
}

} // namespace
} // namespace lumora::ui
