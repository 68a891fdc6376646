/*
 * Sends mouse calls straight to one object and checks what reaches the scene's OnMouseEvent hook
 * and what each call answers. The fixture reads the object from a record and hands it to the
 * scene, which owns it from then on while the tests keep a plain pointer. A test that wants
 * reports calls Hook() first; the hook appends "task:id" to reports and its processed flag becomes
 * the return value of the mouse call. The object remembers whether the pointer was inside, so the
 * order of moves within a test matters.
 */
#include "scene/objects/external_object.h"

#include "scene/core/scene.h"
#include "scene/objects/object_kinds.h"
#include "scene/objects/support/kind_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora::scene {
namespace {

using test::KindRecord;
using test::ReadRecord;

// A scene with one external object read from a record laid out by hand ("NameID:12" at
// (100, 50), 40 x 20) and a hook that records every report and answers `answer`.
class ExternalObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSceneObjectKinds(); }
    void SetUp() override
    {
        auto object = ReadRecord(scene, KindRecord(kExternalKindCode,
                                                   "Name:Hole\rX:100\rY:50\rWidth:40\rHeight:20\rNameID:12\r"));
        ASSERT_NE(object, nullptr);
        external = dynamic_cast<TDGObjExternal*>(object.get());
        ASSERT_NE(external, nullptr);
        scene.AddObject(std::move(object));
    }
    void Hook()
    {
        scene.OnMouseEvent = [this](TDGScene& sender, TMouseTask task, int id, TDGObjBase* object, bool& processed) {
            EXPECT_EQ(&sender, &scene);
            EXPECT_EQ(object, external);
            EXPECT_FALSE(processed);
            // Indexed by the numeric value of TMouseTask, so the words must stay in the order of
            // its enumerators.
            static const char* names[] = {"move", "down", "up", "over", "leave"};
            reports.push_back(std::string(names[int(task)]) + ":" + std::to_string(id));
            // The flag arrives false, as checked above, so leaving it untouched is how the hook
            // declines.
            if (answer)
                processed = true;
        };
    }
    TDGScene scene;
    TDGObjExternal* external = nullptr;
    std::vector<std::string> reports;
    bool answer = true;
};

TEST_F(ExternalObjectTest, RecordAndPropertyText)
{
    EXPECT_EQ(external->FNameID, 12);
    EXPECT_EQ(external->FID, -1);
    EXPECT_EQ(external->FWidth, 40);
    EXPECT_TRUE(external->GetPropsText().endsWith(QStringLiteral("NameID:12\r")));
    TDGObjExternal copy;
    copy.CopyFrom(*external);
    EXPECT_EQ(copy.FNameID, 12);
    EXPECT_EQ(copy.FStyle, kExternalKindCode);
    // Text that is not a whole number gives 0, and values beyond 16 bits stop at the nearest
    // limit: 99999 becomes 32767, where a plain cast would wrap to -31073.
    for (const auto& [value, expected] : std::vector<std::pair<const char*, int>>{
             {"7", 7}, {"x", 0}, {"1.5", 0}, {"99999", 32767}, {"-99999", -32768}}) {
        external->SetPropText(QStringLiteral("NameID"), QString::fromLatin1(value));
        EXPECT_EQ(external->FNameID, expected) << value;
    }
    external->SetPropText(QStringLiteral("nameid"), QStringLiteral("5")); // keys are exact
    // The value left by the last loop pass is still there, so the lower-case key was ignored
    // rather than read as 5.
    EXPECT_EQ(external->FNameID, -32768);
    test::ExpectTruncationsRefused(scene, KindRecord(kExternalKindCode, "NameID:3\r"));
}

TEST_F(ExternalObjectTest, ReportsFollowThePointer)
{
    Hook();
    TDGObjBase::TGestureInfo gesture;
    struct Step {
        char what; // m move, d down, u up
        float x, y;
        bool answer;
        const char* report; // "" for none
    };
    // The object covers x from 100 up to but not including 140, and y from 50 up to but not
    // including 70. The steps form one sequence: "over" needs an outside position before it and
    // "leave" an inside one.
    const Step steps[] = {
        {'m', 10, 10, false, ""},          // outside, nothing yet
        {'m', 110, 60, true, "over:12"},   // in
        {'m', 120, 61, true, "move:12"},   // inside
        {'d', 120, 61, true, "down:12"},
        {'m', 139, 69, true, "move:12"},   // right and bottom edges just inside
        {'m', 140, 60, true, "leave:12"},  // the right edge is outside
        {'m', 200, 200, false, ""},        // outside after leaving: no report
        {'d', 200, 200, false, ""},        // a press outside is not reported
        {'u', 200, 200, true, "up:12"},    // a release is, wherever the pointer is
    };
    for (const Step& s : steps) {
        // Emptied for each step, so the first entry below belongs to this step alone.
        reports.clear();
        bool got = false;
        if (s.what == 'm')
            got = external->MouseMove(s.x, s.y);
        else if (s.what == 'd')
            got = external->MouseDown(gesture, s.x, s.y);
        else
            got = external->MouseUp(gesture, s.x, s.y);
        EXPECT_EQ(got, s.answer) << s.what << ' ' << s.x << ',' << s.y;
        const std::string joined = reports.empty() ? std::string() : reports.front();
        EXPECT_EQ(joined, s.report) << s.what << ' ' << s.x << ',' << s.y;
        EXPECT_LE(reports.size(), 1u);
    }
}

TEST_F(ExternalObjectTest, UntouchedProcessedAnswersFalse)
{
    Hook();
    answer = false;
    TDGObjBase::TGestureInfo gesture;
    EXPECT_FALSE(external->MouseMove(110, 60));
    EXPECT_FALSE(external->MouseDown(gesture, 110, 60));
    EXPECT_FALSE(external->MouseUp(gesture, 110, 60));
    // The first move counts as entering even though the hook declined it, hence "over" and not
    // "move".
    EXPECT_EQ(reports, (std::vector<std::string>{"over:12", "down:12", "up:12"}));
}

TEST_F(ExternalObjectTest, HiddenOrInactiveReportsNothing)
{
    Hook();
    TDGObjBase::TGestureInfo gesture;
    for (int which = 0; which < 2; ++which) {
        // Pass 0 is hidden but active, pass 1 shown but inactive, so each flag is tested alone.
        external->FEnabled = which != 0;
        external->FActive = which == 0;
        EXPECT_FALSE(external->MouseMove(110, 60));
        EXPECT_FALSE(external->MouseDown(gesture, 110, 60));
        EXPECT_FALSE(external->MouseUp(gesture, 110, 60));
    }
    EXPECT_TRUE(reports.empty());
    // Without a hook the object answers false and keeps no pointer state of the host's.
    scene.OnMouseEvent = nullptr;
    // Both flags are back on, so the false answers below come from the absent hook.
    external->FEnabled = external->FActive = true;
    EXPECT_FALSE(external->MouseDown(gesture, 110, 60));
    EXPECT_FALSE(external->MouseUp(gesture, 110, 60));
}

} // namespace
} // namespace lumora::scene
