#include "scene/core/touch_points.h"

#include "scene/core/scene_object.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumora::scene {
namespace {

// Records every handler call as "<d|m|u><finger>" with the finger's position on down and move.
struct Journal {
    TDGToucManager manager;
    std::vector<std::string> calls;

    int Finger(const TDGTouchItem& item) const { return int(&item - &manager.Item(0)); }
    void Note(char what, const TDGTouchItem& item, bool at)
    {
        QString s = QChar::fromLatin1(what) + QString::number(Finger(item));
        if (at)
            s += QStringLiteral("@%1,%2").arg(qRound(item.Location.x())).arg(qRound(item.Location.y()));
        calls.push_back(s.toStdString());
    }
    Journal()
    {
        manager.SetOnItemDown([this](TDGTouchItem& i) { Note('d', i, true); });
        manager.SetOnItemMove([this](TDGTouchItem& i) { Note('m', i, true); });
        manager.SetOnItemUp([this](TDGTouchItem& i) { Note('u', i, false); });
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Points = std::vector<QPointF>;
using Calls = std::vector<std::string>;

TEST(TouchPointsTest, PlatformEventsMoveTheFingers)
{
    const Points six{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    const Points fiveMoved{{11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}};
    const Points sixMoved{{11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}, {16, 6}};
    struct Step {
        Points touches;
        TTouchAction action;
        Calls calls;
        int count;
    } steps[] = {
        {{{10, 20}}, TTouchAction::Down, {"d0@10,20"}, 1},
        {{{10.4, 21.6}}, TTouchAction::Move, {"m0@10,22"}, 1},
        // A second finger: both released, then both down at the new positions.
        {{{10, 22}, {40, 50}}, TTouchAction::Down, {"u0", "d0@10,22", "d1@40,50"}, 2},
        {{{12, 22}, {42, 50}}, TTouchAction::Move, {"m0@12,22", "m1@42,50"}, 2},
        // Up releases every finger and the count drops to 0.
        {{{12, 22}}, TTouchAction::Up, {"u0", "u1"}, 0},
        // A move of a finger that is not down acts as a down.
        {{{7, 8}}, TTouchAction::Move, {"d0@7,8"}, 1},
        // A sixth finger is ignored: five come down, the count stays 5.
        {six, TTouchAction::Down, {"u0", "d0@1,1", "d1@2,2", "d2@3,3", "d3@4,4", "d4@5,5"}, 5},
        {sixMoved, TTouchAction::Move, {"m0@11,1", "m1@12,2", "m2@13,3", "m3@14,4", "m4@15,5"}, 5},
        // The sixth lifting leaves the five down where they are.
        {fiveMoved, TTouchAction::Move, {"m0@11,1", "m1@12,2", "m2@13,3", "m3@14,4", "m4@15,5"}, 5},
        {{}, TTouchAction::Up, {"u0", "u1", "u2", "u3", "u4"}, 0},
    };
    Journal j;
    EXPECT_TRUE(j.manager.Item(0).FirstFinger);
    for (int i = 1; i < TDGToucManager::kMaxTouches; ++i)
        EXPECT_FALSE(j.manager.Item(i).FirstFinger);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        j.manager.TouchEvent(s.touches, s.action);
        EXPECT_EQ(j.Take(), s.calls);
        EXPECT_EQ(j.manager.TouchCount(), s.count);
    }
}

TEST(TouchPointsTest, DisableTouchesReleasesWithoutEventsAndUnbinds)
{
    Journal j;
    TDGObjBase object;
    j.manager.TouchEvent(Points{{1, 1}, {2, 2}}, TTouchAction::Down);
    j.manager.Item(1).Control = ObjRef(&object);
    j.Take();
    j.manager.DisableTouches();
    EXPECT_TRUE(j.Take().empty());
    EXPECT_EQ(j.manager.TouchCount(), 0);
    for (int i = 0; i < TDGToucManager::kMaxTouches; ++i) {
        EXPECT_FALSE(j.manager.Item(i).Touched);
        EXPECT_FALSE(j.manager.Item(i).Control);
    }
    // Released fingers come down again on the next event.
    j.manager.TouchEvent(Points{{3, 3}}, TTouchAction::Down);
    EXPECT_EQ(j.Take(), Calls{"d0@3,3"});
}

TEST(TouchPointsTest, TheUpHandlerSeesTheBoundObjectWhichIsClearedAfter)
{
    TDGTouchItem item;
    auto object = std::make_unique<TDGObjBase>();
    const TDGObjBase* seen = nullptr;
    item.FOnItemUp = [&](TDGTouchItem& i) { seen = i.Control.Get(); };
    item.TouchDown({5, 5});
    item.Control = ObjRef(object.get());
    item.TouchUp();
    EXPECT_EQ(seen, object.get());
    EXPECT_FALSE(item.Control);

    // A bound object freed while the finger is down reads as none.
    item.TouchDown({5, 5});
    item.Control = ObjRef(object.get());
    object.reset();
    EXPECT_EQ(item.Control.Get(), nullptr);
    item.TouchUp();
    EXPECT_EQ(seen, nullptr);
}

TEST(TouchPointsTest, HandlersMayStopTheTouchesTheyAreCalledFrom)
{
    Journal j;
    // The first finger's down handler releases everything, then replaces itself.
    j.manager.SetOnItemDown([&](TDGTouchItem& i) {
        j.Note('d', i, true);
        j.manager.DisableTouches();
        j.manager.SetOnItemDown({});
    });
    j.manager.TouchEvent(Points{{1, 1}, {2, 2}}, TTouchAction::Down);
    EXPECT_EQ(j.Take(), Calls{"d0@1,1"});
    EXPECT_EQ(j.manager.TouchCount(), 0);
}

TEST(TouchPointsTest, HasTouchComparesRoundedPoints)
{
    TDGTouchItem item;
    item.Location = QPointF(10.4, 19.6);
    struct Case {
        Points touches;
        bool has;
    } cases[] = {
        {{{10, 20}}, true},
        {{{0, 0}, {9.6, 20.4}}, true},
        {{{10.6, 20}}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(item.HasTouch(c.touches), c.has);
}

} // namespace
} // namespace lumora::scene
