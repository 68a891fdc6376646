/*
 * Tests a scene object that magnifies the scene: its record and property text, the way its switch,
 * position and factor reach the scene, its removal, and its copy. Active objects write through to
 * one factor and one centre held by the scene, so several of them share that state and the latest
 * write wins. The tests therefore read scene().Zoom() and scene().ZoomCenter() straight after a
 * call, with no frame run in between. Switching off puts the factor back to 1 and leaves the
 * centre as it was.
 */
#include "scene/interactive/zoomer_object.h"

#include "scene/core/property_names.h"
#include "scene/interactive/support/interactive_stage.h"
#include "scene/objects/support/kind_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace lumora::scene {
namespace {

class ZoomerTest : public test::InteractiveStage {
protected:
    // The fields are set directly before the object joins the stage, so nothing reaches the
    // scene's factor until a test calls SetActive. Ownership passes to Add; the returned pointer
    // does not own.
    TDGObjZoomer* AddZoomer(float x, float y, float zoom)
    {
        auto z = std::make_unique<TDGObjZoomer>();
        z->FName = QStringLiteral("Z");
        z->Fx = x;
        z->Fy = y;
        z->FZoom = zoom;
        return Add(std::move(z));
    }
};

TEST_F(ZoomerTest, ReadsTheHandLaidRecordInactiveAndWritesItBack)
{
    struct Case {
        const char* text;
        float zoom;
        const char* written;
    };
    // An unreadable number (x) and one too large (1e999) both fall back to 1, the same as a
    // missing line. The first text has Active:1, yet the object must come back switched off.
    const Case cases[] = {
        {"Name:Z\rActive:1\rZoom:2\r", 2, "Zoom:2.00\r"},
        {"Name:Z\rZoom:0.5\r", 0.5f, "Zoom:0.50\r"}, // kept; the scene raises it when applied
        {"Name:Z\rZoom:x\r", 1, "Zoom:1.00\r"},
        {"Name:Z\rZoom:1e999\r", 1, "Zoom:1.00\r"},
        {"Name:Z\r", 1, "Zoom:1.00\r"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TDGObjBase> object = test::ReadRecord(scene(), test::KindRecord(kZoomerKindCode, c.text));
        auto* z = dynamic_cast<TDGObjZoomer*>(object.get());
        ASSERT_NE(z, nullptr) << c.text;
        EXPECT_FLOAT_EQ(z->FZoom, c.zoom) << c.text;
        EXPECT_FALSE(z->FActive) << c.text;
        EXPECT_TRUE(z->GetPropsText().endsWith(QString::fromLatin1(c.written))) << c.text;
        QByteArray written;
        ASSERT_TRUE(z->Write(written));
        std::unique_ptr<TDGObjBase> second = test::ReadRecord(scene(), written);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetPropsText(), z->GetPropsText());
    }
}

TEST_F(ZoomerTest, RefusesTruncatedAndGarbledRecords)
{
    test::ExpectTruncationsRefused(scene(), test::KindRecord(kZoomerKindCode, "Name:Z\rZoom:2.5\r"));
}

TEST_F(ZoomerTest, MagnifiesTheSceneAboutItselfWhileActive)
{
    TDGObjZoomer* z = AddZoomer(200, 150, 2);
    Play();
    EXPECT_FLOAT_EQ(scene().Zoom(), 1);
    z->SetActive(true);
    EXPECT_FLOAT_EQ(scene().Zoom(), 2);
    EXPECT_EQ(scene().ZoomCenter(), QPointF(200, 150));
    z->SetPosition(50, 60); // on the same frame
    EXPECT_EQ(scene().ZoomCenter(), QPointF(50, 60));
    z->SetValue(pcZoom, 3, {}, nullptr);
    EXPECT_FLOAT_EQ(scene().Zoom(), 3);
    z->SetActive(false);
    EXPECT_FLOAT_EQ(scene().Zoom(), 1);
    z->SetPosition(10, 10);
    z->SetValue(pcZoom, 4, {}, nullptr);
    EXPECT_FLOAT_EQ(scene().Zoom(), 1);
    EXPECT_EQ(scene().ZoomCenter(), QPointF(50, 60));
    // While designing, the centre is in view coordinates.
    scene().SetDesigning(true);
    scene().SetScrollPos(QPointF(5, 7));
    z->SetActive(true);
    // The object at (10, 10) and a scroll of (5, 7) give the centre (5, 3). The scroll is read
    // back from the scene, so the check also holds if the scene stores another value.
    EXPECT_EQ(scene().ZoomCenter(), QPointF(10 - scene().ScrollPos().x(), 10 - scene().ScrollPos().y()));
}

TEST_F(ZoomerTest, TheLastActivatedOrChangedSetsTheFactorTheLastMovedTheCentre)
{
    TDGObjZoomer* a = AddZoomer(10, 20, 2);
    TDGObjZoomer* b = AddZoomer(30, 40, 5);
    Play();
    a->SetActive(true);
    b->SetActive(true);
    EXPECT_FLOAT_EQ(scene().Zoom(), 5);
    EXPECT_EQ(scene().ZoomCenter(), QPointF(30, 40));
    a->SetValue(pcZoom, 3, {}, nullptr);
    a->SetPosition(11, 21);
    EXPECT_FLOAT_EQ(scene().Zoom(), 3);
    EXPECT_EQ(scene().ZoomCenter(), QPointF(11, 21));
}

TEST_F(ZoomerTest, FreeingAnActiveZoomerEndsTheMagnification)
{
    struct Case {
        const char* name;
        bool active;
        float zoomAfter;
    };
    const Case cases[] = {{"active", true, 1}, {"inactive leaves another zoomer's factor", false, 4}};
    for (const Case& c : cases) {
        TDGObjZoomer* other = AddZoomer(0, 0, 4);
        TDGObjZoomer* z = AddZoomer(10, 10, 2);
        other->SetActive(true);
        z->SetActive(c.active);
        // Switching z off can itself put the factor at 1, so the other object is switched on again
        // to have 4 in force when z is deleted.
        if (!c.active)
            other->SetActive(true);
        scene().DeleteObject(z);
        scene().FreeQueuedObjects();
        EXPECT_FLOAT_EQ(scene().Zoom(), c.zoomAfter) << c.name;
        other->SetActive(false);
        scene().DeleteObject(other);
        scene().FreeQueuedObjects();
    }
}

TEST_F(ZoomerTest, ScriptPropertyAndCopy)
{
    TDGObjZoomer z;
    struct Case {
        double value;
        double read;
    };
    // Script values below 1 and NaN become 1, unlike the record, which keeps 0.5. Infinity becomes
    // 1e30, which still fits a float.
    const Case cases[] = {
        {2.5, 2.5}, {0.5, 1}, {-3, 1}, {std::nan(""), 1}, {std::numeric_limits<double>::infinity(), 1e30},
    };
    for (const Case& c : cases) {
        z.SetValue(pcZoom, c.value, {}, nullptr);
        double number = -1;
        QString text;
        TDGObjBase* object = nullptr;
        EXPECT_EQ(z.GetValue(pcZoom, number, text, object), kValueNumber);
        EXPECT_FLOAT_EQ(float(number), float(c.read)) << c.value;
    }
    z.SetValue(pcZoom, 2, {}, nullptr);
    z.FActive = true;
    TDGObjZoomer copy;
    copy.CopyFrom(z);
    EXPECT_EQ(copy.FStyle, kZoomerKindCode);
    EXPECT_FLOAT_EQ(copy.FZoom, 2);
    EXPECT_FALSE(copy.FActive);
}

} // namespace
} // namespace lumora::scene
